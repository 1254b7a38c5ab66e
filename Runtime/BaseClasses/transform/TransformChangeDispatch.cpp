/*
 * Hands changed transform nodes to the systems that registered for them, and separately works out
 * the flags each message listener of a subtree gets. A hierarchy with change bits enters the queue
 * through QueueHierarchy and stays until a gather finds no bits left or it is removed; its
 * queueIndex must match its slot in m_Queue between calls. A gather splits the queue among jobs
 * that each touch only their own slice, then closes the gaps once all have finished. The message
 * functions leave the queue alone: they work on pendingChangeFlags and follow the depth-first
 * nextIndices chain for deepChildCount steps.
 */
#include "Runtime/BaseClasses/transform/TransformChangeDispatch.h"

#include <cstring>

#include "Runtime/BaseClasses/transform/TransformHierarchy.h"
#include "Runtime/core/jobs/JobRanges.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"

TransformChangeDispatch* TransformChangeDispatch::s_Instance = nullptr;
SInt32 gHasChangedSystemIndex = -1;

TransformChangeDispatch::TransformChangeDispatch()
    : m_Queue(kMemDynamicArray), m_KindSystems{0, 0, 0, 0}, m_UsedSystems(0), m_HasChangedSystemMask(0)
{
}

TransformChangeDispatch::~TransformChangeDispatch() = default;

void TransformChangeDispatch::Create()
{
    if (s_Instance != nullptr)
        return;
    // On a fresh instance the has-changed system is the first to register, so it gets index 0 and
    // mask 1.
    s_Instance = RequireAllocation(NewWithLabel<TransformChangeDispatch>(kMemDefault), "the TransformChangeDispatch");
    gHasChangedSystemIndex =
        s_Instance->RegisterSystem(kInterestedInWorldPosition | kInterestedInWorldRotation | kInterestedInWorldScale);
    s_Instance->m_HasChangedSystemMask = gHasChangedSystemIndex >= 0 ? 1u << gHasChangedSystemIndex : 0;
}

void TransformChangeDispatch::Destroy()
{
    if (s_Instance == nullptr)
        return;
    DeleteWithLabel(s_Instance, kMemDefault);
    s_Instance = nullptr;
    gHasChangedSystemIndex = -1;
}

SInt32 TransformChangeDispatch::RegisterSystem(UInt32 interestKinds)
{
    // Must come before the bit search: with every bit used the inverted mask is 0, for which
    // __builtin_ctz is undefined.
    if (m_UsedSystems == 0xFFFFFFFFu)
    {
        ErrorString("Only up to 32 systems are supported in TransformChangeDispatch");
        return -1;
    }
    // Lowest clear bit: with systems 0, 1 and 2 taken (0x7) the result is 3.
    const SInt32 system = __builtin_ctz(~m_UsedSystems);
    const UInt32 bit = 1u << system;
    m_UsedSystems |= bit;
    for (int kind = 0; kind < 4; ++kind)
    {
        if (interestKinds & (1u << kind))
            m_KindSystems[kind] |= bit;
    }
    return system;
}

UInt32 TransformChangeDispatch::GetSystemsInterestedIn(UInt32 kinds) const
{
    UInt32 systems = 0;
    for (int kind = 0; kind < 4; ++kind)
    {
        if (kinds & (1u << kind))
            systems |= m_KindSystems[kind];
    }
    return systems;
}

void TransformChangeDispatch::SetSystemInterested(TransformHierarchy& hierarchy, SInt32 index, SInt32 system,
                                                  bool interested)
{
    // The kind masks are copied before the range check, so a call with system -1 still refreshes
    // them.
    hierarchy.positionSystems = m_KindSystems[0];
    hierarchy.rotationSystems = m_KindSystems[1];
    hierarchy.scaleSystems = m_KindSystems[2];
    if (system < 0 || system >= kMaxSystems)
        return;
    const UInt32 bit = 1u << system;
    if (interested)
        hierarchy.systemInterested[index] |= bit;
    else
    {
        hierarchy.systemInterested[index] &= ~bit;
        // Dropping the change bit too keeps a later gather from handing out a node the system gave
        // up. combinedSystemChanged may keep the bit; that only costs one walk that finds nothing.
        hierarchy.systemChanged[index] &= ~bit;
    }
}

bool TransformChangeDispatch::IsSystemInterested(const TransformHierarchy& hierarchy, SInt32 index, SInt32 system) const
{
    if (system < 0 || system >= kMaxSystems)
        return false;
    return (hierarchy.systemInterested[index] >> system) & 1u;
}

void TransformChangeDispatch::QueueHierarchy(TransformHierarchy& hierarchy)
{
    // The has-changed bit alone does not queue a hierarchy, since GatherJob ignores that bit and
    // would have nothing to deliver.
    if (hierarchy.queueIndex != -1 || (hierarchy.combinedSystemChanged & ~m_HasChangedSystemMask) == 0)
        return;
    hierarchy.queueIndex = SInt32(m_Queue.size());
    m_Queue.push_back(&hierarchy);
}

