#include "Runtime/Animation/Animator.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <type_traits>

#include "Runtime/Animation/AnimationMessages.h"
#include "Runtime/Animation/AnimationPlayableOutput.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/core/hash/CRC32.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/ObjectMessages.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "managed/engine/Animator.h"
#include "managed/engine/PlayableHandle.h"
#include "platform/ro2ded/ClassOf.h"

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

void Animator::InitializeClass()
{
    RegisterMessageHandler<&Animator::ClearBindings>(kDidModifyAnimatorController);
    RegisterMessageHandler<&Animator::ClearBindings>(kDidModifyMotion);
    RegisterMessageHandler<&Animator::ClearBindings>(kDidDeleteMotion);
    RegisterMessageHandler<&Animator::ClearBindings>(kDidModifyAvatar);
    RegisterMessageHandler<&Animator::OnDidAddComponent>(kOnDidAddComponent);

    const char* stateCallbacks[] = {"OnStateEnter", "OnStateExit", "OnStateUpdate", "OnStateMove", "OnStateIK"};
    int slot = kFirstStateMachineSlot;
    for (const char* name : stateCallbacks)
        RegisterScriptMethod(slot++, name, &Animator::FindStateMethod);
    RegisterScriptMethod(slot++, "OnStateMachineEnter", &Animator::FindStateMachineMethod);
    RegisterScriptMethod(slot++, "OnStateMachineExit", &Animator::FindStateMachineMethod);
}

namespace
{
// The method when its parameters are the short or the long form (the long
// one ends in the controller playable); else a script error and nothing.
ScriptingMethodPtr CheckBehaviourMethod(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* context,
                                        std::initializer_list<ScriptingClassPtr> shortForm, const char* expected)
{
    const int count = GetScriptingMethodParamCount(method);
    const int shortCount = int(shortForm.size());
    bool matches = count == shortCount || count == shortCount + 1;
    int index = 0;
    for (ScriptingClassPtr type : shortForm)
        matches = matches && ClassFromScriptingType(GetScriptingMethodParamType(method, index++)) == type;
    if (matches && count == shortCount + 1)
        matches = ClassFromScriptingType(GetScriptingMethodParamType(method, shortCount)) ==
                  ro2ded::ClassOf<DazazEngine::Experimental::Director::AnimatorControllerPlayable>();
    if (matches)
        return method;
    const char* className = klass != nullptr ? GetScriptingClassName(klass) : "";
    LogMessage(FormatString("Script error (%s): %s has the wrong parameters. Expected (%s) or (%s, "
                            "AnimatorControllerPlayable).",
                            className, GetScriptingMethodName(method), expected, expected)
                   .c_str(),
               0, "", 0, kLogModeError | kLogModeScriptCompileError,
               context != nullptr ? context->GetInstanceID() : kInstanceIDNone);
    return ScriptingMethodPtr();
}
} // namespace

ScriptingMethodPtr Animator::FindStateMethod(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* context)
{
    return CheckBehaviourMethod(method, klass, context,
                                {ro2ded::ClassOf<DazazEngine::Animator>(),
                                 ro2ded::ClassOf<DazazEngine::AnimatorStateInfo>(), ro2ded::ClassOf<int32_t>()},
                                "Animator, AnimatorStateInfo, int");
}

ScriptingMethodPtr Animator::FindStateMachineMethod(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* context)
{
    return CheckBehaviourMethod(method, klass, context,
                                {ro2ded::ClassOf<DazazEngine::Animator>(), ro2ded::ClassOf<int32_t>()},
                                "Animator, int");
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
    UnregisterRendererCallbacks();
    ClearBindings();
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

void Animator::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    ClearBindings();
    UnregisterRendererCallbacks();
}

void Animator::OnDidAddComponent(Dazaz::Component* component)
{
    if (component != nullptr && component->Is<Renderer>())
        SetupCulling();
}

void Animator::SetCullingMode(SInt32 mode)
{
    if (mode == m_CullingMode)
        return;
    m_CullingMode = mode;
    SetupCulling();
}

void Animator::UnregisterRendererCallbacks()
{
    for (Renderer* renderer : m_CullingRenderers)
        renderer->RemoveEvent(&Animator::RendererVisibilityCallback, this);
    m_CullingRenderers.clear();
}

bool Animator::AnyRendererVisible() const
{
    for (Renderer* renderer : m_CullingRenderers)
        if (renderer->IsVisibleInScene())
            return true;
    return false;
}

void Animator::SetupCulling()
{
    UnregisterRendererCallbacks();
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return;
    if (m_CullingMode == 0)
    {
        SetVisible(true);
        return;
    }
    // Depth first: the node, then each child in order.
    dynamic_array<Transform*> pending(kMemTempAlloc);
    if (Transform* root = go->QueryComponent<Transform>())
        pending.push_back(root);
    while (!pending.empty())
    {
        Transform* node = pending.back();
        pending.pop_back();
        GameObject* owner = node->GetGameObjectPtr();
        if (Renderer* renderer = owner != nullptr ? owner->QueryComponent<Renderer>() : nullptr)
        {
            m_CullingRenderers.push_back(renderer);
            renderer->AddEvent(&Animator::RendererVisibilityCallback, this);
        }
        for (int i = node->GetChildrenCount() - 1; i >= 0; --i)
            pending.push_back(&node->GetChild(i));
    }
    SetVisible(AnyRendererVisible());
}

void Animator::RendererVisibilityCallback(void* userData, Object* sender, int event)
{
    Animator& self = *static_cast<Animator*>(userData);
    if (event == kRendererEventBecameVisible)
    {
        self.SetVisible(true);
        return;
    }
    if (event == kObjectEventWillDelete)
    {
        dynamic_array<Renderer*>& list = self.m_CullingRenderers;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == sender)
            {
                list[i] = list.back();
                list.pop_back();
                break;
            }
    }
    if (event == kRendererEventBecameInvisible || event == kObjectEventWillDelete)
        self.SetVisible(self.AnyRendererVisible());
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

