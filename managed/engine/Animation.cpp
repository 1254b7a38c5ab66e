/*
 * Gives scripts the animation component and its playback states by forwarding nearly every member
 * to an engine function found by its textual signature. A call travels from the registered script
 * name to a C++ method, then to a call object in AnimationCalls, which receives the object first
 * and the arguments after it. Some setters and fades go through a checked variant that tests their
 * arguments against a rule string on the way. What is decided on this side is small: the defaults
 * of the AddClip forms, the lookup in GetClip and the walk over the states. The DefineClass
 * functions at the end tell the runtime which names, overloads, enum values and interface slots
 * exist.
 */
#include "managed/engine/Animation.h"

#include <limits>

#include "managed/engine/AnimationClip.h"
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
namespace AnimationCalls
{
// Sig is the C++ shape of the engine function, and the string given to the constructor is the name
// it is found by. The compiler cannot compare the two, so a changed parameter has to be changed in
// both.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// Weights, times, speeds and fades from scripts that are no numbers would
// carry every later sample with them; they are refused where they enter.
template <typename Sig> using Checked = ro2ded::CheckedInternalCall<Sig>;
// Adjacent string literals are joined, so STATE_CALL("get_time()") becomes
// "DazazEngine.AnimationState::get_time()". Both macros are undefined after the table to keep them
// out of the rest of the code.
#define STATE_CALL(name) "DazazEngine.AnimationState::" name
#define ANIMATION_CALL(name) "DazazEngine.Animation::" name
Call<bool(AnimationState*)> getEnabled(STATE_CALL("get_enabled()"));
Call<void(AnimationState*, bool)> setEnabled(STATE_CALL("set_enabled(System.Boolean)"));
Call<float(AnimationState*)> getWeight(STATE_CALL("get_weight()"));
// The rule has one entry for the one argument after the object. [finite] turns away NaN and both
// infinities; negative weights and weights above 1 are still finite and pass this rule.
Checked<void(AnimationState*, float)> setWeight(STATE_CALL("set_weight(System.Single)"), "[finite]");
Call<int32_t(AnimationState*)> getStateWrapMode(STATE_CALL("get_wrapMode()"));
// The wrap mode crosses as a plain int32_t although the engine's signature names an enum. This is
// an unchecked call, so the number goes on as the script gave it.
Call<void(AnimationState*, int32_t)> setStateWrapMode(STATE_CALL("set_wrapMode(DazazEngine.WrapMode)"));
Call<float(AnimationState*)> getTime(STATE_CALL("get_time()"));
Checked<void(AnimationState*, float)> setTime(STATE_CALL("set_time(System.Single)"), "[finite]");
Call<float(AnimationState*)> getNormalizedTime(STATE_CALL("get_normalizedTime()"));
Checked<void(AnimationState*, float)> setNormalizedTime(STATE_CALL("set_normalizedTime(System.Single)"), "[finite]");
Call<float(AnimationState*)> getSpeed(STATE_CALL("get_speed()"));
Checked<void(AnimationState*, float)> setSpeed(STATE_CALL("set_speed(System.Single)"), "[finite]");
Call<float(AnimationState*)> getNormalizedSpeed(STATE_CALL("get_normalizedSpeed()"));
Checked<void(AnimationState*, float)> setNormalizedSpeed(STATE_CALL("set_normalizedSpeed(System.Single)"), "[finite]");
Call<float(AnimationState*)> getLength(STATE_CALL("get_length()"));
Call<int32_t(AnimationState*)> getLayer(STATE_CALL("get_layer()"));
Call<void(AnimationState*, int32_t)> setLayer(STATE_CALL("set_layer(System.Int32)"));
Call<AnimationClip*(AnimationState*)> getStateClip(STATE_CALL("get_clip()"));
// The recursive flag is part of the engine's signature, so it has to be supplied here; there is no
// shorter engine form in this table.
Call<void(AnimationState*, Transform*, bool)>
    addMixingTransform(STATE_CALL("AddMixingTransform(DazazEngine.Transform,System.Boolean)"));
Call<void(AnimationState*, Transform*)>
    removeMixingTransform(STATE_CALL("RemoveMixingTransform(DazazEngine.Transform)"));
Call<System::String*(AnimationState*)> getName(STATE_CALL("get_name()"));
Call<void(AnimationState*, System::String*)> setName(STATE_CALL("set_name(System.String)"));
Call<AnimationBlendMode(AnimationState*)> getBlendMode(STATE_CALL("get_blendMode()"));
// A blend mode or culling type outside its values is never sampled or never
// updated.
Checked<void(AnimationState*, AnimationBlendMode)>
    setBlendMode(STATE_CALL("set_blendMode(DazazEngine.AnimationBlendMode)"), "[enum DazazEngine.AnimationBlendMode]");

Call<AnimationClip*(Animation*)> getClip(ANIMATION_CALL("get_clip()"));
Call<void(Animation*, AnimationClip*)> setClip(ANIMATION_CALL("set_clip(DazazEngine.AnimationClip)"));
Call<bool(Animation*)> getPlayAutomatically(ANIMATION_CALL("get_playAutomatically()"));
Call<void(Animation*, bool)> setPlayAutomatically(ANIMATION_CALL("set_playAutomatically(System.Boolean)"));
Call<int32_t(Animation*)> getWrapMode(ANIMATION_CALL("get_wrapMode()"));
Call<void(Animation*, int32_t)> setWrapMode(ANIMATION_CALL("set_wrapMode(DazazEngine.WrapMode)"));
// Names starting with INTERNAL_CALL_ spell out the component as a parameter in the text, while the
// others leave it implied. The C++ signature takes the component first in both cases, so the text
// has to follow the engine's form and not the C++ one.
Call<void(Animation*)> stop(ANIMATION_CALL("INTERNAL_CALL_Stop(DazazEngine.Animation)"));
Call<void(Animation*, System::String*)> stopByName(ANIMATION_CALL("Internal_StopByName(System.String)"));
Call<void(Animation*, System::String*)> rewindByName(ANIMATION_CALL("Internal_RewindByName(System.String)"));
Call<void(Animation*)> rewind(ANIMATION_CALL("INTERNAL_CALL_Rewind(DazazEngine.Animation)"));
Call<void(Animation*)> sample(ANIMATION_CALL("INTERNAL_CALL_Sample(DazazEngine.Animation)"));
Call<bool(Animation*)> getIsPlaying(ANIMATION_CALL("get_isPlaying()"));
Call<bool(Animation*, System::String*)> isPlaying(ANIMATION_CALL("IsPlaying(System.String)"));
Call<bool(Animation*, PlayMode)> playDefault(ANIMATION_CALL("PlayDefaultAnimation(DazazEngine.PlayMode)"));
Call<bool(Animation*, System::String*, PlayMode)> play(ANIMATION_CALL("Play(System.String,DazazEngine.PlayMode)"));
// The rule string has entries for the fade length and the mode, in that order, and none for the
// component or the clip name. [any] keeps the mode's place. The prefix in front of the first entry
// names the script method and its parameter.
Checked<void(Animation*, System::String*, float, PlayMode)>
    crossFade(ANIMATION_CALL("CrossFade(System.String,System.Single,DazazEngine.PlayMode)"),
              "CrossFade(fadeLength)[finite] [any]");
// Weight and fade length carry separate entries in parameter order, so swapping the two floats in
// the signature would also need the entries swapped.
Checked<void(Animation*, System::String*, float, float)>
    blend(ANIMATION_CALL("Blend(System.String,System.Single,System.Single)"),
          "Blend(targetWeight)[finite] Blend(fadeLength)[finite]");
// One entry for the fade length and an [any] each for queue and play mode. The state for the
// queued playback comes back from the engine.
Checked<AnimationState*(Animation*, System::String*, float, QueueMode, PlayMode)> crossFadeQueued(
    ANIMATION_CALL("CrossFadeQueued(System.String,System.Single,DazazEngine.QueueMode,DazazEngine.PlayMode)"),
    "CrossFadeQueued(fadeLength)[finite] [any] [any]");
Call<AnimationState*(Animation*, System::String*, QueueMode, PlayMode)>
    playQueued(ANIMATION_CALL("PlayQueued(System.String,DazazEngine.QueueMode,DazazEngine.PlayMode)"));
Call<void(Animation*, AnimationClip*, System::String*, int32_t, int32_t, bool)> addClip(
    ANIMATION_CALL("AddClip(DazazEngine.AnimationClip,System.String,System.Int32,System.Int32,System.Boolean)"));
Call<void(Animation*, AnimationClip*)> removeClip(ANIMATION_CALL("RemoveClip(DazazEngine.AnimationClip)"));
Call<int32_t(Animation*)> getClipCount(ANIMATION_CALL("GetClipCount()"));
// The engine's removal by name has its own name, RemoveClip2. Scripts still see it as an overload
// of RemoveClip, through the registration of RemoveClipNamed.
Call<void(Animation*, System::String*)> removeClipNamed(ANIMATION_CALL("RemoveClip2(System.String)"));
Call<void(Animation*, int32_t)>
    syncLayer(ANIMATION_CALL("INTERNAL_CALL_SyncLayer(DazazEngine.Animation,System.Int32)"));
Call<AnimationState*(Animation*, System::String*)> getState(ANIMATION_CALL("GetState(System.String)"));
Call<int32_t(Animation*)> getStateCount(ANIMATION_CALL("GetStateCount()"));
Call<AnimationState*(Animation*, int32_t)> getStateAtIndex(ANIMATION_CALL("GetStateAtIndex(System.Int32)"));
Call<bool(Animation*)> getAnimatePhysics(ANIMATION_CALL("get_animatePhysics()"));
Call<void(Animation*, bool)> setAnimatePhysics(ANIMATION_CALL("set_animatePhysics(System.Boolean)"));
Call<AnimationCullingType(Animation*)> getCullingType(ANIMATION_CALL("get_cullingType()"));
// The enum rule repeats the type name in text, so renaming the enum means changing the signature,
// the rule and its DefineClass together.
Checked<void(Animation*, AnimationCullingType)>
    setCullingType(ANIMATION_CALL("set_cullingType(DazazEngine.AnimationCullingType)"),
                   "[enum DazazEngine.AnimationCullingType]");
// Bounds go by address in both directions, matching the reference in the engine's signature. The
// getter writes through the pointer and the setter reads from it.
Call<void(Animation*, Bounds*)> getLocalBounds(ANIMATION_CALL("INTERNAL_get_localBounds(DazazEngine.Bounds&)"));
Call<void(Animation*, Bounds*)> setLocalBounds(ANIMATION_CALL("INTERNAL_set_localBounds(DazazEngine.Bounds&)"));
#undef ANIMATION_CALL
#undef STATE_CALL
} // namespace AnimationCalls

