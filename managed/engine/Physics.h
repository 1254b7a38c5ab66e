#pragma once

#include <cstdint>

#include "managed/engine/Bounds.h"
#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"

// The 3D physics API as scripts see it: the colliders' common class, the
// physic material and the static Physics class, whose queries and settings
// each end in one internal call.
namespace DazazEngine
{
enum class QueryTriggerInteraction : int32_t
{
    UseGlobal = 0,
    Ignore = 1,
    Collide = 2,
};
void DefineClass(ro2ded::ClassBuilder<QueryTriggerInteraction>& c);

struct PhysicMaterial : Object
{
    void PhysicMaterialConstruct();
    void PhysicMaterialConstructNamed(System::String* name);
    float get_dynamicFriction();
    void set_dynamicFriction(float value);
    float get_staticFriction();
    void set_staticFriction(float value);
    float get_bounciness();
    void set_bounciness(float value);
    int32_t get_frictionCombine();
    void set_frictionCombine(int32_t value);
    int32_t get_bounceCombine();
    void set_bounceCombine(int32_t value);

    static void DefineClass(ro2ded::ClassBuilder<PhysicMaterial>& c);
};

enum class ForceMode : int32_t
{
    Force = 0,
    Impulse = 1,
    VelocityChange = 2,
    Acceleration = 5,
};
void DefineClass(ro2ded::ClassBuilder<ForceMode>& c);

enum class RigidbodyConstraints : int32_t
{
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
void DefineClass(ro2ded::ClassBuilder<RigidbodyConstraints>& c);

enum class CollisionDetectionMode : int32_t
{
    Discrete = 0,
    Continuous = 1,
    ContinuousDynamic = 2,
};
void DefineClass(ro2ded::ClassBuilder<CollisionDetectionMode>& c);

enum class RigidbodyInterpolation : int32_t
{
    None = 0,
    Interpolate = 1,
    Extrapolate = 2,
};
void DefineClass(ro2ded::ClassBuilder<RigidbodyInterpolation>& c);

struct Rigidbody : Component
{
    float get_mass();
    void set_mass(float value);
    float get_drag();
    void set_drag(float value);
    float get_angularDrag();
    void set_angularDrag(float value);
    bool get_useGravity();
    void set_useGravity(bool value);
    bool get_isKinematic();
    void set_isKinematic(bool value);
    Vector3 get_velocity();
    void set_velocity(Vector3 value);
    void AddForce(Vector3 force, ForceMode mode);
    void AddForceDefault(Vector3 force);
    void AddForceBound(Vector3 force, int32_t mode) { AddForce(force, static_cast<ForceMode>(mode)); }
    void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                           float upwardsModifier, ForceMode mode);
    void AddExplosionForceDefault(float explosionForce, Vector3 explosionPosition, float explosionRadius);
    void AddExplosionForceBound(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                                float upwardsModifier, int32_t mode)
    {
        AddExplosionForce(explosionForce, explosionPosition, explosionRadius, upwardsModifier,
                          static_cast<ForceMode>(mode));
    }
    void Sleep();
    void WakeUp();
    bool IsSleeping();

    float get_maxDepenetrationVelocity();
    void set_maxDepenetrationVelocity(float value);
    bool get_freezeRotation();
    void set_freezeRotation(bool value);
    RigidbodyConstraints get_constraints();
    void set_constraints(RigidbodyConstraints value);
    CollisionDetectionMode get_collisionDetectionMode();
    void set_collisionDetectionMode(CollisionDetectionMode value);
    bool get_detectCollisions();
    void set_detectCollisions(bool value);
    RigidbodyInterpolation get_interpolation();
    void set_interpolation(RigidbodyInterpolation value);
    int32_t get_solverIterations();
    void set_solverIterations(int32_t value);
    int32_t get_solverVelocityIterations();
    void set_solverVelocityIterations(int32_t value);
    float get_sleepThreshold();
    void set_sleepThreshold(float value);
    float get_maxAngularVelocity();
    void set_maxAngularVelocity(float value);
    Vector3 get_angularVelocity();
    void set_angularVelocity(Vector3 value);
    Vector3 get_centerOfMass();
    void set_centerOfMass(Vector3 value);
    Vector3 get_worldCenterOfMass();
    Quaternion get_inertiaTensorRotation();
    void set_inertiaTensorRotation(Quaternion value);
    Vector3 get_inertiaTensor();
    void set_inertiaTensor(Vector3 value);
    Vector3 get_position();
    void set_position(Vector3 value);
    Quaternion get_rotation();
    void set_rotation(Quaternion value);

