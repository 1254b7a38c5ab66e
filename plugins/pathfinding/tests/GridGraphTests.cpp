// Grid graphs: the settings and their matrix, the collision tester over
// real colliders, the scan with its connections and erosion, grid nodes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/IO/BinaryStreams.h"
#include "platform/ro2ded/System/IO/Stream.h"
#include "plugins/pathfinding/GridGraph.h"
#include "plugins/pathfinding/LayeredGridNode.h"
#include "plugins/pathfinding/Physics2DOverlap.h"
#include "plugins/pathfinding/PointToPointPath.h"
#include "plugins/pathfinding/SearchContext.h"
#include "plugins/pathfinding/tests/GridTestWorld.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedMemberTable.h"
#include "tests/support/ManagedRaise.h"

namespace grid_graph_tests
{
using namespace Pathfinding;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using grid_test_world::GridWorldTest;

class GridGraphTest : public GridWorldTest
{
protected:
    // A graph context over a fresh memory stream, for writing or reading.
    static GraphBinaryContext* Writer(System::IO::MemoryStream*& stream)
    {
        stream = ro2ded::New<System::IO::MemoryStream>();
        auto* ctx = ro2ded::New<GraphBinaryContext>();
        ctx->writer = ro2ded::New<System::IO::BinaryWriter>(stream);
        return ctx;
    }
    static GraphBinaryContext* Reader(System::IO::MemoryStream* written, uint32_t graphIndex = 0)
    {
        auto* stream = ro2ded::New<System::IO::MemoryStream>(written->ToArray());
        auto* ctx = ro2ded::New<GraphBinaryContext>();
        ctx->reader = ro2ded::New<System::IO::BinaryReader>(stream);
        ctx->graphIndex = graphIndex;
        return ctx;
    }
};

TEST_F(GridGraphTest, SettingsGiveTheMatrixSizesAndStepCosts)
{
    int32_t visited = 0;
    grid->ForEachNode([&visited](GraphNode*) { ++visited; });
    EXPECT_EQ(0, visited) << "an unscanned grid has no nodes";
    EXPECT_EQ(0, grid->CountNodes());

    grid->GenerateMatrix();
    grid->SetUpOffsetsAndCosts();
    EXPECT_EQ(10, grid->width);
    EXPECT_EQ(10, grid->depth);
    EXPECT_FLOAT_EQ(10.0f, grid->size.x);
    EXPECT_EQ(1000u, grid->GetConnectionCost(0));
    EXPECT_EQ(1414u, grid->GetConnectionCost(5));
    const Int3 corner = grid->GraphPointToWorld(0, 0, 0);
    EXPECT_EQ(-4500, corner.x);
    EXPECT_EQ(0, corner.y);
    EXPECT_EQ(-4500, corner.z);
    EXPECT_EQ(-10, grid->neighbourOffsets->At(0));
    EXPECT_EQ(9, grid->neighbourOffsets->At(6));
    EXPECT_FALSE(grid->HasSlopeLimit());
    grid->maxSlope = 89.99f;
    EXPECT_TRUE(grid->HasSlopeLimit());

    grid->uniformEdgeCosts = true;
    grid->SetUpOffsetsAndCosts();
    EXPECT_EQ(1000u, grid->GetConnectionCost(7));

    struct Case
    {
        Vector2 size;
        float nodeSize;
        int32_t width, depth;
    } cases[] = {
        {{10, 2}, 0.001f, 1024, 204}, // raised to 10/1024
        {{2.1f, 1}, 0.1f, 21, 10},    // 20.999998 lifted to 21
        {{-5, 0}, 1.0f, 5, 1},        // absolute, at least one cell
    };
    for (const Case& c : cases)
    {
        grid->unclampedSize = c.size;
        grid->nodeSize = c.nodeSize;
        grid->GenerateMatrix();
        EXPECT_EQ(c.width, grid->width) << c.size.x;
        EXPECT_EQ(c.depth, grid->depth) << c.size.x;
    }
    EXPECT_FLOAT_EQ(0.009765625f,
                    (grid->unclampedSize = {10, 2}, grid->nodeSize = 0.001f, grid->GenerateMatrix(), grid->nodeSize));
    grid->unclampedSize = {-5, 0};
    grid->nodeSize = 1;
    grid->GenerateMatrix();
    EXPECT_FLOAT_EQ(1.0f, grid->size.y);
}

TEST_F(GridGraphTest, CollisionTesterProbesGroundAndObstacles)
{
    CollisionTester* t = grid->collision;
    t->Initialize(DazazEngine::Matrix4x4::Matrix4x4Identity(), 1.0f);
    EXPECT_FLOAT_EQ(0.5f, t->shapeRadius);
    EXPECT_FLOAT_EQ(2.0f, t->upHeight.y);

    DazazEngine::RaycastHit hit;
    bool walkable = true;
    Vector3 p = t->ProbeGround(Vector3{3, 0, 3}, hit, walkable);
    EXPECT_FALSE(walkable) << "no ground";
    EXPECT_FLOAT_EQ(3.0f, p.x);
    t->unwalkableWithoutGround = false;
    t->ProbeGround(Vector3{3, 0, 3}, hit, walkable);
    EXPECT_TRUE(walkable);
    t->unwalkableWithoutGround = true;

    Ground(0.25f);
    p = t->ProbeGround(Vector3{3, 0, 3}, hit, walkable);
    EXPECT_TRUE(walkable);
    EXPECT_NEAR(0.25f, p.y, 1e-4f);
    EXPECT_NEAR(1.0f, hit.m_Normal.y, 1e-4f);
    t->thickCast = true;
    p = t->ProbeGround(Vector3{3, 0, 3}, hit, walkable);
    EXPECT_NEAR(0.25f, p.y, 1e-3f) << "the hit taken onto the cast's centre line";
    EXPECT_NEAR(3.0f, p.x, 1e-3f);
    EXPECT_EQ(0, t->ProbeAllGround(Vector3{3, 0, 3})->get_Length()) << "thick casts find no stacked floors";
    t->thickCast = false;

    // A second floor 3 units up: two hits, the upper first.
    Box(Vector3f(3, 3, 3), Vector3f(2, 0.2f, 2), 0);
    System::ArrayOf<DazazEngine::RaycastHit>* floors = t->ProbeAllGround(Vector3{3, 0, 3});
    ASSERT_EQ(2, floors->get_Length());
    EXPECT_NEAR(3.1f, floors->At(0).m_Point.y, 1e-3f);
    EXPECT_NEAR(0.25f, floors->At(1).m_Point.y, 1e-3f);

    // Obstacles: an obstacle box straddling (6, 0, 6).
    Box(Vector3f(6, 1, 6), Vector3f(1, 1, 1));
    EXPECT_TRUE(t->IsFree(Vector3{3, 0.25f, 3}));
    EXPECT_FALSE(t->IsFree(Vector3{6, 0.25f, 6})) << "capsule";
    t->shape = CollisionTester::Sphere;
    EXPECT_TRUE(t->IsFree(Vector3{6, -0.5f, 6})) << "a small sphere below the box";
    t->shape = CollisionTester::Ray;
    t->rayMode = CollisionTester::Up;
    EXPECT_FALSE(t->IsFree(Vector3{6, 0.25f, 6}));
    t->rayMode = CollisionTester::Both;
    EXPECT_FALSE(t->IsFree(Vector3{6, 0.25f, 6})) << "blocked from below counts at once";
    t->collisionEnabled = false;
    EXPECT_TRUE(t->IsFree(Vector3{6, 0.25f, 6}));
}

bool g_CircleAsked = false;
bool CircleAt(Vector2 c, float radius, int32_t mask)
{
    g_CircleAsked = true;
    return mask == (1 << grid_test_world::kObstacleLayer) && radius == 0.5f && c.x > 5;
}
bool PointAt(Vector2 p, int32_t)
{
    return p.y > 1;
}

TEST_F(GridGraphTest, PlanarTestsAskTheTwoDimensionalOverlaps)
{
    CollisionTester* t = grid->collision;
    t->planar2D = true;
    t->Initialize(DazazEngine::Matrix4x4::Matrix4x4Identity(), 1.0f);
    DazazEngine::RaycastHit hit;
    bool walkable = false;
    EXPECT_FLOAT_EQ(7.0f, t->ProbeGround(Vector3{1, 7, 2}, hit, walkable).y) << "no ground test in 2D";
    EXPECT_TRUE(walkable);
    EXPECT_THROW(t->IsFree(Vector3{0, 0, 0}), ro2ded::ManagedException) << "capsules have no 2D form";
    {
        LogCapture log;
        t->shape = CollisionTester::Sphere;
        EXPECT_TRUE(t->IsFree(Vector3{9, 0, 0})) << "no 2D physics: nothing found";
    }
    Physics2DOverlap::circleQuery = &CircleAt;
    Physics2DOverlap::pointQuery = &PointAt;
    EXPECT_FALSE(t->IsFree(Vector3{9, 0, 0}));
    EXPECT_TRUE(g_CircleAsked);
    EXPECT_TRUE(t->IsFree(Vector3{1, 0, 9})) << "x and y make the 2D point";
    t->shape = CollisionTester::Ray;
    EXPECT_FALSE(t->IsFree(Vector3{0, 2, 0}));
    EXPECT_TRUE(t->IsFree(Vector3{0, 0, 2}));
    Physics2DOverlap::circleQuery = nullptr;
    Physics2DOverlap::pointQuery = nullptr;
}

TEST_F(GridGraphTest, CollisionSettingsStoreAsFortyOneBytes)
{
    System::IO::MemoryStream* stream = nullptr;
    GraphBinaryContext* ctx = Writer(stream);
    grid->collision->WriteSettings(ctx);
    System::ArrayOf<uint8_t>* bytes = stream->ToArray();
    ASSERT_EQ(CollisionTester::kSettingsSize, bytes->get_Length());
    const uint8_t start[12] = {0x01, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40};
    for (int32_t i = 0; i < 12; ++i)
        EXPECT_EQ(start[i], bytes->At(i)) << i;

    auto* other = ro2ded::New<CollisionTester>();
    other->shape = CollisionTester::Ray;
    other->castHeight = 7.5f;
    other->planar2D = true;
    other->groundMask = 0x55;
    ctx = Writer(stream);
    other->WriteSettings(ctx);
    auto* back = ro2ded::New<CollisionTester>();
    back->ReadSettings(Reader(stream));
    EXPECT_EQ(CollisionTester::Ray, back->shape);
    EXPECT_FLOAT_EQ(7.5f, back->castHeight);
    EXPECT_TRUE(back->planar2D);
    EXPECT_EQ(0x55, back->groundMask);
    EXPECT_TRUE(back->heightEnabled);
}

// The scan over ground with two obstacle boxes: blocked cells, links with
// their costs and the border.
TEST_F(GridGraphTest, ScanFindsWalkableCellsAndLinksThem)
{
    Ground();
    // Narrower than a cell less the capsule's reach, so only their own cells close.
    Box(Vector3f(-2.5f, 1, -2.5f), Vector3f(0.8f, 2, 0.8f)); // cell (2, 2)
    Box(Vector3f(2.5f, 1, 0.5f), Vector3f(0.8f, 2, 0.8f));   // cell (7, 5)
    grid->ScanInternal(nullptr);
    ASSERT_EQ(100, grid->CountNodes());
    EXPECT_EQ(98, CountWalkable());
    EXPECT_FALSE(At(2, 2)->IsWalkable());
    EXPECT_FALSE(At(7, 5)->IsWalkable());
    EXPECT_FALSE(At(2, 2)->GetPreErosionWalkable());
    EXPECT_TRUE(At(0, 0)->GetPreErosionWalkable());
    EXPECT_EQ(0, At(2, 2)->GetGridFlags() & 0xFF) << "an unwalkable node has no links";
    EXPECT_EQ(At(4, 4)->nodeInGridIndex, 44);
    EXPECT_EQ(0xFF, At(4, 4)->GetGridFlags() & 0xFF);
    // Border: (0, 0) links only inward: 1, 2 and diagonal 5.
    EXPECT_EQ((1 << 1) | (1 << 2) | (1 << 5), At(0, 0)->GetGridFlags() & 0xFF);
    // Next to (2, 2): no link into it; with cut corners the diagonal past it stays.
    EXPECT_FALSE(At(3, 2)->HasConnectionInDirection(3));
    EXPECT_TRUE(At(2, 3)->HasConnectionInDirection(4)) << "(2,3) to (3,2) past the blocked (2,2)";
    EXPECT_EQ(GridNode::GetGridGraph(0), grid);
    EXPECT_EQ(0u, At(1, 1)->GetGraphIndex());

    // Costs come with the search step: straight 1000, diagonal 1414.
    std::vector<GraphNode*> around;
    At(4, 4)->ForEachConnection(NodeVisitor::FromLambda([&around](GraphNode* n) { around.push_back(n); }));
    ASSERT_EQ(8u, around.size());
    EXPECT_EQ(At(4, 3), around[0]);
    EXPECT_EQ(At(5, 5), around[5]);

    grid->cutCorners = false;
    grid->ScanInternal(nullptr);
    EXPECT_FALSE(At(2, 3)->HasConnectionInDirection(4)) << "one straight side blocked";
    EXPECT_TRUE(At(2, 3)->HasConnectionInDirection(5));

    grid->neighbours = GridGraph::Four;
    grid->ScanInternal(nullptr);
    for (int32_t i = 0; i < 100; ++i)
        EXPECT_EQ(0, grid->nodes->At(i)->GetGridFlags() & 0xF0) << i;
    // Four mode's diagonal: both straight ways round it.
    // Diagonal 4 lies between straight 0 and 1.
    EXPECT_TRUE(grid->CheckConnection(At(4, 4), 4));
    EXPECT_FALSE(grid->CheckConnection(At(2, 3), 4)) << "the way down leads into (2,2)";
    EXPECT_FALSE(grid->CheckConnection(At(1, 2), 4)) << "the way right leads into (2,2)";
    EXPECT_TRUE(grid->CheckConnection(At(1, 4), 4));
    EXPECT_FALSE(grid->CheckConnection(At(3, 3), 7)) << "(3,3) to (2,2) is blocked";
    EXPECT_FALSE(grid->CheckConnection(At(0, 0), 7)) << "the border";

    grid->neighbours = GridGraph::Six;
    grid->ScanInternal(nullptr);
    EXPECT_EQ((1 << 0) | (1 << 1) | (1 << 5) | (1 << 2) | (1 << 3) | (1 << 7), At(4, 4)->GetGridFlags() & 0xFF);
}

// The flag bits above the eight connections (erosion, saved walkability,
// edge) are no directions: asking for one is an index error, as is a missing
// node or an unscanned grid, never a read past the direction tables.
TEST_F(GridGraphTest, ConnectionLookupsRefuseDirectionsAndNodesOutsideTheGrid)
{
    EXPECT_THROW(grid->GetNodeConnectionAt(0, 0, 0, 1), ro2ded::ManagedException) << "no nodes before a scan";
    EXPECT_THROW(grid->HasNodeConnectionAt(0, 0, 0, 1), ro2ded::ManagedException);
    Ground();
    grid->ScanInternal(nullptr);
    GridNode* middle = At(4, 4);
    ASSERT_TRUE(middle->GetPreErosionWalkable()) << "bit 8 is set";
    for (int32_t dir : {8, 10, 40})
    {
        SCOPED_TRACE(dir);
        if (dir == 10)
            middle->SetEdgeNode(true);
        EXPECT_THROW(grid->GetNodeConnection(middle, dir), ro2ded::ManagedException);
        EXPECT_THROW(grid->GetConnectionCost(dir), ro2ded::ManagedException);
    }
    middle->SetEdgeNode(false);
    EXPECT_EQ(At(5, 4), grid->GetNodeConnection(middle, 1));
    EXPECT_EQ(1414u, grid->GetConnectionCost(7));
    EXPECT_THROW(grid->GetNodeConnection(nullptr, 1), ro2ded::ManagedException);
    EXPECT_THROW(grid->HasNodeConnection(nullptr, 1), ro2ded::ManagedException);
    EXPECT_THROW(grid->CheckConnection(nullptr, 1), ro2ded::ManagedException);
}

TEST_F(GridGraphTest, ClimbLimitComparesTheChosenAxis)
{
    Ground();
    grid->ScanInternal(nullptr);
    GridNode* a = At(3, 3);
    GridNode* b = At(4, 3);
    struct Case
    {
        int32_t dy;
        float maxClimb;
        bool connects;
    } cases[] = {{400, 0.4f, true}, {401, 0.4f, false}, {-401, 0.4f, false}, {100000, 0.0f, true}};
    for (const Case& c : cases)
    {
        b->position.y = a->position.y + c.dy;
        grid->maxClimb = c.maxClimb;
        EXPECT_EQ(c.connects, grid->IsValidConnection(a, b)) << c.dy << " " << c.maxClimb;
    }
    grid->maxClimb = 0.4f;
    grid->maxClimbAxis = 0;
    EXPECT_FALSE(grid->IsValidConnection(a, b)) << "x differs by a whole cell";
    b->SetWalkable(false);
    grid->maxClimb = 0;
    EXPECT_FALSE(grid->IsValidConnection(a, b));
}

TEST_F(GridGraphTest, ErosionPeelsRingsOrTagsThem)
{
    Ground();
    grid->erodeIterations = 2;
    grid->ScanInternal(nullptr);
    EXPECT_EQ(36, CountWalkable()) << "the inner 6 x 6";
    EXPECT_FALSE(At(1, 5)->IsWalkable());
    EXPECT_TRUE(At(1, 5)->GetPreErosionWalkable()) << "erosion keeps the scan's verdict";
    EXPECT_TRUE(At(2, 2)->IsWalkable());
    // Far more passes than rings: the scan still ends, with nothing left.
    grid->erodeIterations = INT32_MAX;
    grid->ScanInternal(nullptr);
    EXPECT_EQ(0, CountWalkable());
    EXPECT_TRUE(At(4, 4)->GetPreErosionWalkable());
    grid->erodeIterations = 2;

    grid->erosionUseTags = true;
    grid->ScanInternal(nullptr);
    EXPECT_EQ(100, CountWalkable());
    EXPECT_EQ(1u, At(0, 4)->GetTag());
    EXPECT_EQ(2u, At(1, 4)->GetTag());
    EXPECT_EQ(0u, At(2, 4)->GetTag());
    EXPECT_EQ(1u, At(9, 9)->GetTag());

    LogCapture log;
    grid->erodeIterations = 31;
    grid->ScanInternal(nullptr);
    EXPECT_EQ(1, log.CountMessages("31", kLogTypeError));
    EXPECT_EQ(0u, At(0, 4)->GetTag());
    grid->erodeIterations = 2;
    grid->erosionFirstTag = 0;
    grid->ScanInternal(nullptr);
    EXPECT_EQ(1, log.CountMessages("must be above 0", kLogTypeError));
}

TEST_F(GridGraphTest, ScansOutsideTheLimitsStopOrWarn)
{
    Ground();
    grid->ScanInternal(nullptr);
    System::ArrayOf<GridNode*>* before = grid->nodes;
    LogCapture log;
    // The node size grows with the grid: no side passes 1024 cells.
    grid->unclampedSize = {2000, 10};
    grid->nodeSize = 0.5f;
    grid->GenerateMatrix();
    EXPECT_EQ(1024, grid->width);
    EXPECT_EQ(0, log.CountMessages("too large", kLogTypeError));

    grid->unclampedSize = {10, 10};
    grid->nodeSize = 1;
    grid->rejectedOption = true;
    grid->ScanInternal(nullptr);
    EXPECT_EQ(1, log.CountMessages("no longer supported", kLogTypeError));
    EXPECT_NE(before, grid->nodes) << "the scan goes on";

    grid->nodeSize = 0;
    System::ArrayOf<GridNode*>* kept = grid->nodes;
    grid->ScanInternal(nullptr);
    EXPECT_EQ(kept, grid->nodes);
}

TEST_F(GridGraphTest, GridNodesKeepFlagsRegistryAndRecords)
{
    GridNode::gridGraphs = nullptr;
    GridNode::SetGridGraph(5, grid);
    ASSERT_EQ(6, GridNode::gridGraphs->get_Length());
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(nullptr, GridNode::GetGridGraph(i));
    EXPECT_EQ(grid, GridNode::GetGridGraph(5));
    EXPECT_EQ(nullptr, GridNode::GetGridGraph(9));
    // Past the 8 bits a node keeps its graph index in: refused, the table
    // left as it was.
    for (int32_t index : {255, 2147483647})
    {
        EXPECT_EQ("System.ArgumentOutOfRangeException",
                  ManagedRaiseOf([&] { GridNode::SetGridGraph(index, grid); }).className)
            << index;
        EXPECT_EQ("System.ArgumentOutOfRangeException",
                  ManagedRaiseOf([&] { LayeredGridNode::SetGridGraph(index, nullptr); }).className)
            << index;
    }
    EXPECT_EQ(6, GridNode::gridGraphs->get_Length());
    GridNode::SetGridGraph(254, grid);
    EXPECT_EQ(grid, GridNode::GetGridGraph(254));
    GridNode::gridGraphs = nullptr;

    auto* node = ro2ded::New<GridNode>(astar);
    node->SetGridFlags(0x0500);
    node->SetAllConnectionInternal(0x1FF);
    EXPECT_EQ(0x05FF, node->GetGridFlags());
    EXPECT_TRUE(node->GetEdgeNode());
    EXPECT_TRUE(node->GetPreErosionWalkable());
    EXPECT_FALSE(node->GetSavedWalkable());
    EXPECT_THROW(node->AddConnection(node, 5), ro2ded::ManagedException);
    EXPECT_THROW(node->RemoveConnection(node), ro2ded::ManagedException);
    EXPECT_TRUE(node->TryGetPortal(node, nullptr, nullptr, true)) << "backwards: nothing to add";

    Ground();
    grid->ScanInternal(nullptr);
    GridNode* middle = At(5, 5);
    middle->SetGridFlags(static_cast<uint16_t>(middle->GetGridFlags() | GridNode::kSavedWalkable));
    middle->RemoveAllConnections(true);
    EXPECT_EQ(GridNode::kPreErosionWalkable | GridNode::kSavedWalkable, middle->GetGridFlags());
    EXPECT_FALSE(At(5, 4)->HasConnectionInDirection(2)) << "the neighbour below loses its way up";
    EXPECT_FALSE(At(6, 4)->HasConnectionInDirection(6));
    EXPECT_FALSE(At(4, 6)->HasConnectionInDirection(4));
    EXPECT_TRUE(At(4, 6)->HasConnectionInDirection(5));

    // A record: 4 + 4 + 12 + 2 bytes, the graph index from the reader.
    GridNode* source = At(2, 3);
    source->SetTag(7);
    source->SetEdgeNode(true);
    System::IO::MemoryStream* stream = nullptr;
    source->WriteNode(Writer(stream));
    ASSERT_EQ(22, stream->ToArray()->get_Length());
    auto* copy = ro2ded::New<GridNode>(astar);
    copy->ReadNode(Reader(stream, 3));
    EXPECT_EQ(source->position.x, copy->position.x);
    EXPECT_EQ(source->position.z, copy->position.z);
    EXPECT_EQ(source->GetGridFlags(), copy->GetGridFlags());
    EXPECT_EQ(7u, copy->GetTag());
    EXPECT_EQ(3u, copy->GetGraphIndex());
}
// Searches over a grid with a third of its cells blocked: the number of
// nodes each one expands, and its length, are fixed by the open list's
// order (score, then G) and the neighbour order, so a faster layout or pop
// that changed either shows here. Pairs are drawn from the same sequence,
// where a route exists.
struct BlockedGridRun
{
    int32_t expanded, points;
    // Every record of the search leads back to its start, and holds its
    // parent's G plus the step and the tag penalty (stopping at the largest
    // cost rather than wrapping).
    bool treeSound = true;
};

bool SearchTreeIsSound(GridGraph* grid, Path* path, SearchContext* context)
{
    const int32_t count = grid->nodes->get_Length();
    for (int32_t i = 0; i < count; ++i)
    {
        GridNode* node = grid->nodes->At(i);
        const PathNode& record = context->GetPathNode(node);
        if (record.pathId != context->GetPathId())
            continue;
        if (record.parent != nullptr &&
            record.G != AddCosts(record.parent->G, record.GetCost(), path->GetTagPenalty(node)))
            return false;
        const PathNode* r = &record;
        for (int32_t steps = 0; r->parent != nullptr; ++steps, r = r->parent)
            if (steps > count)
                return false;
    }
    return true;
}
struct BlockedGridSetup
{
    // Node indices left free by disposed nodes are taken first (last freed
    // first), so half the grid is numbered against its cell order.
    bool indicesAgainstCellOrder = false;
    // Some cells tagged: two penalties, a free tag and a tag the paths may
    // not enter.
    bool taggedCells = false;
    // The penalties of tags 1, 2 and 3 where cells are tagged.
    std::array<int32_t, 3> tagPenalties = {700, 0, 1000000};
};

std::vector<BlockedGridRun> SearchBlockedGrid(AstarPath* astar, GridGraph* grid, const BlockedGridSetup& setup,
                                              int32_t pairs)
{
    constexpr int32_t kSide = 64;
    astar->defaultHeuristic = Octile;
    auto* context = ro2ded::New<SearchContext>(0, 1);
    AstarPath::threadInfos = System::ArrayOf<PathThreadInfo>::New(1);
    AstarPath::threadInfos->Data()[0] = PathThreadInfo(0, astar, context);
    // A rescan disposes the nodes of the last scan, which the new context
    // never held.
    if (grid->nodes != nullptr)
        for (int32_t i = 0; i < grid->nodes->get_Length(); ++i)
            grid->nodes->At(i)->Dispose();
    if (setup.indicesAgainstCellOrder)
    {
        std::vector<GridNode*> freed;
        for (int32_t i = 0; i < kSide * kSide / 2; ++i)
            freed.push_back(ro2ded::New<GridNode>(astar));
        for (GridNode* node : freed)
            node->Dispose();
    }
    grid->collision->heightEnabled = false;
    grid->collision->collisionEnabled = false;
    grid->unclampedSize = {static_cast<float>(kSide), static_cast<float>(kSide)};
    grid->nodeSize = 1.0f;
    grid->cutCorners = false;
    grid->ScanInternal(nullptr);
    std::mt19937 random(20240611);
    for (int32_t i = 0; i < kSide * kSide; ++i)
        if (random() % 100 < 30)
            grid->nodes->At(i)->SetWalkable(false);
    auto* penalties = System::ArrayOf<int32_t>::New(32);
    if (setup.taggedCells)
    {
        for (int32_t i = 0; i < kSide * kSide; ++i)
            if (random() % 100 < 25)
                grid->nodes->At(i)->SetTag(1 + random() % 4);
        for (int32_t t = 0; t < 3; ++t)
            penalties->Data()[t + 1] = setup.tagPenalties[t];
    }
    for (int32_t z = 0; z < kSide; ++z)
        for (int32_t x = 0; x < kSide; ++x)
            grid->CalculateConnections(x, z, grid->nodes->At(z * kSide + x));
    astar->FloodFill();

    std::vector<BlockedGridRun> runs;
    while (static_cast<int32_t>(runs.size()) < pairs)
    {
        GridNode* a = grid->nodes->At(static_cast<int32_t>(random() % (kSide * kSide)));
        GridNode* b = grid->nodes->At(static_cast<int32_t>(random() % (kSide * kSide)));
        if (!a->IsWalkable() || !b->IsWalkable() || a == b || a->GetArea() != b->GetArea() ||
            (setup.taggedCells && (a->GetTag() == 4 || b->GetTag() == 4)))
            continue;
        auto* path =
            PointToPointPath::Construct(Int3::ToVector3(a->position), Int3::ToVector3(b->position), nullptr, nullptr);
        if (setup.taggedCells)
        {
            path->SetTagPenalties(penalties);
            path->enabledTags = ~(1 << 4);
        }
        grid_test_world::SearchToEnd(path, context);
        // The barred tag cuts some areas apart: those searches fail after
        // searching all they reach, which is counted as well.
        if (!setup.taggedCells)
        {
            EXPECT_EQ(Complete, path->GetCompletion()) << "pair " << runs.size();
        }
        runs.push_back({path->searchedNodes, path->vectorPath->get_Count(), SearchTreeIsSound(grid, path, context)});
        path->AddClaim(astar);
        path->Release(astar, false);
    }
    return runs;
}

TEST_F(GridGraphTest, BlockedGridSearchesExpandTheirKnownNodeCounts)
{
    const BlockedGridRun expected[] = {{1013, 69}, {52, 21}, {866, 63}, {347, 38}, {608, 56}};
    const std::vector<BlockedGridRun> runs = SearchBlockedGrid(astar, grid, {}, 5);
    for (size_t i = 0; i < runs.size(); ++i)
    {
        EXPECT_EQ(expected[i].expanded, runs[i].expanded) << "pair " << i;
        EXPECT_EQ(expected[i].points, runs[i].points) << "pair " << i;
    }
}

void ExpectBlockedGridRuns(const std::vector<BlockedGridRun>& expected, const std::vector<BlockedGridRun>& runs)
{
    ASSERT_EQ(expected.size(), runs.size());
    for (size_t i = 0; i < runs.size(); ++i)
    {
        EXPECT_EQ(expected[i].expanded, runs[i].expanded) << "pair " << i;
        EXPECT_EQ(expected[i].points, runs[i].points) << "pair " << i;
        EXPECT_TRUE(runs[i].treeSound) << "pair " << i;
    }
}

// The same searches where the grid's node numbering does not follow its
// cells, and where tags cost or bar the way: the counts are the ones
// the searches gave before neighbour records were found by cell.
TEST_F(GridGraphTest, BlockedGridSearchesKeepTheirCountsWhenNodesAreNumberedAgainstTheCells)
{
    ExpectBlockedGridRuns({{1013, 69}, {52, 21}, {866, 63}, {347, 38}, {608, 56}},
                          SearchBlockedGrid(astar, grid, {true, false}, 5));
}

TEST_F(GridGraphTest, BlockedGridSearchesThroughTaggedCellsKeepTheirCounts)
{
    ExpectBlockedGridRuns({{530, 53}, {260, 26}, {2581, 93}, {33, 0}, {1663, 66}},
                          SearchBlockedGrid(astar, grid, {false, true}, 5));
}

TEST_F(GridGraphTest, BlockedGridSearchesThroughTaggedCellsKeepTheirCountsUnderAnyNumbering)
{
    ExpectBlockedGridRuns({{530, 53}, {260, 26}, {2581, 93}, {33, 0}, {1663, 66}},
                          SearchBlockedGrid(astar, grid, {true, true}, 5));
}
// Tag penalties are int32 settings read as uint32: -1 is the largest
// penalty, and a few large ones add up past 2^32. Costs stop at the largest
// value, so a wrapped sum never passes for a cheaper route that turns parent
// links into a cycle (whose re-costing recursed until the stack ran out).
// All cases run in one fixture, one after the other, as the crash did.
TEST_F(GridGraphTest, BlockedGridSearchesWithExtremeTagPenaltiesEndWithSoundTrees)
{
    struct Case
    {
        const char* name;
        std::array<int32_t, 3> penalties;
        std::vector<BlockedGridRun> expected;
    };
    const Case cases[] = {
        {"minus one on tag 1", {-1, 0, 0}, {{261, 37}, {72, 26}, {1678, 158}, {33, 0}, {1281, 129}}},
        {"minus one on tag 2", {0, -1, 0}, {{405, 50}, {71, 26}, {1678, 158}, {32, 0}, {2288, 62}}},
        {"minus one beside valid ones", {700, -1, 1000000}, {{399, 53}, {156, 26}, {1678, 158}, {33, 0}, {2211, 66}}},
        {"sums past 2^32",
         {2000000000, 2000000000, 2000000000},
         {{1063, 55}, {107, 26}, {1499, 172}, {33, 0}, {1229, 85}}},
        {"the int32 extremes", {INT32_MIN, -1, INT32_MAX}, {{2092, 75}, {103, 26}, {1678, 158}, {32, 0}, {1889, 226}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BlockedGridSetup setup{true, true};
        setup.tagPenalties = c.penalties;
        ExpectBlockedGridRuns(c.expected, SearchBlockedGrid(astar, grid, setup, 5));
    }
}

// Rescanning, retagging and searching again in one fixture gives each time
// the counts a fresh fixture gives.
TEST_F(GridGraphTest, RepeatedBlockedGridSearchesInOneFixtureKeepTheirCounts)
{
    const std::vector<BlockedGridRun> plain = {{1013, 69}, {52, 21}, {866, 63}, {347, 38}, {608, 56}};
    const std::vector<BlockedGridRun> tagged = {{530, 53}, {260, 26}, {2581, 93}, {33, 0}, {1663, 66}};
    const BlockedGridSetup setups[] = {{false, true}, {true, true}, {false, true}, {true, false}, {false, false}};
    for (const BlockedGridSetup& setup : setups)
    {
        SCOPED_TRACE(std::string("numbering against the cells ") + (setup.indicesAgainstCellOrder ? "yes" : "no") +
                     ", tagged " + (setup.taggedCells ? "yes" : "no"));
        ExpectBlockedGridRuns(setup.taggedCells ? tagged : plain, SearchBlockedGrid(astar, grid, setup, 5));
    }
}

// Searches over grids of several shapes, densities, neighbour modes and
// heuristics (the inadmissible ones re-parent nodes that wait in the open
// list, the flat one ties nearly every score), each folded into one hash:
// every search's expanded count, outcome and route cell by cell, and the
// G and parent of every record it left. The open list's order and the
// neighbour walk decide all of it, so a faster pop or expansion that
// changed the order in which nodes are expanded shows here. The hashes
// were taken from the open list that compared each entry's live G.
struct GridSearchCase
{
    const char* name;
    int32_t width, depth;
    uint32_t blockedPercent;
    int32_t neighbours;
    bool cutCorners;
    int32_t heuristic;
    float heuristicScale;
    bool tagged;
    int64_t expanded;
    uint64_t hash;
};

struct GridSearchFold
{
    int64_t expanded = 0;
    uint64_t hash = 1469598103934665603ull;
    void Add(int64_t value) { hash = (hash ^ static_cast<uint64_t>(value)) * 1099511628211ull; }
};

GridSearchFold FoldGridSearches(AstarPath* astar, GridGraph* grid, const GridSearchCase& c)
{
    auto* context = ro2ded::New<SearchContext>(0, 1);
    AstarPath::threadInfos = System::ArrayOf<PathThreadInfo>::New(1);
    AstarPath::threadInfos->Data()[0] = PathThreadInfo(0, astar, context);
    if (grid->nodes != nullptr)
        for (int32_t i = 0; i < grid->nodes->get_Length(); ++i)
            grid->nodes->At(i)->Dispose();
    grid->collision->heightEnabled = false;
    grid->collision->collisionEnabled = false;
    grid->unclampedSize = {static_cast<float>(c.width), static_cast<float>(c.depth)};
    grid->nodeSize = 1.0f;
    grid->neighbours = c.neighbours;
    grid->cutCorners = c.cutCorners;
    grid->ScanInternal(nullptr);
    const int32_t cells = c.width * c.depth;
    EXPECT_EQ(cells, grid->nodes->get_Length());
    std::mt19937 random(20240611u + c.blockedPercent);
    for (int32_t i = 0; i < cells; ++i)
        if (random() % 100 < c.blockedPercent)
            grid->nodes->At(i)->SetWalkable(false);
    auto* penalties = System::ArrayOf<int32_t>::New(32);
    if (c.tagged)
    {
        for (int32_t i = 0; i < cells; ++i)
            if (random() % 100 < 25)
                grid->nodes->At(i)->SetTag(1 + random() % 4);
        penalties->Data()[1] = 700;
        penalties->Data()[3] = 1000000;
    }
    for (int32_t z = 0; z < c.depth; ++z)
        for (int32_t x = 0; x < c.width; ++x)
            grid->CalculateConnections(x, z, grid->nodes->At(z * c.width + x));
    astar->FloodFill();

    GridSearchFold fold;
    for (int32_t found = 0; found < 8;)
    {
        GridNode* a = grid->nodes->At(static_cast<int32_t>(random() % cells));
        GridNode* b = grid->nodes->At(static_cast<int32_t>(random() % cells));
        if (!a->IsWalkable() || !b->IsWalkable() || a == b || a->GetArea() != b->GetArea())
            continue;
        ++found;
        auto* path =
            PointToPointPath::Construct(Int3::ToVector3(a->position), Int3::ToVector3(b->position), nullptr, nullptr);
        path->heuristic = c.heuristic;
        path->heuristicScale = c.heuristicScale;
        if (c.tagged)
        {
            path->SetTagPenalties(penalties);
            path->enabledTags = ~(1 << 4);
        }
        grid_test_world::SearchToEnd(path, context);
        fold.expanded += path->searchedNodes;
        fold.Add(path->searchedNodes);
        fold.Add(path->GetCompletion());
        fold.Add(path->nodePath->get_Count());
        for (int32_t i = 0; i < path->nodePath->get_Count(); ++i)
            fold.Add(static_cast<GridNode*>(path->nodePath->At(i))->nodeInGridIndex);
        for (int32_t i = 0; i < cells; ++i)
        {
            const PathNode& record = context->GetPathNode(grid->nodes->At(i));
            if (record.pathId != context->GetPathId())
                continue;
            fold.Add(i);
            fold.Add(record.G);
            fold.Add(record.parent != nullptr ? static_cast<GridNode*>(record.parent->node)->nodeInGridIndex : -1);
        }
        path->AddClaim(astar);
        path->Release(astar, false);
    }
    return fold;
}

TEST_F(GridGraphTest, GridSearchesKeepTheirRoutesExpansionsAndTrees)
{
    const GridSearchCase cases[] = {
        {"square, a third blocked, octile", 64, 64, 30, GridGraph::Eight, false, Octile, 1.0f, false, 4078,
         15658442615044916875ull},
        {"wide, corners cut, octile", 72, 40, 30, GridGraph::Eight, true, Octile, 1.0f, false, 1763,
         11308145960972116069ull},
        {"deep, sparse, manhattan over diagonals", 36, 80, 15, GridGraph::Eight, false, Manhattan, 1.0f, false, 710,
         16858636465875210269ull},
        {"dense, euclidean", 64, 64, 40, GridGraph::Eight, false, Euclidean, 1.0f, false, 2822,
         10987252975675344216ull},
        {"no estimate, every score tied", 48, 48, 20, GridGraph::Eight, false, NoHeuristic, 1.0f, false, 9108,
         5862686288968942934ull},
        {"octile scaled past the costs", 64, 48, 30, GridGraph::Eight, true, Octile, 2.5f, false, 364,
         18341167101673714788ull},
        {"four neighbours, manhattan", 60, 60, 25, GridGraph::Four, false, Manhattan, 1.0f, false, 1559,
         15818290130951245327ull},
        {"tagged cells with penalties", 64, 64, 25, GridGraph::Eight, false, Octile, 1.0f, true, 5762,
         8442642115275216066ull},
    };
    astar->defaultHeuristic = Octile;
    for (const GridSearchCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const GridSearchFold fold = FoldGridSearches(astar, grid, c);
        EXPECT_EQ(c.expanded, fold.expanded);
        EXPECT_EQ(c.hash, fold.hash);
    }
}

// What a script reaches through the grid's class record: a scan without
// callbacks, links set by node or by cell index and recomputed, the size taken from the
// cell counts, the grid moved with its nodes, and the tester's ground probe.
TEST_F(GridGraphTest, AScriptEditsLinksSizeAndPlaceThroughTheGridsRecord)
{
    Ground(0.25f);
    RuntimeClass* klass = ro2ded::ClassOf<GridGraph>();
    const auto call = [](RuntimeClass* in, Ro2DedObject* self, const char* member, std::vector<Ro2DedObject*> args)
    {
        const ro2ded::MethodInfo* method = managed_member_table::FindMember(in, member);
        std::string raised;
        Ro2DedObject* result =
            method != nullptr ? managed_member_table::Call(method, self, &raised, std::move(args)) : nullptr;
        EXPECT_EQ("", raised) << member;
        return result;
    };
    call(ro2ded::ClassOf<NavigationGraph>(), grid, "ScanInternalNoCallback", {});
    ASSERT_EQ(100, grid->CountNodes());
    GridNode* middle = At(4, 4);
    ASSERT_EQ(At(5, 4), grid->GetNodeConnection(middle, 1));
    call(klass, grid, "SetNodeConnection(GridNode,Int32,Boolean)",
         {middle, ro2ded::Box(int32_t(1)), ro2ded::Box(false)});
    EXPECT_EQ(nullptr, grid->GetNodeConnection(middle, 1));
    EXPECT_EQ(At(4, 5), grid->GetNodeConnection(middle, 2)) << "the other links stay";
    call(klass, grid, "SetNodeConnection(Int32,Int32,Int32,Int32,Boolean)",
         {ro2ded::Box(int32_t(44)), ro2ded::Box(int32_t(4)), ro2ded::Box(int32_t(4)), ro2ded::Box(int32_t(1)),
          ro2ded::Box(true)});
    EXPECT_EQ(At(5, 4), grid->GetNodeConnection(middle, 1));
    grid->SetNodeConnection(middle, 3, false);
    call(klass, grid, "CalculateConnections(GridNode[],Int32,Int32,GridNode)",
         {grid->nodes, ro2ded::Box(int32_t(4)), ro2ded::Box(int32_t(4)), middle});
    EXPECT_EQ(At(3, 4), grid->GetNodeConnection(middle, 3)) << "recomputed from the cells";

    const Vector3 before = Int3::ToVector3(middle->position);
    call(klass, grid, "RelocateNodes(Vector3,Quaternion,Single,Single,Single)",
         {ro2ded::Box(grid->center + Vector3{10, 0, 0}), ro2ded::Box(DazazEngine::Quaternion::identity()),
          ro2ded::Box(grid->nodeSize), ro2ded::Box(grid->aspectRatio), ro2ded::Box(grid->isometricAngle)});
    const Vector3 after = Int3::ToVector3(middle->position);
    EXPECT_NEAR(before.x + 10.0f, after.x, 1e-3f);
    EXPECT_NEAR(before.y, after.y, 1e-3f);
    EXPECT_NEAR(before.z, after.z, 1e-3f);

    grid->width = 6;
    grid->depth = 4;
    grid->nodeSize = 2.0f;
    call(klass, grid, "UpdateSizeFromWidthDepth", {});
    EXPECT_EQ(12.0f, grid->unclampedSize.x);
    EXPECT_EQ(8.0f, grid->unclampedSize.y);

    Ro2DedObject* ground = call(ro2ded::ClassOf<CollisionTester>(), grid->collision, "ProbeGround(Vector3)",
                                {ro2ded::Box(Vector3{3, 0, 3})});
    ASSERT_NE(nullptr, ground);
    const Vector3 probed = ro2ded::Unbox<Vector3>(ground);
    EXPECT_NEAR(0.25f, probed.y, 1e-4f);
    EXPECT_FLOAT_EQ(3.0f, probed.x);
}
} // namespace grid_graph_tests
