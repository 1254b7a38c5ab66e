/*
 * Binds the managed physics components to the native engine by forwarding members to internal
 * calls that are looked up by managed signature text. The slots for those calls sit in the
 * namespaces ending in Calls; a member hands over its own this pointer first, and records such as
 * vectors go by address. Slots with a contract string refuse arguments that break it, the plain
 * ones pass values on as they come. Long property sets live in X-macro lists that are expanded
 * once into slots and again into members, so the two stay in step. The DefineClass functions then
 * publish the members under their managed names.
 */
#include "managed/engine/PhysicsComponents.h"

#include <limits>
#include <string>
#include <type_traits>

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Physics2D.h"
#include "managed/engine/Time.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"

namespace DazazEngine
{
using Vector2Array = System::ArrayOf<Vector2>;

namespace PhysicsComponentsCalls
{
// Shorthand for a slot without a contract. The C++ signature in the angle brackets and the managed
// signature in the string describe the same call and have to be changed together: the compiler
// sees only the first, so a wrong type or name in the text still builds.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;

// Records cross by address: the managed text says Vector3& where the C++ side says Vector3*. In a
// getter the pointer is an out value that the calling member supplies, in a setter it points at
// the value to store, and the slot itself returns nothing in either case.
Call<void(CapsuleCollider*, Vector3*)>
    CapsuleColliderGet_center("DazazEngine.CapsuleCollider::INTERNAL_get_center(DazazEngine.Vector3&)");
Call<void(CapsuleCollider*, Vector3*)>
    CapsuleColliderSet_center("DazazEngine.CapsuleCollider::INTERNAL_set_center(DazazEngine.Vector3&)");
// Scalars need no pointer. The getter returns the number and the setter takes it directly, so the
// text names the plain property accessor, without the INTERNAL_ prefix that the by-reference
// accessors carry.
Call<float(CapsuleCollider*)> CapsuleColliderGet_radius("DazazEngine.CapsuleCollider::get_radius()");
Call<void(CapsuleCollider*, float)> CapsuleColliderSet_radius("DazazEngine.CapsuleCollider::set_radius(System.Single)");
Call<float(CapsuleCollider*)> CapsuleColliderGet_height("DazazEngine.CapsuleCollider::get_height()");
Call<void(CapsuleCollider*, float)> CapsuleColliderSet_height("DazazEngine.CapsuleCollider::set_height(System.Single)");
// The 3D capsule's direction is a bare integer and its setter slot has no contract, so the number
// is handed on unaltered. The 2D capsule differs on both points: its direction is an enumeration
// and its setter slot checks it.
Call<int32_t(CapsuleCollider*)> CapsuleColliderGet_direction("DazazEngine.CapsuleCollider::get_direction()");
Call<void(CapsuleCollider*, int32_t)>
    CapsuleColliderSet_direction("DazazEngine.CapsuleCollider::set_direction(System.Int32)");
// Object references are pointers already, so Mesh* stands for DazazEngine.Mesh with no & in the
// text, while Vector3* stands for DazazEngine.Vector3&. The star alone does not tell which kind of
// argument is meant; check the string when adding a slot.
Call<Mesh*(MeshCollider*)> MeshColliderGet_sharedMesh("DazazEngine.MeshCollider::get_sharedMesh()");
Call<void(MeshCollider*, Mesh*)>
    MeshColliderSet_sharedMesh("DazazEngine.MeshCollider::set_sharedMesh(DazazEngine.Mesh)");
Call<bool(MeshCollider*)> MeshColliderGet_convex("DazazEngine.MeshCollider::get_convex()");
Call<void(MeshCollider*, bool)> MeshColliderSet_convex("DazazEngine.MeshCollider::set_convex(System.Boolean)");
Call<bool(MeshCollider*)> MeshColliderGet_inflateMesh("DazazEngine.MeshCollider::get_inflateMesh()");
Call<void(MeshCollider*, bool)>
    MeshColliderSet_inflateMesh("DazazEngine.MeshCollider::set_inflateMesh(System.Boolean)");
Call<float(MeshCollider*)> MeshColliderGet_skinWidth("DazazEngine.MeshCollider::get_skinWidth()");
Call<void(MeshCollider*, float)> MeshColliderSet_skinWidth("DazazEngine.MeshCollider::set_skinWidth(System.Single)");
// Reading goes through a plain slot and writing through a checked one. The same split holds
// wherever a contract appears in these namespaces: a contract describes values coming in, and a
// getter brings none.
Call<void(Collider2D*, Vector2*)>
    Collider2DGet_offset("DazazEngine.Collider2D::INTERNAL_get_offset(DazazEngine.Vector2&)");
// An offset that is not finite would move every shape of the collider.
ro2ded::CheckedInternalCall<void(Collider2D*, Vector2*)>
    Collider2DSet_offset("DazazEngine.Collider2D::INTERNAL_set_offset(DazazEngine.Vector2&)", "[finite]");
Call<bool(Collider2D*)> Collider2DGet_isTrigger("DazazEngine.Collider2D::get_isTrigger()");
Call<void(Collider2D*, bool)> Collider2DSet_isTrigger("DazazEngine.Collider2D::set_isTrigger(System.Boolean)");
Call<void(BoxCollider2D*, Vector2*)>
    BoxCollider2DGet_size("DazazEngine.BoxCollider2D::INTERNAL_get_size(DazazEngine.Vector2&)");
// The size setters keep a component above the minimum but would store an
// infinite one, and the next build would make shapes of it.
ro2ded::CheckedInternalCall<void(BoxCollider2D*, Vector2*)>
    BoxCollider2DSet_size("DazazEngine.BoxCollider2D::INTERNAL_set_size(DazazEngine.Vector2&)", "[finite]");
// Box and capsule each have their own size slot although both carry a Vector2. The class is part
// of the managed text, so one slot could not serve the two colliders.
Call<void(CapsuleCollider2D*, Vector2*)>
    CapsuleCollider2DGet_size("DazazEngine.CapsuleCollider2D::INTERNAL_get_size(DazazEngine.Vector2&)");
ro2ded::CheckedInternalCall<void(CapsuleCollider2D*, Vector2*)>
    CapsuleCollider2DSet_size("DazazEngine.CapsuleCollider2D::INTERNAL_set_size(DazazEngine.Vector2&)", "[finite]");
// A getter's text lists a name and its parameters but no return type. Nothing in the string shows
// that the result is a CapsuleDirection2D, so the C++ type in front has to be right by itself.
Call<CapsuleDirection2D(CapsuleCollider2D*)>
    CapsuleCollider2DGet_direction("DazazEngine.CapsuleCollider2D::get_direction()");
// The contract names the managed enumeration rather than a range, so the accepted values are those
// registered for CapsuleDirection2D further down. A new enumerator has to be added there as well,
// or this setter refuses it.
ro2ded::CheckedInternalCall<void(CapsuleCollider2D*, CapsuleDirection2D)>
    CapsuleCollider2DSet_direction("DazazEngine.CapsuleCollider2D::set_direction(DazazEngine.CapsuleDirection2D)",
                                   "[enum DazazEngine.CapsuleDirection2D]");
// The distance and friction joints have their slots written out singly here and their members
// written by hand below, whereas the other 2D joints come from the JOINT2D lists. A new property
// on one of these two takes three separate edits: a slot, a member and a Method line in its
// DefineClass.
Call<bool(DistanceJoint2D*)>
    DistanceJoint2DGet_autoConfigureDistance("DazazEngine.DistanceJoint2D::get_autoConfigureDistance()");
Call<void(DistanceJoint2D*, bool)>
    DistanceJoint2DSet_autoConfigureDistance("DazazEngine.DistanceJoint2D::set_autoConfigureDistance(System.Boolean)");
Call<float(DistanceJoint2D*)> DistanceJoint2DGet_distance("DazazEngine.DistanceJoint2D::get_distance()");
Call<void(DistanceJoint2D*, float)>
    DistanceJoint2DSet_distance("DazazEngine.DistanceJoint2D::set_distance(System.Single)");
Call<bool(DistanceJoint2D*)> DistanceJoint2DGet_maxDistanceOnly("DazazEngine.DistanceJoint2D::get_maxDistanceOnly()");
Call<void(DistanceJoint2D*, bool)>
    DistanceJoint2DSet_maxDistanceOnly("DazazEngine.DistanceJoint2D::set_maxDistanceOnly(System.Boolean)");
// RelativeJoint2D has properties with these same two names, in the joint list. The slots do not
// collide because the class name is part of both the C++ slot name and the managed text.
Call<float(FrictionJoint2D*)> FrictionJoint2DGet_maxForce("DazazEngine.FrictionJoint2D::get_maxForce()");
Call<void(FrictionJoint2D*, float)>
    FrictionJoint2DSet_maxForce("DazazEngine.FrictionJoint2D::set_maxForce(System.Single)");
Call<float(FrictionJoint2D*)> FrictionJoint2DGet_maxTorque("DazazEngine.FrictionJoint2D::get_maxTorque()");
Call<void(FrictionJoint2D*, float)>
    FrictionJoint2DSet_maxTorque("DazazEngine.FrictionJoint2D::set_maxTorque(System.Single)");
// The controller keeps its motion, shape and centre as given and moves the
// kit capsule with them, so what is not finite is refused on the way in;
// the step offset, skin width and least move keep their own rules.
ro2ded::CheckedInternalCall<bool(CharacterController*, Vector3*)> simpleMove(
    "DazazEngine.CharacterController::INTERNAL_CALL_SimpleMove(DazazEngine.CharacterController,DazazEngine.Vector3&)",
    "[finite]");
// The argument has to be a string literal, since the prefix is attached by joining adjacent
// literals: CONTROLLER("get_isGrounded()") becomes
// "DazazEngine.CharacterController::get_isGrounded()".
#define CONTROLLER(name) "DazazEngine.CharacterController::" name
// An INTERNAL_CALL_ text lists the controller as an explicit first parameter, while accessors such
// as get_isGrounded() leave it out. The C++ signature has the receiver first in both forms, so the
// number of parameters in the text and in the template argument differ by one for accessors and
// agree for these calls.
ro2ded::CheckedInternalCall<int32_t(CharacterController*, Vector3*)>
    controllerMove(CONTROLLER("INTERNAL_CALL_Move(DazazEngine.CharacterController,DazazEngine.Vector3&)"), "[finite]");
Call<bool(CharacterController*)> controllerIsGrounded(CONTROLLER("get_isGrounded()"));
// No setter slot stands beside this one. Velocity can be read, but motion enters the controller
// through SimpleMove and Move.
Call<void(CharacterController*, Vector3*)>
    controllerVelocity(CONTROLLER("INTERNAL_get_velocity(DazazEngine.Vector3&)"));
// The flags come back as a plain integer, the same C++ type that the Move slot returns, so callers
// can test bits of either result in the same way.
Call<int32_t(CharacterController*)> controllerCollisionFlags(CONTROLLER("get_collisionFlags()"));
Call<void(CharacterController*, Vector3*)> controllerGetCenter(CONTROLLER("INTERNAL_get_center(DazazEngine.Vector3&)"));
ro2ded::CheckedInternalCall<void(CharacterController*, Vector3*)>
    controllerSetCenter(CONTROLLER("INTERNAL_set_center(DazazEngine.Vector3&)"), "[finite]");
// One getter and setter slot per plain property of the controller.
#define CONTROLLER_PROPERTY(Type, ManagedType, name)                                                                   \
    Call<Type(CharacterController*)> controllerGet_##name(CONTROLLER("get_" #name "()"));                              \
    Call<void(CharacterController*, Type)> controllerSet_##name(CONTROLLER("set_" #name "(" ManagedType ")"));
// Same getter as the plain variant; only the setter changes to a checked slot with the [finite]
// contract. Both variants produce the names controllerGet_ and controllerSet_ plus the property,
// so the member macro further down need not know which of the two made a slot.
#define FINITE_CONTROLLER_PROPERTY(Type, ManagedType, name)                                                            \
    Call<Type(CharacterController*)> controllerGet_##name(CONTROLLER("get_" #name "()"));                              \
    ro2ded::CheckedInternalCall<void(CharacterController*, Type)> controllerSet_##name(                                \
        CONTROLLER("set_" #name "(" ManagedType ")"), "[finite]");
// The row for radius produces controllerGet_radius on "get_radius()" and controllerSet_radius on
// "set_radius(System.Single)" with [finite]. All six float properties take the checked form; the
// two Boolean ones below have no value that could fail such a test and use the plain one.
FINITE_CONTROLLER_PROPERTY(float, "System.Single", radius)
FINITE_CONTROLLER_PROPERTY(float, "System.Single", height)
FINITE_CONTROLLER_PROPERTY(float, "System.Single", slopeLimit)
FINITE_CONTROLLER_PROPERTY(float, "System.Single", stepOffset)
FINITE_CONTROLLER_PROPERTY(float, "System.Single", skinWidth)
FINITE_CONTROLLER_PROPERTY(float, "System.Single", minMoveDistance)
CONTROLLER_PROPERTY(bool, "System.Boolean", detectCollisions)
CONTROLLER_PROPERTY(bool, "System.Boolean", enableOverlapRecovery)
#undef FINITE_CONTROLLER_PROPERTY
#undef CONTROLLER_PROPERTY
#undef CONTROLLER
#define WHEEL(name) "DazazEngine.WheelCollider::" name
Call<void(WheelCollider*, Vector3*)> wheelGetCenter(WHEEL("INTERNAL_get_center(DazazEngine.Vector3&)"));
// The wheel keeps its centre, spring, friction curves, mass, damping,
// force point and torques as given and hands them to the vehicle, so what
// is not finite is refused on the way in; the radius, suspension distance
// and steer angle keep their own rules.
ro2ded::CheckedInternalCall<void(WheelCollider*, Vector3*)>
    wheelSetCenter(WHEEL("INTERNAL_set_center(DazazEngine.Vector3&)"), "[finite]");
// The by-reference wheel slots are spelt wheelGet and wheelSet plus a capitalised name, with no
// underscore. The float slots made by the macros below do have an underscore, and the two member
// macros further down rely on this difference.
Call<void(WheelCollider*, JointSpring*)>
    wheelGetSuspensionSpring(WHEEL("INTERNAL_get_suspensionSpring(DazazEngine.JointSpring&)"));
// One [finite] entry stands for the one argument after the wheel, here a whole JointSpring.
// Entries count arguments and not the fields inside a record.
ro2ded::CheckedInternalCall<void(WheelCollider*, JointSpring*)>
    wheelSetSuspensionSpring(WHEEL("INTERNAL_set_suspensionSpring(DazazEngine.JointSpring&)"), "[finite]");
// Forward and sideways friction share the WheelFrictionCurve record, so the compiler cannot notice
// if two of these four slots are mixed up. Only the property name inside the string tells them
// apart.
Call<void(WheelCollider*, WheelFrictionCurve*)>
    wheelGetForwardFriction(WHEEL("INTERNAL_get_forwardFriction(DazazEngine.WheelFrictionCurve&)"));
ro2ded::CheckedInternalCall<void(WheelCollider*, WheelFrictionCurve*)>
    wheelSetForwardFriction(WHEEL("INTERNAL_set_forwardFriction(DazazEngine.WheelFrictionCurve&)"), "[finite]");
Call<void(WheelCollider*, WheelFrictionCurve*)>
    wheelGetSidewaysFriction(WHEEL("INTERNAL_get_sidewaysFriction(DazazEngine.WheelFrictionCurve&)"));
ro2ded::CheckedInternalCall<void(WheelCollider*, WheelFrictionCurve*)>
    wheelSetSidewaysFriction(WHEEL("INTERNAL_set_sidewaysFriction(DazazEngine.WheelFrictionCurve&)"), "[finite]");
Call<bool(WheelCollider*)> wheelIsGrounded(WHEEL("get_isGrounded()"));
// Takes three plain values with no contract: a speed threshold and then two step counts. Both
// counts are int32_t, so swapping them compiles; the member that calls this slot keeps them in the
// order below, then above the threshold.
Call<void(WheelCollider*, float, int32_t, int32_t)>
    wheelConfigureVehicleSubsteps(WHEEL("ConfigureVehicleSubsteps(System.Single,System.Int32,System.Int32)"));
// Gives two results at once: the Boolean is returned and the details are written through the
// WheelHit pointer. The managed side declares the second as a by-reference parameter, hence the &
// in the text.
Call<bool(WheelCollider*, WheelHit*)> wheelGetGroundHit(WHEEL("GetGroundHit(DazazEngine.WheelHit&)"));
// Position and rotation both come back through pointers, so the slot returns nothing. Their order
// is fixed by the text, Vector3& first and Quaternion& second.
Call<void(WheelCollider*, Vector3*, Quaternion*)>
    wheelGetWorldPose(WHEEL("GetWorldPose(DazazEngine.Vector3&,DazazEngine.Quaternion&)"));
// Read-only floats, then the float properties with a setter.
#define WHEEL_GETTER(name) Call<float(WheelCollider*)> wheelGet_##name(WHEEL("get_" #name "()"));
// Builds on WHEEL_GETTER, which ends in its own semicolon, so the setter can follow without a
// separator. WHEEL_GETTER and WHEEL therefore have to stay defined until the last row has been
// expanded, and the rows need no semicolons of their own.
#define WHEEL_PROPERTY(name)                                                                                           \
    WHEEL_GETTER(name)                                                                                                 \
    Call<void(WheelCollider*, float)> wheelSet_##name(WHEEL("set_" #name "(System.Single)"));
// For values that the wheel keeps as given. It differs from WHEEL_PROPERTY only in the setter
// slot, so moving a property from one to the other changes the check and leaves its member alone.
#define FINITE_WHEEL_PROPERTY(name)                                                                                    \
    WHEEL_GETTER(name)                                                                                                 \
    ro2ded::CheckedInternalCall<void(WheelCollider*, float)> wheelSet_##name(WHEEL("set_" #name "(System.Single)"),    \
                                                                             "[finite]");
// sprungMass and rpm use the getter macro directly because they are results that cannot be set. Of
// the settable floats, radius, suspensionDistance and steerAngle take the plain setter and the
// other five the checked one; WHEEL_PROPERTY(radius), for example, yields wheelGet_radius and
// wheelSet_radius.
WHEEL_GETTER(sprungMass)
WHEEL_GETTER(rpm)
WHEEL_PROPERTY(radius)
WHEEL_PROPERTY(suspensionDistance)
FINITE_WHEEL_PROPERTY(forceAppPointDistance)
FINITE_WHEEL_PROPERTY(mass)
FINITE_WHEEL_PROPERTY(wheelDampingRate)
FINITE_WHEEL_PROPERTY(motorTorque)
FINITE_WHEEL_PROPERTY(brakeTorque)
WHEEL_PROPERTY(steerAngle)
#undef FINITE_WHEEL_PROPERTY
#undef WHEEL_PROPERTY
#undef WHEEL_GETTER
#undef WHEEL

#define CLOTH(name) "DazazEngine.Cloth::" name
#define CLOTH_FLOAT(name)                                                                                              \
    Call<float(Cloth*)> clothGet_##name(CLOTH("get_" #name "()"));                                                     \
    Call<void(Cloth*, float)> clothSet_##name(CLOTH("set_" #name "(System.Single)"));
CLOTH_FLOAT(sleepThreshold)
CLOTH_FLOAT(bendingStiffness)
CLOTH_FLOAT(stretchingStiffness)
CLOTH_FLOAT(damping)
CLOTH_FLOAT(friction)
CLOTH_FLOAT(collisionMassScale)
// The scales and accelerations have no clamp: what is not finite is refused.
#define FINITE_CLOTH_FLOAT(name)                                                                                       \
    Call<float(Cloth*)> clothGet_##name(CLOTH("get_" #name "()"));                                                     \
    ro2ded::CheckedInternalCall<void(Cloth*, float)> clothSet_##name(CLOTH("set_" #name "(System.Single)"), "[finite"  \
                                                                                                            "]");
FINITE_CLOTH_FLOAT(worldVelocityScale)
FINITE_CLOTH_FLOAT(worldAccelerationScale)
#undef FINITE_CLOTH_FLOAT
CLOTH_FLOAT(useContinuousCollision)
CLOTH_FLOAT(useVirtualParticles)
#undef CLOTH_FLOAT
Call<void(Cloth*, Vector3*)>
    clothGetExternalAcceleration(CLOTH("INTERNAL_get_externalAcceleration(DazazEngine.Vector3&)"));
// The two accelerations are Vector3 records, so the float macros cannot make them. Their slots
// have no underscore in the name and their members are written by hand, with a local passed by
// address.
ro2ded::CheckedInternalCall<void(Cloth*, Vector3*)>
    clothSetExternalAcceleration(CLOTH("INTERNAL_set_externalAcceleration(DazazEngine.Vector3&)"), "[finite]");
Call<void(Cloth*, Vector3*)> clothGetRandomAcceleration(CLOTH("INTERNAL_get_randomAcceleration(DazazEngine.Vector3&)"));
ro2ded::CheckedInternalCall<void(Cloth*, Vector3*)>
    clothSetRandomAcceleration(CLOTH("INTERNAL_set_randomAcceleration(DazazEngine.Vector3&)"), "[finite]");
// The spelling matters here: CLOTH_VALUE pastes clothGet_ or clothSet_ in front of the property
// name, so a pair named this way gets its members from the same macro as the floats, whatever its
// type.
Call<bool(Cloth*)> clothGet_useGravity(CLOTH("get_useGravity()"));
Call<void(Cloth*, bool)> clothSet_useGravity(CLOTH("set_useGravity(System.Boolean)"));
Call<bool(Cloth*)> clothGet_enabled(CLOTH("get_enabled()"));
Call<void(Cloth*, bool)> clothSet_enabled(CLOTH("set_enabled(System.Boolean)"));
// Vertices and normals have no setter slot. That keeps them out of CLOTH_VALUE, which writes a
// getter and a setter together and would not compile for them.
Call<System::ArrayOf<Vector3>*(Cloth*)> clothGet_vertices(CLOTH("get_vertices()"));
Call<System::ArrayOf<Vector3>*(Cloth*)> clothGet_normals(CLOTH("get_normals()"));
Call<void(Cloth*)> clothClearTransformMotion(CLOTH("INTERNAL_CALL_ClearTransformMotion(DazazEngine.Cloth)"));
// Arrays are objects, so the pointer corresponds to a [] type in the text with no &. The
// coefficients are exchanged as a whole array; to change one entry a caller reads the array, edits
// it and sets it again.
Call<System::ArrayOf<ClothSkinningCoefficient>*(Cloth*)> clothGet_coefficients(CLOTH("get_coefficients()"));
Call<void(Cloth*, System::ArrayOf<ClothSkinningCoefficient>*)>
    clothSet_coefficients(CLOTH("set_coefficients(DazazEngine.ClothSkinningCoefficient[])"));
// The overload without a time has no slot of its own. It is made in C++ by a member that fills in
// the time and comes back through this one.
Call<void(Cloth*, bool, float)> clothSetEnabledFading(CLOTH("SetEnabledFading(System.Boolean,System.Single)"));
// Declared with a Boolean; the lookup retries with the bare member name.
Call<int32_t(Cloth*)> clothGet_solverFrequency(CLOTH("get_solverFrequency()"));
// The managed property carries the whole frequency; a negative one would
// arrive as a huge unsigned rate and stall every cloth step.
ro2ded::CheckedInternalCall<void(Cloth*, int32_t)>
    clothSet_solverFrequency(CLOTH("set_solverFrequency(System.Boolean)"), "[range 0 inf]");
// Capsules travel as an array of object references, spheres below as an array of
// ClothSphereColliderPair records with two spheres in each. The element types in the two texts
// differ accordingly.
Call<System::ArrayOf<CapsuleCollider*>*(Cloth*)> clothGet_capsuleColliders(CLOTH("get_capsuleColliders()"));
Call<void(Cloth*, System::ArrayOf<CapsuleCollider*>*)>
    clothSet_capsuleColliders(CLOTH("set_capsuleColliders(DazazEngine.CapsuleCollider[])"));
Call<System::ArrayOf<ClothSphereColliderPair>*(Cloth*)> clothGet_sphereColliders(CLOTH("get_sphereColliders()"));
Call<void(Cloth*, System::ArrayOf<ClothSphereColliderPair>*)>
    clothSet_sphereColliders(CLOTH("set_sphereColliders(DazazEngine.ClothSphereColliderPair[])"));
#undef CLOTH
} // namespace PhysicsComponentsCalls

