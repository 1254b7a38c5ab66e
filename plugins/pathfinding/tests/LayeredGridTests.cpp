// Layered grids over real colliders: a floor under a bridge, merged and
// split surfaces, layered nodes and their links, updates and graph files.
#include <gtest/gtest.h>

#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/IO/BinaryStreams.h"
#include "platform/ro2ded/System/IO/Stream.h"
#include "plugins/pathfinding/GraphSerializer.h"
#include "plugins/pathfinding/GraphUpdateObject.h"
#include "plugins/pathfinding/GraphUtilities.h"
#include "plugins/pathfinding/LayeredGridGraph.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/PointNode.h"
#include "plugins/pathfinding/PointToPointPath.h"
#include "plugins/pathfinding/SearchContext.h"
#include "plugins/pathfinding/tests/GridTestWorld.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedMemberTable.h"

namespace layered_grid_tests
{
using namespace Pathfinding;
using DazazEngine::Vector3;
using grid_test_world::GridWorldTest;

// Adds a layered grid to the shared grid world. The tests place colliders, scan the grid and then
// read single cells through Node.
class LayeredGridTest : public GridWorldTest
{
protected:
    LayeredGridGraph* layered = nullptr;

    void SetUp() override
    {
        // The base makes the manager and its first graph, so it has to run first. The layered grid
        // then becomes graph 1.
        GridWorldTest::SetUp();
        layered = static_cast<LayeredGridGraph*>(astar->data->AddGraphOfType(System::Type::Of<LayeredGridGraph>()));
        // The two masks complement each other: a collider on the obstacle layer blocks cells but
        // is never a surface to stand on, and a collider on any other layer is a surface.
        layered->collision->obstacleMask = 1 << grid_test_world::kObstacleLayer;
        layered->collision->groundMask = ~(1 << grid_test_world::kObstacleLayer);
    }
    void TearDown() override
    {
        // This static table outlives the test, so it is cleared to keep the next one from finding
        // this test's graph.
        LayeredGridNode::layeredGridGraphs = nullptr;
        GridWorldTest::TearDown();
    }
    LayeredGridNode* Node(int32_t x, int32_t z, int32_t layer)
    {
        // Layers are stored one after another, each as rows of x. On the 10 x 10 grid, Node(4, 4,
        // 1) is entry 4 + 10 * (4 + 10) = 144. The entry is null where the cell has no surface on
        // that layer, and layer must be below layerCount.
        return layered->layerNodes->At(x + layered->width * (z + layer * layered->depth));
    }
    // A slab whose top lies at height top, over the cells x0..x1 (all z).
    void Slab(int32_t x0, int32_t x1, float top, float thickness = 0.2f)
    {
        // Cells are one unit wide and the grid starts at -5, so cells 3 to 6 cover x from -2 to 2.
        const float left = x0 - 5.0f, right = x1 + 1 - 5.0f;
        // The box's centre is half a thickness below the top, so changing the thickness does not
        // move the walking surface. Layer 0 makes it ground.
        Box(Vector3f((left + right) / 2, top - thickness / 2, 0), Vector3f(right - left, thickness, 10), 0);
    }
};

TEST_F(LayeredGridTest, ABridgeOverAFloorGivesTwoLayersWithoutCrossLinks)
{
    Ground();
    Slab(3, 6, 3.2f);
    // Set too high on purpose, to show the scan lowering it. A step higher than the headroom could
    // link surfaces that nothing fits between.
    layered->maxClimb = 1.0f;
    layered->ScanInternal(nullptr);
    EXPECT_FLOAT_EQ(0.4f, layered->maxClimb) << "clamped to the headroom";
    ASSERT_EQ(2, layered->layerCount);
    // The floor has 100 nodes and the bridge adds 4 x 10.
    EXPECT_EQ(140, layered->CountNodes());
    EXPECT_EQ(nullptr, Node(1, 1, 1)) << "one surface only beside the bridge";
    LayeredGridNode* floor = Node(4, 4, 0);
    LayeredGridNode* bridge = Node(4, 4, 1);
    ASSERT_NE(nullptr, bridge);
    // Node positions are in thousandths, so a height of 3.2 reads 3200.
    EXPECT_EQ(3200, bridge->position.y);
    EXPECT_EQ(0, floor->position.y);
    EXPECT_TRUE(floor->IsWalkable());
    // A connection value is the layer of the neighbour reached in that direction. Direction 1 is
    // +x and direction 3 is -x.
    EXPECT_EQ(0, floor->GetConnectionValue(1)) << "floor to floor";
    EXPECT_EQ(1, bridge->GetConnectionValue(1)) << "bridge to bridge";
    EXPECT_FALSE(Node(3, 4, 1)->GetConnection(3)) << "the bridge's end does not drop to the floor";
    EXPECT_EQ(0, Node(2, 4, 0)->GetConnectionValue(1)) << "the floor beside reaches the floor under the bridge";
    // The stored layer 1 together with the +x offset leads from cell (4, 4) to cell (5, 4) on the
    // same layer.
    EXPECT_EQ(Node(5, 4, 1), layered->GetLayerNodeConnection(bridge, 1));

    // A search along the bridge stays on it.
    auto* context = ro2ded::New<SearchContext>(0, 1);
    // The search runs on this thread, so the table gets a single entry that ties the manager to
    // the context.
    AstarPath::threadInfos = System::ArrayOf<PathThreadInfo>::New(1);
    AstarPath::threadInfos->Data()[0] = PathThreadInfo(0, astar, context);
    // Nodes need a record in the context before a search can use them, and this is done for both
    // graphs before the first is removed.
    astar->data->graphs->At(0)->ForEachNode([context](GraphNode* n) { context->InitializeNode(n); });
    layered->ForEachNode([context](GraphNode* n) { context->InitializeNode(n); });
    astar->data->RemoveGraph(astar->data->graphs->At(0)); // only the layered grid answers
    // The ends lie in cells (3, 0) and (6, 9), and the height of 3.2 selects the bridge instead of
    // the floor below.
    auto* path = PointToPointPath::Construct(Vector3{-1.5f, 3.2f, -4.5f}, Vector3{1.5f, 3.2f, 4.5f}, nullptr, nullptr);
    grid_test_world::SearchToEnd(path, context);
    ASSERT_EQ(Complete, path->GetCompletion());
    // Three steps across and nine along are 12 steps, hence 13 nodes; diagonal steps would give
    // fewer.
    EXPECT_EQ(13, path->nodePath->get_Count()) << "3 across and 9 along, straight steps only";
    for (int32_t i = 0; i < path->nodePath->get_Count(); ++i)
        EXPECT_EQ(3200, path->nodePath->At(i)->position.y) << i;
    // The claim is needed so that the release can hand the path back to its pool.
    path->AddClaim(astar);
    path->Release(astar, false);

    // Nearest nodes: the cell's nearest layer, or with a constraint beyond it.
    EXPECT_EQ(bridge, layered->GetNearest(Vector3{-0.5f, 2.5f, -0.5f}, nullptr, nullptr).node);
    // Height 0.5 is nearer to 0 than to 3.2, just as 2.5 above is nearer to the bridge.
    EXPECT_EQ(floor, layered->GetNearest(Vector3{-0.5f, 0.5f, -0.5f}, nullptr, nullptr).node);
}

// Erosion through the manager: its scan erodes the rim of each layer, and an
// update that adds an obstacle erodes around it, while nodes the update only
// re-erodes keep what the erosion left them.
TEST_F(LayeredGridTest, TheManagersScanAndUpdatesErodeEveryLayer)
{
    Ground();
    // The slab is six cells wide, so eroding one cell from each end leaves cells 3 to 6 walkable.
    Slab(2, 7, 3.2f);
    layered->erodeIterations = 1;
    // ScanInternal is not enough here, as this test is about the erosion that the manager's own
    // scan carries out.
    astar->Scan();
    ASSERT_EQ(2, layered->layerCount);
    for (const int32_t layer : {0, 1})
    {
        EXPECT_TRUE(Node(4, 4, layer)->IsWalkable()) << layer;
        // Row 0 is the edge of both layers, because the slab covers the full length of the grid.
        EXPECT_FALSE(Node(4, 0, layer)->IsWalkable()) << layer << ": the grid's rim";
    }
    EXPECT_FALSE(Node(2, 4, 1)->IsWalkable()) << "the bridge's end";
    EXPECT_TRUE(Node(3, 4, 1)->IsWalkable());

    // The box stands on the floor inside cell (4, 4). Its top is at 1.0, well below the bridge.
    Box(Vector3f(-0.5f, 0.5f, -0.5f), Vector3f(0.8f, 1.0f, 0.8f));
    auto* update = ro2ded::New<GraphUpdateObject>();
    // The two vectors are centre and size, so the update covers one unit around the box.
    update->bounds.BoundsConstruct(Vector3{-0.5f, 0.5f, -0.5f}, Vector3{1.0f, 1.0f, 1.0f});
    astar->UpdateGraphs(update);
    // UpdateGraphs only queues the update. Flushing applies it now, before the nodes are read.
    astar->FlushGraphUpdates();
    EXPECT_FALSE(Node(4, 4, 0)->IsWalkable()) << "under the obstacle";
    // Cell 5 has no obstacle of its own; one round of erosion closes it because its neighbour is
    // blocked. Cell 7 is too far away to be affected.
    EXPECT_FALSE(Node(5, 4, 0)->IsWalkable()) << "eroded beside it";
    EXPECT_TRUE(Node(7, 4, 0)->IsWalkable());
    EXPECT_TRUE(Node(4, 2, 0)->IsWalkable()) << "only re-eroded: keeps what it had";
    EXPECT_FALSE(Node(4, 0, 0)->IsWalkable()) << "the rim stays eroded";
    EXPECT_TRUE(Node(4, 4, 1)->IsWalkable()) << "the bridge above is clear";
}

TEST_F(LayeredGridTest, CloseSurfacesMergeAndNarrowGapsCloseTheLowerNode)
{
    Ground();
    // This slab covers column 0 only and its top is at 0.4, close enough to the ground for the
    // default merge distance.
    Slab(0, 0, 0.4f, 0.1f);
    layered->ScanInternal(nullptr);
    EXPECT_EQ(1, layered->layerCount) << "0.4 apart: one span";
    // A merged span keeps its highest surface, so the node stands at 400 and not on the ground.
    EXPECT_EQ(400, Node(0, 5, 0)->position.y) << "on the upper surface";

    // Now smaller than the 0.3 between the ground and the second slab, so those two surfaces no
    // longer merge.
    layered->spanMergeDistance = 0.2f;
    layered->ScanInternal(nullptr);
    // 0.3 between the ground and the slab's top: two spans.
    Box(Vector3f(4.5f, 0.25f, 0), Vector3f(1, 0.1f, 10), 0); // cells x = 9, top at 0.3
    layered->ScanInternal(nullptr);
    ASSERT_EQ(2, layered->layerCount);
    // The lower node still exists but is closed, since a character would not fit under the upper
    // surface.
    EXPECT_FALSE(Node(9, 5, 0)->IsWalkable()) << "0.3 of headroom below 0.4";
    // The state from before erosion is closed too, so the missing headroom is settled when the
    // node is computed and later erosion cannot reopen it.
    EXPECT_FALSE(Node(9, 5, 0)->GetPreErosionWalkable());
    EXPECT_TRUE(Node(9, 5, 1)->IsWalkable());
}

// A bridge built after the scan: the manager's graph update over one cell
// rechecks its column, which grows the grid by a layer for the new surface;
// the exhaustive nearest-node search then finds the bridge's node.
TEST_F(LayeredGridTest, AnUpdateOverANewBridgeAddsItsLayerAndTheNearestSearchFindsIt)
{
    Ground();
    layered->ScanInternal(nullptr);
    // The starting point matters: the second layer must come from the update and not from this
    // scan.
    ASSERT_EQ(1, layered->layerCount);
    Slab(3, 6, 3.2f);
    auto* update = ro2ded::New<GraphUpdateObject>();
    // Centre and size again: x and z stay inside cell (4, 4), while y runs from -2 to 6 and takes
    // in both the floor and the bridge.
    update->bounds.BoundsConstruct(Vector3{-0.5f, 2.0f, -0.5f}, Vector3{0.5f, 8.0f, 0.5f});
    // These two settings show that the new node is walkable because of the colliders, not because
    // the update wrote the flag.
    ASSERT_TRUE(update->recheckPhysics);
    ASSERT_FALSE(update->changeWalkability);
    astar->UpdateGraphs(update);
    astar->FlushGraphUpdates();
    ASSERT_EQ(2, layered->layerCount);
    LayeredGridNode* top = Node(4, 4, 1);
    // Growing by a layer adds slots for the whole grid, and a slot stays null until its column is
    // checked.
    ASSERT_NE(nullptr, top);
    EXPECT_TRUE(top->IsWalkable());
    EXPECT_EQ(3200, top->position.y);
    ASSERT_NE(nullptr, Node(4, 4, 0));
    EXPECT_EQ(0, Node(4, 4, 0)->position.y) << "the floor below stays";
    EXPECT_EQ(nullptr, Node(0, 0, 1)) << "far from the update, no second surface";

    astar->exhaustiveNearestSearch = true;
    // The heights 3.3 and 0.2 lie in the same cell, so only the distance to each layer decides
    // which node is returned.
    const NNInfo near = astar->GetNearest(Vector3{-0.5f, 3.3f, -0.5f}, nullptr);
    EXPECT_EQ(top, near.node);
    const NNInfo below = astar->GetNearest(Vector3{-0.5f, 0.2f, -0.5f}, nullptr);
    EXPECT_EQ(Node(4, 4, 0), below.node);
    astar->exhaustiveNearestSearch = false;
}

TEST_F(LayeredGridTest, LayeredNodesKeepTheirLinkBytes)
{
    LayeredGridNode::layeredGridGraphs = nullptr;
    // Registering at index 3 in an empty table grows it to four entries and leaves the first three
    // null. Reading such a gap gives null, while reading past the end raises.
    LayeredGridNode::SetGridGraph(3, layered);
    ASSERT_EQ(4, LayeredGridNode::layeredGridGraphs->get_Length());
    EXPECT_EQ(nullptr, LayeredGridNode::GetGridGraph(2));
    EXPECT_THROW(LayeredGridNode::GetGridGraph(4), ro2ded::ManagedException);
    LayeredGridNode::layeredGridGraphs = nullptr;

    auto* node = ro2ded::New<LayeredGridNode>(astar);
    // Afterwards all four link bytes are 0xFF, the value for no link.
    node->ResetAllConnections();
    EXPECT_FALSE(node->HasAnyConnection());
    for (int32_t d = 0; d < 4; ++d)
        EXPECT_FALSE(node->GetConnection(d));
    // Directions wrap at four, so 5 means direction 1. The layer 3 goes into the second lowest
    // byte and gives 0xFFFF03FF, with the other three bytes still at no link.
    node->SetConnectionValue(5, 3);
    EXPECT_EQ(3, node->GetConnectionValue(1));
    EXPECT_EQ(0xFFFF03FFu, node->layerConnections);
    EXPECT_TRUE(node->TryGetPortal(node, nullptr, nullptr, true));
    // Links of these nodes are layer numbers of grid neighbours, so a link to an arbitrary node
    // cannot be stored and raises.
    EXPECT_THROW(node->AddConnection(node, 1), ro2ded::ManagedException);

    node->position = Int3(1, 2, 3);
    node->SetPreErosionWalkable(true);
    node->SetTag(4);
    auto* stream = ro2ded::New<System::IO::MemoryStream>();
    auto* ctx = ro2ded::New<GraphBinaryContext>();
    ctx->writer = ro2ded::New<System::IO::BinaryWriter>(stream);
    node->WriteNode(ctx);
    // Pins the size of one stored node. ReadNode must consume the same fields in the same order,
    // or every node after it in a file would be misread.
    ASSERT_EQ(26, stream->ToArray()->get_Length());
    // Reading uses a new stream over the written bytes, because the first one now stands at its
    // end.
    ctx->reader = ro2ded::New<System::IO::BinaryReader>(ro2ded::New<System::IO::MemoryStream>(stream->ToArray()));
    auto* copy = ro2ded::New<LayeredGridNode>(astar);
    copy->ReadNode(ctx);
    EXPECT_EQ(3, copy->position.z);
    EXPECT_EQ(node->layerConnections, copy->layerConnections);
    EXPECT_EQ(node->gridFlags, copy->gridFlags);
    EXPECT_EQ(4u, copy->GetTag());

    // Removing with the reverse links: the +x neighbour's -x byte is cleared
    // whatever layer it named.
    Ground();
    layered->ScanInternal(nullptr);
    LayeredGridNode* middle = Node(4, 4, 0);
    // Direction 3 of the neighbour is the one that points back at the middle node.
    Node(5, 4, 0)->SetConnectionValue(3, 0);
    // The argument asks for the neighbours' links to be cut as well, so nothing leads into the
    // node afterwards.
    middle->RemoveAllConnections(true);
    EXPECT_FALSE(middle->HasAnyConnection());
    EXPECT_FALSE(Node(5, 4, 0)->GetConnection(3));
    // The neighbour loses just the link back; its own +x link is untouched.
    EXPECT_TRUE(Node(5, 4, 0)->GetConnection(1));
}

TEST_F(LayeredGridTest, UpdatesAndGraphFiles)
{
    Ground();
    Slab(3, 6, 3.2f);
    layered->ScanInternal(nullptr);
    LogCapture log;
    auto* update = ro2ded::New<LayeredGridGraphUpdate>();
    update->bounds.BoundsConstruct(Vector3{0, 0, 0}, Vector3{2, 10, 2});
    // Rebuilding nodes and tracking them for undo cannot be combined. The update is refused with
    // one logged error, before the area is changed.
    update->rebuildNodes = true;
    update->trackChangedNodes = true;
    update->changeWalkability = true;
    // The graph is called directly here, so neither the manager's queue nor its erosion takes
    // part.
    UpdatableGraph::Of(layered)->UpdateArea(update);
    EXPECT_EQ(1, log.CountMessages("cannot be tracked", kLogTypeError));
    EXPECT_TRUE(Node(4, 4, 0)->IsWalkable()) << "nothing applied";

    // Closing the floor cell under the bridge; the bridge above stays.
    auto* close = ro2ded::New<GraphUpdateObject>();
    // The box reaches up to 0.5 and so misses the bridge at 3.2.
    close->bounds.BoundsConstruct(Vector3{-0.5f, 0, -0.5f}, Vector3{0.5f, 1, 0.5f});
    // Without the collider check the update only writes the walkable flag given below.
    close->recheckPhysics = false;
    close->changeWalkability = true;
    close->walkableValue = false;
    UpdatableGraph::Of(layered)->UpdateArea(close);
    EXPECT_FALSE(Node(4, 4, 0)->IsWalkable());
    EXPECT_TRUE(Node(4, 4, 1)->IsWalkable());
    // Closing a cell must also cut the links that lead into it, here from the cell on its -x side.
    EXPECT_FALSE(Node(3, 4, 0)->GetConnection(1));

    System::ArrayOf<uint8_t>* bytes = astar->data->SerializeGraphsWith(GraphSerializerOptions::All());
    auto* other = ro2ded::New<GraphData>();
    other->FindGraphTypes();
    // The new data replaces the old on the manager before it loads. The layered pointer still
    // refers to the old graph, which the comparison needs.
    astar->data = other;
    other->DeserializeGraphs(bytes);
    // The base world's graph is stored first, so the layered one comes back at index 1.
    auto* loaded = ro2ded::As<LayeredGridGraph>(other->graphs->At(1));
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(2, loaded->layerCount);
    ASSERT_EQ(layered->layerNodes->get_Length(), loaded->layerNodes->get_Length());
    for (int32_t i = 0; i < loaded->layerNodes->get_Length(); ++i)
    {
        LayeredGridNode* a = layered->layerNodes->At(i);
        LayeredGridNode* b = loaded->layerNodes->At(i);
        // Empty slots must come back as empty slots, since a node's position in the array is its
        // cell and layer.
        ASSERT_EQ(a == nullptr, b == nullptr) << i;
        if (a != nullptr)
        {
            EXPECT_EQ(a->layerConnections, b->layerConnections) << i;
            EXPECT_EQ(a->nodeInGridIndex, b->nodeInGridIndex) << i;
        }
    }
    // Loading also registers the graph under its index, which nodes need to find the grid they
    // belong to.
    EXPECT_EQ(loaded, LayeredGridNode::GetGridGraph(1));
    EXPECT_NE(nullptr, loaded->GetNearest(Vector3{0, 0, 0}, nullptr, nullptr).node);
}

// What a script reaches on a scanned floor and bridge through the class
// records: the static link check, the neighbour along a direction answered
// by the layered override, links that cannot be cut by hand, nodes made with
// or without a manager; and the reachable set, which follows only a layer's
// own links.
TEST_F(LayeredGridTest, AScriptWalksTheLayersThroughTheRecords)
{
    Ground();
    Slab(3, 6, 3.2f);
    layered->maxClimb = 1.0f;
    layered->ScanInternal(nullptr);
    ASSERT_EQ(2, layered->layerCount);
    LayeredGridNode* bridge = Node(4, 4, 1);
    ASSERT_NE(nullptr, bridge);
    const auto box = [](int32_t v) { return ro2ded::Box(v); };
    // The method is static, so it has no receiver. Direction 1 along the bridge has a link, and
    // direction 3 at its end has none.
    managed_member_table::ExpectResults(ro2ded::ClassOf<LayeredGridGraph>(),
                                        {
                                            {"CheckConnection", nullptr, {bridge, box(1)}, ro2ded::Box(true)},
                                            {"CheckConnection", nullptr, {Node(3, 4, 1), box(3)}, ro2ded::Box(false)},
                                        });
    // The record is looked up on the base class and then resolved for the object's own class, as a
    // script's virtual call would be.
    const ro2ded::MethodInfo* along = ro2ded::GetVirtualMethod(
        layered->klass, managed_member_table::FindMember(ro2ded::ClassOf<GridGraph>(), "GetNeighbourAlongDirection"));
    ASSERT_NE(nullptr, along);
    std::string raised;
    EXPECT_EQ(static_cast<Ro2DedObject*>(Node(5, 4, 1)),
              managed_member_table::Call(along, layered, &raised, {bridge, box(1)}));
    EXPECT_EQ("", raised);
    EXPECT_EQ(nullptr, managed_member_table::Call(along, layered, &raised, {Node(3, 4, 1), box(3)}))
        << "the bridge's end has no link down";

    const ro2ded::MethodInfo* remove = ro2ded::GetVirtualMethod(
        bridge->klass, ro2ded::FindMethod(ro2ded::ClassOf<GraphNode>(), "RemoveConnection", 1));
    ASSERT_NE(nullptr, remove);
    managed_member_table::Call(remove, bridge, &raised, {Node(5, 4, 1)});
    // The text starts with the exception's class name and a colon. A result of 0 from rfind means
    // that it stands at the very start.
    EXPECT_EQ(0u, raised.rfind("System.NotImplementedException:", 0)) << raised;
    EXPECT_TRUE(bridge->GetConnection(1)) << "the link stays";

    for (RuntimeClass* klass :
         {ro2ded::ClassOf<LayeredGridNode>(), ro2ded::ClassOf<GridNode>(), ro2ded::ClassOf<PointNode>()})
    {
        SCOPED_TRACE(klass->name);
        for (int32_t arguments : {0, 1})
        {
            const ro2ded::MethodInfo* constructor = ro2ded::FindMethod(klass, ".ctor", arguments);
            ASSERT_NE(nullptr, constructor);
            // Allocation does not run a constructor, so the one under test is called through its
            // record on the next line.
            auto* made = static_cast<GraphNode*>(ro2ded::AllocObject(klass));
            managed_member_table::Call(constructor, made, &raised,
                                       arguments == 0 ? std::vector<Ro2DedObject*>{}
                                                      : std::vector<Ro2DedObject*>{astar});
            EXPECT_EQ("", raised);
            EXPECT_FALSE(made->IsWalkable());
            // A point node is not a grid node, so the cast gives null and the check is left out
            // for it.
            if (auto* cell = ro2ded::As<GridNodeBase>(made))
            {
                EXPECT_EQ(0, cell->GetNodeInGridIndex());
            }
            if (arguments == 0)
                EXPECT_EQ(0, made->index) << "no manager: no index";
            else
                EXPECT_GT(made->index, 0) << "the manager numbers it";
        }
    }

    // From the bridge only the bridge is reached: 4 cells across, 10 along.
    GraphUtilities::NodeList* reached = GraphUtilities::CollectReachable(bridge, -1);
    // The floor under the bridge and beside its ends is not counted, because no link leads down to
    // it.
    EXPECT_EQ(40, reached->get_Count());
    for (GraphNode* node : *reached)
        EXPECT_EQ(3200, node->position.y);
}

// A greedy search (heuristic scaled well past the step costs) around a wall
// opens cells from worse parents first; the cheaper routes it finds later
// re-cost those cells and everything searched from them, so every record on
// the route keeps its parent's G plus the step.
TEST_F(LayeredGridTest, AGreedySearchRecostsTheCellsItReachesAgainMoreCheaply)
{
    Ground();
    // The wall fills column 5 for rows 0 to 6 and leaves rows 7 to 9 open, so the route must leave
    // the direct line and go round.
    Box(Vector3f(0.5f, 1, -1.5f), Vector3f(0.8f, 2, 7));
    layered->ScanInternal(nullptr);
    ASSERT_EQ(1, layered->layerCount);
    auto* context = ro2ded::New<SearchContext>(0, 1);
    AstarPath::threadInfos = System::ArrayOf<PathThreadInfo>::New(1);
    AstarPath::threadInfos->Data()[0] = PathThreadInfo(0, astar, context);
    astar->data->graphs->At(0)->ForEachNode([context](GraphNode* n) { context->InitializeNode(n); });
    layered->ForEachNode([context](GraphNode* n) { context->InitializeNode(n); });
    astar->data->RemoveGraph(astar->data->graphs->At(0));
    // At 1 the search behaves normally. At 8 the estimate far outweighs the steps, so the search
    // heads straight for the wall and first reaches cells by poor routes.
    for (const float scale : {1.0f, 8.0f})
    {
        SCOPED_TRACE(scale);
        auto* path = PointToPointPath::Construct(Vector3{-2.5f, 0, -3.5f}, Vector3{3.5f, 0, -3.5f}, nullptr, nullptr);
        path->heuristicScale = scale;
        grid_test_world::SearchToEnd(path, context);
        ASSERT_EQ(Complete, path->GetCompletion());
        // Starts at 1 because the first node on the route has no parent to compare with.
        for (int32_t i = 1; i < path->nodePath->get_Count(); ++i)
        {
            PathNode& record = context->GetPathNode(path->nodePath->At(i));
            ASSERT_NE(nullptr, record.parent) << i;
            // If a cell were re-costed without passing the change on, a record further along would
            // still hold the sum from its parent's old, higher G.
            EXPECT_EQ(record.parent->G + record.GetCost(), record.G) << i;
        }
        path->AddClaim(astar);
        path->Release(astar, false);
    }
}
} // namespace layered_grid_tests
