#pragma once

#include "Runtime/math/Vector3f.h"

// normal·p + distance is the signed distance of p; a point is in front when
// it is >= 0.
struct Plane
{
    Vector3f normal = Vector3f(0, 0, 0);
    float distance = 0.0f;

    Plane() = default;
    constexpr Plane(const Vector3f& n, float d) : normal(n), distance(d) {}
    constexpr Plane(float a, float b, float c, float d) : normal(a, b, c), distance(d) {}

    float GetDistanceToPoint(const Vector3f& p) const { return Dot(normal, p) + distance; }
};

// Planes regrouped for four-wide tests: group g holds planes 4g..4g+3 as the
// four normal.x, the four normal.y, the four normal.z and the four distances.
// A short last group repeats the last plane.
struct PackedPlanes
{
    float nx[4];
    float ny[4];
    float nz[4];
    float d[4];
};
