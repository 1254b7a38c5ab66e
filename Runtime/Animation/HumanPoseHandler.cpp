/*
 * Converts between the transforms under a root and a humanoid's muscle values. A read goes from
 * transforms to avatar pose to human pose to muscles; a write retargets the muscles onto the human
 * pose, fits that into the avatar pose and writes the transforms. Both ask StillBound first,
 * because the handler keeps plain pointers, and both overwrite the same preallocated poses, so
 * calls on one handler must not overlap. The free functions at the end stand apart: they
 * re-express a root-motion bone relative to a reference, in poses the caller supplies.
 */
#include "Runtime/Animation/HumanPoseHandler.h"

#include <cmath>

#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/ossira/AvatarConstant.h"
#include "Runtime/Animation/ossira/PlayableNodeOutput.h"
#include "Runtime/Animation/ossira/animation/ClipValues.h"
#include "Runtime/Animation/ossira/human/Human.h"
#include "Runtime/Animation/ossira/human/HumanIK.h"
#include "Runtime/Animation/ossira/human/HumanRetarget.h"
#include "Runtime/Animation/ossira/skeleton/Skeleton.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/strings/FormatString.h"

using namespace ossira;

namespace
{
// Null stands for a missing constant, a generic avatar or an empty human skeleton. A non-null
// result therefore has at least one node, which GetHumanPose relies on when it writes node 0.
const human::Human* HumanOf(const AvatarConstant* constant)
{
    const human::Human* human = constant != nullptr ? constant->m_Human.Get() : nullptr;
    return human != nullptr && human->m_Skeleton.Get() != nullptr && human->m_Skeleton->m_Count > 0 ? human : nullptr;
}

// The human root's avatar node: the first entry of the index array.
SInt32 HumanRootNode(const AvatarConstant* constant)
{
    const SInt32* indices = constant->m_HumanSkeletonIndexArray.Get();
    return indices != nullptr && constant->m_HumanSkeletonIndexCount > 0 ? indices[0] : -1;
}
} // namespace

// An early return leaves m_AvatarConstant null, and that null is what IsBound and StillBound read
// as an empty handler.
HumanPoseHandler::HumanPoseHandler(Avatar* avatar, Transform* root) : m_Allocator(kMemAnimation)
{
    // Scripts may pass any of these as null or a generic avatar.
    const AvatarConstant* constant = avatar != nullptr ? avatar->GetAsset() : nullptr;
    // The order matters: HumanOf also rejects a null constant, so the tests after it may
    // dereference constant.
    if (root == nullptr || HumanOf(constant) == nullptr || constant->m_AvatarSkeleton.Get() == nullptr ||
        constant->m_AvatarSkeletonPose.Get() == nullptr || HumanRootNode(constant) < 0)
        return;
    m_AvatarConstant = constant;
    m_Root = root;
    m_Avatar = avatar;
    // The ids are kept beside the pointers because a pointer alone cannot tell whether its object
    // still exists.
    m_AvatarID = avatar->GetInstanceID();
    m_RootID = root->GetInstanceID();
    m_AvatarBindings = AnimatorBindings::CreateAvatarBindings(*root, constant, m_Allocator);
    const Skeleton* avatarSkeleton = constant->m_AvatarSkeleton.Get();
    const Skeleton* humanSkeleton = constant->m_Human->m_Skeleton.Get();
    // Two sizes of pose: the avatar poses are indexed by avatar node, the human ones by human
    // node. Only m_HumanSkeletonIndexArray leads from a human index to an avatar index.
    m_AvatarPose = CreateSkeletonPose(avatarSkeleton, m_Allocator);
    m_AvatarWorkPose = CreateSkeletonPose(avatarSkeleton, m_Allocator);
    m_HumanPose = CreateSkeletonPose(humanSkeleton, m_Allocator);
    m_HumanWorkPose1 = CreateSkeletonPose(humanSkeleton, m_Allocator);
    m_HumanWorkPose2 = CreateSkeletonPose(humanSkeleton, m_Allocator);
    m_HumanWorkPose3 = CreateSkeletonPose(humanSkeleton, m_Allocator);
    m_HumanWorkPose4 = CreateSkeletonPose(humanSkeleton, m_Allocator);
}

