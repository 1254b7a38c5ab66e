/*
 * Cuts obstacle outlines out of a tile's triangles in the x-z plane and can then improve the
 * resulting triangulation. CutTileMesh gathers the outlines in range, clips each triangle against
 * those that touch it, triangulates what is left, takes heights from the source triangle's plane
 * and merges points at equal positions. If a point falls on a constrained edge, the whole call
 * starts again with the outlines shifted. RefineTriangles rewrites an index array in place and
 * matches edges by vertex index, so it depends on that merging. The thread-local containers are
 * scratch space shared by calls on one thread.
 */
#include <cmath>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Debug.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/ConstrainedDelaunay.h"
#include "plugins/pathfinding/IntRect.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/NavmeshAddition.h"
#include "plugins/pathfinding/NavmeshCut.h"
#include "plugins/pathfinding/NavmeshTileCutter.h"
#include "plugins/pathfinding/VoxelHelpers.h"

namespace Pathfinding
{
using DazazEngine::Bounds;

namespace
{
struct Int3Key
{
    size_t operator()(const Int3& v) const
    {
        // Widening to 64 bits comes before the multiplication: a 32-bit coordinate times a factor
        // below 2^27 stays within 2^58, while a 32-bit product would overflow. Different positions
        // may still share a hash, and Int3Same then separates them.
        return std::hash<int64_t>()((static_cast<int64_t>(v.x) * 73856093) ^ (static_cast<int64_t>(v.y) * 19349663) ^
                                    (static_cast<int64_t>(v.z) * 83492791));
    }
};
struct Int3Same
{
    bool operator()(const Int3& a, const Int3& b) const { return Int3::Equal(a, b); }
};

// Working data of the cutting, reused from call to call; tile rebuilds run
// one at a time on the thread that runs the manager's work items.
thread_local ClipperLib::Clipper clipper;
// Maps a position in the unmerged vertex list to an index in the merged one. It only grows, so
// entries past the current list are left over from earlier calls and mean nothing.
thread_local std::vector<int32_t> vertexRemap(32);
thread_local std::unordered_map<Int3, int32_t, Int3Key, Int3Same> vertexIndexByPosition;
// Maps a directed edge to the slot in the index array, not the vertex, of the triangle's third
// corner. From the slot RefineTriangles gets both the neighbouring triangle and the corner to
// rewrite.
thread_local std::unordered_map<int64_t, int32_t> edgeOpposite;

// Packs a into the high half and b into the low half, so the two directions of an edge get
// different keys: (1, 2) gives 4294967298 and (2, 1) gives 8589934593. The unsigned cast keeps a
// negative b from spilling its sign into the high half.
int64_t DirectedEdge(int32_t a, int32_t b)
{
    return (static_cast<int64_t>(a) << 32) | static_cast<uint32_t>(b);
}

// Heights of new points from the plane of the source triangle.
struct HeightPlane
{
    Int3 A, B, C;
    // Twice the signed area of the triangle in the x-z plane. At divides by it, so a caller must
    // rule out zero first, as cutTriangle does.
    double det = 0;

