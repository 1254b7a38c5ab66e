// The path-following agent: taking over completed paths, walking their
// segments, blending a reversal and pacing its searches.
#include <gtest/gtest.h>

#include <vector>

#include "game/Motion/AISimpleLerp.h"
#include "game/Motion/PathFollowAgent.h"
#include "game/Motion/tests/FollowedPath.h"
#include "game/Motion/tests/MotionWorldTest.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "managed/engine/YieldInstructions.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/FunnelModifier.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/GraphSerializer.h"
#include "plugins/pathfinding/NavmeshGraph.h"
#include "plugins/pathfinding/PointGraph.h"
#include "plugins/pathfinding/PointToPointPath.h"
#include "plugins/pathfinding/SeekerModifier.h"
#include "plugins/pathfinding/SimpleSmoothModifier.h"
#include "plugins/pathfinding/TriangleMeshNode.h"
#include "plugins/pathfinding/tests/PointChain.h"
#include "tests/support/SettableTimeManager.h"

namespace path_follow_agent_tests
{
using DazazEngine::Vector3;
using Pathfinding::PointToPointPath;

class PathFollowAgentTest : public MotionWorldTest
{
protected:
    void SetUp() override
    {
        MotionWorldTest::SetUp();
        // Paths are made only while a pathfinding manager is active.
        m_Astar = ro2ded::New<Pathfinding::AstarPath>();
        m_Astar->data = ro2ded::New<Pathfinding::GraphData>();
        m_Astar->data->FindGraphTypes();
        Pathfinding::AstarPath::active = m_Astar;
        m_Agent = AddTo<PathFollowAgent>("walker");
        m_Agent->Awake();
        m_Agent->interpolatePathSwitches = false;
    }
    void TearDown() override
    {
        Pathfinding::AstarPath::active = nullptr;
        MotionWorldTest::TearDown();
    }
    Vector3 Position() { return m_Agent->get_transform()->TransformGetPosition(); }

