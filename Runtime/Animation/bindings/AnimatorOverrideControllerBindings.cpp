// The native side of "DazazEngine.AnimatorOverrideController": override
// controllers made by scripts, the controller they wrap, and their clip
// overrides by clip or by name. Clips cross as instance IDs.

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace AnimatorOverrideControllerBindingsDetail
{
// Every call below except the creating one gets its native controller here. A wrapper without a
// native object raises in GetNativeOrRaise, so callers use the reference without a null test.
AnimatorOverrideController& OverrideOf(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<AnimatorOverrideController>(self);
}

void CreateAnimatorOverrideController(ScriptingObjectPtr self, ScriptingObjectPtr controller)
{
    // The native object is built in a fixed order: made by type, Reset, tied to the script object,
    // awakened, and only then given its controller.
    auto* created = static_cast<AnimatorOverrideController*>(
        Object::CreateByType(AnimatorOverrideController::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
    created->Reset();
    // From here on OverrideOf(self) finds this controller, which the other calls depend on.
    ConnectScriptingWrapper(self, created);
    created->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    // An override of an override wraps the plain controller underneath.
    RuntimeAnimatorController* innermost =
        AnimatorOverrideController::FindInnermostController(GetNativeOrNull<RuntimeAnimatorController>(controller));
    // If B is created over override A, and A wraps plain controller C, B stores C's ID and not
    // A's. With a null controller nothing is found and the stored ID is kInstanceIDNone, so the
    // object still exists but wraps nothing.
    created->SetAnimatorController(innermost != nullptr ? innermost->GetInstanceID() : kInstanceIDNone);
}

ScriptingObjectPtr GetRuntimeAnimatorController(ScriptingObjectPtr self)
{
    // The wrapped controller is kept as an ID, so its script object is looked up anew on each
    // read.
    return GetScriptingWrapperForInstanceID(OverrideOf(self).GetControllerID());
}
void SetRuntimeAnimatorController(ScriptingObjectPtr self, ScriptingObjectPtr controller)
{
    AnimatorOverrideController& target = OverrideOf(self);
    target.SetAnimatorController(GetInstanceIDFromScriptingObject(controller));
}

ScriptingObjectPtr GetClipByName(ScriptingObjectPtr self, ScriptingStringPtr name, bool returnEffectiveClip)
{
    // self is resolved before the name is converted, so a missing native object raises whatever
    // the name holds.
    AnimatorOverrideController& target = OverrideOf(self);
    core::string text;
    // A name that fails the checked conversion ends the call with null before any lookup. The two
    // strings tell which script member and which argument were at fault.
    if (!ScriptingStringToCoreStringChecked(name, "AnimatorOverrideController.this[string]", "name", text))
        return nullptr;
    return GetScriptingWrapperForInstanceID(target.GetClipByName(text.c_str(), returnEffectiveClip));
}
void SetClipByName(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr clip)
{
    AnimatorOverrideController& target = OverrideOf(self);
    core::string text;
    if (!ScriptingStringToCoreStringChecked(name, "AnimatorOverrideController.this[string]", "name", text))
        return;
    // The last argument is fixed to true, so the script has no say in it here, unlike the notify
    // flag of SetClip.
    target.SetClipByName(text.c_str(), GetInstanceIDFromScriptingObject(clip), true);
}
ScriptingObjectPtr GetClip(ScriptingObjectPtr self, ScriptingObjectPtr original, bool returnEffectiveClip)
{
    AnimatorOverrideController& target = OverrideOf(self);
    // The original clip is the key, and returnEffectiveClip is handed on unchanged, as in the
    // lookup by name.
    return GetScriptingWrapperForInstanceID(
        target.GetClip(GetInstanceIDFromScriptingObject(original), returnEffectiveClip));
}
void SetClip(ScriptingObjectPtr self, ScriptingObjectPtr original, ScriptingObjectPtr replacement, bool notify)
{
    AnimatorOverrideController& target = OverrideOf(self);
    // With notify false a script can change several clips in a row and then call SendNotification
    // once, instead of notifying for each pair.
    target.SetClip(GetInstanceIDFromScriptingObject(original), GetInstanceIDFromScriptingObject(replacement), notify);
}
void SendNotification(ScriptingObjectPtr self)
{
    OverrideOf(self).SendNotification();
}
ScriptingObjectPtr GetOriginalClip(ScriptingObjectPtr self, SInt32 index)
{
    // Overrides are read in two steps: the index gives the original clip, and that clip, not the
    // index, is the key for GetOverrideClip.
    return GetScriptingWrapperForInstanceID(OverrideOf(self).GetOriginalClip(index));
}
ScriptingObjectPtr GetOverrideClip(ScriptingObjectPtr self, ScriptingObjectPtr original)
{
    AnimatorOverrideController& target = OverrideOf(self);
    return GetScriptingWrapperForInstanceID(target.GetOverrideClip(GetInstanceIDFromScriptingObject(original)));
}
SInt32 GetOverridesCount(ScriptingObjectPtr self)
{
    // The native count is narrowed to the signed 32-bit integer that a script int is.
    return SInt32(OverrideOf(self).GetOverridesCount());
}

// Each entry ties a managed method's full name to the function that serves it. The name must match
// the script side exactly, so property accessors appear under their get_ and set_ names.
const ScriptingInternalCall kAnimatorOverrideControllerCalls[] = {
    {"DazazEngine.AnimatorOverrideController::Internal_CreateAnimatorOverrideController",
     &CreateAnimatorOverrideController},
    {"DazazEngine.AnimatorOverrideController::get_runtimeAnimatorController", &GetRuntimeAnimatorController},
    {"DazazEngine.AnimatorOverrideController::set_runtimeAnimatorController", &SetRuntimeAnimatorController},
    {"DazazEngine.AnimatorOverrideController::Internal_GetClipByName", &GetClipByName},
    {"DazazEngine.AnimatorOverrideController::Internal_SetClipByName", &SetClipByName},
    {"DazazEngine.AnimatorOverrideController::Internal_GetClip", &GetClip},
    {"DazazEngine.AnimatorOverrideController::Internal_SetClip", &SetClip},
    {"DazazEngine.AnimatorOverrideController::SendNotification", &SendNotification},
    {"DazazEngine.AnimatorOverrideController::Internal_GetOriginalClip", &GetOriginalClip},
    {"DazazEngine.AnimatorOverrideController::Internal_GetOverrideClip", &GetOverrideClip},
    {"DazazEngine.AnimatorOverrideController::get_overridesCount", &GetOverridesCount},
};
// A namespace-scope object, so its constructor receives the table during static initialisation and
// no function here has to be called for it.
const InternalCallGroup kAnimatorOverrideControllerGroup("DazazEngine.AnimatorOverrideController",
                                                         kAnimatorOverrideControllerCalls);
} // namespace AnimatorOverrideControllerBindingsDetail
