#pragma once

#include <cmath>

#include "Runtime/core/Types.h"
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

// A layer mask as the 2D effectors store it ("BitField"). Version 1 kept
// only the lower layers: there bit 5 stood for every upper layer too.
struct BitField2D
{
    UInt32 m_Bits = 0;

    static const char* GetTypeString() { return "BitField"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Bits, "m_Bits", 0x400001);
        if (transfer.IsStoredVersion(1) && (m_Bits & 0x20) != 0)
            m_Bits |= 0xFFFF0000u;
    }
};
