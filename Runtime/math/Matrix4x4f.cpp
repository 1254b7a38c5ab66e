/*
 * Builds affine transforms and projections as 4x4 column-major matrices, and inverts, compares,
 * classifies and applies them. Translation sits in elements 12 to 14, and Scale and Translate
 * multiply on the right, so they act before the transform already stored. Most of the setters
 * overwrite all sixteen elements, which is why a position or a single changed term is written
 * after the call that fills the rest. Invert handles a general matrix by elimination, while
 * InvertAffine takes a shorter path that relies on a last row of 0, 0, 0, 1. Both zero their
 * output and return false when they find the matrix singular.
 */
#include "Runtime/math/Matrix4x4f.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "Runtime/math/Matrix3x3f.h"
#include "Runtime/math/Quaternionf.h"

Matrix4x4f::Matrix4x4f(const Matrix3x3f& m)
{
    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
        Get(3, c) = 0.0f;
        Get(c, 3) = 0.0f;
    }
    m_Data[15] = 1.0f;
}

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    *this = identity;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetZero()
{
    std::memset(m_Data, 0, sizeof(m_Data));
    return *this;
}

// The constructor takes its arguments row by row, so the three vectors end up as columns 0, 1 and
// 2: the matrix maps the unit axes onto x, y and z.
Matrix4x4f& Matrix4x4f::SetBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    *this = Matrix4x4f(x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0, 0, 0, 0, 1);
    return *this;
}

// The vectors become rows here. For an orthonormal basis this is the inverse of what SetBasis
// builds.
Matrix4x4f& Matrix4x4f::SetBasisTransposed(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    *this = Matrix4x4f(x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, 0, 0, 0, 1);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPositionAndBasis(const Vector3f& p, const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    *this = Matrix4x4f(x.x, y.x, z.x, p.x, x.y, y.y, z.y, p.y, x.z, y.z, z.z, p.z, 0, 0, 0, 1);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& s)
{
    *this = Matrix4x4f(s.x, 0, 0, 0, 0, s.y, 0, 0, 0, 0, s.z, 0, 0, 0, 0, 1);
    return *this;
}

// Equals this * diag(s.x, s.y, s.z, 1). The translation column is left alone, so the scale acts in
// the space before the transform. Row 3 is scaled as well, which keeps the product right for
// projections.
Matrix4x4f& Matrix4x4f::Scale(const Vector3f& s)
{
    for (int r = 0; r < 4; ++r)
    {
        m_Data[r] *= s.x;
        m_Data[4 + r] *= s.y;
        m_Data[8 + r] *= s.z;
    }
    return *this;
}

// Equals this * translation(v): only the last column changes, by the first three columns weighted
// with v. The offset is therefore rotated and scaled by the matrix. With a scale of 2 on x, a v of
// (3, 0, 0) moves the position by 6.
Matrix4x4f& Matrix4x4f::Translate(const Vector3f& v)
{
    for (int k = 0; k < 4; ++k)
        m_Data[12 + k] += m_Data[k] * v.x + m_Data[4 + k] * v.y + m_Data[8 + k] * v.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& v)
{
    *this = identity;
    SetPosition(v);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& position, const Quaternionf& rotation)
{
    // This assigns the whole matrix, including a zero translation, so the position has to be set
    // afterwards.
    QuaternionToMatrix(rotation, *this);
    SetPosition(position);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    // QuaternionToMatrix's terms, each column times its scale, stored once:
    // scaling the stored rotation in place reads back what was just written.
    // A column is stored whole: a product that reads the matrix a column at
    // a time gets it straight from the stores, which it would otherwise wait
    // out element by element.
    typedef float Column __attribute__((vector_size(16)));
    const float x = rotation.x, y = rotation.y, z = rotation.z, w = rotation.w;
    const float sx = scale.x, sy = scale.y, sz = scale.z;
    // These terms mirror the ones in QuaternionToMatrix, so a change to the rotation convention
    // must be made in both. Like there, the quaternion is taken as unit length and is not
    // normalised.
    const Column c0 = {(1.0f - 2.0f * y * y - 2.0f * z * z) * sx, (2.0f * x * y + 2.0f * w * z) * sx,
                       (2.0f * x * z - 2.0f * w * y) * sx, 0.0f};
    const Column c1 = {(2.0f * x * y - 2.0f * w * z) * sy, (1.0f - 2.0f * x * x - 2.0f * z * z) * sy,
                       (2.0f * y * z + 2.0f * w * x) * sy, 0.0f};
    const Column c2 = {(2.0f * x * z + 2.0f * w * y) * sz, (2.0f * y * z - 2.0f * w * x) * sz,
                       (1.0f - 2.0f * x * x - 2.0f * y * y) * sz, 0.0f};
    const Column c3 = {position.x, position.y, position.z, 1.0f};
    std::memcpy(m_Data, &c0, 16);
    std::memcpy(m_Data + 4, &c1, 16);
    std::memcpy(m_Data + 8, &c2, 16);
    std::memcpy(m_Data + 12, &c3, 16);
    return *this;
}

// The inverse of rotate-then-move is move back, then rotate back. The conjugate quaternion gives
// the inverse rotation for unit length, and Translate multiplies on the right, so -position is
// applied first.
Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& position, const Quaternionf& rotation)
{
    QuaternionToMatrix(Quaternionf(-rotation.x, -rotation.y, -rotation.z, rotation.w), *this);
    Translate(-position);
    return *this;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    std::swap(Get(0, 1), Get(1, 0));
    std::swap(Get(0, 2), Get(2, 0));
    std::swap(Get(0, 3), Get(3, 0));
    std::swap(Get(1, 2), Get(2, 1));
    std::swap(Get(1, 3), Get(3, 1));
    std::swap(Get(2, 3), Get(3, 2));
    return *this;
}

