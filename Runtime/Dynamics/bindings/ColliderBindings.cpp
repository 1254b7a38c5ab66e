// The internal calls of the managed collider classes that read and write a
// collider's settings, and the collider's own queries. The plain accessors
// come from one member table each; only the calls that resolve references or
// run a query are written out.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsQuery.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/Dynamics/bindings/PhysicsBindings.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/core/log/FiniteValueCheck.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace ColliderBindings
{
// A value member: get_x returns Getter's value, set_x hands the value to
// Setter (a virtual Setter dispatches to the collider's override).
template <class Native, typename T, auto Getter> T GetValue(ScriptingObjectPtr self)
{
    // The call goes through a pointer to member, so a virtual getter also reaches the override.
    // The same template serves read-only properties such as isGrounded, which have no setter entry
    // in the tables.
    return (GetNativeOrRaise<Native>(self).*Getter)();
}
// The managed member's name ("SphereCollider.radius"), for the warning that
// refuses a value that is not finite; empty for the members whose setters
// have rules of their own for such values (contact offset, controller).
template <size_t N> struct MemberName
{
    // A string literal cannot itself be a template argument, so its characters are copied into an
    // object that can. N is deduced and counts the terminating zero: "SphereCollider.radius" has
    // 21 characters and gives N = 22.
    constexpr MemberName(const char (&name)[N])
    {
        // The terminator is copied along with the rest. That lets text be handed on as a C string,
        // and it means an empty name can be recognised by its first character alone.
        for (size_t i = 0; i < N; ++i)
            text[i] = name[i];
    }
    // Has to stay public: a class type can serve as a template parameter only if its members are
    // public.
    char text[N];
};
// A NaN or an infinity would reach the kit as a degenerate shape or setting:
// the collider keeps what it had and a warning names the member.
template <MemberName Name> bool IsFinite(const Collider& collider, float value)
{
    // The test for an empty name comes first, so such a member never reaches the check or its
    // warning and the value passes as it is.
    return Name.text[0] == '\0' || CheckFiniteValue(Name.text, collider.GetName(), value, collider.GetInstanceID());
}
// Reads three floats starting at x, which relies on x, y and z lying next to each other. The
// vector is accepted or refused as a whole: (1, NaN, 3) changes none of the three components.
template <MemberName Name> bool IsFinite(const Collider& collider, const Vector3f& value)
{
    return Name.text[0] == '\0' ||
           CheckFiniteValue(Name.text, collider.GetName(), &value.x, 3, collider.GetInstanceID());
}
// A bool has no NaN or infinity to look for; the overload lets bool rows go through the same
// SetValue as the floats.
template <MemberName Name> bool IsFinite(const Collider&, bool)
{
    return true;
}
// Whole numbers are always finite. Whether one is in range, as with the capsule's direction, is
// not examined here.
template <MemberName Name> bool IsFinite(const Collider&, int32_t)
{
    return true;
}
// Records whose setters clamp or take every value.
template <MemberName Name, typename Record> bool IsFinite(const Collider&, const Record&)
{
    // In the tables below this serves the suspension spring and the friction curves. For float,
    // Vector3f, bool and int32_t the overloads above are more specialised and win. A new record
    // type without an overload of its own lands here and is accepted unchecked.
    return true;
}
// Resolves the receiver, checks the value, then calls the setter. A refused value raises nothing:
// the script's assignment returns normally and the setter is not called. Name is part of the
// template arguments, so each named member has its own function and its own warning text.
template <class Native, typename T, auto Setter, MemberName Name> void SetValue(ScriptingObjectPtr self, T value)
{
    // The receiver has to come first, because the warning needs the collider's name and instance
    // ID.
    Native& collider = GetNativeOrRaise<Native>(self);
    if (IsFinite<Name>(collider, value))
        (collider.*Setter)(value);
}
// A value type member: INTERNAL_get_x copies into the caller's destination,
// INTERNAL_set_x passes the caller's value by reference.
template <class Native, typename T, auto Getter> void GetByRef(ScriptingObjectPtr self, T* result)
{
    *result = (GetNativeOrRaise<Native>(self).*Getter)();
}
// Takes the same steps as SetValue for a value behind a pointer. The managed struct is read
// directly as T, so the layouts must agree; a WheelFrictionCurve, for instance, is five floats in
// 20 bytes.
template <class Native, typename T, auto Setter, MemberName Name> void SetByRef(ScriptingObjectPtr self, const T* value)
{
    Native& collider = GetNativeOrRaise<Native>(self);
    if (IsFinite<Name>(collider, *value))
        (collider.*Setter)(*value);
}

ScriptingObjectPtr GetSharedMaterial(ScriptingObjectPtr self)
{
    // The collider gives out an instance ID, not a pointer. The local PPtr exists only to turn
    // that ID into the object whose wrapper is returned.
    PPtr<PhysicMaterial> material;
    material.SetInstanceID(GetNativeOrRaise<Collider>(self).GetMaterialInstanceID());
    return GetScriptingWrapper(material.Get());
}
void SetSharedMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    // Only the ID is handed over; unlike the getter, this does not resolve a PhysicMaterial.
    GetNativeOrRaise<Collider>(self).SetMaterial(GetInstanceIDFromScriptingObject(material));
}
void GetBounds(ScriptingObjectPtr self, AABB* result)
{
    *result = GetNativeOrRaise<Collider>(self).GetBounds();
}
// Only the point reaches scripts; the squared distance is dropped.
void ClosestPointOnBounds(ScriptingObjectPtr self, const Vector3f* position, Vector3f* result)
{
    float sqrDistance = 0;
    GetNativeOrRaise<Collider>(self).ClosestPointOnBounds(*position, *result, sqrDistance);
}
// The collider is placed at its Transform's world pose.
void ClosestPoint(ScriptingObjectPtr self, const Vector3f* position, Vector3f* result)
{
    Collider& collider = GetNativeOrRaise<Collider>(self);
    // The lookup may find no Transform, which is why both lines below have a fallback.
    Transform* transform = collider.GetGameObject().QueryComponent<Transform>();
    // Without a Transform the pose is the origin with no rotation, so the point is then compared
    // with the collider in its own space. Both fallbacks test the same pointer and therefore apply
    // together. The Transform's scale is not passed on here.
    const Vector3f origin = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    const Quaternionf rotation = transform != nullptr ? transform->GetRotation() : Quaternionf::identity;
    *result = GetPhysicsQuery().ClosestPoint(collider, origin, rotation, *position);
}
// The hit's collider is cleared before the receiver is checked, so a raised
// exception leaves no stale collider in the caller's record; the ray runs as
// given, without normalising.
bool InternalRaycast(ScriptingObjectPtr self, const Ray* ray, RaycastHit* hit, float maxDistance)
{
    // On a miss this is the only field that has changed, so scripts must go by the returned bool
    // and not by the rest of the record.
    hit->collider = nullptr;
    Collider& collider = GetNativeOrRaise<Collider>(self);
    physx::PxRaycastHit kitHit;
    // Asks this one collider, not the scene, so other colliders in the ray's way play no part. The
    // hit arrives in the kit's own type and the caller's record is not filled until it is known to
    // exist.
    if (!collider.Raycast(*ray, maxDistance, kitHit))
        return false;
    // Two steps on the same memory: the kit's hit becomes the engine's record, and that record is
    // then turned in place into the form scripts read. The second step works on the output of the
    // first, so they cannot be swapped.
    PhysicsQuery::ConvertRaycastHit(kitHit, *hit);
    RaycastHitToScripting(*hit);
    return true;
}
ScriptingObjectPtr GetMeshColliderMesh(ScriptingObjectPtr self)
{
    return GetScriptingWrapper(GetNativeOrRaise<MeshCollider>(self).GetSharedMesh());
}
// As with the shared material, the mesh crosses as an instance ID and is not resolved here,
// whereas the getter returns the wrapper of the mesh itself.
void SetMeshColliderMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    GetNativeOrRaise<MeshCollider>(self).SetSharedMesh(GetInstanceIDFromScriptingObject(mesh));
}
// The motion reaches Move as the script gave it, without the finite check of the named setters,
// and Move's integer result goes back unchanged.
int32_t ControllerMove(ScriptingObjectPtr self, const Vector3f* motion)
{
    return GetNativeOrRaise<CharacterController>(self).Move(*motion);
}
bool ControllerSimpleMove(ScriptingObjectPtr self, const Vector3f* speed)
{
    return GetNativeOrRaise<CharacterController>(self).SimpleMove(*speed);
}

