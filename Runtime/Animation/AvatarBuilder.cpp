/*
 * Checks a character's hierarchy against its description, lays out a skeleton with poses in a
 * temporary arena and hands the result to the avatar. BuildAvatar runs the checks first, then
 * gathers the transforms into a flat list in which parents come before their children; the later
 * steps rely on that order. List positions double as node numbers of the avatar's skeleton, while
 * ids hashed from transform paths link that skeleton to the smaller human one. A human build adds
 * bone numbers, axes and limits through BuildHuman, and a generic one may add a root-motion chain
 * instead. The avatar is touched just once, by SetAsset at the end, so the early returns leave it
 * unchanged.
 */
#include "Runtime/Animation/AvatarBuilder.h"

#include <cstring>

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/Animation/ossira/animation/AvatarRuntime.h"
#include "Runtime/Animation/ossira/human/HumanSetup.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/core/hash/CRC32.h"
#include "Runtime/core/strings/FormatString.h"

namespace AvatarBuilder
{
namespace
{
using ossira::math::float4;
using ossira::math::xform;

const UInt64 kTempBlockSize = 30720;
// Human bone numbers begin with these 25 body bones; with 15 finger bones for each hand they make
// up the 55 numbers 0 to 54.
const int kBodyBones = 25;
const int kHandBones = 15;

UInt32 Crc(const core::string& text)
{
    return CRC32End(CRC32Update(CRC32Begin(), text.c_str(), text.size()));
}

// "Hips/Spine" gives "Spine"; a path without a slash is returned whole.
core::string LastComponent(const core::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == core::string::npos ? path : path.substr(slash + 1);
}

// "Hips/Spine" gives "Hips". A path without a slash gives an empty string, which is also the path
// CollectTransforms gives the transform it starts from.
core::string ParentPath(const core::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == core::string::npos ? core::string() : path.substr(0, slash);
}

const char* NameOf(const Transform* transform)
{
    return transform->GetName();
}

// The result points into the description, so it holds as long as m_Human is not changed. An entry
// may be found and still have an empty transform name.
const HumanBone* FindHumanBoneByName(const HumanDescription& description, const core::string& name)
{
    for (const HumanBone& bone : description.m_Human)
        if (bone.m_HumanBoneName == name)
            return &bone;
    return nullptr;
}

// Names need not be unique in a hierarchy. The first match wins, which in a collected list is the
// one met first going depth first.
int FindEntryByName(const CollectedTransforms& list, const core::string& name)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].m_Name == name)
            return static_cast<int>(i);
    return -1;
}

int FindEntryByTransform(const CollectedTransforms& list, const Transform* transform)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].m_Transform == transform)
            return static_cast<int>(i);
    return -1;
}

// Climbs from the transform towards the top, so the cost depends on depth and a transform counts
// as its own ancestor.
bool IsAncestorOrSelf(const Transform* ancestor, const Transform* transform)
{
    for (const Transform* t = transform; t != nullptr; t = t->GetParent())
        if (t == ancestor)
            return true;
    return false;
}

xform LocalX(const Transform& transform)
{
    const Vector3f p = transform.GetLocalPosition();
    const Quaternionf q = transform.GetLocalRotation();
    const Vector3f s = transform.GetLocalScale();
    xform x;
    x.t = ossira::math::float3(p.x, p.y, p.z);
    x.q = float4(q.x, q.y, q.z, q.w);
    x.s = ossira::math::float3(s.x, s.y, s.z);
    return x;
}

xform BoneX(const SkeletonBone& bone)
{
    xform x;
    x.t = ossira::math::float3(bone.m_Position.x, bone.m_Position.y, bone.m_Position.z);
    x.q = float4(bone.m_Rotation.x, bone.m_Rotation.y, bone.m_Rotation.z, bone.m_Rotation.w);
    x.s = ossira::math::float3(bone.m_Scale.x, bone.m_Scale.y, bone.m_Scale.z);
    return x;
}

