/*
 * Runs a controller's state machines inside a playable graph and turns their results into clip
 * times, blend weights and layer weights. Setting a controller resolves its clips, creates input,
 * memory and workspace blocks from the constant, and generates a sub-graph: a layer mixer, then a
 * state machine mixer per usable layer with current, next and frozen-pose inputs. PrepareFrame
 * moves the machines on, and they reach the clip playables through ControllerMotionSetMixer views;
 * Evaluate then writes curve results back into the parameters. Clip playables keep raw pointers
 * into the controller memory, so code that frees or replaces it must run RefreshClipStateMemory.
 * Play requests, parameters and layer weights are stored when set and take effect at the next
 * update.
 */
#include "Runtime/Animation/AnimatorControllerPlayable.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationClipPlayable.h"
#include "Runtime/Animation/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/AnimationMixerPlayable.h"
#include "Runtime/Animation/AnimationPosePlayable.h"
#include "Runtime/Animation/AnimationScriptingClasses.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Animation/StateMachineBehaviourMessages.h"
#include "Runtime/Animation/ossira/BlobCopy.h"
#include "Runtime/Animation/ossira/animation/ControllerConstant.h"
#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/core/hash/CRC32.h"
#include "Runtime/core/log/FiniteValueCheck.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/InstanceIDMap.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/strings/FormatString.h"
#include "platform/ro2ded/RuntimeClass.h"

namespace controller_playable_detail
{
// Generic bindings of this type are the ones AllocateImpl matches to controller parameters by
// their attribute.
const SInt32 kAnimatorTypeID = 95;

// A destination is either a playable's address or a special marker value in the same type.
// PrepareFrame casts back the other way, once it has ruled the markers out.
PlayableDestination To(Playable* playable)
{
    return reinterpret_cast<PlayableDestination>(playable);
}

// Gives null for a null playable, a port out of range or the output marker, so calls can be fed
// straight into further lookups or casts without checks in between.
Playable* SourceAt(const Playable* playable, int port)
{
    if (playable == nullptr || port < 0 || port >= playable->GetInputCount())
        return nullptr;
    Playable* source = playable->GetInputSource(port);
    return IsOutputMarker(source) ? nullptr : source;
}

// Connects source to a new input of destination with weight.
void ConnectNew(Playable* source, Playable* destination, float weight)
{
    // The -1 ports ask for new ones, so the new input is the last and its index is the count minus
    // one. The order of ConnectNew calls therefore fixes the input indices that the rest of the
    // code relies on.
    Playable::Connect(source, To(destination), -1, -1);
    destination->SetInputWeight(destination->GetInputCount() - 1, weight);
}

// A caller may pass the hash of the full path, of the path or of the bare name. A bare name can
// fit several states, and the searches in this code stop at the first match.
bool StateMatches(const ossira::StateConstant* state, UInt32 hash)
{
    return state != nullptr && (state->m_FullPathID == hash || state->m_PathID == hash || state->m_NameID == hash);
}

// Indices come from state machine memory, so one at or past the state count gives null, which
// callers take as "no state", instead of a read outside the array.
const ossira::StateConstant* StateOf(const ossira::StateMachineConstant* machine, UInt32 index)
{
    return machine != nullptr && index < machine->m_StateConstantCount ? machine->m_StateConstantArray[index].Get()
                                                                       : nullptr;
}

// The largest number of leaf motions any state blends in any motion set.
UInt32 MotionSlotCount(const ossira::StateMachineConstant* machine)
{
    UInt32 slots = 0;
    if (machine == nullptr)
        return 0;
    // Clip playables are created up front in this number, so a state change swaps clips and leaves
    // the graph alone. States with 1, 4 and 3 leaves give 4 slots, and the one-leaf state then
    // leaves three of them unused. Motion sets count too, so all sets of a machine get as many
    // slots as its largest tree needs.
    for (UInt32 s = 0; s < machine->m_StateConstantCount; ++s)
        for (UInt32 m = 0; m < machine->m_MotionSetCount; ++m)
            slots = std::max(slots, ossira::BlendTreeLeafCount(
                                        ossira::GetBlendTreeConstant(machine->m_StateConstantArray[s].Get(), m)));
    return slots;
}

// A parameter's value as a curve carries it, and back.
float ParameterAsFloat(const ossira::ValueConstant& entry, const ossira::ValueArray* values)
{
    if (values == nullptr)
        return 0.0f;
    // m_Index counts within the array of the parameter's own type, so the type has to be looked at
    // before the index means anything. An index past that array reads as 0.
    if (entry.m_Type == ossira::kFloatType)
        return entry.m_Index < values->m_FloatCount ? values->m_FloatValues[entry.m_Index] : 0.0f;
    if (entry.m_Type == ossira::kIntType)
        return entry.m_Index < values->m_IntCount ? float(values->m_IntValues[entry.m_Index]) : 0.0f;
    // Bools and triggers both end here, since they share the bool array: true becomes 1.0 and
    // false 0.0.
    return entry.m_Index < values->m_BoolCount && values->m_BoolValues[entry.m_Index] ? 1.0f : 0.0f;
}

// Unlike ParameterAsFloat, this needs a non-null values pointer; an index past its array is
// ignored. Integers lose their fraction toward zero, so 2.9 gives 2 and -2.9 gives -2. For bools
// and triggers anything but zero is true, so 0.1 sets them.
void SetParameterFromFloat(const ossira::ValueConstant& entry, ossira::ValueArray* values, float value)
{
    if (entry.m_Type == ossira::kFloatType && entry.m_Index < values->m_FloatCount)
        values->m_FloatValues[entry.m_Index] = value;
    else if (entry.m_Type == ossira::kIntType && entry.m_Index < values->m_IntCount)
        values->m_IntValues[entry.m_Index] = SInt32(value);
    else if (entry.m_Type != ossira::kFloatType && entry.m_Type != ossira::kIntType &&
             entry.m_Index < values->m_BoolCount)
        values->m_BoolValues[entry.m_Index] = value != 0.0f;
}

// Playables made here are left to the graph: ClearGraph asks the graph to destroy them and does
// not delete them itself.
template <class T> T* CreateIn(PlayableGraph* graph)
{
    return graph->CreatePlayable<T>();
}
} // namespace controller_playable_detail

using namespace controller_playable_detail;

// ---------------------------------------------------------------------------
// The state machines' view of the mixers.

Playable* ControllerMotionSetMixer::GetStateMixer() const
{
    if (m_Mixer == nullptr)
        return nullptr;
    // The next state's mixer stays at input 1 whatever the pose does, so only the current state
    // needs the lookup below.
    if (!m_Current)
        return SourceAt(m_Mixer, 1);
    // Normally m_PoseInput is 2 and the current state's mixer is at input 0. When the frozen pose
    // takes input 0, the current state's mixer is found at input 2 instead.
    return SourceAt(m_Mixer, m_Mixer->m_PoseInput != 0 ? 0 : 2);
}

// Finds a clip slot's playable through the table that GenerateGraph filled. The result is null
// when the slot doesn't exist or when something else is connected in its place, and the other
// methods of this view treat that as nothing to do.
AnimationClipPlayable* ControllerMotionSetMixer::GetClipPlayable(UInt32 input) const
{
    Playable* mixer = GetStateMixer();
    if (mixer == nullptr || m_Playables == nullptr || input >= m_Playables->clipCount)
        return nullptr;
    // The column of the clip table follows the mixer that was actually found, not m_Current, so
    // the right clips are used even when the mixers stand at other inputs than at creation.
    const int which = mixer == m_Playables->states[0] ? 0 : (mixer == m_Playables->states[1] ? 1 : -1);
    if (which < 0)
        return nullptr;
    // Only while the generated clip playable is still in its place.
    AnimationClipPlayable* clip = m_Playables->clips[which][input];
    return SourceAt(mixer, int(input)) == clip ? clip : nullptr;
}

UInt32 ControllerMotionSetMixer::GetInputCount() const
{
    // The last input of a state mixer is its pose playable.
    Playable* mixer = GetStateMixer();
    // With four clip slots a state mixer has five inputs and this returns 4. Leaving the pose out
    // keeps weights and clips meant for leaf motions away from it.
    return mixer == nullptr || mixer->GetInputCount() == 0 ? 0 : UInt32(mixer->GetInputCount() - 1);
}

// Returns true only when the slot's clip really changed; a missing slot and an unchanged clip both
// give false. A clip index outside the list resolves to null, which empties the slot.
bool ControllerMotionSetMixer::ConnectClip(UInt32 input, SInt32 clipIndex)
{
    AnimationClipPlayable* playable = GetClipPlayable(input);
    if (playable == nullptr)
        return false;
    AnimationClip* clip = m_Owner->GetClipAt(clipIndex);
    if (playable->GetClip() == clip)
        return false;
    playable->SetClip(clip);
    // The playable's bindings belong to the clip it had before, so a new clip calls for a rebind.
    playable->SetNeedsRebindFlag(true);
    return true;
}

void ControllerMotionSetMixer::DisconnectInput(UInt32 input)
{
    // The sub-graph is fixed: an unused input keeps its playable, without clip.
    if (AnimationClipPlayable* playable = GetClipPlayable(input))
    {
        // A slot that is already empty raises no rebind, so clearing unused slots again has no
        // cost in bindings.
        if (playable->GetClip() != nullptr)
        {
            playable->SetClip(nullptr);
            playable->SetNeedsRebindFlag(true);
        }
        // The weight goes to zero even when there was no clip, or a weight left by an earlier
        // state would still count in the blend and in GetAnimatorClipInfoCount. The state mixer
        // can't be null here, because GetClipPlayable found the playable through it.
        GetStateMixer()->SetInputWeight(int(input), 0.0f);
    }
}

// The graph connection stays for good, so having a clip is what counts as connected.
bool ControllerMotionSetMixer::IsInputConnected(UInt32 input) const
{
    AnimationClipPlayable* playable = GetClipPlayable(input);
    return playable != nullptr && playable->GetClip() != nullptr;
}

void ControllerMotionSetMixer::SetInputWeight(UInt32 input, float weight)
{
    // The bound shuts out the pose input as well as bad indices: with four clip slots, input 4
    // exists on the mixer but is ignored here.
    if (input < GetInputCount())
        GetStateMixer()->SetInputWeight(int(input), weight);
}

float ControllerMotionSetMixer::GetInputWeight(UInt32 input) const
{
    return input < GetInputCount() ? GetStateMixer()->GetInputWeight(int(input)) : 0.0f;
}

// Pushes the state machine's result for one leaf into its clip playable: time, speed, mirroring
// and the state info that goes with its events.
void ControllerMotionSetMixer::SetInputState(UInt32 input, const ossira::ClipInputState& state)
{
    AnimationClipPlayable* playable = GetClipPlayable(input);
    if (playable == nullptr)
        return;
    AnimationClip* clip = playable->GetClip();
    const float length = clip != nullptr ? clip->GetLength() : 0.0f;
    // State time is in clip lengths and playable time in seconds: a time of 1.25 on a 2 second
    // clip gives 2.5. It isn't wrapped here, so the loop count stays in it. Without a clip the
    // length is 0, and so is the time.
    playable->SetTime(double(state.m_Time) * double(length));
    playable->m_TimeScale = state.m_Speed;
    playable->m_Mirror = state.m_Mirror ? 1 : 0;
    playable->m_CycleOffset = state.m_CycleOffset;
    const ossira::StateMachineMemory* memory = m_Owner->GetStateMachineMemory(m_StateMachine);
    // This is a raw pointer into the controller memory. When that memory is replaced or freed,
    // RefreshClipStateMemory has to rewrite it.
    playable->m_StateMachineMemory = memory;
    AnimationStateInfoFields& info = playable->m_StateInfo;
    info.nameHash = SInt32(state.m_NameID);
    info.pathHash = SInt32(state.m_PathID);
    info.fullPathHash = SInt32(state.m_FullPathID);
    info.tagHash = SInt32(state.m_TagID);
    info.normalizedTime = state.m_Time;
    info.loop = state.m_Loop ? 1 : 0;
    // Length and multiplier depend on the role of this view, current or next. Without memory both
    // keep the values they had before.
    if (memory != nullptr)
    {
        info.length = m_Current ? memory->m_CurrentStateDuration : memory->m_NextStateDuration;
        info.speedMultiplier = m_Current ? memory->m_CurrentStateSpeedModifier : memory->m_NextStateSpeedModifier;
    }
    info.speed = state.m_Speed;
    // The time is set, never advanced, so the clip's own counter would stay
    // at "never advanced" and its events would never be reported.
    playable->m_Progress = m_Owner->GetFirstEvalState();
}

