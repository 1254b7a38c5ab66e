#pragma once

#include <cmath>
#include <limits>

#include "Runtime/Animation/AnimationPlayable.h"
#include "Runtime/Animation/ossira/animation/StateMachineRuntime.h"
#include "Runtime/core/strings/CoreString.h"

class RuntimeAnimatorController;
class AnimationLayerMixerPlayable;
class AnimationStateMachineMixerPlayable;
struct StateMachineBehaviourVectorDescription;
namespace ossira
{
struct ControllerConstant;
struct ControllerInput;
struct ControllerMemory;
struct ControllerWorkspace;
} // namespace ossira

// What the state machines and the animator need of a playable that owns
// state machine behaviours.
class IStateMachineBehaviourSender
{
public:
    virtual bool IsValid() const = 0;
    virtual bool HasStateMachineBehaviours() const = 0;
    virtual const dynamic_array<InstanceID>& GetStateMachineBehaviours() const = 0;
    virtual const StateMachineBehaviourVectorDescription* GetStateMachineBehaviourVectorDescription() const = 0;

protected:
    ~IStateMachineBehaviourSender() = default;
};

class AnimatorControllerPlayable;

// Passed with every state machine update, so that it can send messages.
struct StateMachineBehaviourContext
{
    Animator* owner = nullptr;
    AnimatorControllerPlayable* playable = nullptr;
    IStateMachineBehaviourSender* sender = nullptr;
};

// Managed state information, as GetAnimatorStateInfo fills it.
struct AnimatorStateInfo : AnimationStateInfoFields
{
};

struct AnimatorTransitionInfo
{
    SInt32 fullPathHash = 0;
    SInt32 userNameHash = 0;
    SInt32 nameHash = 0;
    float normalizedTime = 0.0f;
    UInt8 anyState = 0;
    SInt32 transitionType = 0;
};

struct AnimatorClipInfo
{
    InstanceID clipInstanceID = 0;
    float weight = 0.0f;
};

struct AnimatorControllerParameter
{
    core::string name;
    SInt32 type = 0;
    float defaultFloat = 0.0f;
    SInt32 defaultInt = 0;
    bool defaultBool = false;
};

// Result bits of the parameter operations.
enum AnimatorParameterResult
{
    kParameterSucceeded = 1,
    kParameterMismatchType = 2,
    kParameterDoesNotExist = 4,
    kAnimatorNotInitialized = 8,
    kParameterIsControlledByCurve = 16
};

class AnimationMixerPlayable;
class AnimationPosePlayable;
class AnimationClipPlayable;

// The playables generated for one motion set of a layer: the two state
// mixers (whichever plays the current state), their clip playables and the
// state machine mixer's pose playable.
struct ControllerMotionSetPlayables
{
    AnimationMixerPlayable* states[2] = {nullptr, nullptr};
    AnimationClipPlayable** clips[2] = {nullptr, nullptr};
    UInt32 clipCount = 0;
    AnimationPosePlayable* pose = nullptr;
};

// One state machine mixer of a motion set as the state machine sees the
// clips of its current or its next state.
class ControllerMotionSetMixer final : public ossira::MotionSetMixer
{
public:
    ControllerMotionSetMixer() = default;
    ControllerMotionSetMixer(AnimatorControllerPlayable* owner, AnimationStateMachineMixerPlayable* mixer,
                             const ControllerMotionSetPlayables* playables, UInt32 stateMachine, bool current)
        : m_Owner(owner), m_Mixer(mixer), m_Playables(playables), m_StateMachine(stateMachine), m_Current(current)
    {
    }

    UInt32 GetInputCount() const override;
    bool ConnectClip(UInt32 input, SInt32 clipIndex) override;
    void DisconnectInput(UInt32 input) override;
    bool IsInputConnected(UInt32 input) const override;
    void SetInputWeight(UInt32 input, float weight) override;
    float GetInputWeight(UInt32 input) const override;
    void SetInputState(UInt32 input, const ossira::ClipInputState& state) override;
    void NotifyInput(UInt32 input, SInt32 code) override;
    void SetMixerWeight(float weight) override;
    void Clear() override;

    // The mixer of the state's clips: input 0 of the state machine mixer for
    // the current state (input 2 while a frozen pose stands in at 0), input
    // 1 for the next state.
    Playable* GetStateMixer() const;
    AnimationClipPlayable* GetClipPlayable(UInt32 input) const;

private:
    AnimatorControllerPlayable* m_Owner = nullptr;
    AnimationStateMachineMixerPlayable* m_Mixer = nullptr;
    const ControllerMotionSetPlayables* m_Playables = nullptr;
    UInt32 m_StateMachine = 0;
    bool m_Current = true;
};

