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
constexpr const char* kDirectorNamespace = "DazazEngine.Experimental.Director";

ro2ded::InternalCall<bool(PlayableHandle*)>
    isValidInternal("DazazEngine.Experimental.Director.PlayableHandle::INTERNAL_CALL_IsValidInternal("
                    "DazazEngine.Experimental.Director.PlayableHandle&)");
#define CLIP_PLAYABLE_CALL(name, rest)                                                                                 \
    "DazazEngine.Experimental.Director.AnimationClipPlayable::INTERNAL_CALL_" name                                     \
    "(DazazEngine.Experimental.Director.PlayableHandle&" rest ")"
ro2ded::InternalCall<AnimationClip*(PlayableHandle*)> getClip(CLIP_PLAYABLE_CALL("GetAnimationClip", ""));
ro2ded::InternalCall<float(PlayableHandle*)> getSpeed(CLIP_PLAYABLE_CALL("GetSpeed", ""));
ro2ded::InternalCall<void(PlayableHandle*, float)> setSpeed(CLIP_PLAYABLE_CALL("SetSpeed", ",System.Single"));
ro2ded::InternalCall<bool(PlayableHandle*)> getApplyFootIK(CLIP_PLAYABLE_CALL("GetApplyFootIK", ""));
ro2ded::InternalCall<void(PlayableHandle*, bool)> setApplyFootIK(CLIP_PLAYABLE_CALL("SetApplyFootIK",
                                                                                    ",System.Boolean"));
ro2ded::InternalCall<bool(PlayableHandle*)> getRemoveStartOffset(CLIP_PLAYABLE_CALL("GetRemoveStartOffset", ""));
ro2ded::InternalCall<void(PlayableHandle*, bool)> setRemoveStartOffset(CLIP_PLAYABLE_CALL("SetRemoveStartOffset",
                                                                                          ",System.Boolean"));
#undef CLIP_PLAYABLE_CALL

#define CONTROLLER_CALL(name, rest)                                                                                    \
    "DazazEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_" name                                \
    "(DazazEngine.Experimental.Director.PlayableHandle&" rest ")"
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
using Str = System::String;
Call<int32_t(Str*)>
    stringToHash("DazazEngine.Experimental.Director.AnimatorControllerPlayable::StringToHash(System.String)");
Call<RuntimeAnimatorController*(PlayableHandle*)> getController(CONTROLLER_CALL("GetAnimatorControllerInternal", ""));
Call<int32_t(PlayableHandle*)> layerCount(CONTROLLER_CALL("GetLayerCountInternal", ""));
Call<Str*(PlayableHandle*, int32_t)> layerName(CONTROLLER_CALL("GetLayerNameInternal", ",System.Int32"));
Call<int32_t(PlayableHandle*, Str*)> layerIndex(CONTROLLER_CALL("GetLayerIndexInternal", ",System.String"));
Call<float(PlayableHandle*, int32_t)> getLayerWeight(CONTROLLER_CALL("GetLayerWeightInternal", ",System.Int32"));
Call<void(PlayableHandle*, int32_t, float)> setLayerWeight(CONTROLLER_CALL("SetLayerWeightInternal",
                                                                           ",System.Int32,System.Single"));
Call<Str*(PlayableHandle*, int32_t)> resolveHash(CONTROLLER_CALL("ResolveHashInternal", ",System.Int32"));
Call<bool(PlayableHandle*, int32_t)> isInTransition(CONTROLLER_CALL("IsInTransitionInternal", ",System.Int32"));
Call<bool(PlayableHandle*, int32_t, int32_t)> hasState(CONTROLLER_CALL("HasStateInternal",
                                                                       ",System.Int32,System.Int32"));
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
Call<int32_t(PlayableHandle*, int32_t, bool)> clipInfoCount(CONTROLLER_CALL("GetAnimatorClipInfoCountInternal",
                                                                            ",System.Int32,System.Boolean"));
Call<int32_t(PlayableHandle*)> parameterCount(CONTROLLER_CALL("GetParameterCountInternal", ""));
Call<System::ArrayOf<AnimatorControllerParameter*>*(PlayableHandle*)>
    parameters(CONTROLLER_CALL("GetParametersArrayInternal", ""));
Call<void(PlayableHandle*, int32_t, float, int32_t, float)> crossFadeInFixedTime(
    CONTROLLER_CALL("CrossFadeInFixedTimeInternal", ",System.Int32,System.Single,System.Int32,System.Single"));
