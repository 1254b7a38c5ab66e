/*
 * Blends animation inputs by adding up each source's weighted result and finishing the sum at the
 * end. Evaluate gathers the connected ports with a positive weight, runs their sources one after
 * another into a scratch output kept between evaluations, and adds each result to the caller's
 * output. Values are then finished against defaults, motion and human poses against the weight
 * total. The state machine mixer inherits this blend and only rewires which playable sits on which
 * port. Its m_PoseInput records where the interrupted pose is: 0 while that pose plays as the
 * current input, otherwise the port that holds it.
 */
#include "Runtime/Animation/AnimationMixerPlayable.h"

#include <cmath>

#include "Runtime/Animation/AnimationClipPlayable.h"
#include "Runtime/Animation/AnimationPosePlayable.h"
#include "Runtime/Animation/AnimationScriptingClasses.h"
#include "Runtime/Animation/ossira/human/HumanBodyTables.h"
#include "Runtime/Animation/ossira/human/HumanPoseOperations.h"

namespace mixer_playable_detail
{
// A port's weight and the animation playable found behind it. The source is null when the port's
// chain leads to none; such a pair still counts in the normalization and in the number of pairs,
// but the mix loop skips it.
struct WeightedSource
{
    float weight;
    AnimationPlayable* source;
};
// Pairs stay on the stack up to this many bytes.
const size_t kStackPairBytes = 2000;

// The weights divided by their sum (a sum near zero counts as 1e-8).
void NormalizeWeights(WeightedSource* pairs, size_t count)
{
    // Weights 1 and 3 sum to 4 and become 0.25 and 0.75.
    float sum = 0.0f;
    for (size_t i = 0; i < count; ++i)
        sum += pairs[i].weight;
    // The floor avoids a division by zero. A lone weight of 1e-9 is divided by 1e-8 and becomes
    // 0.1, not 1.
    if (std::fabs(sum) < 1e-8f)
        sum = 1e-8f;
    for (size_t i = 0; i < count; ++i)
        pairs[i].weight /= sum;
}

// Before the sources mix into the output: no values written, its motion and
// human poses from nothing.
void ClearMixOutput(ossira::PlayableNodeOutput& out, const AnimationEvaluationConstant& constant, bool motion)
{
    // Only the mask is reset; the value array keeps its old contents, so an entry is stale until a
    // source writes it.
    ossira::ValueMaskClear(out.mask);
    if (motion && out.motion != nullptr)
        ossira::MotionRecordClear(*out.motion);
    if (constant.humanoid)
    {
        if (out.humanPose != nullptr)
            ossira::human::HumanPoseClear(*out.humanPose);
        if (out.secondHumanPose != nullptr)
            ossira::human::HumanPoseClear(*out.secondHumanPose);
    }
}

// One source's motion and human poses added by its weight.
void AccumulateMixPoses(ossira::PlayableNodeOutput& out, const ossira::PlayableNodeOutput& scratch,
                        const AnimationEvaluationConstant& constant, bool motion,
                        const ossira::human::HumanPoseMask& humanMask, float weight)
{
    // Both sides are checked because the two outputs are made separately: the scratch follows the
    // constant's switches, while the caller decides what its own output holds.
    if (motion && out.motion != nullptr && scratch.motion != nullptr)
        ossira::MotionRecordAccumulate(*out.motion, *scratch.motion, constant.rootMotion, constant.humanoid, humanMask,
                                       weight);
    if (constant.humanoid)
    {
        if (out.humanPose != nullptr && scratch.humanPose != nullptr)
            ossira::human::HumanPoseAccumulate(*out.humanPose, *scratch.humanPose, weight);
        if (out.secondHumanPose != nullptr && scratch.secondHumanPose != nullptr)
            ossira::human::HumanPoseAccumulate(*out.secondHumanPose, *scratch.secondHumanPose, weight);
    }
}

// The mixed motion and human poses divided by the total weight.
void FinishMixPoses(ossira::PlayableNodeOutput& out, const AnimationEvaluationConstant& constant, bool motion,
                    const ossira::human::HumanPoseMask& humanMask, float total)
{
    // This division happens whether or not the port weights were normalized. Sources at 0.5 and
    // 0.25 give a total of 0.75, so they count as two thirds and one third.
    if (motion && out.motion != nullptr)
        ossira::MotionRecordFinish(*out.motion, constant.rootMotion, constant.humanoid, humanMask, total);
    if (constant.humanoid)
    {
        if (out.humanPose != nullptr)
            ossira::human::HumanPoseFinishMix(*out.humanPose, total);
        if (out.secondHumanPose != nullptr)
            ossira::human::HumanPoseFinishMix(*out.secondHumanPose, total);
    }
}
} // namespace mixer_playable_detail

