// The native side of "DazazEngine.Rigidbody2D": its properties, sleep state,
// attached colliders, contact and overlap tests, casts, the distance to a
// collider, forces and the world/body conversions.

#include <algorithm>
#include <limits>

#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/bindings/Physics2DBindingHelpers.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace Rigidbody2DBindings
{
using Physics2DClassBindings::CapacityOf;
using Physics2DClassBindings::CollidersIntoArray;
using Physics2DClassBindings::ConvertHitToScripting;

// Turns calls from managed code into calls on the native Rigidbody2D, one free function per
// managed entry point. Functions receive the scripting object as self and resolve it through this
// helper, which raises instead of handing back a body that does not exist, so callers use the
// reference unchecked. Two macro lists of properties and one of conversions are expanded twice:
// first into functions, then into rows of the call table at the end, which is handed to the
// registration group. Queries that fill a managed array use either a temporary collider list or
// the array's own elements as their buffer.
Rigidbody2D& Body(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Rigidbody2D>(self);
}

// Plain properties: (managed type, name, engine getter, engine setter).
#define RIGIDBODY2D_VALUE_PROPERTIES(X)                                                                                \
    X(float, rotation, GetRotation(), SetRotation(value))                                                              \
    X(float, angularVelocity, GetAngularVelocity(), SetAngularVelocity(value))                                         \
    X(bool, useAutoMass, GetUseAutoMass(), SetUseAutoMass(value))                                                      \
    X(float, mass, GetMass(), SetMass(value))                                                                          \
    X(float, inertia, GetInertia(), SetInertia(value))                                                                 \
    X(float, drag, GetLinearDrag(), SetLinearDrag(value))                                                              \
    X(float, angularDrag, GetAngularDrag(), SetAngularDrag(value))                                                     \
    X(float, gravityScale, GetGravityScale(), SetGravityScale(value))                                                  \
    X(int, bodyType, GetBodyType(), SetBodyType(static_cast<RigidbodyType2D>(value), false))                           \
    X(bool, useFullKinematicContacts, GetUseFullKinematicContacts(), SetUseFullKinematicContacts(value))               \
    X(bool, freezeRotation, GetFreezeRotation(), SetFreezeRotation(value))                                             \
    X(int, constraints, GetConstraints(), SetConstraints(value))                                                       \
    X(bool, simulated, GetSimulated(), SetSimulated(value, true))                                                      \
    X(int, interpolation, GetInterpolation(), SetInterpolation(value))                                                 \
    X(int, sleepMode, GetSleepMode(), SetSleepMode(value))                                                             \
    X(int, collisionDetectionMode, GetCollisionDetection(), SetCollisionDetection(value))
// Getter and Setter are pasted in as whole call expressions, so the setter text in the list relies
// on the parameter here being called value; renaming it breaks every row. For the mass row this
// yields Get_mass, returning static_cast<float>(Body(self).GetMass()), and Set_mass, calling
// SetMass(value). The cast lets a getter whose engine type differs from the managed one, such as
// an enum, share the same template.
#define RIGIDBODY2D_VALUE_PROPERTY(Type, Name, Getter, Setter)                                                         \
    Type Get_##Name(ScriptingObjectPtr self)                                                                           \
    {                                                                                                                  \
        return static_cast<Type>(Body(self).Getter);                                                                   \
    }                                                                                                                  \
    void Set_##Name(ScriptingObjectPtr self, Type value)                                                               \
    {                                                                                                                  \
        Body(self).Setter;                                                                                             \
    }
// Expands to 32 functions, a getter and a setter for each of the 16 rows. The list macro stays
// defined after this because the call table expands it again.
RIGIDBODY2D_VALUE_PROPERTIES(RIGIDBODY2D_VALUE_PROPERTY)
#undef RIGIDBODY2D_VALUE_PROPERTY

#define RIGIDBODY2D_VECTOR_PROPERTIES(X)                                                                               \
    X(position, GetPosition, SetPosition)                                                                              \
    X(velocity, GetVelocity, SetVelocity)                                                                              \
    X(centerOfMass, GetCenterOfMass, SetCenterOfMass)
#define RIGIDBODY2D_VECTOR_PROPERTY(Name, Getter, Setter)                                                              \
    void Get_##Name(ScriptingObjectPtr self, Vector2f* result)                                                         \
    {                                                                                                                  \
        *result = Body(self).Getter();                                                                                 \
    }                                                                                                                  \
    void Set_##Name(ScriptingObjectPtr self, const Vector2f* value)                                                    \
    {                                                                                                                  \
        const Vector2f copy = *value;                                                                                  \
        Body(self).Setter(copy);                                                                                       \
    }
RIGIDBODY2D_VECTOR_PROPERTIES(RIGIDBODY2D_VECTOR_PROPERTY)
#undef RIGIDBODY2D_VECTOR_PROPERTY

void Get_worldCenterOfMass(ScriptingObjectPtr self, Vector2f* result)
{
    *result = Body(self).GetWorldCenterOfMass();
}

// The cast gives the wrapper lookup a plain native pointer, whatever form GetMaterial returns the
// reference in.
ScriptingObjectPtr Get_sharedMaterial(ScriptingObjectPtr self)
{
    return GetScriptingWrapper(static_cast<PhysicsMaterial2D*>(Body(self).GetMaterial()));
}
void Set_sharedMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    // Resolved first, so a missing body raises before the material argument is looked at.
    Rigidbody2D& body = Body(self);
    // The material travels as an instance ID wrapped in a PPtr, so no native material pointer is
    // fetched here, unlike in the getter.
    body.SetMaterial(PPtr<PhysicsMaterial2D>::FromInstanceID(GetInstanceIDFromScriptingObject(material)));
}