// The accessors of a state keep no value on this side. Each one asks the engine again, so two
// reads in a row may differ if playback has moved between them.
bool AnimationState::get_enabled()
{
    return AnimationCalls::getEnabled(this);
}
void AnimationState::set_enabled(bool value)
{
    AnimationCalls::setEnabled(this, value);
}
float AnimationState::get_weight()
{
    return AnimationCalls::getWeight(this);
}
// Goes through a checked call, as do the setters for time, speed and their normalized forms. For
// example 0.5 reaches the engine, while the NaN from a script's 0/0 is refused and the engine's
// old weight stays.
void AnimationState::set_weight(float value)
{
    AnimationCalls::setWeight(this, value);
}
int32_t AnimationState::get_wrapMode()
{
    return AnimationCalls::getStateWrapMode(this);
}
void AnimationState::set_wrapMode(int32_t value)
{
    AnimationCalls::setStateWrapMode(this, value);
}
float AnimationState::get_time()
{
    return AnimationCalls::getTime(this);
}
void AnimationState::set_time(float value)
{
    AnimationCalls::setTime(this, value);
}
float AnimationState::get_normalizedTime()
{
    return AnimationCalls::getNormalizedTime(this);
}
void AnimationState::set_normalizedTime(float value)
{
    AnimationCalls::setNormalizedTime(this, value);
}
float AnimationState::get_speed()
{
    return AnimationCalls::getSpeed(this);
}
void AnimationState::set_speed(float value)
{
    AnimationCalls::setSpeed(this, value);
}
float AnimationState::get_normalizedSpeed()
{
    return AnimationCalls::getNormalizedSpeed(this);
}
void AnimationState::set_normalizedSpeed(float value)
{
    AnimationCalls::setNormalizedSpeed(this, value);
}
float AnimationState::get_length()
{
    return AnimationCalls::getLength(this);
}
int32_t AnimationState::get_layer()
{
    return AnimationCalls::getLayer(this);
}
// The layer is unchecked, and a negative number is handed on like any other.
void AnimationState::set_layer(int32_t value)
{
    AnimationCalls::setLayer(this, value);
}
AnimationClip* AnimationState::get_clip()
{
    return AnimationCalls::getStateClip(this);
}
// Takes the flag explicitly. Scripts find this under the same name as a second overload, which is
// bound to AddMixingTransformRecursive.
void AnimationState::AddMixingTransform(Transform* mix, bool recursive)
{
    AnimationCalls::addMixingTransform(this, mix, recursive);
}
void AnimationState::RemoveMixingTransform(Transform* mix)
{
    AnimationCalls::removeMixingTransform(this, mix);
}
System::String* AnimationState::get_name()
{
    return AnimationCalls::getName(this);
}
void AnimationState::set_name(System::String* value)
{
    AnimationCalls::setName(this, value);
}
AnimationBlendMode AnimationState::get_blendMode()
{
    return AnimationCalls::getBlendMode(this);
}
// The checked call accepts only the values of the enum. A script can cast any integer to an enum,
// so the C++ parameter type alone does not keep a stray number out.
void AnimationState::set_blendMode(AnimationBlendMode value)
{
    AnimationCalls::setBlendMode(this, value);
}

