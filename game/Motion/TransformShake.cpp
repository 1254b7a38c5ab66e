/*
 * Runs a timed shake as alternating updates, tied together by atRest. Shake sets strength and
 * duration; Update then takes turns between adding fresh random offsets and negating those same
 * offsets, both through Apply. When the time is used up, Update invokes onFinished and undoes a
 * displacement still in place. Awake must have cached the transform before an offset is applied.
 */
#include "game/Motion/TransformShake.h"

#include "game/Utilities/SceneObjectHelpers.h"
#include "managed/engine/Random.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"

void TransformShake::Awake()
{
    shakeTransform = get_transform();
}

void TransformShake::Apply()
{
    SceneObjectHelpers::SetPositionIfChanged(shakeTransform, true,
                                             shakeTransform->TransformGetLocalPosition() + positionOffset);
    shakeTransform->TransformSetLocalEulerAngles(shakeTransform->TransformGetLocalEulerAngles() + rotationOffset);
}

// Valid only while displaced: it subtracts the last offset from the current pose, so movement made
// by others in between is kept.
void TransformShake::Flip()
{
    positionOffset = positionOffset * -1.0f;
    rotationOffset = rotationOffset * -1.0f;
    Apply();
}

void TransformShake::Shake(float duration, float s)
{
    // An s of 30 gives strength 0.3, so the first offsets lie within 3 units and 6 degrees.
    strength = s * 0.01f;
    timeLeft = duration;
    // The old offset must come off first; the next random one would overwrite it and the
    // displacement would stay.
    if (!atRest)
    {
        atRest = true;
        Flip();
    }
    shaking = true;
    currentDecay = decay;
    amplitude = strength;
}

void TransformShake::ResetAmplitude()
{
    currentDecay = decay;
    amplitude = strength;
}

void TransformShake::Update()
{
    if (!shaking)
        return;
    if (timeLeft > 0.0f)
    {
        timeLeft -= DazazEngine::Time::get_deltaTime();
        // An amplitude used up by decay starts again from strength. With a strength of zero or
        // less the time just runs out without movement.
        if (amplitude <= 0.0f)
            amplitude = strength;
        if (!(amplitude > 0.0f))
            return;
        if (atRest)
        {
            positionOffset = DazazEngine::Random::RandomInsideUnitSphere() * (amplitude * 10.0f);
            rotationOffset = DazazEngine::Random::RandomInsideUnitSphere() * (amplitude * 20.0f);
            amplitude -= currentDecay;
        }
        else
        {
            positionOffset = positionOffset * -1.0f;
            rotationOffset = rotationOffset * -1.0f;
        }
        atRest = !atRest;
        Apply();
        return;
    }
    // Cleared before the callback, so a Shake started from there stays on. That call also restores
    // the pose and sets atRest, which makes the check below return.
    shaking = false;
    if (onFinished != nullptr)
        onFinished->Invoke();
    if (atRest)
        return;
    atRest = true;
    Flip();
}

void ShakeFinishedCallback::DefineClass(ro2ded::ClassBuilder<ShakeFinishedCallback>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "ShakeFinishedCallback");
}

void TransformShake::DefineClass(ro2ded::ClassBuilder<TransformShake>& c)
{
    c.Name("Assembly-CSharp.dll", "", "TransformShake")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("shakeTransform", &TransformShake::shakeTransform)
        .Field("strength", &TransformShake::strength)
        .Field("decay", &TransformShake::decay)
        .Field("currentDecay", &TransformShake::currentDecay)
        .Field("amplitude", &TransformShake::amplitude)
        .Field("timeLeft", &TransformShake::timeLeft)
        .Field("shaking", &TransformShake::shaking)
        .Field("onFinished", &TransformShake::onFinished)
        .Field("rotationOffset", &TransformShake::rotationOffset)
        .Field("positionOffset", &TransformShake::positionOffset)
        .Field("atRest", &TransformShake::atRest)
        .Method("Awake", &TransformShake::Awake)
        .Method("Update", &TransformShake::Update)
        .Method("Shake", &TransformShake::Shake)
        .Method("IsShaking", &TransformShake::IsShaking)
        .Method("Stop", &TransformShake::Stop)
        .Method("ResetAmplitude", &TransformShake::ResetAmplitude)
        .Method("ClearFinished", &TransformShake::ClearFinished)
        .Method("Nothing", &TransformShake::Nothing);
}
