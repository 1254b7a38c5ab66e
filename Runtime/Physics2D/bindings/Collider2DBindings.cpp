// The native side of "DazazEngine.Collider2D" and its shapes: the collider's
// properties, contact and point tests, its ray and shape casts, and the
// box, circle, capsule, edge, polygon and composite shape members.

#include <algorithm>

#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/CompositeCollider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/PrimitiveColliders2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/bindings/Physics2DBindingHelpers.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace Collider2DBindings
{
using Physics2DClassBindings::CapacityOf;
using Physics2DClassBindings::ConvertHitToScripting;

// Resolves the managed self to its native collider and returns a reference, so the callers need no
// null test. An argument that may be absent goes through GetNativeOrNull instead, as in
// OtherCollider.
Collider2D& Self(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Collider2D>(self);
}

// --- Collider2D --------------------------------------------------------------------

// Per class: (class, managed type, name, engine getter, engine setter).
#define COLLIDER2D_VALUES(X)                                                                                           \
    X(Collider2D, float, density, GetDensity(), SetDensity(value))                                                     \
    X(Collider2D, bool, isTrigger, GetIsTrigger(), SetIsTrigger(value))                                                \
    X(Collider2D, bool, usedByEffector, GetUsedByEffector(), SetUsedByEffector(value))                                 \
    X(Collider2D, bool, usedByComposite, GetUsedByComposite(), SetUsedByComposite(value))
// Each of these lists is expanded twice, first into getter and setter functions and later into
// call table entries. A row added to a list needs no further function, but it makes that class's
// table two entries longer, and the static_assert after the table has to follow.
#define CIRCLECOLLIDER2D_VALUES(X) X(CircleCollider2D, float, radius, GetRadius(), SetRadius(value))
#define BOXCOLLIDER2D_VALUES(X)                                                                                        \
    X(BoxCollider2D, float, edgeRadius, GetEdgeRadius(), SetEdgeRadius(value))                                         \
    X(BoxCollider2D, bool, autoTiling, GetAutoTiling(), SetAutoTiling(value))
#define CAPSULECOLLIDER2D_VALUES(X) X(CapsuleCollider2D, int, direction, GetDirection(), SetDirection(value))
#define EDGECOLLIDER2D_VALUES(X) X(EdgeCollider2D, float, edgeRadius, GetEdgeRadius(), SetEdgeRadius(value))
#define POLYGONCOLLIDER2D_VALUES(X) X(PolygonCollider2D, bool, autoTiling, GetAutoTiling(), SetAutoTiling(value))
// Both type properties cross to scripts as plain ints; the generated getter casts the engine's
// value to int, and the setter passes the int on as it came.
#define COMPOSITECOLLIDER2D_VALUES(X)                                                                                  \
    X(CompositeCollider2D, int, geometryType, GetGeometryType(), SetGeometryType(value))                               \
    X(CompositeCollider2D, int, generationType, GetGenerationType(), SetGenerationType(value))                         \
    X(CompositeCollider2D, float, vertexDistance, GetVertexDistance(), SetVertexDistance(value))                       \
    X(CompositeCollider2D, float, edgeRadius, GetEdgeRadius(), SetEdgeRadius(value))
// The class is part of the function name because property names repeat between classes: edgeRadius
// alone gives Get_BoxCollider2D_edgeRadius, Get_EdgeCollider2D_edgeRadius and
// Get_CompositeCollider2D_edgeRadius. Getter and Setter are pasted as whole call expressions
// behind the resolved object, so the setter's parameter has to be called value, the word the lists
// use in their setter column.
#define COLLIDER2D_VALUE_PROPERTY(Class, Type, Name, Getter, Setter)                                                   \
    Type Get_##Class##_##Name(ScriptingObjectPtr self)                                                                 \
    {                                                                                                                  \
        return static_cast<Type>(GetNativeOrRaise<Class>(self).Getter);                                                \
    }                                                                                                                  \
    void Set_##Class##_##Name(ScriptingObjectPtr self, Type value)                                                     \
    {                                                                                                                  \
        GetNativeOrRaise<Class>(self).Setter;                                                                          \
    }
// These expansions have to stay ahead of the call tables, which take the addresses of the
// functions defined here.
COLLIDER2D_VALUES(COLLIDER2D_VALUE_PROPERTY)
CIRCLECOLLIDER2D_VALUES(COLLIDER2D_VALUE_PROPERTY)
BOXCOLLIDER2D_VALUES(COLLIDER2D_VALUE_PROPERTY)
CAPSULECOLLIDER2D_VALUES(COLLIDER2D_VALUE_PROPERTY)
EDGECOLLIDER2D_VALUES(COLLIDER2D_VALUE_PROPERTY)
POLYGONCOLLIDER2D_VALUES(COLLIDER2D_VALUE_PROPERTY)
COMPOSITECOLLIDER2D_VALUES(COLLIDER2D_VALUE_PROPERTY)
#undef COLLIDER2D_VALUE_PROPERTY

// The offset setter is virtual: a composite applies its own rule.
#define COLLIDER2D_VECTOR_PROPERTY(Class, Name, Getter, Setter)                                                        \
    void Get_##Class##_##Name(ScriptingObjectPtr self, Vector2f* result)                                               \
    {                                                                                                                  \
        *result = GetNativeOrRaise<Class>(self).Getter();                                                              \
    }                                                                                                                  \
    void Set_##Class##_##Name(ScriptingObjectPtr self, const Vector2f* value)                                          \
    {                                                                                                                  \
        const Vector2f copy = *value;                                                                                  \
        GetNativeOrRaise<Class>(self).Setter(copy);                                                                    \
    }
COLLIDER2D_VECTOR_PROPERTY(Collider2D, offset, GetOffset, SetOffset)
COLLIDER2D_VECTOR_PROPERTY(BoxCollider2D, size, GetSize, SetSize)
COLLIDER2D_VECTOR_PROPERTY(CapsuleCollider2D, size, GetSize, SetSize)
#undef COLLIDER2D_VECTOR_PROPERTY

ScriptingObjectPtr GetComposite(ScriptingObjectPtr self)
{
    Collider2D& collider = Self(self);
    // The flag is tested first: a collider not marked as used by a composite reports null, and
    // FindFor is not called for it.
    return collider.GetUsedByComposite() ? GetScriptingWrapper(CompositeCollider2D::FindFor(collider)) : nullptr;
}
ScriptingObjectPtr GetAttachedRigidbody(ScriptingObjectPtr self)
{
    return GetScriptingWrapper(Self(self).GetAttachedRigidbody(true));
}
int GetShapeCount(ScriptingObjectPtr self)
{
    return Self(self).GetShapeCount();
}
void GetBounds(ScriptingObjectPtr self, AABB* result)
{
    *result = Self(self).GetBounds();
}
ScriptingObjectPtr GetSharedMaterial(ScriptingObjectPtr self)
{
    return GetScriptingWrapper(static_cast<PhysicsMaterial2D*>(Self(self).GetSharedMaterial()));
}
void SetSharedMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    Collider2D& collider = Self(self);
    // The material travels as a PPtr built from its instance ID, so this function never fetches a
    // pointer to the native material itself.
    collider.SetSharedMaterial(PPtr<PhysicsMaterial2D>::FromInstanceID(GetInstanceIDFromScriptingObject(material)));
}
float GetFriction(ScriptingObjectPtr self)
{
    return Self(self).GetFriction();
}
float GetBounciness(ScriptingObjectPtr self)
{
    return Self(self).GetBounciness();
}

