#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/jobs/JobFence.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/scripting/ScriptingTypes.h"
#include "Runtime/serialize/ObjectSerialize.h"

class AnimatorControllerPlayable;
class Avatar;
class AnimationPlayableOutput;
class Playable;
class PlayableOutput;
class Renderer;
class RuntimeAnimatorController;
namespace Dazaz
{
class Component;
}

// The component that plays a controller on an avatar. This holds its stored
// fields; data of version 2 or earlier with "m_AnimatePhysics" set reads as
// update mode 1.
class Animator : public Behaviour
{
    REGISTER_CLASS(Animator, Behaviour);
    DECLARE_OBJECT_SERIALIZE()

public:
    Animator(MemoryLabel label, ObjectCreationMode mode);

    static void InitializeClass();
    // Checks of the behaviour callbacks a script class declares: state
    // callbacks take (Animator, AnimatorStateInfo, int) and optionally the
    // controller playable, state machine callbacks (Animator, int) and
    // optionally the playable. Anything else is reported and left unused.
    static ScriptingMethodPtr FindStateMethod(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* context);
    static ScriptingMethodPtr FindStateMachineMethod(ScriptingMethodPtr method, ScriptingClassPtr klass,
                                                     Object* context);

    void Reset() override;
    void CleanupBeforeDestroy() override;
    void Deactivate(DeactivateOperation operation) override;

    // The graph outputs whose results this animator applies.
    void AddBoundOutput(AnimationPlayableOutput* output);
    void RemoveBoundOutput(AnimationPlayableOutput* output);
    const dynamic_array<AnimationPlayableOutput*>& GetBoundOutputs() const { return m_BoundOutputs; }
    // The source's subtree changed: the bindings are rebuilt before the next
    // evaluation.
    void OnOutputTopologyChanged(Playable* source, int sourcePort);
    bool NeedsRebind() const { return m_NeedsRebind; }
    bool HasBoundPlayables() const { return !m_BoundOutputs.empty(); }
    // Drops the built bindings; they are rebuilt before the next evaluation.
    void ClearBindings() { m_NeedsRebind = true; }

    // Culling: with mode 1 or 2 the animator is visible while any renderer
    // in its hierarchy is.
    void SetCullingMode(SInt32 mode);
    SInt32 GetCullingMode() const { return m_CullingMode; }
    void SetupCulling();
    bool IsVisible() const { return m_Visible; }
    const dynamic_array<Renderer*>& GetCullingRenderers() const { return m_CullingRenderers; }

    // The director's stage callbacks of animation outputs: the update step
    // and the evaluate-and-write step of every animator behind the outputs,
    // with the first output's graph delta time.
    static void UpdateStageCallback(dynamic_array<PlayableOutput*>& outputs);
    static void WriteStageCallback(dynamic_array<PlayableOutput*>& outputs);
    virtual void UpdateStep(double deltaTime) { (void)deltaTime; }
    virtual void WriteStep() {}

    // Parameters and layers, answered by the controller playables of the
    // bound outputs: setters ask all of them and OR their results, getters
    // the first. Results are AnimatorParameterResult bits, or
    // kParameterNoBoundOutput.
    enum
    {
        kParameterNoControllerPlayable = 0,
        kParameterNoBoundOutput = 64
    };
    // The CRC-32 of the name; 0 for null and for "".
    static int StringToHash(const char* name);
    int SetFloat(int id, float value);
    int SetFloatDamp(int id, float value, float dampTime, float deltaTime);
    int SetInteger(int id, int value);
    int SetBool(int id, bool value);
    int SetTrigger(int id);
    int ResetTrigger(int id);
    int GetFloat(int id, float& value);
    int GetInteger(int id, int& value);
    int GetBool(int id, bool& value);
    int IsParameterControlledByCurve(int id);
    int GetLayerCount();
    int GetLayerIndex(const char* name);
    float GetLayerWeight(int layer);
    void SetLayerWeight(int layer, float weight);
    // Logs the text of a failed parameter request that names its cause.
    void ReportParameterError(int result, const char* name) const;
    void ReportParameterErrorForHash(int result, int id) const;
    const dynamic_array<AnimatorControllerPlayable*>& GetControllerPlayables();

    // The fence of the pending evaluation job; skinning chains after it.
    JobFence& GetJobFence() { return m_JobFence; }

    PPtr<Avatar> GetAvatarReference() const { return m_Avatar; }
    void SetAvatarReference(PPtr<Avatar> avatar) { m_Avatar = avatar; }
    PPtr<RuntimeAnimatorController> GetControllerReference() const { return m_Controller; }
    void SetControllerReference(PPtr<RuntimeAnimatorController> controller) { m_Controller = controller; }

    SInt32 m_CullingMode;
    SInt32 m_UpdateMode;
    bool m_ApplyRootMotion;
    bool m_LinearVelocityBlending;
    bool m_HasTransformHierarchy;
    bool m_AllowConstantClipSamplingOptimization;

private:
    void Rebind()
    {
        m_NeedsRebind = true;
        m_ControllerPlayablesStale = true;
    }
    template <typename Request> int SetOnAll(Request request);
    template <typename Request> int AskFirst(Request request);
    void OnDidAddComponent(Dazaz::Component* component);
    static void RendererVisibilityCallback(void* userData, Object* sender, int event);
    void UnregisterRendererCallbacks();
    bool AnyRendererVisible() const;
    void SetVisible(bool visible) { m_Visible = visible; }

    dynamic_array<AnimationPlayableOutput*> m_BoundOutputs;
    bool m_NeedsRebind = true;
    bool m_Visible = false;
    bool m_ControllerPlayablesStale = true;
    dynamic_array<AnimatorControllerPlayable*> m_ControllerPlayables;
    dynamic_array<Renderer*> m_CullingRenderers;
    JobFence m_JobFence;
    PPtr<Avatar> m_Avatar;
    PPtr<RuntimeAnimatorController> m_Controller;
};