    void SetDensity(float density);
    void AddForceXYZ(float x, float y, float z, ForceMode mode);
    void AddForceXYZDefault(float x, float y, float z);
    void AddRelativeForce(Vector3 force, ForceMode mode);
    void AddRelativeForceDefault(Vector3 force);
    void AddRelativeForceXYZ(float x, float y, float z, ForceMode mode);
    void AddRelativeForceXYZDefault(float x, float y, float z);
    void AddTorque(Vector3 torque, ForceMode mode);
    void AddTorqueDefault(Vector3 torque);
    void AddTorqueXYZ(float x, float y, float z, ForceMode mode);
    void AddTorqueXYZDefault(float x, float y, float z);
    void AddRelativeTorque(Vector3 torque, ForceMode mode);
    void AddRelativeTorqueDefault(Vector3 torque);
    void AddRelativeTorqueXYZ(float x, float y, float z, ForceMode mode);
    void AddRelativeTorqueXYZDefault(float x, float y, float z);
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode);
    void AddForceAtPositionDefault(Vector3 force, Vector3 position);
    void AddExplosionForceUpwards(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                                  float upwardsModifier);
    Vector3 ClosestPointOnBounds(Vector3 position);
    Vector3 GetRelativePointVelocity(Vector3 relativePoint);
    Vector3 GetPointVelocity(Vector3 worldPoint);
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);
    void ResetCenterOfMass();
    void ResetInertiaTensor();
    bool SweepTest(Vector3 direction, RaycastHit& hitInfo, float maxDistance, QueryTriggerInteraction trigger);
    bool SweepTestDistance(Vector3 direction, RaycastHit& hitInfo, float maxDistance);
    bool SweepTestDefault(Vector3 direction, RaycastHit& hitInfo);
    System::ArrayOf<RaycastHit>* SweepTestAll(Vector3 direction, float maxDistance, QueryTriggerInteraction trigger);
    System::ArrayOf<RaycastHit>* SweepTestAllDistance(Vector3 direction, float maxDistance);
    System::ArrayOf<RaycastHit>* SweepTestAllDefault(Vector3 direction);

    // The script binding passes enumerations as numbers.
    void AddForceXYZBound(float x, float y, float z, int32_t mode)
    {
        AddForceXYZ(x, y, z, static_cast<ForceMode>(mode));
    }
    void AddRelativeForceBound(Vector3 force, int32_t mode) { AddRelativeForce(force, static_cast<ForceMode>(mode)); }
    void AddRelativeForceXYZBound(float x, float y, float z, int32_t mode)
    {
        AddRelativeForceXYZ(x, y, z, static_cast<ForceMode>(mode));
    }
    void AddTorqueBound(Vector3 torque, int32_t mode) { AddTorque(torque, static_cast<ForceMode>(mode)); }
    void AddTorqueXYZBound(float x, float y, float z, int32_t mode)
    {
        AddTorqueXYZ(x, y, z, static_cast<ForceMode>(mode));
    }
    void AddRelativeTorqueBound(Vector3 torque, int32_t mode)
    {
        AddRelativeTorque(torque, static_cast<ForceMode>(mode));
    }
    void AddRelativeTorqueXYZBound(float x, float y, float z, int32_t mode)
    {
        AddRelativeTorqueXYZ(x, y, z, static_cast<ForceMode>(mode));
    }
    void AddForceAtPositionBound(Vector3 force, Vector3 position, int32_t mode)
    {
        AddForceAtPosition(force, position, static_cast<ForceMode>(mode));
    }
    bool SweepTestBound(Vector3 direction, RaycastHit& hitInfo, float maxDistance, int32_t trigger)
    {
        return SweepTest(direction, hitInfo, maxDistance, static_cast<QueryTriggerInteraction>(trigger));
    }
    System::ArrayOf<RaycastHit>* SweepTestAllBound(Vector3 direction, float maxDistance, int32_t trigger)
    {
        return SweepTestAll(direction, maxDistance, static_cast<QueryTriggerInteraction>(trigger));
    }

    static void DefineClass(ro2ded::ClassBuilder<Rigidbody>& c);
};

