/*
 * Answers questions about groups of nodes from their walkable state, area and tag, and gathers
 * nodes by following connections. The area checks just compare stored numbers, so they are cheap
 * but depend on the areas being up to date. AllReachable runs such a check first and then walks
 * the connections with CollectReachable, since tags can split an area. The collecting methods
 * share one test for which nodes may be entered.
 */
#include "plugins/pathfinding/GraphUtilities.h"

#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
// Shifts the node's tag bit down to bit 0. A mask of 5 (binary 101) admits tags 0 and 2; for tag
// 1, 5 >> 1 is 2, whose lowest bit is 0, so the node is refused.
bool GraphUtilitiesQualifies(GraphNode* node, int32_t tagMask)
{
    return node->IsWalkable() && (tagMask == -1 || ((static_cast<uint32_t>(tagMask) >> node->GetTag()) & 1u) != 0);
}

bool GraphUtilities::SameWalkableArea(GraphNode* a, GraphNode* b)
{
    ro2ded::NullCheck(a);
    ro2ded::NullCheck(b);
    return a->IsWalkable() && b->IsWalkable() && a->GetArea() == b->GetArea();
}

bool GraphUtilities::SameWalkableAreaAll(NodeList* nodes)
{
    const int32_t count = ro2ded::NullCheck(nodes)->get_Count();
    if (count == 0)
        return true;
    const uint32_t area = ro2ded::NullCheck(nodes->get_Item(0))->GetArea();
    for (int32_t i = 0; i < count; ++i)
    {
        GraphNode* node = ro2ded::NullCheck(nodes->get_Item(i));
        if (!node->IsWalkable() || node->GetArea() != area)
            return false;
    }
    return true;
}

bool GraphUtilities::AllReachable(NodeList* nodes, int32_t tagMask)
{
    if (ro2ded::NullCheck(nodes)->get_Count() == 0)
        return true;
    GraphNode* first = ro2ded::NullCheck(nodes->get_Item(0));
    if (((static_cast<uint32_t>(tagMask) >> first->GetTag()) & 1u) == 0 || !SameWalkableAreaAll(nodes))
        return false;
    NodeList* reachable = CollectReachable(first, tagMask);
    // The list is copied to a set for quick lookups and can then go back to the pool. The check
    // below starts at node 1 because node 0 is the seed.
    std::unordered_set<GraphNode*> found;
    for (int32_t i = 0; i < reachable->get_Count(); ++i)
        found.insert(reachable->get_Item(i));
    ListPool<GraphNode*>::Release(reachable);
    for (int32_t i = 1; i < nodes->get_Count(); ++i)
        if (found.count(nodes->get_Item(i)) == 0)
            return false;
    return true;
}

GraphUtilities::NodeList* GraphUtilities::CollectReachable(GraphNode* seed, int32_t tagMask)
{
    ro2ded::NullCheck(seed);
    NodeList* result = ListPool<GraphNode*>::Claim();
    std::vector<GraphNode*> stack;
    std::unordered_set<GraphNode*> visited;
    // insert reports whether the node is new, so each node is listed and expanded once and cycles
    // end.
    auto visit = [&](GraphNode* node)
    {
        if (GraphUtilitiesQualifies(node, tagMask) && visited.insert(node).second)
        {
            result->Add(node);
            stack.push_back(node);
        }
    };
    visit(seed);
    NodeVisitor* visitor = NodeVisitor::FromLambda(visit);
    while (!stack.empty())
    {
        GraphNode* node = stack.back();
        stack.pop_back();
        node->ForEachConnection(visitor);
    }
    return result;
}

GraphUtilities::NodeList* GraphUtilities::CollectWithinDepth(GraphNode* seed, int32_t depth, int32_t tagMask)
{
    ro2ded::NullCheck(seed);
    static std::deque<GraphNode*> queue;
    static std::unordered_map<GraphNode*, int32_t> depths;
    queue.clear();
    depths.clear();
    NodeList* result = ListPool<GraphNode*>::Claim();
    // Starts at -1 so that visit gives the seed depth 0.
    int32_t current = -1;
    auto visit = [&](GraphNode* node)
    {
        if (GraphUtilitiesQualifies(node, tagMask) && depths.emplace(node, current + 1).second)
        {
            result->Add(node);
            queue.push_back(node);
        }
    };
    visit(seed);
    NodeVisitor* visitor = NodeVisitor::FromLambda(visit);
    while (!queue.empty())
    {
        GraphNode* node = queue.front();
        queue.pop_front();
        current = depths[node];
        // The queue holds depths in rising order, so the first node at the limit means the rest
        // have reached it too. With depth 1 the seed is expanded, its neighbours are listed and
        // the first of them stops the loop.
        if (current >= depth)
            break;
        node->ForEachConnection(visitor);
    }
    // The static containers would otherwise keep pointers to nodes after the call.
    queue.clear();
    depths.clear();
    return result;
}

void GraphUtilities::DefineClass(ro2ded::ClassBuilder<GraphUtilities>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "GraphUtilities")
        .Method("SameWalkableArea", &GraphUtilities::SameWalkableArea)
        .Method("SameWalkableArea", &GraphUtilities::SameWalkableAreaAll)
        .Method("AllReachable", &GraphUtilities::AllReachable)
        .Method("CollectReachable", &GraphUtilities::CollectReachable)
        .Method("CollectWithinDepth", &GraphUtilities::CollectWithinDepth)
        .Method("SpiralPoints", &GraphUtilities::SpiralPoints)
        .Method("InvoluteOfCircle", &GraphUtilities::InvoluteOfCircle)
        .Method("PointsAroundPoint", &GraphUtilities::PointsAroundPoint)
        .Method("PointsAroundPointWorld", &GraphUtilities::PointsAroundPointWorld)
        .Method("PointsOnNodes", &GraphUtilities::PointsOnNodes);
}
} // namespace Pathfinding
