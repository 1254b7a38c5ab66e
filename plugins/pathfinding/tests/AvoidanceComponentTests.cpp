// The components of local avoidance on game objects: the controller that
// drives an agent, the obstacle components and the navmesh walls, and two
// controlled objects passing each other over player-loop frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/MonoScript.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/PlayerLoop/InstallPlayerLoopHooks.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/AvoidanceAgent.h"
#include "plugins/pathfinding/AvoidanceSimulation.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/NavmeshGraph.h"
#include "plugins/pathfinding/ObstacleCorner.h"
#include "plugins/pathfinding/RVOController.h"
#include "plugins/pathfinding/RVONavmesh.h"
#include "plugins/pathfinding/RVOSimulator.h"
#include "plugins/pathfinding/RVOSquareObstacle.h"
#include "plugins/pathfinding/TriangleMeshNode.h"
#include "plugins/pathfinding/tests/NavmeshFromLists.h"
#include "tests/support/DebugLineRecorder.h"
#include "tests/support/LoadedScene.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedMemberTable.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/TempFolder.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace avoidance_component_tests
{
using namespace Pathfinding;
using DazazEngine::Vector3;
using Vector3Array = System::ArrayOf<Vector3>;

// Puts avoidance components on real game objects and checks them in three ways: called by hand,
// loaded from a scene file the test writes itself, and stepped by the player loop. Objects are
// made inactive, given their component and field values, and activated last, because enabling
// reads those values. A simulator has to exist before a controller is activated or an obstacle is
// started. The derived fixtures add a navmesh graph or a scripted clock and undo their own part
// before the base part. RVOController::sceneSimulator and AstarPath::active are static and are
// cleared around the tests.
Vector3Array* Vertices(std::initializer_list<Vector3> points)
{
    auto* out = Vector3Array::New(static_cast<int32_t>(points.size()));
    std::copy(points.begin(), points.end(), out->Data());
    return out;
}

// Collects the positions of a closed ring, starting with the given corner. The loop tests after
// the step so that the first corner is taken once; it relies on next leading back to it, as an
// open chain would never end properly.
std::vector<Vector3> Ring(ObstacleCorner* first)
{
    std::vector<Vector3> out;
    ObstacleCorner* c = first;
    do
    {
        out.push_back(c->position);
        c = c->next;
    } while (c != first);
    return out;
}

// Base fixture with a running script world. It owns the objects made through the factory and tears
// down the simulator, if a test has one.
class AvoidanceComponentTest : public ::testing::Test
{
protected:
    ScriptWorld world;
    GameObjectFactory objects;
    // Set by MakeSimulator or by the test itself. TearDown calls OnDestroy on whatever is here, so
    // a test that destroys its simulator must also set this to null.
    RVOSimulator* simulator = nullptr;

    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests")); }
    void SetUp() override
    {
        // Components, agents and corners are held in plain C++ pointers during a test, so
        // collection stays off until TearDown.
        ro2ded::DisableCollection();
        world.Start();
        // Controllers find their simulator through this static cache, and one left by an earlier
        // test would no longer exist.
        RVOController::sceneSimulator = nullptr;
    }
    void TearDown() override
    {
        // The simulator is shut down by hand while its game object is still there; the objects are
        // deleted next, and the script world stops after that.
        if (simulator != nullptr)
            simulator->OnDestroy();
        objects.DeleteAll();
        RVOController::sceneSimulator = nullptr;
        AstarPath::active = nullptr;
        world.Stop();
        ro2ded::EnableCollection();
    }

    // Adds the component by its managed class and returns the script instance. The cast is
    // unchecked and holds because the class asked for is that of T.
    template <typename T> static T* AddComponent(GameObject* go)
    {
        return reinterpret_cast<T*>(AddComponentByScriptingType(*go, GetScriptingTypeObject(ro2ded::ClassOf<T>())));
    }
    static DazazEngine::Transform* ManagedTransform(DazazEngine::Component* component)
    {
        return component->get_transform();
    }

    // The scene's simulator, on the calling thread only.
    AvoidanceSimulation* MakeSimulator()
    {
        // Made inactive so that workerThreads is set before activation enables the component.
        GameObject* go = objects.Make("Simulator", false);
        simulator = AddComponent<RVOSimulator>(go);
        simulator->workerThreads = 0;
        go->Activate();
        return simulator->GetSimulation();
    }
    // An inactive object with a controller; the caller activates it.
    RVOController* MakeController(const char* name, Vector3 position, GameObject** out = nullptr)
    {
        GameObject* go = objects.Make(name, false);
        // The position comes before activation, because the controller places its agent where the
        // object stands when it is enabled.
        go->GetTransform()->SetPosition(Vector3f(position.x, position.y, position.z));
        auto* controller = AddComponent<RVOController>(go);
        // With an empty mask the heights follow from the controller's own values and not from
        // colliders in the scene.
        controller->groundMask.m_Mask = 0;
        if (out != nullptr)
            *out = go;
        return controller;
    }
};

TEST_F(AvoidanceComponentTest, ControllerWithoutASimulatorLogsOnceAndDoesNothing)
{
    GameObject* go = nullptr;
    RVOController* controller = MakeController("Alone", Vector3{1, 0, 1}, &go);
    LogCapture log;
    go->Activate();
    // Enabling without a simulator is an error in the log, not an exception, and leaves both
    // simulation and agent null.
    EXPECT_EQ(log.CountMessages("No RVOSimulator", kLogTypeError), 1);
    EXPECT_EQ(controller->simulation, nullptr);
    EXPECT_EQ(controller->agent, nullptr);
    // Update still runs on such a controller, so it has to cope with the missing agent and must
    // not make one.
    controller->Update();
    EXPECT_EQ(controller->agent, nullptr);
}

TEST_F(AvoidanceComponentTest, EnableAddsATeleportedAgentAndReEnableAddsTheSameOne)
{
    AvoidanceSimulation* sim = MakeSimulator();
    GameObject* go = nullptr;
    RVOController* controller = MakeController("Walker", Vector3{2, 3, 4}, &go);
    // These three are set before activation because enabling copies them to the agent.
    controller->radius = 0.75f;
    controller->neighbourLimit = 3;
    controller->avoidsLayers = 5;
    go->Activate();
    EXPECT_EQ(RVOController::sceneSimulator, simulator) << "cached for every controller";
    AvoidanceAgent* agent = controller->agent;
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(sim->GetAgents()->get_Count(), 1);
    EXPECT_EQ(agent->radius, 0.75f);
    EXPECT_EQ(agent->neighbourLimit, 3);
    EXPECT_EQ(agent->avoidsLayers, 5);
    EXPECT_EQ(agent->GetPosition(), (Vector3{2, 3, 4}));
    // The starting ground height is taken from the object's own y.
    EXPECT_EQ(controller->groundY, 3.0f);

    // Disabling takes the agent out of the simulation's list, but the controller holds on to it.
    go->Deactivate(kNormalDeactivate);
    EXPECT_EQ(sim->GetAgents()->get_Count(), 0);
    EXPECT_EQ(controller->agent, agent) << "kept for the next enable";
    go->Activate();
    EXPECT_EQ(controller->agent, agent);
    // A count of one and the same pointer together show that enabling again neither makes a second
    // agent nor lists the first one twice.
    ASSERT_EQ(sim->GetAgents()->get_Count(), 1);
    EXPECT_EQ(sim->GetAgents()->get_Item(0), agent);
}

TEST_F(AvoidanceComponentTest, UpdatePlacesTheObjectAndFollowsMovesFromOutside)
{
    MakeSimulator();
    GameObject* go = nullptr;
    RVOController* controller = MakeController("Walker", Vector3{0, 0, 0}, &go);
    controller->height = 2.0f;
    controller->center = Vector3{0, 0.25f, 0};
    // Turning is switched off so that Update changes nothing but the position.
    controller->enableRotation = false;
    go->Activate();

    // Without a ground mask the object stands at height * 0.5 - center.y.
    controller->Update();
    EXPECT_EQ(controller->groundY, 0.0f);
    // 2.0 * 0.5 - 0.25 = 0.75 above a ground height of 0.
    EXPECT_FLOAT_EQ(ManagedTransform(controller)->TransformGetPosition().y, 0.75f);
    EXPECT_TRUE(controller->agent->locked) << "idle with lockWhenIdle";

    // Move only notes the wish; the Update after it unlocks the agent and hands the velocity on.
    controller->Move(Vector3{1, 0, 0});
    controller->Update();
    EXPECT_FALSE(controller->agent->locked);
    EXPECT_EQ(controller->agent->GetDesiredVelocity(), (Vector3{1, 0, 0}));

    // Moved by something else: the agent jumps there on the next update.
    ManagedTransform(controller)->TransformSetPosition(Vector3{5, 0.75f, 6});
    controller->Update();
    EXPECT_EQ(controller->agent->GetPosition().x, 5.0f);
    EXPECT_EQ(controller->agent->GetPosition().z, 6.0f);
    EXPECT_NEAR(ManagedTransform(controller)->TransformGetPosition().x, 5.0f, 1e-5f);
    EXPECT_NEAR(ManagedTransform(controller)->TransformGetPosition().z, 6.0f, 1e-5f);
}

TEST_F(AvoidanceComponentTest, WallPushGrowsAsOneOverTheDistance)
{
    MakeSimulator();
    GameObject* go = nullptr;
    RVOController* controller = MakeController("Walker", Vector3{0, 0, 0}, &go);
    go->Activate();
    AvoidanceSimulation* sim = simulator->GetSimulation();
    auto* corners = ro2ded::New<System::Collections::Generic::List<ObstacleCorner*>>();
    // A wall along the x axis at z = 0, long enough that the points tested are nearest to its
    // inside and not to an end.
    corners->Add(sim->AddObstacle(Vector3{-5, 0, 0}, Vector3{5, 0, 0}, 1.0f));
    const Vector3 near = controller->WallPush(Vector3{0, 0, 0.5f}, corners);
    const Vector3 far = controller->WallPush(Vector3{0, 0, 1.0f}, corners);
    // At distance 0.5 the push is 1 / 0.5 = 2, at distance 1 it is 1, both straight away from the
    // wall along z.
    EXPECT_FLOAT_EQ(near.z, 2.0f * far.z);
    EXPECT_FLOAT_EQ(far.z, 1.0f);
    // On the edge itself (not at an end) the edge adds nothing, and the
    // other edges still push.
    corners->Add(sim->AddObstacle(Vector3{-5, 0, 2}, Vector3{5, 0, 2}, 1.0f));
    // The point lies on the first wall, where one over the distance has no value. The second wall
    // is 2 units away and pushes back with 1 / 2 toward negative z, which is the whole result.
    const Vector3 onWall = controller->WallPush(Vector3{1, 0, 0}, corners);
    EXPECT_EQ(onWall, (Vector3{0, 0, -0.5f}));
    EXPECT_TRUE(std::isfinite(onWall.x) && std::isfinite(onWall.y) && std::isfinite(onWall.z));
    // A falloff of zero turns the push off, even close to a wall.
    controller->wallPushFalloff = 0.0f;
    EXPECT_EQ(controller->WallPush(Vector3{0, 0, 0.5f}, corners), Vector3::Vector3Zero());
    EXPECT_EQ(controller->WallPush(Vector3{0, 0, 0.5f}, nullptr), Vector3::Vector3Zero());
}

// A square obstacle whose outline is given clockwise, to check the winding.
struct ClockwiseObstacle : RVOObstacleBase
{
    // Counts calls of Build, so the gizmo test can tell a rebuilt outline from a reused one.
    int32_t builds = 0;
    void Build()
    {
        ++builds;
        // Seen from above with x to the right and z up, the points go up, right and down, which is
        // clockwise.
        AddObstacle(Vertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}}), 2.0f);
    }
    // Also the answer for GizmoShapesDirtySlot: this class never asks for a rebuild itself, so a
    // second build can only come from the base class.
    bool No() { return false; }
    bool Yes() { return true; }
    float Height() { return 2.0f; }
    // Describes the struct as a managed class with its overrides. DefineClasses has to run this
    // before AddComponent can ask for the class.
    static void DefineClass(ro2ded::ClassBuilder<ClockwiseObstacle>& c)
    {
        c.Name("pathfinding_tests.dll", "PathfindingTests", "ClockwiseObstacle")
            .Parent<RVOObstacleBase>()
            .Constructor<>()
            .Override(BuildObstacleShapesSlot, &ClockwiseObstacle::Build)
            .Override(ExecuteInEditorSlot, &ClockwiseObstacle::No)
            .Override(UsesLocalCoordinatesSlot, &ClockwiseObstacle::No)
            .Override(ClosedOutlineSlot, &ClockwiseObstacle::Yes)
            .Override(ExtrusionHeightSlot, &ClockwiseObstacle::Height)
            .Override(GizmoShapesDirtySlot, &ClockwiseObstacle::No);
    }
};

