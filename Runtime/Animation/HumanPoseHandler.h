#pragma once

#include "Runtime/Animation/ossira/memory/Allocator.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/math/Vector3f.h"

class Avatar;
class Transform;
struct AvatarBindings;
namespace ossira
{
struct AvatarConstant;
struct MotionBlendRecord;
struct SkeletonNodeBinding;
struct ValueArray;
template <typename T> struct SkeletonPoseT;
namespace math
{
struct xform;
}
typedef SkeletonPoseT<math::xform> SkeletonPose;
} // namespace ossira

// Reads and writes a humanoid's pose in muscle space: a human avatar bound
// to the transforms under a root. Muscles are 95 floats: 55 body values,
// then 20 for the left hand and 20 for the right. Without a human avatar or
// a root the handler stays empty and both calls answer false; so they do
// once the avatar or the root is destroyed, or the avatar rebuilt.
class HumanPoseHandler
{
public:
    static constexpr int kMuscleCount = 95;

    HumanPoseHandler(Avatar* avatar, Transform* root);
    virtual ~HumanPoseHandler();

    bool IsBound() const { return m_AvatarConstant != nullptr; }
    bool GetHumanPose(Vector3f& bodyPosition, Quaternionf& bodyRotation, float* muscles);
    bool SetHumanPose(const Vector3f& bodyPosition, const Quaternionf& bodyRotation, const float* muscles);
    // The body rotation a read reports for the human pose's root rotation:
    // normalized, or the identity when it has (almost) no length.
    static Quaternionf BodyRotation(const Quaternionf& root);

private:
    bool StillBound() const;

    ossira::memory::OssiraAllocator m_Allocator;
    const ossira::AvatarConstant* m_AvatarConstant = nullptr;
    Transform* m_Root = nullptr;
    const Avatar* m_Avatar = nullptr;
    InstanceID m_AvatarID = 0;
    InstanceID m_RootID = 0;
    AvatarBindings* m_AvatarBindings = nullptr;
    ossira::SkeletonPose* m_AvatarPose = nullptr;
    ossira::SkeletonPose* m_AvatarWorkPose = nullptr;
    ossira::SkeletonPose* m_HumanPose = nullptr;
    ossira::SkeletonPose* m_HumanWorkPose1 = nullptr;
    ossira::SkeletonPose* m_HumanWorkPose2 = nullptr;
    ossira::SkeletonPose* m_HumanWorkPose3 = nullptr;
    ossira::SkeletonPose* m_HumanWorkPose4 = nullptr;
};

// Generic root motion: expresses the root-motion bone's values relative to
// reference and leaves the skeleton root at the identity. bindings holds one
// entry per avatar node; poseA and poseB are poses of the avatar's root-motion
// skeleton, whose last node is the bone. Nothing happens for an avatar
// without a root-motion bone or with poses too small for its chain.
void ReRootRootMotionBone(const ossira::AvatarConstant* avatar, const ossira::SkeletonNodeBinding* bindings,
                          const ossira::math::xform& reference, ossira::ValueArray* values, ossira::SkeletonPose* poseA,
                          ossira::SkeletonPose* poseB);
// Re-roots values against the motion now, and with withStartAndStop also
// start and stop against the motion at the clip's start and stop.
void ReRootRootMotionReferences(const ossira::AvatarConstant* avatar, const ossira::SkeletonNodeBinding* bindings,
                                const ossira::MotionBlendRecord& motion, ossira::ValueArray* values,
                                ossira::ValueArray* start, ossira::ValueArray* stop, ossira::SkeletonPose* poseA,
                                ossira::SkeletonPose* poseB, bool withStartAndStop);