// The other collider is optional: none, or the collider itself, touches
// nothing.
Collider2D* OtherCollider(const Collider2D& self, ScriptingObjectPtr other)
{
    // The comparison is made on native addresses after resolving, so a different managed reference
    // to the same native collider still counts as the collider itself.
    Collider2D* collider = GetNativeOrNull<Collider2D>(other);
    return collider != &self ? collider : nullptr;
}
bool IsTouching(ScriptingObjectPtr self, ScriptingObjectPtr other)
{
    // Self is resolved before the other collider, so a self that cannot be resolved is reported
    // even when the other argument is none.
    Collider2D& collider = Self(self);
    Collider2D* with = OtherCollider(collider, other);
    // Without a physics manager there are no contacts to ask about and the answer is false; the
    // other contact tests below follow the same rule.
    return with != nullptr && GetPhysics2DManager() != nullptr && GetPhysics2DManager()->IsTouching(&collider, with);
}
bool IsTouchingColliderFiltered(ScriptingObjectPtr self, ScriptingObjectPtr other, const ContactFilter2D* filter)
{
    Collider2D& collider = Self(self);
    Collider2D* with = OtherCollider(collider, other);
    // The tests run left to right, so the filter is read only once there is both another collider
    // and a manager to pass it to.
    return with != nullptr && GetPhysics2DManager() != nullptr &&
           GetPhysics2DManager()->IsTouching(&collider, with, *filter);
}
bool IsTouchingFiltered(ScriptingObjectPtr self, const ContactFilter2D* filter)
{
    Collider2D& collider = Self(self);
    return GetPhysics2DManager() != nullptr && GetPhysics2DManager()->IsTouching(&collider, *filter);
}
bool IsTouchingLayers(ScriptingObjectPtr self, int layerMask)
{
    Collider2D& collider = Self(self);
    return GetPhysics2DManager() != nullptr && GetPhysics2DManager()->IsTouchingLayers(&collider, layerMask);
}
bool OverlapPoint(ScriptingObjectPtr self, const Vector2f* point)
{
    // The point test is asked of the collider directly, so unlike the contact tests above it does
    // not check for a manager.
    return Self(self).OverlapPoint(*point);
}

