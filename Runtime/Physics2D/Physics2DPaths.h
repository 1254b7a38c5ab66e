#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/Types.h"
#include "Runtime/core/object/PPtr.h"

class Collider2D;

// Integer path points of the polygon clipping, fixed point with 10,000,000
// steps per unit, and the outlines a composite collider keeps per feeding
// collider.
struct IntPoint
{
    SInt64 X = 0;
    SInt64 Y = 0;

    static const char* GetTypeString() { return "IntPoint"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(X, "X");
        transfer.Transfer(Y, "Y");
    }
};
static_assert(sizeof(IntPoint) == 16, "two 64-bit coordinates");

typedef std::vector<IntPoint> Path;
typedef std::vector<Path> Paths;

constexpr double kFixedPointScale2D = 10000000.0;

// Truncated toward zero; single precision for outlines from shapes.
inline SInt64 ToFixedPoint2D(float value)
{
    return static_cast<SInt64>(value * 10000000.0f);
}
// Double precision for points that went through a 2D transform.
inline SInt64 ToFixedPoint2D(double value)
{
    return static_cast<SInt64>(value * kFixedPointScale2D);
}
inline float FromFixedPoint2D(SInt64 value)
{
    return static_cast<float>(value) * 0.0000001f;
}

// One feeding collider of a composite and its outlines in the composite's
// space.
struct SubCollider
{
    PPtr<Collider2D> m_Collider;
    Paths m_ColliderPaths;

    static const char* GetTypeString() { return "SubCollider"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Collider, "m_Collider");
        transfer.Transfer(m_ColliderPaths, "m_ColliderPaths");
    }
};
