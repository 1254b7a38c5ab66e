#include "managed/engine/MathKernels.h"

#include <cmath>
#include <limits>

#include "Runtime/math/ColorTemperature.h"

namespace ManagedMathKernels
{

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

} // namespace ManagedMathKernels
