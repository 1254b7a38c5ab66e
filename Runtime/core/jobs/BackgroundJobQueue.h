#pragma once

#include "Runtime/core/jobs/JobFence.h"

class AtomicQueue;
class AtomicStack;
class JobQueue;

// The queue for long-running work: 16 low-priority "BackgroundWorker"
// threads, and a queue of callbacks that background work posts back to the
// main thread (run once per frame).
class BackgroundJobQueue
{
public:
    BackgroundJobQueue();
    // Lets queued work finish, then drops callbacks not yet run, calling
    // the release function of each that has one.
    ~BackgroundJobQueue();
    BackgroundJobQueue(const BackgroundJobQueue&) = delete;
    BackgroundJobQueue& operator=(const BackgroundJobQueue&) = delete;

    // Schedules one job (deferred) after the dependency; returns its fence.
    JobFence ScheduleJob(JobFunc function, void* userData, const JobFence& dependency = JobFence());
    // Any thread: function(userData) runs on the main thread at the next
    // ExecuteMainThreadJobs, in queue order. A callback that owns what
    // userData names passes release, which gives it back (release(userData))
    // when the queue is destroyed before the callback ran.
    void QueueMainThreadCallback(JobFunc function, void* userData, JobFunc release = nullptr);
    // Main thread, once per frame: runs callbacks until the queue is empty.
    void ExecuteMainThreadJobs();

    JobQueue& GetQueue() { return *m_Queue; }

private:
    JobQueue* m_Queue;
    AtomicQueue* m_MainThreadCallbacks;
    AtomicStack* m_FreeNodes;
};

void CreateBackgroundJobQueue();
BackgroundJobQueue* GetBackgroundJobQueue();
void DestroyBackgroundJobQueue();
