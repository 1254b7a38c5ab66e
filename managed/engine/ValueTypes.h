/*
 * Defines the vector, rotation, matrix, colour, rectangle, ray, hit, range and hash records, with
 * the short arithmetic inline and the longer operations only declared. Static operations return a
 * new value, while methods named Set, ScaleBy or InPlace write into the record they are called on.
 * An operator and its flat named method share one body, so both spellings give the same result.
 * Vector and colour equality allows a small distance, rotation equality goes by dot product, and
 * rectangles and hashes compare exactly. Vector hash codes work on raw float bits and so do not
 * follow the tolerance of ==.
 */
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/ro2ded/ClassOf.h"

namespace System
{
// Declarations are enough here because the records name these types only through pointers. Code
// that reads a string or an array has to include the full header itself.
struct Object;
struct String;
template <typename T> struct ArrayOf;
} // namespace System

// The engine's managed value types: plain records whose layout native code
// and the script binding read directly (asserted at the end of this file).
// Member bodies keep the flat names the class records bind ("Lerp" is
// Vector3Lerp); every expression keeps its order of operations, since
// results are compared bit for bit (the module builds with
// -ffp-contract=off).
namespace DazazEngine
{
// Composite formatting of the arguments with no format provider: the text
// form of every math value type.
System::String* EngineFormatString(System::String* format, System::ArrayOf<System::Object*>* args);

namespace ValueTypeDetail
{
// The bits of a float read as int32: the per-component hash.
inline int32_t FloatBits(float f)
{
    int32_t bits;
    static_assert(sizeof(bits) == sizeof(f));
    // The bytes are copied because reading a float through an int32 pointer would break the
    // aliasing rules. 1.0f gives 0x3F800000.
    __builtin_memcpy(&bits, &f, sizeof(bits));
    return bits;
}
// The class library's float equality: a NaN equals a NaN, +0 equals -0.
inline bool SingleEquals(float a, float b)
{
    // Only a NaN differs from itself, so a != a detects one without a library call. NaN against
    // NaN gives true and NaN against 1 gives false. Compiler options that assume there are no NaNs
    // would remove the second half.
    return a == b || (a != a && b != b);
}
// The smaller of value and 1, 0 below 0; a NaN stays NaN.
inline float ClampUnit(float t)
{
    // A NaN fails both comparisons and so reaches the final t unchanged. For ordinary input, -0.5
    // gives 0, 0.25 stays 0.25 and 3 gives 1.
    if (t < 0.0f)
        return 0.0f;
    return t > 1.0f ? 1.0f : t;
}
} // namespace ValueTypeDetail

// Vector2 names Vector3 and Vector4 in its conversions before either is defined. The engine
// classes below them are used only as pointers in the hit records.
struct Vector3;
struct Vector4;
struct Component;
struct Collider;
struct Rigidbody;
struct Rigidbody2D;
struct Transform;

// Two floats, and the home of the shared tolerances: Vector3 and Vector4 take both constants from
// here, and Color equality goes through Vector4, so a change of kEqualityEpsilon reaches all four
// types.
struct Vector2
{
    float x, y;

    // Below this squared distance two vectors are equal (the float 1e-5
    // squared is one step above it).
    static constexpr float kEqualityEpsilon = 9.9999994e-11f;
    // Compared with a plain length, whereas the constant above is compared with a squared one. The
    // two cannot stand in for each other.
    static constexpr float kNormalizeEpsilon = 1e-05f;

    static Vector2 Vector2GetZero() { return {0.0f, 0.0f}; }
    static Vector2 Vector2One() { return {1.0f, 1.0f}; }
    static Vector2 Vector2Up() { return {0.0f, 1.0f}; }
    static Vector2 Vector2Down() { return {0.0f, -1.0f}; }
    static Vector2 Vector2Left() { return {-1.0f, 0.0f}; }
    static Vector2 Vector2Right() { return {1.0f, 0.0f}; }

    static Vector2 Vector2Construct(float x, float y) { return {x, y}; }
    void Vector2Set(float newX, float newY)
    {
        x = newX;
        y = newY;
    }
    float Vector2GetComponent(int32_t index) const;
    void Vector2SetComponent(int32_t index, float value);
    static Vector2 Vector2FromVector3(const Vector3& v);
    static Vector2 Vector2FromVector4(const Vector4& v);