void ControllerMotionSetMixer::NotifyInput(UInt32 input, SInt32 code)
{
    AnimationClipPlayable* playable = GetClipPlayable(input);
    if (playable == nullptr)
        return;
    // Clip flags: 1 the state starts (its events fire from the start), 2 it
    // ends, 0x80 nothing to report.
    switch (code)
    {
    case ossira::kStateCodeStart:
        playable->SetClipFlags(1);
        break;
    case ossira::kStateCodeEnd:
        playable->SetClipFlags(2);
        break;
    case ossira::kStateCodeUpdate:
        playable->SetClipFlags(0);
        break;
    default:
        playable->SetClipFlags(0x80);
        break;
    }
}

// This weighs the whole state inside its state machine mixer; SetInputWeight weighs single clips
// inside the state.
void ControllerMotionSetMixer::SetMixerWeight(float weight)
{
    // The current state's weight goes to input 0 also while the frozen pose
    // stands there: the pose then plays the part of the current state.
    if (m_Mixer != nullptr && m_Mixer->GetInputCount() > 1)
        m_Mixer->SetInputWeight(m_Current ? 0 : 1, weight);
}

void ControllerMotionSetMixer::Clear()
{
    // DisconnectInput empties a slot without removing its input, so the count stays the same
    // during the loop.
    for (UInt32 i = 0; i < GetInputCount(); ++i)
        DisconnectInput(i);
}

// ---------------------------------------------------------------------------

AnimatorControllerPlayable::AnimatorControllerPlayable(ScriptingClassPtr scriptClass) : AnimationPlayable(scriptClass)
{
    m_BehaviourContext.sender = this;
    // The prepare traversal stops here: this playable prepares its sub-graph.
    SetFlag(kPlayableTraverseInputs, false);
}

AnimatorControllerPlayable::~AnimatorControllerPlayable()
{
    // BeforeDestroy releases everything; a playable deleted without it frees
    // its own data and leaves the graph's playables to the graph.
    m_LayerMixer = nullptr;
    // With m_LayerMixer null this frees only the lookup tables. It has to run before
    // ReleaseControllerData: it sets m_StateMachineCount to 0, so the refresh at the end of that
    // method touches no clip playable, some of which the graph may have deleted already.
    ClearGraph();
    ReleaseControllerData();
}

ScriptingClassPtr AnimatorControllerPlayable::GetScriptClass() const
{
    return GetAnimationScriptingClasses().animatorControllerPlayable;
}

bool AnimatorControllerPlayable::IsOfScriptClass(ScriptingClassPtr klass) const
{
    // The null check keeps a null class from matching a cached class that is itself null.
    return (klass != nullptr && klass == GetAnimationScriptingClasses().animatorControllerPlayable) ||
           AnimationPlayable::IsOfScriptClass(klass);
}

bool AnimatorControllerPlayable::CanEvaluateOnWorker() const
{
    // Behaviours run managed code from inside the state machine update,
    // which only the main thread may do.
    return m_MultiThreaded && !HasStateMachineBehaviours();
}

const StateMachineBehaviourVectorDescription*
AnimatorControllerPlayable::GetStateMachineBehaviourVectorDescription() const
{
    return m_Controller != nullptr ? m_Controller->GetStateMachineBehaviourVectorDescription() : nullptr;
}

ossira::StateMachineMemory* AnimatorControllerPlayable::GetStateMachineMemory(UInt32 stateMachine) const
{
    // Once ReleaseControllerData has cleared the memory pointer, this returns null for any index.
    // RefreshClipStateMemory relies on that to clear the pointers held by clip playables.
    const ossira::ControllerMemory* memory = m_Memory.m_ControllerMemory;
    if (memory == nullptr || stateMachine >= memory->m_StateMachineCount)
        return nullptr;
    return memory->m_StateMachineMemory[stateMachine].Get();
}

AnimationStateMachineMixerPlayable* AnimatorControllerPlayable::GetStateMachineMixer(int stateMachine,
                                                                                     int motionSet) const
{
    if (stateMachine < 0 || stateMachine >= m_StateMachineCount)
        return nullptr;
    const StateMachineMixers& entry = m_StateMachineMixers[stateMachine];
    // An entry within range can still be null: a motion set that no layer uses gets no mixer.
    return motionSet >= 0 && motionSet < entry.count ? entry.mixers[motionSet] : nullptr;
}

AnimationClip* AnimatorControllerPlayable::GetClipAt(SInt32 index) const
{
    // Indices come from blend tree nodes. Null means either an index outside the list or a clip
    // that ResolveClips could not get.
    return index >= 0 && size_t(index) < m_Clips.size() ? m_Clips[size_t(index)] : nullptr;
}

// Maps a layer to its state machine and motion set, and writes the two results only on success.
// Layers can share a machine: a base layer may use machine 0 with set 0 and a layer synced to it
// machine 0 with set 1.
bool AnimatorControllerPlayable::LayerStateMachine(UInt32 layer, UInt32& stateMachine, UInt32& motionSet) const
{
    const ossira::ControllerConstant* constant = m_Memory.m_ControllerConstant;
    if (constant == nullptr || layer >= constant->m_LayerCount)
        return false;
    // The bounds are those of the built tables, not of the constant. A machine whose tables could
    // not be allocated thus drops out here like a damaged one, and callers may index
    // m_StateMachineMixers with the results.
    const ossira::LayerConstant* entry = constant->m_LayerArray[layer].Get();
    if (entry != nullptr && entry->m_StateMachineIndex < UInt32(m_StateMachineCount) &&
        entry->m_StateMachineMotionSetIndex < UInt32(m_StateMachineMixers[entry->m_StateMachineIndex].count))
    {
        stateMachine = entry->m_StateMachineIndex;
        motionSet = entry->m_StateMachineMotionSetIndex;
        return true;
    }
    // A layer without a state machine (a refused or a damaged one) is left
    // out of the graph and of every update.
    if (!m_ReportedBadLayer && m_StateMachineMixers != nullptr)
    {
        // Layers are looked up many times in an update, so the warning is given once for this
        // playable and names the first bad layer met.
        m_ReportedBadLayer = true;
        WarningString(
            FormatString("Animator Controller layer %u has no state machine or motion set; it is skipped", layer)
                .c_str(),
            m_Controller != nullptr ? m_Controller->GetInstanceID() : 0);
    }
    return false;
}

// ---------------------------------------------------------------------------
// Controller and run-time data.

void AnimatorControllerPlayable::SetAnimatorController(RuntimeAnimatorController* controller)
{
    // Setting the same controller again changes nothing, so the state machines run on instead of
    // starting over.
    if (controller == m_Controller)
        return;
    m_Controller = controller;
    // The order matters. Building the graph hands the clip list to the state machines and reads
    // layer weights and state memory, so clips and data must exist first. Behaviours come
    // afterwards and are created only when the data is valid.
    ResolveClips();
    CreateControllerData();
    GenerateGraph();
    CreateStateMachineBehaviours();
    SetNeedsRebindFlag(true);
    m_MultiThreaded = controller != nullptr && controller->GetMultiThreadedStateMachine();
    // The generated connections computed the graph's worker flag before the
    // behaviours and the controller's flag were known.
    if (PlayableGraph* graph = GetGraph())
        graph->UpdateWorkerFlag();
}

void AnimatorControllerPlayable::SetSamplingController(ossira::ControllerConstant* constant, AnimationClip* clip)
{
    // Without an asset the state machines run straight from the given constant. It is stored as a
    // pointer, so it must outlive this playable's use of it.
    m_Controller = nullptr;
    m_SamplingConstant = constant;
    m_Clips.clear();
    // The list holds this one clip, so blend tree nodes reach it as index 0.
    m_Clips.push_back(clip);
    CreateControllerData();
    GenerateGraph();
    SetNeedsRebindFlag(true);
    m_MultiThreaded = false;
}

void AnimatorControllerPlayable::ChangeControllerKeepGraph(RuntimeAnimatorController* controller)
{
    // Only the pointer and the rebind flag change. Constant, memory, clip list and sub-graph stay
    // those set up before, and UpdateOverrideClips then fetches the new controller's clips.
    m_Controller = controller;
    SetNeedsRebindFlag(true);
}

void AnimatorControllerPlayable::ResolveClips()
{
    m_Clips.clear();
    if (m_Controller == nullptr)
        return;
    const AnimationClipVector ids = m_Controller->GetAnimationClipList();
    m_Clips.reserve(ids.size());
    // A clip that can't be found keeps its place as null. Blend tree nodes refer to clips by
    // position, so leaving one out would shift the clips after it.
    for (InstanceID id : ids)
        m_Clips.push_back(PPtr<AnimationClip>::FromInstanceID(id).Get());
}

void AnimatorControllerPlayable::CreateControllerData()
{
    // Frees the former blocks first, so the method can be called again for another controller
    // without leaking them.
    ReleaseControllerData();
    // A sampling constant takes precedence over the controller asset.
    ossira::ControllerConstant* constant = m_SamplingConstant != nullptr ? m_SamplingConstant
                                           : m_Controller != nullptr     ? m_Controller->GetControllerConstant()
                                                                         : nullptr;
    if (constant == nullptr)
    {
        // Having no controller at all is an ordinary state and stays silent; a controller without
        // a constant is reported.
        if (m_Controller != nullptr)
            WarningString(
                FormatString("The Animator Controller (%s) you have used is not valid. Animations will not play",
                             m_Controller->GetName())
                    .c_str());
        return;
    }
    ossira::memory::Allocator& allocator = GetAllocator();
    // The constant is borrowed from the controller or the sampling caller and isn't freed here.
    // The three blocks below belong to this playable and come from its allocator.
    m_Memory.m_ControllerConstant = constant;
    m_Memory.m_ControllerInput = ossira::CreateControllerInput(constant, allocator);
    m_Memory.m_ControllerMemory = ossira::CreateControllerMemory(constant, allocator);
    m_Memory.m_ControllerWorkspace = ossira::CreateControllerWorkspace(constant, allocator);
    // Size 0 marks memory built from separate allocations, any other size a single block made by
    // CopyControllerMemory. Releasing and restoring choose their way of freeing by this value.
    m_Memory.m_ControllerMemorySize = 0;
    // It is all or nothing: if one block is missing the others go too, so no later code meets a
    // half-built set.
    if (m_Memory.m_ControllerInput == nullptr || m_Memory.m_ControllerMemory == nullptr ||
        m_Memory.m_ControllerWorkspace == nullptr)
        ReleaseControllerData();
}

// Points the clip playables that already had state machine memory at the present block, or at null
// when there is none. Playables without a pointer get theirs from SetInputState.
void AnimatorControllerPlayable::RefreshClipStateMemory()
{
    for (SInt32 j = 0; j < m_StateMachineCount; ++j)
    {
        const StateMachineMixers& entry = m_StateMachineMixers[j];
        const ossira::StateMachineMemory* memory = GetStateMachineMemory(UInt32(j));
        // Views lie in pairs, current then next, for each motion set, so k / 2 is the set. With
        // two sets there are four views, and k = 3 is the next-state view of set 1.
        for (SInt32 k = 0; entry.views != nullptr && entry.playables != nullptr && k < 2 * entry.count; ++k)
            for (UInt32 c = 0; c < entry.playables[k / 2].clipCount; ++c)
                if (AnimationClipPlayable* clip = entry.views[k].GetClipPlayable(c))
                    if (clip->m_StateMachineMemory != nullptr)
                        clip->m_StateMachineMemory = memory;
    }
}

