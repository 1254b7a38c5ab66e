/*
 * Supplies the scalar types, vectors, matrices, rotations and transforms that the solver computes
 * with, mostly as inline functions. Matrices are stored by columns, rotations as a sine and cosine
 * pair, and a transform rotates first and translates second. b2MulT undoes what b2Mul does with
 * the same rotation or transform. b2Sweep builds on these types to describe a motion between two
 * poses.
 */
#pragma once

#include <math.h>
#include <stdint.h>

// Small value types of the 2D solver. Plain float32 arithmetic throughout so
// results match the solver's stated constants bit for bit.

typedef float float32;
typedef int32_t int32;
typedef uint32_t uint32;
typedef uint16_t uint16;
typedef uint8_t uint8;
typedef int64_t int64;

constexpr float32 b2_epsilon = 1.1920929e-7f;
constexpr float32 b2_epsilonSquared = 1.4210855e-14f;
constexpr float32 b2_maxFloat = 3.4028235e38f;
constexpr float32 b2_pi = 3.1415927f;

// False for NaN and for both infinities.
inline bool b2IsValid(float32 x)
{
    return isfinite(x);
}

struct b2Vec2
{
    b2Vec2() = default;
    constexpr b2Vec2(float32 xIn, float32 yIn) : x(xIn), y(yIn) {}

    void SetZero()
    {
        x = 0.0f;
        y = 0.0f;
    }
    void Set(float32 xIn, float32 yIn)
    {
        x = xIn;
        y = yIn;
    }
    b2Vec2 operator-() const { return b2Vec2(-x, -y); }
    void operator+=(const b2Vec2& v)
    {
        x += v.x;
        y += v.y;
    }
    void operator-=(const b2Vec2& v)
    {
        x -= v.x;
        y -= v.y;
    }
    void operator*=(float32 a)
    {
        x *= a;
        y *= a;
    }
    float32 Length() const { return sqrtf(x * x + y * y); }
    float32 LengthSquared() const { return x * x + y * y; }
    // Leaves a vector shorter than float epsilon as it is.
    float32 Normalize()
    {
        float32 length = Length();
        if (length < b2_epsilon)
            return 0.0f;
        // (3, 4) becomes (0.6, 0.8) and returns 5; a return of 0 tells the caller that the vector
        // was too short to give a direction.
        float32 inv = 1.0f / length;
        x *= inv;
        y *= inv;
        return length;
    }

    float32 x = 0.0f, y = 0.0f;
};

struct b2Vec3
{
    b2Vec3() = default;
    constexpr b2Vec3(float32 xIn, float32 yIn, float32 zIn) : x(xIn), y(yIn), z(zIn) {}
    void SetZero() { x = y = z = 0.0f; }
    void Set(float32 xIn, float32 yIn, float32 zIn)
    {
        x = xIn;
        y = yIn;
        z = zIn;
    }
    b2Vec3 operator-() const { return b2Vec3(-x, -y, -z); }
    void operator+=(const b2Vec3& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
    }
    void operator*=(float32 s)
    {
        x *= s;
        y *= s;
        z *= s;
    }
    float32 x = 0.0f, y = 0.0f, z = 0.0f;
};

