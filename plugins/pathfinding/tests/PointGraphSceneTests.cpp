// The point graph over a scene written by the writer and loaded back: nodes
// from tagged game objects, links within the limits and where physics finds
// the way clear, a search across the graph, and the graphs saved into a text
// asset of the scene and loaded again when the collection wakes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Misc/TextAsset.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/CommonScriptingClasses.h"
#include "managed/engine/Physics2D.h"
#include "managed/engine/TextAsset.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/Heap.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphArchive.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/GraphModifier.h"
#include "plugins/pathfinding/GraphSerializer.h"
#include "plugins/pathfinding/GraphUpdateObject.h"
#include "plugins/pathfinding/GraphUtilities.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/PointGraph.h"
#include "plugins/pathfinding/PointToPointPath.h"
#include "plugins/pathfinding/SearchContext.h"
#include "tests/support/LoadedScene.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedMemberTable.h"
#include "tests/support/TempFolder.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace point_graph_scene_tests
{
using namespace Pathfinding;
using DazazEngine::Vector3;

// The built-in tag the nodes carry.
constexpr UInt16 kPlayerTag = 6;

// Counts the cache-load events it receives.
struct CacheLoadCounter : GraphModifier
{
    int32_t loads = 0;
    void OnAfterCacheLoadOwn() { ++loads; }
    static void DefineClass(ro2ded::ClassBuilder<CacheLoadCounter>& c)
    {
        c.Name("PathfindingTests.dll", "PathfindingTests", "CacheLoadCounter")
            .Parent<GraphModifier>()
            .Constructor<>()
            .Override(OnAfterCacheLoadSlot, &CacheLoadCounter::OnAfterCacheLoadOwn);
    }
};

// A 2D world for the queries the graph makes: a wall across the x axis at
// x = 10.5 stops every line or circle cast that crosses it; each cast is
// recorded (start, end or direction, radius, mask).
struct Casts2D
{
    struct Cast
    {
        float x0, x1, radius;
        int32_t mask;
        bool operator==(const Cast&) const = default;
    };
    static inline std::vector<Cast> casts;
    static inline DazazEngine::Component* wall = nullptr;
    static bool HitTriggers() { return false; }
    // Node positions are kept in thousandths.
    static float Milli(float x) { return std::round(x * 1000.0f) / 1000.0f; }
    static void Report(float x0, float x1, DazazEngine::RaycastHit2D* hit)
    {
        *hit = DazazEngine::RaycastHit2D{};
        if ((x0 - 10.5f) * (x1 - 10.5f) < 0.0f)
            hit->m_Collider = wall;
    }
    static void Linecast(DazazEngine::Vector2* start, DazazEngine::Vector2* end, DazazEngine::ContactFilter2D* filter,
                         DazazEngine::RaycastHit2D* hit)
    {
        casts.push_back({Milli(start->x), Milli(end->x), 0.0f, filter->layerMask.m_Mask});
        Report(start->x, end->x, hit);
    }
    static void CircleCast(DazazEngine::Vector2* origin, float radius, DazazEngine::Vector2* direction, float distance,
                           DazazEngine::ContactFilter2D* filter, DazazEngine::RaycastHit2D* hit)
    {
        const float x1 = origin->x + direction->x / std::fabs(direction->x) * distance;
        casts.push_back({Milli(origin->x), Milli(x1), radius, filter->layerMask.m_Mask});
        Report(origin->x, x1, hit);
    }
};

class PointGraphSceneTest : public EngineWorldTest
{
protected:
    static void SetUpTestSuite()
    {
        EngineWorldTest::SetUpTestSuite();
        RegisterScriptingInternalCall("DazazEngine.Physics2D::INTERNAL_CALL_Internal_Linecast(DazazEngine.Vector2&,"
                                      "DazazEngine.Vector2&,DazazEngine.ContactFilter2D&,DazazEngine.RaycastHit2D&)",
                                      &Casts2D::Linecast);
        RegisterScriptingInternalCall(
            "DazazEngine.Physics2D::INTERNAL_CALL_Internal_CircleCast(DazazEngine.Vector2&,System.Single,DazazEngine."
            "Vector2&,System.Single,DazazEngine.ContactFilter2D&,DazazEngine.RaycastHit2D&)",
            &Casts2D::CircleCast);
        RegisterScriptingInternalCall("DazazEngine.Physics2D::get_queriesHitTriggers()", &Casts2D::HitTriggers);
    }
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        // Text assets hand scripts their bytes as a byte array.
        GetCommonScriptingClasses().byteClass = ro2ded::ClassOf<uint8_t>();
        ro2ded::DisableCollection();
        physics = CreateObject<PhysicsManager>();
        SetManagerPtrInContext(kPhysicsManager, physics);
        physics->AwakeAfterLoad(kDefaultAwakeFromLoad);
        tags = CreateObject<TagManager>();
        tags->Reset();
        SetManagerPtrInContext(kTagManager, tags);
        astar = ro2ded::New<AstarPath>();
        AstarPath::active = astar;
        AstarPath::threadInfos = System::ArrayOf<PathThreadInfo>::New(1);
        context = ro2ded::New<SearchContext>(0, 1);
        AstarPath::threadInfos->Data()[0] = PathThreadInfo(0, astar, context);
        astar->data = ro2ded::New<GraphData>();
        astar->data->FindGraphTypes();
        CreatePathNamePersistentManager();
    }
    void TearDown() override
    {
        DestroyLoaded();
        CleanupPersistentManager();
        AstarPath::active = nullptr;
        AstarPath::threadInfos = nullptr;
        SetManagerPtrInContext(kTagManager, nullptr);
        Object::Delete(tags);
        SetManagerPtrInContext(kPhysicsManager, nullptr);
        Object::Delete(physics);
        ro2ded::EnableCollection();
        EngineWorldTest::TearDown();
    }

    // Components go with their game objects: sort before anything goes.
    void DestroyLoaded()
    {
        std::vector<GameObject*> objects;
        std::vector<Object*> assets;
        for (Object* object : loaded)
            if (object != nullptr && object->Is<GameObject>())
                objects.push_back(static_cast<GameObject*>(object));
            else if (object != nullptr && !object->Is<Dazaz::Component>())
                assets.push_back(object);
        for (GameObject* go : objects)
            DestroyGameObjectHierarchy(*go);
        for (Object* asset : assets)
            Object::Delete(asset);
        loaded.clear();
    }

    // Five tagged points on the x axis, a box collider between the fourth
    // and the fifth, an untagged object, and a text asset with the given
    // bytes; written by the writer and loaded as a scene.
    void LoadScene(const std::string& assetBytes)
    {
        const std::string path = folder.path() + "/level" + std::to_string(++scenes);
        std::vector<std::pair<SInt64, Object*>> stored;
        std::vector<GameObject*> written;
        SInt64 local = 1;
        auto add = [&](const char* name, Vector3f position, UInt16 tag, bool box)
        {
            GameObject* go = static_cast<GameObject*>(
                Object::CreateByType(GameObject::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
            go->SetName(name);
            go->AddComponentInternal(CreateObject<Transform>());
            go->SetTag(tag);
            go->GetTransform()->SetPosition(position);
            stored.push_back({local++, go});
            stored.push_back({local++, go->GetTransform()});
            if (box)
            {
                BoxCollider* collider = CreateObject<BoxCollider>();
                go->AddComponentInternal(collider);
                stored.push_back({local++, collider});
            }
            go->Activate();
            written.push_back(go);
        };
        const float xs[] = {0, 3, 6, 9, 12};
        for (int i = 0; i < 5; ++i)
            add(("Point" + std::to_string(i)).c_str(), Vector3f(xs[i], 0, 0), kPlayerTag, false);
        add("Wall", Vector3f(10.5f, 0, 0), 0, true);
        add("Bystander", Vector3f(1, 0, 0), 0, false);
        TextAsset* asset = CreateObject<TextAsset>();
        asset->SetName("graphs");
        asset->SetScriptTextDefault(core::string(assetBytes.data(), assetBytes.size()));
        stored.push_back({local++, asset});
        DestroyLoaded();
        ASSERT_TRUE(WriteObjectsToFile(core::string(path.c_str()), stored));
        for (GameObject* go : written)
            DestroyGameObjectHierarchy(*go);
        Object::Delete(asset);
        std::vector<SInt64> locals;
        for (SInt64 i = 1; i < local; ++i)
            locals.push_back(i);
        loaded = LoadAndWakeSceneObjects(path.c_str(), locals.data(), static_cast<int>(locals.size()));
        ASSERT_EQ(locals.size(), loaded.size());
        textAsset = static_cast<DazazEngine::TextAsset*>(GetScriptingWrapper(loaded.back()));
    }

    PointGraph* Scan(float maxDistance)
    {
        auto* graph = static_cast<PointGraph*>(astar->data->AddGraphOfType(System::Type::Of<PointGraph>()));
        graph->nodeTag = System::String::New("Player");
        graph->maxConnectionDistance = maxDistance;
        graph->obstacleMask = -1;
        graph->ScanInternal(nullptr);
        return graph;
    }
    static PointNode* At(PointGraph* graph, float x)
    {
        for (int32_t i = 0; i < graph->nodeCount; ++i)
            if (graph->nodes->Data()[i]->position.x == static_cast<int32_t>(x * 1000))
                return graph->nodes->Data()[i];
        return nullptr;
    }

    TempFolder folder;
    int scenes = 0;
    PhysicsManager* physics = nullptr;
    TagManager* tags = nullptr;
    AstarPath* astar = nullptr;
    SearchContext* context = nullptr;
    std::vector<Object*> loaded;
    DazazEngine::TextAsset* textAsset = nullptr;
};

TEST_F(PointGraphSceneTest, TaggedObjectsBecomeNodesLinkedWhereTheWayIsClear)
{
    LoadScene("");
    PointGraph* graph = Scan(3.5f);
    ASSERT_EQ(5, graph->nodeCount);
    PointNode* p0 = At(graph, 0);
    PointNode* p3 = At(graph, 9);
    PointNode* p4 = At(graph, 12);
    ASSERT_TRUE(p0 && p3 && p4);
    EXPECT_TRUE(p0->HasConnectionTo(At(graph, 3)));
    EXPECT_FALSE(p0->HasConnectionTo(At(graph, 6)));
    // The wall between the last two blocks their link both ways.
    EXPECT_FALSE(p3->HasConnectionTo(p4));
    EXPECT_FALSE(p4->HasConnectionTo(p3));
    EXPECT_EQ(0, p4->connections->get_Length());
    EXPECT_EQ(3000u, p0->connectionCosts->Data()[0]);
    EXPECT_NE(nullptr, p0->sourceObject);

    // Without line-of-sight tests the wall does not matter; -1 makes no links.
    graph->checkLineOfSight = false;
    graph->ScanInternal(nullptr);
    EXPECT_TRUE(At(graph, 9)->HasConnectionTo(At(graph, 12)));
    graph->maxConnectionDistance = -1;
    graph->ScanInternal(nullptr);
    EXPECT_EQ(nullptr, At(graph, 0)->connections);
    // 0: no distance limit.
    graph->maxConnectionDistance = 0;
    graph->ScanInternal(nullptr);
    EXPECT_EQ(4, At(graph, 0)->connections->get_Length());

    // Breadth-first steps from the first point.
    graph->maxConnectionDistance = 3.5f;
    graph->ScanInternal(nullptr);
    GraphUtilities::NodeList* none = GraphUtilities::CollectWithinDepth(At(graph, 0), 0, -1);
    EXPECT_EQ(1, none->get_Count());
    GraphUtilities::NodeList* one = GraphUtilities::CollectWithinDepth(At(graph, 0), 1, -1);
    EXPECT_EQ(2, one->get_Count());
    ListPool<GraphNode*>::Release(none);
    ListPool<GraphNode*>::Release(one);

    // The only link of a node removed: arrays of length 0.
    PointNode* p1 = At(graph, 3);
    PointNode* p2 = At(graph, 6);
    p2->RemoveConnection(p1);
    p2->RemoveConnection(At(graph, 9));
    ASSERT_NE(nullptr, p2->connections);
    EXPECT_EQ(0, p2->connections->get_Length());
    EXPECT_EQ(0, p2->connectionCosts->get_Length());
}

// A graph update beside the blocked link rechecks it only when the box,
// grown by the thick line of sight's width, reaches the link: the wall then
// drops it both ways.
TEST_F(PointGraphSceneTest, AnUpdateBesideALinkRechecksItWithinTheThickLineOfSight)
{
    LoadScene("");
    for (bool thick : {false, true})
    {
        SCOPED_TRACE(thick ? "thick" : "thin");
        PointGraph* graph = Scan(3.5f);
        graph->checkLineOfSight = false;
        graph->ScanInternal(nullptr);
        ASSERT_TRUE(At(graph, 9)->HasConnectionTo(At(graph, 12)));
        graph->checkLineOfSight = true;
        graph->thickLineOfSight = thick;
        graph->lineOfSightRadius = 0.25f;
        DazazEngine::Bounds beside;
        beside.BoundsConstruct(Vector3{10.5f, 0, 0.2f}, Vector3{0.2f, 0.2f, 0.2f});
        auto* update = ro2ded::New<GraphUpdateObject>(beside);
        ASSERT_TRUE(update->recheckPhysics);
        astar->UpdateGraphs(update);
        astar->FlushGraphUpdates();
        EXPECT_EQ(!thick, At(graph, 9)->HasConnectionTo(At(graph, 12)));
        EXPECT_EQ(!thick, At(graph, 12)->HasConnectionTo(At(graph, 9)));
        EXPECT_TRUE(At(graph, 6)->HasConnectionTo(At(graph, 9))) << "a link the box does not reach stays";
        astar->data->RemoveGraph(graph);
    }
}

TEST_F(PointGraphSceneTest, TwoDimensionalLinksAreTestedThroughThe2DQueriesBothWays)
{
    LoadScene("");
    // The wall's collider stands in for the 2D collider the queries report.
    for (Object* object : loaded)
        if (object != nullptr && object->Is<BoxCollider>())
            Casts2D::wall = static_cast<DazazEngine::Component*>(GetScriptingWrapper(object));
    ASSERT_NE(nullptr, Casts2D::wall);
    for (bool thick : {false, true})
    {
        SCOPED_TRACE(thick ? "circle casts" : "line casts");
        Casts2D::casts.clear();
        auto* graph = static_cast<PointGraph*>(astar->data->AddGraphOfType(System::Type::Of<PointGraph>()));
        graph->nodeTag = System::String::New("Player");
        graph->maxConnectionDistance = 3.5f;
        graph->obstacleMask = 1 << 8;
        graph->physics2D = true;
        graph->thickLineOfSight = thick;
        graph->lineOfSightRadius = 0.25f;
        graph->ScanInternal(nullptr);
        ASSERT_EQ(5, graph->nodeCount);
        EXPECT_TRUE(At(graph, 6)->HasConnectionTo(At(graph, 9)));
        EXPECT_FALSE(At(graph, 9)->HasConnectionTo(At(graph, 12)));
        EXPECT_FALSE(At(graph, 12)->HasConnectionTo(At(graph, 9)));
        // Each clear link was cast from both ends with the obstacle mask.
        const float radius = thick ? 0.25f : 0.0f;
        for (const Casts2D::Cast& cast : {Casts2D::Cast{6, 9, radius, 1 << 8}, Casts2D::Cast{9, 6, radius, 1 << 8}})
            EXPECT_NE(Casts2D::casts.end(), std::find(Casts2D::casts.begin(), Casts2D::casts.end(), cast))
                << cast.x0 << " to " << cast.x1;
        astar->data->RemoveGraph(graph);
    }
    Casts2D::wall = nullptr;
}

TEST_F(PointGraphSceneTest, APathRunsAcrossTheGraph)
{
    LoadScene("");
    PointGraph* graph = Scan(3.5f);
    graph->useCellLookup = true;
    graph->ScanInternal(nullptr);
    // Nearest-node answers agree with and without the lookup.
    NNInfo withCells = astar->GetNearest(Vector3{5, 1, 0}, NearestNodeConstraint::Default());
    graph->useCellLookup = false;
    NNInfo plain = astar->GetNearest(Vector3{5, 1, 0}, NearestNodeConstraint::Default());
    EXPECT_EQ(withCells.node, plain.node);
    EXPECT_EQ(At(graph, 6), plain.node);

    PointToPointPath* path = PointToPointPath::Construct(Vector3{0, 0, 0}, Vector3{9, 0, 0}, nullptr, nullptr);
    path->PrepareBase(context);
    if (!path->IsFinished())
        path->Prepare();
    if (!path->IsFinished())
        path->Initialize();
    while (!path->IsFinished())
        path->CalculateStep(INT64_MAX);
    path->Cleanup();
    ASSERT_EQ(Complete, path->GetCompletion()) << ro2ded::ToUtf8(path->GetErrorLog());
    ASSERT_EQ(4, path->nodePath->get_Count());
    EXPECT_EQ(At(graph, 0), path->nodePath->At(0));
    EXPECT_EQ(At(graph, 9), path->nodePath->At(3));
}

TEST_F(PointGraphSceneTest, GraphsSavedInTheSceneLoadWhenTheCollectionWakes)
{
    // First the graphs are made and saved; then a scene carries the bytes.
    std::string bytes;
    {
        LoadScene("");
        Scan(3.5f);
        System::ArrayOf<uint8_t>* saved = astar->data->SerializeGraphsWith(GraphSerializerOptions::All());
        bytes.assign(reinterpret_cast<const char*>(saved->Data()), static_cast<size_t>(saved->get_Length()));
    }
    LoadScene(bytes);
    // A modifier that counts as live hears the cache load.
    CacheLoadCounter* counter = ro2ded::New<CacheLoadCounter>();
    counter->m_CachedPtr.m_value = counter;
    counter->OnEnable();
    GraphData* woken = ro2ded::New<GraphData>();
    astar->data = woken;
    LogCapture log;
    woken->LoadFromCache();
    EXPECT_EQ(1, log.CountMessages("cache asset is missing", kLogTypeError));
    EXPECT_EQ(0, counter->loads);
    woken->cacheAsset = textAsset;
    woken->cacheAtStartup = true;
    woken->Awake();
    EXPECT_EQ(1, counter->loads);
    counter->OnDisable();
    GraphModifier::root = nullptr;
    ASSERT_NE(nullptr, woken->pointGraph);
    ASSERT_EQ(5, woken->pointGraph->nodeCount);
    EXPECT_FALSE(At(woken->pointGraph, 9)->HasConnectionTo(At(woken->pointGraph, 12)));
    EXPECT_TRUE(At(woken->pointGraph, 3)->HasConnectionTo(At(woken->pointGraph, 6)));

    // The same bytes as the stored base64 text.
    GraphData* stored = ro2ded::New<GraphData>();
    astar->data = stored;
    stored->SetData(woken->SerializeGraphsWith(GraphSerializerOptions::All()));
    stored->Awake();
    ASSERT_NE(nullptr, stored->pointGraph);
    EXPECT_EQ(5, stored->pointGraph->nodeCount);
}
// A script hands the collection a loaded scene's text asset of graphs: the
// graphs load from its bytes; an asset whose settings store a flag as a
// number is refused with a line naming the setting, and the graphs loaded
// before stay.
TEST_F(PointGraphSceneTest, AScriptLoadsGraphsFromATextAssetAndADamagedOneIsRefused)
{
    std::vector<uint8_t> saved;
    {
        LoadScene("");
        Scan(3.5f);
        System::ArrayOf<uint8_t>* bytes = astar->data->SerializeGraphsWith(GraphSerializerOptions::All());
        saved.assign(bytes->Data(), bytes->Data() + bytes->get_Length());
    }
    GraphArchive archive, damaged;
    std::string error;
    ASSERT_TRUE(GraphArchive::Read(saved.data(), saved.size(), archive, error)) << error;
    bool changed = false;
    for (const GraphArchiveEntry& entry : archive.Entries())
    {
        std::string text(entry.data.begin(), entry.data.end());
        for (const char* flag : {"\"checkLineOfSight\":true", "\"checkLineOfSight\":false"})
            if (entry.name == "graph0.json" && text.find(flag) != std::string::npos)
            {
                text.replace(text.find(flag), strlen(flag), "\"checkLineOfSight\":1");
                changed = true;
            }
        damaged.Add(entry.name, std::vector<uint8_t>(text.begin(), text.end()));
    }
    ASSERT_TRUE(changed) << "the point graph's settings store the flag";
    const std::vector<uint8_t> damagedBytes = damaged.Save();

    GraphData* target = ro2ded::New<GraphData>();
    astar->data = target;
    target->FindGraphTypes();
    const ro2ded::MethodInfo* load =
        managed_member_table::FindMember(ro2ded::ClassOf<GraphData>(), "DeserializeGraphsFromAsset");
    ASSERT_NE(nullptr, load);
    std::string raised;
    LoadScene(std::string(saved.begin(), saved.end()));
    managed_member_table::Call(load, target, &raised, {textAsset});
    EXPECT_EQ("", raised);
    ASSERT_NE(nullptr, target->pointGraph);
    PointGraph* kept = target->pointGraph;
    EXPECT_EQ(5, kept->nodeCount);

    LoadScene(std::string(damagedBytes.begin(), damagedBytes.end()));
    LogCapture log;
    managed_member_table::Call(load, target, &raised, {textAsset});
    EXPECT_EQ("", raised) << "the load reports and carries on";
    EXPECT_EQ(1, log.CountMessages("The stored setting 'checkLineOfSight' is not true or false", kLogTypeWarning))
        << log.ConsoleText();
    ASSERT_EQ(1, target->graphs->get_Length());
    EXPECT_EQ(kept, target->graphs->Data()[0]);
    EXPECT_EQ(5, kept->nodeCount);

    // No asset: nothing to read, nothing changes.
    managed_member_table::Call(load, target, &raised, {nullptr});
    EXPECT_EQ("", raised);
    EXPECT_EQ(kept, target->graphs->Data()[0]);
}

TEST_F(PointGraphSceneTest, ARootGivesItsChildrenOrAllDescendantsInPreOrder)
{
    Transform* root = Make("Root");
    Transform* a = Make("A", root, Vector3f(1, 0, 0));
    Transform* b = Make("B", root, Vector3f(2, 0, 0));
    Make("C", b, Vector3f(0, 0, 5));
    Make("D", a, Vector3f(0, 7, 0));
    auto* graph = static_cast<PointGraph*>(astar->data->AddGraphOfType(System::Type::Of<PointGraph>()));
    graph->checkLineOfSight = false;
    graph->rootTransform = Managed(root);
    graph->ScanInternal(nullptr);
    ASSERT_EQ(4, graph->nodeCount);
    const Int3 expected[] = {Int3(1000, 0, 0), Int3(1000, 7000, 0), Int3(2000, 0, 0), Int3(2000, 0, 5000)};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(expected[i], graph->nodes->Data()[i]->position) << i;
    graph->includeDescendants = false;
    graph->ScanInternal(nullptr);
    ASSERT_EQ(2, graph->nodeCount);
    EXPECT_EQ(Int3(2000, 0, 0), graph->nodes->Data()[1]->position);

    // No root and no tag: an empty graph.
    graph->rootTransform = nullptr;
    graph->ScanInternal(nullptr);
    EXPECT_EQ(0, graph->nodeCount);
    ASSERT_NE(nullptr, graph->nodes);
    EXPECT_EQ(0, graph->nodes->get_Length());
}

// A link longer than a search record's cost field can hold (268 km) is
// scanned at the largest cost that fits, with a line, instead of wrapping
// round to a short link.
TEST_F(PointGraphSceneTest, AScannedLinkBeyondTheRecordFieldKeepsTheLargestCost)
{
    Transform* root = Make("Root");
    Make("Near", root, Vector3f(0, 0, 0));
    Make("Far", root, Vector3f(300000, 0, 0));
    auto* graph = static_cast<PointGraph*>(astar->data->AddGraphOfType(System::Type::Of<PointGraph>()));
    graph->checkLineOfSight = false;
    graph->rootTransform = Managed(root);
    LogCapture log;
    graph->ScanInternal(nullptr);
    ASSERT_EQ(2, graph->nodeCount);
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_EQ(1, graph->nodes->Data()[i]->connectionCosts->get_Length());
        EXPECT_EQ(GraphNode::kMaxConnectionCost, graph->nodes->Data()[i]->connectionCosts->Data()[0]) << i;
    }
    EXPECT_EQ(2, log.CountMessages("connection cost 300000000", kLogTypeError));
}

// A root transform in the settings is stored by name, type and the
// identifier its game object keeps, and found again by that identifier.
TEST_F(PointGraphSceneTest, ARootTransformIsFoundAgainByItsIdentifier)
{
    LoadScene("");
    auto* graph = static_cast<PointGraph*>(astar->data->AddGraphOfType(System::Type::Of<PointGraph>()));
    Transform* root = nullptr;
    for (Object* object : loaded)
        if (object != nullptr && object->Is<Transform>() &&
            std::string(static_cast<Transform*>(object)->GetGameObject().GetName()) == "Wall")
            root = static_cast<Transform*>(object);
    ASSERT_NE(nullptr, root);
    graph->rootTransform = Managed(root);
    const std::vector<uint8_t> bytes = [&]
    {
        System::ArrayOf<uint8_t>* saved = astar->data->SerializeGraphs();
        return std::vector<uint8_t>(saved->begin(), saved->end());
    }();
    GraphArchive archive;
    std::string error;
    ASSERT_TRUE(GraphArchive::Read(bytes.data(), bytes.size(), archive, error));
    const std::vector<uint8_t>& json = archive.Get("graph0.json")->data;
    const std::string text(json.begin(), json.end());
    EXPECT_NE(std::string::npos,
              text.find("\"rootTransform\":{\"name\":\"Wall\",\"type\":\"DazazEngine.Transform\",\"id\":\""))
        << text;

    GraphData* other = ro2ded::New<GraphData>();
    astar->data = other;
    auto* managedBytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), managedBytes->begin());
    other->DeserializeGraphs(managedBytes);
    ASSERT_NE(nullptr, other->pointGraph);
    EXPECT_EQ(Managed(root), other->pointGraph->rootTransform);
}
} // namespace point_graph_scene_tests

