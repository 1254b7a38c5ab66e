/*
 * Recycles port records through one atomic free list per size class, so that nodes can take,
 * outgrow and return them without allocating each time. Acquire pops a record or, when the list is
 * empty, allocates one and raises a flag. Refill acts on that flag and restocks classes that have
 * run dry. FreeAll deletes only what lies in the free lists, so nodes must return their records
 * first.
 */
#include "Runtime/Director/PlayableConnections.h"

#include <cstring>

#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/threads/AtomicStack.h"

// Room doubles with each class: class 0 reserves 4 inputs and 4 outputs, class 1 reserves 8, class
// 2 reserves 16.
PlayableConnections::PlayableConnections(int c) : inputs(kMemDirector), outputs(kMemDirector), sizeClass(c)
{
    link.next.store(nullptr, std::memory_order_relaxed);
    inputs.reserve(size_t(4) << c);
    outputs.reserve(size_t(4) << c);
}

namespace
{
struct Pool
{
    float growthFactor = 1.0f;
    std::atomic<SInt32> needsRefill{0};
    std::atomic<UInt32> allocated[kPlayableConnectionSizeClasses] = {};
    std::atomic<UInt32> inUse[kPlayableConnectionSizeClasses] = {};
    AtomicStack free[kPlayableConnectionSizeClasses];
};

Pool gPool;

PlayableConnections* NewRecord(int sizeClass)
{
    return RequireAllocation(NewWithLabel<PlayableConnections>(kMemDirector, sizeClass),
                             "a playable connection record");
}

void SetNeedsRefill()
{
    SInt32 seen = gPool.needsRefill.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop simply retries until the 1 is stored.
    while (!gPool.needsRefill.compare_exchange_weak(seen, 1, std::memory_order_acq_rel))
    {
    }
}
} // namespace

namespace PlayableConnectionPool
{
PlayableConnections* Acquire(int sizeClass)
{
    // Casting the node back to a record requires link to sit at its very start.
    PlayableConnections* record = reinterpret_cast<PlayableConnections*>(gPool.free[sizeClass].Pop());
    if (record == nullptr)
    {
        record = NewRecord(sizeClass);
        gPool.allocated[sizeClass].fetch_add(1);
        SetNeedsRefill();
    }
    gPool.inUse[sizeClass].fetch_add(1);
    // Release leaves old ports in place, so they are cleared here; the reserved capacity is what
    // makes reuse worthwhile.
    record->inputs.clear();
    record->outputs.clear();
    return record;
}

void Release(PlayableConnections* record)
{
    if (record == nullptr)
        return;
    gPool.inUse[record->sizeClass].fetch_sub(1);
    gPool.free[record->sizeClass].Push(&record->link);
}

// Consumes the record passed in: the caller must continue with the returned one. The largest class
// has no successor, so there the same record doubles its own capacity.
PlayableConnections* Grow(PlayableConnections* record)
{
    if (record->sizeClass >= kPlayableConnectionSizeClasses - 1)
    {
        record->inputs.reserve(record->inputs.capacity() * 2);
        record->outputs.reserve(record->outputs.capacity() * 2);
        return record;
    }
    PlayableConnections* grown = Acquire(record->sizeClass + 1);
    for (const PlayableInputPort& port : record->inputs)
        grown->inputs.push_back(port);
    for (const PlayableOutputPort& port : record->outputs)
        grown->outputs.push_back(port);
    // Only after the ports are copied, since a released record may be taken and cleared by another
    // Acquire.
    Release(record);
    return grown;
}

void Refill()
{
    if (gPool.needsRefill.load(std::memory_order_acquire) == 0)
        return;
    for (int c = 0; c < kPlayableConnectionSizeClasses; ++c)
    {
        UInt32 allocated = gPool.allocated[c].load();
        // Skips classes that were not used or still have stock.
        if (allocated < 1 || !gPool.free[c].IsEmpty())
            continue;
        // With a factor of 1, a dry class with 6 records gains 6 more and ends at 12.
        UInt32 count = UInt32(float(allocated) * gPool.growthFactor);
        for (UInt32 i = 0; i < count; ++i)
            gPool.free[c].Push(&NewRecord(c)->link);
        gPool.allocated[c].fetch_add(count);
    }
    gPool.needsRefill.store(0, std::memory_order_release);
}

void FreeAll()
{
    for (int c = 0; c < kPlayableConnectionSizeClasses; ++c)
    {
        AtomicNode* node = gPool.free[c].PopAll();
        while (node != nullptr)
        {
            // Read before the record that contains the node is deleted.
            AtomicNode* next = node->next.load(std::memory_order_relaxed);
            PlayableConnections* record = reinterpret_cast<PlayableConnections*>(node);
            record->inputs.clear_dealloc();
            record->outputs.clear_dealloc();
            DeleteWithLabel(record, kMemDirector);
            gPool.allocated[c].fetch_sub(1);
            node = next;
        }
    }
}

UInt32 GetAllocatedCount(int sizeClass)
{
    return gPool.allocated[sizeClass].load();
}
UInt32 GetInUseCount(int sizeClass)
{
    return gPool.inUse[sizeClass].load();
}
bool NeedsRefill()
{
    return gPool.needsRefill.load() != 0;
}
} // namespace PlayableConnectionPool
