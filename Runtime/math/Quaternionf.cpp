/*
 * Converts between quaternions, Euler angles and matrices, and blends rotations. Euler angles
 * become a product of three single-axis quaternions; the way back reads them from products of the
 * components, with a separate path near the poles. The look and from-to rotations are first built
 * as 3x3 matrices and, like the 4x4 overload, end in the 3x3 MatrixToQuaternion, so a change of
 * convention there reaches them all.
 */
#include "Runtime/math/Quaternionf.h"

#include <cmath>

#include "Runtime/math/Matrix3x3f.h"
#include "Runtime/math/Matrix4x4f.h"

Quaternionf EulerToQuaternion(const Vector3f& euler, int order)
{
    const float hx = euler.x * 0.5f, hy = euler.y * 0.5f, hz = euler.z * 0.5f;
    const Quaternionf qX(std::sin(hx), 0.0f, 0.0f, std::cos(hx));
    const Quaternionf qY(0.0f, std::sin(hy), 0.0f, std::cos(hy));
    const Quaternionf qZ(0.0f, 0.0f, std::sin(hz), std::cos(hz));
    switch (order)
    {
    case kOrderXYZ:
        // The rightmost factor acts first, so each product spells its order's name backwards: here
        // X turns first, then Y, then Z.
        return qZ * qY * qX;
    case kOrderXZY:
        return qY * qZ * qX;
    case kOrderYZX:
        return qX * qZ * qY;
    case kOrderYXZ:
        return qZ * qX * qY;
    case kOrderZXY:
        return qY * qX * qZ;
    case kOrderZYX:
        return qX * qY * qZ;
    default:
        // An unknown order gives the identity, matching the zero angles QuaternionToEuler returns
        // for one.
        return Quaternionf::identity;
    }
}

namespace
{
// asin of a value limited to [-1, 1], in double precision.
inline float SafeAsin(float v)
{
    double d = static_cast<double>(v);
    // Rounding can push the doubled half sine slightly past 1, where asin would give a non-number.
    d = d < -1.0 ? -1.0 : (d > 1.0 ? 1.0 : d);
    return static_cast<float>(std::asin(d));
}

// The float nearest to 0.499999: at or above it the middle axis is at +-90
// degrees and the first and last axes turn about the same line.
constexpr float kGimbalLimit = 0.499999f;
} // namespace

Vector3f QuaternionToEuler(const Quaternionf& q, int order)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    const float xx = x * x, yy = y * y, zz = z * z, ww = w * w;
    const float xy = x * y, xz = x * z, xw = x * w, yz = y * z, yw = y * w, zw = z * w;

    switch (order)
    {
    case kOrderXYZ:
    {
        // In each case s is half the sine of the middle angle, up to sign. kGimbalLimit therefore
        // means a sine of 0.999998, about 0.11 degrees short of a right angle. Below it, the outer
        // angles come from two atan2 calls whose arguments share the cosine of the middle angle as
        // a factor, which cancels.
        const float s = xz - yw;
        const float ry = -SafeAsin(2.0f * s);
        if (std::fabs(s) < kGimbalLimit)
            return Vector3f(std::atan2(2.0f * (yz + xw), ww - xx - yy + zz), ry,
                            std::atan2(2.0f * (xy + zw), ww + xx - yy - zz));
        // At the pole only the combined turn of the outer axes is defined. Every order gives 0 to
        // the axis applied first and puts the whole turn on the one applied last.
        const float a = (xz - yw) * (xw - yz) + (yz + xw) * (xz + yw);
        const float b = (yz + xw) * (xw - yz) - (xz - yw) * (xz + yw);
        return Vector3f(0.0f, ry, std::atan2(a, b));
    }
    case kOrderXZY:
    {
        const float s = xy + zw;
        const float rz = SafeAsin(2.0f * s);
        if (std::fabs(s) < kGimbalLimit)
            return Vector3f(std::atan2(2.0f * (xw - yz), ww - xx + yy - zz),
                            std::atan2(2.0f * (yw - xz), ww + xx - yy - zz), rz);
        const float a = (xy + zw) * (yz + xw) + (xw - yz) * (xy - zw);
        const float b = (xw - yz) * (yz + xw) - (xy + zw) * (xy - zw);
        return Vector3f(0.0f, std::atan2(a, b), rz);
    }
    case kOrderYZX:
    {
        const float s = xy - zw;
        const float rz = -SafeAsin(2.0f * s);
        if (std::fabs(s) < kGimbalLimit)
            return Vector3f(std::atan2(2.0f * (yz + xw), ww - xx + yy - zz),
                            std::atan2(2.0f * (xz + yw), ww + xx - yy - zz), rz);
        const float a = (xy - zw) * (yw - xz) + (xz + yw) * (xy + zw);
        const float b = (xz + yw) * (yw - xz) - (xy - zw) * (xy + zw);
        return Vector3f(std::atan2(a, b), 0.0f, rz);
    }
    case kOrderYXZ:
    {
        const float s = yz + xw;
        const float rx = SafeAsin(2.0f * s);
        if (std::fabs(s) < kGimbalLimit)
            return Vector3f(rx, std::atan2(2.0f * (yw - xz), ww - xx - yy + zz),
                            std::atan2(2.0f * (zw - xy), ww - xx + yy - zz));
        const float a = (yz + xw) * (xz + yw) + (yw - xz) * (yz - xw);
        const float b = (yw - xz) * (xz + yw) - (yz + xw) * (yz - xw);
        return Vector3f(rx, 0.0f, std::atan2(a, b));
    }
    case kOrderZXY:
    {
        // For a quarter turn about y, y = w = 0.7071: s is 0, so rx is 0, and the y angle is
        // atan2(1, 0), or 90 degrees.
        const float s = yz - xw;
        const float rx = -SafeAsin(2.0f * s);
        if (std::fabs(s) < kGimbalLimit)
            return Vector3f(rx, std::atan2(2.0f * (xz + yw), ww - xx - yy + zz),
                            std::atan2(2.0f * (xy + zw), ww - xx + yy - zz));
        const float a = (xy + zw) * (yz + xw) + (xw - yz) * (xy - zw);
        const float b = (xw - yz) * (yz + xw) - (xy + zw) * (xy - zw);
        return Vector3f(rx, std::atan2(a, b), 0.0f);
    }
    case kOrderZYX:
    {
        const float s = xz + yw;
        const float ry = SafeAsin(2.0f * s);
        if (std::fabs(s) < kGimbalLimit)
            return Vector3f(std::atan2(2.0f * (xw - yz), ww - xx - yy + zz), ry,
                            std::atan2(2.0f * (zw - xy), ww + xx - yy - zz));
        const float a = (xz + yw) * (xy + zw) + (zw - xy) * (xz - yw);
        const float b = (zw - xy) * (xy + zw) - (xz + yw) * (xz - yw);
        return Vector3f(std::atan2(a, b), ry, 0.0f);
    }
    default:
        return Vector3f::zero;
    }
}