inline b2Vec2 operator+(const b2Vec2& a, const b2Vec2& b)
{
    return b2Vec2(a.x + b.x, a.y + b.y);
}
inline b2Vec2 operator-(const b2Vec2& a, const b2Vec2& b)
{
    return b2Vec2(a.x - b.x, a.y - b.y);
}
inline b2Vec2 operator*(float32 s, const b2Vec2& a)
{
    return b2Vec2(s * a.x, s * a.y);
}
// Compares exactly, without a tolerance: values that differ by rounding are unequal, and a NaN
// component makes a vector unequal to itself.
inline bool operator==(const b2Vec2& a, const b2Vec2& b)
{
    return a.x == b.x && a.y == b.y;
}
inline bool operator!=(const b2Vec2& a, const b2Vec2& b)
{
    return !(a == b);
}
inline float32 b2Dot(const b2Vec2& a, const b2Vec2& b)
{
    return a.x * b.x + a.y * b.y;
}
// The z component of the 3D cross product, positive when b lies counterclockwise from a: (1, 0)
// and (0, 1) give 1.
inline float32 b2Cross(const b2Vec2& a, const b2Vec2& b)
{
    return a.x * b.y - a.y * b.x;
}
// Turns a clockwise by a right angle and scales it by s: (1, 0) with s 1 gives (0, -1). The
// overload with the scalar first has the opposite sign, so argument order matters.
inline b2Vec2 b2Cross(const b2Vec2& a, float32 s)
{
    return b2Vec2(s * a.y, -s * a.x);
}
// Turns a counterclockwise instead: s 1 and (1, 0) give (0, 1). With s as angular velocity and a
// as lever arm, this is the velocity of the point at a.
inline b2Vec2 b2Cross(float32 s, const b2Vec2& a)
{
    return b2Vec2(-s * a.y, s * a.x);
}
inline float32 b2Distance(const b2Vec2& a, const b2Vec2& b)
{
    return (b - a).Length();
}
inline float32 b2DistanceSquared(const b2Vec2& a, const b2Vec2& b)
{
    return (b - a).LengthSquared();
}
inline b2Vec2 b2Abs(const b2Vec2& a)
{
    return b2Vec2(fabsf(a.x), fabsf(a.y));
}
// Works on each component apart, so the result may be neither input: (1, 5) and (3, 2) give (1,
// 2).
inline b2Vec2 b2Min(const b2Vec2& a, const b2Vec2& b)
{
    return b2Vec2(fminf(a.x, b.x), fminf(a.y, b.y));
}
inline b2Vec2 b2Max(const b2Vec2& a, const b2Vec2& b)
{
    return b2Vec2(fmaxf(a.x, b.x), fmaxf(a.y, b.y));
}

