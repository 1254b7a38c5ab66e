/*
 * Reads human poses and transforms out of a clip's curve values by way of a slot table: each slot
 * has a fixed meaning, and m_IndexArray gives the curve that feeds it, or a negative index for
 * none. The same readers serve sampled values and the stored start and stop values, with
 * SlotSource hiding the difference. ClipMuscleConstantValidate checks the table against the clip
 * before it is used. EvaluateClipHumanPose builds on the readers: it reads the pose, applies the
 * loop correction and mirroring, and then places the pose on the root from the motion record.
 */
#include "Runtime/Animation/ossira/animation/ClipMuscle.h"

#include <cmath>

#include "Runtime/Animation/ossira/PlayableNodeOutput.h"
#include "Runtime/Animation/ossira/human/HumanPoseOperations.h"
#include "Runtime/Animation/ossira/skeleton/Skeleton.h"
#include "Runtime/core/strings/FormatString.h"

namespace ossira
{
namespace clip_muscle_detail
{
// Where the values of one read come from: the sampled floats, or the start or
// stop of the delta array.
struct SlotSource
{
    // When set, it takes precedence over delta. With both null each slot reads as its missing
    // value.
    const float* values;
    const ValueDelta* delta;
    bool stop;

    // Sampled values are indexed without a bound, so they must cover each curve the table names.
    // missing is the slot's neutral value, chosen by the caller.
    float Read(const ClipMuscleConstant* constant, UInt32 slot, float missing) const
    {
        const SInt32 curve = constant->m_IndexArray[slot];
        if (curve < 0)
            return missing;
        if (values != nullptr)
            return values[curve];
        // The delta array is indexed like the curves but may be shorter in a
        // constant that was not checked.
        if (delta == nullptr || UInt32(curve) >= constant->m_ValueArrayDeltaCount)
            return missing;
        return stop ? delta[curve].m_Stop : delta[curve].m_Start;
    }
};

// Reciprocal square root refined by two Newton steps; a zero quaternion (all
// four components animated to 0) gives the identity instead of NaN.
math::float4 NormalizeSlotQuaternion(const math::float4& q)
{
    // The negated test below also sends a NaN length to the identity.
    const float d = math::dot(q, q);
    if (!(d > 0.0f))
        return math::float4(0.0f, 0.0f, 0.0f, 1.0f);
    float r = 1.0f / std::sqrt(d);
    // Each step pulls r closer to 1 / sqrt(d) and leaves an exact value unchanged: for d = 4 and r
    // = 0.5 the factor is 1.5 - 0.5 * 4 * 0.25 = 1.
    r = r * (1.5f - 0.5f * d * r * r);
    r = r * (1.5f - 0.5f * d * r * r);
    return q * r;
}

// Takes seven slots in a row from s: translation x, y, z, then quaternion x, y, z, w. Only w
// defaults to 1, so a transform without curves comes out as the identity; scale is not animated
// and stays 1.
math::xform ReadXForm(const ClipMuscleConstant* constant, const SlotSource& source, UInt32 s)
{
    math::xform x;
    x.t = math::float3(source.Read(constant, s, 0.0f), source.Read(constant, s + 1, 0.0f),
                       source.Read(constant, s + 2, 0.0f), 0.0f);
    x.q = NormalizeSlotQuaternion(math::float4(source.Read(constant, s + 3, 0.0f), source.Read(constant, s + 4, 0.0f),
                                               source.Read(constant, s + 5, 0.0f), source.Read(constant, s + 6, 1.0f)));
    x.s = math::float3(1.0f, 1.0f, 1.0f, 1.0f);
    return x;
}

// Fills the root, goals, body muscles, hand muscles and translation slots of pose, overwriting
// what was there; slots without a curve get their neutral value.
void ReadHumanPose(const ClipMuscleConstant* constant, const SlotSource& source, human::HumanPose& pose)
{
    pose.m_RootX = ReadXForm(constant, source, kRootSlot);
    for (UInt32 g = 0; g < human::kLastGoal; ++g)
    {
        // Goals lie seven slots apart, so goal 2 starts at kGoalSlot + 14.
        const math::xform goal = ReadXForm(constant, source, kGoalSlot + 7 * g);
        pose.m_GoalArray[g].m_X.t = goal.t;
        pose.m_GoalArray[g].m_X.q = goal.q;
    }
    for (UInt32 i = 0; i < human::kLastMuscle; ++i)
        pose.m_DoFArray[i] = source.Read(constant, kBodyMuscleSlot + i, 0.0f);
    for (UInt32 i = 0; i < human::kHandMuscleCount; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = source.Read(constant, kLeftHandMuscleSlot + i, 0.0f);
        pose.m_RightHandPose.m_DoFArray[i] = source.Read(constant, kRightHandMuscleSlot + i, 0.0f);
    }
    for (UInt32 k = 0; k < human::kLastTDoF; ++k)
    {
        // Three slots for each entry, x, y and z; the fourth component is only padding.
        const UInt32 s = kTDoFSlot + 3 * k;
        pose.m_TDoFArray[k] = math::float4(source.Read(constant, s, 0.0f), source.Read(constant, s + 1, 0.0f),
                                           source.Read(constant, s + 2, 0.0f), 0.0f);
    }
}
} // namespace clip_muscle_detail

using clip_muscle_detail::SlotSource;

UInt32 GetClipCurveCount(const ClipMuscleConstant* constant)
{
    const Clip* clip = constant->m_Clip.Get();
    return clip == nullptr ? 0 : GetClipCurveCount(clip);
}

// Stops at the first fault found and gives its reason in error, which may be null.
bool ClipMuscleConstantValidate(const ClipMuscleConstant* constant, core::string* error)
{
    const Clip* clip = constant->m_Clip.Get();
    if (clip == nullptr)
    {
        if (error != nullptr)
            *error = "muscle clip constant has no clip";
        return false;
    }
    // Must come before the count below, which is added in 32 bits and is only reliable for a clip
    // that passed. ClipValidate has then already filled error.
    if (!ClipValidate(clip, error))
        return false;
    const UInt32 curves = GetClipCurveCount(clip);
    for (UInt32 slot = 0; slot < kClipMuscleSlotCount; ++slot)
    {
        const SInt32 index = constant->m_IndexArray[slot];
        // -1 is the only negative index accepted, since HasMotionCurves and HasRootCurves compare
        // with exactly that value.
        if (index < -1 || (index >= 0 && UInt32(index) >= curves))
        {
            if (error != nullptr)
                *error = FormatString("muscle slot %u names curve %d of %u", slot, index, curves);
            return false;
        }
    }
    // The delta and reference arrays are read with their own counts; only a
    // count without storage is refused.
    if ((constant->m_ValueArrayDeltaCount != 0 && constant->m_ValueArrayDelta.IsNull()) ||
        (constant->m_ValueArrayReferencePoseCount != 0 && constant->m_ValueArrayReferencePose.IsNull()))
    {
        if (error != nullptr)
            *error = "muscle clip constant counts deltas or reference values it does not hold";
        return false;
    }
    return true;
}

// One animated slot out of the seven is enough; the others then read as their neutral values.
bool HasMotionCurves(const ClipMuscleConstant* constant)
{
    for (UInt32 s = kMotionSlot; s < kMotionSlot + 7; ++s)
        if (constant->m_IndexArray[s] != -1)
            return true;
    return false;
}

bool HasRootCurves(const ClipMuscleConstant* constant)
{
    for (UInt32 s = kRootSlot; s < kRootSlot + 7; ++s)
        if (constant->m_IndexArray[s] != -1)
            return true;
    return false;
}

math::xform GetXFormFromValues(const ClipMuscleConstant* constant, const float* values, UInt32 firstSlot)
{
    return clip_muscle_detail::ReadXForm(constant, SlotSource{values, nullptr, false}, firstSlot);
}

// Uses the constant's own delta array; without one the result is the identity.
math::xform GetXFormFromDeltaStart(const ClipMuscleConstant* constant, UInt32 firstSlot)
{
    return clip_muscle_detail::ReadXForm(constant, SlotSource{nullptr, constant->m_ValueArrayDelta.Get(), false},
                                         firstSlot);
}

math::xform GetXFormFromDeltaStop(const ClipMuscleConstant* constant, UInt32 firstSlot)
{
    return clip_muscle_detail::ReadXForm(constant, SlotSource{nullptr, constant->m_ValueArrayDelta.Get(), true},
                                         firstSlot);
}

void GetHumanPoseFromValues(const ClipMuscleConstant* constant, const float* values, human::HumanPose& pose)
{
    clip_muscle_detail::ReadHumanPose(constant, SlotSource{values, nullptr, false}, pose);
}

// delta is passed in, but its length is taken from the constant, so it must hold at least
// m_ValueArrayDeltaCount entries.
void GetHumanPoseFromDeltaStart(const ClipMuscleConstant* constant, const ValueDelta* delta, human::HumanPose& pose)
{
    clip_muscle_detail::ReadHumanPose(constant, SlotSource{nullptr, delta, false}, pose);
}

// values must already be sampled for the time in input; the phase computed here only weights the
// loop correction and does not sample anything.
void EvaluateClipHumanPose(const ClipMuscleConstant* constant, const ClipMuscleInput* input, const float* values,
                           const MotionBlendRecord* motion, human::HumanPose& pose)
{
    float u;
    if (constant->m_LoopTime)
    {
        float whole;
        // The same mapping as in ComputeClipTime, with the clip's and the input's offsets added
        // together. Offsets 0.25 and 0.5 with time 1.5 give 2.25, so u is 0.25.
        u = std::modf(constant->m_CycleOffset + input->m_CycleOffset + input->m_Time, &whole);
        if (input->m_Time < 0.0f)
            u += 1.0f;
    }
    else
    {
        u = std::fmin(std::fmax(input->m_Time, 0.0f), 1.0f);
    }
    // Played backwards, the phase runs from 1 to 0, and the correction has to follow it.
    if (std::signbit(input->m_Speed))
        u = 1.0f - u;

    GetHumanPoseFromValues(constant, values, pose);
    // Adds the stored delta pose in proportion to the phase, so its share grows over the cycle. It
    // is applied before mirroring because it belongs to the pose as the clip stores it.
    if (constant->m_LoopTime && constant->m_LoopBlend)
    {
        human::HumanPose correction;
        human::HumanPoseInit(correction);
        human::HumanPoseWeight(correction, constant->m_DeltaPose, u);
        human::HumanPoseAdd(pose, pose, correction);
    }
    // Mirroring asked for by both the input and the clip cancels out, so the pose is flipped only
    // when the two differ.
    if (input->m_Mirror != constant->m_Mirror)
        human::HumanPoseMirror(pose);

    // Replaces the root read from the curves, after mirroring, so the record's transform is used
    // as it stands and is not flipped here.
    pose.m_RootX = motion->motionX[0];
    // The goals are relative to the root, so they are multiplied by it last; doing this before the
    // root is replaced would place them on the wrong one.
    for (UInt32 g = 0; g < human::kLastGoal; ++g)
        pose.m_GoalArray[g].m_X = xformMul(pose.m_RootX, pose.m_GoalArray[g].m_X);
}
} // namespace ossira
