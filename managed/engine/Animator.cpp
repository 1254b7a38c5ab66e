/*
 * Gives scripts the Animator class, whose methods mostly pass straight to engine functions
 * identified by signature strings. The call objects in AnimatorCalls are shared by all animators:
 * methods hand over the animator itself, and send vectors and rotations by the address of a local.
 * Many setters use checked calls, which carry rules for their arguments. Methods for the body pose
 * and IK first warn when used outside the IK pass, then go on to a twin ending in Internal. State
 * and transition records recognise names by comparing hashes from StringToHash, and the
 * DefineClass functions tie the C++ names to the managed ones.
 */
#include "managed/engine/Animator.h"

#include <string>

#include "managed/engine/AnimationClip.h"
#include "managed/engine/AnimationRecords.h"
#include "managed/engine/Debug.h"
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/HumanPoseHandler.h"
#include "managed/engine/PlayableHandle.h"
#include "managed/engine/RuntimeAnimatorController.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"

namespace DazazEngine
{
namespace AnimatorCalls
{
// Short name for calls that carry no argument rules. The checked kind is spelled out in full, so
// it stands out in the list.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// Joins the class prefix to a literal at compile time, so ANIMATOR_CALL("Rebind()") becomes
// "DazazEngine.Animator::Rebind()". It works with string literals only and is undefined again at
// the end of the list.
#define ANIMATOR_CALL(name) "DazazEngine.Animator::" name
// The string spells the managed signature and the template argument the C++ one. They have to
// describe the same function, so a change to one must be made in the other too.
Call<AnimatorStateInfo(Animator*, int32_t)>
    currentStateInfo(ANIMATOR_CALL("GetCurrentAnimatorStateInfo(System.Int32)"));
Call<AnimatorStateInfo(Animator*, int32_t)> nextStateInfo(ANIMATOR_CALL("GetNextAnimatorStateInfo(System.Int32)"));
Call<bool(Animator*, int32_t)> isInTransition(ANIMATOR_CALL("IsInTransition(System.Int32)"));
Call<int32_t(Animator*, int32_t)> currentClipInfoCount(ANIMATOR_CALL("GetCurrentAnimatorClipInfoCount(System.Int32)"));
Call<int32_t(Animator*, int32_t)> nextClipInfoCount(ANIMATOR_CALL("GetNextAnimatorClipInfoCount(System.Int32)"));
// Both integers look alike in the signature, so their order matters: the layer index comes first,
// then the state's hash, as HasState passes them.
Call<bool(Animator*, int32_t, int32_t)> hasState(ANIMATOR_CALL("HasState(System.Int32,System.Int32)"));
// The rule concerns the time step alone and asks only that it be finite; it sets no lower bound,
// so zero and negative steps meet it.
ro2ded::CheckedInternalCall<void(Animator*, float)> update(ANIMATOR_CALL("Update(System.Single)"), "[finite]");
Call<void(Animator*)> rebind(ANIMATOR_CALL("Rebind()"));
Call<void(Animator*, int32_t, int32_t, float)> play(ANIMATOR_CALL("Play(System.Int32,System.Int32,System.Single)"));
Call<void(Animator*, int32_t, int32_t, float)>
    playInFixedTime(ANIMATOR_CALL("PlayInFixedTime(System.Int32,System.Int32,System.Single)"));
// The three rules stand for the last three arguments: the duration must not be negative, while the
// layer and the start time are left open by [any]. The state hash in front has no rule. A new
// argument would need the rules lined up afresh.
ro2ded::CheckedInternalCall<void(Animator*, int32_t, float, int32_t, float)>
    crossFade(ANIMATOR_CALL("CrossFade(System.Int32,System.Single,System.Int32,System.Single)"),
              "CrossFade(transitionDuration)[range 0 inf] [any] [any]");
// Takes the same rules as crossFade, though the last float is a fixed time here and not a
// normalized one.
ro2ded::CheckedInternalCall<void(Animator*, int32_t, float, int32_t, float)>
    crossFadeInFixedTime(ANIMATOR_CALL("CrossFadeInFixedTime(System.Int32,System.Single,System.Int32,System.Single)"),
                         "CrossFadeInFixedTime(transitionDuration)[range 0 inf] [any] [any]");
Call<float(Animator*)> getSpeed(ANIMATOR_CALL("get_speed()"));
// Poses, goals and targets set from scripts feed the solvers of every later
// frame: a value that is no number is refused where it enters.
ro2ded::CheckedInternalCall<void(Animator*, float)> setSpeed(ANIMATOR_CALL("set_speed(System.Single)"), "[finite]");
Call<RuntimeAnimatorController*(Animator*)> getController(ANIMATOR_CALL("get_runtimeAnimatorController()"));
Call<void(Animator*, RuntimeAnimatorController*)>
    setController(ANIMATOR_CALL("set_runtimeAnimatorController(DazazEngine.RuntimeAnimatorController)"));
Call<bool(Animator*)> getApplyRootMotion(ANIMATOR_CALL("get_applyRootMotion()"));
Call<void(Animator*, bool)> setApplyRootMotion(ANIMATOR_CALL("set_applyRootMotion(System.Boolean)"));
Call<int32_t(Animator*)> getUpdateMode(ANIMATOR_CALL("get_updateMode()"));
// Only modes 0 to 2 exist: another one would run as none of them.
ro2ded::CheckedInternalCall<void(Animator*, int32_t)>
    setUpdateMode(ANIMATOR_CALL("set_updateMode(DazazEngine.AnimatorUpdateMode)"), "[range 0 2]");
Call<bool(Animator*)> isInitialized(ANIMATOR_CALL("get_isInitialized()"));
Call<bool(Animator*)> isHuman(ANIMATOR_CALL("get_isHuman()"));
Call<int32_t(Animator*)> getCullingMode(ANIMATOR_CALL("get_cullingMode()"));
// The bounds are inclusive, as for the update mode: 0, 1 and 2 pass, 3 and -1 are refused.
ro2ded::CheckedInternalCall<void(Animator*, int32_t)>
    setCullingMode(ANIMATOR_CALL("set_cullingMode(DazazEngine.AnimatorCullingMode)"), "[range 0 2]");
Call<bool(Animator*)> isOptimizable(ANIMATOR_CALL("get_isOptimizable()"));
// The graph comes back through a pointer, the C++ form of the & in the signature, so
// get_playableGraph supplies a local to write into.
Call<void(Animator*, Experimental::Director::PlayableGraph*)>
    currentGraph(ANIMATOR_CALL("InternalGetCurrentGraph(DazazEngine.Experimental.Director.PlayableGraph&)"));
Call<bool(Animator*)> hasBoundPlayables(ANIMATOR_CALL("get_hasBoundPlayables()"));
Call<int32_t(Animator*)> layerCount(ANIMATOR_CALL("get_layerCount()"));
Call<System::String*(Animator*, int32_t)> layerName(ANIMATOR_CALL("GetLayerName(System.Int32)"));
Call<int32_t(Animator*, System::String*)> layerIndex(ANIMATOR_CALL("GetLayerIndex(System.String)"));
Call<float(Animator*, int32_t)> getLayerWeight(ANIMATOR_CALL("GetLayerWeight(System.Int32)"));
// The label before the bracket names the weight. The layer index ahead of it has no rule.
ro2ded::CheckedInternalCall<void(Animator*, int32_t, float)>
    setLayerWeight(ANIMATOR_CALL("SetLayerWeight(System.Int32,System.Single)"), "SetLayerWeight(weight)[finite]");
Call<int32_t(Animator*)> parameterCount(ANIMATOR_CALL("get_parameterCount()"));
Call<System::ArrayOf<AnimatorControllerParameter*>*(Animator*)> parameters(ANIMATOR_CALL("get_parameters()"));
ro2ded::CheckedInternalCall<void(Animator*, int32_t, float)>
    setTarget(ANIMATOR_CALL("SetTarget(DazazEngine.AvatarTarget,System.Single)"),
              "SetTarget(targetNormalizedTime)[finite]");
// Takes no Animator, which lets the state, transition and parameter records hash names without
// having one at hand.
Call<int32_t(System::String*)> stringToHash(ANIMATOR_CALL("StringToHash(System.String)"));
// The label says SetFloat, the name scripts use, although the engine function is SetFloatString.
// The call keyed by ID carries the same label, as both are overloads of one managed method.
ro2ded::CheckedInternalCall<void(Animator*, System::String*, float)>
    setFloatString(ANIMATOR_CALL("SetFloatString(System.String,System.Single)"), "SetFloat(value)[finite]");
ro2ded::CheckedInternalCall<void(Animator*, int32_t, float)>
    setFloatID(ANIMATOR_CALL("SetFloatID(System.Int32,System.Single)"), "SetFloat(value)[finite]");
// Each of the three floats has its own rule, so a bad damping or delta time is refused as well as
// a bad value. The parameter name in front has none.
ro2ded::CheckedInternalCall<void(Animator*, System::String*, float, float, float)>
    setFloatStringDamp(ANIMATOR_CALL("SetFloatStringDamp(System.String,System.Single,System.Single,System.Single)"),
                       "SetFloat(value)[finite] SetFloat(dampTime)[finite] SetFloat(deltaTime)[finite]");
Call<float(Animator*, System::String*)> getFloatString(ANIMATOR_CALL("GetFloatString(System.String)"));
Call<float(Animator*, int32_t)> getFloatID(ANIMATOR_CALL("GetFloatID(System.Int32)"));
Call<void(Animator*, System::String*, bool)>
    setBoolString(ANIMATOR_CALL("SetBoolString(System.String,System.Boolean)"));
Call<void(Animator*, int32_t, bool)> setBoolID(ANIMATOR_CALL("SetBoolID(System.Int32,System.Boolean)"));
Call<bool(Animator*, System::String*)> getBoolString(ANIMATOR_CALL("GetBoolString(System.String)"));
Call<bool(Animator*, int32_t)> getBoolID(ANIMATOR_CALL("GetBoolID(System.Int32)"));
Call<void(Animator*, System::String*, int32_t)>
    setIntegerString(ANIMATOR_CALL("SetIntegerString(System.String,System.Int32)"));
Call<void(Animator*, int32_t, int32_t)> setIntegerID(ANIMATOR_CALL("SetIntegerID(System.Int32,System.Int32)"));
Call<int32_t(Animator*, System::String*)> getIntegerString(ANIMATOR_CALL("GetIntegerString(System.String)"));
Call<int32_t(Animator*, int32_t)> getIntegerID(ANIMATOR_CALL("GetIntegerID(System.Int32)"));
// The trigger calls keyed by name have no String suffix in C++, unlike the float, bool and integer
// ones, but their engine functions do end in String.
Call<void(Animator*, System::String*)> setTrigger(ANIMATOR_CALL("SetTriggerString(System.String)"));
Call<void(Animator*, int32_t)> setTriggerID(ANIMATOR_CALL("SetTriggerID(System.Int32)"));
Call<void(Animator*, System::String*)> resetTrigger(ANIMATOR_CALL("ResetTriggerString(System.String)"));
Call<void(Animator*, int32_t)> resetTriggerID(ANIMATOR_CALL("ResetTriggerID(System.Int32)"));
Call<bool(Animator*, System::String*)>
    controlledByCurve(ANIMATOR_CALL("IsParameterControlledByCurveString(System.String)"));
// Belongs to AnimatorClipInfo, so the macro's Animator prefix would give the wrong name and the
// whole string is written out. It also takes no Animator, just the instance ID kept in the clip
// info.
Call<AnimationClip*(int32_t)>
    clipInstanceToScriptingObject("DazazEngine.AnimatorClipInfo::ClipInstanceToScriptingObject(System.Int32)");
// Hands back the clips in an array. The count call above and the list call further down are
// separate engine functions.
Call<System::ArrayOf<AnimatorClipInfo>*(Animator*, int32_t)>
    currentClipInfo(ANIMATOR_CALL("GetCurrentAnimatorClipInfo(System.Int32)"));
Call<System::ArrayOf<AnimatorClipInfo>*(Animator*, int32_t)>
    nextClipInfo(ANIMATOR_CALL("GetNextAnimatorClipInfo(System.Int32)"));
Call<AnimatorTransitionInfo(Animator*, int32_t)>
    transitionInfo(ANIMATOR_CALL("GetAnimatorTransitionInfo(System.Int32)"));
Call<bool(Animator*)> getLogWarnings(ANIMATOR_CALL("get_logWarnings()"));
Call<void(Animator*, bool)> setLogWarnings(ANIMATOR_CALL("set_logWarnings(System.Boolean)"));
Call<bool(Animator*)> checkIfInIKPass(ANIMATOR_CALL("CheckIfInIKPassInternal()"));
// Five floats and five rules in the same order: weight, body, head, eyes, clamp. Reordering one
// side alone would put a label on the wrong weight.
ro2ded::CheckedInternalCall<void(Animator*, float, float, float, float, float)> setLookAtWeight(
    ANIMATOR_CALL("SetLookAtWeightInternal(System.Single,System.Single,System.Single,System.Single,System.Single)"),
    "SetLookAtWeight(weight)[finite] SetLookAtWeight(bodyWeight)[finite] SetLookAtWeight(headWeight)[finite] "
    "SetLookAtWeight(eyesWeight)[finite] SetLookAtWeight(clampWeight)[finite]");
// One function serves the current and the next clips, with the bool choosing between them. The
// list is typed System.Object, so the signature does not show what it holds.
Call<void(Animator*, int32_t, bool, System::Object*)>
    clipInfoList(ANIMATOR_CALL("GetAnimatorClipInfoInternal(System.Int32,System.Boolean,System.Object)"));
// The body and IK goals: value arguments and results pass through locals.
Call<void(Animator*, Vector3*)>
    getBodyPosition(ANIMATOR_CALL("INTERNAL_CALL_GetBodyPositionInternal(DazazEngine.Animator,DazazEngine.Vector3&)"));
// INTERNAL_CALL_ signatures list the Animator as a parameter, while the other strings of this
// class leave it out; in C++ it is passed first in both forms. The rule concerns the vector that
// the pointer refers to, not the pointer.
ro2ded::CheckedInternalCall<void(Animator*, Vector3*)>
    setBodyPosition(ANIMATOR_CALL("INTERNAL_CALL_SetBodyPositionInternal(DazazEngine.Animator,DazazEngine.Vector3&)"),
                    "bodyPosition[finite]");
Call<void(Animator*, Quaternion*)> getBodyRotation(
    ANIMATOR_CALL("INTERNAL_CALL_GetBodyRotationInternal(DazazEngine.Animator,DazazEngine.Quaternion&)"));
ro2ded::CheckedInternalCall<void(Animator*, Quaternion*)> setBodyRotation(
    ANIMATOR_CALL("INTERNAL_CALL_SetBodyRotationInternal(DazazEngine.Animator,DazazEngine.Quaternion&)"),
    "bodyRotation[finite]");
// The goal is an AvatarIKGoal in the signature and travels as its integer value, so no C++ enum is
// needed here.
Call<void(Animator*, int32_t, Vector3*)> getIKPosition(ANIMATOR_CALL(
    "INTERNAL_CALL_GetIKPositionInternal(DazazEngine.Animator,DazazEngine.AvatarIKGoal,DazazEngine.Vector3&)"));
// Only the position has a rule; the goal is passed on without one.
ro2ded::CheckedInternalCall<void(Animator*, int32_t, Vector3*)> setIKPosition(
    ANIMATOR_CALL(
        "INTERNAL_CALL_SetIKPositionInternal(DazazEngine.Animator,DazazEngine.AvatarIKGoal,DazazEngine.Vector3&)"),
    "SetIKPosition(goalPosition)[finite]");
Call<void(Animator*, int32_t, Quaternion*)> getIKRotation(ANIMATOR_CALL(
    "INTERNAL_CALL_GetIKRotationInternal(DazazEngine.Animator,DazazEngine.AvatarIKGoal,DazazEngine.Quaternion&)"));
ro2ded::CheckedInternalCall<void(Animator*, int32_t, Quaternion*)> setIKRotation(
    ANIMATOR_CALL(
        "INTERNAL_CALL_SetIKRotationInternal(DazazEngine.Animator,DazazEngine.AvatarIKGoal,DazazEngine.Quaternion&)"),
    "SetIKRotation(goalRotation)[finite]");
Call<float(Animator*, int32_t)>
    getIKPositionWeight(ANIMATOR_CALL("GetIKPositionWeightInternal(DazazEngine.AvatarIKGoal)"));
ro2ded::CheckedInternalCall<void(Animator*, int32_t, float)>
    setIKPositionWeight(ANIMATOR_CALL("SetIKPositionWeightInternal(DazazEngine.AvatarIKGoal,System.Single)"),
                        "SetIKPositionWeight(value)[finite]");
Call<float(Animator*, int32_t)>
    getIKRotationWeight(ANIMATOR_CALL("GetIKRotationWeightInternal(DazazEngine.AvatarIKGoal)"));
ro2ded::CheckedInternalCall<void(Animator*, int32_t, float)>
    setIKRotationWeight(ANIMATOR_CALL("SetIKRotationWeightInternal(DazazEngine.AvatarIKGoal,System.Single)"),
                        "SetIKRotationWeight(value)[finite]");
Call<void(Animator*, int32_t, Vector3*)> getIKHintPosition(ANIMATOR_CALL(
    "INTERNAL_CALL_GetIKHintPositionInternal(DazazEngine.Animator,DazazEngine.AvatarIKHint,DazazEngine.Vector3&)"));
ro2ded::CheckedInternalCall<void(Animator*, int32_t, Vector3*)> setIKHintPosition(
    ANIMATOR_CALL(
        "INTERNAL_CALL_SetIKHintPositionInternal(DazazEngine.Animator,DazazEngine.AvatarIKHint,DazazEngine.Vector3&)"),
    "SetIKHintPosition(hintPosition)[finite]");
// The engine name has its words in another order than the setter, SetIKHintPositionWeightInternal.
// As the string identifies the function, it must not be tidied to match.
Call<float(Animator*, int32_t)>
    getIKHintPositionWeight(ANIMATOR_CALL("GetHintWeightPositionInternal(DazazEngine.AvatarIKHint)"));
ro2ded::CheckedInternalCall<void(Animator*, int32_t, float)>
    setIKHintPositionWeight(ANIMATOR_CALL("SetIKHintPositionWeightInternal(DazazEngine.AvatarIKHint,System.Single)"),
                            "SetIKHintPositionWeight(value)[finite]");
ro2ded::CheckedInternalCall<void(Animator*, Vector3*)> setLookAtPosition(
    ANIMATOR_CALL("INTERNAL_CALL_SetLookAtPositionInternal(DazazEngine.Animator,DazazEngine.Vector3&)"),
    "SetLookAtPosition(lookAtPosition)[finite]");
// The bone is a plain System.Int32 in this signature, unlike the goals and hints, which are enums
// there.
ro2ded::CheckedInternalCall<void(Animator*, int32_t, Quaternion*)> setBoneLocalRotation(
    ANIMATOR_CALL(
        "INTERNAL_CALL_SetBoneLocalRotationInternal(DazazEngine.Animator,System.Int32,DazazEngine.Quaternion&)"),
    "SetBoneLocalRotation(rotation)[finite]");
// Root motion, root pose and targets, through locals.
Call<void(Animator*, Vector3*)> getDeltaPosition(ANIMATOR_CALL("INTERNAL_get_deltaPosition(DazazEngine.Vector3&)"));
// The INTERNAL_get_ strings name just the result parameter. The animator is passed all the same,
// as the first C++ argument.
Call<void(Animator*, Quaternion*)>
    getDeltaRotation(ANIMATOR_CALL("INTERNAL_get_deltaRotation(DazazEngine.Quaternion&)"));
Call<void(Animator*, Vector3*)> getVelocity(ANIMATOR_CALL("INTERNAL_get_velocity(DazazEngine.Vector3&)"));
Call<void(Animator*, Vector3*)> getAngularVelocity(ANIMATOR_CALL("INTERNAL_get_angularVelocity(DazazEngine.Vector3&)"));
Call<void(Animator*, Vector3*)> getRootPosition(ANIMATOR_CALL("INTERNAL_get_rootPosition(DazazEngine.Vector3&)"));
// Within this group only the root position and root rotation can be written as well as read, and
// both setters are checked.
ro2ded::CheckedInternalCall<void(Animator*, Vector3*)>
    setRootPosition(ANIMATOR_CALL("INTERNAL_set_rootPosition(DazazEngine.Vector3&)"), "rootPosition[finite]");
Call<void(Animator*, Quaternion*)> getRootRotation(ANIMATOR_CALL("INTERNAL_get_rootRotation(DazazEngine.Quaternion&)"));
ro2ded::CheckedInternalCall<void(Animator*, Quaternion*)>
    setRootRotation(ANIMATOR_CALL("INTERNAL_set_rootRotation(DazazEngine.Quaternion&)"), "rootRotation[finite]");
Call<void(Animator*, Vector3*)> getPivotPosition(ANIMATOR_CALL("INTERNAL_get_pivotPosition(DazazEngine.Vector3&)"));
Call<void(Animator*, Vector3*)> getTargetPosition(ANIMATOR_CALL("INTERNAL_get_targetPosition(DazazEngine.Vector3&)"));
Call<void(Animator*, Quaternion*)>
    getTargetRotation(ANIMATOR_CALL("INTERNAL_get_targetRotation(DazazEngine.Quaternion&)"));
Call<bool(Animator*)> hasRootMotion(ANIMATOR_CALL("get_hasRootMotion()"));
Call<float(Animator*)> humanScale(ANIMATOR_CALL("get_humanScale()"));
Call<bool(Animator*)> getLinearVelocityBlending(ANIMATOR_CALL("get_linearVelocityBlending()"));
Call<void(Animator*, bool)> setLinearVelocityBlending(ANIMATOR_CALL("set_linearVelocityBlending(System.Boolean)"));
Call<bool(Animator*)> hasTransformHierarchy(ANIMATOR_CALL("get_hasTransformHierarchy()"));
Call<float(Animator*)> gravityWeight(ANIMATOR_CALL("get_gravityWeight()"));
Call<bool(Animator*)> getStabilizeFeet(ANIMATOR_CALL("get_stabilizeFeet()"));
Call<void(Animator*, bool)> setStabilizeFeet(ANIMATOR_CALL("set_stabilizeFeet(System.Boolean)"));
Call<float(Animator*)> getFeetPivotActive(ANIMATOR_CALL("get_feetPivotActive()"));
// The rule asks for a finite number and nothing more: 1.5 or -1 would meet it as well as 0.5.
ro2ded::CheckedInternalCall<void(Animator*, float)>
    setFeetPivotActive(ANIMATOR_CALL("set_feetPivotActive(System.Single)"), "[finite]");
Call<float(Animator*)> pivotWeight(ANIMATOR_CALL("get_pivotWeight()"));
Call<bool(Animator*)> isMatchingTarget(ANIMATOR_CALL("get_isMatchingTarget()"));
Call<float(Animator*)> playbackTime(ANIMATOR_CALL("get_playbackTime()"));
ro2ded::CheckedInternalCall<void(Animator*, float)> setPlaybackTime(ANIMATOR_CALL("set_playbackTime(System.Single)"),
                                                                    "[finite]");
Call<float(Animator*)> recorderStartTime(ANIMATOR_CALL("get_recorderStartTime()"));
Call<float(Animator*)> recorderStopTime(ANIMATOR_CALL("get_recorderStopTime()"));
Call<void(Animator*)> startPlayback(ANIMATOR_CALL("StartPlayback()"));
Call<void(Animator*)> stopPlayback(ANIMATOR_CALL("StopPlayback()"));
Call<void(Animator*, int32_t)> startRecording(ANIMATOR_CALL("StartRecording(System.Int32)"));
Call<void(Animator*)> stopRecording(ANIMATOR_CALL("StopRecording()"));
Call<void(Animator*)> applyBuiltinRootMotion(ANIMATOR_CALL("ApplyBuiltinRootMotion()"));
Call<void(Animator*, float)> setRecorderStartTime(ANIMATOR_CALL("set_recorderStartTime(System.Single)"));
Call<void(Animator*, float)> setRecorderStopTime(ANIMATOR_CALL("set_recorderStopTime(System.Single)"));
Call<int32_t(Animator*)> recorderMode(ANIMATOR_CALL("get_recorderMode()"));
Call<Avatar*(Animator*)> getAvatar(ANIMATOR_CALL("get_avatar()"));
Call<void(Animator*, Avatar*)> setAvatar(ANIMATOR_CALL("set_avatar(DazazEngine.Avatar)"));
Call<bool(Animator*)> getLayersAffectMassCenter(ANIMATOR_CALL("get_layersAffectMassCenter()"));
Call<void(Animator*, bool)> setLayersAffectMassCenter(ANIMATOR_CALL("set_layersAffectMassCenter(System.Boolean)"));
Call<float(Animator*)> leftFeetBottomHeight(ANIMATOR_CALL("get_leftFeetBottomHeight()"));
Call<float(Animator*)> rightFeetBottomHeight(ANIMATOR_CALL("get_rightFeetBottomHeight()"));
Call<bool(Animator*)> getFireEvents(ANIMATOR_CALL("get_fireEvents()"));
Call<void(Animator*, bool)> setFireEvents(ANIMATOR_CALL("set_fireEvents(System.Boolean)"));
// Carries the same three rules as setFloatStringDamp, so both damped overloads of SetFloat refuse
// the same values.
ro2ded::CheckedInternalCall<void(Animator*, int32_t, float, float, float)>
    setFloatIDDamp(ANIMATOR_CALL("SetFloatIDDamp(System.Int32,System.Single,System.Single,System.Single)"),
                   "SetFloat(value)[finite] SetFloat(dampTime)[finite] SetFloat(deltaTime)[finite]");
Call<bool(Animator*, int32_t)> controlledByCurveID(ANIMATOR_CALL("IsParameterControlledByCurveID(System.Int32)"));
Call<Transform*(Animator*, int32_t)> boneTransform(ANIMATOR_CALL("GetBoneTransformInternal(System.Int32)"));
// Here each argument after the animator has a rule. The target body part is an integer with
// nothing to check, yet it needs its [any] so that the rules behind it stay lined up with the
// weight mask and the two times.
ro2ded::CheckedInternalCall<void(Animator*, Vector3*, Quaternion*, int32_t, MatchTargetWeightMask*, float, float)>
    matchTarget(ANIMATOR_CALL("INTERNAL_CALL_MatchTarget(DazazEngine.Animator,DazazEngine.Vector3&,"
                              "DazazEngine.Quaternion&,DazazEngine.AvatarTarget,DazazEngine.MatchTargetWeightMask&,"
                              "System.Single,System.Single)"),
                "MatchTarget(matchPosition)[finite] MatchTarget(matchRotation)[finite] [any] "
                "MatchTarget(weightMask)[finite] MatchTarget(startNormalizedTime)[finite] "
                "MatchTarget(targetNormalizedTime)[finite]");
Call<void(Animator*, bool)> interruptMatchTarget(ANIMATOR_CALL("InterruptMatchTarget(System.Boolean)"));
#undef ANIMATOR_CALL
} // namespace AnimatorCalls

// Returns a copy of the transition's data as it is at the call. The copy does not advance with the
// transition, so code that follows its progress must ask again.
AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int32_t layerIndex)
{
    return AnimatorCalls::transitionInfo(this, layerIndex);
}