// The caller's array is the buffer: its elements and length are taken before
// the collider is resolved; written hits get their colliders' wrappers.
template <typename Query> int HitsIntoArray(ScriptingObjectPtr self, ScriptingArrayPtr results, Query query)
{
    // An empty array never has its elements requested; elements stays null and the early return
    // below keeps the query from seeing it.
    const int capacity = CapacityOf(results);
    RaycastHit2DRecord* elements = capacity > 0 ? ScriptingArrayElements<RaycastHit2DRecord>(results) : nullptr;
    // Resolving comes before the empty array test on purpose of order: a self that cannot be
    // resolved is reported even if there is no room for a hit.
    Collider2D& collider = Self(self);
    if (capacity == 0)
        return 0;
    // The query must return no more than capacity, because the loop below indexes the caller's
    // array up to count with no check of its own. With room for 8 and a count of 3, elements 0 to
    // 2 are converted, 3 is returned, and elements 3 to 7 are not converted.
    const int count = query(collider, elements, capacity);
    for (int i = 0; i < count; ++i)
        ConvertHitToScripting(elements[i]);
    return count;
}
int Raycast(ScriptingObjectPtr self, const Vector2f* direction, float distance, const ContactFilter2D* filter,
            ScriptingArrayPtr results)
{
    // Direction and filter are copied before the collider is resolved, so the query works on local
    // values and not through the caller's pointers. The lambda may capture them by reference
    // because HitsIntoArray runs it before returning and does not keep it.
    const Vector2f dir = *direction;
    const ContactFilter2D copy = *filter;
    return HitsIntoArray(self, results,
                         [&](Collider2D& collider, RaycastHit2DRecord* hits, int capacity)
                         { return collider.Raycast(dir, copy, hits, capacity, distance); });
}
int Cast(ScriptingObjectPtr self, const Vector2f* direction, const ContactFilter2D* filter, float distance,
         bool ignoreSiblingColliders, ScriptingArrayPtr results)
{
    const Vector2f dir = *direction;
    const ContactFilter2D copy = *filter;
    return HitsIntoArray(self, results,
                         [&](Collider2D& collider, RaycastHit2DRecord* hits, int capacity)
                         {
                             // A collider without shapes has nothing to sweep, so it reports zero
                             // hits and Cast is not called. This runs inside the query, which
                             // means that self has been resolved and the array has room by then.
                             if (collider.GetShapeCount() == 0)
                                 return 0;
                             return collider.Cast(dir, copy, ignoreSiblingColliders, hits, capacity, distance);
                         });
}