TEST_F(AvoidanceComponentTest, SquareObstacleRegistersItsPlacedRingAndFollowsItsTransform)
{
    AvoidanceSimulation* sim = MakeSimulator();
    GameObject* go = objects.Make("Crate", false);
    go->GetTransform()->SetPosition(Vector3f(10, 0, 0));
    auto* square = AddComponent<RVOSquareObstacle>(go);
    // The negative width and height check that Start makes them positive before it builds the
    // shape.
    square->size = DazazEngine::Vector2{-2.0f, 4.0f};
    square->center = DazazEngine::Vector2{0.0f, 0.0f};
    square->height = -3.0f;
    go->Activate();
    // Start is called by hand because no player loop runs in this fixture; only then is the ring
    // registered.
    square->Start();
    EXPECT_EQ(square->size.x, 2.0f) << "made positive";
    EXPECT_EQ(square->height, 3.0f);
    ASSERT_EQ(sim->GetObstacles()->get_Count(), 1);
    ObstacleCorner* first = sim->GetObstacles()->get_Item(0);
    EXPECT_EQ(first->avoidanceLayer, 2);
    EXPECT_EQ(first->height, 3.0f);
    const std::vector<Vector3> placed = Ring(first);
    ASSERT_EQ(placed.size(), 4u);
    // Half the size is (1, 2), so corner (1, 0, -1) becomes (1, 0, -2), and the object at x = 10
    // moves it to (11, 0, -2).
    EXPECT_EQ(placed[0], (Vector3{11, 0, -2})) << "corner (1, 0, -1) scaled, offset and placed";
    // Two steps round the ring is the opposite corner: (-1, 0, 2) moved by 10.
    EXPECT_EQ(placed[2], (Vector3{9, 0, 2}));

    // A still transform never updates the ring.
    square->Update();
    // relinkObstacles is the sign that corners have moved. Update raises it only when the
    // transform differs from the one last used.
    EXPECT_FALSE(sim->relinkObstacles);
    go->GetTransform()->SetPosition(Vector3f(20, 0, 0));
    square->Update();
    EXPECT_TRUE(sim->relinkObstacles);
    // The ring is read through the old pointer: the corners are moved in place and not made anew,
    // 20 + 1 = 21.
    EXPECT_EQ(Ring(first)[0], (Vector3{21, 0, -2}));

    // Disable and enable: the same corners, the current layer.
    go->Deactivate(kNormalDeactivate);
    EXPECT_EQ(sim->GetObstacles()->get_Count(), 0);
    // Changed while disabled, so only the next enable can bring the new layer to the corners.
    square->avoidanceLayer = 8;
    go->Activate();
    ASSERT_EQ(sim->GetObstacles()->get_Count(), 1);
    EXPECT_EQ(sim->GetObstacles()->get_Item(0), first);
    // The loop starts after the first corner and ends on reaching it, so that one is checked
    // separately.
    for (ObstacleCorner* c = first->next; c != first; c = c->next)
        EXPECT_EQ(c->avoidanceLayer, 8);
    EXPECT_EQ(first->avoidanceLayer, 8);
}

