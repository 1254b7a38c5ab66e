/*
 * Plays one animation clip as a node of the animation graph. AllocateImpl looks the clip up in the
 * evaluation constant and keeps borrowed pointers to its built data and bindings, plus sampling
 * memory of its own. Evaluate samples the clip at the current time into the node output, and
 * CollectEventSamples describes the same step for event firing. Both need the time before the
 * step, which SetTime and AdvanceTime record just before the base class moves the clock. A new
 * clip takes effect only once Deallocate and then AllocateImpl have run, since AllocateImpl does
 * nothing on an allocated node.
 */
#include "Runtime/Animation/AnimationClipPlayable.h"

#include <cmath>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationScriptingClasses.h"
#include "Runtime/Animation/HumanPoseHandler.h"
#include "Runtime/Animation/ossira/AvatarConstant.h"
#include "Runtime/Animation/ossira/animation/Clip.h"
#include "Runtime/Animation/ossira/animation/ClipMuscle.h"
#include "Runtime/Animation/ossira/animation/ClipRootMotion.h"
#include "Runtime/Animation/ossira/animation/ClipValues.h"
#include "Runtime/Animation/ossira/animation/StateMachineRuntime.h"
#include "Runtime/Animation/ossira/human/HumanPoseOperations.h"
#include "Runtime/Animation/ossira/skeleton/Skeleton.h"

namespace clip_playable_detail
{
// The root and motion position and rotation slots of a clip constant.
const UInt32 kRootAndMotionSlotCount = 14;
// Int curves name objects through 32-bit entries.
const UInt32 kObjectStride = 4;

// Turns a normalized time into a clip time, adding the playable's cycle offset to the one stored
// in the clip: 0.25 in the clip and 0.5 here give 0.75. The two out parameters are overwritten on
// each call, so a caller that samples two times must read them after the call it cares about.
float ClipTimeOf(const ossira::ClipMuscleConstant* constant, float normalizedTime, bool negative, float cycleOffset,
                 float timeScale, float& outNormalized, float& outLoops)
{
    return ossira::ComputeClipTime(constant->m_LoopTime, outNormalized, outLoops, negative, normalizedTime,
                                   constant->m_StartTime, constant->m_StopTime, constant->m_CycleOffset + cycleOffset,
                                   timeScale);
}
} // namespace clip_playable_detail

AnimationClipPlayable::AnimationClipPlayable(ScriptingClassPtr scriptClass) : AnimationPlayable(scriptClass) {}

ScriptingClassPtr AnimationClipPlayable::GetScriptClass() const
{
    return GetAnimationScriptingClasses().animationClipPlayable;
}

// The null test matters because the registered class may itself be null, and a null klass would
// then compare equal to it.
bool AnimationClipPlayable::IsOfScriptClass(ScriptingClassPtr klass) const
{
    return (klass != nullptr && klass == GetAnimationScriptingClasses().animationClipPlayable) ||
           AnimationPlayable::IsOfScriptClass(klass);
}

AnimationClipPlayable::~AnimationClipPlayable()
{
    // Deallocate() nulls this pointer after freeing, so an output it has already destroyed is not
    // destroyed again here.
    if (m_ClipOutput != nullptr)
        ossira::DestroyClipOutput(m_ClipOutput, GetAllocator());
}

// Only swaps the pointer and asks for a rebind. The constant, bindings and sampling memory of the
// former clip stay in place until Deallocate() drops them. Setting the same clip again costs no
// rebind.
void AnimationClipPlayable::SetClip(AnimationClip* clip)
{
    if (clip == m_Clip)
        return;
    m_Clip = clip;
    SetNeedsRebindFlag(true);
}

// Adds this node's clip ahead of what the base class collects. A node without a clip adds no null
// entry, and a clip used by several nodes is not filtered for duplicates here.
void AnimationClipPlayable::CollectClips(dynamic_array<AnimationClip*>& clips)
{
    if (m_Clip != nullptr)
        clips.push_back(m_Clip);
    AnimationPlayable::CollectClips(clips);
}

// Unlike CollectClips, this lists the node even when it has no clip.
void AnimationClipPlayable::CollectClipPlayables(dynamic_array<AnimationPlayable*>& list)
{
    list.push_back(this);
    AnimationPlayable::CollectClipPlayables(list);
}

void AnimationClipPlayable::SetTime(double seconds)
{
    // Must be read before the base call replaces the time. A jump from 1 s to 3 s leaves 1 here,
    // so the next evaluation sees the step from 1 to 3.
    m_PreviousTimeF = float(GetTime());
    Playable::SetTime(seconds);
}

