/*
 * Serves requests from TLSF pools obtained through LL and passes what the pools cannot take to LL
 * as separately recorded large blocks. Pools sit in two lists split by rounded request size, with
 * the one that last proved useful moved to the front, where Allocate looks first. Freeing finds
 * the owner by address: a pool whose range holds the pointer, or else a large-block record. A pool
 * goes back to LL when its last block is freed. Pool work takes m_Mutex only if m_UseLocking is
 * set, while changes to the large-block list take it in either mode.
 */
#include "Runtime/core/memory/DynamicHeapAllocator.h"

#include <initializer_list>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/threads/Thread.h"

namespace
{
// Locks the allocator's mutex when locking is on.
class ConditionalLock
{
public:
    ConditionalLock(Mutex& mutex, bool enabled) : m_Mutex(enabled ? &mutex : nullptr)
    {
        if (m_Mutex != nullptr)
            m_Mutex->Lock();
    }
    ~ConditionalLock()
    {
        if (m_Mutex != nullptr)
            m_Mutex->Unlock();
    }

private:
    // Null when locking is off, so the destructor unlocks exactly what the constructor locked.
    Mutex* m_Mutex;
};

int FloorLog2(size_t value)
{
    // The value must not be zero, for which the builtin is undefined. 5008 has 51 leading zero
    // bits, giving 12.
    return 63 - __builtin_clzll(value);
}
} // namespace

template <class LL>
DynamicHeapAllocator<LL>::DynamicHeapAllocator(size_t poolSize, size_t smallRequestThreshold, bool useLocking,
                                               const char* name)
    : BaseAllocator(name), m_SmallRequestThreshold(smallRequestThreshold), m_UseLocking(useLocking),
      m_PoolSize(poolSize), m_SmallPools{nullptr, nullptr}, m_Pools{nullptr, nullptr}, m_LargeBlocks(nullptr)
{
}

template <class LL> DynamicHeapAllocator<LL>::~DynamicHeapAllocator()
{
    ScopedMutexLock lock(m_Mutex);
    // DestroyPool unlinks the pool, which moves first along and ends the loop. Blocks still live
    // in a pool go with it.
    while (m_SmallPools.first != nullptr)
        DestroyPool(m_SmallPools, m_SmallPools.first);
    while (m_Pools.first != nullptr)
        DestroyPool(m_Pools, m_Pools.first);
}

// The pool must be in the given list: a missing neighbour is taken to mean an end of that list,
// and its first or last pointer is overwritten.
template <class LL> void DynamicHeapAllocator<LL>::Unlink(PoolList& list, Pool* pool)
{
    if (pool->previous != nullptr)
        pool->previous->next = pool->next;
    else
        list.first = pool->next;
    if (pool->next != nullptr)
        pool->next->previous = pool->previous;
    else
        list.last = pool->previous;
    pool->previous = pool->next = nullptr;
}

template <class LL> void DynamicHeapAllocator<LL>::PushFront(PoolList& list, Pool* pool)
{
    pool->previous = nullptr;
    pool->next = list.first;
    if (list.first != nullptr)
        list.first->previous = pool;
    else
        list.last = pool;
    list.first = pool;
}

template <class LL> void* DynamicHeapAllocator<LL>::AllocateFromPool(Pool* pool, size_t size, int alignment)
{
    void* block = tlsf_alloc_aligned(pool->tlsf, alignment, size);
    if (block == nullptr)
        return nullptr;
    ++pool->liveCount;
    ++m_LiveBlockCount;
    // Counts the usable size, which can exceed the request. TryDeallocate subtracts the same
    // measure, keeping the total balanced.
    m_BytesInUse += tlsf_usable_size(block);
    if (m_BytesInUse > m_PeakBytesInUse)
        m_PeakBytesInUse = m_BytesInUse;
    return block;
}

