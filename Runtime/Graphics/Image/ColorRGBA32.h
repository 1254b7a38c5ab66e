#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/math/ColorRGBA.h"

// A colour of four bytes r, g, b, a.
struct ColorRGBA32
{
    UInt8 r = 0, g = 0, b = 0, a = 0;

    ColorRGBA32() = default;
    constexpr ColorRGBA32(UInt8 inR, UInt8 inG, UInt8 inB, UInt8 inA) : r(inR), g(inG), b(inB), a(inA) {}
    // Each channel clamped to [0, 1], times 255, plus one half, truncated.
    explicit ColorRGBA32(const ColorRGBA& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

    // R in the lowest byte, then G, B, A.
    UInt32 AsUInt32() const { return UInt32(r) | (UInt32(g) << 8) | (UInt32(b) << 16) | (UInt32(a) << 24); }
    ColorRGBA ToColorRGBA() const { return ColorRGBA(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }
    bool operator==(const ColorRGBA32& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }

    static UInt8 ToByte(float v)
    {
        // Not-a-number reads as 0 like values below 0.
        const float c = !(v >= 0.0f) ? 0.0f : (v > 1.0f ? 1.0f : v);
        return UInt8(int(c * 255.0f + 0.5f));
    }
};
