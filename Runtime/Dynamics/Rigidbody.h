#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Geometry/RaycastHit.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/math/Vector3f.h"
#include "platform/physics/PxPhysics.h"

// Freeze bits of m_Constraints.
enum RigidbodyConstraints
{
    kFreezePositionX = 0x2,
    kFreezePositionY = 0x4,
    kFreezePositionZ = 0x8,
    kFreezeRotationX = 0x10,
    kFreezeRotationY = 0x20,
    kFreezeRotationZ = 0x40,
    kFreezeRotation = 0x70,
};

// Values of m_Interpolate.
enum RigidbodyInterpolation
{
    kRigidbodyInterpolateNone = 0,
    kRigidbodyInterpolate = 1,
    kRigidbodyExtrapolate = 2,
};

struct RigidbodyInterpolationRecord;
namespace physx
{
class PxVehicleNoDrive;
struct PxWheelQueryResult;
} // namespace physx
class Collider;
struct RootMotionData;

// The component that makes a GameObject a simulated body: owns one kit
// dynamic actor that carries the shapes of the colliders below it, and keeps
// the actor's mass, damping, gravity, kinematic state, constraints and
// collision detection in step with its fields.
class Rigidbody : public Dazaz::Component
{
    REGISTER_CLASS(Rigidbody, Dazaz::Component);
    DECLARE_OBJECT_SERIALIZE()

public:
    Rigidbody(MemoryLabel label, ObjectCreationMode mode);
    ~Rigidbody() override;

    static void InitializeClass();
    static void CleanupClass() {}

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void OnMessageMaskChanged(UInt32 mask) override;
    void Deactivate(DeactivateOperation operation) override;

    // Actor life cycle, shared with the colliders.
    void CreateActor(bool addToScene);
    void ReleaseActor(bool recreateColliders);
    void UpdateMassDistribution();
    // Links a non-convex mesh collider's node at the head of this body's
    // list: such colliders are re-created around a kinematic switch.
    void AddNonConvexMeshCollider(ListNode<Collider>& node);
    const ListNode<Collider>& GetNonConvexMeshColliders() const { return m_NonConvexMeshColliders; }
    physx::PxRigidDynamic* GetActor() const { return m_Actor; }
    // The kit vehicle of the wheel colliders on this body and the array its
    // update writes the wheels' results into (one per wheel).
    physx::PxVehicleNoDrive* GetVehicle() const { return m_Vehicle; }
    physx::PxWheelQueryResult* GetWheelQueryResults() const { return m_WheelQueryResults; }
    void SetVehicle(physx::PxVehicleNoDrive* vehicle, physx::PxWheelQueryResult* results)
    {
        m_Vehicle = vehicle;
        m_WheelQueryResults = results;
    }
    int GetVehicleIndex() const { return m_VehicleIndex; }
    void SetVehicleIndex(int index) { m_VehicleIndex = index; }
    // The vehicle's shapes get their tag again at the next vehicle update.
    void MarkVehicleDirty();
    bool IsInScene() const { return m_InScene; }

    void SetMass(float mass);
    float GetMass() const;
    void SetDensity(float density);
    void SetDrag(float drag);
    float GetDrag() const { return m_Drag; }
    void SetAngularDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetUseGravity(bool value);
    bool GetUseGravity() const;
    void SetIsKinematic(bool value);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetConstraints(int constraints);
    int GetConstraints() const { return m_Constraints; }
    void SetFreezeRotation(bool value);
    bool GetFreezeRotation() const { return (m_Constraints & kFreezeRotation) == kFreezeRotation; }
    void SetCollisionDetectionMode(int mode);
    int GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetDetectCollisions(bool value);
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    void SetInterpolation(int value);
    int GetInterpolation() const { return m_Interpolate; }

    void SetVelocity(const Vector3f& velocity);
    Vector3f GetVelocity() const;
    void SetAngularVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    Vector3f GetCenterOfMass() const;
    void SetCenterOfMass(const Vector3f& center);
    Vector3f GetWorldCenterOfMass() const;
    Quaternionf GetInertiaTensorRotation() const;
    void SetInertiaTensorRotation(const Quaternionf& rotation);
    Vector3f GetInertiaTensor() const;
    void SetInertiaTensor(const Vector3f& tensor);
    void ResetCenterOfMass();
    void ResetInertiaTensor();
    int GetSolverIterations() const;
    void SetSolverIterations(int count);
    int GetSolverVelocityIterations() const;
    void SetSolverVelocityIterations(int count);
    float GetSleepThreshold() const;
    void SetSleepThreshold(float threshold);
    float GetMaxAngularVelocity() const;
    void SetMaxAngularVelocity(float value);
    float GetMaxDepenetrationVelocity() const;
    void SetMaxDepenetrationVelocity(float value);
    void Sleep();
    bool IsSleeping() const;
    void WakeUp();

    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void MovePosition(const Vector3f& position);
    void MoveRotation(const Quaternionf& rotation);