// Gauss-Jordan elimination with row pivoting. The input is copied into rows before anything is
// written to out, so in and out may be the same matrix, as Matrix3x3f::Invert relies on.
bool Matrix4x4f::Invert(const Matrix4x4f& in, Matrix4x4f& out)
{
    // Each row holds the matrix row beside the matching identity row; pivoting
    // swaps the row pointers, never the data.
    float rows[4][8];
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            rows[i][j] = in.Get(i, j);
            rows[i][4 + j] = i == j ? 1.0f : 0.0f;
        }
    }
    float* r0 = rows[0];
    float* r1 = rows[1];
    float* r2 = rows[2];
    float* r3 = rows[3];

    auto fail = [&out]()
    {
        out.SetZero();
        return false;
    };

    // Column 0.
    if (std::fabs(r3[0]) > std::fabs(r2[0]))
        std::swap(r3, r2);
    // The comparisons climb from the bottom row so that the largest magnitude reaches r0. Column
    // values 1, 3, 2, 5 become 1, 3, 5, 2, then 1, 5, 3, 2, then 5, 1, 3, 2.
    if (std::fabs(r2[0]) > std::fabs(r1[0]))
        std::swap(r2, r1);
    if (std::fabs(r1[0]) > std::fabs(r0[0]))
        std::swap(r1, r0);
    // The pivot is the largest entry of the column, so zero here means that the whole column is
    // zero and no inverse exists. The test is exact: a tiny pivot still goes through.
    if (r0[0] == 0.0f)
        return fail();
    {
        const float m1 = r1[0] / r0[0], m2 = r2[0] / r0[0], m3 = r3[0] / r0[0];
        // Starts at column 1 because the entries below the pivot are not read again, so their
        // zeros are never stored.
        for (int c = 1; c < 4; ++c)
        {
            r1[c] -= m1 * r0[c];
            r2[c] -= m2 * r0[c];
            r3[c] -= m3 * r0[c];
        }
        // The right half starts as the identity and is still mostly zeros, so columns where the
        // pivot row holds zero are skipped.
        for (int c = 4; c < 8; ++c)
        {
            if (r0[c] != 0.0f)
            {
                r1[c] -= m1 * r0[c];
                r2[c] -= m2 * r0[c];
                r3[c] -= m3 * r0[c];
            }
        }
    }

    // Column 1.
    if (std::fabs(r3[1]) > std::fabs(r2[1]))
        std::swap(r3, r2);
    if (std::fabs(r2[1]) > std::fabs(r1[1]))
        std::swap(r2, r1);
    if (r1[1] == 0.0f)
        return fail();
    {
        const float m2 = r2[1] / r1[1], m3 = r3[1] / r1[1];
        for (int c = 2; c < 4; ++c)
        {
            r2[c] -= m2 * r1[c];
            r3[c] -= m3 * r1[c];
        }
        for (int c = 4; c < 8; ++c)
        {
            if (r1[c] != 0.0f)
            {
                r2[c] -= m2 * r1[c];
                r3[c] -= m3 * r1[c];
            }
        }
    }

    // Column 2.
    if (std::fabs(r3[2]) > std::fabs(r2[2]))
        std::swap(r3, r2);
    if (r2[2] == 0.0f)
        return fail();
    {
        const float m3 = r3[2] / r2[2];
        for (int c = 3; c < 8; ++c)
            r3[c] -= m3 * r2[c];
    }

    if (r3[3] == 0.0f)
        return fail();

    // Back substitution.
    float s = 1.0f / r3[3];
    for (int c = 4; c < 8; ++c)
        r3[c] *= s;

    // The left half is now upper triangular. Each solved row is cleared out of the rows above it,
    // from r3 upwards, and a row is divided by its pivot only once the rows below it have been
    // taken out.
    float m2 = r2[3];
    s = 1.0f / r2[2];
    for (int c = 4; c < 8; ++c)
        r2[c] = s * (r2[c] - r3[c] * m2);
    float m1 = r1[3];
    for (int c = 4; c < 8; ++c)
        r1[c] -= r3[c] * m1;
    float m0 = r0[3];
    for (int c = 4; c < 8; ++c)
        r0[c] -= r3[c] * m0;

    m1 = r1[2];
    s = 1.0f / r1[1];
    for (int c = 4; c < 8; ++c)
        r1[c] = s * (r1[c] - r2[c] * m1);
    m0 = r0[2];
    for (int c = 4; c < 8; ++c)
        r0[c] -= r2[c] * m0;

    m0 = r0[1];
    s = 1.0f / r0[0];
    for (int c = 4; c < 8; ++c)
        r0[c] = s * (r0[c] - r1[c] * m0);

    // The pointers are in pivot order, so r0 holds row 0 of the inverse wherever its data lies in
    // rows.
    const float* result[4] = {r0, r1, r2, r3};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out.Get(i, j) = result[i][4 + j];
    return true;
}

