#pragma once

#include "Runtime/Animation/AnimationPlayable.h"

namespace ossira
{
struct ClipMuscleConstant;
struct ClipMemory;
struct StateMachineMemory;
struct ClipMuscleInput;
struct Clip;
struct ClipOutput;
} // namespace ossira

// Samples one clip at the playable's local time into the evaluation output:
// values, root motion, the human pose of humanoid clips, and the clip's time
// window for its events. The controller's state machines drive the time and
// state fields of the clip playables of their sub-graph.
class AnimationClipPlayable : public AnimationPlayable
{
public:
    // Nothing but a virtual destructor; sampling memory lives in clipMemory.
    class Memory
    {
    public:
        virtual ~Memory() {}
    };

    explicit AnimationClipPlayable(ScriptingClassPtr scriptClass = nullptr);
    ~AnimationClipPlayable() override;

    // The managed class "AnimationClipPlayable": script calls check it
    // before they use a handle's node as a clip playable.
    ScriptingClassPtr GetScriptClass() const override;
    bool IsOfScriptClass(ScriptingClassPtr klass) const override;

    void SetClip(AnimationClip* clip);
    AnimationClip* GetClip() const override { return m_Clip; }
    void SetClipFlags(UInt32 flags) override { m_ClipFlags = flags; }
    UInt32 GetClipFlags() const { return m_ClipFlags; }

    void CollectClips(dynamic_array<AnimationClip*>& clips) override;
    void CollectClipPlayables(dynamic_array<AnimationPlayable*>& list) override;
    void SetTime(double seconds) override;
    void AdvanceTime(double delta) override;
    void AllocateImpl(const AnimationEvaluationConstant& constant) override;
    void Deallocate() override;
    void Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                  AnimationNodeOutputWrapper& output) override;
    void CollectEventSamples(dynamic_array<AnimationEventSample>& samples, float weight) override;

    const ossira::ClipMuscleConstant* GetClipConstant() const { return m_ClipConstant; }
    bool HasRootMotion() const { return m_HasRootMotion != 0; }

    float m_PreviousTimeF = 0.0f;
    float m_TimeScale = 1.0f;
    UInt8 m_Mirror = 0;
    float m_CycleOffset = 0.0f;
    UInt8 m_WriteDefaultValues = 1;
    UInt32 m_Progress = 0;
    const ossira::StateMachineMemory* m_StateMachineMemory = nullptr;
    AnimationStateInfoFields m_StateInfo;
    UInt8 m_ApplyFootIK = 1;
    UInt8 m_RemoveStartOffset = 0;

private:
    // An additive humanoid pose as the difference to the clip's reference pose.
    void MakePoseRelativeToReference(ossira::MotionBlendRecord& record, ossira::human::HumanPose& pose) const;
    // The transform at the match target's normalized time, relative to reference.
    ossira::math::xform ComputeMatchTarget(const AnimationEvaluationState& evaluationState,
                                           const ossira::ClipMuscleInput& state, const ossira::Clip* clip,
                                           ossira::ClipOutput* sample, bool humanoid,
                                           const ossira::math::xform& reference);

    Memory m_Memory;
    const ossira::ClipMuscleConstant* m_ClipConstant = nullptr;
    const ossira::ClipValueBinding* m_ClipBindings = nullptr;
    ossira::ClipMemory* m_ClipMemory = nullptr;
    // The sample of the current time, kept for the clip data it was made for.
    ossira::ClipOutput* m_ClipOutput = nullptr;
    const ossira::Clip* m_ClipOutputClip = nullptr;
    UInt32 m_ClipFlags = 0x80;
    AnimationClip* m_Clip = nullptr;
    UInt8 m_IsHumanMotion = 0;
    UInt8 m_HasRootMotion = 0;
};
