/*
 * Converts single colour channels between sRGB gamma and linear light, and copies a colour
 * temperature's tint into three floats.
 */
#include "managed/engine/MathKernels.h"

#include <cmath>

#include "Runtime/math/ColorTemperature.h"

namespace ManagedMathKernels
{
float GammaToLinear(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    if (c == 1.0f)
        return 1.0f;
    // Above one, a plain 2.2 power replaces the sRGB segment.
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
    // The leading :: selects the global one-argument function; alpha is dropped.
    const ColorRGBA color = ::CorrelatedColorTemperatureToRGB(kelvin);
    rgb[0] = color.r;
    rgb[1] = color.g;
    rgb[2] = color.b;
}

} // namespace ManagedMathKernels
