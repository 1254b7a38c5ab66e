#pragma once

#include "Runtime/Animation/AnimationPlayable.h"

// Blends the animation of its inputs by their port weights.
class AnimationMixerPlayable : public AnimationPlayable
{
public:
    explicit AnimationMixerPlayable(ScriptingClassPtr scriptClass = nullptr);
    ScriptingClassPtr GetScriptClass() const override;
    bool IsOfScriptClass(ScriptingClassPtr klass) const override;
    ~AnimationMixerPlayable() override;

    void Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                  AnimationNodeOutputWrapper& output) override;
    void Deallocate() override;

    UInt8 m_NormalizeWeights = 0;

private:
    // The blend's scratch output and weights, kept from one evaluation to
    // the next while the evaluation constant's layout and switches stay.
    bool PrepareScratch(const AnimationEvaluationConstant& constant);
    void ReleaseScratch();

    ossira::PlayableNodeOutput* m_Scratch = nullptr;
    ossira::ValueWeights* m_ScratchWeights = nullptr;
    const ossira::ValueArrayConstant* m_ScratchLayout = nullptr;
    UInt8 m_ScratchSwitches = 0;
};

// The mixer under each state machine of a controller: input 0 plays the
// current state, input 1 the next one, and input poseInput holds the pose of
// an interrupted transition; the roles rotate as transitions start, end and
// are interrupted.
class AnimationStateMachineMixerPlayable : public AnimationMixerPlayable
{
public:
    explicit AnimationStateMachineMixerPlayable(ScriptingClassPtr scriptClass = nullptr);

    Playable* GetOtherInput(int input) const;
    Playable* GetPoseInput() const;
    void UpdateRoles(bool inTransition, bool footIK);
    void StartTransition();
    void Interrupt(bool footIK);

    int m_PoseInput = 2;

private:
    Playable* SourceAt(int port) const;
    void Reconnect(Playable* source, int port);
};
