/*
 * Turns a collider's outlines into convex solver polygons, or into integer paths for a composite
 * collider. When sprite tiling applies, the outlines are first tiled and united; for solver
 * polygons they are then transformed, welded, cut into triangles by the GLU tessellator and merged
 * back into convex pieces. The tessellator's callbacks share one Tessellation object, in which
 * vertices are known by index. Setting a path rebuilds through RefreshShapes, which sanitizes the
 * points first, while a tiling change rebuilds from the points as they stand.
 */
#include "Runtime/Physics2D/PolygonCollider2D.h"

#include <GL/glu.h>

#include <cmath>
#include <deque>
#include <vector>

#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteColliderTiling.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Physics2D/CompositeCollider2D.h"
#include "Runtime/Physics2D/Physics2DPaths.h"
#include "Runtime/Physics2DSolver/b2Shape.h"
#include "Runtime/Renderers/RendererBounds.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/serialize/ObjectSerialize.h"
#include "Runtime/serialize/TypeTreeConverters.h"

IMPLEMENT_REGISTER_CLASS(PolygonCollider2D, 60, kClassSealed);

namespace PolygonCollider2DDetail
{
// The float machine epsilon, used below as the shortest hull edge and the smallest hull area that
// still count.
constexpr float kEpsilon = 1.1920929e-7f;
// Squared, so the limit is a distance of 1,000,000 from the origin.
constexpr float kMaxDistanceSquared = 1000000000000.0f;
// Coordinates this close to zero are zero: ten times the float epsilon.
constexpr float kSnapToZero = 0.0000011920929f;

// What the tessellator hands back: every vertex (input and intersections)
// and the triangles as index triples.
struct Tessellation
{
    // A deque, because appending to it leaves existing elements where they are: the coordinate
    // pointers given to gluTessVertex stay good while TessCombine adds vertices.
    std::deque<std::array<GLdouble, 3>> vertices;
    std::vector<int> triangles;
    // Corners of the triangle being received; TessVertex moves them to the list once there are
    // three.
    int pending[3] = {0, 0, 0};
    int pendingCount = 0;
    bool failed = false;
};

// TessBegin can ignore the primitive type because registering an edge-flag callback, even an empty
// one, makes GLU send separate triangles only, never fans or strips. Without TessEdgeFlag the
// grouping by three in TessVertex would be wrong.
void TessBegin(GLenum, void*) {}
void TessEdgeFlag(GLboolean, void*) {}
void TessVertex(void* vertex, void* data)
{
    Tessellation& t = *static_cast<Tessellation*>(data);
    // The vertex pointer is not an address but the vertex's index, cast to a pointer when it was
    // handed to GLU.
    t.pending[t.pendingCount++] = static_cast<int>(reinterpret_cast<intptr_t>(vertex));
    if (t.pendingCount == 3)
    {
        t.triangles.insert(t.triangles.end(), t.pending, t.pending + 3);
        t.pendingCount = 0;
    }
}
// Called where contours cross or vertices coincide. The new vertex goes at the end of the list and
// its index is returned in pointer form, like those of the input vertices. The blend weights are
// ignored because a vertex carries nothing but its position.
void TessCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* data)
{
    Tessellation& t = *static_cast<Tessellation*>(data);
    t.vertices.push_back({coords[0], coords[1], 0.0});
    *out = reinterpret_cast<void*>(static_cast<intptr_t>(t.vertices.size() - 1));
}
void TessEnd(void*) {}
void TessError(GLenum, void* data)
{
    static_cast<Tessellation*>(data)->failed = true;
}

// Twice the signed area of the triangle o, a, b: positive for a counter-clockwise turn, 0 for
// points in line. With (0,0), (1,0), (0,1) it is 1.
double Cross(const std::array<GLdouble, 3>& o, const std::array<GLdouble, 3>& a, const std::array<GLdouble, 3>& b)
{
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
}