    void AddForce(const Vector3f& force, int mode);
    void AddRelativeForce(const Vector3f& force, int mode);
    void AddTorque(const Vector3f& torque, int mode);
    void AddRelativeTorque(const Vector3f& torque, int mode);
    void AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode);
    void AddExplosionForce(float force, const Vector3f& position, float radius, float upwardsModifier, int mode);
    // A speed or spin whose square leaves the float range (forces inside
    // their bound pushed every frame, a spin set within its components'
    // bound) poisons the kit's damping, contact and sleep math: it is held at
    // the bound in its direction (one that is not finite: at rest), with a
    // bounded line naming the body and the member. Run where one arises:
    // after a setter or force that changes it at once, and after each step.
    void HoldSpeedInFloatRange();
    Vector3f GetPointVelocity(const Vector3f& point) const;
    Vector3f GetRelativePointVelocity(const Vector3f& offset) const;
    void ClosestPointOnBounds(const Vector3f& point, Vector3f& closest, float& sqrDistance) const;
    // The body's shapes swept along a unit direction against the layers its
    // own layer collides with.
    bool SweepTest(const Vector3f& direction, float distance, int triggerInteraction, RaycastHit& hit);
    const dynamic_array<RaycastHit>& SweepTestAll(const Vector3f& direction, float distance, int triggerInteraction);
    int SweepLayerMask() const;

    // Engine force mode to kit mode, without and with the mass conversion.
    static physx::PxForceMode::Enum KitForceMode(int mode);
    physx::PxForceMode::Enum ConvertForceMode(int mode, Vector3f& vector) const;

    // The "OnTransformChanged" handler.
    void OnTransformChanged(int changeMask);
    // The "OnAnimatorMoveBuiltin" handler: the animator's root motion moves
    // the body (a moving body by velocity, keeping part of its fall).
    void OnAnimatorMoveBuiltin(RootMotionData& motion);
    void SetActorPoseFromTransform();
    UInt32 GetStateFlags() const { return m_StateFlags; }
    // The manager's interpolation list holds the body while it interpolates
    // or extrapolates in the scene; its depth list while it is in the scene.
    void UpdateInterpolationRegistration();
    const RigidbodyInterpolationRecord* GetInterpolationRecord() const { return m_InterpolationRecord; }
    void RegisterAtHierarchyDepth();

private:
    bool NeedsActorInScene() const { return m_Actor != nullptr && m_InScene; }
    bool IsKitKinematic() const;
    void WakeUpKitActor();
    bool CheckUnitRotation(const Quaternionf& rotation) const;
    void SetKinematicTargetPosition(const Vector3f& position);
    void SetKinematicTargetRotation(const Quaternionf& rotation);
    void ApplyDefaults();
    void MarkPoseChanged();
    void ApplyConstraintsIfAny();
    void UpdateVehicleMass();

    ListNode<Rigidbody> m_ManagerLink;
    ListNode<Collider> m_NonConvexMeshColliders;
    physx::PxRigidDynamic* m_Actor;
    float m_Mass;
    float m_Drag;
    float m_AngularDrag;
    bool m_InScene;
    bool m_AutomaticInertia;
    bool m_AutomaticCenterOfMass;
    bool m_UseGravity;
    bool m_IsKinematic;
    int m_Constraints;
    int m_CollisionDetection;
    int m_AppliedCollisionDetection;
    bool m_DetectCollisions;
    bool m_AppliedDetectCollisions;
    UInt8 m_Interpolate;
    UInt32 m_StateFlags;
    RigidbodyInterpolationRecord* m_InterpolationRecord;
    physx::PxVehicleNoDrive* m_Vehicle;
    physx::PxWheelQueryResult* m_WheelQueryResults;
    int m_VehicleIndex;
};

// Frees a body's wheel query results (null is ignored).
void FreeWheelQueryResults(physx::PxWheelQueryResult* results);

// State bit: the kinematic actor was driven from the transform since the
// last simulation step.
constexpr UInt32 kRigidbodyDrivenFromTransform = 1u;
