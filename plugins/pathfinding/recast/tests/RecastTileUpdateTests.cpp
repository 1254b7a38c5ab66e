// Run-time changes of recast tiles: replacing tiles singly and in batches,
// the checks that keep a refused replacement from changing anything, and
// graph updates over the touched tiles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/GraphUpdateObject.h"
#include "plugins/pathfinding/recast/RecastGraph.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace recast_tile_update_tests
{
using namespace Pathfinding;
using DazazEngine::Bounds;
using DazazEngine::Vector3;

// Works on a RecastGraph that was never scanned: SetUp lays a 4 x 3 grid of empty tiles by hand,
// Square fills chosen cells through ReplaceTile, and At and Linked read back which tile a cell
// holds and whether two tiles' nodes are connected. AstarPath::active and the holder table of
// TriangleMeshNode are static, so SetUp fills them and TearDown clears them for the next test.
// Tests that rebuild a tile also need a voxelizer with a mesh list on the graph before they call
// UpdateArea.
class RecastTileUpdateTest : public ::testing::Test
{
protected:
    AstarPath* astar = nullptr;
    RecastGraph* graph = nullptr;

    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests")); }
    void SetUp() override
    {
        // Tests keep managed objects in plain C++ pointers and vectors, so collection stays off
        // until TearDown.
        ro2ded::DisableCollection();
        astar = ro2ded::New<AstarPath>();
        AstarPath::active = astar;
        astar->data = ro2ded::New<GraphData>();
        // The graph types are looked up first, because AddGraphOfType then asks for one of them by
        // type.
        astar->data->FindGraphTypes();
        graph = static_cast<RecastGraph*>(astar->data->AddGraphOfType(System::Type::Of<RecastGraph>()));
        // Tiles of 2 x 2 world units from the origin: tile (x, z) spans
        // x * 2000 .. (x + 1) * 2000 in integer units.
        graph->cellSize = 1;
        // Two cells of size 1 make a tile 2 world units wide, which is the 2000 integer units
        // Square uses as a side.
        graph->tileSizeX = graph->tileSizeZ = 2;
        // The centre less half the size, (4, 5, 3) - (4, 5, 3), puts the lowest corner at the
        // origin; 8 / 2 and 6 / 2 give the 4 columns and 3 rows set below.
        graph->boundsCenter = Vector3{4, 5, 3};
        graph->boundsSize = Vector3{8, 10, 6};
        graph->tileXCount = 4;
        graph->tileZCount = 3;
        // Slots run row by row: cell (x, z) is at x + z * 4, so (1, 1) is slot 5 and (3, 2) is
        // slot 11. The 4 here and in At must match tileXCount.
        graph->tiles = System::ArrayOf<NavmeshTile*>::New(12);
        for (int32_t z = 0; z < 3; z++)
            for (int32_t x = 0; x < 4; x++)
                graph->tiles->At(x + z * 4) = RecastGraph::NewEmptyTile(x, z);
        // The nodes made by these tests carry graph index 0, so the graph is registered as the
        // holder of that index.
        TriangleMeshNode::SetNavmeshHolder(0, graph);
    }
    void TearDown() override
    {
        // The holder table outlives the test; a graph left in it would be found by the nodes of a
        // later one.
        for (int32_t i = 0; i < 4; i++)
            TriangleMeshNode::SetNavmeshHolder(i, nullptr);
        AstarPath::active = nullptr;
        AstarPath::threadInfos = nullptr;
        ro2ded::EnableCollection();
    }

    // Makes a new managed array on every call, which matters because ReplaceTile keeps and moves
    // the vertex array it is given. An empty vector gives an array of length 0, not null.
    template <typename T> static System::ArrayOf<T>* Array(const std::vector<T>& items)
    {
        auto* a = System::ArrayOf<T>::New(static_cast<int32_t>(items.size()));
        for (size_t i = 0; i < items.size(); i++)
            a->Data()[i] = items[i];
        return a;
    }
    // Two triangles filling w x d tiles, relative to the tile's corner.
    void Square(int32_t x, int32_t z, int32_t w = 1, int32_t d = 1)
    {
        // The corners run round the rectangle and both triangles share the diagonal 0-2, so every
        // call gives two nodes and four border edges as long as the tile's sides. With w = 2 the
        // second corner is at x = 4000.
        graph->ReplaceTile(
            x, z, w, d,
            Array<Int3>({Int3(0, 0, 0), Int3(2000 * w, 0, 0), Int3(2000 * w, 0, 2000 * d), Int3(0, 0, 2000 * d)}),
            Array<int32_t>({0, 1, 2, 0, 2, 3}), false);
    }
    // Cells covered by one larger tile all return the same pointer, so comparing results tells
    // whether two cells share a tile.
    NavmeshTile* At(int32_t x, int32_t z) { return graph->tiles->At(x + z * 4); }
    // Whether any node of tile a links to a node of tile b.
    static bool Linked(NavmeshTile* a, NavmeshTile* b)
    {
        // Follows links from a to b only. A one-way link is true for (a, b) and false for (b, a),
        // so tests that care about both directions ask twice.
        for (TriangleMeshNode* n : *a->nodes)
            for (GraphNode* other : *n->connections)
                for (TriangleMeshNode* m : *b->nodes)
                    if (other == m)
                        return true;
        return false;
    }
};

TEST_F(RecastTileUpdateTest, ReplacedTilesTakeTheirCellsAndGiveBackTheOldNodes)
{
    for (int32_t z = 0; z < 2; z++)
        for (int32_t x = 0; x < 2; x++)
            Square(x, z);
    // This neighbour lies outside the 2 x 2 area replaced below and survives it, which gives the
    // new tile something to be stitched to.
    Square(2, 0);
    // The nodes are collected now because the slots no longer lead to them after the replacement:
    // four tiles of two triangles make 8.
    std::vector<TriangleMeshNode*> old;
    for (int32_t z = 0; z < 2; z++)
        for (int32_t x = 0; x < 2; x++)
            for (TriangleMeshNode* n : *At(x, z)->nodes)
                old.push_back(n);
    ASSERT_TRUE(Linked(At(0, 0), At(1, 0)));

    // One 2 x 2 tile over the four 1 x 1 tiles of (0, 0) .. (1, 1).
    Square(0, 0, 2, 2);
    for (TriangleMeshNode* n : old)
        EXPECT_TRUE(n->IsDisposed());
    NavmeshTile* big = At(0, 0);
    EXPECT_EQ(2, big->w);
    for (int32_t z = 0; z < 2; z++)
        for (int32_t x = 0; x < 2; x++)
            EXPECT_EQ(big, At(x, z));
    for (TriangleMeshNode* n : *big->nodes)
    {
        // A vertex index carries the slot of its tile. A tile over four cells still needs a single
        // slot, and that is its corner's, 0 + 0 * 4.
        EXPECT_EQ(0, RecastGraph::GetTileIndex(n->vertex0)) << "the corner's slot";
        EXPECT_EQ(0u, n->GetGraphIndex());
    }
    // Vertex 2 is the far corner, 2000 * 2 along both axes, and the tile's corner at the origin
    // adds nothing.
    EXPECT_TRUE(Int3::Equal(Int3(4000, 0, 4000), big->verts->At(2)));
    EXPECT_TRUE(Linked(big, At(2, 0))) << "stitched to its neighbours at once";

    // A 1 x 1 tile inside the 2 x 2 one: its three other cells become empty
    // tiles of their own coordinates.
    Square(1, 1);
    EXPECT_TRUE(big->nodes->At(0)->IsDisposed());
    for (auto [x, z] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}})
    {
        NavmeshTile* t = At(x, z);
        EXPECT_NE(big, t);
        EXPECT_EQ(x, t->x);
        EXPECT_EQ(z, t->z);
        EXPECT_EQ(1, t->w);
        EXPECT_EQ(0, t->nodes->get_Length());
    }
    EXPECT_EQ(2, At(1, 1)->nodes->get_Length());
    EXPECT_EQ(5, RecastGraph::GetTileIndex(At(1, 1)->nodes->At(0)->vertex0)) << "slot 1 + 1 * 4";
}

