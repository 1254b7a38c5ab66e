// The lerp path follower: taking over paths (failed, partial, one point),
// walking segments, the switch blend and the pacing of its searches.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/Motion/AISimpleLerp.h"
#include "game/Motion/tests/FollowedPath.h"
#include "game/Motion/tests/MotionWorldTest.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/EndpointModifier.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/PointToPointPath.h"
#include "plugins/pathfinding/SeekerModifier.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/SettableTimeManager.h"

namespace ai_simple_lerp_tests
{
using DazazEngine::Vector3;
using Pathfinding::PointToPointPath;

// Counts the arrivals through the overridable hook.
struct CountingLerp : AISimpleLerp
{
    int32_t reached = 0;
    void OnTargetReachedCounted() { ++reached; }
    static void DefineClass(ro2ded::ClassBuilder<CountingLerp>& c)
    {
        // The override takes over the base class's slot, so an arrival reported through that slot
        // lands in the counter.
        c.Name("AISimpleLerpTests.dll", "", "CountingLerp")
            .Parent<AISimpleLerp>()
            .Constructor<>()
            .Override(AISimpleLerp::OnTargetReachedSlot, &CountingLerp::OnTargetReachedCounted);
    }
};

class AISimpleLerpTest : public MotionWorldTest
{
protected:
    // This hides the base class's static method, so the base set-up has to be called by name.
    // CountingLerp must be registered and its assembly opened before SetUp adds it as a component.
    static void SetUpTestSuite()
    {
        MotionWorldTest::SetUpTestSuite();
        ro2ded::RegisterAssembly("AISimpleLerpTests.dll", [] { ro2ded::DefineClasses<CountingLerp>(); });
        ASSERT_NE(nullptr, ro2ded::OpenAssembly("AISimpleLerpTests.dll"));
    }
    void SetUp() override
    {
        MotionWorldTest::SetUp();
        m_Clock = std::make_unique<SettableTimeManager>();
        m_Astar = ro2ded::New<Pathfinding::AstarPath>();
        m_Astar->data = ro2ded::New<Pathfinding::GraphData>();
        m_Astar->data->FindGraphTypes();
        Pathfinding::AstarPath::active = m_Astar;
        auto* go = ro2ded::New<DazazEngine::GameObject>(System::String::New("walker"));
        go->AddComponent<Pathfinding::Seeker>();
        m_Lerp = go->AddComponent<CountingLerp>();
        m_Lerp->Awake();
        // Without the blend, positions follow from speed and time alone; the test of the switch
        // turns it back on.
        m_Lerp->smoothPathSwitch = false;
    }
    void TearDown() override
    {
        Pathfinding::AstarPath::active = nullptr;
        m_Clock.reset();
        MotionWorldTest::TearDown();
    }
    // Advances the clock before the update, which reads the delta time from it, and returns where
    // the walker then stands. No world frame is run.
    Vector3 Step(double dt)
    {
        m_Clock->Frame(dt);
        m_Lerp->Update();
        return m_Lerp->get_transform()->TransformGetPosition();
    }