TEST_F(AvoidanceComponentTest, OutlinesAreWoundForTheirSolidSideAndChecked)
{
    // The class must be defined before AddComponent uses it.
    ro2ded::DefineClasses<ClockwiseObstacle>();
    AvoidanceSimulation* sim = MakeSimulator();
    GameObject* go = objects.Make("Pen", false);
    auto* pen = AddComponent<ClockwiseObstacle>(go);
    go->Activate();
    pen->Start();
    // Clockwise with the solid inside: reversed before use.
    ASSERT_EQ(sim->GetObstacles()->get_Count(), 1);
    // The reversal is done in the source array itself: its last point, (1, 0, 0), is now the
    // first.
    EXPECT_EQ(pen->sourceOutlines->get_Item(0)->Data()[0], (Vector3{1, 0, 0}));

    struct Case
    {
        int32_t mode;
        std::vector<Vector3> points;
        Vector3 firstAfter;
    };
    // The first point afterwards shows whether an outline was reversed. A clockwise triangle is
    // reversed with the solid inside and kept with it outside; the third row runs
    // counter-clockwise with the solid outside and is reversed. Mode 7 is neither of the two and
    // leaves the points alone.
    const Case cases[] = {
        {RVOObstacleBase::kSolidInside, {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}}, {1, 0, 1}},
        {RVOObstacleBase::kSolidOutside, {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}}, {0, 0, 0}},
        {RVOObstacleBase::kSolidOutside, {{0, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {0, 0, 1}},
        {7, {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}}, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        pen->windingMode = c.mode;
        // Every case needs its own array, because EnsureWinding reorders the points in place.
        auto* v = Vector3Array::New(static_cast<int32_t>(c.points.size()));
        std::copy(c.points.begin(), c.points.end(), v->Data());
        pen->EnsureWinding(v);
        EXPECT_EQ(v->Data()[0], c.firstAfter) << "mode " << c.mode;
    }

    // Two points are never reversed for the simulation.
    pen->windingMode = RVOObstacleBase::kSolidInside;
    Vector3Array* wall = Vertices({{1, 0, 0}, {0, 0, 0}});
    pen->AddObstacle(wall, 1.0f);
    EXPECT_EQ(wall->Data()[0], (Vector3{1, 0, 0}));

    // Each call has one fault: no array, a negative height, or a single point, which makes no
    // edge. A null array has its own exception class.
    EXPECT_NE(ExpectManagedRaise<System::ArgumentNullException>([&] { pen->AddObstacle(nullptr, 1.0f); }), "");
    ExpectManagedRaise<System::ArgumentOutOfRangeException>([&] { pen->AddObstacle(wall, -1.0f); });
    ExpectManagedRaise<System::ArgumentException>([&] { pen->AddObstacle(Vertices({{0, 0, 0}}), 1.0f); });
}

