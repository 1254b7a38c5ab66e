#pragma once

#include <cstddef>
#include <cstring>

#include "Runtime/math/Vector3f.h"

class Matrix3x3f;
class Quaternionf;

// 4x4 float matrix, column-major: element (row, column) at row + 4 * column.
// Points are column vectors multiplied on the right (p' = M * p); a transform
// keeps its translation in elements 12, 13, 14 and (0, 0, 0, 1) in its last row.
class Matrix4x4f
{
public:
    float m_Data[16];

    Matrix4x4f() = default;
    // Elements given row by row, as the matrix is written on paper.
    constexpr Matrix4x4f(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
                         float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33)
        : m_Data{m00, m10, m20, m30, m01, m11, m21, m31, m02, m12, m22, m32, m03, m13, m23, m33}
    {
    }
    // Sixteen floats in storage (column-major) order.
    // Upper-left 3x3 from m, zero translation, last row (0, 0, 0, 1).
    explicit Matrix4x4f(const Matrix3x3f& m);

    float& Get(int row, int column) { return m_Data[row + column * 4]; }
    const float& Get(int row, int column) const { return m_Data[row + column * 4]; }
    float& operator()(int row, int column) { return m_Data[row + column * 4]; }
    const float& operator()(int row, int column) const { return m_Data[row + column * 4]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetAxisX() const { return Vector3f(m_Data[0], m_Data[1], m_Data[2]); }
    Vector3f GetAxisY() const { return Vector3f(m_Data[4], m_Data[5], m_Data[6]); }
    Vector3f GetAxisZ() const { return Vector3f(m_Data[8], m_Data[9], m_Data[10]); }
    Vector3f GetPosition() const { return Vector3f(m_Data[12], m_Data[13], m_Data[14]); }
    void SetPosition(const Vector3f& v)
    {
        m_Data[12] = v.x;
        m_Data[13] = v.y;
        m_Data[14] = v.z;
    }

    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetZero();
    // Columns 0, 1, 2 = x, y, z; zero translation; last row (0, 0, 0, 1).
    Matrix4x4f& SetBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    // Rows 0, 1, 2 of the 3x3 part = x, y, z; zero translation.
    Matrix4x4f& SetBasisTransposed(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    Matrix4x4f& SetPositionAndBasis(const Vector3f& position, const Vector3f& x, const Vector3f& y, const Vector3f& z);
    // Diagonal (s.x, s.y, s.z, 1).
    Matrix4x4f& SetScale(const Vector3f& s);
    // this = this * S(s).
    Matrix4x4f& Scale(const Vector3f& s);
    // this = this * T(v).
    Matrix4x4f& Translate(const Vector3f& v);
    // Identity with translation v.
    Matrix4x4f& SetTranslate(const Vector3f& v);
    Matrix4x4f& SetTR(const Vector3f& position, const Quaternionf& rotation);
    Matrix4x4f& SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    // The world-to-local matrix of a rotation and position: R^-1 * T(-position).
    Matrix4x4f& SetTRInverse(const Vector3f& position, const Quaternionf& rotation);

    Matrix4x4f& operator*=(const Matrix4x4f& other);
    Matrix4x4f& Transpose();

    // General inverse by Gauss-Jordan elimination with partial pivoting. in
    // and out may be the same matrix. A singular matrix gives false and an
    // all-zero out.
    static bool Invert(const Matrix4x4f& in, Matrix4x4f& out);
    // Inverse of an affine matrix; false and an all-zero out when the squared
    // determinant of the 3x3 part is below 1e-25. out may be this matrix.
    bool InvertAffine(Matrix4x4f& out) const;
    // The full determinant, summed in double precision.
    float GetDeterminant() const;

    // Every element within epsilon of the identity's (not a number: false).
    bool IsIdentity(float epsilon) const;
    bool CompareApproximately(const Matrix4x4f& other, float epsilon) const;
    // 0 no scale, 1 uniform scale, 2 non-uniform scale.
    int ClassifyScale(float epsilon) const;

    // Projections (clip z from -1 to 1). The vertical pair of SetFrustum is
    // passed top first, then bottom.
    Matrix4x4f& SetFrustum(float left, float right, float top, float bottom, float nearPlane, float farPlane);
    Matrix4x4f& SetPerspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    Matrix4x4f& SetPerspectiveCotan(float cotangent, float nearPlane, float farPlane);
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float nearPlane, float farPlane);
    // Moves the near and far planes of a projection.
    void AdjustDepthRange(float oldNear, float newNear, float newFar);

    Vector3f MultiplyPoint3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z + m_Data[12],
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z + m_Data[13],
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z + m_Data[14]);
    }
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }

    // Directions through the upper-left 3x3, over packed arrays.
    void MultiplyVectors3x3(const Vector3f* in, Vector3f* out, int count) const;
    // The same over arrays with byte strides.
    void MultiplyVectors3x3Strided(const void* in, size_t inStride, void* out, size_t outStride, int count) const;
    // Points through the 3x3 part plus the translation, byte strides.
    void MultiplyPoints3x4Strided(const void* in, size_t inStride, void* out, size_t outStride, int count) const;

    static const Matrix4x4f identity;
};

