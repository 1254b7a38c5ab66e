#include "Runtime/BaseClasses/transform/TransformHierarchyEditing.h"

#include <cmath>

#include "Runtime/BaseClasses/transform/TransformQueries.h"

namespace
{
// True when the subtree of index holds the slots index .. index + count - 1
// in chain order, as a hierarchy built or compacted depth-first does: then
// the slots are visited as an array, without each step of the walk waiting
// on the load of the next link.
bool IsSubtreeInSlotOrder(const TransformHierarchy& h, SInt32 index, UInt32 count)
{
    if (index < 0 || UInt32(index) >= h.capacity || count > h.capacity - UInt32(index))
        return false;
    bool inOrder = true;
    for (UInt32 i = 1; i < count; ++i)
        inOrder &= h.nextIndices[UInt32(index) + i - 1] == SInt32(UInt32(index) + i);
    return inOrder;
}
} // namespace

void MarkSubtreeChanged(TransformHierarchy& h, SInt32 index, UInt32 mask)
{
    UInt32 combined = 0;
    const UInt32 count = h.deepChildCount[index];
    if (IsSubtreeInSlotOrder(h, index, count))
    {
        for (UInt32 k = UInt32(index); k < UInt32(index) + count; ++k)
        {
            const UInt32 bits = mask & h.systemInterested[k];
            h.systemChanged[k] |= bits;
            combined |= bits;
        }
        h.combinedSystemChanged |= combined;
        return;
    }
    SInt32 k = index;
    for (UInt32 n = count; n != 0 && k != -1; --n, k = h.nextIndices[k])
    {
        const UInt32 bits = mask & h.systemInterested[k];
        h.systemChanged[k] |= bits;
        combined |= bits;
    }
    h.combinedSystemChanged |= combined;
}

SInt32 GetLastSubtreeSlot(const TransformHierarchy& h, SInt32 index)
{
    SInt32 last = index;
    for (UInt32 n = h.deepChildCount[index]; n > 1 && h.nextIndices[last] != -1; --n)
        last = h.nextIndices[last];
    return last;
}

void UnlinkRun(TransformHierarchy& h, SInt32 first, SInt32 last)
{
    const SInt32 before = h.prevIndices[first];
    const SInt32 after = h.nextIndices[last];
    if (before != -1)
        h.nextIndices[before] = after;
    if (after != -1)
        h.prevIndices[after] = before;
    h.prevIndices[first] = -1;
    h.nextIndices[last] = -1;
}

void ReturnRunToFreeChain(TransformHierarchy& h, SInt32 first, SInt32 last)
{
    for (SInt32 k = first; k != -1; k = h.nextIndices[k])
    {
        h.transforms[k] = nullptr;
        h.parentIndices[k] = -1;
        h.deepChildCount[k] = 0;
        h.pendingChangeFlags[k] = 0;
        h.systemChanged[k] = 0;
        h.systemInterested[k] = 0;
        h.hierarchySystemInterested[k] = 0;
        h.SetMessageListener(k, false);
        if (k == last)
            break;
    }
    h.nextIndices[last] = h.firstFreeIndex;
    if (h.firstFreeIndex != -1)
        h.prevIndices[h.firstFreeIndex] = last;
    h.prevIndices[first] = -1;
    h.firstFreeIndex = first;
}

namespace
{
// Takes the subtree of index out of its hierarchy: chain, sizes, free slots.
void RemoveSubtreeRun(TransformHierarchy& h, SInt32 index, SInt32 last)
{
    const SInt32 size = SInt32(h.deepChildCount[index]);
    const SInt32 oldParent = h.parentIndices[index];
    UnlinkRun(h, index, last);
    h.AddToDeepChildCount(oldParent, -size);
    ReturnRunToFreeChain(h, index, last);
}
} // namespace

void MoveSubtreeWithinHierarchy(TransformHierarchy& h, SInt32 index, SInt32 newParent, SInt32 after)
{
    const SInt32 size = SInt32(h.deepChildCount[index]);
    const SInt32 last = GetLastSubtreeSlot(h, index);
    UnlinkRun(h, index, last);
    h.AddToDeepChildCount(h.parentIndices[index], -size);
    h.LinkRunAfter(after, index, last);
    h.parentIndices[index] = newParent;
    h.AddToDeepChildCount(newParent, size);
}

SInt32 MoveSubtreeToHierarchy(TransformHierarchy& source, SInt32 index, TransformHierarchy& destination,
                              SInt32 newParent, SInt32 after, bool removeFromSource, SInt32* slotMap)
{
    const SInt32 size = SInt32(source.deepChildCount[index]);
    const SInt32 sourceLast = GetLastSubtreeSlot(source, index);
    SInt32 last = -1;
    const SInt32 first = source.CopySubtree(index, destination, 0, false, slotMap, &last);
    if (first < 0)
        return -1;
    // The copies keep their interest bits, so the destination's kind masks
    // must cover them: both blocks copy the dispatcher's masks, which only
    // grow, so the union is the newer copy.
    destination.positionSystems |= source.positionSystems;
    destination.rotationSystems |= source.rotationSystems;
    destination.scaleSystems |= source.scaleSystems;
    destination.parentIndices[first] = newParent;
    destination.LinkRunAfter(after, first, last);
    destination.AddToDeepChildCount(newParent, size);
    if (removeFromSource)
        RemoveSubtreeRun(source, index, sourceLast);
    return first;
}

