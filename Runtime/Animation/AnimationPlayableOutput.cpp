/*
 * Keeps an Animator's list of bound outputs in step with this output's source and target, and
 * picks the director stages for the animator's callbacks. A change of source or target runs Detach
 * before it and Attach after it, so the old pair is unbound while it is still known.
 */
#include "Runtime/Animation/AnimationPlayableOutput.h"

#include "Runtime/Animation/Animator.h"
#include "Runtime/Director/Playable.h"

void AnimationPlayableOutput::BeforeDestroy()
{
    Detach();
    PlayableOutput::BeforeDestroy();
}

void AnimationPlayableOutput::GetStageCallbacks(dynamic_array<DirectorStageCallbackRequest>& list)
{
    // While the world plays, update mode 1 gives stages 0 and 1 and other modes 3 and 4; otherwise
    // the pair is 2 and 5 whatever the mode.
    const bool animatePhysics = m_Target != nullptr && m_Target->m_UpdateMode == 1;
    int updateStage = 2, writeStage = 5;
    if (IsWorldPlaying())
    {
        updateStage = animatePhysics ? 0 : 3;
        writeStage = animatePhysics ? 1 : 4;
    }
    list.push_back(DirectorStageCallbackRequest{&Animator::UpdateStageCallback, updateStage});
    list.push_back(DirectorStageCallbackRequest{&Animator::WriteStageCallback, writeStage});
}

bool AnimationPlayableOutput::SetSourcePlayable(Playable* playable)
{
    Detach();
    bool result = PlayableOutput::SetSourcePlayable(playable);
    // Runs whatever the base returned, so a source that is still set gets bound again.
    Attach();
    return result;
}

void AnimationPlayableOutput::OnObjectDestroyed(Object* object)
{
    if (object == nullptr || object != m_Target)
        return;
    Detach();
    m_Target = nullptr;
}

void AnimationPlayableOutput::OnTopologyChanged()
{
    if (m_Target != nullptr)
        m_Target->OnOutputTopologyChanged(GetSourcePlayable(), GetSourcePort());
}

void AnimationPlayableOutput::SetTarget(Animator* animator)
{
    Detach();
    m_Target = animator;
    Attach();
}

void AnimationPlayableOutput::Detach()
{
    if (m_Target != nullptr && IsValid(GetSourceHandle()))
        m_Target->RemoveBoundOutput(this);
}

void AnimationPlayableOutput::Attach()
{
    if (m_Target != nullptr && GetSourcePlayable() != nullptr)
        m_Target->AddBoundOutput(this);
}