// Inverts the upper 3x3 through its cofactors and derives the translation from that. The last row
// is never read and is taken to be 0, 0, 0, 1, so projections need Invert. All inputs are copied
// to locals first, which lets out be this matrix.
bool Matrix4x4f::InvertAffine(Matrix4x4f& out) const
{
    const float a00 = Get(0, 0), a01 = Get(0, 1), a02 = Get(0, 2);
    const float a10 = Get(1, 0), a11 = Get(1, 1), a12 = Get(1, 2);
    const float a20 = Get(2, 0), a21 = Get(2, 1), a22 = Get(2, 2);
    const Vector3f t = GetPosition();

    // Positive and negative terms are summed apart to lose less precision to
    // cancellation.
    float pos = 0.0f, neg = 0.0f;
    auto addTerm = [&](float p)
    {
        if (p >= 0.0f)
            pos += p;
        else
            neg += p;
    };
    // Subtracting a positive product adds to the negative sum and the reverse, so pos never falls
    // below zero and neg never rises above it.
    auto subTerm = [&](float p)
    {
        if (p > 0.0f)
            neg -= p;
        else
            pos -= p;
    };
    addTerm(a00 * a11 * a22);
    addTerm(a02 * a10 * a21);
    addTerm(a01 * a12 * a20);
    subTerm(a02 * a11 * a20);
    subTerm(a01 * a10 * a22);
    subTerm(a00 * a12 * a21);
    const float det = pos + neg;

    // Squaring drops the sign, so mirrored matrices pass. The limit is a determinant of about
    // 3.2e-13: a uniform scale of 1e-4 gives 1e-12 and is inverted, while 5e-5 gives 1.25e-13 and
    // is rejected.
    if (static_cast<double>(det * det) < 1e-25)
    {
        out.SetZero();
        return false;
    }

    const float inv = 1.0f / det;
    const float b00 = (a11 * a22 - a12 * a21) * inv;
    const float b01 = (a02 * a21 - a01 * a22) * inv;
    const float b02 = (a01 * a12 - a02 * a11) * inv;
    const float b10 = (a12 * a20 - a10 * a22) * inv;
    const float b11 = (a00 * a22 - a02 * a20) * inv;
    const float b12 = (a02 * a10 - a00 * a12) * inv;
    const float b20 = (a10 * a21 - a11 * a20) * inv;
    const float b21 = (a01 * a20 - a00 * a21) * inv;
    const float b22 = (a00 * a11 - a01 * a10) * inv;

    // Solving y = A * x + t for x gives B * y - B * t, with B the inverse of A, hence the negated
    // products in the last column.
    out = Matrix4x4f(b00, b01, b02, -(b00 * t.x + b01 * t.y + b02 * t.z), //
                     b10, b11, b12, -(b10 * t.x + b11 * t.y + b12 * t.z), //
                     b20, b21, b22, -(b20 * t.x + b21 * t.y + b22 * t.z), //
                     0, 0, 0, 1);
    return true;
}

