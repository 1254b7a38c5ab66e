/*
 * Implements the longer operations of the 2, 3 and 4 component float vectors and registers the
 * three types as managed value types. Most of the maths is plain component arithmetic written out
 * per type, while spring damping goes through one template that both Vector2 and Vector3
 * instantiate. The spherical, orthonormalising and rotating operations of Vector3 leave this code
 * through internal calls bound by signature text. Boxed equality and text output copy the
 * components into a local array and hand that to shared VectorDetail helpers. Each DefineClass
 * then maps the C++ functions to the names managed callers see. The spring functions keep no state
 * of their own: the caller owns the velocity and must pass the same variable back on every step.
 */
#include <cmath>

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Time.h"
#include "managed/engine/ValueTypeText.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Primitives.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
// The array elements are object references, so a caller has to box floats and other value types
// before putting them in args.
System::String* EngineFormatString(System::String* format, System::ArrayOf<System::Object*>* args)
{
    return System::String::Format(format, args);
}

namespace VectorDetail
{
// Treats the components as an array that starts at first, so x, y, z and w must stay adjacent
// floats in declaration order. The getters and setters of the three vector types go through here
// and pass their own component count.
float* Component(float* first, int32_t count, int32_t index, const char* message)
{
    // The unsigned cast folds two range checks into one: index -1 becomes 4294967295, which is
    // above any count used here, so negative and too large indices take the same branch. The
    // pointer below is valid only for 0 to count - 1, so the raise must not return.
    if (uint32_t(index) >= uint32_t(count))
        ro2ded::RaiseIndexOutOfRangeException(message);
    return first + index;
}

// The signature text has to agree with the template arguments: each "&" parameter is a Vector3
// pointer, System.Single is a float, and the last pointer receives the result. Adjacent string
// literals join with nothing between them, so the comma at the end of the first piece is part of
// the signature.
ro2ded::InternalCall<void(Vector3*, Vector3*, float, Vector3*)>
    slerp("DazazEngine.Vector3::INTERNAL_CALL_Slerp(DazazEngine.Vector3&,DazazEngine.Vector3&,System.Single,"
          "DazazEngine.Vector3&)");
ro2ded::InternalCall<void(Vector3*, Vector3*, float, Vector3*)> slerpUnclamped(
    "DazazEngine.Vector3::INTERNAL_CALL_SlerpUnclamped(DazazEngine.Vector3&,DazazEngine.Vector3&,System.Single,"
    "DazazEngine.Vector3&)");
// There is no separate output parameter in the two orthonormalise calls; the vectors passed in are
// also where the results are written.
ro2ded::InternalCall<void(Vector3*, Vector3*)> orthoNormalize2(
    "DazazEngine.Vector3::INTERNAL_CALL_Internal_OrthoNormalize2(DazazEngine.Vector3&,DazazEngine.Vector3&)");
ro2ded::InternalCall<void(Vector3*, Vector3*, Vector3*)> orthoNormalize3(
    "DazazEngine.Vector3::INTERNAL_CALL_Internal_OrthoNormalize3(DazazEngine.Vector3&,DazazEngine.Vector3&,"
    "DazazEngine.Vector3&)");
// The two floats are the angle limit followed by the magnitude limit. They have the same type, so
// swapping them at a call would still compile.
ro2ded::InternalCall<void(Vector3*, Vector3*, float, float, Vector3*)> rotateTowards(
    "DazazEngine.Vector3::INTERNAL_CALL_RotateTowards(DazazEngine.Vector3&,DazazEngine.Vector3&,System.Single,"
    "System.Single,DazazEngine.Vector3&)");

// The spring step shared by the 2D and 3D followers.
template <typename V, typename Ops>
V SpringDamp(V current, V target, V& velocity, float smoothTime, float maxSpeed, float deltaTime)
{
    // The floor keeps the division below finite. A smoothTime of 0 or less becomes 0.0001, which
    // gives an omega of 20000 and reaches the target almost at once.
    smoothTime = Mathf::MathfMax(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (((x + 1.0f) + x * (x * 0.48f)) + x * (x * (x * 0.235f)));
    // Limits the speed by limiting the gap the spring sees. With maxSpeed 5 and smoothTime 0.2 a
    // gap of 10 units is treated as 1 unit. An infinite maxSpeed makes the limit infinite, so the
    // gap passes through unclamped.
    const V change = Ops::ClampLength(current - target, maxSpeed * smoothTime);
    // When the gap was clamped, goal is a point nearer than target that moves along with current;
    // otherwise it equals target. The rest of the step springs towards goal, while the overshoot
    // test still uses the real target.
    const V goal = current - change;
    // Must be computed from the incoming velocity, before the next line overwrites it, because
    // both the new velocity and the new position depend on it. On one axis, going from 0 to 10 at
    // rest with the values above, change is -10 and temp is -2. The new velocity is then 20 *
    // 0.819, about 16.4, and the output is 10 - 12 * 0.819, about 0.17.
    const V temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * decay;
    V output = goal + (change + temp) * decay;
    // Positive when output lies beyond target as seen from current. Moving from 0 to 10 and
    // landing on 10.5 gives 10 * 0.5 > 0, so the step snaps to the target; landing on 9.5 gives a
    // negative value and the result stands.
    if (Ops::Dot(target - current, output - target) > 0.0f)
    {
        output = target;
        // The numerator is zero for finite targets, so this stops the motion and the next step
        // does not carry on past the target. A deltaTime of 0 does not get here, since output then
        // stays at current and the dot product is not positive.
        velocity = Ops::Divide(target - target, deltaTime);
    }
    return output;
}
// Gives the template one set of names for operations that are named differently on each vector
// type. The +, - and * used in the template are not covered here and must exist as operators on
// the vector type itself.
struct Ops2
{
    static Vector2 ClampLength(Vector2 v, float m) { return Vector2::Vector2ClampLength(v, m); }
    static float Dot(Vector2 a, Vector2 b) { return Vector2::Vector2Dot(a, b); }
    static Vector2 Divide(Vector2 a, float d) { return Vector2::Vector2DivideScalar(a, d); }
};
struct Ops3
{
    static Vector3 ClampLength(Vector3 v, float m) { return Vector3::Vector3ClampLength(v, m); }
    static float Dot(Vector3 a, Vector3 b) { return Vector3::Vector3Dot(a, b); }
    static Vector3 Divide(Vector3 a, float d) { return Vector3::Vector3DivideScalar(a, d); }
};
} // namespace VectorDetail

// Vector2

float Vector2::Vector2GetComponent(int32_t index) const
{
    // The const_cast is needed because Component takes and returns a mutable pointer for the
    // setter's sake; the getter just reads through it.
    return *VectorDetail::Component(const_cast<float*>(&x), 2, index, "Invalid Vector2 index!");
}
// An out of range index raises before the store, so the vector is left unchanged.
void Vector2::Vector2SetComponent(int32_t index, float value)
{
    *VectorDetail::Component(&x, 2, index, "Invalid Vector2 index!") = value;
}
// Works on each axis separately, so the result can be a point that is neither input: (1, 5) and
// (3, 2) give (1, 2).
Vector2 Vector2::Vector2Min(Vector2 a, Vector2 b)
{
    return {Mathf::MathfMin(a.x, b.x), Mathf::MathfMin(a.y, b.y)};
}
Vector2 Vector2::Vector2Max(Vector2 a, Vector2 b)
{
    return {Mathf::MathfMax(a.x, b.x), Mathf::MathfMax(a.y, b.y)};
}
void Vector2::Vector2Normalize()
{
    *this = Vector2Normalized();
}
// A vector no longer than kNormalizeEpsilon has no usable direction and yields zero instead of
// being divided by a tiny length. Callers can therefore get a result whose length is 0, not 1.
Vector2 Vector2::Vector2Normalized() const
{
    const float length = Vector2Length();
    if (length > kNormalizeEpsilon)
        return Vector2DivideScalar(*this, length);
    return Vector2GetZero();
}
// Limits t before interpolating, so the result stays between a and b; the unclamped version
// extrapolates. On one axis, from 2 to 4 with t = 1.5, that version gives 5.
Vector2 Vector2::Vector2Lerp(Vector2 a, Vector2 b, float t)
{
    return Vector2LerpUnclamped(a, b, Mathf::MathfClampUnit(t));
}
Vector2 Vector2::Vector2LerpUnclamped(Vector2 a, Vector2 b, float t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}
// Moves by a fixed distance, not by a fraction, and does not overshoot. From (0, 0) to (3, 4) with
// a limit of 1 the length is 5 and the result is (0.6, 0.8).
Vector2 Vector2::Vector2StepTowards(Vector2 current, Vector2 target, float maxDistanceDelta)
{
    const Vector2 d = Vector2Subtract(target, current);
    const float length = d.Vector2Length();
    // Returning target itself makes arrival exact, so a caller can compare against it. The test
    // for zero matters when maxDistanceDelta is negative: the first test then fails for equal
    // points, and the division below would be 0 / 0. For distinct points a negative limit moves
    // away from the target.
    if (length <= maxDistanceDelta || length == 0.0f)
        return target;
    return {current.x + d.x / length * maxDistanceDelta, current.y + d.y / length * maxDistanceDelta};
}
Vector2 Vector2::Vector2ClampLength(Vector2 v, float maxLength)
{
    // Comparing squares avoids a square root for vectors already within the limit. For (3, 4) with
    // a limit of 2, 25 > 4 holds, and the normalised (0.6, 0.8) is scaled to (1.2, 1.6).
    if (v.Vector2LengthSquared() > maxLength * maxLength)
        return Vector2MultiplyScalar(v.Vector2Normalized(), maxLength);
    return v;
}
float Vector2::Vector2Angle(Vector2 from, Vector2 to)
{
    // Rounding can push the dot product of two unit vectors slightly past 1 or -1, where acos
    // returns NaN, hence the clamp. If either input is too short to normalise, the dot product is
    // 0 and the angle comes out as 90 degrees.
    const float c = Mathf::MathfClamp(Vector2Dot(from.Vector2Normalized(), to.Vector2Normalized()), -1.0f, 1.0f);
    return std::acos(c) * Mathf::kRadiansToDegrees;
}
// Expects normal to have length 1, because its length is not divided out. Direction (1, -1)
// against normal (0, 1) has dot product -1, so f is 2 and the result is (1, 1).
Vector2 Vector2::Vector2Reflect(Vector2 direction, Vector2 normal)
{
    const float f = -2.0f * Vector2Dot(direction, normal);
    return {direction.x + normal.x * f, direction.y + normal.y * f};
}
Vector2 Vector2::Vector2SpringDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime, float maxSpeed,
                                   float deltaTime)
{
    return VectorDetail::SpringDamp<Vector2, VectorDetail::Ops2>(current, target, velocity, smoothTime, maxSpeed,
                                                                 deltaTime);
}
bool Vector2::Vector2EqualsObject(System::Object* other) const
{
    // The array order must be the declaration order, as the helper receives bare floats without
    // names.
    const float c[] = {x, y};
    return VectorDetail::EqualsBoxed<Vector2>(c, other);
}
System::String* Vector2::Vector2ToString() const
{
    const float c[] = {x, y};
    return VectorDetail::FormatComponents(c, VectorDetail::kFormat2, VectorDetail::kTextFormat2, nullptr);
}
// A null format is replaced by the empty string, so it does not take the nullptr path that
// Vector2ToString uses.
System::String* Vector2::Vector2ToStringFormat(System::String* format) const
{
    const float c[] = {x, y};
    return VectorDetail::FormatComponents(c, VectorDetail::kFormat2, VectorDetail::kTextFormat2,
                                          format != nullptr ? format : System::String::Empty());
}

