// A recast graph over a scene written by the writer and loaded back: box
// colliders for the ground and a crate become 2 x 2 tiles stitched across
// their borders, queries find nodes on both sides, portals across a tile
// border lie on it, and the tiles come back from the graph archive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Terrain.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/Heap.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/FunnelModifier.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/GraphSerializer.h"
#include "plugins/pathfinding/GraphUpdateObject.h"
#include "plugins/pathfinding/MeshFileImporter.h"
#include "plugins/pathfinding/PointToPointPath.h"
#include "plugins/pathfinding/RecastMeshObj.h"
#include "plugins/pathfinding/SearchContext.h"
#include "plugins/pathfinding/recast/RecastGraph.h"
#include "tests/support/LoadedScene.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/TempFolder.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace recast_scene_tests
{
using namespace Pathfinding;
using DazazEngine::Vector3;

// Fixture that gives each test a physics manager, one path search context and empty graph data.
// LoadScene fills the world by writing a scene to disk and loading it back, and Graph adds a
// recast graph sized to fit that scene. A test calls LoadScene first when it needs the stock
// scene; the terrain and mesh file tests build their own input instead.
class RecastSceneTest : public EngineWorldTest
{
protected:
    // The order matters: collection goes off before the first managed object is made, because the
    // fixture and the tests hold managed objects through plain pointers, and the physics manager
    // is registered before it wakes.
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        ro2ded::DisableCollection();
        physics = CreateObject<PhysicsManager>();
        SetManagerPtrInContext(kPhysicsManager, physics);
        physics->AwakeAfterLoad(kDefaultAwakeFromLoad);
        astar = ro2ded::New<AstarPath>();
        AstarPath::active = astar;
        // One slot for one thread, matching the context made as thread 0 of 1, so a path can be
        // calculated on the test's own thread.
        AstarPath::threadInfos = System::ArrayOf<PathThreadInfo>::New(1);
        context = ro2ded::New<SearchContext>(0, 1);
        AstarPath::threadInfos->Data()[0] = PathThreadInfo(0, astar, context);
        astar->data = ro2ded::New<GraphData>();
        // Graph() adds its graph by type and the archive test reads graphs back, so the graph
        // types are looked up as soon as the data exists.
        astar->data->FindGraphTypes();
        CreatePathNamePersistentManager();
    }
    // Undoes SetUp roughly backwards: the scene goes while the physics manager is still
    // registered, the manager is unregistered before it is deleted, and collection comes back on
    // once the static pointers are cleared.
    void TearDown() override
    {
        // The holder slots are static and would otherwise keep pointing at this test's graphs when
        // the next test runs.
        for (int32_t i = 0; i < 4; i++)
            TriangleMeshNode::SetNavmeshHolder(i, nullptr);
        // Components go with their game objects; assets on their own.
        std::vector<GameObject*> objects;
        // Sorting finishes before anything is destroyed, because Is<> reads the object, and
        // destroying a game object also frees components that are still listed in loaded.
        std::vector<Object*> assets;
        for (Object* object : loaded)
            if (object != nullptr && object->Is<GameObject>())
                objects.push_back(static_cast<GameObject*>(object));
            else if (object != nullptr && !object->Is<Dazaz::Component>())
                assets.push_back(object);
        for (GameObject* go : objects)
            DestroyGameObjectHierarchy(*go);
        // Assets go last, since the quad mesh is still referenced by the mesh filters until their
        // game objects are gone.
        for (Object* asset : assets)
            Object::Delete(asset);
        loaded.clear();
        CleanupPersistentManager();
        AstarPath::active = nullptr;
        AstarPath::threadInfos = nullptr;
        SetManagerPtrInContext(kPhysicsManager, nullptr);
        Object::Delete(physics);
        ro2ded::EnableCollection();
        EngineWorldTest::TearDown();
    }

    // A 20 x 20 ground box whose top lies at y = 0, a 2 x 2 crate inside
    // tile (1, 1), and a unit sphere far outside on layer 8.
    void LoadScene()
    {
        const std::string path = folder.path() + "/level";
        std::vector<std::pair<SInt64, Object*>> stored;
        std::vector<GameObject*> written;
        // Each stored object takes the next id, so the ids run from 1 to local - 1 without gaps.
        // With three box or sphere objects of 3 entries, one mesh and two quads of 4 entries, that
        // is 1 to 18, and the id list further down is rebuilt from this count alone.
        SInt64 local = 1;
        // Makes a game object with its transform and records both for writing. The transform is
        // added before the position is set, because SetPosition goes through GetTransform.
        auto add = [&](const char* name, Vector3f position, int layer) -> GameObject*
        {
            GameObject* go = static_cast<GameObject*>(
                Object::CreateByType(GameObject::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
            go->SetName(name);
            go->SetLayer(static_cast<UInt32>(layer));
            go->AddComponentInternal(CreateObject<Transform>());
            go->GetTransform()->SetPosition(position);
            stored.push_back({local++, go});
            stored.push_back({local++, go->GetTransform()});
            written.push_back(go);
            return go;
        };
        // The size is the full edge length around the object's position: the ground at y = -0.5
        // with height 1 ends at 0, and the crate at y = 1 with height 2 stands on it from 0 to 2.
        auto box = [&](GameObject* go, Vector3f size)
        {
            BoxCollider* collider = CreateObject<BoxCollider>();
            collider->SetSize(size);
            go->AddComponentInternal(collider);
            stored.push_back({local++, collider});
        };
        box(add("Ground", Vector3f(0, -0.5f, 0), 0), Vector3f(20, 1, 20));
        box(add("Crate", Vector3f(5, 1, 5), 0), Vector3f(2, 2, 2));
        GameObject* ball = add("Ball", Vector3f(100, 0, 100), 8);
        SphereCollider* sphere = CreateObject<SphereCollider>();
        sphere->SetRadius(0.5f);
        ball->AddComponentInternal(sphere);
        stored.push_back({local++, sphere});
        // Two rendered quads sharing one mesh, on layer 3.
        Mesh* quad = CreateObject<Mesh>();
        const Vector3f corners[4] = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}};
        const UInt32 indices[6] = {0, 1, 2, 0, 2, 3};
        quad->SetVertices(corners, 4);
        // Two triangles over four corners, split along the diagonal from corner 0 to corner 2.
        EXPECT_TRUE(quad->SetIndices(indices, 6, 0, kPrimitiveTriangles));
        stored.push_back({local++, quad});
        for (float x : {-4.0f, 4.0f})
        {
            GameObject* go = add("Quad", Vector3f(x, 0.1f, -4), 3);
            MeshFilter* filter = CreateObject<MeshFilter>();
            go->AddComponentInternal(filter);
            // Both filters point at the same mesh object, which the collection test relies on when
            // it expects the two entries to share one vertex array.
            filter->SetSharedMesh(quad);
            stored.push_back({local++, filter});
            MeshRenderer* renderer = CreateObject<MeshRenderer>();
            go->AddComponentInternal(renderer);
            stored.push_back({local++, renderer});
        }
        // Activation waits until every component is attached, so each object becomes active
        // complete.
        for (GameObject* go : written)
            go->Activate();
        ASSERT_TRUE(WriteObjectsToFile(core::string(path.c_str()), stored));
        // The originals are destroyed once written, so the graph finds just the loaded copies and
        // no collider or renderer counts twice. The mesh is an asset, not a component, and needs
        // its own delete.
        for (GameObject* go : written)
            DestroyGameObjectHierarchy(*go);
        Object::Delete(quad);
        std::vector<SInt64> locals;
        for (SInt64 i = 1; i < local; ++i)
            locals.push_back(i);
        // The loader gets the same consecutive ids that were written and must hand back one entry
        // for each; users of loaded still check entries for null.
        loaded = LoadAndWakeSceneObjects(path.c_str(), locals.data(), static_cast<int>(locals.size()));
        ASSERT_EQ(locals.size(), loaded.size());
        // Keeps the wrapper of the one sphere collider for the test that rasterizes a collider
        // directly.
        for (Object* object : loaded)
            if (object != nullptr && object->Is<SphereCollider>())
                sphereCollider = static_cast<DazazEngine::Collider*>(GetScriptingWrapper(object));
    }

    // Adds a graph over x and z from -10 to 10. 20 units at 0.25 per cell make 80 cells, and 40
    // cells per tile give 2 x 2 tiles of 10 units, with borders at x = 0 and z = 0. Many expected
    // values in the tests rest on these numbers.
    RecastGraph* Graph()
    {
        auto* graph = static_cast<RecastGraph*>(astar->data->AddGraphOfType(System::Type::Of<RecastGraph>()));
        // Colliders on and render meshes off keeps the two quads out of the navmesh; tests that
        // want them switch the flags themselves.
        graph->rasterizeMeshes = false;
        graph->rasterizeColliders = true;
        graph->boundsCenter = Vector3{0, 1, 0};
        graph->boundsSize = Vector3{20, 6, 20};
        graph->cellSize = 0.25f;
        graph->cellHeight = 0.05f;
        graph->useTiles = true;
        graph->tileSize = 40;
        return graph;
    }

    TempFolder folder;
    PhysicsManager* physics = nullptr;
    AstarPath* astar = nullptr;
    SearchContext* context = nullptr;
    // The fixture owns these objects and TearDown destroys them. A test that destroys one earlier
    // must take it out of this list first.
    std::vector<Object*> loaded;
    // Set by LoadScene, null before it.
    DazazEngine::Collider* sphereCollider = nullptr;
};

