#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Array.h"
#include "plugins/pathfinding/GraphNode.h"

namespace Pathfinding
{
// Base of the nodes of mesh-based graphs: an explicit list of connected
// nodes with one cost each (kept as NodeConnections describes).
struct MeshNode : GraphNode
{
    System::ArrayOf<GraphNode*>* connections = nullptr;
    System::ArrayOf<uint32_t>* connectionCosts = nullptr;

    MeshNode() = default;
    explicit MeshNode(AstarPath* astar) : GraphNode(astar) {}

    // Polygon corners in integer world space, in a fixed winding order.
    static inline ro2ded::VirtualSlot<Int3(int32_t)> GetVertexSlot;
    static inline ro2ded::VirtualSlot<int32_t()> GetVertexCountSlot;
    Int3 GetVertex(int32_t i) { return GetVertexSlot(this, i); }
    int32_t GetVertexCount() { return GetVertexCountSlot(this); }

    // Closest point on the polygon to p (world units), in 3D and measured in
    // XZ only.
    static inline ro2ded::VirtualSlot<DazazEngine::Vector3(DazazEngine::Vector3)> ClosestPointOnNodeSlot;
    static inline ro2ded::VirtualSlot<DazazEngine::Vector3(DazazEngine::Vector3)> ClosestPointOnNodeXZSlot;
    DazazEngine::Vector3 ClosestPointOnNode(DazazEngine::Vector3 p) { return ClosestPointOnNodeSlot(this, p); }
    DazazEngine::Vector3 ClosestPointOnNodeXZ(DazazEngine::Vector3 p) { return ClosestPointOnNodeXZSlot(this, p); }

    // Whether p lies in the polygon in XZ. The default is an even-odd
    // crossing test with 32-bit integer arithmetic.
    static inline ro2ded::VirtualSlot<bool(Int3)> ContainsPointSlot;
    bool ContainsPoint(Int3 p) { return ContainsPointSlot(this, p); }
    bool ContainsPointPolygon(Int3 p);

    void RecomputeGSubtreeMesh(Path* path, PathNode& record, SearchContext* context);
    void FillAreaMesh(System::Collections::Generic::Stack<GraphNode*>* stack, uint32_t area);
    void ForEachConnectionMesh(NodeVisitor* visitor);
    void AddConnectionMesh(GraphNode* node, uint32_t cost);
    void RemoveConnectionMesh(GraphNode* node);
    void RemoveAllConnectionsMesh(bool alsoReverse);
    bool HasConnectionToMesh(GraphNode* node);
    void WriteReferencesMesh(GraphBinaryContext* ctx);
    void ReadReferencesMesh(GraphBinaryContext* ctx);

    static void DefineClass(ro2ded::ClassBuilder<MeshNode>& c);
};
} // namespace Pathfinding
