// The native side of "DazazEngine.Physics", "DazazEngine.ContactPoint",
// "DazazEngine.RaycastHit" and "DazazEngine.PhysicMaterial": argument
// conversion around the physics manager, its scene queries and the physic
// material.

#include <cmath>
#include <cstring>

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsQuery.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/bindings/PhysicsBindings.h"
#include "Runtime/Dynamics/bindings/PhysicsScriptingClasses.h"
#include "Runtime/core/log/FiniteValueCheck.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

// Scripts read the records as their own RaycastHit values.
void RaycastHitToScripting(RaycastHit& hit)
{
    // The field changes meaning here: before the call it holds a native Collider pointer,
    // afterwards the script object that wraps it, stored under the same C++ type. Convert a record
    // once, as the last step before scripts see it. A second call would pass a script object where
    // a native collider is expected, and native code must not follow the pointer after the
    // conversion.
    hit.collider = reinterpret_cast<Collider*>(GetScriptingWrapper(hit.collider));
}

// The native list stays untouched: the records are copied into a new script array and converted
// there, so the caller may pass a temporary. An empty list gives an array of length zero, not
// null.
ScriptingArrayPtr RaycastHitsToScriptingArray(const dynamic_array<RaycastHit>& hits)
{
    ScriptingClassPtr klass = GetPhysicsScriptingClasses().raycastHit;
    // Tested before anything is allocated. The code below uses klass without a further test, so it
    // counts on the raise not returning.
    if (klass == nullptr)
        RaiseNullException("no managed class for RaycastHit");
    const int32_t count = static_cast<int32_t>(hits.size());
    // The element size is the native sizeof(RaycastHit), because the copy below is bytewise. The
    // script struct must therefore keep the same field order, sizes and padding as the native
    // record; a field added on one side alone would shift what scripts read.
    ScriptingArrayPtr array = NewScriptingArray(klass, sizeof(RaycastHit), count);
    // With no records there is nothing to copy, and the element pointer of an empty array is not
    // asked for.
    if (count == 0)
        return array;
    RaycastHit* elements = ScriptingArrayElements<RaycastHit>(array);
    // Copies whole records in one go, so for a moment the script array holds native collider
    // pointers. The loop below has to run before the array is returned.
    std::memcpy(elements, hits.data(), sizeof(RaycastHit) * hits.size());
    // Records without a collider keep their null field as copied; the others are converted in
    // place in the new array.
    for (int32_t i = 0; i < count; ++i)
        if (elements[i].collider != nullptr)
            RaycastHitToScripting(elements[i]);
    return array;
}

