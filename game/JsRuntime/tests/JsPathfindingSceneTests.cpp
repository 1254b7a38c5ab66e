// A scene written by the project's writer whose pathfinding manager holds a
// point graph's stored bytes: it loads, wakes its path threads, a script asks
// the active manager for the nearest node through the binding, and quitting
// joins every thread.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Misc/MonoScript.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/scripting/MonoManager.h"
#include "game/JsNativeApi/JsNativeApi.h"
#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/tests/JsScriptEval.h"
#include "game/JsRuntime/tests/JsTestData.h"
#include "game/JsRuntime/tests/StoredScene.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Threading/Thread.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/BlockingPathQueue.h"
#include "plugins/pathfinding/EndpointModifier.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/GraphSerializer.h"
#include "plugins/pathfinding/GridGraph.h"
#include "plugins/pathfinding/NavmeshGraph.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/PointGraph.h"
#include "plugins/pathfinding/PointNode.h"
#include "plugins/pathfinding/SeekerModifier.h"
#include "plugins/pathfinding/SimpleSmoothModifier.h"
#include "plugins/pathfinding/TriangleMeshNode.h"
#include "plugins/pathfinding/recast/RecastGraph.h"
#include "plugins/pathfinding/tests/PointChain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptWorld.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace js_pathfinding_scene_tests
{
using namespace Pathfinding;
using stored_scene::ActiveObject;
using stored_scene::AddBehaviour;

void Ready(bool ok)
{
    ASSERT_TRUE(ok);
}

class JsPathfindingSceneTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("jsruntime_tests")); }
    void SetUp() override
    {
        ro2ded::ClassOf<AstarPath>();
        world.Start();
        // The player's assemblies, the pathfinding library's among them,
        // where the scene's script finds its class.
        world.m_Manager->SetAssemblyNames(ScriptWorld::PlayerAssemblyNames());
        {
            LogCapture quiet;
            world.m_Manager->AwakeAfterLoad();
        }
        world.m_Manager->RebuildNativeTypeTables();
        CreatePathNamePersistentManager();
        ASSERT_TRUE(js_test_data::StartWithBindingGlue(&Ready));
        path = (js_test_data::Folder() / "pathfinding-level").string();
    }
    void TearDown() override
    {
        JsRuntime::Shutdown();
        // The game object takes its components along.
        for (size_t slot : gameObjectSlots)
            if (loaded.size() > slot && loaded[slot] != nullptr)
                DestroyGameObjectHierarchy(*static_cast<GameObject*>(loaded[slot]));
        loaded.clear();
        // Colliders leave the physics world before it goes.
        if (physics != nullptr)
        {
            SetManagerPtrInContext(kPhysicsManager, nullptr);
            Object::Delete(physics);
            physics = nullptr;
        }
        AstarPath::active = nullptr;
        CleanupPersistentManager();
        world.Stop();
    }

    // A script of the pathfinding library, ready to be stored.
    static MonoScript* PathfindingScript(const char* className, const char* nameSpace = "")
    {
        return stored_scene::ReadyScript(className, nameSpace, "Pathfinding.dll");
    }

    // The bytes make() stores from the graphs it adds to a manager of its
    // own, the active one meanwhile.
    static System::ArrayOf<uint8_t>* StoredGraphs(const std::function<System::ArrayOf<uint8_t>*(GraphData*)>& make)
    {
        AstarPath* maker = ro2ded::New<AstarPath>();
        AstarPath::active = maker;
        maker->data = ro2ded::New<GraphData>();
        maker->data->FindGraphTypes();
        System::ArrayOf<uint8_t>* bytes = make(maker->data);
        AstarPath::active = nullptr;
        return bytes;
    }

    // The manager that the behaviour's script made, given its path threads,
    // whether it scans at wake-up and its stored graphs; null when the
    // script made none.
    static AstarPath* SetUpManager(MonoBehaviour* behaviour, int32_t threads, bool scanOnAwake,
                                   System::ArrayOf<uint8_t>* graphBytes)
    {
        auto* astar = ro2ded::As<AstarPath>(static_cast<System::Object*>(behaviour->GetInstance()));
        if (astar == nullptr)
            return nullptr;
        astar->threadCountSetting = threads;
        astar->scanOnAwake = scanOnAwake;
        astar->data = ro2ded::New<GraphData>();
        astar->data->SetData(graphBytes);
        return astar;
    }

    // A point graph of three linked nodes at x = 0, 2, 4, as stored bytes.
    static System::ArrayOf<uint8_t>* GraphBytes()
    {
        return StoredGraphs(
            [](GraphData* data)
            {
                AddPointChain(data, 3, 2000);
                return data->SerializeGraphsWith(GraphSerializerOptions::All());
            });
    }

    // One game object with the manager component: two path threads, the
    // graph as its stored data, no scan at start.
    void WriteScene()
    {
        MonoScript* script = PathfindingScript("AstarPath");
        Transform* transform = nullptr;
        // Stored active so that the loaded manager wakes; this one is
        // activated before the component is added, so it does not.
        GameObject* go = ActiveObject("Pathfinder", transform);
        MonoBehaviour* behaviour = AddBehaviour(go, script);
        ASSERT_NE(nullptr, SetUpManager(behaviour, 2, false, GraphBytes()));
        ASSERT_TRUE(WriteObjectsToFile(core::string(path.c_str()),
                                       {{101, script}, {110, go}, {111, transform}, {112, behaviour}}));
        for (Object* made : std::initializer_list<Object*>{behaviour, transform, go})
            Object::Delete(made);
        Object::Delete(script);
        AstarPath::active = nullptr;
    }

    // The manager (path coroutine, no threads) holding the graph bytes on
    // one game object, an agent with a seeker and one modifier component on
    // another. Scripts are stored from scriptBase on: scenes written under
    // other ids keep their scripts loaded under those.
    void WriteAgentScene(const char* modifier, System::ArrayOf<uint8_t>* graphBytes, const char* agentName,
                         SInt64 scriptBase, const std::function<void(Seeker*, System::Object*)>& setUp = {})
    {
        MonoScript* managerScript = PathfindingScript("AstarPath");
        MonoScript* seekerScript = PathfindingScript("Seeker");
        MonoScript* modifierScript = PathfindingScript(modifier, "Pathfinding");

        Transform* holderTransform = nullptr;
        GameObject* holder = ActiveObject("Pathfinder", holderTransform);
        MonoBehaviour* manager = AddBehaviour(holder, managerScript);
        ASSERT_NE(nullptr, SetUpManager(manager, 0, false, graphBytes));

        Transform* agentTransform = nullptr;
        GameObject* agent = ActiveObject(agentName, agentTransform);
        MonoBehaviour* seeker = AddBehaviour(agent, seekerScript);
        auto* seekerInstance = ro2ded::As<Seeker>(static_cast<System::Object*>(seeker->GetInstance()));
        ASSERT_NE(nullptr, seekerInstance);
        MonoBehaviour* modifierComponent = AddBehaviour(agent, modifierScript);
        if (setUp)
            setUp(seekerInstance, static_cast<System::Object*>(modifierComponent->GetInstance()));
        ASSERT_TRUE(WriteObjectsToFile(core::string(path.c_str()), {{scriptBase, managerScript},
                                                                    {scriptBase + 1, seekerScript},
                                                                    {scriptBase + 2, modifierScript},
                                                                    {110, holder},
                                                                    {111, holderTransform},
                                                                    {112, manager},
                                                                    {120, agent},
                                                                    {121, agentTransform},
                                                                    {122, seeker},
                                                                    {123, modifierComponent}}));
        for (Object* made : std::initializer_list<Object*>{manager, holderTransform, holder, modifierComponent, seeker,
                                                           agentTransform, agent})
            Object::Delete(made);
        for (MonoScript* made : {managerScript, seekerScript, modifierScript})
            Object::Delete(made);
        AstarPath::active = nullptr;
    }

    // Loads what WriteAgentScene stored with scripts from scriptBase on.
    void LoadAgentScene(SInt64 scriptBase)
    {
        const SInt64 locals[] = {scriptBase, scriptBase + 1, scriptBase + 2, 110, 111, 112, 120, 121, 122, 123};
        loaded = ScriptWorld::LoadAndWake(path.c_str(), locals, 10);
        gameObjectSlots = {3, 6};
    }

    // The objects of a scene with colliders, stored under consecutive ids
    // from firstLocal on after the scripts.
    struct ColliderScene
    {
        std::vector<std::pair<SInt64, Object*>> stored;
        std::vector<GameObject*> made;
        SInt64 local;

        GameObject* Place(const char* name, const Vector3f& position, int layer = 0)
        {
            GameObject* go = CreateObject<GameObject>();
            go->SetName(name);
            go->SetLayer(static_cast<UInt32>(layer));
            Transform* transform = CreateObject<Transform>();
            go->AddComponentNoAwake(transform);
            transform->SetPosition(position);
            go->SetActive(true);
            stored.push_back({local++, go});
            stored.push_back({local++, transform});
            made.push_back(go);
            return go;
        }
        MonoBehaviour* Behaviour(GameObject* go, MonoScript* script)
        {
            MonoBehaviour* component = AddBehaviour(go, script);
            stored.push_back({local++, component});
            return component;
        }
        void Box(GameObject* go, const Vector3f& size)
        {
            BoxCollider* collider = CreateObject<BoxCollider>();
            collider->SetSize(size);
            go->AddComponentNoAwake(collider);
            stored.push_back({local++, collider});
        }
    };

    // Writes the scene, lets its objects and scripts go and keeps the ids
    // it stored in storedLocals.
    void WriteColliderScene(ColliderScene& scene, const std::vector<MonoScript*>& scripts)
    {
        ASSERT_TRUE(WriteObjectsToFile(core::string(path.c_str()), scene.stored));
        for (GameObject* go : scene.made)
            DestroyGameObjectHierarchy(*go);
        for (MonoScript* script : scripts)
            Object::Delete(script);
        AstarPath::active = nullptr;
        for (const auto& entry : scene.stored)
            storedLocals.push_back(entry.first);
    }

    // A physics world for a scene's colliders.
    void StartPhysics()
    {
        physics = CreateObject<PhysicsManager>();
        SetManagerPtrInContext(kPhysicsManager, physics);
        physics->AwakeAfterLoad(kDefaultAwakeFromLoad);
    }

    // The scene WriteColliderScene stored.
    void LoadColliderScene()
    {
        loaded = ScriptWorld::LoadAndWake(path.c_str(), storedLocals.data(), static_cast<int>(storedLocals.size()));
    }

    // A grid graph's settings as stored bytes, unscanned: 10 x 10 cells of
    // size 1 around the origin, obstacles on layer 8.
    static System::ArrayOf<uint8_t>* GridBytes()
    {
        return StoredGraphs(
            [](GraphData* data)
            {
                auto* grid = static_cast<GridGraph*>(data->AddGraphOfType(System::Type::Of<GridGraph>()));
                grid->collision->obstacleMask = 1 << 8;
                grid->collision->groundMask = 1;
                return data->SerializeGraphsWith(GraphSerializerOptions::All());
            });
    }

    // The manager scanning at wake-up, a ground box and a crate on the
    // obstacle layer over cell (6, 6).
    void WriteGridScene()
    {
        MonoScript* script = PathfindingScript("AstarPath");
        ColliderScene scene{{{101, script}}, {}, 110};
        MonoBehaviour* behaviour = scene.Behaviour(scene.Place("Pathfinder", Vector3f(0, 0, 0)), script);
        ASSERT_NE(nullptr, SetUpManager(behaviour, 0, true, GridBytes()));
        scene.Box(scene.Place("Ground", Vector3f(0, -0.5f, 0)), Vector3f(20, 1, 20));
        scene.Box(scene.Place("Crate", Vector3f(1.5f, 1, 1.5f), 8), Vector3f(0.8f, 2, 0.8f));
        WriteColliderScene(scene, {script});
    }

    // A navmesh graph of an L-shaped corridor of unit squares (up from
    // (0..1, 0..1) to z = 2, then right to x = 3), as stored bytes.
    static System::ArrayOf<uint8_t>* NavmeshBytes()
    {
        return StoredGraphs(
            [](GraphData* data)
            {
                auto* graph = static_cast<NavmeshGraph*>(data->AddGraphOfType(System::Type::Of<NavmeshGraph>()));
                const std::vector<DazazEngine::Vector3> v = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {0, 0, 2},
                                                             {1, 0, 2}, {2, 0, 1}, {2, 0, 2}, {3, 0, 1}, {3, 0, 2}};
                const std::vector<int32_t> t = {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4, 3, 6, 7, 3, 7, 5, 6, 8, 9, 6, 9, 7};
                auto* positions = System::ArrayOf<DazazEngine::Vector3>::New(static_cast<int32_t>(v.size()));
                for (size_t i = 0; i < v.size(); ++i)
                    positions->Data()[i] = v[i];
                auto* tris = System::ArrayOf<int32_t>::New(static_cast<int32_t>(t.size()));
                for (size_t i = 0; i < t.size(); ++i)
                    tris->Data()[i] = t[i];
                graph->GenerateNodes(positions, tris);
                System::ArrayOf<uint8_t>* bytes = data->SerializeGraphsWith(GraphSerializerOptions::All());
                TriangleMeshNode::SetNavmeshHolder(static_cast<int32_t>(graph->graphIndex), nullptr);
                return bytes;
            });
    }

    // A recast graph's settings as stored bytes, unscanned: 2 x 2 tiles of
    // 40 voxels of 0.25 over 20 x 20 units, from colliders.
    static System::ArrayOf<uint8_t>* RecastBytes()
    {
        return StoredGraphs(
            [](GraphData* data)
            {
                auto* graph = static_cast<RecastGraph*>(data->AddGraphOfType(System::Type::Of<RecastGraph>()));
                graph->rasterizeMeshes = false;
                graph->rasterizeColliders = true;
                graph->boundsCenter = DazazEngine::Vector3{0, 1, 0};
                graph->boundsSize = DazazEngine::Vector3{20, 6, 20};
                graph->cellSize = 0.25f;
                graph->cellHeight = 0.05f;
                graph->useTiles = true;
                graph->tileSize = 40;
                return data->SerializeGraphs();
            });
    }

    // The manager scanning its stored recast settings at wake-up, a ground
    // box, a crate, and an agent with a seeker and the funnel.
    void WriteRecastScene()
    {
        const std::vector<MonoScript*> scripts = {PathfindingScript("AstarPath"), PathfindingScript("Seeker"),
                                                  PathfindingScript("FunnelModifier", "Pathfinding")};
        ColliderScene scene{{{401, scripts[0]}, {402, scripts[1]}, {403, scripts[2]}}, {}, 410};
        MonoBehaviour* manager = scene.Behaviour(scene.Place("Pathfinder", Vector3f(0, 0, 0)), scripts[0]);
        ASSERT_NE(nullptr, SetUpManager(manager, 0, true, RecastBytes()));
        scene.Box(scene.Place("Ground", Vector3f(0, -0.5f, 0)), Vector3f(20, 1, 20));
        scene.Box(scene.Place("Crate", Vector3f(0, 1, 0)), Vector3f(3, 2, 3));
        GameObject* agent = scene.Place("Runner", Vector3f(-8, 0, -8));
        scene.Behaviour(agent, scripts[1]);
        scene.Behaviour(agent, scripts[2]);
        WriteColliderScene(scene, scripts);
    }

    ScriptWorld world;
    PhysicsManager* physics = nullptr;
    std::vector<SInt64> storedLocals;
    std::string path;
    std::vector<Object*> loaded;
    // Where the loaded game objects sit in loaded.
    std::vector<size_t> gameObjectSlots{1};
};