AnimationClip* Animation::get_clip()
{
    return AnimationCalls::getClip(this);
}
void Animation::set_clip(AnimationClip* value)
{
    AnimationCalls::setClip(this, value);
}
bool Animation::get_playAutomatically()
{
    return AnimationCalls::getPlayAutomatically(this);
}
void Animation::set_playAutomatically(bool value)
{
    AnimationCalls::setPlayAutomatically(this, value);
}
int32_t Animation::get_wrapMode()
{
    return AnimationCalls::getWrapMode(this);
}
void Animation::set_wrapMode(int32_t value)
{
    AnimationCalls::setWrapMode(this, value);
}
bool Animation::get_isPlaying()
{
    return AnimationCalls::getIsPlaying(this);
}
bool Animation::IsPlaying(System::String* name)
{
    return AnimationCalls::isPlaying(this, name);
}
// The form without a clip name uses its own engine function, PlayDefaultAnimation, instead of
// passing an empty or null name to Play. The bool is the engine's answer, handed back unchanged.
bool Animation::PlayDefault(PlayMode mode)
{
    return AnimationCalls::playDefault(this, mode);
}
bool Animation::PlayNamedWithMode(System::String* name, PlayMode mode)
{
    return AnimationCalls::play(this, name, mode);
}
// The form with every argument spelled out, and the one that reaches the engine. A fade length
// that is not finite is refused before the engine starts the fade.
void Animation::CrossFadeWithMode(System::String* name, float fadeLength, PlayMode mode)
{
    AnimationCalls::crossFade(this, name, fadeLength, mode);
}
// Both floats are checked, so a bad fade length also stops a call whose target weight is fine.
void Animation::BlendOver(System::String* name, float targetWeight, float fadeLength)
{
    AnimationCalls::blend(this, name, targetWeight, fadeLength);
}
// The returned state comes from the engine and stands for the queued playback, so a caller can
// adjust speed or weight on it without looking it up by name.
AnimationState* Animation::CrossFadeQueuedWithModes(System::String* name, float fadeLength, QueueMode queue,
                                                    PlayMode mode)
{
    return AnimationCalls::crossFadeQueued(this, name, fadeLength, queue, mode);
}
AnimationState* Animation::PlayQueuedWithModes(System::String* name, QueueMode queue, PlayMode mode)
{
    return AnimationCalls::playQueued(this, name, queue, mode);
}
// Adds the clip uncut by asking for the widest range an int can express, -2147483648 to
// 2147483647, with no extra loop frame. Narrower limits would trim clips that reach past them.
void Animation::AddClip(AnimationClip* clip, System::String* newName)
{
    AddClipRangeLooped(clip, newName, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), false);
}
// Cuts out part of a clip without a loop frame: frames 10 to 20 become a call with 10, 20 and
// false.
void Animation::AddClipRange(AnimationClip* clip, System::String* newName, int32_t firstFrame, int32_t lastFrame)
{
    AddClipRangeLooped(clip, newName, firstFrame, lastFrame, false);
}
// Both shorter forms end here, so this is the single place where a clip is handed to the engine.
// The frame numbers and the clip go on as given, without a test of their order or of null.
void Animation::AddClipRangeLooped(AnimationClip* clip, System::String* newName, int32_t firstFrame, int32_t lastFrame,
                                   bool addLoopFrame)
{
    AnimationCalls::addClip(this, clip, newName, firstFrame, lastFrame, addLoopFrame);
}
void Animation::RemoveClip(AnimationClip* clip)
{
    AnimationCalls::removeClip(this, clip);
}
// Removes by the name a clip was added under, whereas RemoveClip takes the clip object. The two
// use different engine functions.
void Animation::RemoveClipNamed(System::String* clipName)
{
    AnimationCalls::removeClipNamed(this, clipName);
}
int32_t Animation::GetClipCount()
{
    return AnimationCalls::getClipCount(this);
}
void Animation::Stop()
{
    AnimationCalls::stop(this);
}
// Stops a single named animation through a separate engine function. Stop without a name acts on
// the component as a whole.
void Animation::StopNamed(System::String* name)
{
    AnimationCalls::stopByName(this, name);
}
void Animation::Rewind()
{
    AnimationCalls::rewind(this);
}
void Animation::RewindNamed(System::String* name)
{
    AnimationCalls::rewindByName(this, name);
}
void Animation::Sample()
{
    AnimationCalls::sample(this);
}
void Animation::SyncLayer(int32_t layer)
{
    AnimationCalls::syncLayer(this, layer);
}
AnimationState* Animation::GetState(System::String* name)
{
    return AnimationCalls::getState(this, name);
}
int32_t Animation::GetStateCount()
{
    return AnimationCalls::getStateCount(this);
}
AnimationState* Animation::GetStateAtIndex(int32_t index)
{
    return AnimationCalls::getStateAtIndex(this, index);
}
// Finds a clip by going through the state of that name, as the engine table has no direct lookup
// from name to clip.
AnimationClip* Animation::GetClip(System::String* name)
{
    AnimationState* state = GetState(name);
    // The state is tested through the tracked reference's own conversion and not with a bare
    // pointer comparison. An unknown name must end here with null, because get_clip on a missing
    // state would pass that missing object to the engine.
    if (!TrackedReference::TrackedReferenceToBool(state))
        return nullptr;
    return state->get_clip();
}
bool Animation::get_animatePhysics()
{
    return AnimationCalls::getAnimatePhysics(this);
}
void Animation::set_animatePhysics(bool value)
{
    AnimationCalls::setAnimatePhysics(this, value);
}
AnimationCullingType Animation::get_cullingType()
{
    return AnimationCalls::getCullingType(this);
}
// A checked call like the blend mode's: a number outside the enum is refused and the previous
// culling type stays in force.
void Animation::set_cullingType(AnimationCullingType value)
{
    AnimationCalls::setCullingType(this, value);
}
// The engine fills a local that starts zeroed, and the caller gets a copy. Changing that copy does
// not move the component's bounds; it has to be given back through set_localBounds.
Bounds Animation::get_localBounds()
{
    Bounds result{};
    AnimationCalls::getLocalBounds(this, &result);
    return result;
}
// The parameter is this function's own copy, so its address is valid for the length of the call
// and the caller's variable is not exposed to the engine.
void Animation::set_localBounds(Bounds value)
{
    AnimationCalls::setLocalBounds(this, &value);
}

