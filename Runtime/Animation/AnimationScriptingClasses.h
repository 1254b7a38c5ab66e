#pragma once

#include "Runtime/scripting/ScriptingTypes.h"

// The managed classes the animation components, playables and their
// internal calls use, looked up once per build of the scripting caches.
struct AnimationScriptingClasses
{
    ScriptingClassPtr animationEvent = nullptr;
    ScriptingClassPtr animationState = nullptr;
    ScriptingClassPtr animator = nullptr;
    ScriptingClassPtr animatorClipInfo = nullptr;
    ScriptingClassPtr animatorControllerParameter = nullptr;
    ScriptingClassPtr animatorStateInfo = nullptr;
    ScriptingClassPtr animatorTransitionInfo = nullptr;
    ScriptingClassPtr animationClipPlayable = nullptr;
    ScriptingClassPtr animationLayerMixerPlayable = nullptr;
    ScriptingClassPtr animationMixerPlayable = nullptr;
    ScriptingClassPtr animationOffsetPlayable = nullptr;
    ScriptingClassPtr animationPlayable = nullptr;
    ScriptingClassPtr animatorControllerPlayable = nullptr;
    ScriptingClassPtr humanBone = nullptr;
    ScriptingClassPtr sharedBetweenAnimatorsAttribute = nullptr;
    ScriptingClassPtr skeletonBone = nullptr;
    ScriptingClassPtr stateMachineBehaviour = nullptr;
};

// Built on first use; the scripting caches' clean-up releases it and the
// next use builds it again.
const AnimationScriptingClasses& GetAnimationScriptingClasses();
void BuildAnimationScriptingClasses();
void ReleaseAnimationScriptingClasses();
