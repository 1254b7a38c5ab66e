/*
 * Declares the types through which scripts read and steer an animator. The state, transition and
 * clip structs are plain data returned by value, and their getters read or test the stored fields.
 * Animator itself is mostly declarations, and its inline members are thin forwards: they fill in
 * missing arguments or hash a state name, then hand over to a fuller member such as PlayHash,
 * CrossFade or AnimatorSetLookAtWeight5. A state can therefore be named by string or by hash, and
 * StringToHash links the two. Two static asserts pin the struct layouts that the engine writes
 * into.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

// The script face of the animator component: its settings, controller
// parameters by name or hash, layers, state queries and play requests.
namespace DazazEngine
{
struct AnimatorStateInfo
{
    // Both get_shortNameHash and get_nameHash return this field, so the two getters can never
    // disagree. The hashes of the path and the full path are separate fields with getters of their
    // own.
    int32_t m_NameHash = 0;
    int32_t m_StatePathHash = 0;
    int32_t m_FullPathHash = 0;
    float m_NormalizedTime = 0.0f;
    float m_StateLength = 0.0f;
    float m_StateSpeed = 0.0f;
    float m_SpeedMultiplier = 0.0f;
    int32_t m_TagHash = 0;
    // Kept as a four-byte integer, and get_loop treats any nonzero value as true. Narrowing it to
    // bool would still leave the struct at 36 bytes because of tail padding, so the size assert
    // below would not notice the change.
    int32_t m_LoopFlag = 0;

    float get_normalizedTime() const { return m_NormalizedTime; }
    float get_length() const { return m_StateLength; }
    int32_t get_shortNameHash() const { return m_NameHash; }
    bool get_loop() const { return m_LoopFlag != 0; }
    int32_t get_fullPathHash() const { return m_FullPathHash; }
    int32_t get_pathHash() const { return m_StatePathHash; }
    int32_t get_nameHash() const { return m_NameHash; }
    float get_speed() const { return m_StateSpeed; }
    float get_speedMultiplier() const { return m_SpeedMultiplier; }
    int32_t get_tagHash() const { return m_TagHash; }
    // The name's hash against the full path, the name and the path.
    bool IsName(System::String* name) const;
    bool IsTag(System::String* tag) const;
    static void DefineClass(ro2ded::ClassBuilder<AnimatorStateInfo>& c);
};

// Eight four-byte fields and the four-byte loop flag give 9 * 4 = 36. The assert checks the size
// alone: swapping two fields, for instance m_StateLength and m_StateSpeed, would still compile and
// make the getters return each other's value.
static_assert(sizeof(AnimatorStateInfo) == 36, "filled field by field by the engine");

// The transition of one layer; outside a transition the engine gives zero
// hashes, anyState true and kind 0.
struct AnimatorTransitionInfo
{
    // The full-path hash comes first here, while AnimatorStateInfo begins with the name hash. The
    // field order is part of the layout shared with the engine, so it must not be rearranged to
    // match the other struct.
    int32_t m_FullPathHash = 0;
    int32_t m_UserNameHash = 0;
    int32_t m_NameHash = 0;
    float m_NormalizedTime = 0.0f;
    bool m_AnyState = false;
    // A bit mask, not a plain enumeration: get_entry tests bit 2 and get_exit tests bit 4. Kind 0
    // answers false to both, kind 2 is entry, kind 4 is exit, and a value of 6 would answer true
    // to both.
    int32_t m_TransitionKind = 0;

    bool IsName(System::String* name) const;
    bool IsUserName(System::String* name) const;
    int32_t get_fullPathHash() const { return m_FullPathHash; }
    int32_t get_nameHash() const { return m_NameHash; }
    int32_t get_userNameHash() const { return m_UserNameHash; }
    float get_normalizedTime() const { return m_NormalizedTime; }
    bool get_anyState() const { return m_AnyState; }
    bool get_entry() const { return (m_TransitionKind & 2) != 0; }
    bool get_exit() const { return (m_TransitionKind & 4) != 0; }
    static void DefineClass(ro2ded::ClassBuilder<AnimatorTransitionInfo>& c);
};
// Three hashes and a float fill bytes 0 to 15, the bool takes byte 16, bytes 17 to 19 are padding,
// and the kind fills 20 to 23, for 24 in all. The two offset checks catch a moved or widened
// m_AnyState that the total size alone could miss.
static_assert(sizeof(AnimatorTransitionInfo) == 24 && offsetof(AnimatorTransitionInfo, m_AnyState) == 16 &&
                  offsetof(AnimatorTransitionInfo, m_TransitionKind) == 20,
              "the engine's layout: a one-byte bool, then the kind aligned");

// Forward declarations are enough here because this header only declares members that use these
// types. MatchTargetWeightMask is passed by value and PlayableGraph returned by value, so code
// that defines or calls those members must include the full definitions.
struct AnimationClip;
struct Avatar;
struct MatchTargetWeightMask;
struct RuntimeAnimatorController;
struct Transform;
namespace Experimental::Director
{
struct PlayableGraph;
}

// One clip of a state and its blend weight; the clip is named by instance ID.
struct AnimatorClipInfo
{
    // The struct stores a number and no pointer, so holding an AnimatorClipInfo does not itself
    // refer to the clip object. The lookup is left to get_clip, while get_weight just reads the
    // field.
    int32_t m_ClipInstanceID = 0;
    float m_ClipWeight = 0.0f;

    AnimationClip* get_clip() const;
    float get_weight() const { return m_ClipWeight; }
    static void DefineClass(ro2ded::ClassBuilder<AnimatorClipInfo>& c);
};

// A parameter of the animator's controller, as get_parameters fills it
// field by field.
struct AnimatorControllerParameter : System::Object
{
    // Null until AnimatorControllerParameterConstruct has run, which is what gives a new parameter
    // its empty name. The type and the three defaults have setters here; the name has none.
    System::String* m_ParameterName = nullptr;
    // The type does not select storage: the float, int and bool defaults are separate fields that
    // exist side by side. Changing the type converts nothing, and setting one default leaves the
    // other two as they were.
    int32_t m_ParameterType = 0;
    float m_DefaultFloat = 0.0f;
    int32_t m_DefaultInt = 0;
    bool m_DefaultBool = false;

    // A new parameter has the empty name.
    void AnimatorControllerParameterConstruct();
    System::String* get_name() { return m_ParameterName; }
    // No field of this class stores the hash, so it has to be derived from the name when asked for
    // rather than read back like the other properties.
    int32_t get_nameHash();
    int32_t get_type() const { return m_ParameterType; }
    void set_type(int32_t value) { m_ParameterType = value; }
    float get_defaultFloat() const { return m_DefaultFloat; }
    void set_defaultFloat(float value) { m_DefaultFloat = value; }
    int32_t get_defaultInt() const { return m_DefaultInt; }
    void set_defaultInt(int32_t value) { m_DefaultInt = value; }
    bool get_defaultBool() const { return m_DefaultBool; }
    void set_defaultBool(bool value) { m_DefaultBool = value; }
    // Equal to a parameter of exactly this class with the same five fields.
    bool AnimatorControllerParameterEquals(System::Object* other);
    // Parameters that AnimatorControllerParameterEquals calls equal must give the same hash code.
    // Four of the five compared fields have setters, so equality can change during an object's
    // life; a parameter used as a key in a hashed collection should not be modified while it is
    // there.
    int32_t AnimatorControllerParameterGetHashCode();
    static void DefineClass(ro2ded::ClassBuilder<AnimatorControllerParameter>& c);
};

// Adds no instance fields to Behaviour, so this class keeps no copy of its settings or parameters
// that could go stale. A getter has to obtain its value when it is called.
struct Animator : Behaviour
{
    // The result is a copy taken at the time of the call. It does not follow the layer as playback
    // moves on, so code that watches a state must ask again.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int32_t layerIndex);
    AnimatorStateInfo GetNextAnimatorStateInfo(int32_t layerIndex);
    bool IsInTransition(int32_t layerIndex);
    int32_t GetCurrentAnimatorClipInfoCount(int32_t layerIndex);
    int32_t GetNextAnimatorClipInfoCount(int32_t layerIndex);
    System::ArrayOf<AnimatorClipInfo>* GetCurrentAnimatorClipInfo(int32_t layerIndex);
    System::ArrayOf<AnimatorClipInfo>* GetNextAnimatorClipInfo(int32_t layerIndex);
    bool HasState(int32_t layerIndex, int32_t stateID);
    void Update(float deltaTime);
    void Rebind();
    void Play(System::String* stateName, int32_t layer, float normalizedTime);
    void PlayHash(int32_t stateNameHash, int32_t layer, float normalizedTime);
    void PlayInFixedTime(int32_t stateNameHash, int32_t layer, float fixedTime);
    void CrossFade(int32_t stateNameHash, float transitionDuration, int32_t layer, float normalizedTime);
    void CrossFadeInFixedTime(int32_t stateNameHash, float transitionDuration, int32_t layer, float fixedTime);
    float get_speed();
    void set_speed(float speed);
    RuntimeAnimatorController* get_runtimeAnimatorController();
    void set_runtimeAnimatorController(RuntimeAnimatorController* controller);
    bool get_applyRootMotion();
    void set_applyRootMotion(bool value);
    int32_t get_updateMode();
    void set_updateMode(int32_t mode);
    bool get_isInitialized();
    bool get_isHuman();
    bool get_isOptimizable();
    // The graph the animator plays from, zero without one.
    Experimental::Director::PlayableGraph get_playableGraph();
    int32_t get_layerCount();
    System::String* GetLayerName(int32_t layerIndex);
    int32_t GetLayerIndex(System::String* layerName);
    float GetLayerWeight(int32_t layerIndex);
    void SetLayerWeight(int32_t layerIndex, float weight);
    int32_t get_parameterCount();
    // AnimatorGetParameter reads a fresh list on every call, so a loop over 10 parameters that
    // uses it reads 10 whole lists. Calling this once and indexing the returned array does the
    // same work with one read.
    System::ArrayOf<AnimatorControllerParameter*>* get_parameters();
    void SetTarget(int32_t targetIndex, float targetNormalizedTime);
    // Static, so a hash can be computed without an animator, stored, and passed to the hash forms
    // repeatedly. The inline name forms for cross-fades and fixed-time play call it anew each
    // time.
    static int32_t StringToHash(System::String* name);
    // Parameters by name or by hash; failures are logged by the animator.
    void SetFloat(System::String* name, float value);
    void SetFloatHash(int32_t id, float value);
    // The counterpart that takes a hash is SetFloatHashDamped, declared much further down among
    // the recorder and avatar members.
    void SetFloatDamped(System::String* name, float value, float dampTime, float deltaTime);
    float GetFloat(System::String* name);
    float GetFloatHash(int32_t id);
    void SetBool(System::String* name, bool value);
    void SetBoolHash(int32_t id, bool value);
    bool GetBool(System::String* name);
    bool GetBoolHash(int32_t id);
    void SetInteger(System::String* name, int32_t value);
    void SetIntegerHash(int32_t id, int32_t value);
    int32_t GetInteger(System::String* name);
    int32_t GetIntegerHash(int32_t id);
    void SetTriggerHash(int32_t id);
    void ResetTriggerHash(int32_t id);
    bool IsParameterControlledByCurve(System::String* name);
    // 0 always animates; 1 and 2 cut work while no renderer is visible.
    int32_t get_cullingMode();
    void set_cullingMode(int32_t mode);
    // A controller graph is bound, so trigger parameters exist.
    bool get_hasBoundPlayables();
    void AnimatorSetTrigger(System::String* name);
    void AnimatorResetTrigger(System::String* name);

    // Shorter play and cross-fade forms: layer -1, and a normalized or fixed
    // time of negative infinity (a cross-fade's fixed-time offset 0).
    void AnimatorPlayName(System::String* stateName) { Play(stateName, -1, kNoTime); }
    // The name goes to Play unchanged, whereas the fixed-time and cross-fade name forms hash it
    // first and continue with the hash member.
    void AnimatorPlayNameLayer(System::String* stateName, int32_t layer) { Play(stateName, layer, kNoTime); }
    void AnimatorPlayHash(int32_t stateNameHash) { PlayHash(stateNameHash, -1, kNoTime); }
    void AnimatorPlayHashLayer(int32_t stateNameHash, int32_t layer) { PlayHash(stateNameHash, layer, kNoTime); }
    void AnimatorPlayInFixedTimeName(System::String* stateName, int32_t layer, float fixedTime)
    {
        PlayInFixedTime(StringToHash(stateName), layer, fixedTime);
    }
    // Fills in layer -1 and kNoTime, so a call with hash h becomes PlayInFixedTime(h, -1,
    // -infinity). The short fixed-time cross-fades differ: their last argument is 0.
    void AnimatorPlayInFixedTimeHash(int32_t stateNameHash) { PlayInFixedTime(stateNameHash, -1, kNoTime); }
    void AnimatorPlayInFixedTimeHashLayer(int32_t stateNameHash, int32_t layer)
    {
        PlayInFixedTime(stateNameHash, layer, kNoTime);
    }
    // Duration stands before layer here, while the play forms have the layer right after the
    // state. Float and int32 convert into each other implicitly, so swapped arguments still
    // compile: passing 1 and 0.25 in these two places means a duration of 1 on layer 0.
    void AnimatorCrossFadeName(System::String* stateName, float duration, int32_t layer, float normalizedTime)
    {
        CrossFade(StringToHash(stateName), duration, layer, normalizedTime);
    }
    void AnimatorCrossFadeNameShort(System::String* stateName, float duration)
    {
        CrossFade(StringToHash(stateName), duration, -1, kNoTime);
    }
    void AnimatorCrossFadeHashShort(int32_t stateNameHash, float duration)
    {
        CrossFade(stateNameHash, duration, -1, kNoTime);
    }
    void AnimatorCrossFadeHashLayer(int32_t stateNameHash, float duration, int32_t layer)
    {
        CrossFade(stateNameHash, duration, layer, kNoTime);
    }
    void AnimatorCrossFadeInFixedTimeName(System::String* stateName, float duration, int32_t layer, float fixedTime)
    {
        CrossFadeInFixedTime(StringToHash(stateName), duration, layer, fixedTime);
    }
    void AnimatorCrossFadeInFixedTimeNameShort(System::String* stateName, float duration)
    {
        // The last argument is an offset of 0 and not kNoTime. With a duration of 0.25 the call is
        // CrossFadeInFixedTime(hash, 0.25, -1, 0); copying the infinity from the normalized forms
        // would send the engine a different request.
        CrossFadeInFixedTime(StringToHash(stateName), duration, -1, 0.0f);
    }
    void AnimatorCrossFadeInFixedTimeHashShort(int32_t stateNameHash, float duration)
    {
        CrossFadeInFixedTime(stateNameHash, duration, -1, 0.0f);
    }
    void AnimatorCrossFadeInFixedTimeHashLayer(int32_t stateNameHash, float duration, int32_t layer)
    {
        CrossFadeInFixedTime(stateNameHash, duration, layer, 0.0f);
    }

    AnimatorTransitionInfo GetAnimatorTransitionInfo(int32_t layerIndex);
    // A fresh parameter list is read; an index outside it raises
    // IndexOutOfRangeException.
    AnimatorControllerParameter* AnimatorGetParameter(int32_t index);

    bool get_logWarnings();
    void set_logWarnings(bool value);
    // Returns the answer itself. AnimatorCheckIfInIKPass returns nothing, so a caller that wants
    // to branch on being inside the IK pass needs this one.
    bool CheckIfInIKPassInternal();
    // With logWarnings set, a call outside the IK pass warns; it goes
    // through either way.
    void AnimatorCheckIfInIKPass();
    void SetLookAtWeightInternal(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight);
    // The shorter forms each call the five-weight form directly, so the defaults are repeated in
    // them: body 0, head 1, eyes 0, clamp 0.5. A weight of 0.8 becomes (0.8, 0, 1, 0, 0.5).
    // Changing a default means changing it in every form that spells it out; the clamp value, for
    // one, appears in four places.
    void AnimatorSetLookAtWeight1(float weight) { AnimatorSetLookAtWeight5(weight, 0.0f, 1.0f, 0.0f, 0.5f); }
    void AnimatorSetLookAtWeight2(float weight, float bodyWeight)
    {
        AnimatorSetLookAtWeight5(weight, bodyWeight, 1.0f, 0.0f, 0.5f);
    }
    void AnimatorSetLookAtWeight3(float weight, float bodyWeight, float headWeight)
    {
        AnimatorSetLookAtWeight5(weight, bodyWeight, headWeight, 0.0f, 0.5f);
    }
    void AnimatorSetLookAtWeight4(float weight, float bodyWeight, float headWeight, float eyesWeight)
    {
        AnimatorSetLookAtWeight5(weight, bodyWeight, headWeight, eyesWeight, 0.5f);
    }
    // The four shorter forms all end here, so behaviour added to this member reaches them too. A
    // direct call to SetLookAtWeightInternal does not pass through it.
    void AnimatorSetLookAtWeight5(float weight, float bodyWeight, float headWeight, float eyesWeight,
                                  float clampWeight);

    // The clip infos into a script's list, which the engine fills in place;
    // a null list raises ArgumentNullException before the engine is asked.
    using ClipInfoList = System::Collections::Generic::List<AnimatorClipInfo>;
    void AnimatorGetCurrentAnimatorClipInfoList(int32_t layerIndex, ClipInfoList* clips);
    void AnimatorGetNextAnimatorClipInfoList(int32_t layerIndex, ClipInfoList* clips);
    // The isCurrent flag stands for the difference between the current and next list members. The
    // list arrives as a plain object, so the compiler accepts any type here; the typed
    // ClipInfoList parameters of the two members above are what keep the element type right.
    void GetAnimatorClipInfoInternal(int32_t layerIndex, bool isCurrent, System::Object* clips);

    // The body and IK goals. The public members run the IK-pass check
    // first; the internal forms do not. Getters hand the engine a zeroed
    // local. Goals (AvatarIKGoal), hints (AvatarIKHint) and human bone ids
    // pass as int32.
    Vector3 AnimatorGetBodyPosition();
    void AnimatorSetBodyPosition(Vector3 value);
    Quaternion AnimatorGetBodyRotation();
    void AnimatorSetBodyRotation(Quaternion value);
    Vector3 GetBodyPositionInternal();
    void SetBodyPositionInternal(Vector3 value);
    Quaternion GetBodyRotationInternal();
    void SetBodyRotationInternal(Quaternion value);
    Vector3 AnimatorGetIKPosition(int32_t goal);
    void AnimatorSetIKPosition(int32_t goal, Vector3 value);
    Vector3 GetIKPositionInternal(int32_t goal);
    void SetIKPositionInternal(int32_t goal, Vector3 value);
    Quaternion AnimatorGetIKRotation(int32_t goal);
    void AnimatorSetIKRotation(int32_t goal, Quaternion value);
    Quaternion GetIKRotationInternal(int32_t goal);
    void SetIKRotationInternal(int32_t goal, Quaternion value);
    float AnimatorGetIKPositionWeight(int32_t goal);
    void AnimatorSetIKPositionWeight(int32_t goal, float value);
    float GetIKPositionWeightInternal(int32_t goal);
    void SetIKPositionWeightInternal(int32_t goal, float value);
    float AnimatorGetIKRotationWeight(int32_t goal);
    void AnimatorSetIKRotationWeight(int32_t goal, float value);
    float GetIKRotationWeightInternal(int32_t goal);
    void SetIKRotationWeightInternal(int32_t goal, float value);
    Vector3 AnimatorGetIKHintPosition(int32_t hint);
    void AnimatorSetIKHintPosition(int32_t hint, Vector3 value);
    Vector3 GetIKHintPositionInternal(int32_t hint);
    void SetIKHintPositionInternal(int32_t hint, Vector3 value);
    float AnimatorGetIKHintPositionWeight(int32_t hint);
    void AnimatorSetIKHintPositionWeight(int32_t hint, float value);
    // The getter belonging to SetIKHintPositionWeightInternal, despite the different word order. A
    // search for the setter's name pattern will not find it.
    float GetHintWeightPositionInternal(int32_t hint);
    void SetIKHintPositionWeightInternal(int32_t hint, float value);
    void AnimatorSetLookAtPosition(Vector3 lookAtPosition);
    void SetLookAtPositionInternal(Vector3 lookAtPosition);
    void AnimatorSetBoneLocalRotation(int32_t humanBoneId, Quaternion rotation);
    void SetBoneLocalRotationInternal(int32_t humanBoneId, Quaternion rotation);

    // Root motion, the root pose and the targets of the last evaluation;
    // getters hand the engine a zeroed local.
    Vector3 AnimatorGetDeltaPosition();
    Quaternion AnimatorGetDeltaRotation();
    Vector3 AnimatorGetVelocity();
    Vector3 AnimatorGetAngularVelocity();
    Vector3 AnimatorGetRootPosition();
    // Within this group the root position and root rotation have setters; the deltas, velocities,
    // pivot and target values can only be read.
    void AnimatorSetRootPosition(Vector3 value);
    Quaternion AnimatorGetRootRotation();
    void AnimatorSetRootRotation(Quaternion value);
    Vector3 AnimatorGetPivotPosition();
    Vector3 AnimatorGetTargetPosition();
    Quaternion AnimatorGetTargetRotation();

    bool get_hasRootMotion();
    float get_humanScale();
    bool get_linearVelocityBlending();
    void set_linearVelocityBlending(bool value);
    bool get_hasTransformHierarchy();
    float get_gravityWeight();
    bool get_stabilizeFeet();
    void set_stabilizeFeet(bool value);
    float get_feetPivotActive();
    void set_feetPivotActive(float value);
    float get_pivotWeight();
    bool get_isMatchingTarget();
    float get_playbackTime();
    void set_playbackTime(float value);
    float get_recorderStartTime();
    void set_recorderStartTime(float value);
    float get_recorderStopTime();
    void set_recorderStopTime(float value);
    int32_t get_recorderMode();
    void StartPlayback();
    void StopPlayback();
    void StartRecording(int32_t frameCount);
    void StopRecording();
    void ApplyBuiltinRootMotion();
    Avatar* get_avatar();
    void set_avatar(Avatar* value);
    bool get_layersAffectMassCenter();
    void set_layersAffectMassCenter(bool value);
    float get_leftFeetBottomHeight();
    float get_rightFeetBottomHeight();
    bool get_fireEvents();
    void set_fireEvents(bool value);
    void SetFloatHashDamped(int32_t id, float value, float dampTime, float deltaTime);
    bool IsParameterControlledByCurveHash(int32_t id);
    // The human bone's transform; the id is not checked here.
    Transform* AnimatorGetBoneTransform(int32_t humanBoneId);

    // Target matching; the shorter form ends the match at time 1.
    void AnimatorMatchTarget(Vector3 matchPosition, Quaternion matchRotation, int32_t targetBodyPart,
                             MatchTargetWeightMask weightMask, float startNormalizedTime, float targetNormalizedTime);
    // Leaves out the last argument of the full form: a start of 0.2 gives a match running from
    // normalized time 0.2 to 1.
    void AnimatorMatchTargetShort(Vector3 matchPosition, Quaternion matchRotation, int32_t targetBodyPart,
                                  MatchTargetWeightMask weightMask, float startNormalizedTime);
    void InterruptMatchTarget(bool completeMatch);
    void AnimatorInterruptMatchTarget() { InterruptMatchTarget(true); }

    // Negative infinity lies below every finite time, so it cannot collide with a real one, and
    // unlike NaN it compares equal to itself. The inline members above may use it before this line
    // because member function bodies are compiled as if the class were already complete.
    static constexpr float kNoTime = -__builtin_inff();

    static void DefineClass(ro2ded::ClassBuilder<Animator>& c);
};
} // namespace DazazEngine
