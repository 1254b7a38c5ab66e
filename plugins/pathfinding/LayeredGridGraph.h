#pragma once

#include <cstdint>

#include "plugins/pathfinding/GraphUpdateObject.h"
#include "plugins/pathfinding/GridGraph.h"
#include "plugins/pathfinding/LayeredGridNode.h"

namespace Pathfinding
{
// A grid whose cells hold every walkable surface found under them: floors,
// bridges, storeys. Nodes sit layer-major in layerNodes (cell (x, z) on
// layer k at x + width * (z + k * depth)) and link along the straight
// directions where both have enough free height and the climb is small.
struct LayeredGridGraph : GridGraph
{
    static constexpr int32_t kMaxLayers = 255;

    int32_t layerCount = 0;
    float spanMergeDistance = 0.5f;
    float minHeadroom = 0.4f;
    int32_t scannedWidth = 0;
    int32_t scannedDepth = 0;
    System::ArrayOf<LayeredGridNode*>* layerNodes = nullptr;

    LayeredGridGraph();

    bool RecalculateCell(int32_t x, int32_t z, bool keepExisting);
    void AddLayers(int32_t count);
    void CalculateConnectionsLayered(System::ArrayOf<LayeredGridNode*>* array, LayeredGridNode* node, int32_t x,
                                     int32_t z, int32_t layer);
    LayeredGridNode* GetNearestInCell(DazazEngine::Vector3 position, int32_t x, int32_t z,
                                      NearestNodeConstraint* constraint);
    LayeredGridNode* GetLayerNodeConnection(GraphNode* node, int32_t dir);
    static bool CheckLayerConnection(GraphNode* node, int32_t dir);

    int32_t CountNodesLayered();
    void GetNodesLayered(NodeVisitorCancelable* visitor);
    void OnDestroyLayered();
    void ScanInternalLayered(ScanStatusCallback* status);
    NNInfo GetNearestLayered(DazazEngine::Vector3 position, NearestNodeConstraint* constraint, GraphNode* hint);
    NNInfo GetNearestForceLayered(DazazEngine::Vector3 position, NearestNodeConstraint* constraint);
    void ErodeWalkableAreaLayered(int32_t xmin, int32_t zmin, int32_t xmax, int32_t zmax);
    void UpdateAreaLayered(GraphUpdateObject* update);
    void SerializeExtraInfoLayered(GraphBinaryContext* ctx);
    void DeserializeExtraInfoLayered(GraphBinaryContext* ctx);
    void PostDeserializationLayered();
    void DrawGizmosLayered(bool drawNodes);
    GraphNode* GetNeighbourAlongDirectionLayered(GraphNode* node, int32_t dir)
    {
        return GetLayerNodeConnection(node, dir);
    }
    bool IsUniformGridLayered() { return false; }

    static void DefineClass(ro2ded::ClassBuilder<LayeredGridGraph>& c);

private:
    LayerCell* SampleCell(int32_t x, int32_t z);
    void FillNode(LayeredGridNode* node, LayerSpan* span, int32_t x, int32_t z, bool slopeWhenLimited);
    bool LayerArrayMatches() const
    {
        return layerNodes != nullptr &&
               static_cast<int64_t>(layerNodes->get_Length()) == static_cast<int64_t>(width) * depth * layerCount;
    }
    float Headroom(LayeredGridNode* node, int32_t x, int32_t z, int32_t layer);
    // Calls visit(x, z, layer, node) for every node of the cells of r.
    template <typename F> void ForNodes(IntRect r, F&& visit);
};

// A graph update that may also rebuild the nodes of the cells it touches.
struct LayeredGridGraphUpdate : GraphUpdateObject
{
    bool rebuildNodes = false;
    bool keepExistingNodes = true;

    LayeredGridGraphUpdate() = default;

    static void DefineClass(ro2ded::ClassBuilder<LayeredGridGraphUpdate>& c);
};
} // namespace Pathfinding
