#include "plugins/pathfinding/GridNode.h"

#include "managed/engine/Mathf.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/Generic/Stack.h"
#include "platform/ro2ded/System/IO/BinaryStreams.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/GridGraph.h"
#include "plugins/pathfinding/NodeExpansion.h"
#include "plugins/pathfinding/Path.h"
#include "plugins/pathfinding/PathNode.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/SearchContext.h"

namespace Pathfinding
{
using DazazEngine::Vector3;

namespace
{
// Calls visit(neighbour) for each direction whose link bit is set, through
// the graph's offsets (no bounds test: links never leave the grid).
template <typename F> void ForEachLinkedNeighbour(const GridNode* node, F&& visit)
{
    GridGraph* gg = node->Graph();
    GridNode** cells = gg->nodes->Data();
    const int32_t* offsets = gg->neighbourOffsets->Data();
    for (int32_t d = 0; d < 8; ++d)
        if (node->HasConnectionInDirection(d))
            if (GridNode* other = cells[node->nodeInGridIndex + offsets[d]])
                visit(other);
}

// other's record in context. A scanned grid numbers its nodes in cell order,
// so the record most likely sits at the node's own index plus the cell
// offset: that guess is taken when the record there belongs to other, which
// spares loading other itself. Any other numbering reads other's index.
PathNode* GuessedRecord(const GridNode* node, int32_t offset, SearchContext* context)
{
    return context->FindPathNodeByIndex(static_cast<int32_t>(static_cast<uint32_t>(node->index) + offset));
}
PathNode& NeighbourRecord(PathNode* guess, GridNode* other, SearchContext* context)
{
    return guess != nullptr && guess->node == other ? *guess : context->GetPathNodeOf(other, other->index);
}
PathNode& NeighbourRecord(const GridNode* node, GridNode* other, int32_t offset, SearchContext* context)
{
    return NeighbourRecord(GuessedRecord(node, offset, context), other, context);
}

// True when every tag penalty of the path is at most INT32_MAX, so that a
// G of at most 2^31 plus a cost plus any penalty cannot wrap.
bool PenaltiesAreBounded(const Path* path)
{
    const System::ArrayOf<int32_t>* penalties = path->tagPenalties;
    if (penalties == nullptr || penalties->get_Length() != 32)
        return false;
    const int32_t* p = penalties->Data();
    int32_t any = 0;
    for (int32_t t = 0; t < 32; ++t)
        any |= p[t];
    return any >= 0;
}
} // namespace

GridGraph* GridNode::GetGridGraph(int32_t graphIndex)
{
    System::ArrayOf<GridGraph*>* registry = gridGraphs;
    if (registry == nullptr || graphIndex < 0 || graphIndex >= registry->get_Length())
        return nullptr;
    return registry->Data()[graphIndex];
}

void GridNode::SetGridGraph(int32_t graphIndex, GridGraph* graph)
{
    // A node keeps its graph index in 8 bits: a larger one names no graph,
    // and would grow the table by that much.
    if (graphIndex < 0 || graphIndex >= GraphData::MaxGraphCount)
        ro2ded::RaiseArgumentOutOfRangeException("graphIndex");
    System::ArrayOf<GridGraph*>* registry = gridGraphs;
    if (registry == nullptr || graphIndex >= registry->get_Length())
    {
        auto* grown = System::ArrayOf<GridGraph*>::New(graphIndex + 1);
        for (int32_t i = 0; registry != nullptr && i < registry->get_Length(); ++i)
            grown->Data()[i] = registry->Data()[i];
        gridGraphs = grown;
    }
    gridGraphs->Data()[graphIndex] = graph;
}

Vector3 GridNode::ClosestPointOnNode(Vector3 p)
{
    GridGraph* gg = ro2ded::NullCheck(Graph());
    const Vector3 l = gg->inverseMatrix.Matrix4x4MultiplyPoint3x4(p);
    const int32_t x = nodeInGridIndex % gg->width;
    const int32_t z = nodeInGridIndex / gg->width;
    const float y = gg->inverseMatrix.Matrix4x4MultiplyPoint3x4(Int3::ToVector3(position)).y;
    const Vector3 q{DazazEngine::Mathf::MathfClamp(l.x - 0.5f, x - 0.5f, x + 0.5f) + 0.5f, y,
                    DazazEngine::Mathf::MathfClamp(l.z - 0.5f, z - 0.5f, z + 0.5f) + 0.5f};
    return gg->matrix.Matrix4x4MultiplyPoint3x4(q);
}

void GridNode::ForEachConnectionGrid(NodeVisitor* visitor)
{
    ro2ded::NullCheck(visitor);
    ForEachLinkedNeighbour(this, [visitor](GridNode* other) { visitor->Invoke(other); });
}

void GridNode::AddConnectionGrid(GraphNode*, uint32_t)
{
    ro2ded::RaiseNotImplementedException("Grid nodes take their links from the grid; they cannot be linked by hand");
}

void GridNode::RemoveConnectionGrid(GraphNode*)
{
    ro2ded::RaiseNotImplementedException("Grid nodes take their links from the grid; they cannot be linked by hand");
}

void GridNode::RemoveAllConnectionsGrid(bool alsoReverse)
{
    // A node whose graph is gone (or never took it in) only drops its own bits.
    GridGraph* gg = GetGridGraph(static_cast<int32_t>(GetGraphIndex()));
    if (alsoReverse && (gridFlags & kConnectionMask) != 0 && gg != nullptr && gg->nodes != nullptr && gg->width > 0 &&
        static_cast<int64_t>(gg->nodes->get_Length()) == static_cast<int64_t>(gg->width) * gg->depth &&
        nodeInGridIndex >= 0 && nodeInGridIndex < gg->nodes->get_Length() && gg->nodes->Data()[nodeInGridIndex] == this)
    {
        const int32_t x = nodeInGridIndex % gg->width, z = nodeInGridIndex / gg->width;
        for (int32_t d = 0; d < 8; ++d)
        {
            // The bounds-tested lookup: this runs on disposal, also of nodes
            // from damaged files.
            GridNode* other = gg->GetNodeConnectionAt(nodeInGridIndex, x, z, d);
            if (other == nullptr)
                continue;
            const int32_t opposite = d < 4 ? (d + 2) % 4 : ((d - 2) % 4) + 4;
            other->SetConnectionInternal(opposite, false);
        }
    }
    ResetConnectionsInternal();
}

bool GridNode::TryGetPortalGrid(GraphNode* other, System::Collections::Generic::List<Vector3>* left,
                                System::Collections::Generic::List<Vector3>* right, bool backwards)
{
    if (backwards)
        return true;
    GridGraph* gg = Graph();
    GridNode** cells = gg->nodes->Data();
    const int32_t* offsets = gg->neighbourOffsets->Data();
    const Vector3 up = gg->collision->up;
    const Vector3 middle = Int3::ToVector3(Int3::Add(position, other->position)) * 0.5f;
    const Vector3 across = Vector3::Vector3NormalizeOf(
        Vector3::Vector3Cross(up, Int3::ToVector3(Int3::Subtract(other->position, position))));
    for (int32_t d = 0; d < 4; ++d)
        if (HasConnectionInDirection(d) && other == cells[nodeInGridIndex + offsets[d]])
        {
            const Vector3 c = across * (gg->nodeSize * 0.5f);
            left->Add(middle - c);
            right->Add(middle + c);
            return true;
        }
    for (int32_t k = 0; k < 4; ++k)
    {
        if (!HasConnectionInDirection(k + 4) || other != cells[nodeInGridIndex + offsets[k + 4]])
            continue;
        const int32_t k1 = (k + 1) % 4;
        bool rightOpen = false, leftOpen = false;
        if (HasConnectionInDirection(k))
        {
            GridNode* n = cells[nodeInGridIndex + offsets[k]];
            rightOpen = n->IsWalkable() && n->HasConnectionInDirection(k1);
        }
        if (HasConnectionInDirection(k1))
        {
            GridNode* n = cells[nodeInGridIndex + offsets[k1]];
            leftOpen = n->IsWalkable() && n->HasConnectionInDirection(k);
        }
        const Vector3 c = across * (gg->nodeSize * 1.4142f);
        left->Add(middle - (leftOpen ? c : Vector3{0, 0, 0}));
        right->Add(middle + (rightOpen ? c : Vector3{0, 0, 0}));
        return true;
    }
    return false;
}

void GridNode::FillAreaGrid(System::Collections::Generic::Stack<GraphNode*>* stack, uint32_t area)
{
    ForEachLinkedNeighbour(this,
                           [stack, area](GridNode* other)
                           {
                               if (other->GetArea() != area)
                               {
                                   other->SetArea(area);
                                   stack->Push(other);
                               }
                           });
}

void GridNode::RecomputeGSubtreeGrid(Path* path, PathNode& record, SearchContext* context)
{
    RecomputeG(path, record);
    context->PushOpen(record);
    GridGraph* gg = Graph();
    GridNode** cells = gg->nodes->Data();
    const int32_t* offsets = gg->neighbourOffsets->Data();
    for (int32_t d = 0; d < 8; ++d)
        if (HasConnectionInDirection(d))
            if (GridNode* other = cells[nodeInGridIndex + offsets[d]])
            {
                PathNode& otherRecord = NeighbourRecord(this, other, offsets[d], context);
                if (otherRecord.parent == &record && otherRecord.pathId == context->GetPathId())
                    other->RecomputeGSubtree(path, otherRecord, context);
            }
}

void GridNode::ExpandGrid(Path* path, PathNode& record, SearchContext* context)
{
    const uint32_t connections = gridFlags & kConnectionMask;
    if (connections == 0)
        return;
    GridGraph* gg = Graph();
    GridNode** cells = gg->nodes->Data();
    const int32_t* offsets = gg->neighbourOffsets->Data();
    const uint32_t* costs = gg->neighbourCosts->Data();
    const uint32_t cellCount = static_cast<uint32_t>(gg->nodes->get_Length());
    const uint16_t pathId = context->GetPathId();
    // The search is bound by memory latency, so the loads are staged: the
    // neighbour pointers (with their likely records prefetched), then the
    // records, then only the neighbour nodes met for the first time in this
    // search. A neighbour seen before is mostly settled by its record alone.
    GridNode* linked[8];
    PathNode* records[8];
    for (int32_t d = 0; d < 8; ++d)
        if ((connections & (1u << d)) != 0)
        {
            linked[d] = cells[nodeInGridIndex + offsets[d]];
            __builtin_prefetch(linked[d]);
            records[d] = GuessedRecord(this, offsets[d], context);
            if (records[d] != nullptr)
                __builtin_prefetch(records[d]);
        }
    uintptr_t* spans = context->gridNeighbourSpans;
    for (int32_t d = 0; d < 8; ++d)
        if ((connections & (1u << d)) != 0)
        {
            spans[d] = reinterpret_cast<uintptr_t>(linked[d]) - reinterpret_cast<uintptr_t>(this);
            records[d] = &NeighbourRecord(records[d], linked[d], context);
        }
    const bool bounded = PenaltiesAreBounded(path);
    const uint32_t ownPenalty = bounded ? path->GetTagPenalty(this) : 0;
    for (int32_t d = 0; d < 8; ++d)
    {
        if ((connections & (1u << d)) == 0)
            continue;
        PathNode& next = *records[d];
        const uint32_t cost = costs[d];
        // A record of this search that neither way improves needs nothing
        // of its node: whether it could be entered or what its tag costs
        // changes no outcome. The test is the exact one for the way back;
        // for the way there it is a bound that holds because no penalty is
        // negative and the sum cannot wrap (else the node is asked).
        if (next.pathId == pathId && bounded)
        {
            const uint64_t there = static_cast<uint64_t>(record.G) + cost;
            if (there >= next.G && there <= 0x80000000u && !(AddCosts(next.G, cost, ownPenalty) < record.G))
                continue;
        }
        if (!path->CanTraverse(linked[d]))
            continue;
        const bool opened = next.pathId != pathId;
        ExpandTowardsRecord(this, linked[d], next, cost, path, record, context, [] { return true; });
        // A node opened now is often expanded soon after: the pointers and
        // records of its neighbourhood (the corners reach the rows above and
        // below) start loading now, and so do its neighbour nodes, at the
        // distances this node's neighbours lie from it (nodes made in cell
        // order lie evenly; a wrong guess costs one line, never a fault).
        if (opened)
        {
            const int32_t cell = nodeInGridIndex + offsets[d];
            const int32_t nodeIndex = index + offsets[d];
            for (int32_t k = 4; k < 8; ++k)
            {
                const uint32_t around = static_cast<uint32_t>(cell + offsets[k]);
                if (around < cellCount)
                    __builtin_prefetch(&cells[around]);
                context->PrefetchPathNode(nodeIndex + offsets[k]);
            }
            const uintptr_t at = reinterpret_cast<uintptr_t>(linked[d]);
            for (int32_t k = 0; k < 8; ++k)
                __builtin_prefetch(reinterpret_cast<const void*>(at + spans[k]));
        }
    }
}

void GridNode::WriteNodeGrid(GraphBinaryContext* ctx)
{
    WriteNodeImpl(ctx);
    ctx->writer->Write(position.x);
    ctx->writer->Write(position.y);
    ctx->writer->Write(position.z);
    ctx->writer->Write(gridFlags);
}

void GridNode::ReadNodeGrid(GraphBinaryContext* ctx)
{
    ReadNodeImpl(ctx);
    position.x = ctx->reader->ReadInt32();
    position.y = ctx->reader->ReadInt32();
    position.z = ctx->reader->ReadInt32();
    gridFlags = ctx->reader->ReadUInt16();
}

void GridNodeBase::DefineClass(ro2ded::ClassBuilder<GridNodeBase>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "GridNodeBase")
        .Parent<GraphNode>()
        .Field("nodeInGridIndex", &GridNodeBase::nodeInGridIndex, ro2ded::kFieldPrivate)
        .Constructor<AstarPath*>()
        .Method("get_nodeInGridIndex", &GridNodeBase::GetNodeInGridIndex)
        .Method("set_nodeInGridIndex", &GridNodeBase::SetNodeInGridIndex);
}

