// The native side of "DazazEngine.Motion" (what every motion answers) and
// "DazazEngine.AnimationClip": frame rate, length, wrap mode, bounds and flags
// of a clip, its creation for a managed constructor, and the curve operations
// that change it.

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEventDispatch.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/MonoScript.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingObjectQueries.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/AnimationCurve.h"
#include "managed/engine/AnimationEvent.h"
#include "platform/ro2ded/ClassOf.h"

namespace AnimationClipBindingsDetail
{
// Resolves the native motion behind a managed object. It raises a script exception when there is
// none, so the getters below can use the reference without a test.
Motion& MotionOf(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Motion>(self);
}

// Answers with the motion's GetLength, while AnimationClip.length further down reads
// GetClipLength; the two properties rest on different native queries.
float GetAverageDuration(ScriptingObjectPtr self)
{
    return MotionOf(self).GetLength();
}
float GetAverageAngularSpeed(ScriptingObjectPtr self)
{
    return MotionOf(self).GetAverageAngularSpeed();
}
// The vector is written through a pointer the managed side supplies. The entries named
// INTERNAL_get_ and INTERNAL_set_ pass their structs this way, while scalar getters return by
// value.
void GetAverageSpeed(ScriptingObjectPtr self, Vector3f* result)
{
    *result = MotionOf(self).GetAverageSpeed();
}
float GetApparentSpeed(ScriptingObjectPtr self)
{
    return MotionOf(self).GetApparentSpeed();
}
bool GetIsLooping(ScriptingObjectPtr self)
{
    return MotionOf(self).IsLooping();
}
bool GetMotionLegacy(ScriptingObjectPtr self)
{
    return MotionOf(self).IsLegacy();
}
bool GetIsHumanMotion(ScriptingObjectPtr self)
{
    return MotionOf(self).IsHumanMotion();
}

// The strings are the keys by which managed declarations find their functions, so they must match
// class and method names exactly. The functions have different signatures but share one table, so
// a parameter changed on one side has to be changed by hand on the other.
const ScriptingInternalCall kMotionCalls[] = {
    {"DazazEngine.Motion::get_averageDuration", &GetAverageDuration},
    {"DazazEngine.Motion::get_averageAngularSpeed", &GetAverageAngularSpeed},
    {"DazazEngine.Motion::INTERNAL_get_averageSpeed", &GetAverageSpeed},
    {"DazazEngine.Motion::get_apparentSpeed", &GetApparentSpeed},
    {"DazazEngine.Motion::get_isLooping", &GetIsLooping},
    {"DazazEngine.Motion::get_legacy", &GetMotionLegacy},
    {"DazazEngine.Motion::get_isHumanMotion", &GetIsHumanMotion},
};
// Constructed during static initialisation, so the group is registered without an explicit call;
// the clip group at the end works the same way.
const InternalCallGroup kMotionGroup("DazazEngine.Motion", kMotionCalls);

AnimationClip& Clip(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<AnimationClip>(self);
}

// Both objects are resolved before SampleLegacyClip runs, so a missing one raises before anything
// is sampled. The time is handed on as given, together with the clip's own wrap mode.
void SampleAnimation(ScriptingObjectPtr self, ScriptingObjectPtr gameObject, float time)
{
    AnimationClip& clip = Clip(self);
    SampleLegacyClip(GetNativeOrRaise<GameObject>(gameObject), clip, time, clip.GetWrapMode());
}
float GetFrameRate(ScriptingObjectPtr self)
{
    return Clip(self).GetSampleRate();
}
void SetFrameRate(ScriptingObjectPtr self, float value)
{
    Clip(self).SetSampleRate(value);
}
float GetLength(ScriptingObjectPtr self)
{
    return Clip(self).GetClipLength();
}
// The wrap mode crosses the script boundary as a 32-bit number, in both directions.
SInt32 GetWrapMode(ScriptingObjectPtr self)
{
    return Clip(self).GetWrapMode();
}
void SetWrapMode(ScriptingObjectPtr self, SInt32 value)
{
    Clip(self).SetWrapMode(value);
}
void GetLocalBounds(ScriptingObjectPtr self, AABB* result)
{
    *result = Clip(self).GetBounds();
}
void SetLocalBounds(ScriptingObjectPtr self, AABB* value)
{
    Clip(self).SetBounds(*value);
}
// Reads the same IsLegacy as the getter for Motion. It has its own entry because calls are
// registered under the class that declares them.
bool GetLegacy(ScriptingObjectPtr self)
{
    return Clip(self).IsLegacy();
}
void SetLegacy(ScriptingObjectPtr self, bool value)
{
    Clip(self).SetLegacy(value);
}
bool GetHumanMotion(ScriptingObjectPtr self)
{
    return Clip(self).IsHumanMotion();
}
// Gives a managed object under construction its native clip. The clip is created and woken before
// it is connected, so the script object is never tied to one that has not been through
// AwakeAfterLoad.
void CreateAnimationClip(ScriptingObjectPtr self)
{
    AnimationClip* clip = static_cast<AnimationClip*>(
        Object::CreateByType(AnimationClip::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
    clip->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    // From here on, Clip(self) finds the native object.
    ConnectScriptingWrapper(self, clip);
}

// The native curve a managed curve owns; null for a null curve.
const ::AnimationCurve* NativeCurve(ScriptingObjectPtr curve)
{
    // A null curve is a legal request and is passed on as null. A managed curve that has lost its
    // native pointer is an error and raises instead.
    if (curve == nullptr)
        return nullptr;
    // The leading :: picks the native curve class over the managed one of the same name. The
    // result is borrowed: the managed curve remains its owner, so callers must not delete it.
    const ::AnimationCurve* native =
        reinterpret_cast<const ::AnimationCurve*>(static_cast<DazazEngine::AnimationCurve*>(curve)->m_Ptr.m_value);
    if (native == nullptr)
        RaiseNullException("GetRef");
    return native;
}

void SetCurve(ScriptingObjectPtr self, ScriptingStringPtr relativePath, ScriptingObjectPtr type,
              ScriptingStringPtr propertyName, ScriptingObjectPtr curve)
{
    AnimationClip& clip = Clip(self);
    ScriptingNullCheck(type);
    ScriptingClassPtr klass = ScriptingClassFromSystemType(type);
    const TypeRecord* engineType = NativeTypeForScriptingClass(klass);
    InstanceID scriptID = kInstanceIDNone;
    // Script classes share the native type MonoBehaviour, so the type alone cannot tell two
    // scripts apart and the script's instance id is passed along with it. For other native types
    // the id stays kInstanceIDNone.
    if (engineType == MonoBehaviour::GetClassTypeRecord())
    {
        MonoScript* script = FindMonoScriptByClass(klass);
        // A class without a script is logged and the call ends with the clip unchanged; no
        // exception reaches the caller, unlike for a null type.
        if (script == nullptr)
        {
            ErrorString("The script class couldn't be found");
            return;
        }
        scriptID = script->GetInstanceID();
    }
    // Resolved before SetCurve is called, so a curve that raises leaves the clip as it was.
    const ::AnimationCurve* native = NativeCurve(curve);
    clip.SetCurve(ScriptingStringToCoreString(relativePath), engineType, scriptID,
                  ScriptingStringToCoreString(propertyName), native);
}

void ClearCurves(ScriptingObjectPtr self)
{
    Clip(self).ClearCurves();
}
void EnsureQuaternionContinuity(ScriptingObjectPtr self)
{
    Clip(self).EnsureQuaternionContinuity();
}

void AddEventInternal(ScriptingObjectPtr self, ScriptingObjectPtr managedEvent)
{
    AnimationClip& clip = Clip(self);
    ScriptingNullCheck(managedEvent);
    // The clip is given a converted native event, not the managed object itself.
    AnimationEvent event;
    AnimationEventFromManaged(*static_cast<DazazEngine::AnimationEvent*>(managedEvent), event);
    clip.AddEvent(event);
}

// A null array clears the events; a null element raises before anything
// changes.
void SetEventsInternal(ScriptingObjectPtr self, ScriptingArrayPtr managedEvents)
{
    AnimationClip& clip = Clip(self);
    const int32_t count = managedEvents != nullptr ? GetScriptingArrayLength(managedEvents) : 0;
    // Events are converted into a temporary array first and SetEvents then replaces the list in
    // one call. With {a, null, c} the loop raises at index 1, c is never read and the clip keeps
    // its old events.
    dynamic_array<AnimationEvent> events(kMemTempAlloc);
    events.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        ScriptingObjectPtr element = GetScriptingArrayObjectElement(managedEvents, i);
        if (element == nullptr)
            RaiseNullException("Element %d is null", i);
        AnimationEventFromManaged(*static_cast<DazazEngine::AnimationEvent*>(element), events[i]);
    }
    clip.SetEvents(events.data(), events.size());
}

ScriptingArrayPtr GetEventsInternal(ScriptingObjectPtr self)
{
    // A reference to the clip's own list, so nothing is copied before the managed array is filled.
    const AnimationClip::Events& events = Clip(self).GetEvents();
    // The elements are object references, hence the pointer-sized element. A clip without events
    // gives an array of length 0, not null.
    ScriptingArrayPtr result = NewScriptingArray(ro2ded::ClassOf<DazazEngine::AnimationEvent>(),
                                                 sizeof(ScriptingObjectPtr), static_cast<int32_t>(events.size()));
    // New managed events are made on every call, so a script that edits one has to send it back
    // through SetEventsInternal for the clip to change.
    for (size_t i = 0; i < events.size(); ++i)
        SetScriptingArrayElement(result, static_cast<int32_t>(i), NewManagedAnimationEvent(events[i]));
    return result;
}

// Covers only what AnimationClip itself declares; the getters shared by all motions are in
// kMotionCalls.
const ScriptingInternalCall kAnimationClipCalls[] = {
    {"DazazEngine.AnimationClip::AddEventInternal", &AddEventInternal},
    {"DazazEngine.AnimationClip::SetEventsInternal", &SetEventsInternal},
    {"DazazEngine.AnimationClip::GetEventsInternal", &GetEventsInternal},
    {"DazazEngine.AnimationClip::Internal_CreateAnimationClip", &CreateAnimationClip},
    {"DazazEngine.AnimationClip::SetCurve", &SetCurve},
    {"DazazEngine.AnimationClip::SampleAnimation", &SampleAnimation},
    {"DazazEngine.AnimationClip::get_frameRate", &GetFrameRate},
    {"DazazEngine.AnimationClip::set_frameRate", &SetFrameRate},
    {"DazazEngine.AnimationClip::get_length", &GetLength},
    {"DazazEngine.AnimationClip::get_wrapMode", &GetWrapMode},
    {"DazazEngine.AnimationClip::set_wrapMode", &SetWrapMode},
    {"DazazEngine.AnimationClip::INTERNAL_get_localBounds", &GetLocalBounds},
    {"DazazEngine.AnimationClip::INTERNAL_set_localBounds", &SetLocalBounds},
    {"DazazEngine.AnimationClip::get_legacy", &GetLegacy},
    {"DazazEngine.AnimationClip::set_legacy", &SetLegacy},
    {"DazazEngine.AnimationClip::get_humanMotion", &GetHumanMotion},
    {"DazazEngine.AnimationClip::INTERNAL_CALL_ClearCurves", &ClearCurves},
    {"DazazEngine.AnimationClip::INTERNAL_CALL_EnsureQuaternionContinuity", &EnsureQuaternionContinuity},
};
const InternalCallGroup kAnimationClipGroup("DazazEngine.AnimationClip", kAnimationClipCalls);
} // namespace AnimationClipBindingsDetail