namespace Rigidbody2DCalls
{
// The same alias is declared again in each Calls namespace. Names such as cast or isTouching can
// then exist once for bodies and once for colliders, and a member picks the right one by
// qualifying it with the namespace.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// A checked slot needs the contract as a second constructor argument after the signature text.
// Call takes the text alone, so changing one into the other means adding or removing that string
// as well.
template <typename Sig> using Checked = ro2ded::CheckedInternalCall<Sig>;
// A setter slot of a generated list: checked when the list states a contract.
template <typename Sig, bool HasContract = false>
using Setter = std::conditional_t<HasContract, ro2ded::CheckedInternalCall<Sig>, ro2ded::InternalCall<Sig>>;
// These text pieces are joined with the neighbouring literals while compiling: BODY "," V2 gives
// "DazazEngine.Rigidbody2D,DazazEngine.Vector2&". The texts put no space after a comma, and new
// ones should follow that form.
#define RIGIDBODY2D_CALL(name) "DazazEngine.Rigidbody2D::" name
#define BODY "DazazEngine.Rigidbody2D"
#define V2 "DazazEngine.Vector2&"
#define CF "DazazEngine.ContactFilter2D&"
#define COL "DazazEngine.Collider2D"
// (C++ type, managed property, managed type[, contract of the set value]).
// Values the body clamps keep that rule; the velocities and the centre of
// mass have none, and a NaN there sends the body back to the origin after
// the next step, so they refuse what is not finite (the gravity scale too,
// which would carry a NaN into every step, and the position and rotation,
// whose clamp would put a NaN a million units away); the modes take only the
// values their enumerations list.
#define RIGIDBODY2D_VALUE_SLOTS(X)                                                                                     \
    X(float, rotation, "System.Single", "[finite]")                                                                    \
    X(float, angularVelocity, "System.Single", "[finite]")                                                             \
    X(bool, useAutoMass, "System.Boolean")                                                                             \
    X(float, mass, "System.Single")                                                                                    \
    X(float, inertia, "System.Single")                                                                                 \
    X(float, drag, "System.Single")                                                                                    \
    X(float, angularDrag, "System.Single")                                                                             \
    X(float, gravityScale, "System.Single", "[finite]")                                                                \
    X(RigidbodyType2D, bodyType, "DazazEngine.RigidbodyType2D", "[enum DazazEngine.RigidbodyType2D]")                  \
    X(bool, useFullKinematicContacts, "System.Boolean")                                                                \
    X(bool, freezeRotation, "System.Boolean")                                                                          \
    X(RigidbodyConstraints2D, constraints, "DazazEngine.RigidbodyConstraints2D")                                       \
    X(bool, simulated, "System.Boolean")                                                                               \
    X(RigidbodyInterpolation2D, interpolation, "DazazEngine.RigidbodyInterpolation2D",                                 \
      "[enum DazazEngine.RigidbodyInterpolation2D]")                                                                   \
    X(RigidbodySleepMode2D, sleepMode, "DazazEngine.RigidbodySleepMode2D", "[enum DazazEngine.RigidbodySleepMode2D]")  \
    X(CollisionDetectionMode2D, collisionDetectionMode, "DazazEngine.CollisionDetectionMode2D",                        \
      "[enum DazazEngine.CollisionDetectionMode2D]")
// The variable part holds the optional contract. When a row has one, __VA_OPT__ adds true to the
// Setter arguments, which selects the checked slot type, and also adds the contract to the
// constructor call. When a row has none, both additions vanish and a plain slot built from the
// text alone remains, so type and constructor arguments cannot disagree.
#define RIGIDBODY2D_VALUE_SLOT(Type, Name, ManagedType, ...)                                                           \
    Call<Type(Rigidbody2D*)> get_##Name(RIGIDBODY2D_CALL("get_" #Name "()"));                                          \
    Setter<void(Rigidbody2D*, Type) __VA_OPT__(, true)> set_##Name(RIGIDBODY2D_CALL("set_" #Name "(" ManagedType ")")  \
                                                                       __VA_OPT__(, __VA_ARGS__));
// Traced for two rows: rotation yields get_rotation and a checked set_rotation on
// "DazazEngine.Rigidbody2D::set_rotation(System.Single)" with [finite], while mass yields get_mass
// and a plain set_mass. The list stays defined after this because the members and the class
// registration expand it again.
RIGIDBODY2D_VALUE_SLOTS(RIGIDBODY2D_VALUE_SLOT)
#undef RIGIDBODY2D_VALUE_SLOT
#define RIGIDBODY2D_VECTOR_SLOTS(X) X(position, "[finite]") X(velocity, "[finite]") X(centerOfMass, "[finite]")
#define RIGIDBODY2D_VECTOR_SLOT(Name, ...)                                                                             \
    Call<void(Rigidbody2D*, Vector2*)> get_##Name(RIGIDBODY2D_CALL("INTERNAL_get_" #Name "(" V2 ")"));                 \
    Setter<void(Rigidbody2D*, Vector2*) __VA_OPT__(, true)> set_##Name(                                                \
        RIGIDBODY2D_CALL("INTERNAL_set_" #Name "(" V2 ")") __VA_OPT__(, __VA_ARGS__));
RIGIDBODY2D_VECTOR_SLOTS(RIGIDBODY2D_VECTOR_SLOT)
#undef RIGIDBODY2D_VECTOR_SLOT
#define RIGIDBODY2D_CONVERSION_SLOTS(X)                                                                                \
    X(GetPoint) X(GetRelativePoint) X(GetVector) X(GetRelativeVector) X(GetPointVelocity) X(GetRelativePointVelocity)
#define RIGIDBODY2D_CONVERSION_SLOT(Name)                                                                              \
    Call<void(Rigidbody2D*, Vector2*, Vector2*)> Name(                                                                 \
        RIGIDBODY2D_CALL("INTERNAL_CALL_Internal_" #Name "(" BODY "," V2 "," V2 ")"));
RIGIDBODY2D_CONVERSION_SLOTS(RIGIDBODY2D_CONVERSION_SLOT)
#undef RIGIDBODY2D_CONVERSION_SLOT
Call<void(Rigidbody2D*, Vector2*)> get_worldCenterOfMass(RIGIDBODY2D_CALL("INTERNAL_get_worldCenterOfMass(" V2 ")"));
// Read only, and separate from getAttachedColliders, which fills an array. A caller can use this
// number to size the array before asking for the colliders.
Call<int32_t(Rigidbody2D*)> get_attachedColliderCount(RIGIDBODY2D_CALL("get_attachedColliderCount()"));
Checked<void(Rigidbody2D*, Vector2*)> movePosition(RIGIDBODY2D_CALL("INTERNAL_CALL_MovePosition(" BODY "," V2 ")"),
                                                   "[finite]");
// The text names the body explicitly but takes the angle as System.Single by value, so it is
// passed without a pointer. MovePosition above hands over a Vector2 and therefore needs the
// address.
Checked<void(Rigidbody2D*, float)> moveRotation(RIGIDBODY2D_CALL("INTERNAL_CALL_MoveRotation(" BODY ",System.Single)"),
                                                "[finite]");
// Sleeping and awake are asked through two separate calls; neither answer is worked out from the
// other on this side.
Call<bool(Rigidbody2D*)> isSleeping(RIGIDBODY2D_CALL("IsSleeping()"));
Call<bool(Rigidbody2D*)> isAwake(RIGIDBODY2D_CALL("IsAwake()"));
Call<void(Rigidbody2D*)> sleep(RIGIDBODY2D_CALL("Sleep()"));
Call<void(Rigidbody2D*)> wakeUp(RIGIDBODY2D_CALL("WakeUp()"));
Call<int32_t(Rigidbody2D*, Collider2DArray*)>
    getAttachedColliders(RIGIDBODY2D_CALL("GetAttachedColliders(DazazEngine.Collider2D[])"));
Call<bool(Rigidbody2D*, Collider2D*)> isTouching(RIGIDBODY2D_CALL("IsTouching(" COL ")"));
// The managed class overloads IsTouching, but the slots need distinct C++ names. This one carries
// Internal_ in its text because two public forms end here: the member on the body and the static
// Internal_IsTouching.
Call<bool(Rigidbody2D*, Collider2D*, ContactFilter2D*)>
    isTouchingCollider(RIGIDBODY2D_CALL("INTERNAL_CALL_Internal_IsTouching(" BODY "," COL "," CF ")"));
Call<bool(Rigidbody2D*, ContactFilter2D*)> isTouchingFiltered(RIGIDBODY2D_CALL("INTERNAL_CALL_IsTouching(" BODY "," CF
                                                                               ")"));
Call<bool(Rigidbody2D*, int32_t)> isTouchingLayers(RIGIDBODY2D_CALL("IsTouchingLayers(System.Int32)"));
Call<bool(Rigidbody2D*, Vector2*)> overlapPoint(RIGIDBODY2D_CALL("INTERNAL_CALL_OverlapPoint(" BODY "," V2 ")"));
// The integer is the return value and the colliders go into the caller's array. The filter is a
// record and travels by address, the array is an object and does not.
Call<int32_t(Rigidbody2D*, ContactFilter2D*, Collider2DArray*)>
    overlapCollider(RIGIDBODY2D_CALL("INTERNAL_CALL_OverlapCollider(" BODY "," CF ",DazazEngine.Collider2D[])"));
// Mind the order: here the result array comes before the distance, while the filtered cast below
// has distance, filter and then results. Each order follows its own managed text, so the two
// argument lists cannot be copied from one to the other.
Call<int32_t(Rigidbody2D*, Vector2*, RaycastHit2DArray*, float)>
    cast(RIGIDBODY2D_CALL("INTERNAL_CALL_Cast(" BODY "," V2 ",DazazEngine.RaycastHit2D[],System.Single)"));
Call<int32_t(Rigidbody2D*, Vector2*, float, ContactFilter2D*, RaycastHit2DArray*)> castFiltered(
    RIGIDBODY2D_CALL("INTERNAL_CALL_Internal_Cast(" BODY "," V2 ",System.Single," CF ",DazazEngine.RaycastHit2D[])"));
// Returns the whole ColliderDistance2D record by value instead of filling a pointer. The text
// accordingly has the collider as its single parameter.
Call<ColliderDistance2D(Rigidbody2D*, Collider2D*)> distance(RIGIDBODY2D_CALL("Distance(" COL ")"));
// Forces and torques within the body's force range (its kMaxForce): beyond
// it the step would overflow.
#define FORCE2D "[range -1e12 1e12]"
// The contract joins into "[range -1e12 1e12] [any]". Its entries follow the arguments after the
// body: the force has to lie in the range, and the force mode is let through as it is.
Checked<void(Rigidbody2D*, Vector2*, ForceMode2D)>
    addForce(RIGIDBODY2D_CALL("INTERNAL_CALL_AddForce(" BODY "," V2 ",DazazEngine.ForceMode2D)"), FORCE2D " [any]");
Checked<void(Rigidbody2D*, Vector2*, ForceMode2D)>
    addRelativeForce(RIGIDBODY2D_CALL("INTERNAL_CALL_AddRelativeForce(" BODY "," V2 ",DazazEngine.ForceMode2D)"),
                     FORCE2D " [any]");
// Three arguments after the body need three entries: the force is held to the range, the position
// has to be finite and the mode is free. Adding a parameter to the call means adding an entry at
// the same place.
Checked<void(Rigidbody2D*, Vector2*, Vector2*, ForceMode2D)> addForceAtPosition(
    RIGIDBODY2D_CALL("INTERNAL_CALL_AddForceAtPosition(" BODY "," V2 "," V2 ",DazazEngine.ForceMode2D)"),
    FORCE2D " [finite] [any]");
// The torque is a scalar, so AddTorque uses the accessor-like text without an explicit body and
// passes the number directly. It is held to the same range as the force vectors.
Checked<void(Rigidbody2D*, float, ForceMode2D)> addTorque(RIGIDBODY2D_CALL("AddTorque(System.Single,"
                                                                           "DazazEngine.ForceMode2D)"),
                                                          FORCE2D " [any]");
#undef FORCE2D
#undef COL
#undef CF
#undef V2
#undef BODY
#undef RIGIDBODY2D_CALL
} // namespace Rigidbody2DCalls

namespace Collider2DCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// Text pieces for the signatures below. V2 and CF end in & because records go by address; HITS and
// POINTS end in [] because arrays are objects; COL has neither, being a plain reference.
#define V2 "DazazEngine.Vector2&"
#define CF "DazazEngine.ContactFilter2D&"
#define COL "DazazEngine.Collider2D"
#define HITS "DazazEngine.RaycastHit2D[]"
#define POINTS "DazazEngine.Vector2[]"
// (C++ class, C++ type, managed property, managed type)
#define COLLIDER2D_VALUE_SLOTS(X)                                                                                      \
    X(Collider2D, float, density, "System.Single")                                                                     \
    X(Collider2D, bool, usedByEffector, "System.Boolean")                                                              \
    X(Collider2D, bool, usedByComposite, "System.Boolean")                                                             \
    X(CircleCollider2D, float, radius, "System.Single")                                                                \
    X(BoxCollider2D, float, edgeRadius, "System.Single")                                                               \
    X(BoxCollider2D, bool, autoTiling, "System.Boolean")                                                               \
    X(EdgeCollider2D, float, edgeRadius, "System.Single")                                                              \
    X(PolygonCollider2D, bool, autoTiling, "System.Boolean")                                                           \
    X(PolygonCollider2D, int32_t, pathCount, "System.Int32")                                                           \
    X(CompositeCollider2D, CompositeCollider2D::GeometryType, geometryType,                                            \
      "DazazEngine.CompositeCollider2D/GeometryType", "[range 0 1]")                                                   \
    X(CompositeCollider2D, CompositeCollider2D::GenerationType, generationType,                                        \
      "DazazEngine.CompositeCollider2D/GenerationType", "[range 0 1]")                                                 \
    X(CompositeCollider2D, float, vertexDistance, "System.Single", "[finite]")                                         \
    X(CompositeCollider2D, float, edgeRadius, "System.Single")
// A composite keeps any value of its modes and an unclamped vertex distance,
// so what its enumerations do not list or is not finite is refused here (the
// nested enumerations are not reachable by type name, hence their range).
template <typename Sig, bool HasContract = false>
using Setter = std::conditional_t<HasContract, ro2ded::CheckedInternalCall<Sig>, ro2ded::InternalCall<Sig>>;
// The class is pasted into the slot name as well as into the text. This is needed because
// properties recur: edgeRadius exists on the box, the edge and the composite, and becomes
// BoxCollider2DSet_edgeRadius, EdgeCollider2DSet_edgeRadius and CompositeCollider2DSet_edgeRadius.
#define COLLIDER2D_VALUE_SLOT(Class, Type, Name, ManagedType, ...)                                                     \
    Call<Type(Class*)> Class##Get_##Name("DazazEngine." #Class "::get_" #Name "()");                                   \
    Setter<void(Class*, Type) __VA_OPT__(, true)> Class##Set_##Name("DazazEngine." #Class "::set_" #Name               \
                                                                    "(" ManagedType ")" __VA_OPT__(, __VA_ARGS__));
// Only the composite's geometryType, generationType and vertexDistance have a fifth column, so
// only these three get checked setters. A row such as density expands to a plain pair,
// Collider2DGet_density and Collider2DSet_density.
COLLIDER2D_VALUE_SLOTS(COLLIDER2D_VALUE_SLOT)
#undef COLLIDER2D_VALUE_SLOT
// Read-only: (C++ class, C++ type, managed property).
#define COLLIDER2D_READ_SLOTS(X)                                                                                       \
    X(Collider2D, CompositeCollider2D*, composite)                                                                     \
    X(Collider2D, Rigidbody2D*, attachedRigidbody)                                                                     \
    X(Collider2D, int32_t, shapeCount)                                                                                 \
    X(Collider2D, float, friction)                                                                                     \
    X(Collider2D, float, bounciness)                                                                                   \
    X(EdgeCollider2D, int32_t, edgeCount)                                                                              \
    X(EdgeCollider2D, int32_t, pointCount)                                                                             \
    X(CompositeCollider2D, int32_t, pathCount)                                                                         \
    X(CompositeCollider2D, int32_t, pointCount)
#define COLLIDER2D_READ_SLOT(Class, Type, Name)                                                                        \
    Call<Type(Class*)> Class##Get_##Name("DazazEngine." #Class "::get_" #Name "()");
COLLIDER2D_READ_SLOTS(COLLIDER2D_READ_SLOT)
#undef COLLIDER2D_READ_SLOT
Call<void(Collider2D*, Bounds*)> getBounds("DazazEngine.Collider2D::INTERNAL_get_bounds(DazazEngine.Bounds&)");
Call<bool(Collider2D*, Collider2D*)> isTouching("DazazEngine.Collider2D::IsTouching(" COL ")");
// The filtered test takes both colliders explicitly in its text, so it can serve the static
// Internal_IsTouching as well as the member that passes itself as the first of the two.
Call<bool(Collider2D*, Collider2D*, ContactFilter2D*)>
    isTouchingCollider("DazazEngine.Collider2D::INTERNAL_CALL_Internal_IsTouching(" COL "," COL "," CF ")");
Call<bool(Collider2D*, ContactFilter2D*)> isTouchingFiltered("DazazEngine.Collider2D::INTERNAL_CALL_IsTouching(" COL
                                                             "," CF ")");
Call<bool(Collider2D*, int32_t)> isTouchingLayers("DazazEngine.Collider2D::IsTouchingLayers(System.Int32)");
Call<bool(Collider2D*, Vector2*)> overlapPoint("DazazEngine.Collider2D::INTERNAL_CALL_OverlapPoint(" COL "," V2 ")");
// The distance comes before the filter here, while the cast below has the filter before the
// distance. Both orders are set by the managed texts; the members that call these slots rearrange
// their own parameters to fit.
Call<int32_t(Collider2D*, Vector2*, float, ContactFilter2D*, RaycastHit2DArray*)>
    raycast("DazazEngine.Collider2D::INTERNAL_CALL_Internal_Raycast(" COL "," V2 ",System.Single," CF "," HITS ")");
// The Boolean between distance and results says whether colliders that are siblings of this one
// are to be ignored. The public forms without that parameter pass true.
Call<int32_t(Collider2D*, Vector2*, ContactFilter2D*, float, bool, RaycastHit2DArray*)>
    cast("DazazEngine.Collider2D::INTERNAL_CALL_Internal_Cast(" COL "," V2 "," CF ",System.Single,System.Boolean," HITS
         ")");
Call<void(EdgeCollider2D*)> edgeReset("DazazEngine.EdgeCollider2D::Reset()");
// An edge has one run of points, so it needs no index. The polygon below has the same pair of
// accessors and, besides, a getter and a setter that take the index of a path.
Call<Vector2Array*(EdgeCollider2D*)> edgeGetPoints("DazazEngine.EdgeCollider2D::get_points()");
Call<void(EdgeCollider2D*, Vector2Array*)> edgeSetPoints("DazazEngine.EdgeCollider2D::set_points(" POINTS ")");
Call<Vector2Array*(PolygonCollider2D*)> polygonGetPoints("DazazEngine.PolygonCollider2D::get_points()");
Call<void(PolygonCollider2D*, Vector2Array*)> polygonSetPoints("DazazEngine.PolygonCollider2D::set_points(" POINTS ")");
Call<Vector2Array*(PolygonCollider2D*, int32_t)> polygonGetPath("DazazEngine.PolygonCollider2D::GetPath(System.Int32)");
Call<void(PolygonCollider2D*, int32_t, Vector2Array*)>
    polygonSetPath("DazazEngine.PolygonCollider2D::SetPath(System.Int32," POINTS ")");
// A method and not a property, so the text has no get_ prefix. It counts points over the whole
// polygon, where GetPath addresses one path at a time.
Call<int32_t(PolygonCollider2D*)> polygonGetTotalPointCount("DazazEngine.PolygonCollider2D::GetTotalPointCount()");
// The number of sides goes by value, scale and offset by address. Both vectors are Vector2, so
// exchanging them compiles and would swap size and placement.
Call<void(PolygonCollider2D*, int32_t, Vector2*, Vector2*)> polygonCreatePrimitive(
    "DazazEngine.PolygonCollider2D::INTERNAL_CALL_CreatePrimitive(DazazEngine.PolygonCollider2D,System.Int32," V2 "," V2
    ")");
// Takes nothing but the composite and returns nothing; the outcome is read afterwards through the
// path and point counts and the path getters.
Call<void(CompositeCollider2D*)> compositeGenerateGeometry(
    "DazazEngine.CompositeCollider2D::INTERNAL_CALL_GenerateGeometry(DazazEngine.CompositeCollider2D)");
// The Internal_ calls take the index as it comes. The public methods that use them test it first
// against the composite's path count.
Call<int32_t(CompositeCollider2D*, int32_t)>
    compositeGetPathPointCount("DazazEngine.CompositeCollider2D::Internal_GetPathPointCount(System.Int32)");
// Fills the caller's array and returns an integer, whereas the polygon's GetPath returns an array.
// The composite form lets a caller reuse one array for several paths.
Call<int32_t(CompositeCollider2D*, int32_t, Vector2Array*)>
    compositeGetPath("DazazEngine.CompositeCollider2D::Internal_GetPath(System.Int32," POINTS ")");
#undef POINTS
#undef HITS
#undef COL
#undef CF
#undef V2
} // namespace Collider2DCalls

