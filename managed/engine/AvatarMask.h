#pragma once

#include <cstdint>

#include "managed/engine/Object.h"

// Which humanoid body parts and which transform paths an animation layer
// drives. The mask lives in the engine; scripts switch parts and paths on and
// off.
namespace DazazEngine
{
struct Transform;

enum class AvatarMaskBodyPart : int32_t
{
    Root = 0,
    Body = 1,
    Head = 2,
    LeftLeg = 3,
    RightLeg = 4,
    LeftArm = 5,
    RightArm = 6,
    LeftFingers = 7,
    RightFingers = 8,
    LeftFootIK = 9,
    RightFootIK = 10,
    LeftHandIK = 11,
    RightHandIK = 12,
    LastBodyPart = 13,
};
void DefineClass(ro2ded::ClassBuilder<AvatarMaskBodyPart>& c);

struct AvatarMask : Object
{
    AvatarMask() { AvatarMaskConstruct(); }
    // Creates the native mask and binds it to this object.
    void AvatarMaskConstruct();

    bool GetHumanoidBodyPartActive(AvatarMaskBodyPart index);
    void SetHumanoidBodyPartActive(AvatarMaskBodyPart index, bool value);
    int32_t get_transformCount();
    void set_transformCount(int32_t value);
    // A missing or destroyed transform is refused before the engine is asked.
    void AvatarMaskAddTransformPath(Transform* transform, bool recursive = true);
    void AvatarMaskRemoveTransformPath(Transform* transform, bool recursive = true);
    // The one-argument managed forms: recursive.
    void AvatarMaskAddTransformPathRecursive(Transform* transform) { AvatarMaskAddTransformPath(transform, true); }
    void AvatarMaskRemoveTransformPathRecursive(Transform* transform)
    {
        AvatarMaskRemoveTransformPath(transform, true);
    }
    System::String* GetTransformPath(int32_t index);
    void SetTransformPath(int32_t index, System::String* path);
    bool GetTransformActive(int32_t index);
    void SetTransformActive(int32_t index, bool value);

    static void DefineClass(ro2ded::ClassBuilder<AvatarMask>& c);
};
} // namespace DazazEngine
