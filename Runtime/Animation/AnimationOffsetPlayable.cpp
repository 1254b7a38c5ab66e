/*
 * Ties the node to its script class: a class query is compared with the registered offset class
 * first, where null never matches, and then goes to the base node.
 */
#include "Runtime/Animation/AnimationOffsetPlayable.h"

#include "Runtime/Animation/AnimationScriptingClasses.h"

AnimationOffsetPlayable::AnimationOffsetPlayable(ScriptingClassPtr scriptClass) : AnimationPlayable(scriptClass) {}

ScriptingClassPtr AnimationOffsetPlayable::GetScriptClass() const
{
    return GetAnimationScriptingClasses().animationOffsetPlayable;
}

bool AnimationOffsetPlayable::IsOfScriptClass(ScriptingClassPtr klass) const
{
    return (klass != nullptr && klass == GetAnimationScriptingClasses().animationOffsetPlayable) ||
           AnimationPlayable::IsOfScriptClass(klass);
}
