/*
 * Checks the math and random natives by calling them directly, as the managed side would find them
 * by name. Each test gets typed function pointers from Native, which also sets up the runtime and
 * the registrations on first use, and then compares results at limits, ties and degenerate inputs.
 * The random tests share one generator state inside the engine, so each seeds it or sets its state
 * before relying on a draw.
 */
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/math/XorshiftRandom.h"
#include "platform/ro2ded/InternalCalls.h"
#include "tests/support/LogCapture.h"

namespace MathCallTestsDetail
{
// The registered native function of a call, typed.
template <typename F> F* Native(const char* name)
{
    // A static in a template exists once per signature F, so this block runs again for each new
    // function type. The count test below keeps the calls from being registered a second time.
    static bool registered = false;
    if (!registered)
    {
        // The initializers run before the registration, so whatever they set up is in place by the
        // time a call is registered or used.
        GetInitCleanupRegistry().RunInitializers();
        if (GetScriptingInternalCallCount() == 0)
            RegisterAllInternalCalls();
        registered = true;
    }
    F* function = ro2ded::ResolveTypedInternalCall<F>(name);
    // EXPECT is used because ASSERT needs a function that returns void. The name is printed to
    // show which call was not found.
    EXPECT_NE(nullptr, function) << name;
    return function;
}

TEST(MathCalls, PowersOfTwo)
{
    auto closest = Native<int(int)>("DazazEngine.Mathf::ClosestPowerOfTwo(System.Int32)");
    auto next = Native<int(int)>("DazazEngine.Mathf::NextPowerOfTwo(System.Int32)");
    auto is = Native<bool(int)>("DazazEngine.Mathf::IsPowerOfTwo(System.Int32)");
    const struct
    {
        int value, closest, next;
    } cases[] = {{5, 4, 8}, {6, 8, 8}, {0, 0, 0}, {1, 1, 1}, {1025, 1024, 2048}, {1024, 1024, 1024}};
    // For 5 the lower neighbour 4 is nearer. 6 lies midway between 4 and 8, and the tie goes up to
    // 8. Exact powers stay as they are, and 0 gives 0 for both functions.
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.closest, closest(c.value)) << c.value;
        EXPECT_EQ(c.next, next(c.value)) << c.value;
    }
    // Zero passes as a power of two here, as it does in the usual bit test v & (v - 1).
    EXPECT_TRUE(is(0));
    EXPECT_FALSE(is(6));
}

TEST(MathCalls, HalfConversionTruncates)
{
    auto toHalf = Native<UInt16(float)>("DazazEngine.Mathf::FloatToHalf(System.Single)");
    auto toFloat = Native<float(UInt16)>("DazazEngine.Mathf::HalfToFloat(System.UInt16)");
    // 65504 is the largest finite half, 0x7BFF. 65520 lies midway between it and 65536, so
    // rounding to nearest would give infinity, while dropping the extra bits keeps 0x7BFF.
    EXPECT_EQ(0x7BFF, toHalf(65520.0f));
    EXPECT_EQ(0x7C00, toHalf(65536.0f));
    EXPECT_EQ(0x3C00, toHalf(1.0f));
    EXPECT_EQ(std::ldexp(1.0f, -24), toFloat(0x0001));
    const float negativeZero = toFloat(0x8000);
    EXPECT_EQ(0.0f, negativeZero);
    // Needed next to the equality test, because -0.0 and 0.0 compare equal.
    EXPECT_TRUE(std::signbit(negativeZero));
    EXPECT_EQ(1.0f, toFloat(0x3C00));
    EXPECT_TRUE(std::isinf(toFloat(0x7C00)));
}