// Pushes its body every fixed step; the four vectors are read and written
// as they stand.
struct ConstantForce : Behaviour
{
    Vector3 get_force();
    void set_force(Vector3 value);
    Vector3 get_relativeForce();
    void set_relativeForce(Vector3 value);
    Vector3 get_torque();
    void set_torque(Vector3 value);
    Vector3 get_relativeTorque();
    void set_relativeTorque(Vector3 value);

    static void DefineClass(ro2ded::ClassBuilder<ConstantForce>& c);
};

struct Collider : Component
{
    PhysicMaterial* get_material();
    void set_material(PhysicMaterial* material);
    Rigidbody* get_attachedRigidbody();
    bool get_enabled();
    void set_enabled(bool value);
    bool get_isTrigger();
    void set_isTrigger(bool value);
    float get_contactOffset();
    void set_contactOffset(float value);
    PhysicMaterial* get_sharedMaterial();
    void set_sharedMaterial(PhysicMaterial* material);
    Bounds get_bounds();
    Vector3 ClosestPointOnBounds(Vector3 position);
    Vector3 ClosestPoint(Vector3 position);
    static bool Internal_Raycast(Collider* collider, Ray& ray, RaycastHit& hitInfo, float maxDistance);
    // Tests the ray against this collider only.
    bool ColliderRaycast(Ray ray, RaycastHit& hitInfo, float maxDistance);

    static void DefineClass(ro2ded::ClassBuilder<Collider>& c);
};

struct BoxCollider : Collider
{
    Vector3 BoxColliderGetCenter();
    void BoxColliderSetCenter(Vector3 value);
    Vector3 BoxColliderGetSize();
    void BoxColliderSetSize(Vector3 value);

    static void DefineClass(ro2ded::ClassBuilder<BoxCollider>& c);
};

struct SphereCollider : Collider
{
    Vector3 get_center();
    void set_center(Vector3 value);
    float get_radius();
    void set_radius(float value);

    static void DefineClass(ro2ded::ClassBuilder<SphereCollider>& c);
};

struct CapsuleCollider : Collider
{
    Vector3 get_center();
    void set_center(Vector3 value);
    float get_radius();
    void set_radius(float value);
    float get_height();
    void set_height(float value);
    int32_t get_direction();
    void set_direction(int32_t value);

    static void DefineClass(ro2ded::ClassBuilder<CapsuleCollider>& c);
};

// Records that contact reporting and the character controller create; native
// physics looks their classes up once.
// One contact of a 3D collision report, oriented for the receiving side.
struct ContactPoint
{
    Vector3 m_Point;
    Vector3 m_Normal;
    int32_t m_ThisColliderInstanceID;
    int32_t m_OtherColliderInstanceID;
    float m_Separation;

    Vector3 ContactPointGetPoint() const { return m_Point; }
    Vector3 ContactPointGetNormal() const { return m_Normal; }
    Collider* ContactPointGetThisCollider() const { return ColliderFromInstanceId(m_ThisColliderInstanceID); }
    Collider* ContactPointGetOtherCollider() const { return ColliderFromInstanceId(m_OtherColliderInstanceID); }
    float ContactPointGetSeparation() const { return m_Separation; }
    // The live collider of an instance id; null for 0 or for no collider.
    static Collider* ColliderFromInstanceId(int32_t instanceID);

    static void DefineClass(ro2ded::ClassBuilder<ContactPoint>& c);
};
static_assert(sizeof(ContactPoint) == 36, "the engine writes 36-byte contact points");

// The report a collision message hands to scripts, filled by the engine.
struct Collision : System::Object
{
    Vector3 m_Impulse{};
    Vector3 m_RelativeVelocity{};
    Rigidbody* m_Rigidbody = nullptr;
    Collider* m_Collider = nullptr;
    System::ArrayOf<ContactPoint>* m_Contacts = nullptr;

    Vector3 CollisionGetFirstVector() { return m_Impulse; }
    Vector3 CollisionGetSecondVector() { return m_RelativeVelocity; }
    Vector3 CollisionGetZeroForce() { return Vector3{}; }
    Rigidbody* CollisionGetRigidbody() { return m_Rigidbody; }
    Collider* CollisionGetCollider() { return m_Collider; }
    System::ArrayOf<ContactPoint>* CollisionGetContacts() { return m_Contacts; }
    // NullReferenceException for a record without contacts.
    System::Collections::IEnumerator* CollisionGetEnumerator();
    // The rigid body while it is alive, else the collider.
    Component* CollisionGetBody();
    // Of the rigid body while it is alive, else of the collider;
    // NullReferenceException when that is null.
    GameObject* CollisionGetGameObject();
    // Of the rigid body while it is alive, else of the collider;
    // NullReferenceException when that is null.
    Transform* CollisionGetTransform();