HumanPoseHandler::~HumanPoseHandler()
{
    AnimatorBindings::DestroyAvatarBindings(m_AvatarBindings, m_Allocator);
    for (SkeletonPose** pose : {&m_AvatarPose, &m_AvatarWorkPose, &m_HumanPose, &m_HumanWorkPose1, &m_HumanWorkPose2,
                                &m_HumanWorkPose3, &m_HumanWorkPose4})
    {
        if (*pose != nullptr)
            DestroySkeletonPose(*pose, m_Allocator);
        *pose = nullptr;
    }
    m_AvatarBindings = nullptr;
    m_AvatarConstant = nullptr;
}

Quaternionf HumanPoseHandler::BodyRotation(const Quaternionf& root)
{
    // Example: (0, 0, 0, 2) has squared length 4, so scale is 0.5 and the result is (0, 0, 0, 1).
    const float lengthSquared = root.x * root.x + root.y * root.y + root.z * root.z + root.w * root.w;
    // Written as a negated test so that a NaN length also ends in the identity; lengthSquared <=
    // 1e-30f would let it through.
    if (!(lengthSquared > 1e-30f))
        return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    const float scale = 1.0f / std::sqrt(lengthSquared);
    return Quaternionf(root.x * scale, root.y * scale, root.z * scale, root.w * scale);
}

// The handler holds neither the avatar nor the root: a script may destroy
// them, or rebuild the avatar, while it keeps the handler.
bool HumanPoseHandler::StillBound() const
{
    // Each id is looked up without loading and compared by address before m_Avatar is
    // dereferenced; the short circuit keeps a destroyed avatar from being touched. The GetAsset
    // comparison catches an avatar that now has another constant.
    return m_AvatarConstant != nullptr &&
           FindObjectFromInstanceID(m_AvatarID, kFindObjectDontLoad) == static_cast<const Object*>(m_Avatar) &&
           m_Avatar->GetAsset() == m_AvatarConstant &&
           FindObjectFromInstanceID(m_RootID, kFindObjectDontLoad) == static_cast<const Object*>(m_Root);
}

// When the answer is false the outputs are left untouched. muscles must have room for kMuscleCount
// floats.
bool HumanPoseHandler::GetHumanPose(Vector3f& bodyPosition, Quaternionf& bodyRotation, float* muscles)
{
    if (muscles == nullptr || !StillBound())
        return false;
    const AvatarConstant* constant = m_AvatarConstant;
    const human::Human* human = constant->m_Human.Get();
    const Skeleton* avatarSkeleton = constant->m_AvatarSkeleton.Get();
    const SInt32 r = HumanRootNode(constant);

    // The stored pose goes in first, so a node the read does not overwrite holds the avatar's own
    // value and not one left by an earlier call.
    SkeletonPoseCopy(constant->m_AvatarSkeletonPose.Get(), m_AvatarPose);
    AnimatorBindings::ReadSkeletonPose(*m_AvatarBindings, *m_AvatarPose);
    SkeletonPoseComputeGlobalNode(avatarSkeleton, m_AvatarPose, m_AvatarWorkPose, r, -1);
    SkeletonPoseCopyByID(avatarSkeleton, m_AvatarPose, human->m_Skeleton.Get(), m_HumanPose);
    // Human node 0 has no parents in the human skeleton, so it takes the global transform of r;
    // with the local one, the avatar nodes above r would be lost.
    m_HumanPose->m_X[0] = m_AvatarWorkPose->m_X[r];

    human::HumanPose pose;
    human::HumanPoseInit(pose);
    human::RetargetFrom(human, m_HumanPose, pose, m_HumanWorkPose1, m_HumanWorkPose2, m_HumanWorkPose3,
                        m_HumanWorkPose4, nullptr);

    const math::xform& root = pose.m_RootX;
    bodyPosition = Vector3f(root.t.x, root.t.y, root.t.z);
    bodyRotation = BodyRotation(Quaternionf(root.q.x, root.q.y, root.q.z, root.q.w));
    for (UInt32 i = 0; i < human::kLastMuscle; ++i)
        muscles[i] = pose.m_DoFArray[i];
    // Layout: 0-54 body, 55-74 left hand, 75-94 right hand. Hand value 3 lands at 58 for the left
    // and 78 for the right.
    for (UInt32 i = 0; i < human::kHandMuscleCount; ++i)
    {
        muscles[human::kLastMuscle + i] = pose.m_LeftHandPose.m_DoFArray[i];
        muscles[human::kLastMuscle + human::kHandMuscleCount + i] = pose.m_RightHandPose.m_DoFArray[i];
    }
    return true;
}

