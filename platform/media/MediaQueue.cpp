#include "platform/media/MediaQueue.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace media
{
namespace
{
std::mutex& QueueMutex()
{
    static std::mutex mutex;
    return mutex;
}
std::deque<Task>& Queue()
{
    static std::deque<Task> queue;
    return queue;
}

std::mutex& TimerMutex()
{
    static std::mutex mutex;
    return mutex;
}
bool gManualTimers = false;
std::vector<std::shared_ptr<RepeatingTimer::State>>& ManualTimers()
{
    static std::vector<std::shared_ptr<RepeatingTimer::State>> timers;
    return timers;
}
} // namespace

void PostToMainQueue(Task task)
{
    std::lock_guard<std::mutex> lock(QueueMutex());
    Queue().push_back(std::move(task));
}

size_t DrainMainQueue()
{
    std::deque<Task> now;
    {
        std::lock_guard<std::mutex> lock(QueueMutex());
        now.swap(Queue());
    }
    for (Task& task : now)
        task();
    return now.size();
}

void ClearMainQueue()
{
    std::lock_guard<std::mutex> lock(QueueMutex());
    Queue().clear();
}

struct RepeatingTimer::State
{
    std::mutex mutex;
    std::condition_variable wake;
    bool running = false;
    Task tick;
    std::thread thread;
};

RepeatingTimer::RepeatingTimer() : m_State(std::make_shared<State>()) {}

RepeatingTimer::~RepeatingTimer()
{
    Cancel();
}

void RepeatingTimer::Start(double intervalSeconds, Task tick)
{
    Cancel();
    // A fresh state each time: a thread let go by a tick that cancelled its
    // own timer must not see the new run.
    m_State = std::make_shared<State>();
    std::shared_ptr<State> state = m_State;
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->running = true;
        state->tick = std::move(tick);
    }
    {
        std::lock_guard<std::mutex> lock(TimerMutex());
        if (gManualTimers)
        {
            ManualTimers().push_back(state);
            return;
        }
    }
    const auto interval = std::chrono::duration<double>(intervalSeconds);
    std::thread worker(
        [state, interval]
        {
            std::unique_lock<std::mutex> lock(state->mutex);
            while (state->running)
            {
                Task tick = state->tick;
                lock.unlock();
                tick();
                lock.lock();
                state->wake.wait_for(lock, interval, [&] { return !state->running; });
            }
        });
    // Under the lock: a tick that cancels its timer may already be reading
    // the handle.
    std::lock_guard<std::mutex> lock(state->mutex);
    state->thread = std::move(worker);
}

void RepeatingTimer::Cancel()
{
    std::shared_ptr<State> state = m_State;
    // The handle is taken under the lock, so that of a tick cancelling its
    // own timer and the owner cancelling it at once, one alone joins or lets
    // go of the thread.
    std::thread worker;
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->running = false;
        worker = std::move(state->thread);
    }
    state->wake.notify_all();
    // A tick may cancel its own timer: it cannot join itself, so the thread
    // is let go and ends after the tick.
    if (worker.joinable())
    {
        if (worker.get_id() == std::this_thread::get_id())
            worker.detach();
        else
            worker.join();
    }
    std::lock_guard<std::mutex> lock(TimerMutex());
    auto& timers = ManualTimers();
    timers.erase(std::remove(timers.begin(), timers.end(), state), timers.end());
}

bool RepeatingTimer::IsRunning() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->running;
}

void SetManualTimers(bool manual)
{
    std::lock_guard<std::mutex> lock(TimerMutex());
    gManualTimers = manual;
}

void FireTimers()
{
    std::vector<std::shared_ptr<RepeatingTimer::State>> timers;
    {
        std::lock_guard<std::mutex> lock(TimerMutex());
        timers = ManualTimers();
    }
    for (const auto& state : timers)
    {
        Task tick;
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            if (!state->running)
                continue;
            tick = state->tick;
        }
        tick();
    }
}
} // namespace media