AnimationMixerPlayable::AnimationMixerPlayable(ScriptingClassPtr scriptClass) : AnimationPlayable(scriptClass) {}

AnimationMixerPlayable::~AnimationMixerPlayable()
{
    // Covers a mixer destroyed without a Deallocate call; after one the pointers are null and
    // nothing is freed twice.
    ReleaseScratch();
}

void AnimationMixerPlayable::Deallocate()
{
    // The next Evaluate that needs the scratch makes it again.
    ReleaseScratch();
    AnimationPlayable::Deallocate();
}

// Copes with a half-made pair, and leaves null pointers so that PrepareScratch knows it must
// rebuild.
void AnimationMixerPlayable::ReleaseScratch()
{
    if (m_ScratchWeights != nullptr)
        ossira::ValueWeightsDestroy(m_ScratchWeights, GetAllocator());
    if (m_Scratch != nullptr)
        ossira::NodeOutputDestroy(m_Scratch, GetAllocator());
    m_ScratchWeights = nullptr;
    m_Scratch = nullptr;
    m_ScratchLayout = nullptr;
}

// Makes the scratch pair match the constant, reusing it when possible. Returns false, with nothing
// held, when either allocation fails.
bool AnimationMixerPlayable::PrepareScratch(const AnimationEvaluationConstant& constant)
{
    // Packs the switches that decide which parts the scratch has: root motion and second pose
    // without humanoid give 1 | 4 = 5.
    const UInt8 switches =
        UInt8((constant.rootMotion ? 1 : 0) | (constant.humanoid ? 2 : 0) | (constant.secondPose ? 4 : 0));
    // The layout is compared by address, not by content, so a new layout object forces a rebuild
    // even if it describes the same values.
    if (m_Scratch == nullptr || m_ScratchLayout != constant.valueLayout || m_ScratchSwitches != switches)
    {
        ReleaseScratch();
        m_ScratchWeights = ossira::ValueWeightsCreate(constant.valueLayout, GetAllocator());
        m_Scratch = ossira::NodeOutputCreate(constant.valueLayout, constant.rootMotion, constant.humanoid,
                                             !constant.secondPose, GetAllocator());
        if (m_ScratchWeights == nullptr || m_Scratch == nullptr)
        {
            // Drops whichever half succeeded, so the members hold either both objects or neither.
            ReleaseScratch();
            return false;
        }
        m_ScratchLayout = constant.valueLayout;
        m_ScratchSwitches = switches;
        return true;
    }
    // As made anew: nothing written yet.
    ossira::ValueMaskClear(m_Scratch->mask);
    ossira::NodeOutputReset(m_Scratch, constant.humanoid);
    return true;
}

