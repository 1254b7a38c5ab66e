#include "Runtime/Animation/Animator.h"

#include <type_traits>

#include "Runtime/Animation/AnimationPlayableOutput.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Director/PlayableGraph.h"

IMPLEMENT_REGISTER_CLASS(Animator, 95, kClassFlagNone);

namespace
{
// Flags the stored form gives the four booleans.
constexpr int kAnimatorFlagMetaFlags = 0x800000;
} // namespace

Animator::Animator(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_CullingMode(0), m_UpdateMode(0), m_ApplyRootMotion(false),
      m_LinearVelocityBlending(false), m_HasTransformHierarchy(true), m_AllowConstantClipSamplingOptimization(true)
{
}

void Animator::Reset()
{
    Super::Reset();
    m_CullingMode = 0;
    m_UpdateMode = 0;
    m_ApplyRootMotion = false;
    m_HasTransformHierarchy = true;
}

void Animator::CleanupBeforeDestroy()
{
    // Outputs keep a pointer to their target; each lets go of this one.
    while (!m_BoundOutputs.empty())
    {
        size_t count = m_BoundOutputs.size();
        m_BoundOutputs.back()->OnObjectDestroyed(this);
        if (m_BoundOutputs.size() == count)
            m_BoundOutputs.pop_back();
    }
    Super::CleanupBeforeDestroy();
}

void Animator::AddBoundOutput(AnimationPlayableOutput* output)
{
    for (AnimationPlayableOutput* bound : m_BoundOutputs)
        if (bound == output)
            return;
    m_BoundOutputs.push_back(output);
    Rebind();
}

void Animator::RemoveBoundOutput(AnimationPlayableOutput* output)
{
    for (size_t i = 0; i < m_BoundOutputs.size(); ++i)
        if (m_BoundOutputs[i] == output)
        {
            m_BoundOutputs.erase(m_BoundOutputs.begin() + i);
            Rebind();
            return;
        }
}

void Animator::OnOutputTopologyChanged(Playable* source, int sourcePort)
{
    (void)source, (void)sourcePort;
    Rebind();
}

namespace
{
// Each animator once, in the order of its first output.
template <typename Step> void ForEachAnimator(dynamic_array<PlayableOutput*>& outputs, Step step)
{
    dynamic_array<Animator*> seen(kMemTempAlloc);
    for (PlayableOutput* output : outputs)
    {
        Animator* target = static_cast<AnimationPlayableOutput*>(output)->GetTarget();
        if (target == nullptr)
            continue;
        bool known = false;
        for (Animator* animator : seen)
            known = known || animator == target;
        if (known)
            continue;
        seen.push_back(target);
        step(*target);
    }
}
} // namespace

void Animator::UpdateStageCallback(dynamic_array<PlayableOutput*>& outputs)
{
    if (outputs.empty())
        return;
    double deltaTime = outputs[0]->GetGraph() != nullptr ? outputs[0]->GetGraph()->GetLastDeltaTime() : 0.0;
    ForEachAnimator(outputs, [&](Animator& animator) { animator.UpdateStep(deltaTime); });
}

void Animator::WriteStageCallback(dynamic_array<PlayableOutput*>& outputs)
{
    ForEachAnimator(outputs, [](Animator& animator) { animator.WriteStep(); });
}

template <class TransferFunction> void Animator::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    Super::Transfer(transfer);
    transfer.Transfer(m_Avatar, "m_Avatar");
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.Transfer(m_CullingMode, "m_CullingMode");
    transfer.Transfer(m_UpdateMode, "m_UpdateMode");
    transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion", kAnimatorFlagMetaFlags);
    transfer.Transfer(m_LinearVelocityBlending, "m_LinearVelocityBlending", kAnimatorFlagMetaFlags);
    transfer.Align();
    transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy", kAnimatorFlagMetaFlags);
    transfer.Transfer(m_AllowConstantClipSamplingOptimization, "m_AllowConstantClipSamplingOptimization",
                      kAnimatorFlagMetaFlags);
    transfer.Align();
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        if (transfer.IsStoredVersionAtMost(2))
        {
            bool animatePhysics = false;
            transfer.Transfer(animatePhysics, "m_AnimatePhysics");
            m_UpdateMode = animatePhysics ? 1 : 0;
        }
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Animator)
