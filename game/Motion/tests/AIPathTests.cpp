// The steering path follower: speed from heading and distance, waypoint
// passing in the ground plane, new paths and the movers it drives.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/Motion/AIPath.h"
#include "game/Motion/tests/FollowedPath.h"
#include "game/Motion/tests/MotionWorldTest.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/PointToPointPath.h"
#include "plugins/pathfinding/RVOController.h"
#include "plugins/pathfinding/SeekerModifier.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SettableTimeManager.h"

namespace ai_path_tests
{
using DazazEngine::Vector3;
using Pathfinding::PointToPointPath;

// Gives each test a fresh clock, an active path finder without a scanned graph, and an object that
// carries a Seeker. Paths are handed straight to OnPathComplete, so no search has to run.
class AIPathTest : public MotionWorldTest
{
protected:
    void SetUp() override
    {
        MotionWorldTest::SetUp();
        m_Clock = std::make_unique<SettableTimeManager>();
        // The delta time of 0.1 s that the expected distances below rest on.
        m_Clock->Frame(0.1);
        m_Astar = ro2ded::New<Pathfinding::AstarPath>();
        m_Astar->data = ro2ded::New<Pathfinding::GraphData>();
        m_Astar->data->FindGraphTypes();
        Pathfinding::AstarPath::active = m_Astar;
        m_Object = ro2ded::New<DazazEngine::GameObject>(System::String::New("agent"));
        m_Object->AddComponent<Pathfinding::Seeker>();
    }
    void TearDown() override
    {
        // The active path finder is static and would otherwise carry over into the next test.
        Pathfinding::AstarPath::active = nullptr;
        m_Clock.reset();
        MotionWorldTest::TearDown();
    }
    AIPath* Agent()
    {
        auto* agent = m_Object->AddComponent<AIPath>();
        // Awake is called by hand, as most tests here run no world frame. Components the agent
        // should find on waking must be added before this call.
        agent->Awake();
        return agent;
    }

