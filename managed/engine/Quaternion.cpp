/*
 * Gives the quaternion value type its maths and registers it with the runtime. Axis-angle, look
 * rotation, interpolation, inverse and Euler conversion go to runtime calls that work through
 * pointers: a wrapper that returns a value passes the addresses of its own copies plus a zeroed
 * result for the call to fill. Scripts see Euler angles in degrees, while the calls whose names
 * end in Rad work in radians, so the conversion happens here on the way in and out. Indexing, the
 * angle between rotations and equality are worked out in C++. DefineClass ties the methods to the
 * names scripts use.
 */
#include <cmath>

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Primitives.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
namespace QuaternionDetail
{
#define QUATERNION_CALL(member) "DazazEngine.Quaternion::INTERNAL_CALL_" member
// The string and the template signature describe the same function and have to change together:
// System.Single pairs with float, and a type followed by & pairs with a pointer. The macro adds
// the class name and the INTERNAL_CALL_ prefix, so only the rest of the name is written out.
ro2ded::InternalCall<void(float, Vector3*, Quaternion*)>
    angleAxis(QUATERNION_CALL("AngleAxis(System.Single,DazazEngine.Vector3&,DazazEngine.Quaternion&)"));
ro2ded::InternalCall<void(Quaternion*, Vector3*, float*)> toAxisAngle(
    QUATERNION_CALL("Internal_ToAxisAngleRad(DazazEngine.Quaternion&,DazazEngine.Vector3&,System.Single&)"));
ro2ded::InternalCall<void(Vector3*, Vector3*, Quaternion*)> fromToRotation(
    QUATERNION_CALL("FromToRotation(DazazEngine.Vector3&,DazazEngine.Vector3&,DazazEngine.Quaternion&)"));
ro2ded::InternalCall<void(Vector3*, Vector3*, Quaternion*)>
    lookRotation(QUATERNION_CALL("LookRotation(DazazEngine.Vector3&,DazazEngine.Vector3&,DazazEngine.Quaternion&)"));
ro2ded::InternalCall<void(Quaternion*, Quaternion*, float, Quaternion*)> slerp(
    QUATERNION_CALL("Slerp(DazazEngine.Quaternion&,DazazEngine.Quaternion&,System.Single,DazazEngine.Quaternion&)"));
ro2ded::InternalCall<void(Quaternion*, Quaternion*, float, Quaternion*)> slerpUnclamped(QUATERNION_CALL(
    "SlerpUnclamped(DazazEngine.Quaternion&,DazazEngine.Quaternion&,System.Single,DazazEngine.Quaternion&)"));
ro2ded::InternalCall<void(Quaternion*, Quaternion*, float, Quaternion*)> lerp(
    QUATERNION_CALL("Lerp(DazazEngine.Quaternion&,DazazEngine.Quaternion&,System.Single,DazazEngine.Quaternion&)"));
ro2ded::InternalCall<void(Quaternion*, Quaternion*, float, Quaternion*)> lerpUnclamped(QUATERNION_CALL(
    "LerpUnclamped(DazazEngine.Quaternion&,DazazEngine.Quaternion&,System.Single,DazazEngine.Quaternion&)"));
ro2ded::InternalCall<void(Quaternion*, Quaternion*)>
    inverse(QUATERNION_CALL("Inverse(DazazEngine.Quaternion&,DazazEngine.Quaternion&)"));
ro2ded::InternalCall<void(Quaternion*, Vector3*)>
    toEuler(QUATERNION_CALL("Internal_ToEulerRad(DazazEngine.Quaternion&,DazazEngine.Vector3&)"));
ro2ded::InternalCall<void(Vector3*, Quaternion*)>
    fromEuler(QUATERNION_CALL("Internal_FromEulerRad(DazazEngine.Vector3&,DazazEngine.Quaternion&)"));
#undef QUATERNION_CALL

// Angles within this of 0 keep their sign instead of wrapping to almost 360.
constexpr float kWrapBelow = -0.005729578f;
// Just short of a full turn counts as a tiny negative angle, so noise around zero reads as about 0
// from either side.
constexpr float kWrapAbove = 359.99426f;

// Shifts by one turn at most: -90 becomes 270, 359.999 becomes about -0.001, and -0.003 stays as
// it is. An input of -400 would come out as -40, so the angles passed in should be no more than
// one turn outside 0 to 360.
float WrapDegrees(float c)
{
    if (c < kWrapBelow)
        return c + 360.0f;
    if (c > kWrapAbove)
        return c - 360.0f;
    return c;
}

// Interpolation calls share one shape: both ends and t in, the result out.
Quaternion Interpolate(ro2ded::InternalCall<void(Quaternion*, Quaternion*, float, Quaternion*)>& call, Quaternion a,
                       Quaternion b, float t)
{
    // a and b are copies made for this call, so handing out their addresses cannot change the
    // caller's quaternions.
    Quaternion result{};
    call(&a, &b, t, &result);
    return result;
}
} // namespace QuaternionDetail