// --- Points and paths --------------------------------------------------------------

ScriptingArrayPtr PointsToManagedArray(const Vector2f* points, size_t count)
{
    // The result is a new array filled with copies, so a script that changes its elements does not
    // change the collider; it has to assign the points again through the matching setter.
    ScriptingArrayPtr array =
        NewScriptingArray(GetCoreScriptingClasses().vector2, sizeof(Vector2f), static_cast<int32_t>(count));
    // With a count of zero the points pointer is not touched and may be null, which
    // PolygonGetPoints relies on for a polygon without paths.
    if (count > 0)
        std::copy(points, points + count, ScriptingArrayElements<Vector2f>(array));
    return array;
}
const Vector2f* PointsOf(ScriptingArrayPtr array)
{
    // Null and empty arrays both give a null pointer, so callers can use the result as the test
    // for having points. Otherwise the pointer leads into the managed array's own storage and
    // nothing is copied, so it is meant to be used within the call.
    return array != nullptr && GetScriptingArrayLength(array) > 0 ? ScriptingArrayElements<Vector2f>(array) : nullptr;
}

void EdgeReset(ScriptingObjectPtr self)
{
    GetNativeOrRaise<EdgeCollider2D>(self).Reset();
}
int EdgeGetEdgeCount(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<EdgeCollider2D>(self).GetEdgeCount();
}
int EdgeGetPointCount(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<EdgeCollider2D>(self).GetPointCount();
}
ScriptingArrayPtr EdgeGetPoints(ScriptingObjectPtr self)
{
    // Only a reference is held here; the copy handed to the script is made by PointsToManagedArray
    // on the next line.
    const dynamic_array<Vector2f>& points = GetNativeOrRaise<EdgeCollider2D>(self).GetPoints();
    return PointsToManagedArray(points.data(), points.size());
}
void EdgeSetPoints(ScriptingObjectPtr self, ScriptingArrayPtr points)
{
    EdgeCollider2D& edge = GetNativeOrRaise<EdgeCollider2D>(self);
    // The collider itself judges the points. A refusal is logged and not raised, so the script's
    // assignment returns normally and has no exception to catch.
    if (!edge.SetPoints(PointsOf(points), CapacityOf(points)))
        ErrorString("Invalid points assigned to 2D edge collider.");
}