// Checks the description alone, before the hierarchy is looked at. The first problem found is
// returned as the message; an empty string means it passed.
core::string CheckHumanDescription(const HumanDescription& d)
{
    // 1: required bones.
    for (int bone = 0; bone < kBodyBones; ++bone)
    {
        const core::string& name = HumanTrait::GetBoneNames()[bone];
        if (HumanTrait::RequiredBone(bone) && FindHumanBoneByName(d, name) == nullptr)
            return FormatString("Required human bone '%s' not found", name.c_str());
    }
    // 2-3: one transform per human bone, one human bone per transform.
    for (size_t i = 0; i < d.m_Human.size(); ++i)
    {
        const HumanBone& a = d.m_Human[i];
        if (a.m_TransformName.empty())
            continue;
        for (size_t j = i + 1; j < d.m_Human.size(); ++j)
            if (d.m_Human[j].m_HumanBoneName == a.m_HumanBoneName)
                return FormatString("Found duplicate human bone '%s' with transform '%s' and '%s'",
                                    a.m_HumanBoneName.c_str(), d.m_Human[j].m_TransformName.c_str(),
                                    a.m_TransformName.c_str());
    }
    for (size_t i = 0; i < d.m_Human.size(); ++i)
    {
        const HumanBone& a = d.m_Human[i];
        // Without this skip, two unmapped bones would share the empty transform name and be
        // reported as a duplicate.
        if (a.m_TransformName.empty())
            continue;
        for (size_t j = i + 1; j < d.m_Human.size(); ++j)
            if (d.m_Human[j].m_TransformName == a.m_TransformName)
                return FormatString("Found duplicate transform '%s' for human bone '%s' and '%s'",
                                    a.m_TransformName.c_str(), d.m_Human[j].m_HumanBoneName.c_str(),
                                    a.m_HumanBoneName.c_str());
    }
    return core::string();
}

// Expects the list after PruneToHumanBones: mapped transforms and the ancestors leading to them.
// Transforms unrelated to the human therefore cannot fail these checks. An empty string means it
// passed.
core::string CheckPrunedList(const HumanDescription& d, const CollectedTransforms& pruned, const Transform* root)
{
    // 7: every mapped body bone's transform is there.
    for (int bone = 0; bone < kBodyBones; ++bone)
    {
        const HumanBone* human = FindHumanBoneByName(d, HumanTrait::GetBoneNames()[bone]);
        if (human != nullptr && FindEntryByName(pruned, human->m_TransformName) < 0)
            return FormatString("Transform '%s' for human bone '%s' not found", human->m_TransformName.c_str(),
                                human->m_HumanBoneName.c_str());
    }
    // 8: the hips hang below a transform the description includes.
    if (const CollectedTransform* hips = FindHumanBoneTransform(0, d, pruned))
    {
        const Transform* parent = hips->m_Transform->GetParent();
        if (parent == nullptr)
            return FormatString("Hips bone '%s' must have a parent", hips->m_Name.c_str());
        if (FindEntryByName(pruned, NameOf(parent)) < 0)
            return FormatString("Hips bone parent '%s' must be included in the HumanDescription Skeleton",
                                NameOf(parent));
    }
    // 9: each bone lies below its nearest required ancestor bone.
    for (int bone = 0; bone < HumanTrait::BoneCount; ++bone)
    {
        const CollectedTransform* entry = FindHumanBoneTransform(bone, d, pruned);
        if (entry == nullptr)
            continue;
        for (int parent = HumanTrait::GetParentBone(bone); parent >= 0; parent = HumanTrait::GetParentBone(parent))
        {
            // Optional bones may be absent and finger bones are numbered from 25 up, so neither
            // serves as the reference; the climb goes on to the next parent bone.
            if (parent >= kBodyBones || !HumanTrait::RequiredBone(parent))
                continue;
            const CollectedTransform* required = FindHumanBoneTransform(parent, d, pruned);
            if (required != nullptr && !IsAncestorOrSelf(required->m_Transform, entry->m_Transform))
                return FormatString("Transform '%s' is not an ancestor of '%s'", required->m_Name.c_str(),
                                    entry->m_Name.c_str());
            // One required ancestor is enough. That bone is itself tested against its own nearest
            // required ancestor when the outer loop reaches it, so the whole chain is covered.
            break;
        }
    }
    // 10: parents included, and as the skeleton list names them.
    for (const CollectedTransform& entry : pruned)
    {
        const Transform* parent = entry.m_Transform->GetParent();
        // The root and its direct children are exempt, so the skeleton list does not have to name
        // the root object.
        if (entry.m_Transform == root || parent == root || parent == nullptr)
            continue;
        if (FindEntryByTransform(pruned, parent) < 0)
            return FormatString("Transform '%s' parent '%s' must be included in the HumanDescription Skeleton",
                                entry.m_Name.c_str(), NameOf(parent));
    }
    if (!d.m_CheckSkeletonParents)
        return core::string();
    for (const CollectedTransform& entry : pruned)
    {
        const Transform* parent = entry.m_Transform->GetParent();
        if (parent == nullptr)
            continue;
        const SkeletonBone* bone = nullptr;
        for (const SkeletonBone& candidate : d.m_Skeleton)
            if (candidate.m_Name == entry.m_Name)
            {
                bone = &candidate;
                break;
            }
        if (bone == nullptr)
            return FormatString("Transform '%s' not found in HumanDescription.", entry.m_Name.c_str());
        // The first skeleton entry stands for the root, whose object may have another name in the
        // hierarchy, so a parent given by that name is not compared. Indexing entry 0 is valid
        // because a bone was found in the list just above.
        if (bone->m_ParentName.empty() || bone->m_ParentName == d.m_Skeleton[0].m_Name)
            continue;
        if (bone->m_ParentName != NameOf(parent))
            return FormatString("Parent for '%s' differs from one found in HumanDescription. '%s' was found instead "
                                "of '%s'.",
                                entry.m_Name.c_str(), NameOf(parent), bone->m_ParentName.c_str());
    }
    return core::string();
}

