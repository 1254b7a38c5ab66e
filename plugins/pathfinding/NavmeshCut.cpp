/*
 * Keeps the static list of navmesh cuts and answers where a cut lies, whether it has changed and
 * which outline it removes. A cut enters the list when enabled, stays there while disabled and
 * leaves it on destruction, after the destroyed listeners have run. RequiresUpdate compares the
 * live transform and enabled state with what NotifyUpdated last stored, so the two work as a pair
 * around a tile reload. GetContour turns the shape into loops of integer points on the XZ plane,
 * with GetBounds supplying the matching world box. Mesh outlines come from ComputeMeshContour, are
 * cached on the cut and use scratch tables shared by all cuts.
 */
#include "plugins/pathfinding/NavmeshCut.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/GL.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Object.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/VectorMath.h"

namespace ClipperLib
{
void DefineClass(ro2ded::ClassBuilder<IntPoint>& c)
{
    // The coordinates are the library's own 64-bit type, read natively only.
    c.Name(Pathfinding::kPathfindingAssembly, "ClipperLib", "IntPoint");
}
} // namespace ClipperLib

namespace Pathfinding
{
using DazazEngine::Bounds;
using DazazEngine::Matrix4x4;
using DazazEngine::Vector3;

namespace
{
// Packs both components into one 64-bit key, so different pairs never share a key before hashing:
// (1, 2) becomes 4294967298. The direction of an edge matters, and (2, 1) gives another key.
struct Int2Hash
{
    size_t operator()(const Int2& v) const
    {
        // y goes through uint32_t first because a negative y would otherwise be sign-extended and
        // flip the upper half that holds x.
        return std::hash<int64_t>()((static_cast<int64_t>(v.x) << 32) ^ static_cast<uint32_t>(v.y));
    }
};
struct Int2Eq
{
    bool operator()(const Int2& a, const Int2& b) const { return Int2::Equal(a, b); }
};
// Scratch tables of the outline walk, shared by all cuts: outlines are
// computed one at a time on the main thread.
std::unordered_map<Int2, int32_t, Int2Hash, Int2Eq> edgeTable;
// Maps a border vertex to the next vertex along the border. A value of -1 means the walk has
// already used that step.
std::unordered_map<int32_t, int32_t> pointerTable;

// Infinity makes the squared distance to any real position infinite, so it exceeds every finite
// updateDistance without needing a separate flag.
constexpr float kNoPosition = std::numeric_limits<float>::infinity();
} // namespace

void NavmeshCutDelegate::DefineClass(ro2ded::ClassBuilder<NavmeshCutDelegate>& c)
{
    DefineDelegate(c, kPathfindingAssembly, kPathfindingNamespace, "NavmeshCutDelegate");
}

System::Collections::Generic::List<NavmeshCut*>* NavmeshCut::Active()
{
    if (activeCuts == nullptr)
        activeCuts = ro2ded::New<System::Collections::Generic::List<NavmeshCut*>>();
    return activeCuts;
}

// Fetches the transform on first use, so the bounds and outline methods also work on a cut whose
// Awake has not run.
DazazEngine::Transform* NavmeshCut::CachedTransform()
{
    if (cachedTransform == nullptr)
        cachedTransform = get_transform();
    return cachedTransform;
}

void NavmeshCut::Register(NavmeshCut* cut)
{
    // Disabling keeps a cut listed, so enabling it again must not list it
    // twice (a destroyed cut would stay behind).
    auto* all = Active();
    for (int32_t i = 0; i < all->get_Count(); i++)
        if (all->get_Item(i) == cut)
            return;
    all->Add(cut);
}

void NavmeshCut::Unregister(NavmeshCut* cut)
{
    // By reference: a cut being destroyed no longer equals itself as an
    // engine object.
    auto* all = Active();
    for (int32_t i = 0; i < all->get_Count(); i++)
        if (all->get_Item(i) == cut)
        {
            all->RemoveAt(i);
            // Register lists a cut at most once, so the search can stop here; going on would also
            // skip an entry, since the removal shifted the later ones down.
            return;
        }
}

// Hands out the live list, not a copy. Registering or destroying a cut changes it under a caller
// that is still looping over it.
System::Collections::Generic::List<NavmeshCut*>* NavmeshCut::GetAll()
{
    return Active();
}

System::Collections::Generic::List<NavmeshCut*>* NavmeshCut::GetAllInRange(Bounds b)
{
    auto* found = ListPool<NavmeshCut*>::Claim();
    auto* all = Active();
    for (int32_t i = 0; i < all->get_Count(); i++)
    {
        NavmeshCut* cut = all->get_Item(i);
        // Disabled cuts stay listed, so they have to be filtered out here.
        if (cut->get_enabled() && Intersects(b, cut->GetBounds()))
            found->Add(cut);
    }
    return found;
}

// Two boxes overlap only if their ranges overlap on all three axes. The comparisons include
// equality, so boxes that merely touch count: x ranges 0 to 1 and 1 to 2 intersect.
bool NavmeshCut::Intersects(Bounds a, Bounds b)
{
    const Vector3 amin = a.get_min(), amax = a.get_max(), bmin = b.get_min(), bmax = b.get_max();
    return amin.x <= bmax.x && amax.x >= bmin.x && amin.y <= bmax.y && amax.y >= bmin.y && amin.z <= bmax.z &&
           amax.z >= bmin.z;
}

void NavmeshCut::AddDestroyedListener(NavmeshCutDelegate* handler)
{
    std::atomic_ref<NavmeshCutDelegate*> field(cutDestroyed);
    NavmeshCutDelegate* seen = field.load();
    // A failed exchange writes the current value into seen, so the next round combines the handler
    // with the newest listeners and a concurrent change is not lost. The weak form may also fail
    // for no reason, which the loop absorbs.
    while (!field.compare_exchange_weak(seen, ro2ded::Combine(seen, handler)))
    {
    }
}

void NavmeshCut::RemoveDestroyedListener(NavmeshCutDelegate* handler)
{
    std::atomic_ref<NavmeshCutDelegate*> field(cutDestroyed);
    NavmeshCutDelegate* seen = field.load();
    // Same retry scheme as in AddDestroyedListener: the removal is recomputed from the freshly
    // read value until no other change came in between.
    while (!field.compare_exchange_weak(seen, ro2ded::Remove(seen, handler)))
    {
    }
}

void NavmeshCut::Awake()
{
    cachedTransform = get_transform();
    lastPosition = Vector3{kNoPosition, kNoPosition, kNoPosition};
    lastRotation = cachedTransform->TransformGetRotation();
}

void NavmeshCut::OnDestroy()
{
    // The field is read once into a local, so a listener removed between the test and the call
    // cannot turn it into null. Listeners run while the cut is still listed and its last bounds
    // are still readable.
    if (NavmeshCutDelegate* listeners = std::atomic_ref<NavmeshCutDelegate*>(cutDestroyed).load())
        listeners->Invoke(this);
    Unregister(this);
}

bool NavmeshCut::RequiresUpdate()
{
    const bool enabled = get_enabled();
    // Switching on or off counts as a change by itself: the tiles must gain or lose the hole even
    // if the cut never moved.
    if (wasEnabled != enabled)
        return true;
    // Both states are off at this point, so movement of a disabled cut is ignored until it is
    // enabled again.
    if (!wasEnabled)
        return false;
    DazazEngine::Transform* t = CachedTransform();
    const Vector3 d = t->TransformGetPosition() - lastPosition;
    // Compares squares to avoid a root. With updateDistance 0.4 the limit is 0.16: a move of (0.3,
    // 0, 0.3) gives 0.18 and needs an update, while (0.3, 0, 0) gives 0.09 and does not.
    if (d.x * d.x + d.y * d.y + d.z * d.z > updateDistance * updateDistance)
        return true;
    if (!useRotation)
        return false;
    return DazazEngine::Quaternion::QuaternionAngle(lastRotation, t->TransformGetRotation()) > updateRotationDistance;
}

// Stores the state that RequiresUpdate measures against. Call it after the tiles under the
// previous bounds were reloaded, because it overwrites lastBounds, the only record of where the
// old hole is.
void NavmeshCut::NotifyUpdated()
{
    wasEnabled = get_enabled();
    // A disabled cut keeps its old position and bounds; enabling it later is detected through
    // wasEnabled alone.
    if (!wasEnabled)
        return;
    DazazEngine::Transform* t = CachedTransform();
    lastPosition = t->TransformGetPosition();
    lastBounds = GetBounds();
    if (useRotation)
        lastRotation = t->TransformGetRotation();
}

// Makes the distance test in RequiresUpdate succeed for an enabled cut. NotifyUpdated ends the
// effect by storing the real position again.
void NavmeshCut::ForceUpdate()
{
    lastPosition = Vector3{kNoPosition, kNoPosition, kNoPosition};
}

Bounds NavmeshCut::GetBounds()
{
    DazazEngine::Transform* t = CachedTransform();
    const Matrix4x4 L = t->TransformGetLocalToWorldMatrix();
    auto grown = [&](Vector3 start, std::initializer_list<Vector3> corners)
    {
        // Starts as a zero-size box on the first transformed point. Starting from a default box
        // would wrongly pull the world origin into the result.
        Bounds b{L.Matrix4x4MultiplyPoint3x4(start), Vector3{0, 0, 0}};
        for (const Vector3& c : corners)
            b.Encapsulate(L.Matrix4x4MultiplyPoint3x4(c));
        return b;
    };
    Bounds b{};
    const float w = rectangleSize.x, l = rectangleSize.y, h = height, r = circleRadius;
    switch (shape)
    {
    case Rectangle:
        // A rotated box is no longer aligned with the axes, so all eight corners are transformed
        // and enclosed. Without rotation the size can be used directly.
        if (useRotation)
            return grown(center + Vector3{-w, -h, -l} * 0.5f,
                         {center + Vector3{w, -h, -l} * 0.5f, center + Vector3{w, -h, l} * 0.5f,
                          center + Vector3{-w, -h, l} * 0.5f, center + Vector3{-w, h, -l} * 0.5f,
                          center + Vector3{w, h, -l} * 0.5f, center + Vector3{w, h, l} * 0.5f,
                          center + Vector3{-w, h, l} * 0.5f});
        b.BoundsConstruct(t->TransformGetPosition() + center, Vector3{w, h, l});
        return b;
    case Circle:
        b.BoundsConstruct(useRotation ? L.Matrix4x4MultiplyPoint3x4(center) : t->TransformGetPosition() + center,
                          Vector3{r * 2, h, r * 2});
        return b;
    case CustomMesh:
    {
        // A destroyed mesh counts as none.
        if (!DazazEngine::Object::ObjectToBool(mesh))
            return b;
        const Bounds raw = mesh->MeshGetBounds();
        if (useRotation)
        {
            // meshScale is applied to the mesh's own box before the matrix, the same order in
            // which GetContour scales the vertices.
            Bounds mb{};
            mb.BoundsConstruct(raw.get_center() * meshScale, raw.get_size() * meshScale);
            const Vector3 mn = mb.get_min(), mx = mb.get_max();
            // The box centre is only a seed. It lies inside the eight corners added next, so it
            // does not enlarge the result.
            b = grown(center + mb.get_center(),
                      {center + Vector3{mx.x, mx.y, mx.z}, center + Vector3{mn.x, mx.y, mx.z},
                       center + Vector3{mn.x, mx.y, mn.z}, center + Vector3{mx.x, mx.y, mn.z},
                       center + Vector3{mx.x, mn.y, mx.z}, center + Vector3{mn.x, mn.y, mx.z},
                       center + Vector3{mn.x, mn.y, mn.z}, center + Vector3{mx.x, mn.y, mn.z}});
            Vector3 size = b.get_size();
            // The corners already include the transform's scale, so the minimum height is scaled
            // too: height 2 with a vertical scale of 3 gives at least 6.
            size.y = std::max(size.y, height * t->TransformGetLossyScale().y);
            b.set_size(size);
            return b;
        }
        Vector3 size = raw.get_size() * meshScale;
        // A flat mesh still gets a volume: size (2, 0, 2) with meshScale 1.5 and height 1 becomes
        // (3, 1, 3).
        size.y = std::max(size.y, height);
        b.BoundsConstruct(t->TransformGetPosition() + center + raw.get_center() * meshScale, size);
        return b;
    }
    default:
        ro2ded::RaiseExceptionByName(ro2ded::GetCorlib(), "System", "Exception",
                                     "The navmesh cut has a shape it does not know");
    }
}

// Projects onto the ground plane: the height is dropped and the world z becomes the point's Y.
ClipperLib::IntPoint NavmeshCut::ToIntPoint(Vector3 v)
{
    const Int3 i = Int3::FromVector3(v);
    return ClipperLib::IntPoint(i.x, i.z);
}

// Reverses ToIntPoint except for the height, which comes back as 0 and must be set by the caller.
Vector3 NavmeshCut::FromIntPoint(ClipperLib::IntPoint p)
{
    return Int3::ToVector3(Int3(static_cast<int32_t>(p.X), 0, static_cast<int32_t>(p.Y)));
}

void NavmeshCut::GetContour(Outlines* output)
{
    ro2ded::NullCheck(output);
    // Fewer than three corners enclose no area. The corrected value is written back to the field,
    // whatever the shape.
    if (circleResolution < 3)
        circleResolution = 3;
    if (circleResolution > kMostCircleCorners)
    {
        // Lowered where it is kept: said once per value set.
        GameLog::LogWarning(System::String::New("NavmeshCut.circleResolution " + std::to_string(circleResolution) +
                                                " is more than " + std::to_string(kMostCircleCorners) + " corners; " +
                                                std::to_string(kMostCircleCorners) + " are used"));
        circleResolution = kMostCircleCorners;
    }
    DazazEngine::Transform* t = CachedTransform();
    const Vector3 P = t->TransformGetPosition();
    const Matrix4x4 L = t->TransformGetLocalToWorldMatrix();
    // With useRotation the full matrix applies, including scale. Without it only the position is
    // added, so the transform's rotation and scale have no effect on the outline.
    auto place = [&](Vector3 local) { return useRotation ? L.Matrix4x4MultiplyPoint3x4(local) : local + P; };
    switch (shape)
    {
    case Rectangle:
    {
        Outline* loop = ListPool<ClipperLib::IntPoint>::Claim();
        const float w = rectangleSize.x, l = rectangleSize.y;
        // The corners follow the perimeter; swapping two of them would make the loop cross itself.
        // Size (4, 2) gives (-2, -1), (2, -1), (2, 1), (-2, 1) around the centre.
        for (const Vector3& c : {Vector3{-w, 0, -l}, Vector3{w, 0, -l}, Vector3{w, 0, l}, Vector3{-w, 0, l}})
            loop->Add(ToIntPoint(place(center + c * 0.5f)));
        output->Add(loop);
        break;
    }
    case Circle:
    {
        const int32_t n = circleResolution;
        Outline* loop = ListPool<ClipperLib::IntPoint>::Claim(n);
        const float pi = 3.14159265f;
        for (int32_t i = 0; i < n; i++)
        {
            // Spreads the corners evenly over a full turn. With n = 6 and radius 1, i = 1 gives
            // about 1.047 and the offset (0.5, 0, 0.866). The last corner does not repeat the
            // first, since loops close implicitly.
            const float angle = (static_cast<float>(2 * i) * pi) / static_cast<float>(n);
            loop->Add(ToIntPoint(place(center + Vector3{std::cos(angle), 0, std::sin(angle)} * circleRadius)));
        }
        output->Add(loop);
        break;
    }
    case CustomMesh:
    {
        // The outline is recomputed only when another mesh is assigned or none was computed yet.
        // Editing the vertices of the same mesh object needs an explicit call to
        // ComputeMeshContour.
        if (mesh != lastMesh || meshContours == nullptr)
        {
            ComputeMeshContour();
            lastMesh = mesh;
        }
        if (meshContours == nullptr)
            break;
        const bool upsideDown = Vector3::Vector3Dot(t->TransformGetUp(), Vector3::Vector3Up()) < 0;
        for (System::ArrayOf<Vector3>* contour : *meshContours)
        {
            const int32_t n = contour->get_Length();
            Outline* loop = ListPool<ClipperLib::IntPoint>::Claim(n);
            for (int32_t i = 0; i < n; i++)
            {
                // Cached contours are in the mesh's own unscaled coordinates, so meshScale, center
                // and the transform can change without a new border walk.
                const Vector3 v = contour->Data()[i];
                loop->Add(ToIntPoint(useRotation ? L.Matrix4x4MultiplyPoint3x4(center + v * meshScale)
                                                 : (P + center) + v * meshScale));
            }
            if (upsideDown)
                loop->Reverse();
            output->Add(loop);
        }
        break;
    }
    // An unknown shape adds no loop here, whereas GetBounds raises an exception for it.
    default:
        break;
    }
}

// Finds the mesh's border as closed loops. An edge shared by two triangles runs once in each
// direction, so an edge without its reverse lies on the border. Triangles (0, 1, 2) and (0, 2, 3)
// share 2-0 and 0-2; what remains is 0-1, 1-2, 2-3, 3-0, which is walked as the loop 0, 1, 2, 3.
void NavmeshCut::ComputeMeshContour()
{
    if (!DazazEngine::Object::ObjectToBool(mesh))
        return;
    // The tables are shared, so entries left from another mesh would appear as edges of this one.
    edgeTable.clear();
    pointerTable.clear();
    System::ArrayOf<Vector3>* V = mesh->MeshGetVertices();
    System::ArrayOf<int32_t>* source = mesh->MeshGetTriangles();
    const int32_t vertexCount = V == nullptr ? 0 : V->get_Length();
    // Works on a local copy because the winding pass below reorders indices.
    std::vector<int32_t> I(source == nullptr ? 0 : static_cast<size_t>(source->get_Length()));
    for (size_t i = 0; i < I.size(); i++)
        I[i] = source->Data()[i];
    // Whole triangles whose corners the mesh has; anything else is skipped.
    const size_t usable = I.size() - I.size() % 3;
    // Expects i to be the first index of a whole triangle; the loops guarantee that by stopping at
    // usable.
    auto valid = [&](size_t i)
    {
        return I[i] >= 0 && I[i] < vertexCount && I[i + 1] >= 0 && I[i + 1] < vertexCount && I[i + 2] >= 0 &&
               I[i + 2] < vertexCount;
    };
    for (size_t i = 0; i < usable; i += 3)
    {
        if (!valid(i))
            continue;
        // Gives the triangles one common winding seen from above. If two neighbours wound
        // differently, their shared edge would run the same way in both and be taken for a border.
        if (VectorMath::IsClockwiseXZ(V->Data()[I[i]], V->Data()[I[i + 1]], V->Data()[I[i + 2]]))
            std::swap(I[i], I[i + 2]);
        edgeTable[Int2(I[i], I[i + 1])] = static_cast<int32_t>(i);
        edgeTable[Int2(I[i + 1], I[i + 2])] = static_cast<int32_t>(i);
        edgeTable[Int2(I[i + 2], I[i])] = static_cast<int32_t>(i);
    }
    // Needs the finished edge table: tested during the first pass, an edge whose neighbour comes
    // later would look like a border.
    for (size_t i = 0; i < usable; i += 3)
    {
        if (!valid(i))
            continue;
        for (int32_t e = 0; e < 3; e++)
        {
            const int32_t a = I[i + e], b = I[i + (e + 1) % 3];
            if (edgeTable.find(Int2(b, a)) == edgeTable.end())
                pointerTable[a] = b;
        }
    }
    auto* loops = ro2ded::New<System::Collections::Generic::List<System::ArrayOf<Vector3>*>>();
    auto* buffer = ListPool<Vector3>::Claim();
    for (int32_t s0 = 0; s0 < vertexCount; s0++)
    {
        // Vertices inside the mesh have no entry. Those already used by an earlier loop have -1,
        // which leaves the buffer empty and adds nothing.
        if (pointerTable.find(s0) == pointerTable.end())
            continue;
        buffer->Clear();
        int32_t s = s0;
        while (true)
        {
            // A border vertex without an outgoing border edge (an open or
            // non-manifold border) ends the loop there.
            auto found = pointerTable.find(s);
            if (found == pointerTable.end())
                break;
            const int32_t next = found->second;
            if (next == -1)
                break;
            // Marking the step as used before moving on guarantees that the walk ends and that a
            // loop is not collected again from another of its vertices.
            found->second = -1;
            buffer->Add(V->Data()[s]);
            if (next == s0)
                break;
            s = next;
        }
        if (buffer->get_Count() > 0)
        {
            // The pooled buffer is cleared for the next loop, so the points need an array of their
            // own.
            auto* loop = System::ArrayOf<Vector3>::New(buffer->get_Count());
            for (int32_t i = 0; i < buffer->get_Count(); i++)
                loop->Data()[i] = buffer->get_Item(i);
            loops->Add(loop);
        }
    }
    ListPool<Vector3>::Release(buffer);
    // A mesh without a border gives an empty array rather than null, so GetContour does not repeat
    // the computation on its next call.
    meshContours = loops->ToArray();
}

void NavmeshCut::DrawGizmos()
{
    CachedTransform();
    Outlines* outlines = ListPool<Outline*>::Claim();
    GetContour(outlines);
    DazazEngine::Gizmos::set_color(cutGizmoColor);
    const Bounds b = GetBounds();
    const float y0 = b.get_min().y;
    const Vector3 up{0, b.get_max().y - y0, 0};
    for (int32_t o = 0; o < outlines->get_Count(); o++)
    {
        Outline* loop = outlines->get_Item(o);
        const int32_t n = loop->get_Count();
        for (int32_t j = 0; j < n; j++)
        {
            Vector3 p = FromIntPoint(loop->get_Item(j));
            // The modulo joins the last point to the first: with four points, j = 3 connects to
            // point 0.
            Vector3 q = FromIntPoint(loop->get_Item((j + 1) % n));
            p.y = y0;
            q.y = y0;
            DazazEngine::Gizmos::DrawLine(p, q);
            DazazEngine::Gizmos::DrawLine(p + up, q + up);
            DazazEngine::Gizmos::DrawLine(p, p + up);
            DazazEngine::Gizmos::DrawLine(q, q + up);
        }
    }
    ListPool<Outline*>::Release(outlines);
}

void NavmeshCut::DrawGizmosSelected()
{
    // Moves nine tenths of the way to a faint white, so the alpha becomes 1 + (0.2 - 1) * 0.9 =
    // 0.28 and the scene stays visible through the filled box.
    DazazEngine::Gizmos::set_color(DazazEngine::Color::Lerp(cutGizmoColor, DazazEngine::Color{1, 1, 1, 0.2f}, 0.9f));
    const Bounds b = GetBounds();
    DazazEngine::Gizmos::DrawCube(b.get_center(), b.get_size());
    DazazEngine::Gizmos::DrawWireCube(b.get_center(), b.get_size());
}

void NavmeshCut::DefineClass(ro2ded::ClassBuilder<NavmeshCut>& c)
{
    using C = NavmeshCut;
    // The drawing methods are registered under the engine's message names OnDrawGizmos and
    // OnDrawGizmosSelected, by which the engine finds them; renaming those strings would stop the
    // drawing.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "NavmeshCut")
        .Parent<DazazEngine::MonoBehaviour>()
        .Attribute<DazazEngine::ComponentMenuAttribute>(
            []() -> Ro2DedObject* {
                return ro2ded::New<DazazEngine::ComponentMenuAttribute>(
                    System::String::New("Pathfinding/Navmesh/Navmesh Cut"));
            })
        .Field("shape", &C::shape)
        .Field("mesh", &C::mesh)
        .Field("rectangleSize", &C::rectangleSize)
        .Field("circleRadius", &C::circleRadius)
        .Field("circleResolution", &C::circleResolution)
        .Field("height", &C::height)
        .Field("meshScale", &C::meshScale)
        .Field("center", &C::center)
        .Field("updateDistance", &C::updateDistance)
        .Field("dualCut", &C::dualCut)
        .Field("cutsAdditions", &C::cutsAdditions)
        .Field("updateRotationDistance", &C::updateRotationDistance)
        .Field("useRotation", &C::useRotation)
        .Field("meshContours", &C::meshContours, ro2ded::kFieldPrivate)
        .Field("cachedTransform", &C::cachedTransform, ro2ded::kFieldPrivate)
        .Field("lastMesh", &C::lastMesh, ro2ded::kFieldPrivate)
        .Field("lastPosition", &C::lastPosition, ro2ded::kFieldPrivate)
        .Field("lastRotation", &C::lastRotation, ro2ded::kFieldPrivate)
        .Field("wasEnabled", &C::wasEnabled, ro2ded::kFieldPrivate)
        .Field("lastBounds", &C::lastBounds, ro2ded::kFieldPrivate)
        .StaticField("activeCuts", &C::activeCuts)
        .StaticField("cutDestroyed", &C::cutDestroyed)
        .Constructor<>()
        .Method("Awake", &C::Awake)
        .Method("OnEnable", &C::OnEnable)
        .Method("OnDestroy", &C::OnDestroy)
        .Method("OnDrawGizmos", &C::DrawGizmos)
        .Method("OnDrawGizmosSelected", &C::DrawGizmosSelected)
        .Method("OnCutApplied", &C::OnCutApplied)
        .Method("GetAll", &C::GetAll)
        .Method("GetAllInRange", &C::GetAllInRange)
        .Method("Intersects", &C::Intersects)
        .Method("AddDestroyedListener", &C::AddDestroyedListener)
        .Method("RemoveDestroyedListener", &C::RemoveDestroyedListener)
        .Method("RequiresUpdate", &C::RequiresUpdate)
        .Method("NotifyUpdated", &C::NotifyUpdated)
        .Method("ForceUpdate", &C::ForceUpdate)
        .Method("GetLastBounds", &C::GetLastBounds)
        .Method("GetBounds", &C::GetBounds)
        .Method("GetContour", &C::GetContour)
        .Method("ComputeMeshContour", &C::ComputeMeshContour)
        .Method("ToIntPoint", &C::ToIntPoint)
        .Method("FromIntPoint", &C::FromIntPoint);
}
} // namespace Pathfinding
