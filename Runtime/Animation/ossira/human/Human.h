/*
 * Lays out the records for a human rig and its poses. Human ties a skeleton and a skeleton pose to
 * per-bone indices, mass fractions and optional arrays, while HumanPose holds goals, hand poses
 * and muscle values. Default member initializers supply most rest values; the constructors fill
 * the per-bone and per-phalanx arrays in loops.
 */
#pragma once

#include "Runtime/Animation/ossira/human/HumanBodyTables.h"

namespace ossira
{
namespace human
{
struct Hand
{
    OSSIRA_BLOB_RECORD("Hand")
    Hand() { HandInitIndices(); }
    void HandInitIndices()
    {
        // No array element has index -1, so a fresh hand maps no phalanx.
        for (SInt32& index : m_HandBoneIndex)
            index = -1;
    }
    SInt32 m_HandBoneIndex[kHandPhalanxCount];
};

struct alignas(16) Handle
{
    OSSIRA_BLOB_RECORD("Handle")
    math::xform m_X;
    // The largest UInt32 is out of range for the body tables, so a new handle names no bone.
    UInt32 m_ParentHumanIndex = 0xFFFFFFFFu;
    UInt32 m_ID = 0xFFFFFFFFu;
};

struct alignas(16) Collider
{
    OSSIRA_BLOB_RECORD("Collider")
    math::xform m_X;
    UInt32 m_Type = 1;
    UInt32 m_XMotionType = 0;
    UInt32 m_YMotionType = 0;
    UInt32 m_ZMotionType = 0;
    float m_MinLimitX = 0.0f;
    float m_MaxLimitX = 0.0f;
    float m_MaxLimitY = 0.0f;
    float m_MaxLimitZ = 0.0f;
};

struct alignas(16) Human
{
    OSSIRA_BLOB_RECORD("Human")
    // The rest values of HumanInit, also for records a reader allocates.
    Human();
    math::xform m_RootX;
    OffsetPtr<Skeleton> m_Skeleton;
    OffsetPtr<SkeletonPose> m_SkeletonPose;
    // CreateHuman leaves both hands unset and DestroyHuman does not free them; a hand made by
    // CreateHand needs its own DestroyHand call.
    OffsetPtr<Hand> m_LeftHand;
    OffsetPtr<Hand> m_RightHand;
    UInt32 m_HandlesCount = 0;
    OffsetPtr<Handle> m_Handles;
    UInt32 m_ColliderCount = 0;
    OffsetPtr<Collider> m_ColliderArray;
    // Indexed by HumanBone; -1 until a bone is mapped.
    SInt32 m_HumanBoneIndex[kLastBone];
    // Holds fractions of the total, not the raw weights of the table that shares its name pattern.
    float m_HumanBoneMass[kLastBone];
    SInt32 m_ColliderIndex[kLastBone];
    float m_Scale = 1.0f;
    float m_ArmTwist = 0.5f;
    float m_ForeArmTwist = 0.5f;
    float m_UpperLegTwist = 0.5f;
    float m_LegTwist = 0.5f;
    float m_ArmStretch = 0.05f;
    float m_LegStretch = 0.05f;
    float m_FeetSpacing = 0.0f;
    bool m_HasLeftHand = false;
    bool m_HasRightHand = false;
    bool m_HasTDoF = false;
};

enum
{
    kLeftFootGoal = 0,
    kRightFootGoal,
    kLeftHandGoal,
    kRightHandGoal,
    // Sizes HumanPose::m_GoalArray, so a new goal belongs before it.
    kLastGoal
};

struct HumanGoal
{
    OSSIRA_BLOB_RECORD("HumanGoal")
    math::xform m_X;
    float m_WeightT = 0.0f;
    float m_WeightR = 0.0f;
    math::float4 m_HintT = math::float4(0.0f, 0.0f, 0.0f, 0.0f);
    float m_HintWeightT = 0.0f;
};

struct HandPose
{
    OSSIRA_BLOB_RECORD("HandPose")
    math::xform m_GrabX;
    // One value per hand muscle, 5 fingers * 4 degrees = 20, zero at first.
    float m_DoFArray[kHandMuscleCount] = {};
    float m_Override = 0.0f;
    float m_CloseOpen = 0.0f;
    float m_InOut = 0.0f;
    float m_Grab = 0.0f;
};

struct HumanPose
{
    OSSIRA_BLOB_RECORD("HumanPose")
    math::xform m_RootX;
    math::float4 m_LookAtPosition = math::float4(0.0f, 0.0f, 0.0f, 0.0f);
    math::float4 m_LookAtWeight = math::float4(0.0f, 0.0f, 0.0f, 0.0f);
    HumanGoal m_GoalArray[kLastGoal];
    HandPose m_LeftHandPose;
    HandPose m_RightHandPose;
    float m_DoFArray[kLastMuscle] = {};
    math::float4 m_TDoFArray[kLastTDoF] = {};
};

void HumanInit(Human* human);
void HandInit(Hand* hand);
void HumanPoseInit(HumanPose& pose);
Human* CreateHuman(Skeleton* skeleton, SkeletonPose* skeletonPose, UInt32 handleCount, UInt32 colliderCount,
                   memory::Allocator& allocator);
Hand* CreateHand(memory::Allocator& allocator);
void DestroyHuman(Human* human, memory::Allocator& allocator);
void DestroyHand(Hand* hand, memory::Allocator& allocator);
} // namespace human
} // namespace ossira