// Works in double, since the products of four elements largely cancel, and rounds to float only at
// the end.
float Matrix4x4f::GetDeterminant() const
{
    double m[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = Get(r, c);
    // Laplace expansion over the 2x2 minors of the top two and bottom two rows.
    const double s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    const double s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
    const double s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3];
    const double s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
    const double s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
    const double s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
    const double c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
    const double c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
    const double c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
    const double c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
    const double c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
    const double c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];
    // Each minor of the top rows meets the minor of the bottom rows over the two other columns: s0
    // uses columns 0 and 1, c5 columns 2 and 3. The sign follows the parity of that column order.
    return static_cast<float>(s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0);
}

bool Matrix4x4f::IsIdentity(float epsilon) const
{
    for (int k = 0; k < 16; ++k)
    {
        // Written so that a difference that is not a number fails.
        if (!(std::fabs(m_Data[k] - identity.m_Data[k]) <= epsilon))
            return false;
    }
    return true;
}

// As in IsIdentity, the negated test makes a NaN on either side count as different. The bound is
// inclusive and absolute, so it does not grow with the size of the elements.
bool Matrix4x4f::CompareApproximately(const Matrix4x4f& other, float epsilon) const
{
    for (int k = 0; k < 16; ++k)
    {
        if (!(std::fabs(m_Data[k] - other.m_Data[k]) <= epsilon))
            return false;
    }
    return true;
}

// Returns 0 when the axes have unit length, 1 when they share another length and 2 when they
// differ. The first test compares squared lengths with epsilon, the second the ratio of the true
// lengths. Axis lengths 2, 2, 2 give a ratio of 1 and class 1; lengths 1, 1, 2 give a ratio of 2
// and class 2.
int Matrix4x4f::ClassifyScale(float epsilon) const
{
    const float l0 = SqrMagnitude(GetAxisX());
    const float l1 = SqrMagnitude(GetAxisY());
    const float l2 = SqrMagnitude(GetAxisZ());
    float lo = l0 < l1 ? l0 : l1;
    lo = l2 < lo ? l2 : lo;
    float hi = l0 > l1 ? l0 : l1;
    hi = l2 > hi ? l2 : hi;
    if (lo >= 1.0f - epsilon && hi <= 1.0f + epsilon)
        return 0;
    // An axis of zero length would divide by zero, so it is sorted into class 2 instead.
    if (lo != 0.0f && 1.0f + epsilon > std::sqrt(hi) / std::sqrt(lo))
        return 1;
    return 2;
}

// Takes top before bottom, the reverse of SetOrtho. The camera looks down negative z, and depth
// runs from -1 at the near plane to 1 at the far plane. With planes 1 and 3 the depth terms are -2
// and -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1.
Matrix4x4f& Matrix4x4f::SetFrustum(float left, float right, float top, float bottom, float nearPlane, float farPlane)
{
    SetZero();
    Get(0, 0) = 2.0f * nearPlane / (right - left);
    Get(0, 2) = (right + left) / (right - left);
    Get(1, 1) = 2.0f * nearPlane / (top - bottom);
    Get(1, 2) = (top + bottom) / (top - bottom);
    Get(2, 2) = -(nearPlane + farPlane) / (farPlane - nearPlane);
    Get(2, 3) = -(2.0f * farPlane * nearPlane) / (farPlane - nearPlane);
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fovYDegrees, float aspect, float nearPlane, float farPlane)
{
    // Half the field of view in radians: 60 degrees becomes 30 / 360 * 2 * pi, or pi / 6, with a
    // cotangent of about 1.732.
    const float angle = ((fovYDegrees * 0.5f) / 360.0f) * 2.0f * kPI;
    const float cotangent = std::cos(angle) / std::sin(angle);
    SetPerspectiveCotan(cotangent, nearPlane, farPlane);
    // Must follow SetPerspectiveCotan, which clears the matrix and writes the same cotangent to
    // both axes.
    Get(0, 0) = cotangent / aspect;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotangent, float nearPlane, float farPlane)
{
    SetZero();
    // Near minus far is negative, which supplies the minus signs that SetFrustum writes out; the
    // depth terms are equal.
    const float depth = nearPlane - farPlane;
    Get(0, 0) = cotangent;
    Get(1, 1) = cotangent;
    Get(2, 2) = (nearPlane + farPlane) / depth;
    Get(2, 3) = 2.0f * nearPlane * farPlane / depth;
    Get(3, 2) = -1.0f;
    return *this;
}

