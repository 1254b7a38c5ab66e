#pragma once

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationPlayable.h"
#include "Runtime/scripting/ScriptingTypes.h"

namespace Dazaz
{
class Component;
}
namespace DazazEngine
{
struct AnimationEvent;
}

// The managed form of an event, field by field (the object reference as its
// wrapper, null when empty or gone; who fired it from the run-time links).
void AnimationEventToManaged(const AnimationEvent& event, DazazEngine::AnimationEvent& managed);
// A new managed event filled from event (its constructor does not run); null
// when the managed class is missing.
ScriptingObjectPtr NewManagedAnimationEvent(const AnimationEvent& event);
// The native form of a managed event: strings as UTF-8 (null gives empty), the
// object as its instance ID (0 for null); the run-time links are left alone.
void AnimationEventFromManaged(const DazazEngine::AnimationEvent& managed, AnimationEvent& event);

// Calls the event's function on every script of the target's game object
// that has a method of that name, with the argument its parameter asks for;
// a method that cannot take one is reported and skipped. False (nothing
// called) when the game object is inactive.
bool FireAnimationEvent(AnimationEvent& event, Dazaz::Component& target, AnimationState* stateSender,
                        const AnimatorStateInfo* stateInfo, const AnimatorClipInfo* clipInfo);

// Fires, through FireAnimationEvent on target (the animator), the clip's
// events that one animator step from previousTime to time passes (see
// CollectAnimatorClipEvents), with the step's state and clip info.
void FireAnimatorClipEvents(AnimationClip& clip, float previousTime, float time, float direction, bool loopStart,
                            const AnimatorStateInfo* stateInfo, const AnimatorClipInfo* clipInfo,
                            Dazaz::Component& target);
// The same for one evaluated clip's event sample (its clip, time window,
// direction, loop-start flag, state and clip info) as the animator collects
// them after its evaluation.
void FireAnimatorClipEvents(const AnimationEventSample& sample, Dazaz::Component& target);