// Vector3

float Vector3::Vector3GetComponent(int32_t index) const
{
    return *VectorDetail::Component(const_cast<float*>(&x), 3, index, "Invalid Vector3 index!");
}
void Vector3::Vector3SetComponent(int32_t index, float value)
{
    *VectorDetail::Component(&x, 3, index, "Invalid Vector3 index!") = value;
}
Vector3 Vector3::Vector3Min(Vector3 a, Vector3 b)
{
    return {Mathf::MathfMin(a.x, b.x), Mathf::MathfMin(a.y, b.y), Mathf::MathfMin(a.z, b.z)};
}
Vector3 Vector3::Vector3Max(Vector3 a, Vector3 b)
{
    return {Mathf::MathfMax(a.x, b.x), Mathf::MathfMax(a.y, b.y), Mathf::MathfMax(a.z, b.z)};
}
// Uses the same arrival and zero length rules as Vector2StepTowards, with the distance measured
// over three axes.
Vector3 Vector3::Vector3StepTowards(Vector3 current, Vector3 target, float maxDistanceDelta)
{
    const Vector3 d = Vector3Subtract(target, current);
    const float length = d.Vector3Length();
    if (length <= maxDistanceDelta || length == 0.0f)
        return target;
    return {current.x + d.x / length * maxDistanceDelta, current.y + d.y / length * maxDistanceDelta,
            current.z + d.z / length * maxDistanceDelta};
}
Vector3 Vector3::Vector3ClampLength(Vector3 v, float maxLength)
{
    if (v.Vector3LengthSquared() > maxLength * maxLength)
        return Vector3MultiplyScalar(v.Vector3Normalized(), maxLength);
    return v;
}
// The result is unsigned: swapping from and to gives the same angle, so it does not tell the
// direction of turn.
float Vector3::Vector3Angle(Vector3 from, Vector3 to)
{
    const float c = Mathf::MathfClamp(Vector3Dot(from.Vector3Normalized(), to.Vector3Normalized()), -1.0f, 1.0f);
    return std::acos(c) * Mathf::kRadiansToDegrees;
}
Vector3 Vector3::Vector3Reflect(Vector3 direction, Vector3 normal)
{
    const float f = -2.0f * Vector3Dot(direction, normal);
    return {direction.x + normal.x * f, direction.y + normal.y * f, direction.z + normal.z * f};
}
// Dividing by the squared length means onNormal need not be a unit vector. Projecting (3, 4, 0) on
// (2, 0, 0) gives s = 4 and dot = 6, so x is 2 * 6 / 4 = 3 and the result is (3, 0, 0).
Vector3 Vector3::Vector3Project(Vector3 v, Vector3 onNormal)
{
    const float s = Vector3LengthSquaredOf(onNormal);
    // A near zero onNormal defines no direction, and dividing by s would give infinities or NaN.
    if (s < Mathf::Epsilon())
        return Vector3Zero();
    const float dot = Vector3Dot(v, onNormal);
    return {onNormal.x * dot / s, onNormal.y * dot / s, onNormal.z * dot / s};
}
// Subtracts the part of v along the normal, leaving the part that lies in the plane: (3, 4, 0)
// with normal (2, 0, 0) becomes (0, 4, 0). For a near zero normal the projection is zero and v
// comes back unchanged.
Vector3 Vector3::Vector3ProjectToPlane(Vector3 v, Vector3 planeNormal)
{
    return Vector3Subtract(v, Vector3Project(v, planeNormal));
}
Vector3 Vector3::Vector3SpringDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float maxSpeed,
                                   float deltaTime)
{
    return VectorDetail::SpringDamp<Vector3, VectorDetail::Ops3>(current, target, velocity, smoothTime, maxSpeed,
                                                                 deltaTime);
}
// Takes the time step from the engine clock, so it is meant to run once per frame for a given
// velocity variable; a second call in the same frame would advance the spring again by the same
// step.
Vector3 Vector3::Vector3SpringDampFrame(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                                        float maxSpeed)
{
    const float deltaTime = Time::get_deltaTime();
    return Vector3SpringDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}
