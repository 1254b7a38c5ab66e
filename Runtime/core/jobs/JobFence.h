#pragma once

#include "Runtime/core/Types.h"

struct JobGroup;

// A job body, and the body of a job over an index range.
typedef void (*JobFunc)(void* userData);
typedef void (*JobForEachFunc)(void* userData, unsigned index);

// The handle of one scheduling of a job group: the group and the tag its
// head reaches when that scheduling is done. Groups are recycled; since a
// group's tag only grows, a fence kept after its group was reused still reads
// as done.
struct JobFence
{
    JobGroup* group = nullptr;
    UInt32 tag = 0;

    bool IsEmpty() const { return group == nullptr; }
    // Forgets the fence without waiting.
    void Clear()
    {
        group = nullptr;
        tag = 0;
    }
};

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
