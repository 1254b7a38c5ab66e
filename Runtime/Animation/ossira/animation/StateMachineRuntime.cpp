/*
 * Advances a state machine: it plays the current state, starts and runs transitions, and passes
 * weights, times and codes to the mixers and the output. UpdateStateMachine evaluates the current
 * state first, since its time step decides which exit times were crossed, then takes a request or
 * tests the transition lists, then evaluates the next state and blends the two. StateMachineMemory
 * carries the state between updates, while the workspace holds tree results that the next
 * evaluation overwrites. The Create functions build these records and the matching Destroy
 * functions free them.
 */
#include "Runtime/Animation/ossira/animation/StateMachineRuntime.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Runtime/Animation/ossira/BlobTransfer.h"

namespace ossira
{
namespace state_machine_runtime_detail
{
// The length of a state whose speed is 0. The isinf and isfinite tests below look for it before
// they multiply or divide by a length.
const float kInfinity = std::numeric_limits<float>::infinity();

// An index past the states gives null, so callers can pass stored indices without a check of their
// own.
const StateConstant* StateAt(const StateMachineConstant& machine, UInt32 index)
{
    return index < machine.m_StateConstantCount ? machine.m_StateConstantArray[index].Get() : nullptr;
}

// There are two sets of mixers, one for the current and one for the next state. The whole set or a
// single mixer may be missing, so callers test the result.
MotionSetMixer* MixerOf(const StateMachineOutput& output, UInt32 motionSet, bool current)
{
    MotionSetMixer* const* mixers = current ? output.m_CurrentMixers : output.m_NextMixers;
    return mixers == nullptr || motionSet >= output.m_MotionSetCount ? nullptr : mixers[motionSet];
}

UInt32 MotionSetCount(const StateMachineConstant& machine, const StateMachineMemory& memory)
{
    // The weight array has memory.m_MotionSetCount entries, and that count can be smaller than the
    // machine's when the weights could not be allocated. Loops that write weights use the smaller
    // of the two.
    return std::min(machine.m_MotionSetCount, memory.m_MotionSetCount);
}

// The value of a bool or trigger parameter, false when missing.
bool ReadBoolParameter(const ValueArrayConstant* constant, const ValueArray* values, UInt32 id)
{
    const SInt32 index = ValueConstantFind(constant, id);
    if (index < 0 || values == nullptr)
        return false;
    // index is the parameter's place in the constant, entry.m_Index its place among the values of
    // its type. Bools and triggers share m_BoolValues.
    const ValueConstant& entry = constant->m_ValueArray[index];
    return (entry.m_Type == kBoolType || entry.m_Type == kTriggerType) && entry.m_Index < values->m_BoolCount &&
           values->m_BoolValues[entry.m_Index];
}

// An empty list holds, so a transition with an exit time and no conditions fires on the crossing
// alone. A null entry fails the whole list; it is not skipped.
bool AllConditionsHold(const OffsetPtr<ConditionConstant>* conditions, UInt32 count, const ValueArrayConstant* constant,
                       const ValueArray* values)
{
    for (UInt32 i = 0; i < count; ++i)
    {
        const ConditionConstant* condition = conditions[i].Get();
        if (condition == nullptr || !EvaluateCondition(*condition, constant, values))
            return false;
    }
    return true;
}

// Weights of the state's leaves go to the mixer inputs that play them, with
// the state's settings and its time.
void ApplyLeaves(const StateConstant& state, const StateMachineInput& input, StateMachineWorkspace& workspace,
                 StateMachineOutput& output, bool current, float time)
{
    // A mirror parameter replaces the stored m_Mirror and does not combine with it. When the
    // parameter is missing, the state plays unmirrored even if m_Mirror is set.
    bool mirror = state.m_Mirror;
    if (state.m_MirrorParamID != 0)
        mirror = ReadBoolParameter(input.m_ParameterConstant, input.m_Values, state.m_MirrorParamID);
    float cycleOffset = state.m_CycleOffset;
    if (state.m_CycleOffsetParamID != 0)
        ReadFloatParameter(input.m_ParameterConstant, input.m_Values, state.m_CycleOffsetParamID, cycleOffset);
    // Limits the stored offset as well as a parameter's value: 1.3 becomes 1, it does not wrap to
    // 0.3.
    cycleOffset = std::clamp(cycleOffset, 0.0f, 1.0f);
    const UInt32 motionSets = workspace.m_MotionSetCount;
    for (UInt32 m = 0; m < motionSets; ++m)
    {
        MotionSetMixer* mixer = MixerOf(output, m, current);
        const BlendTreeResult* result = workspace.m_MotionSets[m].m_Result;
        // A motion set without a tree was not evaluated for this state. Its m_Result may still
        // hold the leaves of an earlier evaluation, so it has to be left out.
        if (mixer == nullptr || GetBlendTreeConstant(&state, m) == nullptr || result == nullptr)
            continue;
        const UInt32 inputs = mixer->GetInputCount();
        // Leaves missing from this result would otherwise keep the weight of the last update.
        for (UInt32 i = 0; i < inputs; ++i)
            mixer->SetInputWeight(i, 0.0f);
        // A clip id of -1 ends the used entries, which can be fewer than m_LeafCount.
        for (UInt32 e = 0; e < result->m_LeafCount && result->m_Leaves[e].m_ClipID != -1; ++e)
        {
            const BlendTreeLeafEntry& leaf = result->m_Leaves[e];
            // BindStateClips gives out inputs by counting the clip leaves in node order.
            // m_LeafOrdinal has to follow the same count, or weights would reach the wrong clip.
            const UInt32 slot = static_cast<UInt32>(leaf.m_LeafOrdinal);
            if (slot >= inputs)
                continue;
            mixer->SetInputWeight(slot, leaf.m_Weight);
            ClipInputState clip;
            clip.m_Time = time;
            clip.m_Speed = state.m_Speed * leaf.m_TimeScale;
            // Two mirrors cancel out: a mirrored leaf in a mirrored state plays unmirrored.
            clip.m_Mirror = mirror != leaf.m_Mirror;
            // A mirrored clip starts half a cycle later. With a state offset of 0.2 and a leaf
            // offset of 0.1, a mirrored clip gets 0.8. The sum is not wrapped here and may pass 1.
            clip.m_CycleOffset = (clip.m_Mirror ? 0.5f : 0.0f) + cycleOffset + leaf.m_CycleOffset;
            clip.m_Loop = state.m_Loop;
            clip.m_NameID = state.m_NameID;
            clip.m_PathID = state.m_PathID;
            clip.m_FullPathID = state.m_FullPathID;
            clip.m_TagID = state.m_TagID;
            mixer->SetInputState(slot, clip);
        }
    }
}

// Accepts a null state, which is how ApplyMotionSetWeights stands for having no next state.
bool StateHasClips(const StateConstant* state, UInt32 motionSet)
{
    return state != nullptr && BlendTreeLeafCount(GetBlendTreeConstant(state, motionSet)) != 0;
}

// Motion-set and mixer weights with the transition progress p (or the
// current state alone when p < 0).
void ApplyMotionSetWeights(const StateMachineConstant& machine, StateMachineOutput& output, StateMachineMemory& memory,
                           float p)
{
    const StateConstant* currentState = StateAt(machine, memory.m_CurrentStateIndex);
    const StateConstant* nextState = p < 0.0f ? nullptr : StateAt(machine, memory.m_NextStateIndex);
    for (UInt32 m = 0; m < MotionSetCount(machine, memory); ++m)
    {
        const bool currentHas = StateHasClips(currentState, m);
        const bool nextHas = StateHasClips(nextState, m);
        float currentWeight = 1.0f, nextWeight = 0.0f, motionSetWeight = currentHas ? 1.0f : 0.0f;
        if (p >= 0.0f)
        {
            // With clips in both states the mixers cross-fade and the motion set keeps its full
            // weight. With clips in one state, its mixer stays at 1 and the motion set itself
            // fades. At p = 0.25, both gives mixers 0.75 and 0.25 with motion set weight 1; the
            // current state alone gives motion set weight 0.75, the next state alone 0.25. With no
            // clips in either the weight is 0.
            if (currentHas && nextHas)
            {
                currentWeight = 1.0f - p;
                nextWeight = p;
                motionSetWeight = 1.0f;
            }
            else if (currentHas)
                motionSetWeight = 1.0f - p;
            else if (nextHas)
            {
                currentWeight = 0.0f;
                nextWeight = 1.0f;
                motionSetWeight = p;
            }
        }
        memory.m_MotionSetAutoWeightArray[m] = motionSetWeight;
        if (MotionSetMixer* mixer = MixerOf(output, m, true))
            mixer->SetMixerWeight(currentWeight);
        if (MotionSetMixer* mixer = MixerOf(output, m, false))
            mixer->SetMixerWeight(nextWeight);
    }
}

// The outcome of testing one transition list. overshoot is how far, in loops, the state's time had
// gone past the exit time; it stays 0 for a transition without one.
struct StartedTransition
{
    bool started = false;
    float overshoot = 0.0f;
};

// Tests list[0, limit) in order and starts the first transition that fires
// (Algorithm 5). source is the list's state index, -1 for any-state.
StartedTransition StartFirstTransition(const StateMachineConstant& machine, const OffsetPtr<TransitionConstant>* list,
                                       UInt32 limit, SInt32 source, const StateTimes& times,
                                       const StateMachineInput& input, StateMachineOutput& output,
                                       StateMachineMemory& memory)
{
    StartedTransition result;
    for (UInt32 i = 0; i < limit; ++i)
    {
        const TransitionConstant* transition = list[i].Get();
        float overshoot = 0.0f;
        if (transition == nullptr ||
            !EvaluateTransition(*transition, times, input.m_ParameterConstant, input.m_Values, overshoot))
            continue;
        // A transition back to the current state needs m_CanTransitionToSelf. While another
        // transition runs this test does not apply, so an interruption may lead back to the
        // current state.
        if (!transition->m_CanTransitionToSelf && !memory.m_InTransition &&
            transition->m_DestinationState == memory.m_CurrentStateIndex)
            continue;
        // Marks the triggers in m_TriggerBytes and leaves m_Values alone, so the selector
        // conditions tested while the destination is resolved still read the same trigger as set.
        ConsumeTriggers(transition->m_ConditionConstantArray.Get(), transition->m_ConditionConstantCount, input);
        const bool interrupting = memory.m_InTransition;
        // Saved before it is overwritten, as an interruption reports the state that was being
        // entered.
        const UInt32 previousNext = memory.m_NextStateIndex;
        memory.m_InTransition = true;
        const UInt32 next = ResolveSelectorDestination(machine, transition->m_DestinationState, input, output);
        result.started = true;
        // Resolving can send messages that leave the playable invalid. started is already true, so
        // UpdateStateMachine stops here and tests no further lists.
        if (IsControllerPlayableInvalid(input))
            return result;
        memory.m_NextStateIndex = next;
        memory.m_TransitionIndex = static_cast<SInt32>(i);
        memory.m_TransitionSourceStateIndex = source;
        memory.m_TransitionTime = 0.0f;
        memory.m_TransitionDuration = transition->m_TransitionDuration;
        memory.m_TransitionOffset = transition->m_TransitionOffset;
        memory.m_TransitionStartTime = transition->m_HasExitTime ? transition->m_ExitTime : times.m_Time;
        // Tells EvaluateState that the next state has yet to be placed. Its first evaluation then
        // starts from m_NextStatePreviousTime plus the time in m_ExitStateDuration and does not
        // advance by a step.
        memory.m_ActiveGotoState = true;
        memory.m_InDynamicTransition = false;
        memory.m_FixedTransition = transition->m_HasFixedDuration;
        memory.m_NextStatePreviousTime = transition->m_TransitionOffset;
        // The overshoot is kept in seconds because the next state has a length of its own. 0.05 of
        // a 2 second state is 0.1 seconds, which the next state, if 0.5 seconds long, counts as
        // 0.2 of a loop. An infinite length is left out, as 0 times infinity is not a number.
        memory.m_ExitStateDuration =
            std::isinf(memory.m_CurrentStateDuration) ? 0.0f : overshoot * memory.m_CurrentStateDuration;
        // The next mixers may still hold the clips of an earlier destination. Clearing the bit
        // makes UpdateStateMachine bind the new state's clips before it evaluates that state.
        memory.m_TransitionType &= ~UInt32(kNextClipsBound);
        output.m_Codes[1] = kStateCodeStart;
        if (interrupting)
        {
            memory.m_InInterruptedTransition = true;
            memory.m_InterruptedStateIndex = previousNext;
            output.m_Flags |= kOutputInterrupted;
            output.m_Codes[2] = kStateCodeEnd;
        }
        result.overshoot = overshoot;
        return result;
    }
    return result;
}
} // namespace state_machine_runtime_detail
using namespace state_machine_runtime_detail;

// Copies the plain fields of scalars; its lists and counts are ignored, since they come from the
// other arguments. The trees are stored by pointer, not copied, so they have to outlive the state.
// treesPerMotionSet needs motionSetCount entries, null for a motion set without a tree.
StateConstant* CreateStateConstant(TransitionConstant* const* transitions, UInt32 transitionCount,
                                   BlendTreeConstant* const* treesPerMotionSet, UInt32 motionSetCount,
                                   const StateConstant& scalars, memory::Allocator& allocator)
{
    StateConstant* state = BlobNew<StateConstant>(allocator);
    if (state == nullptr)
        return nullptr;
    state->m_NameID = scalars.m_NameID;
    state->m_PathID = scalars.m_PathID;
    state->m_FullPathID = scalars.m_FullPathID;
    state->m_TagID = scalars.m_TagID;
    state->m_SpeedParamID = scalars.m_SpeedParamID;
    state->m_MirrorParamID = scalars.m_MirrorParamID;
    state->m_CycleOffsetParamID = scalars.m_CycleOffsetParamID;
    state->m_Speed = scalars.m_Speed;
    state->m_CycleOffset = scalars.m_CycleOffset;
    state->m_IKOnFeet = scalars.m_IKOnFeet;
    state->m_WriteDefaultValues = scalars.m_WriteDefaultValues;
    state->m_Loop = scalars.m_Loop;
    state->m_Mirror = scalars.m_Mirror;
    const bool assigned = BlobAssignPointers(state->m_TransitionConstantArray, state->m_TransitionConstantCount,
                                             transitions, transitionCount, allocator);
    // Missing trees take no slot in the tree array. For [A, null, B] the indices become 0, -1, 1
    // and the array holds two trees.
    UInt32 treeCount = 0;
    for (UInt32 m = 0; m < motionSetCount; ++m)
        treeCount += treesPerMotionSet[m] != nullptr ? 1 : 0;
    SInt32* indices =
        motionSetCount == 0 ? nullptr : static_cast<SInt32*>(allocator.Allocate(sizeof(SInt32) * motionSetCount, 4));
    OffsetPtr<BlendTreeConstant>* trees = BlobNewPointerArray<BlendTreeConstant>(treeCount, allocator);
    // A null array with a count of 0 is not a failure. indices and trees do not belong to the
    // state yet, so they are freed here by themselves, while DestroyStateConstant frees the
    // transition array and the state.
    if (!assigned || (motionSetCount != 0 && indices == nullptr) || (treeCount != 0 && trees == nullptr))
    {
        // A state without its arrays would play nothing: the caller gets none.
        DeallocateIfSet(indices, allocator);
        DeallocateIfSet(trees, allocator);
        DestroyStateConstant(state, allocator);
        return nullptr;
    }
    UInt32 next = 0;
    for (UInt32 m = 0; m < motionSetCount; ++m)
    {
        if (treesPerMotionSet[m] == nullptr)
            indices[m] = -1;
        else
        {
            indices[m] = static_cast<SInt32>(next);
            trees[next++] = treesPerMotionSet[m];
        }
    }
    state->m_BlendTreeConstantIndexArray = indices;
    state->m_BlendTreeConstantIndexCount = motionSetCount;
    state->m_BlendTreeConstantArray = trees;
    state->m_BlendTreeConstantCount = treeCount;
    return state;
}

// Frees the state and its arrays, but not the transitions and trees that the arrays point to. The
// allocator has to be the one that the state was created with.
void DestroyStateConstant(StateConstant* state, memory::Allocator& allocator)
{
    if (state == nullptr)
        return;
    DeallocateIfSet(state->m_TransitionConstantArray.Get(), allocator);
    DeallocateIfSet(state->m_BlendTreeConstantIndexArray.Get(), allocator);
    DeallocateIfSet(state->m_BlendTreeConstantArray.Get(), allocator);
    allocator.Deallocate(state);
}

// Returns a machine with its three pointer lists in place, or null. defaultState is stored as
// given; StateMachineValidate and InitStateMachine fall back to 0 for an index past the states.
StateMachineConstant* CreateStateMachineConstant(StateConstant* const* states, UInt32 stateCount,
                                                 TransitionConstant* const* anyStateTransitions, UInt32 anyStateCount,
                                                 SelectorStateConstant* const* selectors, UInt32 selectorCount,
                                                 UInt32 defaultState, UInt32 motionSetCount,
                                                 memory::Allocator& allocator)
{
    StateMachineConstant* machine = BlobNew<StateMachineConstant>(allocator);
    if (machine == nullptr)
        return nullptr;
    // Stops at the first list that fails. The lists not reached are still unset, and
    // DestroyStateMachineConstant passes over those.
    if (!BlobAssignPointers(machine->m_StateConstantArray, machine->m_StateConstantCount, states, stateCount,
                            allocator) ||
        !BlobAssignPointers(machine->m_AnyStateTransitionConstantArray, machine->m_AnyStateTransitionConstantCount,
                            anyStateTransitions, anyStateCount, allocator) ||
        !BlobAssignPointers(machine->m_SelectorStateConstantArray, machine->m_SelectorStateConstantCount, selectors,
                            selectorCount, allocator))
    {
        DestroyStateMachineConstant(machine, allocator);
        return nullptr;
    }
    machine->m_DefaultState = defaultState;
    machine->m_MotionSetCount = motionSetCount;
    return machine;
}

// The states, transitions and selectors in the lists are not freed and stay with whoever created
// them.
void DestroyStateMachineConstant(StateMachineConstant* machine, memory::Allocator& allocator)
{
    if (machine == nullptr)
        return;
    DeallocateIfSet(machine->m_StateConstantArray.Get(), allocator);
    DeallocateIfSet(machine->m_AnyStateTransitionConstantArray.Get(), allocator);
    DeallocateIfSet(machine->m_SelectorStateConstantArray.Get(), allocator);
    allocator.Deallocate(machine);
}

// Null means that the record itself could not be allocated. Without a machine, without motion sets
// or without room for the weights, the record is still returned, so callers cannot take a result
// as proof that weights exist.
StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant* machine, memory::Allocator& allocator)
{
    StateMachineMemory* memory = BlobNew<StateMachineMemory>(allocator);
    if (memory == nullptr || machine == nullptr || machine->m_MotionSetCount == 0)
        return memory;
    float* weights = static_cast<float*>(allocator.Allocate(sizeof(float) * machine->m_MotionSetCount, 4));
    if (weights == nullptr)
        return memory;
    std::fill(weights, weights + machine->m_MotionSetCount, 0.0f);
    // Array and count are set together, because loops over the weights rely on the count alone.
    memory->m_MotionSetAutoWeightArray = weights;
    memory->m_MotionSetCount = machine->m_MotionSetCount;
    return memory;
}

