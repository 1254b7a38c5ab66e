// The corridor following the agent: which triangle holds it, repair when it
// left the corridor, the funnel pass for the next corners, and nearby walls.
#include <algorithm>
#include <limits>

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/FunnelCorridor.h"
#include "plugins/pathfinding/Int3.h"
#include "plugins/pathfinding/TriangleMeshNode.h"

namespace Pathfinding
{
using DazazEngine::Vector3;

namespace
{
// Twice the signed area of the triangle on the xz plane; height is ignored. With x to the right
// and z up, it is positive when c lies left of the line from a to b: a (0,0), b (1,0), c (0,1)
// gives 1.
float CorridorArea(Vector3 a, Vector3 b, Vector3 c)
{
    return (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
}

float CornerSqrDistance(Vector3 a, Vector3 b)
{
    const Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}
} // namespace

// Looks for the agent in ever wider circles: the current triangle, the two on either side, then
// the whole corridor with its neighbours. The returned position is the one to go on with, as it
// may have been moved onto a triangle. Corners are appended, so the list should come in empty.
Vector3 FunnelCorridor::Update(Vector3 position, PointList* corners, int32_t maxCorners, bool& lastCorner,
                               bool& needsRepath)
{
    lastCorner = false;
    needsRepath = false;
    ro2ded::NullCheck(corners);
    // No triangles (an unknown simplification mode): nothing to follow.
    const int32_t count = nodes->get_Count();
    if (count == 0)
    {
        needsRepath = true;
        corners->Add(position);
        return position;
    }
    // A disposed triangle can no longer be trusted for geometry, so the position goes back
    // unchanged as the only corner and a new path is asked for.
    const auto removed = [&]
    {
        needsRepath = true;
        corners->Add(position);
        return position;
    };
    const Int3 p = Int3::FromVector3(position);
    if (nodes->At(currentNode)->IsDisposed())
        return removed();
    bool found = false;
    if (static_cast<MeshNode*>(nodes->At(currentNode))->ContainsPoint(p))
    {
        found = true;
        // Looking through all triangles is spread out over updates. A disposed one found here only
        // asks for a new path; the agent's own triangle still stands, so corners are produced as
        // usual.
        if (disposedCheckCounter > 9)
        {
            disposedCheckCounter = 0;
            for (TriangleMeshNode* node : *nodes)
                if (node->IsDisposed())
                {
                    needsRepath = true;
                    break;
                }
        }
        else
            ++disposedCheckCounter;
    }
    else
    {
        // Covers the next two triangles at most, which is enough for an agent that moves a little
        // between updates.
        for (int32_t i = currentNode + 1; !found && i < std::min(currentNode + 3, count); ++i)
        {
            if (nodes->At(i)->IsDisposed())
                return removed();
            if (static_cast<MeshNode*>(nodes->At(i))->ContainsPoint(p))
            {
                currentNode = i;
                found = true;
            }
        }
        for (int32_t i = currentNode - 1; !found && i > std::max(currentNode - 3, 0); --i)
        {
            if (nodes->At(i)->IsDisposed())
                return removed();
            if (static_cast<MeshNode*>(nodes->At(i))->ContainsPoint(p))
            {
                currentNode = i;
                found = true;
            }
        }
    }
    if (!found)
    {
        disposedCheckCounter = 0;
        float bestDistance = std::numeric_limits<float>::infinity();
        TriangleMeshNode* bestNode = nullptr;
        int32_t bestIndex = 0;
        bool inCorridor = false;
        // Corridor triangles are measured before their neighbours and the comparison is strict, so
        // at equal distance the corridor wins and needs no rerooting.
        for (int32_t k = 0; k < count; ++k)
        {
            TriangleMeshNode* node = nodes->At(k);
            if (node->IsDisposed())
                return removed();
            const float d = CornerSqrDistance(position, static_cast<MeshNode*>(node)->ClosestPointOnNode(position));
            if (d < bestDistance)
            {
                bestDistance = d;
                bestNode = node;
                bestIndex = k;
                inCorridor = true;
            }
        }
        // Runs from the end backwards: a neighbour that touches corridor triangles 2 and 5 is kept
        // with index 5, and rerooting there drops more of the way already covered.
        for (int32_t scan = count - 1; scan >= 0; --scan)
        {
            TriangleMeshNode* node = nodes->At(scan);
            TriangleMeshNode* before = scan > 0 ? nodes->At(scan - 1) : nullptr;
            TriangleMeshNode* after = scan + 1 < count ? nodes->At(scan + 1) : nullptr;
            for (int32_t c = 0; node->connections != nullptr && c < node->connections->get_Length(); ++c)
            {
                GraphNode* other = node->connections->Data()[c];
                // The triangles before and after were measured in the loop above.
                if (other == before || other == after)
                    continue;
                auto* triangle = ro2ded::As<TriangleMeshNode>(other);
                if (triangle == nullptr)
                    continue;
                const float d = CornerSqrDistance(position, static_cast<MeshNode*>(triangle)->ClosestPointOnNode(position));
                if (d < bestDistance)
                {
                    bestDistance = d;
                    bestIndex = scan;
                    bestNode = triangle;
                    inCorridor = false;
                }
            }
        }
        if (inCorridor)
        {
            currentNode = bestIndex;
            position = static_cast<MeshNode*>(bestNode)->ClosestPointOnNodeXZ(position);
        }
        else
        {
            position = static_cast<MeshNode*>(bestNode)->ClosestPointOnNodeXZ(position);
            // Has to be set before RerootCorridor, whose portal rebuild starts at exactStart. The
            // new triangle becomes the first one, hence index 0 afterwards.
            exactStart = position;
            RerootCorridor(bestIndex, bestNode);
            currentNode = 0;
        }
    }
    currentPosition = position;
    if (!FindCorners(position, currentNode, corners, maxCorners, lastCorner))
    {
        GameLog::LogError(System::String::New("The corridor has too few portals left for its corners"));
        corners->Add(position);
    }
    return position;
}

// Makes node the new first triangle, joined to the one at index. For A B C D, index 2 and a node X
// beside C, one entry is removed and B is overwritten, which leaves X C D. At index 0 there is
// nothing to overwrite, so the node is inserted.
void FunnelCorridor::RerootCorridor(int32_t index, TriangleMeshNode* node)
{
    if (index < 1)
        nodes->Insert(0, node);
    else
    {
        nodes->RemoveRange(0, index - 1);
        nodes->At(0) = node;
    }
    BuildPortals();
}

// Pulls a string from origin through the portals and appends the points where it bends. False
// means too few distinct portals were left. lastCorner is set only when the corridor's end was
// added, not when maxCorners stopped the walk.
bool FunnelCorridor::FindCorners(Vector3 origin, int32_t startIndex, PointList* corners, int32_t maxCorners,
                                 bool& lastCorner)
{
    lastCorner = false;
    if (left == nullptr)
        ro2ded::RaiseInvalidOperationException("The corridor has no left portal list");
    if (right == nullptr)
        ro2ded::RaiseInvalidOperationException("The corridor has no right portal list");
    if (corners == nullptr)
        ro2ded::RaiseArgumentNullException("corners");
    if (left->get_Count() != right->get_Count())
        ro2ded::RaiseArgumentException("The left and right portal lists differ in length");
    if (left->get_Count() == 0)
        ro2ded::RaiseArgumentException("The portal lists are empty");
    const int32_t n = left->get_Count();
    // The agent is in the last triangle, from which the end is reached directly. With 3 triangles
    // there are 4 entries, and startIndex 2 leaves 2.
    if (n - startIndex < 3)
    {
        corners->Add(left->At(n - 1));
        lastCorner = true;
        return true;
    }
    int32_t i = startIndex + 1;
    // Stays equal to n - i through both loops below, which is what keeps the reads at i + 1 inside
    // the lists.
    int32_t remaining = n - 1 - startIndex;
    // Skips portals that repeat the next one exactly, since they offer no point that tells which
    // side lies ahead.
    while (left->At(i) == left->At(i + 1) && right->At(i) == right->At(i + 1))
    {
        if (remaining < 4)
            return false;
        ++i;
        --remaining;
    }
    // The first portal the origin has not yet passed.
    Vector3 side = left->At(i + 1) == left->At(i) ? right->At(i + 1) : left->At(i + 1);
    while (true)
    {
        const Vector3 a = left->At(i), b = right->At(i);
        const float across = CorridorArea(origin, a, b);
        // The portal lies ahead when the origin and a point of the next portal are on opposite
        // sides of it. A portal in line with the origin is passed over as well, because a funnel
        // opened on it would have no width.
        if ((across > 1e-7f || across < -1e-7f) && (CorridorArea(a, b, side) <= 0) != (CorridorArea(a, b, origin) <= 0))
            break;
        if (remaining <= 2)
        {
            corners->Add(left->At(n - 1));
            lastCorner = true;
            return true;
        }
        ++i;
        --remaining;
        // Takes the end of the next portal that differs from this one; neighbouring portals often
        // share a corner, and a shared point lies on the line and shows no side.
        side = left->At(i + 1) == left->At(i) ? right->At(i + 1) : left->At(i + 1);
    }
    Vector3 apex = origin, portalLeft = left->At(i), portalRight = right->At(i);
    int32_t leftIndex = i, rightIndex = i;
    for (int32_t j = i + 1; j < n; ++j)
    {
        // Counts the whole list, including corners that were in it on entry.
        if (corners->get_Count() >= maxCorners)
            return true;
        if (corners->get_Count() > 2000)
        {
            GameLog::LogWarning(System::String::New("The corridor funnel stopped after 2000 corners"));
            break;
        }
        const Vector3 l = left->At(j), r = right->At(j);
        // The right side may only move inward, that is to the left as seen from the apex. A portal
        // that would widen the funnel leaves it as it is.
        if (CorridorArea(apex, portalRight, r) >= 0)
        {
            // After a corner the apex and this side coincide, and the next point is then taken
            // without a test against the other side.
            if (apex == portalRight || CorridorArea(apex, portalLeft, r) <= 0)
            {
                portalRight = r;
                rightIndex = j;
            }
            else
            {
                // The right side has crossed the left one, so the path bends around the left
                // point. The scan goes back to where that point came from: if it was portal 3
                // while j was 6, the loop continues with 4.
                corners->Add(portalLeft);
                apex = portalLeft;
                portalRight = portalLeft;
                rightIndex = leftIndex;
                j = leftIndex;
                // l still belongs to the old j and must not be tested against the new apex.
                continue;
            }
        }
        // The mirror image for the left side, which moves inward to the right. No continue is
        // needed, as this is the last step of the loop.
        if (CorridorArea(apex, portalLeft, l) <= 0)
        {
            if (apex == portalLeft || CorridorArea(apex, portalRight, l) >= 0)
            {
                portalLeft = l;
                leftIndex = j;
            }
            else
            {
                corners->Add(portalRight);
                apex = portalRight;
                portalLeft = portalRight;
                leftIndex = rightIndex;
                j = rightIndex;
            }
        }
    }
    lastCorner = true;
    corners->Add(left->At(n - 1));
    return true;
}

// Appends the unshared edges of corridor triangles near position as pairs of points, two for each
// wall. It walks outward from nodeIndex in both directions, and each direction ends at the
// corridor's end or at the first triangle out of range, even if a later one bends back into it.
void FunnelCorridor::FindWalls(int32_t nodeIndex, PointList* walls, Vector3 position, float range)
{
    if (range <= 0)
        return;
    ro2ded::NullCheck(walls);
    const float r2 = range * range;
    const int32_t count = nodes->get_Count();
    bool forwardOpen = true, backwardOpen = true;
    for (int32_t step = 0; forwardOpen || backwardOpen; ++step)
    {
        // Offsets 0, -1, 1, -2, 2, ...; offset 0 counts as forward.
        const int32_t o = step == 0 ? 0 : (step % 2 == 1 ? -(step + 1) / 2 : step / 2);
        const bool forward = o >= 0;
        if (forward ? !forwardOpen : !backwardOpen)
            continue;
        const int32_t g = nodeIndex + o;
        if (g < 0)
        {
            backwardOpen = false;
            continue;
        }
        if (g >= count)
        {
            forwardOpen = false;
            continue;
        }
        TriangleMeshNode* node = nodes->At(g);
        TriangleMeshNode* prev = g > 0 ? nodes->At(g - 1) : nullptr;
        TriangleMeshNode* next = g + 1 < count ? nodes->At(g + 1) : nullptr;
        // Ends the whole search; walls found so far stay in the list.
        if (node->IsDisposed())
            return;
        const Vector3 flat{position.x, 0, position.z};
        if (CornerSqrDistance(flat, static_cast<MeshNode*>(node)->ClosestPointOnNodeXZ(flat)) > r2)
        {
            (forward ? forwardOpen : backwardOpen) = false;
            continue;
        }
        int32_t* use = edgeUse->Data();
        // The array is shared by all triangles of the walk, so it has to be cleared for each one.
        use[0] = use[1] = use[2] = 0;
        for (int32_t c = 0; node->connections != nullptr && c < node->connections->get_Length(); ++c)
        {
            auto* other = ro2ded::As<TriangleMeshNode>(node->connections->Data()[c]);
            if (other == nullptr)
                continue;
            bool marked = false;
            // Edge a runs from vertex a to vertex (a + 1) % 3, so edge 2 goes from vertex 2 back
            // to 0. Triangles with the same winding run along a shared edge in opposite
            // directions, which is why the ends are compared crosswise.
            for (int32_t a = 0; a < 3 && !marked; ++a)
                for (int32_t b = 0; b < 3 && !marked; ++b)
                    if (node->GetVertex(a) == other->GetVertex((b + 1) % 3) &&
                        node->GetVertex((a + 1) % 3) == other->GetVertex(b))
                    {
                        use[a] = other == prev || other == next ? 2 : 1;
                        marked = true;
                    }
        }
        // A slot still at 0 has no triangle connected across it, so the edge is a wall.
        for (int32_t a = 0; a < 3; ++a)
            if (use[a] == 0)
            {
                walls->Add(Int3::ToVector3(node->GetVertex(a)));
                walls->Add(Int3::ToVector3(node->GetVertex((a + 1) % 3)));
            }
    }
}
} // namespace Pathfinding
