// The native side of "DazazEngine.Animator": the properties the component
// keeps itself.

#include "Runtime/Animation/Animator.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingExceptions.h"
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

const ScriptingInternalCall kAnimatorCalls[] = {
    {"DazazEngine.Animator::get_cullingMode", &GetCullingMode},
    {"DazazEngine.Animator::set_cullingMode", &SetCullingMode},
    {"DazazEngine.Animator::get_hasBoundPlayables", &GetHasBoundPlayables},
};
const InternalCallGroup kAnimatorGroup("DazazEngine.Animator", kAnimatorCalls);
} // namespace AnimatorComponentBindingsDetail