// The managed WheelHit: the native record with the collider's wrapper at 64.
struct ScriptingWheelHit
{
    // Four vectors of 12 bytes fill bytes 0 to 47, the three floats and the unused word fill 48 to
    // 63, and the reference takes 64 to 71.
    Vector3f point;
    Vector3f normal;
    Vector3f forwardDir;
    Vector3f sidewaysDir;
    float force;
    float forwardSlip;
    float sidewaysSlip;
    // The floats end at byte 60, and this word spells out the gap before the 8-byte reference at
    // 64.
    UInt32 unused;
    // As large as the Collider pointer in the native WheelHit but a different kind of reference,
    // which is why the native record cannot simply be handed to scripts.
    ScriptingObjectPtr collider;
};
// Catches an added, removed or resized field, and requires 8-byte references. It does not catch
// two fields of equal size trading places, such as the two slips.
static_assert(sizeof(ScriptingWheelHit) == 72 && offsetof(ScriptingWheelHit, collider) == 64,
              "the managed WheelHit layout");

// Without a contact the caller's record stays as it was.
bool WheelGetGroundHit(ScriptingObjectPtr self, ScriptingWheelHit* result)
{
    // The contact is first collected in a local native record. The caller's memory is not written
    // until GetGroundHit has reported a contact.
    WheelHit hit;
    if (!GetNativeOrRaise<WheelCollider>(self).GetGroundHit(hit))
        return false;
    // Copied field by field because the last one changes type on the way. The unused word is left
    // out, so the caller's value stays in it.
    result->point = hit.point;
    result->normal = hit.normal;
    result->forwardDir = hit.forwardDir;
    result->sidewaysDir = hit.sidewaysDir;
    result->force = hit.force;
    result->forwardSlip = hit.forwardSlip;
    result->sidewaysSlip = hit.sidewaysSlip;
    // The native pointer is replaced by the collider's managed wrapper; the raw pointer must never
    // end up in this field.
    result->collider = GetScriptingWrapper(hit.collider);
    return true;
}
// Both destinations are passed by reference, so the wheel writes straight into the caller's
// variables, with no local copy as in WheelGetGroundHit.
void WheelGetWorldPose(ScriptingObjectPtr self, Vector3f* position, Quaternionf* rotation)
{
    GetNativeOrRaise<WheelCollider>(self).GetWorldPose(*position, *rotation);
}
// The two step counts have the same type, so the compiler would not notice if they were swapped;
// the order has to match the managed declaration.
void WheelConfigureVehicleSubsteps(ScriptingObjectPtr self, float speedThreshold, int32_t stepsBelowThreshold,
                                   int32_t stepsAboveThreshold)
{
    GetNativeOrRaise<WheelCollider>(self).ConfigureVehicleSubsteps(speedThreshold, stepsBelowThreshold,
                                                                   stepsAboveThreshold);
}
} // namespace ColliderBindings

