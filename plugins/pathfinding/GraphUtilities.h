#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "plugins/pathfinding/GraphNode.h"

namespace ro2ded
{
template <typename T> class ClassBuilder;
}

namespace Pathfinding
{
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

    static void DefineClass(ro2ded::ClassBuilder<GraphUtilities>& c);
};
} // namespace Pathfinding
