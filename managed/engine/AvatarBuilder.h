#pragma once

#include "managed/engine/AnimationRecords.h"
#include "managed/engine/HumanPoseHandler.h"

// Builds avatars for a rig at run time: a humanoid one from a description of
// its bones, or a generic one rooted at a named transform.
namespace DazazEngine
{
struct GameObject;

struct AvatarBuilder : System::Object
{
    AvatarBuilder() = default;
    // A missing or destroyed game object is refused before the engine is
    // asked; the engine gets a copy of the description.
    static Avatar* AvatarBuilderBuildHumanAvatar(GameObject* go, const HumanDescription& humanDescription);
    static Avatar* BuildGenericAvatar(GameObject* go, System::String* rootMotionTransformName);

    static void DefineClass(ro2ded::ClassBuilder<AvatarBuilder>& c);
};
} // namespace DazazEngine
