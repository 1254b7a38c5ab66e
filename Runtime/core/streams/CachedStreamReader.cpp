#include "Runtime/core/streams/CachedStreamReader.h"

#include <algorithm>

#include "Runtime/core/log/LogMessage.h"

namespace
{
void ReportCorruptedFile(CacheReaderBase& cacher)
{
    core::string message("The file '");
    message += cacher.GetPathName();
    message += "' is corrupted! Remove it and launch dazaz again!\n[Position out of bounds!]";
    LogMessage(message.c_str(), 0, "", 0, kLogModeError | kLogModeFatal | kLogModeReportBug, 0);
}
} // namespace

void CachedStreamReader::LockBlock(int block)
{
    m_Block = block;
    m_BlockStart = static_cast<UInt64>(block) * m_BlockSize;
    m_Cacher->LockCacheBlock(block, &m_CacheStart, &m_CacheEnd);
    if (m_Cacher->TakeReadFailure())
    {
        // Nothing of a failed block is served inline: every read takes the
        // checked path and yields zeros.
        m_HasError = true;
        m_Cursor = m_CacheStart;
        m_CacheEnd = m_CacheStart;
        return;
    }
    // Bytes past the range end (the next object's, in a file of many) are
    // not served inline either: a read that reaches them takes the checked
    // path, which reports the overrun.
    if (m_RangeEnd <= m_BlockStart)
        m_CacheEnd = m_CacheStart;
    else if (m_RangeEnd - m_BlockStart < static_cast<UInt64>(m_CacheEnd - m_CacheStart))
        m_CacheEnd = m_CacheStart + (m_RangeEnd - m_BlockStart);
}

void CachedStreamReader::Init(CacheReaderBase& cacher, UInt64 position, UInt64 size)
{
    m_Cacher = &cacher;
    m_BlockSize = cacher.GetCacheSize();
    m_RangeBegin = position;
    m_RangeEnd = position + size;
    LockBlock(static_cast<int>(position / m_BlockSize));
    SetPosition(position);
}

void CachedStreamReader::CheckBounds(UInt64 position, UInt64 size)
{
    if (m_HasError)
        return;
    const UInt64 end = position + size;
    if (end < position || end > m_Cacher->GetFileLength() || end > m_RangeEnd)
        m_OverrunEnd = end < position ? ~UInt64(0) : end;
    if (end < position || end > m_Cacher->GetFileLength())
    {
        ReportCorruptedFile(*m_Cacher);
        m_HasError = true;
    }
    if (end < position || end > m_RangeEnd)
    {
        ReportCorruptedFile(*m_Cacher);
        m_HasError = true;
    }
    if (position < m_RangeBegin)
    {
        ReportCorruptedFile(*m_Cacher);
        m_HasError = true;
    }
}

void CachedStreamReader::SetPosition(UInt64 position)
{
    CheckBounds(position, 0);
    if (m_HasError)
        return;
    MoveTo(position);
}

void CachedStreamReader::MoveTo(UInt64 position)
{
    const int block = static_cast<int>(position / m_BlockSize);
    if (block != m_Block)
    {
        m_Cacher->UnlockCacheBlock(m_Block);
        LockBlock(block);
    }
    m_Cursor = m_CacheStart + (position - m_BlockStart);
}

UInt64 CachedStreamReader::GetRemainingBytes() const
{
    const UInt64 limit = std::min(m_RangeEnd, m_Cacher->GetFileLength());
    const UInt64 position = GetPosition();
    return position < limit ? limit - position : 0;
}

bool CachedStreamReader::CheckRemaining(UInt64 size)
{
    if (m_HasError)
        return false;
    if (size <= GetRemainingBytes())
        return true;
    // One report for a damaged count, whichever bound it breaks.
    const UInt64 position = GetPosition();
    m_OverrunEnd = position + size < position ? ~UInt64(0) : position + size;
    ReportCorruptedData();
    return false;
}

void CachedStreamReader::ReportCorruptedData(UInt64 wantedEnd)
{
    if (m_HasError)
        return;
    m_OverrunEnd = wantedEnd;
    ReportCorruptedData();
}

void CachedStreamReader::ReportCorruptedData()
{
    if (m_HasError)
        return;
    ReportCorruptedFile(*m_Cacher);
    m_HasError = true;
}

