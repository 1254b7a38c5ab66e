#pragma once

#include <cmath>

#include "Runtime/math/Quaternionf.h"
#include "Runtime/math/Vector2f.h"

// The stored "Vector2f" form ("x", "y") over the math type's bytes.
struct Physics2DStoredVector2f : Vector2f
{
    static const char* GetTypeString() { return "Vector2f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};
static_assert(sizeof(Physics2DStoredVector2f) == sizeof(Vector2f), "view of the same bytes");

inline Physics2DStoredVector2f& AsStored2D(Vector2f& v)
{
    return static_cast<Physics2DStoredVector2f&>(v);
}

inline bool IsFinite2D(const Vector2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The angle about z of a rotation in radians: twice atan2(z, w), with z and w
// negated first when w < 0.
inline float TwistAboutZ(Quaternionf q)
{
    if (q.w < 0)
    {
        q.z = -q.z;
        q.w = -q.w;
    }
    return 2.0f * std::atan2(q.z, q.w);
}

inline Quaternionf RotationAboutZ2D(float radians)
{
    return Quaternionf(0, 0, std::sin(radians * 0.5f), std::cos(radians * 0.5f));
}
