// The native side of "DazazEngine.RuntimeAnimatorController": the clips a
// controller plays, as a new managed array.

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/AnimationClip.h"
#include "platform/ro2ded/ClassOf.h"

namespace RuntimeAnimatorControllerBindingsDetail
{
ScriptingArrayPtr GetAnimationClips(ScriptingObjectPtr self)
{
    const AnimationClipVector clips = GetNativeOrRaise<RuntimeAnimatorController>(self).GetAnimationClips();
    ScriptingArrayPtr result = NewScriptingArray(ro2ded::ClassOf<DazazEngine::AnimationClip>(),
                                                 sizeof(ScriptingObjectPtr), static_cast<int32_t>(clips.size()));
    // A clip that is gone leaves null in its place.
    for (size_t i = 0; i < clips.size(); ++i)
        SetScriptingArrayElement(result, static_cast<int32_t>(i), GetScriptingWrapperForInstanceID(clips[i]));
    return result;
}

const ScriptingInternalCall kRuntimeAnimatorControllerCalls[] = {
    {"DazazEngine.RuntimeAnimatorController::get_animationClips", &GetAnimationClips},
};
const InternalCallGroup kRuntimeAnimatorControllerGroup("DazazEngine.RuntimeAnimatorController",
                                                        kRuntimeAnimatorControllerCalls);
} // namespace RuntimeAnimatorControllerBindingsDetail
