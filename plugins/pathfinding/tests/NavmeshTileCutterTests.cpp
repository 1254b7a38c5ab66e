// Cutting recast tiles: the geometry of one cut tile (copies, holes, split
// outlines, heights, retries, refinement) and the tile cutter that keeps
// templates and queues rebuilds as the manager's work items.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>
#include <vector>

#include "Runtime/scripting/ScriptingClassQueries.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Invoke.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/NavmeshAddition.h"
#include "plugins/pathfinding/NavmeshCut.h"
#include "plugins/pathfinding/NavmeshCutUpdater.h"
#include "plugins/pathfinding/NavmeshTileCutter.h"
#include "plugins/pathfinding/recast/RecastGraph.h"
#include "plugins/pathfinding/tests/GridTestWorld.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedMemberTable.h"
#include "tests/support/ManagedRaise.h"

namespace navmesh_tile_cutter_tests
{
using namespace Pathfinding;
using DazazEngine::Bounds;
using DazazEngine::Vector3;
using grid_test_world::GridWorldTest;

template <typename T> System::ArrayOf<T>* Array(const std::vector<T>& items)
{
    auto* a = System::ArrayOf<T>::New(static_cast<int32_t>(items.size()));
    for (size_t i = 0; i < items.size(); i++)
        a->Data()[i] = items[i];
    return a;
}

class NavmeshTileCutterTest : public GridWorldTest
{
protected:
    RecastGraph* recast = nullptr;
    NavmeshTileCutter* cutter = nullptr;

