/*
 * Implements what all node kinds share: identity, the packed flags word, search cost updates, area
 * filling and the common part of the graph file. Anything that depends on neighbours goes through
 * ForEachConnection, which derived kinds supply, with a delegate that does the work for each
 * neighbour. Construction takes an index from the manager, and Dispose gives the node up and sets
 * its index to -1. In files, nodes refer to each other by index, which GraphBinaryContext
 * translates in both directions.
 */
#include "plugins/pathfinding/GraphNode.h"

#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/Path.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/SearchContext.h"

namespace Pathfinding
{
void NodeVisitor::DefineClass(ro2ded::ClassBuilder<NodeVisitor>& c)
{
    DefineDelegate(c, kPathfindingAssembly, kPathfindingNamespace, "NodeVisitor");
}

void NodeVisitorCancelable::DefineClass(ro2ded::ClassBuilder<NodeVisitorCancelable>& c)
{
    DefineDelegate(c, kPathfindingAssembly, kPathfindingNamespace, "NodeVisitorCancelable");
}

// A disposed node has index -1 as well, so a reference to one is stored as no node.
int32_t GraphBinaryContext::GetNodeIdentifier(GraphNode* node)
{
    return node == nullptr ? -1 : node->index;
}

GraphNode* GraphBinaryContext::GetNodeFromIdentifier(int32_t id) const
{
    // Decided before the table check, so an empty reference can be read even when no table is set.
    if (id == -1)
        return nullptr;
    if (nodeMap == nullptr && nodeLookup == nullptr)
        ro2ded::RaiseInvalidOperationException("Node references can only be read with a node table");
    // nodeMap wins when both tables are set. The lookup's own entry count would be no bound, since
    // it holds only the stored nodes.
    const int32_t length = nodeMap != nullptr ? nodeMap->get_Length() : nodeLookupLength;
    if (id < 0 || id >= length)
        ro2ded::RaiseIndexOutOfRangeException(
            ("The node reference " + std::to_string(id) + " lies outside the node table").c_str());
    GraphNode* node = nullptr;
    if (nodeMap != nullptr)
        node = nodeMap->Data()[id];
    else
        nodeLookup->TryGetValue(id, node);
    // Covers an empty array slot and an index the lookup lacks. With a table length of 1000, an
    // unused 500 raises here, while 1000 has already raised as out of range.
    if (node == nullptr)
        ro2ded::RaiseInvalidOperationException(("The node table has no node at index " + std::to_string(id)).c_str());
    return node;
}

void GraphBinaryContext::DefineClass(ro2ded::ClassBuilder<GraphBinaryContext>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "GraphBinaryContext")
        .Field("writer", &GraphBinaryContext::writer)
        .Field("reader", &GraphBinaryContext::reader)
        .Field("nodeMap", &GraphBinaryContext::nodeMap)
        .Field("nodeLookup", &GraphBinaryContext::nodeLookup, ro2ded::kFieldPrivate)
        .Field("nodeLookupLength", &GraphBinaryContext::nodeLookupLength, ro2ded::kFieldPrivate)
        .Field("graphIndex", &GraphBinaryContext::graphIndex)
        .Constructor<>()
        .Method("GetNodeIdentifier", &GraphBinaryContext::GetNodeIdentifier)
        .Method("GetNodeFromIdentifier", &GraphBinaryContext::GetNodeFromIdentifier);
}

GraphNode::GraphNode(AstarPath* astar)
{
    if (astar == nullptr)
        ro2ded::RaiseArgumentNullException("astar");
    // The index must be set before InitializeNode, because it is what addresses the node's search
    // records.
    index = astar->GetNewNodeIndex();
    astar->InitializeNode(this);
}

void LogClampedNodeField(const char* field, uint32_t value, uint32_t limit)
{
    const std::string text = std::string("Node ") + field + " " + std::to_string(value) +
                             " does not fit its field; stored as " + std::to_string(limit);
    GameLog::LogError(System::String::New(text.c_str()));
}

