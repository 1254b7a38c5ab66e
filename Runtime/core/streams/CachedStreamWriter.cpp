/*
 * Streams bytes into a sink through one locked block, with a cursor moving inside it. Init comes
 * first, as it binds the sink and locks block 0. Writes that reach the block end go through
 * WriteSlow, where SetPosition exchanges the locked block, and CompleteWriting releases the last
 * one.
 */
#include "Runtime/core/streams/CachedStreamWriter.h"

#include <algorithm>

void CachedStreamWriter::LockBlock(int block)
{
    m_Block = block;
    m_Cacher->LockCacheBlock(block, &m_CacheStart, &m_CacheEnd);
}

void CachedStreamWriter::Init(CacheWriterBase& cacher)
{
    m_Cacher = &cacher;
    LockBlock(0);
    m_Cursor = m_CacheStart;
}

UInt64 CachedStreamWriter::GetPosition() const
{
    return static_cast<UInt64>(m_Cursor - m_CacheStart) + static_cast<UInt64>(m_Block) * m_Cacher->GetCacheSize();
}

void CachedStreamWriter::SetPosition(UInt64 position)
{
    const UInt64 blockSize = m_Cacher->GetCacheSize();
    const int block = static_cast<int>(position / blockSize);
    if (block != m_Block)
    {
        m_Cacher->UnlockCacheBlock(m_Block);
        LockBlock(block);
    }
    m_Cursor = m_CacheStart + (position - static_cast<UInt64>(m_Block) * blockSize);
}

void CachedStreamWriter::WriteSlow(const void* source, UInt64 size)
{
    const char* in = static_cast<const char*>(source);
    const UInt64 position = GetPosition();
    const UInt64 available = m_CacheEnd > m_Cursor ? static_cast<UInt64>(m_CacheEnd - m_Cursor) : 0;
    const UInt64 first = std::min(size, available);
    memcpy(m_Cursor, in, first);

    // Moves to the block holding the end, even when the end is exactly its
    // start, so that the next inline write has room.
    SetPosition(position + size);
    if (first < size)
    {
        const UInt64 blockStart = static_cast<UInt64>(m_Block) * m_Cacher->GetCacheSize();
        // With 16-byte blocks, 4 bytes written at position 14 put 2 in the old block; the new one
        // starts at 16, so the copy takes in + 2 and 18 - 16 = 2 bytes.
        memcpy(m_CacheStart, in + (blockStart - position), position + size - blockStart);
    }
}

void CachedStreamWriter::Write(const void* source, UInt64 size)
{
    if (size == 0)
        return; // an empty array may hand a null source
    const char* in = static_cast<const char*>(source);
    // The comparison is strict: a write that exactly fills the block takes the slow path, which
    // moves on to the next block.
    if (m_Cursor < m_CacheEnd && size < static_cast<UInt64>(m_CacheEnd - m_Cursor))
    {
        memcpy(m_Cursor, in, size);
        m_Cursor += size;
        return;
    }
    const UInt64 blockSize = m_Cacher->GetCacheSize();
    while (size > 0)
    {
        // A piece of at most one block touches no more than two blocks, which is all WriteSlow
        // handles.
        const UInt64 piece = std::min(size, blockSize);
        WriteSlow(in, piece);
        in += piece;
        size -= piece;
    }
}

void CachedStreamWriter::Align()
{
    // Offset 5 gives 4 - 1 = 3 zero bytes; at offset 8 the outer remainder turns 4 into 0.
    const UInt32 pad = (4 - static_cast<UInt32>(m_Cursor - m_CacheStart) % 4) % 4;
    const UInt8 zero = 0;
    for (UInt32 i = 0; i < pad; ++i)
        WriteByte(zero);
}

bool CachedStreamWriter::CompleteWriting()
{
    // The cursor sets the final length, not the furthest byte written: after seeking back to 8,
    // the sink is given 8.
    const UInt64 position = GetPosition();
    m_Cacher->UnlockCacheBlock(m_Block);
    return m_Cacher->CompleteWriting(position);
}