TransformHierarchy* DetachSubtreeToNewHierarchy(TransformHierarchy& source, SInt32 index)
{
    const UInt32 size = source.deepChildCount[index];
    TransformHierarchy* h = CreateTransformHierarchy(size);
    if (h == nullptr)
        return nullptr;
    h->positionSystems = source.positionSystems;
    h->rotationSystems = source.rotationSystems;
    h->scaleSystems = source.scaleSystems;
    const SInt32 sourceLast = GetLastSubtreeSlot(source, index);
    // A fresh block hands out slots 0, 1, ... in order: the copy's root is 0.
    if (source.CopySubtree(index, *h, 0, false) != 0)
    {
        FreeTransformHierarchy(h);
        return nullptr;
    }
    RemoveSubtreeRun(source, index, sourceLast);
    return h;
}

namespace
{
// Mirroring commutes with the quaternion product (it is a conjugation by a
// unit quaternion or nothing), so the per-level mirrors of the root-down
// conversion fold into one: each component flips once per level that
// mirrors it. Then local = mirror(W^-1 * world), W the parent's world rotation.
Quaternionf UnmirrorThroughChain(const TransformHierarchy& h, SInt32 parent, const Quaternionf& q)
{
    bool flipX = false, flipY = false, flipZ = false;
    for (SInt32 p = parent; p >= 0; p = h.parentIndices[p])
    {
        const Quaternionf probe = MirrorRotationByScale(Quaternionf(1.0f, 1.0f, 1.0f, 1.0f), h.localTransforms[p].s);
        flipX ^= probe.x < 0.0f;
        flipY ^= probe.y < 0.0f;
        flipZ ^= probe.z < 0.0f;
    }
    return Quaternionf(flipX ? -q.x : q.x, flipY ? -q.y : q.y, flipZ ? -q.z : q.z, q.w);
}
} // namespace

Quaternionf WorldToLocalRotation(TransformAccess parent, const Quaternionf& worldRotation)
{
    const Quaternionf parentWorld = GetWorldRotation(parent);
    return UnmirrorThroughChain(*parent.hierarchy, parent.index, Conjugate(parentWorld) * worldRotation);
}

void WorldToLocalPositionAndRotation(TransformAccess parent, const Vector3f& worldPosition,
                                     const Quaternionf& worldRotation, Vector3f& localPosition,
                                     Quaternionf& localRotation)
{
    localPosition = InverseTransformPoint(parent, worldPosition);
    localRotation = WorldToLocalRotation(parent, worldRotation);
}

Quaternionf WorldToLocalRotationOfNode(TransformAccess node, const Quaternionf& worldRotation)
{
    const SInt32 parent = node.hierarchy->parentIndices[node.index];
    if (parent < 0)
        return worldRotation;
    return WorldToLocalRotation(TransformAccess{node.hierarchy, parent}, worldRotation);
}

Vector3f WorldToLocalPositionOfNode(TransformAccess node, const Vector3f& worldPosition)
{
    const SInt32 parent = node.hierarchy->parentIndices[node.index];
    if (parent < 0)
        return worldPosition;
    return InverseTransformPoint(TransformAccess{node.hierarchy, parent}, worldPosition);
}

void SetNodeWorldPose(TransformAccess node, const Vector3f& worldPosition, const Quaternionf& worldRotation,
                      const Matrix3x3f& worldScale)
{
    TransformHierarchy& h = *node.hierarchy;
    const SInt32 parent = h.parentIndices[node.index];
    const NodeTRS& old = h.localTransforms[node.index];
    Vector3f position = worldPosition;
    Quaternionf rotation = NormalizeRotationForStorage(worldRotation);
    Vector3f scale(worldScale.Get(0, 0), worldScale.Get(1, 1), worldScale.Get(2, 2));
    if (parent >= 0)
    {
        const TransformAccess parentAccess{node.hierarchy, parent};
        WorldToLocalPositionAndRotation(parentAccess, worldPosition, worldRotation, position, rotation);
        rotation = NormalizeRotationForStorage(rotation);

        // The world linear map wanted is rotation(Q) * worldScale; the
        // parents contribute their chain of rotation * scale. What is left
        // for the node, seen in its own rotated frame, should be diagonal:
        // take its diagonal as the local scale.
        Matrix3x3f chain;
        QuaternionToMatrix(h.localTransforms[parent].q, chain);
        chain.Scale(h.localTransforms[parent].s);
        Matrix3x3f level;
        for (SInt32 p = h.parentIndices[parent]; p >= 0; p = h.parentIndices[p])
        {
            QuaternionToMatrix(h.localTransforms[p].q, level);
            level.Scale(h.localTransforms[p].s);
            chain = level * chain;
        }
        if (chain.Invert())
        {
            Matrix3x3f world;
            QuaternionToMatrix(worldRotation, world);
            const Matrix3x3f localLinear = chain * (world * worldScale);
            Matrix3x3f localRotation;
            QuaternionToMatrix(rotation, localRotation);
            localRotation.Transpose();
            const Matrix3x3f diagonal = localRotation * localLinear;
            scale = Vector3f(diagonal.Get(0, 0), diagonal.Get(1, 1), diagonal.Get(2, 2));
        }
        else
        {
            // A flattened parent leaves no way to recover the scale.
            scale = old.s;
        }
    }
    SetNodeTRS(h, node.index, position, rotation, scale);
}