// There is no separate counter: the full collider list is gathered and only its size is kept, so
// each read costs as much as the gathering itself.
int Get_attachedColliderCount(ScriptingObjectPtr self)
{
    // The list lives in temporary memory and must not outlive this call.
    Collider2DList colliders(kMemTempAlloc);
    Body(self).GetAttachedColliders(colliders);
    return static_cast<int>(colliders.size());
}

// --- Sleep ---------------------------------------------------------------------

bool IsSleeping(ScriptingObjectPtr self)
{
    return Body(self).IsSleeping();
}
bool IsAwake(ScriptingObjectPtr self)
{
    return Body(self).IsAwake();
}
// Sleep and WakeUp are the two values of one engine switch: true puts the body to sleep, false
// wakes it.
void Sleep(ScriptingObjectPtr self)
{
    Body(self).SetSleeping(true);
}
void WakeUp(ScriptingObjectPtr self)
{
    Body(self).SetSleeping(false);
}

// --- Colliders, contacts and overlaps --------------------------------------------

// The array is checked before the body, so a zero-length array answers 0 even
// for a destroyed body.
int GetAttachedColliders(ScriptingObjectPtr self, ScriptingArrayPtr results)
{
    // The lines below use the array without another null test, so they depend on this raise not
    // returning.
    if (results == nullptr)
        RaiseArgumentNullException("results");
    if (CapacityOf(results) == 0)
        return 0;
    Collider2DList colliders(kMemTempAlloc);
    Body(self).GetAttachedColliders(colliders);
    // The list was gathered in full; the array's length matters only in this copy, and the value
    // returned is the count the helper reports.
    return CollidersIntoArray(colliders, results);
}

// The body is resolved before the collider, so a missing body raises even when the collider is
// null too. A null or destroyed collider is not an error: the answer is simply false.
bool IsTouching(ScriptingObjectPtr self, ScriptingObjectPtr collider)
{
    Rigidbody2D& body = Body(self);
    Collider2D* other = GetNativeOrNull<Collider2D>(collider);
    return other != nullptr && body.IsTouching(*other);
}
// Same order and same null answer as IsTouching, with the contact filter passed on. It has its own
// C++ name because the call table takes the function's address by name.
bool IsTouchingColliderFiltered(ScriptingObjectPtr self, ScriptingObjectPtr collider, const ContactFilter2D* filter)
{
    Rigidbody2D& body = Body(self);
    Collider2D* other = GetNativeOrNull<Collider2D>(collider);
    return other != nullptr && body.IsTouching(*other, *filter);
}
// Without a collider argument, the engine is asked about any contact that passes the filter.
bool IsTouchingFiltered(ScriptingObjectPtr self, const ContactFilter2D* filter)
{
    return Body(self).IsTouching(*filter);
}
bool IsTouchingLayers(ScriptingObjectPtr self, int layerMask)
{
    return Body(self).IsTouchingLayers(layerMask);
}
bool OverlapPoint(ScriptingObjectPtr self, const Vector2f* point)
{
    return Body(self).OverlapPoint(*point);
}
// Keeps the guard order of GetAttachedColliders: a null array raises, a zero-length one answers 0,
// and only then are the body and the filter touched.
int OverlapCollider(ScriptingObjectPtr self, const ContactFilter2D* filter, ScriptingArrayPtr results)
{
    if (results == nullptr)
        RaiseArgumentNullException("results");
    if (CapacityOf(results) == 0)
        return 0;
    Collider2DList colliders(kMemTempAlloc);
    Body(self).OverlapCollider(*filter, colliders);
    return CollidersIntoArray(colliders, results);
}

