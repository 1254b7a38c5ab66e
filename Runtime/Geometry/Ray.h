#pragma once

#include "Runtime/math/Vector3f.h"

// The direction need not be unit length; distances along the ray are then in
// units of its length.
struct Ray
{
    Vector3f origin = Vector3f(0, 0, 0);
    Vector3f direction = Vector3f(0, 0, 1);

    Ray() = default;
    constexpr Ray(const Vector3f& o, const Vector3f& d) : origin(o), direction(d) {}

};
