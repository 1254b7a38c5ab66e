/*
 * Checks the 4x4 matrix: storage, inversion, composition from position, rotation and scale,
 * projections, comparison, products and the transforms of vector arrays. Inputs are built in
 * float, widened to double and run through the mathref formulas, and the largest entry difference
 * is held against a limit that often grows with the size of the expected entries. Bit-exact or
 * zero-tolerance checks are used where two paths must agree fully, such as in-place and separate
 * output. Failing calls are given filled outputs, so that a result left unwritten is noticed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/math/Matrix3x3f.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/math/tests/MathTestReference.h"

using namespace mathref;

namespace
{
// The rows are given as they are read on paper, and Get(row, column) places them, so the tables do
// not depend on the storage order.
Matrix4x4f FromRows(const double (&rows)[4][4])
{
    Matrix4x4f m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.Get(r, c) = static_cast<float>(rows[r][c]);
    return m;
}

// A not-a-number counts as non-zero here, while negative zero counts as zero.
bool IsAllZero(const Matrix4x4f& m)
{
    for (float v : m.m_Data)
        if (v != 0.0f)
            return false;
    return true;
}

// The axis may have any length but zero; dividing the sine by that length normalizes axis and
// quaternion in one step. The angle is in radians.
Quaternionf UnitQuat(double ax, double ay, double az, double angle)
{
    const double len = std::sqrt(ax * ax + ay * ay + az * az);
    const double s = std::sin(angle / 2) / len;
    return Quaternionf(float(ax * s), float(ay * s), float(az * s), float(std::cos(angle / 2)));
}

// T(p) * R(q) * S(s), composed in double.
DMat4 ReferenceTRS(const Vector3f& p, const Quaternionf& q, const Vector3f& s)
{
    // The quaternion has to be of unit length, because RotationMatrix uses the conjugate in place
    // of the inverse. Scaling on the right multiplies column c by s[c] and leaves the translation
    // alone.
    const DMat3 R = RotationMatrix(ToDouble(q));
    DMat4 m = Identity4();
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            m[r][c] = R[r][c] * s[c];
        m[r][3] = p[r];
    }
    return m;
}

// Projects a point through m and divides by w.
Vector3f Project(const Matrix4x4f& m, double x, double y, double z)
{
    // The arithmetic is done in double so that the error seen is that of the matrix entries. The
    // point must not give w = 0.
    const DMat4 d = ToDouble(m);
    double out[4];
    for (int r = 0; r < 4; ++r)
        out[r] = d[r][0] * x + d[r][1] * y + d[r][2] * z + d[r][3];
    return Vector3f(float(out[0] / out[3]), float(out[1] / out[3]), float(out[2] / out[3]));
}

// Its determinant is -48 and its last row is not 0, 0, 0, 1, so code that assumes an affine matrix
// gives wrong results on it.
const double kDense[4][4] = {{2, -1, 0, 3}, {1, 3, 2, -1}, {0, 1, 4, 2}, {5, 0, -2, 1}};
} // namespace

TEST(Matrix4x4f, ElementLayoutIsColumnMajorWithTranslationAt12)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(7, 8, 9));
    EXPECT_EQ(7.0f, m.m_Data[12]);
    EXPECT_EQ(8.0f, m.m_Data[13]);
    EXPECT_EQ(9.0f, m.m_Data[14]);
    EXPECT_EQ(1.0f, m.m_Data[15]);
    m.Get(1, 2) = 42.0f;
    // The index is row + 4 * column, so row 1, column 2 is element 9.
    EXPECT_EQ(42.0f, m.m_Data[1 + 4 * 2]);
    // The sizes rule out padding, so the matrices can be treated as plain runs of 16 and 9 floats.
    static_assert(sizeof(Matrix4x4f) == 16 * sizeof(float));
    static_assert(sizeof(Matrix3x3f) == 9 * sizeof(float));
}

TEST(Matrix4x4f, InvertMatchesDoublePrecisionInverse)
{
    // Several cases break an elimination that never exchanges rows. In the one for column 1,
    // taking twice the first row from the second leaves 0, 0, -5, -5, so the next diagonal entry
    // is zero.
    struct Case
    {
        const char* name;
        double rows[4][4];
    } cases[] = {
        {"dense", {{2, -1, 0, 3}, {1, 3, 2, -1}, {0, 1, 4, 2}, {5, 0, -2, 1}}},
        {"pivot needed in column 1", {{1, 2, 3, 4}, {2, 4, 1, 3}, {3, 1, 2, 0}, {0, 2, 0, 1}}},
        {"pivot needed in column 2", {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}, {0, 0, 2, 3}}},
        {"affine with scale", {{1000, 0, 0, 5}, {0, 0.001, 0, -3}, {0, 0, 7, 2}, {0, 0, 0, 1}}},
        {"perspective projection", {{1.5, 0, 0.1, 0}, {0, 2, -0.2, 0}, {0, 0, -1.02, -2.02}, {0, 0, -1, 0}}},
        {"negative pivots", {{-4, 1, 2, 0}, {1, -5, 0, 2}, {2, 0, -6, 1}, {0, 2, 1, -7}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Matrix4x4f m = FromRows(c.rows);
        Matrix4x4f inv;
        ASSERT_TRUE(Matrix4x4f::Invert(m, inv));
        const DMat4 expected = Inverse(ToDouble(m));
        // The limit grows with the largest expected entry. In the affine case the inverse holds 3
        // / 0.001 = 3000, which allows a difference of 0.06; smaller inverses get 2e-5.
        EXPECT_LE(MaxAbsDiff(expected, inv), 2e-5 * std::max(1.0, MaxAbs(expected)));

        // In place gives the same result.
        Matrix4x4f inPlace = m;
        ASSERT_TRUE(Matrix4x4f::Invert(inPlace, inPlace));
        EXPECT_EQ(0, std::memcmp(inv.m_Data, inPlace.m_Data, sizeof(inv.m_Data)));
    }
}

TEST(Matrix4x4f, InvertOfEveryPermutationIsItsTranspose)
{
    // next_permutation stops after the last arrangement in sorted order, so the array has to start
    // sorted for all 24 to be visited.
    int perm[4] = {0, 1, 2, 3};
    int count = 0;
    do
    {
        Matrix4x4f p;
        p.SetZero();
        for (int r = 0; r < 4; ++r)
            p.Get(r, perm[r]) = 1.0f;
        Matrix4x4f inv;
        ASSERT_TRUE(Matrix4x4f::Invert(p, inv)) << perm[0] << perm[1] << perm[2] << perm[3];
        Matrix4x4f transposed = p;
        transposed.Transpose();
        // The comparison is by bytes, so even a negative zero left over from elimination would
        // fail.
        EXPECT_EQ(0, std::memcmp(transposed.m_Data, inv.m_Data, sizeof(inv.m_Data)))
            << perm[0] << perm[1] << perm[2] << perm[3];
        ++count;
    } while (std::next_permutation(perm, perm + 4));
    EXPECT_EQ(24, count);
}

TEST(Matrix4x4f, InvertOfMatrixWithZeroColumnFailsAndZeroesOut)
{
    for (int column = 0; column < 4; ++column)
    {
        SCOPED_TRACE(column);
        Matrix4x4f m = FromRows(kDense);
        for (int r = 0; r < 4; ++r)
            m.Get(r, column) = 0.0f;
        // Starting from the identity shows that a failed inversion clears the output. When input
        // and output are the same matrix, the input is lost as well.
        Matrix4x4f out = Matrix4x4f::identity;
        EXPECT_FALSE(Matrix4x4f::Invert(m, out));
        EXPECT_TRUE(IsAllZero(out));
        EXPECT_FALSE(Matrix4x4f::Invert(m, m));
        EXPECT_TRUE(IsAllZero(m));
    }
}

TEST(Matrix4x4f, InvertAffineMatchesDoublePrecisionInverse)
{
    struct Case
    {
        Vector3f position;
        Quaternionf rotation;
        // The last case mirrors the x axis and shrinks z to 0.01, so both a negative determinant
        // and large inverse entries are covered.
        Vector3f scale;
    } cases[] = {
        {Vector3f(0, 0, 0), Quaternionf::identity, Vector3f(1, 1, 1)},
        {Vector3f(1, -2, 3), UnitQuat(1, 2, 3, 0.7), Vector3f(1, 1, 1)},
        {Vector3f(-10, 5, 0.5), UnitQuat(0, 1, 0, 2.5), Vector3f(2, 3, 0.25)},
        {Vector3f(100, 200, -300), UnitQuat(-1, 0.5, 0.2, -1.2), Vector3f(-1, 4, 0.01)},
    };
    for (const Case& c : cases)
    {
        Matrix4x4f m;
        m.SetTRS(c.position, c.rotation, c.scale);
        Matrix4x4f inv;
        ASSERT_TRUE(m.InvertAffine(inv));
        const DMat4 expected = Inverse(ToDouble(m));
        EXPECT_LE(MaxAbsDiff(expected, inv), 1e-5 * std::max(1.0, MaxAbs(expected)));
        // The last row of an affine inverse is known beforehand, so it must be exact and not
        // merely close.
        EXPECT_EQ(0.0f, inv.Get(3, 0));
        EXPECT_EQ(0.0f, inv.Get(3, 1));
        EXPECT_EQ(0.0f, inv.Get(3, 2));
        EXPECT_EQ(1.0f, inv.Get(3, 3));

        // Here the object and the output are the same matrix, so the translation and the 3x3 part
        // must be read before they are overwritten.
        Matrix4x4f inPlace = m;
        ASSERT_TRUE(inPlace.InvertAffine(inPlace));
        EXPECT_TRUE(inPlace.CompareApproximately(inv, 0.0f));
    }
}

// A scale of 1e-5 on each axis gives a determinant of 1e-15. InvertAffine reports failure and
// zeroes the output, while Invert returns the scale 1e5, so one cannot replace the other for very
// small objects.
TEST(Matrix4x4f, InvertAffineRefusesTinyScaleThatInvertAccepts)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(1e-5f, 1e-5f, 1e-5f));
    Matrix4x4f out = Matrix4x4f::identity;
    EXPECT_FALSE(m.InvertAffine(out));
    EXPECT_TRUE(IsAllZero(out));

    ASSERT_TRUE(Matrix4x4f::Invert(m, out));
    EXPECT_NEAR(1e5, out.Get(0, 0), 1.0);
    EXPECT_NEAR(1e5, out.Get(2, 2), 1.0);
}

// Transform and binding code relies on SetTRS giving the very floats of the
// rotation matrix with each column scaled, every entry written.
TEST(Matrix4x4f, SetTRSIsTheRotationMatrixWithScaledColumnsExactly)
{
    // The last quaternion has a squared length of 1.5 and its scale contains a zero. SetTRS must
    // treat such a rotation just as QuaternionToMatrix does, so normalizing it in one of them
    // alone would fail.
    struct Case
    {
        Vector3f position;
        Quaternionf rotation;
        Vector3f scale;
    } cases[] = {
        {Vector3f(1, 2, 3), Quaternionf::identity, Vector3f(1, 1, 1)},
        {Vector3f(5, -6, 7), UnitQuat(0.3, -0.4, 0.8, -2.9), Vector3f(-1, 0.5, 4)},
        {Vector3f(0.1f, 1e6f, -3), Quaternionf(0.9f, -0.2f, 0.7f, 0.4f), Vector3f(1e-7f, -3, 0)},
    };
    for (const Case& c : cases)
    {
        Matrix4x4f expected;
        QuaternionToMatrix(c.rotation, expected);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                expected.Get(row, column) *= c.scale[column];
        // The position is set after the columns are scaled and is itself not scaled.
        expected.SetPosition(c.position);

        Matrix4x4f m;
        // Filling the matrix with -7 first exposes an entry that SetTRS does not write, such as
        // one in the last row.
        for (int i = 0; i < 16; ++i)
            m.GetPtr()[i] = -7.0f;
        m.SetTRS(c.position, c.rotation, c.scale);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(expected.GetPtr()[i], m.GetPtr()[i]) << "entry " << i;
    }
}

TEST(Matrix4x4f, CompositionMatchesTranslationRotationScale)
{
    struct Case
    {
        Vector3f position;
        Quaternionf rotation;
        Vector3f scale;
    } cases[] = {
        {Vector3f(1, 2, 3), Quaternionf::identity, Vector3f(1, 1, 1)},
        {Vector3f(-4, 0.5, 9), UnitQuat(0, 0, 1, kPi / 2), Vector3f(2, 2, 2)},
        {Vector3f(0, 0, 0), UnitQuat(1, 1, 1, 2 * kPi / 3), Vector3f(1, 2, 3)},
        {Vector3f(5, -6, 7), UnitQuat(0.3, -0.4, 0.8, -2.9), Vector3f(-1, 0.5, 4)},
    };
    for (const Case& c : cases)
    {
        Matrix4x4f trs;
        trs.SetTRS(c.position, c.rotation, c.scale);
        EXPECT_LE(MaxAbsDiff(ReferenceTRS(c.position, c.rotation, c.scale), trs), 1e-5);

        Matrix4x4f tr;
        tr.SetTR(c.position, c.rotation);
        const DMat4 expectedTR = ReferenceTRS(c.position, c.rotation, Vector3f(1, 1, 1));
        EXPECT_LE(MaxAbsDiff(expectedTR, tr), 1e-5);

        Matrix4x4f trInverse;
        // SetTRInverse takes the same arguments as SetTR and yields its inverse, so no separate
        // inversion step is needed.
        trInverse.SetTRInverse(c.position, c.rotation);
        EXPECT_LE(MaxAbsDiff(Inverse(expectedTR), trInverse), 1e-5);

        // Scale and Translate multiply on the right.
        Matrix4x4f scaled = tr;
        // Scaling on the right turns T * R into T * R * S, so the result must agree with SetTRS
        // and the position stays the same.
        scaled.Scale(c.scale);
        EXPECT_LE(MaxAbsDiff(ReferenceTRS(c.position, c.rotation, c.scale), scaled), 1e-5);

        const Vector3f v(0.5f, -1.5f, 2.0f);
        Matrix4x4f translated = trs;
        // The offset is turned and scaled before it is added. In the second case (0.5, -1.5, 2)
        // becomes (3, 1, 4), which moves the position from (-4, 0.5, 9) to (-1, 1.5, 13).
        translated.Translate(v);
        DMat4 t = Identity4();
        t[0][3] = v.x;
        t[1][3] = v.y;
        t[2][3] = v.z;
        EXPECT_LE(MaxAbsDiff(Mul(ToDouble(trs), t), translated), 1e-4);
    }
}

TEST(Matrix4x4f, BasisSettersPlaceAxesInColumnsOrRows)
{
    const Vector3f x(1, 2, 3), y(4, 5, 6), z(7, 8, 9), p(10, 11, 12);
    Matrix4x4f m;
    m.SetPositionAndBasis(p, x, y, z);
    EXPECT_EQ(x, m.GetAxisX());
    EXPECT_EQ(y, m.GetAxisY());
    EXPECT_EQ(z, m.GetAxisZ());
    EXPECT_EQ(p, m.GetPosition());
    EXPECT_EQ(1.0f, m.Get(3, 3));

    // SetBasis writes the whole matrix, so the position from the call before is reset to zero.
    m.SetBasis(x, y, z);
    EXPECT_EQ(Vector3f::zero, m.GetPosition());
    EXPECT_EQ(x, m.GetAxisX());

    Matrix4x4f t;
    t.SetBasisTransposed(x, y, z);
    m.Transpose();
    EXPECT_TRUE(t.CompareApproximately(m, 0.0f));

    // Going to 3x3 and back keeps the upper left part and replaces the last row and column with
    // those of the identity.
    const Matrix3x3f m3(Matrix4x4f(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16));
    const Matrix4x4f back(m3);
    EXPECT_TRUE(back.CompareApproximately(Matrix4x4f(1, 2, 3, 0, 5, 6, 7, 0, 9, 10, 11, 0, 0, 0, 0, 1), 0.0f));
}

TEST(Matrix4x4f, ProjectionsMapTheirVolumeToTheClipCube)
{
    struct Case
    {
        float l, r, b, t, n, f;
    } cases[] = {{-1, 1, -1, 1, 1, 100}, {-0.5f, 2, -0.3f, 0.7f, 0.1f, 50}, {-4, -1, 2, 5, 3, 1000}};
    for (const Case& c : cases)
    {
        Matrix4x4f frustum;
        // SetFrustum takes top before bottom, while SetOrtho below takes bottom before top.
        // Swapping them compiles without complaint and flips the image.
        frustum.SetFrustum(c.l, c.r, c.t, c.b, c.n, c.f);
        // The view looks along negative z, so the near plane lies at z = -n and maps to -1, and
        // the far plane at z = -f maps to 1.
        EXPECT_TRUE(CompareApproximately(Project(frustum, c.l, c.b, -c.n), Vector3f(-1, -1, -1), 1e-4f));
        EXPECT_TRUE(CompareApproximately(Project(frustum, c.r, c.t, -c.n), Vector3f(1, 1, -1), 1e-4f));
        // The side planes of a frustum spread with distance, so its far corner is the near corner
        // times f / n: (1, 1) at distance 1 becomes (100, 100) at distance 100. The ortho box
        // below has the same corner at both planes.
        const double k = double(c.f) / c.n;
        EXPECT_TRUE(CompareApproximately(Project(frustum, c.r * k, c.t * k, -c.f), Vector3f(1, 1, 1), 1e-3f));

        Matrix4x4f ortho;
        ortho.SetOrtho(c.l, c.r, c.b, c.t, c.n, c.f);
        EXPECT_TRUE(CompareApproximately(Project(ortho, c.l, c.b, -c.n), Vector3f(-1, -1, -1), 1e-5f));
        EXPECT_TRUE(CompareApproximately(Project(ortho, c.r, c.t, -c.f), Vector3f(1, 1, 1), 1e-5f));
        EXPECT_EQ(1.0f, ortho.Get(3, 3));
    }
}

TEST(Matrix4x4f, PerspectiveMatchesCotangentFormula)
{
    struct Case
    {
        float fov, aspect, n, f;
    } cases[] = {{90, 1, 1, 100}, {60, 16.0f / 9.0f, 0.3f, 1000}, {30, 0.5f, 2, 3}, {120, 2, 0.01f, 10}};
    for (const Case& c : cases)
    {
        Matrix4x4f m;
        m.SetPerspective(c.fov, c.aspect, c.n, c.f);
        // The field of view is the full vertical angle in degrees, so dividing by 360 instead of
        // 180 halves it while converting to radians. For 90 degrees the cotangent of 45 degrees is
        // 1.
        const double cot = 1.0 / std::tan(c.fov * kPi / 360.0);
        DMat4 expected{};
        expected[0][0] = cot / c.aspect;
        expected[1][1] = cot;
        expected[2][2] = (double(c.n) + c.f) / (double(c.n) - c.f);
        expected[2][3] = 2.0 * c.n * c.f / (double(c.n) - c.f);
        expected[3][2] = -1.0;
        EXPECT_LE(MaxAbsDiff(expected, m), 2e-6 * std::max(1.0, MaxAbs(expected))) << c.fov;

        Matrix4x4f cotan;
        // SetPerspectiveCotan takes no aspect ratio, so only the first entry of the expected
        // matrix changes.
        cotan.SetPerspectiveCotan(float(cot), c.n, c.f);
        expected[0][0] = cot;
        EXPECT_LE(MaxAbsDiff(expected, cotan), 2e-6 * std::max(1.0, MaxAbs(expected)));
    }

    Matrix4x4f m;
    m.SetPerspective(90, 1, 1, 100);
    EXPECT_NEAR(1.0f, m.Get(0, 0), 1e-6f);
    EXPECT_NEAR(1.0f, m.Get(1, 1), 1e-6f);
    // With n = 1 and f = 100 the depth terms are (1 + 100)/(1 - 100) and 2 * 1 * 100/(1 - 100).
    EXPECT_FLOAT_EQ(-101.0f / 99.0f, m.Get(2, 2));
    EXPECT_FLOAT_EQ(-200.0f / 99.0f, m.Get(2, 3));
    EXPECT_EQ(-1.0f, m.Get(3, 2));
    EXPECT_EQ(0.0f, m.Get(3, 3));
}

TEST(Matrix4x4f, AdjustDepthRangeKeepsTheSidePlanes)
{
    struct Case
    {
        float l, r, t, b, n, f, newNear, newFar;
    } cases[] = {
        {-1, 1, 1, -1, 1, 100, 0.5f, 20},
        {-0.2f, 0.6f, 0.5f, -0.1f, 0.3f, 1000, 2, 50},
        {-3, -1, 4, 2, 2, 10, 4, 400},
    };
    for (const Case& c : cases)
    {
        Matrix4x4f m;
        m.SetFrustum(c.l, c.r, c.t, c.b, c.n, c.f);
        // The first argument is the near plane the matrix was built with, not the new one.
        m.AdjustDepthRange(c.n, c.newNear, c.newFar);
        // The same side planes cut at the new near plane.
        const double k = double(c.newNear) / c.n;
        const double l = c.l * k, r = c.r * k, t = c.t * k, b = c.b * k, n = c.newNear, f = c.newFar;
        DMat4 expected{};
        expected[0][0] = 2 * n / (r - l);
        expected[0][2] = (r + l) / (r - l);
        expected[1][1] = 2 * n / (t - b);
        expected[1][2] = (t + b) / (t - b);
        expected[2][2] = -(f + n) / (f - n);
        expected[2][3] = -2 * f * n / (f - n);
        expected[3][2] = -1;
        EXPECT_LE(MaxAbsDiff(expected, m), 1e-5 * std::max(1.0, MaxAbs(expected)));
    }

    // A symmetric perspective stays the same perspective with new planes.
    Matrix4x4f persp, expected;
    persp.SetPerspective(60, 1.5f, 0.3f, 1000);
    persp.AdjustDepthRange(0.3f, 1, 50);
    expected.SetPerspective(60, 1.5f, 1, 50);
    EXPECT_TRUE(persp.CompareApproximately(expected, 1e-5f));
}

TEST(Matrix4x4f, AdjustDepthRangeOfOrthoChangesOnlyDepthTerms)
{
    Matrix4x4f m;
    m.SetOrtho(-2, 3, -1, 4, 0.5f, 100);
    const Matrix4x4f before = m;
    m.AdjustDepthRange(0.5f, 2, 40);
    for (int k = 0; k < 16; ++k)
    {
        // Elements 10 and 14 are the depth scale and depth offset, checked separately below: with
        // planes 2 and 40 they become -2/(40 - 2) and -(40 + 2)/(40 - 2).
        if (k == 2 + 4 * 2 || k == 2 + 4 * 3)
            continue;
        EXPECT_EQ(before.m_Data[k], m.m_Data[k]) << k;
    }
    EXPECT_FLOAT_EQ(-2.0f / 38.0f, m.Get(2, 2));
    EXPECT_FLOAT_EQ(-42.0f / 38.0f, m.Get(2, 3));
}

TEST(Matrix4x4f, DeterminantMatchesCofactorExpansion)
{
    // The second matrix takes two row swaps to reach the identity and has determinant 1, the third
    // takes three and has -1. In the fourth the second row is twice the first, so the result is 0.
    const double cases[][4][4] = {
        {{2, -1, 0, 3}, {1, 3, 2, -1}, {0, 1, 4, 2}, {5, 0, -2, 1}},
        {{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 1, 0}},
        {{0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {1, 0, 0, 0}},
        {{1, 2, 3, 4}, {2, 4, 6, 8}, {0, 1, 0, 1}, {3, 0, 1, 2}},
        {{1e3, 2, 3, 4}, {5, 1e-3, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 17}},
    };
    // The reference keeps the array type, which FromRows needs; a plain auto would decay to a
    // pointer.
    for (const auto& rows : cases)
    {
        const Matrix4x4f m = FromRows(rows);
        const double expected = Determinant(ToDouble(m));
        EXPECT_NEAR(expected, m.GetDeterminant(), 1e-6 * std::max(1.0, std::fabs(expected)));
    }
}

TEST(Matrix4x4f, ClassifyScale)
{
    Matrix4x4f rotation;
    rotation.SetTR(Vector3f(1, 2, 3), UnitQuat(1, 2, 3, 1.1));
    Matrix4x4f uniform;
    uniform.SetScale(Vector3f(2, 2, 2));
    Matrix4x4f nonUniform;
    nonUniform.SetScale(Vector3f(1, 1, 2));
    Matrix4x4f zeroColumn = Matrix4x4f::identity;
    zeroColumn.Get(0, 1) = zeroColumn.Get(1, 1) = zeroColumn.Get(2, 1) = 0.0f;

    // The result is 0 for columns of unit length, 1 for one common scale and 2 for differing
    // scales. The translation in the first matrix does not count, and a zero column next to unit
    // ones is non-uniform.
    EXPECT_EQ(0, rotation.ClassifyScale(0.00001f));
    EXPECT_EQ(1, uniform.ClassifyScale(0.00001f));
    EXPECT_EQ(2, nonUniform.ClassifyScale(0.00001f));
    EXPECT_EQ(2, zeroColumn.ClassifyScale(0.00001f));
}

TEST(Matrix4x4f, IdentityAndApproximateComparisons)
{
    EXPECT_TRUE(Matrix4x4f::identity.IsIdentity(0.0f));
    Matrix4x4f m = Matrix4x4f::identity;
    m.Get(2, 3) = 1e-6f;
    EXPECT_FALSE(m.IsIdentity(0.0f));
    EXPECT_TRUE(m.IsIdentity(1e-5f));
    // A not-a-number must fail even with a huge tolerance. A test written as "difference greater
    // than limit" is false for it and would let it pass.
    m.Get(1, 1) = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(m.IsIdentity(1e30f));
    EXPECT_FALSE(m.CompareApproximately(Matrix4x4f::identity, 1e30f));
}

TEST(Matrix4x4f, MultiplyMatchesDoubleProductAndAllowsAliasing)
{
    const Matrix4x4f a = FromRows(kDense);
    Matrix4x4f b;
    b.SetTRS(Vector3f(1, -2, 3), UnitQuat(1, 0, 1, 0.4), Vector3f(2, 1, 0.5));
    const DMat4 expected = Mul(ToDouble(a), ToDouble(b));

    Matrix4x4f out;
    MultiplyMatrices4x4(a, b, out);
    EXPECT_LE(MaxAbsDiff(expected, out), 1e-5);
    EXPECT_LE(MaxAbsDiff(expected, a * b), 1e-5);

    Matrix4x4f lhs = a;
    lhs *= b;
    EXPECT_LE(MaxAbsDiff(expected, lhs), 1e-5);
    Matrix4x4f rhs = b;
    // The output is also the right operand. Storing entries while b is still being read would mix
    // new values into later sums.
    MultiplyMatrices4x4(a, rhs, rhs);
    EXPECT_LE(MaxAbsDiff(expected, rhs), 1e-5);

    Matrix4x4f c;
    c.SetTRS(Vector3f(-4, 5, 6), UnitQuat(0, 1, 1, -0.9), Vector3f(1, 3, 1));
    Matrix4x4f affine;
    // The 3x4 product is only used on two matrices whose last row is 0, 0, 0, 1; kDense would not
    // fit here.
    MultiplyMatrices3x4(b, c, affine);
    EXPECT_LE(MaxAbsDiff(Mul(ToDouble(b), ToDouble(c)), affine), 1e-5);
    // This overwrites b, so it has to come after all other uses of b as an input.
    MultiplyMatrices3x4(b, c, b);
    EXPECT_TRUE(b.CompareApproximately(affine, 0.0f));
}

TEST(Matrix4x4f, TransformsVectorArraysAndStridedPoints)
{
    Matrix4x4f m;
    // The matrix turns x to y, doubles the length and then moves by (1, 2, 3). As a vector (1, 0,
    // 0) gives (0, 2, 0); as a point it gives (1, 4, 3).
    m.SetTRS(Vector3f(1, 2, 3), UnitQuat(0, 0, 1, kPi / 2), Vector3f(2, 2, 2));
    const Vector3f in[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 1)};
    Vector3f out[3];
    m.MultiplyVectors3x3(in, out, 3);
    EXPECT_TRUE(CompareApproximately(Vector3f(0, 2, 0), out[0], 1e-6f));
    EXPECT_TRUE(CompareApproximately(Vector3f(-2, 0, 0), out[1], 1e-6f));
    EXPECT_TRUE(CompareApproximately(Vector3f(-2, 2, 2), out[2], 1e-6f));

    struct Vertex
    {
        // The position has to stay the first member, because the strided calls get the address of
        // the vertex itself.
        Vector3f position;
        float extra[2];
    };
    Vertex src[2] = {{Vector3f(1, 0, 0), {5, 6}}, {Vector3f(0, 0, 1), {7, 8}}};
    Vertex dst[2] = {};
    m.MultiplyPoints3x4Strided(src, sizeof(Vertex), dst, sizeof(Vertex), 2);
    EXPECT_TRUE(CompareApproximately(Vector3f(1, 4, 3), dst[0].position, 1e-6f));
    EXPECT_TRUE(CompareApproximately(Vector3f(1, 2, 5), dst[1].position, 1e-6f));
    // Only the position of each output vertex is written; the bytes between one position and the
    // next stay as they were.
    EXPECT_EQ(0.0f, dst[0].extra[0]);

    Vector3f packed[2];
    // Input and output strides are independent, so positions can be gathered from vertices into a
    // packed array.
    m.MultiplyVectors3x3Strided(src, sizeof(Vertex), packed, sizeof(Vector3f), 2);
    EXPECT_TRUE(CompareApproximately(Vector3f(0, 2, 0), packed[0], 1e-6f));
    EXPECT_TRUE(CompareApproximately(Vector3f(0, 0, 2), packed[1], 1e-6f));

    Vector3f untouched[1] = {Vector3f(9, 9, 9)};
    // A count of zero or less does nothing. An unsigned loop counter would turn -1 into a huge
    // count and run past both arrays.
    m.MultiplyVectors3x3(in, untouched, 0);
    m.MultiplyVectors3x3(in, untouched, -1);
    m.MultiplyPoints3x4Strided(in, sizeof(Vector3f), untouched, sizeof(Vector3f), -3);
    EXPECT_EQ(Vector3f(9, 9, 9), untouched[0]);
}
