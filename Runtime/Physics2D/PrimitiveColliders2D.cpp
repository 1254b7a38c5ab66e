/*
 * Turns the stored parameters of the box, circle, capsule and edge colliders into solver shapes,
 * and keeps those parameters within usable ranges. Loading, resetting, fitting to a renderer and
 * the setters write the fields; a setter that sees a real change then asks for new shapes through
 * CreateShapes. BuildShapes goes the other way: it reads the fields, carries points through the
 * matrix it is given and appends heap-made shapes to the caller's array. Without an active game
 * object it returns a plain false, while outlines too small for the solver are reported through
 * SetGeometryInvalid. The box can also follow its sprite's tiled layout, which it keeps as a
 * record taken from the sprite renderer.
 */
#include "Runtime/Physics2D/PrimitiveColliders2D.h"

#include <algorithm>
#include <cmath>

#include "Runtime/2D/Polygon2D.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteColliderTiling.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Physics2D/Physics2DUtility.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2DSolver/b2Shape.h"
#include "Runtime/Renderers/RendererBounds.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/serialize/ObjectSerialize.h"

IMPLEMENT_REGISTER_CLASS(BoxCollider2D, 61, kClassSealed);
IMPLEMENT_REGISTER_CLASS(CircleCollider2D, 58, kClassSealed);
IMPLEMENT_REGISTER_CLASS(CapsuleCollider2D, 70, kClassSealed);
IMPLEMENT_REGISTER_CLASS(EdgeCollider2D, 68, kClassSealed);

namespace PrimitiveColliders2DDetail
{
constexpr float kMaxExtent = 1000000.0f;
constexpr float kEdgeWeldSquared = 5.0249997e-5f;

// The finite test comes first, so infinity gives 0 and not the maximum: -2 gives 0, 0.5 stays,
// 5000000 gives 1000000.
float ClampedEdgeRadius(float radius)
{
    return std::isfinite(radius) && radius > 0 ? std::min(radius, kMaxExtent) : 0.0f;
}

// Consistency form: non-finite becomes (1, 1), tiny components the minimum.
Vector2f ValidSize(const Vector2f& size)
{
    // Tested before std::max, which would hand a NaN in its first argument straight back.
    if (!IsFinite2D(size))
        return Vector2f(1.0f, 1.0f);
    // Negative components are raised as well: (-3, 2) becomes (0.0001, 2).
    return Vector2f(std::max(size.x, BoxCollider2D::kMinExtent), std::max(size.y, BoxCollider2D::kMinExtent));
}

// The setters' form: a component stays only when above the minimum.
Vector2f SetterSize(const Vector2f& size)
{
    return Vector2f(size.x > BoxCollider2D::kMinExtent ? size.x : BoxCollider2D::kMinExtent,
                    size.y > BoxCollider2D::kMinExtent ? size.y : BoxCollider2D::kMinExtent);
}

// Compares squares to avoid a root, so a limit of 1e-10 stands for a distance of 1e-5. A NaN
// difference compares false and counts as no move.
bool MovedMoreThan(const Vector2f& a, const Vector2f& b, float squared)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy > squared;
}

// Uses the x and y rows of the matrix with z taken as 0. With a scale of 2 and a translation of
// (5, 0), the point (1, 1) becomes (7, 2).
b2Vec2 Apply(const Matrix4x4f& m, float x, float y)
{
    return b2Vec2(m.Get(0, 0) * x + m.Get(0, 1) * y + m.Get(0, 3), m.Get(1, 0) * x + m.Get(1, 1) * y + m.Get(1, 3));
}

// Version-1 data kept the offset as "m_Center".
template <class TransferFunction> void TransferOldCenter(TransferFunction& transfer, Vector2f& offset)
{
    transfer.SetVersion(2);
    if (!transfer.IsStoredVersion(1))
        return;
    // Callers run this after Super::Transfer, so for version-1 data the stored centre replaces the
    // offset held at that point.
    transfer.Transfer(AsStored2D(offset), "m_Center", 0x200000);
    if (!IsFinite2D(offset))
        offset = Vector2f(0.0f, 0.0f);
}