// Records the start of the step and tracks whether playback has begun. m_Progress stays 0 until
// the first non-zero delta, becomes 1 on that advance and 2 on the next one, whatever its delta.
// With deltas 0, 0.1, 0 it reads 0, 1, 2. CollectEventSamples adds no sample of its own while it
// is 0.
void AnimationClipPlayable::AdvanceTime(double delta)
{
    // While the time-set flag is up, the previous time is left alone. Overwriting it with the
    // current time would lose the start of the jump that SetTime recorded.
    if (!HasFlag(kPlayableTimeSet))
    {
        m_PreviousTimeF = float(GetTime());
        SetClipFlags(0x80);
        if (m_Progress == 1)
            m_Progress = 2;
        else if (m_Progress == 0 && delta != 0.0)
        {
            // Marks the first moving step. CollectEventSamples tests this bit to shift the start
            // of the interval, so that an event exactly at the starting time is not on its edge.
            SetClipFlags(1);
            m_Progress = 1;
        }
    }
    Playable::AdvanceTime(delta);
}

// Binds the node to the first entry for its clip that has valid built data. If no entry fits, the
// constant, bindings and memory stay unset and Evaluate takes its no-data path. Without a clip the
// base allocation is skipped as well.
void AnimationClipPlayable::AllocateImpl(const AnimationEvaluationConstant& constant)
{
    if (IsAllocated() || m_Clip == nullptr)
        return;
    const AnimationClipBindingEntry* entries = static_cast<const AnimationClipBindingEntry*>(constant.clipBindings);
    for (UInt32 i = 0; entries != nullptr && i < constant.clipBindingCount; ++i)
    {
        const AnimationClipBindingEntry& entry = entries[i];
        if (entry.clip != m_Clip || m_Clip->GetMuscleClip() == nullptr)
            continue;
        m_ClipConstant = m_Clip->GetMuscleClip();
        // One slot bound to a curve is enough to count as root motion; -1 marks a slot without a
        // curve.
        for (UInt32 slot = 0; slot < clip_playable_detail::kRootAndMotionSlotCount; ++slot)
            if (m_ClipConstant->m_IndexArray[slot] != -1)
                m_HasRootMotion = 1;
        if (m_Clip->IsHumanMotion())
            m_IsHumanMotion = 1;
        m_ClipBindings = entry.bindings;
        const ossira::Clip* clip = m_ClipConstant->m_Clip.Get();
        // The memory has to be sized by the same count the bindings were built with, so the
        // constant decides whether the entry's count or the clip's own is used.
        const UInt32 curveCount = constant.useBindingCurveCount ? entry.curveCount : ossira::GetClipCurveCount(clip);
        m_ClipMemory = clip != nullptr ? ossira::CreateClipMemory(clip, curveCount, GetAllocator()) : nullptr;
        break;
    }
    AnimationPlayable::AllocateImpl(constant);
}

// Frees what the node owns, the sampling memory and the cached output, and merely forgets the
// constant and bindings, which belong to the clip and the binding entry. The pointers are nulled
// so that a later allocation or the destructor starts from a clean state.
void AnimationClipPlayable::Deallocate()
{
    if (!IsAllocated())
        return;
    if (m_ClipMemory != nullptr)
        ossira::DestroyClipMemory(m_ClipMemory, GetAllocator());
    if (m_ClipOutput != nullptr)
        ossira::DestroyClipOutput(m_ClipOutput, GetAllocator());
    m_ClipOutput = nullptr;
    m_ClipOutputClip = nullptr;
    m_ClipConstant = nullptr;
    m_ClipBindings = nullptr;
    m_ClipMemory = nullptr;
    AnimationPlayable::Deallocate();
}