// --- Casts ---------------------------------------------------------------------

// The caller's array is the buffer: its elements and length are taken before
// the body is resolved; written hits get their colliders' wrappers.
template <typename Query> int HitsIntoArray(ScriptingObjectPtr self, ScriptingArrayPtr results, Query query)
{
    // A zero length skips the element lookup, yet the body is still resolved below. An empty array
    // therefore raises for a missing body here, whereas GetAttachedColliders and OverlapCollider
    // would return 0.
    const int capacity = CapacityOf(results);
    RaycastHit2DRecord* elements = capacity > 0 ? ScriptingArrayElements<RaycastHit2DRecord>(results) : nullptr;
    Rigidbody2D& body = Body(self);
    if (capacity == 0)
        return 0;
    // The query writes raw hit records straight into the managed array and must return no more
    // than capacity, since the loop below trusts the count as its bound.
    const int count = query(body, elements, capacity);
    // Converts in place only what was written. With a capacity of 4 and a count of 2, elements 0
    // and 1 are converted and this loop leaves 2 and 3 alone.
    for (int i = 0; i < count; ++i)
        ConvertHitToScripting(elements[i]);
    return count;
}
int Cast(ScriptingObjectPtr self, const Vector2f* direction, ScriptingArrayPtr results, float distance)
{
    const Vector2f dir = *direction;
    // Capturing by reference is fine because HitsIntoArray runs the query before it returns, while
    // dir and distance are still in scope.
    return HitsIntoArray(self, results,
                         [&](Rigidbody2D& body, RaycastHit2DRecord* hits, int capacity)
                         { return body.Cast(dir, hits, capacity, distance); });
}
int CastFiltered(ScriptingObjectPtr self, const Vector2f* direction, float distance, const ContactFilter2D* filter,
                 ScriptingArrayPtr results)
{
    const Vector2f dir = *direction;
    // Direction and filter are both copied to locals before the array and the body are resolved,
    // so the cast works on the values as they were on entry.
    const ContactFilter2D copy = *filter;
    return HitsIntoArray(self, results,
                         [&](Rigidbody2D& body, RaycastHit2DRecord* hits, int capacity)
                         { return body.Cast(dir, copy, hits, capacity, distance); });
}

// --- Distance --------------------------------------------------------------------

ColliderDistance2DRecord Distance(ScriptingObjectPtr self, ScriptingObjectPtr collider)
{
    Collider2D* other = GetNativeOrNull<Collider2D>(collider);
    if (other == nullptr)
        RaiseArgumentNullException("The collider cannot be null.");
    // Compares native pointers. A collider of this same body is refused, so the loop below never
    // measures the body against one of its own colliders.
    if (other->GetAttachedRigidbody(false) == GetNativeOrNull<Rigidbody2D>(self))
        RaiseArgumentException("The collider cannot be attached to the Rigidbody2D being searched.");
    Collider2DList attached(kMemTempAlloc);
    Body(self).GetAttachedColliders(attached);
    // With no attached colliders or no physics manager, this value-initialised record is returned
    // as it is, before distance is raised to the float maximum.
    ColliderDistance2DRecord best{};
    if (attached.empty() || GetPhysics2DManager() == nullptr)
        return best;
    // Starting at the largest float lets the first valid result with a smaller distance win. If no
    // result is valid, the record goes back with this distance and its initial valid field, so
    // callers must test valid before reading the rest.
    best.distance = std::numeric_limits<float>::max();
    for (Collider2D* own : attached)
    {
        // Results of 3.0, then an invalid one, then -0.5 and -0.5 leave the third collider's
        // record in best: the invalid one is skipped, -0.5 beats 3.0, and the last is not strictly
        // smaller. Negative distances win over positive ones.
        const ColliderDistance2DRecord result = GetPhysics2DManager()->Distance(own, other);
        // Strictly smaller: a tie keeps the earlier collider.
        if (result.valid != 0 && result.distance < best.distance)
            best = result;
    }
    return best;
}

