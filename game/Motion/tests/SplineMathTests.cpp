// Curve points and the rotation pieces of quaternion splines.
#include <gtest/gtest.h>

#include <cmath>

#include "game/Motion/SplineMath.h"
#include "tests/support/ScriptWorld.h"

namespace spline_math_tests
{
using DazazEngine::Quaternion;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

// The engine's rotation helpers are internal calls of the runtime.
class SplineMathTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("gamemotion_tests")); }
};

void ExpectNear(Quaternion expected, Quaternion actual, float tolerance = 1e-6f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
    EXPECT_NEAR(expected.w, actual.w, tolerance);
}

TEST_F(SplineMathTest, CurvesMeetTheirEndPoints)
{
    const Vector3 p0{0, 0, 0}, p1{1, 2, 0}, p2{3, 2, 1}, p3{4, 0, 5};
    EXPECT_EQ(p0, SplineMath::BezierPoint(0, p0, p1, p2, p3));
    EXPECT_EQ(p3, SplineMath::BezierPoint(1, p0, p1, p2, p3));
    EXPECT_EQ(p1, SplineMath::CatmullRomPoint(p0, p1, p2, p3, 0));
    EXPECT_EQ(p2, SplineMath::CatmullRomPoint(p0, p1, p2, p3, 1));
    EXPECT_EQ(p1, SplineMath::KochanekBartelsPoint(p0, p1, p2, p3, 0, 0.3f, -0.2f));
    EXPECT_EQ(p2, SplineMath::KochanekBartelsPoint(p0, p1, p2, p3, 1, 0.3f, -0.2f));
    // The float Bezier takes its controls as a, b, c, d = start, control next
    // to the end, end, control next to the start.
    EXPECT_FLOAT_EQ(SplineMath::BezierPoint(0.3f, {1, 0, 0}, {5, 0, 0}, {7, 0, 0}, {2, 0, 0}).x,
                    SplineMath::BezierPointFloat(1, 7, 2, 5, 0.3f));
    const Vector2 b = SplineMath::BezierPoint2(0.5f, {0, 0}, {0, 1}, {1, 1}, {1, 0});
    EXPECT_FLOAT_EQ(0.5f, b.x);
    EXPECT_FLOAT_EQ(0.75f, b.y);
}

TEST_F(SplineMathTest, KochanekBartelsWithoutTensionOrBiasIsCatmullRom)
{
    const Vector3 p0{-1, 3, 0}, p1{0, 0, 2}, p2{2, 1, -1}, p3{5, -2, 4};
    for (float t : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f})
    {
        const Vector3 kb = SplineMath::KochanekBartelsPoint(p0, p1, p2, p3, t, 0, 0);
        const Vector3 cr = SplineMath::CatmullRomPoint(p0, p1, p2, p3, t);
        EXPECT_NEAR(cr.x, kb.x, 1e-5f) << t;
        EXPECT_NEAR(cr.y, kb.y, 1e-5f) << t;
        EXPECT_NEAR(cr.z, kb.z, 1e-5f) << t;
        EXPECT_NEAR(SplineMath::CatmullRomPointFloat(-1, 0, 2, 5, t),
                    SplineMath::KochanekBartelsPointFloat(-1, 0, 2, 5, t, 0, 0), 1e-5f);
        const Vector2 kb2 = SplineMath::KochanekBartelsPoint2({-1, 3}, {0, 0}, {2, 1}, {5, -2}, t, 0, 0);
        const Vector2 cr2 = SplineMath::CatmullRomPoint2({-1, 3}, {0, 0}, {2, 1}, {5, -2}, t);
        EXPECT_NEAR(cr2.x, kb2.x, 1e-5f);
        EXPECT_NEAR(cr2.y, kb2.y, 1e-5f);
    }
    // Full tension flattens the tangents to a plain ease between p1 and p2.
    EXPECT_FLOAT_EQ(1.0f, SplineMath::KochanekBartelsPointFloat(-10, 0, 2, 40, 0.5f, 1, 0));
}

TEST_F(SplineMathTest, SlerpNoFlipOfOppositeRotationsTakesTheQuarterTurnBranch)
{
    const Quaternion q = Quaternion::QuaternionAngleAxis(40, {0, 1, 0});
    const Quaternion minus{-q.x, -q.y, -q.z, -q.w};
    // c = -1: q1 is not used; t = 1 gives q0 turned a quarter in its plane.
    const Quaternion end = SplineMath::SlerpNoFlip(q, minus, 1);
    ExpectNear({-q.y, q.x, -q.w, q.z}, end);
    ExpectNear(q, SplineMath::SlerpNoFlip(q, minus, 0));
    // The short arc would be q itself all the way; the no-flip form moves.
    EXPECT_LT(std::fabs(Quaternion::QuaternionDot(q, end)), 1e-6f);
}

