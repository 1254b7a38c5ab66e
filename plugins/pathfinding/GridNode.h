#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Array.h"
#include "plugins/pathfinding/GraphNode.h"

namespace Pathfinding
{
struct GridGraph;

// The base of nodes that sit in a grid's cells: the cell's index z * width + x.
struct GridNodeBase : GraphNode
{
    int32_t nodeInGridIndex = 0;

    GridNodeBase() = default;
    explicit GridNodeBase(AstarPath* astar) : GraphNode(astar) {}

    int32_t GetNodeInGridIndex() const { return nodeInGridIndex; }
    void SetNodeInGridIndex(int32_t value) { nodeInGridIndex = value; }

    static void DefineClass(ro2ded::ClassBuilder<GridNodeBase>& c);
};

// A grid graph's node: connections are eight bits, one per direction, and
// neighbours are found through the graph (reached by the graph index in
// the flags word), so a node stays small.
struct GridNode : GridNodeBase
{
    static constexpr uint16_t kConnectionMask = 0xFF;
    static constexpr uint16_t kPreErosionWalkable = 1u << 8;
    static constexpr uint16_t kSavedWalkable = 1u << 9;
    static constexpr uint16_t kEdgeNode = 1u << 10;

    uint16_t gridFlags = 0;

    static inline System::ArrayOf<GridGraph*>* gridGraphs = nullptr;

    GridNode() = default;
    explicit GridNode(AstarPath* astar) : GridNodeBase(astar) {}

    static GridGraph* GetGridGraph(int32_t graphIndex);
    static void SetGridGraph(int32_t graphIndex, GridGraph* graph);
    // The node's graph through the registry (defined with GridGraph).
    inline GridGraph* Graph() const;

    uint16_t GetGridFlags() const { return gridFlags; }
    void SetGridFlags(uint16_t value) { gridFlags = value; }
    bool HasConnectionInDirection(int32_t dir) const { return ((gridFlags >> (dir & 31)) & 1) != 0; }
    void SetConnectionInternal(int32_t dir, bool value)
    {
        gridFlags = static_cast<uint16_t>(value ? (gridFlags | (1u << dir)) : (gridFlags & ~(1u << dir)));
    }
    void SetAllConnectionInternal(int32_t bits) { gridFlags = static_cast<uint16_t>((gridFlags & 0xFF00) | bits); }
    void ResetConnectionsInternal() { gridFlags = static_cast<uint16_t>(gridFlags & 0xFF00); }
    bool GetPreErosionWalkable() const { return (gridFlags & kPreErosionWalkable) != 0; }
    void SetPreErosionWalkable(bool value) { SetBit(kPreErosionWalkable, value); }
    bool GetSavedWalkable() const { return (gridFlags & kSavedWalkable) != 0; }
    void SetSavedWalkable(bool value) { SetBit(kSavedWalkable, value); }
    bool GetEdgeNode() const { return (gridFlags & kEdgeNode) != 0; }
    void SetEdgeNode(bool value) { SetBit(kEdgeNode, value); }

    DazazEngine::Vector3 ClosestPointOnNode(DazazEngine::Vector3 p);

    void ForEachConnectionGrid(NodeVisitor* visitor);
    void AddConnectionGrid(GraphNode* node, uint32_t cost);
    void RemoveConnectionGrid(GraphNode* node);
    void RemoveAllConnectionsGrid(bool alsoReverse);
    bool TryGetPortalGrid(GraphNode* other, System::Collections::Generic::List<DazazEngine::Vector3>* left,
                          System::Collections::Generic::List<DazazEngine::Vector3>* right, bool backwards);
    void FillAreaGrid(System::Collections::Generic::Stack<GraphNode*>* stack, uint32_t area);
    void RecomputeGSubtreeGrid(Path* path, PathNode& record, SearchContext* context);
    void ExpandGrid(Path* path, PathNode& record, SearchContext* context);
    // The base record, the position as three int32, then the grid flags.
    void WriteNodeGrid(GraphBinaryContext* ctx);
    void ReadNodeGrid(GraphBinaryContext* ctx);

    static void DefineClass(ro2ded::ClassBuilder<GridNode>& c);

private:
    void SetBit(uint16_t bit, bool value)
    {
        gridFlags = static_cast<uint16_t>(value ? (gridFlags | bit) : (gridFlags & ~bit));
    }
};
} // namespace Pathfinding
