#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

// The script face of a playable: its handle record and version, laid out as
// the director's native handle, and the controller playable that state
// machine behaviours receive.
namespace DazazEngine
{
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
    System::IntPtr m_Handle;
    int32_t m_Version;

    // Asks the engine whether the node still lives with this version.
    bool PlayableHandleIsValid() const;
    static bool PlayableHandleIsValidInternal(const PlayableHandle& handle);
    // Equal to another boxed handle of the same node and version only.
    bool PlayableHandleEquals(System::Object* other) const;
    int32_t PlayableHandleGetHashCode() const
    {
        return static_cast<int32_t>(reinterpret_cast<intptr_t>(m_Handle.m_value)) ^ m_Version;
    }
    static bool PlayableHandleOpEquality(PlayableHandle a, PlayableHandle b)
    {
        return a.m_Handle.m_value == b.m_Handle.m_value && a.m_Version == b.m_Version;
    }
    static bool PlayableHandleOpInequality(PlayableHandle a, PlayableHandle b)
    {
        return !PlayableHandleOpEquality(a, b);
    }

    static void DefineClass(ro2ded::ClassBuilder<PlayableHandle>& c);
};

// The controller a node plays, driven as an animator's controller is: every
// member hands the engine the address of the handle inside the value, and
// each has a static form over a bare handle.
struct AnimatorControllerPlayable
{
    using H = PlayableHandle;
    static constexpr float kNoTime = -__builtin_inff();

    PlayableHandle handle;

    static int32_t StringToHash(System::String* name);
    static RuntimeAnimatorController* AnimatorControllerPlayableGetAnimatorController(H& h);
    int32_t get_layerCount() { return GetLayerCountInternal(handle); }
    static int32_t GetLayerCountInternal(H& h);
    System::String* AnimatorControllerPlayableGetLayerName(int32_t layerIndex);
    int32_t AnimatorControllerPlayableGetLayerIndex(System::String* layerName);
    float AnimatorControllerPlayableGetLayerWeight(int32_t layerIndex);
    void AnimatorControllerPlayableSetLayerWeight(int32_t layerIndex, float weight);
    System::String* AnimatorControllerPlayableResolveHash(int32_t hash);
    bool AnimatorControllerPlayableIsInTransition(int32_t layerIndex);
    bool AnimatorControllerPlayableHasState(int32_t layerIndex, int32_t stateId);
    AnimatorStateInfo AnimatorControllerPlayableGetCurrentAnimatorStateInfo(int32_t layerIndex);
    AnimatorStateInfo AnimatorControllerPlayableGetNextAnimatorStateInfo(int32_t layerIndex);
    AnimatorTransitionInfo AnimatorControllerPlayableGetAnimatorTransitionInfo(int32_t layerIndex);
    System::ArrayOf<AnimatorClipInfo>* AnimatorControllerPlayableGetCurrentAnimatorClipInfo(int32_t layerIndex);
    System::ArrayOf<AnimatorClipInfo>* AnimatorControllerPlayableGetNextAnimatorClipInfo(int32_t layerIndex);
    int32_t AnimatorControllerPlayableGetCurrentAnimatorClipInfoCount(int32_t layerIndex);
    int32_t AnimatorControllerPlayableGetNextAnimatorClipInfoCount(int32_t layerIndex);
    int32_t get_parameterCount();
    // The whole parameter array is fetched for every call; an index outside
    // it raises IndexOutOfRangeException.
    AnimatorControllerParameter* AnimatorControllerPlayableGetParameter(int32_t index);

    float AnimatorControllerPlayableGetFloat(System::String* name);
    float AnimatorControllerPlayableGetFloat(int32_t id);
    void AnimatorControllerPlayableSetFloat(System::String* name, float value);
    void AnimatorControllerPlayableSetFloat(int32_t id, float value);
    bool AnimatorControllerPlayableGetBool(System::String* name);
    bool AnimatorControllerPlayableGetBool(int32_t id);
    void AnimatorControllerPlayableSetBool(System::String* name, bool value);
    void AnimatorControllerPlayableSetBool(int32_t id, bool value);
    int32_t AnimatorControllerPlayableGetInteger(System::String* name);
    int32_t AnimatorControllerPlayableGetInteger(int32_t id);
    void AnimatorControllerPlayableSetInteger(System::String* name, int32_t value);
    void AnimatorControllerPlayableSetInteger(int32_t id, int32_t value);
    void AnimatorControllerPlayableSetTrigger(System::String* name);
    void AnimatorControllerPlayableSetTrigger(int32_t id);
    void AnimatorControllerPlayableResetTrigger(System::String* name);
    void AnimatorControllerPlayableResetTrigger(int32_t id);
    bool AnimatorControllerPlayableIsParameterControlledByCurve(System::String* name);
    bool AnimatorControllerPlayableIsParameterControlledByCurve(int32_t id);

