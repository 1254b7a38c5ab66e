#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "plugins/pathfinding/GraphNode.h"

namespace ro2ded
{
template <typename T> class ClassBuilder;
}

namespace Pathfinding
{
struct LinecastGraph;
// Graph queries that need no path search. A node qualifies when it is
// walkable and its tag bit is set in the mask (-1 admits every tag).
struct GraphUtilities
{
    using NodeList = System::Collections::Generic::List<GraphNode*>;

    static bool SameWalkableArea(GraphNode* a, GraphNode* b);
    static bool SameWalkableAreaAll(NodeList* nodes);
    static bool AllReachable(NodeList* nodes, int32_t tagMask);
    // Both lists come from ListPool<GraphNode*>; the caller returns them.
    static NodeList* CollectReachable(GraphNode* seed, int32_t tagMask);
    // Breadth first, the seed first; nodes at `depth` are listed, not expanded.
    // Uses shared containers: not for two threads at once.
    static NodeList* CollectWithinDepth(GraphNode* seed, int32_t depth, int32_t tagMask);

    // Point spreading: positions at least a clearance apart. The returned
    // lists come from ListPool<Vector3>; the caller returns them.
    using PointList = System::Collections::Generic::List<DazazEngine::Vector3>;
    // count + 1 points along an involute spiral whose turns lie a clearance apart.
    static PointList* SpiralPoints(int32_t count, float clearance);
    static DazazEngine::Vector3 InvoluteOfCircle(float a, float t);
    // Rewrites the offsets in points as positions around center, kept on
    // the graph by its line cast; a point that finds no free spot stays.
    static void PointsAroundPoint(DazazEngine::Vector3 center, LinecastGraph* graph, PointList* points, float radius,
                                  float clearance);
    static void PointsAroundPointWorld(DazazEngine::Vector3 center, LinecastGraph* graph, PointList* points,
                                       float radius, float clearance);
    // count random positions on the nodes, weighted by their area.
    static PointList* PointsOnNodes(NodeList* nodes, int32_t count, float clearance);

    static void DefineClass(ro2ded::ClassBuilder<GraphUtilities>& c);
};
} // namespace Pathfinding
