#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "plugins/pathfinding/NavigationGraph.h"
#include "plugins/pathfinding/PointNode.h"

namespace DazazEngine
{
struct Transform;
}

namespace Pathfinding
{
// Free points as nodes: the positions of a root's children (optionally all
// descendants) or of the game objects with a tag, linked within distance
// and per-axis limits, optionally only where physics casts find the way
// clear. The optional cell lookup confines link building and nearest-node
// queries to nearby cells.
struct PointGraph : NavigationGraph
{
    using CellMap = System::Collections::Generic::Dictionary<Int3, PointNode*>;

    // Searching more shells than this for a nearest node gives up.
    static constexpr int32_t kMaxSearchShells = 20;

    DazazEngine::Transform* rootTransform = nullptr;
    System::String* nodeTag = nullptr;
    float maxConnectionDistance = 0.0f;
    DazazEngine::Vector3 axisLimits{};
    bool checkLineOfSight = true;
    bool physics2D = false;
    bool thickLineOfSight = false;
    float lineOfSightRadius = 1.0f;
    bool includeDescendants = true;
    int32_t obstacleMask = 0;
    bool useCellLookup = false;
    bool flatLookup = false;

    CellMap* cellLookup = nullptr;
    Int3 minCell;
    Int3 maxCell;
    Int3 cellSize;
    System::ArrayOf<PointNode*>* nodes = nullptr;
    int32_t nodeCount = 0;

    static const Int3 cellNeighbourOffsets[27];

    static inline ro2ded::VirtualSlot<bool(GraphNode*, GraphNode*, float&)> CanConnectSlot;
    bool CanConnect(GraphNode* a, GraphNode* b, float& distance) { return CanConnectSlot(this, a, b, distance); }

    Int3 ToCell(Int3 p) const;
    PointNode* AddNode(Int3 position);
    PointNode* AddNodeOf(PointNode* node, Int3 position);
    // The typed form: the node comes back as its own type.
    template <typename T> T* AddNode(T* node, Int3 position) { return static_cast<T*>(AddNodeOf(node, position)); }
    void RebuildCellLookup();
    void AddToCellLookup(PointNode* node);
    // Area updates run on the main thread.
    int32_t CanUpdateAsyncPoint(GraphUpdateObject*) { return 0; }
    void UpdateAreaInitPoint(GraphUpdateObject*) {}
    // Applies the update to the nodes inside its bounds; with a physics
    // recheck, links whose segment meets the bounds are tested again.
    void UpdateAreaPoint(GraphUpdateObject* update);
    static int32_t CountDescendants(DazazEngine::Transform* root);

    int32_t CountNodesPoint() { return nodeCount; }
    void GetNodesPoint(NodeVisitorCancelable* visitor);
    void RelocateNodesPoint(DazazEngine::Matrix4x4 oldMatrix, DazazEngine::Matrix4x4 newMatrix);
    NNInfo GetNearestPoint(DazazEngine::Vector3 position, NearestNodeConstraint* constraint, GraphNode*)
    {
        return GetNearestForce(position, constraint);
    }
    NNInfo GetNearestForcePoint(DazazEngine::Vector3 position, NearestNodeConstraint* constraint);
    void ScanInternalPoint(ScanStatusCallback* status);
    void SerializeExtraInfoPoint(GraphBinaryContext* ctx);
    void DeserializeExtraInfoPoint(GraphBinaryContext* ctx);
    void PostDeserializationPoint() { RebuildCellLookup(); }
    bool CanConnectImpl(GraphNode* a, GraphNode* b, float& distance);

    static void DefineClass(ro2ded::ClassBuilder<PointGraph>& c);

private:
    void AddDescendants(int32_t& next, DazazEngine::Transform* parent);
    void FillNode(int32_t i, DazazEngine::GameObject* object, DazazEngine::Transform* transform);
    void ConnectNodes();
    bool LineOfSightClear(DazazEngine::Vector3 from, DazazEngine::Vector3 to, float distance);
};
} // namespace Pathfinding
