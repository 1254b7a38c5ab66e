#pragma once

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/math/Vector3f.h"

class Avatar;
class GameObject;
class Transform;

struct HumanBoneLimit
{
    Vector3f m_Min = Vector3f(0, 0, 0);
    Vector3f m_Max = Vector3f(0, 0, 0);
    Vector3f m_Center = Vector3f(0, 0, 0);
    float m_AxisLength = 0.0f;
    // The limits replace the human model's defaults.
    bool m_Modified = false;
};

struct HumanBone
{
    core::string m_TransformName;
    core::string m_HumanBoneName;
    HumanBoneLimit m_Limit;
};

struct SkeletonBone
{
    core::string m_Name;
    core::string m_ParentName;
    Vector3f m_Position = Vector3f(0, 0, 0);
    Quaternionf m_Rotation = Quaternionf(0, 0, 0, 1);
    Vector3f m_Scale = Vector3f(1, 1, 1);
};

struct HumanDescription
{
    dynamic_array<HumanBone> m_Human{kMemAnimation};
    dynamic_array<SkeletonBone> m_Skeleton{kMemAnimation};
    float m_ArmTwist = 0.5f;
    float m_ForeArmTwist = 0.5f;
    float m_UpperLegTwist = 0.5f;
    float m_LegTwist = 0.5f;
    float m_ArmStretch = 0.05f;
    float m_LegStretch = 0.05f;
    float m_FeetSpacing = 0.0f;
    core::string m_RootMotionTransformName;
    Quaternionf m_RootMotionTransformRotation = Quaternionf(0, 0, 0, 1);
    bool m_HasTDoF = false;
    bool m_CheckSkeletonParents = true;
};

struct CollectedTransform
{
    core::string m_Name;
    core::string m_Path;
    Transform* m_Transform = nullptr;
};

typedef dynamic_array<CollectedTransform> CollectedTransforms;

// Turns a character's transform hierarchy into an avatar's data, human or
// generic, after checking the description against the hierarchy.
namespace AvatarBuilder
{
// The avatar kind in the low 32 bits of a build's options.
const UInt64 kHumanAvatar = 3;
const UInt64 kGenericAvatar = 2;
// The skeleton list filters which transforms the avatar gets.
const UInt64 kUseSkeletonFilter = UInt64(1) << 40;

// "" on success, otherwise "AvatarBuilder '<object>': <message>"; a failed
// build leaves the avatar as it was.
core::string BuildAvatar(Avatar& avatar, GameObject& root, const HumanDescription& description, UInt64 options);

void CollectTransforms(Transform& transform, core::string& path, CollectedTransforms& list,
                       const dynamic_array<core::string>& filter);
void PruneToHumanBones(CollectedTransforms& list, const HumanDescription& description);
// The list entry of a human bone (internal number), null when none.
const CollectedTransform* FindHumanBoneTransform(int bone, const HumanDescription& description,
                                                 const CollectedTransforms& list);
} // namespace AvatarBuilder