    void SetUp() override
    {
        GridWorldTest::SetUp();
        NavmeshCut::activeCuts = nullptr;
        NavmeshAddition::activeAdditions = nullptr;
        recast = static_cast<RecastGraph*>(astar->data->AddGraphOfType(System::Type::Of<RecastGraph>()));
        // Two tiles of 2 x 2 world units from the origin along x.
        recast->cellSize = 1;
        recast->tileSizeX = recast->tileSizeZ = 2;
        recast->boundsCenter = Vector3{2, 5, 1};
        recast->boundsSize = Vector3{4, 10, 2};
        recast->tileXCount = 2;
        recast->tileZCount = 1;
        recast->tiles = System::ArrayOf<NavmeshTile*>::New(2);
        TriangleMeshNode::SetNavmeshHolder(1, recast);
        for (int32_t x = 0; x < 2; x++)
        {
            recast->tiles->At(x) = RecastGraph::NewEmptyTile(x, 0);
            Square(x);
        }
        cutter = ro2ded::New<NavmeshTileCutter>(recast);
    }
    void TearDown() override
    {
        for (int32_t i = 0; i < 4; i++)
            TriangleMeshNode::SetNavmeshHolder(i, nullptr);
        NavmeshCut::activeCuts = nullptr;
        NavmeshAddition::activeAdditions = nullptr;
        GridWorldTest::TearDown();
    }
    void Square(int32_t x)
    {
        recast->ReplaceTile(x, 0, Array<Int3>({Int3(0, 0, 0), Int3(2000, 0, 0), Int3(2000, 0, 2000), Int3(0, 0, 2000)}),
                            Array<int32_t>({0, 1, 2, 0, 2, 3}), false);
    }
    template <typename T> T* Placed(Vector3 position)
    {
        GameObject* go = objects.Make("Placed");
        go->GetTransform()->SetPosition(Vector3f(position.x, position.y, position.z));
        return reinterpret_cast<T*>(AddComponentByScriptingType(*go, GetScriptingTypeObject(ro2ded::ClassOf<T>())));
    }
    NavmeshCut* Cut(Vector3 position, float w, float l)
    {
        auto* cut = Placed<NavmeshCut>(position);
        cut->rectangleSize = DazazEngine::Vector2{w, l};
        cut->height = 10;
        return cut;
    }
    struct Result
    {
        System::ArrayOf<Int3>* verts = nullptr;
        System::ArrayOf<int32_t>* tris = nullptr;
        int32_t vertexCount = 0, indexCount = 0;
        // Twice the summed area in the ground plane.
        int64_t Area() const
        {
            int64_t s = 0;
            for (int32_t i = 0; i < indexCount; i += 3)
            {
                const Int3 a = verts->At(tris->At(i)), b = verts->At(tris->At(i + 1)), c = verts->At(tris->At(i + 2));
                s += std::llabs((static_cast<int64_t>(b.x) - a.x) * (static_cast<int64_t>(c.z) - a.z) -
                                (static_cast<int64_t>(c.x) - a.x) * (static_cast<int64_t>(b.z) - a.z));
            }
            return s;
        }
        bool HasVertex(Int3 v) const
        {
            for (int32_t i = 0; i < vertexCount; i++)
                if (Int3::Equal(verts->At(i), v))
                    return true;
            return false;
        }
    };
    // Cuts tile-local triangles of tile 0 (offset 0: its corner is the origin).
    Result CutTile(const std::vector<Int3>& verts, const std::vector<int32_t>& tris, int32_t passes,
                   int32_t perturbation = 0)
    {
        Result r;
        cutter->CutTileMesh(Array(verts), Array(tris), r.verts, r.tris, r.vertexCount, r.indexCount, nullptr,
                            Int3(0, 0, 0), recast->GetTileBounds(0, 0, 1, 1), passes, perturbation);
        return r;
    }
    int32_t Queued() { return astar->workItems->get_Count(); }
    void RunWorkItems() { astar->FlushWorkItems(); }
    static bool Linked(NavmeshTile* a, NavmeshTile* b)
    {
        for (TriangleMeshNode* n : *a->nodes)
            for (GraphNode* other : *n->connections)
                for (TriangleMeshNode* m : *b->nodes)
                    if (other == m)
                        return true;
        return false;
    }
};

const std::vector<Int3> kSquare = {Int3(0, 0, 0), Int3(2000, 0, 0), Int3(2000, 0, 2000), Int3(0, 0, 2000)};
const std::vector<int32_t> kSquareTris = {0, 1, 2, 0, 2, 3};

TEST_F(NavmeshTileCutterTest, WithoutCutsTrianglesAreCopiedAndMerged)
{
    const Result r = CutTile(kSquare, kSquareTris, NavmeshTileCutter::SubtractAll);
    EXPECT_EQ(4, r.vertexCount) << "the shared corners merge";
    ASSERT_EQ(6, r.indexCount);
    for (int32_t i = 0; i < 6; i++)
        EXPECT_TRUE(Int3::Equal(kSquare[kSquareTris[i]], r.verts->At(r.tris->At(i)))) << "order kept";
    EXPECT_EQ(8000000, r.Area());

    const Result empty = CutTile({}, {}, NavmeshTileCutter::SubtractAll);
    EXPECT_EQ(0, empty.vertexCount);
    EXPECT_EQ(0, empty.tris->get_Length());
}

TEST_F(NavmeshTileCutterTest, CutsRemoveOrSplitTheTilesArea)
{
    NavmeshCut* cut = Cut(Vector3{1, 0, 1}, 4, 4);
    EXPECT_EQ(0, CutTile(kSquare, kSquareTris, NavmeshTileCutter::SubtractAll).indexCount) << "covered: gone";

    // A cut over the middle leaves a hole of its size.
    cut->rectangleSize = DazazEngine::Vector2{1, 1};
    const Result holed = CutTile(kSquare, kSquareTris, NavmeshTileCutter::SubtractAll);
    EXPECT_EQ(8000000 - 2000000, holed.Area());
    EXPECT_TRUE(holed.HasVertex(Int3(500, 0, 500)));

    // A split cut loses nothing and makes its outline into edges.
    cut->dualCut = true;
    const Result split = CutTile(kSquare, kSquareTris, NavmeshTileCutter::SubtractAll | NavmeshTileCutter::SplitInside);
    EXPECT_EQ(8000000, split.Area());
    EXPECT_TRUE(split.HasVertex(Int3(1500, 0, 1500)));

    // Height ranges and the additions flag decide which triangles a cut reaches.
    cut->dualCut = false;
    cut->height = 1;
    cut->get_transform()->TransformSetPosition(Vector3{1, 5, 1});
    EXPECT_EQ(8000000, CutTile(kSquare, kSquareTris, NavmeshTileCutter::SubtractAll).Area()) << "above";
}

TEST_F(NavmeshTileCutterTest, AdditionsAreClippedToTheTileAndCutWhenTheCutSaysSo)
{
    // A 3 x 1 rectangle from x = 0.5 to 3.5 over tile 0 (x 0 .. 2): only
    // its part inside the tile is added.
    auto* add = Placed<NavmeshAddition>(Vector3{2, 0, 1});
    add->rectangleSize = DazazEngine::Vector2{3, 1};
    const Result r = CutTile({}, {}, NavmeshTileCutter::SubtractAll);
    EXPECT_EQ(0, r.indexCount) << "an empty tile stays empty";
    // Two own slivers in opposite corners span the tile: cuts are looked at
    // only when they touch the tile's own vertices.
    const std::vector<Int3> far = {Int3(0, 0, 1900), Int3(100, 0, 1900), Int3(0, 0, 2000),
                                   Int3(1900, 0, 0), Int3(2000, 0, 0),   Int3(2000, 0, 100)};
    const std::vector<int32_t> farTris = {0, 1, 2, 3, 4, 5};
    const Result added = CutTile(far, farTris, NavmeshTileCutter::SubtractAll);
    EXPECT_EQ(20000 + 1500000 * 2, added.Area()) << "own slivers plus 1.5 x 1 of the addition";
    EXPECT_TRUE(added.HasVertex(Int3(2000, 0, 500)));

    NavmeshCut* cut = Cut(Vector3{1, 0, 1}, 0.5f, 0.5f);
    EXPECT_EQ(20000 + 3000000 - 500000, CutTile(far, farTris, NavmeshTileCutter::SubtractAll).Area());
    cut->cutsAdditions = false;
    EXPECT_EQ(20000 + 3000000, CutTile(far, farTris, NavmeshTileCutter::SubtractAll).Area());
}

TEST_F(NavmeshTileCutterTest, NewPointsTakeRoundedHeightsOfTheirTriangle)
{
    Cut(Vector3{1.25f, 0, 1}, 1.5f, 4); // from x = 0.5 on
    struct Case
    {
        int32_t cornerHeight, expected;
    };
    // At x = 0.5 the height is a quarter of the far corner's: halves round to even.
    for (const Case& c : {Case{2, 0}, Case{6, 2}, Case{-2, 0}})
    {
        const Result r = CutTile({Int3(0, 0, 0), Int3(2000, c.cornerHeight, 0), Int3(0, 0, 2000)}, {0, 1, 2},
                                 NavmeshTileCutter::SubtractAll);
        EXPECT_TRUE(r.HasVertex(Int3(500, c.expected, 0))) << c.cornerHeight;
    }
}

TEST_F(NavmeshTileCutterTest, RetriesMoveTheCutsAndTheLastLevelGivesUp)
{
    Cut(Vector3{1, 0, 1}, 1, 1);
    // Every level moves the outline by offsets that are never 0.
    const Result moved = CutTile(kSquare, kSquareTris, NavmeshTileCutter::SubtractAll, 1);
    EXPECT_FALSE(moved.HasVertex(Int3(500, 0, 500)));
    EXPECT_EQ(8000000 - 2000000, moved.Area());
    bool shifted = false;
    for (int32_t dx : {-3, -2, -1, 1, 2, 3})
        for (int32_t dz : {-3, -2, -1, 1, 2, 3})
            shifted = shifted || moved.HasVertex(Int3(500 + dx, 0, 500 + dz));
    EXPECT_TRUE(shifted);

    // A cut corner on the tile's diagonal: the first triangulation meets a
    // point on an edge and the cut is retried a little moved.
    DazazEngine::Object::ObjectDestroyImmediate(NavmeshCut::GetAll()->get_Item(0));
    Cut(Vector3{1.25f, 0, 0.75f}, 0.5f, 0.5f);
    {
        LogCapture warned;
        const Result retried = CutTile(kSquare, kSquareTris, NavmeshTileCutter::SubtractAll);
        EXPECT_GE(warned.CountMessages("cutting again", kLogTypeWarning), 1);
        EXPECT_GE(warned.CountMessages("(pass bit 0 of passes 1)", kLogTypeWarning), 1) << "names the pass's bit";
        EXPECT_EQ(8000000 - 500000, retried.Area());
        EXPECT_FALSE(retried.HasVertex(Int3(1000, 0, 1000)));
    }

    LogCapture log;
    auto* verts = Array(kSquare);
    auto* tris = Array(kSquareTris);
    Result r;
    cutter->CutTileMesh(verts, tris, r.verts, r.tris, r.vertexCount, r.indexCount, nullptr, Int3(0, 0, 0),
                        recast->GetTileBounds(0, 0, 1, 1), NavmeshTileCutter::SubtractAll, 11);
    EXPECT_EQ(verts, r.verts) << "the uncut input";
    EXPECT_EQ(tris, r.tris);
    EXPECT_EQ(6, r.indexCount);
    EXPECT_EQ(1, log.CountMessages("uncut", kLogTypeError));
}

TEST_F(NavmeshTileCutterTest, AZeroAreaTriangleIsDroppedBeforeTriangulation)
{
    Cut(Vector3{1, 0, 1}, 1, 1);
    LogCapture log;
    // A flat sliver under the cut plus a real triangle beside it.
    const Result r = CutTile(
        {Int3(0, 0, 1000), Int3(2000, 0, 1000), Int3(1000, 0, 1000), Int3(0, 0, 0), Int3(400, 0, 0), Int3(0, 0, 400)},
        {0, 1, 2, 3, 4, 5}, NavmeshTileCutter::SubtractAll);
    EXPECT_EQ(3, r.indexCount);
    for (int32_t i = 0; i < r.indexCount; i++)
        EXPECT_LT(r.tris->At(i), r.vertexCount) << "every index names a vertex";
    EXPECT_EQ(1, log.CountMessages("without area", kLogTypeWarning));
}

TEST_F(NavmeshTileCutterTest, RefinementFlipsWideQuadsOnly)
{
    struct Case
    {
        int32_t height;
        bool flips;
    };
    // A rhombus P A Q B around the origin: its angle at P and Q is
    // 2 atan(h / 1000): 130 degrees for h = 2145, 110 for h = 1428.
    for (const Case& c : {Case{2145, true}, Case{1428, false}})
    {
        auto* verts = Array<Int3>({Int3(-1000, 0, 0), Int3(0, 0, c.height), Int3(1000, 0, 0), Int3(0, 0, -c.height)});
        auto* tris = Array<int32_t>({0, 1, 3, 2, 3, 1});
        int32_t count = 6;
        cutter->RefineTriangles(verts, tris, count);
        const std::set<int32_t> first(tris->begin(), tris->begin() + 3), second(tris->begin() + 3, tris->end());
        const bool flipped = first.count(0) && first.count(2) && second.count(0) && second.count(2);
        EXPECT_EQ(c.flips, flipped) << c.height;
    }
    int32_t bad = 4;
    EXPECT_EQ("System.Exception",
              ManagedRaiseOf([&] { cutter->RefineTriangles(Array(kSquare), Array(kSquareTris), bad); }).className);

    // Counts past the index array and indices past the vertices are refused
    // before any triangle is turned.
    struct Refused
    {
        std::vector<int32_t> tris;
        int32_t count;
    };
    for (const Refused& c :
         {Refused{{0, 2, 1, 0, 3, 2}, 9}, Refused{{0, 2, 1, 0, 3, 4}, 6}, Refused{{0, 2, 1, -1, 3, 2}, 6}})
    {
        auto* tris = Array(c.tris);
        int32_t count = c.count;
        EXPECT_EQ("System.IndexOutOfRangeException",
                  ManagedRaiseOf([&] { cutter->RefineTriangles(Array(kSquare), tris, count); }).className)
            << c.count;
        EXPECT_EQ(c.tris, std::vector<int32_t>(tris->begin(), tris->end())) << "unchanged";
    }
}

TEST_F(NavmeshTileCutterTest, TemplatesTurnAndLiftInPlace)
{
    cutter->CaptureGraphTiles();
    ASSERT_EQ(2, cutter->GetTemplateCount());
    TileTemplate* t = cutter->GetTemplate(0);
    EXPECT_TRUE(Int3::Equal(Int3(1000, 0, 1000), t->offset));
    EXPECT_TRUE(Int3::Equal(Int3(2000, 0, 0), t->verts->At(1))) << "tile-local from its corner";
    System::ArrayOf<Int3>* v = nullptr;
    System::ArrayOf<int32_t>* i = nullptr;
    t->Place(v, i, 4, 0);
    EXPECT_TRUE(Int3::Equal(Int3(2000, 0, 0), v->At(1))) << "four turns: unchanged";
    t->Place(v, i, 0, 250);
    EXPECT_TRUE(Int3::Equal(Int3(2000, 250, 0), v->At(1)));
    t->Place(v, i, 2, 250);
    EXPECT_TRUE(Int3::Equal(Int3(0, 250, 2000), v->At(1))) << "a half turn about the centre";
    t->Place(v, i, -1, 250);
    EXPECT_EQ(3, t->turnsApplied);
    EXPECT_EQ("System.IndexOutOfRangeException", ManagedRaiseOf([&] { cutter->GetTemplate(2); }).className);
}

// Game code makes templates of its own through the class record: both
// constructors are there and run the native ones.
TEST_F(NavmeshTileCutterTest, TemplatesCanBeMadeThroughTheClassRecord)
{
    RuntimeClass* klass = ro2ded::ClassOf<TileTemplate>();
    const ro2ded::MethodInfo* fromArrays = ro2ded::GetClassMethod(klass, ".ctor", 6);
    ASSERT_NE(nullptr, fromArrays);
    EXPECT_NE(nullptr, ro2ded::GetClassMethod(klass, ".ctor", 5)) << "from an engine mesh";
    const Int3 size(2000, 1, 2000), centre(-1000, 0, -1000);
    const int32_t one = 1;
    Ro2DedObject* args[] = {Array(kSquare),      Array(kSquareTris), ro2ded::Box(size),
                            ro2ded::Box(centre), ro2ded::Box(one),   ro2ded::Box(one)};
    auto* t = static_cast<TileTemplate*>(ro2ded::NewObject(klass));
    Ro2DedObject* exception = nullptr;
    ro2ded::RuntimeInvoke(fromArrays, t, args, &exception);
    ASSERT_EQ(nullptr, exception);
    ASSERT_EQ(4, t->verts->get_Length());
    EXPECT_TRUE(Int3::Equal(Int3(2000, 0, 0), t->verts->At(1))) << "moved by the centre offset and the pivot";
    args[0] = nullptr;
    ro2ded::RuntimeInvoke(fromArrays, ro2ded::NewObject(klass), args, &exception);
    ASSERT_NE(nullptr, exception);
    EXPECT_EQ("ArgumentNullException", std::string(ro2ded::GetObjectClass(exception)->name));
}

TEST_F(NavmeshTileCutterTest, RebuildsAreQueuedOnceAndOnlyTheLatestRuns)
{
    cutter->CaptureGraphTiles();
    TileTemplate* t = cutter->GetTemplate(0);
    const int32_t before = Queued();
    ASSERT_TRUE(cutter->BeginBatch());
    EXPECT_FALSE(cutter->BeginBatch());
    cutter->SetTileTemplate(t, 0, 0, 0, 0);
    cutter->SetTileTemplate(t, 0, 0, 0, 0);
    EXPECT_EQ(before + 2, Queued()) << "the batch start and one rebuild";
    cutter->SetTileTemplate(t, 0, 0, -1, 0);
    EXPECT_EQ(before + 3, Queued()) << "another rotation queues again";
    EXPECT_EQ(-1, cutter->RotationOfTile(Int2(0, 0)));
    cutter->EndBatch();
    EXPECT_EQ("System.Exception", ManagedRaiseOf([&] { cutter->EndBatch(); }).className);

    // The first rebuild finds itself superseded; the second turns the tile.
    NavmeshTile* old = recast->tiles->At(0);
    RunWorkItems();
    EXPECT_NE(old, recast->tiles->At(0));
    EXPECT_EQ(3, t->turnsApplied);
    EXPECT_EQ(2, recast->tiles->At(0)->nodes->get_Length());
    EXPECT_TRUE(Linked(recast->tiles->At(0), recast->tiles->At(1))) << "restitched when the batch ended";

    // Reloading a box partly outside the graph reaches the tiles inside.
    const int32_t queued = Queued();
    cutter->ReloadTilesInBox(Bounds{Vector3{3, 0, 1}, Vector3{5, 1, 5}});
    EXPECT_EQ(queued + 2, Queued());
    cutter->ReloadTilesInBox(Bounds{Vector3{-50, 0, 1}, Vector3{1, 1, 1}});
    EXPECT_EQ(queued + 2, Queued());
    RunWorkItems();

    // Boxes from game code: one far larger than the graph covers every
    // tile; one that is not finite reloads nothing and says so.
    cutter->ReloadTilesInBox(Bounds{Vector3{0, 0, 0}, Vector3{1e30f, 1, 1e30f}});
    EXPECT_EQ(2, Queued());
    RunWorkItems();
    cutter->ReloadTilesInBox(Bounds{Vector3{-1e30f, 0, 1}, Vector3{1, 1, 1}});
    EXPECT_EQ(0, Queued()) << "wholly off the graph";
    LogCapture log;
    cutter->ReloadTilesInBox(Bounds{Vector3{std::nanf(""), 0, 1}, Vector3{1, 1, 1}});
    cutter->ReloadTilesInBox(Bounds{Vector3{1, 0, 1}, Vector3{INFINITY, 1, 1}});
    EXPECT_EQ(0, Queued());
    EXPECT_EQ(2, log.CountMessages("is not finite; no tile is reloaded", kLogTypeError));
}

TEST_F(NavmeshTileCutterTest, OddRotationsCutTheTurnedFootprint)
{
    // A 2 x 1 template at a quarter turn covers 1 x 2 cells: give the graph
    // two rows and one column.
    recast->tileXCount = 1;
    recast->tileZCount = 2;
    recast->boundsCenter = Vector3{1, 5, 2};
    recast->boundsSize = Vector3{2, 10, 4};
    recast->tiles->At(1) = RecastGraph::NewEmptyTile(0, 1);
    recast->tiles->At(0) = RecastGraph::NewEmptyTile(0, 0);
    cutter = ro2ded::New<NavmeshTileCutter>(recast);
    auto* t =
        ro2ded::New<TileTemplate>(Array<Int3>({Int3(0, 0, 0), Int3(4000, 0, 0), Int3(4000, 0, 2000), Int3(0, 0, 2000)}),
                                  Array(kSquareTris), Int3(2000, 1, 2000), Int3(-2000, 0, -1000), 2, 1);
    // A cut over the upper cell only: inside the turned footprint, outside
    // the unturned one.
    Cut(Vector3{1, 0, 3}, 1, 1);
    cutter->SetTileTemplate(t, 0, 0, 1, 0);
    RunWorkItems();
    NavmeshTile* tile = recast->tiles->At(0);
    EXPECT_EQ(tile, recast->tiles->At(1));
    EXPECT_EQ(1, tile->w);
    EXPECT_EQ(2, tile->d);
    bool holed = false;
    for (const Int3& v : *tile->verts)
    {
        holed = holed || Int3::Equal(v, Int3(500, 0, 2500));
        EXPECT_TRUE(v.x >= 0 && v.x <= 2000 && v.z >= 0 && v.z <= 4000)
            << "the turned template fills the cells it replaces: " << v.x << " " << v.z;
    }
    EXPECT_TRUE(holed) << "the cut reached the turned tile";
}

TEST_F(NavmeshTileCutterTest, EmptiedTilesAndShapesAnswerFromTemplates)
{
    cutter->CaptureGraphTiles();
    System::ArrayOf<Int3>* v = nullptr;
    System::ArrayOf<int32_t>* i = nullptr;
    int32_t vc = 0, ic = 0;
    auto* shape = Array<Int3>({Int3(0, 0, 0), Int3(1000, 0, 0), Int3(1000, 0, 1000), Int3(0, 0, 1000)});
    cutter->GetTileMeshInShape(1, 0, shape, v, i, vc, ic);
    EXPECT_EQ(0, ic) << "the shape lies outside tile 1";
    cutter->GetTileMeshInShape(0, 0, shape, v, i, vc, ic);
    EXPECT_GT(ic, 0);
    cutter->GetTileMeshInShape(5, 0, shape, v, i, vc, ic);
    EXPECT_EQ(0, vc);

    cutter->EmptyTile(0, 0);
    RunWorkItems();
    EXPECT_EQ(0, recast->tiles->At(0)->nodes->get_Length());
    const int32_t queued = Queued();
    cutter->RebuildTile(0, 0);
    EXPECT_EQ(queued, Queued()) << "no template: nothing to rebuild";
    cutter->BeginBatch();
    EXPECT_EQ("System.Exception",
              ManagedRaiseOf([&] { cutter->GetTileMeshInShape(1, 0, shape, v, i, vc, ic); }).className);
    cutter->EndBatch();
    RunWorkItems();
}
// Calls from game code: a cell off the grid is refused before anything is
// recorded (it would alias another tile's slot), and batches without a
// manager raise instead of touching a missing one.
TEST_F(NavmeshTileCutterTest, CellsOffTheGridAndMissingManagersAreRefused)
{
    cutter->CaptureGraphTiles();
    TileTemplate* t = cutter->GetTemplate(0);
    const int32_t before = Queued();
    const std::pair<int32_t, int32_t> off[] = {{-1, 0}, {2, 0}, {0, -1}, {0, 1}, {-1, 1}};
    for (const auto& cell : off)
    {
        const ManagedRaise raised = ManagedRaiseOf([&] { cutter->SetTileTemplate(t, cell.first, cell.second, 1, 50); });
        EXPECT_EQ("System.ArgumentOutOfRangeException", raised.className) << cell.first << " " << cell.second;
        EXPECT_NE(std::string::npos, raised.message.find("2 x 1 tile grid")) << raised.message;
    }
    EXPECT_EQ(before, Queued());
    for (int32_t x = 0; x < 2; x++)
    {
        EXPECT_EQ(0, cutter->RotationOfTile(Int2(x, 0)));
        EXPECT_EQ(0, cutter->tileLifts->At(x));
    }

    AstarPath* manager = AstarPath::active;
    AstarPath::active = nullptr;
    EXPECT_EQ("System.InvalidOperationException", ManagedRaiseOf([&] { cutter->BeginBatch(); }).className);
    EXPECT_FALSE(cutter->batchOpen);
    AstarPath::active = manager;
    ASSERT_TRUE(cutter->BeginBatch());
    AstarPath::active = nullptr;
    EXPECT_EQ("System.InvalidOperationException", ManagedRaiseOf([&] { cutter->EndBatch(); }).className);
    EXPECT_TRUE(cutter->batchOpen) << "still open, so the graph's batch end can follow later";
    AstarPath::active = manager;
    cutter->EndBatch();
    EXPECT_FALSE(cutter->batchOpen);
    RunWorkItems();
}

TEST_F(NavmeshTileCutterTest, TheUpdaterReloadsTheTilesOfChangedCutsInOneBatch)
{
    auto* updater = Placed<NavmeshCutUpdater>(Vector3{0, 0, 0});
    updater->Start();
    ASSERT_NE(nullptr, updater->cutter);
    EXPECT_EQ(2, updater->cutter->GetTemplateCount()) << "the graph's tiles are captured";
    NavmeshCut* cut = Cut(Vector3{3, 0, 0.6f}, 0.5f, 0.5f);
    updater->AcceptPendingChanges();
    EXPECT_FALSE(cut->RequiresUpdate());

    // Nothing changed: no batch, but the check time moves.
    updater->lastCheckTime = -5;
    const int32_t before = Queued();
    updater->Update();
    EXPECT_EQ(before, Queued());
    EXPECT_NE(-5, updater->lastCheckTime);

    // A move inside tile 1: its old and new bounds both reload tile 1 only,
    // once, between the batch's start and end.
    cut->get_transform()->TransformSetPosition(Vector3{3.6f, 0, 0.6f});
    updater->CheckCutsNow();
    EXPECT_EQ(before + 3, Queued());
    EXPECT_FALSE(cut->RequiresUpdate());
    NavmeshTile* untouched = recast->tiles->At(0);
    RunWorkItems();
    EXPECT_EQ(untouched, recast->tiles->At(0));
    bool holed = false;
    for (const Int3& v : *recast->tiles->At(1)->verts)
        holed = holed || Int3::Equal(v, Int3(3350, 0, 350));
    EXPECT_TRUE(holed) << "tile 1 is cut where the cut is now";
    EXPECT_TRUE(Linked(recast->tiles->At(0), recast->tiles->At(1)));

    // Disabled: only the tiles under its last bounds reload, then it rests.
    cut->set_enabled(false);
    updater->CheckCutsNow();
    EXPECT_EQ(3, Queued());
    EXPECT_FALSE(cut->RequiresUpdate());
    RunWorkItems();
    EXPECT_EQ(2, recast->tiles->At(1)->nodes->get_Length()) << "whole again";

    // A destroyed cut's bounds are reloaded at the next check, whatever the
    // interval.
    cut->set_enabled(true);
    updater->CheckCutsNow();
    RunWorkItems();
    updater->checkInterval = 100;
    updater->lastCheckTime = DazazEngine::Time::get_realtimeSinceStartup();
    ASSERT_EQ(0, Queued());
    DazazEngine::Object::ObjectDestroyImmediate(cut);
    EXPECT_EQ(0, NavmeshCut::GetAll()->get_Count()) << "re-enabling did not list it twice";
    EXPECT_EQ(1, updater->pendingReloadBoxes->get_Count());
    updater->Update();
    EXPECT_EQ(3, Queued());
    EXPECT_EQ(0, updater->pendingReloadBoxes->get_Count());
    RunWorkItems();
    EXPECT_EQ(2, recast->tiles->At(1)->nodes->get_Length());

    // Automatic checks off: only a direct check runs.
    updater->checkInterval = -1;
    Cut(Vector3{1, 0, 0.5f}, 0.5f, 0.5f);
    updater->Update();
    EXPECT_EQ(0, Queued());
    updater->CheckCutsNow();
    EXPECT_GT(Queued(), 0);
    RunWorkItems();
}

// A reload that raises inside a check still closes the check's batch, so
// later checks open their own and repeated reloads are not dropped.
TEST_F(NavmeshTileCutterTest, ACheckThatRaisesClosesItsBatch)
{
    auto* updater = Placed<NavmeshCutUpdater>(Vector3{0, 0, 0});
    updater->Start();
    ASSERT_NE(nullptr, updater->cutter);
    updater->AcceptPendingChanges();
    // The graph grew a column the cutter's per-tile arrays do not have.
    recast->tileXCount = 3;
    Cut(Vector3{5, 0, 1}, 0.5f, 0.5f);
    EXPECT_EQ("System.IndexOutOfRangeException", ManagedRaiseOf([&] { updater->CheckCutsNow(); }).className);
    EXPECT_FALSE(updater->cutter->batchOpen);
    recast->tileXCount = 2;
    RunWorkItems();
    EXPECT_TRUE(updater->cutter->BeginBatch()) << "the next batch opens";
    updater->cutter->EndBatch();
    RunWorkItems();
}

// Two updaters loaded with one scene both start in the same frame: only the
// second to start removes itself, so cuts keep an updater.
TEST_F(NavmeshTileCutterTest, OfTwoUpdatersStartingInOneFrameTheFirstStays)
{
    auto* first = Placed<NavmeshCutUpdater>(Vector3{0, 0, 0});
    auto* second = Placed<NavmeshCutUpdater>(Vector3{0, 0, 0});
    LogCapture log;
    first->Start();
    second->Start();
    EXPECT_EQ(1, log.CountMessages("More than one", kLogTypeError));
    EXPECT_NE(nullptr, first->cutter) << "the first to start keeps its place";
    EXPECT_EQ(nullptr, second->cutter);
    DazazEngine::Object::ObjectDestroyImmediate(second);
    DazazEngine::Object::ObjectDestroyImmediate(first);
}

TEST_F(NavmeshTileCutterTest, AnUpdaterWithoutACutterStaysIdle)
{
    auto* given = Placed<NavmeshCutUpdater>(Vector3{0, 0, 0});
    given->UseCutter(cutter);
    given->Start();
    EXPECT_EQ(cutter, given->cutter);
    EXPECT_EQ(0, cutter->GetTemplateCount()) << "a given cutter captures nothing";

    {
        LogCapture log;
        auto* second = Placed<NavmeshCutUpdater>(Vector3{0, 0, 0});
        second->Start();
        EXPECT_EQ(1, log.CountMessages("More than one", kLogTypeError));
        DazazEngine::Object::ObjectDestroyImmediate(second);
    }

    DazazEngine::Object::ObjectDestroyImmediate(given);
    astar->data->recastGraph = nullptr;
    LogCapture log;
    auto* idle = Placed<NavmeshCutUpdater>(Vector3{0, 0, 0});
    idle->Start();
    EXPECT_EQ(nullptr, idle->cutter);
    EXPECT_EQ(1, log.CountMessages("recast graph", kLogTypeWarning));
    idle->Update();
    EXPECT_EQ("System.Exception", ManagedRaiseOf([&] { idle->CheckCutsNow(); }).className);
}

// A script registers a template from an engine mesh through the cutter's
// record (placed like the array form: moved by the centre offset and the
// pivot of its footprint) and converts the cutter's integer points (second
// coordinate to z, millimetres to units).
TEST_F(NavmeshTileCutterTest, AScriptRegistersAMeshTemplateAndConvertsPointsThroughTheRecord)
{
    auto* mesh = ro2ded::New<DazazEngine::Mesh>();
    auto* v = System::ArrayOf<Vector3>::New(4);
    for (int32_t i = 0; i < 4; ++i)
        v->At(i) = Int3::ToVector3(kSquare[i]);
    mesh->MeshSetVertices(v);
    mesh->MeshSetTriangles(Array(kSquareTris));
    RuntimeClass* klass = ro2ded::ClassOf<NavmeshTileCutter>();
    const int32_t before = cutter->templates->get_Count();
    const ro2ded::MethodInfo* registerTemplate = managed_member_table::FindMember(klass, "RegisterTemplate");
    ASSERT_NE(nullptr, registerTemplate);
    std::string raised;
    auto* t = static_cast<TileTemplate*>(managed_member_table::Call(
        registerTemplate, cutter, &raised,
        {mesh, ro2ded::Box(Int3(-1000, 0, -1000)), ro2ded::Box(int32_t(1)), ro2ded::Box(int32_t(1))}));
    EXPECT_EQ("", raised);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(before + 1, cutter->templates->get_Count());
    EXPECT_EQ(t, cutter->GetTemplate(before));
    ASSERT_EQ(4, t->verts->get_Length());
    EXPECT_TRUE(Int3::Equal(Int3(2000, 0, 0), t->verts->At(1))) << "moved by the centre offset and the pivot";
    EXPECT_EQ(6, t->tris->get_Length());
    managed_member_table::Call(registerTemplate, cutter, &raised,
                               {nullptr, ro2ded::Box(Int3(0, 0, 0)), ro2ded::Box(int32_t(1)), ro2ded::Box(int32_t(1))});
    EXPECT_EQ(0u, raised.rfind("System.ArgumentNullException:", 0)) << raised;
    EXPECT_EQ(before + 1, cutter->templates->get_Count()) << "a refused mesh adds nothing";

    managed_member_table::ExpectResults(klass, {
                                                   {"PointToWorld",
                                                    nullptr,
                                                    {ro2ded::Box(1500.0), ro2ded::Box(-250.0)},
                                                    ro2ded::Box(Vector3{1500.0f, 0, -250.0f} * 0.001f)},
                                                   {"ClipperPointToInt3",
                                                    nullptr,
                                                    {ro2ded::Box(ClipperLib::IntPoint(1500, -250))},
                                                    ro2ded::Box(Int3(1500, 0, -250))},
                                               });
}
// What a script asks of a tile triangle and of an addition through their
// records: the point of the triangle nearest a point outside it, and the
// addition's centre, turned with its object or only moved.
TEST_F(NavmeshTileCutterTest, AScriptAsksATrianglesNearestPointAndAnAdditionsCentre)
{
    System::ArrayOf<TriangleMeshNode*>* triangles = recast->tiles->At(0)->nodes;
    ASSERT_EQ(2, triangles->get_Length());
    const ro2ded::MethodInfo* closest =
        managed_member_table::FindMember(ro2ded::ClassOf<RecastGraph>(), "ClosestPointOnNode");
    ASSERT_NE(nullptr, closest);
    std::string raised;
    for (int32_t i = 0; i < 2; ++i)
    {
        TriangleMeshNode* node = triangles->At(i);
        const Vector3 far{-3, 4, 1};
        Ro2DedObject* result = managed_member_table::Call(closest, recast, &raised, {node, ro2ded::Box(far)});
        EXPECT_EQ("", raised);
        ASSERT_NE(nullptr, result);
        const Vector3 point = ro2ded::Unbox<Vector3>(result);
        EXPECT_EQ(point, node->ClosestPointOnNode(far)) << "the same as the node's own answer";
        EXPECT_EQ(0.0f, point.y) << "on the tile's plane";
        EXPECT_GE(point.x, 0.0f);
    }
    managed_member_table::Call(closest, recast, &raised, {nullptr, ro2ded::Box(Vector3{})});
    EXPECT_EQ(0u, raised.rfind("System.NullReferenceException:", 0)) << raised;

    auto* addition = Placed<NavmeshAddition>(Vector3{1, 2, 3});
    addition->center = Vector3{1, 0, 0};
    addition->get_transform()->TransformSetRotation(DazazEngine::Quaternion::QuaternionEuler(0, 90, 0));
    const ro2ded::MethodInfo* centre =
        managed_member_table::FindMember(ro2ded::ClassOf<NavmeshAddition>(), "GetCenter");
    ASSERT_NE(nullptr, centre);
    for (const bool turned : {false, true})
    {
        addition->useRotation = turned;
        Ro2DedObject* result = managed_member_table::Call(centre, addition, &raised);
        EXPECT_EQ("", raised);
        ASSERT_NE(nullptr, result);
        const Vector3 c = ro2ded::Unbox<Vector3>(result);
        // A quarter turn about y takes the offset (1, 0, 0) to (0, 0, -1).
        EXPECT_NEAR(turned ? 1.0f : 2.0f, c.x, 1e-5f) << turned;
        EXPECT_NEAR(2.0f, c.y, 1e-5f) << turned;
        EXPECT_NEAR(turned ? 2.0f : 3.0f, c.z, 1e-5f) << turned;
    }
}
} // namespace navmesh_tile_cutter_tests
