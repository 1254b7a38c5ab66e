/*
 * Brings avatar constants stored in older forms up to date and checks a constant before its
 * indices are used. The two upgrade functions fill in fields that older data lacks, taking memory
 * from the caller's allocator, and pass over damaged input without reporting it. Validation
 * therefore has to come after them: it walks skeletons, poses, index arrays and the human in turn,
 * stops at the first fault and logs it. In the checked index arrays, -1 stands for "no entry".
 */
#include "Runtime/Animation/ossira/AvatarConstant.h"

#include "Runtime/Animation/ossira/human/HumanBodyTables.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/CoreString.h"

namespace ossira
{
void AvatarConstantAddRootMotionSkeleton(AvatarConstant& avatar, memory::Allocator& allocator)
{
    const Skeleton* source = avatar.m_AvatarSkeleton.Get();
    if (source == nullptr)
        return;
    // The root-motion skeleton starts as a full copy of the avatar skeleton, with the same node
    // and axes counts, so node numbers mean the same in both.
    Skeleton* copy = CreateSkeleton(source->m_Count, source->m_AxesCount, allocator);
    if (copy == nullptr)
        return;
    // A node array lost to a size mismatch is left for the validation pass.
    if (source->m_Count == 0 || (!source->m_Node.IsNull() && !source->m_ID.IsNull()))
        SkeletonCopy(source, copy);
    // A pose that could not be allocated does not stop the upgrade: the field stays null, and
    // PoseFits accepts a null pose.
    SkeletonPose* pose = CreateSkeletonPose(copy, allocator);
    if (pose != nullptr && !avatar.m_AvatarSkeletonPose.IsNull())
        SkeletonPoseCopy(avatar.m_AvatarSkeletonPose.Get(), pose);
    SInt32* indices = nullptr;
    if (source->m_Count != 0)
    {
        indices = static_cast<SInt32*>(allocator.Allocate(sizeof(SInt32) * source->m_Count, 4));
        if (indices == nullptr)
            return;
        // Since the copy keeps the node order, the map is the identity: with three nodes it is 0,
        // 1, 2.
        for (UInt32 i = 0; i < source->m_Count; ++i)
            indices[i] = static_cast<SInt32>(i);
    }
    // The fields are set only here, after the last early return, so a failed skeleton or index
    // allocation leaves the avatar as it was read.
    avatar.m_RootMotionSkeleton = copy;
    avatar.m_RootMotionSkeletonPose = pose;
    avatar.m_RootMotionSkeletonIndexArray = indices;
    avatar.m_RootMotionSkeletonIndexCount = indices == nullptr ? 0 : source->m_Count;
}

// Inverts the human-to-avatar node map. With four avatar nodes and a human map of 2, 0, -1, the
// result is 1, -1, 0, -1: avatar node 2 belongs to human node 0, avatar node 0 to human node 1,
// and the rest to none. If two human nodes name the same avatar node, the later one wins.
void AvatarConstantBuildHumanReverseIndex(AvatarConstant& avatar, memory::Allocator& allocator)
{
    const human::Human* human = avatar.m_Human.Get();
    const Skeleton* avatarSkeleton = avatar.m_AvatarSkeleton.Get();
    if (human == nullptr || avatarSkeleton == nullptr || human->m_Skeleton.IsNull() || human->m_Skeleton->m_Count == 0)
        return;
    const UInt32 count = avatarSkeleton->m_Count;
    SInt32* reverse = count == 0 ? nullptr : static_cast<SInt32*>(allocator.Allocate(sizeof(SInt32) * count, 4));
    if (count != 0 && reverse == nullptr)
        return;
    // Newly allocated entries must all be set, because the loop below writes only the avatar nodes
    // that a human node refers to.
    for (UInt32 j = 0; j < count; ++j)
        reverse[j] = -1;
    // The smaller count keeps reads inside the index array and also keeps the stored values below
    // the human skeleton's node count, the limit validation applies to them.
    const UInt32 humanNodes = std::min(human->m_Skeleton->m_Count, avatar.m_HumanSkeletonIndexCount);
    for (UInt32 i = 0; i < humanNodes; ++i)
    {
        const SInt32 k = avatar.m_HumanSkeletonIndexArray[i];
        // Out-of-range entries are the validation pass's to report.
        if (k >= 0 && static_cast<UInt32>(k) < count)
            reverse[k] = static_cast<SInt32>(i);
    }
    avatar.m_HumanSkeletonReverseIndexArray = reverse;
    avatar.m_HumanSkeletonReverseIndexCount = count;
}

bool SkeletonIsValid(const Skeleton* skeleton, const char** fault)
{
    // A missing skeleton is valid, as the parts of an avatar are optional; fault is written only
    // when the result is false.
    if (skeleton == nullptr)
        return true;
    if (skeleton->m_Count != 0 && (skeleton->m_Node.IsNull() || skeleton->m_ID.IsNull()))
    {
        *fault = "its node and node id arrays differ in size";
        return false;
    }
    if (skeleton->m_AxesCount != 0 && skeleton->m_AxesArray.IsNull())
    {
        *fault = "its axes array is missing";
        return false;
    }
    for (UInt32 i = 0; i < skeleton->m_Count; ++i)
    {
        // Node 0 can only have parent -1, and node 3 can have -1, 0, 1 or 2. This also rules out
        // cycles and a node that is its own parent.
        const Node& node = skeleton->m_Node[i];
        // Parents come first: one forward pass visits a parent before its children.
        if (node.m_ParentId < -1 || node.m_ParentId >= static_cast<SInt32>(i))
        {
            *fault = "a node's parent does not come before it";
            return false;
        }
        // With no axes at all, -1 is the only index that passes.
        if (node.m_AxesId < -1 || node.m_AxesId >= static_cast<SInt32>(skeleton->m_AxesCount))
        {
            *fault = "a node's axes index is out of range";
            return false;
        }
    }
    return true;
}

namespace avatar_constant_detail
{
bool PoseFits(const SkeletonPose* pose, const Skeleton* skeleton)
{
    if (pose == nullptr)
        return true;
    const UInt32 nodes = skeleton == nullptr ? 0 : skeleton->m_Count;
    // A pose may hold more transforms than the skeleton has nodes, but not fewer. A nonzero count
    // without an array fails even when there is no skeleton to compare with.
    return pose->m_Count >= nodes && (pose->m_Count == 0 || !pose->m_X.IsNull());
}

bool IndicesInRange(const SInt32* indices, UInt32 count, UInt32 limit)
{
    for (UInt32 i = 0; i < count; ++i)
    {
        // Negative values are sorted out before the cast, since -1 as unsigned would exceed the
        // limit and be refused. A limit of 0 leaves -1 as the only valid entry, and a count of 0
        // never touches the pointer.
        if (indices[i] < -1 || (indices[i] >= 0 && static_cast<UInt32>(indices[i]) >= limit))
            return false;
    }
    return true;
}

const char* HumanFault(const human::Human* human)
{
    const Skeleton* skeleton = human->m_Skeleton.Get();
    // Without a skeleton the limit is 0, so the bone indices must all be -1, and the required-bone
    // loop does not run.
    const UInt32 nodes = skeleton == nullptr ? 0 : skeleton->m_Count;
    const char* fault = nullptr;
    if (!SkeletonIsValid(skeleton, &fault))
        return "the human skeleton is damaged";
    if (!PoseFits(human->m_SkeletonPose.Get(), skeleton))
        return "the human pose is smaller than its skeleton";
    if (!IndicesInRange(human->m_HumanBoneIndex, human::kLastBone, nodes))
        return "a human bone index is out of range";
    // A human with a skeleton is animated as a humanoid, whose body mass,
    // retargeting and IK read the required bones without asking whether
    // they are there.
    for (UInt32 bone = 0; bone < human::kLastBone && nodes > 0; ++bone)
    {
        // The range check above has left only -1 or a usable index, so a negative value here means
        // the bone is absent.
        if (human::HumanRequiredBone(bone) && human->m_HumanBoneIndex[bone] < 0)
            return "a required human bone is missing";
    }
    if (!IndicesInRange(human->m_ColliderIndex, human::kLastBone, human->m_ColliderCount))
        return "a human collider index is out of range";
    const human::Hand* hands[2] = {human->m_LeftHand.Get(), human->m_RightHand.Get()};
    for (const human::Hand* hand : hands)
    {
        if (hand != nullptr && !IndicesInRange(hand->m_HandBoneIndex, human::kHandPhalanxCount, nodes))
            return "a hand bone index is out of range";
    }
    return nullptr;
}
} // namespace avatar_constant_detail

bool AvatarConstantIsValid(const AvatarConstant* avatar)
{
    using namespace avatar_constant_detail;
    // The avatar itself must not be null; its skeleton may be, in which case the node limit is 0.
    const Skeleton* skeleton = avatar->m_AvatarSkeleton.Get();
    const UInt32 nodes = skeleton == nullptr ? 0 : skeleton->m_Count;
    const char* fault = nullptr;
    // The empty branch is deliberate: it ends the chain while keeping the detailed text
    // SkeletonIsValid wrote. The root-motion branch replaces that text, so the log tells which
    // skeleton failed.
    if (!SkeletonIsValid(skeleton, &fault))
    {
    }
    else if (!SkeletonIsValid(avatar->m_RootMotionSkeleton.Get(), &fault))
        fault = "the root-motion skeleton is damaged";
    else if (!PoseFits(avatar->m_AvatarSkeletonPose.Get(), skeleton) ||
             !PoseFits(avatar->m_DefaultPose.Get(), skeleton) ||
             !PoseFits(avatar->m_RootMotionSkeletonPose.Get(), avatar->m_RootMotionSkeleton.Get()))
        fault = "a pose is smaller than its skeleton";
    else if (avatar->m_RootMotionBoneIndex < -1 ||
             (avatar->m_RootMotionBoneIndex >= 0 && static_cast<UInt32>(avatar->m_RootMotionBoneIndex) >= nodes))
        fault = "the root-motion bone index is out of range";
    else if (!IndicesInRange(avatar->m_HumanSkeletonReverseIndexArray.Get(), avatar->m_HumanSkeletonReverseIndexCount,
                             avatar->m_Human.IsNull() || avatar->m_Human->m_Skeleton.IsNull()
                                 ? 0
                                 : avatar->m_Human->m_Skeleton->m_Count))
        fault = "a human skeleton reverse index is out of range";
    else if (!IndicesInRange(avatar->m_HumanSkeletonIndexArray.Get(), avatar->m_HumanSkeletonIndexCount, nodes))
        fault = "a human skeleton index is out of range";
    else if (!IndicesInRange(avatar->m_RootMotionSkeletonIndexArray.Get(), avatar->m_RootMotionSkeletonIndexCount,
                             nodes))
        fault = "a root-motion skeleton index is out of range";
    else if (!avatar->m_Human.IsNull())
        fault = HumanFault(avatar->m_Human.Get());
    if (fault == nullptr)
        return true;
    core::string message("Avatar data refused: ");
    message += fault;
    ErrorString(message.c_str());
    return false;
}
} // namespace ossira
