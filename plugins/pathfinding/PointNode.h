#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Array.h"
#include "plugins/pathfinding/GraphNode.h"

namespace DazazEngine
{
struct GameObject;
}

namespace Pathfinding
{
// The node of the point graph and of free link points: an explicit list of
// connections with one cost each (kept as NodeConnections describes).
struct PointNode : GraphNode
{
    System::ArrayOf<GraphNode*>* connections = nullptr;
    System::ArrayOf<uint32_t>* connectionCosts = nullptr;
    // The game object a scan made this node from.
    DazazEngine::GameObject* sourceObject = nullptr;
    // Next node of the same cell in the point graph's cell lookup.
    PointNode* nextInCell = nullptr;
    // Linked in that lookup: a cell's last node has no next one, and linking
    // it again (or its head) would make a chain run round for good.
    bool inCellLookup = false;

    PointNode() = default;
    explicit PointNode(AstarPath* astar) : GraphNode(astar) {}

    void SetPosition(Int3 p) { position = p; }

    void RecomputeGSubtreePoint(Path* path, PathNode& record, SearchContext* context);
    void ForEachConnectionPoint(NodeVisitor* visitor);
    void AddConnectionPoint(GraphNode* node, uint32_t cost);
    void RemoveConnectionPoint(GraphNode* node);
    void RemoveAllConnectionsPoint(bool alsoReverse);
    bool HasConnectionToPoint(GraphNode* node);
    void ExpandPoint(Path* path, PathNode& record, SearchContext* context);
    // The base record, then the position as three int32.
    void WriteNodePoint(GraphBinaryContext* ctx);
    void ReadNodePoint(GraphBinaryContext* ctx);
    void WriteReferencesPoint(GraphBinaryContext* ctx);
    void ReadReferencesPoint(GraphBinaryContext* ctx);

    static void DefineClass(ro2ded::ClassBuilder<PointNode>& c);
};
} // namespace Pathfinding
