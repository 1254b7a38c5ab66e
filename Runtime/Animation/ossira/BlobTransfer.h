#pragma once

#include <algorithm>
#include <new>
#include <type_traits>

#include "Runtime/Animation/ossira/OffsetPtr.h"
#include "Runtime/Animation/ossira/math/float4.h"
#include "Runtime/Animation/ossira/memory/Allocator.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/serialize/ObjectSerialize.h"
#include "Runtime/serialize/OffsetBlobWriter.h"

// How blob records (relative pointers, counted arrays over an arena, fixed
// arrays, vector values) go through the transfer backends. A record has one
// Transfer template; the backends differ only in what they do per field
// kind. Readers and writers allocate missing targets from the allocator in
// the transfer's user data.

namespace ossira
{
class BlobCopyTransfer;
class BlobSizeCounter;

// Meta flag of "float3" and "float4" nodes.
const UInt32 kVectorValueMetaFlag = 0x200000;

template <class TransferFunction> constexpr bool IsBinaryReader()
{
    return std::is_same_v<TransferFunction, BinaryReadTransfer> ||
           std::is_same_v<TransferFunction, SwappedBinaryReadTransfer>;
}

template <class TransferFunction> memory::Allocator& GetBlobAllocator(TransferFunction& transfer)
{
    void* userData = transfer.GetUserData();
    if (userData != nullptr)
        return *static_cast<memory::Allocator*>(userData);
    // A transfer without an arena is a caller's mistake; keep going on the
    // animation heap rather than crash.
    static memory::OssiraAllocator fallback(kMemAnimation);
    return fallback;
}

// The fewest stream bytes one stored T takes (at least 1), against which a
// stored count of T elements is checked. Worked out once per type from its
// Transfer (BlobMinimumSizeCounter below).
template <class T> UInt64 BlobMinimumStoredBytes();

// A T with its starting values, from the allocator.
template <class T> T* BlobNew(memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(T), alignof(T));
    return memory == nullptr ? nullptr : new (memory) T();
}

// count relative pointers, all null, from the allocator; null for 0.
template <class T> OffsetPtr<T>* BlobNewPointerArray(UInt32 count, memory::Allocator& allocator)
{
    if (count == 0)
        return nullptr;
    void* memory = allocator.Allocate(sizeof(OffsetPtr<T>) * count, alignof(OffsetPtr<T>));
    if (memory == nullptr)
        return nullptr;
    OffsetPtr<T>* pointers = static_cast<OffsetPtr<T>*>(memory);
    for (UInt32 i = 0; i < count; ++i)
        new (pointers + i) OffsetPtr<T>();
    return pointers;
}

// Points (array, count) at a new list of pointers to targets; false (nothing
// changed) when the allocator refuses.
template <class T>
bool BlobAssignPointers(OffsetPtr<OffsetPtr<T>>& array, UInt32& count, T* const* targets, UInt32 targetCount,
                        memory::Allocator& allocator)
{
    OffsetPtr<T>* pointers = BlobNewPointerArray<T>(targetCount, allocator);
    if (targetCount != 0 && pointers == nullptr)
        return false;
    for (UInt32 i = 0; i < targetCount; ++i)
        pointers[i] = targets[i];
    array = pointers;
    count = targetCount;
    return true;
}

// The transient (pointer, count, arena) triple through which a counted array
// goes through the backends' array protocol. Resizing always allocates anew.
template <class T> class BlobArrayView
{
public:
    typedef T value_type;

    BlobArrayView(OffsetPtr<T>& pointer, UInt32& count, memory::Allocator* allocator)
        : m_Pointer(&pointer), m_Count(&count), m_Allocator(allocator)
    {
    }

    size_t size() const { return *m_Count; }
    T* data() { return m_Pointer->Get(); }
    T* begin() { return m_Pointer->Get(); }
    T* end() { return m_Pointer->Get() + *m_Count; }

    void resize(size_t count)
    {
        T* elements = nullptr;
        if (count != 0 && m_Allocator != nullptr)
        {
            elements = static_cast<T*>(m_Allocator->Allocate(sizeof(T) * count, alignof(T)));
            if (elements == nullptr)
                count = 0;
            for (size_t i = 0; i < count; ++i)
                new (elements + i) T();
        }
        else
            count = 0;
        *m_Count = static_cast<UInt32>(count);
        *m_Pointer = elements;
    }

    static UInt64 MinimumElementStoredBytes() { return BlobMinimumStoredBytes<T>(); }

    OffsetPtr<T>& GetPointer() { return *m_Pointer; }
    UInt32& GetCount() { return *m_Count; }

private:
    OffsetPtr<T>* m_Pointer;
    UInt32* m_Count;
    memory::Allocator* m_Allocator;
};