TEST_F(AvoidanceComponentTest, ObstacleWithoutASimulatorFailsOnlyAfterStart)
{
    ro2ded::DefineClasses<ClockwiseObstacle>();
    GameObject* go = objects.Make("Pen", false);
    auto* pen = AddComponent<ClockwiseObstacle>(go);
    // Enabling alone does not look for the simulator, so switching the object on and off before
    // Start raises nothing.
    go->Activate();
    go->Deactivate(kNormalDeactivate); // before Start: nothing
    go->Activate();
    ExpectManagedRaise<System::InvalidOperationException>([&] { pen->Start(); });
    // Once Start has been tried, disabling and enabling need the simulator too and raise the same
    // exception.
    ExpectManagedRaise<System::InvalidOperationException>([&] { pen->OnDisable(); });
    ExpectManagedRaise<System::InvalidOperationException>([&] { pen->OnEnable(); });
    pen->addedObstacles = nullptr; // destroyed quietly
}

TEST_F(AvoidanceComponentTest, GizmoOutlinesAreRebuiltOnlyWhenTheWindingModeChanges)
{
    ro2ded::DefineClasses<ClockwiseObstacle>();
    DebugLineRecorder::Scope gizmos;
    // The simulator is there although nothing uses it: only with a simulation present does an
    // empty obstacle list show that drawing does not register.
    AvoidanceSimulation* sim = MakeSimulator();
    GameObject* go = objects.Make("Pen", false);
    auto* pen = AddComponent<ClockwiseObstacle>(go);
    go->Activate();
    pen->OnDrawGizmos();
    EXPECT_EQ(pen->builds, 1);
    EXPECT_EQ(sim->GetObstacles()->get_Count(), 0) << "drawing never registers";
    // The outline has four edges, each drawn as one line.
    EXPECT_EQ(DebugLineRecorder::Lines().size(), 4u) << "the outline only, unselected";
    EXPECT_FLOAT_EQ(DebugLineRecorder::GizmoColours().back().a, 0.7f);
    pen->OnDrawGizmosSelected();
    EXPECT_EQ(pen->builds, 1);
    // The recorder keeps adding up: 4 lines from the first draw and 4 x 6 = 24 from the selected
    // one.
    EXPECT_EQ(DebugLineRecorder::Lines().size(), 4u + 4u * 6u) << "outline, top, uprights and arrows";
    // The outlines are kept for the winding mode they were built with, so a new mode makes the
    // next draw build them again.
    pen->windingMode = RVOObstacleBase::kSolidOutside;
    pen->OnDrawGizmos();
    EXPECT_EQ(pen->builds, 2);
    // The flag is up only during a draw and must be down again after it.
    EXPECT_FALSE(pen->drawingGizmos);
}