inline b2Vec3 operator+(const b2Vec3& a, const b2Vec3& b)
{
    return b2Vec3(a.x + b.x, a.y + b.y, a.z + b.z);
}
inline b2Vec3 operator-(const b2Vec3& a, const b2Vec3& b)
{
    return b2Vec3(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline b2Vec3 operator*(float32 s, const b2Vec3& a)
{
    return b2Vec3(s * a.x, s * a.y, s * a.z);
}
inline float32 b2Dot(const b2Vec3& a, const b2Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline b2Vec3 b2Cross(const b2Vec3& a, const b2Vec3& b)
{
    return b2Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

template <typename T> inline T b2MinT(T a, T b)
{
    return a < b ? a : b;
}
template <typename T> inline T b2MaxT(T a, T b)
{
    return a > b ? a : b;
}
// low is applied last and wins if the bounds are crossed: b2Clamp(5, 10, 3) gives 10.
template <typename T> inline T b2Clamp(T a, T low, T high)
{
    return b2MaxT(low, b2MinT(a, high));
}

struct b2Mat22
{
    b2Mat22() = default;
    b2Mat22(const b2Vec2& c1, const b2Vec2& c2) : ex(c1), ey(c2) {}
    void SetZero()
    {
        ex.SetZero();
        ey.SetZero();
    }
    // A zero determinant gives the zero matrix.
    b2Mat22 GetInverse() const
    {
        float32 a = ex.x, b = ey.x, c = ex.y, d = ey.y;
        float32 det = a * d - b * c;
        if (det != 0.0f)
            det = 1.0f / det;
        b2Mat22 B;
        B.ex.x = det * d;
        B.ey.x = -det * b;
        B.ex.y = -det * c;
        B.ey.y = det * a;
        return B;
    }
    b2Vec2 ex, ey;
};

inline b2Vec2 b2Mul(const b2Mat22& A, const b2Vec2& v)
{
    return b2Vec2(A.ex.x * v.x + A.ey.x * v.y, A.ex.y * v.x + A.ey.y * v.y);
}

struct b2Mat33
{
    b2Mat33() = default;
    b2Mat33(const b2Vec3& c1, const b2Vec3& c2, const b2Vec3& c3) : ex(c1), ey(c2), ez(c3) {}
    void SetZero()
    {
        ex.SetZero();
        ey.SetZero();
        ez.SetZero();
    }
    b2Vec3 Solve33(const b2Vec3& b) const;
    b2Vec2 Solve22(const b2Vec2& b) const;
    // This and GetSymInverse33 read the entries they need before the first write, so M may point
    // to this same matrix.
    void GetInverse22(b2Mat33* M) const;
    void GetSymInverse33(b2Mat33* M) const;
    b2Vec3 ex, ey, ez;
};

inline b2Vec3 b2Mul(const b2Mat33& A, const b2Vec3& v)
{
    return v.x * A.ex + v.y * A.ey + v.z * A.ez;
}
// The upper-left 2x2 block times v.
inline b2Vec2 b2Mul22(const b2Mat33& A, const b2Vec2& v)
{
    return b2Vec2(A.ex.x * v.x + A.ey.x * v.y, A.ex.y * v.x + A.ey.y * v.y);
}

struct b2Rot
{
    b2Rot() = default;
    explicit b2Rot(float32 angle) { Set(angle); }
    void Set(float32 angle)
    {
        s = sinf(angle);
        c = cosf(angle);
    }
    void SetIdentity()
    {
        s = 0.0f;
        c = 1.0f;
    }
    // atan2f returns an angle within [-pi, pi], so whole turns are lost: a rotation set to 3 pi /
    // 2 comes back as about -pi / 2.
    float32 GetAngle() const { return atan2f(s, c); }
    float32 s = 0.0f, c = 1.0f;
};

struct b2Transform
{
    b2Transform() = default;
    b2Transform(const b2Vec2& position, const b2Rot& rotation) : p(position), q(rotation) {}
    void SetIdentity()
    {
        p.SetZero();
        q.SetIdentity();
    }
    void Set(const b2Vec2& position, float32 angle)
    {
        p = position;
        q.Set(angle);
    }
    b2Vec2 p;
    b2Rot q;
};

inline b2Vec2 b2Mul(const b2Rot& q, const b2Vec2& v)
{
    return b2Vec2(q.c * v.x - q.s * v.y, q.s * v.x + q.c * v.y);
}
// Flipping the sign of s gives the inverse rotation, which holds as long as s * s + c * c is 1.
inline b2Vec2 b2MulT(const b2Rot& q, const b2Vec2& v)
{
    return b2Vec2(q.c * v.x + q.s * v.y, -q.s * v.x + q.c * v.y);
}
// The result turns by the angle of r minus the angle of q, by the sine and cosine difference
// formulas.
inline b2Rot b2MulT(const b2Rot& q, const b2Rot& r)
{
    b2Rot qr;
    qr.s = q.c * r.s - q.s * r.c;
    qr.c = q.c * r.c + q.s * r.s;
    return qr;
}
inline b2Vec2 b2Mul(const b2Transform& T, const b2Vec2& v)
{
    // With a quarter turn (s 1, c 0) and p (10, 0), the point (1, 0) turns to (0, 1) and lands at
    // (10, 1).
    return b2Vec2((T.q.c * v.x - T.q.s * v.y) + T.p.x, (T.q.s * v.x + T.q.c * v.y) + T.p.y);
}
inline b2Vec2 b2MulT(const b2Transform& T, const b2Vec2& v)
{
    // The translation comes off before the rotation is undone, the reverse of the order in b2Mul:
    // (10, 1) from the example there goes back to (1, 0).
    float32 px = v.x - T.p.x;
    float32 py = v.y - T.p.y;
    return b2Vec2(T.q.c * px + T.q.s * py, -T.q.s * px + T.q.c * py);
}
// Transform B expressed in the frame of A.
inline b2Transform b2MulT(const b2Transform& A, const b2Transform& B)
{
    b2Transform C;
    // C is chosen so that b2Mul(A, b2Mul(C, v)) equals b2Mul(B, v), apart from rounding.
    C.q = b2MulT(A.q, B.q);
    C.p = b2MulT(A.q, B.p - A.p);
    return C;
}

// c0 and a0 are the pose at time alpha0, c and a the pose at time 1. Both c0 and c are positions
// of the centre of mass, whose place in the body's own frame is localCenter.
struct b2Sweep
{
    void GetTransform(b2Transform* xf, float32 beta) const;
    // Moves the start of the sweep forward to alpha (c and a stay).
    void Advance(float32 alpha);
    // Brings a0 into [0, 2pi) and shifts a by the same amount.
    void Normalize();

    b2Vec2 localCenter, c0, c;
    float32 a0 = 0.0f, a = 0.0f, alpha0 = 0.0f;
};
