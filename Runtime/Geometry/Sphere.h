#pragma once

#include "Runtime/math/Vector3f.h"

// The radius follows the centre so a sphere reads as one four-float vector.
struct Sphere
{
    Vector3f center = Vector3f(0, 0, 0);
    float radius = 0.0f;

    Sphere() = default;
    constexpr Sphere(const Vector3f& c, float r) : center(c), radius(r) {}
};
static_assert(sizeof(Sphere) == 16, "a sphere is one four-float vector");