// Runs the whole chain on one scan: tiles and links, point queries, a portal, a path with the
// funnel, then the archive. Later parts reuse the node count and the graph from the earlier ones.
TEST_F(RecastSceneTest, CollidersBecomeStitchedTilesThatAnswerQueriesAndLoadBack)
{
    LoadScene();
    RecastGraph* graph = Graph();
    {
        // Captures what the scan logs, for the length of this block.
        LogCapture quiet;
        graph->ScanInternal(nullptr);
    }
    ASSERT_EQ(2, graph->tileXCount);
    ASSERT_EQ(2, graph->tileZCount);
    int32_t nodes = 0;
    int32_t crossing = 0;
    graph->ForEachNode(
        [&](GraphNode* g)
        {
            auto* node = static_cast<TriangleMeshNode*>(g);
            // The graph is the first one added to fresh data, so its index is 0.
            EXPECT_EQ(0u, node->GetGraphIndex());
            nodes++;
            // A node's tile is read from its first vertex index, so a link whose two ends give
            // different tiles crosses a border.
            for (GraphNode* other : *node->connections)
                if (RecastGraph::GetTileIndex(static_cast<TriangleMeshNode*>(other)->vertex0) !=
                    RecastGraph::GetTileIndex(node->vertex0))
                    crossing++;
        });
    // Checked tile by tile, as a total count would not show that one tile came out empty.
    for (int32_t i = 0; i < 4; i++)
        EXPECT_GT(graph->tiles->At(i)->nodes->get_Length(), 0) << i;
    EXPECT_GT(crossing, 0) << "stitched across the borders";

    // On the ground on either side of the border at x = 0; nothing on top
    // of the crate's middle is walkable ground at height 0.
    for (const Vector3& p : {Vector3{-3, 0, -3}, Vector3{3, 0, -3}, Vector3{-3, 0, 3}})
    {
        const NNInfo near = graph->GetNearest(p, nullptr, nullptr);
        ASSERT_NE(nullptr, near.node);
        EXPECT_NEAR(0.0f, near.clampedPosition.y, 0.1f);
        // The clamped point keeps its x when the query lies over a node; over a hole or off the
        // mesh it would move to the nearest edge.
        EXPECT_NEAR(p.x, near.clampedPosition.x, 0.01f);
        EXPECT_EQ(near.node, graph->PointOnNavmesh(p, nullptr));
    }
    // x = -30 is 20 units beyond the ground's edge at -10, so no node contains the point.
    EXPECT_EQ(nullptr, graph->PointOnNavmesh(Vector3{-30, 0, 0}, nullptr));

    // A portal across the border at x = 0 lies on it.
    bool portal = false;
    graph->ForEachNode(
        [&](GraphNode* g)
        {
            auto* node = static_cast<TriangleMeshNode*>(g);
            for (GraphNode* other : *node->connections)
            {
                auto* next = static_cast<TriangleMeshNode*>(other);
                const Int2 a = graph->GetTileCoordinatesOwn(RecastGraph::GetTileIndex(node->vertex0));
                const Int2 b = graph->GetTileCoordinatesOwn(RecastGraph::GetTileIndex(next->vertex0));
                // Keeps pairs in the same row but in different columns. With two columns these
                // meet at x = 0. The y of a tile coordinate counts along z. After the first portal
                // is checked, the remaining pairs are skipped.
                if (portal || a.y != b.y || a.x == b.x)
                    continue;
                auto* left = ro2ded::New<System::Collections::Generic::List<Vector3>>();
                auto* right = ro2ded::New<System::Collections::Generic::List<Vector3>>();
                // The call can succeed without adding points, so an empty list moves on to the
                // next pair instead of failing.
                ASSERT_TRUE(static_cast<GraphNode*>(node)->TryGetPortal(next, left, right, false));
                if (left->get_Count() == 0)
                    continue;
                EXPECT_NEAR(0.0f, left->At(0).x, 0.002f);
                EXPECT_NEAR(0.0f, right->At(0).x, 0.002f);
                // Different z values at the two ends mean the portal has width and is not a single
                // point.
                EXPECT_NE(left->At(0).z, right->At(0).z);
                portal = true;
            }
        });
    EXPECT_TRUE(portal);

    // A path from tile (0, 0) to tile (1, 1) round the crate, pulled taut
    // through the portals on both borders.
    const Vector3 start{-6, 0, -6}, end{7.5f, 0, 7.5f};
    auto* path = PointToPointPath::Construct(start, end, nullptr, nullptr);
    // The path is driven by hand through its stages on this thread, using the context from SetUp:
    // prepare, initialize, step until finished, clean up.
    path->PrepareBase(context);
    path->Prepare();
    // Prepare can already finish the path, for instance with an error, and then there is nothing
    // to initialize or step.
    if (!path->IsFinished())
        path->Initialize();
    while (!path->IsFinished())
        path->CalculateStep(int64_t(1) << 62);
    path->Cleanup();
    ASSERT_EQ(Complete, path->GetCompletion()) << (path->GetErrorLog() ? path->GetErrorLog()->ToUtf8() : "");
    auto* first = static_cast<TriangleMeshNode*>(path->nodePath->At(0));
    auto* last = static_cast<TriangleMeshNode*>(path->nodePath->At(path->nodePath->get_Count() - 1));
    // Tile index is row times 2 plus column. The start at -6, -6 lies in column 0, row 0, so tile
    // 0; the end at 7.5, 7.5 lies in column 1, row 1, so 1 * 2 + 1 = 3.
    EXPECT_EQ(0, RecastGraph::GetTileIndex(first->vertex0));
    EXPECT_EQ(3, RecastGraph::GetTileIndex(last->vertex0));
    ro2ded::New<FunnelModifier>()->ApplyOwn(path);
    System::Collections::Generic::List<Vector3>* points = path->vectorPath;
    // Start and end both lie on the line x = z, which passes through the crate's centre at (5, 5).
    // Two points alone would be that straight line, so a correct path needs at least one corner
    // between them.
    ASSERT_GT(points->get_Count(), 2) << "the straight line runs through the crate";
    for (int32_t i = 0; i < points->get_Count(); i++)
    {
        const Vector3 p = points->At(i);
        // Never through the crate (x and z 4..6, grown by the agent).
        EXPECT_FALSE(p.x > 3.6f && p.x < 6.4f && p.z > 3.6f && p.z < 6.4f) << i << ": " << p.x << ", " << p.z;
    }
    // Claim and release use the same owner, so they balance.
    path->AddClaim(astar);
    path->Release(astar, false);

    // Through the graph archive: the same tiles and nodes.
    System::ArrayOf<uint8_t>* bytes = astar->data->SerializeGraphsWith(GraphSerializerOptions::All());
    // Fresh data replaces the old on the manager, so what is checked from here on was rebuilt from
    // the bytes. The graph types are looked up again because the new data starts without them.
    auto* loadedData = ro2ded::New<GraphData>();
    astar->data = loadedData;
    loadedData->FindGraphTypes();
    loadedData->DeserializeGraphs(bytes);
    RecastGraph* back = loadedData->recastGraph;
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(0.25f, back->cellSize);
    EXPECT_TRUE(back->rasterizeColliders);
    int32_t backNodes = 0;
    back->ForEachNode([&](GraphNode*) { backNodes++; });
    // Compared with the count taken right after the scan.
    EXPECT_EQ(nodes, backNodes);
    // The loaded graph answers a query without being scanned again, so the archive carried the
    // tiles and not just the settings.
    const NNInfo again = back->GetNearest(Vector3{3, 0, -3}, nullptr, nullptr);
    ASSERT_NE(nullptr, again.node);
    EXPECT_NEAR(3.0f, again.clampedPosition.x, 0.01f);
}