Vector3 Vector3::Vector3SpringDampFrameUnlimited(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime)
{
    const float deltaTime = Time::get_deltaTime();
    // With an infinite speed limit, the comparison in Vector3ClampLength is never true, so the
    // full gap is used.
    return Vector3SpringDamp(current, target, velocity, smoothTime, INFINITY, deltaTime);
}
// The arguments are by value, so the internal call receives the addresses of local copies and the
// caller's vectors cannot be changed through them. Vector3SlerpUnclamped and Vector3RotateTowards
// follow the same pattern.
Vector3 Vector3::Vector3Slerp(Vector3 a, Vector3 b, float t)
{
    Vector3 result{};
    VectorDetail::slerp(&a, &b, t, &result);
    return result;
}
Vector3 Vector3::Vector3SlerpUnclamped(Vector3 a, Vector3 b, float t)
{
    Vector3 result{};
    VectorDetail::slerpUnclamped(&a, &b, t, &result);
    return result;
}
// Unlike the slerp wrappers, this passes on the caller's own references, so the vectors are
// changed in place. Keep a copy if the original values are still needed.
void Vector3::Vector3OrthoNormalize(Vector3& normal, Vector3& tangent)
{
    VectorDetail::orthoNormalize2(&normal, &tangent);
}
void Vector3::Vector3OrthoNormalize3(Vector3& normal, Vector3& tangent, Vector3& binormal)
{
    VectorDetail::orthoNormalize3(&normal, &tangent, &binormal);
}
Vector3 Vector3::Vector3RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta, float maxMagnitudeDelta)
{
    Vector3 result{};
    VectorDetail::rotateTowards(&current, &target, maxRadiansDelta, maxMagnitudeDelta, &result);
    return result;
}
bool Vector3::Vector3EqualsObject(System::Object* other) const
{
    const float c[] = {x, y, z};
    return VectorDetail::EqualsBoxed<Vector3>(c, other);
}
System::String* Vector3::Vector3ToString() const
{
    const float c[] = {x, y, z};
    return VectorDetail::FormatComponents(c, VectorDetail::kFormat3, VectorDetail::kTextFormat3, nullptr);
}
System::String* Vector3::Vector3ToStringFormat(System::String* format) const
{
    const float c[] = {x, y, z};
    return VectorDetail::FormatComponents(c, VectorDetail::kFormat3, VectorDetail::kTextFormat3,
                                          format != nullptr ? format : System::String::Empty());
}

