#pragma once
// Work begun on a helper thread early in start-up, which its first user
// waits for: `Wait` joins the helper (and returns at once on the helper
// itself, whose work may pass through the same entry points); a `Start`
// while a helper is out adds nothing; a helper nobody waited for is joined
// when the holder is destroyed at the process's end.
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
        std::thread thread;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            thread = std::move(m_Thread);
        }
        if (thread.joinable())
            thread.join();
    }

private:
    std::mutex m_Mutex;
    std::thread m_Thread;
    static inline thread_local const BackgroundStart* tRunning = nullptr;
};
