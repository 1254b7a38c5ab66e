#pragma once

#include "Runtime/core/jobs/JobFence.h"

// Many for-each jobs waited for through one fence: reserve room, add jobs,
// then combine them into one job that finishes after all of them.
struct JobFenceList
{
    // After Combine: the fence of the combining job.
    JobFence fence;
    // Fences added since Reserve ("TempJobAlloc"; freed by the combining job).
    struct Block;
    Block* block = nullptr;

    // Waits for any previous list, then makes room for n fences.
    void Reserve(int n);
    // Schedules a for-each job (see ScheduleJobForEachDepends) and keeps its
    // fence.
    void AddForEach(JobForEachFunc function, void* userData, int count, const JobFence& dependency, JobFunc completion,
                    int flags);
    // Schedules one job, after the first fence, that waits for every fence
    // of the list and frees it; `fence` becomes that job's fence.
    void Combine(int flags);
};
