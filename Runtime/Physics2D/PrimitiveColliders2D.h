#pragma once

#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/math/Vector4f.h"

// The last tiling state an auto-tiling collider saw from its sprite
// renderer; stored with the collider.
struct SpriteTilingProperty
{
    Vector4f border = Vector4f(0, 0, 0, 0);
    Vector2f pivot = Vector2f(0, 0);
    Vector2f oldSize = Vector2f(0, 0);
    Vector2f newSize = Vector2f(0, 0);
    int drawMode = 0;
    bool adaptiveTiling = false;
    float adaptiveTilingThreshold = 0;

    static const char* GetTypeString() { return "SpriteTilingProperty"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// The four primitive 2D colliders: each keeps its few parameters valid and
// turns them into solver shapes in body space.

// A box around the offset; the only primitive that can be composited.
class BoxCollider2D : public Collider2D
{
    REGISTER_CLASS(BoxCollider2D, Collider2D);
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr float kMinExtent = 1e-4f;

    BoxCollider2D(MemoryLabel label, ObjectCreationMode mode);
    ~BoxCollider2D() override;

    void Reset() override;
    void ResetFromContext() override;
    void CheckConsistency() override;
    int GetShapeKind() const override { return 1; }
    bool BuildShapes(dynamic_array<b2Shape*>& shapes, const Matrix4x4f& matrix) override;

    const Vector2f& GetSize() const { return m_Size; }
    // Ignores a change of at most 1e-10 (squared); a component at or below
    // kMinExtent is stored as kMinExtent.
    void SetSize(const Vector2f& size);
    float GetEdgeRadius() const { return m_EdgeRadius; }
    // Ignores a change of at most 1e-6; clamped to [0, 1000000].
    void SetEdgeRadius(float radius);
    bool GetAutoTiling() const { return m_AutoTiling; }
    void SetAutoTiling(bool value);
    const SpriteTilingProperty& GetSpriteTilingProperty() const { return m_SpriteTilingProperty; }

private:
    Vector2f m_Size;
    float m_EdgeRadius;
    bool m_AutoTiling;
    SpriteTilingProperty m_SpriteTilingProperty;
};

class CircleCollider2D : public Collider2D
{
    REGISTER_CLASS(CircleCollider2D, Collider2D);
    DECLARE_OBJECT_SERIALIZE()

public:
    CircleCollider2D(MemoryLabel label, ObjectCreationMode mode);
    ~CircleCollider2D() override;

    void Reset() override;
    void ResetFromContext() override;
    void CheckConsistency() override;
    int GetShapeKind() const override { return 0; }
    bool BuildShapes(dynamic_array<b2Shape*>& shapes, const Matrix4x4f& matrix) override;

    float GetRadius() const { return m_Radius; }
    // Ignores a change of at most 1e-6; clamped to [1e-4, 1000000].
    void SetRadius(float radius);

private:
    float m_Radius;
};

enum CapsuleDirection2DValue
{
    kCapsuleVertical = 0,
    kCapsuleHorizontal = 1,
};

class CapsuleCollider2D : public Collider2D
{
    REGISTER_CLASS(CapsuleCollider2D, Collider2D);
    DECLARE_OBJECT_SERIALIZE()

public:
    CapsuleCollider2D(MemoryLabel label, ObjectCreationMode mode);
    ~CapsuleCollider2D() override;

    void Reset() override;
    void ResetFromContext() override;
    void CheckConsistency() override;
    int GetShapeKind() const override { return 0; }
    bool BuildShapes(dynamic_array<b2Shape*>& shapes, const Matrix4x4f& matrix) override;

    const Vector2f& GetSize() const { return m_Size; }
    void SetSize(const Vector2f& size);
    int GetDirection() const { return m_Direction; }
    void SetDirection(int direction);

private:
    Vector2f m_Size;
    int m_Direction;
};

// An open chain through its points.
class EdgeCollider2D : public Collider2D
{
    REGISTER_CLASS(EdgeCollider2D, Collider2D);
    DECLARE_OBJECT_SERIALIZE()

public:
    EdgeCollider2D(MemoryLabel label, ObjectCreationMode mode);
    ~EdgeCollider2D() override;

    void Reset() override;
    void ResetFromContext() override;
    void CheckConsistency() override;
    int GetShapeKind() const override { return 0; }
    bool BuildShapes(dynamic_array<b2Shape*>& shapes, const Matrix4x4f& matrix) override;

    float GetEdgeRadius() const { return m_EdgeRadius; }
    void SetEdgeRadius(float radius);
    const dynamic_array<Vector2f>& GetPoints() const { return m_Points; }
    int GetPointCount() const { return static_cast<int>(m_Points.size()); }
    int GetEdgeCount() const { return GetPointCount() - 1; }
    // False and no change for fewer than 2 points; a non-finite point is
    // stored as (0, 0).
    bool SetPoints(const Vector2f* points, int count);

private:
    float m_EdgeRadius;
    dynamic_array<Vector2f> m_Points;
};
