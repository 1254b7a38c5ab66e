#pragma once

#include <cmath>

#include "Runtime/Animation/ossira/math/float4.h"

// Three-lane vector helpers of the humanoid solvers; the fourth lane is
// carried along as given or zeroed where the result is a direction.
namespace ossira
{
namespace math
{
inline float4 cross3(const float4& a, const float4& b)
{
    return float4(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f);
}

inline float dot3(const float4& a, const float4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline float length3(const float4& a)
{
    return std::sqrt(dot3(a, a));
}

inline float4 mul3(const float4& a, const float4& b)
{
    return float4(a.x * b.x, a.y * b.y, a.z * b.z, 0.0f);
}

inline float4 vec3(const float4& a)
{
    return float4(a.x, a.y, a.z, 0.0f);
}

// Per lane 1/v, with lanes below 1e-9 in magnitude counted as 1.
inline float4 safeDivide3(const float4& a, const float4& s)
{
    const auto lane = [](float v, float d) { return std::fabs(d) < 1e-9f ? v : v / d; };
    return float4(lane(a.x, s.x), lane(a.y, s.y), lane(a.z, s.z), 0.0f);
}

// The shortest-arc rotation taking direction from onto direction to.
inline float4 quatArc(const float4& from, const float4& to)
{
    const float4 c = cross3(from, to);
    return quatNormalize(float4(c.x, c.y, c.z, dot3(from, to) + length3(from) * length3(to)));
}
} // namespace math
} // namespace ossira