    PathFollowAgent* m_Agent = nullptr;
    Pathfinding::AstarPath* m_Astar = nullptr;
};

TEST_F(PathFollowAgentTest, AOnePointPathStartsWhereTheAgentStands)
{
    m_Agent->get_transform()->TransformSetPosition({1, 0, 1});
    m_Agent->OnPathCompleteAt(MakeFollowedPath({{4, 0, 1}}), 0);
    ASSERT_EQ(2, m_Agent->GetPathPoints()->get_Count());
    EXPECT_EQ((Vector3{1, 0, 1}), (*m_Agent->GetPathPoints())[0]);
    EXPECT_TRUE(m_Agent->IsFollowingPath());
    m_Agent->MovementFrame(0.5f, 0); // 1.5 units of 3
    EXPECT_EQ((Vector3{2.5f, 0, 1}), Position());
}

TEST_F(PathFollowAgentTest, ALongFrameCrossesShortSegmentsAndReachesOnce)
{
    int reached = 0;
    std::vector<Vector3> moves;
    m_Agent->SetReachedHandler(AgentReachedHandler::FromLambda([&] { ++reached; }));
    m_Agent->SetMovedHandler(AgentMovedHandler::FromLambda([&](bool, Vector3 to, Vector3) { moves.push_back(to); }));
    m_Agent->OnPathCompleteAt(MakeFollowedPath({{0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}, {1.5f, 0, 0}, {5, 0, 0}}), 0);
    m_Agent->MovementFrame(0.6f, 0); // 1.8 units: past three short segments
    EXPECT_EQ(4, m_Agent->currentWaypointIndex);
    EXPECT_NEAR(0.3f, m_Agent->distanceAlongSegment, 1e-5f);
    EXPECT_NEAR(1.8f, Position().x, 1e-5f);
    m_Agent->MovementFrame(2.0f, 0);
    EXPECT_EQ((Vector3{5, 0, 0}), Position());
    EXPECT_EQ(1, reached);
    EXPECT_TRUE(m_Agent->IsTargetReached());
    const size_t movesAtEnd = moves.size();
    m_Agent->MovementFrame(1.0f, 0);
    m_Agent->MovementFrame(1.0f, 0);
    EXPECT_EQ(1, reached);
    EXPECT_EQ((Vector3{5, 0, 0}), Position());
    EXPECT_EQ(movesAtEnd, moves.size()); // no move once at rest
    EXPECT_FALSE(m_Agent->isMoving);
}

TEST_F(PathFollowAgentTest, AReversalStartsBehindOnTheNewPath)
{
    m_Agent->interpolatePathSwitches = true;
    m_Agent->OnPathCompleteAt(MakeFollowedPath({{0, 0, 0}, {10, 0, 0}}), 0);
    m_Agent->MovementFrame(1.0f, 1);
    EXPECT_NEAR(3.0f, Position().x, 1e-4f);
    // The new path runs exactly the other way.
    m_Agent->OnPathCompleteAt(MakeFollowedPath({{3, 0, 0}, {-10, 0, 0}}), 1);
    // The old path's remaining 7 units along +x are what the blend starts from.
    EXPECT_NEAR(7.0f, m_Agent->previousMovementDirection.x, 1e-4f);
    EXPECT_EQ(1, m_Agent->currentWaypointIndex);
    EXPECT_NEAR(-0.6f, m_Agent->distanceAlongSegment, 1e-5f);
    // While the distance is negative the point stays at the segment's start,
    // blended from the old path's course.
    m_Agent->MovementFrame(0.0f, 1);
    EXPECT_NEAR(3.0f, Position().x, 1e-4f);
    // Equal distances to two segments pick the earlier one.
    m_Agent->interpolatePathSwitches = false;
    m_Agent->OnPathCompleteAt(MakeFollowedPath({{3, 0, -1}, {3, 0, 1}, {3, 0, 3}, {3, 0, 1}}), 1);
    EXPECT_EQ(1, m_Agent->currentWaypointIndex);
}

TEST_F(PathFollowAgentTest, SearchesArePacedByTheRepathRate)
{
    m_Agent->repathRate = 0.5f;
    m_Agent->lastRepath = 10.0f;
    EXPECT_NEAR(0.3f, m_Agent->TrySearchPathAt(10.2f), 1e-5f);
    EXPECT_TRUE(m_Agent->canSearchAgain);
    EXPECT_FALSE(m_Agent->waitingForPath); // no search was made
    m_Agent->canSearchAgain = false;
    EXPECT_EQ(0.0f, m_Agent->TrySearchPathAt(11.0f)); // an outstanding search blocks the next

    // A stopped agent drops the result of a search it made.
    m_Agent->StopPath();
    m_Agent->OnPathCompleteAt(MakeFollowedPath({{0, 0, 0}, {1, 0, 0}}), 0);
    EXPECT_FALSE(m_Agent->IsFollowingPath());
    EXPECT_EQ(0, m_Agent->GetPathPoints()->get_Count());
}

TEST_F(PathFollowAgentTest, ThePointBehindLiesAwayFromTheNextWaypoint)
{
    m_Agent->get_transform()->TransformSetPosition({0, 0, 0});
    m_Agent->OnPathCompleteAt(MakeFollowedPath({{0, 0, 0}, {4, 3, 0}}), 0);
    const Vector3 behind = m_Agent->GetPointBehind(5);
    EXPECT_NEAR(-4.0f, behind.x, 1e-4f);
    EXPECT_NEAR(-3.0f, behind.y, 1e-4f);
    m_Agent->StopPath();
    const Vector3 back = m_Agent->GetPointBehind(2); // no path: behind the forward axis
    EXPECT_NEAR(0.0f, back.x, 1e-5f);
    EXPECT_EQ(0.0f, back.z);
}
TEST_F(PathFollowAgentTest, GraphModeZeroAfterOneMovesOntoTheNearestTagZeroNode)
{
    auto* graph = static_cast<Pathfinding::PointGraph*>(
        m_Astar->data->AddGraphOfType(System::Type::Of<Pathfinding::PointGraph>()));
    graph->AddNode(Pathfinding::Int3(1000, 2000, 0))->SetTag(1); // nearest, but tag 1
    graph->AddNode(Pathfinding::Int3(3000, 2000, 0));
    m_Agent->get_transform()->TransformSetPosition({1, 2, 7});
    ASSERT_NE(nullptr, m_Astar->GetNearest({1, 2, 0}, nullptr).node);
    ASSERT_NE(nullptr, m_Astar->GetNearest({1, 2, 0}, PathFollowAgent::GetSharedNearestConstraint()).node);
    m_Agent->RequestGraphMode(1);
    EXPECT_EQ(-1, m_Agent->graphMask);
    EXPECT_TRUE(m_Agent->stopped); // a full switch drops the path
    m_Agent->SetGraphMode(0);
    EXPECT_EQ(-3, m_Agent->graphMask);
    EXPECT_EQ((Vector3{3, 2, 0}), Position());
    EXPECT_EQ(0, m_Agent->appliedGraphMode);
    EXPECT_EQ(1, PathFollowAgent::GetSharedNearestConstraint()->allowedTags);
}

TEST_F(PathFollowAgentTest, WakingUpGivesTheSeekerItsFunnelAndSmootherOnce)
{
    ASSERT_NE(nullptr, m_Agent->funnel);
    ASSERT_NE(nullptr, m_Agent->smoother);
    EXPECT_EQ(m_Agent->get_gameObject(), m_Agent->funnel->get_gameObject());
    EXPECT_EQ(0.5f, m_Agent->smoother->strength);
    EXPECT_EQ(10.0f, m_Agent->smoother->maxSegmentLength);
    Pathfinding::FunnelModifier* funnel = m_Agent->funnel;
    Pathfinding::SimpleSmoothModifier* smoother = m_Agent->smoother;
    smoother->maxSegmentLength = 3.0f;
    m_Agent->Awake();
    EXPECT_EQ(funnel, m_Agent->funnel);
    EXPECT_EQ(smoother, m_Agent->smoother);
    EXPECT_EQ(10.0f, smoother->maxSegmentLength);
}

TEST_F(PathFollowAgentTest, TheRepeatingSearchWaitsWhatEachTryReturns)
{
    m_Agent->repathRate = 0.5f;
    m_Agent->lastRepath = DazazEngine::Time::get_time() - 0.2f;
    PathSearchRoutine* routine = m_Agent->RepeatTrySearchPath();
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE(routine->MoveNextImpl()) << round;
        auto* wait = ro2ded::Cast<DazazEngine::WaitForSeconds>(routine->get_CurrentImpl());
        ASSERT_NE(nullptr, wait);
        EXPECT_NEAR(0.3f, wait->m_Seconds, 1e-3f);
        EXPECT_FALSE(m_Agent->waitingForPath); // too soon: no search
    }
    routine->Dispose();
    EXPECT_FALSE(routine->MoveNextImpl());
}