// Vector4

float Vector4::Vector4GetComponent(int32_t index) const
{
    return *VectorDetail::Component(const_cast<float*>(&x), 4, index, "Invalid Vector4 index!");
}
void Vector4::Vector4SetComponent(int32_t index, float value)
{
    *VectorDetail::Component(&x, 4, index, "Invalid Vector4 index!") = value;
}
Vector4 Vector4::Vector4Min(Vector4 a, Vector4 b)
{
    return {Mathf::MathfMin(a.x, b.x), Mathf::MathfMin(a.y, b.y), Mathf::MathfMin(a.z, b.z), Mathf::MathfMin(a.w, b.w)};
}
Vector4 Vector4::Vector4Max(Vector4 a, Vector4 b)
{
    return {Mathf::MathfMax(a.x, b.x), Mathf::MathfMax(a.y, b.y), Mathf::MathfMax(a.z, b.z), Mathf::MathfMax(a.w, b.w)};
}
Vector4 Vector4::Vector4NormalizeOf(Vector4 v)
{
    // Same threshold rule as Vector2Normalized: a vector too short to have a direction becomes
    // zero instead of being divided by its length.
    const float length = v.Vector4Length();
    if (length > kNormalizeEpsilon)
        return Vector4DivideScalar(v, length);
    return {0.0f, 0.0f, 0.0f, 0.0f};
}
Vector4 Vector4::Vector4Lerp(Vector4 a, Vector4 b, float t)
{
    return Vector4LerpUnclamped(a, b, Mathf::MathfClampUnit(t));
}
Vector4 Vector4::Vector4LerpUnclamped(Vector4 a, Vector4 b, float t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}
Vector4 Vector4::Vector4StepTowards(Vector4 current, Vector4 target, float maxDistanceDelta)
{
    const Vector4 d = Vector4Subtract(target, current);
    const float length = d.Vector4Length();
    if (length <= maxDistanceDelta || length == 0.0f)
        return target;
    return {current.x + d.x / length * maxDistanceDelta, current.y + d.y / length * maxDistanceDelta,
            current.z + d.z / length * maxDistanceDelta, current.w + d.w / length * maxDistanceDelta};
}
// Scales b by Dot(a, b) / Dot(b, b), so b need not be normalised but must not have zero length,
// since its squared length is the divisor.
Vector4 Vector4::Vector4Project(Vector4 a, Vector4 b)
{
    return Vector4DivideScalar(Vector4MultiplyScalar(b, Vector4Dot(a, b)), Vector4Dot(b, b));
}
bool Vector4::Vector4EqualsObject(System::Object* other) const
{
    const float c[] = {x, y, z, w};
    return VectorDetail::EqualsBoxed<Vector4>(c, other);
}
System::String* Vector4::Vector4ToString() const
{
    const float c[] = {x, y, z, w};
    return VectorDetail::FormatComponents(c, VectorDetail::kFormat4, VectorDetail::kTextFormat4, nullptr);
}
System::String* Vector4::Vector4ToStringFormat(System::String* format) const
{
    const float c[] = {x, y, z, w};
    return VectorDetail::FormatComponents(c, VectorDetail::kFormat4, VectorDetail::kTextFormat4,
                                          format != nullptr ? format : System::String::Empty());
}