// Member tables: (native class, managed member, value type, getter, setter).
#define COLLIDER_VALUE_MEMBERS(X)                                                                                      \
    X(Collider, isTrigger, bool, GetIsTrigger, SetIsTrigger)                                                           \
    X(Collider, contactOffset, float, GetContactOffset, SetContactOffset)
// Rows in a VALUE table pass their value directly and get the names get_ and set_; rows in a REF
// table pass a pointer and get INTERNAL_get_ and INTERNAL_set_. A member has to be in the table
// that matches its managed declaration.
#define SPHERE_COLLIDER_VALUE_MEMBERS(X) X(SphereCollider, radius, float, GetRadius, SetRadius)
#define SPHERE_COLLIDER_REF_MEMBERS(X) X(SphereCollider, center, Vector3f, GetCenter, SetCenter)
// These rows are expanded with the finite check, which acts on radius and height; for the integer
// direction it accepts every value.
#define CAPSULE_COLLIDER_VALUE_MEMBERS(X)                                                                              \
    X(CapsuleCollider, radius, float, GetRadius, SetRadius)                                                            \
    X(CapsuleCollider, height, float, GetHeight, SetHeight)                                                            \
    X(CapsuleCollider, direction, int32_t, GetDirection, SetDirection)
#define CAPSULE_COLLIDER_REF_MEMBERS(X) X(CapsuleCollider, center, Vector3f, GetCenter, SetCenter)
// The controller has its own radius and height rows because the class name in a row selects both
// the managed name and the native class. These rows are expanded without a member name.
#define CONTROLLER_VALUE_MEMBERS(X)                                                                                    \
    X(CharacterController, radius, float, GetRadius, SetRadius)                                                        \
    X(CharacterController, height, float, GetHeight, SetHeight)                                                        \
    X(CharacterController, slopeLimit, float, GetSlopeLimit, SetSlopeLimit)                                            \
    X(CharacterController, stepOffset, float, GetStepOffset, SetStepOffset)                                            \
    X(CharacterController, skinWidth, float, GetSkinWidth, SetSkinWidth)                                               \
    X(CharacterController, minMoveDistance, float, GetMinMoveDistance, SetMinMoveDistance)                             \
    X(CharacterController, detectCollisions, bool, GetDetectCollisions, SetDetectCollisions)                           \
    X(CharacterController, enableOverlapRecovery, bool, GetEnableOverlapRecovery, SetEnableOverlapRecovery)