bool HumanPoseHandler::SetHumanPose(const Vector3f& bodyPosition, const Quaternionf& bodyRotation, const float* muscles)
{
    // All input is checked before any pose is changed, so a refused call leaves the transforms as
    // they were.
    if (muscles == nullptr || !StillBound())
        return false;
    // Script values: a non-finite one would reach every bound transform.
    const float body[7] = {bodyPosition.x, bodyPosition.y, bodyPosition.z, bodyRotation.x,
                           bodyRotation.y, bodyRotation.z, bodyRotation.w};
    // Entries 0-2 are the position and 3-6 the rotation, which selects the message: i = 4 is
    // bodyRotation.y.
    for (int i = 0; i < 7; ++i)
        if (!std::isfinite(body[i]))
        {
            WarningString(i < 3 ? "HumanPoseHandler.SetHumanPose: bodyPosition must be finite; the pose is not set"
                                : "HumanPoseHandler.SetHumanPose: bodyRotation must be finite; the pose is not set");
            return false;
        }
    for (int i = 0; i < kMuscleCount; ++i)
        if (!std::isfinite(muscles[i]))
        {
            WarningString(
                FormatString("HumanPoseHandler.SetHumanPose: muscles[%d] must be finite; the pose is not set", i)
                    .c_str());
            return false;
        }
    const AvatarConstant* constant = m_AvatarConstant;
    const human::Human* human = constant->m_Human.Get();
    const Skeleton* avatarSkeleton = constant->m_AvatarSkeleton.Get();
    const Skeleton* humanSkeleton = human->m_Skeleton.Get();
    const SInt32 r = HumanRootNode(constant);

    // The root's world transform goes both to the retarget and into avatar node 0, so the human
    // and avatar globals combined below share one space.
    math::xform avatarRoot;
    const Vector3f position = m_Root->GetPosition();
    const Quaternionf rotation = m_Root->GetRotation();
    const Vector3f scale = m_Root->GetWorldScaleLossy();
    avatarRoot.t = math::float3(position.x, position.y, position.z);
    avatarRoot.q = math::float4(rotation.x, rotation.y, rotation.z, rotation.w);
    avatarRoot.s = math::float3(scale.x, scale.y, scale.z);

    human::HumanPose pose;
    human::HumanPoseInit(pose);
    pose.m_RootX.t = math::float3(bodyPosition.x, bodyPosition.y, bodyPosition.z);
    pose.m_RootX.q = math::float4(bodyRotation.x, bodyRotation.y, bodyRotation.z, bodyRotation.w);
    for (UInt32 i = 0; i < human::kLastMuscle; ++i)
        pose.m_DoFArray[i] = muscles[i];
    for (UInt32 i = 0; i < human::kHandMuscleCount; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = muscles[human::kLastMuscle + i];
        pose.m_RightHandPose.m_DoFArray[i] = muscles[human::kLastMuscle + human::kHandMuscleCount + i];
    }

    human::HumanPose placed;
    human::RetargetTo(human, pose, nullptr, avatarRoot, placed, m_HumanPose, m_HumanWorkPose3);
    // The twist solve and the re-rooting below edit this copy.
    SkeletonPoseCopy(m_HumanPose, m_HumanWorkPose1);
    human::HumanTwistSolve(human, m_HumanWorkPose1, m_HumanWorkPose2);

    // Avatar nodes without a human counterpart keep these stored values, since the loop below
    // replaces only mapped nodes.
    SkeletonPoseCopy(constant->m_AvatarSkeletonPose.Get(), m_AvatarPose);
    m_AvatarPose->m_X[0] = avatarRoot;
    SkeletonPoseComputeGlobalNode(avatarSkeleton, m_AvatarPose, m_AvatarWorkPose, r, -1);
    // Taken before node 0 changes: node 1 must keep this global place when node 0 moves to r. With
    // positions only, node 0 at 1 and node 1 at 0.5 give 1.5; if r is at 1.2, node 1 becomes 0.3.
    const math::xform humanRootGlobal = xformMul(m_HumanWorkPose1->m_X[0], m_HumanWorkPose1->m_X[1]);
    m_HumanWorkPose1->m_X[0] = m_AvatarWorkPose->m_X[r];
    m_HumanWorkPose1->m_X[1] = xformInvMul(m_HumanWorkPose1->m_X[0], humanRootGlobal);
    // Only now may node 0 become local: the line above needed its global form, while the avatar
    // pose it is copied into holds local transforms.
    m_HumanWorkPose1->m_X[0] = m_AvatarPose->m_X[r];

    const SInt32* indices = constant->m_HumanSkeletonIndexArray.Get();
    // Stops at the shorter of the two counts and skips entries that name no avatar node.
    for (UInt32 i = 0; i < constant->m_HumanSkeletonIndexCount && i < humanSkeleton->m_Count; ++i)
        if (indices[i] >= 0 && UInt32(indices[i]) < avatarSkeleton->m_Count)
            m_AvatarPose->m_X[indices[i]] = m_HumanWorkPose1->m_X[i];

    AnimatorBindings::WriteSkeletonPose(*m_AvatarBindings, *m_AvatarPose, 1);
    AnimatorBindings::ReportTransformChange(*m_Root, false);
    return true;
}