// Shared by the polygon calls below. Those that change the paths edit the Polygon2D behind
// GetPolygon and then call RefreshShapes themselves, so a new editing call needs both steps.
PolygonCollider2D& Polygon(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<PolygonCollider2D>(self);
}
ScriptingArrayPtr PolygonGetPoints(ScriptingObjectPtr self)
{
    const Polygon2D& paths = Polygon(self).GetPolygon();
    // The points property stands for path 0 alone; further paths are reached through
    // PolygonGetPath. A polygon with no paths has no path 0 to read, so it gives an empty array
    // and not null.
    if (paths.GetPathCount() == 0)
        return PointsToManagedArray(nullptr, 0);
    return PointsToManagedArray(paths.GetPath(0).data(), paths.GetPath(0).size());
}
void PolygonSetPoints(ScriptingObjectPtr self, ScriptingArrayPtr points)
{
    PolygonCollider2D& polygon = Polygon(self);
    polygon.GetPolygon().SetPoints(PointsOf(points), static_cast<size_t>(CapacityOf(points)));
    // The refresh has to follow the edit, since it is the new points that the shapes should be
    // built from.
    polygon.RefreshShapes();
}
ScriptingArrayPtr PolygonGetPath(ScriptingObjectPtr self, int index)
{
    const Polygon2D& paths = Polygon(self).GetPolygon();
    // Negative indices are tested apart from large ones only to give them their own message. With
    // 2 paths, indices 0 and 1 pass, 2 raises the second message and -1 the first. The GetPath
    // calls below depend on the raise leaving the function.
    if (index < 0)
        RaiseArgumentException("Path %d does not exist; negative path index is invalid.", index);
    if (index >= paths.GetPathCount())
        RaiseArgumentException("Path %d does not exist.", index);
    return PointsToManagedArray(paths.GetPath(index).data(), paths.GetPath(index).size());
}
void PolygonSetPath(ScriptingObjectPtr self, int index, ScriptingArrayPtr points)
{
    if (index < 0)
        RaiseArgumentException("Path %d does not exist; negative path index is invalid.", index);
    // The points are first gathered in a temporary path, which stays empty when the array is null
    // or has no elements, so such an array sets an empty path and is not an error here.
    Polygon2D::TPath path(kMemTempAlloc);
    if (const Vector2f* data = PointsOf(points))
        path.assign(data, data + CapacityOf(points));
    // The polygon is resolved only after the index test and the copying, so a negative index is
    // reported first.
    PolygonCollider2D& polygon = Polygon(self);
    polygon.GetPolygon().SetPath(index, path);
    polygon.RefreshShapes();
}
int PolygonGetPathCount(ScriptingObjectPtr self)
{
    return Polygon(self).GetPolygon().GetPathCount();
}
// A negative or huge count would ask the path list for an impossible size.
void PolygonSetPathCount(ScriptingObjectPtr self, int count)
{
    // Both limits are inclusive: zero and kMaxScriptCount itself are accepted. Being raised and
    // not logged, a refusal stops the calling script code unless it catches the exception, and the
    // polygon keeps its paths.
    if (count < 0)
        RaiseManagedExceptionByName("System", "ArgumentOutOfRangeException", "Path count %d cannot be negative.",
                                    count);
    if (count > PolygonCollider2D::kMaxScriptCount)
        RaiseManagedExceptionByName("System", "ArgumentOutOfRangeException", "Path count %d cannot be larger than %d.",
                                    count, PolygonCollider2D::kMaxScriptCount);
    PolygonCollider2D& polygon = Polygon(self);
    polygon.GetPolygon().SetPathCount(count);
    // The path list is resized first so that the refresh sees the new number of paths.
    polygon.RefreshShapes();
}
int PolygonGetTotalPointCount(ScriptingObjectPtr self)
{
    // Counts the points of all paths together, where PolygonGetPoints returns those of the first
    // path only.
    return static_cast<int>(Polygon(self).GetPolygon().GetTotalPointCount());
}
// The checks come before the collider is resolved.
void PolygonCreatePrimitive(ScriptingObjectPtr self, int sides, const Vector2f* scale, const Vector2f* offset)
{
    if (sides <= 2)
    {
        ErrorString("Cannot create a 2D polygon primitive collider with less than two sides.");
        return;
    }
    // kMaxScriptCount sides are still accepted. Like the other refusals here this one logs and
    // returns, so the script goes on and the collider keeps its shape.
    if (sides > PolygonCollider2D::kMaxScriptCount)
    {
        ErrorString(FormatString("Cannot create a 2D polygon primitive collider with more than %d sides.",
                                 PolygonCollider2D::kMaxScriptCount)
                        .c_str());
        return;
    }
    // Written as a negated greater-than so that NaN is refused as well: every comparison with NaN
    // is false, so a plain test for less than or equal to zero would let it through. A scale of
    // (1, 0) is refused because both axes must be positive.
    if (!(scale->x > 0.0f) || !(scale->y > 0.0f))
    {
        ErrorString("Cannot create a 2D polygon primitive collider with an axis scale less than or equal to zero.");
        return;
    }
    // Scale and offset are copied before the collider is resolved, as the casts above do with
    // their arguments. The offset has no range test here.
    const Vector2f scaleCopy = *scale;
    const Vector2f offsetCopy = *offset;
    Polygon(self).CreatePrimitive(sides, scaleCopy, offsetCopy, true);
}