// A graph update through the manager rebuilds the touched tile from the
// scene as it is now: with the crate gone, the ground under it becomes
// walkable navmesh; the other tiles stay as they were.
TEST_F(RecastSceneTest, AManagerUpdateRebuildsTheTouchedTileFromTheSceneAsItIsNow)
{
    LoadScene();
    RecastGraph* graph = Graph();
    {
        LogCapture quiet;
        // Scans through the manager, the same way the update below reaches the graph.
        astar->Scan();
    }
    ASSERT_EQ(4, graph->tiles->get_Length());
    // True when the nearest navmesh point is p itself. Over the crate's hole the nearest point
    // shifts sideways to an edge and fails on x or z; a surface on the crate's top at y = 2 would
    // match x and z but fail on height.
    auto groundUnder = [&](Vector3 p)
    {
        const NNInfo near = graph->GetNearest(p, nullptr, nullptr);
        return near.node != nullptr && std::fabs(near.clampedPosition.x - p.x) < 0.01f &&
               std::fabs(near.clampedPosition.z - p.z) < 0.01f && std::fabs(near.clampedPosition.y) < 0.1f;
    };
    const Vector3 underCrate{5, 0, 5};
    ASSERT_FALSE(groundUnder(underCrate));
    // Remembers the tile objects themselves, so a rebuilt tile shows up as a different pointer at
    // the same index.
    std::vector<NavmeshTile*> before(graph->tiles->begin(), graph->tiles->end());
    // The crate is deactivated, not destroyed, so its entry in loaded stays valid for TearDown.
    for (Object* object : loaded)
        if (object != nullptr && object->Is<GameObject>() &&
            std::string(static_cast<GameObject*>(object)->GetName()) == "Crate")
            static_cast<GameObject*>(object)->Deactivate(kNormalDeactivate);

    // The box around (5, 1, 5) stays well inside tile (1, 1), which covers 0 to 10 on both axes,
    // so no neighbouring tile is touched.
    auto* update = ro2ded::New<GraphUpdateObject>(DazazEngine::Bounds{Vector3{5, 1, 5}, Vector3{2, 2, 2}});
    {
        LogCapture quiet;
        astar->UpdateGraphs(update);
        // Carries out the queued update now, so the checks below see its result.
        astar->FlushGraphUpdates();
    }
    EXPECT_TRUE(groundUnder(underCrate)) << "the crate's footprint is ground now";
    int32_t replaced = 0;
    for (int32_t i = 0; i < 4; i++)
        replaced += graph->tiles->At(i) != before[static_cast<size_t>(i)] ? 1 : 0;
    EXPECT_EQ(1, replaced) << "only the crate's tile";
    EXPECT_TRUE(groundUnder(Vector3{-3, 0, -3}));
}

