#pragma once

#include <atomic>
#include <cstdint>
#include <pthread.h>

#include "Runtime/core/threads/SpinLock.h"

// A lock for very short sections that one thread takes far more often than any
// other (an allocator shard whose addresses come from one thread's heap).
// After a run of takes by one thread with no other thread in between, the lock
// is biased to that thread: the owner then takes and lets go of it with plain
// stores, without a locked instruction. Any other thread goes through the
// inner SpinMutex and, while the lock is biased, stops the owner with a
// process-wide memory barrier (membarrier, a few microseconds) and ends the
// bias; the run that earns a bias is long enough that this stays rare. A lock
// is only ever biased to the first thread that earned it (a run by that
// thread biases it again). Where the barrier is not available (old kernels,
// sandboxes that forbid it, thread sanitizer builds) the lock is never biased
// and is a plain SpinMutex.
// Not recursive.
class BiasedSpinMutex
{
public:
    enum
    {
        // Consecutive takes by one thread through the inner mutex that bias the
        // lock to it.
        kTakesBeforeBias = 4096,
    };

    BiasedSpinMutex() = default;
    BiasedSpinMutex(const BiasedSpinMutex&) = delete;
    BiasedSpinMutex& operator=(const BiasedSpinMutex&) = delete;

    // True when taken as the owner; hand the result back to Unlock.
    bool Lock()
    {
        if (__builtin_expect(TryLockAsOwner(), 1))
            return true;
        LockShared(false);
        return false;
    }

    void Unlock(bool asOwner)
    {
        if (__builtin_expect(asOwner, 1))
            UnlockAsOwner();
        else
            UnlockShared();
    }

    // Takes the lock when the calling thread owns it and nobody keeps it out;
    // else false, with nothing held. For quick paths that leave every other
    // case to a general one.
    bool TryLockAsOwner()
    {
        uintptr_t self = CurrentThreadToken();
        if (m_State.load(std::memory_order_relaxed) != self)
            return false;
        m_OwnerInside.store(1, std::memory_order_relaxed);
        // Only the compiler is held back here: a thread that takes the lock
        // from the owner runs the processor barrier for both. The second look
        // sees a revocation (or a new owner) that the first one missed.
        std::atomic_signal_fence(std::memory_order_seq_cst);
        if (__builtin_expect(m_State.load(std::memory_order_acquire) == self, 1))
            return true;
        m_OwnerInside.store(0, std::memory_order_release);
        return false;
    }
    void UnlockAsOwner() { m_OwnerInside.store(0, std::memory_order_release); }

    // Taking many locks at once (every shard of a table) with one barrier:
    // LockManyBegin on each, then one Barrier when any of them answered true,
    // then LockManyFinish on each. The locks keep their owners; release them
    // with Unlock(false).
    bool LockManyBegin() { return LockShared(true); }
    void LockManyFinish() { WaitForOwnerToLeave(); }
    static void Barrier();

    // Whether the calling thread holds the bias (for tests).
    bool IsBiasedToCallingThread() const
    {
        return (m_State.load(std::memory_order_relaxed) & ~kRevoking) == CurrentThreadToken();
    }
    // Whether locks may be biased in this process at all.
    static bool BiasingAvailable();

private:
    // m_State: the owner's token (0 = none) with kRevoking set while a thread
    // holding the inner mutex keeps the owner out. Changes only under the
    // inner mutex.
    static const uintptr_t kRevoking = 1;

    // Unique among the live threads, even (a thread control block's address)
    // and cheap to read.
    static uintptr_t CurrentThreadToken()
    {
#if defined(__has_builtin)
#if __has_builtin(__builtin_thread_pointer) && (defined(__x86_64__) || defined(__aarch64__))
        return reinterpret_cast<uintptr_t>(__builtin_thread_pointer());
#define DAZAZ_HAS_THREAD_POINTER 1
#endif
#endif
#if !defined(DAZAZ_HAS_THREAD_POINTER)
        return static_cast<uintptr_t>(pthread_self());
#endif
#undef DAZAZ_HAS_THREAD_POINTER
    }

    // Takes the inner mutex; with another thread's bias in place, stops that
    // thread's fast path (ending the bias unless keepOwner). With keepOwner
    // the caller runs Barrier and WaitForOwnerToLeave itself and the answer
    // says whether that is needed.
    __attribute__((noinline)) bool LockShared(bool keepOwner);
    void WaitForOwnerToLeave();
    void UnlockShared()
    {
        uintptr_t state = m_State.load(std::memory_order_relaxed);
        if ((state & kRevoking) != 0)
            m_State.store(state & ~kRevoking, std::memory_order_release);
        m_Mutex.Unlock();
    }

    std::atomic<uintptr_t> m_State{0};
    // 1 while the owner is inside (or about to look at m_State again).
    std::atomic<UInt32> m_OwnerInside{0};
    SpinMutex m_Mutex;
    // Under the inner mutex: the thread of the last takes and how many in a
    // row it made.
    UInt32 m_Streak = 0;
    uintptr_t m_LastThread = 0;
    // Under the inner mutex: the one thread the lock may be biased to, once
    // it has been (0: none yet).
    uintptr_t m_BiasedTo = 0;
};

// Holds a BiasedSpinMutex for a scope.
class ScopedBiasedSpinMutexLock
{
public:
    explicit ScopedBiasedSpinMutexLock(BiasedSpinMutex& mutex) : m_Mutex(mutex), m_AsOwner(mutex.Lock()) {}
    ~ScopedBiasedSpinMutexLock() { m_Mutex.Unlock(m_AsOwner); }
    ScopedBiasedSpinMutexLock(const ScopedBiasedSpinMutexLock&) = delete;
    ScopedBiasedSpinMutexLock& operator=(const ScopedBiasedSpinMutexLock&) = delete;

private:
    BiasedSpinMutex& m_Mutex;
    bool m_AsOwner;
};