// Fetches the whole parameter array for each lookup and then picks one entry, so a loop over all
// parameters is better served by one call to get_parameters.
AnimatorControllerParameter* Animator::AnimatorGetParameter(int32_t index)
{
    System::ArrayOf<AnimatorControllerParameter*>* all = get_parameters();
    // A null array counts as empty, which makes every index fail the check below with the managed
    // exception instead of a null access.
    const int32_t count = all != nullptr ? all->get_Length() : 0;
    // With three parameters the valid indices are 0, 1 and 2; 3 and -1 both raise. The indexing
    // after this block relies on the raise not coming back, since the array may be null at that
    // point.
    if (index < 0 || index >= count)
    {
        const std::string message = "Index must be between 0 and " + std::to_string(count);
        ro2ded::RaiseIndexOutOfRangeException(message.c_str());
    }
    return (*all)[index];
}

// Read by AnimatorCheckIfInIKPass before it does anything else, so switching it off silences that
// warning for this animator.
bool Animator::get_logWarnings()
{
    return AnimatorCalls::getLogWarnings(this);
}
void Animator::set_logWarnings(bool value)
{
    AnimatorCalls::setLogWarnings(this, value);
}
bool Animator::CheckIfInIKPassInternal()
{
    return AnimatorCalls::checkIfInIKPass(this);
}
// Only warns: it returns nothing and stops nobody, so the callers go on with their get or set even
// outside the IK pass.
void Animator::AnimatorCheckIfInIKPass()
{
    // The setting is tested first, so with warnings off the second engine call is skipped. The
    // message string is made only when there is something to report, and the animator goes along
    // as the context of the log entry.
    if (get_logWarnings() && !CheckIfInIKPassInternal())
        Debug::DebugLogWarningWithContext(System::String::New("Setting and getting Body Position/Rotation, IK Goals, "
                                                              "Lookat and BoneLocalRotation should only be done in "
                                                              "OnAnimatorIK or OnStateIK"),
                                          this);
}
// Reaches the engine without the IK-pass warning; AnimatorSetLookAtWeight5 is the entry that
// warns.
void Animator::SetLookAtWeightInternal(float weight, float bodyWeight, float headWeight, float eyesWeight,
                                       float clampWeight)
{
    AnimatorCalls::setLookAtWeight(this, weight, bodyWeight, headWeight, eyesWeight, clampWeight);
}
// The form of the managed SetLookAtWeight that takes all five weights. The digit counts them and
// keeps the C++ name apart from the variants 1 to 4, which are registered under the same managed
// name.
void Animator::AnimatorSetLookAtWeight5(float weight, float bodyWeight, float headWeight, float eyesWeight,
                                        float clampWeight)
{
    // The check comes before the change, so the warning is logged even if the engine call then
    // refuses a weight.
    AnimatorCheckIfInIKPass();
    SetLookAtWeightInternal(weight, bodyWeight, headWeight, eyesWeight, clampWeight);
}

