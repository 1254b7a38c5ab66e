#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/math/Vector3f.h"

class Transform;

// Local translation, rotation and scale of one node: three 16-byte aligned
// 4-float lanes; the fourth lane of position and scale is written as 0.
struct alignas(16) NodeTRS
{
    Vector3f t;
    float tPad;
    Quaternionf q;
    Vector3f s;
    float sPad;
};
static_assert(sizeof(NodeTRS) == 48, "NodeTRS is three 16-byte lanes");

// All transforms under one root, packed in one memory block: this header
// followed by parallel per-node arrays of capacity entries. Used nodes are
// chained in depth-first pre-order through nextIndices/prevIndices starting at
// slot 0 (the root); free slots form a second chain headed by firstFreeIndex.
struct TransformHierarchy
{
    UInt32 capacity;
    SInt32 firstFreeIndex;
    SInt32 queueIndex;
    UInt32 combinedSystemChanged;
    UInt32 positionSystems;
    UInt32 rotationSystems;
    UInt32 scaleSystems;

    NodeTRS* localTransforms;
    SInt32* parentIndices;
    UInt32* deepChildCount;
    UInt32* messageListeners; // bit set, (capacity + 31) / 32 words
    Transform** transforms;
    UInt8* pendingChangeFlags;
    UInt32* systemChanged;
    UInt32* systemInterested;
    UInt32* hierarchySystemInterested;
    UInt32* transformType;
    SInt32* nextIndices;
    SInt32* prevIndices;

    // Number of transforms held (the root's subtree size).
    UInt32 GetCount() const { return deepChildCount[0]; }

    bool IsMessageListener(SInt32 index) const
    {
        return (messageListeners[UInt32(index) >> 5] >> (UInt32(index) & 31)) & 1u;
    }
    void SetMessageListener(SInt32 index, bool listens)
    {
        const UInt32 bit = 1u << (UInt32(index) & 31);
        if (listens)
            messageListeners[UInt32(index) >> 5] |= bit;
        else
            messageListeners[UInt32(index) >> 5] &= ~bit;
    }

    // Adds n to the subtree size of index and of each of its ancestors;
    // index -1 does nothing.
    void AddToDeepChildCount(SInt32 index, SInt32 n);
    // Splices the run first .. last of the depth-first chain in after node a.
    void LinkRunAfter(SInt32 a, SInt32 first, SInt32 last);
    // Recomputes and stores the node's scale type from its local scale.
    void RecomputeTransformType(SInt32 index);
    // Copies the subtree of index (depth-first) into free slots of
    // destination, taken in free-chain order: record, type, subtree size,
    // owner, listener bit and system words; pendingChangeFlags 0. With reset
    // each copy gets systemChanged = systemInterested = mask and no hierarchy
    // interest; without, it keeps its words and gets systemChanged |=
    // mask & systemInterested. The copies' systemChanged go into
    // destination's combinedSystemChanged. Parents inside the subtree are
    // mapped to the new slots; the copied root gets parent -1. The copies form
    // one chain run (from the returned slot to *lastSlot) ending in -1, and
    // destination's free chain starts after it. slotMap, when given, has
    // capacity entries and receives the new slot of each copied source slot.
    // Returns -1 (with an error, nothing copied) when destination lacks room.
    SInt32 CopySubtree(SInt32 index, TransformHierarchy& destination, UInt32 mask, bool reset,
                       SInt32* slotMap = nullptr, SInt32* lastSlot = nullptr) const;
    // Rebinds copied nodes from index along the chain (deepChildCount[index]
    // nodes): each owner (transforms[slot]) gets this hierarchy and its slot,
    // its father (the owner of its parent slot, null for -1) and as children
    // the children of sourceTransforms[slot], mapped to new owners through
    // slotMap (source slot -> new slot).
    void RebindCopiedNodes(Transform* const* sourceTransforms, const SInt32* slotMap, SInt32 index);
    // Takes slots 0 .. count - 1 out of the free chain of a fresh hierarchy
    // (all slots free, linked in order) so they can be filled depth-first.
    void TakeLeadingSlots(UInt32 count);
};

// A hierarchy of capacity node slots in one block under the label "Default":
// every slot free, linked 0, 1, ..., capacity - 1; firstFreeIndex 0,
// queueIndex -1, change words and listener bits cleared. Null (with an error
// logged) when capacity is 0 or the block cannot be had.
TransformHierarchy* CreateTransformHierarchy(UInt32 capacity);
// Frees the block. A hierarchy still queued for change delivery must have
// been taken out of the queue by the caller.
void FreeTransformHierarchy(TransformHierarchy* hierarchy);

// The storage step of resizing: a new hierarchy of the given capacity holding
// the source's nodes in slots 0 .. count - 1 in depth-first order, each with
// its record, type, subtree size, owner pointer, listener bit and system
// words; pendingChangeFlags start at 0 and every copied systemChanged is
// OR-ed into combinedSystemChanged. Parent indices are mapped to the new
// slots. The owners (transforms) still point at the source: rebinding them,
// releasing the source and queueing belong to the caller. Null when capacity
// is below the count.
TransformHierarchy* CreateCompactedTransformHierarchy(const TransformHierarchy& source, UInt32 capacity);

// Writes a node's record with the lanes' fourth components zeroed and its
// scale type recomputed.
void SetNodeTRS(TransformHierarchy& hierarchy, SInt32 index, const Vector3f& t, const Quaternionf& q,
                const Vector3f& s);
