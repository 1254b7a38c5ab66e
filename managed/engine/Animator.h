#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "platform/ro2ded/System/Array.h"

// The script face of the animator component: its settings, controller
// parameters by name or hash, layers, state queries and play requests.
namespace DazazEngine
{
struct AnimatorStateInfo
{
    int32_t m_Name = 0;
    int32_t m_Path = 0;
    int32_t m_FullPath = 0;
    float m_NormalizedTime = 0.0f;
    float m_Length = 0.0f;
    float m_Speed = 0.0f;
    float m_SpeedMultiplier = 0.0f;
    int32_t m_Tag = 0;
    int32_t m_Loop = 0;

    float get_normalizedTime() const { return m_NormalizedTime; }
    float get_length() const { return m_Length; }
    int32_t get_shortNameHash() const { return m_Name; }
    bool get_loop() const { return m_Loop != 0; }
    static void DefineClass(ro2ded::ClassBuilder<AnimatorStateInfo>& c);
};

struct AnimationClip;

// One clip of a state and its blend weight; the clip is named by instance ID.
struct AnimatorClipInfo
{
    int32_t m_ClipInstanceID = 0;
    float m_Weight = 0.0f;

    AnimationClip* get_clip() const;
    float get_weight() const { return m_Weight; }
    static void DefineClass(ro2ded::ClassBuilder<AnimatorClipInfo>& c);
};

// A parameter of the animator's controller, as get_parameters fills it
// field by field.
struct AnimatorControllerParameter : System::Object
{
    System::String* m_Name = nullptr;
    int32_t m_Type = 0;
    float m_DefaultFloat = 0.0f;
    int32_t m_DefaultInt = 0;
    bool m_DefaultBool = false;

    System::String* get_name() { return m_Name; }
    int32_t get_nameHash();
    int32_t get_type() const { return m_Type; }
    float get_defaultFloat() const { return m_DefaultFloat; }
    int32_t get_defaultInt() const { return m_DefaultInt; }
    bool get_defaultBool() const { return m_DefaultBool; }
    static void DefineClass(ro2ded::ClassBuilder<AnimatorControllerParameter>& c);
};

struct Animator : Behaviour
{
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
    bool get_applyRootMotion();
    void set_applyRootMotion(bool value);
    int32_t get_updateMode();
    void set_updateMode(int32_t mode);
    bool get_isInitialized();
    bool get_isHuman();
    int32_t get_layerCount();
    System::String* GetLayerName(int32_t layerIndex);
    int32_t GetLayerIndex(System::String* layerName);
    float GetLayerWeight(int32_t layerIndex);
    void SetLayerWeight(int32_t layerIndex, float weight);
    int32_t get_parameterCount();
    System::ArrayOf<AnimatorControllerParameter*>* get_parameters();
    void SetTarget(int32_t targetIndex, float targetNormalizedTime);
    static int32_t StringToHash(System::String* name);
    // Parameters by name or by hash; failures are logged by the animator.
    void SetFloat(System::String* name, float value);
    void SetFloatHash(int32_t id, float value);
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

    static void DefineClass(ro2ded::ClassBuilder<Animator>& c);
};
} // namespace DazazEngine
