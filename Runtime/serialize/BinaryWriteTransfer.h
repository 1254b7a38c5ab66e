/*
 * Flattens an object's fields into bytes: each value goes through SerializeTraits<T> with this
 * transfer as the target, and the member functions below put the bytes into the one m_Writer they
 * share. The writer needs a block sink, given through GetWriter().Init, before the first transfer,
 * and its CompleteWriting call after the last.
 */
#pragma once

#include "Runtime/core/streams/CachedStreamWriter.h"
#include "Runtime/serialize/TransferBase.h"

// Writes the fields' values, in visiting order, into a cached stream: no
// names or tags; arrays and strings as an int32 count then the elements.
class BinaryWriteTransfer : public TransferBase
{
public:
    static constexpr bool kIsReading = false;
    static constexpr bool kIsWriting = true;

    explicit BinaryWriteTransfer(SInt32 flags = 0, SInt32 targetPlatform = kTargetPlatformRunningPlayer)
        : TransferBase(flags)
    {
    }

    CachedStreamWriter& GetWriter() { return m_Writer; }

    template <class T> void Transfer(T& data, const char*, UInt32 = 0) { SerializeTraits<T>::Transfer(data, *this); }
    // Runs an object's or structure's own Transfer as the root.
    template <class T> void TransferRoot(T& data) { SerializeTraits<T>::Transfer(data, *this); }

    template <class T> void TransferBasicData(T& data) { m_Writer.WriteValue(data); }

    template <class TContainer> void TransferSTLStyleArray(TContainer& data, UInt32 = 0)
    {
        typedef ContainerElement<TContainer> Element;
        SInt32 count = static_cast<SInt32>(data.size());
        m_Writer.WriteValue(count);
        // Basic elements go out as one run of memory, so three SInt32 values take 4 bytes of count
        // and 12 of data. Other elements are visited one by one, since each may hold arrays or
        // references of its own.
        if constexpr (SerializeTraits<Element>::kIsBasicType)
        {
            if (count != 0)
                m_Writer.Write(data.data(), static_cast<UInt64>(count) * sizeof(Element));
        }
        else
        {
            for (auto& element : data)
                Transfer(element, "data");
        }
    }

    void TransferPPtr(InstanceID& id)
    {
        SInt32 fileID;
        SInt64 pathID;
        // A runtime id means nothing outside this process, so the stored pair is written instead,
        // fileID before pathID.
        InstanceIDToStoredReference(id, m_Flags, fileID, pathID);
        m_Writer.WriteValue(fileID);
        m_Writer.WriteValue(pathID);
    }

    void Align() { m_Writer.Align(); }
    // Writes the size alone; the bytes follow through TransferTypelessData.
    void TransferTypeless(SInt32* size, const char*, UInt32 = 0) { m_Writer.WriteValue(*size); }
    void TransferTypelessData(UInt32 size, const void* source)
    {
        m_Writer.Write(source, size);
        m_Writer.Align();
    }

private:
    CachedStreamWriter m_Writer;
};
