#pragma once

#include <cstring>
#include <utility>

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/files/FileByteRange.h"
#include "Runtime/core/streams/CachedStreamReader.h"
#include "Runtime/serialize/TransferBase.h"

struct ResourceImageGroup;

template <class T> inline T SwapBytes(T value)
{
    static_assert(std::is_trivially_copyable_v<T>, "plain values only");
    if constexpr (sizeof(T) == 2)
    {
        UInt16 bits;
        memcpy(&bits, &value, 2);
        bits = __builtin_bswap16(bits);
        memcpy(&value, &bits, 2);
    }
    else if constexpr (sizeof(T) == 4)
    {
        UInt32 bits;
        memcpy(&bits, &value, 4);
        bits = __builtin_bswap32(bits);
        memcpy(&value, &bits, 4);
    }
    else if constexpr (sizeof(T) == 8)
    {
        UInt64 bits;
        memcpy(&bits, &value, 8);
        bits = __builtin_bswap64(bits);
        memcpy(&value, &bits, 8);
    }
    return value;
}

// The two binary readers share everything except byte order. A stored count
// (array length, string size) is accepted only when the bytes left in the
// stream can hold it; otherwise the corrupted data is reported once, nothing
// is allocated and the container keeps its contents.
template <class Derived, bool kSwap> class BinaryReadTransferT : public TransferBase
{
public:
    static constexpr bool kIsReading = true;
    static constexpr bool kIsWriting = false;

    explicit BinaryReadTransferT(SInt32 flags = 0, MemoryLabel label = kMemSerialization) : TransferBase(flags, label)
    {
    }

    CachedStreamReader& GetReader() { return m_Reader; }

    // The resource images of the file being read (not owned), for Transfer
    // functions that take data from them (ResourceImageGroup::GetData); null
    // for reads that are not file reads.
    void SetResourceImages(const ResourceImageGroup* images) { m_ResourceImages = images; }
    const ResourceImageGroup* GetResourceImages() const { return m_ResourceImages; }

    template <class T> void Transfer(T& data, const char*, UInt32 = 0)
    {
        SerializeTraits<T>::Transfer(data, static_cast<Derived&>(*this));
    }
    template <class T> void TransferRoot(T& data) { SerializeTraits<T>::Transfer(data, static_cast<Derived&>(*this)); }

    template <class T> void TransferBasicData(T& data)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            // Any stored byte other than 0 is true; a bool never holds it raw.
            UInt8 byte;
            m_Reader.ReadValue(byte);
            data = byte != 0;
        }
        else
        {
            m_Reader.ReadValue(data);
            if constexpr (kSwap)
                data = SwapBytes(data);
        }
    }

    template <class TContainer> void TransferSTLStyleArray(TContainer& data, UInt32 = 0)
    {
        typedef ContainerElement<TContainer> Element;
        SInt32 count;
        TransferBasicData(count);
        if (!AcceptCount(count, MinimumElementStoredBytes<TContainer>()))
            return;
        if constexpr (SerializeTraits<Element>::kIsBasicType && !std::is_same_v<Element, bool>)
        {
            // Every element is overwritten by the read below (zeros when it
            // fails), so storage that can skip the fill does.
            if constexpr (requires { data.resize_uninitialized(size_t()); })
                data.resize_uninitialized(static_cast<size_t>(count));
            else
                data.resize(static_cast<size_t>(count));
            if (count == 0)
                return;
            // A container that could not take every element (arena storage
            // refused) keeps what it has; the rest is passed over.
            const UInt64 kept = data.size() < static_cast<size_t>(count) ? data.size() : static_cast<size_t>(count);
            if (kept != 0)
                m_Reader.Read(data.data(), kept * sizeof(Element));
            if (kept < static_cast<UInt64>(count))
                m_Reader.Skip((static_cast<UInt64>(count) - kept) * sizeof(Element));
            if constexpr (kSwap && sizeof(Element) > 1)
            {
                for (auto& element : data)
                    element = SwapBytes(element);
            }
        }
        else
        {
            data.resize(static_cast<size_t>(count));
            for (auto& element : data)
                Transfer(element, "data");
        }
    }

    // A stored byte array, as TransferSTLStyleArray reads it; where the
    // source can open its bytes for reads on demand (a file on the local
    // disk), data is left empty and range holds them instead of a copy;
    // elsewhere range is closed and data holds the copy.
    void TransferFileBackedBytes(dynamic_array<UInt8>& data, FileByteRange& range)
    {
        SInt32 count;
        TransferBasicData(count);
        if (!AcceptCount(count, 1))
            return;
        range.Close();
        if (count > 0 && m_Reader.OpenNext(static_cast<UInt64>(count), range))
        {
            data.clear_dealloc();
            return;
        }
        data.resize_uninitialized(static_cast<size_t>(count));
        const UInt64 kept = data.size() < static_cast<size_t>(count) ? data.size() : static_cast<size_t>(count);
        if (kept != 0)
            m_Reader.Read(data.data(), kept);
        if (kept < static_cast<UInt64>(count))
            m_Reader.Skip(static_cast<UInt64>(count) - kept);
    }

    void TransferPPtr(InstanceID& id)
    {
        SInt32 fileID;
        SInt64 pathID;
        TransferBasicData(fileID);
        TransferBasicData(pathID);
        id = StoredReferenceToInstanceID(fileID, pathID, m_Flags);
    }

    template <class T> void TransferPPtrArray(dynamic_array<PPtr<T>>& data)
    {
        SInt32 count;
        TransferBasicData(count);
        if (!AcceptCount(count, kPPtrStoredSize))
            return;
        ResizePPtrArray(data, count, m_MemLabel);
        for (auto& element : data)
            element.Transfer(static_cast<Derived&>(*this));
    }

    void ReadBytes(void* destination, SInt32 size) { m_Reader.Read(destination, static_cast<UInt64>(size)); }
    void Align() { m_Reader.Align(); }
    void TransferTypeless(SInt32* size, const char*, UInt32 = 0)
    {
        TransferBasicData(*size);
        // A size the stream cannot hold is refused before anyone allocates it.
        if (!AcceptCount(*size, 1))
            *size = 0;
    }
    void TransferTypelessData(UInt32 size, void* destination)
    {
        if (size == 0)
            return;
        if (destination != nullptr)
            m_Reader.Read(destination, size);
        else
            m_Reader.Skip(size);
        m_Reader.Align();
    }

protected:
    // A stored count is used only when the bytes left can hold it.
    bool AcceptCount(SInt32 count, UInt64 elementBytes)
    {
        if (count >= 0 && elementBytes == 0 && static_cast<UInt64>(count) <= kMaxStoredElementsWithoutData &&
            !m_Reader.HasError())
            return true;
        if (count >= 0 && elementBytes != 0 && m_Reader.CheckRemaining(static_cast<UInt64>(count) * elementBytes))
            return true;
        m_Reader.ReportCorruptedData();
        return false;
    }

    CachedStreamReader m_Reader;
    const ResourceImageGroup* m_ResourceImages = nullptr;
};

// Reads what BinaryWriteTransfer wrote, in the same byte order.
class BinaryReadTransfer : public BinaryReadTransferT<BinaryReadTransfer, false>
{
public:
    using BinaryReadTransferT::BinaryReadTransferT;
};

// Reads data of the other byte order, swapping every value.
class SwappedBinaryReadTransfer : public BinaryReadTransferT<SwappedBinaryReadTransfer, true>
{
public:
    using BinaryReadTransferT::BinaryReadTransferT;
};
