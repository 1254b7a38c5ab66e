/*
 * Writes position, rotation and scale into a transform's node, given in local or world space.
 * World values are first converted through the ancestors, then stored and compared as local ones.
 * A difference marks the whole subtree for the change systems, with a mask chosen by what changed.
 * The notifying setters then call SendTransformChanged, whereas the local setters without
 * notification collect flags in pendingChangeFlags. The hierarchy must exist before a node can be
 * addressed, so the setters begin with PrepareNode and give up when it returns null.
 */
#include <cmath>

#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/BaseClasses/transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/transform/TransformHierarchyEditing.h"
#include "Runtime/BaseClasses/transform/TransformQueries.h"

// Every setter writes the new value into the node record first, then compares
// it with the old one exactly: only a difference marks the change systems
// and notifies (or defers). NaN never compares equal, so it always counts.

namespace
{
// The node's hierarchy, built first when the transform has none yet.
TransformHierarchy* PrepareNode(Transform& transform)
{
    if (transform.GetHierarchy() == nullptr)
        transform.EnsureHierarchy();
    // Can still be null after the attempt to build it, which is why callers test the result.
    return transform.GetHierarchy();
}

bool StorePosition(NodeTRS& node, const Vector3f& position)
{
    const Vector3f old = node.t;
    node.t = position;
    node.tPad = 0.0f;
    // The value is stored even when this returns false: replacing 0.0 by -0.0 changes the record
    // but compares equal and is not reported.
    return !(old.x == position.x && old.y == position.y && old.z == position.z);
}

bool StoreRotation(NodeTRS& node, const Quaternionf& rotation)
{
    const Quaternionf old = node.q;
    // The converted value is both stored and compared, not the argument. The test is by component,
    // so a stored q replaced by -q counts as a change although both describe the same rotation.
    const Quaternionf q = NormalizeRotationForStorage(rotation);
    node.q = q;
    return !(old.x == q.x && old.y == q.y && old.z == q.z && old.w == q.w);
}

// Takes the hierarchy and index, not just the node, because the node's transform type is
// recomputed too. That must follow the write of the new scale.
bool StoreScale(TransformHierarchy& h, SInt32 index, const Vector3f& scale)
{
    NodeTRS& node = h.localTransforms[index];
    const Vector3f old = node.s;
    node.s = scale;
    node.sPad = 0.0f;
    h.RecomputeTransformType(index);
    return !(old.x == scale.x && old.y == scale.y && old.z == scale.z);
}
} // namespace

// ---- With notification ----

void Transform::SetLocalPosition(const Vector3f& position)
{
    TransformHierarchy* h = PrepareNode(*this);
    if (h == nullptr)
        return;
    if (StorePosition(h->localTransforms[m_NodeIndex], position))
    {
        MarkSubtreeChanged(*h, m_NodeIndex, GetPositionChangeMask(*h));
        SendTransformChanged(kPositionChanged);
    }
}

// The comparison is made on the local result, so a world position that converts to the stored
// local one reports nothing.
void Transform::SetPosition(const Vector3f& position)
{
    TransformHierarchy* h = PrepareNode(*this);
    if (h == nullptr)
        return;
    const Vector3f local = WorldToLocalPositionOfNode(GetTransformAccess(), position);
    if (StorePosition(h->localTransforms[m_NodeIndex], local))
    {
        MarkSubtreeChanged(*h, m_NodeIndex, GetPositionChangeMask(*h));
        SendTransformChanged(kPositionChanged);
    }
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    TransformHierarchy* h = PrepareNode(*this);
    if (h == nullptr)
        return;
    if (StoreRotation(h->localTransforms[m_NodeIndex], rotation))
    {
        MarkSubtreeChanged(*h, m_NodeIndex, GetRotationChangeMask(*h));
        SendTransformChanged(kRotationChanged);
    }
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    TransformHierarchy* h = PrepareNode(*this);
    if (h == nullptr)
        return;
    const Quaternionf local = WorldToLocalRotationOfNode(GetTransformAccess(), rotation);
    if (StoreRotation(h->localTransforms[m_NodeIndex], local))
    {
        MarkSubtreeChanged(*h, m_NodeIndex, GetRotationChangeMask(*h));
        SendTransformChanged(kRotationChanged);
    }
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    TransformHierarchy* h = PrepareNode(*this);
    if (h == nullptr)
        return;
    if (StoreScale(*h, m_NodeIndex, scale))
    {
        MarkSubtreeChanged(*h, m_NodeIndex, GetScaleChangeMask(*h));
        // Sends all three flags although only the scale was written, matching the wider scale mask
        // used for the subtree.
        SendTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged);
    }
}

