#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/memory/MemoryLabel.h"

// Fixed-size blocks for objects created and destroyed in large numbers. Blocks
// are cut from large bubbles of the memory system and recycled through an
// intrusive free list (last freed, first handed out); bubbles go back only
// when the whole pool is emptied or destroyed. Not thread-safe: users
// serialise their calls.
class MemoryPool
{
public:
    // blockSize is raised to 8 (a free block holds the next pointer) and
    // bubbleSize to a multiple of 4096. The name and the flag are not kept.
    MemoryPool(MemoryLabel label, bool flag, const char* name, int blockSize, int bubbleSize, int alignment = 16);
    ~MemoryPool();
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    // One block of blockSize bytes, or null. A larger size is refused.
    void* Allocate(size_t size);
    void* Allocate() { return Allocate(static_cast<size_t>(m_BlockSize)); }
    // The block must come from this pool; null is ignored.
    void Deallocate(void* block);
    // Frees every bubble: every block handed out becomes invalid.
    void DeallocateAll();

    int GetBlockSize() const { return m_BlockSize; }
    int GetBubbleSize() const { return m_BubbleSize; }
    int GetBlocksPerBubble() const { return m_BlocksPerBubble; }
    size_t GetBubbleCount() const { return m_Bubbles.size(); }

private:
    void AddBubble();

    int m_BlockSize;
    int m_BubbleSize;
    int m_BlocksPerBubble;
    dynamic_array<void*> m_Bubbles;
    void* m_FreeList;
    int m_Alignment;
    MemoryLabel m_Label;
};

// Appends a pool to the process-wide pool list; the runtime clean-up destroys
// and frees (under "PoolAlloc") every listed pool.
void RegisterPool(MemoryPool* pool);
// The pool list's clean-up (also run by the init/clean-up registry).
void CleanupPoolList();
// Pools on the list.
size_t GetRegisteredPoolCount();