namespace Joint2DCalls
{
// The joint slots follow the same scheme as the collider ones, with the class pasted into the
// name. That is needed here too: useMotor exists on the hinge, the slider and the wheel joint, and
// frequency on the spring, target and fixed joints.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// A setter slot of a generated list: checked when the list states a contract.
template <typename Sig, bool HasContract = false>
using Setter = std::conditional_t<HasContract, ro2ded::CheckedInternalCall<Sig>, ro2ded::InternalCall<Sig>>;
// (C++ class, C++ type, managed property, managed type)
#define JOINT2D_VALUE_SLOTS(X)                                                                                         \
    X(Joint2D, Rigidbody2D*, connectedBody, "DazazEngine.Rigidbody2D")                                                 \
    X(Joint2D, bool, enableCollision, "System.Boolean")                                                                \
    X(Joint2D, float, breakForce, "System.Single")                                                                     \
    X(Joint2D, float, breakTorque, "System.Single")                                                                    \
    X(AnchoredJoint2D, bool, autoConfigureConnectedAnchor, "System.Boolean")                                           \
    X(HingeJoint2D, bool, useMotor, "System.Boolean")                                                                  \
    X(HingeJoint2D, bool, useLimits, "System.Boolean")                                                                 \
    X(SliderJoint2D, bool, autoConfigureAngle, "System.Boolean")                                                       \
    X(SliderJoint2D, float, angle, "System.Single")                                                                    \
    X(SliderJoint2D, bool, useMotor, "System.Boolean")                                                                 \
    X(SliderJoint2D, bool, useLimits, "System.Boolean")                                                                \
    X(SpringJoint2D, bool, autoConfigureDistance, "System.Boolean")                                                    \
    X(SpringJoint2D, float, distance, "System.Single")                                                                 \
    X(SpringJoint2D, float, dampingRatio, "System.Single")                                                             \
    X(SpringJoint2D, float, frequency, "System.Single")                                                                \
    X(TargetJoint2D, bool, autoConfigureTarget, "System.Boolean")                                                      \
    X(TargetJoint2D, float, maxForce, "System.Single")                                                                 \
    X(TargetJoint2D, float, dampingRatio, "System.Single")                                                             \
    X(TargetJoint2D, float, frequency, "System.Single")                                                                \
    X(FixedJoint2D, float, dampingRatio, "System.Single")                                                              \
    X(FixedJoint2D, float, frequency, "System.Single")                                                                 \
    X(WheelJoint2D, bool, useMotor, "System.Boolean")                                                                  \
    X(RelativeJoint2D, float, maxForce, "System.Single")                                                               \
    X(RelativeJoint2D, float, maxTorque, "System.Single")                                                              \
    X(RelativeJoint2D, float, correctionScale, "System.Single")                                                        \
    X(RelativeJoint2D, bool, autoConfigureOffset, "System.Boolean")                                                    \
    X(RelativeJoint2D, float, angularOffset, "System.Single", "[finite]")
// The angular offset is kept as given; the others are clamped by the joints.
#define JOINT2D_VALUE_SLOT(Class, Type, Name, ManagedType, ...)                                                        \
    Call<Type(Class*)> Class##Get_##Name("DazazEngine." #Class "::get_" #Name "()");                                   \
    Setter<void(Class*, Type) __VA_OPT__(, true)> Class##Set_##Name("DazazEngine." #Class "::set_" #Name               \
                                                                    "(" ManagedType ")" __VA_OPT__(, __VA_ARGS__));
// Only the relative joint's angularOffset row has a contract, so it alone becomes a checked
// setter. The connectedBody row shows that the list also takes object references: its C++ type is
// Rigidbody2D* and its managed type has no &.
JOINT2D_VALUE_SLOTS(JOINT2D_VALUE_SLOT)
#undef JOINT2D_VALUE_SLOT
// By reference: (C++ class, record type, managed property, managed record[,
// contract]). The records' fields are clamped by the joints; the anchors,
// the target, the offset and the wheel's suspension and motor are kept as
// given, so they refuse what is not finite.
#define JOINT2D_RECORD_SLOTS(X)                                                                                        \
    X(AnchoredJoint2D, Vector2, anchor, "DazazEngine.Vector2&", "[finite]")                                            \
    X(AnchoredJoint2D, Vector2, connectedAnchor, "DazazEngine.Vector2&", "[finite]")                                   \
    X(HingeJoint2D, JointMotor2D, motor, "DazazEngine.JointMotor2D&")                                                  \
    X(HingeJoint2D, JointAngleLimits2D, limits, "DazazEngine.JointAngleLimits2D&")                                     \
    X(SliderJoint2D, JointMotor2D, motor, "DazazEngine.JointMotor2D&")                                                 \
    X(SliderJoint2D, JointTranslationLimits2D, limits, "DazazEngine.JointTranslationLimits2D&")                        \
    X(TargetJoint2D, Vector2, anchor, "DazazEngine.Vector2&", "[finite]")                                              \
    X(TargetJoint2D, Vector2, target, "DazazEngine.Vector2&", "[finite]")                                              \
    X(WheelJoint2D, JointSuspension2D, suspension, "DazazEngine.JointSuspension2D&", "[finite]")                       \
    X(WheelJoint2D, JointMotor2D, motor, "DazazEngine.JointMotor2D&", "[finite]")                                      \
    X(RelativeJoint2D, Vector2, linearOffset, "DazazEngine.Vector2&", "[finite]")
#define JOINT2D_RECORD_SLOT(Class, Type, Name, ManagedType, ...)                                                       \
    Call<void(Class*, Type*)> Class##Get_##Name("DazazEngine." #Class "::INTERNAL_get_" #Name "(" ManagedType ")");    \
    Setter<void(Class*, Type*) __VA_OPT__(, true)> Class##Set_##Name("DazazEngine." #Class "::INTERNAL_set_" #Name     \
                                                                     "(" ManagedType ")" __VA_OPT__(, __VA_ARGS__));
JOINT2D_RECORD_SLOTS(JOINT2D_RECORD_SLOT)
#undef JOINT2D_RECORD_SLOT
#define JOINT2D_READ_SLOTS(X)                                                                                          \
    X(HingeJoint2D, int32_t, limitState)                                                                               \
    X(HingeJoint2D, float, referenceAngle)                                                                             \
    X(HingeJoint2D, float, jointAngle)                                                                                 \
    X(HingeJoint2D, float, jointSpeed)                                                                                 \
    X(SliderJoint2D, int32_t, limitState)                                                                              \
    X(SliderJoint2D, float, referenceAngle)                                                                            \
    X(SliderJoint2D, float, jointTranslation)                                                                          \
    X(SliderJoint2D, float, jointSpeed)                                                                                \
    X(FixedJoint2D, float, referenceAngle)                                                                             \
    X(WheelJoint2D, float, jointTranslation)                                                                           \
    X(WheelJoint2D, float, jointLinearSpeed)                                                                           \
    X(WheelJoint2D, float, jointSpeed)                                                                                 \
    X(WheelJoint2D, float, jointAngle)
#define JOINT2D_READ_SLOT(Class, Type, Name)                                                                           \
    Call<Type(Class*)> Class##Get_##Name("DazazEngine." #Class "::get_" #Name "()");
JOINT2D_READ_SLOTS(JOINT2D_READ_SLOT)
#undef JOINT2D_READ_SLOT
Call<void(RelativeJoint2D*, Vector2*)>
    relativeGetTarget("DazazEngine.RelativeJoint2D::INTERNAL_get_target(DazazEngine.Vector2&)");
// The joint and the time step go in and the force comes out through the last pointer. Reaction
// torque just below is a scalar and can be returned, which is why the two calls differ in shape.
Call<void(Joint2D*, float, Vector2*)> getReactionForce(
    "DazazEngine.Joint2D::Internal_GetReactionForce(DazazEngine.Joint2D,System.Single,DazazEngine.Vector2&)");
Call<float(Joint2D*, float)>
    getReactionTorque("DazazEngine.Joint2D::INTERNAL_CALL_GetReactionTorque(DazazEngine.Joint2D,System.Single)");
// Three joints have a motor readout, each with its own slot since the class is part of the text.
// The hinge and the wheel report a torque, the slider a force, and all of them want the time step
// as an argument.
Call<float(HingeJoint2D*, float)> hingeGetMotorTorque(
    "DazazEngine.HingeJoint2D::INTERNAL_CALL_GetMotorTorque(DazazEngine.HingeJoint2D,System.Single)");
Call<float(SliderJoint2D*, float)> sliderGetMotorForce(
    "DazazEngine.SliderJoint2D::INTERNAL_CALL_GetMotorForce(DazazEngine.SliderJoint2D,System.Single)");
Call<float(WheelJoint2D*, float)> wheelGetMotorTorque(
    "DazazEngine.WheelJoint2D::INTERNAL_CALL_GetMotorTorque(DazazEngine.WheelJoint2D,System.Single)");
} // namespace Joint2DCalls

namespace Physics2DAssetCalls
{
// Holds the slots for shared materials, for the material asset itself and for the constant force
// component. They are kept apart from the body and collider namespaces, so the shared material
// members of those classes call into this one.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// The body and the collider each have their own shared material pair. The property has the same
// managed name on both, so the C++ names start with rigidbody and collider.
Call<PhysicsMaterial2D*(Rigidbody2D*)> rigidbodyGetMaterial("DazazEngine.Rigidbody2D::get_sharedMaterial()");
Call<void(Rigidbody2D*, PhysicsMaterial2D*)>
    rigidbodySetMaterial("DazazEngine.Rigidbody2D::set_sharedMaterial(DazazEngine.PhysicsMaterial2D)");
Call<PhysicsMaterial2D*(Collider2D*)> colliderGetMaterial("DazazEngine.Collider2D::get_sharedMaterial()");
Call<void(Collider2D*, PhysicsMaterial2D*)>
    colliderSetMaterial("DazazEngine.Collider2D::set_sharedMaterial(DazazEngine.PhysicsMaterial2D)");
// Construction is a separate call that receives the already allocated managed object and a name.
// It returns nothing, since the object to set up is the first argument.
Call<void(PhysicsMaterial2D*, System::String*)>
    createMaterial("DazazEngine.PhysicsMaterial2D::Internal_Create(DazazEngine.PhysicsMaterial2D,System.String)");
// Bounciness and friction are scalars of the material with plain slots both ways. Colliders have
// getters with the same two names but no setters, so a change is made on the material.
Call<float(PhysicsMaterial2D*)> getBounciness("DazazEngine.PhysicsMaterial2D::get_bounciness()");
Call<void(PhysicsMaterial2D*, float)> setBounciness("DazazEngine.PhysicsMaterial2D::set_bounciness(System.Single)");
Call<float(PhysicsMaterial2D*)> getFriction("DazazEngine.PhysicsMaterial2D::get_friction()");
Call<void(PhysicsMaterial2D*, float)> setFriction("DazazEngine.PhysicsMaterial2D::set_friction(System.Single)");
Call<void(ConstantForce2D*, Vector2*)>
    getForce("DazazEngine.ConstantForce2D::INTERNAL_get_force(DazazEngine.Vector2&)");
// The component stores its vectors as given and applies them every fixed
// step, so what is not finite is refused on the way in.
ro2ded::CheckedInternalCall<void(ConstantForce2D*, Vector2*)>
    setForce("DazazEngine.ConstantForce2D::INTERNAL_set_force(DazazEngine.Vector2&)", "[finite]");
// Force and relative force are two independent vectors with a getter and a checked setter each.
// They share the type Vector2, so a mix-up would show only in the texts.
Call<void(ConstantForce2D*, Vector2*)>
    getRelativeForce("DazazEngine.ConstantForce2D::INTERNAL_get_relativeForce(DazazEngine.Vector2&)");
ro2ded::CheckedInternalCall<void(ConstantForce2D*, Vector2*)>
    setRelativeForce("DazazEngine.ConstantForce2D::INTERNAL_set_relativeForce(DazazEngine.Vector2&)", "[finite]");
Call<float(ConstantForce2D*)> getTorque("DazazEngine.ConstantForce2D::get_torque()");
// The torque is a plain float, passed by value, and gets the same [finite] rule as the two
// vectors.
ro2ded::CheckedInternalCall<void(ConstantForce2D*, float)>
    setTorque("DazazEngine.ConstantForce2D::set_torque(System.Single)", "[finite]");
} // namespace Physics2DAssetCalls

namespace Effector2DCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// Effector rows have exactly four columns: class, C++ type, property and managed type. The
// selection and force mode properties are int32_t in C++ while their texts name the managed
// enumerations, so the value is not typed as an enumeration on this side.
#define EFFECTOR2D_SLOTS(X)                                                                                            \
    X(Effector2D, bool, useColliderMask, "System.Boolean")                                                             \
    X(Effector2D, int32_t, colliderMask, "System.Int32")                                                               \
    X(AreaEffector2D, float, forceAngle, "System.Single")                                                              \
    X(AreaEffector2D, bool, useGlobalAngle, "System.Boolean")                                                          \
    X(AreaEffector2D, float, forceMagnitude, "System.Single")                                                          \
    X(AreaEffector2D, float, forceVariation, "System.Single")                                                          \
    X(AreaEffector2D, float, drag, "System.Single")                                                                    \
    X(AreaEffector2D, float, angularDrag, "System.Single")                                                             \
    X(AreaEffector2D, int32_t, forceTarget, "DazazEngine.EffectorSelection2D")                                         \
    X(BuoyancyEffector2D, float, surfaceLevel, "System.Single")                                                        \
    X(BuoyancyEffector2D, float, density, "System.Single")                                                             \
    X(BuoyancyEffector2D, float, linearDrag, "System.Single")                                                          \
    X(BuoyancyEffector2D, float, angularDrag, "System.Single")                                                         \
    X(BuoyancyEffector2D, float, flowAngle, "System.Single")                                                           \
    X(BuoyancyEffector2D, float, flowMagnitude, "System.Single")                                                       \
    X(BuoyancyEffector2D, float, flowVariation, "System.Single")                                                       \
    X(PointEffector2D, float, forceMagnitude, "System.Single")                                                         \
    X(PointEffector2D, float, forceVariation, "System.Single")                                                         \
    X(PointEffector2D, float, distanceScale, "System.Single")                                                          \
    X(PointEffector2D, float, drag, "System.Single")                                                                   \
    X(PointEffector2D, float, angularDrag, "System.Single")                                                            \
    X(PointEffector2D, int32_t, forceSource, "DazazEngine.EffectorSelection2D")                                        \
    X(PointEffector2D, int32_t, forceTarget, "DazazEngine.EffectorSelection2D")                                        \
    X(PointEffector2D, int32_t, forceMode, "DazazEngine.EffectorForceMode2D")                                          \
    X(PlatformEffector2D, bool, useOneWay, "System.Boolean")                                                           \
    X(PlatformEffector2D, bool, useOneWayGrouping, "System.Boolean")                                                   \
    X(PlatformEffector2D, bool, useSideFriction, "System.Boolean")                                                     \
    X(PlatformEffector2D, bool, useSideBounce, "System.Boolean")                                                       \
    X(PlatformEffector2D, float, surfaceArc, "System.Single")                                                          \
    X(PlatformEffector2D, float, sideArc, "System.Single")                                                             \
    X(PlatformEffector2D, float, rotationalOffset, "System.Single")                                                    \
    X(SurfaceEffector2D, float, speed, "System.Single")                                                                \
    X(SurfaceEffector2D, float, speedVariation, "System.Single")                                                       \
    X(SurfaceEffector2D, float, forceScale, "System.Single")                                                           \
    X(SurfaceEffector2D, bool, useContactForce, "System.Boolean")                                                      \
    X(SurfaceEffector2D, bool, useFriction, "System.Boolean")                                                          \
    X(SurfaceEffector2D, bool, useBounce, "System.Boolean")
// Takes no variable part, unlike the collider and joint macros, so a row with a contract would not
// compile until this macro and the member macro are widened. Both slots are plain ones.
#define EFFECTOR2D_SLOT(Class, Type, Name, ManagedType)                                                                \
    Call<Type(Class*)> Class##Get_##Name("DazazEngine." #Class "::get_" #Name "()");                                   \
    Call<void(Class*, Type)> Class##Set_##Name("DazazEngine." #Class "::set_" #Name "(" ManagedType ")");
// Expansion example: the row for AreaEffector2D drag gives AreaEffector2DGet_drag on
// "DazazEngine.AreaEffector2D::get_drag()" and AreaEffector2DSet_drag on "set_drag(System.Single)"
// of the same class. PointEffector2D has a drag too, and its class prefix keeps the two apart.
EFFECTOR2D_SLOTS(EFFECTOR2D_SLOT)
#undef EFFECTOR2D_SLOT
} // namespace Effector2DCalls

Vector3 CapsuleCollider::get_center()
{
    // The local has to exist before the call, because the slot returns nothing and writes through
    // its address. The empty braces give it a defined value until then. The other getters of
    // records follow the same three steps.
    Vector3 value{};
    PhysicsComponentsCalls::CapsuleColliderGet_center(this, &value);
    return value;
}
void CapsuleCollider::set_center(Vector3 value)
{
    // The parameter is this function's own copy, so the slot receives the address of a local that
    // lives until the call returns. The caller's variable cannot be changed through it, and the
    // address is of no use once the setter has ended.
    PhysicsComponentsCalls::CapsuleColliderSet_center(this, &value);
}

float CapsuleCollider::get_radius()
{
    return PhysicsComponentsCalls::CapsuleColliderGet_radius(this);
}
void CapsuleCollider::set_radius(float value)
{
    PhysicsComponentsCalls::CapsuleColliderSet_radius(this, value);
}

float CapsuleCollider::get_height()
{
    return PhysicsComponentsCalls::CapsuleColliderGet_height(this);
}
void CapsuleCollider::set_height(float value)
{
    PhysicsComponentsCalls::CapsuleColliderSet_height(this, value);
}

int32_t CapsuleCollider::get_direction()
{
    return PhysicsComponentsCalls::CapsuleColliderGet_direction(this);
}
void CapsuleCollider::set_direction(int32_t value)
{
    // Hands the integer on without looking at it; whatever rule applies to the direction is
    // applied behind the call.
    PhysicsComponentsCalls::CapsuleColliderSet_direction(this, value);
}

Mesh* MeshCollider::get_sharedMesh()
{
    return PhysicsComponentsCalls::MeshColliderGet_sharedMesh(this);
}
void MeshCollider::set_sharedMesh(Mesh* value)
{
    // Passes the reference itself, not the address of the parameter, because a mesh is an object.
    // A null value is passed along like any other.
    PhysicsComponentsCalls::MeshColliderSet_sharedMesh(this, value);
}

bool MeshCollider::get_convex()
{
    return PhysicsComponentsCalls::MeshColliderGet_convex(this);
}
void MeshCollider::set_convex(bool value)
{
    PhysicsComponentsCalls::MeshColliderSet_convex(this, value);
}

bool MeshCollider::get_inflateMesh()
{
    return PhysicsComponentsCalls::MeshColliderGet_inflateMesh(this);
}
void MeshCollider::set_inflateMesh(bool value)
{
    PhysicsComponentsCalls::MeshColliderSet_inflateMesh(this, value);
}

float MeshCollider::get_skinWidth()
{
    return PhysicsComponentsCalls::MeshColliderGet_skinWidth(this);
}
void MeshCollider::set_skinWidth(float value)
{
    PhysicsComponentsCalls::MeshColliderSet_skinWidth(this, value);
}

// Published to managed code as get_offset. The C++ name repeats the class, so look in DefineClass
// for the pairing when searching from the managed side.
Vector2 Collider2D::Collider2DGetOffset()
{
    Vector2 value{};
    PhysicsComponentsCalls::Collider2DGet_offset(this, &value);
    return value;
}

void Collider2D::Collider2DSetOffset(Vector2 value)
{
    // The slot refuses an offset with a component that is not finite, so the collider keeps the
    // offset it had in that case.
    PhysicsComponentsCalls::Collider2DSet_offset(this, &value);
}

bool Collider2D::get_isTrigger()
{
    return PhysicsComponentsCalls::Collider2DGet_isTrigger(this);
}

void Collider2D::set_isTrigger(bool value)
{
    PhysicsComponentsCalls::Collider2DSet_isTrigger(this, value);
}

Vector2 BoxCollider2D::BoxCollider2DGetSize()
{
    Vector2 value{};
    PhysicsComponentsCalls::BoxCollider2DGet_size(this, &value);
    return value;
}

void BoxCollider2D::BoxCollider2DSetSize(Vector2 value)
{
    // The finite check sits in the slot and not here. Code that needs to write the size should go
    // through this member or that same slot, so that the check applies.
    PhysicsComponentsCalls::BoxCollider2DSet_size(this, &value);
}

Vector2 CapsuleCollider2D::get_size()
{
    Vector2 value{};
    PhysicsComponentsCalls::CapsuleCollider2DGet_size(this, &value);
    return value;
}
void CapsuleCollider2D::set_size(Vector2 value)
{
    PhysicsComponentsCalls::CapsuleCollider2DSet_size(this, &value);
}

