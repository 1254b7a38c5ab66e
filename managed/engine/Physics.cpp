/*
 * Connects the script-side physics classes to the engine: bodies, colliders, materials, hit and
 * collision records, and the static query functions. The PhysicsCalls namespace holds the table of
 * engine entries, bound by script signature text, with rules on many of the values that go in. The
 * methods below are mostly thin: they turn values into addresses, fill in default arguments and
 * forward, with the short overloads passing through the fullest one of their family. The collision
 * and hit records answer from fields they already hold and go to the engine for what hangs off the
 * collider or body. The DefineClass functions then register names, fields and overloads for
 * scripts.
 */
#include "managed/engine/Physics.h"

#include <limits>

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/PhysicsComponents.h"
#include "managed/engine/Renderer.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace PhysicsCalls
{
// Sig must match the signature text handed to the constructor, parameter by parameter. Instance
// entries take the object as first parameter, while the static Physics entries start straight with
// their arguments.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// Values the engine would store as they come (a NaN threshold, friction or
// density spreads through every later step) are refused where they enter.
template <typename Sig> using Checked = ro2ded::CheckedInternalCall<Sig>;
// Literals placed side by side join at compile time: PHYSICS_CALL("get_sleepThreshold()") becomes
// "DazazEngine.Physics::get_sleepThreshold()". The helper macros below rely on the same joining,
// so they can be dropped between pieces of a signature.
#define PHYSICS_CALL(name) "DazazEngine.Physics::" name
// Shorthands for the script type names that recur in the query signatures. A trailing "&" marks a
// value passed by address, matching a pointer in Sig, and "[]" marks a managed array. They are
// undefined after the Physics block because such short names would clash easily.
#define V3 "DazazEngine.Vector3&"
#define QT "DazazEngine.Quaternion&"
#define HIT "DazazEngine.RaycastHit&"
#define HITS "DazazEngine.RaycastHit[]"
#define COLS "DazazEngine.Collider[]"
// The closing part shared by the casts: distance, layer mask and trigger choice. It contains the
// final parenthesis, so a signature that ends in TAIL must not add its own.
#define TAIL "System.Single,System.Int32,DazazEngine.QueryTriggerInteraction)"
// The same ending without a distance, for the check and overlap queries, which test a shape where
// it stands instead of sweeping it. It closes the parenthesis too.
#define MASK_TAIL "System.Int32,DazazEngine.QueryTriggerInteraction)"
// Expands to "DazazEngine.Physics::INTERNAL_get_gravity(DazazEngine.Vector3&)". Vectors are
// returned through a pointer to the caller's variable, which is why this entry returns void.
Call<void(Vector3*)> getGravity(PHYSICS_CALL("INTERNAL_get_gravity(" V3 ")"));
// Gravity accelerates every body each step: its bound is a force's, as the
// stored settings' is.
Checked<void(Vector3*)> setGravity(PHYSICS_CALL("INTERNAL_set_gravity(" V3 ")"), "[range -force force]");
Call<float()> getDefaultContactOffset(PHYSICS_CALL("get_defaultContactOffset()"));
// "[finite]" turns away NaN and the infinities and nothing else. The number's sign and size are
// left for the engine to judge.
Checked<void(float)> setDefaultContactOffset(PHYSICS_CALL("set_defaultContactOffset(System.Single)"), "[finite]");
Call<float()> getBounceThreshold(PHYSICS_CALL("get_bounceThreshold()"));
Checked<void(float)> setBounceThreshold(PHYSICS_CALL("set_bounceThreshold(System.Single)"), "[finite]");
Call<int32_t()> getDefaultSolverIterations(PHYSICS_CALL("get_defaultSolverIterations()"));
// The iteration counts are integers, for which a test for NaN or infinity has no meaning, so these
// setters use the plain call.
Call<void(int32_t)> setDefaultSolverIterations(PHYSICS_CALL("set_defaultSolverIterations(System.Int32)"));
Call<int32_t()> getDefaultSolverVelocityIterations(PHYSICS_CALL("get_defaultSolverVelocityIterations()"));
Call<void(int32_t)>
    setDefaultSolverVelocityIterations(PHYSICS_CALL("set_defaultSolverVelocityIterations(System.Int32)"));
Call<float()> getSleepThreshold(PHYSICS_CALL("get_sleepThreshold()"));
Checked<void(float)> setSleepThreshold(PHYSICS_CALL("set_sleepThreshold(System.Single)"), "[finite]");
Call<bool()> getQueriesHitTriggers(PHYSICS_CALL("get_queriesHitTriggers()"));
Call<void(bool)> setQueriesHitTriggers(PHYSICS_CALL("set_queriesHitTriggers(System.Boolean)"));
Call<bool()> getQueriesHitBackfaces(PHYSICS_CALL("get_queriesHitBackfaces()"));
Call<void(bool)> setQueriesHitBackfaces(PHYSICS_CALL("set_queriesHitBackfaces(System.Boolean)"));
// The flag carries the direction of the change: true makes the pair ignore each other and false
// makes it collide again. One entry therefore serves both, and the overload without a flag passes
// true.
Call<void(Collider*, Collider*, bool)>
    ignoreCollision(PHYSICS_CALL("IgnoreCollision(DazazEngine.Collider,DazazEngine.Collider,System.Boolean)"));
Call<void(int32_t, int32_t, bool)>
    ignoreLayerCollision(PHYSICS_CALL("IgnoreLayerCollision(System.Int32,System.Int32,System.Boolean)"));
Call<bool(int32_t, int32_t)>
    getIgnoreLayerCollision(PHYSICS_CALL("GetIgnoreLayerCollision(System.Int32,System.Int32)"));

// Joined up, the text reads
// "DazazEngine.Physics::INTERNAL_CALL_Internal_RaycastTest(DazazEngine.Vector3&,DazazEngine.Vector3&,System.Single,System.Int32,DazazEngine.QueryTriggerInteraction)".
// The rule for maxDistance is "[notnan]" and not "[finite]", since the overloads without a
// distance pass infinity and "[finite]" would turn them all away. The two "[any]" entries stand
// for the mask and the trigger choice, which are integers.
Checked<bool(Vector3*, Vector3*, float, int32_t, int32_t)>
    raycastTest(PHYSICS_CALL("INTERNAL_CALL_Internal_RaycastTest(" V3 "," V3 "," TAIL),
                "Raycast(maxDistance)[notnan] [any] [any]");
// Differs from the test above by the RaycastHit&, through which the engine reports what was hit.
// The bool still says whether there was a hit.
Checked<bool(Vector3*, Vector3*, RaycastHit*, float, int32_t, int32_t)>
    raycast(PHYSICS_CALL("INTERNAL_CALL_Internal_Raycast(" V3 "," V3 "," HIT "," TAIL),
            "Raycast(maxDistance)[notnan] [any] [any]");
// The result is a managed array, so a refused call has no natural empty answer and gives null. The
// public wrapper passes the result through NoHitsWhenRefused for that reason.
Checked<RaycastHitArray*(Vector3*, Vector3*, float, int32_t, int32_t)>
    raycastAll(PHYSICS_CALL("INTERNAL_CALL_RaycastAll(" V3 "," V3 "," TAIL),
               "RaycastAll(maxDistance)[notnan] [any] [any]");
// The caller supplies the array and gets a count back, so repeated queries can reuse one buffer.
// The count, not the array's length, says how many entries belong to the query.
Checked<int32_t(Vector3*, Vector3*, RaycastHitArray*, float, int32_t, int32_t)>
    raycastNonAlloc(PHYSICS_CALL("INTERNAL_CALL_RaycastNonAlloc(" V3 "," V3 "," HITS "," TAIL),
                    "RaycastNonAlloc(maxDistance)[notnan] [any] [any]");
// The two points and the radius describe the capsule, and the vector after the radius is the
// direction it is swept in. The sphere casts below use this entry as well, giving the same point
// twice.
Checked<bool(Vector3*, Vector3*, float, Vector3*, RaycastHit*, float, int32_t, int32_t)>
    capsuleCast(PHYSICS_CALL("INTERNAL_CALL_Internal_CapsuleCast(" V3 "," V3 ",System.Single," V3 "," HIT "," TAIL),
                "CapsuleCast(maxDistance)[notnan] [any] [any]");
Checked<RaycastHitArray*(Vector3*, Vector3*, float, Vector3*, float, int32_t, int32_t)>
    capsuleCastAll(PHYSICS_CALL("INTERNAL_CALL_CapsuleCastAll(" V3 "," V3 ",System.Single," V3 "," TAIL),
                   "CapsuleCastAll(maxDistance)[notnan] [any] [any]");
// The results array stands between direction and distance, where the single-hit form has its
// RaycastHit&. Pointers of different types in Sig help here: exchanging the two would not compile
// in the wrapper.
Checked<int32_t(Vector3*, Vector3*, float, Vector3*, RaycastHitArray*, float, int32_t, int32_t)> capsuleCastNonAlloc(
    PHYSICS_CALL("INTERNAL_CALL_CapsuleCastNonAlloc(" V3 "," V3 ",System.Single," V3 "," HITS "," TAIL),
    "CapsuleCastNonAlloc(maxDistance)[notnan] [any] [any]");
// Here the orientation comes before the direction. The two entries below have the direction first,
// so the argument order cannot be copied from one box entry to another.
Checked<bool(Vector3*, Vector3*, Quaternion*, Vector3*, RaycastHit*, float, int32_t, int32_t)>
    boxCast(PHYSICS_CALL("INTERNAL_CALL_Internal_BoxCast(" V3 "," V3 "," QT "," V3 "," HIT "," TAIL),
            "BoxCast(maxDistance)[notnan] [any] [any]");
// Center, half extents and direction are three vectors in a row, followed by the orientation. The
// compiler cannot tell the vectors apart, so their order rests on the call in BoxCastAll.
Checked<RaycastHitArray*(Vector3*, Vector3*, Vector3*, Quaternion*, float, int32_t, int32_t)>
    boxCastAll(PHYSICS_CALL("INTERNAL_CALL_BoxCastAll(" V3 "," V3 "," V3 "," QT "," TAIL),
               "BoxCastAll(maxDistance)[notnan] [any] [any]");
// The results array sits between the direction and the orientation, which matches the parameter
// order of the public BoxCastNonAlloc.
Checked<int32_t(Vector3*, Vector3*, Vector3*, RaycastHitArray*, Quaternion*, float, int32_t, int32_t)>
    boxCastNonAlloc(PHYSICS_CALL("INTERNAL_CALL_BoxCastNonAlloc(" V3 "," V3 "," V3 "," HITS "," QT "," TAIL),
                    "BoxCastNonAlloc(maxDistance)[notnan] [any] [any]");
// No distance is involved, so the signature ends in MASK_TAIL and the entry has no rule text.
Call<bool(Vector3*, float, int32_t, int32_t)> checkSphere(PHYSICS_CALL("INTERNAL_CALL_CheckSphere(" V3
                                                                       ",System.Single," MASK_TAIL));
Call<bool(Vector3*, Vector3*, float, int32_t, int32_t)> checkCapsule(PHYSICS_CALL("INTERNAL_CALL_CheckCapsule(" V3
                                                                                  "," V3 ",System.Single," MASK_TAIL));
Call<bool(Vector3*, Vector3*, Quaternion*, int32_t, int32_t)> checkBox(PHYSICS_CALL("INTERNAL_CALL_CheckBox(" V3 "," V3
                                                                                    "," QT "," MASK_TAIL));
// Returns a new array of colliders. As a plain call it has no refusal to report, and the wrapper
// hands the result on without the replacement that the cast arrays get.
Call<ColliderArray*(Vector3*, float, int32_t, int32_t)> overlapSphere(PHYSICS_CALL("INTERNAL_CALL_OverlapSphere(" V3
                                                                                   ",System.Single," MASK_TAIL));
Call<int32_t(Vector3*, float, ColliderArray*, int32_t, int32_t)>
    overlapSphereNonAlloc(PHYSICS_CALL("INTERNAL_CALL_OverlapSphereNonAlloc(" V3 ",System.Single," COLS "," MASK_TAIL));
Call<ColliderArray*(Vector3*, Vector3*, float, int32_t, int32_t)>
    overlapCapsule(PHYSICS_CALL("INTERNAL_CALL_OverlapCapsule(" V3 "," V3 ",System.Single," MASK_TAIL));
Call<int32_t(Vector3*, Vector3*, float, ColliderArray*, int32_t, int32_t)> overlapCapsuleNonAlloc(
    PHYSICS_CALL("INTERNAL_CALL_OverlapCapsuleNonAlloc(" V3 "," V3 ",System.Single," COLS "," MASK_TAIL));
Call<ColliderArray*(Vector3*, Vector3*, Quaternion*, int32_t, int32_t)>
    overlapBox(PHYSICS_CALL("INTERNAL_CALL_OverlapBox(" V3 "," V3 "," QT "," MASK_TAIL));
// Center and half extents first, then the caller's array, then the orientation; the public method
// keeps the same order.
Call<int32_t(Vector3*, Vector3*, ColliderArray*, Quaternion*, int32_t, int32_t)>
    overlapBoxNonAlloc(PHYSICS_CALL("INTERNAL_CALL_OverlapBoxNonAlloc(" V3 "," V3 "," COLS "," QT "," MASK_TAIL));
// Both colliders come with a position and rotation of their own, so the question can be asked for
// poses other than their current ones. The last two pointers are outputs: the direction and the
// distance that would separate the pair.
Call<bool(Collider*, Vector3*, Quaternion*, Collider*, Vector3*, Quaternion*, Vector3*, float*)>
    computePenetration(PHYSICS_CALL("INTERNAL_CALL_ComputePenetration(DazazEngine.Collider," V3 "," QT
                                    ",DazazEngine.Collider," V3 "," QT "," V3 ",System.Single&)"));
// The first vector is the query point and the last one receives the answer; both are Vector3*, so
// only the order tells input from output.
Call<void(Vector3*, Collider*, Vector3*, Quaternion*, Vector3*)>
    closestPoint(PHYSICS_CALL("INTERNAL_CALL_ClosestPoint(" V3 ",DazazEngine.Collider," V3 "," QT "," V3 ")"));
#undef MASK_TAIL
#undef TAIL
#undef COLS
#undef HITS
#undef HIT
#undef QT
#undef V3
#undef PHYSICS_CALL

// The material entries repeat the pattern with their own class prefix. They stay in the same
// namespace as the physics ones, so the C++ names must not collide.
#define MATERIAL_CALL(name) "DazazEngine.PhysicMaterial::" name
// Creates the engine object behind an already allocated script object, which is passed in as first
// argument. The constructors call it with either a name or null.
Call<void(PhysicMaterial*, System::String*)>
    createMaterial(MATERIAL_CALL("Internal_CreateDynamicsMaterial(DazazEngine.PhysicMaterial,System.String)"));
Call<float(PhysicMaterial*)> getDynamicFriction(MATERIAL_CALL("get_dynamicFriction()"));
Checked<void(PhysicMaterial*, float)> setDynamicFriction(MATERIAL_CALL("set_dynamicFriction(System.Single)"),
                                                         "[finite]");
Call<float(PhysicMaterial*)> getStaticFriction(MATERIAL_CALL("get_staticFriction()"));
Checked<void(PhysicMaterial*, float)> setStaticFriction(MATERIAL_CALL("set_staticFriction(System.Single)"), "[finite]");
Call<float(PhysicMaterial*)> getBounciness(MATERIAL_CALL("get_bounciness()"));
Checked<void(PhysicMaterial*, float)> setBounciness(MATERIAL_CALL("set_bounciness(System.Single)"), "[finite]");
Call<int32_t(PhysicMaterial*)> getFrictionCombine(MATERIAL_CALL("get_frictionCombine()"));
// The signature names the script enum PhysicMaterialCombine while the C++ side uses int32_t. The
// two have the same representation as long as the enum is based on a 32-bit integer.
Call<void(PhysicMaterial*, int32_t)>
    setFrictionCombine(MATERIAL_CALL("set_frictionCombine(DazazEngine.PhysicMaterialCombine)"));
Call<int32_t(PhysicMaterial*)> getBounceCombine(MATERIAL_CALL("get_bounceCombine()"));
Call<void(PhysicMaterial*, int32_t)>
    setBounceCombine(MATERIAL_CALL("set_bounceCombine(DazazEngine.PhysicMaterialCombine)"));
#undef MATERIAL_CALL

// The first pointer receives the result. The other Vector2 is the barycentric position in the
// triangle, followed by the hit point, the face index and the texture channel.
Call<void(Vector2*, Collider*, Vector2*, Vector3*, int32_t, int32_t)>
    calculateRaycastTexCoord("DazazEngine.RaycastHit::INTERNAL_CALL_CalculateRaycastTexCoord(DazazEngine.Vector2&,"
                             "DazazEngine.Collider,DazazEngine.Vector2&,DazazEngine.Vector3&,System.Int32,"
                             "System.Int32)");
Call<void(BoxCollider*, Vector3*)> getBoxCenter("DazazEngine.BoxCollider::INTERNAL_get_center(DazazEngine.Vector3&)");
// Collider shapes: sizes and radii from 0 to what a float position holds.
Checked<void(BoxCollider*, Vector3*)> setBoxCenter("DazazEngine.BoxCollider::INTERNAL_set_center(DazazEngine.Vector3&)",
                                                   "[range -world world]");
Call<void(BoxCollider*, Vector3*)> getBoxSize("DazazEngine.BoxCollider::INTERNAL_get_size(DazazEngine.Vector3&)");
// A size component may be 0 but not negative, while the center above may lie on either side of the
// origin. The words "world" and "force" in these rules are named limits and not numbers, so a
// bound is kept in one place.
Checked<void(BoxCollider*, Vector3*)> setBoxSize("DazazEngine.BoxCollider::INTERNAL_set_size(DazazEngine.Vector3&)",
                                                 "[range 0 world]");
Call<PhysicMaterial*(Collider*)> getMaterial("DazazEngine.Collider::get_material()");
Call<void(Collider*, PhysicMaterial*)> setMaterial("DazazEngine.Collider::set_material(DazazEngine.PhysicMaterial)");

// The distance used when a caller gives none. It is a legal argument because the distance rules
// exclude NaN alone.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// The mask that the casts, line casts and Check queries use when the caller names no layers.
constexpr int32_t kRays = Physics::kDefaultRaycastLayers;
// The Overlap queries use this wider default instead. An overlap without a mask can therefore look
// at layers that a cast without a mask leaves out.
constexpr int32_t kAll = Physics::kAllLayers;
#define BODY_CALL(name) "DazazEngine.Rigidbody::" name
// A second, shorter name for the same macro: BODY("get_mass()") first turns into
// BODY_CALL("get_mass()") and then into "DazazEngine.Rigidbody::get_mass()".
#define BODY BODY_CALL
Call<float(Rigidbody*)> getMass(BODY("get_mass()"));
Call<void(Rigidbody*, float)> setMass(BODY("set_mass(System.Single)"));
Call<float(Rigidbody*)> getDrag(BODY("get_drag()"));
// Negative damping (a body sped up every step) is no damping the kit takes:
// refused, as the stored drags are, so that a body reads back the drag it has.
Checked<void(Rigidbody*, float)> setDrag(BODY("set_drag(System.Single)"), "[range 0 inf]");
Call<float(Rigidbody*)> getAngularDrag(BODY("get_angularDrag()"));
// The lower bound is 0 and the upper one is open, so 0 and 0.05 pass while -0.1 is refused.
Checked<void(Rigidbody*, float)> setAngularDrag(BODY("set_angularDrag(System.Single)"), "[range 0 inf]");
Call<bool(Rigidbody*)> getUseGravity(BODY("get_useGravity()"));
Call<void(Rigidbody*, bool)> setUseGravity(BODY("set_useGravity(System.Boolean)"));
Call<bool(Rigidbody*)> getIsKinematic(BODY("get_isKinematic()"));
Call<void(Rigidbody*, bool)> setIsKinematic(BODY("set_isKinematic(System.Boolean)"));
Call<void(Rigidbody*, Vector3*)> getVelocity(BODY("INTERNAL_get_velocity(DazazEngine.Vector3&)"));
// Speeds and positions stay where a float position still means something,
// forces within what moves the heaviest body (a mass of 1e9) across that:
// a force of 1e38 every frame passes "finite" and throws the body away.
Checked<void(Rigidbody*, Vector3*)> setVelocity(BODY("INTERNAL_set_velocity(DazazEngine.Vector3&)"),
                                                "[range -world world]");
// Two rules, one for the force vector and one for the mode. The mode rule names the script enum,
// so an integer cast to ForceMode that is not one of its values is refused as well.
Checked<void(Rigidbody*, Vector3*, ForceMode)>
    addForce(BODY("INTERNAL_CALL_AddForce(DazazEngine.Rigidbody,DazazEngine.Vector3&"
                  ",DazazEngine.ForceMode)"),
             "AddForce(force)[range -force force] AddForce(mode)[enum DazazEngine.ForceMode]");
// Each argument has a rule suited to it: the force may be negative and so pull inwards, the
// position must lie within the world bounds, the radius starts at 0, and the upwards modifier just
// has to be finite. The text is one string built from four literals, so the space at the end of
// each piece is what separates the rules.
Checked<void(Rigidbody*, float, Vector3*, float, float, ForceMode)>
    addExplosionForce(BODY("INTERNAL_CALL_AddExplosionForce(DazazEngine.Rigidbody,System.Single,DazazEngine.Vector3&"
                           ",System.Single,System.Single,DazazEngine.ForceMode)"),
                      "AddExplosionForce(explosionForce)[range -force force] "
                      "AddExplosionForce(explosionPosition)[range -world world] "
                      "AddExplosionForce(explosionRadius)[range 0 world] AddExplosionForce(upwardsModifier)[finite] "
                      "AddExplosionForce(mode)[enum DazazEngine.ForceMode]");
Call<void(Rigidbody*)> sleep(BODY("INTERNAL_CALL_Sleep(DazazEngine.Rigidbody)"));
Call<void(Rigidbody*)> wakeUp(BODY("INTERNAL_CALL_WakeUp(DazazEngine.Rigidbody)"));
Call<bool(Rigidbody*)> isSleeping(BODY("INTERNAL_CALL_IsSleeping(DazazEngine.Rigidbody)"));
Call<float(Rigidbody*)> getMaxDepenetrationVelocity(BODY("get_maxDepenetrationVelocity()"));
// A speed limit has no direction, so its range starts at 0, unlike the velocities, which may be
// negative.
Checked<void(Rigidbody*, float)> setMaxDepenetrationVelocity(BODY("set_maxDepenetrationVelocity(System.Single)"),
                                                             "[range 0 world]");
Call<bool(Rigidbody*)> getFreezeRotation(BODY("get_freezeRotation()"));
Call<void(Rigidbody*, bool)> setFreezeRotation(BODY("set_freezeRotation(System.Boolean)"));
Call<RigidbodyConstraints(Rigidbody*)> getConstraints(BODY("get_constraints()"));
Call<void(Rigidbody*, RigidbodyConstraints)> setConstraints(BODY("set_constraints(DazazEngine.RigidbodyConstraints)"));
Call<CollisionDetectionMode(Rigidbody*)> getCollisionDetectionMode(BODY("get_collisionDetectionMode()"));
// The rule checks the number against the members of the enum: scripts can cast any integer to an
// enum type, so the declared parameter type alone proves nothing about the value.
Checked<void(Rigidbody*, CollisionDetectionMode)>
    setCollisionDetectionMode(BODY("set_collisionDetectionMode(DazazEngine.CollisionDetectionMode)"),
                              "[enum DazazEngine.CollisionDetectionMode]");
Call<bool(Rigidbody*)> getDetectCollisions(BODY("get_detectCollisions()"));
Call<void(Rigidbody*, bool)> setDetectCollisions(BODY("set_detectCollisions(System.Boolean)"));
Call<RigidbodyInterpolation(Rigidbody*)> getInterpolation(BODY("get_interpolation()"));
Checked<void(Rigidbody*, RigidbodyInterpolation)>
    setInterpolation(BODY("set_interpolation(DazazEngine.RigidbodyInterpolation)"),
                     "[enum DazazEngine.RigidbodyInterpolation]");
Call<int32_t(Rigidbody*)> getSolverIterations(BODY("get_solverIterations()"));
Call<void(Rigidbody*, int32_t)> setSolverIterations(BODY("set_solverIterations(System.Int32)"));
Call<int32_t(Rigidbody*)> getSolverVelocityIterations(BODY("get_solverVelocityIterations()"));
Call<void(Rigidbody*, int32_t)> setSolverVelocityIterations(BODY("set_solverVelocityIterations(System.Int32)"));
// Named with "Body" because the global threshold already has getSleepThreshold in this namespace.
// The global setter asks for a finite value, while this one must also lie between 0 and the world
// bound.
Call<float(Rigidbody*)> getBodySleepThreshold(BODY("get_sleepThreshold()"));
Checked<void(Rigidbody*, float)> setBodySleepThreshold(BODY("set_sleepThreshold(System.Single)"), "[range 0 world]");
Call<float(Rigidbody*)> getMaxAngularVelocity(BODY("get_maxAngularVelocity()"));
Checked<void(Rigidbody*, float)> setMaxAngularVelocity(BODY("set_maxAngularVelocity(System.Single)"),
                                                       "[range 0 world]");
Call<void(Rigidbody*, Vector3*)> getAngularVelocity(BODY("INTERNAL_get_angularVelocity(DazazEngine.Vector3&)"));
// Each component is bounded on both sides, since the sign gives the sense of the rotation.
Checked<void(Rigidbody*, Vector3*)> setAngularVelocity(BODY("INTERNAL_set_angularVelocity(DazazEngine.Vector3&)"),
                                                       "[range -world world]");
Call<void(Rigidbody*, Vector3*)> getCenterOfMass(BODY("INTERNAL_get_centerOfMass(DazazEngine.Vector3&)"));
Checked<void(Rigidbody*, Vector3*)> setCenterOfMass(BODY("INTERNAL_set_centerOfMass(DazazEngine.Vector3&)"),
                                                    "[range -world world]");
// There is no setter to go with this entry. The center in world space follows from the body's pose
// and its local center of mass, and the local one is what scripts can change.
Call<void(Rigidbody*, Vector3*)> getWorldCenterOfMass(BODY("INTERNAL_get_worldCenterOfMass(DazazEngine.Vector3&)"));
Call<void(Rigidbody*, Quaternion*)>
    getInertiaTensorRotation(BODY("INTERNAL_get_inertiaTensorRotation(DazazEngine.Quaternion&)"));
// The value is a quaternion; "[finite]" keeps out NaN and the infinities but does not ask for unit
// length.
Checked<void(Rigidbody*, Quaternion*)>
    setInertiaTensorRotation(BODY("INTERNAL_set_inertiaTensorRotation(DazazEngine.Quaternion&)"), "[finite]");
Call<void(Rigidbody*, Vector3*)> getInertiaTensor(BODY("INTERNAL_get_inertiaTensor(DazazEngine.Vector3&)"));
Call<void(Rigidbody*, Vector3*)> setInertiaTensor(BODY("INTERNAL_set_inertiaTensor(DazazEngine.Vector3&)"));
Call<void(Rigidbody*, Vector3*)> getPosition(BODY("INTERNAL_get_position(DazazEngine.Vector3&)"));
Checked<void(Rigidbody*, Vector3*)> setPosition(BODY("INTERNAL_set_position(DazazEngine.Vector3&)"),
                                                "[range -world world]");
Call<void(Rigidbody*, Quaternion*)> getRotation(BODY("INTERNAL_get_rotation(DazazEngine.Quaternion&)"));
Call<void(Rigidbody*, Quaternion*)> setRotation(BODY("INTERNAL_set_rotation(DazazEngine.Quaternion&)"));
Checked<void(Rigidbody*, float)> setDensity(BODY("INTERNAL_CALL_SetDensity(DazazEngine.Rigidbody,System.Single)"),
                                            "[finite]");
// Covers the three entries whose parameters are a body, one vector and a mode.
// BODY_VECTOR_MODE("AddTorque") gives
// "DazazEngine.Rigidbody::INTERNAL_CALL_AddTorque(DazazEngine.Rigidbody,DazazEngine.Vector3&,DazazEngine.ForceMode)".
#define BODY_VECTOR_MODE(name)                                                                                         \
    BODY("INTERNAL_CALL_" name "(DazazEngine.Rigidbody,DazazEngine.Vector3&,DazazEngine.ForceMode)")
Checked<void(Rigidbody*, Vector3*, ForceMode)>
    addRelativeForce(BODY_VECTOR_MODE("AddRelativeForce"),
                     "AddRelativeForce(force)[range -force force] AddRelativeForce(mode)[enum DazazEngine.ForceMode]");
// Torques share the bound of the forces, and the rule labels carry the script method's own name
// and parameter.
Checked<void(Rigidbody*, Vector3*, ForceMode)>
    addTorque(BODY_VECTOR_MODE("AddTorque"),
              "AddTorque(torque)[range -force force] AddTorque(mode)[enum DazazEngine.ForceMode]");
Checked<void(Rigidbody*, Vector3*, ForceMode)> addRelativeTorque(
    BODY_VECTOR_MODE("AddRelativeTorque"),
    "AddRelativeTorque(torque)[range -force force] AddRelativeTorque(mode)[enum DazazEngine.ForceMode]");
#undef BODY_VECTOR_MODE
// Force and position are both vectors but have different limits, so the rules must stay in
// parameter order: the force bound first and the world bound second.
Checked<void(Rigidbody*, Vector3*, Vector3*, ForceMode)>
    addForceAtPosition(BODY("INTERNAL_CALL_AddForceAtPosition(DazazEngine.Rigidbody,DazazEngine.Vector3&,"
                            "DazazEngine.Vector3&,DazazEngine.ForceMode)"),
                       "AddForceAtPosition(force)[range -force force] AddForceAtPosition(position)[range -world world] "
                       "AddForceAtPosition(mode)[enum DazazEngine.ForceMode]");
// Shared by three queries that take one point and return one vector. The first vector is read and
// the second is written.
#define BODY_POINT(name) BODY("INTERNAL_CALL_" name "(DazazEngine.Rigidbody,DazazEngine.Vector3&,DazazEngine.Vector3&)")
Call<void(Rigidbody*, Vector3*, Vector3*)> closestPointOnBounds(BODY_POINT("ClosestPointOnBounds"));
Call<void(Rigidbody*, Vector3*, Vector3*)> getRelativePointVelocity(BODY_POINT("GetRelativePointVelocity"));
Call<void(Rigidbody*, Vector3*, Vector3*)> getPointVelocity(BODY_POINT("GetPointVelocity"));
#undef BODY_POINT
// It has the same position bound as setPosition, so neither way of placing a body accepts a point
// outside the world range.
Checked<void(Rigidbody*, Vector3*)>
    movePosition(BODY("INTERNAL_CALL_MovePosition(DazazEngine.Rigidbody,DazazEngine.Vector3&)"),
                 "MovePosition(position)[range -world world]");
Call<void(Rigidbody*, Quaternion*)>
    moveRotation(BODY("INTERNAL_CALL_MoveRotation(DazazEngine.Rigidbody,DazazEngine.Quaternion&)"));
Call<void(Rigidbody*)> resetCenterOfMass(BODY("INTERNAL_CALL_ResetCenterOfMass(DazazEngine.Rigidbody)"));
Call<void(Rigidbody*)> resetInertiaTensor(BODY("INTERNAL_CALL_ResetInertiaTensor(DazazEngine.Rigidbody)"));
// The body itself is the shape being swept, so there is no origin among the arguments. The trigger
// choice is typed as the enum here, where the Physics entries use int32_t, and that leaves two
// rules: one for the distance and "[any]" for the trigger.
Checked<bool(Rigidbody*, Vector3*, RaycastHit*, float, QueryTriggerInteraction)>
    sweepTest(BODY("INTERNAL_CALL_SweepTest(DazazEngine.Rigidbody,DazazEngine.Vector3&,DazazEngine.RaycastHit&,"
                   "System.Single,DazazEngine.QueryTriggerInteraction)"),
              "SweepTest(maxDistance)[notnan] [any]");
// Returns an array and so can give null on refusal, like the other cast arrays; SweepTestAll
// replaces that with an empty one.
Checked<RaycastHitArray*(Rigidbody*, Vector3*, float, QueryTriggerInteraction)>
    sweepTestAll(BODY("INTERNAL_CALL_SweepTestAll(DazazEngine.Rigidbody,DazazEngine.Vector3&,System.Single,"
                      "DazazEngine.QueryTriggerInteraction)"),
                 "SweepTestAll(maxDistance)[notnan] [any]");
#undef BODY
#undef BODY_CALL
Call<Rigidbody*(Collider*)> getAttachedRigidbody("DazazEngine.Collider::get_attachedRigidbody()");
// Unlike the other prefix macros this one also appends the parameter list, because the eight
// entries below each take a single vector by address. FORCE_CALL("INTERNAL_get_torque") gives
// "DazazEngine.ConstantForce::INTERNAL_get_torque(DazazEngine.Vector3&)".
#define FORCE_CALL(name) "DazazEngine.ConstantForce::" name "(DazazEngine.Vector3&)"
Call<void(ConstantForce*, Vector3*)> getForce(FORCE_CALL("INTERNAL_get_force"));
Call<void(ConstantForce*, Vector3*)> setForce(FORCE_CALL("INTERNAL_set_force"));
Call<void(ConstantForce*, Vector3*)> getRelativeForce(FORCE_CALL("INTERNAL_get_relativeForce"));
Call<void(ConstantForce*, Vector3*)> setRelativeForce(FORCE_CALL("INTERNAL_set_relativeForce"));
Call<void(ConstantForce*, Vector3*)> getTorque(FORCE_CALL("INTERNAL_get_torque"));
Call<void(ConstantForce*, Vector3*)> setTorque(FORCE_CALL("INTERNAL_set_torque"));
Call<void(ConstantForce*, Vector3*)> getRelativeTorque(FORCE_CALL("INTERNAL_get_relativeTorque"));
Call<void(ConstantForce*, Vector3*)> setRelativeTorque(FORCE_CALL("INTERNAL_set_relativeTorque"));
#undef FORCE_CALL
// Registered against Collider itself, whose script parent is Component and not Behaviour, so a
// collider has its own enabled switch.
Call<bool(Collider*)> getColliderEnabled("DazazEngine.Collider::get_enabled()");
Call<void(Collider*, bool)> setColliderEnabled("DazazEngine.Collider::set_enabled(System.Boolean)");
#define COLLIDER(name) "DazazEngine.Collider::" name
Call<bool(Collider*)> getIsTrigger(COLLIDER("get_isTrigger()"));
Call<void(Collider*, bool)> setIsTrigger(COLLIDER("set_isTrigger(System.Boolean)"));
Call<float(Collider*)> getContactOffset(COLLIDER("get_contactOffset()"));
Checked<void(Collider*, float)> setContactOffset(COLLIDER("set_contactOffset(System.Single)"), "[finite]");
// The shared material and the material are separate engine entries with the same types, so mixing
// up the two names would compile without complaint.
Call<PhysicMaterial*(Collider*)> getSharedMaterial(COLLIDER("get_sharedMaterial()"));
Call<void(Collider*, PhysicMaterial*)> setSharedMaterial(COLLIDER("set_sharedMaterial(DazazEngine.PhysicMaterial)"));
Call<void(Collider*, Bounds*)> getColliderBounds(COLLIDER("INTERNAL_get_bounds(DazazEngine.Bounds&)"));
// The prefix in the C++ name sets it apart from the Rigidbody query closestPointOnBounds and from
// the static Physics query closestPoint, which live in the same namespace.
Call<void(Collider*, Vector3*, Vector3*)> colliderClosestPointOnBounds(
    COLLIDER("INTERNAL_CALL_ClosestPointOnBounds(DazazEngine.Collider,DazazEngine.Vector3&,DazazEngine.Vector3&)"));
Call<void(Collider*, Vector3*, Vector3*)> colliderClosestPoint(
    COLLIDER("INTERNAL_CALL_ClosestPoint(DazazEngine.Collider,DazazEngine.Vector3&,DazazEngine.Vector3&)"));
// Tests a ray against this one collider, so the signature has neither a layer mask nor a trigger
// choice, and a single rule for the distance is enough.
Checked<bool(Collider*, Ray*, RaycastHit*, float)> colliderRaycast(
    COLLIDER(
        "INTERNAL_CALL_Internal_Raycast(DazazEngine.Collider,DazazEngine.Ray&,DazazEngine.RaycastHit&,System.Single)"),
    "Raycast(maxDistance)[notnan]");
#undef COLLIDER
// The sphere entries need the Sphere infix in their C++ names, since the box entries above bind
// script methods that are also called get_center and set_center.
#define SPHERE(name) "DazazEngine.SphereCollider::" name
Call<void(SphereCollider*, Vector3*)> getSphereCenter(SPHERE("INTERNAL_get_center(DazazEngine.Vector3&)"));
Checked<void(SphereCollider*, Vector3*)> setSphereCenter(SPHERE("INTERNAL_set_center(DazazEngine.Vector3&)"),
                                                         "[range -world world]");
Call<float(SphereCollider*)> getSphereRadius(SPHERE("get_radius()"));
// Accepts 0 and refuses a negative radius, in line with the box size.
Checked<void(SphereCollider*, float)> setSphereRadius(SPHERE("set_radius(System.Single)"), "[range 0 world]");
#undef SPHERE
// Turns a stored instance id back into a collider. Contact points keep ids instead of references,
// and this is how they get from one to the other.
Call<Collider*(int32_t)> colliderFromInstanceId("DazazEngine.ContactPoint::ColliderFromInstanceId(System.Int32)");
// A query whose distance was refused answers no hits, as one that finds
// nothing does, not null.
RaycastHitArray* NoHitsWhenRefused(RaycastHitArray* hits)
{
    // The empty array is made only when it is needed, and a real result passes through untouched.
    // Script code can thus loop over the answer or read its length without a null test.
    return hits != nullptr ? hits : RaycastHitArray::New(0);
}
} // namespace PhysicsCalls