// The strings are the names managed code binds to: get_ and set_ mark property accessors, Item is
// the indexer, and op_ names are operators. Several functions may share one managed name as
// overloads. Their C++ names differ, so that &Vector2::Name selects a single function without a
// cast. Hash code, equality and the plain ToString replace Object's virtual slots, while ToString
// with a format is an ordinary overload.
void Vector2::DefineClass(ro2ded::ClassBuilder<Vector2>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Vector2")
        .Field("x", &Vector2::x, ro2ded::kFieldPublic)
        .Field("y", &Vector2::y, ro2ded::kFieldPublic)
        .Constructor<float, float>()
        .Method("get_zero", &Vector2::Vector2GetZero)
        .Method("get_one", &Vector2::Vector2One)
        .Method("get_up", &Vector2::Vector2Up)
        .Method("get_down", &Vector2::Vector2Down)
        .Method("get_left", &Vector2::Vector2Left)
        .Method("get_right", &Vector2::Vector2Right)
        .Method("Set", &Vector2::Vector2Set)
        .Method("get_Item", &Vector2::Vector2GetComponent)
        .Method("set_Item", &Vector2::Vector2SetComponent)
        .Method("op_Implicit", &Vector2::Vector2FromVector3)
        .Method("op_Implicit", &Vector2::Vector2FromVector4)
        .Method("op_Addition", &Vector2::Vector2Add)
        .Method("op_Subtraction", &Vector2::Vector2Subtract)
        .Method("op_UnaryNegation", &Vector2::Vector2Negate)
        .Method("op_Multiply", &Vector2::Vector2MultiplyScalar)
        .Method("op_Multiply", &Vector2::Vector2ScalarMultiply)
        .Method("op_Division", &Vector2::Vector2DivideScalar)
        .Method("Scale", &Vector2::Vector2ScaleOf)
        .Method("Scale", &Vector2::Vector2ScaleBy)
        .Method("op_Equality", &Vector2::Vector2Equal)
        .Method("op_Inequality", &Vector2::Vector2NotEqual)
        .Method("Min", &Vector2::Vector2Min)
        .Method("Max", &Vector2::Vector2Max)
        .Method("get_length", &Vector2::Vector2Length)
        .Method("get_lengthSquared", &Vector2::Vector2LengthSquared)
        .Method("LengthSquared", &Vector2::Vector2LengthSquaredSecond)
        .Method("LengthSquared", &Vector2::Vector2LengthSquaredOf)
        .Method("Dot", &Vector2::Vector2Dot)
        .Method("Distance", &Vector2::Vector2Distance)
        .Method("Normalize", &Vector2::Vector2Normalize)
        .Method("get_normalized", &Vector2::Vector2Normalized)
        .Method("Lerp", &Vector2::Vector2Lerp)
        .Method("LerpUnclamped", &Vector2::Vector2LerpUnclamped)
        .Method("StepTowards", &Vector2::Vector2StepTowards)
        .Method("ClampLength", &Vector2::Vector2ClampLength)
        .Method("Angle", &Vector2::Vector2Angle)
        .Method("Reflect", &Vector2::Vector2Reflect)
        .Method("SpringDamp", &Vector2::Vector2SpringDamp)
        .Override(System::Object::GetHashCodeSlot, &Vector2::Vector2HashCode)
        .Override(System::Object::EqualsSlot, &Vector2::Vector2EqualsObject)
        .Override(System::Object::ToStringSlot, &Vector2::Vector2ToString)
        .Method("ToString", &Vector2::Vector2ToStringFormat);
}