// The last row stays 0, 0, 0, 1, so there is no perspective divide, and AdjustDepthRange
// recognises the matrix by that row. Depth is linear: with planes 1 and 3, z = -1 maps to -1 and z
// = -3 to 1.
Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float nearPlane, float farPlane)
{
    SetZero();
    Get(0, 0) = 2.0f / (right - left);
    Get(0, 3) = -(left + right) / (right - left);
    Get(1, 1) = 2.0f / (top - bottom);
    Get(1, 3) = -(bottom + top) / (top - bottom);
    Get(2, 2) = -2.0f / (farPlane - nearPlane);
    Get(2, 3) = -(nearPlane + farPlane) / (farPlane - nearPlane);
    Get(3, 3) = 1.0f;
    return *this;
}

void Matrix4x4f::AdjustDepthRange(float oldNear, float newNear, float newFar)
{
    // An orthographic matrix keeps its width and height at any depth, so only the two depth terms
    // are replaced and oldNear is not used.
    if (Get(3, 0) == 0.0f && Get(3, 1) == 0.0f && Get(3, 2) == 0.0f && Get(3, 3) == 1.0f)
    {
        Get(2, 2) = -2.0f / (newFar - newNear);
        Get(2, 3) = -(newNear + newFar) / (newFar - newNear);
        return;
    }
    // Recover the frustum at the old near plane and scale it to the new one.
    const float width = 2.0f * oldNear / Get(0, 0);
    const float height = 2.0f * oldNear / Get(1, 1);
    // Get(0, 2) + 1 is 2 * right / (right - left), so halfX is the share of the width lying right
    // of the axis, and halfX - 1 gives the left edge with its sign. A centred frustum has 0.5 and
    // -0.5.
    const float halfX = (Get(0, 2) + 1.0f) / 2.0f;
    const float halfY = (Get(1, 2) + 1.0f) / 2.0f;
    const float scale = newNear / oldNear;
    const float right = width * halfX * scale;
    const float left = width * (halfX - 1.0f) * scale;
    const float top = height * halfY * scale;
    const float bottom = height * (halfY - 1.0f) * scale;
    // SetFrustum clears the matrix, so all four edges have to be worked out beforehand. As they
    // grow in step with the near plane, the viewing angles stay the same.
    SetFrustum(left, right, top, bottom, newNear, newFar);
}

void Matrix4x4f::MultiplyVectors3x3(const Vector3f* in, Vector3f* out, int count) const
{
    for (int i = 0; i < count; ++i)
        out[i] = MultiplyVector3(in[i]);
}

// Strides are in bytes. Copying through a local lets vectors sit at unaligned addresses inside
// larger records, leaves the bytes between them untouched and allows working in place when both
// strides match.
void Matrix4x4f::MultiplyVectors3x3Strided(const void* in, size_t inStride, void* out, size_t outStride,
                                           int count) const
{
    const char* src = static_cast<const char*>(in);
    char* dst = static_cast<char*>(out);
    for (int i = 0; i < count; ++i, src += inStride, dst += outStride)
    {
        Vector3f v;
        std::memcpy(&v, src, sizeof(v));
        v = MultiplyVector3(v);
        std::memcpy(dst, &v, sizeof(v));
    }
}

void Matrix4x4f::MultiplyPoints3x4Strided(const void* in, size_t inStride, void* out, size_t outStride, int count) const
{
    const char* src = static_cast<const char*>(in);
    char* dst = static_cast<char*>(out);
    for (int i = 0; i < count; ++i, src += inStride, dst += outStride)
    {
        Vector3f v;
        std::memcpy(&v, src, sizeof(v));
        v = MultiplyPoint3(v);
        std::memcpy(dst, &v, sizeof(v));
    }
}

// Fills the fourth row and column as well, so nothing of the old matrix survives. A quarter turn
// about z has z = w = 0.7071, so 2 * w * z is 1 and 1 - 2 * z * z is 0, and the x axis lands on y.
void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& m)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    m = Matrix4x4f(1.0f - 2.0f * y * y - 2.0f * z * z, 2.0f * x * y - 2.0f * w * z, 2.0f * x * z + 2.0f * w * y, 0.0f,
                   2.0f * x * y + 2.0f * w * z, 1.0f - 2.0f * x * x - 2.0f * z * z, 2.0f * y * z - 2.0f * w * x, 0.0f,
                   2.0f * x * z - 2.0f * w * y, 2.0f * y * z + 2.0f * w * x, 1.0f - 2.0f * x * x - 2.0f * y * y, 0.0f,
                   0.0f, 0.0f, 0.0f, 1.0f);
}
