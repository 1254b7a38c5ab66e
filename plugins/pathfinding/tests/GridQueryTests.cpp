// Grid graph queries over a scanned grid: nearest nodes with their ring
// search, area lists, line casts, area updates with erosion, graph files,
// texture data and searches across the grid.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "managed/engine/Texture.h"
#include "platform/ro2ded/ManagedException.h"
#include "plugins/pathfinding/GraphSerializer.h"
#include "plugins/pathfinding/GraphUpdateObject.h"
#include "plugins/pathfinding/GridGraph.h"
#include "plugins/pathfinding/LandmarkHeuristic.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/PointToPointPath.h"
#include "plugins/pathfinding/SearchContext.h"
#include "plugins/pathfinding/tests/GridTestWorld.h"
#include "tests/support/LogCapture.h"

namespace grid_query_tests
{
using namespace Pathfinding;
using DazazEngine::Bounds;
using DazazEngine::Vector3;
using grid_test_world::GridWorldTest;

class GridQueryTest : public GridWorldTest
{
protected:
    void SetUp() override
    {
        GridWorldTest::SetUp();
        Ground();
    }
    // Cell (x, z) of the default grid is centred on (x - 4.5, 0, z - 4.5).
    static Vector3 Cell(float x, float z) { return Vector3{x - 4.5f, 0, z - 4.5f}; }
    static Bounds Around(Vector3 centre, Vector3 size)
    {
        Bounds b;
        b.BoundsConstruct(centre, size);
        return b;
    }
    void Block(int32_t x, int32_t z) { At(x, z)->SetWalkable(false); }
    void Relink()
    {
        for (int32_t z = 0; z < grid->depth; ++z)
            for (int32_t x = 0; x < grid->width; ++x)
                grid->CalculateConnections(x, z, At(x, z));
    }
};

TEST_F(GridQueryTest, NearestNodesComeFromTheCellAndTheRings)
{
    grid->ScanInternal(nullptr);
    NNInfo inside = grid->GetNearest(Cell(3.2f, 6.9f), NearestNodeConstraint::None(), nullptr);
    EXPECT_EQ(At(3, 7), inside.node);
    EXPECT_NEAR(Cell(3.2f, 6.9f).x, inside.clampedPosition.x, 1e-4f);

    NNInfo outside = grid->GetNearest(Vector3{50, 3, -50}, NearestNodeConstraint::None(), nullptr);
    EXPECT_EQ(At(9, 0), outside.node);
    EXPECT_NEAR(5.0f, outside.clampedPosition.x, 1e-4f) << "the cell's outer edge";
    EXPECT_NEAR(-5.0f, outside.clampedPosition.z, 1e-4f);
    EXPECT_NEAR(0.0f, outside.clampedPosition.y, 1e-4f) << "at the node's height";

    Block(4, 4);
    NearestNodeConstraint* walkable = NearestNodeConstraint::Default();
    EXPECT_EQ(At(4, 4), grid->GetNearest(Cell(4, 4), walkable, nullptr).node) << "the plain query ignores walkability";
    // The ring around (4, 4): (4, 5) in the top row is met before (4, 3),
    // (3, 4) and (5, 4), all as near.
    EXPECT_EQ(At(4, 5), grid->GetNearestForce(Cell(4, 4), walkable).node);
    // Slightly nearer to the left cell: the later ring member wins.
    EXPECT_EQ(At(3, 4), grid->GetNearestForce(Cell(3.9f, 4), walkable).node);

    // A limit below the node size: only the start cell.
    astar->maxNearestDistance = 0.5f;
    EXPECT_EQ(nullptr, grid->GetNearestForce(Cell(4, 4), walkable).node);
    EXPECT_EQ(At(9, 9), grid->GetNearestForce(Vector3{90, 0, 90}, walkable).node)
        << "the start node is taken whatever its distance";
    walkable->limitDistance = false;
    EXPECT_EQ(At(4, 5), grid->GetNearestForce(Cell(4, 4), walkable).node);

    grid->width = 11;
    EXPECT_EQ(nullptr, grid->GetNearest(Cell(1, 1), nullptr, nullptr).node) << "nodes do not match the settings";
}

// The ring search looks two rings past its first find: a raised node in the
// first ring loses to a level one further out.
TEST_F(GridQueryTest, TheRingSearchLooksTwoRingsFurther)
{
    grid->ScanInternal(nullptr);
    NearestNodeConstraint* walkable = NearestNodeConstraint::Default();
    walkable->limitDistance = false;
    for (int32_t x = 3; x <= 5; ++x)
        for (int32_t z = 3; z <= 5; ++z)
            Block(x, z);
    At(5, 4)->SetWalkable(true);
    At(5, 4)->position.y = 10000;
    EXPECT_EQ(At(4, 6), grid->GetNearestForce(Cell(4, 4), walkable).node);
    // With the whole neighbourhood closed but one far cell, that one is found.
    for (int32_t i = 0; i < 100; ++i)
        grid->nodes->At(i)->SetWalkable(false);
    At(9, 0)->SetWalkable(true);
    EXPECT_EQ(At(9, 0), grid->GetNearestForce(Cell(0, 9), walkable).node);
    At(9, 0)->SetWalkable(false);
    EXPECT_EQ(nullptr, grid->GetNearestForce(Cell(0, 9), walkable).node) << "the rings leave the grid";
    // A node found through the graph's own static lookup of its grid.
    At(2, 2)->SetWalkable(true);
    At(2, 3)->SetWalkable(true);
    GridGraph::CalculateConnectionsOf(At(2, 2));
    EXPECT_EQ(1 << 2, At(2, 2)->GetGridFlags() & 0xFF);
}

TEST_F(GridQueryTest, AreaQueriesListTheNodesInsideTheBounds)
{
    grid->ScanInternal(nullptr);
    GridGraph::NodeList* list = grid->GetNodesInArea(Around(Cell(2.5f, 2.5f), Vector3{2, 2, 2}));
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(4, list->get_Count());
    EXPECT_EQ(At(2, 2), list->At(0));
    EXPECT_EQ(At(2, 3), list->At(1)) << "x outer, z inner";
    ListPool<GraphNode*>::Release(list);
    list = grid->GetNodesInArea(Around(Vector3{100, 0, 100}, Vector3{1, 1, 1}));
    EXPECT_EQ(0, list->get_Count());
    ListPool<GraphNode*>::Release(list);
    // A thin box still holds the nodes at its height.
    list = grid->GetNodesInArea(Around(Cell(2.5f, 2.5f), Vector3{2, 0.1f, 2}));
    EXPECT_EQ(4, list->get_Count());
    ListPool<GraphNode*>::Release(list);
}

TEST_F(GridQueryTest, LinecastsStopAtTheFirstBlockedCell)
{
    grid->ScanInternal(nullptr);
    GraphHitInfo hit;
    EXPECT_FALSE(grid->LinecastHit(Vector3{20, 0, 20}, Vector3{30, 0, 20}, nullptr, hit)) << "misses the grid";
    EXPECT_FLOAT_EQ(20.0f, hit.origin.x);
    EXPECT_EQ(nullptr, hit.node);

    auto* trace = ListPool<GraphNode*>::Claim();
    EXPECT_FALSE(grid->LinecastTrace(Cell(3.1f, 3.1f), Cell(2.8f, 3.2f), nullptr, hit, trace));
    EXPECT_EQ(1, trace->get_Count());
    trace->Clear();
    EXPECT_FALSE(grid->LinecastTrace(Cell(1, 1), Cell(6, 1), nullptr, hit, trace)) << "along a row";
    EXPECT_EQ(6, trace->get_Count());
    EXPECT_EQ(At(4, 1), trace->At(3));

    // A wall across x = 5: blocked, hit on the edge of the last open cell.
    for (int32_t z = 0; z < 10; ++z)
        Block(5, z);
    Relink();
    EXPECT_TRUE(grid->LinecastHit(Cell(1, 2), Cell(8, 2), nullptr, hit));
    EXPECT_EQ(At(4, 2), hit.node);
    EXPECT_NEAR(0.0f, hit.point.x, 1e-4f) << "the edge between cells 4 and 5";
    EXPECT_NEAR(Cell(1, 2).z, hit.point.z, 1e-4f);
    EXPECT_NEAR(0.0f, hit.edgeDirection.x, 1e-5f);
    EXPECT_NEAR(1.0f, std::fabs(hit.edgeDirection.z), 1e-5f) << "the edge runs along z";
    EXPECT_TRUE(grid->LinecastHit(Cell(5, 2), Cell(8, 2), nullptr, hit)) << "starts on a blocked cell";
    EXPECT_EQ(At(5, 2), hit.node);
    EXPECT_FALSE(grid->SnappedLinecast(Cell(1.1f, 1.1f), Cell(1.3f, 0.9f), nullptr, hit));
    GraphHitInfo through;
    EXPECT_TRUE(reinterpret_cast<LinecastGraph*>(grid)->Linecast(Cell(1, 7), Cell(9, 7), nullptr, through))
        << "through the graph's line-cast capability";
    ListPool<GraphNode*>::Release(trace);
}

System::ArrayOf<Vector3>* ArrayOf(const std::vector<Vector3>& points)
{
    auto* a = System::ArrayOf<Vector3>::New(static_cast<int32_t>(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
        a->Data()[i] = points[i];
    return a;
}

TEST_F(GridQueryTest, GridNodesInAShapeLieInsideItsHull)
{
    grid->ScanInternal(nullptr);
    // A triangle over cells (2..6, 2..6), its long side between the centres
    // with x + z = 8 and those with x + z = 9.
    auto* shape = ro2ded::New<UpdateShape>();
    shape->SetConvex(true);
    shape->SetPoints(ArrayOf({Cell(1.6f, 1.6f), Cell(6.9f, 1.6f), Cell(1.6f, 6.9f)}));
    GridGraph::NodeList* list = grid->GetNodesInArea(shape);
    ASSERT_NE(nullptr, list);
    int32_t expected = 0;
    for (int32_t z = 2; z <= 6; ++z)
        for (int32_t x = 2; x <= 6; ++x)
            expected += (x + z <= 8) ? 1 : 0;
    EXPECT_EQ(expected, list->get_Count());
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        auto* node = static_cast<GridNode*>(list->At(i));
        const int32_t x = node->nodeInGridIndex % grid->width, z = node->nodeInGridIndex / grid->width;
        EXPECT_LE(x + z, 8) << x << ", " << z;
    }
    ListPool<GraphNode*>::Release(list);
}

TEST_F(GridQueryTest, AreaUpdatesChangeCellsAndRedoErosionAroundThem)
{
    grid->ScanInternal(nullptr);
    // A tag change only: tags inside, no links recomputed.
    auto* tag = ro2ded::New<GraphUpdateObject>(Around(Cell(2, 2), Vector3{1.5f, 2, 1.5f}));
    tag->recheckPhysics = false;
    tag->changeTag = true;
    tag->tagValue = 5;
    At(2, 2)->SetAllConnectionInternal(0);
    UpdatableGraph::Of(grid)->UpdateArea(tag);
    EXPECT_EQ(5u, At(2, 2)->GetTag());
    EXPECT_EQ(0u, At(3, 2)->GetTag());
    EXPECT_EQ(0, At(2, 2)->GetGridFlags() & 0xFF) << "links left as they were";
    EXPECT_EQ(0, UpdatableGraph::Of(grid)->CanUpdateAsync(tag));

    // Walkability: the node closes and its neighbours lose their links to it.
    Relink();
    auto* wall = ro2ded::New<GraphUpdateObject>(Around(Cell(6, 6), Vector3{0.5f, 2, 0.5f}));
    wall->recheckPhysics = false;
    wall->changeWalkability = true;
    wall->walkableValue = false;
    wall->trackChangedNodes = true;
    const uint16_t before = At(6, 6)->GetGridFlags();
    UpdatableGraph::Of(grid)->UpdateArea(wall);
    EXPECT_FALSE(At(6, 6)->IsWalkable());
    EXPECT_FALSE(At(6, 6)->GetPreErosionWalkable());
    EXPECT_FALSE(At(5, 6)->HasConnectionInDirection(1));
    EXPECT_FALSE(At(7, 7)->HasConnectionInDirection(7));
    // The same node backed up again by a second update, then both undone
    // in order: it ends as before the first.
    auto* again = ro2ded::New<GraphUpdateObject>(Around(Cell(6, 6), Vector3{0.5f, 2, 0.5f}));
    again->recheckPhysics = false;
    again->changeWalkability = true;
    again->walkableValue = true;
    again->trackChangedNodes = true;
    UpdatableGraph::Of(grid)->UpdateArea(again);
    EXPECT_TRUE(At(6, 6)->IsWalkable());
    again->RevertFromBackup();
    EXPECT_FALSE(At(6, 6)->IsWalkable());
    wall->RevertFromBackup();
    EXPECT_TRUE(At(6, 6)->IsWalkable());
    EXPECT_EQ(before, At(6, 6)->GetGridFlags()) << "grid flags come back too";

    // A node inside the footprint but below the 3D bounds: restored from
    // its pre-erosion bit, not changed.
    At(1, 8)->SetWalkable(false);
    auto* high = ro2ded::New<GraphUpdateObject>(Around(Vector3{Cell(1, 8).x, 5, Cell(1, 8).z}, Vector3{0.5f, 1, 0.5f}));
    high->recheckPhysics = false;
    high->changeWalkability = true;
    high->walkableValue = false;
    UpdatableGraph::Of(grid)->UpdateArea(high);
    EXPECT_TRUE(At(1, 8)->IsWalkable());
}

// With erosion 2, an update redoes erosion in a block around it; the ring
// beyond that block keeps its walkability from before the update.
TEST_F(GridQueryTest, ErosionRingKeepsItsWalkabilityThroughAnUpdate)
{
    grid->unclampedSize = {20, 20};
    grid->erodeIterations = 2;
    grid->ScanInternal(nullptr);
    ASSERT_EQ(20, grid->width);
    // A cell between e2 and e3, closed by hand: no pre-erosion state the
    // update could restore gives it this value.
    GridNode* ring = At(3, 9);
    ring->SetWalkable(false);
    auto* update = ro2ded::New<GraphUpdateObject>(Around(Vector3{-3.5f, 0, -0.5f}, Vector3{0.5f, 2, 0.5f}));
    update->recheckPhysics = false;
    update->changeWalkability = true;
    update->walkableValue = false;
    UpdatableGraph::Of(grid)->UpdateArea(update);
    // target (6, 9); e1 = target; e2 = x 4..8; e3 = x 2..10.
    EXPECT_FALSE(At(6, 9)->IsWalkable());
    EXPECT_FALSE(ring->IsWalkable()) << "between e2 and e3: as before the update";
    EXPECT_FALSE(At(5, 9)->IsWalkable()) << "eroded next to the new hole";
    EXPECT_FALSE(At(4, 9)->IsWalkable()) << "second ring of the new hole";
    EXPECT_TRUE(At(8, 6)->IsWalkable());
    EXPECT_TRUE(At(10, 9)->IsWalkable());
    EXPECT_TRUE(At(4, 9)->GetPreErosionWalkable());
}

TEST_F(GridQueryTest, GraphFilesKeepSettingsAndNodes)
{
    grid->unclampedSize = {2, 2};
    grid->ScanInternal(nullptr);
    At(1, 1)->SetTag(9);
    System::IO::MemoryStream* stream = ro2ded::New<System::IO::MemoryStream>();
    auto* ctx = ro2ded::New<GraphBinaryContext>();
    ctx->writer = ro2ded::New<System::IO::BinaryWriter>(stream);
    grid->SerializeExtraInfo(ctx);
    EXPECT_EQ(92, stream->ToArray()->get_Length());

    grid->collision->diameter = 1.5f;
    grid->neighbours = GridGraph::Four;
    System::ArrayOf<uint8_t>* bytes = astar->data->SerializeGraphsWith(GraphSerializerOptions::All());
    auto* other = ro2ded::New<GraphData>();
    other->FindGraphTypes();
    astar->data = other;
    other->DeserializeGraphs(bytes);
    auto* loaded = ro2ded::As<GridGraph>(other->graphs->At(0));
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(2, loaded->width);
    EXPECT_EQ(GridGraph::Four, loaded->neighbours);
    EXPECT_FLOAT_EQ(1.5f, loaded->collision->diameter);
    ASSERT_EQ(4, loaded->CountNodes());
    EXPECT_EQ(9u, loaded->nodes->At(3)->GetTag());
    EXPECT_EQ(3, loaded->nodes->At(3)->nodeInGridIndex);
    EXPECT_EQ(loaded, GridNode::GetGridGraph(0));
    EXPECT_EQ(At(1, 0)->GetGridFlags(), loaded->nodes->At(1)->GetGridFlags());

    // Nodes that do not fit the settings: logged, emptied.
    LogCapture log;
    loaded->unclampedSize = {3, 2};
    loaded->PostDeserialization();
    EXPECT_EQ(1, log.CountMessages("scan the graph again", kLogTypeError));
    EXPECT_EQ(0, loaded->CountNodes());

    // No nodes: one int32 -1.
    loaded->nodes = nullptr;
    stream = ro2ded::New<System::IO::MemoryStream>();
    ctx->writer = ro2ded::New<System::IO::BinaryWriter>(stream);
    loaded->SerializeExtraInfo(ctx);
    EXPECT_EQ(4, stream->ToArray()->get_Length());
}

TEST_F(GridQueryTest, StoredLinksLeavingTheGridAreDropped)
{
    grid->unclampedSize = {2, 2};
    grid->ScanInternal(nullptr);
    At(0, 0)->SetAllConnectionInternal(0xFF);
    System::ArrayOf<uint8_t>* bytes = astar->data->SerializeGraphsWith(GraphSerializerOptions::All());
    auto* other = ro2ded::New<GraphData>();
    other->FindGraphTypes();
    astar->data = other;
    other->DeserializeGraphs(bytes);
    auto* loaded = static_cast<GridGraph*>(other->graphs->At(0));
    EXPECT_EQ((1 << 1) | (1 << 2) | (1 << 5), loaded->nodes->At(0)->GetGridFlags() & 0xFF);
}

// Sizes that give a grid of no cells: the file is refused with a line naming
// the setting, and the graphs already loaded stay.
TEST_F(GridQueryTest, StoredSizesThatAreNotFinitePositiveRefuseTheFile)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* setting;
        float nodeSize;
        float aspectRatio;
        float extent;
    } cases[] = {
        {"'nodeSize'", nan, 1, 2}, {"'nodeSize'", -1, 1, 2},     {"'nodeSize'", 0, 1, 2},
        {"'nodeSize'", inf, 1, 2}, {"'aspectRatio'", 1, nan, 2}, {"'unclampedSize'", 1, 1, inf},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.setting);
        grid->unclampedSize = {2, 2};
        grid->nodeSize = 1;
        grid->aspectRatio = 1;
        grid->ScanInternal(nullptr);
        grid->nodeSize = c.nodeSize;
        grid->aspectRatio = c.aspectRatio;
        grid->unclampedSize = {c.extent, 2};
        System::ArrayOf<uint8_t>* bytes = astar->data->SerializeGraphsWith(GraphSerializerOptions::All());
        GraphData* kept = astar->data;
        auto* other = ro2ded::New<GraphData>();
        other->FindGraphTypes();
        astar->data = other;
        LogCapture log;
        other->DeserializeGraphs(bytes);
        EXPECT_EQ(1, log.CountMessages(c.setting, kLogTypeWarning));
        EXPECT_EQ(1, log.CountMessages("Caught an error while loading graph data", kLogTypeWarning));
        EXPECT_TRUE(other->graphs == nullptr || other->graphs->get_Length() == 0);
        astar->data = kept;
    }
}