// SpringDamp is registered three times here: with an explicit time step, with the frame's time
// step, and with the frame's time step and no speed limit. OrthoNormalize likewise has a two
// vector and a three vector form. Renaming a C++ function is harmless to managed callers as long
// as the string stays the same.
void Vector3::DefineClass(ro2ded::ClassBuilder<Vector3>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Vector3")
        .Field("x", &Vector3::x, ro2ded::kFieldPublic)
        .Field("y", &Vector3::y, ro2ded::kFieldPublic)
        .Field("z", &Vector3::z, ro2ded::kFieldPublic)
        .Constructor<float, float, float>()
        .Method("get_zero", &Vector3::Vector3Zero)
        .Method("get_one", &Vector3::Vector3One)
        .Method("get_up", &Vector3::Vector3Up)
        .Method("get_down", &Vector3::Vector3Down)
        .Method("get_left", &Vector3::Vector3Left)
        .Method("get_right", &Vector3::Vector3Right)
        .Method("get_forward", &Vector3::Vector3Forward)
        .Method("get_back", &Vector3::Vector3Back)
        .Method("Set", &Vector3::Vector3Set)
        .Method("get_Item", &Vector3::Vector3GetComponent)
        .Method("set_Item", &Vector3::Vector3SetComponent)
        .Method("op_Implicit", &Vector3::Vector3FromVector2)
        .Method("op_Implicit", &Vector3::Vector3FromVector4)
        .Method("op_Addition", &Vector3::Vector3Add)
        .Method("op_Subtraction", &Vector3::Vector3Subtract)
        .Method("op_UnaryNegation", &Vector3::Vector3Negate)
        .Method("op_Multiply", &Vector3::Vector3MultiplyScalar)
        .Method("op_Multiply", &Vector3::Vector3ScalarMultiply)
        .Method("op_Division", &Vector3::Vector3DivideScalar)
        .Method("Scale", &Vector3::Vector3ScaleOf)
        .Method("Scale", &Vector3::Vector3ScaleBy)
        .Method("op_Equality", &Vector3::Vector3Equal)
        .Method("op_Inequality", &Vector3::Vector3NotEqual)
        .Method("Min", &Vector3::Vector3Min)
        .Method("Max", &Vector3::Vector3Max)
        .Method("get_length", &Vector3::Vector3Length)
        .Method("Length", &Vector3::Vector3LengthOf)
        .Method("get_lengthSquared", &Vector3::Vector3LengthSquared)
        .Method("LengthSquared", &Vector3::Vector3LengthSquaredOf)
        .Method("Dot", &Vector3::Vector3Dot)
        .Method("Distance", &Vector3::Vector3Distance)
        .Method("Normalize", &Vector3::Vector3Normalize)
        .Method("get_normalized", &Vector3::Vector3Normalized)
        .Method("Normalize", &Vector3::Vector3NormalizeOf)
        .Method("Lerp", &Vector3::Vector3Lerp)
        .Method("LerpUnclamped", &Vector3::Vector3LerpUnclamped)
        .Method("StepTowards", &Vector3::Vector3StepTowards)
        .Method("ClampLength", &Vector3::Vector3ClampLength)
        .Method("Angle", &Vector3::Vector3Angle)
        .Method("Reflect", &Vector3::Vector3Reflect)
        .Method("Cross", &Vector3::Vector3Cross)
        .Method("Project", &Vector3::Vector3Project)
        .Method("ProjectToPlane", &Vector3::Vector3ProjectToPlane)
        .Method("SpringDamp", &Vector3::Vector3SpringDamp)
        .Method("SpringDamp", &Vector3::Vector3SpringDampFrame)
        .Method("SpringDamp", &Vector3::Vector3SpringDampFrameUnlimited)
        .Method("Slerp", &Vector3::Vector3Slerp)
        .Method("SlerpUnclamped", &Vector3::Vector3SlerpUnclamped)
        .Method("OrthoNormalize", &Vector3::Vector3OrthoNormalize)
        .Method("OrthoNormalize", &Vector3::Vector3OrthoNormalize3)
        .Method("RotateTowards", &Vector3::Vector3RotateTowards)
        .Override(System::Object::GetHashCodeSlot, &Vector3::Vector3HashCode)
        .Override(System::Object::EqualsSlot, &Vector3::Vector3EqualsObject)
        .Override(System::Object::ToStringSlot, &Vector3::Vector3ToString)
        .Method("ToString", &Vector3::Vector3ToStringFormat);
}