TEST_F(SplineMathTest, NearlyEqualRotationsBlendLinearlyWithoutNormalising)
{
    const Quaternion a{0, 0, 0, 1};
    const Quaternion b{0.001f, 0, 0, 1}; // dot 1, not a unit quaternion
    const Quaternion mid = SplineMath::SlerpNoFlip(a, b, 0.5f);
    ExpectNear({0.0005f, 0, 0, 1}, mid, 0);
    // Away from both edges the true slerp weights are used.
    const Quaternion c = Quaternion::QuaternionAngleAxis(90, {0, 0, 1});
    ExpectNear(Quaternion::QuaternionAngleAxis(45, {0, 0, 1}), SplineMath::SlerpNoFlip(a, c, 0.5f));
    // nlerp does not flip towards the short arc either.
    const Quaternion n = SplineMath::NlerpNoFlip(a, {0, 0, 0, -1}, 0.25f);
    ExpectNear({0, 0, 0, 1}, n);
    ExpectNear({0, 0, 0, 1}, SplineMath::NlerpNoFlip(a, {0, 0, 0, -1}, 0.5f)); // zero length: identity
}

TEST_F(SplineMathTest, LogAndExpOfIdentityAndBack)
{
    ExpectNear({0, 0, 0, 0}, SplineMath::QuaternionLog(Quaternion::identity()), 0);
    ExpectNear(Quaternion::identity(), SplineMath::QuaternionExp({0, 0, 0, 0}), 0);
    const Quaternion q = Quaternion::QuaternionAngleAxis(70, Vector3{1, 2, 3}.Vector3Normalized());
    ExpectNear(q, SplineMath::QuaternionExp(SplineMath::QuaternionLog(q)), 1e-5f);
    ExpectNear(Quaternion::identity(), SplineMath::QuaternionNormalise({0, 0, 0, 0}), 0);
    ExpectNear({0, 0.6f, 0, 0.8f}, SplineMath::QuaternionNormalise({0, 3, 0, 4}));
    ExpectNear({-1, -2, -3, 4}, SplineMath::QuaternionConjugate({1, 2, 3, 4}), 0);
    // The relative log of a rotation to itself is zero, so the control point of
    // three equal rotations is that rotation.
    ExpectNear({0, 0, 0, 0}, SplineMath::LogOfRelative(q, q), 1e-3f);
    ExpectNear(q, SplineMath::SquadControlPoint(q, q, q), 1e-3f);
}

TEST_F(SplineMathTest, SquadControlPointOfEvenTurnsIsTheMiddleRotation)
{
    const Vector3 up{0, 1, 0};
    const Quaternion q0 = Quaternion::QuaternionAngleAxis(0, up), q1 = Quaternion::QuaternionAngleAxis(30, up),
                     q2 = Quaternion::QuaternionAngleAxis(60, up);
    ExpectNear(q1, SplineMath::SquadControlPoint(q0, q1, q2), 1e-5f);
}

TEST_F(SplineMathTest, AnglesAreSignedAndWrappedBeforeClamping)
{
    EXPECT_NEAR(90.0f, std::fabs(SplineMath::SignedAngle({1, 0, 0}, {0, 0, 1}, {0, 1, 0})), 1e-3f);
    EXPECT_EQ(-SplineMath::SignedAngle({1, 0, 0}, {0, 0, 1}, {0, 1, 0}),
              SplineMath::SignedAngle({1, 0, 0}, {0, 0, 1}, {0, -1, 0}));
    struct Case
    {
        float angle, a, b, expected;
    };
    const Case cases[] = {
        {-400, -90, 90, -40}, // wrapped to -40, inside -90 .. 90
        {-400, 50, 90, -50},  // wrapped to -40, then clamped to -b .. -a = -90 .. -50
        {400, -90, 90, 40},   // wrapped down by one turn
        {-360, -10, 10, -10}, // not below -360: kept, then clamped
        {30, -20, 20, 20},    // clamp against -a
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, SplineMath::WrapClampAngle(c.angle, c.a, c.b)) << c.angle << " " << c.a << " " << c.b;
}
} // namespace spline_math_tests
