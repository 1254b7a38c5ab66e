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
// are one atomic operation each, inline; only a thread that finds the lock
// taken leaves the inline path (a short spin, then a sleep in the kernel).
class Mutex
{
public:
    Mutex() = default;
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
        UInt32 expected = kFree;
        if (__builtin_expect(
                !m_State.compare_exchange_strong(expected, kHeld, std::memory_order_acquire, std::memory_order_relaxed),
                false))
            LockContended();
        m_Owner.store(self, std::memory_order_relaxed);
        m_Depth = 1;
    }

    void Unlock()
    {
        if (m_Owner.load(std::memory_order_relaxed) != CurrentThreadToken())
            return;
        if (--m_Depth != 0)
            return;
        m_Owner.store(0, std::memory_order_relaxed);
        if (__builtin_expect(m_State.exchange(kFree, std::memory_order_release) == kHeldWithSleepers, false))
            WakeOneSleeper();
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
        UInt32 expected = kFree;
        if (!m_State.compare_exchange_strong(expected, kHeld, std::memory_order_acquire, std::memory_order_relaxed))
            return false;
        m_Owner.store(self, std::memory_order_relaxed);
        m_Depth = 1;
        return true;
    }

    // Waits for the current holder to let go.
    void BlockUntilUnlocked();

private:
    enum : UInt32
    {
        kFree = 0,
        kHeld = 1,
        // Held, and a thread may sleep on the word: the unlock wakes one.
        kHeldWithSleepers = 2,
    };

    // Distinct for every live thread, never 0.
    static uintptr_t CurrentThreadToken()
    {
        static thread_local char token;
        return reinterpret_cast<uintptr_t>(&token);
    }

    // Out of line, so that callers of Lock keep their registers.
    __attribute__((noinline)) void LockContended();
    __attribute__((noinline)) void WakeOneSleeper();

    std::atomic<UInt32> m_State{kFree};
    // Written by the holder only, so the holder reads it back exactly; any
    // other thread reads 0 or another thread's token, never its own.
    UInt32 m_Depth = 0;
    std::atomic<uintptr_t> m_Owner{0};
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