// Fills the caller's list instead of returning an array, so one list can be used again from frame
// to frame.
void Animator::AnimatorGetCurrentAnimatorClipInfoList(int32_t layerIndex, ClipInfoList* clips)
{
    // The engine function sees the list as a plain object, so null is caught here, where the
    // exception can still name the argument.
    if (clips == nullptr)
        ro2ded::RaiseArgumentNullException("clips");
    GetAnimatorClipInfoInternal(layerIndex, true, clips);
}
// Mirrors the method above; passing false is what selects the next state's clips.
void Animator::AnimatorGetNextAnimatorClipInfoList(int32_t layerIndex, ClipInfoList* clips)
{
    if (clips == nullptr)
        ro2ded::RaiseArgumentNullException("clips");
    GetAnimatorClipInfoInternal(layerIndex, false, clips);
}
// Does no null check of its own: both list methods make it before they come here, and a direct
// caller has to do the same.
void Animator::GetAnimatorClipInfoInternal(int32_t layerIndex, bool isCurrent, System::Object* clips)
{
    AnimatorCalls::clipInfoList(this, layerIndex, isCurrent, clips);
}

// The unwarned read behind AnimatorGetBodyPosition. The same pattern serves the other getters of
// this block that return a vector or rotation.
Vector3 Animator::GetBodyPositionInternal()
{
    // The braces give the local a defined value before the engine writes to it, so no leftover
    // stack bytes can reach the caller.
    Vector3 value{};
    AnimatorCalls::getBodyPosition(this, &value);
    return value;
}
// The address is that of this method's own copy of the vector, so it is good only for the length
// of the call and the caller's vector stays out of reach.
void Animator::SetBodyPositionInternal(Vector3 value)
{
    AnimatorCalls::setBodyPosition(this, &value);
}
Quaternion Animator::GetBodyRotationInternal()
{
    Quaternion value{};
    AnimatorCalls::getBodyRotation(this, &value);
    return value;
}
// The finite rule of the call applies to the quaternion, but it asks nothing about its length: (0,
// 0, 0, 2) is finite as well.
void Animator::SetBodyRotationInternal(Quaternion value)
{
    AnimatorCalls::setBodyRotation(this, &value);
}
// The goal selects which of the animator's IK targets is read; the position then comes back
// through the local.
Vector3 Animator::GetIKPositionInternal(int32_t goal)
{
    Vector3 value{};
    AnimatorCalls::getIKPosition(this, goal, &value);
    return value;
}
// Sets only where the goal lies. How strongly it acts is a separate value, set through
// SetIKPositionWeightInternal.
void Animator::SetIKPositionInternal(int32_t goal, Vector3 value)
{
    AnimatorCalls::setIKPosition(this, goal, &value);
}
Quaternion Animator::GetIKRotationInternal(int32_t goal)
{
    Quaternion value{};
    AnimatorCalls::getIKRotation(this, goal, &value);
    return value;
}
// Position and rotation of a goal are set by separate calls, so changing one does not send the
// other.
void Animator::SetIKRotationInternal(int32_t goal, Quaternion value)
{
    AnimatorCalls::setIKRotation(this, goal, &value);
}
// A single float comes back as the direct result, so no local is needed here, unlike for the
// vectors.
float Animator::GetIKPositionWeightInternal(int32_t goal)
{
    return AnimatorCalls::getIKPositionWeight(this, goal);
}
// The weight has to be finite but is not clamped to a range on this side.
void Animator::SetIKPositionWeightInternal(int32_t goal, float value)
{
    AnimatorCalls::setIKPositionWeight(this, goal, value);
}
float Animator::GetIKRotationWeightInternal(int32_t goal)
{
    return AnimatorCalls::getIKRotationWeight(this, goal);
}
// Kept apart from the position weight, so a goal can have a different weight for its rotation than
// for its position.
void Animator::SetIKRotationWeightInternal(int32_t goal, float value)
{
    AnimatorCalls::setIKRotationWeight(this, goal, value);
}
// Hints have their own enum, AvatarIKHint, and their own engine functions. As both enums travel as
// int32_t, the compiler will not notice a goal passed as a hint.
Vector3 Animator::GetIKHintPositionInternal(int32_t hint)
{
    Vector3 value{};
    AnimatorCalls::getIKHintPosition(this, hint, &value);
    return value;
}
void Animator::SetIKHintPositionInternal(int32_t hint, Vector3 value)
{
    AnimatorCalls::setIKHintPosition(this, hint, &value);
}
// Keeps the engine's word order in its name, since it is also registered under that name; the
// public getter above it is called GetIKHintPositionWeight.
float Animator::GetHintWeightPositionInternal(int32_t hint)
{
    return AnimatorCalls::getIKHintPositionWeight(this, hint);
}
void Animator::SetIKHintPositionWeightInternal(int32_t hint, float value)
{
    AnimatorCalls::setIKHintPositionWeight(this, hint, value);
}
// Sets the point only; the strength of the look comes from the weights in SetLookAtWeightInternal.
void Animator::SetLookAtPositionInternal(Vector3 lookAtPosition)
{
    AnimatorCalls::setLookAtPosition(this, &lookAtPosition);
}
// The bone ID goes on without a rule, while the rotation has to be finite.
void Animator::SetBoneLocalRotationInternal(int32_t humanBoneId, Quaternion rotation)
{
    AnimatorCalls::setBoneLocalRotation(this, humanBoneId, &rotation);
}

