/*
 * Hands each avatar request to one engine call; only the humanoid path does work of its own first,
 * a liveness check and a copy of the description.
 */
#include "managed/engine/AvatarBuilder.h"

#include "managed/engine/Component.h"
#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"

namespace DazazEngine
{
namespace AvatarBuilderCalls
{
ro2ded::InternalCall<Avatar*(GameObject*, HumanDescription*)>
    buildHuman("DazazEngine.AvatarBuilder::INTERNAL_CALL_BuildHumanAvatarMono(DazazEngine.GameObject,"
               "DazazEngine.HumanDescription&)");
ro2ded::InternalCall<Avatar*(GameObject*, System::String*)>
    buildGeneric("DazazEngine.AvatarBuilder::BuildGenericAvatar(DazazEngine.GameObject,System.String)");
} // namespace AvatarBuilderCalls

Avatar* AvatarBuilder::AvatarBuilderBuildHumanAvatar(GameObject* go, const HumanDescription& humanDescription)
{
    if (!DazazEngine::Object::ObjectToBool(go))
        ro2ded::RaiseNullReferenceException();
    // The engine takes the description by reference through a non-const pointer, so it is given a
    // local copy; a write to the struct itself then cannot reach the caller's const object.
    HumanDescription copy = humanDescription;
    return AvatarBuilderCalls::buildHuman(go, &copy);
}

Avatar* AvatarBuilder::BuildGenericAvatar(GameObject* go, System::String* rootMotionTransformName)
{
    // Both arguments go on as they are: a null or destroyed game object is left to the engine
    // here, unlike in the humanoid path.
    return AvatarBuilderCalls::buildGeneric(go, rootMotionTransformName);
}

void AvatarBuilder::DefineClass(ro2ded::ClassBuilder<AvatarBuilder>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "AvatarBuilder")
        .Constructor<>()
        .Method("BuildHumanAvatar", &AvatarBuilder::AvatarBuilderBuildHumanAvatar)
        .Method("BuildGenericAvatar", &AvatarBuilder::BuildGenericAvatar);
}
} // namespace DazazEngine
