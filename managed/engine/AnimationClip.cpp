/*
 * Carries the script members of an animation clip over to the engine. A table of internal calls,
 * each bound to a managed signature string, comes first; the methods then pass this and their
 * arguments to the matching entry and keep no state of their own. Entries of the checked kind also
 * carry a rule text naming values that must be finite. The native clip is created from the
 * constructor, before a script can reach the other members, and DefineClass finally publishes the
 * methods under their script names.
 */
#include "managed/engine/AnimationClip.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"

namespace DazazEngine
{
namespace AnimationClipCalls
{
// Joins adjacent string literals, so the argument must itself be a literal:
// CLIP_CALL("get_length()") gives "DazazEngine.AnimationClip::get_length()". It is undefined after
// the table to keep the short name out of the rest of the file.
#define CLIP_CALL(member) "DazazEngine.AnimationClip::" member
ro2ded::InternalCall<void(AnimationClip*)> create(CLIP_CALL("Internal_CreateAnimationClip(DazazEngine.AnimationClip)"));
// The C++ type has the clip as its first parameter while the signature text lists only the
// declared ones, as this is an instance member. The two have to be changed together, since the
// compiler cannot compare them.
ro2ded::InternalCall<void(AnimationClip*, System::String*, System::Type*, System::String*, AnimationCurve*)>
    setCurve(CLIP_CALL("SetCurve(System.String,System.Type,System.String,DazazEngine.AnimationCurve)"));
// A sample time or bounds that are no numbers would reach the poses and the
// culling of the animated objects.
ro2ded::CheckedInternalCall<void(AnimationClip*, GameObject*, float)>
    sampleAnimation(CLIP_CALL("SampleAnimation(DazazEngine.GameObject,System.Single)"),
                    "SampleAnimation(time)[finite]");
ro2ded::InternalCall<float(AnimationClip*)> getFrameRate(CLIP_CALL("get_frameRate()"));
// An infinite frame rate gives key times of 0 to every frame number.
ro2ded::CheckedInternalCall<void(AnimationClip*, float)> setFrameRate(CLIP_CALL("set_frameRate(System.Single)"),
                                                                      "[finite]");
ro2ded::InternalCall<float(AnimationClip*)> getLength(CLIP_CALL("get_length()"));
ro2ded::InternalCall<int32_t(AnimationClip*)> getWrapMode(CLIP_CALL("get_wrapMode()"));
ro2ded::InternalCall<void(AnimationClip*, int32_t)> setWrapMode(CLIP_CALL("set_wrapMode(DazazEngine.WrapMode)"));
// A struct crosses by address, shown by the & in the signature; the call returns void and writes
// its answer through the pointer.
ro2ded::InternalCall<void(AnimationClip*, Bounds*)>
    getLocalBounds(CLIP_CALL("INTERNAL_get_localBounds(DazazEngine.Bounds&)"));
ro2ded::CheckedInternalCall<void(AnimationClip*, Bounds*)>
    setLocalBounds(CLIP_CALL("INTERNAL_set_localBounds(DazazEngine.Bounds&)"), "localBounds[finite]");
ro2ded::InternalCall<bool(AnimationClip*)> getLegacy(CLIP_CALL("get_legacy()"));
ro2ded::InternalCall<void(AnimationClip*, bool)> setLegacy(CLIP_CALL("set_legacy(System.Boolean)"));
ro2ded::InternalCall<bool(AnimationClip*)> getHumanMotion(CLIP_CALL("get_humanMotion()"));
// In the INTERNAL_CALL_ form the clip is listed in the signature text as well, unlike get_length()
// above, although the C++ types look alike.
ro2ded::InternalCall<void(AnimationClip*)>
    clearCurves(CLIP_CALL("INTERNAL_CALL_ClearCurves(DazazEngine.AnimationClip)"));
ro2ded::InternalCall<void(AnimationClip*)>
    ensureQuaternionContinuity(CLIP_CALL("INTERNAL_CALL_EnsureQuaternionContinuity(DazazEngine.AnimationClip)"));
// The event is declared as a plain object on this side, so it is the parameter type of AddEvent
// that keeps other objects out.
ro2ded::InternalCall<void(AnimationClip*, System::Object*)> addEvent(CLIP_CALL("AddEventInternal(System.Object)"));
ro2ded::InternalCall<System::Array*(AnimationClip*)> getEvents(CLIP_CALL("GetEventsInternal()"));
ro2ded::InternalCall<void(AnimationClip*, System::ArrayOf<AnimationEvent*>*)>
    setEvents(CLIP_CALL("SetEventsInternal(System.Array)"));
#undef CLIP_CALL
} // namespace AnimationClipCalls

// The finite rule on time is applied by the checked call, not here; go is passed on without a
// test.
void AnimationClip::SampleAnimation(GameObject* go, float time)
{
    AnimationClipCalls::sampleAnimation(this, go, time);
}

// Run by the constructor in the header. Binding the native clip has to come first because the
// other methods hand this to calls that work on that clip.
void AnimationClip::AnimationClipConstruct()
{
    AnimationClipCalls::create(this);
}
void AnimationClip::SetCurve(System::String* relativePath, System::Type* type, System::String* propertyName,
                             AnimationCurve* curve)
{
    AnimationClipCalls::setCurve(this, relativePath, type, propertyName, curve);
}
float AnimationClip::get_frameRate()
{
    return AnimationClipCalls::getFrameRate(this);
}
void AnimationClip::set_frameRate(float value)
{
    AnimationClipCalls::setFrameRate(this, value);
}
float AnimationClip::get_length()
{
    return AnimationClipCalls::getLength(this);
}
int32_t AnimationClip::get_wrapMode()
{
    return AnimationClipCalls::getWrapMode(this);
}
void AnimationClip::set_wrapMode(int32_t value)
{
    AnimationClipCalls::setWrapMode(this, value);
}
Bounds AnimationClip::get_localBounds()
{
    // Zeroed first, so the result never holds indeterminate values; the address is lent for the
    // duration of the call only.
    Bounds result{};
    AnimationClipCalls::getLocalBounds(this, &result);
    return result;
}
void AnimationClip::set_localBounds(Bounds value)
{
    // The address is that of this method's own copy, which ends with the method, so the caller's
    // bounds cannot be altered through it.
    AnimationClipCalls::setLocalBounds(this, &value);
}
bool AnimationClip::get_legacy()
{
    return AnimationClipCalls::getLegacy(this);
}
void AnimationClip::set_legacy(bool value)
{
    AnimationClipCalls::setLegacy(this, value);
}
bool AnimationClip::get_humanMotion()
{
    return AnimationClipCalls::getHumanMotion(this);
}
void AnimationClip::ClearCurves()
{
    AnimationClipCalls::clearCurves(this);
}
void AnimationClip::EnsureQuaternionContinuity()
{
    AnimationClipCalls::ensureQuaternionContinuity(this);
}
void AnimationClip::AddEvent(AnimationEvent* evt)
{
    // A null event stops here with an argument exception naming evt, before the engine is asked to
    // add anything.
    if (evt == nullptr)
        ro2ded::RaiseArgumentNullException("evt");
    AnimationClipCalls::addEvent(this, evt);
}
System::ArrayOf<AnimationEvent*>* AnimationClip::get_events()
{
    // The call answers an untyped array; anything but an event array is a
    // cast failure, as in a managed cast.
    return ro2ded::Cast<System::ArrayOf<AnimationEvent*>>(AnimationClipCalls::getEvents(this));
}
void AnimationClip::set_events(System::ArrayOf<AnimationEvent*>* value)
{
    // The array goes on exactly as given, null included; no element is looked at here.
    AnimationClipCalls::setEvents(this, value);
}

// Scripts find members by these strings, so renaming a C++ method is harmless while changing a
// string breaks its callers. AnimationClipConstruct is not published: scripts reach it through the
// constructor. Property accessors keep the get_ and set_ prefixes of managed metadata.
void AnimationClip::DefineClass(ro2ded::ClassBuilder<AnimationClip>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "AnimationClip")
        .Parent<Motion>()
        .Constructor<>()
        .Method("SetCurve", &AnimationClip::SetCurve)
        .Method("SampleAnimation", &AnimationClip::SampleAnimation)
        .Method("get_frameRate", &AnimationClip::get_frameRate)
        .Method("set_frameRate", &AnimationClip::set_frameRate)
        .Method("get_length", &AnimationClip::get_length)
        .Method("get_wrapMode", &AnimationClip::get_wrapMode)
        .Method("set_wrapMode", &AnimationClip::set_wrapMode)
        .Method("get_localBounds", &AnimationClip::get_localBounds)
        .Method("set_localBounds", &AnimationClip::set_localBounds)
        .Method("get_legacy", &AnimationClip::get_legacy)
        .Method("set_legacy", &AnimationClip::set_legacy)
        .Method("get_humanMotion", &AnimationClip::get_humanMotion)
        .Method("ClearCurves", &AnimationClip::ClearCurves)
        .Method("EnsureQuaternionContinuity", &AnimationClip::EnsureQuaternionContinuity)
        .Method("AddEvent", &AnimationClip::AddEvent)
        .Method("get_events", &AnimationClip::get_events)
        .Method("set_events", &AnimationClip::set_events);
}
} // namespace DazazEngine