Call<void(PlayableHandle*, int32_t, float, int32_t, float)>
    crossFade(CONTROLLER_CALL("CrossFadeInternal", ",System.Int32,System.Single,System.Int32,System.Single"));
Call<void(PlayableHandle*, int32_t, int32_t, float)>
    playInFixedTime(CONTROLLER_CALL("PlayInFixedTimeInternal", ",System.Int32,System.Int32,System.Single"));
Call<void(PlayableHandle*, int32_t, int32_t, float)> play(CONTROLLER_CALL("PlayInternal",
                                                                          ",System.Int32,System.Int32,System.Single"));
// Parameters, each by name ("String") and by hash ("ID").
Call<float(PlayableHandle*, Str*)> getFloatString(CONTROLLER_CALL("GetFloatString", ",System.String"));
Call<float(PlayableHandle*, int32_t)> getFloatID(CONTROLLER_CALL("GetFloatID", ",System.Int32"));
Call<void(PlayableHandle*, Str*, float)> setFloatString(CONTROLLER_CALL("SetFloatString",
                                                                        ",System.String,System.Single"));
Call<void(PlayableHandle*, int32_t, float)> setFloatID(CONTROLLER_CALL("SetFloatID", ",System.Int32,System.Single"));
Call<bool(PlayableHandle*, Str*)> getBoolString(CONTROLLER_CALL("GetBoolString", ",System.String"));
Call<bool(PlayableHandle*, int32_t)> getBoolID(CONTROLLER_CALL("GetBoolID", ",System.Int32"));
Call<void(PlayableHandle*, Str*, bool)> setBoolString(CONTROLLER_CALL("SetBoolString",
                                                                      ",System.String,System.Boolean"));
Call<void(PlayableHandle*, int32_t, bool)> setBoolID(CONTROLLER_CALL("SetBoolID", ",System.Int32,System.Boolean"));
Call<int32_t(PlayableHandle*, Str*)> getIntegerString(CONTROLLER_CALL("GetIntegerString", ",System.String"));
Call<int32_t(PlayableHandle*, int32_t)> getIntegerID(CONTROLLER_CALL("GetIntegerID", ",System.Int32"));
Call<void(PlayableHandle*, Str*, int32_t)> setIntegerString(CONTROLLER_CALL("SetIntegerString",
                                                                            ",System.String,System.Int32"));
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

#define OFFSET_CALL(name, rest)                                                                                        \
    "DazazEngine.Experimental.Director.AnimationOffsetPlayable::INTERNAL_CALL_" name                                   \
    "(DazazEngine.Experimental.Director.PlayableHandle&" rest ")"
Call<void(PlayableHandle*, Vector3*)> getPosition(OFFSET_CALL("GetPosition", ",DazazEngine.Vector3&"));
Call<void(PlayableHandle*, Vector3*)> setPosition(OFFSET_CALL("SetPosition", ",DazazEngine.Vector3&"));
Call<void(PlayableHandle*, Quaternion*)> getRotation(OFFSET_CALL("GetRotation", ",DazazEngine.Quaternion&"));
Call<void(PlayableHandle*, Quaternion*)> setRotation(OFFSET_CALL("SetRotation", ",DazazEngine.Quaternion&"));
#undef OFFSET_CALL
} // namespace

bool PlayableHandle::PlayableHandleIsValidInternal(const PlayableHandle& handle)
{
    // The engine reads a copy, never the caller's handle.
    PlayableHandle copy = handle;
    return isValidInternal(&copy);
}

bool PlayableHandle::PlayableHandleIsValid() const
{
    return PlayableHandleIsValidInternal(*this);
}

bool PlayableHandle::PlayableHandleEquals(System::Object* other) const
{
    if (other == nullptr || other->klass != ro2ded::ClassOf<PlayableHandle>())
        return false;
    const PlayableHandle& theirs = *static_cast<const PlayableHandle*>(ro2ded::ValueData(other));
    return m_Version == theirs.m_Version && m_Handle.m_value == theirs.m_Handle.m_value;
}

