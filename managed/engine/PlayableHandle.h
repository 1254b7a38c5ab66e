#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Object.h"

// The script face of a playable: its handle record and version, laid out as
// the director's native handle, and the controller playable that state
// machine behaviours receive.
namespace DazazEngine
{
struct AnimationClip;

namespace Experimental
{
namespace Director
{
struct PlayableHandle
{
    System::IntPtr m_Handle;
    int32_t m_Version;

    // Asks the engine whether the node still lives with this version.
    bool PlayableHandleIsValid() const;
    static bool PlayableHandleIsValidInternal(const PlayableHandle& handle);
    // Equal to another boxed handle of the same node and version only.
    bool PlayableHandleEquals(System::Object* other) const;
    int32_t PlayableHandleGetHashCode() const
    {
        return static_cast<int32_t>(reinterpret_cast<intptr_t>(m_Handle.m_value)) ^ m_Version;
    }
    static bool PlayableHandleOpEquality(PlayableHandle a, PlayableHandle b)
    {
        return a.m_Handle.m_value == b.m_Handle.m_value && a.m_Version == b.m_Version;
    }
    static bool PlayableHandleOpInequality(PlayableHandle a, PlayableHandle b)
    {
        return !PlayableHandleOpEquality(a, b);
    }

    static void DefineClass(ro2ded::ClassBuilder<PlayableHandle>& c);
};

struct AnimatorControllerPlayable
{
    PlayableHandle handle;

    static void DefineClass(ro2ded::ClassBuilder<AnimatorControllerPlayable>& c);
};
// A clip's playable: every accessor hands the engine the address of the
// handle inside the value.
struct AnimationClipPlayable
{
    PlayableHandle handle;

    AnimationClip* AnimationClipPlayableGetClip();
    float AnimationClipPlayableGetSpeed();
    void AnimationClipPlayableSetSpeed(float value);
    bool AnimationClipPlayableGetApplyFootIK();
    void AnimationClipPlayableSetApplyFootIK(bool value);
    bool AnimationClipPlayableGetRemoveStartOffset();
    void AnimationClipPlayableSetRemoveStartOffset(bool value);

    static void DefineClass(ro2ded::ClassBuilder<AnimationClipPlayable>& c);
};
} // namespace Director
} // namespace Experimental
} // namespace DazazEngine

static_assert(sizeof(DazazEngine::Experimental::Director::PlayableHandle) == 16, "the native handle's layout");
static_assert(sizeof(DazazEngine::Experimental::Director::AnimatorControllerPlayable) == 16,
              "a handle and nothing else");
static_assert(sizeof(DazazEngine::Experimental::Director::AnimationClipPlayable) == 16, "a handle and nothing else");
