/*
 * Checks the ranges and integrals computed for MinMaxCurve values, the segmented polynomial form
 * behind them, and the cubic solver. CurveValue builds a scaled curve from keys, and
 * NumericIntegral gives a slow reference result that the closed forms are compared with. Curves
 * that fit neither polynomial form are tested too, where the ranges only have to enclose the
 * integral.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/ParticleSystem/MinMaxCurveIntegration.h"

namespace min_max_curve_integration_tests
{
typedef AnimationCurve::Keyframe Key;

// The keys go straight into the inner curve, so its cache has to be invalidated before the
// polynomial cache is rebuilt from them. Skipping either step could leave the value evaluating old
// data.
MinMaxCurve CurveValue(std::initializer_list<Key> keys, float scalar)
{
    MinMaxCurve value;
    value.Reset(kMinMaxCurveCurve, scalar);
    value.GetMaxCurve().curve.Assign(keys.begin(), keys.end());
    value.GetMaxCurve().curve.InvalidateCache();
    value.UpdatePolynomialCache();
    return value;
}

// The integral of the value from 0 to t by small steps, for comparison.
float NumericIntegral(MinMaxCurve& value, float t)
{
    // Samples the middle of each step, and sums in double so that 4000 small additions do not pile
    // up rounding error.
    const int steps = 4000;
    double sum = 0.0;
    for (int i = 0; i < steps; ++i)
        sum += value.Evaluate((i + 0.5f) * t / steps, 0.0f) * (t / steps);
    return float(sum);
}

TEST(MinMaxCurveRanges, ConstantsGiveOrderedRanges)
{
    MinMaxCurve constant;
    constant.Reset(kMinMaxCurveConstant, -2.0f);
    // The range of a single constant is widened to take in 0, so -2 gives [-2, 0]. Two constants,
    // below, give just [1, 3].
    const FloatRange value = GetValueRange(constant);
    EXPECT_EQ(-2.0f, value.lo);
    EXPECT_EQ(0.0f, value.hi);
    // Integrating -2 twice gives -t^2, which runs from 0 down to -1 at time 1.
    const FloatRange twice = GetDoubleIntegralRange(constant);
    EXPECT_EQ(-1.0f, twice.lo);
    EXPECT_EQ(0.0f, twice.hi);
    MinMaxCurve two;
    two.Reset(kMinMaxCurveTwoConstants, 3.0f);
    two.SetMinScalar(1.0f);
    EXPECT_EQ(1.0f, GetValueRange(two).lo);
    EXPECT_EQ(3.0f, GetValueRange(two).hi);
}

TEST(MinMaxCurveRanges, RisingLineIntegratesToItsArea)
{
    // The curve is t and the scalar 2, so the value is 2t, its integral t^2 and its double
    // integral t^3/3: 1 and 1/3 at time 1.
    MinMaxCurve line = CurveValue({Key(0, 0, 1, 1), Key(1, 1, 1, 1)}, 2.0f);
    ASSERT_TRUE(line.IsPolynomialCacheValid());
    const FloatRange once = GetIntegralRange(line);
    EXPECT_NEAR(0.0f, once.lo, 1e-6f);
    EXPECT_NEAR(1.0f, once.hi, 1e-5f);
    const FloatRange twice = GetDoubleIntegralRange(line);
    EXPECT_NEAR(0.0f, twice.lo, 1e-6f);
    EXPECT_NEAR(1.0f / 3.0f, twice.hi, 1e-5f);
    // A negative scalar keeps the range ordered.
    MinMaxCurve down = CurveValue({Key(0, 0.5f), Key(1, 1)}, -2.0f);
    // The keys 0.5 and 1 become -1 and -2, so the larger key now supplies the lower bound.
    const FloatRange flipped = GetValueRange(down);
    EXPECT_NEAR(-2.0f, flipped.lo, 1e-6f);
    EXPECT_NEAR(-1.0f, flipped.hi, 1e-6f);
}

TEST(MinMaxCurveRanges, ValueRangeFindsTheTurningPointInsideASegment)
{
    // A hump: rises from 0 with slope 4 and comes back to 0 at 1.
    MinMaxCurve hump = CurveValue({Key(0, 0, 4, 4), Key(1, 0, -4, -4)}, 1.0f);
    // The curve is 4t(1 - t), with its peak of 1 at t = 0.5. Both keys are 0, so looking at the
    // keys alone would give an empty range.
    const FloatRange range = GetValueRange(hump);
    EXPECT_NEAR(0.0f, range.lo, 1e-6f);
    EXPECT_NEAR(1.0f, range.hi, 1e-4f);
}

TEST(SegmentedPolynomialCurve, SegmentsCoverTheKeysWithConstantEnds)
{
    AnimationCurve inner;
    const Key keys[] = {Key(0.2f, 1), Key(0.7f, 3)};
    inner.Assign(keys, keys + 2);
    ASSERT_TRUE(SegmentedPolynomialCurve::CanBuildFrom(inner));
    SegmentedPolynomialCurve form;
    form.BuildFrom(inner, 2.0f);
    // One cubic lies between the keys, with a constant segment before 0.2 and another after 0.7.
    // The last one ends at 1.01, so time 1 still falls inside it.
    ASSERT_EQ(3, form.segmentCount);
    EXPECT_FLOAT_EQ(0.2f, form.segmentEnds[0]);
    EXPECT_FLOAT_EQ(0.7f, form.segmentEnds[1]);
    EXPECT_FLOAT_EQ(1.01f, form.segmentEnds[2]);
    // Index 3 is the constant term, already scaled: key values 1 and 3 times 2.
    EXPECT_EQ(2.0f, form.coefficients[0][3]);
    EXPECT_EQ(6.0f, form.coefficients[2][3]);

    // Eight keys from 0.1 to 0.8 need seven cubics and two constant ends, nine segments, one too
    // many. Moving the outer keys to 0 and 1 removes the ends and leaves seven.
    std::vector<Key> eight;
    for (int i = 1; i <= 8; ++i)
        eight.push_back(Key(i * 0.1f, float(i)));
    AnimationCurve many;
    many.Assign(eight.data(), eight.data() + eight.size());
    EXPECT_FALSE(SegmentedPolynomialCurve::CanBuildFrom(many));
    eight.front().time = 0.0f;
    eight.back().time = 1.0f;
    many.Assign(eight.data(), eight.data() + eight.size());
    EXPECT_TRUE(SegmentedPolynomialCurve::CanBuildFrom(many));

    // An empty curve counts as 1.
    AnimationCurve empty;
    form.BuildFrom(empty, 3.0f);
    EXPECT_EQ(1, form.segmentCount);
    EXPECT_EQ(3.0f, form.coefficients[0][3]);
}

// Both integrated forms agree with a numeric integration, the segmented one
// also for shapes the two-cubic form cannot hold.
TEST(SegmentedPolynomialCurve, IntegralsFollowTheCurve)
{
    const std::initializer_list<Key> shapes[] = {
        {Key(0, 1, 0, 2), Key(0.4f, 2, 0, 0), Key(1, 0.5f, -1, 0)},
        {Key(0.1f, 2), Key(0.3f, -1), Key(0.6f, 3), Key(0.9f, 1)},
    };
    for (const auto& keys : shapes)
    {
        MinMaxCurve value = CurveValue(keys, 1.5f);
        SegmentedPolynomialCurvePair segmented;
        segmented.BuildFrom(value);
        segmented.Integrate();
        // Integration rewrites the coefficients in place, so the double integral starts from a
        // freshly built pair.
        SegmentedPolynomialCurvePair twice;
        twice.BuildFrom(value);
        twice.DoubleIntegrate();
        // For the second shape these times land in each of its three cubics and in the constant
        // tail after 0.9.
        const float times[4] = {0.15f, 0.45f, 0.8f, 1.0f};
        float once[4], second[4];
        segmented.max.EvaluateIntegral4(times, once);
        twice.max.EvaluateDoubleIntegral4(times, second);
        for (int lane = 0; lane < 4; ++lane)
        {
            EXPECT_NEAR(NumericIntegral(value, times[lane]), once[lane], 2e-3f) << times[lane];
            // The second integral by the trapezoid rule over the first.
            double sum = 0.0;
            // Each of the 400 steps runs a full 4000-step integral, 1.6 million evaluations per
            // lane, so raising either count slows the test quickly.
            const int steps = 400;
            for (int i = 0; i < steps; ++i)
                sum += NumericIntegral(value, (i + 0.5f) * times[lane] / steps) * (times[lane] / steps);
            EXPECT_NEAR(float(sum), second[lane], 2e-3f) << times[lane];
        }
        // The two-cubic form is compared only for shapes it can represent.
        if (value.IsPolynomialCacheValid())
        {
            PolynomialCurvePair pair;
            pair.BuildFrom(value);
            pair.Integrate();
            for (const float t : times)
                EXPECT_NEAR(NumericIntegral(value, t), EvaluatePolynomialIntegral(pair.max, t), 2e-3f) << t;
        }
        // The integral range holds every integral along the way.
        const FloatRange range = GetIntegralRange(value);
        for (int i = 0; i <= 20; ++i)
        {
            const float integral = NumericIntegral(value, i / 20.0f);
            EXPECT_GE(integral, range.lo - 2e-3f);
            EXPECT_LE(integral, range.hi + 2e-3f);
        }
    }
}

TEST(MinMaxCurveRanges, CurvesBeyondEightSegmentsAreStillBounded)
{
    std::vector<Key> keys;
    for (int i = 0; i < 12; ++i)
        keys.push_back(Key(0.05f + i * 0.08f, (i % 2) ? 2.0f : -1.0f));
    MinMaxCurve value;
    value.Reset(kMinMaxCurveCurve, 1.0f);
    value.GetMaxCurve().curve.Assign(keys.data(), keys.data() + keys.size());
    value.GetMaxCurve().curve.InvalidateCache();
    value.UpdatePolynomialCache();
    // Twelve keys inside 0 to 1 need thirteen segments. This makes sure the bounds below come from
    // the path without the segmented form.
    ASSERT_FALSE(CanUseSegmentedPolynomial(value));
    const FloatRange range = GetIntegralRange(value);
    const FloatRange twice = GetDoubleIntegralRange(value);
    // No tolerance is allowed here, unlike in the test above, so these bounds have to leave some
    // room around the true integral.
    for (int i = 0; i <= 20; ++i)
    {
        const float integral = NumericIntegral(value, i / 20.0f);
        EXPECT_GE(integral, range.lo);
        EXPECT_LE(integral, range.hi);
    }
    // The double integral is 0 at time 0, so any valid range contains 0.
    EXPECT_LE(twice.lo, 0.0f);
    EXPECT_GE(twice.hi, 0.0f);
}

TEST(SolveCubic, RootsOfCubicsQuadraticsAndLines)
{
    float roots[3];
    // Coefficients go from the highest power down; this is (x - 1)(x - 2)(x - 3). The roots are
    // sorted first because their order is not part of what is tested.
    ASSERT_EQ(3, SolveCubic(1, -6, 11, -6, roots));
    std::vector<float> sorted(roots, roots + 3);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_NEAR(1.0f, sorted[0], 1e-4f);
    EXPECT_NEAR(2.0f, sorted[1], 1e-4f);
    EXPECT_NEAR(3.0f, sorted[2], 1e-4f);
    // One real root: x^3 + x + 2 = (x + 1)(x^2 - x + 2).
    ASSERT_EQ(1, SolveCubic(1, 0, 1, 2, roots));
    EXPECT_NEAR(-1.0f, roots[0], 1e-4f);
    // A zero leading coefficient falls back to the lower degree: x^2 - 3x + 2 has roots 1 and 2,
    // and 2x - 1 has 0.5.
    ASSERT_EQ(2, SolveCubic(0, 1, -3, 2, roots));
    EXPECT_NEAR(2.0f, std::max(roots[0], roots[1]), 1e-5f);
    ASSERT_EQ(1, SolveCubic(0, 0, 2, -1, roots));
    EXPECT_EQ(0.5f, roots[0]);
    // A bare constant has no root to report, and x^2 + 1 has no real one.
    EXPECT_EQ(0, SolveCubic(0, 0, 0, 1, roots));
    EXPECT_EQ(0, SolveCubic(0, 1, 0, 1, roots));
}
} // namespace min_max_curve_integration_tests