void AnimatorControllerPlayable::ReleaseControllerData()
{
    ossira::memory::Allocator& allocator = GetAllocator();
    ossira::DestroyControllerInput(m_Memory.m_ControllerInput, allocator);
    // A contiguous block is a single allocation and is freed as one. Destroying it piece by piece
    // would hand the allocator addresses from inside the block.
    if (m_Memory.m_ControllerMemorySize != 0)
        ossira::DeallocateIfSet(m_Memory.m_ControllerMemory, allocator);
    else
        ossira::DestroyControllerMemory(m_Memory.m_ControllerMemory, allocator);
    ossira::DestroyControllerWorkspace(m_Memory.m_ControllerWorkspace, allocator);
    // The pointers must be null before the refresh below: it asks GetStateMachineMemory, which
    // then gives null, and that null replaces the stale pointer in each clip playable.
    m_Memory.m_ControllerConstant = nullptr;
    m_Memory.m_ControllerInput = nullptr;
    m_Memory.m_ControllerMemory = nullptr;
    m_Memory.m_ControllerWorkspace = nullptr;
    m_Memory.m_ControllerMemorySize = 0;
    // The clip playables must not keep reading the memory just freed.
    RefreshClipStateMemory();
}

void AnimatorControllerPlayable::BeforeDestroy()
{
    // The sub-graph goes first, while the memory its clip playables point to still exists. The
    // base class comes last, because the steps before it still ask this object for its graph and
    // allocator.
    ClearGraph();
    DestroyStateMachineBehaviours();
    ReleaseControllerData();
    Deallocate();
    AnimationPlayable::BeforeDestroy();
}

// ---------------------------------------------------------------------------
// The sub-graph.

void AnimatorControllerPlayable::ClearGraph()
{
    if (m_LayerMixer != nullptr)
    {
        // The mixer may already have been destroyed along with other playables; then only the
        // pointer is dropped.
        if (PlayableGraph* graph = GetGraph(); graph != nullptr && !m_LayerMixer->IsDestroyed())
            graph->DestroySubgraph(m_LayerMixer->GetHandle());
        m_LayerMixer = nullptr;
    }
    ossira::memory::Allocator& allocator = GetAllocator();
    for (SInt32 i = 0; i < m_StateMachineCount; ++i)
    {
        StateMachineMixers& entry = m_StateMachineMixers[i];
        ossira::DeallocateIfSet(entry.mixers, allocator);
        // clips[0] is the start of one allocation that holds both halves. clips[1] points into its
        // middle and must not be freed.
        for (SInt32 k = 0; entry.playables != nullptr && k < entry.count; ++k)
            ossira::DeallocateIfSet(entry.playables[k].clips[0], allocator);
        ossira::DeallocateIfSet(entry.playables, allocator);
        // The views were made with placement new in raw memory, so their destructors are run by
        // hand before that memory goes back.
        if (entry.views != nullptr)
            for (SInt32 k = 0; k < 2 * entry.count; ++k)
                entry.views[k].~ControllerMotionSetMixer();
        ossira::DeallocateIfSet(entry.views, allocator);
        ossira::DeallocateIfSet(entry.viewPointers, allocator);
    }
    ossira::DeallocateIfSet(m_StateMachineMixers, allocator);
    m_StateMachineMixers = nullptr;
    // Lookups are bounded by this count, so setting it to 0 together with the table keeps them
    // from reading through the null pointer.
    m_StateMachineCount = 0;
}

// Builds the whole sub-graph once for the controller, in three steps: the lookup tables, the
// playables layer by layer, and then the start state of each machine. Later state changes reuse
// these playables.
void AnimatorControllerPlayable::GenerateGraph()
{
    ClearGraph();
    const ossira::ControllerConstant* constant = m_Memory.m_ControllerConstant;
    PlayableGraph* graph = GetGraph();
    // If anything is missing the tables stay empty with a count of 0, which the other methods read
    // as having no usable layers.
    if (!HasControllerSource() || constant == nullptr || graph == nullptr || !IsValid())
        return;
    ossira::ControllerMemory& memory = *m_Memory.m_ControllerMemory;
    ossira::ControllerWorkspace& workspace = *m_Memory.m_ControllerWorkspace;

    m_LayerMixer = CreateIn<AnimationLayerMixerPlayable>(graph);
    // An existing input 0 is used again, so a rebuild doesn't add a port. PrepareFrame and
    // ApplyLayerWeights expect the layer mixer at input 0.
    Playable::Connect(m_LayerMixer, To(this), -1, GetInputCount() > 0 ? 0 : -1);

    ossira::memory::Allocator& allocator = GetAllocator();
    // Both the constant and the memory are indexed by machine below, so the smaller count is the
    // limit.
    const UInt32 machines = std::min(constant->m_StateMachineCount, memory.m_StateMachineCount);
    // Room for at least one entry is requested, so that a null result means a failed allocation
    // and not a controller without machines.
    m_StateMachineMixers = static_cast<StateMachineMixers*>(
        allocator.Allocate(sizeof(StateMachineMixers) * std::max(machines, 1u), alignof(StateMachineMixers)));
    if (m_StateMachineMixers == nullptr)
        return;
    for (UInt32 j = 0; j < machines; ++j)
    {
        // Each entry is constructed before anything below can skip it, because ClearGraph walks
        // the entries and reads their pointers and counts.
        StateMachineMixers& entry = *new (m_StateMachineMixers + j) StateMachineMixers();
        const ossira::StateMachineConstant* machine = constant->m_StateMachineArray[j].Get();
        const UInt32 sets = machine != nullptr ? machine->m_MotionSetCount : 0;
        if (sets == 0)
            continue;
        entry.mixers =
            static_cast<AnimationStateMachineMixerPlayable**>(allocator.Allocate(sizeof(void*) * sets, alignof(void*)));
        entry.views = static_cast<ControllerMotionSetMixer*>(
            allocator.Allocate(sizeof(ControllerMotionSetMixer) * 2 * sets, alignof(ControllerMotionSetMixer)));
        entry.viewPointers =
            static_cast<ossira::MotionSetMixer**>(allocator.Allocate(sizeof(void*) * 2 * sets, alignof(void*)));
        entry.playables = static_cast<ControllerMotionSetPlayables*>(
            allocator.Allocate(sizeof(ControllerMotionSetPlayables) * sets, alignof(ControllerMotionSetPlayables)));
        // If one array is missing, count is not set, so LayerStateMachine leaves out the layers of
        // this machine. ClearGraph still frees the arrays that were allocated.
        if (entry.mixers == nullptr || entry.views == nullptr || entry.viewPointers == nullptr ||
            entry.playables == nullptr)
            continue;
        for (UInt32 k = 0; k < sets; ++k)
        {
            entry.mixers[k] = nullptr;
            new (entry.playables + k) ControllerMotionSetPlayables();
        }
        // Motion sets that no layer uses keep these empty views and null pointers, so the tables
        // hold no uninitialised entries.
        for (UInt32 k = 0; k < 2 * sets; ++k)
        {
            new (entry.views + k) ControllerMotionSetMixer();
            entry.viewPointers[k] = nullptr;
        }
        entry.count = SInt32(sets);
    }
    // This must be set before the layers are walked: LayerStateMachine checks against it, and with
    // a count of 0 it would reject the layers and report one as bad.
    m_StateMachineCount = SInt32(machines);

    for (UInt32 i = 0; i < constant->m_LayerCount; ++i)
    {
        UInt32 j = 0, set = 0;
        if (!LayerStateMachine(i, j, set))
        {
            // The layer mixer keeps one input per layer so that its layer
            // indices stay those of the constant.
            ConnectNew(CreateIn<AnimationPosePlayable>(graph), m_LayerMixer, 0.0f);
            continue;
        }
        // The mixer below is wired for the ordinary layout, with the current state at input 0, so
        // the flag must not still claim that a frozen pose stands there.
        memory.m_StateMachineMemory[j]->m_InInterruptedTransition = false;
        AnimationStateMachineMixerPlayable* mixer = CreateIn<AnimationStateMachineMixerPlayable>(graph);
        // Layer 0 is the base and has full weight whatever weight is stored for it.
        ConnectNew(mixer, m_LayerMixer, i == 0 ? 1.0f : memory.m_LayerWeights[i]);
        AnimationMixerPlayable* current = CreateIn<AnimationMixerPlayable>(graph);
        AnimationMixerPlayable* next = CreateIn<AnimationMixerPlayable>(graph);
        // The order of the connections gives the mixer its inputs: 0 the current state, 1 the next
        // state, 2 the pose. m_PoseInput below records that last index.
        ConnectNew(current, mixer, 1.0f);
        ConnectNew(next, mixer, 0.0f);
        AnimationPosePlayable* pose = CreateIn<AnimationPosePlayable>(graph);
        ConnectNew(pose, mixer, 0.0f);
        mixer->m_PoseInput = 2;
        StateMachineMixers& entry = m_StateMachineMixers[j];
        ControllerMotionSetPlayables& playables = entry.playables[set];
        const UInt32 slots = MotionSlotCount(constant->m_StateMachineArray[j].Get());
        // One block serves both state mixers. With 3 slots, pointers 0 to 2 belong to the current
        // mixer and 3 to 5 to the next one.
        AnimationClipPlayable** clips =
            slots != 0
                ? static_cast<AnimationClipPlayable**>(allocator.Allocate(sizeof(void*) * 2 * slots, alignof(void*)))
                : nullptr;
        playables.states[0] = current;
        playables.states[1] = next;
        playables.pose = pose;
        playables.clips[0] = clips;
        playables.clips[1] = clips != nullptr ? clips + slots : nullptr;
        // Without the table no slot may be looked up, so the count must be 0 even though the
        // playables below are still created and connected.
        playables.clipCount = clips != nullptr ? slots : 0;
        for (UInt32 k = 0; k < slots; ++k)
        {
            AnimationClipPlayable* a = CreateIn<AnimationClipPlayable>(graph);
            AnimationClipPlayable* b = CreateIn<AnimationClipPlayable>(graph);
            ConnectNew(a, current, 0.0f);
            ConnectNew(b, next, 0.0f);
            if (clips != nullptr)
            {
                playables.clips[0][k] = a;
                playables.clips[1][k] = b;
            }
        }
        // The pose has to be connected after the clips: ControllerMotionSetMixer::GetInputCount
        // and the loops over clip inputs leave out the last input of a state mixer.
        ConnectNew(CreateIn<AnimationPosePlayable>(graph), current, 0.0f);
        ConnectNew(CreateIn<AnimationPosePlayable>(graph), next, 0.0f);
        entry.mixers[set] = mixer;
        entry.views[2 * set] = ControllerMotionSetMixer(this, mixer, &playables, j, true);
        entry.views[2 * set + 1] = ControllerMotionSetMixer(this, mixer, &playables, j, false);
        // The pointers are ordered differently from the views. With two sets the views are current
        // 0, next 0, current 1, next 1, while the pointers are current 0, current 1, next 0, next
        // 1. MakeStateMachineInput can thus hand over each half as a plain array.
        entry.viewPointers[set] = &entry.views[2 * set];
        entry.viewPointers[entry.count + set] = &entry.views[2 * set + 1];
    }

    // A second pass, because a machine may drive several layers and its initialisation is given
    // the mixers of all its motion sets.
    for (UInt32 j = 0; j < machines; ++j)
    {
        // The bytes are shared by the machines, so each initialisation starts with no trigger
        // marked.
        std::fill(workspace.m_ParameterBytes, workspace.m_ParameterBytes + workspace.m_ParameterByteCount, UInt8(0));
        const ossira::StateMachineConstant* machine = constant->m_StateMachineArray[j].Get();
        if (machine == nullptr || j >= workspace.m_StateMachineCount)
            continue;
        bool hasMainLayer = false;
        UInt32 mainLayer = 0;
        ossira::StateMachineInput input = MakeStateMachineInput(j, 0.0f, hasMainLayer, mainLayer);
        // Initialisation runs with a time step of 0, a speed of 1 and no play request, whatever
        // the controller input holds. Pending requests wait for UpdateStateMachines.
        input.m_Speed = 1.0f;
        input.m_Request = nullptr;
        ossira::InitStateMachine(*machine, input, *workspace.m_StateMachineOutput[j], *memory.m_StateMachineMemory[j],
                                 *workspace.m_StateMachineWorkspace[j]);
    }
    // This reads the auto weights from state machine memory, so it comes after the initialisation
    // of the machines.
    ApplyLayerWeights();
}

