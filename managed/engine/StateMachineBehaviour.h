#pragma once

#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassOf.h"

// The base of scripts an animator state machine notifies about its states:
// a scriptable object of its own. The state and state-machine callbacks take
// the animator's records and come with the managed animator.
namespace DazazEngine
{
struct StateMachineBehaviour : ScriptableObject
{
    // User-provided, so construction over an engine-bound wrapper keeps its
    // native pointer (an implicit one would zero the object first).
    StateMachineBehaviour() {}

    static void DefineClass(ro2ded::ClassBuilder<StateMachineBehaviour>& c);
};
} // namespace DazazEngine