// Runs one animator controller inside a playable graph: owns the
// controller's run-time data, generates the fixed sub-graph its state
// machines blend through (one layer mixer; per layer a state machine mixer
// over a current and a next mixer of clip playables and a pose playable),
// advances the state machines once per frame and answers the parameter,
// layer and state queries.
class AnimatorControllerPlayable : public AnimationPlayable,
                                   public IStateMachineBehaviourSender,
                                   private ossira::ControllerPlayableReference
{
public:
    class Memory
    {
    public:
        virtual ~Memory() {}

        ossira::ControllerConstant* m_ControllerConstant = nullptr;
        ossira::ControllerInput* m_ControllerInput = nullptr;
        ossira::ControllerMemory* m_ControllerMemory = nullptr;
        ossira::ControllerWorkspace* m_ControllerWorkspace = nullptr;
        size_t m_ControllerMemorySize = 0;
    };

    explicit AnimatorControllerPlayable(ScriptingClassPtr scriptClass = nullptr);
    ~AnimatorControllerPlayable() override;

    // Playable.
    bool CanEvaluateOnWorker() const override;
    void PrepareFrame(const PlayableFrameInfo& info) override;
    ScriptingClassPtr GetScriptClass() const override;
    bool IsOfScriptClass(ScriptingClassPtr klass) const override;
    void BeforeDestroy() override;

    // AnimationPlayable.
    void Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                  AnimationNodeOutputWrapper& output) override;
    void CollectClips(dynamic_array<AnimationClip*>& clips) override;
    void PostEvaluate(const AnimationEvaluationConstant& constant, ossira::PlayableNodeOutput* output) override;
    void CollectEventSamples(dynamic_array<AnimationEventSample>& samples, float weight) override;
    void NotifyInputs(void* argument) override;
    void AllocateImpl(const AnimationEvaluationConstant& constant) override;
    void Deallocate() override;
    AnimationClip* GetClip() const override { return nullptr; }

    // Controller.
    void SetAnimatorController(RuntimeAnimatorController* controller);
    void ChangeControllerKeepGraph(RuntimeAnimatorController* controller);
    void UpdateOverrideClips();
    RuntimeAnimatorController* GetAnimatorController() const { return m_Controller; }
    // Plays constant in place of a controller asset, with clip as its only
    // clip: one clip sampled through an animator. The constant stays the
    // caller's and must outlive the playable's data (released with it).
    void SetSamplingController(ossira::ControllerConstant* constant, AnimationClip* clip);

    // Behaviours.
    virtual bool CreateStateMachineBehaviours();
    virtual void DestroyStateMachineBehaviours();

    // Parameters: AnimatorParameterResult bits.
    virtual int GetFloat(int id, float& value) const;
    virtual int SetFloat(int id, float value);
    virtual int GetInteger(int id, int& value) const;
    virtual int SetInteger(int id, int value);
    virtual int GetBool(int id, bool& value) const;
    virtual int SetBool(int id, bool value);
    virtual int ResetTrigger(int id) { return SetBool(id, false); }
    virtual int SetTrigger(int id) { return SetBool(id, true); }
    int IsParameterControlledByCurve(int id) const;
    dynamic_array<AnimatorControllerParameter> GetParameters() const;
    int GetParameterCount() const { return int(GetParameters().size()); }
    void ReportParameterError(int result, const char* name) const;
    void ReportParameterErrorForHash(int result, int id) const;

    // IStateMachineBehaviourSender.
    bool HasStateMachineBehaviours() const override { return !m_StateMachineBehaviours.empty(); }
    const dynamic_array<InstanceID>& GetStateMachineBehaviours() const override { return m_StateMachineBehaviours; }
    const StateMachineBehaviourVectorDescription* GetStateMachineBehaviourVectorDescription() const override;
    bool IsValid() const override { return m_Memory.m_ControllerMemory != nullptr; }

    // Layers.
    int GetLayerCount() const;
    bool ValidateLayerIndex(int layer) const;
    core::string GetLayerName(int layer) const;
    int GetLayerIndex(const char* name) const;
    float GetLayerWeight(int layer) const;
    bool SetLayerWeight(int layer, float weight);

    // States.
    bool GetAnimatorStateInfo(int layer, int which, AnimatorStateInfo& info) const;
    bool GetAnimatorTransitionInfo(int layer, AnimatorTransitionInfo& info) const;
    bool IsInTransition(int layer) const;
    bool HasState(int layer, int hash) const;
    int GetAnimatorClipInfoCount(int layer, bool current) const;
    bool GetAnimatorClipInfo(int layer, bool current, dynamic_array<AnimatorClipInfo>& list) const;
    core::string ResolveHash(int hash) const;
    bool GotoState(int layer, int stateHash, bool fixedTime, float time, float transitionDuration,
                   float normalizedTransitionTime);

    // Recorder hand-over and the animator's frame.
    void MakeMemoryContiguous(ossira::memory::Allocator& allocator);
    void RestoreControllerMemory(ossira::ControllerMemory* recorded, ossira::memory::Allocator& allocator);
    void AdvanceFirstEval();
    // The state machines count as started (first-evaluation state 1) when
    // they had not been.
    void MarkStateMachinesStarted();
    // Whether the layer asks for an IK pass; false outside the layers.
    bool IsLayerIKPass(int layer) const;
    // While set the frame preparation leaves the state machines alone: the
    // recorder drives them.
    void SetInPlayback(bool inPlayback);
    // Sends the state callbacks of mask that the last update of the state
    // machines reported (enter, exit, update, move or IK), layer by layer:
    // the current state (the state left when a transition ended), the
    // interrupted one, then the next one (the new current one). Stops once
    // keepGoing(context) answers false, as a callback may unbind the owner.
    // True when a callback returned without exception.
    bool SendStateBehaviourMessages(int mask, bool (*keepGoing)(void*), void* context);
    // 0 before the first frame with a non-zero step, 1 after it, 2 once the
    // animator finished that frame; the state-driven clips take it as their
    // progress.
    UInt32 GetFirstEvalState() const;
    void UpdateStateMachines(float deltaTime);

    const Memory& GetMemory() const { return m_Memory; }
    AnimationLayerMixerPlayable* GetLayerMixer() const { return m_LayerMixer; }
    AnimationStateMachineMixerPlayable* GetStateMachineMixer(int stateMachine, int motionSet) const;
    // The clip the binding set lists at index; null outside the list.
    AnimationClip* GetClipAt(SInt32 index) const;
    const StateMachineBehaviourContext& GetBehaviourContext() const { return m_BehaviourContext; }
    ossira::StateMachineMemory* GetStateMachineMemory(UInt32 stateMachine) const;

