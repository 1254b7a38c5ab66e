#pragma once

#include "platform/ro2ded/System/Object.h"

namespace DazazEngine
{
struct Animator;
}
namespace System
{
struct String;
}

// How long the clip is that an animator's override controller plays in place
// of a named base clip, so that effects can be timed to the clip actually
// playing.
struct AnimatorOverrideClipLength : System::Object
{
    static constexpr const char* kMissingPrefix = "No override clip for ";
    static constexpr const char* kMissingSeparator = " on ";

    // Seconds; 0 without an animator, a name, an override controller or a
    // pair for that name. A pair without its override clip is logged.
    static float GetLength(DazazEngine::Animator* animator, System::String* clipName);

    static void DefineClass(ro2ded::ClassBuilder<AnimatorOverrideClipLength>& c);
};