// The renderer bounds in the game object's local space; false without one.
bool LocalRendererBounds(Collider2D& collider, AABB& bounds)
{
    return collider.GetGameObjectPtr() != nullptr && GameObjectRendererLocalBounds(collider.GetGameObject(), bounds);
}

// Tells an inactive collider from a degenerate one: BuildShapes returns false for the first
// without calling SetGeometryInvalid.
bool HasActiveGameObject(const Collider2D& collider)
{
    GameObject* go = collider.GetGameObjectPtr();
    return go != nullptr && go->IsActive();
}

// Four points that make a polygon the solver accepts: no two closer than the
// weld distance and a non-zero area.
bool IsValidQuad(const b2Vec2* points)
{
    // Compares all six pairs, diagonals included, so a box flattened by a zero scale on one axis
    // fails here because its corners meet in pairs.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            if (b2DistanceSquared(points[i], points[j]) <= b2_polygonWeldDistanceSquared)
                return false;
    // The sum of cross products is twice the signed area: a unit square gives 2, or -2 when the
    // matrix mirrors it, which is why the magnitude is tested. Four separate points on one line
    // pass the distance test but sum to about 0.
    float area = 0;
    for (int i = 0; i < 4; ++i)
        area += b2Cross(points[i], points[(i + 1) % 4]);
    return std::fabs(area) > 1.1920929e-7f;
}
} // namespace PrimitiveColliders2DDetail

// Fills a fresh record and replaces the stored one when they differ. Without a SpriteRenderer the
// stored record stays as it was.
void TakeRendererSpriteTiling(GameObject* gameObject, SpriteTilingProperty& stored)
{
    SpriteRenderer* renderer = gameObject != nullptr ? gameObject->QueryComponent<SpriteRenderer>() : nullptr;
    if (renderer == nullptr)
        return;
    SpriteTilingProperty property;
    property.drawMode = renderer->GetDrawMode();
    // When the renderer has no sprite, the draw mode is still taken and the other members keep the
    // values a new record starts with.
    if (Sprite* sprite = PPtr<Sprite>::FromInstanceID(renderer->GetSpriteID()).Get())
    {
        // Border and rectangle are divided by the pixels per unit, so a width of 64 at 32 pixels
        // per unit becomes 2. Pivot and renderer size are taken as they are.
        const float ppu = sprite->GetPixelsToUnits();
        const Vector4f& border = sprite->GetBorder();
        property.border = Vector4f(border.x / ppu, border.y / ppu, border.z / ppu, border.w / ppu);
        property.pivot = sprite->GetPivot();
        property.oldSize = Vector2f(sprite->GetRect().width / ppu, sprite->GetRect().height / ppu);
        property.newSize = renderer->GetSize();
        property.adaptiveTiling = renderer->GetSpriteTileMode() != 0;
        property.adaptiveTilingThreshold = renderer->GetAdaptiveModeThreshold();
    }
    if (!SameSpriteTiling(property, stored))
        stored = property;
}

// ---- box

BoxCollider2D::BoxCollider2D(MemoryLabel label, ObjectCreationMode mode)
    : Collider2D(label, mode), m_Size(1.0f, 1.0f), m_EdgeRadius(0.0f), m_AutoTiling(false)
{
}

BoxCollider2D::~BoxCollider2D() = default;

void BoxCollider2D::InitializeClass()
{
    RegisterMessageHandler<&BoxCollider2D::OnSpriteTilingPropertyChange>(kSpriteTilingPropertyChange, nullptr);
}

void BoxCollider2D::OnSpriteTilingPropertyChange(const SpriteTilingProperty* property)
{
    // The record is kept even while m_AutoTiling is off, so switching it on later finds the
    // current tiling. A null property ends tiling by setting the draw mode to 0.
    if (TakeSpriteTiling(m_SpriteTilingProperty, property))
        CreateShapes(nullptr);
}