template <class LL>
typename DynamicHeapAllocator<LL>::Pool* DynamicHeapAllocator<LL>::CreatePool(PoolList& list, size_t requestSize)
{
    Pool* pool = static_cast<Pool*>(LL::Malloc(sizeof(Pool)));
    if (pool == nullptr)
        return nullptr;
    size_t poolSize = m_PoolSize;
    void* memory = LL::Malloc(poolSize);
    // Halves the pool while memory is short, but keeps it above twice the request. For a 1 MiB
    // pool and a 100 KiB request it tries 512 and 256 KiB, then stops, as 128 is not above 200.
    while (memory == nullptr && poolSize / 2 > 2 * requestSize)
    {
        poolSize /= 2;
        memory = LL::Malloc(poolSize);
    }
    tlsf_t tlsf = memory != nullptr ? tlsf_create(memory, poolSize) : nullptr;
    if (tlsf == nullptr)
    {
        LL::Free(memory, poolSize);
        LL::Free(pool, sizeof(Pool));
        return nullptr;
    }
    pool->tlsf = tlsf;
    pool->memory = memory;
    // Kept in 32 bits and used by FindPool's range test and by DestroyPool, so the configured pool
    // size has to stay below 4 GiB.
    pool->size = static_cast<UInt32>(poolSize);
    pool->liveCount = 0;
    m_BytesReserved += poolSize;
    PushFront(list, pool);
    return pool;
}

template <class LL> void DynamicHeapAllocator<LL>::DestroyPool(PoolList& list, Pool* pool)
{
    // The order matters: TLSF is disposed of while its memory still exists, and the record goes
    // last because its fields are read until then.
    Unlink(list, pool);
    tlsf_dispose(pool->tlsf);
    LL::Free(pool->memory, pool->size);
    m_BytesReserved -= pool->size;
    LL::Free(pool, sizeof(Pool));
}

template <class LL> void* DynamicHeapAllocator<LL>::AllocateLargeBlock(size_t size, int alignment)
{
    size_t rawSize = PaddedBlockHeader::RawSize(size, alignment);
    void* raw = LL::Malloc(rawSize);
    // Up to four retries follow the first try, each after a longer pause, in case memory is
    // released meanwhile.
    for (int attempt = 1; raw == nullptr && attempt <= 4; ++attempt)
    {
        PrintToConsole("DynamicHeapAllocator allocation probe %d failed - Could not get memory for large allocation "
                       "%llu.\n",
                       attempt, static_cast<unsigned long long>(size));
        Thread::Sleep(attempt * 0.05);
        raw = LL::Malloc(rawSize);
    }
    if (raw == nullptr)
    {
        PrintToConsole("DynamicHeapAllocator out of memory - Could not get memory for large allocation %llu!\n",
                       static_cast<unsigned long long>(size));
        return nullptr;
    }
    LargeBlock* record = static_cast<LargeBlock*>(LL::Malloc(sizeof(LargeBlock)));
    if (record == nullptr)
    {
        LL::Free(raw, rawSize);
        return nullptr;
    }
    void* block = PaddedBlockHeader::Write(raw, size, alignment);
    record->raw = raw;
    record->block = block;
    record->rawSize = rawSize;
    record->size = size;
    {
        // With locking on, Allocate already holds m_Mutex on this thread, so this nested lock
        // relies on the mutex being re-entrant.
        ScopedMutexLock lock(m_Mutex);
        record->next = m_LargeBlocks;
        m_LargeBlocks = record;
    }
    m_BytesReserved += size;
    RegisterAllocationData(size, rawSize - size);
    return block;
}

