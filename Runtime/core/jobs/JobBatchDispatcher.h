#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/jobs/JobFence.h"

struct JobGroup;

// Collects deferred groups on the caller's side and hands them to the main
// queue's pending queue in one step (a kick), so that building many small
// groups costs one queue append and one wake-up.
class JobBatchDispatcher
{
public:
    // Kick only on destruction or an explicit KickJobs.
    static const SInt32 kKickManually = -1;
    // Kick once as many jobs as there are workers (at least 1) were added.
    static const SInt32 kKickPerWorkerCount = -2;

    // Unless flags has kJobScheduleNoDefaultDependency, jobs without a
    // dependency get the queue's root (no dependency either).
    explicit JobBatchDispatcher(int flags = 0, SInt32 maximumJobsPerKick = kKickPerWorkerCount);
    ~JobBatchDispatcher();
    JobBatchDispatcher(const JobBatchDispatcher&) = delete;
    JobBatchDispatcher& operator=(const JobBatchDispatcher&) = delete;

    // Like the free scheduling functions, these wait for the fence the
    // variable still holds before storing the new one.
    void ScheduleJob(JobFence& fence, JobFunc function, void* userData, const JobFence& dependency = JobFence());
    void ScheduleJobForEach(JobFence& fence, JobForEachFunc function, void* userData, int count, JobFunc completion,
                            const JobFence& dependency = JobFence());
    void KickJobs();

private:
    void AddGroup(JobFence& fence, JobGroup* group, int jobCount);

    JobGroup* m_FirstGroup;
    JobGroup* m_LastGroup;
    JobFence m_DefaultDependency;
    SInt32 m_MaxJobsPerKick;
    SInt32 m_JobsSinceKick;
};