// Writes the fields without rebuilding shapes here, and leaves the sprite tiling record alone.
void BoxCollider2D::Reset()
{
    Super::Reset();
    m_Size = Vector2f(1.0f, 1.0f);
    m_EdgeRadius = 0.0f;
    m_AutoTiling = false;
}

void BoxCollider2D::ResetFromContext()
{
    // A box added to a tiled sprite knows its tiling before any change of the
    // sprite tells it.
    TakeRendererSpriteTiling(GetGameObjectPtr(), m_SpriteTilingProperty);
    AABB bounds;
    if (!PrimitiveColliders2DDetail::LocalRendererBounds(*this, bounds))
        return;
    // Extents are half sizes, hence the doubling: an extent of 1.5 gives a box 3 wide.
    SetSize(Vector2f(bounds.m_Extent.x * 2.0f, bounds.m_Extent.y * 2.0f));
    SetOffset(Vector2f(bounds.m_Center.x, bounds.m_Center.y));
}

void BoxCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Size = PrimitiveColliders2DDetail::ValidSize(m_Size);
    m_EdgeRadius = PrimitiveColliders2DDetail::ClampedEdgeRadius(m_EdgeRadius);
}

void BoxCollider2D::SetSize(const Vector2f& size)
{
    if (!PrimitiveColliders2DDetail::MovedMoreThan(size, m_Size, 1e-10f))
        return;
    // One infinite component replaces the whole size with (1, 1), while a finite (0, 2) is stored
    // as (0.0001, 2).
    m_Size = IsFinite2D(size) ? PrimitiveColliders2DDetail::SetterSize(size) : Vector2f(1.0f, 1.0f);
    CreateShapes(nullptr);
}

void BoxCollider2D::SetEdgeRadius(float radius)
{
    // A NaN radius fails this comparison, goes on to ClampedEdgeRadius and is stored as 0.
    if (std::fabs(radius - m_EdgeRadius) <= 1e-6f)
        return;
    m_EdgeRadius = PrimitiveColliders2DDetail::ClampedEdgeRadius(radius);
    // The corner tests in BuildShapes do not look at the edge radius, so a new radius cannot make
    // a rejected box valid. Without fixtures it is enough to store the value for the next build.
    if (!GetFixtures().empty())
        CreateShapes(nullptr);
}

void BoxCollider2D::SetAutoTiling(bool value)
{
    if (value == m_AutoTiling)
        return;
    // The flag picks the branch BuildShapes takes, so the shapes have to be made again in both
    // directions.
    m_AutoTiling = value;
    CreateShapes(nullptr);
}

