/*
 * Serves reads and writes at m_Position through one buffer that mirrors the file from
 * m_BufferStart for m_BufferLength bytes. Written bytes reach the file when a later write doesn't
 * fit, on Flush or on destruction. Failed transfers clear m_Ok, which nothing here sets again, and
 * leave the position where it was.
 */
#include "Runtime/GI/DazazGeoStream.h"

#include <cstring>

#include "Runtime/core/files/FileSystem.h"

DazazGeoStream::DazazGeoStream(FileAccessor& file) : m_File(&file) {}

DazazGeoStream::~DazazGeoStream()
{
    // The file must still be open here, so the stream has to be destroyed before the caller closes
    // it.
    if (m_Pending)
        Flush();
}

bool DazazGeoStream::InBuffer(UInt64 position, UInt64 length) const
{
    // Comparing differences avoids overflow in position + length. With start 4096 and 100 bytes
    // held, position 4190 leaves 6, so a length of 7 fails.
    return position >= m_BufferStart && position - m_BufferStart <= m_BufferLength &&
           length <= m_BufferLength - (position - m_BufferStart);
}

bool DazazGeoStream::GetLength(uint64_t& length) const
{
    if (!m_File->IsOpen())
        return false;
    length = m_File->GetSize();
    return true;
}

size_t DazazGeoStream::Read(void* destination, size_t elementSize, size_t count)
{
    if (elementSize == 0 || count == 0)
        return 0;
    if (count > UINT64_MAX / elementSize)
    {
        m_Ok = false;
        return 0;
    }
    const UInt64 n = UInt64(elementSize) * count;
    if (!InBuffer(m_Position, n))
    {
        const UInt64 block = m_Position / kBlockSize * kBlockSize;
        // At position 8190, 4 bytes would end at 8194, past the block end 8192, so they skip the
        // buffer.
        if (n <= kBlockSize && m_Position + n <= block + kBlockSize)
        {
            UInt64 got = 0;
            if (!m_File->ReadAt(block, kBlockSize, m_Buffer, got))
            {
                m_BufferLength = 0;
                m_Ok = false;
                return 0;
            }
            m_BufferStart = block;
            m_BufferLength = got;
        }
    }
    if (InBuffer(m_Position, n))
    {
        memcpy(destination, m_Buffer + (m_Position - m_BufferStart), size_t(n));
        m_Position += n;
        return count;
    }
    UInt64 got = 0;
    if (!m_File->ReadAt(m_Position, n, destination, got) || got < n)
    {
        m_Ok = false;
        // Counts whole elements: 10 bytes of 4-byte elements give 2.
        return size_t(got / elementSize);
    }
    m_Position += n;
    return count;
}

size_t DazazGeoStream::Write(const void* source, size_t elementSize, size_t count)
{
    if (elementSize == 0 || count == 0 || count > UINT64_MAX / elementSize)
        return 0;
    const UInt64 n = UInt64(elementSize) * count;
    // If the first pass doesn't fit, the buffer is flushed and restarted at m_Position; the second
    // then takes up to 4096 bytes, and larger writes go straight to the file.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        if (m_Position >= m_BufferStart && m_Position - m_BufferStart <= m_BufferLength &&
            n <= kBlockSize - (m_Position - m_BufferStart))
        {
            const UInt64 at = m_Position - m_BufferStart;
            memcpy(m_Buffer + at, source, size_t(n));
            if (at + n > m_BufferLength)
                m_BufferLength = at + n;
            m_Position += n;
            m_Pending = true;
            return count;
        }
        if (attempt == 1)
            break;
        if (!Flush())
        {
            m_Ok = false;
            return 0;
        }
        m_BufferStart = m_Position;
        m_BufferLength = 0;
    }
    UInt64 written = 0;
    if (!m_File->WriteAt(m_Position, n, source, written) || written < n)
    {
        m_Ok = false;
        return 0;
    }
    m_Position += n;
    return count;
}

bool DazazGeoStream::Flush()
{
    // A buffer of read bytes has nothing to write.
    if (!m_Pending)
        return true;
    UInt64 written = 0;
    if (!m_File->WriteAt(m_BufferStart, m_BufferLength, m_Buffer, written) || written < m_BufferLength)
        return false;
    m_BufferLength = 0;
    m_Pending = false;
    return true;
}
