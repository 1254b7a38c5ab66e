#pragma once

#include "Runtime/math/Vector3f.h"

class Matrix4x4f;
class Quaternionf;

// 3x3 float matrix, column-major: element (row, column) at row + 3 * column.
class Matrix3x3f
{
public:
    float m_Data[9];

    Matrix3x3f() = default;
    constexpr Matrix3x3f(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21,
                         float m22)
        : m_Data{m00, m10, m20, m01, m11, m21, m02, m12, m22}
    {
    }
    // The upper-left 3x3 of a 4x4 matrix.
    explicit Matrix3x3f(const Matrix4x4f& m);

    float& Get(int row, int column) { return m_Data[row + column * 3]; }
    const float& Get(int row, int column) const { return m_Data[row + column * 3]; }
    const float& operator()(int row, int column) const { return m_Data[row + column * 3]; }

    void SetColumn(int c, const Vector3f& v)
    {
        m_Data[c * 3] = v.x;
        m_Data[c * 3 + 1] = v.y;
        m_Data[c * 3 + 2] = v.z;
    }

    Matrix3x3f& SetIdentity();
    // Multiplies the columns by s.x, s.y, s.z: this = this * diag(s).
    Matrix3x3f& Scale(const Vector3f& s);
    Matrix3x3f& operator*=(const Matrix3x3f& other);
    Matrix3x3f& Transpose();
    // Inverts in place; false and all zeros when the matrix is singular.
    bool Invert();
    // Invert, then transpose: the normal matrix of a linear map.
    bool InvertTranspose();
    // Rotation by angle (radians) about the unit axis.
    Matrix3x3f& SetAxisAngle(const Vector3f& axis, float angle);

    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
                        m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                        m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }

    static const Matrix3x3f identity;
    static const Matrix3x3f zero;
};

inline constexpr Matrix3x3f Matrix3x3f::identity{1, 0, 0, 0, 1, 0, 0, 0, 1};
inline constexpr Matrix3x3f Matrix3x3f::zero{0, 0, 0, 0, 0, 0, 0, 0, 0};

inline Matrix3x3f operator*(const Matrix3x3f& a, const Matrix3x3f& b)
{
    Matrix3x3f r = a;
    r *= b;
    return r;
}

// Rotation matrix of a unit quaternion (no normalisation).
void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& m);

// The rotation that turns the unit vector from into the unit vector to.
void FromToRotation(const Vector3f& from, const Vector3f& to, Matrix3x3f& m);

// A rotation whose z axis is view and whose y axis lies in the plane of view
// and up. Degenerate input gives false with the identity; a basis that comes
// out non-orthonormal gives false with m untouched.
bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f* m);
