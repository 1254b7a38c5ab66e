#pragma once

#include <atomic>
#include <sched.h>

#include "Runtime/core/Types.h"

// The processor's yield hint for spin loops (no system call).
inline void CpuYield()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    __asm__ __volatile__("yield");
#endif
}

inline void YieldProcessor()
{
    CpuYield();
}

// A spin lock word: 0 is free; a held lock holds -15 as a 32-bit value,
// zero-extended.
typedef std::atomic<UInt64> SpinLockWord;
const UInt64 kSpinLockHeld = 0xFFFFFFF1u;

// Holds a spin lock for a scope. Not recursive: a section under it must be
// short and must not block.
class ScopedSpinLock
{
public:
    explicit ScopedSpinLock(SpinLockWord& word) { Acquire(word); }
    ~ScopedSpinLock() { Release(); }
    ScopedSpinLock(const ScopedSpinLock&) = delete;
    ScopedSpinLock& operator=(const ScopedSpinLock&) = delete;

    void Acquire(SpinLockWord& word)
    {
        m_Word = &word;
        UInt64 expected = 0;
        while (
            !word.compare_exchange_weak(expected, kSpinLockHeld, std::memory_order_acquire, std::memory_order_relaxed))
        {
            expected = 0;
            CpuYield();
        }
    }

    void Release() { m_Word->store(0, std::memory_order_release); }

private:
    SpinLockWord* m_Word;
};

// A lock for very short sections taken at a high rate (allocator tables): one
// exchange to take it and a store to let it go, where a recursive mutex costs
// several calls. Waiters spin on a read, then give their time slice away, so
// a holder that was preempted gets to run. Not recursive.
class SpinMutex
{
public:
    SpinMutex() = default;
    SpinMutex(const SpinMutex&) = delete;
    SpinMutex& operator=(const SpinMutex&) = delete;

    void Lock()
    {
        if (__builtin_expect(m_Held.exchange(true, std::memory_order_acquire), false))
            LockContended();
    }
    void Unlock() { m_Held.store(false, std::memory_order_release); }

private:
    // Out of line, so that callers of Lock keep their registers.
    __attribute__((noinline)) void LockContended()
    {
        int spins = 0;
        do
        {
            while (m_Held.load(std::memory_order_relaxed))
            {
                if (++spins < 64)
                    CpuYield();
                else
                    sched_yield();
            }
        } while (m_Held.exchange(true, std::memory_order_acquire));
    }

    std::atomic<bool> m_Held{false};
};

// Holds a SpinMutex for a scope.
class ScopedSpinMutexLock
{
public:
    explicit ScopedSpinMutexLock(SpinMutex& mutex) : m_Mutex(mutex) { m_Mutex.Lock(); }
    ~ScopedSpinMutexLock() { m_Mutex.Unlock(); }
    ScopedSpinMutexLock(const ScopedSpinMutexLock&) = delete;
    ScopedSpinMutexLock& operator=(const ScopedSpinMutexLock&) = delete;

private:
    SpinMutex& m_Mutex;
};