    HeightPlane(Int3 a, Int3 b, Int3 c) : A(a), B(b), C(c)
    {
        det = (static_cast<double>(B.z) - C.z) * (static_cast<double>(A.x) - C.x) +
              (static_cast<double>(C.x) - B.x) * (static_cast<double>(A.z) - C.z);
    }
    // Weighs the corner heights by barycentric coordinates; the third weight is what remains to 1.
    // With A (0,0,0), B (10,10,0) and C (0,0,10), det is 100, and the point x 5, z 0 gets weights
    // 0.5, 0.5 and 0, so its height is 5.
    int32_t At(int64_t x, int64_t z) const
    {
        const double wA = ((static_cast<double>(B.z) - C.z) * (static_cast<double>(x) - C.x) +
                           (static_cast<double>(C.x) - B.x) * (static_cast<double>(z) - C.z)) /
                          det;
        const double wB = ((static_cast<double>(C.z) - A.z) * (static_cast<double>(x) - C.x) +
                           (static_cast<double>(A.x) - C.x) * (static_cast<double>(z) - C.z)) /
                          det;
        return RoundHalfEvenToInt(wA * A.y + wB * B.y + (1 - wA - wB) * C.y);
    }
};

// One cut outline moved by the tile offset, with the rectangle and height range that let
// cutTriangle reject it without clipping.
struct ContourInfo
{
    ClipperLib::Path points;
    IntRect rect;
    // Here x holds the lowest and y the highest height of the cut's box; neither is a ground
    // coordinate.
    Int2 heights;
    bool split = false;
    bool cutsAdditions = false;
};
} // namespace

// Callers must go by the two counts, not the array lengths: output arrays passed in are reused
// when long enough, and after too many failed attempts the outputs are the input arrays
// themselves. Each retry passes perturbation one higher.
void NavmeshTileCutter::CutTileMesh(System::ArrayOf<Int3>* verts, System::ArrayOf<int32_t>* tris,
                                    System::ArrayOf<Int3>*& outVerts, System::ArrayOf<int32_t>*& outTris,
                                    int32_t& outVertexCount, int32_t& outIndexCount, System::ArrayOf<Int3>* shape,
                                    Int3 offset, Bounds bounds, int32_t passes, int32_t perturbation)
{
    if (verts == nullptr || tris == nullptr || verts->get_Length() == 0 || tris->get_Length() == 0)
    {
        outVertexCount = outIndexCount = 0;
        // New empty arrays are handed out so that the outputs are not null even when the inputs
        // are.
        outTris = System::ArrayOf<int32_t>::New(0);
        outVerts = System::ArrayOf<Int3>::New(0);
        return;
    }
    const bool intersect = (passes & IntersectShape) != 0;
    if (intersect && shape == nullptr)
        ro2ded::RaiseExceptionByName(ro2ded::GetCorlib(), "System", "Exception",
                                     "Intersecting with a shape needs the shape");
    ClipperLib::Path shapePoints;
    if (intersect)
        for (const Int3& p : *shape)
            shapePoints.emplace_back(static_cast<int64_t>(p.x) + offset.x, static_cast<int64_t>(p.z) + offset.z);

    // The first vertex seeds the rectangle; the length check above guarantees that it exists.
    IntRect vertexRect(verts->Data()[0].x, verts->Data()[0].z, verts->Data()[0].x, verts->Data()[0].z);
    for (const Int3& v : *verts)
        vertexRect = vertexRect.ExpandToContain(v.x, v.z);

    std::vector<Int3> vertexList;
    vertexList.reserve(static_cast<size_t>(verts->get_Length()) * 2);
    std::vector<int32_t> indexList;
    indexList.reserve(static_cast<size_t>(tris->get_Length()));
    // Reversed output makes outer rings come back with Orientation false and holes with true. The
    // SplitInside pass below sorts its paths by exactly this.
    clipper.ReverseSolution(true);
    clipper.StrictlySimple(true);

    // When intersecting with the shape is the only pass, cuts play no part and the list comes
    // straight from the pool. Either way this call must release it on each path out.
    System::Collections::Generic::List<NavmeshCut*>* cuts =
        passes == IntersectShape ? ListPool<NavmeshCut*>::Claim() : NavmeshCut::GetAllInRange(bounds);
    // Ends the chain of retries. Starting from 0, the attempts 0 to 10 really cut, and the next
    // one hands back the input.
    if (perturbation >= 11)
    {
        GameLog::LogError(System::String::New(
            "Navmesh cutting failed even with the cuts moved a little; the tile is left uncut. Passes: " +
            std::to_string(passes)));
        DazazEngine::Debug::Break();
        outVerts = verts;
        outTris = tris;
        outVertexCount = verts->get_Length();
        outIndexCount = tris->get_Length();
        ListPool<NavmeshCut*>::Release(cuts);
        return;
    }
    // The fixed seed makes a rebuild of the same tile with the same cuts draw the same shifts.
    // Dropping one bit in draw keeps the value non-negative, so the remainder taken below is too.
    std::mt19937 random(0);
    auto draw = [&] { return static_cast<int32_t>(random() >> 1); };

    std::vector<ContourInfo> contours;
    auto* buffer = ListPool<NavmeshCut::Outline*>::Claim();
    for (int32_t c = 0; c < cuts->get_Count(); c++)
    {
        NavmeshCut* cut = cuts->get_Item(c);
        const Bounds box = cut->GetBounds();
        const Int3 mn = Int3::FromVector3(box.get_min()) + offset;
        const Int3 mx = Int3::FromVector3(box.get_max()) + offset;
        if (!IntRect::Intersects(IntRect(mn.x, mn.z, mx.x, mx.z), vertexRect))
            continue;
        int64_t px = 0, pz = 0;
        if (perturbation >= 1)
        {
            const int64_t k = perturbation;
            // The shift grows with the attempt and is never zero, since values from 0 up are
            // raised by one. For k = 2 the six possible results are -6, -4, -2, 1, 3 and 5.
            px = (draw() % 6) * k - 3 * k;
            if (px >= 0)
                px++;
            pz = (draw() % 6) * k - 3 * k;
            if (pz >= 0)
                pz++;
        }
        buffer->Clear();
        cut->GetContour(buffer);
        for (int32_t i = 0; i < buffer->get_Count(); i++)
        {
            NavmeshCut::Outline* loop = buffer->get_Item(i);
            ContourInfo info;
            if (loop->get_Count() == 0)
                GameLog::LogError(System::String::New("A navmesh cut gave an empty outline"));
            else
            {
                for (int32_t j = 0; j < loop->get_Count(); j++)
                {
                    const ClipperLib::IntPoint p = loop->get_Item(j);
                    info.points.emplace_back(p.X + offset.x + px, p.Y + offset.z + pz);
                }
                const ClipperLib::IntPoint first = loop->get_Item(0);
                // The rectangle starts from the unshifted first point and then grows over the
                // shifted ones, so it may be slightly larger than the outline but never smaller.
                info.rect = IntRect(static_cast<int32_t>(first.X + offset.x), static_cast<int32_t>(first.Y + offset.z),
                                    static_cast<int32_t>(first.X + offset.x), static_cast<int32_t>(first.Y + offset.z));
                for (const ClipperLib::IntPoint& p : info.points)
                    info.rect = info.rect.ExpandToContain(static_cast<int32_t>(p.X), static_cast<int32_t>(p.Y));
                info.heights = Int2(mn.y, mx.y);
                info.split = cut->dualCut;
                info.cutsAdditions = cut->cutsAdditions;
            }
            // An empty outline is stored as well; cutTriangle passes over it because it has no
            // points. The points were copied above, so the loop can go back to the pool.
            contours.push_back(std::move(info));
            ListPool<ClipperLib::IntPoint>::Release(loop);
        }
    }
    ListPool<NavmeshCut::Outline*>::Release(buffer);

    System::Collections::Generic::List<NavmeshAddition*>* additions = NavmeshAddition::GetAllInRange(bounds);
    // Seven slots are enough: a triangle has three corners, and each of the four clips against a
    // straight line adds at most one to a convex polygon.
    auto* clipA = System::ArrayOf<Int3>::New(7);
    auto* clipB = System::ArrayOf<Int3>::New(7);
    const Int3 extent = Int3::FromVector3(bounds.get_extents());
    // Extents are half sizes, so doubling them gives the full width and depth of the tile.
    const int32_t sx = extent.x * 2, sz = extent.z * 2;

    std::vector<int32_t> relevant;
    // Returns false when the call was retried with a larger perturbation.
    auto cutTriangle = [&](Int3 A, Int3 B, Int3 C, bool own) -> bool
    {
        IntRect triRect(A.x, A.z, A.x, A.z);
        triRect = triRect.ExpandToContain(B.x, B.z).ExpandToContain(C.x, C.z);
        const int32_t ymin = std::min({A.y, B.y, C.y}), ymax = std::max({A.y, B.y, C.y});
        relevant.clear();
        bool hasSplit = false;
        for (size_t i = 0; i < contours.size(); i++)
        {
            const ContourInfo& ci = contours[i];
            // Height ranges that merely touch count as overlapping: a triangle from 0 to 100 is
            // cut by a box from 100 to 300, but not by one from 101 to 300.
            if (ci.points.empty() || !IntRect::Intersects(ci.rect, triRect) || ymax < ci.heights.x ||
                ci.heights.y < ymin || !(own || ci.cutsAdditions))
                continue;
            relevant.push_back(static_cast<int32_t>(i));
            hasSplit = hasSplit || ci.split;
        }
        // Nothing touches this triangle, so subtracting would return it unchanged and there is no
        // split outline either. Copying it avoids the clipper. With a shape to intersect, the
        // passes must still run.
        if (own && (passes & SubtractAll) != 0 && relevant.empty() && !intersect)
        {
            const auto base = static_cast<int32_t>(vertexList.size());
            indexList.insert(indexList.end(), {base, base + 1, base + 2});
            vertexList.insert(vertexList.end(), {A, B, C});
            return true;
        }
        const HeightPlane plane(A, B, C);
        // A triangle without area in the ground plane gives no heights for
        // its pieces; it is dropped whole so that no index goes without a
        // vertex.
        if (plane.det == 0)
        {
            GameLog::LogWarning(System::String::New("A triangle without area was dropped from a cut tile"));
            return true;
        }
        ClipperLib::Path subject;
        bool clipped = false;
        if (own)
            subject = {ClipperLib::IntPoint(A.x, A.z), ClipperLib::IntPoint(B.x, B.z), ClipperLib::IntPoint(C.x, C.z)};
        else
        {
            clipA->At(0) = A;
            clipA->At(1) = B;
            clipA->At(2) = C;
            // The four calls clip against the two x sides and then the two z sides. Input and
            // output buffers swap each time, so after the fourth call the result is in clipA,
            // where the loop below reads it.
            int32_t n = VoxelHelpers::ClipPolygon(clipA, 3, clipB, 1, 0, 0);
            if (n > 0)
                n = VoxelHelpers::ClipPolygon(clipB, n, clipA, -1, sx, 0);
            if (n > 0)
                n = VoxelHelpers::ClipPolygon(clipA, n, clipB, 1, 0, 2);
            if (n > 0)
                n = VoxelHelpers::ClipPolygon(clipB, n, clipA, -1, sz, 2);
            if (n == 0)
                return true;
            for (int32_t i = 0; i < n; i++)
                subject.emplace_back(clipA->At(i).x, clipA->At(i).z);
            clipped = true;
        }
        // Each pass starts from the whole subject, not from the result of the pass before, and
        // appends its pieces to the same lists.
        for (int32_t bit = 0; bit < 16; bit++)
        {
            const int32_t pass = 1 << bit;
            if ((passes & pass) == 0)
                continue;
            ClipperLib::PolyTree tree;
            if (pass == SubtractAll)
            {
                clipper.Clear();
                clipper.AddPath(subject, ClipperLib::ptSubject, true);
                for (int32_t i : relevant)
                    clipper.AddPath(contours[i].points, ClipperLib::ptClip, true);
                // The even-odd rule fills the subject whichever way the triangle is wound, which
                // matters because the input winding is not checked here.
                clipper.Execute(ClipperLib::ctDifference, tree, ClipperLib::pftEvenOdd, ClipperLib::pftNonZero);
            }
            else if (pass == SplitInside)
            {
                if (!hasSplit)
                    continue;
                clipper.Clear();
                clipper.AddPath(subject, ClipperLib::ptSubject, true);
                for (int32_t i : relevant)
                    if (contours[i].split)
                        clipper.AddPath(contours[i].points, ClipperLib::ptClip, true);
                ClipperLib::Paths inside;
                clipper.Execute(ClipperLib::ctIntersection, inside, ClipperLib::pftEvenOdd, ClipperLib::pftNonZero);
                clipper.Clear();
                // The intersection may contain holes. Outer rings have Orientation false here and
                // become subjects, while holes are added as clips so that the difference below
                // takes them out again along with the outlines that do not split.
                for (const ClipperLib::Path& p : inside)
                    clipper.AddPath(p, ClipperLib::Orientation(p) ? ClipperLib::ptClip : ClipperLib::ptSubject, true);
                for (int32_t i : relevant)
                    if (!contours[i].split)
                        clipper.AddPath(contours[i].points, ClipperLib::ptClip, true);
                clipper.Execute(ClipperLib::ctDifference, tree, ClipperLib::pftEvenOdd, ClipperLib::pftNonZero);
            }
            else if (pass == IntersectShape)
            {
                clipper.Clear();
                clipper.AddPath(subject, ClipperLib::ptSubject, true);
                clipper.AddPath(shapePoints, ClipperLib::ptClip, true);
                clipper.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftEvenOdd, ClipperLib::pftNonZero);
            }
            else
                continue;

            auto vertexAt = [&](const ClipperLib::IntPoint& p)
            { return Int3(static_cast<int32_t>(p.X), plane.At(p.X, p.Y), static_cast<int32_t>(p.Y)); };
            for (ClipperLib::PolyNode* outer : tree.Childs)
            {
                // A piece with three corners and no hole is already a triangle and needs no
                // triangulation.
                if (outer->Childs.empty() && outer->Contour.size() == 3 && !clipped)
                {
                    for (const ClipperLib::IntPoint& p : outer->Contour)
                    {
                        indexList.push_back(static_cast<int32_t>(vertexList.size()));
                        vertexList.push_back(vertexAt(p));
                    }
                    continue;
                }
                std::vector<std::vector<ConstrainedDelaunay::Point>> loops;
                // Triangulate names points by their order across all loops, outer ring first and
                // then the holes. addLoop appends the vertices in that same order, so base + name
                // is the right index; changing one order without the other would scramble the
                // triangles.
                const auto base = static_cast<int32_t>(vertexList.size());
                auto addLoop = [&](const ClipperLib::Path& contour)
                {
                    std::vector<ConstrainedDelaunay::Point> loop;
                    for (const ClipperLib::IntPoint& p : contour)
                    {
                        loop.push_back({static_cast<double>(p.X), static_cast<double>(p.Y)});
                        vertexList.push_back(vertexAt(p));
                    }
                    loops.push_back(std::move(loop));
                };
                addLoop(outer->Contour);
                for (ClipperLib::PolyNode* hole : outer->Childs)
                    addLoop(hole->Contour);
                std::vector<ConstrainedDelaunay::Triangle> pieces;
                try
                {
                    pieces = ConstrainedDelaunay::Triangulate(loops);
                }
                catch (const PointOnConstrainedEdgeError&)
                {
                    GameLog::LogWarning(System::String::New(
                        "A point lies on a cut edge while retriangulating (pass bit " + std::to_string(bit) +
                        " of passes " + std::to_string(passes) + "); cutting again with the cuts moved slightly"));
                    // The nested call starts from the untouched input and fills the outputs
                    // itself. Everything gathered here is then worthless, and returning false
                    // makes the outer call stop without writing over them.
                    CutTileMesh(verts, tris, outVerts, outTris, outVertexCount, outIndexCount, shape, offset, bounds,
                                passes, perturbation + 1);
                    return false;
                }
                for (const ConstrainedDelaunay::Triangle& t : pieces)
                    for (int32_t name : t)
                        indexList.push_back(base + name);
            }
        }
        return true;
    };

