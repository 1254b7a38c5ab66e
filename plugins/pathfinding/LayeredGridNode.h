#pragma once

#include <cstdint>
#include <limits>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "plugins/pathfinding/GridNode.h"

namespace Pathfinding
{
struct LayeredGridGraph;

// A node of a grid whose cells hold several nodes stacked at different
// heights. It links along the four straight directions only; byte d of
// layerConnections names the layer reached in the neighbouring cell in
// direction d (255: no link).
struct LayeredGridNode : GridNodeBase
{
    static constexpr uint32_t kNoConnection = 0xFF;
    static constexpr uint16_t kPreErosionWalkable = 1u << 8;
    static constexpr uint16_t kSavedWalkable = 1u << 9;

    uint16_t gridFlags = 0;
    uint32_t layerConnections = 0;

    static inline System::ArrayOf<LayeredGridGraph*>* layeredGridGraphs = nullptr;

    LayeredGridNode() = default;
    explicit LayeredGridNode(AstarPath* astar) : GridNodeBase(astar) {}

    static LayeredGridGraph* GetGridGraph(int32_t graphIndex);
    static void SetGridGraph(int32_t graphIndex, LayeredGridGraph* graph);

    bool GetConnection(int32_t dir) const { return GetConnectionValue(dir) != static_cast<int32_t>(kNoConnection); }
    int32_t GetConnectionValue(int32_t dir) const
    {
        return static_cast<int32_t>((layerConnections >> (((dir % 4 + 4) % 4) * 8)) & 0xFF);
    }
    void SetConnectionValue(int32_t dir, int32_t value)
    {
        const int32_t shift = ((dir % 4 + 4) % 4) * 8;
        layerConnections = (layerConnections & ~(0xFFu << shift)) | (static_cast<uint32_t>(value) << shift);
    }
    void ResetAllConnections() { layerConnections = 0xFFFFFFFFu; }
    bool HasAnyConnection() const { return layerConnections != 0xFFFFFFFFu; }
    bool GetPreErosionWalkable() const { return (gridFlags & kPreErosionWalkable) != 0; }
    void SetPreErosionWalkable(bool value) { SetBit(kPreErosionWalkable, value); }
    bool GetSavedWalkable() const { return (gridFlags & kSavedWalkable) != 0; }
    void SetSavedWalkable(bool value) { SetBit(kSavedWalkable, value); }
    void SetPosition(Int3 p) { position = p; }
    // The neighbour in direction dir, or none.
    LayeredGridNode* Neighbour(int32_t dir) const;

    void RemoveAllConnectionsLayered(bool alsoReverse);
    void ForEachConnectionLayered(NodeVisitor* visitor);
    void FillAreaLayered(System::Collections::Generic::Stack<GraphNode*>* stack, uint32_t area);
    void AddConnectionLayered(GraphNode* node, uint32_t cost);
    void RemoveConnectionLayered(GraphNode* node);
    bool TryGetPortalLayered(GraphNode* other, System::Collections::Generic::List<DazazEngine::Vector3>* left,
                             System::Collections::Generic::List<DazazEngine::Vector3>* right, bool backwards);
    void ExpandLayered(Path* path, PathNode& record, SearchContext* context);
    void RecomputeGSubtreeLayered(Path* path, PathNode& record, SearchContext* context);
    // The base record, the position, the grid flags and the four link bytes.
    void WriteNodeLayered(GraphBinaryContext* ctx);
    void ReadNodeLayered(GraphBinaryContext* ctx);

    static void DefineClass(ro2ded::ClassBuilder<LayeredGridNode>& c);

private:
    void SetBit(uint16_t bit, bool value)
    {
        gridFlags = static_cast<uint16_t>(value ? (gridFlags | bit) : (gridFlags & ~bit));
    }
};

// One ground surface found under a cell's centre, bottom-up.
struct LayerSpan : System::Object
{
    DazazEngine::Vector3 position{0, 0, 0};
    bool walkable = false;
    DazazEngine::RaycastHit hit{};
    float freeHeight = std::numeric_limits<float>::infinity();
    LayerSpan* nextSpan = nullptr;

    static void DefineClass(ro2ded::ClassBuilder<LayerSpan>& c);
};

// The spans of one cell.
struct LayerCell : System::Object
{
    int32_t layerCount = 0;
    int32_t firstLayerIndex = 0;
    LayerSpan* firstSpan = nullptr;

    static void DefineClass(ro2ded::ClassBuilder<LayerCell>& c);
};
} // namespace Pathfinding