// Expects counter-clockwise order, where no corner may turn right. The small negative margin lets
// corners that are straight but for rounding pass.
bool IsConvex(const Tessellation& t, const std::vector<int>& polygon)
{
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i)
        if (Cross(t.vertices[polygon[i]], t.vertices[polygon[(i + 1) % n]], t.vertices[polygon[(i + 2) % n]]) < -1e-12)
            return false;
    return true;
}

// Joins two counter-clockwise polygons along a shared edge when the result
// is convex and within the solver's vertex limit.
bool TryMerge(const Tessellation& t, const std::vector<int>& a, const std::vector<int>& b, std::vector<int>& merged)
{
    // The two ends of the shared edge are counted in both polygons, hence the 2: two triangles
    // make 3 + 3 - 2 = 4 vertices.
    if (a.size() + b.size() - 2 > static_cast<size_t>(b2_maxPolygonVertices))
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        const int p = a[i], q = a[(i + 1) % a.size()];
        for (size_t j = 0; j < b.size(); ++j)
        {
            // Both polygons run counter-clockwise, so an edge p to q in one appears as q to p in
            // the other. For a = {0,1,2} and b = {0,2,3} the match is p = 2, q = 0, and the result
            // is {0,1,2,3}.
            if (b[j] != q || b[(j + 1) % b.size()] != p)
                continue;
            // a from q round to p, then b's vertices between p and q.
            merged.clear();
            for (size_t k = 0; k < a.size(); ++k)
                merged.push_back(a[(i + 1 + k) % a.size()]);
            for (size_t k = 2; k < b.size(); ++k)
                merged.push_back(b[(j + k) % b.size()]);
            // The first shared edge decides; no other is tried. On false, merged may still hold
            // the rejected polygon, so it is only meaningful after true.
            return IsConvex(t, merged);
        }
    }
    return false;
}

// Triangles grown into convex pieces of at most 8 vertices, greedily.
std::vector<std::vector<int>> MergeTriangles(const Tessellation& t)
{
    std::vector<std::vector<int>> pieces;
    for (size_t i = 0; i + 2 < t.triangles.size(); i += 3)
    {
        std::vector<int> tri = {t.triangles[i], t.triangles[i + 1], t.triangles[i + 2]};
        // TryMerge and IsConvex rely on counter-clockwise order, so a clockwise triangle has two
        // corners swapped.
        if (Cross(t.vertices[tri[0]], t.vertices[tri[1]], t.vertices[tri[2]]) < 0)
            std::swap(tri[1], tri[2]);
        pieces.push_back(std::move(tri));
    }
    std::vector<int> merged;
    // The scan starts afresh after each merge, since the erase shifts the indices and a grown
    // piece may now fit one that was passed over. It ends because every merge leaves one piece
    // fewer.
    for (bool again = true; again;)
    {
        again = false;
        for (size_t i = 0; i < pieces.size() && !again; ++i)
            for (size_t j = i + 1; j < pieces.size() && !again; ++j)
                if (TryMerge(t, pieces[i], pieces[j], merged))
                {
                    pieces[i] = merged;
                    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(j));
                    again = true;
                }
    }
    return pieces;
}
} // namespace PolygonCollider2DDetail