    bool retried = false;
    const int32_t* ti = tris->Data();
    // One or two indices left over at the end are ignored, and a triangle naming a vertex outside
    // the array is skipped.
    for (int32_t i = 0; i + 2 < tris->get_Length() && !retried; i += 3)
    {
        const int32_t a = ti[i], b = ti[i + 1], c = ti[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= verts->get_Length() || b >= verts->get_Length() || c >= verts->get_Length())
            continue;
        retried = !cutTriangle(verts->Data()[a], verts->Data()[b], verts->Data()[c], true);
    }
    System::ArrayOf<Int3>* meshVerts = nullptr;
    for (int32_t m = 0; m < additions->get_Count() && !retried; m++)
    {
        System::ArrayOf<int32_t>* meshTris = nullptr;
        additions->get_Item(m)->GetMesh(offset, meshVerts, meshTris);
        if (meshTris == nullptr || meshVerts == nullptr)
            continue;
        for (int32_t i = 0; i + 2 < meshTris->get_Length() && !retried; i += 3)
        {
            const int32_t a = meshTris->At(i), b = meshTris->At(i + 1), c = meshTris->At(i + 2);
            if (a < 0 || b < 0 || c < 0 || a >= meshVerts->get_Length() || b >= meshVerts->get_Length() ||
                c >= meshVerts->get_Length())
                continue;
            retried = !cutTriangle(meshVerts->At(a), meshVerts->At(b), meshVerts->At(c), false);
        }
    }
    ListPool<NavmeshAddition*>::Release(additions);
    // The nested call has already written the outputs and notified its cuts; only this call's own
    // list remains to be released.
    if (retried)
    {
        ListPool<NavmeshCut*>::Release(cuts);
        return;
    }

