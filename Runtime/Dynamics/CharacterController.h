#pragma once

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/math/Vector3f.h"
#include "platform/physics/PxCharacter.h"

struct RootMotionData;
class CharacterController;

// The kit's query filter for one controller's sweeps: never its own shape,
// its own GameObject or anything below it, nor what the layer matrix or an
// ignored pair separates from it.
class ControllerContactFilter : public physx::PxQueryFilterCallback
{
public:
    physx::PxQueryHitType::Enum preFilter(const physx::PxFilterData& filterData, const physx::PxShape* shape,
                                          const physx::PxRigidActor* actor, physx::PxHitFlags& flags) override;
    physx::PxQueryHitType::Enum postFilter(const physx::PxFilterData&, const physx::PxQueryHit&) override
    {
        return physx::PxQueryHitType::eBLOCK;
    }
    physx::PxShape* m_Shape = nullptr;
};

// One hit of a move, kept until the move has finished and its messages go out.
struct ControllerHitRecord
{
    Collider* collider;
    Vector3f point;
    Vector3f normal;
    Vector3f moveDirection;
    float moveLength;
};

// A collider that moves a character by sweeping an upright capsule through
// the scene: Move and SimpleMove write the result back to the Transform and
// send "OnControllerColliderHit" for every hit.
class CharacterController : public Collider
{
    REGISTER_CLASS(CharacterController, Collider);
    DECLARE_OBJECT_SERIALIZE()

public:
    CharacterController(MemoryLabel label, ObjectCreationMode mode);
    ~CharacterController() override;

    static void InitializeClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void ResetFromContext() override;
    void SetIsTrigger(bool trigger) override;
    AABB GetBounds() const override;
    void CreateShape(Rigidbody* ignoredRigidbody) override;
    void UpdateShapeGeometry() override;
    void ReleaseShape() override;
    void OnTransformChanged(int changeMask) override;

    int Move(const Vector3f& motion);
    bool SimpleMove(const Vector3f& speed);
    void OnAnimatorMoveBuiltin(RootMotionData& motion);

    bool IsGrounded() const { return (m_CollisionFlags & physx::PxControllerCollisionFlag::eCOLLISION_DOWN) != 0; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    int GetCollisionFlags() const { return m_CollisionFlags; }
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetSlopeLimit() const { return m_SlopeLimit; }
    void SetSlopeLimit(float limit);
    float GetStepOffset() const { return m_StepOffset; }
    void SetStepOffset(float offset);
    float GetSkinWidth() const { return m_SkinWidth; }
    void SetSkinWidth(float width);
    float GetMinMoveDistance() const { return m_MinMoveDistance; }
    void SetMinMoveDistance(float distance) { m_MinMoveDistance = distance > 0 ? distance : 0.0f; }
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    void SetDetectCollisions(bool detect);
    bool GetEnableOverlapRecovery() const { return m_EnableOverlapRecovery; }
    void SetEnableOverlapRecovery(bool enabled);

    // (kit radius, cylinder height) under the lossy world scale.
    void GetScaledRadiusAndHeight(float& radius, float& height) const;
    // Names what is wrong with the settings; true when nothing was named.
    bool ReportInvalidSettings() const;
    physx::PxCapsuleController* GetKitController() const { return m_Controller; }

private:
    Vector3f WorldCenter() const;

    physx::PxCapsuleController* m_Controller;
    ControllerContactFilter m_ContactFilter;
    float m_MinMoveDistance;
    float m_SkinWidth;
    float m_SlopeLimit;
    float m_StepOffset;
    float m_Height;
    float m_Radius;
    Vector3f m_Center;
    bool m_DetectCollisions;
    float m_VerticalSpeed;
    Vector3f m_Velocity;
    Vector3f m_GroundedVelocity;
    int m_CollisionFlags;
    double m_LastMoveTime;
    bool m_EnableOverlapRecovery;
};

// The process-wide controller manager, made with the kit scene.
void CreateControllerManager();
void ReleaseControllerManager();
void RecreateControllerManager();
physx::PxControllerManager* GetControllerManager();
