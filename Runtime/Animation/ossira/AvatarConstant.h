#pragma once

#include "Runtime/Animation/ossira/human/Human.h"

namespace ossira
{
struct alignas(16) AvatarConstant
{
    OSSIRA_BLOB_RECORD("AvatarConstant")
    OffsetPtr<Skeleton> m_AvatarSkeleton;
    OffsetPtr<SkeletonPose> m_AvatarSkeletonPose;
    OffsetPtr<SkeletonPose> m_DefaultPose;
    UInt32 m_SkeletonNameIDCount = 0;
    OffsetPtr<UInt32> m_SkeletonNameIDArray;
    OffsetPtr<human::Human> m_Human;
    UInt32 m_HumanSkeletonIndexCount = 0;
    OffsetPtr<SInt32> m_HumanSkeletonIndexArray;
    UInt32 m_HumanSkeletonReverseIndexCount = 0;
    OffsetPtr<SInt32> m_HumanSkeletonReverseIndexArray;
    SInt32 m_RootMotionBoneIndex = -1;
    math::xform m_RootMotionBoneX;
    OffsetPtr<Skeleton> m_RootMotionSkeleton;
    OffsetPtr<SkeletonPose> m_RootMotionSkeletonPose;
    UInt32 m_RootMotionSkeletonIndexCount = 0;
    OffsetPtr<SInt32> m_RootMotionSkeletonIndexArray;
};

// Upgrades of avatars stored by older versions, run after their fields are
// read.
void AvatarConstantAddRootMotionSkeleton(AvatarConstant& avatar, memory::Allocator& allocator);
void AvatarConstantBuildHumanReverseIndex(AvatarConstant& avatar, memory::Allocator& allocator);

// Stored indices are used as array indices later: a constant whose arrays
// disagree in size or whose indices point outside them is refused, with one
// error naming the first fault.
bool SkeletonIsValid(const Skeleton* skeleton, const char** fault);
bool AvatarConstantIsValid(const AvatarConstant* avatar);
} // namespace ossira