    if (vertexRemap.size() < vertexList.size())
        vertexRemap.resize(std::max(vertexRemap.size() * 2, vertexList.size()));
    vertexIndexByPosition.clear();
    int32_t j = 0;
    // Merges equal positions in place. Positions P, Q, P, R give the remap 0, 1, 0, 2 and three
    // vertices. Since j never passes k, no entry is overwritten before it has been read.
    for (size_t k = 0; k < vertexList.size(); k++)
    {
        auto found = vertexIndexByPosition.emplace(vertexList[k], j);
        if (found.second)
        {
            vertexList[j] = vertexList[k];
            j++;
        }
        vertexRemap[k] = found.first->second;
    }
    outIndexCount = static_cast<int32_t>(indexList.size());
    // A longer array is kept as it is, so the slots after outIndexCount may hold old indices.
    if (outTris == nullptr || outTris->get_Length() < outIndexCount)
        outTris = System::ArrayOf<int32_t>::New(outIndexCount);
    for (int32_t k = 0; k < outIndexCount; k++)
        outTris->Data()[k] = vertexRemap[indexList[k]];
    outVertexCount = j;
    if (outVerts == nullptr || outVerts->get_Length() < j)
        outVerts = System::ArrayOf<Int3>::New(j);
    for (int32_t k = 0; k < j; k++)
        outVerts->Data()[k] = vertexList[k];
    // Reached only by an attempt that finished cutting, so cuts are not notified when the tile is
    // left uncut or when the work passed to a nested call.
    for (int32_t c = 0; c < cuts->get_Count(); c++)
        cuts->get_Item(c)->OnCutApplied();
    ListPool<NavmeshCut*>::Release(cuts);
}

