/*
 * Sines and cosines are computed in double precision and narrowed to float. The degree versions
 * scale by degRad and reuse the radian ones, and the arc tangent is a rational approximation used
 * in place of std::atan2.
 */
#include "plugins/SkeletalAnimation/MathUtils.h"

#include <cmath>

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"

namespace SkeletalAnimation
{
float MathUtils::Sin(float radians)
{
    return static_cast<float>(std::sin(static_cast<double>(radians)));
}

float MathUtils::Cos(float radians)
{
    return static_cast<float>(std::cos(static_cast<double>(radians)));
}

float MathUtils::SinDeg(float degrees)
{
    return Sin(degrees * degRad);
}

float MathUtils::CosDeg(float degrees)
{
    return Cos(degrees * degRad);
}

// Zero x is handled first because the ratio would divide by it; (0, 0) gives 0. Ratios below 1 in
// size use z / (1 + 0.28 z²), steeper ones subtract a similar fraction from a quarter turn.
// Atan2(1, -2) has z = -0.5, gets -0.467, then adds PI for about 2.674.
float MathUtils::Atan2(float y, float x)
{
    if (x == 0.0f)
    {
        if (y > 0.0f)
            return PI_HALF;
        if (y == 0.0f)
            return 0.0f;
        return -PI_HALF;
    }
    float z = y / x;
    float atan;
    if (std::fabs(z) < 1.0f)
    {
        atan = z / (z * (z * 0.28f) + 1.0f);
        if (x < 0.0f)
            return atan + (y < 0.0f ? -PI : PI);
        return atan;
    }
    atan = PI_HALF - z / (z * z + 0.28f);
    return y < 0.0f ? atan - PI : atan;
}

// A NaN value fails both tests and comes back unchanged.
float MathUtils::Clamp(float value, float min, float max)
{
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

void MathUtils::DefineClass(ro2ded::ClassBuilder<MathUtils>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "MathUtils")
        .Method("Sin", &MathUtils::Sin)
        .Method("Cos", &MathUtils::Cos)
        .Method("SinDeg", &MathUtils::SinDeg)
        .Method("CosDeg", &MathUtils::CosDeg)
        .Method("Atan2", &MathUtils::Atan2)
        .Method("Clamp", &MathUtils::Clamp);
}
} // namespace SkeletalAnimation
