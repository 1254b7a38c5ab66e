/*
 * Defines what is stored for clips, humanoid poses and the muscle constant, one field at a time.
 * The same template body runs for reading and writing, so the order of the calls is the order of
 * the stored data and must stay as it is. ClipMuscleConstant is the outermost record: through its
 * pose and its clip pointer it reaches the other types. It also carries the version, and after
 * reading older data it brings the fields to the current layout.
 */
#pragma once

#include "Runtime/Animation/ossira/BlobCopy.h"
#include "Runtime/Animation/ossira/ValueArrayTransfer.h"
#include "Runtime/Animation/ossira/animation/ClipMuscle.h"

// The serialized form of clips and their muscle constant.
namespace ossira
{
namespace human
{
template <class TransferFunction> void HumanGoal::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_X);
    TRANSFER(m_WeightT);
    TRANSFER(m_WeightR);
    // Passed as three lanes, so the hint's fourth lane is not part of the stored data.
    transfer.Transfer(static_cast<math::float3&>(m_HintT), "m_HintT");
    TRANSFER(m_HintWeightT);
}

template <class TransferFunction> void HandPose::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_GrabX);
    TransferFixedArray(transfer, m_DoFArray, "m_DoFArray");
    TRANSFER(m_Override);
    TRANSFER(m_CloseOpen);
    TRANSFER(m_InOut);
    TRANSFER(m_Grab);
}

template <class TransferFunction> void HumanPose::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_RootX);
    transfer.Transfer(static_cast<math::float3&>(m_LookAtPosition), "m_LookAtPosition");
    TRANSFER(m_LookAtWeight);
    TransferFixedArray(transfer, m_GoalArray, "m_GoalArray");
    TRANSFER(m_LeftHandPose);
    TRANSFER(m_RightHandPose);
    TransferFixedArray(transfer, m_DoFArray, "m_DoFArray");
    // Translation DoFs are stored as three lanes.
    FixedArrayView<math::float3> tdof(static_cast<math::float3*>(&m_TDoFArray[0]), kLastTDoF);
    transfer.Transfer(tdof, "m_TDoFArray");
}
} // namespace human

template <class TransferFunction> void StreamedClip::Transfer(TransferFunction& transfer)
{
    // The size member travels with the pointer as one array, so it has no transfer of its own.
    TransferBlobArray(transfer, data, dataSize, "data");
    TRANSFER(curveCount);
}

template <class TransferFunction> void DenseClip::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_FrameCount);
    TRANSFER(m_CurveCount);
    TRANSFER(m_SampleRate);
    TRANSFER(m_BeginTime);
    TransferBlobArray(transfer, m_SampleArray, m_SampleArraySize, "m_SampleArray");
}

template <class TransferFunction> void ConstantClip::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, data, dataSize, "data");
}

template <class TransferFunction> void Clip::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_StreamedClip);
    TRANSFER(m_DenseClip);
    TRANSFER(m_ConstantClip);
    TRANSFER(m_Binding);
}

template <class TransferFunction> void ValueDelta::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Start);
    TRANSFER(m_Stop);
}

template <class TransferFunction> void ClipMuscleConstant::Transfer(TransferFunction& transfer)
{
    // The two reading steps below test the stored version: data at version 1 goes through both,
    // data at version 2 only through the slot shift.
    transfer.SetVersion(3);
    TRANSFER(m_DeltaPose);
    TRANSFER(m_StartX);
    TRANSFER(m_StopX);
    TRANSFER(m_LeftFootStartX);
    TRANSFER(m_RightFootStartX);
    // Stored as three lanes although the member is a float4; the fourth lane keeps its value when
    // reading.
    transfer.Transfer(static_cast<math::float3&>(m_AverageSpeed), "m_AverageSpeed");
    TRANSFER(m_Clip);
    TRANSFER(m_StartTime);
    TRANSFER(m_StopTime);
    TRANSFER(m_OrientationOffsetY);
    TRANSFER(m_Level);
    TRANSFER(m_CycleOffset);
    TRANSFER(m_AverageAngularSpeed);
    TransferFixedArray(transfer, m_IndexArray, "m_IndexArray");
    TransferBlobArray(transfer, m_ValueArrayDelta, m_ValueArrayDeltaCount, "m_ValueArrayDelta");
    TransferBlobArray(transfer, m_ValueArrayReferencePose, m_ValueArrayReferencePoseCount, "m_ValueArrayReferencePose");
    TRANSFER(m_Mirror);
    TRANSFER(m_LoopTime);
    TRANSFER(m_LoopBlend);
    // Has to come after m_LoopBlend, whose freshly read value it copies. Writing compiles without
    // it, so saving leaves the flags alone.
    if constexpr (TransferFunction::kIsReading)
    {
        // Looping had no flag of its own: loop blend meant looping.
        if (transfer.IsStoredVersionAtMost(1))
            m_LoopTime = m_LoopBlend;
    }
    TRANSFER(m_LoopBlendOrientation);
    TRANSFER(m_LoopBlendPositionY);
    TRANSFER(m_LoopBlendPositionXZ);
    TRANSFER(m_StartAtOrigin);
    TRANSFER(m_KeepOriginalOrientation);
    TRANSFER(m_KeepOriginalPositionY);
    TRANSFER(m_KeepOriginalPositionXZ);
    TRANSFER(m_HeightFromFeet);
    // Closes the run of bools with padding, in both directions alike.
    transfer.Align();
    // The copy runs from the top down so that each entry is read before it is overwritten: 160
    // takes 157, 159 takes 156, and at the end 51 takes 48. Running upward would spread the first
    // three values over the whole range.
    if constexpr (TransferFunction::kIsReading)
    {
        // Three slots were added at 48 (entries 48-157 moved to 51-160).
        if (transfer.IsStoredVersionAtMost(2))
            for (UInt32 i = kClipMuscleSlotCount - 1; i >= 51; --i)
                m_IndexArray[i] = m_IndexArray[i - 3];
    }
}
} // namespace ossira