// Each call makes a new enumerator with its own position, so nested loops over the same component
// do not disturb one another. The owner has to be set before the object is handed out, since both
// stepping and reading go through it. AsInterface turns the object into the interface the caller
// expects.
System::Collections::IEnumerator* Animation::GetEnumerator()
{
    Enumerator* e = ro2ded::New<Enumerator>();
    e->outer = this;
    return ro2ded::AsInterface<System::Collections::IEnumerator>(e);
}

// Steps first and compares after, so the index has to stand at -1 before the first call. With two
// states the index goes 0, 1, 2 and the answers are true, true, false.
bool Animation::Enumerator::MoveNext()
{
    // The count is asked for on every step and not remembered. States added or removed during a
    // loop therefore move its end, and a removal can shift later states so that one is skipped.
    const int32_t count = ro2ded::NullCheck(outer)->GetStateCount();
    // The index moves even when the answer is false, so after the end it stands past the last
    // state.
    ++currentIndex;
    return currentIndex < count;
}

// Meant for use after MoveNext has returned true. The index goes to the engine without a range
// test here, so before the first step or after the last it names no state. The state is looked up
// anew on each read.
System::Object* Animation::Enumerator::get_Current()
{
    return ro2ded::NullCheck(outer)->GetStateAtIndex(currentIndex);
}