void DefineClass(ro2ded::ClassBuilder<ForceMode>& c)
{
    // The names are what scripts see and the numbers come from the C++ constants. The mode rules
    // in the table above refer to this enum by its script name.
    c.Name(kEngineAssembly, kEngineNamespace, "ForceMode")
        .Value("Force", ForceMode::Force)
        .Value("Acceleration", ForceMode::Acceleration)
        .Value("Impulse", ForceMode::Impulse)
        .Value("VelocityChange", ForceMode::VelocityChange);
}

void DefineClass(ro2ded::ClassBuilder<QueryTriggerInteraction>& c)
{
    // The Rigidbody sweeps pass UseGlobal when the caller gives no choice.
    c.Name(kEngineAssembly, kEngineNamespace, "QueryTriggerInteraction")
        .Value("UseGlobal", QueryTriggerInteraction::UseGlobal)
        .Value("Ignore", QueryTriggerInteraction::Ignore)
        .Value("Collide", QueryTriggerInteraction::Collide);
}

// --- Hit records ------------------------------------------------------------

Vector2 RaycastHit::RaycastHitCalculateTexCoord(Collider* collider, Vector2 barycentric, Vector3 point,
                                                int32_t faceIndex, int32_t channel)
{
    // Starts at zero, so a call that writes nothing gives (0, 0) instead of leftover memory.
    Vector2 result{};
    // The arguments by value are local copies, so passing their addresses lets the engine read
    // them without reaching into the hit record.
    PhysicsCalls::calculateRaycastTexCoord(&result, collider, &barycentric, &point, faceIndex, channel);
    return result;
}

