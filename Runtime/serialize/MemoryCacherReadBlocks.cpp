/*
 * Presents separate blocks as one continuous range of m_FileLength bytes. DirectRead goes through
 * LockCacheBlock, so both share its cut at the end of the data.
 */
#include "Runtime/serialize/MemoryCacherReadBlocks.h"

#include <algorithm>
#include <cstring>

void MemoryCacherReadBlocks::LockCacheBlock(int block, char** start, char** end)
{
    const UInt64 begin = static_cast<UInt64>(block) * m_BlockSize;
    if (block < 0 || begin >= m_FileLength)
    {
        *start = nullptr;
        *end = nullptr;
        return;
    }
    *start = reinterpret_cast<char*>(m_Blocks[block]);
    *end = *start + std::min(m_BlockSize, m_FileLength - begin);
}

void MemoryCacherReadBlocks::DirectRead(void* destination, UInt64 position, UInt64 size)
{
    // Without this, size 0 at position 0 would wrap around in the subtraction below.
    if (size == 0)
        return;
    char* out = static_cast<char*>(destination);
    const UInt64 last = (position + size - 1) / m_BlockSize;
    for (UInt64 block = position / m_BlockSize; block <= last; ++block)
    {
        char* start;
        char* end;
        LockCacheBlock(static_cast<int>(block), &start, &end);
        const UInt64 blockBegin = block * m_BlockSize;
        const UInt64 from = std::max(position, blockBegin);
        // With 256-byte blocks, 20 bytes at 250 copy 6 from block 0 and 14 from block 1. A block
        // past the data has no length, so nothing is copied from it.
        const UInt64 to = std::min(position + size, blockBegin + static_cast<UInt64>(end - start));
        if (to > from)
            memcpy(out + (from - position), start + (from - blockBegin), to - from);
        UnlockCacheBlock(static_cast<int>(block));
    }
}
