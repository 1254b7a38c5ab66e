/*
 * Gives a layered grid node its links, its part in path searches and its saved form. A link is a
 * layer number stored per direction, and Neighbour turns it into a node by way of the static table
 * of graphs and the graph's layerNodes array. Area filling, portals, expansion and cost updates go
 * through Neighbour, so a graph must be registered with SetGridGraph, and its arrays filled,
 * before they run. The class definitions at the end bind these methods to the slots of the base
 * node.
 */
#include "plugins/pathfinding/LayeredGridNode.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/Generic/Stack.h"
#include "platform/ro2ded/System/IO/BinaryStreams.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/LayeredGridGraph.h"
#include "plugins/pathfinding/NodeExpansion.h"
#include "plugins/pathfinding/Path.h"
#include "plugins/pathfinding/PathNode.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/SearchContext.h"

namespace Pathfinding
{
using DazazEngine::Vector3;

// The traversal methods below skip this accessor and index the table directly, so they rely on the
// node's graph being registered already.
LayeredGridGraph* LayeredGridNode::GetGridGraph(int32_t graphIndex)
{
    return ro2ded::NullCheck(layeredGridGraphs)->At(graphIndex);
}

// Passing a null graph empties the entry but leaves the table at its length.
// RemoveAllConnectionsLayered copes with an empty entry; Neighbour does not.
void LayeredGridNode::SetGridGraph(int32_t graphIndex, LayeredGridGraph* graph)
{
    // A node keeps its graph index in 8 bits: a larger one names no graph,
    // and would grow the table by that much.
    if (graphIndex < 0 || graphIndex >= GraphData::MaxGraphCount)
        ro2ded::RaiseArgumentOutOfRangeException("graphIndex");
    System::ArrayOf<LayeredGridGraph*>* registry = layeredGridGraphs;
    if (registry == nullptr || graphIndex >= registry->get_Length())
    {
        // The table grows just far enough to hold the index: with length 2 and graphIndex 4, the
        // new length is 5 and entries 0 and 1 are carried over. On the first call there is nothing
        // to copy.
        auto* grown = System::ArrayOf<LayeredGridGraph*>::New(graphIndex + 1);
        for (int32_t i = 0; registry != nullptr && i < registry->get_Length(); ++i)
            grown->Data()[i] = registry->Data()[i];
        layeredGridGraphs = grown;
    }
    layeredGridGraphs->Data()[graphIndex] = graph;
}

// Needs dir in 0 to 3. Returns null for a missing link and also for an empty slot in layerNodes,
// so callers test one value for both.
LayeredGridNode* LayeredGridNode::Neighbour(int32_t dir) const
{
    const int32_t layer = GetConnectionValue(dir);
    if (layer == static_cast<int32_t>(kNoConnection))
        return nullptr;
    LayeredGridGraph* g = layeredGridGraphs->Data()[GetGraphIndex()];
    // The layer stride uses the scanned size, so changing width or depth alone does not shift the
    // lookup. With a 10 by 8 scan, cell 23, offset 1 and layer 2, the index is 23 + 1 + 2 * 80 =
    // 184. The 64-bit sum keeps large grids from wrapping before the range test.
    const int64_t i = static_cast<int64_t>(nodeInGridIndex) + g->neighbourOffsets->Data()[dir] +
                      static_cast<int64_t>(layer) * g->scannedWidth * g->scannedDepth;
    // Only scans and checked loads write link bytes; a stale byte after the
    // array changed reads no node instead of memory beyond it.
    if (i < 0 || i >= g->layerNodes->get_Length())
        return nullptr;
    return g->layerNodes->Data()[i];
}

void LayeredGridNode::RemoveAllConnectionsLayered(bool alsoReverse)
{
    LayeredGridGraph* g =
        layeredGridGraphs != nullptr && GetGraphIndex() < static_cast<uint32_t>(layeredGridGraphs->get_Length())
            ? layeredGridGraphs->Data()[GetGraphIndex()]
            : nullptr;
    // Reverse links go first, because Neighbour reads this node's own links, which the reset below
    // wipes. Opposite directions are two apart: 1 pairs with 3, and 3 with (3 + 2) % 4 = 1.
    // Without a graph or its array, just this node's side is cleared.
    if (alsoReverse && g != nullptr && g->layerNodes != nullptr)
        for (int32_t d = 0; d < 4; ++d)
            if (LayeredGridNode* other = Neighbour(d))
                other->SetConnectionValue((d + 2) % 4, static_cast<int32_t>(kNoConnection));
    ResetAllConnections();
}

void LayeredGridNode::ForEachConnectionLayered(NodeVisitor* visitor)
{
    ro2ded::NullCheck(visitor);
    for (int32_t d = 0; d < 4; ++d)
        if (LayeredGridNode* other = Neighbour(d))
            visitor->Invoke(other);
}

void LayeredGridNode::FillAreaLayered(System::Collections::Generic::Stack<GraphNode*>* stack, uint32_t area)
{
    for (int32_t d = 0; d < 4; ++d)
        if (LayeredGridNode* other = Neighbour(d); other != nullptr && other->GetArea() != area)
        {
            // The area is set before the push, so a node reached from two sides is stacked once.
            // The caller pops the stack and continues the fill.
            other->SetArea(area);
            stack->Push(other);
        }
}

void LayeredGridNode::AddConnectionLayered(GraphNode*, uint32_t)
{
    // A link holds just a layer for a fixed direction, so there is nowhere to store an arbitrary
    // target or its cost.
    ro2ded::RaiseNotImplementedException(
        "Layered grid nodes take their links from the grid; they cannot be linked by hand");
}

void LayeredGridNode::RemoveConnectionLayered(GraphNode*)
{
    ro2ded::RaiseNotImplementedException(
        "Layered grid nodes take their links from the grid; they cannot be linked by hand");
}

bool LayeredGridNode::TryGetPortalLayered(GraphNode* other, System::Collections::Generic::List<Vector3>* left,
                                          System::Collections::Generic::List<Vector3>* right, bool backwards)
{
    // The backwards case reports success without adding any points to the lists.
    if (backwards)
        return true;
    for (int32_t d = 0; d < 4; ++d)
    {
        // Missing links come back as null, so without the second test a null other would match one
        // of them.
        if (Neighbour(d) != other || other == nullptr)
            continue;
        LayeredGridGraph* g = layeredGridGraphs->Data()[GetGraphIndex()];
        const Vector3 mid = Int3::ToVector3(Int3::Add(position, other->position)) * 0.5f;
        // Crossing with up keeps the portal level even when the two nodes differ in height. With
        // up along y, nodeSize 2 and nodes at (0,0,0) and (2,0,0), mid is (1,0,0) and side is
        // (0,0,-1), giving left (1,0,1) and right (1,0,-1).
        const Vector3 side = Vector3::Vector3NormalizeOf(Vector3::Vector3Cross(
                                 g->collision->up, Int3::ToVector3(Int3::Subtract(other->position, position)))) *
                             (g->nodeSize * 0.5f);
        left->Add(mid - side);
        right->Add(mid + side);
        return true;
    }
    return false;
}

void LayeredGridNode::ExpandLayered(Path* path, PathNode& record, SearchContext* context)
{
    LayeredGridGraph* g = layeredGridGraphs->Data()[GetGraphIndex()];
    for (int32_t d = 0; d < 4; ++d)
    {
        LayeredGridNode* other = Neighbour(d);
        if (other == nullptr || !path->CanTraverse(other))
            continue;
        // The cost depends on direction alone; a climb between the nodes adds nothing here.
        const uint32_t cost = g->neighbourCosts->Data()[d];
        ExpandTowards(this, other, cost, path, record, context);
    }
}

void LayeredGridNode::RecomputeGSubtreeLayered(Path* path, PathNode& record, SearchContext* context)
{
    // This node's cost must be refreshed before the loop, since the children build theirs on it.
    RecomputeG(path, record);
    context->PushOpen(record);
    for (int32_t d = 0; d < 4; ++d)
        if (LayeredGridNode* other = Neighbour(d))
        {
            PathNode& r = context->GetPathNode(other);
            // The parent test compares addresses, so record must be the context's own entry, not a
            // copy. The pathId test skips entries left by an earlier search, whose parent may
            // still point here.
            if (r.parent == &record && r.pathId == context->GetPathId())
                other->RecomputeGSubtree(path, r, context);
        }
}

// ReadNodeLayered must mirror this order and these field widths. Changing a field's type changes
// what Write emits and breaks reading.
void LayeredGridNode::WriteNodeLayered(GraphBinaryContext* ctx)
{
    WriteNodeImpl(ctx);
    ctx->writer->Write(position.x);
    ctx->writer->Write(position.y);
    ctx->writer->Write(position.z);
    ctx->writer->Write(gridFlags);
    ctx->writer->Write(layerConnections);
}

// Takes 18 bytes after the base data: three 4-byte coordinates, 2 bytes of flags and 4 of links.
// The links are stored as read, without a check against the graph's layers.
void LayeredGridNode::ReadNodeLayered(GraphBinaryContext* ctx)
{
    ReadNodeImpl(ctx);
    position.x = ctx->reader->ReadInt32();
    position.y = ctx->reader->ReadInt32();
    position.z = ctx->reader->ReadInt32();
    gridFlags = ctx->reader->ReadUInt16();
    layerConnections = ctx->reader->ReadUInt32();
}

// The Override entries make calls through the base node, such as RecomputeGSubtree on a child,
// land in the Layered methods. The graph table is static and shared by all nodes, so each finds
// its graph by index.
void LayeredGridNode::DefineClass(ro2ded::ClassBuilder<LayeredGridNode>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "LayeredGridNode")
        .Parent<GridNodeBase>()
        .Field("gridFlags", &LayeredGridNode::gridFlags, ro2ded::kFieldPrivate)
        .Field("layerConnections", &LayeredGridNode::layerConnections, ro2ded::kFieldPrivate)
        .StaticField("layeredGridGraphs", &LayeredGridNode::layeredGridGraphs, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Constructor<AstarPath*>()
        .Method("GetGridGraph", &LayeredGridNode::GetGridGraph)
        .Method("SetGridGraph", &LayeredGridNode::SetGridGraph)
        .Method("GetConnection", &LayeredGridNode::GetConnection)
        .Method("GetConnectionValue", &LayeredGridNode::GetConnectionValue)
        .Method("SetConnectionValue", &LayeredGridNode::SetConnectionValue)
        .Method("ResetAllConnections", &LayeredGridNode::ResetAllConnections)
        .Method("HasAnyConnection", &LayeredGridNode::HasAnyConnection)
        .Method("get_preErosionWalkable", &LayeredGridNode::GetPreErosionWalkable)
        .Method("set_preErosionWalkable", &LayeredGridNode::SetPreErosionWalkable)
        .Method("get_savedWalkable", &LayeredGridNode::GetSavedWalkable)
        .Method("set_savedWalkable", &LayeredGridNode::SetSavedWalkable)
        .Method("SetPosition", &LayeredGridNode::SetPosition)
        .Override(RemoveAllConnectionsSlot, &LayeredGridNode::RemoveAllConnectionsLayered)
        .Override(ForEachConnectionSlot, &LayeredGridNode::ForEachConnectionLayered)
        .Override(FillAreaSlot, &LayeredGridNode::FillAreaLayered)
        .Override(AddConnectionSlot, &LayeredGridNode::AddConnectionLayered)
        .Override(RemoveConnectionSlot, &LayeredGridNode::RemoveConnectionLayered)
        .Override(TryGetPortalSlot, &LayeredGridNode::TryGetPortalLayered)
        .Override(ExpandSlot, &LayeredGridNode::ExpandLayered)
        .Override(RecomputeGSubtreeSlot, &LayeredGridNode::RecomputeGSubtreeLayered)
        .Override(WriteNodeSlot, &LayeredGridNode::WriteNodeLayered)
        .Override(ReadNodeSlot, &LayeredGridNode::ReadNodeLayered);
}

void LayerSpan::DefineClass(ro2ded::ClassBuilder<LayerSpan>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "LayerSpan")
        .Field("position", &LayerSpan::position)
        .Field("walkable", &LayerSpan::walkable)
        .Field("hit", &LayerSpan::hit)
        .Field("freeHeight", &LayerSpan::freeHeight)
        .Field("nextSpan", &LayerSpan::nextSpan)
        .Constructor<>();
}

void LayerCell::DefineClass(ro2ded::ClassBuilder<LayerCell>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "LayerCell")
        .Field("layerCount", &LayerCell::layerCount)
        .Field("firstLayerIndex", &LayerCell::firstLayerIndex)
        .Field("firstSpan", &LayerCell::firstSpan)
        .Constructor<>();
}
} // namespace Pathfinding