Vector2 RaycastHit::RaycastHitGetTextureCoord() const
{
    // The last argument picks the texture channel, 0 here and 1 in the method below. The rest
    // comes from the record the query filled in, so the result is only as good as that hit.
    return RaycastHitCalculateTexCoord(m_Collider, m_UV, m_Point, m_FaceID, 0);
}

Vector2 RaycastHit::RaycastHitGetTextureCoord2() const
{
    return RaycastHitCalculateTexCoord(m_Collider, m_UV, m_Point, m_FaceID, 1);
}

// The second texture channel, placed in the lightmap by the collider's renderer.
Vector2 RaycastHit::RaycastHitGetLightmapCoord() const
{
    // Starts from the second texture channel's coordinate, which is also the final answer when no
    // renderer is found.
    Vector2 coord = RaycastHitGetTextureCoord2();
    ro2ded::NullCheck(m_Collider);
    // A collider need not have a renderer beside it. Without one there is no lightmap placement to
    // apply, and the raw coordinate is returned. The test uses the engine's own object comparison,
    // not a plain pointer comparison.
    if (Object::ObjectEqual(m_Collider->GetComponent<Renderer>(), nullptr))
        return coord;
    // Scale in x and y, offset in z and w.
    const Vector4 st = m_Collider->GetComponent<Renderer>()->RendererGetLightmapScaleOffset();
    // Scale first, then shift. With a coordinate of (0.5, 0.25) and a scale and offset of (0.5,
    // 0.5, 0.25, 0.1), x becomes 0.5 * 0.5 + 0.25 = 0.5 and y becomes 0.25 * 0.5 + 0.1 = 0.225.
    coord.x = coord.x * st.x + st.z;
    coord.y = coord.y * st.y + st.w;
    return coord;
}

Rigidbody* RaycastHit::RaycastHitGetRigidbody() const
{
    // A record without a collider, such as one from a query that found nothing, gives null and
    // raises no exception. The same holds for the transform below.
    return Object::ObjectNotEqual(m_Collider, nullptr) ? m_Collider->get_attachedRigidbody() : nullptr;
}

Transform* RaycastHit::RaycastHitGetTransform() const
{
    // The body the collider moves with answers before the collider.
    if (Object::ObjectNotEqual(m_Collider, nullptr))
    {
        // Fetched once and kept, since each call to get_attachedRigidbody goes to the engine.
        Rigidbody* body = m_Collider->get_attachedRigidbody();
        if (Object::ObjectNotEqual(body, nullptr))
            return body->get_transform();
        // A collider with no body, static scenery for instance, answers with its own transform.
        return ro2ded::NullCheck(m_Collider)->get_transform();
    }
    return nullptr;
}

// --- Physic material and colliders ------------------------------------------

// clang-format off
void PhysicMaterial::PhysicMaterialConstruct() { PhysicsCalls::createMaterial(this, nullptr); }
// The script object exists already when this runs; the call gives it its engine side. The
// constructor without a name does the same with null in place of the string.
void PhysicMaterial::PhysicMaterialConstructNamed(System::String* name) { PhysicsCalls::createMaterial(this, name); }
float PhysicMaterial::get_dynamicFriction() { return PhysicsCalls::getDynamicFriction(this); }
// The friction and bounciness setters share the finite rule, so a refused number leaves the
// material as it was. There is no clamping to a range here.
void PhysicMaterial::set_dynamicFriction(float value) { PhysicsCalls::setDynamicFriction(this, value); }
float PhysicMaterial::get_staticFriction() { return PhysicsCalls::getStaticFriction(this); }
void PhysicMaterial::set_staticFriction(float value) { PhysicsCalls::setStaticFriction(this, value); }
float PhysicMaterial::get_bounciness() { return PhysicsCalls::getBounciness(this); }
void PhysicMaterial::set_bounciness(float value) { PhysicsCalls::setBounciness(this, value); }
int32_t PhysicMaterial::get_frictionCombine() { return PhysicsCalls::getFrictionCombine(this); }
// The combine mode is handled as a bare int32_t through the whole path, so no C++ enum has to be
// kept in step with the script one.
void PhysicMaterial::set_frictionCombine(int32_t value) { PhysicsCalls::setFrictionCombine(this, value); }
int32_t PhysicMaterial::get_bounceCombine() { return PhysicsCalls::getBounceCombine(this); }
void PhysicMaterial::set_bounceCombine(int32_t value) { PhysicsCalls::setBounceCombine(this, value); }
PhysicMaterial* Collider::get_material() { return PhysicsCalls::getMaterial(this); }
void Collider::set_material(PhysicMaterial* material) { PhysicsCalls::setMaterial(this, material); }
// The hit and collision records come through here to get from a collider to its body. The result
// may be null, so they test it or hand it on as it is.
Rigidbody* Collider::get_attachedRigidbody() { return PhysicsCalls::getAttachedRigidbody(this); }
bool Collider::get_enabled() { return PhysicsCalls::getColliderEnabled(this); }
void Collider::set_enabled(bool value) { PhysicsCalls::setColliderEnabled(this, value); }
bool Collider::get_isTrigger() { return PhysicsCalls::getIsTrigger(this); }
void Collider::set_isTrigger(bool value) { PhysicsCalls::setIsTrigger(this, value); }
float Collider::get_contactOffset() { return PhysicsCalls::getContactOffset(this); }
void Collider::set_contactOffset(float value) { PhysicsCalls::setContactOffset(this, value); }
PhysicMaterial* Collider::get_sharedMaterial() { return PhysicsCalls::getSharedMaterial(this); }
void Collider::set_sharedMaterial(PhysicMaterial* material) { PhysicsCalls::setSharedMaterial(this, material); }
// Zeroed local, filled through its address, returned by value: the pattern of the struct getters
// in this file. It keeps pointers out of the public interface.
Bounds Collider::get_bounds() { Bounds value{}; PhysicsCalls::getColliderBounds(this, &value); return value; }
Vector3 Collider::ClosestPointOnBounds(Vector3 position) { Vector3 result{}; PhysicsCalls::colliderClosestPointOnBounds(this, &position, &result); return result; }
Vector3 Collider::ClosestPoint(Vector3 position) { Vector3 result{}; PhysicsCalls::colliderClosestPoint(this, &position, &result); return result; }
// Takes the collider as an explicit argument and turns the references into the pointers the entry
// expects. ColliderRaycast is the instance form on top of it.
bool Collider::Internal_Raycast(Collider* collider, Ray& ray, RaycastHit& hitInfo, float maxDistance) { return PhysicsCalls::colliderRaycast(collider, &ray, &hitInfo, maxDistance); }
// The ray is copied into a local because Internal_Raycast takes it by non-const reference. No
// layer mask is involved, as the target is already known.
bool Collider::ColliderRaycast(Ray ray, RaycastHit& hitInfo, float maxDistance) { Ray local = ray; return Internal_Raycast(this, local, hitInfo, maxDistance); }
Vector3 SphereCollider::get_center() { Vector3 value{}; PhysicsCalls::getSphereCenter(this, &value); return value; }
// The parameter is a copy owned by this function, so its address is good for the call and the
// caller's vector cannot change through it.
void SphereCollider::set_center(Vector3 value) { PhysicsCalls::setSphereCenter(this, &value); }
float SphereCollider::get_radius() { return PhysicsCalls::getSphereRadius(this); }
void SphereCollider::set_radius(float value) { PhysicsCalls::setSphereRadius(this, value); }
float Rigidbody::get_mass() { return PhysicsCalls::getMass(this); }
void Rigidbody::set_mass(float value) { PhysicsCalls::setMass(this, value); }
float Rigidbody::get_drag() { return PhysicsCalls::getDrag(this); }
// After a refused value, such as -1, get_drag still reports the earlier drag, because both
// directions go to the engine and nothing is stored here.
void Rigidbody::set_drag(float value) { PhysicsCalls::setDrag(this, value); }
float Rigidbody::get_angularDrag() { return PhysicsCalls::getAngularDrag(this); }
void Rigidbody::set_angularDrag(float value) { PhysicsCalls::setAngularDrag(this, value); }
bool Rigidbody::get_useGravity() { return PhysicsCalls::getUseGravity(this); }
void Rigidbody::set_useGravity(bool value) { PhysicsCalls::setUseGravity(this, value); }
bool Rigidbody::get_isKinematic() { return PhysicsCalls::getIsKinematic(this); }
void Rigidbody::set_isKinematic(bool value) { PhysicsCalls::setIsKinematic(this, value); }
Vector3 Rigidbody::get_velocity() { Vector3 v{}; PhysicsCalls::getVelocity(this, &v); return v; }
void Rigidbody::set_velocity(Vector3 value) { PhysicsCalls::setVelocity(this, &value); }
void Rigidbody::AddForce(Vector3 force, ForceMode mode) { PhysicsCalls::addForce(this, &force, mode); }
// The overloads without a mode pass ForceMode::Force. The same default is used by the relative,
// torque, at-position and explosion forms.
void Rigidbody::AddForceDefault(Vector3 force) { AddForce(force, ForceMode::Force); }
void Rigidbody::Sleep() { PhysicsCalls::sleep(this); }
void Rigidbody::WakeUp() { PhysicsCalls::wakeUp(this); }
bool Rigidbody::IsSleeping() { return PhysicsCalls::isSleeping(this); }
float Rigidbody::get_maxDepenetrationVelocity() { return PhysicsCalls::getMaxDepenetrationVelocity(this); }
void Rigidbody::set_maxDepenetrationVelocity(float value) { PhysicsCalls::setMaxDepenetrationVelocity(this, value); }
bool Rigidbody::get_freezeRotation() { return PhysicsCalls::getFreezeRotation(this); }
void Rigidbody::set_freezeRotation(bool value) { PhysicsCalls::setFreezeRotation(this, value); }
RigidbodyConstraints Rigidbody::get_constraints() { return PhysicsCalls::getConstraints(this); }
void Rigidbody::set_constraints(RigidbodyConstraints value) { PhysicsCalls::setConstraints(this, value); }
CollisionDetectionMode Rigidbody::get_collisionDetectionMode() { return PhysicsCalls::getCollisionDetectionMode(this); }
// A number outside the enum is refused by the rule on the entry, so the body stays in its current
// mode.
void Rigidbody::set_collisionDetectionMode(CollisionDetectionMode value) { PhysicsCalls::setCollisionDetectionMode(this, value); }
bool Rigidbody::get_detectCollisions() { return PhysicsCalls::getDetectCollisions(this); }
void Rigidbody::set_detectCollisions(bool value) { PhysicsCalls::setDetectCollisions(this, value); }
RigidbodyInterpolation Rigidbody::get_interpolation() { return PhysicsCalls::getInterpolation(this); }
void Rigidbody::set_interpolation(RigidbodyInterpolation value) { PhysicsCalls::setInterpolation(this, value); }
int32_t Rigidbody::get_solverIterations() { return PhysicsCalls::getSolverIterations(this); }
void Rigidbody::set_solverIterations(int32_t value) { PhysicsCalls::setSolverIterations(this, value); }
int32_t Rigidbody::get_solverVelocityIterations() { return PhysicsCalls::getSolverVelocityIterations(this); }
void Rigidbody::set_solverVelocityIterations(int32_t value) { PhysicsCalls::setSolverVelocityIterations(this, value); }
float Rigidbody::get_sleepThreshold() { return PhysicsCalls::getBodySleepThreshold(this); }
// Goes to the body's own threshold. The static property of the same name on Physics has a separate
// entry and sets the global default.
void Rigidbody::set_sleepThreshold(float value) { PhysicsCalls::setBodySleepThreshold(this, value); }
float Rigidbody::get_maxAngularVelocity() { return PhysicsCalls::getMaxAngularVelocity(this); }
void Rigidbody::set_maxAngularVelocity(float value) { PhysicsCalls::setMaxAngularVelocity(this, value); }
Vector3 Rigidbody::get_angularVelocity() { Vector3 v{}; PhysicsCalls::getAngularVelocity(this, &v); return v; }
void Rigidbody::set_angularVelocity(Vector3 value) { PhysicsCalls::setAngularVelocity(this, &value); }
Vector3 Rigidbody::get_centerOfMass() { Vector3 v{}; PhysicsCalls::getCenterOfMass(this, &v); return v; }
void Rigidbody::set_centerOfMass(Vector3 value) { PhysicsCalls::setCenterOfMass(this, &value); }
Vector3 Rigidbody::get_worldCenterOfMass() { Vector3 v{}; PhysicsCalls::getWorldCenterOfMass(this, &v); return v; }
// The zeroed start is all zeros and not the identity rotation, so it only serves as storage for
// the engine to fill.
Quaternion Rigidbody::get_inertiaTensorRotation() { Quaternion q{}; PhysicsCalls::getInertiaTensorRotation(this, &q); return q; }
void Rigidbody::set_inertiaTensorRotation(Quaternion value) { PhysicsCalls::setInertiaTensorRotation(this, &value); }
Vector3 Rigidbody::get_inertiaTensor() { Vector3 v{}; PhysicsCalls::getInertiaTensor(this, &v); return v; }
void Rigidbody::set_inertiaTensor(Vector3 value) { PhysicsCalls::setInertiaTensor(this, &value); }
Vector3 Rigidbody::get_position() { Vector3 v{}; PhysicsCalls::getPosition(this, &v); return v; }
// Assigns the position through a different entry than MovePosition does, with the same world
// bounds on the value.
void Rigidbody::set_position(Vector3 value) { PhysicsCalls::setPosition(this, &value); }
Quaternion Rigidbody::get_rotation() { Quaternion q{}; PhysicsCalls::getRotation(this, &q); return q; }
void Rigidbody::set_rotation(Quaternion value) { PhysicsCalls::setRotation(this, &value); }
void Rigidbody::SetDensity(float density) { PhysicsCalls::setDensity(this, density); }
// Packs the three numbers into a vector and goes through AddForce, so the force and mode rules
// apply to this form too. AddForceXYZDefault adds one more step: it calls this one, which calls
// AddForce, which reaches the engine.
void Rigidbody::AddForceXYZ(float x, float y, float z, ForceMode mode) { AddForce(Vector3{x, y, z}, mode); }
void Rigidbody::AddForceXYZDefault(float x, float y, float z) { AddForceXYZ(x, y, z, ForceMode::Force); }
void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) { PhysicsCalls::addRelativeForce(this, &force, mode); }
void Rigidbody::AddRelativeForceDefault(Vector3 force) { AddRelativeForce(force, ForceMode::Force); }
// Follows the same route as AddForceXYZ but ends in the entry for relative forces. Changing
// AddRelativeForce changes all four relative-force overloads.
void Rigidbody::AddRelativeForceXYZ(float x, float y, float z, ForceMode mode) { AddRelativeForce(Vector3{x, y, z}, mode); }
void Rigidbody::AddRelativeForceXYZDefault(float x, float y, float z) { AddRelativeForceXYZ(x, y, z, ForceMode::Force); }
void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) { PhysicsCalls::addTorque(this, &torque, mode); }
void Rigidbody::AddTorqueDefault(Vector3 torque) { AddTorque(torque, ForceMode::Force); }
// Here too the components are joined before the call, so one out-of-range component gets the
// vector refused as a whole and not applied in part.
void Rigidbody::AddTorqueXYZ(float x, float y, float z, ForceMode mode) { AddTorque(Vector3{x, y, z}, mode); }
void Rigidbody::AddTorqueXYZDefault(float x, float y, float z) { AddTorqueXYZ(x, y, z, ForceMode::Force); }
void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) { PhysicsCalls::addRelativeTorque(this, &torque, mode); }
void Rigidbody::AddRelativeTorqueDefault(Vector3 torque) { AddRelativeTorque(torque, ForceMode::Force); }
// The relative torque family mirrors the relative force family, down to the default mode, and
// differs in the entry it ends in.
void Rigidbody::AddRelativeTorqueXYZ(float x, float y, float z, ForceMode mode) { AddRelativeTorque(Vector3{x, y, z}, mode); }
void Rigidbody::AddRelativeTorqueXYZDefault(float x, float y, float z) { AddRelativeTorqueXYZ(x, y, z, ForceMode::Force); }
// Both vectors are passed by address and have the same type, so the order force, then position,
// has to match the entry's signature and its rules.
void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) { PhysicsCalls::addForceAtPosition(this, &force, &position, mode); }
void Rigidbody::AddForceAtPositionDefault(Vector3 force, Vector3 position) { AddForceAtPosition(force, position, ForceMode::Force); }
Vector3 Rigidbody::ClosestPointOnBounds(Vector3 position) { Vector3 result{}; PhysicsCalls::closestPointOnBounds(this, &position, &result); return result; }
// Takes a point relative to the body, whereas GetPointVelocity below takes one in world space. The
// types are the same, so a point in the wrong space would not be noticed.
Vector3 Rigidbody::GetRelativePointVelocity(Vector3 relativePoint) { Vector3 result{}; PhysicsCalls::getRelativePointVelocity(this, &relativePoint, &result); return result; }
Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) { Vector3 result{}; PhysicsCalls::getPointVelocity(this, &worldPoint, &result); return result; }
void Rigidbody::MovePosition(Vector3 position) { PhysicsCalls::movePosition(this, &position); }
void Rigidbody::MoveRotation(Quaternion rotation) { PhysicsCalls::moveRotation(this, &rotation); }
void Rigidbody::ResetCenterOfMass() { PhysicsCalls::resetCenterOfMass(this); }
void Rigidbody::ResetInertiaTensor() { PhysicsCalls::resetInertiaTensor(this); }
// The fullest form, which the two shorter ones call. The hit record is passed by reference and is
// filled by the engine.
bool Rigidbody::SweepTest(Vector3 direction, RaycastHit& hitInfo, float maxDistance, QueryTriggerInteraction trigger) { return PhysicsCalls::sweepTest(this, &direction, &hitInfo, maxDistance, trigger); }
bool Rigidbody::SweepTestDistance(Vector3 direction, RaycastHit& hitInfo, float maxDistance) { return SweepTest(direction, hitInfo, maxDistance, QueryTriggerInteraction::UseGlobal); }
// Infinity means no limit on the distance. It passes the distance rule, which refuses NaN and
// nothing else.
bool Rigidbody::SweepTestDefault(Vector3 direction, RaycastHit& hitInfo) { return SweepTest(direction, hitInfo, PhysicsCalls::kInfinity, QueryTriggerInteraction::UseGlobal); }
// A refused distance comes back from the entry as null and leaves here as an empty array, so the
// shorter forms below need no handling of their own.
RaycastHitArray* Rigidbody::SweepTestAll(Vector3 direction, float maxDistance, QueryTriggerInteraction trigger) { return PhysicsCalls::NoHitsWhenRefused(PhysicsCalls::sweepTestAll(this, &direction, maxDistance, trigger)); }
RaycastHitArray* Rigidbody::SweepTestAllDistance(Vector3 direction, float maxDistance) { return SweepTestAll(direction, maxDistance, QueryTriggerInteraction::UseGlobal); }
// Like SweepTestDefault it sweeps without a limit, but gives back the hits as an array.
RaycastHitArray* Rigidbody::SweepTestAllDefault(Vector3 direction) { return SweepTestAll(direction, PhysicsCalls::kInfinity, QueryTriggerInteraction::UseGlobal); }
Vector3 BoxCollider::BoxColliderGetCenter() { Vector3 value{}; PhysicsCalls::getBoxCenter(this, &value); return value; }
// The center may have negative components and the size may not; both rules sit on the entries, so
// these setters contain no tests.
void BoxCollider::BoxColliderSetCenter(Vector3 value) { PhysicsCalls::setBoxCenter(this, &value); }
Vector3 BoxCollider::BoxColliderGetSize() { Vector3 value{}; PhysicsCalls::getBoxSize(this, &value); return value; }
void BoxCollider::BoxColliderSetSize(Vector3 value) { PhysicsCalls::setBoxSize(this, &value); }
// clang-format on
void Rigidbody::AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode)
{
    // The numbers go by value and the position by address. The five rules on the entry check the
    // arguments after the body in this same order.
    PhysicsCalls::addExplosionForce(this, explosionForce, &explosionPosition, explosionRadius, upwardsModifier, mode);
}
void Rigidbody::AddExplosionForceDefault(float explosionForce, Vector3 explosionPosition, float explosionRadius)
{
    // No upwards modifier means 0, which leaves the direction of the push as the engine works it
    // out from the position alone.
    AddExplosionForce(explosionForce, explosionPosition, explosionRadius, 0.0f, ForceMode::Force);
}
void Rigidbody::AddExplosionForceUpwards(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                                         float upwardsModifier)
{
    // A separate C++ name for the overload with a modifier but no mode. Scripts see all three
    // under AddExplosionForce.
    AddExplosionForce(explosionForce, explosionPosition, explosionRadius, upwardsModifier, ForceMode::Force);
}

