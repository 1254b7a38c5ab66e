/*
 * Exposes the engine's table of human muscles and bones to managed code as static members. Each
 * one passes its arguments to a matching internal call and returns the result as it came, so no
 * state is kept here and the members can be called in any order.
 */
#include "managed/engine/HumanTrait.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace HumanTraitCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
using Names = System::ArrayOf<System::String*>;
// Puts the class prefix before the member name by joining adjacent string literals, so the
// argument has to be a literal itself.
#define TRAIT_CALL(name) "DazazEngine.HumanTrait::" name
Call<int32_t()> muscleCount(TRAIT_CALL("get_MuscleCount()"));
Call<Names*()> muscleName(TRAIT_CALL("get_MuscleName()"));
Call<int32_t()> boneCount(TRAIT_CALL("get_BoneCount()"));
Call<Names*()> boneName(TRAIT_CALL("get_BoneName()"));
// The C++ parameter types and the types in the string describe one signature and have to change
// together: two int32_t here, two System.Int32 there.
Call<int32_t(int32_t, int32_t)> muscleFromBone(TRAIT_CALL("MuscleFromBone(System.Int32,System.Int32)"));
Call<int32_t(int32_t)> boneFromMuscle(TRAIT_CALL("BoneFromMuscle(System.Int32)"));
Call<bool(int32_t)> requiredBone(TRAIT_CALL("RequiredBone(System.Int32)"));
Call<int32_t()> requiredBoneCount(TRAIT_CALL("get_RequiredBoneCount()"));
Call<float(int32_t)> muscleDefaultMin(TRAIT_CALL("GetMuscleDefaultMin(System.Int32)"));
Call<float(int32_t)> muscleDefaultMax(TRAIT_CALL("GetMuscleDefaultMax(System.Int32)"));
Call<int32_t(int32_t)> parentBone(TRAIT_CALL("GetParentBone(System.Int32)"));
#undef TRAIT_CALL
} // namespace HumanTraitCalls

int32_t HumanTrait::get_MuscleCount()
{
    return HumanTraitCalls::muscleCount();
}
// The array is handed on as the engine call returned it; nothing is copied or cached at this
// level.
System::ArrayOf<System::String*>* HumanTrait::get_MuscleName()
{
    return HumanTraitCalls::muscleName();
}
int32_t HumanTrait::get_BoneCount()
{
    return HumanTraitCalls::boneCount();
}
System::ArrayOf<System::String*>* HumanTrait::get_BoneName()
{
    return HumanTraitCalls::boneName();
}
// Neither the bone index nor the axis is checked here; both reach the engine as given, in this
// order.
int32_t HumanTrait::MuscleFromBone(int32_t i, int32_t dofIndex)
{
    return HumanTraitCalls::muscleFromBone(i, dofIndex);
}
int32_t HumanTrait::BoneFromMuscle(int32_t i)
{
    return HumanTraitCalls::boneFromMuscle(i);
}
bool HumanTrait::RequiredBone(int32_t i)
{
    return HumanTraitCalls::requiredBone(i);
}
int32_t HumanTrait::get_RequiredBoneCount()
{
    return HumanTraitCalls::requiredBoneCount();
}
float HumanTrait::GetMuscleDefaultMin(int32_t i)
{
    return HumanTraitCalls::muscleDefaultMin(i);
}
float HumanTrait::GetMuscleDefaultMax(int32_t i)
{
    return HumanTraitCalls::muscleDefaultMax(i);
}
int32_t HumanTrait::GetParentBone(int32_t i)
{
    return HumanTraitCalls::parentBone(i);
}

// Registers the eleven members under their managed names. They are static C++ functions, so none
// of them needs a HumanTrait object, though a parameterless constructor is registered as well.
void HumanTrait::DefineClass(ro2ded::ClassBuilder<HumanTrait>& c)
{
    using T = HumanTrait;
    c.Name(kEngineAssembly, kEngineNamespace, "HumanTrait")
        .Constructor<>()
        .Method("get_MuscleCount", &T::get_MuscleCount)
        .Method("get_MuscleName", &T::get_MuscleName)
        .Method("get_BoneCount", &T::get_BoneCount)
        .Method("get_BoneName", &T::get_BoneName)
        .Method("MuscleFromBone", &T::MuscleFromBone)
        .Method("BoneFromMuscle", &T::BoneFromMuscle)
        .Method("RequiredBone", &T::RequiredBone)
        .Method("get_RequiredBoneCount", &T::get_RequiredBoneCount)
        .Method("GetMuscleDefaultMin", &T::GetMuscleDefaultMin)
        .Method("GetMuscleDefaultMax", &T::GetMuscleDefaultMax)
        .Method("GetParentBone", &T::GetParentBone);
}
} // namespace DazazEngine
