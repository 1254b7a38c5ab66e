// Navmesh cutting end to end: a woken manager over a stored two-tile recast
// graph, a cut updater and a navmesh cut in the scene. Moving the cut over
// the graph rebuilds only the tile under it, in one batch of work items run
// by the player loop, and a seeker's path then goes around the cut.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/GraphSerializer.h"
#include "plugins/pathfinding/NavmeshCut.h"
#include "plugins/pathfinding/NavmeshCutUpdater.h"
#include "plugins/pathfinding/NavmeshTileCutter.h"
#include "plugins/pathfinding/NearestNodeConstraint.h"
#include "plugins/pathfinding/Path.h"
#include "plugins/pathfinding/RelevantGraphSurface.h"
#include "plugins/pathfinding/SeekerModifier.h"
#include "plugins/pathfinding/TriangleMeshNode.h"
#include "plugins/pathfinding/recast/RecastGraph.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/ScriptWorld.h"

namespace navmesh_cut_scene_tests
{
using namespace Pathfinding;
using DazazEngine::Vector3;

// Each test wakes its manager through WakeManager after SetUp has emptied the static lists, then
// advances the scene with world.Frame(). Managed objects are held by raw pointers, so collection
// stays off from SetUp to the end of TearDown.
class NavmeshCutSceneTest : public ::testing::Test
{
protected:
    ScriptWorld world;
    GameObjectFactory objects;
    AstarPath* astar = nullptr;

    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests")); }
    void SetUp() override
    {
        ro2ded::DisableCollection();
        world.Start();
        // These lists are static and may still hold entries from an earlier test in the same
        // process.
        NavmeshCut::activeCuts = nullptr;
        NavmeshCut::cutDestroyed = nullptr;
        RelevantGraphSurface::root = nullptr;
    }
    void TearDown() override
    {
        // Scene objects are deleted while the world still runs. The statics are cleared only
        // afterwards, so whatever the deletions leave in them goes too.
        objects.DeleteAll();
        world.Stop();
        for (int32_t i = 0; i < 4; i++)
            TriangleMeshNode::SetNavmeshHolder(i, nullptr);
        NavmeshCut::activeCuts = nullptr;
        NavmeshCut::cutDestroyed = nullptr;
        RelevantGraphSurface::root = nullptr;
        AstarPath::active = nullptr;
        AstarPath::threadInfos = nullptr;
        AstarPath::pathThreads = nullptr;
        AstarPath::pathCoroutine = nullptr;
        // Last, once the statics above no longer point at this test's objects.
        ro2ded::EnableCollection();
    }
    // Adds the component by its scripting type, the way a script class is attached, so the engine
    // drives its messages. The cast relies on T being the very class that was passed.
    template <typename T> static T* AddComponent(GameObject* go)
    {
        return reinterpret_cast<T*>(AddComponentByScriptingType(*go, GetScriptingTypeObject(ro2ded::ClassOf<T>())));
    }
    template <typename T> static System::ArrayOf<T>* Array(const std::vector<T>& items)
    {
        auto* a = System::ArrayOf<T>::New(static_cast<int32_t>(items.size()));
        for (size_t i = 0; i < items.size(); i++)
            a->Data()[i] = items[i];
        return a;
    }