TEST_F(JsPathfindingSceneTest, TheLoadedManagerServesScriptsAndQuittingJoinsItsThreads)
{
    WriteScene();
    const SInt64 locals[] = {101, 110, 111, 112};
    loaded = ScriptWorld::LoadAndWake(path.c_str(), locals, 4);
    ASSERT_EQ(4u, loaded.size());
    AstarPath* astar = AstarPath::active;
    ASSERT_NE(nullptr, astar);
    ASSERT_NE(nullptr, AstarPath::pathThreads);
    ASSERT_EQ(2, AstarPath::pathThreads->get_Length());
    std::vector<System::Threading::Thread*> threads;
    for (System::Object* thread : *AstarPath::pathThreads)
        threads.push_back(static_cast<System::Threading::Thread*>(thread));
    threads.push_back(astar->graphUpdateThread);
    for (System::Threading::Thread* thread : threads)
        EXPECT_TRUE(thread->get_IsAlive());

    EXPECT_EQ("2,0,0", js_script_eval::Text("(function(){ var p = AstarPath.active.GetNearest({x: 2.4, y: 0.5, z: 0})"
                                            ".clampedPosition; return [p.x, p.y, p.z]; })()"));
    EXPECT_EQ("4000", js_script_eval::Text("AstarPath.active.GetNearest({x: 9, y: 0, z: 0}).node.position.x"));
    // A distance limit a script gives must be a number from 0 up; another
    // is reported and the limit kept.
    {
        const struct
        {
            const char* value;
            const char* line;
        } refused[] = {{"NaN", "AstarPath.maxNearestDistance: nan is not finite and at least 0"},
                       {"-1", "AstarPath.maxNearestDistance: -1 is not finite and at least 0"},
                       {"Infinity", "AstarPath.maxNearestDistance: inf is not finite and at least 0"}};
        for (const auto& r : refused)
        {
            LogCapture log;
            EXPECT_EQ("100", js_script_eval::Text(std::string("(AstarPath.active.maxNearestDistance = ") + r.value +
                                                  ", AstarPath.active.maxNearestDistance)"))
                << r.value;
            EXPECT_EQ(1, log.CountMessages(r.line, kLogTypeWarning)) << r.value;
        }
        EXPECT_EQ("0", js_script_eval::Text(
                           "(AstarPath.active.maxNearestDistance = 0, AstarPath.active.maxNearestDistance)"));
        js_script_eval::Text("AstarPath.active.maxNearestDistance = 100");
    }

    // Quitting the player: the manager hears it and every thread ends.
    astar->OnApplicationQuit();
    for (System::Threading::Thread* thread : threads)
        EXPECT_FALSE(thread->get_IsAlive());
    EXPECT_EQ(nullptr, AstarPath::active);
    EXPECT_TRUE(astar->pathQueue->IsTerminating());
}
// A script asks the agent's seeker for a path; on a later frame its callback
// reads the snapped, smoothed points through the binding.
TEST_F(JsPathfindingSceneTest, AScriptSeekerCallbackReceivesTheSmoothedPoints)
{
    WriteAgentScene("SimpleSmoothModifier", GraphBytes(), "Agent", 101);
    LoadAgentScene(101);
    ASSERT_EQ(10u, loaded.size());
    ASSERT_NE(nullptr, AstarPath::active);

    ASSERT_TRUE(
        js_script_eval::Eval("var seekerPoints = null, seekerState = -1;"
                             "var seeker = DazazEngine.GameObject.Find('Agent').transform.GetComponent('Seeker');"
                             "seeker.StartPath({x: 0.3, y: 0, z: 0.2}, {x: 3.6, y: 0, z: 0.1}, function(p) {"
                             "  seekerState = p.GetCompletion(); seekerPoints = p.vectorPath; });"));
    EXPECT_EQ("-1", js_script_eval::Text("seekerState")) << "nothing comes back before a frame";
    for (int frame = 0; frame < 100 && js_script_eval::Text("seekerState") == "-1"; ++frame)
        world.Frame();
    ASSERT_EQ("2", js_script_eval::Text("seekerState")) << "complete";
    // The ends snap to the nearest nodes (x = 0 and 4); straight, so the
    // smoother samples every 3 units and the end, then twice pulls the
    // inner sample halfway toward its neighbours' middle: 3, 2.5, 2.25.
    EXPECT_EQ("3", js_script_eval::Text("seekerPoints.length"));
    EXPECT_EQ("0,0,0", js_script_eval::Text("(function(){ var p = seekerPoints[0]; return [p.x, p.y, p.z]; })()"));
    EXPECT_EQ("2.25,4", js_script_eval::Text("[seekerPoints[1].x, seekerPoints[2].x]"));
    EXPECT_EQ("true", js_script_eval::Text("seeker.IsDone()"));
    EXPECT_EQ("4", js_script_eval::Text("seeker.GetCurrentPath().endPoint.x"));
    {
        // A point that is no number would ask for a path from nowhere and
        // supersede the finished one: refused, the current path kept.
        LogCapture log;
        EXPECT_EQ("true,true,true",
                  js_script_eval::Text("(function(){ var before = seeker.GetCurrentPath();"
                                       " var a = seeker.StartPath({x: NaN, y: 0, z: 0}, {x: 3, y: 0, z: 0},"
                                       "   function(p) {});"
                                       " var b = seeker.StartPath({x: 0, y: 0, z: 0}, {x: 3, y: Infinity, z: 0});"
                                       " return [a == null, b == null, seeker.GetCurrentPath() === before]; })()"));
        EXPECT_EQ(1, log.CountMessages("Seeker.StartPath(start)", kLogTypeWarning));
        EXPECT_EQ(1, log.CountMessages("Seeker.StartPath(end)", kLogTypeWarning));
        EXPECT_EQ("true", js_script_eval::Text("seeker.IsDone()"));
    }
    AstarPath::active->OnApplicationQuit();
}
// A seeker saved with only the older tag mask record loads with that mask
// as its traversable tags and the old record reset; its endpoint settings
// come back with it.
TEST_F(JsPathfindingSceneTest, AStoredSeekerKeepsItsEndpointSettingsAndOlderTagMask)
{
    WriteAgentScene("SimpleSmoothModifier", GraphBytes(), "Agent", 101,
                    [](Seeker* seeker, System::Object*)
                    {
                        seeker->legacyTraversableTags = TagMaskPair(5, -1);
                        seeker->endpointModifier->insertEndpoints = true;
                        seeker->endpointModifier->startSnapping = EndpointModifier::RequestedPoint;
                        seeker->endpointModifier->raycastMask = 256;
                    });
    LoadAgentScene(101);
    ASSERT_EQ(10u, loaded.size());
    auto* behaviour = dynamic_cast<MonoBehaviour*>(loaded[8]);
    ASSERT_NE(nullptr, behaviour);
    auto* seeker = ro2ded::As<Seeker>(static_cast<System::Object*>(behaviour->GetInstance()));
    ASSERT_NE(nullptr, seeker);
    EXPECT_EQ(5, seeker->traversableTagMask);
    EXPECT_EQ(-1, seeker->legacyTraversableTags.first);
    ASSERT_NE(nullptr, seeker->endpointModifier);
    EXPECT_TRUE(seeker->endpointModifier->insertEndpoints);
    EXPECT_EQ(EndpointModifier::RequestedPoint, seeker->endpointModifier->startSnapping);
    EXPECT_EQ(EndpointModifier::ClosestOnNode, seeker->endpointModifier->endSnapping);
    EXPECT_EQ(256, seeker->endpointModifier->raycastMask);
    EXPECT_EQ(2, seeker->modifiers->get_Count()) << "the loaded endpoint modifier and the smoothing";
    EXPECT_EQ(seeker, seeker->endpointModifier->seeker);
    AstarPath::active->OnApplicationQuit();
}
// Stored endpoint modes and smoothing settings that are no mode or no number
// would fail or spoil every path that comes back: they load as their
// defaults, each with a line naming the field; the others stay.
TEST_F(JsPathfindingSceneTest, AStoredSeekersUnusableModesAndNumbersLoadAsDefaults)
{
    WriteAgentScene("SimpleSmoothModifier", GraphBytes(), "Agent", 101,
                    [](Seeker* seeker, System::Object* modifier)
                    {
                        seeker->endpointModifier->startSnapping = 9;
                        seeker->endpointModifier->endSnapping = EndpointModifier::Interpolated;
                        seeker->tagPenalties->Data()[3] = -5;
                        seeker->tagPenalties->Data()[4] = 700;
                        auto* smooth = ro2ded::As<SimpleSmoothModifier>(modifier);
                        ASSERT_NE(nullptr, smooth);
                        smooth->smoothType = 7;
                        smooth->strength = NAN;
                        smooth->factor = INFINITY;
                        smooth->offset = 0.3f;
                    });
    LogCapture log;
    LoadAgentScene(101);
    ASSERT_EQ(10u, loaded.size());
    auto* seeker =
        ro2ded::As<Seeker>(static_cast<System::Object*>(dynamic_cast<MonoBehaviour*>(loaded[8])->GetInstance()));
    auto* smooth = ro2ded::As<SimpleSmoothModifier>(
        static_cast<System::Object*>(dynamic_cast<MonoBehaviour*>(loaded[9])->GetInstance()));
    ASSERT_NE(nullptr, seeker);
    ASSERT_NE(nullptr, smooth);
    EXPECT_EQ(EndpointModifier::ClosestOnNode, seeker->endpointModifier->startSnapping);
    EXPECT_EQ(EndpointModifier::Interpolated, seeker->endpointModifier->endSnapping);
    EXPECT_EQ(0, seeker->tagPenalties->Data()[3]);
    EXPECT_EQ(700, seeker->tagPenalties->Data()[4]);
    EXPECT_EQ(SimpleSmoothModifier::Simple, smooth->smoothType);
    EXPECT_EQ(0.5f, smooth->strength);
    EXPECT_EQ(0.1f, smooth->factor);
    EXPECT_EQ(0.3f, smooth->offset);
    for (const char* line :
         {"endpointModifier.startSnapping 9 is not in [0, 4]; 3 is used",
          "tagPenalties[3] -5 is not at least 0; 0 is used", "smoothType 7 is not in [0, 3]; 0 is used",
          "strength nan is not finite", "factor inf is not finite"})
        EXPECT_EQ(1, log.CountMessages(line, kLogTypeError)) << line;
    EXPECT_EQ(0, log.CountMessages("endSnapping", kLogTypeError));
    AstarPath::active->OnApplicationQuit();
}
// The stored grid scans on load against the scene's colliders; a script asks
// the manager for a walkable node at the crate and reads the grid's size.
TEST_F(JsPathfindingSceneTest, AStoredGridScansOnLoadAndAnswersScripts)
{
    StartPhysics();
    WriteGridScene();
    LoadColliderScene();
    ASSERT_EQ(storedLocals.size(), loaded.size());
    gameObjectSlots = {1, 4, 7};
    ASSERT_NE(nullptr, AstarPath::active);
    auto* grid = ro2ded::As<GridGraph>(AstarPath::active->data->graphs->At(0));
    ASSERT_NE(nullptr, grid);
    ASSERT_EQ(100, grid->CountNodes()) << "scanned at wake-up";
    EXPECT_FALSE(grid->nodes->At(6 * 10 + 6)->IsWalkable()) << "under the crate";

    EXPECT_EQ("10,10", js_script_eval::Text("(function(){ var g = AstarPath.active.data.graphs[0];"
                                            " return [g.width, g.depth]; })()"));
    EXPECT_EQ("false", js_script_eval::Text("AstarPath.active.GetNearest({x: 1.5, y: 0, z: 1.5}).node.IsWalkable()"));
    EXPECT_EQ("true,1",
              js_script_eval::Text(
                  "(function(){ var n = AstarPath.active.GetNearest({x: 1.5, y: 0, z: 1.5},"
                  " Pathfinding.NearestNodeConstraint.Default()).node;"
                  " var g = Pathfinding.GridNode.GetGridGraph(n.GetGraphIndex());"
                  " var dx = (n.nodeInGridIndex % g.width) - 6, dz = Math.floor(n.nodeInGridIndex / g.width) - 6;"
                  " return [n.IsWalkable(), Math.max(Math.abs(dx), Math.abs(dz))]; })()"))
        << "a walkable cell beside the crate";
    // A point is kept to its node's cell at the node's height; a line across
    // the crate's cell is blocked, one along the free edge is not.
    EXPECT_EQ(
        "true,true,true,false",
        js_script_eval::Text("(function(){ var g = AstarPath.active.data.graphs[0], n = g.nodes[0], c = n.position;"
                             " var cx = c.x / 1000, cy = c.y / 1000, cz = c.z / 1000;"
                             " var far = n.ClosestPointOnNode({x: -50, y: 3, z: -50});"
                             " var inside = n.ClosestPointOnNode({x: cx + 0.2, y: cy + 5, z: cz - 0.1});"
                             " var near = function (a, b) { return Math.abs(a - b) < 1e-4; };"
                             " return [near(far.x, cx - 0.5) && near(far.z, cz - 0.5) && near(far.y, cy),"
                             " near(inside.x, cx + 0.2) && near(inside.z, cz - 0.1) && near(inside.y, cy),"
                             " g.Linecast({x: -4, y: 0, z: 1.5}, {x: 4, y: 0, z: 1.5}, null),"
                             " g.Linecast({x: cx, y: 0, z: cz}, {x: cx, y: 0, z: cz + 3}, null)]; })()"));
    {
        // A direction is one of the eight and a node is given: the node's
        // other flag bits are no connections.
        LogCapture log;
        EXPECT_EQ(
            "true,true,true,false,0",
            js_script_eval::Text("(function(){ var g = AstarPath.active.data.graphs[0], n = g.nodes[0];"
                                 " return [g.GetNodeConnection(n, 1) === g.nodes[1], g.GetNodeConnection(n, 8) == null,"
                                 " g.GetNodeConnection(null, 1) == null, g.HasNodeConnection(0, 0, 0, -1),"
                                 " g.GetConnectionCost(9)]; })()"));
        EXPECT_EQ(1, log.CountMessages("GridGraph.GetNodeConnection(dir): 8 is not", kLogTypeWarning));
        EXPECT_EQ(1, log.CountMessages("GridGraph.GetNodeConnection(node): ", kLogTypeWarning));
        EXPECT_EQ(1, log.CountMessages("GridGraph.HasNodeConnection(dir): -1 is not", kLogTypeWarning));
        EXPECT_EQ(1, log.CountMessages("GridGraph.GetConnectionCost(dir): 9 is not", kLogTypeWarning));
        // A size or limit that is no number would scan into a grid of no
        // cells or no links: refused, the setting kept.
        EXPECT_EQ("1,0.4,10",
                  js_script_eval::Text("(function(){ var g = AstarPath.active.data.graphs[0];"
                                       " g.nodeSize = NaN; g.maxClimb = Infinity; g.center = {x: NaN, y: 0, z: 0};"
                                       " return [g.nodeSize, Math.fround(g.maxClimb) === Math.fround(0.4) ? 0.4 : "
                                       "g.maxClimb, g.width]; })()"));
        EXPECT_EQ(1, log.CountMessages("GridGraph.nodeSize", kLogTypeWarning));
        EXPECT_EQ(1, log.CountMessages("GridGraph.maxClimb", kLogTypeWarning));
        EXPECT_EQ(1, log.CountMessages("GridGraph.center", kLogTypeWarning));
    }
    AstarPath::active->OnApplicationQuit();
}
// A script reads the stored navmesh's vertices and a triangle's corner
// indices, and its seeker's path across the corridor is pulled taut round
// the inner corner of the L.
TEST_F(JsPathfindingSceneTest, AScriptReadsTheNavmeshAndFunnelsAPathAcrossIt)
{
    WriteAgentScene("FunnelModifier", NavmeshBytes(), "Walker", 301);
    LoadAgentScene(301);
    ASSERT_EQ(10u, loaded.size());
    ASSERT_NE(nullptr, AstarPath::active);
    auto* graph = ro2ded::As<NavmeshGraph>(AstarPath::active->data->graphs->At(0));
    ASSERT_NE(nullptr, graph);
    ASSERT_EQ(8, graph->nodes->get_Length());
    TriangleMeshNode* first = graph->nodes->At(0);

    EXPECT_EQ("10,8", js_script_eval::Text("(function(){ var g = AstarPath.active.data.graphs[0];"
                                           " return [g.vertices.length, g.nodes.length]; })()"));
    EXPECT_EQ(std::to_string(first->vertex0) + "," + std::to_string(first->vertex1) + "," +
                  std::to_string(first->vertex2),
              js_script_eval::Text("(function(){ var n = AstarPath.active.data.graphs[0].nodes[0];"
                                   " return [n.vertex0, n.vertex1, n.GetVertexIndex(2)]; })()"));
    EXPECT_EQ("1000", js_script_eval::Text("AstarPath.active.data.graphs[0].vertices[3].x"));

    ASSERT_TRUE(
        js_script_eval::Eval("var meshPoints = null, meshState = -1;"
                             "var walker = DazazEngine.GameObject.Find('Walker').transform.GetComponent('Seeker');"
                             "walker.StartPath({x: 0.5, y: 0, z: 0.25}, {x: 2.75, y: 0, z: 1.5}, function(p) {"
                             "  meshState = p.GetCompletion(); meshPoints = p.vectorPath; });"));
    for (int frame = 0; frame < 100 && js_script_eval::Text("meshState") == "-1"; ++frame)
        world.Frame();
    ASSERT_EQ("2", js_script_eval::Text("meshState")) << "complete";
    EXPECT_EQ("3", js_script_eval::Text("meshPoints.length"));
    EXPECT_EQ("1,1", js_script_eval::Text("[meshPoints[1].x, meshPoints[1].z]")) << "the inner corner";
    EXPECT_EQ("2.75,1.5", js_script_eval::Text("[meshPoints[2].x, meshPoints[2].z]"));
    AstarPath::active->OnApplicationQuit();
}
// The stored recast settings scan on load over the scene's colliders; a
// script's seeker gets a path from one corner of the ground to the other,
// round the crate in the middle and across the tile borders.
TEST_F(JsPathfindingSceneTest, AStoredRecastGraphScansOnLoadAndGivesAScriptAPath)
{
    StartPhysics();
    WriteRecastScene();
    LoadColliderScene();
    ASSERT_EQ(storedLocals.size(), loaded.size());
    gameObjectSlots.clear();
    for (size_t i = 0; i < loaded.size(); ++i)
        if (loaded[i] != nullptr && loaded[i]->Is<GameObject>())
            gameObjectSlots.push_back(i);
    ASSERT_NE(nullptr, AstarPath::active);
    auto* graph = ro2ded::As<RecastGraph>(AstarPath::active->data->graphs->At(0));
    ASSERT_NE(nullptr, graph);
    ASSERT_NE(nullptr, graph->tiles) << "scanned at wake-up";
    EXPECT_EQ(4, graph->tiles->get_Length());
    EXPECT_GT(graph->CountNodes(), 0);

    ASSERT_TRUE(
        js_script_eval::Eval("var runPoints = null, runState = -1;"
                             "var runner = DazazEngine.GameObject.Find('Runner').transform.GetComponent('Seeker');"
                             "runner.StartPath({x: -8, y: 0, z: -8}, {x: 8, y: 0, z: 8}, function(p) {"
                             "  runState = p.GetCompletion(); runPoints = p.vectorPath; });"));
    for (int frame = 0; frame < 200 && js_script_eval::Text("runState") == "-1"; ++frame)
        world.Frame();
    ASSERT_EQ("2", js_script_eval::Text("runState")) << "complete";
    EXPECT_EQ("-8,-8", js_script_eval::Text("[runPoints[0].x, runPoints[0].z]"));
    EXPECT_EQ("8,8", js_script_eval::Text("(function(){ var p = runPoints[runPoints.length - 1];"
                                          " return [p.x, p.z]; })()"));
    EXPECT_EQ("true", js_script_eval::Text("runPoints.length > 2")) << "bent round the crate";
    EXPECT_EQ("true", js_script_eval::Text("(function(){ for (var i = 0; i < runPoints.length; i++) {"
                                           " var p = runPoints[i];"
                                           " if (Math.abs(p.x) < 1.6 && Math.abs(p.z) < 1.6) return false; }"
                                           " return true; })()"))
        << "no point inside the crate";
    AstarPath::active->OnApplicationQuit();
}
} // namespace js_pathfinding_scene_tests