void BoxCollider2D::SetTiledPath(const Polygon2D& polygon)
{
    Vector2f lo(0, 0), hi(0, 0);
    bool any = false;
    for (const Polygon2D::TPath& path : polygon.GetPaths())
        for (const Vector2f& point : path)
        {
            // The first point seeds both corners; starting from (0, 0) instead would pull the
            // origin into the bounds.
            lo = any ? Vector2f(std::min(lo.x, point.x), std::min(lo.y, point.y)) : point;
            hi = any ? Vector2f(std::max(hi.x, point.x), std::max(hi.y, point.y)) : point;
            any = true;
        }
    if (!any)
        return;
    // Points (2, 1) and (4, 5) give an offset of (3, 3) and a size of (2, 4). A polygon without
    // points has already returned and left the box unchanged.
    SetOffset(Vector2f((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f));
    SetSize(Vector2f(hi.x - lo.x, hi.y - lo.y));
}

bool BoxCollider2D::BuildShapes(dynamic_array<b2Shape*>& shapes, const Matrix4x4f& matrix)
{
    using namespace PrimitiveColliders2DDetail;
    if (!HasActiveGameObject(*this))
        return false;
    const float hw = m_Size.x * 0.5f, hh = m_Size.y * 0.5f;
    const float ox = m_Offset.x, oy = m_Offset.y;
    // A draw mode of 0 means the sprite is not tiled; TakeSpriteTiling stores it when tiling ends.
    if (m_AutoTiling && m_SpriteTilingProperty.drawMode != 0)
    {
        // One polygon per quadrilateral of the sprite's tiled outline.
        const SpriteTilingInfo info = TilingInfoOf(m_SpriteTilingProperty);
        ColliderPaths quads(kMemTempAlloc);
        JobFence fence;
        ScheduleBoxColliderTiling(fence, info, Vector2f(ox - hw, oy - hh), Vector2f(ox + hw, oy + hh), quads);
        // The job writes into quads, so it has to finish before the loop reads them and before
        // this scope releases them.
        SyncJobFence(fence);
        for (const ColliderPath& quad : quads)
        {
            if (quad.size() != 4)
                continue;
            Vector2f corners[4];
            b2Vec2 points[4];
            for (int i = 0; i < 4; ++i)
            {
                points[i] = Apply(matrix, quad[i].x, quad[i].y);
                corners[i] = Vector2f(points[i].x, points[i].y);
            }
            // The limit is 0.0025 squared, the weld tolerance of PolygonCollider2D. It is tested
            // after the matrix, so a quad that scaling makes too small is dropped by itself and
            // the others still build.
            if (!IsValidPolygon2D(corners, 4, 6.25e-6f))
                continue;
            b2PolygonShape* shape = new b2PolygonShape();
            shape->Set(points, 4);
            // The edge radius is added after the corners went through the matrix, so scaling the
            // object does not scale the rounding.
            shape->m_radius = m_EdgeRadius + b2_solverSettings.contactOffset;
            shapes.push_back(shape);
        }
        return !shapes.empty() ? true : SetGeometryInvalid();
    }
    // Corners run from the lower left: size (2, 1) with offset (1, 0) gives (0, -0.5), (2, -0.5),
    // (2, 0.5) and (0, 0.5) before the matrix.
    b2Vec2 points[4] = {Apply(matrix, ox - hw, oy - hh), Apply(matrix, ox + hw, oy - hh),
                        Apply(matrix, ox + hw, oy + hh), Apply(matrix, ox - hw, oy + hh)};
    // Checked before the shape is allocated, so a rejected box leaves nothing to free.
    if (!IsValidQuad(points))
        return SetGeometryInvalid();
    b2PolygonShape* shape = new b2PolygonShape();
    shape->Set(points, 4);
    shape->m_radius = m_EdgeRadius + b2_solverSettings.contactOffset;
    shapes.push_back(shape);
    return true;
}

template <class TransferFunction> void BoxCollider2D::Transfer(TransferFunction& transfer)
{
    using namespace PrimitiveColliders2DDetail;
    Super::Transfer(transfer);
    TransferOldCenter(transfer, m_Offset);
    transfer.Transfer(m_SpriteTilingProperty, "m_SpriteTilingProperty", 0x800011);
    transfer.Transfer(m_AutoTiling, "m_AutoTiling", 0x800000);
    // Pads after the bool so that the floats of m_Size start on an aligned position; the order of
    // these calls is the stored layout.
    transfer.Align();
    transfer.Transfer(AsStored2D(m_Size), "m_Size", 0x200000);
    transfer.Transfer(m_EdgeRadius, "m_EdgeRadius");
}

IMPLEMENT_OBJECT_SERIALIZE(BoxCollider2D)

// ---- circle

CircleCollider2D::CircleCollider2D(MemoryLabel label, ObjectCreationMode mode) : Collider2D(label, mode), m_Radius(0.5f)
{
}

CircleCollider2D::~CircleCollider2D() = default;

void CircleCollider2D::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
}

