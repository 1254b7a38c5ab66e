// The native side of "DazazEngine.Animator" and "DazazEngine.AnimatorClipInfo":
// the properties the component keeps itself, and the parameter, layer, state
// and play requests it forwards to its controller playables.

#include <cmath>
#include <cstddef>
#include <cstring>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Animation/bindings/AnimatorScriptingValues.h"
#include "Runtime/Animation/bindings/ScriptingPlayableGraph.h"
#include "Runtime/Animation/ossira/human/Human.h"
#include "Runtime/Animation/ossira/human/HumanPoseOperations.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Animator.h"

namespace AnimatorComponentBindingsDetail
{
// Bindings that receive a managed animator pass through here before touching the component. The
// result is a reference, so callers go on without a null test, and a managed object with no native
// component behind it has to leave by a raised script exception. Because of that, even a binding
// with nothing else to do calls this to reject a bad self.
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

// Values the component keeps itself.
bool GetIsInitialized(ScriptingObjectPtr self)
{
    return AnimatorOf(self).IsInitialized();
}
bool GetApplyRootMotion(ScriptingObjectPtr self)
{
    return AnimatorOf(self).m_ApplyRootMotion;
}
void SetApplyRootMotion(ScriptingObjectPtr self, bool value)
{
    // The flag is assigned in place, so nothing is triggered at the moment of the change; the new
    // value counts from the next time the component reads it. The other plain flags here follow
    // the same pattern.
    AnimatorOf(self).m_ApplyRootMotion = value;
}
bool GetLinearVelocityBlending(ScriptingObjectPtr self)
{
    return AnimatorOf(self).m_LinearVelocityBlending;
}
void SetLinearVelocityBlending(ScriptingObjectPtr self, bool value)
{
    AnimatorOf(self).m_LinearVelocityBlending = value;
}
SInt32 GetUpdateMode(ScriptingObjectPtr self)
{
    return AnimatorOf(self).m_UpdateMode;
}
void SetUpdateMode(ScriptingObjectPtr self, SInt32 mode)
{
    // Unlike the plain flags around it, the update mode is written through the component's own
    // setter, although it is read straight from the field. Assigning m_UpdateMode directly would
    // bypass whatever that setter does.
    AnimatorOf(self).SetUpdateMode(mode);
}
bool GetHasTransformHierarchy(ScriptingObjectPtr self)
{
    return AnimatorOf(self).m_HasTransformHierarchy;
}
bool GetLogWarnings(ScriptingObjectPtr self)
{
    return AnimatorOf(self).m_LogWarnings;
}
void SetLogWarnings(ScriptingObjectPtr self, bool value)
{
    AnimatorOf(self).m_LogWarnings = value;
}
bool GetFireEvents(ScriptingObjectPtr self)
{
    return AnimatorOf(self).m_FireEvents;
}
void SetFireEvents(ScriptingObjectPtr self, bool value)
{
    AnimatorOf(self).m_FireEvents = value;
}
float GetSpeed(ScriptingObjectPtr self)
{
    return AnimatorOf(self).GetSpeed();
}
void SetSpeed(ScriptingObjectPtr self, float speed)
{
    AnimatorOf(self).SetSpeed(speed);
}

// What the avatar says; a missing avatar is generic, without root motion.
Avatar* AvatarOf(Animator& animator)
{
    return animator.GetAvatarReference();
}
bool GetIsOptimizable(ScriptingObjectPtr self)
{
    // An avatar is optional, so the pointer is tested first and the && stops before the call when
    // there is none. An animator without an avatar therefore answers false to this question
    // instead of failing.
    Avatar* avatar = AvatarOf(AnimatorOf(self));
    return avatar != nullptr && avatar->IsOptimizable();
}
bool GetIsHuman(ScriptingObjectPtr self)
{
    Avatar* avatar = AvatarOf(AnimatorOf(self));
    return avatar != nullptr && avatar->IsHuman();
}
bool GetHasRootMotion(ScriptingObjectPtr self)
{
    Avatar* avatar = AvatarOf(AnimatorOf(self));
    return avatar != nullptr && avatar->HasRootMotion();
}
float GetHumanScale(ScriptingObjectPtr self)
{
    Avatar* avatar = AvatarOf(AnimatorOf(self));
    // The fallback is 1 and not 0 because this is a scale: a script multiplying a length by it
    // keeps that length unchanged when there is no avatar.
    return avatar != nullptr ? avatar->GetHumanScale() : 1.0f;
}

ScriptingObjectPtr GetRuntimeAnimatorController(ScriptingObjectPtr self)
{
    return GetScriptingWrapper(AnimatorOf(self).GetControllerReference());
}
// A null clears the controller; the animator then stops animating and its
// parameters answer nothing, so a script taking the controller away while its
// character moves hears of it.
void SetRuntimeAnimatorController(ScriptingObjectPtr self, ScriptingObjectPtr controller)
{
    Animator& animator = AnimatorOf(self);
    // Null is a legal argument here, so the controller is converted with the form that gives null,
    // while self above is converted with the form that raises.
    RuntimeAnimatorController* given = GetNativeOrNull<RuntimeAnimatorController>(controller);
    // Only the step from a controller to none is worth a warning; clearing an animator that has no
    // controller stays silent. The test has to come before the assignment below, since afterwards
    // the old controller can no longer be asked for. The warning does not stop the change.
    if (given == nullptr && animator.GetRuntimeAnimatorController() != nullptr)
        WarningString(
            FormatString("Animator '%s': its controller is set to null; it stops animating", animator.GetName())
                .c_str(),
            animator.GetInstanceID());
    animator.SetRuntimeAnimatorController(given);
}
ScriptingObjectPtr GetAvatar(ScriptingObjectPtr self)
{
    return GetScriptingWrapper(AnimatorOf(self).GetAvatarReference());
}
void SetAvatar(ScriptingObjectPtr self, ScriptingObjectPtr avatar)
{
    Animator& animator = AnimatorOf(self);
    // As with the controller, a null avatar is accepted and handed on, which leaves the component
    // to work without one.
    animator.SetAvatar(GetNativeOrNull<Avatar>(avatar));
}

ScriptingObjectPtr GetBoneTransformInternal(ScriptingObjectPtr self, SInt32 humanBoneId)
{
    // The bone id is not checked here. When the component finds no transform for it, the script
    // receives null and no exception is raised.
    Transform* transform = AnimatorOf(self).GetHumanBoneTransform(humanBoneId);
    return transform != nullptr ? GetScriptingWrapper(transform) : nullptr;
}

// The recorder; its start and stop times are the recorded frames' own.
float GetPlaybackTime(ScriptingObjectPtr self)
{
    return AnimatorOf(self).GetPlaybackTime();
}
SInt32 GetRecorderMode(ScriptingObjectPtr self)
{
    return AnimatorOf(self).GetRecorderMode();
}
// The recording's ends are the recorder's own; scripts cannot move them.
void SetRecorderTime(ScriptingObjectPtr self, float)
{
    // The time is dropped, which is why the parameter has no name. Resolving the animator is still
    // useful: a bad self raises here as it does in the other setters. The table binds both the
    // start time and the stop time setter to this one function.
    AnimatorOf(self);
}

// A script answering "OnAnimatorMove" hands the frame's motion to the
// built-in step; outside that step the animator ignores the request.
void ApplyBuiltinRootMotion(ScriptingObjectPtr self)
{
    AnimatorOf(self).ApplyBuiltinRootMotion();
}
void Update(ScriptingObjectPtr self, float deltaTime)
{
    AnimatorOf(self).Update(deltaTime);
}
void Rebind(ScriptingObjectPtr self)
{
    AnimatorOf(self).Rebind(true);
}

// Hashing needs no component, so there is no self parameter and the call works before any animator
// exists.
SInt32 StringToHash(ScriptingStringPtr name)
{
    // A refused name hashes as a null one does.
    core::string text;
    // A refused name still yields a number, so the result alone does not tell a script that its
    // name was turned down. The member and argument names are passed so that the conversion knows
    // which call it is working for.
    if (!ScriptingStringToCoreStringChecked(name, "Animator.StringToHash", "name", text))
        return Animator::StringToHash("");
    return Animator::StringToHash(text.c_str());
}

// Parameter requests. A failure is reported under the name, or "Hash %d"
// for an id, and raises nothing.
template <typename Request> void ByName(ScriptingObjectPtr self, ScriptingStringPtr name, Request request)
{
    // The animator is resolved before the name is looked at, so a bad self raises even when the
    // name would also be refused.
    Animator& animator = AnimatorOf(self);
    core::string text;
    // Returning here means the request never runs. The getters built on this rely on it: their
    // local keeps its starting value and becomes the answer. The label is a general one because
    // many different parameter calls share this path.
    if (!ScriptingStringToCoreStringChecked(name, "Animator parameter", "name", text))
        return;
    // The request is written against an integer id, while only the text is known here; the helper
    // bridges the two and receives the request's result code. The text goes along so that a
    // failure can be reported under the name the script used.
    AnimatorScriptingValues::ParameterByName(animator, text, request);
}
template <typename Request> void ById(ScriptingObjectPtr self, SInt32 id, Request request)
{
    // An id needs no string conversion, so there is no early return on this path and the request
    // goes directly to the helper.
    AnimatorScriptingValues::ParameterById(AnimatorOf(self), id, request);
}

// The parameter calls below share this shape. A small lambda makes one component call and returns
// its result code, and ByName or ById deals with that code. A lambda that swallowed the code would
// hide failures from the report.
void SetFloatString(ScriptingObjectPtr self, ScriptingStringPtr name, float value)
{
    ByName(self, name, [&](Animator& animator, int id) { return animator.SetFloat(id, value); });
}
void SetFloatID(ScriptingObjectPtr self, SInt32 id, float value)
{
    ById(self, id, [&](Animator& animator, int hash) { return animator.SetFloat(hash, value); });
}
float GetFloatString(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    // This 0 is what the script gets when the name is refused and the lambda never runs. The
    // lambda writes into the local by reference, so it has to run before ByName returns; putting
    // the request off until later would break the getters.
    float value = 0.0f;
    ByName(self, name, [&](Animator& animator, int id) { return animator.GetFloat(id, value); });
    return value;
}
float GetFloatID(ScriptingObjectPtr self, SInt32 id)
{
    float value = 0.0f;
    ById(self, id, [&](Animator& animator, int hash) { return animator.GetFloat(hash, value); });
    return value;
}
void SetBoolString(ScriptingObjectPtr self, ScriptingStringPtr name, bool value)
{
    ByName(self, name, [&](Animator& animator, int id) { return animator.SetBool(id, value); });
}
void SetBoolID(ScriptingObjectPtr self, SInt32 id, bool value)
{
    ById(self, id, [&](Animator& animator, int hash) { return animator.SetBool(hash, value); });
}
bool GetBoolString(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    // False is the answer when the request does not run, so a script cannot tell a refused name
    // from a parameter that is really false by the return value alone.
    bool value = false;
    ByName(self, name, [&](Animator& animator, int id) { return animator.GetBool(id, value); });
    return value;
}
bool GetBoolID(ScriptingObjectPtr self, SInt32 id)
{
    bool value = false;
    ById(self, id, [&](Animator& animator, int hash) { return animator.GetBool(hash, value); });
    return value;
}
void SetIntegerString(ScriptingObjectPtr self, ScriptingStringPtr name, SInt32 value)
{
    ByName(self, name, [&](Animator& animator, int id) { return animator.SetInteger(id, value); });
}
void SetIntegerID(ScriptingObjectPtr self, SInt32 id, SInt32 value)
{
    ById(self, id, [&](Animator& animator, int hash) { return animator.SetInteger(hash, value); });
}
SInt32 GetIntegerString(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    int value = 0;
    ByName(self, name, [&](Animator& animator, int id) { return animator.GetInteger(id, value); });
    return value;
}
SInt32 GetIntegerID(ScriptingObjectPtr self, SInt32 id)
{
    int value = 0;
    ById(self, id, [&](Animator& animator, int hash) { return animator.GetInteger(hash, value); });
    return value;
}
void SetTriggerString(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    // A trigger carries no value, so the lambda captures nothing and only the id reaches the
    // component.
    ByName(self, name, [](Animator& animator, int id) { return animator.SetTrigger(id); });
}
void SetTriggerID(ScriptingObjectPtr self, SInt32 id)
{
    ById(self, id, [](Animator& animator, int hash) { return animator.SetTrigger(hash); });
}
void ResetTriggerString(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    ByName(self, name, [](Animator& animator, int id) { return animator.ResetTrigger(id); });
}
void ResetTriggerID(ScriptingObjectPtr self, SInt32 id)
{
    ById(self, id, [](Animator& animator, int hash) { return animator.ResetTrigger(hash); });
}
void SetFloatStringDamp(ScriptingObjectPtr self, ScriptingStringPtr name, float value, float dampTime, float deltaTime)
{
    // Damping is left to the component: the target value, the damp time and the time step go on
    // unchanged, and the result code is handled as for a plain set.
    ByName(self, name,
           [&](Animator& animator, int id) { return animator.SetFloatDamp(id, value, dampTime, deltaTime); });
}
void SetFloatIDDamp(ScriptingObjectPtr self, SInt32 id, float value, float dampTime, float deltaTime)
{
    ById(self, id,
         [&](Animator& animator, int hash) { return animator.SetFloatDamp(hash, value, dampTime, deltaTime); });
}
// Code 16 is the answer "controlled"; 1 means not, anything else is a
// failure that is reported.
bool IsParameterControlledByCurveString(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    bool controlled = false;
    ByName(self, name,
           [&](Animator& animator, int id)
           {
               // The raw code carries both an answer and a possible failure, so it is kept in a
               // local and split in two: the answer goes out through the captured flag and the
               // status through the return value.
               const int result = animator.IsParameterControlledByCurve(id);
               controlled = result == kParameterIsControlledByCurve;
               // "Controlled" is a good answer but not the success code, so it is translated
               // before the helper sees it; otherwise it would be reported as a failure. Code 16
               // sets the flag and returns success, code 1 leaves the flag false and is returned
               // unchanged, and another code also leaves it false but is reported.
               return controlled ? int(kParameterSucceeded) : result;
           });
    return controlled;
}
bool IsParameterControlledByCurveID(ScriptingObjectPtr self, SInt32 id)
{
    bool controlled = false;
    ById(self, id,
         [&](Animator& animator, int hash)
         {
             const int result = animator.IsParameterControlledByCurve(hash);
             controlled = result == kParameterIsControlledByCurve;
             // The same translation as in the version by name. The two lambdas have to stay in
             // step, or the same parameter would answer differently by name and by id.
             return controlled ? int(kParameterSucceeded) : result;
         });
    return controlled;
}
SInt32 GetParameterCount(ScriptingObjectPtr self)
{
    return AnimatorOf(self).GetParameterCount();
}

// Layers and states, from the first controller playable.
SInt32 GetLayerCount(ScriptingObjectPtr self)
{
    return AnimatorOf(self).GetLayerCount();
}
ScriptingStringPtr GetLayerName(ScriptingObjectPtr self, SInt32 layer)
{
    // The name is held in a local so that the pointer and the length below describe the same
    // string, and so that the characters stay alive while the managed string is built from them.
    const core::string name = AnimatorOf(self).GetLayerName(layer);
    return NewScriptingStringWithLength(name.c_str(), name.size());
}
SInt32 GetLayerIndex(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Animator& animator = AnimatorOf(self);
    core::string text;
    // A refused name gives -1, which cannot be a layer's index, since indices start at 0.
    // Returning 0 here would point the script at the first layer.
    if (!ScriptingStringToCoreStringChecked(name, "Animator.GetLayerIndex", "name", text))
        return -1;
    return animator.GetLayerIndex(text.c_str());
}
float GetLayerWeight(ScriptingObjectPtr self, SInt32 layer)
{
    return AnimatorOf(self).GetLayerWeight(layer);
}
void SetLayerWeight(ScriptingObjectPtr self, SInt32 layer, float weight)
{
    AnimatorOf(self).SetLayerWeight(layer, weight);
}

// The managed state info: nine 32-bit fields, the loop flag widened.
struct ScriptingAnimatorStateInfo
{
    // The order of the fields is the layout the managed struct is read with: the three hashes at
    // offsets 0, 4 and 8, the four floats at 12 to 24, the tag at 28 and the loop flag at 32, 36
    // bytes in all. Reordering or inserting a field shifts the ones after it without a compile
    // error here.
    SInt32 name, path, fullPath;
    float normalizedTime, length, speed, speedMultiplier;
    SInt32 tag, loop;
};
// Shared by the current and the next state queries; the selector is 0 for the current state and 1
// for the next.
ScriptingAnimatorStateInfo StateInfo(ScriptingObjectPtr self, SInt32 layer, int which)
{
    Animator& animator = AnimatorOf(self);
    AnimatorStateInfo info;
    // The empty braces set each field to zero. When the component has no state to describe, this
    // zeroed struct is returned, and the native info, which may not have been filled in, is never
    // read.
    ScriptingAnimatorStateInfo result{};
    if (!animator.GetAnimatorStateInfo(layer, which, info))
        return result;
    // The list is positional, so it has to follow the declaration order of the managed struct and
    // not that of the native one. Several neighbours share a type, such as the three hashes, and
    // swapping two of them would still compile.
    result = {info.nameHash, info.pathHash,        info.fullPathHash, info.normalizedTime, info.length,
              info.speed,    info.speedMultiplier, info.tagHash,      SInt32(info.loop)};
    return result;
}
ScriptingAnimatorStateInfo GetCurrentAnimatorStateInfo(ScriptingObjectPtr self, SInt32 layer)
{
    return StateInfo(self, layer, 0);
}
ScriptingAnimatorStateInfo GetNextAnimatorStateInfo(ScriptingObjectPtr self, SInt32 layer)
{
    return StateInfo(self, layer, 1);
}
// The managed transition info: four 32-bit fields, the any-state byte, then
// the kind aligned to 4.
struct ScriptingAnimatorTransitionInfo
{
    // Here the full path hash comes first and the name hash last, while the state info above
    // starts with the name. Code copied from one to the other has to keep that difference.
    SInt32 fullPath, userName, name;
    float normalizedTime;
    UInt8 anyState;
    SInt32 transitionType;
};
// Four 4-byte fields end at 16, where the byte sits; bytes 17 to 19 are padding, the kind starts
// at 20 and the struct ends at 24. The build stops if an edit or a compiler setting moves these,
// instead of scripts reading shifted values at run time.
static_assert(sizeof(ScriptingAnimatorTransitionInfo) == 24 &&
                  offsetof(ScriptingAnimatorTransitionInfo, anyState) == 16 &&
                  offsetof(ScriptingAnimatorTransitionInfo, transitionType) == 20,
              "the managed AnimatorTransitionInfo");
ScriptingAnimatorTransitionInfo GetAnimatorTransitionInfo(ScriptingObjectPtr self, SInt32 layer)
{
    Animator& animator = AnimatorOf(self);
    AnimatorTransitionInfo info;
    // Zeroed first, so a layer with no transition to report gives a struct of zeros, with
    // normalized time 0 and the any-state byte 0.
    ScriptingAnimatorTransitionInfo result{};
    if (!animator.GetAnimatorTransitionInfo(layer, info))
        return result;
    result.fullPath = info.fullPathHash;
    result.userName = info.userNameHash;
    result.name = info.nameHash;
    result.normalizedTime = info.normalizedTime;
    // The byte is brought to exactly 0 or 1 because the managed side reads it as a flag; a native
    // value of 4, for example, goes out as 1.
    result.anyState = info.anyState != 0 ? 1 : 0;
    result.transitionType = info.transitionType;
    return result;
}
bool IsInTransition(ScriptingObjectPtr self, SInt32 layer)
{
    return AnimatorOf(self).IsInTransition(layer);
}
bool HasState(ScriptingObjectPtr self, SInt32 layer, SInt32 stateId)
{
    return AnimatorOf(self).HasState(layer, stateId);
}
SInt32 GetCurrentAnimatorClipInfoCount(ScriptingObjectPtr self, SInt32 layer)
{
    // This selector is a bool where true means the current state. StateInfo above takes an integer
    // where 0 means the current one, so passing a selector from one to the other would pick the
    // opposite state.
    return AnimatorOf(self).GetAnimatorClipInfoCount(layer, true);
}
SInt32 GetNextAnimatorClipInfoCount(ScriptingObjectPtr self, SInt32 layer)
{
    return AnimatorOf(self).GetAnimatorClipInfoCount(layer, false);
}

// Play and cross-fade: the managed order is (state hash, ..., layer, time);
// a play is a cross-fade of no duration.
void CrossFadeInFixedTime(ScriptingObjectPtr self, SInt32 stateHash, float duration, SInt32 layer, float fixedTime)
{
    // The arguments change places on the way. A script's (hash, 0.25, layer 0, time 0.5) becomes
    // (0, hash, 0.5, 0.25). Hash and layer are both integers, and duration and time both floats,
    // so a wrong order would compile and simply play the wrong thing.
    AnimatorOf(self).CrossFadeInFixedTime(layer, stateHash, fixedTime, duration);
}
void CrossFade(ScriptingObjectPtr self, SInt32 stateHash, float duration, SInt32 layer, float normalizedTime)
{
    AnimatorOf(self).CrossFade(layer, stateHash, normalizedTime, duration);
}
void PlayInFixedTime(ScriptingObjectPtr self, SInt32 stateHash, SInt32 layer, float fixedTime)
{
    // The last argument is the duration and the one before it the start time. Swapping them would
    // turn the requested start time into a blend.
    AnimatorOf(self).CrossFadeInFixedTime(layer, stateHash, fixedTime, 0.0f);
}
void Play(ScriptingObjectPtr self, SInt32 stateHash, SInt32 layer, float normalizedTime)
{
    AnimatorOf(self).CrossFade(layer, stateHash, normalizedTime, 0.0f);
}

// Root motion, targets and the human body. The results are the stored
// values of the last evaluation; the root pose is the output's while bound.
Quaternionf Normalized(const Quaternionf& q)
{
    // The length is kept squared for the test below, so the root is taken only when the quaternion
    // can really be scaled.
    const float lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // The comparison is negated on purpose in its effect: a NaN compares false with everything, so
    // it takes the identity branch too, which a plain "less than" test would miss. The limit
    // applies to the squared length, so it means a length of about 1e-15, and it also keeps a zero
    // quaternion out of the division.
    if (!(lengthSquared > 1e-30f))
        return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    // For (0, 0, 0, 2) the squared length is 4 and the inverse 0.5, giving (0, 0, 0, 1). The
    // direction is kept and only the length changes.
    const float inverse = 1.0f / std::sqrt(lengthSquared);
    return Quaternionf(q.x * inverse, q.y * inverse, q.z * inverse, q.w * inverse);
}
// The answers for poses that do not exist: the origin for positions and, below, no turn for
// rotations. The identity is needed because four zeros are not a rotation.
const Vector3f kZero(0.0f, 0.0f, 0.0f);
const Quaternionf kIdentity(0.0f, 0.0f, 0.0f, 1.0f);

// Vectors and quaternions go back through a pointer supplied by the caller instead of as a return
// value. The motion values are stored members that can be read at any time, so there is no test
// for an initialized animator as there is for the root pose.
void GetDeltaPosition(ScriptingObjectPtr self, Vector3f* result)
{
    *result = AnimatorOf(self).m_DeltaPosition;
}
void GetDeltaRotation(ScriptingObjectPtr self, Quaternionf* result)
{
    *result = AnimatorOf(self).m_DeltaRotation;
}
void GetVelocity(ScriptingObjectPtr self, Vector3f* result)
{
    *result = AnimatorOf(self).m_Velocity;
}
void GetAngularVelocity(ScriptingObjectPtr self, Vector3f* result)
{
    *result = AnimatorOf(self).m_AngularVelocity;
}
void GetRootPosition(ScriptingObjectPtr self, Vector3f* result)
{
    // The root pose is asked of the component through a method, and only once the animator is
    // initialized; before that a script reads the origin.
    Animator& animator = AnimatorOf(self);
    *result = animator.IsInitialized() ? animator.GetRootPosition() : kZero;
}
void SetRootPosition(ScriptingObjectPtr self, const Vector3f* value)
{
    Animator& animator = AnimatorOf(self);
    // A position set before initialization is dropped without a message and is not remembered for
    // later, so a script has to set it again once the animator is ready.
    if (animator.IsInitialized())
        animator.SetRootPosition(*value);
}
void GetRootRotation(ScriptingObjectPtr self, Quaternionf* result)
{
    // The rotation is brought to unit length when it is read, not when it is set: the setter below
    // passes the script's quaternion on as given. Before initialization the answer is the
    // identity.
    Animator& animator = AnimatorOf(self);
    *result = animator.IsInitialized() ? Normalized(animator.GetRootRotation()) : kIdentity;
}
void SetRootRotation(ScriptingObjectPtr self, const Quaternionf* value)
{
    Animator& animator = AnimatorOf(self);
    if (animator.IsInitialized())
        animator.SetRootRotation(*value);
}
void GetPivotPosition(ScriptingObjectPtr self, Vector3f* result)
{
    *result = AnimatorOf(self).m_PivotPosition;
}
void GetTargetPosition(ScriptingObjectPtr self, Vector3f* result)
{
    *result = AnimatorOf(self).m_TargetPosition;
}
// An IK goal's rotation in the goal's frame, as its IK rotation reads.
void GetTargetRotation(ScriptingObjectPtr self, Quaternionf* result)
{
    *result = AnimatorOf(self).GetTargetRotationForScripts();
}
float GetPivotWeight(ScriptingObjectPtr self)
{
    return AnimatorOf(self).GetPivotWeight();
}
float GetFeetPivotActive(ScriptingObjectPtr self)
{
    return AnimatorOf(self).GetFeetPivotActive();
}
void SetFeetPivotActive(ScriptingObjectPtr self, float value)
{
    AnimatorOf(self).SetFeetPivotActive(value);
}
bool GetStabilizeFeet(ScriptingObjectPtr self)
{
    return AnimatorOf(self).GetStabilizeFeet();
}
void SetStabilizeFeet(ScriptingObjectPtr self, bool value)
{
    AnimatorOf(self).SetStabilizeFeet(value);
}
bool GetLayersAffectMassCenter(ScriptingObjectPtr self)
{
    return AnimatorOf(self).GetLayersAffectMassCenter();
}
void SetLayersAffectMassCenter(ScriptingObjectPtr self, bool value)
{
    AnimatorOf(self).SetLayersAffectMassCenter(value);
}
// The body, IK goals, hints and look-at live in a bound humanoid animator's
// human pose; other animators answer zeros and the identity and ignore the
// setters.
ossira::human::HumanPose* HumanPoseOf(ScriptingObjectPtr self)
{
    // The pointer leads to the animator's own pose, so the setters below change it in place and
    // there is no step to commit. It is fetched anew for each call and should not be kept, since
    // it can be null for the same animator at another time.
    return AnimatorOf(self).GetHumanPose();
}
ossira::human::HumanGoal* GoalOf(ScriptingObjectPtr self, SInt32 goal)
{
    ossira::human::HumanPose* pose = HumanPoseOf(self);
    // The pose is tested before the index, and the index has to lie from 0 up to but not including
    // kLastGoal. For -1, for kLastGoal itself or without a pose the result is null, so the callers
    // need just one test to cover these cases.
    return pose != nullptr && goal >= 0 && goal < ossira::human::kLastGoal ? &pose->m_GoalArray[goal] : nullptr;
}
Vector3f ToVector(const ossira::math::float4& v)
{
    // The fourth component is dropped; FromVector below fills it with 0, so a vector survives the
    // trip there and back unchanged.
    return Vector3f(v.x, v.y, v.z);
}
ossira::math::float4 FromVector(const Vector3f& v)
{
    return ossira::math::float4(v.x, v.y, v.z, 0.0f);
}
Quaternionf ToQuaternion(const ossira::math::float4& q)
{
    // The components are copied in the same order in both directions and without scaling. Callers
    // that need a unit quaternion have to pass the result through Normalized themselves.
    return Quaternionf(q.x, q.y, q.z, q.w);
}
ossira::math::float4 FromQuaternion(const Quaternionf& q)
{
    return ossira::math::float4(q.x, q.y, q.z, q.w);
}
Quaternionf GoalAxis(SInt32 goal)
{
    // The cast would turn a negative index into a huge one, so the index must already have been
    // accepted. Both callers use this only after GoalOf has returned a goal.
    return ToQuaternion(ossira::human::HumanGoalAxisRotation(UInt32(goal)));
}

void GetBodyPosition(ScriptingObjectPtr self, Vector3f* result)
{
    const ossira::human::HumanPose* pose = HumanPoseOf(self);
    *result = pose != nullptr ? ToVector(pose->m_RootX.t) : kZero;
}
void SetBodyPosition(ScriptingObjectPtr self, const Vector3f* value)
{
    // Without a human pose the value is silently dropped. Only the translation of the root is
    // replaced; its rotation stays as it was.
    if (ossira::human::HumanPose* pose = HumanPoseOf(self))
        pose->m_RootX.t = ossira::math::float3(value->x, value->y, value->z);
}
void GetBodyRotation(ScriptingObjectPtr self, Quaternionf* result)
{
    // The stored rotation is scaled to unit length for the script, while the stored value itself
    // is left alone. The setter stores what it is given, so the correction on reading is what
    // gives scripts a usable rotation.
    const ossira::human::HumanPose* pose = HumanPoseOf(self);
    *result = pose != nullptr ? Normalized(ToQuaternion(pose->m_RootX.q)) : kIdentity;
}
void SetBodyRotation(ScriptingObjectPtr self, const Quaternionf* value)
{
    if (ossira::human::HumanPose* pose = HumanPoseOf(self))
        pose->m_RootX.q = FromQuaternion(*value);
}
void GetGoalPosition(ScriptingObjectPtr self, SInt32 goal, Vector3f* result)
{
    const ossira::human::HumanGoal* g = GoalOf(self, goal);
    *result = g != nullptr ? ToVector(g->m_X.t) : kZero;
}
void SetGoalPosition(ScriptingObjectPtr self, SInt32 goal, const Vector3f* value)
{
    if (ossira::human::HumanGoal* g = GoalOf(self, goal))
        g->m_X.t = ossira::math::float3(value->x, value->y, value->z);
}
// The solver's goal frame differs from the script's by the goal's fixed axis
// rotation.
void GetGoalRotation(ScriptingObjectPtr self, SInt32 goal, Quaternionf* result)
{
    // The goal's axis rotation is multiplied on the right, which turns the solver's frame into the
    // script's. Quaternion products do not commute, so the side matters and has to agree with the
    // setter.
    const ossira::human::HumanGoal* g = GoalOf(self, goal);
    *result = g != nullptr ? Normalized(ToQuaternion(g->m_X.q) * GoalAxis(goal)) : kIdentity;
}
void SetGoalRotation(ScriptingObjectPtr self, SInt32 goal, const Quaternionf* value)
{
    // This undoes the getter's step. With script rotation R and axis A, R * inverse(A) is stored,
    // and reading gives R * inverse(A) * A, which is R again at unit length. Changing only one of
    // the two would make a goal turn each time a script reads its rotation and writes it back.
    if (ossira::human::HumanGoal* g = GoalOf(self, goal))
        g->m_X.q = FromQuaternion(Normalized(*value * Inverse(GoalAxis(goal))));
}
float GetGoalPositionWeight(ScriptingObjectPtr self, SInt32 goal)
{
    const ossira::human::HumanGoal* g = GoalOf(self, goal);
    // A weight of 0 is the answer for a missing goal, which fits a goal that has no influence.
    return g != nullptr ? g->m_WeightT : 0.0f;
}
void SetGoalPositionWeight(ScriptingObjectPtr self, SInt32 goal, float value)
{
    // The weight is stored as given and is not limited to 0 to 1 here. The position and rotation
    // weights are separate members, so setting one leaves the other as it was.
    if (ossira::human::HumanGoal* g = GoalOf(self, goal))
        g->m_WeightT = value;
}
float GetGoalRotationWeight(ScriptingObjectPtr self, SInt32 goal)
{
    const ossira::human::HumanGoal* g = GoalOf(self, goal);
    return g != nullptr ? g->m_WeightR : 0.0f;
}
void SetGoalRotationWeight(ScriptingObjectPtr self, SInt32 goal, float value)
{
    if (ossira::human::HumanGoal* g = GoalOf(self, goal))
        g->m_WeightR = value;
}
void GetHintPosition(ScriptingObjectPtr self, SInt32 hint, Vector3f* result)
{
    // Hints have no array of their own: the hint index selects a goal record, and the hint's
    // position and weight sit beside the goal's. Hint 0 is therefore kept in goal 0, and the range
    // check in GoalOf covers hints as well.
    const ossira::human::HumanGoal* g = GoalOf(self, hint);
    *result = g != nullptr ? ToVector(g->m_HintT) : kZero;
}
void SetHintPosition(ScriptingObjectPtr self, SInt32 hint, const Vector3f* value)
{
    if (ossira::human::HumanGoal* g = GoalOf(self, hint))
        g->m_HintT = FromVector(*value);
}
float GetHintWeight(ScriptingObjectPtr self, SInt32 hint)
{
    const ossira::human::HumanGoal* g = GoalOf(self, hint);
    return g != nullptr ? g->m_HintWeightT : 0.0f;
}
void SetHintWeight(ScriptingObjectPtr self, SInt32 hint, float value)
{
    if (ossira::human::HumanGoal* g = GoalOf(self, hint))
        g->m_HintWeightT = value;
}
void SetLookAtPosition(ScriptingObjectPtr self, const Vector3f* value)
{
    // The position is stored without touching the look-at weights, which a separate call sets; the
    // two can come in either order.
    if (ossira::human::HumanPose* pose = HumanPoseOf(self))
        pose->m_LookAtPosition = FromVector(*value);
}
// Stored as the solver reads them: clamp, then body, head and eyes scaled
// by the overall weight.
void SetLookAtWeight(ScriptingObjectPtr self, float weight, float body, float head, float eyes, float clamp)
{
    // With weight 0.5, body 0.4, head 1, eyes 0 and clamp 0.5 the stored values are (0.5, 0.2,
    // 0.5, 0). The clamp comes first although it is the last argument, and it is not scaled. The
    // overall weight is not kept by itself, so 0 clears body, head and eyes and they cannot be
    // recovered from the pose.
    if (ossira::human::HumanPose* pose = HumanPoseOf(self))
        pose->m_LookAtWeight = ossira::math::float4(clamp, body * weight, head * weight, eyes * weight);
}
void SetBoneLocalRotation(ScriptingObjectPtr self, SInt32 humanBoneId, const Quaternionf* rotation)
{
    AnimatorOf(self).SetHumanBoneLocalRotation(humanBoneId, *rotation);
}
float GetGravityWeight(ScriptingObjectPtr self)
{
    return AnimatorOf(self).GetGravityWeight();
}
float GetLeftFeetBottomHeight(ScriptingObjectPtr self)
{
    Avatar* avatar = AvatarOf(AnimatorOf(self));
    // Without an avatar there is no foot height to report, and 0 puts the bottom of the foot level
    // with the foot itself.
    return avatar != nullptr ? avatar->GetLeftFeetBottomHeight() : 0.0f;
}
float GetRightFeetBottomHeight(ScriptingObjectPtr self)
{
    Avatar* avatar = AvatarOf(AnimatorOf(self));
    return avatar != nullptr ? avatar->GetRightFeetBottomHeight() : 0.0f;
}

// An interruption without completion ends a match at once.
void MatchTarget(ScriptingObjectPtr self, const Vector3f* position, const Quaternionf* rotation, SInt32 target,
                 const void* weightMask, float startTime, float targetTime)
{
    Animator& animator = AnimatorOf(self);
    // The managed weight mask: the per-axis position weight, then the
    // rotation weight.
    float weights[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    // Without a mask the defaults stay: full weight on the three position axes and none on the
    // rotation. With one, 16 bytes are copied, so the managed struct has to be four floats in a
    // row in this order.
    if (weightMask != nullptr)
        std::memcpy(weights, weightMask, sizeof(weights));
    // The first three weights go in as a vector and the fourth alone. A mask of (1, 0, 1, 0.5)
    // matches x and z fully, leaves y out and gives the rotation half weight.
    animator.MatchTarget(*position, *rotation, target, Vector3f(weights[0], weights[1], weights[2]), weights[3],
                         startTime, targetTime);
}
void InterruptMatchTarget(ScriptingObjectPtr self, bool completeMatch)
{
    Animator& animator = AnimatorOf(self);
    if (completeMatch)
    {
        // Completing only raises a flag for the component to act on. The match data is left in
        // place and the early return skips the reset below, so this call does not by itself change
        // what GetIsMatchingTarget answers.
        animator.m_CompleteMatch = true;
        return;
    }
    // A negative start time is the mark for "no match", the same one GetIsMatchingTarget tests.
    // After this line that getter answers false at once, without waiting for an evaluation.
    animator.m_MatchStart = -1.0f;
    animator.m_MatchStateHash = -1;
}
bool GetIsMatchingTarget(ScriptingObjectPtr self)
{
    // Zero counts as matching, because a match may begin at the very start of a state; only a
    // negative start time means that none is set.
    return AnimatorOf(self).m_MatchStart >= 0.0f;
}

void SetTarget(ScriptingObjectPtr self, SInt32 target, float normalizedTime)
{
    Animator& animator = AnimatorOf(self);
    // Targets run from 0 to 5. Another number, or an animator that is not initialized yet, leaves
    // the earlier target and time untouched and raises nothing.
    if (target < 0 || target > 5 || !animator.IsInitialized())
        return;
    // Only the request is recorded here. The position that GetTargetPosition returns is a
    // different member, so right after this call it still belongs to the last evaluation.
    animator.m_TargetIndex = target;
    animator.m_TargetNormalizedTime = normalizedTime;
}

// The first controller playable's parameters as new managed objects, made
// without running their constructor; empty, never null, without one.
ScriptingArrayPtr GetParameters(ScriptingObjectPtr self)
{
    return AnimatorScriptingValues::NewParameterArray(AnimatorOf(self).GetParameters());
}

bool CheckIfInIKPassInternal(ScriptingObjectPtr self)
{
    return AnimatorOf(self).IsInIKPass();
}

void InternalGetCurrentGraph(ScriptingObjectPtr self, ScriptingPlayableGraph* graph)
{
    // The handle is tested before its parts are used. Node and version go out together, and an
    // invalid handle becomes a null node with version 0, so the caller's struct is filled in
    // either way and holds no leftovers.
    const PlayableHandle handle = AnimatorOf(self).GetGraphHandle();
    *graph = IsValid(handle) ? ScriptingPlayableGraph{handle.node, SInt32(handle.version)}
                             : ScriptingPlayableGraph{nullptr, 0};
}

// Clip infos of the current or next state of a layer.
ScriptingArrayPtr ClipInfoArray(ScriptingObjectPtr self, SInt32 layer, bool current)
{
    // Both array getters come through here; true selects the current state and false the next, the
    // same meaning as in the clip count calls above.
    return AnimatorScriptingValues::ClipInfoArray(AnimatorOf(self), layer, current);
}
ScriptingArrayPtr GetCurrentAnimatorClipInfo(ScriptingObjectPtr self, SInt32 layer)
{
    return ClipInfoArray(self, layer, true);
}
ScriptingArrayPtr GetNextAnimatorClipInfo(ScriptingObjectPtr self, SInt32 layer)
{
    return ClipInfoArray(self, layer, false);
}
// Fills a script's list, keeping its items array when it is large enough.
void GetAnimatorClipInfoInternal(ScriptingObjectPtr self, SInt32 layer, bool current, ScriptingObjectPtr list)
{
    // The flag has the same meaning as in ClipInfoArray, but the result goes into a list the
    // script owns, which spares a new array for each call when a script asks every frame.
    AnimatorScriptingValues::FillClipInfoList(AnimatorOf(self), layer, current, list);
}

// In the order of the managed class.
const ScriptingInternalCall kAnimatorCalls[] = {
    {"DazazEngine.Animator::INTERNAL_get_deltaPosition", &GetDeltaPosition},
    {"DazazEngine.Animator::INTERNAL_get_deltaRotation", &GetDeltaRotation},
    {"DazazEngine.Animator::INTERNAL_get_velocity", &GetVelocity},
    {"DazazEngine.Animator::INTERNAL_get_angularVelocity", &GetAngularVelocity},
    {"DazazEngine.Animator::INTERNAL_get_rootPosition", &GetRootPosition},
    {"DazazEngine.Animator::INTERNAL_set_rootPosition", &SetRootPosition},
    {"DazazEngine.Animator::INTERNAL_get_rootRotation", &GetRootRotation},
    {"DazazEngine.Animator::INTERNAL_set_rootRotation", &SetRootRotation},
    {"DazazEngine.Animator::get_gravityWeight", &GetGravityWeight},
    {"DazazEngine.Animator::INTERNAL_CALL_GetBodyPositionInternal", &GetBodyPosition},
    {"DazazEngine.Animator::INTERNAL_CALL_SetBodyPositionInternal", &SetBodyPosition},
    {"DazazEngine.Animator::INTERNAL_CALL_GetBodyRotationInternal", &GetBodyRotation},
    {"DazazEngine.Animator::INTERNAL_CALL_SetBodyRotationInternal", &SetBodyRotation},
    {"DazazEngine.Animator::INTERNAL_CALL_GetIKPositionInternal", &GetGoalPosition},
    {"DazazEngine.Animator::INTERNAL_CALL_SetIKPositionInternal", &SetGoalPosition},
    {"DazazEngine.Animator::INTERNAL_CALL_GetIKRotationInternal", &GetGoalRotation},
    {"DazazEngine.Animator::INTERNAL_CALL_SetIKRotationInternal", &SetGoalRotation},
    {"DazazEngine.Animator::GetIKPositionWeightInternal", &GetGoalPositionWeight},
    {"DazazEngine.Animator::SetIKPositionWeightInternal", &SetGoalPositionWeight},
    {"DazazEngine.Animator::GetIKRotationWeightInternal", &GetGoalRotationWeight},
    {"DazazEngine.Animator::SetIKRotationWeightInternal", &SetGoalRotationWeight},
    {"DazazEngine.Animator::INTERNAL_CALL_GetIKHintPositionInternal", &GetHintPosition},
    {"DazazEngine.Animator::INTERNAL_CALL_SetIKHintPositionInternal", &SetHintPosition},
    {"DazazEngine.Animator::GetHintWeightPositionInternal", &GetHintWeight},
    {"DazazEngine.Animator::SetIKHintPositionWeightInternal", &SetHintWeight},
    {"DazazEngine.Animator::INTERNAL_CALL_SetLookAtPositionInternal", &SetLookAtPosition},
    {"DazazEngine.Animator::SetLookAtWeightInternal", &SetLookAtWeight},
    {"DazazEngine.Animator::INTERNAL_CALL_SetBoneLocalRotationInternal", &SetBoneLocalRotation},
    {"DazazEngine.Animator::get_stabilizeFeet", &GetStabilizeFeet},
    {"DazazEngine.Animator::set_stabilizeFeet", &SetStabilizeFeet},
    {"DazazEngine.Animator::GetCurrentAnimatorClipInfo", &GetCurrentAnimatorClipInfo},
    {"DazazEngine.Animator::GetAnimatorClipInfoInternal", &GetAnimatorClipInfoInternal},
    {"DazazEngine.Animator::GetNextAnimatorClipInfo", &GetNextAnimatorClipInfo},
    {"DazazEngine.Animator::get_feetPivotActive", &GetFeetPivotActive},
    {"DazazEngine.Animator::set_feetPivotActive", &SetFeetPivotActive},
    {"DazazEngine.Animator::get_pivotWeight", &GetPivotWeight},
    {"DazazEngine.Animator::INTERNAL_get_pivotPosition", &GetPivotPosition},
    {"DazazEngine.Animator::INTERNAL_CALL_MatchTarget", &MatchTarget},
    {"DazazEngine.Animator::InterruptMatchTarget", &InterruptMatchTarget},
    {"DazazEngine.Animator::get_isMatchingTarget", &GetIsMatchingTarget},
    {"DazazEngine.Animator::INTERNAL_get_targetPosition", &GetTargetPosition},
    {"DazazEngine.Animator::INTERNAL_get_targetRotation", &GetTargetRotation},
    {"DazazEngine.Animator::InternalGetCurrentGraph", &InternalGetCurrentGraph},
    {"DazazEngine.Animator::CheckIfInIKPassInternal", &CheckIfInIKPassInternal},
    {"DazazEngine.Animator::get_layersAffectMassCenter", &GetLayersAffectMassCenter},
    {"DazazEngine.Animator::set_layersAffectMassCenter", &SetLayersAffectMassCenter},
    {"DazazEngine.Animator::get_leftFeetBottomHeight", &GetLeftFeetBottomHeight},
    {"DazazEngine.Animator::get_rightFeetBottomHeight", &GetRightFeetBottomHeight},
    {"DazazEngine.Animator::get_isInitialized", &GetIsInitialized},
    {"DazazEngine.Animator::get_isOptimizable", &GetIsOptimizable},
    {"DazazEngine.Animator::get_isHuman", &GetIsHuman},
    {"DazazEngine.Animator::get_hasRootMotion", &GetHasRootMotion},
    {"DazazEngine.Animator::get_humanScale", &GetHumanScale},
    {"DazazEngine.Animator::get_applyRootMotion", &GetApplyRootMotion},
    {"DazazEngine.Animator::set_applyRootMotion", &SetApplyRootMotion},
    {"DazazEngine.Animator::get_linearVelocityBlending", &GetLinearVelocityBlending},
    {"DazazEngine.Animator::set_linearVelocityBlending", &SetLinearVelocityBlending},
    {"DazazEngine.Animator::get_updateMode", &GetUpdateMode},
    {"DazazEngine.Animator::set_updateMode", &SetUpdateMode},
    {"DazazEngine.Animator::get_hasTransformHierarchy", &GetHasTransformHierarchy},
    {"DazazEngine.Animator::get_layerCount", &GetLayerCount},
    {"DazazEngine.Animator::GetLayerName", &GetLayerName},
    {"DazazEngine.Animator::GetLayerIndex", &GetLayerIndex},
    {"DazazEngine.Animator::GetLayerWeight", &GetLayerWeight},
    {"DazazEngine.Animator::SetLayerWeight", &SetLayerWeight},
    {"DazazEngine.Animator::GetCurrentAnimatorStateInfo", &GetCurrentAnimatorStateInfo},
    {"DazazEngine.Animator::GetNextAnimatorStateInfo", &GetNextAnimatorStateInfo},
    {"DazazEngine.Animator::GetCurrentAnimatorClipInfoCount", &GetCurrentAnimatorClipInfoCount},
    {"DazazEngine.Animator::GetNextAnimatorClipInfoCount", &GetNextAnimatorClipInfoCount},
    {"DazazEngine.Animator::GetAnimatorTransitionInfo", &GetAnimatorTransitionInfo},
    {"DazazEngine.Animator::IsInTransition", &IsInTransition},
    {"DazazEngine.Animator::get_parameterCount", &GetParameterCount},
    {"DazazEngine.Animator::get_parameters", &GetParameters},
    {"DazazEngine.Animator::SetTarget", &SetTarget},
    {"DazazEngine.Animator::get_speed", &GetSpeed},
    {"DazazEngine.Animator::set_speed", &SetSpeed},
    {"DazazEngine.Animator::CrossFadeInFixedTime", &CrossFadeInFixedTime},
    {"DazazEngine.Animator::CrossFade", &CrossFade},
    {"DazazEngine.Animator::PlayInFixedTime", &PlayInFixedTime},
    {"DazazEngine.Animator::Play", &Play},
    {"DazazEngine.Animator::GetBoneTransformInternal", &GetBoneTransformInternal},
    {"DazazEngine.Animator::get_cullingMode", &GetCullingMode},
    {"DazazEngine.Animator::set_cullingMode", &SetCullingMode},
    {"DazazEngine.Animator::get_playbackTime", &GetPlaybackTime},
    {"DazazEngine.Animator::set_recorderStartTime", &SetRecorderTime},
    {"DazazEngine.Animator::set_recorderStopTime", &SetRecorderTime},
    {"DazazEngine.Animator::get_recorderMode", &GetRecorderMode},
    {"DazazEngine.Animator::get_runtimeAnimatorController", &GetRuntimeAnimatorController},
    {"DazazEngine.Animator::set_runtimeAnimatorController", &SetRuntimeAnimatorController},
    {"DazazEngine.Animator::get_hasBoundPlayables", &GetHasBoundPlayables},
    {"DazazEngine.Animator::HasState", &HasState},
    {"DazazEngine.Animator::StringToHash", &StringToHash},
    {"DazazEngine.Animator::get_avatar", &GetAvatar},
    {"DazazEngine.Animator::set_avatar", &SetAvatar},
    {"DazazEngine.Animator::SetFloatString", &SetFloatString},
    {"DazazEngine.Animator::SetFloatID", &SetFloatID},
    {"DazazEngine.Animator::GetFloatString", &GetFloatString},
    {"DazazEngine.Animator::GetFloatID", &GetFloatID},
    {"DazazEngine.Animator::SetBoolString", &SetBoolString},
    {"DazazEngine.Animator::SetBoolID", &SetBoolID},
    {"DazazEngine.Animator::GetBoolString", &GetBoolString},
    {"DazazEngine.Animator::GetBoolID", &GetBoolID},
    {"DazazEngine.Animator::SetIntegerString", &SetIntegerString},
    {"DazazEngine.Animator::SetIntegerID", &SetIntegerID},
    {"DazazEngine.Animator::GetIntegerString", &GetIntegerString},
    {"DazazEngine.Animator::GetIntegerID", &GetIntegerID},
    {"DazazEngine.Animator::SetTriggerString", &SetTriggerString},
    {"DazazEngine.Animator::SetTriggerID", &SetTriggerID},
    {"DazazEngine.Animator::ResetTriggerString", &ResetTriggerString},
    {"DazazEngine.Animator::ResetTriggerID", &ResetTriggerID},
    {"DazazEngine.Animator::IsParameterControlledByCurveString", &IsParameterControlledByCurveString},
    {"DazazEngine.Animator::IsParameterControlledByCurveID", &IsParameterControlledByCurveID},
    {"DazazEngine.Animator::SetFloatStringDamp", &SetFloatStringDamp},
    {"DazazEngine.Animator::SetFloatIDDamp", &SetFloatIDDamp},
    {"DazazEngine.Animator::Update", &Update},
    {"DazazEngine.Animator::Rebind", &Rebind},
    {"DazazEngine.Animator::ApplyBuiltinRootMotion", &ApplyBuiltinRootMotion},
    {"DazazEngine.Animator::get_logWarnings", &GetLogWarnings},
    {"DazazEngine.Animator::set_logWarnings", &SetLogWarnings},
    {"DazazEngine.Animator::get_fireEvents", &GetFireEvents},
    {"DazazEngine.Animator::set_fireEvents", &SetFireEvents},
};
// The group ties the table to its managed class. It stands below the table because objects in one
// source file are initialized in the order they are declared. Entries are matched by their text,
// so the compiler cannot tell when a name or a parameter list drifts away from the managed
// declaration; the two have to be changed together.
const InternalCallGroup kAnimatorGroup("DazazEngine.Animator", kAnimatorCalls);

// The recorder's controls.
void StartRecording(ScriptingObjectPtr self, SInt32 frameCount)
{
    AnimatorOf(self).StartRecording(frameCount);
}
void StopRecording(ScriptingObjectPtr self)
{
    AnimatorOf(self).StopRecording();
}
void StartPlayback(ScriptingObjectPtr self)
{
    AnimatorOf(self).StartPlayback();
}
void StopPlayback(ScriptingObjectPtr self)
{
    AnimatorOf(self).StopPlayback();
}
void SetPlaybackTime(ScriptingObjectPtr self, float time)
{
    // Setting the time has its own entry point for scripts on the component, while the getter
    // bound in the table above calls the plain GetPlaybackTime.
    AnimatorOf(self).SetPlaybackTimeFromScript(time);
}
float GetRecorderStartTime(ScriptingObjectPtr self)
{
    // The start and stop times can be read but not moved: their setters are bound to
    // SetRecorderTime, which discards the value. A script that writes one and reads it back gets
    // the recorder's own time.
    return AnimatorOf(self).GetRecorderStartTime();
}
float GetRecorderStopTime(ScriptingObjectPtr self)
{
    return AnimatorOf(self).GetRecorderStopTime();
}
const ScriptingInternalCall kRecorderCalls[] = {
    {"DazazEngine.Animator::StartRecording", &StartRecording},
    {"DazazEngine.Animator::StopRecording", &StopRecording},
    {"DazazEngine.Animator::StartPlayback", &StartPlayback},
    {"DazazEngine.Animator::StopPlayback", &StopPlayback},
    {"DazazEngine.Animator::set_playbackTime", &SetPlaybackTime},
    {"DazazEngine.Animator::get_recorderStartTime", &GetRecorderStartTime},
    {"DazazEngine.Animator::get_recorderStopTime", &GetRecorderStopTime},
};
// A second group for the same class, so the animator's calls are spread over two tables. The
// playback time shows it: its getter is in the first table and its setter in this one. Look in
// both before adding a name.
const InternalCallGroup kRecorderGroup("DazazEngine.Animator", kRecorderCalls);

// A clip info names its clip by instance ID; 0 and missing clips give null.
ScriptingObjectPtr ClipInstanceToScriptingObject(SInt32 instanceID)
{
    // The ID is looked up on each call and no pointer is kept in the clip info, so a clip that has
    // gone since the info was made comes out as null and not as a dangling pointer.
    AnimationClip* clip = PPtr<AnimationClip>::FromInstanceID(InstanceID(instanceID));
    return GetScriptingWrapper(clip);
}
const ScriptingInternalCall kClipInfoCalls[] = {
    {"DazazEngine.AnimatorClipInfo::ClipInstanceToScriptingObject", &ClipInstanceToScriptingObject},
};
// This call belongs to another managed class, so it needs a group of its own under that class's
// name.
const InternalCallGroup kClipInfoGroup("DazazEngine.AnimatorClipInfo", kClipInfoCalls);
} // namespace AnimatorComponentBindingsDetail