// Registered as the getter of bodyPosition. This and the following pairs share one shape: warn if
// outside the IK pass, then call the Internal twin.
Vector3 Animator::AnimatorGetBodyPosition()
{
    // Reads are checked as well as writes, since the warning text covers both setting and getting.
    AnimatorCheckIfInIKPass();
    return GetBodyPositionInternal();
}
// A call outside the IK pass logs the warning and still sends the value to the engine.
void Animator::AnimatorSetBodyPosition(Vector3 value)
{
    AnimatorCheckIfInIKPass();
    SetBodyPositionInternal(value);
}
Quaternion Animator::AnimatorGetBodyRotation()
{
    AnimatorCheckIfInIKPass();
    return GetBodyRotationInternal();
}
// Two different guards apply: the warning concerns when the call is made, the finite rule of the
// engine call concerns what is passed.
void Animator::AnimatorSetBodyRotation(Quaternion value)
{
    AnimatorCheckIfInIKPass();
    SetBodyRotationInternal(value);
}
Vector3 Animator::AnimatorGetIKPosition(int32_t goal)
{
    AnimatorCheckIfInIKPass();
    return GetIKPositionInternal(goal);
}
// Each call makes its own IK-pass check, so setting position, rotation and both weights of one
// goal outside the pass can log four warnings.
void Animator::AnimatorSetIKPosition(int32_t goal, Vector3 value)
{
    AnimatorCheckIfInIKPass();
    SetIKPositionInternal(goal, value);
}
Quaternion Animator::AnimatorGetIKRotation(int32_t goal)
{
    AnimatorCheckIfInIKPass();
    return GetIKRotationInternal(goal);
}
void Animator::AnimatorSetIKRotation(int32_t goal, Quaternion value)
{
    AnimatorCheckIfInIKPass();
    SetIKRotationInternal(goal, value);
}
float Animator::AnimatorGetIKPositionWeight(int32_t goal)
{
    AnimatorCheckIfInIKPass();
    return GetIKPositionWeightInternal(goal);
}
// The warning names IK Goals in general and does not say which method was called; the context
// object tells which animator it was.
void Animator::AnimatorSetIKPositionWeight(int32_t goal, float value)
{
    AnimatorCheckIfInIKPass();
    SetIKPositionWeightInternal(goal, value);
}
float Animator::AnimatorGetIKRotationWeight(int32_t goal)
{
    AnimatorCheckIfInIKPass();
    return GetIKRotationWeightInternal(goal);
}
void Animator::AnimatorSetIKRotationWeight(int32_t goal, float value)
{
    AnimatorCheckIfInIKPass();
    SetIKRotationWeightInternal(goal, value);
}
Vector3 Animator::AnimatorGetIKHintPosition(int32_t hint)
{
    AnimatorCheckIfInIKPass();
    return GetIKHintPositionInternal(hint);
}
// Hints go through the same check as goals, although the message does not list them by name.
void Animator::AnimatorSetIKHintPosition(int32_t hint, Vector3 value)
{
    AnimatorCheckIfInIKPass();
    SetIKHintPositionInternal(hint, value);
}
// Calls the twin whose name has the words in another order, GetHintWeightPositionInternal.
float Animator::AnimatorGetIKHintPositionWeight(int32_t hint)
{
    AnimatorCheckIfInIKPass();
    return GetHintWeightPositionInternal(hint);
}
void Animator::AnimatorSetIKHintPositionWeight(int32_t hint, float value)
{
    AnimatorCheckIfInIKPass();
    SetIKHintPositionWeightInternal(hint, value);
}
// Needs a weight from SetLookAtWeight besides the point, as the two are sent to the engine
// separately.
void Animator::AnimatorSetLookAtPosition(Vector3 lookAtPosition)
{
    AnimatorCheckIfInIKPass();
    SetLookAtPositionInternal(lookAtPosition);
}
// The last of the methods that warn. The root motion and playback methods that follow make no
// IK-pass check.
void Animator::AnimatorSetBoneLocalRotation(int32_t humanBoneId, Quaternion rotation)
{
    AnimatorCheckIfInIKPass();
    SetBoneLocalRotationInternal(humanBoneId, rotation);
}

namespace
{
// Turns a call that writes through a pointer into one that returns a value. T is deduced from the
// call object, so a Vector3 call gives a Vector3. It fits only unchecked calls with the animator
// and one pointer; the IK goal getters take an extra integer and so keep their own locals.
template <typename T> T ReadThroughLocal(Animator* self, ro2ded::InternalCall<void(Animator*, T*)>& call)
{
    // Value-initialised, so the result is defined even if the call were to write nothing.
    T value{};
    call(self, &value);
    return value;
}
} // namespace