void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    DeallocateIfSet(memory->m_MotionSetAutoWeightArray.Get(), allocator);
    allocator.Deallocate(memory);
}

// Measures the node buffers that one workspace needs to serve the states of this machine in turn.
// Trees are evaluated one after another into the same buffers, so the largest counts and not the
// sum: trees of 3, 7 and 5 nodes give 7.
UInt32 StateMachineLargestNodeCount(const StateMachineConstant* machine)
{
    UInt32 largest = 0;
    if (machine == nullptr)
        return 0;
    for (UInt32 s = 0; s < machine->m_StateConstantCount; ++s)
        for (UInt32 m = 0; m < machine->m_MotionSetCount; ++m)
            if (const BlendTreeConstant* tree = GetBlendTreeConstant(machine->m_StateConstantArray[s].Get(), m))
                largest = std::max(largest, tree->m_NodeCount);
    return largest;
}

// nodeCount has to cover the largest tree that will be evaluated with these buffers. A null buffer
// in one set does not undo the others: EvaluateStateBlendTrees leaves out a motion set that lacks
// its inputs, result or scratch.
MotionSetWorkspace* CreateMotionSetWorkspaces(UInt32 motionSetCount, UInt32 nodeCount, memory::Allocator& allocator)
{
    if (motionSetCount == 0)
        return nullptr;
    void* memory = allocator.Allocate(sizeof(MotionSetWorkspace) * motionSetCount, alignof(MotionSetWorkspace));
    if (memory == nullptr)
        return nullptr;
    MotionSetWorkspace* sets = static_cast<MotionSetWorkspace*>(memory);
    for (UInt32 m = 0; m < motionSetCount; ++m)
    {
        // The allocation is raw memory, so an element has to be constructed before its members are
        // assigned.
        new (sets + m) MotionSetWorkspace();
        sets[m].m_Inputs = BlendTreeInputsCreate(allocator);
        sets[m].m_Result = BlendTreeResultCreate(nodeCount, allocator);
        sets[m].m_Scratch = BlendTreeScratchCreate(nodeCount, allocator);
    }
    return sets;
}

