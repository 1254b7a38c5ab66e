#pragma once

#include <limits>

#include "Runtime/Animation/ossira/animation/StateMachine.h"

// The per-layer run-time records of a state machine and the kernels that
// build them and decide its transitions every update. Motion is played by
// the controller playable's mixers; these kernels only set their inputs.
namespace ossira
{
// Notification codes handed to the clip inputs.
enum StateMachineCode
{
    kStateCodeStart = 25,
    kStateCodeEnd = 26,
    kStateCodeUpdate = 28,
    kStateCodeNone = 128
};

// Behaviour messages sent for selector nodes.
enum StateMachineMessage
{
    kStateMachineEnterMessage = 32,
    kStateMachineExitMessage = 64
};

enum StateMachineOutputFlags
{
    kOutputEnteredSubStateMachine = 2,
    kOutputExitedSubStateMachine = 4,
    kOutputIKOnFeet = 8,
    kOutputBindingsChanged = 16,
    kOutputInterrupted = 32,
    kOutputTransitionEnded = 64
};

// Bits of StateMachineMemory::m_TransitionType.
enum StateMachineBindingBits
{
    kCurrentClipsBound = 1,
    kNextClipsBound = 2
};

// The state of one state machine, laid out as snapshots store it. Fields
// used as:
//   m_CurrentStatePreviousTime / m_NextStatePreviousTime: normalized times;
//   m_CurrentStateDuration / m_NextStateDuration: lengths in seconds
//   (infinite at speed 0); m_NextStateBaseDuration: the next state's blended
//   duration; m_ExitStateDuration: seconds already past the exit time when
//   the running transition started; m_TransitionStartTime: its exit time;
//   m_TransitionTime: its progress (0 to 1);
//   m_ActiveGotoState: the next state's start is pending;
//   m_InDynamicTransition: the running transition came from a play request;
//   m_CleanAfterTransition: the mixers are cleared at the next update;
//   m_ResetPlayableGraph: clips were connected (the owner clears it);
//   m_TransitionType: StateMachineBindingBits.
struct StateMachineMemory
{
    OSSIRA_BLOB_RECORD("StateMachineMemory")
    UInt32 m_MotionSetCount = 0;
    OffsetPtr<float> m_MotionSetAutoWeightArray;
    UInt32 m_CurrentStateIndex = 0;
    UInt32 m_NextStateIndex = 0;
    UInt32 m_ExitStateIndex = kStateNone;
    UInt32 m_InterruptedStateIndex = kStateNone;
    SInt32 m_TransitionIndex = -1;
    SInt32 m_TransitionSourceStateIndex = -1;
    UInt32 m_TransitionType = 0;
    float m_CurrentStatePreviousTime = 0.0f;
    float m_NextStatePreviousTime = 0.0f;
    float m_InterruptedStatePreviousTime = 0.0f;
    float m_ExitStatePreviousTime = 0.0f;
    float m_CurrentStateDuration = 1.0f;
    float m_NextStateDuration = 1.0f;
    float m_NextStateBaseDuration = 1.0f;
    float m_ExitStateDuration = 0.0f;
    float m_InterruptedStateDuration = 0.0f;
    float m_CurrentStateSpeedModifier = 1.0f;
    float m_NextStateSpeedModifier = 1.0f;
    float m_ExitStateSpeedModifier = 1.0f;
    float m_InterruptedStateSpeedModifier = 1.0f;
    float m_TransitionStartTime = 0.0f;
    float m_TransitionTime = 0.0f;
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    bool m_InInterruptedTransition = false;
    bool m_InTransition = false;
    bool m_InDynamicTransition = false;
    bool m_ActiveGotoState = false;
    bool m_FixedTransition = false;
    bool m_CleanAfterTransition = false;
    bool m_ResetPlayableGraph = false;
};

// What a clip input of a mixer plays.
struct ClipInputState
{
    float m_Time = 0.0f;
    float m_Speed = 1.0f;
    bool m_Mirror = false;
    float m_CycleOffset = 0.0f;
    bool m_Loop = false;
    UInt32 m_NameID = 0;
    UInt32 m_PathID = 0;
    UInt32 m_FullPathID = 0;
    UInt32 m_TagID = 0;
};

// The clip mixer of one motion set and one state (current or next), as the
// controller playable provides it.
class MotionSetMixer
{
public:
    virtual UInt32 GetInputCount() const = 0;
    // True when the input now plays another clip than before.
    virtual bool ConnectClip(UInt32 input, SInt32 clipIndex) = 0;
    virtual void DisconnectInput(UInt32 input) = 0;
    virtual bool IsInputConnected(UInt32 input) const = 0;
    virtual void SetInputWeight(UInt32 input, float weight) = 0;
    virtual float GetInputWeight(UInt32 input) const = 0;
    virtual void SetInputState(UInt32 input, const ClipInputState& state) = 0;
    virtual void NotifyInput(UInt32 input, SInt32 code) = 0;
    virtual void SetMixerWeight(float weight) = 0;
    // Disconnects every input.
    virtual void Clear() = 0;

protected:
    ~MotionSetMixer() = default;
};

// The controller playable as the state machine sees it.
class ControllerPlayableReference
{
public:
    // False once the playable graph is gone.
    virtual bool IsValid() const = 0;
    virtual bool HasStateMachineBehaviours() const = 0;
    virtual void SendStateMachineMessage(UInt32 fullPathID, SInt32 code) = 0;

protected:
    ~ControllerPlayableReference() = default;
};

// A play or cross-fade request of the animator; a state id of 0 is none.
struct AnimatorStateRequest
{
    SInt32 m_StateID = 0;
    float m_NormalizedTime = 0.0f;
    float m_Duration = 0.0f;
    float m_Time = 0.0f;
    float m_ExtraSeconds = 0.0f;
    bool m_FixedDuration = false;
};

struct StateMachineInput
{
    float m_DeltaTime = 0.0f;
    // The controller's playback speed.
    float m_Speed = 1.0f;
    // 1: states report kStateCodeStart instead of kStateCodeUpdate.
    SInt32 m_Mode = 0;
    const ValueArrayConstant* m_ParameterConstant = nullptr;
    ValueArray* m_Values = nullptr;
    // One byte per bool slot of m_Values: triggers consumed by transitions.
    UInt8* m_TriggerBytes = nullptr;
    UInt32 m_TriggerByteCount = 0;
    // Per motion set, how much it counts in the state's duration (null: 1).
    const float* m_MotionSetTimingWeights = nullptr;
    AnimatorStateRequest* m_Request = nullptr;
    bool m_ForceRestart = false;
    ControllerPlayableReference* m_Playable = nullptr;
    BlendTreeClipList m_Clips;
};

// Codes and flags are those of the last update (or of entering the default
// state).
struct StateMachineOutput
{
    SInt32 m_Codes[3] = {kStateCodeNone, kStateCodeNone, kStateCodeNone};
    UInt32 m_Flags = 0;
    // Per motion set, the mixers of the current and the next state (entries
    // may be null).
    UInt32 m_MotionSetCount = 0;
    MotionSetMixer* const* m_CurrentMixers = nullptr;
    MotionSetMixer* const* m_NextMixers = nullptr;
};

struct MotionSetWorkspace
{
    BlendTreeInputs* m_Inputs = nullptr;
    BlendTreeResult* m_Result = nullptr;
    BlendTreeScratch* m_Scratch = nullptr;
};

struct StateMachineWorkspace
{
    UInt32 m_MotionSetCount = 0;
    MotionSetWorkspace* m_MotionSets = nullptr;
    UInt32 m_NodeCapacity = 0;
};

// The normalized times of a state around one update.
struct StateTimes
{
    float m_Time = 0.0f;
    float m_PreviousTime = 0.0f;
};

// Construction. Each destroy frees what its create allocated and accepts
// null.
StateConstant* CreateStateConstant(TransitionConstant* const* transitions, UInt32 transitionCount,
                                   BlendTreeConstant* const* treesPerMotionSet, UInt32 motionSetCount,
                                   const StateConstant& scalars, memory::Allocator& allocator);
void DestroyStateConstant(StateConstant* state, memory::Allocator& allocator);
StateMachineConstant* CreateStateMachineConstant(StateConstant* const* states, UInt32 stateCount,
                                                 TransitionConstant* const* anyStateTransitions, UInt32 anyStateCount,
                                                 SelectorStateConstant* const* selectors, UInt32 selectorCount,
                                                 UInt32 defaultState, UInt32 motionSetCount,
                                                 memory::Allocator& allocator);
void DestroyStateMachineConstant(StateMachineConstant* machine, memory::Allocator& allocator);
StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant* machine, memory::Allocator& allocator);
void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator);
// The largest node count of any tree any state plays in any motion set.
UInt32 StateMachineLargestNodeCount(const StateMachineConstant* machine);
// The three evaluation buffers of each motion set, sized for nodeCount nodes.
MotionSetWorkspace* CreateMotionSetWorkspaces(UInt32 motionSetCount, UInt32 nodeCount, memory::Allocator& allocator);
void DestroyMotionSetWorkspaces(MotionSetWorkspace* sets, UInt32 motionSetCount, memory::Allocator& allocator);
StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant* machine, UInt32 nodeCount,
                                                   memory::Allocator& allocator);
