#include "Runtime/core/jobs/JobFenceList.h"

#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/memory/MemorySystem.h"

// The fences live in one "TempJobAlloc" block so that the combining job owns
// and frees them.
struct JobFenceList::Block
{
    int count;
    int capacity;
    JobFence fences[1];

    static size_t SizeFor(int capacity) { return sizeof(Block) + sizeof(JobFence) * (capacity > 1 ? capacity - 1 : 0); }
};

namespace
{
void WaitForAllAndFree(void* userData)
{
    JobFenceList::Block* block = static_cast<JobFenceList::Block*>(userData);
    for (int i = 0; i < block->count; ++i)
        SyncJobFenceNoClear(block->fences[i]);
    FreeWithLabel(block, kMemTempJobAlloc);
}
} // namespace

void JobFenceList::Reserve(int n)
{
    SyncJobFence(fence);
    // A list filled but never combined: its jobs are waited for here.
    if (block != nullptr)
        WaitForAllAndFree(block);
    if (n < 1)
        n = 1;
    block = static_cast<Block*>(
        RequireAllocation(AllocateWithLabel(Block::SizeFor(n), 16, kMemTempJobAlloc), "a job fence list"));
    block->count = 0;
    block->capacity = n;
}

void JobFenceList::AddForEach(JobForEachFunc function, void* userData, int count, const JobFence& dependency,
                              JobFunc completion, int flags)
{
    if (block == nullptr)
        Reserve(1);
    if (block->count == block->capacity)
    {
        // More jobs than reserved: grow rather than write past the block.
        int capacity = block->capacity * 2;
        block = static_cast<Block*>(RequireAllocation(
            ReallocateWithLabel(block, Block::SizeFor(capacity), 16, kMemTempJobAlloc), "a job fence list"));
        block->capacity = capacity;
    }
    JobFence added;
    ScheduleJobForEachDepends(added, function, userData, count, dependency, completion, flags);
    if (!added.IsEmpty())
        block->fences[block->count++] = added;
}

void JobFenceList::Combine(int flags)
{
    if (block == nullptr)
        return;
    Block* combined = block;
    block = nullptr;
    if (combined->count == 0)
    {
        FreeWithLabel(combined, kMemTempJobAlloc);
        return;
    }
    ScheduleJobDepends(fence, &WaitForAllAndFree, combined, combined->fences[0], flags);
}