// A grid whose settings leave no cell (a size set to NaN by a script) finds
// no node, and never reads outside its empty node array.
TEST_F(GridQueryTest, NearestNodeLookupsOnAGridOfNoCellsFindNothing)
{
    grid->nodeSize = std::numeric_limits<float>::quiet_NaN();
    grid->GenerateMatrix();
    ASSERT_EQ(0, grid->width);
    grid->nodes = System::ArrayOf<GridNode*>::New(0);
    EXPECT_EQ(nullptr, grid->GetNearest(Vector3{0, 0, 0}, NearestNodeConstraint::None(), nullptr).node);
    EXPECT_EQ(nullptr, grid->GetNearestForce(Vector3{0, 0, 0}, NearestNodeConstraint::None()).node);
}

TEST_F(GridQueryTest, TextureDataSetsWalkabilityTagsAndHeights)
{
    auto* texture = ro2ded::New<DazazEngine::Texture2D>(4, 4);
    auto* pixels = System::ArrayOf<DazazEngine::Color>::New(16);
    for (int32_t i = 0; i < 16; ++i)
        pixels->At(i) = DazazEngine::Color{0, 0.8f, 0, 1};
    pixels->At(1 * 4 + 2) = DazazEngine::Color{0.1f, 0.8f, 0, 1}; // (2, 1): red hides green
    pixels->At(3 * 4 + 3) = DazazEngine::Color{0, 0, 0, 1};       // (3, 3): black
    texture->SetPixels(pixels);
    texture->Apply();
    TextureNodeData* data = grid->textureData;
    data->enabled = true;
    data->source = texture;
    data->channels->At(1) = TextureNodeData::WalkableThreshold;
    data->factors->At(1) = 0.5f;
    data->channels->At(4) = TextureNodeData::Tag;
    data->factors->At(4) = 3;
    grid->ScanInternal(nullptr);
    EXPECT_TRUE(At(0, 0)->IsWalkable());
    EXPECT_FALSE(At(2, 1)->IsWalkable());
    EXPECT_FALSE(At(2, 1)->GetPreErosionWalkable()) << "a later update keeps the texture's verdict";
    EXPECT_EQ(3u, At(0, 0)->GetTag());
    EXPECT_EQ(0u, At(3, 3)->GetTag());
    EXPECT_EQ(0u, At(5, 5)->GetTag()) << "outside the texture: untouched";

    // A source resized after the read: the kept pixels still fit their size.
    data->channels->At(4) = TextureNodeData::None;
    data->channels->At(2) = TextureNodeData::Height;
    data->channels->At(1) = TextureNodeData::None;
    data->Initialize();
    texture->Resize(1, 1);
    for (int32_t z = 0; z < 10; ++z)
        for (int32_t x = 0; x < 10; ++x)
            data->Apply(At(x, z), x, z);
    pixels->At(0) = DazazEngine::Color{0, 0, 0.25f, 1};
    data->data = pixels;
    data->Apply(At(0, 0), 0, 0);
    EXPECT_EQ(250, At(0, 0)->position.y) << "0.25 above the grid plane";

    // Every channel unused: no read.
    auto* idle = ro2ded::New<TextureNodeData>();
    idle->enabled = true;
    idle->source = texture;
    idle->Initialize();
    EXPECT_EQ(nullptr, idle->data);
}

