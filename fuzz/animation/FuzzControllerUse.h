#pragma once

#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/ossira/animation/ControllerConstant.h"

// What the controller fuzzer does with a controller it has read: the
// lookups an animator makes of it.
namespace fuzz_controller_use
{
inline void Run(AnimatorController& controller)
{
    ossira::ControllerConstant* constant = controller.GetControllerConstant();
    if (constant == nullptr)
        return;
    for (UInt32 i = 0; i < constant->m_LayerCount; ++i)
        if (const ossira::LayerConstant* layer = constant->m_LayerArray[i].Get())
            controller.StringFromID(layer->m_Binding);
    const StateMachineBehaviourVectorDescription* description = controller.GetStateMachineBehaviourVectorDescription();
    for (const auto& range : description->m_StateMachineBehaviourRanges)
        description->FindBehaviours(range.first);
    controller.GetAnimationClipList();
    controller.GetStateMachineBehaviours();
}
} // namespace fuzz_controller_use