// Has no stored copy on this side: each read asks the engine, so code that needs the same value
// twice should keep it in a variable.
Vector3 Animator::AnimatorGetDeltaPosition()
{
    return ReadThroughLocal(this, AnimatorCalls::getDeltaPosition);
}
Quaternion Animator::AnimatorGetDeltaRotation()
{
    return ReadThroughLocal(this, AnimatorCalls::getDeltaRotation);
}
// The velocity and the angular velocity can be read but have no setter in the class registration.
Vector3 Animator::AnimatorGetVelocity()
{
    return ReadThroughLocal(this, AnimatorCalls::getVelocity);
}
Vector3 Animator::AnimatorGetAngularVelocity()
{
    return ReadThroughLocal(this, AnimatorCalls::getAngularVelocity);
}
Vector3 Animator::AnimatorGetRootPosition()
{
    return ReadThroughLocal(this, AnimatorCalls::getRootPosition);
}
// Unlike the getter it cannot use ReadThroughLocal; it passes the address of its own parameter to
// a checked call.
void Animator::AnimatorSetRootPosition(Vector3 value)
{
    AnimatorCalls::setRootPosition(this, &value);
}
Quaternion Animator::AnimatorGetRootRotation()
{
    return ReadThroughLocal(this, AnimatorCalls::getRootRotation);
}
// A rotation with a NaN or infinite component is refused by the rule on this call and does not
// reach the root.
void Animator::AnimatorSetRootRotation(Quaternion value)
{
    AnimatorCalls::setRootRotation(this, &value);
}
Vector3 Animator::AnimatorGetPivotPosition()
{
    return ReadThroughLocal(this, AnimatorCalls::getPivotPosition);
}
// Reads the target's position; the body part and the time it refers to are passed in through
// SetTarget.
Vector3 Animator::AnimatorGetTargetPosition()
{
    return ReadThroughLocal(this, AnimatorCalls::getTargetPosition);
}
Quaternion Animator::AnimatorGetTargetRotation()
{
    return ReadThroughLocal(this, AnimatorCalls::getTargetRotation);
}
bool Animator::get_hasRootMotion()
{
    return AnimatorCalls::hasRootMotion(this);
}
float Animator::get_humanScale()
{
    return AnimatorCalls::humanScale(this);
}
bool Animator::get_linearVelocityBlending()
{
    return AnimatorCalls::getLinearVelocityBlending(this);
}
// The bool is handed over as it is. Flags like this one need no rule, as both values are valid.
void Animator::set_linearVelocityBlending(bool value)
{
    AnimatorCalls::setLinearVelocityBlending(this, value);
}
bool Animator::get_hasTransformHierarchy()
{
    return AnimatorCalls::hasTransformHierarchy(this);
}
float Animator::get_gravityWeight()
{
    return AnimatorCalls::gravityWeight(this);
}
bool Animator::get_stabilizeFeet()
{
    return AnimatorCalls::getStabilizeFeet(this);
}
void Animator::set_stabilizeFeet(bool value)
{
    AnimatorCalls::setStabilizeFeet(this, value);
}
float Animator::get_feetPivotActive()
{
    return AnimatorCalls::getFeetPivotActive(this);
}
// Goes through a checked call, in contrast to the flag setters around it, because a float can also
// be NaN or infinite.
void Animator::set_feetPivotActive(float value)
{
    AnimatorCalls::setFeetPivotActive(this, value);
}
float Animator::get_pivotWeight()
{
    return AnimatorCalls::pivotWeight(this);
}
// Lets a script see whether a match begun by MatchTarget is still running before it starts or
// interrupts one.
bool Animator::get_isMatchingTarget()
{
    return AnimatorCalls::isMatchingTarget(this);
}
float Animator::get_playbackTime()
{
    return AnimatorCalls::playbackTime(this);
}
// The recorder times have their own pair of setters and are separate from the playback time.
void Animator::set_recorderStartTime(float value)
{
    AnimatorCalls::setRecorderStartTime(this, value);
}
void Animator::set_recorderStopTime(float value)
{
    AnimatorCalls::setRecorderStopTime(this, value);
}
int32_t Animator::get_recorderMode()
{
    return AnimatorCalls::recorderMode(this);
}
// The time must be finite. It is not compared here with the recorder's start and stop times, which
// a caller can read to find the recorded span.
void Animator::set_playbackTime(float value)
{
    AnimatorCalls::setPlaybackTime(this, value);
}
float Animator::get_recorderStartTime()
{
    return AnimatorCalls::recorderStartTime(this);
}
float Animator::get_recorderStopTime()
{
    return AnimatorCalls::recorderStopTime(this);
}
void Animator::StartPlayback()
{
    AnimatorCalls::startPlayback(this);
}
void Animator::StopPlayback()
{
    AnimatorCalls::stopPlayback(this);
}
// The frame count goes to the engine without a rule or a default on this side.
void Animator::StartRecording(int32_t frameCount)
{
    AnimatorCalls::startRecording(this, frameCount);
}
void Animator::StopRecording()
{
    AnimatorCalls::stopRecording(this);
}
void Animator::ApplyBuiltinRootMotion()
{
    AnimatorCalls::applyBuiltinRootMotion(this);
}
Avatar* Animator::get_avatar()
{
    return AnimatorCalls::getAvatar(this);
}
// The pointer is passed on without a check here, so how null is treated is up to the engine
// function.
void Animator::set_avatar(Avatar* value)
{
    AnimatorCalls::setAvatar(this, value);
}
bool Animator::get_layersAffectMassCenter()
{
    return AnimatorCalls::getLayersAffectMassCenter(this);
}
void Animator::set_layersAffectMassCenter(bool value)
{
    AnimatorCalls::setLayersAffectMassCenter(this, value);
}
float Animator::get_leftFeetBottomHeight()
{
    return AnimatorCalls::leftFeetBottomHeight(this);
}
float Animator::get_rightFeetBottomHeight()
{
    return AnimatorCalls::rightFeetBottomHeight(this);
}
bool Animator::get_fireEvents()
{
    return AnimatorCalls::getFireEvents(this);
}
void Animator::set_fireEvents(bool value)
{
    AnimatorCalls::setFireEvents(this, value);
}
// The overload keyed by hash. It saves the string argument on calls made often, while the damping
// and the delta time work as in SetFloatDamped.
void Animator::SetFloatHashDamped(int32_t id, float value, float dampTime, float deltaTime)
{
    AnimatorCalls::setFloatIDDamp(this, id, value, dampTime, deltaTime);
}
// Shares its managed name with the string version; the two differ in C++ name and in the engine
// function they use.
bool Animator::IsParameterControlledByCurveHash(int32_t id)
{
    return AnimatorCalls::controlledByCurveID(this, id);
}
// The ID selects a humanoid bone, the same kind of number that SetBoneLocalRotation takes.
Transform* Animator::AnimatorGetBoneTransform(int32_t humanBoneId)
{
    return AnimatorCalls::boneTransform(this, humanBoneId);
}
// Sends the position, rotation and weight mask by address and the rest by value. Apart from the
// body part, a NaN or infinite number in any argument is refused before the match begins.
void Animator::AnimatorMatchTarget(Vector3 matchPosition, Quaternion matchRotation, int32_t targetBodyPart,
                                   MatchTargetWeightMask weightMask, float startNormalizedTime,
                                   float targetNormalizedTime)
{
    // The three addresses point to this method's parameters and die with the call. The mask is
    // read as a block of 16 bytes, the size asserted beside its declaration.
    AnimatorCalls::matchTarget(this, &matchPosition, &matchRotation, targetBodyPart, &weightMask, startNormalizedTime,
                               targetNormalizedTime);
}
// The overload without an end time: it fills in 1.0f, the end of the state's normalized time, and
// forwards, so both forms use the same call and the same rules.
void Animator::AnimatorMatchTargetShort(Vector3 matchPosition, Quaternion matchRotation, int32_t targetBodyPart,
                                        MatchTargetWeightMask weightMask, float startNormalizedTime)
{
    AnimatorMatchTarget(matchPosition, matchRotation, targetBodyPart, weightMask, startNormalizedTime, 1.0f);
}
// The caller must say through completeMatch how the match is to end; a second overload registered
// under this name takes its own C++ function.
void Animator::InterruptMatchTarget(bool completeMatch)
{
    AnimatorCalls::interruptMatchTarget(this, completeMatch);
}

// Accepts the name in three forms. The argument is hashed once and compared with the stored
// hashes, so the string itself is never compared.
bool AnimatorStateInfo::IsName(System::String* name) const
{
    const int32_t hash = Animator::StringToHash(name);
    // Any one match is enough, so a caller may give the short name or one of the path forms.
    // Equality is between 32-bit hashes, which means two different strings with the same hash
    // count as the same name.
    return hash == m_FullPathHash || hash == m_NameHash || hash == m_StatePathHash;
}
// Compares with the tag's hash alone, so a state's name never matches as a tag.
bool AnimatorStateInfo::IsTag(System::String* tag) const
{
    return Animator::StringToHash(tag) == m_TagHash;
}

// Gives the parameter a non-null name from the start, which GetHashCode needs, as it raises on a
// null one.
void AnimatorControllerParameter::AnimatorControllerParameterConstruct()
{
    m_ParameterName = System::String::New("");
}
// Equality by content: two separate objects are equal if their names, types and all three defaults
// agree.
bool AnimatorControllerParameter::AnimatorControllerParameterEquals(System::Object* other)
{
    // The class must be exactly this one, so null and objects of derived classes are unequal. The
    // test also has to come before the cast below, which does no checking of its own.
    if (other == nullptr || ro2ded::GetObjectClass(other) != ro2ded::ClassOf<AnimatorControllerParameter>())
        return false;
    auto* theirs = static_cast<AnimatorControllerParameter*>(other);
    // All defaults are compared whatever the type is: two bool parameters that differ only in
    // their default float are not equal.
    return System::String::Equals(m_ParameterName, theirs->m_ParameterName) &&
           m_ParameterType == theirs->m_ParameterType && m_DefaultFloat == theirs->m_DefaultFloat &&
           m_DefaultInt == theirs->m_DefaultInt && m_DefaultBool == theirs->m_DefaultBool;
}
// Built from the name alone. Equal parameters have equal names and so equal hashes; two that share
// a name but differ in type also get the same hash and are then told apart by Equals.
int32_t AnimatorControllerParameter::AnimatorControllerParameterGetHashCode()
{
    // The only step that can fail: a null name raises here instead of giving some fixed hash.
    return ro2ded::NullCheck(m_ParameterName)->GetHashCode();
}

// A transition is matched by its name or its full path. The user's own name for it is left out and
// has its own method below.
bool AnimatorTransitionInfo::IsName(System::String* name) const
{
    const int32_t hash = Animator::StringToHash(name);
    return hash == m_NameHash || hash == m_FullPathHash;
}
// Kept separate so that a script can tell a name given by the user from the transition's regular
// name, even where IsName returns false.
bool AnimatorTransitionInfo::IsUserName(System::String* name) const
{
    return Animator::StringToHash(name) == m_UserNameHash;
}

void AnimatorTransitionInfo::DefineClass(ro2ded::ClassBuilder<AnimatorTransitionInfo>& c)
{
    using T = AnimatorTransitionInfo;
    // All fields are private and no setters are registered, so scripts can only read a
    // transition's data.
    c.Name(kEngineAssembly, kEngineNamespace, "AnimatorTransitionInfo")
        .Field("m_FullPathHash", &T::m_FullPathHash, ro2ded::kFieldPrivate)
        .Field("m_UserNameHash", &T::m_UserNameHash, ro2ded::kFieldPrivate)
        .Field("m_NameHash", &T::m_NameHash, ro2ded::kFieldPrivate)
        .Field("m_NormalizedTime", &T::m_NormalizedTime, ro2ded::kFieldPrivate)
        .Field("m_AnyState", &T::m_AnyState, ro2ded::kFieldPrivate)
        .Field("m_TransitionKind", &T::m_TransitionKind, ro2ded::kFieldPrivate)
        .Method("IsName", &T::IsName)
        .Method("IsUserName", &T::IsUserName)
        .Method("get_fullPathHash", &T::get_fullPathHash)
        .Method("get_nameHash", &T::get_nameHash)
        .Method("get_userNameHash", &T::get_userNameHash)
        .Method("get_normalizedTime", &T::get_normalizedTime)
        .Method("get_anyState", &T::get_anyState)
        .Method("get_entry", &T::get_entry)
        .Method("get_exit", &T::get_exit);
}

