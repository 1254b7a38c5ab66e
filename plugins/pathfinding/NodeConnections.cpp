/*
 * Manages a node's links, held as two parallel arrays: the neighbours and the cost of reaching
 * each. Add and Remove build new arrays of the exact size and swap both references, so index i
 * must always name the same link in the two. A null array means no links and is accepted by every
 * method. The search and flood-fill methods walk the links, while Write and Read store them as a
 * count followed by pairs of identifier and cost.
 */
#include "plugins/pathfinding/NodeConnections.h"

#include <string>

#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/SearchContext.h"

namespace Pathfinding
{
void NodeConnections::RecomputeGSubtree(GraphNode* self, System::ArrayOf<GraphNode*>* connections, Path* path,
                                        PathNode& record, SearchContext* context)
{
    // The node's own cost must be settled first, because the records below it build on their
    // parent's.
    self->RecomputeG(path, record);
    context->PushOpen(record);
    if (connections == nullptr)
        return;
    for (GraphNode* other : *connections)
    {
        PathNode& next = context->GetPathNode(other);
        // Only records reached through this one depend on its cost. The pathId check leaves out
        // records whose parent pointer remains from another search.
        if (next.parent == &record && next.pathId == context->GetPathId())
            other->RecomputeGSubtree(path, next, context);
    }
}

void NodeConnections::FillArea(System::ArrayOf<GraphNode*>* connections,
                               System::Collections::Generic::Stack<GraphNode*>* stack, uint32_t area)
{
    if (connections == nullptr)
        return;
    for (GraphNode* other : *connections)
    {
        if (other->GetArea() != area)
        {
            // The area doubles as the visited mark. Setting it before the push keeps a node that
            // several neighbours link to from being pushed again in the same fill.
            other->SetArea(area);
            stack->Push(other);
        }
    }
}

void NodeConnections::ForEach(System::ArrayOf<GraphNode*>* connections, NodeVisitor* visitor)
{
    if (connections == nullptr)
        return;
    // The visitor is checked inside the loop, so a null one raises only if there is a link to
    // visit.
    for (GraphNode* other : *connections)
        ro2ded::NullCheck(visitor)->Invoke(other);
}

bool NodeConnections::Contains(System::ArrayOf<GraphNode*>* connections, GraphNode* node)
{
    if (connections == nullptr)
        return false;
    for (GraphNode* other : *connections)
        if (other == node)
            return true;
    return false;
}

void NodeConnections::Add(System::ArrayOf<GraphNode*>*& connections, System::ArrayOf<uint32_t>*& connectionCosts,
                          GraphNode* node, uint32_t cost)
{
    // A search record keeps 28 bits of a link's cost: a larger one would wrap
    // round to look short.
    cost = GraphNode::ClampConnectionCost(cost);
    const int32_t count = connections == nullptr ? 0 : connections->get_Length();
    for (int32_t i = 0; i < count; ++i)
    {
        if (connections->Data()[i] == node)
        {
            // A node is linked at most once: adding it again only changes the cost, in the
            // existing array.
            connectionCosts->Data()[i] = cost;
            return;
        }
    }
    auto* grown = System::ArrayOf<GraphNode*>::New(count + 1);
    auto* grownCosts = System::ArrayOf<uint32_t>::New(count + 1);
    for (int32_t i = 0; i < count; ++i)
    {
        grown->Data()[i] = connections->Data()[i];
        grownCosts->Data()[i] = connectionCosts->Data()[i];
    }
    grown->Data()[count] = node;
    grownCosts->Data()[count] = cost;
    connections = grown;
    connectionCosts = grownCosts;
}

// Stopping at the first match is enough because Add keeps links unique. Taking out the last link
// leaves arrays of length zero, not null.
void NodeConnections::Remove(System::ArrayOf<GraphNode*>*& connections, System::ArrayOf<uint32_t>*& connectionCosts,
                             GraphNode* node)
{
    if (connections == nullptr)
        return;
    const int32_t count = connections->get_Length();
    int32_t found = -1;
    for (int32_t i = 0; i < count && found < 0; ++i)
        if (connections->Data()[i] == node)
            found = i;
    if (found < 0)
        return;
    auto* shrunk = System::ArrayOf<GraphNode*>::New(count - 1);
    auto* shrunkCosts = System::ArrayOf<uint32_t>::New(count - 1);
    // j trails i by one after the gap: removing index 1 from a, b, c copies a to 0 and c to 1.
    for (int32_t i = 0, j = 0; i < count; ++i)
    {
        if (i == found)
            continue;
        shrunk->Data()[j] = connections->Data()[i];
        shrunkCosts->Data()[j] = connectionCosts->Data()[i];
        ++j;
    }
    connections = shrunk;
    connectionCosts = shrunkCosts;
}

// Without alsoReverse the neighbours keep their links to self. The reverse links have to go first,
// as the array naming the neighbours is dropped at the end.
void NodeConnections::RemoveAll(GraphNode* self, System::ArrayOf<GraphNode*>*& connections,
                                System::ArrayOf<uint32_t>*& connectionCosts, bool alsoReverse)
{
    if (alsoReverse && connections != nullptr)
    {
        // The neighbours replace their own arrays, never this one: walk it as is.
        System::ArrayOf<GraphNode*>* current = connections;
        for (GraphNode* other : *current)
            other->RemoveConnection(self);
    }
    connections = nullptr;
    connectionCosts = nullptr;
}

void NodeConnections::Write(System::ArrayOf<GraphNode*>* connections, System::ArrayOf<uint32_t>* connectionCosts,
                            GraphBinaryContext* ctx)
{
    if (connections == nullptr)
    {
        // The count -1 stands for a null array, so Read can tell it from an empty one, which is
        // written as 0.
        ctx->writer->Write(int32_t(-1));
        return;
    }
    ctx->writer->Write(connections->get_Length());
    for (int32_t i = 0; i < connections->get_Length(); ++i)
    {
        ctx->writer->Write(GraphBinaryContext::GetNodeIdentifier(connections->Data()[i]));
        ctx->writer->Write(connectionCosts->Data()[i]);
    }
}

void NodeConnections::Read(System::ArrayOf<GraphNode*>*& connections, System::ArrayOf<uint32_t>*& connectionCosts,
                           GraphBinaryContext* ctx)
{
    const int32_t count = ctx->reader->ReadInt32();
    if (count == -1)
    {
        connections = nullptr;
        connectionCosts = nullptr;
        return;
    }
    // Each entry takes 8 bytes: a count the rest of the stream cannot hold is
    // refused before anything is allocated.
    System::IO::Stream* stream = ctx->reader->get_BaseStream();
    const int64_t left = stream->get_Length() - stream->get_Position();
    // The product is taken in 64 bits: a count of 300000000 needs 2400000000 bytes, more than a
    // 32-bit integer holds.
    if (count < 0 || static_cast<int64_t>(count) * 8 > left)
        ro2ded::RaiseInvalidOperationException(
            ("The node holds " + std::to_string(count) + " connections, which the stored data cannot contain").c_str());
    auto* read = System::ArrayOf<GraphNode*>::New(count);
    auto* readCosts = System::ArrayOf<uint32_t>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        // A link to no node would reach every walk over the links (searches,
        // flood fills, removal) as a null node.
        GraphNode* node = ctx->GetNodeFromIdentifier(ctx->reader->ReadInt32());
        if (node == nullptr)
            ro2ded::RaiseInvalidOperationException("A stored connection names no node");
        // Identifier and cost are read in the order Write stored them. Clamping again keeps the
        // cost limit of Add for stored values too.
        read->Data()[i] = node;
        readCosts->Data()[i] = GraphNode::ClampConnectionCost(ctx->reader->ReadUInt32());
    }
    // Assigned only after every entry has been read, so a raised exception leaves the node's
    // previous links in place.
    connections = read;
    connectionCosts = readCosts;
}
} // namespace Pathfinding
