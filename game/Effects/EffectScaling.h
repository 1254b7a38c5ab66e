#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Array.h"

namespace DazazEngine
{
struct ParticleAnimator;
struct ParticleEmitter;
struct ParticleSystem;
struct TrailRenderer;
} // namespace DazazEngine

// Scales a whole effect to a target size: its transform, legacy emitters
// and animators, particle systems and trails, each value multiplied by the
// ratio of the new size to the one applied, so values authored at size 1
// stay in proportion.
struct EffectScaler : DazazEngine::MonoBehaviour
{
    // Sizes closer than this to the applied one change nothing.
    static constexpr float kTolerance = 0.01f;

    System::ArrayOf<DazazEngine::ParticleAnimator*>* animators = nullptr;
    System::ArrayOf<DazazEngine::ParticleEmitter*>* emitters = nullptr;
    System::ArrayOf<DazazEngine::ParticleSystem*>* particleSystems = nullptr;
    System::ArrayOf<DazazEngine::TrailRenderer*>* trails = nullptr;
    float targetScale = 1.0f;
    bool scaleTransform = true;
    float appliedScale = 1.0f;

    void SetTargetScale(float value) { targetScale = value; }
    void ResetScale();
    void Update();

    static void DefineClass(ro2ded::ClassBuilder<EffectScaler>& c);

private:
    // The parts below the object, inactive ones included, found once.
    void Gather();
};

// Keeps the start rotation of the particle systems below it at the negated
// local rotation of a target about one axis.
struct ParticleRotationFollow : DazazEngine::MonoBehaviour
{
    static constexpr float kDegreesToRadians = 0.017453292f;

    DazazEngine::Vector3 lastEuler{};
    System::ArrayOf<DazazEngine::ParticleSystem*>* particleSystems = nullptr;
    int32_t axis = 1;
    DazazEngine::Transform* target = nullptr;

    void Start();
    void Update();

    static void DefineClass(ro2ded::ClassBuilder<ParticleRotationFollow>& c);
};
