/*
 * Compares the 3x3 matrix operations and the rotation builders with double-precision results from
 * mathref. Each test feeds the same input, narrowed to float, to the code under test and takes the
 * largest difference between entries. Where the result must be exact, as for small integers or two
 * overloads of one function, the tolerance is zero. Degenerate input such as singular matrices,
 * parallel vectors and opposite directions is checked for its defined fallback result.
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
DMat3 ToDouble3(const Matrix3x3f& m)
{
    DMat3 d;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            d[r][c] = m.Get(r, c);
    return d;
}

// The vector must not be zero, since the length is divided by without a check.
DVec3 Unit(double x, double y, double z)
{
    const double l = std::sqrt(x * x + y * y + z * z);
    return DVec3{x / l, y / l, z / l};
}

Vector3f ToFloat(const DVec3& v)
{
    return Vector3f(float(v[0]), float(v[1]), float(v[2]));
}

DVec3 Cross(const DVec3& a, const DVec3& b)
{
    return DVec3{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double Dot(const DVec3& a, const DVec3& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
} // namespace

TEST(Matrix3x3f, InvertMatchesDoublePrecisionInverse)
{
    const Matrix3x3f cases[] = {
        Matrix3x3f(2, -1, 0, 1, 3, 2, 0, 1, 4),
        Matrix3x3f(0, 1, 0, 0, 0, 1, 1, 0, 0),
        Matrix3x3f(1e3f, 0, 0, 0, 1e-3f, 0, 0, 0, -7),
    };
    for (const Matrix3x3f& m : cases)
    {
        // Placing the 3x3 matrix in the corner of a 4x4 identity lets the 4x4 reference inverse be
        // used: the corner of that inverse is the inverse of the 3x3 part.
        DMat4 d = Identity4();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                d[r][c] = m.Get(r, c);
        const DMat4 inv4 = Inverse(d);
        DMat3 expected;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                expected[r][c] = inv4[r][c];

        Matrix3x3f inv = m;
        ASSERT_TRUE(inv.Invert());
        // The limit is 0.01 in absolute terms, sized for the third case, where inverting 1e-3
        // gives an entry of about 1000.
        EXPECT_LE(MaxAbsDiff(expected, inv), 1e-5 * 1e3);

        Matrix3x3f normal = m;
        ASSERT_TRUE(normal.InvertTranspose());
        // InvertTranspose must give the very floats of Invert with rows and columns exchanged, so
        // there is no tolerance.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(inv.Get(c, r), normal.Get(r, c));
    }

    // The second row is twice the first, so the determinant is -2 - 4 + 6 = 0. A failed Invert
    // overwrites the matrix with zeros, so the caller loses the input.
    Matrix3x3f singular(1, 2, 3, 2, 4, 6, 0, 1, 1);
    EXPECT_FALSE(singular.Invert());
    for (float v : singular.m_Data)
        EXPECT_EQ(0.0f, v);
}

TEST(Matrix3x3f, ScaleAndProduct)
{
    Matrix3x3f m(1, 2, 3, 4, 5, 6, 7, 8, 9);
    // Scale multiplies columns, not rows: the first column 1, 4, 7 becomes 2, 8, 14. Small
    // integers are exact in float, which allows a tolerance of zero.
    m.Scale(Vector3f(2, 3, 4));
    const DMat3 expectedScale{{{2, 6, 12}, {8, 15, 24}, {14, 24, 36}}};
    EXPECT_EQ(0.0, MaxAbsDiff(expectedScale, m));

    const Matrix3x3f a(1, 2, 3, 4, 5, 6, 7, 8, 9);
    const Matrix3x3f b(0, 1, 2, -1, 0, 3, 2, 2, 1);
    Matrix3x3f p = a;
    p *= b;
    EXPECT_EQ(0.0, MaxAbsDiff(Mul(ToDouble3(a), ToDouble3(b)), p));
}

TEST(Matrix3x3f, AxisAngleMatchesRodrigues)
{
    struct Case
    {
        DVec3 axis;
        double angle;
    } cases[] = {
        {Unit(1, 0, 0), kPi / 2},
        {Unit(0, 1, 0), -kPi / 3},
        {Unit(1, 2, 3), 1.234},
        {Unit(-1, 1, 0.5), kPi},
    };
    for (const Case& c : cases)
    {
        Matrix3x3f m;
        m.SetAxisAngle(ToFloat(c.axis), float(c.angle));
        EXPECT_LE(MaxAbsDiff(AxisAngleMatrix(c.axis, c.angle), m), 2e-6);
    }
}

TEST(Matrix3x3f, QuaternionToMatrixMatchesRotationOfBasisVectors)
{
    const DQuat cases[] = {
        {0, 0, 0, 1},
        AxisAngle(0, 0.5),
        AxisAngle(1, kPi),
        Mul(AxisAngle(2, 1.1), AxisAngle(0, -0.7)),
        Mul(Mul(AxisAngle(1, 2.5), AxisAngle(0, 0.3)), AxisAngle(2, -3.0)),
    };
    for (const DQuat& q : cases)
    {
        const Quaternionf qf(float(q.x), float(q.y), float(q.z), float(q.w));
        Matrix3x3f m3;
        QuaternionToMatrix(qf, m3);
        EXPECT_LE(MaxAbsDiff(RotationMatrix(q), m3), 1e-6);

        Matrix4x4f m4;
        QuaternionToMatrix(qf, m4);
        // Both overloads must give identical floats. The 4x4 one also has to write the position
        // and the corner, as a plain rotation needs.
        EXPECT_EQ(0.0, MaxAbsDiff(ToDouble3(m3), Matrix3x3f(m4)));
        EXPECT_EQ(Vector3f::zero, m4.GetPosition());
        EXPECT_EQ(1.0f, m4.Get(3, 3));
    }
}

TEST(Matrix3x3f, FromToRotation)
{
    struct Case
    {
        // The third pair is only about 0.01 radians apart and the fourth about 176 degrees, close
        // to the two ends where the cross product vanishes and no longer gives an axis.
        DVec3 from, to;
    } cases[] = {
        {Unit(1, 0, 0), Unit(0, 1, 0)},
        {Unit(1, 2, 3), Unit(-3, 0.5, 1)},
        {Unit(0, 0, 1), Unit(0.01, 0, 1)},
        {Unit(1, 1, 0), Unit(-1, -1, 0.1)},
    };
    for (const Case& c : cases)
    {
        Matrix3x3f m;
        FromToRotation(ToFloat(c.from), ToFloat(c.to), m);
        // The cross product of unit vectors has the length sin(angle), so it is normalized before
        // it serves as the axis.
        const DMat3 expected = AxisAngleMatrix(
            Unit(Cross(c.from, c.to)[0], Cross(c.from, c.to)[1], Cross(c.from, c.to)[2]), std::acos(Dot(c.from, c.to)));
        EXPECT_LE(MaxAbsDiff(expected, m), 5e-5);
    }

    Matrix3x3f same;
    FromToRotation(Vector3f(0, 0.6f, 0.8f), Vector3f(0, 0.6f, 0.8f), same);
    EXPECT_EQ(0.0, MaxAbsDiff(ToDouble3(Matrix3x3f::identity), same));

    // Opposite directions along x take the fallback axis: a half-turn about y.
    Matrix3x3f halfTurn;
    FromToRotation(Vector3f(1, 0, 0), Vector3f(-1, 0, 0), halfTurn);
    EXPECT_EQ(0.0, MaxAbsDiff(DMat3{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, halfTurn));

    // Opposite directions elsewhere turn from into to about an axis
    // perpendicular to from.
    Matrix3x3f opposite;
    FromToRotation(Vector3f(0, 0.6f, 0.8f), Vector3f(0, -0.6f, -0.8f), opposite);
    EXPECT_TRUE(
        CompareApproximately(Vector3f(0, -0.6f, -0.8f), opposite.MultiplyVector3(Vector3f(0, 0.6f, 0.8f)), 1e-6f));
    // A half-turn applied twice is the identity whichever perpendicular axis was chosen, so the
    // test need not know the axis.
    const DMat3 d = ToDouble3(opposite);
    EXPECT_LE(MaxAbsDiff(Mul(d, d), DMat3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}), 1e-6);
}

TEST(Matrix3x3f, LookRotationToMatrix)
{
    struct Case
    {
        DVec3 view, up;
    } cases[] = {
        {{0, 0, 1}, {0, 1, 0}},
        {{1, 0, 0}, {0, 1, 0}},
        {{3, -2, 5}, {0.2, 1, -0.1}},
    };
    for (const Case& c : cases)
    {
        Matrix3x3f m;
        ASSERT_TRUE(LookRotationToMatrix(ToFloat(c.view), ToFloat(c.up), &m));
        // The view direction becomes the z column, up x z the x column and z x x the y column. The
        // view is kept and up only steers the roll, so up need be neither unit length nor
        // perpendicular. y needs no normalizing because z and x are perpendicular unit vectors.
        const DVec3 z = Unit(c.view[0], c.view[1], c.view[2]);
        const DVec3 xr = Cross(c.up, z);
        const DVec3 x = Unit(xr[0], xr[1], xr[2]);
        const DVec3 y = Cross(z, x);
        const DMat3 expected{{{x[0], y[0], z[0]}, {x[1], y[1], z[1]}, {x[2], y[2], z[2]}}};
        EXPECT_LE(MaxAbsDiff(expected, m), 1e-6);
    }

    // A view parallel to up leaves no x axis, as the cross product is zero. The matrix starts with
    // other values to show that failure really writes the identity.
    Matrix3x3f m(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_FALSE(LookRotationToMatrix(Vector3f(0, 2, 0), Vector3f(0, 1, 0), &m));
    EXPECT_EQ(0.0, MaxAbsDiff(ToDouble3(Matrix3x3f::identity), m));

    // The values are set again because the previous call left the identity, which would hide a
    // missing write. This time the view is too short to give a direction.
    m = Matrix3x3f(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_FALSE(LookRotationToMatrix(Vector3f(0, 0, 1e-6f), Vector3f(0, 1, 0), &m));
    EXPECT_EQ(0.0, MaxAbsDiff(ToDouble3(Matrix3x3f::identity), m));
}