// The result is a copied struct: its normalized time stays at the moment of the call, and a later
// frame needs a new call.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int32_t layerIndex)
{
    return AnimatorCalls::currentStateInfo(this, layerIndex);
}
// Uses its own engine function. IsInTransition on the same layer tells whether a next state can be
// expected.
AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int32_t layerIndex)
{
    return AnimatorCalls::nextStateInfo(this, layerIndex);
}
bool Animator::IsInTransition(int32_t layerIndex)
{
    return AnimatorCalls::isInTransition(this, layerIndex);
}
// Returns an array on each call; AnimatorGetCurrentAnimatorClipInfoList is the variant that fills
// a list the caller owns.
System::ArrayOf<AnimatorClipInfo>* Animator::GetCurrentAnimatorClipInfo(int32_t layerIndex)
{
    return AnimatorCalls::currentClipInfo(this, layerIndex);
}
System::ArrayOf<AnimatorClipInfo>* Animator::GetNextAnimatorClipInfo(int32_t layerIndex)
{
    return AnimatorCalls::nextClipInfo(this, layerIndex);
}
// Gives the number alone, so a caller can learn it without fetching the array.
int32_t Animator::GetCurrentAnimatorClipInfoCount(int32_t layerIndex)
{
    return AnimatorCalls::currentClipInfoCount(this, layerIndex);
}
int32_t Animator::GetNextAnimatorClipInfoCount(int32_t layerIndex)
{
    return AnimatorCalls::nextClipInfoCount(this, layerIndex);
}
// The second argument is a hash, so a caller with a name has to put it through StringToHash first.
bool Animator::HasState(int32_t layerIndex, int32_t stateID)
{
    return AnimatorCalls::hasState(this, layerIndex, stateID);
}
// Advances the animator by a step the caller chooses. The check on the call keeps a NaN or
// infinite step from spreading into the animation state.
void Animator::Update(float deltaTime)
{
    AnimatorCalls::update(this, deltaTime);
}
void Animator::Rebind()
{
    AnimatorCalls::rebind(this);
}
// Hashes the name and then makes the very call that PlayHash makes, so both forms behave alike.
// Code that plays the same state often can keep the hash and skip this step.
void Animator::Play(System::String* stateName, int32_t layer, float normalizedTime)
{
    AnimatorCalls::play(this, StringToHash(stateName), layer, normalizedTime);
}
// The engine's Play works on hashes, so this is the direct form.
void Animator::PlayHash(int32_t stateNameHash, int32_t layer, float normalizedTime)
{
    AnimatorCalls::play(this, stateNameHash, layer, normalizedTime);
}
// The time is a fixed one, where Play takes a normalized one. The two look alike to the compiler,
// so the choice of method alone decides how the number is read.
void Animator::PlayInFixedTime(int32_t stateNameHash, int32_t layer, float fixedTime)
{
    AnimatorCalls::playInFixedTime(this, stateNameHash, layer, fixedTime);
}
// The duration must be zero or more. The start time is free, unlike most floats that go through
// checked calls here.
void Animator::CrossFade(int32_t stateNameHash, float transitionDuration, int32_t layer, float normalizedTime)
{
    AnimatorCalls::crossFade(this, stateNameHash, transitionDuration, layer, normalizedTime);
}
// The counterpart of PlayInFixedTime for blends. The registered overloads that take names or fewer
// arguments have C++ names beginning with Animator.
void Animator::CrossFadeInFixedTime(int32_t stateNameHash, float transitionDuration, int32_t layer, float fixedTime)
{
    AnimatorCalls::crossFadeInFixedTime(this, stateNameHash, transitionDuration, layer, fixedTime);
}
float Animator::get_speed()
{
    return AnimatorCalls::getSpeed(this);
}
// Must be finite, with no other limit: 0 and negative speeds meet the rule too.
void Animator::set_speed(float speed)
{
    AnimatorCalls::setSpeed(this, speed);
}
RuntimeAnimatorController* Animator::get_runtimeAnimatorController()
{
    return AnimatorCalls::getController(this);
}
// The controller is passed as it comes, with no check on this side.
void Animator::set_runtimeAnimatorController(RuntimeAnimatorController* controller)
{
    AnimatorCalls::setController(this, controller);
}
bool Animator::get_applyRootMotion()
{
    return AnimatorCalls::getApplyRootMotion(this);
}
void Animator::set_applyRootMotion(bool value)
{
    AnimatorCalls::setApplyRootMotion(this, value);
}
int32_t Animator::get_updateMode()
{
    return AnimatorCalls::getUpdateMode(this);
}
// The mode is an enum for scripts and an int32_t here, so a script could cast any integer to it;
// the range rule on the call catches those outside 0 to 2.
void Animator::set_updateMode(int32_t mode)
{
    AnimatorCalls::setUpdateMode(this, mode);
}
bool Animator::get_isInitialized()
{
    return AnimatorCalls::isInitialized(this);
}
bool Animator::get_isHuman()
{
    return AnimatorCalls::isHuman(this);
}
bool Animator::get_isOptimizable()
{
    return AnimatorCalls::isOptimizable(this);
}
Experimental::Director::PlayableGraph Animator::get_playableGraph()
{
    // Starts out value-initialised and is then filled in place, so the caller receives a copy and
    // not a pointer into the animator.
    Experimental::Director::PlayableGraph graph{};
    AnimatorCalls::currentGraph(this, &graph);
    return graph;
}
int32_t Animator::get_cullingMode()
{
    return AnimatorCalls::getCullingMode(this);
}
// Held to the same range as the update mode, so a value such as 5 never becomes the animator's
// mode.
void Animator::set_cullingMode(int32_t mode)
{
    AnimatorCalls::setCullingMode(this, mode);
}
bool Animator::get_hasBoundPlayables()
{
    return AnimatorCalls::hasBoundPlayables(this);
}
int32_t Animator::get_layerCount()
{
    return AnimatorCalls::layerCount(this);
}
System::String* Animator::GetLayerName(int32_t layerIndex)
{
    return AnimatorCalls::layerName(this, layerIndex);
}
// The reverse of GetLayerName. The other layer methods take an index, so a caller that knows only
// the name starts here.
int32_t Animator::GetLayerIndex(System::String* layerName)
{
    return AnimatorCalls::layerIndex(this, layerName);
}
float Animator::GetLayerWeight(int32_t layerIndex)
{
    return AnimatorCalls::getLayerWeight(this, layerIndex);
}
// The weight must be finite but is not limited to the span from 0 to 1 on this side.
void Animator::SetLayerWeight(int32_t layerIndex, float weight)
{
    AnimatorCalls::setLayerWeight(this, layerIndex, weight);
}
int32_t Animator::get_parameterCount()
{
    return AnimatorCalls::parameterCount(this);
}
// Source of the entries that AnimatorGetParameter picks from. That method allows for a null
// result, so other callers should as well.
System::ArrayOf<AnimatorControllerParameter*>* Animator::get_parameters()
{
    return AnimatorCalls::parameters(this);
}
// The index stands for an AvatarTarget and has no rule, while the time must be finite. The outcome
// is read with the getters for the target's position and rotation.
void Animator::SetTarget(int32_t targetIndex, float targetNormalizedTime)
{
    AnimatorCalls::setTarget(this, targetIndex, targetNormalizedTime);
}
// Static, as it needs no animator. The records' name tests and the string form of Play depend on
// it giving the same hashes as the engine stores.
int32_t Animator::StringToHash(System::String* name)
{
    return AnimatorCalls::stringToHash(name);
}
// Sends the string itself to the engine. Each parameter type has such a form and one keyed by
// hash, which goes to a different engine function.
void Animator::SetFloat(System::String* name, float value)
{
    AnimatorCalls::setFloatString(this, name, value);
}
// For callers that hashed the parameter's name beforehand. The value must pass the same finite
// rule as in the string form.
void Animator::SetFloatHash(int32_t id, float value)
{
    AnimatorCalls::setFloatID(this, id, value);
}
// Does not set the value at once: the damping time and the elapsed time go along, so the call has
// to be repeated over frames to approach the value.
void Animator::SetFloatDamped(System::String* name, float value, float dampTime, float deltaTime)
{
    AnimatorCalls::setFloatStringDamp(this, name, value, dampTime, deltaTime);
}
float Animator::GetFloat(System::String* name)
{
    return AnimatorCalls::getFloatString(this, name);
}
// The ID is the hash of the parameter's name as given by StringToHash, not its index in
// get_parameters.
float Animator::GetFloatHash(int32_t id)
{
    return AnimatorCalls::getFloatID(this, id);
}
void Animator::SetBool(System::String* name, bool value)
{
    AnimatorCalls::setBoolString(this, name, value);
}
// No checked call is needed here or for integers, as neither type can hold NaN or infinity.
void Animator::SetBoolHash(int32_t id, bool value)
{
    AnimatorCalls::setBoolID(this, id, value);
}
bool Animator::GetBool(System::String* name)
{
    return AnimatorCalls::getBoolString(this, name);
}
bool Animator::GetBoolHash(int32_t id)
{
    return AnimatorCalls::getBoolID(this, id);
}
void Animator::SetInteger(System::String* name, int32_t value)
{
    AnimatorCalls::setIntegerString(this, name, value);
}
// Both arguments are integers, so swapping them would compile; the ID comes first and the value
// second.
void Animator::SetIntegerHash(int32_t id, int32_t value)
{
    AnimatorCalls::setIntegerID(this, id, value);
}
int32_t Animator::GetInteger(System::String* name)
{
    return AnimatorCalls::getIntegerString(this, name);
}
int32_t Animator::GetIntegerHash(int32_t id)
{
    return AnimatorCalls::getIntegerID(this, id);
}
// Takes no value, unlike the other parameter types: a trigger is set here and cleared through
// AnimatorResetTrigger.
void Animator::AnimatorSetTrigger(System::String* name)
{
    AnimatorCalls::setTrigger(this, name);
}
void Animator::SetTriggerHash(int32_t id)
{
    AnimatorCalls::setTriggerID(this, id);
}
void Animator::AnimatorResetTrigger(System::String* name)
{
    AnimatorCalls::resetTrigger(this, name);
}
// Must be given the same hash that SetTriggerHash used, or it addresses another parameter.
void Animator::ResetTriggerHash(int32_t id)
{
    AnimatorCalls::resetTriggerID(this, id);
}
// Worth asking before a Set call, since a parameter driven by a curve gets its value from the
// animation.
bool Animator::IsParameterControlledByCurve(System::String* name)
{
    return AnimatorCalls::controlledByCurve(this, name);
}

