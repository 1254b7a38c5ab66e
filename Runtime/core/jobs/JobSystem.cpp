/*
 * Puts one main job queue behind free functions that schedule work and wait for it through fences.
 * A scheduling call first syncs the fence it is handed, then builds one group of records and
 * releases or defers it; without a main queue the jobs run inline, after their dependency. The
 * queue pointer is the shared state: it is published at start-up and cleared at shutdown only
 * after the workers have stopped. While a main queue exists, waiting goes through it, so the
 * waiting thread can run queued jobs.
 */
#include "Runtime/core/jobs/JobSystem.h"

#include <atomic>

#include "Runtime/core/jobs/BackgroundJobQueue.h"
#include "Runtime/core/jobs/JobQueue.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/threads/ProcessorCount.h"
#include "Runtime/core/threads/Thread.h"

namespace
{
// Set and cleared on the main thread at start-up and shutdown; read by any
// thread that schedules or waits in between.
std::atomic<JobQueue*> s_MainQueue{nullptr};

const int kMaxJobWorkers = 128;
// Smaller for-each groups are made whole and released in one step.
const UInt64 kJobWorkerTempAllocatorSize = 262144;

// An empty dependency becomes the queue's root fence, or stays empty under
// kJobScheduleNoDefaultDependency.
JobFence ResolveDependency(JobQueue* queue, const JobFence& dependency, int flags)
{
    if (!dependency.IsEmpty())
        return dependency;
    if (flags & kJobScheduleNoDefaultDependency)
        return JobFence();
    return queue->GetRootFence();
}

int ModeOf(int flags)
{
    // The dependency flag is masked off first; what remains must equal kJobScheduleImmediate
    // exactly, or the group is deferred.
    return (flags & ~kJobScheduleNoDefaultDependency) == kJobScheduleImmediate ? kJobScheduleImmediate
                                                                               : kJobScheduleDeferred;
}

// Schedules `count` records that the filler sets up, as one group.
template <typename Filler>
void ScheduleRecords(JobFence& fence, int count, const JobFence& dependency, JobFunc completion, void* userData,
                     int flags, Filler fill)
{
    JobQueue* queue = GetJobQueue();
    JobRecord* record;
    JobGroup* group =
        queue->CreateJobGroup(static_cast<UInt32>(count), ResolveDependency(queue, dependency, flags), &record);
    for (int i = 0; i < count; ++i, record = record->NextRecord())
        fill(record, group, i);
    if (completion != nullptr)
    {
        group->completion = completion;
        group->completionUserData = userData;
        // The completion holds one extra count, so that the jobs alone do not bring the group to
        // its end. It must be added before ScheduleGroup, after which workers may already be
        // taking the count down; until then no worker has the records, so relaxed order is enough.
        group->jobCount.fetch_add(1, std::memory_order_relaxed);
    }
    fence = queue->ScheduleGroup(group, ModeOf(flags));
}
} // namespace

int ComputeJobWorkerCount(int requestedCount, int processorCount)
{
    // -1 on a single processor gives 0, which the last line raises to 1; a request for 200 ends at
    // 128.
    int count = requestedCount == -1 ? processorCount - 1 : requestedCount;
    if (count < 0)
        count = 0;
    if (count > kMaxJobWorkers)
        count = kMaxJobWorkers;
    return count < 1 ? 1 : count;
}

void CreateJobQueue(const char* queueName, const char* threadName, int workerCount)
{
    if (s_MainQueue.load(std::memory_order_acquire) != nullptr)
        return;
    int count = ComputeJobWorkerCount(workerCount, GetProcessorCount());
    // The release store pairs with the acquire load in GetJobQueue: a thread that sees the pointer
    // also sees the constructed queue. The -1 asks for no particular processors.
    s_MainQueue.store(
        NewWithLabel<JobQueue>(kMemJobScheduler, count, kJobWorkerTempAllocatorSize, -1, queueName, threadName),
        std::memory_order_release);
}

void DestroyJobQueue()
{
    JobQueue* queue = s_MainQueue.load(std::memory_order_acquire);
    if (queue == nullptr)
        return;
    // Workers stop before the pointer goes, since a running job may read it.
    queue->Shutdown(JobQueue::kQuitImmediately);
    s_MainQueue.store(nullptr, std::memory_order_release);
    DeleteWithLabel(queue, kMemJobScheduler);
}

JobQueue* GetJobQueue()
{
    return s_MainQueue.load(std::memory_order_acquire);
}

bool JobSystemExists()
{
    return GetJobQueue() != nullptr;
}

