// Local avoidance: the agent quadtree, the agents' neighbour lists and the
// simulation's step timing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AgentQuadtree.h"
#include "plugins/pathfinding/AvoidanceAgent.h"
#include "plugins/pathfinding/AvoidanceSimulation.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace avoidance_tests
{
using namespace Pathfinding;
using DazazEngine::Rect;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

class AvoidanceTest : public ::testing::Test
{
protected:
    AvoidanceSimulation* sim = nullptr;

    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests")); }
    void SetUp() override
    {
        ro2ded::DisableCollection();
        sim = ro2ded::New<AvoidanceSimulation>(false);
    }
    void TearDown() override { ro2ded::EnableCollection(); }

    // An agent whose simulation copies are committed, at (x, 0, z).
    AvoidanceAgent* Agent(float x, float z)
    {
        AvoidanceAgent* agent = sim->AddAgent(Vector3{x, 0.0f, z});
        agent->CommitParameters();
        return agent;
    }
    static std::vector<AvoidanceAgent*> LeafList(AgentQuadtree* tree, int32_t index)
    {
        std::vector<AvoidanceAgent*> out;
        for (AvoidanceAgent* a = tree->nodes->Data()[index].linkedList; a != nullptr; a = a->nextInNode)
            out.push_back(a);
        return out;
    }
    static bool IsLeaf(AgentQuadtree* tree, int32_t index) { return tree->nodes->Data()[index].childLowLow == index; }
};

TEST_F(AvoidanceTest, SixteenthInsertSplitsTheRootAndCountsOnlyItselfInItsQuadrant)
{
    auto* tree = ro2ded::New<AgentQuadtree>();
    tree->SetBounds(Rect::RectFromMinMax(0, 0, 10, 10));
    for (int i = 0; i < 15; i++)
        tree->Insert(Agent(1.0f + i * 0.1f, 1.0f));
    EXPECT_TRUE(IsLeaf(tree, 0));
    EXPECT_EQ(tree->nodes->Data()[0].count, 15);
    AvoidanceAgent* last = Agent(9, 9);
    tree->Insert(last);
    ASSERT_FALSE(IsLeaf(tree, 0));
    EXPECT_EQ(tree->filledNodes, 5);
    const auto& root = tree->nodes->Data()[0];
    EXPECT_EQ(root.linkedList, nullptr);
    EXPECT_EQ(root.count, 0);
    EXPECT_EQ(LeafList(tree, root.childLowLow).size(), 15u);
    EXPECT_EQ(tree->nodes->Data()[root.childLowLow].count, 0) << "distributed agents are not counted";
    EXPECT_EQ(LeafList(tree, root.childHighHigh), std::vector<AvoidanceAgent*>{last});
    EXPECT_EQ(tree->nodes->Data()[root.childHighHigh].count, 1);
}

TEST_F(AvoidanceTest, PointsOnACentreLineGoToTheLowSide)
{
    auto* tree = ro2ded::New<AgentQuadtree>();
    tree->SetBounds(Rect::RectFromMinMax(0, 0, 10, 10));
    for (int i = 0; i < 15; i++)
        tree->Insert(Agent(1, 1));
    AvoidanceAgent* onX = Agent(5, 8); // x on the centre line, z high
    AvoidanceAgent* onZ = Agent(8, 5); // x high, z on the centre line
    AvoidanceAgent* onBoth = Agent(5, 5);
    tree->Insert(onX);
    tree->Insert(onZ);
    tree->Insert(onBoth);
    const auto& root = tree->nodes->Data()[0];
    EXPECT_EQ(LeafList(tree, root.childLowHigh), std::vector<AvoidanceAgent*>{onX});
    EXPECT_EQ(LeafList(tree, root.childHighLow), std::vector<AvoidanceAgent*>{onZ});
    EXPECT_EQ(LeafList(tree, root.childLowLow).front(), onBoth);
}

TEST_F(AvoidanceTest, ColocatedAgentsStopSplittingAtTheDeepestLevelAndGrowTheNodeArray)
{
    auto* tree = ro2ded::New<AgentQuadtree>();
    tree->SetBounds(Rect::RectFromMinMax(0, 0, 10, 10));
    for (int i = 0; i < 400; i++)
        tree->Insert(Agent(1, 1));
    // Ten splits of four nodes each beyond the root: 41 nodes, still fits.
    EXPECT_EQ(tree->filledNodes, 41);
    EXPECT_EQ(tree->nodes->get_Length(), 42);
    for (int i = 0; i < 16; i++)
        tree->Insert(Agent(9, 9));
    EXPECT_GT(tree->filledNodes, 42);
    EXPECT_EQ(tree->nodes->get_Length(), 84);
    AvoidanceAgent* probe = Agent(1, 1);
    probe->simNeighbourLimit = 1000;
    tree->Query({1, 1}, 0.5f, probe);
    EXPECT_EQ(probe->neighbours->get_Count(), 400) << "every agent survives the splits and the growth";
}

TEST_F(AvoidanceTest, QueryTouchingACentreLineSkipsTheLowSide)
{
    auto* tree = ro2ded::New<AgentQuadtree>();
    tree->SetBounds(Rect::RectFromMinMax(0, 0, 10, 10));
    for (int i = 0; i < 16; i++)
        tree->Insert(Agent(6.0f + i * 0.1f, 6.0f));
    AvoidanceAgent* low = Agent(4.9f, 6.0f);
    tree->Insert(low);
    AvoidanceAgent* probe = Agent(7, 6);
    probe->simNeighbourLimit = 100;
    // q.x - radius == centre.x exactly: the low-x quadrants are not visited
    // although `low` lies within the circle's reach of the line.
    tree->Query({7, 6}, 2.0f, probe);
    for (int32_t i = 0; i < probe->neighbours->get_Count(); i++)
        EXPECT_NE(probe->neighbours->At(i), low);
    tree->Query({7, 6}, 2.2f, probe);
    bool found = false;
    for (int32_t i = 0; i < probe->neighbours->get_Count(); i++)
        found |= probe->neighbours->At(i) == low;
    EXPECT_TRUE(found);
}

TEST_F(AvoidanceTest, EmptyTreeQueryKeepsTheRadius)
{
    auto* tree = ro2ded::New<AgentQuadtree>();
    AvoidanceAgent* probe = Agent(0, 0);
    EXPECT_EQ(tree->Query({0, 0}, 3.0f, probe), 3.0f);
    EXPECT_EQ(probe->neighbours->get_Count(), 0);
}

TEST_F(AvoidanceTest, NeighboursKeepTheNearestUpToTheLimitAndTiesKeepTheFirstFound)
{
    AvoidanceAgent* self = Agent(0, 0);
    self->simNeighbourLimit = 3;
    AvoidanceAgent* far = Agent(4, 0);
    AvoidanceAgent* tieA = Agent(0, 2);
    AvoidanceAgent* tieB = Agent(2, 0);
    AvoidanceAgent* near = Agent(1, 0);
    float range = 100.0f;
    EXPECT_EQ(self->InsertAgentNeighbour(self, range), range);
    range = self->InsertAgentNeighbour(far, range);
    range = self->InsertAgentNeighbour(tieA, range);
    EXPECT_EQ(range, 100.0f) << "the range shrinks only once the list is full";
    range = self->InsertAgentNeighbour(tieB, range);
    EXPECT_EQ(range, 16.0f);
    range = self->InsertAgentNeighbour(near, range);
    EXPECT_EQ(range, 4.0f);
    ASSERT_EQ(self->neighbours->get_Count(), 3);
    EXPECT_EQ(self->neighbours->At(0), near);
    EXPECT_EQ(self->neighbours->At(1), tieA);
    EXPECT_EQ(self->neighbours->At(2), tieB);
    EXPECT_EQ(self->neighbourDistancesSq->At(0), 1.0f);
}

TEST_F(AvoidanceTest, NeighbourFiltersAndLimits)
{
    struct Case
    {
        const char* name;
        int32_t limit;
        int32_t otherLayer;
        int32_t avoids;
        bool locked;
        int32_t expected;
    };
    const Case cases[] = {
        {"plain", 10, 1, -1, false, 1},
        {"layer not avoided", 10, 4, 3, false, 0},
        {"limit zero", 0, 1, -1, false, 0},
        {"negative limit", -1, 1, -1, false, 0},
        {"locked looks for none", 10, 1, -1, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        sim = ro2ded::New<AvoidanceSimulation>(false);
        AvoidanceAgent* self = sim->AddAgent(Vector3{0, 0, 0});
        AvoidanceAgent* other = sim->AddAgent(Vector3{1, 0, 0});
        self->neighbourLimit = c.limit;
        self->avoidsLayers = c.avoids;
        self->locked = c.locked;
        other->avoidanceLayer = c.otherLayer;
        sim->SetStepInterval(0.1f);
        sim->Advance(0.0f);
        sim->Advance(0.1f);
        EXPECT_EQ(self->neighbours->get_Count(), c.expected);
    }
}

TEST_F(AvoidanceTest, InterpolationRunsUnclampedAlongTheLastMove)
{
    AvoidanceAgent* agent = Agent(0, 0);
    agent->previousPosition = {0, 0, 0};
    agent->position = {2, 0, 0};
    agent->Interpolate(1.5f);
    EXPECT_FLOAT_EQ(agent->interpolatedPosition.x, 3.0f);
}

TEST_F(AvoidanceTest, OneLongFrameMakesOneStepOverTheWholeElapsedTime)
{
    AvoidanceAgent* agent = sim->AddAgent(Vector3{0, 0, 0});
    sim->SetStepInterval(0.1f);
    sim->Advance(1.0f);
    EXPECT_FLOAT_EQ(sim->stepLength, 0.1f);
    agent->newVelocity = {1, 0, 0};
    sim->Advance(1.05f);
    EXPECT_FLOAT_EQ(agent->interpolatedPosition.x, 0.0f) << "a short frame only interpolates";
    sim->Advance(1.5f);
    EXPECT_FLOAT_EQ(sim->stepLength, 0.5f);
    EXPECT_FLOAT_EQ(sim->previousStepLength, 0.1f);
    EXPECT_FLOAT_EQ(agent->position.x, 0.5f);
    EXPECT_FLOAT_EQ(agent->velocity.x, 1.0f);
    // Same frame again: nothing elapsed, no step.
    sim->Advance(1.5f);
    EXPECT_FLOAT_EQ(agent->position.x, 0.5f);
}

TEST_F(AvoidanceTest, StepLengthNeverGoesBelowTheMinimum)
{
    // Far above 2000 steps a second, and no interval at all, which must not
    // turn the positions into NaN through a zero first step length.
    for (const float interval : {0.0001f, 0.0f})
    {
        SCOPED_TRACE(interval);
        sim = ro2ded::New<AvoidanceSimulation>(false);
        AvoidanceAgent* agent = sim->AddAgent(Vector3{0, 0, 0});
        sim->SetStepInterval(interval);
        sim->Advance(2.0f);
        agent->newVelocity = {1, 0, 0};
        sim->Advance(2.0003f);
        EXPECT_FLOAT_EQ(sim->stepLength, 0.0005f);
        EXPECT_FLOAT_EQ(agent->position.x, 0.0005f);
        EXPECT_FALSE(std::isnan(agent->interpolatedPosition.x));
    }
}

TEST_F(AvoidanceTest, LateStepInterpolatesPastTheOldTargetBeforeMoving)
{
    AvoidanceAgent* agent = sim->AddAgent(Vector3{0, 0, 0});
    sim->SetStepInterval(0.1f);
    sim->Advance(0.0f);
    agent->newVelocity = {1, 0, 0};
    sim->Advance(0.1f); // moves to 0.1 over a 0.1 s step
    ASSERT_FLOAT_EQ(agent->position.x, 0.1f);
    sim->Advance(0.3f); // factor 2 first: runs on to 0.2, then moves 0.2 more
    EXPECT_FLOAT_EQ(agent->previousPosition.x, 0.2f);
    EXPECT_FLOAT_EQ(agent->position.x, 0.4f);
}

TEST_F(AvoidanceTest, WithoutInterpolationAgentsSitOnTheirStepPositions)
{
    AvoidanceAgent* agent = sim->AddAgent(Vector3{0, 0, 0});
    sim->interpolatePositions = false;
    sim->SetStepInterval(0.1f);
    sim->Advance(0.0f);
    agent->newVelocity = {0, 0, 2};
    sim->Advance(0.1f);
    EXPECT_FLOAT_EQ(agent->interpolatedPosition.z, agent->position.z);
    sim->Advance(0.15f);
    EXPECT_FLOAT_EQ(agent->interpolatedPosition.z, 0.2f);
}

TEST_F(AvoidanceTest, StepWithoutAgentsAdvancesTheTimingAndKeepsTheBounds)
{
    Agent(3, 4);
    sim->BuildQuadtree();
    sim->ClearAgents();
    sim->SetStepInterval(0.1f);
    sim->Advance(0.0f);
    sim->Advance(0.4f);
    EXPECT_FLOAT_EQ(sim->stepLength, 0.4f);
    EXPECT_FLOAT_EQ(sim->lastStepTime, 0.4f);
    EXPECT_EQ(sim->quadtree->filledNodes, 1);
    EXPECT_FLOAT_EQ(sim->quadtree->bounds.RectGetXMin(), 3.0f);
}

TEST_F(AvoidanceTest, AgentListChecks)
{
    AvoidanceAgent* agent = sim->AddAgent(Vector3{0, 0, 0});
    EXPECT_EQ(agent->simulation, sim);
    auto* other = ro2ded::New<AvoidanceSimulation>(false);
    const std::string same = ExpectManagedRaise<System::ArgumentException>([&] { sim->AddAgent(agent); });
    const std::string another = ExpectManagedRaise<System::ArgumentException>([&] { other->AddAgent(agent); });
    EXPECT_NE(same, another) << "the two owners are told apart";
    ExpectManagedRaise<System::ArgumentException>([&] { other->RemoveAgent(agent); });
    ExpectManagedRaise<System::ArgumentNullException>([&] { sim->AddAgent(static_cast<AvoidanceAgent*>(nullptr)); });
    sim->RemoveAgent(agent);
    EXPECT_EQ(agent->simulation, nullptr);
    EXPECT_EQ(other->AddAgent(agent), agent);
    EXPECT_EQ(other->GetAgents()->get_Count(), 1);
}
} // namespace avoidance_tests