void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator);
StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant* machine, UInt32 nodeCount,
                                             memory::Allocator& allocator);
void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator);
void DeallocateIfSet(void* pointer, memory::Allocator& allocator);

// Queries.
SInt32 FindStateIndex(const StateMachineConstant* machine, UInt32 id);
const TransitionConstant* GetActiveTransitionConstant(const StateMachineConstant* machine,
                                                      const StateMachineMemory& memory);
bool IsAnyStateTransition(const StateMachineMemory& memory);
const BlendTreeConstant* GetBlendTreeConstant(const StateConstant* state, UInt32 motionSet);
bool IsControllerPlayableInvalid(const StateMachineInput& input);
// The pass in which the running transition's own list is tested: kind 0
// any-state list, 1 the current state's, 2 the next state's.
SInt32 GetInterruptionPass(SInt32 interruptionSource, SInt32 kind);
UInt32 CountBoundClips(const StateMachineOutput& output, const StateMachineMemory& memory, UInt32 motionSet,
                       bool current);

// Per-update kernels.
bool EvaluateCondition(const ConditionConstant& condition, const ValueArrayConstant* constant,
                       const ValueArray* values);
bool EvaluateSelectorConditions(const SelectorTransitionConstant& transition, const ValueArrayConstant* constant,
                                const ValueArray* values);
