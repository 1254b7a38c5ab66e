/*
 * Hands out versioned records from lock-free stacks, one per pool kind, and takes them back for
 * reuse. Releasing a record raises its version, which makes every handle given out before it
 * stale, and the next acquire of that pool may return the same record for another object.
 */
#include "Runtime/Director/PlayableHandleRecords.h"

#include <cstddef>

#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/threads/AtomicStack.h"

namespace
{
// The stack's link comes first; handles point at the record behind it.
struct PooledHandleRecord
{
    AtomicNode link;
    PlayableHandleRecord record;
};

AtomicStack gPools[kPlayableHandlePoolCount];

// Steps back from the record to the pooled structure around it; the record must therefore have
// come from AcquirePlayableHandleRecord.
PooledHandleRecord* PooledFromRecord(PlayableHandleRecord* record)
{
    return reinterpret_cast<PooledHandleRecord*>(reinterpret_cast<char*>(record) -
                                                 offsetof(PooledHandleRecord, record));
}

PooledHandleRecord* NewPooledRecord(UInt32 version)
{
    PooledHandleRecord* pooled =
        RequireAllocation(NewWithLabel<PooledHandleRecord>(kMemDirector), "a playable handle record");
    pooled->link.next.store(nullptr, std::memory_order_relaxed);
    pooled->record.version = version;
    pooled->record.object = nullptr;
    return pooled;
}
} // namespace

PlayableHandleRecord* AcquirePlayableHandleRecord(PlayableHandlePoolKind pool, void* object)
{
    PooledHandleRecord* pooled = reinterpret_cast<PooledHandleRecord*>(gPools[pool].Pop());
    if (pooled == nullptr)
        pooled = NewPooledRecord(10);
    pooled->record.object = object;
    return &pooled->record;
}

void ReleasePlayableHandleRecord(PlayableHandlePoolKind pool, PlayableHandleRecord* record)
{
    if (record == nullptr)
        return;
    // Must precede the push, after which another thread may already own the record. A handle
    // {record, 10} fails IsValid once the version is 11.
    record->version += 1;
    record->object = nullptr;
    gPools[pool].Push(&PooledFromRecord(record)->link);
}

void PrefillPlayableHandleRecords()
{
    for (int i = 0; i < 128; ++i)
        gPools[kPlayableHandlePool].Push(&NewPooledRecord(11)->link);
}

void FreePooledPlayableHandleRecords()
{
    for (AtomicStack& pool : gPools)
    {
        // Records still held by an object are not in the stack and are not freed here.
        AtomicNode* node = pool.PopAll();
        while (node != nullptr)
        {
            // Read before the delete, as the link lies inside the freed record.
            AtomicNode* next = node->next.load(std::memory_order_relaxed);
            DeleteWithLabel(reinterpret_cast<PooledHandleRecord*>(node), kMemDirector);
            node = next;
        }
    }
}
