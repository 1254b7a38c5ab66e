/*
 * Binds the override controller's members to engine calls and registers them with the runtime
 * under their script names. Most members pass straight through to one entry of a table of internal
 * calls, each bound by a textual signature. The two bulk operations are built on those members:
 * reading walks the engine's originals by index and looks up each replacement, and writing sets
 * each pair silently before a single notification. No override is cached on this side.
 */
#include "managed/engine/AnimatorOverrideController.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"

namespace DazazEngine
{
namespace AnimatorOverrideControllerCalls
{
// The template argument is the C++ signature and the string names the engine's function. The
// compiler cannot compare the two, so a changed parameter has to be changed in both.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
using Self = AnimatorOverrideController;
// Joins the class prefix to the member by literal concatenation, so the argument must be a string
// literal. For get_overridesCount() the result is
// "DazazEngine.AnimatorOverrideController::get_overridesCount()".
#define OVERRIDE_CALL(name) "DazazEngine.AnimatorOverrideController::" name
// This signature lists the controller object itself as its first parameter. The entries below take
// Self* in C++ too but leave it out of their text, so the two styles must not be mixed up when
// adding a call.
Call<void(Self*, RuntimeAnimatorController*)>
    create(OVERRIDE_CALL("Internal_CreateAnimatorOverrideController(DazazEngine.AnimatorOverrideController,"
                         "DazazEngine.RuntimeAnimatorController)"));
Call<RuntimeAnimatorController*(Self*)> getController(OVERRIDE_CALL("get_runtimeAnimatorController()"));
Call<void(Self*, RuntimeAnimatorController*)>
    setController(OVERRIDE_CALL("set_runtimeAnimatorController(DazazEngine.RuntimeAnimatorController)"));
Call<AnimationClip*(Self*, System::String*, bool)>
    getClipByName(OVERRIDE_CALL("Internal_GetClipByName(System.String,System.Boolean)"));
Call<void(Self*, System::String*, AnimationClip*)>
    setClipByName(OVERRIDE_CALL("Internal_SetClipByName(System.String,DazazEngine.AnimationClip)"));
Call<AnimationClip*(Self*, AnimationClip*, bool)>
    getClip(OVERRIDE_CALL("Internal_GetClip(DazazEngine.AnimationClip,System.Boolean)"));
Call<void(Self*, AnimationClip*, AnimationClip*, bool)>
    setClip(OVERRIDE_CALL("Internal_SetClip(DazazEngine.AnimationClip,DazazEngine.AnimationClip,System.Boolean)"));
Call<void(Self*)> sendNotification(OVERRIDE_CALL("SendNotification()"));
Call<AnimationClip*(Self*, int32_t)> getOriginalClip(OVERRIDE_CALL("Internal_GetOriginalClip(System.Int32)"));
Call<AnimationClip*(Self*, AnimationClip*)>
    getOverrideClip(OVERRIDE_CALL("Internal_GetOverrideClip(DazazEngine.AnimationClip)"));
Call<int32_t(Self*)> getOverridesCount(OVERRIDE_CALL("get_overridesCount()"));
#undef OVERRIDE_CALL
} // namespace AnimatorOverrideControllerCalls

void AnimatorOverrideController::AnimatorOverrideControllerConstruct()
{
    // The default constructor uses the same engine call as the other one, with null for the
    // controller; set_runtimeAnimatorController can supply one later.
    AnimatorOverrideControllerCalls::create(this, nullptr);
}
void AnimatorOverrideController::AnimatorOverrideControllerConstruct(RuntimeAnimatorController* controller)
{
    AnimatorOverrideControllerCalls::create(this, controller);
}

RuntimeAnimatorController* AnimatorOverrideController::get_runtimeAnimatorController()
{
    return AnimatorOverrideControllerCalls::getController(this);
}
void AnimatorOverrideController::set_runtimeAnimatorController(RuntimeAnimatorController* value)
{
    AnimatorOverrideControllerCalls::setController(this, value);
}
AnimationClip* AnimatorOverrideController::AnimatorOverrideControllerGetItem(System::String* name)
{
    return AnimatorOverrideControllerCalls::getClipByName(this, name, true);
}
void AnimatorOverrideController::AnimatorOverrideControllerSetItem(System::String* name, AnimationClip* value)
{
    // The call by name has no notify flag, unlike the one by clip, which is why the bulk write
    // goes through Internal_SetClip.
    AnimatorOverrideControllerCalls::setClipByName(this, name, value);
}
AnimationClip* AnimatorOverrideController::AnimatorOverrideControllerGetItem(AnimationClip* clip)
{
    return AnimatorOverrideControllerCalls::getClip(this, clip, true);
}
void AnimatorOverrideController::AnimatorOverrideControllerSetItem(AnimationClip* clip, AnimationClip* value)
{
    // Passes true for notify, so every single assignment asks for its own notification. For many
    // pairs AnimatorOverrideControllerApplyOverrides asks once.
    AnimatorOverrideControllerCalls::setClip(this, clip, value, true);
}
void AnimatorOverrideController::Internal_SetClip(AnimationClip* originalClip, AnimationClip* overrideClip, bool notify)
{
    AnimatorOverrideControllerCalls::setClip(this, originalClip, overrideClip, notify);
}
void AnimatorOverrideController::SendNotification()
{
    AnimatorOverrideControllerCalls::sendNotification(this);
}
AnimationClip* AnimatorOverrideController::Internal_GetOriginalClip(int32_t index)
{
    // The index is handed over unchecked. AnimatorOverrideControllerGetOverrides keeps it between
    // 0 and the count minus 1.
    return AnimatorOverrideControllerCalls::getOriginalClip(this, index);
}
AnimationClip* AnimatorOverrideController::Internal_GetOverrideClip(AnimationClip* originalClip)
{
    return AnimatorOverrideControllerCalls::getOverrideClip(this, originalClip);
}
int32_t AnimatorOverrideController::get_overridesCount()
{
    return AnimatorOverrideControllerCalls::getOverridesCount(this);
}

void AnimatorOverrideController::AnimatorOverrideControllerGetOverrides(ClipPairs* overrides)
{
    if (overrides == nullptr)
        ro2ded::RaiseArgumentNullException("overrides");
    const int32_t count = get_overridesCount();
    // Grows the list once so that the adds below need no reallocation, and never shrinks it: with
    // 10 overrides a capacity of 4 becomes 10, while 16 stays 16 and can be reused by the next
    // call.
    if (overrides->get_Capacity() < count)
        overrides->set_Capacity(count);
    // Old entries must go before the loop, since Add appends; without this a reused list would
    // hold the earlier pairs as well. With a count of 0 the caller gets an empty list.
    overrides->Clear();
    for (int32_t i = 0; i < count; ++i)
    {
        AnimationClip* original = Internal_GetOriginalClip(i);
        // The replacement is looked up by the original clip and not by the index, so the original
        // has to be fetched first.
        overrides->Add(ClipPair{original, Internal_GetOverrideClip(original)});
    }
}

void AnimatorOverrideController::AnimatorOverrideControllerApplyOverrides(ClipPairs* overrides)
{
    // Checked before the loop, so a null list changes no clip and sends no notification.
    if (overrides == nullptr)
        ro2ded::RaiseArgumentNullException("overrides");
    // The count is read again before every pair: a collection may change
    // under the engine's callbacks.
    for (int32_t i = 0; i < overrides->get_Count(); ++i)
    {
        AnimationClip* original = overrides->get_Item(i).get_Key();
        AnimationClip* replacement = overrides->get_Item(i).get_Value();
        // False holds back the notification for this pair; the call after the loop stands in for
        // all of them, so three pairs cause one notification and not three.
        Internal_SetClip(original, replacement, false);
    }
    SendNotification();
}

void AnimatorOverrideController::DefineClass(ro2ded::ClassBuilder<AnimatorOverrideController>& c)
{
    using T = AnimatorOverrideController;
    // The casts choose between the overloads by name and by clip, which a bare member pointer
    // would leave ambiguous; both pairs share the script names get_Item and set_Item. The default
    // for notify in Internal_SetClip is not part of its member pointer, so that method is
    // registered with all three parameters.
    c.Name(kEngineAssembly, kEngineNamespace, "AnimatorOverrideController")
        .Parent<RuntimeAnimatorController>()
        .Constructor<>()
        .Constructor<RuntimeAnimatorController*>()
        .Method("get_runtimeAnimatorController", &T::get_runtimeAnimatorController)
        .Method("set_runtimeAnimatorController", &T::set_runtimeAnimatorController)
        .Method("get_Item", static_cast<AnimationClip* (T::*)(System::String*)>(&T::AnimatorOverrideControllerGetItem))
        .Method("set_Item",
                static_cast<void (T::*)(System::String*, AnimationClip*)>(&T::AnimatorOverrideControllerSetItem))
        .Method("get_Item", static_cast<AnimationClip* (T::*)(AnimationClip*)>(&T::AnimatorOverrideControllerGetItem))
        .Method("set_Item",
                static_cast<void (T::*)(AnimationClip*, AnimationClip*)>(&T::AnimatorOverrideControllerSetItem))
        .Method("Internal_SetClip", &T::Internal_SetClip)
        .Method("SendNotification", &T::SendNotification)
        .Method("Internal_GetOriginalClip", &T::Internal_GetOriginalClip)
        .Method("Internal_GetOverrideClip", &T::Internal_GetOverrideClip)
        .Method("get_overridesCount", &T::get_overridesCount)
        .Method("GetOverrides", &T::AnimatorOverrideControllerGetOverrides)
        .Method("ApplyOverrides", &T::AnimatorOverrideControllerApplyOverrides);
}
} // namespace DazazEngine
