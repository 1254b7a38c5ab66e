/*
 * Implements an axis-aligned box for scripts, stored as centre and half sizes. Growing and overlap
 * tests are computed here: they go through the minimum and maximum corners, and SetMinMax turns
 * corners back into the stored form. Point, distance and ray queries are left to native calls,
 * which receive addresses of copies. Equality, hash and text are built from the same operations on
 * the two vectors.
 */
#include "managed/engine/Bounds.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
namespace BoundsCalls
{
// The signature text must match the C++ one argument for argument: "&" in the text is a pointer
// here.
ro2ded::InternalCall<bool(Bounds*, Vector3*)>
    contains("DazazEngine.Bounds::INTERNAL_CALL_Internal_Contains(DazazEngine.Bounds&,DazazEngine.Vector3&)");
ro2ded::InternalCall<float(Bounds*, Vector3*)>
    sqrDistance("DazazEngine.Bounds::INTERNAL_CALL_Internal_SqrDistance(DazazEngine.Bounds&,DazazEngine.Vector3&)");
// The ray comes before the box in this call, unlike the other three, and the last argument
// receives the distance.
ro2ded::InternalCall<bool(Ray*, Bounds*, float*)> intersectRay(
    "DazazEngine.Bounds::INTERNAL_CALL_Internal_IntersectRay(DazazEngine.Ray&,DazazEngine.Bounds&,System.Single&)");
// Returns nothing; the closest point is written through the third pointer.
ro2ded::InternalCall<void(Bounds*, Vector3*, Vector3*)>
    closestPoint("DazazEngine.Bounds::INTERNAL_CALL_Internal_GetClosestPoint(DazazEngine.Bounds&,DazazEngine.Vector3&,"
                 "DazazEngine.Vector3&)");

// Builds "Center: " + center + ", Extents: " + extents in two joins, the inner one making the
// first half.
System::String* Format(System::String* center, System::String* extents)
{
    return System::String::Concat(System::String::Concat(System::String::New("Center: "), center),
                                  System::String::New(", Extents: "), extents);
}
} // namespace BoundsCalls

void Bounds::SetMinMax(Vector3 min, Vector3 max)
{
    // The extents must be set first, since the centre is derived from them. Corners (0,0,0) and
    // (4,2,2) give extents (2,1,1) and centre (2,1,1).
    m_Extents = (max - min) * 0.5f;
    m_Center = min + m_Extents;
}

void Bounds::Encapsulate(Vector3 point)
{
    // Both corners are computed as arguments before SetMinMax changes either field. A box from 0
    // to 2 on x that takes in x = 5 becomes 0 to 5, so centre and extent are both 2.5; a point
    // already inside leaves the corners where they were.
    SetMinMax(Vector3::Min(get_min(), point), Vector3::Max(get_max(), point));
}

void Bounds::Encapsulate(Bounds other)
{
    // Taking in two opposite corners is enough for an axis-aligned box. The argument is a copy, so
    // a box can be given to itself without the first step disturbing the second.
    Encapsulate(other.m_Center - other.m_Extents);
    Encapsulate(other.m_Center + other.m_Extents);
}

void Bounds::Expand(float amount)
{
    // The amount is added to the whole size, so half of it goes to each side: Expand(2) turns an
    // extent of 1 into 2 and a size of 2 into 4. A negative amount shrinks the box.
    amount *= 0.5f;
    m_Extents = m_Extents + Vector3{amount, amount, amount};
}

void Bounds::Expand(Vector3 amount)
{
    // The same rule with a separate amount per axis.
    m_Extents = m_Extents + amount * 0.5f;
}

bool Bounds::Intersects(Bounds other) const
{
    const Vector3 min = get_min(), max = get_max(), otherMin = other.get_min(), otherMax = other.get_max();
    // The boxes overlap when their intervals do on all three axes. The comparisons include
    // equality, so boxes that merely touch count: 0 to 1 and 1 to 2 intersect on that axis. A NaN
    // in any compared corner makes the result false.
    return min.x <= otherMax.x && max.x >= otherMin.x && min.y <= otherMax.y && max.y >= otherMin.y &&
           min.z <= otherMax.z && max.z >= otherMin.z;
}

// The queries pass copies, so the native side cannot change this box.
bool Bounds::Contains(Vector3 point) const
{
    return BoundsInternalContains(*this, point);
}
// Static and taking both values as copies, so their addresses can be passed on directly; also
// registered with scripts as Internal_Contains.
bool Bounds::BoundsInternalContains(Bounds bounds, Vector3 point)
{
    return BoundsCalls::contains(&bounds, &point);
}

float Bounds::SqrDistance(Vector3 point) const
{
    // This method is const and the call wants a plain Bounds*, so a local copy is passed.
    Bounds copy = *this;
    return BoundsCalls::sqrDistance(&copy, &point);
}

