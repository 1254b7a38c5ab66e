#pragma once

// The media stand-in's queues: the main-queue task list, which the player
// loop drains, and repeating timers. Tests can make timers manual and fire
// them themselves.
#include <functional>
#include <memory>

namespace media
{
using Task = std::function<void()>;

// From any thread; runs at the next DrainMainQueue, in posting order.
void PostToMainQueue(Task task);
// Runs what is queued now (tasks posted meanwhile wait for the next call).
// Returns how many ran.
size_t DrainMainQueue();
// Tests: drops what is queued.
void ClearMainQueue();

// A timer that fires at once when started and then every interval seconds
// on its own thread, until cancelled. Cancel from another thread waits for a running tick.
class RepeatingTimer
{
public:
    RepeatingTimer();
    ~RepeatingTimer();
    RepeatingTimer(const RepeatingTimer&) = delete;
    RepeatingTimer& operator=(const RepeatingTimer&) = delete;

    void Start(double intervalSeconds, Task tick);
    void Cancel();
    bool IsRunning() const;

    struct State;

private:
    std::shared_ptr<State> m_State;
};

// Tests: with manual timers no timer thread runs; FireTimers ticks every
// running timer once, on the caller's thread.
void SetManualTimers(bool manual);
void FireTimers();
} // namespace media
