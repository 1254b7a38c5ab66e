#pragma once

#include <cstdint>
#include <memory>

#include "platform/ro2ded/System/Object.h"

namespace System::Timers
{
typedef void (*ElapsedHandler)(Ro2DedObject* state);

namespace timer_detail
{
struct TimerState;
}

// System.Timers.Timer: ticks every interval on a thread of its own
// (attached to the runtime), once or repeating. Stop and Dispose never wait
// for a tick in progress, so a tick may stop its own timer. A running timer
// is held by its ticks; a stopped one only by its owners, and when they let
// it go its finalizer releases the native state.
struct Timer : Object
{
    double interval = 100.0;
    bool autoReset = true;
    // Owned; released by Dispose (or the finalizer).
    std::shared_ptr<timer_detail::TimerState>* state = nullptr;
    // The handler's state, held by the timer itself: an owner that holds the
    // timer and is its handler's state is no cycle the collector cannot end.
    Object* elapsedState = nullptr;

    explicit Timer(double intervalMs);

    // One handler; a second attach replaces it, state is held for the
    // collector while attached.
    void AttachElapsed(ElapsedHandler handler, Object* handlerState);
    void DetachElapsed();
    void set_AutoReset(bool value) { autoReset = value; }
    bool get_Enabled();
    void Start();
    void Stop();
    void Dispose();
    void FinalizeImpl() { Dispose(); }

    // Waits until every timer thread has ended (shut-down and tests: a
    // thread must not outlive the process's teardown). False on time-out.
    static bool WaitForIdle(int32_t timeoutMs);

    static void DefineClass(ro2ded::ClassBuilder<Timer>& c);
};
} // namespace System::Timers