CapsuleDirection2D CapsuleCollider2D::get_direction()
{
    return PhysicsComponentsCalls::CapsuleCollider2DGet_direction(this);
}
void CapsuleCollider2D::set_direction(CapsuleDirection2D value)
{
    // The cast from managed code can bring any number into an enumeration parameter, so the C++
    // type alone proves nothing. The slot's contract is what limits the value to the listed
    // directions.
    PhysicsComponentsCalls::CapsuleCollider2DSet_direction(this, value);
}

bool DistanceJoint2D::get_autoConfigureDistance()
{
    return PhysicsComponentsCalls::DistanceJoint2DGet_autoConfigureDistance(this);
}
void DistanceJoint2D::set_autoConfigureDistance(bool value)
{
    // Forwards the flag and nothing else. The distance is a separate property with its own call,
    // and this setter does not read or rewrite it on this side.
    PhysicsComponentsCalls::DistanceJoint2DSet_autoConfigureDistance(this, value);
}

float DistanceJoint2D::get_distance()
{
    return PhysicsComponentsCalls::DistanceJoint2DGet_distance(this);
}
void DistanceJoint2D::set_distance(float value)
{
    PhysicsComponentsCalls::DistanceJoint2DSet_distance(this, value);
}

bool DistanceJoint2D::get_maxDistanceOnly()
{
    return PhysicsComponentsCalls::DistanceJoint2DGet_maxDistanceOnly(this);
}
void DistanceJoint2D::set_maxDistanceOnly(bool value)
{
    // The flag goes through a slot of its own, apart from the distance; the two can be set in
    // either order as far as this code is concerned.
    PhysicsComponentsCalls::DistanceJoint2DSet_maxDistanceOnly(this, value);
}

float FrictionJoint2D::get_maxForce()
{
    return PhysicsComponentsCalls::FrictionJoint2DGet_maxForce(this);
}
void FrictionJoint2D::set_maxForce(float value)
{
    // Force and torque limits are set one at a time, so changing both takes two calls, and the
    // joint holds the new force with the old torque in between.
    PhysicsComponentsCalls::FrictionJoint2DSet_maxForce(this, value);
}

float FrictionJoint2D::get_maxTorque()
{
    return PhysicsComponentsCalls::FrictionJoint2DGet_maxTorque(this);
}
void FrictionJoint2D::set_maxTorque(float value)
{
    PhysicsComponentsCalls::FrictionJoint2DSet_maxTorque(this, value);
}

bool CharacterController::CharacterControllerSimpleMove(Vector3 speed)
{
    // The address of the by-value parameter is passed, and the slot refuses a speed that is not
    // finite before the controller sees it. The returned Boolean is the slot's answer, unaltered.
    return PhysicsComponentsCalls::simpleMove(this, &speed);
}
int32_t CharacterController::CharacterControllerMove(Vector3 motion)
{
    // Differs from the simple form in its result: an integer of collision flags instead of a
    // Boolean. The motion is subject to the same finite rule.
    return PhysicsComponentsCalls::controllerMove(this, &motion);
}
bool CharacterController::get_isGrounded()
{
    return PhysicsComponentsCalls::controllerIsGrounded(this);
}
Vector3 CharacterController::get_velocity()
{
    Vector3 value{};
    PhysicsComponentsCalls::controllerVelocity(this, &value);
    return value;
}
int32_t CharacterController::get_collisionFlags()
{
    // Asks the engine on each call; no copy of the flags from the last Move is kept on this side.
    return PhysicsComponentsCalls::controllerCollisionFlags(this);
}
Vector3 CharacterController::get_center()
{
    Vector3 value{};
    PhysicsComponentsCalls::controllerGetCenter(this, &value);
    return value;
}
void CharacterController::set_center(Vector3 value)
{
    PhysicsComponentsCalls::controllerSetCenter(this, &value);
}
// Redefines a name that was used for slots above and undefined there. This version writes members
// and takes no managed type, because the text is already stored in the slot. It works for plain
// and checked setters alike, since both are called the same way.
#define CONTROLLER_PROPERTY(Type, name)                                                                                \
    Type CharacterController::get_##name()                                                                             \
    {                                                                                                                  \
        return PhysicsComponentsCalls::controllerGet_##name(this);                                                     \
    }                                                                                                                  \
    void CharacterController::set_##name(Type value)                                                                   \
    {                                                                                                                  \
        PhysicsComponentsCalls::controllerSet_##name(this, value);                                                     \
    }
// The rows have to name the same properties as the slot rows above. A property listed here without
// a slot does not compile, while a slot without a row here simply has no member.
CONTROLLER_PROPERTY(float, radius)
CONTROLLER_PROPERTY(float, height)
CONTROLLER_PROPERTY(float, slopeLimit)
CONTROLLER_PROPERTY(float, stepOffset)
CONTROLLER_PROPERTY(float, skinWidth)
CONTROLLER_PROPERTY(float, minMoveDistance)
CONTROLLER_PROPERTY(bool, detectCollisions)
CONTROLLER_PROPERTY(bool, enableOverlapRecovery)
#undef CONTROLLER_PROPERTY
// Value-type members go by reference, the floats as they stand.
#define WHEEL_BY_REF(Type, name, Name)                                                                                 \
    Type WheelCollider::get_##name()                                                                                   \
    {                                                                                                                  \
        Type value{};                                                                                                  \
        PhysicsComponentsCalls::wheelGet##Name(this, &value);                                                          \
        return value;                                                                                                  \
    }                                                                                                                  \
    void WheelCollider::set_##name(Type value)                                                                         \
    {                                                                                                                  \
        PhysicsComponentsCalls::wheelSet##Name(this, &value);                                                          \
    }
WHEEL_BY_REF(Vector3, center, Center)
WHEEL_BY_REF(JointSpring, suspensionSpring, SuspensionSpring)
WHEEL_BY_REF(WheelFrictionCurve, forwardFriction, ForwardFriction)
WHEEL_BY_REF(WheelFrictionCurve, sidewaysFriction, SidewaysFriction)
#undef WHEEL_BY_REF
#define WHEEL_FLOAT(name)                                                                                              \
    float WheelCollider::get_##name()                                                                                  \
    {                                                                                                                  \
        return PhysicsComponentsCalls::wheelGet_##name(this);                                                          \
    }                                                                                                                  \
    void WheelCollider::set_##name(float value)                                                                        \
    {                                                                                                                  \
        PhysicsComponentsCalls::wheelSet_##name(this, value);                                                          \
    }
WHEEL_FLOAT(radius)
WHEEL_FLOAT(suspensionDistance)
WHEEL_FLOAT(forceAppPointDistance)
WHEEL_FLOAT(mass)
WHEEL_FLOAT(wheelDampingRate)
WHEEL_FLOAT(motorTorque)
WHEEL_FLOAT(brakeTorque)
WHEEL_FLOAT(steerAngle)
#undef WHEEL_FLOAT
float WheelCollider::get_sprungMass()
{
    // Written by hand because the float macro makes a getter and a setter, and there is no setter
    // slot for sprungMass to call. rpm is in the same position.
    return PhysicsComponentsCalls::wheelGet_sprungMass(this);
}
float WheelCollider::get_rpm()
{
    return PhysicsComponentsCalls::wheelGet_rpm(this);
}
bool WheelCollider::get_isGrounded()
{
    return PhysicsComponentsCalls::wheelIsGrounded(this);
}
void WheelCollider::ConfigureVehicleSubsteps(float speedThreshold, int32_t stepsBelowThreshold,
                                             int32_t stepsAboveThreshold)
{
    // Passes the three values in the order of the managed signature. The two counts have the same
    // type, so keep the one for speeds below the threshold before the one for speeds above it.
    PhysicsComponentsCalls::wheelConfigureVehicleSubsteps(this, speedThreshold, stepsBelowThreshold,
                                                          stepsAboveThreshold);
}
bool WheelCollider::GetGroundHit(WheelHit& hit)
{
    // The caller's own WheelHit is handed over by address, so the call writes straight into it.
    // Whether the wheel touches anything is told by the returned Boolean, and the hit should be
    // read only when that is true.
    return PhysicsComponentsCalls::wheelGetGroundHit(this, &hit);
}
void WheelCollider::GetWorldPose(Vector3& pos, Quaternion& quat)
{
    // Both references are out values owned by the caller. No temporary lies between, so the two
    // variables are written directly by the call.
    PhysicsComponentsCalls::wheelGetWorldPose(this, &pos, &quat);
}

// --- Cloth ------------------------------------------------------------------------

#define CLOTH_VALUE(Type, name)                                                                                        \
    Type Cloth::get_##name()                                                                                           \
    {                                                                                                                  \
        return PhysicsComponentsCalls::clothGet_##name(this);                                                          \
    }                                                                                                                  \
    void Cloth::set_##name(Type value)                                                                                 \
    {                                                                                                                  \
        PhysicsComponentsCalls::clothSet_##name(this, value);                                                          \
    }
// One macro serves floats, Booleans and arrays because a row states the full C++ type and the
// value is passed as it stands. useContinuousCollision and useVirtualParticles are floats, despite
// names that sound like switches. The three array rows exchange a pointer to a managed array.
CLOTH_VALUE(float, sleepThreshold)
CLOTH_VALUE(float, bendingStiffness)
CLOTH_VALUE(float, stretchingStiffness)
CLOTH_VALUE(float, damping)
CLOTH_VALUE(float, friction)
CLOTH_VALUE(float, collisionMassScale)
CLOTH_VALUE(float, worldVelocityScale)
CLOTH_VALUE(float, worldAccelerationScale)
CLOTH_VALUE(float, useContinuousCollision)
CLOTH_VALUE(float, useVirtualParticles)
CLOTH_VALUE(bool, useGravity)
CLOTH_VALUE(bool, enabled)
CLOTH_VALUE(System::ArrayOf<ClothSkinningCoefficient>*, coefficients)
CLOTH_VALUE(System::ArrayOf<CapsuleCollider*>*, capsuleColliders)
CLOTH_VALUE(System::ArrayOf<ClothSphereColliderPair>*, sphereColliders)
#undef CLOTH_VALUE
Vector3 Cloth::get_externalAcceleration()
{
    Vector3 value{};
    PhysicsComponentsCalls::clothGetExternalAcceleration(this, &value);
    return value;
}
void Cloth::set_externalAcceleration(Vector3 value)
{
    // Checked by the slot: an acceleration with a component that is not finite is refused. The
    // random acceleration below has the same rule and the same shape.
    PhysicsComponentsCalls::clothSetExternalAcceleration(this, &value);
}
Vector3 Cloth::get_randomAcceleration()
{
    Vector3 value{};
    PhysicsComponentsCalls::clothGetRandomAcceleration(this, &value);
    return value;
}
void Cloth::set_randomAcceleration(Vector3 value)
{
    PhysicsComponentsCalls::clothSetRandomAcceleration(this, &value);
}
System::ArrayOf<Vector3>* Cloth::get_vertices()
{
    // Returns the managed array that the call yields. There is no setter, so writing into the
    // array is not a way offered here to move the cloth.
    return PhysicsComponentsCalls::clothGet_vertices(this);
}
System::ArrayOf<Vector3>* Cloth::get_normals()
{
    return PhysicsComponentsCalls::clothGet_normals(this);
}
void Cloth::ClothClearTransformMotion()
{
    PhysicsComponentsCalls::clothClearTransformMotion(this);
}
void Cloth::SetEnabledFading(bool enabled, float interpolationTime)
{
    // The full form: the caller chooses how long the change takes. The enabled property reaches
    // the engine through a different slot that has no time argument.
    PhysicsComponentsCalls::clothSetEnabledFading(this, enabled, interpolationTime);
}
void Cloth::SetEnabledFadingDefault(bool enabled)
{
    // Stands in for a default argument, which the managed side sees as a second overload.
    // SetEnabledFadingDefault(true) becomes SetEnabledFading(true, 0.5f).
    SetEnabledFading(enabled, 0.5f);
}
int32_t Cloth::get_solverFrequency()
{
    return PhysicsComponentsCalls::clothGet_solverFrequency(this);
}
void Cloth::set_solverFrequency(int32_t value)
{
    // The slot accepts values from 0 upwards and refuses a negative one, for instance -1. The
    // parameter stays signed, so the test sees the minus sign before the number is treated as an
    // unsigned rate.
    PhysicsComponentsCalls::clothSet_solverFrequency(this, value);
}

// --- Rigidbody2D ------------------------------------------------------------------

#define RIGIDBODY2D_VALUE_MEMBER(Type, Name, ManagedType, ...)                                                         \
    Type Rigidbody2D::get_##Name()                                                                                     \
    {                                                                                                                  \
        return Rigidbody2DCalls::get_##Name(this);                                                                     \
    }                                                                                                                  \
    void Rigidbody2D::set_##Name(Type value)                                                                           \
    {                                                                                                                  \
        Rigidbody2DCalls::set_##Name(this, value);                                                                     \
    }
// Second expansion of the list: the slots made above now get their members. The macro ignores the
// managed type and swallows the optional contract in its variable part, because both are already
// built into the slot. A row for mass becomes get_mass and set_mass, each calling the slot of the
// same name.
RIGIDBODY2D_VALUE_SLOTS(RIGIDBODY2D_VALUE_MEMBER)
#undef RIGIDBODY2D_VALUE_MEMBER
#define RIGIDBODY2D_VECTOR_MEMBER(Name, ...)                                                                           \
    Vector2 Rigidbody2D::get_##Name()                                                                                  \
    {                                                                                                                  \
        Vector2 value{};                                                                                               \
        Rigidbody2DCalls::get_##Name(this, &value);                                                                    \
        return value;                                                                                                  \
    }                                                                                                                  \
    void Rigidbody2D::set_##Name(Vector2 value)                                                                        \
    {                                                                                                                  \
        Rigidbody2DCalls::set_##Name(this, &value);                                                                    \
    }
RIGIDBODY2D_VECTOR_SLOTS(RIGIDBODY2D_VECTOR_MEMBER)
#undef RIGIDBODY2D_VECTOR_MEMBER
#define RIGIDBODY2D_CONVERSION_MEMBER(Name)                                                                            \
    Vector2 Rigidbody2D::Name(Vector2 value)                                                                           \
    {                                                                                                                  \
        Vector2 result{};                                                                                              \
        Rigidbody2DCalls::Name(this, &value, &result);                                                                 \
        return result;                                                                                                 \
    }                                                                                                                  \
    void Rigidbody2D::Internal_##Name(Rigidbody2D* body, Vector2 value, Vector2& result)                               \
    {                                                                                                                  \
        Rigidbody2DCalls::Name(body, &value, &result);                                                                 \
    }
RIGIDBODY2D_CONVERSION_SLOTS(RIGIDBODY2D_CONVERSION_MEMBER)
#undef RIGIDBODY2D_CONVERSION_MEMBER

Vector2 Rigidbody2D::get_worldCenterOfMass()
{
    // Same pattern as the vector members from the macro, but written out since there is no setter:
    // the world position of the centre of mass can be read, and only centerOfMass can be set.
    Vector2 value{};
    Rigidbody2DCalls::get_worldCenterOfMass(this, &value);
    return value;
}
int32_t Rigidbody2D::get_attachedColliderCount()
{
    return Rigidbody2DCalls::get_attachedColliderCount(this);
}
bool Rigidbody2D::Rigidbody2DGetKinematic()
{
    // Derived from the body type on each call, with no flag stored. A Static body therefore
    // answers false, just like a Dynamic one, so false does not mean that the body is moved by
    // forces.
    return get_bodyType() == RigidbodyType2D::Kinematic;
}
// A null or destroyed body raises through the bodyType call.
void Rigidbody2D::Rigidbody2DSetKinematic(bool value)
{
    // Writes one of two types and does not look at the present one. On a Static body,
    // set_isKinematic(false) makes it Dynamic and set_isKinematic(true) makes it Kinematic; use
    // bodyType to keep or choose Static.
    set_bodyType(value ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
}
void Rigidbody2D::MovePosition(Vector2 position)
{
    // Goes through its own call and not through the position setter, so the two are different
    // requests to the engine. Both refuse a position that is not finite.
    Rigidbody2DCalls::movePosition(this, &position);
}
void Rigidbody2D::MoveRotation(float angle)
{
    // The angle is one number and is passed by value. As with the rotation property, a value that
    // is not finite is refused by the slot.
    Rigidbody2DCalls::moveRotation(this, angle);
}
bool Rigidbody2D::IsSleeping()
{
    return Rigidbody2DCalls::isSleeping(this);
}
bool Rigidbody2D::IsAwake()
{
    return Rigidbody2DCalls::isAwake(this);
}
void Rigidbody2D::Sleep()
{
    Rigidbody2DCalls::sleep(this);
}
void Rigidbody2D::WakeUp()
{
    Rigidbody2DCalls::wakeUp(this);
}
int32_t Rigidbody2D::GetAttachedColliders(Collider2DArray* results)
{
    // Returns an integer and fills the array given by the caller, so the array has to be created
    // beforehand. The attached collider count can serve as its size.
    return Rigidbody2DCalls::getAttachedColliders(this, results);
}
bool Rigidbody2D::IsTouching(Collider2D* collider)
{
    return Rigidbody2DCalls::isTouching(this, collider);
}
bool Rigidbody2D::IsTouchingFilteredCollider(Collider2D* collider, ContactFilter2D filter)
{
    // The filter arrives by value and is passed by address, as the managed text wants a
    // ContactFilter2D&. The body itself becomes the explicit first argument of the static-style
    // call.
    return Rigidbody2DCalls::isTouchingCollider(this, collider, &filter);
}
bool Rigidbody2D::IsTouchingFiltered(ContactFilter2D filter)
{
    return Rigidbody2DCalls::isTouchingFiltered(this, &filter);
}
bool Rigidbody2D::Internal_IsTouching(Rigidbody2D* body, Collider2D* collider, ContactFilter2D filter)
{
    // Static twin of the member above: the body is a parameter and takes the place of this, while
    // slot and argument order are the same. A change to the filtered test should be made in both.
    return Rigidbody2DCalls::isTouchingCollider(body, collider, &filter);
}
bool Rigidbody2D::IsTouchingLayers(int32_t layerMask)
{
    return Rigidbody2DCalls::isTouchingLayers(this, layerMask);
}
bool Rigidbody2D::IsTouchingLayersDefault()
{
    // The mask -1 has all 32 bits set, so no layer is left out of the test.
    return IsTouchingLayers(-1);
}
bool Rigidbody2D::OverlapPoint(Vector2 point)
{
    return Rigidbody2DCalls::overlapPoint(this, &point);
}
int32_t Rigidbody2D::OverlapCollider(ContactFilter2D filter, Collider2DArray* results)
{
    // Bodies have a slot of their own for this query. The collider version of the same method goes
    // through Physics2D instead, so the two do not share a path.
    return Rigidbody2DCalls::overlapCollider(this, &filter, results);
}
int32_t Rigidbody2D::Cast(Vector2 direction, RaycastHit2DArray* results, float distance)
{
    // Parameter order and slot order agree here: direction, results, distance. The filtered forms
    // below are the ones that need rearranging.
    return Rigidbody2DCalls::cast(this, &direction, results, distance);
}
int32_t Rigidbody2D::CastDefault(Vector2 direction, RaycastHit2DArray* results)
{
    // An infinite distance stands for a cast without a limit. The call goes through Cast, so the
    // default form and the full form cannot drift apart.
    return Cast(direction, results, std::numeric_limits<float>::infinity());
}
int32_t Rigidbody2D::CastFiltered(Vector2 direction, ContactFilter2D filter, RaycastHit2DArray* results, float distance)
{
    // Rearranges the arguments: the public order is direction, filter, results, distance, and the
    // internal one is body, direction, distance, filter, results. The body passes itself, as
    // Internal_Cast is static.
    return Internal_Cast(this, direction, distance, filter, results);
}
int32_t Rigidbody2D::CastFilteredDefault(Vector2 direction, ContactFilter2D filter, RaycastHit2DArray* results)
{
    // Fills in the unlimited distance and then takes the path CastFiltered, Internal_Cast, slot.
    // All filtered body casts thus end in the same call.
    return CastFiltered(direction, filter, results, std::numeric_limits<float>::infinity());
}
int32_t Rigidbody2D::Internal_Cast(Rigidbody2D* body, Vector2 direction, float distance, ContactFilter2D filter,
                                   RaycastHit2DArray* results)
{
    // Both records are passed by address and point at this function's own copies, which last until
    // the call returns. The result array is the caller's and receives the hits.
    return Rigidbody2DCalls::castFiltered(body, &direction, distance, &filter, results);
}
ColliderDistance2D Rigidbody2D::Distance(Collider2D* collider)
{
    return Rigidbody2DCalls::distance(this, collider);
}
void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode)
{
    // The slot holds the force to the range from -1e12 to 1e12 and lets the mode through
    // unchecked. The vector goes by address, the mode by value.
    Rigidbody2DCalls::addForce(this, &force, mode);
}
void Rigidbody2D::AddForceDefault(Vector2 force)
{
    // The overload without a mode means ForceMode2D::Force and not Impulse. The relative,
    // positional and torque defaults below make the same choice, so keep the four alike.
    AddForce(force, ForceMode2D::Force);
}
void Rigidbody2D::AddRelativeForce(Vector2 relativeForce, ForceMode2D mode)
{
    // Has the same shape as AddForce and the same range, but a slot of its own: the two differ in
    // the frame the vector is given in, and nothing is converted on this side.
    Rigidbody2DCalls::addRelativeForce(this, &relativeForce, mode);
}
void Rigidbody2D::AddRelativeForceDefault(Vector2 relativeForce)
{
    AddRelativeForce(relativeForce, ForceMode2D::Force);
}
void Rigidbody2D::AddForceAtPosition(Vector2 force, Vector2 position, ForceMode2D mode)
{
    // Two vectors of the same type follow each other, force and then position. They are under
    // different rules in the slot, the force within the range and the position merely finite, so
    // swapping them would also swap the checks.
    Rigidbody2DCalls::addForceAtPosition(this, &force, &position, mode);
}
void Rigidbody2D::AddForceAtPositionDefault(Vector2 force, Vector2 position)
{
    AddForceAtPosition(force, position, ForceMode2D::Force);
}
void Rigidbody2D::AddTorque(float torque, ForceMode2D mode)
{
    // The torque is passed by value and held to the same range as the forces. A value beyond 1e12
    // in size is refused and does not reach the step.
    Rigidbody2DCalls::addTorque(this, torque, mode);
}
void Rigidbody2D::AddTorqueDefault(float torque)
{
    AddTorque(torque, ForceMode2D::Force);
}
int32_t Rigidbody2D::Rigidbody2DGetContacts(ContactPoint2DArray* contacts)
{
    // Without a filter argument an unfiltered ContactFilter2D is built on the spot, so contacts
    // are not narrowed down. The four overloads are told apart by the array type and by the
    // presence of a filter; a bare nullptr for the array would be ambiguous.
    return Physics2D::GetRigidbodyContacts(this, ContactFilter2D{}.ContactFilter2DUnfiltered(), contacts);
}
int32_t Rigidbody2D::Rigidbody2DGetContacts(Collider2DArray* colliders)
{
    // An array of colliders selects the CollidersOnly query, which yields the touching colliders
    // instead of the contact points. The filter is the same unfiltered one as above.
    return Physics2D::GetRigidbodyContactsCollidersOnly(this, ContactFilter2D{}.ContactFilter2DUnfiltered(), colliders);
}
int32_t Rigidbody2D::Rigidbody2DGetContacts(ContactFilter2D filter, ContactPoint2DArray* contacts)
{
    return Physics2D::GetRigidbodyContacts(this, filter, contacts);
}
int32_t Rigidbody2D::Rigidbody2DGetContacts(ContactFilter2D filter, Collider2DArray* colliders)
{
    // The caller's filter goes to Physics2D as given. Only the element type of the array decides
    // between this query and the one for contact points.
    return Physics2D::GetRigidbodyContactsCollidersOnly(this, filter, colliders);
}

