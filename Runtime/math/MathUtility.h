#pragma once

#include <cmath>
#include <cstring>

#include "Runtime/core/Types.h"

// Scalar helpers shared by the math types.

inline constexpr float kPI = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPI / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPI;

// Vectors shorter than this are treated as having no direction.
inline constexpr float kEpsilonNormalSqrt = 1e-5f;

inline UInt32 FloatBits(float f)
{
    UInt32 bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

inline float BitsToFloat(UInt32 bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

// Finite means the exponent bits are not all ones; this stays correct under
// -ffast-math, where std::isfinite may be folded away.
inline bool IsFinite(float f)
{
    return (FloatBits(f) & 0x7F800000u) != 0x7F800000u;
}
