#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/math/Matrix4x4f.h"
#include "platform/physics/PxPhysics.h"

class PhysicMaterial;
class Rigidbody;
class Transform;

// Kit shape flags and their use by colliders.
enum ColliderShapeFlags : physx::PxShapeFlags
{
    kShapeSimulation = physx::PxShapeFlag::eSIMULATION_SHAPE,
    kShapeSceneQuery = physx::PxShapeFlag::eSCENE_QUERY_SHAPE,
    kShapeTrigger = physx::PxShapeFlag::eTRIGGER_SHAPE,
    kShapeVisualization = physx::PxShapeFlag::eVISUALIZATION,
};

// Change-mask bit of a collider's own parameters.
constexpr int kColliderOwnChange = static_cast<int>(0x80000000u);

// The base of every collider component: owns one kit shape at a time, on the
// actor of the nearest Rigidbody or on a static actor of its own, and keeps
// its material, trigger state, layer, contact requests, contact offset and
// pose in step with the component and its transform.
class Collider : public Dazaz::Component
{
    REGISTER_CLASS(Collider, Dazaz::Component);
    DECLARE_OBJECT_SERIALIZE()

public:
    Collider(MemoryLabel label, ObjectCreationMode mode);
    ~Collider() override;

    static void InitializeClass();
    static void CleanupClass() {}

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void OnMessageMaskChanged(UInt32 mask) override;
    void Deactivate(DeactivateOperation operation) override;
    bool HasEnabledFlag() override { return true; }
    bool GetEnabled() override { return m_Enabled; }
    void SetEnabled(bool enabled) override;

    virtual bool IsShapeCollider() const { return true; }
    virtual bool SupportsTrigger() const { return true; }
    virtual void SetIsTrigger(bool trigger);
    bool GetIsTrigger() const { return m_IsTrigger; }
    virtual Rigidbody* GetAttachedRigidbody() const;
    virtual AABB GetBounds() const;
    virtual void CreateShape(Rigidbody* ignoredRigidbody) = 0;
    virtual void UpdateShapeGeometry() = 0;
    virtual void ReleaseShape();
    virtual void RecreateShape();
    virtual void EnsureShape();
    virtual void GetWorldFrame(const Transform& transform, Matrix4x4f& frame) const;
    virtual void OnTransformChanged(int changeMask);
    virtual void UpdateShapePose();

    void SetMaterial(InstanceID material);
    InstanceID GetMaterialInstanceID() const { return m_Material.GetInstanceID(); }
    float GetContactOffset() const { return m_ContactOffset; }
    void SetContactOffset(float offset);
    void ClosestPointOnBounds(const Vector3f& point, Vector3f& closest, float& sqrDistance) const;
    // The ray against this collider's shape alone.
    bool Raycast(const Ray& ray, float maxDistance, physx::PxRaycastHit& hit) const;

    // Shape life cycle, for the concrete classes and the Rigidbody.
    Rigidbody* FindAttachedRigidbody(Rigidbody* ignored) const;
    void CreateKitShape(const physx::PxGeometry& geometry, Rigidbody* ignored);
    void CreateShapeOnBody(const physx::PxGeometry& geometry, Rigidbody& body);
    void CreateShapeOnActor(const physx::PxGeometry& geometry, physx::PxRigidActor& actor, int detectionMode,
                            bool collisionsDisabled);
    bool CalculateBodyRelativeMatrix(const Transform& bodyTransform, Matrix4x4f& matrix) const;
    void ApplyBodyRelativePose(const Matrix4x4f& matrix);
    void NotifyRigidbodyShapeChanged();
    void CreateShapeIfActive(Rigidbody* ignored);
    void SetCollisionsDisabledFilter(bool disabled);
    void SetCollisionDetectionFilter(int mode);

    void SetIgnoreCollisionWith(Collider& other, bool ignore);
    bool IsIgnoringCollisionWith(const Collider& other) const;

    // The "OnLayersChanged" handler.
    virtual void OnLayersChanged();
    // The "ForceRecreateCollider" handler.
    void ForceRecreateCollider() { CreateShapeIfActive(nullptr); }
    // The "OnTransformChanged" handler.
    void OnTransformChangedMessage(int changeMask) { OnTransformChanged(changeMask); }

    physx::PxShape* GetShape() const { return m_Shape; }
    Transform* GetTransformPtr() const;
    // The kit pair flags (word 0, bits 8-23) that the collision handlers of a
    // message mask ask for.
    UInt32 ContactReportRequest(UInt32 mask) const;

protected:
    // Shape flags for a non-trigger shape on actor by the mesh rule.
    static physx::PxShapeFlags NonTriggerFlags(physx::PxShapeFlags flags, const physx::PxShape& shape);

    PPtr<PhysicMaterial> m_Material;
    physx::PxShape* m_Shape;
    bool m_IsTrigger;
    bool m_Enabled;
    dynamic_array<Collider*> m_IgnoreList;
    float m_ContactOffset;
};

// Every collider gives up its shape: before the kit goes, whose actors and
// shapes go with it.
void ReleaseAllColliderShapes();

// The collider named by words 1 and 3 of a shape's filter data.
inline Collider* ColliderFromFilterData(const physx::PxFilterData& data)
{
    return reinterpret_cast<Collider*>((static_cast<uintptr_t>(data.word3) << 32) | data.word1);
}