namespace PhysicsBindingsDetail
{
// A NaN or an infinity from a script would reach the kit and every body it
// touches: it is refused with a warning naming the member and the object.
bool IsFinite(Dazaz::Component& component, const char* member, const float* values, int count)
{
    // True means that all the values are finite and the caller may go on. The component supplies
    // its name and instance id for the warning, which is why callers resolve the native object
    // before they test the value.
    return CheckFiniteValue(member, component.GetName(), values, count, component.GetInstanceID());
}
// Overload for vectors: it reads x, y and z as three floats in a row starting at x, so it depends
// on Vector3f storing them next to each other without padding.
bool IsFinite(Dazaz::Component& component, const char* member, const Vector3f& value)
{
    return IsFinite(component, member, &value.x, 3);
}

// A cast runs along the unit direction; one whose length is not above 1e-5
// runs no query at all.
bool NormalizeCastDirection(const Vector3f& direction, Vector3f& unit)
{
    // Plain Euclidean length. For direction (0, 3, 4) it is sqrt(0 + 9 + 16) = 5, and the unit
    // vector becomes (0, 0.6, 0.8).
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    // Written as a negated "greater than" so that a NaN length is refused too: each comparison
    // with NaN is false, and the negation turns that into a refusal. With "length <= 1e-5f" a NaN
    // would pass. A direction of (0, 0, 0.000001) has length 1e-6 and is refused as well.
    if (!(length > 1e-5f))
        return false;
    // Written on success alone; after a false answer the caller must not read unit. Since the
    // callers pass maxDistance on unchanged beside this unit vector, the length of the script's
    // direction has no effect on how far a cast reaches: (0, 0, 10) and (0, 0, 1) give the same
    // cast.
    unit = Vector3f(direction.x / length, direction.y / length, direction.z / length);
    return true;
}

// Element count of an optional results array.
int32_t CapacityOf(ScriptingArrayPtr results)
{
    // A null array counts as capacity 0, the same as an empty one, so a query can be called
    // without a separate null case.
    return results != nullptr ? GetScriptingArrayLength(results) : 0;
}

// Partner of CapacityOf: when that answers 0, this answers nullptr, so a query gets either a real
// buffer with its length or the pair nullptr and 0. The null test comes first, because the length
// must not be asked of a null array.
RaycastHit* HitElements(ScriptingArrayPtr results)
{
    return results != nullptr && GetScriptingArrayLength(results) > 0 ? ScriptingArrayElements<RaycastHit>(results)
                                                                      : nullptr;
}

// The hits written into a caller's array become script values in place.
int32_t FinishNonAlloc(ScriptingArrayPtr results, int32_t count)
{
    // Precondition: count comes from a query that was given this same array through HitElements
    // and CapacityOf, and is no larger than that capacity. For a null or empty array elements is
    // nullptr, and count 0 keeps the loop from touching it.
    RaycastHit* elements = HitElements(results);
    // Converts the first count slots and no more. With an array of 8 and a count of 3, slots 0 to
    // 2 are converted; running on to slot 7 would treat script objects left from an earlier call
    // as native colliders.
    for (int32_t i = 0; i < count; ++i)
        RaycastHitToScripting(elements[i]);
    return count;
}

// Counterpart of RaycastHitsToScriptingArray for plain colliders. The result holds object
// references instead of structs, so no bytes are copied from the native list; an empty list gives
// an array of length zero.
ScriptingArrayPtr CollidersToScriptingArray(const dynamic_array<Collider*>& colliders)
{
    // The script class is found through the native type record of Collider, not through the cached
    // physics classes used for RaycastHit.
    ScriptingClassPtr klass = GetScriptingClassForNativeType(Collider::GetClassTypeRecord());
    if (klass == nullptr)
        RaiseNullException("no managed class for Collider");
    const int32_t count = static_cast<int32_t>(colliders.size());
    ScriptingArrayPtr array = NewScriptingArray(klass, sizeof(ScriptingObjectPtr), count);
    // Each native pointer is replaced by its wrapper and stored through the array setter. The
    // native list cannot be copied as a block, because its pointers are not script references.
    for (int32_t i = 0; i < count; ++i)
        SetScriptingArrayElement(array, i, GetScriptingWrapper(colliders[i]));
    return array;
}

// Overlaps into the caller's array go through a temporary native buffer.
template <typename Query> int32_t OverlapIntoArray(ScriptingArrayPtr results, Query query)
{
    // Capacity is the length of the caller's array, or 0 for null. It bounds both the temporary
    // buffer and the number of results the query may report.
    const int32_t capacity = CapacityOf(results);
    // A native buffer is needed because the query writes Collider pointers, while the script array
    // holds wrapper references; the two cannot share storage as the RaycastHit records do. It is
    // released when the function returns.
    dynamic_array<Collider*> buffer(kMemTempAlloc);
    if (capacity > 0)
        buffer.resize_initialized(static_cast<size_t>(capacity), nullptr);
    // The query still runs with capacity 0, but gets nullptr as its buffer. It must return the
    // number of entries it wrote, at most capacity, since the loop below indexes both the buffer
    // and the script array with that count.
    const int32_t count = query(capacity > 0 ? buffer.data() : nullptr, capacity);
    // Slots from count onwards keep what the script had in them. With an array of 4 and 2
    // overlaps, slots 0 and 1 are set while 2 and 3 may show older colliders, so scripts have to
    // go by the returned count.
    for (int32_t i = 0; i < count; ++i)
        SetScriptingArrayElement(results, i, GetScriptingWrapper(buffer[i]));
    return count;
}

// --- Settings ---------------------------------------------------------------

// Without a physics manager (reported) the setters change nothing and the
// getters answer zero.
void GetGravity(Vector3f* result)
{
    // Vectors are written through a result pointer, while the scalar settings below are returned
    // by value; the registered names follow this, with an INTERNAL_ prefix on the vector form. The
    // result is written in both cases, so the script does not read an unset value.
    PhysicsManager* manager = GetPhysicsManagerOrReport();
    *result = manager != nullptr ? manager->GetGravity() : Vector3f(0, 0, 0);
}
void SetGravity(const Vector3f* value)
{
    // Checked before the manager is looked up, so a NaN is refused whether or not there is a
    // manager. Gravity belongs to no object, hence the nullptr where a component's name would
    // stand. One bad component refuses the whole vector and the old gravity stays.
    if (!CheckFiniteValue("Physics.gravity", nullptr, &value->x, 3))
        return;
    if (PhysicsManager* manager = GetPhysicsManagerOrReport())
        manager->SetGravity(*value);
}
float GetDefaultContactOffset()
{
    PhysicsManager* manager = GetPhysicsManagerOrReport();
    // A zero can mean a stored zero or a missing manager; the return value alone does not tell
    // them apart.
    return manager != nullptr ? manager->GetDefaultContactOffset() : 0.0f;
}
void SetDefaultContactOffset(float value)
{
    // The value is handed over unchanged; this layer sets no range of its own for it. The
    // remaining scalar setters work the same way.
    if (PhysicsManager* manager = GetPhysicsManagerOrReport())
        manager->SetDefaultContactOffset(value);
}
float GetBounceThreshold()
{
    PhysicsManager* manager = GetPhysicsManagerOrReport();
    return manager != nullptr ? manager->GetBounceThreshold() : 0.0f;
}
void SetBounceThreshold(float value)
{
    if (PhysicsManager* manager = GetPhysicsManagerOrReport())
        manager->SetBounceThreshold(value);
}
int32_t GetDefaultSolverIterations()
{
    PhysicsManager* manager = GetPhysicsManagerOrReport();
    // Iteration counts follow the same pattern: this is the default held by the manager, while the
    // counts of a single body go through GetBodySolverIterations and its setter.
    return manager != nullptr ? manager->GetDefaultSolverIterations() : 0;
}
void SetDefaultSolverIterations(int32_t value)
{
    if (PhysicsManager* manager = GetPhysicsManagerOrReport())
        manager->SetDefaultSolverIterations(value);
}
int32_t GetDefaultSolverVelocityIterations()
{
    PhysicsManager* manager = GetPhysicsManagerOrReport();
    return manager != nullptr ? manager->GetDefaultSolverVelocityIterations() : 0;
}
void SetDefaultSolverVelocityIterations(int32_t value)
{
    if (PhysicsManager* manager = GetPhysicsManagerOrReport())
        manager->SetDefaultSolverVelocityIterations(value);
}
float GetSleepThreshold()
{
    PhysicsManager* manager = GetPhysicsManagerOrReport();
    return manager != nullptr ? manager->GetSleepThreshold() : 0.0f;
}
void SetSleepThreshold(float value)
{
    if (PhysicsManager* manager = GetPhysicsManagerOrReport())
        manager->SetSleepThreshold(value);
}
bool GetQueriesHitTriggers()
{
    PhysicsManager* manager = GetPhysicsManagerOrReport();
    // For the boolean settings false takes the place of zero when there is no manager.
    return manager != nullptr ? manager->GetQueriesHitTriggers() : false;
}
void SetQueriesHitTriggers(bool value)
{
    if (PhysicsManager* manager = GetPhysicsManagerOrReport())
        manager->SetQueriesHitTriggers(value);
}
bool GetQueriesHitBackfaces()
{
    PhysicsManager* manager = GetPhysicsManagerOrReport();
    return manager != nullptr ? manager->GetQueriesHitBackfaces() : false;
}
void SetQueriesHitBackfaces(bool value)
{
    if (PhysicsManager* manager = GetPhysicsManagerOrReport())
        manager->SetQueriesHitBackfaces(value);
}
void IgnoreCollision(ScriptingObjectPtr collider1, ScriptingObjectPtr collider2, bool ignore)
{
    // Both colliders are resolved before the manager is fetched, so a missing collider raises even
    // when there is no manager to tell. If both are missing, the error is the one for collider1.
    Collider& a = GetNativeOrRaise<Collider>(collider1);
    Collider& b = GetNativeOrRaise<Collider>(collider2);
    if (PhysicsManager* manager = GetPhysicsManagerOrReport())
        manager->IgnoreCollision(a, b, ignore);
}
void IgnoreLayerCollision(int32_t layer1, int32_t layer2, bool ignore)
{
    if (PhysicsManager* manager = GetPhysicsManagerOrReport())
        manager->IgnoreLayerCollision(layer1, layer2, ignore);
}
bool GetIgnoreLayerCollision(int32_t layer1, int32_t layer2)
{
    PhysicsManager* manager = GetPhysicsManagerOrReport();
    // Without a manager the answer is false, that is, the pair of layers is reported as not
    // ignored.
    return manager != nullptr ? manager->GetIgnoreLayerCollision(layer1, layer2) : false;
}

// --- Rays -------------------------------------------------------------------

bool Raycast(const Vector3f* origin, const Vector3f* direction, RaycastHit* hit, float maxDistance, int32_t layerMask,
             int32_t queryTriggerInteraction)
{
    // Cleared before anything can fail, so a cast refused for its direction leaves a hit without a
    // collider. The other fields are not reset, so they mean nothing when the call answers false.
    hit->collider = nullptr;
    Vector3f unit;
    if (!NormalizeCastDirection(*direction, unit))
        return false;
    // The query fills the caller's record directly with a native collider pointer. The ray takes
    // the unit direction, so maxDistance is a real distance along it.
    if (!GetPhysicsQuery().Raycast(Ray(*origin, unit), *hit, layerMask, queryTriggerInteraction, maxDistance))
        return false;
    // Conversion comes last and after success alone; on the false paths the record stays as it is.
    RaycastHitToScripting(*hit);
    return true;
}
// Yes-or-no form of Raycast: no record is passed, so there is nothing to clear beforehand or
// convert afterwards.
bool RaycastTest(const Vector3f* origin, const Vector3f* direction, float maxDistance, int32_t layerMask,
                 int32_t queryTriggerInteraction)
{
    Vector3f unit;
    if (!NormalizeCastDirection(*direction, unit))
        return false;
    return GetPhysicsQuery().RaycastTest(Ray(*origin, unit), layerMask, queryTriggerInteraction, maxDistance);
}
ScriptingArrayPtr RaycastAll(const Vector3f* origin, const Vector3f* direction, float maxDistance, int32_t layerMask,
                             int32_t queryTriggerInteraction)
{
    Vector3f unit;
    // A refused direction answers an empty array instead of null, so a script can loop over the
    // result without a test. It is built by the same converter as a real result, which means a
    // missing managed class raises on this path too.
    if (!NormalizeCastDirection(*direction, unit))
        return RaycastHitsToScriptingArray(dynamic_array<RaycastHit>(kMemTempAlloc));
    // The returned list is a temporary that lives until the end of this statement. That is long
    // enough, because the converter copies the records into the script array before it returns.
    return RaycastHitsToScriptingArray(
        GetPhysicsQuery().RaycastAll(Ray(*origin, unit), layerMask, queryTriggerInteraction, maxDistance));
}
int32_t RaycastNonAlloc(const Vector3f* origin, const Vector3f* direction, ScriptingArrayPtr results, float maxDistance,
                        int32_t layerMask, int32_t queryTriggerInteraction)
{
    Vector3f unit;
    // A refused direction returns 0 and leaves the caller's array untouched, including hits from
    // an earlier call.
    if (!NormalizeCastDirection(*direction, unit))
        return 0;
    // The query writes native records straight into the memory of the script array, with no buffer
    // in between. HitElements and CapacityOf must be given the same array, or the length would not
    // fit the pointer.
    const int32_t count = GetPhysicsQuery().RaycastNonAlloc(
        Ray(*origin, unit), HitElements(results), CapacityOf(results), layerMask, queryTriggerInteraction, maxDistance);
    // Until this call the array holds native pointers in its collider fields, so nothing that lets
    // scripts read the array may come between the query and this line.
    return FinishNonAlloc(results, count);
}

// --- Sweeps -----------------------------------------------------------------

bool CapsuleCast(const Vector3f* point1, const Vector3f* point2, float radius, const Vector3f* direction,
                 RaycastHit* hit, float maxDistance, int32_t layerMask, int32_t queryTriggerInteraction)
{
    // Same order as Raycast: clear the collider, normalise the direction, query, then convert on
    // success.
    hit->collider = nullptr;
    Vector3f unit;
    if (!NormalizeCastDirection(*direction, unit))
        return false;
    // The direction alone is normalised; both end points and the radius go to the query as the
    // script gave them.
    if (!GetPhysicsQuery().CapsuleCast(*point1, *point2, radius, unit, *hit, layerMask, queryTriggerInteraction,
                                       maxDistance))
        return false;
    RaycastHitToScripting(*hit);
    return true;
}
ScriptingArrayPtr CapsuleCastAll(const Vector3f* point1, const Vector3f* point2, float radius,
                                 const Vector3f* direction, float maxDistance, int32_t layerMask,
                                 int32_t queryTriggerInteraction)
{
    Vector3f unit;
    // Same answer as RaycastAll for a direction that is too short: an array of length zero, and no
    // query.
    if (!NormalizeCastDirection(*direction, unit))
        return RaycastHitsToScriptingArray(dynamic_array<RaycastHit>(kMemTempAlloc));
    return RaycastHitsToScriptingArray(GetPhysicsQuery().CapsuleCastAll(*point1, *point2, radius, unit, layerMask,
                                                                        queryTriggerInteraction, maxDistance));
}
int32_t CapsuleCastNonAlloc(const Vector3f* point1, const Vector3f* point2, float radius, const Vector3f* direction,
                            ScriptingArrayPtr results, float maxDistance, int32_t layerMask,
                            int32_t queryTriggerInteraction)
{
    Vector3f unit;
    if (!NormalizeCastDirection(*direction, unit))
        return 0;
    // Follows RaycastNonAlloc: the capsule query fills the script array in place, and
    // FinishNonAlloc then turns the counted records into script values.
    const int32_t count =
        GetPhysicsQuery().CapsuleCastNonAlloc(*point1, *point2, radius, unit, HitElements(results), CapacityOf(results),
                                              layerMask, queryTriggerInteraction, maxDistance);
    return FinishNonAlloc(results, count);
}
// Parameter order differs between the three box casts. Here orientation stands before direction;
// in BoxCastAll it follows direction, and in BoxCastNonAlloc the results array stands between the
// two. Keep each in step with its managed declaration when changing a signature.
bool BoxCast(const Vector3f* center, const Vector3f* halfExtents, const Quaternionf* orientation,
             const Vector3f* direction, RaycastHit* hit, float maxDistance, int32_t layerMask,
             int32_t queryTriggerInteraction)
{
    hit->collider = nullptr;
    Vector3f unit;
    if (!NormalizeCastDirection(*direction, unit))
        return false;
    // The query has an order of its own: direction before orientation, and maxDistance before the
    // hit record, whereas BoxCastAll and BoxCastNonAlloc pass maxDistance last. Check the
    // positions when copying one call to another.
    if (!GetPhysicsQuery().BoxCast(*center, *halfExtents, unit, *orientation, maxDistance, *hit, layerMask,
                                   queryTriggerInteraction))
        return false;
    RaycastHitToScripting(*hit);
    return true;
}
ScriptingArrayPtr BoxCastAll(const Vector3f* center, const Vector3f* halfExtents, const Vector3f* direction,
                             const Quaternionf* orientation, float maxDistance, int32_t layerMask,
                             int32_t queryTriggerInteraction)
{
    Vector3f unit;
    if (!NormalizeCastDirection(*direction, unit))
        return RaycastHitsToScriptingArray(dynamic_array<RaycastHit>(kMemTempAlloc));
    // The box is given by half extents: (1, 1, 1) describes a cube with edges of length 2. They
    // are passed on as they come, and the temporary result is copied into the script array within
    // this statement.
    return RaycastHitsToScriptingArray(GetPhysicsQuery().BoxCastAll(*center, *halfExtents, unit, *orientation,
                                                                    layerMask, queryTriggerInteraction, maxDistance));
}
int32_t BoxCastNonAlloc(const Vector3f* center, const Vector3f* halfExtents, const Vector3f* direction,
                        ScriptingArrayPtr results, const Quaternionf* orientation, float maxDistance, int32_t layerMask,
                        int32_t queryTriggerInteraction)
{
    Vector3f unit;
    if (!NormalizeCastDirection(*direction, unit))
        return 0;
    // Arguments are reordered on the way: the script passes results before orientation, the query
    // takes orientation before the buffer and its capacity.
    const int32_t count =
        GetPhysicsQuery().BoxCastNonAlloc(*center, *halfExtents, unit, *orientation, HitElements(results),
                                          CapacityOf(results), layerMask, queryTriggerInteraction, maxDistance);
    return FinishNonAlloc(results, count);
}

// --- Checks and overlaps ----------------------------------------------------

bool CheckSphere(const Vector3f* position, float radius, int32_t layerMask, int32_t queryTriggerInteraction)
{
    // The checks take no direction and return no hit, so they go straight to the query with
    // neither normalising nor conversion.
    return GetPhysicsQuery().CheckSphere(*position, radius, layerMask, queryTriggerInteraction);
}
bool CheckCapsule(const Vector3f* start, const Vector3f* end, float radius, int32_t layerMask,
                  int32_t queryTriggerInteraction)
{
    return GetPhysicsQuery().CheckCapsule(*start, *end, radius, layerMask, queryTriggerInteraction);
}
bool CheckBox(const Vector3f* center, const Vector3f* halfExtents, const Quaternionf* orientation, int32_t layerMask,
              int32_t queryTriggerInteraction)
{
    return GetPhysicsQuery().CheckBox(*center, *halfExtents, *orientation, layerMask, queryTriggerInteraction);
}
ScriptingArrayPtr OverlapSphere(const Vector3f* position, float radius, int32_t layerMask,
                                int32_t queryTriggerInteraction)
{
    // The allocating overlaps leave the size of the result to the query and build a new script
    // array from its list; the NonAlloc forms are limited by the caller's array instead.
    return CollidersToScriptingArray(
        GetPhysicsQuery().OverlapSphere(*position, radius, layerMask, queryTriggerInteraction));
}
int32_t OverlapSphereNonAlloc(const Vector3f* position, float radius, ScriptingArrayPtr results, int32_t layerMask,
                              int32_t queryTriggerInteraction)
{
    // Capturing by reference is fine here because OverlapIntoArray runs the lambda before it
    // returns, while the parameters are still alive. The buffer and capacity come from
    // OverlapIntoArray, not from the script array directly.
    return OverlapIntoArray(results,
                            [&](Collider** buffer, int32_t capacity)
                            {
                                return GetPhysicsQuery().OverlapSphereNonAlloc(*position, radius, buffer, capacity,
                                                                               layerMask, queryTriggerInteraction);
                            });
}
ScriptingArrayPtr OverlapCapsule(const Vector3f* point0, const Vector3f* point1, float radius, int32_t layerMask,
                                 int32_t queryTriggerInteraction)
{
    return CollidersToScriptingArray(
        GetPhysicsQuery().OverlapCapsule(*point0, *point1, radius, layerMask, queryTriggerInteraction));
}
int32_t OverlapCapsuleNonAlloc(const Vector3f* point0, const Vector3f* point1, float radius, ScriptingArrayPtr results,
                               int32_t layerMask, int32_t queryTriggerInteraction)
{
    // Same path as OverlapSphereNonAlloc; the lambda differs in the shape it passes on, here two
    // points and a radius.
    return OverlapIntoArray(results,
                            [&](Collider** buffer, int32_t capacity)
                            {
                                return GetPhysicsQuery().OverlapCapsuleNonAlloc(
                                    *point0, *point1, radius, buffer, capacity, layerMask, queryTriggerInteraction);
                            });
}
ScriptingArrayPtr OverlapBox(const Vector3f* center, const Vector3f* halfExtents, const Quaternionf* orientation,
                             int32_t layerMask, int32_t queryTriggerInteraction)
{
    return CollidersToScriptingArray(
        GetPhysicsQuery().OverlapBox(*center, *halfExtents, *orientation, layerMask, queryTriggerInteraction));
}
int32_t OverlapBoxNonAlloc(const Vector3f* center, const Vector3f* halfExtents, ScriptingArrayPtr results,
                           const Quaternionf* orientation, int32_t layerMask, int32_t queryTriggerInteraction)
{
    // The lambda also settles the argument order: the script's results array comes before
    // orientation, but the query expects orientation first and then the buffer.
    return OverlapIntoArray(results,
                            [&](Collider** buffer, int32_t capacity)
                            {
                                return GetPhysicsQuery().OverlapBoxNonAlloc(*center, *halfExtents, *orientation, buffer,
                                                                            capacity, layerMask,
                                                                            queryTriggerInteraction);
                            });
}

// --- Placed colliders -------------------------------------------------------

Collider& RequiredCollider(ScriptingObjectPtr collider, const char* parameterName)
{
    // Differs from GetNativeOrRaise, which the self arguments use: the error raised here is an
    // argument error that names the parameter, so a script with two colliders can tell which one
    // is missing.
    Object* native = GetCachedNativePtr(collider);
    if (native == nullptr)
        RaiseArgumentNullException(parameterName);
    // A static cast does no type test, so this relies on the managed parameter being declared as a
    // collider. The null case has been dealt with above.
    return *static_cast<Collider*>(native);
}
bool ComputePenetration(ScriptingObjectPtr colliderA, const Vector3f* positionA, const Quaternionf* rotationA,
                        ScriptingObjectPtr colliderB, const Vector3f* positionB, const Quaternionf* rotationB,
                        Vector3f* direction, float* distance)
{
    // colliderA is resolved first, so when both are missing the error names colliderA. No query
    // runs unless both exist.
    Collider& a = RequiredCollider(colliderA, "colliderA");
    Collider& b = RequiredCollider(colliderB, "colliderB");
    // Each collider is passed with the position and rotation given by the script, so a script can
    // test a pose without moving the object. The query writes direction and distance through
    // references to the script's variables.
    return GetPhysicsQuery().ComputePenetration(a, *positionA, *rotationA, b, *positionB, *rotationB, *direction,
                                                *distance);
}
void ClosestPoint(const Vector3f* point, ScriptingObjectPtr collider, const Vector3f* position,
                  const Quaternionf* rotation, Vector3f* result)
{
    // The pose again comes from the caller. Note that the script passes the point first, while the
    // query takes it last.
    Collider& target = RequiredCollider(collider, "collider");
    *result = GetPhysicsQuery().ClosestPoint(target, *position, *rotation, *point);
}

// --- Contact points and hits ------------------------------------------------

ScriptingObjectPtr ColliderFromInstanceId(int32_t instanceID)
{
    // Only a collider: any other object under the id answers null.
    PPtr<Collider> collider;
    collider.SetInstanceID(instanceID);
    return GetScriptingWrapper(collider.Get());
}
// A missing collider does not raise here: GetNativeOrNull lets the query receive a null pointer,
// in contrast to RequiredCollider. The hit's parts arrive as separate arguments, with the result
// pointer in first place.
void CalculateRaycastTexCoord(Vector2f* result, ScriptingObjectPtr collider, const Vector2f* barycentric,
                              const Vector3f* point, int32_t faceIndex, int32_t textureChannel)
{
    *result = GetPhysicsQuery().CalculateRaycastTexCoord(GetNativeOrNull<Collider>(collider), *barycentric, *point,
                                                         faceIndex, textureChannel);
}

// --- Physic material --------------------------------------------------------

PhysicMaterial& MaterialOf(ScriptingObjectPtr self)
{
    // Returns a reference or raises, so the material getters and setters below need no null test
    // of their own.
    return GetNativeOrRaise<PhysicMaterial>(self);
}
void CreateDynamicsMaterial(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    // A refused name is an empty one, as a null name is.
    core::string text;
    // The name is converted into a local string before the material is created and is applied
    // further down. The return value is not used, because an empty name is acceptable.
    ScriptingStringToCoreStringChecked(name, "PhysicMaterial", "name", text);
    // The object is made from PhysicMaterial's own type record, which is what makes the static
    // cast valid. The id argument is kInstanceIDNone, so no particular id is asked for.
    PhysicMaterial* material = static_cast<PhysicMaterial*>(
        Object::CreateByType(PhysicMaterial::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
    // The order matters: the material gets its default values first, is then awakened with them,
    // and is named after that. Awakening before the reset would start it from values that are not
    // yet set.
    material->Reset();
    material->ResetFromContext();
    material->AwakeAfterLoad(kDefaultAwakeFromLoad);
    material->SetName(text.c_str());
    // Connected last, so the script object is tied to a material that is already set up and named.
    // From here on MaterialOf finds the native object through self.
    ConnectScriptingWrapper(self, material);
}
float GetDynamicFriction(ScriptingObjectPtr self)
{
    return MaterialOf(self).GetDynamicFriction();
}
void SetDynamicFriction(ScriptingObjectPtr self, float value)
{
    // Passed on unchanged; this layer adds no range or finite test for the material's values.
    MaterialOf(self).SetDynamicFriction(value);
}
float GetStaticFriction(ScriptingObjectPtr self)
{
    return MaterialOf(self).GetStaticFriction();
}
void SetStaticFriction(ScriptingObjectPtr self, float value)
{
    MaterialOf(self).SetStaticFriction(value);
}
float GetBounciness(ScriptingObjectPtr self)
{
    return MaterialOf(self).GetBounciness();
}
void SetBounciness(ScriptingObjectPtr self, float value)
{
    MaterialOf(self).SetBounciness(value);
}
int32_t GetFrictionCombine(ScriptingObjectPtr self)
{
    // Both combine modes cross the boundary as plain int32 values, in the getters as well as the
    // setters.
    return MaterialOf(self).GetFrictionCombine();
}
void SetFrictionCombine(ScriptingObjectPtr self, int32_t value)
{
    MaterialOf(self).SetFrictionCombine(value);
}
int32_t GetBounceCombine(ScriptingObjectPtr self)
{
    return MaterialOf(self).GetBounceCombine();
}
void SetBounceCombine(ScriptingObjectPtr self, int32_t value)
{
    MaterialOf(self).SetBounceCombine(value);
}

// --- Box collider shape -----------------------------------------------------

void GetBoxColliderCenter(ScriptingObjectPtr self, Vector3f* result)
{
    *result = GetNativeOrRaise<BoxCollider>(self).GetCenter();
}
void SetBoxColliderCenter(ScriptingObjectPtr self, const Vector3f* value)
{
    // The box is resolved first because the check needs its name and id for the warning. A refused
    // vector leaves the old centre in place, and the script gets no exception for it.
    BoxCollider& box = GetNativeOrRaise<BoxCollider>(self);
    if (PhysicsBindingsDetail::IsFinite(box, "BoxCollider.center", *value))
        box.SetCenter(*value);
}
void GetBoxColliderSize(ScriptingObjectPtr self, Vector3f* result)
{
    *result = GetNativeOrRaise<BoxCollider>(self).GetSize();
}
void SetBoxColliderSize(ScriptingObjectPtr self, const Vector3f* value)
{
    BoxCollider& box = GetNativeOrRaise<BoxCollider>(self);
    // Same pattern as the centre: one component that is not finite refuses the whole size, so the
    // box is not left with a half-applied value.
    if (PhysicsBindingsDetail::IsFinite(box, "BoxCollider.size", *value))
        box.SetSize(*value);
}

// --- Collider materials -----------------------------------------------------

ScriptingObjectPtr GetColliderMaterial(ScriptingObjectPtr self)
{
    // Reading this property can change the collider: if it does not yet have a material of its
    // own, one is made for it and stored. Changes a script makes to the returned material
    // therefore stay with this collider.
    Collider& collider = GetNativeOrRaise<Collider>(self);
    PPtr<PhysicMaterial> current;
    // The collider stores its material as an instance id, so the id has to be resolved to an
    // object first; material is null when it leads to none.
    current.SetInstanceID(collider.GetMaterialInstanceID());
    PhysicMaterial* material = current.Get();
    // The collider's own copy, made once and kept as its material.
    PhysicMaterial* owned = PhysicMaterial::GetInstantiatedMaterial(material, collider);
    // Stores the copy only if one was made. Example: the collider refers to shared material A; the
    // first read gets copy B and stores its id, the second finds B as the current material, gets B
    // back and writes nothing. Without the store, a later read would start from A again.
    if (owned != material)
        collider.SetMaterial(owned->GetInstanceID());
    return GetScriptingWrapper(owned);
}
void SetColliderMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    Collider& collider = GetNativeOrRaise<Collider>(self);
    // Just the instance id of the material is handed over, and no copy is made here. A later read
    // through GetColliderMaterial is what gives the collider its own.
    collider.SetMaterial(GetInstanceIDFromScriptingObject(material));
}

// --- Rigid bodies -----------------------------------------------------------

Rigidbody& BodyOf(ScriptingObjectPtr self)
{
    // Entry point for the body functions: it returns a reference or raises, so they can use the
    // result directly in one expression.
    return GetNativeOrRaise<Rigidbody>(self);
}
// clang-format off
float GetBodyMass(ScriptingObjectPtr self) { return BodyOf(self).GetMass(); }
// Pattern of the checked setters: resolve the body, test the value under the name scripts know,
// and store it if it passes. A scalar is passed by address with count 1, a vector through the
// Vector3f overload. Setting the mass to NaN logs a warning and leaves the old mass.
void SetBodyMass(ScriptingObjectPtr self, float value) { Rigidbody& body = BodyOf(self); if (IsFinite(body, "Rigidbody.mass", &value, 1)) body.SetMass(value); }
float GetBodyDrag(ScriptingObjectPtr self) { return BodyOf(self).GetDrag(); }
void SetBodyDrag(ScriptingObjectPtr self, float value) { Rigidbody& body = BodyOf(self); if (IsFinite(body, "Rigidbody.drag", &value, 1)) body.SetDrag(value); }
float GetBodyAngularDrag(ScriptingObjectPtr self) { return BodyOf(self).GetAngularDrag(); }
void SetBodyAngularDrag(ScriptingObjectPtr self, float value) { Rigidbody& body = BodyOf(self); if (IsFinite(body, "Rigidbody.angularDrag", &value, 1)) body.SetAngularDrag(value); }
bool GetBodyUseGravity(ScriptingObjectPtr self) { return BodyOf(self).GetUseGravity(); }
// Booleans have no bad values to refuse, so these setters go straight to the body.
void SetBodyUseGravity(ScriptingObjectPtr self, bool value) { BodyOf(self).SetUseGravity(value); }
bool GetBodyIsKinematic(ScriptingObjectPtr self) { return BodyOf(self).GetIsKinematic(); }
void SetBodyIsKinematic(ScriptingObjectPtr self, bool value) { BodyOf(self).SetIsKinematic(value); }
void GetBodyVelocity(ScriptingObjectPtr self, Vector3f* result) { *result = BodyOf(self).GetVelocity(); }
void SetBodyVelocity(ScriptingObjectPtr self, const Vector3f* value) { Rigidbody& body = BodyOf(self); if (IsFinite(body, "Rigidbody.velocity", *value)) body.SetVelocity(*value); }
// The force is tested, the mode is passed on as an int32. A refused force adds nothing at all.
void BodyAddForce(ScriptingObjectPtr self, const Vector3f* force, int32_t mode) { Rigidbody& body = BodyOf(self); if (IsFinite(body, "Rigidbody.AddForce", *force)) body.AddForce(*force, mode); }
void BodySleep(ScriptingObjectPtr self) { BodyOf(self).Sleep(); }
void BodyWakeUp(ScriptingObjectPtr self) { BodyOf(self).WakeUp(); }
bool BodyIsSleeping(ScriptingObjectPtr self) { return BodyOf(self).IsSleeping(); }
// clang-format on
void BodyAddExplosionForce(ScriptingObjectPtr self, float force, const Vector3f* position, float radius,
                           float upwardsModifier, int32_t mode)
{
    Rigidbody& body = BodyOf(self);
    // Packs the three scalars so that one check, with one warning text, covers them together. The
    // order matches the wording of that text, and the 3 below must follow if an entry is added.
    const float values[] = {force, radius, upwardsModifier};
    // The position is tested first and && stops at the first failure, so a bad position gives one
    // warning and the scalars are not looked at. The force is applied if both tests pass.
    if (IsFinite(body, "Rigidbody.AddExplosionForce position", *position) &&
        IsFinite(body, "Rigidbody.AddExplosionForce force, radius and upwards modifier", values, 3))
        body.AddExplosionForce(force, *position, radius, upwardsModifier, mode);
}
// clang-format off
float GetBodyMaxDepenetrationVelocity(ScriptingObjectPtr self) { return BodyOf(self).GetMaxDepenetrationVelocity(); }
void SetBodyMaxDepenetrationVelocity(ScriptingObjectPtr self, float value) { BodyOf(self).SetMaxDepenetrationVelocity(value); }
bool GetBodyFreezeRotation(ScriptingObjectPtr self) { return BodyOf(self).GetFreezeRotation(); }
void SetBodyFreezeRotation(ScriptingObjectPtr self, bool value) { BodyOf(self).SetFreezeRotation(value); }
int32_t GetBodyConstraints(ScriptingObjectPtr self) { return BodyOf(self).GetConstraints(); }
// Constraints, collision detection mode and interpolation all cross as int32; turning the number
// into a setting is left to the body.
void SetBodyConstraints(ScriptingObjectPtr self, int32_t value) { BodyOf(self).SetConstraints(value); }
int32_t GetBodyCollisionDetectionMode(ScriptingObjectPtr self) { return BodyOf(self).GetCollisionDetectionMode(); }
void SetBodyCollisionDetectionMode(ScriptingObjectPtr self, int32_t value) { BodyOf(self).SetCollisionDetectionMode(value); }
bool GetBodyDetectCollisions(ScriptingObjectPtr self) { return BodyOf(self).GetDetectCollisions(); }
void SetBodyDetectCollisions(ScriptingObjectPtr self, bool value) { BodyOf(self).SetDetectCollisions(value); }
int32_t GetBodyInterpolation(ScriptingObjectPtr self) { return BodyOf(self).GetInterpolation(); }
void SetBodyInterpolation(ScriptingObjectPtr self, int32_t value) { BodyOf(self).SetInterpolation(value); }
int32_t GetBodySolverIterations(ScriptingObjectPtr self) { return BodyOf(self).GetSolverIterations(); }
// Sets the count for this one body. The default for the scene is a separate setting, reached
// through SetDefaultSolverIterations.
void SetBodySolverIterations(ScriptingObjectPtr self, int32_t value) { BodyOf(self).SetSolverIterations(value); }
int32_t GetBodySolverVelocityIterations(ScriptingObjectPtr self) { return BodyOf(self).GetSolverVelocityIterations(); }
void SetBodySolverVelocityIterations(ScriptingObjectPtr self, int32_t value) { BodyOf(self).SetSolverVelocityIterations(value); }
float GetBodySleepThreshold(ScriptingObjectPtr self) { return BodyOf(self).GetSleepThreshold(); }
void SetBodySleepThreshold(ScriptingObjectPtr self, float value) { BodyOf(self).SetSleepThreshold(value); }
float GetBodyMaxAngularVelocity(ScriptingObjectPtr self) { return BodyOf(self).GetMaxAngularVelocity(); }
void SetBodyMaxAngularVelocity(ScriptingObjectPtr self, float value) { BodyOf(self).SetMaxAngularVelocity(value); }
void GetBodyAngularVelocity(ScriptingObjectPtr self, Vector3f* result) { *result = BodyOf(self).GetAngularVelocity(); }
void SetBodyAngularVelocity(ScriptingObjectPtr self, const Vector3f* value) { Rigidbody& body = BodyOf(self); if (IsFinite(body, "Rigidbody.angularVelocity", *value)) body.SetAngularVelocity(*value); }
void GetBodyCenterOfMass(ScriptingObjectPtr self, Vector3f* result) { *result = BodyOf(self).GetCenterOfMass(); }
void SetBodyCenterOfMass(ScriptingObjectPtr self, const Vector3f* value) { Rigidbody& body = BodyOf(self); if (IsFinite(body, "Rigidbody.centerOfMass", *value)) body.SetCenterOfMass(*value); }
// The world-space centre has a getter but no setter; scripts move it through the body's centre of
// mass or its pose.
void GetBodyWorldCenterOfMass(ScriptingObjectPtr self, Vector3f* result) { *result = BodyOf(self).GetWorldCenterOfMass(); }
void GetBodyInertiaTensorRotation(ScriptingObjectPtr self, Quaternionf* result) { *result = BodyOf(self).GetInertiaTensorRotation(); }
void SetBodyInertiaTensorRotation(ScriptingObjectPtr self, const Quaternionf* value) { BodyOf(self).SetInertiaTensorRotation(*value); }
void GetBodyInertiaTensor(ScriptingObjectPtr self, Vector3f* result) { *result = BodyOf(self).GetInertiaTensor(); }
void SetBodyInertiaTensor(ScriptingObjectPtr self, const Vector3f* value) { Rigidbody& body = BodyOf(self); if (IsFinite(body, "Rigidbody.inertiaTensor", *value)) body.SetInertiaTensor(*value); }
void GetBodyPosition(ScriptingObjectPtr self, Vector3f* result) { *result = BodyOf(self).GetPosition(); }
// Calls SetPosition on the body, whereas BodyMovePosition below goes to the separate MovePosition.
// Both check the vector, each under its own name, so the warning tells which one the script used.
void SetBodyPosition(ScriptingObjectPtr self, const Vector3f* value) { Rigidbody& body = BodyOf(self); if (IsFinite(body, "Rigidbody.position", *value)) body.SetPosition(*value); }
void GetBodyRotation(ScriptingObjectPtr self, Quaternionf* result) { *result = BodyOf(self).GetRotation(); }
void SetBodyRotation(ScriptingObjectPtr self, const Quaternionf* value) { BodyOf(self).SetRotation(*value); }
void BodySetDensity(ScriptingObjectPtr self, float density) { BodyOf(self).SetDensity(density); }
void BodyAddRelativeForce(ScriptingObjectPtr self, const Vector3f* force, int32_t mode) { Rigidbody& body = BodyOf(self); if (IsFinite(body, "Rigidbody.AddRelativeForce", *force)) body.AddRelativeForce(*force, mode); }
void BodyAddTorque(ScriptingObjectPtr self, const Vector3f* torque, int32_t mode) { Rigidbody& body = BodyOf(self); if (IsFinite(body, "Rigidbody.AddTorque", *torque)) body.AddTorque(*torque, mode); }
void BodyAddRelativeTorque(ScriptingObjectPtr self, const Vector3f* torque, int32_t mode) { Rigidbody& body = BodyOf(self); if (IsFinite(body, "Rigidbody.AddRelativeTorque", *torque)) body.AddRelativeTorque(*torque, mode); }
void BodyMovePosition(ScriptingObjectPtr self, const Vector3f* position) { Rigidbody& body = BodyOf(self); if (IsFinite(body, "Rigidbody.MovePosition", *position)) body.MovePosition(*position); }
void BodyMoveRotation(ScriptingObjectPtr self, const Quaternionf* rotation) { BodyOf(self).MoveRotation(*rotation); }
void BodyResetCenterOfMass(ScriptingObjectPtr self) { BodyOf(self).ResetCenterOfMass(); }
void BodyResetInertiaTensor(ScriptingObjectPtr self) { BodyOf(self).ResetInertiaTensor(); }
// The point is handed over as given and the velocity is written to result. This form and
// BodyGetPointVelocity differ in the body method they call, so do not merge them.
void BodyGetRelativePointVelocity(ScriptingObjectPtr self, const Vector3f* point, Vector3f* result) { *result = BodyOf(self).GetRelativePointVelocity(*point); }
void BodyGetPointVelocity(ScriptingObjectPtr self, const Vector3f* point, Vector3f* result) { *result = BodyOf(self).GetPointVelocity(*point); }
// clang-format on
void BodyAddForceAtPosition(ScriptingObjectPtr self, const Vector3f* force, const Vector3f* position, int32_t mode)
{
    Rigidbody& body = BodyOf(self);
    // Force and position must both be finite. A bad force ends the test before the position is
    // looked at, so one call logs at most one of the two warnings, and nothing is applied.
    if (IsFinite(body, "Rigidbody.AddForceAtPosition force", *force) &&
        IsFinite(body, "Rigidbody.AddForceAtPosition position", *position))
        body.AddForceAtPosition(*force, *position, mode);
}
// Only the point: the squared distance stays inside.
void BodyClosestPointOnBounds(ScriptingObjectPtr self, const Vector3f* position, Vector3f* result)
{
    // Exists because the body's method needs somewhere to write the squared distance; the closest
    // point goes directly into the script's result.
    float sqrDistance = 0;
    BodyOf(self).ClosestPointOnBounds(*position, *result, sqrDistance);
}
// The direction is checked before the body: a degenerate sweep of a
// destroyed body answers without raising.
bool BodySweepTest(ScriptingObjectPtr self, const Vector3f* direction, RaycastHit* hit, float maxDistance,
                   int32_t queryTriggerInteraction)
{
    // The collider is cleared before the direction test, so the early return leaves no stale
    // collider in the script's record.
    hit->collider = nullptr;
    Vector3f unit;
    if (!NormalizeCastDirection(*direction, unit))
        return false;
    Rigidbody& body = BodyOf(self);
    // SweepTest takes the hit as its last argument, after the distance and the trigger setting,
    // unlike the scene queries above. It fills in a native collider, which is converted below on
    // success.
    if (!body.SweepTest(unit, maxDistance, queryTriggerInteraction, *hit))
        return false;
    RaycastHitToScripting(*hit);
    return true;
}
ScriptingArrayPtr BodySweepTestAll(ScriptingObjectPtr self, const Vector3f* direction, float maxDistance,
                                   int32_t queryTriggerInteraction)
{
    Vector3f unit;
    // Same order as BodySweepTest: a direction that is too short answers an empty array before
    // self is resolved, so a destroyed body raises only when the direction is usable.
    if (!NormalizeCastDirection(*direction, unit))
        return RaycastHitsToScriptingArray(dynamic_array<RaycastHit>(kMemTempAlloc));
    Rigidbody& body = BodyOf(self);
    // The list returned by the body is a temporary; its records are copied into the script array
    // before it is released.
    return RaycastHitsToScriptingArray(body.SweepTestAll(unit, maxDistance, queryTriggerInteraction));
}
ScriptingObjectPtr GetColliderAttachedRigidbody(ScriptingObjectPtr self)
{
    // The collider in self has to exist or the call raises; the body it belongs to is looked up
    // from it and handed back as a wrapper.
    return GetScriptingWrapper(GetNativeOrRaise<Collider>(self).GetAttachedRigidbody());
}
bool GetColliderEnabled(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Collider>(self).GetEnabled();
}
void SetColliderEnabled(ScriptingObjectPtr self, bool enabled)
{
    GetNativeOrRaise<Collider>(self).SetEnabled(enabled);
}

// The stored vectors as they stand; the next fixed step applies them.
// clang-format off
ConstantForce& ForceOf(ScriptingObjectPtr self) { return GetNativeOrRaise<ConstantForce>(self); }
void GetConstantForce(ScriptingObjectPtr self, Vector3f* result) { *result = ForceOf(self).GetForce(); }
// There is no setter: GetForce returns a reference to the stored vector and the assignment writes
// through it. If GetForce were changed to return a copy, this line could still compile, but the
// new value would be lost. The three setters below rely on their getters in the same way.
void SetConstantForce(ScriptingObjectPtr self, const Vector3f* value) { ConstantForce& force = ForceOf(self); if (IsFinite(force, "ConstantForce.force", *value)) force.GetForce() = *value; }
void GetConstantRelativeForce(ScriptingObjectPtr self, Vector3f* result) { *result = ForceOf(self).GetRelativeForce(); }
// The four vectors are independent of each other: a refused relative force leaves both itself and
// the plain force as they were.
void SetConstantRelativeForce(ScriptingObjectPtr self, const Vector3f* value) { ConstantForce& force = ForceOf(self); if (IsFinite(force, "ConstantForce.relativeForce", *value)) force.GetRelativeForce() = *value; }
void GetConstantTorque(ScriptingObjectPtr self, Vector3f* result) { *result = ForceOf(self).GetTorque(); }
void SetConstantTorque(ScriptingObjectPtr self, const Vector3f* value) { ConstantForce& force = ForceOf(self); if (IsFinite(force, "ConstantForce.torque", *value)) force.GetTorque() = *value; }
void GetConstantRelativeTorque(ScriptingObjectPtr self, Vector3f* result) { *result = ForceOf(self).GetRelativeTorque(); }
void SetConstantRelativeTorque(ScriptingObjectPtr self, const Vector3f* value) { ConstantForce& force = ForceOf(self); if (IsFinite(force, "ConstantForce.relativeTorque", *value)) force.GetRelativeTorque() = *value; }
// clang-format on

#define PHYSICS_CALL(name, body)                                                                                       \
    {                                                                                                                  \
        "DazazEngine.Physics::" name, &body                                                                            \
    }
// The macro joins adjacent string literals, so name must be a literal and not a variable.
// PHYSICS_CALL("IgnoreCollision", IgnoreCollision) becomes
// {"DazazEngine.Physics::IgnoreCollision", &IgnoreCollision}. The string is the name scripts use
// and may differ from the C++ function, as Internal_Raycast does from Raycast; the compiler does
// not notice a misspelt one.
const ScriptingInternalCall kPhysicsCalls[] = {
    PHYSICS_CALL("INTERNAL_get_gravity", GetGravity),
    PHYSICS_CALL("INTERNAL_set_gravity", SetGravity),
    PHYSICS_CALL("get_defaultContactOffset", GetDefaultContactOffset),
    PHYSICS_CALL("set_defaultContactOffset", SetDefaultContactOffset),
    PHYSICS_CALL("get_bounceThreshold", GetBounceThreshold),
    PHYSICS_CALL("set_bounceThreshold", SetBounceThreshold),
    PHYSICS_CALL("get_defaultSolverIterations", GetDefaultSolverIterations),
    PHYSICS_CALL("set_defaultSolverIterations", SetDefaultSolverIterations),
    PHYSICS_CALL("get_defaultSolverVelocityIterations", GetDefaultSolverVelocityIterations),
    PHYSICS_CALL("set_defaultSolverVelocityIterations", SetDefaultSolverVelocityIterations),
    PHYSICS_CALL("get_sleepThreshold", GetSleepThreshold),
    PHYSICS_CALL("set_sleepThreshold", SetSleepThreshold),
    PHYSICS_CALL("get_queriesHitTriggers", GetQueriesHitTriggers),
    PHYSICS_CALL("set_queriesHitTriggers", SetQueriesHitTriggers),
    PHYSICS_CALL("get_queriesHitBackfaces", GetQueriesHitBackfaces),
    PHYSICS_CALL("set_queriesHitBackfaces", SetQueriesHitBackfaces),
    PHYSICS_CALL("IgnoreCollision", IgnoreCollision),
    PHYSICS_CALL("IgnoreLayerCollision", IgnoreLayerCollision),
    PHYSICS_CALL("GetIgnoreLayerCollision", GetIgnoreLayerCollision),
    PHYSICS_CALL("INTERNAL_CALL_Internal_Raycast", Raycast),
    PHYSICS_CALL("INTERNAL_CALL_Internal_RaycastTest", RaycastTest),
    PHYSICS_CALL("INTERNAL_CALL_RaycastAll", RaycastAll),
    PHYSICS_CALL("INTERNAL_CALL_RaycastNonAlloc", RaycastNonAlloc),
    PHYSICS_CALL("INTERNAL_CALL_Internal_CapsuleCast", CapsuleCast),
    PHYSICS_CALL("INTERNAL_CALL_CapsuleCastAll", CapsuleCastAll),
    PHYSICS_CALL("INTERNAL_CALL_CapsuleCastNonAlloc", CapsuleCastNonAlloc),
    PHYSICS_CALL("INTERNAL_CALL_Internal_BoxCast", BoxCast),
    PHYSICS_CALL("INTERNAL_CALL_BoxCastAll", BoxCastAll),
    PHYSICS_CALL("INTERNAL_CALL_BoxCastNonAlloc", BoxCastNonAlloc),
    PHYSICS_CALL("INTERNAL_CALL_CheckSphere", CheckSphere),
    PHYSICS_CALL("INTERNAL_CALL_CheckCapsule", CheckCapsule),
    PHYSICS_CALL("INTERNAL_CALL_CheckBox", CheckBox),
    PHYSICS_CALL("INTERNAL_CALL_OverlapSphere", OverlapSphere),
    PHYSICS_CALL("INTERNAL_CALL_OverlapSphereNonAlloc", OverlapSphereNonAlloc),
    PHYSICS_CALL("INTERNAL_CALL_OverlapCapsule", OverlapCapsule),
    PHYSICS_CALL("INTERNAL_CALL_OverlapCapsuleNonAlloc", OverlapCapsuleNonAlloc),
    PHYSICS_CALL("INTERNAL_CALL_OverlapBox", OverlapBox),
    PHYSICS_CALL("INTERNAL_CALL_OverlapBoxNonAlloc", OverlapBoxNonAlloc),
    PHYSICS_CALL("INTERNAL_CALL_ComputePenetration", ComputePenetration),
    PHYSICS_CALL("INTERNAL_CALL_ClosestPoint", ClosestPoint),
};
#undef PHYSICS_CALL
// Ties the table to its script class. Nothing else here uses the object by name, so it may look
// unused, but removing it would leave the table without a user. The same holds for the groups
// below.
const InternalCallGroup kPhysicsGroup("DazazEngine.Physics", kPhysicsCalls);

// Few enough entries to write the class prefix out in full. The functions come from two sections
// above: materials from the collider part, the attached body and the enabled flag from the end of
// the body part.
const ScriptingInternalCall kColliderCalls[] = {
    {"DazazEngine.Collider::get_material", &GetColliderMaterial},
    {"DazazEngine.Collider::set_material", &SetColliderMaterial},
    {"DazazEngine.Collider::get_attachedRigidbody", &GetColliderAttachedRigidbody},
    {"DazazEngine.Collider::get_enabled", &GetColliderEnabled},
    {"DazazEngine.Collider::set_enabled", &SetColliderEnabled},
};
const InternalCallGroup kColliderGroup("DazazEngine.Collider", kColliderCalls);

// Same construction as PHYSICS_CALL with another class prefix. Each of these macros is undefined
// after its table, so it cannot be used for the wrong class further down.
#define BODY_CALL(name, body)                                                                                          \
    {                                                                                                                  \
        "DazazEngine.Rigidbody::" name, &body                                                                          \
    }
// The prefix tells how a value travels: get_ and set_ entries pass it directly, INTERNAL_get_ and
// INTERNAL_set_ entries through a pointer to a vector or quaternion. When a property is added, the
// name has to match the form of the function behind it.
const ScriptingInternalCall kRigidbodyCalls[] = {
    BODY_CALL("get_mass", GetBodyMass),
    BODY_CALL("set_mass", SetBodyMass),
    BODY_CALL("get_drag", GetBodyDrag),
    BODY_CALL("set_drag", SetBodyDrag),
    BODY_CALL("get_angularDrag", GetBodyAngularDrag),
    BODY_CALL("set_angularDrag", SetBodyAngularDrag),
    BODY_CALL("get_useGravity", GetBodyUseGravity),
    BODY_CALL("set_useGravity", SetBodyUseGravity),
    BODY_CALL("get_isKinematic", GetBodyIsKinematic),
    BODY_CALL("set_isKinematic", SetBodyIsKinematic),
    BODY_CALL("INTERNAL_get_velocity", GetBodyVelocity),
    BODY_CALL("INTERNAL_set_velocity", SetBodyVelocity),
    BODY_CALL("INTERNAL_CALL_AddForce", BodyAddForce),
    BODY_CALL("INTERNAL_CALL_AddExplosionForce", BodyAddExplosionForce),
    BODY_CALL("INTERNAL_CALL_Sleep", BodySleep),
    BODY_CALL("INTERNAL_CALL_WakeUp", BodyWakeUp),
    BODY_CALL("INTERNAL_CALL_IsSleeping", BodyIsSleeping),
    BODY_CALL("get_maxDepenetrationVelocity", GetBodyMaxDepenetrationVelocity),
    BODY_CALL("set_maxDepenetrationVelocity", SetBodyMaxDepenetrationVelocity),
    BODY_CALL("get_freezeRotation", GetBodyFreezeRotation),
    BODY_CALL("set_freezeRotation", SetBodyFreezeRotation),
    BODY_CALL("get_constraints", GetBodyConstraints),
    BODY_CALL("set_constraints", SetBodyConstraints),
    BODY_CALL("get_collisionDetectionMode", GetBodyCollisionDetectionMode),
    BODY_CALL("set_collisionDetectionMode", SetBodyCollisionDetectionMode),
    BODY_CALL("get_detectCollisions", GetBodyDetectCollisions),
    BODY_CALL("set_detectCollisions", SetBodyDetectCollisions),
    BODY_CALL("get_interpolation", GetBodyInterpolation),
    BODY_CALL("set_interpolation", SetBodyInterpolation),
    BODY_CALL("get_solverIterations", GetBodySolverIterations),
    BODY_CALL("set_solverIterations", SetBodySolverIterations),
    BODY_CALL("get_solverVelocityIterations", GetBodySolverVelocityIterations),
    BODY_CALL("set_solverVelocityIterations", SetBodySolverVelocityIterations),
    BODY_CALL("get_sleepThreshold", GetBodySleepThreshold),
    BODY_CALL("set_sleepThreshold", SetBodySleepThreshold),
    BODY_CALL("get_maxAngularVelocity", GetBodyMaxAngularVelocity),
    BODY_CALL("set_maxAngularVelocity", SetBodyMaxAngularVelocity),
    BODY_CALL("INTERNAL_get_angularVelocity", GetBodyAngularVelocity),
    BODY_CALL("INTERNAL_set_angularVelocity", SetBodyAngularVelocity),
    BODY_CALL("INTERNAL_get_centerOfMass", GetBodyCenterOfMass),
    BODY_CALL("INTERNAL_set_centerOfMass", SetBodyCenterOfMass),
    BODY_CALL("INTERNAL_get_worldCenterOfMass", GetBodyWorldCenterOfMass),
    BODY_CALL("INTERNAL_get_inertiaTensorRotation", GetBodyInertiaTensorRotation),
    BODY_CALL("INTERNAL_set_inertiaTensorRotation", SetBodyInertiaTensorRotation),
    BODY_CALL("INTERNAL_get_inertiaTensor", GetBodyInertiaTensor),
    BODY_CALL("INTERNAL_set_inertiaTensor", SetBodyInertiaTensor),
    BODY_CALL("INTERNAL_get_position", GetBodyPosition),
    BODY_CALL("INTERNAL_set_position", SetBodyPosition),
    BODY_CALL("INTERNAL_get_rotation", GetBodyRotation),
    BODY_CALL("INTERNAL_set_rotation", SetBodyRotation),
    BODY_CALL("INTERNAL_CALL_SetDensity", BodySetDensity),
    BODY_CALL("INTERNAL_CALL_AddRelativeForce", BodyAddRelativeForce),
    BODY_CALL("INTERNAL_CALL_AddTorque", BodyAddTorque),
    BODY_CALL("INTERNAL_CALL_AddRelativeTorque", BodyAddRelativeTorque),
    BODY_CALL("INTERNAL_CALL_AddForceAtPosition", BodyAddForceAtPosition),
    BODY_CALL("INTERNAL_CALL_ClosestPointOnBounds", BodyClosestPointOnBounds),
    BODY_CALL("INTERNAL_CALL_GetRelativePointVelocity", BodyGetRelativePointVelocity),
    BODY_CALL("INTERNAL_CALL_GetPointVelocity", BodyGetPointVelocity),
    BODY_CALL("INTERNAL_CALL_MovePosition", BodyMovePosition),
    BODY_CALL("INTERNAL_CALL_MoveRotation", BodyMoveRotation),
    BODY_CALL("INTERNAL_CALL_ResetCenterOfMass", BodyResetCenterOfMass),
    BODY_CALL("INTERNAL_CALL_ResetInertiaTensor", BodyResetInertiaTensor),
    BODY_CALL("INTERNAL_CALL_SweepTest", BodySweepTest),
    BODY_CALL("INTERNAL_CALL_SweepTestAll", BodySweepTestAll),
};
#undef BODY_CALL
const InternalCallGroup kRigidbodyGroup("DazazEngine.Rigidbody", kRigidbodyCalls);
// Two entries for each of the four stored vectors. All of them use the pointer form, so all carry
// the INTERNAL_ prefix.
const ScriptingInternalCall kConstantForceCalls[] = {
    {"DazazEngine.ConstantForce::INTERNAL_get_force", &GetConstantForce},
    {"DazazEngine.ConstantForce::INTERNAL_set_force", &SetConstantForce},
    {"DazazEngine.ConstantForce::INTERNAL_get_relativeForce", &GetConstantRelativeForce},
    {"DazazEngine.ConstantForce::INTERNAL_set_relativeForce", &SetConstantRelativeForce},
    {"DazazEngine.ConstantForce::INTERNAL_get_torque", &GetConstantTorque},
    {"DazazEngine.ConstantForce::INTERNAL_set_torque", &SetConstantTorque},
    {"DazazEngine.ConstantForce::INTERNAL_get_relativeTorque", &GetConstantRelativeTorque},
    {"DazazEngine.ConstantForce::INTERNAL_set_relativeTorque", &SetConstantRelativeTorque},
};
const InternalCallGroup kConstantForceGroup("DazazEngine.ConstantForce", kConstantForceCalls);
// Registers centre and size under the script class BoxCollider. What boxes share with other
// colliders, such as the material, is registered under Collider instead.
const ScriptingInternalCall kBoxColliderCalls[] = {
    {"DazazEngine.BoxCollider::INTERNAL_get_center", &GetBoxColliderCenter},
    {"DazazEngine.BoxCollider::INTERNAL_set_center", &SetBoxColliderCenter},
    {"DazazEngine.BoxCollider::INTERNAL_get_size", &GetBoxColliderSize},
    {"DazazEngine.BoxCollider::INTERNAL_set_size", &SetBoxColliderSize},
};
const InternalCallGroup kBoxColliderGroup("DazazEngine.BoxCollider", kBoxColliderCalls);

// The script side of a contact point turns an instance id into a collider through this one call.
const ScriptingInternalCall kContactPointCalls[] = {
    {"DazazEngine.ContactPoint::ColliderFromInstanceId", &ColliderFromInstanceId},
};
const InternalCallGroup kContactPointGroup("DazazEngine.ContactPoint", kContactPointCalls);

const ScriptingInternalCall kRaycastHitCalls[] = {
    {"DazazEngine.RaycastHit::INTERNAL_CALL_CalculateRaycastTexCoord", &CalculateRaycastTexCoord},
};
const InternalCallGroup kRaycastHitGroup("DazazEngine.RaycastHit", kRaycastHitCalls);

#define MATERIAL_CALL(name, body)                                                                                      \
    {                                                                                                                  \
        "DazazEngine.PhysicMaterial::" name, &body                                                                     \
    }
// The create entry is the one that accepts a script object with no native material yet, since it
// makes and connects it. The others go through MaterialOf and raise for such an object, so
// creation has to come first.
const ScriptingInternalCall kPhysicMaterialCalls[] = {
    MATERIAL_CALL("Internal_CreateDynamicsMaterial", CreateDynamicsMaterial),
    MATERIAL_CALL("get_dynamicFriction", GetDynamicFriction),
    MATERIAL_CALL("set_dynamicFriction", SetDynamicFriction),
    MATERIAL_CALL("get_staticFriction", GetStaticFriction),
    MATERIAL_CALL("set_staticFriction", SetStaticFriction),
    MATERIAL_CALL("get_bounciness", GetBounciness),
    MATERIAL_CALL("set_bounciness", SetBounciness),
    MATERIAL_CALL("get_frictionCombine", GetFrictionCombine),
    MATERIAL_CALL("set_frictionCombine", SetFrictionCombine),
    MATERIAL_CALL("get_bounceCombine", GetBounceCombine),
    MATERIAL_CALL("set_bounceCombine", SetBounceCombine),
};
#undef MATERIAL_CALL
const InternalCallGroup kPhysicMaterialGroup("DazazEngine.PhysicMaterial", kPhysicMaterialCalls);
} // namespace PhysicsBindingsDetail