// Samples the clip in a fixed order: previous and current time, root motion between them, bound
// values and mask, human pose or re-rooted motion, gravity and match target, and last the additive
// and loop corrections of the values. Later steps read what earlier ones wrote, so they can't be
// moved freely. Flags in the output are only ever raised, which keeps what other nodes have set.
void AnimationClipPlayable::Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                                     AnimationNodeOutputWrapper& wrapper)
{
    ossira::PlayableNodeOutput* out = wrapper.output;
    if (out == nullptr)
        return;
    out->humanFlag = out->humanFlag || m_IsHumanMotion != 0;
    out->motionFlag = out->motionFlag || m_HasRootMotion != 0;
    wrapper.footIK = wrapper.footIK || m_ApplyFootIK != 0;
    const bool rootMotion = constant.rootMotion;
    const bool humanoid = constant.humanoid;
    const bool motion = rootMotion || humanoid;
    const ossira::ValueArray* defaults =
        input.defaultOverride != nullptr ? input.defaultOverride : constant.defaultValues;

    const ossira::Clip* clip = m_ClipConstant != nullptr ? m_ClipConstant->m_Clip.Get() : nullptr;
    if (clip == nullptr || m_ClipBindings == nullptr || m_ClipMemory == nullptr)
    {
        // Without clip data the node still has to leave a defined result. With default writing on,
        // the mask is cleared so no value counts as written; otherwise the values below are passed
        // through with the whole mask set.
        if (m_WriteDefaultValues != 0)
            ossira::ValueMaskClear(out->mask);
        else
        {
            ossira::ValueMaskFill(out->mask, 1);
            const ossira::ValueArray* below = input.valuesBelow != nullptr ? input.valuesBelow : constant.defaultValues;
            if (below != nullptr)
                ossira::ValueArrayCopy(below, out->values);
        }
        if (motion)
            ossira::NodeOutputReset(out, humanoid);
        return;
    }

    const float length = m_ClipConstant->m_StopTime - m_ClipConstant->m_StartTime;
    ossira::ClipMuscleInput state;
    // Times are handed on in units of clip length: at 3 s in a 2 s clip the value is 1.5. A clip
    // of zero length stays at 0 instead of dividing by zero.
    state.m_Time = length != 0.0f ? float(GetTime()) / length : 0.0f;
    state.m_PreviousTime = length != 0.0f ? m_PreviousTimeF / length : 0.0f;
    state.m_Speed = m_TimeScale;
    state.m_Mirror = m_Mirror != 0;
    state.m_CycleOffset = m_CycleOffset;
    state.m_AccumulateLoops = input.secondSwitch;
    state.m_RemoveStartOffset = true;

    // Holds what lives only for this call. Objects made from it must be destroyed with it, while
    // the cached m_ClipOutput comes from GetAllocator() and outlives the call.
    ossira::memory::OssiraAllocator temp(kMemTempJobAlloc);
    // The output is kept between evaluations and rebuilt only when the clip data differs from the
    // data it was made for. After a failed creation the recorded clip is null, so the next call
    // tries again.
    if (m_ClipOutput == nullptr || m_ClipOutputClip != clip)
    {
        if (m_ClipOutput != nullptr)
            ossira::DestroyClipOutput(m_ClipOutput, GetAllocator());
        m_ClipOutput = ossira::CreateClipOutput(clip, GetAllocator());
        m_ClipOutputClip = m_ClipOutput != nullptr ? clip : nullptr;
    }
    ossira::ClipOutput* current = m_ClipOutput;
    ossira::ClipOutput* previous = nullptr;
    if (current == nullptr)
        return;
    float normalized = 0.0f;
    float loops = 0.0f;
    // The earlier sample is needed only to measure root motion, so plain value animation pays for
    // one sample, not two.
    if (motion)
    {
        previous = ossira::CreateClipOutput(clip, temp);
        if (previous != nullptr)
        {
            // The sign comes from the current time for both samples, so a step across zero treats
            // its two ends alike.
            const float previousClipTime =
                clip_playable_detail::ClipTimeOf(m_ClipConstant, state.m_PreviousTime, state.m_Time < 0.0f,
                                                 m_CycleOffset, m_TimeScale, normalized, loops);
            ossira::EvaluateClip(clip, previousClipTime, m_ClipMemory, previous);
        }
    }
    const float clipTime = clip_playable_detail::ClipTimeOf(m_ClipConstant, state.m_Time, state.m_Time < 0.0f,
                                                            m_CycleOffset, m_TimeScale, normalized, loops);
    // Taken after the second ClipTimeOf call, which replaced the previous time's result. The loop
    // correction at the end is weighted by this current position.
    const float t = normalized;
    ossira::EvaluateClip(clip, clipTime, m_ClipMemory, current);

    if (motion && out->motion != nullptr && previous != nullptr)
    {
        state.m_RemoveStartOffset = m_RemoveStartOffset != 0;
        ossira::EvaluateClipRootMotion(m_ClipConstant, &state, previous->m_Values, current->m_Values, *out->motion,
                                       humanoid);
    }

    // Picks the source for values the clip has no curve for. An additive clip also takes the
    // defaults, because its result is meant to be a difference and not a copy of the values below.
    const bool takeDefaults = m_WriteDefaultValues != 0 || input.additive;
    const ossira::ValueArray* unboundSource =
        takeDefaults ? defaults : (input.valuesBelow != nullptr ? input.valuesBelow : constant.defaultValues);
    ossira::ValueArrayFromClipSample(unboundSource, current->m_Values, *m_ClipBindings,
                                     clip_playable_detail::kObjectStride, out->values, out->mask,
                                     m_WriteDefaultValues != 0 ? 0 : 1);

    const bool loopBlend = m_ClipConstant->m_LoopTime && m_ClipConstant->m_LoopBlend;
    ossira::ValueArray* start = nullptr;
    ossira::ValueArray* stop = nullptr;
    ossira::ValueArray* reference = nullptr;
    // The three arrays serve two purposes: the reference is subtracted for additive clips, and
    // start and stop close the gap of a blended loop. Clips needing neither skip the allocation.
    if ((input.additive || loopBlend) && constant.valueLayout != nullptr)
    {
        start = ossira::ValueArrayCreate(constant.valueLayout, temp);
        stop = ossira::ValueArrayCreate(constant.valueLayout, temp);
        reference = ossira::ValueArrayCreate(constant.valueLayout, temp);
        if (start != nullptr && stop != nullptr && reference != nullptr)
            ossira::ValueArrayFromClipDelta(m_ClipConstant, *m_ClipBindings, out->mask, start, stop, reference);
    }
    // One failed allocation turns off both corrections, since the arrays are filled only when all
    // three exist.
    const bool haveReference = start != nullptr && stop != nullptr && reference != nullptr;

    if (motion && out->motion != nullptr)
    {
        ossira::MotionBlendRecord& record = *out->motion;
        const ossira::AvatarConstant* avatar = constant.avatar;
        if (humanoid)
        {
            if (out->humanPose != nullptr)
            {
                ossira::EvaluateClipHumanPose(m_ClipConstant, &state, current->m_Values, &record, *out->humanPose);
                // Must precede the copy below, so that the second pose receives the relative pose
                // too.
                if (input.additive)
                    MakePoseRelativeToReference(record, *out->humanPose);
                if (out->secondHumanPose != nullptr)
                    *out->secondHumanPose = *out->humanPose;
            }
        }
        else if (avatar != nullptr && avatar->m_RootMotionBoneIndex != -1)
        {
            // The reset comes before the gravity weight is written further down; after it, the
            // weight would be at risk of being wiped.
            if (input.additive)
                ossira::MotionRecordReset(record);
            else if (const ossira::Skeleton* skeleton = avatar->m_RootMotionSkeleton.Get())
            {
                ossira::SkeletonPose* poseA = ossira::CreateSkeletonPose(skeleton, temp);
                ossira::SkeletonPose* poseB = ossira::CreateSkeletonPose(skeleton, temp);
                if (poseA != nullptr && poseB != nullptr)
                    ReRootRootMotionReferences(
                        avatar, static_cast<const ossira::SkeletonNodeBinding*>(constant.rootBindings), record,
                        out->values, start, stop, poseA, poseB, loopBlend && haveReference);
                if (poseA != nullptr)
                    ossira::DestroySkeletonPose(poseA, temp);
                if (poseB != nullptr)
                    ossira::DestroySkeletonPose(poseB, temp);
            }
        }
        // The gravity weight: a written gravity curve, else full gravity for a
        // generic animator without a root motion bone.
        float gravity;
        // Reads the value before the additive reference is subtracted, so the weight is the
        // sampled one. The index is checked against the count as well: index 3 with 3 floats is
        // out of range and falls through to the other cases.
        const SInt32 gravityIndex = constant.gravityWeightIndex;
        if (gravityIndex != -1 && UInt32(gravityIndex) < out->values->m_FloatCount &&
            out->mask->m_FloatValues[gravityIndex] != 0)
            gravity = out->values->m_FloatValues[gravityIndex];
        else if (!humanoid && (avatar == nullptr || avatar->m_RootMotionBoneIndex == -1))
            gravity = 1.0f;
        else
            gravity = m_ClipConstant->m_LoopBlendPositionY ? 1.0f : 0.0f;
        record.gravityWeight = gravity;
        // Scales x, y and z and leaves w alone. With a time factor of 0.5, a velocity of (2, 0, 4)
        // becomes (1, 0, 2).
        if (!input.state.keepRawMotion)
            for (ossira::math::float4* vector : {&record.velocity, &record.angularVelocity})
            {
                vector->x *= input.state.timeFactor;
                vector->y *= input.state.timeFactor;
                vector->z *= input.state.timeFactor;
            }
        // Has to stay the last use of current, because ComputeMatchTarget samples the clip at the
        // target time into that same output.
        if (input.state.matchTarget != -1)
            record.targetX = ComputeMatchTarget(input.state, state, clip, current, humanoid, record.motionX[0]);
    }

    // The corrections wait until root motion is done, since re-rooting takes the uncorrected
    // values along with start and stop.
    if (haveReference)
    {
        if (input.additive)
            ossira::ValueArraySubtract(reference, out->values, out->mask);
        if (loopBlend)
            ossira::ValueArrayAddWeightedDifference(start, stop, out->values, out->mask, t);
    }
    // Each array is tested on its own because creation may have failed for some and succeeded for
    // others.
    for (ossira::ValueArray* values : {start, stop, reference})
        if (values != nullptr)
            ossira::ValueArrayDestroy(values, temp);
    if (previous != nullptr)
        ossira::DestroyClipOutput(previous, temp);
}

