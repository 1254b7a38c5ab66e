#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Array.h"
#include "plugins/pathfinding/GraphNode.h"

namespace Pathfinding
{
// An explicit connection list with one cost per link, shared by the node
// kinds that keep one. Both arrays are absent together or have equal length
// and are replaced rather than changed in place, so a caller holding an old
// array never sees it change.
struct NodeConnections
{
    static void RecomputeGSubtree(GraphNode* self, System::ArrayOf<GraphNode*>* connections, Path* path,
                                  PathNode& record, SearchContext* context);
    static void FillArea(System::ArrayOf<GraphNode*>* connections,
                         System::Collections::Generic::Stack<GraphNode*>* stack, uint32_t area);
    static void ForEach(System::ArrayOf<GraphNode*>* connections, NodeVisitor* visitor);
    static bool Contains(System::ArrayOf<GraphNode*>* connections, GraphNode* node);
    static void Add(System::ArrayOf<GraphNode*>*& connections, System::ArrayOf<uint32_t>*& costs, GraphNode* node,
                    uint32_t cost);
    static void Remove(System::ArrayOf<GraphNode*>*& connections, System::ArrayOf<uint32_t>*& costs, GraphNode* node);
    static void RemoveAll(GraphNode* self, System::ArrayOf<GraphNode*>*& connections, System::ArrayOf<uint32_t>*& costs,
                          bool alsoReverse);
    // Count (-1 for none), then per link the node's identifier and its cost.
    static void Write(System::ArrayOf<GraphNode*>* connections, System::ArrayOf<uint32_t>* costs,
                      GraphBinaryContext* ctx);
    static void Read(System::ArrayOf<GraphNode*>*& connections, System::ArrayOf<uint32_t>*& costs,
                     GraphBinaryContext* ctx);
};
} // namespace Pathfinding
