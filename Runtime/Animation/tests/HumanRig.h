/*
 * Builds a complete test character in one constructor: node numbering, two parallel skeletons,
 * poses, a set-up human and the avatar made from them. The steps depend on each other: nodes are
 * numbered before parents are linked, parents before local poses are computed, and bones are
 * mapped before the human's masses, axes and colliders. The objects come from the arena inside Rig
 * and are valid only as long as it is.
 */
#pragma once

#include <initializer_list>

#include "Runtime/Animation/ossira/animation/AvatarRuntime.h"
#include "Runtime/Animation/ossira/human/HumanSetup.h"

// A humanoid rig for the avatar tests: node 0 is the character root, then one
// node per present body bone in bone order under its nearest present trait
// parent; the human skeleton has the same nodes and ids. The T-pose stands
// on the ground facing +Z.
namespace HumanRig
{
using namespace ossira::human;
using ossira::math::float4;

// Global positions indexed by bone number. Paired bones mirror each other in x and the others sit
// at x = 0, so the figure is symmetric.
inline const float4 kTPose[kLastBone] = {
    float4(0, 1.0f, 0, 0),         float4(-0.1f, 0.95f, 0, 0),      float4(0.1f, 0.95f, 0, 0),
    float4(-0.1f, 0.5f, 0, 0),     float4(0.1f, 0.5f, 0, 0),        float4(-0.1f, 0.1f, 0, 0),
    float4(0.1f, 0.1f, 0, 0),      float4(0, 1.1f, 0, 0),           float4(0, 1.25f, 0, 0),
    float4(0, 1.35f, 0, 0),        float4(0, 1.5f, 0, 0),           float4(0, 1.6f, 0, 0),
    float4(-0.05f, 1.45f, 0, 0),   float4(0.05f, 1.45f, 0, 0),      float4(-0.2f, 1.45f, 0, 0),
    float4(0.2f, 1.45f, 0, 0),     float4(-0.45f, 1.45f, 0, 0),     float4(0.45f, 1.45f, 0, 0),
    float4(-0.7f, 1.45f, 0, 0),    float4(0.7f, 1.45f, 0, 0),       float4(-0.1f, 0.02f, 0.12f, 0),
    float4(0.1f, 0.02f, 0.12f, 0), float4(-0.03f, 1.65f, 0.08f, 0), float4(0.03f, 1.65f, 0.08f, 0),
    float4(0, 1.57f, 0.05f, 0)};

struct Rig
{
    ossira::memory::ChainedAllocator arena{1 << 16, kMemAnimation};
    ossira::Skeleton* skeleton = nullptr;
    ossira::SkeletonPose* pose = nullptr;
    ossira::SkeletonPose* defaultPose = nullptr;
    Human* human = nullptr;
    ossira::AvatarConstant* avatar = nullptr;
    // Skeleton node of each bone, or -1 for an absent one.
    SInt32 node[kLastBone];

    // scale multiplies every position (a bigger character).
    explicit Rig(std::initializer_list<UInt32> absent = {}, float scale = 1.0f)
    {
        bool present[kLastBone];
        for (bool& p : present)
            p = true;
        for (UInt32 bone : absent)
            present[bone] = false;
        UInt32 count = 1;
        // Absent bones leave no gap. Without bone 3, bones 0 to 2 get nodes 1 to 3 and bone 4 gets
        // node 4. Afterwards count is the number of nodes, root included.
        for (UInt32 bone = 0; bone < kLastBone; ++bone)
            node[bone] = present[bone] ? static_cast<SInt32>(count++) : -1;
        skeleton = ossira::CreateSkeleton(count, 0, arena);
        ossira::Skeleton* humanSkeleton = ossira::CreateSkeleton(count, count - 1, arena);
        ossira::SkeletonPose* global = ossira::CreateSkeletonPose(skeleton, arena);
        skeleton->m_ID[0] = 0;
        humanSkeleton->m_ID[0] = 0;
        for (UInt32 bone = 0; bone < kLastBone; ++bone)
        {
            if (node[bone] < 0)
                continue;
            SInt32 parent = HumanTraitParentBone(bone);
            // Climbs past absent bones. A neck without an upper chest hangs under the upper
            // chest's own nearest present parent.
            while (parent >= 0 && node[parent] < 0)
                parent = HumanTraitParentBone(static_cast<UInt32>(parent));
            const SInt32 n = node[bone];
            // A bone with no present parent hangs under the character root.
            skeleton->m_Node[n].m_ParentId = parent < 0 ? 0 : node[parent];
            skeleton->m_ID[n] = 100 + bone;
            humanSkeleton->m_Node[n] = skeleton->m_Node[n];
            // The root has no axes of its own, so nodes 1 to count - 1 use axes 0 to count - 2,
            // filling the count - 1 entries created above.
            humanSkeleton->m_Node[n].m_AxesId = n - 1;
            humanSkeleton->m_ID[n] = 100 + bone;
            global->m_X[n].t = kTPose[bone] * scale;
        }
        pose = ossira::CreateSkeletonPose(skeleton, arena);
        defaultPose = ossira::CreateSkeletonPose(skeleton, arena);
        ossira::SkeletonPoseComputeLocal(skeleton, global, pose);
        ossira::SkeletonPoseCopy(pose, defaultPose);
        human = CreateHuman(humanSkeleton, ossira::CreateSkeletonPose(humanSkeleton, arena), 0, count - 1, arena);
        // Must come before the setup calls, which work from this mapping.
        for (UInt32 bone = 0; bone < kLastBone; ++bone)
            human->m_HumanBoneIndex[bone] = node[bone];
        HumanAdjustMass(human);
        HumanSetupAxes(human, global);
        HumanSetupColliders(human, global);
        avatar =
            ossira::AvatarConstantBuild(skeleton, pose, defaultPose, human, nullptr, -1, ossira::math::xform(), arena);
    }
};
} // namespace HumanRig
