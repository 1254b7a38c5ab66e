#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassOf.h"

// The base of scripts an animator state machine notifies about its states:
// a scriptable object of its own. Every callback comes in two forms, the
// second with the controller playable; the base ones do nothing, so a script
// declares only those it needs.
namespace DazazEngine
{
struct Animator;
struct AnimatorStateInfo;
namespace Experimental::Director
{
struct AnimatorControllerPlayable;
}

struct StateMachineBehaviour : ScriptableObject
{
    using Playable = Experimental::Director::AnimatorControllerPlayable;

    // User-provided, so construction over an engine-bound wrapper keeps its
    // native pointer (an implicit one would zero the object first).
    StateMachineBehaviour() {}

    void OnStateEnter(Animator* animator, AnimatorStateInfo stateInfo, int32_t layerIndex);
    void OnStateEnter(Animator* animator, AnimatorStateInfo stateInfo, int32_t layerIndex, Playable* controller);
    void OnStateUpdate(Animator* animator, AnimatorStateInfo stateInfo, int32_t layerIndex);
    void OnStateUpdate(Animator* animator, AnimatorStateInfo stateInfo, int32_t layerIndex, Playable* controller);
    void OnStateExit(Animator* animator, AnimatorStateInfo stateInfo, int32_t layerIndex);
    void OnStateExit(Animator* animator, AnimatorStateInfo stateInfo, int32_t layerIndex, Playable* controller);
    void OnStateMove(Animator* animator, AnimatorStateInfo stateInfo, int32_t layerIndex);
    void OnStateMove(Animator* animator, AnimatorStateInfo stateInfo, int32_t layerIndex, Playable* controller);
    void OnStateIK(Animator* animator, AnimatorStateInfo stateInfo, int32_t layerIndex);
    void OnStateIK(Animator* animator, AnimatorStateInfo stateInfo, int32_t layerIndex, Playable* controller);
    void OnStateMachineEnter(Animator* animator, int32_t stateMachinePathHash);
    void OnStateMachineEnter(Animator* animator, int32_t stateMachinePathHash, Playable* controller);
    void OnStateMachineExit(Animator* animator, int32_t stateMachinePathHash);
    void OnStateMachineExit(Animator* animator, int32_t stateMachinePathHash, Playable* controller);

    static void DefineClass(ro2ded::ClassBuilder<StateMachineBehaviour>& c);
};
} // namespace DazazEngine
