// The native side of "DazazEngine.HumanTrait": the human body model's muscles
// and bones in the public bone numbering.

#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/String.h"

namespace HumanTraitBindingsDetail
{
// Answers script queries about the human body model by forwarding them to HumanTrait. The two
// totals are constants written here, while the name arrays take their length from HumanTrait's
// lists, so a change to those lists does not reach the totals by itself. Bone arguments and
// results use the public numbering, which is why the Public variants are called. Name lists pass
// through Strings, which builds the managed array.
const SInt32 kMuscleCount = 95, kBoneCount = 55;

SInt32 GetMuscleCount()
{
    return kMuscleCount;
}
SInt32 GetBoneCount()
{
    return kBoneCount;
}
ScriptingArrayPtr Strings(const dynamic_array<core::string>& texts)
{
    // The elements are references to managed strings, hence the pointer-sized element. The length
    // comes from the list: three texts fill elements 0 to 2, and an empty list gives an empty
    // array rather than null.
    ScriptingArrayPtr array =
        NewScriptingArray(ro2ded::ClassOf<System::String>(), sizeof(ScriptingStringPtr), int32_t(texts.size()));
    for (size_t i = 0; i < texts.size(); ++i)
        SetScriptingArrayStringElement(array, int32_t(i),
                                       NewScriptingStringWithLength(texts[i].c_str(), texts[i].size()));
    return array;
}
ScriptingArrayPtr GetMuscleName()
{
    // The array is built anew on each call, so a script that changes its copy does not affect
    // later callers; one that needs many names should fetch the array once.
    return Strings(HumanTrait::GetMuscleNames());
}
ScriptingArrayPtr GetBoneName()
{
    return Strings(HumanTrait::GetPublicBoneNames());
}
SInt32 MuscleFromBone(SInt32 bone, SInt32 dof)
{
    return HumanTrait::PublicMuscleFromBone(bone, dof);
}
SInt32 BoneFromMuscle(SInt32 muscle)
{
    return HumanTrait::PublicBoneFromMuscle(muscle);
}
bool RequiredBone(SInt32 bone)
{
    return HumanTrait::PublicRequiredBone(bone);
}
SInt32 GetRequiredBoneCount()
{
    // Asks HumanTrait for the count instead of tallying RequiredBone over the bones, so the two
    // answers agree only as far as HumanTrait keeps them in step.
    return HumanTrait::RequiredBoneCount();
}
float GetMuscleDefaultMin(SInt32 muscle)
{
    return HumanTrait::GetMuscleDefaultMin(muscle);
}
float GetMuscleDefaultMax(SInt32 muscle)
{
    return HumanTrait::GetMuscleDefaultMax(muscle);
}
SInt32 GetParentBone(SInt32 bone)
{
    return HumanTrait::PublicGetParentBone(bone);
}

const ScriptingInternalCall kHumanTraitCalls[] = {
    {"DazazEngine.HumanTrait::get_MuscleCount", &GetMuscleCount},
    {"DazazEngine.HumanTrait::get_BoneCount", &GetBoneCount},
    {"DazazEngine.HumanTrait::get_MuscleName", &GetMuscleName},
    {"DazazEngine.HumanTrait::get_BoneName", &GetBoneName},
    {"DazazEngine.HumanTrait::MuscleFromBone", &MuscleFromBone},
    {"DazazEngine.HumanTrait::BoneFromMuscle", &BoneFromMuscle},
    {"DazazEngine.HumanTrait::RequiredBone", &RequiredBone},
    {"DazazEngine.HumanTrait::get_RequiredBoneCount", &GetRequiredBoneCount},
    {"DazazEngine.HumanTrait::GetMuscleDefaultMin", &GetMuscleDefaultMin},
    {"DazazEngine.HumanTrait::GetMuscleDefaultMax", &GetMuscleDefaultMax},
    {"DazazEngine.HumanTrait::GetParentBone", &GetParentBone},
};
const InternalCallGroup kHumanTraitGroup("DazazEngine.HumanTrait", kHumanTraitCalls);
} // namespace HumanTraitBindingsDetail
