// Grid graph node blocks in graph files, the wake-up after a load, debug
// drawing and the class record.
#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/GL.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/IO/BinaryStreams.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphUpdateObject.h"
#include "plugins/pathfinding/GridGraph.h"
#include "plugins/pathfinding/PathNode.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/SearchContext.h"

namespace Pathfinding
{
using DazazEngine::Vector3;

namespace
{
// A stored grid node: penalty placeholder, flags, position, grid flags.
constexpr int64_t kGridNodeRecordSize = 22;
} // namespace

// Saves and restores the grid's node array, makes a restored grid usable again, draws it for
// debugging and registers the class. The stored block is a node count followed by the nodes in
// array order, so writer and reader must change together. Reading does not compare the array with
// the grid's settings; PostDeserializationGrid does so afterwards, rebuilds what derives from the
// settings and gives the nodes their grid indices back. Drawing relies on those indices and on
// links that stay inside the grid. The node array is row-major: cell (x, z) lies at z * width + x.
void GridGraph::SerializeExtraInfoGrid(GraphBinaryContext* ctx)
{
    System::IO::BinaryWriter* writer = ro2ded::NullCheck(ro2ded::NullCheck(ctx)->writer);
    if (nodes == nullptr)
    {
        // Minus one marks a null array and zero an empty one, so the reader can restore the
        // difference.
        writer->Write(int32_t(-1));
        return;
    }
    writer->Write(nodes->get_Length());
    // Array order is part of the format: a record holds no grid index, and a node's place in the
    // block is what later gives it its cell.
    for (int32_t i = 0; i < nodes->get_Length(); ++i)
        ro2ded::NullCheck(nodes->Data()[i])->WriteNode(ctx);
}

// The counterpart of SerializeExtraInfoGrid. It takes the stored count as it is and leaves the
// comparison with width and depth to PostDeserializationGrid.
void GridGraph::DeserializeExtraInfoGrid(GraphBinaryContext* ctx)
{
    System::IO::BinaryReader* reader = ro2ded::NullCheck(ro2ded::NullCheck(ctx)->reader);
    const int32_t count = reader->ReadInt32();
    if (count == -1)
    {
        nodes = nullptr;
        return;
    }
    // Checked before anything is allocated: every record takes 22 bytes.
    System::IO::Stream* stream = reader->get_BaseStream();
    // The product is taken in 64 bits, since a count of 200,000,000 needs 4,400,000,000 bytes,
    // more than 32 bits hold. With 2,200 bytes left, 100 nodes pass and 101 are refused. The
    // negative test is needed as well, because a count of -5 gives a negative product that would
    // pass the size test.
    const int64_t left = stream->get_Length() - stream->get_Position();
    if (count < 0 || static_cast<int64_t>(count) * kGridNodeRecordSize > left)
        ro2ded::RaiseInvalidOperationException(
            ("The grid graph holds " + std::to_string(count) + " nodes, which the stored data cannot contain").c_str());
    auto* read = System::ArrayOf<GridNode*>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        GridNode* node = ro2ded::New<GridNode>(manager);
        node->ReadNode(ctx);
        read->Data()[i] = node;
    }
    // Assigned last: if reading a record raises an exception, the graph still has its previous
    // array and not a half-filled one.
    nodes = read;
}

