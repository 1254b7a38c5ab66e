#include "Runtime/core/threads/Mutex.h"

#include <linux/futex.h>
#include <sched.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include "Runtime/core/threads/BiasedSpinMutex.h"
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

namespace
{
// Waits for a bias owner to leave its section. The object lock's sections can
// be long (a load registering its objects), so a long wait sleeps.
void WaitWhileInside(const std::atomic<UInt32>& inside)
{
    int spins = 0;
    while (inside.load(std::memory_order_acquire) != 0)
    {
        if (++spins < 64)
            CpuYield();
        else if (spins < 256)
            sched_yield();
        else
        {
            const timespec pause{0, 50000};
            nanosleep(&pause, nullptr);
        }
    }
}
} // namespace

void Mutex::CountTake(uintptr_t self)
{
    if (m_LastThread != self)
    {
        m_LastThread = self;
        m_Streak = 1;
    }
    else if (++m_Streak >= kTakesBeforeBias && (m_BiasFirst == 0 || m_BiasFirst == self) &&
             BiasedSpinMutex::BiasingAvailable())
    {
        // Only ever the first thread the mutex was biased to: the owner's
        // inside mark is one word, and a former owner held up between its two
        // looks at m_BiasedTo clears it when it finds itself no longer the
        // owner, which could hide a new owner inside its section.
        m_BiasedTo.store(self, std::memory_order_relaxed);
        m_BiasFirst = self;
        m_Streak = 0;
    }
}

void Mutex::TookWord(uintptr_t self)
{
    const uintptr_t biased = m_BiasedTo.load(std::memory_order_relaxed);
    if (biased != 0 && biased != self)
    {
        m_BiasedTo.store(kRevoking, std::memory_order_relaxed);
        BiasedSpinMutex::Barrier();
        // From here the owner either is seen inside or sees the revocation.
        WaitWhileInside(m_BiasOwnerInside);
        m_BiasedTo.store(0, std::memory_order_relaxed);
        m_LastThread = self;
        m_Streak = 1;
        return;
    }
    if (biased == 0)
        CountTake(self);
}

bool Mutex::TryTakeFromBiasOwner(uintptr_t self)
{
    const uintptr_t biased = m_BiasedTo.load(std::memory_order_relaxed);
    if (biased == 0 || biased == self)
    {
        if (biased == 0)
            CountTake(self);
        return true;
    }
    m_BiasedTo.store(kRevoking, std::memory_order_relaxed);
    BiasedSpinMutex::Barrier();
    if (m_BiasOwnerInside.load(std::memory_order_acquire) != 0)
    {
        // The owner is inside (or about to look again, and then retreats to
        // the word, which this thread lets go of): it keeps its bias.
        m_BiasedTo.store(biased, std::memory_order_relaxed);
        return false;
    }
    m_BiasedTo.store(0, std::memory_order_relaxed);
    m_LastThread = self;
    m_Streak = 1;
    return true;
}