// Adds a navmesh graph and the component that turns its border into walls. The component is made
// directly, without a game object, so the tests call its scan hooks themselves.
class NavmeshWallTest : public AvoidanceComponentTest
{
protected:
    NavmeshGraph* graph = nullptr;
    RVONavmesh* walls = nullptr;

    void SetUp() override
    {
        // The base part goes first because the objects made here need the running script world and
        // must not be collected.
        AvoidanceComponentTest::SetUp();
        auto* astar = ro2ded::New<AstarPath>();
        AstarPath::active = astar;
        astar->data = ro2ded::New<GraphData>();
        astar->data->FindGraphTypes();
        graph = static_cast<NavmeshGraph*>(astar->data->AddGraphOfType(System::Type::Of<NavmeshGraph>()));
        walls = ro2ded::New<RVONavmesh>();
    }
    void TearDown() override
    {
        // The holder table is static and outlives the graph, so the entry is cleared while the
        // graph's index can still be read.
        TriangleMeshNode::SetNavmeshHolder(graph->graphIndex, nullptr);
        AvoidanceComponentTest::TearDown();
    }
    // Replaces the graph's content with the given triangles; each group of three indices in tris
    // is one triangle of positions.
    void Generate(const std::vector<Vector3>& positions, const std::vector<int32_t>& tris)
    {
        GenerateNavmeshFromLists(graph, positions, tris);
    }
};