// --- Collider2D and the shapes ---------------------------------------------------------

#define COLLIDER2D_VALUE_MEMBER(Class, Type, Name, ManagedType, ...)                                                   \
    Type Class::get_##Name()                                                                                           \
    {                                                                                                                  \
        return Collider2DCalls::Class##Get_##Name(this);                                                               \
    }                                                                                                                  \
    void Class::set_##Name(Type value)                                                                                 \
    {                                                                                                                  \
        Collider2DCalls::Class##Set_##Name(this, value);                                                               \
    }
// Expands the same rows into members. The return type is written in front of the class, outside
// its scope, which is why the nested composite enumerations are spelt with their class name in the
// list. The variable part takes the contract column and drops it.
COLLIDER2D_VALUE_SLOTS(COLLIDER2D_VALUE_MEMBER)
#undef COLLIDER2D_VALUE_MEMBER
#define COLLIDER2D_READ_MEMBER(Class, Type, Name)                                                                      \
    Type Class::get_##Name()                                                                                           \
    {                                                                                                                  \
        return Collider2DCalls::Class##Get_##Name(this);                                                               \
    }
COLLIDER2D_READ_SLOTS(COLLIDER2D_READ_MEMBER)
#undef COLLIDER2D_READ_MEMBER

Bounds Collider2D::get_bounds()
{
    // The bounds are a larger record but follow the vector pattern: a local is filled through its
    // address and returned. They can be read and not set.
    Bounds value{};
    Collider2DCalls::getBounds(this, &value);
    return value;
}
bool Collider2D::IsTouching(Collider2D* collider)
{
    return Collider2DCalls::isTouching(this, collider);
}
bool Collider2D::IsTouchingFilteredCollider(Collider2D* collider, ContactFilter2D filter)
{
    // The collider passes itself first and the other one second. The member is a thin form of the
    // static Internal_IsTouching below, and both end in the same slot.
    return Collider2DCalls::isTouchingCollider(this, collider, &filter);
}
bool Collider2D::IsTouchingFiltered(ContactFilter2D filter)
{
    return Collider2DCalls::isTouchingFiltered(this, &filter);
}
bool Collider2D::Internal_IsTouching(Collider2D* collider, Collider2D* other, ContactFilter2D filter)
{
    // Static, so both colliders are parameters and neither is taken from this. The order of the
    // two is kept as given.
    return Collider2DCalls::isTouchingCollider(collider, other, &filter);
}
bool Collider2D::IsTouchingLayers(int32_t layerMask)
{
    return Collider2DCalls::isTouchingLayers(this, layerMask);
}
bool Collider2D::IsTouchingLayersDefault()
{
    // As for bodies, -1 is a mask with every bit set, so the test covers all layers.
    return IsTouchingLayers(-1);
}
bool Collider2D::OverlapPoint(Vector2 point)
{
    return Collider2DCalls::overlapPoint(this, &point);
}
int32_t Collider2D::OverlapCollider(ContactFilter2D filter, Collider2DArray* results)
{
    // Delegates to Physics2D, passing itself as the collider to test, rather than to a slot among
    // the collider calls. Look there when the behaviour of this query has to change.
    return Physics2D::OverlapCollider(this, filter, results);
}

int32_t Collider2D::Internal_Raycast(Vector2 direction, float distance, ContactFilter2D filter,
                                     RaycastHit2DArray* results)
{
    // Every Raycast overload of the collider ends here. The distance comes before the filter, in
    // the order of the slot, and the public forms take care of the rearranging.
    return Collider2DCalls::raycast(this, &direction, distance, &filter, results);
}
int32_t Collider2D::RaycastFiltered(Vector2 direction, ContactFilter2D filter, RaycastHit2DArray* results,
                                    float distance)
{
    // Moves distance ahead of filter and results. The filter is used exactly as the caller built
    // it; the project's trigger and layer settings are not mixed in here.
    return Internal_Raycast(direction, distance, filter, results);
}
int32_t Collider2D::RaycastFilteredDefault(Vector2 direction, ContactFilter2D filter, RaycastHit2DArray* results)
{
    // Calls the internal form directly with an unlimited distance, saving a step through
    // RaycastFiltered with the same outcome.
    return Internal_Raycast(direction, std::numeric_limits<float>::infinity(), filter, results);
}
int32_t Collider2D::Raycast(Vector2 direction, RaycastHit2DArray* results, float distance, int32_t layerMask,
                            float minDepth, float maxDepth)
{
    // Turns the older style of arguments, a layer mask and a depth range, into a contact filter,
    // so that only one native ray query is needed. The conversion is the job of
    // ContactFilter2DFromLegacy.
    return Internal_Raycast(direction, distance,
                            ContactFilter2D::ContactFilter2DFromLegacy(layerMask, minDepth, maxDepth), results);
}
int32_t Collider2D::RaycastMin(Vector2 direction, RaycastHit2DArray* results, float distance, int32_t layerMask,
                               float minDepth)
{
    // Leaves the far end of the depth range open by passing positive infinity as the maximum; the
    // caller still chooses the minimum.
    return Raycast(direction, results, distance, layerMask, minDepth, std::numeric_limits<float>::infinity());
}
int32_t Collider2D::RaycastMask(Vector2 direction, RaycastHit2DArray* results, float distance, int32_t layerMask)
{
    // Opens the depth range at both ends, from negative to positive infinity, so depth rules
    // nothing out. The shorter overloads build on this one.
    return Raycast(direction, results, distance, layerMask, -std::numeric_limits<float>::infinity(),
                   std::numeric_limits<float>::infinity());
}
int32_t Collider2D::RaycastDistance(Vector2 direction, RaycastHit2DArray* results, float distance)
{
    // Adds the mask -1, which has all bits set. A call with distance 5 runs as RaycastMask with 5
    // and -1, then Raycast with the open depth range, then the internal form with the filter made
    // from them.
    return RaycastMask(direction, results, distance, -1);
}
int32_t Collider2D::RaycastDefault(Vector2 direction, RaycastHit2DArray* results)
{
    // Both limits are lifted: unlimited distance and all layers. This differs from the collider's
    // default Cast, which goes by the collision settings of the object's own layer.
    return RaycastMask(direction, results, std::numeric_limits<float>::infinity(), -1);
}

int32_t Collider2D::Internal_Cast(Vector2 direction, float distance, ContactFilter2D filter,
                                  bool ignoreSiblingColliders, RaycastHit2DArray* results)
{
    // Every Cast overload of the collider ends here. The slot wants the filter before the
    // distance, the reverse of this function's own parameters, so the two are exchanged in the
    // call.
    return Collider2DCalls::cast(this, &direction, &filter, distance, ignoreSiblingColliders, results);
}
int32_t Collider2D::CastFilteredSiblings(Vector2 direction, ContactFilter2D filter, RaycastHit2DArray* results,
                                         float distance, bool ignoreSiblingColliders)
{
    // The most detailed public form: filter, distance and the treatment of siblings are all left
    // to the caller. Only the order of the arguments changes.
    return Internal_Cast(direction, distance, filter, ignoreSiblingColliders, results);
}
int32_t Collider2D::CastFiltered(Vector2 direction, ContactFilter2D filter, RaycastHit2DArray* results, float distance)
{
    // Ignores sibling colliders, which is what the forms without that parameter do. A caller who
    // wants hits on siblings has to use the overload with the Boolean and pass false.
    return Internal_Cast(direction, distance, filter, true, results);
}
int32_t Collider2D::CastFilteredDefault(Vector2 direction, ContactFilter2D filter, RaycastHit2DArray* results)
{
    // Unlimited distance together with siblings ignored; the filter alone comes from the caller.
    return Internal_Cast(direction, std::numeric_limits<float>::infinity(), filter, true, results);
}
ContactFilter2D Collider2D::Collider2DLayerCollisionFilter()
{
    // The filter for casts without one of their own is made from the layer of the owning object,
    // so the object is needed first. It is fetched on every call, and a later change of layer
    // takes effect with the next cast.
    GameObject* go = get_gameObject();
    // Without an object there is no layer to look up. The raise has to leave this function,
    // because the lines below use the pointer without another test.
    if (go == nullptr)
        ro2ded::RaiseNullReferenceException();
    // Starts from a default filter and sets three things: triggers, layer mask and the switch for
    // the mask. The remaining settings stay as the default constructor leaves them.
    ContactFilter2D filter{};
    // Whether triggers are hit follows the global query setting at the time of the call, and not
    // this collider's own isTrigger.
    filter.includeTriggers = Physics2D::get_queriesHitTriggers();
    // Looks up the mask of layers that the object's layer collides with. A cast with this filter
    // reports what the collider could bump into, rather than everything in its way.
    filter.layerMask.m_Mask = Physics2D::GetLayerCollisionMask(go->get_layer());
    // The mask is stored in one field and switched on by another; this sets the second, so that
    // the mask above is taken into account.
    filter.filterByLayer = true;
    return filter;
}
int32_t Collider2D::CastSiblings(Vector2 direction, RaycastHit2DArray* results, float distance,
                                 bool ignoreSiblingColliders)
{
    // The filter is built anew for each cast, so changed layer collisions or trigger settings need
    // no refresh. If the collider has no game object, the exception comes from there, before the
    // cast is started.
    return Internal_Cast(direction, distance, Collider2DLayerCollisionFilter(), ignoreSiblingColliders, results);
}
int32_t Collider2D::Cast(Vector2 direction, RaycastHit2DArray* results, float distance)
{
    // Short form with siblings ignored. The filter is still the one from the layer settings, added
    // one step further on.
    return CastSiblings(direction, results, distance, true);
}
int32_t Collider2D::CastDefault(Vector2 direction, RaycastHit2DArray* results)
{
    // Traced: CastDefault adds infinity and true, CastSiblings adds the layer filter, and
    // Internal_Cast passes everything to the slot.
    return CastSiblings(direction, results, std::numeric_limits<float>::infinity(), true);
}
int32_t Collider2D::Collider2DGetContacts(ContactPoint2DArray* contacts)
{
    // Mirrors the four GetContacts overloads of the body, with the collider queries of Physics2D
    // in place of the rigidbody ones. Without a filter argument an unfiltered one is made for the
    // call.
    return Physics2D::GetColliderContacts(this, ContactFilter2D{}.ContactFilter2DUnfiltered(), contacts);
}
int32_t Collider2D::Collider2DGetContacts(Collider2DArray* colliders)
{
    // The element type of the array picks this overload, which asks for the touching colliders
    // only. The result array belongs to the caller.
    return Physics2D::GetColliderContactsCollidersOnly(this, ContactFilter2D{}.ContactFilter2DUnfiltered(), colliders);
}
int32_t Collider2D::Collider2DGetContacts(ContactFilter2D filter, ContactPoint2DArray* contacts)
{
    return Physics2D::GetColliderContacts(this, filter, contacts);
}
int32_t Collider2D::Collider2DGetContacts(ContactFilter2D filter, Collider2DArray* colliders)
{
    return Physics2D::GetColliderContactsCollidersOnly(this, filter, colliders);
}
ColliderDistance2D Collider2D::Collider2DDistance(Collider2D* collider)
{
    // Routed through Physics2D with this collider as the first of the pair. The body version of
    // the method has a slot of its own, so the two do not share code on this side.
    return Physics2D::Distance(this, collider);
}

void EdgeCollider2D::Reset()
{
    // A named engine call and not a copy of default points made here, so the shape after a reset
    // is decided by the engine.
    Collider2DCalls::edgeReset(this);
}
Vector2Array* EdgeCollider2D::get_points()
{
    return Collider2DCalls::edgeGetPoints(this);
}
void EdgeCollider2D::set_points(Vector2Array* value)
{
    // Passes the managed array as it stands, a null one included; the length is not looked at on
    // this side.
    Collider2DCalls::edgeSetPoints(this, value);
}

Vector2Array* PolygonCollider2D::get_points()
{
    return Collider2DCalls::polygonGetPoints(this);
}
void PolygonCollider2D::set_points(Vector2Array* value)
{
    Collider2DCalls::polygonSetPoints(this, value);
}
Vector2Array* PolygonCollider2D::GetPath(int32_t index)
{
    // The index goes to the engine without a test here. The composite's method of the same name
    // does test its index in C++, so the two raise their errors from different places.
    return Collider2DCalls::polygonGetPath(this, index);
}
void PolygonCollider2D::SetPath(int32_t index, Vector2Array* points)
{
    // Replaces the points of one path, chosen by index, whereas set_points takes no index. How
    // many paths there are is governed by pathCount, which can be set on a polygon.
    Collider2DCalls::polygonSetPath(this, index, points);
}
int32_t PolygonCollider2D::GetTotalPointCount()
{
    return Collider2DCalls::polygonGetTotalPointCount(this);
}
void PolygonCollider2D::CreatePrimitive(int32_t sides, Vector2 scale, Vector2 offset)
{
    // The full form. The other two overloads come through it, so scale and offset have one meaning
    // in all three.
    Collider2DCalls::polygonCreatePrimitive(this, sides, &scale, &offset);
}
void PolygonCollider2D::CreatePrimitiveScale(int32_t sides, Vector2 scale)
{
    // Leaves the shape centred on the collider by passing a zero offset: 6 sides with scale (2, 1)
    // becomes CreatePrimitive(6, (2, 1), (0, 0)).
    CreatePrimitive(sides, scale, Vector2{0, 0});
}
void PolygonCollider2D::CreatePrimitiveDefault(int32_t sides)
{
    // Unit scale and zero offset. The scale has to be (1, 1) and not the zero vector that an empty
    // Vector2 might suggest, as a zero scale would collapse the shape to a point.
    CreatePrimitive(sides, Vector2{1, 1}, Vector2{0, 0});
}

void CompositeCollider2D::GenerateGeometry()
{
    // The explicit request to build the geometry. It matters most with the Manual generation type,
    // where the rebuild is left to the caller.
    Collider2DCalls::compositeGenerateGeometry(this);
}
int32_t CompositeCollider2D::Internal_GetPathPointCount(int32_t index)
{
    // Does not test the index itself. It is also published to managed code, so only calls that
    // come through GetPathPointCount have been checked beforehand.
    return Collider2DCalls::compositeGetPathPointCount(this, index);
}
int32_t CompositeCollider2D::Internal_GetPath(int32_t index, Vector2Array* points)
{
    // Expects an index in range and an array; GetPath makes sure of both before it calls this.
    return Collider2DCalls::compositeGetPath(this, index, points);
}
namespace
{
// The message names the index and the highest valid one, the count read
// again for it.
void CheckCompositePathIndex(CompositeCollider2D* composite, int32_t index)
{
    // The lower bound is tested first, so a negative index is refused without asking for the
    // count. With 3 paths the indexes 0 to 2 pass and 3 is refused; with no paths every index is
    // refused.
    if (index >= 0 && index < composite->get_pathCount())
        return;
    // With 3 paths and index 3 the text reads "Path index 3 must be between 0 and 2." The upper
    // number is the count less one, since indexes start at zero.
    const std::string message = "Path index " + std::to_string(index) + " must be between 0 and " +
                                std::to_string(composite->get_pathCount() - 1) + ".";
    // The parameter name index is right for both callers, as each calls its own parameter that
    // too. The raise does not come back, which is what lets the callers go on without testing a
    // result.
    ro2ded::RaiseArgumentOutOfRangeException("index", message.c_str());
}
} // namespace
int32_t CompositeCollider2D::GetPathPointCount(int32_t index)
{
    // Has to come before the internal call, which does no such test. On a bad index the exception
    // leaves the method from here.
    CheckCompositePathIndex(this, index);
    return Internal_GetPathPointCount(index);
}
int32_t CompositeCollider2D::GetPath(int32_t index, Vector2Array* points)
{
    // The index is tested before the array, so a call that has both a bad index and a null array
    // reports the index.
    CheckCompositePathIndex(this, index);
    // Tested here because the array is filled by the call below. The paths themselves are not
    // touched when the array is missing.
    if (points == nullptr)
        ro2ded::RaiseArgumentNullException("points");
    return Internal_GetPath(index, points);
}

// --- Joint2D and the joints ------------------------------------------------------------

#define JOINT2D_VALUE_MEMBER(Class, Type, Name, ManagedType, ...)                                                      \
    Type Class::get_##Name()                                                                                           \
    {                                                                                                                  \
        return Joint2DCalls::Class##Get_##Name(this);                                                                  \
    }                                                                                                                  \
    void Class::set_##Name(Type value)                                                                                 \
    {                                                                                                                  \
        Joint2DCalls::Class##Set_##Name(this, value);                                                                  \
    }
// Joint members from the same rows as the slots. connectedBody fits the same macro because a
// pointer is returned and passed by value just like a float or a Boolean.
JOINT2D_VALUE_SLOTS(JOINT2D_VALUE_MEMBER)
#undef JOINT2D_VALUE_MEMBER
#define JOINT2D_RECORD_MEMBER(Class, Type, Name, ManagedType, ...)                                                     \
    Type Class::get_##Name()                                                                                           \
    {                                                                                                                  \
        Type value{};                                                                                                  \
        Joint2DCalls::Class##Get_##Name(this, &value);                                                                 \
        return value;                                                                                                  \
    }                                                                                                                  \
    void Class::set_##Name(Type value)                                                                                 \
    {                                                                                                                  \
        Joint2DCalls::Class##Set_##Name(this, &value);                                                                 \
    }
JOINT2D_RECORD_SLOTS(JOINT2D_RECORD_MEMBER)
#undef JOINT2D_RECORD_MEMBER
#define JOINT2D_READ_MEMBER(Class, Type, Name)                                                                         \
    Type Class::get_##Name()                                                                                           \
    {                                                                                                                  \
        return Joint2DCalls::Class##Get_##Name(this);                                                                  \
    }
JOINT2D_READ_SLOTS(JOINT2D_READ_MEMBER)
#undef JOINT2D_READ_MEMBER

Vector2 Joint2D::Joint2DGetReactionForce(float timeStep)
{
    // The force is a Vector2 and comes back through the last argument of the slot. The time step
    // is the caller's choice; the property form below supplies one.
    Vector2 value{};
    Joint2DCalls::getReactionForce(this, timeStep, &value);
    return value;
}
float Joint2D::Joint2DGetReactionTorque(float timeStep)
{
    // The torque is one number, so it is returned directly and no local is needed.
    return Joint2DCalls::getReactionTorque(this, timeStep);
}
Vector2 Joint2D::Joint2DReactionForce()
{
    // The property has no parameter, so it uses the fixed time step as it stands at the moment of
    // the call. With a fixed step of 0.02 this equals Joint2DGetReactionForce(0.02f).
    return Joint2DGetReactionForce(Time::get_fixedDeltaTime());
}
float Joint2D::Joint2DReactionTorque()
{
    // Same choice of time step as the force above, so the two properties refer to the same
    // interval when they are read together.
    return Joint2DGetReactionTorque(Time::get_fixedDeltaTime());
}
float HingeJoint2D::HingeJoint2DGetMotorTorque(float timeStep)
{
    // No property form exists for the motor readouts: the caller has to give a time step, and
    // passing Time's fixed one matches what the reaction properties do.
    return Joint2DCalls::hingeGetMotorTorque(this, timeStep);
}
float SliderJoint2D::SliderJoint2DGetMotorForce(float timeStep)
{
    return Joint2DCalls::sliderGetMotorForce(this, timeStep);
}
float WheelJoint2D::WheelJoint2DGetMotorTorque(float timeStep)
{
    return Joint2DCalls::wheelGetMotorTorque(this, timeStep);
}
Vector2 RelativeJoint2D::get_target()
{
    // Written by hand because the target has a getter only, and the record macro would make a
    // setter as well. TargetJoint2D has a property of the same name that can be set.
    Vector2 value{};
    Joint2DCalls::relativeGetTarget(this, &value);
    return value;
}

// --- Materials and constant force -------------------------------------------------------