// Computed from the name at each call and stored nowhere, so it cannot go out of date if the name
// changes. It is the ID to pass to the hash forms of the Set and Get methods, and is not the same
// thing as GetHashCode.
int32_t AnimatorControllerParameter::get_nameHash()
{
    return Animator::StringToHash(m_ParameterName);
}

void AnimatorControllerParameter::DefineClass(ro2ded::ClassBuilder<AnimatorControllerParameter>& c)
{
    using P = AnimatorControllerParameter;
    // The two Override entries put the content comparison and its hash in the slots of
    // System::Object, so managed code that compares parameters through the base class gets them
    // too. They have to be replaced as a pair. The name has a getter but no registered setter.
    c.Name(kEngineAssembly, kEngineNamespace, "AnimatorControllerParameter")
        .ConstructorBody(&P::AnimatorControllerParameterConstruct)
        .Field("m_ParameterName", &AnimatorControllerParameter::m_ParameterName, ro2ded::kFieldPrivate)
        .Field("m_ParameterType", &AnimatorControllerParameter::m_ParameterType, ro2ded::kFieldPrivate)
        .Field("m_DefaultFloat", &AnimatorControllerParameter::m_DefaultFloat, ro2ded::kFieldPrivate)
        .Field("m_DefaultInt", &AnimatorControllerParameter::m_DefaultInt, ro2ded::kFieldPrivate)
        .Field("m_DefaultBool", &AnimatorControllerParameter::m_DefaultBool, ro2ded::kFieldPrivate)
        .Method("get_name", &AnimatorControllerParameter::get_name)
        .Method("get_nameHash", &AnimatorControllerParameter::get_nameHash)
        .Method("get_type", &AnimatorControllerParameter::get_type)
        .Method("get_defaultFloat", &AnimatorControllerParameter::get_defaultFloat)
        .Method("get_defaultInt", &AnimatorControllerParameter::get_defaultInt)
        .Method("get_defaultBool", &AnimatorControllerParameter::get_defaultBool)
        .Method("set_type", &P::set_type)
        .Method("set_defaultFloat", &P::set_defaultFloat)
        .Method("set_defaultInt", &P::set_defaultInt)
        .Method("set_defaultBool", &P::set_defaultBool)
        .Override(System::Object::EqualsSlot, &P::AnimatorControllerParameterEquals)
        .Override(System::Object::GetHashCodeSlot, &P::AnimatorControllerParameterGetHashCode);
}

// The struct holds an instance ID and not a pointer, so the clip is looked up anew at each call.
AnimationClip* AnimatorClipInfo::get_clip() const
{
    // An ID of 0 means no clip and gives null without asking the engine.
    return m_ClipInstanceID != 0 ? AnimatorCalls::clipInstanceToScriptingObject(m_ClipInstanceID) : nullptr;
}

void AnimatorClipInfo::DefineClass(ro2ded::ClassBuilder<AnimatorClipInfo>& c)
{
    // get_clip returns an object although the field behind it is an integer, so reflection over
    // the fields finds only the ID and the weight.
    c.Name(kEngineAssembly, kEngineNamespace, "AnimatorClipInfo")
        .Field("m_ClipInstanceID", &AnimatorClipInfo::m_ClipInstanceID, ro2ded::kFieldPrivate)
        .Field("m_ClipWeight", &AnimatorClipInfo::m_ClipWeight, ro2ded::kFieldPrivate)
        .Method("get_clip", &AnimatorClipInfo::get_clip)
        .Method("get_weight", &AnimatorClipInfo::get_weight);
}

void AnimatorStateInfo::DefineClass(ro2ded::ClassBuilder<AnimatorStateInfo>& c)
{
    // The nine fields are private and have no setters, so the info is read-only for scripts. The
    // managed names of the getters differ from the field names in places, such as get_length
    // beside m_StateLength.
    c.Name(kEngineAssembly, kEngineNamespace, "AnimatorStateInfo")
        .Field("m_NameHash", &AnimatorStateInfo::m_NameHash, ro2ded::kFieldPrivate)
        .Field("m_StatePathHash", &AnimatorStateInfo::m_StatePathHash, ro2ded::kFieldPrivate)
        .Field("m_FullPathHash", &AnimatorStateInfo::m_FullPathHash, ro2ded::kFieldPrivate)
        .Field("m_NormalizedTime", &AnimatorStateInfo::m_NormalizedTime, ro2ded::kFieldPrivate)
        .Field("m_StateLength", &AnimatorStateInfo::m_StateLength, ro2ded::kFieldPrivate)
        .Field("m_StateSpeed", &AnimatorStateInfo::m_StateSpeed, ro2ded::kFieldPrivate)
        .Field("m_SpeedMultiplier", &AnimatorStateInfo::m_SpeedMultiplier, ro2ded::kFieldPrivate)
        .Field("m_TagHash", &AnimatorStateInfo::m_TagHash, ro2ded::kFieldPrivate)
        .Field("m_LoopFlag", &AnimatorStateInfo::m_LoopFlag, ro2ded::kFieldPrivate)
        .Method("get_normalizedTime", &AnimatorStateInfo::get_normalizedTime)
        .Method("get_shortNameHash", &AnimatorStateInfo::get_shortNameHash)
        .Method("get_loop", &AnimatorStateInfo::get_loop)
        .Method("get_length", &AnimatorStateInfo::get_length)
        .Method("get_fullPathHash", &AnimatorStateInfo::get_fullPathHash)
        .Method("get_pathHash", &AnimatorStateInfo::get_pathHash)
        .Method("get_nameHash", &AnimatorStateInfo::get_nameHash)
        .Method("get_speed", &AnimatorStateInfo::get_speed)
        .Method("get_speedMultiplier", &AnimatorStateInfo::get_speedMultiplier)
        .Method("get_tagHash", &AnimatorStateInfo::get_tagHash)
        .Method("IsName", &AnimatorStateInfo::IsName)
        .Method("IsTag", &AnimatorStateInfo::IsTag);
}