Quaternionf Slerp(const Quaternionf& a, const Quaternionf& bIn, float t)
{
    Quaternionf b = bIn;
    float d = Dot(a, b);
    // q and -q are the same rotation, so flipping b when the dot is negative picks the shorter
    // arc: -0.8 becomes 0.8. It also keeps the acos argument from 0 up to 0.95, where for unit
    // inputs the sine stays above 0.31.
    if (d < 0.0f)
    {
        d = -d;
        b = -b;
    }
    if (d < 0.95f)
    {
        const float angle = std::acos(d);
        const float sinA = std::sin(angle);
        return (b * std::sin(angle * t) + a * std::sin((1.0f - t) * angle)) / sinA;
    }
    // Nearly parallel: a normalised linear blend avoids dividing by a tiny sine.
    return Normalize(a + (b - a) * t);
}

Quaternionf MatrixToQuaternion(const Matrix3x3f& m)
{
    Quaternionf q;
    const float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    // For a rotation matrix the trace is 4w² - 1, so a positive trace means |w| is above 0.5 and
    // the division by r is well conditioned.
    if (trace > 0.0f)
    {
        const float r = std::sqrt(trace + 1.0f);
        q.w = 0.5f * r;
        const float f = 0.5f / r;
        q.x = f * (m.Get(2, 1) - m.Get(1, 2));
        q.y = f * (m.Get(0, 2) - m.Get(2, 0));
        q.z = f * (m.Get(1, 0) - m.Get(0, 1));
    }
    else
    {
        static const int kNext[3] = {1, 2, 0};
        // With w small, the largest diagonal element marks the largest of x, y and z, which keeps
        // r away from 0. A half turn about y has diagonal (-1, 1, -1): i is 1, r is 2, and the
        // result is y = 1 with w = 0.
        int i = m.Get(1, 1) > m.Get(0, 0) ? 1 : 0;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        const int j = kNext[i];
        const int k = kNext[j];
        const float r = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        // Indexing from x relies on x, y and z being declared in that order in the class.
        float* v = &q.x;
        v[i] = 0.5f * r;
        const float f = 0.5f / r;
        q.w = f * (m.Get(k, j) - m.Get(j, k));
        v[j] = f * (m.Get(j, i) + m.Get(i, j));
        v[k] = f * (m.Get(k, i) + m.Get(i, k));
    }
    return Normalize(q);
}

Quaternionf MatrixToQuaternion(const Matrix4x4f& m)
{
    return MatrixToQuaternion(Matrix3x3f(m));
}

bool LookRotationToQuaternion(const Vector3f& view, const Vector3f& up, Quaternionf* out)
{
    Matrix3x3f m;
    if (!LookRotationToMatrix(view, up, &m))
        return false;
    *out = MatrixToQuaternion(m);
    return true;
}

Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to)
{
    const float fromMag = Magnitude(from);
    const float toMag = Magnitude(to);
    // A vector this short has no usable direction, and dividing by its length would pass noise or
    // non-numbers on to the matrix.
    if (fromMag < kEpsilonNormalSqrt || toMag < kEpsilonNormalSqrt)
        return Quaternionf::identity;
    Matrix3x3f m;
    FromToRotation(from / fromMag, to / toMag, m);
    return MatrixToQuaternion(m);
}