TEST(MathCalls, GammaEndsAndPerlinRange)
{
    auto toLinear = Native<float(float)>("DazazEngine.Mathf::GammaToLinearSpace(System.Single)");
    auto toGamma = Native<float(float)>("DazazEngine.Mathf::LinearToGammaSpace(System.Single)");
    auto perlin = Native<float(float, float)>("DazazEngine.Mathf::PerlinNoise(System.Single,System.Single)");
    EXPECT_EQ(1.0f, toLinear(1.0f));
    // Negative input is cut to 0 instead of being mirrored or giving NaN.
    EXPECT_EQ(0.0f, toGamma(-0.5f));
    EXPECT_FLOAT_EQ(0.5f, toGamma(toLinear(0.5f)));
    // Walks through negative and positive coordinates. The bounds leave 0.1 of slack on each side,
    // since the noise may go slightly outside 0 to 1.
    for (float x = -3.0f; x < 3.0f; x += 0.37f)
    {
        const float n = perlin(x, x * 0.5f + 0.1f);
        EXPECT_GE(n, -0.1f);
        EXPECT_LE(n, 1.1f);
    }
}

TEST(MathCalls, ColorTemperatureClampsAndSwitchesAt6570)
{
    auto tint = Native<void(float, float*)>(
        "DazazEngine.Mathf::INTERNAL_CALL_CorrelatedColorTemperatureToRGB(System.Single,DazazEngine.Color&)");
    float low[4], lowest[4], high[4], highest[4], edge[4];
    tint(500.0f, low);
    tint(1000.0f, lowest);
    tint(100000.0f, high);
    tint(40000.0f, highest);
    tint(6570.0f, edge);
    for (int i = 0; i < 4; ++i)
    {
        // Exact equality is right here: 500 is clamped to 1000 and 100000 to 40000, so both calls
        // compute from the same temperature.
        EXPECT_EQ(lowest[i], low[i]);
        EXPECT_EQ(highest[i], high[i]);
    }
    EXPECT_EQ(1.0f, low[0]);
    EXPECT_EQ(1.0f, high[2]);
    EXPECT_EQ(1.0f, edge[3]);
    // At 6570 K blue still comes from the lower fit.
    EXPECT_LT(edge[2], 1.0f);
    EXPECT_GT(edge[2], 0.99f);
}

TEST(MathCalls, QuaternionFallbacks)
{
    typedef void Unary(const Quaternionf*, Quaternionf*);
    auto inverse =
        Native<Unary>("DazazEngine.Quaternion::INTERNAL_CALL_Inverse(DazazEngine.Quaternion&,DazazEngine.Quaternion&)");
    Quaternionf q(0, 0, 0, 2), out;
    inverse(&q, &out);
    // Dividing by the squared length would give w = 2 / 4 = 0.5. The expected 2 shows that the
    // length is not divided out.
    EXPECT_EQ(Quaternionf(0, 0, 0, 2), out);

    auto angleAxis =
        Native<void(float, const Vector3f*, Quaternionf*)>("DazazEngine.Quaternion::INTERNAL_CALL_AngleAxis");
    // A zero axis has no direction to normalise, so the result is the identity rotation.
    Vector3f zero(0, 0, 0);
    angleAxis(90.0f, &zero, &out);
    EXPECT_EQ(Quaternionf::identity, out);

    auto look = Native<void(const Vector3f*, const Vector3f*, Quaternionf*)>(
        "DazazEngine.Quaternion::INTERNAL_CALL_LookRotation");
    Vector3f up(0, 1, 0);
    {
        LogCapture log;
        look(&zero, &up, &out);
        EXPECT_EQ(1, log.CountMessages("Look rotation viewing vector is zero", kLogTypeLog));
        EXPECT_EQ(Quaternionf::identity, out);
    }
    // The view direction is parallel to up, so the two span no plane and another up has to be
    // found. The length of 2 must not matter either: the rotated z axis ends on y with length 1.
    Vector3f forward(0, 2, 0);
    look(&forward, &up, &out);
    const Vector3f turned = RotateVectorByQuat(out, Vector3f(0, 0, 1));
    EXPECT_NEAR(1.0f, turned.y, 1e-5f);

    auto slerp = Native<void(const Quaternionf*, const Quaternionf*, float, Quaternionf*)>(
        "DazazEngine.Quaternion::INTERNAL_CALL_Slerp");
    Quaternionf a = Quaternionf::identity, b(0, 0.70710677f, 0, 0.70710677f), over, one;
    // A factor above 1 is clamped, so 1.5 gives exactly the result of 1.0 and does not turn past
    // b.
    slerp(&a, &b, 1.5f, &over);
    slerp(&a, &b, 1.0f, &one);
    EXPECT_EQ(one, over);
}