const dynamic_array<AnimatorControllerPlayable*>& Animator::GetControllerPlayables()
{
    if (!m_ControllerPlayablesStale)
        return m_ControllerPlayables;
    m_ControllerPlayablesStale = false;
    m_ControllerPlayables.clear();
    dynamic_array<Playable*> pending(kMemTempAlloc);
    for (AnimationPlayableOutput* output : m_BoundOutputs)
    {
        if (Playable* source = output->GetSourcePlayable())
            pending.push_back(source);
        while (!pending.empty())
        {
            Playable* node = pending.back();
            pending.pop_back();
            if (auto* controller = dynamic_cast<AnimatorControllerPlayable*>(node))
            {
                bool known = false;
                for (AnimatorControllerPlayable* seen : m_ControllerPlayables)
                    known = known || seen == controller;
                if (!known)
                    m_ControllerPlayables.push_back(controller);
            }
            for (int i = node->GetInputCount() - 1; i >= 0; --i)
                if (Playable* input = node->GetInputSource(i))
                    pending.push_back(input);
        }
    }
    return m_ControllerPlayables;
}

int Animator::StringToHash(const char* name)
{
    if (name == nullptr || name[0] == 0)
        return 0;
    return int(CRC32End(CRC32Update(CRC32Begin(), name, strlen(name))));
}

template <typename Request> int Animator::SetOnAll(Request request)
{
    if (m_BoundOutputs.empty())
        return kParameterNoBoundOutput;
    int result = kParameterNoControllerPlayable;
    for (AnimatorControllerPlayable* playable : GetControllerPlayables())
        result |= request(*playable);
    return result;
}

template <typename Request> int Animator::AskFirst(Request request)
{
    if (m_BoundOutputs.empty() || GetControllerPlayables().empty())
        return kParameterNoBoundOutput;
    return request(*GetControllerPlayables()[0]);
}

int Animator::SetFloat(int id, float value)
{
    return SetOnAll([&](AnimatorControllerPlayable& p) { return p.SetFloat(id, value); });
}

int Animator::SetFloatDamp(int id, float value, float dampTime, float deltaTime)
{
    if (m_BoundOutputs.empty())
        return kParameterNoBoundOutput;
    float next = value;
    if (dampTime > 0.0f)
    {
        // The last playable's answer is the current value.
        float current = 0.0f;
        for (AnimatorControllerPlayable* playable : GetControllerPlayables())
            playable->GetFloat(id, current);
        const float dt = std::fabs(deltaTime);
        next = current + dt * (value - current) / (dt + dampTime);
    }
    return SetFloat(id, next);
}

int Animator::SetInteger(int id, int value)
{
    return SetOnAll([&](AnimatorControllerPlayable& p) { return p.SetInteger(id, value); });
}

int Animator::SetBool(int id, bool value)
{
    return SetOnAll([&](AnimatorControllerPlayable& p) { return p.SetBool(id, value); });
}

int Animator::SetTrigger(int id)
{
    return SetOnAll([&](AnimatorControllerPlayable& p) { return p.SetTrigger(id); });
}

int Animator::ResetTrigger(int id)
{
    return SetOnAll([&](AnimatorControllerPlayable& p) { return p.ResetTrigger(id); });
}

int Animator::GetFloat(int id, float& value)
{
    value = 0.0f;
    return AskFirst([&](AnimatorControllerPlayable& p) { return p.GetFloat(id, value); });
}

int Animator::GetInteger(int id, int& value)
{
    value = 0;
    return AskFirst([&](AnimatorControllerPlayable& p) { return p.GetInteger(id, value); });
}

int Animator::GetBool(int id, bool& value)
{
    value = false;
    return AskFirst([&](AnimatorControllerPlayable& p) { return p.GetBool(id, value); });
}

int Animator::IsParameterControlledByCurve(int id)
{
    return AskFirst([&](AnimatorControllerPlayable& p) { return p.IsParameterControlledByCurve(id); });
}

int Animator::GetLayerCount()
{
    int count = 0;
    AskFirst([&](AnimatorControllerPlayable& p) { return count = p.GetLayerCount(); });
    return count;
}

int Animator::GetLayerIndex(const char* name)
{
    int index = -1;
    AskFirst([&](AnimatorControllerPlayable& p) { return index = p.GetLayerIndex(name); });
    return index;
}

float Animator::GetLayerWeight(int layer)
{
    float weight = -1.0f;
    AskFirst(
        [&](AnimatorControllerPlayable& p)
        {
            weight = p.GetLayerWeight(layer);
            return 0;
        });
    return weight;
}

void Animator::SetLayerWeight(int layer, float weight)
{
    SetOnAll([&](AnimatorControllerPlayable& p) { return int(p.SetLayerWeight(layer, weight)); });
}

void Animator::ReportParameterError(int result, const char* name) const
{
    // Only a single named cause has a text; mixtures such as 5 have none.
    const char* format = nullptr;
    if (result == kParameterMismatchType)
        format = "Parameter type '%s' does not match.";
    else if (result == kParameterDoesNotExist)
        format = "Parameter '%s' does not exist.";
    else if (result == kParameterIsControlledByCurve)
        format = "Parameter '%s' is controlled by a curve.";
    if (format != nullptr)
        WarningString(FormatString(format, name).c_str(), GetInstanceID());
}

void Animator::ReportParameterErrorForHash(int result, int id) const
{
    ReportParameterError(result, FormatString("Hash %d", id).c_str());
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