void CircleCollider2D::ResetFromContext()
{
    AABB bounds;
    if (!PrimitiveColliders2DDetail::LocalRendererBounds(*this, bounds))
        return;
    // Takes the larger half extent: bounds with extents (2, 1) give a radius of 2.
    SetRadius(std::max(bounds.m_Extent.x, bounds.m_Extent.y));
    SetOffset(Vector2f(bounds.m_Center.x, bounds.m_Center.y));
}

void CircleCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    // std::clamp would return NaN unchanged, so non-finite values are caught first and become the
    // smallest radius.
    m_Radius = std::isfinite(m_Radius) ? std::clamp(m_Radius, 1e-4f, 1000000.0f) : 1e-4f;
}

void CircleCollider2D::SetRadius(float radius)
{
    if (std::fabs(radius - m_Radius) <= 1e-6f)
        return;
    // Written so that NaN fails the comparison and ends at 1e-4.
    m_Radius = radius > 1e-4f ? std::min(radius, 1000000.0f) : 1e-4f;
    if (!GetFixtures().empty())
        CreateShapes(nullptr);
}

bool CircleCollider2D::BuildShapes(dynamic_array<b2Shape*>& shapes, const Matrix4x4f& matrix)
{
    using namespace PrimitiveColliders2DDetail;
    if (!HasActiveGameObject(*this))
        return false;
    const Vector3f scale = GetGameObject().GetTransform()->GetWorldScaleLossy();
    // A circle cannot become an ellipse, so the larger axis scale wins and mirroring is ignored:
    // 0.5 under a scale of (2, -3) gives 1.5.
    float radius = m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
    // Clamped a second time because the scale can carry a valid radius out of range; at zero scale
    // the circle keeps 1e-4.
    radius = radius > 1e-4f ? std::min(radius, 1000000.0f) : 1e-4f;
    b2CircleShape* shape = new b2CircleShape();
    shape->m_p = Apply(matrix, m_Offset.x, m_Offset.y);
    shape->m_radius = radius;
    shapes.push_back(shape);
    return true;
}

template <class TransferFunction> void CircleCollider2D::Transfer(TransferFunction& transfer)
{
    using namespace PrimitiveColliders2DDetail;
    Super::Transfer(transfer);
    TransferOldCenter(transfer, m_Offset);
    transfer.Transfer(m_Radius, "m_Radius");
}

IMPLEMENT_OBJECT_SERIALIZE(CircleCollider2D)

// ---- capsule

CapsuleCollider2D::CapsuleCollider2D(MemoryLabel label, ObjectCreationMode mode)
    : Collider2D(label, mode), m_Size(0.5f, 1.0f), m_Direction(kCapsuleVertical)
{
}

CapsuleCollider2D::~CapsuleCollider2D() = default;

void CapsuleCollider2D::Reset()
{
    Super::Reset();
    m_Size = Vector2f(0.5f, 1.0f);
    m_Direction = kCapsuleVertical;
}

void CapsuleCollider2D::ResetFromContext()
{
    AABB bounds;
    if (!PrimitiveColliders2DDetail::LocalRendererBounds(*this, bounds))
        return;
    SetSize(Vector2f(bounds.m_Extent.x * 2.0f, bounds.m_Extent.y * 2.0f));
    SetOffset(Vector2f(bounds.m_Center.x, bounds.m_Center.y));
}

void CapsuleCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Size = PrimitiveColliders2DDetail::ValidSize(m_Size);
    // 0 and 1 are the two directions, so other loaded values fall back to vertical.
    if (m_Direction > 1 || m_Direction < 0)
        m_Direction = kCapsuleVertical;
}

void CapsuleCollider2D::SetSize(const Vector2f& size)
{
    if (!PrimitiveColliders2DDetail::MovedMoreThan(size, m_Size, 1e-10f))
        return;
    m_Size = IsFinite2D(size) ? PrimitiveColliders2DDetail::SetterSize(size) : Vector2f(1.0f, 1.0f);
    CreateShapes(nullptr);
}