// Finds where the chosen target will be at the target time, expressed relative to reference. It
// overwrites sample, so the caller must have finished with the old contents.
ossira::math::xform AnimationClipPlayable::ComputeMatchTarget(const AnimationEvaluationState& evaluationState,
                                                              const ossira::ClipMuscleInput& state,
                                                              const ossira::Clip* clip, ossira::ClipOutput* sample,
                                                              bool humanoid, const ossira::math::xform& reference)
{
    const float targetTime = evaluationState.targetNormalizedTime;
    float normalized = 0.0f;
    float loops = 0.0f;
    const float clipTime = clip_playable_detail::ClipTimeOf(m_ClipConstant, targetTime, targetTime < 0.0f,
                                                            m_CycleOffset, m_TimeScale, normalized, loops);
    ossira::EvaluateClip(clip, clipTime, m_ClipMemory, sample);
    ossira::ClipMuscleInput targetState = state;
    targetState.m_Time = targetTime;
    // Equal times, together with the same sample passed twice below, give a motion state at the
    // target time and not a step towards it.
    targetState.m_PreviousTime = targetTime;
    targetState.m_AccumulateLoops = true;
    ossira::MotionBlendRecord motion{};
    ossira::MotionRecordReset(motion);
    ossira::EvaluateClipRootMotion(m_ClipConstant, &targetState, sample->m_Values, sample->m_Values, motion, humanoid);
    ossira::math::xform x = motion.motionX[1];
    const SInt32 target = evaluationState.matchTarget;
    // Target 1 is the human root and 2 to 5 are goals 0 to 3, so target 4 reads m_GoalArray[2].
    // Any other target, or a generic animator, uses the motion transform alone.
    if (humanoid && target >= 1 && target <= 5)
    {
        ossira::human::HumanPose pose;
        ossira::EvaluateClipHumanPose(m_ClipConstant, &targetState, sample->m_Values, &motion, pose);
        x = ossira::xformMul(x, target == 1 ? pose.m_RootX : pose.m_GoalArray[target - 2].m_X);
    }
    return ossira::xformInvMul(reference, x);
}

