#pragma once

#include <cstddef>

#include "Runtime/core/Types.h"

class StackAllocator;

// Base of every engine allocator: a name for the memory overview, an id and
// the usage counters. The memory system hands every request to one of these.
// Blocks asked of an allocator by the memory system are aligned to a power of
// two of at least 16.
class BaseAllocator
{
public:
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator();
    BaseAllocator(const BaseAllocator&) = delete;
    BaseAllocator& operator=(const BaseAllocator&) = delete;

    // An allocator object created with new is freed under "NewDelete".
    static void operator delete(void* pointer);

    virtual void* Allocate(size_t size, int alignment) = 0;
    virtual void* Reallocate(void* pointer, size_t size, int alignment) = 0;
    virtual void Deallocate(void* pointer) = 0;
    // Frees the block when this allocator owns it.
    virtual bool TryDeallocate(void* pointer);
    virtual bool Contains(const void* pointer) = 0;
    virtual size_t GetPtrSize(const void* pointer) = 0;

    // False when the allocator cannot serve the calling thread (the ownership
    // search then skips it).
    virtual bool IsAvailable() { return true; }
    virtual bool CheckIntegrity() { return true; }
    virtual size_t GetAllocatedMemorySize() const { return m_BytesInUse; }
    virtual size_t GetReservedMemorySize() const { return m_BytesReserved; }
    virtual size_t GetPeakAllocatedMemorySize() const { return m_PeakBytesInUse; }
    virtual size_t GetOverheadSize() const { return m_BookkeepingBytes; }
    virtual int GetNumberOfAllocations() const { return m_LiveBlockCount; }

    // Per-thread set-up and tear-down, and the per-frame maintenance (true at
    // runtime clean-up).
    virtual void ThreadInitialize(StackAllocator* stackAllocator) {}
    virtual void ThreadCleanup() {}
    virtual void FrameMaintenance(bool cleanup) {}

    const char* GetName() const { return m_Name; }

protected:
    // Reallocation by copy: a new block of size bytes from this allocator takes
    // the first min(oldSize, size) bytes of pointer, which owner then frees.
    // Null, with pointer left as it was, when no new block can be had.
    void* MoveToNewBlock(void* pointer, size_t oldSize, size_t size, int alignment, BaseAllocator& owner);

    // Counter updates for one block of `size` bytes with `overhead` bytes of
    // bookkeeping, made under the allocator's own lock.
    void RegisterAllocationData(size_t size, size_t overhead)
    {
        ++m_LiveBlockCount;
        m_BytesInUse += size;
        m_BookkeepingBytes += overhead;
        if (m_BytesInUse > m_PeakBytesInUse)
            m_PeakBytesInUse = m_BytesInUse;
    }
    void RegisterDeallocationData(size_t size, size_t overhead)
    {
        --m_LiveBlockCount;
        m_BytesInUse -= size;
        m_BookkeepingBytes -= overhead;
    }

    const char* m_Name;
    UInt32 m_AllocatorIdentifier;
    SInt32 m_LiveBlockCount;
    UInt64 m_BytesInUse;
    UInt64 m_BytesReserved;
    UInt64 m_PeakBytesInUse;
    UInt64 m_BookkeepingBytes;
};

// Bit tricks shared by the allocators.
inline size_t AlignSize(size_t size, size_t alignment)
{
    return (size + alignment - 1) & ~(alignment - 1);
}
inline void* AlignPointer(void* pointer, size_t alignment)
{
    return reinterpret_cast<void*>(AlignSize(reinterpret_cast<uintptr_t>(pointer), alignment));
}
inline bool IsAlignedTo(const void* pointer, size_t alignment)
{
    return (reinterpret_cast<uintptr_t>(pointer) & (alignment - 1)) == 0;
}
