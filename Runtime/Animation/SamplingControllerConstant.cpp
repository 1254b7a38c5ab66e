/*
 * Builds a minimal controller around one clip from the bottom up: blend tree, state, state
 * machine, layer, parameter values and finally the constant that ties them together. Each step
 * runs only if the one before gave a result, so a failure anywhere falls through to one place that
 * frees the finished parts. Destruction follows the links from the constant back down, collects
 * the same parts and hands them to the same freeing routine. Both calls must be given the same
 * allocator.
 */
#include "Runtime/Animation/SamplingControllerConstant.h"

#include <cstring>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/ossira/animation/BlendTree.h"
#include "Runtime/Animation/ossira/animation/ControllerConstant.h"
#include "Runtime/Animation/ossira/animation/StateMachine.h"
#include "Runtime/Animation/ossira/animation/StateMachineRuntime.h"
#include "Runtime/Animation/ossira/human/HumanBodyTables.h"
#include "Runtime/core/hash/CRC32.h"

namespace sampling_constant_detail
{
// The parts of a sampling constant, each from its builder.
struct Parts
{
    // Null means that the part was not built, which lets one struct describe both a finished
    // constant and a build that stopped halfway.
    ossira::BlendTreeConstant* tree = nullptr;
    ossira::StateConstant* state = nullptr;
    ossira::StateMachineConstant* machine = nullptr;
    ossira::LayerConstant* layer = nullptr;
    ossira::ValueArrayConstant* values = nullptr;
    ossira::ValueArray* defaults = nullptr;
    ossira::ControllerConstant* constant = nullptr;
};

// In the order the parts are freed: blend tree, state, state machine, layer,
// default values, parameter description, constant.
void DestroyParts(const Parts& parts, ossira::memory::Allocator& allocator)
{
    ossira::BlendTreeDestroy(parts.tree, allocator);
    ossira::DestroyStateConstant(parts.state, allocator);
    ossira::DestroyStateMachineConstant(parts.machine, allocator);
    ossira::DestroyLayerConstant(parts.layer, allocator);
    // The two value arrays are missing even from a complete constant when the source controller
    // has no parameters.
    if (parts.defaults != nullptr)
        ossira::ValueArrayDestroy(parts.defaults, allocator);
    if (parts.values != nullptr)
        ossira::ValueArrayConstantDestroy(parts.values, allocator);
    ossira::DestroyControllerConstant(parts.constant, allocator);
}
} // namespace sampling_constant_detail

