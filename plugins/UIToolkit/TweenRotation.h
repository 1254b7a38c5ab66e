/*
 * Keeps the ends as angles rather than quaternions: applying an end converts it to a quaternion,
 * and capturing one converts the live rotation back to angles.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Transform.h"
#include "managed/engine/ValueTypes.h"
#include "plugins/UIToolkit/UITweener.h"

// Turns its object between two sets of Euler angles (degrees), angle by
// angle, or along the shortest arc with useSlerp.
struct TweenRotation : UITweener
{
    // Degrees per axis; angles beyond one turn keep their meaning here as long as useSlerp is off.
    DazazEngine::Vector3 from{};
    DazazEngine::Vector3 to{};
    bool useSlerp = false;
    // Filled by get_cachedTransform; use that getter, as this stays null until its first call.
    DazazEngine::Transform* cachedTransform = nullptr;

    DazazEngine::Quaternion get_value();
    void set_value(DazazEngine::Quaternion value);
    void TweenOnUpdate(float f, bool isFinished);
    void CaptureFrom() { from = get_value().QuaternionGetEulerAngles(); }
    void CaptureTo() { to = get_value().QuaternionGetEulerAngles(); }
    void ApplyFrom() { set_value(DazazEngine::Quaternion::QuaternionEulerFromVector(from)); }
    void ApplyTo() { set_value(DazazEngine::Quaternion::QuaternionEulerFromVector(to)); }

    DazazEngine::Transform* get_cachedTransform();
    static TweenRotation* Begin(DazazEngine::GameObject* go, float duration, DazazEngine::Quaternion rot);
    static void DefineClass(ro2ded::ClassBuilder<TweenRotation>& c);
};
