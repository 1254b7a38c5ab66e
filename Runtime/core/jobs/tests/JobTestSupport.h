#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "Runtime/core/jobs/BackgroundJobQueue.h"
#include "Runtime/core/jobs/JobQueue.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/threads/Thread.h"

namespace jobtest
{
// Turns a hang (a lost wake-up, a deadlock) into a failure with a message
// instead of a test run that never ends.
class Watchdog
{
public:
    Watchdog(double seconds, const char* what) : m_What(what)
    {
        m_Thread = std::thread(
            [this, seconds]
            {
                std::unique_lock<std::mutex> lock(m_Mutex);
                if (!m_Condition.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return m_Done; }))
                {
                    fprintf(stderr, "Watchdog: '%s' did not finish in time\n", m_What);
                    std::abort();
                }
            });
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Done = true;
        }
        m_Condition.notify_all();
        m_Thread.join();
    }

private:
    const char* m_What;
    std::mutex m_Mutex;
    std::condition_variable m_Condition;
    bool m_Done = false;
    std::thread m_Thread;
};

// Polls a condition for up to `seconds`.
inline bool WaitUntil(const std::function<bool()>& condition, double seconds = 10.0)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

inline std::string CurrentThreadName()
{
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    return name;
}

// Threads of this process whose platform name is `name`.
inline int CountThreadsNamed(const char* name)
{
    int count = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return -1;
    while (dirent* entry = readdir(tasks))
    {
        if (entry->d_name[0] == '.')
            continue;
        std::string path = std::string("/proc/self/task/") + entry->d_name + "/comm";
        FILE* file = fopen(path.c_str(), "r");
        if (file == nullptr)
            continue;
        char comm[64] = {};
        if (fgets(comm, sizeof(comm), file) != nullptr)
        {
            comm[strcspn(comm, "\n")] = '\0';
            if (strcmp(comm, name) == 0)
                ++count;
        }
        fclose(file);
    }
    closedir(tasks);
    return count;
}

// A job that occupies its worker until released (or until its queue stops).
struct Blocker
{
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};
    JobQueue* stopWith = nullptr;

    static void Run(void* data)
    {
        Blocker* blocker = static_cast<Blocker*>(data);
        blocker->started.store(true);
        while (!blocker->release.load() && (blocker->stopWith == nullptr || blocker->stopWith->GetQuitMode() == 0))
            sched_yield();
    }
};

// Schedules one job directly on a queue of its own.
inline JobFence ScheduleOn(JobQueue& queue, JobFunc function, void* userData, int mode,
                           const JobFence& dependency = JobFence())
{
    JobRecord* record;
    JobGroup* group = queue.CreateJobGroup(1, dependency, &record);
    record->Set(reinterpret_cast<void*>(function), userData, group, 0);
    return queue.ScheduleGroup(group, mode);
}

inline void Increment(void* counter)
{
    static_cast<std::atomic<int>*>(counter)->fetch_add(1);
}

// A fixture that runs the main job queue with a chosen number of workers and
// checks at the end that the queue's bookkeeping came back to rest.
class JobSystemFixture : public ::testing::Test
{
protected:
    void SetUp() override { Thread::SetCurrentThreadAsMain(); }

    // Every test of the job system, its shutdown included, ends well within
    // this; a hang aborts the run with the test's name.
    Watchdog m_Watchdog{120, ::testing::UnitTest::GetInstance()->current_test_info()->name()};

    void StartMainQueue(int workers) { CreateJobQueue("Test Job System", "Worker Thread", workers); }

    void TearDown() override
    {
        if (JobQueue* queue = GetJobQueue())
        {
            EXPECT_TRUE(WaitUntil([queue] { return queue->GetPendingJobCount() == 0; }, 5.0))
                << "pending job count left at " << queue->GetPendingJobCount();
        }
        if (BackgroundJobQueue* background = GetBackgroundJobQueue())
        {
            EXPECT_TRUE(WaitUntil([background] { return background->GetQueue().GetPendingJobCount() == 0; }, 5.0))
                << "background pending job count left at " << background->GetQueue().GetPendingJobCount();
        }
        ShutdownJobSystem();
    }
};
} // namespace jobtest