// Shared by the composite calls below. Apart from GenerateGeometry they only read the composite's
// paths and change nothing.
CompositeCollider2D& Composite(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<CompositeCollider2D>(self);
}
void CompositeGenerateGeometry(ScriptingObjectPtr self)
{
    Composite(self).GenerateGeometry();
}
// Path calls check their index here too: not every caller goes through the
// managed check.
const Polygon2D::TPath& CompositePath(const CompositeCollider2D& composite, int index)
{
    // With 3 paths the valid indices are 0 to 2, and index 3 raises with the text "between 0 and
    // 2". A composite without paths refuses every index.
    const int count = composite.GetCompositePaths().GetPathCount();
    if (index < 0 || index >= count)
        RaiseManagedExceptionByName("System", "ArgumentOutOfRangeException", "Path index %d must be between 0 and %d.",
                                    index, count - 1);
    // The reference leads into the composite's own path list, so callers should finish with it
    // before anything generates the geometry again.
    return composite.GetCompositePaths().GetPath(index);
}
int CompositeGetPathPointCount(ScriptingObjectPtr self, int index)
{
    // Gives the length a caller's array needs for CompositeGetPath to deliver the whole path.
    return static_cast<int>(CompositePath(Composite(self), index).size());
}
int CompositeGetPath(ScriptingObjectPtr self, int index, ScriptingArrayPtr points)
{
    // The path is looked up before the array is touched, so a bad index raises with the caller's
    // array unchanged.
    const Polygon2D::TPath& path = CompositePath(Composite(self), index);
    // The smaller of the two lengths decides. A path of 6 points and an array of 4 copies 4 points
    // and returns 4; an array of 10 receives 6, returns 6 and keeps its last four elements. A
    // short array is therefore not an error, and the caller learns the number from the result.
    const int count = std::min(CapacityOf(points), static_cast<int>(path.size()));
    if (count > 0)
        std::copy(path.begin(), path.begin() + count, ScriptingArrayElements<Vector2f>(points));
    return count;
}
int CompositeGetPathCount(ScriptingObjectPtr self)
{
    return Composite(self).GetCompositePaths().GetPathCount();
}
int CompositeGetPointCount(ScriptingObjectPtr self)
{
    // Sums over all composite paths, so it is no measure for the array of a single
    // CompositeGetPath call.
    return static_cast<int>(Composite(self).GetCompositePaths().GetTotalPointCount());
}

