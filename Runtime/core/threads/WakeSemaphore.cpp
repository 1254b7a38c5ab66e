#include "Runtime/core/threads/WakeSemaphore.h"

#include <climits>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "Runtime/core/threads/BoundedSpin.h"

namespace
{
// The lowest count Wait may leave; one more sleeper would wrap the count.
const SInt32 kLowestCount = INT32_MIN + 1;
// How long a sleeper polls before it blocks: a burst's next signal comes
// within a few microseconds, and an idle thread must not hold its core.
constexpr std::chrono::microseconds kPollBeforeBlocking(5);

const UInt64 kWakeUpMask = 0xFFFFFFFFull;
const UInt64 kOnePolling = 1ull << 32;
const UInt64 kOneBlocked = 1ull << 48;

UInt64 WakeUpsOf(UInt64 state)
{
    return state & kWakeUpMask;
}
UInt64 PollingOf(UInt64 state)
{
    return (state >> 32) & 0xFFFF;
}
UInt64 BlockedOf(UInt64 state)
{
    return state >> 48;
}

void FutexWait(std::atomic<UInt32>* word, UInt32 expected)
{
    // Returns at once when the word no longer holds `expected` (checked by
    // the kernel atomically with going to sleep), on a wake-up, or on a
    // signal; the caller checks again in every case.
    syscall(SYS_futex, reinterpret_cast<UInt32*>(word), FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr, 0);
}

void FutexWake(std::atomic<UInt32>* word, SInt32 count)
{
    syscall(SYS_futex, reinterpret_cast<UInt32*>(word), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}
} // namespace

WakeSemaphore::WakeSemaphore(SInt32 maximum) : m_Count(0), m_Maximum(maximum), m_Sleepers(0), m_WakeSequence(0) {}

void WakeSemaphore::Signal(SInt32 n)
{
    if (n <= 0)
        return;
    SInt32 count = m_Count.load(std::memory_order_relaxed);
    SInt32 raised;
    for (;;)
    {
        if (count >= m_Maximum)
            return;
        SInt64 wanted = static_cast<SInt64>(count) + n;
        SInt32 target = wanted > m_Maximum ? m_Maximum : static_cast<SInt32>(wanted);
        // Release: whatever the signaller published before (work pushed on a
        // queue) is visible to the thread that takes this unit.
        if (m_Count.compare_exchange_weak(count, target, std::memory_order_release, std::memory_order_relaxed))
        {
            raised = target - count;
            break;
        }
    }
    // Units raised while the count was negative each belong to a sleeper.
    SInt32 wakeUps = count < 0 ? (raised < -count ? raised : -count) : 0;
    if (wakeUps == 0)
        return;
    // Hand the wake-ups out and see, in the same step, who sleeps: every
    // polling sleeper takes one before it may block, so only the wake-ups
    // beyond the pollers need blocked sleepers woken.
    UInt64 before = m_Sleepers.fetch_add(static_cast<UInt64>(wakeUps), std::memory_order_acq_rel);
    SInt64 untaken = static_cast<SInt64>(WakeUpsOf(before)) + wakeUps;
    SInt64 toWake = untaken - static_cast<SInt64>(PollingOf(before));
    SInt64 blocked = static_cast<SInt64>(BlockedOf(before));
    if (toWake > blocked)
        toWake = blocked;
    if (toWake <= 0)
        return;
    // A blocked sleeper read the sequence before it found no wake-up; the
    // bump makes its futex wait return at once if it has not slept yet.
    m_WakeSequence.fetch_add(1, std::memory_order_acq_rel);
    FutexWake(&m_WakeSequence, static_cast<SInt32>(toWake));
}

void WakeSemaphore::Wait()
{
    SInt32 count = m_Count.load(std::memory_order_relaxed);
    do
    {
        if (count == kLowestCount)
            return;
        // Acquire pairs with the release in Signal for a banked unit (a
        // sleeper is ordered through the sleepers' word instead).
    } while (!m_Count.compare_exchange_weak(count, count - 1, std::memory_order_acquire, std::memory_order_relaxed));
    if (count > 0)
        return;

    // Poll: take a wake-up and stop polling in one step.
    UInt64 state = m_Sleepers.fetch_add(kOnePolling, std::memory_order_acq_rel) + kOnePolling;
    BoundedSpin poll(kPollBeforeBlocking);
    do
    {
        while (WakeUpsOf(state) > 0)
        {
            if (m_Sleepers.compare_exchange_weak(state, state - 1 - kOnePolling, std::memory_order_acq_rel))
                return;
        }
        const bool polling = poll.Pause();
        state = m_Sleepers.load(std::memory_order_acquire);
        if (!polling)
            break;
    } while (true);

    // Stop polling: take a wake-up that arrived meanwhile, or become blocked.
    for (;;)
    {
        UInt64 next = WakeUpsOf(state) > 0 ? state - 1 - kOnePolling : state - kOnePolling + kOneBlocked;
        if (m_Sleepers.compare_exchange_weak(state, next, std::memory_order_acq_rel))
        {
            if (WakeUpsOf(state) > 0)
                return;
            break;
        }
    }
    // Blocked: counted among the blocked before the sequence is read, so a
    // signal either finds this thread there (and bumps the sequence) or left
    // its wake-up where the take below finds it.
    for (;;)
    {
        UInt32 sequence = m_WakeSequence.load(std::memory_order_acquire);
        state = m_Sleepers.load(std::memory_order_acquire);
        while (WakeUpsOf(state) > 0)
        {
            if (m_Sleepers.compare_exchange_weak(state, state - 1 - kOneBlocked, std::memory_order_acq_rel))
                return;
        }
        FutexWait(&m_WakeSequence, sequence);
    }
}