// Tells whether the points, once welded, span a usable convex hull. It is the hull that is
// measured, so neither the order of the points nor a dent in the outline causes a rejection.
bool IsValidPolygon2D(const Vector2f* points, int count, float weldSquared)
{
    using PolygonCollider2DDetail::kEpsilon;
    if (count < 3 || count > b2_maxPolygonVertices)
        return false;
    Vector2f kept[b2_maxPolygonVertices];
    int n = 0;
    for (int i = 0; i < count; ++i)
    {
        bool unique = true;
        for (int j = 0; j < n && unique; ++j)
        {
            const float dx = points[i].x - kept[j].x, dy = points[i].y - kept[j].y;
            // Compared with every point kept so far, not just the previous one.
            unique = dx * dx + dy * dy >= weldSquared;
        }
        if (unique)
            kept[n++] = points[i];
    }
    if (n < 3)
        return false;
    // Gift wrapping from the rightmost point (lowest on a tie).
    int start = 0;
    // An extreme point is certain to be a hull corner, which the wrapping needs to find its way
    // back to the start.
    for (int i = 1; i < n; ++i)
        if (kept[i].x > kept[start].x || (kept[i].x == kept[start].x && kept[i].y < kept[start].y))
            start = i;
    int hull[b2_maxPolygonVertices + 1];
    int m = 0;
    for (int current = start;;)
    {
        // Keeps the write within hull's nine entries and ends the walk if rounding stops it from
        // returning to the start.
        if (m > b2_maxPolygonVertices)
            return false;
        hull[m++] = current;
        int next = 0;
        for (int j = 1; j < n; ++j)
        {
            if (next == current)
            {
                next = j;
                continue;
            }
            const Vector2f r = kept[next] - kept[current], v = kept[j] - kept[current];
            const float c = r.x * v.y - r.y * v.x;
            // A negative cross product puts j to the right of the current candidate, so j is
            // further out, and the walk runs counter-clockwise. Among points in line the farthest
            // wins: from (2,0), (2,2) beats (2,1), which is left out of the hull.
            if (c < 0 || (c == 0 && v.x * v.x + v.y * v.y > r.x * r.x + r.y * r.y))
                next = j;
        }
        current = next;
        if (next == start)
            break;
    }
    if (m < 3 || m > b2_maxPolygonVertices)
        return false;
    Vector2f mean(0, 0);
    for (int i = 0; i < m; ++i)
    {
        const Vector2f e = kept[hull[(i + 1) % m]] - kept[hull[i]];
        if (e.x * e.x + e.y * e.y <= kEpsilon * kEpsilon)
            return false;
        mean = mean + kept[hull[i]];
    }
    // Measuring the area from the mean keeps the products small for a polygon far from the origin,
    // so less precision is lost. A unit square gives four triangles of 0.25 each, 1 in total.
    mean = mean * (1.0f / static_cast<float>(m));
    float area = 0;
    for (int i = 0; i < m; ++i)
    {
        const Vector2f a = kept[hull[i]] - mean, b = kept[hull[(i + 1) % m]] - mean;
        area += 0.5f * (a.x * b.y - a.y * b.x);
    }
    // The finite test also turns away coordinates that overflowed or were NaN.
    return std::isfinite(area) && area > kEpsilon;
}