private:
    struct StateMachineMixers
    {
        AnimationStateMachineMixerPlayable** mixers = nullptr;
        SInt32 count = 0;
        ControllerMotionSetPlayables* playables = nullptr; // per motion set
        ControllerMotionSetMixer* views = nullptr;         // current then next, per motion set
        ossira::MotionSetMixer** viewPointers = nullptr;   // the same, as the state machine output reads them
    };

    // ControllerPlayableReference.
    void SendStateMachineMessage(UInt32 fullPathID, SInt32 code) override;

    void CreateControllerData();
    void ReleaseControllerData();
    void GenerateGraph();
    void ClearGraph();
    void ResolveClips();
    void ApplyLayerWeights();
    void RefreshMixerRoles(UInt32 stateMachine);
    // Points the state-driven clip playables at the current state machine
    // memories (null once released).
    void RefreshClipStateMemory();
    // The layer's state machine and motion set when both name existing
    // entries; logs once per playable for a layer that names none.
    bool LayerStateMachine(UInt32 layer, UInt32& stateMachine, UInt32& motionSet) const;
    ossira::StateMachineInput MakeStateMachineInput(UInt32 stateMachine, float deltaTime, bool& hasMainLayer,
                                                    UInt32& mainLayer);
    // The parameter's entry; null when there is none.
    const ossira::ValueConstant* FindParameter(int id) const;
    bool ValidateGotoState(int& layer, int stateHash) const;
    Playable* SubMixerForClipInfo(int layer, bool current, float& factor) const;
    bool RequestsPostEvaluate() const;

    // A controller asset or a sampling constant gives the data played.
    bool HasControllerSource() const { return m_Controller != nullptr || m_SamplingConstant != nullptr; }

    RuntimeAnimatorController* m_Controller = nullptr;
    ossira::ControllerConstant* m_SamplingConstant = nullptr;
    Memory m_Memory;
    dynamic_array<InstanceID> m_StateMachineBehaviours = dynamic_array<InstanceID>(kMemDynamicArray);
    StateMachineBehaviourContext m_BehaviourContext;
    SInt32* m_ParameterCurveMap = nullptr;
    UInt32 m_ParameterCurveCount = 0;
    ossira::ValueArray* m_ParameterCurveValues = nullptr;
    AnimationLayerMixerPlayable* m_LayerMixer = nullptr;
    StateMachineMixers* m_StateMachineMixers = nullptr;
    SInt32 m_StateMachineCount = 0;
    bool m_MultiThreaded = true;

    // The binding set's clips, in the constant's clip index order.
    dynamic_array<AnimationClip*> m_Clips = dynamic_array<AnimationClip*>(kMemAnimation);
    UInt32 m_CurrentLayer = 0;
    mutable bool m_ReportedBadLayer = false;
};
