#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Object.h"

// The script face of a playable: its handle record and version, laid out as
// the director's native handle, and the controller playable that state
// machine behaviours receive.
namespace DazazEngine
{
namespace Experimental
{
namespace Director
{
struct PlayableHandle
{
    System::IntPtr m_Handle;
    int32_t m_Version;

    static void DefineClass(ro2ded::ClassBuilder<PlayableHandle>& c);
};

struct AnimatorControllerPlayable
{
    PlayableHandle handle;

    static void DefineClass(ro2ded::ClassBuilder<AnimatorControllerPlayable>& c);
};
} // namespace Director
} // namespace Experimental
} // namespace DazazEngine

static_assert(sizeof(DazazEngine::Experimental::Director::PlayableHandle) == 16, "the native handle's layout");
static_assert(sizeof(DazazEngine::Experimental::Director::AnimatorControllerPlayable) == 16,
              "a handle and nothing else");