void DefineClass(ro2ded::ClassBuilder<RigidbodyConstraints>& c)
{
    // Lists the single axes as well as the combined values for position, rotation and both, so
    // that scripts find a name for each. The numbers are taken from the C++ enum.
    c.Name(kEngineAssembly, kEngineNamespace, "RigidbodyConstraints")
        .Value("None", RigidbodyConstraints::None)
        .Value("FreezePositionX", RigidbodyConstraints::FreezePositionX)
        .Value("FreezePositionY", RigidbodyConstraints::FreezePositionY)
        .Value("FreezePositionZ", RigidbodyConstraints::FreezePositionZ)
        .Value("FreezeRotationX", RigidbodyConstraints::FreezeRotationX)
        .Value("FreezeRotationY", RigidbodyConstraints::FreezeRotationY)
        .Value("FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ)
        .Value("FreezePosition", RigidbodyConstraints::FreezePosition)
        .Value("FreezeRotation", RigidbodyConstraints::FreezeRotation)
        .Value("FreezeAll", RigidbodyConstraints::FreezeAll);
}

void DefineClass(ro2ded::ClassBuilder<CollisionDetectionMode>& c)
{
    // The name given here is also the one in the rule on setCollisionDetectionMode, so a renamed
    // enum would have to be changed in both places.
    c.Name(kEngineAssembly, kEngineNamespace, "CollisionDetectionMode")
        .Value("Discrete", CollisionDetectionMode::Discrete)
        .Value("Continuous", CollisionDetectionMode::Continuous)
        .Value("ContinuousDynamic", CollisionDetectionMode::ContinuousDynamic);
}

void DefineClass(ro2ded::ClassBuilder<RigidbodyInterpolation>& c)
{
    // Like the detection modes, this enum is named in a rule, the one on setInterpolation.
    c.Name(kEngineAssembly, kEngineNamespace, "RigidbodyInterpolation")
        .Value("None", RigidbodyInterpolation::None)
        .Value("Interpolate", RigidbodyInterpolation::Interpolate)
        .Value("Extrapolate", RigidbodyInterpolation::Extrapolate);
}

// clang-format off
Vector3 ConstantForce::get_force() { Vector3 v{}; PhysicsCalls::getForce(this, &v); return v; }
// The four vectors of this component follow the usual pair: the getter fills a zeroed local and
// the setter passes the address of its own copy. The values live in the engine and are not stored
// in this object.
void ConstantForce::set_force(Vector3 value) { PhysicsCalls::setForce(this, &value); }
Vector3 ConstantForce::get_relativeForce() { Vector3 v{}; PhysicsCalls::getRelativeForce(this, &v); return v; }
void ConstantForce::set_relativeForce(Vector3 value) { PhysicsCalls::setRelativeForce(this, &value); }
Vector3 ConstantForce::get_torque() { Vector3 v{}; PhysicsCalls::getTorque(this, &v); return v; }
void ConstantForce::set_torque(Vector3 value) { PhysicsCalls::setTorque(this, &value); }
Vector3 ConstantForce::get_relativeTorque() { Vector3 v{}; PhysicsCalls::getRelativeTorque(this, &v); return v; }
void ConstantForce::set_relativeTorque(Vector3 value) { PhysicsCalls::setRelativeTorque(this, &value); }
// clang-format on

void ConstantForce::DefineClass(ro2ded::ClassBuilder<ConstantForce>& c)
{
    // Derives from Behaviour, while Rigidbody and Collider derive from Component. The enabled
    // property is therefore not registered here.
    c.Name(kEngineAssembly, kEngineNamespace, "ConstantForce")
        .Parent<Behaviour>()
        .Constructor<>()
        .Method("get_force", &ConstantForce::get_force)
        .Method("set_force", &ConstantForce::set_force)
        .Method("get_relativeForce", &ConstantForce::get_relativeForce)
        .Method("set_relativeForce", &ConstantForce::set_relativeForce)
        .Method("get_torque", &ConstantForce::get_torque)
        .Method("set_torque", &ConstantForce::set_torque)
        .Method("get_relativeTorque", &ConstantForce::get_relativeTorque)
        .Method("set_relativeTorque", &ConstantForce::set_relativeTorque);
}

void PhysicMaterial::DefineClass(ro2ded::ClassBuilder<PhysicMaterial>& c)
{
    // ConstructorBody registers a method that runs as the constructor, once for the form without
    // arguments and once for the form with a name. Plain Constructor<>() would allocate the script
    // object without the call that creates its engine side.
    c.Name(kEngineAssembly, kEngineNamespace, "PhysicMaterial")
        .Parent<Object>()
        .Sealed()
        .ConstructorBody(&PhysicMaterial::PhysicMaterialConstruct)
        .ConstructorBody(&PhysicMaterial::PhysicMaterialConstructNamed)
        .Method("get_dynamicFriction", &PhysicMaterial::get_dynamicFriction)
        .Method("set_dynamicFriction", &PhysicMaterial::set_dynamicFriction)
        .Method("get_staticFriction", &PhysicMaterial::get_staticFriction)
        .Method("set_staticFriction", &PhysicMaterial::set_staticFriction)
        .Method("get_bounciness", &PhysicMaterial::get_bounciness)
        .Method("set_bounciness", &PhysicMaterial::set_bounciness)
        .Method("get_frictionCombine", &PhysicMaterial::get_frictionCombine)
        .Method("set_frictionCombine", &PhysicMaterial::set_frictionCombine)
        .Method("get_bounceCombine", &PhysicMaterial::get_bounceCombine)
        .Method("set_bounceCombine", &PhysicMaterial::set_bounceCombine);
}

void Collider::DefineClass(ro2ded::ClassBuilder<Collider>& c)
{
    // Not sealed, because the box, sphere and capsule colliders name it as their parent. Members
    // registered here are available on those shapes as well. The method ColliderRaycast appears to
    // scripts as Raycast.
    c.Name(kEngineAssembly, kEngineNamespace, "Collider")
        .Parent<Component>()
        .Constructor<>()
        .Method("get_material", &Collider::get_material)
        .Method("set_material", &Collider::set_material)
        .Method("get_attachedRigidbody", &Collider::get_attachedRigidbody)
        .Method("get_enabled", &Collider::get_enabled)
        .Method("set_enabled", &Collider::set_enabled)
        .Method("get_isTrigger", &Collider::get_isTrigger)
        .Method("set_isTrigger", &Collider::set_isTrigger)
        .Method("get_contactOffset", &Collider::get_contactOffset)
        .Method("set_contactOffset", &Collider::set_contactOffset)
        .Method("get_sharedMaterial", &Collider::get_sharedMaterial)
        .Method("set_sharedMaterial", &Collider::set_sharedMaterial)
        .Method("get_bounds", &Collider::get_bounds)
        .Method("ClosestPointOnBounds", &Collider::ClosestPointOnBounds)
        .Method("ClosestPoint", &Collider::ClosestPoint)
        .Method("Internal_Raycast", &Collider::Internal_Raycast)
        .Method("Raycast", &Collider::ColliderRaycast);
}

void Rigidbody::DefineClass(ro2ded::ClassBuilder<Rigidbody>& c)
{
    // Overloads are registered one by one under a shared script name, while in C++ each has its
    // own name so that its address is unambiguous. AddForce appears four times: vector with mode,
    // vector alone, three numbers with mode, and three numbers alone. A new overload needs both a
    // distinct C++ name and a line here.
    c.Name(kEngineAssembly, kEngineNamespace, "Rigidbody")
        .Parent<Component>()
        .Sealed()
        .Constructor<>()
        .Method("get_mass", &Rigidbody::get_mass)
        .Method("set_mass", &Rigidbody::set_mass)
        .Method("get_drag", &Rigidbody::get_drag)
        .Method("set_drag", &Rigidbody::set_drag)
        .Method("get_angularDrag", &Rigidbody::get_angularDrag)
        .Method("set_angularDrag", &Rigidbody::set_angularDrag)
        .Method("get_useGravity", &Rigidbody::get_useGravity)
        .Method("set_useGravity", &Rigidbody::set_useGravity)
        .Method("get_isKinematic", &Rigidbody::get_isKinematic)
        .Method("set_isKinematic", &Rigidbody::set_isKinematic)
        .Method("get_velocity", &Rigidbody::get_velocity)
        .Method("set_velocity", &Rigidbody::set_velocity)
        .Method("AddForce", &Rigidbody::AddForce)
        .Method("AddForce", &Rigidbody::AddForceDefault)
        .Method("AddExplosionForce", &Rigidbody::AddExplosionForce)
        .Method("AddExplosionForce", &Rigidbody::AddExplosionForceDefault)
        .Method("Sleep", &Rigidbody::Sleep)
        .Method("WakeUp", &Rigidbody::WakeUp)
        .Method("IsSleeping", &Rigidbody::IsSleeping)
        .Method("get_maxDepenetrationVelocity", &Rigidbody::get_maxDepenetrationVelocity)
        .Method("set_maxDepenetrationVelocity", &Rigidbody::set_maxDepenetrationVelocity)
        .Method("get_freezeRotation", &Rigidbody::get_freezeRotation)
        .Method("set_freezeRotation", &Rigidbody::set_freezeRotation)
        .Method("get_constraints", &Rigidbody::get_constraints)
        .Method("set_constraints", &Rigidbody::set_constraints)
        .Method("get_collisionDetectionMode", &Rigidbody::get_collisionDetectionMode)
        .Method("set_collisionDetectionMode", &Rigidbody::set_collisionDetectionMode)
        .Method("get_detectCollisions", &Rigidbody::get_detectCollisions)
        .Method("set_detectCollisions", &Rigidbody::set_detectCollisions)
        .Method("get_interpolation", &Rigidbody::get_interpolation)
        .Method("set_interpolation", &Rigidbody::set_interpolation)
        .Method("get_solverIterations", &Rigidbody::get_solverIterations)
        .Method("set_solverIterations", &Rigidbody::set_solverIterations)
        .Method("get_solverVelocityIterations", &Rigidbody::get_solverVelocityIterations)
        .Method("set_solverVelocityIterations", &Rigidbody::set_solverVelocityIterations)
        .Method("get_sleepThreshold", &Rigidbody::get_sleepThreshold)
        .Method("set_sleepThreshold", &Rigidbody::set_sleepThreshold)
        .Method("get_maxAngularVelocity", &Rigidbody::get_maxAngularVelocity)
        .Method("set_maxAngularVelocity", &Rigidbody::set_maxAngularVelocity)
        .Method("get_angularVelocity", &Rigidbody::get_angularVelocity)
        .Method("set_angularVelocity", &Rigidbody::set_angularVelocity)
        .Method("get_centerOfMass", &Rigidbody::get_centerOfMass)
        .Method("set_centerOfMass", &Rigidbody::set_centerOfMass)
        .Method("get_worldCenterOfMass", &Rigidbody::get_worldCenterOfMass)
        .Method("get_inertiaTensorRotation", &Rigidbody::get_inertiaTensorRotation)
        .Method("set_inertiaTensorRotation", &Rigidbody::set_inertiaTensorRotation)
        .Method("get_inertiaTensor", &Rigidbody::get_inertiaTensor)
        .Method("set_inertiaTensor", &Rigidbody::set_inertiaTensor)
        .Method("get_position", &Rigidbody::get_position)
        .Method("set_position", &Rigidbody::set_position)
        .Method("get_rotation", &Rigidbody::get_rotation)
        .Method("set_rotation", &Rigidbody::set_rotation)
        .Method("SetDensity", &Rigidbody::SetDensity)
        .Method("AddForce", &Rigidbody::AddForceXYZ)
        .Method("AddForce", &Rigidbody::AddForceXYZDefault)
        .Method("AddRelativeForce", &Rigidbody::AddRelativeForce)
        .Method("AddRelativeForce", &Rigidbody::AddRelativeForceDefault)
        .Method("AddRelativeForce", &Rigidbody::AddRelativeForceXYZ)
        .Method("AddRelativeForce", &Rigidbody::AddRelativeForceXYZDefault)
        .Method("AddTorque", &Rigidbody::AddTorque)
        .Method("AddTorque", &Rigidbody::AddTorqueDefault)
        .Method("AddTorque", &Rigidbody::AddTorqueXYZ)
        .Method("AddTorque", &Rigidbody::AddTorqueXYZDefault)
        .Method("AddRelativeTorque", &Rigidbody::AddRelativeTorque)
        .Method("AddRelativeTorque", &Rigidbody::AddRelativeTorqueDefault)
        .Method("AddRelativeTorque", &Rigidbody::AddRelativeTorqueXYZ)
        .Method("AddRelativeTorque", &Rigidbody::AddRelativeTorqueXYZDefault)
        .Method("AddForceAtPosition", &Rigidbody::AddForceAtPosition)
        .Method("AddForceAtPosition", &Rigidbody::AddForceAtPositionDefault)
        .Method("AddExplosionForce", &Rigidbody::AddExplosionForceUpwards)
        .Method("ClosestPointOnBounds", &Rigidbody::ClosestPointOnBounds)
        .Method("GetRelativePointVelocity", &Rigidbody::GetRelativePointVelocity)
        .Method("GetPointVelocity", &Rigidbody::GetPointVelocity)
        .Method("MovePosition", &Rigidbody::MovePosition)
        .Method("MoveRotation", &Rigidbody::MoveRotation)
        .Method("ResetCenterOfMass", &Rigidbody::ResetCenterOfMass)
        .Method("ResetInertiaTensor", &Rigidbody::ResetInertiaTensor)
        .Method("SweepTest", &Rigidbody::SweepTest)
        .Method("SweepTest", &Rigidbody::SweepTestDistance)
        .Method("SweepTest", &Rigidbody::SweepTestDefault)
        .Method("SweepTestAll", &Rigidbody::SweepTestAll)
        .Method("SweepTestAll", &Rigidbody::SweepTestAllDistance)
        .Method("SweepTestAll", &Rigidbody::SweepTestAllDefault);
}

void BoxCollider::DefineClass(ro2ded::ClassBuilder<BoxCollider>& c)
{
    // Adds center and size to what it takes over from Collider. The C++ methods have longer names
    // than the script properties, and the strings here make the link.
    c.Name(kEngineAssembly, kEngineNamespace, "BoxCollider")
        .Parent<Collider>()
        .Sealed()
        .Constructor<>()
        .Method("get_center", &BoxCollider::BoxColliderGetCenter)
        .Method("set_center", &BoxCollider::BoxColliderSetCenter)
        .Method("get_size", &BoxCollider::BoxColliderGetSize)
        .Method("set_size", &BoxCollider::BoxColliderSetSize);
}

void SphereCollider::DefineClass(ro2ded::ClassBuilder<SphereCollider>& c)
{
    // Center and radius come on top of the Collider members. Being sealed, the class cannot be
    // extended by scripts.
    c.Name(kEngineAssembly, kEngineNamespace, "SphereCollider")
        .Parent<Collider>()
        .Sealed()
        .Constructor<>()
        .Method("get_center", &SphereCollider::get_center)
        .Method("set_center", &SphereCollider::set_center)
        .Method("get_radius", &SphereCollider::get_radius)
        .Method("set_radius", &SphereCollider::set_radius);
}

void CapsuleCollider::DefineClass(ro2ded::ClassBuilder<CapsuleCollider>& c)
{
    // The capsule needs a height and a direction besides center and radius: the direction tells
    // which way the long axis runs.
    c.Name(kEngineAssembly, kEngineNamespace, "CapsuleCollider")
        .Parent<Collider>()
        .Sealed()
        .Constructor<>()
        .Method("get_center", &CapsuleCollider::get_center)
        .Method("set_center", &CapsuleCollider::set_center)
        .Method("get_radius", &CapsuleCollider::get_radius)
        .Method("set_radius", &CapsuleCollider::set_radius)
        .Method("get_height", &CapsuleCollider::get_height)
        .Method("set_height", &CapsuleCollider::set_height)
        .Method("get_direction", &CapsuleCollider::get_direction)
        .Method("set_direction", &CapsuleCollider::set_direction);
}

void ContactPoint::DefineClass(ro2ded::ClassBuilder<ContactPoint>& c)
{
    // A value without references: both colliders are held as instance ids, and get_thisCollider
    // and get_otherCollider look them up when asked. The fields are private to scripts, which read
    // them through the methods, but are registered by name and offset.
    c.Name(kEngineAssembly, kEngineNamespace, "ContactPoint")
        .Field("m_Point", &ContactPoint::m_Point, ro2ded::kFieldPrivate)
        .Field("m_Normal", &ContactPoint::m_Normal, ro2ded::kFieldPrivate)
        .Field("m_ThisColliderInstanceID", &ContactPoint::m_ThisColliderInstanceID, ro2ded::kFieldPrivate)
        .Field("m_OtherColliderInstanceID", &ContactPoint::m_OtherColliderInstanceID, ro2ded::kFieldPrivate)
        .Field("m_Separation", &ContactPoint::m_Separation, ro2ded::kFieldPrivate)
        .Method("get_point", &ContactPoint::ContactPointGetPoint)
        .Method("get_normal", &ContactPoint::ContactPointGetNormal)
        .Method("get_thisCollider", &ContactPoint::ContactPointGetThisCollider)
        .Method("get_otherCollider", &ContactPoint::ContactPointGetOtherCollider)
        .Method("get_separation", &ContactPoint::ContactPointGetSeparation)
        .Method("ColliderFromInstanceId", &ContactPoint::ColliderFromInstanceId);
}

Collider* ContactPoint::ColliderFromInstanceId(int32_t instanceID)
{
    // Each call asks the engine again, as the record holds nothing but the id. Code that uses the
    // collider several times does better to keep the result.
    return PhysicsCalls::colliderFromInstanceId(instanceID);
}

void Collision::DefineClass(ro2ded::ClassBuilder<Collision>& c)
{
    // The strings hold the meaning here: get_impulse is bound to CollisionGetFirstVector and
    // get_relativeVelocity to CollisionGetSecondVector, so swapping the two pointers would compile
    // and exchange the values. Both force sums are bound to one and the same method.
    c.Name(kEngineAssembly, kEngineNamespace, "Collision")
        .Constructor<>()
        .Field("m_Impulse", &Collision::m_Impulse, ro2ded::kFieldPrivate)
        .Field("m_RelativeVelocity", &Collision::m_RelativeVelocity, ro2ded::kFieldPrivate)
        .Field("m_Rigidbody", &Collision::m_Rigidbody, ro2ded::kFieldPrivate)
        .Field("m_Collider", &Collision::m_Collider, ro2ded::kFieldPrivate)
        .Field("m_Contacts", &Collision::m_Contacts, ro2ded::kFieldPrivate)
        .Method("get_impulse", &Collision::CollisionGetFirstVector)
        .Method("get_relativeVelocity", &Collision::CollisionGetSecondVector)
        .Method("get_rigidbody", &Collision::CollisionGetRigidbody)
        .Method("get_collider", &Collision::CollisionGetCollider)
        .Method("get_transform", &Collision::CollisionGetTransform)
        .Method("get_impactForceSum", &Collision::CollisionGetZeroForce)
        .Method("get_frictionForceSum", &Collision::CollisionGetZeroForce)
        .Method("get_contacts", &Collision::CollisionGetContacts)
        .Method("GetEnumerator", &Collision::CollisionGetEnumerator)
        .Method("get_body", &Collision::CollisionGetBody)
        .Method("get_gameObject", &Collision::CollisionGetGameObject);
}

System::Collections::IEnumerator* Collision::CollisionGetEnumerator()
{
    // A new enumerator for each call, so two loops over one collision do not disturb each other's
    // position.
    auto* walk = ro2ded::New<ContactEnumerator>();
    // The test is made here, so a collision without a contact array raises when the loop starts
    // and get_Current can read the length without testing again.
    walk->contacts = ro2ded::NullCheck(m_Contacts);
    return ro2ded::AsInterface<System::Collections::IEnumerator>(walk);
}

Component* Collision::CollisionGetBody()
{
    // The body takes precedence over the collider. The result type is their common base,
    // Component, so the caller gets whichever of the two was hit.
    if (DazazEngine::Object::ObjectNotEqual(m_Rigidbody, nullptr))
        return m_Rigidbody;
    // Returned as it is, without a null check: with neither body nor collider the answer is null,
    // where the two methods below raise.
    return m_Collider;
}

GameObject* Collision::CollisionGetGameObject()
{
    // With a body present this is the object that carries the body, which can be a parent of the
    // one that carries the collider. For a wheel collider under a car's body, the car is returned.
    if (DazazEngine::Object::ObjectNotEqual(m_Rigidbody, nullptr))
        return m_Rigidbody->get_gameObject();
    // No body, so the collider's own object answers. The check turns a missing collider into a
    // script exception.
    return ro2ded::NullCheck(m_Collider)->get_gameObject();
}

Transform* Collision::CollisionGetTransform()
{
    // The same order as for the game object, so get_transform and get_gameObject speak of the same
    // object.
    if (DazazEngine::Object::ObjectNotEqual(m_Rigidbody, nullptr))
        return m_Rigidbody->get_transform();
    return ro2ded::NullCheck(m_Collider)->get_transform();
}

System::Object* Collision::ContactEnumerator::get_Current()
{
    // One test covers both ends: a negative index means that MoveNext has not run yet, and an
    // index equal to the length means that the walk is over. With two contacts, 0 and 1 are valid
    // and 2 raises.
    if (index < 0 || index >= contacts->get_Length())
        ro2ded::RaiseInvalidOperationException("Enumeration has either not started or has already finished.");
    // IEnumerator hands out objects and a contact point is a value, so it is boxed. The caller
    // gets a copy, and changing it does not alter the array.
    return ro2ded::Box(contacts->At(index));
}

void Collision::ContactEnumerator::DefineClass(ro2ded::ClassBuilder<ContactEnumerator>& c)
{
    typedef System::Collections::IEnumerator IEnumerator;
    // Registered as a type nested in Collision, without a namespace of its own. The three
    // overrides fill the interface's slots, which is how a script loop reaches MoveNext,
    // get_Current and Reset through the IEnumerator pointer that CollisionGetEnumerator returns.
    c.NestedIn<Collision>("ContactEnumerator")
        .Implements<IEnumerator>()
        .Field("contacts", &ContactEnumerator::contacts, ro2ded::kFieldPrivate)
        .Field("index", &ContactEnumerator::index, ro2ded::kFieldPrivate)
        .Override(IEnumerator::MoveNextSlot, &ContactEnumerator::MoveNext)
        .Override(IEnumerator::get_CurrentSlot, &ContactEnumerator::get_Current)
        .Override(IEnumerator::ResetSlot, &ContactEnumerator::Reset);
}

void ControllerColliderHit::DefineClass(ro2ded::ClassBuilder<ControllerColliderHit>& c)
{
    // Unlike Collision, this record holds the collider without a body field, so the body is looked
    // up through the collider. Among the methods set_push is the only setter; the other values are
    // read-only for scripts.
    c.Name(kEngineAssembly, kEngineNamespace, "ControllerColliderHit")
        .Constructor<>()
        .Field("m_Controller", &ControllerColliderHit::m_Controller, ro2ded::kFieldPrivate)
        .Field("m_Collider", &ControllerColliderHit::m_Collider, ro2ded::kFieldPrivate)
        .Field("m_Point", &ControllerColliderHit::m_Point, ro2ded::kFieldPrivate)
        .Field("m_Normal", &ControllerColliderHit::m_Normal, ro2ded::kFieldPrivate)
        .Field("m_MoveDirection", &ControllerColliderHit::m_MoveDirection, ro2ded::kFieldPrivate)
        .Field("m_MoveLength", &ControllerColliderHit::m_MoveLength, ro2ded::kFieldPrivate)
        .Field("m_Push", &ControllerColliderHit::m_Push, ro2ded::kFieldPrivate)
        .Method("get_controller", &ControllerColliderHit::ControllerColliderHitGetController)
        .Method("get_collider", &ControllerColliderHit::ControllerColliderHitGetCollider)
        .Method("get_rigidbody", &ControllerColliderHit::ControllerColliderHitGetRigidbody)
        .Method("get_gameObject", &ControllerColliderHit::ControllerColliderHitGetGameObject)
        .Method("get_transform", &ControllerColliderHit::ControllerColliderHitGetTransform)
        .Method("get_point", &ControllerColliderHit::ControllerColliderHitGetPoint)
        .Method("get_normal", &ControllerColliderHit::ControllerColliderHitGetNormal)
        .Method("get_moveDirection", &ControllerColliderHit::ControllerColliderHitGetMoveDirection)
        .Method("get_moveLength", &ControllerColliderHit::ControllerColliderHitGetMoveLength)
        .Method("get_push", &ControllerColliderHit::ControllerColliderHitGetPush)
        .Method("set_push", &ControllerColliderHit::ControllerColliderHitSetPush);
}

// The collider's own members raise NullReferenceException for a hit without
// a collider.
Rigidbody* ControllerColliderHit::ControllerColliderHitGetRigidbody()
{
    // A missing collider raises, but a collider without a body gives null, which is a normal
    // answer.
    return ro2ded::NullCheck(m_Collider)->get_attachedRigidbody();
}
GameObject* ControllerColliderHit::ControllerColliderHitGetGameObject()
{
    // Goes by the collider and does not prefer the body, unlike the method for the same property
    // on Collision.
    return ro2ded::NullCheck(m_Collider)->get_gameObject();
}
Transform* ControllerColliderHit::ControllerColliderHitGetTransform()
{
    // The collider's own transform, again without a detour through the body.
    return ro2ded::NullCheck(m_Collider)->get_transform();
}

// --- Physics ----------------------------------------------------------------

// clang-format off
Vector3 Physics::PhysicsGetGravity() { Vector3 value{}; PhysicsCalls::getGravity(&value); return value; }
// All three components must lie within the force bound, otherwise the gravity in effect stays.
void Physics::PhysicsSetGravity(Vector3 value) { PhysicsCalls::setGravity(&value); }
float Physics::get_defaultContactOffset() { return PhysicsCalls::getDefaultContactOffset(); }
// The global settings are static, so there is no object argument. They have the same shape as the
// body settings: the value lives in the engine and is read back from there.
void Physics::set_defaultContactOffset(float value) { PhysicsCalls::setDefaultContactOffset(value); }
float Physics::get_bounceThreshold() { return PhysicsCalls::getBounceThreshold(); }
void Physics::set_bounceThreshold(float value) { PhysicsCalls::setBounceThreshold(value); }
int32_t Physics::get_defaultSolverIterations() { return PhysicsCalls::getDefaultSolverIterations(); }
void Physics::set_defaultSolverIterations(int32_t value) { PhysicsCalls::setDefaultSolverIterations(value); }
int32_t Physics::get_defaultSolverVelocityIterations() { return PhysicsCalls::getDefaultSolverVelocityIterations(); }
// The iteration counts are passed on as they are; no rule is attached to the two entries.
void Physics::set_defaultSolverVelocityIterations(int32_t value) { PhysicsCalls::setDefaultSolverVelocityIterations(value); }
float Physics::get_sleepThreshold() { return PhysicsCalls::getSleepThreshold(); }
void Physics::set_sleepThreshold(float value) { PhysicsCalls::setSleepThreshold(value); }
bool Physics::get_queriesHitTriggers() { return PhysicsCalls::getQueriesHitTriggers(); }
void Physics::set_queriesHitTriggers(bool value) { PhysicsCalls::setQueriesHitTriggers(value); }
bool Physics::get_queriesHitBackfaces() { return PhysicsCalls::getQueriesHitBackfaces(); }
void Physics::set_queriesHitBackfaces(bool value) { PhysicsCalls::setQueriesHitBackfaces(value); }
void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) { PhysicsCalls::ignoreCollision(a, b, ignore); }
// Calling it without a flag means ignore. To undo it, the full form has to be called with false.
void Physics::IgnoreCollisionDefault(Collider* a, Collider* b) { IgnoreCollision(a, b, true); }
void Physics::IgnoreLayerCollision(int32_t a, int32_t b, bool ignore) { PhysicsCalls::ignoreLayerCollision(a, b, ignore); }
// Works on two layer numbers, not on masks. Passing 8 means layer 8, while the mask that selects
// this layer would be 1 << 8.
void Physics::IgnoreLayerCollisionDefault(int32_t a, int32_t b) { IgnoreLayerCollision(a, b, true); }
bool Physics::GetIgnoreLayerCollision(int32_t a, int32_t b) { return PhysicsCalls::getIgnoreLayerCollision(a, b); }

