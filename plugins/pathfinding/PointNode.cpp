/*
 * Implements a node that keeps its links as an explicit list, along with its part in the search
 * and in saved graphs. Adding, removing, walking and saving links are handed to NodeConnections,
 * while ExpandPoint reads the same link and cost arrays itself during a search. DefineClass ties
 * the methods to inherited slots, so a caller holding only a GraphNode pointer can reach them.
 * Saving is split into the node's own record and its references, and each reader must take back
 * exactly what its writer put out.
 */
#include "plugins/pathfinding/PointNode.h"

#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/NodeConnections.h"
#include "plugins/pathfinding/NodeExpansion.h"
#include "plugins/pathfinding/Path.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/SearchContext.h"

namespace Pathfinding
{
void PointNode::RecomputeGSubtreePoint(Path* path, PathNode& record, SearchContext* context)
{
    NodeConnections::RecomputeGSubtree(this, connections, path, record, context);
}

void PointNode::ForEachConnectionPoint(NodeVisitor* visitor)
{
    NodeConnections::ForEach(connections, visitor);
}

// Both arrays travel together, because ExpandPoint takes entry i of one as the cost of entry i of
// the other.
void PointNode::AddConnectionPoint(GraphNode* node, uint32_t cost)
{
    NodeConnections::Add(connections, connectionCosts, node, cost);
}

void PointNode::RemoveConnectionPoint(GraphNode* node)
{
    NodeConnections::Remove(connections, connectionCosts, node);
}

void PointNode::RemoveAllConnectionsPoint(bool alsoReverse)
{
    NodeConnections::RemoveAll(this, connections, connectionCosts, alsoReverse);
}

bool PointNode::HasConnectionToPoint(GraphNode* node)
{
    return NodeConnections::Contains(connections, node);
}

void PointNode::ExpandPoint(Path* path, PathNode& record, SearchContext* context)
{
    // No array means no links, so the node opens nothing.
    if (connections == nullptr)
        return;
    for (int32_t i = 0; i < connections->get_Length(); ++i)
    {
        GraphNode* other = connections->Data()[i];
        // The cost array gets no check of its own: a link array must come with a cost array at
        // least as long.
        const uint32_t cost = connectionCosts->Data()[i];
        // The path decides for each neighbour, so a node closed to one path can be open to
        // another. A refused neighbour is skipped and the rest are still tried.
        if (!path->CanTraverse(other))
            continue;
        // The way back needs a link back: links here may be one-way.
        ExpandTowards(this, other, cost, path, record, context, [&] { return other->HasConnectionTo(this); });
    }
}

void PointNode::WriteNodePoint(GraphBinaryContext* ctx)
{
    WriteNodeImpl(ctx);
    ctx->writer->Write(position.x);
    ctx->writer->Write(position.y);
    ctx->writer->Write(position.z);
}

// Reads follow the order of WriteNodePoint: base record, then x, y, z. Swapping two reads would
// swap axes without any error, and dropping one would shift everything read after it.
void PointNode::ReadNodePoint(GraphBinaryContext* ctx)
{
    ReadNodeImpl(ctx);
    position.x = ctx->reader->ReadInt32();
    position.y = ctx->reader->ReadInt32();
    position.z = ctx->reader->ReadInt32();
}

void PointNode::WriteReferencesPoint(GraphBinaryContext* ctx)
{
    NodeConnections::Write(connections, connectionCosts, ctx);
}

void PointNode::ReadReferencesPoint(GraphBinaryContext* ctx)
{
    NodeConnections::Read(connections, connectionCosts, ctx);
}

void PointNode::DefineClass(ro2ded::ClassBuilder<PointNode>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "PointNode")
        .Parent<GraphNode>()
        .Field("connections", &PointNode::connections)
        .Field("connectionCosts", &PointNode::connectionCosts)
        .Field("sourceObject", &PointNode::sourceObject)
        .Field("nextInCell", &PointNode::nextInCell)
        .Constructor<>()
        .Constructor<AstarPath*>()
        .Method("SetPosition", &PointNode::SetPosition)
        .Override(RecomputeGSubtreeSlot, &PointNode::RecomputeGSubtreePoint)
        .Override(ForEachConnectionSlot, &PointNode::ForEachConnectionPoint)
        .Override(AddConnectionSlot, &PointNode::AddConnectionPoint)
        .Override(RemoveConnectionSlot, &PointNode::RemoveConnectionPoint)
        .Override(RemoveAllConnectionsSlot, &PointNode::RemoveAllConnectionsPoint)
        .Override(HasConnectionToSlot, &PointNode::HasConnectionToPoint)
        .Override(ExpandSlot, &PointNode::ExpandPoint)
        .Override(WriteNodeSlot, &PointNode::WriteNodePoint)
        .Override(ReadNodeSlot, &PointNode::ReadNodePoint)
        .Override(WriteReferencesSlot, &PointNode::WriteReferencesPoint)
        .Override(ReadReferencesSlot, &PointNode::ReadReferencesPoint);
}
} // namespace Pathfinding
