#pragma once

#include <cmath>

namespace ossira
{
namespace math
{
// Four float lanes in one 16-byte slot; the blend kernels treat each value as
// one such vector.
struct alignas(16) float4
{
    float x, y, z, w;

    float4() = default;
    constexpr float4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    float4 operator+(const float4& o) const { return float4(x + o.x, y + o.y, z + o.z, w + o.w); }
    float4 operator-(const float4& o) const { return float4(x - o.x, y - o.y, z - o.z, w - o.w); }
    float4 operator-() const { return float4(-x, -y, -z, -w); }
    float4 operator*(float s) const { return float4(x * s, y * s, z * s, w * s); }
    float4& operator+=(const float4& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        w += o.w;
        return *this;
    }
    bool operator==(const float4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
};

// Three lanes of meaning in a float4 slot; the fourth lane is never stored.
struct float3 : float4
{
    float3() = default;
    constexpr float3(float x_, float y_, float z_, float w_ = 0.0f) : float4(x_, y_, z_, w_) {}
    constexpr float3(const float4& v) : float4(v) {}
};

struct xform
{
    float3 t = float3(0.0f, 0.0f, 0.0f);
    float4 q = float4(0.0f, 0.0f, 0.0f, 1.0f);
    float3 s = float3(1.0f, 1.0f, 1.0f);
};

inline float dot(const float4& a, const float4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// Hamilton product a ⊗ b: b's rotation first, then a's.
inline float4 quatMul(const float4& a, const float4& b)
{
    return float4(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                  a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

inline float4 quatConj(const float4& q)
{
    return float4(-q.x, -q.y, -q.z, q.w);
}

// q or -q, whichever lies in the same hemisphere as the reference.
inline float4 quatAlign(const float4& q, const float4& reference)
{
    return dot(q, reference) < 0.0f ? -q : q;
}

// A zero-length quaternion becomes the identity rather than NaN.
inline float4 quatNormalize(const float4& q)
{
    const float lengthSquared = dot(q, q);
    if (!(lengthSquared > 0.0f))
        return float4(0.0f, 0.0f, 0.0f, 1.0f);
    return q * (1.0f / std::sqrt(lengthSquared));
}
} // namespace math
} // namespace ossira
