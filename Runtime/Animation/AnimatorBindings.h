#pragma once

#include "Runtime/Animation/GenericBindingCache.h"
#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/math/Vector3f.h"

class Transform;
namespace ossira
{
struct AvatarConstant;
struct SkeletonNodeBinding;
struct ValueArray;
template <typename T> struct SkeletonPoseT;
namespace math
{
struct xform;
}
typedef SkeletonPoseT<math::xform> SkeletonPose;
namespace memory
{
class Allocator;
}
} // namespace ossira

// A transform left below the root of an optimized hierarchy: its own
// skeleton node (-1 when its name is no node) and the node it follows, which
// is a skinned mesh renderer's root bone when the transform carries one.
struct ExposedTransform
{
    Transform* transform;
    SInt32 node;
    SInt32 sourceNode;
};
static_assert(sizeof(ExposedTransform) == 16, "one 16-byte entry per exposed transform");

// The skeleton nodes of an avatar bound to the transforms below an
// animator's root: one transform per node (null where none is bound), found
// by path id (CRC-32 of the "/"-joined path below the root; the root is 0).
// An optimized hierarchy binds no nodes, only its exposed transforms. Bound
// and exposed transforms null their entry when they are destroyed.
struct AvatarBindings
{
    UInt64 nodeCount;
    Transform** transforms;
    UInt32 changeMask;
    SInt32 rootObjectID;
    UInt64 exposedCount;
    ExposedTransform* exposed;
    ossira::SkeletonPose* pose;
};

struct AnimatorTransformRecord
{
    UInt32 pathID;
    Transform* transform;
    SInt32 node;
};

