#include "Runtime/core/jobs/JobBatchDispatcher.h"

#include "Runtime/core/jobs/JobQueue.h"
#include "Runtime/core/jobs/JobSystem.h"

JobBatchDispatcher::JobBatchDispatcher(int flags, SInt32 maximumJobsPerKick)
    : m_FirstGroup(nullptr), m_LastGroup(nullptr), m_MaxJobsPerKick(maximumJobsPerKick), m_JobsSinceKick(0)
{
    JobQueue* queue = GetJobQueue();
    if (queue != nullptr && !(flags & kJobScheduleNoDefaultDependency))
        m_DefaultDependency = queue->GetRootFence();
    if (m_MaxJobsPerKick == kKickPerWorkerCount)
    {
        int workers = GetJobWorkerThreadCount();
        m_MaxJobsPerKick = workers < 1 ? 1 : workers;
    }
}

JobBatchDispatcher::~JobBatchDispatcher()
{
    KickJobs();
}

void JobBatchDispatcher::ScheduleJob(JobFence& fence, JobFunc function, void* userData, const JobFence& dependency)
{
    JobFence after = dependency.IsEmpty() ? m_DefaultDependency : dependency;
    SyncJobFence(fence);
    JobQueue* queue = GetJobQueue();
    if (queue == nullptr)
    {
        ::ScheduleJobDepends(fence, function, userData, after, kJobScheduleImmediate);
        return;
    }
    JobRecord* record;
    JobGroup* group = queue->CreateJobGroup(1, after, &record);
    record->Set(reinterpret_cast<void*>(function), userData, group, 0);
    AddGroup(fence, group, 1);
}

void JobBatchDispatcher::ScheduleJobForEach(JobFence& fence, JobForEachFunc function, void* userData, int count,
                                            JobFunc completion, const JobFence& dependency)
{
    JobFence after = dependency.IsEmpty() ? m_DefaultDependency : dependency;
    SyncJobFence(fence);
    if (count <= 0)
        return;
    JobQueue* queue = GetJobQueue();
    if (queue == nullptr)
    {
        ::ScheduleJobForEachDepends(fence, function, userData, count, after, completion, kJobScheduleImmediate);
        return;
    }
    JobRecord* record;
    JobGroup* group = queue->CreateJobGroup(static_cast<UInt32>(count), after, &record);
    for (int i = 0; i < count; ++i, record = record->NextRecord())
        record->Set(reinterpret_cast<void*>(function), userData, group,
                    static_cast<UInt32>(i) | JobRecord::kMultiJobBit | JobRecord::kPassIndexBit);
    if (completion != nullptr)
    {
        group->completion = completion;
        group->completionUserData = userData;
        group->jobCount.fetch_add(1, std::memory_order_relaxed);
    }
    AddGroup(fence, group, count);
}

void JobBatchDispatcher::AddGroup(JobFence& fence, JobGroup* group, int jobCount)
{
    fence = GetJobQueue()->PrepareBatchedGroup(group);
    // The holders form the chain the kick appends; a group stays in it (and
    // keeps its queued bit) even if a waiter starts it before the kick.
    group->holder->SetNext(nullptr);
    if (m_LastGroup != nullptr)
        m_LastGroup->holder->SetNext(group->holder);
    else
        m_FirstGroup = group;
    m_LastGroup = group;
    m_JobsSinceKick += jobCount;
    if (m_MaxJobsPerKick >= 0 && m_JobsSinceKick >= m_MaxJobsPerKick)
        KickJobs();
}

void JobBatchDispatcher::KickJobs()
{
    if (m_FirstGroup == nullptr)
        return;
    // The pending count grows by the jobs added, not by what the groups'
    // counts say now: a waiter may already have run some of them, and those
    // were taken off the count when they ran.
    GetJobQueue()->KickBatch(m_FirstGroup->holder, m_LastGroup->holder, m_JobsSinceKick);
    m_FirstGroup = nullptr;
    m_LastGroup = nullptr;
    m_JobsSinceKick = 0;
}
