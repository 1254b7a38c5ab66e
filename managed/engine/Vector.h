#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"

namespace System
{
struct Object;
struct String;
} // namespace System

// The managed vector value types: plain records of float32 fields.
namespace DazazEngine
{
struct Vector2
{
    float x, y;
    static void DefineClass(ro2ded::ClassBuilder<Vector2>& c);
};

struct Vector3
{
    float x, y, z;

    // Squared distance below this counts as equal.
    static constexpr float kEqualityEpsilon = 9.9999994e-11f;
    static constexpr Vector3 zero() { return Vector3{0.0f, 0.0f, 0.0f}; }

    friend Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vector3 operator*(const Vector3& a, float d) { return {a.x * d, a.y * d, a.z * d}; }
    friend bool operator==(const Vector3& a, const Vector3& b);
    friend bool operator!=(const Vector3& a, const Vector3& b) { return !(a == b); }
    static Vector3 Min(const Vector3& a, const Vector3& b);
    static Vector3 Max(const Vector3& a, const Vector3& b);

    int32_t GetHashCode() const;
    // False unless other is a boxed Vector3; then component-wise float
    // equality.
    bool Equals(System::Object* other) const;
    System::String* ToString(System::String* format) const;

    static void DefineClass(ro2ded::ClassBuilder<Vector3>& c);
};

struct Vector4
{
    float x, y, z, w;

    friend bool operator==(const Vector4& a, const Vector4& b);
    friend bool operator!=(const Vector4& a, const Vector4& b) { return !(a == b); }
    int32_t GetHashCode() const;

    static void DefineClass(ro2ded::ClassBuilder<Vector4>& c);
};
} // namespace DazazEngine

static_assert(sizeof(DazazEngine::Vector3) == 12 && sizeof(DazazEngine::Vector4) == 16, "plain float records");