// motionSetCount has to be the count given at creation. With a smaller one the buffers of the
// remaining sets would stay allocated.
void DestroyMotionSetWorkspaces(MotionSetWorkspace* sets, UInt32 motionSetCount, memory::Allocator& allocator)
{
    if (sets == nullptr)
        return;
    for (UInt32 m = 0; m < motionSetCount; ++m)
    {
        BlendTreeInputsDestroy(sets[m].m_Inputs, allocator);
        BlendTreeResultDestroy(sets[m].m_Result, allocator);
        BlendTreeScratchDestroy(sets[m].m_Scratch, allocator);
    }
    allocator.Deallocate(sets);
}

StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant* machine, UInt32 nodeCount,
                                                   memory::Allocator& allocator)
{
    StateMachineWorkspace* workspace = BlobNew<StateMachineWorkspace>(allocator);
    const UInt32 motionSets = machine == nullptr ? 0 : machine->m_MotionSetCount;
    if (workspace == nullptr)
        return nullptr;
    workspace->m_MotionSets = CreateMotionSetWorkspaces(motionSets, nodeCount, allocator);
    // A failed allocation leaves a workspace with no motion sets, so loops over it do nothing and
    // do not index a null array.
    workspace->m_MotionSetCount = workspace->m_MotionSets == nullptr ? 0 : motionSets;
    workspace->m_NodeCapacity = nodeCount;
    return workspace;
}