void PlayableHandle::DefineClass(ro2ded::ClassBuilder<PlayableHandle>& c)
{
    using T = PlayableHandle;
    c.Name(kEngineAssembly, kDirectorNamespace, "PlayableHandle")
        .Field("m_Handle", &T::m_Handle, ro2ded::kFieldPrivate)
        .Field("m_Version", &T::m_Version, ro2ded::kFieldPrivate)
        .Method("IsValid", &T::PlayableHandleIsValid)
        .Method("IsValidInternal", &T::PlayableHandleIsValidInternal)
        .Override(System::Object::EqualsSlot, &T::PlayableHandleEquals)
        .Override(System::Object::GetHashCodeSlot, &T::PlayableHandleGetHashCode)
        .Method("op_Equality", &T::PlayableHandleOpEquality)
        .Method("op_Inequality", &T::PlayableHandleOpInequality);
}

int32_t AnimatorControllerPlayable::StringToHash(System::String* name)
{
    return stringToHash(name);
}
RuntimeAnimatorController* AnimatorControllerPlayable::AnimatorControllerPlayableGetAnimatorController(H& h)
{
    return getController(&h);
}
int32_t AnimatorControllerPlayable::GetLayerCountInternal(H& h)
{
    return layerCount(&h);
}
System::String* AnimatorControllerPlayable::AnimatorControllerPlayableGetLayerName(int32_t layerIndex)
{
    return layerName(&handle, layerIndex);
}
int32_t AnimatorControllerPlayable::AnimatorControllerPlayableGetLayerIndex(System::String* name)
{
    return layerIndex(&handle, name);
}
float AnimatorControllerPlayable::AnimatorControllerPlayableGetLayerWeight(int32_t layer)
{
    return getLayerWeight(&handle, layer);
}
void AnimatorControllerPlayable::AnimatorControllerPlayableSetLayerWeight(int32_t layer, float weight)
{
    setLayerWeight(&handle, layer, weight);
}
System::String* AnimatorControllerPlayable::AnimatorControllerPlayableResolveHash(int32_t hash)
{
    return resolveHash(&handle, hash);
}
bool AnimatorControllerPlayable::AnimatorControllerPlayableIsInTransition(int32_t layer)
{
    return isInTransition(&handle, layer);
}
bool AnimatorControllerPlayable::AnimatorControllerPlayableHasState(int32_t layer, int32_t stateId)
{
    return hasState(&handle, layer, stateId);
}
AnimatorStateInfo AnimatorControllerPlayable::AnimatorControllerPlayableGetCurrentAnimatorStateInfo(int32_t layer)
{
    return currentStateInfo(&handle, layer);
}
AnimatorStateInfo AnimatorControllerPlayable::AnimatorControllerPlayableGetNextAnimatorStateInfo(int32_t layer)
{
    return nextStateInfo(&handle, layer);
}
AnimatorTransitionInfo AnimatorControllerPlayable::AnimatorControllerPlayableGetAnimatorTransitionInfo(int32_t layer)
{
    return transitionInfo(&handle, layer);
}
System::ArrayOf<AnimatorClipInfo>*
AnimatorControllerPlayable::AnimatorControllerPlayableGetCurrentAnimatorClipInfo(int32_t layer)
{
    return currentClipInfo(&handle, layer);
}
System::ArrayOf<AnimatorClipInfo>*
AnimatorControllerPlayable::AnimatorControllerPlayableGetNextAnimatorClipInfo(int32_t layer)
{
    return nextClipInfo(&handle, layer);
}
int32_t AnimatorControllerPlayable::AnimatorControllerPlayableGetCurrentAnimatorClipInfoCount(int32_t layer)
{
    return clipInfoCount(&handle, layer, true);
}
int32_t AnimatorControllerPlayable::AnimatorControllerPlayableGetNextAnimatorClipInfoCount(int32_t layer)
{
    return clipInfoCount(&handle, layer, false);
}
int32_t AnimatorControllerPlayable::get_parameterCount()
{
    return parameterCount(&handle);
}
AnimatorControllerParameter* AnimatorControllerPlayable::AnimatorControllerPlayableGetParameter(int32_t index)
{
    System::ArrayOf<AnimatorControllerParameter*>* all = parameters(&handle);
    const int32_t count = all != nullptr ? all->get_Length() : 0;
    if (index < 0 || index >= count)
    {
        const std::string message = "Index must be between 0 and " + std::to_string(count);
        ro2ded::RaiseIndexOutOfRangeException(message.c_str());
    }
    return (*all)[index];
}
float AnimatorControllerPlayable::AnimatorControllerPlayableGetFloat(System::String* name)
{
    return getFloatString(&handle, name);
}
float AnimatorControllerPlayable::AnimatorControllerPlayableGetFloat(int32_t id)
{
    return getFloatID(&handle, id);
}
void AnimatorControllerPlayable::AnimatorControllerPlayableSetFloat(System::String* name, float value)
{
    setFloatString(&handle, name, value);
}
void AnimatorControllerPlayable::AnimatorControllerPlayableSetFloat(int32_t id, float value)
{
    setFloatID(&handle, id, value);
}
bool AnimatorControllerPlayable::AnimatorControllerPlayableGetBool(System::String* name)
{
    return getBoolString(&handle, name);
}
bool AnimatorControllerPlayable::AnimatorControllerPlayableGetBool(int32_t id)
{
    return getBoolID(&handle, id);
}
void AnimatorControllerPlayable::AnimatorControllerPlayableSetBool(System::String* name, bool value)
{
    setBoolString(&handle, name, value);
}
void AnimatorControllerPlayable::AnimatorControllerPlayableSetBool(int32_t id, bool value)
{
    setBoolID(&handle, id, value);
}
int32_t AnimatorControllerPlayable::AnimatorControllerPlayableGetInteger(System::String* name)
{
    return getIntegerString(&handle, name);
}
int32_t AnimatorControllerPlayable::AnimatorControllerPlayableGetInteger(int32_t id)
{
    return getIntegerID(&handle, id);
}
void AnimatorControllerPlayable::AnimatorControllerPlayableSetInteger(System::String* name, int32_t value)
{
    setIntegerString(&handle, name, value);
}
void AnimatorControllerPlayable::AnimatorControllerPlayableSetInteger(int32_t id, int32_t value)
{
    setIntegerID(&handle, id, value);
}
void AnimatorControllerPlayable::AnimatorControllerPlayableSetTrigger(System::String* name)
{
    setTriggerString(&handle, name);
}
void AnimatorControllerPlayable::AnimatorControllerPlayableSetTrigger(int32_t id)
{
    setTriggerID(&handle, id);
}
void AnimatorControllerPlayable::AnimatorControllerPlayableResetTrigger(System::String* name)
{
    resetTriggerString(&handle, name);
}
void AnimatorControllerPlayable::AnimatorControllerPlayableResetTrigger(int32_t id)
{
    resetTriggerID(&handle, id);
}
bool AnimatorControllerPlayable::AnimatorControllerPlayableIsParameterControlledByCurve(System::String* name)
{
    return isParameterControlledByCurveString(&handle, name);
}
bool AnimatorControllerPlayable::AnimatorControllerPlayableIsParameterControlledByCurve(int32_t id)
{
    return isParameterControlledByCurveID(&handle, id);
}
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
void AnimatorControllerPlayable::PlayInFixedTimeInternal(H& h, int32_t stateNameHash, int32_t layer, float fixedTime)
{
    playInFixedTime(&h, stateNameHash, layer, fixedTime);
}
void AnimatorControllerPlayable::PlayInternal(H& h, int32_t stateNameHash, int32_t layer, float normalizedTime)
{
    play(&h, stateNameHash, layer, normalizedTime);
}

