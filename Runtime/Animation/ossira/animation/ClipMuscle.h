#pragma once

#include "Runtime/Animation/ossira/OffsetPtr.h"
#include "Runtime/Animation/ossira/animation/Clip.h"
#include "Runtime/Animation/ossira/human/Human.h"
#include "Runtime/Animation/ossira/math/float4.h"
#include "Runtime/core/Types.h"

namespace ossira
{
struct MotionBlendRecord;

enum
{
    kClipMuscleSlotCount = 161,
    kMotionSlot = 0,
    kRootSlot = 7,
    kGoalSlot = 14,
    kBodyMuscleSlot = 42,
    kLeftHandMuscleSlot = 97,
    kRightHandMuscleSlot = 117,
    kTDoFSlot = 137
};

// A curve's value at the clip's start and stop.
struct ValueDelta
{
    OSSIRA_BLOB_RECORD("ValueDelta")
    float m_Start = 0.0f;
    float m_Stop = 0.0f;
};

// A clip with what is needed to read root motion and a humanoid pose out of
// its sampled values: m_IndexArray names the curve feeding each fixed slot.
struct ClipMuscleConstant
{
    OSSIRA_BLOB_RECORD("ClipMuscleConstant")
    ClipMuscleConstant()
    {
        for (SInt32& index : m_IndexArray)
            index = -1;
    }

    human::HumanPose m_DeltaPose;
    math::xform m_StartX;
    math::xform m_StopX;
    math::xform m_LeftFootStartX;
    math::xform m_RightFootStartX;
    math::float4 m_AverageSpeed = math::float4(0.0f, 0.0f, 0.0f, 0.0f);
    OffsetPtr<Clip> m_Clip;
    float m_StartTime = 0.0f;
    float m_StopTime = 1.0f;
    float m_OrientationOffsetY = 0.0f;
    float m_Level = 0.0f;
    float m_CycleOffset = 0.0f;
    float m_AverageAngularSpeed = 0.0f;
    SInt32 m_IndexArray[kClipMuscleSlotCount];
    UInt32 m_ValueArrayDeltaCount = 0;
    OffsetPtr<ValueDelta> m_ValueArrayDelta;
    UInt32 m_ValueArrayReferencePoseCount = 0;
    OffsetPtr<float> m_ValueArrayReferencePose;
    bool m_Mirror = false;
    bool m_LoopTime = false;
    bool m_LoopBlend = false;
    bool m_LoopBlendOrientation = false;
    bool m_LoopBlendPositionY = false;
    bool m_LoopBlendPositionXZ = false;
    bool m_StartAtOrigin = true;
    bool m_KeepOriginalOrientation = false;
    bool m_KeepOriginalPositionY = true;
    bool m_KeepOriginalPositionXZ = false;
    bool m_HeightFromFeet = false;
};

// Filled by the clip playable each frame.
struct ClipMuscleInput
{
    float m_Time = 0.0f;
    float m_PreviousTime = 0.0f;
    float m_Speed = 1.0f;
    bool m_Mirror = false;
    float m_CycleOffset = 0.0f;
    bool m_AccumulateLoops = false;
    bool m_RemoveStartOffset = false;
};

UInt32 GetClipCurveCount(const ClipMuscleConstant* constant);

// Checks the slot indices against the clip's curves and the delta and
// reference arrays against its curve count.
bool ClipMuscleConstantValidate(const ClipMuscleConstant* constant, core::string* error);

bool HasMotionCurves(const ClipMuscleConstant* constant);
bool HasRootCurves(const ClipMuscleConstant* constant);

// The transform of the 7 slots from firstSlot (0 motion, 7 root, 14 and 21
// the feet goals). values holds one float per clip curve.
math::xform GetXFormFromValues(const ClipMuscleConstant* constant, const float* values, UInt32 firstSlot);
math::xform GetXFormFromDeltaStart(const ClipMuscleConstant* constant, UInt32 firstSlot);
math::xform GetXFormFromDeltaStop(const ClipMuscleConstant* constant, UInt32 firstSlot);

void GetHumanPoseFromValues(const ClipMuscleConstant* constant, const float* values, human::HumanPose& pose);
void GetHumanPoseFromDeltaStart(const ClipMuscleConstant* constant, const ValueDelta* delta, human::HumanPose& pose);

// The humanoid pose of a playing clip with loop blend and mirroring; the root
// comes from motionX[0] of the motion record.
void EvaluateClipHumanPose(const ClipMuscleConstant* constant, const ClipMuscleInput* input, const float* values,
                           const MotionBlendRecord* motion, human::HumanPose& pose);
} // namespace ossira
