/*
 * Checks second-order spherical harmonics lighting, held as nine coefficients for each colour
 * channel. Ambient and directional light are added to a zeroed set, which is then read either
 * directly or through the seven packed shader vectors. A local evaluator turns those vectors back
 * into a value for a normal, so the directional test covers projection and packing together. The
 * last test covers weighted and plain addition.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/math/SphericalHarmonicsL2.h"

// Kept apart from the other test files of its executable (jumbo units).
namespace spherical_harmonics_l2_tests
{
namespace
{
constexpr double kPi = 3.14159265358979323846;

// The shaders' evaluation of the seven packed vectors at normal n.
double EvaluatePacked(const Vector4f packed[7], int channel, const Vector3f& n)
{
    // Vectors 0 to 2 hold the linear terms and constant of one channel each, and 3 to 5 four of
    // its quadratic terms. Vector 6 holds the x^2 - y^2 term of all three channels.
    const Vector4f& a = packed[channel];
    const Vector4f& b = packed[3 + channel];
    const double c = packed[6][channel];
    return a.x * n.x + a.y * n.y + a.z * n.z + a.w + b.x * n.x * n.y + b.y * n.y * n.z + b.z * n.z * n.z +
           b.w * n.x * n.z + c * (n.x * n.x - n.y * n.y);
}
} // namespace

TEST(SphericalHarmonicsL2, AmbientGoesToTheConstantTerms)
{
    SphericalHarmonicsL2 sh;
    sh.SetZero();
    sh.AddAmbient(ColorRGBA(1.0f, 0.5f, 0.0f, 1.0f));
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
    {
        // Channels are stored one after another, so index 9 is the constant term of green; blue
        // stays 0 because its ambient is 0.
        const float expected = i == 0 ? 1.0f : (i == 9 ? 0.5f : 0.0f);
        EXPECT_EQ(expected, sh.sh[i]) << i;
    }
    Vector4f packed[7];
    sh.GetShaderConstants(packed);
    EXPECT_EQ(Vector4f(0, 0, 0, 1), packed[0]);
    EXPECT_EQ(Vector4f(0, 0, 0, 0.5f), packed[1]);
    // The w of the last vector belongs to no channel and is fixed at 1.
    EXPECT_EQ(Vector4f(0, 0, 0, 1), packed[6]);
}

TEST(SphericalHarmonicsL2, DirectionalLightAlongZTouchesOnlyZonalTerms)
{
    SphericalHarmonicsL2 sh;
    sh.SetZero();
    sh.AddDirectionalLight(Vector3f(0, 0, 1), ColorRGBA(1, 1, 1, 1));
    for (int c = 0; c < 3; ++c)
    {
        for (int i = 0; i < 9; ++i)
        {
            // The other basis functions contain a factor x or y, or x^2 - y^2, and so vanish
            // exactly for a light along z.
            if (i == 0 || i == 2 || i == 6)
                EXPECT_NE(0.0f, sh.GetCoefficient(c, i)) << c << " " << i;
            else
                EXPECT_EQ(0.0f, sh.GetCoefficient(c, i)) << c << " " << i;
        }
    }
}

TEST(SphericalHarmonicsL2, DirectionalLightEvaluatesToTheBandLimitedCosineLobe)
{
    // By the addition theorem, a light from d evaluated at n depends only on
    // mu = d.n: scale * colour / (4 pi) * (1 + 2 mu + 5/8 (3 mu^2 - 1)).
    const double kScale = 0.009353694505989552;
    const Vector3f directions[] = {Vector3f(0, 0, 1), Normalize(Vector3f(1, 2, -2)),
                                   Normalize(Vector3f(-0.3f, 0.1f, 0.9f))};
    const Vector3f normals[] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Normalize(Vector3f(1, 1, 1)),
                                Normalize(Vector3f(-2, 0.5f, -1))};
    const ColorRGBA color(2.0f, 0.5f, 1.0f, 1.0f);
    for (const Vector3f& d : directions)
    {
        SphericalHarmonicsL2 sh;
        sh.SetZero();
        sh.AddDirectionalLight(d, color);
        Vector4f packed[7];
        sh.GetShaderConstants(packed);
        EXPECT_EQ(1.0f, packed[6].w);
        for (const Vector3f& n : normals)
        {
            const double mu = Dot(d, n);
            // At mu = 1 this is 4.25 / (4 pi), about 0.338. At mu = -0.5 it is about -0.012: the
            // truncated series dips below zero, and the negative value must not be clamped.
            const double lobe = (1.0 + 2.0 * mu + 5.0 / 8.0 * (3.0 * mu * mu - 1.0)) / (4.0 * kPi);
            // The expected values are only around 1e-3, which is why the tolerance is as small as
            // 1e-8.
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(kScale * color[c] * lobe, EvaluatePacked(packed, c, n), 1e-8) << c;
        }
    }
}

TEST(SphericalHarmonicsL2, AddWeightedAndSum)
{
    SphericalHarmonicsL2 a, b;
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
    {
        // The two ramps run in opposite directions, so every sum is 100 while each weighted result
        // depends on its index: at 10 it is 10 + 0.5 * 90 = 55. These values are exact in float,
        // so equality can be tested.
        a.sh[i] = float(i);
        b.sh[i] = float(100 - i);
    }
    SphericalHarmonicsL2 unchanged = a;
    unchanged.AddWeighted(b, 0.0f);
    EXPECT_EQ(a, unchanged);

    SphericalHarmonicsL2 weighted = a;
    weighted.AddWeighted(b, 0.5f);
    SphericalHarmonicsL2 sum = a;
    sum += b;
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
    {
        EXPECT_EQ(float(i) + 0.5f * float(100 - i), weighted.sh[i]);
        EXPECT_EQ(100.0f, sum.sh[i]);
    }
}
} // namespace spherical_harmonics_l2_tests
