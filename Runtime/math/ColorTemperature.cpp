/*
 * Evaluates fitted ratios of quadratics and lines in thousands of kelvin, switching formulas at
 * 6.57, then clamps each channel.
 */
#include "Runtime/math/ColorTemperature.h"

#include <algorithm>

ColorRGBA CorrelatedColorTemperatureToRGB(float kelvin)
{
    const float k = kelvin < 1000.0f ? 1.0f : std::min(kelvin, 40000.0f) / 1000.0f;
    const float k2 = k * k;
    float r, g, b;
    // These formulas hold on their own side only: the upper denominators reach zero near k = 3.5
    // and 2.7. For 6500 K, g is about 0.943.
    if (k < 6.57f)
    {
        r = 1.0f;
        g = (414.271f * k - 399.809f + 111.543f * k2) / (164.143f * k + 2779.24f + 84.7356f * k2);
    }
    else
    {
        r = (0.216422f * k + 1.35651f + 0.000633715f * k2) / (0.918711f * k - 3.24223f);
        g = (734.616f * k + 1370.38f + 0.689955f * k2) / (1699.87f * k - 4625.69f);
    }
    if (k > 6.57f)
        b = 1.0f;
    else
        b = (348.963f - 523.53f * k + 183.62f * k2) / (2848.82f - 214.52f * k + 78.8614f * k2);
    return ColorRGBA(std::clamp(r, 0.0f, 1.0f), std::clamp(g, 0.0f, 1.0f), std::clamp(b, 0.0f, 1.0f), 1.0f);
}