Vector3 AnimationOffsetPlayable::GetPosition(PlayableHandle& h)
{
    Vector3 value{};
    getPosition(&h, &value);
    return value;
}
void AnimationOffsetPlayable::SetPosition(PlayableHandle& h, Vector3 value)
{
    setPosition(&h, &value);
}
Quaternion AnimationOffsetPlayable::GetRotation(PlayableHandle& h)
{
    Quaternion value{};
    getRotation(&h, &value);
    return value;
}
void AnimationOffsetPlayable::SetRotation(PlayableHandle& h, Quaternion value)
{
    setRotation(&h, &value);
}

void AnimationOffsetPlayable::DefineClass(ro2ded::ClassBuilder<AnimationOffsetPlayable>& c)
{
    using T = AnimationOffsetPlayable;
    c.Name(kEngineAssembly, kDirectorNamespace, "AnimationOffsetPlayable")
        .Field("handle", &T::handle, ro2ded::kFieldPublic)
        .Method("get_position", &T::get_position)
        .Method("set_position", &T::set_position)
        .Method("get_rotation", &T::get_rotation)
        .Method("set_rotation", &T::set_rotation)
        .Method("GetPosition", &T::GetPosition)
        .Method("SetPosition", &T::SetPosition)
        .Method("GetRotation", &T::GetRotation)
        .Method("SetRotation", &T::SetRotation);
}