TEST_F(PathFollowAgentTest, DisablingFailsTheSeekersUnfinishedPathAndDropsTheFollowedOne)
{
    m_Agent->Start();
    m_Agent->OnPathCompleteAt(MakeFollowedPath({{0, 0, 0}, {4, 0, 0}}), 0);
    auto* pending = PointToPointPath::Construct({0, 0, 0}, {1, 0, 0}, nullptr, nullptr);
    m_Agent->seeker->currentPath = pending;
    ASSERT_FALSE(m_Agent->seeker->IsDone());
    m_Agent->OnDisable();
    EXPECT_EQ(Pathfinding::Error, pending->GetCompletion());
    EXPECT_EQ(0, m_Agent->GetPathPoints()->get_Count());
    EXPECT_EQ(nullptr, m_Agent->seeker->pathCallback);

    // A finished path is left as it is.
    auto* done = MakeFollowedPath({{0, 0, 0}, {1, 0, 0}});
    done->AdvanceStage(Pathfinding::kPathReturned);
    m_Agent->seeker->currentPath = done;
    m_Agent->OnDisable();
    EXPECT_EQ(Pathfinding::Complete, done->GetCompletion());
}

// Two triangles of the navigation mesh along x: the first rises by half a
// unit a unit from x = 0 to 4, the second lies flat at height 2 up to x = 8.
TEST_F(PathFollowAgentTest, MovesTakeTheHeightOfTheNavmeshTrianglesAlongThePath)
{
    using Pathfinding::Int3;
    auto* navmesh = ro2ded::New<Pathfinding::NavmeshGraph>();
    m_Astar->data->navmeshGraph = navmesh;
    navmesh->vertices = System::ArrayOf<Int3>::New(5);
    const Int3 corners[5] = {Int3(0, 0, -4000), Int3(4000, 2000, -4000), Int3(0, 0, 4000), Int3(4000, 2000, 4000),
                             Int3(8000, 2000, 0)};
    for (int32_t i = 0; i < 5; ++i)
        (*navmesh->vertices)[i] = corners[i];
    auto* slope = ro2ded::New<Pathfinding::TriangleMeshNode>(m_Astar);
    slope->vertex0 = 0; // clockwise seen from above, as the mesh keeps them
    slope->vertex1 = 2;
    slope->vertex2 = 1;
    auto* step = ro2ded::New<Pathfinding::TriangleMeshNode>(m_Astar);
    step->vertex0 = 1;
    step->vertex1 = 3;
    step->vertex2 = 4;
    auto* broken = ro2ded::New<Pathfinding::TriangleMeshNode>(m_Astar);
    broken->vertex0 = 9; // past the vertex list: skipped

    PointToPointPath* walk = MakeFollowedPath({{1, 0, 0}, {9, 0, 0}});
    walk->nodePath = ro2ded::New<System::Collections::Generic::List<Pathfinding::GraphNode*>>();
    walk->nodePath->Add(broken);
    walk->nodePath->Add(slope);
    walk->nodePath->Add(step);
    m_Agent->OnPathCompleteAt(walk, 0);
    EXPECT_EQ(0, m_Agent->currentNavmeshNodeIndex);

    m_Agent->MovementFrame(1.0f / 3.0f, 0); // to x = 2
    EXPECT_NEAR(2.0f, Position().x, 1e-4f);
    // The height of the triangle's closest point to (2, 0, 0), which lies at
    // (1.6, 0.8, 0) on the slope, not of the point straight above.
    EXPECT_NEAR(0.8f, Position().y, 1e-3f);
    EXPECT_EQ(1, m_Agent->currentNavmeshNodeIndex);
    m_Agent->MovementFrame(1.0f, 0); // to x = 5, on the flat triangle
    EXPECT_NEAR(2.0f, Position().y, 1e-3f);
    EXPECT_EQ(2, m_Agent->currentNavmeshNodeIndex);
    // Past every triangle: the closest point of the last one found.
    m_Agent->MovementFrame(1.0f, 0); // to x = 8 .. 9
    EXPECT_NEAR(2.0f, Position().y, 1e-3f);
    EXPECT_EQ(2, m_Agent->currentNavmeshNodeIndex);

    // Without a navigation mesh the path's own height is kept.
    m_Astar->data->navmeshGraph = nullptr;
    float height = -1.0f;
    EXPECT_FALSE(m_Agent->FindNavmeshHeight({2, 7, 0}, height));
}
// The frame moves the agent: its Update runs from the behaviour manager with
// the frame's delta time, until the path's end is reached once.
TEST_F(PathFollowAgentTest, PlayerLoopFramesWalkTheAgentToThePathsEnd)
{
    SettableTimeManager time;
    int reached = 0;
    m_Agent->SetReachedHandler(AgentReachedHandler::FromLambda([&] { ++reached; }));
    m_Agent->get_transform()->TransformSetPosition({0, 0, 0});
    m_Agent->OnPathCompleteAt(MakeFollowedPath({{0, 0, 0}, {3, 0, 0}}), 0);
    for (int frame = 0; frame < 2; ++frame)
    {
        time.Frame(0.25);
        m_World.Frame(0.25);
    }
    EXPECT_NEAR(1.5f, Position().x, 1e-4f); // 3 units a second for 0.5 s
    EXPECT_EQ(0, reached);
    for (int frame = 0; frame < 4; ++frame)
    {
        time.Frame(0.25);
        m_World.Frame(0.25);
    }
    EXPECT_EQ((Vector3{3, 0, 0}), Position());
    EXPECT_EQ(1, reached);
    // An agent that may not move stays where it is.
    m_Agent->canMove = false;
    m_Agent->OnPathCompleteAt(MakeFollowedPath({{3, 0, 0}, {9, 0, 0}}), 0);
    time.Frame(0.25);
    m_World.Frame(0.25);
    EXPECT_EQ((Vector3{3, 0, 0}), Position());
}
// A search the agent asks for comes back through its seeker's callback from
// the pathfinding manager's frames, and the agent walks it.
class PathFollowAgentSearchTest : public MotionWorldTest
{
protected:
    void SetUp() override
    {
        MotionWorldTest::SetUp();
        // A manager without path threads over a stored chain of ten points
        // one unit apart along x.
        auto* maker = ro2ded::New<Pathfinding::AstarPath>();
        Pathfinding::AstarPath::active = maker;
        maker->data = ro2ded::New<Pathfinding::GraphData>();
        maker->data->FindGraphTypes();
        Pathfinding::AddPointChain(maker->data, 10);
        System::ArrayOf<uint8_t>* bytes = maker->data->SerializeGraphsWith(Pathfinding::GraphSerializerOptions::All());
        Pathfinding::AstarPath::active = nullptr;
        auto* holder = ro2ded::New<DazazEngine::GameObject>(System::String::New("Pathfinding"));
        holder->SetActive(false);
        auto* astar = holder->AddComponent<Pathfinding::AstarPath>();
        astar->threadCountSetting = 0;
        astar->scanOnAwake = false;
        astar->data = ro2ded::New<Pathfinding::GraphData>();
        astar->data->SetData(bytes);
        astar->data->cacheAtStartup = true;
        holder->SetActive(true);
        ASSERT_EQ(astar, Pathfinding::AstarPath::active);
    }
    void TearDown() override
    {
        MotionWorldTest::TearDown();
        Pathfinding::AstarPath::active = nullptr;
        Pathfinding::AstarPath::threadInfos = nullptr;
        Pathfinding::AstarPath::pathThreads = nullptr;
        Pathfinding::AstarPath::pathCoroutine = nullptr;
    }
};