void ReRootRootMotionBone(const AvatarConstant* avatar, const SkeletonNodeBinding* bindings,
                          const math::xform& reference, ValueArray* values, SkeletonPose* poseA, SkeletonPose* poseB)
{
    // A bone index of -1 means the avatar has no root-motion bone; values then stay unchanged.
    if (avatar == nullptr || bindings == nullptr || values == nullptr || poseA == nullptr || poseB == nullptr ||
        avatar->m_RootMotionBoneIndex == -1)
        return;
    const Skeleton* skeleton = avatar->m_RootMotionSkeleton.Get();
    const SkeletonPose* defaultPose = avatar->m_DefaultPose.Get();
    const SInt32* nodeToBinding = avatar->m_RootMotionSkeletonIndexArray.Get();
    if (skeleton == nullptr || skeleton->m_Count == 0 || defaultPose == nullptr || nodeToBinding == nullptr ||
        avatar->m_RootMotionSkeletonIndexCount < skeleton->m_Count || poseA->m_Count < skeleton->m_Count ||
        poseB->m_Count < skeleton->m_Count)
        return;
    // The bone is the last node. The checks above make h a valid index into both poses and the
    // index array.
    const SInt32 h = SInt32(skeleton->m_Count) - 1;

    SkeletonChainFromValues(skeleton, defaultPose, values, bindings, nodeToBinding, poseA, h, -1);
    // The global pass below stops at h - 1, so poseB keeps the bone's own value from this copy,
    // and that value is then treated as global.
    SkeletonPoseCopy(poseA, poseB);
    poseA->m_X[0] = reference;
    if (avatar->m_RootMotionBoneIndex > 0 && h > 0)
        SkeletonPoseComputeGlobalNode(skeleton, poseA, poseB, h - 1, -1);
    // Turns the bone's global value into one local to its parent. With two nodes, a reference at x
    // = 2 and a bone at x = 5, the bone is stored at x = 3.
    if (h > 0)
        SkeletonPoseComputeLocalChain(skeleton, poseB, poseA, h, h);
    // The bone's local value already accounts for the reference; leaving it in the root as well
    // would count it twice.
    poseA->m_X[0] = math::xform();
    SkeletonChainToValues(skeleton, poseA, bindings, nodeToBinding, values, h, -1);
}

void ReRootRootMotionReferences(const AvatarConstant* avatar, const SkeletonNodeBinding* bindings,
                                const MotionBlendRecord& motion, ValueArray* values, ValueArray* start,
                                ValueArray* stop, SkeletonPose* poseA, SkeletonPose* poseB, bool withStartAndStop)
{
    // The calls can share poseA and poseB because each one reloads them from its own value array.
    // start and stop are used only under this flag.
    if (withStartAndStop)
    {
        ReRootRootMotionBone(avatar, bindings, motion.motionX[2], start, poseA, poseB);
        ReRootRootMotionBone(avatar, bindings, motion.motionX[3], stop, poseA, poseB);
    }
    ReRootRootMotionBone(avatar, bindings, motion.motionX[1], values, poseA, poseB);
}