// Takes the vectors by value and passes the addresses of its copies. It answers yes or no without
// a hit record, and the line test uses it as well.
bool Physics::Internal_RaycastTest(Vector3 o, Vector3 d, float dist, int32_t mask, int32_t trigger) { return PhysicsCalls::raycastTest(&o, &d, dist, mask, trigger); }
bool Physics::RaycastTest(Vector3 o, Vector3 d, float dist, int32_t mask, int32_t trigger) { return Internal_RaycastTest(o, d, dist, mask, trigger); }
// The start of a ladder that recurs in the query families below: the Mask form fills in the
// trigger choice, the Distance form the mask too, and the Default form the distance as well. Each
// calls the fullest form directly, so the defaults are written out in each one.
bool Physics::RaycastTestMask(Vector3 o, Vector3 d, float dist, int32_t mask) { return RaycastTest(o, d, dist, mask, 0); }
bool Physics::RaycastTestDistance(Vector3 o, Vector3 d, float dist) { return RaycastTest(o, d, dist, PhysicsCalls::kRays, 0); }
// Expands to a ray of unlimited length against the default raycast layers, with 0 as the trigger
// argument.
bool Physics::RaycastTestDefault(Vector3 o, Vector3 d) { return RaycastTest(o, d, PhysicsCalls::kInfinity, PhysicsCalls::kRays, 0); }
// The hit record is the caller's and is filled through its address. Its contents are meaningful
// only when the result is true.
bool Physics::Internal_Raycast(Vector3 o, Vector3 d, RaycastHit& hit, float dist, int32_t mask, int32_t trigger) { return PhysicsCalls::raycast(&o, &d, &hit, dist, mask, trigger); }
bool Physics::RaycastHitFull(Vector3 o, Vector3 d, RaycastHit& hit, float dist, int32_t mask, int32_t trigger) { return Internal_Raycast(o, d, hit, dist, mask, trigger); }
bool Physics::RaycastHitMask(Vector3 o, Vector3 d, RaycastHit& hit, float dist, int32_t mask) { return RaycastHitFull(o, d, hit, dist, mask, 0); }
// Has the same defaults as the form without a hit record, so adding a record to a call does not
// change what can be hit.
bool Physics::RaycastHitDistance(Vector3 o, Vector3 d, RaycastHit& hit, float dist) { return RaycastHitFull(o, d, hit, dist, PhysicsCalls::kRays, 0); }
bool Physics::RaycastHitDefault(Vector3 o, Vector3 d, RaycastHit& hit) { return RaycastHitFull(o, d, hit, PhysicsCalls::kInfinity, PhysicsCalls::kRays, 0); }
// Takes the ray apart into origin and direction and joins the vector form, so both ways of writing
// a ray meet in one place.
bool Physics::RaycastRay(Ray r, float dist, int32_t mask, int32_t trigger) { return RaycastTest(r.m_Origin, r.m_Direction, dist, mask, trigger); }
bool Physics::RaycastRayMask(Ray r, float dist, int32_t mask) { return RaycastRay(r, dist, mask, 0); }
bool Physics::RaycastRayDistance(Ray r, float dist) { return RaycastRay(r, dist, PhysicsCalls::kRays, 0); }
// The route is RaycastRay, RaycastTest, Internal_RaycastTest and then the engine entry, where the
// distance rule is applied once.
bool Physics::RaycastRayDefault(Ray r) { return RaycastRay(r, PhysicsCalls::kInfinity, PhysicsCalls::kRays, 0); }
// The counterpart with a hit record, which joins RaycastHitFull instead.
bool Physics::RaycastRayHit(Ray r, RaycastHit& hit, float dist, int32_t mask, int32_t trigger) { return RaycastHitFull(r.m_Origin, r.m_Direction, hit, dist, mask, trigger); }
bool Physics::RaycastRayHitMask(Ray r, RaycastHit& hit, float dist, int32_t mask) { return RaycastRayHit(r, hit, dist, mask, 0); }
bool Physics::RaycastRayHitDistance(Ray r, RaycastHit& hit, float dist) { return RaycastRayHit(r, hit, dist, PhysicsCalls::kRays, 0); }
bool Physics::RaycastRayHitDefault(Ray r, RaycastHit& hit) { return RaycastRayHit(r, hit, PhysicsCalls::kInfinity, PhysicsCalls::kRays, 0); }

