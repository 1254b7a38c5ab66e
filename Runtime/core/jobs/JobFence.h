#pragma once

#include "Runtime/core/Types.h"

struct JobGroup;

// A job body, and the body of a job over an index range.
typedef void (*JobFunc)(void* userData);
typedef void (*JobForEachFunc)(void* userData, unsigned index);

// The handle of one scheduling of a job group: the group and the tag its
// head reaches when that scheduling is done. Groups are recycled; since a
// group's tag only grows, a fence kept after its group was reused still reads
// as done. Groups are freed when the last job queue goes: a fence made
// before that (an older epoch) reads as done without its group being read.
struct JobFence
{
    JobGroup* group = nullptr;
    UInt32 tag = 0;
    UInt32 epoch = 0;

    bool IsEmpty() const { return group == nullptr; }
    // Forgets the fence without waiting.
    void Clear()
    {
        group = nullptr;
        tag = 0;
        epoch = 0;
    }
};

// The epoch of fences made now; it changes each time the job groups are
// freed (the last job queue going).
UInt32 GetJobFenceEpoch();
// Whether the fence's group was freed since the fence was made.
inline bool IsJobFenceStale(const JobFence& fence)
{
    return fence.group != nullptr && fence.epoch != GetJobFenceEpoch();
}

// Scheduling flags: the low bit is the mode, bit 1 drops the default
// dependency when no dependency fence is given.
enum JobScheduleFlags
{
    // The group is queued whole and started by the first thread that takes it.
    kJobScheduleDeferred = 0,
    // The jobs go to the ready stack at once.
    kJobScheduleImmediate = 1,
    kJobScheduleNoDefaultDependency = 2,
};
