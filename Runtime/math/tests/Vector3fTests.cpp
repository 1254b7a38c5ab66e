/*
 * Checks the Vector3f free functions that turn, move, orthonormalize and normalize vectors, using
 * inputs whose results can be worked out by hand. Ordinary cases stand beside the awkward ones:
 * zero, opposite, parallel, huge and tiny vectors. Exact equality is asked only where a result
 * should be bit-for-bit the same; elsewhere a small tolerance absorbs float rounding.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/math/Vector3f.h"

TEST(Vector3f, SlerpRotatesAndBlendsLength)
{
    // Length and direction blend separately: lengths 1 and 2 give 1.5, and half of 90 degrees
    // gives 45. A plain linear blend would give (0.5, 1, 0), whose length is only about 1.118.
    const Vector3f mid = Slerp(Vector3f(1, 0, 0), Vector3f(0, 2, 0), 0.5f);
    EXPECT_NEAR(1.5f, Magnitude(mid), 1e-6f);
    EXPECT_NEAR(std::atan2(1.0, 1.0), std::atan2(mid.y, mid.x), 1e-6);
    EXPECT_NEAR(0.0f, mid.z, 1e-6f);

    // Opposite vectors turn about some perpendicular axis.
    const Vector3f half = Slerp(Vector3f(2, 0, 0), Vector3f(-4, 0, 0), 0.5f);
    // Lengths 2 and 4 meet at 3, and half of the 180 degree turn leaves nothing along x. The split
    // between y and z goes unchecked because it depends on the axis chosen.
    EXPECT_NEAR(3.0f, Magnitude(half), 1e-5f);
    EXPECT_NEAR(0.0f, half.x, 1e-5f);

    // A zero vector or parallel vectors blend linearly.
    EXPECT_TRUE(CompareApproximately(Vector3f(0.5f, 0, 0), Slerp(Vector3f::zero, Vector3f(1, 0, 0), 0.5f)));
    EXPECT_TRUE(CompareApproximately(Vector3f(2, 0, 0), Slerp(Vector3f(1, 0, 0), Vector3f(3, 0, 0), 0.5f)));
}

TEST(Vector3f, RotateTowardsLimitsAngleAndLength)
{
    // A step larger than the angle stops at the target direction.
    const Vector3f reached = RotateTowards(Vector3f(1, 0, 0), Vector3f(0, 3, 0), 10.0f, 1.0f);
    // The angle is about 1.57 radians, below the allowed 10, while the length may grow from 1 by
    // at most 1, so it stops at 2 instead of 3.
    EXPECT_NEAR(0.0f, reached.x, 1e-6f);
    EXPECT_NEAR(2.0f, reached.y, 1e-6f);

    const Vector3f partial = RotateTowards(Vector3f(2, 0, 0), Vector3f(0, 1, 0), 0.25f, 0.5f);
    // Neither limit reaches its target: 0.25 radians of the quarter turn, and length 2 shrinks by
    // 0.5 towards 1.
    EXPECT_NEAR(0.25, std::atan2(partial.y, partial.x), 1e-6);
    EXPECT_NEAR(1.5f, Magnitude(partial), 1e-6f);

    // Opposite vectors still turn by the allowed angle.
    const Vector3f away = RotateTowards(Vector3f(1, 0, 0), Vector3f(-1, 0, 0), 0.5f, 0.0f);
    // A length step of 0 keeps the length at 1.
    EXPECT_NEAR(std::cos(0.5), away.x, 1e-6);
    EXPECT_NEAR(1.0f, Magnitude(away), 1e-6f);

    // A zero vector falls back to moving.
    EXPECT_EQ(Vector3f(0, 0, 1), RotateTowards(Vector3f::zero, Vector3f(0, 0, 1), 0.1f, 5.0f));
}

TEST(Vector3f, MoveTowards)
{
    const Vector3f target(1.1f, -2.3f, 7.7f);
    // Exact equality requires the target itself on overshoot, without rounding left by adding a
    // step.
    EXPECT_EQ(target, MoveTowards(Vector3f(1, 2, 3), target, 100.0f));
    const Vector3f step = MoveTowards(Vector3f(0, 0, 0), Vector3f(0, 0, 10), 3.0f);
    EXPECT_TRUE(CompareApproximately(Vector3f(0, 0, 3), step));
}

TEST(Vector3f, OrthoNormalizeBuildsAnOrthonormalFrame)
{
    struct Case
    {
        Vector3f n, t, b;
    } cases[] = {
        {Vector3f(0, 3, 0), Vector3f(1, 1, 0), Vector3f(0, 0, 5)},
        {Vector3f(1, 2, 3), Vector3f(-2, 0.5f, 1), Vector3f(0.3f, 0.3f, -2)},
        {Vector3f(0, 0, 2), Vector3f(0, 0, 1), Vector3f(0, 0, 1)}, // degenerate tangent and binormal
        {Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 0, 0)}, // zero normal becomes x
    };
    for (const Case& c : cases)
    {
        Vector3f n = c.n, t = c.t, b = c.b;
        OrthoNormalize(&n, &t, &b);
        EXPECT_NEAR(1.0f, Magnitude(n), 1e-6f);
        EXPECT_NEAR(1.0f, Magnitude(t), 1e-6f);
        EXPECT_NEAR(1.0f, Magnitude(b), 1e-6f);
        EXPECT_NEAR(0.0f, Dot(n, t), 1e-6f);
        EXPECT_NEAR(0.0f, Dot(n, b), 1e-6f);
        EXPECT_NEAR(0.0f, Dot(t, b), 1e-6f);

        Vector3f n2 = c.n, t2 = c.t;
        OrthoNormalize(&n2, &t2);
        // Both overloads must normalize the first vector identically, so this comparison has no
        // tolerance.
        EXPECT_EQ(n, n2);
        EXPECT_TRUE(CompareApproximately(t, t2));
    }

    Vector3f n(0, 0, 0), t(0, 1, 0);
    OrthoNormalize(&n, &t);
    EXPECT_EQ(Vector3f(1, 0, 0), n);
    EXPECT_EQ(Vector3f(0, 1, 0), t);
}

TEST(Vector3f, OrthoNormalVectorFastIsPerpendicular)
{
    for (const Vector3f& n : {Vector3f(0, 0, 1), Vector3f(1, 0, 0), Vector3f(0.6f, 0, 0.8f), Vector3f(0, -0.8f, 0.6f)})
    {
        const Vector3f p = OrthoNormalVectorFast(n);
        EXPECT_NEAR(0.0f, Dot(n, p), 1e-6f);
        EXPECT_NEAR(1.0f, Magnitude(p), 1e-6f);
    }
}

TEST(Vector3f, NormalizeRobust)
{
    struct Case
    {
        Vector3f in;
        Vector3f expected;
        // Reciprocal of the input length, or 0 when the fallback (0, 1, 0) is expected. For (3,
        // -4, 0) the length is 5, hence 0.2.
        double invLength;
    } cases[] = {
        {Vector3f(1e30f, 1e30f, 0), Vector3f(0.70710678f, 0.70710678f, 0), 1.0 / (std::sqrt(2.0) * 1e30)},
        {Vector3f(1e-6f, 0, 0), Vector3f(0, 1, 0), 0.0},
        {Vector3f(0, 0, 0), Vector3f(0, 1, 0), 0.0},
        {Vector3f(3, -4, 0), Vector3f(0.6f, -0.8f, 0), 0.2},
        {Vector3f(0, 0, -2), Vector3f(0, 0, -1), 0.5},
        {Vector3f(1e-20f, 2e-20f, 3), Vector3f(0, 0, 1), 1.0 / 3.0},
    };
    for (const Case& c : cases)
    {
        // Starts at a value no case expects, so a call that leaves it unwritten fails.
        float invLength = -1.0f;
        const Vector3f v = NormalizeRobust(c.in, invLength);
        EXPECT_TRUE(CompareApproximately(c.expected, v, 1e-6f)) << c.in.x << " " << c.in.y << " " << c.in.z;
        // The tolerance scales with the expected value, so a case expecting 0 accepts exactly 0.
        EXPECT_NEAR(c.invLength, invLength, 1e-6 * c.invLength);
    }
}