// Appends one shape for each convex piece and returns whether any was added. The shapes are
// allocated here and pass to the caller through the array. status is written only when a piece is
// rejected, and is otherwise left as the caller set it.
bool BuildPolygonShapesFromPaths(const Polygon2D::TPaths& paths, const Matrix4x4f& matrix, const Vector2f& offset,
                                 float weld, float radius, dynamic_array<b2Shape*>& shapes, int& status)
{
    using namespace PolygonCollider2DDetail;
    const float weldSquared = weld * weld;
    Tessellation t;
    GLUtesselator* tess = gluNewTess();
    if (tess == nullptr)
        return false;
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&TessBegin));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(&TessEdgeFlag));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&TessVertex));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&TessCombine));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(&TessEnd));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(&TessError));
    // With the odd rule a region is solid when an odd number of contours enclose it, so a path
    // inside another cuts a hole whichever way either one winds.
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessNormal(tess, 0, 0, 1);

    // Each usable path's points, transformed and welded, before the
    // tessellator sees any of them.
    std::vector<std::vector<Vector2f>> contours;
    for (const Polygon2D::TPath& path : paths)
    {
        if (path.size() < 3)
            continue;
        std::vector<Vector2f> kept;
        kept.reserve(path.size());
        bool dropped = false;
        for (const Vector2f& point : path)
        {
            const Vector3f p = matrix.MultiplyPoint3(Vector3f(point.x + offset.x, point.y + offset.y, 0));
            // One bad or far-off point discards its whole path, as leaving out just that point
            // would change the outline. Other paths are still used.
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) ||
                p.x * p.x + p.y * p.y + p.z * p.z > kMaxDistanceSquared)
            {
                dropped = true;
                break;
            }
            const Vector2f q(std::fabs(p.x) < kSnapToZero ? 0.0f : p.x, std::fabs(p.y) < kSnapToZero ? 0.0f : p.y);
            if (!kept.empty())
            {
                const float dx = q.x - kept.back().x, dy = q.y - kept.back().y;
                // Measured from the last point kept, not the last one read. With a weld of 0.1 and
                // points at x = 0, 0.06 and 0.12, the second is dropped and the third stays.
                if (dx * dx + dy * dy <= weldSquared)
                    continue;
            }
            kept.push_back(q);
        }
        if (!dropped && kept.size() >= 3)
            contours.push_back(std::move(kept));
    }
    if (contours.empty())
    {
        gluDeleteTess(tess);
        return false;
    }
    // All input vertices are stored before tessellation, in contour order, so the running index
    // below matches them. Contours of 4 and 3 points take 0 to 3 and 4 to 6, and the first vertex
    // from TessCombine becomes 7.
    for (const std::vector<Vector2f>& contour : contours)
        for (const Vector2f& p : contour)
            t.vertices.push_back({p.x, p.y, 0.0});
    gluTessBeginPolygon(tess, &t);
    int index = 0;
    for (const std::vector<Vector2f>& contour : contours)
    {
        gluTessBeginContour(tess);
        for (size_t i = 0; i < contour.size(); ++i, ++index)
            gluTessVertex(tess, t.vertices[index].data(), reinterpret_cast<void*>(static_cast<intptr_t>(index)));
        gluTessEndContour(tess);
    }
    // GLU does its work in this call and runs the callbacks from it, so the triangles and the
    // failed flag can be read only afterwards.
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    if (t.failed)
        return false;

    // The array may already hold shapes, so success is judged by its growth.
    const size_t before = shapes.size();
    for (const std::vector<int>& piece : MergeTriangles(t))
    {
        Vector2f vertices[b2_maxPolygonVertices];
        int n = 0;
        for (int id : piece)
        {
            const Vector2f v(static_cast<float>(t.vertices[id][0]), static_cast<float>(t.vertices[id][1]));
            if (n > 0)
            {
                // Welded again because tessellation can add crossing points very near other
                // vertices, and narrowing to float can bring two together.
                const float dx = v.x - vertices[n - 1].x, dy = v.y - vertices[n - 1].y;
                if (dx * dx + dy * dy <= weldSquared)
                    continue;
            }
            if (n < b2_maxPolygonVertices)
                vertices[n++] = v;
        }
        if (n < 3 || !IsValidPolygon2D(vertices, n, weldSquared))
        {
            // Only this piece is skipped; the others still become shapes, so the call can return
            // true with status set to 2.
            status = 2;
            continue;
        }
        b2Vec2 points[b2_maxPolygonVertices];
        for (int i = 0; i < n; ++i)
            points[i].Set(vertices[i].x, vertices[i].y);
        b2PolygonShape* shape = new b2PolygonShape();
        shape->Set(points, n);
        shape->m_radius = radius;
        shapes.push_back(shape);
    }
    return shapes.size() > before;
}

PolygonCollider2D::PolygonCollider2D(MemoryLabel label, ObjectCreationMode mode)
    : Collider2D(label, mode), m_Points(label), m_AutoTiling(false)
{
}

PolygonCollider2D::~PolygonCollider2D() = default;

void PolygonCollider2D::InitializeClass()
{
    RegisterMessageHandler<&PolygonCollider2D::OnSpriteTilingPropertyChange>(kSpriteTilingPropertyChange, nullptr);
    // Data saved under the field name m_Poly still loads into m_Points.
    RegisterRenamedField("PolygonCollider2D", "m_Poly", "m_Points");
}