// Returns an array in every case: the hits, or an empty one if nothing was found or the distance
// was refused.
RaycastHitArray* Physics::RaycastAll(Vector3 o, Vector3 d, float dist, int32_t mask, int32_t trigger) { return PhysicsCalls::NoHitsWhenRefused(PhysicsCalls::raycastAll(&o, &d, dist, mask, trigger)); }
RaycastHitArray* Physics::RaycastAllMask(Vector3 o, Vector3 d, float dist, int32_t mask) { return RaycastAll(o, d, dist, mask, 0); }
RaycastHitArray* Physics::RaycastAllDistance(Vector3 o, Vector3 d, float dist) { return RaycastAll(o, d, dist, PhysicsCalls::kRays, 0); }
RaycastHitArray* Physics::RaycastAllDefault(Vector3 o, Vector3 d) { return RaycastAll(o, d, PhysicsCalls::kInfinity, PhysicsCalls::kRays, 0); }
// Goes through RaycastAll and so inherits the replacement of null by an empty array.
RaycastHitArray* Physics::RaycastAllRay(Ray r, float dist, int32_t mask, int32_t trigger) { return RaycastAll(r.m_Origin, r.m_Direction, dist, mask, trigger); }
RaycastHitArray* Physics::RaycastAllRayMask(Ray r, float dist, int32_t mask) { return RaycastAllRay(r, dist, mask, 0); }
RaycastHitArray* Physics::RaycastAllRayDistance(Ray r, float dist) { return RaycastAllRay(r, dist, PhysicsCalls::kRays, 0); }
RaycastHitArray* Physics::RaycastAllRayDefault(Ray r) { return RaycastAllRay(r, PhysicsCalls::kInfinity, PhysicsCalls::kRays, 0); }

// Needs no replacement for null, because the answer is a number. The entries past the returned
// count are not part of the result and can hold data from an earlier query.
int32_t Physics::RaycastNonAlloc(Vector3 o, Vector3 d, RaycastHitArray* results, float dist, int32_t mask, int32_t trigger) { return PhysicsCalls::raycastNonAlloc(&o, &d, results, dist, mask, trigger); }
int32_t Physics::RaycastNonAllocMask(Vector3 o, Vector3 d, RaycastHitArray* results, float dist, int32_t mask) { return RaycastNonAlloc(o, d, results, dist, mask, 0); }
int32_t Physics::RaycastNonAllocDistance(Vector3 o, Vector3 d, RaycastHitArray* results, float dist) { return RaycastNonAlloc(o, d, results, dist, PhysicsCalls::kRays, 0); }
int32_t Physics::RaycastNonAllocDefault(Vector3 o, Vector3 d, RaycastHitArray* results) { return RaycastNonAlloc(o, d, results, PhysicsCalls::kInfinity, PhysicsCalls::kRays, 0); }
// The buffer stays the caller's along the whole chain; only the ray is taken apart.
int32_t Physics::RaycastNonAllocRay(Ray r, RaycastHitArray* results, float dist, int32_t mask, int32_t trigger) { return RaycastNonAlloc(r.m_Origin, r.m_Direction, results, dist, mask, trigger); }
int32_t Physics::RaycastNonAllocRayMask(Ray r, RaycastHitArray* results, float dist, int32_t mask) { return RaycastNonAllocRay(r, results, dist, mask, 0); }
int32_t Physics::RaycastNonAllocRayDistance(Ray r, RaycastHitArray* results, float dist) { return RaycastNonAllocRay(r, results, dist, PhysicsCalls::kRays, 0); }
int32_t Physics::RaycastNonAllocRayDefault(Ray r, RaycastHitArray* results) { return RaycastNonAllocRay(r, results, PhysicsCalls::kInfinity, PhysicsCalls::kRays, 0); }

// The unnormalised segment with its own length as distance: the native side
// normalises it, and a zero segment finds nothing.
bool Physics::PhysicsLinecast(Vector3 s, Vector3 e, int32_t mask, int32_t trigger) { const Vector3 d = e - s; return Internal_RaycastTest(s, d, d.Vector3Length(), mask, trigger); }
bool Physics::PhysicsLinecastMask(Vector3 s, Vector3 e, int32_t mask) { return PhysicsLinecast(s, e, mask, 0); }
// Line casts have no distance argument, since the two end points fix it. What remains to fill in
// is the mask and the trigger choice.
bool Physics::PhysicsLinecastDefault(Vector3 s, Vector3 e) { return PhysicsLinecast(s, e, PhysicsCalls::kRays, 0); }
// The distance is the segment's length, so nothing beyond the end point is reported. From (0, 0,
// 0) to (3, 4, 0) the direction is (3, 4, 0) and the distance 5.
bool Physics::PhysicsLinecastHit(Vector3 s, Vector3 e, RaycastHit& hit, int32_t mask, int32_t trigger) { const Vector3 d = e - s; return Internal_Raycast(s, d, hit, d.Vector3Length(), mask, trigger); }
bool Physics::PhysicsLinecastHitMask(Vector3 s, Vector3 e, RaycastHit& hit, int32_t mask) { return PhysicsLinecastHit(s, e, hit, mask, 0); }
bool Physics::PhysicsLinecastHitDefault(Vector3 s, Vector3 e, RaycastHit& hit) { return PhysicsLinecastHit(s, e, hit, PhysicsCalls::kRays, 0); }

// The points, the radius and the direction define the swept capsule. Single-hit capsule and sphere
// casts end up here, with or without a hit record of the caller's.
bool Physics::Internal_CapsuleCast(Vector3 p1, Vector3 p2, float radius, Vector3 d, RaycastHit& hit, float dist, int32_t mask, int32_t trigger) { return PhysicsCalls::capsuleCast(&p1, &p2, radius, &d, &hit, dist, mask, trigger); }
bool Physics::PhysicsCapsuleCastHit(Vector3 p1, Vector3 p2, float radius, Vector3 d, RaycastHit& hit, float dist, int32_t mask, int32_t trigger) { return Internal_CapsuleCast(p1, p2, radius, d, hit, dist, mask, trigger); }
bool Physics::PhysicsCapsuleCastHitMask(Vector3 p1, Vector3 p2, float radius, Vector3 d, RaycastHit& hit, float dist, int32_t mask) { return PhysicsCapsuleCastHit(p1, p2, radius, d, hit, dist, mask, 0); }
// The radius has no default in any overload; distance, mask and trigger are the arguments that can
// be left out.
bool Physics::PhysicsCapsuleCastHitDistance(Vector3 p1, Vector3 p2, float radius, Vector3 d, RaycastHit& hit, float dist) { return PhysicsCapsuleCastHit(p1, p2, radius, d, hit, dist, PhysicsCalls::kRays, 0); }
bool Physics::PhysicsCapsuleCastHitDefault(Vector3 p1, Vector3 p2, float radius, Vector3 d, RaycastHit& hit) { return PhysicsCapsuleCastHit(p1, p2, radius, d, hit, PhysicsCalls::kInfinity, PhysicsCalls::kRays, 0); }
// There is no separate engine entry for a capsule test without a record, so a local one is filled
// and dropped. The ray test differs: it has an entry of its own.
bool Physics::PhysicsCapsuleCast(Vector3 p1, Vector3 p2, float radius, Vector3 d, float dist, int32_t mask, int32_t trigger) { RaycastHit hit{}; return PhysicsCapsuleCastHit(p1, p2, radius, d, hit, dist, mask, trigger); }
bool Physics::PhysicsCapsuleCastMask(Vector3 p1, Vector3 p2, float radius, Vector3 d, float dist, int32_t mask) { return PhysicsCapsuleCast(p1, p2, radius, d, dist, mask, 0); }
bool Physics::PhysicsCapsuleCastDistance(Vector3 p1, Vector3 p2, float radius, Vector3 d, float dist) { return PhysicsCapsuleCast(p1, p2, radius, d, dist, PhysicsCalls::kRays, 0); }
bool Physics::PhysicsCapsuleCastDefault(Vector3 p1, Vector3 p2, float radius, Vector3 d) { return PhysicsCapsuleCast(p1, p2, radius, d, PhysicsCalls::kInfinity, PhysicsCalls::kRays, 0); }
// The sphere versions call this method and not the entry, and so get an empty array instead of
// null as well.
RaycastHitArray* Physics::CapsuleCastAll(Vector3 p1, Vector3 p2, float radius, Vector3 d, float dist, int32_t mask, int32_t trigger) { return PhysicsCalls::NoHitsWhenRefused(PhysicsCalls::capsuleCastAll(&p1, &p2, radius, &d, dist, mask, trigger)); }
RaycastHitArray* Physics::CapsuleCastAllMask(Vector3 p1, Vector3 p2, float radius, Vector3 d, float dist, int32_t mask) { return CapsuleCastAll(p1, p2, radius, d, dist, mask, 0); }
RaycastHitArray* Physics::CapsuleCastAllDistance(Vector3 p1, Vector3 p2, float radius, Vector3 d, float dist) { return CapsuleCastAll(p1, p2, radius, d, dist, PhysicsCalls::kRays, 0); }
RaycastHitArray* Physics::CapsuleCastAllDefault(Vector3 p1, Vector3 p2, float radius, Vector3 d) { return CapsuleCastAll(p1, p2, radius, d, PhysicsCalls::kInfinity, PhysicsCalls::kRays, 0); }
// Copies of the shape go by address, while the results array is passed as the caller's own object,
// since the engine writes into it.
int32_t Physics::CapsuleCastNonAlloc(Vector3 p1, Vector3 p2, float radius, Vector3 d, RaycastHitArray* results, float dist, int32_t mask, int32_t trigger) { return PhysicsCalls::capsuleCastNonAlloc(&p1, &p2, radius, &d, results, dist, mask, trigger); }
int32_t Physics::CapsuleCastNonAllocMask(Vector3 p1, Vector3 p2, float radius, Vector3 d, RaycastHitArray* results, float dist, int32_t mask) { return CapsuleCastNonAlloc(p1, p2, radius, d, results, dist, mask, 0); }
int32_t Physics::CapsuleCastNonAllocDistance(Vector3 p1, Vector3 p2, float radius, Vector3 d, RaycastHitArray* results, float dist) { return CapsuleCastNonAlloc(p1, p2, radius, d, results, dist, PhysicsCalls::kRays, 0); }
int32_t Physics::CapsuleCastNonAllocDefault(Vector3 p1, Vector3 p2, float radius, Vector3 d, RaycastHitArray* results) { return CapsuleCastNonAlloc(p1, p2, radius, d, results, PhysicsCalls::kInfinity, PhysicsCalls::kRays, 0); }

