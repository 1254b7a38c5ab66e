#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/math/Vector2f.h"
#include "Runtime/serialize/ObjectSerialize.h"

// The base of the 2D colliders: the shape's offset from the transform. The
// shapes are kept as data; nothing simulates them yet.
class Collider2D : public Behaviour
{
    REGISTER_CLASS(Collider2D, Behaviour);
    DECLARE_OBJECT_SERIALIZE()

public:
    Collider2D(MemoryLabel label, ObjectCreationMode mode);
    ~Collider2D() override;

    void Reset() override;
    void AddToManager() override {}
    void RemoveFromManager() override {}

    const Vector2f& GetOffset() const { return m_Offset; }
    // An offset with an infinite or NaN component becomes (0, 0).
    void SetOffset(const Vector2f& offset);

private:
    Vector2f m_Offset;
};

// An axis-aligned box around the offset.
class BoxCollider2D : public Collider2D
{
    REGISTER_CLASS(BoxCollider2D, Collider2D);
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr float kMinExtent = 1e-4f;

    BoxCollider2D(MemoryLabel label, ObjectCreationMode mode);
    ~BoxCollider2D() override;

    void Reset() override;
    void CheckConsistency() override;

    const Vector2f& GetSize() const { return m_Size; }
    // Ignores a change of at most 1e-10 (squared); a component at or below
    // kMinExtent is stored as kMinExtent.
    void SetSize(const Vector2f& size);
    float GetEdgeRadius() const { return m_EdgeRadius; }
    // Ignores a change of at most 1e-6; clamped to [0, 1000000].
    void SetEdgeRadius(float radius);

private:
    Vector2f m_Size;
    float m_EdgeRadius;
};
