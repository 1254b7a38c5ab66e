#include "Runtime/Physics2D/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "Runtime/serialize/ObjectSerialize.h"

IMPLEMENT_REGISTER_CLASS(Collider2D, 53, kClassAbstract);
IMPLEMENT_REGISTER_CLASS(BoxCollider2D, 61, kClassSealed);

namespace Collider2DDetail
{
// "Vector2f": "x", "y", over the math type's bytes.
struct StoredVector2 : Vector2f
{
    static const char* GetTypeString() { return "Vector2f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};
static_assert(sizeof(StoredVector2) == sizeof(Vector2f), "view of the same bytes");

bool IsFinite(const Vector2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

float ClampedEdgeRadius(float radius)
{
    return std::isfinite(radius) ? std::clamp(radius, 0.0f, 1000000.0f) : 0.0f;
}

Vector2f ValidSize(const Vector2f& size)
{
    if (!IsFinite(size))
        return Vector2f(1.0f, 1.0f);
    return Vector2f(std::max(size.x, BoxCollider2D::kMinExtent), std::max(size.y, BoxCollider2D::kMinExtent));
}
} // namespace Collider2DDetail

Collider2D::Collider2D(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode), m_Offset(0.0f, 0.0f) {}

Collider2D::~Collider2D() = default;

void Collider2D::Reset()
{
    Super::Reset();
    m_Offset = Vector2f(0.0f, 0.0f);
}

void Collider2D::SetOffset(const Vector2f& offset)
{
    m_Offset = Collider2DDetail::IsFinite(offset) ? offset : Vector2f(0.0f, 0.0f);
}

template <class TransferFunction> void Collider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(static_cast<Collider2DDetail::StoredVector2&>(m_Offset), "m_Offset");
    if (!Collider2DDetail::IsFinite(m_Offset))
        m_Offset = Vector2f(0.0f, 0.0f);
}

IMPLEMENT_OBJECT_SERIALIZE(Collider2D)

BoxCollider2D::BoxCollider2D(MemoryLabel label, ObjectCreationMode mode)
    : Collider2D(label, mode), m_Size(1.0f, 1.0f), m_EdgeRadius(0.0f)
{
}

BoxCollider2D::~BoxCollider2D() = default;

void BoxCollider2D::Reset()
{
    Super::Reset();
    m_Size = Vector2f(1.0f, 1.0f);
    m_EdgeRadius = 0.0f;
}

void BoxCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Size = Collider2DDetail::ValidSize(m_Size);
    m_EdgeRadius = Collider2DDetail::ClampedEdgeRadius(m_EdgeRadius);
}

void BoxCollider2D::SetSize(const Vector2f& size)
{
    const float dx = size.x - m_Size.x;
    const float dy = size.y - m_Size.y;
    if (dx * dx + dy * dy <= 1e-10f)
        return;
    m_Size = Collider2DDetail::ValidSize(size);
}

void BoxCollider2D::SetEdgeRadius(float radius)
{
    if (std::fabs(radius - m_EdgeRadius) <= 1e-6f)
        return;
    m_EdgeRadius = Collider2DDetail::ClampedEdgeRadius(radius);
}

template <class TransferFunction> void BoxCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(static_cast<Collider2DDetail::StoredVector2&>(m_Size), "m_Size");
    transfer.Transfer(m_EdgeRadius, "m_EdgeRadius");
}

IMPLEMENT_OBJECT_SERIALIZE(BoxCollider2D)
