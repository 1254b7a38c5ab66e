#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"

namespace ro2ded
{
template <typename T> class ClassBuilder;
}

namespace Pathfinding
{
// Round half to even of a double, then truncation to int32. Values outside the
// int32 range and NaN give INT32_MIN (the hardware's answer for them) instead
// of an undefined conversion.
int32_t RoundHalfEvenToInt(double v);

// Integer arithmetic that wraps (two's complement), done in unsigned math.
inline int32_t WrapAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t WrapSub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t WrapMul(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// Fixed-point position: world units times 1000.
struct Int3
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;

    static constexpr float kPrecision = 1000.0f;
    static constexpr float kFloatPrecision = 1000.0f;
    static constexpr float kPrecisionFactor = 0.001f;

    static Int3 zero() { return Int3{}; }

    Int3() = default;
    Int3(int32_t x_, int32_t y_, int32_t z_) : x(x_), y(y_), z(z_) {}
    explicit Int3(DazazEngine::Vector3 v) : Int3(FromVector3(v)) {}

    static Int3 FromVector3(DazazEngine::Vector3 v);
    static DazazEngine::Vector3 ToVector3(Int3 a)
    {
        return {static_cast<float>(a.x) * kPrecisionFactor, static_cast<float>(a.y) * kPrecisionFactor,
                static_cast<float>(a.z) * kPrecisionFactor};
    }
    static Int3 Construct(int32_t x, int32_t y, int32_t z) { return Int3(x, y, z); }

    static bool Equal(Int3 a, Int3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    static bool NotEqual(Int3 a, Int3 b) { return !Equal(a, b); }
    static Int3 Add(Int3 a, Int3 b) { return {WrapAdd(a.x, b.x), WrapAdd(a.y, b.y), WrapAdd(a.z, b.z)}; }
    static Int3 Subtract(Int3 a, Int3 b) { return {WrapSub(a.x, b.x), WrapSub(a.y, b.y), WrapSub(a.z, b.z)}; }
    static Int3 Negate(Int3 a) { return {WrapSub(0, a.x), WrapSub(0, a.y), WrapSub(0, a.z)}; }
    static Int3 MultiplyInt(Int3 a, int32_t k) { return {WrapMul(a.x, k), WrapMul(a.y, k), WrapMul(a.z, k)}; }
    static Int3 MultiplyFloat(Int3 a, float f);
    static Int3 MultiplyDouble(Int3 a, double d);
    static Int3 MultiplyVector3(Int3 a, DazazEngine::Vector3 v);
    static Int3 DivideFloat(Int3 a, float f);

    // Index 0 is x, 1 is y, anything else z.
    int32_t get_Item(int32_t i) const { return i == 0 ? x : (i == 1 ? y : z); }
    void set_Item(int32_t i, int32_t value) { (i == 0 ? x : (i == 1 ? y : z)) = value; }

    static int32_t Dot(Int3 a, Int3 b);
    static int64_t DotLong(Int3 a, Int3 b);
    static float Angle(Int3 a, Int3 b);
    static Int3 Normal2D(Int3 a) { return {a.z, a.y, WrapSub(0, a.x)}; }

    float get_magnitude() const;
    int32_t get_costMagnitude() const;
    float get_worldMagnitude() const { return get_magnitude() * 0.001f; }
    float get_sqrMagnitude() const;
    int64_t get_sqrMagnitudeLong() const;

    System::String* ToString() const;
    static System::String* ToText(Int3 a) { return a.ToString(); }
    bool Equals(System::Object* o) const;
    int32_t GetHashCode() const;

    friend bool operator==(Int3 a, Int3 b) { return Equal(a, b); }
    friend Int3 operator+(Int3 a, Int3 b) { return Add(a, b); }
    friend Int3 operator-(Int3 a, Int3 b) { return Subtract(a, b); }
    friend Int3 operator-(Int3 a) { return Negate(a); }
    friend Int3 operator*(Int3 a, int32_t k) { return MultiplyInt(a, k); }
    friend Int3 operator*(Int3 a, float f) { return MultiplyFloat(a, f); }
    friend Int3 operator*(Int3 a, double d) { return MultiplyDouble(a, d); }
    friend Int3 operator/(Int3 a, float f) { return DivideFloat(a, f); }

    static void DefineClass(ro2ded::ClassBuilder<Int3>& c);
};

// Hashes a position for the vertex tables the mesh graphs weld by.
struct Int3Hash
{
    size_t operator()(const Int3& v) const
    {
        return std::hash<int64_t>()((static_cast<int64_t>(v.x) * 73856093) ^ (static_cast<int64_t>(v.y) * 19349663) ^
                                    (static_cast<int64_t>(v.z) * 83492791));
    }
};

// Grid and tile coordinates in the ground plane (y stands for z).
struct Int2
{
    int32_t x = 0;
    int32_t y = 0;

    Int2() = default;
    Int2(int32_t x_, int32_t y_) : x(x_), y(y_) {}
    static Int2 Construct(int32_t x, int32_t y) { return Int2(x, y); }

    static Int2 Add(Int2 a, Int2 b) { return {WrapAdd(a.x, b.x), WrapAdd(a.y, b.y)}; }
    static Int2 Subtract(Int2 a, Int2 b) { return {WrapSub(a.x, b.x), WrapSub(a.y, b.y)}; }
    static bool Equal(Int2 a, Int2 b) { return a.x == b.x && a.y == b.y; }
    static bool NotEqual(Int2 a, Int2 b) { return !Equal(a, b); }
    int64_t get_sqrMagnitudeLong() const { return static_cast<int64_t>(x) * x + static_cast<int64_t>(y) * y; }
    static int64_t DotLong(Int2 a, Int2 b) { return static_cast<int64_t>(a.x) * b.x + static_cast<int64_t>(a.y) * b.y; }
    static Int2 Min(Int2 a, Int2 b) { return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y}; }
    static Int2 Max(Int2 a, Int2 b) { return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y}; }
    static Int2 FromInt3XZ(Int3 o) { return {o.x, o.z}; }
    static Int3 ToInt3XZ(Int2 o) { return {o.x, 0, o.y}; }
    // r modulo 4 with the sign of r; a negative remainder is outside the
    // contract and answers v unchanged instead of reading outside the table.
    static Int2 Rotate(Int2 v, int32_t r);

    System::String* ToString() const;
    bool Equals(System::Object* o) const;
    int32_t GetHashCode() const { return WrapAdd(WrapMul(x, 49157), WrapMul(y, 98317)); }

    friend bool operator==(Int2 a, Int2 b) { return Equal(a, b); }
    friend Int2 operator-(Int2 a, Int2 b) { return Subtract(a, b); }

    static void DefineClass(ro2ded::ClassBuilder<Int2>& c);
};

// Four 2x2 integer matrices (m00, m01, m10, m11): quarter turns 0..3.
struct RotationTable
{
    int32_t m[16];
    static RotationTable Make();
};

static_assert(sizeof(Int3) == 12);
static_assert(sizeof(Int2) == 8);
} // namespace Pathfinding
