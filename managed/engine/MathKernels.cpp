#include "managed/engine/MathKernels.h"

#include <cmath>
#include <limits>

#include "Runtime/math/ColorTemperature.h"

namespace ManagedMathKernels
{
namespace MathKernelsDetail
{
// The permutation table of the gradient noise (the classic 256 entries).
const unsigned char kPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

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
