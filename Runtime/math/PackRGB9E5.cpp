/*
 * Picks one exponent from the largest clamped channel, then rounds all three to 9-bit mantissas at
 * that shared step.
 */
#include "Runtime/math/PackRGB9E5.h"

#include <cmath>
#include <cstring>

namespace PackRGB9E5_cpp
{
constexpr float kMaxValue = 65408.0f;

float Clamp(float value)
{
    // Written so that a non-number fails the first test and becomes 0.
    if (!(value > 0.0f))
        return 0.0f;
    return value < kMaxValue ? value : kMaxValue;
}

// floor(log2(m)) read from the float's exponent field.
int FloorLog2(float m)
{
    UInt32 bits;
    std::memcpy(&bits, &m, sizeof(bits));
    return int((bits >> 23) & 0xFF) - 127;
}
} // namespace PackRGB9E5_cpp

UInt32 PackRGB9E5(float red, float green, float blue)
{
    using namespace PackRGB9E5_cpp;
    const float r = Clamp(red), g = Clamp(green), b = Clamp(blue);
    const float m = r > g ? (r > b ? r : b) : (g > b ? g : b);
    int e = FloorLog2(m);
    // Zero reads as -127 from FloorLog2; raising it to -16 stores exponent 0.
    if (e < -16)
        e = -16;
    float f = std::ldexp(1.0f, e - 8);
    // A largest channel of 1.999 rounds to 512, one past 9 bits, so the step doubles and it packs
    // as 256.
    if (std::floor(m / f + 0.5f) == 512.0f)
    {
        f *= 2.0f;
        ++e;
    }
    const UInt32 rm = UInt32(std::floor(r / f + 0.5f)) & 0x1FF;
    const UInt32 gm = UInt32(std::floor(g / f + 0.5f)) & 0x1FF;
    const UInt32 bm = UInt32(std::floor(b / f + 0.5f)) & 0x1FF;
    return rm | gm << 9 | bm << 18 | UInt32(e + 16) << 27;
}
