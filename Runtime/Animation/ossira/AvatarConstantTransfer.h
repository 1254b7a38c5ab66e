/*
 * Defines how avatar records are stored, with one template per record serving reading, writing and
 * the other transfer kinds. An avatar constant pulls in its skeletons, poses and human through its
 * pointers, and arrays travel together with their counts. Steps that apply only to reading are
 * compiled in through kIsReading and run after the fields they repair have been read. Field names
 * and order are part of the stored form, so changing them calls for a new version and an upgrade
 * step.
 */
#pragma once

#include "Runtime/Animation/ossira/AvatarConstant.h"
#include "Runtime/Animation/ossira/BlobCopy.h"

// The serialized form of skeletons, poses, humans and the avatar constant.
namespace ossira
{
template <class TransferFunction> void Node::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_ParentId);
    TRANSFER(m_AxesId);
}

template <class TransferFunction> void Limit::Transfer(TransferFunction& transfer)
{
    // Stored as three lanes; the fourth stays as it starts.
    transfer.Transfer(static_cast<math::float3&>(m_Min), "m_Min");
    transfer.Transfer(static_cast<math::float3&>(m_Max), "m_Max");
}

template <class TransferFunction> void Axes::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_PreQ);
    TRANSFER(m_PostQ);
    // Goes through the float3 part like the limits, so the fourth lane is not stored.
    transfer.Transfer(static_cast<math::float3&>(m_Sgn), "m_Sgn");
    TRANSFER(m_Limit);
    TRANSFER(m_Length);
    TRANSFER(m_Type);
}

template <class TransferFunction> void Skeleton::Transfer(TransferFunction& transfer)
{
    // Node and id arrays share one count: each is stored with it.
    if constexpr (TransferFunction::kIsReading)
    {
        // The ids are read into m_Count, so the node count needs its own variable to be compared
        // afterwards. With 5 nodes and 4 ids, m_Count ends as 4 and m_Node as null, which
        // SkeletonIsValid refuses.
        UInt32 nodeCount = m_Count;
        TransferBlobArray(transfer, m_Node, nodeCount, "m_Node");
        m_Count = nodeCount;
        TransferBlobArray(transfer, m_ID, m_Count, "m_ID");
        // Sizes that disagree leave no node array, which validation refuses.
        if (nodeCount != m_Count)
            m_Node = nullptr;
    }
    else
    {
        // Writers see the record's own count, so an image writer places it
        // inside the record.
        TransferBlobArray(transfer, m_Node, m_Count, "m_Node");
        TransferBlobArray(transfer, m_ID, m_Count, "m_ID");
    }
    // Axes have a count of their own because nodes refer to them by index; a node without axes
    // holds -1.
    TransferBlobArray(transfer, m_AxesArray, m_AxesCount, "m_AxesArray");
}

template <typename T> template <class TransferFunction> void SkeletonPoseT<T>::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, m_X, m_Count, "m_X");
}

namespace human
{
template <class TransferFunction> void Hand::Transfer(TransferFunction& transfer)
{
    TransferFixedArray(transfer, m_HandBoneIndex, "m_HandBoneIndex");
}

template <class TransferFunction> void Handle::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_X);
    TRANSFER(m_ParentHumanIndex);
    TRANSFER(m_ID);
}

template <class TransferFunction> void Collider::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_X);
    TRANSFER(m_Type);
    TRANSFER(m_XMotionType);
    TRANSFER(m_YMotionType);
    TRANSFER(m_ZMotionType);
    TRANSFER(m_MinLimitX);
    TRANSFER(m_MaxLimitX);
    TRANSFER(m_MaxLimitY);
    TRANSFER(m_MaxLimitZ);
}

