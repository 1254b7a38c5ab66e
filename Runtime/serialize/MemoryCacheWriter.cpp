/*
 * Extends the array by whole blocks during writing, then cuts it to the written length. Growth can
 * move the storage, so a locked pointer holds only until a later lock grows it.
 */
#include "Runtime/serialize/MemoryCacheWriter.h"

#include <algorithm>

void MemoryCacheWriter::LockCacheBlock(int block, char** start, char** end)
{
    const size_t needed = static_cast<size_t>(block) * kBlockSize + kBlockSize;
    if (needed > m_Data->size())
    {
        // With capacity 1024, block 4 needs 1280 bytes and 2048 are reserved.
        if (m_Data->capacity() < needed)
            m_Data->reserve(std::max(needed, m_Data->capacity() * 2));
        m_Data->resize_uninitialized(needed);
    }
    *start = reinterpret_cast<char*>(m_Data->data()) + static_cast<size_t>(block) * kBlockSize;
    *end = *start + kBlockSize;
    ++m_LockCount;
}

bool MemoryCacheWriter::CompleteWriting(UInt64 size)
{
    // Trims the buffer to exactly the written bytes.
    m_Data->resize_uninitialized(static_cast<size_t>(size), true);
    m_Data->shrink_to_fit();
    return true;
}
