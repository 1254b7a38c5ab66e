/*
 * Merges the outlines of member colliders into the shapes of one composite collider. Members
 * register through AddColliderShapes or AddColliderPaths, which keep one entry per member in fixed
 * point, ten million steps to a unit. EntryChanged then sets m_Dirty and asks for new shapes;
 * BuildShapes unites the entries with Clipper into m_CompositePaths when m_Dirty is set, and makes
 * chain loops or polygons from that cached result. In manual generation CreateShapes does nothing
 * and the work waits for GenerateGeometry.
 */
#include "Runtime/Physics2D/CompositeCollider2D.h"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Physics2D/Physics2DUtility.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2DSolver/b2Shape.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/serialize/ObjectSerialize.h"

IMPLEMENT_REGISTER_CLASS(CompositeCollider2D, 66, 0);

namespace CompositeCollider2DDetail
{
// Clipper refuses (by throwing) coordinates beyond this.
constexpr SInt64 kClipRange = 0x3FFFFFFFFFFFFFFFLL;

// A float coordinate in fixed point, scaled in single precision as every
// stored outline is; false when it is not finite or lands outside the
// clipping range.
bool ToClippable(float value, SInt64& out)
{
    // The range is tested before the cast, as converting an infinite or too large double to an
    // integer is undefined. 1.5 becomes 15000000.
    const double scaled = static_cast<double>(value * 10000000.0f);
    if (!std::isfinite(scaled) || std::fabs(scaled) > static_cast<double>(kClipRange))
        return false;
    out = static_cast<SInt64>(scaled);
    // As a double, kClipRange rounds up to 2^62, so exactly 2^62 gets past the test above; the
    // integer comparison catches it.
    return out >= -kClipRange && out <= kClipRange;
}

ClipperLib::Path ToClipper(const Path& path)
{
    ClipperLib::Path out;
    out.reserve(path.size());
    for (const IntPoint& p : path)
        out.push_back(ClipperLib::IntPoint(p.X, p.Y));
    return out;
}

void FromClipper(const ClipperLib::Paths& paths, Paths& out)
{
    out.clear();
    for (const ClipperLib::Path& path : paths)
    {
        Path converted;
        converted.reserve(path.size());
        for (const ClipperLib::IntPoint& p : path)
            converted.push_back(IntPoint{p.X, p.Y});
        out.push_back(std::move(converted));
    }
}

// Adds every path the clipping can take; a bad one is passed over with a
// warning (the paths may come from a file).
void AddPaths(ClipperLib::Clipper& clipper, const Paths& paths, ClipperLib::PolyType type, size_t minimumPoints)
{
    for (const Path& path : paths)
    {
        if (path.size() < minimumPoints)
            continue;
        // Checked here because AddPath would throw on such a point, outside the try block in
        // Union.
        if (!IsClippablePath2D(path))
        {
            WarningString("A 2D collider path has a point out of range and is treated as empty.");
            continue;
        }
        clipper.AddPath(ToClipper(path), type, true);
    }
}

// One fill rule serves both subject and clip paths. A failure in Clipper's Execute ends as false
// and an empty out, so callers that ignore the result simply get no outline.
bool Union(ClipperLib::Clipper& clipper, ClipperLib::PolyFillType fill, Paths& out)
{
    ClipperLib::Paths solution;
    bool ok = false;
    try
    {
        ok = clipper.Execute(ClipperLib::ctUnion, solution, fill, fill);
    }
    catch (...)
    {
        ok = false;
    }
    if (!ok)
        solution.clear();
    FromClipper(solution, out);
    return ok;
}
} // namespace CompositeCollider2DDetail

bool IsClippablePath2D(const Path& path)
{
    using CompositeCollider2DDetail::kClipRange;
    for (const IntPoint& p : path)
        if (p.X < -kClipRange || p.X > kClipRange || p.Y < -kClipRange || p.Y > kClipRange)
            return false;
    return true;
}

