#pragma once

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Delegate.h"

namespace DazazEngine
{
struct Transform;
}

struct ShakeFinishedCallback : ro2ded::DelegateType<ShakeFinishedCallback, void()>
{
    static void DefineClass(ro2ded::ClassBuilder<ShakeFinishedCallback>& c);
};

// Shakes its object for a while: every other frame a random offset is added
// to the local position and rotation, and the frame between takes the same
// offset off again, so the object always comes back to its rest pose.
struct TransformShake : DazazEngine::MonoBehaviour
{
    using Vector3 = DazazEngine::Vector3;

    DazazEngine::Transform* shakeTransform = nullptr;
    float strength = 0.3f;
    float decay = 0.002f;
    float currentDecay = 0.0f;
    float amplitude = 0.0f;
    float timeLeft = 4.0f;
    bool shaking = false;
    ShakeFinishedCallback* onFinished = nullptr;
    Vector3 rotationOffset{};
    Vector3 positionOffset{};
    bool atRest = true;

    void Awake();
    void Update();
    // Strength in hundredths.
    void Shake(float duration, float s);
    bool IsShaking() { return shaking; }
    // Leaves the object where it is, possibly displaced by one offset.
    void Stop() { shaking = false; }
    void ResetAmplitude();
    void ClearFinished() { onFinished = nullptr; }
    void Nothing() {}

    static void DefineClass(ro2ded::ClassBuilder<TransformShake>& c);

private:
    void Apply();
    void Flip();
};
