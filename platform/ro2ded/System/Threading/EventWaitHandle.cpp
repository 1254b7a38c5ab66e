/*
 * Implements events as a flag guarded by the object's own monitor: Set raises the flag and pulses,
 * while WaitOne sleeps in Monitor::Wait until it sees the flag up. Every access to the flag after
 * construction happens under that lock, which Wait gives up while sleeping and holds again on
 * return.
 */
#include "platform/ro2ded/System/Threading/EventWaitHandle.h"

#include <chrono>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Threading/Monitor.h"

namespace System::Threading
{
EventWaitHandle::EventWaitHandle(bool initialState, bool isAutoReset) : signalled(initialState), autoReset(isAutoReset)
{
}

bool EventWaitHandle::Set()
{
    ro2ded::Lock lock(this);
    signalled = true;
    // Pulsing needs the lock held. One wake-up is enough for an auto-reset event, since the first
    // waiter through lowers the flag again. Sets do not add up: two in a row with nobody waiting
    // let one waiter through.
    if (autoReset)
        Monitor::Pulse(this);
    else
        Monitor::PulseAll(this);
    return true;
}

bool EventWaitHandle::Reset()
{
    ro2ded::Lock lock(this);
    signalled = false;
    return true;
}

bool EventWaitHandle::WaitOne(int32_t millisecondsTimeout)
{
    using Clock = std::chrono::steady_clock;
    // A fixed deadline keeps early wake-ups from stretching the total wait; for a negative
    // time-out it is not used.
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(millisecondsTimeout < 0 ? 0 : millisecondsTimeout);
    ro2ded::Lock lock(this);
    // A pulse may come before this waiter sleeps or wake it spuriously: the
    // flag decides.
    while (!signalled)
    {
        if (millisecondsTimeout < 0)
        {
            Monitor::Wait(this, -1);
            continue;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // Less than a whole millisecond left truncates to 0 and counts as timed out. A time-out of
        // 0 thus only tests the flag.
        if (left <= 0)
            return false;
        Monitor::Wait(this, static_cast<int32_t>(left));
    }
    // Lowered under the same lock that saw it raised, so no second waiter can pass on this Set.
    if (autoReset)
        signalled = false;
    return true;
}

void EventWaitHandle::DefineClass(ro2ded::ClassBuilder<EventWaitHandle>& c)
{
    c.Name("mscorlib.dll", "System.Threading", "EventWaitHandle")
        .Field("signalled", &EventWaitHandle::signalled, ro2ded::kFieldPrivate)
        .Field("autoReset", &EventWaitHandle::autoReset, ro2ded::kFieldPrivate)
        .Constructor<bool, bool>()
        .Method("Set", &EventWaitHandle::Set)
        .Method("Reset", &EventWaitHandle::Reset)
        .Method("WaitOne", &EventWaitHandle::WaitOne);
}

void ManualResetEvent::DefineClass(ro2ded::ClassBuilder<ManualResetEvent>& c)
{
    c.Name("mscorlib.dll", "System.Threading", "ManualResetEvent").Sealed().Constructor<bool>();
}

void AutoResetEvent::DefineClass(ro2ded::ClassBuilder<AutoResetEvent>& c)
{
    c.Name("mscorlib.dll", "System.Threading", "AutoResetEvent").Sealed().Constructor<bool>();
}
} // namespace System::Threading