bool Bounds::IntersectRay(Ray ray) const
{
    // Runs the other overload and drops the distance it reports.
    float distance = 0.0f;
    return IntersectRay(ray, distance);
}

bool Bounds::IntersectRay(Ray ray, float& distance) const
{
    Bounds copy = *this;
    // The caller's distance variable is handed to the native call directly, so what it holds after
    // a miss is up to that call.
    return BoundsCalls::intersectRay(&ray, &copy, &distance);
}

Vector3 Bounds::ClosestPoint(Vector3 point) const
{
    Bounds copy = *this;
    Vector3 result{};
    BoundsCalls::closestPoint(&copy, &point, &result);
    return result;
}

bool Bounds::Equals(System::Object* other) const
{
    if (other == nullptr || other->klass != ro2ded::ClassOf<Bounds>())
        return false;
    const Bounds& b = *static_cast<const Bounds*>(ro2ded::ValueData(other));
    // Vector3::Equals takes an object, hence the boxing of both vectors. This is a different
    // comparison from operator==, which uses the vectors' own ==.
    return m_Center.Equals(ro2ded::Box(b.m_Center)) && m_Extents.Equals(ro2ded::Box(b.m_Extents));
}

int32_t Bounds::GetHashCode() const
{
    // The shift keeps equal halves from cancelling: if both vectors hash to 5 the result is 5 ^ 20
    // = 17, where a plain xor would give 0.
    return m_Center.GetHashCode() ^ (m_Extents.GetHashCode() << 2);
}

System::String* Bounds::ToString() const
{
    // "F1" is the fixed-point format with one decimal, so small differences between boxes do not
    // show in the default text.
    return BoundsCalls::Format(m_Center.ToString(System::String::New("F1")),
                               m_Extents.ToString(System::String::New("F1")));
}

System::String* Bounds::ToString(System::String* format) const
{
    return BoundsCalls::Format(m_Center.ToString(format), m_Extents.ToString(format));
}

void Bounds::DefineClass(ro2ded::ClassBuilder<Bounds>& c)
{
    // Encapsulate, Expand, IntersectRay and ToString are overloaded, so their addresses need a
    // cast naming the wanted signature. The names at the left are what scripts look up and need
    // not match the C++ ones, as op_Equality and BoundsEqual show.
    c.Name(kEngineAssembly, kEngineNamespace, "Bounds")
        .Field("m_Center", &Bounds::m_Center, ro2ded::kFieldPrivate)
        .Field("m_Extents", &Bounds::m_Extents, ro2ded::kFieldPrivate)
        .ConstructorBody(&Bounds::BoundsConstruct)
        .Method("Internal_Contains", &Bounds::BoundsInternalContains)
        .Method("get_center", &Bounds::get_center)
        .Method("set_center", &Bounds::set_center)
        .Method("get_extents", &Bounds::get_extents)
        .Method("set_extents", &Bounds::set_extents)
        .Method("get_size", &Bounds::get_size)
        .Method("set_size", &Bounds::set_size)
        .Method("get_min", &Bounds::get_min)
        .Method("set_min", &Bounds::set_min)
        .Method("get_max", &Bounds::get_max)
        .Method("set_max", &Bounds::set_max)
        .Method("SetMinMax", &Bounds::SetMinMax)
        .Method("Encapsulate", static_cast<void (Bounds::*)(Vector3)>(&Bounds::Encapsulate))
        .Method("Encapsulate", static_cast<void (Bounds::*)(Bounds)>(&Bounds::Encapsulate))
        .Method("Expand", static_cast<void (Bounds::*)(float)>(&Bounds::Expand))
        .Method("Expand", static_cast<void (Bounds::*)(Vector3)>(&Bounds::Expand))
        .Method("Intersects", &Bounds::Intersects)
        .Method("Contains", &Bounds::Contains)
        .Method("SqrDistance", &Bounds::SqrDistance)
        .Method("IntersectRay", static_cast<bool (Bounds::*)(Ray) const>(&Bounds::IntersectRay))
        .Method("IntersectRay", static_cast<bool (Bounds::*)(Ray, float&) const>(&Bounds::IntersectRay))
        .Method("ClosestPoint", &Bounds::ClosestPoint)
        .Method("op_Equality", &Bounds::BoundsEqual)
        .Method("op_Inequality", &Bounds::BoundsNotEqual)
        .Method("Equals", &Bounds::Equals)
        .Method("GetHashCode", &Bounds::GetHashCode)
        .Method("ToString", static_cast<System::String* (Bounds::*)() const>(&Bounds::ToString))
        .Method("ToString", static_cast<System::String* (Bounds::*)(System::String*) const>(&Bounds::ToString));
}
} // namespace DazazEngine
