#pragma once

#include "Runtime/Director/PlayableOutput.h"

class Animator;

// Hands a graph's animation results to an Animator: accepts animation
// playables, keeps the animator's list of bound outputs in step with its
// source, and asks the director for the animator's update and write steps
// at the stages its update mode calls for.
class AnimationPlayableOutput : public PlayableOutput
{
public:
    AnimationPlayableOutput(UInt32 nameHash, PlayableGraph* graph) : PlayableOutput(nameHash, graph) {}

    void BeforeDestroy() override;
    int GetAcceptedPlayableType() const override { return 0; }
    void GetStageCallbacks(dynamic_array<DirectorStageCallbackRequest>& list) override;
    bool SetSourcePlayable(Playable* playable) override;
    void OnObjectDestroyed(Object* object) override;
    void OnTopologyChanged() override;

    void SetTarget(Animator* animator);
    Animator* GetTarget() const { return m_Target; }

private:
    void Detach();
    void Attach();

    Animator* m_Target = nullptr;
};