namespace
{
// Adjacent string literals are joined, so Collider2D with "get_density" becomes
// "DazazEngine.Collider2D::get_density", paired with the function's address. The name argument has
// to be a string literal for this to work.
#define COLLIDER2D_CALL(Class, name, function)                                                                         \
    {                                                                                                                  \
        "DazazEngine." #Class "::" name, &function                                                                     \
    }
// Makes two entries from one list row and ends with a comma, which is why the tables put no
// separator between an expanded list and the entry after it. Type, Getter and Setter are not used
// here; they are taken only so that the same rows fit both macros.
#define COLLIDER2D_VALUE_ENTRY(Class, Type, Name, Getter, Setter)                                                      \
    COLLIDER2D_CALL(Class, "get_" #Name, Get_##Class##_##Name),                                                        \
        COLLIDER2D_CALL(Class, "set_" #Name, Set_##Class##_##Name),
// Vector properties carry the INTERNAL_ prefix and their functions pass the value through a
// pointer, where the scalar ones above pass it directly. Getter and Setter are unused, so the
// tables leave these two arguments blank.
#define COLLIDER2D_VECTOR_ENTRY(Class, Name, Getter, Setter)                                                           \
    COLLIDER2D_CALL(Class, "INTERNAL_get_" #Name, Get_##Class##_##Name),                                               \
        COLLIDER2D_CALL(Class, "INTERNAL_set_" #Name, Set_##Class##_##Name),
// Entries whose functions take a filter, point or vector by pointer use an INTERNAL_ name, as does
// the bounds getter with its result pointer. Changing how a function takes its arguments therefore
// also concerns its entry's name.
const ScriptingInternalCall kCollider2DCalls[] = {
    COLLIDER2D_VALUES(COLLIDER2D_VALUE_ENTRY) COLLIDER2D_VECTOR_ENTRY(Collider2D, offset, , )
        COLLIDER2D_CALL(Collider2D, "get_composite", GetComposite),
    COLLIDER2D_CALL(Collider2D, "get_attachedRigidbody", GetAttachedRigidbody),
    COLLIDER2D_CALL(Collider2D, "get_shapeCount", GetShapeCount),
    COLLIDER2D_CALL(Collider2D, "INTERNAL_get_bounds", GetBounds),
    COLLIDER2D_CALL(Collider2D, "get_sharedMaterial", GetSharedMaterial),
    COLLIDER2D_CALL(Collider2D, "set_sharedMaterial", SetSharedMaterial),
    COLLIDER2D_CALL(Collider2D, "get_friction", GetFriction),
    COLLIDER2D_CALL(Collider2D, "get_bounciness", GetBounciness),
    COLLIDER2D_CALL(Collider2D, "IsTouching", IsTouching),
    COLLIDER2D_CALL(Collider2D, "INTERNAL_CALL_Internal_IsTouching", IsTouchingColliderFiltered),
    COLLIDER2D_CALL(Collider2D, "INTERNAL_CALL_IsTouching", IsTouchingFiltered),
    COLLIDER2D_CALL(Collider2D, "IsTouchingLayers", IsTouchingLayers),
    COLLIDER2D_CALL(Collider2D, "INTERNAL_CALL_OverlapPoint", OverlapPoint),
    COLLIDER2D_CALL(Collider2D, "INTERNAL_CALL_Internal_Raycast", Raycast),
    COLLIDER2D_CALL(Collider2D, "INTERNAL_CALL_Internal_Cast", Cast),
};
// Four value rows give 8 entries, the offset 2 and the single calls 15, together 25. The assertion
// compares only the number: it catches an entry dropped or added without thought, but not a wrong
// name or a name listed twice.
static_assert(std::size(kCollider2DCalls) == 25, "every Collider2D call once");
// The group's name is the class part that the entries of its table begin with, and the same
// pairing holds for each group below.
const InternalCallGroup kCollider2DGroup("DazazEngine.Collider2D", kCollider2DCalls);
const ScriptingInternalCall kCircleCollider2DCalls[] = {CIRCLECOLLIDER2D_VALUES(COLLIDER2D_VALUE_ENTRY)};
// The radius row alone gives both entries, its getter and its setter.
static_assert(std::size(kCircleCollider2DCalls) == 2, "every CircleCollider2D call once");
const InternalCallGroup kCircleCollider2DGroup("DazazEngine.CircleCollider2D", kCircleCollider2DCalls);
const ScriptingInternalCall kBoxCollider2DCalls[] = {BOXCOLLIDER2D_VALUES(COLLIDER2D_VALUE_ENTRY)
                                                         COLLIDER2D_VECTOR_ENTRY(BoxCollider2D, size, , )};
// Edge radius and auto tiling give 4 entries and the size vector 2.
static_assert(std::size(kBoxCollider2DCalls) == 6, "every BoxCollider2D call once");
const InternalCallGroup kBoxCollider2DGroup("DazazEngine.BoxCollider2D", kBoxCollider2DCalls);
// The point arrays are passed as managed arrays and not through pointers to values, so their
// entries keep the plain get_ and set_ names.
const ScriptingInternalCall kEdgeCollider2DCalls[] = {
    EDGECOLLIDER2D_VALUES(COLLIDER2D_VALUE_ENTRY) COLLIDER2D_CALL(EdgeCollider2D, "Reset", EdgeReset),
    COLLIDER2D_CALL(EdgeCollider2D, "get_edgeCount", EdgeGetEdgeCount),
    COLLIDER2D_CALL(EdgeCollider2D, "get_pointCount", EdgeGetPointCount),
    COLLIDER2D_CALL(EdgeCollider2D, "get_points", EdgeGetPoints),
    COLLIDER2D_CALL(EdgeCollider2D, "set_points", EdgeSetPoints),
};
// One value row gives 2 entries, and Reset, the two counts and the points pair add 5.
static_assert(std::size(kEdgeCollider2DCalls) == 7, "every EdgeCollider2D call once");
const InternalCallGroup kEdgeCollider2DGroup("DazazEngine.EdgeCollider2D", kEdgeCollider2DCalls);
const ScriptingInternalCall kCapsuleCollider2DCalls[] = {CAPSULECOLLIDER2D_VALUES(COLLIDER2D_VALUE_ENTRY)
                                                             COLLIDER2D_VECTOR_ENTRY(CapsuleCollider2D, size, , )};
// Two entries come from direction and two from the size vector.
static_assert(std::size(kCapsuleCollider2DCalls) == 4, "every CapsuleCollider2D call once");
const InternalCallGroup kCapsuleCollider2DGroup("DazazEngine.CapsuleCollider2D", kCapsuleCollider2DCalls);
const ScriptingInternalCall kCompositeCollider2DCalls[] = {
    COMPOSITECOLLIDER2D_VALUES(COLLIDER2D_VALUE_ENTRY)
        COLLIDER2D_CALL(CompositeCollider2D, "INTERNAL_CALL_GenerateGeometry", CompositeGenerateGeometry),
    COLLIDER2D_CALL(CompositeCollider2D, "Internal_GetPathPointCount", CompositeGetPathPointCount),
    COLLIDER2D_CALL(CompositeCollider2D, "Internal_GetPath", CompositeGetPath),
    COLLIDER2D_CALL(CompositeCollider2D, "get_pathCount", CompositeGetPathCount),
    COLLIDER2D_CALL(CompositeCollider2D, "get_pointCount", CompositeGetPointCount),
};
// Four value rows give 8 entries and the five calls written out give the rest.
static_assert(std::size(kCompositeCollider2DCalls) == 13, "every CompositeCollider2D call once");
const InternalCallGroup kCompositeCollider2DGroup("DazazEngine.CompositeCollider2D", kCompositeCollider2DCalls);
const ScriptingInternalCall kPolygonCollider2DCalls[] = {
    POLYGONCOLLIDER2D_VALUES(COLLIDER2D_VALUE_ENTRY) COLLIDER2D_CALL(PolygonCollider2D, "get_points", PolygonGetPoints),
    COLLIDER2D_CALL(PolygonCollider2D, "set_points", PolygonSetPoints),
    COLLIDER2D_CALL(PolygonCollider2D, "GetPath", PolygonGetPath),
    COLLIDER2D_CALL(PolygonCollider2D, "SetPath", PolygonSetPath),
    COLLIDER2D_CALL(PolygonCollider2D, "get_pathCount", PolygonGetPathCount),
    COLLIDER2D_CALL(PolygonCollider2D, "set_pathCount", PolygonSetPathCount),
    COLLIDER2D_CALL(PolygonCollider2D, "GetTotalPointCount", PolygonGetTotalPointCount),
    COLLIDER2D_CALL(PolygonCollider2D, "INTERNAL_CALL_CreatePrimitive", PolygonCreatePrimitive),
};
// The auto tiling row gives 2 entries and the eight calls written out make it 10.
static_assert(std::size(kPolygonCollider2DCalls) == 10, "every PolygonCollider2D call once");
const InternalCallGroup kPolygonCollider2DGroup("DazazEngine.PolygonCollider2D", kPolygonCollider2DCalls);
#undef COLLIDER2D_VECTOR_ENTRY
#undef COLLIDER2D_VALUE_ENTRY
#undef COLLIDER2D_CALL
} // namespace
#undef COMPOSITECOLLIDER2D_VALUES
#undef POLYGONCOLLIDER2D_VALUES
#undef EDGECOLLIDER2D_VALUES
#undef CAPSULECOLLIDER2D_VALUES
#undef BOXCOLLIDER2D_VALUES
#undef CIRCLECOLLIDER2D_VALUES
#undef COLLIDER2D_VALUES
} // namespace Collider2DBindings