inline constexpr Matrix4x4f Matrix4x4f::identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// out = a * b, column-major. out may be a or b.
inline void MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    const float* A = a.m_Data;
    const float* B = b.m_Data;
    float r[16];
    for (int j = 0; j < 4; ++j)
    {
        const float b0 = B[j * 4], b1 = B[j * 4 + 1], b2 = B[j * 4 + 2], b3 = B[j * 4 + 3];
        for (int i = 0; i < 4; ++i)
            r[j * 4 + i] = A[i] * b0 + A[4 + i] * b1 + A[8 + i] * b2 + A[12 + i] * b3;
    }
    for (int k = 0; k < 16; ++k)
        out.m_Data[k] = r[k];
}

// out = a * b for affine a and b; the last row of out is (0, 0, 0, 1). out may
// be a or b. Each column of out is one 4-wide sum of a's columns (the same
// operations in the same order as element by element, so the same results);
// the last row is then masked to (0, 0, 0, 1).
inline void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    typedef float Column __attribute__((vector_size(16)));
    typedef int ColumnBits __attribute__((vector_size(16)));
    Column a0, a1, a2, a3;
    memcpy(&a0, a.m_Data, 16);
    memcpy(&a1, a.m_Data + 4, 16);
    memcpy(&a2, a.m_Data + 8, 16);
    memcpy(&a3, a.m_Data + 12, 16);
    const float* B = b.m_Data;
    const ColumnBits keepXYZ = {-1, -1, -1, 0};
    const Column lastRow = {0.0f, 0.0f, 0.0f, 1.0f};
    const Column r0 = a0 * B[0] + a1 * B[1] + a2 * B[2];
    const Column r1 = a0 * B[4] + a1 * B[5] + a2 * B[6];
    const Column r2 = a0 * B[8] + a1 * B[9] + a2 * B[10];
    // The translation column also takes a's translation.
    const Column r3 = a0 * B[12] + a1 * B[13] + a2 * B[14] + a3;
    const ColumnBits c0 = reinterpret_cast<ColumnBits>(r0) & keepXYZ;
    const ColumnBits c1 = reinterpret_cast<ColumnBits>(r1) & keepXYZ;
    const ColumnBits c2 = reinterpret_cast<ColumnBits>(r2) & keepXYZ;
    const ColumnBits c3 = (reinterpret_cast<ColumnBits>(r3) & keepXYZ) | reinterpret_cast<ColumnBits>(lastRow);
    memcpy(out.m_Data, &c0, 16);
    memcpy(out.m_Data + 4, &c1, 16);
    memcpy(out.m_Data + 8, &c2, 16);
    memcpy(out.m_Data + 12, &c3, 16);
}

inline Matrix4x4f& Matrix4x4f::operator*=(const Matrix4x4f& other)
{
    MultiplyMatrices4x4(*this, other, *this);
    return *this;
}

inline Matrix4x4f operator*(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f r;
    MultiplyMatrices4x4(a, b, r);
    return r;
}

// Rotation matrix of a unit quaternion (no normalisation), zero translation.
void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& m);
