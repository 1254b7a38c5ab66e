// The native side of "DazazEngine.Animator": the properties the component
// keeps itself and the parameter requests it forwards to its controller
// playables.

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace AnimatorComponentBindingsDetail
{
Animator& AnimatorOf(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Animator>(self);
}

SInt32 GetCullingMode(ScriptingObjectPtr self)
{
    return AnimatorOf(self).GetCullingMode();
}
void SetCullingMode(ScriptingObjectPtr self, SInt32 mode)
{
    AnimatorOf(self).SetCullingMode(mode);
}
bool GetHasBoundPlayables(ScriptingObjectPtr self)
{
    return AnimatorOf(self).HasBoundPlayables();
}

// A by-name request: the name is hashed, and a failure is reported under it.
template <typename Request> void ByName(ScriptingObjectPtr self, ScriptingStringPtr name, Request request)
{
    Animator& animator = AnimatorOf(self);
    const core::string text = ScriptingStringToCoreString(name);
    const int result = request(animator, Animator::StringToHash(text.c_str()));
    if (result != kParameterSucceeded)
        animator.ReportParameterError(result, text.c_str());
}
void SetTriggerString(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    ByName(self, name, [](Animator& animator, int id) { return animator.SetTrigger(id); });
}
void ResetTriggerString(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    ByName(self, name, [](Animator& animator, int id) { return animator.ResetTrigger(id); });
}

const ScriptingInternalCall kAnimatorCalls[] = {
    {"DazazEngine.Animator::get_cullingMode", &GetCullingMode},
    {"DazazEngine.Animator::set_cullingMode", &SetCullingMode},
    {"DazazEngine.Animator::get_hasBoundPlayables", &GetHasBoundPlayables},
    {"DazazEngine.Animator::SetTriggerString", &SetTriggerString},
    {"DazazEngine.Animator::ResetTriggerString", &ResetTriggerString},
};
const InternalCallGroup kAnimatorGroup("DazazEngine.Animator", kAnimatorCalls);
} // namespace AnimatorComponentBindingsDetail
