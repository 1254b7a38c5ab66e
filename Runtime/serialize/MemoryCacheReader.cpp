#include "Runtime/serialize/MemoryCacheReader.h"

#include <cstring>

void MemoryCacheReader::DirectRead(void* destination, UInt64 position, UInt64 size)
{
    memcpy(destination, m_Data->data() + position, size);
}

void MemoryCacheReader::LockCacheBlock(int block, char** start, char** end)
{
    const UInt64 begin = static_cast<UInt64>(block) * kBlockSize;
    const UInt64 size = m_Data->size();
    if (block >= 0 && begin < size)
    {
        *start = reinterpret_cast<char*>(const_cast<UInt8*>(m_Data->data())) + begin;
        *end = *start + (size - begin < kBlockSize ? size - begin : kBlockSize);
    }
    else
    {
        // A block past the data is empty: every access to it takes the
        // checked slow path.
        *start = nullptr;
        *end = nullptr;
    }
    ++m_LockCount;
}