void GridNode::DefineClass(ro2ded::ClassBuilder<GridNode>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "GridNode")
        .Parent<GridNodeBase>()
        .Field("gridFlags", &GridNode::gridFlags, ro2ded::kFieldPrivate)
        .StaticField("gridGraphs", &GridNode::gridGraphs, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Constructor<AstarPath*>()
        .Method("GetGridGraph", &GridNode::GetGridGraph)
        .Method("SetGridGraph", &GridNode::SetGridGraph)
        .Method("get_gridFlags", &GridNode::GetGridFlags)
        .Method("set_gridFlags", &GridNode::SetGridFlags)
        .Method("HasConnectionInDirection", &GridNode::HasConnectionInDirection)
        .Method("SetConnectionInternal", &GridNode::SetConnectionInternal)
        .Method("SetAllConnectionInternal", &GridNode::SetAllConnectionInternal)
        .Method("ResetConnectionsInternal", &GridNode::ResetConnectionsInternal)
        .Method("get_preErosionWalkable", &GridNode::GetPreErosionWalkable)
        .Method("set_preErosionWalkable", &GridNode::SetPreErosionWalkable)
        .Method("get_savedWalkable", &GridNode::GetSavedWalkable)
        .Method("set_savedWalkable", &GridNode::SetSavedWalkable)
        .Method("get_edgeNode", &GridNode::GetEdgeNode)
        .Method("set_edgeNode", &GridNode::SetEdgeNode)
        .Method("ClosestPointOnNode", &GridNode::ClosestPointOnNode)
        .Override(ForEachConnectionSlot, &GridNode::ForEachConnectionGrid)
        .Override(AddConnectionSlot, &GridNode::AddConnectionGrid)
        .Override(RemoveConnectionSlot, &GridNode::RemoveConnectionGrid)
        .Override(RemoveAllConnectionsSlot, &GridNode::RemoveAllConnectionsGrid)
        .Override(TryGetPortalSlot, &GridNode::TryGetPortalGrid)
        .Override(FillAreaSlot, &GridNode::FillAreaGrid)
        .Override(RecomputeGSubtreeSlot, &GridNode::RecomputeGSubtreeGrid)
        .Override(ExpandSlot, &GridNode::ExpandGrid)
        .Override(WriteNodeSlot, &GridNode::WriteNodeGrid)
        .Override(ReadNodeSlot, &GridNode::ReadNodeGrid);
}
} // namespace Pathfinding
