#pragma once

#include "Runtime/Physics2DSolver/b2Settings.h"

constexpr int32 b2_blockChunkSize = 16384;
constexpr int32 b2_blockMaxSize = 640;
constexpr int32 b2_blockSizeCount = 14;
constexpr int32 b2_blockChunkArrayIncrement = 128;

struct b2Block;
struct b2Chunk;

// Small-object allocator of one world: a free list per block size, blocks cut
// from 16 KiB chunks that stay with the allocator until it is destroyed.
// Requests above 640 bytes go to b2Alloc. Free takes the allocated size again.
class b2BlockAllocator
{
public:
    b2BlockAllocator();
    ~b2BlockAllocator();
    b2BlockAllocator(const b2BlockAllocator&) = delete;
    b2BlockAllocator& operator=(const b2BlockAllocator&) = delete;

    void* Allocate(int32 size);
    void Free(void* p, int32 size);

    int32 GetChunkCount() const { return m_chunkCount; }
    int32 GetChunkSpace() const { return m_chunkSpace; }
    // The block size a request of the given size receives (0 for none).
    static int32 GetBlockSize(int32 size);

private:
    b2Chunk* m_chunks;
    int32 m_chunkCount;
    int32 m_chunkSpace;
    b2Block* m_freeLists[b2_blockSizeCount];
};