// Appends to out. A bad path is still pushed, as an empty one, so path numbers keep step with the
// polygon's. The offset is added before the matrix: (1, 2) with offset (0.5, 0) under identity
// gives (15000000, 20000000).
void CompositePathsFromPolygon(const Polygon2D& polygon, Paths& out, const Matrix4x4f& matrix, const Vector2f& offset)
{
    for (const Polygon2D::TPath& source : polygon.GetPaths())
    {
        Path path;
        path.reserve(source.size());
        bool bad = false;
        for (const Vector2f& point : source)
        {
            const Vector3f p = matrix.MultiplyPoint3(Vector3f(point.x + offset.x, point.y + offset.y, 0));
            IntPoint q;
            if (!CompositeCollider2DDetail::ToClippable(p.x, q.X) || !CompositeCollider2DDetail::ToClippable(p.y, q.Y))
            {
                bad = true;
                break;
            }
            path.push_back(q);
        }
        if (bad)
        {
            WarningString("A 2D collider path has a point out of range and is treated as empty.");
            path.clear();
        }
        out.push_back(std::move(path));
    }
}

void UniteCompositePaths(const Paths& paths, Paths& out)
{
    using namespace CompositeCollider2DDetail;
    ClipperLib::Clipper clipper;
    AddPaths(clipper, paths, ClipperLib::ptSubject, 3);
    Paths united;
    Union(clipper, ClipperLib::pftNonZero, united);
    ClipperLib::Paths cleaned;
    for (const Path& path : united)
        cleaned.push_back(ToClipper(path));
    // The distance is in fixed-point steps, about 1.4e-7 units, so it removes vertices that
    // practically coincide or lie on a line. A sliver can end up empty, hence the test below.
    ClipperLib::CleanPolygons(cleaned, 1.415);
    Paths result;
    FromClipper(cleaned, result);
    for (Path& path : result)
        if (!path.empty())
            out.push_back(std::move(path));
}

void CompositePathsToPolygon(const Paths& paths, Polygon2D& out, float factor)
{
    out.Clear();
    out.SetPathCount(static_cast<int>(paths.size()));
    Polygon2D::TPath converted(kMemTempAlloc);
    for (size_t i = 0; i < paths.size(); ++i)
    {
        converted.clear();
        for (const IntPoint& p : paths[i])
            converted.push_back(Vector2f(static_cast<float>(p.X) * factor, static_cast<float>(p.Y) * factor));
        out.SetPath(static_cast<int>(i), converted);
    }
}

CompositeCollider2D::CompositeCollider2D(MemoryLabel label, ObjectCreationMode mode)
    : Collider2D(label, mode), m_GeometryType(kOutlines), m_GenerationType(kSynchronous), m_VertexDistance(0.0005f),
      m_EdgeRadius(0), m_CompositePaths(label)
{
}

CompositeCollider2D::~CompositeCollider2D() = default;

void CompositeCollider2D::Reset()
{
    Super::Reset();
    m_GeometryType = kOutlines;
    m_GenerationType = kSynchronous;
    m_VertexDistance = 0.0005f;
    m_EdgeRadius = 0;
    m_CompositePaths.Clear();
}

void CompositeCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    // The cast makes a negative value huge, -1 becoming 4294967295, so one comparison covers both
    // ends.
    if (static_cast<UInt32>(m_GeometryType) > 1)
        m_GeometryType = kOutlines;
    if (static_cast<UInt32>(m_GenerationType) > 1)
        m_GenerationType = kSynchronous;
    // NaN needs its own test because it compares false with every number and would pass through
    // std::min. An infinite distance ends at 1000000, whereas an infinite edge radius becomes 0.
    m_VertexDistance =
        m_VertexDistance < 0.0005f || std::isnan(m_VertexDistance) ? 0.0005f : std::min(m_VertexDistance, 1000000.0f);
    m_EdgeRadius = !std::isfinite(m_EdgeRadius) || m_EdgeRadius < 0 ? 0.0f : std::min(m_EdgeRadius, 1000000.0f);
    m_CompositePaths.SanitizePoints();
}

// The composite is looked for on the game object of the collider's rigid body. A composite that is
// disabled or in the middle of Deactivate gives null, just as if there were none.
CompositeCollider2D* CompositeCollider2D::FindFor(Collider2D& collider)
{
    GameObject* go = collider.GetGameObjectPtr();
    if (go == nullptr || collider.Is<CompositeCollider2D>())
        return nullptr;
    Rigidbody2D* body = Rigidbody2D::FindAttachedRigidbody(*go, nullptr);
    if (body == nullptr)
        return nullptr;
    CompositeCollider2D* composite = body->GetGameObject().QueryComponent<CompositeCollider2D>();
    return composite != nullptr && composite->GetEnabled() && !composite->m_Leaving ? composite : nullptr;
}