// The script-side numbers are taken from the C++ enumerators, so the two cannot drift apart. The
// name must stay equal to the one written in the engine signatures for Play and CrossFade.
void DefineClass(ro2ded::ClassBuilder<PlayMode>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "PlayMode")
        .Value("StopSameLayer", PlayMode::StopSameLayer)
        .Value("StopAll", PlayMode::StopAll);
}

void DefineClass(ro2ded::ClassBuilder<QueueMode>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "QueueMode")
        .Value("CompleteOthers", QueueMode::CompleteOthers)
        .Value("PlayNow", QueueMode::PlayNow);
}

// Its full name also appears as text in the setBlendMode rule, which a compiler will not update on
// a rename.
void DefineClass(ro2ded::ClassBuilder<AnimationBlendMode>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "AnimationBlendMode")
        .Value("Blend", AnimationBlendMode::Blend)
        .Value("Additive", AnimationBlendMode::Additive);
}

// Declares the values a script can name for culling. A new enumerator needs a line here before
// scripts can refer to it.
void DefineClass(ro2ded::ClassBuilder<AnimationCullingType>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "AnimationCullingType")
        .Value("AlwaysAnimate", AnimationCullingType::AlwaysAnimate)
        .Value("BasedOnRenderers", AnimationCullingType::BasedOnRenderers)
        .Value("BasedOnClipBounds", AnimationCullingType::BasedOnClipBounds)
        .Value("BasedOnUserBounds", AnimationCullingType::BasedOnUserBounds);
}