void TransformChangeDispatch::RemoveHierarchyFromQueue(TransformHierarchy& hierarchy)
{
    // Negative covers both -1 (not queued) and -2 (kept by a running gather, slot not yet known).
    const SInt32 position = hierarchy.queueIndex;
    if (position < 0)
        return;
    if (size_t(position) >= m_Queue.size() || m_Queue[position] != &hierarchy)
    {
        ErrorString("TransformChangeDispatch: hierarchy has a stale queue position");
        hierarchy.queueIndex = -1;
        return;
    }
    TransformHierarchy* last = m_Queue.back();
    m_Queue[position] = last;
    last->queueIndex = position;
    m_Queue.pop_back();
    // Has to come last: when the hierarchy is itself the last entry, the line updating
    // last->queueIndex has just written its old slot back.
    hierarchy.queueIndex = -1;
}

struct TransformChangeDispatch::JobData
{
    SInt32 system;
    TransformChangeDispatch* dispatch;
    void* userData;
    BatchCallback batchCallback;
    CompletionCallback completionCallback;
    UInt32 hasChangedSystemMask;
    int rangeCount;
    JobRange ranges[kMaxJobRanges];
    UInt32 keptCounts[kMaxJobRanges];
};

// Jobs need no locks among themselves: a hierarchy is queued once, so it lies in one range, and
// each job writes only its own part of the queue and its own keptCounts entry.
void TransformChangeDispatch::GatherJob(void* userData, unsigned jobIndex)
{
    JobData& job = *static_cast<JobData*>(userData);
    TransformHierarchy** queue = job.dispatch->m_Queue.data();
    const UInt32 bit = 1u << job.system;
    const JobRange& range = job.ranges[jobIndex];

    // One batch is filled across hierarchies and lives on this stack, so the callback must copy
    // the items it wants to keep. 70 changed nodes in a range arrive as 32, 32 and 6.
    TransformAccess batch[kBatchSize];
    unsigned batchCount = 0;
    UInt32 kept = 0;
    for (UInt64 q = range.start; q < range.start + range.count; ++q)
    {
        TransformHierarchy& h = *queue[q];
        UInt32 d = h.combinedSystemChanged & ~job.hasChangedSystemMask;
        // The combined word lets a hierarchy without changes for this system skip the node walk.
        if (d & bit)
        {
            SInt32 node = 0;
            for (UInt32 n = h.GetCount(); n > 0 && node != -1; --n, node = h.nextIndices[node])
            {
                if ((h.systemChanged[node] & bit) == 0)
                    continue;
                h.systemChanged[node] &= ~bit;
                batch[batchCount++] = TransformAccess{&h, node};
                if (batchCount == kBatchSize)
                {
                    job.batchCallback(job.userData, jobIndex, batch, batchCount);
                    batchCount = 0;
                }
            }
            d &= ~bit;
            // Also drops the has-changed bit from the combined word; the nodes' own has-changed
            // bits in systemChanged remain.
            h.combinedSystemChanged = d;
        }
        if (d != 0)
        {
            // -2 marks a survivor whose final slot depends on the other ranges; the caller writes
            // the real one after the jobs. Survivors move to the front of the range, and kept
            // never passes the read position, so no unread entry is overwritten.
            h.queueIndex = -2;
            queue[range.start + kept++] = &h;
        }
        else
            h.queueIndex = -1;
    }
    if (batchCount != 0)
        job.batchCallback(job.userData, jobIndex, batch, batchCount);
    job.keptCounts[jobIndex] = kept;
}

void TransformChangeDispatch::GetAndClearChangedAsBatchedJobs(SInt32 system, BatchCallback batchCallback,
                                                              void* userData, CompletionCallback completionCallback)
{
    // completionCallback runs on every way out, even when there is nothing to gather.
    if (m_Queue.empty() || system < 0 || system >= kMaxSystems || batchCallback == nullptr)
    {
        if (completionCallback != nullptr)
            completionCallback(userData);
        return;
    }

    JobData* job = static_cast<JobData*>(AllocateWithLabel(sizeof(JobData), alignof(JobData), kMemTempJobAlloc));
    // Out of memory (the allocator reported it): nothing is handed out this
    // time; the changes stay queued for the next call.
    if (job == nullptr)
    {
        if (completionCallback != nullptr)
            completionCallback(userData);
        return;
    }
    job->system = system;
    job->dispatch = this;
    job->userData = userData;
    job->batchCallback = batchCallback;
    job->completionCallback = completionCallback;
    job->hasChangedSystemMask = m_HasChangedSystemMask;
    job->rangeCount = SplitIntoJobRanges(job->ranges, int(m_Queue.size()), 1);
    for (int i = 0; i < kMaxJobRanges; ++i)
        job->keptCounts[i] = 0;

    JobFence fence;
    ScheduleJobForEach(fence, &GatherJob, job, job->rangeCount, nullptr, kJobScheduleImmediate);
    // Compaction, the completion callback and freeing the job data all rely on no job still
    // running.
    SyncJobFence(fence);

    // Close the gaps: each range keeps its survivors at its start.
    size_t write = 0;
    // Ranges starting at 0 and 4 that kept 2 and 1 entries leave survivors in slots 0, 1 and 4,
    // which become 0, 1 and 2.
    TransformHierarchy** queue = m_Queue.data();
    for (int r = 0; r < job->rangeCount; ++r)
    {
        const size_t start = size_t(job->ranges[r].start);
        for (UInt32 k = 0; k < job->keptCounts[r]; ++k)
        {
            TransformHierarchy* h = queue[start + k];
            h->queueIndex = SInt32(write);
            queue[write++] = h;
        }
    }
    m_Queue.resize_uninitialized(write);

    if (completionCallback != nullptr)
        completionCallback(userData);
    FreeWithLabel(job, kMemTempJobAlloc);
}