// The transient view of a plain member array of N elements. Writers store N;
// readers keep min(stored count, N) and pass over the rest.
template <class T> class FixedArrayView
{
public:
    typedef T value_type;

    FixedArrayView(T* first, size_t capacity) : m_First(first), m_Capacity(capacity), m_Size(capacity) {}

    size_t size() const { return m_Size; }
    size_t capacity() const { return m_Capacity; }
    T* data() { return m_First; }
    T* begin() { return m_First; }
    T* end() { return m_First + m_Size; }
    void resize(size_t count) { m_Size = std::min(count, m_Capacity); }

    static UInt64 MinimumElementStoredBytes() { return BlobMinimumStoredBytes<T>(); }

private:
    T* m_First;
    size_t m_Capacity;
    size_t m_Size;
};

template <class TransferFunction, class T>
void TransferBlobArray(TransferFunction& transfer, OffsetPtr<T>& pointer, UInt32& count, const char* name,
                       UInt32 metaFlags = 0)
{
    BlobArrayView<T> view(pointer, count, &GetBlobAllocator(transfer));
    transfer.Transfer(view, name, metaFlags);
}

template <class TransferFunction, class T, size_t N>
void TransferFixedArray(TransferFunction& transfer, T (&array)[N], const char* name, UInt32 metaFlags = 0)
{
    FixedArrayView<T> view(array, N);
    transfer.Transfer(view, name, metaFlags);
}
} // namespace ossira

template <> struct SerializeTraits<ossira::math::float4>
{
    static constexpr bool kIsBasicType = false;
    static const char* GetTypeString() { return "float4"; }
    template <class TransferFunction> static void Transfer(ossira::math::float4& data, TransferFunction& transfer)
    {
        if constexpr (std::is_same_v<TransferFunction, TypeTreeBuildTransfer>)
            transfer.AddMetaFlags(ossira::kVectorValueMetaFlag);
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
        transfer.Transfer(data.w, "w");
    }
};

template <> struct SerializeTraits<ossira::math::float3>
{
    static constexpr bool kIsBasicType = false;
    static const char* GetTypeString() { return "float3"; }
    template <class TransferFunction> static void Transfer(ossira::math::float3& data, TransferFunction& transfer)
    {
        if constexpr (std::is_same_v<TransferFunction, TypeTreeBuildTransfer>)
            transfer.AddMetaFlags(ossira::kVectorValueMetaFlag);
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
        // The fourth lane is not stored; a read leaves it 0.
        if constexpr (TransferFunction::kIsReading)
            data.w = 0.0f;
    }
};

template <> struct SerializeTraits<ossira::math::xform>
{
    static constexpr bool kIsBasicType = false;
    static const char* GetTypeString() { return "xform"; }
    template <class TransferFunction> static void Transfer(ossira::math::xform& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.t, "t");
        transfer.Transfer(data.q, "q");
        transfer.Transfer(data.s, "s");
    }
};

// Stored widths: float3 and float4 as their lanes, xform as t, q and s.
template <> struct MinimumStoredSize<ossira::math::float3>
{
    static constexpr UInt64 value = 12;
};
template <> struct MinimumStoredSize<ossira::math::float4>
{
    static constexpr UInt64 value = 16;
};
template <> struct MinimumStoredSize<ossira::math::xform>
{
    static constexpr UInt64 value = 40;
};

template <class T> struct SerializeTraits<ossira::OffsetPtr<T>>
{
    static constexpr bool kIsBasicType = false;
    static const char* GetTypeString() { return "OffsetPtr"; }
    template <class TransferFunction> static void Transfer(ossira::OffsetPtr<T>& data, TransferFunction& transfer)
    {
        if constexpr (std::is_same_v<TransferFunction, TypeTreeBuildTransfer>)
        {
            // The tree's shape never depends on the pointer.
            T temporary{};
            transfer.Transfer(temporary, "data");
        }
        else if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
            (void)data;
        else if constexpr (std::is_same_v<TransferFunction, ossira::BlobCopyTransfer> ||
                           std::is_same_v<TransferFunction, ossira::BlobSizeCounter>)
            transfer.TransferOffsetPtr(data);
        else
        {
            // Readers and the writer complete a missing target with a default
            // one that stays.
            if (data.IsNull())
                data = ossira::BlobNew<T>(ossira::GetBlobAllocator(transfer));
            if (!data.IsNull())
                transfer.Transfer(*data, "data");
        }
    }
};