void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    DestroyMotionSetWorkspaces(workspace->m_MotionSets, workspace->m_MotionSetCount, allocator);
    allocator.Deallocate(workspace);
}

StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant*, UInt32, memory::Allocator& allocator)
{
    return BlobNew<StateMachineOutput>(allocator);
}

void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator)
{
    DeallocateIfSet(output, allocator);
}

// Lets the Destroy functions run on half-built records, whose arrays may not have been allocated
// yet.
void DeallocateIfSet(void* pointer, memory::Allocator& allocator)
{
    if (pointer != nullptr)
        allocator.Deallocate(pointer);
}

// Accepts a full path, path or name id. The first state that matches in stored order wins,
// whichever id matched: if states 2 and 5 share a name id, the answer is 2. -1 means that no state
// matches.
SInt32 FindStateIndex(const StateMachineConstant* machine, UInt32 id)
{
    if (machine == nullptr)
        return -1;
    for (UInt32 i = 0; i < machine->m_StateConstantCount; ++i)
    {
        const StateConstant* state = machine->m_StateConstantArray[i].Get();
        if (state != nullptr && (state->m_FullPathID == id || state->m_PathID == id || state->m_NameID == id))
            return static_cast<SInt32>(i);
    }
    return -1;
}

// m_TransitionIndex is a position in the list that m_TransitionSourceStateIndex names: the
// any-state list when negative, otherwise that state's own list. A requested play or cross-fade
// stores -1 as its index and gets null here, so its settings have to be read from memory.
const TransitionConstant* GetActiveTransitionConstant(const StateMachineConstant* machine,
                                                      const StateMachineMemory& memory)
{
    if (machine == nullptr || memory.m_TransitionIndex < 0)
        return nullptr;
    const UInt32 index = static_cast<UInt32>(memory.m_TransitionIndex);
    if (memory.m_TransitionSourceStateIndex < 0)
        return index < machine->m_AnyStateTransitionConstantCount
                   ? machine->m_AnyStateTransitionConstantArray[index].Get()
                   : nullptr;
    const StateConstant* source = StateAt(*machine, static_cast<UInt32>(memory.m_TransitionSourceStateIndex));
    return source != nullptr && index < source->m_TransitionConstantCount
               ? source->m_TransitionConstantArray[index].Get()
               : nullptr;
}

// -1 is also stored while no transition runs and during a requested one. The answer has a meaning
// only once GetActiveTransitionConstant has found a transition, as in UpdateStateMachine.
bool IsAnyStateTransition(const StateMachineMemory& memory)
{
    return memory.m_TransitionSourceStateIndex == -1;
}

// Goes from the motion set to a tree index and from there to the tree. A stored -1 and a motion
// set past the index list both give null, which callers take as nothing to play.
const BlendTreeConstant* GetBlendTreeConstant(const StateConstant* state, UInt32 motionSet)
{
    if (state == nullptr || motionSet >= state->m_BlendTreeConstantIndexCount)
        return nullptr;
    const SInt32 index = state->m_BlendTreeConstantIndexArray[motionSet];
    if (index < 0 || static_cast<UInt32>(index) >= state->m_BlendTreeConstantCount)
        return nullptr;
    return state->m_BlendTreeConstantArray[index].Get();
}

// Having no playable does not count as invalid: the machine then runs on and sends no messages.
bool IsControllerPlayableInvalid(const StateMachineInput& input)
{
    return input.m_Playable != nullptr && !input.m_Playable->IsValid();
}

// Tells in which pass of UpdateStateMachine the list of the active transition is tested, or -1 for
// none. kind is 0 for the any-state list, 1 for the current state's and 2 for another state's.
// Source 3 tests the current state before the next one and source 4 the reverse, so source 4 with
// kind 1 gives pass 2. The cases have to agree with lists and kPassCounts there.
SInt32 GetInterruptionPass(SInt32 source, SInt32 kind)
{
    if (kind == 0)
        return 0;
    switch (source)
    {
    case 1:
        return kind == 1 ? 1 : -1;
    case 2:
        return kind == 2 ? 1 : -1;
    case 3:
        return kind == 1 ? 1 : (kind == 2 ? 2 : -1);
    case 4:
        return kind == 2 ? 1 : (kind == 1 ? 2 : -1);
    default:
        return -1;
    }
}

UInt32 CountBoundClips(const StateMachineOutput& output, const StateMachineMemory& memory, UInt32 motionSet,
                       bool current)
{
    // With the bound bit set the answer is 1 whatever the mixer holds, so the result should be
    // compared with 0 and not read as a number of clips.
    if (current && (memory.m_TransitionType & kCurrentClipsBound) != 0)
        return 1;
    const MotionSetMixer* mixer = MixerOf(output, motionSet, current);
    if (mixer == nullptr)
        return 0;
    UInt32 bound = 0;
    for (UInt32 i = 0; i < mixer->GetInputCount(); ++i)
        bound += mixer->IsInputConnected(i) ? 1 : 0;
    return bound;
}

// A missing parameter, missing values, an index past the values and a mode that does not suit the
// type are all false. This holds for negated modes too: kConditionIfNot on a missing parameter
// does not hold.
bool EvaluateCondition(const ConditionConstant& condition, const ValueArrayConstant* constant, const ValueArray* values)
{
    const UInt32 mode = condition.m_ConditionMode;
    if (mode == 0 || mode == 5 || mode > kConditionNotEqual || values == nullptr)
        return false;
    const SInt32 index = ValueConstantFind(constant, condition.m_EventID);
    if (index < 0)
        return false;
    const ValueConstant& entry = constant->m_ValueArray[index];
    switch (entry.m_Type)
    {
    case kIntType:
    {
        if (entry.m_Index >= values->m_IntCount)
            return false;
        // Ints are compared as floats, which are exact up to 16777216.
        const float value = static_cast<float>(values->m_IntValues[entry.m_Index]);
        switch (mode)
        {
        case kConditionEquals:
            return value == condition.m_EventThreshold;
        case kConditionNotEqual:
            return value != condition.m_EventThreshold;
        case kConditionGreater:
            return value > condition.m_EventThreshold;
        case kConditionLess:
            return value < condition.m_EventThreshold;
        default:
            return false;
        }
    }
    case kFloatType:
    {
        if (entry.m_Index >= values->m_FloatCount)
            return false;
        const float value = values->m_FloatValues[entry.m_Index];
        if (mode == kConditionGreater)
            return value > condition.m_EventThreshold;
        if (mode == kConditionLess)
            return value < condition.m_EventThreshold;
        // Equality modes and the bool modes do not apply to floats and fail.
        return false;
    }
    case kBoolType:
    case kTriggerType:
    {
        if (entry.m_Index >= values->m_BoolCount)
            return false;
        const bool value = values->m_BoolValues[entry.m_Index];
        if (mode == kConditionIf)
            return value;
        if (mode == kConditionIfNot)
            return !value;
        return false;
    }
    default:
        return false;
    }
}