// A sphere is a capsule whose two points coincide, so the origin is passed twice. With an origin
// of (1, 2, 3) and a radius of 0.5, both ends lie at (1, 2, 3) and the sphere of 0.5 around that
// point is swept. The distance therefore falls under the CapsuleCast rule.
bool Physics::PhysicsSphereCastHit(Vector3 o, float radius, Vector3 d, RaycastHit& hit, float dist, int32_t mask, int32_t trigger) { return PhysicsCapsuleCastHit(o, o, radius, d, hit, dist, mask, trigger); }
bool Physics::PhysicsSphereCastHitMask(Vector3 o, float radius, Vector3 d, RaycastHit& hit, float dist, int32_t mask) { return PhysicsSphereCastHit(o, radius, d, hit, dist, mask, 0); }
bool Physics::PhysicsSphereCastHitDistance(Vector3 o, float radius, Vector3 d, RaycastHit& hit, float dist) { return PhysicsSphereCastHit(o, radius, d, hit, dist, PhysicsCalls::kRays, 0); }
bool Physics::PhysicsSphereCastHitDefault(Vector3 o, float radius, Vector3 d, RaycastHit& hit) { return PhysicsSphereCastHit(o, radius, d, hit, PhysicsCalls::kInfinity, PhysicsCalls::kRays, 0); }
// Needs a throwaway record for the same reason as the capsule test, and uses the ray's origin for
// both ends.
bool Physics::PhysicsSphereCastRay(Ray r, float radius, float dist, int32_t mask, int32_t trigger) { RaycastHit hit{}; return PhysicsCapsuleCastHit(r.m_Origin, r.m_Origin, radius, r.m_Direction, hit, dist, mask, trigger); }
bool Physics::PhysicsSphereCastRayMask(Ray r, float radius, float dist, int32_t mask) { return PhysicsSphereCastRay(r, radius, dist, mask, 0); }
bool Physics::PhysicsSphereCastRayDistance(Ray r, float radius, float dist) { return PhysicsSphereCastRay(r, radius, dist, PhysicsCalls::kRays, 0); }
bool Physics::PhysicsSphereCastRayDefault(Ray r, float radius) { return PhysicsSphereCastRay(r, radius, PhysicsCalls::kInfinity, PhysicsCalls::kRays, 0); }
// Calls the capsule form directly and does not pass through PhysicsSphereCastHit, so a change to
// the latter would not reach the ray overloads.
bool Physics::PhysicsSphereCastRayHit(Ray r, float radius, RaycastHit& hit, float dist, int32_t mask, int32_t trigger) { return PhysicsCapsuleCastHit(r.m_Origin, r.m_Origin, radius, r.m_Direction, hit, dist, mask, trigger); }
bool Physics::PhysicsSphereCastRayHitMask(Ray r, float radius, RaycastHit& hit, float dist, int32_t mask) { return PhysicsSphereCastRayHit(r, radius, hit, dist, mask, 0); }
bool Physics::PhysicsSphereCastRayHitDistance(Ray r, float radius, RaycastHit& hit, float dist) { return PhysicsSphereCastRayHit(r, radius, hit, dist, PhysicsCalls::kRays, 0); }
bool Physics::PhysicsSphereCastRayHitDefault(Ray r, float radius, RaycastHit& hit) { return PhysicsSphereCastRayHit(r, radius, hit, PhysicsCalls::kInfinity, PhysicsCalls::kRays, 0); }
// The coinciding points work for the array form too, and CapsuleCastAll takes care of a refused
// distance.
RaycastHitArray* Physics::PhysicsSphereCastAll(Vector3 o, float radius, Vector3 d, float dist, int32_t mask, int32_t trigger) { return CapsuleCastAll(o, o, radius, d, dist, mask, trigger); }
RaycastHitArray* Physics::PhysicsSphereCastAllMask(Vector3 o, float radius, Vector3 d, float dist, int32_t mask) { return PhysicsSphereCastAll(o, radius, d, dist, mask, 0); }
RaycastHitArray* Physics::PhysicsSphereCastAllDistance(Vector3 o, float radius, Vector3 d, float dist) { return PhysicsSphereCastAll(o, radius, d, dist, PhysicsCalls::kRays, 0); }
RaycastHitArray* Physics::PhysicsSphereCastAllDefault(Vector3 o, float radius, Vector3 d) { return PhysicsSphereCastAll(o, radius, d, PhysicsCalls::kInfinity, PhysicsCalls::kRays, 0); }
// Again the origin serves as both ends of the capsule, taken from the ray this time.
RaycastHitArray* Physics::PhysicsSphereCastAllRay(Ray r, float radius, float dist, int32_t mask, int32_t trigger) { return CapsuleCastAll(r.m_Origin, r.m_Origin, radius, r.m_Direction, dist, mask, trigger); }
RaycastHitArray* Physics::PhysicsSphereCastAllRayMask(Ray r, float radius, float dist, int32_t mask) { return PhysicsSphereCastAllRay(r, radius, dist, mask, 0); }
RaycastHitArray* Physics::PhysicsSphereCastAllRayDistance(Ray r, float radius, float dist) { return PhysicsSphereCastAllRay(r, radius, dist, PhysicsCalls::kRays, 0); }
RaycastHitArray* Physics::PhysicsSphereCastAllRayDefault(Ray r, float radius) { return PhysicsSphereCastAllRay(r, radius, PhysicsCalls::kInfinity, PhysicsCalls::kRays, 0); }
// Returns the count from CapsuleCastNonAlloc unchanged; the caller's buffer is filled along the
// same path.
int32_t Physics::PhysicsSphereCastNonAlloc(Vector3 o, float radius, Vector3 d, RaycastHitArray* results, float dist, int32_t mask, int32_t trigger) { return CapsuleCastNonAlloc(o, o, radius, d, results, dist, mask, trigger); }
int32_t Physics::PhysicsSphereCastNonAllocMask(Vector3 o, float radius, Vector3 d, RaycastHitArray* results, float dist, int32_t mask) { return PhysicsSphereCastNonAlloc(o, radius, d, results, dist, mask, 0); }
int32_t Physics::PhysicsSphereCastNonAllocDistance(Vector3 o, float radius, Vector3 d, RaycastHitArray* results, float dist) { return PhysicsSphereCastNonAlloc(o, radius, d, results, dist, PhysicsCalls::kRays, 0); }
int32_t Physics::PhysicsSphereCastNonAllocDefault(Vector3 o, float radius, Vector3 d, RaycastHitArray* results) { return PhysicsSphereCastNonAlloc(o, radius, d, results, PhysicsCalls::kInfinity, PhysicsCalls::kRays, 0); }
// The ray form once more bypasses its vector sibling and goes to the capsule method.
int32_t Physics::PhysicsSphereCastNonAllocRay(Ray r, float radius, RaycastHitArray* results, float dist, int32_t mask, int32_t trigger) { return CapsuleCastNonAlloc(r.m_Origin, r.m_Origin, radius, r.m_Direction, results, dist, mask, trigger); }
int32_t Physics::PhysicsSphereCastNonAllocRayMask(Ray r, float radius, RaycastHitArray* results, float dist, int32_t mask) { return PhysicsSphereCastNonAllocRay(r, radius, results, dist, mask, 0); }
int32_t Physics::PhysicsSphereCastNonAllocRayDistance(Ray r, float radius, RaycastHitArray* results, float dist) { return PhysicsSphereCastNonAllocRay(r, radius, results, dist, PhysicsCalls::kRays, 0); }
int32_t Physics::PhysicsSphereCastNonAllocRayDefault(Ray r, float radius, RaycastHitArray* results) { return PhysicsSphereCastNonAllocRay(r, radius, results, PhysicsCalls::kInfinity, PhysicsCalls::kRays, 0); }

// The orientation comes before the direction here, as in the engine entry, while the public
// methods have it after the hit record. The conversion between the two orders happens in the
// callers of this method.
bool Physics::Internal_BoxCast(Vector3 c, Vector3 h, Quaternion q, Vector3 d, RaycastHit& hit, float dist, int32_t mask, int32_t trigger) { return PhysicsCalls::boxCast(&c, &h, &q, &d, &hit, dist, mask, trigger); }
// Reorders the arguments: (c, h, d, hit, q) becomes (c, h, q, d, hit). The vectors share one type,
// so an exchange among them would not be reported by the compiler.
bool Physics::PhysicsBoxCastHit(Vector3 c, Vector3 h, Vector3 d, RaycastHit& hit, Quaternion q, float dist, int32_t mask, int32_t trigger) { return Internal_BoxCast(c, h, q, d, hit, dist, mask, trigger); }
bool Physics::PhysicsBoxCastHitMask(Vector3 c, Vector3 h, Vector3 d, RaycastHit& hit, Quaternion q, float dist, int32_t mask) { return PhysicsBoxCastHit(c, h, d, hit, q, dist, mask, 0); }
bool Physics::PhysicsBoxCastHitDistance(Vector3 c, Vector3 h, Vector3 d, RaycastHit& hit, Quaternion q, float dist) { return PhysicsBoxCastHit(c, h, d, hit, q, dist, PhysicsCalls::kRays, 0); }
// Box casts have one more step than the others, as the orientation can be given without a
// distance.
bool Physics::PhysicsBoxCastHitOrientation(Vector3 c, Vector3 h, Vector3 d, RaycastHit& hit, Quaternion q) { return PhysicsBoxCastHit(c, h, d, hit, q, PhysicsCalls::kInfinity, PhysicsCalls::kRays, 0); }
// The last default to fill in is the rotation. The identity leaves the box aligned with the world
// axes; a zeroed quaternion would not be a rotation at all.
bool Physics::PhysicsBoxCastHitDefault(Vector3 c, Vector3 h, Vector3 d, RaycastHit& hit) { return PhysicsBoxCastHitOrientation(c, h, d, hit, Quaternion::QuaternionGetIdentity()); }
// Uses a local hit record that is dropped afterwards, and calls Internal_BoxCast itself with the
// orientation moved ahead of the direction.
bool Physics::PhysicsBoxCast(Vector3 c, Vector3 h, Vector3 d, Quaternion q, float dist, int32_t mask, int32_t trigger) { RaycastHit hit{}; return Internal_BoxCast(c, h, q, d, hit, dist, mask, trigger); }
bool Physics::PhysicsBoxCastMask(Vector3 c, Vector3 h, Vector3 d, Quaternion q, float dist, int32_t mask) { return PhysicsBoxCast(c, h, d, q, dist, mask, 0); }
bool Physics::PhysicsBoxCastDistance(Vector3 c, Vector3 h, Vector3 d, Quaternion q, float dist) { return PhysicsBoxCast(c, h, d, q, dist, PhysicsCalls::kRays, 0); }
bool Physics::PhysicsBoxCastOrientation(Vector3 c, Vector3 h, Vector3 d, Quaternion q) { return PhysicsBoxCast(c, h, d, q, PhysicsCalls::kInfinity, PhysicsCalls::kRays, 0); }
bool Physics::PhysicsBoxCastDefault(Vector3 c, Vector3 h, Vector3 d) { return PhysicsBoxCastOrientation(c, h, d, Quaternion::QuaternionGetIdentity()); }
// The entry behind this one takes the direction before the orientation, so the arguments pass in
// the public order without rearranging.
RaycastHitArray* Physics::BoxCastAll(Vector3 c, Vector3 h, Vector3 d, Quaternion q, float dist, int32_t mask, int32_t trigger) { return PhysicsCalls::NoHitsWhenRefused(PhysicsCalls::boxCastAll(&c, &h, &d, &q, dist, mask, trigger)); }
RaycastHitArray* Physics::BoxCastAllMask(Vector3 c, Vector3 h, Vector3 d, Quaternion q, float dist, int32_t mask) { return BoxCastAll(c, h, d, q, dist, mask, 0); }
RaycastHitArray* Physics::BoxCastAllDistance(Vector3 c, Vector3 h, Vector3 d, Quaternion q, float dist) { return BoxCastAll(c, h, d, q, dist, PhysicsCalls::kRays, 0); }
RaycastHitArray* Physics::BoxCastAllOrientation(Vector3 c, Vector3 h, Vector3 d, Quaternion q) { return BoxCastAll(c, h, d, q, PhysicsCalls::kInfinity, PhysicsCalls::kRays, 0); }
RaycastHitArray* Physics::BoxCastAllDefault(Vector3 c, Vector3 h, Vector3 d) { return BoxCastAllOrientation(c, h, d, Quaternion::QuaternionGetIdentity()); }
// The buffer stands between direction and orientation, in the public method as well as in the
// entry.
int32_t Physics::BoxCastNonAlloc(Vector3 c, Vector3 h, Vector3 d, RaycastHitArray* results, Quaternion q, float dist, int32_t mask, int32_t trigger) { return PhysicsCalls::boxCastNonAlloc(&c, &h, &d, results, &q, dist, mask, trigger); }
int32_t Physics::BoxCastNonAllocMask(Vector3 c, Vector3 h, Vector3 d, RaycastHitArray* results, Quaternion q, float dist, int32_t mask) { return BoxCastNonAlloc(c, h, d, results, q, dist, mask, 0); }
int32_t Physics::BoxCastNonAllocDistance(Vector3 c, Vector3 h, Vector3 d, RaycastHitArray* results, Quaternion q, float dist) { return BoxCastNonAlloc(c, h, d, results, q, dist, PhysicsCalls::kRays, 0); }
int32_t Physics::BoxCastNonAllocOrientation(Vector3 c, Vector3 h, Vector3 d, RaycastHitArray* results, Quaternion q) { return BoxCastNonAlloc(c, h, d, results, q, PhysicsCalls::kInfinity, PhysicsCalls::kRays, 0); }
// Leaves the box unrotated, and through the Orientation form also picks up the unlimited distance
// and the default layers.
int32_t Physics::BoxCastNonAllocDefault(Vector3 c, Vector3 h, Vector3 d, RaycastHitArray* results) { return BoxCastNonAllocOrientation(c, h, d, results, Quaternion::QuaternionGetIdentity()); }

// Looks at a place and not along a path, so there is neither direction nor distance. The results
// are colliders without hit points or normals.
ColliderArray* Physics::OverlapSphere(Vector3 p, float radius, int32_t mask, int32_t trigger) { return PhysicsCalls::overlapSphere(&p, radius, mask, trigger); }
ColliderArray* Physics::OverlapSphereMask(Vector3 p, float radius, int32_t mask) { return OverlapSphere(p, radius, mask, 0); }
// Takes kAll as its mask, where the casts take kRays. Switching code from CheckSphere to
// OverlapSphere without a mask can thus change which layers count.
ColliderArray* Physics::OverlapSphereDefault(Vector3 p, float radius) { return OverlapSphere(p, radius, PhysicsCalls::kAll, 0); }
// Writes into the caller's array and returns how many entries it used, which avoids a new array
// for each query.
int32_t Physics::OverlapSphereNonAlloc(Vector3 p, float radius, ColliderArray* results, int32_t mask, int32_t trigger) { return PhysicsCalls::overlapSphereNonAlloc(&p, radius, results, mask, trigger); }
int32_t Physics::OverlapSphereNonAllocMask(Vector3 p, float radius, ColliderArray* results, int32_t mask) { return OverlapSphereNonAlloc(p, radius, results, mask, 0); }
int32_t Physics::OverlapSphereNonAllocDefault(Vector3 p, float radius, ColliderArray* results) { return OverlapSphereNonAlloc(p, radius, results, PhysicsCalls::kAll, 0); }
// The capsule is given by its two points and the radius around them, as in the casts.
ColliderArray* Physics::OverlapCapsule(Vector3 p0, Vector3 p1, float radius, int32_t mask, int32_t trigger) { return PhysicsCalls::overlapCapsule(&p0, &p1, radius, mask, trigger); }
ColliderArray* Physics::OverlapCapsuleMask(Vector3 p0, Vector3 p1, float radius, int32_t mask) { return OverlapCapsule(p0, p1, radius, mask, 0); }
ColliderArray* Physics::OverlapCapsuleDefault(Vector3 p0, Vector3 p1, float radius) { return OverlapCapsule(p0, p1, radius, PhysicsCalls::kAll, 0); }
int32_t Physics::OverlapCapsuleNonAlloc(Vector3 p0, Vector3 p1, float radius, ColliderArray* results, int32_t mask, int32_t trigger) { return PhysicsCalls::overlapCapsuleNonAlloc(&p0, &p1, radius, results, mask, trigger); }
int32_t Physics::OverlapCapsuleNonAllocMask(Vector3 p0, Vector3 p1, float radius, ColliderArray* results, int32_t mask) { return OverlapCapsuleNonAlloc(p0, p1, radius, results, mask, 0); }
// Hands on kAll and 0, in step with the allocating form, so both find colliders on the same
// layers.
int32_t Physics::OverlapCapsuleNonAllocDefault(Vector3 p0, Vector3 p1, float radius, ColliderArray* results) { return OverlapCapsuleNonAlloc(p0, p1, radius, results, PhysicsCalls::kAll, 0); }
// Half extents and not full sizes describe the box: a cube with an edge of 2 is passed as (1, 1,
// 1). BoxCollider's size property holds the full size, so it has to be halved before use here.
ColliderArray* Physics::OverlapBox(Vector3 c, Vector3 h, Quaternion q, int32_t mask, int32_t trigger) { return PhysicsCalls::overlapBox(&c, &h, &q, mask, trigger); }
ColliderArray* Physics::OverlapBoxMask(Vector3 c, Vector3 h, Quaternion q, int32_t mask) { return OverlapBox(c, h, q, mask, 0); }
ColliderArray* Physics::OverlapBoxOrientation(Vector3 c, Vector3 h, Quaternion q) { return OverlapBox(c, h, q, PhysicsCalls::kAll, 0); }
// Supplies the identity rotation and leaves mask and trigger to the Orientation form.
ColliderArray* Physics::OverlapBoxDefault(Vector3 c, Vector3 h) { return OverlapBoxOrientation(c, h, Quaternion::QuaternionGetIdentity()); }
// The orientation follows the results array, unlike in OverlapBox, where it comes right after the
// half extents.
int32_t Physics::OverlapBoxNonAlloc(Vector3 c, Vector3 h, ColliderArray* results, Quaternion q, int32_t mask, int32_t trigger) { return PhysicsCalls::overlapBoxNonAlloc(&c, &h, results, &q, mask, trigger); }
int32_t Physics::OverlapBoxNonAllocMask(Vector3 c, Vector3 h, ColliderArray* results, Quaternion q, int32_t mask) { return OverlapBoxNonAlloc(c, h, results, q, mask, 0); }
int32_t Physics::OverlapBoxNonAllocOrientation(Vector3 c, Vector3 h, ColliderArray* results, Quaternion q) { return OverlapBoxNonAlloc(c, h, results, q, PhysicsCalls::kAll, 0); }
int32_t Physics::OverlapBoxNonAllocDefault(Vector3 c, Vector3 h, ColliderArray* results) { return OverlapBoxNonAllocOrientation(c, h, results, Quaternion::QuaternionGetIdentity()); }
// Answers whether anything is there at all, without saying what, so no array or record is
// involved.
bool Physics::CheckSphere(Vector3 p, float radius, int32_t mask, int32_t trigger) { return PhysicsCalls::checkSphere(&p, radius, mask, trigger); }
bool Physics::CheckSphereMask(Vector3 p, float radius, int32_t mask) { return CheckSphere(p, radius, mask, 0); }
// The Check family falls back on kRays like the casts and not on kAll like the overlaps.
bool Physics::CheckSphereDefault(Vector3 p, float radius) { return CheckSphere(p, radius, PhysicsCalls::kRays, 0); }
// The two vectors are the capsule's points, and the wrapper passes them in the order in which they
// came.
bool Physics::CheckCapsule(Vector3 s, Vector3 e, float radius, int32_t mask, int32_t trigger) { return PhysicsCalls::checkCapsule(&s, &e, radius, mask, trigger); }
bool Physics::CheckCapsuleMask(Vector3 s, Vector3 e, float radius, int32_t mask) { return CheckCapsule(s, e, radius, mask, 0); }
bool Physics::CheckCapsuleDefault(Vector3 s, Vector3 e, float radius) { return CheckCapsule(s, e, radius, PhysicsCalls::kRays, 0); }
bool Physics::CheckBox(Vector3 c, Vector3 h, Quaternion q, int32_t mask, int32_t trigger) { return PhysicsCalls::checkBox(&c, &h, &q, mask, trigger); }
bool Physics::CheckBoxMask(Vector3 c, Vector3 h, Quaternion q, int32_t mask) { return CheckBox(c, h, q, mask, 0); }
bool Physics::CheckBoxOrientation(Vector3 c, Vector3 h, Quaternion q) { return CheckBox(c, h, q, PhysicsCalls::kRays, 0); }
// Goes through CheckBoxOrientation with the identity, which then adds the default raycast layers
// and the trigger argument 0.
bool Physics::CheckBoxDefault(Vector3 c, Vector3 h) { return CheckBoxOrientation(c, h, Quaternion::QuaternionGetIdentity()); }

