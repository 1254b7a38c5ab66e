#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"

// The fixed table of the human body as the engine defines it: its muscles
// and bones, their names, and how they relate.
namespace DazazEngine
{
struct HumanTrait : System::Object
{
    HumanTrait() = default;

    static int32_t get_MuscleCount();
    static System::ArrayOf<System::String*>* get_MuscleName();
    static int32_t get_BoneCount();
    static System::ArrayOf<System::String*>* get_BoneName();
    // -1 when the bone has no muscle on that axis (0 to 2).
    static int32_t MuscleFromBone(int32_t i, int32_t dofIndex);
    static int32_t BoneFromMuscle(int32_t i);
    static bool RequiredBone(int32_t i);
    static int32_t get_RequiredBoneCount();
    static float GetMuscleDefaultMin(int32_t i);
    static float GetMuscleDefaultMax(int32_t i);
    static int32_t GetParentBone(int32_t i);

    static void DefineClass(ro2ded::ClassBuilder<HumanTrait>& c);
};
} // namespace DazazEngine