TEST(MathCalls, MatrixKernels)
{
    typedef void Unary(const float*, float*);
    auto inverse = Native<Unary>("DazazEngine.Matrix4x4::INTERNAL_CALL_Inverse");
    auto determinant = Native<float(const float*)>("DazazEngine.Matrix4x4::INTERNAL_CALL_Determinant");
    auto isIdentity = Native<bool(const float*)>("DazazEngine.Matrix4x4::get_isIdentity");
    // Elements 12 to 14 hold the translation (1, 2, 3). The inverse scales x by 1/2, so its
    // translation there is -1 / 2 = -0.5, and the determinant is 2 * 4 * 8 = 64.
    float scale[16] = {2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 1, 2, 3, 1};
    float out[16];
    inverse(scale, out);
    EXPECT_FLOAT_EQ(0.5f, out[0]);
    EXPECT_FLOAT_EQ(-0.5f, out[12]);
    EXPECT_FLOAT_EQ(64.0f, determinant(scale));
    const float almost[16] = {1.000005f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_TRUE(isIdentity(almost));
    EXPECT_FALSE(isIdentity(scale));
    // A difference that is not a number is not within the tolerance.
    float notANumber[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Each ordered comparison with NaN is false, so a test that only looked for differences above
    // the tolerance would let this matrix pass.
    notANumber[5] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(isIdentity(notANumber));
}

TEST(MathCalls, BoundsQueriesIncludeFaces)
{
    // Passed by address as the native's bounds, so the order matters: centre first, then the half
    // sizes.
    struct Box
    {
        Vector3f center, extents;
    };
    auto contains = Native<bool(const Box*, const Vector3f*)>("DazazEngine.Bounds::INTERNAL_CALL_Internal_Contains");
    auto distance =
        Native<float(const Box*, const Vector3f*)>("DazazEngine.Bounds::INTERNAL_CALL_Internal_SqrDistance");
    auto closest = Native<void(const Box*, const Vector3f*, Vector3f*)>(
        "DazazEngine.Bounds::INTERNAL_CALL_Internal_GetClosestPoint");
    const Box box{Vector3f(0, 0, 0), Vector3f(1, 1, 1)};
    Vector3f onFace(1, 0, 0), outside(3, 0, 0), inside(0.5f, 0, 0), out;
    EXPECT_TRUE(contains(&box, &onFace));
    EXPECT_FALSE(contains(&box, &outside));
    // The point is 3 - 1 = 2 beyond the face, squared 4. Points inside have distance 0 and are
    // their own closest point.
    EXPECT_FLOAT_EQ(4.0f, distance(&box, &outside));
    EXPECT_EQ(0.0f, distance(&box, &inside));
    closest(&box, &outside, &out);
    EXPECT_EQ(Vector3f(1, 0, 0), out);
    closest(&box, &inside, &out);
    EXPECT_EQ(inside, out);
}

// Random.
struct State
{
    UInt32 x, y, z, w;
    // Four 32-bit words leave no padding, so comparing the bytes compares the values.
    bool operator==(const State& o) const { return memcmp(this, &o, sizeof(State)) == 0; }
};

TEST(RandomCalls, SeedingAndDrawCounts)
{
    auto init = Native<void(int)>("DazazEngine.Random::InitState(System.Int32)");
    auto getState = Native<void(State*)>("DazazEngine.Random::INTERNAL_get_state(DazazEngine.Random/State&)");
    auto setState = Native<void(const State*)>("DazazEngine.Random::INTERNAL_set_state");
    auto value = Native<float()>("DazazEngine.Random::get_value()");
    auto rangeInt = Native<int(int, int)>("DazazEngine.Random::RandomRangeInt(System.Int32,System.Int32)");
    auto range = Native<float(float, float)>("DazazEngine.Random::Range(System.Single,System.Single)");
    State s;
    init(0);
    getState(&s);
    // Each word is the previous one times 1812433253 plus 1, modulo 2^32, starting from the seed.
    // Seed 0 gives 1 next, so seed 1 yields the same chain one place further on.
    EXPECT_EQ((State{0, 1, 1812433254u, 1900727103u}), s);
    init(1);
    getState(&s);
    EXPECT_EQ((State{1, 1812433254u, 1900727103u, 3690981084u}), s);

    State before, after;
    getState(&before);
    // An empty range returns its bound without drawing, so the state must stay as it was.
    EXPECT_EQ(5, rangeInt(5, 5));
    getState(&after);
    EXPECT_EQ(before, after);

    // With x = y = z = 0 the next draw is w ^ (w >> 19): 0x7FFFFF here.
    const State lowBitsAllOnes{0, 0, 0, 0x7FFFF0u};
    setState(&lowBitsAllOnes);
    // 0x7FFFF0 >> 19 is 0xF, which fills the low four bits. All 23 bits set is the top of the
    // scale, so the value is exactly 1.
    EXPECT_EQ(1.0f, value());
    // Set again because the draw above moved the state on. With a value of 1, Range returns its
    // first bound, 3, so the value is weighted towards the minimum.
    setState(&lowBitsAllOnes);
    EXPECT_EQ(3.0f, range(3.0f, 7.0f));
    // An all-zero state would give 0 for ever: refused, the state kept.
    const State zero{0, 0, 0, 0};
    setState(&lowBitsAllOnes);
    {
        LogCapture log;
        setState(&zero);
        EXPECT_EQ(1, log.CountMessages("Random.state: an all-zero state is refused", kLogTypeWarning));
    }
    getState(&after);
    EXPECT_EQ(lowBitsAllOnes, after);
    EXPECT_EQ(1.0f, value());

    init(42);
    for (int i = 0; i < 2000; ++i)
    {
        EXPECT_EQ(0, rangeInt(0, 1));
        // The span is 2^32 - 1, too wide for a signed int. The upper bound is exclusive, so
        // INT_MAX itself must not come up.
        const int wide = rangeInt(INT_MIN, INT_MAX);
        EXPECT_NE(INT_MAX, wide);
        // With the bounds reversed the first is still included and the second left out, so the
        // results run from 10 down to 1.
        const int down = rangeInt(10, 0);
        EXPECT_GE(down, 1);
        EXPECT_LE(down, 10);
    }
}

TEST(RandomCalls, SameSeedSameSequence)
{
    auto init = Native<void(int)>("DazazEngine.Random::InitState");
    auto sphere = Native<void(Vector3f*)>("DazazEngine.Random::INTERNAL_get_insideUnitSphere");
    auto rotation = Native<void(Quaternionf*)>("DazazEngine.Random::INTERNAL_get_rotation");
    auto uniform = Native<void(Quaternionf*)>("DazazEngine.Random::INTERNAL_get_rotationUniform");
    Vector3f p1, p2;
    Quaternionf q1, q2, u1, u2;
    init(7);
    sphere(&p1);
    rotation(&q1);
    uniform(&u1);
    // Reseeding repeats the sequence only if the draws follow in the same order, because each call
    // takes its numbers from the one shared state.
    init(7);
    sphere(&p2);
    rotation(&q2);
    uniform(&u2);
    EXPECT_EQ(p1, p2);
    EXPECT_EQ(q1, q2);
    EXPECT_EQ(u1, u2);
    EXPECT_LE(Magnitude(p1), 1.0001f);
    // q and -q are the same rotation; the calls return the one whose w is not negative.
    EXPECT_GE(q1.w, 0.0f);
    EXPECT_GE(u1.w, 0.0f);
    EXPECT_NEAR(1.0f, Magnitude(u1), 1e-5f);
}
} // namespace MathCallTestsDetail