TEST_F(PathFollowAgentSearchTest, ASearchedPathArrivesThroughTheSeekerAndIsWalked)
{
    SettableTimeManager time;
    auto* agent = AddTo<PathFollowAgent>("searcher");
    agent->interpolatePathSwitches = false;
    agent->get_transform()->TransformSetPosition({0, 0, 0});
    auto frame = [&]
    {
        time.Frame(0.1);
        m_World.Frame(0.1);
    };
    frame(); // Start subscribes the agent to its seeker
    agent->SearchPath({6, 0, 0});
    EXPECT_TRUE(agent->waitingForPath);
    for (int i = 0; i < 100 && agent->waitingForPath; ++i)
        frame();
    ASSERT_FALSE(agent->waitingForPath);
    ASSERT_TRUE(agent->IsFollowingPath());
    ASSERT_GE(agent->GetPathPoints()->get_Count(), 2);
    EXPECT_NEAR(6.0f, agent->GetPathPoints()->get_Item(agent->GetPathPoints()->get_Count() - 1).x, 1e-3f);
    for (int i = 0; i < 40 && !agent->IsTargetReached(); ++i)
        frame();
    EXPECT_TRUE(agent->IsTargetReached());
    EXPECT_NEAR(6.0f, agent->get_transform()->TransformGetPosition().x, 1e-3f);
}

