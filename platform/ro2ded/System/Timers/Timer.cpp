/*
 * Gives each started timer a detached thread that sleeps until the next due time and calls the
 * handler. The timer and its thread share a TimerState by shared_ptr, so Dispose can drop the
 * timer's share while a tick is still in progress. Start and Stop bump a generation number, and a
 * thread that finds its own number out of date ends. The state's lock guards handler, handle and
 * generation but is not held during the handler call, which is why a tick may stop or dispose its
 * own timer.
 */
#include "platform/ro2ded/System/Timers/Timer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Runtime/core/log/LogMessage.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/GCHandle.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Threads.h"

namespace System::Timers
{
namespace timer_detail
{
struct TimerState
{
    std::mutex lock;
    std::condition_variable wake;
    ElapsedHandler handler = nullptr;
    // While running, the timer itself (and so its handler's state), as the
    // ticks reach it; 0 while stopped.
    uint32_t running = 0;
    // Bumped by every Start and Stop: a ticking thread whose generation is
    // no longer current ends.
    uint64_t generation = 0;

    // Under the lock.
    void Release()
    {
        if (running != 0)
            ro2ded::GCHandleFree(running);
        running = 0;
    }
    ~TimerState() { Release(); }
};

// Raised by Start before the thread exists and lowered as the last act of Run, so WaitForIdle also
// counts threads that have not begun yet.
std::atomic<int32_t> g_LiveThreads{0};

void Tick(const std::shared_ptr<TimerState>& state, uint64_t generation, double intervalMs, bool repeat)
{
    ro2ded::ThreadAttachScope attach;
    // Kept in whole microseconds, so an interval of 0.5 ms becomes 500.
    const auto period = std::chrono::microseconds(static_cast<int64_t>(intervalMs * 1000.0));
    auto next = std::chrono::steady_clock::now() + period;
    for (;;)
    {
        ElapsedHandler handler = nullptr;
        Ro2DedObject* handlerState = nullptr;
        {
            std::unique_lock<std::mutex> hold(state->lock);
            // Ends early only when the generation changes; a spurious wake goes back to sleep
            // until the same due time.
            state->wake.wait_until(hold, next, [&] { return state->generation != generation; });
            if (state->generation != generation)
                return;
            handler = state->handler;
            // Handler and state are copied in one hold, so they belong to the same attach. A
            // DetachElapsed after this point does not stop the call about to be made.
            if (state->running != 0)
                if (auto* timer = static_cast<Timer*>(ro2ded::GCHandleGetTarget(state->running)))
                    handlerState = timer->elapsedState;
            // The handler's state stays on this thread's stack for the call.
            if (!repeat)
                state->Release();
        }
        if (handler != nullptr)
        {
            try
            {
                handler(handlerState);
            }
            catch (const ro2ded::ManagedException&)
            {
                ErrorString("A timer's elapsed handler raised an exception; the timer keeps running.");
            }
        }
        if (!repeat)
            return;
        // Counted from the last due time, not from now, so the handler's run time causes no drift.
        // With a 100 ms period, a handler called at 100 that ends at 250 is called again at once
        // for 200, then waits for 300.
        next += period;
    }
}

void Run(std::shared_ptr<TimerState> state, uint64_t generation, double intervalMs, bool repeat)
{
    Tick(state, generation, intervalMs, repeat);
    // The share is dropped before the count falls, so when WaitForIdle sees zero this thread no
    // longer touches the state.
    state.reset();
    --g_LiveThreads;
}
} // namespace timer_detail

// Only polls, every 2 ms, and stops nothing: a repeating timer still running makes it time out.
bool Timer::WaitForIdle(int32_t timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (timer_detail::g_LiveThreads.load() > 0)
    {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

Timer::Timer(double intervalMs) : interval(intervalMs)
{
    if (intervalMs <= 0.0)
        ro2ded::RaiseArgumentException("The interval must be greater than zero.", "interval");
    state = new std::shared_ptr<timer_detail::TimerState>(std::make_shared<timer_detail::TimerState>());
}

void Timer::AttachElapsed(ElapsedHandler handler, Object* handlerState)
{
    if (state == nullptr)
        return;
    timer_detail::TimerState& s = **state;
    std::lock_guard<std::mutex> hold(s.lock);
    s.handler = handler;
    // Written under the same lock as the handler because Tick reads the two as a pair.
    elapsedState = handlerState;
}

void Timer::DetachElapsed()
{
    if (state == nullptr)
        return;
    timer_detail::TimerState& s = **state;
    std::lock_guard<std::mutex> hold(s.lock);
    s.handler = nullptr;
    elapsedState = nullptr;
}

bool Timer::get_Enabled()
{
    if (state == nullptr)
        return false;
    std::lock_guard<std::mutex> hold((*state)->lock);
    // A one-shot timer already reads as disabled while its handler runs, since Tick releases the
    // handle before the call; the handler can therefore Start it again.
    return (*state)->running != 0;
}

void Timer::Start()
{
    if (state == nullptr)
        ro2ded::RaiseInvalidOperationException("The timer is disposed.");
    // A share of its own for the new thread, which outlives the deletion in Dispose.
    std::shared_ptr<timer_detail::TimerState> s = *state;
    uint64_t generation;
    {
        std::lock_guard<std::mutex> hold(s->lock);
        if (s->running != 0)
            return;
        s->running = ro2ded::GCHandleNew(this);
        // Start gives 1, Stop 2, the next Start 3: a thread still holding 1 ends even though the
        // timer is running again.
        generation = ++s->generation;
    }
    ++timer_detail::g_LiveThreads;
    // Interval and autoReset are passed by value, so later changes take effect at the next Start.
    std::thread(&timer_detail::Run, s, generation, interval, autoReset).detach();
}

void Timer::Stop()
{
    if (state == nullptr)
        return;
    timer_detail::TimerState& s = **state;
    {
        std::lock_guard<std::mutex> hold(s.lock);
        s.Release();
        ++s.generation;
    }
    // Lets the sleeping thread end now instead of at its next due time.
    s.wake.notify_all();
}

void Timer::Dispose()
{
    if (state == nullptr)
        return;
    // Stop and DetachElapsed both need the state, so they come before the delete. The null left
    // behind makes a second Dispose, or the finalizer after an explicit one, do nothing.
    Stop();
    DetachElapsed();
    delete state;
    state = nullptr;
}

void Timer::DefineClass(ro2ded::ClassBuilder<Timer>& c)
{
    c.Name("System.dll", "System.Timers", "Timer")
        .Field("elapsedState", &Timer::elapsedState, ro2ded::kFieldPrivate)
        .Method("Start", &Timer::Start)
        .Method("Stop", &Timer::Stop)
        .Method("Dispose", &Timer::Dispose)
        .Method("get_Enabled", &Timer::get_Enabled)
        .Override(Object::FinalizeSlot, &Timer::FinalizeImpl);
}
} // namespace System::Timers