void AnimatorControllerPlayable::DefineClass(ro2ded::ClassBuilder<AnimatorControllerPlayable>& c)
{
    using T = AnimatorControllerPlayable;
    using Name = System::String*;
    c.Name(kEngineAssembly, kDirectorNamespace, "AnimatorControllerPlayable")
        .Field("handle", &T::handle, ro2ded::kFieldPublic)
        .Method("StringToHash", &T::StringToHash)
        .Method("GetAnimatorController", &T::AnimatorControllerPlayableGetAnimatorController)
        .Method("get_layerCount", &T::get_layerCount)
        .Method("GetLayerName", &T::AnimatorControllerPlayableGetLayerName)
        .Method("GetLayerIndex", &T::AnimatorControllerPlayableGetLayerIndex)
        .Method("GetLayerWeight", &T::AnimatorControllerPlayableGetLayerWeight)
        .Method("SetLayerWeight", &T::AnimatorControllerPlayableSetLayerWeight)
        .Method("ResolveHash", &T::AnimatorControllerPlayableResolveHash)
        .Method("IsInTransition", &T::AnimatorControllerPlayableIsInTransition)
        .Method("HasState", &T::AnimatorControllerPlayableHasState)
        .Method("GetCurrentAnimatorStateInfo", &T::AnimatorControllerPlayableGetCurrentAnimatorStateInfo)
        .Method("GetNextAnimatorStateInfo", &T::AnimatorControllerPlayableGetNextAnimatorStateInfo)
        .Method("GetAnimatorTransitionInfo", &T::AnimatorControllerPlayableGetAnimatorTransitionInfo)
        .Method("GetCurrentAnimatorClipInfo", &T::AnimatorControllerPlayableGetCurrentAnimatorClipInfo)
        .Method("GetNextAnimatorClipInfo", &T::AnimatorControllerPlayableGetNextAnimatorClipInfo)
        .Method("GetCurrentAnimatorClipInfoCount", &T::AnimatorControllerPlayableGetCurrentAnimatorClipInfoCount)
        .Method("GetNextAnimatorClipInfoCount", &T::AnimatorControllerPlayableGetNextAnimatorClipInfoCount)
        .Method("get_parameterCount", &T::get_parameterCount)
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
        .Method("PlayInternal", &T::PlayInternal);
}
AnimationClip* AnimationClipPlayable::AnimationClipPlayableGetClip()
{
    return getClip(&handle);
}
float AnimationClipPlayable::AnimationClipPlayableGetSpeed()
{
    return getSpeed(&handle);
}
void AnimationClipPlayable::AnimationClipPlayableSetSpeed(float value)
{
    setSpeed(&handle, value);
}
bool AnimationClipPlayable::AnimationClipPlayableGetApplyFootIK()
{
    return getApplyFootIK(&handle);
}
void AnimationClipPlayable::AnimationClipPlayableSetApplyFootIK(bool value)
{
    setApplyFootIK(&handle, value);
}
bool AnimationClipPlayable::AnimationClipPlayableGetRemoveStartOffset()
{
    return getRemoveStartOffset(&handle);
}
void AnimationClipPlayable::AnimationClipPlayableSetRemoveStartOffset(bool value)
{
    setRemoveStartOffset(&handle, value);
}

void AnimationClipPlayable::DefineClass(ro2ded::ClassBuilder<AnimationClipPlayable>& c)
{
    using T = AnimationClipPlayable;
    c.Name(kEngineAssembly, kDirectorNamespace, "AnimationClipPlayable")
        .Field("handle", &T::handle, ro2ded::kFieldPublic)
        .Method("get_clip", &T::AnimationClipPlayableGetClip)
        .Method("get_speed", &T::AnimationClipPlayableGetSpeed)
        .Method("set_speed", &T::AnimationClipPlayableSetSpeed)
        .Method("get_applyFootIK", &T::AnimationClipPlayableGetApplyFootIK)
        .Method("set_applyFootIK", &T::AnimationClipPlayableSetApplyFootIK)
        .Method("get_removeStartOffset", &T::AnimationClipPlayableGetRemoveStartOffset)
        .Method("set_removeStartOffset", &T::AnimationClipPlayableSetRemoveStartOffset);
}
} // namespace Director
} // namespace Experimental
} // namespace DazazEngine
