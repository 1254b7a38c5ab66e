// The native side of "DazazEngine.AvatarMask": masks made by scripts, their
// body parts and their transform paths (a weight above 0.5 is active).

#include "Runtime/Animation/AvatarMask.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace AvatarMaskBindingsDetail
{
// Gives scripts access to native avatar masks. Create makes a mask and ties it to the managed
// wrapper, and the other calls start by turning that wrapper back into its mask through MaskOf,
// which yields a reference, so they hold no null tests of their own. After that they mostly
// convert arguments and forward. The table at the end pairs the managed method names with these
// functions, and the group built from it registers them.
AvatarMask& MaskOf(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<AvatarMask>(self);
}

void Create(ScriptingObjectPtr self)
{
    auto* mask = static_cast<AvatarMask*>(
        Object::CreateByType(AvatarMask::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
    // The mask gets its default state before the wrapper is connected, so a script can't reach a
    // half-initialised object. The awake step comes last and therefore runs on a mask that already
    // has its wrapper.
    mask->Reset();
    ConnectScriptingWrapper(self, mask);
    mask->AwakeAfterLoad(kInstantiateAwakeFromLoad);
}
bool GetHumanoidBodyPartActive(ScriptingObjectPtr self, SInt32 index)
{
    return MaskOf(self).GetHumanoidBodyPartActive(index);
}
void SetHumanoidBodyPartActive(ScriptingObjectPtr self, SInt32 index, bool value)
{
    MaskOf(self).SetHumanoidBodyPartActive(index, value ? 1 : 0);
}
SInt32 GetTransformCount(ScriptingObjectPtr self)
{
    return MaskOf(self).GetTransformCount();
}
// Each transform path is an element the mask makes at once: a count past
// what any hierarchy holds would ask for gigabytes.
constexpr SInt32 kMaxMaskTransforms = 1 << 20;
void SetTransformCount(ScriptingObjectPtr self, SInt32 count)
{
    AvatarMask& mask = MaskOf(self);
    if (count > kMaxMaskTransforms)
    {
        WarningString(FormatString("AvatarMask.transformCount %d is out of range (0 to %d); the count is kept", count,
                                   kMaxMaskTransforms)
                          .c_str(),
                      mask.GetInstanceID());
        return;
    }
    mask.SetTransformCount(count);
}
void AddTransformPath(ScriptingObjectPtr self, ScriptingObjectPtr transform, bool recursive)
{
    // The mask is resolved in a statement of its own, so a bad self is met before the transform is
    // looked at.
    AvatarMask& mask = MaskOf(self);
    mask.AddTransformPath(GetNativeOrRaise<Transform>(transform), recursive);
}
void RemoveTransformPath(ScriptingObjectPtr self, ScriptingObjectPtr transform, bool recursive)
{
    AvatarMask& mask = MaskOf(self);
    mask.RemoveTransformPath(GetNativeOrRaise<Transform>(transform), recursive);
}
ScriptingStringPtr GetTransformPath(ScriptingObjectPtr self, SInt32 index)
{
    // Kept in a local because the pointer from c_str() must stay valid while the managed string is
    // built from it.
    const core::string path = MaskOf(self).GetTransformPath(index);
    return NewScriptingStringWithLength(path.c_str(), path.size());
}
void SetTransformPath(ScriptingObjectPtr self, SInt32 index, ScriptingStringPtr path)
{
    AvatarMask& mask = MaskOf(self);
    mask.SetTransformPath(index, ScriptingStringToCoreString(path));
}
bool GetTransformActive(ScriptingObjectPtr self, SInt32 index)
{
    // The comparison is strict, so a weight of exactly 0.5 reads as inactive.
    return MaskOf(self).GetTransformWeight(index) > 0.5f;
}
void SetTransformActive(ScriptingObjectPtr self, SInt32 index, bool value)
{
    // Only the two end values are written, so a partial weight does not survive a round trip: 0.7
    // reads as true, and setting true again stores 1.
    MaskOf(self).SetTransformWeight(index, value ? 1.0f : 0.0f);
}

const ScriptingInternalCall kAvatarMaskCalls[] = {
    {"DazazEngine.AvatarMask::Internal_Create", &Create},
    {"DazazEngine.AvatarMask::GetHumanoidBodyPartActive", &GetHumanoidBodyPartActive},
    {"DazazEngine.AvatarMask::SetHumanoidBodyPartActive", &SetHumanoidBodyPartActive},
    {"DazazEngine.AvatarMask::get_transformCount", &GetTransformCount},
    {"DazazEngine.AvatarMask::set_transformCount", &SetTransformCount},
    {"DazazEngine.AvatarMask::Internal_AddTransformPath", &AddTransformPath},
    {"DazazEngine.AvatarMask::Internal_RemoveTransformPath", &RemoveTransformPath},
    {"DazazEngine.AvatarMask::GetTransformPath", &GetTransformPath},
    {"DazazEngine.AvatarMask::SetTransformPath", &SetTransformPath},
    {"DazazEngine.AvatarMask::GetTransformActive", &GetTransformActive},
    {"DazazEngine.AvatarMask::SetTransformActive", &SetTransformActive},
};
// Defined after the table because objects in one source file are initialised in order of
// definition.
const InternalCallGroup kAvatarMaskGroup("DazazEngine.AvatarMask", kAvatarMaskCalls);
} // namespace AvatarMaskBindingsDetail
