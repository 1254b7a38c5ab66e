#pragma once

#include <cstdint>

#include "managed/engine/RuntimeAnimatorController.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

// A controller that plays another controller's states with some clips
// replaced. The override table lives in the engine; scripts read and write it
// pair by pair or in bulk, and a bulk write tells the engine once.
namespace DazazEngine
{
struct AnimatorOverrideController : RuntimeAnimatorController
{
    using ClipPair = System::Collections::Generic::KeyValuePair<AnimationClip*, AnimationClip*>;
    using ClipPairs = System::Collections::Generic::List<ClipPair>;

    AnimatorOverrideController() { AnimatorOverrideControllerConstruct(); }
    explicit AnimatorOverrideController(RuntimeAnimatorController* controller)
    {
        AnimatorOverrideControllerConstruct(controller);
    }
    void AnimatorOverrideControllerConstruct();
    void AnimatorOverrideControllerConstruct(RuntimeAnimatorController* controller);

    RuntimeAnimatorController* get_runtimeAnimatorController();
    void set_runtimeAnimatorController(RuntimeAnimatorController* value);
    AnimationClip* AnimatorOverrideControllerGetItem(System::String* name);
    void AnimatorOverrideControllerSetItem(System::String* name, AnimationClip* value);
    AnimationClip* AnimatorOverrideControllerGetItem(AnimationClip* clip);
    void AnimatorOverrideControllerSetItem(AnimationClip* clip, AnimationClip* value);
    void Internal_SetClip(AnimationClip* originalClip, AnimationClip* overrideClip, bool notify = true);
    void SendNotification();
    AnimationClip* Internal_GetOriginalClip(int32_t index);
    AnimationClip* Internal_GetOverrideClip(AnimationClip* originalClip);
    int32_t get_overridesCount();
    // Fills the caller's list with exactly the engine's pairs, in its order.
    void AnimatorOverrideControllerGetOverrides(ClipPairs* overrides);
    // Sets every pair without a notification each, then notifies once (also
    // for an empty collection).
    void AnimatorOverrideControllerApplyOverrides(ClipPairs* overrides);

    static void DefineClass(ro2ded::ClassBuilder<AnimatorOverrideController>& c);
};
} // namespace DazazEngine
