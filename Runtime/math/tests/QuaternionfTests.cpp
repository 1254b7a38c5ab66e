/*
 * Checks the float quaternion functions against double-precision references built from single-axis
 * turns, quaternion products and rotation matrices. The helpers compose a reference in double,
 * narrow it to float for the code under test, and measure the result with a distance that ignores
 * the overall sign. Euler conversions run through all six rotation orders, with one axis table
 * shared by the reference and the tests. The remaining tests cover interpolation, matrix
 * conversion and rotations built from directions, including their degenerate inputs.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/math/Matrix3x3f.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/math/tests/MathTestReference.h"

using namespace mathref;

namespace
{
// Axes applied first, second and third by each rotation order.
const int kOrderAxes[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};

// The rotation that applies the single-axis turns in the order's sequence.
DQuat ReferenceEuler(const double angles[3], int order)
{
    const int* axes = kOrderAxes[order];
    // The angles are indexed by axis, not by place in the sequence: order 4 turns by angles[2]
    // about z, then angles[0] about x, then angles[1] about y.
    const DQuat first = AxisAngle(axes[0], angles[axes[0]]);
    const DQuat second = AxisAngle(axes[1], angles[axes[1]]);
    const DQuat third = AxisAngle(axes[2], angles[axes[2]]);
    // The right operand of a product acts first, so the first turn stands innermost.
    return Mul(third, Mul(second, first));
}

// q and -q are the same rotation.
double QuatDistance(const DQuat& a, const Quaternionf& b)
{
    // This sums the four absolute component errors, so a tolerance on the distance bounds them
    // together.
    const double plus = std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z) + std::fabs(a.w - b.w);
    const double minus = std::fabs(a.x + b.x) + std::fabs(a.y + b.y) + std::fabs(a.z + b.z) + std::fabs(a.w + b.w);
    return std::fmin(plus, minus);
}

Quaternionf ToFloat(const DQuat& q)
{
    return Quaternionf(float(q.x), float(q.y), float(q.z), float(q.w));
}

DQuat Normalized(const DQuat& q)
{
    const double l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return DQuat{q.x / l, q.y / l, q.z / l, q.w / l};
}

// Rotation from a towards b by the fraction t of the angle between them,
// built as a times a partial turn about the axis of a^-1 b.
DQuat ReferenceSlerp(DQuat a, DQuat b, double t)
{
    // A negative dot product means b lies on the far side of the 4D sphere; negating it keeps the
    // rotation and selects the shorter arc.
    if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0)
        b = DQuat{-b.x, -b.y, -b.z, -b.w};
    // The conjugate equals the inverse only for unit quaternions, so a must be normalised.
    const DQuat rel = Mul(DQuat{-a.x, -a.y, -a.z, a.w}, b);
    const double s = std::sqrt(rel.x * rel.x + rel.y * rel.y + rel.z * rel.z);
    // With no relative turn there is no axis, and the division by s below would be 0 / 0.
    if (s == 0.0)
        return a;
    const double angle = 2.0 * std::atan2(s, rel.w);
    // Here s is the sine of half the angle, so h gives the vector part the length sin(t * angle /
    // 2). From identity to 2 radians about x with t = 0.5, s = sin(1) = 0.841 and h = 0.479 /
    // 0.841 = 0.570, which gives a turn of 1 radian.
    const double h = std::sin(t * angle / 2) / s;
    return Mul(a, DQuat{rel.x * h, rel.y * h, rel.z * h, std::cos(t * angle / 2)});
}
} // namespace

TEST(Quaternionf, HamiltonProductAppliesRightOperandFirst)
{
    const Quaternionf a = ToFloat(AxisAngle(0, 0.8));
    const Quaternionf b = ToFloat(AxisAngle(2, -1.3));
    const Quaternionf ab = a * b;
    const DVec3 v{0.3, -1.0, 2.0};
    const DVec3 expected = Rotate(ToDouble(a), Rotate(ToDouble(b), v));
    const Vector3f got = RotateVectorByQuat(ab, Vector3f(0.3f, -1.0f, 2.0f));
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(expected[i], got[i], 1e-5);

    // Quaternion-vector rotation agrees with the rotation matrix.
    Matrix3x3f m;
    QuaternionToMatrix(ab, m);
    EXPECT_TRUE(CompareApproximately(m.MultiplyVector3(Vector3f(0.3f, -1.0f, 2.0f)), got, 1e-5f));
}

TEST(Quaternionf, EulerToQuaternionComposesAxesInOrder)
{
    const double angleSets[][3] = {{0.3, -1.2, 2.5}, {-2.9, 0.7, -0.4}, {1.0, 1.4, -3.0}, {0, kPi / 2, 0}};
    for (int order = 0; order < 6; ++order)
    {
        for (const auto& angles : angleSets)
        {
            const Quaternionf q =
                EulerToQuaternion(Vector3f(float(angles[0]), float(angles[1]), float(angles[2])), order);
            EXPECT_LE(QuatDistance(ReferenceEuler(angles, order), q), 2e-6) << "order " << order;
        }
    }

    // With only a y turn the order cannot matter, and half of 90 degrees gives 0.7071 in both y
    // and w. Checking components also pins the sign, which QuatDistance ignores.
    const Quaternionf q = EulerToQuaternion(Vector3f(0, kPI / 2, 0), 4);
    EXPECT_NEAR(0.0f, q.x, 1e-7f);
    EXPECT_NEAR(std::sin(kPi / 4), q.y, 1e-7);
    EXPECT_NEAR(0.0f, q.z, 1e-7f);
    EXPECT_NEAR(std::cos(kPi / 4), q.w, 1e-7);

    const Vector3f e(0.3f, 0.5f, 0.7f);
    // Orders 0 and 5 apply the axes in opposite sequence, so ignoring the order argument would
    // fail here.
    EXPECT_GT(QuatDistance(ToDouble(EulerToQuaternion(e, 0)), EulerToQuaternion(e, 5)), 1e-2);
}

TEST(Quaternionf, EulerRoundTripsInEveryOrder)
{
    // {first applied, middle, last applied}; the middle angle stays inside
    // (-90, 90) degrees, the others inside (-180, 180).
    const double sequences[][3] = {
        {0.3, -1.2, 2.5}, {-2.9, 0.7, -0.4}, {1.0, 1.4, -3.0}, {0.0, 0.0, 0.0}, {0.01, -0.01, 0.02}, {-1.5, -1.45, 3.1},
    };
    for (int order = 0; order < 6; ++order)
    {
        for (const auto& seq : sequences)
        {
            double angles[3];
            // Sequence positions are mapped to axes so that the limited angle lands on the middle
            // axis of each order. For order 4, {0.3, -1.2, 2.5} becomes z = 0.3, x = -1.2, y =
            // 2.5.
            for (int k = 0; k < 3; ++k)
                angles[kOrderAxes[order][k]] = seq[k];
            const Vector3f e{float(angles[0]), float(angles[1]), float(angles[2])};
            const Vector3f back = QuaternionToEuler(EulerToQuaternion(e, order), order);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(angles[i], back[i], 1e-4) << "order " << order << " axis " << i;
        }
    }
}

TEST(Quaternionf, GimbalCaseZeroesFirstAppliedAngleAndKeepsRotation)
{
    const double others[][2] = {{0.4, -1.1}, {2.0, 0.5}, {-2.7, -0.3}};
    for (int order = 0; order < 6; ++order)
    {
        // At a middle angle of 90 degrees either way, the first and last axes line up. Only a sum
        // or difference of the outer angles is then determined, so the input angles can't be
        // recovered one by one.
        for (double middle : {kPi / 2, -kPi / 2})
        {
            for (const auto& o : others)
            {
                double angles[3];
                angles[kOrderAxes[order][0]] = o[0];
                angles[kOrderAxes[order][1]] = middle;
                angles[kOrderAxes[order][2]] = o[1];
                const DQuat q = ReferenceEuler(angles, order);
                const Vector3f e = QuaternionToEuler(ToFloat(q), order);
                // The first applied angle must be exactly zero, which leaves the whole remaining
                // turn to the last one.
                EXPECT_EQ(0.0f, e[kOrderAxes[order][0]]) << "order " << order;
                // The sine is flat near 90 degrees: an error of 1e-7 in it moves the angle by
                // about sqrt(2e-7) = 4.5e-4, hence the wide tolerance.
                EXPECT_NEAR(middle, e[kOrderAxes[order][1]], 2e-3) << "order " << order;

                // The angles describe the same rotation.
                const double back[3] = {e.x, e.y, e.z};
                const DMat3 expected = RotationMatrix(q);
                const DMat3 got = RotationMatrix(ReferenceEuler(back, order));
                EXPECT_LE(MaxAbsDiff(expected, got), 2e-3) << "order " << order << " middle " << middle;
            }
        }
    }
}

TEST(Quaternionf, SlerpFollowsTheShorterArc)
{
    // The third case has a negative dot product and needs the sign flip; the last has t = 1.5 and
    // must carry on past b to 1.5 radians.
    struct Case
    {
        DQuat a, b;
        double t;
    } cases[] = {
        {AxisAngle(0, 0.0), AxisAngle(0, 2.0), 0.5},
        {AxisAngle(1, 0.3), AxisAngle(2, 1.9), 0.25},
        {AxisAngle(0, 0.0), Normalized(DQuat{-0.2, 0.1, 0.3, -0.9}), 0.7},
        {AxisAngle(2, -1.0), AxisAngle(2, 1.5), 1.0},
        {AxisAngle(2, -1.0), AxisAngle(2, 1.5), 0.0},
        {AxisAngle(1, 0.0), AxisAngle(1, 1.0), 1.5},
    };
    for (const Case& c : cases)
    {
        const Quaternionf got = Slerp(ToFloat(c.a), ToFloat(c.b), float(c.t));
        EXPECT_LE(QuatDistance(ReferenceSlerp(c.a, c.b, c.t), got), 1e-5) << c.t;
    }

    // Close rotations take a normalised linear blend.
    const Quaternionf a = ToFloat(AxisAngle(0, 0.1)), b = ToFloat(AxisAngle(1, 0.2));
    // The dot product here is cos(0.05) * cos(0.1), about 0.994. A true slerp would differ from
    // the blend by roughly 2e-5, so the 1e-6 tolerance tells them apart; at t = 0.5 the two would
    // coincide.
    const Quaternionf near = Slerp(a, b, 0.3f);
    const DQuat blend = Normalized(
        DQuat{a.x + (b.x - a.x) * 0.3, a.y + (b.y - a.y) * 0.3, a.z + (b.z - a.z) * 0.3, a.w + (b.w - a.w) * 0.3});
    EXPECT_LE(QuatDistance(blend, near), 1e-6);
}

TEST(Quaternionf, SlerpOfOppositeSignsStaysPut)
{
    const Quaternionf q = ToFloat(Normalized(DQuat{0.3, -0.5, 0.1, 0.8}));
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f, 2.0f})
    {
        // The inputs are the same rotation with opposite signs. Without a sign flip, the halfway
        // blend would be the zero vector, which has no direction to normalise.
        const Quaternionf r = Slerp(q, -q, t);
        EXPECT_TRUE(CompareApproximately(q, r, 1e-6f)) << t;
    }
}

TEST(Quaternionf, MatrixToQuaternionInvertsQuaternionToMatrix)
{
    // Half turns have w = 0 and a matrix trace of -1, so a conversion that divides by w breaks
    // down. One half turn per axis makes x, y and z the largest component in turn.
    const DQuat cases[] = {
        {0, 0, 0, 1},
        AxisAngle(0, kPi),
        AxisAngle(1, kPi),
        AxisAngle(2, kPi),
        AxisAngle(0, 2.9),
        Normalized(DQuat{1, 1, 1, 0.01}),
        Normalized(DQuat{0.2, -0.7, 0.4, -0.5}),
    };
    for (const DQuat& q : cases)
    {
        const DMat3 r = RotationMatrix(q);
        Matrix3x3f m;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m.Get(i, j) = float(r[i][j]);
        const Quaternionf got = MatrixToQuaternion(m);
        // The matrix is the same for q and -q, so the sign of the result is left open; the last
        // case has a negative w.
        EXPECT_LE(QuatDistance(q, got), 2e-6);
        EXPECT_NEAR(1.0f, Magnitude(got), 1e-6f);
        EXPECT_LE(QuatDistance(q, MatrixToQuaternion(Matrix4x4f(m))), 2e-6);
    }
}

TEST(Quaternionf, FromToAndLookRotation)
{
    EXPECT_EQ(Quaternionf::identity, FromToQuaternion(Vector3f::zero, Vector3f(1, 0, 0)));
    // These directions are perpendicular, yet the second is so short that identity is expected
    // instead of a quarter turn.
    EXPECT_EQ(Quaternionf::identity, FromToQuaternion(Vector3f(0, 2, 0), Vector3f(0, 0, 1e-6f)));

    // The lengths differ from 1 on purpose: only the directions may affect the result.
    const Vector3f from(3, 0, 4), to(-1, 2, 0.5f);
    const Quaternionf q = FromToQuaternion(from, to);
    EXPECT_TRUE(CompareApproximately(Normalize(to), RotateVectorByQuat(q, Normalize(from)), 1e-5f));

    Quaternionf look = Quaternionf(1, 2, 3, 4);
    // With view parallel to up, the roll about the view is undetermined. The call must report
    // failure and leave the output as it was.
    EXPECT_FALSE(LookRotationToQuaternion(Vector3f(0, 1, 0), Vector3f(0, 3, 0), &look));
    EXPECT_EQ(Quaternionf(1, 2, 3, 4), look);

    const Vector3f view(1, -2, 3), up(0, 1, 0);
    ASSERT_TRUE(LookRotationToQuaternion(view, up, &look));
    EXPECT_TRUE(CompareApproximately(Normalize(view), RotateVectorByQuat(look, Vector3f::zAxis), 1e-5f));
    // The rotated y axis stays in the plane of view and up, on up's side.
    const Vector3f y = RotateVectorByQuat(look, Vector3f::yAxis);
    // The cross product is the normal of the plane through view and up, so a zero dot product
    // places y in that plane.
    EXPECT_NEAR(0.0f, Dot(y, Cross(view, up)), 1e-5f);
    EXPECT_GT(Dot(y, up), 0.0f);
}