float Quaternion::QuaternionGetComponent(int32_t index) const
{
    // The unsigned cast lets one comparison reject both ends: -1 turns into 4294967295, which is
    // above 3.
    if (uint32_t(index) > 3u)
        ro2ded::RaiseIndexOutOfRangeException("Invalid Quaternion index!");
    // Counts on x, y, z and w lying next to each other in that order, so index 0 is x and index 3
    // is w. Reordering the fields would change what scripts get.
    return (&x)[index];
}
void Quaternion::QuaternionSetComponent(int32_t index, float value)
{
    // The same bounds test as in the getter, done before the write so that a bad index leaves the
    // value untouched.
    if (uint32_t(index) > 3u)
        ro2ded::RaiseIndexOutOfRangeException("Invalid Quaternion index!");
    (&x)[index] = value;
}

// The result runs from 0 to 180 degrees and is meaningful for unit quaternions, whose dot product
// is the cosine of half the angle between them.
float Quaternion::QuaternionAngle(Quaternion a, Quaternion b)
{
    // q and -q are the same rotation, so the sign of the dot product is dropped. The cap at 1
    // matters because rounding can give a value such as 1.0000001, for which acos returns NaN.
    const float c = Mathf::MathfMin(std::fabs(QuaternionDot(a, b)), 1.0f);
    // Doubles the half angle: a dot product of 0.7071 gives acos of about 45 degrees, hence 90
    // degrees.
    return (std::acos(c) + std::acos(c)) * Mathf::kRadiansToDegrees;
}

// Turns the step in degrees into a fraction of the whole angle. With 90 degrees between the ends
// and a step of 30, t is 1/3; with a step of 120 it is capped at 1 and the result lands on the
// target.
Quaternion Quaternion::QuaternionRotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta)
{
    const float angle = QuaternionAngle(from, to);
    // Equal rotations leave nothing to turn through, and dividing by the zero angle below would
    // give infinity or NaN.
    if (angle == 0.0f)
        return to;
    // Only the upper end of t is capped. A negative step gives a negative t, which is passed on as
    // it is.
    return QuaternionSlerpUnclamped(from, to, Mathf::MathfMin(1.0f, maxDegreesDelta / angle));
}

