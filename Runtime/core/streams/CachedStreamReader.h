#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "Runtime/core/Types.h"
#include "Runtime/core/streams/CacheReaderBase.h"

// Reads a byte range of a block source through one locked block at a time.
// Values inside the locked block are read inline (a comparison and a copy);
// values that cross a block boundary, bulk reads and seeks take the slow
// paths. Reading outside the file or the range reports the corrupted file
// once, sets the error flag and yields zero bytes from then on. One thread.
class CachedStreamReader
{
public:
    CachedStreamReader()
        : m_Cursor(nullptr), m_CacheStart(nullptr), m_CacheEnd(nullptr), m_Cacher(nullptr), m_Block(-1), m_BlockSize(0),
          m_BlockStart(0), m_RangeBegin(0), m_RangeEnd(0), m_OverrunEnd(0), m_HasError(false)
    {
    }

    // Binds the source and the range [position, position + size) and moves
    // to position.
    void Init(CacheReaderBase& cacher, UInt64 position, UInt64 size);

    // Fixed-width read (1, 2, 4 or 8 bytes) at the cursor.
    template <typename T> void ReadValue(T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>, "plain values only");
        // Measured as a difference: an empty source locks no bytes (null).
        if (m_CacheEnd - m_Cursor >= static_cast<ptrdiff_t>(sizeof(T)))
        {
            memcpy(&value, m_Cursor, sizeof(T));
            m_Cursor += sizeof(T);
        }
        else
            ReadSlow(&value, sizeof(T));
    }

    // One byte (bool, UInt8, SInt8 and char fields).
    template <typename T> void ReadByte(T& value)
    {
        static_assert(sizeof(T) == 1, "one byte");
        if (m_CacheEnd - m_Cursor >= 1)
        {
            memcpy(&value, m_Cursor, 1);
            ++m_Cursor;
        }
        else
            ReadSlow(&value, 1);
    }

    // Reads at an absolute position (the type-tree reader knows each field's
    // place). Inside the locked block the value is copied without a check;
    // elsewhere the slow path reads (and checks) it.
    void ReadByteAt(void* destination, UInt64 position) { ReadAt(destination, position, 1); }
    void ReadInt16At(void* destination, UInt64 position) { ReadAt(destination, position, 2); }
    void ReadInt32At(void* destination, UInt64 position) { ReadAt(destination, position, 4); }
    void ReadUInt32At(void* destination, UInt64 position) { ReadAt(destination, position, 4); }
    void ReadInt64At(void* destination, UInt64 position) { ReadAt(destination, position, 8); }
    // The same for a value of 1, 2, 4 or 8 bytes, stored as its own type: the
    // caller's other state need not be read again after it.
    template <typename T> void ReadValueAt(T& value, UInt64 position)
    {
        static_assert(std::is_trivially_copyable_v<T> &&
                          (sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8),
                      "plain values of 1, 2, 4 or 8 bytes");
        if (const char* const at = InBlock(position, sizeof(T)))
        {
            T read;
            memcpy(&read, at, sizeof(T));
            value = read;
        }
        else
            ReadAtSlow(&value, position, sizeof(T));
    }

    // A read of at most one block that the inline path cannot serve.
    void ReadSlow(void* destination, UInt64 size);
    // A read of any length; whole blocks go straight from the source.
    void Read(void* destination, UInt64 size);
    void Skip(UInt64 size);
    // Opens the next size bytes of the source's file for reads on demand in
    // place of reading them (see CacheReaderBase::OpenRange) and moves past
    // them; false, with the position unchanged, when the source cannot open
    // them or they run past the range or the file.
    bool OpenNext(UInt64 size, FileByteRange& range);
    // Rounds the position up to a multiple of 4 (unchecked).
    void Align()
    {
        const UInt32 offset = static_cast<UInt32>(m_Cursor - m_CacheStart);
        m_Cursor = m_CacheStart + ((offset + 3) & ~3u);
    }
    void SetPosition(UInt64 position);
    UInt64 GetPosition() const { return static_cast<UInt64>(m_Cursor - m_CacheStart) + m_BlockStart; }
    // Bytes that may still be read: up to the range end or the file end.
    UInt64 GetRemainingBytes() const;
    // Whether size more bytes can be read; when not, the corrupted file is
    // reported (once per stream) and the error flag set. Counts read from the
    // data are checked with it before anything is sized by them.
    bool CheckRemaining(UInt64 size);
    // Reports the corrupted file once per stream and sets the error flag:
    // for counts and sizes found invalid before anything is read by them.
    void ReportCorruptedData();
    // The same for data found to run on to wantedEnd: that position is kept
    // as the overrun end.
    void ReportCorruptedData(UInt64 wantedEnd);
    // Releases the block and returns the final position.
    UInt64 End();

    bool HasError() const { return m_HasError; }
    // One past the last byte of the first access refused for running past
    // the file or the range end (0 when none): how far a reader tried to go.
    UInt64 GetOverrunEnd() const { return m_OverrunEnd; }
    UInt64 GetRangeEnd() const { return m_RangeEnd; }

    // Reports the corrupted file (once per stream) when [position, position +
    // size) leaves the file or the range; sets the error flag.
    void CheckBounds(UInt64 position, UInt64 size);

private:
    // The bytes [position, position + width) when they lie in the locked
    // block, the cursor moved past them; null otherwise.
    const char* InBlock(UInt64 position, size_t width)
    {
        const SInt64 offset = static_cast<SInt64>(position - m_BlockStart);
        if (offset >= 0 && offset + static_cast<SInt64>(width) <= m_CacheEnd - m_CacheStart)
        {
            char* const at = m_CacheStart + offset;
            m_Cursor = at + width;
            return at;
        }
        return nullptr;
    }
    void ReadAt(void* destination, UInt64 position, size_t width)
    {
        if (const char* const at = InBlock(position, width))
            memcpy(destination, at, width);
        else
            ReadAtSlow(destination, position, width);
    }
    void ReadAtSlow(void* destination, UInt64 position, size_t width);
    void LockBlock(int block);
    // Moves to a position whose bounds were checked.
    void MoveTo(UInt64 position);

    char* m_Cursor;
    char* m_CacheStart;
    char* m_CacheEnd;
    CacheReaderBase* m_Cacher;
    int m_Block;
    UInt64 m_BlockSize;
    // The file position of the locked block's first byte (m_Block blocks in).
    UInt64 m_BlockStart;
    UInt64 m_RangeBegin;
    UInt64 m_RangeEnd;
    UInt64 m_OverrunEnd;
    bool m_HasError;
};
