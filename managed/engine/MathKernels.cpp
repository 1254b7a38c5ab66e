#include "managed/engine/MathKernels.h"

#include <cmath>
#include <limits>

#include "Runtime/math/ColorTemperature.h"
#include "Runtime/math/ImprovedNoisePermutation.h"

namespace ManagedMathKernels
{
namespace MathKernelsDetail
{
// The permutation table of the gradient noise (the classic 256 entries).
const UInt8* const kPermutation = kImprovedNoisePermutation;

int Hash(int i)
{
    return kPermutation[i & 255];
}
float Fade(float t)
{
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}
float Gradient(int hash, float x, float y)
{
    const int h = hash & 7;
    const float u = h < 4 ? x : y;
    const float v = h < 4 ? y : x;
    return ((h & 1) != 0 ? -u : u) + ((h & 2) != 0 ? -2.0f * v : 2.0f * v);
}
float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}
} // namespace MathKernelsDetail

bool IntersectRayAABB(const float* origin, const float* direction, const float* center, const float* extents,
                      float* distance)
{
    float tMin = -std::numeric_limits<float>::infinity();
    float tMax = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis)
    {
        const float lo = center[axis] - extents[axis];
        const float hi = center[axis] + extents[axis];
        if (std::fabs(direction[axis]) < 1e-12f)
        {
            if (origin[axis] < lo || origin[axis] > hi)
                return false;
            continue;
        }
        const float inverse = 1.0f / direction[axis];
        float t0 = (lo - origin[axis]) * inverse;
        float t1 = (hi - origin[axis]) * inverse;
        if (t0 > t1)
        {
            const float swap = t0;
            t0 = t1;
            t1 = swap;
        }
        tMin = t0 > tMin ? t0 : tMin;
        tMax = t1 < tMax ? t1 : tMax;
        if (tMin > tMax)
            return false;
    }
    if (tMax < 0.0f)
        return false;
    *distance = tMin > 0.0f ? tMin : 0.0f;
    return true;
}

float GammaToLinear(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    if (c == 1.0f)
        return 1.0f;
    return std::pow(c, 2.2f);
}

float LinearToGamma(float c)
{
    if (c <= 0.0f)
        return 0.0f;
    if (c <= 0.0031308f)
        return c * 12.92f;
    if (c < 1.0f)
        return 1.055f * std::pow(c, 0.4166667f) - 0.055f;
    if (c == 1.0f)
        return 1.0f;
    return std::pow(c, 0.45454547f);
}

void CorrelatedColorTemperatureToRGB(float kelvin, float* rgb)
{
    const ColorRGBA color = ::CorrelatedColorTemperatureToRGB(kelvin);
    rgb[0] = color.r;
    rgb[1] = color.g;
    rgb[2] = color.b;
}

float PerlinNoise2D(float x, float y)
{
    using namespace MathKernelsDetail;
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int ix = static_cast<int>(fx) & 255;
    const int iy = static_cast<int>(fy) & 255;
    x -= fx;
    y -= fy;
    const float u = Fade(x);
    const float v = Fade(y);
    const int a = Hash(ix) + iy;
    const int b = Hash(ix + 1) + iy;
    const float n00 = Gradient(Hash(a), x, y);
    const float n10 = Gradient(Hash(b), x - 1.0f, y);
    const float n01 = Gradient(Hash(a + 1), x, y - 1.0f);
    const float n11 = Gradient(Hash(b + 1), x - 1.0f, y - 1.0f);
    // The gradients reach about +-2 at the corners' reach; halve to the
    // usual range.
    return Lerp(Lerp(n00, n10, u), Lerp(n01, n11, u), v) * 0.5f;
}
} // namespace ManagedMathKernels