#define MESH_COLLIDER_VALUE_MEMBERS(X)                                                                                 \
    X(MeshCollider, convex, bool, GetConvex, SetConvex)                                                                \
    X(MeshCollider, inflateMesh, bool, GetInflateMesh, SetInflateMesh)                                                 \
    X(MeshCollider, skinWidth, float, GetSkinWidth, SetSkinWidth)
#define CONTROLLER_REF_MEMBERS(X) X(CharacterController, center, Vector3f, GetCenter, SetCenter)
// The first five rows are stored settings. Motor torque, brake torque and steer angle are state of
// the vehicle and read as 0 while the wheel is not live. The steer angle is in degrees.
#define WHEEL_VALUE_MEMBERS(X)                                                                                         \
    X(WheelCollider, radius, float, GetRadius, SetRadius)                                                              \
    X(WheelCollider, suspensionDistance, float, GetSuspensionDistance, SetSuspensionDistance)                          \
    X(WheelCollider, forceAppPointDistance, float, GetForceAppPointDistance, SetForceAppPointDistance)                 \
    X(WheelCollider, mass, float, GetMass, SetMass)                                                                    \
    X(WheelCollider, wheelDampingRate, float, GetWheelDampingRate, SetWheelDampingRate)                                \
    X(WheelCollider, motorTorque, float, GetMotorTorque, SetMotorTorque)                                               \
    X(WheelCollider, brakeTorque, float, GetBrakeTorque, SetBrakeTorque)                                               \
    X(WheelCollider, steerAngle, float, GetSteerAngle, SetSteerAngle)
// The spring and the friction curves cross as whole records. There is no entry for a single field,
// so a script that wants another stiffness reads the curve, changes it and writes all of it back.
#define WHEEL_REF_MEMBERS(X)                                                                                           \
    X(WheelCollider, center, Vector3f, GetCenter, SetCenter)                                                           \
    X(WheelCollider, suspensionSpring, WheelSuspensionSpring, GetSuspensionSpring, SetSuspensionSpring)                \
    X(WheelCollider, forwardFriction, WheelFrictionCurve, GetForwardFriction, SetForwardFriction)                      \
    X(WheelCollider, sidewaysFriction, WheelFrictionCurve, GetSidewaysFriction, SetSidewaysFriction)

