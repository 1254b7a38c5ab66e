#pragma once

#include "managed/engine/AnimationClip.h"
#include "platform/ro2ded/System/Array.h"

// An animator's controller asset, as scripts see it: the clips it plays.
namespace DazazEngine
{
struct RuntimeAnimatorController : Object
{
    // A new array of the clips the native controller lists.
    System::ArrayOf<AnimationClip*>* get_animationClips();

    static void DefineClass(ro2ded::ClassBuilder<RuntimeAnimatorController>& c);
};
} // namespace DazazEngine