namespace
{
// Both values through the parent in one conversion. False when neither
// changed; otherwise mask receives the systems to mark.
bool StorePositionAndRotation(Transform& transform, TransformHierarchy& h, const Vector3f& position,
                              const Quaternionf& rotation, UInt32& mask)
{
    const TransformAccess access = transform.GetTransformAccess();
    Vector3f localPosition = position;
    Quaternionf localRotation = rotation;
    const SInt32 parent = h.parentIndices[access.index];
    // A root has no parent to convert through, so its world values are stored as local ones.
    // Otherwise the conversion starts at the parent's slot.
    if (parent >= 0)
        WorldToLocalPositionAndRotation(TransformAccess{&h, parent}, position, rotation, localPosition, localRotation);
    NodeTRS& node = h.localTransforms[access.index];
    // Kept as two statements: joining the calls with || would skip storing the rotation whenever
    // the position had changed.
    const bool positionChanged = StorePosition(node, localPosition);
    const bool rotationChanged = StoreRotation(node, localRotation);
    // When both changed the rotation mask is used alone; the position mask serves only a pure
    // move. If neither changed, mask is set but the caller ignores it.
    mask = rotationChanged ? GetRotationChangeMask(h) : GetPositionChangeMask(h);
    return positionChanged || rotationChanged;
}
} // namespace

void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    TransformHierarchy* h = PrepareNode(*this);
    if (h == nullptr)
        return;
    UInt32 mask = 0;
    if (StorePositionAndRotation(*this, *h, position, rotation, mask))
    {
        MarkSubtreeChanged(*h, m_NodeIndex, mask);
        // Both flags are sent even if just one of the two values differed.
        SendTransformChanged(kPositionChanged | kRotationChanged);
    }
}

void Transform::SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    TransformHierarchy* h = PrepareNode(*this);
    if (h == nullptr)
        return;
    NodeTRS& node = h->localTransforms[m_NodeIndex];
    // All three stores run before any decision, so that one mark and one notification cover the
    // whole call. The widest change picks the mask: scale first, then rotation, then position.
    const bool positionChanged = StorePosition(node, position);
    const bool rotationChanged = StoreRotation(node, rotation);
    const bool scaleChanged = StoreScale(*h, m_NodeIndex, scale);
    if (scaleChanged)
    {
        MarkSubtreeChanged(*h, m_NodeIndex, GetScaleChangeMask(*h));
        SendTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged);
    }
    else if (positionChanged || rotationChanged)
    {
        MarkSubtreeChanged(*h, m_NodeIndex, rotationChanged ? GetRotationChangeMask(*h) : GetPositionChangeMask(*h));
        SendTransformChanged(kPositionChanged | kRotationChanged);
    }
}

void Transform::SetLocalEulerAngles(const Vector3f& eulerDegrees, int order)
{
    // Pi / 180, so 90 degrees become about 1.5708 radians.
    const float kDegreesToRadians = 0.017453292f;
    SetLocalRotation(EulerToQuaternion(eulerDegrees * kDegreesToRadians, order));
}

// Turns the node around an axis given in world space, with the angle in radians. The position is
// left alone, so the node spins in place.
void Transform::RotateAround(const Vector3f& axis, float angle)
{
    TransformHierarchy* h = PrepareNode(*this);
    if (h == nullptr)
        return;
    const float sqrLength = SqrMagnitude(axis);
    // The axis need not have unit length. A nearly zero axis gives no rotation instead of a
    // division by zero.
    const Vector3f r = sqrLength > 1e-30f ? axis / std::sqrt(sqrLength) * angle : Vector3f::zero;
    // The magnitude is not negative; the sign of the angle lives on in r. Axis (0, 2, 0) with
    // angle -1 gives r = (0, -1, 0) and a = 1, hence the quaternion (0, -sin 0.5, 0, cos 0.5).
    const float a = Magnitude(r);
    Quaternionf axisRotation = Quaternionf::identity;
    if (a != 0.0f)
    {
        const Vector3f v = r / a * std::sin(a * 0.5f);
        axisRotation = Quaternionf(v.x, v.y, v.z, std::cos(a * 0.5f));
    }
    const TransformAccess access = GetTransformAccess();
    // Multiplying from the left applies the turn after the current world rotation, which is what
    // makes the axis a world axis.
    const Quaternionf world = axisRotation * GetWorldRotation(access);
    if (StoreRotation(h->localTransforms[m_NodeIndex], WorldToLocalRotationOfNode(access, world)))
    {
        MarkSubtreeChanged(*h, m_NodeIndex, GetRotationChangeMask(*h));
        SendTransformChanged(kRotationChanged);
    }
}