void PolygonCollider2D::Reset()
{
    Super::Reset();
    m_AutoTiling = false;
    m_Points.Clear();
}

void PolygonCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Points.SanitizePoints();
}

void PolygonCollider2D::TakeTilingFromRenderer()
{
    TakeRendererSpriteTiling(GetGameObjectPtr(), m_SpriteTilingProperty);
}

// Chooses a starting outline: the sprite's own if one can be generated, otherwise a regular
// pentagon fitted to the renderer's bounds, or of radius 1 without them. Only points and tiling
// are set; no shapes are built here.
void PolygonCollider2D::ResetFromContext()
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return;
    SpriteRenderer* renderer = go->QueryComponent<SpriteRenderer>();
    if (renderer != nullptr)
        if (Sprite* sprite = PPtr<Sprite>::FromInstanceID(renderer->GetSpriteID()).Get())
        {
            m_Points.GenerateFromSprite(sprite, Vector2f(0, 0), 200, true, 0.25f);
            if (m_Points.GetPathCount() > 0)
            {
                TakeTilingFromRenderer();
                return;
            }
        }
    AABB bounds;
    float r = 1.0f;
    Vector2f centre(0, 0);
    if (GameObjectRendererLocalBounds(*go, bounds))
    {
        r = std::max(bounds.m_Extent.x, bounds.m_Extent.y);
        // Written as a negated test so that NaN falls back to 1 as well as zero.
        if (!(r > 0))
            r = 1.0f;
        centre = Vector2f(bounds.m_Center.x, bounds.m_Center.y);
    }
    CreatePrimitive(5, Vector2f(r, r), centre, false);
    TakeTilingFromRenderer();
}

void PolygonCollider2D::RefreshShapes()
{
    m_Points.SanitizePoints();
    CreateShapes(nullptr);
}

// Starts at the top and goes counter-clockwise: 4 sides with scale (1,1) and no offset give (0,1),
// (-1,0), (0,-1), (1,0). All earlier paths are replaced. With refresh false the shapes stay as
// they were until something else rebuilds them.
void PolygonCollider2D::CreatePrimitive(int sides, const Vector2f& scale, const Vector2f& offset, bool refresh)
{
    Polygon2D::TPath path(kMemTempAlloc);
    const float step = 6.2831855f / static_cast<float>(sides);
    for (int i = 0; i < sides; ++i)
    {
        const float theta = static_cast<float>(i) * step;
        path.push_back(Vector2f(offset.x - scale.x * std::sin(theta), offset.y + scale.y * std::cos(theta)));
    }
    m_Points.Clear();
    m_Points.SetPathCount(1);
    m_Points.SetPath(0, path);
    if (refresh)
        RefreshShapes();
}

// Replaces the first path only and keeps the others; a polygon without paths changes nothing.
void PolygonCollider2D::SetTiledPath(const Polygon2D& polygon)
{
    if (polygon.GetPathCount() == 0)
        return;
    m_Points.SetPath(0, polygon.GetPath(0));
    RefreshShapes();
}

void PolygonCollider2D::SetAutoTiling(bool value)
{
    if (value == m_AutoTiling)
        return;
    m_AutoTiling = value;
    CreateShapes(nullptr);
}

void PolygonCollider2D::OnSpriteTilingPropertyChange(const SpriteTilingProperty* property)
{
    if (TakeSpriteTiling(m_SpriteTilingProperty, property))
        CreateShapes(nullptr);
}

