#include "managed/engine/PlayableHandle.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"

namespace DazazEngine
{
namespace Experimental
{
namespace Director
{
namespace
{
constexpr const char* kDirectorNamespace = "DazazEngine.Experimental.Director";
}

void PlayableHandle::DefineClass(ro2ded::ClassBuilder<PlayableHandle>& c)
{
    c.Name(kEngineAssembly, kDirectorNamespace, "PlayableHandle")
        .Field("m_Handle", &PlayableHandle::m_Handle, ro2ded::kFieldPrivate)
        .Field("m_Version", &PlayableHandle::m_Version, ro2ded::kFieldPrivate);
}

void AnimatorControllerPlayable::DefineClass(ro2ded::ClassBuilder<AnimatorControllerPlayable>& c)
{
    c.Name(kEngineAssembly, kDirectorNamespace, "AnimatorControllerPlayable")
        .Field("handle", &AnimatorControllerPlayable::handle, ro2ded::kFieldPublic);
}
} // namespace Director
} // namespace Experimental
} // namespace DazazEngine