// Collects what one state machine needs for a step and finds its main layer. Besides returning the
// input it also fills the mixer fields of the machine's output in the workspace, so it must be
// called before each initialisation or evaluation.
ossira::StateMachineInput AnimatorControllerPlayable::MakeStateMachineInput(UInt32 j, float deltaTime,
                                                                            bool& hasMainLayer, UInt32& mainLayer)
{
    const ossira::ControllerConstant* constant = m_Memory.m_ControllerConstant;
    ossira::ControllerMemory& memory = *m_Memory.m_ControllerMemory;
    ossira::ControllerWorkspace& workspace = *m_Memory.m_ControllerWorkspace;
    // The workspace's int array serves here as float storage for the timing weights. It is shared
    // by all machines, so an input is good only until this method is called for the next one.
    float* timing = reinterpret_cast<float*>(workspace.m_MotionSetInts);
    hasMainLayer = false;
    mainLayer = 0;
    for (UInt32 i = 0; i < constant->m_LayerCount; ++i)
    {
        UInt32 machine = 0, set = 0;
        if (!LayerStateMachine(i, machine, set) || machine != j)
            continue;
        // The main layer is the first one that uses motion set 0 of this machine. Play requests
        // are taken from that layer.
        if (set == 0 && !hasMainLayer)
        {
            hasMainLayer = true;
            mainLayer = i;
        }
        if (timing != nullptr && set < workspace.m_MotionSetIntCount)
        {
            const ossira::LayerConstant* layer = constant->m_LayerArray[i].Get();
            // The main motion set counts in full for the state's length. A synced layer counts
            // with its weight if it affects timing, and otherwise with 0. A synced layer at weight
            // 0.5 that affects timing gives the weights 1 and 0.5.
            timing[set] = set == 0 ? 1.0f : (layer->m_SyncedLayerAffectsTiming ? memory.m_LayerWeights[i] : 0.0f);
        }
    }
    ossira::StateMachineInput input;
    input.m_DeltaTime = deltaTime;
    input.m_Speed = m_Memory.m_ControllerInput->m_Speed;
    // 1 in the first frame that moves the state machines on: its states start.
    input.m_Mode = memory.m_FirstEval == 1 ? 1 : 0;
    input.m_ParameterConstant = constant->m_Values.Get();
    input.m_Values = memory.m_Values.Get();
    // The evaluation marks used triggers in these bytes, and UpdateStateMachines resets the marked
    // parameters afterwards.
    input.m_TriggerBytes = workspace.m_ParameterBytes;
    input.m_TriggerByteCount = workspace.m_ParameterByteCount;
    input.m_MotionSetTimingWeights = timing;
    input.m_Playable = this;
    // Only a pointer is handed over, so the clip list must not be changed while the state machine
    // works with this input.
    input.m_Clips.m_Clips = m_Clips.data();
    input.m_Clips.m_Count = UInt32(m_Clips.size());

    ossira::StateMachineOutput& output = *workspace.m_StateMachineOutput[j];
    if (j < UInt32(m_StateMachineCount) && m_StateMachineMixers[j].viewPointers != nullptr)
    {
        StateMachineMixers& entry = m_StateMachineMixers[j];
        output.m_MotionSetCount = UInt32(entry.count);
        // The first half of the pointer array holds the current-state views, the second half the
        // next-state views, both indexed by motion set.
        output.m_CurrentMixers = entry.viewPointers;
        output.m_NextMixers = entry.viewPointers + entry.count;
    }
    else
    {
        // Without tables the machine is told that it has no motion sets, so no pointers from an
        // earlier graph remain in the output.
        output.m_MotionSetCount = 0;
        output.m_CurrentMixers = output.m_NextMixers = nullptr;
    }
    return input;
}

// Run after an evaluation or a restore, when the interruption flag may have changed, so that the
// mixers of all motion sets of this machine follow its memory.
void AnimatorControllerPlayable::RefreshMixerRoles(UInt32 j)
{
    if (j >= UInt32(m_StateMachineCount))
        return;
    const ossira::StateMachineMemory* memory = GetStateMachineMemory(j);
    const ossira::StateMachineOutput* output =
        m_Memory.m_ControllerWorkspace != nullptr && j < m_Memory.m_ControllerWorkspace->m_StateMachineCount
            ? m_Memory.m_ControllerWorkspace->m_StateMachineOutput[j]
            : nullptr;
    if (memory == nullptr)
        return;
    // Without an output for this machine foot IK counts as off.
    const bool footIK = output != nullptr && (output->m_Flags & ossira::kOutputIKOnFeet) != 0;
    const StateMachineMixers& entry = m_StateMachineMixers[j];
    for (SInt32 k = 0; k < entry.count; ++k)
        if (AnimationStateMachineMixerPlayable* mixer = entry.mixers[k])
        {
            mixer->UpdateRoles(memory->m_InInterruptedTransition, footIK);
            // While a transition runs its blend is kept, so that an
            // interruption can freeze it.
            AnimationPosePlayable* pose = entry.playables[k].pose;
            // Once the transition has been interrupted no new capture is asked for, since that
            // would replace the frozen blend now being shown. The pose must also still be the one
            // connected to the mixer.
            if (memory->m_InTransition && !memory->m_InInterruptedTransition && pose != nullptr &&
                mixer->GetPoseInput() == pose)
                pose->RequestCapture();
        }
}

// A running transition in a single state machine is enough to ask for the pass after evaluation.
bool AnimatorControllerPlayable::RequestsPostEvaluate() const
{
    for (SInt32 j = 0; j < m_StateMachineCount; ++j)
        if (const ossira::StateMachineMemory* memory = GetStateMachineMemory(UInt32(j)))
            if (memory->m_InTransition || memory->m_InInterruptedTransition)
                return true;
    return false;
}

// Steps each state machine once, then resets used triggers and refreshes the layer weights.
// PrepareFrame calls it before the sub-graph is evaluated, so the clip playables hold this frame's
// times and weights by then.
void AnimatorControllerPlayable::UpdateStateMachines(float deltaTime)
{
    m_PostEvaluateRequest = 0;
    if (!IsValid())
        return;
    const ossira::ControllerConstant* constant = m_Memory.m_ControllerConstant;
    ossira::ControllerMemory& memory = *m_Memory.m_ControllerMemory;
    ossira::ControllerWorkspace& workspace = *m_Memory.m_ControllerWorkspace;
    // Cleared once, before the loop, so that the bytes gather the triggers used by any of the
    // machines.
    std::fill(workspace.m_ParameterBytes, workspace.m_ParameterBytes + workspace.m_ParameterByteCount, UInt8(0));
    // The tables, the memory and the workspace are all indexed by machine, so the smallest count
    // is the limit.
    const UInt32 machines =
        std::min({UInt32(m_StateMachineCount), memory.m_StateMachineCount, workspace.m_StateMachineCount});
    for (UInt32 j = 0; j < machines; ++j)
    {
        const ossira::StateMachineConstant* machine = constant->m_StateMachineArray[j].Get();
        if (machine == nullptr)
            continue;
        bool hasMainLayer = false;
        UInt32 mainLayer = 0;
        ossira::StateMachineInput input = MakeStateMachineInput(j, deltaTime, hasMainLayer, mainLayer);
        // The main layer's play request, in the runtime's form.
        ossira::AnimatorStateRequest request;
        ossira::LayerPlayRequest* pending = nullptr;
        if (hasMainLayer && m_Memory.m_ControllerInput->m_LayerRequests != nullptr)
        {
            // GotoState fills either the normalized time or the time in seconds. A fixed-time call
            // with 0.4 stores a normalized time of 0 and a time of 0.4, which reaches the runtime
            // as m_ExtraSeconds.
            pending = &m_Memory.m_ControllerInput->m_LayerRequests[mainLayer];
            request.m_StateID = pending->m_StateID;
            request.m_NormalizedTime = pending->m_NormalizedTime;
            request.m_Duration = pending->m_Duration;
            request.m_Time = 0.0f;
            request.m_ExtraSeconds = pending->m_Time;
            request.m_FixedDuration = pending->m_FixedTime;
        }
        // The request lives on the stack of this loop pass, so its address may be used only during
        // the evaluation below. Without a pending request it keeps its default values.
        input.m_Request = &request;
        // SendStateMachineMessage reports this layer, so it must be set before the evaluation,
        // during which messages can be sent.
        m_CurrentLayer = mainLayer;
        ossira::StateMachineMemory& machineMemory = *memory.m_StateMachineMemory[j];
        ossira::StateMachineOutput& output = *workspace.m_StateMachineOutput[j];
        ossira::EvaluateStateMachine(*machine, input, output, machineMemory, *workspace.m_StateMachineWorkspace[j]);
        // Behaviours run inside the evaluation and may release the controller data. The references
        // to memory, workspace and output would then be dead, so the method stops here.
        if (!IsValid())
            return;
        // The runtime sets the state id to 0 once it has taken the request. Otherwise the request
        // stays pending and is offered again in the next update.
        if (pending != nullptr && request.m_StateID == 0)
            pending->m_StateID = 0;
        // The evaluation may have started, ended or interrupted a transition, so the mixers are
        // brought into line before they are evaluated.
        RefreshMixerRoles(j);
        // New clips mean new bindings. PrepareFrame passes this request on to the root of the
        // animation chain.
        if ((output.m_Flags & ossira::kOutputBindingsChanged) != 0)
            m_StateRebindRequest = 1;
        machineMemory.m_ResetPlayableGraph = false;
    }
    if (RequestsPostEvaluate())
        m_PostEvaluateRequest = 1;

    // A trigger is consumed once every state machine has seen it.
    if (ossira::ValueArray* values = memory.m_Values.Get())
        for (UInt32 b = 0; b < workspace.m_ParameterByteCount && b < values->m_BoolCount; ++b)
            if (workspace.m_ParameterBytes[b] != 0)
                values->m_BoolValues[b] = false;
    ApplyLayerWeights();
}

// Writes two different weights for each layer: the blend weight, which includes the motion set's
// auto weight, and the plain layer weight in the layer settings.
void AnimatorControllerPlayable::ApplyLayerWeights()
{
    // The weights are written only while the generated layer mixer still stands at input 0.
    if (m_LayerMixer == nullptr || SourceAt(this, 0) != m_LayerMixer || !IsValid())
        return;
    const ossira::ControllerConstant* constant = m_Memory.m_ControllerConstant;
    const ossira::ControllerMemory& memory = *m_Memory.m_ControllerMemory;
    for (UInt32 i = 0; i < constant->m_LayerCount && int(i) < m_LayerMixer->GetInputCount(); ++i)
    {
        UInt32 j = 0, set = 0;
        if (!LayerStateMachine(i, j, set))
            continue;
        const ossira::StateMachineMemory* machineMemory = GetStateMachineMemory(j);
        // A layer whose auto weight can't be read counts as 0 and drops out of the blend.
        const float autoWeight = machineMemory != nullptr && set < machineMemory->m_MotionSetCount
                                     ? machineMemory->m_MotionSetAutoWeightArray[set]
                                     : 0.0f;
        // The base layer has full weight. For another layer, a layer weight of 0.5 and an auto
        // weight of 0.8 give 0.4.
        m_LayerMixer->SetInputWeight(int(i), i == 0 ? 1.0f : memory.m_LayerWeights[i] * autoWeight);
        if (size_t(i) < m_LayerMixer->GetLayerSettingsCount())
        {
            AnimationLayerSettings& settings = m_LayerMixer->GetLayerSettings(int(i));
            // The settings take the layer weight without the auto weight. CollectEventSamples
            // multiplies by this value, so auto weights don't change the event weights.
            settings.weight = i == 0 ? 1.0f : memory.m_LayerWeights[i];
            settings.additive = constant->m_LayerArray[i]->m_LayerBlendingMode == 1 ? 1 : 0;
        }
    }
}