// --- Moves, forces and conversions -------------------------------------------------

void MovePosition(ScriptingObjectPtr self, const Vector2f* position)
{
    const Vector2f copy = *position;
    Body(self).MovePosition(copy);
}
void MoveRotation(ScriptingObjectPtr self, float angle)
{
    Body(self).MoveRotation(angle);
}
// The vector arrives by pointer and is copied before the body is resolved; mode is passed to the
// engine as the plain integer.
void AddForce(ScriptingObjectPtr self, const Vector2f* force, int mode)
{
    const Vector2f copy = *force;
    Body(self).AddForce(copy, mode);
}
void AddRelativeForce(ScriptingObjectPtr self, const Vector2f* force, int mode)
{
    const Vector2f copy = *force;
    Body(self).AddRelativeForce(copy, mode);
}
void AddForceAtPosition(ScriptingObjectPtr self, const Vector2f* force, const Vector2f* position, int mode)
{
    const Vector2f forceCopy = *force;
    const Vector2f positionCopy = *position;
    Body(self).AddForceAtPosition(forceCopy, positionCopy, mode);
}
void AddTorque(ScriptingObjectPtr self, float torque, int mode)
{
    Body(self).AddTorque(torque, mode);
}

// Each name is used three times: as the engine method called, as the suffix of the Convert_
// function and as the end of the registered string. A new entry must match the engine's method
// name exactly.
#define RIGIDBODY2D_CONVERSIONS(X)                                                                                     \
    X(GetPoint)                                                                                                        \
    X(GetRelativePoint)                                                                                                \
    X(GetVector)                                                                                                       \
    X(GetRelativeVector)                                                                                               \
    X(GetPointVelocity)                                                                                                \
    X(GetRelativePointVelocity)
// The input is copied before result is written, so both pointers may refer to the same vector.
#define RIGIDBODY2D_CONVERSION(Name)                                                                                   \
    void Convert_##Name(ScriptingObjectPtr self, const Vector2f* value, Vector2f* result)                              \
    {                                                                                                                  \
        const Vector2f copy = *value;                                                                                  \
        *result = Body(self).Name(copy);                                                                               \
    }
RIGIDBODY2D_CONVERSIONS(RIGIDBODY2D_CONVERSION)
#undef RIGIDBODY2D_CONVERSION

