#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/core/Types.h"

// The engine mutex: recursive, so the same thread may lock it again (and must
// unlock it as often). An Unlock by a thread that does not hold it is
// ignored.
//
// The engine takes some of these at a high rate (the object lock twice for
// every object made and deleted), so a lock and an unlock nobody waits on
// are one atomic operation each, inline (none for a bias owner); only a
// thread that finds the lock taken leaves the inline path (a short spin,
// then a sleep in the kernel).
class Mutex
{
public:
    // Whether the mutex may be biased to one thread (see below).
    enum BiasMode
    {
        kNeverBiased,
        kMayBeBiased,
    };

    Mutex() = default;
    // A mutex that one thread takes far more often than any other (the
    // object lock: the main thread makes and deletes objects, loading threads
    // now and then) may be biased: after a run of takes by one thread with no
    // other thread in between, that thread takes and lets go of it with plain
    // stores. Another thread then takes the word as usual, stops the owner
    // with a process-wide memory barrier and ends the bias (BiasedSpinMutex
    // has the same scheme); only the first thread that earned a bias may earn
    // it again. Without the barrier (old kernels, thread sanitizer) the mutex
    // is never biased.
    constexpr explicit Mutex(BiasMode mode) : m_MayBeBiased(mode == kMayBeBiased) {}
    ~Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock()
    {
        const uintptr_t self = CurrentThreadToken();
        if (m_Owner.load(std::memory_order_relaxed) == self)
        {
            ++m_Depth;
            return;
        }
        if (m_BiasedTo.load(std::memory_order_relaxed) == self && EnterAsBiasOwner(self))
        {
            Hold(self, true);
            return;
        }
        UInt32 expected = kFree;
        if (__builtin_expect(
                !m_State.compare_exchange_strong(expected, kHeld, std::memory_order_acquire, std::memory_order_relaxed),
                false))
            LockContended();
        if (m_MayBeBiased)
            TookWord(self);
        Hold(self, false);
    }

    void Unlock()
    {
        if (m_Owner.load(std::memory_order_relaxed) != CurrentThreadToken())
            return;
        if (--m_Depth != 0)
            return;
        m_Owner.store(0, std::memory_order_relaxed);
        if (m_HeldByBias)
        {
            m_BiasOwnerInside.store(0, std::memory_order_release);
            return;
        }
        ReleaseWord();
    }

    // True when the lock was taken (or this thread holds it already).
    bool TryLock()
    {
        const uintptr_t self = CurrentThreadToken();
        if (m_Owner.load(std::memory_order_relaxed) == self)
        {
            ++m_Depth;
            return true;
        }
        if (m_BiasedTo.load(std::memory_order_relaxed) == self && EnterAsBiasOwner(self))
        {
            Hold(self, true);
            return true;
        }
        UInt32 expected = kFree;
        if (!m_State.compare_exchange_strong(expected, kHeld, std::memory_order_acquire, std::memory_order_relaxed))
            return false;
        if (m_MayBeBiased && !TryTakeFromBiasOwner(self))
        {
            ReleaseWord();
            return false;
        }
        Hold(self, false);
        return true;
    }

    // Waits for the current holder to let go.
    void BlockUntilUnlocked();

    enum
    {
        // Consecutive takes of the word by one thread that bias the mutex to it.
        kTakesBeforeBias = 4096,
    };
    // Whether the mutex is biased to the calling thread (for tests).
    bool IsBiasedToCallingThread() const { return m_BiasedTo.load(std::memory_order_relaxed) == CurrentThreadToken(); }

private:
    enum : UInt32
    {
        kFree = 0,
        kHeld = 1,
        // Held, and a thread may sleep on the word: the unlock wakes one.
        kHeldWithSleepers = 2,
    };
    // m_BiasedTo while a thread that holds the word ends the bias; no thread's
    // token.
    static constexpr uintptr_t kRevoking = 1;

    // Distinct for every live thread, never 0 or 1.
    static uintptr_t CurrentThreadToken()
    {
        static thread_local char token;
        return reinterpret_cast<uintptr_t>(&token);
    }

    void Hold(uintptr_t self, bool byBias)
    {
        m_Owner.store(self, std::memory_order_relaxed);
        m_Depth = 1;
        m_HeldByBias = byBias;
    }

    bool EnterAsBiasOwner(uintptr_t self)
    {
        m_BiasOwnerInside.store(1, std::memory_order_relaxed);
        // Only the compiler is held back here: a thread that ends the bias
        // runs the processor barrier for both. The second look sees a
        // revocation that the first one missed.
        std::atomic_signal_fence(std::memory_order_seq_cst);
        if (__builtin_expect(m_BiasedTo.load(std::memory_order_acquire) == self, 1))
            return true;
        m_BiasOwnerInside.store(0, std::memory_order_release);
        return false;
    }

    void ReleaseWord()
    {
        if (__builtin_expect(m_State.exchange(kFree, std::memory_order_release) == kHeldWithSleepers, false))
            WakeOneSleeper();
    }

    // Out of line, so that callers of Lock keep their registers.
    __attribute__((noinline)) void LockContended();
    __attribute__((noinline)) void WakeOneSleeper();
    // With the word just taken: ends another thread's bias (waiting for it to
    // leave), or counts the calling thread's run of takes and biases the
    // mutex to it when the run is long enough.
    __attribute__((noinline)) void TookWord(uintptr_t self);
    // TookWord for TryLock, which does not wait for a bias owner inside: false
    // (the bias kept) when the owner is inside.
    __attribute__((noinline)) bool TryTakeFromBiasOwner(uintptr_t self);
    void CountTake(uintptr_t self);

    std::atomic<UInt32> m_State{kFree};
    // Written by the holder only, so the holder reads it back exactly; any
    // other thread reads 0 or another thread's token, never its own.
    UInt32 m_Depth = 0;
    std::atomic<uintptr_t> m_Owner{0};
    // The bias: the owner's token (0 = none, kRevoking while it ends), and 1
    // while the owner is inside by it (or about to look at m_BiasedTo again).
    std::atomic<uintptr_t> m_BiasedTo{0};
    std::atomic<UInt32> m_BiasOwnerInside{0};
    // Written by the holder only: how it took the mutex.
    bool m_HeldByBias = false;
    const bool m_MayBeBiased = false;
    // Under the word: the thread of the last takes and how many in a row it
    // made, and the one thread the mutex may be biased to once it has been.
    UInt32 m_Streak = 0;
    uintptr_t m_LastThread = 0;
    uintptr_t m_BiasFirst = 0;
};

// Holds a Mutex for a scope.
class ScopedMutexLock
{
public:
    explicit ScopedMutexLock(Mutex& mutex) : m_Mutex(mutex) { m_Mutex.Lock(); }
    ~ScopedMutexLock() { m_Mutex.Unlock(); }
    ScopedMutexLock(const ScopedMutexLock&) = delete;
    ScopedMutexLock& operator=(const ScopedMutexLock&) = delete;

private:
    Mutex& m_Mutex;
};