TEST_F(NavmeshWallTest, BorderEdgesBecomeTwoPointWallsAndARescanReplacesThem)
{
    AvoidanceSimulation* sim = MakeSimulator();
    // One isolated triangle: three walls.
    Generate({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2});
    walls->OnLateAfterScan();
    ASSERT_EQ(walls->obstacles->get_Count(), 3);
    EXPECT_EQ(sim->GetObstacles()->get_Count(), 3);
    // A wall is a ring of two corners. The first carries the edge, the second points back the
    // other way and is marked to be ignored.
    for (ObstacleCorner* first : *walls->obstacles)
    {
        EXPECT_EQ(first->height, 5.0f);
        EXPECT_TRUE(first->next->ignore);
        EXPECT_EQ(first->next->dir.x, -first->dir.x) << "opposite directions";
    }
    // Remembers which simulation holds the walls, which is what a later scan has to remove them
    // from.
    EXPECT_EQ(walls->lastSimulation, sim);

    // A square of two triangles: four border walls, the shared edge none;
    // the first scan's walls are gone.
    Generate({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {0, 1, 2, 0, 2, 3});
    walls->OnLateAfterScan();
    EXPECT_EQ(walls->obstacles->get_Count(), 4);
    EXPECT_EQ(sim->GetObstacles()->get_Count(), 4);
}

// A scan tells the simulation that its obstacles changed, also when it added
// no wall: it may have removed the walls of the scan before.
TEST_F(NavmeshWallTest, AScanFlagsTheSimulationsObstaclesAsChanged)
{
    AvoidanceSimulation* sim = MakeSimulator();
    // Checked beforehand so that the flag seen below can only come from the scan.
    ASSERT_FALSE(sim->obstaclesChanged);
    walls->OnLateAfterScan();
    EXPECT_EQ(sim->GetObstacles()->get_Count(), 0) << "an empty graph has no border";
    EXPECT_TRUE(sim->obstaclesChanged);
}

TEST_F(NavmeshWallTest, WithoutASimulatorTheScanHookLogsAndTheEventChainGoesOn)
{
    // The triangle has three border edges, so an empty wall list below is due to the missing
    // simulator and not to the graph.
    Generate({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2});
    LogCapture log;
    // The hook logs an error and returns; an exception here would cut off the handlers that come
    // after it.
    walls->OnLateAfterScan();
    EXPECT_EQ(log.CountMessages("No RVOSimulator", kLogTypeError), 1);
    EXPECT_EQ(walls->obstacles->get_Count(), 0);
    // A cache load does what a scan does.
    AvoidanceSimulation* sim = MakeSimulator();
    // The graph is unchanged. With a simulator in place the same three edges now become walls.
    walls->OnAfterCacheLoad();
    EXPECT_EQ(sim->GetObstacles()->get_Count(), 3);
}

// A written scene whose simulator and square obstacle carry values out of
// their range: the load refuses each with a line and keeps the default.
TEST_F(AvoidanceComponentTest, StoredSettingsOutOfRangeAreRefusedOnLoad)
{
    TempFolder folder;
    // Writing the file and loading it back both go through the persistent manager, so it is made
    // first.
    CreatePathNamePersistentManager();
    std::vector<std::pair<SInt64, Object*>> entries;
    std::vector<Object*> made;
    SInt64 next = 1;
    // Makes one game object with a transform, a script and a behaviour, and lists them under four
    // ids in a row. The order in entries decides the indices used after loading: the behaviour of
    // the nth object, counted from 0, is at 4 * n + 3.
    auto object = [&](const char* name, const char* className, void (*fill)(System::Object*))
    {
        GameObject* go = CreateObject<GameObject>();
        go->SetName(name);
        Transform* transform = CreateObject<Transform>();
        go->AddComponentNoAwake(transform);
        // The objects stay inactive, so the refusals seen here come from loading and not from
        // enabling a component.
        go->SetActive(false);
        MonoScript* script = CreateObject<MonoScript>();
        script->Init(className, "Pathfinding", "Pathfinding.dll", false);
        script->AwakeAfterLoad(kInstantiateAwakeFromLoad);
        MonoBehaviour* behaviour = CreateObject<MonoBehaviour>();
        go->AddComponentNoAwake(behaviour);
        behaviour->SetScript(PPtr<MonoScript>(script));
        // The fields are written directly on the instance, which lets values into the file that a
        // load will refuse.
        fill(static_cast<System::Object*>(behaviour->GetInstance()));
        entries.insert(entries.end(), {{next, go}, {next + 1, transform}, {next + 2, script}, {next + 3, behaviour}});
        next += 4;
        // Listed so that the behaviour is deleted first and the game object that holds the
        // components last.
        made.insert(made.end(), {behaviour, script, transform, go});
    };
    object("Simulator", "RVOSimulator",
           [](System::Object* instance)
           {
               // Covers not-a-number, both infinities, an unknown solver and a negative thread
               // count, with two usable values among them to show that a refusal concerns single
               // fields.
               auto* s = ro2ded::As<RVOSimulator>(instance);
               s->descentCutoffFactor = std::nanf("");
               s->descentStepScale = std::numeric_limits<float>::infinity();
               s->overlapPenalty = std::nanf("");
               s->wallThickness = -std::numeric_limits<float>::infinity();
               s->goalVelocityWeight = 0.5f; // in range: kept
               s->velocitySolver = 9;
               s->workerThreads = -7;
               s->stepsPerSecond = 12;
           });
    object("Square", "RVOSquareObstacle",
           [](System::Object* instance)
           {
               auto* q = ro2ded::As<RVOSquareObstacle>(instance);
               q->height = std::nanf("");
               q->size = {std::numeric_limits<float>::infinity(), 2.0f};
               q->center = {3.0f, -4.0f}; // finite: kept
           });
    // A stored radius of infinity would push every walker apart; 1e30 is a
    // finite radius the scene may hold.
    object("Walker", "RVOController",
           [](System::Object* instance)
           {
               auto* c = ro2ded::As<RVOController>(instance);
               c->radius = std::numeric_limits<float>::infinity();
               c->maxSpeed = std::nanf("");
               c->neighbourRange = 7.0f; // in range: kept
           });
    object("Giant", "RVOController",
           [](System::Object* instance) { ro2ded::As<RVOController>(instance)->radius = 1e30f; });
    const std::string path = folder.path() + "/level0";
    ASSERT_TRUE(WriteObjectsToFile(core::string(path.c_str()), entries));
    // The originals are gone before the load, so what is checked below was really read from the
    // file.
    for (Object* o : made)
        Object::Delete(o);
    std::vector<SInt64> locals;
    for (const auto& entry : entries)
        locals.push_back(entry.first);
    // Capturing starts right before the load, so the messages counted below are those of loading.
    LogCapture log;
    std::vector<Object*> loaded = ScriptWorld::LoadAndWake(path.c_str(), locals.data(), int(locals.size()));
    ASSERT_EQ(loaded.size(), entries.size());
    // Gives null when the object at the index is not a behaviour, so a wrong index fails at the
    // assertions below.
    auto instanceOf = [&](size_t index)
    {
        auto* behaviour = dynamic_cast<MonoBehaviour*>(loaded[index]);
        return behaviour != nullptr ? static_cast<System::Object*>(behaviour->GetInstance()) : nullptr;
    };
    // Index 3 is the first object's behaviour and 7 the second's; the controllers follow at 11 and
    // 15.
    auto* stored = ro2ded::As<RVOSimulator>(instanceOf(3));
    auto* square = ro2ded::As<RVOSquareObstacle>(instanceOf(7));
    ASSERT_NE(stored, nullptr);
    ASSERT_NE(square, nullptr);
    // Refused fields hold their class defaults, while goalVelocityWeight and stepsPerSecond keep
    // the stored numbers.
    EXPECT_EQ(stored->descentCutoffFactor, 0.05f);
    EXPECT_EQ(stored->descentStepScale, 1.5f);
    EXPECT_EQ(stored->overlapPenalty, 30.0f);
    EXPECT_EQ(stored->wallThickness, 1.0f);
    EXPECT_EQ(stored->goalVelocityWeight, 0.5f);
    EXPECT_EQ(stored->velocitySolver, kGradientDecent);
    EXPECT_EQ(stored->workerThreads, 2);
    EXPECT_EQ(stored->stepsPerSecond, 12);
    EXPECT_EQ(square->height, 1.0f);
    // Only the x of the stored size was infinite, but the vector is refused as a whole: its y of 2
    // gives way to the default as well.
    EXPECT_EQ(square->size, (DazazEngine::Vector2{1.0f, 1.0f}));
    EXPECT_EQ(square->center, (DazazEngine::Vector2{3.0f, -4.0f}));
    auto* walker = ro2ded::As<RVOController>(instanceOf(11));
    auto* giant = ro2ded::As<RVOController>(instanceOf(15));
    ASSERT_NE(walker, nullptr);
    ASSERT_NE(giant, nullptr);
    EXPECT_EQ(walker->radius, 5.0f);
    EXPECT_EQ(walker->maxSpeed, 2.0f);
    EXPECT_EQ(walker->neighbourRange, 7.0f);
    EXPECT_EQ(giant->radius, 1e30f);
    // Each fragment is a field name with the refused value, so a line that names the wrong value
    // does not count. Exactly one line per field is expected.
    for (const char* field :
         {"descentCutoffFactor nan", "descentStepScale inf", "overlapPenalty nan", "wallThickness -inf",
          "velocitySolver 9", "workerThreads -7", "height nan", "size (inf, 2)", "radius inf", "maxSpeed nan"})
        EXPECT_EQ(log.CountMessages(field, kLogTypeError), 1) << field;
    EXPECT_EQ(log.CountMessages("goalVelocityWeight", kLogTypeError), 0);
    EXPECT_EQ(log.CountMessages("center", kLogTypeError), 0);
    EXPECT_EQ(log.CountMessages("neighbourRange", kLogTypeError), 0);
    // 1e30 is huge but finite, and a message about it would print it in this form.
    EXPECT_EQ(log.CountMessages("radius 1e+30", kLogTypeError), 0);
    DeleteLoadedSceneObjects(loaded);
}

// The editor lists the simulator under the local-avoidance menu.
TEST(AvoidanceMenus, TheSimulatorIsListedUnderLocalAvoidance)
{
    // Reads the attribute from the managed class, where the menu path is stored.
    Ro2DedObject* attribute = ro2ded::GetCustomAttribute(ro2ded::ClassOf<RVOSimulator>(),
                                                         ro2ded::ClassOf<DazazEngine::ComponentMenuAttribute>());
    ASSERT_NE(nullptr, attribute);
    EXPECT_EQ("Pathfinding/Local Avoidance/RVO Simulator",
              ro2ded::ToUtf8(static_cast<DazazEngine::ComponentMenuAttribute*>(attribute)->get_componentMenu()));
}

// Two controlled objects walk at each other over player-loop frames.
class AvoidanceFramesTest : public AvoidanceComponentTest
{
protected:
    // Replaces real time for the length of a test; frames move it on by a fixed step, so a run
    // does not depend on the machine's speed.
    ScriptedClock clock{10.0};
    // Hooks and the rendering switch are global to the process, so both are saved here and put
    // back in TearDown.
    PlayerLoopHooks savedHooks{};
    bool savedRendering = true;
    TimeManager* time = nullptr;

    void SetUp() override
    {
        AvoidanceComponentTest::SetUp();
        time = CreateObject<TimeManager>();
        time->Reset();
        time->ResetTime(true);
        // The player loop takes the time manager from the manager table, so this one is registered
        // there before any frame runs.
        SetManagerPtrInContext(kTimeManager, time);
        // Two updates of 0.1 seconds go by first, so the time manager is already running when the
        // first tested frame comes.
        for (int i = 0; i < 2; ++i)
        {
            ScriptedClock::now += 0.1;
            time->Update();
        }
        savedHooks = GetPlayerLoopHooks();
        savedRendering = IsFrameRenderingEnabled();
        InstallPlayerLoopHooks();
        // The tests need script updates and the simulation, not a picture.
        SetFrameRenderingEnabled(false);
    }
    void TearDown() override
    {
        GetPlayerLoopHooks() = savedHooks;
        SetFrameRenderingEnabled(savedRendering);
        // The table entry goes before the object, so nothing can reach a deleted time manager
        // through it.
        SetManagerPtrInContext(kTimeManager, nullptr);
        Object::Delete(time);
        AvoidanceComponentTest::TearDown();
    }
    // Moves the clock on before the loop runs, so each frame sees a step of 1/60 second.
    static void Frame()
    {
        ScriptedClock::now += 1.0 / 60.0;
        PlayerLoop();
    }
};

// A scene written by the writer: a simulator and two controlled objects
// four units either side of the origin, loaded and woken as the loader does,
// then driven toward each other.
TEST_F(AvoidanceFramesTest, TwoControlledObjectsOfAWrittenSceneWalkingAtEachOtherPassWithoutOverlap)
{
    TempFolder folder;
    CreatePathNamePersistentManager();
    std::vector<std::pair<SInt64, Object*>> entries;
    std::vector<Object*> made;
    SInt64 next = 1;
    // Every object takes four ids in a row, so its behaviour is loaded at index 3, 7 or 11. The
    // objects are active, unlike settings that are only read, because loading them has to enable
    // the components.
    auto object = [&](const char* name, Vector3f position, const char* className)
    {
        GameObject* go = CreateObject<GameObject>();
        go->SetName(name);
        Transform* transform = CreateObject<Transform>();
        go->AddComponentNoAwake(transform);
        transform->SetSerializedLocalTRS(position, Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
        go->SetActive(true);
        MonoScript* script = CreateObject<MonoScript>();
        script->Init(className, "Pathfinding", "Pathfinding.dll", false);
        script->AwakeAfterLoad(kInstantiateAwakeFromLoad);
        MonoBehaviour* behaviour = CreateObject<MonoBehaviour>();
        go->AddComponentNoAwake(behaviour);
        behaviour->SetScript(PPtr<MonoScript>(script));
        System::Object* instance = static_cast<System::Object*>(behaviour->GetInstance());
        // This simulator is a local of the lambda and hides the fixture's member, which stays null
        // until the loaded one is assigned. With no worker threads the steps run on the calling
        // thread.
        if (auto* simulator = ro2ded::As<RVOSimulator>(instance))
            simulator->workerThreads = 0;
        if (auto* controller = ro2ded::As<RVOController>(instance))
        {
            // Two radii of 0.5 make 1.0 the smallest distance between the centres without overlap,
            // the number subtracted when the gap is measured.
            controller->radius = 0.5f;
            controller->groundMask.m_Mask = 0;
        }
        entries.insert(entries.end(), {{next, go}, {next + 1, transform}, {next + 2, script}, {next + 3, behaviour}});
        next += 4;
        made.insert(made.end(), {behaviour, script, transform, go});
    };
    object("Simulator", Vector3f(0, 0, 0), "RVOSimulator");
    object("Left", Vector3f(-4, 0, 0), "RVOController");
    // The small offset in z keeps the two from meeting exactly head on, where neither side would
    // be the nearer way past.
    object("Right", Vector3f(4, 0, 0.05f), "RVOController");
    const std::string path = folder.path() + "/level0";
    ASSERT_TRUE(WriteObjectsToFile(core::string(path.c_str()), entries));
    for (Object* o : made)
        Object::Delete(o);
    std::vector<SInt64> locals;
    for (const auto& entry : entries)
        locals.push_back(entry.first);
    std::vector<Object*> loaded = ScriptWorld::LoadAndWake(path.c_str(), locals.data(), int(locals.size()));
    ASSERT_EQ(loaded.size(), entries.size());
    auto controllerOf = [&](size_t behaviourIndex)
    {
        auto* behaviour = dynamic_cast<MonoBehaviour*>(loaded[behaviourIndex]);
        return behaviour != nullptr ? ro2ded::As<RVOController>(static_cast<System::Object*>(behaviour->GetInstance()))
                                    : nullptr;
    };
    RVOController* left = controllerOf(7);
    RVOController* right = controllerOf(11);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    ASSERT_NE(left->agent, nullptr) << "enabled on load";
    EXPECT_EQ(left->radius, 0.5f) << "stored with the scene";
    // Handed to the fixture at once, so that TearDown still destroys the simulator if an assertion
    // ends the test early.
    simulator = RVOController::sceneSimulator;
    ASSERT_EQ(simulator->GetSimulation()->GetAgents()->get_Count(), 2);

    float gap = 1e9f;
    // 360 frames of 1/60 second are 6 seconds. At 1.5 units a second that is up to 9 units each,
    // enough to cover the 8 between them and to end well past each other.
    for (int frame = 0; frame < 360; ++frame)
    {
        left->Move(Vector3{1.5f, 0, 0});
        right->Move(Vector3{-1.5f, 0, 0});
        Frame();
        const Vector3 a = ManagedTransform(left)->TransformGetPosition();
        const Vector3 b = ManagedTransform(right)->TransformGetPosition();
        // Keeps the smallest gap between the two edges over the whole walk, not just at its end.
        // At the start it is about 8 - 1 = 7; below zero they overlap.
        gap = std::min(gap, std::hypot(a.x - b.x, a.z - b.z) - 1.0f);
    }
    const Vector3 a = ManagedTransform(left)->TransformGetPosition();
    const Vector3 b = ManagedTransform(right)->TransformGetPosition();
    EXPECT_GT(a.x, b.x + 2.0f) << "they passed each other";
    // A slight overlap of 0.05 is allowed, a twentieth of the two radii together.
    EXPECT_GT(gap, -0.05f) << "without overlapping";
    // A script reads the controller's agent through its record: where the
    // agent is drawn (the object stands there, give or take this frame's
    // step) and how fast it goes.
    const auto read = [&](const char* member)
    {
        const ro2ded::MethodInfo* method = managed_member_table::FindMember(ro2ded::ClassOf<RVOController>(), member);
        std::string raised;
        Ro2DedObject* result = method != nullptr ? managed_member_table::Call(method, left, &raised) : nullptr;
        EXPECT_EQ("", raised) << member;
        return result != nullptr ? ro2ded::Unbox<Vector3>(result) : Vector3{-1e9f, 0, 0};
    };
    const Vector3 drawn = read("get_Position");
    // One frame at 1.5 units a second is 0.025, so the tolerance leaves room for the step between
    // the object and its agent.
    EXPECT_NEAR(a.x, drawn.x, 0.05f);
    EXPECT_NEAR(a.z, drawn.z, 0.05f);
    EXPECT_EQ(left->agent->GetVelocity(), read("get_Velocity"));
    EXPECT_GT(read("get_Velocity").x, 0.5f) << "still walking on";
    // The loaded objects began with the identity rotation, so any other one was set by the
    // controller.
    EXPECT_NE(ManagedTransform(left)->TransformGetRotation(), DazazEngine::Quaternion::QuaternionGetIdentity())
        << "turned toward its velocity";
    simulator->OnDestroy();
    // Set to null so that TearDown does not destroy the simulator a second time. The loaded
    // objects are deleted after it, and the persistent manager goes last.
    simulator = nullptr;
    DeleteLoadedSceneObjects(loaded);
    CleanupPersistentManager();
}
} // namespace avoidance_component_tests
