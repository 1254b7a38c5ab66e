// Recast graphs without a scene: the tile grid and its limits, the per-tile
// voxelizer settings, tile creation and its connections, stitching across a
// border, the ring order of nearest-node searches and the stored tiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/IO/BinaryStreams.h"
#include "platform/ro2ded/System/IO/Stream.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/BBTree.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/GraphSerializer.h"
#include "plugins/pathfinding/LandmarkHeuristic.h"
#include "plugins/pathfinding/SearchContext.h"
#include "plugins/pathfinding/StopwatchProfile.h"
#include "plugins/pathfinding/recast/RecastGraph.h"
#include "tests/support/DebugLineRecorder.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace recast_graph_tests
{
using namespace Pathfinding;
using DazazEngine::Vector3;

// Each test starts from a fresh manager, graph data and recast graph. Collection stays off from
// SetUp to TearDown, so managed objects that a test reaches only through plain C++ pointers and
// vectors stay alive while it runs.
class RecastGraphTest : public ::testing::Test
{
protected:
    AstarPath* astar = nullptr;
    RecastGraph* graph = nullptr;

    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests")); }
    void SetUp() override
    {
        // This comes before the first New, so everything the fixture and the test allocate is
        // created with collection off.
        ro2ded::DisableCollection();
        astar = ro2ded::New<AstarPath>();
        AstarPath::active = astar;
        astar->data = ro2ded::New<GraphData>();
        // The graph types are looked up before a graph is added by type. The loading test below
        // keeps the same order on its second GraphData.
        astar->data->FindGraphTypes();
        graph = static_cast<RecastGraph*>(astar->data->AddGraphOfType(System::Type::Of<RecastGraph>()));
    }
    void TearDown() override
    {
        // The holder table is static and outlives the test, so slots 0 to 3 are cleared here;
        // otherwise nodes of a later test could resolve to this test's graph.
        for (int32_t i = 0; i < 4; i++)
            TriangleMeshNode::SetNavmeshHolder(i, nullptr);
        AstarPath::active = nullptr;
        AstarPath::threadInfos = nullptr;
        // Collection comes back on last, once the static references to the manager and its thread
        // list are dropped.
        ro2ded::EnableCollection();
    }

    // Copies the vectors into managed arrays, the form CreateTile takes. Empty vectors give arrays
    // of length zero, which is how the tests make empty tiles. Indices are not checked here.
    static VoxelMesh Mesh(const std::vector<Int3>& verts, const std::vector<int32_t>& tris)
    {
        VoxelMesh mesh;
        mesh.verts = System::ArrayOf<Int3>::New(static_cast<int32_t>(verts.size()));
        for (size_t i = 0; i < verts.size(); i++)
            mesh.verts->Data()[i] = verts[i];
        mesh.triangles = System::ArrayOf<int32_t>::New(static_cast<int32_t>(tris.size()));
        for (size_t i = 0; i < tris.size(); i++)
            mesh.triangles->Data()[i] = tris[i];
        return mesh;
    }
    // Lays out a grid by hand, without a scan, and drops the tiles of any earlier one. It leaves
    // bounds, cell size and tile size alone, so a test that looks tiles up by position or stitches
    // them sets those itself.
    void Grid(int32_t xCount, int32_t zCount)
    {
        graph->tileXCount = xCount;
        graph->tileZCount = zCount;
        graph->tiles = System::ArrayOf<NavmeshTile*>::New(xCount * zCount);
        TriangleMeshNode::SetNavmeshHolder(0, graph);
    }
    // A tile made from the mesh and stored in its slot, its nodes on graph 0.
    NavmeshTile* Tile(int32_t x, int32_t z, const std::vector<Int3>& verts, const std::vector<int32_t>& tris)
    {
        NavmeshTile* tile = graph->CreateTile(nullptr, Mesh(verts, tris), x, z);
        for (TriangleMeshNode* node : *tile->nodes)
            node->SetGraphIndex(0);
        // Slots run along x first: in a 3 x 3 grid tile (2, 2) goes to 2 + 2 * 3 = 8. Grid has to
        // run first, and a second tile at the same place replaces the first.
        graph->tiles->Data()[x + z * graph->tileXCount] = tile;
        return tile;
    }
};

// The height samples come in rows of z, each the heightmap's width long: on
// a heightmap wider than deep, every vertex takes its own sample's height and
// the field spans the width along x and the depth along z.
TEST(RecastTerrainMesh, ANonSquareHeightmapKeepsItsRowsAndColumns)
{
    struct Case
    {
        // Heightmap width, heightmap depth and the sampling step, in samples.
        int32_t w, hh, s;
    };
    for (const Case c : {Case{3, 2, 1}, Case{2, 3, 1}, Case{5, 3, 2}, Case{4, 4, 3}})
    {
        std::vector<float> heights(static_cast<size_t>(c.w * c.hh));
        // A height of 10 * z + x names its own sample as long as the width stays below ten, so a
        // vertex that reads the wrong row or column shows up in its y.
        for (int32_t z = 0; z < c.hh; z++)
            for (int32_t x = 0; x < c.w; x++)
                heights[static_cast<size_t>(z * c.w + x)] = static_cast<float>(10 * z + x);
        const ExtraMesh mesh =
            RecastGraph::TerrainMesh(heights.data(), c.w, c.hh, c.s, Vector3{2, 1, 3}, Vector3{1, 1, 1}, Vector3{});
        // The cell counts round up, so a rest smaller than the step still gets a cell. For 5 x 3
        // at step 2 that is 3 x 2 cells, hence 4 x 3 = 12 vertices and 3 * 2 * 6 = 36 indices.
        const int32_t cx = (c.w + c.s - 1) / c.s, cz = (c.hh + c.s - 1) / c.s;
        ASSERT_EQ((cx + 1) * (cz + 1), mesh.vertices->get_Length()) << c.w << "x" << c.hh;
        EXPECT_EQ(cx * cz * 6, mesh.triangles->get_Length());
        float maxX = 0, maxZ = 0;
        for (int32_t k = 0; k < mesh.vertices->get_Length(); k++)
        {
            const Vector3 v = mesh.vertices->At(k);
            // Dividing by the spacing, 2 along x and 3 along z, turns the position back into the
            // column and row of the sample it must have come from.
            const int32_t x = static_cast<int32_t>(v.x / 2), z = static_cast<int32_t>(v.z / 3);
            EXPECT_EQ(static_cast<float>(10 * z + x), v.y) << c.w << "x" << c.hh << " vertex " << k;
            maxX = std::max(maxX, v.x);
            maxZ = std::max(maxZ, v.z);
        }
        // The field ends at the last sample, not one step past it: 3 samples span 2 * 2 = 4 units.
        // With step 1 there are 4 vertex columns for these 3 samples, so the extra column must not
        // widen the field.
        EXPECT_EQ(2.0f * static_cast<float>(c.w - 1), maxX) << c.w << "x" << c.hh;
        EXPECT_EQ(3.0f * static_cast<float>(c.hh - 1), maxZ) << c.w << "x" << c.hh;
    }
}

TEST_F(RecastGraphTest, TheTileGridFollowsTheSettingsAndItsLimit)
{
    // These are the values of a newly added graph. Later tests count on them, for example on the
    // cell size of 0.5 when they expect 128-voxel tiles to give a 2 x 2 grid.
    EXPECT_EQ(0.5f, graph->cellSize);
    EXPECT_EQ(0.01f, graph->cellHeight);
    EXPECT_EQ(-1, graph->layerMask);
    EXPECT_EQ(3, graph->terrainSampleSize);
    EXPECT_EQ(graph, astar->data->recastGraph);

    // A scan with scanEmpty set still lays out the grid and fills its slots, but with tiles that
    // have no nodes.
    graph->scanEmpty = true;
    graph->ScanInternal(nullptr);
    // 100 units at 0.5 per voxel are 200 voxels, and without tiling one tile takes them all.
    EXPECT_EQ(200, graph->tileSizeX) << "one tile over the 100 x 100 bounds";
    EXPECT_EQ(1, graph->tileXCount * graph->tileZCount);

    graph->useTiles = true;
    graph->ScanInternal(nullptr);
    // A tile of 128 voxels is 64 units wide, so 200 voxels need two tiles per side, the second
    // only partly inside the bounds.
    EXPECT_EQ(128, graph->tileSizeX);
    ASSERT_EQ(2, graph->tileXCount);
    ASSERT_EQ(2, graph->tileZCount);
    // Slot 3 of a grid two wide is x = 1, z = 1, as 1 + 1 * 2 = 3.
    NavmeshTile* last = graph->tiles->At(3);
    EXPECT_EQ(1, last->x);
    EXPECT_EQ(1, last->z);
    EXPECT_EQ(0, last->nodes->get_Length());

    // One-voxel tiles of one world unit: 1024 x 1024 tiles are too many,
    // 512 x 1024 just fit.
    graph->tileSize = 1;
    graph->cellSize = 1;
    graph->boundsSize = Vector3{1024, 10, 1024};
    // ManagedRaiseOf runs the lambda and hands back the class name and message of what it raised;
    // the class name is empty when nothing was raised. The message has to give both the count
    // asked for and the limit.
    const ManagedRaise refused = ManagedRaiseOf([&] { graph->ScanInternal(nullptr); });
    EXPECT_EQ("System.Exception", refused.className);
    EXPECT_NE(std::string::npos, refused.message.find("1048576")) << refused.message;
    EXPECT_NE(std::string::npos, refused.message.find("524288")) << refused.message;
    graph->boundsSize = Vector3{512, 10, 1024};
    // 512 * 1024 is exactly 524288, so the limit itself is still allowed.
    EXPECT_EQ("", ManagedRaiseOf([&] { graph->ScanInternal(nullptr); }).className);
    EXPECT_EQ(524288, graph->tiles->get_Length());

    // Tile coordinates truncate toward zero; just below the minimum is tile 0.
    EXPECT_EQ(0, graph->GetTileCoordinatesAt(Vector3{-256.1f, 0, -511.9f}).x);
    // The truncation forgives less than one tile. This box ends at x = -899.5, hundreds of
    // one-unit tiles left of the minimum at -256, so it gets an invalid rectangle.
    EXPECT_FALSE(graph->GetTouchingTiles(DazazEngine::Bounds{Vector3{-900, 0, 0}, Vector3{1, 1, 1}}).IsValid());
}

// Bounds or a cell size that give no voxel count are refused by name, and
// the last scan's grid stays as it was.
TEST_F(RecastGraphTest, BoundsWithoutAVoxelCountAreRefusedAndKeepTheGrid)
{
    graph->useTiles = true;
    graph->scanEmpty = true;
    graph->ScanInternal(nullptr);
    // Kept to compare the array itself: a refused scan must leave this very array in place, not an
    // equal new one.
    System::ArrayOf<NavmeshTile*>* before = graph->tiles;
    struct Case
    {
        float sizeX, cellSize;
    };
    // A negative size, a NaN cell size, 2e12 voxels (more than 32 bits hold) and a negative cell
    // size. The tile settings stay valid throughout, so the voxel count is what gets refused.
    for (const Case c : {Case{-1000, 0.5f}, Case{100, std::nanf("")}, Case{1e12f, 0.5f}, Case{100, -0.5f}})
    {
        // Both values are set in each round, so no case leans on what the one before it left
        // behind.
        graph->boundsSize.x = c.sizeX;
        graph->cellSize = c.cellSize;
        const ManagedRaise refused = ManagedRaiseOf([&] { graph->ScanInternal(nullptr); });
        EXPECT_EQ("System.Exception", refused.className) << c.sizeX << " / " << c.cellSize;
        // The message names boundsSize even when the cell size is the bad value.
        EXPECT_NE(std::string::npos, refused.message.find("boundsSize")) << refused.message;
        EXPECT_EQ(2, graph->tileXCount) << c.sizeX << " / " << c.cellSize;
        EXPECT_EQ(2, graph->tileZCount);
        EXPECT_EQ(128, graph->tileSizeX);
        EXPECT_EQ(before, graph->tiles);
    }
    // The largest stored tile size makes one tile.
    graph->boundsSize.x = 100;
    graph->cellSize = 0.5f;
    // Rounding up as voxels + tileSize - 1 would leave the 32-bit range here, with 200 +
    // 2147483647 - 1, so the tile count has to be worked out without that overflow.
    graph->tileSize = INT32_MAX;
    EXPECT_EQ("", ManagedRaiseOf([&] { graph->ScanInternal(nullptr); }).className);
    EXPECT_EQ(1, graph->tileXCount);
    EXPECT_EQ(1, graph->tileZCount);
}

// A grid refused for its tile count keeps the counts and sizes of the tiles
// it has, so lookups and saving stay within them.
TEST_F(RecastGraphTest, AGridOverTheTileLimitKeepsTheTilesItHad)
{
    graph->useTiles = true;
    graph->scanEmpty = true;
    graph->ScanInternal(nullptr);
    graph->tileSize = 1;
    graph->cellSize = 1;
    // The new settings stay on the graph after the refusal while counts and tile sizes remain the
    // old ones. The lookups below therefore run with bounds that no longer match the tiles.
    graph->boundsSize = Vector3{1024, 10, 1024};
    EXPECT_EQ("System.Exception", ManagedRaiseOf([&] { graph->ScanInternal(nullptr); }).className);
    ASSERT_EQ(2, graph->tileXCount);
    ASSERT_EQ(2, graph->tileZCount);
    EXPECT_EQ(128, graph->tileSizeX);
    EXPECT_EQ(128, graph->tileSizeZ);
    // From the new minimum of -512, x = 500 lies 1012 voxels in, which is tile 7 at 128 voxels a
    // tile. The grid has only tiles 0 and 1, so the search must not index with 7; as the tiles are
    // empty, it finds no node.
    EXPECT_EQ(nullptr, graph->GetNearest(Vector3{500, 0, 500}, nullptr, nullptr).node);
    auto* stream = ro2ded::New<System::IO::MemoryStream>();
    auto* ctx = ro2ded::New<GraphBinaryContext>();
    ctx->writer = ro2ded::New<System::IO::BinaryWriter>(static_cast<System::IO::Stream*>(stream));
    graph->SerializeExtraInfo(ctx);
    // Two counts, then seven ints per empty tile: x, z, width and depth in cells, and the three
    // zero lengths of triangles, vertices and nodes. That makes 30 ints, or 120 bytes.
    EXPECT_EQ((2 + 4 * 7) * 4, stream->get_Length()) << "2 x 2 empty tiles";
}

// Boxes of any size meet the tiles they cover: a box reaching far past the
// grid touches all of it, a box far beside it or of NaN extent none.
TEST_F(RecastGraphTest, HugeBoxesTouchTheWholeGridAndNaNOnesNone)
{
    graph->useTiles = true;
    graph->scanEmpty = true;
    graph->ScanInternal(nullptr);
    const float nan = std::nanf("");
    struct Case
    {
        Vector3 centre, size;
        bool touches;
    };
    // 1e12 is beyond 32-bit integers and 1e30 beyond 64-bit ones too, so converting the tile
    // coordinate to an integer without a range check would be undefined in C++.
    for (const Case c :
         {Case{Vector3{0, 0, 0}, Vector3{1e12f, 1, 1e12f}, true},
          Case{Vector3{0, 0, 0}, Vector3{1e30f, 1, 1e30f}, true}, Case{Vector3{1e12f, 0, 0}, Vector3{1, 1, 1}, false},
          Case{Vector3{0, 0, 0}, Vector3{nan, 1, nan}, false}})
    {
        const DazazEngine::Bounds box{c.centre, c.size};
        // Both ways of finding the touched tiles, the plain and the rounding one, must give the
        // same answer for these boxes.
        for (const IntRect r : {graph->GetTouchingTiles(box), graph->GetTouchingTilesRound(box)})
        {
            if (!c.touches)
            {
                EXPECT_FALSE(r.IsValid()) << c.centre.x << " / " << c.size.x;
                continue;
            }
            // The rectangle is inclusive and cut to the grid, so the whole 2 x 2 grid is 0 to 1 on
            // both axes.
            EXPECT_EQ(0, r.xmin) << c.size.x;
            EXPECT_EQ(0, r.ymin) << c.size.x;
            EXPECT_EQ(1, r.xmax) << c.size.x;
            EXPECT_EQ(1, r.ymax) << c.size.x;
        }
    }
    // A single coordinate is not cut to the grid; it stops at the ends of the 32-bit range and
    // keeps its sign. Callers have to check it against the tile counts before they index with it.
    EXPECT_EQ(INT32_MAX, graph->GetTileCoordinatesAt(Vector3{1e20f, 0, 0}).x);
    EXPECT_EQ(INT32_MIN, graph->GetTileCoordinatesAt(Vector3{-1e20f, 0, 0}).x);
}

// Managed code finds the graph's members by their names.
TEST_F(RecastGraphTest, TheClassRecordNamesTheGraphsMembers)
{
    const RuntimeClass* klass = ro2ded::ClassOf<RecastGraph>();
    struct Case
    {
        const char* name;
        int parameters;
    };
    // Methods are looked up by name and parameter count together, which is why RasterizeCollider
    // is listed twice, with one and with two parameters. Renaming one or changing its parameters
    // makes the lookup return null.
    for (const Case c :
         {Case{"GetBounds", 0}, Case{"GetTileBoundsRect", 1}, Case{"GetTouchingTilesRound", 1}, Case{"ScanAllTiles", 1},
          Case{"CreateTile", 4}, Case{"CreateNodeConnections", 1}, Case{"ConnectTileWithNeighbours", 1},
          Case{"RemoveConnectionsFromTile", 1}, Case{"RemoveConnectionsFromTo", 2}, Case{"CollectMeshes", 2},
          Case{"CollectSceneMeshes", 4}, Case{"CollectRecastMeshObjs", 2}, Case{"CollectTerrainMeshes", 3},
          Case{"CollectTreeMeshes", 2}, Case{"CollectColliderMeshes", 2}, Case{"RasterizeCollider", 1},
          Case{"RasterizeCollider", 2}, Case{"ClosestPointOnNode", 2}, Case{"ContainsPoint", 2}})
        EXPECT_NE(nullptr, ro2ded::FindMethod(klass, c.name, c.parameters)) << c.name << "/" << c.parameters;
}

// A scan refused on the tile limit leaves the landmarks switched on.
TEST_F(RecastGraphTest, AManagerScanFailingOnTheTileLimitKeepsItsLandmarks)
{
    // The manager's scan runs here with an empty list of path threads. The list is static, and
    // TearDown resets it to null.
    AstarPath::threadInfos = System::ArrayOf<PathThreadInfo>::New(0);
    astar->landmarkHeuristic->enabled = true;
    graph->useTiles = true;
    graph->tileSize = 1;
    graph->cellSize = 1;
    graph->boundsSize = Vector3{1024, 10, 1024};
    EXPECT_EQ("System.Exception", ManagedRaiseOf([&] { astar->Scan(); }).className);
    EXPECT_TRUE(astar->landmarkHeuristic->enabled);
    // The scanning flag must drop as well when the scan ends in an exception, not only when it
    // succeeds.
    EXPECT_FALSE(astar->get_IsScanning());
}

// A scan with a status callback reports boxed progress values, a tenth of
// the tiles apart, then the stitching at 0.9; the manager's scan, which
// rescales them, goes through.
TEST_F(RecastGraphTest, AScanReportsItsProgressToTheStatusCallback)
{
    graph->useTiles = true;
    std::vector<float> progress;
    std::vector<std::string> texts;
    // The callback captures these pointers by value, so it writes into the vectors of this test.
    // That holds because both scans finish before the vectors go out of scope.
    std::vector<float>* into = &progress;
    std::vector<std::string>* said = &texts;
    auto* status = ScanStatusCallback::FromLambda(
        [into, said](System::Object* boxed)
        {
            const ScanProgress p = ro2ded::Unbox<ScanProgress>(boxed);
            into->push_back(p.progress);
            // A missing description is stored as an empty string, which keeps texts and progress
            // the same length and fails the check for empty texts below.
            said->push_back(p.description != nullptr ? p.description->ToUtf8() : std::string());
        });
    EXPECT_EQ("", ManagedRaiseOf([&] { graph->ScanInternal(status); }).className);
    // The default bounds give four tiles. Each is reported as 0.1 + 0.8 * i / 4, so 0.1, 0.3, 0.5
    // and 0.7, and the stitching follows at 0.9.
    const std::vector<float> expected{0.1f, 0.3f, 0.5f, 0.7f, 0.9f};
    // The loop below indexes both vectors by the expected length, so a wrong count has to stop the
    // test here.
    ASSERT_EQ(expected.size(), progress.size());
    for (size_t i = 0; i < expected.size(); i++)
    {
        EXPECT_NEAR(expected[i], progress[i], 1e-6f) << i;
        EXPECT_FALSE(texts[i].empty()) << i;
    }

    AstarPath::threadInfos = System::ArrayOf<PathThreadInfo>::New(0);
    progress.clear();
    EXPECT_EQ("", ManagedRaiseOf([&] { astar->ScanWithStatus(status); }).className);
    // The manager's scan must report more than the graph's five values through the same callback.
    EXPECT_LT(expected.size(), progress.size());
}

TEST_F(RecastGraphTest, ATileBuildVoxelizesItsCellsWithTheAgentBorder)
{
    graph->useTiles = true;
    graph->scanEmpty = true;
    graph->ScanInternal(nullptr);
    graph->maxClimb = 3;
    // The build takes its voxel settings from this voxelizer, so it is made after maxClimb is set;
    // a later change on the graph would not reach the values passed here.
    auto* vox = ro2ded::New<Voxelizer>(graph->cellHeight, graph->cellSize, graph->maxClimb, graph->agentHeight,
                                       graph->maxSlope);
    // With an empty input list the build voxelizes nothing, so what is checked is only the setup
    // of the tile's field.
    vox->inputMeshes = ro2ded::New<System::Collections::Generic::List<ExtraMesh>>();
    graph->BuildTileMesh(vox, 1, 0);
    // r = 1, border 4: 128 + 8 voxels over a box 2 units wider each side.
    EXPECT_EQ(4, vox->borderSize);
    EXPECT_EQ(136, vox->width);
    EXPECT_EQ(136, vox->depth);
    // Tile 1 starts 64 units right of the minimum, at x = 14, and the border of 4 voxels of 0.5
    // moves that to 12. On z tile 0 starts at -50 and moves to -52. Height gets no border. The
    // extra parentheses keep the macro from splitting the braces at their commas.
    EXPECT_EQ((Vector3{-50 + 64 - 2, -20, -52}), vox->forcedBounds.get_min());
    // Twelve voxels of 0.5 x 0.5 cover 3 square units: the voxelizer counts regions in voxels, so
    // the minimum changes with the cell size.
    EXPECT_EQ(12, vox->minRegionSize);
    EXPECT_EQ(0, graph->tiles->At(1)->nodes->get_Length());

    // Voxel x 2 becomes 2 * 0.5 - 2 = -1 unit, y 3 becomes 0.03 and z 4 becomes 0. Int3 stores
    // thousandths, which gives -1000, 30, 0.
    EXPECT_TRUE(Int3::Equal(Int3(-1000, 30, 0),
                            RecastGraph::VoxelToWorld(Int3(2, 3, 4), Vector3{0.5f, 0.01f, 0.5f}, Vector3{-2, 0, -2})));
}

// Every stage of a tile build pinned on a varied scene: the solid spans, the
// open field (links, areas, distances, regions) and the tile's vertices,
// triangles and node links, as hashes, so that faster code can be shown to
// build the same tiles.
TEST_F(RecastGraphTest, TileBuildsProduceTheirPinnedOutput)
{
    // A running hash that mixes in one byte at a time, by xor and then by multiplying. The order
    // of the values counts, so output with the same contents in another order does not match.
    struct Hash
    {
        uint64_t h = 1469598103934665603ull;
        // Every value goes in as eight bytes, lowest first, whatever its own type. Shifting rather
        // than copying memory keeps the result independent of byte order, and a negative value
        // fills its upper bytes with its sign.
        void Add(int64_t v)
        {
            for (int32_t b = 0; b < 8; b++)
            {
                h ^= static_cast<uint64_t>(v >> (b * 8)) & 0xFF;
                h *= 1099511628211ull;
            }
        }
    };
    struct Case
    {
        float cellSize, agentRadius, maxSlope, minRegionArea, maxEdgeLength;
        int32_t tileSize;
        // The node total over all four tiles comes beside the hashes because a wrong count says
        // more than a wrong hash.
        int32_t nodes;
        uint64_t solid, field, tiles;
    };
    // Both rows give 2 x 2 tiles over the 48-unit bounds: 96 voxels in tiles of 48, and 160 voxels
    // in tiles of 80.
    const Case cases[] = {
        {0.5f, 0.5f, 30, 3, 20, 48, 64, 2628141691991230674ull, 68117272844655836ull, 10528664831035305484ull},
        {0.3f, 0.7f, 42, 1, 6, 80, 109, 3326594674776569342ull, 13607257553514924988ull, 10978821356310509343ull},
    };

    using DazazEngine::Matrix4x4;
    using DazazEngine::Quaternion;
    auto* meshes = ro2ded::New<System::Collections::Generic::List<ExtraMesh>>();
    // Uneven ground with a steep ridge, so that some of it is too steep.
    std::vector<float> heights(49 * 49);
    // Rows are z and columns are x, as TerrainMesh reads them. The ridge lifts only column 30, in
    // rows 11 to 39, so it has steep flanks and ends inside the field.
    for (int32_t r = 0; r < 49; r++)
        for (int32_t c = 0; c < 49; c++)
            heights[r * 49 + c] = 0.45f + 0.3f * std::sin(c * 0.37f + r * 0.11f) * std::cos(r * 0.23f) +
                                  (c == 30 && r > 10 && r < 40 ? 0.25f : 0.0f);
    // 49 samples one unit apart from -14 reach 34, which is exactly the scanned area of 10 plus or
    // minus 24.
    meshes->Add(RecastGraph::TerrainMesh(heights.data(), 49, 49, 1, Vector3{1, 1, 1}, Vector3{48, 4, 48},
                                         Vector3{-14, 0, -14}));
    // Boxes: turned, tilted into ramps, lifted into tables an agent walks
    // under and over, overlapping, and one mirrored.
    struct Box
    {
        // The half extents become the scale of the graph's shared box mesh. A negative one mirrors
        // the box and so turns the winding of its triangles round.
        Vector3 centre, half, axis;
        float angle;
    };
    const Box boxes[] = {
        {{-6, 1, -5}, {1.5f, 1, 1}, {0, 1, 0}, 30},      {{0, 0.5f, 4}, {4, 0.3f, 1.2f}, {1, 0, 0}, 18},
        {{7, 3.4f, -2}, {3, 0.25f, 2.5f}, {0, 1, 0}, 0}, {{8, 1.4f, 1}, {1, 1.4f, 1}, {0, 1, 0}, 10},
        {{9, 1.4f, 1.5f}, {1, 2, 0.6f}, {0, 1, 0}, 55},  {{-10, 0.8f, 12}, {2, 0.8f, 2}, {1, 0, 1}, 25},
        {{14, 0.6f, 14}, {-2, 0.6f, 1}, {0, 1, 0}, 70},  {{2, 2.5f, 15}, {5, 0.2f, 0.4f}, {0, 0, 1}, 8},
        {{-12, 1, -12}, {0.3f, 1, 0.3f}, {0, 1, 0}, 45}, {{20, 1, 20}, {6, 1, 0.5f}, {0, 1, 0}, 90},
    };
    for (const Box& b : boxes)
    {
        ExtraMesh box(graph->boxVertices, graph->boxTriangles, DazazEngine::Bounds{},
                      Matrix4x4::Matrix4x4FromTRS(b.centre, Quaternion::QuaternionAngleAxis(b.angle, b.axis), b.half));
        // The box is built with empty bounds, so they are worked out from the vertices and the
        // matrix before the list takes its copy.
        box.RecalculateBounds();
        meshes->Add(box);
    }

    for (const Case& c : cases)
    {
        // Names the cell size in every failure message of this round, which tells the two cases
        // apart.
        SCOPED_TRACE(c.cellSize);
        graph->cellSize = c.cellSize;
        graph->agentRadius = c.agentRadius;
        graph->maxSlope = c.maxSlope;
        graph->minRegionArea = c.minRegionArea;
        graph->maxEdgeLength = c.maxEdgeLength;
        graph->boundsCenter = Vector3{10, 4, 10};
        graph->boundsSize = Vector3{48, 16, 48};
        graph->useTiles = true;
        graph->tileSize = c.tileSize;
        graph->scanEmpty = true;
        // This scan only lays out the grid. The tiles are then built one by one below, because the
        // voxelizer's inner stages can be read only between two builds.
        graph->ScanInternal(nullptr);
        ASSERT_EQ(4, graph->tileXCount * graph->tileZCount);
        TriangleMeshNode::SetNavmeshHolder(0, graph);
        // One voxelizer serves all four tiles of a case, so anything left over from the tile
        // before would show up in the hashes.
        auto* vox = ro2ded::New<Voxelizer>(graph->cellHeight, graph->cellSize, graph->maxClimb, graph->agentHeight,
                                           graph->maxSlope);
        vox->inputMeshes = meshes;
        vox->maxEdgeLength = graph->maxEdgeLength;
        Hash solid, field, tiles;
        int32_t nodes = 0;
        for (int32_t t = 0; t < 4; t++)
        {
            // t % 2 and t / 2 follow the slot order, so slot t, read further down, holds the tile
            // just built.
            graph->BuildTileMesh(vox, t % 2, t / 2);
            // The grid and its arrays are fetched again after each build, since the next one may
            // fill or replace them.
            const VoxelGrid* g = vox->grid;
            const LinkedSpan* spans = g->linkedSpans->Data();
            // The first width * depth spans are the heads of their columns, and next leads upwards
            // to -1. A head whose bottom is kEmpty stands for a column without spans and adds
            // nothing.
            for (int32_t column = 0; column < g->width * g->depth; column++)
                for (int32_t s = column; s != -1 && spans[s].bottom != VoxelGrid::kEmpty; s = spans[s].next)
                {
                    // The column goes in with every span, so the same spans moved to another
                    // column change the hash.
                    solid.Add(column);
                    solid.Add(spans[s].bottom);
                    solid.Add(spans[s].top);
                    solid.Add(spans[s].area);
                }
            field.Add(g->compactSpanCount);
            field.Add(g->maxDistance);
            field.Add(g->maxRegions);
            for (int32_t column = 0; column < g->width * g->depth; column++)
                field.Add(g->compactCells->At(column).count);
            // The area types and distances run parallel to the compact spans, so one index reads
            // all three.
            for (int32_t i = 0; i < g->compactSpanCount; i++)
            {
                const CompactSpan& s = g->compactSpans->At(i);
                field.Add(s.y);
                field.Add(s.height);
                field.Add(s.connections);
                field.Add(s.region);
                field.Add(g->areaTypes->At(i));
                field.Add(g->distances->At(i));
            }
            NavmeshTile* tile = graph->tiles->At(t);
            for (const Int3& v : *tile->verts)
            {
                tiles.Add(v.x);
                tiles.Add(v.y);
                tiles.Add(v.z);
            }
            for (int32_t i : *tile->tris)
                tiles.Add(i);
            // Node pointers differ from run to run, so links are hashed as the index of the linked
            // node within its tile. The tiles are not stitched here, so every link must stay
            // inside its tile; at() would throw for one that does not.
            std::unordered_map<GraphNode*, int32_t> index;
            for (int32_t i = 0; i < tile->nodes->get_Length(); i++)
                index[tile->nodes->At(i)] = i;
            for (TriangleMeshNode* node : *tile->nodes)
            {
                tiles.Add(node->vertex0);
                tiles.Add(node->vertex1);
                tiles.Add(node->vertex2);
                tiles.Add(node->position.x);
                tiles.Add(node->position.y);
                tiles.Add(node->position.z);
                for (int32_t k = 0; k < node->connections->get_Length(); k++)
                {
                    tiles.Add(index.at(node->connections->At(k)));
                    tiles.Add(node->connectionCosts->At(k));
                }
            }
            nodes += tile->nodes->get_Length();
        }
        EXPECT_EQ(c.nodes, nodes);
        EXPECT_EQ(c.solid, solid.h);
        EXPECT_EQ(c.field, field.h);
        EXPECT_EQ(c.tiles, tiles.h);
    }
}

TEST_F(RecastGraphTest, TilesWeldOrientAndConnectTheirTriangles)
{
    Grid(1, 1);
    // A square of one unit, split along the diagonal between vertices 1 and 2.
    NavmeshTile* tile =
        Tile(0, 0, {Int3(0, 0, 0), Int3(1000, 0, 0), Int3(0, 0, 1000), Int3(1000, 0, 1000)}, {0, 1, 2, 1, 3, 2});
    TriangleMeshNode* a = tile->nodes->At(0);
    TriangleMeshNode* b = tile->nodes->At(1);
    // Both triangles come in wound the other way and are turned by swapping the first and last
    // corner: 0 1 2 becomes 2 1 0, and 1 3 2 becomes 2 3 1. The shared edge then runs 2 to 1 in
    // one and 1 to 2 in the other, which is what links them.
    EXPECT_EQ(std::vector<int32_t>({2, 1, 0}), std::vector<int32_t>({a->vertex0, a->vertex1, a->vertex2}));
    EXPECT_EQ(std::vector<int32_t>({2, 3, 1}), std::vector<int32_t>({b->vertex0, b->vertex1, b->vertex2}));
    // A node sits at the rounded mean of its corners: 1000 / 3 gives 333 and 2000 / 3 gives 667.
    EXPECT_TRUE(Int3::Equal(Int3(333, 0, 333), a->position));
    EXPECT_TRUE(Int3::Equal(Int3(667, 0, 667), b->position));
    ASSERT_EQ(1, a->connections->get_Length());
    ASSERT_EQ(1, b->connections->get_Length());
    EXPECT_EQ(b, a->connections->At(0));
    EXPECT_EQ(a, b->connections->At(0));
    // The cost is the distance between the two positions in thousandths: 334 along each axis gives
    // 472.3, stored as 472.
    EXPECT_EQ(472u, a->connectionCosts->At(0));
    EXPECT_EQ(472u, b->connectionCosts->At(0));
    EXPECT_EQ(a, tile->bbTree->QueryInside(Vector3{0.2f, 0, 0.2f}, nullptr));

    // Welding keeps the first of equal positions.
    NavmeshTile* welded =
        Tile(0, 0, {Int3(0, 0, 0), Int3(1000, 0, 0), Int3(0, 0, 1000), Int3(1000, 0, 0)}, {0, 1, 2, 2, 3, 0});
    // Vertex 3 merges into vertex 1, so the second triangle becomes 2 1 0, the same as the first
    // after turning. Their shared edges run the same way instead of opposite ways, so no link is
    // made.
    EXPECT_EQ(3, welded->verts->get_Length());
    EXPECT_EQ(0, welded->nodes->At(1)->connections->get_Length())
        << "two triangles over the same corners end with one winding";

    // 4094 vertices fit; 4095 are refused before welding could shrink them.
    std::vector<Int3> many(4094, Int3(5, 0, 5));
    EXPECT_EQ("", ManagedRaiseOf([&] { Tile(0, 0, many, {}); }).className);
    many.push_back(Int3(5, 0, 5));
    const ManagedRaise refused = ManagedRaiseOf([&] { Tile(0, 0, many, {}); });
    EXPECT_EQ("System.ArgumentException", refused.className);
    EXPECT_NE(std::string::npos, refused.message.find("4095")) << refused.message;
    EXPECT_EQ("System.ArgumentException", ManagedRaiseOf([&] { Tile(0, 0, many, {0, 1}); }).className);
}

TEST_F(RecastGraphTest, AdjacentTilesStitchAlongTheirBorder)
{
    // Bounds from x = -32: the border between tiles 0 and 1 lies at 32000.
    graph->boundsCenter = Vector3{32, 0, 32};
    graph->boundsSize = Vector3{128, 40, 128};
    graph->tileSizeX = graph->tileSizeZ = 128;
    struct Case
    {
        int32_t borderLeft, borderRight;
        int32_t rightHeight;
        bool connected;
    };
    // Ends 31999..32001 count as on the border; a step of 0.4 under a climb
    // of 0.5 joins, 0.5 does not (0.25 is not below 0.25).
    for (const Case& c : {Case{32000, 32000, 0, true}, Case{31999, 32001, 0, true}, Case{32000, 32002, 0, false},
                          Case{32000, 32000, 400, true}, Case{32000, 32000, 500, false}})
    {
        // Each case gets a new grid, so no links or tiles carry over from the one before.
        Grid(2, 1);
        NavmeshTile* left =
            Tile(0, 0, {Int3(31000, 0, 0), Int3(c.borderLeft, 0, 0), Int3(c.borderLeft, 0, 1000)}, {0, 1, 2});
        NavmeshTile* right = Tile(1, 0,
                                  {Int3(c.borderRight, c.rightHeight, 0), Int3(33000, c.rightHeight, 500),
                                   Int3(c.borderRight, c.rightHeight, 1000)},
                                  {0, 1, 2});
        // One call links both sides. The two triangles meet along z from 0 to 1000 on the border,
        // so only the distance to the border and the step in height decide.
        graph->ConnectTiles(left, right);
        TriangleMeshNode* a = left->nodes->At(0);
        TriangleMeshNode* b = right->nodes->At(0);
        EXPECT_EQ(c.connected, a->HasConnectionTo(b)) << c.borderRight << " " << c.rightHeight;
        EXPECT_EQ(c.connected, b->HasConnectionTo(a)) << c.borderRight << " " << c.rightHeight;

        // Unstitching takes only the neighbour's side away.
        graph->RemoveConnectionsFromTile(left);
        EXPECT_FALSE(b->HasConnectionTo(a));
        // The removed tile's own nodes keep their links, so a caller that goes on using that tile
        // is left with one-way connections.
        EXPECT_EQ(c.connected, a->HasConnectionTo(b));
    }

    // A tile with itself, or two tiles apart: logged and refused.
    Grid(3, 1);
    // Empty tiles will do here, since the refusal depends on where the tiles lie and not on what
    // they hold.
    NavmeshTile* first = Tile(0, 0, {}, {});
    NavmeshTile* third = Tile(2, 0, {}, {});
    EXPECT_EQ("System.ArgumentException", ManagedRaiseOf([&] { graph->ConnectTiles(first, first); }).className);
    EXPECT_EQ("System.ArgumentException", ManagedRaiseOf([&] { graph->ConnectTiles(first, third); }).className);
}

TEST_F(RecastGraphTest, OneTileMovesWithTheMatrixAndDrawsItsOutline)
{
    Grid(1, 1);
    NavmeshTile* tile = Tile(0, 0, {Int3(0, 0, 0), Int3(1000, 0, 0), Int3(0, 0, 1000)}, {0, 1, 2});
    // The call takes the old matrix and then the new one. Vertices, node positions and the search
    // tree must all move together; if one is left behind, searches and paths disagree about where
    // the nodes are.
    graph->RelocateNodes(DazazEngine::Matrix4x4::Matrix4x4Identity(),
                         DazazEngine::Matrix4x4::Matrix4x4Translate(Vector3{1, 0, 0}));
    EXPECT_TRUE(Int3::Equal(Int3(2000, 0, 0), tile->verts->At(1)));
    EXPECT_TRUE(Int3::Equal(Int3(1333, 0, 333), tile->nodes->At(0)->position));
    // The point (1.2, 0.2) lies outside the triangle before the move and inside it afterwards, so
    // an old tree would find nothing.
    EXPECT_EQ(tile->nodes->At(0), tile->bbTree->QueryInside(Vector3{1.2f, 0, 0.2f}, nullptr));

    // Three edges per triangle; none with the outline off (the bounds box
    // alone).
    DebugLineRecorder::Scope gizmos;
    graph->DrawGizmos(true);
    EXPECT_EQ(3u, DebugLineRecorder::Lines().size());
    // The recorder keeps adding lines across draws, so the first ones are cleared before the
    // second draw is counted.
    DebugLineRecorder::Lines().clear();
    graph->showMeshOutline = false;
    graph->DrawGizmos(true);
    EXPECT_TRUE(DebugLineRecorder::Lines().empty());

    // More than one tile cannot move.
    Grid(2, 1);
    // Even a move between two identity matrices is refused, so the number of tiles decides and not
    // the distance.
    EXPECT_EQ("System.Exception", ManagedRaiseOf(
                                      [&] {
                                          graph->RelocateNodes(DazazEngine::Matrix4x4::Matrix4x4Identity(),
                                                               DazazEngine::Matrix4x4::Matrix4x4Identity());
                                      })
                                      .className);
}

TEST_F(RecastGraphTest, NearestNodeRingsVisitTilesInOrder)
{
    std::vector<std::pair<int32_t, int32_t>> seen;
    // Ring w holds the tiles whose steps along x and z add up to w, visited row by row and left
    // before right. Ring 2 around the middle of a 3 x 3 grid is just the four corners, since its
    // other cells lie outside and are skipped. Together the three rings meet each tile once.
    for (int32_t w = 0; w < 3; w++)
        RecastGraph::VisitRing(1, 1, w, 3, 3,
                               [&](int32_t x, int32_t z)
                               {
                                   seen.emplace_back(x, z);
                                   return true;
                               });
    const std::vector<std::pair<int32_t, int32_t>> expected = {{1, 1}, {1, 0}, {0, 1}, {2, 1}, {1, 2},
                                                               {0, 0}, {2, 0}, {0, 2}, {2, 2}};
    EXPECT_EQ(expected, seen);

    // A query far outside is clamped to the border tiles.
    graph->boundsCenter = Vector3{0, 0, 0};
    graph->boundsSize = Vector3{3, 10, 3};
    graph->cellSize = 1;
    // One-unit tiles from the minimum at -1.5 put tile 2 between 0.5 and 1.5, where the corner
    // triangle lies.
    graph->tileSizeX = graph->tileSizeZ = 1;
    Grid(3, 3);
    for (int32_t z = 0; z < 3; z++)
        for (int32_t x = 0; x < 3; x++)
            Tile(x, z, {}, {});
    NavmeshTile* corner = Tile(2, 2, {Int3(500, 0, 500), Int3(1400, 0, 500), Int3(500, 0, 1400)}, {0, 1, 2});
    // The position works out to tile 41 on both axes. Clamped to (2, 2), the search starts at the
    // only tile that has a node.
    const NNInfo far = graph->GetNearest(Vector3{40, 0, 40}, nullptr, nullptr);
    EXPECT_EQ(corner->nodes->At(0), far.node);
    // x = -1.6 is just left of the grid and truncates to tile 0, which is empty, so the result is
    // null.
    EXPECT_EQ(nullptr, graph->PointOnNavmesh(Vector3{-1.6f, 0, 0.7f}, nullptr));
    EXPECT_EQ(corner->nodes->At(0), graph->PointOnNavmesh(Vector3{0.7f, 0, 0.7f}, nullptr));
    int32_t visited = 0;
    graph->ForEachNode([&](GraphNode*) { visited++; });
    EXPECT_EQ(1, visited);
}

TEST_F(RecastGraphTest, StoredTilesRoundTripAndDamagedOnesAreRefused)
{
    graph->boundsCenter = Vector3{0, 0, 0};
    graph->boundsSize = Vector3{2, 10, 1};
    graph->cellSize = 1;
    graph->tileSizeX = graph->tileSizeZ = 1;
    Grid(2, 1);
    // The triangle spans both one-unit tiles. Setting w to 2 and storing the same pointer in slot
    // 1 makes one tile that covers two cells.
    NavmeshTile* wide = Tile(0, 0, {Int3(-1000, 0, -500), Int3(1000, 0, -500), Int3(0, 0, 500)}, {0, 1, 2});
    wide->w = 2;
    graph->tiles->Data()[1] = wide;
    System::ArrayOf<uint8_t>* bytes = astar->data->SerializeGraphsWith(GraphSerializerOptions::All());

    auto* loadedData = ro2ded::New<GraphData>();
    astar->data = loadedData;
    loadedData->FindGraphTypes();
    loadedData->DeserializeGraphs(bytes);
    RecastGraph* loaded = loadedData->recastGraph;
    ASSERT_NE(nullptr, loaded);
    ASSERT_NE(nullptr, loaded->tiles);
    ASSERT_EQ(2, loaded->tiles->get_Length());
    // The pointers are compared, since loading must bring back one shared tile and not two equal
    // ones.
    EXPECT_EQ(loaded->tiles->At(0), loaded->tiles->At(1)) << "one tile in both slots";
    ASSERT_EQ(1, loaded->tiles->At(0)->nodes->get_Length());
    TriangleMeshNode* node = loaded->tiles->At(0)->nodes->At(0);
    EXPECT_TRUE(Int3::Equal(wide->nodes->At(0)->position, node->position));
    // A nearest search that finds the node shows that the loaded tile can be searched again, not
    // merely that its data came back.
    EXPECT_EQ(node, loaded->GetNearest(Vector3{0, 0, 0}, nullptr, nullptr).node);

    // The extra data alone, then damaged one value at a time.
    auto* stream = ro2ded::New<System::IO::MemoryStream>();
    auto* ctx = ro2ded::New<GraphBinaryContext>();
    // Writer and reader share one stream and so one position, which is why it is set back to 0
    // between writing and reading.
    ctx->writer = ro2ded::New<System::IO::BinaryWriter>(static_cast<System::IO::Stream*>(stream));
    ctx->reader = ro2ded::New<System::IO::BinaryReader>(static_cast<System::IO::Stream*>(stream));
    graph->SerializeExtraInfo(ctx);
    // 2, 1 | 0, 0, 2, 1, 3, t0 t1 t2, 3, 9 coordinates, 1, node (5 ints) | 0, 0
    const int32_t total = static_cast<int32_t>(stream->get_Length() / 4);
    // The second slot takes only two ints: the coordinates of the tile that covers it. Coordinates
    // other than its own tell the reader to take the tile it already has.
    ASSERT_EQ(2 + 5 + 3 + 1 + 9 + 1 + 5 + 2, total);
    struct Damage
    {
        // The position counts ints from the start of the layout above: 4 is the tile's width in
        // cells, 6 its number of triangle indices, 10 its number of vertices, 20 its number of
        // nodes, and 26 and 27 the second slot's coordinates.
        int32_t at;
        int32_t value;
        const char* says;
    };
    for (const Damage& d :
         {Damage{1, 1000000, "tiles"}, Damage{2, 5, "outside the grid"}, Damage{3, -1, "outside the grid"},
          Damage{4, 3, "cells"}, Damage{6, 4, "triangle list"}, Damage{7, 7, "naming vertex 7"},
          Damage{10, 4095, "4095"}, Damage{10, 100, "vertices"}, Damage{20, 2, "nodes"},
          Damage{26, 5, "outside the grid"}, Damage{27, 1, "outside the grid"}})
    {
        // The good data is written afresh over the whole stream each time. It always has the same
        // length, so exactly one damaged value is left.
        stream->set_Position(0);
        graph->SerializeExtraInfo(ctx);
        stream->set_Position(static_cast<int64_t>(d.at) * 4);
        ctx->writer->Write(d.value);
        stream->set_Position(0);
        auto* damaged = ro2ded::New<RecastGraph>();
        // Reading nodes takes node indices from the manager, so a graph made outside the graph
        // data needs its manager set first.
        damaged->manager = astar;
        // Indices handed out minus those given back. Damage at 26 or 27 is met only after the
        // first tile's node was read, so that node has to be released again when the load fails.
        const int32_t liveNodes = astar->nextNodeIndex - astar->freeNodeCount;
        const ManagedRaise raised = ManagedRaiseOf([&] { damaged->DeserializeExtraInfo(ctx); });
        EXPECT_EQ("System.Exception", raised.className) << d.at;
        EXPECT_NE(std::string::npos, raised.message.find(d.says)) << d.at << ": " << raised.message;
        // The tiles are set only by a load that succeeds, so a refused one leaves no half-filled
        // grid.
        EXPECT_EQ(nullptr, damaged->tiles) << d.at;
        EXPECT_EQ(liveNodes, astar->nextNodeIndex - astar->freeNodeCount) << d.at << ": the nodes read are given back";
    }

    // A tile two cells wide whose second cell stores a tile of its own.
    {
        auto* claimed = ro2ded::New<System::IO::MemoryStream>();
        ctx->writer = ro2ded::New<System::IO::BinaryWriter>(static_cast<System::IO::Stream*>(claimed));
        ctx->reader = ro2ded::New<System::IO::BinaryReader>(static_cast<System::IO::Stream*>(claimed));
        // A 2 x 1 grid: first tile (0, 0), 2 x 1 cells and empty, then 1, 0, 1, 1 and three zero
        // lengths. Slot 1 should point back with 0, 0, but names itself and so claims a cell that
        // is already covered.
        for (int32_t v : {2, 1, 0, 0, 2, 1, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0})
            ctx->writer->Write(v);
        claimed->set_Position(0);
        auto* damaged = ro2ded::New<RecastGraph>();
        damaged->manager = astar;
        const ManagedRaise raised = ManagedRaiseOf([&] { damaged->DeserializeExtraInfo(ctx); });
        EXPECT_EQ("System.Exception", raised.className);
        EXPECT_NE(std::string::npos, raised.message.find("covers cell (1, 0)")) << raised.message;
        EXPECT_EQ(nullptr, damaged->tiles);
    }

    // A grid with no slots loads as an empty 0 x 0 grid at once, however
    // long its other side: nothing walks its empty rows, on load or on save.
    for (const auto& [x, z] : {std::pair<int32_t, int32_t>{0, 2046951490}, {2046951490, 0}, {0, 0}})
    {
        auto* flat = ro2ded::New<System::IO::MemoryStream>();
        ctx->writer = ro2ded::New<System::IO::BinaryWriter>(static_cast<System::IO::Stream*>(flat));
        ctx->reader = ro2ded::New<System::IO::BinaryReader>(static_cast<System::IO::Stream*>(flat));
        ctx->writer->Write(x);
        ctx->writer->Write(z);
        flat->set_Position(0);
        auto* loadedFlat = ro2ded::New<RecastGraph>();
        loadedFlat->manager = astar;
        loadedFlat->DeserializeExtraInfo(ctx);
        // An empty grid has an array of length zero, while a graph that was never scanned has none
        // at all; the two are also saved differently.
        ASSERT_NE(nullptr, loadedFlat->tiles) << x << " x " << z;
        EXPECT_EQ(0, loadedFlat->tiles->get_Length());
        EXPECT_EQ(0, loadedFlat->tileXCount) << x << " x " << z;
        EXPECT_EQ(0, loadedFlat->tileZCount) << x << " x " << z;
        // Cutting the stream to nothing makes the length below count only what is saved now.
        flat->SetLength(0);
        loadedFlat->SerializeExtraInfo(ctx);
        EXPECT_EQ(8, flat->get_Length()) << "saved back as the empty grid";
    }

    // Never scanned: one -1, read back without tiles.
    auto* empty = ro2ded::New<System::IO::MemoryStream>();
    ctx->writer = ro2ded::New<System::IO::BinaryWriter>(static_cast<System::IO::Stream*>(empty));
    ctx->reader = ro2ded::New<System::IO::BinaryReader>(static_cast<System::IO::Stream*>(empty));
    ro2ded::New<RecastGraph>()->SerializeExtraInfo(ctx);
    EXPECT_EQ(4, empty->get_Length());
    empty->set_Position(0);
    auto* none = ro2ded::New<RecastGraph>();
    // This graph has no manager; the -1 ends the load before any node would need one.
    none->DeserializeExtraInfo(ctx);
    EXPECT_EQ(nullptr, none->tiles);
}
} // namespace recast_graph_tests