// Registers fewer operations than the other two types: there is no Angle, Reflect, ClampLength or
// SpringDamp. Its conversions from Vector3 and Vector2 are declared on this type, and those from
// Vector4 are declared on Vector2 and Vector3.
void Vector4::DefineClass(ro2ded::ClassBuilder<Vector4>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Vector4")
        .Field("x", &Vector4::x, ro2ded::kFieldPublic)
        .Field("y", &Vector4::y, ro2ded::kFieldPublic)
        .Field("z", &Vector4::z, ro2ded::kFieldPublic)
        .Field("w", &Vector4::w, ro2ded::kFieldPublic)
        .Constructor<float, float, float, float>()
        .Method("get_zero", &Vector4::StaticZeroVector4Getter)
        .Method("get_one", &Vector4::Vector4One)
        .Method("Set", &Vector4::Vector4Set)
        .Method("get_Item", &Vector4::Vector4GetComponent)
        .Method("set_Item", &Vector4::Vector4SetComponent)
        .Method("op_Implicit", &Vector4::Vector4FromVector3)
        .Method("op_Implicit", &Vector4::Vector4FromVector2)
        .Method("op_Addition", &Vector4::Vector4Add)
        .Method("op_Subtraction", &Vector4::Vector4Subtract)
        .Method("op_UnaryNegation", &Vector4::Vector4Negate)
        .Method("op_Multiply", &Vector4::Vector4MultiplyScalar)
        .Method("op_Multiply", &Vector4::Vector4ScalarMultiply)
        .Method("op_Division", &Vector4::Vector4DivideScalar)
        .Method("Scale", &Vector4::Vector4ScaleOf)
        .Method("Scale", &Vector4::Vector4ScaleBy)
        .Method("op_Equality", &Vector4::Vector4Equal)
        .Method("op_Inequality", &Vector4::Vector4NotEqual)
        .Method("Min", &Vector4::Vector4Min)
        .Method("Max", &Vector4::Vector4Max)
        .Method("get_length", &Vector4::Vector4Length)
        .Method("Length", &Vector4::Vector4LengthOf)
        .Method("get_lengthSquared", &Vector4::Vector4LengthSquared)
        .Method("LengthSquared", &Vector4::Vector4LengthSquaredSecond)
        .Method("LengthSquared", &Vector4::Vector4LengthSquaredOf)
        .Method("Dot", &Vector4::Vector4Dot)
        .Method("Distance", &Vector4::Vector4Distance)
        .Method("Normalize", &Vector4::Vector4Normalize)
        .Method("get_normalized", &Vector4::Vector4Normalized)
        .Method("Normalize", &Vector4::Vector4NormalizeOf)
        .Method("Lerp", &Vector4::Vector4Lerp)
        .Method("LerpUnclamped", &Vector4::Vector4LerpUnclamped)
        .Method("StepTowards", &Vector4::Vector4StepTowards)
        .Method("Project", &Vector4::Vector4Project)
        .Override(System::Object::GetHashCodeSlot, &Vector4::Vector4HashCode)
        .Override(System::Object::EqualsSlot, &Vector4::Vector4EqualsObject)
        .Override(System::Object::ToStringSlot, &Vector4::Vector4ToString)
        .Method("ToString", &Vector4::Vector4ToStringFormat);
}
} // namespace DazazEngine
