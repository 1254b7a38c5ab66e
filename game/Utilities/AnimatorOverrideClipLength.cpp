/*
 * Finds the length of the clip that an animator's override controller plays in place of a named
 * base clip. It walks the controller's pairs of base and replacement clip, and the first live base
 * clip with the wanted name decides the result. Without a usable replacement the result is 0, so
 * callers cannot tell the reasons apart.
 */
#include "game/Utilities/AnimatorOverrideClipLength.h"

#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/AnimationClip.h"
#include "managed/engine/Animator.h"
#include "managed/engine/AnimatorOverrideController.h"
#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

float AnimatorOverrideClipLength::GetLength(DazazEngine::Animator* animator, System::String* clipName)
{
    using DazazEngine::AnimatorOverrideController;
    using DazazEngine::Object;
    if (!Object::ObjectToBool(animator) || System::String::IsNullOrEmpty(clipName))
        return 0.0f;
    // Only an override controller itself; a plain controller replaces nothing.
    DazazEngine::RuntimeAnimatorController* controller = animator->get_runtimeAnimatorController();
    // The class is compared exactly, so an instance of a derived class also gives 0. This match is
    // what makes the static_cast below valid.
    if (controller == nullptr ||
        reinterpret_cast<Ro2DedObject*>(controller)->klass != ro2ded::ClassOf<AnimatorOverrideController>())
        return 0.0f;
    auto* overrides = ro2ded::New<AnimatorOverrideController::ClipPairs>();
    static_cast<AnimatorOverrideController*>(controller)->AnimatorOverrideControllerGetOverrides(overrides);
    for (int32_t i = 0; i < overrides->get_Count(); ++i)
    {
        AnimatorOverrideController::ClipPair pair = overrides->get_Item(i);
        DazazEngine::AnimationClip* base = pair.get_Key();
        // A missing base clip is skipped before its name is read. With pairs (Idle, A) and (Run,
        // B), "Run" passes over the first and returns B's length.
        if (!Object::ObjectToBool(base) || !System::String::Equals(base->get_name(), clipName))
            continue;
        DazazEngine::AnimationClip* replacement = pair.get_Value();
        // A destroyed override clip is as missing as none: it has no length.
        if (!Object::ObjectToBool(replacement))
        {
            // The search ends here, even if a later pair has the same base name.
            GameLog::LogError(System::String::New(std::string(kMissingPrefix) + ro2ded::ToUtf8(clipName) +
                                                  kMissingSeparator +
                                                  ro2ded::ToUtf8(animator->get_gameObject()->get_name())));
            return 0.0f;
        }
        return replacement->get_length();
    }
    // No base clip had the name: 0 again, but without a log entry.
    return 0.0f;
}

void AnimatorOverrideClipLength::DefineClass(ro2ded::ClassBuilder<AnimatorOverrideClipLength>& c)
{
    c.Name("Assembly-CSharp.dll", "", "AnimatorOverrideClipLength")
        .Method("GetLength", &AnimatorOverrideClipLength::GetLength);
}
