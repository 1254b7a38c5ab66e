/*
 * Serves small requests from a free list per block size and passes large ones to b2Alloc. The
 * constructor fills a lookup table, shared by all instances, that turns a byte count into the
 * index of both the block size and its free list. Allocate pops a block from that list, or cuts up
 * a new chunk when the list is empty, and Free pushes the block back. The destructor releases the
 * chunks, which also ends the life of blocks still in use.
 */
#include "Runtime/Physics2DSolver/b2BlockAllocator.h"

#include <string.h>

struct b2Chunk
{
    int32 blockSize;
    b2Block* blocks;
};

// Laid over a free block: the link sits in the block's own first bytes and is lost once the caller
// writes there.
struct b2Block
{
    b2Block* next;
};

static const int32 b2_blockSizes[b2_blockSizeCount] = {16,  32,  64,  96,  128, 160, 192,
                                                       224, 256, 320, 384, 448, 512, 640};
static uint8 b2_blockSizeLookup[b2_blockMaxSize + 1];
static bool b2_blockSizeLookupInitialized = false;

b2BlockAllocator::b2BlockAllocator()
{
    m_chunkSpace = b2_blockChunkArrayIncrement;
    m_chunkCount = 0;
    m_chunks = static_cast<b2Chunk*>(b2Alloc(m_chunkSpace * static_cast<int32>(sizeof(b2Chunk))));
    memset(m_chunks, 0, m_chunkSpace * sizeof(b2Chunk));
    memset(m_freeLists, 0, sizeof(m_freeLists));

    if (!b2_blockSizeLookupInitialized)
    {
        int32 j = 0;
        // The sizes ascend and i grows by one, so a single step of j is enough: at 17 it goes from
        // 0 to 1, and requests of 17 to 32 bytes get 32-byte blocks.
        for (int32 i = 1; i <= b2_blockMaxSize; ++i)
        {
            if (i > b2_blockSizes[j])
                ++j;
            b2_blockSizeLookup[i] = static_cast<uint8>(j);
        }
        b2_blockSizeLookupInitialized = true;
    }
}

b2BlockAllocator::~b2BlockAllocator()
{
    for (int32 i = 0; i < m_chunkCount; ++i)
        b2Free(m_chunks[i].blocks);
    b2Free(m_chunks);
}

int32 b2BlockAllocator::GetBlockSize(int32 size)
{
    if (size <= 0 || size > b2_blockMaxSize)
        return 0;
    if (!b2_blockSizeLookupInitialized)
    {
        // Constructing a temporary allocator fills the shared table as a side effect.
        b2BlockAllocator init;
    }
    return b2_blockSizes[b2_blockSizeLookup[size]];
}

void* b2BlockAllocator::Allocate(int32 size)
{
    if (size <= 0)
        return nullptr;
    if (size > b2_blockMaxSize)
        return b2Alloc(size);

    int32 index = b2_blockSizeLookup[size];
    if (m_freeLists[index])
    {
        b2Block* block = m_freeLists[index];
        m_freeLists[index] = block->next;
        return block;
    }

    if (m_chunkCount == m_chunkSpace)
    {
        b2Chunk* oldChunks = m_chunks;
        m_chunkSpace += b2_blockChunkArrayIncrement;
        m_chunks = static_cast<b2Chunk*>(b2Alloc(m_chunkSpace * static_cast<int32>(sizeof(b2Chunk))));
        memcpy(m_chunks, oldChunks, m_chunkCount * sizeof(b2Chunk));
        memset(m_chunks + m_chunkCount, 0, b2_blockChunkArrayIncrement * sizeof(b2Chunk));
        b2Free(oldChunks);
    }

    b2Chunk* chunk = m_chunks + m_chunkCount;
    chunk->blocks = static_cast<b2Block*>(b2Alloc(b2_blockChunkSize));
    int32 blockSize = b2_blockSizes[index];
    chunk->blockSize = blockSize;
    int32 blockCount = b2_blockChunkSize / blockSize;
    char* base = reinterpret_cast<char*>(chunk->blocks);
    // A chunk gives 1024 blocks of 16 bytes, or 25 of 640 with the last 384 bytes left over.
    for (int32 i = 0; i < blockCount - 1; ++i)
    {
        b2Block* block = reinterpret_cast<b2Block*>(base + blockSize * i);
        block->next = reinterpret_cast<b2Block*>(base + blockSize * (i + 1));
    }
    reinterpret_cast<b2Block*>(base + blockSize * (blockCount - 1))->next = nullptr;

    // The first block goes to the caller, so the free list starts at the second.
    m_freeLists[index] = chunk->blocks->next;
    ++m_chunkCount;
    return chunk->blocks;
}

void b2BlockAllocator::Free(void* p, int32 size)
{
    if (size <= 0)
        return;
    if (size > b2_blockMaxSize)
    {
        b2Free(p);
        return;
    }
    // Sizes of one class share a list: 100 and 120 both map to the 128-byte blocks.
    int32 index = b2_blockSizeLookup[size];
    b2Block* block = static_cast<b2Block*>(p);
    block->next = m_freeLists[index];
    m_freeLists[index] = block;
}
