/*
 * Holds the script side of the director's graph as managed objects wrapped round a node pointer
 * and a version, with their operations forwarded to static functions. An inline member passes its
 * own m_PlayableHandle field by reference, so the callee works on the handle inside the object and
 * not on a copy. Play operations given a state name run it through StringToHash first, while
 * parameter names travel on as strings to separate String functions. No operation result is cached
 * in the wrappers: the handle is the one piece of state they add to the object header. The field
 * layouts are shared with the engine, and the assertions at the end stop the build when a checked
 * size or offset moves.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Object.h"

// The script face of the director's nodes: the handle (node record and
// version, laid out as the director's native handle) and the wrapper
// classes over it, the controller playable that state machine behaviours
// receive among them.
namespace DazazEngine
{
// An incomplete type is enough for pointers and for declaring a function that returns one by
// value. A body that returns AnimatorStateInfo or AnimatorTransitionInfo needs the full
// definition, so the members returning those are declared here without a body, unlike their inline
// neighbours.
struct AnimationClip;
struct AnimatorClipInfo;
struct AnimatorControllerParameter;
struct AnimatorStateInfo;
struct AnimatorTransitionInfo;
struct RuntimeAnimatorController;

namespace Experimental
{
namespace Director
{
struct PlayableHandle
{
    // Has to come before the version, because the engine reads and writes this layout directly.
    System::IntPtr m_Slot;
    // Four bytes of padding follow this field, and their content is unspecified. Compare handles
    // field by field, as PlayableHandleOpEquality does, and not with memcmp.
    int32_t m_SlotVersion;

    // Asks the engine whether the node still lives with this version.
    bool PlayableHandleIsValid() const;
    static bool PlayableHandleIsValidInternal(const PlayableHandle& handle);
    // Equal to another boxed handle of the same node and version only.
    bool PlayableHandleEquals(System::Object* other) const;
    int32_t PlayableHandleGetHashCode() const
    {
        // Keeps the low 32 bits of the node pointer and mixes in the version. A pointer of
        // 0x7F1200001040 with version 3 gives 0x00001040 ^ 3 = 0x00001043. Equal handles hash
        // alike, as hashed collections require; pointers that differ just in their upper half may
        // collide, which costs time but not correctness. A zero handle hashes to 0.
        return static_cast<int32_t>(reinterpret_cast<intptr_t>(m_Slot.m_value)) ^ m_SlotVersion;
    }
    static bool PlayableHandleOpEquality(PlayableHandle a, PlayableHandle b)
    {
        // Compares the two fields without asking the engine, so equality says nothing about
        // whether the node still lives: two zero handles are equal. The same pointer with versions
        // 3 and 4 is unequal, which keeps an old handle from matching a newer one at the same
        // address.
        return a.m_Slot.m_value == b.m_Slot.m_value && a.m_SlotVersion == b.m_SlotVersion;
    }
    static bool PlayableHandleOpInequality(PlayableHandle a, PlayableHandle b)
    {
        // Defined as the negation, so a change to the equality rule carries over to both
        // operators.
        return !PlayableHandleOpEquality(a, b);
    }

    // The builder is typed by the class it describes, so each struct defined in this header
    // declares its own DefineClass, hiding any it would inherit. A new node class needs one too.
    static void DefineClass(ro2ded::ClassBuilder<PlayableHandle>& c);
};

// The director graph an animator plays from, as the engine hands it out: its
// node record and version; zero for none.
struct PlayableGraph
{
    // Same pointer and version shape as PlayableHandle but a separate type, so the compiler
    // rejects a graph where a node is expected.
    System::IntPtr m_Handle;
    int32_t m_Version;

    static void DefineClass(ro2ded::ClassBuilder<PlayableGraph>& c);
};

// The managed base of the director's node wrappers: one handle, read by
// every subclass from this same field. Constructing it runs nothing else.
struct Playable : System::Object
{
    // Must stay the first field after the object header. A field placed before it would shift the
    // address the engine writes to, and the offset assertion at the end would fail.
    PlayableHandle m_PlayableHandle;

    // Leaves the handle as it finds it, so constructing a wrapper does not by itself tie it to a
    // node.
    void PlayableConstruct() {}
    // A copy of the handle; a null playable raises NullReferenceException.
    static PlayableHandle PlayableToHandle(Playable* playable);

    static void DefineClass(ro2ded::ClassBuilder<Playable>& c);
};

// The animation nodes. The mixers have no members of their own: creating
// and connecting nodes is the engine's.
struct AnimationPlayable : Playable
{
    static void DefineClass(ro2ded::ClassBuilder<AnimationPlayable>& c);
};
// Adds no data to its base, and neither does the layer mixer below: the two differ in type alone.
struct AnimationMixerPlayable : AnimationPlayable
{
    static void DefineClass(ro2ded::ClassBuilder<AnimationMixerPlayable>& c);
};
struct AnimationLayerMixerPlayable : AnimationPlayable
{
    static void DefineClass(ro2ded::ClassBuilder<AnimationLayerMixerPlayable>& c);
};

// The controller a node plays, driven as an animator's controller is: every
// member hands the engine the address of the object's handle, and each has a
// static form over a bare handle.
struct AnimatorControllerPlayable : AnimationPlayable
{
    using H = PlayableHandle;
    using ClipInfoList = System::Collections::Generic::List<AnimatorClipInfo>;
    // Minus infinity marks a time that was not given. Zero could not do that job, being an
    // ordinary time a caller may ask for, and unlike a NaN this value equals itself, so it can be
    // tested with a plain comparison.
    static constexpr float kNoTime = -__builtin_inff();

    static PlayableHandle AnimatorControllerPlayableToHandle(AnimatorControllerPlayable* playable);
    // The play overloads taking a name pass this result straight to the same functions the hash
    // overloads use. A caller that plays one state often can therefore hash its name once, keep
    // the number and use the int32_t overloads.
    static int32_t StringToHash(System::String* name);
    static RuntimeAnimatorController* AnimatorControllerPlayableGetAnimatorController(H& h);
    int32_t get_layerCount() { return GetLayerCountInternal(m_PlayableHandle); }
    // The reference is not const, so a temporary will not bind. A handle returned by
    // PlayableToHandle has to be stored in a variable before it is passed here or to the other
    // static forms.
    static int32_t GetLayerCountInternal(H& h);
    System::String* AnimatorControllerPlayableGetLayerName(int32_t layerIndex)
    {
        return GetLayerNameInternal(m_PlayableHandle, layerIndex);
    }
    static System::String* GetLayerNameInternal(H& h, int32_t layerIndex);
    int32_t AnimatorControllerPlayableGetLayerIndex(System::String* layerName)
    {
        return GetLayerIndexInternal(m_PlayableHandle, layerName);
    }
    static int32_t GetLayerIndexInternal(H& h, System::String* layerName);
    float AnimatorControllerPlayableGetLayerWeight(int32_t layerIndex)
    {
        return GetLayerWeightInternal(m_PlayableHandle, layerIndex);
    }
    static float GetLayerWeightInternal(H& h, int32_t layerIndex);
    void AnimatorControllerPlayableSetLayerWeight(int32_t layerIndex, float weight)
    {
        SetLayerWeightInternal(m_PlayableHandle, layerIndex, weight);
    }
    static void SetLayerWeightInternal(H& h, int32_t layerIndex, float weight);
    System::String* AnimatorControllerPlayableResolveHash(int32_t hash)
    {
        return ResolveHashInternal(m_PlayableHandle, hash);
    }
    static System::String* ResolveHashInternal(H& h, int32_t hash);
    bool AnimatorControllerPlayableIsInTransition(int32_t layerIndex)
    {
        return IsInTransitionInternal(m_PlayableHandle, layerIndex);
    }
    static bool IsInTransitionInternal(H& h, int32_t layerIndex);
    bool AnimatorControllerPlayableHasState(int32_t layerIndex, int32_t stateId)
    {
        return HasStateInternal(m_PlayableHandle, layerIndex, stateId);
    }
    static bool HasStateInternal(H& h, int32_t layerIndex, int32_t stateId);
    AnimatorStateInfo AnimatorControllerPlayableGetCurrentAnimatorStateInfo(int32_t layerIndex);
    static AnimatorStateInfo GetCurrentAnimatorStateInfoInternal(H& h, int32_t layerIndex);
    AnimatorStateInfo AnimatorControllerPlayableGetNextAnimatorStateInfo(int32_t layerIndex);
    static AnimatorStateInfo GetNextAnimatorStateInfoInternal(H& h, int32_t layerIndex);
    AnimatorTransitionInfo AnimatorControllerPlayableGetAnimatorTransitionInfo(int32_t layerIndex);
    static AnimatorTransitionInfo GetAnimatorTransitionInfoInternal(H& h, int32_t layerIndex);
    System::ArrayOf<AnimatorClipInfo>* AnimatorControllerPlayableGetCurrentAnimatorClipInfo(int32_t layerIndex)
    {
        return GetCurrentAnimatorClipInfoInternal(m_PlayableHandle, layerIndex);
    }
    static System::ArrayOf<AnimatorClipInfo>* GetCurrentAnimatorClipInfoInternal(H& h, int32_t layerIndex);
    System::ArrayOf<AnimatorClipInfo>* AnimatorControllerPlayableGetNextAnimatorClipInfo(int32_t layerIndex)
    {
        return GetNextAnimatorClipInfoInternal(m_PlayableHandle, layerIndex);
    }
    static System::ArrayOf<AnimatorClipInfo>* GetNextAnimatorClipInfoInternal(H& h, int32_t layerIndex);
    // The list forms fill the caller's list; a null list raises
    // ArgumentNullException before the engine is asked.
    void AnimatorControllerPlayableGetCurrentAnimatorClipInfoList(int32_t layerIndex, ClipInfoList* clips);
    // Results go into a list the caller owns and can use again on the next call, where the array
    // form returns an array instead.
    void AnimatorControllerPlayableGetNextAnimatorClipInfoList(int32_t layerIndex, ClipInfoList* clips);
    int32_t AnimatorControllerPlayableGetCurrentAnimatorClipInfoCount(int32_t layerIndex)
    {
        return GetAnimatorClipInfoCountInternal(m_PlayableHandle, layerIndex, true);
    }
    int32_t AnimatorControllerPlayableGetNextAnimatorClipInfoCount(int32_t layerIndex)
    {
        return GetAnimatorClipInfoCountInternal(m_PlayableHandle, layerIndex, false);
    }
    // One function serves both counts, with the flag choosing the side: true for the current
    // clips, false for the next ones. Asking for the next count on layer 0 arrives here as
    // (handle, 0, false).
    static int32_t GetAnimatorClipInfoCountInternal(H& h, int32_t layerIndex, bool current);
    int32_t get_parameterCount() { return GetParameterCountInternal(m_PlayableHandle); }
    static int32_t GetParameterCountInternal(H& h);
    // To walk all parameters, call this once and index the result. Going through
    // AnimatorControllerPlayableGetParameter instead fetches the array again at each step: with 20
    // parameters that is 20 fetches of 20 entries, 400 in place of 20.
    static System::ArrayOf<AnimatorControllerParameter*>* GetParametersArrayInternal(H& h);
    // The whole parameter array is fetched for every call; an index outside
    // it raises IndexOutOfRangeException.
    AnimatorControllerParameter* AnimatorControllerPlayableGetParameter(int32_t index);

    // Parameters by name ("String") and by hash ("ID"); the engine looks
    // names up itself.
    static float GetFloatString(H& h, System::String* name);
    static float GetFloatID(H& h, int32_t id);
    static void SetFloatString(H& h, System::String* name, float value);
    static void SetFloatID(H& h, int32_t id, float value);
    static bool GetBoolString(H& h, System::String* name);
    static bool GetBoolID(H& h, int32_t id);
    static void SetBoolString(H& h, System::String* name, bool value);
    static void SetBoolID(H& h, int32_t id, bool value);
    static int32_t GetIntegerString(H& h, System::String* name);
    static int32_t GetIntegerID(H& h, int32_t id);
    static void SetIntegerString(H& h, System::String* name, int32_t value);
    static void SetIntegerID(H& h, int32_t id, int32_t value);
    // A trigger takes no value, so raising and clearing it are two operations, and this class
    // offers no getter for one.
    static void SetTriggerString(H& h, System::String* name);
    static void SetTriggerID(H& h, int32_t id);
    static void ResetTriggerString(H& h, System::String* name);
    static void ResetTriggerID(H& h, int32_t id);
    static bool IsParameterControlledByCurveString(H& h, System::String* name);
    static bool IsParameterControlledByCurveID(H& h, int32_t id);
    // The argument's type picks between the name and hash overloads of each parameter member. A
    // literal 0 is an int and selects the hash form, while nullptr selects the name form.
    float AnimatorControllerPlayableGetFloat(System::String* name) { return GetFloatString(m_PlayableHandle, name); }
    float AnimatorControllerPlayableGetFloat(int32_t id) { return GetFloatID(m_PlayableHandle, id); }
    void AnimatorControllerPlayableSetFloat(System::String* name, float value)
    {
        SetFloatString(m_PlayableHandle, name, value);
    }
    void AnimatorControllerPlayableSetFloat(int32_t id, float value) { SetFloatID(m_PlayableHandle, id, value); }
    bool AnimatorControllerPlayableGetBool(System::String* name) { return GetBoolString(m_PlayableHandle, name); }
    bool AnimatorControllerPlayableGetBool(int32_t id) { return GetBoolID(m_PlayableHandle, id); }
    void AnimatorControllerPlayableSetBool(System::String* name, bool value)
    {
        SetBoolString(m_PlayableHandle, name, value);
    }
    void AnimatorControllerPlayableSetBool(int32_t id, bool value) { SetBoolID(m_PlayableHandle, id, value); }
    int32_t AnimatorControllerPlayableGetInteger(System::String* name)
    {
        return GetIntegerString(m_PlayableHandle, name);
    }
    int32_t AnimatorControllerPlayableGetInteger(int32_t id) { return GetIntegerID(m_PlayableHandle, id); }
    void AnimatorControllerPlayableSetInteger(System::String* name, int32_t value)
    {
        SetIntegerString(m_PlayableHandle, name, value);
    }
    void AnimatorControllerPlayableSetInteger(int32_t id, int32_t value) { SetIntegerID(m_PlayableHandle, id, value); }
    void AnimatorControllerPlayableSetTrigger(System::String* name) { SetTriggerString(m_PlayableHandle, name); }
    void AnimatorControllerPlayableSetTrigger(int32_t id) { SetTriggerID(m_PlayableHandle, id); }
    void AnimatorControllerPlayableResetTrigger(System::String* name) { ResetTriggerString(m_PlayableHandle, name); }
    void AnimatorControllerPlayableResetTrigger(int32_t id) { ResetTriggerID(m_PlayableHandle, id); }
    bool AnimatorControllerPlayableIsParameterControlledByCurve(System::String* name)
    {
        return IsParameterControlledByCurveString(m_PlayableHandle, name);
    }
    bool AnimatorControllerPlayableIsParameterControlledByCurve(int32_t id)
    {
        return IsParameterControlledByCurveID(m_PlayableHandle, id);
    }

    // The play operations: a name is hashed first; the layer defaults to -1,
    // the normalized time to -infinity and the fixed cross-fade offset to 0.
    static void CrossFadeInFixedTimeInternal(H& h, int32_t stateNameHash, float transitionDuration, int32_t layer = -1,
                                             float fixedTime = 0.0f);
    static void CrossFadeInternal(H& h, int32_t stateNameHash, float transitionDuration, int32_t layer = -1,
                                  float normalizedTime = kNoTime);
    // Left out, fixedTime is minus infinity here but 0.0f in the fixed-time cross-fade above. The
    // parameters share a name and not a default.
    static void PlayInFixedTimeInternal(H& h, int32_t stateNameHash, int32_t layer = -1, float fixedTime = kNoTime);
    // The layer comes directly after the hash, where the cross-fades have the duration. A float
    // put there by mistake still compiles: 0.25f would be converted to layer 0 and the time left
    // at its default.
    static void PlayInternal(H& h, int32_t stateNameHash, int32_t layer = -1, float normalizedTime = kNoTime);
    void AnimatorControllerPlayableCrossFadeInFixedTime(System::String* stateName, float transitionDuration,
                                                        int32_t layer = -1, float fixedTime = 0.0f)
    {
        // The name is hashed anew on each call. A name with a duration of 0.25f and nothing else
        // reaches the static form as (handle, hash, 0.25f, -1, 0.0f).
        CrossFadeInFixedTimeInternal(m_PlayableHandle, StringToHash(stateName), transitionDuration, layer, fixedTime);
    }
    // Defaults are written twice, on the members and on the static forms. The members pass all
    // arguments on explicitly, so the static defaults matter just to direct callers such as the
    // short static forms further down. A changed default has to be changed in both places, or the
    // two routes will behave differently.
    void AnimatorControllerPlayableCrossFadeInFixedTime(int32_t stateNameHash, float transitionDuration,
                                                        int32_t layer = -1, float fixedTime = 0.0f)
    {
        CrossFadeInFixedTimeInternal(m_PlayableHandle, stateNameHash, transitionDuration, layer, fixedTime);
    }
    void AnimatorControllerPlayableCrossFade(System::String* stateName, float transitionDuration, int32_t layer = -1,
                                             float normalizedTime = kNoTime)
    {
        // An omitted time is handed on as minus infinity, so leaving it out and passing 0.0f are
        // different requests.
        CrossFadeInternal(m_PlayableHandle, StringToHash(stateName), transitionDuration, layer, normalizedTime);
    }
    void AnimatorControllerPlayableCrossFade(int32_t stateNameHash, float transitionDuration, int32_t layer = -1,
                                             float normalizedTime = kNoTime)
    {
        CrossFadeInternal(m_PlayableHandle, stateNameHash, transitionDuration, layer, normalizedTime);
    }
    void AnimatorControllerPlayablePlayInFixedTime(System::String* stateName, int32_t layer = -1,
                                                   float fixedTime = kNoTime)
    {
        PlayInFixedTimeInternal(m_PlayableHandle, StringToHash(stateName), layer, fixedTime);
    }
    void AnimatorControllerPlayablePlayInFixedTime(int32_t stateNameHash, int32_t layer = -1, float fixedTime = kNoTime)
    {
        PlayInFixedTimeInternal(m_PlayableHandle, stateNameHash, layer, fixedTime);
    }
    void AnimatorControllerPlayablePlay(System::String* stateName, int32_t layer = -1, float normalizedTime = kNoTime)
    {
        PlayInternal(m_PlayableHandle, StringToHash(stateName), layer, normalizedTime);
    }
    void AnimatorControllerPlayablePlay(int32_t stateNameHash, int32_t layer = -1, float normalizedTime = kNoTime)
    {
        PlayInternal(m_PlayableHandle, stateNameHash, layer, normalizedTime);
    }

    // The shorter managed forms of the play operations, each filling in the
    // defaults above.
    void CrossFadeInFixedTimeName2(System::String* n, float d) { AnimatorControllerPlayableCrossFadeInFixedTime(n, d); }
    // Separate functions are needed wherever a shorter signature must exist in its own right:
    // default arguments are not part of a function's type, so the address of the full form always
    // has all its parameters. In these members the digit counts the arguments; in the static forms
    // below it counts the handle as well.
    void CrossFadeInFixedTimeName3(System::String* n, float d, int32_t l)
    {
        AnimatorControllerPlayableCrossFadeInFixedTime(n, d, l);
    }
    // Here h is the state's hash, while in the static forms below h is the handle and s the hash.
    void CrossFadeInFixedTimeHash2(int32_t h, float d) { AnimatorControllerPlayableCrossFadeInFixedTime(h, d); }
    void CrossFadeInFixedTimeHash3(int32_t h, float d, int32_t l)
    {
        AnimatorControllerPlayableCrossFadeInFixedTime(h, d, l);
    }
    // A duration of 0.3f passes through two layers of defaults: first to
    // AnimatorControllerPlayableCrossFade, which adds layer -1 and the minus infinity time, then
    // to CrossFadeInternal with the hashed name and all five arguments set.
    void CrossFadeName2(System::String* n, float d) { AnimatorControllerPlayableCrossFade(n, d); }
    void CrossFadeName3(System::String* n, float d, int32_t l) { AnimatorControllerPlayableCrossFade(n, d, l); }
    void CrossFadeHash2(int32_t h, float d) { AnimatorControllerPlayableCrossFade(h, d); }
    void CrossFadeHash3(int32_t h, float d, int32_t l) { AnimatorControllerPlayableCrossFade(h, d, l); }
    void PlayInFixedTimeName1(System::String* n) { AnimatorControllerPlayablePlayInFixedTime(n); }
    void PlayInFixedTimeName2(System::String* n, int32_t l) { AnimatorControllerPlayablePlayInFixedTime(n, l); }
    void PlayInFixedTimeHash1(int32_t h) { AnimatorControllerPlayablePlayInFixedTime(h); }
    void PlayInFixedTimeHash2(int32_t h, int32_t l) { AnimatorControllerPlayablePlayInFixedTime(h, l); }
    void PlayName1(System::String* n) { AnimatorControllerPlayablePlay(n); }
    void PlayName2(System::String* n, int32_t l) { AnimatorControllerPlayablePlay(n, l); }
    void PlayHash1(int32_t h) { AnimatorControllerPlayablePlay(h); }
    void PlayHash2(int32_t h, int32_t l) { AnimatorControllerPlayablePlay(h, l); }
    // The static short forms skip the members and rely on the defaults of the Internal functions.
    // They do no hashing, so s must already be a state hash.
    static void CrossFadeInFixedTimeInternal3(H& h, int32_t s, float d) { CrossFadeInFixedTimeInternal(h, s, d); }
    static void CrossFadeInFixedTimeInternal4(H& h, int32_t s, float d, int32_t l)
    {
        CrossFadeInFixedTimeInternal(h, s, d, l);
    }
    static void CrossFadeInternal3(H& h, int32_t s, float d) { CrossFadeInternal(h, s, d); }
    static void CrossFadeInternal4(H& h, int32_t s, float d, int32_t l) { CrossFadeInternal(h, s, d, l); }
    static void PlayInFixedTimeInternal2(H& h, int32_t s) { PlayInFixedTimeInternal(h, s); }
    static void PlayInFixedTimeInternal3(H& h, int32_t s, int32_t l) { PlayInFixedTimeInternal(h, s, l); }
    static void PlayInternal2(H& h, int32_t s) { PlayInternal(h, s); }
    static void PlayInternal3(H& h, int32_t s, int32_t l) { PlayInternal(h, s, l); }

    static void DefineClass(ro2ded::ClassBuilder<AnimatorControllerPlayable>& c);
};

// A clip's node.
struct AnimationClipPlayable : AnimationPlayable
{
    using H = PlayableHandle;

    AnimationClip* get_clip() { return GetAnimationClip(m_PlayableHandle); }
    // Reads through the handle each time, so the value is not remembered in the wrapper, and
    // set_speed likewise stores nothing here.
    float get_speed() { return GetSpeed(m_PlayableHandle); }
    void set_speed(float value) { SetSpeed(m_PlayableHandle, value); }
    bool get_applyFootIK() { return GetApplyFootIK(m_PlayableHandle); }
    void set_applyFootIK(bool value) { SetApplyFootIK(m_PlayableHandle, value); }
    bool get_removeStartOffset() { return GetRemoveStartOffset(m_PlayableHandle); }
    void set_removeStartOffset(bool value) { SetRemoveStartOffset(m_PlayableHandle, value); }
    // A PlayableHandle does not record in its type what kind of node it names, so the compiler
    // would accept a mixer's handle here. Callers of the static forms have to supply a clip node's
    // handle themselves; the members do so by passing their own.
    static AnimationClip* GetAnimationClip(H& h);
    static float GetSpeed(H& h);
    static void SetSpeed(H& h, float value);
    static bool GetApplyFootIK(H& h);
    static void SetApplyFootIK(H& h, bool value);
    static bool GetRemoveStartOffset(H& h);
    static void SetRemoveStartOffset(H& h, bool value);

    static void DefineClass(ro2ded::ClassBuilder<AnimationClipPlayable>& c);
};

// A node that offsets its input's root by a position and a rotation.
struct AnimationOffsetPlayable : AnimationPlayable
{
    // Returns a copy, so changing a component of the result does not move the node. Read the
    // value, change it and hand it back through set_position; the rotation pair works the same
    // way.
    Vector3 get_position() { return GetPosition(m_PlayableHandle); }
    void set_position(Vector3 value) { SetPosition(m_PlayableHandle, value); }
    Quaternion get_rotation() { return GetRotation(m_PlayableHandle); }
    void set_rotation(Quaternion value) { SetRotation(m_PlayableHandle, value); }
    // The getters hand the engine a zero-filled local to fill.
    static Vector3 GetPosition(PlayableHandle& h);
    static void SetPosition(PlayableHandle& h, Vector3 value);
    // The zero-filled starting value is not the identity rotation, whose w is 1, so the result is
    // a usable rotation just when the engine has written one into it.
    static Quaternion GetRotation(PlayableHandle& h);
    static void SetRotation(PlayableHandle& h, Quaternion value);

    static void DefineClass(ro2ded::ClassBuilder<AnimationOffsetPlayable>& c);
};

// What a script playable's frame callbacks receive, as the director fills
// it.
struct FrameData
{
    // The fields run from widest to narrowest, which leaves no padding between them: offsets 0 and
    // 8 for the two wide ones, then 16, 20, 24 and 28. The initializers zero a record made in C++
    // and do not affect the layout.
    uint64_t m_FrameID = 0;
    double m_DeltaTime = 0.0;
    float m_Weight = 0.0f;
    float m_EffectiveWeight = 0.0f;
    float m_EffectiveSpeed = 0.0f;
    uint32_t m_Flags = 0;

    static void DefineClass(ro2ded::ClassBuilder<FrameData>& c);
};

// A node whose work is script code. The director calls a subclass's methods
// by name; the base ones do nothing, so a script declares only those it
// needs.
struct ScriptPlayable : Playable
{
    // Chains to the base constructor method although that one is empty now, so work added there
    // would reach script nodes too.
    void ScriptPlayableConstruct() { PlayableConstruct(); }
    // The callbacks are not virtual: a C++ subclass method of the same name hides this one, and a
    // call through a ScriptPlayable pointer would still run the base version. The frame record
    // arrives by value, so changes a callback makes to it stay in its own copy.
    void PrepareFrame(FrameData info);
    // The second argument is typed as a plain object, so a script has to check what it received
    // before using it as a particular class.
    void ProcessFrame(FrameData info, System::Object* playerData);
    // The state comes as a bare integer, with no enumeration here to limit its values.
    void OnPlayStateChanged(FrameData info, int32_t newState);
    void OnGraphStart();
    void OnGraphStop();
    void OnDestroy();

    static void DefineClass(ro2ded::ClassBuilder<ScriptPlayable>& c);
};
} // namespace Director
} // namespace Experimental
} // namespace DazazEngine

// Eight bytes of pointer, four of version and four of padding to keep the pointer aligned. With
// four-byte pointers the sum would be 8, so this also ties the header to 64-bit builds.
static_assert(sizeof(DazazEngine::Experimental::Director::PlayableHandle) == 16, "the native handle's layout");
// A managed object is not standard layout (its fields follow the object
// header it derives from); both compilers still give a plain field's offset.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(DazazEngine::Experimental::Director::Playable, m_PlayableHandle) == 16,
              "the handle right after the object header, where the engine writes it");
#pragma GCC diagnostic pop
// Sixteen bytes of object header plus the sixteen of the handle. The bases are included in the
// sum, so a field added to Playable or AnimationPlayable fails this check as surely as one added
// to the controller class.
static_assert(sizeof(DazazEngine::Experimental::Director::AnimatorControllerPlayable) == 32,
              "a handle and nothing else");
// Two fields of eight bytes and four of four make 32. The check sees the total and not the order:
// swapping two of the floats would pass it while each received the other's value, so the order
// must be kept by hand.
static_assert(sizeof(DazazEngine::Experimental::Director::FrameData) == 32, "the director's frame record");