// Needs width, depth and the other settings to hold their loaded values, because everything here
// is derived from them or checked against them. An array that does not fit is replaced by an empty
// one. One that fits gets its nodes' indices in a first pass and has its links checked in a
// second.
void GridGraph::PostDeserializationGrid()
{
    GenerateMatrix();
    // Must come before the link pass below, which reads the neighbour offsets. It also runs for a
    // graph without nodes, so such a graph is set up for its settings too.
    SetUpOffsetsAndCosts();
    // A graph stored without nodes is no error, so it ends here before the size check could log
    // one.
    if (nodes == nullptr || nodes->get_Length() == 0)
        return;
    // With settings of 10 x 10 cells and 90 stored nodes, z * width + x would reach slot 99 and
    // run past the array, so the passes below must not see such an array.
    if (!NodeArrayMatches())
    {
        GameLog::LogError(System::String::New("The stored grid holds " + std::to_string(nodes->get_Length()) +
                                              " nodes but its settings describe " + std::to_string(width) + " x " +
                                              std::to_string(depth) + " cells; scan the graph again"));
        // Their links mean nothing in these settings: dropped, not followed.
        for (int32_t i = 0; i < nodes->get_Length(); ++i)
        {
            nodes->Data()[i]->ResetConnectionsInternal();
            nodes->Data()[i]->Dispose();
        }
        // The disposed nodes must not stay reachable through the graph, so the array is emptied
        // with them.
        nodes = System::ArrayOf<GridNode*>::New(0);
        return;
    }
    GridNode::SetGridGraph(GraphIndexInActive(), this);
    for (int32_t z = 0; z < depth; ++z)
        for (int32_t x = 0; x < width; ++x)
        {
            GridNode* node = nodes->Data()[z * width + x];
            if (node == nullptr)
            {
                GameLog::LogError(System::String::New("The stored grid misses the node of cell (" + std::to_string(x) +
                                                      ", " + std::to_string(z) + ")"));
                return;
            }
            // The index comes from the slot, not from the file. With width 10, cell (3, 2) gets
            // 23, and a line cast turns it back into the cell with 23 % 10 = 3 and 23 / 10 = 2.
            node->nodeInGridIndex = z * width + x;
        }
    // Stored links are used as stored, except where they would leave the
    // grid: a damaged file must not send a search outside the node array.
    for (int32_t z = 0; z < depth; ++z)
        for (int32_t x = 0; x < width; ++x)
        {
            // The first pass returned if any slot was empty, so the node needs no null test here.
            GridNode* node = nodes->Data()[z * width + x];
            for (int32_t dir = 0; dir < 8; ++dir)
            {
                // Column and row are tested separately because a flat index hides a wrap. With
                // width 10, a step of +1 in x from cell (9, 0) leads to index 10, which can lie
                // inside the array but belongs to cell (0, 1). Here nx is 10, so the link is
                // cleared. Links that stay inside are kept, whether or not their target is
                // walkable.
                const int32_t nx = x + neighbourXOffsets->At(dir), nz = z + neighbourZOffsets->At(dir);
                if (node->HasConnectionInDirection(dir) && (nx < 0 || nz < 0 || nx >= width || nz >= depth))
                    node->SetConnectionInternal(dir, false);
            }
        }
}

// Draws the outline first and then, for walkable nodes, either the search tree of the debug path
// or the links. Gizmo matrix and colour are shared state and stay as last set when this returns.
void GridGraph::DrawGizmosGrid(bool drawNodes)
{
    using DazazEngine::Gizmos;
    Gizmos::set_matrix(boundsMatrix);
    Gizmos::set_color(DazazEngine::Color{1, 1, 1, 1});
    // The size is two-dimensional, so its y is the extent along z. The outline is flat in the
    // grid's own space, and boundsMatrix places it in the world.
    Gizmos::DrawWireCube(Vector3{0, 0, 0}, Vector3{size.x, 0, size.y});
    // Node positions are already in world space; without this reset the outline's matrix would
    // transform them a second time.
    Gizmos::set_matrix(DazazEngine::Matrix4x4::Matrix4x4Identity());
    // The outline is drawn even if the nodes are missing or do not fit the settings, so a graph
    // that has not been scanned still shows its place.
    if (!drawNodes || !NodeArrayMatches())
        return;
    AstarPath* astar = AstarPath::active;
    // Null without an active AstarPath, and possibly null with one. The nodes are then coloured
    // without search data, and their links are drawn instead of a tree.
    SearchContext* context = astar != nullptr ? astar->get_debugPathData() : nullptr;
    const bool showTree = astar != nullptr && astar->drawSearchTree && context != nullptr;
    for (int32_t z = 0; z < depth; ++z)
        for (int32_t x = 0; x < width; ++x)
        {
            GridNode* n = nodes->Data()[z * width + x];
            if (!n->IsWalkable())
                continue;
            Gizmos::set_color(NodeColor(n, context));
            const Vector3 p = Int3::ToVector3(n->position);
            if (showTree)
            {
                if (InSearchTree(n, astar->debugPath))
                {
                    PathNode& record = context->GetPathNode(n);
                    // The line runs from a node to the one the search reached it from. A record
                    // without a parent, such as that of the search's start, gets no line.
                    if (record.parent != nullptr && record.parent->node != nullptr)
                        Gizmos::DrawLine(p, Int3::ToVector3(record.parent->node->position));
                }
                // In tree mode links stay undrawn, even for nodes outside the tree.
                continue;
            }
            // The target is found by adding a flat offset to the node's own index: with width 10,
            // one row up from node 23 is node 33. This holds while nodeInGridIndex is set and no
            // link leaves the grid, which PostDeserializationGrid sees to after a load. A link
            // held by both of its ends is drawn twice.
            for (int32_t d = 0; d < 8; ++d)
                if (n->HasConnectionInDirection(d))
                    Gizmos::DrawLine(
                        p, Int3::ToVector3(nodes->Data()[n->nodeInGridIndex + neighbourOffsets->At(d)]->position));
        }
}