// The lerp follower over the same graph: its repath routine, started by the
// frame's Start, searches from its feet to the target at its interval; the
// path comes back through the seeker and the frames walk it there.
TEST_F(PathFollowAgentSearchTest, TheLerpFollowersRepathRoutineSearchesToItsTargetAndWalksThere)
{
    SettableTimeManager time;
    auto* goal = ro2ded::New<DazazEngine::GameObject>(System::String::New("goal"));
    goal->get_transform()->TransformSetPosition({6, 0, 0});
    auto* walker = ro2ded::New<DazazEngine::GameObject>(System::String::New("lerper"));
    walker->AddComponent<Pathfinding::Seeker>();
    AISimpleLerp* lerp = walker->AddComponent<AISimpleLerp>();
    lerp->target = goal->get_transform();
    lerp->smoothPathSwitch = false;
    lerp->enableRotation = false;
    auto frame = [&]
    {
        time.Frame(0.1);
        m_World.Frame(0.1);
    };
    for (int i = 0; i < 100 && lerp->path == nullptr; ++i)
        frame();
    ASSERT_NE(nullptr, lerp->path);
    EXPECT_NEAR(6.0f, lerp->path->vectorPath->get_Item(lerp->path->vectorPath->get_Count() - 1).x, 1e-3f);
    EXPECT_NE(AISimpleLerp::kNever, lerp->lastRepathTime);
    for (int i = 0; i < 60 && !lerp->get_TargetReached(); ++i)
        frame();
    EXPECT_TRUE(lerp->get_TargetReached());
    EXPECT_NEAR(6.0f, lerp->get_transform()->TransformGetPosition().x, 1e-3f);
}
} // namespace path_follow_agent_tests