// Whether the transition fires over times; overshoot gets how far (in
// normalized time) the exit time was passed.
bool EvaluateTransition(const TransitionConstant& transition, const StateTimes& times,
                        const ValueArrayConstant* constant, const ValueArray* values, float& overshoot);
void ConsumeTriggers(const OffsetPtr<ConditionConstant>* conditions, UInt32 count, const StateMachineInput& input);
UInt32 ResolveSelectorDestination(const StateMachineConstant& machine, UInt32 destination,
                                  const StateMachineInput& input, StateMachineOutput& output);
float GetStateSpeed(const StateConstant& state, const StateMachineInput& input, StateMachineMemory& memory,
                    bool current);
void BindStateClips(const StateMachineConstant& machine, StateMachineOutput& output, StateMachineMemory& memory,
                    bool current);
void NotifyActiveClips(StateMachineOutput& output, SInt32 code, bool current);
void ResetMotionSets(StateMachineOutput& output, StateMachineMemory& memory);
// The state's blended duration over its motion sets; leaves go into the
// workspace's results.
float EvaluateStateBlendTrees(const StateConstant& state, const StateMachineInput& input,
                              StateMachineWorkspace& workspace, StateMachineOutput& output, bool current);
StateTimes EvaluateState(const StateMachineConstant& machine, const StateMachineInput& input,
                         StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace,
                         bool current);
void UpdateStateMachine(const StateMachineConstant& machine, const StateMachineInput& input, StateMachineOutput& output,
                        StateMachineMemory& memory, StateMachineWorkspace& workspace);
void EvaluateCurrentState(const StateMachineConstant& machine, const StateMachineInput& input,
                          StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace);

// Enters the default state and writes the outputs without advancing time.
void InitStateMachine(const StateMachineConstant& machine, const StateMachineInput& input, StateMachineOutput& output,
                      StateMachineMemory& memory, StateMachineWorkspace& workspace);
// One full update with transitions (UpdateStateMachine).
void EvaluateStateMachine(const StateMachineConstant& machine, const StateMachineInput& input,
                          StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace);
} // namespace ossira