// The human part of a build: skeleton of the bone transforms and their
// ancestors up to the hips, set up from the avatar pose. Null with a message
// when the list lacks the hips.
ossira::human::Human* BuildHuman(const HumanDescription& d, const CollectedTransforms& list,
                                 const ossira::Skeleton* avatarSkeleton, const ossira::SkeletonPose* avatarPose,
                                 ossira::memory::Allocator& arena, core::string& error)
{
    using namespace ossira;
    const size_t count = list.size();
    // Three arrays parallel to the list: the body bone number (0-24) and the left and right finger
    // numbers (0-14) of the entry at the same position, or -1.
    dynamic_array<int> body(count, -1, kMemTempAlloc);
    dynamic_array<int> left(count, -1, kMemTempAlloc);
    dynamic_array<int> right(count, -1, kMemTempAlloc);
    int leftMatches = 0, rightMatches = 0, assignments = 0;
    const auto assign = [&](dynamic_array<int>& numbers, const core::string& boneName, int number, int* matches)
    {
        const HumanBone* human = FindHumanBoneByName(d, boneName);
        if (human == nullptr)
            return;
        // The search does not stop at the first hit, so entries sharing a transform name are all
        // numbered and counted. The total later bounds the number of axes.
        for (size_t i = 0; i < count; ++i)
            if (list[i].m_Name == human->m_TransformName)
            {
                numbers[i] = number;
                ++assignments;
                if (matches != nullptr)
                    ++*matches;
            }
    };
    for (int bone = 0; bone < kBodyBones; ++bone)
        assign(body, HumanTrait::GetBoneNames()[bone], bone, nullptr);
    for (int bone = 0; bone < kHandBones; ++bone)
    {
        assign(left, HumanTrait::FingerBoneName(bone, true), bone, &leftMatches);
        assign(right, HumanTrait::FingerBoneName(bone, false), bone, &rightMatches);
    }
    int hips = -1;
    for (size_t i = 0; i < count; ++i)
        if (body[i] == 0)
            hips = static_cast<int>(i);
    // The message must be set here: BuildAvatar takes a null result with an empty message to mean
    // that memory ran out.
    if (hips < 0)
    {
        const HumanBone* human = FindHumanBoneByName(d, HumanTrait::GetBoneNames()[0]);
        error = FormatString("Transform '%s' for human bone '%s' not found",
                             human == nullptr ? "" : human->m_TransformName.c_str(), "Hips");
        return nullptr;
    }
    dynamic_array<bool> marked(count, false, kMemTempAlloc);
    for (size_t i = 0; i < count; ++i)
    {
        if (body[i] < 0 && left[i] < 0 && right[i] < 0)
            continue;
        // Marks the bone and its ancestors up to the hips. The walk can stop at a marked entry
        // because an earlier walk has already gone on from there, and it also ends when a parent
        // is not in the list.
        for (int e = static_cast<int>(i); e >= 0 && !marked[e];
             e = FindEntryByTransform(list, list[e].m_Transform->GetParent()))
        {
            marked[e] = true;
            if (e == hips)
                break;
        }
    }
    // Starts at 1 for an extra node 0 that stands for the hips' parent, which the walk above
    // leaves unmarked: 20 marked entries make 21 nodes.
    UInt32 nodes = 1;
    for (bool m : marked)
        nodes += m ? 1 : 0;
    Skeleton* skeleton = CreateSkeleton(nodes, static_cast<UInt32>(assignments), arena);
    if (skeleton == nullptr)
        return nullptr;
    // With the hips at "Root/Hips", node 0 gets the id of "Root", so the search below finds it as
    // the hips' parent.
    skeleton->m_ID[0] = Crc(ParentPath(list[hips].m_Path));
    dynamic_array<int> humanNode(count, -1, kMemTempAlloc);
    SInt32 node = 1, axes = 0;
    for (size_t i = 0; i < count; ++i)
    {
        if (!marked[i])
            continue;
        const UInt32 id = Crc(list[i].m_Path);
        const UInt32 parentId = Crc(ParentPath(list[i].m_Path));
        skeleton->m_ID[node] = id;
        // Looking through the earlier nodes is enough because parents precede children in the
        // list. "Root/Hips/Spine" looks for the id of "Root/Hips" and finds the hips' node; a bone
        // whose parent has no node hangs from node 0.
        SInt32 parent = 0;
        for (SInt32 k = 0; k < node; ++k)
            if (skeleton->m_ID[k] == parentId)
                parent = k;
        skeleton->m_Node[node].m_ParentId = parent;
        // Entries with a bone number take the next axes slot. Those kept just to connect bones get
        // -1, and the limit step further down skips them.
        skeleton->m_Node[node].m_AxesId = body[i] >= 0 || left[i] >= 0 || right[i] >= 0 ? axes++ : -1;
        humanNode[i] = node++;
    }
    human::Human* human =
        human::CreateHuman(skeleton, CreateSkeletonPose(skeleton, arena), 0, static_cast<UInt32>(axes), arena);
    if (human == nullptr)
        return nullptr;
    // A hand is created when at least one finger of that side matched a transform.
    if (leftMatches > 0)
        human->m_LeftHand = human::CreateHand(arena);
    if (rightMatches > 0)
        human->m_RightHand = human::CreateHand(arena);
    // Taken from the pointers and not from the match counts, so a null hand also clears its flag
    // and the code below, which tests the flags, does not reach through it.
    human->m_HasLeftHand = !human->m_LeftHand.IsNull();
    human->m_HasRightHand = !human->m_RightHand.IsNull();
    for (size_t i = 0; i < count; ++i)
    {
        if (body[i] >= 0)
            human->m_HumanBoneIndex[body[i]] = humanNode[i];
        if (left[i] >= 0 && human->m_HasLeftHand)
            human->m_LeftHand->m_HandBoneIndex[left[i]] = humanNode[i];
        if (right[i] >= 0 && human->m_HasRightHand)
            human->m_RightHand->m_HandBoneIndex[right[i]] = humanNode[i];
    }
    human->m_ArmTwist = d.m_ArmTwist;
    human->m_ForeArmTwist = d.m_ForeArmTwist;
    human->m_UpperLegTwist = d.m_UpperLegTwist;
    human->m_LegTwist = d.m_LegTwist;
    human->m_ArmStretch = d.m_ArmStretch;
    human->m_LegStretch = d.m_LegStretch;
    human->m_FeetSpacing = d.m_FeetSpacing;
    human->m_HasTDoF = d.m_HasTDoF;

    // Global transforms are computed on the avatar's full skeleton and then copied by id. The
    // human skeleton has no nodes above the hips' parent, so a copy of local transforms would lose
    // what those ancestors contribute.
    SkeletonPose* avatarGlobal = CreateSkeletonPose(avatarSkeleton, arena);
    SkeletonPose* global = CreateSkeletonPose(skeleton, arena);
    SkeletonPoseComputeGlobal(avatarSkeleton, avatarPose, avatarGlobal);
    SkeletonPoseCopyByID(avatarSkeleton, avatarGlobal, skeleton, global);
    // Has to follow the copy, which may have filled node 0 with the transform of the hips' parent,
    // and precede the setup calls, which read this pose.
    global->m_X[0] = xform();
    human::HumanAdjustMass(human);
    human::HumanSetupAxes(human, global);
    human::HumanSetupColliders(human, global);
    if (human->m_HasLeftHand)
        human::HandSetupAxes(human->m_LeftHand.Get(), global, skeleton, true);
    if (human->m_HasRightHand)
        human::HandSetupAxes(human->m_RightHand.Get(), global, skeleton, false);

    // Limits the description marks as its own replace the defaults.
    const float toRadians = 0.017453292f;
    // Runs after the axes setup so that its values are the ones that remain. Degrees become
    // radians, for example 90 becomes about 1.571, and the w components keep what they held.
    const auto limit = [&](const core::string& boneName, SInt32 boneNode)
    {
        const HumanBone* bone = FindHumanBoneByName(d, boneName);
        if (bone == nullptr || !bone->m_Limit.m_Modified || boneNode < 0)
            return;
        const SInt32 axesId = skeleton->m_Node[boneNode].m_AxesId;
        if (axesId < 0)
            return;
        Limit& l = skeleton->m_AxesArray[axesId].m_Limit;
        const HumanBoneLimit& m = bone->m_Limit;
        l.m_Min = float4(m.m_Min.x * toRadians, m.m_Min.y * toRadians, m.m_Min.z * toRadians, l.m_Min.w);
        l.m_Max = float4(m.m_Max.x * toRadians, m.m_Max.y * toRadians, m.m_Max.z * toRadians, l.m_Max.w);
    };
    for (int bone = 0; bone < kBodyBones; ++bone)
        limit(HumanTrait::GetBoneNames()[bone], human->m_HumanBoneIndex[bone]);
    for (int bone = 0; bone < kHandBones; ++bone)
    {
        // The hand pointer is null when the flag is false, so the flag is tested before the index
        // array is read.
        if (human->m_HasLeftHand)
            limit(HumanTrait::FingerBoneName(bone, true), human->m_LeftHand->m_HandBoneIndex[bone]);
        if (human->m_HasRightHand)
            limit(HumanTrait::FingerBoneName(bone, false), human->m_RightHand->m_HandBoneIndex[bone]);
    }
    return human;
}
} // namespace

