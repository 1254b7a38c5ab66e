/*
 * Drives a controller constant the way a running animator would. Run stops if there is no
 * constant, otherwise makes the lookups and hands the constant to UpdateStateMachines. That
 * function builds one memory and one workspace for all machines, then enters each machine and
 * steps it with mixers that live only for that machine's turn. The parameter values belong to the
 * shared memory, so each machine starts with what the one before left there.
 */
#pragma once

#include <vector>

#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/ossira/animation/ControllerConstant.h"

// What the controller fuzzer does with a controller it has read: the
// lookups an animator makes of it, then its memory and workspace built from
// the constant and every state machine entered and updated a few times with
// changing parameters, mixers and play requests, and a memory snapshot.
namespace fuzz_controller_use
{
// Stands in for a real mixer by recording a clip index and a weight per input, with -1 meaning
// nothing connected. Access goes through at(), so an input index past the count throws instead of
// touching other memory.
class FuzzMixer final : public ossira::MotionSetMixer
{
public:
    explicit FuzzMixer(UInt32 inputs) : m_Clips(inputs, -1), m_Weights(inputs, 0.0f) {}
    UInt32 GetInputCount() const override { return static_cast<UInt32>(m_Clips.size()); }
    bool ConnectClip(UInt32 input, SInt32 clip) override
    {
        // Reports whether the clip differs from the one held: connecting clip 3 twice to an empty
        // input returns true, then false.
        const bool changed = m_Clips.at(input) != clip;
        m_Clips.at(input) = clip;
        return changed;
    }
    void DisconnectInput(UInt32 input) override { m_Clips.at(input) = -1; }
    bool IsInputConnected(UInt32 input) const override { return m_Clips.at(input) != -1; }
    void SetInputWeight(UInt32 input, float weight) override { m_Weights.at(input) = weight; }
    float GetInputWeight(UInt32 input) const override { return m_Weights.at(input); }
    // The state is ignored; the at() call is there only to check the index.
    void SetInputState(UInt32 input, const ossira::ClipInputState&) override { m_Clips.at(input); }
    void NotifyInput(UInt32 input, SInt32) override { m_Clips.at(input); }
    void SetMixerWeight(float) override {}
    void Clear() override { std::fill(m_Clips.begin(), m_Clips.end(), -1); }

private:
    std::vector<SInt32> m_Clips;
    std::vector<float> m_Weights;
};

inline void UpdateStateMachines(ossira::ControllerConstant& constant)
{
    ossira::memory::OssiraAllocator heap(kMemAnimation);
    ossira::ControllerMemory* memory = ossira::CreateControllerMemory(&constant, heap);
    ossira::ControllerWorkspace* workspace = ossira::CreateControllerWorkspace(&constant, heap);
    // One index walks the arrays of both objects below, so their machine counts must agree.
    if (memory != nullptr && workspace != nullptr && memory->m_StateMachineCount == workspace->m_StateMachineCount &&
        !memory->m_Values.IsNull())
    {
        ossira::ValueArray& values = *memory->m_Values;
        for (UInt32 i = 0; i < memory->m_StateMachineCount; ++i)
        {
            const ossira::StateMachineConstant* machine = constant.m_StateMachineArray[i].Get();
            ossira::StateMachineMemory* machineMemory = memory->m_StateMachineMemory[i].Get();
            ossira::StateMachineWorkspace* machineWorkspace = workspace->m_StateMachineWorkspace[i];
            ossira::StateMachineOutput* output = workspace->m_StateMachineOutput[i];
            if (machine == nullptr || machineMemory == nullptr || machineWorkspace == nullptr || output == nullptr)
                continue;
            const UInt32 motionSets = machine->m_MotionSetCount < 4 ? machine->m_MotionSetCount : 4;
            std::vector<FuzzMixer> mixers;
            // The lists below keep pointers into this vector, so it must not reallocate while it
            // fills. Three motion sets reserve six mixers: 0, 2 and 4 are current, 1, 3 and 5 are
            // next.
            mixers.reserve(motionSets * 2);
            std::vector<ossira::MotionSetMixer*> current, next;
            for (UInt32 m = 0; m < motionSets; ++m)
            {
                mixers.emplace_back(machineWorkspace->m_NodeCapacity);
                current.push_back(&mixers.back());
                mixers.emplace_back(machineWorkspace->m_NodeCapacity);
                next.push_back(&mixers.back());
            }
            // The output borrows the arrays of these local vectors and gets at most four motion
            // sets, matching the mixers made above.
            output->m_MotionSetCount = motionSets;
            output->m_CurrentMixers = current.data();
            output->m_NextMixers = next.data();
            ossira::AnimatorStateRequest request;
            ossira::StateMachineInput input;
            input.m_ParameterConstant = constant.m_Values.Get();
            input.m_Values = &values;
            input.m_TriggerBytes = workspace->m_ParameterBytes;
            input.m_TriggerByteCount = workspace->m_ParameterByteCount;
            ossira::InitStateMachine(*machine, input, *output, *machineMemory, *machineWorkspace);
            // Includes a step of no time and one of a million seconds.
            const float steps[] = {0.1f, 0.5f, 0.0f, 2.5f, 0.3f, 1.0e6f};
            for (UInt32 s = 0; s < sizeof(steps) / sizeof(steps[0]); ++s)
            {
                // Floats rise from -0.5 at step 0 to 1.5 at step 5 and change sign between step 1
                // (-0.1) and step 2 (0.3), so comparisons with zero can change their result.
                for (UInt32 f = 0; f < values.m_FloatCount; ++f)
                    values.m_FloatValues[f] = static_cast<float>(s) * 0.4f - 0.5f;
                // Each bool flips at every step, and neighbours hold opposite values.
                for (UInt32 b = 0; b < values.m_BoolCount; ++b)
                    values.m_BoolValues[b] = ((s + b) & 1) != 0;
                for (UInt32 n = 0; n < values.m_IntCount; ++n)
                    values.m_IntValues[n] = static_cast<SInt32>(s);
                // Only the third step carries a play request, aimed at the last state. The count
                // test keeps the index below from wrapping round when there are no states.
                if (s == 2 && machine->m_StateConstantCount != 0)
                {
                    const ossira::StateConstant* last =
                        machine->m_StateConstantArray[machine->m_StateConstantCount - 1].Get();
                    request.m_StateID = last != nullptr ? static_cast<SInt32>(last->m_NameID) : 0;
                    request.m_Duration = 0.2f;
                    input.m_Request = &request;
                }
                input.m_DeltaTime = steps[s];
                ossira::EvaluateStateMachine(*machine, input, *output, *machineMemory, *machineWorkspace);
                // Drops the request after the step, so it is seen by one evaluation only.
                input.m_Request = nullptr;
            }
            // The mixer vectors end with this iteration while the workspace lives on, so the
            // borrowed pointers are cleared first.
            output->m_CurrentMixers = nullptr;
            output->m_NextMixers = nullptr;
            output->m_MotionSetCount = 0;
        }
        UInt32 size = 0;
        // The snapshot is released with a single Deallocate, unlike the memory it was copied from,
        // which has its own destroy function.
        if (ossira::ControllerMemory* snapshot = ossira::CopyControllerMemory(*memory, heap, size))
            heap.Deallocate(snapshot);
    }
    ossira::DestroyControllerWorkspace(workspace, heap);
    ossira::DestroyControllerMemory(memory, heap);
}

inline void Run(AnimatorController& controller)
{
    ossira::ControllerConstant* constant = controller.GetControllerConstant();
    if (constant == nullptr)
        return;
    // Empty layer entries are skipped; the others have their binding looked up as a string.
    for (UInt32 i = 0; i < constant->m_LayerCount; ++i)
        if (const ossira::LayerConstant* layer = constant->m_LayerArray[i].Get())
            controller.StringFromID(layer->m_Binding);
    const StateMachineBehaviourVectorDescription* description = controller.GetStateMachineBehaviourVectorDescription();
    for (const auto& range : description->m_StateMachineBehaviourRanges)
        description->FindBehaviours(range.first);
    controller.GetAnimationClipList();
    controller.GetStateMachineBehaviours();
    UpdateStateMachines(*constant);
}
} // namespace fuzz_controller_use
