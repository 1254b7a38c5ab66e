/*
 * Lets scripts read the clips of an animator controller by forwarding one getter to the engine,
 * and registers the class as a constructible child of Object.
 */
#include "managed/engine/RuntimeAnimatorController.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace RuntimeAnimatorControllerCalls
{
ro2ded::InternalCall<System::ArrayOf<AnimationClip*>*(RuntimeAnimatorController*)>
    getAnimationClips("DazazEngine.RuntimeAnimatorController::get_animationClips()");
} // namespace RuntimeAnimatorControllerCalls

System::ArrayOf<AnimationClip*>* RuntimeAnimatorController::get_animationClips()
{
    // The controller itself goes first as the instance; the signature text lists only declared
    // parameters, so its brackets stay empty.
    return RuntimeAnimatorControllerCalls::getAnimationClips(this);
}

void RuntimeAnimatorController::DefineClass(ro2ded::ClassBuilder<RuntimeAnimatorController>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "RuntimeAnimatorController")
        .Parent<Object>()
        .Constructor<>()
        .Method("get_animationClips", &RuntimeAnimatorController::get_animationClips);
}
} // namespace DazazEngine