void Transform::SetPositionByLocalPoint(const Vector3f& target, const Vector3f& localPoint)
{
    if (PrepareNode(*this) == nullptr)
        return;
    const TransformAccess access = GetTransformAccess();
    // Shifts the node by the distance from the point's present world position to the target. On
    // one axis, with the node at 3, the point at 5 and the target at 10, the new position is 10 -
    // 5 + 3 = 8. Rotation and scale stay, so the point lands on the target.
    SetPosition(target - ::TransformPoint(access, localPoint) + GetWorldPosition(access));
}

// ---- Without notification ----

void Transform::SetLocalPositionWithoutNotification(const Vector3f& position)
{
    TransformHierarchy* h = PrepareNode(*this);
    if (h == nullptr)
        return;
    if (StorePosition(h->localTransforms[m_NodeIndex], position))
    {
        MarkSubtreeChanged(*h, m_NodeIndex, GetPositionChangeMask(*h));
        // The change systems are marked at once and only the notification is put off. Using |=
        // keeps flags from earlier silent changes to the same node.
        h->pendingChangeFlags[m_NodeIndex] |= kPositionChanged;
    }
}

void Transform::SetLocalRotationWithoutNotification(const Quaternionf& rotation)
{
    TransformHierarchy* h = PrepareNode(*this);
    if (h == nullptr)
        return;
    if (StoreRotation(h->localTransforms[m_NodeIndex], rotation))
    {
        MarkSubtreeChanged(*h, m_NodeIndex, GetRotationChangeMask(*h));
        h->pendingChangeFlags[m_NodeIndex] |= kRotationChanged;
    }
}

void Transform::SetLocalScaleWithoutNotification(const Vector3f& scale)
{
    TransformHierarchy* h = PrepareNode(*this);
    if (h == nullptr)
        return;
    if (StoreScale(*h, m_NodeIndex, scale))
    {
        MarkSubtreeChanged(*h, m_NodeIndex, GetScaleChangeMask(*h));
        // Only the scale flag is recorded, whereas SetLocalScale sends the position and rotation
        // flags as well.
        h->pendingChangeFlags[m_NodeIndex] |= kScaleChanged;
    }
}

// The world-space variants mark the subtree but, unlike the local ones, add nothing to
// pendingChangeFlags.
void Transform::SetPositionWithoutNotification(const Vector3f& position)
{
    TransformHierarchy* h = PrepareNode(*this);
    if (h == nullptr)
        return;
    const Vector3f local = WorldToLocalPositionOfNode(GetTransformAccess(), position);
    if (StorePosition(h->localTransforms[m_NodeIndex], local))
        MarkSubtreeChanged(*h, m_NodeIndex, GetPositionChangeMask(*h));
}

void Transform::SetRotationWithoutNotification(const Quaternionf& rotation)
{
    TransformHierarchy* h = PrepareNode(*this);
    if (h == nullptr)
        return;
    const Quaternionf local = WorldToLocalRotationOfNode(GetTransformAccess(), rotation);
    if (StoreRotation(h->localTransforms[m_NodeIndex], local))
        MarkSubtreeChanged(*h, m_NodeIndex, GetRotationChangeMask(*h));
}

void Transform::SetPositionAndRotationWithoutNotification(const Vector3f& position, const Quaternionf& rotation)
{
    TransformHierarchy* h = PrepareNode(*this);
    if (h == nullptr)
        return;
    UInt32 mask = 0;
    // The mask is valid only when the store reports a change, as in SetPositionAndRotation.
    if (StorePositionAndRotation(*this, *h, position, rotation, mask))
        MarkSubtreeChanged(*h, m_NodeIndex, mask);
}

// Hands the complete pose to SetNodeWorldPose, the call SetParent uses to keep a pose. This method
// itself does not compare, mark or notify, so a caller that needs those must see to them.
void Transform::SetWorldPose(const Vector3f& position, const Quaternionf& rotation, const Matrix3x3f& worldScale)
{
    if (PrepareNode(*this) == nullptr)
        return;
    SetNodeWorldPose(GetTransformAccess(), position, rotation, worldScale);
}