bool EvaluateSelectorConditions(const SelectorTransitionConstant& transition, const ValueArrayConstant* constant,
                                const ValueArray* values)
{
    return AllConditionsHold(transition.m_ConditionConstantArray.Get(), transition.m_ConditionConstantCount, constant,
                             values);
}

// Times are counted in loops, so 1.25 is a quarter into the second loop. An exit time e is crossed
// when the previous time p lies before it and the current time c at or after it. A step of 0 or a
// step backwards therefore crosses nothing. overshoot has a meaning only when the result is true.
bool EvaluateTransition(const TransitionConstant& transition, const StateTimes& times,
                        const ValueArrayConstant* constant, const ValueArray* values, float& overshoot)
{
    overshoot = 0.0f;
    const float c = times.m_Time;
    const float p = times.m_PreviousTime;
    if (transition.m_HasExitTime)
    {
        const float e = transition.m_ExitTime;
        bool crossed = false;
        if (e <= 1.0f)
        {
            // A fraction of every loop.
            const float previousLoop = std::floor(p);
            const float currentLoop = std::floor(c);
            // c is measured from the loop that p was in, without wrapping, so that an exit time of
            // 1 can be reached: p = 0.95 and c = 1.02 cross it with an overshoot of 0.02.
            if (p - previousLoop < e && e <= c - previousLoop)
            {
                crossed = true;
                overshoot = c - previousLoop - e;
            }
            else if (currentLoop != previousLoop && p - currentLoop < e && e <= c - currentLoop)
            {
                // The step entered a new loop and the exit time lies in that one. For p = 0.9, c =
                // 1.15 and e = 0.1, the times measured from the new loop are -0.1 and 0.15, and
                // the overshoot is 0.05.
                crossed = true;
                overshoot = c - currentLoop - e;
            }
        }
        else if (p < e && e <= c)
        {
            // An exit time above 1 is a single point on the time line and does not repeat: 2.5 is
            // crossed halfway through the third loop.
            crossed = true;
            overshoot = c - e;
        }
        if (!crossed)
            return false;
    }
    else if (transition.m_ConditionConstantCount == 0)
        return false;
    // A transition with neither exit time nor conditions was turned away above. It would otherwise
    // fire at once, because an empty list holds.
    return AllConditionsHold(transition.m_ConditionConstantArray.Get(), transition.m_ConditionConstantCount, constant,
                             values);
}

// Marks the triggers that made a transition fire, in the byte with the same index as the trigger's
// bool value. Conditions with kConditionIfNot leave their trigger unmarked, and plain bools are
// not touched.
void ConsumeTriggers(const OffsetPtr<ConditionConstant>* conditions, UInt32 count, const StateMachineInput& input)
{
    for (UInt32 i = 0; i < count; ++i)
    {
        const ConditionConstant* condition = conditions[i].Get();
        if (condition == nullptr || condition->m_ConditionMode != kConditionIf)
            continue;
        const SInt32 index = ValueConstantFind(input.m_ParameterConstant, condition->m_EventID);
        if (index < 0)
            continue;
        const ValueConstant& entry = input.m_ParameterConstant->m_ValueArray[index];
        if (entry.m_Type == kTriggerType && entry.m_Index < input.m_TriggerByteCount && input.m_TriggerBytes != nullptr)
            input.m_TriggerBytes[entry.m_Index] = 1;
    }
}

// Follows selectors from one to the next until a state index is reached; dead ends give state 0.
// On the way it adds the entered and exited flags, sends messages and marks triggers, so it should
// run only for a transition that really starts. With 2 selectors the loop allows 3 steps: one for
// each selector and one to return the state.
UInt32 ResolveSelectorDestination(const StateMachineConstant& machine, UInt32 destination,
                                  const StateMachineInput& input, StateMachineOutput& output)
{
    // Selectors may lead to each other; a chain longer than the selectors
    // can only be a loop in the data, which ends at state 0.
    for (UInt32 step = 0; step <= machine.m_SelectorStateConstantCount; ++step)
    {
        if (destination == kStateNone || IsControllerPlayableInvalid(input))
            return 0;
        if (destination < kSelectorStateEncoding)
            return destination < machine.m_StateConstantCount ? destination : 0;
        const UInt32 index = destination - kSelectorStateEncoding;
        const SelectorStateConstant* selector =
            index < machine.m_SelectorStateConstantCount ? machine.m_SelectorStateConstantArray[index].Get() : nullptr;
        if (selector == nullptr)
            return 0;
        output.m_Flags |= selector->m_IsEntry ? kOutputEnteredSubStateMachine : kOutputExitedSubStateMachine;
        if (input.m_Playable != nullptr && input.m_Playable->IsValid() && input.m_Playable->HasStateMachineBehaviours())
        {
            input.m_Playable->SendStateMachineMessage(
                selector->m_FullPathID, selector->m_IsEntry ? kStateMachineEnterMessage : kStateMachineExitMessage);
            // The receiver of the message may have made the playable invalid. The 0 is then not
            // used as a state, since StartFirstTransition checks the playable before it stores the
            // result.
            if (!input.m_Playable->IsValid())
                return 0;
        }
        const SelectorTransitionConstant* taken = nullptr;
        for (UInt32 t = 0; t < selector->m_TransitionConstantCount && taken == nullptr; ++t)
        {
            const SelectorTransitionConstant* transition = selector->m_TransitionConstantArray[t].Get();
            if (transition != nullptr &&
                EvaluateSelectorConditions(*transition, input.m_ParameterConstant, input.m_Values))
                taken = transition;
        }
        if (taken == nullptr)
            return 0;
        ConsumeTriggers(taken->m_ConditionConstantArray.Get(), taken->m_ConditionConstantCount, input);
        destination = taken->m_Destination;
    }
    return 0;
}

// The sign of the state's own m_Speed is dropped, so the direction of time comes from the input
// speed and the speed parameter. With input speed 1, parameter -0.5 and state speed -2 the result
// is -1. The multiplier is stored because UpdateStateMachine needs its sign to predict the next
// state's step.
float GetStateSpeed(const StateConstant& state, const StateMachineInput& input, StateMachineMemory& memory,
                    bool current)
{
    float multiplier = 1.0f;
    // A parameter that cannot be read counts as 1, whatever the read left in multiplier.
    if (state.m_SpeedParamID != 0 &&
        !ReadFloatParameter(input.m_ParameterConstant, input.m_Values, state.m_SpeedParamID, multiplier))
        multiplier = 1.0f;
    (current ? memory.m_CurrentStateSpeedModifier : memory.m_NextStateSpeedModifier) = multiplier;
    return input.m_Speed * multiplier * std::fabs(state.m_Speed);
}

