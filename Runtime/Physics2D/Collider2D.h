#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Physics2D/Physics2DRecords.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Vector2f.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/serialize/ObjectSerialize.h"

class b2Body;
class b2Fixture;
class b2Shape;
struct b2AABB;
class PhysicsMaterial2D;
class Polygon2D;
class Rigidbody2D;

// How Collider2D::DestroyShapes is asked to destroy the fixtures.
enum ShapeDestroyMode2D
{
    kShapeDestroyRebuild = 0,
    kShapeDestroyRemoval = 1,
    kShapeDestroyDisable = 2,
    kShapeDestroyRebuildForBody = 3,
};

// The base of the 2D colliders: turns the subclass's geometry into solver
// fixtures on the body of the nearest Rigidbody2D (own game object first,
// then the ancestors; the world's ground body without one) and keeps them in
// step with the component, its settings and its Transform. Each fixture's
// user data is its collider.
class Collider2D : public Behaviour
{
    REGISTER_CLASS(Collider2D, Behaviour);
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr float kMaxDensity = 1000000.0f;

    Collider2D(MemoryLabel label, ObjectCreationMode mode);
    ~Collider2D() override;

    static void InitializeClass();
    static void CleanupClass() {}

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(DeactivateOperation operation) override;
    void CleanupBeforeDestroy() override;
    void SetEnabled(bool enabled) override;
    void AddToManager() override {}
    void RemoveFromManager() override {}

    virtual void DestroyShapes(int mode, bool notify);
    virtual void CreateShapes(Rigidbody2D* ignoredBody);
    // Stores the offset and rebuilds when it moved by more than 1e-5.
    virtual void SetOffset(const Vector2f& offset);
    // 0: cannot be composited; 1: through its polygon shapes; 2: through paths.
    virtual int GetShapeKind() const = 0;
    // Appends new solver shapes in body space (matrix: collider to body).
    virtual bool BuildShapes(dynamic_array<b2Shape*>& shapes, const Matrix4x4f& matrix) = 0;
    // Fits the geometry to a polygon handed over by "OnSetPolygon2D"; a
    // collider without a matching shape keeps its own.
    virtual void SetTiledPath(const Polygon2D& polygon) { (void)polygon; }

    const Vector2f& GetOffset() const { return m_Offset; }
    float GetDensity() const { return m_Density; }
    void SetDensity(float density);
    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool trigger);
    bool GetUsedByEffector() const { return m_UsedByEffector; }
    void SetUsedByEffector(bool value) { m_UsedByEffector = value; }
    bool GetUsedByComposite() const { return m_UsedByComposite; }
    void SetUsedByComposite(bool value);
    PPtr<PhysicsMaterial2D> GetSharedMaterial() const { return m_Material; }
    void SetSharedMaterial(PPtr<PhysicsMaterial2D> material);
    int GetShapeStatus() const { return m_GeometryInvalid; }

    const dynamic_array<b2Fixture*>& GetFixtures() const { return m_Fixtures; }
    int GetShapeCount() const { return static_cast<int>(m_Fixtures.size()); }

    // The owner of the fixtures' body; with search also the Rigidbody2D of the
    // game object or its ancestors.
    Rigidbody2D* GetAttachedRigidbody(bool search) const;
    // Own material, else the attached rigid body's, else the settings'
    // default, else friction 0.4 and bounciness 0.
    void ResolveMaterial(float& friction, float& bounciness) const;
    void RefreshMaterial();
    float GetFriction() const;
    float GetBounciness() const;
    // Every fixture filters its contacts again and the body wakes.
    void Refilter();
    bool GetShapeAABB(b2AABB& aabb) const;
    // Centre z from the Transform, extent z 0; the Transform position without
    // fixtures.
    AABB GetBounds() const;
    bool OverlapPoint(const Vector2f& point) const;
    // A ray from the offset point in world space that never reports this
    // collider; the hits written, at most capacity.
    int Raycast(const Vector2f& direction, const ContactFilter2D& filter, RaycastHit2DRecord* results, int capacity,
                float distance);
    // Sweeps this collider's shapes; ignoreSiblingColliders also skips the
    // other colliders on its body.
    int Cast(const Vector2f& direction, const ContactFilter2D& filter, bool ignoreSiblingColliders,
             RaycastHit2DRecord* results, int capacity, float distance);

    // The body the fixtures go on and the collider-to-body matrix.
    void CalculateBodyAndMatrix(b2Body*& body, Matrix4x4f& matrix, Rigidbody2D* ignoredBody) const;

    void OnTransformChanged(int changeMask);
    void OnLayersChanged();
    // The "OnSetPolygon2D" message: nothing without a polygon.
    void OnSetPolygon2D(const Polygon2D* polygon);

protected:
    bool CreateFixtures(Rigidbody2D* ignoredBody);
    // Marks the geometry unusable; answers false for BuildShapes to return.
    bool SetGeometryInvalid()
    {
        m_GeometryInvalid = 1;
        return false;
    }
    PPtr<PhysicsMaterial2D> m_Material;
    Vector2f m_Offset;
    float m_Density;
    bool m_IsTrigger;
    bool m_UsedByEffector;
    bool m_UsedByComposite;
    int m_GeometryInvalid;
    dynamic_array<b2Fixture*> m_Fixtures;
    Matrix4x4f m_ShapeMatrix;
    Vector3f m_BodyScale;
};

// Wakes a body by the solver's rule: a static body is put to sleep instead.
void WakeBody2D(b2Body& body);
