#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "platform/ro2ded/System/Array.h"

// The script face of the animator component: what the toolkit's animation
// driver needs of it (play a state at a normalized time, evaluate by a signed
// delta, read the current state of a layer) and its culling mode.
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

// One clip a layer's state plays, with its share of the state's weight.
struct AnimatorClipInfo
{
    int32_t m_ClipInstanceID = 0;
    float m_Weight = 0.0f;

    AnimationClip* get_clip() const;
    float get_weight() const { return m_Weight; }
    static void DefineClass(ro2ded::ClassBuilder<AnimatorClipInfo>& c);
};

struct Animator : Behaviour
{
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int32_t layerIndex);
    // The state a layer is moving to; a short name hash of 0 outside a
    // transition.
    AnimatorStateInfo GetNextAnimatorStateInfo(int32_t layerIndex);
    System::ArrayOf<AnimatorClipInfo>* GetCurrentAnimatorClipInfo(int32_t layerIndex);
    System::ArrayOf<AnimatorClipInfo>* GetNextAnimatorClipInfo(int32_t layerIndex);
    int32_t get_layerCount();
    float GetLayerWeight(int32_t layerIndex);
    void Update(float deltaTime);
    void Play(System::String* stateName, int32_t layer, float normalizedTime);
    void PlayHash(int32_t stateNameHash, int32_t layer, float normalizedTime);
    void set_speed(float speed);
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
