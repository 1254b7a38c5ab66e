/*
 * A plain value type for four float channels with component-wise arithmetic; nothing here clamps,
 * so results may leave 0..1.
 */
#pragma once

// A colour of four float32 channels; serialized as "ColorRGBA" with children
// "r", "g", "b", "a".
class ColorRGBA
{
public:
    float r, g, b, a;

    // Leaves the channels unset in a plain declaration, while ColorRGBA() or an empty brace
    // initialiser zeroes them.
    ColorRGBA() = default;
    constexpr ColorRGBA(float inR, float inG, float inB, float inA = 1.0f) : r(inR), g(inG), b(inB), a(inA) {}

    // Pointer and index access count on r, g, b, a lying in this order, so indices run 0..3.
    const float* GetPtr() const { return &r; }
    float& operator[](int i) { return (&r)[i]; }
    const float& operator[](int i) const { return (&r)[i]; }

    void Set(float inR, float inG, float inB, float inA)
    {
        r = inR;
        g = inG;
        b = inB;
        a = inA;
    }

    // Exact comparison without tolerance; a NaN channel makes a colour unequal even to itself.
    bool operator==(const ColorRGBA& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
};

inline ColorRGBA operator+(const ColorRGBA& x, const ColorRGBA& y)
{
    return ColorRGBA(x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a);
}
inline ColorRGBA operator-(const ColorRGBA& x, const ColorRGBA& y)
{
    return ColorRGBA(x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a);
}
inline ColorRGBA operator*(const ColorRGBA& c, float s)
{
    return ColorRGBA(c.r * s, c.g * s, c.b * s, c.a * s);
}
inline ColorRGBA operator*(const ColorRGBA& x, const ColorRGBA& y)
{
    return ColorRGBA(x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a);
}
// t is not limited, so values outside 0..1 extrapolate.
inline ColorRGBA Lerp(const ColorRGBA& x, const ColorRGBA& y, float t)
{
    return ColorRGBA(x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t);
}