// Writes the tiled and united outline to out and returns false if nothing is left of it. The
// result leaves out m_Offset and the matrix, which both callers apply later; applying them here
// too would count them twice.
bool PolygonCollider2D::TiledPaths(Polygon2D::TPaths& out)
{
    const SpriteTilingInfo info = TilingInfoOf(m_SpriteTilingProperty);
    ColliderPaths input(kMemTempAlloc), tiled(kMemTempAlloc);
    for (const Polygon2D::TPath& path : m_Points.GetPaths())
        input.push_back(path);
    JobFence fence;
    ScheduleColliderTiling(fence, info, 3, input, tiled, kWeldTolerance);
    // The job works on locals of this method, so it must finish before tiled is read or the method
    // returns.
    SyncJobFence(fence);
    Polygon2D adapted(kMemTempAlloc);
    adapted.SetPathCount(static_cast<int>(tiled.size()));
    for (size_t i = 0; i < tiled.size(); ++i)
        adapted.SetPath(static_cast<int>(i), tiled[i]);
    Matrix4x4f identity;
    identity.SetIdentity();
    Paths integer, united;
    CompositePathsFromPolygon(adapted, integer, identity, Vector2f(0, 0));
    // Uniting joins neighbouring tiles into one outline. Tiles left overlapping would turn into
    // holes under the odd winding rule used for the shapes.
    UniteCompositePaths(integer, united);
    if (united.empty())
        return false;
    Polygon2D result(kMemTempAlloc);
    CompositePathsToPolygon(united, result, 0.0000001f);
    out = result.GetPaths();
    return true;
}

// An inactive or missing game object just yields no shapes, while a first path of two points or
// fewer, or an empty tiling result, goes through SetGeometryInvalid.
bool PolygonCollider2D::BuildShapes(dynamic_array<b2Shape*>& shapes, const Matrix4x4f& matrix)
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return false;
    if (m_Points.GetPathCount() == 0 || m_Points.GetPath(0).size() <= 2)
        return SetGeometryInvalid();
    // Declared outside the branch because paths may point to it until the shapes are built.
    Polygon2D::TPaths tiled(kMemTempAlloc);
    const Polygon2D::TPaths* paths = &m_Points.GetPaths();
    if (TilingApplies())
    {
        if (!TiledPaths(tiled))
            return SetGeometryInvalid();
        paths = &tiled;
    }
    int status = m_GeometryInvalid;
    const bool made = BuildPolygonShapesFromPaths(*paths, matrix, m_Offset, kWeldTolerance,
                                                  b2_solverSettings.contactOffset, shapes, status);
    m_GeometryInvalid = status;
    return made;
}

// Applies the same checks as BuildShapes but delivers integer paths. Untiled outlines are
// converted directly; tiled ones get the matrix and offset in this second conversion and are then
// united again.
bool PolygonCollider2D::GetCompositePaths(Paths& paths, const Matrix4x4f& matrix)
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return false;
    if (m_Points.GetPathCount() == 0 || m_Points.GetPath(0).size() <= 2)
        return SetGeometryInvalid();
    if (TilingApplies())
    {
        Polygon2D::TPaths tiled(kMemTempAlloc);
        if (!TiledPaths(tiled))
            return SetGeometryInvalid();
        Polygon2D adapted(kMemTempAlloc);
        adapted.SetPathCount(static_cast<int>(tiled.size()));
        for (size_t i = 0; i < tiled.size(); ++i)
            adapted.SetPath(static_cast<int>(i), tiled[i]);
        Paths integer;
        CompositePathsFromPolygon(adapted, integer, matrix, m_Offset);
        UniteCompositePaths(integer, paths);
    }
    else
        CompositePathsFromPolygon(m_Points, paths, matrix, m_Offset);
    return !paths.empty();
}

template <class TransferFunction> void PolygonCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SpriteTilingProperty, "m_SpriteTilingProperty", 0x800011);
    transfer.Transfer(m_AutoTiling, "m_AutoTiling", 0x800000);
    // Pads after the single-byte bool so that the points start on an aligned position; the order
    // of these calls is the stored layout.
    transfer.Align();
    // Wraps a pointer to the live paths, so loading fills m_Points directly.
    PolygonCollider2DStoredPaths stored{&m_Points.GetPaths()};
    transfer.Transfer(stored, "m_Points");
}

IMPLEMENT_OBJECT_SERIALIZE(PolygonCollider2D)
