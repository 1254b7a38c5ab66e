#include "managed/engine/PlayableHandle.h"

#include "managed/engine/AnimationClip.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/Objects.h"

namespace DazazEngine
{
namespace Experimental
{
namespace Director
{
namespace
{
constexpr const char* kDirectorNamespace = "DazazEngine.Experimental.Director";

ro2ded::InternalCall<bool(PlayableHandle*)>
    isValidInternal("DazazEngine.Experimental.Director.PlayableHandle::INTERNAL_CALL_IsValidInternal("
                    "DazazEngine.Experimental.Director.PlayableHandle&)");
#define CLIP_PLAYABLE_CALL(name, rest)                                                                                 \
    "DazazEngine.Experimental.Director.AnimationClipPlayable::INTERNAL_CALL_" name                                     \
    "(DazazEngine.Experimental.Director.PlayableHandle&" rest ")"
ro2ded::InternalCall<AnimationClip*(PlayableHandle*)> getClip(CLIP_PLAYABLE_CALL("GetAnimationClip", ""));
ro2ded::InternalCall<float(PlayableHandle*)> getSpeed(CLIP_PLAYABLE_CALL("GetSpeed", ""));
ro2ded::InternalCall<void(PlayableHandle*, float)> setSpeed(CLIP_PLAYABLE_CALL("SetSpeed", ",System.Single"));
ro2ded::InternalCall<bool(PlayableHandle*)> getApplyFootIK(CLIP_PLAYABLE_CALL("GetApplyFootIK", ""));
ro2ded::InternalCall<void(PlayableHandle*, bool)> setApplyFootIK(CLIP_PLAYABLE_CALL("SetApplyFootIK",
                                                                                    ",System.Boolean"));
ro2ded::InternalCall<bool(PlayableHandle*)> getRemoveStartOffset(CLIP_PLAYABLE_CALL("GetRemoveStartOffset", ""));
ro2ded::InternalCall<void(PlayableHandle*, bool)> setRemoveStartOffset(CLIP_PLAYABLE_CALL("SetRemoveStartOffset",
                                                                                          ",System.Boolean"));
#undef CLIP_PLAYABLE_CALL
} // namespace

bool PlayableHandle::PlayableHandleIsValidInternal(const PlayableHandle& handle)
{
    // The engine reads a copy, never the caller's handle.
    PlayableHandle copy = handle;
    return isValidInternal(&copy);
}

bool PlayableHandle::PlayableHandleIsValid() const
{
    return PlayableHandleIsValidInternal(*this);
}

bool PlayableHandle::PlayableHandleEquals(System::Object* other) const
{
    if (other == nullptr || other->klass != ro2ded::ClassOf<PlayableHandle>())
        return false;
    const PlayableHandle& theirs = *static_cast<const PlayableHandle*>(ro2ded::ValueData(other));
    return m_Version == theirs.m_Version && m_Handle.m_value == theirs.m_Handle.m_value;
}

void PlayableHandle::DefineClass(ro2ded::ClassBuilder<PlayableHandle>& c)
{
    using T = PlayableHandle;
    c.Name(kEngineAssembly, kDirectorNamespace, "PlayableHandle")
        .Field("m_Handle", &T::m_Handle, ro2ded::kFieldPrivate)
        .Field("m_Version", &T::m_Version, ro2ded::kFieldPrivate)
        .Method("IsValid", &T::PlayableHandleIsValid)
        .Method("IsValidInternal", &T::PlayableHandleIsValidInternal)
        .Override(System::Object::EqualsSlot, &T::PlayableHandleEquals)
        .Override(System::Object::GetHashCodeSlot, &T::PlayableHandleGetHashCode)
        .Method("op_Equality", &T::PlayableHandleOpEquality)
        .Method("op_Inequality", &T::PlayableHandleOpInequality);
}

void AnimatorControllerPlayable::DefineClass(ro2ded::ClassBuilder<AnimatorControllerPlayable>& c)
{
    c.Name(kEngineAssembly, kDirectorNamespace, "AnimatorControllerPlayable")
        .Field("handle", &AnimatorControllerPlayable::handle, ro2ded::kFieldPublic);
}
AnimationClip* AnimationClipPlayable::AnimationClipPlayableGetClip()
{
    return getClip(&handle);
}
float AnimationClipPlayable::AnimationClipPlayableGetSpeed()
{
    return getSpeed(&handle);
}
void AnimationClipPlayable::AnimationClipPlayableSetSpeed(float value)
{
    setSpeed(&handle, value);
}
bool AnimationClipPlayable::AnimationClipPlayableGetApplyFootIK()
{
    return getApplyFootIK(&handle);
}
void AnimationClipPlayable::AnimationClipPlayableSetApplyFootIK(bool value)
{
    setApplyFootIK(&handle, value);
}
bool AnimationClipPlayable::AnimationClipPlayableGetRemoveStartOffset()
{
    return getRemoveStartOffset(&handle);
}
void AnimationClipPlayable::AnimationClipPlayableSetRemoveStartOffset(bool value)
{
    setRemoveStartOffset(&handle, value);
}

void AnimationClipPlayable::DefineClass(ro2ded::ClassBuilder<AnimationClipPlayable>& c)
{
    using T = AnimationClipPlayable;
    c.Name(kEngineAssembly, kDirectorNamespace, "AnimationClipPlayable")
        .Field("handle", &T::handle, ro2ded::kFieldPublic)
        .Method("get_clip", &T::AnimationClipPlayableGetClip)
        .Method("get_speed", &T::AnimationClipPlayableGetSpeed)
        .Method("set_speed", &T::AnimationClipPlayableSetSpeed)
        .Method("get_applyFootIK", &T::AnimationClipPlayableGetApplyFootIK)
        .Method("set_applyFootIK", &T::AnimationClipPlayableSetApplyFootIK)
        .Method("get_removeStartOffset", &T::AnimationClipPlayableGetRemoveStartOffset)
        .Method("set_removeStartOffset", &T::AnimationClipPlayableSetRemoveStartOffset);
}
} // namespace Director
} // namespace Experimental
} // namespace DazazEngine
