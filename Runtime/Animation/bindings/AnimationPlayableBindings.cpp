// The native side of the script playables "DazazEngine.Experimental.Director.
// AnimationClipPlayable", "AnimationOffsetPlayable" and
// "AnimatorControllerPlayable": each call resolves the handle it is given,
// checks that the node is of the playable class the script names, and works
// on that node.

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationClipPlayable.h"
#include "Runtime/Animation/AnimationOffsetPlayable.h"
#include "Runtime/Animation/AnimationScriptingClasses.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Animation/bindings/AnimatorScriptingValues.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Animator.h"

namespace AnimationPlayableBindingsDetail
{
// The handle rule of every call: a version of 0, a missing node and a node
// that no longer carries the version each raise before anything happens.
Playable& PlayableOf(PlayableHandle* handle)
{
    // Tested first and without touching the node, so a handle that is all zeros ends here with the
    // advice to use Create, and not at the null test below.
    if (handle->version == 0)
        RaiseArgumentException("%s", "The playable passed as an argument is invalid. To create a valid playable, "
                                     "please use the appropriate Create method");
    // Has to come before the next test, which reads through the node pointer.
    if (handle->node == nullptr)
        RaiseManagedExceptionByName("System", "ArgumentNullException", "%s",
                                    "The playable passed as an argument is null. Call IsValid() on playables to "
                                    "verify that they are valid before you use them.");
    // The version tells a live node from one that was given up and used again. A handle made at
    // version 3 whose node now carries version 4 raises here, although the pointer still leads to
    // a node. A node without an object is refused in the same way.
    if (handle->node->version != handle->version || handle->node->object == nullptr)
        RaiseInvalidOperationException("%s",
                                       "The playable passed as an argument is invalid. It may have been deleted.");
    // The object is taken as a Playable without a test. Which playable class it is gets settled in
    // NodeOf, so calls should come through there.
    return *static_cast<Playable*>(handle->node->object);
}

// The node as the class the script's playable names. A handle of another
// node (a clip playable's in a controller playable) raises instead of being
// used as that class.
template <class T> T& NodeOf(PlayableHandle* handle, ScriptingClassPtr klass)
{
    // The handle rules run first, so a stale handle is reported as stale and never as a playable
    // of the wrong class.
    Playable& playable = PlayableOf(handle);
    // A class that was not found counts as a mismatch, and testing it first keeps the null away
    // from IsOfScriptClass. The call then raises for every node, whatever its class.
    if (klass == nullptr || !playable.IsOfScriptClass(klass))
    {
        // Looked up only for the message. Both names have a fallback, because either class may be
        // null at this point.
        ScriptingClassPtr actual = playable.GetScriptClass();
        RaiseManagedExceptionByName("System", "InvalidCastException",
                                    "The playable passed as an argument is a %s, not a %s.",
                                    actual != nullptr ? GetScriptingClassName(actual) : "Playable",
                                    klass != nullptr ? GetScriptingClassName(klass) : "(missing class)");
    }
    // An unchecked cast that rests on the test above. T and klass have to name the same playable:
    // the compiler cannot see a mismatched pair, which is why the three functions below fix the
    // pairs in one place.
    return static_cast<T&>(playable);
}
// Pairs the native type with its script class. The class is read from the shared record on each
// call and not kept here.
AnimationClipPlayable& ClipOf(PlayableHandle* handle)
{
    return NodeOf<AnimationClipPlayable>(handle, GetAnimationScriptingClasses().animationClipPlayable);
}
AnimationOffsetPlayable& OffsetOf(PlayableHandle* handle)
{
    return NodeOf<AnimationOffsetPlayable>(handle, GetAnimationScriptingClasses().animationOffsetPlayable);
}
// Used by every controller call below that takes a handle, directly or through StateInfo, ByName
// and ById, so all of them raise alike on a bad one.
AnimatorControllerPlayable& ControllerOf(PlayableHandle* handle)
{
    return NodeOf<AnimatorControllerPlayable>(handle, GetAnimationScriptingClasses().animatorControllerPlayable);
}

// The clip playable: its clip, its speed (kept in double precision) and its
// two flags.
ScriptingObjectPtr GetAnimationClip(PlayableHandle* handle)
{
    return GetScriptingWrapper(ClipOf(handle).GetClip());
}
// Narrowed for the script. A value that came in through SetSpeed was a float, so it survives the
// trip to double and back unchanged.
float GetSpeed(PlayableHandle* handle)
{
    return float(ClipOf(handle).GetSpeed());
}
void SetSpeed(PlayableHandle* handle, float value)
{
    ClipOf(handle).SetSpeed(double(value));
}
// The flag is kept as a number and not as a bool, so any value other than 0 reads as true.
bool GetApplyFootIK(PlayableHandle* handle)
{
    return ClipOf(handle).m_ApplyFootIK != 0;
}
// Stores exactly 1 or 0, the same form that SetRemoveStartOffset uses for its own flag.
void SetApplyFootIK(PlayableHandle* handle, bool value)
{
    ClipOf(handle).m_ApplyFootIK = value ? 1 : 0;
}
bool GetRemoveStartOffset(PlayableHandle* handle)
{
    return ClipOf(handle).m_RemoveStartOffset != 0;
}
void SetRemoveStartOffset(PlayableHandle* handle, bool value)
{
    ClipOf(handle).m_RemoveStartOffset = value ? 1 : 0;
}

// Each name has to match the managed declaration to the letter, and each function its parameters
// and their order. The compiler checks neither against the managed side.
const ScriptingInternalCall kClipPlayableCalls[] = {
    {"DazazEngine.Experimental.Director.AnimationClipPlayable::INTERNAL_CALL_GetAnimationClip", &GetAnimationClip},
    {"DazazEngine.Experimental.Director.AnimationClipPlayable::INTERNAL_CALL_GetSpeed", &GetSpeed},
    {"DazazEngine.Experimental.Director.AnimationClipPlayable::INTERNAL_CALL_SetSpeed", &SetSpeed},
    {"DazazEngine.Experimental.Director.AnimationClipPlayable::INTERNAL_CALL_GetApplyFootIK", &GetApplyFootIK},
    {"DazazEngine.Experimental.Director.AnimationClipPlayable::INTERNAL_CALL_SetApplyFootIK", &SetApplyFootIK},
    {"DazazEngine.Experimental.Director.AnimationClipPlayable::INTERNAL_CALL_GetRemoveStartOffset",
     &GetRemoveStartOffset},
    {"DazazEngine.Experimental.Director.AnimationClipPlayable::INTERNAL_CALL_SetRemoveStartOffset",
     &SetRemoveStartOffset},
};
// A group for each playable class: the constructor takes the class name and the table of calls
// that belong to it.
const InternalCallGroup kClipPlayableGroup("DazazEngine.Experimental.Director.AnimationClipPlayable",
                                           kClipPlayableCalls);

// The offset playable. The rotation is stored as given and read back
// normalised; one too short to normalise reads as the identity.
void GetPosition(PlayableHandle* handle, Vector3f* result)
{
    *result = OffsetOf(handle).m_Position;
}
// Copies the vector out of the script's memory, so the pointer is not needed after the call.
void SetPosition(PlayableHandle* handle, const Vector3f* value)
{
    OffsetOf(handle).m_Position = *value;
}
// Normalises on the way out and leaves the stored value alone. A stored (0, 0, 0, 2) has the
// squared length 4 and the factor 0.5, and reads as (0, 0, 0, 1).
void GetRotation(PlayableHandle* handle, Quaternionf* result)
{
    const Quaternionf& q = OffsetOf(handle).m_Rotation;
    const float lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // Written as a negated "greater than" so that a NaN, which fails every comparison, also takes
    // the identity branch; a plain "less or equal" would let it through to the division. The bound
    // applies to the squared length, so it stands for a length of about 1e-15.
    if (!(lengthSquared > 1e-30f))
    {
        *result = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
        return;
    }
    // One division and four products in place of four divisions. The test above keeps the divisor
    // away from zero.
    const float inverse = 1.0f / std::sqrt(lengthSquared);
    *result = Quaternionf(q.x * inverse, q.y * inverse, q.z * inverse, q.w * inverse);
}
// No normalising and no check here: a zero quaternion is stored as it comes, and GetRotation deals
// with it. Native code that reads m_Rotation directly sees the raw value.
void SetRotation(PlayableHandle* handle, const Quaternionf* value)
{
    OffsetOf(handle).m_Rotation = *value;
}

const ScriptingInternalCall kOffsetPlayableCalls[] = {
    {"DazazEngine.Experimental.Director.AnimationOffsetPlayable::INTERNAL_CALL_GetPosition", &GetPosition},
    {"DazazEngine.Experimental.Director.AnimationOffsetPlayable::INTERNAL_CALL_SetPosition", &SetPosition},
    {"DazazEngine.Experimental.Director.AnimationOffsetPlayable::INTERNAL_CALL_GetRotation", &GetRotation},
    {"DazazEngine.Experimental.Director.AnimationOffsetPlayable::INTERNAL_CALL_SetRotation", &SetRotation},
};
// Registers the offset calls apart from the clip playable's, under their own class name.
const InternalCallGroup kOffsetPlayableGroup("DazazEngine.Experimental.Director.AnimationOffsetPlayable",
                                             kOffsetPlayableCalls);

// The controller playable, as the animator forwards to it but without the
// answers of an animator that has no controller.
ScriptingObjectPtr GetAnimatorControllerInternal(PlayableHandle* handle)
{
    return GetScriptingWrapper(ControllerOf(handle).GetAnimatorController());
}
SInt32 GetLayerCountInternal(PlayableHandle* handle)
{
    return ControllerOf(handle).GetLayerCount();
}
ScriptingStringPtr GetLayerNameInternal(PlayableHandle* handle, SInt32 layer)
{
    // Kept in a local because both the characters and the size are read from it; the characters
    // have to stay alive until the managed string is built.
    const core::string name = ControllerOf(handle).GetLayerName(layer);
    return NewScriptingStringWithLength(name.c_str(), name.size());
}
SInt32 GetLayerIndexInternal(PlayableHandle* handle, ScriptingStringPtr name)
{
    // Resolved before the name is looked at, so a bad handle raises even when the name would be
    // refused as well.
    AnimatorControllerPlayable& playable = ControllerOf(handle);
    core::string text;
    // The strings name the call and its argument for the conversion's complaint. A refused name
    // answers -1, which is no valid index, and the playable is not asked.
    if (!ScriptingStringToCoreStringChecked(name, "AnimatorControllerPlayable.GetLayerIndex", "name", text))
        return -1;
    return playable.GetLayerIndex(text.c_str());
}
float GetLayerWeightInternal(PlayableHandle* handle, SInt32 layer)
{
    return ControllerOf(handle).GetLayerWeight(layer);
}
void SetLayerWeightInternal(PlayableHandle* handle, SInt32 layer, float weight)
{
    ControllerOf(handle).SetLayerWeight(layer, weight);
}

// A zeroed record, filled when the layer has the state.
DazazEngine::AnimatorStateInfo StateInfo(PlayableHandle* handle, SInt32 layer, int which)
{
    // Serves the current and the next state alike: which is 0 for the current one and 1 for the
    // next, as the two callers below pass it.
    AnimatorControllerPlayable& playable = ControllerOf(handle);
    // The empty braces zero each field. That matters because the early return hands this record to
    // the script as it stands.
    DazazEngine::AnimatorStateInfo result{};
    AnimatorStateInfo info;
    // The native record is read only after a true answer; on false nothing from it reaches the
    // script.
    if (!playable.GetAnimatorStateInfo(layer, which, info))
        return result;
    // The native and the managed record are separate types, so the fields are copied one by one. A
    // field added to one of them does not cross until it gets a line here.
    result.m_NameHash = info.nameHash;
    result.m_StatePathHash = info.pathHash;
    result.m_FullPathHash = info.fullPathHash;
    result.m_NormalizedTime = info.normalizedTime;
    result.m_StateLength = info.length;
    result.m_StateSpeed = info.speed;
    result.m_SpeedMultiplier = info.speedMultiplier;
    result.m_TagHash = info.tagHash;
    // The managed record keeps the loop flag as an integer, hence the conversion.
    result.m_LoopFlag = SInt32(info.loop);
    return result;
}
DazazEngine::AnimatorStateInfo GetCurrentAnimatorStateInfoInternal(PlayableHandle* handle, SInt32 layer)
{
    return StateInfo(handle, layer, 0);
}
DazazEngine::AnimatorStateInfo GetNextAnimatorStateInfoInternal(PlayableHandle* handle, SInt32 layer)
{
    return StateInfo(handle, layer, 1);
}
// Works as StateInfo does: without a transition on the layer, the script gets a record of zeros
// and no exception.
DazazEngine::AnimatorTransitionInfo GetAnimatorTransitionInfoInternal(PlayableHandle* handle, SInt32 layer)
{
    AnimatorControllerPlayable& playable = ControllerOf(handle);
    DazazEngine::AnimatorTransitionInfo result{};
    AnimatorTransitionInfo info;
    if (!playable.GetAnimatorTransitionInfo(layer, info))
        return result;
    result.m_FullPathHash = info.fullPathHash;
    result.m_UserNameHash = info.userNameHash;
    result.m_NameHash = info.nameHash;
    result.m_NormalizedTime = info.normalizedTime;
    // The native flag is a number and the managed one a truth value, so anything other than 0
    // becomes true.
    result.m_AnyState = info.anyState != 0;
    result.m_TransitionKind = info.transitionType;
    return result;
}

// Resolves the handle and leaves the building of the array to the shared AnimatorScriptingValues.
// The flag picks the current state's clips or the next one's; the two calls below differ in
// nothing else.
ScriptingArrayPtr ClipInfoArray(PlayableHandle* handle, SInt32 layer, bool current)
{
    return AnimatorScriptingValues::ClipInfoArray(ControllerOf(handle), layer, current);
}
ScriptingArrayPtr GetCurrentAnimatorClipInfoInternal(PlayableHandle* handle, SInt32 layer)
{
    return ClipInfoArray(handle, layer, true);
}
ScriptingArrayPtr GetNextAnimatorClipInfoInternal(PlayableHandle* handle, SInt32 layer)
{
    return ClipInfoArray(handle, layer, false);
}
// Fills a script's list as the animator's call does: its items array is
// kept when large enough, and the change counts once. The playable passed
// first is the script's wrapper, which the handle already names.
void GetAnimatorClipInfoInternal(ScriptingObjectPtr, PlayableHandle* handle, SInt32 layer, bool current,
                                 ScriptingObjectPtr list)
{
    // The handle is resolved before the fill begins, so a bad one raises with the script's list
    // still untouched.
    AnimatorScriptingValues::FillClipInfoList(ControllerOf(handle), layer, current, list);
}
SInt32 GetAnimatorClipInfoCountInternal(PlayableHandle* handle, SInt32 layer, bool current)
{
    return ControllerOf(handle).GetAnimatorClipInfoCount(layer, current);
}
ScriptingStringPtr ResolveHashInternal(PlayableHandle* handle, SInt32 hash)
{
    // Held in a local for the same reason as the layer name: the buffer has to outlast the making
    // of the managed string.
    const core::string name = ControllerOf(handle).ResolveHash(hash);
    return NewScriptingStringWithLength(name.c_str(), name.size());
}
bool IsInTransitionInternal(PlayableHandle* handle, SInt32 layer)
{
    return ControllerOf(handle).IsInTransition(layer);
}
bool HasStateInternal(PlayableHandle* handle, SInt32 layer, SInt32 stateId)
{
    return ControllerOf(handle).HasState(layer, stateId);
}
SInt32 GetParameterCountInternal(PlayableHandle* handle)
{
    return ControllerOf(handle).GetParameterCount();
}
ScriptingArrayPtr GetParametersArrayInternal(PlayableHandle* handle)
{
    return AnimatorScriptingValues::NewParameterArray(ControllerOf(handle).GetParameters());
}
// Takes no handle, as the hash depends on the name alone. It uses the Animator's own function, so
// an id made here equals one made there.
SInt32 StringToHash(ScriptingStringPtr name)
{
    // A refused name hashes as a null one does.
    core::string text;
    if (!ScriptingStringToCoreStringChecked(name, "AnimatorControllerPlayable.StringToHash", "name", text))
        return Animator::StringToHash("");
    return Animator::StringToHash(text.c_str());
}

// Play and cross-fade: the managed order is (state hash, ..., layer, time);
// a play is a cross-fade of no duration.
void CrossFadeInFixedTimeInternal(PlayableHandle* handle, SInt32 stateHash, float duration, SInt32 layer,
                                  float fixedTime)
{
    // GotoState takes the layer before the hash and the time before the duration, the reverse of
    // the managed order in both pairs. With hash H, duration 0.25, layer 1 and time 0.5, the call
    // becomes (1, H, true, 0.5, 0.25, 0). The types match either way round, so the compiler would
    // not notice a swap.
    ControllerOf(handle).GotoState(layer, stateHash, true, fixedTime, duration, 0.0f);
}
void CrossFadeInternal(PlayableHandle* handle, SInt32 stateHash, float duration, SInt32 layer, float normalizedTime)
{
    // Differs from the call above only in the flag: false marks the time as normalized, true as
    // fixed.
    ControllerOf(handle).GotoState(layer, stateHash, false, normalizedTime, duration, 0.0f);
}
void PlayInFixedTimeInternal(PlayableHandle* handle, SInt32 stateHash, SInt32 layer, float fixedTime)
{
    // The first 0 is the duration, which makes this a play. The last argument is 0 in all four
    // calls.
    ControllerOf(handle).GotoState(layer, stateHash, true, fixedTime, 0.0f, 0.0f);
}
void PlayInternal(PlayableHandle* handle, SInt32 stateHash, SInt32 layer, float normalizedTime)
{
    ControllerOf(handle).GotoState(layer, stateHash, false, normalizedTime, 0.0f, 0.0f);
}

// Parameter requests. A failure goes to the playable's report, under the
// name or "Hash %d" for an id, and raises nothing.
template <typename Request> void ByName(PlayableHandle* handle, ScriptingStringPtr name, Request request)
{
    // Resolved first, so a bad handle still raises; only name and parameter failures are kept from
    // raising.
    AnimatorControllerPlayable& playable = ControllerOf(handle);
    core::string text;
    // A refused name ends the call before the request runs, so a setter changes nothing and a
    // getter returns the value its local started with.
    if (!ScriptingStringToCoreStringChecked(name, "AnimatorControllerPlayable parameter", "name", text))
        return;
    // The request receives the playable and an integer id and returns a result code, on which the
    // report of a failure depends. A new request has to return that code and not swallow it.
    AnimatorScriptingValues::ParameterByName(playable, text, request);
}
// No string is involved, so there is nothing to refuse before the request; a script that hashes
// its names once can use these calls and skip the conversion.
template <typename Request> void ById(PlayableHandle* handle, SInt32 id, Request request)
{
    AnimatorScriptingValues::ParameterById(ControllerOf(handle), id, request);
}
using P = AnimatorControllerPlayable;

void SetFloatString(PlayableHandle* handle, ScriptingStringPtr name, float value)
{
    // The lambda captures by reference, here and in the requests below. That holds because the
    // request is used up before this function returns; it must not be stored for later.
    ByName(handle, name, [&](P& p, int id) { return p.SetFloat(id, value); });
}
void SetFloatID(PlayableHandle* handle, SInt32 id, float value)
{
    ById(handle, id, [&](P& p, int hash) { return p.SetFloat(hash, value); });
}
float GetFloatString(PlayableHandle* handle, ScriptingStringPtr name)
{
    // Starts at 0 because a refused name never reaches the request, and this is then what the
    // script gets.
    float value = 0.0f;
    ByName(handle, name, [&](P& p, int id) { return p.GetFloat(id, value); });
    return value;
}
float GetFloatID(PlayableHandle* handle, SInt32 id)
{
    float value = 0.0f;
    // The value comes back through the captured local, while the lambda's return is the result
    // code. Mixing the two up would report a parameter's value as a failure.
    ById(handle, id, [&](P& p, int hash) { return p.GetFloat(hash, value); });
    return value;
}
void SetBoolString(PlayableHandle* handle, ScriptingStringPtr name, bool value)
{
    ByName(handle, name, [&](P& p, int id) { return p.SetBool(id, value); });
}
void SetBoolID(PlayableHandle* handle, SInt32 id, bool value)
{
    ById(handle, id, [&](P& p, int hash) { return p.SetBool(hash, value); });
}
bool GetBoolString(PlayableHandle* handle, ScriptingStringPtr name)
{
    // False is the answer for a refused name, so a script cannot tell it from a parameter that is
    // false.
    bool value = false;
    ByName(handle, name, [&](P& p, int id) { return p.GetBool(id, value); });
    return value;
}
bool GetBoolID(PlayableHandle* handle, SInt32 id)
{
    bool value = false;
    ById(handle, id, [&](P& p, int hash) { return p.GetBool(hash, value); });
    return value;
}
void SetIntegerString(PlayableHandle* handle, ScriptingStringPtr name, SInt32 value)
{
    ByName(handle, name, [&](P& p, int id) { return p.SetInteger(id, value); });
}
void SetIntegerID(PlayableHandle* handle, SInt32 id, SInt32 value)
{
    ById(handle, id, [&](P& p, int hash) { return p.SetInteger(hash, value); });
}
SInt32 GetIntegerString(PlayableHandle* handle, ScriptingStringPtr name)
{
    // As with the float and bool getters, the starting value doubles as the answer to a refused
    // name.
    int value = 0;
    ByName(handle, name, [&](P& p, int id) { return p.GetInteger(id, value); });
    return value;
}
SInt32 GetIntegerID(PlayableHandle* handle, SInt32 id)
{
    int value = 0;
    ById(handle, id, [&](P& p, int hash) { return p.GetInteger(hash, value); });
    return value;
}
void SetTriggerString(PlayableHandle* handle, ScriptingStringPtr name)
{
    // A trigger request carries no value, so the lambda needs no capture.
    ByName(handle, name, [](P& p, int id) { return p.SetTrigger(id); });
}
void SetTriggerID(PlayableHandle* handle, SInt32 id)
{
    ById(handle, id, [](P& p, int hash) { return p.SetTrigger(hash); });
}
void ResetTriggerString(PlayableHandle* handle, ScriptingStringPtr name)
{
    ByName(handle, name, [](P& p, int id) { return p.ResetTrigger(id); });
}
void ResetTriggerID(PlayableHandle* handle, SInt32 id)
{
    ById(handle, id, [](P& p, int hash) { return p.ResetTrigger(hash); });
}
// Code 16 is the answer "controlled"; 1 means not, anything else is a
// failure that is reported.
bool IsParameterControlledByCurveString(PlayableHandle* handle, ScriptingStringPtr name)
{
    bool controlled = false;
    ByName(handle, name,
           [&](P& p, int id)
           {
               // Two answers come in one code and are split here. With 16, controlled becomes true
               // and the success code goes on, since 16 passed along as it is would be reported as
               // a failure. With 1, controlled stays false and 1 goes on. Any other code leaves
               // controlled false and is passed on for the report.
               const int result = p.IsParameterControlledByCurve(id);
               controlled = result == kParameterIsControlledByCurve;
               return controlled ? int(kParameterSucceeded) : result;
           });
    return controlled;
}
bool IsParameterControlledByCurveID(PlayableHandle* handle, SInt32 id)
{
    bool controlled = false;
    ById(handle, id,
         [&](P& p, int hash)
         {
             // The same split as in the version by name; the two have to be changed together.
             const int result = p.IsParameterControlledByCurve(hash);
             controlled = result == kParameterIsControlledByCurve;
             return controlled ? int(kParameterSucceeded) : result;
         });
    // False covers both "not controlled" and a failed request; only the report tells them apart.
    return controlled;
}

// The function's own name is turned into text and joined to the class name, so renaming a function
// also changes the name scripts call it by. This form adds no prefix and serves StringToHash.
#define CONTROLLER_ENTRY(name)                                                                                         \
    {                                                                                                                  \
        "DazazEngine.Experimental.Director.AnimatorControllerPlayable::" #name, &name                                  \
    }
// As above with the "INTERNAL_CALL_" prefix: the entry for SetFloatID becomes
// "...::INTERNAL_CALL_SetFloatID" with the address of SetFloatID.
#define CONTROLLER_CALL_ENTRY(name)                                                                                    \
    {                                                                                                                  \
        "DazazEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_" #name, &name                    \
    }
// A handler written above but not listed here compiles and yet is not registered by this table.
// Each listed name has to belong to a single function, since its address is taken without a
// signature to choose by.
const ScriptingInternalCall kControllerPlayableCalls[] = {
    CONTROLLER_CALL_ENTRY(GetAnimatorControllerInternal),
    CONTROLLER_CALL_ENTRY(GetLayerCountInternal),
    CONTROLLER_CALL_ENTRY(GetLayerNameInternal),
    CONTROLLER_CALL_ENTRY(GetLayerIndexInternal),
    CONTROLLER_CALL_ENTRY(GetLayerWeightInternal),
    CONTROLLER_CALL_ENTRY(SetLayerWeightInternal),
    CONTROLLER_CALL_ENTRY(GetCurrentAnimatorStateInfoInternal),
    CONTROLLER_CALL_ENTRY(GetNextAnimatorStateInfoInternal),
    CONTROLLER_CALL_ENTRY(GetAnimatorTransitionInfoInternal),
    CONTROLLER_CALL_ENTRY(GetCurrentAnimatorClipInfoInternal),
    CONTROLLER_CALL_ENTRY(GetAnimatorClipInfoInternal),
    CONTROLLER_CALL_ENTRY(GetAnimatorClipInfoCountInternal),
    CONTROLLER_CALL_ENTRY(GetNextAnimatorClipInfoInternal),
    CONTROLLER_CALL_ENTRY(ResolveHashInternal),
    CONTROLLER_CALL_ENTRY(IsInTransitionInternal),
    CONTROLLER_CALL_ENTRY(GetParameterCountInternal),
    CONTROLLER_CALL_ENTRY(GetParametersArrayInternal),
    CONTROLLER_ENTRY(StringToHash),
    CONTROLLER_CALL_ENTRY(CrossFadeInFixedTimeInternal),
    CONTROLLER_CALL_ENTRY(CrossFadeInternal),
    CONTROLLER_CALL_ENTRY(PlayInFixedTimeInternal),
    CONTROLLER_CALL_ENTRY(PlayInternal),
    CONTROLLER_CALL_ENTRY(HasStateInternal),
    CONTROLLER_CALL_ENTRY(SetFloatString),
    CONTROLLER_CALL_ENTRY(SetFloatID),
    CONTROLLER_CALL_ENTRY(GetFloatString),
    CONTROLLER_CALL_ENTRY(GetFloatID),
    CONTROLLER_CALL_ENTRY(SetBoolString),
    CONTROLLER_CALL_ENTRY(SetBoolID),
    CONTROLLER_CALL_ENTRY(GetBoolString),
    CONTROLLER_CALL_ENTRY(GetBoolID),
    CONTROLLER_CALL_ENTRY(SetIntegerString),
    CONTROLLER_CALL_ENTRY(SetIntegerID),
    CONTROLLER_CALL_ENTRY(GetIntegerString),
    CONTROLLER_CALL_ENTRY(GetIntegerID),
    CONTROLLER_CALL_ENTRY(SetTriggerString),
    CONTROLLER_CALL_ENTRY(SetTriggerID),
    CONTROLLER_CALL_ENTRY(ResetTriggerString),
    CONTROLLER_CALL_ENTRY(ResetTriggerID),
    CONTROLLER_CALL_ENTRY(IsParameterControlledByCurveString),
    CONTROLLER_CALL_ENTRY(IsParameterControlledByCurveID),
};
#undef CONTROLLER_ENTRY
#undef CONTROLLER_CALL_ENTRY
// Comes after the table it passes on, which has to be declared by then. The two macros are
// undefined before this point, as only the table needs them.
const InternalCallGroup kControllerPlayableGroup("DazazEngine.Experimental.Director.AnimatorControllerPlayable",
                                                 kControllerPlayableCalls);
} // namespace AnimationPlayableBindingsDetail
