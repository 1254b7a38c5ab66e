/*
 * Gives nodes with an explicit connection list their graph operations and a default test for a
 * point inside the node's polygon. The connection methods hold no logic of their own: they pass
 * the node's connections and connectionCosts arrays to NodeConnections, adding the node itself
 * where it is needed. The polygon test reads its corners through the GetVertex and GetVertexCount
 * slots, which derived classes fill, and DefineClass ties all of it to the virtual slots.
 */
#include "plugins/pathfinding/MeshNode.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/NodeConnections.h"
#include "plugins/pathfinding/PathNode.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/SearchContext.h"

namespace Pathfinding
{
void MeshNode::RecomputeGSubtreeMesh(Path* path, PathNode& record, SearchContext* context)
{
    NodeConnections::RecomputeGSubtree(this, connections, path, record, context);
}

void MeshNode::FillAreaMesh(System::Collections::Generic::Stack<GraphNode*>* stack, uint32_t area)
{
    NodeConnections::FillArea(connections, stack, area);
}

void MeshNode::ForEachConnectionMesh(NodeVisitor* visitor)
{
    NodeConnections::ForEach(connections, visitor);
}

bool MeshNode::HasConnectionToMesh(GraphNode* node)
{
    return NodeConnections::Contains(connections, node);
}

void MeshNode::AddConnectionMesh(GraphNode* node, uint32_t cost)
{
    NodeConnections::Add(connections, connectionCosts, node, cost);
}

void MeshNode::RemoveConnectionMesh(GraphNode* node)
{
    NodeConnections::Remove(connections, connectionCosts, node);
}

void MeshNode::RemoveAllConnectionsMesh(bool alsoReverse)
{
    NodeConnections::RemoveAll(this, connections, connectionCosts, alsoReverse);
}

void MeshNode::WriteReferencesMesh(GraphBinaryContext* ctx)
{
    NodeConnections::Write(connections, connectionCosts, ctx);
}

void MeshNode::ReadReferencesMesh(GraphBinaryContext* ctx)
{
    NodeConnections::Read(connections, connectionCosts, ctx);
}

// Counts the polygon edges crossed by a ray from p towards larger x in the XZ plane; y plays no
// part. Each crossing flips inside, so an odd count means p is within, whichever way the corners
// wind. With no corners the loop does not run and the answer is false.
bool MeshNode::ContainsPointPolygon(Int3 p)
{
    const int32_t n = GetVertexCount();
    bool inside = false;
    for (int32_t i = 0, j = n - 1; i < n; j = i++)
    {
        const Int3 a = GetVertex(i);
        const Int3 b = GetVertex(j);
        // Each edge takes in its lower z end but not its upper one, so a ray through a shared
        // corner is not counted twice where the outline passes through it. Edges of constant z
        // fail both tests, which also keeps span from being zero in the division below.
        if ((a.z <= p.z && p.z < b.z) || (b.z <= p.z && p.z < a.z))
        {
            // Wrapping 32-bit product, as the stored coordinates promise.
            const int32_t product =
                static_cast<int32_t>(static_cast<uint32_t>(b.x - a.x) * static_cast<uint32_t>(p.z - a.z));
            const int32_t span = static_cast<int32_t>(static_cast<uint32_t>(b.z) - static_cast<uint32_t>(a.z));
            // INT32_MIN / -1 traps in C++; the wrapped negation is what 32-bit
            // arithmetic gives.
            const int32_t quotient =
                span == -1 ? static_cast<int32_t>(0u - static_cast<uint32_t>(product)) : product / span;
            // Edge a = (0, 0), b = (10, 4) in (x, z) with p.z = 1 gives product 10, span 4 and
            // quotient 2, so only points with x below 2 flip.
            if (p.x < static_cast<int32_t>(static_cast<uint32_t>(quotient) + static_cast<uint32_t>(a.x)))
                inside = !inside;
        }
    }
    return inside;
}

void MeshNode::DefineClass(ro2ded::ClassBuilder<MeshNode>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "MeshNode")
        .Abstract()
        .Parent<GraphNode>()
        .Field("connections", &MeshNode::connections)
        .Field("connectionCosts", &MeshNode::connectionCosts)
        .Constructor<AstarPath*>()
        .Override(RecomputeGSubtreeSlot, &MeshNode::RecomputeGSubtreeMesh)
        .Override(FillAreaSlot, &MeshNode::FillAreaMesh)
        .Override(ForEachConnectionSlot, &MeshNode::ForEachConnectionMesh)
        .Override(AddConnectionSlot, &MeshNode::AddConnectionMesh)
        .Override(RemoveConnectionSlot, &MeshNode::RemoveConnectionMesh)
        .Override(RemoveAllConnectionsSlot, &MeshNode::RemoveAllConnectionsMesh)
        .Override(HasConnectionToSlot, &MeshNode::HasConnectionToMesh)
        .Override(WriteReferencesSlot, &MeshNode::WriteReferencesMesh)
        .Override(ReadReferencesSlot, &MeshNode::ReadReferencesMesh)
        .AbstractMethod("GetVertex", GetVertexSlot)
        .AbstractMethod("GetVertexCount", GetVertexCountSlot)
        .AbstractMethod("ClosestPointOnNode", ClosestPointOnNodeSlot)
        .AbstractMethod("ClosestPointOnNodeXZ", ClosestPointOnNodeXZSlot)
        .Virtual("ContainsPoint", ContainsPointSlot, &MeshNode::ContainsPointPolygon);
}
} // namespace Pathfinding