// Returns null on failure, after handing the parts built so far to DestroyParts. The controller
// may be null; the result then has no parameters.
ossira::ControllerConstant* CreateSamplingControllerConstant(const AnimationClip& clip,
                                                             const ossira::ControllerConstant* controller,
                                                             ossira::memory::Allocator& allocator)
{
    const char* name = clip.GetName();
    const UInt32 id = CRC32End(CRC32Update(CRC32Begin(), name, std::strlen(name)));
    sampling_constant_detail::Parts parts;

    // The single-node blend tree over clip 0 of the sampling clip list.
    parts.tree = ossira::BlendTreeCreateSingleClip(0, allocator);
    if (parts.tree != nullptr)
    {
        // Node 0 is the tree's only node and is filled in place. With a single clip there is
        // nothing to blend between, so neither axis names a parameter.
        ossira::BlendTreeNodeConstant& node = *parts.tree->m_NodeArray.Get()[0].Get();
        node.m_BlendType = ossira::kBlend1d;
        node.m_BlendEventID = ossira::kBlendNoParameter;
        node.m_BlendEventYID = ossira::kBlendNoParameter;
        node.m_Duration = 1.0f;
        node.m_CycleOffset = 0.0f;
        node.m_Mirror = false;

        // The one state, named after the clip.
        ossira::StateConstant scalars;
        // The state has no parent path, so its name, path and full path are the same text and
        // share one hash.
        scalars.m_NameID = scalars.m_PathID = scalars.m_FullPathID = id;
        scalars.m_TagID = 0;
        scalars.m_SpeedParamID = scalars.m_MirrorParamID = scalars.m_CycleOffsetParamID = 0;
        scalars.m_Speed = 1.0f;
        scalars.m_CycleOffset = 0.0f;
        scalars.m_IKOnFeet = true;
        scalars.m_WriteDefaultValues = true;
        scalars.m_Loop = true;
        scalars.m_Mirror = false;
        // The address of the member serves as an array of one element; the state machine and layer
        // are passed the same way further down.
        parts.state = ossira::CreateStateConstant(nullptr, 0, &parts.tree, 1, scalars, allocator);
    }
    // One state machine with one motion set, and one full-body layer over it.
    if (parts.state != nullptr)
        parts.machine = ossira::CreateStateMachineConstant(&parts.state, 1, nullptr, 0, nullptr, 0, 0, 1, allocator);
    if (parts.machine != nullptr)
        parts.layer = ossira::CreateLayerConstant(0, 0, allocator);
    // Each step depends on the one before, so a non-null layer proves that the tree, state and
    // machine exist too.
    bool complete = parts.layer != nullptr;
    if (complete)
    {
        parts.layer->m_BodyMask = ossira::human::HumanPoseMaskFull();
        // The animator's own parameters, with their defaults.
        const ossira::ValueArrayConstant* parameters = controller != nullptr ? controller->m_Values.Get() : nullptr;
        if (parameters != nullptr)
        {
            // Cloned because DestroySamplingControllerConstant frees the values of its constant;
            // sharing them would free those of the animator's own controller.
            parts.values = ossira::ValueArrayConstantClone(parameters, parameters->m_Count, allocator);
            parts.defaults = parts.values != nullptr ? ossira::ValueArrayCreate(parts.values, allocator) : nullptr;
            // The defaults stay null when the clone failed as well, so this one test covers both
            // allocations.
            complete = parts.defaults != nullptr;
        }
    }
    if (complete)
        parts.constant = ossira::CreateControllerConstant(1, &parts.layer, 1, &parts.machine, parts.values,
                                                          parts.defaults, allocator);
    // Reached with a null constant after any failed step, not just a failed
    // CreateControllerConstant.
    if (parts.constant == nullptr)
    {
        sampling_constant_detail::DestroyParts(parts, allocator);
        return nullptr;
    }
    // Non-null defaults were made from the controller's parameters, so the controller cannot be
    // null here and needs no test of its own.
    if (parts.defaults != nullptr && controller->m_DefaultValues.Get() != nullptr)
        ossira::ValueArrayCopy(controller->m_DefaultValues.Get(), parts.defaults);
    return parts.constant;
}

void DestroySamplingControllerConstant(ossira::ControllerConstant* constant, ossira::memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    // All pointers are gathered before anything is freed, since each part is reached through the
    // one above it. Taking element 0 at each level suffices for constants made by
    // CreateSamplingControllerConstant, which have one of each; a constant with more layers or
    // states would lose only its first ones here.
    sampling_constant_detail::Parts parts;
    parts.constant = constant;
    parts.machine =
        constant->m_StateMachineArray.Get() != nullptr ? constant->m_StateMachineArray.Get()[0].Get() : nullptr;
    parts.state = parts.machine != nullptr && parts.machine->m_StateConstantArray.Get() != nullptr
                      ? parts.machine->m_StateConstantArray.Get()[0].Get()
                      : nullptr;
    parts.tree = parts.state != nullptr && parts.state->m_BlendTreeConstantArray.Get() != nullptr
                     ? parts.state->m_BlendTreeConstantArray.Get()[0].Get()
                     : nullptr;
    parts.layer = constant->m_LayerArray.Get() != nullptr ? constant->m_LayerArray.Get()[0].Get() : nullptr;
    parts.defaults = constant->m_DefaultValues.Get();
    parts.values = constant->m_Values.Get();
    sampling_constant_detail::DestroyParts(parts, allocator);
}
