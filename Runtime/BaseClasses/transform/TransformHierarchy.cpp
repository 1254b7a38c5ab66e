/*
 * Builds the storage block of a transform hierarchy, copies subtrees between blocks and keeps the
 * links and counts of a block consistent. A new block starts with all slots on the free chain, and
 * CopySubtree or TakeLeadingSlots turns the head of that chain into a run of used nodes. Free and
 * used chains share nextIndices and prevIndices, so a slot belongs to one of them at a time and
 * both ends of a cut must be closed with -1. Subtree sizes in deepChildCount include the node
 * itself and set the length of the copy walk, so they must match the chain.
 */
#include "Runtime/BaseClasses/transform/TransformHierarchy.h"

#include <cstddef>
#include <cstring>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/BatchAllocator.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/BaseClasses/transform/TransformType.h"

namespace
{
// The element's own alignment is used, capped at 16: NodeTRS asks for 16, UInt8 for 1.
template <class T> bool AddArray(BatchAllocator& batch, size_t memberOffset, size_t count)
{
    return batch.Add(memberOffset, 0, sizeof(T), count, alignof(T) < 16 ? alignof(T) : 16);
}
} // namespace

TransformHierarchy* CreateTransformHierarchy(UInt32 capacity)
{
    if (capacity == 0)
    {
        ErrorString("TransformHierarchy: a hierarchy needs at least one node slot");
        return nullptr;
    }
    const size_t n = capacity;
    // Rounds up to whole 32-bit words: 32 slots need 1 word, 33 need 2.
    const size_t listenerWords = (n + 31) / 32;
    TransformHierarchy* hierarchy = nullptr;
    BatchAllocator batch;
    batch.Add(hierarchy, 1, alignof(TransformHierarchy));
    AddArray<NodeTRS>(batch, offsetof(TransformHierarchy, localTransforms), n);
    AddArray<SInt32>(batch, offsetof(TransformHierarchy, parentIndices), n);
    AddArray<UInt32>(batch, offsetof(TransformHierarchy, deepChildCount), n);
    AddArray<UInt32>(batch, offsetof(TransformHierarchy, messageListeners), listenerWords);
    AddArray<Transform*>(batch, offsetof(TransformHierarchy, transforms), n);
    AddArray<UInt8>(batch, offsetof(TransformHierarchy, pendingChangeFlags), n);
    AddArray<UInt32>(batch, offsetof(TransformHierarchy, systemChanged), n);
    AddArray<UInt32>(batch, offsetof(TransformHierarchy, systemInterested), n);
    AddArray<UInt32>(batch, offsetof(TransformHierarchy, hierarchySystemInterested), n);
    AddArray<UInt32>(batch, offsetof(TransformHierarchy, transformType), n);
    AddArray<SInt32>(batch, offsetof(TransformHierarchy, nextIndices), n);
    AddArray<SInt32>(batch, offsetof(TransformHierarchy, prevIndices), n);
    if (batch.Commit(kMemDefault) == nullptr || hierarchy == nullptr)
    {
        ErrorString("TransformHierarchy: out of memory");
        return nullptr;
    }

    hierarchy->capacity = capacity;
    hierarchy->firstFreeIndex = 0;
    hierarchy->queueIndex = -1;
    hierarchy->combinedSystemChanged = 0;
    hierarchy->positionSystems = 0;
    hierarchy->rotationSystems = 0;
    hierarchy->scaleSystems = 0;
    // localTransforms is not filled here, so a slot's record must be written before it is read.
    memset(hierarchy->messageListeners, 0, listenerWords * sizeof(UInt32));
    memset(hierarchy->pendingChangeFlags, 0, n);
    memset(hierarchy->transforms, 0, n * sizeof(Transform*));
    for (size_t i = 0; i < n; ++i)
    {
        hierarchy->parentIndices[i] = -1;
        // GetCount reads slot 0, so a fresh hierarchy reports 0 transforms.
        hierarchy->deepChildCount[i] = 0;
        hierarchy->systemChanged[i] = 0;
        hierarchy->systemInterested[i] = 0;
        hierarchy->hierarchySystemInterested[i] = 0;
        hierarchy->transformType[i] = kNoScaleTransform;
        // With n = 3 the next links become 1, 2, -1 and the prev links -1, 0, 1.
        hierarchy->nextIndices[i] = i + 1 < n ? SInt32(i + 1) : -1;
        hierarchy->prevIndices[i] = SInt32(i) - 1;
    }
    return hierarchy;
}