// Depth first, parent before children; the skeleton building and the pruning depend on this order.
// An empty filter lets everything through. A transform that fails the filter is left out, but its
// children are still visited and their paths still contain its name.
void CollectTransforms(Transform& transform, core::string& path, CollectedTransforms& list,
                       const dynamic_array<core::string>& filter)
{
    const core::string name(transform.GetName(), kMemString);
    bool pass = filter.empty();
    for (size_t i = 0; !pass && i < filter.size(); ++i)
        pass = filter[i] == name;
    if (pass)
    {
        CollectedTransform entry;
        entry.m_Name = name;
        entry.m_Path = path;
        entry.m_Transform = &transform;
        list.push_back(entry);
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform& child = transform.GetChild(i);
        // The one path string is shared by the whole recursion. At "A/B" the length is 3; the
        // child makes it "A/B/C", and cutting back to 3 restores it for the next sibling.
        const size_t length = path.size();
        if (!path.empty())
            path += "/";
        path += child.GetName();
        CollectTransforms(child, path, list, filter);
        path.resize(length);
    }
}

void PruneToHumanBones(CollectedTransforms& list, const HumanDescription& description)
{
    // Runs backwards so that children are settled before their parent. With Root, Hips, Spine,
    // Prop and the middle two mapped, Prop is erased, Spine and Hips stay as mapped bones, and
    // Root stays because its child Hips is still listed. Erasing at i does not disturb the
    // positions still to come.
    for (size_t i = list.size(); i-- > 0;)
    {
        bool keep = false;
        const Transform* transform = list[i].m_Transform;
        for (int c = 0; !keep && c < transform->GetChildrenCount(); ++c)
        {
            const int found = FindEntryByName(list, transform->GetChild(c).GetName());
            // A match ahead of this entry is not accepted as its child, since children are listed
            // after their parent.
            keep = found >= static_cast<int>(i);
        }
        for (size_t b = 0; !keep && b < description.m_Human.size(); ++b)
            keep = description.m_Human[b].m_TransformName == list[i].m_Name;
        if (!keep)
            list.erase(list.begin() + i);
    }
}