template <class TransferFunction> void Human::Transfer(TransferFunction& transfer)
{
    // The version has to rise together with the upgrade step at the end, which tells old bone
    // arrays from new ones by it.
    transfer.SetVersion(2);
    TRANSFER(m_RootX);
    TRANSFER(m_Skeleton);
    TRANSFER(m_SkeletonPose);
    TRANSFER(m_LeftHand);
    TRANSFER(m_RightHand);
    TransferBlobArray(transfer, m_Handles, m_HandlesCount, "m_Handles");
    TransferBlobArray(transfer, m_ColliderArray, m_ColliderCount, "m_ColliderArray");
    // The view is a named variable because its size is asked for again below, to see how many
    // bones the stored array held.
    FixedArrayView<SInt32> boneIndex(m_HumanBoneIndex, kLastBone);
    transfer.Transfer(boneIndex, "m_HumanBoneIndex");
    TransferFixedArray(transfer, m_HumanBoneMass, "m_HumanBoneMass");
    TransferFixedArray(transfer, m_ColliderIndex, "m_ColliderIndex");
    TRANSFER(m_Scale);
    TRANSFER(m_ArmTwist);
    TRANSFER(m_ForeArmTwist);
    TRANSFER(m_UpperLegTwist);
    TRANSFER(m_LegTwist);
    TRANSFER(m_ArmStretch);
    TRANSFER(m_LegStretch);
    TRANSFER(m_FeetSpacing);
    TRANSFER(m_HasLeftHand);
    TRANSFER(m_HasRightHand);
    TRANSFER(m_HasTDoF);
    transfer.Align();
    if constexpr (TransferFunction::kIsReading)
    {
        // Before UpperChest had a slot, bones 9 and on sat one place lower.
        if (transfer.IsStoredVersionAtMost(1) && boneIndex.size() <= kLastBone - 1)
        {
            // Runs from the top down so that each value is read before its slot is overwritten;
            // going upwards would spread one bone's index over all the later slots. The value in
            // slot 9 ends in slot 10, the one in slot 10 in slot 11.
            for (UInt32 i = kLastBone - 1; i > kUpperChest; --i)
                m_HumanBoneIndex[i] = m_HumanBoneIndex[i - 1];
            // The freed slot still holds the index that moved up, so it is marked as having no
            // bone.
            m_HumanBoneIndex[kUpperChest] = -1;
        }
    }
}
} // namespace human

template <class TransferFunction> void AvatarConstant::Transfer(TransferFunction& transfer)
{
    // Versions build on each other: data at version 1 gets both upgrades below, version 2 only the
    // reverse index, and version 3 neither.
    transfer.SetVersion(3);
    TRANSFER(m_AvatarSkeleton);
    TRANSFER(m_AvatarSkeletonPose);
    TRANSFER(m_DefaultPose);
    TransferBlobArray(transfer, m_SkeletonNameIDArray, m_SkeletonNameIDCount, "m_SkeletonNameIDArray");
    TRANSFER(m_Human);
    TransferBlobArray(transfer, m_HumanSkeletonIndexArray, m_HumanSkeletonIndexCount, "m_HumanSkeletonIndexArray");
    // Maps avatar nodes back to human nodes, the inverse of the array before it; both use -1 for a
    // node without a counterpart.
    TransferBlobArray(transfer, m_HumanSkeletonReverseIndexArray, m_HumanSkeletonReverseIndexCount,
                      "m_HumanSkeletonReverseIndexArray");
    TRANSFER(m_RootMotionBoneIndex);
    TRANSFER(m_RootMotionBoneX);
    TRANSFER(m_RootMotionSkeleton);
    TRANSFER(m_RootMotionSkeletonPose);
    TransferBlobArray(transfer, m_RootMotionSkeletonIndexArray, m_RootMotionSkeletonIndexCount,
                      "m_RootMotionSkeletonIndexArray");
    transfer.Align();
    if constexpr (TransferFunction::kIsReading)
    {
        // A bone index of -1 means there is no root-motion bone, so no skeleton is built for it.
        // The upgrade copies the avatar skeleton and its pose, which is why it waits until they
        // have been read.
        if (transfer.IsStoredVersionAtMost(1) && m_RootMotionBoneIndex != -1)
            AvatarConstantAddRootMotionSkeleton(*this, GetBlobAllocator(transfer));
        if (transfer.IsStoredVersionAtMost(2))
            AvatarConstantBuildHumanReverseIndex(*this, GetBlobAllocator(transfer));
    }
}
} // namespace ossira
