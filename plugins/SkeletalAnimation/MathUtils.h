#pragma once

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Object.h"

namespace SkeletalAnimation
{
// The trigonometry every angle of the runtime goes through: single-precision
// results of double-precision sines, and a cheap arc tangent.
struct MathUtils : System::Object
{
    static constexpr float PI = 3.1415927f;
    static constexpr float PI_HALF = 1.5707964f;
    static constexpr float radDeg = 57.295776f;
    static constexpr float degRad = 0.017453292f;

    static float Sin(float radians);
    static float Cos(float radians);
    static float SinDeg(float degrees);
    static float CosDeg(float degrees);
    // Error below 0.005 radians.
    static float Atan2(float y, float x);
    static float Clamp(float value, float min, float max);

    static void DefineClass(ro2ded::ClassBuilder<MathUtils>& c);
};
} // namespace SkeletalAnimation
