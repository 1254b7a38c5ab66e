/*
 * Connects the managed playable classes to the engine. An operation takes a playable's handle and
 * passes its address to an internal call, which is identified by the text of its full managed
 * signature; the engine's result comes back unchanged. Instance methods supply their own
 * m_PlayableHandle, while the static methods take the handle as an argument and make the call.
 * Setters and fades whose numbers must obey a rule use a checked call carrying that rule as text.
 * The DefineClass methods publish the names, parents, fields and overloads that managed code sees.
 */
#include "managed/engine/PlayableHandle.h"

#include "managed/engine/AnimationClip.h"
#include "managed/engine/Animator.h"
#include "managed/engine/RuntimeAnimatorController.h"

#include <string>

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"

namespace DazazEngine
{
namespace Experimental
{
namespace Director
{
namespace
{
// Used for class registration only. The call signatures below spell the same namespace out again,
// because adjacent string literals can be joined by the compiler but a constant cannot, so a
// rename has to touch both.
constexpr const char* kDirectorNamespace = "DazazEngine.Experimental.Director";

// The text gives type, method and parameter types, with & for a by-reference argument, which is a
// pointer in the C++ signature. The compiler cannot compare the two, so they must be changed
// together.
ro2ded::InternalCall<bool(PlayableHandle*)>
    isValidInternal("DazazEngine.Experimental.Director.PlayableHandle::INTERNAL_CALL_IsValidInternal("
                    "DazazEngine.Experimental.Director.PlayableHandle&)");
// Joins literals into one signature. The handle is always the first parameter, so rest has to
// begin with its own comma: "SetSpeed" with ",System.Single" ends in
// INTERNAL_CALL_SetSpeed(DazazEngine.Experimental.Director.PlayableHandle&,System.Single), and an
// empty rest closes the parenthesis right after the handle.
#define CLIP_PLAYABLE_CALL(name, rest)                                                                                 \
    "DazazEngine.Experimental.Director.AnimationClipPlayable::INTERNAL_CALL_" name                                     \
    "(DazazEngine.Experimental.Director.PlayableHandle&" rest ")"
ro2ded::InternalCall<AnimationClip*(PlayableHandle*)> getClip(CLIP_PLAYABLE_CALL("GetAnimationClip", ""));
ro2ded::InternalCall<float(PlayableHandle*)> getSpeed(CLIP_PLAYABLE_CALL("GetSpeed", ""));
// A speed that is no number would carry the clip's time with it.
ro2ded::CheckedInternalCall<void(PlayableHandle*, float)> setSpeed(CLIP_PLAYABLE_CALL("SetSpeed", ",System.Single"),
                                                                   "speed[finite]");
ro2ded::InternalCall<bool(PlayableHandle*)> getApplyFootIK(CLIP_PLAYABLE_CALL("GetApplyFootIK", ""));
// A plain call is enough here, since a bool has no non-finite value to keep out.
ro2ded::InternalCall<void(PlayableHandle*, bool)> setApplyFootIK(CLIP_PLAYABLE_CALL("SetApplyFootIK",
                                                                                    ",System.Boolean"));
ro2ded::InternalCall<bool(PlayableHandle*)> getRemoveStartOffset(CLIP_PLAYABLE_CALL("GetRemoveStartOffset", ""));
ro2ded::InternalCall<void(PlayableHandle*, bool)> setRemoveStartOffset(CLIP_PLAYABLE_CALL("SetRemoveStartOffset",
                                                                                          ",System.Boolean"));
#undef CLIP_PLAYABLE_CALL

// Same scheme for the controller playable. Many of these names end in Internal themselves, giving
// INTERNAL_CALL_GetLayerCountInternal, while the parameter calls further down, such as
// GetFloatString, do not. The suffix is part of the name and cannot be dropped.
#define CONTROLLER_CALL(name, rest)                                                                                    \
    "DazazEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_" name                                \
    "(DazazEngine.Experimental.Director.PlayableHandle&" rest ")"
// A short name for the unchecked form only; the checked calls keep their full type name and so
// stand out in the list.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
using Str = System::String;
// Written out in full because it has neither the INTERNAL_CALL_ prefix nor a handle, so
// CONTROLLER_CALL cannot build it.
Call<int32_t(Str*)>
    stringToHash("DazazEngine.Experimental.Director.AnimatorControllerPlayable::StringToHash(System.String)");
Call<RuntimeAnimatorController*(PlayableHandle*)> getController(CONTROLLER_CALL("GetAnimatorControllerInternal", ""));
Call<int32_t(PlayableHandle*)> layerCount(CONTROLLER_CALL("GetLayerCountInternal", ""));
Call<Str*(PlayableHandle*, int32_t)> layerName(CONTROLLER_CALL("GetLayerNameInternal", ",System.Int32"));
Call<int32_t(PlayableHandle*, Str*)> layerIndex(CONTROLLER_CALL("GetLayerIndexInternal", ",System.String"));
Call<float(PlayableHandle*, int32_t)> getLayerWeight(CONTROLLER_CALL("GetLayerWeightInternal", ",System.Int32"));
// The controller playable keeps the animator's contracts: a weight, a
// parameter or a fade that is no number would spread through every pose.
ro2ded::CheckedInternalCall<void(PlayableHandle*, int32_t, float)>
    setLayerWeight(CONTROLLER_CALL("SetLayerWeightInternal", ",System.Int32,System.Single"),
                   "SetLayerWeight(weight)[finite]");
// Goes from a hash back to text, the opposite direction of stringToHash, but it needs a handle
// where stringToHash does not.
Call<Str*(PlayableHandle*, int32_t)> resolveHash(CONTROLLER_CALL("ResolveHashInternal", ",System.Int32"));
Call<bool(PlayableHandle*, int32_t)> isInTransition(CONTROLLER_CALL("IsInTransitionInternal", ",System.Int32"));
Call<bool(PlayableHandle*, int32_t, int32_t)> hasState(CONTROLLER_CALL("HasStateInternal",
                                                                       ",System.Int32,System.Int32"));
// The signature text lists parameters only. The returned struct type is stated just in the C++
// signature, so nothing in the text would reveal a wrong one.
Call<AnimatorStateInfo(PlayableHandle*, int32_t)>
    currentStateInfo(CONTROLLER_CALL("GetCurrentAnimatorStateInfoInternal", ",System.Int32"));
Call<AnimatorStateInfo(PlayableHandle*, int32_t)> nextStateInfo(CONTROLLER_CALL("GetNextAnimatorStateInfoInternal",
                                                                                ",System.Int32"));
Call<AnimatorTransitionInfo(PlayableHandle*, int32_t)>
    transitionInfo(CONTROLLER_CALL("GetAnimatorTransitionInfoInternal", ",System.Int32"));
Call<System::ArrayOf<AnimatorClipInfo>*(PlayableHandle*, int32_t)>
    currentClipInfo(CONTROLLER_CALL("GetCurrentAnimatorClipInfoInternal", ",System.Int32"));
Call<System::ArrayOf<AnimatorClipInfo>*(PlayableHandle*, int32_t)>
    nextClipInfo(CONTROLLER_CALL("GetNextAnimatorClipInfoInternal", ",System.Int32"));
// The bool tells the current clips from the next ones, so one engine entry serves both counts.
Call<int32_t(PlayableHandle*, int32_t, bool)> clipInfoCount(CONTROLLER_CALL("GetAnimatorClipInfoCountInternal",
                                                                            ",System.Int32,System.Boolean"));
// The struct argument is the playable itself, which the engine ignores.
Call<void(AnimatorControllerPlayable*, PlayableHandle*, int32_t, bool, System::Object*)> clipInfoList(
    "DazazEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_GetAnimatorClipInfoInternal("
    "DazazEngine.Experimental.Director.AnimatorControllerPlayable,DazazEngine.Experimental.Director.PlayableHandle&,"
    "System.Int32,System.Boolean,System.Object)");
Call<int32_t(PlayableHandle*)> parameterCount(CONTROLLER_CALL("GetParameterCountInternal", ""));
Call<System::ArrayOf<AnimatorControllerParameter*>*(PlayableHandle*)>
    parameters(CONTROLLER_CALL("GetParametersArrayInternal", ""));
ro2ded::CheckedInternalCall<void(PlayableHandle*, int32_t, float, int32_t, float)> crossFadeInFixedTime(
    CONTROLLER_CALL("CrossFadeInFixedTimeInternal", ",System.Int32,System.Single,System.Int32,System.Single"),
    "CrossFadeInFixedTime(transitionDuration)[range 0 inf] [any] [any]");
ro2ded::CheckedInternalCall<void(PlayableHandle*, int32_t, float, int32_t, float)>
    crossFade(CONTROLLER_CALL("CrossFadeInternal", ",System.Int32,System.Single,System.Int32,System.Single"),
              "CrossFade(transitionDuration)[range 0 inf] [any] [any]");
// The hash and the layer are neighbouring int32_t values, so swapping them would still compile.
// There is no rule text here: the start time goes to the engine as given.
Call<void(PlayableHandle*, int32_t, int32_t, float)>
    playInFixedTime(CONTROLLER_CALL("PlayInFixedTimeInternal", ",System.Int32,System.Int32,System.Single"));
Call<void(PlayableHandle*, int32_t, int32_t, float)> play(CONTROLLER_CALL("PlayInternal",
                                                                          ",System.Int32,System.Int32,System.Single"));
// Parameters, each by name ("String") and by hash ("ID").
Call<float(PlayableHandle*, Str*)> getFloatString(CONTROLLER_CALL("GetFloatString", ",System.String"));
// The ID form takes the integer hash of the parameter name, which StringToHash produces, instead
// of a string.
Call<float(PlayableHandle*, int32_t)> getFloatID(CONTROLLER_CALL("GetFloatID", ",System.Int32"));
// The name form and the ID form carry identical rule text, written with the public method name
// SetFloat and not with the name of the engine entry. Keep the two alike, so that both overloads
// obey the same rule.
ro2ded::CheckedInternalCall<void(PlayableHandle*, Str*, float)>
    setFloatString(CONTROLLER_CALL("SetFloatString", ",System.String,System.Single"), "SetFloat(value)[finite]");
ro2ded::CheckedInternalCall<void(PlayableHandle*, int32_t, float)>
    setFloatID(CONTROLLER_CALL("SetFloatID", ",System.Int32,System.Single"), "SetFloat(value)[finite]");
Call<bool(PlayableHandle*, Str*)> getBoolString(CONTROLLER_CALL("GetBoolString", ",System.String"));
Call<bool(PlayableHandle*, int32_t)> getBoolID(CONTROLLER_CALL("GetBoolID", ",System.Int32"));
Call<void(PlayableHandle*, Str*, bool)> setBoolString(CONTROLLER_CALL("SetBoolString",
                                                                      ",System.String,System.Boolean"));
Call<void(PlayableHandle*, int32_t, bool)> setBoolID(CONTROLLER_CALL("SetBoolID", ",System.Int32,System.Boolean"));
Call<int32_t(PlayableHandle*, Str*)> getIntegerString(CONTROLLER_CALL("GetIntegerString", ",System.String"));
Call<int32_t(PlayableHandle*, int32_t)> getIntegerID(CONTROLLER_CALL("GetIntegerID", ",System.Int32"));
Call<void(PlayableHandle*, Str*, int32_t)> setIntegerString(CONTROLLER_CALL("SetIntegerString",
                                                                            ",System.String,System.Int32"));
// Both arguments after the handle are int32_t: the parameter's ID comes first and the new value
// second.
Call<void(PlayableHandle*, int32_t, int32_t)> setIntegerID(CONTROLLER_CALL("SetIntegerID",
                                                                           ",System.Int32,System.Int32"));
Call<void(PlayableHandle*, Str*)> setTriggerString(CONTROLLER_CALL("SetTriggerString", ",System.String"));
Call<void(PlayableHandle*, int32_t)> setTriggerID(CONTROLLER_CALL("SetTriggerID", ",System.Int32"));
Call<void(PlayableHandle*, Str*)> resetTriggerString(CONTROLLER_CALL("ResetTriggerString", ",System.String"));
Call<void(PlayableHandle*, int32_t)> resetTriggerID(CONTROLLER_CALL("ResetTriggerID", ",System.Int32"));
Call<bool(PlayableHandle*, Str*)>
    isParameterControlledByCurveString(CONTROLLER_CALL("IsParameterControlledByCurveString", ",System.String"));
Call<bool(PlayableHandle*, int32_t)> isParameterControlledByCurveID(CONTROLLER_CALL("IsParameterControlledByCurveID",
                                                                                    ",System.Int32"));
#undef CONTROLLER_CALL

// Same scheme for the offset playable. Its vectors and rotations cross by reference, hence the &
// in rest and the pointers in the C++ signatures.
#define OFFSET_CALL(name, rest)                                                                                        \
    "DazazEngine.Experimental.Director.AnimationOffsetPlayable::INTERNAL_CALL_" name                                   \
    "(DazazEngine.Experimental.Director.PlayableHandle&" rest ")"
// The result comes back through the second pointer and not as a return value, so the caller has to
// provide the storage.
Call<void(PlayableHandle*, Vector3*)> getPosition(OFFSET_CALL("GetPosition", ",DazazEngine.Vector3&"));
ro2ded::CheckedInternalCall<void(PlayableHandle*, Vector3*)>
    setPosition(OFFSET_CALL("SetPosition", ",DazazEngine.Vector3&"), "position[finite]");
Call<void(PlayableHandle*, Quaternion*)> getRotation(OFFSET_CALL("GetRotation", ",DazazEngine.Quaternion&"));
ro2ded::CheckedInternalCall<void(PlayableHandle*, Quaternion*)>
    setRotation(OFFSET_CALL("SetRotation", ",DazazEngine.Quaternion&"), "rotation[finite]");
#undef OFFSET_CALL
} // namespace

// The internal call takes a non-const pointer while the handle arrives as a const reference. The
// local copy bridges the two without casting the const away.
bool PlayableHandle::PlayableHandleIsValidInternal(const PlayableHandle& handle)
{
    // The engine reads a copy, never the caller's handle.
    PlayableHandle copy = handle;
    return isValidInternal(&copy);
}

// Instance form of the check, which hands this handle to the static form above, so both give the
// same answer.
bool PlayableHandle::PlayableHandleIsValid() const
{
    return PlayableHandleIsValidInternal(*this);
}

// Compares with a boxed handle. Two handles are equal only if slot and version both match: the
// same slot value with versions 3 and 4 gives false. GetHashCode is overridden alongside, and
// equal handles must go on producing equal hashes if this comparison is changed.
bool PlayableHandle::PlayableHandleEquals(System::Object* other) const
{
    // The null test has to come first because the second test reads the object's class. Only an
    // exact class match makes the cast below valid, and any other object simply compares unequal
    // without an exception.
    if (other == nullptr || other->klass != ro2ded::ClassOf<PlayableHandle>())
        return false;
    // ValueData gives the address of the value held inside the boxed object; casting the object
    // pointer itself would not point at the handle's fields.
    const PlayableHandle& theirs = *static_cast<const PlayableHandle*>(ro2ded::ValueData(other));
    return m_SlotVersion == theirs.m_SlotVersion && m_Slot.m_value == theirs.m_Slot.m_value;
}

// Registers two private fields and no methods, so by this definition managed code gets the graph
// as an opaque value.
void PlayableGraph::DefineClass(ro2ded::ClassBuilder<PlayableGraph>& c)
{
    c.Name(kEngineAssembly, kDirectorNamespace, "PlayableGraph")
        .Field("m_Handle", &PlayableGraph::m_Handle, ro2ded::kFieldPrivate)
        .Field("m_Version", &PlayableGraph::m_Version, ro2ded::kFieldPrivate);
}

void PlayableHandle::DefineClass(ro2ded::ClassBuilder<PlayableHandle>& c)
{
    using T = PlayableHandle;
    c.Name(kEngineAssembly, kDirectorNamespace, "PlayableHandle")
        .Field("m_Slot", &T::m_Slot, ro2ded::kFieldPrivate)
        .Field("m_SlotVersion", &T::m_SlotVersion, ro2ded::kFieldPrivate)
        .Method("IsValid", &T::PlayableHandleIsValid)
        .Method("IsValidInternal", &T::PlayableHandleIsValidInternal)
        .Override(System::Object::EqualsSlot, &T::PlayableHandleEquals)
        .Override(System::Object::GetHashCodeSlot, &T::PlayableHandleGetHashCode)
        .Method("op_Equality", &T::PlayableHandleOpEquality)
        .Method("op_Inequality", &T::PlayableHandleOpInequality);
}

// Returns the handle by value, so the receiver cannot change the playable through it. NullCheck
// runs before the field is read, which keeps a null playable from being dereferenced.
PlayableHandle Playable::PlayableToHandle(Playable* playable)
{
    return ro2ded::NullCheck(playable)->m_PlayableHandle;
}

// The handle field has family access, so derived playables can use it while outside code goes
// through op_Implicit, the .NET name for an implicit conversion. Construction runs
// PlayableConstruct, unlike the plain Constructor used by the animation classes below.
void Playable::DefineClass(ro2ded::ClassBuilder<Playable>& c)
{
    c.Name(kEngineAssembly, kDirectorNamespace, "Playable")
        .ConstructorBody(&Playable::PlayableConstruct)
        .Field("m_PlayableHandle", &Playable::m_PlayableHandle, ro2ded::kFieldFamily)
        .Method("op_Implicit", &Playable::PlayableToHandle);
}
// Adds no fields or methods of its own. It is the common parent of the animation playables
// registered below, which get their handle through it from Playable.
void AnimationPlayable::DefineClass(ro2ded::ClassBuilder<AnimationPlayable>& c)
{
    c.Name(kEngineAssembly, kDirectorNamespace, "AnimationPlayable").Parent<Playable>().Constructor<>();
}
void AnimationMixerPlayable::DefineClass(ro2ded::ClassBuilder<AnimationMixerPlayable>& c)
{
    c.Name(kEngineAssembly, kDirectorNamespace, "AnimationMixerPlayable").Parent<AnimationPlayable>().Constructor<>();
}
// Its parent is AnimationPlayable and not AnimationMixerPlayable, so a layer mixer is not an
// instance of the plain mixer class in managed type tests.
void AnimationLayerMixerPlayable::DefineClass(ro2ded::ClassBuilder<AnimationLayerMixerPlayable>& c)
{
    c.Name(kEngineAssembly, kDirectorNamespace, "AnimationLayerMixerPlayable")
        .Parent<AnimationPlayable>()
        .Constructor<>();
}

// Does the same work as the conversion on Playable, declared again for this type so that the class
// publishes its own op_Implicit.
PlayableHandle AnimatorControllerPlayable::AnimatorControllerPlayableToHandle(AnimatorControllerPlayable* playable)
{
    return ro2ded::NullCheck(playable)->m_PlayableHandle;
}
// Needs no handle, so it can be called before any playable exists. The integer it returns can be
// kept and passed to the hash and ID forms in place of the string.
int32_t AnimatorControllerPlayable::StringToHash(System::String* name)
{
    return stringToHash(name);
}
// Published as GetAnimatorController, although the engine entry behind it is named
// GetAnimatorControllerInternal. It is one of the methods that take the handle as an argument.
RuntimeAnimatorController* AnimatorControllerPlayable::AnimatorControllerPlayableGetAnimatorController(H& h)
{
    return getController(&h);
}
// The pattern for the wrappers that follow: the handle comes by reference and its address is
// passed on, so the engine works on the caller's own handle. PlayableHandleIsValidInternal differs
// in passing a copy.
int32_t AnimatorControllerPlayable::GetLayerCountInternal(H& h)
{
    return layerCount(&h);
}
// The layer index is not range-checked on this side; it goes to the engine exactly as the caller
// gave it.
System::String* AnimatorControllerPlayable::GetLayerNameInternal(H& h, int32_t layer)
{
    return layerName(&h, layer);
}
// The reverse of the layer name lookup. Whatever the engine answers for a name it does not know is
// returned as it is, without translation.
int32_t AnimatorControllerPlayable::GetLayerIndexInternal(H& h, System::String* name)
{
    return layerIndex(&h, name);
}
float AnimatorControllerPlayable::GetLayerWeightInternal(H& h, int32_t layer)
{
    return getLayerWeight(&h, layer);
}
// The finite rule attached to setLayerWeight is the only condition applied on this path. It is not
// a bound: 5.0 is finite and satisfies it, so a caller who wants 0 to 1 has to clamp first.
void AnimatorControllerPlayable::SetLayerWeightInternal(H& h, int32_t layer, float weight)
{
    setLayerWeight(&h, layer, weight);
}
System::String* AnimatorControllerPlayable::ResolveHashInternal(H& h, int32_t hash)
{
    return resolveHash(&h, hash);
}
bool AnimatorControllerPlayable::IsInTransitionInternal(H& h, int32_t layer)
{
    return isInTransition(&h, layer);
}
// Here the layer comes before the state, the reverse of PlayInternal, which takes the state hash
// first. Both are int32_t, so a mix-up compiles without complaint.
bool AnimatorControllerPlayable::HasStateInternal(H& h, int32_t layer, int32_t stateId)
{
    return hasState(&h, layer, stateId);
}
// Supplies this object's own handle to the static method below. The other state and transition
// getters are split the same way, leaving a single place that makes each engine call.
AnimatorStateInfo AnimatorControllerPlayable::AnimatorControllerPlayableGetCurrentAnimatorStateInfo(int32_t layer)
{
    return GetCurrentAnimatorStateInfoInternal(m_PlayableHandle, layer);
}
AnimatorStateInfo AnimatorControllerPlayable::GetCurrentAnimatorStateInfoInternal(H& h, int32_t layer)
{
    return currentStateInfo(&h, layer);
}
AnimatorStateInfo AnimatorControllerPlayable::AnimatorControllerPlayableGetNextAnimatorStateInfo(int32_t layer)
{
    return GetNextAnimatorStateInfoInternal(m_PlayableHandle, layer);
}
// Same shape as the current-state getter, but bound to a separate engine entry; unlike the clip
// queries, current and next are not told apart by a flag.
AnimatorStateInfo AnimatorControllerPlayable::GetNextAnimatorStateInfoInternal(H& h, int32_t layer)
{
    return nextStateInfo(&h, layer);
}
AnimatorTransitionInfo AnimatorControllerPlayable::AnimatorControllerPlayableGetAnimatorTransitionInfo(int32_t layer)
{
    return GetAnimatorTransitionInfoInternal(m_PlayableHandle, layer);
}
AnimatorTransitionInfo AnimatorControllerPlayable::GetAnimatorTransitionInfoInternal(H& h, int32_t layer)
{
    return transitionInfo(&h, layer);
}
// Returns the clips as a managed array. The list overload below instead hands a list owned by the
// caller to the engine.
System::ArrayOf<AnimatorClipInfo>* AnimatorControllerPlayable::GetCurrentAnimatorClipInfoInternal(H& h, int32_t layer)
{
    return currentClipInfo(&h, layer);
}
System::ArrayOf<AnimatorClipInfo>* AnimatorControllerPlayable::GetNextAnimatorClipInfoInternal(H& h, int32_t layer)
{
    return nextClipInfo(&h, layer);
}
// The null test comes before the engine call, so a missing list is reported as an argument
// exception that names clips.
void AnimatorControllerPlayable::AnimatorControllerPlayableGetCurrentAnimatorClipInfoList(int32_t layer,
                                                                                          ClipInfoList* clips)
{
    if (clips == nullptr)
        ro2ded::RaiseArgumentNullException("clips");
    // true asks for the current clips. The engine entry accepts the list as a plain System.Object,
    // so the typed parameter of this method is what guarantees the right element type.
    clipInfoList(this, &m_PlayableHandle, layer, true, clips);
}
void AnimatorControllerPlayable::AnimatorControllerPlayableGetNextAnimatorClipInfoList(int32_t layer,
                                                                                       ClipInfoList* clips)
{
    if (clips == nullptr)
        ro2ded::RaiseArgumentNullException("clips");
    // false asks for the next clips through the same engine entry; this flag is the only
    // difference from the method above.
    clipInfoList(this, &m_PlayableHandle, layer, false, clips);
}
// The flag has the same meaning as in the list calls: true counts the current clips and false the
// next ones.
int32_t AnimatorControllerPlayable::GetAnimatorClipInfoCountInternal(H& h, int32_t layer, bool current)
{
    return clipInfoCount(&h, layer, current);
}
int32_t AnimatorControllerPlayable::GetParameterCountInternal(H& h)
{
    return parameterCount(&h);
}
System::ArrayOf<AnimatorControllerParameter*>* AnimatorControllerPlayable::GetParametersArrayInternal(H& h)
{
    return parameters(&h);
}
// Fetches the whole parameter array on every call and then picks one element, so a loop over n
// parameters fetches it n times. Code that needs them all does better to take the array once.
AnimatorControllerParameter* AnimatorControllerPlayable::AnimatorControllerPlayableGetParameter(int32_t index)
{
    System::ArrayOf<AnimatorControllerParameter*>* all = GetParametersArrayInternal(m_PlayableHandle);
    // A null array counts as length 0, so every index is then rejected by the range test below and
    // null is never dereferenced.
    const int32_t count = all != nullptr ? all->get_Length() : 0;
    // With 3 parameters, indexes 0 to 2 pass while -1 and 3 raise. The test for a negative index
    // is needed because the index is signed and -1 would pass the upper comparison.
    if (index < 0 || index >= count)
    {
        const std::string message = "Index must be between 0 and " + std::to_string(count);
        ro2ded::RaiseIndexOutOfRangeException(message.c_str());
    }
    // Relies on the raise above not returning: from here on the array is non-null and the index
    // lies within it.
    return (*all)[index];
}
float AnimatorControllerPlayable::GetFloatString(H& h, System::String* name)
{
    return getFloatString(&h, name);
}
// The ID goes through unchanged. It must come from the same hash function the engine uses, which
// is what StringToHash provides.
float AnimatorControllerPlayable::GetFloatID(H& h, int32_t id)
{
    return getFloatID(&h, id);
}
// A value that is not finite breaks the rule attached to setFloatString. The integer and bool
// setters below have no such rule, because their types cannot hold infinity or NaN.
void AnimatorControllerPlayable::SetFloatString(H& h, System::String* name, float value)
{
    setFloatString(&h, name, value);
}
// Obeys the same finite rule as the name form, so choosing the faster-to-pass ID does not relax
// the condition on the value.
void AnimatorControllerPlayable::SetFloatID(H& h, int32_t id, float value)
{
    setFloatID(&h, id, value);
}
bool AnimatorControllerPlayable::GetBoolString(H& h, System::String* name)
{
    return getBoolString(&h, name);
}
bool AnimatorControllerPlayable::GetBoolID(H& h, int32_t id)
{
    return getBoolID(&h, id);
}
// A false is stored through the same call as a true; a bool parameter has no separate reset
// method, in contrast to a trigger.
void AnimatorControllerPlayable::SetBoolString(H& h, System::String* name, bool value)
{
    setBoolString(&h, name, value);
}
void AnimatorControllerPlayable::SetBoolID(H& h, int32_t id, bool value)
{
    setBoolID(&h, id, value);
}
int32_t AnimatorControllerPlayable::GetIntegerString(H& h, System::String* name)
{
    return getIntegerString(&h, name);
}
int32_t AnimatorControllerPlayable::GetIntegerID(H& h, int32_t id)
{
    return getIntegerID(&h, id);
}
// Takes the value after the name. In the ID form below both are int32_t, so only the order tells
// them apart there.
void AnimatorControllerPlayable::SetIntegerString(H& h, System::String* name, int32_t value)
{
    setIntegerString(&h, name, value);
}
void AnimatorControllerPlayable::SetIntegerID(H& h, int32_t id, int32_t value)
{
    setIntegerID(&h, id, value);
}
// Takes no value, since a trigger is only ever set here; clearing it is a separate engine entry,
// reached through ResetTriggerString or ResetTriggerID.
void AnimatorControllerPlayable::SetTriggerString(H& h, System::String* name)
{
    setTriggerString(&h, name);
}
void AnimatorControllerPlayable::SetTriggerID(H& h, int32_t id)
{
    setTriggerID(&h, id);
}
void AnimatorControllerPlayable::ResetTriggerString(H& h, System::String* name)
{
    resetTriggerString(&h, name);
}
// Must be given the same hash as the SetTriggerID call it is meant to undo.
void AnimatorControllerPlayable::ResetTriggerID(H& h, int32_t id)
{
    resetTriggerID(&h, id);
}
// A query only: it reports whether a curve drives the parameter and leaves the parameter's value
// alone.
bool AnimatorControllerPlayable::IsParameterControlledByCurveString(H& h, System::String* name)
{
    return isParameterControlledByCurveString(&h, name);
}
bool AnimatorControllerPlayable::IsParameterControlledByCurveID(H& h, int32_t id)
{
    return isParameterControlledByCurveID(&h, id);
}
// The argument order is state, duration, layer, time. Since int and float convert into each other
// implicitly, swapping the duration and the layer would compile and cut a duration of 0.25 down to
// layer 0.
void AnimatorControllerPlayable::CrossFadeInFixedTimeInternal(H& h, int32_t stateNameHash, float transitionDuration,
                                                              int32_t layer, float fixedTime)
{
    crossFadeInFixedTime(&h, stateNameHash, transitionDuration, layer, fixedTime);
}
void AnimatorControllerPlayable::CrossFadeInternal(H& h, int32_t stateNameHash, float transitionDuration, int32_t layer,
                                                   float normalizedTime)
{
    crossFade(&h, stateNameHash, transitionDuration, layer, normalizedTime);
}
// Starts the state without a transition, so there is no duration argument and the layer follows
// the hash directly.
void AnimatorControllerPlayable::PlayInFixedTimeInternal(H& h, int32_t stateNameHash, int32_t layer, float fixedTime)
{
    playInFixedTime(&h, stateNameHash, layer, fixedTime);
}
// For a state lasting 4 seconds, a normalizedTime of 0.25 here corresponds to a fixedTime of 1 in
// the method above.
void AnimatorControllerPlayable::PlayInternal(H& h, int32_t stateNameHash, int32_t layer, float normalizedTime)
{
    play(&h, stateNameHash, layer, normalizedTime);
}

// Publishes the controller's managed surface. Repeating a managed name with different parameter
// types makes an overload, as with GetFloat by name and by hash. Where the C++ methods share a
// name as well, the static_cast picks one of them, because the address of an overloaded method is
// ambiguous without it.
void AnimatorControllerPlayable::DefineClass(ro2ded::ClassBuilder<AnimatorControllerPlayable>& c)
{
    using T = AnimatorControllerPlayable;
    using Name = System::String*;
    // In the casts, Name is the local alias for System::String* and has nothing to do with the
    // builder's Name call. The last entries, such as CrossFadeName2 and PlayHash1, have C++ names
    // of their own and so need no cast, yet they join the overloads of CrossFade and Play.
    c.Name(kEngineAssembly, kDirectorNamespace, "AnimatorControllerPlayable")
        .Parent<AnimationPlayable>()
        .Constructor<>()
        .Method("op_Implicit", &T::AnimatorControllerPlayableToHandle)
        .Method("StringToHash", &T::StringToHash)
        .Method("GetAnimatorController", &T::AnimatorControllerPlayableGetAnimatorController)
        .Method("get_layerCount", &T::get_layerCount)
        .Method("GetLayerCountInternal", &T::GetLayerCountInternal)
        .Method("GetLayerName", &T::AnimatorControllerPlayableGetLayerName)
        .Method("GetLayerNameInternal", &T::GetLayerNameInternal)
        .Method("GetLayerIndex", &T::AnimatorControllerPlayableGetLayerIndex)
        .Method("GetLayerIndexInternal", &T::GetLayerIndexInternal)
        .Method("GetLayerWeight", &T::AnimatorControllerPlayableGetLayerWeight)
        .Method("GetLayerWeightInternal", &T::GetLayerWeightInternal)
        .Method("SetLayerWeight", &T::AnimatorControllerPlayableSetLayerWeight)
        .Method("SetLayerWeightInternal", &T::SetLayerWeightInternal)
        .Method("ResolveHash", &T::AnimatorControllerPlayableResolveHash)
        .Method("ResolveHashInternal", &T::ResolveHashInternal)
        .Method("IsInTransition", &T::AnimatorControllerPlayableIsInTransition)
        .Method("IsInTransitionInternal", &T::IsInTransitionInternal)
        .Method("HasState", &T::AnimatorControllerPlayableHasState)
        .Method("HasStateInternal", &T::HasStateInternal)
        .Method("GetCurrentAnimatorStateInfo", &T::AnimatorControllerPlayableGetCurrentAnimatorStateInfo)
        .Method("GetCurrentAnimatorStateInfoInternal", &T::GetCurrentAnimatorStateInfoInternal)
        .Method("GetNextAnimatorStateInfo", &T::AnimatorControllerPlayableGetNextAnimatorStateInfo)
        .Method("GetNextAnimatorStateInfoInternal", &T::GetNextAnimatorStateInfoInternal)
        .Method("GetAnimatorTransitionInfo", &T::AnimatorControllerPlayableGetAnimatorTransitionInfo)
        .Method("GetAnimatorTransitionInfoInternal", &T::GetAnimatorTransitionInfoInternal)
        .Method("GetCurrentAnimatorClipInfo", &T::AnimatorControllerPlayableGetCurrentAnimatorClipInfo)
        .Method("GetCurrentAnimatorClipInfo", &T::AnimatorControllerPlayableGetCurrentAnimatorClipInfoList)
        .Method("GetCurrentAnimatorClipInfoInternal", &T::GetCurrentAnimatorClipInfoInternal)
        .Method("GetNextAnimatorClipInfo", &T::AnimatorControllerPlayableGetNextAnimatorClipInfo)
        .Method("GetNextAnimatorClipInfo", &T::AnimatorControllerPlayableGetNextAnimatorClipInfoList)
        .Method("GetNextAnimatorClipInfoInternal", &T::GetNextAnimatorClipInfoInternal)
        .Method("GetCurrentAnimatorClipInfoCount", &T::AnimatorControllerPlayableGetCurrentAnimatorClipInfoCount)
        .Method("GetNextAnimatorClipInfoCount", &T::AnimatorControllerPlayableGetNextAnimatorClipInfoCount)
        .Method("GetAnimatorClipInfoCountInternal", &T::GetAnimatorClipInfoCountInternal)
        .Method("get_parameterCount", &T::get_parameterCount)
        .Method("GetParameterCountInternal", &T::GetParameterCountInternal)
        .Method("GetParametersArrayInternal", &T::GetParametersArrayInternal)
        .Method("GetParameter", &T::AnimatorControllerPlayableGetParameter)
        .Method("GetFloat", static_cast<float (T::*)(Name)>(&T::AnimatorControllerPlayableGetFloat))
        .Method("GetFloat", static_cast<float (T::*)(int32_t)>(&T::AnimatorControllerPlayableGetFloat))
        .Method("SetFloat", static_cast<void (T::*)(Name, float)>(&T::AnimatorControllerPlayableSetFloat))
        .Method("SetFloat", static_cast<void (T::*)(int32_t, float)>(&T::AnimatorControllerPlayableSetFloat))
        .Method("GetBool", static_cast<bool (T::*)(Name)>(&T::AnimatorControllerPlayableGetBool))
        .Method("GetBool", static_cast<bool (T::*)(int32_t)>(&T::AnimatorControllerPlayableGetBool))
        .Method("SetBool", static_cast<void (T::*)(Name, bool)>(&T::AnimatorControllerPlayableSetBool))
        .Method("SetBool", static_cast<void (T::*)(int32_t, bool)>(&T::AnimatorControllerPlayableSetBool))
        .Method("GetInteger", static_cast<int32_t (T::*)(Name)>(&T::AnimatorControllerPlayableGetInteger))
        .Method("GetInteger", static_cast<int32_t (T::*)(int32_t)>(&T::AnimatorControllerPlayableGetInteger))
        .Method("SetInteger", static_cast<void (T::*)(Name, int32_t)>(&T::AnimatorControllerPlayableSetInteger))
        .Method("SetInteger", static_cast<void (T::*)(int32_t, int32_t)>(&T::AnimatorControllerPlayableSetInteger))
        .Method("SetTrigger", static_cast<void (T::*)(Name)>(&T::AnimatorControllerPlayableSetTrigger))
        .Method("SetTrigger", static_cast<void (T::*)(int32_t)>(&T::AnimatorControllerPlayableSetTrigger))
        .Method("ResetTrigger", static_cast<void (T::*)(Name)>(&T::AnimatorControllerPlayableResetTrigger))
        .Method("ResetTrigger", static_cast<void (T::*)(int32_t)>(&T::AnimatorControllerPlayableResetTrigger))
        .Method("IsParameterControlledByCurve",
                static_cast<bool (T::*)(Name)>(&T::AnimatorControllerPlayableIsParameterControlledByCurve))
        .Method("IsParameterControlledByCurve",
                static_cast<bool (T::*)(int32_t)>(&T::AnimatorControllerPlayableIsParameterControlledByCurve))
        .Method("GetFloatString", &T::GetFloatString)
        .Method("GetFloatID", &T::GetFloatID)
        .Method("SetFloatString", &T::SetFloatString)
        .Method("SetFloatID", &T::SetFloatID)
        .Method("GetBoolString", &T::GetBoolString)
        .Method("GetBoolID", &T::GetBoolID)
        .Method("SetBoolString", &T::SetBoolString)
        .Method("SetBoolID", &T::SetBoolID)
        .Method("GetIntegerString", &T::GetIntegerString)
        .Method("GetIntegerID", &T::GetIntegerID)
        .Method("SetIntegerString", &T::SetIntegerString)
        .Method("SetIntegerID", &T::SetIntegerID)
        .Method("SetTriggerString", &T::SetTriggerString)
        .Method("SetTriggerID", &T::SetTriggerID)
        .Method("ResetTriggerString", &T::ResetTriggerString)
        .Method("ResetTriggerID", &T::ResetTriggerID)
        .Method("IsParameterControlledByCurveString", &T::IsParameterControlledByCurveString)
        .Method("IsParameterControlledByCurveID", &T::IsParameterControlledByCurveID)
        .Method("CrossFadeInFixedTime", static_cast<void (T::*)(Name, float, int32_t, float)>(
                                            &T::AnimatorControllerPlayableCrossFadeInFixedTime))
        .Method("CrossFadeInFixedTime", static_cast<void (T::*)(int32_t, float, int32_t, float)>(
                                            &T::AnimatorControllerPlayableCrossFadeInFixedTime))
        .Method("CrossFade",
                static_cast<void (T::*)(Name, float, int32_t, float)>(&T::AnimatorControllerPlayableCrossFade))
        .Method("CrossFade",
                static_cast<void (T::*)(int32_t, float, int32_t, float)>(&T::AnimatorControllerPlayableCrossFade))
        .Method("PlayInFixedTime",
                static_cast<void (T::*)(Name, int32_t, float)>(&T::AnimatorControllerPlayablePlayInFixedTime))
        .Method("PlayInFixedTime",
                static_cast<void (T::*)(int32_t, int32_t, float)>(&T::AnimatorControllerPlayablePlayInFixedTime))
        .Method("Play", static_cast<void (T::*)(Name, int32_t, float)>(&T::AnimatorControllerPlayablePlay))
        .Method("Play", static_cast<void (T::*)(int32_t, int32_t, float)>(&T::AnimatorControllerPlayablePlay))
        .Method("CrossFadeInFixedTimeInternal", &T::CrossFadeInFixedTimeInternal)
        .Method("CrossFadeInternal", &T::CrossFadeInternal)
        .Method("PlayInFixedTimeInternal", &T::PlayInFixedTimeInternal)
        .Method("PlayInternal", &T::PlayInternal)
        .Method("CrossFadeInFixedTime", &T::CrossFadeInFixedTimeName2)
        .Method("CrossFadeInFixedTime", &T::CrossFadeInFixedTimeName3)
        .Method("CrossFadeInFixedTime", &T::CrossFadeInFixedTimeHash2)
        .Method("CrossFadeInFixedTime", &T::CrossFadeInFixedTimeHash3)
        .Method("CrossFade", &T::CrossFadeName2)
        .Method("CrossFade", &T::CrossFadeName3)
        .Method("CrossFade", &T::CrossFadeHash2)
        .Method("CrossFade", &T::CrossFadeHash3)
        .Method("PlayInFixedTime", &T::PlayInFixedTimeName1)
        .Method("PlayInFixedTime", &T::PlayInFixedTimeName2)
        .Method("PlayInFixedTime", &T::PlayInFixedTimeHash1)
        .Method("PlayInFixedTime", &T::PlayInFixedTimeHash2)
        .Method("Play", &T::PlayName1)
        .Method("Play", &T::PlayName2)
        .Method("Play", &T::PlayHash1)
        .Method("Play", &T::PlayHash2)
        .Method("CrossFadeInFixedTimeInternal", &T::CrossFadeInFixedTimeInternal3)
        .Method("CrossFadeInFixedTimeInternal", &T::CrossFadeInFixedTimeInternal4)
        .Method("CrossFadeInternal", &T::CrossFadeInternal3)
        .Method("CrossFadeInternal", &T::CrossFadeInternal4)
        .Method("PlayInFixedTimeInternal", &T::PlayInFixedTimeInternal2)
        .Method("PlayInFixedTimeInternal", &T::PlayInFixedTimeInternal3)
        .Method("PlayInternal", &T::PlayInternal2)
        .Method("PlayInternal", &T::PlayInternal3);
}

// Like the other wrappers of this class, it works from the handle alone, so it needs no
// AnimationClipPlayable object.
AnimationClip* AnimationClipPlayable::GetAnimationClip(H& h)
{
    return getClip(&h);
}
float AnimationClipPlayable::GetSpeed(H& h)
{
    return getSpeed(&h);
}
// The finite rule attached to setSpeed leaves sign and size open: 0 and -1 are both finite, while
// NaN and infinity are not.
void AnimationClipPlayable::SetSpeed(H& h, float value)
{
    setSpeed(&h, value);
}
bool AnimationClipPlayable::GetApplyFootIK(H& h)
{
    return getApplyFootIK(&h);
}
// The flag is kept by the engine and not in a field here, so GetApplyFootIK asks the engine again
// each time.
void AnimationClipPlayable::SetApplyFootIK(H& h, bool value)
{
    setApplyFootIK(&h, value);
}
bool AnimationClipPlayable::GetRemoveStartOffset(H& h)
{
    return getRemoveStartOffset(&h);
}
// Follows the same route as the foot setting but through its own engine entry, so changing one
// call signature does not affect the other.
void AnimationClipPlayable::SetRemoveStartOffset(H& h, bool value)
{
    setRemoveStartOffset(&h, value);
}

// Publishes two layers side by side: the get_ and set_ methods, which follow the .NET naming of
// property accessors, and the static methods that take a handle. Both sets are looked up by these
// exact strings.
void AnimationClipPlayable::DefineClass(ro2ded::ClassBuilder<AnimationClipPlayable>& c)
{
    using T = AnimationClipPlayable;
    c.Name(kEngineAssembly, kDirectorNamespace, "AnimationClipPlayable")
        .Parent<AnimationPlayable>()
        .Constructor<>()
        .Method("get_clip", &T::get_clip)
        .Method("get_speed", &T::get_speed)
        .Method("set_speed", &T::set_speed)
        .Method("get_applyFootIK", &T::get_applyFootIK)
        .Method("set_applyFootIK", &T::set_applyFootIK)
        .Method("get_removeStartOffset", &T::get_removeStartOffset)
        .Method("set_removeStartOffset", &T::set_removeStartOffset)
        .Method("GetAnimationClip", &T::GetAnimationClip)
        .Method("GetSpeed", &T::GetSpeed)
        .Method("SetSpeed", &T::SetSpeed)
        .Method("GetApplyFootIK", &T::GetApplyFootIK)
        .Method("SetApplyFootIK", &T::SetApplyFootIK)
        .Method("GetRemoveStartOffset", &T::GetRemoveStartOffset)
        .Method("SetRemoveStartOffset", &T::SetRemoveStartOffset);
}

Vector3 AnimationOffsetPlayable::GetPosition(PlayableHandle& h)
{
    // The braces give the local a defined value before the engine receives its address, so no
    // indeterminate data could be returned even if nothing were written to it.
    Vector3 value{};
    getPosition(&h, &value);
    return value;
}
// The vector arrives by value, so the pointer handed to the engine refers to this local copy and
// the caller's vector cannot be changed. The copy lives until the call returns.
void AnimationOffsetPlayable::SetPosition(PlayableHandle& h, Vector3 value)
{
    setPosition(&h, &value);
}
// Works like GetPosition: a local serves as the output buffer and is then returned by value. The
// starting value is whatever Quaternion's own initialisation gives.
Quaternion AnimationOffsetPlayable::GetRotation(PlayableHandle& h)
{
    Quaternion value{};
    getRotation(&h, &value);
    return value;
}
// The rule attached to setRotation asks for finite components, not for unit length: (0, 0, 0, 2)
// satisfies it. Normalising, where it matters, is up to the caller.
void AnimationOffsetPlayable::SetRotation(PlayableHandle& h, Quaternion value)
{
    setRotation(&h, &value);
}

// Position and rotation are published both as accessors and as static methods taking a handle, in
// the same two layers as on the clip playable.
void AnimationOffsetPlayable::DefineClass(ro2ded::ClassBuilder<AnimationOffsetPlayable>& c)
{
    using T = AnimationOffsetPlayable;
    c.Name(kEngineAssembly, kDirectorNamespace, "AnimationOffsetPlayable")
        .Parent<AnimationPlayable>()
        .Constructor<>()
        .Method("get_position", &T::get_position)
        .Method("set_position", &T::set_position)
        .Method("get_rotation", &T::get_rotation)
        .Method("set_rotation", &T::set_rotation)
        .Method("GetPosition", &T::GetPosition)
        .Method("SetPosition", &T::SetPosition)
        .Method("GetRotation", &T::GetRotation)
        .Method("SetRotation", &T::SetRotation);
}

// Registers the private fields of the per-frame record that ScriptPlayable's callbacks receive. No
// methods are registered for it here.
void FrameData::DefineClass(ro2ded::ClassBuilder<FrameData>& c)
{
    c.Name(kEngineAssembly, kDirectorNamespace, "FrameData")
        .Field("m_FrameID", &FrameData::m_FrameID, ro2ded::kFieldPrivate)
        .Field("m_DeltaTime", &FrameData::m_DeltaTime, ro2ded::kFieldPrivate)
        .Field("m_Weight", &FrameData::m_Weight, ro2ded::kFieldPrivate)
        .Field("m_EffectiveWeight", &FrameData::m_EffectiveWeight, ro2ded::kFieldPrivate)
        .Field("m_EffectiveSpeed", &FrameData::m_EffectiveSpeed, ro2ded::kFieldPrivate)
        .Field("m_Flags", &FrameData::m_Flags, ro2ded::kFieldPrivate);
}

// The base callbacks do nothing, so a derived playable needs to provide only those it cares about
// and loses nothing by not calling the base. The parameters are unnamed because the bodies do not
// use them.
void ScriptPlayable::PrepareFrame(FrameData) {}
void ScriptPlayable::ProcessFrame(FrameData, System::Object*) {}
// The play state arrives as a plain int32_t, not as an enumeration type.
void ScriptPlayable::OnPlayStateChanged(FrameData, int32_t) {}
void ScriptPlayable::OnGraphStart() {}
void ScriptPlayable::OnGraphStop() {}
void ScriptPlayable::OnDestroy() {}

// Derives directly from Playable, so script playables are not AnimationPlayable instances.
// Construction runs ScriptPlayableConstruct, and the callbacks are registered under the same names
// as their C++ methods; renaming one in C++ must not change the string.
void ScriptPlayable::DefineClass(ro2ded::ClassBuilder<ScriptPlayable>& c)
{
    using T = ScriptPlayable;
    c.Name(kEngineAssembly, kDirectorNamespace, "ScriptPlayable")
        .Parent<Playable>()
        .ConstructorBody(&T::ScriptPlayableConstruct)
        .Method("PrepareFrame", &T::PrepareFrame)
        .Method("ProcessFrame", &T::ProcessFrame)
        .Method("OnPlayStateChanged", &T::OnPlayStateChanged)
        .Method("OnGraphStart", &T::OnGraphStart)
        .Method("OnGraphStop", &T::OnGraphStop)
        .Method("OnDestroy", &T::OnDestroy);
}
} // namespace Director
} // namespace Experimental
} // namespace DazazEngine
