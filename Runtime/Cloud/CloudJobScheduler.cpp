/*
 * Runs callbacks on a private one-thread job queue that exists only between Initialize and
 * Shutdown. ScheduleJob wraps each callback in a job group of its own and returns false when there
 * is no queue.
 */
#include "Runtime/Cloud/CloudJobScheduler.h"

#include "Runtime/core/jobs/JobQueue.h"

namespace DazazEngine::CloudWebService
{
bool CloudJobScheduler::Initialize()
{
    if (m_Started)
        return false;
    m_Queue = new JobQueue(1, 32 * 1024, -1, "CloudJobScheduler", "Worker Thread");
    m_Queue->SetThreadPriority(1);
    m_Started = true;
    return true;
}

bool CloudJobScheduler::Shutdown()
{
    if (!m_Started)
        return false;
    JobQueue* queue = m_Queue;
    // Cleared before the wait, so a job that calls ScheduleJob while the queue drains gets false.
    m_Queue = nullptr;
    queue->Shutdown(JobQueue::kQuitWhenIdle);
    delete queue;
    m_Started = false;
    return true;
}

bool CloudJobScheduler::ScheduleJob(JobFunction function, void* userData)
{
    JobQueue* queue = m_Queue;
    if (queue == nullptr)
        return false;
    JobRecord* record;
    JobGroup* group = queue->CreateJobGroup(1, queue->GetRootFence(), &record);
    record->Set(reinterpret_cast<void*>(function), userData, group, 0);
    queue->ScheduleGroup(group, kJobScheduleDeferred);
    return true;
}
} // namespace DazazEngine::CloudWebService