void AnimatorControllerPlayable::PrepareFrame(const PlayableFrameInfo& info)
{
    // During playback the memory comes from a recording, and a step here would move the state
    // machines away from the recorded frame.
    if (!IsValid() || GetInputCount() == 0 || SourceAt(this, 0) == nullptr || m_Memory.m_ControllerMemory->m_InPlayback)
        return;
    // m_FirstEval is 0 until time first moves, then 1 for the first real frame, and 2 after
    // AdvanceFirstEval. An update with a time step of 0 leaves it at 0, so such an update doesn't
    // start the states.
    if (info.deltaTime != 0.0 && m_Memory.m_ControllerMemory->m_FirstEval == 0)
        m_Memory.m_ControllerMemory->m_FirstEval = 1;
    UpdateStateMachines(float(info.deltaTime));
    // The root of the chain of single-output animation playables above
    // carries the requests the animator reads.
    Playable* node = this;
    // Climbs while a node is an animation playable with at most one output. A shared node or one
    // of another type ends the climb, as there is no single way up beyond it.
    while (node->GetOutputCount() <= 1 && node->GetPlayableType() == kPlayableTypeAnimation)
    {
        if (node->GetOutputCount() == 0)
            break;
        PlayableDestination destination = node->GetOutputDestination(0);
        if (destination == kPlayableUnconnected)
            break;
        if (destination == kPlayableOutputMarker)
            return;
        // The unconnected value and the marker have been ruled out above, so what is left is a
        // playable's address.
        node = reinterpret_cast<Playable*>(destination);
    }
    // A script playable may claim the animation type: only a real one counts.
    AnimationPlayable* root = dynamic_cast<AnimationPlayable*>(node);
    if (root == nullptr)
        return;
    // A rebind is due when this playable was flagged, when it has no evaluation data yet, or when
    // a state machine has switched to other clips.
    if (GetNeedsRebindFlag() || !IsAllocated() || m_StateRebindRequest != 0)
        root->m_StateRebindRequest = 1;
    if (m_PostEvaluateRequest != 0)
        root->m_PostEvaluateRequest = 1;
}

// ---------------------------------------------------------------------------
// Evaluation.

void AnimatorControllerPlayable::AllocateImpl(const AnimationEvaluationConstant& constant)
{
    // The base class marks the playable as allocated, so a second call does nothing until
    // Deallocate has run.
    if (IsAllocated() || !HasControllerSource())
        return;
    // Without valid controller data only the base part below is set up. The curve map then stays
    // null, and Evaluate skips its curve work.
    if (IsValid())
    {
        const ossira::ControllerConstant* controller = m_Memory.m_ControllerConstant;
        const ossira::ValueArrayConstant* parameters = controller->m_Values.Get();
        const UInt32 count = parameters != nullptr ? parameters->m_Count : 0;
        ossira::memory::Allocator& allocator = GetAllocator();
        // Maps a parameter's index to the index of the binding that drives it, with -1 for none.
        // If binding 7 carries the attribute of parameter 2, entry 2 becomes 7, and Evaluate reads
        // that parameter from float value 7.
        m_ParameterCurveMap =
            count != 0 ? static_cast<SInt32*>(allocator.Allocate(sizeof(SInt32) * count, 4)) : nullptr;
        m_ParameterCurveCount = m_ParameterCurveMap != nullptr ? count : 0;
        for (UInt32 p = 0; p < m_ParameterCurveCount; ++p)
            m_ParameterCurveMap[p] = -1;
        for (UInt32 i = 0; i < constant.genericBindingCount; ++i)
        {
            const GenericBinding& binding = constant.genericBindings[i];
            if (binding.typeID != kAnimatorTypeID)
                continue;
            // The binding's attribute is compared with the parameter ids. An Animator binding that
            // matches no parameter is skipped.
            const SInt32 p = ossira::ValueConstantFind(parameters, binding.attribute);
            if (p >= 0 && UInt32(p) < m_ParameterCurveCount)
                m_ParameterCurveMap[p] = SInt32(i);
        }
        m_BehaviourContext.owner = constant.owner;
        if (m_LayerMixer != nullptr)
            m_LayerMixer->SetLayerConstants(controller);
        if (constant.valueLayout != nullptr)
        {
            // This is a private copy of the default values in which the parameter slots get their
            // present values. Evaluate passes it on as the default override, so the shared
            // defaults stay untouched.
            m_ParameterCurveValues = ossira::ValueArrayCreate(constant.valueLayout, allocator);
            if (m_ParameterCurveValues != nullptr && constant.defaultValues != nullptr)
                ossira::ValueArrayCopy(constant.defaultValues, m_ParameterCurveValues);
            // Until a curve has played, its parameter's value stands in.
            const ossira::ValueArray* values = m_Memory.m_ControllerMemory->m_Values.Get();
            for (UInt32 p = 0; m_ParameterCurveValues != nullptr && p < m_ParameterCurveCount; ++p)
            {
                const SInt32 slot = m_ParameterCurveMap[p];
                const ossira::ValueConstant& entry = parameters->m_ValueArray[p];
                if (slot >= 0 && UInt32(slot) < m_ParameterCurveValues->m_FloatCount)
                    m_ParameterCurveValues->m_FloatValues[slot] = ParameterAsFloat(entry, values);
            }
        }
    }
    AnimationPlayable::AllocateImpl(constant);
    // The data now fits the present bindings, so the request for a rebind has been met.
    SetNeedsRebindFlag(false);
}

void AnimatorControllerPlayable::Deallocate()
{
    if (!IsAllocated())
        return;
    ossira::memory::Allocator& allocator = GetAllocator();
    ossira::DeallocateIfSet(m_ParameterCurveMap, allocator);
    // The map belongs to one set of bindings. While it is null, IsParameterControlledByCurve finds
    // no curve, so scripts can set any parameter until the next AllocateImpl.
    m_ParameterCurveMap = nullptr;
    m_ParameterCurveCount = 0;
    ossira::ValueArrayDestroy(m_ParameterCurveValues, allocator);
    m_ParameterCurveValues = nullptr;
    AnimationPlayable::Deallocate();
}

// Evaluates the sub-graph and carries curve-driven parameters through it: defaults go into the
// output first, and the results are copied back to the parameters at the end. The state machines
// see those values at their next update, as this frame's step ran in PrepareFrame.
void AnimatorControllerPlayable::Evaluate(const AnimationEvaluationConstant& constant,
                                          const AnimationEvaluationInput& input, AnimationNodeOutputWrapper& output)
{
    // Decided once before the evaluation, so that defaults are seeded and results read back under
    // the same conditions.
    const bool curves =
        m_ParameterCurveMap != nullptr && IsValid() && output.output != nullptr && output.output->values != nullptr;
    const ossira::ValueArrayConstant* parameters = IsValid() ? m_Memory.m_ControllerConstant->m_Values.Get() : nullptr;
    // A curve-driven parameter starts from its default where no clip plays it.
    if (curves)
        for (UInt32 p = 0; p < m_ParameterCurveCount; ++p)
        {
            const SInt32 slot = m_ParameterCurveMap[p];
            if (slot >= 0 && UInt32(slot) < output.output->values->m_FloatCount)
                output.output->values->m_FloatValues[slot] =
                    ParameterAsFloat(parameters->m_ValueArray[p], m_Memory.m_ControllerConstant->m_DefaultValues.Get());
        }
    // Works on a copy, so the override reaches this sub-graph but not the caller's other inputs.
    AnimationEvaluationInput local = input;
    if (m_ParameterCurveValues != nullptr)
        local.defaultOverride = m_ParameterCurveValues;
    AnimationPlayable::Evaluate(constant, local, output);
    if (!IsValid())
        return;
    if (const ossira::StateMachineMemory* first = GetStateMachineMemory(0))
        if (first->m_CleanAfterTransition && constant.valueRecord != nullptr)
            const_cast<SInt32*>(static_cast<const SInt32*>(constant.valueRecord))[1] = -1;
    // A curve-driven parameter takes the evaluated value, over what a script set.
    if (!curves || m_Memory.m_ControllerMemory->m_Values.IsNull())
        return;
    ossira::ValueArray* values = m_Memory.m_ControllerMemory->m_Values.Get();
    const ossira::ValueArray& evaluated = *output.output->values;
    // This has to follow the base evaluation; before it, the output holds just the defaults
    // written above.
    for (UInt32 p = 0; p < m_ParameterCurveCount; ++p)
    {
        const SInt32 slot = m_ParameterCurveMap[p];
        if (slot >= 0 && UInt32(slot) < evaluated.m_FloatCount)
            SetParameterFromFloat(parameters->m_ValueArray[p], values, evaluated.m_FloatValues[slot]);
    }
}

void AnimatorControllerPlayable::PostEvaluate(const AnimationEvaluationConstant& constant,
                                              ossira::PlayableNodeOutput* output)
{
    if (IsValid() && GetInputCount() > 0 && m_LayerMixer != nullptr)
        for (int i = 0; i < m_LayerMixer->GetInputCount(); ++i)
            if (AnimationPlayable* layer = m_LayerMixer->TraverseToAnimationSource(i))
            {
                // A layer with an output of its own gets that one, so its result isn't mixed up
                // with other layers. Without one it works on the output given to this call.
                ossira::PlayableNodeOutput* layerOutput = m_LayerMixer->GetLayerOutput(i);
                layer->PostEvaluate(constant, layerOutput != nullptr ? layerOutput : output);
            }
    // The request is answered; UpdateStateMachines raises it again if a transition still runs.
    m_PostEvaluateRequest = 0;
}

// Walks layers, states and clips and multiplies the weights along the way, so that each clip
// reports its events with its share in the final blend.
void AnimatorControllerPlayable::CollectEventSamples(dynamic_array<AnimationEventSample>& samples, float weight)
{
    if (!IsValid() || m_LayerMixer == nullptr)
        return;
    const ossira::ControllerConstant* constant = m_Memory.m_ControllerConstant;
    for (UInt32 i = 0; i < constant->m_LayerCount && size_t(i) < m_LayerMixer->GetLayerSettingsCount(); ++i)
    {
        const float layerWeight = m_LayerMixer->GetLayerSettings(int(i)).weight;
        UInt32 j = 0, set = 0;
        // A layer at weight 0 reports no events, not even for states that start or end.
        if (layerWeight == 0.0f || !LayerStateMachine(i, j, set))
            continue;
        AnimationStateMachineMixerPlayable* mixer = m_StateMachineMixers[j].mixers[set];
        const ossira::StateMachineOutput* output = m_Memory.m_ControllerWorkspace->m_StateMachineOutput[j];
        for (int role = 0; role < 2 && mixer != nullptr; ++role)
        {
            // While the frozen pose stands at input 0 there are no clips behind it, so the current
            // role has no events to report.
            if (role == 0 && mixer->m_PoseInput == 0)
                continue;
            Playable* sub = SourceAt(mixer, role);
            // A single input is just the pose, so this state mixer has no clip slots.
            if (sub == nullptr || sub->GetInputCount() <= 1)
                continue;
            const float w = mixer->GetInputWeight(role);
            // A role whose code has one of the two low bits set keeps its clips in the collection
            // at a total weight of 0, as when a next state begins with w still 0. The clip's own
            // weight in its state must still not be 0.
            const bool windowed = (output->m_Codes[role] & 3) != 0;
            for (int k = 0; k + 1 < sub->GetInputCount(); ++k)
            {
                const float c = sub->GetInputWeight(k);
                AnimationPlayable* clip = dynamic_cast<AnimationPlayable*>(SourceAt(sub, k));
                // For example a call weight of 1, a layer weight of 0.5, a state weight of 0.8 and
                // a clip weight of 0.25 give 0.1.
                const float total = weight * layerWeight * w * c;
                if (clip != nullptr && c != 0.0f && (total != 0.0f || windowed))
                    clip->CollectEventSamples(samples, total);
            }
        }
    }
}

void AnimatorControllerPlayable::CollectClips(dynamic_array<AnimationClip*>& clips)
{
    if (!IsValid())
        return;
    // Sampling has no controller asset to ask, so the clips come from the playable's own list.
    if (m_SamplingConstant != nullptr)
    {
        for (AnimationClip* clip : m_Clips)
            if (clip != nullptr)
                clips.push_back(clip);
        return;
    }
    // Asks the controller again instead of using m_Clips, so after ChangeControllerKeepGraph this
    // already gives the new controller's clips.
    for (InstanceID id : m_Controller->GetAnimationClipList())
        if (AnimationClip* clip = PPtr<AnimationClip>::FromInstanceID(id).Get())
            clips.push_back(clip);
}

void AnimatorControllerPlayable::NotifyInputs(void* argument)
{
    // The argument is a list that gathers playables. This one adds itself and doesn't pass the
    // call on to its sub-graph.
    if (argument != nullptr)
        static_cast<dynamic_array<AnimationPlayable*>*>(argument)->push_back(this);
}