// Each case has one fault among otherwise usable arguments, so the refusal can be put down to that
// fault.
TEST_F(RecastTileUpdateTest, ARefusedReplacementChangesNothing)
{
    Square(1, 1);
    NavmeshTile* before = At(1, 1);
    struct Case
    {
        const char* name;
        int32_t x, z, w, d;
        std::vector<Int3> verts;
        std::vector<int32_t> tris;
        const char* error;
    };
    const std::vector<Int3> three = {Int3(0, 0, 0), Int3(1000, 0, 0), Int3(0, 0, 1000)};
    // In the first case x = 3 and w = 2 end at column 5 of 4. Index 3 is one past the last of
    // three vertices. The case with too many vertices has no triangles, so only the vertex count
    // can be at fault.
    const Case cases[] = {
        {"outside the grid", 3, 1, 2, 1, three, {0, 1, 2}, "System.ArgumentException"},
        {"negative corner", -1, 1, 1, 1, three, {0, 1, 2}, "System.ArgumentException"},
        {"empty size", 1, 1, 0, 1, three, {0, 1, 2}, "System.ArgumentException"},
        {"not whole triangles", 1, 1, 1, 1, three, {0, 1}, "System.ArgumentException"},
        {"a vertex it does not have", 1, 1, 1, 1, three, {0, 1, 3}, "System.ArgumentException"},
        {"too many vertices", 1, 1, 1, 1, std::vector<Int3>(4095, Int3(1, 0, 1)), {}, "System.ArgumentException"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ManagedRaise refused =
            ManagedRaiseOf([&] { graph->ReplaceTile(c.x, c.z, c.w, c.d, Array(c.verts), Array(c.tris), false); });
        EXPECT_EQ(c.error, refused.className);
        // Both checks are needed: the tile could stay in its slot while its nodes had already been
        // given back.
        EXPECT_EQ(before, At(1, 1));
        EXPECT_FALSE(before->nodes->At(0)->IsDisposed());
    }
    EXPECT_EQ("System.ArgumentNullException",
              ManagedRaiseOf([&] { graph->ReplaceTile(1, 1, nullptr, Array<int32_t>({}), false); }).className);
    EXPECT_EQ(before, At(1, 1));

    // The message names the corner, the size and the grid.
    const ManagedRaise outside = ManagedRaiseOf(
        [&] {
            // Only the width is too large here: 3 + 2 passes 4 columns, while 2 + 1 just fits the
            // 3 rows.
            graph->ReplaceTile(3, 2, 2, 1, Array(three), Array<int32_t>({0, 1, 2}), false);
        });
    EXPECT_NE(std::string::npos, outside.message.find("3 2")) << outside.message;
    EXPECT_NE(std::string::npos, outside.message.find("4 x 3")) << outside.message;
}

TEST_F(RecastTileUpdateTest, ABatchStitchesOnlyTheTouchedTilesWhenItEnds)
{
    Square(0, 0);
    Square(1, 0);
    Square(1, 2);
    // Untouched pair (0, 0)-(1, 0), cut apart by hand: the batch must not
    // reconnect it.
    graph->RemoveConnectionsFromTo(At(0, 0), At(1, 0));
    graph->RemoveConnectionsFromTo(At(1, 0), At(0, 0));

    graph->StartBatchTileUpdate();
    // The refused second start leaves the open batch as it was: the tiles placed next still wait
    // for their links.
    EXPECT_EQ("System.InvalidOperationException", ManagedRaiseOf([&] { graph->StartBatchTileUpdate(); }).className);
    Square(1, 1);
    Square(2, 1);
    // Inside a batch the tiles are replaced at once, but their links to neighbours come only with
    // EndBatchTileUpdate.
    EXPECT_FALSE(Linked(At(1, 1), At(2, 1)));
    EXPECT_FALSE(Linked(At(1, 1), At(1, 0)));
    graph->EndBatchTileUpdate();

    EXPECT_TRUE(Linked(At(1, 1), At(2, 1)));
    EXPECT_TRUE(Linked(At(2, 1), At(1, 1)));
    // Tile (1, 0) was not replaced, yet it gains links in both directions because its neighbour
    // was.
    EXPECT_TRUE(Linked(At(1, 1), At(1, 0)));
    EXPECT_TRUE(Linked(At(1, 0), At(1, 1)));
    EXPECT_TRUE(Linked(At(1, 1), At(1, 2)));
    EXPECT_FALSE(Linked(At(0, 0), At(1, 0))) << "untouched tiles are not restitched";
    EXPECT_EQ(0, graph->batchUpdatedTiles->get_Count());
    EXPECT_EQ("System.InvalidOperationException", ManagedRaiseOf([&] { graph->EndBatchTileUpdate(); }).className);
}

TEST_F(RecastTileUpdateTest, TileLocalVerticesMoveToTheTilesCorner)
{
    // Unlike the values from SetUp, these give a lowest corner away from zero and a cell size
    // other than 1, so each term of the offset shows in the result. In y, 5 - 10 / 2 is 0 and the
    // height of 7 stays.
    graph->tileXCount = 4;
    graph->tileSizeX = 128;
    graph->cellSize = 0.5f;
    graph->boundsCenter = Vector3{100, 5, 3};
    graph->boundsSize = Vector3{300, 10, 6};
    auto* verts = Array<Int3>({Int3(0, 7, 0), Int3(10, 7, 0), Int3(0, 7, 10)});
    graph->ReplaceTile(3, 0, verts, Array<int32_t>({0, 1, 2}), false);
    // bounds.min = (-50, 0, 0); 3 x 128 x 0.5 = 192 world units.
    EXPECT_TRUE(Int3::Equal(Int3(192000 - 50000, 7, 0), At(3, 0)->verts->At(0)));
    // The caller's own array is moved to world position, so it cannot be passed again as
    // tile-local input.
    EXPECT_EQ(verts, At(3, 0)->verts) << "the vertices are used in place";
}

TEST_F(RecastTileUpdateTest, GraphUpdatesReachTheTouchedTilesNodes)
{
    Square(0, 0);
    Square(1, 0);
    UpdatableGraph* updatable = UpdatableGraph::Of(graph);
    // Bounds take a centre and a size: x and z run from 0.55 to 1.45, well inside tile (0, 0),
    // which ends at 2.
    auto* update = ro2ded::New<GraphUpdateObject>(Bounds{Vector3{1, 5, 1}, Vector3{0.9f, 10, 0.9f}});
    // A new update object rechecks physics, which answers 2; clearing the flag changes the answer
    // to 1.
    EXPECT_EQ(2, updatable->CanUpdateAsync(update));
    update->recheckPhysics = false;
    EXPECT_EQ(1, updatable->CanUpdateAsync(update));

    // The walkability to set is left at its default, which makes the touched nodes unwalkable.
    update->changeWalkability = true;
    updatable->UpdateAreaInit(update);
    updatable->UpdateArea(update);
    for (TriangleMeshNode* n : *At(0, 0)->nodes)
        EXPECT_FALSE(n->IsWalkable());
    for (TriangleMeshNode* n : *At(1, 0)->nodes)
        EXPECT_TRUE(n->IsWalkable());

    // Bounds wholly outside the grid touch nothing.
    auto* far = ro2ded::New<GraphUpdateObject>(Bounds{Vector3{-50, 5, -50}, Vector3{0.5f, 10, 0.5f}});
    far->recheckPhysics = false;
    far->changeWalkability = true;
    updatable->UpdateArea(far);
    // Tile (1, 0) is the one to look at, since the nodes of (0, 0) are unwalkable already.
    EXPECT_TRUE(At(1, 0)->nodes->At(0)->IsWalkable());

    graph->allowRuntimeRebuild = false;
    update->recheckPhysics = true;
    EXPECT_EQ("System.Exception", ManagedRaiseOf([&] { updatable->UpdateAreaInit(update); }).className);
    EXPECT_EQ("System.Exception", ManagedRaiseOf([&] { updatable->UpdateArea(update); }).className);
    // With rebuilding allowed again the call gets further and stops for another reason: no
    // UpdateAreaInit has succeeded for a physics recheck, so there is no voxelizer.
    graph->allowRuntimeRebuild = true;
    EXPECT_EQ("System.InvalidOperationException", ManagedRaiseOf([&] { updatable->UpdateArea(update); }).className)
        << "not prepared";
}

TEST_F(RecastTileUpdateTest, ARebuiltTileGivesBackItsOldNodes)
{
    Square(0, 0);
    Square(1, 0);
    std::vector<TriangleMeshNode*> old(At(0, 0)->nodes->begin(), At(0, 0)->nodes->end());
    const int32_t freeBefore = astar->freeNodeCount;
    // Setting the voxelizer by hand takes the place of UpdateAreaInit, and the empty mesh list
    // below means that the rebuild finds no geometry.
    graph->voxelizer = ro2ded::New<Voxelizer>(graph->cellHeight, graph->cellSize, graph->maxClimb, graph->agentHeight,
                                              graph->maxSlope);
    graph->voxelizer->inputMeshes = ro2ded::New<System::Collections::Generic::List<ExtraMesh>>();
    auto* update = ro2ded::New<GraphUpdateObject>(Bounds{Vector3{1, 5, 1}, Vector3{0.5f, 10, 0.5f}});
    UpdatableGraph::Of(graph)->UpdateArea(update);
    for (TriangleMeshNode* n : old)
        EXPECT_TRUE(n->IsDisposed());
    // The two triangles of the old square come back to the free count, and the empty tile takes
    // none.
    EXPECT_EQ(freeBefore + 2, astar->freeNodeCount);
    EXPECT_EQ(0, At(0, 0)->nodes->get_Length()) << "no geometry: an empty tile";
    // The neighbour stays but must lose its links, or it would lead into disposed nodes.
    EXPECT_FALSE(Linked(At(1, 0), At(0, 0)));
    EXPECT_EQ(2, At(1, 0)->nodes->get_Length());
}
// Rebuilding one cell of a replacement tile of 2 x 2 cells: its other cells
// become empty tiles of their own, so no slot keeps the old tile with its
// disposed nodes and every slot lies inside the tile it holds.
TEST_F(RecastTileUpdateTest, RebuildingPartOfALargerTileEmptiesItsOtherCells)
{
    Square(0, 0, 2, 2);
    NavmeshTile* big = At(0, 0);
    graph->voxelizer = ro2ded::New<Voxelizer>(graph->cellHeight, graph->cellSize, graph->maxClimb, graph->agentHeight,
                                              graph->maxSlope);
    graph->voxelizer->inputMeshes = ro2ded::New<System::Collections::Generic::List<ExtraMesh>>();
    auto* update = ro2ded::New<GraphUpdateObject>(Bounds{Vector3{1, 5, 1}, Vector3{0.5f, 10, 0.5f}});
    UpdatableGraph::Of(graph)->UpdateArea(update);
    for (TriangleMeshNode* n : *big->nodes)
        EXPECT_TRUE(n->IsDisposed());
    for (int32_t z = 0; z < 3; z++)
        for (int32_t x = 0; x < 4; x++)
        {
            NavmeshTile* t = At(x, z);
            ASSERT_NE(nullptr, t);
            EXPECT_NE(big, t) << x << ", " << z;
            // A slot must lie within the area its tile claims: slot (1, 0) may hold a tile with x
            // = 1 and w = 1, or x = 0 and w = 2, but not x = 0 and w = 1.
            EXPECT_TRUE(t->x <= x && x < t->x + t->w && t->z <= z && z < t->z + t->d) << x << ", " << z;
        }
    int32_t disposed = 0;
    graph->ForEachNode([&](GraphNode* n) { disposed += n->IsDisposed() ? 1 : 0; });
    EXPECT_EQ(0, disposed);
}
// A rebuild beside a larger replacement tile stitches across its border but
// not between two cells of that tile.
TEST_F(RecastTileUpdateTest, ARebuildBesideALargerTileLeavesItWhole)
{
    Square(2, 0, 2, 2);
    NavmeshTile* big = At(2, 0);
    graph->voxelizer = ro2ded::New<Voxelizer>(graph->cellHeight, graph->cellSize, graph->maxClimb, graph->agentHeight,
                                              graph->maxSlope);
    graph->voxelizer->inputMeshes = ro2ded::New<System::Collections::Generic::List<ExtraMesh>>();
    // x from 2.75 to 3.25 is inside tile (1, 0), which spans 2 to 4; the large tile begins right
    // after it at 4.
    auto* update = ro2ded::New<GraphUpdateObject>(Bounds{Vector3{3, 5, 1}, Vector3{0.5f, 10, 0.5f}});
    // An empty class name means that nothing was raised.
    EXPECT_EQ("", ManagedRaiseOf([&] { UpdatableGraph::Of(graph)->UpdateArea(update); }).className);
    EXPECT_EQ(big, At(2, 1));
    EXPECT_EQ(big, At(3, 1));
    for (TriangleMeshNode* n : *big->nodes)
        EXPECT_FALSE(n->IsDisposed());
}
} // namespace recast_tile_update_tests
