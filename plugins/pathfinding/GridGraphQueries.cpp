// The grid graph's nearest-node, area and line-cast queries.
#include <cmath>
#include <limits>

#include "managed/engine/Mathf.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphUpdateObject.h"
#include "plugins/pathfinding/GridGraph.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/VectorMath.h"

namespace Pathfinding
{
using DazazEngine::Mathf;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

// Finds the node nearest to a point, the nodes inside an area, and whether a straight line crosses
// the grid unhindered. World points go through inverseMatrix into graph space, where a cell is one
// unit wide with its centre at a half, and results go back through matrix. Line casts clip the
// line to the grid, pick both end nodes with an unconstrained nearest query and then walk from
// cell to cell. The queries read the shared node array and do not change the nodes.
void GridGraph::CellOf(Vector3 position, int32_t& cx, int32_t& cz, float& fx, float& fz)
{
    const Vector3 p = inverseMatrix.Matrix4x4MultiplyPoint3x4(position);
    // Taking off a half puts cell centres on whole numbers: p.x = 3.7 gives fx = 3.2, which rounds
    // to cell 3.
    fx = p.x - 0.5f;
    fz = p.z - 0.5f;
    // A point outside is pulled to the border: with width 10, p.x = 12 gives fx = 11.5 and cell 9.
    // fx itself stays unclamped, because ClampedPosition needs the real distance. Callers check
    // HasCells first, since a width of 0 would make the upper limit -1.
    cx = Mathf::MathfClampInt(Mathf::MathfRoundToInt(fx), 0, width - 1);
    cz = Mathf::MathfClampInt(Mathf::MathfRoundToInt(fz), 0, depth - 1);
}

// Returns the world point of the cell that is nearest to the query in x and z, at the node's own
// height. For cell 9 and fx = 11.5 the clamp gives 9.5, and adding the half back gives 10, the
// cell's far edge.
Vector3 GridGraph::ClampedPosition(GraphNode* node, int32_t x, int32_t z, float fx, float fz)
{
    const float y = inverseMatrix.Matrix4x4MultiplyPoint3x4(Int3::ToVector3(node->position)).y;
    const Vector3 q{Mathf::MathfClamp(fx, x - 0.5f, x + 0.5f) + 0.5f, y,
                    Mathf::MathfClamp(fz, z - 0.5f, z + 0.5f) + 0.5f};
    return matrix.Matrix4x4MultiplyPoint3x4(q);
}

// Picks the cell by arithmetic, without a search. Constraint and hint have no effect, so the node
// may be unwalkable.
NNInfo GridGraph::GetNearestGrid(Vector3 position, NearestNodeConstraint*, GraphNode*)
{
    if (!HasCells())
        return NNInfo();
    int32_t cx, cz;
    float fx, fz;
    CellOf(position, cx, cz, fx, fz);
    GridNode* node = nodes->Data()[cz * width + cx];
    if (node == nullptr)
        return NNInfo();
    NNInfo result(node);
    result.clampedPosition = ClampedPosition(node, cx, cz, fx, fz);
    return result;
}

// Searches outward from the query's cell in rings until the extra rings after a find are done, the
// grid is left or the distance limit is reached. If nothing suits, the node is null and the
// clamped position zero.
NNInfo GridGraph::GetNearestForceGrid(Vector3 position, NearestNodeConstraint* constraint)
{
    if (!HasCells())
        return NNInfo();
    // Comes after HasCells, so a grid without cells gives an empty result even for a null
    // constraint.
    ro2ded::NullCheck(constraint);
    int32_t cx, cz;
    float fx, fz;
    CellOf(position, cx, cz, fx, fz);
    GridNode** cells = nodes->Data();
    GraphNode* best = nullptr;
    float bestDist = std::numeric_limits<float>::infinity();
    Vector3 clamped{0, 0, 0};
    // Counts the extra rings still owed. With a suitable start cell it drops to 1, and rings 1 and
    // 2 are searched. If the first find is in ring 3 it is still 2, and rings 4 and 5 follow.
    int32_t overlap = 2;
    GridNode* start = cells[cx + cz * width];
    if (start != nullptr && constraint->Suitable(start))
    {
        best = start;
        bestDist = Vector3::Vector3LengthSquaredOf(Int3::ToVector3(start->position) - position);
        clamped = ClampedPosition(start, cx, cz, fx, fz);
        overlap = 1;
    }
    float maxDist = std::numeric_limits<float>::infinity();
    if (constraint->limitDistance && AstarPath::active != nullptr)
        maxDist = AstarPath::active->maxNearestDistance;
    // Distances are compared squared, so the limit is squared too. Infinity, which stands for no
    // limit, stays infinity.
    const float maxDistSqr = maxDist * maxDist;
    if (!(nodeSize > maxDist))
    {
        for (int32_t w = 1;; ++w)
        {
            const bool anyInside = ForEachRingCell(cx, cz, w,
                                                   [&](int32_t x, int32_t z)
                                                   {
                                                       GridNode* m = cells[x + z * width];
                                                       if (m == nullptr || !constraint->Suitable(m))
                                                           return;
                                                       const float d = Vector3::Vector3LengthSquaredOf(
                                                           Int3::ToVector3(m->position) - position);
                                                       if (d < bestDist && d < maxDistSqr)
                                                       {
                                                           best = m;
                                                           bestDist = d;
                                                           clamped = ClampedPosition(m, x, z, fx, fz);
                                                       }
                                                   });
            // Two more rings after the first find: a later ring may still
            // hold a nearer node in world space.
            if (best != nullptr)
            {
                if (overlap == 0)
                    break;
                --overlap;
            }
            // Later rings enclose this one, so once a ring lies wholly outside the grid, no later
            // one can hold a cell.
            if (!anyInside)
                break;
            // With nodeSize 1 and a limit of 3.5, ring 3 is still searched and ring 4 is not. The
            // negated form also ends the loop if a value is NaN.
            if (!(nodeSize * (w + 1) <= maxDist))
                break;
        }
    }
    NNInfo result;
    result.node = best;
    result.clampedPosition = clamped;
    return result;
}

// Gives the axis-aligned box around the bounds after m has been applied. All eight corners are
// needed, since a rotation can make any of them the outermost.
void GridGraph::GetBoundsMinMax(DazazEngine::Bounds b, DazazEngine::Matrix4x4 m, Vector3& min, Vector3& max)
{
    const Vector3 e = b.m_Extents;
    min = Vector3{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                  std::numeric_limits<float>::infinity()};
    max = -min;
    for (int32_t i = 0; i < 8; ++i)
    {
        // Each bit of i picks the sign on one axis: i = 5 gives +x, -y, +z.
        const Vector3 corner{b.m_Center.x + ((i & 1) ? e.x : -e.x), b.m_Center.y + ((i & 2) ? e.y : -e.y),
                             b.m_Center.z + ((i & 4) ? e.z : -e.z)};
        const Vector3 p = m.Matrix4x4MultiplyPoint3x4(corner);
        min = Vector3::Vector3Min(min, p);
        max = Vector3::Vector3Max(max, p);
    }
}

GridGraph::NodeList* GridGraph::GetNodesInArea(DazazEngine::Bounds b)
{
    return GetNodesInAreaShape(b, nullptr);
}

GridGraph::NodeList* GridGraph::GetNodesInArea(UpdateShape* shape)
{
    return GetNodesInAreaShape(ro2ded::NullCheck(shape)->GetBounds(), shape);
}

// Returns null if the node array does not fit the settings, but an empty list if no node lies in
// the area. The list is claimed from ListPool.
GridGraph::NodeList* GridGraph::GetNodesInAreaShape(DazazEngine::Bounds b, UpdateShape* shape)
{
    if (!NodeArrayMatches())
        return nullptr;
    NodeList* list = ListPool<GraphNode*>::Claim();
    Vector3 min, max;
    GetBoundsMinMax(b, inverseMatrix, min, max);
    const IntRect r =
        IntRect::Intersection(IntRect(Mathf::MathfRoundToInt(min.x - 0.5f), Mathf::MathfRoundToInt(min.z - 0.5f),
                                      Mathf::MathfRoundToInt(max.x - 0.5f), Mathf::MathfRoundToInt(max.z - 0.5f)),
                              IntRect(0, 0, width - 1, depth - 1));
    for (int32_t x = r.xmin; x <= r.xmax; ++x)
        for (int32_t z = r.ymin; z <= r.ymax; ++z)
        {
            GridNode* node = nodes->Data()[z * width + x];
            const Vector3 p = Int3::ToVector3(node->position);
            // The cell rectangle is a coarse filter, since it encloses bounds that may be turned
            // against the grid. The exact test uses the node's world position, height included,
            // while the shape is given a height of zero.
            if (b.Contains(p) && (shape == nullptr || shape->Contains(Vector3{p.x, 0, p.z})))
                list->Add(node);
        }
    return list;
}

// Works in graph space and changes a and b in place. A segment that misses the grid comes back as
// two zero points and false.
bool GridGraph::ClipLineSegmentToBounds(Vector3& a, Vector3& b)
{
    const float w = static_cast<float>(width), d = static_cast<float>(depth);
    if (a.x >= 0 && a.x <= w && a.z >= 0 && a.z <= d && b.x >= 0 && b.x <= w && b.z >= 0 && b.z <= d)
        return true;
    const Vector3 corners[4] = {{0, 0, 0}, {0, 0, d}, {w, 0, d}, {w, 0, 0}};
    bool any = false;
    for (int32_t i = 0; i < 4; ++i)
    {
        const Vector3 s = corners[i], e = corners[(i + 1) % 4];
        bool intersects = false;
        const Vector3 p = VectorMath::SegmentIntersectionPointXZ(a, b, s, e, intersects);
        if (!intersects)
            continue;
        any = true;
        // The corners run so that the inside lies to the right of each edge. If a is on that side,
        // b is the end to cut, otherwise a is. On a 10 x 10 grid, a = (-5, 5) and b = (5, 5) meet
        // the edge x = 0, and a becomes (0, 5). Later edges test the shortened segment.
        if (VectorMath::RightOrColinearXZ(s, e, a))
            b = p;
        else
            a = p;
    }
    if (!any)
    {
        a = b = Vector3{0, 0, 0};
        return false;
    }
    return true;
}

bool GridGraph::LinecastPlain(Vector3 from, Vector3 to, GraphNode* hint)
{
    GraphHitInfo hit;
    return LinecastTrace(from, to, hint, hit, nullptr);
}

bool GridGraph::LinecastHit(Vector3 from, Vector3 to, GraphNode* hint, GraphHitInfo& hit)
{
    return LinecastTrace(from, to, hint, hit, nullptr);
}

// True means blocked; false means clear or wholly outside the grid. Nodes walked through are
// appended to trace, which is not cleared first.
bool GridGraph::LinecastTrace(Vector3 from, Vector3 to, GraphNode*, GraphHitInfo& hit, NodeList* trace)
{
    hit = GraphHitInfo();
    hit.origin = from;
    Vector3 a = inverseMatrix.Matrix4x4MultiplyPoint3x4(from);
    Vector3 b = inverseMatrix.Matrix4x4MultiplyPoint3x4(to);
    if (!ClipLineSegmentToBounds(a, b))
        return false;
    auto* s = static_cast<GridNodeBase*>(
        GetNearest(matrix.Matrix4x4MultiplyPoint3x4(a), NearestNodeConstraint::None(), nullptr).node);
    auto* e = static_cast<GridNodeBase*>(
        GetNearest(matrix.Matrix4x4MultiplyPoint3x4(b), NearestNodeConstraint::None(), nullptr).node);
    if (s == nullptr)
        return false;
    // The walk tests the way out of a cell, not the cell it begins in, so a blocked start needs
    // its own check.
    if (!s->IsWalkable())
    {
        hit.node = s;
        hit.point = hit.edgeOrigin = matrix.Matrix4x4MultiplyPoint3x4(a);
        return true;
    }
    const Vector2 a2 = Vector2{a.x, a.z} - Vector2{0.5f, 0.5f};
    const Vector2 b2 = Vector2{b.x, b.z} - Vector2{0.5f, 0.5f};
    if (e == nullptr)
    {
        hit.node = nullptr;
        hit.point = from;
        return true;
    }
    const Vector2 d = b2 - a2;
    const float sx = Mathf::MathfSign(d.x), sy = Mathf::MathfSign(d.y);
    int32_t dPos, dNeg;
    // A straight line needs at most two step directions, chosen by its quadrant. The cases show
    // the numbering: 0 is -z, 1 is +x, 2 is +z and 3 is -x.
    if (d.y >= 0)
    {
        dPos = d.x >= 0 ? 1 : 2;
        dNeg = d.x >= 0 ? 2 : 3;
    }
    else
    {
        dPos = d.x >= 0 || std::isnan(d.x) ? 0 : 3;
        dNeg = d.x >= 0 || std::isnan(d.x) ? 1 : 0;
    }
    const float k = (d.x * sy - d.y * sx) * 0.5f;
    GridNodeBase* n = s;
    // A walk takes one cell per step: more steps than cells means the
    // nodes' grid indices do not form the grid.
    for (int64_t steps = 0; n->nodeInGridIndex != e->nodeInGridIndex; ++steps)
    {
        if (trace != nullptr)
            trace->Add(n);
        const Vector2 p{static_cast<float>(n->nodeInGridIndex % width), static_cast<float>(n->nodeInGridIndex / width)};
        // The sign of err tells on which side of the line the cell's corner ahead lies. From (0,
        // 0) with d = (3, 1), k is 1 and err runs 1, 0, -1, 2, so the steps are +x, +x, +z, +x and
        // end at (3, 1). Zero, a line exactly through the corner, takes dPos.
        const float err = k + (d.x * (p.y - a2.y) - d.y * (p.x - a2.x));
        const int32_t dir = err < 0 ? dNeg : dPos;
        auto* next = static_cast<GridNodeBase*>(GetNeighbourAlongDirection(n, dir));
        if (next == nullptr || steps > static_cast<int64_t>(width) * depth)
        {
            // m is the middle of the edge that could not be crossed, and side runs along that
            // edge. If the walk above stops at (2, 0) going +z, m is (2, 0.5) and q is (1.5, 0.5).
            const Vector2 m = p + Vector2{static_cast<float>(neighbourXOffsets->At(dir)),
                                          static_cast<float>(neighbourZOffsets->At(dir))} *
                                      0.5f;
            const Vector2 side = neighbourXOffsets->At(dir) == 0 ? Vector2{1, 0} : Vector2{0, 1};
            const Vector2 q = VectorMath::LineIntersectionPoint(m, m + side, a2, b2);
            const float y = inverseMatrix.Matrix4x4MultiplyPoint3x4(Int3::ToVector3(n->position)).y;
            hit.point = matrix.Matrix4x4MultiplyPoint3x4(Vector3{q.x + 0.5f, y, q.y + 0.5f});
            hit.edgeOrigin = matrix.Matrix4x4MultiplyPoint3x4(Vector3{m.x + 0.5f, y, m.y + 0.5f});
            hit.edgeDirection = matrix.Matrix4x4MultiplyDirection(Vector3{side.x, 0, side.y});
            hit.node = n;
            return true;
        }
        n = next;
    }
    if (trace != nullptr)
        trace->Add(n);
    // The loop compares grid indices, so it can end on a different node with the same index as e;
    // that counts as a hit.
    if (n == e)
        return false;
    hit.point = hit.edgeOrigin = Int3::ToVector3(n->position);
    return true;
}

// Casts between node positions instead of the given points, so hit.origin is the snapped start
// unless an end has no node.
bool GridGraph::SnappedLinecast(Vector3 from, Vector3 to, GraphNode*, GraphHitInfo& hit)
{
    GraphNode* a = GetNearest(from, NearestNodeConstraint::None(), nullptr).node;
    GraphNode* b = GetNearest(to, NearestNodeConstraint::None(), nullptr).node;
    if (a == nullptr || b == nullptr)
    {
        hit = GraphHitInfo();
        hit.origin = from;
        return false;
    }
    return LinecastTrace(Int3::ToVector3(a->position), Int3::ToVector3(b->position), nullptr, hit, nullptr);
}
} // namespace Pathfinding
