/*
 * Builds animator controller data in code, from single conditions up to a filled
 * AnimatorController. Small helpers grow arrays inside an arena, and the builders for trees,
 * states and transitions use them to link new objects to their parents. Links between states,
 * clips and tree nodes are plain indices that follow from the order of the Append calls, while
 * parameters and names are joined by hash. FillTwoLayerController installs the complete two-layer
 * constant, and AddTwoDimensionalStates extends a controller that already has one. Reordering the
 * calls therefore changes what transitions and blend trees refer to.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/ossira/animation/ControllerConstant.h"
#include "Runtime/Animation/ossira/animation/ControllerTransfer.h"
#include "Runtime/core/hash/CRC32.h"

// Controller constants put together in code for the controller tests, the
// runtime tests, the fuzz seeds and the sample's data builder.
namespace ControllerTestBuilder
{
using namespace ossira;

// Hashes the characters without the terminating zero. Parameters, conditions and state paths must
// all go through this function, since they are matched by the resulting number.
inline UInt32 NameID(const char* name)
{
    return CRC32End(CRC32Update(CRC32Begin(), name, std::strlen(name)));
}

// Updates count through the view and returns the new storage. Old contents are not to be relied on
// after a change of size, so callers refill the array or, as Append does, save the entries first.
template <class T> T* Resize(OffsetPtr<T>& pointer, UInt32& count, UInt32 size, memory::Allocator& arena)
{
    BlobArrayView<T> view(pointer, count, &arena);
    view.resize(size);
    return view.data();
}

// Adds one default-built element and returns it. Just the array of pointers is replaced, the
// elements stay where they are, so pointers returned by earlier calls remain usable.
template <class T> T* Append(OffsetPtr<OffsetPtr<T>>& pointer, UInt32& count, memory::Allocator& arena)
{
    // Arrays are allocated anew per size: copy the entries over.
    std::vector<T*> entries;
    for (UInt32 i = 0; i < count; ++i)
        entries.push_back(pointer[i].Get());
    Resize(pointer, count, count + 1, arena);
    for (size_t i = 0; i < entries.size(); ++i)
        pointer[i] = entries[i];
    T* added = BlobNew<T>(arena);
    // Resize has already raised count through the reference, so count - 1 is the new last slot.
    pointer[count - 1] = added;
    return added;
}

template <class T>
void Fill(OffsetPtr<T>& pointer, UInt32& count, std::initializer_list<T> values, memory::Allocator& arena)
{
    // Sets the array to exactly the given values and replaces what was there, unlike Append; an
    // empty list leaves a count of 0.
    T* data = Resize(pointer, count, static_cast<UInt32>(values.size()), arena);
    UInt32 i = 0;
    for (const T& value : values)
        data[i++] = value;
}

// The array and count belong to the transition that is being extended, and state and selector
// transitions share this helper. Threshold has no role in a kConditionIf test, where callers pass
// 0.
inline ConditionConstant* AddCondition(OffsetPtr<OffsetPtr<ConditionConstant>>& array, UInt32& count, UInt32 mode,
                                       UInt32 id, float threshold, memory::Allocator& arena)
{
    ConditionConstant* condition = Append(array, count, arena);
    condition->m_ConditionMode = mode;
    condition->m_EventID = id;
    condition->m_EventThreshold = threshold;
    return condition;
}

// Destination is the index of a state in its machine, or kSelectorStateEncoding for selector 0. No
// check is made that the state exists yet, so a transition can be added before its target.
inline TransitionConstant* AddTransition(OffsetPtr<OffsetPtr<TransitionConstant>>& array, UInt32& count,
                                         UInt32 destination, memory::Allocator& arena)
{
    TransitionConstant* transition = Append(array, count, arena);
    transition->m_DestinationState = destination;
    return transition;
}

// A tree of one leaf playing clipIndex.
inline BlendTreeConstant* SingleClipTree(UInt32 clipIndex, memory::Allocator& arena)
{
    BlendTreeConstant* tree = BlobNew<BlendTreeConstant>(arena);
    // The leaf is node 0, so it is also the root of the tree.
    BlendTreeNodeConstant* leaf = Append(tree->m_NodeArray, tree->m_NodeCount, arena);
    leaf->m_ClipID = clipIndex;
    leaf->m_Duration = 1.0f;
    return tree;
}

// A root of the given type over leaves playing the given clips.
inline BlendTreeConstant* BlendOfClips(UInt32 type, UInt32 parameter, std::initializer_list<UInt32> clips,
                                       memory::Allocator& arena)
{
    // Fills the nodes and child links but not the data a blend type needs: the caller attaches
    // thresholds for a 1D blend or parameter ids for a direct blend to node 0.
    BlendTreeConstant* tree = BlobNew<BlendTreeConstant>(arena);
    BlendTreeNodeConstant* root = Append(tree->m_NodeArray, tree->m_NodeCount, arena);
    root->m_BlendType = type;
    root->m_BlendEventID = parameter;
    UInt32* children = Resize(root->m_ChildIndices, root->m_ChildCount, static_cast<UInt32>(clips.size()), arena);
    UInt32 i = 0;
    for (UInt32 clip : clips)
    {
        // Node 0 is the root, so child i sits at node i + 1: clips {0, 2} give children 1 and 2
        // with clip ids 0 and 2.
        children[i] = i + 1;
        ++i;
        BlendTreeNodeConstant* leaf = Append(tree->m_NodeArray, tree->m_NodeCount, arena);
        leaf->m_ClipID = clip;
        leaf->m_Duration = 1.0f;
    }
    return tree;
}

// A state's index is its place in the order of AddState calls, and transitions refer to it by that
// index. The list holds one tree per motion set, so its size should match the machine's
// m_MotionSetCount.
inline StateConstant* AddState(StateMachineConstant& machine, const char* name,
                               std::initializer_list<BlendTreeConstant*> treesPerMotionSet, memory::Allocator& arena)
{
    StateConstant* state = Append(machine.m_StateConstantArray, machine.m_StateConstantCount, arena);
    state->m_NameID = NameID(name);
    // The path always starts with "Base.", whichever machine the state is in: "Wave" in the second
    // machine becomes "Base.Wave".
    state->m_PathID = NameID((std::string("Base.") + name).c_str());
    state->m_FullPathID = state->m_PathID;
    SInt32* indices = Resize(state->m_BlendTreeConstantIndexArray, state->m_BlendTreeConstantIndexCount,
                             static_cast<UInt32>(treesPerMotionSet.size()), arena);
    UInt32 m = 0;
    for (BlendTreeConstant* tree : treesPerMotionSet)
    {
        // A motion set without a tree gets -1 and takes no slot: {a, null, b} gives the indices 0,
        // -1, 1 and two stored trees.
        if (tree == nullptr)
            indices[m] = -1;
        else
        {
            // Must be read before the resize below raises the count, because the old count is the
            // new tree's index.
            indices[m] = static_cast<SInt32>(state->m_BlendTreeConstantCount);
            OffsetPtr<BlendTreeConstant>* slot = nullptr;
            std::vector<BlendTreeConstant*> trees;
            // Same saving and restoring of entries as in Append, which can't be used here because
            // it would create a new tree instead of storing the given one.
            for (UInt32 t = 0; t < state->m_BlendTreeConstantCount; ++t)
                trees.push_back(state->m_BlendTreeConstantArray[t].Get());
            Resize(state->m_BlendTreeConstantArray, state->m_BlendTreeConstantCount,
                   state->m_BlendTreeConstantCount + 1, arena);
            for (size_t t = 0; t < trees.size(); ++t)
                state->m_BlendTreeConstantArray[t] = trees[t];
            slot = &state->m_BlendTreeConstantArray[state->m_BlendTreeConstantCount - 1];
            *slot = tree;
        }
        ++m;
    }
    return state;
}

// Parameters: "Speed" float 0, "Blend" float 1, "Mode" int 0, "Jump"
// trigger 0, "Crouch" bool 1.
inline void AddParameters(ControllerConstant& constant, memory::Allocator& arena)
{
    ValueArrayConstant* values = BlobNew<ValueArrayConstant>(arena);
    // The third field is the index within the value's storage. Trigger "Jump" and bool "Crouch"
    // are numbered together as 0 and 1, which is why the bool default below goes to entry 1.
    Fill(values->m_ValueArray, values->m_Count,
         {ValueConstant{NameID("Speed"), kFloatType, 0}, ValueConstant{NameID("Blend"), kFloatType, 1},
          ValueConstant{NameID("Mode"), kIntType, 0}, ValueConstant{NameID("Jump"), kTriggerType, 0},
          ValueConstant{NameID("Crouch"), kBoolType, 1}},
         arena);
    constant.m_Values = values;
    // The default array is created from the constant, so the parameter list has to be filled
    // first.
    ValueArray* defaults = ValueArrayCreate(values, arena);
    // Speed starts at 0.25, below the 0.5 that Idle -> Run asks for, and Mode starts at 2, the
    // value that sends the entry selector to Run.
    defaults->m_FloatValues[0] = 0.25f;
    defaults->m_IntValues[0] = 2;
    defaults->m_BoolValues[1] = true;
    constant.m_DefaultValues = defaults;
}

// Two layers over two state machines. Machine 0: "Idle" (clip 0) and "Run"
// (a 1D blend of clips 1 and 2 on "Blend"); Idle -> Run when Speed > 0.5,
// Run -> Idle at exit time 0.75; an any-state transition on the "Jump"
// trigger to the entry selector 0, which goes to Run when Mode equals 2 and
// to Idle otherwise. Machine 1: "Wave", a direct blend of clips 0 and 2.
// Behaviour ranges for Idle on both layers and for an id above 2^31.
inline ControllerConstant* MakeTwoLayerConstant(memory::Allocator& arena)
{
    ControllerConstant* constant = BlobNew<ControllerConstant>(arena);
    AddParameters(*constant, arena);

    StateMachineConstant* machine = Append(constant->m_StateMachineArray, constant->m_StateMachineCount, arena);
    machine->m_MotionSetCount = 1;
    StateConstant* idle = AddState(*machine, "Idle", {SingleClipTree(0, arena)}, arena);
    BlendTreeConstant* runTree = BlendOfClips(kBlend1d, NameID("Blend"), {1, 2}, arena);
    BlendTreeNodeConstant* runRoot = runTree->m_NodeArray[0].Get();
    runRoot->m_Blend1dData = BlobNew<Blend1dDataConstant>(arena);
    // One threshold per child, in child order: clip 1 sits at 0 and clip 2 at 1 on the "Blend"
    // axis.
    Fill(runRoot->m_Blend1dData->m_ChildThresholdArray, runRoot->m_Blend1dData->m_ChildThresholdCount, {0.0f, 1.0f},
         arena);
    StateConstant* run = AddState(*machine, "Run", {runTree}, arena);
    run->m_Loop = true;
    run->m_SpeedParamID = NameID("Speed");
    // Destination 1 is "Run" and 0 below is "Idle", because Idle was added first. A state inserted
    // before them would shift both.
    TransitionConstant* toRun =
        AddTransition(idle->m_TransitionConstantArray, idle->m_TransitionConstantCount, 1, arena);
    AddCondition(toRun->m_ConditionConstantArray, toRun->m_ConditionConstantCount, kConditionGreater, NameID("Speed"),
                 0.5f, arena);
    toRun->m_TransitionDuration = 0.25f;
    TransitionConstant* toIdle =
        AddTransition(run->m_TransitionConstantArray, run->m_TransitionConstantCount, 0, arena);
    toIdle->m_HasExitTime = true;
    toIdle->m_ExitTime = 0.75f;
    toIdle->m_TransitionDuration = 0.0f;
    toIdle->m_InterruptionSource = 3;
    TransitionConstant* jump = AddTransition(machine->m_AnyStateTransitionConstantArray,
                                             machine->m_AnyStateTransitionConstantCount, kSelectorStateEncoding, arena);
    AddCondition(jump->m_ConditionConstantArray, jump->m_ConditionConstantCount, kConditionIf, NameID("Jump"), 0.0f,
                 arena);
    // This is selector 0, the one the any-state transition above names with the bare
    // kSelectorStateEncoding.
    SelectorStateConstant* entry =
        Append(machine->m_SelectorStateConstantArray, machine->m_SelectorStateConstantCount, arena);
    entry->m_IsEntry = true;
    entry->m_FullPathID = NameID("Base.Sub");
    SelectorTransitionConstant* toRunByMode =
        Append(entry->m_TransitionConstantArray, entry->m_TransitionConstantCount, arena);
    toRunByMode->m_Destination = 1;
    AddCondition(toRunByMode->m_ConditionConstantArray, toRunByMode->m_ConditionConstantCount, kConditionEquals,
                 NameID("Mode"), 2.0f, arena);
    // The second selector transition has no condition and covers each Mode other than 2; it comes
    // after the conditional one so that it acts as the fallback.
    Append(entry->m_TransitionConstantArray, entry->m_TransitionConstantCount, arena)->m_Destination = 0;

    StateMachineConstant* second = Append(constant->m_StateMachineArray, constant->m_StateMachineCount, arena);
    second->m_MotionSetCount = 1;
    // A direct blend has no parameter on its root; instead each child gets its own below, clip 0
    // by "Speed" and clip 2 by "Blend".
    BlendTreeConstant* waveTree = BlendOfClips(kBlendDirect, kBlendNoParameter, {0, 2}, arena);
    BlendTreeNodeConstant* waveRoot = waveTree->m_NodeArray[0].Get();
    waveRoot->m_BlendDirectData = BlobNew<BlendDirectDataConstant>(arena);
    Fill(waveRoot->m_BlendDirectData->m_ChildBlendEventIDArray, waveRoot->m_BlendDirectData->m_ChildBlendEventIDCount,
         {NameID("Speed"), NameID("Blend")}, arena);
    waveRoot->m_BlendDirectData->m_NormalizedBlendValues = true;
    AddState(*second, "Wave", {waveTree}, arena);

    LayerConstant* base = Append(constant->m_LayerArray, constant->m_LayerCount, arena);
    base->m_Binding = NameID("Base Layer");
    base->m_DefaultWeight = 1.0f;
    base->m_BodyMask.word0 = 0xFFFFFFFF;
    LayerConstant* upper = Append(constant->m_LayerArray, constant->m_LayerCount, arena);
    // Selects the machine holding "Wave". The base layer leaves this field at its default.
    upper->m_StateMachineIndex = 1;
    upper->m_Binding = NameID("Upper");
    upper->m_LayerBlendingMode = 1;
    upper->m_DefaultWeight = 0.5f;
    upper->m_IKPass = false;
    upper->m_SkeletonMask = BlobNew<skeleton::SkeletonMask>(arena);
    Fill(upper->m_SkeletonMask->m_Data, upper->m_SkeletonMask->m_Count,
         {skeleton::SkeletonMaskElement{NameID("Hips"), 1.0f}}, arena);
    return constant;
}

// MakeTwoLayerConstant with its names, three clip slots (null references,
// so that written files compare byte for byte), one behaviour and its ranges.
inline void FillTwoLayerController(AnimatorController& controller)
{
    controller.SetName("Hero");
    // The constant is built in the controller's own allocator, so it is not tied to a separate
    // arena that the caller would have to keep alive.
    controller.SetControllerConstant(MakeTwoLayerConstant(controller.GetAllocator()), 8192);
    for (const char* name : {"Speed", "Blend", "Mode", "Jump", "Crouch", "Base Layer", "Upper"})
        AddToStringTable(controller.GetNameTable(), name);
    // Three slots, because the trees use clip ids 0, 1 and 2.
    controller.GetClips().resize_initialized(3, PPtr<AnimationClip>());
    controller.GetBehaviours().resize_initialized(1, PPtr<StateMachineBehaviourReference>());
    StateMachineBehaviourVectorDescription& description = controller.GetBehaviourDescription();
    const UInt32 idle = NameID("Base.Idle");
    // A key is a state path and a layer; a range is a start and a length in the index list below.
    // Idle uses entry 0 on layer 0 and entry 1 on layer 1, and the third key spans both entries.
    description.m_StateMachineBehaviourRanges = {{StateKey{idle, 0}, StateRange{0, 1}},
                                                 {StateKey{idle, 1}, StateRange{1, 1}},
                                                 {StateKey{0x90000000u, 0}, StateRange{0, 2}}};
    // The order of the keys depends on the hash of "Base.Idle", so they are sorted here instead of
    // being listed in order by hand.
    std::sort(description.m_StateMachineBehaviourRanges.begin(), description.m_StateMachineBehaviourRanges.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Both index entries name behaviour 0, the single slot made above, so the ranges add up to two
    // entries over one behaviour.
    description.m_StateMachineBehaviourIndices.push_back(0);
    description.m_StateMachineBehaviourIndices.push_back(0);
    controller.SetMultiThreadedStateMachine(false);
}
// A 2D blend of one leaf per position (clips 0, 1, 2, 0, ...) on "Speed"
// (x) and "Blend" (y), with the pair terms of the cartesian form (pair
// vector p[j] - p[i], inverse squared length) and every other child as a
// neighbour.
inline BlendTreeConstant* Blend2dTree(UInt32 type, std::initializer_list<BlendVector2> positions,
                                      memory::Allocator& arena)
{
    const UInt32 n = static_cast<UInt32>(positions.size());
    BlendTreeConstant* tree = BlobNew<BlendTreeConstant>(arena);
    BlendTreeNodeConstant* root = Append(tree->m_NodeArray, tree->m_NodeCount, arena);
    root->m_BlendType = type;
    root->m_BlendEventID = NameID("Speed");
    root->m_BlendEventYID = NameID("Blend");
    UInt32* children = Resize(root->m_ChildIndices, root->m_ChildCount, n, arena);
    Blend2dDataConstant* data = BlobNew<Blend2dDataConstant>(arena);
    root->m_Blend2dData = data;
    BlendVector2* p = Resize(data->m_ChildPositionArray, data->m_ChildPositionCount, n, arena);
    float* magnitudes = Resize(data->m_ChildMagnitudeArray, data->m_ChildMagnitudeCount, n, arena);
    // The pair tables are n by n: four positions give 16 entries, including the pairs of a child
    // with itself.
    BlendVector2* pairs = Resize(data->m_ChildPairVectorArray, data->m_ChildPairVectorCount, n * n, arena);
    float* inverse = Resize(data->m_ChildPairAvgMagInvArray, data->m_ChildPairAvgMagInvCount, n * n, arena);
    MotionNeighborList* lists = Resize(data->m_ChildNeighborListArray, data->m_ChildNeighborListCount, n, arena);
    UInt32 i = 0;
    for (const BlendVector2& position : positions)
    {
        p[i] = position;
        magnitudes[i] = std::sqrt(position.x * position.x + position.y * position.y);
        children[i] = i + 1;
        BlendTreeNodeConstant* leaf = Append(tree->m_NodeArray, tree->m_NodeCount, arena);
        // Clip ids wrap at three to fit the controller's three clip slots, so the fourth position
        // plays clip 0 again.
        leaf->m_ClipID = i % 3;
        leaf->m_Duration = 1.0f;
        ++i;
    }
    for (UInt32 a = 0; a < n; ++a)
    {
        // A single position gives an empty neighbour list. With no positions the loop body does
        // not run, so n - 1 cannot wrap around.
        UInt32* neighbours = Resize(lists[a].m_NeighborArray, lists[a].m_NeighborCount, n - 1, arena);
        UInt32 k = 0;
        for (UInt32 b = 0; b < n; ++b)
        {
            const BlendVector2 d{p[b].x - p[a].x, p[b].y - p[a].y};
            const float squared = d.x * d.x + d.y * d.y;
            // Row b, column a holds p[b] - p[a]. For a = 1 at (1, 0) and b = 2 at (0, 1) with n =
            // 4, entry 9 is (-1, 1), the squared length is 2 and the inverse 0.5.
            pairs[b * n + a] = d;
            // A child paired with itself, or two children at the same position, has length 0;
            // storing 0 avoids a division by zero.
            inverse[b * n + a] = squared == 0.0f ? 0.0f : 1.0f / squared;
            if (b != a)
                neighbours[k++] = b;
        }
    }
    return tree;
}

// Adds "Strafe" (freeform cartesian), "Turn" (freeform directional) and
// "Aim" (simple directional) to the first state machine.
inline void AddTwoDimensionalStates(AnimatorController& controller)
{
    // The controller must already have its constant, because the first machine is changed in
    // place. After FillTwoLayerController the new states become 2, 3 and 4, and the existing
    // transition targets 0 and 1 stay valid.
    memory::Allocator& arena = controller.GetAllocator();
    StateMachineConstant& machine = *controller.GetControllerConstant()->m_StateMachineArray[0];
    // One child at the centre and three around it; the three states share these positions and
    // differ in blend type.
    const std::initializer_list<BlendVector2> around = {{0, 0}, {1, 0}, {0, 1}, {-1, 0}};
    AddState(machine, "Strafe", {Blend2dTree(kBlendFreeformCartesian2d, around, arena)}, arena);
    AddState(machine, "Turn", {Blend2dTree(kBlendFreeformDirectional2d, around, arena)}, arena);
    AddState(machine, "Aim", {Blend2dTree(kBlendSimpleDirectional2d, around, arena)}, arena);
}
} // namespace ControllerTestBuilder
