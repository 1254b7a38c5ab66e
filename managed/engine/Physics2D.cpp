/*
 * Gives managed callers access to the engine's 2D physics: global settings, collision rules,
 * contact lists, and the ray, line, shape and overlap queries. Calls leave through slots,
 * namespace-scope objects tied to an engine entry point by a managed signature string, with most
 * structs passed by address. Shorter query overloads fill in missing arguments and funnel into one
 * full form, which builds a ContactFilter2D from mask and depths; the Filter forms send the
 * caller's filter as it stands. Contact and collision records hold instance ids and look objects
 * up when asked. The DefineClass functions publish it all under managed names.
 */
#include "managed/engine/Physics2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"

namespace DazazEngine
{
namespace Physics2DCalls
{
// A slot is a typed callable built from the engine's signature text. The compiler checks Sig
// against the C++ call sites, but it does not compare Sig with the text, so the two have to be
// changed together.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// A NaN distance is refused where it enters: the query finds nothing.
template <typename Sig> using Checked = ro2ded::CheckedInternalCall<Sig>;
// Means no limit, both as a cast distance and as a depth bound. Infinity is not NaN, so it passes
// the [notnan] checks; as a depth bound it is later replaced by the largest finite float in
// ContactFilter2DValidate.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Relies on the joining of adjacent string literals, so the argument must itself be made of
// literals. The finished text has full type names and no spaces after commas, and a typo in it
// still compiles.
#define PHYSICS2D_CALL(name) "DazazEngine.Physics2D::" name
// The trailing & marks a by-reference parameter, which appears as a pointer in the C++ signature.
// COL and BODY have no & because those objects are references already.
#define V2 "DazazEngine.Vector2&"
#define CF "DazazEngine.ContactFilter2D&"
#define COL "DazazEngine.Collider2D"
#define BODY "DazazEngine.Rigidbody2D"
// Builds the getter and setter slot of a scalar setting. For a bool named X the texts end in
// get_X() and set_X(System.Boolean). The scalar travels by value, unlike the colour slots further
// down, which pass a Color by address.
#define DECLARE_SETTING_SLOTS(Type, Name, ManagedType)                                                                 \
    Call<Type()> get_##Name##Slot(PHYSICS2D_CALL("get_" #Name "()"));                                                  \
    Call<void(Type)> set_##Name##Slot(PHYSICS2D_CALL("set_" #Name "(" ManagedType ")"));
// Pastes the C++ type onto SETTING_TYPE_ and hands the result to one more macro level, where it
// expands to a literal: int32_t becomes SETTING_TYPE_int32_t, and that becomes System.Int32.
#define SETTING_SLOTS(Type, Name) DECLARE_SETTING_SLOTS(Type, Name, SETTING_TYPE_##Type)
// A scalar type used in the settings list needs an entry here. Without one the pasted name stays a
// bare identifier in the middle of a string, and the setter slot does not compile.
#define SETTING_TYPE_int32_t "System.Int32"
#define SETTING_TYPE_bool "System.Boolean"
#define SETTING_TYPE_float "System.Single"
// The settings list is expanded three times: here for the slots, later for the get_ and set_
// functions, and last in the managed method table. A setting added to the list therefore turns up
// in all three places.
DAZAZ_PHYSICS2D_SCALAR_SETTINGS(SETTING_SLOTS)
#define COLOR_SLOTS(Name)                                                                                              \
    Call<void(Color*)> get_##Name##Slot(PHYSICS2D_CALL("INTERNAL_get_" #Name "(DazazEngine.Color&)"));                 \
    Call<void(Color*)> set_##Name##Slot(PHYSICS2D_CALL("INTERNAL_set_" #Name "(DazazEngine.Color&)"));
DAZAZ_PHYSICS2D_COLOR_SETTINGS(COLOR_SLOTS)
#undef COLOR_SLOTS
#undef SETTING_TYPE_float
#undef SETTING_TYPE_bool
#undef SETTING_TYPE_int32_t
#undef SETTING_SLOTS
#undef DECLARE_SETTING_SLOTS
Call<void(Vector2*)> getGravity(PHYSICS2D_CALL("INTERNAL_get_gravity(" V2 ")"));
// The settings keep gravity as given; a NaN would reach every body.
ro2ded::CheckedInternalCall<void(Vector2*)> setGravity(PHYSICS2D_CALL("INTERNAL_set_gravity(" V2 ")"), "[finite]");

// The slots for rules, touching and contacts have no cast distance among their arguments, so they
// use the plain alias without an argument check.
Call<void(Collider2D*, Collider2D*, bool)> ignoreCollision(PHYSICS2D_CALL("IgnoreCollision(" COL "," COL
                                                                          ",System.Boolean)"));
Call<bool(Collider2D*, Collider2D*)> getIgnoreCollision(PHYSICS2D_CALL("GetIgnoreCollision(" COL "," COL ")"));
// Both integers are layer numbers, not bit masks; the mask form is the separate
// setLayerCollisionMask below.
Call<void(int32_t, int32_t, bool)>
    ignoreLayerCollision(PHYSICS2D_CALL("IgnoreLayerCollision(System.Int32,System.Int32,System.Boolean)"));
Call<bool(int32_t, int32_t)>
    getIgnoreLayerCollision(PHYSICS2D_CALL("GetIgnoreLayerCollision(System.Int32,System.Int32)"));
// The first integer is a layer number and the second a bit mask. Both are int32_t, so swapping
// them at a call would compile without a warning.
Call<void(int32_t, int32_t)> setLayerCollisionMask(PHYSICS2D_CALL("SetLayerCollisionMask(System.Int32,System.Int32)"));
Call<int32_t(int32_t)> getLayerCollisionMask(PHYSICS2D_CALL("GetLayerCollisionMask(System.Int32)"));
Call<bool(Collider2D*, Collider2D*)> isTouching(PHYSICS2D_CALL("IsTouching(" COL "," COL ")"));
// The prefix differs between slots, INTERNAL_CALL_Internal_ here and plain INTERNAL_CALL_ in the
// next one. It is part of the text that identifies the entry point and cannot be made uniform on
// this side alone.
Call<bool(Collider2D*, Collider2D*, ContactFilter2D*)>
    isTouchingPairFiltered(PHYSICS2D_CALL("INTERNAL_CALL_Internal_IsTouching(" COL "," COL "," CF ")"));
Call<bool(Collider2D*, ContactFilter2D*)> isTouchingFiltered(PHYSICS2D_CALL("INTERNAL_CALL_IsTouching(" COL "," CF
                                                                            ")"));
Call<bool(Collider2D*, int32_t)> isTouchingLayers(PHYSICS2D_CALL("IsTouchingLayers(" COL ",System.Int32)"));
// Returns its struct by value, whereas the single-hit query slots hand their struct back through a
// pointer argument.
Call<ColliderDistance2D(Collider2D*, Collider2D*)> distance(PHYSICS2D_CALL("Distance(" COL "," COL ")"));

// Fills an array that the caller supplies and returns a count. The array type in the text ends in
// [] with no &, since an array is passed as an object reference.
Call<int32_t(Collider2D*, ContactFilter2D*, ContactPoint2DArray*)> getColliderContacts(
    PHYSICS2D_CALL("INTERNAL_CALL_GetColliderContacts(" COL "," CF ",DazazEngine.ContactPoint2D[])"));
Call<int32_t(Rigidbody2D*, ContactFilter2D*, ContactPoint2DArray*)> getRigidbodyContacts(
    PHYSICS2D_CALL("INTERNAL_CALL_GetRigidbodyContacts(" BODY "," CF ",DazazEngine.ContactPoint2D[])"));
// Takes the same collider and filter as getColliderContacts, but the array element is a collider
// instead of a contact point, so each kind of output needs its own entry point.
Call<int32_t(Collider2D*, ContactFilter2D*, Collider2DArray*)> getColliderContactsCollidersOnly(
    PHYSICS2D_CALL("INTERNAL_CALL_GetColliderContactsCollidersOnly(" COL "," CF ",DazazEngine.Collider2D[])"));
Call<int32_t(Rigidbody2D*, ContactFilter2D*, Collider2DArray*)> getRigidbodyContactsCollidersOnly(
    PHYSICS2D_CALL("INTERNAL_CALL_GetRigidbodyContactsCollidersOnly(" BODY "," CF ",DazazEngine.Collider2D[])"));
// This slot and the next turn the integer ids kept in contact and collision records back into
// objects.
Call<Collider2D*(int32_t)> getColliderFromInstanceID(PHYSICS2D_CALL("GetColliderFromInstanceID(System.Int32)"));
Call<Rigidbody2D*(int32_t)> getRigidbodyFromInstanceID(PHYSICS2D_CALL("GetRigidbodyFromInstanceID(System.Int32)"));

// The check text lists the last three parameters in order, distance, layer mask and hit, and sets
// a condition on distance alone. The ray in front of them is not listed.
Checked<void(Ray*, float, int32_t, RaycastHit2D*)>
    getRayIntersectionSlot(PHYSICS2D_CALL("INTERNAL_CALL_Internal_GetRayIntersection(DazazEngine.Ray&,System.Single,"
                                          "System.Int32,DazazEngine.RaycastHit2D&)"),
                           "GetRayIntersection(distance)[notnan] [any] [any]");
// Hits come back as the return value, so the check text has one entry fewer than the single-hit
// slot. A refused call has no array to give, which is why GetRayIntersectionAll wraps the result.
Checked<RaycastHit2DArray*(Ray*, float, int32_t)> getRayIntersectionAllSlot(
    PHYSICS2D_CALL("INTERNAL_CALL_GetRayIntersectionAll(DazazEngine.Ray&,System.Single,System.Int32)"),
    "GetRayIntersectionAll(distance)[notnan] [any]");
// The results array stands before distance here, while in the cast slots it comes last. The check
// text therefore ends after distance and layer mask.
Checked<int32_t(Ray*, RaycastHit2DArray*, float, int32_t)>
    getRayIntersectionNonAllocSlot(PHYSICS2D_CALL("INTERNAL_CALL_GetRayIntersectionNonAlloc(DazazEngine.Ray&,"
                                                  "DazazEngine.RaycastHit2D[],System.Single,System.Int32)"),
                                   "GetRayIntersectionNonAlloc(distance)[notnan] [any]");
// The collider itself supplies the shape and place to test, so there are no vector, size or angle
// arguments.
Call<int32_t(Collider2D*, ContactFilter2D*, Collider2DArray*)>
    overlapColliderSlot(PHYSICS2D_CALL("INTERNAL_CALL_OverlapCollider(" COL "," CF ",DazazEngine.Collider2D[])"));

// A line is fixed by its two end points and has no distance that could be NaN, so the three
// linecast slots use the plain alias.
Call<void(Vector2*, Vector2*, ContactFilter2D*, RaycastHit2D*)>
    linecastSlot(PHYSICS2D_CALL("INTERNAL_CALL_Internal_Linecast(DazazEngine.Vector2&,DazazEngine.Vector2&,DazazEngine."
                                "ContactFilter2D&,DazazEngine.RaycastHit2D&)"));
Call<RaycastHit2DArray*(Vector2*, Vector2*, ContactFilter2D*)> linecastAllSlot(PHYSICS2D_CALL(
    "INTERNAL_CALL_Internal_LinecastAll(DazazEngine.Vector2&,DazazEngine.Vector2&,DazazEngine.ContactFilter2D&)"));
// Serves two public forms, Physics2DLinecastNonAlloc with a built filter and
// Physics2DLinecastFilter with the caller's own. A change to the signature touches both.
Call<int32_t(Vector2*, Vector2*, ContactFilter2D*, RaycastHit2DArray*)>
    linecastNonAllocSlot(PHYSICS2D_CALL("INTERNAL_CALL_Internal_LinecastNonAlloc(DazazEngine.Vector2&,DazazEngine."
                                        "Vector2&,DazazEngine.ContactFilter2D&,DazazEngine.RaycastHit2D[])"));
// In the cast slots distance comes before the filter. Some public overloads place it after the
// results array instead, and the wrappers put the arguments back in this order.
Checked<void(Vector2*, Vector2*, float, ContactFilter2D*, RaycastHit2D*)>
    raycastSlot(PHYSICS2D_CALL("INTERNAL_CALL_Internal_Raycast(DazazEngine.Vector2&,DazazEngine.Vector2&,System.Single,"
                               "DazazEngine.ContactFilter2D&,DazazEngine.RaycastHit2D&)"),
                "Raycast(distance)[notnan] [any] [any]");
Checked<RaycastHit2DArray*(Vector2*, Vector2*, float, ContactFilter2D*)>
    raycastAllSlot(PHYSICS2D_CALL("INTERNAL_CALL_Internal_RaycastAll(DazazEngine.Vector2&,DazazEngine.Vector2&,System."
                                  "Single,DazazEngine.ContactFilter2D&)"),
                   "RaycastAll(distance)[notnan] [any]");
// Three check entries match distance, filter and results. The same slot backs
// Physics2DRaycastNonAlloc and RaycastFilter, so a NaN distance is stopped in both.
Checked<int32_t(Vector2*, Vector2*, float, ContactFilter2D*, RaycastHit2DArray*)> raycastNonAllocSlot(
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_RaycastNonAlloc(DazazEngine.Vector2&,DazazEngine.Vector2&,System.Single,"
                   "DazazEngine.ContactFilter2D&,DazazEngine.RaycastHit2D[])"),
    "RaycastNonAlloc(distance)[notnan] [any] [any]");
// Two floats are in play: radius after the origin, and distance after the direction. The check
// entries line up with the last three parameters, so the NaN condition concerns distance and the
// radius is not listed.
Checked<void(Vector2*, float, Vector2*, float, ContactFilter2D*, RaycastHit2D*)>
    circlecastSlot(PHYSICS2D_CALL("INTERNAL_CALL_Internal_CircleCast(DazazEngine.Vector2&,System.Single,DazazEngine."
                                  "Vector2&,System.Single,DazazEngine.ContactFilter2D&,DazazEngine.RaycastHit2D&)"),
                   "CircleCast(distance)[notnan] [any] [any]");
Checked<RaycastHit2DArray*(Vector2*, float, Vector2*, float, ContactFilter2D*)>
    circlecastAllSlot(PHYSICS2D_CALL("INTERNAL_CALL_Internal_CircleCastAll(DazazEngine.Vector2&,System.Single,"
                                     "DazazEngine.Vector2&,System.Single,DazazEngine.ContactFilter2D&)"),
                      "CircleCastAll(distance)[notnan] [any]");
Checked<int32_t(Vector2*, float, Vector2*, float, ContactFilter2D*, RaycastHit2DArray*)> circlecastNonAllocSlot(
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_CircleCastNonAlloc(DazazEngine.Vector2&,System.Single,DazazEngine.Vector2&,"
                   "System.Single,DazazEngine.ContactFilter2D&,DazazEngine.RaycastHit2D[])"),
    "CircleCastNonAlloc(distance)[notnan] [any] [any]");
// The order is origin, size, angle, direction, distance. With three Vector2 pointers and two
// floats, a swapped pair of the same type would compile, so the order has to be checked by eye
// against the text.
Checked<void(Vector2*, Vector2*, float, Vector2*, float, ContactFilter2D*, RaycastHit2D*)> boxcastSlot(
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_BoxCast(DazazEngine.Vector2&,DazazEngine.Vector2&,System.Single,DazazEngine."
                   "Vector2&,System.Single,DazazEngine.ContactFilter2D&,DazazEngine.RaycastHit2D&)"),
    "BoxCast(distance)[notnan] [any] [any]");
Checked<RaycastHit2DArray*(Vector2*, Vector2*, float, Vector2*, float, ContactFilter2D*)>
    boxcastAllSlot(PHYSICS2D_CALL("INTERNAL_CALL_Internal_BoxCastAll(DazazEngine.Vector2&,DazazEngine.Vector2&,System."
                                  "Single,DazazEngine.Vector2&,System.Single,DazazEngine.ContactFilter2D&)"),
                   "BoxCastAll(distance)[notnan] [any]");
Checked<int32_t(Vector2*, Vector2*, float, Vector2*, float, ContactFilter2D*, RaycastHit2DArray*)> boxcastNonAllocSlot(
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_BoxCastNonAlloc(DazazEngine.Vector2&,DazazEngine.Vector2&,System.Single,"
                   "DazazEngine.Vector2&,System.Single,DazazEngine.ContactFilter2D&,DazazEngine.RaycastHit2D[])"),
    "BoxCastNonAlloc(distance)[notnan] [any] [any]");
// Two directions appear here: the CapsuleDirection2D value in third place describes the capsule,
// and the Vector2 in fifth place is the direction of the cast.
Checked<void(Vector2*, Vector2*, CapsuleDirection2D, float, Vector2*, float, ContactFilter2D*, RaycastHit2D*)>
    capsulecastSlot(
        PHYSICS2D_CALL(
            "INTERNAL_CALL_Internal_CapsuleCast(DazazEngine.Vector2&,DazazEngine.Vector2&,DazazEngine."
            "CapsuleDirection2D,"
            "System.Single,DazazEngine.Vector2&,System.Single,DazazEngine.ContactFilter2D&,DazazEngine.RaycastHit2D&)"),
        "CapsuleCast(distance)[notnan] [any] [any]");
Checked<RaycastHit2DArray*(Vector2*, Vector2*, CapsuleDirection2D, float, Vector2*, float, ContactFilter2D*)>
    capsulecastAllSlot(
        PHYSICS2D_CALL(
            "INTERNAL_CALL_Internal_CapsuleCastAll(DazazEngine.Vector2&,DazazEngine.Vector2&,DazazEngine."
            "CapsuleDirection2D,System.Single,DazazEngine.Vector2&,System.Single,DazazEngine.ContactFilter2D&)"),
        "CapsuleCastAll(distance)[notnan] [any]");
// The results array is the eighth and last parameter, behind the filter, though
// Physics2DCapsuleCastNonAlloc receives it before the distance.
Checked<int32_t(Vector2*, Vector2*, CapsuleDirection2D, float, Vector2*, float, ContactFilter2D*, RaycastHit2DArray*)>
    capsulecastNonAllocSlot(
        PHYSICS2D_CALL("INTERNAL_CALL_Internal_CapsuleCastNonAlloc(DazazEngine.Vector2&,DazazEngine.Vector2&,"
                       "DazazEngine.CapsuleDirection2D,System.Single,DazazEngine.Vector2&,System.Single,DazazEngine."
                       "ContactFilter2D&,DazazEngine.RaycastHit2D[])"),
        "CapsuleCastNonAlloc(distance)[notnan] [any] [any]");
// Overlap tests do not travel, so the overlap slots have no distance and all use the plain alias.
// The point, circle, box, area and capsule groups each have a single, an All and a NonAlloc entry.
Call<Collider2D*(Vector2*, ContactFilter2D*)> overlapPointSlot(
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_OverlapPoint(DazazEngine.Vector2&,DazazEngine.ContactFilter2D&)"));
Call<Collider2DArray*(Vector2*, ContactFilter2D*)> overlapPointAllSlot(
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_OverlapPointAll(DazazEngine.Vector2&,DazazEngine.ContactFilter2D&)"));
Call<int32_t(Vector2*, ContactFilter2D*, Collider2DArray*)>
    overlapPointNonAllocSlot(PHYSICS2D_CALL("INTERNAL_CALL_Internal_OverlapPointNonAlloc(DazazEngine.Vector2&,"
                                            "DazazEngine.ContactFilter2D&,DazazEngine.Collider2D[])"));
// The float is the radius and sits between the point and the filter, an order the three circle
// slots share.
Call<Collider2D*(Vector2*, float, ContactFilter2D*)> overlapCircleSlot(PHYSICS2D_CALL(
    "INTERNAL_CALL_Internal_OverlapCircle(DazazEngine.Vector2&,System.Single,DazazEngine.ContactFilter2D&)"));
Call<Collider2DArray*(Vector2*, float, ContactFilter2D*)> overlapCircleAllSlot(PHYSICS2D_CALL(
    "INTERNAL_CALL_Internal_OverlapCircleAll(DazazEngine.Vector2&,System.Single,DazazEngine.ContactFilter2D&)"));
Call<int32_t(Vector2*, float, ContactFilter2D*, Collider2DArray*)>
    overlapCircleNonAllocSlot(PHYSICS2D_CALL("INTERNAL_CALL_Internal_OverlapCircleNonAlloc(DazazEngine.Vector2&,System."
                                             "Single,DazazEngine.ContactFilter2D&,DazazEngine.Collider2D[])"));
Call<Collider2D*(Vector2*, Vector2*, float, ContactFilter2D*)>
    overlapBoxSlot(PHYSICS2D_CALL("INTERNAL_CALL_Internal_OverlapBox(DazazEngine.Vector2&,DazazEngine.Vector2&,System."
                                  "Single,DazazEngine.ContactFilter2D&)"));
Call<Collider2DArray*(Vector2*, Vector2*, float, ContactFilter2D*)>
    overlapBoxAllSlot(PHYSICS2D_CALL("INTERNAL_CALL_Internal_OverlapBoxAll(DazazEngine.Vector2&,DazazEngine.Vector2&,"
                                     "System.Single,DazazEngine.ContactFilter2D&)"));
// The filter precedes the array here, while the public NonAlloc form takes the array before the
// layer mask; the wrapper does the reordering.
Call<int32_t(Vector2*, Vector2*, float, ContactFilter2D*, Collider2DArray*)> overlapBoxNonAllocSlot(
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_OverlapBoxNonAlloc(DazazEngine.Vector2&,DazazEngine.Vector2&,System.Single,"
                   "DazazEngine.ContactFilter2D&,DazazEngine.Collider2D[])"));
// Two points and a filter, the same C++ parameter types as linecastAllSlot. Only the text and the
// return type tell the two kinds of query apart.
Call<Collider2D*(Vector2*, Vector2*, ContactFilter2D*)> overlapAreaSlot(PHYSICS2D_CALL(
    "INTERNAL_CALL_Internal_OverlapArea(DazazEngine.Vector2&,DazazEngine.Vector2&,DazazEngine.ContactFilter2D&)"));
Call<Collider2DArray*(Vector2*, Vector2*, ContactFilter2D*)> overlapAreaAllSlot(PHYSICS2D_CALL(
    "INTERNAL_CALL_Internal_OverlapAreaAll(DazazEngine.Vector2&,DazazEngine.Vector2&,DazazEngine.ContactFilter2D&)"));
Call<int32_t(Vector2*, Vector2*, ContactFilter2D*, Collider2DArray*)> overlapAreaNonAllocSlot(
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_OverlapAreaNonAlloc(DazazEngine.Vector2&,DazazEngine.Vector2&,DazazEngine."
                   "ContactFilter2D&,DazazEngine.Collider2D[])"));
// The enum appears in the text under its own type name, not as an integer type, and stands between
// size and angle as in the capsule casts.
Call<Collider2D*(Vector2*, Vector2*, CapsuleDirection2D, float, ContactFilter2D*)>
    overlapCapsuleSlot(PHYSICS2D_CALL("INTERNAL_CALL_Internal_OverlapCapsule(DazazEngine.Vector2&,DazazEngine.Vector2&,"
                                      "DazazEngine.CapsuleDirection2D,System.Single,DazazEngine.ContactFilter2D&)"));
Call<Collider2DArray*(Vector2*, Vector2*, CapsuleDirection2D, float, ContactFilter2D*)> overlapCapsuleAllSlot(
    PHYSICS2D_CALL("INTERNAL_CALL_Internal_OverlapCapsuleAll(DazazEngine.Vector2&,DazazEngine.Vector2&,DazazEngine."
                   "CapsuleDirection2D,System.Single,DazazEngine.ContactFilter2D&)"));
Call<int32_t(Vector2*, Vector2*, CapsuleDirection2D, float, ContactFilter2D*, Collider2DArray*)>
    overlapCapsuleNonAllocSlot(PHYSICS2D_CALL(
        "INTERNAL_CALL_Internal_OverlapCapsuleNonAlloc(DazazEngine.Vector2&,DazazEngine.Vector2&,DazazEngine."
        "CapsuleDirection2D,System.Single,DazazEngine.ContactFilter2D&,DazazEngine.Collider2D[])"));

#undef BODY
#undef COL
#undef CF
#undef V2
#undef PHYSICS2D_CALL
// A query whose distance was refused answers no hits, as one that finds
// nothing does, not null.
RaycastHit2DArray* NoHitsWhenRefused(RaycastHit2DArray* hits)
{
    // Returns the array it was given, or a new one of length zero for null. The All forms of the
    // ray intersection, ray, circle, box and capsule queries pass through here because their slots
    // can refuse a distance; linecast and overlap results are returned as they come.
    return hits != nullptr ? hits : RaycastHit2DArray::New(0);
}
} // namespace Physics2DCalls

using Physics2DCalls::kInfinity;

// --- Records ----------------------------------------------------------------------

Collider2D* ContactPoint2D::ContactPoint2DGetCollider() const
{
    // m_Collider is an integer id, not a pointer. The lookup runs on each call and nothing is
    // cached, so code that uses the collider repeatedly does better to keep the result.
    return Physics2D::GetColliderFromInstanceID(m_Collider);
}
// The other side of the contact has its own id field, so the two getters do not depend on each
// other.
Collider2D* ContactPoint2D::ContactPoint2DGetOtherCollider() const
{
    return Physics2D::GetColliderFromInstanceID(m_OtherCollider);
}
Rigidbody2D* ContactPoint2D::ContactPoint2DGetRigidbody() const
{
    // Bodies have a lookup of their own. Collider and body ids are both plain integers, so passing
    // one to the wrong lookup would compile.
    return Physics2D::GetRigidbodyFromInstanceID(m_Rigidbody);
}
Rigidbody2D* ContactPoint2D::ContactPoint2DGetOtherRigidbody() const
{
    return Physics2D::GetRigidbodyFromInstanceID(m_OtherRigidbody);
}

Collider2D* Collision2D::Collision2DGetCollider()
{
    // Collision records use the same scheme as contact points: four stored ids, each resolved when
    // its getter is called.
    return Physics2D::GetColliderFromInstanceID(m_Collider);
}
Collider2D* Collision2D::Collision2DGetOtherCollider()
{
    return Physics2D::GetColliderFromInstanceID(m_OtherCollider);
}
Rigidbody2D* Collision2D::Collision2DGetRigidbody()
{
    // Collision2DGetTransform and Collision2DGetGameObject both start from this result to decide
    // whose transform or object to report.
    return Physics2D::GetRigidbodyFromInstanceID(m_Rigidbody);
}
Rigidbody2D* Collision2D::Collision2DGetOtherRigidbody()
{
    return Physics2D::GetRigidbodyFromInstanceID(m_OtherRigidbody);
}
// The body's when it is alive, else the collider's (the body looked up again).
Transform* Collision2D::Collision2DGetTransform()
{
    // The test uses ObjectNotEqual instead of a bare pointer comparison, so the engine's own idea
    // of whether an object still exists decides which branch is taken.
    if (DazazEngine::Object::ObjectNotEqual(Collision2DGetRigidbody(), nullptr))
        return Collision2DGetRigidbody()->get_transform();
    // With no live body the collider answers instead. Its pointer goes through NullCheck first;
    // the body branch has no such step and relies on the comparison just made.
    return ro2ded::NullCheck(Collision2DGetCollider())->get_transform();
}
// Makes the same choice between body and collider as Collision2DGetTransform. The two have to stay
// in step, or a collision would report the transform of one object and the game object of another.
GameObject* Collision2D::Collision2DGetGameObject()
{
    if (DazazEngine::Object::ObjectNotEqual(Collision2DGetRigidbody(), nullptr))
        return Collision2DGetRigidbody()->get_gameObject();
    return ro2ded::NullCheck(Collision2DGetCollider())->get_gameObject();
}

void Collision2D::Collision2DToNative(const Collision2D*, void*)
{
    // The m_Contacts field rules out a conversion to an unmanaged struct, so the attempt ends in
    // an exception. Neither parameter is read.
    ro2ded::RaiseMarshalDirectiveException("Cannot marshal field 'm_Contacts' of type 'Collision2D'.");
}
void Collision2D::Collision2DFromNative(const void*, Collision2D*)
{
    // The reverse direction fails in the same way by reusing the first function. The null
    // arguments do no harm because they are ignored there.
    Collision2DToNative(nullptr, nullptr);
}

// Resets the filter in place and also returns a copy of it, so the call can end an expression, as
// physics2d_detail::Unfiltered does.
ContactFilter2D ContactFilter2D::ContactFilter2DUnfiltered()
{
    // Triggers are let in regardless of the queriesHitTriggers setting, which only the legacy
    // filter consults.
    includeTriggers = true;
    // With these five flags off, the layer and depth tests return before looking at mask or range.
    // The values set below are wide ones that take effect only if a flag is switched on later.
    filterByLayer = filterByDepth = outsideDepth = filterByNormalAngle = outsideNormalAngle = false;
    // In two's complement -1 has all 32 bits set, so every layer would pass if filterByLayer were
    // turned on.
    layerMask.m_Mask = -1;
    // The bounds stay infinite here because Validate is not called. A later
    // ContactFilter2DValidate would replace them with the largest finite floats.
    minDepth = -kInfinity;
    maxDepth = kInfinity;
    minNormalAngle = 0.0f;
    maxNormalAngle = kNormalAngleUpperLimit;
    return *this;
}

// Brings both ranges into a form the tests can use: finite depths, angles between 0 and
// kNormalAngleUpperLimit, and a minimum not above its maximum. It reads neither the flags nor the
// layer mask, so a range is tidied even when its test is off.
void ContactFilter2D::ContactFilter2DValidate()
{
    // NaN and both infinities count as not finite, and a minimum of that kind becomes the lowest
    // float. This has to happen before the swap below: NaN compares false with everything, so a
    // NaN bound would never be put in order.
    if (!std::isfinite(minDepth))
        minDepth = -3.4028235e38f;
    // The maximum opens upwards in the same way. A range of 5 to NaN becomes 5 to 3.4028235e38, in
    // other words everything from 5 up.
    if (!std::isfinite(maxDepth))
        maxDepth = 3.4028235e38f;
    // Reversed bounds are accepted and put in order: 10 and -10 become -10 and 10.
    if (minDepth > maxDepth)
        std::swap(minDepth, maxDepth);
    // NaN has its own case because comparisons with it are false and clamp could not place it in
    // the range. Infinities need none: clamp moves positive infinity to the upper limit and
    // negative infinity to 0.
    minNormalAngle = std::isnan(minNormalAngle) ? 0.0f : std::clamp(minNormalAngle, 0.0f, kNormalAngleUpperLimit);
    // A NaN maximum goes to the top of the range, as a NaN minimum goes to 0, so two NaN bounds
    // give the full range of angles.
    maxNormalAngle =
        std::isnan(maxNormalAngle) ? kNormalAngleUpperLimit : std::clamp(maxNormalAngle, 0.0f, kNormalAngleUpperLimit);
    // Clamping does not order the pair. Two bounds that are both in range but reversed pass
    // through the clamp unchanged and are exchanged here.
    if (minNormalAngle > maxNormalAngle)
        std::swap(minNormalAngle, maxNormalAngle);
}

// Storing a mask also switches the layer test on. Validate is not needed because it does not touch
// the mask. A mask of 0 is kept and makes ContactFilter2DFiltersLayer leave out every object.
void ContactFilter2D::ContactFilter2DSetLayerMask(LayerMask mask)
{
    layerMask = mask;
    filterByLayer = true;
}

// Stores the bounds raw and lets Validate tidy them at the end, so the caller may pass them
// reversed or infinite. outsideDepth is not changed, so an earlier choice of testing outside the
// range stays in force.
void ContactFilter2D::ContactFilter2DSetDepth(float min, float max)
{
    minDepth = min;
    maxDepth = max;
    filterByDepth = true;
    // Must follow the two assignments, since it works on the stored fields.
    ContactFilter2DValidate();
}

// Angles beyond the allowed range are clamped, not wrapped: a minimum of -30 becomes 0, not an
// angle near the top. outsideNormalAngle keeps its earlier value.
void ContactFilter2D::ContactFilter2DSetNormalAngle(float min, float max)
{
    minNormalAngle = min;
    maxNormalAngle = max;
    filterByNormalAngle = true;
    ContactFilter2DValidate();
}

// In this function and the other Filters tests, true means that the object is left out and false
// that it is kept.
bool ContactFilter2D::ContactFilter2DFiltersTrigger(Collider2D* collider)
{
    // Returning early means the collider is not touched when triggers are welcome; it goes through
    // NullCheck only when its trigger flag is really needed.
    if (includeTriggers)
        return false;
    return ro2ded::NullCheck(collider)->get_isTrigger();
}

bool ContactFilter2D::ContactFilter2DFiltersLayer(GameObject* object)
{
    // The object is not looked at while the layer test is off, so a null one passes this point as
    // not filtered.
    if (!filterByLayer)
        return false;
    const int32_t layer = ro2ded::NullCheck(object)->get_layer();
    // Masking with 31 keeps the shift count between 0 and 31, since C++ leaves negative or larger
    // counts undefined. For layer 8 and mask 256, 1 << 8 is 256, the bits meet and the result is
    // false, so the object stays. With mask 1 nothing meets and it is left out.
    return ((1 << (layer & 31)) & layerMask.m_Mask) == 0;
}

// Compares the z position of the object's transform with the depth range. The function changes the
// filter itself when the bounds are reversed, so it cannot be made const as it stands.
bool ContactFilter2D::ContactFilter2DFiltersDepth(GameObject* object)
{
    if (!filterByDepth)
        return false;
    // Orders the stored fields, not copies, so a reversed range stays corrected for later calls.
    // The fields can be assigned directly without SetDepth, so the order cannot be taken for
    // granted here.
    if (minDepth > maxDepth)
        std::swap(minDepth, maxDepth);
    // Both the object and its transform go through NullCheck before they are used.
    const float z = ro2ded::NullCheck(ro2ded::NullCheck(object)->get_transform())->TransformGetPosition().z;
    // The bounds count as inside: with a range of 0 to 10, depths 0 and 10 are both within it.
    const bool outside = z < minDepth || z > maxDepth;
    // Comparing the two flags turns the answer round when outsideDepth is set. With a range of 0
    // to 10 and z at 5, outside is false: the object is kept normally and left out when
    // outsideDepth is true. At z 12 both answers are reversed.
    return outside != outsideDepth;
}

// Answers from the angle range alone and does not read filterByNormalAngle, whereas the layer and
// depth tests begin by looking at their flags.
bool ContactFilter2D::ContactFilter2DFiltersNormalAngle(float angle)
{
    // Wraps the angle by taking away whole multiples of the limit. Floor rounds down, so negative
    // angles come out positive: with a limit above 90, an angle of -90 gives a floor of -1 and
    // ends as the limit minus 90. Truncation would have left it negative.
    const float a = angle - std::floor(angle / kNormalAngleUpperLimit) * kNormalAngleUpperLimit;
    // Clamps into local copies, so this test leaves the filter unchanged, unlike the depth test.
    // Fields set directly may lie out of range or be reversed, which the clamp and the swap below
    // take care of.
    float lo = std::clamp(minNormalAngle, 0.0f, kNormalAngleUpperLimit);
    float hi = std::clamp(maxNormalAngle, 0.0f, kNormalAngleUpperLimit);
    if (lo > hi)
        std::swap(lo, hi);
    // The bounds themselves are inside, as with depth.
    const bool outside = a < lo || a > hi;
    // Same inversion as the depth test in another form. With a range of 45 to 135, a wrapped angle
    // of 90 is inside: it is kept normally and left out when outsideNormalAngle is set.
    return outsideNormalAngle ? !outside : outside;
}

bool ContactFilter2D::ContactFilter2DFiltersNormal(Vector2 normal)
{
    // atan2 gives radians between minus pi and pi, and 57.29578 is the number of degrees in a
    // radian. The normal (0, 1) gives 90 and (0, -1) gives -90, which the angle version then wraps
    // into its own range.
    return ContactFilter2DFiltersNormalAngle(std::atan2(normal.y, normal.x) * 57.29578f);
}

// Connects the overloads that take a layer mask and depths with the slots that take a filter. The
// full form of the line, ray, circle, box, capsule and overlap queries builds its filter here.
ContactFilter2D ContactFilter2D::ContactFilter2DFromLegacy(int32_t mask, float min, float max)
{
    ContactFilter2D filter{};
    // Read from the engine on each call, so a change to the setting applies from the next query
    // on. Queries that bring their own filter use its includeTriggers instead.
    filter.includeTriggers = Physics2D::get_queriesHitTriggers();
    filter.layerMask.m_Mask = mask;
    // The layer and depth tests are both switched on even when the caller gave neither argument;
    // the shorter overloads supply a default mask and an infinite range, which then go through the
    // same path.
    filter.filterByLayer = true;
    filter.filterByDepth = true;
    filter.minDepth = min;
    filter.maxDepth = max;
    // Replaces the infinite bounds of the shorter overloads with -3.4028235e38 and 3.4028235e38
    // and sorts reversed ones, so minDepth 3 with maxDepth 1 searches depths 1 to 3.
    filter.ContactFilter2DValidate();
    return filter;
}

// --- Settings -----------------------------------------------------------------------

#define DEFINE_SETTING(Type, Name)                                                                                     \
    Type Physics2D::get_##Name()                                                                                       \
    {                                                                                                                  \
        return Physics2DCalls::get_##Name##Slot();                                                                     \
    }                                                                                                                  \
    void Physics2D::set_##Name(Type value)                                                                             \
    {                                                                                                                  \
        Physics2DCalls::set_##Name##Slot(value);                                                                       \
    }
// Each pair is a thin pass-through: the getter asks the engine afresh and the setter forwards the
// value without keeping a copy on this side.
DAZAZ_PHYSICS2D_SCALAR_SETTINGS(DEFINE_SETTING)
#undef DEFINE_SETTING
#define DEFINE_COLOR(Name)                                                                                             \
    Color Physics2D::get_##Name()                                                                                      \
    {                                                                                                                  \
        Color value{};                                                                                                 \
        Physics2DCalls::get_##Name##Slot(&value);                                                                      \
        return value;                                                                                                  \
    }                                                                                                                  \
    void Physics2D::set_##Name(Color value)                                                                            \
    {                                                                                                                  \
        Physics2DCalls::set_##Name##Slot(&value);                                                                      \
    }
DAZAZ_PHYSICS2D_COLOR_SETTINGS(DEFINE_COLOR)
#undef DEFINE_COLOR

Vector2 Physics2D::get_gravity()
{
    // The slot returns nothing and writes through the pointer, so the local exists to receive the
    // value and starts out initialised.
    Vector2 value{};
    Physics2DCalls::getGravity(&value);
    return value;
}
void Physics2D::set_gravity(Vector2 value)
{
    // This is the one setter with a checked slot. The [finite] condition covers infinity as well
    // as NaN, a stricter rule than the [notnan] used for cast distances, where infinity has a
    // meaning.
    Physics2DCalls::setGravity(&value);
}

// --- Collision rules, touching and distance ------------------------------------------

void Physics2D::IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore)
{
    Physics2DCalls::ignoreCollision(a, b, ignore);
}
void Physics2D::IgnoreCollisionDefault(Collider2D* a, Collider2D* b)
{
    // Leaving out the flag means ignore. To let the pair collide again the three-argument form has
    // to be called with false.
    IgnoreCollision(a, b, true);
}
bool Physics2D::GetIgnoreCollision(Collider2D* a, Collider2D* b)
{
    return Physics2DCalls::getIgnoreCollision(a, b);
}
// Works on a pair of layers instead of a pair of colliders. The layer numbers are passed on
// unchanged.
void Physics2D::IgnoreLayerCollision(int32_t layer1, int32_t layer2, bool ignore)
{
    Physics2DCalls::ignoreLayerCollision(layer1, layer2, ignore);
}
void Physics2D::IgnoreLayerCollisionDefault(int32_t layer1, int32_t layer2)
{
    // Follows the collider version in taking true as the missing flag, so the short forms can
    // switch collisions off but not back on.
    IgnoreLayerCollision(layer1, layer2, true);
}
bool Physics2D::GetIgnoreLayerCollision(int32_t layer1, int32_t layer2)
{
    return Physics2DCalls::getIgnoreLayerCollision(layer1, layer2);
}
// Sends one layer's mask as a whole, where IgnoreLayerCollision names a single pair of layers.
void Physics2D::SetLayerCollisionMask(int32_t layer, int32_t mask)
{
    Physics2DCalls::setLayerCollisionMask(layer, mask);
}
int32_t Physics2D::GetLayerCollisionMask(int32_t layer)
{
    return Physics2DCalls::getLayerCollisionMask(layer);
}
bool Physics2D::IsTouching(Collider2D* a, Collider2D* b)
{
    return Physics2DCalls::isTouching(a, b);
}
bool Physics2D::IsTouchingPairFiltered(Collider2D* a, Collider2D* b, ContactFilter2D filter)
{
    // The filter was received by value, so the address given to the engine is that of this
    // function's own copy and the caller's filter cannot be changed through it. The other
    // functions taking a filter by value work the same way.
    return Physics2DCalls::isTouchingPairFiltered(a, b, &filter);
}
// Needs just one collider, so the question is whether it touches something that passes the filter,
// not whether two given colliders meet.
bool Physics2D::IsTouchingFiltered(Collider2D* collider, ContactFilter2D filter)
{
    return Physics2DCalls::isTouchingFiltered(collider, &filter);
}
bool Physics2D::IsTouchingLayers(Collider2D* collider, int32_t layerMask)
{
    return Physics2DCalls::isTouchingLayers(collider, layerMask);
}
bool Physics2D::IsTouchingLayersDefault(Collider2D* collider)
{
    // The missing mask is kAllLayers here, while the query overloads fall back on
    // kDefaultRaycastLayers. The two defaults are separate constants and are not interchangeable.
    return IsTouchingLayers(collider, kAllLayers);
}
ColliderDistance2D Physics2D::Distance(Collider2D* a, Collider2D* b)
{
    return Physics2DCalls::distance(a, b);
}

// --- Contacts ----------------------------------------------------------------------

namespace physics2d_detail
{
// Supplies the filter for contact overloads that take none: triggers included, and the layer,
// depth and angle tests off. It does not consult queriesHitTriggers, so contact lists and legacy
// queries can treat triggers differently.
ContactFilter2D Unfiltered()
{
    ContactFilter2D filter{};
    return filter.ContactFilter2DUnfiltered();
}
} // namespace physics2d_detail

// This function and the three after it are the ones that call the contact slots. The
// Physics2DGetContacts forms pick among them by source, collider or body, and by what goes into
// the array, contact points or colliders.
int32_t Physics2D::GetColliderContacts(Collider2D* collider, ContactFilter2D filter, ContactPoint2DArray* contacts)
{
    return Physics2DCalls::getColliderContacts(collider, &filter, contacts);
}
// Starts from a body instead of a collider; filter and array are handled as in the collider
// version.
int32_t Physics2D::GetRigidbodyContacts(Rigidbody2D* body, ContactFilter2D filter, ContactPoint2DArray* contacts)
{
    return Physics2DCalls::getRigidbodyContacts(body, &filter, contacts);
}
// Fills the array with colliders instead of contact points, for callers that need to know who is
// touched and not where.
int32_t Physics2D::GetColliderContactsCollidersOnly(Collider2D* collider, ContactFilter2D filter,
                                                    Collider2DArray* colliders)
{
    return Physics2DCalls::getColliderContactsCollidersOnly(collider, &filter, colliders);
}
int32_t Physics2D::GetRigidbodyContactsCollidersOnly(Rigidbody2D* body, ContactFilter2D filter,
                                                     Collider2DArray* colliders)
{
    return Physics2DCalls::getRigidbodyContactsCollidersOnly(body, &filter, colliders);
}
int32_t Physics2D::Physics2DGetContactsCollider(Collider2D* collider, ContactPoint2DArray* contacts)
{
    // No filter argument means the permissive one, which also reports contacts with triggers.
    return GetColliderContacts(collider, physics2d_detail::Unfiltered(), contacts);
}
int32_t Physics2D::Physics2DGetContactsColliderFiltered(Collider2D* collider, ContactFilter2D filter,
                                                        ContactPoint2DArray* contacts)
{
    // The filter is forwarded as it is, without a Validate step, so a range that was assigned
    // field by field arrives just as it was written.
    return GetColliderContacts(collider, filter, contacts);
}
int32_t Physics2D::Physics2DGetContactsColliderColliders(Collider2D* collider, Collider2DArray* colliders)
{
    // Differs from Physics2DGetContactsCollider only in the array type, which decides between the
    // two when both are called GetContacts on the managed side.
    return GetColliderContactsCollidersOnly(collider, physics2d_detail::Unfiltered(), colliders);
}
int32_t Physics2D::Physics2DGetContactsColliderCollidersFiltered(Collider2D* collider, ContactFilter2D filter,
                                                                 Collider2DArray* colliders)
{
    return GetColliderContactsCollidersOnly(collider, filter, colliders);
}
int32_t Physics2D::Physics2DGetContactsBody(Rigidbody2D* body, ContactPoint2DArray* contacts)
{
    // The body forms mirror the collider forms one for one, with the same permissive filter when
    // none is given.
    return GetRigidbodyContacts(body, physics2d_detail::Unfiltered(), contacts);
}
int32_t Physics2D::Physics2DGetContactsBodyFiltered(Rigidbody2D* body, ContactFilter2D filter,
                                                    ContactPoint2DArray* contacts)
{
    return GetRigidbodyContacts(body, filter, contacts);
}
int32_t Physics2D::Physics2DGetContactsBodyColliders(Rigidbody2D* body, Collider2DArray* colliders)
{
    // Combines both choices: a body as the source and colliders as the output.
    return GetRigidbodyContactsCollidersOnly(body, physics2d_detail::Unfiltered(), colliders);
}
int32_t Physics2D::Physics2DGetContactsBodyCollidersFiltered(Rigidbody2D* body, ContactFilter2D filter,
                                                             Collider2DArray* colliders)
{
    return GetRigidbodyContactsCollidersOnly(body, filter, colliders);
}
Collider2D* Physics2D::GetColliderFromInstanceID(int32_t instanceID)
{
    // Contact points and collisions resolve their collider ids through this function, so it is the
    // one place where such an id becomes an object.
    return Physics2DCalls::getColliderFromInstanceID(instanceID);
}
Rigidbody2D* Physics2D::GetRigidbodyFromInstanceID(int32_t instanceID)
{
    // The body counterpart, used by the rigidbody getters of both record types.
    return Physics2DCalls::getRigidbodyFromInstanceID(instanceID);
}

// --- Queries ----------------------------------------------------------------------

void Physics2D::Internal_GetRayIntersection(Ray ray, float distance, int32_t layerMask, RaycastHit2D& hit)
{
    Physics2DCalls::getRayIntersectionSlot(&ray, distance, layerMask, &hit);
}
RaycastHit2D Physics2D::Physics2DGetRayIntersection(Ray ray, float distance, int32_t layerMask)
{
    // Starts as an initialised empty record, so that the return value is well defined when the ray
    // meets nothing or its distance is refused.
    RaycastHit2D hit{};
    Internal_GetRayIntersection(ray, distance, layerMask, hit);
    return hit;
}
RaycastHit2D Physics2D::Physics2DGetRayIntersectionDistance(Ray ray, float distance)
{
    // Falls back on kDefaultRaycastLayers, the default mask of the query overloads throughout.
    return Physics2DGetRayIntersection(ray, distance, kDefaultRaycastLayers);
}
RaycastHit2D Physics2D::Physics2DGetRayIntersectionDefault(Ray ray)
{
    // Infinity passes the NaN check on the slot, so leaving out the distance asks for a ray
    // without an end.
    return Physics2DGetRayIntersection(ray, kInfinity, kDefaultRaycastLayers);
}
RaycastHit2DArray* Physics2D::GetRayIntersectionAll(Ray ray, float distance, int32_t layerMask)
{
    // The wrapper turns the null of a refused distance into an empty array, so the caller can go
    // straight to a loop over the result without a null test.
    return Physics2DCalls::NoHitsWhenRefused(Physics2DCalls::getRayIntersectionAllSlot(&ray, distance, layerMask));
}
RaycastHit2DArray* Physics2D::GetRayIntersectionAllDistance(Ray ray, float distance)
{
    // Goes through the full form instead of the slot, which keeps the empty-array step in one
    // place.
    return GetRayIntersectionAll(ray, distance, kDefaultRaycastLayers);
}
RaycastHit2DArray* Physics2D::GetRayIntersectionAllDefault(Ray ray)
{
    // Both missing values are filled in at once, so this overload does not depend on the distance
    // one.
    return GetRayIntersectionAll(ray, kInfinity, kDefaultRaycastLayers);
}
// Writes into the caller's array and returns an integer, so there is no null result to replace as
// in the All form. The array comes before distance both here and in the slot.
int32_t Physics2D::GetRayIntersectionNonAlloc(Ray ray, RaycastHit2DArray* results, float distance, int32_t layerMask)
{
    return Physics2DCalls::getRayIntersectionNonAllocSlot(&ray, results, distance, layerMask);
}
int32_t Physics2D::GetRayIntersectionNonAllocDistance(Ray ray, RaycastHit2DArray* results, float distance)
{
    // Note the position of the array: it stays in second place, ahead of distance, in all three
    // overloads.
    return GetRayIntersectionNonAlloc(ray, results, distance, kDefaultRaycastLayers);
}
int32_t Physics2D::GetRayIntersectionNonAllocDefault(Ray ray, RaycastHit2DArray* results)
{
    // The result array is the one argument that cannot be left out, since this form allocates
    // nothing for the caller.
    return GetRayIntersectionNonAlloc(ray, results, kInfinity, kDefaultRaycastLayers);
}
// The filter goes out untouched, with no legacy defaults mixed in: whether triggers count depends
// on its includeTriggers field and not on the global setting.
int32_t Physics2D::OverlapCollider(Collider2D* collider, ContactFilter2D filter, Collider2DArray* results)
{
    return Physics2DCalls::overlapColliderSlot(collider, &filter, results);
}

// Single point of contact with the single-hit line slot. The caller provides the hit record, which
// the engine fills through the reference.
void Physics2D::Internal_Linecast(Vector2 start, Vector2 end, ContactFilter2D filter, RaycastHit2D& hit)
{
    // The slot takes writable pointers, so it is given addresses of copies that belong to this
    // call. The other query functions follow the same pattern.
    Vector2 startLocal = start;
    Vector2 endLocal = end;
    Physics2DCalls::linecastSlot(&startLocal, &endLocal, &filter, &hit);
}

// Full form of the single-hit linecast; the three overloads below end up here. Mask and depths are
// folded into a filter just before the call.
RaycastHit2D Physics2D::Physics2DLinecast(Vector2 start, Vector2 end, int32_t layerMask, float minDepth, float maxDepth)
{
    // A line that meets nothing leaves the caller with this empty record, not with leftover
    // memory.
    RaycastHit2D hit{};
    Internal_Linecast(start, end, ContactFilter2D::ContactFilter2DFromLegacy(layerMask, minDepth, maxDepth), hit);
    return hit;
}

RaycastHit2D Physics2D::Physics2DLinecastMin(Vector2 start, Vector2 end, int32_t layerMask, float minDepth)
{
    // Only the lower depth is given, so the upper one is open. A minDepth of 2 becomes a filter
    // range of 2 to 3.4028235e38.
    return Physics2DLinecast(start, end, layerMask, minDepth, kInfinity);
}

RaycastHit2D Physics2D::Physics2DLinecastMask(Vector2 start, Vector2 end, int32_t layerMask)
{
    // The depth test is still on with these infinite bounds, but the filter turns them into the
    // full finite range, so finite depths are not excluded.
    return Physics2DLinecast(start, end, layerMask, -kInfinity, kInfinity);
}

RaycastHit2D Physics2D::Physics2DLinecastDefault(Vector2 start, Vector2 end)
{
    // Calls the full form directly instead of going through the mask overload, so each short form
    // can be read and changed by itself.
    return Physics2DLinecast(start, end, kDefaultRaycastLayers, -kInfinity, kInfinity);
}

// Collects the hits in an array instead of reporting a single one. The arguments are prepared as
// in the single-hit path, but the slot is called directly with no Internal_ step between.
RaycastHit2DArray* Physics2D::Physics2DLinecastAll(Vector2 start, Vector2 end, int32_t layerMask, float minDepth,
                                                   float maxDepth)
{
    Vector2 startLocal = start;
    Vector2 endLocal = end;
    ContactFilter2D filter = ContactFilter2D::ContactFilter2DFromLegacy(layerMask, minDepth, maxDepth);
    // Returned as it comes: a line has no distance to refuse, so there is no NoHitsWhenRefused
    // here, unlike the All forms of the casts.
    return Physics2DCalls::linecastAllSlot(&startLocal, &endLocal, &filter);
}

RaycastHit2DArray* Physics2D::Physics2DLinecastAllMin(Vector2 start, Vector2 end, int32_t layerMask, float minDepth)
{
    // Layer mask and minDepth are an integer and a float that convert into each other silently, so
    // a swapped pair would compile and search the wrong layers.
    return Physics2DLinecastAll(start, end, layerMask, minDepth, kInfinity);
}

RaycastHit2DArray* Physics2D::Physics2DLinecastAllMask(Vector2 start, Vector2 end, int32_t layerMask)
{
    // A mask of 5, bits 0 and 2, limits the search to layers 0 and 2 whatever their depth.
    return Physics2DLinecastAll(start, end, layerMask, -kInfinity, kInfinity);
}

RaycastHit2DArray* Physics2D::Physics2DLinecastAllDefault(Vector2 start, Vector2 end)
{
    // Uses the same default layers as the single-hit form, so the two agree on which objects can
    // be met.
    return Physics2DLinecastAll(start, end, kDefaultRaycastLayers, -kInfinity, kInfinity);
}

// Writes into an array the caller owns, which can be kept and used again from call to call; the
// return value is the integer from the engine.
int32_t Physics2D::Physics2DLinecastNonAlloc(Vector2 start, Vector2 end, RaycastHit2DArray* results, int32_t layerMask,
                                             float minDepth, float maxDepth)
{
    Vector2 startLocal = start;
    Vector2 endLocal = end;
    ContactFilter2D filter = ContactFilter2D::ContactFilter2DFromLegacy(layerMask, minDepth, maxDepth);
    // The array moves from third place in this signature to last place in the slot, behind the
    // filter.
    return Physics2DCalls::linecastNonAllocSlot(&startLocal, &endLocal, &filter, results);
}

int32_t Physics2D::Physics2DLinecastNonAllocMin(Vector2 start, Vector2 end, RaycastHit2DArray* results,
                                                int32_t layerMask, float minDepth)
{
    // Keeps results in third place and leaves only maxDepth open.
    return Physics2DLinecastNonAlloc(start, end, results, layerMask, minDepth, kInfinity);
}

int32_t Physics2D::Physics2DLinecastNonAllocMask(Vector2 start, Vector2 end, RaycastHit2DArray* results,
                                                 int32_t layerMask)
{
    // Opens both depth bounds and keeps the caller's mask.
    return Physics2DLinecastNonAlloc(start, end, results, layerMask, -kInfinity, kInfinity);
}

int32_t Physics2D::Physics2DLinecastNonAllocDefault(Vector2 start, Vector2 end, RaycastHit2DArray* results)
{
    // Shortest of the NonAlloc line forms; mask and both depths come from constants.
    return Physics2DLinecastNonAlloc(start, end, results, kDefaultRaycastLayers, -kInfinity, kInfinity);
}

// Appears to managed code as another Linecast overload, yet it fills an array and returns a count,
// unlike the others of that name, which return a hit.
int32_t Physics2D::Physics2DLinecastFilter(Vector2 start, Vector2 end, ContactFilter2D filter,
                                           RaycastHit2DArray* results)
{
    Vector2 startLocal = start;
    Vector2 endLocal = end;
    // The filter skips ContactFilter2DFromLegacy, so it is neither validated nor given the global
    // trigger setting.
    return Physics2DCalls::linecastNonAllocSlot(&startLocal, &endLocal, &filter, results);
}

// Single-hit ray cast through a checked slot. Because the check sits on the slot, each path to it
// is covered, including a direct managed call to Internal_Raycast.
void Physics2D::Internal_Raycast(Vector2 origin, Vector2 direction, float distance, ContactFilter2D filter,
                                 RaycastHit2D& hit)
{
    Vector2 originLocal = origin;
    Vector2 directionLocal = direction;
    // Distance moves ahead of the filter and hit in the order the engine expects, and is passed by
    // value while the vectors go by address.
    Physics2DCalls::raycastSlot(&originLocal, &directionLocal, distance, &filter, &hit);
}

// Full form that the four shorter overloads reach with their defaults filled in. The direction is
// forwarded as given and is not normalised here.
RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth,
                                float maxDepth)
{
    // This initialised record is also what a NaN distance yields, since the refused call finds
    // nothing.
    RaycastHit2D hit{};
    Internal_Raycast(origin, direction, distance,
                     ContactFilter2D::ContactFilter2DFromLegacy(layerMask, minDepth, maxDepth), hit);
    return hit;
}

RaycastHit2D Physics2D::RaycastMin(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth)
{
    // Just maxDepth is missing. Passing minDepth 4 and a distance of 10 searches depths from 4 up
    // along 10 units of ray; the two floats bound different things.
    return Raycast(origin, direction, distance, layerMask, minDepth, kInfinity);
}

RaycastHit2D Physics2D::RaycastMask(Vector2 origin, Vector2 direction, float distance, int32_t layerMask)
{
    // Distance is a float and the mask an integer, and C++ converts between them silently.
    // RaycastMask(o, d, 256, 10) would compile with a distance of 256 and a mask of 10.
    return Raycast(origin, direction, distance, layerMask, -kInfinity, kInfinity);
}

RaycastHit2D Physics2D::RaycastDistance(Vector2 origin, Vector2 direction, float distance)
{
    // The third argument is a distance, not a mask. A layer mask given here by mistake would be
    // taken as a length.
    return Raycast(origin, direction, distance, kDefaultRaycastLayers, -kInfinity, kInfinity);
}

RaycastHit2D Physics2D::RaycastDefault(Vector2 origin, Vector2 direction)
{
    // Infinite distance, default layers and the open depth range: the widest search of the
    // single-hit ray overloads.
    return Raycast(origin, direction, kInfinity, kDefaultRaycastLayers, -kInfinity, kInfinity);
}

// Array form of the ray cast. It differs from the single-hit path in calling its slot directly and
// in needing a substitute when the distance is refused.
RaycastHit2DArray* Physics2D::Physics2DRaycastAll(Vector2 origin, Vector2 direction, float distance, int32_t layerMask,
                                                  float minDepth, float maxDepth)
{
    Vector2 originLocal = origin;
    Vector2 directionLocal = direction;
    ContactFilter2D filter = ContactFilter2D::ContactFilter2DFromLegacy(layerMask, minDepth, maxDepth);
    // A NaN distance makes the checked slot give null, which becomes an array of length 0. A
    // refused query and one without hits therefore look the same to the caller.
    return Physics2DCalls::NoHitsWhenRefused(
        Physics2DCalls::raycastAllSlot(&originLocal, &directionLocal, distance, &filter));
}

RaycastHit2DArray* Physics2D::Physics2DRaycastAllMin(Vector2 origin, Vector2 direction, float distance,
                                                     int32_t layerMask, float minDepth)
{
    // The open upper bound reaches the slot as the largest finite float, because the full form
    // runs the range through the filter's validation.
    return Physics2DRaycastAll(origin, direction, distance, layerMask, minDepth, kInfinity);
}

RaycastHit2DArray* Physics2D::Physics2DRaycastAllMask(Vector2 origin, Vector2 direction, float distance,
                                                      int32_t layerMask)
{
    // The distance is the caller's and is still checked for NaN at the slot; only the depths are
    // filled in here.
    return Physics2DRaycastAll(origin, direction, distance, layerMask, -kInfinity, kInfinity);
}

RaycastHit2DArray* Physics2D::Physics2DRaycastAllDistance(Vector2 origin, Vector2 direction, float distance)
{
    // With layers and depths at their defaults, distance is the sole limit on the result.
    return Physics2DRaycastAll(origin, direction, distance, kDefaultRaycastLayers, -kInfinity, kInfinity);
}

RaycastHit2DArray* Physics2D::Physics2DRaycastAllDefault(Vector2 origin, Vector2 direction)
{
    // The infinite distance passes the check, so this form never takes the empty-array path for a
    // refused distance.
    return Physics2DRaycastAll(origin, direction, kInfinity, kDefaultRaycastLayers, -kInfinity, kInfinity);
}

// Public order is results, distance, mask, depths. The array comes before distance so that the
// trailing arguments can be left out one after another in the shorter forms.
int32_t Physics2D::Physics2DRaycastNonAlloc(Vector2 origin, Vector2 direction, RaycastHit2DArray* results,
                                            float distance, int32_t layerMask, float minDepth, float maxDepth)
{
    Vector2 originLocal = origin;
    Vector2 directionLocal = direction;
    ContactFilter2D filter = ContactFilter2D::ContactFilter2DFromLegacy(layerMask, minDepth, maxDepth);
    // The slot wants distance, filter and then results, so the array changes place on the way.
    // Array, filter and float are unrelated types, so a slip here would not compile.
    return Physics2DCalls::raycastNonAllocSlot(&originLocal, &directionLocal, distance, &filter, results);
}

int32_t Physics2D::Physics2DRaycastNonAllocMin(Vector2 origin, Vector2 direction, RaycastHit2DArray* results,
                                               float distance, int32_t layerMask, float minDepth)
{
    // Forwards six arguments and adds the open upper depth as the seventh and eighth-to-none
    // default: minDepth stays the caller's, maxDepth is infinite.
    return Physics2DRaycastNonAlloc(origin, direction, results, distance, layerMask, minDepth, kInfinity);
}

int32_t Physics2D::Physics2DRaycastNonAllocMask(Vector2 origin, Vector2 direction, RaycastHit2DArray* results,
                                                float distance, int32_t layerMask)
{
    // The caller picks layers and distance; objects at finite depths qualify without further
    // limit.
    return Physics2DRaycastNonAlloc(origin, direction, results, distance, layerMask, -kInfinity, kInfinity);
}

int32_t Physics2D::Physics2DRaycastNonAllocDistance(Vector2 origin, Vector2 direction, RaycastHit2DArray* results,
                                                    float distance)
{
    // Same default layers as RaycastDistance, so the array and single-hit versions search the same
    // objects.
    return Physics2DRaycastNonAlloc(origin, direction, results, distance, kDefaultRaycastLayers, -kInfinity, kInfinity);
}

int32_t Physics2D::Physics2DRaycastNonAllocDefault(Vector2 origin, Vector2 direction, RaycastHit2DArray* results)
{
    // Since the distance here is infinite, the size of the caller's array and the engine's own
    // results decide what comes back, not a length limit.
    return Physics2DRaycastNonAlloc(origin, direction, results, kInfinity, kDefaultRaycastLayers, -kInfinity,
                                    kInfinity);
}

// Puts filter and results ahead of distance so that distance can be left out in the next overload.
// It shares raycastNonAllocSlot with the mask-based form, including the NaN check.
int32_t Physics2D::RaycastFilter(Vector2 origin, Vector2 direction, ContactFilter2D filter, RaycastHit2DArray* results,
                                 float distance)
{
    Vector2 originLocal = origin;
    Vector2 directionLocal = direction;
    return Physics2DCalls::raycastNonAllocSlot(&originLocal, &directionLocal, distance, &filter, results);
}

int32_t Physics2D::RaycastFilterDefault(Vector2 origin, Vector2 direction, ContactFilter2D filter,
                                        RaycastHit2DArray* results)
{
    // Supplies the one optional argument. The caller's filter still decides about triggers, layers
    // and depth.
    return RaycastFilter(origin, direction, filter, results, kInfinity);
}

// Sweeps a circle, so a radius joins the arguments of the ray cast, placed directly after the
// origin.
void Physics2D::Internal_CircleCast(Vector2 origin, float radius, Vector2 direction, float distance,
                                    ContactFilter2D filter, RaycastHit2D& hit)
{
    Vector2 originLocal = origin;
    Vector2 directionLocal = direction;
    // Radius and distance are both floats on either side of the direction. The vector between them
    // does not stop a swap from compiling, so the order matters here.
    Physics2DCalls::circlecastSlot(&originLocal, radius, &directionLocal, distance, &filter, &hit);
}

// The radius is forwarded unchanged by this form and its short overloads; only mask and depths are
// worked into something else, the filter.
RaycastHit2D Physics2D::Physics2DCircleCast(Vector2 origin, float radius, Vector2 direction, float distance,
                                            int32_t layerMask, float minDepth, float maxDepth)
{
    // Returned empty when the sweep finds nothing, in line with the ray and line forms.
    RaycastHit2D hit{};
    Internal_CircleCast(origin, radius, direction, distance,
                        ContactFilter2D::ContactFilter2DFromLegacy(layerMask, minDepth, maxDepth), hit);
    return hit;
}

RaycastHit2D Physics2D::Physics2DCircleCastMin(Vector2 origin, float radius, Vector2 direction, float distance,
                                               int32_t layerMask, float minDepth)
{
    // Three floats are present, radius, distance and minDepth, each with a different meaning; the
    // compiler cannot tell them apart.
    return Physics2DCircleCast(origin, radius, direction, distance, layerMask, minDepth, kInfinity);
}

RaycastHit2D Physics2D::Physics2DCircleCastMask(Vector2 origin, float radius, Vector2 direction, float distance,
                                                int32_t layerMask)
{
    // Equivalent to the full call with the depth limits left open at both ends.
    return Physics2DCircleCast(origin, radius, direction, distance, layerMask, -kInfinity, kInfinity);
}

RaycastHit2D Physics2D::Physics2DCircleCastDistance(Vector2 origin, float radius, Vector2 direction, float distance)
{
    // The last argument is the length of the sweep, not a second size; the radius was given before
    // the direction.
    return Physics2DCircleCast(origin, radius, direction, distance, kDefaultRaycastLayers, -kInfinity, kInfinity);
}

RaycastHit2D Physics2D::Physics2DCircleCastDefault(Vector2 origin, float radius, Vector2 direction)
{
    // The radius has no default in any of the circle overloads, whereas the distance becomes
    // infinite here.
    return Physics2DCircleCast(origin, radius, direction, kInfinity, kDefaultRaycastLayers, -kInfinity, kInfinity);
}

// Gathers the hits of the swept circle. Its filter is built afresh per call, so the trigger
// setting is read at that moment.
RaycastHit2DArray* Physics2D::Physics2DCircleCastAll(Vector2 origin, float radius, Vector2 direction, float distance,
                                                     int32_t layerMask, float minDepth, float maxDepth)
{
    Vector2 originLocal = origin;
    Vector2 directionLocal = direction;
    ContactFilter2D filter = ContactFilter2D::ContactFilter2DFromLegacy(layerMask, minDepth, maxDepth);
    // Circle sweeps share the refusal rule of the ray: NaN as distance gives an empty array, never
    // null.
    return Physics2DCalls::NoHitsWhenRefused(
        Physics2DCalls::circlecastAllSlot(&originLocal, radius, &directionLocal, distance, &filter));
}

RaycastHit2DArray* Physics2D::Physics2DCircleCastAllMin(Vector2 origin, float radius, Vector2 direction, float distance,
                                                        int32_t layerMask, float minDepth)
{
    // Leaves maxDepth to the infinite constant and passes the other six arguments on unchanged.
    return Physics2DCircleCastAll(origin, radius, direction, distance, layerMask, minDepth, kInfinity);
}

RaycastHit2DArray* Physics2D::Physics2DCircleCastAllMask(Vector2 origin, float radius, Vector2 direction,
                                                         float distance, int32_t layerMask)
{
    // Positions five and six of the full form carry mask and minDepth; the negative infinity
    // belongs in sixth place, the positive one in seventh.
    return Physics2DCircleCastAll(origin, radius, direction, distance, layerMask, -kInfinity, kInfinity);
}

RaycastHit2DArray* Physics2D::Physics2DCircleCastAllDistance(Vector2 origin, float radius, Vector2 direction,
                                                             float distance)
{
    // The default mask goes in front of the two depth bounds, in the same order as in the other
    // Distance forms.
    return Physics2DCircleCastAll(origin, radius, direction, distance, kDefaultRaycastLayers, -kInfinity, kInfinity);
}

RaycastHit2DArray* Physics2D::Physics2DCircleCastAllDefault(Vector2 origin, float radius, Vector2 direction)
{
    // Gives the widest circle search with array output: no length limit, default layers, open
    // depths.
    return Physics2DCircleCastAll(origin, radius, direction, kInfinity, kDefaultRaycastLayers, -kInfinity, kInfinity);
}

// Radius is in second place and distance in fifth, with the array between direction and distance.
// The shorter overloads drop arguments from the end of this list.
int32_t Physics2D::Physics2DCircleCastNonAlloc(Vector2 origin, float radius, Vector2 direction,
                                               RaycastHit2DArray* results, float distance, int32_t layerMask,
                                               float minDepth, float maxDepth)
{
    Vector2 originLocal = origin;
    Vector2 directionLocal = direction;
    ContactFilter2D filter = ContactFilter2D::ContactFilter2DFromLegacy(layerMask, minDepth, maxDepth);
    return Physics2DCalls::circlecastNonAllocSlot(&originLocal, radius, &directionLocal, distance, &filter, results);
}

int32_t Physics2D::Physics2DCircleCastNonAllocMin(Vector2 origin, float radius, Vector2 direction,
                                                  RaycastHit2DArray* results, float distance, int32_t layerMask,
                                                  float minDepth)
{
    // With minDepth -1 the filter spans -1 to 3.4028235e38, so objects at depth 0 are included.
    return Physics2DCircleCastNonAlloc(origin, radius, direction, results, distance, layerMask, minDepth, kInfinity);
}

int32_t Physics2D::Physics2DCircleCastNonAllocMask(Vector2 origin, float radius, Vector2 direction,
                                                   RaycastHit2DArray* results, float distance, int32_t layerMask)
{
    // The array stays in fourth place in this and the neighbouring overloads, between direction
    // and distance.
    return Physics2DCircleCastNonAlloc(origin, radius, direction, results, distance, layerMask, -kInfinity, kInfinity);
}

int32_t Physics2D::Physics2DCircleCastNonAllocDistance(Vector2 origin, float radius, Vector2 direction,
                                                       RaycastHit2DArray* results, float distance)
{
    // Mask and depths come from constants; distance stays the caller's and is checked in the slot.
    return Physics2DCircleCastNonAlloc(origin, radius, direction, results, distance, kDefaultRaycastLayers, -kInfinity,
                                       kInfinity);
}

int32_t Physics2D::Physics2DCircleCastNonAllocDefault(Vector2 origin, float radius, Vector2 direction,
                                                      RaycastHit2DArray* results)
{
    // The array is the last argument the caller gives, and the four defaults follow it in the full
    // call.
    return Physics2DCircleCastNonAlloc(origin, radius, direction, results, kInfinity, kDefaultRaycastLayers, -kInfinity,
                                       kInfinity);
}

// The filter takes the place of mask and depths altogether. Nothing from the legacy path is added,
// so an unsorted range in it is passed on as it is.
int32_t Physics2D::Physics2DCircleCastFilter(Vector2 origin, float radius, Vector2 direction, ContactFilter2D filter,
                                             RaycastHit2DArray* results, float distance)
{
    Vector2 originLocal = origin;
    Vector2 directionLocal = direction;
    return Physics2DCalls::circlecastNonAllocSlot(&originLocal, radius, &directionLocal, distance, &filter, results);
}

int32_t Physics2D::Physics2DCircleCastFilterDefault(Vector2 origin, float radius, Vector2 direction,
                                                    ContactFilter2D filter, RaycastHit2DArray* results)
{
    // Without a distance the sweep is unlimited; the filter and array keep their order from the
    // longer form.
    return Physics2DCircleCastFilter(origin, radius, direction, filter, results, kInfinity);
}

// The box adds size and angle after the origin. From there on direction, distance, filter and hit
// follow as in the circle cast.
void Physics2D::Internal_BoxCast(Vector2 origin, Vector2 size, float angle, Vector2 direction, float distance,
                                 ContactFilter2D filter, RaycastHit2D& hit)
{
    Vector2 originLocal = origin;
    Vector2 sizeLocal = size;
    Vector2 directionLocal = direction;
    // Angle is the third argument and distance the fifth, both floats passed by value. The three
    // vectors go by address, and exchanging two of them would compile too.
    Physics2DCalls::boxcastSlot(&originLocal, &sizeLocal, angle, &directionLocal, distance, &filter, &hit);
}

// Full single-hit box form. Angle is passed through in whatever unit the engine takes; there is no
// conversion here.
RaycastHit2D Physics2D::Physics2DBoxCast(Vector2 origin, Vector2 size, float angle, Vector2 direction, float distance,
                                         int32_t layerMask, float minDepth, float maxDepth)
{
    // Keeps the result defined for a miss, as in the other single-hit casts.
    RaycastHit2D hit{};
    Internal_BoxCast(origin, size, angle, direction, distance,
                     ContactFilter2D::ContactFilter2DFromLegacy(layerMask, minDepth, maxDepth), hit);
    return hit;
}

RaycastHit2D Physics2D::Physics2DBoxCastMin(Vector2 origin, Vector2 size, float angle, Vector2 direction,
                                            float distance, int32_t layerMask, float minDepth)
{
    // Four floats could be confused here once the constant is added: angle, distance, minDepth and
    // the infinite maxDepth, in that order.
    return Physics2DBoxCast(origin, size, angle, direction, distance, layerMask, minDepth, kInfinity);
}

RaycastHit2D Physics2D::Physics2DBoxCastMask(Vector2 origin, Vector2 size, float angle, Vector2 direction,
                                             float distance, int32_t layerMask)
{
    // The mask sits sixth, right after distance, and the depth bounds follow it.
    return Physics2DBoxCast(origin, size, angle, direction, distance, layerMask, -kInfinity, kInfinity);
}

RaycastHit2D Physics2D::Physics2DBoxCastDistance(Vector2 origin, Vector2 size, float angle, Vector2 direction,
                                                 float distance)
{
    // Size, angle and direction are always required; the short forms give up only the arguments
    // that limit the search.
    return Physics2DBoxCast(origin, size, angle, direction, distance, kDefaultRaycastLayers, -kInfinity, kInfinity);
}

RaycastHit2D Physics2D::Physics2DBoxCastDefault(Vector2 origin, Vector2 size, float angle, Vector2 direction)
{
    // The first infinity is the distance and the last one maxDepth; the default mask and the
    // negative infinity stand between them.
    return Physics2DBoxCast(origin, size, angle, direction, kInfinity, kDefaultRaycastLayers, -kInfinity, kInfinity);
}

// Array form for boxes, built like the circle version with one more vector to copy.
RaycastHit2DArray* Physics2D::Physics2DBoxCastAll(Vector2 origin, Vector2 size, float angle, Vector2 direction,
                                                  float distance, int32_t layerMask, float minDepth, float maxDepth)
{
    Vector2 originLocal = origin;
    Vector2 sizeLocal = size;
    Vector2 directionLocal = direction;
    ContactFilter2D filter = ContactFilter2D::ContactFilter2DFromLegacy(layerMask, minDepth, maxDepth);
    // Size and angle carry no condition in the check text, so the empty array stands for a refused
    // distance alone.
    return Physics2DCalls::NoHitsWhenRefused(
        Physics2DCalls::boxcastAllSlot(&originLocal, &sizeLocal, angle, &directionLocal, distance, &filter));
}

RaycastHit2DArray* Physics2D::Physics2DBoxCastAllMin(Vector2 origin, Vector2 size, float angle, Vector2 direction,
                                                     float distance, int32_t layerMask, float minDepth)
{
    // Keeping the Min forms apart from the full form saves callers from having to name an infinite
    // maxDepth.
    return Physics2DBoxCastAll(origin, size, angle, direction, distance, layerMask, minDepth, kInfinity);
}

RaycastHit2DArray* Physics2D::Physics2DBoxCastAllMask(Vector2 origin, Vector2 size, float angle, Vector2 direction,
                                                      float distance, int32_t layerMask)
{
    // A mask of 256, bit 8, would return hits on layer 8 only.
    return Physics2DBoxCastAll(origin, size, angle, direction, distance, layerMask, -kInfinity, kInfinity);
}

RaycastHit2DArray* Physics2D::Physics2DBoxCastAllDistance(Vector2 origin, Vector2 size, float angle, Vector2 direction,
                                                          float distance)
{
    // Default layers with a caller-chosen distance; a distance of NaN still ends in an empty array
    // because the full form handles it.
    return Physics2DBoxCastAll(origin, size, angle, direction, distance, kDefaultRaycastLayers, -kInfinity, kInfinity);
}

RaycastHit2DArray* Physics2D::Physics2DBoxCastAllDefault(Vector2 origin, Vector2 size, float angle, Vector2 direction)
{
    // Passes a constant distance, so the refusal path of the full form does not come into play.
    return Physics2DBoxCastAll(origin, size, angle, direction, kInfinity, kDefaultRaycastLayers, -kInfinity, kInfinity);
}

// The array is in fifth place, after direction. Origin, size and direction share a type, so only
// their order tells them apart.
int32_t Physics2D::Physics2DBoxCastNonAlloc(Vector2 origin, Vector2 size, float angle, Vector2 direction,
                                            RaycastHit2DArray* results, float distance, int32_t layerMask,
                                            float minDepth, float maxDepth)
{
    Vector2 originLocal = origin;
    Vector2 sizeLocal = size;
    Vector2 directionLocal = direction;
    ContactFilter2D filter = ContactFilter2D::ContactFilter2DFromLegacy(layerMask, minDepth, maxDepth);
    // Results go last in the slot though they came fifth in the public signature.
    return Physics2DCalls::boxcastNonAllocSlot(&originLocal, &sizeLocal, angle, &directionLocal, distance, &filter,
                                               results);
}

int32_t Physics2D::Physics2DBoxCastNonAllocMin(Vector2 origin, Vector2 size, float angle, Vector2 direction,
                                               RaycastHit2DArray* results, float distance, int32_t layerMask,
                                               float minDepth)
{
    // Adds one constant to eight forwarded arguments; the array is among them and is not touched
    // here.
    return Physics2DBoxCastNonAlloc(origin, size, angle, direction, results, distance, layerMask, minDepth, kInfinity);
}

int32_t Physics2D::Physics2DBoxCastNonAllocMask(Vector2 origin, Vector2 size, float angle, Vector2 direction,
                                                RaycastHit2DArray* results, float distance, int32_t layerMask)
{
    // Both depth bounds are opened, so the layer mask and the sweep distance are what narrows the
    // search.
    return Physics2DBoxCastNonAlloc(origin, size, angle, direction, results, distance, layerMask, -kInfinity,
                                    kInfinity);
}

int32_t Physics2D::Physics2DBoxCastNonAllocDistance(Vector2 origin, Vector2 size, float angle, Vector2 direction,
                                                    RaycastHit2DArray* results, float distance)
{
    // The distance given by the caller ends up in sixth place of the full form, right after the
    // array.
    return Physics2DBoxCastNonAlloc(origin, size, angle, direction, results, distance, kDefaultRaycastLayers,
                                    -kInfinity, kInfinity);
}

int32_t Physics2D::Physics2DBoxCastNonAllocDefault(Vector2 origin, Vector2 size, float angle, Vector2 direction,
                                                   RaycastHit2DArray* results)
{
    // Distance, mask and both depths are filled in, which leaves the box, its direction and the
    // array to the caller.
    return Physics2DBoxCastNonAlloc(origin, size, angle, direction, results, kInfinity, kDefaultRaycastLayers,
                                    -kInfinity, kInfinity);
}

// Box cast with the caller's filter, sent through the same NonAlloc slot as the mask-based form.
// One signature text therefore serves both.
int32_t Physics2D::Physics2DBoxCastFilter(Vector2 origin, Vector2 size, float angle, Vector2 direction,
                                          ContactFilter2D filter, RaycastHit2DArray* results, float distance)
{
    Vector2 originLocal = origin;
    Vector2 sizeLocal = size;
    Vector2 directionLocal = direction;
    return Physics2DCalls::boxcastNonAllocSlot(&originLocal, &sizeLocal, angle, &directionLocal, distance, &filter,
                                               results);
}

int32_t Physics2D::Physics2DBoxCastFilterDefault(Vector2 origin, Vector2 size, float angle, Vector2 direction,
                                                 ContactFilter2D filter, RaycastHit2DArray* results)
{
    // Adds the unlimited distance in last place, behind the array, where the longer Filter form
    // expects it.
    return Physics2DBoxCastFilter(origin, size, angle, direction, filter, results, kInfinity);
}

// Adds the capsule's own direction to the box arguments. The parameter is named capsuleDirection
// to keep it apart from direction, the way the cast moves.
void Physics2D::Internal_CapsuleCast(Vector2 origin, Vector2 size, CapsuleDirection2D capsuleDirection, float angle,
                                     Vector2 direction, float distance, ContactFilter2D filter, RaycastHit2D& hit)
{
    Vector2 originLocal = origin;
    Vector2 sizeLocal = size;
    Vector2 directionLocal = direction;
    // The enum goes by value like the two floats, while origin, size and direction go by address.
    Physics2DCalls::capsulecastSlot(&originLocal, &sizeLocal, capsuleDirection, angle, &directionLocal, distance,
                                    &filter, &hit);
}

// Nine arguments, the longest of the single-hit casts. The last three become the filter and the
// first six reach the slot in the same order.
RaycastHit2D Physics2D::Physics2DCapsuleCast(Vector2 origin, Vector2 size, CapsuleDirection2D capsuleDirection,
                                             float angle, Vector2 direction, float distance, int32_t layerMask,
                                             float minDepth, float maxDepth)
{
    // Handed back as it is when the capsule meets nothing or the distance is NaN.
    RaycastHit2D hit{};
    Internal_CapsuleCast(origin, size, capsuleDirection, angle, direction, distance,
                         ContactFilter2D::ContactFilter2DFromLegacy(layerMask, minDepth, maxDepth), hit);
    return hit;
}

RaycastHit2D Physics2D::Physics2DCapsuleCastMin(Vector2 origin, Vector2 size, CapsuleDirection2D capsuleDirection,
                                                float angle, Vector2 direction, float distance, int32_t layerMask,
                                                float minDepth)
{
    // The two directions differ in type, so they cannot be exchanged by accident; angle and
    // distance can.
    return Physics2DCapsuleCast(origin, size, capsuleDirection, angle, direction, distance, layerMask, minDepth,
                                kInfinity);
}

RaycastHit2D Physics2D::Physics2DCapsuleCastMask(Vector2 origin, Vector2 size, CapsuleDirection2D capsuleDirection,
                                                 float angle, Vector2 direction, float distance, int32_t layerMask)
{
    // The negative infinity fills minDepth and the positive one maxDepth. Were they exchanged,
    // Validate would still arrive at the full range, because it replaces infinities of either sign
    // by the limit of that side.
    return Physics2DCapsuleCast(origin, size, capsuleDirection, angle, direction, distance, layerMask, -kInfinity,
                                kInfinity);
}

RaycastHit2D Physics2D::Physics2DCapsuleCastDistance(Vector2 origin, Vector2 size, CapsuleDirection2D capsuleDirection,
                                                     float angle, Vector2 direction, float distance)
{
    // Distance is the last thing the caller controls, and the three filter inputs come from
    // constants.
    return Physics2DCapsuleCast(origin, size, capsuleDirection, angle, direction, distance, kDefaultRaycastLayers,
                                -kInfinity, kInfinity);
}

RaycastHit2D Physics2D::Physics2DCapsuleCastDefault(Vector2 origin, Vector2 size, CapsuleDirection2D capsuleDirection,
                                                    float angle, Vector2 direction)
{
    // Positive infinity appears twice with different uses: first as the distance, which stays
    // infinite, then as maxDepth, which the filter turns into a finite limit.
    return Physics2DCapsuleCast(origin, size, capsuleDirection, angle, direction, kInfinity, kDefaultRaycastLayers,
                                -kInfinity, kInfinity);
}

// Returns the capsule's hits in an array. Vectors are copied and the filter built before the slot
// is called, in the same way as for boxes.
RaycastHit2DArray* Physics2D::Physics2DCapsuleCastAll(Vector2 origin, Vector2 size, CapsuleDirection2D capsuleDirection,
                                                      float angle, Vector2 direction, float distance, int32_t layerMask,
                                                      float minDepth, float maxDepth)
{
    Vector2 originLocal = origin;
    Vector2 sizeLocal = size;
    Vector2 directionLocal = direction;
    ContactFilter2D filter = ContactFilter2D::ContactFilter2DFromLegacy(layerMask, minDepth, maxDepth);
    // Last of the five All queries whose distance may be refused; the null result is replaced here
    // so that the shorter overloads need no test of their own.
    return Physics2DCalls::NoHitsWhenRefused(Physics2DCalls::capsulecastAllSlot(
        &originLocal, &sizeLocal, capsuleDirection, angle, &directionLocal, distance, &filter));
}

RaycastHit2DArray* Physics2D::Physics2DCapsuleCastAllMin(Vector2 origin, Vector2 size,
                                                         CapsuleDirection2D capsuleDirection, float angle,
                                                         Vector2 direction, float distance, int32_t layerMask,
                                                         float minDepth)
{
    // The caller's minDepth goes eighth in the full form, behind the mask, and the open bound
    // ninth.
    return Physics2DCapsuleCastAll(origin, size, capsuleDirection, angle, direction, distance, layerMask, minDepth,
                                   kInfinity);
}

RaycastHit2DArray* Physics2D::Physics2DCapsuleCastAllMask(Vector2 origin, Vector2 size,
                                                          CapsuleDirection2D capsuleDirection, float angle,
                                                          Vector2 direction, float distance, int32_t layerMask)
{
    // Narrowing by layer and distance only, with the depth range left at its widest.
    return Physics2DCapsuleCastAll(origin, size, capsuleDirection, angle, direction, distance, layerMask, -kInfinity,
                                   kInfinity);
}

RaycastHit2DArray* Physics2D::Physics2DCapsuleCastAllDistance(Vector2 origin, Vector2 size,
                                                              CapsuleDirection2D capsuleDirection, float angle,
                                                              Vector2 direction, float distance)
{
    // Objects outside kDefaultRaycastLayers are left out; a caller who wants them uses the mask
    // overload.
    return Physics2DCapsuleCastAll(origin, size, capsuleDirection, angle, direction, distance, kDefaultRaycastLayers,
                                   -kInfinity, kInfinity);
}

RaycastHit2DArray* Physics2D::Physics2DCapsuleCastAllDefault(Vector2 origin, Vector2 size,
                                                             CapsuleDirection2D capsuleDirection, float angle,
                                                             Vector2 direction)
{
    // Everything that limits the search is at its default, so the array holds whatever the engine
    // reports for an endless sweep.
    return Physics2DCapsuleCastAll(origin, size, capsuleDirection, angle, direction, kInfinity, kDefaultRaycastLayers,
                                   -kInfinity, kInfinity);
}

// Ten arguments with the array in sixth place. In the slot it comes last, after the three trailing
// values have been folded into one filter.
int32_t Physics2D::Physics2DCapsuleCastNonAlloc(Vector2 origin, Vector2 size, CapsuleDirection2D capsuleDirection,
                                                float angle, Vector2 direction, RaycastHit2DArray* results,
                                                float distance, int32_t layerMask, float minDepth, float maxDepth)
{
    Vector2 originLocal = origin;
    Vector2 sizeLocal = size;
    Vector2 directionLocal = direction;
    ContactFilter2D filter = ContactFilter2D::ContactFilter2DFromLegacy(layerMask, minDepth, maxDepth);
    // The same checked slot also serves Physics2DCapsuleCastFilter, so both refuse a NaN distance.
    return Physics2DCalls::capsulecastNonAllocSlot(&originLocal, &sizeLocal, capsuleDirection, angle, &directionLocal,
                                                   distance, &filter, results);
}

int32_t Physics2D::Physics2DCapsuleCastNonAllocMin(Vector2 origin, Vector2 size, CapsuleDirection2D capsuleDirection,
                                                   float angle, Vector2 direction, RaycastHit2DArray* results,
                                                   float distance, int32_t layerMask, float minDepth)
{
    // The array passes through unexamined; its handling belongs to the slot.
    return Physics2DCapsuleCastNonAlloc(origin, size, capsuleDirection, angle, direction, results, distance, layerMask,
                                        minDepth, kInfinity);
}

int32_t Physics2D::Physics2DCapsuleCastNonAllocMask(Vector2 origin, Vector2 size, CapsuleDirection2D capsuleDirection,
                                                    float angle, Vector2 direction, RaycastHit2DArray* results,
                                                    float distance, int32_t layerMask)
{
    // Open depths become the finite limits in the filter, so an object at z 1000 still qualifies.
    return Physics2DCapsuleCastNonAlloc(origin, size, capsuleDirection, angle, direction, results, distance, layerMask,
                                        -kInfinity, kInfinity);
}

int32_t Physics2D::Physics2DCapsuleCastNonAllocDistance(Vector2 origin, Vector2 size,
                                                        CapsuleDirection2D capsuleDirection, float angle,
                                                        Vector2 direction, RaycastHit2DArray* results, float distance)
{
    // Only the direction enum separates this list from the box version, which otherwise has the
    // same order.
    return Physics2DCapsuleCastNonAlloc(origin, size, capsuleDirection, angle, direction, results, distance,
                                        kDefaultRaycastLayers, -kInfinity, kInfinity);
}

int32_t Physics2D::Physics2DCapsuleCastNonAllocDefault(Vector2 origin, Vector2 size,
                                                       CapsuleDirection2D capsuleDirection, float angle,
                                                       Vector2 direction, RaycastHit2DArray* results)
{
    // Fills in four constants: distance, mask, minDepth and maxDepth, in that order.
    return Physics2DCapsuleCastNonAlloc(origin, size, capsuleDirection, angle, direction, results, kInfinity,
                                        kDefaultRaycastLayers, -kInfinity, kInfinity);
}

// The filter stands before the array and the distance comes last, as in the other Filter casts.
// Its includeTriggers field decides about triggers.
int32_t Physics2D::Physics2DCapsuleCastFilter(Vector2 origin, Vector2 size, CapsuleDirection2D capsuleDirection,
                                              float angle, Vector2 direction, ContactFilter2D filter,
                                              RaycastHit2DArray* results, float distance)
{
    Vector2 originLocal = origin;
    Vector2 sizeLocal = size;
    Vector2 directionLocal = direction;
    return Physics2DCalls::capsulecastNonAllocSlot(&originLocal, &sizeLocal, capsuleDirection, angle, &directionLocal,
                                                   distance, &filter, results);
}

int32_t Physics2D::Physics2DCapsuleCastFilterDefault(Vector2 origin, Vector2 size, CapsuleDirection2D capsuleDirection,
                                                     float angle, Vector2 direction, ContactFilter2D filter,
                                                     RaycastHit2DArray* results)
{
    // The infinite distance passes the slot's check, so the filter alone narrows this cast.
    return Physics2DCapsuleCastFilter(origin, size, capsuleDirection, angle, direction, filter, results, kInfinity);
}

// Asks what lies at a point, so there is no direction, distance or hit record. The slot returns
// the collider itself, and there is no Internal_ step as in the casts.
Collider2D* Physics2D::Physics2DOverlapPoint(Vector2 point, int32_t layerMask, float minDepth, float maxDepth)
{
    Vector2 pointLocal = point;
    ContactFilter2D filter = ContactFilter2D::ContactFilter2DFromLegacy(layerMask, minDepth, maxDepth);
    // The engine's answer is returned unchanged.
    return Physics2DCalls::overlapPointSlot(&pointLocal, &filter);
}

Collider2D* Physics2D::Physics2DOverlapPointMin(Vector2 point, int32_t layerMask, float minDepth)
{
    // The float here is a depth bound, not a size; a point query has no extent.
    return Physics2DOverlapPoint(point, layerMask, minDepth, kInfinity);
}

Collider2D* Physics2D::Physics2DOverlapPointMask(Vector2 point, int32_t layerMask)
{
    // Both depth bounds are open, so the layer mask is the only restriction the caller adds.
    return Physics2DOverlapPoint(point, layerMask, -kInfinity, kInfinity);
}

Collider2D* Physics2D::Physics2DOverlapPointDefault(Vector2 point)
{
    // Triggers are still subject to the global queriesHitTriggers setting, since the filter is
    // built in the full form.
    return Physics2DOverlapPoint(point, kDefaultRaycastLayers, -kInfinity, kInfinity);
}

// Lists the colliders at the point in an array. As the slot takes no distance, its result is
// returned without the empty-array step.
Collider2DArray* Physics2D::Physics2DOverlapPointAll(Vector2 point, int32_t layerMask, float minDepth, float maxDepth)
{
    Vector2 pointLocal = point;
    ContactFilter2D filter = ContactFilter2D::ContactFilter2DFromLegacy(layerMask, minDepth, maxDepth);
    return Physics2DCalls::overlapPointAllSlot(&pointLocal, &filter);
}

Collider2DArray* Physics2D::Physics2DOverlapPointAllMin(Vector2 point, int32_t layerMask, float minDepth)
{
    // A minDepth of 0 keeps objects at z 0, since the bound itself belongs to the range in this
    // filter's own depth test.
    return Physics2DOverlapPointAll(point, layerMask, minDepth, kInfinity);
}

Collider2DArray* Physics2D::Physics2DOverlapPointAllMask(Vector2 point, int32_t layerMask)
{
    // A mask of 0 would match no layer, because the layer test is switched on for each legacy
    // filter.
    return Physics2DOverlapPointAll(point, layerMask, -kInfinity, kInfinity);
}

Collider2DArray* Physics2D::Physics2DOverlapPointAllDefault(Vector2 point)
{
    return Physics2DOverlapPointAll(point, kDefaultRaycastLayers, -kInfinity, kInfinity);
}

// The array comes second, ahead of the mask, so that mask and depths can be left out from the end.
int32_t Physics2D::Physics2DOverlapPointNonAlloc(Vector2 point, Collider2DArray* results, int32_t layerMask,
                                                 float minDepth, float maxDepth)
{
    Vector2 pointLocal = point;
    ContactFilter2D filter = ContactFilter2D::ContactFilter2DFromLegacy(layerMask, minDepth, maxDepth);
    // The array passes from second place here to third in the slot, behind the filter.
    return Physics2DCalls::overlapPointNonAllocSlot(&pointLocal, &filter, results);
}

int32_t Physics2D::Physics2DOverlapPointNonAllocMin(Vector2 point, Collider2DArray* results, int32_t layerMask,
                                                    float minDepth)
{
    // Mask and minDepth follow the array; only the upper depth is supplied here.
    return Physics2DOverlapPointNonAlloc(point, results, layerMask, minDepth, kInfinity);
}

int32_t Physics2D::Physics2DOverlapPointNonAllocMask(Vector2 point, Collider2DArray* results, int32_t layerMask)
{
    return Physics2DOverlapPointNonAlloc(point, results, layerMask, -kInfinity, kInfinity);
}

int32_t Physics2D::Physics2DOverlapPointNonAllocDefault(Vector2 point, Collider2DArray* results)
{
    // The caller gives the point and the array, and the remaining three values are constants.
    return Physics2DOverlapPointNonAlloc(point, results, kDefaultRaycastLayers, -kInfinity, kInfinity);
}

// Shares the NonAlloc slot, so its result is a count and the colliders land in the array, even
// though managed code sees it under the plain OverlapPoint name.
int32_t Physics2D::Physics2DOverlapPointFilter(Vector2 point, ContactFilter2D filter, Collider2DArray* results)
{
    Vector2 pointLocal = point;
    return Physics2DCalls::overlapPointNonAllocSlot(&pointLocal, &filter, results);
}

// Point and radius describe a standing circle. Unlike the circle cast there is no direction, and
// the next argument after the radius is the mask.
Collider2D* Physics2D::Physics2DOverlapCircle(Vector2 point, float radius, int32_t layerMask, float minDepth,
                                              float maxDepth)
{
    Vector2 pointLocal = point;
    ContactFilter2D filter = ContactFilter2D::ContactFilter2DFromLegacy(layerMask, minDepth, maxDepth);
    return Physics2DCalls::overlapCircleSlot(&pointLocal, radius, &filter);
}

Collider2D* Physics2D::Physics2DOverlapCircleMin(Vector2 point, float radius, int32_t layerMask, float minDepth)
{
    // Radius and minDepth are both floats with the mask between them, so the order is worth
    // checking when this is called.
    return Physics2DOverlapCircle(point, radius, layerMask, minDepth, kInfinity);
}

Collider2D* Physics2D::Physics2DOverlapCircleMask(Vector2 point, float radius, int32_t layerMask)
{
    // The mask is an integer directly after a float radius, and either converts silently into the
    // other.
    return Physics2DOverlapCircle(point, radius, layerMask, -kInfinity, kInfinity);
}

Collider2D* Physics2D::Physics2DOverlapCircleDefault(Vector2 point, float radius)
{
    // The radius remains the caller's to give; mask and depths fall back on the same constants as
    // the casts.
    return Physics2DOverlapCircle(point, radius, kDefaultRaycastLayers, -kInfinity, kInfinity);
}

// Same steps as the single-collider version, with a slot that returns an array.
Collider2DArray* Physics2D::Physics2DOverlapCircleAll(Vector2 point, float radius, int32_t layerMask, float minDepth,
                                                      float maxDepth)
{
    Vector2 pointLocal = point;
    ContactFilter2D filter = ContactFilter2D::ContactFilter2DFromLegacy(layerMask, minDepth, maxDepth);
    return Physics2DCalls::overlapCircleAllSlot(&pointLocal, radius, &filter);
}

Collider2DArray* Physics2D::Physics2DOverlapCircleAllMin(Vector2 point, float radius, int32_t layerMask, float minDepth)
{
    // Forwards four arguments and opens the range upwards.
    return Physics2DOverlapCircleAll(point, radius, layerMask, minDepth, kInfinity);
}

Collider2DArray* Physics2D::Physics2DOverlapCircleAllMask(Vector2 point, float radius, int32_t layerMask)
{
    return Physics2DOverlapCircleAll(point, radius, layerMask, -kInfinity, kInfinity);
}

Collider2DArray* Physics2D::Physics2DOverlapCircleAllDefault(Vector2 point, float radius)
{
    return Physics2DOverlapCircleAll(point, radius, kDefaultRaycastLayers, -kInfinity, kInfinity);
}

// Radius precedes the array and the mask follows it, so each of the three has a neighbour of
// another type.
int32_t Physics2D::Physics2DOverlapCircleNonAlloc(Vector2 point, float radius, Collider2DArray* results,
                                                  int32_t layerMask, float minDepth, float maxDepth)
{
    Vector2 pointLocal = point;
    ContactFilter2D filter = ContactFilter2D::ContactFilter2DFromLegacy(layerMask, minDepth, maxDepth);
    // The slot order is point, radius, filter, results; the array moves behind the filter.
    return Physics2DCalls::overlapCircleNonAllocSlot(&pointLocal, radius, &filter, results);
}

int32_t Physics2D::Physics2DOverlapCircleNonAllocMin(Vector2 point, float radius, Collider2DArray* results,
                                                     int32_t layerMask, float minDepth)
{
    // The count comes from the full form unchanged.
    return Physics2DOverlapCircleNonAlloc(point, radius, results, layerMask, minDepth, kInfinity);
}

int32_t Physics2D::Physics2DOverlapCircleNonAllocMask(Vector2 point, float radius, Collider2DArray* results,
                                                      int32_t layerMask)
{
    return Physics2DOverlapCircleNonAlloc(point, radius, results, layerMask, -kInfinity, kInfinity);
}

int32_t Physics2D::Physics2DOverlapCircleNonAllocDefault(Vector2 point, float radius, Collider2DArray* results)
{
    return Physics2DOverlapCircleNonAlloc(point, radius, results, kDefaultRaycastLayers, -kInfinity, kInfinity);
}

// The caller's filter replaces mask and depths, and its address is that of a copy made for this
// call.
int32_t Physics2D::Physics2DOverlapCircleFilter(Vector2 point, float radius, ContactFilter2D filter,
                                                Collider2DArray* results)
{
    Vector2 pointLocal = point;
    return Physics2DCalls::overlapCircleNonAllocSlot(&pointLocal, radius, &filter, results);
}

// A box needs size and angle besides its point. The order matches the box cast up to the angle.
Collider2D* Physics2D::Physics2DOverlapBox(Vector2 point, Vector2 size, float angle, int32_t layerMask, float minDepth,
                                           float maxDepth)
{
    Vector2 pointLocal = point;
    Vector2 sizeLocal = size;
    ContactFilter2D filter = ContactFilter2D::ContactFilter2DFromLegacy(layerMask, minDepth, maxDepth);
    // Point and size are both Vector2 pointers; their order is all that distinguishes them.
    return Physics2DCalls::overlapBoxSlot(&pointLocal, &sizeLocal, angle, &filter);
}

Collider2D* Physics2D::Physics2DOverlapBoxMin(Vector2 point, Vector2 size, float angle, int32_t layerMask,
                                              float minDepth)
{
    // Angle and minDepth are the two floats the caller gives, one on each side of the mask.
    return Physics2DOverlapBox(point, size, angle, layerMask, minDepth, kInfinity);
}

Collider2D* Physics2D::Physics2DOverlapBoxMask(Vector2 point, Vector2 size, float angle, int32_t layerMask)
{
    return Physics2DOverlapBox(point, size, angle, layerMask, -kInfinity, kInfinity);
}

Collider2D* Physics2D::Physics2DOverlapBoxDefault(Vector2 point, Vector2 size, float angle)
{
    // Only the shape arguments remain, and the search is limited by the default layers.
    return Physics2DOverlapBox(point, size, angle, kDefaultRaycastLayers, -kInfinity, kInfinity);
}

// Array version of the box overlap, with the same filter rules as the single one.
Collider2DArray* Physics2D::Physics2DOverlapBoxAll(Vector2 point, Vector2 size, float angle, int32_t layerMask,
                                                   float minDepth, float maxDepth)
{
    Vector2 pointLocal = point;
    Vector2 sizeLocal = size;
    ContactFilter2D filter = ContactFilter2D::ContactFilter2DFromLegacy(layerMask, minDepth, maxDepth);
    return Physics2DCalls::overlapBoxAllSlot(&pointLocal, &sizeLocal, angle, &filter);
}

Collider2DArray* Physics2D::Physics2DOverlapBoxAllMin(Vector2 point, Vector2 size, float angle, int32_t layerMask,
                                                      float minDepth)
{
    // Reversed depths cannot arise here unless minDepth exceeds the largest finite float, which
    // Validate handles as not finite.
    return Physics2DOverlapBoxAll(point, size, angle, layerMask, minDepth, kInfinity);
}

Collider2DArray* Physics2D::Physics2DOverlapBoxAllMask(Vector2 point, Vector2 size, float angle, int32_t layerMask)
{
    return Physics2DOverlapBoxAll(point, size, angle, layerMask, -kInfinity, kInfinity);
}

Collider2DArray* Physics2D::Physics2DOverlapBoxAllDefault(Vector2 point, Vector2 size, float angle)
{
    return Physics2DOverlapBoxAll(point, size, angle, kDefaultRaycastLayers, -kInfinity, kInfinity);
}

// The array stands fourth, between the angle and the mask.
int32_t Physics2D::Physics2DOverlapBoxNonAlloc(Vector2 point, Vector2 size, float angle, Collider2DArray* results,
                                               int32_t layerMask, float minDepth, float maxDepth)
{
    Vector2 pointLocal = point;
    Vector2 sizeLocal = size;
    ContactFilter2D filter = ContactFilter2D::ContactFilter2DFromLegacy(layerMask, minDepth, maxDepth);
    // Filter before array, as in the other NonAlloc overlap slots.
    return Physics2DCalls::overlapBoxNonAllocSlot(&pointLocal, &sizeLocal, angle, &filter, results);
}

int32_t Physics2D::Physics2DOverlapBoxNonAllocMin(Vector2 point, Vector2 size, float angle, Collider2DArray* results,
                                                  int32_t layerMask, float minDepth)
{
    return Physics2DOverlapBoxNonAlloc(point, size, angle, results, layerMask, minDepth, kInfinity);
}

int32_t Physics2D::Physics2DOverlapBoxNonAllocMask(Vector2 point, Vector2 size, float angle, Collider2DArray* results,
                                                   int32_t layerMask)
{
    return Physics2DOverlapBoxNonAlloc(point, size, angle, results, layerMask, -kInfinity, kInfinity);
}

int32_t Physics2D::Physics2DOverlapBoxNonAllocDefault(Vector2 point, Vector2 size, float angle,
                                                      Collider2DArray* results)
{
    // Angle is the last float before the array; the infinities that follow are depth bounds, not
    // lengths.
    return Physics2DOverlapBoxNonAlloc(point, size, angle, results, kDefaultRaycastLayers, -kInfinity, kInfinity);
}

// Takes a complete filter, so minDepth and maxDepth apply only if its filterByDepth flag is set.
// The legacy form always sets that flag.
int32_t Physics2D::Physics2DOverlapBoxFilter(Vector2 point, Vector2 size, float angle, ContactFilter2D filter,
                                             Collider2DArray* results)
{
    Vector2 pointLocal = point;
    Vector2 sizeLocal = size;
    return Physics2DCalls::overlapBoxNonAllocSlot(&pointLocal, &sizeLocal, angle, &filter, results);
}

// Described by two points instead of a point and a size. They are forwarded in the order given,
// without sorting on this side.
Collider2D* Physics2D::Physics2DOverlapArea(Vector2 pointA, Vector2 pointB, int32_t layerMask, float minDepth,
                                            float maxDepth)
{
    Vector2 pointALocal = pointA;
    Vector2 pointBLocal = pointB;
    ContactFilter2D filter = ContactFilter2D::ContactFilter2DFromLegacy(layerMask, minDepth, maxDepth);
    return Physics2DCalls::overlapAreaSlot(&pointALocal, &pointBLocal, &filter);
}

Collider2D* Physics2D::Physics2DOverlapAreaMin(Vector2 pointA, Vector2 pointB, int32_t layerMask, float minDepth)
{
    // Same parameter types as Physics2DLinecastMin, but the question is which collider is in the
    // area, so the result is a collider and not a hit.
    return Physics2DOverlapArea(pointA, pointB, layerMask, minDepth, kInfinity);
}

Collider2D* Physics2D::Physics2DOverlapAreaMask(Vector2 pointA, Vector2 pointB, int32_t layerMask)
{
    return Physics2DOverlapArea(pointA, pointB, layerMask, -kInfinity, kInfinity);
}

Collider2D* Physics2D::Physics2DOverlapAreaDefault(Vector2 pointA, Vector2 pointB)
{
    // Default layers and open depths, the same constants as for the other overlap shapes.
    return Physics2DOverlapArea(pointA, pointB, kDefaultRaycastLayers, -kInfinity, kInfinity);
}

// Both points are copied and the filter is built before the call, so the engine works on data that
// lives until the call returns.
Collider2DArray* Physics2D::Physics2DOverlapAreaAll(Vector2 pointA, Vector2 pointB, int32_t layerMask, float minDepth,
                                                    float maxDepth)
{
    Vector2 pointALocal = pointA;
    Vector2 pointBLocal = pointB;
    ContactFilter2D filter = ContactFilter2D::ContactFilter2DFromLegacy(layerMask, minDepth, maxDepth);
    // An All slot with two points and a filter and no distance; its array is returned as received.
    return Physics2DCalls::overlapAreaAllSlot(&pointALocal, &pointBLocal, &filter);
}

Collider2DArray* Physics2D::Physics2DOverlapAreaAllMin(Vector2 pointA, Vector2 pointB, int32_t layerMask,
                                                       float minDepth)
{
    return Physics2DOverlapAreaAll(pointA, pointB, layerMask, minDepth, kInfinity);
}

Collider2DArray* Physics2D::Physics2DOverlapAreaAllMask(Vector2 pointA, Vector2 pointB, int32_t layerMask)
{
    return Physics2DOverlapAreaAll(pointA, pointB, layerMask, -kInfinity, kInfinity);
}

Collider2DArray* Physics2D::Physics2DOverlapAreaAllDefault(Vector2 pointA, Vector2 pointB)
{
    return Physics2DOverlapAreaAll(pointA, pointB, kDefaultRaycastLayers, -kInfinity, kInfinity);
}

// Results come third, after both points, and the limits that may be left out come after them.
int32_t Physics2D::Physics2DOverlapAreaNonAlloc(Vector2 pointA, Vector2 pointB, Collider2DArray* results,
                                                int32_t layerMask, float minDepth, float maxDepth)
{
    Vector2 pointALocal = pointA;
    Vector2 pointBLocal = pointB;
    ContactFilter2D filter = ContactFilter2D::ContactFilter2DFromLegacy(layerMask, minDepth, maxDepth);
    // pointA goes before pointB, and the filter before the array.
    return Physics2DCalls::overlapAreaNonAllocSlot(&pointALocal, &pointBLocal, &filter, results);
}

int32_t Physics2D::Physics2DOverlapAreaNonAllocMin(Vector2 pointA, Vector2 pointB, Collider2DArray* results,
                                                   int32_t layerMask, float minDepth)
{
    return Physics2DOverlapAreaNonAlloc(pointA, pointB, results, layerMask, minDepth, kInfinity);
}

int32_t Physics2D::Physics2DOverlapAreaNonAllocMask(Vector2 pointA, Vector2 pointB, Collider2DArray* results,
                                                    int32_t layerMask)
{
    // The caller's mask is used with both depth bounds open.
    return Physics2DOverlapAreaNonAlloc(pointA, pointB, results, layerMask, -kInfinity, kInfinity);
}

int32_t Physics2D::Physics2DOverlapAreaNonAllocDefault(Vector2 pointA, Vector2 pointB, Collider2DArray* results)
{
    return Physics2DOverlapAreaNonAlloc(pointA, pointB, results, kDefaultRaycastLayers, -kInfinity, kInfinity);
}

// Leaves out the legacy filter, so no global setting is read on this side during the call.
int32_t Physics2D::Physics2DOverlapAreaFilter(Vector2 pointA, Vector2 pointB, ContactFilter2D filter,
                                              Collider2DArray* results)
{
    Vector2 pointALocal = pointA;
    Vector2 pointBLocal = pointB;
    return Physics2DCalls::overlapAreaNonAllocSlot(&pointALocal, &pointBLocal, &filter, results);
}

// The parameter called direction is the capsule's own CapsuleDirection2D here. In the capsule
// casts that value is named capsuleDirection, and direction means the way of travel.
Collider2D* Physics2D::Physics2DOverlapCapsule(Vector2 point, Vector2 size, CapsuleDirection2D direction, float angle,
                                               int32_t layerMask, float minDepth, float maxDepth)
{
    Vector2 pointLocal = point;
    Vector2 sizeLocal = size;
    ContactFilter2D filter = ContactFilter2D::ContactFilter2DFromLegacy(layerMask, minDepth, maxDepth);
    // Enum and angle go by value, point and size by address, in the order of the capsule cast up
    // to the angle.
    return Physics2DCalls::overlapCapsuleSlot(&pointLocal, &sizeLocal, direction, angle, &filter);
}

Collider2D* Physics2D::Physics2DOverlapCapsuleMin(Vector2 point, Vector2 size, CapsuleDirection2D direction,
                                                  float angle, int32_t layerMask, float minDepth)
{
    // The angle comes before the mask and minDepth after it, which is the same layout as for
    // boxes.
    return Physics2DOverlapCapsule(point, size, direction, angle, layerMask, minDepth, kInfinity);
}

Collider2D* Physics2D::Physics2DOverlapCapsuleMask(Vector2 point, Vector2 size, CapsuleDirection2D direction,
                                                   float angle, int32_t layerMask)
{
    return Physics2DOverlapCapsule(point, size, direction, angle, layerMask, -kInfinity, kInfinity);
}

Collider2D* Physics2D::Physics2DOverlapCapsuleDefault(Vector2 point, Vector2 size, CapsuleDirection2D direction,
                                                      float angle)
{
    // Four arguments describe the capsule and the three that limit the search are constants.
    return Physics2DOverlapCapsule(point, size, direction, angle, kDefaultRaycastLayers, -kInfinity, kInfinity);
}

// Array form of the capsule overlap. Like the other overlap All forms it has no refused case to
// replace.
Collider2DArray* Physics2D::Physics2DOverlapCapsuleAll(Vector2 point, Vector2 size, CapsuleDirection2D direction,
                                                       float angle, int32_t layerMask, float minDepth, float maxDepth)
{
    Vector2 pointLocal = point;
    Vector2 sizeLocal = size;
    ContactFilter2D filter = ContactFilter2D::ContactFilter2DFromLegacy(layerMask, minDepth, maxDepth);
    return Physics2DCalls::overlapCapsuleAllSlot(&pointLocal, &sizeLocal, direction, angle, &filter);
}

Collider2DArray* Physics2D::Physics2DOverlapCapsuleAllMin(Vector2 point, Vector2 size, CapsuleDirection2D direction,
                                                          float angle, int32_t layerMask, float minDepth)
{
    // The mask is the fifth argument and minDepth the sixth; the constant completes the range.
    return Physics2DOverlapCapsuleAll(point, size, direction, angle, layerMask, minDepth, kInfinity);
}

Collider2DArray* Physics2D::Physics2DOverlapCapsuleAllMask(Vector2 point, Vector2 size, CapsuleDirection2D direction,
                                                           float angle, int32_t layerMask)
{
    return Physics2DOverlapCapsuleAll(point, size, direction, angle, layerMask, -kInfinity, kInfinity);
}

Collider2DArray* Physics2D::Physics2DOverlapCapsuleAllDefault(Vector2 point, Vector2 size, CapsuleDirection2D direction,
                                                              float angle)
{
    return Physics2DOverlapCapsuleAll(point, size, direction, angle, kDefaultRaycastLayers, -kInfinity, kInfinity);
}

// The array is the fifth argument, directly after the angle, with the optional limits behind it.
int32_t Physics2D::Physics2DOverlapCapsuleNonAlloc(Vector2 point, Vector2 size, CapsuleDirection2D direction,
                                                   float angle, Collider2DArray* results, int32_t layerMask,
                                                   float minDepth, float maxDepth)
{
    Vector2 pointLocal = point;
    Vector2 sizeLocal = size;
    ContactFilter2D filter = ContactFilter2D::ContactFilter2DFromLegacy(layerMask, minDepth, maxDepth);
    // The mask and depths have become one filter by now, so eight public arguments shrink to six
    // for the slot.
    return Physics2DCalls::overlapCapsuleNonAllocSlot(&pointLocal, &sizeLocal, direction, angle, &filter, results);
}

int32_t Physics2D::Physics2DOverlapCapsuleNonAllocMin(Vector2 point, Vector2 size, CapsuleDirection2D direction,
                                                      float angle, Collider2DArray* results, int32_t layerMask,
                                                      float minDepth)
{
    return Physics2DOverlapCapsuleNonAlloc(point, size, direction, angle, results, layerMask, minDepth, kInfinity);
}

int32_t Physics2D::Physics2DOverlapCapsuleNonAllocMask(Vector2 point, Vector2 size, CapsuleDirection2D direction,
                                                       float angle, Collider2DArray* results, int32_t layerMask)
{
    // The layer mask applies even when it selects everything, because filterByLayer is always on
    // in the legacy filter.
    return Physics2DOverlapCapsuleNonAlloc(point, size, direction, angle, results, layerMask, -kInfinity, kInfinity);
}

int32_t Physics2D::Physics2DOverlapCapsuleNonAllocDefault(Vector2 point, Vector2 size, CapsuleDirection2D direction,
                                                          float angle, Collider2DArray* results)
{
    return Physics2DOverlapCapsuleNonAlloc(point, size, direction, angle, results, kDefaultRaycastLayers, -kInfinity,
                                           kInfinity);
}

// Serves callers that need more than mask and depths, such as an inverted depth range through
// outsideDepth, which the legacy filter offers no argument for.
int32_t Physics2D::Physics2DOverlapCapsuleFilter(Vector2 point, Vector2 size, CapsuleDirection2D direction, float angle,
                                                 ContactFilter2D filter, Collider2DArray* results)
{
    Vector2 pointLocal = point;
    Vector2 sizeLocal = size;
    return Physics2DCalls::overlapCapsuleNonAllocSlot(&pointLocal, &sizeLocal, direction, angle, &filter, results);
}

// --- Class records --------------------------------------------------------------------

void ContactPoint2D::DefineClass(ro2ded::ClassBuilder<ContactPoint2D>& c)
{
    // The fields are registered as private and managed code reads them through the get_ methods.
    // The table lists no setters, and the id fields surface as objects through the four lookup
    // getters.
    c.Name(kEngineAssembly, kEngineNamespace, "ContactPoint2D")
        .Field("m_Point", &ContactPoint2D::m_Point, ro2ded::kFieldPrivate)
        .Field("m_Normal", &ContactPoint2D::m_Normal, ro2ded::kFieldPrivate)
        .Field("m_RelativeVelocity", &ContactPoint2D::m_RelativeVelocity, ro2ded::kFieldPrivate)
        .Field("m_Separation", &ContactPoint2D::m_Separation, ro2ded::kFieldPrivate)
        .Field("m_NormalImpulse", &ContactPoint2D::m_NormalImpulse, ro2ded::kFieldPrivate)
        .Field("m_TangentImpulse", &ContactPoint2D::m_TangentImpulse, ro2ded::kFieldPrivate)
        .Field("m_Collider", &ContactPoint2D::m_Collider, ro2ded::kFieldPrivate)
        .Field("m_OtherCollider", &ContactPoint2D::m_OtherCollider, ro2ded::kFieldPrivate)
        .Field("m_Rigidbody", &ContactPoint2D::m_Rigidbody, ro2ded::kFieldPrivate)
        .Field("m_OtherRigidbody", &ContactPoint2D::m_OtherRigidbody, ro2ded::kFieldPrivate)
        .Field("m_Enabled", &ContactPoint2D::m_Enabled, ro2ded::kFieldPrivate)
        .Method("get_point", &ContactPoint2D::ContactPoint2DGetPoint)
        .Method("get_normal", &ContactPoint2D::ContactPoint2DGetNormal)
        .Method("get_separation", &ContactPoint2D::ContactPoint2DGetSeparation)
        .Method("get_normalImpulse", &ContactPoint2D::ContactPoint2DGetNormalImpulse)
        .Method("get_tangentImpulse", &ContactPoint2D::ContactPoint2DGetTangentImpulse)
        .Method("get_relativeVelocity", &ContactPoint2D::ContactPoint2DGetRelativeVelocity)
        .Method("get_collider", &ContactPoint2D::ContactPoint2DGetCollider)
        .Method("get_otherCollider", &ContactPoint2D::ContactPoint2DGetOtherCollider)
        .Method("get_rigidbody", &ContactPoint2D::ContactPoint2DGetRigidbody)
        .Method("get_otherRigidbody", &ContactPoint2D::ContactPoint2DGetOtherRigidbody)
        .Method("get_enabled", &ContactPoint2D::ContactPoint2DIsEnabled);
}

void Collision2D::DefineClass(ro2ded::ClassBuilder<Collision2D>& c)
{
    // The stored ids and the objects made from them have different types: m_Collider is registered
    // as a field, while get_collider returns the looked-up object. get_transform and
    // get_gameObject have no field of their own and are worked out on each call.
    c.Name(kEngineAssembly, kEngineNamespace, "Collision2D")
        .Constructor<>()
        .Field("m_Collider", &Collision2D::m_Collider, ro2ded::kFieldPrivate)
        .Field("m_OtherCollider", &Collision2D::m_OtherCollider, ro2ded::kFieldPrivate)
        .Field("m_Rigidbody", &Collision2D::m_Rigidbody, ro2ded::kFieldPrivate)
        .Field("m_OtherRigidbody", &Collision2D::m_OtherRigidbody, ro2ded::kFieldPrivate)
        .Field("m_Contacts", &Collision2D::m_Contacts, ro2ded::kFieldPrivate)
        .Field("m_RelativeVelocity", &Collision2D::m_RelativeVelocity, ro2ded::kFieldPrivate)
        .Field("m_Enabled", &Collision2D::m_Enabled, ro2ded::kFieldPrivate)
        .Method("get_collider", &Collision2D::Collision2DGetCollider)
        .Method("get_otherCollider", &Collision2D::Collision2DGetOtherCollider)
        .Method("get_rigidbody", &Collision2D::Collision2DGetRigidbody)
        .Method("get_otherRigidbody", &Collision2D::Collision2DGetOtherRigidbody)
        .Method("get_transform", &Collision2D::Collision2DGetTransform)
        .Method("get_gameObject", &Collision2D::Collision2DGetGameObject)
        .Method("get_contacts", &Collision2D::Collision2DGetContacts)
        .Method("get_relativeVelocity", &Collision2D::Collision2DGetRelativeVelocity)
        .Method("get_enabled", &Collision2D::Collision2DGetEnabled);
}

void ContactFilter2D::DefineClass(ro2ded::ClassBuilder<ContactFilter2D>& c)
{
    // These fields carry no private flag, so managed code can assign them without going through
    // the Set methods or Validate. The depth and angle tests therefore order their bounds
    // themselves. Some managed names differ from the C++ ones, such as NoFilter for
    // ContactFilter2DUnfiltered, and IsFilteringNormalAngle appears twice, for an angle and for a
    // normal.
    c.Name(kEngineAssembly, kEngineNamespace, "ContactFilter2D")
        .Field("includeTriggers", &ContactFilter2D::includeTriggers)
        .Field("filterByLayer", &ContactFilter2D::filterByLayer)
        .Field("filterByDepth", &ContactFilter2D::filterByDepth)
        .Field("outsideDepth", &ContactFilter2D::outsideDepth)
        .Field("filterByNormalAngle", &ContactFilter2D::filterByNormalAngle)
        .Field("outsideNormalAngle", &ContactFilter2D::outsideNormalAngle)
        .Field("layerMask", &ContactFilter2D::layerMask)
        .Field("minDepth", &ContactFilter2D::minDepth)
        .Field("maxDepth", &ContactFilter2D::maxDepth)
        .Field("minNormalAngle", &ContactFilter2D::minNormalAngle)
        .Field("maxNormalAngle", &ContactFilter2D::maxNormalAngle)
        .Method("NoFilter", &ContactFilter2D::ContactFilter2DUnfiltered)
        .Method("Validate", &ContactFilter2D::ContactFilter2DValidate)
        .Method("SetLayerMask", &ContactFilter2D::ContactFilter2DSetLayerMask)
        .Method("ClearLayerMask", &ContactFilter2D::ContactFilter2DClearLayerMask)
        .Method("SetDepth", &ContactFilter2D::ContactFilter2DSetDepth)
        .Method("ClearDepth", &ContactFilter2D::ContactFilter2DClearDepth)
        .Method("SetNormalAngle", &ContactFilter2D::ContactFilter2DSetNormalAngle)
        .Method("ClearNormalAngle", &ContactFilter2D::ContactFilter2DClearNormalAngle)
        .Method("get_isFiltering", &ContactFilter2D::ContactFilter2DIsFiltering)
        .Method("IsFilteringTrigger", &ContactFilter2D::ContactFilter2DFiltersTrigger)
        .Method("IsFilteringLayerMask", &ContactFilter2D::ContactFilter2DFiltersLayer)
        .Method("IsFilteringDepth", &ContactFilter2D::ContactFilter2DFiltersDepth)
        .Method("IsFilteringNormalAngle", &ContactFilter2D::ContactFilter2DFiltersNormalAngle)
        .Method("IsFilteringNormalAngle", &ContactFilter2D::ContactFilter2DFiltersNormal)
        .Method("CreateLegacyFilter", &ContactFilter2D::ContactFilter2DFromLegacy);
}

void ColliderDistance2D::DefineClass(ro2ded::ClassBuilder<ColliderDistance2D>& c)
{
    // Points, distance and validity have both getter and setter, while the normal and
    // get_isOverlapped can only be read through this table.
    c.Name(kEngineAssembly, kEngineNamespace, "ColliderDistance2D")
        .Field("m_PointA", &ColliderDistance2D::m_PointA, ro2ded::kFieldPrivate)
        .Field("m_PointB", &ColliderDistance2D::m_PointB, ro2ded::kFieldPrivate)
        .Field("m_Normal", &ColliderDistance2D::m_Normal, ro2ded::kFieldPrivate)
        .Field("m_Distance", &ColliderDistance2D::m_Distance, ro2ded::kFieldPrivate)
        .Field("m_IsValid", &ColliderDistance2D::m_IsValid, ro2ded::kFieldPrivate)
        .Method("get_pointA", &ColliderDistance2D::ColliderDistance2DGetPointA)
        .Method("set_pointA", &ColliderDistance2D::ColliderDistance2DSetPointA)
        .Method("get_pointB", &ColliderDistance2D::ColliderDistance2DGetPointB)
        .Method("set_pointB", &ColliderDistance2D::ColliderDistance2DSetPointB)
        .Method("get_normal", &ColliderDistance2D::ColliderDistance2DGetNormal)
        .Method("get_distance", &ColliderDistance2D::ColliderDistance2DGetDistance)
        .Method("set_distance", &ColliderDistance2D::ColliderDistance2DSetDistance)
        .Method("get_isOverlapped", &ColliderDistance2D::ColliderDistance2DIsOverlapped)
        .Method("get_isValid", &ColliderDistance2D::ColliderDistance2DGetIsValid)
        .Method("set_isValid", &ColliderDistance2D::ColliderDistance2DSetIsValid);
}

// Publishes the functions above to managed code. Several C++ functions share one managed name:
// Raycast alone stands for seven, told apart by their parameters. Their C++ names differ, so each
// can be taken as a member pointer without ambiguity. A new overload needs a line here besides its
// definition.
void Physics2D::DefineClass(ro2ded::ClassBuilder<Physics2D>& c)
{
// Begins with a dot and ends without a semicolon because it is expanded in the middle of one long
// chained call. Type is not used, but the settings list passes two arguments and the macro has to
// accept both.
#define SETTING_METHODS(Type, Name)                                                                                    \
    .Method("get_" #Name, &Physics2D::get_##Name).Method("set_" #Name, &Physics2D::set_##Name)
// The colour list passes a name alone, since the type is the same throughout, so this macro takes
// one parameter.
#define COLOR_METHODS(Name) .Method("get_" #Name, &Physics2D::get_##Name).Method("set_" #Name, &Physics2D::set_##Name)
    // The two settings lists expand between the constructor and get_gravity, which adds a get_ and
    // a set_ entry per setting. The Internal_ functions are listed too, so managed code can reach
    // the single-hit slots with a filter of its own.
    c.Name(kEngineAssembly, kEngineNamespace, "Physics2D")
        .Constructor<>() DAZAZ_PHYSICS2D_SCALAR_SETTINGS(SETTING_METHODS) DAZAZ_PHYSICS2D_COLOR_SETTINGS(COLOR_METHODS)
        .Method("get_gravity", &Physics2D::get_gravity)
        .Method("set_gravity", &Physics2D::set_gravity)
        .Method("IgnoreCollision", &Physics2D::IgnoreCollision)
        .Method("IgnoreCollision", &Physics2D::IgnoreCollisionDefault)
        .Method("GetIgnoreCollision", &Physics2D::GetIgnoreCollision)
        .Method("IgnoreLayerCollision", &Physics2D::IgnoreLayerCollision)
        .Method("IgnoreLayerCollision", &Physics2D::IgnoreLayerCollisionDefault)
        .Method("GetIgnoreLayerCollision", &Physics2D::GetIgnoreLayerCollision)
        .Method("SetLayerCollisionMask", &Physics2D::SetLayerCollisionMask)
        .Method("GetLayerCollisionMask", &Physics2D::GetLayerCollisionMask)
        .Method("IsTouching", &Physics2D::IsTouching)
        .Method("IsTouching", &Physics2D::IsTouchingPairFiltered)
        .Method("IsTouching", &Physics2D::IsTouchingFiltered)
        .Method("IsTouchingLayers", &Physics2D::IsTouchingLayers)
        .Method("IsTouchingLayers", &Physics2D::IsTouchingLayersDefault)
        .Method("Distance", &Physics2D::Distance)
        .Method("GetColliderContacts", &Physics2D::GetColliderContacts)
        .Method("GetRigidbodyContacts", &Physics2D::GetRigidbodyContacts)
        .Method("GetColliderContactsCollidersOnly", &Physics2D::GetColliderContactsCollidersOnly)
        .Method("GetRigidbodyContactsCollidersOnly", &Physics2D::GetRigidbodyContactsCollidersOnly)
        .Method("GetContacts", &Physics2D::Physics2DGetContactsCollider)
        .Method("GetContacts", &Physics2D::Physics2DGetContactsColliderFiltered)
        .Method("GetContacts", &Physics2D::Physics2DGetContactsColliderColliders)
        .Method("GetContacts", &Physics2D::Physics2DGetContactsColliderCollidersFiltered)
        .Method("GetContacts", &Physics2D::Physics2DGetContactsBody)
        .Method("GetContacts", &Physics2D::Physics2DGetContactsBodyFiltered)
        .Method("GetContacts", &Physics2D::Physics2DGetContactsBodyColliders)
        .Method("GetContacts", &Physics2D::Physics2DGetContactsBodyCollidersFiltered)
        .Method("GetColliderFromInstanceID", &Physics2D::GetColliderFromInstanceID)
        .Method("GetRigidbodyFromInstanceID", &Physics2D::GetRigidbodyFromInstanceID)
        .Method("Internal_GetRayIntersection", &Physics2D::Internal_GetRayIntersection)
        .Method("GetRayIntersection", &Physics2D::Physics2DGetRayIntersection)
        .Method("GetRayIntersection", &Physics2D::Physics2DGetRayIntersectionDistance)
        .Method("GetRayIntersection", &Physics2D::Physics2DGetRayIntersectionDefault)
        .Method("GetRayIntersectionAll", &Physics2D::GetRayIntersectionAll)
        .Method("GetRayIntersectionAll", &Physics2D::GetRayIntersectionAllDistance)
        .Method("GetRayIntersectionAll", &Physics2D::GetRayIntersectionAllDefault)
        .Method("GetRayIntersectionNonAlloc", &Physics2D::GetRayIntersectionNonAlloc)
        .Method("GetRayIntersectionNonAlloc", &Physics2D::GetRayIntersectionNonAllocDistance)
        .Method("GetRayIntersectionNonAlloc", &Physics2D::GetRayIntersectionNonAllocDefault)
        .Method("OverlapCollider", &Physics2D::OverlapCollider)
        .Method("Internal_Linecast", &Physics2D::Internal_Linecast)
        .Method("Linecast", &Physics2D::Physics2DLinecast)
        .Method("Linecast", &Physics2D::Physics2DLinecastMin)
        .Method("Linecast", &Physics2D::Physics2DLinecastMask)
        .Method("Linecast", &Physics2D::Physics2DLinecastDefault)
        .Method("LinecastAll", &Physics2D::Physics2DLinecastAll)
        .Method("LinecastAll", &Physics2D::Physics2DLinecastAllMin)
        .Method("LinecastAll", &Physics2D::Physics2DLinecastAllMask)
        .Method("LinecastAll", &Physics2D::Physics2DLinecastAllDefault)
        .Method("LinecastNonAlloc", &Physics2D::Physics2DLinecastNonAlloc)
        .Method("LinecastNonAlloc", &Physics2D::Physics2DLinecastNonAllocMin)
        .Method("LinecastNonAlloc", &Physics2D::Physics2DLinecastNonAllocMask)
        .Method("LinecastNonAlloc", &Physics2D::Physics2DLinecastNonAllocDefault)
        .Method("Linecast", &Physics2D::Physics2DLinecastFilter)
        .Method("Internal_Raycast", &Physics2D::Internal_Raycast)
        .Method("Raycast", &Physics2D::Raycast)
        .Method("Raycast", &Physics2D::RaycastMin)
        .Method("Raycast", &Physics2D::RaycastMask)
        .Method("Raycast", &Physics2D::RaycastDistance)
        .Method("Raycast", &Physics2D::RaycastDefault)
        .Method("RaycastAll", &Physics2D::Physics2DRaycastAll)
        .Method("RaycastAll", &Physics2D::Physics2DRaycastAllMin)
        .Method("RaycastAll", &Physics2D::Physics2DRaycastAllMask)
        .Method("RaycastAll", &Physics2D::Physics2DRaycastAllDistance)
        .Method("RaycastAll", &Physics2D::Physics2DRaycastAllDefault)
        .Method("RaycastNonAlloc", &Physics2D::Physics2DRaycastNonAlloc)
        .Method("RaycastNonAlloc", &Physics2D::Physics2DRaycastNonAllocMin)
        .Method("RaycastNonAlloc", &Physics2D::Physics2DRaycastNonAllocMask)
        .Method("RaycastNonAlloc", &Physics2D::Physics2DRaycastNonAllocDistance)
        .Method("RaycastNonAlloc", &Physics2D::Physics2DRaycastNonAllocDefault)
        .Method("Raycast", &Physics2D::RaycastFilter)
        .Method("Raycast", &Physics2D::RaycastFilterDefault)
        .Method("Internal_CircleCast", &Physics2D::Internal_CircleCast)
        .Method("CircleCast", &Physics2D::Physics2DCircleCast)
        .Method("CircleCast", &Physics2D::Physics2DCircleCastMin)
        .Method("CircleCast", &Physics2D::Physics2DCircleCastMask)
        .Method("CircleCast", &Physics2D::Physics2DCircleCastDistance)
        .Method("CircleCast", &Physics2D::Physics2DCircleCastDefault)
        .Method("CircleCastAll", &Physics2D::Physics2DCircleCastAll)
        .Method("CircleCastAll", &Physics2D::Physics2DCircleCastAllMin)
        .Method("CircleCastAll", &Physics2D::Physics2DCircleCastAllMask)
        .Method("CircleCastAll", &Physics2D::Physics2DCircleCastAllDistance)
        .Method("CircleCastAll", &Physics2D::Physics2DCircleCastAllDefault)
        .Method("CircleCastNonAlloc", &Physics2D::Physics2DCircleCastNonAlloc)
        .Method("CircleCastNonAlloc", &Physics2D::Physics2DCircleCastNonAllocMin)
        .Method("CircleCastNonAlloc", &Physics2D::Physics2DCircleCastNonAllocMask)
        .Method("CircleCastNonAlloc", &Physics2D::Physics2DCircleCastNonAllocDistance)
        .Method("CircleCastNonAlloc", &Physics2D::Physics2DCircleCastNonAllocDefault)
        .Method("CircleCast", &Physics2D::Physics2DCircleCastFilter)
        .Method("CircleCast", &Physics2D::Physics2DCircleCastFilterDefault)
        .Method("Internal_BoxCast", &Physics2D::Internal_BoxCast)
        .Method("BoxCast", &Physics2D::Physics2DBoxCast)
        .Method("BoxCast", &Physics2D::Physics2DBoxCastMin)
        .Method("BoxCast", &Physics2D::Physics2DBoxCastMask)
        .Method("BoxCast", &Physics2D::Physics2DBoxCastDistance)
        .Method("BoxCast", &Physics2D::Physics2DBoxCastDefault)
        .Method("BoxCastAll", &Physics2D::Physics2DBoxCastAll)
        .Method("BoxCastAll", &Physics2D::Physics2DBoxCastAllMin)
        .Method("BoxCastAll", &Physics2D::Physics2DBoxCastAllMask)
        .Method("BoxCastAll", &Physics2D::Physics2DBoxCastAllDistance)
        .Method("BoxCastAll", &Physics2D::Physics2DBoxCastAllDefault)
        .Method("BoxCastNonAlloc", &Physics2D::Physics2DBoxCastNonAlloc)
        .Method("BoxCastNonAlloc", &Physics2D::Physics2DBoxCastNonAllocMin)
        .Method("BoxCastNonAlloc", &Physics2D::Physics2DBoxCastNonAllocMask)
        .Method("BoxCastNonAlloc", &Physics2D::Physics2DBoxCastNonAllocDistance)
        .Method("BoxCastNonAlloc", &Physics2D::Physics2DBoxCastNonAllocDefault)
        .Method("BoxCast", &Physics2D::Physics2DBoxCastFilter)
        .Method("BoxCast", &Physics2D::Physics2DBoxCastFilterDefault)
        .Method("Internal_CapsuleCast", &Physics2D::Internal_CapsuleCast)
        .Method("CapsuleCast", &Physics2D::Physics2DCapsuleCast)
        .Method("CapsuleCast", &Physics2D::Physics2DCapsuleCastMin)
        .Method("CapsuleCast", &Physics2D::Physics2DCapsuleCastMask)
        .Method("CapsuleCast", &Physics2D::Physics2DCapsuleCastDistance)
        .Method("CapsuleCast", &Physics2D::Physics2DCapsuleCastDefault)
        .Method("CapsuleCastAll", &Physics2D::Physics2DCapsuleCastAll)
        .Method("CapsuleCastAll", &Physics2D::Physics2DCapsuleCastAllMin)
        .Method("CapsuleCastAll", &Physics2D::Physics2DCapsuleCastAllMask)
        .Method("CapsuleCastAll", &Physics2D::Physics2DCapsuleCastAllDistance)
        .Method("CapsuleCastAll", &Physics2D::Physics2DCapsuleCastAllDefault)
        .Method("CapsuleCastNonAlloc", &Physics2D::Physics2DCapsuleCastNonAlloc)
        .Method("CapsuleCastNonAlloc", &Physics2D::Physics2DCapsuleCastNonAllocMin)
        .Method("CapsuleCastNonAlloc", &Physics2D::Physics2DCapsuleCastNonAllocMask)
        .Method("CapsuleCastNonAlloc", &Physics2D::Physics2DCapsuleCastNonAllocDistance)
        .Method("CapsuleCastNonAlloc", &Physics2D::Physics2DCapsuleCastNonAllocDefault)
        .Method("CapsuleCast", &Physics2D::Physics2DCapsuleCastFilter)
        .Method("CapsuleCast", &Physics2D::Physics2DCapsuleCastFilterDefault)
        .Method("OverlapPoint", &Physics2D::Physics2DOverlapPoint)
        .Method("OverlapPoint", &Physics2D::Physics2DOverlapPointMin)
        .Method("OverlapPoint", &Physics2D::Physics2DOverlapPointMask)
        .Method("OverlapPoint", &Physics2D::Physics2DOverlapPointDefault)
        .Method("OverlapPointAll", &Physics2D::Physics2DOverlapPointAll)
        .Method("OverlapPointAll", &Physics2D::Physics2DOverlapPointAllMin)
        .Method("OverlapPointAll", &Physics2D::Physics2DOverlapPointAllMask)
        .Method("OverlapPointAll", &Physics2D::Physics2DOverlapPointAllDefault)
        .Method("OverlapPointNonAlloc", &Physics2D::Physics2DOverlapPointNonAlloc)
        .Method("OverlapPointNonAlloc", &Physics2D::Physics2DOverlapPointNonAllocMin)
        .Method("OverlapPointNonAlloc", &Physics2D::Physics2DOverlapPointNonAllocMask)
        .Method("OverlapPointNonAlloc", &Physics2D::Physics2DOverlapPointNonAllocDefault)
        .Method("OverlapPoint", &Physics2D::Physics2DOverlapPointFilter)
        .Method("OverlapCircle", &Physics2D::Physics2DOverlapCircle)
        .Method("OverlapCircle", &Physics2D::Physics2DOverlapCircleMin)
        .Method("OverlapCircle", &Physics2D::Physics2DOverlapCircleMask)
        .Method("OverlapCircle", &Physics2D::Physics2DOverlapCircleDefault)
        .Method("OverlapCircleAll", &Physics2D::Physics2DOverlapCircleAll)
        .Method("OverlapCircleAll", &Physics2D::Physics2DOverlapCircleAllMin)
        .Method("OverlapCircleAll", &Physics2D::Physics2DOverlapCircleAllMask)
        .Method("OverlapCircleAll", &Physics2D::Physics2DOverlapCircleAllDefault)
        .Method("OverlapCircleNonAlloc", &Physics2D::Physics2DOverlapCircleNonAlloc)
        .Method("OverlapCircleNonAlloc", &Physics2D::Physics2DOverlapCircleNonAllocMin)
        .Method("OverlapCircleNonAlloc", &Physics2D::Physics2DOverlapCircleNonAllocMask)
        .Method("OverlapCircleNonAlloc", &Physics2D::Physics2DOverlapCircleNonAllocDefault)
        .Method("OverlapCircle", &Physics2D::Physics2DOverlapCircleFilter)
        .Method("OverlapBox", &Physics2D::Physics2DOverlapBox)
        .Method("OverlapBox", &Physics2D::Physics2DOverlapBoxMin)
        .Method("OverlapBox", &Physics2D::Physics2DOverlapBoxMask)
        .Method("OverlapBox", &Physics2D::Physics2DOverlapBoxDefault)
        .Method("OverlapBoxAll", &Physics2D::Physics2DOverlapBoxAll)
        .Method("OverlapBoxAll", &Physics2D::Physics2DOverlapBoxAllMin)
        .Method("OverlapBoxAll", &Physics2D::Physics2DOverlapBoxAllMask)
        .Method("OverlapBoxAll", &Physics2D::Physics2DOverlapBoxAllDefault)
        .Method("OverlapBoxNonAlloc", &Physics2D::Physics2DOverlapBoxNonAlloc)
        .Method("OverlapBoxNonAlloc", &Physics2D::Physics2DOverlapBoxNonAllocMin)
        .Method("OverlapBoxNonAlloc", &Physics2D::Physics2DOverlapBoxNonAllocMask)
        .Method("OverlapBoxNonAlloc", &Physics2D::Physics2DOverlapBoxNonAllocDefault)
        .Method("OverlapBox", &Physics2D::Physics2DOverlapBoxFilter)
        .Method("OverlapArea", &Physics2D::Physics2DOverlapArea)
        .Method("OverlapArea", &Physics2D::Physics2DOverlapAreaMin)
        .Method("OverlapArea", &Physics2D::Physics2DOverlapAreaMask)
        .Method("OverlapArea", &Physics2D::Physics2DOverlapAreaDefault)
        .Method("OverlapAreaAll", &Physics2D::Physics2DOverlapAreaAll)
        .Method("OverlapAreaAll", &Physics2D::Physics2DOverlapAreaAllMin)
        .Method("OverlapAreaAll", &Physics2D::Physics2DOverlapAreaAllMask)
        .Method("OverlapAreaAll", &Physics2D::Physics2DOverlapAreaAllDefault)
        .Method("OverlapAreaNonAlloc", &Physics2D::Physics2DOverlapAreaNonAlloc)
        .Method("OverlapAreaNonAlloc", &Physics2D::Physics2DOverlapAreaNonAllocMin)
        .Method("OverlapAreaNonAlloc", &Physics2D::Physics2DOverlapAreaNonAllocMask)
        .Method("OverlapAreaNonAlloc", &Physics2D::Physics2DOverlapAreaNonAllocDefault)
        .Method("OverlapArea", &Physics2D::Physics2DOverlapAreaFilter)
        .Method("OverlapCapsule", &Physics2D::Physics2DOverlapCapsule)
        .Method("OverlapCapsule", &Physics2D::Physics2DOverlapCapsuleMin)
        .Method("OverlapCapsule", &Physics2D::Physics2DOverlapCapsuleMask)
        .Method("OverlapCapsule", &Physics2D::Physics2DOverlapCapsuleDefault)
        .Method("OverlapCapsuleAll", &Physics2D::Physics2DOverlapCapsuleAll)
        .Method("OverlapCapsuleAll", &Physics2D::Physics2DOverlapCapsuleAllMin)
        .Method("OverlapCapsuleAll", &Physics2D::Physics2DOverlapCapsuleAllMask)
        .Method("OverlapCapsuleAll", &Physics2D::Physics2DOverlapCapsuleAllDefault)
        .Method("OverlapCapsuleNonAlloc", &Physics2D::Physics2DOverlapCapsuleNonAlloc)
        .Method("OverlapCapsuleNonAlloc", &Physics2D::Physics2DOverlapCapsuleNonAllocMin)
        .Method("OverlapCapsuleNonAlloc", &Physics2D::Physics2DOverlapCapsuleNonAllocMask)
        .Method("OverlapCapsuleNonAlloc", &Physics2D::Physics2DOverlapCapsuleNonAllocDefault)
        .Method("OverlapCapsule", &Physics2D::Physics2DOverlapCapsuleFilter);
#undef COLOR_METHODS
#undef SETTING_METHODS
}
} // namespace DazazEngine
