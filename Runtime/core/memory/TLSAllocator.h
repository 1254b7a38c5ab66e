#pragma once

#include "Runtime/core/memory/BaseAllocator.h"
#include "Runtime/core/memory/StackAllocator.h"
#include "Runtime/core/threads/Mutex.h"

// Serves the calling thread from its own allocator (one per thread, found
// through thread-local storage). The table of live threads' allocators is
// only for the statistics; it is locked at thread start and end only.
template <class UnderlyingAllocator> class TLSAllocator : public BaseAllocator
{
public:
    enum
    {
        kMaxThreads = 128
    };

    explicit TLSAllocator(const char* name);
    ~TLSAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* pointer, size_t size, int alignment) override;
    void Deallocate(void* pointer) override;
    bool TryDeallocate(void* pointer) override;
    bool Contains(const void* pointer) override;
    size_t GetPtrSize(const void* pointer) override;
    bool IsAvailable() override;
    bool CheckIntegrity() override { return true; }
    size_t GetAllocatedMemorySize() const override;
    size_t GetReservedMemorySize() const override;
    size_t GetOverheadSize() const override;
    void ThreadInitialize(StackAllocator* allocator) override;
    // The calling thread gets an allocator of blockSize bytes (overflowing to
    // overflowLabel) when it first asks for one: a thread that never asks
    // for temporary memory (a worker left idle) reserves no block, and does
    // not make the C library give it a heap of its own for the block.
    void ThreadInitializeOnFirstUse(size_t blockSize, MemoryLabel overflowLabel);
    void ThreadCleanup() override;
    void FrameMaintenance(bool cleanup) override;

    // The calling thread's allocator (made now if it was due on first use),
    // or null.
    static UnderlyingAllocator* GetCurrentAllocator();

private:
    size_t SumOver(size_t (BaseAllocator::*query)() const) const;
    // The calling thread's allocator, made now if it is due; null when the
    // thread has none.
    static UnderlyingAllocator* CurrentOrDue();

    UnderlyingAllocator* m_ThreadTable[kMaxThreads];
    mutable Mutex m_TableMutex;
};

extern template class TLSAllocator<StackAllocator>;