template <class T> struct SerializeTraits<ossira::BlobArrayView<T>>
{
    static constexpr bool kIsBasicType = false;
    static const char* GetTypeString() { return "vector"; }
    template <class TransferFunction> static void Transfer(ossira::BlobArrayView<T>& data, TransferFunction& transfer)
    {
        if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
            (void)data;
        else if constexpr (std::is_same_v<TransferFunction, ossira::BlobCopyTransfer> ||
                           std::is_same_v<TransferFunction, ossira::BlobSizeCounter>)
            transfer.TransferBlobArray(data);
        else
            transfer.TransferSTLStyleArray(data);
    }
};

template <class T> struct SerializeTraits<ossira::FixedArrayView<T>>
{
    static constexpr bool kIsBasicType = false;
    static const char* GetTypeString() { return "staticvector"; }
    template <class TransferFunction> static void Transfer(ossira::FixedArrayView<T>& data, TransferFunction& transfer)
    {
        if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
            (void)data;
        else if constexpr (std::is_same_v<TransferFunction, ossira::BlobCopyTransfer> ||
                           std::is_same_v<TransferFunction, ossira::BlobSizeCounter>)
            transfer.TransferFixedArray(data);
        else if constexpr (ossira::IsBinaryReader<TransferFunction>() && SerializeTraits<T>::kIsBasicType &&
                           !std::is_same_v<T, bool>)
        {
            // Plain values in one read: the view keeps the first N and the
            // reader passes over the rest.
            transfer.TransferSTLStyleArray(data);
        }
        else if constexpr (ossira::IsBinaryReader<TransferFunction>())
        {
            // Keep the first N stored elements and consume the rest, so the
            // following fields are read from their own place.
            SInt32 count = 0;
            transfer.TransferBasicData(count);
            const UInt64 minimumBytes = ossira::BlobMinimumStoredBytes<T>();
            if (count < 0)
            {
                transfer.GetReader().ReportCorruptedData();
                return;
            }
            if (!transfer.GetReader().CheckRemaining(static_cast<UInt64>(count) * minimumBytes))
                return;
            data.resize(static_cast<size_t>(count));
            for (T& element : data)
                transfer.Transfer(element, "data");
            for (SInt32 i = static_cast<SInt32>(data.size()); i < count; ++i)
            {
                T passedOver{};
                transfer.Transfer(passedOver, "data");
            }
        }
        else
            transfer.TransferSTLStyleArray(data);
    }
};

namespace ossira
{
template <class T> struct IsOffsetPtr : std::false_type
{
};
template <class T> struct IsOffsetPtr<OffsetPtr<T>> : std::true_type
{
    typedef T Target;
};

// Sums the fewest stream bytes of a record's stored form by walking its
// Transfer: values their width, a counted or fixed array its count alone
// (either may hold nothing), a pointer its target (the writer always stores
// one). Alignment padding is not counted.
class BlobMinimumSizeCounter : public TransferBase
{
public:
    static constexpr bool kIsReading = false;
    static constexpr bool kIsWriting = false;

    template <class T> void Transfer(T& data, const char*, UInt32 = 0)
    {
        if constexpr (SerializeTraits<T>::kIsBasicType)
            m_Size += sizeof(T);
        else if constexpr (IsOffsetPtr<T>::value)
            m_Size += BlobMinimumStoredBytes<typename IsOffsetPtr<T>::Target>();
        else
            SerializeTraits<T>::Transfer(data, *this);
    }
    template <class TContainer> void TransferSTLStyleArray(TContainer&, UInt32 = 0) { m_Size += 4; }
    void Align() {}

    UInt64 GetSize() const { return m_Size; }

private:
    UInt64 m_Size = 0;
};

template <class T> UInt64 BlobMinimumStoredBytes()
{
    if constexpr (SerializeTraits<T>::kIsBasicType)
        return sizeof(T);
    else if constexpr (IsOffsetPtr<T>::value)
        return BlobMinimumStoredBytes<typename IsOffsetPtr<T>::Target>();
    else
    {
        static const UInt64 bytes = []
        {
            T sample{};
            BlobMinimumSizeCounter counter;
            counter.Transfer(sample, "data");
            // A record that stores nothing still costs its element a byte, so
            // a count is never free.
            return std::max<UInt64>(counter.GetSize(), 1);
        }();
        return bytes;
    }
}
} // namespace ossira
