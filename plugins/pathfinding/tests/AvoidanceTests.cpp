// Local avoidance: the agent quadtree, the agents' neighbour lists and the
// simulation's step timing.
#include <gtest/gtest.h>
#include <limits>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <initializer_list>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Threading/EventWaitHandle.h"
#include "platform/ro2ded/System/Threading/Thread.h"
#include "plugins/pathfinding/AgentQuadtree.h"
#include "plugins/pathfinding/AvoidanceAgent.h"
#include "plugins/pathfinding/AvoidanceSimulation.h"
#include "plugins/pathfinding/AvoidanceWorker.h"
#include "plugins/pathfinding/ObstacleCorner.h"
#include "plugins/pathfinding/RVOController.h"
#include "plugins/pathfinding/RVOSimulator.h"
#include "plugins/pathfinding/VelocityObstacle.h"
#include "plugins/pathfinding/VelocityScratch.h"
#include "tests/support/DebugLineRecorder.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace avoidance_tests
{
using namespace Pathfinding;
using DazazEngine::Rect;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

// Fixture for the tests of the agents, the tree and the step clock. Each test starts with a new
// simulation that has no worker threads. Garbage collection stays off from SetUp to TearDown,
// because the tests hold managed objects through plain pointers in locals and in std::vector.
class AvoidanceTest : public ::testing::Test
{
protected:
    // Several tests replace this simulation. Agent() here, and Mover() and Square() in the derived
    // fixture, read the member when they are called, so a replacement must be in place before
    // agents or walls are added.
    AvoidanceSimulation* sim = nullptr;

    // Googletest runs this once per suite. VelocityTest inherits it, so a process that runs both
    // suites calls StartRuntime twice, and the second call must return true as well.
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests")); }
    void SetUp() override
    {
        ro2ded::DisableCollection();
        sim = ro2ded::New<AvoidanceSimulation>(0, false);
    }
    void TearDown() override { ro2ded::EnableCollection(); }

    // An agent whose simulation copies are committed, at (x, 0, z).
    AvoidanceAgent* Agent(float x, float z)
    {
        AvoidanceAgent* agent = sim->AddAgent(Vector3{x, 0.0f, z});
        // With the commit done here, a test can afterwards write a simulation copy such as
        // simNeighbourLimit directly and query with it, without running a step in between.
        agent->CommitParameters();
        return agent;
    }
    // Collects the agents of one node, head of the list first. The link is a field of the agent
    // itself, so an agent can sit in one node's list at a time.
    static std::vector<AvoidanceAgent*> LeafList(AgentQuadtree* tree, int32_t index)
    {
        std::vector<AvoidanceAgent*> out;
        for (AvoidanceAgent* a = tree->nodes->Data()[index].linkedList; a != nullptr; a = a->nextInNode)
            out.push_back(a);
        return out;
    }
    // A leaf is marked by its childLowLow holding its own index instead of the index of a child.
    static bool IsLeaf(AgentQuadtree* tree, int32_t index) { return tree->nodes->Data()[index].childLowLow == index; }
};

TEST_F(AvoidanceTest, SixteenthInsertSplitsTheRootAndCountsOnlyItselfInItsQuadrant)
{
    auto* tree = ro2ded::New<AgentQuadtree>();
    // The centre is (5, 5), so the fifteen agents at x 1.0 to 2.4 and z 1 all belong to the
    // low-low quadrant and the one at (9, 9) to the high-high quadrant.
    tree->SetBounds(Rect::RectFromMinMax(0, 0, 10, 10));
    for (int i = 0; i < 15; i++)
        tree->Insert(Agent(1.0f + i * 0.1f, 1.0f));
    // Fifteen counted inserts fill a leaf without splitting it; the sixteenth is the one that
    // splits.
    EXPECT_TRUE(IsLeaf(tree, 0));
    EXPECT_EQ(tree->nodes->Data()[0].count, 15);
    AvoidanceAgent* last = Agent(9, 9);
    tree->Insert(last);
    ASSERT_FALSE(IsLeaf(tree, 0));
    // The root plus its four new children.
    EXPECT_EQ(tree->filledNodes, 5);
    // Take this reference only after the last insert. When the tree outgrows its node array it
    // moves to a longer one, and a reference taken earlier would still point into the old array.
    const auto& root = tree->nodes->Data()[0];
    EXPECT_EQ(root.linkedList, nullptr);
    EXPECT_EQ(root.count, 0);
    EXPECT_EQ(LeafList(tree, root.childLowLow).size(), 15u);
    // Because the redistributed agents leave the count at 0, this child takes fifteen more inserts
    // before it splits in its turn, and then holds thirty agents.
    EXPECT_EQ(tree->nodes->Data()[root.childLowLow].count, 0) << "distributed agents are not counted";
    EXPECT_EQ(LeafList(tree, root.childHighHigh), std::vector<AvoidanceAgent*>{last});
    EXPECT_EQ(tree->nodes->Data()[root.childHighHigh].count, 1);
}

TEST_F(AvoidanceTest, PointsOnACentreLineGoToTheLowSide)
{
    auto* tree = ro2ded::New<AgentQuadtree>();
    tree->SetBounds(Rect::RectFromMinMax(0, 0, 10, 10));
    // Fifteen agents bring the root to its limit, so inserting onX below causes the split and the
    // three probes land in quadrants.
    for (int i = 0; i < 15; i++)
        tree->Insert(Agent(1, 1));
    AvoidanceAgent* onX = Agent(5, 8); // x on the centre line, z high
    AvoidanceAgent* onZ = Agent(8, 5); // x high, z on the centre line
    AvoidanceAgent* onBoth = Agent(5, 5);
    tree->Insert(onX);
    tree->Insert(onZ);
    tree->Insert(onBoth);
    const auto& root = tree->nodes->Data()[0];
    // The first half of a child's name is the x side, the second half the z side: (5, 8) is low in
    // x and high in z.
    EXPECT_EQ(LeafList(tree, root.childLowHigh), std::vector<AvoidanceAgent*>{onX});
    EXPECT_EQ(LeafList(tree, root.childHighLow), std::vector<AvoidanceAgent*>{onZ});
    // The newest agent is the head of the list. The low-low child now holds sixteen agents but has
    // counted one insert, so it is still a leaf; after a split its list would be empty and front()
    // would have nothing to return.
    EXPECT_EQ(LeafList(tree, root.childLowLow).front(), onBoth);
}

TEST_F(AvoidanceTest, ColocatedAgentsStopSplittingAtTheDeepestLevelAndGrowTheNodeArray)
{
    auto* tree = ro2ded::New<AgentQuadtree>();
    tree->SetBounds(Rect::RectFromMinMax(0, 0, 10, 10));
    // Agents on one spot all move into the same child at a split, so splitting never spreads them.
    // Splits come at inserts 16, 31, 46 and so on, the tenth at 151. Without a depth limit 400
    // agents would cause 26 splits, or 105 nodes.
    for (int i = 0; i < 400; i++)
        tree->Insert(Agent(1, 1));
    // Ten splits of four nodes each beyond the root: 41 nodes, still fits.
    EXPECT_EQ(tree->filledNodes, 41);
    EXPECT_EQ(tree->nodes->get_Length(), 42);
    // Fifteen of these fill the root's high-high child and the sixteenth splits it. That needs 41
    // + 4 = 45 nodes, more than the 42 in the array, so its length doubles.
    for (int i = 0; i < 16; i++)
        tree->Insert(Agent(9, 9));
    EXPECT_GT(tree->filledNodes, 42);
    EXPECT_EQ(tree->nodes->get_Length(), 84);
    // The probe is not inserted in the tree, so it adds nothing to the count. A limit above 400
    // keeps its list from filling, which would shrink the search radius, and the agents at (9, 9)
    // lie outside the circle.
    AvoidanceAgent* probe = Agent(1, 1);
    probe->simNeighbourLimit = 1000;
    tree->Query({1, 1}, 0.5f, probe);
    EXPECT_EQ(probe->neighbours->get_Count(), 400) << "every agent survives the splits and the growth";
}

TEST_F(AvoidanceTest, QueryTouchingACentreLineSkipsTheLowSide)
{
    auto* tree = ro2ded::New<AgentQuadtree>();
    tree->SetBounds(Rect::RectFromMinMax(0, 0, 10, 10));
    // Sixteen agents at x 6.0 to 7.5 are enough to split the root, so the query has quadrants to
    // choose from. The agent added next, at x 4.9, goes to the low-x, high-z child.
    for (int i = 0; i < 16; i++)
        tree->Insert(Agent(6.0f + i * 0.1f, 6.0f));
    AvoidanceAgent* low = Agent(4.9f, 6.0f);
    tree->Insert(low);
    AvoidanceAgent* probe = Agent(7, 6);
    // The tree holds seventeen agents. With room for 100 the probe's list does not fill, so the
    // circle keeps the radius passed to Query.
    probe->simNeighbourLimit = 100;
    // q.x - radius == centre.x exactly: the low-x quadrants are not visited
    // although `low` lies within the circle's reach of the line.
    tree->Query({7, 6}, 2.0f, probe);
    for (int32_t i = 0; i < probe->neighbours->get_Count(); i++)
        EXPECT_NE(probe->neighbours->At(i), low);
    // The circle now reaches down to x 4.8, past the centre line at 5, so the low side is visited;
    // the agent there is 2.1 away and within the radius of 2.2.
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
    // Query returns the radius as the agents it met have left it. This tree has no bounds set and
    // no agents, so the value passed in comes back unchanged.
    EXPECT_EQ(tree->Query({0, 0}, 3.0f, probe), 3.0f);
    EXPECT_EQ(probe->neighbours->get_Count(), 0);
}

TEST_F(AvoidanceTest, NeighboursKeepTheNearestUpToTheLimitAndTiesKeepTheFirstFound)
{
    // Ranges and stored distances are squared: the agent at (4, 0) counts as 16, the two at
    // distance 2 as 4 and the one at (1, 0) as 1.
    AvoidanceAgent* self = Agent(0, 0);
    self->simNeighbourLimit = 3;
    AvoidanceAgent* far = Agent(4, 0);
    AvoidanceAgent* tieA = Agent(0, 2);
    AvoidanceAgent* tieB = Agent(2, 0);
    AvoidanceAgent* near = Agent(1, 0);
    float range = 100.0f;
    // An agent offered to itself is passed over: the range is unchanged and no place in the list
    // is used, or the list would be full one agent too early below.
    EXPECT_EQ(self->InsertAgentNeighbour(self, range), range);
    range = self->InsertAgentNeighbour(far, range);
    range = self->InsertAgentNeighbour(tieA, range);
    EXPECT_EQ(range, 100.0f) << "the range shrinks only once the list is full";
    range = self->InsertAgentNeighbour(tieB, range);
    // The third neighbour fills the list, and the range falls to the farthest entry, which is 16
    // for the agent at (4, 0).
    EXPECT_EQ(range, 16.0f);
    range = self->InsertAgentNeighbour(near, range);
    // The nearer agent pushes out the one at 16. The list is now 1, 4, 4, so the last entry gives
    // a range of 4.
    EXPECT_EQ(range, 4.0f);
    ASSERT_EQ(self->neighbours->get_Count(), 3);
    EXPECT_EQ(self->neighbours->At(0), near);
    // Equal distances keep the order in which they were offered, so a result does not change as
    // long as the tree hands over its agents in the same order.
    EXPECT_EQ(self->neighbours->At(1), tieA);
    EXPECT_EQ(self->neighbours->At(2), tieB);
    // The distances stand in a second list with the same indices as the neighbours, and both must
    // be shifted together on an insert.
    EXPECT_EQ(self->neighbourDistancesSq->At(0), 1.0f);
}

// Sets the public fields and lets a whole step carry them over, so commit, tree build and query
// are tested together rather than the insert alone.
TEST_F(AvoidanceTest, NeighbourFiltersAndLimits)
{
    struct Case
    {
        const char* name;
        int32_t limit;
        int32_t otherLayer;
        // Bit mask of the layers the agent avoids. The value -1 has all bits set; 3 covers layers
        // 1 and 2, so a neighbour on layer 4 is skipped because 3 & 4 is 0.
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
        // A new simulation for each case, so that agents left from the case before cannot be
        // counted as neighbours.
        sim = ro2ded::New<AvoidanceSimulation>(0, false);
        AvoidanceAgent* self = sim->AddAgent(Vector3{0, 0, 0});
        AvoidanceAgent* other = sim->AddAgent(Vector3{1, 0, 0});
        self->neighbourLimit = c.limit;
        self->avoidsLayers = c.avoids;
        self->locked = c.locked;
        other->avoidanceLayer = c.otherLayer;
        sim->SetStepInterval(0.1f);
        // The first Advance starts the clock and the second, one interval later, makes the step
        // that fills the neighbour lists.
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
    // 0 + (2 - 0) * 1.5 = 3, which is past the target at 2. A factor above 1 is what a frame
    // produces when the next step is late.
    agent->Interpolate(1.5f);
    EXPECT_FLOAT_EQ(agent->interpolatedPosition.x, 3.0f);
}

TEST_F(AvoidanceTest, OneLongFrameMakesOneStepOverTheWholeElapsedTime)
{
    AvoidanceAgent* agent = sim->AddAgent(Vector3{0, 0, 0});
    sim->SetStepInterval(0.1f);
    sim->Advance(1.0f);
    // The first Advance takes the interval as the step length and ignores how far the clock
    // already stands, here at 1.0.
    EXPECT_FLOAT_EQ(sim->stepLength, 0.1f);
    // Set between two calls of Advance, because a step first moves the agent by newVelocity and
    // then calculates a new one. Written before the right step, the value is used for exactly that
    // move.
    agent->newVelocity = {1, 0, 0};
    sim->Advance(1.05f);
    EXPECT_FLOAT_EQ(agent->interpolatedPosition.x, 0.0f) << "a short frame only interpolates";
    sim->Advance(1.5f);
    // The length is measured from the last step at 1.0 and not from the last frame at 1.05. Five
    // intervals have passed, but they make a single step of 0.5 and not five of 0.1.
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
        sim = ro2ded::New<AvoidanceSimulation>(0, false);
        AvoidanceAgent* agent = sim->AddAgent(Vector3{0, 0, 0});
        sim->SetStepInterval(interval);
        sim->Advance(2.0f);
        agent->newVelocity = {1, 0, 0};
        // About 0.0003 s have passed, more than either interval, so a step is made, and its length
        // is raised to 0.0005. At a speed of 1 the agent moves 0.0005, which shows that the raised
        // length is also the one used for the move.
        sim->Advance(2.0003f);
        EXPECT_FLOAT_EQ(sim->stepLength, 0.0005f);
        EXPECT_FLOAT_EQ(agent->position.x, 0.0005f);
        // Interpolation divides by the step length, so a length of zero at the first step would
        // show up here.
        EXPECT_FALSE(std::isnan(agent->interpolatedPosition.x));
    }
}

TEST_F(AvoidanceTest, LateStepInterpolatesPastTheOldTargetBeforeMoving)
{
    AvoidanceAgent* agent = sim->AddAgent(Vector3{0, 0, 0});
    // The step at 0.1 calculates newVelocity afresh. The desired velocity makes that result 1
    // again, so the following step still moves the agent at speed 1.
    agent->desiredVelocity = {1, 0, 0};
    sim->SetStepInterval(0.1f);
    sim->Advance(0.0f);
    agent->newVelocity = {1, 0, 0};
    sim->Advance(0.1f); // moves to 0.1 over a 0.1 s step
    ASSERT_FLOAT_EQ(agent->position.x, 0.1f);
    // The factor is (0.3 - 0.1) / 0.1 = 2. The agent is first placed at 0 + 2 * 0.1 = 0.2, where
    // it would have been drawn, and the new move of 1 * 0.2 starts from there. Starting from the
    // old target at 0.1 instead would make it jump back.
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
    // The step at 0.1 moved the agent by 2 * 0.1 = 0.2. With interpolation on, half a step later
    // it would be shown at 0.1; with it off, the step position is shown at once.
    EXPECT_FLOAT_EQ(agent->interpolatedPosition.z, 0.2f);
}

TEST_F(AvoidanceTest, StepWithoutAgentsAdvancesTheTimingAndKeepsTheBounds)
{
    Agent(3, 4);
    // Building the tree around this one agent puts its lower bound at x 3. After the agents are
    // cleared there is nothing left to measure, so that bound is the trace by which the last
    // assertion sees that the old bounds were kept.
    sim->BuildQuadtree();
    sim->ClearAgents();
    sim->SetStepInterval(0.1f);
    sim->Advance(0.0f);
    sim->Advance(0.4f);
    EXPECT_FLOAT_EQ(sim->stepLength, 0.4f);
    EXPECT_FLOAT_EQ(sim->lastStepTime, 0.4f);
    // One node means that the tree is back to an empty root.
    EXPECT_EQ(sim->quadtree->filledNodes, 1);
    EXPECT_FLOAT_EQ(sim->quadtree->bounds.RectGetXMin(), 3.0f);
}

TEST_F(AvoidanceTest, AgentListChecks)
{
    AvoidanceAgent* agent = sim->AddAgent(Vector3{0, 0, 0});
    EXPECT_EQ(agent->simulation, sim);
    auto* other = ro2ded::New<AvoidanceSimulation>(0, false);
    // The helper returns the message of the exception, which lets the two refusals be compared: an
    // agent already in this simulation and an agent that belongs to another one.
    const std::string same = ExpectManagedRaise<System::ArgumentException>([&] { sim->AddAgent(agent); });
    const std::string another = ExpectManagedRaise<System::ArgumentException>([&] { other->AddAgent(agent); });
    EXPECT_NE(same, another) << "the two owners are told apart";
    ExpectManagedRaise<System::ArgumentException>([&] { other->RemoveAgent(agent); });
    // The cast selects the overload that takes an agent rather than a position.
    ExpectManagedRaise<System::ArgumentNullException>([&] { sim->AddAgent(static_cast<AvoidanceAgent*>(nullptr)); });
    // Removal clears the agent's owner, and only then does the other simulation accept it.
    sim->RemoveAgent(agent);
    EXPECT_EQ(agent->simulation, nullptr);
    EXPECT_EQ(other->AddAgent(agent), agent);
    EXPECT_EQ(other->GetAgents()->get_Count(), 1);
}

// Controllers and obstacle code reach the agent and the simulation by their
// managed member names: every accessor must find its own field.
TEST_F(AvoidanceTest, AccessorsReachTheirFieldsByTheirManagedNames)
{
    // Looks a method up by name and argument count and invokes it with boxed arguments. It returns
    // a value, so it cannot use ASSERT; a missing method is reported and gives null, which callers
    // check before they unbox a result.
    const auto call = [](System::Object* self, const char* name, std::initializer_list<System::Object*> args)
    {
        const ro2ded::MethodInfo* method = ro2ded::FindMethod(self->klass, name, static_cast<int>(args.size()));
        EXPECT_NE(nullptr, method) << name;
        if (method == nullptr)
            return static_cast<Ro2DedObject*>(nullptr);
        std::vector<Ro2DedObject*> boxed(args.begin(), args.end());
        Ro2DedObject* exception = nullptr;
        Ro2DedObject* result = ro2ded::RuntimeInvoke(method, self, boxed.data(), &exception);
        EXPECT_EQ(nullptr, exception) << name;
        return result;
    };
    AvoidanceAgent* agent = sim->AddAgent(Vector3{0, 0, 0});
    struct FloatCase
    {
        const char* property;
        float AvoidanceAgent::*field;
    };
    const FloatCase floats[] = {
        {"Radius", &AvoidanceAgent::radius},
        {"Height", &AvoidanceAgent::height},
        {"MaxSpeed", &AvoidanceAgent::maxSpeed},
        {"NeighbourRange", &AvoidanceAgent::neighbourRange},
        {"AgentLookAhead", &AvoidanceAgent::agentLookAhead},
        {"ObstacleLookAhead", &AvoidanceAgent::obstacleLookAhead},
    };
    float value = 0.25f;
    for (const FloatCase& c : floats)
    {
        // Each property gets its own value, 1.25 to 6.25, so a setter or getter that is bound to
        // another property's field gives a wrong number. These values are exact in binary, which
        // allows the comparison without a tolerance.
        value += 1.0f;
        call(agent, (std::string("set_") + c.property).c_str(), {ro2ded::Box(value)});
        EXPECT_EQ(value, agent->*c.field) << c.property;
        Ro2DedObject* read = call(agent, (std::string("get_") + c.property).c_str(), {});
        ASSERT_NE(nullptr, read) << c.property;
        EXPECT_EQ(value, ro2ded::Unbox<float>(read)) << c.property;
    }
    struct IntCase
    {
        const char* property;
        int32_t AvoidanceAgent::*field;
    };
    const IntCase ints[] = {
        {"AvoidanceLayer", &AvoidanceAgent::avoidanceLayer},
        {"AvoidsLayers", &AvoidanceAgent::avoidsLayers},
        {"NeighbourLimit", &AvoidanceAgent::neighbourLimit},
    };
    int32_t number = 40;
    for (const IntCase& c : ints)
    {
        // Distinct values again, 41 to 43, so that mixed-up integer fields are noticed.
        ++number;
        call(agent, (std::string("set_") + c.property).c_str(), {ro2ded::Box(number)});
        EXPECT_EQ(number, agent->*c.field) << c.property;
        Ro2DedObject* read = call(agent, (std::string("get_") + c.property).c_str(), {});
        ASSERT_NE(nullptr, read) << c.property;
        EXPECT_EQ(number, ro2ded::Unbox<int32_t>(read)) << c.property;
    }
    for (const auto& [property, field] :
         {std::pair{"Locked", &AvoidanceAgent::locked}, std::pair{"DrawDebug", &AvoidanceAgent::drawDebug}})
    {
        call(agent, (std::string("set_") + property).c_str(), {ro2ded::Box(true)});
        EXPECT_TRUE(agent->*field) << property;
        Ro2DedObject* read = call(agent, (std::string("get_") + property).c_str(), {});
        ASSERT_NE(nullptr, read) << property;
        EXPECT_TRUE(ro2ded::Unbox<bool>(read)) << property;
    }

    // The two flags get opposite values, so the getters further down cannot pass by reading each
    // other's field.
    call(sim, "set_InterpolatePositions", {ro2ded::Box(false)});
    EXPECT_FALSE(sim->interpolatePositions);
    call(sim, "set_TwoPassVelocities", {ro2ded::Box(true)});
    EXPECT_TRUE(sim->twoPassVelocities);
    sim->SetStepInterval(0.1f);
    sim->Advance(1.0f);
    // The second call makes the step lengths differ, 0.3 now and 0.1 before, so exchanged getters
    // would be noticed. Subtracting the float times does not give exactly 0.3, hence the
    // tolerance.
    sim->Advance(1.3f);
    for (const auto& [name, expected] : {std::pair{"get_StepLength", 0.3f}, std::pair{"get_PreviousStepLength", 0.1f}})
    {
        Ro2DedObject* read = call(sim, name, {});
        ASSERT_NE(nullptr, read) << name;
        EXPECT_NEAR(expected, ro2ded::Unbox<float>(read), 1e-5f) << name;
    }
    Ro2DedObject* read = call(sim, "get_InterpolatePositions", {});
    ASSERT_NE(nullptr, read);
    EXPECT_FALSE(ro2ded::Unbox<bool>(read));
    read = call(sim, "get_TwoPassVelocities", {});
    ASSERT_NE(nullptr, read);
    EXPECT_TRUE(ro2ded::Unbox<bool>(read));
    EXPECT_EQ(static_cast<Ro2DedObject*>(sim->quadtree), call(sim, "get_Quadtree", {}));

    // The list operations, the two-argument ring among them (identity matrix, layer 2).
    for (const auto& [name, count] :
         {std::pair{"AddAgent", 1}, std::pair{"RemoveAgent", 1}, std::pair{"AddObstacle", 3},
          std::pair{"AddObstacle", 1}, std::pair{"RemoveObstacle", 1}, std::pair{"UpdateObstacle", 3}})
        EXPECT_NE(nullptr, ro2ded::FindMethod(sim->klass, name, count)) << name << " " << count;
    // Class functions of the agent's debug drawing and of the obstacle's plane.
    for (const auto& [klass, name, count] : {std::tuple{ro2ded::ClassOf<AvoidanceAgent>(), "To3D", 2},
                                             std::tuple{ro2ded::ClassOf<AvoidanceAgent>(), "Sqr", 1},
                                             std::tuple{ro2ded::ClassOf<AvoidanceAgent>(), "DrawArc", 5},
                                             std::tuple{ro2ded::ClassOf<AvoidanceAgent>(), "DrawCircle", 3},
                                             std::tuple{ro2ded::ClassOf<AvoidanceAgent>(), "DrawVelocityObstacle", 3},
                                             std::tuple{ro2ded::ClassOf<AvoidanceAgent>(), "DrawCross", 3},
                                             std::tuple{ro2ded::ClassOf<AvoidanceAgent>(), "DrawCross", 2},
                                             std::tuple{ro2ded::ClassOf<VelocityObstacle>(), "SampleGradient", 2}})
        EXPECT_NE(nullptr, ro2ded::FindMethod(klass, name, count)) << name << " " << count;
    const ro2ded::MethodInfo* intersect =
        ro2ded::FindMethod(ro2ded::ClassOf<VelocityObstacle>(), "LineIntersectionFactor", 5);
    ASSERT_NE(nullptr, intersect);
    float factor = -1.0f;
    // The arguments are start and direction of the first line, then start and direction of the
    // second. The line from (2, -1) going up crosses the x axis at (2, 0), which is 2 times the
    // direction (1, 0) from the first start.
    Ro2DedObject* lineArgs[] = {ro2ded::Box(Vector2{0, 0}), ro2ded::Box(Vector2{1, 0}), ro2ded::Box(Vector2{2, -1}),
                                ro2ded::Box(Vector2{0, 1}), ro2ded::Box(factor)};
    Ro2DedObject* raised = nullptr;
    Ro2DedObject* crossed = ro2ded::RuntimeInvoke(intersect, nullptr, lineArgs, &raised);
    ASSERT_EQ(nullptr, raised);
    EXPECT_TRUE(ro2ded::Unbox<bool>(crossed));
    // The box went in with -1, so a value that was not written back would be seen.
    EXPECT_FLOAT_EQ(2.0f, ro2ded::Unbox<float>(lineArgs[4])) << "the factor comes back through its out argument";

    auto* outline = System::ArrayOf<Vector3>::New(3);
    outline->At(0) = Vector3{0, 0, 0};
    outline->At(1) = Vector3{1, 0, 0};
    outline->At(2) = Vector3{0, 0, 1};
    // The overload with two arguments returns the first corner of the new ring, and the same
    // object is what the obstacle list holds.
    auto* first = static_cast<ObstacleCorner*>(
        call(sim, "AddObstacle", {reinterpret_cast<System::Object*>(outline), ro2ded::Box(2.0f)}));
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(2, first->avoidanceLayer);
    EXPECT_EQ(2.0f, first->height);
    EXPECT_EQ((Vector3{1, 0, 0}), first->next->position);
    EXPECT_EQ(first, sim->obstacles->At(0));
}
} // namespace avoidance_tests