    // Walks the record's contacts array, boxing each point.
    struct ContactEnumerator : System::Object
    {
        System::ArrayOf<ContactPoint>* contacts = nullptr;
        int32_t index = -1;

        bool MoveNext() { return ++index < contacts->get_Length(); }
        // InvalidOperationException before the first or after the last point.
        System::Object* get_Current();
        void Reset() { index = -1; }

        static void DefineClass(ro2ded::ClassBuilder<ContactEnumerator>& c);
    };

    static void DefineClass(ro2ded::ClassBuilder<Collision>& c);
};

struct CharacterController;

// One hit of a character-controller move, filled by the engine and handed to
// "OnControllerColliderHit".
struct ControllerColliderHit : System::Object
{
    CharacterController* m_Controller = nullptr;
    Collider* m_Collider = nullptr;
    Vector3 m_Point{};
    Vector3 m_Normal{};
    Vector3 m_MoveDirection{};
    float m_MoveLength = 0;
    int32_t m_Push = 0;

    CharacterController* ControllerColliderHitGetController() { return m_Controller; }
    Collider* ControllerColliderHitGetCollider() { return m_Collider; }
    Rigidbody* ControllerColliderHitGetRigidbody();
    GameObject* ControllerColliderHitGetGameObject();
    Transform* ControllerColliderHitGetTransform();
    Vector3 ControllerColliderHitGetPoint() { return m_Point; }
    Vector3 ControllerColliderHitGetNormal() { return m_Normal; }
    Vector3 ControllerColliderHitGetMoveDirection() { return m_MoveDirection; }
    float ControllerColliderHitGetMoveLength() { return m_MoveLength; }
    bool ControllerColliderHitGetPush() { return m_Push != 0; }
    void ControllerColliderHitSetPush(bool value) { m_Push = value ? 1 : 0; }

    static void DefineClass(ro2ded::ClassBuilder<ControllerColliderHit>& c);
};

using RaycastHitArray = System::ArrayOf<RaycastHit>;
using ColliderArray = System::ArrayOf<Collider*>;

struct Physics : System::Object
{
    // Every layer but layer 2 ("Ignore Raycast"): rays, lines, sweeps, checks.
    static constexpr int32_t kDefaultRaycastLayers = -5;
    // Every layer: overlaps.
    static constexpr int32_t kAllLayers = -1;

    // Settings and layers.
    static Vector3 PhysicsGetGravity();
    static void PhysicsSetGravity(Vector3 value);
    static float get_defaultContactOffset();
    static void set_defaultContactOffset(float value);
    static float get_bounceThreshold();
    static void set_bounceThreshold(float value);
    static int32_t get_defaultSolverIterations();
    static void set_defaultSolverIterations(int32_t value);
    static int32_t get_defaultSolverVelocityIterations();
    static void set_defaultSolverVelocityIterations(int32_t value);
    static float get_sleepThreshold();
    static void set_sleepThreshold(float value);
    static bool get_queriesHitTriggers();
    static void set_queriesHitTriggers(bool value);
    static bool get_queriesHitBackfaces();
    static void set_queriesHitBackfaces(bool value);
    static void IgnoreCollision(Collider* collider1, Collider* collider2, bool ignore);
    static void IgnoreCollisionDefault(Collider* collider1, Collider* collider2);
    static void IgnoreLayerCollision(int32_t layer1, int32_t layer2, bool ignore);
    static void IgnoreLayerCollisionDefault(int32_t layer1, int32_t layer2);
    static bool GetIgnoreLayerCollision(int32_t layer1, int32_t layer2);

