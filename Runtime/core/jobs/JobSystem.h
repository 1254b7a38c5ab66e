#pragma once

#include "Runtime/core/jobs/JobFence.h"

class JobQueue;

// Start-up and shutdown of the engine's job queues: the main queue ("Worker
// Thread" workers, one per processor but one) and the background queue.
void InitializeJobSystem();
void ShutdownJobSystem();

// Builds the main queue; workerCount -1 takes processors - 1. The count is
// clamped to 0..128 and then raised to at least 1. Ignored while a main queue
// exists.
void CreateJobQueue(const char* queueName, const char* threadName, int workerCount);
void DestroyJobQueue();
JobQueue* GetJobQueue();
bool JobSystemExists();
int GetJobWorkerThreadCount();
// The worker count CreateJobQueue uses for a requested count on a device
// with the given number of processors.
int ComputeJobWorkerCount(int requestedCount, int processorCount);

// One entry of ScheduleDifferentJobsConcurrent.
struct JobDescription
{
    JobFunc function;
    void* userData;
};

// Scheduling on the main queue. Each call first waits for and clears the
// fence the variable still holds, so a fence is never overwritten while its
// job runs, then stores the new fence (empty when nothing was scheduled).
// Flags: see JobScheduleFlags. Without a job system the jobs run at once on
// the calling thread.
void ScheduleJob(JobFence& fence, JobFunc function, void* userData, int flags);
void ScheduleJobDepends(JobFence& fence, JobFunc function, void* userData, JobFence dependency, int flags);
// function(userData, i) for i in 0..count-1, then completion(userData) once,
// on the thread that ran the last index.
void ScheduleJobForEach(JobFence& fence, JobForEachFunc function, void* userData, int count, JobFunc completion,
                        int flags);
void ScheduleJobForEachDepends(JobFence& fence, JobForEachFunc function, void* userData, int count, JobFence dependency,
                               JobFunc completion, int flags);
void ScheduleDifferentJobsConcurrent(JobFence& fence, const JobDescription* jobs, int count, JobFence dependency,
                                     int flags);

// Waiting: the waiting thread runs queued jobs meanwhile (the main thread
// sleeps when there are none). An empty or outdated fence returns at once.
void SyncJobFence(JobFence& fence);
void SyncJobFenceNoClear(const JobFence& fence);
bool IsJobFenceDone(const JobFence& fence);
// Runs one ready job or starts one pending group here; false when idle.
bool HelpExecuteOneJob();