// No constructor is registered, unlike for Animation: scripts get states from calls such as
// GetState, PlayQueued or the enumerator. Properties are published as their get_ and set_ methods,
// and a property without a setter line, such as length or clip, is read-only to scripts.
void AnimationState::DefineClass(ro2ded::ClassBuilder<AnimationState>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "AnimationState")
        .Parent<TrackedReference>()
        .Sealed()
        .Method("get_enabled", &AnimationState::get_enabled)
        .Method("set_enabled", &AnimationState::set_enabled)
        .Method("get_weight", &AnimationState::get_weight)
        .Method("set_weight", &AnimationState::set_weight)
        .Method("get_wrapMode", &AnimationState::get_wrapMode)
        .Method("set_wrapMode", &AnimationState::set_wrapMode)
        .Method("get_time", &AnimationState::get_time)
        .Method("set_time", &AnimationState::set_time)
        .Method("get_normalizedTime", &AnimationState::get_normalizedTime)
        .Method("set_normalizedTime", &AnimationState::set_normalizedTime)
        .Method("get_speed", &AnimationState::get_speed)
        .Method("set_speed", &AnimationState::set_speed)
        .Method("get_normalizedSpeed", &AnimationState::get_normalizedSpeed)
        .Method("set_normalizedSpeed", &AnimationState::set_normalizedSpeed)
        .Method("get_length", &AnimationState::get_length)
        .Method("get_layer", &AnimationState::get_layer)
        .Method("set_layer", &AnimationState::set_layer)
        .Method("get_clip", &AnimationState::get_clip)
        .Method("AddMixingTransform", &AnimationState::AddMixingTransform)
        .Method("AddMixingTransform", &AnimationState::AddMixingTransformRecursive)
        .Method("RemoveMixingTransform", &AnimationState::RemoveMixingTransform)
        .Method("get_name", &AnimationState::get_name)
        .Method("set_name", &AnimationState::set_name)
        .Method("get_blendMode", &AnimationState::get_blendMode)
        .Method("set_blendMode", &AnimationState::set_blendMode);
}