    static Vector2 Vector2Add(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    static Vector2 Vector2Subtract(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    static Vector2 Vector2Negate(Vector2 a) { return {-a.x, -a.y}; }
    static Vector2 Vector2MultiplyScalar(Vector2 a, float d) { return {a.x * d, a.y * d}; }
    static Vector2 Vector2ScalarMultiply(float d, Vector2 a) { return {a.x * d, a.y * d}; }
    // A zero divisor raises nothing and follows the IEEE rules: 1 / 0 gives an infinity and 0 / 0
    // a NaN, which then spreads through later arithmetic.
    static Vector2 Vector2DivideScalar(Vector2 a, float d) { return {a.x / d, a.y / d}; }
    static Vector2 Vector2ScaleOf(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    void Vector2ScaleBy(Vector2 scale)
    {
        x = x * scale.x;
        y = y * scale.y;
    }
    static bool Vector2Equal(Vector2 a, Vector2 b)
    {
        // A gap of 0.000009 on one axis squares to 8.1e-11 and counts as equal; a gap of 0.00002
        // squares to 4e-10 and does not. A NaN component makes the comparison false, so such a
        // vector is unequal even to itself. The same holds for an infinite component, since
        // infinity minus infinity is NaN.
        return Vector2Subtract(a, b).Vector2LengthSquared() < kEqualityEpsilon;
    }
    static bool Vector2NotEqual(Vector2 a, Vector2 b) { return !Vector2Equal(a, b); }
    static Vector2 Vector2Min(Vector2 a, Vector2 b);
    static Vector2 Vector2Max(Vector2 a, Vector2 b);

    // std::sqrt picks its float overload here, so the result is not computed in double. (3, 4)
    // gives 5. A component beyond about 1.8e19 overflows when squared and makes the length
    // infinite.
    float Vector2Length() const { return std::sqrt(x * x + y * y); }
    // Leaves out the root, which is enough for comparing distances as long as the limit is squared
    // too: a length below 5 is a squared length below 25.
    float Vector2LengthSquared() const { return x * x + y * y; }
    float Vector2LengthSquaredSecond() const { return x * x + y * y; }
    static float Vector2LengthSquaredOf(Vector2 a) { return a.x * a.x + a.y * a.y; }
    // Zero for perpendicular vectors and negative when they point more than 90 degrees apart: (1,
    // 0) and (-2, 5) give -2. The result is the cosine of the angle only when both have unit
    // length.
    static float Vector2Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Vector2Distance(Vector2 a, Vector2 b) { return Vector2Subtract(a, b).Vector2Length(); }
    void Vector2Normalize();
    Vector2 Vector2Normalized() const;
    static Vector2 Vector2Lerp(Vector2 a, Vector2 b, float t);
    static Vector2 Vector2LerpUnclamped(Vector2 a, Vector2 b, float t);
    static Vector2 Vector2StepTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
    static Vector2 Vector2ClampLength(Vector2 v, float maxLength);
    static float Vector2Angle(Vector2 from, Vector2 to);
    static Vector2 Vector2Reflect(Vector2 direction, Vector2 normal);
    static Vector2 Vector2SpringDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime,
                                     float maxSpeed, float deltaTime);

    // The shift makes the order of the components count, where a plain xor would not. (1, 2)
    // hashes to 0x3F800000 because the bits of 2.0f are shifted out entirely, and (2, 1) hashes to
    // 0xBE000000.
    int32_t Vector2HashCode() const { return ValueTypeDetail::FloatBits(x) ^ (ValueTypeDetail::FloatBits(y) << 2); }
    bool Vector2EqualsObject(System::Object* other) const;
    System::String* Vector2ToString() const;
    System::String* Vector2ToStringFormat(System::String* format) const;

    friend Vector2 operator+(Vector2 a, Vector2 b) { return Vector2Add(a, b); }
    friend Vector2 operator-(Vector2 a, Vector2 b) { return Vector2Subtract(a, b); }
    friend Vector2 operator*(Vector2 a, float d) { return Vector2MultiplyScalar(a, d); }
    // The tolerance means equality does not carry over a chain. At x = 0, 0.000009 and 0.000018
    // each neighbouring pair is equal, but the first and last are not, so this operator does not
    // suit sorting or keyed lookup.
    friend bool operator==(Vector2 a, Vector2 b) { return Vector2Equal(a, b); }
    friend bool operator!=(Vector2 a, Vector2 b) { return Vector2NotEqual(a, b); }

    static void DefineClass(ro2ded::ClassBuilder<Vector2>& c);
};

// Three packed floats. Sums of three products are bracketed as x and y first, then z: float
// addition is not associative, so regrouping them can change the last bits of a result.
struct Vector3
{
    float x, y, z;

    static constexpr float kEqualityEpsilon = Vector2::kEqualityEpsilon;
    static constexpr float kNormalizeEpsilon = Vector2::kNormalizeEpsilon;
    // A constant-expression twin of Vector3Zero, for places that need the value at compile time.
    static constexpr Vector3 zero() { return Vector3{0.0f, 0.0f, 0.0f}; }

    static Vector3 Vector3Zero() { return {0.0f, 0.0f, 0.0f}; }
    static Vector3 Vector3One() { return {1.0f, 1.0f, 1.0f}; }
    static Vector3 Vector3Up() { return {0.0f, 1.0f, 0.0f}; }
    static Vector3 Vector3Down() { return {0.0f, -1.0f, 0.0f}; }
    static Vector3 Vector3Left() { return {-1.0f, 0.0f, 0.0f}; }
    static Vector3 Vector3Right() { return {1.0f, 0.0f, 0.0f}; }
    static Vector3 Vector3Forward() { return {0.0f, 0.0f, 1.0f}; }
    static Vector3 Vector3Back() { return {0.0f, 0.0f, -1.0f}; }

    static Vector3 Vector3Construct(float x, float y, float z) { return {x, y, z}; }
    // z becomes 0 here as it does in Vector3FromVector2, so both ways of lifting a 2D point put it
    // in the plane z = 0.
    static Vector3 Vector3ConstructXY(float x, float y) { return {x, y, 0.0f}; }
    void Vector3Set(float newX, float newY, float newZ)
    {
        x = newX;
        y = newY;
        z = newZ;
    }
    float Vector3GetComponent(int32_t index) const;
    void Vector3SetComponent(int32_t index, float value);
    static Vector3 Vector3FromVector2(Vector2 v) { return {v.x, v.y, 0.0f}; }
    static Vector3 Vector3FromVector4(const Vector4& v);

    static Vector3 Vector3Add(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    static Vector3 Vector3Subtract(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    static Vector3 Vector3Negate(Vector3 a) { return {-a.x, -a.y, -a.z}; }
    static Vector3 Vector3MultiplyScalar(Vector3 a, float d) { return {a.x * d, a.y * d, a.z * d}; }
    static Vector3 Vector3ScalarMultiply(float d, Vector3 a) { return {a.x * d, a.y * d, a.z * d}; }
    static Vector3 Vector3DivideScalar(Vector3 a, float d) { return {a.x / d, a.y / d, a.z / d}; }
    static Vector3 Vector3ScaleOf(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    void Vector3ScaleBy(Vector3 scale)
    {
        x = x * scale.x;
        y = y * scale.y;
        z = z * scale.z;
    }
    static bool Vector3Equal(Vector3 a, Vector3 b)
    {
        // The limit applies to the whole distance and not to each component. A difference of
        // 0.000007 on one axis gives 4.9e-11 and is equal; the same difference on all three axes
        // sums to 1.47e-10 and is not.
        return Vector3LengthSquaredOf(Vector3Subtract(a, b)) < kEqualityEpsilon;
    }
    static bool Vector3NotEqual(Vector3 a, Vector3 b) { return !Vector3Equal(a, b); }
    static Vector3 Vector3Min(Vector3 a, Vector3 b);
    static Vector3 Vector3Max(Vector3 a, Vector3 b);

    // (1, 2, 2) sums to 9 and gives 3. The squared forms below use the same grouping, so the value
    // under the root matches theirs bit for bit.
    float Vector3Length() const { return std::sqrt((x * x + y * y) + z * z); }
    static float Vector3LengthOf(Vector3 a) { return a.Vector3Length(); }
    float Vector3LengthSquared() const { return (x * x + y * y) + z * z; }
    static float Vector3LengthSquaredOf(Vector3 a) { return (a.x * a.x + a.y * a.y) + a.z * a.z; }
    static float Vector3Dot(Vector3 a, Vector3 b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; }
    static float Vector3Distance(Vector3 a, Vector3 b)
    {
        // Repeats the grouping of Vector3Length on the difference, so the result equals the length
        // of Vector3Subtract(a, b). An edit to one of the two sums has to be made in the other as
        // well.
        const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
        return std::sqrt((dx * dx + dy * dy) + dz * dz);
    }
    // Overwrites this vector. One that is too short ends up as zero, and its old direction is
    // lost; Vector3Normalized leaves the source untouched.
    void Vector3Normalize() { *this = Vector3NormalizeOf(*this); }
    Vector3 Vector3Normalized() const { return Vector3NormalizeOf(*this); }
    static Vector3 Vector3NormalizeOf(Vector3 v)
    {
        const float length = v.Vector3Length();
        // (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8). At a length of 1e-5 or less the result
        // is the zero vector, which avoids dividing by zero or by a length that is mostly rounding
        // error. A NaN length fails the test and also gives zero. Callers must therefore expect
        // either a unit vector or zero.
        if (length > kNormalizeEpsilon)
            return Vector3DivideScalar(v, length);
        return Vector3Zero();
    }
    static Vector3 Vector3Lerp(Vector3 a, Vector3 b, float t)
    {
        // Clamping t first keeps the result between a and b: t = 1.5 gives the same as t = 1. A
        // NaN passes through the clamp and makes the result NaN.
        return Vector3LerpUnclamped(a, b, ValueTypeDetail::ClampUnit(t));
    }
    static Vector3 Vector3LerpUnclamped(Vector3 a, Vector3 b, float t)
    {
        // From 2 to 10, t = 0.25 gives 4 and t = 1.5 runs past the end to 14. t = 0 returns a for
        // finite input, but t = 1 need not return b exactly: from 1e8 to 1, the difference rounds
        // to -1e8 and the sum is 0.
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static Vector3 Vector3StepTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
    static Vector3 Vector3ClampLength(Vector3 v, float maxLength);
    static float Vector3Angle(Vector3 from, Vector3 to);
    static Vector3 Vector3Reflect(Vector3 direction, Vector3 normal);
    static Vector3 Vector3Cross(Vector3 a, Vector3 b)
    {
        // The order of the arguments sets the sign: Vector3Cross(Vector3Right(), Vector3Up())
        // gives Vector3Forward(), and swapping them gives Vector3Back(). Parallel vectors give
        // zero, so normalising the result can give zero as well.
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static Vector3 Vector3Project(Vector3 v, Vector3 onNormal);
    static Vector3 Vector3ProjectToPlane(Vector3 v, Vector3 planeNormal);
    static Vector3 Vector3SpringDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                                     float maxSpeed, float deltaTime);
    // The frame's delta time (and +infinity as the top speed).
    static Vector3 Vector3SpringDampFrame(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                                          float maxSpeed);
    static Vector3 Vector3SpringDampFrameUnlimited(Vector3 current, Vector3 target, Vector3& velocity,
                                                   float smoothTime);

    // Internal calls.
    static Vector3 Vector3Slerp(Vector3 a, Vector3 b, float t);
    static Vector3 Vector3SlerpUnclamped(Vector3 a, Vector3 b, float t);
    static void Vector3OrthoNormalize(Vector3& normal, Vector3& tangent);
    static void Vector3OrthoNormalize3(Vector3& normal, Vector3& tangent, Vector3& binormal);
    static Vector3 Vector3RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta,
                                        float maxMagnitudeDelta);

    int32_t Vector3HashCode() const
    {
        using ValueTypeDetail::FloatBits;
        // FloatBits returns a signed value, so the right shift copies the sign bit. For z = -1 the
        // bits 0xBF800000 become 0xEFE00000, where an unsigned shift would give 0x2FE00000.
        // Changing the type of FloatBits would change the hash of vectors with a negative z.
        return FloatBits(x) ^ (FloatBits(y) << 2) ^ (FloatBits(z) >> 2);
    }
    bool Vector3EqualsObject(System::Object* other) const;
    System::String* Vector3ToString() const;
    System::String* Vector3ToStringFormat(System::String* format) const;

    // Older spellings other engine classes use.
    static Vector3 Min(Vector3 a, Vector3 b) { return Vector3Min(a, b); }
    static Vector3 Max(Vector3 a, Vector3 b) { return Vector3Max(a, b); }
    int32_t GetHashCode() const { return Vector3HashCode(); }
    bool Equals(System::Object* other) const { return Vector3EqualsObject(other); }
    System::String* ToString(System::String* format) const { return Vector3ToStringFormat(format); }

    friend Vector3 operator+(Vector3 a, Vector3 b) { return Vector3Add(a, b); }
    friend Vector3 operator-(Vector3 a, Vector3 b) { return Vector3Subtract(a, b); }
    friend Vector3 operator-(Vector3 a) { return Vector3Negate(a); }
    friend Vector3 operator*(Vector3 a, float d) { return Vector3MultiplyScalar(a, d); }
    friend Vector3 operator*(float d, Vector3 a) { return Vector3ScalarMultiply(d, a); }
    friend Vector3 operator/(Vector3 a, float d) { return Vector3DivideScalar(a, d); }
    friend bool operator==(Vector3 a, Vector3 b) { return Vector3Equal(a, b); }
    friend bool operator!=(Vector3 a, Vector3 b) { return Vector3NotEqual(a, b); }

    static void DefineClass(ro2ded::ClassBuilder<Vector3>& c);
};

// Four floats that also carry colours and homogeneous coordinates. Values built from fewer
// components fill the rest with 0, w included.
struct Vector4
{
    float x, y, z, w;

    static constexpr float kEqualityEpsilon = Vector2::kEqualityEpsilon;
    static constexpr float kNormalizeEpsilon = Vector2::kNormalizeEpsilon;

    static Vector4 StaticZeroVector4Getter() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static Vector4 Vector4One() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static Vector4 Vector4Construct(float x, float y, float z, float w) { return {x, y, z, w}; }
    static Vector4 Vector4ConstructXYZ(float x, float y, float z) { return {x, y, z, 0.0f}; }
    static Vector4 Vector4ConstructXY(float x, float y) { return {x, y, 0.0f, 0.0f}; }
    // The constructors scripts call, run on the value in place.
    void Vector4ConstructXYZInPlace(float newX, float newY, float newZ)
    {
        *this = Vector4ConstructXYZ(newX, newY, newZ);
    }
    // Assigns a whole new value, so z and w are reset to 0 and do not keep what the record held
    // before.
    void Vector4ConstructXYInPlace(float newX, float newY) { *this = Vector4ConstructXY(newX, newY); }
    void Vector4Set(float newX, float newY, float newZ, float newW)
    {
        x = newX;
        y = newY;
        z = newZ;
        w = newW;
    }
    float Vector4GetComponent(int32_t index) const;
    void Vector4SetComponent(int32_t index, float value);
    // With w at 0 the result acts as a direction in homogeneous terms. A point needs w set to 1
    // before a 4x4 product, or the translation column adds nothing.
    static Vector4 Vector4FromVector3(Vector3 v) { return {v.x, v.y, v.z, 0.0f}; }
    static Vector4 Vector4FromVector2(Vector2 v) { return {v.x, v.y, 0.0f, 0.0f}; }

    static Vector4 Vector4Add(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
    static Vector4 Vector4Subtract(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
    static Vector4 Vector4Negate(Vector4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
    static Vector4 Vector4MultiplyScalar(Vector4 a, float d) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
    static Vector4 Vector4ScalarMultiply(float d, Vector4 a) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
    static Vector4 Vector4DivideScalar(Vector4 a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }
    static Vector4 Vector4ScaleOf(Vector4 a, Vector4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
    void Vector4ScaleBy(Vector4 scale)
    {
        x = x * scale.x;
        y = y * scale.y;
        z = z * scale.z;
        w = w * scale.w;
    }
    static bool Vector4Equal(Vector4 a, Vector4 b)
    {
        // Color equality ends up here with alpha in w, so a difference in alpha counts as much as
        // one in a colour channel.
        return Vector4LengthSquaredOf(Vector4Subtract(a, b)) < kEqualityEpsilon;
    }
    static bool Vector4NotEqual(Vector4 a, Vector4 b) { return !Vector4Equal(a, b); }
    static Vector4 Vector4Min(Vector4 a, Vector4 b);
    static Vector4 Vector4Max(Vector4 a, Vector4 b);

    float Vector4Length() const { return std::sqrt(Vector4LengthSquaredOf(*this)); }
    static float Vector4LengthOf(Vector4 a) { return a.Vector4Length(); }
    float Vector4LengthSquared() const { return Vector4LengthSquaredOf(*this); }
    float Vector4LengthSquaredSecond() const { return Vector4LengthSquaredOf(*this); }
    // The lengths, the distance and the equality test of this record all go through this sum, so
    // its bracketing fixes their last bits too.
    static float Vector4LengthSquaredOf(Vector4 a) { return ((a.x * a.x + a.y * a.y) + a.z * a.z) + a.w * a.w; }
    static float Vector4Dot(Vector4 a, Vector4 b) { return ((a.x * b.x + a.y * b.y) + a.z * b.z) + a.w * b.w; }
    static float Vector4Distance(Vector4 a, Vector4 b) { return Vector4Subtract(a, b).Vector4Length(); }
    void Vector4Normalize() { *this = Vector4NormalizeOf(*this); }
    Vector4 Vector4Normalized() const { return Vector4NormalizeOf(*this); }
    static Vector4 Vector4NormalizeOf(Vector4 v);
    static Vector4 Vector4Lerp(Vector4 a, Vector4 b, float t);
    static Vector4 Vector4LerpUnclamped(Vector4 a, Vector4 b, float t);
    static Vector4 Vector4StepTowards(Vector4 current, Vector4 target, float maxDistanceDelta);
    static Vector4 Vector4Project(Vector4 a, Vector4 b);

    int32_t Vector4HashCode() const
    {
        using ValueTypeDetail::FloatBits;
        // Different shifts keep equal components from cancelling. With a plain xor (1, 1, 1, 1)
        // would hash to 0; here it gives 0xD1A00000. The right shifts are signed, as in
        // Vector3HashCode.
        return FloatBits(x) ^ (FloatBits(y) << 2) ^ (FloatBits(z) >> 2) ^ (FloatBits(w) >> 1);
    }
    bool Vector4EqualsObject(System::Object* other) const;
    System::String* Vector4ToString() const;
    System::String* Vector4ToStringFormat(System::String* format) const;
    int32_t GetHashCode() const { return Vector4HashCode(); }

    friend Vector4 operator+(Vector4 a, Vector4 b) { return Vector4Add(a, b); }
    friend Vector4 operator-(Vector4 a, Vector4 b) { return Vector4Subtract(a, b); }
    friend Vector4 operator*(Vector4 a, float d) { return Vector4MultiplyScalar(a, d); }
    friend bool operator==(Vector4 a, Vector4 b) { return Vector4Equal(a, b); }
    friend bool operator!=(Vector4 a, Vector4 b) { return Vector4NotEqual(a, b); }

    static void DefineClass(ro2ded::ClassBuilder<Vector4>& c);
};

// The conversions stand here because their bodies read members of Vector3 and Vector4, which are
// incomplete types inside Vector2. They are marked inline so that including the header from
// several source files does not define them twice.
inline Vector2 Vector2::Vector2FromVector3(const Vector3& v)
{
    return {v.x, v.y};
}
inline Vector2 Vector2::Vector2FromVector4(const Vector4& v)
{
    return {v.x, v.y};
}
inline Vector3 Vector3::Vector3FromVector4(const Vector4& v)
{
    // w is dropped and not divided out: (2, 4, 6, 2) gives (2, 4, 6), not (1, 2, 3). Code that
    // needs the homogeneous divide must do it before converting.
    return {v.x, v.y, v.z};
}

// A rotation; w is the scalar part. Nothing normalises it on the managed
// side.
struct Quaternion
{
    float x, y, z, w;

    // Two rotations whose dot product is above this are equal.
    static constexpr float kEqualDot = 0.999999f;

    // The scalar part must be 1. A zero-filled Quaternion is not the identity: multiplying a
    // rotation by it gives all zero.
    static constexpr Quaternion identity() { return Quaternion{0.0f, 0.0f, 0.0f, 1.0f}; }
    static Quaternion QuaternionGetIdentity() { return identity(); }
    static Quaternion QuaternionConstruct(float x, float y, float z, float w) { return {x, y, z, w}; }
    void QuaternionSet(float newX, float newY, float newZ, float newW)
    {
        x = newX;
        y = newY;
        z = newZ;
        w = newW;
    }
    float QuaternionGetComponent(int32_t index) const;
    void QuaternionSetComponent(int32_t index, float value);

    static Quaternion QuaternionMultiply(Quaternion a, Quaternion b)
    {
        // The product applies b first and then a, so the order of the operands matters. With the
        // identity as b, x comes out as a.x * 1 plus zero terms, and a is returned. The result is
        // not rescaled, so rounding errors in its length can build up over a long chain of
        // products.
        return {((a.w * b.x + a.x * b.w) + a.y * b.z) - a.z * b.y, ((a.w * b.y + a.y * b.w) + a.z * b.x) - a.x * b.z,
                ((a.w * b.z + a.z * b.w) + a.x * b.y) - a.y * b.x, ((a.w * b.w - a.x * b.x) - a.y * b.y) - a.z * b.z};
    }
    static Vector3 QuaternionRotateVector(Quaternion q, Vector3 v)
    {
        // Builds the nine terms of the rotation matrix from doubled components, which assumes that
        // q has unit length; otherwise the vector is distorted. For 90 degrees about z, q is (0,
        // 0, 0.7071, 0.7071), so zz and wz are both about 1. (1, 0, 0) then gives x = 1 - 1 = 0
        // and y = 0 + 1 = 1, which is (0, 1, 0).
        const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
        const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
        const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
        const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
        return {((1.0f - (yy + zz)) * v.x + (xy - wz) * v.y) + (xz + wy) * v.z,
                ((xy + wz) * v.x + (1.0f - (xx + zz)) * v.y) + (yz - wx) * v.z,
                ((xz - wy) * v.x + (yz + wx) * v.y) + (1.0f - (xx + yy)) * v.z};
    }
    static float QuaternionDot(Quaternion a, Quaternion b) { return ((a.x * b.x + a.y * b.y) + a.z * b.z) + a.w * b.w; }
    // For unit rotations the dot product is the cosine of half the angle between them, so the
    // limit accepts angles up to about 0.16 degrees. q and -q describe the same rotation but have
    // a dot product of -1 and compare as unequal. An all-zero record is unequal even to itself.
    static bool QuaternionEqual(Quaternion a, Quaternion b) { return QuaternionDot(a, b) > kEqualDot; }
    // Written as a negated comparison and not as <=, so that a NaN dot product counts as not equal
    // and this stays the exact opposite of QuaternionEqual.
    static bool QuaternionNotEqual(Quaternion a, Quaternion b) { return !(QuaternionDot(a, b) > kEqualDot); }
    static float QuaternionAngle(Quaternion a, Quaternion b);
    static Quaternion QuaternionRotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);

    // Internal calls and the members built on them.
    static Quaternion QuaternionAngleAxis(float angle, Vector3 axis);
    void QuaternionToAngleAxis(float& angle, Vector3& axis) const;
    static void QuaternionToAxisAngleRadians(Quaternion q, Vector3& axis, float& angle);
    static Quaternion QuaternionFromToRotation(Vector3 from, Vector3 to);
    void QuaternionSetFromToRotation(Vector3 from, Vector3 to) { *this = QuaternionFromToRotation(from, to); }
    static Quaternion QuaternionLookRotationUp(Vector3 forward, Vector3 upwards);
    static Quaternion QuaternionLookRotation(Vector3 forward)
    {
        return QuaternionLookRotationUp(forward, Vector3::Vector3Up());
    }
    void QuaternionSetLookRotation(Vector3 view) { *this = QuaternionLookRotation(view); }
    void QuaternionSetLookRotationUp(Vector3 view, Vector3 up) { *this = QuaternionLookRotationUp(view, up); }
    static Quaternion QuaternionSlerp(Quaternion a, Quaternion b, float t);
    static Quaternion QuaternionSlerpUnclamped(Quaternion a, Quaternion b, float t);
    static Quaternion QuaternionLerp(Quaternion a, Quaternion b, float t);
    static Quaternion QuaternionLerpUnclamped(Quaternion a, Quaternion b, float t);
    static Quaternion QuaternionInverse(Quaternion q);
    Vector3 QuaternionGetEulerAngles() const;
    void QuaternionSetEulerAngles(Vector3 degrees);
    static Quaternion QuaternionEuler(float x, float y, float z);
    static Quaternion QuaternionEulerFromVector(Vector3 degrees);
    static Vector3 QuaternionToEulerRadians(Quaternion q);
    static Quaternion QuaternionFromEulerRadians(Vector3 radians);

    // Borrows the mixing of Vector4, so a rotation and a Vector4 with the same four floats have
    // the same hash code.
    int32_t QuaternionHashCode() const { return Vector4{x, y, z, w}.Vector4HashCode(); }
    bool QuaternionEqualsObject(System::Object* other) const;
    System::String* QuaternionToString() const;
    System::String* QuaternionToStringFormat(System::String* format) const;

    friend Quaternion operator*(Quaternion a, Quaternion b) { return QuaternionMultiply(a, b); }
    friend Vector3 operator*(Quaternion q, Vector3 v) { return QuaternionRotateVector(q, v); }
    friend bool operator==(Quaternion a, Quaternion b) { return QuaternionEqual(a, b); }
    friend bool operator!=(Quaternion a, Quaternion b) { return QuaternionNotEqual(a, b); }

    static void DefineClass(ro2ded::ClassBuilder<Quaternion>& c);
};

// Sixteen float32, column-major: the element of row r, column c at r + 4 c.
// Points are column vectors; the translation is column 3.
struct Matrix4x4
{
    // Row 1, column 3 is at 1 + 4 * 3 = 13, and the translation fills elements 12, 13 and 14. An
    // initialiser list therefore reads column by column, not row by row.
    float m[16];

    // No range check here or in At: the caller must keep row and column within 0 to 3. Row 4,
    // column 0 would quietly read element 4, which is row 0, column 1.
    float Get(int row, int column) const { return m[row + 4 * column]; }
    float& At(int row, int column) { return m[row + 4 * column]; }

    float Matrix4x4GetElementAt(int32_t index) const;
    void Matrix4x4SetElementAt(int32_t index, float value);
    // The pair is folded into one index before the call, so a bad row can still name a valid
    // element: row 5, column 0 becomes index 5, the element of row 1, column 1.
    float Matrix4x4GetElement(int32_t row, int32_t column) const { return Matrix4x4GetElementAt(row + column * 4); }
    void Matrix4x4SetElement(int32_t row, int32_t column, float value)
    {
        Matrix4x4SetElementAt(row + column * 4, value);
    }
    Vector4 Matrix4x4GetColumn(int32_t i) const;
    void Matrix4x4SetColumn(int32_t i, Vector4 v);
    Vector4 Matrix4x4GetRow(int32_t i) const;
    void Matrix4x4SetRow(int32_t i, Vector4 v);

    static Matrix4x4 Matrix4x4Multiply(const Matrix4x4& a, const Matrix4x4& b);
    static Vector4 Matrix4x4MultiplyVector4(const Matrix4x4& a, Vector4 v);
    Vector3 Matrix4x4MultiplyPoint(Vector3 p) const;
    Vector3 Matrix4x4MultiplyPoint3x4(Vector3 p) const
    {
        // Takes w as 1 and ignores the bottom row, so there is no perspective divide. This fits
        // matrices whose bottom row is 0, 0, 0, 1, and not projections. With a pure translation by
        // (5, 0, 0), the point (1, 2, 3) goes to (6, 2, 3).
        return {((Get(0, 0) * p.x + Get(0, 1) * p.y) + Get(0, 2) * p.z) + Get(0, 3),
                ((Get(1, 0) * p.x + Get(1, 1) * p.y) + Get(1, 2) * p.z) + Get(1, 3),
                ((Get(2, 0) * p.x + Get(2, 1) * p.y) + Get(2, 2) * p.z) + Get(2, 3)};
    }
    Vector3 Matrix4x4MultiplyDirection(Vector3 v) const
    {
        // Leaves out column 3, so translation has no effect: under the same translation the
        // direction (1, 2, 3) stays as it is. Scale still applies, so a unit direction may not
        // come out at unit length.
        return {(Get(0, 0) * v.x + Get(0, 1) * v.y) + Get(0, 2) * v.z,
                (Get(1, 0) * v.x + Get(1, 1) * v.y) + Get(1, 2) * v.z,
                (Get(2, 0) * v.x + Get(2, 1) * v.y) + Get(2, 2) * v.z};
    }
    static Matrix4x4 Matrix4x4Zero();
    static Matrix4x4 Matrix4x4Identity();
    static Matrix4x4 Matrix4x4Scale(Vector3 v);
    static Matrix4x4 Matrix4x4Translate(Vector3 v);

    // Internal calls.
    static Matrix4x4 Matrix4x4FromTRS(Vector3 position, Quaternion rotation, Vector3 scale);
    void Matrix4x4SetTRS(Vector3 position, Quaternion rotation, Vector3 scale)
    {
        *this = Matrix4x4FromTRS(position, rotation, scale);
    }
    static Matrix4x4 Matrix4x4InverseOf(Matrix4x4 m);
    Matrix4x4 Matrix4x4GetInverse() const { return Matrix4x4InverseOf(*this); }
    static Matrix4x4 Matrix4x4TransposeOf(Matrix4x4 m);
    Matrix4x4 Matrix4x4GetTranspose() const { return Matrix4x4TransposeOf(*this); }
    static float Matrix4x4DeterminantOf(Matrix4x4 m);
    float Matrix4x4GetDeterminant() const { return Matrix4x4DeterminantOf(*this); }
    bool get_isIdentity();
    static Matrix4x4 Matrix4x4Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    static Matrix4x4 Matrix4x4Perspective(float fov, float aspect, float zNear, float zFar);
    static Matrix4x4 Matrix4x4LookAt(Vector3 from, Vector3 to, Vector3 up);

    static bool Matrix4x4Equal(const Matrix4x4& a, const Matrix4x4& b);
    static bool Matrix4x4NotEqual(const Matrix4x4& a, const Matrix4x4& b) { return !Matrix4x4Equal(a, b); }
    int32_t Matrix4x4HashCode() const;
    bool Matrix4x4EqualsObject(System::Object* other) const;
    System::String* Matrix4x4ToString() const;
    System::String* Matrix4x4ToStringFormat(System::String* format) const;

    friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) { return Matrix4x4Multiply(a, b); }
    friend Vector4 operator*(const Matrix4x4& a, Vector4 v) { return Matrix4x4MultiplyVector4(a, v); }
    friend bool operator==(const Matrix4x4& a, const Matrix4x4& b) { return Matrix4x4Equal(a, b); }
    friend bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return Matrix4x4NotEqual(a, b); }

    static void DefineClass(ro2ded::ClassBuilder<Matrix4x4>& c);
};

// Four float32 channels; nothing clamps them.
struct Color
{
    float r, g, b, a;

    static Color RGB(float r, float g, float b) { return Color{r, g, b, 1.0f}; }
    // The three-channel constructor's body: alpha 1.
    void ColorConstructRGB(float newR, float newG, float newB) { *this = RGB(newR, newG, newB); }

    // Alpha takes part in the arithmetic like any other channel. Adding two opaque colours gives
    // alpha 2, and red() * 0.5f is (0.5, 0, 0, 0.5), which is also half transparent.
    friend Color operator+(const Color& x, const Color& y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
    friend Color operator-(const Color& x, const Color& y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
    friend Color operator*(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
    friend Color operator*(const Color& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a * f}; }
    friend Color operator*(float f, const Color& c) { return c * f; }
    friend Color operator/(const Color& c, float f) { return {c.r / f, c.g / f, c.b / f, c.a / f}; }
    // Uses the distance tolerance of Vector4. One step of an 8-bit channel is 1/255, about 0.0039,
    // far outside it, so colours that differ by a single byte step are unequal.
    friend bool operator==(const Color& x, const Color& y) { return x.ToVector4() == y.ToVector4(); }
    friend bool operator!=(const Color& x, const Color& y) { return !(x == y); }

    // r, g, b, a map to x, y, z, w in that order and FromVector4 reverses it, so a round trip
    // keeps the values exactly.
    Vector4 ToVector4() const { return Vector4{r, g, b, a}; }
    static Color FromVector4(const Vector4& v) { return Color{v.x, v.y, v.z, v.w}; }
    // The operators as the class record names them.
    static Color ColorAdd(Color x, Color y) { return x + y; }
    static Color ColorSubtract(Color x, Color y) { return x - y; }
    static Color ColorMultiply(Color x, Color y) { return x * y; }
    static Color ColorScale(Color c, float f) { return c * f; }
    static Color ColorScaleLeft(float f, Color c) { return f * c; }
    static Color ColorDivide(Color c, float f) { return c / f; }
    static bool ColorEqual(Color x, Color y) { return x == y; }
    static bool ColorNotEqual(Color x, Color y) { return x != y; }
    static Vector4 ColorToVector4(Color c) { return c.ToVector4(); }
    static Color ColorFromVector4(Vector4 v) { return FromVector4(v); }
    static Color Lerp(Color a, Color b, float t);
    static Color LerpUnclamped(Color a, Color b, float t);

    static Color red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static Color green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static Color blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    static Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static Color clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    // Not an even mix of red and green: the channels are 235/255 and 4/255, so a colour of {1, 1,
    // 0, 1} does not compare equal to this one.
    static Color yellow() { return {1.0f, 0.92156863f, 0.015686275f, 1.0f}; }
    static Color cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    static Color magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
    static Color gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    static Color grey() { return gray(); }

    // The weights add up to 1, so white gives 1 up to rounding and pure green gives 0.587. Alpha
    // is ignored: clear() and black() both give 0.
    float get_grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    Color get_linear() const;
    Color get_gamma() const;
    float get_maxColorComponent() const;
    // Index 0 to 3 is r, g, b, a; any other raises IndexOutOfRangeException.
    float GetComponent(int32_t index) const;
    void SetComponent(int32_t index, float value);

    bool Equals(System::Object* other) const;
    int32_t GetHashCode() const { return ToVector4().GetHashCode(); }
    System::String* ToString() const;
    System::String* ToString(System::String* format) const;

    static void RGBToHSV(Color color, float& h, float& s, float& v);
    static Color HSVToRGB(float h, float s, float v) { return HSVToRGB(h, s, v, true); }
    static Color HSVToRGB(float h, float s, float v, bool hdr);

    static void DefineClass(ro2ded::ClassBuilder<Color>& c);
};

// Four bytes, r first in memory.
struct Color32
{
    uint8_t r, g, b, a;

    static Color32 FromColor(Color c);
    // The float divisor matters: integer division would give 0 for all values but 255. Here 255
    // gives exactly 1 and 128 gives about 0.502.
    Color ToColor() const { return Color{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    static Color Color32ToColor(Color32 c) { return c.ToColor(); }
    static Color32 Lerp(Color32 a, Color32 b, float t);
    static Color32 LerpUnclamped(Color32 a, Color32 b, float t);
    System::String* ToString() const;
    System::String* ToString(System::String* format) const;

    static void DefineClass(ro2ded::ClassBuilder<Color32>& c);
};

// Position and size; width and height may be negative.
struct Rect
{
    // Holds one corner and a size; the maximum edges are computed when asked for. Writing m_XMin
    // or m_YMin directly therefore moves the whole rectangle.
    float m_XMin, m_YMin, m_Width, m_Height;

    static Rect RectConstruct(float x, float y, float width, float height) { return {x, y, width, height}; }
    // Constructor bodies, run on the value in place.
    void RectFromPositionSize(Vector2 position, Vector2 size) { *this = {position.x, position.y, size.x, size.y}; }
    void RectCopy(Rect source) { *this = source; }
    static Rect RectZero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static Rect RectFromMinMax(float xmin, float ymin, float xmax, float ymax)
    {
        // Corners (2, 3) and (10, 7) give a size of 8 by 4. Swapped corners are not reordered;
        // they give a negative size.
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }
    void RectSet(float x, float y, float width, float height) { *this = {x, y, width, height}; }
    float RectGetX() const { return m_XMin; }
    // Moves the rectangle: the width stays, so the right edge moves along. RectSetXMin holds the
    // right edge in place and changes the width instead.
    void RectSetX(float v) { m_XMin = v; }
    float RectGetY() const { return m_YMin; }
    void RectSetY(float v) { m_YMin = v; }
    float RectGetWidth() const { return m_Width; }
    void RectSetWidth(float v) { m_Width = v; }
    float RectGetHeight() const { return m_Height; }
    void RectSetHeight(float v) { m_Height = v; }
    Vector2 RectGetPosition() const { return {m_XMin, m_YMin}; }
    void RectSetPosition(Vector2 v)
    {
        m_XMin = v.x;
        m_YMin = v.y;
    }
    float RectGetXMin() const { return m_XMin; }
    float RectGetYMin() const { return m_YMin; }
    Vector2 RectGetMin() const { return {m_XMin, m_YMin}; }
    // With a negative width this lies below RectGetXMin: x = 10 and width = -4 give 6. Code that
    // treats the pair as an ordered range needs a positive size.
    float RectGetXMax() const { return m_Width + m_XMin; }
    float RectGetYMax() const { return m_Height + m_YMin; }
    Vector2 RectGetMax() const { return {RectGetXMax(), RectGetYMax()}; }
    // The minimum edges belong to the rectangle, the maximum edges do not.
    bool RectContains(Vector2 point) const
    {
        // Half-open edges mean that of two rectangles placed side by side, only one contains a
        // point on the shared edge. With a zero or negative width or height no point passes, and a
        // NaN coordinate fails as well.
        return point.x >= RectGetXMin() && point.x < RectGetXMax() && point.y >= RectGetYMin() &&
               point.y < RectGetYMax();
    }
    Vector2 RectGetCenter() const { return {m_XMin + m_Width * 0.5f, m_YMin + m_Height * 0.5f}; }
    void RectSetCenter(Vector2 c)
    {
        // Keeps the size and moves the corner: width 10 and centre 7 give x = 2. Set the size
        // first, because RectSetSize keeps the minimum corner and so shifts the centre.
        m_XMin = c.x - m_Width * 0.5f;
        m_YMin = c.y - m_Height * 0.5f;
    }
    void RectSetXMin(float v)
    {
        // The width must be written first, while m_XMin still holds the old edge. With x = 2,
        // width = 8 and v = 4 it becomes (8 + 2) - 4 = 6 and the right edge stays at 10. In the
        // other order it would be (8 + 4) - 4 = 8, and the edge would move to 12.
        m_Width = (m_Width + m_XMin) - v;
        m_XMin = v;
    }
    void RectSetYMin(float v)
    {
        // The same order as for x. A v beyond the old maximum is accepted and turns the height
        // negative: y = 0, height = 5 and v = 8 give -3.
        m_Height = (m_Height + m_YMin) - v;
        m_YMin = v;
    }
    void RectSetMin(Vector2 v)
    {
        // Holds the maximum corner in place, while RectSetMax holds the minimum one. Calling both
        // sets the two corners in either order, apart from rounding.
        RectSetXMin(v.x);
        RectSetYMin(v.y);
    }
    void RectSetXMax(float v) { m_Width = v - m_XMin; }
    void RectSetYMax(float v) { m_Height = v - m_YMin; }
    void RectSetMax(Vector2 v)
    {
        RectSetXMax(v.x);
        RectSetYMax(v.y);
    }
    Vector2 RectGetSize() const { return {m_Width, m_Height}; }
    void RectSetSize(Vector2 v)
    {
        m_Width = v.x;
        m_Height = v.y;
    }
    // z is ignored, so a point with depth is tested by its x and y alone.
    bool RectContainsPoint3(Vector3 point) const { return RectContains(Vector2{point.x, point.y}); }
    // With allowInverse a negative width or height counts from the other
    // edge; the edge at x (y) stays inclusive, x + width exclusive.
    bool RectContainsInverted(Vector3 point, bool allowInverse) const;
    static Rect RectWithPositiveSize(Rect r);
    // Touching edges do not overlap.
    bool RectOverlaps(Rect other) const
    {
        // Two spans overlap when each begins before the other ends, and this must hold on both
        // axes. The test assumes positive sizes: with x = 10 and width = -4, another rectangle
        // from 7 to 9 is missed because 9 > 10 fails.
        return other.RectGetXMax() > RectGetXMin() && other.RectGetXMin() < RectGetXMax() &&
               other.RectGetYMax() > RectGetYMin() && other.RectGetYMin() < RectGetYMax();
    }
    bool RectOverlapsInverted(Rect other, bool allowInverse) const
    {
        if (!allowInverse)
            return RectOverlaps(other);
        // Both rectangles go through RectWithPositiveSize as copies, so neither this one nor the
        // caller's is changed by the test.
        return RectWithPositiveSize(*this).RectOverlaps(RectWithPositiveSize(other));
    }
    static Vector2 RectPointFromNormalized(Rect r, Vector2 normalized);
    static Vector2 RectNormalizedFromPoint(Rect r, Vector2 point);
    static bool RectEqual(Rect a, Rect b)
    {
        // Exact comparison without the tolerance of the vectors: edges that differ by one rounding
        // step make two rectangles unequal.
        return a.m_XMin == b.m_XMin && a.m_YMin == b.m_YMin && a.m_Width == b.m_Width && a.m_Height == b.m_Height;
    }
    static bool RectNotEqual(Rect a, Rect b)
    {
        // A NaN makes != true, so this remains the exact opposite of RectEqual even for rectangles
        // that hold one.
        return a.m_XMin != b.m_XMin || a.m_YMin != b.m_YMin || a.m_Width != b.m_Width || a.m_Height != b.m_Height;
    }
    int32_t RectGetHashCode() const;
    bool RectEquals(System::Object* other) const;
    System::String* RectToString() const;
    System::String* RectToStringFormat(System::String* format) const;

    static void DefineClass(ro2ded::ClassBuilder<Rect>& c);
};

// A ray whose direction is kept at unit length (or zero).
struct Ray
{
    // Change the direction through the setter or a constructor. Writing m_Direction directly skips
    // the normalising that RayGetPoint depends on.
    Vector3 m_Origin;
    Vector3 m_Direction;

    // A direction of (0, 0, 5) is stored as (0, 0, 1). One no longer than 1e-5 is stored as zero,
    // and RayGetPoint then returns the origin for any finite distance.
    static Ray RayConstruct(Vector3 origin, Vector3 direction) { return {origin, direction.Vector3Normalized()}; }
    // The constructor scripts call: the direction normalized as above.
    void RayConstructInPlace(Vector3 origin, Vector3 direction) { *this = RayConstruct(origin, direction); }
    Vector3 RayGetOrigin() const { return m_Origin; }
    void RaySetOrigin(Vector3 v) { m_Origin = v; }
    Vector3 RayGetDirection() const { return m_Direction; }
    void RaySetDirection(Vector3 v) { m_Direction = v.Vector3Normalized(); }
    // The parameter is a true distance only because the direction has unit length. Origin (1, 0,
    // 0), direction +z and distance 3 give (1, 0, 3); a negative distance gives a point behind the
    // origin.
    Vector3 RayGetPoint(float distance) const { return m_Origin + m_Direction * distance; }
    System::String* RayToString() const;
    System::String* RayToStringFormat(System::String* format) const;

    static void DefineClass(ro2ded::ClassBuilder<Ray>& c);
};

// The planar counterpart of Ray: the constructors and the setter pass the direction through
// Vector2Normalized, while the origin is stored as given.
struct Ray2D
{
    Vector2 m_Origin;
    Vector2 m_Direction;

    static Ray2D Ray2DConstruct(Vector2 origin, Vector2 direction) { return {origin, direction.Vector2Normalized()}; }
    void Ray2DConstructInPlace(Vector2 origin, Vector2 direction) { *this = Ray2DConstruct(origin, direction); }
    Vector2 Ray2DGetOrigin() const { return m_Origin; }
    void Ray2DSetOrigin(Vector2 v) { m_Origin = v; }
    Vector2 Ray2DGetDirection() const { return m_Direction; }
    void Ray2DSetDirection(Vector2 v) { m_Direction = v.Vector2Normalized(); }
    Vector2 Ray2DGetPoint(float distance) const { return m_Origin + m_Direction * distance; }
    System::String* Ray2DToString() const;
    System::String* Ray2DToStringFormat(System::String* format) const;

    static void DefineClass(ro2ded::ClassBuilder<Ray2D>& c);
};

// What a 3D physics query hit; a null collider records that nothing was hit.
// Native queries fill the record byte for byte (managed/engine/Physics.h).
struct RaycastHit
{
    Vector3 m_Point;
    Vector3 m_Normal;
    int32_t m_FaceID;
    float m_Distance;
    // The second and third barycentric weights.
    Vector2 m_UV;
    Collider* m_Collider;

    Vector3 RaycastHitGetPoint() const { return m_Point; }
    void RaycastHitSetPoint(Vector3 v) { m_Point = v; }
    Vector3 RaycastHitGetNormal() const { return m_Normal; }
    void RaycastHitSetNormal(Vector3 v) { m_Normal = v; }
    float RaycastHitGetDistance() const { return m_Distance; }
    void RaycastHitSetDistance(float v) { m_Distance = v; }
    int32_t RaycastHitGetFaceIndex() const { return m_FaceID; }
    // The three weights of a point in a triangle add up to 1, so two are stored and the first is
    // worked out: m_UV of (0.2, 0.3) gives (0.5, 0.2, 0.3).
    Vector3 RaycastHitGetBarycentric() const { return {1.0f - (m_UV.x + m_UV.y), m_UV.x, m_UV.y}; }
    void RaycastHitSetBarycentric(Vector3 b) { m_UV = {b.x, b.y}; }
    Collider* RaycastHitGetCollider() const { return m_Collider; }
    Vector2 RaycastHitGetTextureCoord() const;
    Vector2 RaycastHitGetTextureCoord2() const;
    Vector2 RaycastHitGetLightmapCoord() const;
    Transform* RaycastHitGetTransform() const;
    Rigidbody* RaycastHitGetRigidbody() const;
    static Vector2 RaycastHitCalculateTexCoord(Collider* collider, Vector2 barycentric, Vector3 point,
                                               int32_t faceIndex, int32_t channel);

    // The record holds a reference: it cannot cross to native code by value.
    static void RaycastHitToNative(const RaycastHit* managed, void* native);
    static void RaycastHitFromNative(const void* native, RaycastHit* managed);
    static void RaycastHitNativeCleanup(void*) {}

    static void DefineClass(ro2ded::ClassBuilder<RaycastHit>& c);
};

// The 2D hit record, with a centroid and a fraction in place of the face index and barycentric
// pair. Its collider is typed only as Component, so collider members need a cast.
struct RaycastHit2D
{
    Vector2 m_Centroid;
    Vector2 m_Point;
    Vector2 m_Normal;
    float m_Distance;
    float m_Fraction;
    Component* m_Collider;

    Vector2 RaycastHit2DGetCentroid() const { return m_Centroid; }
    void RaycastHit2DSetCentroid(Vector2 v) { m_Centroid = v; }
    Vector2 RaycastHit2DGetPoint() const { return m_Point; }
    void RaycastHit2DSetPoint(Vector2 v) { m_Point = v; }
    Vector2 RaycastHit2DGetNormal() const { return m_Normal; }
    void RaycastHit2DSetNormal(Vector2 v) { m_Normal = v; }
    float RaycastHit2DGetDistance() const { return m_Distance; }
    void RaycastHit2DSetDistance(float v) { m_Distance = v; }
    float RaycastHit2DGetFraction() const { return m_Fraction; }
    void RaycastHit2DSetFraction(float v) { m_Fraction = v; }
    Component* RaycastHit2DGetCollider() const { return m_Collider; }
    // A live collider (engine-object comparison).
    static bool RaycastHit2DIsHit(RaycastHit2D hit);
    // Real hits first, by fraction; empty records last.
    int32_t RaycastHit2DCompareTo(RaycastHit2D other) const;

    static void RaycastHit2DToNative(const RaycastHit2D* managed, void* native);
    static void RaycastHit2DFromNative(const void* native, RaycastHit2D* managed);
    static void RaycastHit2DNativeCleanup(void*) {}

    static void DefineClass(ro2ded::ClassBuilder<RaycastHit2D>& c);
};

// Start and length of an index range.
struct IntRange
{
    // The end is one past the last index: start 3 and length 4 cover 3 to 6, with the end at 7.
    // The sum is taken in uint32 because signed overflow is undefined in C++. A negative length is
    // stored as given.
    int32_t start, length;

    static IntRange IntRangeConstruct(int32_t start, int32_t length) { return {start, length}; }
    // Wraps like the managed int32 sum.
    int32_t IntRangeGetEnd() const { return int32_t(uint32_t(start) + uint32_t(length)); }

    static void DefineClass(ro2ded::ClassBuilder<IntRange>& c);
};

// A 128-bit content hash; all zero is the invalid hash. The text form works
// on the 16 bytes in memory order (each part little-endian).
struct Hash128
{
    // Little-endian order means that a part0 of 0x01020304 lies in memory as 04 03 02 01, so the
    // text form does not read like the hexadecimal value of the parts.
    uint32_t part0, part1, part2, part3;

    static Hash128 Hash128Construct(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3) { return {p0, p1, p2, p3}; }
    bool Hash128IsValid() const { return part0 != 0 || part1 != 0 || part2 != 0 || part3 != 0; }
    System::String* Hash128ToString() const;
    static Hash128 Hash128Parse(System::String* text);
    bool Hash128Equals(System::Object* other) const;
    static bool Hash128OpEquality(Hash128 a, Hash128 b)
    {
        return a.part0 == b.part0 && a.part1 == b.part1 && a.part2 == b.part2 && a.part3 == b.part3;
    }
    static bool Hash128OpInequality(Hash128 a, Hash128 b) { return !Hash128OpEquality(a, b); }
    // Folds the parts with xor, which ignores their order: {1, 2, 0, 0} and {2, 1, 0, 0} both give
    // 3. Such collisions are allowed for a hash code; Hash128OpEquality tells the two apart.
    int32_t Hash128GetHashCode() const { return int32_t(part0 ^ part1 ^ part2 ^ part3); }

    static void DefineClass(ro2ded::ClassBuilder<Hash128>& c);
};
} // namespace DazazEngine

// From here on, a member that is added, reordered or resized stops the build at the matching
// assert, before native code could read the wrong bytes. A deliberate layout change has to be made
// on both sides.
static_assert(sizeof(DazazEngine::Vector2) == 8 && offsetof(DazazEngine::Vector2, y) == 4, "two float32");
static_assert(sizeof(DazazEngine::Vector3) == 12 && offsetof(DazazEngine::Vector3, z) == 8, "three float32");
static_assert(sizeof(DazazEngine::Vector4) == 16 && offsetof(DazazEngine::Vector4, w) == 12, "four float32");
static_assert(sizeof(DazazEngine::Quaternion) == 16 && offsetof(DazazEngine::Quaternion, w) == 12,
              "x, y, z, then the scalar w");
static_assert(sizeof(DazazEngine::Matrix4x4) == 64, "sixteen float32");
static_assert(sizeof(DazazEngine::Color) == 16 && sizeof(DazazEngine::Color32) == 4, "plain channel records");
static_assert(sizeof(DazazEngine::Rect) == 16 && offsetof(DazazEngine::Rect, m_Height) == 12, "x, y, width, height");
static_assert(sizeof(DazazEngine::Ray) == 24 && offsetof(DazazEngine::Ray, m_Direction) == 12, "origin, direction");
static_assert(sizeof(DazazEngine::Ray2D) == 16 && offsetof(DazazEngine::Ray2D, m_Direction) == 8, "origin, direction");
static_assert(sizeof(DazazEngine::IntRange) == 8, "start, length");
// The parts add up without gaps: point at 0, normal at 12, face at 24, distance at 28, the pair at
// 32 and the collider at 40. As 40 is a multiple of 8, an 8-byte pointer needs no padding before
// it.
static_assert(offsetof(DazazEngine::RaycastHit, m_FaceID) == 24 && offsetof(DazazEngine::RaycastHit, m_UV) == 32 &&
                  offsetof(DazazEngine::RaycastHit, m_Collider) == 40,
              "point, normal, face, distance, barycentric pair, collider");
// Three Vector2 take 24 bytes. m_Fraction has no check of its own, but it is pinned at 28 between
// the distance at 24 and the collider at 32.
static_assert(offsetof(DazazEngine::RaycastHit2D, m_Distance) == 24 &&
                  offsetof(DazazEngine::RaycastHit2D, m_Collider) == 32,
              "centroid, point, normal, distance, fraction, collider");
// The last part at 12 and a total of 16 leave no room for padding, which the 16-byte text form
// relies on.
static_assert(sizeof(DazazEngine::Hash128) == 16 && offsetof(DazazEngine::Hash128, part3) == 12,
              "four uint32 in order");