// Connects the clips of a state to the mixer inputs, in node order. It has to run before
// ApplyLeaves, which sets weights by input number. With a null state or a motion set without a
// tree, the mixer's inputs are disconnected.
void BindStateClips(const StateMachineConstant& machine, StateMachineOutput& output, StateMachineMemory& memory,
                    bool current)
{
    const StateConstant* state = StateAt(machine, current ? memory.m_CurrentStateIndex : memory.m_NextStateIndex);
    for (UInt32 m = 0; m < MotionSetCount(machine, memory); ++m)
    {
        MotionSetMixer* mixer = MixerOf(output, m, current);
        if (mixer == nullptr)
            continue;
        const UInt32 inputs = mixer->GetInputCount();
        UInt32 slot = 0;
        if (const BlendTreeConstant* tree = GetBlendTreeConstant(state, m))
        {
            // Clips beyond the mixer's inputs are not connected; ApplyLeaves passes over their
            // leaves in the same way.
            for (UInt32 n = 0; n < tree->m_NodeCount && slot < inputs; ++n)
            {
                const BlendTreeNodeConstant* node = tree->m_NodeArray[n].Get();
                if (node == nullptr || node->m_ClipID == kBlendNoClip)
                    continue;
                // Any connection asks the owner to rebind; one that changed
                // the input's clip also resets its graph.
                if (mixer->ConnectClip(slot, static_cast<SInt32>(node->m_ClipID)))
                    memory.m_ResetPlayableGraph = true;
                output.m_Flags |= kOutputBindingsChanged;
                ++slot;
            }
        }
        // Inputs left over from a state with more clips would otherwise stay connected.
        for (; slot < inputs; ++slot)
            mixer->DisconnectInput(slot);
    }
    // Set even when there was no mixer to bind, so that the binding is not tried again on each
    // update.
    memory.m_TransitionType |= current ? kCurrentClipsBound : kNextClipsBound;
}

// Inputs with a weight above 0 get the code and the others get kStateCodeNone, so the weights have
// to be in place before the call.
void NotifyActiveClips(StateMachineOutput& output, SInt32 code, bool current)
{
    for (UInt32 m = 0; m < output.m_MotionSetCount; ++m)
    {
        MotionSetMixer* mixer = MixerOf(output, m, current);
        if (mixer == nullptr)
            continue;
        for (UInt32 i = 0; i < mixer->GetInputCount(); ++i)
            mixer->NotifyInput(i, mixer->GetInputWeight(i) > 0.0f ? code : SInt32(kStateCodeNone));
    }
}

// Empties the mixers of both sides and clears both bound bits, so clips have to be bound again
// before the mixers can play.
void ResetMotionSets(StateMachineOutput& output, StateMachineMemory& memory)
{
    for (UInt32 m = 0; m < output.m_MotionSetCount; ++m)
        for (bool current : {true, false})
            if (MotionSetMixer* mixer = MixerOf(output, m, current))
                mixer->Clear();
    memory.m_TransitionType &= ~UInt32(kCurrentClipsBound | kNextClipsBound);
    memory.m_CleanAfterTransition = false;
}

float EvaluateStateBlendTrees(const StateConstant& state, const StateMachineInput& input,
                              StateMachineWorkspace& workspace, StateMachineOutput&, bool)
{
    // The results stay in the workspace for ApplyLeaves. The current and the next state share it,
    // so the leaves of one have to be applied before the other is evaluated.
    const UInt32 motionSets = workspace.m_MotionSetCount;
    float duration = 0.0f;
    float later = 1.0f;
    // From the last motion set down: each counts with its timing weight,
    // times what the later motion sets with trees leave over.
    for (UInt32 i = motionSets; i-- > 0;)
    {
        const BlendTreeConstant* tree = GetBlendTreeConstant(&state, i);
        MotionSetWorkspace& sets = workspace.m_MotionSets[i];
        if (tree == nullptr || sets.m_Inputs == nullptr || sets.m_Result == nullptr || sets.m_Scratch == nullptr)
            continue;
        sets.m_Inputs->m_Constant = input.m_ParameterConstant;
        sets.m_Inputs->m_Values = input.m_Values;
        BlendTreeEvaluate(tree, *sets.m_Inputs, *sets.m_Result, *sets.m_Scratch, input.m_Clips);
        // With durations 2 and 1 and timing weights 1 and 0.25, the last set adds 0.25 and leaves
        // 0.75 over, and the first adds 1.5, which makes 1.75. Without timing weights the last
        // motion set with a tree decides alone, because it leaves 0 over.
        const float weight = input.m_MotionSetTimingWeights != nullptr ? input.m_MotionSetTimingWeights[i] : 1.0f;
        duration += sets.m_Result->m_Duration * weight * later;
        later *= 1.0f - weight;
    }
    return duration;
}

StateTimes EvaluateState(const StateMachineConstant& machine, const StateMachineInput& input,
                         StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace,
                         bool current)
{
    StateTimes times;
    const StateConstant* state = StateAt(machine, current ? memory.m_CurrentStateIndex : memory.m_NextStateIndex);
    if (state == nullptr)
        return times;
    float duration = EvaluateStateBlendTrees(*state, input, workspace, output, current);
    // Avoids a division by 0 below. A state without clips thus runs one loop per second at speed
    // 1, which lets its exit times be reached.
    if (duration == 0.0f)
        duration = 1.0f;
    if (!current)
        memory.m_NextStateBaseDuration = duration;
    const float speed = GetStateSpeed(*state, input, memory, current);
    // Duration is the length at speed 1, this is the length at the actual speed: a duration of 0.5
    // at speed 2 lasts 0.25 seconds. The length stays positive when time runs backwards; only step
    // carries the sign.
    const float length = speed == 0.0f ? kInfinity : duration / std::fabs(speed);
    (current ? memory.m_CurrentStateDuration : memory.m_NextStateDuration) = length;
    const float step = speed * input.m_DeltaTime / duration;
    float& stored = current ? memory.m_CurrentStatePreviousTime : memory.m_NextStatePreviousTime;
    // Turns the seconds left over from the previous state into loops of this one.
    const float extra = std::isinf(length) ? 0.0f : memory.m_ExitStateDuration / length;
    // A state that has just been chosen is placed, not advanced: with offset 0.25, 0.1 seconds
    // left over and a length of 0.5 seconds it starts at 0.45. Clearing the flag and the leftover
    // makes later updates advance by step.
    if (!current && memory.m_ActiveGotoState)
    {
        // The next state starts at its offset plus the time already spent
        // past the exit time.
        stored += extra;
        memory.m_ActiveGotoState = false;
        memory.m_ExitStateDuration = 0.0f;
    }
    else if (input.m_ForceRestart && current)
    {
        stored = memory.m_NextStatePreviousTime + extra;
        memory.m_ExitStateDuration = 0.0f;
    }
    else
        stored += step;
    times.m_Time = stored;
    // Worked back from the new time and not saved beforehand, so a state that was just placed also
    // reports a full step behind it.
    times.m_PreviousTime = stored - step;
    // Has to follow the tree evaluation directly, while the workspace still holds this state's
    // leaves.
    ApplyLeaves(*state, input, workspace, output, current, stored);
    if (state->m_IKOnFeet)
        output.m_Flags |= kOutputIKOnFeet;
    // The first state evaluated in an update sets the code. The next state leaves it alone, and
    // the end of a transition overwrites it later.
    if (output.m_Codes[0] == kStateCodeNone)
        output.m_Codes[0] = input.m_Mode == 1 ? kStateCodeStart : kStateCodeUpdate;
    return times;
}

