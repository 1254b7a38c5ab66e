#pragma once

#include "Runtime/core/jobs/JobSystem.h"

// While alive there is no job queue, so every scheduled job runs at once on
// the scheduling thread (fences come back done); a queue that existed is
// built again afterwards with its worker count.
class SynchronousJobs
{
public:
    SynchronousJobs()
    {
        if (JobSystemExists())
        {
            m_Workers = GetJobWorkerThreadCount();
            DestroyJobQueue();
        }
    }
    ~SynchronousJobs()
    {
        if (m_Workers >= 0)
            CreateJobQueue("Job", "Worker Thread", m_Workers);
    }
    SynchronousJobs(const SynchronousJobs&) = delete;
    SynchronousJobs& operator=(const SynchronousJobs&) = delete;

private:
    int m_Workers = -1;
};