template <class LL> void* DynamicHeapAllocator<LL>::Allocate(size_t size, int alignment)
{
    ConditionalLock lock(m_Mutex, m_UseLocking);

    // 32 size steps per power of two, so that freed blocks fit later requests.
    size_t rounded = AlignSize(size, alignment);
    if (rounded < size)
    {
        LogMessage("Size overflow in allocator.", 0, __FILE__, __LINE__, kLogModeError, 0);
        return nullptr;
    }
    // At 32 or less the step is skipped, since the shift count below would turn negative for
    // values under 32.
    if (rounded > 32)
    {
        // Size 5000 with alignment 16 becomes 5008; its log is 12, so the step is 128 and the
        // result 5120. Both step and alignment are powers of two, so the raised size still meets
        // the alignment.
        size_t step = size_t(1) << (FloorLog2(rounded) - 5);
        size_t raised = AlignSize(rounded, step);
        if (raised < rounded)
        {
            LogMessage("Size overflow in allocator.", 0, __FILE__, __LINE__, kLogModeError, 0);
            return nullptr;
        }
        rounded = raised;
    }
    PoolList& list = rounded < m_SmallRequestThreshold ? m_SmallPools : m_Pools;

    void* block = nullptr;
    if (size < m_PoolSize && list.first != nullptr)
        block = AllocateFromPool(list.first, rounded, alignment);
    // Only requests under a quarter of the pool size search further or open a new pool. With 1 MiB
    // pools, 200 KiB does so, 300 KiB tries just the front pool before becoming a large block, and
    // 1 MiB goes straight there.
    if (block == nullptr && size < m_PoolSize / 4)
    {
        // Runs from the back and leaves out the front pool, which has just failed.
        for (Pool* pool = list.last; pool != nullptr && pool != list.first; pool = pool->previous)
        {
            block = AllocateFromPool(pool, rounded, alignment);
            if (block != nullptr)
            {
                // Moving the pool changes the links being walked, so the loop has to end right
                // after.
                Unlink(list, pool);
                PushFront(list, pool);
                break;
            }
        }
        if (block == nullptr && 2 * size < m_PoolSize)
        {
            Pool* pool = CreatePool(list, size);
            if (pool != nullptr)
                block = AllocateFromPool(pool, rounded, alignment);
        }
    }
    if (block != nullptr)
        return block;
    return AllocateLargeBlock(size, alignment);
}

template <class LL>
typename DynamicHeapAllocator<LL>::Pool* DynamicHeapAllocator<LL>::FindPool(const void* pointer, PoolList** owner)
{
    const char* address = static_cast<const char*>(pointer);
    for (PoolList* list : {&m_SmallPools, &m_Pools})
        for (Pool* pool = list->first; pool != nullptr; pool = pool->next)
        {
            const char* start = static_cast<const char*>(pool->memory);
            // Matches an address anywhere in the pool, not just a block start, whereas
            // FindLargeBlock accepts the exact block address alone.
            if (address >= start && address < start + pool->size)
            {
                if (owner != nullptr)
                    *owner = list;
                return pool;
            }
        }
    return nullptr;
}

template <class LL>
typename DynamicHeapAllocator<LL>::LargeBlock* DynamicHeapAllocator<LL>::FindLargeBlock(const void* pointer,
                                                                                        LargeBlock** previous)
{
    LargeBlock* before = nullptr;
    for (LargeBlock* record = m_LargeBlocks; record != nullptr; before = record, record = record->next)
        if (record->block == pointer)
        {
            if (previous != nullptr)
                *previous = before;
            return record;
        }
    return nullptr;
}

template <class LL> bool DynamicHeapAllocator<LL>::TryDeallocate(void* pointer)
{
    if (pointer == nullptr)
        return true;
    ConditionalLock lock(m_Mutex, m_UseLocking);
    PoolList* list = nullptr;
    if (Pool* pool = FindPool(pointer, &list))
    {
        // The usable size has to be read before the block is released.
        m_BytesInUse -= tlsf_usable_size(pointer);
        --m_LiveBlockCount;
        tlsf_release(pool->tlsf, pointer);
        // The pool record is gone after this call. The list comes from FindPool because a pool
        // does not store which list it is in.
        if (--pool->liveCount == 0)
            DestroyPool(*list, pool);
        return true;
    }
    ScopedMutexLock listLock(m_Mutex);
    LargeBlock* previous = nullptr;
    LargeBlock* record = FindLargeBlock(pointer, &previous);
    if (record == nullptr)
        return false;
    if (previous != nullptr)
        previous->next = record->next;
    else
        m_LargeBlocks = record->next;
    // Reports the same split as AllocateLargeBlock did, and reads the record before it is freed.
    RegisterDeallocationData(record->size, record->rawSize - record->size);
    m_BytesReserved -= record->size;
    LL::Free(record->raw, record->rawSize);
    LL::Free(record, sizeof(LargeBlock));
    return true;
}