namespace avoidance_tests
{
// Adds what CalculateVelocity needs outside a step. Tests call it directly on committed agents,
// fill neighbour lists by hand where they need one, and then read newVelocity or the velocity
// obstacles left in the scratch.
class VelocityTest : public AvoidanceTest
{
protected:
    // Working storage for CalculateVelocity. Entries stay in it after a call, which lets tests
    // inspect entry 0, but also means that an entry may come from an earlier call.
    VelocityScratch* scratch = nullptr;

    void SetUp() override
    {
        // The base SetUp must come first: it turns collection off before the scratch is allocated,
        // and the base TearDown turns it on again.
        AvoidanceTest::SetUp();
        scratch = ro2ded::New<VelocityScratch>();
    }
    // A committed agent of radius 0.5 with the given desired velocity.
    AvoidanceAgent* Mover(float x, float z, Vector3 desired)
    {
        AvoidanceAgent* agent = sim->AddAgent(Vector3{x, 0.0f, z});
        agent->radius = 0.5f;
        agent->desiredVelocity = desired;
        // Committing last passes the radius and desired velocity on to the simulation copies. A
        // test that changes fields on the returned agent has to commit again before it calls
        // CalculateVelocity.
        agent->CommitParameters();
        return agent;
    }
    static System::ArrayOf<Vector3>* Vertices(std::initializer_list<Vector3> points)
    {
        auto* out = System::ArrayOf<Vector3>::New(static_cast<int32_t>(points.size()));
        std::copy(points.begin(), points.end(), out->Data());
        return out;
    }
    // A square wall ring from (x0, z0) to (x1, z1), counter-clockwise.
    ObstacleCorner* Square(float x0, float z0, float x1, float z1)
    {
        // The returned first corner is (x1, z0) and its edge runs towards +z. The bottom edge,
        // along z0 in the +x direction, therefore belongs to the fourth corner. Without a matrix
        // and layer the ring goes on layer 2.
        return sim->AddObstacle(Vertices({{x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}, {x0, 0, z0}}), 5.0f);
    }
    // Minimum horizontal gap between the agents' surfaces over frames of
    // 1/60 s until `seconds` of game time.
    float RunAndMeasureGap(AvoidanceAgent* a, AvoidanceAgent* b, float seconds)
    {
        float gap = 1e9f;
        sim->SetStepInterval(0.05f);
        for (float now = 0.0f; now <= seconds; now += 1.0f / 60.0f)
        {
            sim->Advance(now);
            const float dx = a->position.x - b->position.x, dz = a->position.z - b->position.z;
            gap = std::min(gap, std::sqrt(dx * dx + dz * dz) - (a->radius + b->radius));
        }
        return gap;
    }
};

TEST_F(VelocityTest, LockedAgentStandsStill)
{
    AvoidanceAgent* agent = Mover(0, 0, {1, 0, 0});
    agent->locked = true;
    // The flag was set after Mover's commit, so it needs this second one to take effect. The
    // nonzero newVelocity that follows makes sure the zeros are written by the solver and not just
    // left over.
    agent->CommitParameters();
    agent->newVelocity = {3, 0, 3};
    agent->CalculateVelocity(scratch);
    EXPECT_EQ(agent->newVelocity.x, 0.0f);
    EXPECT_EQ(agent->newVelocity.z, 0.0f);
}

TEST_F(VelocityTest, WithoutObstaclesBothSolversReturnTheDesiredVelocityClampedToMaxSpeed)
{
    for (const int32_t solver : {kSampling, kGradientDecent})
        for (const float maxSpeed : {2.0f, 1.0f, 0.0f})
        {
            SCOPED_TRACE(::testing::Message() << "solver " << solver << " max " << maxSpeed);
            sim->velocitySolver = solver;
            // Agents pile up at the origin as the loops go on, but without a step or query their
            // neighbour lists stay empty, so none avoids another.
            AvoidanceAgent* agent = Mover(0, 0, {1.2f, 0, 0.9f}); // length 1.5
            agent->maxSpeed = maxSpeed;
            agent->simVelocity = {0.3f, 0, -0.2f};
            agent->CommitParameters();
            agent->CalculateVelocity(scratch);
            // For the length of 1.5 a limit of 2 leaves the velocity alone, 1 scales it by 2/3 to
            // (0.8, 0.6), and 0 stops the agent. The direction is kept in the clamp.
            const float scale = std::min(1.0f, maxSpeed / 1.5f);
            EXPECT_NEAR(agent->newVelocity.x, 1.2f * scale, 1e-5f);
            EXPECT_NEAR(agent->newVelocity.z, 0.9f * scale, 1e-5f);
            EXPECT_EQ(agent->newVelocity.y, 0.0f);
        }
}

// The gradient solver's debug view: the two descent ends as yellow and
// magenta crosses, the result as a white cross before it is clamped.
TEST_F(VelocityTest, GradientDebugCrossesMarkTheDescentEndsAndTheUnclampedResult)
{
    sim->velocitySolver = kGradientDecent;
    AvoidanceAgent* agent = Mover(1, 2, {3, 0, 0});
    agent->maxSpeed = 1.0f;
    agent->drawDebug = true;
    agent->simVelocity = {0.5f, 0, 0};
    agent->velocity = {0, 0, -2};
    agent->CommitParameters();
    // Opened right before the calculation, so that the recorded lines come from the solver.
    DebugLineRecorder::Scope lines;
    agent->CalculateVelocity(scratch);
    EXPECT_NEAR(agent->newVelocity.x, 1.0f, 1e-5f);
    // The descent from the desired velocity ends where it starts (score 0)
    // and wins; the one from (0, -2) ends elsewhere.
    struct Cross
    {
        DazazEngine::Color colour;
        float size;
        bool atResult;
    };
    const Cross crosses[] = {
        {{1, 0.92156863f, 0.015686275f, 1}, 0.5f, true},
        {{1, 0, 1, 1}, 0.5f, false},
        {{1, 1, 1, 1}, 1.0f, true},
    };
    for (const Cross& c : crosses)
    {
        SCOPED_TRACE(::testing::Message() << c.colour.r << " " << c.colour.g << " " << c.colour.b);
        std::vector<RecordedLine> found;
        for (const RecordedLine& line : DebugLineRecorder::Lines())
            if (line.colour == c.colour && std::fabs((line.to - line.from).Vector3Length() - c.size) < 1e-4f)
                found.push_back(line);
        ASSERT_EQ(found.size(), 2u);
        for (const RecordedLine& line : found)
        {
            const Vector3 mid = (line.from + line.to) * 0.5f;
            if (c.atResult)
            {
                // The agent stands at (1, 2) and wants (3, 0), so the cross is at (4, 2), although
                // newVelocity has been cut to length 1.
                EXPECT_NEAR(mid.x, 4.0f, 1e-4f) << "p + (3, 0), not the clamped (1, 0)";
                EXPECT_NEAR(mid.z, 2.0f, 1e-4f);
            }
            else
                EXPECT_GT(std::fabs(mid.x - 4.0f) + std::fabs(mid.z - 2.0f), 0.1f);
        }
    }
}

// An agent with debug drawing on, heading at another: the simulation's
// steps draw the neighbour's velocity obstacle (its arc and both legs, in
// black) and the sampling solver's scored samples.
TEST_F(VelocityTest, DebugDrawingAgentsDrawTheirNeighboursVelocityObstaclesAtEachStep)
{
    AvoidanceAgent* a = Mover(-2, 0, {1, 0, 0});
    AvoidanceAgent* b = Mover(2, 0, {-1, 0, 0});
    // No commit is needed here, because the steps that follow commit the agents themselves.
    a->drawDebug = true;
    DebugLineRecorder::Scope lines;
    RunAndMeasureGap(a, b, 0.2f);
    const DazazEngine::Color black{0, 0, 0, 1};
    size_t arcs = 0, legs = 0, samples = 0;
    for (const RecordedLine& line : DebugLineRecorder::Lines())
    {
        const float length = (line.to - line.from).Vector3Length();
        // Length separates the black lines: a leg is longer than 50 units, while an arc around a
        // neighbour of radius 0.5 is made of short segments.
        if (line.colour == black)
            ++(length > 50.0f ? legs : arcs);
        else
            ++samples;
    }
    EXPECT_GT(legs, 0u);
    EXPECT_EQ(legs % 2, 0u) << "two legs a velocity obstacle";
    // 41 segments an arc; the coolest samples are black crosses too.
    EXPECT_GE(arcs, legs / 2 * 41);
    EXPECT_GT(samples, 0u);
    DebugLineRecorder::Lines().clear();
    a->drawDebug = false;
    RunAndMeasureGap(a, b, 0.1f);
    EXPECT_TRUE(DebugLineRecorder::Lines().empty()) << "drawing off: nothing drawn";
}

TEST_F(VelocityTest, LockedNeighbourIsApexedAtItsOwnVelocity)
{
    AvoidanceAgent* self = Mover(0, 0, {1, 0, 0});
    self->simVelocity = {2, 0, 0};
    AvoidanceAgent* other = Mover(4, 0, {0, 0, 0});
    other->velocity = {0, 0, 1};
    self->CommitParameters(); // velocity := simVelocity (2, 0)
    // The neighbour is added by hand, so no step runs. It is also not committed after its velocity
    // was set, which keeps the (0, 1) written directly.
    self->neighbours->Add(other);
    other->simLocked = false;
    self->CalculateVelocity(scratch);
    // Copied out by value, since the second calculation writes the same entry.
    const Vector2 halfway = scratch->velocityObstacles->Data()[0].cutoffLine;
    other->simLocked = true;
    self->CalculateVelocity(scratch);
    const Vector2 atOther = scratch->velocityObstacles->Data()[0].cutoffLine;
    // Apex (v + ov) / 2 = (1, 0.5) against ov = (0, 1).
    EXPECT_NEAR(halfway.x - atOther.x, 1.0f, 1e-5f);
    EXPECT_NEAR(halfway.y - atOther.y, -0.5f, 1e-5f);
}

TEST_F(VelocityTest, OverlappingNeighbourGivesAHalfPlaneThatPushesAway)
{
    AvoidanceAgent* self = Mover(0, 0, {0, 0, 0});
    // The centres are 0.5 apart while the radii add up to 1.0. Neither agent wants to move, so the
    // velocity found comes from the push alone.
    AvoidanceAgent* other = Mover(0.5f, 0, {0, 0, 0});
    // Added once for both rounds: CalculateVelocity reads the list and leaves it filled.
    self->neighbours->Add(other);
    for (const int32_t solver : {kSampling, kGradientDecent})
    {
        SCOPED_TRACE(solver);
        sim->velocitySolver = solver;
        self->CalculateVelocity(scratch);
        EXPECT_TRUE(scratch->velocityObstacles->Data()[0].colliding);
        EXPECT_LT(self->newVelocity.x, 0.0f) << "moves away from the neighbour at +x";
    }
}

TEST_F(VelocityTest, WallEdgesByDepthAndBand)
{
    // Square from (0, 0) to (4, 4); the agent's probe edge is the bottom one
    // (z = 0, running +x), whose outside is z < 0.
    struct Case
    {
        const char* name;
        // The order is x, z, y, so the third number in a case is the height of the agent.
        float x, z, y;
        int32_t avoids;
        int expected; // 0 none, 1 half-plane, 2 cone
    };
    const Case cases[] = {
        {"outside below", 2, -1, 0, -1, 2},          {"inside the band", 2, 0.5f, 0, -1, 1},
        {"deeper than the band", 2, 1.5f, 0, -1, 0}, {"inside near a corner", 0.02f, 0.5f, 0, -1, 0},
        {"above the wall", 2, -1, 6, -1, 0},         {"layer not avoided", 2, -1, 0, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        sim = ro2ded::New<AvoidanceSimulation>(0, false);
        ObstacleCorner* first = Square(0, 0, 4, 4);
        // The first three corners are ignored, which leaves the bottom edge of the fourth one.
        // Whatever reaches entry 0 must then come from that edge.
        first->ignore = first->next->ignore = first->next->next->ignore = true;
        AvoidanceAgent* agent = Mover(c.x, c.z, {0, 0, 0});
        agent->avoidsLayers = c.avoids;
        // Mover places agents at height 0. Square builds walls 5 high, so an agent at 6 is above
        // them.
        agent->simPosition.y = c.y;
        agent->CommitParameters();
        scratch->velocityObstacles->Data()[0] = VelocityObstacle{};
        // The scratch is shared by the cases, and a velocity obstacle from the one before would
        // otherwise look like a result of this one.
        scratch->velocityObstacles->Data()[0].weight = -1.0f; // marks "not written"
        // No step has run. The walls are taken from the simulation's obstacles during the
        // calculation and not from a list prepared beforehand.
        agent->CalculateVelocity(scratch);
        const VelocityObstacle& vo = scratch->velocityObstacles->Data()[0];
        const int got = vo.weight == -1.0f ? 0 : vo.colliding ? 1 : 2;
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(VelocityTest, TwoAgentsWalkingAtEachOtherPassWithoutOverlap)
{
    for (const int32_t solver : {kSampling, kGradientDecent})
    {
        SCOPED_TRACE(solver);
        sim = ro2ded::New<AvoidanceSimulation>(0, false);
        sim->velocitySolver = solver;
        // The two paths are 0.1 apart in z and the radii add up to 1.0, so walking straight on
        // would give a gap of -0.9. Unhindered, each agent would cover 14 units in the time given,
        // and 8 are needed to pass the checks below.
        AvoidanceAgent* a = Mover(-5, 0.05f, {1, 0, 0});
        AvoidanceAgent* b = Mover(5, -0.05f, {-1, 0, 0});
        const float gap = RunAndMeasureGap(a, b, 14.0f);
        EXPECT_GT(gap, -0.05f);
        EXPECT_GT(a->position.x, 3.0f) << "a got past b";
        EXPECT_LT(b->position.x, -3.0f);
    }
}

TEST_F(VelocityTest, WallRingStopsAnAgentHeadingIntoIt)
{
    // Walls see the agent as a point: it may reach the outline but not cross.
    Square(-1, -1, 1, 1);
    // At z 0.6 the agent heads for the left side of the square, 4 units away. It could be there
    // after 4 of the 12 seconds; the rest of the run shows whether it stays outside.
    AvoidanceAgent* agent = Mover(-5, 0.6f, {1, 0, 0});
    sim->SetStepInterval(0.05f);
    float deepest = -1e9f;
    for (float now = 0.0f; now <= 12.0f; now += 1.0f / 60.0f)
    {
        sim->Advance(now);
        deepest = std::max(deepest, agent->position.x);
    }
    // The outline is at x = -1, which leaves 0.01 for overshoot.
    EXPECT_LT(deepest, -0.99f);
    EXPECT_GT(deepest, -1.5f) << "it did walk up to the wall";
    EXPECT_LT(agent->newVelocity.x, 0.1f);
}
TEST_F(VelocityTest, AddObstacleLinksARingAndTransformsUnlessTheMatrixIsExactlyIdentity)
{
    ObstacleCorner* first = Square(0, 0, 2, 2);
    ASSERT_EQ(sim->GetObstacles()->get_Count(), 1);
    EXPECT_EQ(first->next->next->next->next, first);
    EXPECT_EQ(first->prev->next, first);
    EXPECT_EQ(first->avoidanceLayer, 2);
    EXPECT_EQ(first->height, 5.0f);
    // The edge runs from (2, 0) to (2, 2). Directions are flat: dir.x is the world x and dir.y the
    // world z.
    EXPECT_EQ(first->dir.x, 0.0f);
    EXPECT_EQ(first->dir.y, 1.0f);

    DazazEngine::Matrix4x4 shifted = DazazEngine::Matrix4x4::Matrix4x4Identity();
    shifted.m[12] = 10.0f; // translation x
    ObstacleCorner* moved = sim->AddObstacle(Vertices({{0, 0, 0}, {1, 0, 0}}), 1.0f, shifted, 4);
    // The vertices at x 0 and 1 are moved by 10 before they are stored, and the directions belong
    // to the moved positions.
    EXPECT_EQ(moved->position.x, 10.0f);
    EXPECT_EQ(moved->next->position.x, 11.0f);
    EXPECT_EQ(moved->avoidanceLayer, 4);
    EXPECT_EQ(moved->next->next, moved) << "two vertices: there and back";
    EXPECT_EQ(moved->next->dir.x, -1.0f);

    // Repeated vertices give a zero direction and no velocity obstacle.
    ObstacleCorner* degenerate = sim->AddObstacle(Vertices({{3, 0, 3}, {3, 0, 3}}), 1.0f);
    // An edge without length must not be normalized by dividing by zero, so its direction stays
    // zero instead of becoming NaN.
    EXPECT_EQ(degenerate->dir.x, 0.0f);
    EXPECT_EQ(degenerate->dir.y, 0.0f);
}

TEST_F(VelocityTest, AddObstacleRefusesMissingOrTooFewVertices)
{
    ExpectManagedRaise<System::ArgumentNullException>([&] { sim->AddObstacle(nullptr, 1.0f); });
    ExpectManagedRaise<System::ArgumentException>([&] { sim->AddObstacle(Vertices({{0, 0, 0}}), 1.0f); });
    // Both refusals happen before the ring is registered, so a failed call leaves the list as it
    // was.
    EXPECT_EQ(sim->GetObstacles()->get_Count(), 0);
}

TEST_F(VelocityTest, RelinkCutsFlaggedCornersButKeepsTheFirst)
{
    ObstacleCorner* first = Square(0, 0, 2, 2);
    ObstacleCorner* second = first->next;
    ObstacleCorner* third = second->next;
    ObstacleCorner* fourth = third->next;
    AvoidanceAgent* agent = Mover(-5, 0, {0, 0, 0});
    (void)agent;
    sim->SetStepInterval(0.1f);
    sim->Advance(0.0f);
    // Marking does not change the rings. The next step does the work, so links stay as they are
    // until Advance gets past the interval.
    sim->MarkObstaclesForRelink();
    sim->Advance(0.1f);
    EXPECT_EQ(first->next, second) << "nothing flagged, nothing changes";
    // The first corner is what the obstacle list holds for the ring, so it stays even when it is
    // flagged; cutting it would leave the list pointing at a corner outside the ring.
    first->unlinkPending = true;
    third->unlinkPending = true;
    sim->MarkObstaclesForRelink();
    sim->Advance(0.2f);
    // The third corner is taken out in both directions: next from the second corner and prev from
    // the fourth.
    EXPECT_EQ(second->next, fourth);
    EXPECT_EQ(fourth->prev, second);
    EXPECT_EQ(fourth->next, first);
    EXPECT_FALSE(sim->relinkObstacles);
}
TEST_F(VelocityTest, ResultsAreEqualWithAndWithoutWorkers)
{
    // Runs the same scene with a given number of workers and returns the final positions.
    // OnDestroy ends the workers before the next run puts another simulation in the member.
    auto run = [&](int32_t workerCount)
    {
        sim = ro2ded::New<AvoidanceSimulation>(workerCount, false);
        EXPECT_EQ(sim->GetMultithreading(), workerCount > 0);
        Square(-1, 3, 1, 4);
        std::vector<AvoidanceAgent*> agents;
        for (int i = 0; i < 7; i++)
        {
            // Seven agents on a circle of radius 6, spread from 0 to 5.4 radians and walking
            // towards the centre, so that they come to influence one another.
            const float angle = i * 0.9f;
            agents.push_back(Mover(6 * std::cos(angle), 6 * std::sin(angle), {-std::cos(angle), 0, -std::sin(angle)}));
        }
        sim->SetStepInterval(0.05f);
        for (float now = 0.0f; now <= 4.0f; now += 1.0f / 30.0f)
            sim->Advance(now);
        std::vector<Vector3> out;
        for (AvoidanceAgent* a : agents)
            out.push_back(a->position);
        sim->OnDestroy();
        return out;
    };
    const std::vector<Vector3> single = run(0);
    const std::vector<Vector3> threaded = run(2);
    ASSERT_EQ(single.size(), threaded.size());
    for (size_t i = 0; i < single.size(); i++)
    {
        // Exact equality is meant. An agent's new velocity may depend only on state that stays
        // fixed while velocities are calculated; if it read another agent's fresh result, the
        // outcome would depend on the order in which threads run.
        EXPECT_EQ(single[i].x, threaded[i].x) << i;
        EXPECT_EQ(single[i].z, threaded[i].z) << i;
    }
    EXPECT_NE(single[0].x, 6.0f) << "the agents did move";
}

TEST_F(VelocityTest, WorkersSignalDoneForEmptyRangesAndFailingTasks)
{
    sim = ro2ded::New<AvoidanceSimulation>(1, false);
    AvoidanceWorker* worker = sim->workers->Data()[0];
    worker->WaitDone(); // never given a task: returns at once
    // A worker is used in this order: set the range, call Execute with the task, then WaitDone.
    // Each case below checks that the wait returns, whatever became of the task.
    worker->rangeStart = worker->rangeEnd = 0;
    worker->Execute(AvoidanceWorker::kIntegrateAndCommit);
    worker->WaitDone();
    worker->Execute(7); // no such task: logged, and still done
    worker->WaitDone();
    // An agent index past the list raises inside the task.
    worker->rangeEnd = 3;
    // The simulation has no agents, so index 0 already raises. The exception has to end inside the
    // worker's loop; if it left the thread, nothing would signal done and the wait would hang.
    worker->Execute(AvoidanceWorker::kIntegrateAndCommit);
    worker->WaitDone();
    // Kept in a local because terminating sets the worker's own pointer to null.
    System::Threading::Thread* thread = worker->thread;
    sim->OnDestroy();
    EXPECT_FALSE(thread->get_IsAlive()) << "terminating joins the thread";
    EXPECT_EQ(worker->thread, nullptr);

    // A destroyed simulation that is still stepped reports it instead of
    // waiting for a thread that has ended; list changes still go through.
    sim->Advance(0.0f);
    ExpectManagedRaise<System::InvalidOperationException>([&] { sim->Advance(1.0f); });
    worker->WaitDone();
    EXPECT_NE(nullptr, sim->AddAgent(Vector3{0, 0, 0}));
}

// A task handed over as the worker is told to end is not run, and the
// worker still ends idle: a wait for it returns.
TEST_F(VelocityTest, AWorkerEndingWithATaskHandedOverEndsIdle)
{
    sim = ro2ded::New<AvoidanceSimulation>(1, false);
    AvoidanceWorker* worker = sim->workers->Data()[0];
    // Setting the flag by hand before Execute makes the worker find both the task and the order to
    // end when it wakes, without depending on timing.
    worker->terminate = true;
    worker->rangeStart = worker->rangeEnd = 0;
    worker->Execute(AvoidanceWorker::kIntegrateAndCommit);
    worker->Terminate();
    // A timeout of 0 asks for the state of the event without waiting for it.
    EXPECT_TRUE(worker->doneEvent->WaitOne(0));
}

TEST_F(VelocityTest, ListChangesBetweenFramesWaitForTheRunningVelocityTask)
{
    // With true as the second argument Advance can return while velocities are still being
    // calculated, so list changes between frames meet running workers.
    sim = ro2ded::New<AvoidanceSimulation>(2, true);
    for (int i = 0; i < 40; i++)
        Mover(i * 0.7f, (i % 5) * 0.7f, {1, 0, 0});
    sim->SetStepInterval(0.05f);
    sim->Advance(0.0f);
    sim->Advance(0.05f); // leaves task 0 running
    // The workers read the agent list during their task, so adding to it has to wait until they
    // are done.
    AvoidanceAgent* late = sim->AddAgent(Vector3{50, 0, 50});
    (void)late;
    for (int32_t i = 0; i < 2; i++)
        EXPECT_TRUE(sim->workers->Data()[i]->doneEvent->WaitOne(0)) << "the add waited for worker " << i;
    sim->Advance(0.1f);
    sim->Advance(0.15f);
    sim->OnDestroy();
    // The forty agents from the loop and the late one.
    EXPECT_EQ(sim->GetAgents()->get_Count(), 41);
}
// Once the simulator has ended its workers (scene unload), the controllers
// and walls still leave the simulation; a worker whose thread ended between
// a task's start and its run never signals done, and no one waits for it.
TEST_F(VelocityTest, RegistryChangesAfterTheWorkersEndedDoNotWaitForThem)
{
    sim = ro2ded::New<AvoidanceSimulation>(1, true);
    AvoidanceAgent* agent = sim->AddAgent(Vector3{0, 0, 0});
    ObstacleCorner* wall = sim->AddObstacle(Vector3{0, 0, 0}, Vector3{0, 0, 2}, 1.0f);
    sim->OnDestroy();
    AvoidanceWorker* worker = sim->workers->Data()[0];
    // Puts the event into the state of a worker that ended with its task unfinished. The thread is
    // gone, so nothing will set it again.
    worker->doneEvent->Reset();
    std::promise<void> finished;
    std::future<void> done = finished.get_future();
    // The removals run on their own thread so that the test can limit how long it waits for them.
    std::thread caller(
        [&]
        {
            sim->RemoveAgent(agent);
            sim->RemoveObstacle(wall);
            finished.set_value();
        });
    // Bounded only so that a hang fails the test instead of the whole run.
    const bool returned = done.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    if (!returned)
        worker->doneEvent->Set();
    caller.join();
    EXPECT_TRUE(returned) << "the removals waited for a worker that no longer runs";
    EXPECT_EQ(sim->GetAgents()->get_Count(), 0);
    EXPECT_EQ(sim->GetObstacles()->get_Count(), 0);
}
// A stored worker count past what the manager allows its own path threads
// would start that many avoidance workers: it takes the default.
TEST_F(AvoidanceTest, AStoredWorkerCountPastTheThreadLimitTakesTheDefault)
{
    auto* component = ro2ded::New<RVOSimulator>();
    component->workerThreads = AstarPath::kMostStoredPathThreads + 1;
    LogCapture log;
    component->OnAfterDeserializeOwn();
    EXPECT_EQ(component->workerThreads, 2);
    EXPECT_EQ(log.CountMessages("workerThreads", kLogTypeError), 1);
    // The limit itself is still allowed; the default replaces values above it.
    component->workerThreads = AstarPath::kMostStoredPathThreads;
    component->OnAfterDeserializeOwn();
    EXPECT_EQ(component->workerThreads, AstarPath::kMostStoredPathThreads);
}
// A stored radius of infinity (or any stored float of the controller that is
// not a number) would push every walker apart: it takes its default with a
// line naming the field; a large finite radius is the scene's.
TEST_F(AvoidanceTest, AStoredInfiniteAgentRadiusTakesTheDefaultWithALine)
{
    auto* component = ro2ded::New<RVOController>();
    component->radius = std::numeric_limits<float>::infinity();
    // NaN is neither above nor below a bound, so a plain range comparison would let it through.
    // Each bad field gets its own default and its own line in the log.
    component->maxSpeed = std::numeric_limits<float>::quiet_NaN();
    LogCapture log;
    component->OnAfterDeserializeOwn();
    EXPECT_EQ(component->radius, 5.0f);
    EXPECT_EQ(component->maxSpeed, 2.0f);
    EXPECT_EQ(log.CountMessages("radius", kLogTypeError), 1);
    EXPECT_EQ(log.CountMessages("maxSpeed", kLogTypeError), 1);
    component->radius = 1e30f;
    component->OnAfterDeserializeOwn();
    EXPECT_EQ(component->radius, 1e30f);
    // The count is still the one from the first load: a large but finite radius is neither
    // replaced nor reported.
    EXPECT_EQ(log.CountMessages("radius", kLogTypeError), 1);
}
TEST_F(AvoidanceTest, SimulatorComponentCreatesItsSimulationOnceAndPushesSettingsEveryFrame)
{
    auto* component = ro2ded::New<RVOSimulator>();
    // Zero steps per second has no interval. Raised to 1 it gives 1 / 1 = 1 second, which the last
    // assertion of this block checks.
    component->stepsPerSecond = 0;
    component->workerThreads = 0;
    component->interpolatePositions = false;
    AvoidanceSimulation* created = component->GetSimulation();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(component->stepsPerSecond, 1) << "repaired at creation";
    EXPECT_FALSE(created->GetMultithreading());
    EXPECT_FALSE(created->interpolatePositions);
    EXPECT_FLOAT_EQ(created->GetStepInterval(), 1.0f);

    component->stepsPerSecond = -3;
    component->wallThickness = -2.0f;
    component->goalVelocityWeight = 0.25f;
    component->velocitySolver = kSampling;
    component->workerThreads = 2; // read only at creation
    // Repeats the repair of the step rate and passes the current settings to the existing
    // simulation. The negative wall thickness arrives there as 0, while the number of workers is
    // not applied again.
    component->PushSettings();
    EXPECT_EQ(component->GetSimulation(), created);
    EXPECT_EQ(component->stepsPerSecond, 1);
    EXPECT_EQ(created->GetWallThickness(), 0.0f);
    EXPECT_EQ(created->velocitySolver, kSampling);
    // The weight is a static field of the agent class and so applies to all simulations in the
    // process.
    EXPECT_EQ(AvoidanceAgent::goalVelocityWeight, 0.25f);
    EXPECT_FALSE(created->GetMultithreading());
    component->OnDestroy();

    auto* threaded = ro2ded::New<RVOSimulator>();
    threaded->Awake();
    EXPECT_EQ(threaded->simulation->workers->get_Length(), 2);
    threaded->OnDestroy();
    for (int32_t i = 0; i < 2; i++)
        EXPECT_EQ(threaded->simulation->workers->Data()[i]->thread, nullptr);
    // Put back because the static value would otherwise carry over into the tests that run after
    // this one.
    AvoidanceAgent::goalVelocityWeight = 0.02f;
}
TEST_F(VelocityTest, TwoPointWallsAndRingUpdates)
{
    ObstacleCorner* wall = sim->AddObstacle(Vector3{0, 0, 0}, Vector3{0, 0, 2}, 3.0f);
    EXPECT_EQ(wall->next->next, wall);
    // The way back covers the same line as the way there, so its corner is ignored and the wall is
    // represented by one edge.
    EXPECT_TRUE(wall->next->ignore);
    EXPECT_FALSE(wall->ignore);
    EXPECT_EQ(wall->dir.y, 1.0f);
    EXPECT_EQ(wall->next->dir.y, -1.0f) << "opposite directions";

    ObstacleCorner* ring = Square(0, 0, 1, 1);
    DazazEngine::Matrix4x4 shifted = DazazEngine::Matrix4x4::Matrix4x4Identity();
    shifted.m[14] = 5.0f; // translation z
    // The vertices are assigned along the ring, starting at the corner passed in, and the matrix
    // then moves them by 5 in z. The corner objects stay the same, so pointers into the ring
    // remain usable.
    sim->UpdateObstacle(ring, Vertices({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}}), shifted);
    EXPECT_EQ(ring->position.z, 5.0f);
    EXPECT_EQ(ring->next->position.x, 2.0f);
    EXPECT_EQ(ring->dir.x, 1.0f) << "directions refreshed";
    // The last corner is at (0, 7) after the shift and its edge closes the ring back to (0, 5),
    // hence the direction -1 in z.
    EXPECT_EQ(ring->prev->dir.y, -1.0f);
    EXPECT_TRUE(sim->relinkObstacles);

    const std::string message = ExpectManagedRaise<System::ArgumentException>(
        [&] {
            sim->UpdateObstacle(ring, Vertices({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}), shifted);
        });
    EXPECT_NE(message.find('3'), std::string::npos);
    ring->unlinkPending = true;
    ExpectManagedRaise<System::ArgumentException>(
        [&] {
            sim->UpdateObstacle(ring, Vertices({{0, 0, 0}, {1, 0, 0}}), shifted);
        });
    ring->unlinkPending = false;

    sim->RemoveObstacle(wall);
    EXPECT_EQ(sim->GetObstacles()->get_Count(), 1);
    // The overload for an existing corner registers a removed ring again without building new
    // corners.
    sim->AddObstacle(wall);
    EXPECT_EQ(sim->GetObstacles()->get_Count(), 2);
    ExpectManagedRaise<System::ArgumentNullException>([&] { sim->RemoveObstacle(nullptr); });
}

// Every change to the obstacle registry, and an explicit UpdateObstacles,
// tells the next step that the rings changed; the step takes the flag.
TEST_F(VelocityTest, RegistryChangesFlagTheObstaclesAsChangedUntilTheNextStep)
{
    sim->SetStepInterval(0.1f);
    // Starts the clock, so that the next Advance is a real step and can take the flag.
    sim->Advance(0.0f);
    ObstacleCorner* ring = Square(0, 0, 1, 1);
    EXPECT_TRUE(sim->obstaclesChanged);
    sim->Advance(0.1f);
    EXPECT_FALSE(sim->obstaclesChanged) << "the step takes the flag";

    const DazazEngine::Matrix4x4 unit = DazazEngine::Matrix4x4::Matrix4x4Identity();
    const struct
    {
        const char* change;
        std::function<void()> apply;
    } changes[] = {
        {"update obstacles", [&] { sim->UpdateObstacles(); }},
        {"two-point wall",
         [&] {
             sim->AddObstacle(Vector3{3, 0, 0}, Vector3{3, 0, 2}, 1.0f);
         }},
        {"ring moved",
         [&] {
             sim->UpdateObstacle(ring, Vertices({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}}), unit);
         }},
        {"ring removed", [&] { sim->RemoveObstacle(ring); }},
        {"ring added again", [&] { sim->AddObstacle(ring); }},
    };
    // Whole seconds apart: every Advance is past the step interval.
    float now = 0.1f;
    for (const auto& c : changes)
    {
        c.apply();
        EXPECT_TRUE(sim->obstaclesChanged) << c.change;
        now += 1.0f;
        sim->Advance(now);
        EXPECT_FALSE(sim->obstaclesChanged) << c.change;
    }
}
} // namespace avoidance_tests