void CapsuleCollider2D::SetDirection(int direction)
{
    if (direction == m_Direction)
        return;
    // Anything other than kCapsuleHorizontal is stored as vertical.
    m_Direction = direction == kCapsuleHorizontal ? kCapsuleHorizontal : kCapsuleVertical;
    CreateShapes(nullptr);
}

bool CapsuleCollider2D::BuildShapes(dynamic_array<b2Shape*>& shapes, const Matrix4x4f& matrix)
{
    using namespace PrimitiveColliders2DDetail;
    if (!HasActiveGameObject(*this))
        return false;
    const float hx = m_Size.x * 0.5f, hy = m_Size.y * 0.5f;
    const float ox = m_Offset.x, oy = m_Offset.y;
    // The midpoints of the four sides go through the matrix instead of the size, so the lengths
    // between them already include rotation and scale.
    const b2Vec2 left = Apply(matrix, ox - hx, oy), right = Apply(matrix, ox + hx, oy);
    const b2Vec2 down = Apply(matrix, ox, oy - hy), up = Apply(matrix, ox, oy + hy);
    b2Vec2 horizontal = right - left, vertical = up - down;
    float lh = horizontal.Length(), lv = vertical.Length();
    // Directions are made unit length by hand; a length near zero is set to 0 so that nothing is
    // divided by it.
    if (lh >= 1.1920929e-7f)
        horizontal *= 1.0f / lh;
    else
        lh = 0;
    if (lv >= 1.1920929e-7f)
        vertical *= 1.0f / lv;
    else
        lv = 0;
    b2Vec2 a, b;
    float radius;
    if (m_Direction == kCapsuleVertical)
    {
        radius = lh * 0.5f;
        // Rejects a radius below 0.0025, which is a transformed width under 0.005.
        if (radius * radius < 6.25e-6f)
            return SetGeometryInvalid();
        // The cap centres sit one radius in from the ends: width 1 and height 3 give an inset of
        // 0.5 and centres 2 apart. When the height does not exceed the width, the inset is cut so
        // the centres stay 0.0001 apart instead of crossing: width 2 and height 1 give 0.49995.
        const float inset = 0.5f * (lv > lh ? lh : lv - 0.0001f);
        a = down + inset * vertical;
        b = up - inset * vertical;
    }
    else
    {
        radius = lv * 0.5f;
        if (radius * radius < 6.25e-6f)
            return SetGeometryInvalid();
        // The same rule with the axes swapped: here the height gives the radius and the width
        // gives the span.
        const float inset = 0.5f * (lh > lv ? lv : lh - 0.0001f);
        a = left + inset * horizontal;
        b = right - inset * horizontal;
    }
    b2CapsuleShape* shape = new b2CapsuleShape();
    shape->Set(a, b, radius);
    shapes.push_back(shape);
    return true;
}

template <class TransferFunction> void CapsuleCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(AsStored2D(m_Size), "m_Size", 0x200000);
    transfer.Transfer(m_Direction, "m_Direction");
}

IMPLEMENT_OBJECT_SERIALIZE(CapsuleCollider2D)

// ---- edge

EdgeCollider2D::EdgeCollider2D(MemoryLabel label, ObjectCreationMode mode)
    : Collider2D(label, mode), m_EdgeRadius(0.0f), m_Points(kMemPhysics2D)
{
    m_Points.push_back(Vector2f(-0.5f, 0.0f));
    m_Points.push_back(Vector2f(0.5f, 0.0f));
}

EdgeCollider2D::~EdgeCollider2D() = default;

void EdgeCollider2D::Reset()
{
    Super::Reset();
    m_EdgeRadius = 0.0f;
    m_Points.clear();
    m_Points.push_back(Vector2f(-0.5f, 0.0f));
    m_Points.push_back(Vector2f(0.5f, 0.0f));
}