// Turns a sampled pose into its difference from the reference pose, for additive layers. The
// record supplies the motion transform for the reference root and is reset only afterwards;
// resetting it first would lose that transform. The goals are set to the default transform after
// the subtraction, so they carry no difference.
void AnimationClipPlayable::MakePoseRelativeToReference(ossira::MotionBlendRecord& record,
                                                        ossira::human::HumanPose& pose) const
{
    // The reference pose: the stored one, else the clip's start; stored arrays
    // shorter than the clip's curves are not read.
    const UInt32 curveCount = ossira::GetClipCurveCount(m_ClipConstant);
    ossira::human::HumanPose reference;
    if (m_ClipConstant->m_ValueArrayReferencePoseCount != 0 &&
        m_ClipConstant->m_ValueArrayReferencePoseCount >= curveCount)
        ossira::GetHumanPoseFromValues(m_ClipConstant, m_ClipConstant->m_ValueArrayReferencePose.Get(), reference);
    else if (m_ClipConstant->m_ValueArrayDeltaCount >= curveCount && m_ClipConstant->m_ValueArrayDelta.Get() != nullptr)
        ossira::GetHumanPoseFromDeltaStart(m_ClipConstant, m_ClipConstant->m_ValueArrayDelta.Get(), reference);
    if (m_ClipConstant->m_Mirror)
        ossira::human::HumanPoseMirror(reference);
    reference.m_RootX = ossira::xformMul(record.motionX[0], reference.m_RootX);
    ossira::human::HumanPoseSub(pose, pose, reference);
    for (ossira::human::HumanGoal& goal : pose.m_GoalArray)
        goal.m_X = ossira::math::xform();
    ossira::MotionRecordReset(record);
}

