#pragma once

#include <cmath>

#include "Runtime/BaseClasses/transform/TransformAccess.h"
#include "Runtime/BaseClasses/transform/TransformHierarchy.h"
#include "Runtime/core/Types.h"
#include "Runtime/math/Matrix3x3f.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/math/Vector3f.h"

// Structural edits and conversions on a TransformHierarchy that the setters
// and the reparenting code share. They touch node storage only: owners
// (Transform objects) are rebound by the callers.

// Change masks of the three value kinds: a rotation moves the positions of
// the descendants, a scale (or a new parent) moves everything.
inline UInt32 GetPositionChangeMask(const TransformHierarchy& h)
{
    return h.positionSystems;
}
inline UInt32 GetRotationChangeMask(const TransformHierarchy& h)
{
    return h.positionSystems | h.rotationSystems;
}
inline UInt32 GetScaleChangeMask(const TransformHierarchy& h)
{
    return h.positionSystems | h.rotationSystems | h.scaleSystems;
}

// systemChanged |= mask & systemInterested for every node of the subtree of
// index, and the same bits into combinedSystemChanged.
void MarkSubtreeChanged(TransformHierarchy& h, SInt32 index, UInt32 mask);

// The last slot of index's subtree along the depth-first chain.
SInt32 GetLastSubtreeSlot(const TransformHierarchy& h, SInt32 index);

// Takes the run first .. last out of the depth-first chain; the run keeps its
// inner links and ends in -1 on both sides.
void UnlinkRun(TransformHierarchy& h, SInt32 first, SInt32 last);

// Puts an unlinked run at the head of the free chain, clearing its owners.
void ReturnRunToFreeChain(TransformHierarchy& h, SInt32 first, SInt32 last);

// Moves the subtree of index inside its hierarchy so that it becomes a child
// of newParent, linked in the chain right after slot after: the subtree size
// leaves the old ancestors and joins the new ones.
void MoveSubtreeWithinHierarchy(TransformHierarchy& h, SInt32 index, SInt32 newParent, SInt32 after);

// Copies the subtree of index of source into free slots of destination under
// newParent, linked after slot after, and adds its size to the new ancestors.
// With removeFromSource the run leaves source: its size leaves the old
// ancestors and its slots go to the head of source's free chain (not for a
// whole hierarchy, which the caller releases). The copies keep their change
// words; the destination's kind masks take in the source's. slotMap (source
// capacity entries, may be null) receives the new
// slots. Returns the new slot of index, or -1 (nothing changed) when the
// destination lacks room.
SInt32 MoveSubtreeToHierarchy(TransformHierarchy& source, SInt32 index, TransformHierarchy& destination,
                              SInt32 newParent, SInt32 after, bool removeFromSource, SInt32* slotMap = nullptr);

// Copies the subtree of index into a new hierarchy of capacity exactly its
// size (slots 0 .. size - 1, slot 0 the new root), then takes the run out of
// source as MoveSubtreeToHierarchy does. The new hierarchy copies source's
// system masks. Null (source unchanged) when the block cannot be had.
TransformHierarchy* DetachSubtreeToNewHierarchy(TransformHierarchy& source, SInt32 index);

// Stores a rotation the way every setter does: divided by its length when the
// squared length is above 1e-30, otherwise the identity. Inline: every
// rotation setter runs it.
inline Quaternionf NormalizeRotationForStorage(const Quaternionf& q)
{
    const float sqrLength = SqrMagnitude(q);
    // A squared length of exactly 1 divides by exactly 1: most rotations
    // stored again (a pose put back, a rotation read and set) skip the root
    // and the divisions.
    if (sqrLength == 1.0f)
        return q;
    if (sqrLength > 1e-30f)
        return q / std::sqrt(sqrLength);
    return Quaternionf::identity;
}

// World to local conversions through the parent node: the position as the
// parent's InverseTransformPoint, the rotation level by level from the root
// down, q = mirror(R_j^-1 * q, S_j).
Quaternionf WorldToLocalRotation(TransformAccess parent, const Quaternionf& worldRotation);
void WorldToLocalPositionAndRotation(TransformAccess parent, const Vector3f& worldPosition,
                                     const Quaternionf& worldRotation, Vector3f& localPosition,
                                     Quaternionf& localRotation);

// The local rotation that gives the node the world rotation worldRotation:
// WorldToLocalRotation of its parent, or the value itself for a root slot.
Quaternionf WorldToLocalRotationOfNode(TransformAccess node, const Quaternionf& worldRotation);
Vector3f WorldToLocalPositionOfNode(TransformAccess node, const Vector3f& worldPosition);

// Writes the node's local position, rotation and scale so that its world
// position and rotation become the given ones and its world scale matrix
// (GetWorldScaleMatrix) comes as close to worldScale as its ancestors allow.
// Nothing is marked or sent.
void SetNodeWorldPose(TransformAccess node, const Vector3f& worldPosition, const Quaternionf& worldRotation,
                      const Matrix3x3f& worldScale);