Quaternion Quaternion::QuaternionAngleAxis(float angle, Vector3 axis)
{
    // The angle goes through without conversion, unlike the Euler functions, which scale to
    // radians first.
    Quaternion result{};
    QuaternionDetail::angleAxis(angle, &axis, &result);
    return result;
}
void Quaternion::QuaternionToAngleAxis(float& angle, Vector3& axis) const
{
    // Takes the axis before the angle, the reverse of this method's own parameters. The angle
    // arrives in radians and is scaled in place on the next line.
    QuaternionToAxisAngleRadians(*this, axis, angle);
    angle = angle * Mathf::kRadiansToDegrees;
}
void Quaternion::QuaternionToAxisAngleRadians(Quaternion q, Vector3& axis, float& angle)
{
    // Writes straight into the caller's two references; q is a copy, so the quaternion being read
    // is not touched.
    QuaternionDetail::toAxisAngle(&q, &axis, &angle);
}
Quaternion Quaternion::QuaternionFromToRotation(Vector3 from, Vector3 to)
{
    Quaternion result{};
    QuaternionDetail::fromToRotation(&from, &to, &result);
    return result;
}
Quaternion Quaternion::QuaternionLookRotationUp(Vector3 forward, Vector3 upwards)
{
    Quaternion result{};
    QuaternionDetail::lookRotation(&forward, &upwards, &result);
    return result;
}
Quaternion Quaternion::QuaternionSlerp(Quaternion a, Quaternion b, float t)
{
    // This and the next three functions differ only in the runtime call they hand to Interpolate.
    // Nothing here limits t, so any limit is the business of the chosen call.
    return QuaternionDetail::Interpolate(QuaternionDetail::slerp, a, b, t);
}
Quaternion Quaternion::QuaternionSlerpUnclamped(Quaternion a, Quaternion b, float t)
{
    return QuaternionDetail::Interpolate(QuaternionDetail::slerpUnclamped, a, b, t);
}
Quaternion Quaternion::QuaternionLerp(Quaternion a, Quaternion b, float t)
{
    return QuaternionDetail::Interpolate(QuaternionDetail::lerp, a, b, t);
}
Quaternion Quaternion::QuaternionLerpUnclamped(Quaternion a, Quaternion b, float t)
{
    return QuaternionDetail::Interpolate(QuaternionDetail::lerpUnclamped, a, b, t);
}
Quaternion Quaternion::QuaternionInverse(Quaternion q)
{
    Quaternion result{};
    QuaternionDetail::inverse(&q, &result);
    return result;
}

Vector3 Quaternion::QuaternionGetEulerAngles() const
{
    // The runtime answers in radians, so the scaling has to come before WrapDegrees, whose limits
    // are in degrees.
    const Vector3 v = Vector3::Vector3MultiplyScalar(QuaternionToEulerRadians(*this), Mathf::kRadiansToDegrees);
    // Wrapping is done for each axis separately. An x angle that comes back as -90 is reported as
    // 270, so a value set through the setter need not read back as the same number.
    return {QuaternionDetail::WrapDegrees(v.x), QuaternionDetail::WrapDegrees(v.y), QuaternionDetail::WrapDegrees(v.z)};
}
void Quaternion::QuaternionSetEulerAngles(Vector3 degrees)
{
    *this = QuaternionEulerFromVector(degrees);
}
Quaternion Quaternion::QuaternionEuler(float x, float y, float z)
{
    // Argument order is kept, so both Euler overloads share one conversion path.
    return QuaternionEulerFromVector(Vector3{x, y, z});
}
Quaternion Quaternion::QuaternionEulerFromVector(Vector3 degrees)
{
    // Degrees become radians here and nowhere else on the way in: 180 is passed on as about
    // 3.14159.
    return QuaternionFromEulerRadians(Vector3::Vector3MultiplyScalar(degrees, Mathf::kDegreesToRadians));
}
Vector3 Quaternion::QuaternionToEulerRadians(Quaternion q)
{
    Vector3 result{};
    QuaternionDetail::toEuler(&q, &result);
    return result;
}
Quaternion Quaternion::QuaternionFromEulerRadians(Vector3 radians)
{
    Quaternion result{};
    QuaternionDetail::fromEuler(&radians, &result);
    return result;
}