void FreeTransformHierarchy(TransformHierarchy* hierarchy)
{
    // The per-node arrays live in the same block and go with it; the Transform owners are not
    // touched.
    if (hierarchy != nullptr)
        FreeWithLabel(hierarchy, kMemDefault);
}

TransformHierarchy* CreateCompactedTransformHierarchy(const TransformHierarchy& source, UInt32 capacity)
{
    const UInt32 count = source.GetCount();
    if (capacity < count)
    {
        ErrorString("TransformHierarchy: capacity below the transform count");
        return nullptr;
    }
    TransformHierarchy* h = CreateTransformHierarchy(capacity);
    if (h == nullptr)
        return nullptr;
    // CopySubtree leaves the kind masks alone, yet the copied nodes keep their interest bits, so
    // the masks are carried over here.
    h->positionSystems = source.positionSystems;
    h->rotationSystems = source.rotationSystems;
    h->scaleSystems = source.scaleSystems;
    // A fresh block hands out its free slots 0, 1, 2 ... in order.
    if (count > 0 && source.CopySubtree(0, *h, 0, false) != 0)
    {
        // An empty source skips the copy, because CopySubtree treats a zero count as an error. Any
        // result but slot 0 drops the new block, for example -1 when the temporary map cannot be
        // allocated.
        FreeTransformHierarchy(h);
        return nullptr;
    }
    return h;
}

// Two walks run in step: i follows the source's depth-first chain while slot follows the
// destination's free chain. Pre-order puts a parent before its children, so its new slot is
// already in the map when a child needs it.
SInt32 TransformHierarchy::CopySubtree(SInt32 index, TransformHierarchy& destination, UInt32 mask, bool reset,
                                       SInt32* slotMap, SInt32* lastSlot) const
{
    const UInt32 count = deepChildCount[index];
    // A free chain headed by slot 0 means the root slot is free, so nothing counts as used.
    // Otherwise the root's subtree size is the number used: capacity 8 with a root count of 5
    // leaves room for 3.
    const UInt32 used = destination.firstFreeIndex == 0 ? 0 : destination.deepChildCount[0];
    if (count == 0 || destination.firstFreeIndex == -1 || count > destination.capacity - used)
    {
        ErrorString("TransformHierarchy: no room to copy the subtree");
        return -1;
    }
    SInt32* map = slotMap;
    if (map == nullptr)
    {
        // The map is indexed by source slot, hence the source's capacity and not count. Only
        // entries of copied slots are ever written.
        map = static_cast<SInt32*>(AllocateWithLabel(sizeof(SInt32) * capacity, alignof(SInt32), kMemTempAlloc));
        if (map == nullptr)
        {
            ErrorString("TransformHierarchy: out of memory");
            return -1;
        }
    }

    const SInt32 first = destination.firstFreeIndex;
    SInt32 slot = first;
    SInt32 last = first;
    SInt32 i = index;
    for (UInt32 n = 0; n < count; ++n, i = nextIndices[i])
    {
        last = slot;
        map[i] = slot;
        destination.localTransforms[slot] = localTransforms[i];
        // If source slots 4, 7, 2 go to 0, 1, 2 and the parent of 2 is 4, the copy in slot 2 gets
        // parent 0. The first node's parent lies outside the subtree and has no map entry, so it
        // gets -1.
        destination.parentIndices[slot] = n == 0 ? -1 : map[parentIndices[i]];
        destination.deepChildCount[slot] = deepChildCount[i];
        destination.SetMessageListener(slot, IsMessageListener(i));
        destination.transforms[slot] = transforms[i];
        destination.pendingChangeFlags[slot] = 0;
        destination.transformType[slot] = transformType[i];
        if (reset)
        {
            destination.systemChanged[slot] = mask;
            destination.systemInterested[slot] = mask;
            destination.hierarchySystemInterested[slot] = 0;
        }
        else
        {
            // With systemChanged 1, mask 6 and systemInterested 4 the copy gets 1 | (6 & 4) = 5.
            destination.systemChanged[slot] = systemChanged[i] | (mask & systemInterested[i]);
            destination.systemInterested[slot] = systemInterested[i];
            destination.hierarchySystemInterested[slot] = hierarchySystemInterested[i];
        }
        destination.combinedSystemChanged |= destination.systemChanged[slot];
        slot = destination.nextIndices[slot];
    }
    // The copies already form a run of the free chain: cut it after the last.
    destination.firstFreeIndex = slot;
    // A slot of -1 means the copy used up the free chain; firstFreeIndex is then -1 and marks the
    // block as full.
    if (slot != -1)
        destination.prevIndices[slot] = -1;
    destination.nextIndices[last] = -1;
    destination.prevIndices[first] = -1;

    if (map != slotMap)
        FreeWithLabel(map, kMemTempAlloc);
    if (lastSlot != nullptr)
        *lastSlot = last;
    // The run is not yet attached to nodes already in the destination. A caller placing it below
    // one must still set the parent of first, call LinkRunAfter and add the size to the new
    // ancestors.
    return first;
}