size_t CollectTransformChangedMessages(TransformHierarchy& hierarchy, SInt32 index, int flags,
                                       TransformChangedMessage* records)
{
    UInt8* pending = hierarchy.pendingChangeFlags;
    const UInt32 count = hierarchy.deepChildCount[index];
    // Only the low six flag bits are stored and inherited; higher ones, such as kParentChanged,
    // reach each listener through the flags added to its record.
    pending[index] |= UInt8(flags & kPendingChangeFlagsMask);

    SInt32 k = hierarchy.nextIndices[index];
    // Depth-first order puts a parent before its children, so one pass carries flags all the way
    // down. With 0x2 at the top, a child with no flags gets 0x13; its own child holding 0x8 gets
    // 0x0B, as a node with changes of its own loses kChangedThroughParent.
    for (UInt32 n = 1; n < count; ++n, k = hierarchy.nextIndices[k])
    {
        const UInt8 own = pending[k];
        const UInt8 parent = pending[hierarchy.parentIndices[k]];
        pending[k] = UInt8((own | parent | (kPositionChanged | kChangedThroughParent)) &
                           (own != 0 ? ~UInt32(kChangedThroughParent) : 0xFFu));
    }

    size_t recorded = 0;
    // Clearing needs this second pass, because children read their parent's byte in the first.
    k = index;
    for (UInt32 n = 0; n < count; ++n, k = hierarchy.nextIndices[k])
    {
        if (hierarchy.IsMessageListener(k))
            records[recorded++] = TransformChangedMessage{hierarchy.transforms[k], flags | pending[k]};
        pending[k] = 0;
    }
    return recorded;
}

namespace
{
// Blocks of up to this many slots are looked at whole, cheaper than walking
// a subtree; a listener or pending flag outside the subtree (free slots are
// kept clear) only sends the check the long way.
constexpr UInt32 kWholeBlockSlots = 64;

// Whether any of the first count bytes is set, eight at a time; the last
// eight overlap the ones before when count is not a multiple of eight.
bool AnyByteSet(const UInt8* bytes, UInt32 count)
{
    // Fewer than eight bytes go one by one, since the overlapping read below would start before
    // the array.
    if (count < 8)
    {
        UInt8 any = 0;
        for (UInt32 i = 0; i < count; ++i)
            any |= bytes[i];
        return any != 0;
    }
    UInt64 any = 0;
    UInt32 i = 0;
    for (; i + 8 <= count; i += 8)
    {
        UInt64 word;
        memcpy(&word, bytes + i, 8);
        any |= word;
    }
    // For 13 bytes the loop reads 0 to 7 and this read covers 5 to 12.
    if (i < count)
    {
        UInt64 word;
        memcpy(&word, bytes + count - 8, 8);
        any |= word;
    }
    return any != 0;
}

void ClearSubtreePending(TransformHierarchy& hierarchy, SInt32 index)
{
    const UInt32 count = hierarchy.deepChildCount[index];
    SInt32 k = index;
    for (UInt32 n = 0; n < count; ++n, k = hierarchy.nextIndices[k])
        hierarchy.pendingChangeFlags[k] = 0;
}
} // namespace

// Lets a caller skip building records when nobody in the subtree would receive them.
bool ClearTransformChangedWithoutListeners(TransformHierarchy& hierarchy, SInt32 index)
{
    UInt8* pending = hierarchy.pendingChangeFlags;
    if (hierarchy.capacity <= kWholeBlockSlots)
    {
        UInt32 listeners = 0;
        for (UInt32 w = 0; w < (hierarchy.capacity + 31) / 32; ++w)
            listeners |= hierarchy.messageListeners[w];
        if (listeners == 0)
        {
            // The set byte may belong to a node outside the subtree, so only the subtree's bytes
            // are cleared, not the block.
            if (AnyByteSet(pending, hierarchy.capacity))
                ClearSubtreePending(hierarchy, index);
            return true;
        }
    }
    const UInt32 count = hierarchy.deepChildCount[index];
    UInt8 anyPending = 0;
    SInt32 k = index;
    // Nothing is cleared until the whole subtree has proved free of listeners, so a false result
    // leaves the pending flags intact for CollectTransformChangedMessages.
    for (UInt32 n = 0; n < count; ++n, k = hierarchy.nextIndices[k])
    {
        if (hierarchy.IsMessageListener(k))
            return false;
        anyPending |= pending[k];
    }
    if (anyPending != 0)
        ClearSubtreePending(hierarchy, index);
    return true;
}
