#pragma once

#include "Runtime/2D/SpriteColliderTiling.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DUtility.h"
#include "Runtime/math/Vector4f.h"

// The stored "Vector4f" form over the math type's bytes.
struct Physics2DStoredVector4f : Vector4f
{
    static const char* GetTypeString() { return "Vector4f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};

// The tiling record as the auto-tiling colliders store it.
template <class TransferFunction> void SpriteTilingProperty::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(static_cast<Physics2DStoredVector4f&>(border), "border");
    transfer.Transfer(AsStored2D(pivot), "pivot", 0x200000);
    transfer.Transfer(AsStored2D(oldSize), "oldSize", 0x200000);
    transfer.Transfer(AsStored2D(newSize), "newSize", 0x200000);
    transfer.Transfer(adaptiveTilingThreshold, "adaptiveTilingThreshold");
    transfer.Transfer(drawMode, "drawMode");
    transfer.Transfer(adaptiveTiling, "adaptiveTiling");
    transfer.Align();
}

// The stored record as the tiling jobs take it.
inline SpriteTilingInfo TilingInfoOf(const SpriteTilingProperty& p)
{
    SpriteTilingInfo info;
    info.border = p.border;
    info.pivot = p.pivot;
    info.spriteSize = p.oldSize;
    info.size = p.newSize;
    info.drawMode = p.drawMode;
    info.adaptive = p.adaptiveTiling;
    info.threshold = p.adaptiveTilingThreshold;
    return info;
}

// Field by field (the record has padding), as the tiling records compare.
inline bool SameSpriteTiling(const SpriteTilingProperty& a, const SpriteTilingProperty& b)
{
    return TilingInfoOf(a) == TilingInfoOf(b);
}

// A renderer's tiling message: none ends tiling, a different record is kept.
// True when the stored record changed and the shapes need making anew.
inline bool TakeSpriteTiling(SpriteTilingProperty& stored, const SpriteTilingProperty* property)
{
    if (property == nullptr)
        stored.drawMode = 0;
    else if (!SameSpriteTiling(*property, stored))
        stored = *property;
    else
        return false;
    return true;
}

// The tiling state the game object's SpriteRenderer draws with, kept in
// stored when it differs; nothing without a SpriteRenderer. Nothing is
// rebuilt.
void TakeRendererSpriteTiling(GameObject* gameObject, SpriteTilingProperty& stored);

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

    static void InitializeClass();
    static void CleanupClass() {}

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
    // The box becomes the bounds of all the polygon's points.
    void SetTiledPath(const Polygon2D& polygon) override;

private:
    // A new tiling state from the sprite renderer rebuilds the box.
    void OnSpriteTilingPropertyChange(const SpriteTilingProperty* property);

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
    // The first path becomes the points.
    void SetTiledPath(const Polygon2D& polygon) override;

private:
    float m_EdgeRadius;
    dynamic_array<Vector2f> m_Points;
};