void CompositeCollider2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActive())
    {
        if (mode == 0 || (mode & kInstantiateAwakeFromLoad) != 0)
        {
            // Members build their outlines into this composite, which then
            // regenerates once.
            m_SuppressRegeneration = true;
            dynamic_array<Collider2D*> members(kMemTempAlloc);
            // Walks the hierarchy depth first. An inactive object, or one with another composite,
            // is passed over with everything below it. Children are pushed last to first so that
            // they are visited in order.
            std::vector<Transform*> stack{go->GetTransform()};
            while (!stack.empty())
            {
                Transform* t = stack.back();
                stack.pop_back();
                GameObject& child = t->GetGameObject();
                if (!child.IsActive())
                    continue;
                CompositeCollider2D* other = child.QueryComponent<CompositeCollider2D>();
                if (other != nullptr && other != this)
                    continue;
                for (int i = 0; i < child.GetComponentCount(); ++i)
                    if (Dazaz::Component* c = child.GetComponentPtrAtIndex(i);
                        c->Is<Collider2D>() && !c->Is<CompositeCollider2D>())
                    {
                        Collider2D* collider = static_cast<Collider2D*>(c);
                        if (collider->GetEnabled() && collider->GetShapeKind() != 0 && collider->GetUsedByComposite())
                            members.push_back(collider);
                    }
                for (int i = t->GetChildrenCount() - 1; i >= 0; --i)
                    stack.push_back(&t->GetChild(i));
            }
            // Members are built after the walk, from the gathered list. With regeneration
            // suppressed, their EntryChanged calls only set m_Dirty; otherwise ten members could
            // rebuild the composite ten times.
            for (Collider2D* member : members)
                member->CreateShapes(nullptr);
            m_SuppressRegeneration = false;
        }
        if (mode == 0 || (mode & 0x10) != 0)
            m_Dirty = true;
    }
    Super::AwakeAfterLoad(mode);
}

void CompositeCollider2D::Deactivate(DeactivateOperation operation)
{
    // The members build their own fixtures again, unless the whole game
    // object goes.
    dynamic_array<Collider2D*> members(kMemTempAlloc);
    if (operation != kGameObjectDestroyDeactivate)
        for (const SubCollider& entry : m_ColliderPaths)
            if (Collider2D* member = entry.m_Collider.Get())
                members.push_back(member);
    for (SubCollider& entry : m_ColliderPaths)
        entry.m_ColliderPaths.clear();
    m_ColliderPaths.clear();
    // With this set FindFor returns null, so members do not find this composite while they
    // rebuild. The entries are already gone, so a RemoveCollider call in between changes nothing
    // and starts no regeneration.
    m_Leaving = true;
    for (Collider2D* member : members)
        member->CreateShapes(nullptr);
    m_ColliderPaths.clear();
    m_Leaving = false;
    Super::Deactivate(operation);
}

void CompositeCollider2D::CreateShapes(Rigidbody2D* ignoredBody)
{
    // In manual mode the setters and EntryChanged stop here: m_Dirty records that something
    // changed, and no shapes are built.
    if (m_GenerationType == kManual)
        return;
    Super::CreateShapes(ignoredBody);
}

void CompositeCollider2D::SetOffset(const Vector2f& offset)
{
    const float dx = offset.x - m_Offset.x, dy = offset.y - m_Offset.y;
    // The offset is baked into m_CompositePaths, so a move of more than 1e-5 units (1e-10 squared)
    // needs a new union. The difference must be taken before the base class gets the new offset.
    if (dx * dx + dy * dy > 1e-10f)
        m_Dirty = true;
    Super::SetOffset(offset);
}

void CompositeCollider2D::SetGeometryType(int type)
{
    if (type == m_GeometryType)
        return;
    m_GeometryType = type;
    m_Dirty = true;
    CreateShapes(nullptr);
}

void CompositeCollider2D::SetVertexDistance(float distance)
{
    if (std::fabs(distance - m_VertexDistance) <= 1e-6f)
        return;
    // m_Dirty is left as it is, because the distance matters when shapes are made from the cached
    // outlines, not in the union.
    m_VertexDistance = distance;
    CreateShapes(nullptr);
}

void CompositeCollider2D::SetEdgeRadius(float radius)
{
    if (std::fabs(radius - m_EdgeRadius) <= 1e-6f)
        return;
    // std::clamp would hand NaN back, so NaN is turned into 0 first; -3 becomes 0 too.
    m_EdgeRadius = std::isnan(radius) ? 0.0f : std::clamp(radius, 0.0f, 1000000.0f);
    m_Dirty = true;
    CreateShapes(nullptr);
}