void GraphNode::SetArea(uint32_t value)
{
    // The field is bits 1 to 17. Unclamped, 262144 shifted by 1 would land on bit 19, the lowest
    // tag bit.
    if (value > kMaxArea)
    {
        LogClampedNodeField("area", value, kMaxArea);
        value = kMaxArea;
    }
    flags = (flags & ~kAreaMask) | (value << kAreaOffset);
}

void GraphNode::SetTag(uint32_t value)
{
    // Tag 31 fills bits 19 to 23; 32 shifted by 19 would set bit 24 and change the graph index.
    if (value > kMaxTag)
    {
        LogClampedNodeField("tag", value, kMaxTag);
        value = kMaxTag;
    }
    flags = (flags & ~kTagMask) | (value << kTagOffset);
}

void GraphNode::SetGraphIndex(uint32_t value)
{
    // 256 shifted by 24 leaves the 32-bit word entirely, so without the clamp the node would claim
    // graph 0.
    if (value > 255u)
    {
        LogClampedNodeField("graph index", value, 255u);
        value = 255u;
    }
    flags = (flags & ~kGraphMask) | (value << kGraphOffset);
}

// Costs up to 268435455 pass unchanged; 300000000 is logged and returned as 268435455, which keeps
// the top four bits clear for the marks.
uint32_t GraphNode::ClampConnectionCost(uint32_t cost)
{
    if (cost <= kMaxConnectionCost)
        return cost;
    LogClampedNodeField("connection cost", cost, kMaxConnectionCost);
    return kMaxConnectionCost;
}

// A second call does nothing. The index is reset last, so that removing the connections, in both
// directions, and DestroyNode still see the node's real index.
void GraphNode::Dispose()
{
    if (index == -1)
        return;
    RemoveAllConnections(true);
    if (AstarPath::active != nullptr)
        AstarPath::active->DestroyNode(this);
    index = -1;
}

// The record must have a parent whose G is already up to date, since that G is read without a
// check.
void GraphNode::RecomputeG(Path* path, PathNode& record)
{
    record.G = AddCosts(record.parent->G, record.GetCost(), path->GetTagPenalty(this));
}

// Goes to the context instead of calling the slot. RecomputeGSubtreeImpl calls this for each
// child, so deeper levels pass through the context too.
void GraphNode::RecomputeGSubtree(Path* path, PathNode& record, SearchContext* context)
{
    context->RecomputeSubtree(this, path, record);
}

void GraphNode::RecomputeGSubtreeImpl(Path* path, PathNode& record, SearchContext* context)
{
    // This record comes first because its children add their step to its G: if G falls from 100 to
    // 80, a child with step cost 10 and no tag penalty becomes 90.
    RecomputeG(path, record);
    context->PushOpen(record);
    PathNode* self = &record;
    ForEachConnection(NodeVisitor::FromLambda(
        [path, self, context](GraphNode* other)
        {
            PathNode& otherRecord = context->GetPathNode(other);
            // A neighbour is a child only if its parent is this very record. The path id is
            // compared too, because a record left from another search may still hold that parent
            // pointer.
            if (otherRecord.parent == self && otherRecord.pathId == context->GetPathId())
                other->RecomputeGSubtree(path, otherRecord, context);
        }));
}

// One step of a flood fill: the caller pops the stack and calls this again. Setting the area
// before the push marks the node as visited, so one reached from several neighbours is pushed
// once. The area must not exceed kMaxArea, or the clamped value would never equal it and nodes
// would be pushed again and again.
void GraphNode::FillAreaImpl(System::Collections::Generic::Stack<GraphNode*>* stack, uint32_t area)
{
    ForEachConnection(NodeVisitor::FromLambda(
        [stack, area](GraphNode* other)
        {
            if (other->GetArea() != area)
            {
                other->SetArea(area);
                stack->Push(other);
            }
        }));
}

// Visits all connections even after a match, since this visitor has no way to stop the walk. The
// pointer to the local is valid only while ForEachConnection runs, so the visitor must not be
// kept.
bool GraphNode::HasConnectionToImpl(GraphNode* node)
{
    bool found = false;
    bool* result = &found;
    ForEachConnection(NodeVisitor::FromLambda(
        [node, result](GraphNode* other)
        {
            if (other == node)
                *result = true;
        }));
    return found;
}

