#pragma once

#include <atomic>

#include "Runtime/core/Types.h"

// A semaphore for waking sleeping workers. The count banks wake-ups up to a
// maximum (so a burst of signals does not wake more threads than exist) and
// goes negative by one for every sleeper; only a signal that meets a sleeper
// goes further.
//
// A sleeper first polls for a while, since work tends to come in bursts, and
// only then blocks in the kernel. A signal hands its wake-ups to the polling
// sleepers and makes a system call only for the units they cannot take, so a
// steady trickle of work costs neither side a system call.
class WakeSemaphore
{
public:
    explicit WakeSemaphore(SInt32 maximum);
    WakeSemaphore(const WakeSemaphore&) = delete;
    WakeSemaphore& operator=(const WakeSemaphore&) = delete;

    // Raises the count by n, never above the maximum, and wakes one sleeper
    // for every unit raised while the count was below 0.
    void Signal(SInt32 n = 1);
    // Takes one unit; sleeps when none was banked.
    void Wait();

    SInt32 GetCount() const { return m_Count.load(std::memory_order_relaxed); }

private:
    std::atomic<SInt32> m_Count;
    SInt32 m_Maximum;
    // Sleepers' state in one word, so that taking a wake-up and leaving the
    // pollers or the blocked is one atomic step: wake-ups handed out and not
    // yet taken (bits 0-31), polling sleepers (32-47), blocked sleepers
    // (48-63).
    std::atomic<UInt64> m_Sleepers;
    // Bumped by every signal that wakes blocked sleepers; they wait on it.
    std::atomic<UInt32> m_WakeSequence;
};