void AnimationMixerPlayable::Evaluate(const AnimationEvaluationConstant& constant,
                                      const AnimationEvaluationInput& input, AnimationNodeOutputWrapper& wrapper)
{
    ossira::PlayableNodeOutput* out = wrapper.output;
    if (out == nullptr)
        return;
    using mixer_playable_detail::WeightedSource;
    const int inputCount = GetInputCount();
    // With a 4-byte float and an 8-byte pointer a pair takes 16 bytes, so 125 pairs fit on the
    // stack.
    const size_t kStackPairs = mixer_playable_detail::kStackPairBytes / sizeof(WeightedSource);
    WeightedSource stackPairs[kStackPairs];
    dynamic_array<WeightedSource> heapPairs(kMemTempAlloc);
    WeightedSource* pairStorage = stackPairs;
    // The storage is sized by the input count, not by the pairs kept, so the gathering loop below
    // can't run past it.
    if (size_t(inputCount) > kStackPairs)
    {
        heapPairs.resize_uninitialized(size_t(inputCount));
        pairStorage = heapPairs.data();
    }
    size_t pairCount = 0;
    for (int i = 0; i < inputCount; ++i)
    {
        const PlayableInputPort& port = GetConnections()->inputs[i];
        // Written as a negated comparison so that a NaN weight is skipped along with zero and
        // negative ones.
        if (port.source == nullptr || !(port.weight > 0.0f))
            continue;
        pairStorage[pairCount++] = WeightedSource{port.weight, TraverseToAnimationSource(i)};
    }
    // A view over the pair storage that owns nothing; it is valid only while the stack array or
    // the temporary array lives.
    struct Pairs
    {
        WeightedSource* first;
        size_t count;
        WeightedSource* begin() const { return first; }
        WeightedSource* end() const { return first + count; }
        size_t size() const { return count; }
        bool empty() const { return count == 0; }
        WeightedSource& operator[](size_t i) const { return first[i]; }
    } pairs{pairStorage, pairCount};
    // Runs before the single-source test, so with normalization a lone input at 0.3 becomes 1 and
    // takes the direct path.
    if (m_NormalizeWeights != 0)
        mixer_playable_detail::NormalizeWeights(pairStorage, pairCount);
    // A humanoid needs the motion record even when root motion is off.
    const bool motion = constant.rootMotion || constant.humanoid;
    // A single source at full weight writes straight into the caller's output, with no scratch and
    // no finishing step.
    if (pairs.size() == 1 && pairs[0].weight == 1.0f)
    {
        if (pairs[0].source != nullptr)
            pairs[0].source->Evaluate(constant, input, wrapper);
        return;
    }
    // Without a weighted input the output is emptied, so the previous evaluation's result doesn't
    // linger.
    if (pairs.empty())
    {
        ossira::ValueMaskClear(out->mask);
        if (motion)
            ossira::NodeOutputReset(out, constant.humanoid);
        return;
    }

    // Clearing comes before the scratch is prepared, so a failed allocation still leaves an output
    // with nothing marked as written.
    mixer_playable_detail::ClearMixOutput(*out, constant, motion);
    if (!PrepareScratch(constant))
        return;
    ossira::ValueWeights* weights = m_ScratchWeights;
    ossira::PlayableNodeOutput* scratch = m_Scratch;
    // No mask in the input means the full body.
    const ossira::human::HumanPoseMask humanMask =
        input.humanMask != nullptr ? *input.humanMask : ossira::human::HumanPoseMaskFull();
    float total = 0.0f;
    for (const WeightedSource& pair : pairs)
    {
        if (pair.source == nullptr)
            continue;
        // Counts only the sources that really mix in, so a skipped null source doesn't dilute the
        // motion and the poses.
        total += pair.weight;
        AnimationNodeOutputWrapper inner{scratch, false};
        // One scratch serves all sources, so its result must be accumulated before the next source
        // evaluates.
        pair.source->Evaluate(constant, input, inner);
        // One source asking for foot IK turns it on for the whole blend, whatever its weight.
        wrapper.footIK = wrapper.footIK || inner.footIK;
        ossira::ValueArrayAccumulate(out->values, weights, out->mask, scratch->values, scratch->mask, pair.weight);
        mixer_playable_detail::AccumulateMixPoses(*out, *scratch, constant, motion, humanMask, pair.weight);
        out->motionFlag = out->motionFlag || scratch->motionFlag;
        out->humanFlag = out->humanFlag || scratch->humanFlag;
    }
    // An additive evaluation passes no defaults; otherwise the input's override goes before the
    // constant's defaults.
    const ossira::ValueArray* defaults =
        input.additive ? nullptr : (input.defaultOverride != nullptr ? input.defaultOverride : constant.defaultValues);
    ossira::ValueArrayFinishMix(out->values, out->mask, weights, defaults);
    mixer_playable_detail::FinishMixPoses(*out, constant, motion, humanMask, total);
}

AnimationStateMachineMixerPlayable::AnimationStateMachineMixerPlayable(ScriptingClassPtr scriptClass)
    : AnimationMixerPlayable(scriptClass)
{
}

// Reads an out-of-range port and an output marker alike as null, so callers may cast or reconnect
// the result without testing for markers.
Playable* AnimationStateMachineMixerPlayable::SourceAt(int port) const
{
    if (port < 0 || port >= GetInputCount())
        return nullptr;
    Playable* source = GetInputSource(port);
    return IsOutputMarker(source) ? nullptr : source;
}

Playable* AnimationStateMachineMixerPlayable::GetOtherInput(int input) const
{
    // Flipping the lowest bit swaps the two state ports: 0 gives 1 and 1 gives 0.
    return SourceAt(input ^ 1);
}

Playable* AnimationStateMachineMixerPlayable::GetPoseInput() const
{
    return SourceAt(m_PoseInput);
}