    std::unique_ptr<SettableTimeManager> m_Clock;
    Pathfinding::AstarPath* m_Astar = nullptr;
    CountingLerp* m_Lerp = nullptr;
};

TEST_F(AISimpleLerpTest, AOneWaypointPathGetsTheFeetInserted)
{
    m_Lerp->get_transform()->TransformSetPosition({1, 0, 1});
    PointToPointPath* p = MakeFollowedPath({{4, 0, 1}});
    m_Lerp->OnPathComplete(p);
    ASSERT_EQ(p->vectorPath->get_Count(), 2);
    EXPECT_EQ(p->vectorPath->get_Item(0), (Vector3{1, 0, 1}));
    // From x 1, a speed of 3 over 0.25 s covers 0.75, giving 1.75.
    EXPECT_NEAR(Step(0.25).x, 1.75f, 1e-4f);
}

TEST_F(AISimpleLerpTest, AZeroLengthSegmentIsFinishedAtOnce)
{
    // Both waypoints coincide, so a fraction of the segment cannot be had by dividing by its
    // length. The walker starts elsewhere and must still land exactly on the point.
    m_Lerp->OnPathComplete(MakeFollowedPath({{2, 0, 2}, {2, 0, 2}}));
    const Vector3 at = Step(0.1);
    EXPECT_EQ(at, (Vector3{2, 0, 2}));
    EXPECT_TRUE(m_Lerp->get_TargetReached());
}

TEST_F(AISimpleLerpTest, ShortSegmentsPassInOneFrameAndTheEndIsReachedOnce)
{
    m_Lerp->OnPathComplete(MakeFollowedPath({{0, 0, 0}, {0.2f, 0, 0}, {0.4f, 0, 0}, {0.6f, 0, 0}, {5, 0, 0}}));
    // The frame covers 0.9 units: 0.6 uses up the three short segments and 0.3 goes into the last
    // one, whose end is waypoint 4.
    EXPECT_NEAR(Step(0.3).x, 0.9f, 1e-4f);
    EXPECT_EQ(m_Lerp->waypointIndex, 4);
    // Ten more steps could cover 9 units where 4.1 are left. The end is met on the fifth, and the
    // updates spent standing there must not count as further arrivals.
    for (int i = 0; i < 10; ++i)
        Step(0.3);
    EXPECT_EQ(m_Lerp->get_transform()->TransformGetPosition(), (Vector3{5, 0, 0}));
    EXPECT_EQ(m_Lerp->reached, 1);
}

TEST_F(AISimpleLerpTest, PathsAreTakenByCompletionStateNotByTheirErrorLog)
{
    struct Case
    {
        int32_t completion;
        bool taken;
    };
    // Both paths carry the same error text, so only the completion state can make the difference.
    for (const Case& c : {Case{Pathfinding::Partial, true}, Case{Pathfinding::Error, false}})
    {
        m_Lerp->path = nullptr;
        PointToPointPath* p = MakeFollowedPath({{0, 0, 0}, {3, 0, 0}}, c.completion);
        p->errorLog = System::String::New("no way to the end");
        // Set to false beforehand to show that a failed path, like an accepted one, allows the
        // next search again. Otherwise one failure would end the searching.
        m_Lerp->repathAllowed = false;
        m_Lerp->OnPathComplete(p);
        EXPECT_EQ(m_Lerp->path == p, c.taken) << c.completion;
        EXPECT_TRUE(m_Lerp->repathAllowed);
    }
    EXPECT_EQ(ManagedRaiseOf([&] { m_Lerp->OnPathComplete(nullptr); }).className, "System.Exception");
}

TEST_F(AISimpleLerpTest, ASwitchCarriesTheRemainingLengthInWorldUnits)
{
    m_Lerp->smoothPathSwitch = true;
    m_Lerp->OnPathComplete(MakeFollowedPath({{0, 0, 0}, {10, 0, 0}, {10, 0, 4}}));
    Step(0.25); // 0.75 units along the first segment
    // The new path arrives in the middle of a segment and starts where the walker stands, which
    // must become the origin of the blend.
    m_Lerp->OnPathComplete(MakeFollowedPath({{0.75f, 0, 0}, {0.75f, 0, 10}}));
    // 9.25 left of the first segment and 4 of the second.
    EXPECT_NEAR(m_Lerp->switchMotion.x, 13.25f, 1e-4f);
    EXPECT_TRUE(m_Lerp->switchOrigin == (Vector3{0.75f, 0, 0}));
}

TEST_F(AISimpleLerpTest, SearchesWaitForATargetAndTheInterval)
{
    // With 0.2 s gone since the last search and 0.3 s returned as the wait, the interval is 0.5 s.
    m_Lerp->lastRepathTime = DazazEngine::Time::get_time() - 0.2f;
    EXPECT_NEAR(m_Lerp->TrySearchPath(), 0.3f, 1e-4f);
    // The walker has no target, so a forced search raises instead of starting.
    EXPECT_EQ(ManagedRaiseOf([&] { m_Lerp->ForceSearchPath(); }).className, "System.InvalidOperationException");
}

// As the frame runs it: the engine wakes the added follower (its seeker's
// paths then start from the follower's feet), its first frame starts it and
// each Update walks it along its path at speed times the frame's delta time.
TEST_F(AISimpleLerpTest, FramesWakeAndStartTheFollowerAndItsUpdatesWalkIt)
{
    auto* go = ro2ded::New<DazazEngine::GameObject>(System::String::New("runner"));
    auto* seeker = go->AddComponent<Pathfinding::Seeker>();
    auto* follower = go->AddComponent<AISimpleLerp>();
    follower->smoothPathSwitch = false;
    // Moved after the component was added, so the check below shows that the delegate reads the
    // position when invoked, not when it was set up.
    follower->get_transform()->TransformSetPosition({2, 0, 1});
    System::Func<Vector3>* feet = seeker->endpointModifier->startPointOverride;
    ASSERT_NE(nullptr, feet);
    EXPECT_EQ(feet->Invoke(), (Vector3{2, 0, 1}));
    auto frame = [&]
    {
        m_Clock->Frame(0.1);
        m_World.Frame(0.1);
        return follower->get_transform()->TransformGetPosition();
    };
    // The first frame starts the follower, which stays in place as it has no path yet.
    EXPECT_EQ(frame(), (Vector3{2, 0, 1}));
    EXPECT_TRUE(follower->startDone);
    follower->OnPathComplete(MakeFollowedPath({{2, 0, 1}, {2, 0, 11}}));
    // Each frame adds 3 * 0.1 = 0.3 to the starting z of 1.
    EXPECT_NEAR(frame().z, 1.3f, 1e-4f);
    EXPECT_NEAR(frame().z, 1.6f, 1e-4f);
}
} // namespace ai_simple_lerp_tests
