/*
 * Declares the physics components scripts work with, plus the small records that carry their
 * settings and results. The components have no data members here, so their state lives outside
 * these wrappers, while the records do hold fields and have their sizes pinned by static_assert
 * because native code shares the layout. Queries come as a full form and shorter forms that fill
 * in defaults; answers return by value, through a reference, or in an array the caller passes in.
 * Every class, record and enumeration declares a DefineClass that takes a ClassBuilder for its own
 * type, which ties it to the script class system. No method here is declared virtual, so
 * type-specific settings must be reached through the concrete type.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "managed/engine/Bounds.h"
#include "managed/engine/Component.h"
#include "managed/engine/Physics.h"
#include "managed/engine/PhysicsJoints.h"
#include "managed/engine/PhysicsRecordAccessors.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"

// Physics components as scripts see them: colliders, joints, bodies and the
// character controller. Their members forward to the physics layers; a
// wrapper made by a script stays unbound until the engine binds one.
namespace DazazEngine
{
// Forward declarations are enough for the pointers below and also for declaring functions that
// take or return ContactFilter2D, ContactPoint2D or ColliderDistance2D. Code that defines or calls
// the by-value functions needs the complete type, so it must include the header that defines it.
struct Mesh;
struct ContactFilter2D;
struct CompositeCollider2D;
struct PhysicsMaterial2D;
struct ColliderDistance2D;
struct ContactPoint2D;

// The body enumerations cross the boundary as int32, unchanged.
enum class RigidbodyType2D : int32_t
{
    // The numbers are the values both sides of the boundary see. Adding an enumerator must not
    // shift the existing ones, or a stored 1 would stop meaning Kinematic.
    Dynamic = 0,
    Kinematic = 1,
    Static = 2,
};
// An enumeration cannot have member functions, so its DefineClass is a free function where the
// structs use a static member. It sits in the enumeration's own namespace, where
// argument-dependent lookup can find it through the template argument of ClassBuilder.
void DefineClass(ro2ded::ClassBuilder<RigidbodyType2D>& c);
enum class ForceMode2D : int32_t
{
    // Zero is the mode that the Default overloads of Rigidbody2D pass, so AddForceDefault(f)
    // equals AddForce(f, ForceMode2D::Force).
    Force = 0,
    Impulse = 1,
};
void DefineClass(ro2ded::ClassBuilder<ForceMode2D>& c);
enum class RigidbodyConstraints2D : int32_t
{
    // These are bits that combine: X is 1, Y is 2 and rotation is 4. A value may therefore match
    // no enumerator, as 1 + 4 = 5 does for a body frozen along X and in rotation. The type can
    // hold it because its underlying type is int32, and a switch over the names needs a default
    // branch.
    None = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    // The sum of the two position bits: 1 + 2 = 3.
    FreezePosition = 3,
    FreezeRotation = 4,
    // All three bits: 1 + 2 + 4 = 7. A new constraint bit would have to be added to this value as
    // well.
    FreezeAll = 7,
};
void DefineClass(ro2ded::ClassBuilder<RigidbodyConstraints2D>& c);
enum class RigidbodyInterpolation2D : int32_t
{
    None = 0,
    Interpolate = 1,
    Extrapolate = 2,
};
void DefineClass(ro2ded::ClassBuilder<RigidbodyInterpolation2D>& c);
enum class RigidbodySleepMode2D : int32_t
{
    NeverSleep = 0,
    StartAwake = 1,
    StartAsleep = 2,
};
void DefineClass(ro2ded::ClassBuilder<RigidbodySleepMode2D>& c);
enum class CollisionDetectionMode2D : int32_t
{
    Discrete = 0,
    Continuous = 1,
};
void DefineClass(ro2ded::ClassBuilder<CollisionDetectionMode2D>& c);

enum class CapsuleDirection2D : int32_t
{
    // Zero is Vertical, so a value-initialised direction is a vertical capsule.
    Vertical = 0,
    Horizontal = 1,
};
void DefineClass(ro2ded::ClassBuilder<CapsuleDirection2D>& c);

// The 2D collider base. The casts without a filter use the collision row of
// the collider's layer; the ray casts without one the legacy layer-and-depth
// filter; missing distances are +infinity.
struct Collider2D : Behaviour
{
    // The accessor carries the class name as a prefix, unlike most of its neighbours. Code that
    // looks members up by their C++ name must use this full form.
    Vector2 Collider2DGetOffset();
    void Collider2DSetOffset(Vector2 value);
    bool get_isTrigger();
    void set_isTrigger(bool value);
    float get_density();
    void set_density(float value);
    bool get_usedByEffector();
    void set_usedByEffector(bool value);
    bool get_usedByComposite();
    void set_usedByComposite(bool value);
    CompositeCollider2D* get_composite();
    Rigidbody2D* get_attachedRigidbody();
    int32_t get_shapeCount();
    Bounds get_bounds();
    // Friction and bounciness have getters only. A change goes through the material, either by
    // editing the PhysicsMaterial2D or by assigning another one with set_sharedMaterial.
    float get_friction();
    float get_bounciness();
    PhysicsMaterial2D* get_sharedMaterial();
    // Replaces which material this collider refers to. Editing the object returned by the getter
    // is different: it also affects the other colliders that use the same material.
    void set_sharedMaterial(PhysicsMaterial2D* value);

    // The four instance tests have distinct names instead of being overloads, so a pointer to any
    // of them can be taken without a cast. They narrow the question by another collider, a filter,
    // both, or a layer mask.
    bool IsTouching(Collider2D* collider);
    bool IsTouchingFilteredCollider(Collider2D* collider, ContactFilter2D filter);
    bool IsTouchingFiltered(ContactFilter2D filter);
    // Static, so the collider being asked about is an ordinary first argument and not the
    // receiver. Both colliders have the same pointer type, so the compiler does not notice if they
    // are swapped.
    static bool Internal_IsTouching(Collider2D* collider, Collider2D* other, ContactFilter2D filter);
    bool IsTouchingLayers(int32_t layerMask);
    bool IsTouchingLayersDefault();
    bool OverlapPoint(Vector2 point);
    // The array pointer is passed by value, so the callee can fill the array but cannot hand back
    // a larger one. The caller must allocate enough elements for the results it wants to receive.
    // The same holds for the raycast, cast and contact queries below.
    int32_t OverlapCollider(ContactFilter2D filter, System::ArrayOf<Collider2D*>* results);

    // The common argument order of the internal call: distance comes second and the array last.
    // The script-facing forms below put distance after the results, so a forwarding body has to
    // reorder the arguments and cannot just pass them on.
    int32_t Internal_Raycast(Vector2 direction, float distance, ContactFilter2D filter,
                             System::ArrayOf<RaycastHit2D>* results);
    // The filtered forms take the caller's ContactFilter2D in place of the layer mask and depth
    // range. Leaving out the distance, as RaycastFilteredDefault does, means an unlimited ray.
    int32_t RaycastFiltered(Vector2 direction, ContactFilter2D filter, System::ArrayOf<RaycastHit2D>* results,
                            float distance);
    int32_t RaycastFilteredDefault(Vector2 direction, ContactFilter2D filter, System::ArrayOf<RaycastHit2D>* results);
    // The full form of the unfiltered ray cast. The ones below drop arguments from the right:
    // first maxDepth, then minDepth, then layerMask, then distance. Code that needs a depth range
    // must therefore also give the distance and the mask.
    int32_t Raycast(Vector2 direction, System::ArrayOf<RaycastHit2D>* results, float distance, int32_t layerMask,
                    float minDepth, float maxDepth);
    int32_t RaycastMin(Vector2 direction, System::ArrayOf<RaycastHit2D>* results, float distance, int32_t layerMask,
                       float minDepth);
    int32_t RaycastMask(Vector2 direction, System::ArrayOf<RaycastHit2D>* results, float distance, int32_t layerMask);
    int32_t RaycastDistance(Vector2 direction, System::ArrayOf<RaycastHit2D>* results, float distance);
    int32_t RaycastDefault(Vector2 direction, System::ArrayOf<RaycastHit2D>* results);

    // Has the order of Internal_Raycast, with the sibling flag placed between the filter and the
    // array. The flag is a plain bool, and the shorter casts do not ask for it, so a caller that
    // cares about sibling colliders must use CastFilteredSiblings or CastSiblings.
    int32_t Internal_Cast(Vector2 direction, float distance, ContactFilter2D filter, bool ignoreSiblingColliders,
                          System::ArrayOf<RaycastHit2D>* results);
    int32_t CastFilteredSiblings(Vector2 direction, ContactFilter2D filter, System::ArrayOf<RaycastHit2D>* results,
                                 float distance, bool ignoreSiblingColliders);
    int32_t CastFiltered(Vector2 direction, ContactFilter2D filter, System::ArrayOf<RaycastHit2D>* results,
                         float distance);
    int32_t CastFilteredDefault(Vector2 direction, ContactFilter2D filter, System::ArrayOf<RaycastHit2D>* results);
    // Takes no filter, so it works with the one from Collider2DLayerCollisionFilter. This differs
    // from the unfiltered ray casts, which take a layer mask from the caller: a cast follows what
    // this collider's layer can collide with.
    int32_t CastSiblings(Vector2 direction, System::ArrayOf<RaycastHit2D>* results, float distance,
                         bool ignoreSiblingColliders);
    int32_t Cast(Vector2 direction, System::ArrayOf<RaycastHit2D>* results, float distance);
    int32_t CastDefault(Vector2 direction, System::ArrayOf<RaycastHit2D>* results);
    // The filter of the unfiltered casts: triggers as the queries' setting,
    // layers by this collider's collision row, nothing else.
    ContactFilter2D Collider2DLayerCollisionFilter();

    // Unlike the queries above, these four share one name. The array's element type picks between
    // contact points and colliders, so a literal nullptr is ambiguous, and taking a member pointer
    // for registration needs a cast to the exact signature.
    int32_t Collider2DGetContacts(System::ArrayOf<ContactPoint2D>* contacts);
    int32_t Collider2DGetContacts(System::ArrayOf<Collider2D*>* colliders);
    int32_t Collider2DGetContacts(ContactFilter2D filter, System::ArrayOf<ContactPoint2D>* contacts);
    int32_t Collider2DGetContacts(ContactFilter2D filter, System::ArrayOf<Collider2D*>* colliders);
    ColliderDistance2D Collider2DDistance(Collider2D* collider);

    // The builder is taken by reference, so this can be declared while the class itself is still
    // incomplete.
    static void DefineClass(ro2ded::ClassBuilder<Collider2D>& c);
};

struct CircleCollider2D : Collider2D
{
    float get_radius();
    void set_radius(float value);

    // A derived type needs its own declaration. Without it, the name would resolve to the
    // inherited Collider2D::DefineClass, which expects a builder for Collider2D and does not
    // accept one for this type.
    static void DefineClass(ro2ded::ClassBuilder<CircleCollider2D>& c);
};

// Path index checks run here first; the engine checks them again.
struct CompositeCollider2D : Collider2D
{
    // Nested, so outside the class the name is CompositeCollider2D::GeometryType. Its DefineClass
    // is still a free function of the namespace, declared after the class because a nested type
    // cannot be named before the class is defined.
    enum class GeometryType : int32_t
    {
        Outlines = 0,
        Polygons = 1,
    };
    enum class GenerationType : int32_t
    {
        Synchronous = 0,
        Manual = 1,
    };
    GeometryType get_geometryType();
    void set_geometryType(GeometryType value);
    GenerationType get_generationType();
    void set_generationType(GenerationType value);
    float get_vertexDistance();
    void set_vertexDistance(float value);
    float get_edgeRadius();
    void set_edgeRadius(float value);
    int32_t get_pathCount();
    int32_t get_pointCount();
    void GenerateGeometry();
    // The Internal_ pair has the same signatures as GetPathPointCount and GetPath, so calling the
    // wrong layer compiles without complaint. Code that relies on the first index check must use
    // the names without the prefix.
    int32_t Internal_GetPathPointCount(int32_t index);
    // The points go into an array the caller already owns. Ask for the path's point count first
    // and allocate that many elements; the call cannot enlarge the array.
    int32_t Internal_GetPath(int32_t index, System::ArrayOf<Vector2>* points);
    int32_t GetPathPointCount(int32_t index);
    int32_t GetPath(int32_t index, System::ArrayOf<Vector2>* points);

    static void DefineClass(ro2ded::ClassBuilder<CompositeCollider2D>& c);
};
void DefineClass(ro2ded::ClassBuilder<CompositeCollider2D::GeometryType>& c);
void DefineClass(ro2ded::ClassBuilder<CompositeCollider2D::GenerationType>& c);

struct PolygonCollider2D : Collider2D
{
    System::ArrayOf<Vector2>* get_points();
    void set_points(System::ArrayOf<Vector2>* value);
    // Returns an array pointer, where CompositeCollider2D::GetPath has the same name but fills an
    // array passed in and returns an int32. Code moved between the two collider types has to
    // change how it receives the points.
    System::ArrayOf<Vector2>* GetPath(int32_t index);
    void SetPath(int32_t index, System::ArrayOf<Vector2>* points);
    int32_t get_pathCount();
    void set_pathCount(int32_t value);
    int32_t GetTotalPointCount();
    bool get_autoTiling();
    void set_autoTiling(bool value);
    // The two shorter forms drop offset first and then scale, so an offset can only be given
    // together with a scale.
    void CreatePrimitive(int32_t sides, Vector2 scale, Vector2 offset);
    void CreatePrimitiveScale(int32_t sides, Vector2 scale);
    void CreatePrimitiveDefault(int32_t sides);

    static void DefineClass(ro2ded::ClassBuilder<PolygonCollider2D>& c);
};

// The 2D rigid body: every member ends in one internal call; the overloads
// without a mode pass mode 0 (force), those without a distance +infinity.
struct Rigidbody2D : Component
{
    // Returned by value, as are the other vector properties. Changing a component of the returned
    // Vector2 does not move the body; pass the changed vector back to set_position.
    Vector2 get_position();
    void set_position(Vector2 value);
    float get_rotation();
    void set_rotation(float value);
    Vector2 get_velocity();
    void set_velocity(Vector2 value);
    float get_angularVelocity();
    void set_angularVelocity(float value);
    bool get_useAutoMass();
    void set_useAutoMass(bool value);
    float get_mass();
    void set_mass(float value);
    Vector2 get_centerOfMass();
    void set_centerOfMass(Vector2 value);
    Vector2 get_worldCenterOfMass();
    float get_inertia();
    void set_inertia(float value);
    float get_drag();
    void set_drag(float value);
    float get_angularDrag();
    void set_angularDrag(float value);
    float get_gravityScale();
    void set_gravityScale(float value);
    RigidbodyType2D get_bodyType();
    void set_bodyType(RigidbodyType2D value);
    bool get_useFullKinematicContacts();
    void set_useFullKinematicContacts(bool value);
    bool Rigidbody2DGetKinematic();
    void Rigidbody2DSetKinematic(bool value);
    bool get_freezeRotation();
    void set_freezeRotation(bool value);
    // Holds a combination of the constraint bits. To add one and keep the others, read the value,
    // set the bit and write the result: 1 with 4 added gives 5.
    RigidbodyConstraints2D get_constraints();
    void set_constraints(RigidbodyConstraints2D value);
    bool get_simulated();
    void set_simulated(bool value);
    RigidbodyInterpolation2D get_interpolation();
    void set_interpolation(RigidbodyInterpolation2D value);
    RigidbodySleepMode2D get_sleepMode();
    void set_sleepMode(RigidbodySleepMode2D value);
    CollisionDetectionMode2D get_collisionDetectionMode();
    void set_collisionDetectionMode(CollisionDetectionMode2D value);
    int32_t get_attachedColliderCount();
    PhysicsMaterial2D* get_sharedMaterial();
    void set_sharedMaterial(PhysicsMaterial2D* value);

    void MovePosition(Vector2 position);
    void MoveRotation(float angle);
    bool IsSleeping();
    bool IsAwake();
    void Sleep();
    void WakeUp();
    int32_t GetAttachedColliders(System::ArrayOf<Collider2D*>* results);
    bool IsTouching(Collider2D* collider);
    bool IsTouchingFilteredCollider(Collider2D* collider, ContactFilter2D filter);
    bool IsTouchingFiltered(ContactFilter2D filter);
    // The body is the first argument here and the collider the second. The types differ, so a
    // swapped call does not compile, unlike the collider version of this function.
    static bool Internal_IsTouching(Rigidbody2D* body, Collider2D* collider, ContactFilter2D filter);
    bool IsTouchingLayers(int32_t layerMask);
    bool IsTouchingLayersDefault();
    bool OverlapPoint(Vector2 point);
    int32_t OverlapCollider(ContactFilter2D filter, System::ArrayOf<Collider2D*>* results);
    int32_t Cast(Vector2 direction, System::ArrayOf<RaycastHit2D>* results, float distance);
    int32_t CastDefault(Vector2 direction, System::ArrayOf<RaycastHit2D>* results);
    int32_t CastFiltered(Vector2 direction, ContactFilter2D filter, System::ArrayOf<RaycastHit2D>* results,
                         float distance);
    int32_t CastFilteredDefault(Vector2 direction, ContactFilter2D filter, System::ArrayOf<RaycastHit2D>* results);
    // Distance comes before the filter, while CastFiltered takes it last. There is no sibling
    // flag, unlike Collider2D::Internal_Cast.
    static int32_t Internal_Cast(Rigidbody2D* body, Vector2 direction, float distance, ContactFilter2D filter,
                                 System::ArrayOf<RaycastHit2D>* results);
    ColliderDistance2D Distance(Collider2D* collider);

    void AddForce(Vector2 force, ForceMode2D mode);
    void AddForceDefault(Vector2 force);
    void AddRelativeForce(Vector2 relativeForce, ForceMode2D mode);
    void AddRelativeForceDefault(Vector2 relativeForce);
    void AddForceAtPosition(Vector2 force, Vector2 position, ForceMode2D mode);
    void AddForceAtPositionDefault(Vector2 force, Vector2 position);
    void AddTorque(float torque, ForceMode2D mode);
    void AddTorqueDefault(float torque);

    // These six conversions return their answer by value. Each has an Internal_ counterpart below
    // that takes the body explicitly and writes the same kind of answer through a reference.
    Vector2 GetPoint(Vector2 point);
    Vector2 GetRelativePoint(Vector2 relativePoint);
    Vector2 GetVector(Vector2 vector);
    Vector2 GetRelativeVector(Vector2 relativeVector);
    Vector2 GetPointVelocity(Vector2 point);
    Vector2 GetRelativePointVelocity(Vector2 relativePoint);
    // The answer goes into storage the caller owns. A reference cannot be null, so a wrapper needs
    // only a local Vector2 to pass here and then return.
    static void Internal_GetPoint(Rigidbody2D* body, Vector2 point, Vector2& result);
    static void Internal_GetRelativePoint(Rigidbody2D* body, Vector2 relativePoint, Vector2& result);
    static void Internal_GetVector(Rigidbody2D* body, Vector2 vector, Vector2& result);
    static void Internal_GetRelativeVector(Rigidbody2D* body, Vector2 relativeVector, Vector2& result);
    static void Internal_GetPointVelocity(Rigidbody2D* body, Vector2 point, Vector2& result);
    static void Internal_GetRelativePointVelocity(Rigidbody2D* body, Vector2 relativePoint, Vector2& result);

    // Overloaded on the array's element type like the collider's contact queries, with the same
    // need for a typed array argument and an explicit signature when taking a member pointer.
    int32_t Rigidbody2DGetContacts(System::ArrayOf<ContactPoint2D>* contacts);
    int32_t Rigidbody2DGetContacts(System::ArrayOf<Collider2D*>* colliders);
    int32_t Rigidbody2DGetContacts(ContactFilter2D filter, System::ArrayOf<ContactPoint2D>* contacts);
    int32_t Rigidbody2DGetContacts(ContactFilter2D filter, System::ArrayOf<Collider2D*>* colliders);

    static void DefineClass(ro2ded::ClassBuilder<Rigidbody2D>& c);
};

struct BoxCollider2D : Collider2D
{
    Vector2 BoxCollider2DGetSize();
    void BoxCollider2DSetSize(Vector2 value);
    float get_edgeRadius();
    void set_edgeRadius(float value);
    bool get_autoTiling();
    void set_autoTiling(bool value);

    static void DefineClass(ro2ded::ClassBuilder<BoxCollider2D>& c);
};

// The 2D joint records cross by reference, copied byte for byte.
struct JointMotor2D
{
    // Field order is part of the shared layout: speed at offset 0, maximum at offset 4. The
    // static_assert below checks the size only, so two floats exchanged by mistake would still
    // pass it.
    float m_MotorSpeed = 0;
    float m_MaximumMotorForce = 0;

    float JointMotor2DGetMotorSpeed() const { return m_MotorSpeed; }
    void JointMotor2DSetMotorSpeed(float value) { m_MotorSpeed = value; }
    // Named for torque, though the field is named for force. The record serves the hinge and wheel
    // joints, which report a motor torque, and the slider joint, which reports a motor force, so
    // the same float limits either one.
    float JointMotor2DGetMaxMotorTorque() const { return m_MaximumMotorForce; }
    void JointMotor2DSetMaxMotorTorque(float value) { m_MaximumMotorForce = value; }

    static void DefineClass(ro2ded::ClassBuilder<JointMotor2D>& c);
};
static_assert(sizeof(JointMotor2D) == 8, "layout shared with the engine");
struct JointAngleLimits2D
{
    // The setters store what they are given without comparing the two ends. Setting lower to 30
    // and upper to -10 leaves exactly those values in the record.
    float m_LowerAngle = 0;
    float m_UpperAngle = 0;

    float JointAngleLimits2DGetMin() const { return m_LowerAngle; }
    void JointAngleLimits2DSetMin(float value) { m_LowerAngle = value; }
    float JointAngleLimits2DGetMax() const { return m_UpperAngle; }
    void JointAngleLimits2DSetMax(float value) { m_UpperAngle = value; }

    static void DefineClass(ro2ded::ClassBuilder<JointAngleLimits2D>& c);
};
static_assert(sizeof(JointAngleLimits2D) == 8, "layout shared with the engine");
struct JointTranslationLimits2D
{
    // Laid out like JointAngleLimits2D but a separate type, so a slider's limits cannot be passed
    // to a hinge by accident even though both are two floats.
    float m_LowerTranslation = 0;
    float m_UpperTranslation = 0;

    float JointTranslationLimits2DGetMin() const { return m_LowerTranslation; }
    void JointTranslationLimits2DSetMin(float value) { m_LowerTranslation = value; }
    float JointTranslationLimits2DGetMax() const { return m_UpperTranslation; }
    void JointTranslationLimits2DSetMax(float value) { m_UpperTranslation = value; }

    static void DefineClass(ro2ded::ClassBuilder<JointTranslationLimits2D>& c);
};
static_assert(sizeof(JointTranslationLimits2D) == 8, "layout shared with the engine");
struct JointSuspension2D
{
    float m_DampingRatio = 0;
    float m_Frequency = 0;
    // Degrees.
    float m_Angle = 0;

    float JointSuspension2DGetDampingRatio() const { return m_DampingRatio; }
    void JointSuspension2DSetDampingRatio(float value) { m_DampingRatio = value; }
    float JointSuspension2DGetFrequency() const { return m_Frequency; }
    void JointSuspension2DSetFrequency(float value) { m_Frequency = value; }
    float JointSuspension2DGetAngle() const { return m_Angle; }
    void JointSuspension2DSetAngle(float value) { m_Angle = value; }

    static void DefineClass(ro2ded::ClassBuilder<JointSuspension2D>& c);
};
// Three floats of 4 bytes make 12, with no padding. A new field would change the size the engine
// copies, so both sides must change together.
static_assert(sizeof(JointSuspension2D) == 12, "layout shared with the engine");

// The reaction properties read the solver's answer at the fixed step.
struct Joint2D : Behaviour
{
    Rigidbody2D* get_connectedBody();
    void set_connectedBody(Rigidbody2D* value);
    bool get_enableCollision();
    void set_enableCollision(bool value);
    float get_breakForce();
    void set_breakForce(float value);
    float get_breakTorque();
    void set_breakTorque(float value);
    // Takes no time step and uses the fixed one. Joint2DGetReactionForce below is for a caller
    // that wants the reaction expressed for a step of its own.
    Vector2 Joint2DReactionForce();
    float Joint2DReactionTorque();
    Vector2 Joint2DGetReactionForce(float timeStep);
    float Joint2DGetReactionTorque(float timeStep);

    static void DefineClass(ro2ded::ClassBuilder<Joint2D>& c);
};

// Adds the two anchors to Joint2D for the joints that need a point on both bodies. TargetJoint2D
// and RelativeJoint2D derive from Joint2D directly and do not have these members.
struct AnchoredJoint2D : Joint2D
{
    Vector2 get_anchor();
    void set_anchor(Vector2 value);
    Vector2 get_connectedAnchor();
    void set_connectedAnchor(Vector2 value);
    bool get_autoConfigureConnectedAnchor();
    void set_autoConfigureConnectedAnchor(bool value);

    static void DefineClass(ro2ded::ClassBuilder<AnchoredJoint2D>& c);
};

struct HingeJoint2D : AnchoredJoint2D
{
    bool get_useMotor();
    void set_useMotor(bool value);
    bool get_useLimits();
    void set_useLimits(bool value);
    // Gives a copy. Calling a setter on the returned record changes only that copy, so read it,
    // change it and pass it to set_motor. The same applies to the limits here and to the records
    // of the slider and wheel joints.
    JointMotor2D get_motor();
    void set_motor(JointMotor2D value);
    JointAngleLimits2D get_limits();
    void set_limits(JointAngleLimits2D value);
    // A plain int32 with no enumeration declared here, so the compiler cannot check what it is
    // compared with.
    int32_t get_limitState();
    float get_referenceAngle();
    float get_jointAngle();
    float get_jointSpeed();
    float HingeJoint2DGetMotorTorque(float timeStep);

    static void DefineClass(ro2ded::ClassBuilder<HingeJoint2D>& c);
};

// Parallels HingeJoint2D with travel in place of rotation: its limits are
// JointTranslationLimits2D, it reports jointTranslation instead of jointAngle, and its motor
// answer is a force. The motor record is the same type in both.
struct SliderJoint2D : AnchoredJoint2D
{
    bool get_autoConfigureAngle();
    void set_autoConfigureAngle(bool value);
    // Degrees.
    float get_angle();
    void set_angle(float value);
    bool get_useMotor();
    void set_useMotor(bool value);
    bool get_useLimits();
    void set_useLimits(bool value);
    JointMotor2D get_motor();
    void set_motor(JointMotor2D value);
    JointTranslationLimits2D get_limits();
    void set_limits(JointTranslationLimits2D value);
    int32_t get_limitState();
    float get_referenceAngle();
    float get_jointTranslation();
    float get_jointSpeed();
    float SliderJoint2DGetMotorForce(float timeStep);

    static void DefineClass(ro2ded::ClassBuilder<SliderJoint2D>& c);
};

struct SpringJoint2D : AnchoredJoint2D
{
    bool get_autoConfigureDistance();
    void set_autoConfigureDistance(bool value);
    float get_distance();
    void set_distance(float value);
    float get_dampingRatio();
    void set_dampingRatio(float value);
    float get_frequency();
    void set_frequency(float value);

    static void DefineClass(ro2ded::ClassBuilder<SpringJoint2D>& c);
};

// Not anchored to a second body: its anchor and world target are its own.
struct TargetJoint2D : Joint2D
{
    // Declared afresh because this joint does not inherit from AnchoredJoint2D. Code that handles
    // joints through an AnchoredJoint2D pointer will not accept a TargetJoint2D.
    Vector2 get_anchor();
    void set_anchor(Vector2 value);
    Vector2 get_target();
    void set_target(Vector2 value);
    bool get_autoConfigureTarget();
    void set_autoConfigureTarget(bool value);
    float get_maxForce();
    void set_maxForce(float value);
    float get_dampingRatio();
    void set_dampingRatio(float value);
    float get_frequency();
    void set_frequency(float value);

    static void DefineClass(ro2ded::ClassBuilder<TargetJoint2D>& c);
};

struct FixedJoint2D : AnchoredJoint2D
{
    float get_dampingRatio();
    void set_dampingRatio(float value);
    float get_frequency();
    void set_frequency(float value);
    // Degrees; 0 while the joint has no solver joint.
    float get_referenceAngle();

    static void DefineClass(ro2ded::ClassBuilder<FixedJoint2D>& c);
};

// Has a motor but no limits, unlike the hinge and the slider. It reports both a translation and an
// angle, so linear speed has its own getter beside jointSpeed.
struct WheelJoint2D : AnchoredJoint2D
{
    JointSuspension2D get_suspension();
    void set_suspension(JointSuspension2D value);
    bool get_useMotor();
    void set_useMotor(bool value);
    JointMotor2D get_motor();
    void set_motor(JointMotor2D value);
    float get_jointTranslation();
    float get_jointLinearSpeed();
    float get_jointSpeed();
    float get_jointAngle();
    float WheelJoint2DGetMotorTorque(float timeStep);

    static void DefineClass(ro2ded::ClassBuilder<WheelJoint2D>& c);
};

// The 2D material asset; a change reaches every collider that uses it.
struct PhysicsMaterial2D : Object
{
    // The two construct functions are ordinary methods called on an object that already exists,
    // not C++ constructors.
    void PhysicsMaterial2DConstruct();
    void PhysicsMaterial2DConstructNamed(System::String* name);
    // Returns nothing and receives the wrapper by pointer, so the wrapper must be allocated before
    // the call and the outcome can only show on that object.
    static void Internal_Create(PhysicsMaterial2D* material, System::String* name);
    float get_bounciness();
    void set_bounciness(float value);
    float get_friction();
    void set_friction(float value);

    static void DefineClass(ro2ded::ClassBuilder<PhysicsMaterial2D>& c);
};

// Adds no members of its own. It is the step between Behaviour and ConstantForce2D in the class
// chain, so removing it would change the base class that ConstantForce2D reports.
struct PhysicsUpdateBehaviour2D : Behaviour
{
    static void DefineClass(ro2ded::ClassBuilder<PhysicsUpdateBehaviour2D>& c);
};

// Applied by the engine on every fixed step.
struct ConstantForce2D : PhysicsUpdateBehaviour2D
{
    Vector2 get_force();
    void set_force(Vector2 value);
    Vector2 get_relativeForce();
    void set_relativeForce(Vector2 value);
    float get_torque();
    void set_torque(float value);

    static void DefineClass(ro2ded::ClassBuilder<ConstantForce2D>& c);
};

// The 2D effectors: plain properties over the engine effectors, whose
// setters apply their own limits; selections and force modes cross as int32.
struct Effector2D : Behaviour
{
    bool get_useColliderMask();
    void set_useColliderMask(bool value);
    // Signed because it crosses as int32; a mask with every bit set therefore reads as -1.
    int32_t get_colliderMask();
    void set_colliderMask(int32_t value);

    static void DefineClass(ro2ded::ClassBuilder<Effector2D>& c);
};

struct AreaEffector2D : Effector2D
{
    float get_forceAngle();
    void set_forceAngle(float value);
    bool get_useGlobalAngle();
    void set_useGlobalAngle(bool value);
    float get_forceMagnitude();
    void set_forceMagnitude(float value);
    float get_forceVariation();
    void set_forceVariation(float value);
    float get_drag();
    void set_drag(float value);
    float get_angularDrag();
    void set_angularDrag(float value);
    int32_t get_forceTarget();
    void set_forceTarget(int32_t value);

    static void DefineClass(ro2ded::ClassBuilder<AreaEffector2D>& c);
};

struct BuoyancyEffector2D : Effector2D
{
    float get_surfaceLevel();
    void set_surfaceLevel(float value);
    float get_density();
    void set_density(float value);
    // Linear drag carries its full name here, while AreaEffector2D and PointEffector2D call theirs
    // drag. Effector2D has neither, so shared code must handle the concrete types separately.
    float get_linearDrag();
    void set_linearDrag(float value);
    float get_angularDrag();
    void set_angularDrag(float value);
    float get_flowAngle();
    void set_flowAngle(float value);
    float get_flowMagnitude();
    void set_flowMagnitude(float value);
    float get_flowVariation();
    void set_flowVariation(float value);

    static void DefineClass(ro2ded::ClassBuilder<BuoyancyEffector2D>& c);
};

struct PointEffector2D : Effector2D
{
    float get_forceMagnitude();
    void set_forceMagnitude(float value);
    float get_forceVariation();
    void set_forceVariation(float value);
    float get_distanceScale();
    void set_distanceScale(float value);
    float get_drag();
    void set_drag(float value);
    float get_angularDrag();
    void set_angularDrag(float value);
    int32_t get_forceSource();
    void set_forceSource(int32_t value);
    int32_t get_forceTarget();
    void set_forceTarget(int32_t value);
    // A plain int32, not the ForceMode2D type used by Rigidbody2D. The compiler does not check
    // which enumeration a value came from, so do not assume that ForceMode2D's numbers apply.
    int32_t get_forceMode();
    void set_forceMode(int32_t value);

    static void DefineClass(ro2ded::ClassBuilder<PointEffector2D>& c);
};

struct PlatformEffector2D : Effector2D
{
    bool get_useOneWay();
    void set_useOneWay(bool value);
    bool get_useOneWayGrouping();
    void set_useOneWayGrouping(bool value);
    bool get_useSideFriction();
    void set_useSideFriction(bool value);
    bool get_useSideBounce();
    void set_useSideBounce(bool value);
    float get_surfaceArc();
    void set_surfaceArc(float value);
    float get_sideArc();
    void set_sideArc(float value);
    float get_rotationalOffset();
    void set_rotationalOffset(float value);

    static void DefineClass(ro2ded::ClassBuilder<PlatformEffector2D>& c);
};

struct SurfaceEffector2D : Effector2D
{
    float get_speed();
    void set_speed(float value);
    float get_speedVariation();
    void set_speedVariation(float value);
    float get_forceScale();
    void set_forceScale(float value);
    bool get_useContactForce();
    void set_useContactForce(bool value);
    bool get_useFriction();
    void set_useFriction(bool value);
    bool get_useBounce();
    void set_useBounce(bool value);

    static void DefineClass(ro2ded::ClassBuilder<SurfaceEffector2D>& c);
};
// A 3D collider: it derives from Collider, not from Collider2D, so none of the 2D queries above
// apply to it.
struct MeshCollider : Collider
{
    Mesh* get_sharedMesh();
    void set_sharedMesh(Mesh* value);
    bool get_convex();
    void set_convex(bool value);
    bool get_inflateMesh();
    void set_inflateMesh(bool value);
    float get_skinWidth();
    void set_skinWidth(float value);

    static void DefineClass(ro2ded::ClassBuilder<MeshCollider>& c);
};

struct CapsuleCollider2D : Collider2D
{
    Vector2 get_size();
    void set_size(Vector2 value);
    CapsuleDirection2D get_direction();
    void set_direction(CapsuleDirection2D value);

    static void DefineClass(ro2ded::ClassBuilder<CapsuleCollider2D>& c);
};

struct EdgeCollider2D : Collider2D
{
    void Reset();
    float get_edgeRadius();
    void set_edgeRadius(float value);
    int32_t get_edgeCount();
    int32_t get_pointCount();
    System::ArrayOf<Vector2>* get_points();
    void set_points(System::ArrayOf<Vector2>* value);

    static void DefineClass(ro2ded::ClassBuilder<EdgeCollider2D>& c);
};

// Has the same distance members as SpringJoint2D, but they are declared separately in both.
// AnchoredJoint2D has no distance, so code that adjusts it must know which of the two joints it
// holds.
struct DistanceJoint2D : AnchoredJoint2D
{
    bool get_autoConfigureDistance();
    void set_autoConfigureDistance(bool value);
    float get_distance();
    void set_distance(float value);
    bool get_maxDistanceOnly();
    void set_maxDistanceOnly(bool value);

    static void DefineClass(ro2ded::ClassBuilder<DistanceJoint2D>& c);
};

struct FrictionJoint2D : AnchoredJoint2D
{
    float get_maxForce();
    void set_maxForce(float value);
    float get_maxTorque();
    void set_maxTorque(float value);

    static void DefineClass(ro2ded::ClassBuilder<FrictionJoint2D>& c);
};

struct RelativeJoint2D : Joint2D
{
    float get_maxForce();
    void set_maxForce(float value);
    float get_maxTorque();
    void set_maxTorque(float value);
    float get_correctionScale();
    void set_correctionScale(float value);
    bool get_autoConfigureOffset();
    void set_autoConfigureOffset(bool value);
    Vector2 get_linearOffset();
    void set_linearOffset(Vector2 value);
    // Degrees.
    float get_angularOffset();
    void set_angularOffset(float value);
    // Read only, unlike the target of TargetJoint2D. The settings that can be written here are the
    // linear and angular offsets.
    Vector2 get_target();

    static void DefineClass(ro2ded::ClassBuilder<RelativeJoint2D>& c);
};

struct CharacterController : Collider
{
    // Takes a speed and answers with a bool, where CharacterControllerMove takes a motion and
    // returns the collision flags. Both accept a Vector3, so mixing them up compiles.
    bool CharacterControllerSimpleMove(Vector3 speed);
    // The collision flags of the move (4: touched something below).
    int32_t CharacterControllerMove(Vector3 motion);
    bool get_isGrounded();
    Vector3 get_velocity();
    // Test one flag with a mask, not with equality: for a value of 5, 5 & 4 is non-zero although 5
    // == 4 is false.
    int32_t get_collisionFlags();
    float get_radius();
    void set_radius(float value);
    float get_height();
    void set_height(float value);
    float get_slopeLimit();
    void set_slopeLimit(float value);
    float get_stepOffset();
    void set_stepOffset(float value);
    float get_skinWidth();
    void set_skinWidth(float value);
    float get_minMoveDistance();
    void set_minMoveDistance(float value);
    Vector3 get_center();
    void set_center(Vector3 value);
    bool get_detectCollisions();
    void set_detectCollisions(bool value);
    bool get_enableOverlapRecovery();
    void set_enableOverlapRecovery(bool value);

    static void DefineClass(ro2ded::ClassBuilder<CharacterController>& c);
};

// A tyre's grip curve; five floats in this order.
struct WheelFrictionCurve
{
    // The fields start at zero, stiffness included. To change one value of a wheel's curve, start
    // from the curve the wheel returns, because the setter takes the whole record and a fresh one
    // would write zeros for the rest.
    float m_ExtremumSlip = 0;
    float m_ExtremumValue = 0;
    float m_AsymptoteSlip = 0;
    float m_AsymptoteValue = 0;
    float m_Stiffness = 0;

    // The macro arguments are the record, the property name, the field behind it and the field's
    // type. The type must be kept in step with the field's declaration by hand.
    PHYSICS_RECORD_ACCESSORS(WheelFrictionCurve, ExtremumSlip, m_ExtremumSlip, float)
    PHYSICS_RECORD_ACCESSORS(WheelFrictionCurve, ExtremumValue, m_ExtremumValue, float)
    PHYSICS_RECORD_ACCESSORS(WheelFrictionCurve, AsymptoteSlip, m_AsymptoteSlip, float)
    PHYSICS_RECORD_ACCESSORS(WheelFrictionCurve, AsymptoteValue, m_AsymptoteValue, float)
    PHYSICS_RECORD_ACCESSORS(WheelFrictionCurve, Stiffness, m_Stiffness, float)

    static void DefineClass(ro2ded::ClassBuilder<WheelFrictionCurve>& c);
};
static_assert(sizeof(WheelFrictionCurve) == 20, "the wheel copies 20-byte curves");

// The ground contact of a wheel, written by WheelCollider.GetGroundHit.
struct WheelHit
{
    // A new record starts with zero vectors and a null collider. A reused one keeps the previous
    // contact when the wheel touches nothing, so check the bool from GetGroundHit before reading
    // any field.
    Vector3 m_Point{};
    Vector3 m_Normal{};
    Vector3 m_ForwardDir{};
    Vector3 m_SidewaysDir{};
    float m_Force = 0;
    float m_ForwardSlip = 0;
    float m_SidewaysSlip = 0;
    // Last in the record and a pointer, so it needs 8-byte alignment. The four vectors take 48
    // bytes and the three floats 12, which ends at 60; the compiler pads to 64 before this field.
    Collider* m_Collider = nullptr;

    // The order of the accessors does not affect the layout; only the order of the fields above
    // does.
    PHYSICS_RECORD_ACCESSORS(WheelHit, Collider, m_Collider, Collider*)
    PHYSICS_RECORD_ACCESSORS(WheelHit, Point, m_Point, Vector3)
    PHYSICS_RECORD_ACCESSORS(WheelHit, Normal, m_Normal, Vector3)
    PHYSICS_RECORD_ACCESSORS(WheelHit, ForwardDir, m_ForwardDir, Vector3)
    PHYSICS_RECORD_ACCESSORS(WheelHit, SidewaysDir, m_SidewaysDir, Vector3)
    PHYSICS_RECORD_ACCESSORS(WheelHit, Force, m_Force, float)
    PHYSICS_RECORD_ACCESSORS(WheelHit, ForwardSlip, m_ForwardSlip, float)
    PHYSICS_RECORD_ACCESSORS(WheelHit, SidewaysSlip, m_SidewaysSlip, float)

    static void DefineClass(ro2ded::ClassBuilder<WheelHit>& c);
};
// Checks the offset as well as the size, because the padding before the collider is part of the
// layout: 64 + 8 = 72. It holds only with 8-byte pointers, so a 32-bit build stops here.
static_assert(sizeof(WheelHit) == 72 && offsetof(WheelHit, m_Collider) == 64, "the native WheelHit layout");

// One particle's limits; native code copies the records byte for byte.
struct ClothSkinningCoefficient
{
    float maxDistance = 0;
    float collisionSphereDistance = 0;

    static void DefineClass(ro2ded::ClassBuilder<ClothSkinningCoefficient>& c);
};
static_assert(sizeof(ClothSkinningCoefficient) == 8, "the native coefficient layout");

// A sphere the cloth collides with, or two that also form a capsule.
struct ClothSphereColliderPair
{
    SphereCollider* m_First = nullptr;
    // Stays null for a single sphere, so code that reads a pair must check it before using the
    // second collider.
    SphereCollider* m_Second = nullptr;

    // Declared explicitly because the other two constructors suppress the implicit one. It gives a
    // pair with both references null.
    ClothSphereColliderPair() = default;
    // Explicit, so a lone SphereCollider pointer is not silently turned into a pair where a pair
    // is expected.
    explicit ClothSphereColliderPair(SphereCollider* a) : m_First(a) {}
    ClothSphereColliderPair(SphereCollider* a, SphereCollider* b) : m_First(a), m_Second(b) {}
    PHYSICS_RECORD_ACCESSORS(ClothSphereColliderPair, First, m_First, SphereCollider*)
    PHYSICS_RECORD_ACCESSORS(ClothSphereColliderPair, Second, m_Second, SphereCollider*)

    static void DefineClass(ro2ded::ClassBuilder<ClothSphereColliderPair>& c);
};
// Two 8-byte pointers, so this also requires a 64-bit build.
static_assert(sizeof(ClothSphereColliderPair) == 16, "two references");

// Cloth simulated on the skinned mesh of its game object; everything is
// stored and checked natively.
struct Cloth : Component
{
    float get_sleepThreshold();
    void set_sleepThreshold(float value);
    float get_bendingStiffness();
    void set_bendingStiffness(float value);
    float get_stretchingStiffness();
    void set_stretchingStiffness(float value);
    float get_damping();
    void set_damping(float value);
    Vector3 get_externalAcceleration();
    void set_externalAcceleration(Vector3 value);
    Vector3 get_randomAcceleration();
    void set_randomAcceleration(Vector3 value);
    bool get_useGravity();
    void set_useGravity(bool value);
    bool get_enabled();
    void set_enabled(bool value);
    // A new array on every read.
    System::ArrayOf<Vector3>* get_vertices();
    System::ArrayOf<Vector3>* get_normals();
    float get_friction();
    void set_friction(float value);
    float get_collisionMassScale();
    void set_collisionMassScale(float value);
    // Flags as floats: reads give 1 or 0, any non-zero write turns them on.
    float get_useContinuousCollision();
    // Only zero against non-zero is kept: writing 0.5 turns the flag on and the next read gives 1,
    // not 0.5. Do not compare a read with the value written earlier.
    void set_useContinuousCollision(float value);
    float get_useVirtualParticles();
    void set_useVirtualParticles(float value);
    void ClothClearTransformMotion();
    System::ArrayOf<ClothSkinningCoefficient>* get_coefficients();
    // One record describes one particle, so the position in the array matters. To change a single
    // particle, take the array from the getter, edit that element and assign the array back.
    void set_coefficients(System::ArrayOf<ClothSkinningCoefficient>* value);
    float get_worldVelocityScale();
    void set_worldVelocityScale(float value);
    float get_worldAccelerationScale();
    void set_worldAccelerationScale(float value);
    void SetEnabledFading(bool enabled, float interpolationTime);
    // Leaves out the interpolation time. Use SetEnabledFading when the length of the fade matters.
    void SetEnabledFadingDefault(bool enabled);
    // Iterations per second, whole: the native frequency truncated.
    int32_t get_solverFrequency();
    // Takes whole numbers, while the native value may have a fraction. If that value is 119.8, the
    // getter gives 119, and writing this back lowers the frequency, so avoid a read followed by a
    // write that changes nothing.
    void set_solverFrequency(int32_t value);
    System::ArrayOf<CapsuleCollider*>* get_capsuleColliders();
    void set_capsuleColliders(System::ArrayOf<CapsuleCollider*>* value);
    System::ArrayOf<ClothSphereColliderPair>* get_sphereColliders();
    // The elements are records held by value, so editing a pair in a local variable does nothing
    // to the array until it is stored back and the array is assigned here.
    void set_sphereColliders(System::ArrayOf<ClothSphereColliderPair>* value);

    static void DefineClass(ro2ded::ClassBuilder<Cloth>& c);
};

// One wheel of the vehicle on its rigid body; the settings are stored
// natively, motor, brake and steer only while the wheel is simulated.
struct WheelCollider : Collider
{
    Vector3 get_center();
    void set_center(Vector3 value);
    float get_radius();
    void set_radius(float value);
    float get_suspensionDistance();
    void set_suspensionDistance(float value);
    JointSpring get_suspensionSpring();
    void set_suspensionSpring(JointSpring value);
    float get_forceAppPointDistance();
    void set_forceAppPointDistance(float value);
    float get_mass();
    void set_mass(float value);
    float get_wheelDampingRate();
    void set_wheelDampingRate(float value);
    // A copy of all five floats. The forward and sideways curves have the same type, so the
    // compiler will not notice if they are exchanged.
    WheelFrictionCurve get_forwardFriction();
    void set_forwardFriction(WheelFrictionCurve value);
    WheelFrictionCurve get_sidewaysFriction();
    void set_sidewaysFriction(WheelFrictionCurve value);
    // Kept only while the wheel is simulated, like the brake torque and steering angle below. Code
    // that sets these before then has to set them again once simulation runs.
    float get_motorTorque();
    void set_motorTorque(float value);
    float get_brakeTorque();
    void set_brakeTorque(float value);
    // Degrees.
    float get_steerAngle();
    void set_steerAngle(float value);
    bool get_isGrounded();
    // The two step counts are both int32 and easy to swap: the count for speeds below the
    // threshold comes first, then the one for speeds above it.
    void ConfigureVehicleSubsteps(float speedThreshold, int32_t stepsBelowThreshold, int32_t stepsAboveThreshold);
    float get_sprungMass();
    // Leaves hit as it was when the wheel touches nothing.
    bool GetGroundHit(WheelHit& hit);
    // Leaves both as they were when the wheel has no rigid body.
    void GetWorldPose(Vector3& pos, Quaternion& quat);
    float get_rpm();

    static void DefineClass(ro2ded::ClassBuilder<WheelCollider>& c);
};
} // namespace DazazEngine