// The poses are arguments, so the colliders need not stand where they are asked about; this allows
// testing a move before making it. Direction and distance are written by the engine and are to be
// used only when the result is true.
bool Physics::ComputePenetration(Collider* a, Vector3 pa, Quaternion ra, Collider* b, Vector3 pb, Quaternion rb, Vector3& direction, float& distance) { return PhysicsCalls::computePenetration(a, &pa, &ra, b, &pb, &rb, &direction, &distance); }
// The pose of the collider is given here, unlike in Collider::ClosestPoint, which uses the
// collider as it stands. The result is zeroed before the engine fills it.
Vector3 Physics::ClosestPoint(Vector3 point, Collider* collider, Vector3 position, Quaternion rotation) { Vector3 result{}; PhysicsCalls::closestPoint(&point, collider, &position, &rotation, &result); return result; }
// clang-format on

void Physics::DefineClass(ro2ded::ClassBuilder<Physics>& c)
{
    // Brings the C++ names back together under the script ones: Raycast alone stands for sixteen
    // methods, which differ in their parameters. The helpers with the Internal_ prefix are
    // registered too, under their own names. An overload left out of this chain would still
    // compile and work in C++ but would not be registered for scripts.
    c.Name(kEngineAssembly, kEngineNamespace, "Physics")
        .Constructor<>()
        .Method("get_gravity", &Physics::PhysicsGetGravity)
        .Method("set_gravity", &Physics::PhysicsSetGravity)
        .Method("get_defaultContactOffset", &Physics::get_defaultContactOffset)
        .Method("set_defaultContactOffset", &Physics::set_defaultContactOffset)
        .Method("get_bounceThreshold", &Physics::get_bounceThreshold)
        .Method("set_bounceThreshold", &Physics::set_bounceThreshold)
        .Method("get_defaultSolverIterations", &Physics::get_defaultSolverIterations)
        .Method("set_defaultSolverIterations", &Physics::set_defaultSolverIterations)
        .Method("get_defaultSolverVelocityIterations", &Physics::get_defaultSolverVelocityIterations)
        .Method("set_defaultSolverVelocityIterations", &Physics::set_defaultSolverVelocityIterations)
        .Method("get_sleepThreshold", &Physics::get_sleepThreshold)
        .Method("set_sleepThreshold", &Physics::set_sleepThreshold)
        .Method("get_queriesHitTriggers", &Physics::get_queriesHitTriggers)
        .Method("set_queriesHitTriggers", &Physics::set_queriesHitTriggers)
        .Method("get_queriesHitBackfaces", &Physics::get_queriesHitBackfaces)
        .Method("set_queriesHitBackfaces", &Physics::set_queriesHitBackfaces)
        .Method("IgnoreCollision", &Physics::IgnoreCollision)
        .Method("IgnoreCollision", &Physics::IgnoreCollisionDefault)
        .Method("IgnoreLayerCollision", &Physics::IgnoreLayerCollision)
        .Method("IgnoreLayerCollision", &Physics::IgnoreLayerCollisionDefault)
        .Method("GetIgnoreLayerCollision", &Physics::GetIgnoreLayerCollision)
        .Method("Internal_RaycastTest", &Physics::Internal_RaycastTest)
        .Method("Internal_Raycast", &Physics::Internal_Raycast)
        .Method("Raycast", &Physics::RaycastTest)
        .Method("Raycast", &Physics::RaycastTestMask)
        .Method("Raycast", &Physics::RaycastTestDistance)
        .Method("Raycast", &Physics::RaycastTestDefault)
        .Method("Raycast", &Physics::RaycastHitFull)
        .Method("Raycast", &Physics::RaycastHitMask)
        .Method("Raycast", &Physics::RaycastHitDistance)
        .Method("Raycast", &Physics::RaycastHitDefault)
        .Method("Raycast", &Physics::RaycastRay)
        .Method("Raycast", &Physics::RaycastRayMask)
        .Method("Raycast", &Physics::RaycastRayDistance)
        .Method("Raycast", &Physics::RaycastRayDefault)
        .Method("Raycast", &Physics::RaycastRayHit)
        .Method("Raycast", &Physics::RaycastRayHitMask)
        .Method("Raycast", &Physics::RaycastRayHitDistance)
        .Method("Raycast", &Physics::RaycastRayHitDefault)
        .Method("RaycastAll", &Physics::RaycastAll)
        .Method("RaycastAll", &Physics::RaycastAllMask)
        .Method("RaycastAll", &Physics::RaycastAllDistance)
        .Method("RaycastAll", &Physics::RaycastAllDefault)
        .Method("RaycastAll", &Physics::RaycastAllRay)
        .Method("RaycastAll", &Physics::RaycastAllRayMask)
        .Method("RaycastAll", &Physics::RaycastAllRayDistance)
        .Method("RaycastAll", &Physics::RaycastAllRayDefault)
        .Method("RaycastNonAlloc", &Physics::RaycastNonAlloc)
        .Method("RaycastNonAlloc", &Physics::RaycastNonAllocMask)
        .Method("RaycastNonAlloc", &Physics::RaycastNonAllocDistance)
        .Method("RaycastNonAlloc", &Physics::RaycastNonAllocDefault)
        .Method("RaycastNonAlloc", &Physics::RaycastNonAllocRay)
        .Method("RaycastNonAlloc", &Physics::RaycastNonAllocRayMask)
        .Method("RaycastNonAlloc", &Physics::RaycastNonAllocRayDistance)
        .Method("RaycastNonAlloc", &Physics::RaycastNonAllocRayDefault)
        .Method("Linecast", &Physics::PhysicsLinecast)
        .Method("Linecast", &Physics::PhysicsLinecastMask)
        .Method("Linecast", &Physics::PhysicsLinecastDefault)
        .Method("Linecast", &Physics::PhysicsLinecastHit)
        .Method("Linecast", &Physics::PhysicsLinecastHitMask)
        .Method("Linecast", &Physics::PhysicsLinecastHitDefault)
        .Method("Internal_CapsuleCast", &Physics::Internal_CapsuleCast)
        .Method("CapsuleCast", &Physics::PhysicsCapsuleCastHit)
        .Method("CapsuleCast", &Physics::PhysicsCapsuleCastHitMask)
        .Method("CapsuleCast", &Physics::PhysicsCapsuleCastHitDistance)
        .Method("CapsuleCast", &Physics::PhysicsCapsuleCastHitDefault)
        .Method("CapsuleCast", &Physics::PhysicsCapsuleCast)
        .Method("CapsuleCast", &Physics::PhysicsCapsuleCastMask)
        .Method("CapsuleCast", &Physics::PhysicsCapsuleCastDistance)
        .Method("CapsuleCast", &Physics::PhysicsCapsuleCastDefault)
        .Method("CapsuleCastAll", &Physics::CapsuleCastAll)
        .Method("CapsuleCastAll", &Physics::CapsuleCastAllMask)
        .Method("CapsuleCastAll", &Physics::CapsuleCastAllDistance)
        .Method("CapsuleCastAll", &Physics::CapsuleCastAllDefault)
        .Method("CapsuleCastNonAlloc", &Physics::CapsuleCastNonAlloc)
        .Method("CapsuleCastNonAlloc", &Physics::CapsuleCastNonAllocMask)
        .Method("CapsuleCastNonAlloc", &Physics::CapsuleCastNonAllocDistance)
        .Method("CapsuleCastNonAlloc", &Physics::CapsuleCastNonAllocDefault)
        .Method("SphereCast", &Physics::PhysicsSphereCastHit)
        .Method("SphereCast", &Physics::PhysicsSphereCastHitMask)
        .Method("SphereCast", &Physics::PhysicsSphereCastHitDistance)
        .Method("SphereCast", &Physics::PhysicsSphereCastHitDefault)
        .Method("SphereCast", &Physics::PhysicsSphereCastRay)
        .Method("SphereCast", &Physics::PhysicsSphereCastRayMask)
        .Method("SphereCast", &Physics::PhysicsSphereCastRayDistance)
        .Method("SphereCast", &Physics::PhysicsSphereCastRayDefault)
        .Method("SphereCast", &Physics::PhysicsSphereCastRayHit)
        .Method("SphereCast", &Physics::PhysicsSphereCastRayHitMask)
        .Method("SphereCast", &Physics::PhysicsSphereCastRayHitDistance)
        .Method("SphereCast", &Physics::PhysicsSphereCastRayHitDefault)
        .Method("SphereCastAll", &Physics::PhysicsSphereCastAll)
        .Method("SphereCastAll", &Physics::PhysicsSphereCastAllMask)
        .Method("SphereCastAll", &Physics::PhysicsSphereCastAllDistance)
        .Method("SphereCastAll", &Physics::PhysicsSphereCastAllDefault)
        .Method("SphereCastAll", &Physics::PhysicsSphereCastAllRay)
        .Method("SphereCastAll", &Physics::PhysicsSphereCastAllRayMask)
        .Method("SphereCastAll", &Physics::PhysicsSphereCastAllRayDistance)
        .Method("SphereCastAll", &Physics::PhysicsSphereCastAllRayDefault)
        .Method("SphereCastNonAlloc", &Physics::PhysicsSphereCastNonAlloc)
        .Method("SphereCastNonAlloc", &Physics::PhysicsSphereCastNonAllocMask)
        .Method("SphereCastNonAlloc", &Physics::PhysicsSphereCastNonAllocDistance)
        .Method("SphereCastNonAlloc", &Physics::PhysicsSphereCastNonAllocDefault)
        .Method("SphereCastNonAlloc", &Physics::PhysicsSphereCastNonAllocRay)
        .Method("SphereCastNonAlloc", &Physics::PhysicsSphereCastNonAllocRayMask)
        .Method("SphereCastNonAlloc", &Physics::PhysicsSphereCastNonAllocRayDistance)
        .Method("SphereCastNonAlloc", &Physics::PhysicsSphereCastNonAllocRayDefault)
        .Method("Internal_BoxCast", &Physics::Internal_BoxCast)
        .Method("BoxCast", &Physics::PhysicsBoxCastHit)
        .Method("BoxCast", &Physics::PhysicsBoxCastHitMask)
        .Method("BoxCast", &Physics::PhysicsBoxCastHitDistance)
        .Method("BoxCast", &Physics::PhysicsBoxCastHitOrientation)
        .Method("BoxCast", &Physics::PhysicsBoxCastHitDefault)
        .Method("BoxCast", &Physics::PhysicsBoxCast)
        .Method("BoxCast", &Physics::PhysicsBoxCastMask)
        .Method("BoxCast", &Physics::PhysicsBoxCastDistance)
        .Method("BoxCast", &Physics::PhysicsBoxCastOrientation)
        .Method("BoxCast", &Physics::PhysicsBoxCastDefault)
        .Method("BoxCastAll", &Physics::BoxCastAll)
        .Method("BoxCastAll", &Physics::BoxCastAllMask)
        .Method("BoxCastAll", &Physics::BoxCastAllDistance)
        .Method("BoxCastAll", &Physics::BoxCastAllOrientation)
        .Method("BoxCastAll", &Physics::BoxCastAllDefault)
        .Method("BoxCastNonAlloc", &Physics::BoxCastNonAlloc)
        .Method("BoxCastNonAlloc", &Physics::BoxCastNonAllocMask)
        .Method("BoxCastNonAlloc", &Physics::BoxCastNonAllocDistance)
        .Method("BoxCastNonAlloc", &Physics::BoxCastNonAllocOrientation)
        .Method("BoxCastNonAlloc", &Physics::BoxCastNonAllocDefault)
        .Method("OverlapSphere", &Physics::OverlapSphere)
        .Method("OverlapSphere", &Physics::OverlapSphereMask)
        .Method("OverlapSphere", &Physics::OverlapSphereDefault)
        .Method("OverlapSphereNonAlloc", &Physics::OverlapSphereNonAlloc)
        .Method("OverlapSphereNonAlloc", &Physics::OverlapSphereNonAllocMask)
        .Method("OverlapSphereNonAlloc", &Physics::OverlapSphereNonAllocDefault)
        .Method("OverlapCapsule", &Physics::OverlapCapsule)
        .Method("OverlapCapsule", &Physics::OverlapCapsuleMask)
        .Method("OverlapCapsule", &Physics::OverlapCapsuleDefault)
        .Method("OverlapCapsuleNonAlloc", &Physics::OverlapCapsuleNonAlloc)
        .Method("OverlapCapsuleNonAlloc", &Physics::OverlapCapsuleNonAllocMask)
        .Method("OverlapCapsuleNonAlloc", &Physics::OverlapCapsuleNonAllocDefault)
        .Method("OverlapBox", &Physics::OverlapBox)
        .Method("OverlapBox", &Physics::OverlapBoxMask)
        .Method("OverlapBox", &Physics::OverlapBoxOrientation)
        .Method("OverlapBox", &Physics::OverlapBoxDefault)
        .Method("OverlapBoxNonAlloc", &Physics::OverlapBoxNonAlloc)
        .Method("OverlapBoxNonAlloc", &Physics::OverlapBoxNonAllocMask)
        .Method("OverlapBoxNonAlloc", &Physics::OverlapBoxNonAllocOrientation)
        .Method("OverlapBoxNonAlloc", &Physics::OverlapBoxNonAllocDefault)
        .Method("CheckSphere", &Physics::CheckSphere)
        .Method("CheckSphere", &Physics::CheckSphereMask)
        .Method("CheckSphere", &Physics::CheckSphereDefault)
        .Method("CheckCapsule", &Physics::CheckCapsule)
        .Method("CheckCapsule", &Physics::CheckCapsuleMask)
        .Method("CheckCapsule", &Physics::CheckCapsuleDefault)
        .Method("CheckBox", &Physics::CheckBox)
        .Method("CheckBox", &Physics::CheckBoxMask)
        .Method("CheckBox", &Physics::CheckBoxOrientation)
        .Method("CheckBox", &Physics::CheckBoxDefault)
        .Method("ComputePenetration", &Physics::ComputePenetration)
        .Method("ClosestPoint", &Physics::ClosestPoint);
}
} // namespace DazazEngine
