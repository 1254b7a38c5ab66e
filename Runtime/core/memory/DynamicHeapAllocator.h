#pragma once

#include "Runtime/core/memory/BaseAllocator.h"
#include "Runtime/core/memory/LowLevelAllocator.h"
#include "Runtime/core/memory/tlsf.h"
#include "Runtime/core/threads/Mutex.h"

// A pool heap: requests are served by TLSF pools carved from large C-library
// blocks; requests too large for a pool get a C-library block of their own.
// The memory system's bootstrap fallback is one.
template <class LLAllocator> class DynamicHeapAllocator : public BaseAllocator
{
public:
    DynamicHeapAllocator(size_t poolSize, size_t smallRequestThreshold, bool useLocking, const char* name);
    ~DynamicHeapAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* pointer, size_t size, int alignment) override;
    void Deallocate(void* pointer) override;
    bool TryDeallocate(void* pointer) override;
    bool Contains(const void* pointer) override;
    size_t GetPtrSize(const void* pointer) override;
    bool CheckIntegrity() override;

    // Pools currently held (both lists).
    int GetPoolCount();

private:
    struct Pool
    {
        Pool* previous;
        Pool* next;
        tlsf_t tlsf;
        void* memory;
        UInt32 size;
        SInt32 liveCount;
    };
    struct PoolList
    {
        Pool* first;
        Pool* last;
    };
    struct LargeBlock
    {
        LargeBlock* next;
        void* raw;
        void* block;
        size_t rawSize;
        size_t size;
    };

    static void Unlink(PoolList& list, Pool* pool);
    static void PushFront(PoolList& list, Pool* pool);
    void* AllocateFromPool(Pool* pool, size_t size, int alignment);
    void* AllocateLargeBlock(size_t size, int alignment);
    Pool* CreatePool(PoolList& list, size_t requestSize);
    Pool* FindPool(const void* pointer, PoolList** owner = nullptr);
    LargeBlock* FindLargeBlock(const void* pointer, LargeBlock** previous);
    void DestroyPool(PoolList& list, Pool* pool);

    size_t m_SmallRequestThreshold;
    bool m_UseLocking;
    size_t m_PoolSize;
    PoolList m_SmallPools;
    PoolList m_Pools;
    LargeBlock* m_LargeBlocks;
    Mutex m_Mutex;
};

extern template class DynamicHeapAllocator<LowLevelAllocator>;
