#include "Runtime/Animation/SamplingControllerConstant.h"

#include <cstring>
#include <new>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/ossira/animation/BlendTree.h"
#include "Runtime/Animation/ossira/animation/ControllerConstant.h"
#include "Runtime/Animation/ossira/animation/StateMachine.h"
#include "Runtime/Animation/ossira/human/HumanBodyTables.h"
#include "Runtime/core/hash/CRC32.h"

namespace sampling_constant_detail
{
template <class T> T* NewRecords(ossira::memory::Allocator& allocator, UInt32 count = 1)
{
    void* memory = allocator.Allocate(sizeof(T) * count, alignof(T) < 16 ? 16 : alignof(T));
    if (memory == nullptr)
        return nullptr;
    T* records = static_cast<T*>(memory);
    for (UInt32 i = 0; i < count; ++i)
        new (records + i) T();
    return records;
}

template <class T> void FreeRecords(T* records, ossira::memory::Allocator& allocator)
{
    if (records != nullptr)
        allocator.Deallocate(records);
}

void DestroyBlendTree(ossira::BlendTreeConstant* tree, ossira::memory::Allocator& allocator)
{
    if (tree == nullptr)
        return;
    if (ossira::OffsetPtr<ossira::BlendTreeNodeConstant>* nodes = tree->m_NodeArray.Get())
    {
        for (UInt32 i = 0; i < tree->m_NodeCount; ++i)
            FreeRecords(nodes[i].Get(), allocator);
        FreeRecords(nodes, allocator);
    }
    FreeRecords(tree, allocator);
}

void DestroyState(ossira::StateConstant* state, ossira::memory::Allocator& allocator)
{
    if (state == nullptr)
        return;
    FreeRecords(state->m_BlendTreeConstantIndexArray.Get(), allocator);
    FreeRecords(state->m_BlendTreeConstantArray.Get(), allocator);
    FreeRecords(state, allocator);
}
} // namespace sampling_constant_detail

