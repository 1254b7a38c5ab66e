#pragma once

#include "Runtime/Animation/AnimatorControllerPlayable.h"

struct StateKey;
struct ScriptingArguments;

// Message ids of state machine behaviours.
enum StateMachineBehaviourMessage
{
    kOnStateEnter = 1,
    kOnStateExit = 2,
    kOnStateUpdate = 4,
    kOnStateMove = 8,
    kOnStateIK = 16,
    kOnStateMachineEnter = 32,
    kOnStateMachineExit = 64
};

// Calls the method of the message on every enabled behaviour the context's
// sender lists for key, in order, while the sender stays valid. Arguments
// are the kind's own; a method declaring one parameter more also gets the
// controller playable. True when any call completed without exception.
bool SendStateMachineBehaviourMessage(const StateMachineBehaviourContext& context, const StateKey& key,
                                      const ScriptingArguments& arguments, int messageId, bool isState);
// (owner, state info, layer), keyed by the state's full path and the layer.
bool SendStateMessage(const StateMachineBehaviourContext& context, const AnimatorStateInfo& info, int layer,
                      int messageId);
// (owner, path hash), keyed by the state machine's path and the layer.
bool SendStateMachineMessage(const StateMachineBehaviourContext& context, int pathHash, int layer, int messageId);