TEST_F(GridQueryTest, SearchesCrossTheGridAroundWalls)
{
    for (int32_t x = 2; x < 10; ++x)
        Box(Vector3f(x - 4.5f, 1, 0.5f), Vector3f(0.8f, 2, 0.8f)); // row z = 5, open at x < 2
    grid->ScanInternal(nullptr);
    auto* context = ro2ded::New<SearchContext>(0, 1);
    AstarPath::threadInfos = System::ArrayOf<PathThreadInfo>::New(1);
    AstarPath::threadInfos->Data()[0] = PathThreadInfo(0, astar, context);
    grid->ForEachNode([context](GraphNode* n) { context->InitializeNode(n); });
    auto* path = PointToPointPath::Construct(Cell(8, 2), Cell(8, 8), nullptr, nullptr);
    grid_test_world::SearchToEnd(path, context);
    ASSERT_EQ(Complete, path->GetCompletion());
    for (int32_t i = 0; i < path->nodePath->get_Count(); ++i)
    {
        auto* n = static_cast<GridNode*>(path->nodePath->At(i));
        EXPECT_TRUE(n->IsWalkable());
        EXPECT_TRUE(n->nodeInGridIndex / 10 != 5 || n->nodeInGridIndex % 10 < 2) << "through the gap";
    }
    // Around the wall's end at x = 1: 7 across and 3 up each way, so 6 diagonal and 8 straight steps.
    uint32_t cost = 0;
    for (int32_t i = 0; i + 1 < path->nodePath->get_Count(); ++i)
    {
        auto* a = static_cast<GridNode*>(path->nodePath->At(i));
        auto* b = static_cast<GridNode*>(path->nodePath->At(i + 1));
        cost +=
            (a->nodeInGridIndex % 10 != b->nodeInGridIndex % 10 && a->nodeInGridIndex / 10 != b->nodeInGridIndex / 10)
                ? 1414u
                : 1000u;
    }
    EXPECT_EQ(6u * 1414u + 8u * 1000u, cost);
    // Back to the pool, as other tests count its paths.
    path->AddClaim(astar);
    path->Release(astar, false);
}

TEST_F(GridQueryTest, LandmarkBoundsReachUnwalkableCellsFromTheirNeighbours)
{
    grid->ScanInternal(nullptr);
    Block(4, 4);
    for (int32_t x = 0; x < 3; ++x)
        for (int32_t z = 0; z < 3; ++z)
            Block(x, z);
    LandmarkHeuristic* table = astar->landmarkHeuristic;
    table->landmarks = System::ArrayOf<GraphNode*>::New(1);
    table->landmarkCount = 1;
    table->ReserveEntries(200);
    grid->ForEachNode([table](GraphNode* n) { table->distances->At(n->GetIndex()) = 5000; });
    table->distances->At(At(4, 5)->GetIndex()) = 50;
    table->ApplyGridEndpointCase();
    EXPECT_EQ(1050u, table->distances->At(At(4, 4)->GetIndex())) << "walkable neighbour at 50, one straight step";
    EXPECT_EQ(0u, table->distances->At(At(1, 1)->GetIndex())) << "no walkable neighbour";
    EXPECT_EQ(5000u, table->distances->At(At(6, 6)->GetIndex())) << "walkable cells keep theirs";
}
} // namespace grid_query_tests