PhysicsMaterial2D* Rigidbody2D::get_sharedMaterial()
{
    return Physics2DAssetCalls::rigidbodyGetMaterial(this);
}
void Rigidbody2D::set_sharedMaterial(PhysicsMaterial2D* value)
{
    // Stores a reference to the material and no values, so bodies or colliders given the same
    // material share its later changes. The collider's setter below works in the same way.
    Physics2DAssetCalls::rigidbodySetMaterial(this, value);
}
PhysicsMaterial2D* Collider2D::get_sharedMaterial()
{
    return Physics2DAssetCalls::colliderGetMaterial(this);
}
void Collider2D::set_sharedMaterial(PhysicsMaterial2D* value)
{
    Physics2DAssetCalls::colliderSetMaterial(this, value);
}
void PhysicsMaterial2D::PhysicsMaterial2DConstruct()
{
    // The parameterless constructor and the named one meet in Internal_Create. A null name marks
    // the case without one.
    Internal_Create(this, nullptr);
}
void PhysicsMaterial2D::PhysicsMaterial2DConstructNamed(System::String* name)
{
    // Passes the managed string on as it is, with no test for null, so a null name leads to the
    // same call as the constructor without a name.
    Internal_Create(this, name);
}
void PhysicsMaterial2D::Internal_Create(PhysicsMaterial2D* material, System::String* name)
{
    // Static, with the object to set up as a parameter. Both constructors pass their own this,
    // which already exists as a managed object when this runs.
    Physics2DAssetCalls::createMaterial(material, name);
}
float PhysicsMaterial2D::get_bounciness()
{
    return Physics2DAssetCalls::getBounciness(this);
}
void PhysicsMaterial2D::set_bounciness(float value)
{
    // The value is handed on as given. It changes the material itself, so everything that refers
    // to this material is concerned, not a single collider.
    Physics2DAssetCalls::setBounciness(this, value);
}
float PhysicsMaterial2D::get_friction()
{
    return Physics2DAssetCalls::getFriction(this);
}
void PhysicsMaterial2D::set_friction(float value)
{
    Physics2DAssetCalls::setFriction(this, value);
}
Vector2 ConstantForce2D::get_force()
{
    Vector2 value{};
    Physics2DAssetCalls::getForce(this, &value);
    return value;
}
void ConstantForce2D::set_force(Vector2 value)
{
    // The slot refuses a vector that is not finite, and the force set earlier then stays in use.
    Physics2DAssetCalls::setForce(this, &value);
}
Vector2 ConstantForce2D::get_relativeForce()
{
    Vector2 value{};
    Physics2DAssetCalls::getRelativeForce(this, &value);
    return value;
}
void ConstantForce2D::set_relativeForce(Vector2 value)
{
    // Independent of the plain force: setting one leaves the other as it is, and either can be put
    // back to zero by itself.
    Physics2DAssetCalls::setRelativeForce(this, &value);
}
float ConstantForce2D::get_torque()
{
    return Physics2DAssetCalls::getTorque(this);
}
void ConstantForce2D::set_torque(float value)
{
    // The number goes by value to a checked slot, so the same finite rule holds for it as for the
    // two vectors.
    Physics2DAssetCalls::setTorque(this, value);
}

void PhysicsMaterial2D::DefineClass(ro2ded::ClassBuilder<PhysicsMaterial2D>& c)
{
    // Two constructor bodies are registered, so managed code can create a material with or without
    // a name; the signature tells them apart. Other classes here use Constructor<>() because they
    // have no body to run in C++. The parent is Object, as a material is an asset and not a
    // component.
    c.Name(kEngineAssembly, kEngineNamespace, "PhysicsMaterial2D")
        .Parent<Object>()
        .Sealed()
        .ConstructorBody(&PhysicsMaterial2D::PhysicsMaterial2DConstruct)
        .ConstructorBody(&PhysicsMaterial2D::PhysicsMaterial2DConstructNamed)
        .Method("Internal_Create", &PhysicsMaterial2D::Internal_Create)
        .Method("get_bounciness", &PhysicsMaterial2D::get_bounciness)
        .Method("set_bounciness", &PhysicsMaterial2D::set_bounciness)
        .Method("get_friction", &PhysicsMaterial2D::get_friction)
        .Method("set_friction", &PhysicsMaterial2D::set_friction);
}
void PhysicsUpdateBehaviour2D::DefineClass(ro2ded::ClassBuilder<PhysicsUpdateBehaviour2D>& c)
{
    // Adds no members of its own. It stands between Behaviour and ConstantForce2D in the managed
    // hierarchy, and therefore is not sealed.
    c.Name(kEngineAssembly, kEngineNamespace, "PhysicsUpdateBehaviour2D").Parent<Behaviour>().Constructor<>();
}
void ConstantForce2D::DefineClass(ro2ded::ClassBuilder<ConstantForce2D>& c)
{
    // The parent has to be PhysicsUpdateBehaviour2D to match the managed hierarchy. The three
    // properties are registered as get_ and set_ methods, which is how managed accessors are
    // named.
    c.Name(kEngineAssembly, kEngineNamespace, "ConstantForce2D")
        .Parent<PhysicsUpdateBehaviour2D>()
        .Sealed()
        .Constructor<>()
        .Method("get_force", &ConstantForce2D::get_force)
        .Method("set_force", &ConstantForce2D::set_force)
        .Method("get_relativeForce", &ConstantForce2D::get_relativeForce)
        .Method("set_relativeForce", &ConstantForce2D::set_relativeForce)
        .Method("get_torque", &ConstantForce2D::get_torque)
        .Method("set_torque", &ConstantForce2D::set_torque);
}

// Takes exactly four arguments, as the slot macro does. The two have to change together if a row
// ever gains a further column.
#define EFFECTOR2D_MEMBER(Class, Type, Name, ManagedType)                                                              \
    Type Class::get_##Name()                                                                                           \
    {                                                                                                                  \
        return Effector2DCalls::Class##Get_##Name(this);                                                               \
    }                                                                                                                  \
    void Class::set_##Name(Type value)                                                                                 \
    {                                                                                                                  \
        Effector2DCalls::Class##Set_##Name(this, value);                                                               \
    }
// Expands all effector rows into members. Unlike for Rigidbody2D, the registrations below are
// written out by hand, so a new row also needs its two Method lines in the DefineClass of its
// class.
EFFECTOR2D_SLOTS(EFFECTOR2D_MEMBER)
#undef EFFECTOR2D_MEMBER

void Effector2D::DefineClass(ro2ded::ClassBuilder<Effector2D>& c)
{
    // The common base holds only the collider mask and its switch; the five effectors below
    // inherit both and do not register them again. It is left unsealed for them.
    c.Name(kEngineAssembly, kEngineNamespace, "Effector2D")
        .Parent<Behaviour>()
        .Constructor<>()
        .Method("get_useColliderMask", &Effector2D::get_useColliderMask)
        .Method("set_useColliderMask", &Effector2D::set_useColliderMask)
        .Method("get_colliderMask", &Effector2D::get_colliderMask)
        .Method("set_colliderMask", &Effector2D::set_colliderMask);
}
void AreaEffector2D::DefineClass(ro2ded::ClassBuilder<AreaEffector2D>& c)
{
    // forceTarget is registered with int32_t members, while its slot text names the managed
    // EffectorSelection2D. The other properties are floats, apart from the Boolean useGlobalAngle.
    c.Name(kEngineAssembly, kEngineNamespace, "AreaEffector2D")
        .Parent<Effector2D>()
        .Sealed()
        .Constructor<>()
        .Method("get_forceAngle", &AreaEffector2D::get_forceAngle)
        .Method("set_forceAngle", &AreaEffector2D::set_forceAngle)
        .Method("get_useGlobalAngle", &AreaEffector2D::get_useGlobalAngle)
        .Method("set_useGlobalAngle", &AreaEffector2D::set_useGlobalAngle)
        .Method("get_forceMagnitude", &AreaEffector2D::get_forceMagnitude)
        .Method("set_forceMagnitude", &AreaEffector2D::set_forceMagnitude)
        .Method("get_forceVariation", &AreaEffector2D::get_forceVariation)
        .Method("set_forceVariation", &AreaEffector2D::set_forceVariation)
        .Method("get_drag", &AreaEffector2D::get_drag)
        .Method("set_drag", &AreaEffector2D::set_drag)
        .Method("get_angularDrag", &AreaEffector2D::get_angularDrag)
        .Method("set_angularDrag", &AreaEffector2D::set_angularDrag)
        .Method("get_forceTarget", &AreaEffector2D::get_forceTarget)
        .Method("set_forceTarget", &AreaEffector2D::set_forceTarget);
}
void BuoyancyEffector2D::DefineClass(ro2ded::ClassBuilder<BuoyancyEffector2D>& c)
{
    // The seven properties are all floats. Its drag is split into linearDrag and angularDrag,
    // where the area and point effectors say drag and angularDrag.
    c.Name(kEngineAssembly, kEngineNamespace, "BuoyancyEffector2D")
        .Parent<Effector2D>()
        .Sealed()
        .Constructor<>()
        .Method("get_surfaceLevel", &BuoyancyEffector2D::get_surfaceLevel)
        .Method("set_surfaceLevel", &BuoyancyEffector2D::set_surfaceLevel)
        .Method("get_density", &BuoyancyEffector2D::get_density)
        .Method("set_density", &BuoyancyEffector2D::set_density)
        .Method("get_linearDrag", &BuoyancyEffector2D::get_linearDrag)
        .Method("set_linearDrag", &BuoyancyEffector2D::set_linearDrag)
        .Method("get_angularDrag", &BuoyancyEffector2D::get_angularDrag)
        .Method("set_angularDrag", &BuoyancyEffector2D::set_angularDrag)
        .Method("get_flowAngle", &BuoyancyEffector2D::get_flowAngle)
        .Method("set_flowAngle", &BuoyancyEffector2D::set_flowAngle)
        .Method("get_flowMagnitude", &BuoyancyEffector2D::get_flowMagnitude)
        .Method("set_flowMagnitude", &BuoyancyEffector2D::set_flowMagnitude)
        .Method("get_flowVariation", &BuoyancyEffector2D::get_flowVariation)
        .Method("set_flowVariation", &BuoyancyEffector2D::set_flowVariation);
}
void PointEffector2D::DefineClass(ro2ded::ClassBuilder<PointEffector2D>& c)
{
    // Has both a force source and a force target, of the same selection type, so take care not to
    // cross the two pairs. Together with forceMode they are integers on the C++ side.
    c.Name(kEngineAssembly, kEngineNamespace, "PointEffector2D")
        .Parent<Effector2D>()
        .Sealed()
        .Constructor<>()
        .Method("get_forceMagnitude", &PointEffector2D::get_forceMagnitude)
        .Method("set_forceMagnitude", &PointEffector2D::set_forceMagnitude)
        .Method("get_forceVariation", &PointEffector2D::get_forceVariation)
        .Method("set_forceVariation", &PointEffector2D::set_forceVariation)
        .Method("get_distanceScale", &PointEffector2D::get_distanceScale)
        .Method("set_distanceScale", &PointEffector2D::set_distanceScale)
        .Method("get_drag", &PointEffector2D::get_drag)
        .Method("set_drag", &PointEffector2D::set_drag)
        .Method("get_angularDrag", &PointEffector2D::get_angularDrag)
        .Method("set_angularDrag", &PointEffector2D::set_angularDrag)
        .Method("get_forceSource", &PointEffector2D::get_forceSource)
        .Method("set_forceSource", &PointEffector2D::set_forceSource)
        .Method("get_forceTarget", &PointEffector2D::get_forceTarget)
        .Method("set_forceTarget", &PointEffector2D::set_forceTarget)
        .Method("get_forceMode", &PointEffector2D::get_forceMode)
        .Method("set_forceMode", &PointEffector2D::set_forceMode);
}
void PlatformEffector2D::DefineClass(ro2ded::ClassBuilder<PlatformEffector2D>& c)
{
    // Four switches and three floats. The one-way behaviour has two separate flags, useOneWay and
    // useOneWayGrouping, and neither setter touches the other on this side.
    c.Name(kEngineAssembly, kEngineNamespace, "PlatformEffector2D")
        .Parent<Effector2D>()
        .Sealed()
        .Constructor<>()
        .Method("get_useOneWay", &PlatformEffector2D::get_useOneWay)
        .Method("set_useOneWay", &PlatformEffector2D::set_useOneWay)
        .Method("get_useOneWayGrouping", &PlatformEffector2D::get_useOneWayGrouping)
        .Method("set_useOneWayGrouping", &PlatformEffector2D::set_useOneWayGrouping)
        .Method("get_useSideFriction", &PlatformEffector2D::get_useSideFriction)
        .Method("set_useSideFriction", &PlatformEffector2D::set_useSideFriction)
        .Method("get_useSideBounce", &PlatformEffector2D::get_useSideBounce)
        .Method("set_useSideBounce", &PlatformEffector2D::set_useSideBounce)
        .Method("get_surfaceArc", &PlatformEffector2D::get_surfaceArc)
        .Method("set_surfaceArc", &PlatformEffector2D::set_surfaceArc)
        .Method("get_sideArc", &PlatformEffector2D::get_sideArc)
        .Method("set_sideArc", &PlatformEffector2D::set_sideArc)
        .Method("get_rotationalOffset", &PlatformEffector2D::get_rotationalOffset)
        .Method("set_rotationalOffset", &PlatformEffector2D::set_rotationalOffset);
}
void SurfaceEffector2D::DefineClass(ro2ded::ClassBuilder<SurfaceEffector2D>& c)
{
    // Three floats and three switches. useContactForce, useFriction and useBounce are independent
    // flags here; none of the setters looks at another.
    c.Name(kEngineAssembly, kEngineNamespace, "SurfaceEffector2D")
        .Parent<Effector2D>()
        .Sealed()
        .Constructor<>()
        .Method("get_speed", &SurfaceEffector2D::get_speed)
        .Method("set_speed", &SurfaceEffector2D::set_speed)
        .Method("get_speedVariation", &SurfaceEffector2D::get_speedVariation)
        .Method("set_speedVariation", &SurfaceEffector2D::set_speedVariation)
        .Method("get_forceScale", &SurfaceEffector2D::get_forceScale)
        .Method("set_forceScale", &SurfaceEffector2D::set_forceScale)
        .Method("get_useContactForce", &SurfaceEffector2D::get_useContactForce)
        .Method("set_useContactForce", &SurfaceEffector2D::set_useContactForce)
        .Method("get_useFriction", &SurfaceEffector2D::get_useFriction)
        .Method("set_useFriction", &SurfaceEffector2D::set_useFriction)
        .Method("get_useBounce", &SurfaceEffector2D::get_useBounce)
        .Method("set_useBounce", &SurfaceEffector2D::set_useBounce);
}

void DefineClass(ro2ded::ClassBuilder<CapsuleDirection2D>& c)
{
    // The values registered here are what the "[enum DazazEngine.CapsuleDirection2D]" contract of
    // the direction setter accepts. The registered name has to stay the same as the name in that
    // contract.
    c.Name(kEngineAssembly, kEngineNamespace, "CapsuleDirection2D")
        .Value("Vertical", CapsuleDirection2D::Vertical)
        .Value("Horizontal", CapsuleDirection2D::Horizontal);
}

void Collider2D::DefineClass(ro2ded::ClassBuilder<Collider2D>& c)
{
    using ContactsOnly = int32_t (Collider2D::*)(ContactPoint2DArray*);
    using CollidersOnly = int32_t (Collider2D::*)(Collider2DArray*);
    using FilteredContacts = int32_t (Collider2D::*)(ContactFilter2D, ContactPoint2DArray*);
    using FilteredColliders = int32_t (Collider2D::*)(ContactFilter2D, Collider2DArray*);
    // Several C++ members are published under one managed name, and their parameter lists keep the
    // overloads apart: Raycast has seven forms, Cast six and IsTouching three. GetContacts is
    // overloaded in C++ as well, so its address is ambiguous by itself; the casts to the four
    // pointer types declared above say which overload each line means.
    c.Name(kEngineAssembly, kEngineNamespace, "Collider2D")
        .Parent<Behaviour>()
        .Constructor<>()
        .Method("get_offset", &Collider2D::Collider2DGetOffset)
        .Method("set_offset", &Collider2D::Collider2DSetOffset)
        .Method("get_isTrigger", &Collider2D::get_isTrigger)
        .Method("set_isTrigger", &Collider2D::set_isTrigger)
        .Method("get_density", &Collider2D::get_density)
        .Method("set_density", &Collider2D::set_density)
        .Method("get_usedByEffector", &Collider2D::get_usedByEffector)
        .Method("set_usedByEffector", &Collider2D::set_usedByEffector)
        .Method("get_usedByComposite", &Collider2D::get_usedByComposite)
        .Method("set_usedByComposite", &Collider2D::set_usedByComposite)
        .Method("get_composite", &Collider2D::get_composite)
        .Method("get_attachedRigidbody", &Collider2D::get_attachedRigidbody)
        .Method("get_shapeCount", &Collider2D::get_shapeCount)
        .Method("get_bounds", &Collider2D::get_bounds)
        .Method("get_friction", &Collider2D::get_friction)
        .Method("get_bounciness", &Collider2D::get_bounciness)
        .Method("get_sharedMaterial", &Collider2D::get_sharedMaterial)
        .Method("set_sharedMaterial", &Collider2D::set_sharedMaterial)
        .Method("IsTouching", &Collider2D::IsTouching)
        .Method("IsTouching", &Collider2D::IsTouchingFilteredCollider)
        .Method("IsTouching", &Collider2D::IsTouchingFiltered)
        .Method("Internal_IsTouching", &Collider2D::Internal_IsTouching)
        .Method("IsTouchingLayers", &Collider2D::IsTouchingLayers)
        .Method("IsTouchingLayers", &Collider2D::IsTouchingLayersDefault)
        .Method("OverlapPoint", &Collider2D::OverlapPoint)
        .Method("OverlapCollider", &Collider2D::OverlapCollider)
        .Method("Internal_Raycast", &Collider2D::Internal_Raycast)
        .Method("Raycast", &Collider2D::RaycastFiltered)
        .Method("Raycast", &Collider2D::RaycastFilteredDefault)
        .Method("Raycast", &Collider2D::Raycast)
        .Method("Raycast", &Collider2D::RaycastMin)
        .Method("Raycast", &Collider2D::RaycastMask)
        .Method("Raycast", &Collider2D::RaycastDistance)
        .Method("Raycast", &Collider2D::RaycastDefault)
        .Method("Internal_Cast", &Collider2D::Internal_Cast)
        .Method("Cast", &Collider2D::CastFilteredSiblings)
        .Method("Cast", &Collider2D::CastFiltered)
        .Method("Cast", &Collider2D::CastFilteredDefault)
        .Method("Cast", &Collider2D::CastSiblings)
        .Method("Cast", &Collider2D::Cast)
        .Method("Cast", &Collider2D::CastDefault)
        .Method("GetContacts", static_cast<ContactsOnly>(&Collider2D::Collider2DGetContacts))
        .Method("GetContacts", static_cast<CollidersOnly>(&Collider2D::Collider2DGetContacts))
        .Method("GetContacts", static_cast<FilteredContacts>(&Collider2D::Collider2DGetContacts))
        .Method("GetContacts", static_cast<FilteredColliders>(&Collider2D::Collider2DGetContacts))
        .Method("Distance", &Collider2D::Collider2DDistance);
}

void CircleCollider2D::DefineClass(ro2ded::ClassBuilder<CircleCollider2D>& c)
{
    // Only the radius is its own; offset, trigger, material and the queries come from Collider2D.
    // The class is sealed, as is the box, while the 2D capsule is not.
    c.Name(kEngineAssembly, kEngineNamespace, "CircleCollider2D")
        .Parent<Collider2D>()
        .Sealed()
        .Constructor<>()
        .Method("get_radius", &CircleCollider2D::get_radius)
        .Method("set_radius", &CircleCollider2D::set_radius);
}

void CompositeCollider2D::DefineClass(ro2ded::ClassBuilder<CompositeCollider2D>& c)
{
    // The Internal_ methods are registered beside their checked counterparts, so both can be
    // called by name. Path and point counts have getters only, because the composite's geometry is
    // generated and not assigned.
    c.Name(kEngineAssembly, kEngineNamespace, "CompositeCollider2D")
        .Parent<Collider2D>()
        .Sealed()
        .Constructor<>()
        .Method("get_geometryType", &CompositeCollider2D::get_geometryType)
        .Method("set_geometryType", &CompositeCollider2D::set_geometryType)
        .Method("get_generationType", &CompositeCollider2D::get_generationType)
        .Method("set_generationType", &CompositeCollider2D::set_generationType)
        .Method("get_vertexDistance", &CompositeCollider2D::get_vertexDistance)
        .Method("set_vertexDistance", &CompositeCollider2D::set_vertexDistance)
        .Method("get_edgeRadius", &CompositeCollider2D::get_edgeRadius)
        .Method("set_edgeRadius", &CompositeCollider2D::set_edgeRadius)
        .Method("get_pathCount", &CompositeCollider2D::get_pathCount)
        .Method("get_pointCount", &CompositeCollider2D::get_pointCount)
        .Method("GenerateGeometry", &CompositeCollider2D::GenerateGeometry)
        .Method("Internal_GetPathPointCount", &CompositeCollider2D::Internal_GetPathPointCount)
        .Method("Internal_GetPath", &CompositeCollider2D::Internal_GetPath)
        .Method("GetPathPointCount", &CompositeCollider2D::GetPathPointCount)
        .Method("GetPath", &CompositeCollider2D::GetPath);
}

void DefineClass(ro2ded::ClassBuilder<CompositeCollider2D::GeometryType>& c)
{
    // The slash is the way a nested type is named, and the signature texts of the geometryType
    // accessors use the same form. A third value would also need the "[range 0 1]" contract of the
    // setter widened.
    c.Name(kEngineAssembly, kEngineNamespace, "CompositeCollider2D/GeometryType")
        .Value("Outlines", CompositeCollider2D::GeometryType::Outlines)
        .Value("Polygons", CompositeCollider2D::GeometryType::Polygons);
}
void DefineClass(ro2ded::ClassBuilder<CompositeCollider2D::GenerationType>& c)
{
    // Held to the range 0 to 1 by its setter, not by an enumeration contract, so registering
    // another value here does not by itself make the setter accept it.
    c.Name(kEngineAssembly, kEngineNamespace, "CompositeCollider2D/GenerationType")
        .Value("Synchronous", CompositeCollider2D::GenerationType::Synchronous)
        .Value("Manual", CompositeCollider2D::GenerationType::Manual);
}

