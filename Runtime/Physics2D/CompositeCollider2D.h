#pragma once

#include "Runtime/2D/Polygon2D.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DPaths.h"

class b2PolygonShape;

// Integer paths (x 10,000,000) of every path of polygon, each point
// matrix(point + offset).
void CompositePathsFromPolygon(const Polygon2D& polygon, Paths& out, const Matrix4x4f& matrix, const Vector2f& offset);
// Non-zero union of closed paths, cleaned at 1.415 units.
void UniteCompositePaths(const Paths& paths, Paths& out);
void CompositePathsToPolygon(const Paths& paths, Polygon2D& out, float factor);
// False for a path the clipping cannot take (a coordinate beyond its range).
bool IsClippablePath2D(const Path& path);

// Merges the outlines of the colliders of its body that are used by it into
// one outline, built as closed chains (geometry type 0) or convex polygons
// (1); in manual generation only GenerateGeometry rebuilds the fixtures.
class CompositeCollider2D : public Collider2D
{
    REGISTER_CLASS(CompositeCollider2D, Collider2D);
    DECLARE_OBJECT_SERIALIZE()

public:
    enum GeometryType
    {
        kOutlines = 0,
        kPolygons = 1
    };
    enum GenerationType
    {
        kSynchronous = 0,
        kManual = 1
    };

    CompositeCollider2D(MemoryLabel label, ObjectCreationMode mode);
    ~CompositeCollider2D() override;

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateOperation operation) override;
    // It has no enabled flag of its own: always enabled.
    bool HasEnabledFlag() override { return false; }
    bool GetEnabled() override { return true; }
    void CreateShapes(Rigidbody2D* ignoredBody) override;
    void SetOffset(const Vector2f& offset) override;
    int GetShapeKind() const override { return 0; }
    bool BuildShapes(dynamic_array<b2Shape*>& shapes, const Matrix4x4f& matrix) override;

    int GetGeometryType() const { return m_GeometryType; }
    void SetGeometryType(int type);
    int GetGenerationType() const { return m_GenerationType; }
    void SetGenerationType(int type) { m_GenerationType = type; }
    float GetVertexDistance() const { return m_VertexDistance; }
    void SetVertexDistance(float distance);
    float GetEdgeRadius() const { return m_EdgeRadius; }
    void SetEdgeRadius(float radius);
    void GenerateGeometry();
    const Polygon2D& GetCompositePaths() const { return m_CompositePaths; }
    size_t GetColliderEntryCount() const { return m_ColliderPaths.size(); }

    void AddColliderShapes(Collider2D& collider, const dynamic_array<b2Shape*>& shapes);
    void AddColliderPaths(Collider2D& collider, const Paths& paths);
    void RemoveCollider(Collider2D& collider);
    // The composite a collider of go feeds: the one of its body's game object.
    static CompositeCollider2D* FindFor(Collider2D& collider);

private:
    SubCollider& FindOrAddEntry(Collider2D& collider);
    void EntryChanged();

    int m_GeometryType;
    int m_GenerationType;
    float m_VertexDistance;
    float m_EdgeRadius;
    std::vector<SubCollider> m_ColliderPaths;
    Polygon2D m_CompositePaths;
    bool m_Dirty = false;
    bool m_SuppressRegeneration = false;
    // Set while its members leave it.
    bool m_Leaving = false;
};
