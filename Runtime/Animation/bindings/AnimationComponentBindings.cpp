// The native side of "DazazEngine.Animation" and "DazazEngine.AnimationState":
// the legacy component's play, queue and stop requests by name, its stored
// switches, and the per-state time, speed, weight and mixing calls. A state
// is reached through its tracked reference; a state that went raises "GetRef".

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "platform/ro2ded/Ro2DedObject.h"

namespace AnimationComponentBindingsDetail
{
// The lookup that each Animation call makes before its work. GetNativeOrRaise raises instead of
// handing back null, so the callers use the reference without a check of their own.
Animation& AnimationOf(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Animation>(self);
}

// A state's wrapper is read by hand and not through GetNativeOrRaise: the bytes at
// ro2ded::kCachedPtrOffset inside the managed object are taken as an AnimationState pointer. No
// class is checked, so self has to be an AnimationState wrapper.
AnimationState& StateOf(ScriptingObjectPtr self)
{
    // A null self has to be caught before the offset is added to it. It yields a null state, so a
    // missing wrapper and a wrapper whose slot is empty both end in the one raise below.
    AnimationState* state =
        self != nullptr ? *reinterpret_cast<AnimationState**>(static_cast<char*>(self) + ro2ded::kCachedPtrOffset)
                        : nullptr;
    // The raise has to leave the function, because the return below dereferences the pointer with
    // no other guard.
    if (state == nullptr)
        RaiseNullException("GetRef");
    return *state;
}

// Null passes through as a managed null, so a lookup or queue request that yields no state gives
// the script null and not an exception.
ScriptingObjectPtr WrapperOf(AnimationState* state)
{
    return state != nullptr ? state->GetScriptingWrapper() : nullptr;
}

// Returns the native string by value. Where the calls below pass it on, it is a temporary that
// ends with the statement, so a callee that keeps the name needs its own copy.
core::string Name(ScriptingStringPtr name)
{
    return ScriptingStringToCoreString(name);
}

// ---- Animation ----

ScriptingObjectPtr GetClip(ScriptingObjectPtr self)
{
    return GetScriptingWrapper(AnimationOf(self).GetClip());
}
// A null or destroyed clip reaches the component as null and does not raise, which lets a script
// clear the clip. Only a bad component raises here.
void SetClip(ScriptingObjectPtr self, ScriptingObjectPtr clip)
{
    AnimationOf(self).SetClip(GetNativeOrNull<AnimationClip>(clip));
}
bool GetPlayAutomatically(ScriptingObjectPtr self)
{
    return AnimationOf(self).GetPlayAutomatically();
}
void SetPlayAutomatically(ScriptingObjectPtr self, bool value)
{
    AnimationOf(self).SetPlayAutomatically(value);
}
SInt32 GetWrapMode(ScriptingObjectPtr self)
{
    return AnimationOf(self).GetWrapMode();
}
// The mode crosses as a bare integer and is not range-checked here, so the component receives
// whatever number the script passed.
void SetWrapMode(ScriptingObjectPtr self, SInt32 mode)
{
    AnimationOf(self).SetWrapMode(mode);
}
void Stop(ScriptingObjectPtr self)
{
    AnimationOf(self).Stop();
}
// The version with a name has a function name of its own, as RewindByName has beside Rewind: a
// table entry takes the address of one function, and an overloaded name would leave open which one
// is meant.
void StopByName(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    AnimationOf(self).StopByName(Name(name));
}
void RewindByName(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    AnimationOf(self).RewindByName(Name(name));
}
void Rewind(ScriptingObjectPtr self)
{
    AnimationOf(self).Rewind();
}
void Sample(ScriptingObjectPtr self)
{
    AnimationOf(self).Sample();
}
// Asks about the component as a whole, while IsPlaying below asks about one name. The script
// reaches them as get_isPlaying and IsPlaying, which differ in little but case.
bool GetIsPlaying(ScriptingObjectPtr self)
{
    return AnimationOf(self).IsPlaying();
}
bool IsPlaying(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    return AnimationOf(self).IsPlayingByName(Name(name));
}
bool Play(ScriptingObjectPtr self, ScriptingStringPtr name, SInt32 mode)
{
    return AnimationOf(self).Play(Name(name), mode);
}
void CrossFade(ScriptingObjectPtr self, ScriptingStringPtr name, float fadeLength, SInt32 mode)
{
    AnimationOf(self).CrossFade(Name(name), fadeLength, mode);
}
void Blend(ScriptingObjectPtr self, ScriptingStringPtr name, float targetWeight, float fadeLength)
{
    AnimationOf(self).Blend(Name(name), targetWeight, fadeLength);
}
// queueMode and playMode are both plain integers, so swapping them would still compile. Their
// order has to match the managed declaration and QueueCrossFade alike.
ScriptingObjectPtr CrossFadeQueued(ScriptingObjectPtr self, ScriptingStringPtr name, float fadeLength, SInt32 queueMode,
                                   SInt32 playMode)
{
    return WrapperOf(AnimationOf(self).QueueCrossFade(Name(name), fadeLength, queueMode, playMode));
}
// A queued play is a queued cross-fade with a fade length of 0. It shares the path of
// CrossFadeQueued, so a change to QueueCrossFade reaches both calls.
ScriptingObjectPtr PlayQueued(ScriptingObjectPtr self, ScriptingStringPtr name, SInt32 queueMode, SInt32 playMode)
{
    return WrapperOf(AnimationOf(self).QueueCrossFade(Name(name), 0.0f, queueMode, playMode));
}
// A null or destroyed clip adds and removes nothing, without a word.
void AddClip(ScriptingObjectPtr self, ScriptingObjectPtr clip, ScriptingStringPtr name, SInt32 firstFrame,
             SInt32 lastFrame, bool addLoopFrame)
{
    // The component is resolved before the clip is looked at, so a bad component raises even when
    // the clip is null too.
    Animation& animation = AnimationOf(self);
    if (AnimationClip* native = GetNativeOrNull<AnimationClip>(clip))
        animation.AddClip(*native, Name(name), firstFrame, lastFrame, addLoopFrame);
}
void RemoveClip(ScriptingObjectPtr self, ScriptingObjectPtr clip)
{
    // Same order as in AddClip: the component is checked first and may raise, then a missing clip
    // is passed over.
    Animation& animation = AnimationOf(self);
    if (AnimationClip* native = GetNativeOrNull<AnimationClip>(clip))
        animation.RemoveClip(*native);
}
SInt32 GetClipCount(ScriptingObjectPtr self)
{
    return AnimationOf(self).GetClipCount();
}
// Registered for scripts as "RemoveClip2", so a search for the managed name leads to the table
// below and not to this function.
void RemoveClipByName(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    AnimationOf(self).RemoveClipByName(Name(name));
}
// No name is passed: the component settles which animation is meant, and its answer goes back
// unchanged.
bool PlayDefaultAnimation(ScriptingObjectPtr self, SInt32 mode)
{
    return AnimationOf(self).PlayDefault(mode);
}
void SyncLayer(ScriptingObjectPtr self, SInt32 layer)
{
    AnimationOf(self).SyncLayer(layer);
}
ScriptingObjectPtr GetState(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    return WrapperOf(AnimationOf(self).GetState(Name(name)));
}
ScriptingObjectPtr GetStateAtIndex(ScriptingObjectPtr self, SInt32 index)
{
    Animation& animation = AnimationOf(self);
    // The index is signed, so both ends are checked. With 3 states, 0 to 2 pass while -1 and 3 go
    // on to the raise; with no states, no index passes.
    if (index >= 0 && index < animation.GetStateCount())
        return WrapperOf(animation.GetStateAtIndex(index));
    // No return follows, so this relies on the raise never coming back.
    RaiseDazazException("Animation State out of bounds!");
}
SInt32 GetStateCount(ScriptingObjectPtr self)
{
    return AnimationOf(self).GetStateCount();
}
bool GetAnimatePhysics(ScriptingObjectPtr self)
{
    return AnimationOf(self).GetAnimatePhysics();
}
void SetAnimatePhysics(ScriptingObjectPtr self, bool value)
{
    AnimationOf(self).SetAnimatePhysics(value);
}
SInt32 GetCullingType(ScriptingObjectPtr self)
{
    return AnimationOf(self).GetCullingType();
}
void SetCullingType(ScriptingObjectPtr self, SInt32 type)
{
    AnimationOf(self).SetCullingType(type);
}
// The component keeps no bounds.
void GetLocalBounds(ScriptingObjectPtr self, AABB* result)
{
    // Called only for the exception it raises on a bad component; the reference is dropped.
    // Without it such a call would quietly answer with the zero box.
    AnimationOf(self);
    *result = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
}
void SetLocalBounds(ScriptingObjectPtr self, AABB*)
{
    // The box passed in is ignored, and GetLocalBounds goes on answering zero. The lookup stays so
    // that a bad component raises here as it does in the other calls.
    AnimationOf(self);
}

// In the order of the managed class.
const ScriptingInternalCall kAnimationCalls[] = {
    {"DazazEngine.Animation::get_clip", &GetClip},
    {"DazazEngine.Animation::set_clip", &SetClip},
    {"DazazEngine.Animation::get_playAutomatically", &GetPlayAutomatically},
    {"DazazEngine.Animation::set_playAutomatically", &SetPlayAutomatically},
    {"DazazEngine.Animation::get_wrapMode", &GetWrapMode},
    {"DazazEngine.Animation::set_wrapMode", &SetWrapMode},
    {"DazazEngine.Animation::INTERNAL_CALL_Stop", &Stop},
    {"DazazEngine.Animation::Internal_StopByName", &StopByName},
    {"DazazEngine.Animation::Internal_RewindByName", &RewindByName},
    {"DazazEngine.Animation::INTERNAL_CALL_Rewind", &Rewind},
    {"DazazEngine.Animation::INTERNAL_CALL_Sample", &Sample},
    {"DazazEngine.Animation::get_isPlaying", &GetIsPlaying},
    {"DazazEngine.Animation::IsPlaying", &IsPlaying},
    {"DazazEngine.Animation::Play", &Play},
    {"DazazEngine.Animation::CrossFade", &CrossFade},
    {"DazazEngine.Animation::Blend", &Blend},
    {"DazazEngine.Animation::CrossFadeQueued", &CrossFadeQueued},
    {"DazazEngine.Animation::PlayQueued", &PlayQueued},
    {"DazazEngine.Animation::AddClip", &AddClip},
    {"DazazEngine.Animation::RemoveClip", &RemoveClip},
    {"DazazEngine.Animation::GetClipCount", &GetClipCount},
    {"DazazEngine.Animation::RemoveClip2", &RemoveClipByName},
    {"DazazEngine.Animation::PlayDefaultAnimation", &PlayDefaultAnimation},
    {"DazazEngine.Animation::INTERNAL_CALL_SyncLayer", &SyncLayer},
    {"DazazEngine.Animation::GetState", &GetState},
    {"DazazEngine.Animation::GetStateAtIndex", &GetStateAtIndex},
    {"DazazEngine.Animation::GetStateCount", &GetStateCount},
    {"DazazEngine.Animation::get_animatePhysics", &GetAnimatePhysics},
    {"DazazEngine.Animation::set_animatePhysics", &SetAnimatePhysics},
    {"DazazEngine.Animation::get_cullingType", &GetCullingType},
    {"DazazEngine.Animation::set_cullingType", &SetCullingType},
    {"DazazEngine.Animation::INTERNAL_get_localBounds", &GetLocalBounds},
    {"DazazEngine.Animation::INTERNAL_set_localBounds", &SetLocalBounds},
};
// Nothing here reads this object: its constructor takes the class name and the table, and it is
// built with the other namespace-scope objects. A function left out of the table is not offered to
// scripts by this group.
const InternalCallGroup kAnimationGroup("DazazEngine.Animation", kAnimationCalls);

// ---- AnimationState ----

bool GetEnabled(ScriptingObjectPtr self)
{
    return StateOf(self).GetEnabled();
}
// Goes through the state's own method, whereas the weight, layer and blend mode setters below
// write their fields directly.
void SetEnabled(ScriptingObjectPtr self, bool value)
{
    StateOf(self).SetEnabled(value);
}
float GetWeight(ScriptingObjectPtr self)
{
    return StateOf(self).weight;
}
// A plain store with no clamp: a weight of 1.5 or -1 is kept as given. No dirty bit is set here,
// unlike in SetLayer.
void SetWeight(ScriptingObjectPtr self, float value)
{
    StateOf(self).weight = value;
}
// Carries "State" in its name because GetWrapMode with the same parameter already serves the
// component in this namespace. GetStateClip is named so for the same reason.
SInt32 GetStateWrapMode(ScriptingObjectPtr self)
{
    return StateOf(self).wrapMode;
}
// The getter reads the field, but the write goes through the state's method. Storing to the field
// here would skip whatever that method does besides.
void SetStateWrapMode(ScriptingObjectPtr self, SInt32 mode)
{
    StateOf(self).SetWrapMode(mode);
}
// Narrowing to float costs precision late in a long run: a time of 100000.001 reads as 100000,
// because floats of that size lie about 0.008 apart.
float GetTime(ScriptingObjectPtr self)
{
    return float(StateOf(self).time);
}
void SetTime(ScriptingObjectPtr self, float value)
{
    StateOf(self).SetTime(value);
}
// A clip of no length has no span to measure in: its normalized time and
// speed read 0 rather than a NaN or an infinity a script would carry on.
float GetNormalizedTime(ScriptingObjectPtr self)
{
    const AnimationState& state = StateOf(self);
    if (state.rangeStop == 0.0f)
        return 0.0f;
    // The quotient is not wrapped into 0 to 1: a time of 5 in a range of 2 reads 2.5, two full
    // passes and a half. The division is done in double and narrowed only at the end.
    return float(state.time / double(state.rangeStop));
}
void SetNormalizedTime(ScriptingObjectPtr self, float value)
{
    AnimationState& state = StateOf(self);
    // The inverse of the getter: 0.25 in a range of 2 sets a time of 0.5. It uses SetTime just as
    // the plain time setter does. With a range of 0, every finite value sets time 0.
    state.SetTime(value * state.rangeStop);
}
float GetSpeed(ScriptingObjectPtr self)
{
    return StateOf(self).speed;
}
void SetSpeed(ScriptingObjectPtr self, float value)
{
    StateOf(self).SetSpeed(value);
}
float GetNormalizedSpeed(ScriptingObjectPtr self)
{
    const AnimationState& state = StateOf(self);
    if (state.rangeStop == 0.0f)
        return 0.0f;
    // Speed measured in ranges per second: speed 1 over a range of 2 reads 0.5, so one pass takes
    // two seconds.
    return state.speed / state.rangeStop;
}
void SetNormalizedSpeed(ScriptingObjectPtr self, float value)
{
    AnimationState& state = StateOf(self);
    // Both fields get the same number; writing speed alone would leave syncedSpeed at its former
    // value. A value of 0.5 in a range of 2 stores 1 in each. With a range of 0, every finite
    // value stores 0.
    state.speed = state.syncedSpeed = value * state.rangeStop;
}
// The length is the same rangeStop that the normalized calls divide by, so a time equal to this
// length has the normalized time 1.
float GetLength(ScriptingObjectPtr self)
{
    return StateOf(self).rangeStop;
}
SInt32 GetLayer(ScriptingObjectPtr self)
{
    return StateOf(self).layer;
}
void SetLayer(ScriptingObjectPtr self, SInt32 layer)
{
    AnimationState& state = StateOf(self);
    state.layer = layer;
    // The layer takes part in how the states are sorted, so the change has to be flagged along
    // with the store. The OR keeps flags that were already pending.
    state.dirtyMask |= AnimationState::kDirtySort;
}
ScriptingObjectPtr GetStateClip(ScriptingObjectPtr self)
{
    return GetScriptingWrapper(StateOf(self).clip);
}
void AddMixingTransform(ScriptingObjectPtr self, ScriptingObjectPtr transform, bool recursive)
{
    // The state is resolved first, so a state that went raises "GetRef" before the transform is
    // looked at. A missing transform then raises as well, unlike a missing clip in AddClip.
    AnimationState& state = StateOf(self);
    state.AddMixingTransform(GetNativeOrRaise<Transform>(transform), recursive);
}
void RemoveMixingTransform(ScriptingObjectPtr self, ScriptingObjectPtr transform)
{
    // Same order and same strictness as AddMixingTransform.
    AnimationState& state = StateOf(self);
    state.RemoveMixingTransform(GetNativeOrRaise<Transform>(transform));
}
ScriptingStringPtr GetName(ScriptingObjectPtr self)
{
    const AnimationState& state = StateOf(self);
    // The length is handed over with the characters, so the managed string does not depend on
    // finding a terminator.
    return NewScriptingStringWithLength(state.name.c_str(), state.name.size());
}
void SetName(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    AnimationState& state = StateOf(self);
    // Writes the state's own name and nothing else: neither the component nor the clip is told
    // from here.
    state.name = Name(name);
}
SInt32 GetBlendMode(ScriptingObjectPtr self)
{
    return StateOf(self).blendMode;
}
// Stored as the bare integer, with no range check and no dirty bit set here.
void SetBlendMode(ScriptingObjectPtr self, SInt32 mode)
{
    StateOf(self).blendMode = mode;
}

// In the order of the managed class.
const ScriptingInternalCall kAnimationStateCalls[] = {
    {"DazazEngine.AnimationState::get_enabled", &GetEnabled},
    {"DazazEngine.AnimationState::set_enabled", &SetEnabled},
    {"DazazEngine.AnimationState::get_weight", &GetWeight},
    {"DazazEngine.AnimationState::set_weight", &SetWeight},
    {"DazazEngine.AnimationState::get_wrapMode", &GetStateWrapMode},
    {"DazazEngine.AnimationState::set_wrapMode", &SetStateWrapMode},
    {"DazazEngine.AnimationState::get_time", &GetTime},
    {"DazazEngine.AnimationState::set_time", &SetTime},
    {"DazazEngine.AnimationState::get_normalizedTime", &GetNormalizedTime},
    {"DazazEngine.AnimationState::set_normalizedTime", &SetNormalizedTime},
    {"DazazEngine.AnimationState::get_speed", &GetSpeed},
    {"DazazEngine.AnimationState::set_speed", &SetSpeed},
    {"DazazEngine.AnimationState::get_normalizedSpeed", &GetNormalizedSpeed},
    {"DazazEngine.AnimationState::set_normalizedSpeed", &SetNormalizedSpeed},
    {"DazazEngine.AnimationState::get_length", &GetLength},
    {"DazazEngine.AnimationState::get_layer", &GetLayer},
    {"DazazEngine.AnimationState::set_layer", &SetLayer},
    {"DazazEngine.AnimationState::get_clip", &GetStateClip},
    {"DazazEngine.AnimationState::AddMixingTransform", &AddMixingTransform},
    {"DazazEngine.AnimationState::RemoveMixingTransform", &RemoveMixingTransform},
    {"DazazEngine.AnimationState::get_name", &GetName},
    {"DazazEngine.AnimationState::set_name", &SetName},
    {"DazazEngine.AnimationState::get_blendMode", &GetBlendMode},
    {"DazazEngine.AnimationState::set_blendMode", &SetBlendMode},
};
// Hands over the state calls under their own class name, apart from the component's group, since
// the managed names begin with the class.
const InternalCallGroup kAnimationStateGroup("DazazEngine.AnimationState", kAnimationStateCalls);
} // namespace AnimationComponentBindingsDetail