void PolygonCollider2D::DefineClass(ro2ded::ClassBuilder<PolygonCollider2D>& c)
{
    // pathCount is settable here, unlike on the composite, so paths can be added before SetPath
    // fills them. The three CreatePrimitive members have different C++ names and share the managed
    // one.
    c.Name(kEngineAssembly, kEngineNamespace, "PolygonCollider2D")
        .Parent<Collider2D>()
        .Sealed()
        .Constructor<>()
        .Method("get_points", &PolygonCollider2D::get_points)
        .Method("set_points", &PolygonCollider2D::set_points)
        .Method("GetPath", &PolygonCollider2D::GetPath)
        .Method("SetPath", &PolygonCollider2D::SetPath)
        .Method("get_pathCount", &PolygonCollider2D::get_pathCount)
        .Method("set_pathCount", &PolygonCollider2D::set_pathCount)
        .Method("GetTotalPointCount", &PolygonCollider2D::GetTotalPointCount)
        .Method("get_autoTiling", &PolygonCollider2D::get_autoTiling)
        .Method("set_autoTiling", &PolygonCollider2D::set_autoTiling)
        .Method("CreatePrimitive", &PolygonCollider2D::CreatePrimitive)
        .Method("CreatePrimitive", &PolygonCollider2D::CreatePrimitiveScale)
        .Method("CreatePrimitive", &PolygonCollider2D::CreatePrimitiveDefault);
}

void DefineClass(ro2ded::ClassBuilder<RigidbodyType2D>& c)
{
    // bodyType's setter checks against these three values. Kinematic and Dynamic are also the two
    // that set_isKinematic chooses between; Static can only be set through bodyType.
    c.Name(kEngineAssembly, kEngineNamespace, "RigidbodyType2D")
        .Value("Dynamic", RigidbodyType2D::Dynamic)
        .Value("Kinematic", RigidbodyType2D::Kinematic)
        .Value("Static", RigidbodyType2D::Static);
}
void DefineClass(ro2ded::ClassBuilder<ForceMode2D>& c)
{
    // The members that add force let the mode through unchecked, so this registration gives names
    // to the values and does not limit them.
    c.Name(kEngineAssembly, kEngineNamespace, "ForceMode2D")
        .Value("Force", ForceMode2D::Force)
        .Value("Impulse", ForceMode2D::Impulse);
}
void DefineClass(ro2ded::ClassBuilder<RigidbodyConstraints2D>& c)
{
    // No contract names this enumeration: the constraints row in the body's list has three
    // columns, so combinations that are not listed here also pass the setter. The other modes of
    // the body accept listed values only.
    c.Name(kEngineAssembly, kEngineNamespace, "RigidbodyConstraints2D")
        .Value("None", RigidbodyConstraints2D::None)
        .Value("FreezePositionX", RigidbodyConstraints2D::FreezePositionX)
        .Value("FreezePositionY", RigidbodyConstraints2D::FreezePositionY)
        .Value("FreezePosition", RigidbodyConstraints2D::FreezePosition)
        .Value("FreezeRotation", RigidbodyConstraints2D::FreezeRotation)
        .Value("FreezeAll", RigidbodyConstraints2D::FreezeAll);
}
void DefineClass(ro2ded::ClassBuilder<RigidbodyInterpolation2D>& c)
{
    // The interpolation setter checks against this list through its contract, so a value left out
    // here would be refused even though the C++ enumeration has it.
    c.Name(kEngineAssembly, kEngineNamespace, "RigidbodyInterpolation2D")
        .Value("None", RigidbodyInterpolation2D::None)
        .Value("Interpolate", RigidbodyInterpolation2D::Interpolate)
        .Value("Extrapolate", RigidbodyInterpolation2D::Extrapolate);
}
void DefineClass(ro2ded::ClassBuilder<RigidbodySleepMode2D>& c)
{
    // Named by the contract of sleepMode. The name and the three values have to match what the
    // setter is meant to accept.
    c.Name(kEngineAssembly, kEngineNamespace, "RigidbodySleepMode2D")
        .Value("NeverSleep", RigidbodySleepMode2D::NeverSleep)
        .Value("StartAwake", RigidbodySleepMode2D::StartAwake)
        .Value("StartAsleep", RigidbodySleepMode2D::StartAsleep);
}
void DefineClass(ro2ded::ClassBuilder<CollisionDetectionMode2D>& c)
{
    // Named by the contract of collisionDetectionMode; with the two values registered here, the
    // setter takes those and refuses others.
    c.Name(kEngineAssembly, kEngineNamespace, "CollisionDetectionMode2D")
        .Value("Discrete", CollisionDetectionMode2D::Discrete)
        .Value("Continuous", CollisionDetectionMode2D::Continuous);
}

