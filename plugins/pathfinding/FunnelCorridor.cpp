/*
 * Turns a range of path nodes into a corridor: a list of triangles and two parallel lists with the
 * left and right ends of the portals between them. BuildCorridor clamps the end points, may
 * shorten the range with one of three line-of-sight simplifiers, keeps the triangles and has
 * BuildPortals refill both lists. The simplifiers append to one result list and cut it back to its
 * earlier length when a trace is rejected. Initialize has to run first for simplification to take
 * place, and only once until the object returns to its pool.
 */
#include "plugins/pathfinding/FunnelCorridor.h"

#include <algorithm>
#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/CorridorPath.h"
#include "plugins/pathfinding/Int3.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/NavigationGraph.h"
#include "plugins/pathfinding/NavmeshGraph.h"
#include "plugins/pathfinding/NearestNodeConstraint.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/SeekerModifier.h"
#include "plugins/pathfinding/TriangleMeshNode.h"
#include "plugins/pathfinding/VectorMath.h"

namespace Pathfinding
{
using DazazEngine::Vector3;

namespace
{
Vector3 CorridorNodePoint(GraphNode* node)
{
    return Int3::ToVector3(node->position);
}
} // namespace

FunnelCorridor::FunnelCorridor()
    : left(ListPool<Vector3>::Claim()), right(ListPool<Vector3>::Claim()),
      nodes(ro2ded::New<System::Collections::Generic::List<TriangleMeshNode*>>()),
      edgeUse(System::ArrayOf<int32_t>::New(3))
{
}

FunnelCorridor* FunnelCorridor::Initialize(CorridorPath* owner, NavigationGraph* g)
{
    if (g == nullptr)
        ro2ded::RaiseArgumentNullException("graph");
    // A corridor serves one graph per use. OnEnterPoolOwn sets graph back to null, which is what
    // lets a pooled corridor be initialized again.
    if (graph != nullptr)
        ro2ded::RaiseInvalidOperationException(
            ("The corridor already belongs to a graph; it cannot take graph " + std::to_string(g->graphIndex)).c_str());
    graph = g;
    path = owner;
    return this;
}

void FunnelCorridor::OnEnterPoolOwn()
{
    left->Clear();
    right->Clear();
    nodes->Clear();
    graph = nullptr;
    currentNode = 0;
    disposedCheckCounter = 0;
}

// The node's own penalty plus the seeker's penalty for its tag. Without a seeker or a penalty
// table, or with a tag beyond the table's end, only the first part counts. A stored tag penalty of
// -1 weighs 4294967295.
int64_t FunnelCorridor::NodeCost(GraphNode* node) const
{
    int64_t cost = node->GetPenalty();
    Seeker* seeker = path != nullptr ? path->seeker : nullptr;
    if (seeker != nullptr && seeker->tagPenalties != nullptr)
    {
        const uint32_t tag = node->GetTag();
        // Read as the search reads it (unsigned), so both weigh a node alike.
        if (tag < static_cast<uint32_t>(seeker->tagPenalties->get_Length()))
            cost += static_cast<uint32_t>(seeker->tagPenalties->Data()[tag]);
    }
    return cost;
}

// When each pair of neighbours shares a portal, 3 triangles give 4 entries: start point, portal
// 0-1, portal 1-2, end point. The portal out of triangle k thus sits at index k + 1, which
// FindCorners relies on. The first and last entries have no width, as left and right hold the same
// point.
void FunnelCorridor::BuildPortals()
{
    left->Clear();
    right->Clear();
    left->Add(exactStart);
    right->Add(exactStart);
    for (int32_t k = 0; k + 1 < nodes->get_Count(); ++k)
        static_cast<GraphNode*>(nodes->At(k))->TryGetPortal(nodes->At(k + 1), left, right, false);
    left->Add(exactEnd);
    right->Add(exactEnd);
}

// exactStart and exactEnd must hold the wanted points on entry and are moved onto the first and
// last triangle here. The node at start has to be a triangle; the cast does not skip other kinds
// as the search for the last one does.
void FunnelCorridor::BuildCorridor(NodeList* pathNodes, int32_t start, int32_t end)
{
    ro2ded::NullCheck(pathNodes);
    exactStart =
        static_cast<MeshNode*>(ro2ded::Cast<TriangleMeshNode>(pathNodes->At(start)))->ClosestPointOnNode(exactStart);
    // A run that leaves its graph through a portal link ends on the link's
    // node: the end is clamped onto the run's last triangle.
    int32_t last = end;
    while (last > start && ro2ded::As<TriangleMeshNode>(pathNodes->At(last)) == nullptr)
        --last;
    exactEnd =
        static_cast<MeshNode*>(ro2ded::Cast<TriangleMeshNode>(pathNodes->At(last)))->ClosestPointOnNode(exactEnd);
    nodes->Clear();
    // Simplification needs a graph that can trace lines; with other graphs the range is kept node
    // for node.
    if (graph != nullptr && ro2ded::IsInstance(graph, ro2ded::ClassOf<LinecastGraph>()) &&
        simplification != kSimplificationNone)
    {
        NodeList* result = ListPool<GraphNode*>::Claim(end - start);
        switch (simplification)
        {
        case kSimplificationIterative:
            SimplifyIterative(pathNodes, start, end, exactStart, exactEnd, result);
            break;
        case kSimplificationSplitAtNearest:
            SimplifySplitAtNearest(pathNodes, start, end, exactStart, exactEnd, result);
            break;
        case kSimplificationSplitAroundFarthest:
            SimplifySplitAroundFarthest(pathNodes, start, end, exactStart, exactEnd, result);
            break;
        default:
            break;
        }
        for (GraphNode* node : *result)
            if (auto* triangle = ro2ded::As<TriangleMeshNode>(node))
                nodes->Add(triangle);
        // The pooled list may be handed out again after this, so its triangles are copied into
        // nodes first.
        ListPool<GraphNode*>::Release(result);
    }
    else
    {
        for (int32_t i = start; i <= end; ++i)
            if (auto* triangle = ro2ded::As<TriangleMeshNode>(pathNodes->At(i)))
                nodes->Add(triangle);
    }
    BuildPortals();
}

// Works greedily: from node i it looks for a far node in direct sight, puts the nodes crossed by
// the straight line in place of those between, and goes on from there. Node i is not yet in result
// when a pass opens.
void FunnelCorridor::SimplifyIterative(NodeList* pathNodes, int32_t start, int32_t end, Vector3 startPoint,
                                       Vector3 endPoint, NodeList* result)
{
    if (start > end)
        ro2ded::RaiseArgumentException("The range's start lies after its end");
    if (graph == nullptr)
        ro2ded::RaiseArgumentNullException("graph");
    GraphHitInfo hit;
    int32_t i = start;
    for (int32_t pass = 1; i != end; ++pass)
    {
        const int32_t r0 = result->get_Count();
        // Binary search: lo is the farthest node found in sight, hi the bound above it. With i = 0
        // and end = 8, lo starts at 1 and hi at 9; a clear line to 5, a blocked one to 7 and a
        // clear one to 6 leave lo at 6. Node i + 1 is the base and is not tested.
        int32_t lo = i + 1, hi = end + 1;
        bool anyClear = false;
        const Vector3 from = i == start ? startPoint : CorridorNodePoint(pathNodes->At(i));
        while (lo + 1 < hi)
        {
            const int32_t mid = (lo + hi) / 2;
            const Vector3 to = mid == end ? endPoint : CorridorNodePoint(pathNodes->At(mid));
            if (!NavmeshGraph::Linecast(graph, from, to, pathNodes->At(i), hit))
            {
                lo = mid;
                anyClear = true;
            }
            else
                hi = mid;
        }
        // Nothing beyond the next node was in sight, so node i is kept and the search moves on by
        // one.
        if (!anyClear)
        {
            result->Add(pathNodes->At(i));
            ++i;
        }
        else
        {
            const Vector3 to = lo == end ? endPoint : CorridorNodePoint(pathNodes->At(lo));
            // The search only asked whether the line is clear; this call repeats the chosen line
            // and collects the nodes it crosses.
            NavmeshGraph::Linecast(graph, from, to, pathNodes->At(i), hit, result);
            int64_t orig = 0, traced = 0;
            for (int32_t k = i; k <= lo; ++k)
                orig += NodeCost(pathNodes->At(k));
            for (int32_t k = r0; k < result->get_Count(); ++k)
                traced += NodeCost(result->At(k));
            const int32_t n = lo - i + 1, m = result->get_Count() - r0;
            const bool reachedLo = m > 0 && result->At(result->get_Count() - 1) == pathNodes->At(lo);
            // Each side is total cost times node count, and the line may come out up to 1.4 times
            // worse. For 5 nodes costing 1000 the bound is 7000: 3 traced nodes costing 2000 make
            // 6000 and are taken, while at 2500 they make 7500 and are dropped. The trace must
            // also end on node lo, because the next pass continues from there.
            if (static_cast<double>(orig) * 1.4 * n < static_cast<double>(traced) * m || !reachedLo)
            {
                result->RemoveRange(r0, m);
                result->Add(pathNodes->At(i));
                ++i;
            }
            else
            {
                // Node lo opens the next pass.
                result->RemoveAt(result->get_Count() - 1);
                i = lo;
            }
        }
        if (pass >= 1001)
        {
            // The rest of the range stays unsimplified, so that the corridor
            // still reaches its end.
            GameLog::LogError(System::String::New(
                "Corridor simplification gave up after 1001 passes; the rest of the corridor is kept as it is"));
            for (int32_t k = i; k <= end; ++k)
                result->Add(pathNodes->At(k));
            return;
        }
    }
    // An accepted pass takes its last node off again, so the end node is still due here. A range
    // of one node skips the loop and gets just this entry.
    result->Add(pathNodes->At(end));
}

// Tries one straight line over the whole range and, if that fails, splits at the inner node
// nearest to the line and treats both parts alike. The split node lies strictly inside, so each
// part is shorter than the range and the recursion ends.
void FunnelCorridor::SimplifySplitAtNearest(NodeList* pathNodes, int32_t s, int32_t e, Vector3 ps, Vector3 pe,
                                            NodeList* result)
{
    if (s + 1 >= e)
    {
        result->Add(pathNodes->At(s));
        result->Add(pathNodes->At(e));
        return;
    }
    const int32_t r0 = result->get_Count();
    GraphHitInfo hit;
    if (!NavmeshGraph::Linecast(graph, ps, pe, pathNodes->At(s), hit, result) && result->get_Count() > r0 &&
        result->At(result->get_Count() - 1) == pathNodes->At(e))
        return;
    // A rejected trace may have left nodes behind. Only those go; what earlier ranges added before
    // r0 stays.
    result->RemoveRange(r0, result->get_Count() - r0);
    int32_t best = s + 1;
    float bestDistance = VectorMath::SqrDistancePointSegment(ps, pe, CorridorNodePoint(pathNodes->At(best)));
    for (int32_t k = s + 2; k < e; ++k)
    {
        const float d = VectorMath::SqrDistancePointSegment(ps, pe, CorridorNodePoint(pathNodes->At(k)));
        if (d < bestDistance)
        {
            bestDistance = d;
            best = k;
        }
    }
    const Vector3 pb = CorridorNodePoint(pathNodes->At(best));
    SimplifySplitAtNearest(pathNodes, s, best, ps, pb, result);
    // The split node closes the first part and belongs to the second as well, so one copy is taken
    // off.
    result->RemoveAt(result->get_Count() - 1);
    SimplifySplitAtNearest(pathNodes, best, e, pb, pe, result);
}

// Splits on both sides of the node farthest from the line instead of at it, so that the middle
// part gets a chance to cut straight past the detour.
void FunnelCorridor::SimplifySplitAroundFarthest(NodeList* pathNodes, int32_t s, int32_t e, Vector3 ps, Vector3 pe,
                                                 NodeList* result)
{
    // A single node comes up when best is s + 1, since m1 then rounds down to s. The calling level
    // removes it again before it adds the next part.
    if (s == e)
    {
        result->Add(pathNodes->At(s));
        return;
    }
    if (s + 1 == e)
    {
        result->Add(pathNodes->At(s));
        result->Add(pathNodes->At(e));
        return;
    }
    const int32_t r0 = result->get_Count();
    GraphHitInfo hit;
    if (!NavmeshGraph::Linecast(graph, ps, pe, pathNodes->At(s), hit, result) && result->get_Count() > r0 &&
        result->At(result->get_Count() - 1) == pathNodes->At(e))
        return;
    result->RemoveRange(r0, result->get_Count() - r0);
    int32_t best = -1;
    float bestDistance = 0;
    // The distance must exceed 0 and node e - 1 is not a candidate. A range of three nodes, or one
    // whose candidates all lie on the line, therefore ends with best below 0.
    for (int32_t k = s + 1; k < e - 1; ++k)
    {
        const float d = VectorMath::SqrDistancePointSegment(ps, pe, CorridorNodePoint(pathNodes->At(k)));
        if (d > bestDistance)
        {
            bestDistance = d;
            best = k;
        }
    }
    if (best < 0)
    {
        // No node off the line to split at: the range stays as it is.
        for (int32_t k = s; k <= e; ++k)
            result->Add(pathNodes->At(k));
        return;
    }
    // With s = 0, e = 10 and best = 4 the cuts fall at 2 and 7, giving the parts 0 to 2, 2 to 7
    // and 7 to 10.
    const int32_t m1 = (s + best) / 2, m2 = (best + e) / 2;
    const Vector3 p1 = CorridorNodePoint(pathNodes->At(m1)), p2 = CorridorNodePoint(pathNodes->At(m2));
    if (m1 == m2)
    {
        SimplifySplitAroundFarthest(pathNodes, s, m1, ps, p1, result);
        result->RemoveAt(result->get_Count() - 1);
        SimplifySplitAroundFarthest(pathNodes, m1, e, p1, pe, result);
        return;
    }
    SimplifySplitAroundFarthest(pathNodes, s, m1, ps, p1, result);
    result->RemoveAt(result->get_Count() - 1);
    SimplifySplitAroundFarthest(pathNodes, m1, m2, p1, p2, result);
    result->RemoveAt(result->get_Count() - 1);
    SimplifySplitAroundFarthest(pathNodes, m2, e, p2, pe, result);
}

void FunnelCorridor::DefineClass(ro2ded::ClassBuilder<FunnelCorridor>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "FunnelCorridor")
        .Parent<CorridorPart>()
        .Field("left", &FunnelCorridor::left)
        .Field("right", &FunnelCorridor::right)
        .Field("nodes", &FunnelCorridor::nodes)
        .Field("exactStart", &FunnelCorridor::exactStart)
        .Field("exactEnd", &FunnelCorridor::exactEnd)
        .Field("graph", &FunnelCorridor::graph)
        .Field("currentNode", &FunnelCorridor::currentNode)
        .Field("currentPosition", &FunnelCorridor::currentPosition)
        .Field("disposedCheckCounter", &FunnelCorridor::disposedCheckCounter)
        .Field("path", &FunnelCorridor::path)
        .Field("edgeUse", &FunnelCorridor::edgeUse)
        .Field("simplification", &FunnelCorridor::simplification)
        .Constructor<>()
        .Method("Initialize", &FunnelCorridor::Initialize)
        .Method("BuildCorridor", &FunnelCorridor::BuildCorridor)
        .Method("RerootCorridor", &FunnelCorridor::RerootCorridor)
        .Override(IPooledObject::OnEnterPoolSlot, &FunnelCorridor::OnEnterPoolOwn);
}
} // namespace Pathfinding
