#pragma once

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsDeferredWarning.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/math/Vector3f.h"

// The box, sphere and capsule colliders: collider-local sizes scaled by the
// transform's lossy world scale, placed at their centre (the capsule along
// its axis; the kit capsule lies along local X).
namespace PrimitiveCollidersDetail
{
// The transform-change rule of colliders that own a shape: the geometry
// follows a scale change (mask 0x8), the pose follows the transform (on a
// static actor or relative to the body), and the body hears of changes that
// affect its mass.
void PrimitiveTransformChanged(Collider& collider, int changeMask);
} // namespace PrimitiveCollidersDetail

class BoxCollider : public Collider
{
    REGISTER_CLASS(BoxCollider, Collider);
    DECLARE_OBJECT_SERIALIZE()

public:
    BoxCollider(MemoryLabel label, ObjectCreationMode mode);
    ~BoxCollider() override;

    void CheckConsistency() override;
    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void ResetFromContext() override;
    void CreateShape(Rigidbody* ignoredRigidbody) override;
    void UpdateShapeGeometry() override;
    void ReleaseShape() override;
    void GetWorldFrame(const Transform& transform, Matrix4x4f& frame) const override;
    void OnTransformChanged(int changeMask) override;
    void UpdateShapePose() override;

    const Vector3f& GetSize() const { return m_Size; }
    const Vector3f& GetCenter() const { return m_Center; }
    void SetSize(const Vector3f& size);
    void SetCenter(const Vector3f& center);
    // Also queues or clears the negative-scale and no-extent warnings.
    Vector3f GetScaledHalfExtents(const Vector3f& extraScale);
    Vector3f GetWorldCenter() const;
    const PhysicsDeferredWarning& GetNegativeScaleWarning() const { return m_NegativeScaleWarning; }
    const PhysicsDeferredWarning& GetNoExtentWarning() const { return m_NoExtentWarning; }

private:
    // The setters' work with a shape, whether or not the value changed.
    void ApplySize();
    Vector3f m_Center;
    Vector3f m_Size;
    PhysicsDeferredWarning m_NegativeScaleWarning;
    PhysicsDeferredWarning m_NoExtentWarning;
    PhysicsDeferredWarning m_StaticBatchingWarning;
};

class SphereCollider : public Collider
{
    REGISTER_CLASS(SphereCollider, Collider);
    DECLARE_OBJECT_SERIALIZE()

public:
    SphereCollider(MemoryLabel label, ObjectCreationMode mode);
    ~SphereCollider() override;

    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void ResetFromContext() override;
    AABB GetBounds() const override;
    void CreateShape(Rigidbody* ignoredRigidbody) override;
    void UpdateShapeGeometry() override;
    void GetWorldFrame(const Transform& transform, Matrix4x4f& frame) const override;
    void OnTransformChanged(int changeMask) override;
    void UpdateShapePose() override;

    float GetRadius() const { return m_Radius; }
    const Vector3f& GetCenter() const { return m_Center; }
    void SetRadius(float radius);
    void SetCenter(const Vector3f& center);
    float GetScaledRadius(const Vector3f& extraScale) const;
    Vector3f GetWorldCenter() const;

private:
    void ApplyRadius();
    float m_Radius;
    Vector3f m_Center;
};

class CapsuleCollider : public Collider
{
    REGISTER_CLASS(CapsuleCollider, Collider);
    DECLARE_OBJECT_SERIALIZE()

public:
    CapsuleCollider(MemoryLabel label, ObjectCreationMode mode);
    ~CapsuleCollider() override;

    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void ResetFromContext() override;
    void CreateShape(Rigidbody* ignoredRigidbody) override;
    void UpdateShapeGeometry() override;
    void GetWorldFrame(const Transform& transform, Matrix4x4f& frame) const override;
    void OnTransformChanged(int changeMask) override;
    void UpdateShapePose() override;

    float GetRadius() const { return m_Radius; }
    float GetHeight() const { return m_Height; }
    int GetDirection() const { return m_Direction; }
    const Vector3f& GetCenter() const { return m_Center; }
    void SetRadius(float radius);
    void SetHeight(float height);
    void SetDirection(int direction);
    void SetCenter(const Vector3f& center);
    // (radius, cylinder length), both at least 1e-5.
    void GetScaledDimensions(const Vector3f& extraScale, float& radius, float& cylinderLength) const;
    Vector3f GetWorldCenter() const;
    Quaternionf GetDirectionRotation() const;
    Matrix4x4f GetCapsuleWorldMatrix() const;

private:
    void ApplyRadius();
    void ApplyHeight();
    float m_Radius;
    float m_Height;
    SInt32 m_Direction;
    Vector3f m_Center;
};