// Gives all triangles one winding, then turns shared edges whose opposite angles are wide. Each
// turn replaces two triangles by two others, so indexCount stays the same and no vertex is added.
void NavmeshTileCutter::RefineTriangles(System::ArrayOf<Int3>* verts, System::ArrayOf<int32_t>* tris,
                                        int32_t& indexCount)
{
    if (indexCount % 3 != 0)
        ro2ded::RaiseExceptionByName(ro2ded::GetCorlib(), "System", "Exception",
                                     "The index count is not a whole number of triangles");
    edgeOpposite.clear();
    // This comes before the null checks, so null arrays are accepted when there is nothing to do.
    if (indexCount < 1)
        return;
    ro2ded::NullCheck(verts);
    int32_t* t = ro2ded::NullCheck(tris)->Data();
    const Int3* v = verts->Data();
    // The indices may be a tile's uncut input (when cutting gave up) or a
    // script's: every one must name a vertex before anything is turned.
    if (indexCount > tris->get_Length())
        ro2ded::RaiseIndexOutOfRangeException("The index count is larger than the index array");
    // The unsigned comparison also catches negative indices: -1 becomes 4294967295.
    for (int32_t s = 0; s < indexCount; s++)
        if (static_cast<uint32_t>(t[s]) >= static_cast<uint32_t>(verts->get_Length()))
            ro2ded::RaiseIndexOutOfRangeException("A triangle names a vertex the vertex array does not have");
    // Enters the three edges of the triangle starting at slot s. For corners 7, 8, 9 at s = 0,
    // edge 7 to 8 maps to slot 2, 8 to 9 to slot 0 and 9 to 7 to slot 1.
    auto record = [&](int32_t s)
    {
        edgeOpposite[DirectedEdge(t[s], t[s + 1])] = s + 2;
        edgeOpposite[DirectedEdge(t[s + 1], t[s + 2])] = s;
        edgeOpposite[DirectedEdge(t[s + 2], t[s])] = s + 1;
    };
    // Positive when o, a, b run counter-clockwise with x to the right and z up: (0,0), (1,0),
    // (0,1) gives 1.
    auto cross = [](Int3 o, Int3 a, Int3 b)
    {
        return (static_cast<int64_t>(b.z) - o.z) * (static_cast<int64_t>(a.x) - o.x) -
               (static_cast<int64_t>(b.x) - o.x) * (static_cast<int64_t>(a.z) - o.z);
    };
    for (int32_t s = 0; s < indexCount; s += 3)
    {
        // After this swap every triangle with area runs clockwise, so two neighbours walk their
        // shared edge in opposite directions. The lookup of (b, a) below relies on that, and the
        // swap must come before record.
        if (cross(v[t[s]], v[t[s + 1]], v[t[s + 2]]) >= 0)
            std::swap(t[s], t[s + 2]);
        record(s);
    }
    // This is a single sweep: a triangle already passed is not visited again, even if a later turn
    // changes it.
    for (int32_t s = 0; s < indexCount; s += 3)
        for (int32_t e = 0; e < 3; e++)
        {
            const int32_t a = t[s + e], b = t[s + (e + 1) % 3];
            const auto found = edgeOpposite.find(DirectedEdge(b, a));
            if (found == edgeOpposite.end())
                continue;
            const int32_t q = found->second;
            const int32_t p = s + (e + 2) % 3;
            const Int3 P = v[t[p]], A = v[a], B = v[b], Q = v[t[q]];
            // The line from P to Q must pass between A and B. Otherwise the four corners form no
            // convex shape and the turned triangles would overlap.
            if (cross(P, A, Q) > 0 || cross(P, B, Q) < 0)
                continue;
            auto flat = [](Int3 d) { return Int3(d.x, 0, d.z); };
            const float alpha = Int3::Angle(flat(B - P), flat(A - P));
            const float beta = Int3::Angle(flat(B - Q), flat(A - Q));
            // With alpha 2.5 the edge turns once beta exceeds about 1.283. Written as a negated
            // comparison, the test also leaves the edge alone if an angle is not a number.
            if (!(beta > 6.2831855f - 2 * alpha))
                continue;
            // Triangle A, B, P becomes A, Q, P, and its neighbour Q, B, A becomes Q, B, P. In the
            // neighbour, the slot two after Q holds A, because its shared edge runs from B to A.
            t[s + (e + 1) % 3] = t[q];
            const int32_t u = q - q % 3;
            t[u + (q % 3 + 2) % 3] = t[p];
            // Both triangles changed corners, so their edges must point at the new slots before
            // the sweep goes on.
            record(s);
            record(u);
        }
}
} // namespace Pathfinding
