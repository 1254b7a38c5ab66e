#pragma once

// Double-precision reference computations for the math tests, written from
// the textbook definitions rather than from the engine's own formulas.

#include <array>
#include <cmath>

#include "Runtime/math/Matrix3x3f.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Quaternionf.h"

namespace mathref
{
constexpr double kPi = 3.14159265358979323846;

using DMat4 = std::array<std::array<double, 4>, 4>; // [row][column]
using DMat3 = std::array<std::array<double, 3>, 3>;
using DVec3 = std::array<double, 3>;

struct DQuat
{
    double x, y, z, w;
};

inline DMat4 ToDouble(const Matrix4x4f& m)
{
    DMat4 d;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            d[r][c] = m.Get(r, c);
    return d;
}

inline DMat4 Identity4()
{
    DMat4 d{};
    for (int i = 0; i < 4; ++i)
        d[i][i] = 1.0;
    return d;
}

inline DMat4 Mul(const DMat4& a, const DMat4& b)
{
    DMat4 r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r[i][j] += a[i][k] * b[k][j];
    return r;
}

inline DMat3 Mul(const DMat3& a, const DMat3& b)
{
    DMat3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                r[i][j] += a[i][k] * b[k][j];
    return r;
}

inline DVec3 Mul(const DMat3& a, const DVec3& v)
{
    DVec3 r{};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            r[i] += a[i][k] * v[k];
    return r;
}

// Determinant of the matrix left after removing one row and one column.
inline double Minor3(const DMat4& m, int skipRow, int skipCol)
{
    double s[3][3];
    for (int r = 0, rr = 0; r < 4; ++r)
    {
        if (r == skipRow)
            continue;
        for (int c = 0, cc = 0; c < 4; ++c)
        {
            if (c == skipCol)
                continue;
            s[rr][cc++] = m[r][c];
        }
        ++rr;
    }
    return s[0][0] * (s[1][1] * s[2][2] - s[1][2] * s[2][1]) - s[0][1] * (s[1][0] * s[2][2] - s[1][2] * s[2][0]) +
           s[0][2] * (s[1][0] * s[2][1] - s[1][1] * s[2][0]);
}

inline double Determinant(const DMat4& m)
{
    double det = 0.0;
    for (int c = 0; c < 4; ++c)
        det += ((c & 1) ? -1.0 : 1.0) * m[0][c] * Minor3(m, 0, c);
    return det;
}

// Inverse through the adjugate (cofactor transpose over the determinant).
inline DMat4 Inverse(const DMat4& m)
{
    const double det = Determinant(m);
    DMat4 inv;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            inv[c][r] = (((r + c) & 1) ? -1.0 : 1.0) * Minor3(m, r, c) / det;
    return inv;
}

inline DQuat Mul(const DQuat& a, const DQuat& b)
{
    // Hamilton product written through the scalar/vector form:
    // (s1, v1)(s2, v2) = (s1 s2 - v1.v2, s1 v2 + s2 v1 + v1 x v2).
    const double s = a.w * b.w - (a.x * b.x + a.y * b.y + a.z * b.z);
    const double cx = a.y * b.z - a.z * b.y;
    const double cy = a.z * b.x - a.x * b.z;
    const double cz = a.x * b.y - a.y * b.x;
    return DQuat{a.w * b.x + b.w * a.x + cx, a.w * b.y + b.w * a.y + cy, a.w * b.z + b.w * a.z + cz, s};
}

inline DQuat AxisAngle(int axis, double angle)
{
    // Each field by name: writing y or z through &q.x is undefined, and clang
    // then drops the write.
    const double s = std::sin(angle / 2);
    return DQuat{axis == 0 ? s : 0.0, axis == 1 ? s : 0.0, axis == 2 ? s : 0.0, std::cos(angle / 2)};
}

inline DQuat ToDouble(const Quaternionf& q)
{
    return DQuat{q.x, q.y, q.z, q.w};
}

// Rotates v by q as q v q*, with v as a pure quaternion.
inline DVec3 Rotate(const DQuat& q, const DVec3& v)
{
    const DQuat p{v[0], v[1], v[2], 0.0};
    const DQuat conj{-q.x, -q.y, -q.z, q.w};
    const DQuat r = Mul(Mul(q, p), conj);
    return DVec3{r.x, r.y, r.z};
}

// Rotation matrix whose columns are the images of the basis vectors.
inline DMat3 RotationMatrix(const DQuat& q)
{
    DMat3 m;
    for (int c = 0; c < 3; ++c)
    {
        DVec3 e{0, 0, 0};
        e[c] = 1.0;
        const DVec3 r = Rotate(q, e);
        for (int i = 0; i < 3; ++i)
            m[i][c] = r[i];
    }
    return m;
}

// Rodrigues' rotation about a unit axis.
inline DMat3 AxisAngleMatrix(const DVec3& a, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    const DMat3 K{{{0, -a[2], a[1]}, {a[2], 0, -a[0]}, {-a[1], a[0], 0}}};
    const DMat3 K2 = Mul(K, K);
    DMat3 R;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            R[i][j] = (i == j ? 1.0 : 0.0) + s * K[i][j] + (1 - c) * K2[i][j];
    return R;
}

inline double MaxAbsDiff(const DMat4& a, const Matrix4x4f& b)
{
    double d = 0.0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            d = std::fmax(d, std::fabs(a[r][c] - b.Get(r, c)));
    return d;
}

inline double MaxAbsDiff(const DMat3& a, const Matrix3x3f& b)
{
    double d = 0.0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            d = std::fmax(d, std::fabs(a[r][c] - b.Get(r, c)));
    return d;
}

inline double MaxAbsDiff(const DMat3& a, const DMat3& b)
{
    double d = 0.0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            d = std::fmax(d, std::fabs(a[r][c] - b[r][c]));
    return d;
}

inline double MaxAbs(const DMat4& a)
{
    double d = 0.0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            d = std::fmax(d, std::fabs(a[r][c]));
    return d;
}
} // namespace mathref
