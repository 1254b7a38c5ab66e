#pragma once

#include <cstring>
#include <type_traits>

#include "Runtime/core/Types.h"
#include "Runtime/core/streams/CacheReaderBase.h"

// Writes through one locked block of a sink at a time. Fixed-width values are
// stored inline while they end strictly before the block end; otherwise the
// slow path continues in the next block. One thread.
class CachedStreamWriter
{
public:
    CachedStreamWriter() : m_Cursor(nullptr), m_CacheStart(nullptr), m_CacheEnd(nullptr), m_Block(-1), m_Cacher(nullptr)
    {
    }

    // Locks block 0 of the sink and starts there.
    void Init(CacheWriterBase& cacher);

    template <typename T> void WriteValue(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>, "plain values only");
        if (m_Cursor + sizeof(T) < m_CacheEnd)
        {
            memcpy(m_Cursor, &value, sizeof(T));
            m_Cursor += sizeof(T);
        }
        else
            WriteSlow(&value, sizeof(T));
    }

    // One byte (bool, UInt8, SInt8 and char fields).
    template <typename T> void WriteByte(const T& value)
    {
        static_assert(sizeof(T) == 1, "one byte");
        if (m_Cursor + 1 < m_CacheEnd)
        {
            memcpy(m_Cursor, &value, 1);
            ++m_Cursor;
        }
        else
            WriteSlow(&value, 1);
    }

    // Bytes that do not fit the current block, at most one block size.
    void WriteSlow(const void* source, UInt64 size);
    // Any length.
    void Write(const void* source, UInt64 size);
    // Writes zero bytes up to the next multiple of 4.
    void Align();
    UInt64 GetPosition() const;
    void SetPosition(UInt64 position);
    // Releases the block and fixes the sink's length at the current position.
    bool CompleteWriting();

private:
    void LockBlock(int block);

    char* m_Cursor;
    char* m_CacheStart;
    char* m_CacheEnd;
    int m_Block;
    CacheWriterBase* m_Cacher;
};
