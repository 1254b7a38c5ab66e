/*
 * Accumulates ambient and directional light into nine coefficients per colour channel and
 * rearranges them for the shaders. The array has no initial value, so call SetZero or assign a
 * whole object before the first addition.
 */
#include "Runtime/math/SphericalHarmonicsL2.h"

#include <cstring>

void SphericalHarmonicsL2::SetZero()
{
    std::memset(sh, 0, sizeof(sh));
}

SphericalHarmonicsL2& SphericalHarmonicsL2::operator+=(const SphericalHarmonicsL2& other)
{
    for (int i = 0; i < kFloatCount; ++i)
        sh[i] += other.sh[i];
    return *this;
}

void SphericalHarmonicsL2::AddWeighted(const SphericalHarmonicsL2& other, float weight)
{
    for (int i = 0; i < kFloatCount; ++i)
        sh[i] += other.sh[i] * weight;
}

void SphericalHarmonicsL2::AddAmbient(const ColorRGBA& color)
{
    // These are indices 0, 9 and 18, where each channel's constant term sits.
    sh[0 * kCoeffCount] += color.r;
    sh[1 * kCoeffCount] += color.g;
    sh[2 * kCoeffCount] += color.b;
}

void SphericalHarmonicsL2::AddDirectionalLight(const Vector3f& direction, const ColorRGBA& color)
{
    const float x = direction.x, y = direction.y, z = direction.z;

    // Real L2 basis functions evaluated at the direction.
    const float basis[kCoeffCount] = {
        0.282094806432724f,
        -0.48860251903533936f * y,
        0.48860251903533936f * z,
        -0.48860251903533936f * x,
        1.0925484895706177f * x * y,
        -1.0925484895706177f * y * z,
        0.946174681186676f * (z * z - 0.3333333432674408f),
        -1.0925484895706177f * x * z,
        0.5462742447853088f * (x * x - y * y),
    };
    // Per-coefficient scale of the light's projection onto the basis.
    static const float kFactor[kCoeffCount] = {
        0.2820947766304016f,   -0.3257349729537964f, 0.3257349729537964f,   -0.3257349729537964f, 0.27313709259033203f,
        -0.27313709259033203f, 0.07884789258241653f, -0.27313709259033203f, 0.13656854629516602f,
    };
    const float kColorScale = 0.009353694505989552f;
    const float channel[kChannelCount] = {color.r * kColorScale, color.g * kColorScale, color.b * kColorScale};

    for (int c = 0; c < kChannelCount; ++c)
        for (int i = 0; i < kCoeffCount; ++i)
            sh[c * kCoeffCount + i] += basis[i] * kFactor[i] * channel[c];
}

void SphericalHarmonicsL2::GetShaderConstants(Vector4f out[kShaderVectorCount]) const
{
    for (int c = 0; c < kChannelCount; ++c)
    {
        const float* s = sh + c * kCoeffCount;
        // The linear terms are reordered to x, y, z. The 3z² - 1 term is split: its -1 joins the
        // constant as s[0] - s[6], and its 3z² becomes 3 * s[6] in the second vector.
        out[c] = Vector4f(s[3], s[1], s[2], s[0] - s[6]);
        out[3 + c] = Vector4f(s[4], s[5], 3.0f * s[6], s[7]);
    }
    out[6] = Vector4f(sh[8], sh[kCoeffCount + 8], sh[2 * kCoeffCount + 8], 1.0f);
}

bool SphericalHarmonicsL2::operator==(const SphericalHarmonicsL2& other) const
{
    // The comparison is exact, and a non-number makes an object unequal even to itself.
    for (int i = 0; i < kFloatCount; ++i)
        if (sh[i] != other.sh[i])
            return false;
    return true;
}