// Calls the collecting and rasterizing steps directly, without a scan. The flags and the layer
// mask change between calls on the same graph, so each block depends on the settings left by the
// one before.
TEST_F(RecastSceneTest, GeometryIsCollectedByLayerAndCollidersBecomeMeshes)
{
    LoadScene();
    RecastGraph* graph = Graph();
    System::Collections::Generic::List<ExtraMesh>* meshes = nullptr;
    // The list is an output: it starts as null here, and each later call leaves just its own
    // results in it, which is why the count below is 2 again and not 4.
    EXPECT_TRUE(graph->CollectMeshes(graph->GetBounds(), meshes));
    EXPECT_EQ(2, meshes->get_Count()) << "the ground and the crate; the ball lies outside";

    // Render meshes by layer: the two quads, sharing their arrays.
    graph->rasterizeColliders = false;
    graph->rasterizeMeshes = true;
    graph->layerMask = 1 << 3;
    EXPECT_TRUE(graph->CollectMeshes(graph->GetBounds(), meshes));
    ASSERT_EQ(2, meshes->get_Count());
    // Entries from render meshes keep their source mesh; the terrain test expects null here for a
    // height field.
    EXPECT_NE(nullptr, meshes->At(0).original);
    EXPECT_EQ(meshes->At(0).vertices, meshes->At(1).vertices);
    EXPECT_EQ(4, meshes->At(0).vertices->get_Length());
    // The order of the two quads is left open, so the test checks sum and distance: -4 + 4 = 0 and
    // |-4 - 4| = 8.
    const float x0 = meshes->At(0).bounds.get_center().x, x1 = meshes->At(1).bounds.get_center().x;
    EXPECT_NEAR(0.0f, x0 + x1, 0.01f) << "renderer bounds at x = -4 and 4";
    EXPECT_NEAR(8.0f, std::fabs(x0 - x1), 0.01f);
    graph->rasterizeColliders = true;

    // With an empty mask both sources are switched on but nothing qualifies: the call returns
    // false, the list is empty and one warning is logged.
    graph->layerMask = 0;
    {
        LogCapture log;
        EXPECT_FALSE(graph->CollectMeshes(graph->GetBounds(), meshes));
        EXPECT_EQ(0, meshes->get_Count());
        EXPECT_EQ(1, log.CountMessages("found no meshes", kLogTypeWarning));
    }

    // A sphere of radius 0.5: n = round(10 * sqrt(0.866)) = 9 rows.
    ASSERT_NE(nullptr, sphereCollider);
    const ExtraMesh ball = graph->RasterizeCollider(sphereCollider);
    ASSERT_NE(nullptr, ball.vertices);
    // 9 rows of 9 points plus 2 poles make 83 vertices. The two caps have 9 triangles each and the
    // 8 bands between rows have 18 each: 18 + 144 = 162.
    EXPECT_EQ(83, ball.vertices->get_Length());
    EXPECT_EQ(162 * 3, ball.triangles->get_Length());
    EXPECT_EQ(ball.vertices, graph->RasterizeCollider(sphereCollider).vertices) << "shared while collecting";
    EXPECT_EQ(1, graph->capsuleCache->get_Count());
    // A cached capsule only nearly as flat as the sphere, by the engine's
    // approximate equality (relative 1e-6), is not the sphere's mesh.
    graph->capsuleCache->Clear();
    // The planted entry has the sphere's row count and array sizes, so its height is the one thing
    // that sets it apart. The relative tolerance at 5e-7 is about 5e-13, far below the difference
    // from 0, so it must not match; an absolute 1e-6 would have let it through.
    auto* nearSphere = ro2ded::New<CapsuleCache>();
    nearSphere->rows = 9;
    nearSphere->height = 5e-7f;
    nearSphere->verts = System::ArrayOf<Vector3>::New(83);
    nearSphere->tris = System::ArrayOf<int32_t>::New(162 * 3);
    graph->capsuleCache->Add(nearSphere);
    EXPECT_NE(nearSphere->verts, graph->RasterizeCollider(sphereCollider).vertices);
    // The planted entry and the mesh newly built for the sphere.
    EXPECT_EQ(2, graph->capsuleCache->get_Count());
    graph->capsuleCache->Clear();

    // A 513 x 513 height field sampled every third step.
    std::vector<float> heights(513 * 513, 0.5f);
    // The last sample alone is raised to 1. With a height of 10 the last vertex is at y = 10 if
    // index 512 is really sampled, and at 5 if any other sample is taken.
    heights[512 * 513 + 512] = 1;
    const ExtraMesh field = RecastGraph::TerrainMesh(heights.data(), 513, 513, 3, Vector3{1, 1, 1},
                                                     Vector3{512, 10, 512}, Vector3{0, 0, 0});
    // Steps of 3 reach index 510 after 170 cells; the 171st would land on 513 and is clamped to
    // 512. That makes 171 cells and 172 vertices a side, with 6 indices per cell.
    EXPECT_EQ(172 * 172, field.vertices->get_Length());
    EXPECT_EQ(171 * 171 * 6, field.triangles->get_Length());
    EXPECT_EQ((Vector3{512, 10, 512}), field.vertices->At(172 * 172 - 1)) << "the last row samples index 512";
}
// A marked object is collected once, through its marker and with its area:
// a marked renderer by its mesh, a marked collider as a collider mesh; a
// marker whose object lost both is logged and skipped.
TEST_F(RecastSceneTest, MarkedObjectsAreCollectedOnceWithTheirMarkersArea)
{
    // Both registries are static, so they are emptied before the scene loads and no marker from
    // elsewhere can be collected.
    RecastMeshObj::staticTree = nullptr;
    RecastMeshObj::dynamicObjects = nullptr;
    LoadScene();
    GameObject* markedQuad = nullptr;
    GameObject* crate = nullptr;
    for (Object* object : loaded)
        if (GameObject* go = dynamic_cast<GameObject*>(object))
        {
            // Two objects are called Quad; the one at x = 4 gets the marker, and the one at x = -4
            // stays an ordinary scene mesh.
            if (go->GetName() == core::string("Quad") && go->GetTransform()->GetPosition().x > 0)
                markedQuad = go;
            else if (go->GetName() == core::string("Crate"))
                crate = go;
        }
    ASSERT_NE(nullptr, markedQuad);
    ASSERT_NE(nullptr, crate);
    // Adds a marker component, then sets its fields. The fields change after the component is
    // added, so it is taken out and registered again with the new values.
    auto mark = [](GameObject* go, int32_t area, bool dynamic)
    {
        auto* marker = reinterpret_cast<RecastMeshObj*>(
            AddComponentByScriptingType(*go, GetScriptingTypeObject(ro2ded::ClassOf<RecastMeshObj>())));
        marker->area = area;
        marker->dynamic = dynamic;
        // Registered again as static or dynamic.
        marker->OnDisable();
        marker->OnEnable();
        return marker;
    };
    // One dynamic and one static marker, so both registries are searched.
    mark(markedQuad, 5, true);
    mark(crate, 7, false);

    RecastGraph* graph = Graph();
    graph->rasterizeColliders = false;
    graph->rasterizeMeshes = true;
    // The crate is on layer 0 and colliders are off, so neither the mask nor the flags would bring
    // it in; it can come through its marker alone.
    graph->layerMask = 1 << 3;
    System::Collections::Generic::List<ExtraMesh>* meshes = nullptr;
    EXPECT_TRUE(graph->CollectMeshes(graph->GetBounds(), meshes));
    // The unmarked quad from the scene's render meshes, then the markers'.
    ASSERT_EQ(3, meshes->get_Count());
    std::vector<std::pair<float, int32_t>> found;
    for (int32_t i = 0; i < meshes->get_Count(); i++)
        found.push_back({meshes->At(i).bounds.get_center().x, meshes->At(i).area});
    EXPECT_NEAR(-4.0f, found[0].first, 0.01f);
    EXPECT_EQ(0, found[0].second);
    // Sorts just the two marker entries by x, since the order of static and dynamic markers is not
    // part of the contract. Entry 0 stays where it is, because scene meshes are expected before
    // marked ones.
    std::sort(found.begin() + 1, found.end());
    EXPECT_NEAR(4.0f, found[1].first, 0.01f);
    EXPECT_EQ(5, found[1].second) << "the marked quad, with its marker's area";
    EXPECT_NEAR(5.0f, found[2].first, 0.01f);
    EXPECT_EQ(7, found[2].second) << "the marked crate's collider";

    // The crate loses its collider: its static marker is still found, and
    // skipped with an error naming the object.
    BoxCollider* crateBox = crate->QueryComponent<BoxCollider>();
    // Taken out of loaded before it is destroyed, or TearDown would read a deleted object.
    loaded.erase(std::find(loaded.begin(), loaded.end(), crateBox));
    DazazEngine::Object::ObjectDestroyImmediate(static_cast<DazazEngine::Object*>(GetScriptingWrapper(crateBox)));
    LogCapture log;
    EXPECT_TRUE(graph->CollectMeshes(graph->GetBounds(), meshes));
    // The unmarked quad and the marked quad remain; the call still succeeds although one marker
    // was skipped.
    EXPECT_EQ(2, meshes->get_Count());
    EXPECT_EQ(1, log.CountMessages("\"Crate\"", kLogTypeError));
}

