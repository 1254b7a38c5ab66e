#pragma once

#include <bit>
#include <cmath>

#include "Runtime/core/Types.h"

// The polynomial approximations particle kernels place and align with: the
// same inputs give the same bits on every platform, so emitted positions are
// reproducible from a seed.
namespace particle_fast_math
{
constexpr float kPi = 3.14159274f;
constexpr float kTwoPi = 6.2831855f;

// Whole part toward zero, without the int32 conversion's range limit.
inline float Trunc(float v)
{
    return std::trunc(v);
}
// The truncation minus 1 when it lies above v.
inline float Floor(float v)
{
    const float t = std::trunc(v);
    return t > v ? t - 1.0f : t;
}

// The nearest integer, by adding and subtracting 2^23 with v's sign.
inline float Nearest(float v)
{
    const float big = std::copysign(8388608.0f, v);
    const float sum = v + big;
    return sum - big;
}

// x (2 pi - 41.34 x^2 + ...): sine of a quarter turn's fraction x in [-0.25, 0.25].
inline float SinePolynomial(float x)
{
    const float x2 = x * x;
    return x * (6.2831850f + x2 * (-41.341660f + x2 * (81.601822f + x2 * (-76.568619f + x2 * 39.657032f))));
}

inline float Cos(float a)
{
    const float t = a * 0.15915494f;
    return SinePolynomial(0.25f - std::fabs(t - Nearest(t)));
}

inline float Sin(float a)
{
    const float t = a * 0.15915494f - 0.25f;
    return SinePolynomial(0.25f - std::fabs(t - Nearest(t)));
}

// Cube root of s > 0 from its exponent and mantissa.
inline float CubeRoot(float s)
{
    const UInt32 bits = std::bit_cast<UInt32>(s);
    const float e = float(int((bits >> 23) & 0xFFu) - 127);
    const float m = std::bit_cast<float>((bits & 0x7FFFFFu) | 0x3F800000u) - 1.0f;
    float l = (e + 1.4379071f * m + m * m * (0.19438113f * m - 0.63228822f)) * 0.33333334f;
    l = l < -127.0f ? -127.0f : l;
    const float n = Floor(l);
    const float f = l - n;
    return (1.0f + 0.68227011f * f + 0.31772992f * f * f) * std::ldexp(1.0f, int(n));
}

inline float AtanPolynomial(float x)
{
    const float x2 = x * x;
    return x * (0.99999946f +
                x2 * (-0.33326459f +
                      x2 * (0.19881524f +
                            x2 * (-0.13487266f + x2 * (0.083871357f + x2 * (-0.037013143f + x2 * 0.0078625083f))))));
}

// atan(q) for q >= 0.
inline float Atan(float q)
{
    return q <= 1.0f ? AtanPolynomial(q) : 1.5707964f - AtanPolynomial(1.0f / q);
}

inline float Atan2(float y, float x)
{
    const float q = std::fabs(y / x);
    const float a = std::signbit(x) ? kPi - Atan(q) : Atan(q);
    return std::copysign(a, y);
}

// Degrees to radians as the kernels compute it.
inline float Radians(float degrees)
{
    return (degrees / 360.0f + degrees / 360.0f) * kPi;
}

// 0 for 0, as the kernels' square roots do.
inline float Sqrt(float v)
{
    return v > 0.0f ? std::sqrt(v) : 0.0f;
}
} // namespace particle_fast_math