void Rigidbody2D::DefineClass(ro2ded::ClassBuilder<Rigidbody2D>& c)
{
// Third use of the body's lists, after slots and members. The expansion has neither semicolon nor
// comma, only two chained calls, so the rows can stand in the middle of the registration chain.
// The row for mass adds get_mass and set_mass.
#define RIGIDBODY2D_VALUE_METHODS(Type, Name, ManagedType, ...)                                                        \
    .Method("get_" #Name, &Rigidbody2D::get_##Name).Method("set_" #Name, &Rigidbody2D::set_##Name)
// Same result as the macro above, but the vector rows have a different shape, with the name first
// and no types, so they need a macro of their own.
#define RIGIDBODY2D_VECTOR_METHODS(Name, ...)                                                                          \
    .Method("get_" #Name, &Rigidbody2D::get_##Name).Method("set_" #Name, &Rigidbody2D::set_##Name)
// Each conversion is published twice: as a method on the body that returns the result, and as a
// static Internal_ form that takes the body and writes to a reference. GetPoint, for example, also
// gives Internal_GetPoint; both call the same slot.
#define RIGIDBODY2D_CONVERSION_METHODS(Name)                                                                           \
    .Method(#Name, &Rigidbody2D::Name).Method("Internal_" #Name, &Rigidbody2D::Internal_##Name)
    using ContactsOnly = int32_t (Rigidbody2D::*)(ContactPoint2DArray*);
    using CollidersOnly = int32_t (Rigidbody2D::*)(Collider2DArray*);
    using FilteredContacts = int32_t (Rigidbody2D::*)(ContactFilter2D, ContactPoint2DArray*);
    using FilteredColliders = int32_t (Rigidbody2D::*)(ContactFilter2D, Collider2DArray*);
    // The parent is Component and not Behaviour. The three lists are expanded inside the chain, so
    // a property added to a list is registered without an edit here; what follows by hand are
    // members outside the lists. isKinematic is published as a property of its own although it
    // only reads and writes bodyType. The casts at the end pick the GetContacts overloads.
    c.Name(kEngineAssembly, kEngineNamespace, "Rigidbody2D")
        .Parent<Component>()
        .Sealed()
        .Constructor<>() RIGIDBODY2D_VALUE_SLOTS(RIGIDBODY2D_VALUE_METHODS)
            RIGIDBODY2D_VECTOR_SLOTS(RIGIDBODY2D_VECTOR_METHODS)
                RIGIDBODY2D_CONVERSION_SLOTS(RIGIDBODY2D_CONVERSION_METHODS)
        .Method("get_worldCenterOfMass", &Rigidbody2D::get_worldCenterOfMass)
        .Method("get_attachedColliderCount", &Rigidbody2D::get_attachedColliderCount)
        .Method("get_sharedMaterial", &Rigidbody2D::get_sharedMaterial)
        .Method("set_sharedMaterial", &Rigidbody2D::set_sharedMaterial)
        .Method("get_isKinematic", &Rigidbody2D::Rigidbody2DGetKinematic)
        .Method("set_isKinematic", &Rigidbody2D::Rigidbody2DSetKinematic)
        .Method("MovePosition", &Rigidbody2D::MovePosition)
        .Method("MoveRotation", &Rigidbody2D::MoveRotation)
        .Method("IsSleeping", &Rigidbody2D::IsSleeping)
        .Method("IsAwake", &Rigidbody2D::IsAwake)
        .Method("Sleep", &Rigidbody2D::Sleep)
        .Method("WakeUp", &Rigidbody2D::WakeUp)
        .Method("GetAttachedColliders", &Rigidbody2D::GetAttachedColliders)
        .Method("IsTouching", &Rigidbody2D::IsTouching)
        .Method("IsTouching", &Rigidbody2D::IsTouchingFilteredCollider)
        .Method("IsTouching", &Rigidbody2D::IsTouchingFiltered)
        .Method("Internal_IsTouching", &Rigidbody2D::Internal_IsTouching)
        .Method("IsTouchingLayers", &Rigidbody2D::IsTouchingLayers)
        .Method("IsTouchingLayers", &Rigidbody2D::IsTouchingLayersDefault)
        .Method("OverlapPoint", &Rigidbody2D::OverlapPoint)
        .Method("OverlapCollider", &Rigidbody2D::OverlapCollider)
        .Method("Cast", &Rigidbody2D::Cast)
        .Method("Cast", &Rigidbody2D::CastDefault)
        .Method("Cast", &Rigidbody2D::CastFiltered)
        .Method("Cast", &Rigidbody2D::CastFilteredDefault)
        .Method("Internal_Cast", &Rigidbody2D::Internal_Cast)
        .Method("Distance", &Rigidbody2D::Distance)
        .Method("AddForce", &Rigidbody2D::AddForce)
        .Method("AddForce", &Rigidbody2D::AddForceDefault)
        .Method("AddRelativeForce", &Rigidbody2D::AddRelativeForce)
        .Method("AddRelativeForce", &Rigidbody2D::AddRelativeForceDefault)
        .Method("AddForceAtPosition", &Rigidbody2D::AddForceAtPosition)
        .Method("AddForceAtPosition", &Rigidbody2D::AddForceAtPositionDefault)
        .Method("AddTorque", &Rigidbody2D::AddTorque)
        .Method("AddTorque", &Rigidbody2D::AddTorqueDefault)
        .Method("GetContacts", static_cast<ContactsOnly>(&Rigidbody2D::Rigidbody2DGetContacts))
        .Method("GetContacts", static_cast<CollidersOnly>(&Rigidbody2D::Rigidbody2DGetContacts))
        .Method("GetContacts", static_cast<FilteredContacts>(&Rigidbody2D::Rigidbody2DGetContacts))
        .Method("GetContacts", static_cast<FilteredColliders>(&Rigidbody2D::Rigidbody2DGetContacts));
#undef RIGIDBODY2D_CONVERSION_METHODS
#undef RIGIDBODY2D_VECTOR_METHODS
#undef RIGIDBODY2D_VALUE_METHODS
}

void BoxCollider2D::DefineClass(ro2ded::ClassBuilder<BoxCollider2D>& c)
{
    // Size comes from the hand-written members with the class in their names, edgeRadius and
    // autoTiling from the collider list. All three appear to managed code as ordinary properties.
    c.Name(kEngineAssembly, kEngineNamespace, "BoxCollider2D")
        .Parent<Collider2D>()
        .Sealed()
        .Constructor<>()
        .Method("get_size", &BoxCollider2D::BoxCollider2DGetSize)
        .Method("set_size", &BoxCollider2D::BoxCollider2DSetSize)
        .Method("get_edgeRadius", &BoxCollider2D::get_edgeRadius)
        .Method("set_edgeRadius", &BoxCollider2D::set_edgeRadius)
        .Method("get_autoTiling", &BoxCollider2D::get_autoTiling)
        .Method("set_autoTiling", &BoxCollider2D::set_autoTiling);
}

void JointMotor2D::DefineClass(ro2ded::ClassBuilder<JointMotor2D>& c)
{
    // A record and not a component: it has fields and no parent. The hinge, slider and wheel
    // joints all use it, and only the wheel's setter checks it for finite values. The property is
    // called maxMotorTorque while the field is m_MaximumMotorForce, so search for both names.
    c.Name(kEngineAssembly, kEngineNamespace, "JointMotor2D")
        .Field("m_MotorSpeed", &JointMotor2D::m_MotorSpeed)
        .Field("m_MaximumMotorForce", &JointMotor2D::m_MaximumMotorForce)
        .Method("get_motorSpeed", &JointMotor2D::JointMotor2DGetMotorSpeed)
        .Method("set_motorSpeed", &JointMotor2D::JointMotor2DSetMotorSpeed)
        .Method("get_maxMotorTorque", &JointMotor2D::JointMotor2DGetMaxMotorTorque)
        .Method("set_maxMotorTorque", &JointMotor2D::JointMotor2DSetMaxMotorTorque);
}
void JointAngleLimits2D::DefineClass(ro2ded::ClassBuilder<JointAngleLimits2D>& c)
{
    // The limits of a hinge, given as angles; the slider has a separate record for distances. The
    // fields say lower and upper where the properties say min and max.
    c.Name(kEngineAssembly, kEngineNamespace, "JointAngleLimits2D")
        .Field("m_LowerAngle", &JointAngleLimits2D::m_LowerAngle)
        .Field("m_UpperAngle", &JointAngleLimits2D::m_UpperAngle)
        .Method("get_min", &JointAngleLimits2D::JointAngleLimits2DGetMin)
        .Method("set_min", &JointAngleLimits2D::JointAngleLimits2DSetMin)
        .Method("get_max", &JointAngleLimits2D::JointAngleLimits2DGetMax)
        .Method("set_max", &JointAngleLimits2D::JointAngleLimits2DSetMax);
}

void JointTranslationLimits2D::DefineClass(ro2ded::ClassBuilder<JointTranslationLimits2D>& c)
{
    // Has the same min and max properties as the angle limits but is a type of its own, so the
    // limits of a slider cannot be given to a hinge by mistake.
    c.Name(kEngineAssembly, kEngineNamespace, "JointTranslationLimits2D")
        .Field("m_LowerTranslation", &JointTranslationLimits2D::m_LowerTranslation)
        .Field("m_UpperTranslation", &JointTranslationLimits2D::m_UpperTranslation)
        .Method("get_min", &JointTranslationLimits2D::JointTranslationLimits2DGetMin)
        .Method("set_min", &JointTranslationLimits2D::JointTranslationLimits2DSetMin)
        .Method("get_max", &JointTranslationLimits2D::JointTranslationLimits2DGetMax)
        .Method("set_max", &JointTranslationLimits2D::JointTranslationLimits2DSetMax);
}
void JointSuspension2D::DefineClass(ro2ded::ClassBuilder<JointSuspension2D>& c)
{
    // Used by the wheel joint alone. The setter there takes the record as a whole, so to change
    // one value a caller reads the suspension, edits the copy and sets it again.
    c.Name(kEngineAssembly, kEngineNamespace, "JointSuspension2D")
        .Field("m_DampingRatio", &JointSuspension2D::m_DampingRatio)
        .Field("m_Frequency", &JointSuspension2D::m_Frequency)
        .Field("m_Angle", &JointSuspension2D::m_Angle)
        .Method("get_dampingRatio", &JointSuspension2D::JointSuspension2DGetDampingRatio)
        .Method("set_dampingRatio", &JointSuspension2D::JointSuspension2DSetDampingRatio)
        .Method("get_frequency", &JointSuspension2D::JointSuspension2DGetFrequency)
        .Method("set_frequency", &JointSuspension2D::JointSuspension2DSetFrequency)
        .Method("get_angle", &JointSuspension2D::JointSuspension2DGetAngle)
        .Method("set_angle", &JointSuspension2D::JointSuspension2DSetAngle);
}

void Joint2D::DefineClass(ro2ded::ClassBuilder<Joint2D>& c)
{
    // The reaction force and torque are each published twice: as a property that uses the fixed
    // time step and as a method that takes one. Left unsealed, since the joints below derive from
    // it directly or through AnchoredJoint2D.
    c.Name(kEngineAssembly, kEngineNamespace, "Joint2D")
        .Parent<Behaviour>()
        .Constructor<>()
        .Method("get_connectedBody", &Joint2D::get_connectedBody)
        .Method("set_connectedBody", &Joint2D::set_connectedBody)
        .Method("get_enableCollision", &Joint2D::get_enableCollision)
        .Method("set_enableCollision", &Joint2D::set_enableCollision)
        .Method("get_breakForce", &Joint2D::get_breakForce)
        .Method("set_breakForce", &Joint2D::set_breakForce)
        .Method("get_breakTorque", &Joint2D::get_breakTorque)
        .Method("set_breakTorque", &Joint2D::set_breakTorque)
        .Method("get_reactionForce", &Joint2D::Joint2DReactionForce)
        .Method("get_reactionTorque", &Joint2D::Joint2DReactionTorque)
        .Method("GetReactionForce", &Joint2D::Joint2DGetReactionForce)
        .Method("GetReactionTorque", &Joint2D::Joint2DGetReactionTorque);
}

void AnchoredJoint2D::DefineClass(ro2ded::ClassBuilder<AnchoredJoint2D>& c)
{
    // Adds the two anchors and the switch for configuring the connected one, for joints that are
    // fixed at a point on each body. TargetJoint2D and RelativeJoint2D derive from Joint2D
    // directly and do not have these.
    c.Name(kEngineAssembly, kEngineNamespace, "AnchoredJoint2D")
        .Parent<Joint2D>()
        .Constructor<>()
        .Method("get_anchor", &AnchoredJoint2D::get_anchor)
        .Method("set_anchor", &AnchoredJoint2D::set_anchor)
        .Method("get_connectedAnchor", &AnchoredJoint2D::get_connectedAnchor)
        .Method("set_connectedAnchor", &AnchoredJoint2D::set_connectedAnchor)
        .Method("get_autoConfigureConnectedAnchor", &AnchoredJoint2D::get_autoConfigureConnectedAnchor)
        .Method("set_autoConfigureConnectedAnchor", &AnchoredJoint2D::set_autoConfigureConnectedAnchor);
}

void HingeJoint2D::DefineClass(ro2ded::ClassBuilder<HingeJoint2D>& c)
{
    // The limits, the motor and their two switches are separate properties: writing the motor
    // record does not set useMotor on this side. The angle, speed and limit state are results of
    // the simulation and have getters only.
    c.Name(kEngineAssembly, kEngineNamespace, "HingeJoint2D")
        .Parent<AnchoredJoint2D>()
        .Sealed()
        .Constructor<>()
        .Method("get_useMotor", &HingeJoint2D::get_useMotor)
        .Method("set_useMotor", &HingeJoint2D::set_useMotor)
        .Method("get_useLimits", &HingeJoint2D::get_useLimits)
        .Method("set_useLimits", &HingeJoint2D::set_useLimits)
        .Method("get_motor", &HingeJoint2D::get_motor)
        .Method("set_motor", &HingeJoint2D::set_motor)
        .Method("get_limits", &HingeJoint2D::get_limits)
        .Method("set_limits", &HingeJoint2D::set_limits)
        .Method("get_limitState", &HingeJoint2D::get_limitState)
        .Method("get_referenceAngle", &HingeJoint2D::get_referenceAngle)
        .Method("get_jointAngle", &HingeJoint2D::get_jointAngle)
        .Method("get_jointSpeed", &HingeJoint2D::get_jointSpeed)
        .Method("GetMotorTorque", &HingeJoint2D::HingeJoint2DGetMotorTorque);
}

void SliderJoint2D::DefineClass(ro2ded::ClassBuilder<SliderJoint2D>& c)
{
    // Close to the hinge in its members, with three differences: the limits are a translation
    // record, the motor readout is a force, and the slide direction adds an angle with its own
    // automatic setting.
    c.Name(kEngineAssembly, kEngineNamespace, "SliderJoint2D")
        .Parent<AnchoredJoint2D>()
        .Sealed()
        .Constructor<>()
        .Method("get_autoConfigureAngle", &SliderJoint2D::get_autoConfigureAngle)
        .Method("set_autoConfigureAngle", &SliderJoint2D::set_autoConfigureAngle)
        .Method("get_angle", &SliderJoint2D::get_angle)
        .Method("set_angle", &SliderJoint2D::set_angle)
        .Method("get_useMotor", &SliderJoint2D::get_useMotor)
        .Method("set_useMotor", &SliderJoint2D::set_useMotor)
        .Method("get_useLimits", &SliderJoint2D::get_useLimits)
        .Method("set_useLimits", &SliderJoint2D::set_useLimits)
        .Method("get_motor", &SliderJoint2D::get_motor)
        .Method("set_motor", &SliderJoint2D::set_motor)
        .Method("get_limits", &SliderJoint2D::get_limits)
        .Method("set_limits", &SliderJoint2D::set_limits)
        .Method("get_limitState", &SliderJoint2D::get_limitState)
        .Method("get_referenceAngle", &SliderJoint2D::get_referenceAngle)
        .Method("get_jointTranslation", &SliderJoint2D::get_jointTranslation)
        .Method("get_jointSpeed", &SliderJoint2D::get_jointSpeed)
        .Method("GetMotorForce", &SliderJoint2D::SliderJoint2DGetMotorForce);
}

void SpringJoint2D::DefineClass(ro2ded::ClassBuilder<SpringJoint2D>& c)
{
    // Distance, damping ratio and frequency are floats with plain setters. The distance joint has
    // a distance and an automatic setting of the same names, but registers its own members, as the
    // two are not related by inheritance.
    c.Name(kEngineAssembly, kEngineNamespace, "SpringJoint2D")
        .Parent<AnchoredJoint2D>()
        .Sealed()
        .Constructor<>()
        .Method("get_autoConfigureDistance", &SpringJoint2D::get_autoConfigureDistance)
        .Method("set_autoConfigureDistance", &SpringJoint2D::set_autoConfigureDistance)
        .Method("get_distance", &SpringJoint2D::get_distance)
        .Method("set_distance", &SpringJoint2D::set_distance)
        .Method("get_dampingRatio", &SpringJoint2D::get_dampingRatio)
        .Method("set_dampingRatio", &SpringJoint2D::set_dampingRatio)
        .Method("get_frequency", &SpringJoint2D::get_frequency)
        .Method("set_frequency", &SpringJoint2D::set_frequency);
}

void TargetJoint2D::DefineClass(ro2ded::ClassBuilder<TargetJoint2D>& c)
{
    // Derives from Joint2D and so registers an anchor of its own instead of inheriting one. Both
    // anchor and target refuse values that are not finite; the limits and spring values are
    // clamped by the joint.
    c.Name(kEngineAssembly, kEngineNamespace, "TargetJoint2D")
        .Parent<Joint2D>()
        .Sealed()
        .Constructor<>()
        .Method("get_anchor", &TargetJoint2D::get_anchor)
        .Method("set_anchor", &TargetJoint2D::set_anchor)
        .Method("get_target", &TargetJoint2D::get_target)
        .Method("set_target", &TargetJoint2D::set_target)
        .Method("get_autoConfigureTarget", &TargetJoint2D::get_autoConfigureTarget)
        .Method("set_autoConfigureTarget", &TargetJoint2D::set_autoConfigureTarget)
        .Method("get_maxForce", &TargetJoint2D::get_maxForce)
        .Method("set_maxForce", &TargetJoint2D::set_maxForce)
        .Method("get_dampingRatio", &TargetJoint2D::get_dampingRatio)
        .Method("set_dampingRatio", &TargetJoint2D::set_dampingRatio)
        .Method("get_frequency", &TargetJoint2D::get_frequency)
        .Method("set_frequency", &TargetJoint2D::set_frequency);
}

void FixedJoint2D::DefineClass(ro2ded::ClassBuilder<FixedJoint2D>& c)
{
    // Damping ratio and frequency can be set, the reference angle can only be read. The anchors
    // come from the parent.
    c.Name(kEngineAssembly, kEngineNamespace, "FixedJoint2D")
        .Parent<AnchoredJoint2D>()
        .Sealed()
        .Constructor<>()
        .Method("get_dampingRatio", &FixedJoint2D::get_dampingRatio)
        .Method("set_dampingRatio", &FixedJoint2D::set_dampingRatio)
        .Method("get_frequency", &FixedJoint2D::get_frequency)
        .Method("set_frequency", &FixedJoint2D::set_frequency)
        .Method("get_referenceAngle", &FixedJoint2D::get_referenceAngle);
}

void WheelJoint2D::DefineClass(ro2ded::ClassBuilder<WheelJoint2D>& c)
{
    // Suspension and motor are exchanged as whole records, and both setters refuse values that are
    // not finite. The wheel has no limits record, unlike hinge and slider, and its two speeds are
    // separate readouts: one along the suspension and one of rotation.
    c.Name(kEngineAssembly, kEngineNamespace, "WheelJoint2D")
        .Parent<AnchoredJoint2D>()
        .Sealed()
        .Constructor<>()
        .Method("get_suspension", &WheelJoint2D::get_suspension)
        .Method("set_suspension", &WheelJoint2D::set_suspension)
        .Method("get_useMotor", &WheelJoint2D::get_useMotor)
        .Method("set_useMotor", &WheelJoint2D::set_useMotor)
        .Method("get_motor", &WheelJoint2D::get_motor)
        .Method("set_motor", &WheelJoint2D::set_motor)
        .Method("get_jointTranslation", &WheelJoint2D::get_jointTranslation)
        .Method("get_jointLinearSpeed", &WheelJoint2D::get_jointLinearSpeed)
        .Method("get_jointSpeed", &WheelJoint2D::get_jointSpeed)
        .Method("get_jointAngle", &WheelJoint2D::get_jointAngle)
        .Method("GetMotorTorque", &WheelJoint2D::WheelJoint2DGetMotorTorque);
}

void MeshCollider::DefineClass(ro2ded::ClassBuilder<MeshCollider>& c)
{
    // A 3D collider, so the parent is Collider and not Collider2D. The mesh is a reference, the
    // other three properties are plain values that the engine receives unaltered.
    c.Name(kEngineAssembly, kEngineNamespace, "MeshCollider")
        .Parent<Collider>()
        .Constructor<>()
        .Method("get_sharedMesh", &MeshCollider::get_sharedMesh)
        .Method("set_sharedMesh", &MeshCollider::set_sharedMesh)
        .Method("get_convex", &MeshCollider::get_convex)
        .Method("set_convex", &MeshCollider::set_convex)
        .Method("get_inflateMesh", &MeshCollider::get_inflateMesh)
        .Method("set_inflateMesh", &MeshCollider::set_inflateMesh)
        .Method("get_skinWidth", &MeshCollider::get_skinWidth)
        .Method("set_skinWidth", &MeshCollider::set_skinWidth);
}

void CapsuleCollider2D::DefineClass(ro2ded::ClassBuilder<CapsuleCollider2D>& c)
{
    // Not sealed, unlike the circle, box, polygon, edge and composite colliders. Both of its
    // setters are checked, the size for finite values and the direction against its enumeration.
    c.Name(kEngineAssembly, kEngineNamespace, "CapsuleCollider2D")
        .Parent<Collider2D>()
        .Constructor<>()
        .Method("get_size", &CapsuleCollider2D::get_size)
        .Method("set_size", &CapsuleCollider2D::set_size)
        .Method("get_direction", &CapsuleCollider2D::get_direction)
        .Method("set_direction", &CapsuleCollider2D::set_direction);
}

void DistanceJoint2D::DefineClass(ro2ded::ClassBuilder<DistanceJoint2D>& c)
{
    // Adds a distance and two switches to the anchors it inherits. It is left unsealed, as are the
    // friction and relative joints, while the remaining concrete joints here are sealed.
    c.Name(kEngineAssembly, kEngineNamespace, "DistanceJoint2D")
        .Parent<AnchoredJoint2D>()
        .Constructor<>()
        .Method("get_autoConfigureDistance", &DistanceJoint2D::get_autoConfigureDistance)
        .Method("set_autoConfigureDistance", &DistanceJoint2D::set_autoConfigureDistance)
        .Method("get_distance", &DistanceJoint2D::get_distance)
        .Method("set_distance", &DistanceJoint2D::set_distance)
        .Method("get_maxDistanceOnly", &DistanceJoint2D::get_maxDistanceOnly)
        .Method("set_maxDistanceOnly", &DistanceJoint2D::set_maxDistanceOnly);
}

void FrictionJoint2D::DefineClass(ro2ded::ClassBuilder<FrictionJoint2D>& c)
{
    // Only two limits of its own, force and torque; where they act is given by the anchors
    // inherited from AnchoredJoint2D.
    c.Name(kEngineAssembly, kEngineNamespace, "FrictionJoint2D")
        .Parent<AnchoredJoint2D>()
        .Constructor<>()
        .Method("get_maxForce", &FrictionJoint2D::get_maxForce)
        .Method("set_maxForce", &FrictionJoint2D::set_maxForce)
        .Method("get_maxTorque", &FrictionJoint2D::get_maxTorque)
        .Method("set_maxTorque", &FrictionJoint2D::set_maxTorque);
}

void EdgeCollider2D::DefineClass(ro2ded::ClassBuilder<EdgeCollider2D>& c)
{
    // Edge and point counts have no setters: they follow from the points array, which is set as a
    // whole. Reset is published as an ordinary method.
    c.Name(kEngineAssembly, kEngineNamespace, "EdgeCollider2D")
        .Parent<Collider2D>()
        .Sealed()
        .Constructor<>()
        .Method("Reset", &EdgeCollider2D::Reset)
        .Method("get_edgeRadius", &EdgeCollider2D::get_edgeRadius)
        .Method("set_edgeRadius", &EdgeCollider2D::set_edgeRadius)
        .Method("get_edgeCount", &EdgeCollider2D::get_edgeCount)
        .Method("get_pointCount", &EdgeCollider2D::get_pointCount)
        .Method("get_points", &EdgeCollider2D::get_points)
        .Method("set_points", &EdgeCollider2D::set_points);
}

void RelativeJoint2D::DefineClass(ro2ded::ClassBuilder<RelativeJoint2D>& c)
{
    // The goal is given as a linear and an angular offset, both checked for finite values, and the
    // resulting target can be read but not set. The parent is Joint2D, so there are no anchors.
    c.Name(kEngineAssembly, kEngineNamespace, "RelativeJoint2D")
        .Parent<Joint2D>()
        .Constructor<>()
        .Method("get_maxForce", &RelativeJoint2D::get_maxForce)
        .Method("set_maxForce", &RelativeJoint2D::set_maxForce)
        .Method("get_maxTorque", &RelativeJoint2D::get_maxTorque)
        .Method("set_maxTorque", &RelativeJoint2D::set_maxTorque)
        .Method("get_correctionScale", &RelativeJoint2D::get_correctionScale)
        .Method("set_correctionScale", &RelativeJoint2D::set_correctionScale)
        .Method("get_autoConfigureOffset", &RelativeJoint2D::get_autoConfigureOffset)
        .Method("set_autoConfigureOffset", &RelativeJoint2D::set_autoConfigureOffset)
        .Method("get_linearOffset", &RelativeJoint2D::get_linearOffset)
        .Method("set_linearOffset", &RelativeJoint2D::set_linearOffset)
        .Method("get_angularOffset", &RelativeJoint2D::get_angularOffset)
        .Method("set_angularOffset", &RelativeJoint2D::set_angularOffset)
        .Method("get_target", &RelativeJoint2D::get_target);
}

void CharacterController::DefineClass(ro2ded::ClassBuilder<CharacterController>& c)
{
    // A collider by parentage, so it inherits the members of Collider. SimpleMove and Move are the
    // published names of the two longer C++ ones. Grounded state, velocity and collision flags are
    // readouts without setters.
    c.Name(kEngineAssembly, kEngineNamespace, "CharacterController")
        .Parent<Collider>()
        .Constructor<>()
        .Method("SimpleMove", &CharacterController::CharacterControllerSimpleMove)
        .Method("Move", &CharacterController::CharacterControllerMove)
        .Method("get_isGrounded", &CharacterController::get_isGrounded)
        .Method("get_velocity", &CharacterController::get_velocity)
        .Method("get_collisionFlags", &CharacterController::get_collisionFlags)
        .Method("get_radius", &CharacterController::get_radius)
        .Method("set_radius", &CharacterController::set_radius)
        .Method("get_height", &CharacterController::get_height)
        .Method("set_height", &CharacterController::set_height)
        .Method("get_center", &CharacterController::get_center)
        .Method("set_center", &CharacterController::set_center)
        .Method("get_slopeLimit", &CharacterController::get_slopeLimit)
        .Method("set_slopeLimit", &CharacterController::set_slopeLimit)
        .Method("get_stepOffset", &CharacterController::get_stepOffset)
        .Method("set_stepOffset", &CharacterController::set_stepOffset)
        .Method("get_skinWidth", &CharacterController::get_skinWidth)
        .Method("set_skinWidth", &CharacterController::set_skinWidth)
        .Method("get_minMoveDistance", &CharacterController::get_minMoveDistance)
        .Method("set_minMoveDistance", &CharacterController::set_minMoveDistance)
        .Method("get_detectCollisions", &CharacterController::get_detectCollisions)
        .Method("set_detectCollisions", &CharacterController::set_detectCollisions)
        .Method("get_enableOverlapRecovery", &CharacterController::get_enableOverlapRecovery)
        .Method("set_enableOverlapRecovery", &CharacterController::set_enableOverlapRecovery);
}

void WheelFrictionCurve::DefineClass(ro2ded::ClassBuilder<WheelFrictionCurve>& c)
{
    // Describes a friction curve by two points and a stiffness: slip and value at the extremum,
    // then slip and value at the asymptote. A wheel has one curve for the forward and one for the
    // sideways direction, each set as a whole record.
    c.Name(kEngineAssembly, kEngineNamespace, "WheelFrictionCurve")
        .Field("m_ExtremumSlip", &WheelFrictionCurve::m_ExtremumSlip)
        .Field("m_ExtremumValue", &WheelFrictionCurve::m_ExtremumValue)
        .Field("m_AsymptoteSlip", &WheelFrictionCurve::m_AsymptoteSlip)
        .Field("m_AsymptoteValue", &WheelFrictionCurve::m_AsymptoteValue)
        .Field("m_Stiffness", &WheelFrictionCurve::m_Stiffness)
        .Method("get_extremumSlip", &WheelFrictionCurve::WheelFrictionCurveGetExtremumSlip)
        .Method("set_extremumSlip", &WheelFrictionCurve::WheelFrictionCurveSetExtremumSlip)
        .Method("get_extremumValue", &WheelFrictionCurve::WheelFrictionCurveGetExtremumValue)
        .Method("set_extremumValue", &WheelFrictionCurve::WheelFrictionCurveSetExtremumValue)
        .Method("get_asymptoteSlip", &WheelFrictionCurve::WheelFrictionCurveGetAsymptoteSlip)
        .Method("set_asymptoteSlip", &WheelFrictionCurve::WheelFrictionCurveSetAsymptoteSlip)
        .Method("get_asymptoteValue", &WheelFrictionCurve::WheelFrictionCurveGetAsymptoteValue)
        .Method("set_asymptoteValue", &WheelFrictionCurve::WheelFrictionCurveSetAsymptoteValue)
        .Method("get_stiffness", &WheelFrictionCurve::WheelFrictionCurveGetStiffness)
        .Method("set_stiffness", &WheelFrictionCurve::WheelFrictionCurveSetStiffness);
}

void WheelHit::DefineClass(ro2ded::ClassBuilder<WheelHit>& c)
{
    // Filled by GetGroundHit. The setters change only the record a caller holds; no slot here
    // takes a WheelHit back into the wheel. The collider is the one object reference among the
    // fields, the others are vectors and floats.
    c.Name(kEngineAssembly, kEngineNamespace, "WheelHit")
        .Field("m_Point", &WheelHit::m_Point)
        .Field("m_Normal", &WheelHit::m_Normal)
        .Field("m_ForwardDir", &WheelHit::m_ForwardDir)
        .Field("m_SidewaysDir", &WheelHit::m_SidewaysDir)
        .Field("m_Force", &WheelHit::m_Force)
        .Field("m_ForwardSlip", &WheelHit::m_ForwardSlip)
        .Field("m_SidewaysSlip", &WheelHit::m_SidewaysSlip)
        .Field("m_Collider", &WheelHit::m_Collider)
        .Method("get_collider", &WheelHit::WheelHitGetCollider)
        .Method("set_collider", &WheelHit::WheelHitSetCollider)
        .Method("get_point", &WheelHit::WheelHitGetPoint)
        .Method("set_point", &WheelHit::WheelHitSetPoint)
        .Method("get_normal", &WheelHit::WheelHitGetNormal)
        .Method("set_normal", &WheelHit::WheelHitSetNormal)
        .Method("get_forwardDir", &WheelHit::WheelHitGetForwardDir)
        .Method("set_forwardDir", &WheelHit::WheelHitSetForwardDir)
        .Method("get_sidewaysDir", &WheelHit::WheelHitGetSidewaysDir)
        .Method("set_sidewaysDir", &WheelHit::WheelHitSetSidewaysDir)
        .Method("get_force", &WheelHit::WheelHitGetForce)
        .Method("set_force", &WheelHit::WheelHitSetForce)
        .Method("get_forwardSlip", &WheelHit::WheelHitGetForwardSlip)
        .Method("set_forwardSlip", &WheelHit::WheelHitSetForwardSlip)
        .Method("get_sidewaysSlip", &WheelHit::WheelHitGetSidewaysSlip)
        .Method("set_sidewaysSlip", &WheelHit::WheelHitSetSidewaysSlip);
}

void ClothSkinningCoefficient::DefineClass(ro2ded::ClassBuilder<ClothSkinningCoefficient>& c)
{
    // Two public fields without accessors, so managed code reads and writes them directly. The
    // cloth exchanges these records as an array through its coefficients property.
    c.Name(kEngineAssembly, kEngineNamespace, "ClothSkinningCoefficient")
        .Field("maxDistance", &ClothSkinningCoefficient::maxDistance)
        .Field("collisionSphereDistance", &ClothSkinningCoefficient::collisionSphereDistance);
}

void ClothSphereColliderPair::DefineClass(ro2ded::ClassBuilder<ClothSphereColliderPair>& c)
{
    using P = ClothSphereColliderPair;
    // The fields are marked private for managed code, which reaches them through the first and
    // second properties. The two constructors allow a pair made from one sphere or from two.
    c.Name(kEngineAssembly, kEngineNamespace, "ClothSphereColliderPair")
        .Field("m_First", &P::m_First, ro2ded::kFieldPrivate)
        .Field("m_Second", &P::m_Second, ro2ded::kFieldPrivate)
        .Constructor<SphereCollider*>()
        .Constructor<SphereCollider*, SphereCollider*>()
        .Method("get_first", &P::ClothSphereColliderPairGetFirst)
        .Method("set_first", &P::ClothSphereColliderPairSetFirst)
        .Method("get_second", &P::ClothSphereColliderPairGetSecond)
        .Method("set_second", &P::ClothSphereColliderPairSetSecond);
}

void Cloth::DefineClass(ro2ded::ClassBuilder<Cloth>& c)
{
    // The parent is Component, so the enabled property is registered here by the cloth itself.
    // SetEnabledFading appears twice, once with a time and once with the default of half a second.
    // Vertices and normals have getters only, the coefficients and the two collider sets can be
    // exchanged as arrays.
    c.Name(kEngineAssembly, kEngineNamespace, "Cloth")
        .Parent<Component>()
        .Constructor<>()
        .Method("get_sleepThreshold", &Cloth::get_sleepThreshold)
        .Method("set_sleepThreshold", &Cloth::set_sleepThreshold)
        .Method("get_bendingStiffness", &Cloth::get_bendingStiffness)
        .Method("set_bendingStiffness", &Cloth::set_bendingStiffness)
        .Method("get_stretchingStiffness", &Cloth::get_stretchingStiffness)
        .Method("set_stretchingStiffness", &Cloth::set_stretchingStiffness)
        .Method("get_damping", &Cloth::get_damping)
        .Method("set_damping", &Cloth::set_damping)
        .Method("get_externalAcceleration", &Cloth::get_externalAcceleration)
        .Method("set_externalAcceleration", &Cloth::set_externalAcceleration)
        .Method("get_randomAcceleration", &Cloth::get_randomAcceleration)
        .Method("set_randomAcceleration", &Cloth::set_randomAcceleration)
        .Method("get_useGravity", &Cloth::get_useGravity)
        .Method("set_useGravity", &Cloth::set_useGravity)
        .Method("get_enabled", &Cloth::get_enabled)
        .Method("set_enabled", &Cloth::set_enabled)
        .Method("get_vertices", &Cloth::get_vertices)
        .Method("get_normals", &Cloth::get_normals)
        .Method("get_friction", &Cloth::get_friction)
        .Method("set_friction", &Cloth::set_friction)
        .Method("get_collisionMassScale", &Cloth::get_collisionMassScale)
        .Method("set_collisionMassScale", &Cloth::set_collisionMassScale)
        .Method("get_useContinuousCollision", &Cloth::get_useContinuousCollision)
        .Method("set_useContinuousCollision", &Cloth::set_useContinuousCollision)
        .Method("get_useVirtualParticles", &Cloth::get_useVirtualParticles)
        .Method("set_useVirtualParticles", &Cloth::set_useVirtualParticles)
        .Method("ClothClearTransformMotion", &Cloth::ClothClearTransformMotion)
        .Method("get_coefficients", &Cloth::get_coefficients)
        .Method("set_coefficients", &Cloth::set_coefficients)
        .Method("get_worldVelocityScale", &Cloth::get_worldVelocityScale)
        .Method("set_worldVelocityScale", &Cloth::set_worldVelocityScale)
        .Method("get_worldAccelerationScale", &Cloth::get_worldAccelerationScale)
        .Method("set_worldAccelerationScale", &Cloth::set_worldAccelerationScale)
        .Method("SetEnabledFading", &Cloth::SetEnabledFading)
        .Method("SetEnabledFading", &Cloth::SetEnabledFadingDefault)
        .Method("get_solverFrequency", &Cloth::get_solverFrequency)
        .Method("set_solverFrequency", &Cloth::set_solverFrequency)
        .Method("get_capsuleColliders", &Cloth::get_capsuleColliders)
        .Method("set_capsuleColliders", &Cloth::set_capsuleColliders)
        .Method("get_sphereColliders", &Cloth::get_sphereColliders)
        .Method("set_sphereColliders", &Cloth::set_sphereColliders);
}

void WheelCollider::DefineClass(ro2ded::ClassBuilder<WheelCollider>& c)
{
    // sprungMass, rpm and the grounded state are results and have no setters. GetGroundHit and
    // GetWorldPose take references, so managed code sees by-reference parameters that it has to
    // supply. Adding a wheel property means a slot row, a member row and the two lines here.
    c.Name(kEngineAssembly, kEngineNamespace, "WheelCollider")
        .Parent<Collider>()
        .Constructor<>()
        .Method("get_center", &WheelCollider::get_center)
        .Method("set_center", &WheelCollider::set_center)
        .Method("get_radius", &WheelCollider::get_radius)
        .Method("set_radius", &WheelCollider::set_radius)
        .Method("get_suspensionDistance", &WheelCollider::get_suspensionDistance)
        .Method("set_suspensionDistance", &WheelCollider::set_suspensionDistance)
        .Method("get_suspensionSpring", &WheelCollider::get_suspensionSpring)
        .Method("set_suspensionSpring", &WheelCollider::set_suspensionSpring)
        .Method("get_forceAppPointDistance", &WheelCollider::get_forceAppPointDistance)
        .Method("set_forceAppPointDistance", &WheelCollider::set_forceAppPointDistance)
        .Method("get_mass", &WheelCollider::get_mass)
        .Method("set_mass", &WheelCollider::set_mass)
        .Method("get_wheelDampingRate", &WheelCollider::get_wheelDampingRate)
        .Method("set_wheelDampingRate", &WheelCollider::set_wheelDampingRate)
        .Method("get_forwardFriction", &WheelCollider::get_forwardFriction)
        .Method("set_forwardFriction", &WheelCollider::set_forwardFriction)
        .Method("get_sidewaysFriction", &WheelCollider::get_sidewaysFriction)
        .Method("set_sidewaysFriction", &WheelCollider::set_sidewaysFriction)
        .Method("get_motorTorque", &WheelCollider::get_motorTorque)
        .Method("set_motorTorque", &WheelCollider::set_motorTorque)
        .Method("get_brakeTorque", &WheelCollider::get_brakeTorque)
        .Method("set_brakeTorque", &WheelCollider::set_brakeTorque)
        .Method("get_steerAngle", &WheelCollider::get_steerAngle)
        .Method("set_steerAngle", &WheelCollider::set_steerAngle)
        .Method("get_isGrounded", &WheelCollider::get_isGrounded)
        .Method("ConfigureVehicleSubsteps", &WheelCollider::ConfigureVehicleSubsteps)
        .Method("get_sprungMass", &WheelCollider::get_sprungMass)
        .Method("GetGroundHit", &WheelCollider::GetGroundHit)
        .Method("GetWorldPose", &WheelCollider::GetWorldPose)
        .Method("get_rpm", &WheelCollider::get_rpm);
}

} // namespace DazazEngine
