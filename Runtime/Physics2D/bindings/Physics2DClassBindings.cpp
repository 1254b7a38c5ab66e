// The native side of the static "DazazEngine.Physics2D": the settings, the
// collision rules and touching tests, the collider distance, the world
// queries with their single, "All" and "NonAlloc" forms, the contact lists
// and the instance-id lookups of the contact and collision records.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DScriptingClasses.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/bindings/Physics2DBindingHelpers.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/math/ColorRGBA.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace Physics2DClassBindings
{
// --- Settings ----------------------------------------------------------------

// Getters read zero and setters do nothing while no settings object exists.
template <typename T, typename Get> T ReadSetting(Get get)
{
    // The settings object is looked up on each call instead of being held here, so a getter keeps
    // no stale pointer between calls. The pointer is const, so get has to name a const member
    // function. T{} gives 0, 0.0f or false, which a script cannot tell from a stored value that
    // happens to be the same.
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    return settings != nullptr ? (settings->*get)() : T{};
}
// The macro below names T explicitly and leaves only Set to be deduced, so the value already has
// the property's declared type when it reaches the member call.
template <typename T, typename Set> void WriteSetting(Set set, T value)
{
    if (Physics2DSettings* settings = GetPhysics2DSettingsPtr())
        (settings->*set)(value);
}

// Each row makes a getter and setter pair that differs from the others only in type and member
// pointer. The row for velocityIterations produces Get_velocityIterations and
// Set_velocityIterations, which forward to GetVelocityIterations and SetVelocityIterations of the
// settings class.
#define PHYSICS2D_SETTING(Type, Name, Getter, Setter)                                                                  \
    Type Get_##Name()                                                                                                  \
    {                                                                                                                  \
        return ReadSetting<Type>(&Physics2DSettings::Getter);                                                          \
    }                                                                                                                  \
    void Set_##Name(Type value)                                                                                        \
    {                                                                                                                  \
        WriteSetting<Type>(&Physics2DSettings::Setter, value);                                                         \
    }
// This list is expanded twice, here into functions and further down into table rows, so one new
// row both defines and registers a property. Name is the spelling that ends up in the registered
// string, and it may differ from the native members: baumgarteTOIScale maps to
// GetBaumgarteTimeOfImpactScale. The list therefore has to stay defined until the call table has
// been built.
#define PHYSICS2D_SETTINGS(X)                                                                                          \
    X(int, velocityIterations, GetVelocityIterations, SetVelocityIterations)                                           \
    X(int, positionIterations, GetPositionIterations, SetPositionIterations)                                           \
    X(bool, queriesHitTriggers, GetQueriesHitTriggers, SetQueriesHitTriggers)                                          \
    X(bool, queriesStartInColliders, GetQueriesStartInColliders, SetQueriesStartInColliders)                           \
    X(bool, changeStopsCallbacks, GetChangeStopsCallbacks, SetChangeStopsCallbacks)                                    \
    X(bool, callbacksOnDisable, GetCallbacksOnDisable, SetCallbacksOnDisable)                                          \
    X(float, velocityThreshold, GetVelocityThreshold, SetVelocityThreshold)                                            \
    X(float, maxLinearCorrection, GetMaxLinearCorrection, SetMaxLinearCorrection)                                      \
    X(float, maxAngularCorrection, GetMaxAngularCorrection, SetMaxAngularCorrection)                                   \
    X(float, maxTranslationSpeed, GetMaxTranslationSpeed, SetMaxTranslationSpeed)                                      \
    X(float, maxRotationSpeed, GetMaxRotationSpeed, SetMaxRotationSpeed)                                               \
    X(float, defaultContactOffset, GetDefaultContactOffset, SetDefaultContactOffset)                                   \
    X(float, baumgarteScale, GetBaumgarteScale, SetBaumgarteScale)                                                     \
    X(float, baumgarteTOIScale, GetBaumgarteTimeOfImpactScale, SetBaumgarteTimeOfImpactScale)                          \
    X(float, timeToSleep, GetTimeToSleep, SetTimeToSleep)                                                              \
    X(float, linearSleepTolerance, GetLinearSleepTolerance, SetLinearSleepTolerance)                                   \
    X(float, angularSleepTolerance, GetAngularSleepTolerance, SetAngularSleepTolerance)                                \
    X(bool, alwaysShowColliders, GetAlwaysShowColliders, SetAlwaysShowColliders)                                       \
    X(bool, showColliderSleep, GetShowColliderSleep, SetShowColliderSleep)                                             \
    X(bool, showColliderContacts, GetShowColliderContacts, SetShowColliderContacts)                                    \
    X(bool, showColliderAABB, GetShowColliderAABB, SetShowColliderAABB)                                                \
    X(float, contactArrowScale, GetContactArrowScale, SetContactArrowScale)
// No semicolon follows because the expansion is a run of complete function definitions. The
// generator macro is dropped straight after it, while the list is kept for the table.
PHYSICS2D_SETTINGS(PHYSICS2D_SETTING)
#undef PHYSICS2D_SETTING

void GetGravity(Vector2f* result)
{
    // Gravity is written by hand because it crosses as a pointer to a vector, which the by-value
    // setting macro does not cover. The result is written on both paths, so the caller gets (0, 0)
    // and not its own old contents when there are no settings.
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    *result = settings != nullptr ? settings->GetGravity() : Vector2f(0, 0);
}
void SetGravity(const Vector2f* value)
{
    // The vector is read before the settings lookup, so value must point to a valid vector even
    // when no settings object exists and the call has no effect.
    const Vector2f gravity = *value;
    if (Physics2DSettings* settings = GetPhysics2DSettingsPtr())
        settings->SetGravity(gravity);
}

// Colours follow the gravity pattern: out and in through pointers, with the setter copying the
// colour before it looks for the settings. Without settings the getter writes all four channels as
// 0, alpha included.
#define PHYSICS2D_COLOR(Name, Getter, Setter)                                                                          \
    void GetColor_##Name(ColorRGBA* result)                                                                            \
    {                                                                                                                  \
        const Physics2DSettings* settings = GetPhysics2DSettingsPtr();                                                 \
        *result = settings != nullptr ? settings->Getter() : ColorRGBA(0, 0, 0, 0);                                    \
    }                                                                                                                  \
    void SetColor_##Name(const ColorRGBA* value)                                                                       \
    {                                                                                                                  \
        const ColorRGBA color = *value;                                                                                \
        if (Physics2DSettings* settings = GetPhysics2DSettingsPtr())                                                   \
            settings->Setter(color);                                                                                   \
    }
// Like the settings list, this one feeds both the function definitions and the call table. A row
// has no type column because each entry is a ColorRGBA.
#define PHYSICS2D_COLORS(X)                                                                                            \
    X(colliderAwakeColor, GetColliderAwakeColor, SetColliderAwakeColor)                                                \
    X(colliderAsleepColor, GetColliderAsleepColor, SetColliderAsleepColor)                                             \
    X(colliderContactColor, GetColliderContactColor, SetColliderContactColor)                                          \
    X(colliderAABBColor, GetColliderAABBColor, SetColliderAABBColor)
PHYSICS2D_COLORS(PHYSICS2D_COLOR)
#undef PHYSICS2D_COLOR

// --- Conversions ---------------------------------------------------------------

Physics2DManager* Manager()
{
    // The manager is fetched anew at each use and may be null. The query lambdas below call
    // through it without a test of their own, so whichever helper runs a lambda has to test
    // Manager() first.
    return GetPhysics2DManager();
}
Collider2D* LenientCollider(ScriptingObjectPtr managed)
{
    // The result can be null, and a null does not raise here. Distance tests for it and raises
    // itself; the other callers hand the pointer on to the manager as it is.
    return GetNativeOrNull<Collider2D>(managed);
}

// A hit becomes a script value: its collider field turns into the wrapper.
void ConvertHitToScripting(RaycastHit2DRecord& hit)
{
    // The same field holds a native pointer before this line and a wrapper after it, so each hit
    // must be converted exactly once. A second pass would treat the wrapper as a Collider2D. The
    // cast back to Collider2D gives GetScriptingWrapper a typed pointer.
    hit.collider = GetScriptingWrapper(static_cast<Collider2D*>(hit.collider));
}

ScriptingArrayPtr HitsToManagedArray(RaycastHit2DList& hits)
{
    // The class is checked before the count, so a missing managed class raises even when the query
    // found nothing.
    ScriptingClassPtr klass = GetPhysics2DScriptingClasses().raycastHit2D;
    if (klass == nullptr)
        RaiseNullException("no managed class for RaycastHit2D");
    const int32_t count = static_cast<int32_t>(hits.size());
    // The elements are whole records stored inline, not references, so the element size is that of
    // the record. This is what lets the loop below fill them by plain assignment.
    ScriptingArrayPtr array = NewScriptingArray(klass, sizeof(RaycastHit2DRecord), count);
    // Nothing found still yields an array, of length 0, so the "All" queries never hand null to a
    // script on this path.
    if (count == 0)
        return array;
    // The pointer reaches straight into the array's storage, so writing element i through it
    // changes what the script will see, without a copy back.
    RaycastHit2DRecord* elements = ScriptingArrayElements<RaycastHit2DRecord>(array);
    for (int32_t i = 0; i < count; ++i)
    {
        // The record is copied first and the copy converted, so the list in native memory keeps
        // its native collider pointers. Until the next line runs, the managed element holds a
        // native pointer in its collider field.
        elements[i] = hits[i];
        ConvertHitToScripting(elements[i]);
    }
    return array;
}

int32_t CapacityOf(ScriptingArrayPtr array)
{
    // Treating null as length 0 lets the "NonAlloc" helpers handle a missing array and an empty
    // one alike: both give a result of 0 without raising.
    return array != nullptr ? GetScriptingArrayLength(array) : 0;
}

// The caller's hit array is the query's buffer; written hits are converted in
// place.
template <typename Query> int32_t HitsIntoArray(ScriptingArrayPtr results, Query query)
{
    // The array length is the limit given to the query, so the search itself is bounded. With an
    // array of 8 elements the query receives a capacity of 8 and may fill elements 0 to 7.
    const int32_t capacity = CapacityOf(results);
    // A null or empty array ends the call before the query runs, and the manager test covers the
    // lambda's unguarded use of it.
    if (capacity == 0 || Manager() == nullptr)
        return 0;
    RaycastHit2DRecord* elements = ScriptingArrayElements<RaycastHit2DRecord>(results);
    // The query must return the number of records it wrote, and no more than capacity, because the
    // loop below converts that many elements without another check.
    const int32_t count = query(elements, capacity);
    // Only the elements written by this query are converted. With a count of 3 in an array of 8,
    // elements 3 to 7 keep what the caller had there, which may be wrappers from an earlier call
    // and must not be converted again.
    for (int32_t i = 0; i < count; ++i)
        ConvertHitToScripting(elements[i]);
    return count;
}

template <typename Query> ScriptingArrayPtr HitsAsNewArray(Query query)
{
    // The growing list allows any number of hits, which the fixed buffer of the "NonAlloc" form
    // cannot. It lives only for this call, since the results are copied into the managed array
    // before it is destroyed.
    RaycastHit2DList hits(kMemTempAlloc);
    // Without a manager the list stays empty and the script receives an empty array. The count the
    // lambda returns is ignored because the list carries its own size.
    if (Manager() != nullptr)
        query(hits);
    return HitsToManagedArray(hits);
}

// One-element buffer: the caller's record is written only on a hit.
template <typename Query> void HitIntoRecord(RaycastHit2DRecord* hit, Query query)
{
    // The order of the two tests matters, as the query calls through the manager. Comparing with 1
    // also keeps the conversion away from a record the query did not fill, whose collider field
    // would be whatever the caller passed in.
    if (Manager() != nullptr && query(hit, 1) == 1)
        ConvertHitToScripting(*hit);
}

ScriptingArrayPtr CollidersToManagedArray(const Collider2DList& colliders)
{
    // The element class is found through the native type record, so the array is declared as
    // holding Collider2D whatever derived kinds the list contains.
    ScriptingClassPtr klass = GetScriptingClassForNativeType(Collider2D::GetClassTypeRecord());
    if (klass == nullptr)
        RaiseNullException("no managed class for Collider2D");
    const int32_t count = static_cast<int32_t>(colliders.size());
    // These elements are references, unlike the inline records of a hit array, so the element size
    // is that of one ScriptingObjectPtr.
    ScriptingArrayPtr array = NewScriptingArray(klass, sizeof(ScriptingObjectPtr), count);
    // References are stored through the scripting layer's setter and not through a raw element
    // pointer. An empty list skips the loop and returns an array of length 0.
    for (int32_t i = 0; i < count; ++i)
        SetScriptingArrayElement(array, i, GetScriptingWrapper(colliders[i]));
    return array;
}

int32_t CollidersIntoArray(const Collider2DList& colliders, ScriptingArrayPtr results)
{
    // Clamping happens here, after the full list has been gathered. With 5 colliders and an array
    // of 3, the first 3 are stored and 3 is returned, so a full array does not tell the caller
    // whether more were found. A null array counts as length 0 and gives 0.
    const int32_t count = std::min(static_cast<int32_t>(colliders.size()), CapacityOf(results));
    // Elements from count onward are not cleared and keep the caller's earlier references, so the
    // returned number is the only guide to which entries are new.
    for (int32_t i = 0; i < count; ++i)
        SetScriptingArrayElement(results, i, GetScriptingWrapper(colliders[i]));
    return count;
}

template <typename Query> ScriptingArrayPtr OverlapsAsNewArray(Query query)
{
    // The lambda fills this list and the managed array is made from it afterwards, so the query
    // itself never touches managed storage.
    Collider2DList colliders(kMemTempAlloc);
    if (Manager() != nullptr)
        query(colliders);
    return CollidersToManagedArray(colliders);
}

template <typename Query> int32_t OverlapsIntoArray(ScriptingArrayPtr results, Query query)
{
    // Unlike HitsIntoArray, this gathers every collider the query reports and cuts the list down
    // later. The query therefore runs even when results is null or empty, and the array length
    // does not reduce its work.
    Collider2DList colliders(kMemTempAlloc);
    if (Manager() != nullptr)
        query(colliders);
    return CollidersIntoArray(colliders, results);
}

// --- Collision rules, touching and distance ------------------------------------------

void IgnoreCollision(ScriptingObjectPtr a, ScriptingObjectPtr b, bool ignore)
{
    // With no manager the request is dropped and not remembered for later. Either collider may
    // arrive at the manager as null.
    if (Manager() != nullptr)
        Manager()->IgnoreCollision(LenientCollider(a), LenientCollider(b), ignore);
}
bool GetIgnoreCollision(ScriptingObjectPtr a, ScriptingObjectPtr b)
{
    // The && stops before the call when there is no manager, so the answer is then false, the same
    // as for a pair that is not ignored.
    return Manager() != nullptr && Manager()->GetIgnoreCollision(LenientCollider(a), LenientCollider(b));
}
void IgnoreLayerCollision(int layer1, int layer2, bool ignore)
{
    // Both layer numbers are forwarded as given, with no range check at this level.
    if (Manager() != nullptr)
        Manager()->IgnoreLayerCollision(layer1, layer2, ignore);
}
bool GetIgnoreLayerCollision(int layer1, int layer2)
{
    return Manager() != nullptr && Manager()->GetIgnoreLayerCollision(layer1, layer2);
}
void SetLayerCollisionMask(int layer, int mask)
{
    // The script side has a signed int and the manager an unsigned mask, and the cast keeps all 32
    // bits. A script value of -1 becomes 0xFFFFFFFF, which is every layer bit set.
    if (Manager() != nullptr)
        Manager()->SetLayerCollisionMask(layer, static_cast<UInt32>(mask));
}
int GetLayerCollisionMask(int layer)
{
    // The cast back mirrors the setter, so a mask of 0xFFFFFFFF reads as -1 in a script. Without a
    // manager the answer is 0, a mask with no layer in it.
    return Manager() != nullptr ? static_cast<int>(Manager()->GetLayerCollisionMask(layer)) : 0;
}
bool IsTouching(ScriptingObjectPtr a, ScriptingObjectPtr b)
{
    return Manager() != nullptr && Manager()->IsTouching(LenientCollider(a), LenientCollider(b));
}
bool IsTouchingPairFiltered(ScriptingObjectPtr a, ScriptingObjectPtr b, const ContactFilter2D* filter)
{
    // The filter is dereferenced only once a manager is known to exist, because && evaluates its
    // right side last.
    return Manager() != nullptr && Manager()->IsTouching(LenientCollider(a), LenientCollider(b), *filter);
}
bool IsTouchingFiltered(ScriptingObjectPtr collider, const ContactFilter2D* filter)
{
    // This overload names a single collider, so the filter alone decides which of its contacts
    // count, in contrast to the pair form above.
    return Manager() != nullptr && Manager()->IsTouching(LenientCollider(collider), *filter);
}
bool IsTouchingLayers(ScriptingObjectPtr collider, int layerMask)
{
    // The layer mask stays a signed int on its way to the manager, unlike the mask of
    // SetLayerCollisionMask, which is cast first.
    return Manager() != nullptr && Manager()->IsTouchingLayers(LenientCollider(collider), layerMask);
}

// This is the strict one among the pair functions: a collider that cannot be resolved raises here
// where the touching tests pass it on. The lines after each raise depend on it not returning.
ColliderDistance2DRecord Distance(ScriptingObjectPtr a, ScriptingObjectPtr b)
{
    Collider2D* colliderA = LenientCollider(a);
    // The native pointer is tested, not the managed reference, so a reference without a native
    // collider raises in the same way as null. The first argument is checked before the second, so
    // when both are null the message names colliderA.
    if (colliderA == nullptr)
        RaiseArgumentNullException("The colliderA cannot be null.");
    Collider2D* colliderB = LenientCollider(b);
    if (colliderB == nullptr)
        RaiseArgumentNullException("The colliderB cannot be null.");
    // The manager is tested after the arguments, so bad arguments raise whether or not there is a
    // world. The fallback record is value-initialised, which leaves its plain fields at zero.
    if (Manager() == nullptr)
        return ColliderDistance2DRecord{};
    return Manager()->Distance(colliderA, colliderB);
}

// --- Casts -------------------------------------------------------------------------

// The Physics2D queries pass no collider to ignore and no flags.
constexpr int kNoFlags = 0;

// The three forms of each cast share one pattern: copy the vectors, then pass a lambda to the
// helper that suits the result. Here the helper offers the caller's record as a buffer of 1, so
// hit keeps its earlier contents when the line meets nothing.
void Linecast(const Vector2f* start, const Vector2f* end, const ContactFilter2D* filter, RaycastHit2DRecord* hit)
{
    // The end points are copied into locals that the lambda captures by reference. That is sound
    // because the helper runs the lambda before this function returns. The filter is still read
    // through its pointer, and only if the lambda runs.
    const Vector2f a = *start, b = *end;
    HitIntoRecord(hit, [&](RaycastHit2DRecord* buffer, int capacity)
                  { return Manager()->Linecast(a, b, *filter, nullptr, kNoFlags, buffer, capacity); });
}
ScriptingArrayPtr LinecastAll(const Vector2f* start, const Vector2f* end, const ContactFilter2D* filter)
{
    const Vector2f a = *start, b = *end;
    // Passing a list instead of a buffer and a capacity selects the manager's other Linecast
    // overload, the one without a limit.
    return HitsAsNewArray([&](RaycastHit2DList& hits)
                          { return Manager()->Linecast(a, b, *filter, nullptr, kNoFlags, hits); });
}
int32_t LinecastNonAlloc(const Vector2f* start, const Vector2f* end, const ContactFilter2D* filter,
                         ScriptingArrayPtr results)
{
    const Vector2f a = *start, b = *end;
    // The buffer the lambda receives is the storage of results itself, so hits are not copied on
    // their way to the script.
    return HitsIntoArray(results, [&](RaycastHit2DRecord* buffer, int capacity)
                         { return Manager()->Linecast(a, b, *filter, nullptr, kNoFlags, buffer, capacity); });
}

// The distance comes before the filter in the script call but last in the manager's, after the
// capacity. Both are numbers that convert silently into each other, so a swapped pair would still
// compile.
void Raycast(const Vector2f* origin, const Vector2f* direction, float distance, const ContactFilter2D* filter,
             RaycastHit2DRecord* hit)
{
    const Vector2f o = *origin, d = *direction;
    HitIntoRecord(hit, [&](RaycastHit2DRecord* buffer, int capacity)
                  { return Manager()->Raycast(o, d, *filter, nullptr, kNoFlags, buffer, capacity, distance); });
}
ScriptingArrayPtr RaycastAll(const Vector2f* origin, const Vector2f* direction, float distance,
                             const ContactFilter2D* filter)
{
    const Vector2f o = *origin, d = *direction;
    // Distance is captured by reference like the vectors and closes the argument list here too,
    // after the hit list.
    return HitsAsNewArray([&](RaycastHit2DList& hits)
                          { return Manager()->Raycast(o, d, *filter, nullptr, kNoFlags, hits, distance); });
}
int32_t RaycastNonAlloc(const Vector2f* origin, const Vector2f* direction, float distance,
                        const ContactFilter2D* filter, ScriptingArrayPtr results)
{
    const Vector2f o = *origin, d = *direction;
    // With an array of 4 elements the manager is asked for at most 4 hits along the ray, and a
    // null array means the ray is not cast at all.
    return HitsIntoArray(results, [&](RaycastHit2DRecord* buffer, int capacity)
                         { return Manager()->Raycast(o, d, *filter, nullptr, kNoFlags, buffer, capacity, distance); });
}

// The script order is origin, radius, direction, distance, while the manager takes both vectors
// first and the radius near the end. The lambda does this reordering, so a change to either
// signature has to be matched in it.
void CircleCast(const Vector2f* origin, float radius, const Vector2f* direction, float distance,
                const ContactFilter2D* filter, RaycastHit2DRecord* hit)
{
    const Vector2f o = *origin, d = *direction;
    HitIntoRecord(
        hit, [&](RaycastHit2DRecord* buffer, int capacity)
        { return Manager()->CircleCast(o, d, *filter, nullptr, kNoFlags, buffer, capacity, radius, distance); });
}
ScriptingArrayPtr CircleCastAll(const Vector2f* origin, float radius, const Vector2f* direction, float distance,
                                const ContactFilter2D* filter)
{
    const Vector2f o = *origin, d = *direction;
    // Radius and distance are neighbouring floats in this call, so the compiler would not notice
    // if they were exchanged.
    return HitsAsNewArray([&](RaycastHit2DList& hits)
                          { return Manager()->CircleCast(o, d, *filter, nullptr, kNoFlags, hits, radius, distance); });
}
int32_t CircleCastNonAlloc(const Vector2f* origin, float radius, const Vector2f* direction, float distance,
                           const ContactFilter2D* filter, ScriptingArrayPtr results)
{
    const Vector2f o = *origin, d = *direction;
    // The capacity precedes radius and distance here, which is not the order BoxCast uses below.
    return HitsIntoArray(
        results, [&](RaycastHit2DRecord* buffer, int capacity)
        { return Manager()->CircleCast(o, d, *filter, nullptr, kNoFlags, buffer, capacity, radius, distance); });
}

void BoxCast(const Vector2f* origin, const Vector2f* size, float angle, const Vector2f* direction, float distance,
             const ContactFilter2D* filter, RaycastHit2DRecord* hit)
{
    const Vector2f o = *origin, s = *size, d = *direction;
    HitIntoRecord(hit,
                  [&](RaycastHit2DRecord* buffer, int capacity) {
                      // For a box the capacity comes last, after angle and distance, whereas
                      // Raycast and CircleCast put it right behind the buffer. An argument order
                      // copied from those calls would compile through int and float conversions
                      // and give wrong values.
                      return Manager()->BoxCast(o, s, d, *filter, nullptr, kNoFlags, buffer, angle, distance, capacity);
                  });
}
ScriptingArrayPtr BoxCastAll(const Vector2f* origin, const Vector2f* size, float angle, const Vector2f* direction,
                             float distance, const ContactFilter2D* filter)
{
    const Vector2f o = *origin, s = *size, d = *direction;
    // Size and direction are both vectors, so their order, origin, size, direction, has to be kept
    // by hand in each of the box lambdas.
    return HitsAsNewArray([&](RaycastHit2DList& hits)
                          { return Manager()->BoxCast(o, s, d, *filter, nullptr, kNoFlags, hits, angle, distance); });
}
int32_t BoxCastNonAlloc(const Vector2f* origin, const Vector2f* size, float angle, const Vector2f* direction,
                        float distance, const ContactFilter2D* filter, ScriptingArrayPtr results)
{
    const Vector2f o = *origin, s = *size, d = *direction;
    // The helper supplies the array length as capacity, and the lambda moves it to the end of the
    // argument list as in the single form.
    return HitsIntoArray(
        results, [&](RaycastHit2DRecord* buffer, int capacity)
        { return Manager()->BoxCast(o, s, d, *filter, nullptr, kNoFlags, buffer, angle, distance, capacity); });
}

// There are two directions here: capsuleDirection is an int passed through unchanged and belongs
// to the shape, while direction is the vector of the cast.
void CapsuleCast(const Vector2f* origin, const Vector2f* size, int capsuleDirection, float angle,
                 const Vector2f* direction, float distance, const ContactFilter2D* filter, RaycastHit2DRecord* hit)
{
    const Vector2f o = *origin, s = *size, d = *direction;
    HitIntoRecord(hit,
                  [&](RaycastHit2DRecord* buffer, int capacity)
                  {
                      // The capsule differs again from the other casts: angle and distance come
                      // before the buffer, and buffer and capacity close the list as a pair.
                      return Manager()->CapsuleCast(o, s, capsuleDirection, d, *filter, nullptr, kNoFlags, angle,
                                                    distance, buffer, capacity);
                  });
}
ScriptingArrayPtr CapsuleCastAll(const Vector2f* origin, const Vector2f* size, int capsuleDirection, float angle,
                                 const Vector2f* direction, float distance, const ContactFilter2D* filter)
{
    const Vector2f o = *origin, s = *size, d = *direction;
    return HitsAsNewArray(
        [&](RaycastHit2DList& hits) {
            // The list takes the place of the buffer and capacity pair at the end, so the
            // arguments before it match those of the other two capsule forms.
            return Manager()->CapsuleCast(o, s, capsuleDirection, d, *filter, nullptr, kNoFlags, angle, distance, hits);
        });
}
int32_t CapsuleCastNonAlloc(const Vector2f* origin, const Vector2f* size, int capsuleDirection, float angle,
                            const Vector2f* direction, float distance, const ContactFilter2D* filter,
                            ScriptingArrayPtr results)
{
    const Vector2f o = *origin, s = *size, d = *direction;
    return HitsIntoArray(results,
                         [&](RaycastHit2DRecord* buffer, int capacity)
                         {
                             // The return value is the number of records written, which the helper
                             // uses as its conversion limit and passes on to the script.
                             return Manager()->CapsuleCast(o, s, capsuleDirection, d, *filter, nullptr, kNoFlags, angle,
                                                           distance, buffer, capacity);
                         });
}

// The 24-byte ray: origin then direction.
struct Ray2DQueryInput
{
    // The field order is part of the contract with the caller, since the struct is read directly
    // from the memory behind the ray pointer. Origin takes bytes 0 to 11 and direction bytes 12 to
    // 23.
    Vector3f origin;
    Vector3f direction;
};
// Two vectors of three 4-byte floats make 2 * 12 = 24 bytes. Padding or an added field would shift
// what is read from the caller's ray, and this check turns that into a build error.
static_assert(sizeof(Ray2DQueryInput) == 24, "the managed Ray");

// This query starts from a 3D ray but still reports 2D hits, so it can share the hit helpers. It
// selects by a plain layer mask and takes no ContactFilter2D.
void GetRayIntersection(const Ray2DQueryInput* ray, float distance, int layerMask, RaycastHit2DRecord* hit)
{
    const Ray2DQueryInput r = *ray;
    HitIntoRecord(hit,
                  [&](RaycastHit2DRecord* buffer, int capacity) {
                      // The two halves of the ray are passed separately because Ray2DQueryInput is
                      // known only to these bindings. The null stands where the other casts have
                      // their collider to ignore.
                      return Manager()->GetRayIntersection(r.origin, r.direction, layerMask, nullptr, buffer, capacity,
                                                           distance);
                  });
}
ScriptingArrayPtr GetRayIntersectionAll(const Ray2DQueryInput* ray, float distance, int layerMask)
{
    const Ray2DQueryInput r = *ray;
    // The conversion and the empty result work as for the other "All" casts, as the helper sees
    // only a list of hits and not how they were found.
    return HitsAsNewArray(
        [&](RaycastHit2DList& hits)
        { return Manager()->GetRayIntersection(r.origin, r.direction, layerMask, nullptr, hits, distance); });
}
// The results array comes second here, before distance and layerMask, while the other "NonAlloc"
// casts take it last. The order must agree with the managed declaration.
int32_t GetRayIntersectionNonAlloc(const Ray2DQueryInput* ray, ScriptingArrayPtr results, float distance, int layerMask)
{
    const Ray2DQueryInput r = *ray;
    return HitsIntoArray(results,
                         [&](RaycastHit2DRecord* buffer, int capacity) {
                             return Manager()->GetRayIntersection(r.origin, r.direction, layerMask, nullptr, buffer,
                                                                  capacity, distance);
                         });
}

// --- Overlaps ------------------------------------------------------------------------

ScriptingObjectPtr FirstAsScripting(Collider2D* collider)
{
    // A miss is turned into a script null here, so GetScriptingWrapper is called only with a real
    // collider.
    return collider != nullptr ? GetScriptingWrapper(collider) : nullptr;
}

// The single overlap forms return one reference directly and need no buffer, so they test the
// manager themselves instead of going through a helper. A script gets null both for no manager and
// for no collider found.
ScriptingObjectPtr OverlapPoint(const Vector2f* point, const ContactFilter2D* filter)
{
    const Vector2f p = *point;
    return Manager() != nullptr ? FirstAsScripting(Manager()->OverlapPoint(p, *filter, nullptr)) : nullptr;
}
ScriptingArrayPtr OverlapPointAll(const Vector2f* point, const ContactFilter2D* filter)
{
    const Vector2f p = *point;
    // The four-argument overload fills a list, while the three-argument one used above returns a
    // single collider.
    return OverlapsAsNewArray([&](Collider2DList& out) { return Manager()->OverlapPoint(p, *filter, nullptr, out); });
}
int32_t OverlapPointNonAlloc(const Vector2f* point, const ContactFilter2D* filter, ScriptingArrayPtr results)
{
    const Vector2f p = *point;
    // Where 6 colliders cover the point and results holds 2, the list receives 6, the array the
    // first 2, and the call returns 2.
    return OverlapsIntoArray(results,
                             [&](Collider2DList& out) { return Manager()->OverlapPoint(p, *filter, nullptr, out); });
}

ScriptingObjectPtr OverlapCircle(const Vector2f* point, float radius, const ContactFilter2D* filter)
{
    const Vector2f p = *point;
    // The radius follows the collider to ignore in the manager's call, although scripts pass it
    // right after the point.
    return Manager() != nullptr ? FirstAsScripting(Manager()->OverlapCircle(p, *filter, nullptr, radius)) : nullptr;
}
ScriptingArrayPtr OverlapCircleAll(const Vector2f* point, float radius, const ContactFilter2D* filter)
{
    const Vector2f p = *point;
    // The list is the last argument in the overlap overloads, so the earlier arguments are the
    // same as in the single form.
    return OverlapsAsNewArray([&](Collider2DList& out)
                              { return Manager()->OverlapCircle(p, *filter, nullptr, radius, out); });
}
int32_t OverlapCircleNonAlloc(const Vector2f* point, float radius, const ContactFilter2D* filter,
                              ScriptingArrayPtr results)
{
    const Vector2f p = *point;
    // The return value of the lambda is not used; the count given to the script comes from the
    // clamped copy into results.
    return OverlapsIntoArray(results, [&](Collider2DList& out)
                             { return Manager()->OverlapCircle(p, *filter, nullptr, radius, out); });
}

ScriptingObjectPtr OverlapBox(const Vector2f* point, const Vector2f* size, float angle, const ContactFilter2D* filter)
{
    const Vector2f p = *point, s = *size;
    // The angle goes to the manager in the unit the script used, as nothing is converted here.
    return Manager() != nullptr ? FirstAsScripting(Manager()->OverlapBox(p, s, *filter, nullptr, angle)) : nullptr;
}
ScriptingArrayPtr OverlapBoxAll(const Vector2f* point, const Vector2f* size, float angle, const ContactFilter2D* filter)
{
    const Vector2f p = *point, s = *size;
    // Point and size are both vectors and differ only by position, so their order must match the
    // manager's parameters.
    return OverlapsAsNewArray([&](Collider2DList& out)
                              { return Manager()->OverlapBox(p, s, *filter, nullptr, angle, out); });
}
int32_t OverlapBoxNonAlloc(const Vector2f* point, const Vector2f* size, float angle, const ContactFilter2D* filter,
                           ScriptingArrayPtr results)
{
    const Vector2f p = *point, s = *size;
    return OverlapsIntoArray(results, [&](Collider2DList& out)
                             { return Manager()->OverlapBox(p, s, *filter, nullptr, angle, out); });
}

// An area is the box between two corners given in any order, unturned.
void AreaToBox(const Vector2f& a, const Vector2f& b, Vector2f& centre, Vector2f& size)
{
    // The midpoint does not depend on which corner is named first. Corners (3, 1) and (1, 5) give
    // ((3 + 1) * 0.5, (1 + 5) * 0.5) = (2, 3).
    centre = Vector2f((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    // The absolute value keeps the size from going negative when a is right of or above b. The
    // same corners give (|3 - 1|, |1 - 5|) = (2, 4), and equal corners give (0, 0).
    size = Vector2f(std::fabs(a.x - b.x), std::fabs(a.y - b.y));
}
// The area forms reuse the box bindings, including their manager test and wrapping, so a change to
// the box forms changes these as well.
ScriptingObjectPtr OverlapArea(const Vector2f* pointA, const Vector2f* pointB, const ContactFilter2D* filter)
{
    Vector2f centre, size;
    AreaToBox(*pointA, *pointB, centre, size);
    // Passing addresses of locals is fine because OverlapBox copies both vectors and finishes its
    // query before returning. The angle of 0 keeps the box aligned with the axes, as two corners
    // alone cannot describe a turn.
    return OverlapBox(&centre, &size, 0.0f, filter);
}
ScriptingArrayPtr OverlapAreaAll(const Vector2f* pointA, const Vector2f* pointB, const ContactFilter2D* filter)
{
    Vector2f centre, size;
    AreaToBox(*pointA, *pointB, centre, size);
    return OverlapBoxAll(&centre, &size, 0.0f, filter);
}
int32_t OverlapAreaNonAlloc(const Vector2f* pointA, const Vector2f* pointB, const ContactFilter2D* filter,
                            ScriptingArrayPtr results)
{
    Vector2f centre, size;
    AreaToBox(*pointA, *pointB, centre, size);
    // Clamping to the length of results, and the answer 0 for a null array, come from the box
    // form.
    return OverlapBoxNonAlloc(&centre, &size, 0.0f, filter, results);
}

ScriptingObjectPtr OverlapCapsule(const Vector2f* point, const Vector2f* size, int capsuleDirection, float angle,
                                  const ContactFilter2D* filter)
{
    const Vector2f p = *point, s = *size;
    // The capsule's direction sits between its size and the filter, and the angle comes after the
    // collider to ignore, so the two shape values are not adjacent.
    return Manager() != nullptr
               ? FirstAsScripting(Manager()->OverlapCapsule(p, s, capsuleDirection, *filter, nullptr, angle))
               : nullptr;
}
ScriptingArrayPtr OverlapCapsuleAll(const Vector2f* point, const Vector2f* size, int capsuleDirection, float angle,
                                    const ContactFilter2D* filter)
{
    const Vector2f p = *point, s = *size;
    return OverlapsAsNewArray(
        [&](Collider2DList& out)
        { return Manager()->OverlapCapsule(p, s, capsuleDirection, *filter, nullptr, angle, out); });
}
int32_t OverlapCapsuleNonAlloc(const Vector2f* point, const Vector2f* size, int capsuleDirection, float angle,
                               const ContactFilter2D* filter, ScriptingArrayPtr results)
{
    const Vector2f p = *point, s = *size;
    return OverlapsIntoArray(results,
                             [&](Collider2DList& out) {
                                 // The list is the final argument here as well, in contrast to the
                                 // capsule cast, where it replaces a buffer and capacity pair.
                                 return Manager()->OverlapCapsule(p, s, capsuleDirection, *filter, nullptr, angle, out);
                             });
}

// This form is stricter than the other overlaps, which accept a null array and return 0. Here both
// references must be present, and the collider is reported first when both are missing.
int32_t OverlapCollider(ScriptingObjectPtr collider, const ContactFilter2D* filter, ScriptingArrayPtr results)
{
    if (collider == nullptr)
        RaiseArgumentNullException("collider");
    if (results == nullptr)
        RaiseArgumentNullException("results");
    // An empty array ends the call before the native collider is resolved, so in that case a
    // reference without a native object does not raise.
    if (GetScriptingArrayLength(results) == 0)
        return 0;
    // The lookup is done outside the lambda, so it raises even when there is no manager. The
    // reference stays valid for the lambda, which runs before this function returns.
    Collider2D& native = GetNativeOrRaise<Collider2D>(collider);
    // The null and the filter are in the opposite order to the other overlap calls. The manager
    // itself is tested in OverlapsIntoArray before the lambda runs.
    return OverlapsIntoArray(results, [&](Collider2DList& out)
                             { return Manager()->OverlapCollider(&native, nullptr, *filter, out); });
}

// --- Contacts ------------------------------------------------------------------------

template <typename Query>
int32_t ContactsIntoArray(ScriptingObjectPtr owner, const char* ownerName, ScriptingArrayPtr results, Query query)
{
    // The four contact functions share these checks, and their order decides which error a script
    // sees: the owner, then results. Only the managed reference is tested here; the native lookup
    // in each lambda may still give null. The name is passed in so that the error matches the
    // caller's parameter.
    if (owner == nullptr)
        RaiseArgumentNullException(ownerName);
    if (results == nullptr)
        RaiseArgumentNullException("results");
    const int32_t capacity = GetScriptingArrayLength(results);
    // From here on the lambdas may rely on a manager and on at least one element in results. An
    // empty array is a valid request that yields 0, while a null one has already raised.
    if (capacity == 0 || Manager() == nullptr)
        return 0;
    return query(capacity);
}

int32_t GetColliderContacts(ScriptingObjectPtr collider, const ContactFilter2D* filter, ScriptingArrayPtr results)
{
    return ContactsIntoArray(collider, "collider", results,
                             [&](int32_t capacity)
                             {
                                 // Contact points are written straight into the array's storage,
                                 // limited by capacity. They get no conversion pass such as hits
                                 // need, and the manager's count is returned unchanged.
                                 return Manager()->GetColliderContacts(
                                     LenientCollider(collider), *filter,
                                     ScriptingArrayElements<ContactPoint2DRecord>(results), capacity);
                             });
}
int32_t GetRigidbodyContacts(ScriptingObjectPtr body, const ContactFilter2D* filter, ScriptingArrayPtr results)
{
    return ContactsIntoArray(body, "rigidbody", results,
                             [&](int32_t capacity)
                             {
                                 // The body is looked up as a Rigidbody2D, so LenientCollider
                                 // cannot be used for it. The rest of the call mirrors the
                                 // collider version.
                                 return Manager()->GetRigidbodyContacts(
                                     GetNativeOrNull<Rigidbody2D>(body), *filter,
                                     ScriptingArrayElements<ContactPoint2DRecord>(results), capacity);
                             });
}
int32_t GetColliderContactsCollidersOnly(ScriptingObjectPtr collider, const ContactFilter2D* filter,
                                         ScriptingArrayPtr results)
{
    // The lambda leaves its capacity unnamed because the limit is applied later, by
    // CollidersIntoArray, from the length of the same array.
    return ContactsIntoArray(collider, "collider", results,
                             [&](int32_t)
                             {
                                 Collider2DList colliders(kMemTempAlloc);
                                 // The native query needs a list of its own, as results must
                                 // receive wrappers and not native pointers.
                                 Manager()->GetColliderContactsCollidersOnly(LenientCollider(collider), *filter,
                                                                             colliders);
                                 return CollidersIntoArray(colliders, results);
                             });
}
int32_t GetRigidbodyContactsCollidersOnly(ScriptingObjectPtr body, const ContactFilter2D* filter,
                                          ScriptingArrayPtr results)
{
    return ContactsIntoArray(body, "rigidbody", results,
                             [&](int32_t)
                             {
                                 Collider2DList colliders(kMemTempAlloc);
                                 Manager()->GetRigidbodyContactsCollidersOnly(GetNativeOrNull<Rigidbody2D>(body),
                                                                              *filter, colliders);
                                 // The number returned is what was stored, not what was found: 7
                                 // touching colliders and an array of 5 give 5.
                                 return CollidersIntoArray(colliders, results);
                             });
}

// --- Instance ids ------------------------------------------------------------------

// The object under an id (live, else loaded) when it is a T; an id of any
// other class answers null, as the managed record's field type promises.
template <class T> ScriptingObjectPtr ObjectFromInstanceID(int32_t id)
{
    // An id of 0 means no object and is answered without a search or an attempt to load.
    if (id == 0)
        return nullptr;
    // Objects already in memory are tried first, so loading, which can be far more costly, happens
    // only when that lookup finds nothing.
    Object* object = FindObjectFromInstanceID(id);
    if (object == nullptr)
        object = LoadObjectByInstanceID(id);
    // The null test must precede Is<T>(), since loading can fail as well. For example, the id of a
    // Rigidbody2D given to ColliderFromInstanceID finds an object but fails the type test and
    // yields null.
    return object != nullptr && object->Is<T>() ? GetScriptingWrapper(object) : nullptr;
}

ScriptingObjectPtr ColliderFromInstanceID(int32_t id)
{
    return ObjectFromInstanceID<Collider2D>(id);
}

ScriptingObjectPtr RigidbodyFromInstanceID(int32_t id)
{
    return ObjectFromInstanceID<Rigidbody2D>(id);
}

namespace
{
// The prefix and name are joined as adjacent string literals at compile time, so name has to be a
// literal and not a variable.
#define PHYSICS2D_CALL(name, function)                                                                                 \
    {                                                                                                                  \
        "DazazEngine.Physics2D::" name, &function                                                                      \
    }
// #Name turns the row's identifier into text: timeToSleep registers "get_timeToSleep" and
// "set_timeToSleep" under the class prefix. The trailing comma is part of the macro because the
// list places nothing between its rows.
#define PHYSICS2D_SETTING_ENTRY(Type, Name, Getter, Setter)                                                            \
    PHYSICS2D_CALL("get_" #Name, Get_##Name), PHYSICS2D_CALL("set_" #Name, Set_##Name),
// Colours are registered with the INTERNAL_ prefix, like gravity, since they too cross as
// pointers.
#define PHYSICS2D_COLOR_ENTRY(Name, Getter, Setter)                                                                    \
    PHYSICS2D_CALL("INTERNAL_get_" #Name, GetColor_##Name), PHYSICS2D_CALL("INTERNAL_set_" #Name, SetColor_##Name),
// The strings must match the managed names exactly, and the prefixes vary by row:
// GetRayIntersection has "INTERNAL_CALL_Internal_" but its "All" and "NonAlloc" forms have only
// "INTERNAL_CALL_". The first gravity entry follows the two lists without a comma because their
// last row already ends in one. A changed parameter list in a function above also needs the
// matching change on the managed side.
const ScriptingInternalCall kPhysics2DCalls[] = {
    PHYSICS2D_SETTINGS(PHYSICS2D_SETTING_ENTRY) PHYSICS2D_COLORS(PHYSICS2D_COLOR_ENTRY)
        PHYSICS2D_CALL("INTERNAL_get_gravity", GetGravity),
    PHYSICS2D_CALL("INTERNAL_set_gravity", SetGravity),
    PHYSICS2D_CALL("IgnoreCollision", IgnoreCollision),
    PHYSICS2D_CALL("GetIgnoreCollision", GetIgnoreCollision),
    PHYSICS2D_CALL("IgnoreLayerCollision", IgnoreLayerCollision),
    PHYSICS2D_CALL("GetIgnoreLayerCollision", GetIgnoreLayerCollision),
    PHYSICS2D_CALL("SetLayerCollisionMask", SetLayerCollisionMask),
    PHYSICS2D_CALL("GetLayerCollisionMask", GetLayerCollisionMask),
    PHYSICS2D_CALL("IsTouching", IsTouching),
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_IsTouching", IsTouchingPairFiltered),
    PHYSICS2D_CALL("INTERNAL_CALL_IsTouching", IsTouchingFiltered),
    PHYSICS2D_CALL("IsTouchingLayers", IsTouchingLayers),
    PHYSICS2D_CALL("Distance", Distance),
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_Linecast", Linecast),
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_LinecastAll", LinecastAll),
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_LinecastNonAlloc", LinecastNonAlloc),
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_Raycast", Raycast),
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_RaycastAll", RaycastAll),
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_RaycastNonAlloc", RaycastNonAlloc),
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_CircleCast", CircleCast),
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_CircleCastAll", CircleCastAll),
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_CircleCastNonAlloc", CircleCastNonAlloc),
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_BoxCast", BoxCast),
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_BoxCastAll", BoxCastAll),
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_BoxCastNonAlloc", BoxCastNonAlloc),
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_CapsuleCast", CapsuleCast),
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_CapsuleCastAll", CapsuleCastAll),
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_CapsuleCastNonAlloc", CapsuleCastNonAlloc),
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_GetRayIntersection", GetRayIntersection),
    PHYSICS2D_CALL("INTERNAL_CALL_GetRayIntersectionAll", GetRayIntersectionAll),
    PHYSICS2D_CALL("INTERNAL_CALL_GetRayIntersectionNonAlloc", GetRayIntersectionNonAlloc),
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_OverlapPoint", OverlapPoint),
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_OverlapPointAll", OverlapPointAll),
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_OverlapPointNonAlloc", OverlapPointNonAlloc),
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_OverlapCircle", OverlapCircle),
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_OverlapCircleAll", OverlapCircleAll),
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_OverlapCircleNonAlloc", OverlapCircleNonAlloc),
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_OverlapBox", OverlapBox),
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_OverlapBoxAll", OverlapBoxAll),
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_OverlapBoxNonAlloc", OverlapBoxNonAlloc),
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_OverlapArea", OverlapArea),
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_OverlapAreaAll", OverlapAreaAll),
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_OverlapAreaNonAlloc", OverlapAreaNonAlloc),
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_OverlapCapsule", OverlapCapsule),
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_OverlapCapsuleAll", OverlapCapsuleAll),
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_OverlapCapsuleNonAlloc", OverlapCapsuleNonAlloc),
    PHYSICS2D_CALL("INTERNAL_CALL_OverlapCollider", OverlapCollider),
    PHYSICS2D_CALL("GetRigidbodyFromInstanceID", RigidbodyFromInstanceID),
    PHYSICS2D_CALL("GetColliderFromInstanceID", ColliderFromInstanceID),
    PHYSICS2D_CALL("INTERNAL_CALL_GetColliderContacts", GetColliderContacts),
    PHYSICS2D_CALL("INTERNAL_CALL_GetRigidbodyContacts", GetRigidbodyContacts),
    PHYSICS2D_CALL("INTERNAL_CALL_GetColliderContactsCollidersOnly", GetColliderContactsCollidersOnly),
    PHYSICS2D_CALL("INTERNAL_CALL_GetRigidbodyContactsCollidersOnly", GetRigidbodyContactsCollidersOnly),
};
#undef PHYSICS2D_COLOR_ENTRY
#undef PHYSICS2D_SETTING_ENTRY
#undef PHYSICS2D_CALL
// The group must come after the table it takes, as objects in one source file are initialised in
// order of definition. Nothing else here refers to it, so constructing it is its whole use in
// these bindings.
const InternalCallGroup kPhysics2DGroup("DazazEngine.Physics2D", kPhysics2DCalls);
} // namespace
#undef PHYSICS2D_COLORS
#undef PHYSICS2D_SETTINGS
} // namespace Physics2DClassBindings
