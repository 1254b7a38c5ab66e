/*
 * Exercises the operations that build or change curves: adding, moving and smoothing keys, cutting
 * out a time range, merging scalar curves into a vector curve and closing loops. File-local
 * helpers build curves from literal keys, compare two curves field by field and supply a shared
 * curve with uneven slopes. The tests then check exact key fields, or sample the changed curve
 * against its source within a small tolerance. Refused edits are checked too, by showing that the
 * target curve keeps its keys.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/math/AnimationCurve.h"

namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();

Keyframe Key(float time, float value, float inSlope = 0.0f, float outSlope = 0.0f)
{
    return Keyframe(time, value, inSlope, outSlope);
}

// Ignores the result of AddKey, so a key that it refuses is dropped without a failure; the literal
// lists therefore need distinct times.
AnimationCurve MakeCurve(std::initializer_list<Keyframe> keys)
{
    AnimationCurve curve;
    for (const Keyframe& k : keys)
        curve.AddKey(k);
    return curve;
}

void ExpectSameKeys(const AnimationCurve& a, const AnimationCurve& b)
{
    // A failed ASSERT returns from this helper only, which keeps the loop from reading past the
    // shorter curve while the calling test goes on.
    ASSERT_EQ(a.GetKeyCount(), b.GetKeyCount());
    for (int i = 0; i < a.GetKeyCount(); ++i)
    {
        EXPECT_EQ(a.GetKey(i).time, b.GetKey(i).time) << i;
        EXPECT_EQ(a.GetKey(i).value, b.GetKey(i).value) << i;
        EXPECT_EQ(a.GetKey(i).inSlope, b.GetKey(i).inSlope) << i;
        EXPECT_EQ(a.GetKey(i).outSlope, b.GetKey(i).outSlope) << i;
    }
}

const AnimationCurve& ShapedCurve()
{
    // Built once, on the first call, and shared; a test that edits it must work on a copy.
    static const AnimationCurve curve =
        MakeCurve({Key(0, 1, 0, 2), Key(0.5f, 2, -1, 3), Key(1.25f, -1, 0.5f, 0.5f), Key(2, 0, 4, -2)});
    return curve;
}
} // namespace

TEST(AnimationCurveEditing, AddKeySmoothedAveragesNeighbourSlopes)
{
    // The new key (1, 3) makes two segments with slopes 3 and (2 - 3) / 1 = -1. The middle key
    // gets their average, 1, and each end key the slope of its single segment.
    AnimationCurve curve = MakeCurve({Key(0, 0), Key(2, 2)});
    EXPECT_EQ(1, curve.AddKeySmoothed(1, 3));
    EXPECT_FLOAT_EQ(3.0f, curve.GetKey(0).inSlope);
    EXPECT_FLOAT_EQ(3.0f, curve.GetKey(0).outSlope);
    EXPECT_FLOAT_EQ(1.0f, curve.GetKey(1).inSlope);
    EXPECT_FLOAT_EQ(1.0f, curve.GetKey(1).outSlope);
    EXPECT_FLOAT_EQ(-1.0f, curve.GetKey(2).inSlope);
    EXPECT_FLOAT_EQ(-1.0f, curve.GetKey(2).outSlope);
    // Time 2 is already taken, so nothing is added and the count stays at 3.
    EXPECT_EQ(-1, curve.AddKeySmoothed(2, 9));
    EXPECT_EQ(3, curve.GetKeyCount());
}

TEST(AnimationCurveEditing, SplineSlopeBias)
{
    // The slopes on either side of the middle key are 3 and -1. Bias weighs them as (1 + bias) / 2
    // and (1 - bias) / 2, so 0.5 gives 0.75 * 3 - 0.25 * 1 = 2.
    struct Case
    {
        float bias, slope;
    } cases[] = {{0.0f, 1.0f}, {1.0f, 3.0f}, {-1.0f, -1.0f}, {0.5f, 2.0f}};
    for (const Case& c : cases)
    {
        AnimationCurve curve = MakeCurve({Key(0, 0), Key(1, 3), Key(2, 2)});
        curve.RecalculateSplineSlope(1, c.bias);
        EXPECT_FLOAT_EQ(c.slope, curve.GetKey(1).inSlope) << c.bias;
        EXPECT_FLOAT_EQ(c.slope, curve.GetKey(1).outSlope) << c.bias;
    }
}

// MoveKey returns the index at which the key ends up, since a new time can carry it past its
// neighbours: from index 1, time 5 leads to index 3 and time -1 to index 0.
TEST(AnimationCurveEditing, MoveKey)
{
    const AnimationCurve original = MakeCurve({Key(0, 0), Key(1, 1), Key(2, 2), Key(3, 3)});
    struct Case
    {
        float newTime;
        int result;
        float keptTime;
    } cases[] = {
        {1.999995f, 1, 1.0f}, // too close to the key at 2: keeps its old time
        {0.5f, 1, 0.5f},      {2.5f, 2, 2.5f},      {5.0f, 3, 5.0f},
        {-1.0f, 0, -1.0f},    {0.000004f, 1, 1.0f}, // too close to the first key
    };
    for (const Case& c : cases)
    {
        AnimationCurve curve = original;
        EXPECT_EQ(c.result, curve.MoveKey(1, Key(c.newTime, 7)));
        ASSERT_EQ(4, curve.GetKeyCount());
        EXPECT_EQ(c.keptTime, curve.GetKey(c.result).time) << c.newTime;
        // The new value is taken over even where the old time is kept.
        EXPECT_EQ(7.0f, curve.GetKey(c.result).value) << c.newTime;
    }
}

TEST(AnimationCurveEditing, MoveKeyOntoAnotherKeyLeavesTheCurveUnchanged)
{
    // Distinct slopes on each key let the comparison notice a key that was removed, swapped or
    // only partly restored.
    const AnimationCurve original = MakeCurve({Key(0, 0, 1, 1), Key(1, 1, 2, 2), Key(2, 2, 3, 3), Key(3, 3, 4, 4)});
    // An exact hit on another key's time is refused with -1, unlike the near misses in the test
    // above, which still change the value.
    for (float target : {0.0f, 3.0f})
    {
        AnimationCurve curve = original;
        EXPECT_EQ(-1, curve.MoveKey(1, Key(target, 9)));
        ExpectSameKeys(original, curve);
    }
    AnimationCurve curve = original;
    EXPECT_EQ(-1, curve.MoveKey(3, Key(0.0f, 9)));
    ExpectSameKeys(original, curve);
}

TEST(AnimationCurveEditing, LinearTangentsMakeStraightSegments)
{
    // The segments have slopes 2 and -2, so the middle key needs a different slope on each side.
    // At 2.9 the value is 2 - 2 * 1.9 = -1.8.
    AnimationCurve curve = MakeCurve({Key(0, 0), Key(1, 2), Key(3, -2)});
    curve.SetLinearTangents();
    const float times[] = {0.25f, 0.5f, 1.5f, 2.9f};
    const float values[] = {0.5f, 1.0f, 1.0f, -1.8f};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(values[i], curve.Evaluate(times[i]), 1e-5f) << times[i];
}

TEST(AnimationCurveEditing, HermiteInterpolateKeyPreservesTheShape)
{
    const AnimationCurve& source = ShapedCurve();
    for (float t : {0.1f, 0.3f, 0.9f, 1.6f, 1.99f})
    {
        // FindIndex gives the left key of the segment around t; the sample times avoid the key
        // times, where it would name another segment or none.
        const int seg = source.FindIndex(t);
        const Keyframe key = HermiteInterpolateKey(source.GetKey(seg), source.GetKey(seg + 1), t);
        EXPECT_NEAR(source.EvaluateClamp(t), key.value, 1e-5f);
        // The new key lies inside one smooth cubic, so its tangent is the same on both sides.
        EXPECT_EQ(key.inSlope, key.outSlope);

        // Splitting a cubic at a point with its own value and slope yields two cubics that trace
        // the same curve, so samples over the whole range must agree.
        AnimationCurve split = source;
        ASSERT_NE(-1, split.AddKey(key));
        for (float s = 0.0f; s <= 2.0f; s += 0.05f)
            EXPECT_NEAR(source.EvaluateClamp(s), split.EvaluateClamp(s), 1e-4f) << t << " " << s;
    }

    const Keyframe L = Key(1, 5, 0, 3), R = Key(2, 6, -1, 0);
    // At exactly the left key's time both slopes come from that key's outgoing slope, 3, and not
    // from its incoming slope, 0.
    const Keyframe atLeft = HermiteInterpolateKey(L, R, 1.0f);
    EXPECT_FLOAT_EQ(5.0f, atLeft.value);
    EXPECT_FLOAT_EQ(3.0f, atLeft.inSlope);
    EXPECT_FLOAT_EQ(3.0f, atLeft.outSlope);

    // Outside the two keys the nearer key's value is held, and the slope on the side facing away
    // from the segment's interior is checked to be flat or to match that key.
    const Keyframe before = HermiteInterpolateKey(L, R, 0.5f);
    EXPECT_EQ(5.0f, before.value);
    EXPECT_EQ(0.0f, before.outSlope);
    const Keyframe after = HermiteInterpolateKey(L, R, 3.0f);
    EXPECT_EQ(6.0f, after.value);
    EXPECT_EQ(0.0f, after.inSlope);

    // An infinite outgoing slope makes the segment a step. The inserted key repeats the held value
    // and the infinite slope, not a blend of 1 and 2.
    const Keyframe stepped = HermiteInterpolateKey(Key(0, 1, 0, kInf), Key(1, 2), 0.5f);
    EXPECT_EQ(1.0f, stepped.value);
    EXPECT_EQ(kInf, stepped.inSlope);
}

TEST(AnimationCurveEditing, CopyTimeRange)
{
    const AnimationCurve source = MakeCurve({Key(0, 0, 1, 1), Key(1, 2, 0, 0), Key(2, 1, -1, -1)});

    // Empty, reversed and not-a-number ranges leave out untouched.
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        float start, end;
    } refused[] = {{1.0f, 1.0f}, {1.5f, 0.5f}, {kNaN, 1.0f}, {0.5f, kNaN}};
    // The lone key (5, 5) acts as a marker: if a refused copy cleared or filled out, the count or
    // the time would change.
    AnimationCurve out = MakeCurve({Key(5, 5)});
    for (const auto& r : refused)
    {
        EXPECT_FALSE(source.CopyTimeRange(out, r.start, r.end)) << r.start << " " << r.end;
        ASSERT_EQ(1, out.GetKeyCount());
        EXPECT_EQ(5.0f, out.GetKey(0).time);
    }

    // Shifted by the requested start, not by the clamped one.
    ASSERT_TRUE(source.CopyTimeRange(out, -1.0f, 10.0f));
    ASSERT_EQ(3, out.GetKeyCount());
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(source.GetKey(i).time + 1.0f, out.GetKey(i).time);
        EXPECT_EQ(source.GetKey(i).value, out.GetKey(i).value);
    }

    // Inner cut: interpolated end keys around the inner key, same shape.
    ASSERT_TRUE(source.CopyTimeRange(out, 0.5f, 1.5f));
    ASSERT_EQ(3, out.GetKeyCount());
    EXPECT_FLOAT_EQ(0.0f, out.GetKey(0).time);
    EXPECT_FLOAT_EQ(0.5f, out.GetKey(1).time);
    EXPECT_FLOAT_EQ(1.0f, out.GetKey(2).time);
    // The copy starts at time 0, so source time t is found at t - 0.5 in it.
    for (float t = 0.5f; t <= 1.5f; t += 0.05f)
        EXPECT_NEAR(source.EvaluateClamp(t), out.EvaluateClamp(t - 0.5f), 1e-5f) << t;

    // A range end within 0.001 of a key takes that key as it is.
    ASSERT_TRUE(source.CopyTimeRange(out, 0.0005f, 1.0f));
    ASSERT_EQ(2, out.GetKeyCount());
    EXPECT_EQ(0.0f, out.GetKey(0).value);
    EXPECT_FLOAT_EQ(-0.0005f, out.GetKey(0).time);

    // A key at infinite time is enough for the copy to be refused, even though the requested range
    // itself is finite.
    AnimationCurve invalid = MakeCurve({Key(0, 0), Key(kInf, 1)});
    out = MakeCurve({Key(5, 5)});
    EXPECT_FALSE(invalid.CopyTimeRange(out, 0.0f, 1.0f));
    EXPECT_EQ(1, out.GetKeyCount());
}

TEST(AnimationCurveEditing, SetCurveComponentIntoEmptyVectorCurve)
{
    AnimationCurve y = MakeCurve({Key(0, 1, 0.5f, 0.5f), Key(2, 3, -1, -1)});
    // Wrap mode 2 is stored as internal mode 1, which differs from the default of 2, so the checks
    // below can tell whether it was copied.
    y.SetPostInfinity(2);
    y.SetRotationOrder(1);
    AnimationCurveVec3 v;
    // The last argument fills the components that no curve has set yet: x stays 5 and z stays 7
    // with zero slopes, while its y value, 6, gives way to the curve.
    SetCurveComponent(y, 1, v, Vector3f(5, 6, 7));
    ASSERT_EQ(2, v.GetKeyCount());
    for (int j = 0; j < 2; ++j)
    {
        const KeyframeTpl<Vector3f>& k = v.GetKey(j);
        EXPECT_EQ(y.GetKey(j).time, k.time);
        EXPECT_EQ(Vector3f(5, y.GetKey(j).value, 7), k.value);
        EXPECT_EQ(Vector3f(0, y.GetKey(j).inSlope, 0), k.inSlope);
        EXPECT_EQ(Vector3f(0, y.GetKey(j).outSlope, 0), k.outSlope);
    }
    EXPECT_EQ(1, v.GetRotationOrder());
    // Only component 0 copies the wrap modes.
    EXPECT_EQ(2, v.GetPostInfinityInternal());
    SetCurveComponent(y, 0, v, Vector3f(5, 6, 7));
    EXPECT_EQ(1, v.GetPostInfinityInternal());
}

TEST(AnimationCurveEditing, SetCurveComponentMergesKeyTimes)
{
    const AnimationCurve x = MakeCurve({Key(0, 0, 1, 1), Key(1, 1, 0, 0), Key(3, -1, 0, 0)});
    // Flat outer slopes, so that the held ends of y match its clamped evaluation.
    const AnimationCurve y = MakeCurve({Key(0.5f, 2, 0, 0), Key(2, 4, 1, 0)});
    // A single key stands for a constant, so z has to read exactly 7 over the whole merged range.
    const AnimationCurve z = MakeCurve({Key(0, 7)});
    AnimationCurveVec3 v;
    // The first call fills an empty curve; the later ones must add their own key times without
    // disturbing the components already set. Time 0 is shared by x and z and appears once.
    SetCurveComponent(x, 0, v, Vector3f::zero);
    SetCurveComponent(y, 1, v, Vector3f::zero);
    SetCurveComponent(z, 2, v, Vector3f::zero);

    // Every key time of the components is a key time of the vector curve.
    const float expectedTimes[] = {0, 0.5f, 1, 2, 3};
    ASSERT_EQ(5, v.GetKeyCount());
    for (int j = 0; j < 5; ++j)
        EXPECT_FLOAT_EQ(expectedTimes[j], v.GetKey(j).time);

    // Each component follows its curve, at the keys and between them.
    for (float t = 0.0f; t <= 3.0f; t += 0.1f)
    {
        const Vector3f value = v.EvaluateClamp(t);
        EXPECT_NEAR(x.EvaluateClamp(t), value.x, 1e-4f) << t;
        EXPECT_NEAR(y.EvaluateClamp(t), value.y, 1e-4f) << t;
        EXPECT_EQ(7.0f, value.z) << t;
    }
}

TEST(AnimationCurveEditing, QuaternionHemispheres)
{
    const Quaternionf q = Normalize(Quaternionf(0.1f, 0.7f, -0.2f, 0.6f));
    AnimationCurveQuat curve;
    curve.AddKey(KeyframeTpl<Quaternionf>(0, q));
    // q and -q describe the same rotation, but blending their components would pass through zero.
    // The second key is therefore flipped to the sign of the first.
    curve.AddKey(KeyframeTpl<Quaternionf>(1, -q));
    curve.EnsureQuaternionContinuity();
    EXPECT_EQ(curve.GetKey(0).value, curve.GetKey(1).value);
    EXPECT_EQ(Quaternionf(0, 0, 0, 0), curve.GetKey(0).outSlope);

    AnimationCurveQuat loop;
    const Quaternionf a = Normalize(Quaternionf(0, 0.3f, 0, 1)), b = Normalize(Quaternionf(0.2f, 0, 0, 1));
    loop.AddKey(KeyframeTpl<Quaternionf>(0, a));
    loop.AddKey(KeyframeTpl<Quaternionf>(1, b));
    loop.AddKey(KeyframeTpl<Quaternionf>(2, -a));
    loop.CloseQuaternionLoop();
    // The last key's sign is changed to match the first, so the two ends hold the same four
    // numbers and not just the same rotation.
    EXPECT_EQ(a, loop.GetKey(2).value);
}

TEST(AnimationCurveEditing, AddLoopKeyClosesTheLoopSmoothly)
{
    // The first key starts with slopes of 5, which lets the outSlope check show that closing the
    // loop replaces them.
    AnimationCurve curve = MakeCurve({Key(0, 0, 5, 5), Key(1, 2), Key(2, 1)});
    curve.AddLoopKey(3.0f);
    ASSERT_EQ(4, curve.GetKeyCount());
    // The added key takes the value of the first key.
    EXPECT_EQ(0.0f, curve.GetKey(3).value);
    // Across the seam the neighbours are the key at 2 (before the first key)
    // and the key at 1 (after the last one), with their time differences
    // taken as stored.
    EXPECT_FLOAT_EQ(0.5f * (0.0f - 1.0f) / (0.0f - 2.0f) + 0.5f * (2.0f - 0.0f) / 1.0f, curve.GetKey(0).outSlope);
    EXPECT_FLOAT_EQ(0.5f * (0.0f - 1.0f) / 1.0f + 0.5f * (2.0f - 0.0f) / (1.0f - 3.0f), curve.GetKey(3).inSlope);
    EXPECT_EQ(curve.GetKey(3).inSlope, curve.GetKey(3).outSlope);

    AnimationCurve empty;
    // With no first key to repeat, nothing is added.
    empty.AddLoopKey(1.0f);
    EXPECT_EQ(0, empty.GetKeyCount());
}
