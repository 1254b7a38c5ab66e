#pragma once

#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"

// Removes a character's bone transforms below its animator, keeping the named
// ones exposed, and rebuilds them from its avatar.
namespace DazazEngine
{
struct GameObject;

struct AnimatorUtility : System::Object
{
    AnimatorUtility() = default;
    static void OptimizeTransformHierarchy(GameObject* go, System::ArrayOf<System::String*>* exposedTransforms);
    static void DeoptimizeTransformHierarchy(GameObject* go);

    static void DefineClass(ro2ded::ClassBuilder<AnimatorUtility>& c);
};
} // namespace DazazEngine