template <class LL> void DynamicHeapAllocator<LL>::Deallocate(void* pointer)
{
    TryDeallocate(pointer);
}

template <class LL> void* DynamicHeapAllocator<LL>::Reallocate(void* pointer, size_t size, int alignment)
{
    if (pointer == nullptr)
        return Allocate(size, alignment);
    if (size == 0)
    {
        Deallocate(pointer);
        return nullptr;
    }
    ConditionalLock lock(m_Mutex, m_UseLocking);
    size_t oldSize;
    if (Pool* pool = FindPool(pointer))
    {
        oldSize = tlsf_usable_size(pointer);
        // Tries to stay within the same pool, so the live counts do not change on success. On null
        // the old block is still intact and is moved below.
        void* moved = tlsf_realloc_aligned(pool->tlsf, pointer, alignment, size);
        if (moved != nullptr)
        {
            m_BytesInUse = m_BytesInUse - oldSize + tlsf_usable_size(moved);
            if (m_BytesInUse > m_PeakBytesInUse)
                m_PeakBytesInUse = m_BytesInUse;
            return moved;
        }
    }
    else
    {
        // A pointer outside the pools is taken to be a large block and its header is read without
        // a lookup, so foreign pointers must not get here.
        oldSize = PaddedBlockHeader::Size(pointer);
    }
    return MoveToNewBlock(pointer, oldSize, size, alignment, *this);
}

template <class LL> bool DynamicHeapAllocator<LL>::Contains(const void* pointer)
{
    // Off the main thread the lock is taken even with m_UseLocking off, which guards the search
    // against changes to the large-block list.
    ConditionalLock lock(m_Mutex, m_UseLocking || !Thread::CurrentThreadIsMainThread());
    return FindPool(pointer) != nullptr || FindLargeBlock(pointer, nullptr) != nullptr;
}

template <class LL> size_t DynamicHeapAllocator<LL>::GetPtrSize(const void* pointer)
{
    ConditionalLock lock(m_Mutex, m_UseLocking);
    // Pool blocks report their usable size, which may be more than was asked for; large blocks
    // report the size stored in their header.
    if (FindPool(pointer) != nullptr)
        return tlsf_usable_size(pointer);
    return PaddedBlockHeader::Size(pointer);
}

template <class LL> bool DynamicHeapAllocator<LL>::CheckIntegrity()
{
    ScopedMutexLock lock(m_Mutex);
    for (PoolList* list : {&m_SmallPools, &m_Pools})
        for (Pool* pool = list->first; pool != nullptr; pool = pool->next)
        {
            tlsf_verify(pool->tlsf);
            // The callback does nothing; the call serves only to step through the pool's blocks.
            tlsf_walk_blocks(
                pool->tlsf, [](void*, size_t, int, void*) {}, nullptr);
        }
    return true;
}

template <class LL> int DynamicHeapAllocator<LL>::GetPoolCount()
{
    ConditionalLock lock(m_Mutex, m_UseLocking);
    int count = 0;
    for (PoolList* list : {&m_SmallPools, &m_Pools})
        for (Pool* pool = list->first; pool != nullptr; pool = pool->next)
            ++count;
    return count;
}

// The member definitions are in this source file, so other files can link only against the
// instantiations made here. Another LL type needs its own line.
template class DynamicHeapAllocator<LowLevelAllocator>;
