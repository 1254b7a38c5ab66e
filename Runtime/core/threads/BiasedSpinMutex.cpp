#include "Runtime/core/threads/BiasedSpinMutex.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <linux/membarrier.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

// The thread sanitizer cannot see the order the barrier gives (GCC and clang
// announce it differently).
#if defined(__SANITIZE_THREAD__)
#define BIASED_LOCKS_UNDER_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define BIASED_LOCKS_UNDER_THREAD_SANITIZER 1
#endif
#endif

namespace
{
// 0 not asked yet, 1 available, -1 not available.
std::atomic<int> s_BarrierState{0};

long Membarrier(int command)
{
    return syscall(SYS_membarrier, command, 0, 0);
}

int RegisterForBarrier()
{
#if defined(BIASED_LOCKS_UNDER_THREAD_SANITIZER)
    return -1;
#else
    long commands = Membarrier(MEMBARRIER_CMD_QUERY);
    if (commands < 0 || (commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED) == 0 ||
        (commands & MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED) == 0)
        return -1;
    return Membarrier(MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED) == 0 ? 1 : -1;
#endif
}

// Registering for the barrier takes microseconds while the process has one
// thread, but tens of milliseconds once others run (the kernel then waits
// for every processor to pass a scheduling point), and the first lock to
// earn a bias would wait for it in the middle of start-up. So it is done as
// the program loads, before any thread starts.
const bool s_RegisteredAtLoad = BiasedSpinMutex::BiasingAvailable();
} // namespace

bool BiasedSpinMutex::BiasingAvailable()
{
    int state = s_BarrierState.load(std::memory_order_acquire);
    if (state == 0)
    {
        // Threads racing here all register; registering twice is harmless.
        state = RegisterForBarrier();
        s_BarrierState.store(state, std::memory_order_release);
    }
    return state > 0;
}

void BiasedSpinMutex::Barrier()
{
    // Every thread of the process that runs now passes a full memory barrier
    // before this returns; one that does not run passed one when it stopped.
    if (Membarrier(MEMBARRIER_CMD_PRIVATE_EXPEDITED) != 0)
    {
        // Registration happened before any lock was biased and is never
        // undone (a forked child keeps it), so this cannot be reached; going
        // on without the barrier could let two threads into one section.
        fprintf(stderr, "The process-wide memory barrier failed (errno %d).\n", errno);
        abort();
    }
}

bool BiasedSpinMutex::LockShared(bool keepOwner)
{
    m_Mutex.Lock();
    uintptr_t self = CurrentThreadToken();
    uintptr_t owner = m_State.load(std::memory_order_relaxed);
    if (owner != 0 && owner != self)
    {
        m_State.store(owner | kRevoking, std::memory_order_relaxed);
        if (keepOwner)
            return true;
        Barrier();
        WaitForOwnerToLeave();
        // Another thread needs the lock: the bias ends. The revoking mark
        // stays until Unlock.
        m_State.store(kRevoking, std::memory_order_relaxed);
        m_LastThread = self;
        m_Streak = 1;
        return false;
    }
    if (keepOwner || owner != 0)
        return false;
    if (m_LastThread != self)
    {
        m_LastThread = self;
        m_Streak = 1;
    }
    else if (++m_Streak >= kTakesBeforeBias && (m_BiasedTo == 0 || m_BiasedTo == self) && BiasingAvailable())
    {
        // Only ever the first thread the lock was biased to: the owner's
        // inside mark is one word, and a former owner held up between its
        // two looks at the state clears it when it finds itself no longer
        // the owner. Were the bias to move to another thread, that late
        // clear could hide the new owner inside its section from a revoker.
        m_State.store(self, std::memory_order_relaxed);
        m_BiasedTo = self;
        m_Streak = 0;
    }
    return false;
}

void BiasedSpinMutex::WaitForOwnerToLeave()
{
    if ((m_State.load(std::memory_order_relaxed) & kRevoking) == 0)
        return;
    int spins = 0;
    while (m_OwnerInside.load(std::memory_order_acquire) != 0)
    {
        // The owner may have been preempted inside its section.
        if (++spins < 64)
            CpuYield();
        else
            sched_yield();
    }
}