void UpdateStateMachine(const StateMachineConstant& machine, const StateMachineInput& input, StateMachineOutput& output,
                        StateMachineMemory& memory, StateMachineWorkspace& workspace)
{
    const UInt32 motionSets = MotionSetCount(machine, memory);
    // Without a valid current state there is nothing to play, so the weights kept in memory go to
    // 0. The loop uses the memory's own count, which is the size of the array.
    if (machine.m_StateConstantCount == 0 || memory.m_CurrentStateIndex >= machine.m_StateConstantCount)
    {
        for (UInt32 m = 0; m < memory.m_MotionSetCount; ++m)
            memory.m_MotionSetAutoWeightArray[m] = 0.0f;
        return;
    }
    // Codes and flags describe this update only.
    output.m_Codes[0] = output.m_Codes[1] = output.m_Codes[2] = kStateCodeNone;
    output.m_Flags = 0;
    NotifyActiveClips(output, kStateCodeNone, true);
    NotifyActiveClips(output, kStateCodeNone, false);
    // The mixers are emptied one update after a transition ended, because the update that ended it
    // still plays the new state through the next mixers. From here on that state is bound to the
    // current ones.
    if (memory.m_CleanAfterTransition)
        ResetMotionSets(output, memory);
    if ((memory.m_TransitionType & kCurrentClipsBound) == 0)
        BindStateClips(machine, output, memory, true);
    // Comes before the transitions, as their exit times are tested against the step taken here.
    const StateTimes currentTimes = EvaluateState(machine, input, output, memory, workspace, true);

    bool startedNow = false;
    float overshoot = 0.0f;
    AnimatorStateRequest* request = input.m_Request;
    // A state id of 0 means no request. An id that matches no state gives -1: the request is left
    // as it is and the transitions are tested as usual.
    const SInt32 requested = request != nullptr && request->m_StateID != 0
                                 ? FindStateIndex(&machine, static_cast<UInt32>(request->m_StateID))
                                 : -1;
    if (requested >= 0)
    {
        // A play or cross-fade starts at once and skips the transitions.
        if (memory.m_InTransition)
        {
            memory.m_InInterruptedTransition = true;
            output.m_Flags |= kOutputInterrupted;
            output.m_Codes[2] = kStateCodeEnd;
        }
        memory.m_InTransition = true;
        memory.m_InDynamicTransition = true;
        memory.m_NextStateIndex = static_cast<UInt32>(requested);
        // There is no TransitionConstant behind a request. With -1 GetActiveTransitionConstant
        // returns null, and the duration and fixed flag stored below are used.
        memory.m_TransitionIndex = -1;
        memory.m_TransitionSourceStateIndex = -1;
        memory.m_TransitionTime = 0.0f;
        memory.m_TransitionDuration = request->m_Duration;
        memory.m_TransitionOffset = request->m_NormalizedTime;
        memory.m_FixedTransition = request->m_FixedDuration;
        memory.m_NextStatePreviousTime = request->m_NormalizedTime + request->m_Time;
        // Seconds that EvaluateState adds to the start time once it knows the length of the
        // requested state.
        memory.m_ExitStateDuration = request->m_ExtraSeconds;
        memory.m_ActiveGotoState = true;
        memory.m_TransitionType &= ~UInt32(kNextClipsBound);
        output.m_Codes[1] = kStateCodeStart;
        // Serves the request once; with the id left in place the state would start again on the
        // next update.
        request->m_StateID = 0;
        startedNow = true;
    }
    else
    {
        const TransitionConstant* active = GetActiveTransitionConstant(&machine, memory);
        const StateConstant* currentState = StateAt(machine, memory.m_CurrentStateIndex);
        const StateConstant* nextState = StateAt(machine, memory.m_NextStateIndex);
        // Indexed by interruption source. 0 allows no interruption, 1 and 2 allow the any-state
        // list and one more list, 3 and 4 allow both states' lists.
        static const UInt32 kPassCounts[5] = {0, 2, 2, 3, 3};
        const SInt32 source = active != nullptr ? active->m_InterruptionSource : 0;
        // Two passes serve a machine outside a transition and also a requested transition: the
        // any-state list, then the current state's.
        UInt32 passes = 2;
        if (memory.m_InTransition && active != nullptr)
            passes = kPassCounts[source >= 0 && source <= 4 ? source : 0];
        // Lists tested in each pass: 0 any-state, 1 current, 2 next.
        SInt32 lists[3] = {0, 1, 2};
        if (memory.m_InTransition && active != nullptr)
        {
            // Sources 1 and 3 begin with the current state, 2 and 4 with the next one.
            // GetInterruptionPass relies on this order.
            lists[1] = source == 1 || source == 3 ? 1 : 2;
            lists[2] = source == 3 ? 2 : 1;
        }
        SInt32 orderedPass = -1;
        SInt32 kind = 0;
        if (memory.m_InTransition && active != nullptr)
        {
            kind =
                IsAnyStateTransition(memory)
                    ? 0
                    : (memory.m_TransitionSourceStateIndex == static_cast<SInt32>(memory.m_CurrentStateIndex) ? 1 : 2);
            // With ordered interruption, lists after the one that holds the active transition are
            // not tested. -1 means that its list is in no pass and sets no limit.
            if (active->m_OrderedInterruption)
                orderedPass = GetInterruptionPass(source, kind);
        }
        // The next state is evaluated after the passes: its exit times are
        // tested over the step it is about to take in this update.
        StateTimes nextTimes{memory.m_NextStatePreviousTime, memory.m_NextStatePreviousTime};
        const float nextLength = memory.m_NextStateDuration;
        if (memory.m_InTransition && std::isfinite(nextLength) && nextLength > 0.0f)
        {
            // Uses the same sign as GetStateSpeed, which ignores the sign of the state's own
            // speed. At 0.1 seconds and a length of 0.5 the next state is expected to move 0.2
            // forwards or backwards.
            const bool backwards = input.m_Speed * memory.m_NextStateSpeedModifier < 0.0f;
            nextTimes.m_Time += (backwards ? -input.m_DeltaTime : input.m_DeltaTime) / nextLength;
        }
        for (UInt32 pass = 0; pass < passes; ++pass)
        {
            if (orderedPass >= 0 && static_cast<SInt32>(pass) > orderedPass)
                break;
            const SInt32 list = lists[pass];
            const OffsetPtr<TransitionConstant>* transitions = nullptr;
            UInt32 count = 0;
            SInt32 listSource = -1;
            const StateConstant* owner = list == 1 ? currentState : (list == 2 ? nextState : nullptr);
            if (list == 0)
            {
                transitions = machine.m_AnyStateTransitionConstantArray.Get();
                count = machine.m_AnyStateTransitionConstantCount;
            }
            else if (owner != nullptr)
            {
                transitions = owner->m_TransitionConstantArray.Get();
                count = owner->m_TransitionConstantCount;
                listSource = static_cast<SInt32>(list == 1 ? memory.m_CurrentStateIndex : memory.m_NextStateIndex);
            }
            if (list == 2 && !memory.m_InTransition)
                continue;
            // In its own list the active transition can be interrupted only by those stored before
            // it. With source 3 and the current state's transition 2 active, pass 0 tests the
            // any-state list in full, pass 1 tests transitions 0 and 1, and pass 2 is not reached.
            if (orderedPass == static_cast<SInt32>(pass) && kind != 2 && memory.m_TransitionIndex >= 0)
                count = std::min(count, static_cast<UInt32>(memory.m_TransitionIndex));
            const StartedTransition started = StartFirstTransition(
                machine, transitions, count, listSource, list == 2 ? nextTimes : currentTimes, input, output, memory);
            if (started.started)
            {
                // Nothing more is evaluated once the playable is invalid, as the new destination
                // has not been stored.
                if (IsControllerPlayableInvalid(input))
                    return;
                // At most one transition starts in an update.
                startedNow = true;
                overshoot = started.overshoot;
                break;
            }
        }
    }

    if (!memory.m_InTransition)
    {
        // A negative progress gives the current state the full mixer weight and ignores the next
        // state.
        ApplyMotionSetWeights(machine, output, memory, -1.0f);
        return;
    }
    if ((memory.m_TransitionType & kNextClipsBound) == 0)
        BindStateClips(machine, output, memory, false);
    // Looked up again, because a transition may have started since the first lookup.
    const TransitionConstant* active = GetActiveTransitionConstant(&machine, memory);
    const bool fixed = memory.m_FixedTransition || (active != nullptr && active->m_HasFixedDuration);
    const float currentLength = memory.m_CurrentStateDuration;
    // A transition that started now moves by its overshoot alone, not by the whole update.
    float step = startedNow ? 0.0f : input.m_DeltaTime * input.m_Speed;
    // A duration that is not fixed is measured in loops of the current state. With a step of 0.1
    // seconds, a state 2 seconds long and a duration of 0.25, the step is 0.05 and the progress
    // 0.2.
    if (!fixed)
        step /= currentLength == 0.0f ? 1.0f : currentLength;
    float converted = 0.0f;
    // The overshoot is in loops, so a fixed duration needs it in seconds: 0.05 of a 2 second state
    // gives 0.1. An infinite length counts as 1 here to keep the product finite.
    if (startedNow)
        converted = fixed ? overshoot * (std::isinf(currentLength) ? 1.0f : currentLength) : overshoot;
    // m_TransitionTime is progress from 0 to 1, not seconds. A duration of 0 adds 1, so the
    // transition starts and ends in the same update.
    memory.m_TransitionTime +=
        memory.m_TransitionDuration == 0.0f ? 1.0f : (step + converted) / memory.m_TransitionDuration;
    EvaluateState(machine, input, output, memory, workspace, false);
    // The last step may carry the progress past 1, which would make the current state's weight
    // negative.
    ApplyMotionSetWeights(machine, output, memory, std::min(memory.m_TransitionTime, 1.0f));
    (void)motionSets;

    if (memory.m_TransitionTime >= 1.0f)
    {
        output.m_Codes[0] = kStateCodeEnd;
        output.m_Flags |= kOutputTransitionEnded;
        // The new state still plays through the next mixers in this update, so its inputs are the
        // ones told.
        NotifyActiveClips(output, kStateCodeEnd, false);
        // The state left is the one its exit messages describe.
        memory.m_ExitStateIndex = memory.m_CurrentStateIndex;
        memory.m_ExitStatePreviousTime = memory.m_CurrentStatePreviousTime;
        memory.m_ExitStateSpeedModifier = memory.m_CurrentStateSpeedModifier;
        // The exit fields above had to be filled before this line. The next state's time, length
        // and speed move along with its index, so it goes on playing where it was.
        memory.m_CurrentStateIndex = memory.m_NextStateIndex;
        memory.m_CurrentStatePreviousTime = memory.m_NextStatePreviousTime;
        memory.m_CurrentStateDuration = memory.m_NextStateDuration;
        memory.m_CurrentStateSpeedModifier = memory.m_NextStateSpeedModifier;
        memory.m_TransitionIndex = -1;
        memory.m_TransitionSourceStateIndex = -1;
        memory.m_InTransition = false;
        memory.m_InDynamicTransition = false;
        memory.m_InInterruptedTransition = false;
        memory.m_ActiveGotoState = false;
        memory.m_FixedTransition = false;
        memory.m_TransitionTime = 0.0f;
        // Leaves the mixers as they are for this update; the next one empties them and binds the
        // new current state.
        memory.m_CleanAfterTransition = true;
    }
}