void CachedStreamReader::ReadSlow(void* destination, UInt64 size)
{
    char* out = static_cast<char*>(destination);
    const UInt64 position = GetPosition();
    CheckBounds(position, size);
    if (m_HasError)
    {
        memset(out, 0, size);
        return;
    }
    SetPosition(position);
    if (m_HasError)
    {
        // The block failed to load.
        memset(out, 0, size);
        return;
    }

    // The part in the block holding the start.
    const UInt64 available = m_CacheEnd > m_Cursor ? static_cast<UInt64>(m_CacheEnd - m_Cursor) : 0;
    const UInt64 first = std::min(size, available);
    if (first > 0)
        memcpy(out, m_Cursor, first);
    if (first == size)
    {
        m_Cursor += size;
        return;
    }

    // The rest in the block holding the end, which must start right where
    // the first part stopped and hold the rest.
    const UInt64 rest = size - first;
    SetPosition(position + size);
    const UInt64 blockStart = m_BlockStart;
    if (m_HasError || blockStart != position + first || static_cast<UInt64>(m_CacheEnd - m_CacheStart) < rest)
    {
        memset(out + first, 0, rest);
        ReportCorruptedData();
        return;
    }
    memcpy(out + first, m_CacheStart, rest);
}

void CachedStreamReader::ReadAtSlow(void* destination, UInt64 position, size_t width)
{
    // The bounds are checked before the cursor moves: a position outside the
    // locked block is not formed as a pointer into it.
    CheckBounds(position, width);
    if (m_HasError)
    {
        memset(destination, 0, width);
        return;
    }
    // The whole value is in bounds: its block is locked without checking
    // again, and a value inside that block is copied at once.
    MoveTo(position);
    if (!m_HasError && m_CacheEnd - m_Cursor >= static_cast<ptrdiff_t>(width))
    {
        memcpy(destination, m_Cursor, width);
        m_Cursor += width;
        return;
    }
    ReadSlow(destination, width);
}

void CachedStreamReader::Read(void* destination, UInt64 size)
{
    char* out = static_cast<char*>(destination);
    if (size == 0)
        return;
    if (m_Cursor <= m_CacheEnd && size <= static_cast<UInt64>(m_CacheEnd - m_Cursor))
    {
        memcpy(out, m_Cursor, size);
        m_Cursor += size;
        return;
    }
    UInt64 position = GetPosition();
    CheckBounds(position, size);
    if (m_HasError)
    {
        memset(out, 0, size);
        return;
    }

    // Up to the next block boundary from the block holding the position.
    if (position % m_BlockSize != 0)
    {
        const UInt64 piece = std::min(size, m_BlockSize - position % m_BlockSize);
        ReadSlow(out, piece);
        out += piece;
        position += piece;
        size -= piece;
    }

    // Whole blocks straight from the source.
    const UInt64 whole = (std::min(m_Cacher->GetFileLength(), position + size) - position) / m_BlockSize;
    if (whole > 0)
    {
        const UInt64 bytes = whole * m_BlockSize;
        m_Cacher->DirectRead(out, position, bytes);
        if (m_Cacher->TakeReadFailure())
            m_HasError = true;
        m_Cursor += bytes;
        out += bytes;
        position += bytes;
        size -= bytes;
    }

    while (size > 0)
    {
        const UInt64 piece = std::min(size, m_BlockSize);
        ReadSlow(out, piece);
        out += piece;
        size -= piece;
    }
}

bool CachedStreamReader::OpenNext(UInt64 size, FileByteRange& range)
{
    if (m_Cacher == nullptr || m_HasError || size == 0 || size > GetRemainingBytes())
        return false;
    if (!m_Cacher->OpenRange(GetPosition(), size, range))
        return false;
    Skip(size);
    return true;
}

void CachedStreamReader::Skip(UInt64 size)
{
    if (m_Cursor <= m_CacheEnd && size <= static_cast<UInt64>(m_CacheEnd - m_Cursor))
        m_Cursor += size;
    else
        SetPosition(GetPosition() + size);
}

UInt64 CachedStreamReader::End()
{
    const UInt64 position = GetPosition();
    CheckBounds(position, 0);
    if (m_Block != -1)
        m_Cacher->UnlockCacheBlock(m_Block);
    m_Block = -1;
    m_BlockStart = static_cast<UInt64>(m_Block) * m_BlockSize;
    return position;
}