// Goes from bone number to human bone name, to the mapped transform name, to the list entry. The
// pointer is into the list, so adding or erasing entries makes it invalid.
const CollectedTransform* FindHumanBoneTransform(int bone, const HumanDescription& description,
                                                 const CollectedTransforms& list)
{
    if (bone < 0 || bone >= HumanTrait::BoneCount)
        return nullptr;
    const HumanBone* human = FindHumanBoneByName(description, HumanTrait::GetBoneNames()[bone]);
    if (human == nullptr)
        return nullptr;
    const int entry = FindEntryByName(list, human->m_TransformName);
    return entry < 0 ? nullptr : &list[entry];
}

core::string BuildAvatar(Avatar& avatar, GameObject& root, const HumanDescription& d, UInt64 options)
{
    using namespace ossira;
    // The kind has to be masked out because flags sit above it: kHumanAvatar with
    // kUseSkeletonFilter is 3 plus bit 40, which would not compare equal to 3. Other kinds are
    // built as generic.
    const bool humanBuild = (options & 0xFFFFFFFFu) == kHumanAvatar;
    const auto fail = [&](const core::string& message)
    { return FormatString("AvatarBuilder '%s': %s", root.GetName(), message.c_str()); };

    Transform* rootTransform = root.GetTransform();
    if (rootTransform == nullptr)
        return fail("Transform '' must be the top most parent, found ''.");
    if (humanBuild)
    {
        const core::string error = CheckHumanDescription(d);
        if (!error.empty())
            return fail(error);
    }
    // 4.
    if (rootTransform->GetParent() != nullptr)
    {
        const Transform* top = rootTransform;
        while (top->GetParent() != nullptr)
            top = top->GetParent();
        return fail(FormatString("Transform '%s' must be the top most parent, found '%s'.", NameOf(rootTransform),
                                 NameOf(top)));
    }
    // 5.
    const dynamic_array<core::string> noFilter(kMemTempAlloc);
    // Collected without the filter, so a root-motion name is looked up in the complete hierarchy.
    CollectedTransforms all(kMemTempAlloc);
    core::string path(kMemString);
    CollectTransforms(*rootTransform, path, all, noFilter);
    if (!humanBuild && !d.m_RootMotionTransformName.empty() && FindEntryByName(all, d.m_RootMotionTransformName) < 0)
        return fail(FormatString("Cannot find root motion transform '%s'.", d.m_RootMotionTransformName.c_str()));
    // 6.
    dynamic_array<core::string> filter(kMemTempAlloc);
    // If the flag is set but the skeleton list is empty, the filter stays empty and lets all
    // transforms through.
    if ((options & kUseSkeletonFilter) != 0)
        for (const SkeletonBone& bone : d.m_Skeleton)
            filter.push_back(bone.m_Name);
    CollectedTransforms list(kMemTempAlloc);
    path.clear();
    CollectTransforms(*rootTransform, path, list, filter);
    if (humanBuild)
    {
        // The pruned copy serves the checks alone. The avatar is built from the unpruned list, so
        // props and other extra transforms keep their nodes.
        CollectedTransforms pruned(kMemTempAlloc);
        path.clear();
        CollectTransforms(*rootTransform, path, pruned, filter);
        PruneToHumanBones(pruned, d);
        const core::string error = CheckPrunedList(d, pruned, rootTransform);
        if (!error.empty())
            return fail(error);
    }
    if (list.empty())
        return fail(FormatString("Transform '%s' not found in HumanDescription.", NameOf(rootTransform)));

    // Holds what is built below until SetAsset has copied it into the avatar's own arena; after
    // that it can go with this function's return.
    memory::ChainedAllocator arena(kTempBlockSize, kMemTempAlloc);
    NameIDTable paths;
    // 1-2: skeleton, path table and name ids.
    const UInt32 count = static_cast<UInt32>(list.size());
    Skeleton* skeleton = CreateSkeleton(count, 0, arena);
    UInt32* nameIds = static_cast<UInt32*>(arena.Allocate(sizeof(UInt32) * count, 4));
    SkeletonPose* scenePose = CreateSkeletonPose(skeleton, arena);
    SkeletonPose* avatarPose = CreateSkeletonPose(skeleton, arena);
    if (skeleton == nullptr || nameIds == nullptr || scenePose == nullptr || avatarPose == nullptr)
        return fail("out of memory");
    for (UInt32 j = 0; j < count; ++j)
    {
        // The root gets -1, as does a transform whose parent the filter left out.
        skeleton->m_Node[j].m_ParentId = FindEntryByTransform(list, list[j].m_Transform->GetParent());
        // Two hashes per node: m_ID from the whole path and nameIds from its last part, so
        // "Hips/Spine" is stored as the ids of "Hips/Spine" and of "Spine".
        skeleton->m_ID[j] = Crc(list[j].m_Path);
        paths.emplace(skeleton->m_ID[j], list[j].m_Path);
        nameIds[j] = Crc(LastComponent(list[j].m_Path));
        // 3: the scene pose.
        scenePose->m_X[j] = LocalX(*list[j].m_Transform);
    }
    // The avatar pose starts as a copy of the scene pose, so transforms the description does not
    // list keep their scene values.
    SkeletonPoseCopy(scenePose, avatarPose);
    if (!d.m_Skeleton.empty())
    {
        // Entry 0 goes to node 0 without comparing names, which lets the root object be named
        // differently from the description. The remaining entries are matched by name.
        avatarPose->m_X[0] = BoneX(d.m_Skeleton[0]);
        for (size_t b = 1; b < d.m_Skeleton.size(); ++b)
            for (UInt32 j = 1; j < count; ++j)
                if (list[j].m_Name == d.m_Skeleton[b].m_Name)
                {
                    avatarPose->m_X[j] = BoneX(d.m_Skeleton[b]);
                    // Of several transforms with the same name, the first takes the described pose
                    // and the others keep the scene pose.
                    break;
                }
    }
    // 4.
    xform rootMotionX;
    human::Human* human = nullptr;
    Skeleton* rootMotionSkeleton = nullptr;
    SInt32 rootMotionIndex = -1;
    if (humanBuild)
    {
        core::string error;
        human = BuildHuman(d, list, skeleton, avatarPose, arena, error);
        if (human == nullptr)
            return fail(error.empty() ? core::string("out of memory") : error);
    }
    else if (!d.m_RootMotionTransformName.empty())
    {
        // 6: the chain from the root down to the root-motion transform.
        rootMotionIndex = FindEntryByName(list, d.m_RootMotionTransformName);
        // The name is known to exist in the hierarchy, but the filter may have dropped it from
        // this list; the build then goes on without a root-motion skeleton.
        if (rootMotionIndex >= 0)
        {
            const Quaternionf& q = d.m_RootMotionTransformRotation;
            rootMotionX.q = float4(q.x, q.y, q.z, q.w);
            dynamic_array<bool> marked(count, false, kMemTempAlloc);
            UInt32 nodes = 0;
            // Follows the parent numbers up to -1, marking and counting the nodes on the way.
            for (int e = rootMotionIndex; e >= 0; e = skeleton->m_Node[e].m_ParentId)
            {
                marked[e] = true;
                ++nodes;
            }
            rootMotionSkeleton = CreateSkeleton(nodes, 0, arena);
            SInt32 node = 0;
            for (UInt32 j = 0; j < count && rootMotionSkeleton != nullptr; ++j)
            {
                if (!marked[j])
                    continue;
                rootMotionSkeleton->m_ID[node] = skeleton->m_ID[j];
                // The marked nodes form a single line, visited parent first, so the parent is the
                // node before. Marked entries 0, 1 and 5 become nodes 0, 1 and 2 with parents -1,
                // 0 and 1.
                rootMotionSkeleton->m_Node[node].m_ParentId = node - 1;
                ++node;
            }
        }
    }
    // 7-8.
    AvatarConstant* constant = AvatarConstantBuild(skeleton, avatarPose, scenePose, human, rootMotionSkeleton,
                                                   rootMotionIndex, rootMotionX, arena);
    if (constant == nullptr)
        return fail("out of memory");
    // Must be attached before SetAsset, which copies the constant together with what it reaches.
    constant->m_SkeletonNameIDCount = count;
    constant->m_SkeletonNameIDArray = nameIds;
    avatar.SetAsset(constant, paths);
    return core::string();
}
} // namespace AvatarBuilder
