#pragma once
// Work begun on a helper thread early in start-up, which its users wait
// for: `Wait` returns once the work is done, for every thread that waits at
// the same time (one of them joins the helper), and at once on the helper
// itself, whose work may pass through the same entry points; a `Start`
// while a helper is out, or from the helper, adds nothing; a helper nobody
// waited for is joined when the holder is destroyed at the process's end.
#include <mutex>
#include <thread>
#include <utility>

class BackgroundStart
{
public:
    BackgroundStart() = default;
    BackgroundStart(const BackgroundStart&) = delete;
    BackgroundStart& operator=(const BackgroundStart&) = delete;
    ~BackgroundStart() { Wait(); }

    template <class Work> void Start(Work work)
    {
        if (tRunning == this)
            return;
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Thread.joinable())
            return;
        m_Thread = std::thread(
            [this, work = std::move(work)]() mutable
            {
                tRunning = this;
                work();
            });
    }

    void Wait()
    {
        if (tRunning == this)
            return;
        // Joined under the lock, so that another waiter returns only after
        // the join; the helper never takes the lock.
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Thread.joinable())
            m_Thread.join();
    }

private:
    std::mutex m_Mutex;
    std::thread m_Thread;
    static inline thread_local const BackgroundStart* tRunning = nullptr;
};