// Snapping takes the union of everything collectable, wherever it lies, and
// leaves the bounds alone when nothing is.
TEST_F(RecastSceneTest, SnappedBoundsCoverAllCollectableGeometry)
{
    LoadScene();
    RecastGraph* graph = Graph();
    // Snapping looks past the graph's current bounds, since the ball at 100 lies far outside them
    // and is still included. On x the union runs from -10 to 100.5: centre 90.5 / 2 = 45.25, size
    // 110.5. On y it runs from the ground's underside at -1 to the crate's top at 2: centre 0.5,
    // size 3.
    graph->SnapBoundsToScene();
    // The ground (-10..10, -1..0), the crate (4..6, 0..2) and the ball far out (99.5..100.5).
    EXPECT_NEAR(45.25f, graph->boundsCenter.x, 1e-3f);
    EXPECT_NEAR(0.5f, graph->boundsCenter.y, 1e-3f);
    EXPECT_NEAR(45.25f, graph->boundsCenter.z, 1e-3f);
    EXPECT_NEAR(110.5f, graph->boundsSize.x, 1e-3f);
    EXPECT_NEAR(3.0f, graph->boundsSize.y, 1e-3f);
    EXPECT_NEAR(110.5f, graph->boundsSize.z, 1e-3f);

    graph->layerMask = 1 << 8;
    graph->SnapBoundsToScene();
    EXPECT_NEAR(100.0f, graph->boundsCenter.x, 1e-3f) << "the ball alone";
    EXPECT_NEAR(1.0f, graph->boundsSize.y, 1e-3f);

    graph->layerMask = 0;
    // Saved after the ball snap, to show that the failed snap below changes neither value.
    const Vector3 centre = graph->boundsCenter, size = graph->boundsSize;
    {
        LogCapture log;
        graph->SnapBoundsToScene();
        EXPECT_EQ(1, log.CountMessages("found no meshes", kLogTypeWarning));
    }
    EXPECT_EQ(centre, graph->boundsCenter);
    EXPECT_EQ(size, graph->boundsSize);
}