// Adds one sample describing the step from the previous to the current time. A node with zero
// weight is normally left out, but one with either of the two low clip flags set still reports.
void AnimationClipPlayable::CollectEventSamples(dynamic_array<AnimationEventSample>& samples, float weight)
{
    if (m_Clip == nullptr || m_ClipConstant == nullptr || m_Clip->GetEvents().empty())
        return;
    const bool windowFlag = (m_ClipFlags & 3u) != 0;
    if (m_Progress != 0 && (weight > 0.0f || windowFlag))
    {
        AnimationEventSample sample{this, weight};
        sample.clip = m_Clip;
        sample.stateInfo = m_StateInfo;
        sample.clipInstanceID = m_Clip->GetInstanceID();
        sample.speed = (m_StateMachineMemory != nullptr ? m_StateInfo.speedMultiplier : 1.0f) * m_TimeScale;
        sample.fire = 1;
        const float length = m_ClipConstant->m_StopTime - m_ClipConstant->m_StartTime;
        // A zero-length clip divides by 1, so its times stay in seconds here.
        const float divisor = length != 0.0f ? length : 1.0f;
        sample.time = float(GetTime()) / divisor;
        sample.previousTime = m_PreviousTimeF / divisor;
        const bool negative = GetTime() < 0.0;
        float normalized = 0.0f;
        float previousLoops = 0.0f;
        float currentLoops = 0.0f;
        // Only the loop counts of these two calls are used; the clip times are dropped and
        // normalized is scratch.
        clip_playable_detail::ClipTimeOf(m_ClipConstant, sample.previousTime, negative, m_CycleOffset, m_TimeScale,
                                         normalized, previousLoops);
        clip_playable_detail::ClipTimeOf(m_ClipConstant, sample.time, negative, m_CycleOffset, m_TimeScale, normalized,
                                         currentLoops);
        if (currentLoops > previousLoops && sample.speed > 0.0f)
            sample.time += length * (currentLoops - previousLoops);
        else if (currentLoops < previousLoops && sample.speed < 0.0f)
            sample.time -= length * (previousLoops - currentLoops);
        // Moves the start slightly against the direction of play. Going forward from 0 it becomes
        // -0.000001, so an event at time 0 lies strictly after it.
        if ((m_ClipFlags & 1u) != 0)
            sample.previousTime += std::signbit(sample.speed) ? 1e-6f : -1e-6f;
        else if ((m_ClipFlags & 2u) != 0 && m_ClipConstant->m_LoopTime && m_StateMachineMemory != nullptr)
        {
            const ossira::StateMachineMemory& memory = *m_StateMachineMemory;
            float loops = 0.0f;
            const float endClipTime = ossira::ComputeClipTime(
                true, normalized, loops, false, memory.m_TransitionStartTime, m_ClipConstant->m_StartTime,
                m_ClipConstant->m_StopTime, m_ClipConstant->m_CycleOffset + m_CycleOffset, m_TimeScale);
            // A start that wrapped to exactly 0 after at least one loop stands for the end of the
            // clip, not its beginning. With length 2 and a relative duration of 0.25, the end is 0
            // + 2 + 0.5 = 2.5; without the wrap it would be 0.5.
            const float k = (loops != 0.0f && endClipTime == 0.0f) ? 1.0f : 0.0f;
            const float end =
                endClipTime + length * k +
                (memory.m_FixedTransition ? memory.m_TransitionDuration : length * memory.m_TransitionDuration);
            if (sample.time >= end)
            {
                sample.time = end;
                float whole;
                // An end on a whole number of lengths turns firing off: length 2 and end 4 give
                // 2.0 with no fraction, while end 2.5 gives 1.25 and keeps it on.
                if (length != 0.0f && std::modf(end / length, &whole) == 0.0f)
                    sample.fire = 0;
                if (sample.previousTime > end)
                    sample.previousTime = end;
            }
        }
        samples.push_back(sample);
    }
    AnimationPlayable::CollectEventSamples(samples, weight);
}
