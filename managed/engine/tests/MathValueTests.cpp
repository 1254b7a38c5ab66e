/*
 * Pins the exact results of scalar helpers, vectors, quaternions, matrices, the random generator
 * and small value types, many of them to the last bit. Expected values are either literals or are
 * recomputed in the test with the same order of operations, so regrouping a sum on either side can
 * break a test. Tests that box values, allocate managed arrays or strings, or expect a
 * ManagedException run on the ManagedMathTest fixture, whose suite setup must finish first. The
 * frame clock is shared state: a test sets g_DeltaTime and the frame-based functions read it
 * through the registered internal call.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "managed/engine/Component.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Random.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"

namespace MathValueTestsDetail
{
using namespace DazazEngine;

// Copies the float's bytes with memcpy, because reading them through a cast pointer would break
// the aliasing rules. Comparing the patterns tells -0.0 from 0.0, which == cannot do.
uint32_t Bits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, sizeof(b));
    return b;
}
float FromBits(uint32_t b)
{
    float f;
    std::memcpy(&f, &b, sizeof(f));
    return f;
}
// Bit-for-bit equality (a NaN equals a NaN of the same pattern).
#define EXPECT_SAME_FLOAT(expected, actual) EXPECT_EQ(Bits(expected), Bits(actual)) << (expected) << " vs " << (actual)

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// This value outlives a test, so a test that depends on the frame time must set it before calling
// a frame-based function.
float g_DeltaTime = 0.5f;
float FakeDeltaTime()
{
    return g_DeltaTime;
}

// The managed runtime with the engine assembly and every native group; the
// frame clock is a fake that the tests set.
class ManagedMathTest : public EngineWorldTest
{
protected:
    static void SetUpTestSuite()
    {
        // The base setup has to run first, since the lookup below depends on what is registered by
        // then. An existing registration is left in place.
        EngineWorldTest::SetUpTestSuite();
        if (FindScriptingInternalCall("DazazEngine.Time::get_deltaTime") == nullptr)
            RegisterScriptingInternalCall("DazazEngine.Time::get_deltaTime", &FakeDeltaTime);
    }
};

// EXPECT_EQ treats -0.0 and 0.0 as equal, so the first table cannot see the sign of a zero; the
// second table adds signbit for that. The value 0.49999997 catches rounding done as floor(x +
// 0.5), because that sum already rounds up to 1.0 in float.
TEST(Mathf, RoundingHalfToEvenAndSaturation)
{
    const struct
    {
        float value;
        int32_t toInt;
        float rounded;
    } cases[] = {{2.5f, 2, 2.0f},        {3.5f, 4, 4.0f}, {-0.5f, 0, -0.0f},  {-1.5f, -2, -2.0f},
                 {0.5f, 0, 0.0f},        {1.5f, 2, 2.0f}, {-2.5f, -2, -2.0f}, {-3.5f, -4, -4.0f},
                 {0.49999997f, 0, 0.0f}, {1.2f, 1, 1.0f}, {-1.7f, -2, -2.0f}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.toInt, Mathf::MathfRoundToInt(c.value)) << c.value;
        EXPECT_EQ(c.rounded, Mathf::MathfRound(c.value)) << c.value;
    }
    // The sign of a zero result, ties just below the float's last fraction
    // bit, and values that are whole already.
    const struct
    {
        // Just below 2^23 floats are 0.5 apart, so 8388607.5 is a true tie and goes to the even
        // 8388608. An input of -0.0 comes back as +0.0, while -0.3 and -0.5 keep their minus sign
        // on the zero.
        float value;
        float rounded;
        bool negative;
    } exact[] = {{-0.0f, 0.0f, false},
                 {0.3f, 0.0f, false},
                 {-0.3f, 0.0f, true},
                 {-0.5f, 0.0f, true},
                 {8388607.5f, 8388608.0f, false},
                 {-8388606.5f, -8388606.0f, true},
                 {16777215.0f, 16777215.0f, false},
                 {-1e30f, -1e30f, true},
                 {kInf, kInf, false}};
    for (const auto& c : exact)
    {
        const float rounded = Mathf::MathfRound(c.value);
        EXPECT_EQ(c.rounded, rounded) << c.value;
        EXPECT_EQ(c.negative, std::signbit(rounded)) << c.value;
    }
    EXPECT_TRUE(std::isnan(Mathf::MathfRound(kNaN)));
    // The integer forms give 0 for NaN and stop at the int32 limits: 3e9 is above 2147483647, so
    // it becomes INT32_MAX. A bare cast of such values would be undefined behaviour in C++.
    EXPECT_EQ(0, Mathf::MathfRoundToInt(kNaN));
    EXPECT_EQ(0, Mathf::MathfCeilToInt(kNaN));
    EXPECT_EQ(0, Mathf::MathfFloorToInt(kNaN));
    EXPECT_EQ(INT32_MAX, Mathf::MathfRoundToInt(3e9f));
    EXPECT_EQ(INT32_MIN, Mathf::MathfFloorToInt(-3e9f));
    EXPECT_EQ(INT32_MAX, Mathf::MathfCeilToInt(kInf));
    EXPECT_EQ(2, Mathf::MathfCeilToInt(1.1f));
    EXPECT_EQ(-2, Mathf::MathfFloorToInt(-1.1f));
}

TEST(Mathf, ScalarRulesTable)
{
    // Either zero counts as positive. NaN gives -1, as a single "is it >= 0" test would, since
    // comparisons with NaN are false.
    EXPECT_EQ(1.0f, Mathf::MathfSign(0.0f));
    EXPECT_EQ(1.0f, Mathf::MathfSign(-0.0f));
    EXPECT_EQ(-1.0f, Mathf::MathfSign(kNaN));
    // With the bounds swapped, the lower bound is tested first: 5 is below 10 and gives 10, while
    // 15 passes that test, exceeds 0 and gives 0.
    EXPECT_EQ(10.0f, Mathf::MathfClamp(5.0f, 10.0f, 0.0f));
    EXPECT_EQ(0.0f, Mathf::MathfClamp(15.0f, 10.0f, 0.0f));
    EXPECT_TRUE(std::isnan(Mathf::MathfClampUnit(kNaN)));
    EXPECT_TRUE(std::isnan(Mathf::MathfLerp(0.0f, 10.0f, kNaN)));
    EXPECT_EQ(10.0f, Mathf::MathfLerp(0.0f, 10.0f, 3.0f));
    // Differences lie above -180 and go up to 180 inclusive: 181 becomes 181 - 360 = -179, and 10
    // - 350 = -340 becomes 20.
    EXPECT_EQ(180.0f, Mathf::MathfDegreesDifference(0.0f, 180.0f));
    EXPECT_EQ(-179.0f, Mathf::MathfDegreesDifference(0.0f, 181.0f));
    EXPECT_EQ(20.0f, Mathf::MathfDegreesDifference(350.0f, 10.0f));
    // The target 350 is 10 degrees behind 0, so a step of 5 gives -5, which is not wrapped to 355.
    // For 360 the difference is 0, within the step, so the target itself is returned.
    EXPECT_EQ(-5.0f, Mathf::MathfStepTowardsDegrees(0.0f, 350.0f, 5.0f));
    EXPECT_EQ(360.0f, Mathf::MathfStepTowardsDegrees(0.0f, 360.0f, 5.0f));
    // The value runs up to the length and back down: 3 is 1 past the top at 2, so it has come back
    // to 1.
    EXPECT_EQ(1.0f, Mathf::MathfBounce(3.0f, 2.0f));
    EXPECT_EQ(359.0f, Mathf::MathfWrap(-1.0f, 360.0f));
    // Equal ends would divide by zero, so they give 0 whatever the value is, even NaN.
    EXPECT_EQ(0.0f, Mathf::MathfLerpFraction(5.0f, 5.0f, 7.0f));
    EXPECT_EQ(0.0f, Mathf::MathfLerpFraction(5.0f, 5.0f, kNaN));
    EXPECT_EQ(0.25f, Mathf::MathfLerpFraction(0.0f, 8.0f, 2.0f));
    // INT32_MIN has no positive counterpart in 32 bits and is returned unchanged.
    EXPECT_EQ(INT32_MIN, Mathf::MathfAbsInt(INT32_MIN));
    EXPECT_EQ(3, Mathf::MathfAbsInt(-3));
    EXPECT_EQ(0.5f, Mathf::MathfSmoothInterpolate(0.0f, 1.0f, 0.5f));
    // Beyond the maximum the value passes through untouched: |-4| > 2. Inside it, the magnitude is
    // scaled, raised and scaled back: (1 / 2)^2 * 2 = 0.5, and the sign is put back to give -0.5.
    EXPECT_EQ(-4.0f, Mathf::MathfSignedGamma(-4.0f, 2.0f, 2.0f));
    EXPECT_EQ(-1.0f, Mathf::MathfSignedGamma(-1.0f, 2.0f, 1.0f));
    EXPECT_EQ(-0.5f, Mathf::MathfSignedGamma(-1.0f, 2.0f, 2.0f));
    EXPECT_EQ(90.0f, Mathf::MathfLerpDegrees(0.0f, 180.0f, 0.5f));
    // The short way from 0 to 340 is -20, and half of that is -10.
    EXPECT_EQ(-10.0f, Mathf::MathfLerpDegrees(0.0f, 340.0f, 0.5f));
    EXPECT_EQ(3.0f, Mathf::MathfStepTowards(0.0f, 10.0f, 3.0f));
    EXPECT_EQ(10.0f, Mathf::MathfStepTowards(9.0f, 10.0f, 3.0f));
    EXPECT_SAME_FLOAT(0.0f, Mathf::MathfLogBase(1.0f, 2.0f));
    EXPECT_EQ(3.0f, Mathf::MathfLogBase(8.0f, 2.0f));
    // The expected value is computed in double and narrowed once; a single-precision sine could
    // differ in the last bit.
    EXPECT_SAME_FLOAT(float(std::sin(1.0)), Mathf::MathfSin(1.0f));
    EXPECT_SAME_FLOAT(float(std::atan2(1.0, 2.0)), Mathf::MathfAtan2(1.0f, 2.0f));
}

TEST(Mathf, NearlyEqualUsesTheNormalEpsilon)
{
    // This is the smallest normal float, about 1.175e-38, not the smallest denormal. Near zero the
    // tolerance is eight times that, about 9.4e-38, so 9e-38 passes below and 1e-37 fails.
    EXPECT_EQ(0x00800000u, Bits(Mathf::Epsilon()));
    EXPECT_TRUE(Mathf::MathfNearlyEqual(1.0f, 1.0000001f));
    EXPECT_FALSE(Mathf::MathfNearlyEqual(0.0f, 1e-37f));
    EXPECT_TRUE(Mathf::MathfNearlyEqual(0.0f, 9e-38f));
    EXPECT_FALSE(Mathf::MathfNearlyEqual(kNaN, kNaN));
}

TEST(Mathf, SpringDampOvershootLandsOnTheTarget)
{
    // The velocity is passed by reference and updated by each call, so it must be set again before
    // each independent step. Here the plain formula would land near 153, far past 10, so the
    // result is held at the target and the velocity drops to 0.
    float velocity = 1000.0f;
    // A fast follower passes the target within the step.
    EXPECT_EQ(10.0f, Mathf::MathfSpringDamp(0.0f, 10.0f, velocity, 1.0f, kInf, 1.0f));
    EXPECT_EQ(0.0f, velocity);
    // Smoothing time 0 acts as 0.0001.
    float a = 2.0f, b = 2.0f;
    // Two separate velocities start at the same value, so that the first call's update does not
    // feed the second and both outputs can be compared.
    EXPECT_SAME_FLOAT(Mathf::MathfSpringDamp(0.0f, 1.0f, a, 0.0001f, 5.0f, 1e-6f),
                      Mathf::MathfSpringDamp(0.0f, 1.0f, b, 0.0f, 5.0f, 1e-6f));
    EXPECT_SAME_FLOAT(a, b);
    // One ordinary step, computed in the stated order.
    velocity = 0.0f;
    const float output = Mathf::MathfSpringDamp(0.0f, 10.0f, velocity, 1.0f, kInf, 0.1f);
    // The parentheses repeat the order of the float operations and must stay as they are. With
    // these inputs x = 0.2, decay is about 0.819 and temp = -2, so the output is about 10 - 12 *
    // 0.819 = 0.17 and the new velocity about 3.28.
    const float omega = 2.0f / 1.0f, x = omega * 0.1f;
    const float decay = 1.0f / (((x + 1.0f) + x * (x * 0.48f)) + x * (x * (x * 0.235f)));
    const float change = -10.0f, temp = (omega * change + 0.0f) * 0.1f;
    EXPECT_SAME_FLOAT(10.0f + (change + temp) * decay, output);
    EXPECT_SAME_FLOAT(decay * (0.0f - omega * temp), velocity);
    // The degrees form takes the short way round.
    velocity = 0.0f;
    // From 350 the target 10 is 20 degrees ahead, at 370. A positive velocity shows that the step
    // goes up through 360 and not back down by 340.
    EXPECT_LT(Mathf::MathfSpringDampDegrees(350.0f, 10.0f, velocity, 1.0f, kInf, 0.1f), 360.0f + 10.0f);
    EXPECT_GT(velocity, 0.0f);
}

TEST_F(ManagedMathTest, ArraysAndFrameClock)
{
    auto* empty = System::ArrayOf<float>::New(0);
    // An empty array gives 0 and does not throw, unlike the null array further down.
    EXPECT_EQ(0.0f, Mathf::MathfMinOfArray(empty));
    auto* floats = System::ArrayOf<float>::New(3);
    floats->Data()[0] = 3.0f;
    // A NaN after the first element is skipped, because no comparison with it succeeds. As the
    // first element it becomes the starting value and nothing can replace it, which is the case
    // checked after the max.
    floats->Data()[1] = kNaN;
    floats->Data()[2] = 1.0f;
    EXPECT_EQ(1.0f, Mathf::MathfMinOfArray(floats));
    EXPECT_EQ(3.0f, Mathf::MathfMaxOfArray(floats));
    floats->Data()[0] = kNaN;
    EXPECT_TRUE(std::isnan(Mathf::MathfMinOfArray(floats)));
    auto* ints = System::ArrayOf<int32_t>::New(3);
    ints->Data()[0] = 4;
    ints->Data()[1] = -2;
    ints->Data()[2] = 9;
    EXPECT_EQ(-2, Mathf::MathfMinIntOfArray(ints));
    EXPECT_EQ(9, Mathf::MathfMaxIntOfArray(ints));
    EXPECT_THROW(Mathf::MathfMaxOfArray(nullptr), ro2ded::ManagedException);

    // The frame forms take no time step, so the clock must hold the same 0.1 that is passed to the
    // explicit forms for the bits to match.
    g_DeltaTime = 0.1f;
    float v1 = 0.0f, v2 = 0.0f;
    EXPECT_SAME_FLOAT(Mathf::MathfSpringDamp(0.0f, 10.0f, v1, 1.0f, kInf, 0.1f),
                      Mathf::MathfSpringDampFrameUnlimited(0.0f, 10.0f, v2, 1.0f));
    EXPECT_SAME_FLOAT(v1, v2);
    Vector3 w1{}, w2{};
    EXPECT_EQ(Bits(Vector3::Vector3SpringDamp({}, {10, 0, 0}, w1, 1.0f, 3.0f, 0.1f).x),
              Bits(Vector3::Vector3SpringDampFrame({}, {10, 0, 0}, w2, 1.0f, 3.0f).x));
}

TEST(Vectors, EqualityNormalisationAndThresholds)
{
    // Equality is approximate, with the limit between 7e-6 and 1e-5. NaN still differs from
    // itself.
    EXPECT_TRUE(Vector3::Vector3Equal({0, 0, 0}, {7e-6f, 0, 0}));
    EXPECT_FALSE(Vector3::Vector3Equal({0, 0, 0}, {1e-5f, 0, 0}));
    EXPECT_TRUE(Vector3::Vector3NotEqual({kNaN, 0, 0}, {kNaN, 0, 0}));
    EXPECT_TRUE(Vector2::Vector2Equal({0, 0}, {7e-6f, 0}));
    EXPECT_FALSE(Vector4::Vector4Equal({0, 0, 0, 0}, {0, 0, 0, 1e-5f}));
    // A length of 1e-5 is too short to normalise and gives the zero vector, while 2e-5 is scaled
    // to exactly 1.
    const Vector3 tiny = Vector3{1e-5f, 0, 0}.Vector3Normalized();
    EXPECT_EQ(0.0f, tiny.x);
    EXPECT_EQ(1.0f, (Vector3{2e-5f, 0, 0}).Vector3Normalized().x);
    // A zero vector has no direction; the angle comes out as if the two were perpendicular.
    EXPECT_EQ(90.0f, Vector3::Vector3Angle({1, 0, 0}, {0, 0, 0}));
    // Projecting onto zero differs by type: Vector3 returns zero, while Vector4 lets the 0 / 0
    // through and returns NaN in every component.
    const Vector3 projected = Vector3::Vector3Project({1, 2, 3}, {0, 0, 0});
    EXPECT_EQ(0.0f, projected.x + projected.y + projected.z);
    const Vector4 nan = Vector4::Vector4Project({1, 2, 3, 4}, {0, 0, 0, 0});
    EXPECT_TRUE(std::isnan(nan.x) && std::isnan(nan.y) && std::isnan(nan.z) && std::isnan(nan.w));
    const Vector2 a{3, 4};
    // With start and target the same, the distance is 0; the target must come back without a
    // division by it.
    EXPECT_EQ(Bits(a.x), Bits(Vector2::Vector2StepTowards(a, a, 0.0f).x));
    EXPECT_EQ(2.0f, Vector2::Vector2StepTowards({0, 0}, {0, 10}, 2.0f).y);
    // A negative step moves away from the target.
    EXPECT_EQ(-2.0f, Vector2::Vector2StepTowards({0, 0}, {0, 10}, -2.0f).y);
    EXPECT_EQ(0, (Vector3{0, 0, 0}).Vector3HashCode());
    // The hash is built from the raw bits of the components: 1.0f is 0x3F800000, and the zero
    // component adds nothing.
    EXPECT_EQ(0x3F800000, (Vector2{1, 0}).Vector2HashCode());
    EXPECT_EQ(5.0f, Vector2::Vector2ClampLength({30, 40}, 5.0f).Vector2Length());
    const Vector3 r = Vector3::Vector3Reflect({1, -1, 0}, {0, 1, 0});
    EXPECT_EQ(1.0f, r.y);
    const Vector3 c = Vector3::Vector3Cross({1, 0, 0}, {0, 1, 0});
    EXPECT_EQ(1.0f, c.z);
    // The order of the arguments matters with NaN: the second argument is returned whenever "first
    // < second" is false, so NaN survives only when it comes second.
    EXPECT_EQ(5.0f, Vector3::Vector3Min({kNaN, 1, 1}, {5, 1, 1}).x);
    EXPECT_TRUE(std::isnan(Vector3::Vector3Min({5, 1, 1}, {kNaN, 1, 1}).x));
}

TEST(Vectors, SumsRunLeftToRight)
{
    // Values whose sum differs with the grouping.
    const float big = 1e8f, small = 1.0f;
    const Vector3 v{std::sqrt(big), std::sqrt(small), std::sqrt(small)};
    const float expected = (v.x * v.x + v.y * v.y) + v.z * v.z;
    EXPECT_SAME_FLOAT(expected, v.Vector3LengthSquared());
    // Floats near 1e8 are 8 apart, so the first 1 is lost and the strict left-to-right sum is 1.
    // Cancelling the two large terms first would give 2.
    const Vector4 a{1e8f, 1.0f, -1e8f, 1.0f}, b{1, 1, 1, 1};
    EXPECT_SAME_FLOAT(((1e8f + 1.0f) + -1e8f) + 1.0f, Vector4::Vector4Dot(a, b));
}

TEST_F(ManagedMathTest, ComponentsEqualsAndText)
{
    Vector3 v{1, 2, 3};
    EXPECT_EQ(3.0f, v.Vector3GetComponent(2));
    EXPECT_THROW(v.Vector3GetComponent(3), ro2ded::ManagedException);
    Quaternion q = Quaternion::identity();
    EXPECT_THROW(q.QuaternionGetComponent(4), ro2ded::ManagedException);
    // A boxed value of another type is never equal, even when the shared components match.
    EXPECT_FALSE((Vector2{1, 2}).Vector2EqualsObject(ro2ded::Box((Vector3{1, 2, 0}))));
    EXPECT_TRUE((Vector2{1, 2}).Vector2EqualsObject(ro2ded::Box((Vector2{1, 2}))));
    // The object form compares components as managed floats do: NaN equals NaN and -0.0 equals
    // 0.0. The operator form treats NaN as unequal.
    EXPECT_TRUE((Vector3{kNaN, -0.0f, 1}).Vector3EqualsObject(ro2ded::Box((Vector3{kNaN, 0.0f, 1}))));
    EXPECT_FALSE(Matrix4x4::Matrix4x4Identity().Matrix4x4EqualsObject(ro2ded::Box((Vector4{1, 0, 0, 0}))));
    EXPECT_TRUE(Matrix4x4::Matrix4x4Identity().Matrix4x4EqualsObject(ro2ded::Box(Matrix4x4::Matrix4x4Identity())));
    EXPECT_EQ(u"(1.0, 2.0, 3.0)", v.Vector3ToString()->View());
    EXPECT_EQ(u"(1.00, 2.50)", (Vector2{1, 2.5f}).Vector2ToStringFormat(System::String::New("F2"))->View());
    EXPECT_EQ(u"(0.0, 0.0, 0.0, 1.0)", q.QuaternionToString()->View());
    // The direction is normalised on construction, so a z of 2 prints as 1.0.
    EXPECT_EQ(u"Origin: (0.0, 0.0, 0.0), Dir: (0.0, 0.0, 1.0)",
              Ray::RayConstruct({0, 0, 0}, {0, 0, 2}).RayToString()->View());
}

TEST(Rotations, ProductsDotsAndAngles)
{
    const Quaternion a{0.1f, 0.2f, 0.3f, 0.9f}, b{-0.4f, 0.5f, 0.1f, 0.7f};
    const Quaternion p = Quaternion::QuaternionMultiply(a, b);
    // The grouping here is the one the product must use; the same terms in another order can round
    // differently.
    EXPECT_SAME_FLOAT(((a.w * b.x + a.x * b.w) + a.y * b.z) - a.z * b.y, p.x);
    EXPECT_SAME_FLOAT(((a.w * b.w - a.x * b.x) - a.y * b.y) - a.z * b.z, p.w);
    // 90 degrees about y takes +z to +x.
    const float h = std::sqrt(0.5f);
    const Vector3 turned = Quaternion::QuaternionRotateVector({0, h, 0, h}, {0, 0, 1});
    EXPECT_NEAR(1.0f, turned.x, 1e-6f);
    EXPECT_NEAR(0.0f, turned.z, 1e-6f);
    // Both stand for the same rotation, but their dot product is -1. Equality compares that signed
    // value and fails, while the angle ignores its sign and is 0.
    const Quaternion unit{0.0f, 0.0f, 0.0f, 1.0f}, negated{-0.0f, -0.0f, -0.0f, -1.0f};
    EXPECT_FALSE(Quaternion::QuaternionEqual(unit, negated));
    EXPECT_EQ(0.0f, Quaternion::QuaternionAngle(unit, negated));
    // Rotations 0.1 degree apart are equal.
    const float half = 0.1f * 0.017453292f * 0.5f;
    EXPECT_TRUE(Quaternion::QuaternionEqual(Quaternion::identity(), {std::sin(half), 0, 0, std::cos(half)}));
    EXPECT_TRUE(Quaternion::QuaternionNotEqual({kNaN, 0, 0, 1}, {kNaN, 0, 0, 1}));
}

TEST_F(ManagedMathTest, MatrixElementsRowsAndProducts)
{
    Matrix4x4 t = Matrix4x4::Matrix4x4Translate({1, 2, 3});
    // The translation sits in the last column, so row 0 is (1, 0, 0, 1).
    const Vector4 row0 = t.Matrix4x4GetRow(0);
    EXPECT_EQ(1.0f, row0.x);
    EXPECT_EQ(0.0f, row0.y);
    EXPECT_EQ(1.0f, row0.w);
    // The flat index runs down the columns: 9 = 1 + 2 * 4 is row 1, column 2.
    t.Matrix4x4SetElementAt(9, 7.0f);
    EXPECT_EQ(7.0f, t.Matrix4x4GetElement(1, 2));
    EXPECT_THROW(t.Matrix4x4GetElement(0, 4), ro2ded::ManagedException);
    const Matrix4x4 s = Matrix4x4::Matrix4x4Scale({2, 3, 4});
    // The right-hand matrix acts first: x = 1 * 2 + 1 = 3. Swapping the operands would give (1 +
    // 1) * 2 = 4.
    const Matrix4x4 affine = Matrix4x4::Matrix4x4Multiply(Matrix4x4::Matrix4x4Translate({1, 2, 3}), s);
    const Vector3 p{1, 1, 1};
    const Vector3 viaPoint = affine.Matrix4x4MultiplyPoint(p), via3x4 = affine.Matrix4x4MultiplyPoint3x4(p);
    EXPECT_SAME_FLOAT(via3x4.x, viaPoint.x);
    EXPECT_SAME_FLOAT(via3x4.z, viaPoint.z);
    EXPECT_EQ(3.0f, via3x4.x);
    // Directions skip the translation, leaving only the scale of 2.
    EXPECT_EQ(2.0f, affine.Matrix4x4MultiplyDirection(p).x);
    EXPECT_TRUE(Matrix4x4::Matrix4x4Equal(affine, affine));
    EXPECT_TRUE(Matrix4x4::Matrix4x4NotEqual(affine, s));
    const Vector4 v = Matrix4x4::Matrix4x4MultiplyVector4(affine, {1, 1, 1, 1});
    EXPECT_EQ(1.0f, v.w);
    // Each column's hash enters with its own shift, so the columns are not interchangeable.
    const int32_t expectedHash =
        affine.Matrix4x4GetColumn(0).Vector4HashCode() ^ (affine.Matrix4x4GetColumn(1).Vector4HashCode() << 2) ^
        (affine.Matrix4x4GetColumn(2).Vector4HashCode() >> 2) ^ (affine.Matrix4x4GetColumn(3).Vector4HashCode() >> 1);
    EXPECT_EQ(expectedHash, affine.Matrix4x4HashCode());
}

// Each entry of a product is its row times its column summed left to right,
// to the bit.
TEST(Matrices, ProductEntriesSumLeftToRight)
{
    Matrix4x4 a, b;
    for (int i = 0; i < 16; ++i)
    {
        // Entries of very different size make the rounding depend on the order of the additions,
        // so a regrouped sum shows up in the bits.
        a.m[i] = std::sin(float(i) * 1.7f + 0.3f) * (i % 3 == 0 ? 1e4f : 1.0f);
        b.m[i] = std::cos(float(i) * 0.9f - 0.2f) * (i % 5 == 0 ? 1e-3f : 3.0f);
    }
    const Matrix4x4 product = Matrix4x4::Matrix4x4Multiply(a, b);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            // Starts from the first product and not from 0, because adding to +0.0 would lose a
            // negative zero. Fusing a multiply and an add on one side only could also change the
            // bits.
            float sum = a.Get(row, 0) * b.Get(0, column);
            for (int k = 1; k < 4; ++k)
                sum = sum + a.Get(row, k) * b.Get(k, column);
            EXPECT_SAME_FLOAT(sum, product.Get(row, column));
        }
}

TEST_F(ManagedMathTest, EulerWrapAndNativeRotations)
{
    const struct
    {
        // Angles a hair below zero are kept as they are, while -0.01 is already past the cutoff
        // and wraps to 359.99. At the top, 359.999 comes back as -0.001 for the same reason.
        float degrees, expected;
    } cases[] = {{-0.001f, -0.001f}, {-0.01f, 359.99f}, {359.999f, -0.001f}, {90.0f, 90.0f}};
    for (const auto& c : cases)
    {
        const Quaternion q = Quaternion::QuaternionEuler(0.0f, c.degrees, 0.0f);
        EXPECT_NEAR(c.expected, q.QuaternionGetEulerAngles().y, 2e-3f) << c.degrees;
    }
    const Quaternion from = Quaternion::QuaternionAngleAxis(30.0f, {0, 1, 0});
    // Turning towards itself covers an angle of 0, and the input must come back unchanged and not
    // as the result of a division by zero.
    EXPECT_EQ(Bits(from.x), Bits(Quaternion::QuaternionRotateTowards(from, from, 10.0f).x));
    const Quaternion to = Quaternion::QuaternionAngleAxis(90.0f, {0, 1, 0});
    // 10 of the 60 degrees between the two are covered, so the result is 30 + 10 = 40 degrees from
    // the identity.
    EXPECT_NEAR(
        40.0f,
        Quaternion::QuaternionAngle(Quaternion::identity(), Quaternion::QuaternionRotateTowards(from, to, 10.0f)),
        1e-3f);
    float angle = 0.0f;
    Vector3 axis{};
    to.QuaternionToAngleAxis(angle, axis);
    EXPECT_NEAR(90.0f, angle, 1e-3f);
    EXPECT_NEAR(1.0f, axis.y, 1e-5f);
    const Quaternion inverse = Quaternion::QuaternionInverse(to);
    EXPECT_EQ(-to.y, inverse.y);
    const Matrix4x4 trs = Matrix4x4::Matrix4x4FromTRS({1, 2, 3}, Quaternion::identity(), {1, 1, 1});
    EXPECT_TRUE(Matrix4x4::Matrix4x4Equal(trs, Matrix4x4::Matrix4x4Translate({1, 2, 3})));
    EXPECT_NEAR(1.0f, Matrix4x4::Matrix4x4DeterminantOf(trs), 1e-6f);
    EXPECT_TRUE(Matrix4x4::Matrix4x4Identity().get_isIdentity());
    EXPECT_EQ(-1.0f, trs.Matrix4x4GetInverse().Matrix4x4GetElement(0, 3));
    // The fraction 2 is clamped to 1, so the result is the end vector and not a point beyond it.
    const Vector3 slerped = Vector3::Vector3Slerp({1, 0, 0}, {0, 1, 0}, 2.0f);
    EXPECT_NEAR(1.0f, slerped.y, 1e-6f);
}

// A script's Vector3.RotateTowards reaches the engine's kernel through its
// internal call: at most the given radians toward the target direction, the
// length at most the given magnitude toward the target's; nearly parallel or
// tiny vectors move on a straight line.
TEST_F(ManagedMathTest, ScriptRotateTowardsTurnsAndStretchesByAtMostItsDeltas)
{
    const struct
    {
        // In the first row the length grows from 1 towards 2 but by at most 0.25, giving 1.25,
        // turned by 0.5 radians. In the second, 10 radians is more than the quarter turn needed,
        // so the direction stops at the target while the length falls only from 2 to 1.75.
        Vector3 current, target;
        float radians, magnitude;
        Vector3 expected;
    } cases[] = {
        {{1, 0, 0}, {0, 2, 0}, 0.5f, 0.25f, {1.25f * std::cos(0.5f), 1.25f * std::sin(0.5f), 0}},
        {{2, 0, 0}, {0, 1, 0}, 10.0f, 0.25f, {0, 1.75f, 0}},
        {{1, 0, 0}, {3, 0, 0}, 1.0f, 0.5f, {1.5f, 0, 0}},
        {{0, 0, 0}, {0, 0, 2}, 1.0f, 0.5f, {0, 0, 0.5f}},
    };
    for (const auto& c : cases)
    {
        const Vector3 r = Vector3::Vector3RotateTowards(c.current, c.target, c.radians, c.magnitude);
        EXPECT_NEAR(c.expected.x, r.x, 1e-5f) << c.radians;
        EXPECT_NEAR(c.expected.y, r.y, 1e-5f) << c.radians;
        EXPECT_NEAR(c.expected.z, r.z, 1e-5f) << c.radians;
    }
    // Opposite directions turn about an axis perpendicular to the current one.
    const float kHalfPi = 1.5707964f;
    // A quarter of a full turn leaves z at 0, and the length goes from 1 towards 3 by 1. Only the
    // length in the xy plane is checked, so the choice of turning axis stays open.
    const Vector3 turned = Vector3::Vector3RotateTowards({0, 0, 1}, {0, 0, -3}, kHalfPi, 1.0f);
    EXPECT_NEAR(0.0f, turned.z, 1e-5f);
    EXPECT_NEAR(2.0f, std::sqrt(turned.x * turned.x + turned.y * turned.y), 1e-5f);
}

TEST_F(ManagedMathTest, RandomSequenceRangesAndColours)
{
    Random::InitState(1234);
    const Random::State state = Random::RandomGetState();
    // The engine's xorshift128 seeding and step.
    uint32_t x = 1234, y = x * 1812433253u + 1u, z = y * 1812433253u + 1u, w = z * 1812433253u + 1u;
    EXPECT_EQ(x, state.s0);
    EXPECT_EQ(w, state.s3);
    for (int i = 0; i < 4; ++i)
    {
        // Shifts the four words down by one and builds a new last word; a draw then uses that
        // word, here as its remainder by 1000 added to the minimum 0.
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        EXPECT_EQ(int32_t(0u + w % 1000u), Random::RandomRangeInteger(0, 1000)) << i;
    }
    // Restoring a saved state replays the same sequence, which the colour check below relies on as
    // well.
    Random::RandomSetState(state);
    const float first = Random::get_value();
    Random::RandomSetState(state);
    EXPECT_EQ(first, Random::get_value());

    EXPECT_EQ(5, Random::RandomRangeInteger(5, 5));
    for (int i = 0; i < 200; ++i)
    {
        // The upper bound is excluded, so 5 is the only value possible.
        EXPECT_EQ(5, Random::RandomRangeInteger(5, 6));
        // With the bounds reversed the draw counts down from the first one: 6 minus 0 to 3 gives 3
        // to 6, and the second bound 2 stays excluded.
        const int32_t r = Random::RandomRangeInteger(6, 2);
        EXPECT_GE(r, 3);
        EXPECT_LE(r, 6);
    }
    // Four draws per colour.
    Random::RandomSetState(state);
    const Color color = Random::RandomColorHsvDefault();
    Random::RandomSetState(state);
    // Four plain draws must leave the same last word as one colour, so the number of draws per
    // colour cannot change without shifting every later random value.
    for (int i = 0; i < 4; ++i)
        Random::get_value();
    const Random::State after = Random::RandomGetState();
    Random::RandomSetState(state);
    Random::RandomColorHsvDefault();
    EXPECT_EQ(after.s3, Random::RandomGetState().s3);
    EXPECT_GE(color.a, 1.0f);
}

TEST(SmallValueTypes, RectanglesRaysAndRanges)
{
    const Rect r = Rect::RectFromMinMax(1, 2, 4, 8);
    EXPECT_EQ(3.0f, r.m_Width);
    EXPECT_EQ(6.0f, r.m_Height);
    Rect a{0, 0, 10, 10};
    // Moving the left edge keeps the right edge at 10, so the width shrinks to 8. Setting the
    // right edge below changes only the width.
    a.RectSetXMin(2);
    EXPECT_EQ(2.0f, a.m_XMin);
    EXPECT_EQ(8.0f, a.m_Width);
    Rect b{0, 0, 10, 10};
    b.RectSetXMax(5);
    EXPECT_EQ(5.0f, b.m_Width);
    Rect c{0, 0, 10, 10};
    // The size is kept and the minimum moves to the centre less half the width: 0 - 5 = -5.
    c.RectSetCenter({0, 0});
    EXPECT_EQ(-5.0f, c.m_XMin);
    EXPECT_EQ(10.0f, c.m_Width);
    EXPECT_EQ(0.0f, Ray::RayConstruct({}, {0, 0, 0}).m_Direction.z);
    EXPECT_EQ(1.0f, Ray::RayConstruct({}, {0, 0, 2}).m_Direction.z);
    EXPECT_EQ(5.0f, Ray::RayConstruct({0, 0, 1}, {0, 0, 2}).RayGetPoint(4).z);
    // Start plus length wraps around in 32 bits: INT32_MAX + 1 gives INT32_MIN.
    EXPECT_EQ(INT32_MIN, IntRange::IntRangeConstruct(INT32_MAX, 1).IntRangeGetEnd());
}

// The class record's constructors, run as managed code runs them on a value
// in place: four floats, position and size, and a copy.
TEST_F(ManagedMathTest, RectConstructorsOfTheClassRecord)
{
    // Slots are ordered by argument list to match args below: 0 takes four floats, 1 takes two
    // vectors (3 - 2) and 2 takes the copy (3 - 1). No constructor takes three arguments.
    const ro2ded::MethodInfo* constructors[3] = {};
    for (int count = 1; count <= 4; ++count)
    {
        const ro2ded::MethodInfo* method = ro2ded::FindMethod(ro2ded::ClassOf<Rect>(), ".ctor", count);
        if (count == 3)
            EXPECT_EQ(nullptr, method);
        else
            constructors[count == 4 ? 0 : 3 - count] = method;
    }
    // ASSERT ends the test here, so a constructor that was not found is never invoked.
    for (const ro2ded::MethodInfo* method : constructors)
        ASSERT_NE(nullptr, method);
    const Rect source{1, 2, -3, 4};
    Ro2DedObject* fourArgs[] = {ro2ded::Box(1.0f), ro2ded::Box(2.0f), ro2ded::Box(-3.0f), ro2ded::Box(4.0f)};
    Ro2DedObject* pairArgs[] = {ro2ded::Box(Vector2{1, 2}), ro2ded::Box(Vector2{-3, 4})};
    Ro2DedObject* copyArgs[] = {ro2ded::Box(source)};
    Ro2DedObject** args[] = {fourArgs, pairArgs, copyArgs};
    for (int i = 0; i < 3; ++i)
    {
        // Starts with 9 in each field, so a constructor that leaves one unwritten fails the
        // checks. The negative width must be stored as given.
        Rect made{9, 9, 9, 9};
        Ro2DedObject* raised = nullptr;
        // A managed exception comes back through the last argument, so it has to be checked as
        // well as the fields.
        ro2ded::RuntimeInvokeOnValue(constructors[i], &made, args[i], &raised);
        EXPECT_EQ(nullptr, raised) << i;
        EXPECT_EQ(1.0f, made.m_XMin) << i;
        EXPECT_EQ(2.0f, made.m_YMin) << i;
        EXPECT_EQ(-3.0f, made.m_Width) << i;
        EXPECT_EQ(4.0f, made.m_Height) << i;
    }
}

TEST_F(ManagedMathTest, RayHitRecords)
{
    RaycastHit hit{};
    hit.m_UV = {0.25f, 0.25f};
    // The first weight is what the other two leave over: 1 - (0.25 + 0.25) = 0.5.
    const Vector3 b = hit.RaycastHitGetBarycentric();
    EXPECT_EQ(0.5f, b.x);
    EXPECT_EQ(0.25f, b.z);
    hit.RaycastHitSetBarycentric({0.1f, 0.2f, 0.7f});
    EXPECT_EQ(0.2f, hit.m_UV.y);

    int32_t native[4] = {};
    auto* collider = static_cast<Component*>(ro2ded::AllocObject(ro2ded::ClassOf<Component>()));
    // The collider gets a non-null native pointer so that it counts as present; a hit record
    // without a collider is a miss.
    collider->m_CachedPtr.m_value = native;
    RaycastHit2D empty{}, other{}, near{}, far{};
    near.m_Collider = far.m_Collider = collider;
    near.m_Fraction = 0.25f;
    far.m_Fraction = 0.75f;
    // Hits sort before misses, and two hits sort by fraction. Two misses give 1 and not 0, so
    // callers cannot read 0 as the sign of two misses.
    EXPECT_EQ(1, empty.RaycastHit2DCompareTo(other));
    EXPECT_EQ(-1, near.RaycastHit2DCompareTo(empty));
    EXPECT_EQ(-1, near.RaycastHit2DCompareTo(far));
    EXPECT_EQ(1, far.RaycastHit2DCompareTo(near));
    EXPECT_TRUE(RaycastHit2D::RaycastHit2DIsHit(near));
    EXPECT_FALSE(RaycastHit2D::RaycastHit2DIsHit(empty));
    try
    {
        // The destination is null, so the call has to throw before writing to it. The line after
        // it runs only if nothing was thrown.
        RaycastHit::RaycastHitToNative(&hit, nullptr);
        ADD_FAILURE() << "marshalled";
    }
    catch (const ro2ded::ManagedException& e)
    {
        EXPECT_EQ("Cannot marshal field 'm_Collider' of type 'RaycastHit': Reference type field marshaling is not "
                  "supported.",
                  ro2ded::ToUtf8(e.GetException()->get_Message()));
    }
}

TEST_F(ManagedMathTest, Hash128TextRoundTrip)
{
    const struct
    {
        // Two digits make one byte and bytes fill each word from its low end, so "F0" gives 240. A
        // lone digit or a pair that is not hexadecimal adds zero, and digits after the 32nd are
        // ignored, such as the trailing FFFF.
        const char* text;
        Hash128 expected;
    } cases[] = {{"", {0, 0, 0, 0}},
                 {"F", {0, 0, 0, 0}},
                 {"zz", {0, 0, 0, 0}},
                 {"F0", {240, 0, 0, 0}},
                 {"0100000000000000000000000000000002000000ffff", {1, 0, 0, 0}},
                 {"01000000020000000300000004000000FFFF", {1, 2, 3, 4}},
                 // Read as UTF-8 bytes: the two bytes of the accented letter
                 // make one zero byte and the digits after it keep their pairs.
                 {"\xC3\xA9"
                  "0102",
                  {0x020100u, 0, 0, 0}}};
    for (const auto& c : cases)
    {
        const Hash128 h = Hash128::Hash128Parse(System::String::New(c.text));
        EXPECT_TRUE(Hash128::Hash128OpEquality(c.expected, h)) << c.text;
    }
    // The text lists each word low byte first, so 0x12345678 begins with 78. Four words of eight
    // digits make 32 characters, and parsing them must give the same value back.
    const Hash128 value{0x12345678u, 1, 0xdeadbeefu, 7};
    System::String* text = value.Hash128ToString();
    EXPECT_EQ(u"78563412010000000000efbeadde07000000"[0], text -> View()[0]);
    EXPECT_EQ(32u, text->View().size());
    EXPECT_TRUE(Hash128::Hash128OpEquality(value, Hash128::Hash128Parse(text)));
    EXPECT_EQ(u"01000000000000000000000000000000", (Hash128{1, 0, 0, 0}).Hash128ToString()->View());
    EXPECT_FALSE((Hash128{}).Hash128IsValid());
    // One non-zero word is enough to make the hash valid, even the last.
    EXPECT_TRUE(((Hash128{0, 0, 0, 1}).Hash128IsValid()));
    EXPECT_TRUE(value.Hash128Equals(ro2ded::Box(value)));
    // Null and a boxed value of another type compare as unequal and do not throw.
    EXPECT_FALSE(value.Hash128Equals(nullptr));
    EXPECT_FALSE(value.Hash128Equals(ro2ded::Box((Vector4{1, 2, 3, 4}))));
    // The hash code is the XOR of the four words, reinterpreted as a signed number.
    EXPECT_EQ(int32_t(0x12345678u ^ 1u ^ 0xdeadbeefu ^ 7u), value.Hash128GetHashCode());
}
} // namespace MathValueTestsDetail