namespace AnimatorBindings
{
// The hierarchy walk, pre-order: node indices from the avatar skeleton's ids
// (useSkeleton) or from the constant's skeleton name ids.
void CollectTransforms(Transform& root, UInt32 rootID, dynamic_array<AnimatorTransformRecord>& records,
                       const ossira::AvatarConstant* avatar, bool useSkeleton);
AvatarBindings* CreateAvatarBindings(Transform& root, const ossira::AvatarConstant* avatar,
                                     ossira::memory::Allocator& allocator);
// For a hierarchy optimized away: the root's direct children, each with the
// node of its name in the constant's skeleton name ids; those that follow no
// node are left out.
AvatarBindings* CreateOptimizedAvatarBindings(Transform& root, const ossira::AvatarConstant* avatar,
                                              ossira::memory::Allocator& allocator);
// The exposed flags of an optimized hierarchy's generic bindings, one per
// exposed transform: set where its own node is scaled by animation, that is
// named by a scale binding (kinds and path ids of all transform bindings,
// kept or not) or below such a node; a human avatar's human nodes never are.
void ComputeExposedFlags(const AvatarBindings& bindings, const ossira::AvatarConstant* avatar, const SInt32* kinds,
                         const UInt32* pathIDs, size_t bindingCount, UInt8* flags);
// Null does nothing.
void DestroyAvatarBindings(AvatarBindings* bindings, ossira::memory::Allocator& allocator);
// The local position and rotation of every bound node from firstNode on.
void WriteSkeletonPose(const AvatarBindings& bindings, const ossira::SkeletonPose& pose, UInt32 firstNode);
// The bound transforms' local position and rotation into the pose (unbound
// nodes keep theirs).
void ReadSkeletonPose(const AvatarBindings& bindings, ossira::SkeletonPose& pose);
// After writes without notification: delivers the changes pending in the
// transform's subtree, marked as made by animation (64) when byAnimation.
void ReportTransformChange(Transform& transform, bool byAnimation);

// The bound curve of a clip's generic binding on the transform its path
// names: custom codes through their interface, a game object's active state
// (not for the root, path 0), script fields, native fields; transforms are
// bound as transform bindings, never here. The value-type marker, or null.
const void* BindGenericBinding(GenericBindingCache& cache, const GenericBinding& binding, Transform& transform,
                               BoundCurve& out);
// The same for object-reference curves: custom codes and script fields only.
const void* BindObjectReferenceBinding(GenericBindingCache& cache, const GenericBinding& binding, Transform& transform,
                                       BoundCurve& out);

// Value slots of the kept transform bindings of a generic bindings record: a
// binding's slot is its position among the kept bindings of its value type
// (position: kind 1; rotation: kinds 2 and 4; scale: kind 3), bound or not.
struct TransformSlots
{
    // 3 for each bound position or rotation binding, 11 for a bound scale one.
    UInt32 changeMask = 0;
    // The slots of the bindings whose target is the root; the last wins.
    SInt32 rootPosition = -1;
    SInt32 rootRotation = -1;
    SInt32 rootScale = -1;
};
// Over the kept bindings (kinds, targets or null, skeleton nodes or -1):
// the change mask and root slots, and, when nodeSlots is given (nodeCount
// entries, all -1 on entry), each node's position, rotation and scale slot
// (-1 where no kept binding gives one), the table that carries a skeleton
// pose into the values; a later binding of a node and value type replaces
// an earlier one.
TransformSlots AssignTransformSlots(const SInt32* kinds, Transform* const* targets, const SInt32* nodes,
                                    size_t keptCount, const Transform* root, ossira::SkeletonNodeBinding* nodeSlots,
                                    size_t nodeCount);
// Whether a root position, rotation or scale binding exists (scaleOnly:
// a root scale binding).
bool HasRootTransformBindings(const TransformSlots& slots, bool scaleOnly);
// The root's local position and rotation (unless skipPositionRotation) and
// scale from their slots, then the change reported as ReportTransformChange.
void WriteRootTransform(const TransformSlots& slots, const ossira::ValueArray& values, Transform& root,
                        bool skipPositionRotation, bool byAnimation);
// Empties every entry whose target is the object (a destroyed target).
void ClearBoundCurvesOf(BoundCurve* entries, size_t count, const Object* target);

// Write-back of transform bindings (bind kinds 1-4 with their target): each
// takes the next value of its kind from the values (Euler bindings take
// rotations); entries without a target, or whose target is ignoredTarget,
// are skipped but still use up their value.
void WriteTransformValues(const BoundCurve* entries, size_t count, const ossira::ValueArray& values,
                          const Transform* ignoredTarget);
// Write-back of object references: kind 9 stores the referenced object's
// managed wrapper in the script field, custom kinds go through their
// interface; changed targets are woken as for floats.
void WriteObjectProperties(BoundCurve* entries, size_t count, const SInt32* instanceIDs);

// Write-back of generic float properties: kind 7 sets the game object
// active when the value's magnitude is above 0.001, kind 6 stores 1 or 0 by
// the same test, kind 5 the float, custom kinds go through their interface.
// Each target whose bool or float changed is woken (AwakeAfterLoad 16) once
// per run of consecutive changed entries.
void WriteFloatProperties(BoundCurve* entries, size_t count, const float* values);

// Degrees, rotation order 4 of the quaternion-to-Euler conversion.
Vector3f QuaternionToEulerDegrees(const Quaternionf& q);
// Whether a component of current differs from the stored constant by more
// than 0.00001 (a NaN difference counts as differing).
bool DiffersFromConstant(const float* current, const float* constant, int count);
// The current value of a transform binding of kind 1-4 (3 floats, 4 for
// kind 2), as the constant optimization compares it.
int ReadTransformValue(const Transform& transform, int kind, float* out);
// The constant optimization: how many of the transform bindings (kinds and
// their walk-record transforms, null without one) stay bound. From the first
// candidate on, a binding whose transform differs from its constant (the
// next 3 default floats, 4 for kind 2) makes every binding up to it stay.
size_t KeptTransformBindingCount(const SInt32* kinds, Transform* const* transforms, size_t count, size_t firstCandidate,
                                 const float* defaults, bool allowOptimization);
} // namespace AnimatorBindings
