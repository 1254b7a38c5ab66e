/*
 * Builds, combines and inverts 3x3 matrices, and derives rotations from an axis and angle, a
 * quaternion, two directions or a view and up vector. The member operations work in place.
 * Inversion is handed to the 4x4 elimination, and InvertTranspose builds on Invert. The free
 * functions write their result through an output argument.
 */
#include "Runtime/math/Matrix3x3f.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Quaternionf.h"

Matrix3x3f::Matrix3x3f(const Matrix4x4f& m)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
}

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    *this = identity;
    return *this;
}

Matrix3x3f& Matrix3x3f::Scale(const Vector3f& s)
{
    for (int r = 0; r < 3; ++r)
    {
        m_Data[r] *= s.x;
        m_Data[3 + r] *= s.y;
        m_Data[6 + r] *= s.z;
    }
    return *this;
}

// The product is collected in r first because other may be this very matrix; writing straight into
// m_Data would feed finished elements into later sums.
Matrix3x3f& Matrix3x3f::operator*=(const Matrix3x3f& other)
{
    float r[9];
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            r[j * 3 + i] = Get(i, 0) * other.Get(0, j) + Get(i, 1) * other.Get(1, j) + Get(i, 2) * other.Get(2, j);
    std::memcpy(m_Data, r, sizeof(m_Data));
    return *this;
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    std::swap(Get(0, 1), Get(1, 0));
    std::swap(Get(0, 2), Get(2, 0));
    std::swap(Get(1, 2), Get(2, 1));
    return *this;
}

// Widens to a 4x4 bordered by the identity, so the pivoting elimination there serves both sizes.
// On failure that call zeroes m, which leaves this matrix zero too.
bool Matrix3x3f::Invert()
{
    Matrix4x4f m(*this);
    const bool ok = Matrix4x4f::Invert(m, m);
    *this = Matrix3x3f(m);
    return ok;
}

bool Matrix3x3f::InvertTranspose()
{
    const bool ok = Invert();
    Transpose();
    return ok;
}

Matrix3x3f& Matrix3x3f::SetAxisAngle(const Vector3f& axis, float angle)
{
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    const float t = 1.0f - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    *this = Matrix3x3f(c + t * x * x, t * x * y - s * z, t * x * z + s * y, //
                       t * x * y + s * z, c + t * y * y, t * y * z - s * x, //
                       t * x * z - s * y, t * y * z + s * x, c + t * z * z);
    return *this;
}

void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& m)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    m = Matrix3x3f(1.0f - 2.0f * y * y - 2.0f * z * z, 2.0f * x * y - 2.0f * w * z, 2.0f * x * z + 2.0f * w * y,
                   2.0f * x * y + 2.0f * w * z, 1.0f - 2.0f * x * x - 2.0f * z * z, 2.0f * y * z - 2.0f * w * x,
                   2.0f * x * z - 2.0f * w * y, 2.0f * y * z + 2.0f * w * x, 1.0f - 2.0f * x * x - 2.0f * y * y);
}

void FromToRotation(const Vector3f& from, const Vector3f& to, Matrix3x3f& m)
{
    // 1 - 1e-6 with the 1e-6 rounded to float first.
    constexpr double kParallel = 1.0 - static_cast<double>(1e-6f);
    const float e = Dot(from, to);
    if (static_cast<double>(e) > kParallel)
    {
        m.SetIdentity();
        return;
    }
    if (static_cast<double>(e) < -kParallel)
    {
        // Opposite directions: a half-turn about any axis perpendicular to from.
        Vector3f left(0.0f, from.z, -from.y);
        // left shrinks to nothing when from lies along the x axis, so another perpendicular takes
        // over: from (1, 0, 0) gives left (0, 0, 1), up (0, 1, 0) and the diagonal -1, 1, -1.
        if (left.y * left.y + left.z * left.z < 1e-6f)
            left = Vector3f(-from.z, 0.0f, from.x);
        left = Normalize(left);
        const Vector3f up = Cross(left, from);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m.Get(i, j) = up[i] * up[j] - from[i] * from[j] - left[i] * left[j];
        return;
    }
    // The length of v is the sine of the angle and e its cosine, so h equals 1 / (1 + e); the
    // early returns keep the divisor away from zero. From x to y, e is 0, v is (0, 0, 1) and h is
    // 1, a quarter turn about z.
    const Vector3f v = Cross(from, to);
    const float h = (1.0f - e) / Dot(v, v);
    const float hvx = h * v.x, hvz = h * v.z, hvxy = hvx * v.y, hvxz = hvx * v.z, hvyz = hvz * v.y;
    m = Matrix3x3f(e + hvx * v.x, hvxy - v.z, hvxz + v.y,     //
                   hvxy + v.z, e + h * v.y * v.y, hvyz - v.x, //
                   hvxz - v.y, hvyz + v.x, e + hvz * v.z);
}

bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f* m)
{
    Vector3f z = view;
    float mag = Magnitude(z);
    if (mag < kEpsilonNormalSqrt)
    {
        m->SetIdentity();
        return false;
    }
    z /= mag;

    // The cross product drops the part of up along view, so up need not be unit length or
    // perpendicular; an up parallel to view leaves nothing to normalise.
    Vector3f x = Cross(up, z);
    mag = Magnitude(x);
    if (mag < kEpsilonNormalSqrt)
    {
        m->SetIdentity();
        return false;
    }
    x /= mag;

    const Vector3f y = Cross(z, x);
    if (std::fabs(SqrMagnitude(y) - 1.0f) > 1e-6f)
        return false;

    m->SetColumn(0, x);
    m->SetColumn(1, y);
    m->SetColumn(2, z);
    return true;
}