ossira::ControllerConstant* CreateSamplingControllerConstant(const AnimationClip& clip,
                                                             const ossira::ControllerConstant* controller,
                                                             ossira::memory::Allocator& allocator)
{
    using ossira::OffsetPtr;
    const char* name = clip.GetName();
    const UInt32 id = CRC32End(CRC32Update(CRC32Begin(), name, std::strlen(name)));

    // Every record first, so that a refused allocation frees what was made.
    ossira::ControllerConstant* constant = sampling_constant_detail::NewRecords<ossira::ControllerConstant>(allocator);
    ossira::BlendTreeConstant* tree = sampling_constant_detail::NewRecords<ossira::BlendTreeConstant>(allocator);
    OffsetPtr<ossira::BlendTreeNodeConstant>* nodes =
        sampling_constant_detail::NewRecords<OffsetPtr<ossira::BlendTreeNodeConstant>>(allocator);
    ossira::BlendTreeNodeConstant* node =
        sampling_constant_detail::NewRecords<ossira::BlendTreeNodeConstant>(allocator);
    ossira::StateConstant* state = sampling_constant_detail::NewRecords<ossira::StateConstant>(allocator);
    OffsetPtr<ossira::BlendTreeConstant>* trees =
        sampling_constant_detail::NewRecords<OffsetPtr<ossira::BlendTreeConstant>>(allocator);
    SInt32* treeIndices = sampling_constant_detail::NewRecords<SInt32>(allocator);
    ossira::StateMachineConstant* machine =
        sampling_constant_detail::NewRecords<ossira::StateMachineConstant>(allocator);
    OffsetPtr<ossira::StateConstant>* states =
        sampling_constant_detail::NewRecords<OffsetPtr<ossira::StateConstant>>(allocator);
    OffsetPtr<ossira::StateMachineConstant>* machines =
        sampling_constant_detail::NewRecords<OffsetPtr<ossira::StateMachineConstant>>(allocator);
    ossira::LayerConstant* layer = sampling_constant_detail::NewRecords<ossira::LayerConstant>(allocator);
    OffsetPtr<ossira::LayerConstant>* layers =
        sampling_constant_detail::NewRecords<OffsetPtr<ossira::LayerConstant>>(allocator);
    const ossira::ValueArrayConstant* parameters = controller != nullptr ? controller->m_Values.Get() : nullptr;
    ossira::ValueArrayConstant* values =
        parameters != nullptr ? ossira::ValueArrayConstantClone(parameters, parameters->m_Count, allocator) : nullptr;
    ossira::ValueArray* defaults = values != nullptr ? ossira::ValueArrayCreate(values, allocator) : nullptr;
    const bool complete = constant != nullptr && tree != nullptr && nodes != nullptr && node != nullptr &&
                          state != nullptr && trees != nullptr && treeIndices != nullptr && machine != nullptr &&
                          states != nullptr && machines != nullptr && layer != nullptr && layers != nullptr &&
                          (parameters == nullptr || (values != nullptr && defaults != nullptr));
    if (!complete)
    {
        if (defaults != nullptr)
            ossira::ValueArrayDestroy(defaults, allocator);
        if (values != nullptr)
            ossira::ValueArrayConstantDestroy(values, allocator);
        sampling_constant_detail::FreeRecords(layers, allocator);
        sampling_constant_detail::FreeRecords(layer, allocator);
        sampling_constant_detail::FreeRecords(machines, allocator);
        sampling_constant_detail::FreeRecords(states, allocator);
        sampling_constant_detail::FreeRecords(machine, allocator);
        sampling_constant_detail::FreeRecords(treeIndices, allocator);
        sampling_constant_detail::FreeRecords(trees, allocator);
        sampling_constant_detail::FreeRecords(state, allocator);
        sampling_constant_detail::FreeRecords(node, allocator);
        sampling_constant_detail::FreeRecords(nodes, allocator);
        sampling_constant_detail::FreeRecords(tree, allocator);
        sampling_constant_detail::FreeRecords(constant, allocator);
        return nullptr;
    }

    // The single-node blend tree over clip 0 of the sampling clip list.
    node->m_BlendType = ossira::kBlend1d;
    node->m_BlendEventID = ossira::kBlendNoParameter;
    node->m_BlendEventYID = ossira::kBlendNoParameter;
    node->m_ClipID = 0;
    node->m_Duration = 1.0f;
    node->m_CycleOffset = 0.0f;
    node->m_Mirror = false;
    nodes[0] = node;
    tree->m_NodeCount = 1;
    tree->m_NodeArray = nodes;

    // The one state, named after the clip.
    trees[0] = tree;
    treeIndices[0] = 0;
    state->m_BlendTreeConstantCount = 1;
    state->m_BlendTreeConstantArray = trees;
    state->m_BlendTreeConstantIndexCount = 1;
    state->m_BlendTreeConstantIndexArray = treeIndices;
    state->m_NameID = state->m_PathID = state->m_FullPathID = id;
    state->m_TagID = 0;
    state->m_SpeedParamID = state->m_MirrorParamID = state->m_CycleOffsetParamID = 0;
    state->m_Speed = 1.0f;
    state->m_CycleOffset = 0.0f;
    state->m_IKOnFeet = true;
    state->m_WriteDefaultValues = true;
    state->m_Loop = true;
    state->m_Mirror = false;

    // One state machine with one motion set, and one full-body layer over it.
    states[0] = state;
    machine->m_StateConstantCount = 1;
    machine->m_StateConstantArray = states;
    machine->m_DefaultState = 0;
    machine->m_MotionSetCount = 1;
    layer->m_StateMachineIndex = 0;
    layer->m_StateMachineMotionSetIndex = 0;
    layer->m_BodyMask = ossira::human::HumanPoseMaskFull();
    machines[0] = machine;
    layers[0] = layer;
    constant->m_StateMachineCount = 1;
    constant->m_StateMachineArray = machines;
    constant->m_LayerCount = 1;
    constant->m_LayerArray = layers;

    // The animator's own parameters, with their defaults.
    if (defaults != nullptr && controller->m_DefaultValues.Get() != nullptr)
        ossira::ValueArrayCopy(controller->m_DefaultValues.Get(), defaults);
    constant->m_Values = values;
    constant->m_DefaultValues = defaults;
    return constant;
}

void DestroySamplingControllerConstant(ossira::ControllerConstant* constant, ossira::memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    ossira::StateMachineConstant* machine =
        constant->m_StateMachineArray.Get() != nullptr ? constant->m_StateMachineArray.Get()[0].Get() : nullptr;
    ossira::StateConstant* state = machine != nullptr && machine->m_StateConstantArray.Get() != nullptr
                                       ? machine->m_StateConstantArray.Get()[0].Get()
                                       : nullptr;
    if (state != nullptr && state->m_BlendTreeConstantArray.Get() != nullptr)
        sampling_constant_detail::DestroyBlendTree(state->m_BlendTreeConstantArray.Get()[0].Get(), allocator);
    sampling_constant_detail::DestroyState(state, allocator);
    if (machine != nullptr)
        sampling_constant_detail::FreeRecords(machine->m_StateConstantArray.Get(), allocator);
    sampling_constant_detail::FreeRecords(machine, allocator);
    sampling_constant_detail::FreeRecords(constant->m_StateMachineArray.Get(), allocator);
    if (ossira::OffsetPtr<ossira::LayerConstant>* layers = constant->m_LayerArray.Get())
    {
        sampling_constant_detail::FreeRecords(layers[0].Get(), allocator);
        sampling_constant_detail::FreeRecords(layers, allocator);
    }
    if (ossira::ValueArray* defaults = constant->m_DefaultValues.Get())
        ossira::ValueArrayDestroy(defaults, allocator);
    if (ossira::ValueArrayConstant* values = constant->m_Values.Get())
        ossira::ValueArrayConstantDestroy(values, allocator);
    sampling_constant_detail::FreeRecords(constant, allocator);
}