namespace
{
// Builds one table row. name must be a string literal, because it is joined to the class prefix at
// compile time, and function must name a single, non-overloaded function. The row carries no
// trailing comma; whoever uses it adds one.
#define RIGIDBODY2D_CALL(name, function)                                                                               \
    {                                                                                                                  \
        "DazazEngine.Rigidbody2D::" name, &function                                                                    \
    }
// Getter and Setter go unused here but must be accepted, since the list passes four arguments per
// row. The mass row becomes "DazazEngine.Rigidbody2D::get_mass" and
// "DazazEngine.Rigidbody2D::set_mass".
#define RIGIDBODY2D_VALUE_ENTRY(Type, Name, Getter, Setter)                                                            \
    RIGIDBODY2D_CALL("get_" #Name, Get_##Name), RIGIDBODY2D_CALL("set_" #Name, Set_##Name),
// Vector accessors pass their value through a pointer and are registered with an INTERNAL_ prefix,
// unlike the plain value properties.
#define RIGIDBODY2D_VECTOR_ENTRY(Name, Getter, Setter)                                                                 \
    RIGIDBODY2D_CALL("INTERNAL_get_" #Name, Get_##Name), RIGIDBODY2D_CALL("INTERNAL_set_" #Name, Set_##Name),
#define RIGIDBODY2D_CONVERSION_ENTRY(Name) RIGIDBODY2D_CALL("INTERNAL_CALL_Internal_" #Name, Convert_##Name),
// The strings are the lookup names for the managed side, so a changed spelling disconnects that
// call even though this still compiles. The three list expansions end in their own commas, which
// is why none stands between them.
const ScriptingInternalCall kRigidbody2DCalls[] = {
    RIGIDBODY2D_VALUE_PROPERTIES(RIGIDBODY2D_VALUE_ENTRY) RIGIDBODY2D_VECTOR_PROPERTIES(RIGIDBODY2D_VECTOR_ENTRY)
        RIGIDBODY2D_CONVERSIONS(RIGIDBODY2D_CONVERSION_ENTRY)
            RIGIDBODY2D_CALL("INTERNAL_get_worldCenterOfMass", Get_worldCenterOfMass),
    RIGIDBODY2D_CALL("get_sharedMaterial", Get_sharedMaterial),
    RIGIDBODY2D_CALL("set_sharedMaterial", Set_sharedMaterial),
    RIGIDBODY2D_CALL("get_attachedColliderCount", Get_attachedColliderCount),
    RIGIDBODY2D_CALL("INTERNAL_CALL_MovePosition", MovePosition),
    RIGIDBODY2D_CALL("INTERNAL_CALL_MoveRotation", MoveRotation),
    RIGIDBODY2D_CALL("IsSleeping", IsSleeping),
    RIGIDBODY2D_CALL("IsAwake", IsAwake),
    RIGIDBODY2D_CALL("Sleep", Sleep),
    RIGIDBODY2D_CALL("WakeUp", WakeUp),
    RIGIDBODY2D_CALL("GetAttachedColliders", GetAttachedColliders),
    RIGIDBODY2D_CALL("IsTouching", IsTouching),
    RIGIDBODY2D_CALL("INTERNAL_CALL_Internal_IsTouching", IsTouchingColliderFiltered),
    RIGIDBODY2D_CALL("INTERNAL_CALL_IsTouching", IsTouchingFiltered),
    RIGIDBODY2D_CALL("IsTouchingLayers", IsTouchingLayers),
    RIGIDBODY2D_CALL("INTERNAL_CALL_OverlapPoint", OverlapPoint),
    RIGIDBODY2D_CALL("INTERNAL_CALL_OverlapCollider", OverlapCollider),
    RIGIDBODY2D_CALL("INTERNAL_CALL_Cast", Cast),
    RIGIDBODY2D_CALL("INTERNAL_CALL_Internal_Cast", CastFiltered),
    RIGIDBODY2D_CALL("Distance", Distance),
    RIGIDBODY2D_CALL("INTERNAL_CALL_AddForce", AddForce),
    RIGIDBODY2D_CALL("INTERNAL_CALL_AddRelativeForce", AddRelativeForce),
    RIGIDBODY2D_CALL("INTERNAL_CALL_AddForceAtPosition", AddForceAtPosition),
    RIGIDBODY2D_CALL("AddTorque", AddTorque),
};
#undef RIGIDBODY2D_CONVERSION_ENTRY
#undef RIGIDBODY2D_VECTOR_ENTRY
#undef RIGIDBODY2D_VALUE_ENTRY
#undef RIGIDBODY2D_CALL
// 16 value properties give 32 rows, 3 vector properties give 6, the conversions give 6 and the
// rows written out by hand are 24: 32 + 6 + 6 + 24 = 68. Adding a property to a list raises the
// total by 2, a conversion by 1. Only the number is checked, not that the names differ.
static_assert(std::size(kRigidbody2DCalls) == 68, "every Rigidbody2D call once");
// Defined after the table in the same source file, so the table is ready when this object is
// constructed during static initialisation.
const InternalCallGroup kRigidbody2DGroup("DazazEngine.Rigidbody2D", kRigidbody2DCalls);
} // namespace
#undef RIGIDBODY2D_CONVERSIONS
#undef RIGIDBODY2D_VECTOR_PROPERTIES
#undef RIGIDBODY2D_VALUE_PROPERTIES
} // namespace Rigidbody2DBindings
