#include "plugins/pathfinding/MeshNode.h"

#include <string>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/SearchContext.h"

namespace Pathfinding
{
void MeshNode::RecomputeGSubtreeMesh(Path* path, PathNode& record, SearchContext* context)
{
    RecomputeG(path, record);
    context->PushOpen(record);
    if (connections == nullptr)
        return;
    for (GraphNode* other : *connections)
    {
        PathNode& next = context->GetPathNode(other);
        if (next.parent == &record && next.pathId == context->GetPathId())
            other->RecomputeGSubtree(path, next, context);
    }
}

void MeshNode::FillAreaMesh(System::Collections::Generic::Stack<GraphNode*>* stack, uint32_t area)
{
    if (connections == nullptr)
        return;
    for (GraphNode* other : *connections)
    {
        if (other->GetArea() != area)
        {
            other->SetArea(area);
            stack->Push(other);
        }
    }
}

void MeshNode::ForEachConnectionMesh(NodeVisitor* visitor)
{
    if (connections == nullptr)
        return;
    for (GraphNode* other : *connections)
        visitor->Invoke(other);
}

bool MeshNode::HasConnectionToMesh(GraphNode* node)
{
    if (connections == nullptr)
        return false;
    for (GraphNode* other : *connections)
        if (other == node)
            return true;
    return false;
}

void MeshNode::AddConnectionMesh(GraphNode* node, uint32_t cost)
{
    const int32_t count = connections == nullptr ? 0 : connections->get_Length();
    for (int32_t i = 0; i < count; ++i)
    {
        if (connections->Data()[i] == node)
        {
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

void MeshNode::RemoveConnectionMesh(GraphNode* node)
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

void MeshNode::RemoveAllConnectionsMesh(bool alsoReverse)
{
    if (alsoReverse && connections != nullptr)
    {
        // The neighbours replace their own arrays, never this one: walk it as is.
        System::ArrayOf<GraphNode*>* current = connections;
        for (GraphNode* other : *current)
            other->RemoveConnection(this);
    }
    connections = nullptr;
    connectionCosts = nullptr;
}

void MeshNode::WriteReferencesMesh(GraphBinaryContext* ctx)
{
    if (connections == nullptr)
    {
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

void MeshNode::ReadReferencesMesh(GraphBinaryContext* ctx)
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
    if (count < 0 || static_cast<int64_t>(count) * 8 > left)
        ro2ded::RaiseInvalidOperationException(
            ("The node holds " + std::to_string(count) + " connections, which the stored data cannot contain").c_str());
    auto* read = System::ArrayOf<GraphNode*>::New(count);
    auto* readCosts = System::ArrayOf<uint32_t>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        read->Data()[i] = ctx->GetNodeFromIdentifier(ctx->reader->ReadInt32());
        readCosts->Data()[i] = ctx->reader->ReadUInt32();
    }
    connections = read;
    connectionCosts = readCosts;
}

bool MeshNode::ContainsPoint(Int3 p)
{
    const int32_t n = GetVertexCount();
    bool inside = false;
    for (int32_t i = 0, j = n - 1; i < n; j = i++)
    {
        const Int3 a = GetVertex(i);
        const Int3 b = GetVertex(j);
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
        .Method("ContainsPoint", &MeshNode::ContainsPoint);
}
} // namespace Pathfinding
