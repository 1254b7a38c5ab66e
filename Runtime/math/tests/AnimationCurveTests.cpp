/*
 * Checks how curves store, find and evaluate keys, including wrap modes beyond the ends, stepped
 * segments and invalid input. Evaluate and EvaluateClamp work with separate caches, each holding a
 * time span, coefficients and a segment index. Changing keys or wrap modes must invalidate what
 * was cached, so tests often evaluate first and then look at the cache. Expected values come from
 * small hand-made curves or from a reference Hermite computed here in double precision.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/math/AnimationCurve.h"

// Kept apart from the other test files of its executable (jumbo units).
namespace animation_curve_tests
{
namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

AnimationCurve MakeCurve(std::initializer_list<Keyframe> keys)
{
    AnimationCurve curve;
    for (const Keyframe& k : keys)
        curve.AddKey(k);
    return curve;
}

Keyframe Key(float time, float value, float inSlope = 0.0f, float outSlope = 0.0f)
{
    return Keyframe(time, value, inSlope, outSlope);
}

// Textbook cubic Hermite between the two keys around t, in double.
double ReferenceHermite(const AnimationCurve& curve, double t)
{
    const int n = curve.GetKeyCount();
    int i = 0;
    // Stops at the last segment, so i + 1 stays a valid key, and a time exactly on an inner key
    // uses the segment to its right. The curve must have at least two keys.
    while (i + 2 < n && curve.GetKey(i + 1).time <= t)
        ++i;
    const Keyframe& a = curve.GetKey(i);
    const Keyframe& b = curve.GetKey(i + 1);
    const double dx = double(b.time) - a.time;
    const double s = (t - a.time) / dx;
    const double h00 = 2 * s * s * s - 3 * s * s + 1, h10 = s * s * s - 2 * s * s + s;
    const double h01 = -2 * s * s * s + 3 * s * s, h11 = s * s * s - s * s;
    // Slopes are per unit of time while s runs from 0 to 1, hence the factor dx. Infinite slopes
    // are not treated as steps, so the curves passed in must have finite ones.
    return h00 * a.value + h10 * dx * a.outSlope + h01 * b.value + h11 * dx * b.inSlope;
}

bool CacheIsInvalid(const AnimationCurve::Cache& c)
{
    // A start time of +infinity marks a cache without contents, since no finite time lies at or
    // after it.
    return c.time == kInf && c.index == 0;
}

// Within its keys the value is twice the time, so an expected result below is simply twice the
// wrapped time.
AnimationCurve RampCurve()
{
    // Keys (0, 0) and (2, 4) with the linear slope 2 on both.
    return MakeCurve({Key(0, 0, 2, 2), Key(2, 4, 2, 2)});
}
} // namespace

TEST(AnimationCurve, DefaultState)
{
    AnimationCurve curve;
    EXPECT_EQ(0, curve.GetKeyCount());
    EXPECT_EQ(2, curve.GetPreInfinityInternal());
    EXPECT_EQ(2, curve.GetPostInfinityInternal());
    EXPECT_EQ(4, curve.GetRotationOrder());
    EXPECT_TRUE(CacheIsInvalid(curve.GetCache()));
    EXPECT_TRUE(CacheIsInvalid(curve.GetClampCache()));
    // An empty curve reports an inverted range, with its start above its end, so no time falls
    // inside it.
    EXPECT_EQ(kInf, curve.GetRange().first);
    EXPECT_EQ(-kInf, curve.GetRange().second);
    EXPECT_FALSE(curve.IsValid());
    EXPECT_EQ(kMemDynamicArray, curve.GetKeys().get_memory_label());
}

TEST(AnimationCurve, SingleKeyIgnoresTimeAndCaches)
{
    // The slopes of 1 would show up in the results if the curve were extended beyond its key; the
    // value must be 7 everywhere.
    AnimationCurve curve = MakeCurve({Key(3, 7, 1, 1)});
    for (float t : {-100.0f, 0.0f, 3.0f, 4.5f, 1e9f})
    {
        EXPECT_EQ(7.0f, curve.Evaluate(t));
        EXPECT_EQ(7.0f, curve.EvaluateWithoutCache(t));
        EXPECT_EQ(7.0f, curve.EvaluateClamp(t));
    }
    // A constant needs no segment data, so all these calls leave the caches as they were.
    EXPECT_TRUE(CacheIsInvalid(curve.GetCache()));
    EXPECT_TRUE(CacheIsInvalid(curve.GetClampCache()));
}

TEST(AnimationCurve, EmptyOrUnboundedCurveEvaluatesToZero)
{
    AnimationCurve empty;
    EXPECT_EQ(0.0f, empty.Evaluate(1.0f));

    const AnimationCurve openEnd = MakeCurve({Key(0, 5), Key(kInf, 6)});
    const AnimationCurve openStart = MakeCurve({Key(-kInf, 5), Key(0, 6)});
    // MakeCurve drops refused keys silently; the counts prove that keys at infinite times were
    // accepted and that the zeros below do not come from shorter curves.
    ASSERT_EQ(2, openEnd.GetKeyCount());
    ASSERT_EQ(2, openStart.GetKeyCount());
    for (float t : {-1.0f, 0.0f, 0.5f, 10.0f})
    {
        EXPECT_EQ(0.0f, openEnd.Evaluate(t)) << t;
        EXPECT_EQ(0.0f, openStart.Evaluate(t)) << t;
    }
    EXPECT_FALSE(openEnd.IsValid());
}

TEST(AnimationCurve, SegmentsAreHermiteAndStepsHold)
{
    // Both keys are flat, so the segment is an S-shaped ease; it still crosses 0.5 at its
    // midpoint.
    AnimationCurve linear = MakeCurve({Key(0, 0), Key(1, 1)});
    EXPECT_FLOAT_EQ(0.5f, linear.Evaluate(0.5f));

    // An infinite outgoing slope holds the left value up to, but not including, the time of the
    // next key, as the check at 1 shows.
    AnimationCurve stepped = MakeCurve({Key(0, 0, 0, kInf), Key(1, 1)});
    for (float t : {0.0f, 0.25f, 0.5f, 0.999f})
    {
        EXPECT_EQ(0.0f, stepped.Evaluate(t)) << t;
        EXPECT_EQ(0.0f, stepped.EvaluateWithoutCache(t)) << t;
        EXPECT_EQ(0.0f, stepped.EvaluateClamp(t)) << t;
    }
    EXPECT_EQ(1.0f, stepped.Evaluate(1.0f));

    // Only +infinity steps.
    AnimationCurve negative = MakeCurve({Key(0, 0, 0, 0), Key(1, 1, -kInf, 0)});
    EXPECT_NE(0.0f, negative.EvaluateWithoutCache(0.5f));
}

TEST(AnimationCurve, CachedEvaluationMatchesHermiteAcrossSearchPaths)
{
    const AnimationCurve curve =
        MakeCurve({Key(0, 1, 0, 2), Key(0.5f, 2, -1, 3), Key(1.25f, -1, 0.5f, 0.5f), Key(2, 0, 4, -2), Key(3, 3, 1, 1),
                   Key(3.1f, 3.5f, 0, 0), Key(5, -2, -3, 2), Key(6, 0, 1, 0)});
    // Forward and backward in small steps (hinted search), then jumps
    // (bisection), all through the curve's own cache and a caller's cache.
    std::vector<float> times;
    for (float t = 0.0f; t < 6.0f; t += 0.07f)
        times.push_back(t);
    for (float t = 5.99f; t >= 0.0f; t -= 0.13f)
        times.push_back(t);
    for (float t : {5.5f, 0.1f, 3.05f, 1.0f, 5.99f, 0.0f, 2.0f})
        times.push_back(t);

    // Kept across the whole loop, so each evaluation meets the segment and index left by the one
    // before.
    AnimationCurve::Cache ownCache;
    for (float t : times)
    {
        const double expected = ReferenceHermite(curve, t);
        EXPECT_NEAR(expected, curve.Evaluate(t), 2e-5) << t;
        EXPECT_NEAR(expected, curve.Evaluate(t, &ownCache), 2e-5) << t;
        EXPECT_NEAR(expected, curve.EvaluateWithoutCache(t), 2e-5) << t;
        // All sample times lie between the first and last key, so clamping changes nothing and the
        // same reference applies.
        EXPECT_NEAR(expected, curve.EvaluateClamp(t), 2e-5) << t;
    }
}

TEST(AnimationCurve, ClampCachesTheHeldSide)
{
    AnimationCurve curve = MakeCurve({Key(0, 0), Key(2, 5)});
    // Past the last key the cached span runs from that key's time to infinity, so any later time
    // lies in it.
    EXPECT_EQ(5.0f, curve.Evaluate(10.0f));
    EXPECT_EQ(2.0f, curve.GetCache().time);
    EXPECT_EQ(kInf, curve.GetCache().timeEnd);

    // Before the first key the span ends at that key and starts 1000 before the requested time: -5
    // - 1000 = -1005.
    EXPECT_EQ(0.0f, curve.Evaluate(-5.0f));
    EXPECT_EQ(-1005.0f, curve.GetCache().time);
    EXPECT_EQ(0.0f, curve.GetCache().timeEnd);
    // The clamp cache is left alone by Evaluate.
    EXPECT_TRUE(CacheIsInvalid(curve.GetClampCache()));
}

TEST(AnimationCurve, RepeatCachesTheRepetition)
{
    AnimationCurve curve = RampCurve();
    curve.SetPostInfinity(2);
    curve.SetPreInfinity(2);
    // The curve is 2 long, so time 5 lies in the repetition from 4 to 6 and maps to local time 1,
    // value 2. The cache holds the unwrapped bounds.
    EXPECT_FLOAT_EQ(2.0f, curve.Evaluate(5.0f));
    EXPECT_FLOAT_EQ(4.0f, curve.GetCache().time);
    EXPECT_FLOAT_EQ(6.0f, curve.GetCache().timeEnd);
    // The same repetition is served from the cache.
    EXPECT_FLOAT_EQ(3.0f, curve.Evaluate(5.5f));
    EXPECT_FLOAT_EQ(4.0f, curve.GetCache().time);

    // The same holds to the left: -1 lies in the repetition from -2 to 0, at local time 1, and
    // -1.75 at local time 0.25.
    EXPECT_FLOAT_EQ(2.0f, curve.Evaluate(-1.0f));
    EXPECT_FLOAT_EQ(-2.0f, curve.GetCache().time);
    EXPECT_FLOAT_EQ(0.0f, curve.GetCache().timeEnd);
    EXPECT_FLOAT_EQ(0.5f, curve.Evaluate(-1.75f));
}

TEST(AnimationCurve, PingPongAndDefaultGoThroughTheUncachedPath)
{
    AnimationCurve curve = RampCurve();
    curve.SetPostInfinity(4);
    curve.SetPreInfinity(4);
    // A full swing there and back takes 4. Time 3 is 1 past the end and reflects to 1, and 5 is 1
    // into the next swing.
    EXPECT_FLOAT_EQ(1.0f, curve.WrapTime(3.0f));
    EXPECT_FLOAT_EQ(1.0f, curve.WrapTime(5.0f));
    EXPECT_FLOAT_EQ(0.5f, curve.WrapTime(-0.5f));
    EXPECT_FLOAT_EQ(2.0f, curve.Evaluate(3.0f));
    // 6.5 is 2.5 into its swing, which reflects to 1.5 and gives 3.
    EXPECT_FLOAT_EQ(3.0f, curve.Evaluate(6.5f));
    EXPECT_TRUE(CacheIsInvalid(curve.GetCache()));

    // Scripting mode 0 has its own internal value, 3, yet it repeats here: 5 maps to 1 and 7.5 to
    // 1.5. Unlike mode 2, it leaves the cache untouched.
    curve.SetPostInfinity(0);
    EXPECT_EQ(3, curve.GetPostInfinityInternal());
    EXPECT_FLOAT_EQ(2.0f, curve.Evaluate(5.0f));
    EXPECT_FLOAT_EQ(3.0f, curve.Evaluate(7.5f));
    EXPECT_TRUE(CacheIsInvalid(curve.GetCache()));

    // Clamp wrap keeps the end values in WrapTime too.
    curve.SetPostInfinity(8);
    EXPECT_EQ(2.0f, curve.WrapTime(9.0f));
    EXPECT_EQ(1.0f, curve.WrapTime(1.0f));
}

TEST(AnimationCurve, WrapModeTables)
{
    // The mapping does not round-trip for every input: 1, 3, 5 and -1 all become the internal
    // clamp mode, 2, which reads back as 8.
    struct Case
    {
        int scripting, internal, back;
    } cases[] = {{0, 3, 0}, {1, 2, 8}, {2, 1, 2}, {3, 2, 8}, {4, 0, 4}, {8, 2, 8}, {5, 2, 8}, {-1, 2, 8}};
    for (const Case& c : cases)
    {
        AnimationCurve curve = RampCurve();
        // Fills the cache, so that the check after SetPreInfinity shows a real reset.
        curve.Evaluate(1.0f);
        curve.SetPreInfinity(c.scripting);
        EXPECT_TRUE(CacheIsInvalid(curve.GetCache()));
        EXPECT_EQ(c.internal, curve.GetPreInfinityInternal()) << c.scripting;
        EXPECT_EQ(c.back, curve.GetPreInfinity()) << c.scripting;
        curve.SetPostInfinity(c.scripting);
        EXPECT_EQ(c.internal, curve.GetPostInfinityInternal()) << c.scripting;
        EXPECT_EQ(c.back, curve.GetPostInfinity()) << c.scripting;
    }
    AnimationCurve curve;
    // An internal value outside the table also reads back as clamp.
    curve.SetPreInfinityInternal(7);
    EXPECT_EQ(8, curve.GetPreInfinity());
}

TEST(AnimationCurve, EvaluateClampUsesItsOwnCache)
{
    AnimationCurve curve = RampCurve();
    // Repeat mode must have no effect on EvaluateClamp: at 7 it holds the last value, 4, where
    // Evaluate would wrap to time 1 and return 2.
    curve.SetPostInfinity(2);
    EXPECT_EQ(4.0f, curve.EvaluateClamp(2.0f));
    EXPECT_EQ(4.0f, curve.EvaluateClamp(7.0f));
    EXPECT_EQ(2.0f, curve.GetClampCache().time);
    EXPECT_EQ(kInf, curve.GetClampCache().timeEnd);
    EXPECT_EQ(0.0f, curve.EvaluateClamp(-3.0f));
    EXPECT_EQ(-1003.0f, curve.GetClampCache().time);
    EXPECT_TRUE(CacheIsInvalid(curve.GetCache()));

    // A caller's cache leaves both of the curve's caches alone.
    AnimationCurve fresh = RampCurve();
    AnimationCurve::Cache mine;
    EXPECT_FLOAT_EQ(2.0f, fresh.EvaluateClamp(1.0f, &mine));
    // The caller's cache receives the bounds of the evaluated segment.
    EXPECT_EQ(0.0f, mine.time);
    EXPECT_EQ(2.0f, mine.timeEnd);
    EXPECT_TRUE(CacheIsInvalid(fresh.GetClampCache()));
}

TEST(AnimationCurve, StaleCallerCacheIndexIsNoHint)
{
    AnimationCurve curve = MakeCurve({Key(0, 0), Key(1, 1), Key(2, 2), Key(3, 3), Key(4, 4)});
    AnimationCurve::Cache mine;
    curve.Evaluate(3.5f, &mine);
    EXPECT_EQ(3, mine.index);
    // Removes the keys from index 2 up to, but not including, 5. Two keys remain, so the cached
    // index 3 now points past the end and must not be used to read a key.
    curve.RemoveKeys(2, 5);
    mine.time = kInf; // the caller knows its cache is out of date, the index stays
    EXPECT_FLOAT_EQ(0.5f, curve.Evaluate(0.5f, &mine));
}

TEST(AnimationCurve, VectorAndQuaternionClampEvaluation)
{
    AnimationCurveVec3 vec;
    // Only y has an infinite slope. Each vector component is stepped on its own, so x and z still
    // reach their midpoints.
    vec.AddKey(KeyframeTpl<Vector3f>(0, Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0, kInf, 0)));
    vec.AddKey(KeyframeTpl<Vector3f>(1, Vector3f(1, 2, 3)));
    const Vector3f mid = vec.EvaluateClamp(0.5f);
    EXPECT_FLOAT_EQ(0.5f, mid.x);
    EXPECT_EQ(0.0f, mid.y); // only the stepped component holds
    EXPECT_FLOAT_EQ(1.5f, mid.z);
    EXPECT_EQ(Vector3f(1, 2, 3), vec.EvaluateClamp(5.0f));

    AnimationCurveQuat quat;
    const Quaternionf a(0, 0, 0, 1), b(0, 0.6f, 0, 0.8f);
    // One infinite component, here w, is enough to hold all four, which avoids mixing held and
    // blended parts in one rotation.
    quat.AddKey(KeyframeTpl<Quaternionf>(0, a, Quaternionf(0, 0, 0, 0), Quaternionf(0, 0, 0, kInf)));
    quat.AddKey(KeyframeTpl<Quaternionf>(1, b));
    EXPECT_EQ(a, quat.EvaluateClamp(0.5f)); // a stepped quaternion holds as a whole

    AnimationCurveQuat smooth;
    smooth.AddKey(KeyframeTpl<Quaternionf>(0, a));
    smooth.AddKey(KeyframeTpl<Quaternionf>(1, b));
    const Quaternionf half = smooth.EvaluateClamp(0.5f);
    // Components are blended separately and the result is not normalised: y is (0 + 0.6) / 2 = 0.3
    // and w is (1 + 0.8) / 2 = 0.9.
    EXPECT_FLOAT_EQ(0.3f, half.y);
    EXPECT_FLOAT_EQ(0.9f, half.w);
}

TEST(AnimationCurve, AddKeyKeepsTimesUniqueAndSorted)
{
    AnimationCurve curve;
    // The result is the index at which the key was inserted, so a key that goes in front of the
    // others returns 0.
    EXPECT_EQ(0, curve.AddKey(Key(2, 0)));
    EXPECT_EQ(0, curve.AddKey(Key(1, 0)));
    EXPECT_EQ(2, curve.AddKey(Key(3, 0)));
    EXPECT_EQ(1, curve.AddKey(Key(1.5f, 0)));
    // A taken time is refused, and the existing key keeps its value; the loop below would find 9
    // otherwise. NaN is refused as well, since it has no place in a sorted order.
    EXPECT_EQ(-1, curve.AddKey(Key(1.5f, 9)));
    EXPECT_EQ(-1, curve.AddKey(Key(kNaN, 9)));
    ASSERT_EQ(4, curve.GetKeyCount());
    const float times[] = {1, 1.5f, 2, 3};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(times[i], curve.GetKey(i).time);
        EXPECT_EQ(0.0f, curve.GetKey(i).value);
    }

    // Growth doubles the capacity, starting at one.
    AnimationCurve grow;
    size_t expectedCapacity[] = {1, 2, 4, 4, 8};
    for (int i = 0; i < 5; ++i)
    {
        grow.AddKey(Key(float(i), 0));
        EXPECT_EQ(expectedCapacity[i], grow.GetKeys().capacity());
    }
}

TEST(AnimationCurve, AddKeyInvalidatesBothCaches)
{
    AnimationCurve curve = RampCurve();
    curve.Evaluate(1.0f);
    curve.EvaluateClamp(1.0f);
    // Time 2 is already in use, so the key is refused, but both caches are reset all the same.
    EXPECT_EQ(-1, curve.AddKey(Key(2, 1)));
    EXPECT_TRUE(CacheIsInvalid(curve.GetCache()));
    EXPECT_TRUE(CacheIsInvalid(curve.GetClampCache()));
}

TEST(AnimationCurve, KeysVeryCloseTogetherStayFinite)
{
    // The coefficients of a cubic in time grow with inverse powers of the segment length, here
    // 0.00001. Both the result and the cached coefficients must stay finite.
    AnimationCurve curve = MakeCurve({Key(0, 0, 1, 1), Key(0.00001f, 1, 1, 1)});
    const float v = curve.Evaluate(0.000005f);
    EXPECT_TRUE(std::isfinite(v));
    for (const float c : curve.GetCache().coeff)
        EXPECT_TRUE(std::isfinite(c));
}

TEST(AnimationCurve, FindIndexAndClosestKey)
{
    const AnimationCurve curve = MakeCurve({Key(0, 0), Key(1, 0), Key(2, 0), Key(4, 0)});
    // index is the left key of the segment around t, or -1 at or beyond either end. A time on an
    // inner key belongs to the segment on its left: 1 gives 0. For the closest key a tie goes to
    // the earlier one: 3 lies midway between 2 and 4 and gives index 2.
    struct Case
    {
        float t;
        int index, closest;
    } cases[] = {
        {-1.0f, -1, 0}, {0.0f, -1, 0}, {0.5f, 0, 0},  {1.0f, 0, 1},  {1.2f, 1, 1},
        {3.0f, 2, 2},   {3.5f, 2, 3},  {4.0f, -1, 3}, {9.0f, -1, 3}, {kNaN, -1, 3},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.index, curve.FindIndex(c.t)) << c.t;
        if (!std::isnan(c.t))
        {
            EXPECT_EQ(c.closest, curve.FindClosestKeyIndex(c.t)) << c.t;
        }
    }
    // The hinted search agrees with the plain one inside the curve.
    for (int hint = -1; hint < 4; ++hint)
        for (float t : {0.5f, 1.2f, 3.0f, 3.5f})
            EXPECT_EQ(curve.FindIndex(t), curve.FindIndex(hint, t)) << hint << " " << t;
    // Outside the curve the hinted search returns the first or last segment, where the plain one
    // returns -1.
    EXPECT_EQ(0, curve.FindIndex(2, -5.0f));
    EXPECT_EQ(2, curve.FindIndex(0, 50.0f));
}

TEST(AnimationCurve, AssignDropsInvalidKeysAndScaleTimeStretches)
{
    // The NaN time, the infinite value and the infinite time each disqualify their key, which
    // leaves the keys at 0 and 2.
    const Keyframe keys[] = {Key(0, 1), Key(kNaN, 2), Key(1, kInf), Key(2, 3, 4, 4), Key(kInf, 0)};
    AnimationCurve curve;
    curve.Assign(keys, keys + 5);
    ASSERT_EQ(2, curve.GetKeyCount());
    EXPECT_EQ(0.0f, curve.GetKey(0).time);
    EXPECT_EQ(2.0f, curve.GetKey(1).time);

    curve.Evaluate(1.0f);
    curve.ScaleTime(2.0f);
    EXPECT_TRUE(CacheIsInvalid(curve.GetCache()));
    EXPECT_EQ(4.0f, curve.GetKey(1).time);
    // Stretching time by 2 spreads the same change in value over twice the time, so the slope of 4
    // is halved.
    EXPECT_EQ(2.0f, curve.GetKey(1).inSlope);
    EXPECT_EQ(2.0f, curve.GetKey(1).outSlope);

    // The end index is exclusive, so only the first key goes.
    curve.RemoveKeys(0, 1);
    EXPECT_EQ(1, curve.GetKeyCount());
    EXPECT_EQ(3.0f, curve.GetKey(0).value);
}
} // namespace animation_curve_tests