// Line casts walk the stitched tiles: along the ground across a tile border
// nothing is hit, through the crate's hole or off the ground's edge the cast
// stops on the eroded edge.
TEST_F(RecastSceneTest, LineCastsCrossTileBordersAndStopAtEdges)
{
    LoadScene();
    RecastGraph* graph = Graph();
    {
        LogCapture quiet;
        graph->ScanInternal(nullptr);
    }
    // Both ends lie near z = -6, so the cast runs along x from tile 0 into tile 1 and stays clear
    // of the crate, which begins at z = 4.
    const Vector3 a{-6.07f, 0, -6.03f}, b{6.11f, 0, -6.03f};
    EXPECT_FALSE(graph->LinecastPlain(a, b));
    GraphNode* hint = graph->GetNearest(a, nullptr, nullptr).node;
    ASSERT_NE(nullptr, hint);
    EXPECT_FALSE(graph->LinecastHint(a, b, hint));
    auto* trace = ro2ded::New<System::Collections::Generic::List<GraphNode*>>();
    GraphHitInfo hit;
    // The trace lists the nodes walked through, starting with the node given as the hint and
    // ending with the one that contains b.
    EXPECT_FALSE(graph->LinecastTrace(a, b, hint, hit, trace));
    ASSERT_GT(trace->get_Count(), 1);
    EXPECT_EQ(hint, trace->At(0));
    const auto tileOf = [](GraphNode* n)
    { return RecastGraph::GetTileIndex(static_cast<TriangleMeshNode*>(n)->vertex0); };
    EXPECT_EQ(0, tileOf(trace->At(0)));
    EXPECT_EQ(1, tileOf(trace->At(trace->get_Count() - 1))) << "the trace ends in the next tile";
    EXPECT_TRUE(graph->ContainsPoint(static_cast<TriangleMeshNode*>(trace->At(trace->get_Count() - 1)), b));

    struct Case
    {
        Vector3 from, to;
        Vector3 point; // where the walkable surface ends
        float tolerance;
    };
    // The walkable surface ends about 0.5 before each obstacle: the crate's side at x = 4 gives
    // 3.5 and the ground's edge at z = -10 gives -9.5. The second cast starts where all four tiles
    // meet.
    const Case cases[] = {
        {{-6, 0, 5}, {8, 0, 5}, {3.5f, 0, 5}, 0.3f},   // into the crate's hole
        {{0, 0, 0}, {0, 0, -20}, {0, 0, -9.5f}, 0.3f}, // over the ground's edge
    };
    for (const Case& c : cases)
    {
        GraphHitInfo h;
        EXPECT_TRUE(graph->LinecastHit(c.from, c.to, graph->GetNearest(c.from, nullptr, nullptr).node, h));
        EXPECT_NEAR(c.point.x, h.point.x, c.tolerance) << c.to.x;
        EXPECT_NEAR(c.point.z, h.point.z, c.tolerance) << c.to.z;
        // The plain form must report a hit too, without being given a start node.
        EXPECT_TRUE(graph->LinecastPlain(c.from, c.to));
    }
}
// A terrain becomes one height-field mesh of every s-th sample, placed at the
// terrain, and its trees become boxes or their prefab's collider.
TEST_F(RecastSceneTest, TerrainsAndTheirTreesAreCollected)
{
    // Height arrays are made of the common float class, filled by the shell's
    // scripting manager.
    GetCommonScriptingClasses().floatClass = ro2ded::ClassOf<float>();
    TerrainData* data = CreateObject<TerrainData>();
    Heightmap& map = data->GetHeightmap();
    map.SetScale(Vector3f(2, 10, 3));
    // Gives 17 samples a side, so 16 steps. At a scale of 2 and 3 the terrain measures 32 by 48,
    // with 10 as full height.
    map.SetResolution(0);
    // One raised sample, at x = 8 and z = 4. The two differ so that swapping the axes would show
    // up.
    map.SetRawHeight(8, 4, 16000);
    GameObjectFactory objects;
    GameObject* crate = objects.Make("Crate");
    BoxCollider* crateBox = CreateObject<BoxCollider>();
    crateBox->SetCenter(Vector3f(0, 0.5f, 0));
    crateBox->SetSize(Vector3f(1, 1, 1));
    crate->AddComponentInternal(crateBox);
    TreeDatabase& trees = data->GetTreeDatabase();
    // One prototype for each case: a prefab without a collider, an instance id that belongs to no
    // object, and a prefab with a box collider.
    TreePrototype plain, gone, withCollider;
    plain.prefab = PPtr<GameObject>(objects.Make("Plain"));
    gone.prefab = PPtr<GameObject>::FromInstanceID(InstanceID(123456));
    withCollider.prefab = PPtr<GameObject>(crate);
    trees.GetTreePrototypes() = {plain, gone, withCollider};
    for (int32_t prototype : {0, 1, 2})
    {
        TreeInstance tree{};
        // A tree's place is a fraction of the terrain's size: 0.25 * 32 = 8 and 0.5 * 48 = 24.
        // Added to the terrain at (4, 1, 6), the tree stands at (12, 1, 30).
        tree.position = Vector3f(0.25f, 0, 0.5f);
        tree.widthScale = 2;
        tree.heightScale = 3;
        tree.index = prototype;
        trees.GetInstances().push_back(tree);
    }
    {
        LogCapture noShaders;
        GameObject* go = objects.Make("Terrain");
        go->GetTransform()->SetPosition(Vector3f(4, 1, 6));
        Terrain* terrain = CreateObject<Terrain>();
        terrain->Reset();
        go->AddComponentInternal(terrain);
        terrain->SetTerrainData(PPtr<TerrainData>(data));
        GameObject* bare = objects.Make("Bare terrain");
        // A terrain without data must add nothing; the count of 3 below leaves no room for it.
        Terrain* withoutData = CreateObject<Terrain>();
        withoutData->Reset();
        bare->AddComponentInternal(withoutData);
    }

    RecastGraph* graph = Graph();
    // Turns off scene colliders, yet the tree whose prefab has a box collider is still collected
    // through the terrain.
    graph->rasterizeColliders = false;
    graph->terrainSampleSize = 4;
    DazazEngine::Bounds everywhere{};
    everywhere.BoundsConstruct(Vector3{0, 0, 0}, Vector3{1000, 1000, 1000});
    System::Collections::Generic::List<ExtraMesh>* meshes = nullptr;
    ASSERT_TRUE(graph->CollectMeshes(everywhere, meshes));
    ASSERT_EQ(3, meshes->get_Count()) << "the terrain, a plain tree and the crate tree; the gone prefab is skipped";

    // 17 samples every 4th: 5 cells a side, the last row clamped to sample 16.
    const Vector3 size = static_cast<DazazEngine::TerrainData*>(GetScriptingWrapper(data))->get_size();
    EXPECT_EQ((Vector3{32, 10, 48}), size);
    const ExtraMesh& field = meshes->At(0);
    EXPECT_EQ(nullptr, field.original);
    // 6 vertices a side, at samples 0, 4, 8, 12, 16 and 16 again, because the step to 20 is
    // clamped.
    ASSERT_EQ(36, field.vertices->get_Length());
    EXPECT_EQ(5 * 5 * 6, field.triangles->get_Length());
    EXPECT_EQ((Vector3{4, 1, 6}), field.vertices->At(0));
    EXPECT_EQ((Vector3{36, 1, 54}), field.vertices->At(35));
    // Sample (8, 4) is step (2, 1) at a spacing of 4. Vertices run along z first, 6 to each x, so
    // its index is 2 * 6 + 1 = 13.
    const Vector3 raised = field.vertices->At(2 * 6 + 1);
    EXPECT_EQ(4 + 2 * 8, raised.x) << "the column is the sample's x";
    EXPECT_EQ(6 + 3 * 4, raised.z) << "the row is the sample's z";
    EXPECT_NEAR(1 + 10 * 16000.0f / 32766.0f, raised.y, 0.01f);
    // The bounds are the terrain's full box, not the range of its heights: the position (4, 1, 6)
    // plus half the size (16, 5, 24).
    EXPECT_EQ((Vector3{20, 6, 30}), field.bounds.get_center());
    EXPECT_EQ(size, field.bounds.get_size());

    // Trees stand at the terrain's position plus their place times its size.
    const ExtraMesh& plainTree = meshes->At(1);
    EXPECT_EQ(graph->boxVertices, plainTree.vertices);
    EXPECT_EQ((Vector3{12, 1, 30}), plainTree.bounds.get_center());
    EXPECT_EQ((Vector3{2, 3, 2}), plainTree.bounds.get_size());
    // A corner of the shared unit box lands half the tree's size from its centre: 12 + 1, 1 + 1.5
    // and 30 + 1.
    EXPECT_EQ((Vector3{13, 2.5f, 31}), plainTree.matrix.Matrix4x4MultiplyPoint3x4(Vector3{1, 1, 1}));
    const ExtraMesh& crateTree = meshes->At(2);
    EXPECT_EQ(graph->boxVertices, crateTree.vertices);
    // The collider's centre offset of 0.5 is scaled by the tree's height of 3, which lifts the
    // centre by 1.5 from y = 1 to 2.5.
    EXPECT_EQ((Vector3{12, 2.5f, 30}), crateTree.bounds.get_center()) << "bounds from the transformed box";
    EXPECT_EQ((Vector3{2, 3, 2}), crateTree.bounds.get_size());

    graph->rasterizeTrees = false;
    ASSERT_TRUE(graph->CollectMeshes(everywhere, meshes));
    EXPECT_EQ(1, meshes->get_Count());
    DazazEngine::Bounds elsewhere{};
    // The box covers -105 to -95 on x and z, while the terrain starts at 4 and 6.
    elsewhere.BoundsConstruct(Vector3{-100, 0, -100}, Vector3{10, 10, 10});
    {
        LogCapture log;
        EXPECT_FALSE(graph->CollectMeshes(elsewhere, meshes)) << "the terrain's box lies outside";
    }
    graph->rasterizeTerrain = false;
    {
        LogCapture log;
        EXPECT_FALSE(graph->CollectMeshes(everywhere, meshes));
    }
    // These objects were not loaded by LoadScene, so TearDown does not know them. The terrain
    // objects go before the data they refer to.
    objects.DeleteAll();
    Object::Delete(data);
}
// An imported mesh file becomes an engine mesh: a vertex per face corner and
// the faces fanned into triangles.
TEST_F(RecastSceneTest, AnImportedMeshFileBuildsAnEngineMesh)
{
    // The first corner alone names a texture coordinate, so a face may mix corners with and
    // without one. File indices start at 1 and mesh indices at 0, so the face 1 2 3 4 becomes 0 1
    // 2 and 0 2 3.
    DazazEngine::Mesh* mesh =
        MeshFileImporter::ImportText("v 0 0 0\nv 2 0 0\nv 2 0 2\nv 0 1 2\nvt 0.5 0.5\nf 1/1 2 3 4\n", "quad");
    ASSERT_NE(nullptr, mesh);
    System::ArrayOf<Vector3>* vertices = mesh->MeshGetVertices();
    ASSERT_EQ(4, vertices->get_Length());
    EXPECT_EQ((Vector3{2, 0, 2}), vertices->At(2));
    System::ArrayOf<int32_t>* triangles = mesh->MeshGetTriangles();
    ASSERT_EQ(6, triangles->get_Length());
    EXPECT_EQ(std::vector<int32_t>({0, 1, 2, 0, 2, 3}),
              std::vector<int32_t>(triangles->Data(), triangles->Data() + triangles->get_Length()));
    EXPECT_EQ(0.5f, mesh->MeshGetUVs()->At(0).x);
    // The corners span (0, 0, 0) to (2, 1, 2), so the centre is (1, 0.5, 1).
    EXPECT_EQ((Vector3{1, 0.5f, 1}), mesh->MeshGetBounds().get_center());
    // The face names vertices that the text does not define. The import must raise, with the given
    // mesh name in the message.
    const ManagedRaise damaged = ManagedRaiseOf([] { MeshFileImporter::ImportText("f 1 2 3\n", "broken"); });
    EXPECT_EQ("System.InvalidOperationException", damaged.className);
    EXPECT_NE(std::string::npos, damaged.message.find("broken")) << damaged.message;
}
} // namespace recast_scene_tests