// The sphere's radius row becomes "DazazEngine.SphereCollider::get_radius" with GetValue and
// "DazazEngine.SphereCollider::set_radius" with SetValue. Getter and Setter must not be overloaded
// in the native class, since their types are deduced from the name alone. The closing comma lets
// rows follow one another.
#define VALUE_MEMBER_CALLS_NAMED(Native, member, Type, Getter, Setter, name)                                           \
    {"DazazEngine." #Native "::get_" #member, &ColliderBindings::GetValue<Native, Type, &Native::Getter>},             \
        {"DazazEngine." #Native "::set_" #member,                                                                      \
         &ColliderBindings::SetValue<Native, Type, &Native::Setter, ColliderBindings::MemberName{name}>},
// The same expansion for members passed by pointer: the sphere's center gets
// "DazazEngine.SphereCollider::INTERNAL_get_center" with GetByRef, and the matching INTERNAL_set_
// entry with SetByRef.
#define REF_MEMBER_CALLS_NAMED(Native, member, Type, Getter, Setter, name)                                             \
    {"DazazEngine." #Native "::INTERNAL_get_" #member, &ColliderBindings::GetByRef<Native, Type, &Native::Getter>},    \
        {"DazazEngine." #Native "::INTERNAL_set_" #member,                                                             \
         &ColliderBindings::SetByRef<Native, Type, &Native::Setter, ColliderBindings::MemberName{name}>},
// Members whose setters take any value as they stand, and the primitive
// shapes' members, which refuse values that are not finite.
#define VALUE_MEMBER_CALLS(Native, member, Type, Getter, Setter)                                                       \
    VALUE_MEMBER_CALLS_NAMED(Native, member, Type, Getter, Setter, "")
#define REF_MEMBER_CALLS(Native, member, Type, Getter, Setter)                                                         \
    REF_MEMBER_CALLS_NAMED(Native, member, Type, Getter, Setter, "")
// Neighbouring string literals are joined by the compiler, so SphereCollider, a dot and radius
// become the one name "SphereCollider.radius" that the warning shows. The name follows the row and
// cannot drift from it.
#define FINITE_VALUE_MEMBER_CALLS(Native, member, Type, Getter, Setter)                                                \
    VALUE_MEMBER_CALLS_NAMED(Native, member, Type, Getter, Setter, #Native "." #member)
#define FINITE_REF_MEMBER_CALLS(Native, member, Type, Getter, Setter)                                                  \
    REF_MEMBER_CALLS_NAMED(Native, member, Type, Getter, Setter, #Native "." #member)

// The entries written out come first and the table rows follow. The trigger flag and contact
// offset are bound to Collider itself, so the derived collider classes need no rows for them.
const ScriptingInternalCall kColliderMemberCalls[] = {
    {"DazazEngine.Collider::get_sharedMaterial", &ColliderBindings::GetSharedMaterial},
    {"DazazEngine.Collider::set_sharedMaterial", &ColliderBindings::SetSharedMaterial},
    {"DazazEngine.Collider::INTERNAL_get_bounds", &ColliderBindings::GetBounds},
    {"DazazEngine.Collider::INTERNAL_CALL_ClosestPointOnBounds", &ColliderBindings::ClosestPointOnBounds},
    {"DazazEngine.Collider::INTERNAL_CALL_ClosestPoint", &ColliderBindings::ClosestPoint},
    {"DazazEngine.Collider::INTERNAL_CALL_Internal_Raycast", &ColliderBindings::InternalRaycast},
    COLLIDER_VALUE_MEMBERS(VALUE_MEMBER_CALLS)};
// Each managed class has its own array and its own group, and the group's name repeats the class
// prefix used in the entries. The groups are globals, constructed during static initialisation.
const InternalCallGroup kColliderMemberGroup("DazazEngine.Collider", kColliderMemberCalls);

// The two lists stand side by side without a comma because each row brings its own. They give four
// entries: getter and setter for center, then for radius.
const ScriptingInternalCall kSphereColliderCalls[] = {SPHERE_COLLIDER_REF_MEMBERS(FINITE_REF_MEMBER_CALLS)
                                                          SPHERE_COLLIDER_VALUE_MEMBERS(FINITE_VALUE_MEMBER_CALLS)};
const InternalCallGroup kSphereColliderGroup("DazazEngine.SphereCollider", kSphereColliderCalls);

const ScriptingInternalCall kCapsuleColliderCalls[] = {CAPSULE_COLLIDER_REF_MEMBERS(FINITE_REF_MEMBER_CALLS)
                                                           CAPSULE_COLLIDER_VALUE_MEMBERS(FINITE_VALUE_MEMBER_CALLS)};
const InternalCallGroup kCapsuleColliderGroup("DazazEngine.CapsuleCollider", kCapsuleColliderCalls);

// isGrounded, collisionFlags and velocity have only a getter entry, so scripts cannot write them.
// Velocity is a vector and is therefore read through GetByRef under an INTERNAL_ name.
const ScriptingInternalCall kCharacterControllerCalls[] = {
    {"DazazEngine.CharacterController::INTERNAL_CALL_Move", &ColliderBindings::ControllerMove},
    {"DazazEngine.CharacterController::INTERNAL_CALL_SimpleMove", &ColliderBindings::ControllerSimpleMove},
    {"DazazEngine.CharacterController::get_isGrounded",
     &ColliderBindings::GetValue<CharacterController, bool, &CharacterController::IsGrounded>},
    {"DazazEngine.CharacterController::get_collisionFlags",
     &ColliderBindings::GetValue<CharacterController, int32_t, &CharacterController::GetCollisionFlags>},
    {"DazazEngine.CharacterController::INTERNAL_get_velocity",
     &ColliderBindings::GetByRef<CharacterController, Vector3f, &CharacterController::GetVelocity>},
    CONTROLLER_REF_MEMBERS(REF_MEMBER_CALLS) CONTROLLER_VALUE_MEMBERS(VALUE_MEMBER_CALLS)};
const InternalCallGroup kCharacterControllerGroup("DazazEngine.CharacterController", kCharacterControllerCalls);

// The mesh is an object reference and needs the two functions written out above; the remaining
// members are plain values and come from the table.
const ScriptingInternalCall kMeshColliderCalls[] = {
    {"DazazEngine.MeshCollider::get_sharedMesh", &ColliderBindings::GetMeshColliderMesh},
    {"DazazEngine.MeshCollider::set_sharedMesh", &ColliderBindings::SetMeshColliderMesh},
    MESH_COLLIDER_VALUE_MEMBERS(VALUE_MEMBER_CALLS)};
const InternalCallGroup kMeshColliderGroup("DazazEngine.MeshCollider", kMeshColliderCalls);

// The wheel's setters keep their own rules for any value.
const ScriptingInternalCall kWheelColliderCalls[] = {
    {"DazazEngine.WheelCollider::get_isGrounded",
     &ColliderBindings::GetValue<WheelCollider, bool, &WheelCollider::IsGrounded>},
    {"DazazEngine.WheelCollider::get_sprungMass",
     &ColliderBindings::GetValue<WheelCollider, float, &WheelCollider::GetSprungMass>},
    {"DazazEngine.WheelCollider::get_rpm", &ColliderBindings::GetValue<WheelCollider, float, &WheelCollider::GetRpm>},
    {"DazazEngine.WheelCollider::ConfigureVehicleSubsteps", &ColliderBindings::WheelConfigureVehicleSubsteps},
    {"DazazEngine.WheelCollider::GetGroundHit", &ColliderBindings::WheelGetGroundHit},
    {"DazazEngine.WheelCollider::GetWorldPose", &ColliderBindings::WheelGetWorldPose},
    WHEEL_REF_MEMBERS(REF_MEMBER_CALLS) WHEEL_VALUE_MEMBERS(VALUE_MEMBER_CALLS)};
// The array already holds the expanded rows, so nothing after this point depends on the member
// macros.
const InternalCallGroup kWheelColliderGroup("DazazEngine.WheelCollider", kWheelColliderCalls);

#undef VALUE_MEMBER_CALLS
#undef REF_MEMBER_CALLS
#undef WHEEL_VALUE_MEMBERS
#undef WHEEL_REF_MEMBERS
#undef COLLIDER_VALUE_MEMBERS
#undef SPHERE_COLLIDER_VALUE_MEMBERS
#undef SPHERE_COLLIDER_REF_MEMBERS
#undef CAPSULE_COLLIDER_VALUE_MEMBERS
#undef CAPSULE_COLLIDER_REF_MEMBERS
#undef CONTROLLER_VALUE_MEMBERS
#undef CONTROLLER_REF_MEMBERS
#undef MESH_COLLIDER_VALUE_MEMBERS