// Nested in Animation and tied to IEnumerator by slot, not by method name. A caller holding only
// the interface reaches MoveNext, Current and Reset through these slots, so leaving one out would
// break that call. The fields are registered as private under their own names.
void Animation::Enumerator::DefineClass(ro2ded::ClassBuilder<Enumerator>& c)
{
    typedef System::Collections::IEnumerator IEnumerator;
    c.NestedIn<Animation>("Enumerator")
        .Sealed()
        .Implements<IEnumerator>()
        .Field("outer", &Enumerator::outer, ro2ded::kFieldPrivate)
        .Field("currentIndex", &Enumerator::currentIndex, ro2ded::kFieldPrivate)
        .Override(IEnumerator::MoveNextSlot, &Enumerator::MoveNext)
        .Override(IEnumerator::get_CurrentSlot, &Enumerator::get_Current)
        .Override(IEnumerator::ResetSlot, &Enumerator::Reset);
}

// The forms of one script method have distinct C++ names because the address of an overloaded
// member would be ambiguous here. They are registered under a shared name, so Play stands for four
// methods that differ in their parameters.
void Animation::DefineClass(ro2ded::ClassBuilder<Animation>& c)
{
    // Implements and the final Override belong together: the first declares Animation enumerable
    // and the second supplies the method behind it. That is what lets a foreach over the component
    // receive its states.
    c.Name(kEngineAssembly, kEngineNamespace, "Animation")
        .Parent<Behaviour>()
        .Sealed()
        .Implements<System::Collections::IEnumerable>()
        .Constructor<>()
        .Method("get_clip", &Animation::get_clip)
        .Method("set_clip", &Animation::set_clip)
        .Method("get_playAutomatically", &Animation::get_playAutomatically)
        .Method("set_playAutomatically", &Animation::set_playAutomatically)
        .Method("get_wrapMode", &Animation::get_wrapMode)
        .Method("set_wrapMode", &Animation::set_wrapMode)
        .Method("Stop", &Animation::Stop)
        .Method("Stop", &Animation::StopNamed)
        .Method("Rewind", &Animation::Rewind)
        .Method("Rewind", &Animation::RewindNamed)
        .Method("Sample", &Animation::Sample)
        .Method("get_isPlaying", &Animation::get_isPlaying)
        .Method("IsPlaying", &Animation::IsPlaying)
        .Method("get_Item", &Animation::get_Item)
        .Method("Play", &Animation::Play)
        .Method("Play", &Animation::PlayDefault)
        .Method("Play", &Animation::PlayNamed)
        .Method("Play", &Animation::PlayNamedWithMode)
        .Method("CrossFade", &Animation::CrossFade)
        .Method("CrossFade", &Animation::CrossFadeWithLength)
        .Method("CrossFade", &Animation::CrossFadeWithMode)
        .Method("Blend", &Animation::Blend)
        .Method("Blend", &Animation::BlendTo)
        .Method("Blend", &Animation::BlendOver)
        .Method("CrossFadeQueued", &Animation::CrossFadeQueued)
        .Method("CrossFadeQueued", &Animation::CrossFadeQueuedWithLength)
        .Method("CrossFadeQueued", &Animation::CrossFadeQueuedWithQueueMode)
        .Method("CrossFadeQueued", &Animation::CrossFadeQueuedWithModes)
        .Method("PlayQueued", &Animation::PlayQueued)
        .Method("PlayQueued", &Animation::PlayQueuedWithQueueMode)
        .Method("PlayQueued", &Animation::PlayQueuedWithModes)
        .Method("AddClip", &Animation::AddClip)
        .Method("AddClip", &Animation::AddClipRange)
        .Method("AddClip", &Animation::AddClipRangeLooped)
        .Method("RemoveClip", &Animation::RemoveClip)
        .Method("RemoveClip", &Animation::RemoveClipNamed)
        .Method("GetClipCount", &Animation::GetClipCount)
        .Method("SyncLayer", &Animation::SyncLayer)
        .Method("GetState", &Animation::GetState)
        .Method("GetStateAtIndex", &Animation::GetStateAtIndex)
        .Method("GetStateCount", &Animation::GetStateCount)
        .Method("GetClip", &Animation::GetClip)
        .Method("get_animatePhysics", &Animation::get_animatePhysics)
        .Method("set_animatePhysics", &Animation::set_animatePhysics)
        .Method("get_cullingType", &Animation::get_cullingType)
        .Method("set_cullingType", &Animation::set_cullingType)
        .Method("get_localBounds", &Animation::get_localBounds)
        .Method("set_localBounds", &Animation::set_localBounds)
        .Override(System::Collections::IEnumerable::GetEnumeratorSlot, &Animation::GetEnumerator);
}
} // namespace DazazEngine
