/*
 * Passes each request to the calling thread's own stack allocator, found in a thread-local slot,
 * so allocating and freeing take no lock once the thread has one. ThreadInitialize fills the slot
 * directly; ThreadInitializeOnFirstUse leaves a note instead, and the thread's first Allocate,
 * Reallocate or GetCurrentAllocator builds the allocator from it. Frees and queries read the slot
 * and build nothing. The allocators are also listed in a mutex-guarded table, which the size
 * totals add up. ThreadCleanup has to run on the thread it cleans up after, since it can reach no
 * other thread's slot.
 */
#include "Runtime/core/memory/TLSAllocator.h"

#include <atomic>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace
{
// All instances share the one thread-local slot, so only one may exist.
std::atomic<int> s_TLSAllocatorInstances{0};
} // namespace

// The calling thread's stack allocator (one slot for every instance).
thread_local StackAllocator* s_ThreadAllocator = nullptr;

namespace
{
// The allocator the calling thread gets on its first request, until then.
struct DueThreadAllocator
{
    // Null means that nothing is due; the other two fields count only while this one is set.
    TLSAllocator<StackAllocator>* owner;
    size_t blockSize;
    MemoryLabel overflowLabel;
};
thread_local DueThreadAllocator s_DueAllocator = {nullptr, 0, kMemTempOverflow};
} // namespace

template <class T> T* TLSAllocator<T>::CurrentOrDue()
{
    T* allocator = s_ThreadAllocator;
    if (__builtin_expect(allocator != nullptr || s_DueAllocator.owner == nullptr, 1))
        return allocator;
    // The note is copied and cleared before the allocator is built, so a request made on this
    // thread during the building finds nothing due and gets null instead of building a second one.
    // If NewWithLabel fails, the thread stays without an allocator.
    const DueThreadAllocator due = s_DueAllocator;
    s_DueAllocator.owner = nullptr;
    allocator = NewWithLabel<T>(kMemManager, due.blockSize, due.overflowLabel, "ALLOC_TEMP_THREAD");
    if (allocator != nullptr)
        due.owner->ThreadInitialize(allocator);
    return allocator;
}

template <class T> T* TLSAllocator<T>::GetCurrentAllocator()
{
    return CurrentOrDue();
}

template <class T> void TLSAllocator<T>::ThreadInitializeOnFirstUse(size_t blockSize, MemoryLabel overflowLabel)
{
    if (s_ThreadAllocator == nullptr)
        s_DueAllocator = DueThreadAllocator{this, blockSize, overflowLabel};
}

template <class T> TLSAllocator<T>::TLSAllocator(const char* name) : BaseAllocator(name), m_ThreadTable{}
{
    // fetch_add returns the count before the add: 0 for the first instance, 1 for a second one
    // alive beside it, which is reported.
    if (s_TLSAllocatorInstances.fetch_add(1) != 0)
        LogMessage("Only one instance of the TLS allocator is allowed because of TLS implementation", 0, __FILE__,
                   __LINE__, kLogModeError, 0);
}

template <class T> TLSAllocator<T>::~TLSAllocator()
{
    s_TLSAllocatorInstances.fetch_sub(1);
}

template <class T> void* TLSAllocator<T>::Allocate(size_t size, int alignment)
{
    T* allocator = CurrentOrDue();
    return allocator != nullptr ? allocator->Allocate(size, alignment) : nullptr;
}

template <class T> void* TLSAllocator<T>::Reallocate(void* pointer, size_t size, int alignment)
{
    T* allocator = CurrentOrDue();
    return allocator != nullptr ? allocator->Reallocate(pointer, size, alignment) : nullptr;
}

template <class T> void TLSAllocator<T>::Deallocate(void* pointer)
{
    // A thread without a stack allocator owns no block here: nothing to free.
    if (T* allocator = s_ThreadAllocator)
        allocator->TryDeallocate(pointer);
}

template <class T> bool TLSAllocator<T>::TryDeallocate(void* pointer)
{
    T* allocator = s_ThreadAllocator;
    if (allocator == nullptr)
        return false;
    allocator->TryDeallocate(pointer);
    return true;
}

template <class T> bool TLSAllocator<T>::Contains(const void* pointer)
{
    T* allocator = s_ThreadAllocator;
    return allocator != nullptr && allocator->Contains(pointer);
}

template <class T> size_t TLSAllocator<T>::GetPtrSize(const void* pointer)
{
    T* allocator = s_ThreadAllocator;
    return allocator != nullptr ? allocator->GetPtrSize(pointer) : 0;
}

template <class T> bool TLSAllocator<T>::IsAvailable()
{
    // An allocator that is due counts as available, but asking does not build it.
    return s_ThreadAllocator != nullptr || s_DueAllocator.owner == this;
}

template <class T> size_t TLSAllocator<T>::SumOver(size_t (BaseAllocator::*query)() const) const
{
    // ThreadCleanup empties the table slot under this lock before it deletes, so an allocator
    // found here stays alive for the whole sum.
    ScopedMutexLock lock(m_TableMutex);
    size_t total = 0;
    for (T* allocator : m_ThreadTable)
        if (allocator != nullptr)
            total += (allocator->*query)();
    return total;
}

template <class T> size_t TLSAllocator<T>::GetAllocatedMemorySize() const
{
    return SumOver(&BaseAllocator::GetAllocatedMemorySize);
}

template <class T> size_t TLSAllocator<T>::GetReservedMemorySize() const
{
    return SumOver(&BaseAllocator::GetReservedMemorySize);
}

template <class T> size_t TLSAllocator<T>::GetOverheadSize() const
{
    return SumOver(&BaseAllocator::GetOverheadSize);
}

template <class T> void TLSAllocator<T>::ThreadInitialize(StackAllocator* allocator)
{
    s_ThreadAllocator = allocator;
    ScopedMutexLock lock(m_TableMutex);
    // With all kMaxThreads slots taken the loop stores nothing: the thread is still served, but
    // its memory is left out of the totals.
    for (T*& slot : m_ThreadTable)
        if (slot == nullptr)
        {
            slot = allocator;
            break;
        }
}

template <class T> void TLSAllocator<T>::ThreadCleanup()
{
    if (s_DueAllocator.owner == this)
        s_DueAllocator.owner = nullptr;
    T* allocator = s_ThreadAllocator;
    if (allocator == nullptr)
        return;
    // Both ways to the allocator, the thread's slot and the table entry, are closed before it is
    // deleted.
    s_ThreadAllocator = nullptr;
    {
        ScopedMutexLock lock(m_TableMutex);
        for (T*& slot : m_ThreadTable)
            if (slot == allocator)
                slot = nullptr;
    }
    DeleteWithLabel(allocator, kMemManager);
}

template <class T> void TLSAllocator<T>::FrameMaintenance(bool cleanup)
{
    if (T* allocator = s_ThreadAllocator)
        allocator->FrameMaintenance(cleanup);
}

template class TLSAllocator<StackAllocator>;