// Binds the names given as strings to C++ members. The two need not agree: RelocateNodes is bound
// to RelocateGrid, and several C++ methods can stand behind one name, as with Linecast and
// CheckConnection's neighbours GetNodeConnection and SetNodeConnection. Renaming a C++ method
// therefore leaves the registered name as it was.
void GridGraph::DefineClass(ro2ded::ClassBuilder<GridGraph>& c)
{
    // Virtual entries pair a slot with its Impl method, while Override entries fill slots of the
    // parent or the interfaces. The two ErodeWalkableArea entries share a name but have a slot
    // each. The one-argument forms of GetNodesInArea need a cast, because the C++ name is
    // overloaded and its address alone would be ambiguous; LinecastPlain and LinecastTrace differ
    // in their C++ names and need none. LinecastHit is bound only through the interface slot.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "GridGraph")
        .Parent<NavigationGraph>()
        .Implements<UpdatableGraph>()
        .Implements<LinecastGraph>()
        .Field("width", &GridGraph::width)
        .Field("depth", &GridGraph::depth)
        .Field("aspectRatio", &GridGraph::aspectRatio)
        .Field("isometricAngle", &GridGraph::isometricAngle)
        .Field("uniformEdgeCosts", &GridGraph::uniformEdgeCosts)
        .Field("rotation", &GridGraph::rotation)
        .Field("center", &GridGraph::center)
        .Field("unclampedSize", &GridGraph::unclampedSize)
        .Field("nodeSize", &GridGraph::nodeSize)
        .Field("collision", &GridGraph::collision)
        .Field("maxClimb", &GridGraph::maxClimb)
        .Field("maxClimbAxis", &GridGraph::maxClimbAxis)
        .Field("maxSlope", &GridGraph::maxSlope)
        .Field("erodeIterations", &GridGraph::erodeIterations)
        .Field("erosionUseTags", &GridGraph::erosionUseTags)
        .Field("erosionFirstTag", &GridGraph::erosionFirstTag)
        .Field("linkAdjacentGrids", &GridGraph::linkAdjacentGrids)
        .Field("linkDistanceLimit", &GridGraph::linkDistanceLimit)
        .Field("neighbours", &GridGraph::neighbours)
        .Field("cutCorners", &GridGraph::cutCorners)
        .Field("heightPenaltyOffset", &GridGraph::heightPenaltyOffset)
        .Field("heightPenaltyEnabled", &GridGraph::heightPenaltyEnabled)
        .Field("heightPenaltyFactor", &GridGraph::heightPenaltyFactor)
        .Field("slopePenaltyEnabled", &GridGraph::slopePenaltyEnabled)
        .Field("slopePenaltyFactor", &GridGraph::slopePenaltyFactor)
        .Field("slopePenaltyPower", &GridGraph::slopePenaltyPower)
        .Field("rejectedOption", &GridGraph::rejectedOption)
        .Field("textureData", &GridGraph::textureData)
        .Field("size", &GridGraph::size, ro2ded::kFieldPrivate)
        .Field("neighbourOffsets", &GridGraph::neighbourOffsets, ro2ded::kFieldPrivate)
        .Field("neighbourCosts", &GridGraph::neighbourCosts, ro2ded::kFieldPrivate)
        .Field("neighbourXOffsets", &GridGraph::neighbourXOffsets, ro2ded::kFieldPrivate)
        .Field("neighbourZOffsets", &GridGraph::neighbourZOffsets, ro2ded::kFieldPrivate)
        .Field("boundsMatrix", &GridGraph::boundsMatrix, ro2ded::kFieldPrivate)
        .Field("nodes", &GridGraph::nodes)
        .Constructor<>()
        .Method("get_width", &GridGraph::get_width)
        .Method("set_width", &GridGraph::set_width)
        .Method("get_depth", &GridGraph::get_depth)
        .Method("set_depth", &GridGraph::set_depth)
        .Method("get_size", &GridGraph::get_size)
        .Method("set_size", &GridGraph::set_size)
        .Method("get_boundsMatrix", &GridGraph::get_boundsMatrix)
        .Method("set_boundsMatrix", &GridGraph::set_boundsMatrix)
        .Method("GenerateMatrix", &GridGraph::GenerateMatrix)
        .Method("UpdateSizeFromWidthDepth", &GridGraph::UpdateSizeFromWidthDepth)
        .Method("RelocateNodes", &GridGraph::RelocateGrid)
        .Method("GraphPointToWorld", &GridGraph::GraphPointToWorld)
        .Method("GetConnectionCost", &GridGraph::GetConnectionCost)
        .Method("HasSlopeLimit", &GridGraph::HasSlopeLimit)
        .Method("UnregisterFromNodes", &GridGraph::UnregisterFromNodes)
        .Method("HandlePostScan", &GridGraph::HandlePostScan)
        .Virtual("SetUpOffsetsAndCosts", SetUpOffsetsAndCostsSlot, &GridGraph::SetUpOffsetsAndCostsImpl)
        .Virtual("UpdateNodePositionCollision", UpdateNodePositionCollisionSlot,
                 &GridGraph::UpdateNodePositionCollisionImpl)
        .Virtual("ErodeWalkableArea", ErodeWalkableAreaSlot, &GridGraph::ErodeWalkableAreaImpl)
        .Virtual("ErodeWalkableArea", ErodeWalkableAreaRectSlot, &GridGraph::ErodeWalkableAreaRectImpl)
        .Virtual("IsValidConnection", IsValidConnectionSlot, &GridGraph::IsValidConnectionImpl)
        .Virtual("CalculateConnections", CalculateConnectionsSlot, &GridGraph::CalculateConnectionsImpl)
        .Virtual("GetNeighbourAlongDirection", GetNeighbourAlongDirectionSlot,
                 &GridGraph::GetNeighbourAlongDirectionImpl)
        .Virtual("IsUniformGrid", IsUniformGridSlot, &GridGraph::IsUniformGridImpl)
        .Method("CalculateConnections", &GridGraph::CalculateConnectionsIgnoring)
        .Method("CalculateConnections", &GridGraph::CalculateConnectionsOf)
        .Method("ErosionAnyFalseConnections", &GridGraph::ErosionAnyFalseConnections)
        .Method("GetNodeConnection", &GridGraph::GetNodeConnection)
        .Method("GetNodeConnection", &GridGraph::GetNodeConnectionAt)
        .Method("HasNodeConnection", &GridGraph::HasNodeConnection)
        .Method("HasNodeConnection", &GridGraph::HasNodeConnectionAt)
        .Method("SetNodeConnection", &GridGraph::SetNodeConnection)
        .Method("SetNodeConnection", &GridGraph::SetNodeConnectionAt)
        .Method("CheckConnection", &GridGraph::CheckConnection)
        .Method("GetNodesInArea",
                static_cast<GridGraph::NodeList* (GridGraph::*)(DazazEngine::Bounds)>(&GridGraph::GetNodesInArea))
        .Method("GetNodesInArea",
                static_cast<GridGraph::NodeList* (GridGraph::*)(UpdateShape*)>(&GridGraph::GetNodesInArea))
        .Method("GetNodesInArea", &GridGraph::GetNodesInAreaShape)
        .Method("GetBoundsMinMax", &GridGraph::GetBoundsMinMax)
        .Method("Linecast", &GridGraph::LinecastPlain)
        .Method("Linecast", &GridGraph::LinecastTrace)
        .Method("SnappedLinecast", &GridGraph::SnappedLinecast)
        .Method("ClipLineSegmentToBounds", &GridGraph::ClipLineSegmentToBounds)
        .Method("CrossMagnitude", &GridGraph::CrossMagnitude)
        .Override(UpdatableGraph::CanUpdateAsyncSlot, &GridGraph::GetUpdateThreading)
        .Override(UpdatableGraph::UpdateAreaInitSlot, &GridGraph::PrepareUpdate)
        .Override(UpdatableGraph::UpdateAreaSlot, &GridGraph::UpdateAreaGrid)
        .Override(LinecastGraph::LinecastSlot, &GridGraph::LinecastHit)
        .Override(CountNodesSlot, &GridGraph::CountNodesGrid)
        .Override(GetNodesSlot, &GridGraph::GetNodesGrid)
        .Override(GetNearestSlot, &GridGraph::GetNearestGrid)
        .Override(GetNearestForceSlot, &GridGraph::GetNearestForceGrid)
        .Override(OnDestroySlot, &GridGraph::OnDestroyGrid)
        .Override(ScanInternalSlot, &GridGraph::ScanInternalGrid)
        .Override(SerializeExtraInfoSlot, &GridGraph::SerializeExtraInfoGrid)
        .Override(DeserializeExtraInfoSlot, &GridGraph::DeserializeExtraInfoGrid)
        .Override(PostDeserializationSlot, &GridGraph::PostDeserializationGrid)
        .Override(DrawGizmosSlot, &GridGraph::DrawGizmosGrid);
}
} // namespace Pathfinding