// Swaps clips inside the playing states without a new graph: state indices, times and weights stay
// as they are and only the clip behind a slot changes.
void AnimatorControllerPlayable::UpdateOverrideClips()
{
    if (!IsValid())
        return;
    ResolveClips();
    const ossira::ControllerConstant* constant = m_Memory.m_ControllerConstant;
    for (SInt32 j = 0; j < m_StateMachineCount; ++j)
    {
        const ossira::StateMachineConstant* machine = constant->m_StateMachineArray[j].Get();
        const ossira::StateMachineMemory* memory = GetStateMachineMemory(UInt32(j));
        if (machine == nullptr || memory == nullptr)
            continue;
        const StateMachineMixers& entry = m_StateMachineMixers[j];
        for (SInt32 s = 0; s < entry.count; ++s)
        {
            if (entry.mixers[s] == nullptr)
                continue;
            for (int role = 1; role >= 0; --role)
            {
                // With a frozen pose at input 0 the blend no longer shows the current state's
                // clips, so that role is left out.
                if (role == 0 && entry.mixers[s]->m_PoseInput == 0)
                    continue;
                const ossira::StateConstant* state =
                    StateOf(machine, role == 0 ? memory->m_CurrentStateIndex : memory->m_NextStateIndex);
                const ossira::BlendTreeConstant* tree = ossira::GetBlendTreeConstant(state, UInt32(s));
                if (tree == nullptr)
                    continue;
                // The views lie in pairs for each motion set, so role 0 is at 2 * s and role 1
                // right after it.
                const ControllerMotionSetMixer& view = entry.views[2 * s + (role == 0 ? 0 : 1)];
                UInt32 slot = 0;
                // Slots are counted over nodes that have a clip, in array order. Nodes with no
                // clip, clip 5 and clip 2 give slot 0 clip 5 and slot 1 clip 2. This expects the
                // slots to have been filled in the same order.
                for (UInt32 n = 0; n < tree->m_NodeCount; ++n)
                {
                    const ossira::BlendTreeNodeConstant* node = tree->m_NodeArray[n].Get();
                    if (node == nullptr || node->m_ClipID == ossira::kBlendNoClip)
                        continue;
                    if (AnimationClipPlayable* playable = view.GetClipPlayable(slot++))
                    {
                        AnimationClip* clip = GetClipAt(SInt32(node->m_ClipID));
                        // Slots whose clip stays the same are left alone, so overriding one clip
                        // doesn't flag the others for a rebind.
                        if (playable->GetClip() != clip)
                        {
                            playable->SetClip(clip);
                            playable->SetNeedsRebindFlag(true);
                        }
                    }
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Parameters.

const ossira::ValueConstant* AnimatorControllerPlayable::FindParameter(int id) const
{
    // Callers must have checked IsValid, since the constant is used without a test. The result
    // points into the constant's array, so its distance from the start of that array is the
    // parameter's index.
    const ossira::ValueArrayConstant* parameters = m_Memory.m_ControllerConstant->m_Values.Get();
    const SInt32 index = ossira::ValueConstantFind(parameters, UInt32(id));
    return index >= 0 ? &parameters->m_ValueArray[index] : nullptr;
}

namespace controller_playable_detail
{
// Triggers are kept in the bool array and are read and set as bools. What sets them apart is that
// UpdateStateMachines resets a trigger once it has been used.
bool IsBoolKind(UInt32 type)
{
    return type == ossira::kBoolType || type == ossira::kTriggerType;
}
} // namespace controller_playable_detail

// Doubles as the check that the setters make first: it tells apart missing data, an unknown
// parameter and one driven by a curve, in that order.
int AnimatorControllerPlayable::IsParameterControlledByCurve(int id) const
{
    if (!IsValid())
        return kAnimatorNotInitialized;
    const ossira::ValueConstant* entry = FindParameter(id);
    if (entry == nullptr)
        return kParameterDoesNotExist;
    if (m_ParameterCurveMap != nullptr)
    {
        // The curve map is ordered like the constant's parameters, so the position of the entry is
        // also its index in the map.
        const size_t p = size_t(entry - m_Memory.m_ControllerConstant->m_Values->m_ValueArray.Get());
        if (p < m_ParameterCurveCount && m_ParameterCurveMap[p] != -1)
            return kParameterIsControlledByCurve;
    }
    return kParameterSucceeded;
}

// The value is set to 0 first, so a caller that ignores the result code still reads something
// defined. The two getters below do the same.
int AnimatorControllerPlayable::GetFloat(int id, float& value) const
{
    value = 0.0f;
    if (!IsValid())
        return kAnimatorNotInitialized;
    const ossira::ValueConstant* entry = FindParameter(id);
    if (entry == nullptr)
        return kParameterDoesNotExist;
    const ossira::ValueArray* values = m_Memory.m_ControllerMemory->m_Values.Get();
    // The type must match exactly, because m_Index means a place in the array of that type. An
    // index past the array is reported as a mismatch too.
    if (entry->m_Type != ossira::kFloatType || entry->m_Index >= values->m_FloatCount)
        return kParameterMismatchType;
    value = values->m_FloatValues[entry->m_Index];
    return kParameterSucceeded;
}

int AnimatorControllerPlayable::GetInteger(int id, int& value) const
{
    value = 0;
    if (!IsValid())
        return kAnimatorNotInitialized;
    const ossira::ValueConstant* entry = FindParameter(id);
    if (entry == nullptr)
        return kParameterDoesNotExist;
    const ossira::ValueArray* values = m_Memory.m_ControllerMemory->m_Values.Get();
    // Values aren't converted between types, so a float parameter read as an integer is a
    // mismatch.
    if (entry->m_Type != ossira::kIntType || entry->m_Index >= values->m_IntCount)
        return kParameterMismatchType;
    value = values->m_IntValues[entry->m_Index];
    return kParameterSucceeded;
}

int AnimatorControllerPlayable::GetBool(int id, bool& value) const
{
    value = false;
    if (!IsValid())
        return kAnimatorNotInitialized;
    const ossira::ValueConstant* entry = FindParameter(id);
    if (entry == nullptr)
        return kParameterDoesNotExist;
    const ossira::ValueArray* values = m_Memory.m_ControllerMemory->m_Values.Get();
    if (!IsBoolKind(entry->m_Type) || entry->m_Index >= values->m_BoolCount)
        return kParameterMismatchType;
    value = values->m_BoolValues[entry->m_Index];
    return kParameterSucceeded;
}

// A parameter driven by a curve is refused, as the next Evaluate would overwrite the value anyway.
int AnimatorControllerPlayable::SetFloat(int id, float value)
{
    const int state = IsParameterControlledByCurve(id);
    if (state != kParameterSucceeded)
        return state;
    // The entry can't be null, since the check above has just found a parameter for the same id.
    // The other two setters rely on the same thing.
    const ossira::ValueConstant* entry = FindParameter(id);
    ossira::ValueArray* values = m_Memory.m_ControllerMemory->m_Values.Get();
    if (entry->m_Type != ossira::kFloatType || entry->m_Index >= values->m_FloatCount)
        return kParameterMismatchType;
    values->m_FloatValues[entry->m_Index] = value;
    return kParameterSucceeded;
}

int AnimatorControllerPlayable::SetInteger(int id, int value)
{
    const int state = IsParameterControlledByCurve(id);
    if (state != kParameterSucceeded)
        return state;
    const ossira::ValueConstant* entry = FindParameter(id);
    ossira::ValueArray* values = m_Memory.m_ControllerMemory->m_Values.Get();
    if (entry->m_Type != ossira::kIntType || entry->m_Index >= values->m_IntCount)
        return kParameterMismatchType;
    values->m_IntValues[entry->m_Index] = value;
    return kParameterSucceeded;
}

int AnimatorControllerPlayable::SetBool(int id, bool value)
{
    const int state = IsParameterControlledByCurve(id);
    if (state != kParameterSucceeded)
        return state;
    const ossira::ValueConstant* entry = FindParameter(id);
    ossira::ValueArray* values = m_Memory.m_ControllerMemory->m_Values.Get();
    // A trigger is set through here as well: true stays until a state machine uses the trigger or
    // a caller sets it back to false.
    if (!IsBoolKind(entry->m_Type) || entry->m_Index >= values->m_BoolCount)
        return kParameterMismatchType;
    values->m_BoolValues[entry->m_Index] = value;
    return kParameterSucceeded;
}

// Describes the parameters with the default values of the constant, not with their present values.
// Invalid data gives an empty list.
dynamic_array<AnimatorControllerParameter> AnimatorControllerPlayable::GetParameters() const
{
    dynamic_array<AnimatorControllerParameter> list(kMemTempAlloc);
    if (!IsValid())
        return list;
    const ossira::ValueArrayConstant* parameters = m_Memory.m_ControllerConstant->m_Values.Get();
    const ossira::ValueArray* defaults = m_Memory.m_ControllerConstant->m_DefaultValues.Get();
    for (UInt32 p = 0; parameters != nullptr && p < parameters->m_Count; ++p)
    {
        const ossira::ValueConstant& entry = parameters->m_ValueArray[p];
        AnimatorControllerParameter parameter;
        // The constant holds only ids, and the names come from the controller's table. With a
        // sampling constant there is no table, so the names are empty.
        parameter.name = m_Controller != nullptr ? m_Controller->StringFromID(entry.m_ID) : core::string();
        parameter.type = SInt32(entry.m_Type);
        if (defaults != nullptr)
        {
            // Only the field for the parameter's own type is filled. A trigger matches none of the
            // branches and keeps the initial values.
            if (entry.m_Type == ossira::kFloatType && entry.m_Index < defaults->m_FloatCount)
                parameter.defaultFloat = defaults->m_FloatValues[entry.m_Index];
            else if (entry.m_Type == ossira::kIntType && entry.m_Index < defaults->m_IntCount)
                parameter.defaultInt = defaults->m_IntValues[entry.m_Index];
            else if (entry.m_Type == ossira::kBoolType && entry.m_Index < defaults->m_BoolCount)
                parameter.defaultBool = defaults->m_BoolValues[entry.m_Index];
        }
        list.push_back(parameter);
    }
    return list;
}

// The result is tested bit by bit, so one with several bits set gives several warnings.
void AnimatorControllerPlayable::ReportParameterError(int result, const char* name) const
{
    const int id = m_Controller != nullptr ? m_Controller->GetInstanceID() : 0;
    if ((result & kParameterMismatchType) != 0)
        WarningString(FormatString("Parameter type '%s' does not match.", name).c_str(), id);
    if ((result & kParameterDoesNotExist) != 0)
        WarningString(FormatString("Parameter '%s' does not exist.", name).c_str(), id);
    if ((result & kAnimatorNotInitialized) != 0)
        WarningString("Animator has not been initialized.", id);
    if ((result & kParameterIsControlledByCurve) != 0)
        WarningString(FormatString("Parameter '%s' is controlled by a curve.", name).c_str(), id);
}

void AnimatorControllerPlayable::ReportParameterErrorForHash(int result, int id) const
{
    // No name is known here, so the number stands in for it. The temporary string lives until the
    // call has returned, which keeps its characters usable.
    ReportParameterError(result, FormatString("Hash %d", id).c_str());
}

// ---------------------------------------------------------------------------
// Layers and states.

int AnimatorControllerPlayable::GetLayerCount() const
{
    return IsValid() ? int(m_Memory.m_ControllerConstant->m_LayerCount) : 0;
}

// An index out of range gets a warning, while missing controller data just gives false.
bool AnimatorControllerPlayable::ValidateLayerIndex(int layer) const
{
    if (!IsValid())
        return false;
    if (layer < 0 || layer >= int(m_Memory.m_ControllerConstant->m_LayerCount))
    {
        WarningString(FormatString("Invalid Layer Index '%d'", layer).c_str(),
                      m_Controller != nullptr ? m_Controller->GetInstanceID() : 0);
        return false;
    }
    return true;
}

core::string AnimatorControllerPlayable::GetLayerName(int layer) const
{
    if (!ValidateLayerIndex(layer) || m_Controller == nullptr)
        return core::string();
    return m_Controller->StringFromID(m_Memory.m_ControllerConstant->m_LayerArray[layer]->m_Binding);
}

// Layers are stored with an id instead of a name, so the given name is hashed with CRC32 and the
// ids are compared. Case matters, and an unknown name gives -1 without a warning.
int AnimatorControllerPlayable::GetLayerIndex(const char* name) const
{
    if (!IsValid() || name == nullptr)
        return -1;
    const UInt32 id = CRC32End(CRC32Update(CRC32Begin(), name, std::strlen(name)));
    const ossira::ControllerConstant* constant = m_Memory.m_ControllerConstant;
    for (UInt32 i = 0; i < constant->m_LayerCount; ++i)
        if (constant->m_LayerArray[i]->m_Binding == id)
            return int(i);
    return -1;
}

float AnimatorControllerPlayable::GetLayerWeight(int layer) const
{
    // Without a stored weight the answer is what the blend would use: 1 for the base layer and 0
    // for any other index, including one out of range.
    if (!IsValid() || layer < 0 || layer >= int(m_Memory.m_ControllerMemory->m_LayerCount))
        return layer == 0 ? 1.0f : 0.0f;
    return m_Memory.m_ControllerMemory->m_LayerWeights[layer];
}

bool AnimatorControllerPlayable::SetLayerWeight(int layer, float weight)
{
    if (!ValidateLayerIndex(layer) || layer >= int(m_Memory.m_ControllerMemory->m_LayerCount))
        return false;
    // The weight is just stored, without clamping; ApplyLayerWeights brings it to the mixer at the
    // next update. For layer 0 it can be set and read back, but the blend uses 1.
    m_Memory.m_ControllerMemory->m_LayerWeights[layer] = weight;
    return true;
}

// The which argument selects the state: 0 current, 1 next, 2 the one just left, 3 the one that was
// interrupted. A synced layer gives the states of the machine it shares.
bool AnimatorControllerPlayable::GetAnimatorStateInfo(int layer, int which, AnimatorStateInfo& info) const
{
    info = AnimatorStateInfo();
    UInt32 j = 0, set = 0;
    if (!ValidateLayerIndex(layer) || !LayerStateMachine(UInt32(layer), j, set) || which < 0 || which > 3)
        return false;
    const ossira::StateMachineMemory& memory = *GetStateMachineMemory(j);
    const ossira::StateMachineConstant* machine = m_Memory.m_ControllerConstant->m_StateMachineArray[j].Get();
    // Outside a transition there is no next state, whatever index is left in memory.
    if (which == 1 && !memory.m_InTransition)
        return false;
    // The four arrays below share the order of which, so one index picks matching values for a
    // state.
    const UInt32 indices[4] = {memory.m_CurrentStateIndex, memory.m_NextStateIndex, memory.m_ExitStateIndex,
                               memory.m_InterruptedStateIndex};
    const float times[4] = {memory.m_CurrentStatePreviousTime, memory.m_NextStatePreviousTime,
                            memory.m_ExitStatePreviousTime, memory.m_InterruptedStatePreviousTime};
    const float durations[4] = {memory.m_CurrentStateDuration, memory.m_NextStateDuration, memory.m_ExitStateDuration,
                                memory.m_InterruptedStateDuration};
    const float modifiers[4] = {memory.m_CurrentStateSpeedModifier, memory.m_NextStateSpeedModifier,
                                memory.m_ExitStateSpeedModifier, memory.m_InterruptedStateSpeedModifier};
    const ossira::StateConstant* state = StateOf(machine, indices[which]);
    if (state == nullptr)
        return false;
    info.nameHash = SInt32(state->m_NameID);
    info.pathHash = SInt32(state->m_PathID);
    info.fullPathHash = SInt32(state->m_FullPathID);
    info.normalizedTime = times[which];
    info.length = durations[which];
    // The state's own speed and the multiplier in effect are reported separately and not
    // multiplied here.
    info.speed = state->m_Speed;
    info.speedMultiplier = modifiers[which];
    info.tagHash = SInt32(state->m_TagID);
    info.loop = state->m_Loop ? 1 : 0;
    return true;
}

bool AnimatorControllerPlayable::GetAnimatorTransitionInfo(int layer, AnimatorTransitionInfo& info) const
{
    info = AnimatorTransitionInfo();
    UInt32 j = 0, set = 0;
    if (!ValidateLayerIndex(layer) || !LayerStateMachine(UInt32(layer), j, set))
        return false;
    const ossira::StateMachineMemory& memory = *GetStateMachineMemory(j);
    if (!memory.m_InTransition)
        return false;
    const ossira::TransitionConstant* transition =
        ossira::GetActiveTransitionConstant(m_Memory.m_ControllerConstant->m_StateMachineArray[j].Get(), memory);
    info.normalizedTime = memory.m_TransitionTime;
    // A transition without a constant is reported as coming from any state, and its hashes keep
    // their initial values.
    if (transition != nullptr)
    {
        info.fullPathHash = SInt32(transition->m_FullPathID);
        info.userNameHash = SInt32(transition->m_UserID);
        info.nameHash = SInt32(transition->m_ID);
        // A source index of -1 stands for the any-state source.
        info.anyState = memory.m_TransitionSourceStateIndex == -1 ? 1 : 0;
        info.transitionType = SInt32(memory.m_TransitionType);
    }
    else
        info.anyState = 1;
    return true;
}

bool AnimatorControllerPlayable::IsInTransition(int layer) const
{
    UInt32 j = 0, set = 0;
    return ValidateLayerIndex(layer) && LayerStateMachine(UInt32(layer), j, set) &&
           GetStateMachineMemory(j)->m_InTransition;
}

bool AnimatorControllerPlayable::HasState(int layer, int hash) const
{
    UInt32 j = 0, set = 0;
    if (!ValidateLayerIndex(layer) || !LayerStateMachine(UInt32(layer), j, set))
        return false;
    const ossira::StateMachineConstant* machine = m_Memory.m_ControllerConstant->m_StateMachineArray[j].Get();
    // The hash may be that of the full path, the path or the name, as StateMatches accepts all
    // three.
    for (UInt32 s = 0; machine != nullptr && s < machine->m_StateConstantCount; ++s)
        if (StateMatches(machine->m_StateConstantArray[s].Get(), UInt32(hash)))
            return true;
    return false;
}

// Finds the state mixer whose clips are to be reported, and the state's share in the blend. Null
// means there is nothing to report for that role; factor is then left as it was.
Playable* AnimatorControllerPlayable::SubMixerForClipInfo(int layer, bool current, float& factor) const
{
    UInt32 j = 0, set = 0;
    if (!ValidateLayerIndex(layer) || !LayerStateMachine(UInt32(layer), j, set))
        return nullptr;
    const ossira::StateMachineMemory& memory = *GetStateMachineMemory(j);
    // After an interruption the current side is a frozen pose, which has no clips to list.
    if (current && memory.m_InInterruptedTransition)
        return nullptr;
    AnimationStateMachineMixerPlayable* mixer = m_StateMachineMixers[j].mixers[set];
    if (mixer == nullptr || mixer->m_PoseInput == 0)
        return nullptr;
    const float w = mixer->GetInputWeight(0);
    // The next state gets what the current one leaves: a weight of 0.7 on input 0 gives 0.7 for
    // the current and 0.3 for the next state.
    factor = current ? w : 1.0f - w;
    return SourceAt(mixer, current ? 0 : 1);
}

int AnimatorControllerPlayable::GetAnimatorClipInfoCount(int layer, bool current) const
{
    float factor = 0.0f;
    Playable* sub = SubMixerForClipInfo(layer, current, factor);
    int count = 0;
    // The bound leaves out the pose at the last input. Slots a state doesn't use have weight 0,
    // because DisconnectInput sets it, so the weight alone decides.
    for (int k = 0; sub != nullptr && k + 1 < sub->GetInputCount(); ++k)
        if (sub->GetInputWeight(k) != 0.0f)
            ++count;
    return count;
}

bool AnimatorControllerPlayable::GetAnimatorClipInfo(int layer, bool current,
                                                     dynamic_array<AnimatorClipInfo>& list) const
{
    float factor = 0.0f;
    Playable* sub = SubMixerForClipInfo(layer, current, factor);
    if (sub == nullptr)
        return false;
    // Entries are added to whatever the list already holds; it isn't cleared here.
    list.reserve(size_t(sub->GetInputCount()));
    for (int k = 0; k + 1 < sub->GetInputCount(); ++k)
    {
        const float weight = sub->GetInputWeight(k);
        AnimationPlayable* input = dynamic_cast<AnimationPlayable*>(SourceAt(sub, k));
        AnimationClip* clip = input != nullptr ? input->GetClip() : nullptr;
        // A clip's weight is its share in the state times the state's share in the transition: 0.5
        // in a state at 0.7 gives 0.35.
        if (clip != nullptr && weight != 0.0f)
            list.push_back(AnimatorClipInfo{clip->GetInstanceID(), factor * weight});
    }
    return true;
}

core::string AnimatorControllerPlayable::ResolveHash(int hash) const
{
    return m_Controller != nullptr ? m_Controller->StringFromID(UInt32(hash)) : core::string();
}

// Checks that a play request can go to a layer. The layer is passed by reference: -1 is replaced
// by the first layer whose machine has the state, and the caller goes on with that index.
bool AnimatorControllerPlayable::ValidateGotoState(int& layer, int stateHash) const
{
    if (!IsValid())
        return false;
    const ossira::ControllerConstant* constant = m_Memory.m_ControllerConstant;
    if (layer == -1)
    {
        // With neither a layer nor a state given, the base layer is meant.
        if (stateHash == 0)
            layer = 0;
        else
        {
            for (UInt32 i = 0; i < constant->m_LayerCount && layer == -1; ++i)
            {
                const ossira::LayerConstant* entry = constant->m_LayerArray[i].Get();
                // Synced layers are passed over, because they follow the states of another layer
                // and take no requests of their own.
                if (entry->m_StateMachineMotionSetIndex != 0 ||
                    entry->m_StateMachineIndex >= constant->m_StateMachineCount)
                    continue;
                const ossira::StateMachineConstant* machine =
                    constant->m_StateMachineArray[entry->m_StateMachineIndex].Get();
                for (UInt32 s = 0; machine != nullptr && s < machine->m_StateConstantCount; ++s)
                    if (StateMatches(machine->m_StateConstantArray[s].Get(), UInt32(stateHash)))
                    {
                        layer = int(i);
                        break;
                    }
            }
            if (layer == -1)
                WarningString("Animator.GotoState: State could not be found");
        }
    }
    // A search that found nothing leaves -1, which is turned down here.
    if (!ValidateLayerIndex(layer))
        return false;
    const ossira::LayerConstant* entry = constant->m_LayerArray[layer].Get();
    // A refused state machine gives no warning, unlike an index that is merely out of range.
    if (entry->m_StateMachineIndex == ossira::kLayerStateMachineRefused)
        return false;
    if (entry->m_StateMachineIndex >= constant->m_StateMachineCount ||
        entry->m_StateMachineIndex >= UInt32(m_StateMachineCount))
    {
        WarningString("Animator.GotoState: Cannot find statemachine");
        return false;
    }
    if (entry->m_StateMachineMotionSetIndex != 0)
    {
        WarningString("Calling Animator.GotoState on Synchronize layer");
        return false;
    }
    return true;
}

// Only stores a request for the layer. The change of state happens in the next
// UpdateStateMachines, and a second call before then replaces the first.
bool AnimatorControllerPlayable::GotoState(int layer, int stateHash, bool fixedTime, float time,
                                           float transitionDuration, float normalizedTransitionTime)
{
    if (!ValidateGotoState(layer, stateHash))
        return false;
    // Negative infinity asks for the start unless the state already plays;
    // any other time that is no number would become the state's clock.
    const bool noTime = std::isinf(time) && time < 0.0f;
    // Negative infinity is let through because it has a meaning of its own here; other values that
    // are not finite are turned down before they reach the state's clock.
    if (!noTime && !CheckFiniteValue("GotoState(time)", m_Controller != nullptr ? m_Controller->GetName() : nullptr,
                                     time, m_Controller != nullptr ? m_Controller->GetInstanceID() : 0))
        return false;
    const UInt32 j = m_Memory.m_ControllerConstant->m_LayerArray[layer]->m_StateMachineIndex;
    ossira::StateMachineMemory& memory = *GetStateMachineMemory(j);
    if (noTime)
    {
        const ossira::StateMachineConstant* machine = m_Memory.m_ControllerConstant->m_StateMachineArray[j].Get();
        // The state already plays and no transition is running, so it carries on undisturbed and
        // the call still counts as a success.
        if (!memory.m_InTransition && StateMatches(StateOf(machine, memory.m_CurrentStateIndex), UInt32(stateHash)))
            return true;
        // The state isn't playing alone, so the request becomes an ordinary one from the start.
        // Negative infinity itself must not be stored as a time.
        time = 0.0f;
    }
    memory.m_ActiveGotoState = true;
    ossira::LayerPlayRequest& request = m_Memory.m_ControllerInput->m_LayerRequests[layer];
    request.m_StateID = stateHash;
    // One of the two times is used and the other is 0: a fixed time goes to m_Time in seconds, any
    // other to m_NormalizedTime.
    request.m_NormalizedTime = fixedTime ? 0.0f : time;
    request.m_Duration = transitionDuration;
    request.m_Unused = normalizedTransitionTime;
    request.m_Time = fixedTime ? time : 0.0f;
    request.m_FixedTime = fixedTime;
    return true;
}

// ---------------------------------------------------------------------------
// Recorder hand-over.

bool AnimatorControllerPlayable::SendStateBehaviourMessages(int mask, bool (*keepGoing)(void*), void* context)
{
    // Nothing is sent before the state machines have had a first frame, because until then no
    // state has started.
    if (!IsValid() || !HasStateMachineBehaviours() || m_Memory.m_ControllerMemory->m_FirstEval == 0)
        return false;
    // The handle is copied before any callback runs. If a callback destroys this playable, the
    // handle can still be tested, while the members could no longer be read. The handle test
    // therefore comes first in the check below.
    const PlayableHandle handle = GetHandle();
    // The playable itself may go with a callback's changes.
    auto alive = [&] { return ::IsValid(handle) && IsValid() && keepGoing(context); };
    bool called = false;
    // Messages go out machine by machine, and within a machine once for each layer that uses it.
    for (UInt32 i = 0; i < UInt32(m_StateMachineCount) && alive(); ++i)
        for (UInt32 j = 0; j < m_Memory.m_ControllerConstant->m_LayerCount && alive(); ++j)
        {
            UInt32 machine = 0, set = 0;
            if (!LayerStateMachine(j, machine, set) || machine != i)
                continue;
            const ossira::StateMachineOutput* output = m_Memory.m_ControllerWorkspace->m_StateMachineOutput[i];
            if (output == nullptr)
                continue;
            // The codes are copied because a callback may change or release the workspace while
            // the three sends are under way.
            const SInt32 codes[3] = {output->m_Codes[0], output->m_Codes[1], output->m_Codes[2]};
            // If a transition ended in this step, memory has moved on: the state that was current
            // is now the exit state (2), and the one that was next is now current (0). Otherwise
            // they are still kinds 0 and 1.
            const bool exited = (output->m_Flags & ossira::kOutputTransitionEnded) != 0;
            // (code, state info kind) in the order they are sent.
            const std::pair<SInt32, int> sends[3] = {
                {codes[0], exited ? 2 : 0}, {codes[2], 3}, {codes[1], exited ? 0 : 1}};
            for (const auto& [code, kind] : sends)
            {
                // Tested again before each send, since the callback before it may have removed the
                // playable or its data.
                if (!alive())
                    return called;
                const int bits = code & mask;
                AnimatorStateInfo info;
                // A kind that has no state at present is skipped. The send stands to the left of
                // the "or", so it is made even when an earlier one has already returned true.
                if (bits != 0 && GetAnimatorStateInfo(int(j), kind, info))
                    called = SendStateMessage(m_BehaviourContext, info, int(j), bits) || called;
            }
        }
    return called;
}

void AnimatorControllerPlayable::MarkStateMachinesStarted()
{
    // Does the same as the first frame with a time step in PrepareFrame, for callers that need the
    // machines to count as started without one. A machine set that is past its start isn't set
    // back.
    if (IsValid() && m_Memory.m_ControllerMemory->m_FirstEval == 0)
        m_Memory.m_ControllerMemory->m_FirstEval = 1;
}

bool AnimatorControllerPlayable::IsLayerIKPass(int layer) const
{
    if (!IsValid() || layer < 0 || UInt32(layer) >= m_Memory.m_ControllerConstant->m_LayerCount)
        return false;
    const ossira::LayerConstant* entry = m_Memory.m_ControllerConstant->m_LayerArray[layer].Get();
    return entry != nullptr && entry->m_IKPass;
}

void AnimatorControllerPlayable::SetInPlayback(bool inPlayback)
{
    // While this is set, PrepareFrame leaves the state machines alone.
    if (IsValid())
        m_Memory.m_ControllerMemory->m_InPlayback = inPlayback;
}

UInt32 AnimatorControllerPlayable::GetFirstEvalState() const
{
    // Gives 0 before the first real frame, 1 during it and 2 afterwards. SetInputState copies it
    // into the clip playables as their progress.
    return IsValid() ? UInt32(m_Memory.m_ControllerMemory->m_FirstEval) : 0;
}

void AnimatorControllerPlayable::AdvanceFirstEval()
{
    // Moves on only from 1, so machines that haven't started stay at 0. Until this runs,
    // MakeStateMachineInput keeps telling the machines that it is their first frame.
    if (IsValid() && m_Memory.m_ControllerMemory->m_FirstEval == 1)
        m_Memory.m_ControllerMemory->m_FirstEval = 2;
}

// Moves the controller memory into one block, the form that RestoreControllerMemory can overwrite
// in place.
void AnimatorControllerPlayable::MakeMemoryContiguous(ossira::memory::Allocator& allocator)
{
    // A size other than 0 means the memory is already one block.
    if (!IsValid() || m_Memory.m_ControllerMemorySize != 0)
        return;
    UInt32 size = 0;
    // The copy is made before the old memory goes, so a failed allocation leaves the playable as
    // it was.
    ossira::ControllerMemory* copy = ossira::CopyControllerMemory(*m_Memory.m_ControllerMemory, allocator, size);
    if (copy == nullptr)
        return;
    // The old memory was built with the playable's own allocator, so it goes back there and not to
    // the one passed in.
    ossira::DestroyControllerMemory(m_Memory.m_ControllerMemory, GetAllocator());
    m_Memory.m_ControllerMemory = copy;
    m_Memory.m_ControllerMemorySize = size;
    // The clip playables still point into the memory destroyed above.
    RefreshClipStateMemory();
}

// Replaces the running state with a copy of the recorded one; the recorded memory isn't taken
// over. It must not be the memory in use here, which is overwritten or freed on the way.
void AnimatorControllerPlayable::RestoreControllerMemory(ossira::ControllerMemory* recorded,
                                                         ossira::memory::Allocator& allocator)
{
    if (!IsValid() || recorded == nullptr)
        return;
    UInt32 size = 0;
    ossira::ControllerMemory* restored = nullptr;
    // A contiguous block is reused if the copy can be made inside it, which saves an allocation
    // for each restored frame.
    if (m_Memory.m_ControllerMemorySize != 0)
    {
        ossira::memory::InPlaceAllocator inPlace(m_Memory.m_ControllerMemory, m_Memory.m_ControllerMemorySize);
        restored = ossira::CopyControllerMemory(*recorded, inPlace, size);
    }
    if (restored == nullptr)
    {
        if (m_Memory.m_ControllerMemorySize != 0)
            ossira::DeallocateIfSet(m_Memory.m_ControllerMemory, allocator);
        else
            ossira::DestroyControllerMemory(m_Memory.m_ControllerMemory, GetAllocator());
        // Cleared before the new copy is tried, so that if this fails ReleaseControllerData finds
        // no pointer to memory already freed.
        m_Memory.m_ControllerMemory = nullptr;
        m_Memory.m_ControllerMemorySize = 0;
        restored = ossira::CopyControllerMemory(*recorded, allocator, size);
        if (restored == nullptr)
        {
            // Nothing to play from: the playable stays uninitialised.
            ReleaseControllerData();
            return;
        }
    }
    m_Memory.m_ControllerMemory = restored;
    m_Memory.m_ControllerMemorySize = size;
    // Set after the copy, because the copy brings the recorded flag with it. It keeps PrepareFrame
    // from advancing the restored state.
    restored->m_InPlayback = true;
    // The block may have moved, and the clip playables would otherwise read the old one.
    RefreshClipStateMemory();
    // Each state machine's mixers follow its own restored memory.
    for (SInt32 j = 0; j < m_StateMachineCount; ++j)
        RefreshMixerRoles(UInt32(j));
}

// ---------------------------------------------------------------------------
// Behaviours.

void AnimatorControllerPlayable::SendStateMachineMessage(UInt32 fullPathID, SInt32 code)
{
    ::SendStateMachineMessage(m_BehaviourContext, SInt32(fullPathID), SInt32(m_CurrentLayer), code);
}

namespace controller_playable_detail
{
// Creation and destruction both ask this, so an object shared between animators is neither copied
// nor destroyed by one of them. If the attribute class isn't available, nothing counts as shared.
bool IsShared(ScriptingClassPtr klass)
{
    ScriptingClassPtr shared = GetAnimationScriptingClasses().sharedBetweenAnimatorsAttribute;
    return shared != nullptr && ro2ded::HasCustomAttribute(klass, shared);
}
} // namespace controller_playable_detail

// Gives each animator its own copy of the controller's behaviours, so that values stored in them
// aren't mixed between animators. Entries keep the order and positions of the controller's list.
bool AnimatorControllerPlayable::CreateStateMachineBehaviours()
{
    if (!IsValid() || HasStateMachineBehaviours())
        return true;
    const dynamic_array<InstanceID> ids = m_Controller->GetStateMachineBehaviours();
    m_StateMachineBehaviours.reserve(ids.size());
    m_BehaviourContext.playable = this;
    core::string className;
    bool reset = false;
    for (InstanceID id : ids)
    {
        MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(PPtr<Object>::Dereference(id));
        ScriptingClassPtr klass = behaviour != nullptr ? behaviour->GetScriptClass() : nullptr;
        if (klass == nullptr)
        {
            // An entry without a usable script keeps its id and its place, so the positions of the
            // entries after it still match the controller's list.
            m_StateMachineBehaviours.push_back(id);
            continue;
        }
        className = behaviour->GetScriptClassName();
        // One object serves every animator of the controller.
        if (IsShared(klass))
        {
            m_StateMachineBehaviours.push_back(id);
            continue;
        }
        Object* copy = CloneObject(*behaviour);
        // A copy that fails leaves an id of 0 in the list, again to keep the positions.
        m_StateMachineBehaviours.push_back(dynamic_cast<MonoBehaviour*>(copy) != nullptr ? copy->GetInstanceID() : 0);
        if (Object* last = PPtr<Object>::Dereference(m_StateMachineBehaviours.back()))
            last->SetHideFlags(61);
        // The copy's awake may have reset the animator.
        if (m_Controller->GetStateMachineBehaviours().empty())
        {
            reset = true;
            break;
        }
    }
    // A reset while copying means that the list and the data no longer belong to a usable
    // controller. Both are dropped, which leaves the playable uninitialised, and the last class
    // copied is named in the error.
    if ((reset || m_Controller->GetStateMachineBehaviours().empty()) && !m_StateMachineBehaviours.empty())
    {
        m_StateMachineBehaviours.clear();
        ReleaseControllerData();
        ErrorString(FormatString("An animator Reset was caused during %s::Awake. This will lead to undefined behaviour",
                                 className.c_str())
                        .c_str());
    }
    return HasStateMachineBehaviours();
}

void AnimatorControllerPlayable::DestroyStateMachineBehaviours()
{
    InstanceIDMap* map = GetInstanceIDMap();
    for (InstanceID id : m_StateMachineBehaviours)
    {
        // Looks for objects that are present under their id; a copy that has already been
        // destroyed is simply skipped.
        MonoBehaviour* behaviour = map != nullptr ? dynamic_cast<MonoBehaviour*>(map->FindObject(id)) : nullptr;
        // Shared behaviours belong to all animators of the controller, and entries without a
        // script were not copied, so neither kind is destroyed here.
        if (behaviour == nullptr || behaviour->GetScriptClass() == nullptr || IsShared(behaviour->GetScriptClass()))
            continue;
        DestroyObjectChecked(behaviour, false);
    }
    m_StateMachineBehaviours.clear();
}