bool Quaternion::QuaternionEqualsObject(System::Object* other) const
{
    // The class has to match exactly before the data is read, since the cast below would otherwise
    // take another type's bytes for four floats. Null also ends here, as unequal.
    if (other == nullptr || other->klass != ro2ded::ClassOf<Quaternion>())
        return false;
    const Quaternion& q = *static_cast<const Quaternion*>(ro2ded::ValueData(other));
    using ValueTypeDetail::SingleEquals;
    // Compares component by component, so q and -q count as different although QuaternionAngle
    // reports 0 between them.
    return SingleEquals(x, q.x) && SingleEquals(y, q.y) && SingleEquals(z, q.z) && SingleEquals(w, q.w);
}
System::String* Quaternion::QuaternionToString() const
{
    // Borrows the four-component vector's text form, so a change to that formatting shows up here
    // as well.
    return Vector4{x, y, z, w}.Vector4ToString();
}
System::String* Quaternion::QuaternionToStringFormat(System::String* format) const
{
    return Vector4{x, y, z, w}.Vector4ToStringFormat(format);
}

void Quaternion::DefineClass(ro2ded::ClassBuilder<Quaternion>& c)
{
    // Names listed twice, such as op_Multiply, LookRotation and Euler, are overloads told apart by
    // the parameter types of the C++ function. The three overrides replace slots inherited from
    // the base object instead of adding new names.
    c.Name(kEngineAssembly, kEngineNamespace, "Quaternion")
        .Field("x", &Quaternion::x, ro2ded::kFieldPublic)
        .Field("y", &Quaternion::y, ro2ded::kFieldPublic)
        .Field("z", &Quaternion::z, ro2ded::kFieldPublic)
        .Field("w", &Quaternion::w, ro2ded::kFieldPublic)
        .Constructor<float, float, float, float>()
        .Method("get_identity", &Quaternion::QuaternionGetIdentity)
        .Method("Set", &Quaternion::QuaternionSet)
        .Method("get_Item", &Quaternion::QuaternionGetComponent)
        .Method("set_Item", &Quaternion::QuaternionSetComponent)
        .Method("op_Multiply", &Quaternion::QuaternionMultiply)
        .Method("op_Multiply", &Quaternion::QuaternionRotateVector)
        .Method("Dot", &Quaternion::QuaternionDot)
        .Method("op_Equality", &Quaternion::QuaternionEqual)
        .Method("op_Inequality", &Quaternion::QuaternionNotEqual)
        .Method("Angle", &Quaternion::QuaternionAngle)
        .Method("RotateTowards", &Quaternion::QuaternionRotateTowards)
        .Method("AngleAxis", &Quaternion::QuaternionAngleAxis)
        .Method("ToAngleAxis", &Quaternion::QuaternionToAngleAxis)
        .Method("FromToRotation", &Quaternion::QuaternionFromToRotation)
        .Method("SetFromToRotation", &Quaternion::QuaternionSetFromToRotation)
        .Method("LookRotation", &Quaternion::QuaternionLookRotationUp)
        .Method("LookRotation", &Quaternion::QuaternionLookRotation)
        .Method("SetLookRotation", &Quaternion::QuaternionSetLookRotation)
        .Method("SetLookRotation", &Quaternion::QuaternionSetLookRotationUp)
        .Method("Slerp", &Quaternion::QuaternionSlerp)
        .Method("SlerpUnclamped", &Quaternion::QuaternionSlerpUnclamped)
        .Method("Lerp", &Quaternion::QuaternionLerp)
        .Method("LerpUnclamped", &Quaternion::QuaternionLerpUnclamped)
        .Method("Inverse", &Quaternion::QuaternionInverse)
        .Method("get_eulerAngles", &Quaternion::QuaternionGetEulerAngles)
        .Method("set_eulerAngles", &Quaternion::QuaternionSetEulerAngles)
        .Method("Euler", &Quaternion::QuaternionEuler)
        .Method("Euler", &Quaternion::QuaternionEulerFromVector)
        .Override(System::Object::GetHashCodeSlot, &Quaternion::QuaternionHashCode)
        .Override(System::Object::EqualsSlot, &Quaternion::QuaternionEqualsObject)
        .Override(System::Object::ToStringSlot, &Quaternion::QuaternionToString)
        .Method("ToString", &Quaternion::QuaternionToStringFormat);
}
} // namespace DazazEngine