// Writes two 32-bit words, zero and then the flags. ReadNodeImpl skips the first, and both sides
// must keep the same layout or all later reads shift.
void GraphNode::WriteNodeImpl(GraphBinaryContext* ctx)
{
    ctx->writer->Write(uint32_t(0));
    ctx->writer->Write(flags);
}

void GraphNode::ReadNodeImpl(GraphBinaryContext* ctx)
{
    ctx->reader->ReadUInt32();
    const uint32_t stored = ctx->reader->ReadUInt32();
    // Walkability, area and tag come from the file, but the graph index comes from the context, as
    // the graph may now have another position. Stored 0x02000005 read into graph 1 gives
    // 0x01000005.
    flags = (stored & 0xFFFFFFu) | (ctx->graphIndex << kGraphOffset);
}

void GraphNode::DefineClass(ro2ded::ClassBuilder<GraphNode>& c)
{
    // The abstract entries are those a concrete node kind has to supply. ForEachConnection matters
    // most, because the base versions of RecomputeGSubtree, FillArea and HasConnectionTo are built
    // on it.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "GraphNode")
        .Abstract()
        .Field("index", &GraphNode::index, ro2ded::kFieldPrivate)
        .Field("flags", &GraphNode::flags, ro2ded::kFieldPrivate)
        .Field("position", &GraphNode::position)
        .Constructor<AstarPath*>()
        .Method("GetIndex", &GraphNode::GetIndex)
        .Method("IsDisposed", &GraphNode::IsDisposed)
        .Method("GetFlags", &GraphNode::GetFlags)
        .Method("SetFlags", &GraphNode::SetFlags)
        .Method("IsWalkable", &GraphNode::IsWalkable)
        .Method("SetWalkable", &GraphNode::SetWalkable)
        .Method("GetArea", &GraphNode::GetArea)
        .Method("SetArea", &GraphNode::SetArea)
        .Method("GetTag", &GraphNode::GetTag)
        .Method("SetTag", &GraphNode::SetTag)
        .Method("GetGraphIndex", &GraphNode::GetGraphIndex)
        .Method("SetGraphIndex", &GraphNode::SetGraphIndex)
        .Method("GetPenalty", &GraphNode::GetPenalty)
        .Method("SetPenalty", &GraphNode::SetPenalty)
        .Method("GetPosition", &GraphNode::GetPosition)
        .Method("Dispose", &GraphNode::Dispose)
        .Method("RecomputeG", &GraphNode::RecomputeG)
        .Virtual("RecomputeGSubtree", RecomputeGSubtreeSlot, &GraphNode::RecomputeGSubtreeImpl)
        .Virtual("FillArea", FillAreaSlot, &GraphNode::FillAreaImpl)
        .AbstractMethod("ForEachConnection", ForEachConnectionSlot)
        .AbstractMethod("AddConnection", AddConnectionSlot)
        .AbstractMethod("RemoveConnection", RemoveConnectionSlot)
        .AbstractMethod("RemoveAllConnections", RemoveAllConnectionsSlot)
        .Virtual("HasConnectionTo", HasConnectionToSlot, &GraphNode::HasConnectionToImpl)
        .Virtual("RecomputeConnectionCosts", RecomputeConnectionCostsSlot, &GraphNode::RecomputeConnectionCostsImpl)
        .Virtual("TryGetPortal", TryGetPortalSlot, &GraphNode::TryGetPortalImpl)
        .AbstractMethod("Expand", ExpandSlot)
        .Virtual("WriteNode", WriteNodeSlot, &GraphNode::WriteNodeImpl)
        .Virtual("ReadNode", ReadNodeSlot, &GraphNode::ReadNodeImpl)
        .Virtual("WriteReferences", WriteReferencesSlot, &GraphNode::WriteReferencesImpl)
        .Virtual("ReadReferences", ReadReferencesSlot, &GraphNode::ReadReferencesImpl);
}
} // namespace Pathfinding