    std::unique_ptr<SettableTimeManager> m_Clock;
    Pathfinding::AstarPath* m_Astar = nullptr;
    DazazEngine::GameObject* m_Object = nullptr;
};

TEST_F(AIPathTest, SpeedFollowsHeadingWithAFloorAndATwoFrameClamp)
{
    struct Case
    {
        Vector3 end;
        float expected;
    };
    AIPath* agent = Agent();
    agent->catchUpOnNewPath = false;
    // Kept far below the shortest distance tested, 0.3, so that slowing down near the end does not
    // mix with the effects under test.
    agent->slowdownDistance = 0.01f;
    // Facing +z: straight ahead, straight behind (the 0.05 floor), and so
    // close to the end that two frames of 0.1 s must cover the rest.
    for (const Case& c : {Case{{0, 0, 10}, 3.0f}, Case{{0, 0, -10}, 3.0f * 0.05f}, Case{{0, 0, 0.3f}, 0.3f / 0.2f}})
    {
        // The agent stands at the origin and faces +z, so the expected speeds are 3, 3 * 0.05 =
        // 0.15 and 0.3 / 0.2 = 1.5.
        agent->OnPathComplete(MakeFollowedPath({{0, 0, 0}, c.end}));
        const Vector3 v = agent->CalculateVelocity({0, 0, 0});
        EXPECT_NEAR(v.Vector3Length(), c.expected, 1e-4f) << c.end.z;
    }
}

TEST_F(AIPathTest, WaypointsPassInTheGroundPlaneAndIndicesArePulledBack)
{
    AIPath* agent = Agent();
    agent->catchUpOnNewPath = false;
    // The second waypoint is 1 unit away on the ground but about 5.1 in space, so it is passed
    // only if height is ignored. The third is 10 away on the ground and becomes the target.
    agent->OnPathComplete(MakeFollowedPath({{0, 5, 0}, {0, 5, 1}, {0, -5, 10}}));
    agent->CalculateVelocity({0, 0, 0});
    EXPECT_EQ(agent->waypointIndex, 2);
    // The target point takes the agent's height, not the 5 or -5 of the waypoints.
    EXPECT_EQ(agent->targetPoint.y, 0.0f);
    // An index past the end of the three waypoints must come back to the last one, 2.
    agent->waypointIndex = 9;
    agent->CalculateVelocity({0, 0, 0});
    EXPECT_EQ(agent->waypointIndex, 2);
    // One waypoint: the agent's place goes in front of it.
    PointToPointPath* single = MakeFollowedPath({{0, 0, 8}});
    agent->OnPathComplete(single);
    agent->CalculateVelocity({1, 0, 1});
    ASSERT_EQ(single->vectorPath->get_Count(), 2);
    EXPECT_EQ(single->vectorPath->get_Item(0), (Vector3{1, 0, 1}));
}

TEST_F(AIPathTest, PartialPathsAreFollowedAndTheEndIsReachedOnce)
{
    AIPath* agent = Agent();
    agent->catchUpOnNewPath = false;
    PointToPointPath* partial = MakeFollowedPath({{0, 0, 0}, {0, 0, 0.1f}}, Pathfinding::Partial);
    // The error text must not cause a partial path to be refused; the completion state decides.
    partial->errorLog = System::String::New("end not reachable");
    agent->OnPathComplete(partial);
    ASSERT_EQ(agent->path, partial);
    // The end is only 0.1 away, near enough to count as reached, so the agent stops.
    EXPECT_EQ(agent->CalculateVelocity({0, 0, 0}), Vector3::zero());
    EXPECT_TRUE(agent->get_TargetReached());
    // A failed path is dropped and the one already followed stays in place.
    agent->OnPathComplete(MakeFollowedPath({{0, 0, 0}, {0, 0, 5}}, Pathfinding::Error));
    EXPECT_EQ(agent->path, partial);
}

TEST_F(AIPathTest, CatchingUpSkipsPassedWaypoints)
{
    AIPath* agent = Agent();
    agent->get_transform()->TransformSetPosition({0, 0, 9});
    agent->OnPathComplete(MakeFollowedPath({{0, 0, 0}, {0, 0, 3}, {0, 0, 6}, {0, 0, 12}}));
    // Nine units in unit steps, one per pick distance of 2: 0 .. 4 are walked.
    EXPECT_EQ(agent->waypointIndex, 2);
    // Without catching up, the same path starts at its first waypoint although the agent stands at
    // z 9.
    agent->catchUpOnNewPath = false;
    agent->OnPathComplete(MakeFollowedPath({{0, 0, 0}, {0, 0, 3}, {0, 0, 6}, {0, 0, 12}}));
    EXPECT_EQ(agent->waypointIndex, 0);
}

TEST_F(AIPathTest, MoversArePickedInOrder)
{
    LogCapture log;
    // Added before the agent so that it is present when Awake runs; its rotation flag is checked
    // before a path or an update could have changed it.
    auto* avoidance = m_Object->AddComponent<Pathfinding::RVOController>();
    AIPath* agent = Agent();
    EXPECT_FALSE(avoidance->enableRotation);
    agent->catchUpOnNewPath = false;
    agent->OnPathComplete(MakeFollowedPath({{0, 0, 0}, {0, 0, 10}}));
    agent->Update();
    // The controller receives a velocity of 3 units per second, not the 0.3 of one frame, and the
    // agent leaves its own transform where it is.
    EXPECT_NEAR(avoidance->desiredVelocity.z, 3.0f, 1e-4f);
    EXPECT_EQ(agent->get_transform()->TransformGetPosition(), Vector3::zero());
}

TEST_F(AIPathTest, WithoutAMoverTheTransformIsTranslated)
{
    AIPath* agent = Agent();
    agent->catchUpOnNewPath = false;
    agent->OnPathComplete(MakeFollowedPath({{0, 0, 0}, {0, 0, 10}}));
    agent->Update();
    // Speed 3 for 0.1 s gives 0.3.
    EXPECT_NEAR(agent->get_transform()->TransformGetPosition().z, 0.3f, 1e-4f);
}

// As the frame runs it: the engine wakes the added agent, its first frame
// starts it (listening and repathing from then on) and each Update moves it
// along its path at speed times the frame's delta time.
TEST_F(AIPathTest, FramesStartTheAgentAndItsUpdatesMoveIt)
{
    auto* agent = m_Object->AddComponent<AIPath>();
    agent->catchUpOnNewPath = false;
    auto frame = [&]
    {
        // The clock goes first, so that updates run by the world read this frame's delta time.
        m_Clock->Frame(0.1);
        m_World.Frame(0.1);
    };
    frame();
    EXPECT_TRUE(agent->startDone);
    // The path is given only after the starting frame, so the first movement falls in the next
    // one: 0.3, then 0.6.
    agent->OnPathComplete(MakeFollowedPath({{0, 0, 0}, {0, 0, 10}}));
    frame();
    EXPECT_NEAR(agent->get_transform()->TransformGetPosition().z, 0.3f, 1e-4f);
    frame();
    EXPECT_NEAR(agent->get_transform()->TransformGetPosition().z, 0.6f, 1e-4f);
}
} // namespace ai_path_tests