    // Two flat 10 x 10 tiles side by side from the origin, stored and loaded
    // by a manager without path threads; wound clockwise seen from above
    // when asked, as scanned tiles are.
    void WakeManager(bool clockwise = false)
    {
        // A throwaway manager that belongs to no game object; it exists only to build the graph
        // and serialize it.
        AstarPath* maker = ro2ded::New<AstarPath>();
        AstarPath::active = maker;
        maker->data = ro2ded::New<GraphData>();
        maker->data->FindGraphTypes();
        auto* graph = static_cast<RecastGraph*>(maker->data->AddGraphOfType(System::Type::Of<RecastGraph>()));
        graph->cellSize = 1;
        graph->tileSizeX = graph->tileSizeZ = graph->tileSize = 10;
        graph->useTiles = true;
        // Centre 10 and size 20 span x from 0 to 20, and centre 5 with size 10 spans z from 0 to
        // 10: room for exactly two tiles of 10 cells of size 1.
        graph->boundsCenter = Vector3{10, 0.5f, 5};
        graph->boundsSize = Vector3{20, 1, 10};
        graph->tileXCount = 2;
        graph->tileZCount = 1;
        graph->tiles = System::ArrayOf<NavmeshTile*>::New(2);
        // Registered under graph index 0 while the tiles are built and stored, then taken out
        // again below so the loaded copy can use the same index.
        TriangleMeshNode::SetNavmeshHolder(0, graph);
        for (int32_t x = 0; x < 2; x++)
        {
            // ReplaceTile works on a tile that is already there, so each slot first gets an empty
            // one. Both calls pass the same corners because they are relative to the tile: the
            // second square ends up at x 10 to 20. Int3 counts thousandths, so 10000 is 10 units.
            graph->tiles->At(x) = RecastGraph::NewEmptyTile(x, 0);
            graph->ReplaceTile(
                x, 0, Array<Int3>({Int3(0, 0, 0), Int3(10000, 0, 0), Int3(10000, 0, 10000), Int3(0, 0, 10000)}),
                clockwise ? Array<int32_t>({0, 2, 1, 0, 3, 2}) : Array<int32_t>({0, 1, 2, 0, 2, 3}), false);
        }
        System::ArrayOf<uint8_t>* bytes = maker->data->SerializeGraphsWith(GraphSerializerOptions::All());
        TriangleMeshNode::SetNavmeshHolder(0, nullptr);
        // With no active manager left, the assertion at the end shows that the woken one
        // registered itself.
        AstarPath::active = nullptr;

        // Made inactive so that waking waits for Activate; the settings and stored bytes below
        // must be in place by then.
        GameObject* holder = objects.Make("Pathfinding", false);
        astar = AddComponent<AstarPath>(holder);
        // Without path threads the searches advance inside the player loop, so tests get results
        // by running frames.
        astar->threadCountSetting = 0;
        astar->scanOnAwake = false;
        astar->data = ro2ded::New<GraphData>();
        astar->data->SetData(bytes);
        // Makes the manager load the stored graph as it wakes.
        astar->data->cacheAtStartup = true;
        holder->Activate();
        ASSERT_EQ(astar, AstarPath::active);
    }
    // Read anew through the manager each time, as the graph exists only after the stored data is
    // loaded.
    RecastGraph* Graph() { return astar->data->recastGraph; }
};

TEST_F(NavmeshCutSceneTest, AMovedCutRebuildsItsTileAndPathsGoAroundIt)
{
    WakeManager();
    ASSERT_NE(nullptr, Graph());
    ASSERT_EQ(2, Graph()->tiles->get_Length());
    GameObject* updaterObject = objects.Make("Cut updater");
    auto* updater = AddComponent<NavmeshCutUpdater>(updaterObject);
    GameObject* cutObject = objects.Make("Cut", false);
    // The graph covers z from 0 to 10, so at z = -30 the cut's first state touches no tile and
    // both are still the loaded ones when the pointers are taken below.
    cutObject->GetTransform()->SetPosition(Vector3f(15, 0, -30));
    auto* cut = AddComponent<NavmeshCut>(cutObject);
    // Centred on (15, 5) later, 2 by 6 covers x from 14 to 16 and z from 2 to 8; the checks below
    // use these numbers.
    cut->rectangleSize = DazazEngine::Vector2{2, 6};
    cut->height = 4;
    cutObject->Activate();
    // Gives the updater time to start and to record the cut's first state.
    for (int frame = 0; frame < 3; ++frame)
        world.Frame();
    ASSERT_NE(nullptr, updater->cutter) << "started with the manager's recast graph";
    ASSERT_FALSE(cut->RequiresUpdate()) << "its first state was taken";
    // Tiles are compared by pointer: a rebuild puts a new tile object in the slot, an untouched
    // tile keeps its own.
    NavmeshTile* left = Graph()->tiles->At(0);
    NavmeshTile* right = Graph()->tiles->At(1);

    // Over the middle of the right tile: one batch rebuilds that tile only.
    cut->get_transform()->TransformSetPosition(Vector3{15, 0, 5});
    for (int frame = 0; frame < 3; ++frame)
        world.Frame();
    EXPECT_EQ(left, Graph()->tiles->At(0)) << "the untouched tile stays";
    ASSERT_NE(right, Graph()->tiles->At(1));
    NavmeshTile* cutTile = Graph()->tiles->At(1);
    // The flat tile had two triangles; cutting a hole into it has to leave more.
    EXPECT_GT(cutTile->nodes->get_Length(), 2);
    for (TriangleMeshNode* node : *cutTile->nodes)
    {
        const Vector3 p = Int3::ToVector3(node->position);
        EXPECT_FALSE(p.x > 14 && p.x < 16 && p.z > 2 && p.z < 8) << "no triangle inside the cut";
    }

    GameObject* agent = objects.Make("Agent");
    auto* seeker = AddComponent<Seeker>(agent);
    std::vector<Path*> returned;
    // The start is in the left tile and the end in the right one, both at z = 5, so the straight
    // line runs through the middle of the cut. The callback fills a local by reference, which must
    // outlive the request.
    seeker->StartPath(Vector3{2, 0, 5}, Vector3{19, 0, 5},
                      OnPathDelegate::FromLambda([&](Path* p) { returned.push_back(p); }));
    // Stops at the first returned path; the limit of 200 frames turns a search that never returns
    // into a failure instead of a hang.
    for (int frame = 0; frame < 200 && returned.empty(); ++frame)
        world.Frame();
    ASSERT_EQ(1u, returned.size());
    Path* path = returned[0];
    // Must stop the test on failure, because the node list read below is only meaningful for a
    // completed path.
    ASSERT_EQ(Complete, path->GetCompletion()) << (path->GetErrorLog() ? path->GetErrorLog()->ToUtf8() : "");
    bool around = false;
    for (int32_t i = 0; i < path->nodePath->get_Count(); i++)
    {
        const Vector3 p = Int3::ToVector3(path->nodePath->get_Item(i)->position);
        EXPECT_FALSE(p.x > 14 && p.x < 16 && p.z > 2 && p.z < 8);
        // Needs one node level with the cut, within a unit of its x range, but above or below it
        // in z. Without this a path that had no node near the cut would pass too.
        around = around || (p.x > 13 && p.x < 17 && (p.z < 2 || p.z > 8));
    }
    EXPECT_TRUE(around) << "the route passes beside the cut";
}

// The manager's nearest-node query on the loaded tiles measures in the XZ
// plane when the graph or the constraint asks: the node under or nearest to
// the point's column, the point clamped onto it at its own height.
TEST_F(NavmeshCutSceneTest, NearestNodeQueriesInTheXZPlaneFindTheTileBelowThePoint)
{
    WakeManager(true);
    ASSERT_NE(nullptr, Graph());
    // Finds a node by identity and returns -1 when neither tile holds it.
    auto tileOf = [&](GraphNode* node)
    {
        for (int32_t t = 0; t < 2; ++t)
            for (TriangleMeshNode* n : *Graph()->tiles->At(t)->nodes)
                if (n == node)
                    return t;
        return -1;
    };
    auto* xzConstraint = ro2ded::New<NearestNodeConstraint>();
    xzConstraint->distanceInXZ = true;
    // The two ways to ask for XZ distance are tried separately: by the graph's flag with no
    // constraint, or by the constraint in an exhaustive search. The tiles lie at y = 0, yet (15,
    // 3, 5) comes back unchanged because height is kept. Outside points move only sideways: x = 25
    // to 20, and x = -4 to 0.
    const struct
    {
        bool graphXZ;
        bool exhaustive;
        Vector3 point;
        int32_t tile;
        Vector3 clamped;
    } cases[] = {
        {true, false, {15, 3, 5}, 1, {15, 3, 5}}, {true, false, {3, 2, 4}, 0, {3, 2, 4}},
        {true, false, {25, 0, 5}, 1, {20, 0, 5}}, {false, true, {15, 3, 5}, 1, {15, 3, 5}},
        {false, true, {-4, 1, 2}, 0, {0, 1, 2}},
    };
    for (const auto& c : cases)
    {
        // Both switches are written in every case, so none inherits the setting of the one before.
        Graph()->nearestSearchXZOnly = c.graphXZ;
        astar->exhaustiveNearestSearch = c.exhaustive;
        const NNInfo found = astar->GetNearest(c.point, c.exhaustive ? xzConstraint : nullptr);
        ASSERT_NE(nullptr, found.node) << c.point.x << " " << c.point.z;
        EXPECT_EQ(c.tile, tileOf(found.node)) << c.point.x << " " << c.point.z;
        EXPECT_NEAR(c.clamped.x, found.clampedPosition.x, 1e-3f) << c.point.x;
        EXPECT_NEAR(c.clamped.y, found.clampedPosition.y, 1e-3f) << c.point.x;
        EXPECT_NEAR(c.clamped.z, found.clampedPosition.z, 1e-3f) << c.point.x;
    }
}

// The manager lists the scene's relevant surfaces when it wakes, and a scan
// refreshes their positions.
TEST_F(NavmeshCutSceneTest, TheManagerListsRelevantSurfacesAndScansRefreshThem)
{
    GameObject* go = objects.Make("Surface");
    auto* marker = AddComponent<RelevantGraphSurface>(go);
    // Undoes any linking the component did on its own, so finding it as the root afterwards shows
    // that the waking manager listed it.
    RelevantGraphSurface::root = nullptr;
    marker->next = marker->previous = nullptr;
    WakeManager();
    EXPECT_EQ(marker, RelevantGraphSurface::get_Root());
    EXPECT_EQ(nullptr, marker->get_Next());

    // Moved after the manager woke, so the position recorded then is out of date until the scan
    // refreshes it.
    go->GetTransform()->SetPosition(Vector3f(3, 0, 4));
    Graph()->scanEmpty = true;
    {
        // Lives only in this block, so it takes in the scan's log output and nothing after it.
        LogCapture quiet;
        astar->Scan();
    }
    EXPECT_EQ((Vector3{3, 0, 4}), marker->get_Position());
}
} // namespace navmesh_cut_scene_tests