void CompositeCollider2D::GenerateGeometry()
{
    if (m_GenerationType == kManual)
        m_Dirty = true;
    Super::CreateShapes(nullptr);
}

// The entry comes back without paths, so a member whose new outline is unusable contributes
// nothing instead of its old shape. The reference goes stale when m_ColliderPaths grows or
// shrinks.
SubCollider& CompositeCollider2D::FindOrAddEntry(Collider2D& collider)
{
    for (SubCollider& entry : m_ColliderPaths)
        if (entry.m_Collider.GetInstanceID() == collider.GetInstanceID())
        {
            entry.m_ColliderPaths.clear();
            return entry;
        }
    m_ColliderPaths.push_back(SubCollider());
    m_ColliderPaths.back().m_Collider = PPtr<Collider2D>(&collider);
    return m_ColliderPaths.back();
}

void CompositeCollider2D::EntryChanged()
{
    m_Dirty = true;
    if (!m_SuppressRegeneration)
        CreateShapes(nullptr);
}

// Takes polygon shapes and passes over other types. The pieces are united, so a concave outline
// split into convex polygons becomes whole again. With no usable piece the entry stays empty, and
// EntryChanged still runs.
void CompositeCollider2D::AddColliderShapes(Collider2D& collider, const dynamic_array<b2Shape*>& shapes)
{
    using namespace CompositeCollider2DDetail;
    SubCollider& entry = FindOrAddEntry(collider);
    ClipperLib::Clipper clipper;
    bool any = false;
    for (const b2Shape* shape : shapes)
    {
        if (shape->GetType() != b2Shape::e_polygon)
            continue;
        const b2PolygonShape& polygon = *static_cast<const b2PolygonShape*>(shape);
        Path path;
        bool bad = false;
        for (int32 i = 0; i < polygon.m_count && !bad; ++i)
        {
            IntPoint p;
            bad = !ToClippable(polygon.m_vertices[i].x, p.X) || !ToClippable(polygon.m_vertices[i].y, p.Y);
            if (!bad)
                path.push_back(p);
        }
        if (bad)
        {
            WarningString("A 2D collider path has a point out of range and is treated as empty.");
            continue;
        }
        clipper.AddPath(ToClipper(path), ClipperLib::ptSubject, true);
        any = true;
    }
    if (any)
        Union(clipper, ClipperLib::pftNonZero, entry.m_ColliderPaths);
    EntryChanged();
}

void CompositeCollider2D::AddColliderPaths(Collider2D& collider, const Paths& paths)
{
    using namespace CompositeCollider2DDetail;
    SubCollider& entry = FindOrAddEntry(collider);
    // Even-odd filling makes a path inside another a hole whatever its winding: a 4 by 4 square
    // around a 2 by 2 square keeps an area of 12. A lone path needs no union and is stored
    // unchanged.
    if (paths.size() > 1)
    {
        ClipperLib::Clipper clipper;
        AddPaths(clipper, paths, ClipperLib::ptSubject, 3);
        Union(clipper, ClipperLib::pftEvenOdd, entry.m_ColliderPaths);
    }
    else if (paths.size() == 1)
    {
        if (IsClippablePath2D(paths[0]))
            entry.m_ColliderPaths = paths;
        else
            WarningString("A 2D collider path has a point out of range and is treated as empty.");
    }
    EntryChanged();
}

void CompositeCollider2D::RemoveCollider(Collider2D& collider)
{
    for (size_t i = 0; i < m_ColliderPaths.size(); ++i)
        if (m_ColliderPaths[i].m_Collider.GetInstanceID() == collider.GetInstanceID())
        {
            m_ColliderPaths.erase(m_ColliderPaths.begin() + static_cast<std::ptrdiff_t>(i));
            EntryChanged();
            return;
        }
}

