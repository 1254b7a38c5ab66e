#pragma once

#include "Runtime/math/ColorRGBA.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/math/Vector4f.h"

// Third-order (L2) spherical harmonics lighting: nine coefficients per colour
// channel, channel-major (coefficient i of channel c at c * 9 + i). The basis
// order per channel is: constant; y, z, x; xy, yz, 3z^2 - 1, xz, x^2 - y^2.
class SphericalHarmonicsL2
{
public:
    enum
    {
        kCoeffCount = 9,
        kChannelCount = 3,
        kFloatCount = kCoeffCount * kChannelCount,
        kShaderVectorCount = 7,
    };

    float sh[kFloatCount];

    float& GetCoefficient(int channel, int index) { return sh[channel * kCoeffCount + index]; }
    float GetCoefficient(int channel, int index) const { return sh[channel * kCoeffCount + index]; }

    void SetZero();
    SphericalHarmonicsL2& operator+=(const SphericalHarmonicsL2& other);
    // this += other * weight.
    void AddWeighted(const SphericalHarmonicsL2& other, float weight);
    // Adds each colour channel to that channel's constant term, unscaled.
    void AddAmbient(const ColorRGBA& color);
    // Adds a directional light arriving from the unit direction.
    void AddDirectionalLight(const Vector3f& direction, const ColorRGBA& color);
    // Packs the coefficients into the seven vectors the shaders evaluate:
    // A_r, A_g, A_b, B_r, B_g, B_b, C.
    void GetShaderConstants(Vector4f out[kShaderVectorCount]) const;

    bool operator==(const SphericalHarmonicsL2& other) const;
    bool operator!=(const SphericalHarmonicsL2& other) const { return !(*this == other); }
};
