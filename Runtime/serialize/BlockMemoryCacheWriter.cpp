/*
 * Hands the stream fixed blocks on demand and frees the surplus when writing completes. Only the
 * array of block pointers can be reallocated, so addresses given out by earlier locks stay valid
 * until their block is freed.
 */
#include "Runtime/serialize/BlockMemoryCacheWriter.h"

#include "Runtime/core/memory/MemorySystem.h"

BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemoryLabel label)
    : m_Size(0), m_LockCount(0), m_Label(label), m_Blocks(label)
{
    m_Blocks.reserve(256);
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    for (UInt8* block : m_Blocks)
        FreeWithLabel(block, m_Label);
}

bool BlockMemoryCacheWriter::CompleteWriting(UInt64 size)
{
    m_Size = size;
    // Size 600 keeps 3 blocks; 512 also keeps 3, the last without data, and 0 keeps one at most.
    const size_t keep = static_cast<size_t>(size / kBlockSize + 1);
    while (m_Blocks.size() > keep)
    {
        FreeWithLabel(m_Blocks.back(), m_Label);
        m_Blocks.pop_back();
    }
    return true;
}

void BlockMemoryCacheWriter::LockCacheBlock(int block, char** start, char** end)
{
    while (m_Blocks.size() <= static_cast<size_t>(block))
        m_Blocks.push_back(static_cast<UInt8*>(
            RequireAllocation(AllocateWithLabel(kBlockSize, 16, m_Label), "a serialization writer block")));
    *start = reinterpret_cast<char*>(m_Blocks[block]);
    *end = *start + kBlockSize;
    ++m_LockCount;
}