void EdgeCollider2D::ResetFromContext()
{
    AABB bounds;
    if (!PrimitiveColliders2DDetail::LocalRendererBounds(*this, bounds))
        return;
    const float cx = bounds.m_Center.x, cy = bounds.m_Center.y, ex = bounds.m_Extent.x;
    const Vector2f defaults[2] = {Vector2f(-0.5f, 0.0f), Vector2f(0.5f, 0.0f)};
    const Vector2f fitted[2] = {Vector2f(cx - ex, cy), Vector2f(cx + ex, cy)};
    // A renderer with almost no width would give two points in one place, so the default edge is
    // used. Otherwise a centre of (2, 1) and a half width of 3 give (-1, 1) to (5, 1).
    SetPoints(ex < 5.0249997e-5f ? defaults : fitted, 2);
}

void EdgeCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_EdgeRadius = PrimitiveColliders2DDetail::ClampedEdgeRadius(m_EdgeRadius);
    // Bad points are replaced and not removed, so the point count and the order stay as loaded.
    for (Vector2f& point : m_Points)
        if (!IsFinite2D(point))
            point = Vector2f(0.0f, 0.0f);
}

void EdgeCollider2D::SetEdgeRadius(float radius)
{
    if (std::fabs(radius - m_EdgeRadius) <= 1e-6f)
        return;
    m_EdgeRadius = PrimitiveColliders2DDetail::ClampedEdgeRadius(radius);
    if (!GetFixtures().empty())
        CreateShapes(nullptr);
}

bool EdgeCollider2D::SetPoints(const Vector2f* points, int count)
{
    if (points == nullptr || count < 2)
        return false;
    // The old points go before the new ones are copied, so the caller's array must not lie inside
    // m_Points.
    m_Points.clear();
    for (int i = 0; i < count; ++i)
        m_Points.push_back(IsFinite2D(points[i]) ? points[i] : Vector2f(0.0f, 0.0f));
    CreateShapes(nullptr);
    // True means that the points were stored, not that a shape came out of them.
    return true;
}

void EdgeCollider2D::SetTiledPath(const Polygon2D& polygon)
{
    if (polygon.GetPathCount() == 0)
        return;
    const Polygon2D::TPath& path = polygon.GetPath(0);
    // SetPoints refuses a path with fewer than 2 points, which leaves the edge as it was.
    SetPoints(path.data(), static_cast<int>(path.size()));
}

bool EdgeCollider2D::BuildShapes(dynamic_array<b2Shape*>& shapes, const Matrix4x4f& matrix)
{
    using namespace PrimitiveColliders2DDetail;
    if (!HasActiveGameObject(*this))
        return false;
    // SetPoints keeps at least 2 points, but loaded data can hold fewer.
    if (m_Points.size() < 2)
        return SetGeometryInvalid();
    dynamic_array<b2Vec2> kept(kMemTempAlloc);
    for (const Vector2f& point : m_Points)
    {
        // The offset is added before the matrix, so it turns and scales with the object.
        const b2Vec2 p = Apply(matrix, point.x + m_Offset.x, point.y + m_Offset.y);
        // Measured from the last kept point, with a limit of about 0.0071. With steps of 0.004 the
        // points at 0, 0.004 and 0.008 keep the first and the third, so a run of tiny steps thins
        // out but does not vanish.
        if (kept.empty() || b2DistanceSquared(p, kept.back()) > kEdgeWeldSquared)
            kept.push_back(p);
    }
    if (kept.size() < 2)
        return SetGeometryInvalid();
    b2ChainShape* shape = new b2ChainShape();
    shape->CreateChain(kept.data(), static_cast<int32>(kept.size()));
    shape->m_radius = m_EdgeRadius + b2_solverSettings.contactOffset;
    shapes.push_back(shape);
    return true;
}

template <class TransferFunction> void EdgeCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_EdgeRadius, "m_EdgeRadius");
    // The cast needs Physics2DStoredVector2f to have the same layout as Vector2f.
    transfer.Transfer(reinterpret_cast<dynamic_array<Physics2DStoredVector2f>&>(m_Points), "m_Points");
}

IMPLEMENT_OBJECT_SERIALIZE(EdgeCollider2D)
