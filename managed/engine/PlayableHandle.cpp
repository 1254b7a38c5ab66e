#include "managed/engine/PlayableHandle.h"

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
} // namespace Director
} // namespace Experimental
} // namespace DazazEngine