// Lists what scripts can call on an Animator. A method missing here exists in C++ but cannot be
// reached by its managed name.
void Animator::DefineClass(ro2ded::ClassBuilder<Animator>& c)
{
    // Overloads share one managed name but have distinct C++ names, so that taking a member's
    // address is unambiguous: Play alone is listed six times. The parameter types then tell the
    // overloads apart, so no two entries of one name may take the same ones. StringToHash is
    // static and is registered with the same Method call as the rest. The Internal twins are
    // listed as well, which leaves a way in that gives no IK-pass warning.
    c.Name(kEngineAssembly, kEngineNamespace, "Animator")
        .Parent<Behaviour>()
        .Constructor<>()
        .Method("GetCurrentAnimatorStateInfo", &Animator::GetCurrentAnimatorStateInfo)
        .Method("GetNextAnimatorStateInfo", &Animator::GetNextAnimatorStateInfo)
        .Method("IsInTransition", &Animator::IsInTransition)
        .Method("GetCurrentAnimatorClipInfo", &Animator::GetCurrentAnimatorClipInfo)
        .Method("GetNextAnimatorClipInfo", &Animator::GetNextAnimatorClipInfo)
        .Method("GetCurrentAnimatorClipInfoCount", &Animator::GetCurrentAnimatorClipInfoCount)
        .Method("GetNextAnimatorClipInfoCount", &Animator::GetNextAnimatorClipInfoCount)
        .Method("HasState", &Animator::HasState)
        .Method("Update", &Animator::Update)
        .Method("Rebind", &Animator::Rebind)
        .Method("Play", &Animator::Play)
        .Method("Play", &Animator::PlayHash)
        .Method("PlayInFixedTime", &Animator::PlayInFixedTime)
        .Method("CrossFade", &Animator::CrossFade)
        .Method("CrossFadeInFixedTime", &Animator::CrossFadeInFixedTime)
        .Method("get_speed", &Animator::get_speed)
        .Method("set_speed", &Animator::set_speed)
        .Method("get_runtimeAnimatorController", &Animator::get_runtimeAnimatorController)
        .Method("set_runtimeAnimatorController", &Animator::set_runtimeAnimatorController)
        .Method("get_applyRootMotion", &Animator::get_applyRootMotion)
        .Method("set_applyRootMotion", &Animator::set_applyRootMotion)
        .Method("get_updateMode", &Animator::get_updateMode)
        .Method("set_updateMode", &Animator::set_updateMode)
        .Method("get_isInitialized", &Animator::get_isInitialized)
        .Method("get_isHuman", &Animator::get_isHuman)
        .Method("get_isOptimizable", &Animator::get_isOptimizable)
        .Method("get_playableGraph", &Animator::get_playableGraph)
        .Method("get_cullingMode", &Animator::get_cullingMode)
        .Method("set_cullingMode", &Animator::set_cullingMode)
        .Method("get_hasBoundPlayables", &Animator::get_hasBoundPlayables)
        .Method("get_layerCount", &Animator::get_layerCount)
        .Method("GetLayerName", &Animator::GetLayerName)
        .Method("GetLayerIndex", &Animator::GetLayerIndex)
        .Method("GetLayerWeight", &Animator::GetLayerWeight)
        .Method("SetLayerWeight", &Animator::SetLayerWeight)
        .Method("get_parameterCount", &Animator::get_parameterCount)
        .Method("get_parameters", &Animator::get_parameters)
        .Method("SetTarget", &Animator::SetTarget)
        .Method("StringToHash", &Animator::StringToHash)
        .Method("SetFloat", &Animator::SetFloat)
        .Method("SetFloat", &Animator::SetFloatHash)
        .Method("SetFloat", &Animator::SetFloatDamped)
        .Method("GetFloat", &Animator::GetFloat)
        .Method("GetFloat", &Animator::GetFloatHash)
        .Method("SetBool", &Animator::SetBool)
        .Method("SetBool", &Animator::SetBoolHash)
        .Method("GetBool", &Animator::GetBool)
        .Method("GetBool", &Animator::GetBoolHash)
        .Method("SetInteger", &Animator::SetInteger)
        .Method("SetInteger", &Animator::SetIntegerHash)
        .Method("GetInteger", &Animator::GetInteger)
        .Method("GetInteger", &Animator::GetIntegerHash)
        .Method("SetTrigger", &Animator::AnimatorSetTrigger)
        .Method("SetTrigger", &Animator::SetTriggerHash)
        .Method("ResetTrigger", &Animator::AnimatorResetTrigger)
        .Method("ResetTrigger", &Animator::ResetTriggerHash)
        .Method("IsParameterControlledByCurve", &Animator::IsParameterControlledByCurve)
        .Method("Play", &Animator::AnimatorPlayName)
        .Method("Play", &Animator::AnimatorPlayNameLayer)
        .Method("Play", &Animator::AnimatorPlayHash)
        .Method("Play", &Animator::AnimatorPlayHashLayer)
        .Method("PlayInFixedTime", &Animator::AnimatorPlayInFixedTimeName)
        .Method("PlayInFixedTime", &Animator::AnimatorPlayInFixedTimeHash)
        .Method("PlayInFixedTime", &Animator::AnimatorPlayInFixedTimeHashLayer)
        .Method("CrossFade", &Animator::AnimatorCrossFadeName)
        .Method("CrossFade", &Animator::AnimatorCrossFadeNameShort)
        .Method("CrossFade", &Animator::AnimatorCrossFadeHashShort)
        .Method("CrossFade", &Animator::AnimatorCrossFadeHashLayer)
        .Method("CrossFadeInFixedTime", &Animator::AnimatorCrossFadeInFixedTimeName)
        .Method("CrossFadeInFixedTime", &Animator::AnimatorCrossFadeInFixedTimeNameShort)
        .Method("CrossFadeInFixedTime", &Animator::AnimatorCrossFadeInFixedTimeHashShort)
        .Method("CrossFadeInFixedTime", &Animator::AnimatorCrossFadeInFixedTimeHashLayer)
        .Method("GetAnimatorTransitionInfo", &Animator::GetAnimatorTransitionInfo)
        .Method("GetParameter", &Animator::AnimatorGetParameter)
        .Method("get_logWarnings", &Animator::get_logWarnings)
        .Method("set_logWarnings", &Animator::set_logWarnings)
        .Method("CheckIfInIKPassInternal", &Animator::CheckIfInIKPassInternal)
        .Method("SetLookAtWeightInternal", &Animator::SetLookAtWeightInternal)
        .Method("SetLookAtWeight", &Animator::AnimatorSetLookAtWeight1)
        .Method("SetLookAtWeight", &Animator::AnimatorSetLookAtWeight2)
        .Method("SetLookAtWeight", &Animator::AnimatorSetLookAtWeight3)
        .Method("SetLookAtWeight", &Animator::AnimatorSetLookAtWeight4)
        .Method("SetLookAtWeight", &Animator::AnimatorSetLookAtWeight5)
        .Method("GetCurrentAnimatorClipInfo", &Animator::AnimatorGetCurrentAnimatorClipInfoList)
        .Method("GetNextAnimatorClipInfo", &Animator::AnimatorGetNextAnimatorClipInfoList)
        .Method("GetAnimatorClipInfoInternal", &Animator::GetAnimatorClipInfoInternal)
        .Method("get_bodyPosition", &Animator::AnimatorGetBodyPosition)
        .Method("set_bodyPosition", &Animator::AnimatorSetBodyPosition)
        .Method("get_bodyRotation", &Animator::AnimatorGetBodyRotation)
        .Method("set_bodyRotation", &Animator::AnimatorSetBodyRotation)
        .Method("GetBodyPositionInternal", &Animator::GetBodyPositionInternal)
        .Method("SetBodyPositionInternal", &Animator::SetBodyPositionInternal)
        .Method("GetBodyRotationInternal", &Animator::GetBodyRotationInternal)
        .Method("SetBodyRotationInternal", &Animator::SetBodyRotationInternal)
        .Method("GetIKPosition", &Animator::AnimatorGetIKPosition)
        .Method("SetIKPosition", &Animator::AnimatorSetIKPosition)
        .Method("GetIKPositionInternal", &Animator::GetIKPositionInternal)
        .Method("SetIKPositionInternal", &Animator::SetIKPositionInternal)
        .Method("GetIKRotation", &Animator::AnimatorGetIKRotation)
        .Method("SetIKRotation", &Animator::AnimatorSetIKRotation)
        .Method("GetIKRotationInternal", &Animator::GetIKRotationInternal)
        .Method("SetIKRotationInternal", &Animator::SetIKRotationInternal)
        .Method("GetIKPositionWeight", &Animator::AnimatorGetIKPositionWeight)
        .Method("SetIKPositionWeight", &Animator::AnimatorSetIKPositionWeight)
        .Method("GetIKPositionWeightInternal", &Animator::GetIKPositionWeightInternal)
        .Method("SetIKPositionWeightInternal", &Animator::SetIKPositionWeightInternal)
        .Method("GetIKRotationWeight", &Animator::AnimatorGetIKRotationWeight)
        .Method("SetIKRotationWeight", &Animator::AnimatorSetIKRotationWeight)
        .Method("GetIKRotationWeightInternal", &Animator::GetIKRotationWeightInternal)
        .Method("SetIKRotationWeightInternal", &Animator::SetIKRotationWeightInternal)
        .Method("GetIKHintPosition", &Animator::AnimatorGetIKHintPosition)
        .Method("SetIKHintPosition", &Animator::AnimatorSetIKHintPosition)
        .Method("GetIKHintPositionInternal", &Animator::GetIKHintPositionInternal)
        .Method("SetIKHintPositionInternal", &Animator::SetIKHintPositionInternal)
        .Method("GetIKHintPositionWeight", &Animator::AnimatorGetIKHintPositionWeight)
        .Method("SetIKHintPositionWeight", &Animator::AnimatorSetIKHintPositionWeight)
        .Method("GetHintWeightPositionInternal", &Animator::GetHintWeightPositionInternal)
        .Method("SetIKHintPositionWeightInternal", &Animator::SetIKHintPositionWeightInternal)
        .Method("SetLookAtPosition", &Animator::AnimatorSetLookAtPosition)
        .Method("SetLookAtPositionInternal", &Animator::SetLookAtPositionInternal)
        .Method("SetBoneLocalRotation", &Animator::AnimatorSetBoneLocalRotation)
        .Method("SetBoneLocalRotationInternal", &Animator::SetBoneLocalRotationInternal)
        .Method("get_deltaPosition", &Animator::AnimatorGetDeltaPosition)
        .Method("get_deltaRotation", &Animator::AnimatorGetDeltaRotation)
        .Method("get_velocity", &Animator::AnimatorGetVelocity)
        .Method("get_angularVelocity", &Animator::AnimatorGetAngularVelocity)
        .Method("get_rootPosition", &Animator::AnimatorGetRootPosition)
        .Method("set_rootPosition", &Animator::AnimatorSetRootPosition)
        .Method("get_rootRotation", &Animator::AnimatorGetRootRotation)
        .Method("set_rootRotation", &Animator::AnimatorSetRootRotation)
        .Method("get_pivotPosition", &Animator::AnimatorGetPivotPosition)
        .Method("get_targetPosition", &Animator::AnimatorGetTargetPosition)
        .Method("get_targetRotation", &Animator::AnimatorGetTargetRotation)
        .Method("get_hasRootMotion", &Animator::get_hasRootMotion)
        .Method("get_humanScale", &Animator::get_humanScale)
        .Method("get_linearVelocityBlending", &Animator::get_linearVelocityBlending)
        .Method("set_linearVelocityBlending", &Animator::set_linearVelocityBlending)
        .Method("get_hasTransformHierarchy", &Animator::get_hasTransformHierarchy)
        .Method("get_gravityWeight", &Animator::get_gravityWeight)
        .Method("get_stabilizeFeet", &Animator::get_stabilizeFeet)
        .Method("set_stabilizeFeet", &Animator::set_stabilizeFeet)
        .Method("get_feetPivotActive", &Animator::get_feetPivotActive)
        .Method("set_feetPivotActive", &Animator::set_feetPivotActive)
        .Method("get_pivotWeight", &Animator::get_pivotWeight)
        .Method("get_isMatchingTarget", &Animator::get_isMatchingTarget)
        .Method("get_playbackTime", &Animator::get_playbackTime)
        .Method("set_recorderStartTime", &Animator::set_recorderStartTime)
        .Method("set_recorderStopTime", &Animator::set_recorderStopTime)
        .Method("get_recorderMode", &Animator::get_recorderMode)
        .Method("set_playbackTime", &Animator::set_playbackTime)
        .Method("get_recorderStartTime", &Animator::get_recorderStartTime)
        .Method("get_recorderStopTime", &Animator::get_recorderStopTime)
        .Method("StartPlayback", &Animator::StartPlayback)
        .Method("StopPlayback", &Animator::StopPlayback)
        .Method("StartRecording", &Animator::StartRecording)
        .Method("StopRecording", &Animator::StopRecording)
        .Method("ApplyBuiltinRootMotion", &Animator::ApplyBuiltinRootMotion)
        .Method("get_avatar", &Animator::get_avatar)
        .Method("set_avatar", &Animator::set_avatar)
        .Method("get_layersAffectMassCenter", &Animator::get_layersAffectMassCenter)
        .Method("set_layersAffectMassCenter", &Animator::set_layersAffectMassCenter)
        .Method("get_leftFeetBottomHeight", &Animator::get_leftFeetBottomHeight)
        .Method("get_rightFeetBottomHeight", &Animator::get_rightFeetBottomHeight)
        .Method("get_fireEvents", &Animator::get_fireEvents)
        .Method("set_fireEvents", &Animator::set_fireEvents)
        .Method("SetFloat", &Animator::SetFloatHashDamped)
        .Method("IsParameterControlledByCurve", &Animator::IsParameterControlledByCurveHash)
        .Method("GetBoneTransform", &Animator::AnimatorGetBoneTransform)
        .Method("MatchTarget", &Animator::AnimatorMatchTarget)
        .Method("MatchTarget", &Animator::AnimatorMatchTargetShort)
        .Method("InterruptMatchTarget", &Animator::InterruptMatchTarget)
        .Method("InterruptMatchTarget", &Animator::AnimatorInterruptMatchTarget);
}
} // namespace DazazEngine
