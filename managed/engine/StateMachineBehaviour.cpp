/*
 * Supplies the empty default bodies of the state machine callbacks and registers them with the
 * managed class description. Both forms of a callback go under one managed name, so only the
 * parameter list tells them apart. The member functions are not virtual: a C++ subclass would hide
 * them rather than override them, and the entries in DefineClass are what publish them by name. A
 * new callback therefore needs a body here and an entry there.
 */
#include "managed/engine/StateMachineBehaviour.h"

#include "managed/engine/Animator.h"
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/PlayableHandle.h"
#include "platform/ro2ded/ClassBuilder.h"

namespace DazazEngine
{
// The parameters are unnamed and unread, so a null animator or playable does no harm in these
// bodies. AnimatorStateInfo is taken by value, so its full definition has to be included here; the
// header only declares it.
void StateMachineBehaviour::OnStateEnter(Animator*, AnimatorStateInfo, int32_t) {}
void StateMachineBehaviour::OnStateEnter(Animator*, AnimatorStateInfo, int32_t, Playable*) {}
void StateMachineBehaviour::OnStateUpdate(Animator*, AnimatorStateInfo, int32_t) {}
void StateMachineBehaviour::OnStateUpdate(Animator*, AnimatorStateInfo, int32_t, Playable*) {}
void StateMachineBehaviour::OnStateExit(Animator*, AnimatorStateInfo, int32_t) {}
void StateMachineBehaviour::OnStateExit(Animator*, AnimatorStateInfo, int32_t, Playable*) {}
void StateMachineBehaviour::OnStateMove(Animator*, AnimatorStateInfo, int32_t) {}
void StateMachineBehaviour::OnStateMove(Animator*, AnimatorStateInfo, int32_t, Playable*) {}
void StateMachineBehaviour::OnStateIK(Animator*, AnimatorStateInfo, int32_t) {}
void StateMachineBehaviour::OnStateIK(Animator*, AnimatorStateInfo, int32_t, Playable*) {}
void StateMachineBehaviour::OnStateMachineEnter(Animator*, int32_t) {}
void StateMachineBehaviour::OnStateMachineEnter(Animator*, int32_t, Playable*) {}
void StateMachineBehaviour::OnStateMachineExit(Animator*, int32_t) {}
void StateMachineBehaviour::OnStateMachineExit(Animator*, int32_t, Playable*) {}

namespace
{
using Self = StateMachineBehaviour;
using StateCallback = void (Self::*)(Animator*, AnimatorStateInfo, int32_t);
using StatePlayableCallback = void (Self::*)(Animator*, AnimatorStateInfo, int32_t, Self::Playable*);
using MachineCallback = void (Self::*)(Animator*, int32_t);
using MachinePlayableCallback = void (Self::*)(Animator*, int32_t, Self::Playable*);
} // namespace

// Each callback name stands for two overloads, so its address alone has no single type. The cast
// to one of the four aliases picks the match: StateCallback takes the three-parameter
// OnStateEnter, StatePlayableCallback the four-parameter one. A signature that matches no overload
// fails to compile.
void StateMachineBehaviour::DefineClass(ro2ded::ClassBuilder<StateMachineBehaviour>& c)
{
    // The short form first: within one class the first declared is the one
    // a script that declares neither is given.
    c.Name(kEngineAssembly, kEngineNamespace, "StateMachineBehaviour")
        .Parent<ScriptableObject>()
        .Constructor<>()
        .Method("OnStateEnter", StateCallback(&Self::OnStateEnter))
        .Method("OnStateEnter", StatePlayableCallback(&Self::OnStateEnter))
        .Method("OnStateUpdate", StateCallback(&Self::OnStateUpdate))
        .Method("OnStateUpdate", StatePlayableCallback(&Self::OnStateUpdate))
        .Method("OnStateExit", StateCallback(&Self::OnStateExit))
        .Method("OnStateExit", StatePlayableCallback(&Self::OnStateExit))
        .Method("OnStateMove", StateCallback(&Self::OnStateMove))
        .Method("OnStateMove", StatePlayableCallback(&Self::OnStateMove))
        .Method("OnStateIK", StateCallback(&Self::OnStateIK))
        .Method("OnStateIK", StatePlayableCallback(&Self::OnStateIK))
        .Method("OnStateMachineEnter", MachineCallback(&Self::OnStateMachineEnter))
        .Method("OnStateMachineEnter", MachinePlayableCallback(&Self::OnStateMachineEnter))
        .Method("OnStateMachineExit", MachineCallback(&Self::OnStateMachineExit))
        .Method("OnStateMachineExit", MachinePlayableCallback(&Self::OnStateMachineExit));
}
} // namespace DazazEngine