// Plays the current state without looking at transitions or requests. InitStateMachine uses it to
// set up the first pose.
void EvaluateCurrentState(const StateMachineConstant& machine, const StateMachineInput& input,
                          StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace)
{
    if (machine.m_StateConstantCount == 0 || memory.m_CurrentStateIndex >= machine.m_StateConstantCount)
        return;
    if ((memory.m_TransitionType & kCurrentClipsBound) == 0)
        BindStateClips(machine, output, memory, true);
    EvaluateState(machine, input, output, memory, workspace, true);
    for (UInt32 m = 0; m < MotionSetCount(machine, memory); ++m)
        memory.m_MotionSetAutoWeightArray[m] = CountBoundClips(output, memory, m, true) > 0 ? 1.0f : 0.0f;
}

void InitStateMachine(const StateMachineConstant& machine, const StateMachineInput& input, StateMachineOutput& output,
                      StateMachineMemory& memory, StateMachineWorkspace& workspace)
{
    // A default state past the states becomes 0. In a machine without states the index 0 is past
    // them too, and the evaluation below returns at once.
    memory.m_CurrentStateIndex = machine.m_DefaultState < machine.m_StateConstantCount ? machine.m_DefaultState : 0;
    memory.m_NextStateIndex = memory.m_CurrentStateIndex;
    memory.m_CurrentStatePreviousTime = 0.0f;
    memory.m_NextStatePreviousTime = 0.0f;
    memory.m_TransitionIndex = -1;
    memory.m_TransitionSourceStateIndex = -1;
    memory.m_TransitionTime = 0.0f;
    memory.m_InTransition = false;
    memory.m_InDynamicTransition = false;
    memory.m_InInterruptedTransition = false;
    memory.m_ActiveGotoState = false;
    memory.m_CleanAfterTransition = false;
    memory.m_TransitionType = 0;
    // Clips of an earlier run are cleared first, and with the bound bits gone EvaluateCurrentState
    // binds the default state afresh.
    ResetMotionSets(output, memory);
    // The copy has a time step of 0, so that the start state is evaluated without being advanced.
    // The caller's input stays unchanged.
    StateMachineInput still = input;
    still.m_DeltaTime = 0.0f;
    output.m_Codes[0] = output.m_Codes[1] = output.m_Codes[2] = kStateCodeNone;
    output.m_Flags = 0;
    EvaluateCurrentState(machine, still, output, memory, workspace);
}

void EvaluateStateMachine(const StateMachineConstant& machine, const StateMachineInput& input,
                          StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace)
{
    UpdateStateMachine(machine, input, output, memory, workspace);
}
} // namespace ossira
