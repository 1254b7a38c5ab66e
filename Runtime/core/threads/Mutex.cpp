#include "Runtime/core/threads/Mutex.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "Runtime/core/threads/SpinLock.h"

void Mutex::LockContended()
{
    // Engine locks guard short sections (allocator tables, counters): a few
    // tries before sleeping in the kernel keep a contended lock cheap.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        UInt32 state = m_State.load(std::memory_order_relaxed);
        if (state == kFree &&
            m_State.compare_exchange_weak(state, kHeld, std::memory_order_acquire, std::memory_order_relaxed))
            return;
        CpuYield();
    }
    // From here the word says a thread may sleep, so the holder's unlock
    // wakes one; a thread that takes the lock this way keeps that mark, as
    // others may still sleep behind it.
    while (m_State.exchange(kHeldWithSleepers, std::memory_order_acquire) != kFree)
        syscall(SYS_futex, reinterpret_cast<UInt32*>(&m_State), FUTEX_WAIT_PRIVATE, kHeldWithSleepers, nullptr, nullptr,
                0);
}

void Mutex::WakeOneSleeper()
{
    syscall(SYS_futex, reinterpret_cast<UInt32*>(&m_State), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

void Mutex::BlockUntilUnlocked()
{
    Lock();
    Unlock();
}