bool CompositeCollider2D::BuildShapes(dynamic_array<b2Shape*>& shapes, const Matrix4x4f& matrix)
{
    using namespace CompositeCollider2DDetail;
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return false;
    if (m_Dirty)
    {
        m_CompositePaths.Clear();
        if (!m_ColliderPaths.empty())
        {
            ClipperLib::Clipper clipper;
            for (const SubCollider& entry : m_ColliderPaths)
                AddPaths(clipper, entry.m_ColliderPaths, ClipperLib::ptClip, 1);
            Paths result;
            Union(clipper, ClipperLib::pftNonZero, result);
            m_Dirty = false;
            if (result.empty())
                return false;
            // The matrix moves only the offset; member points are taken as they stand, so they
            // must already be in the space the shapes are built in. A value of 15000000 with
            // origin.x at 2 gives 3.5.
            const Vector3f origin = matrix.MultiplyPoint3(Vector3f(m_Offset.x, m_Offset.y, 0));
            m_CompositePaths.SetPathCount(static_cast<int>(result.size()));
            Polygon2D::TPath converted(kMemTempAlloc);
            for (size_t i = 0; i < result.size(); ++i)
            {
                converted.clear();
                for (const IntPoint& p : result[i])
                    converted.push_back(Vector2f(origin.x + static_cast<float>(p.X) * 1e-7f,
                                                 origin.y + static_cast<float>(p.Y) * 1e-7f));
                m_CompositePaths.SetPath(static_cast<int>(i), converted);
            }
        }
    }
    if (m_GeometryType == kPolygons)
    {
        // Identity and a zero offset are passed because the cached outlines already include the
        // offset; applying it here would move the polygons twice.
        Matrix4x4f identity;
        identity.SetIdentity();
        int status = m_GeometryInvalid;
        const bool made = BuildPolygonShapesFromPaths(m_CompositePaths.GetPaths(), identity, Vector2f(0, 0),
                                                      std::max(m_VertexDistance, 0.005f),
                                                      m_EdgeRadius + b2_solverSettings.contactOffset, shapes, status);
        m_GeometryInvalid = status;
        return made;
    }
    if (m_GeometryType != kOutlines)
        return false;
    // A squared distance. The default 0.0005 squares to 2.5e-7, so the floor of 2.5e-5 wins and
    // points within 0.005 units merge; a distance of 0.1 gives 0.01.
    const float weld = std::max(m_VertexDistance * m_VertexDistance, 2.5e-5f);
    bool any = false;
    std::vector<b2Vec2> points;
    for (const Polygon2D::TPath& path : m_CompositePaths.GetPaths())
    {
        if (path.size() < 3)
            continue;
        points.clear();
        for (const Vector2f& p : path)
        {
            // Compares with the last point kept, not the last one read, so a run of tiny steps
            // still yields a point once it adds up.
            if (!points.empty())
            {
                const float dx = p.x - points.back().x, dy = p.y - points.back().y;
                if (dx * dx + dy * dy <= weld)
                    continue;
            }
            points.push_back(b2Vec2(p.x, p.y));
        }
        // The loop also joins the last point to the first, so points at the end that lie too near
        // the start go as well.
        while (points.size() >= 3)
        {
            const b2Vec2 d = points.front() - points.back();
            if (d.x * d.x + d.y * d.y > weld)
                break;
            points.pop_back();
        }
        if (points.size() < 3)
            continue;
        // The caller gets the chain through shapes. CreateLoop copies the points, so the buffer
        // can be reused for the next path.
        b2ChainShape* chain = new b2ChainShape();
        chain->CreateLoop(points.data(), static_cast<int32>(points.size()));
        chain->m_radius = m_EdgeRadius + b2_solverSettings.contactOffset;
        shapes.push_back(chain);
        any = true;
    }
    return any;
}

template <class TransferFunction> void CompositeCollider2D::Transfer(TransferFunction& transfer)
{
    // Both the member entries and the united outlines are stored, so after a load BuildShapes can
    // use the outlines without a union unless m_Dirty is set. m_Dirty itself is not stored;
    // AwakeAfterLoad sets it for some modes.
    Super::Transfer(transfer);
    transfer.Transfer(m_GeometryType, "m_GeometryType", 0x800000);
    transfer.Transfer(m_GenerationType, "m_GenerationType", 0x800000);
    transfer.Transfer(m_EdgeRadius, "m_EdgeRadius", 0x800000);
    transfer.Transfer(m_ColliderPaths, "m_ColliderPaths", 0x800000);
    PolygonCollider2DStoredPaths stored{&m_CompositePaths.GetPaths()};
    transfer.Transfer(stored, "m_CompositePaths", 0x800000);
    transfer.Transfer(m_VertexDistance, "m_VertexDistance", 0x800000);
}

IMPLEMENT_OBJECT_SERIALIZE(CompositeCollider2D)