void TransformHierarchy::AddToDeepChildCount(SInt32 index, SInt32 n)
{
    while (index != -1)
    {
        // A negative n wraps as unsigned and so subtracts: 5 plus UInt32(-3) gives 2.
        deepChildCount[index] += UInt32(n);
        index = parentIndices[index];
    }
}

void TransformHierarchy::LinkRunAfter(SInt32 a, SInt32 first, SInt32 last)
{
    // The old successor is read before the link is overwritten. Inserting 5, 6 after 1 in 0, 1, 2
    // gives 0, 1, 5, 6, 2. Parents and subtree sizes are left to the caller, and a must be a real
    // slot, not -1.
    const SInt32 after = nextIndices[a];
    nextIndices[a] = first;
    prevIndices[first] = a;
    nextIndices[last] = after;
    if (after != -1)
        prevIndices[after] = last;
}

void TransformHierarchy::RecomputeTransformType(SInt32 index)
{
    transformType[index] = ComputeTransformType(localTransforms[index].s);
}

void TransformHierarchy::TakeLeadingSlots(UInt32 count)
{
    if (count == 0)
        return;
    if (count > capacity)
    {
        ErrorString("TransformHierarchy: more nodes than slots");
        return;
    }
    const SInt32 last = SInt32(count) - 1;
    // Taking 3 of 5 slots makes 3 the free head and leaves 0, 1, 2 as a run ending in -1. Taking
    // all of them sets the head to -1. Counts and parents still have to be filled in by the
    // caller.
    firstFreeIndex = nextIndices[last];
    if (firstFreeIndex != -1)
        prevIndices[firstFreeIndex] = -1;
    nextIndices[last] = -1;
}

void SetNodeTRS(TransformHierarchy& hierarchy, SInt32 index, const Vector3f& t, const Quaternionf& q, const Vector3f& s)
{
    NodeTRS& node = hierarchy.localTransforms[index];
    node.t = t;
    node.tPad = 0.0f;
    node.q = q;
    node.s = s;
    node.sPad = 0.0f;
    // The type is derived from the scale, so it must follow the write of node.s. Nothing is marked
    // as changed here.
    hierarchy.RecomputeTransformType(index);
}
