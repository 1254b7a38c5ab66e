/*
 * Answers position queries against the tile grid: the nearest node, the node at a point, point
 * tests on one triangle, and line casts handed to NavmeshGraph. The nearest and point lookups turn
 * a world position into a tile cell, measured from the minimum corner of the bounds, and then
 * query the bbTree of tiles. A missing grid or an empty slot contributes no result instead of
 * raising an error.
 */
#include <cmath>
#include <limits>

#include "platform/ro2ded/ManagedException.h"
#include "plugins/pathfinding/BBTree.h"
#include "plugins/pathfinding/NavmeshGraph.h"
#include "plugins/pathfinding/PolygonMath.h"
#include "plugins/pathfinding/recast/RecastGraph.h"

namespace Pathfinding
{
using DazazEngine::Vector3;

void RecastGraph::GetNodesOwn(NodeVisitorCancelable* visitor)
{
    if (tiles == nullptr)
        return;
    for (int32_t i = 0; i < tiles->get_Length(); i++)
    {
        NavmeshTile* tile = tiles->Data()[i];
        // A tile covering several slots is visited at its first one.
        if (tile == nullptr || tile->x + tile->z * tileXCount != i)
            continue;
        tile->GetNodes(visitor);
    }
}

NNInfo RecastGraph::GetNearestOwn(Vector3 position, NearestNodeConstraint*, GraphNode*)
{
    return GetNearestForce(position, nullptr);
}

// Visits tiles in rings w = 0, 1, 2 and so on around the cell of the position, passing best and
// dist on from tree to tree. Clamping the start cell lets a position outside the grid begin at an
// edge tile.
NNInfo RecastGraph::GetNearestForceOwn(Vector3 position, NearestNodeConstraint* constraint)
{
    if (tiles == nullptr || tileXCount <= 0 || tileZCount <= 0)
        return NNInfo();
    const Vector3 local = position - GetBounds().get_min();
    const float tw = cellSize * static_cast<float>(tileSizeX);
    const float td = cellSize * static_cast<float>(tileSizeZ);
    const auto clampTo = [](float v, int32_t hi)
    {
        // Written as a negation so that NaN also gives 0; large values are caught before the cast.
        // With hi = 3, -2 gives 0, 2 gives 2 and 7 gives 3.
        if (!(v > 0))
            return 0;
        return v >= static_cast<float>(hi) ? hi : static_cast<int32_t>(v);
    };
    const int32_t tx = clampTo(std::floor(local.x / tw), tileXCount - 1);
    const int32_t tz = clampTo(std::floor(local.z / td), tileZCount - 1);
    const int32_t wmax = std::max(tileXCount, tileZCount);
    NNInfo best;
    float dist = std::numeric_limits<float>::infinity();
    const bool xz = nearestSearchXZOnly || (constraint != nullptr && constraint->distanceInXZ);
    for (int32_t w = 0; w < wmax; w++)
    {
        // Rings 0 and 1 are not cut off here, as the right side is not above 0 for them. With
        // cellSize 0.5 and tiles of 64 x 64 cells, ring 3 is skipped once dist is below 64.
        if (!xz && dist < cellSize * static_cast<float>(w - 1) * static_cast<float>(std::max(tileSizeX, tileSizeZ)))
            break;
        VisitRing(tx, tz, w, tileXCount, tileZCount,
                  [&](int32_t x, int32_t z)
                  {
                      NavmeshTile* tile = tiles->Data()[x + z * tileXCount];
                      if (tile == nullptr || tile->bbTree == nullptr)
                          return true;
                      if (xz)
                      {
                          best = tile->bbTree->QueryClosestXZ(position, constraint, dist, best);
                          return !std::isfinite(dist);
                      }
                      best = tile->bbTree->QueryClosest(position, constraint, dist, best);
                      return true;
                  });
    }
    // The trees answer in the constrained fields.
    best.node = best.constrainedNode;
    best.clampedPosition = best.constClampedPosition;
    return best;
}

GraphNode* RecastGraph::PointOnNavmesh(Vector3 position, NearestNodeConstraint* constraint)
{
    if (tiles == nullptr)
        return nullptr;
    const Vector3 local = position - GetBounds().get_min();
    const float fx = std::floor(local.x / (cellSize * static_cast<float>(tileSizeX)));
    const float fz = std::floor(local.z / (cellSize * static_cast<float>(tileSizeZ)));
    // Unlike in the nearest search, a position off the grid is not clamped and gives null. The
    // negated tests also reject NaN before the casts below.
    if (!(fx >= 0) || !(fz >= 0) || fx >= static_cast<float>(tileXCount) || fz >= static_cast<float>(tileZCount))
        return nullptr;
    NavmeshTile* tile = tiles->Data()[static_cast<int32_t>(fx) + static_cast<int32_t>(fz) * tileXCount];
    if (tile == nullptr || tile->bbTree == nullptr)
        return nullptr;
    return tile->bbTree->QueryInside(position, constraint);
}

Vector3 RecastGraph::ClosestPointOnNode(TriangleMeshNode* node, Vector3 position)
{
    ro2ded::NullCheck(node);
    return PolygonMath::ClosestPointOnTriangle(Int3::ToVector3(GetVertexOwn(node->vertex0)),
                                               Int3::ToVector3(GetVertexOwn(node->vertex1)),
                                               Int3::ToVector3(GetVertexOwn(node->vertex2)), position);
}

bool RecastGraph::ContainsPoint(TriangleMeshNode* node, Vector3 position)
{
    ro2ded::NullCheck(node);
    const Vector3 corners[3] = {Int3::ToVector3(GetVertexOwn(node->vertex0)),
                                Int3::ToVector3(GetVertexOwn(node->vertex1)),
                                Int3::ToVector3(GetVertexOwn(node->vertex2))};
    for (int32_t k = 0; k < 3; k++)
    {
        const Vector3 s = corners[k];
        const Vector3 e = corners[(k + 1) % 3];
        // Expects corners that run clockwise with x to the right and z up, and ignores height. For
        // corners (0, 0), (0, 1), (1, 0) the point (0.2, 0.2) gives -0.2, -0.6 and -0.2, so it is
        // inside; a point on an edge gives 0 and counts as outside.
        if (!((position.z - s.z) * (e.x - s.x) - (position.x - s.x) * (e.z - s.z) < 0))
            return false;
    }
    return true;
}

bool RecastGraph::LinecastHit(Vector3 origin, Vector3 end, GraphNode* hint, GraphHitInfo& hit)
{
    return NavmeshGraph::Linecast(this, origin, end, hint, hit, nullptr);
}

bool RecastGraph::LinecastPlain(Vector3 origin, Vector3 end)
{
    GraphHitInfo hit;
    // The node nearest to origin serves as the start hint, and the hit details are dropped.
    return NavmeshGraph::Linecast(this, origin, end, GetNearest(origin, NearestNodeConstraint::None(), nullptr).node,
                                  hit, nullptr);
}
} // namespace Pathfinding