namespace point_graph_scene_tests
{
// An area update that rechecks physics tests the links crossing its bounds,
// widened by the line-of-sight radius on each side for thick sight: a box
// just beside the 9-12 link reaches it only then.
TEST_F(PointGraphSceneTest, AnAreaUpdateRechecksTheLinksAcrossItsBoundsWidenedForThickSight)
{
    LoadScene("");
    for (bool thick : {false, true})
    {
        SCOPED_TRACE(thick ? "thick" : "thin");
        for (Object* object : loaded)
            if (object != nullptr && object->Is<BoxCollider>())
                Casts2D::wall = static_cast<DazazEngine::Component*>(GetScriptingWrapper(object));
        auto* graph = static_cast<PointGraph*>(astar->data->AddGraphOfType(System::Type::Of<PointGraph>()));
        graph->nodeTag = System::String::New("Player");
        graph->maxConnectionDistance = 3.5f;
        graph->obstacleMask = 1 << 8;
        graph->physics2D = true;
        graph->thickLineOfSight = thick;
        graph->lineOfSightRadius = 0.25f;
        graph->ScanInternal(nullptr);
        ASSERT_FALSE(At(graph, 9)->HasConnectionTo(At(graph, 12)));

        // The wall is gone; the update's box lies 0.2 to 0.4 above the link.
        Casts2D::wall = nullptr;
        DazazEngine::Bounds beside{};
        beside.m_Center = Vector3{10.5f, 0.3f, 0};
        beside.m_Extents = Vector3{0.1f, 0.1f, 1};
        auto* update = ro2ded::New<GraphUpdateObject>(beside);
        update->recheckPhysics = true;
        // As the update queue runs it: the graph as an updatable graph.
        UpdatableGraph::Of(graph)->UpdateArea(update);
        EXPECT_EQ(thick, At(graph, 9)->HasConnectionTo(At(graph, 12)));
        EXPECT_EQ(thick, At(graph, 12)->HasConnectionTo(At(graph, 9)));
        astar->data->RemoveGraph(graph);
    }
}
} // namespace point_graph_scene_tests