    // The play operations: a name is hashed first; the layer defaults to -1,
    // the normalized time to -infinity and the fixed cross-fade offset to 0.
    static void CrossFadeInFixedTimeInternal(H& h, int32_t stateNameHash, float transitionDuration, int32_t layer,
                                             float fixedTime);
    static void CrossFadeInternal(H& h, int32_t stateNameHash, float transitionDuration, int32_t layer,
                                  float normalizedTime);
    static void PlayInFixedTimeInternal(H& h, int32_t stateNameHash, int32_t layer, float fixedTime);
    static void PlayInternal(H& h, int32_t stateNameHash, int32_t layer, float normalizedTime);
    void AnimatorControllerPlayableCrossFadeInFixedTime(System::String* stateName, float transitionDuration,
                                                        int32_t layer = -1, float fixedTime = 0.0f)
    {
        CrossFadeInFixedTimeInternal(handle, StringToHash(stateName), transitionDuration, layer, fixedTime);
    }
    void AnimatorControllerPlayableCrossFadeInFixedTime(int32_t stateNameHash, float transitionDuration,
                                                        int32_t layer = -1, float fixedTime = 0.0f)
    {
        CrossFadeInFixedTimeInternal(handle, stateNameHash, transitionDuration, layer, fixedTime);
    }
    void AnimatorControllerPlayableCrossFade(System::String* stateName, float transitionDuration, int32_t layer = -1,
                                             float normalizedTime = kNoTime)
    {
        CrossFadeInternal(handle, StringToHash(stateName), transitionDuration, layer, normalizedTime);
    }
    void AnimatorControllerPlayableCrossFade(int32_t stateNameHash, float transitionDuration, int32_t layer = -1,
                                             float normalizedTime = kNoTime)
    {
        CrossFadeInternal(handle, stateNameHash, transitionDuration, layer, normalizedTime);
    }
    void AnimatorControllerPlayablePlayInFixedTime(System::String* stateName, int32_t layer = -1,
                                                   float fixedTime = kNoTime)
    {
        PlayInFixedTimeInternal(handle, StringToHash(stateName), layer, fixedTime);
    }
    void AnimatorControllerPlayablePlayInFixedTime(int32_t stateNameHash, int32_t layer = -1, float fixedTime = kNoTime)
    {
        PlayInFixedTimeInternal(handle, stateNameHash, layer, fixedTime);
    }
    void AnimatorControllerPlayablePlay(System::String* stateName, int32_t layer = -1, float normalizedTime = kNoTime)
    {
        PlayInternal(handle, StringToHash(stateName), layer, normalizedTime);
    }
    void AnimatorControllerPlayablePlay(int32_t stateNameHash, int32_t layer = -1, float normalizedTime = kNoTime)
    {
        PlayInternal(handle, stateNameHash, layer, normalizedTime);
    }

    static void DefineClass(ro2ded::ClassBuilder<AnimatorControllerPlayable>& c);
};
// A clip's playable: every accessor hands the engine the address of the
// handle inside the value.
struct AnimationClipPlayable
{
    PlayableHandle handle;

    AnimationClip* AnimationClipPlayableGetClip();
    float AnimationClipPlayableGetSpeed();
    void AnimationClipPlayableSetSpeed(float value);
    bool AnimationClipPlayableGetApplyFootIK();
    void AnimationClipPlayableSetApplyFootIK(bool value);
    bool AnimationClipPlayableGetRemoveStartOffset();
    void AnimationClipPlayableSetRemoveStartOffset(bool value);

    static void DefineClass(ro2ded::ClassBuilder<AnimationClipPlayable>& c);
};

// A node that offsets its input's root by a position and a rotation.
struct AnimationOffsetPlayable
{
    PlayableHandle handle;

    Vector3 get_position() { return GetPosition(handle); }
    void set_position(Vector3 value) { SetPosition(handle, value); }
    Quaternion get_rotation() { return GetRotation(handle); }
    void set_rotation(Quaternion value) { SetRotation(handle, value); }
    // The getters hand the engine a zero-filled local to fill.
    static Vector3 GetPosition(PlayableHandle& h);
    static void SetPosition(PlayableHandle& h, Vector3 value);
    static Quaternion GetRotation(PlayableHandle& h);
    static void SetRotation(PlayableHandle& h, Quaternion value);

    static void DefineClass(ro2ded::ClassBuilder<AnimationOffsetPlayable>& c);
};
} // namespace Director
} // namespace Experimental
} // namespace DazazEngine

static_assert(sizeof(DazazEngine::Experimental::Director::PlayableHandle) == 16, "the native handle's layout");
static_assert(sizeof(DazazEngine::Experimental::Director::AnimatorControllerPlayable) == 16,
              "a handle and nothing else");
static_assert(sizeof(DazazEngine::Experimental::Director::AnimationClipPlayable) == 16, "a handle and nothing else");
static_assert(sizeof(DazazEngine::Experimental::Director::AnimationOffsetPlayable) == 16, "a handle and nothing else");