    // Rays without a hit record.
    static bool Internal_RaycastTest(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask,
                                     int32_t trigger);
    static bool RaycastTest(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask, int32_t trigger);
    static bool RaycastTestMask(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask);
    static bool RaycastTestDistance(Vector3 origin, Vector3 direction, float maxDistance);
    static bool RaycastTestDefault(Vector3 origin, Vector3 direction);
    // Rays with a hit record.
    static bool Internal_Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                                 int32_t layerMask, int32_t trigger);
    static bool RaycastHitFull(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int32_t layerMask,
                               int32_t trigger);
    static bool RaycastHitMask(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                               int32_t layerMask);
    static bool RaycastHitDistance(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance);
    static bool RaycastHitDefault(Vector3 origin, Vector3 direction, RaycastHit& hit);
    // The Ray forms.
    static bool RaycastRay(Ray ray, float maxDistance, int32_t layerMask, int32_t trigger);
    static bool RaycastRayMask(Ray ray, float maxDistance, int32_t layerMask);
    static bool RaycastRayDistance(Ray ray, float maxDistance);
    static bool RaycastRayDefault(Ray ray);
    static bool RaycastRayHit(Ray ray, RaycastHit& hit, float maxDistance, int32_t layerMask, int32_t trigger);
    static bool RaycastRayHitMask(Ray ray, RaycastHit& hit, float maxDistance, int32_t layerMask);
    static bool RaycastRayHitDistance(Ray ray, RaycastHit& hit, float maxDistance);
    static bool RaycastRayHitDefault(Ray ray, RaycastHit& hit);

    static RaycastHitArray* RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask,
                                       int32_t trigger);
    static RaycastHitArray* RaycastAllMask(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask);
    static RaycastHitArray* RaycastAllDistance(Vector3 origin, Vector3 direction, float maxDistance);
    static RaycastHitArray* RaycastAllDefault(Vector3 origin, Vector3 direction);
    static RaycastHitArray* RaycastAllRay(Ray ray, float maxDistance, int32_t layerMask, int32_t trigger);
    static RaycastHitArray* RaycastAllRayMask(Ray ray, float maxDistance, int32_t layerMask);
    static RaycastHitArray* RaycastAllRayDistance(Ray ray, float maxDistance);
    static RaycastHitArray* RaycastAllRayDefault(Ray ray);

    static int32_t RaycastNonAlloc(Vector3 origin, Vector3 direction, RaycastHitArray* results, float maxDistance,
                                   int32_t layerMask, int32_t trigger);
    static int32_t RaycastNonAllocMask(Vector3 origin, Vector3 direction, RaycastHitArray* results, float maxDistance,
                                       int32_t layerMask);
    static int32_t RaycastNonAllocDistance(Vector3 origin, Vector3 direction, RaycastHitArray* results,
                                           float maxDistance);
    static int32_t RaycastNonAllocDefault(Vector3 origin, Vector3 direction, RaycastHitArray* results);
    static int32_t RaycastNonAllocRay(Ray ray, RaycastHitArray* results, float maxDistance, int32_t layerMask,
                                      int32_t trigger);
    static int32_t RaycastNonAllocRayMask(Ray ray, RaycastHitArray* results, float maxDistance, int32_t layerMask);
    static int32_t RaycastNonAllocRayDistance(Ray ray, RaycastHitArray* results, float maxDistance);
    static int32_t RaycastNonAllocRayDefault(Ray ray, RaycastHitArray* results);

    // Lines: the segment from start to end.
    static bool PhysicsLinecast(Vector3 start, Vector3 end, int32_t layerMask, int32_t trigger);
    static bool PhysicsLinecastMask(Vector3 start, Vector3 end, int32_t layerMask);
    static bool PhysicsLinecastDefault(Vector3 start, Vector3 end);
    static bool PhysicsLinecastHit(Vector3 start, Vector3 end, RaycastHit& hit, int32_t layerMask, int32_t trigger);
    static bool PhysicsLinecastHitMask(Vector3 start, Vector3 end, RaycastHit& hit, int32_t layerMask);
    static bool PhysicsLinecastHitDefault(Vector3 start, Vector3 end, RaycastHit& hit);

    // Capsule sweeps.
    static bool Internal_CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, RaycastHit& hit,
                                     float maxDistance, int32_t layerMask, int32_t trigger);
    static bool PhysicsCapsuleCastHit(Vector3 point1, Vector3 point2, float radius, Vector3 direction, RaycastHit& hit,
                                      float maxDistance, int32_t layerMask, int32_t trigger);
    static bool PhysicsCapsuleCastHitMask(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                                          RaycastHit& hit, float maxDistance, int32_t layerMask);
    static bool PhysicsCapsuleCastHitDistance(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                                              RaycastHit& hit, float maxDistance);
    static bool PhysicsCapsuleCastHitDefault(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                                             RaycastHit& hit);
    static bool PhysicsCapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, float maxDistance,
                                   int32_t layerMask, int32_t trigger);
    static bool PhysicsCapsuleCastMask(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                                       float maxDistance, int32_t layerMask);
    static bool PhysicsCapsuleCastDistance(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                                           float maxDistance);
    static bool PhysicsCapsuleCastDefault(Vector3 point1, Vector3 point2, float radius, Vector3 direction);
    static RaycastHitArray* CapsuleCastAll(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                                           float maxDistance, int32_t layerMask, int32_t trigger);
    static RaycastHitArray* CapsuleCastAllMask(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                                               float maxDistance, int32_t layerMask);
    static RaycastHitArray* CapsuleCastAllDistance(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                                                   float maxDistance);
    static RaycastHitArray* CapsuleCastAllDefault(Vector3 point1, Vector3 point2, float radius, Vector3 direction);
    static int32_t CapsuleCastNonAlloc(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                                       RaycastHitArray* results, float maxDistance, int32_t layerMask, int32_t trigger);
    static int32_t CapsuleCastNonAllocMask(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                                           RaycastHitArray* results, float maxDistance, int32_t layerMask);
    static int32_t CapsuleCastNonAllocDistance(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                                               RaycastHitArray* results, float maxDistance);
    static int32_t CapsuleCastNonAllocDefault(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                                              RaycastHitArray* results);

    // Sphere sweeps: capsules whose two points are the origin.
    static bool PhysicsSphereCastHit(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                                     float maxDistance, int32_t layerMask, int32_t trigger);
    static bool PhysicsSphereCastHitMask(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                                         float maxDistance, int32_t layerMask);
    static bool PhysicsSphereCastHitDistance(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                                             float maxDistance);
    static bool PhysicsSphereCastHitDefault(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit);
    static bool PhysicsSphereCastRay(Ray ray, float radius, float maxDistance, int32_t layerMask, int32_t trigger);
    static bool PhysicsSphereCastRayMask(Ray ray, float radius, float maxDistance, int32_t layerMask);
    static bool PhysicsSphereCastRayDistance(Ray ray, float radius, float maxDistance);
    static bool PhysicsSphereCastRayDefault(Ray ray, float radius);
    static bool PhysicsSphereCastRayHit(Ray ray, float radius, RaycastHit& hit, float maxDistance, int32_t layerMask,
                                        int32_t trigger);
    static bool PhysicsSphereCastRayHitMask(Ray ray, float radius, RaycastHit& hit, float maxDistance,
                                            int32_t layerMask);
    static bool PhysicsSphereCastRayHitDistance(Ray ray, float radius, RaycastHit& hit, float maxDistance);
    static bool PhysicsSphereCastRayHitDefault(Ray ray, float radius, RaycastHit& hit);
    static RaycastHitArray* PhysicsSphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                                 int32_t layerMask, int32_t trigger);
    static RaycastHitArray* PhysicsSphereCastAllMask(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                                     int32_t layerMask);
    static RaycastHitArray* PhysicsSphereCastAllDistance(Vector3 origin, float radius, Vector3 direction,
                                                         float maxDistance);
    static RaycastHitArray* PhysicsSphereCastAllDefault(Vector3 origin, float radius, Vector3 direction);
    static RaycastHitArray* PhysicsSphereCastAllRay(Ray ray, float radius, float maxDistance, int32_t layerMask,
                                                    int32_t trigger);
    static RaycastHitArray* PhysicsSphereCastAllRayMask(Ray ray, float radius, float maxDistance, int32_t layerMask);
    static RaycastHitArray* PhysicsSphereCastAllRayDistance(Ray ray, float radius, float maxDistance);
    static RaycastHitArray* PhysicsSphereCastAllRayDefault(Ray ray, float radius);
    static int32_t PhysicsSphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction, RaycastHitArray* results,
                                             float maxDistance, int32_t layerMask, int32_t trigger);
    static int32_t PhysicsSphereCastNonAllocMask(Vector3 origin, float radius, Vector3 direction,
                                                 RaycastHitArray* results, float maxDistance, int32_t layerMask);
    static int32_t PhysicsSphereCastNonAllocDistance(Vector3 origin, float radius, Vector3 direction,
                                                     RaycastHitArray* results, float maxDistance);
    static int32_t PhysicsSphereCastNonAllocDefault(Vector3 origin, float radius, Vector3 direction,
                                                    RaycastHitArray* results);
    static int32_t PhysicsSphereCastNonAllocRay(Ray ray, float radius, RaycastHitArray* results, float maxDistance,
                                                int32_t layerMask, int32_t trigger);
    static int32_t PhysicsSphereCastNonAllocRayMask(Ray ray, float radius, RaycastHitArray* results, float maxDistance,
                                                    int32_t layerMask);
    static int32_t PhysicsSphereCastNonAllocRayDistance(Ray ray, float radius, RaycastHitArray* results,
                                                        float maxDistance);
    static int32_t PhysicsSphereCastNonAllocRayDefault(Ray ray, float radius, RaycastHitArray* results);

    // Box sweeps: public forms take the direction before the orientation.
    static bool Internal_BoxCast(Vector3 center, Vector3 halfExtents, Quaternion orientation, Vector3 direction,
                                 RaycastHit& hit, float maxDistance, int32_t layerMask, int32_t trigger);
    static bool PhysicsBoxCastHit(Vector3 center, Vector3 halfExtents, Vector3 direction, RaycastHit& hit,
                                  Quaternion orientation, float maxDistance, int32_t layerMask, int32_t trigger);
    static bool PhysicsBoxCastHitMask(Vector3 center, Vector3 halfExtents, Vector3 direction, RaycastHit& hit,
                                      Quaternion orientation, float maxDistance, int32_t layerMask);
    static bool PhysicsBoxCastHitDistance(Vector3 center, Vector3 halfExtents, Vector3 direction, RaycastHit& hit,
                                          Quaternion orientation, float maxDistance);
    static bool PhysicsBoxCastHitOrientation(Vector3 center, Vector3 halfExtents, Vector3 direction, RaycastHit& hit,
                                             Quaternion orientation);
    static bool PhysicsBoxCastHitDefault(Vector3 center, Vector3 halfExtents, Vector3 direction, RaycastHit& hit);
    static bool PhysicsBoxCast(Vector3 center, Vector3 halfExtents, Vector3 direction, Quaternion orientation,
                               float maxDistance, int32_t layerMask, int32_t trigger);
    static bool PhysicsBoxCastMask(Vector3 center, Vector3 halfExtents, Vector3 direction, Quaternion orientation,
                                   float maxDistance, int32_t layerMask);
    static bool PhysicsBoxCastDistance(Vector3 center, Vector3 halfExtents, Vector3 direction, Quaternion orientation,
                                       float maxDistance);
    static bool PhysicsBoxCastOrientation(Vector3 center, Vector3 halfExtents, Vector3 direction,
                                          Quaternion orientation);
    static bool PhysicsBoxCastDefault(Vector3 center, Vector3 halfExtents, Vector3 direction);
    static RaycastHitArray* BoxCastAll(Vector3 center, Vector3 halfExtents, Vector3 direction, Quaternion orientation,
                                       float maxDistance, int32_t layerMask, int32_t trigger);
    static RaycastHitArray* BoxCastAllMask(Vector3 center, Vector3 halfExtents, Vector3 direction,
                                           Quaternion orientation, float maxDistance, int32_t layerMask);
    static RaycastHitArray* BoxCastAllDistance(Vector3 center, Vector3 halfExtents, Vector3 direction,
                                               Quaternion orientation, float maxDistance);
    static RaycastHitArray* BoxCastAllOrientation(Vector3 center, Vector3 halfExtents, Vector3 direction,
                                                  Quaternion orientation);
    static RaycastHitArray* BoxCastAllDefault(Vector3 center, Vector3 halfExtents, Vector3 direction);
    static int32_t BoxCastNonAlloc(Vector3 center, Vector3 halfExtents, Vector3 direction, RaycastHitArray* results,
                                   Quaternion orientation, float maxDistance, int32_t layerMask, int32_t trigger);
    static int32_t BoxCastNonAllocMask(Vector3 center, Vector3 halfExtents, Vector3 direction, RaycastHitArray* results,
                                       Quaternion orientation, float maxDistance, int32_t layerMask);
    static int32_t BoxCastNonAllocDistance(Vector3 center, Vector3 halfExtents, Vector3 direction,
                                           RaycastHitArray* results, Quaternion orientation, float maxDistance);
    static int32_t BoxCastNonAllocOrientation(Vector3 center, Vector3 halfExtents, Vector3 direction,
                                              RaycastHitArray* results, Quaternion orientation);
    static int32_t BoxCastNonAllocDefault(Vector3 center, Vector3 halfExtents, Vector3 direction,
                                          RaycastHitArray* results);

    // Overlaps and checks.
    static ColliderArray* OverlapSphere(Vector3 position, float radius, int32_t layerMask, int32_t trigger);
    static ColliderArray* OverlapSphereMask(Vector3 position, float radius, int32_t layerMask);
    static ColliderArray* OverlapSphereDefault(Vector3 position, float radius);
    static int32_t OverlapSphereNonAlloc(Vector3 position, float radius, ColliderArray* results, int32_t layerMask,
                                         int32_t trigger);
    static int32_t OverlapSphereNonAllocMask(Vector3 position, float radius, ColliderArray* results, int32_t layerMask);
    static int32_t OverlapSphereNonAllocDefault(Vector3 position, float radius, ColliderArray* results);
    static ColliderArray* OverlapCapsule(Vector3 point0, Vector3 point1, float radius, int32_t layerMask,
                                         int32_t trigger);
    static ColliderArray* OverlapCapsuleMask(Vector3 point0, Vector3 point1, float radius, int32_t layerMask);
    static ColliderArray* OverlapCapsuleDefault(Vector3 point0, Vector3 point1, float radius);
    static int32_t OverlapCapsuleNonAlloc(Vector3 point0, Vector3 point1, float radius, ColliderArray* results,
                                          int32_t layerMask, int32_t trigger);
    static int32_t OverlapCapsuleNonAllocMask(Vector3 point0, Vector3 point1, float radius, ColliderArray* results,
                                              int32_t layerMask);
    static int32_t OverlapCapsuleNonAllocDefault(Vector3 point0, Vector3 point1, float radius, ColliderArray* results);
    static ColliderArray* OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, int32_t layerMask,
                                     int32_t trigger);
    static ColliderArray* OverlapBoxMask(Vector3 center, Vector3 halfExtents, Quaternion orientation,
                                         int32_t layerMask);
    static ColliderArray* OverlapBoxOrientation(Vector3 center, Vector3 halfExtents, Quaternion orientation);
    static ColliderArray* OverlapBoxDefault(Vector3 center, Vector3 halfExtents);
    static int32_t OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, ColliderArray* results,
                                      Quaternion orientation, int32_t layerMask, int32_t trigger);
    static int32_t OverlapBoxNonAllocMask(Vector3 center, Vector3 halfExtents, ColliderArray* results,
                                          Quaternion orientation, int32_t layerMask);
    static int32_t OverlapBoxNonAllocOrientation(Vector3 center, Vector3 halfExtents, ColliderArray* results,
                                                 Quaternion orientation);
    static int32_t OverlapBoxNonAllocDefault(Vector3 center, Vector3 halfExtents, ColliderArray* results);
    static bool CheckSphere(Vector3 position, float radius, int32_t layerMask, int32_t trigger);
    static bool CheckSphereMask(Vector3 position, float radius, int32_t layerMask);
    static bool CheckSphereDefault(Vector3 position, float radius);
    static bool CheckCapsule(Vector3 start, Vector3 end, float radius, int32_t layerMask, int32_t trigger);
    static bool CheckCapsuleMask(Vector3 start, Vector3 end, float radius, int32_t layerMask);
    static bool CheckCapsuleDefault(Vector3 start, Vector3 end, float radius);
    static bool CheckBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, int32_t layerMask,
                         int32_t trigger);
    static bool CheckBoxMask(Vector3 center, Vector3 halfExtents, Quaternion orientation, int32_t layerMask);
    static bool CheckBoxOrientation(Vector3 center, Vector3 halfExtents, Quaternion orientation);
    static bool CheckBoxDefault(Vector3 center, Vector3 halfExtents);

    // Placed colliders.
    static bool ComputePenetration(Collider* colliderA, Vector3 positionA, Quaternion rotationA, Collider* colliderB,
                                   Vector3 positionB, Quaternion rotationB, Vector3& direction, float& distance);
    static Vector3 ClosestPoint(Vector3 point, Collider* collider, Vector3 position, Quaternion rotation);

    static void DefineClass(ro2ded::ClassBuilder<Physics>& c);
};
} // namespace DazazEngine