void AnimationStateMachineMixerPlayable::Reconnect(Playable* source, int port)
{
    // A null source leaves the port empty.
    if (source != nullptr)
        Playable::Connect(source, reinterpret_cast<PlayableDestination>(this), 0, port);
}

// Acts only when the roles don't fit the state yet. Each branch changes m_PoseInput so that its
// own condition no longer holds, so repeated calls with the same inTransition don't rotate the
// ports again.
void AnimationStateMachineMixerPlayable::UpdateRoles(bool inTransition, bool footIK)
{
    if (!inTransition && m_PoseInput == 0)
        StartTransition();
    else if (inTransition && m_PoseInput != 0)
        Interrupt(footIK);
}

void AnimationStateMachineMixerPlayable::StartTransition()
{
    if (GetInputCount() < 3)
        return;
    // The sources are read first because disconnecting empties the ports.
    Playable* a = SourceAt(0);
    Playable* b = SourceAt(1);
    // Plain case: ports (A, B, P) become (B, A, P), so the next state turns current and P stays on
    // its port.
    if (m_PoseInput != 0)
    {
        Playable::Disconnect(this, 0);
        Playable::Disconnect(this, 1);
        Reconnect(b, 0);
        Reconnect(a, 1);
        // The former current state is emptied for the next state.
        if (a != nullptr)
            for (int i = 0; i + 1 < a->GetInputCount(); ++i)
            {
                // The loop bound spares the last input: with 4 inputs, 0 to 2 are emptied.
                a->SetInputWeight(i, 0.0f);
                Playable* input = a->GetInputSource(i);
                AnimationClipPlayable* clip =
                    IsOutputMarker(input) ? nullptr : dynamic_cast<AnimationClipPlayable*>(input);
                // A clip playable that is already empty is left alone, which avoids a needless
                // rebind.
                if (clip != nullptr && clip->GetClip() != nullptr)
                {
                    clip->SetClip(nullptr);
                    clip->SetNeedsRebindFlag(true);
                }
            }
    }
    else
    {
        // After an interruption the ports are (P, B, A). They become (B, A, P), the same
        // arrangement the plain case ends with, and m_PoseInput returns to 2.
        Playable* pose = SourceAt(2);
        Playable::Disconnect(this, 0);
        Playable::Disconnect(this, 1);
        Playable::Disconnect(this, 2);
        Reconnect(b, 0);
        Reconnect(pose, 1);
        Reconnect(a, 2);
        m_PoseInput = 2;
        if (AnimationPosePlayable* frozen = dynamic_cast<AnimationPosePlayable*>(a))
            frozen->SetFootIK(false);
    }
    // Both ports stay silent until they get a weight, since Evaluate skips weights that aren't
    // above 0.
    SetInputWeight(1, 0.0f);
    SetInputWeight(2, 0.0f);
}

// Puts the held pose in the current state's place: (A, B, P) becomes (P, B, A). Port 1 keeps its
// playable, so the blend towards the next state can go on from the pose.
void AnimationStateMachineMixerPlayable::Interrupt(bool footIK)
{
    if (m_PoseInput < 0 || m_PoseInput >= GetInputCount())
        return;
    Playable* pose = SourceAt(m_PoseInput);
    Playable* current = SourceAt(0);
    // The pose now stands in for the current state, so it takes the caller's foot IK setting;
    // StartTransition turns it off again.
    if (AnimationPosePlayable* frozen = dynamic_cast<AnimationPosePlayable*>(pose))
        frozen->SetFootIK(footIK);
    Playable::Disconnect(this, 0);
    Playable::Disconnect(this, m_PoseInput);
    Reconnect(pose, 0);
    Reconnect(current, 2);
    SetInputWeight(2, 0.0f);
    // Tells UpdateRoles that the pose is on port 0, so leaving the transition takes the three-way
    // rotation.
    m_PoseInput = 0;
}

ScriptingClassPtr AnimationMixerPlayable::GetScriptClass() const
{
    return GetAnimationScriptingClasses().animationMixerPlayable;
}

bool AnimationMixerPlayable::IsOfScriptClass(ScriptingClassPtr klass) const
{
    // The null test keeps a null query from matching while the mixer's script class is itself
    // null.
    return (klass != nullptr && klass == GetAnimationScriptingClasses().animationMixerPlayable) ||
           AnimationPlayable::IsOfScriptClass(klass);
}