int GetJobWorkerThreadCount()
{
    JobQueue* queue = GetJobQueue();
    return queue != nullptr ? queue->GetWorkerCount() : 0;
}

void InitializeJobSystem()
{
    CreateJobQueue("Dazaz Job System", "Worker Thread", -1);
    CreateBackgroundJobQueue();
}

void ShutdownJobSystem()
{
    // Reverse of the start-up order, so the main queue is still there while the background queue
    // is taken down.
    DestroyBackgroundJobQueue();
    DestroyJobQueue();
}

void ScheduleJob(JobFence& fence, JobFunc function, void* userData, int flags)
{
    ScheduleJobDepends(fence, function, userData, JobFence(), flags);
}

void ScheduleJobDepends(JobFence& fence, JobFunc function, void* userData, JobFence dependency, int flags)
{
    // The dependency is a copy, so a caller may pass one variable as both fence and dependency:
    // clearing the fence here leaves the copy intact.
    SyncJobFence(fence);
    if (GetJobQueue() == nullptr)
    {
        SyncJobFenceNoClear(dependency);
        function(userData);
        return;
    }
    ScheduleRecords(fence, 1, dependency, nullptr, nullptr, flags,
                    [&](JobRecord* record, JobGroup* group, int)
                    { record->Set(reinterpret_cast<void*>(function), userData, group, 0); });
}

void ScheduleJobForEach(JobFence& fence, JobForEachFunc function, void* userData, int count, JobFunc completion,
                        int flags)
{
    ScheduleJobForEachDepends(fence, function, userData, count, JobFence(), completion, flags);
}

void ScheduleJobForEachDepends(JobFence& fence, JobForEachFunc function, void* userData, int count, JobFence dependency,
                               JobFunc completion, int flags)
{
    SyncJobFence(fence);
    // With no items the fence stays empty, the completion does not run and the dependency is not
    // waited for.
    if (count <= 0)
        return;
    if (GetJobQueue() == nullptr)
    {
        SyncJobFenceNoClear(dependency);
        for (int i = 0; i < count; ++i)
            function(userData, static_cast<unsigned>(i));
        if (completion != nullptr)
            completion(userData);
        return;
    }
    ScheduleRecords(fence, count, dependency, completion, userData, flags,
                    [&](JobRecord* record, JobGroup* group, int index)
                    {
                        // The index shares its word with the two flag bits, so it must stay clear
                        // of them.
                        record->Set(reinterpret_cast<void*>(function), userData, group,
                                    static_cast<UInt32>(index) | JobRecord::kMultiJobBit | JobRecord::kPassIndexBit);
                    });
}

void ScheduleDifferentJobsConcurrent(JobFence& fence, const JobDescription* jobs, int count, JobFence dependency,
                                     int flags)
{
    SyncJobFence(fence);
    if (count <= 0)
        return;
    if (GetJobQueue() == nullptr)
    {
        SyncJobFenceNoClear(dependency);
        for (int i = 0; i < count; ++i)
            jobs[i].function(jobs[i].userData);
        return;
    }
    // No kPassIndexBit here, as a JobFunc takes no index. The jobs array is read only during this
    // call and may go afterwards, but what each userData points to must last as long as its job
    // uses it.
    ScheduleRecords(
        fence, count, dependency, nullptr, nullptr, flags,
        [&](JobRecord* record, JobGroup* group, int i)
        { record->Set(reinterpret_cast<void*>(jobs[i].function), jobs[i].userData, group, JobRecord::kMultiJobBit); });
}

void SyncJobFence(JobFence& fence)
{
    if (fence.IsEmpty())
        return;
    SyncJobFenceNoClear(fence);
    fence.Clear();
}

void SyncJobFenceNoClear(const JobFence& fence)
{
    // The stale test comes before IsDone because groups are recycled: this one may by now serve a
    // later scheduling.
    if (fence.IsEmpty() || IsJobFenceStale(fence) || fence.group->IsDone(fence.tag))
        return;
    if (JobQueue* queue = GetJobQueue())
    {
        queue->WaitForGroup(fence.group, fence.tag);
        return;
    }
    // A fence of another queue after the main queue is gone.
    while (!fence.group->IsDone(fence.tag))
        Thread::Sleep(0);
}

bool IsJobFenceDone(const JobFence& fence)
{
    return fence.IsEmpty() || IsJobFenceStale(fence) || fence.group->IsDone(fence.tag);
}

bool HelpExecuteOneJob()
{
    JobQueue* queue = GetJobQueue();
    return queue != nullptr && queue->HelpExecuteOneJob();
}
