/*
 * Checks 2D gradient noise by the properties it must keep and by a few known values. Zeros at
 * lattice points, mirror symmetry and the period are probed over grids of samples. Extreme inputs
 * need only give a bounded result or NaN.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/math/PerlinNoise.h"

TEST(PerlinNoise, LatticePointsGiveZero)
{
    // Both ranges cross 0 and 256, so negative cells and the wrap of the lattice are covered.
    for (int x = -3; x <= 300; x += 7)
        for (int y = -2; y <= 260; y += 13)
            EXPECT_EQ(0.0f, PerlinNoise2D(float(x), float(y))) << x << ", " << y;
}

TEST(PerlinNoise, MirroredAboutBothAxesAndPeriodicAt256)
{
    for (float x = 0.13f; x < 9.0f; x += 0.71f)
        for (float y = 0.29f; y < 5.0f; y += 0.53f)
        {
            const float n = PerlinNoise2D(x, y);
            // Negating a float loses no bits, so mirrored samples must match exactly, unlike the
            // shifted ones below.
            EXPECT_EQ(n, PerlinNoise2D(-x, y));
            EXPECT_EQ(n, PerlinNoise2D(x, -y));
            EXPECT_EQ(n, PerlinNoise2D(-x, -y));
            // The fractions of x + 256 and x differ by float rounding only.
            EXPECT_NEAR(n, PerlinNoise2D(x + 256.0f, y), 1e-4f);
            EXPECT_NEAR(n, PerlinNoise2D(x, y + 256.0f), 1e-4f);
        }
}

TEST(PerlinNoise, MatchesTheReferenceGradientNoiseAtKnownPoints)
{
    // Values of the reference improved noise at z = 0, worked out apart from
    // this code with the published permutation.
    struct Case
    {
        float x, y, expected;
    };
    const Case cases[] = {
        {0.5f, 0.5f, -0.25f},
        {0.25f, 0.75f, -0.07763671875f},
        {3.7f, 1.2f, 0.3852256f},
        {10.1f, 200.9f, -0.1050188f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.expected, PerlinNoise2D(c.x, c.y), 2e-5f) << c.x << ", " << c.y;
}

TEST(PerlinNoise, HugeAndNonFiniteInputsStayDefined)
{
    // 3.0e9 is beyond a 32-bit int, where a plain float-to-int cast is undefined in C++.
    const float inputs[] = {3.0e9f, -3.0e9f, std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    for (float x : inputs)
    {
        const float n = PerlinNoise2D(x, 0.5f);
        EXPECT_TRUE(std::isnan(n) || std::fabs(n) <= 2.0f) << x;
    }
}
