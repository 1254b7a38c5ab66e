// The manager's nearest-node queries over several graphs: which graph wins,
// the constraint and distance limit, and the node nearest to a ray's line.
#include <gtest/gtest.h>

#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/PointGraph.h"
#include "plugins/pathfinding/PointNode.h"
#include "plugins/pathfinding/SearchContext.h"
#include "tests/support/ScriptWorld.h"

namespace nearest_node_tests
{
using namespace Pathfinding;
using DazazEngine::Vector3;

// Gives each test a new manager with its own graph data, installed as the active one. The runtime
// itself is started once for the whole suite, and a failed start is a fatal assertion.
class NearestNodeTest : public ::testing::Test
{
protected:
    AstarPath* astar = nullptr;

    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests")); }
    void SetUp() override
    {
        // Collection stays off until TearDown, because the tests keep managed objects in plain C++
        // pointers and need them alive to the end.
        ro2ded::DisableCollection();
        astar = ro2ded::New<AstarPath>();
        AstarPath::active = astar;
        AstarPath::threadInfos = System::ArrayOf<PathThreadInfo>::New(0);
        astar->data = ro2ded::New<GraphData>();
        astar->data->FindGraphTypes();
    }
    void TearDown() override
    {
        // These are statics and outlive the fixture, so they are cleared before collection
        // resumes; otherwise the next user could see a finished test's manager.
        AstarPath::active = nullptr;
        AstarPath::threadInfos = nullptr;
        ro2ded::EnableCollection();
    }

    PointGraph* Graph()
    {
        // The cast is unchecked and relies on the requested type matching the graph that comes
        // back.
        return static_cast<PointGraph*>(astar->data->AddGraphOfType(System::Type::Of<PointGraph>()));
    }
    static PointNode* NodeAt(PointGraph* graph, Vector3 p, bool walkable = true)
    {
        PointNode* node = graph->AddNode(Int3(p));
        node->SetWalkable(walkable);
        return node;
    }
};

TEST_F(NearestNodeTest, NoGraphsGiveNothing)
{
    NNInfo none = astar->GetNearest(Vector3{0, 0, 0}, NearestNodeConstraint::None());
    EXPECT_EQ(nullptr, none.node);
    EXPECT_EQ(nullptr, none.constrainedNode);
    EXPECT_EQ(nullptr, astar->GetNearestToRay(DazazEngine::Ray::RayConstruct(Vector3{0, 0, 0}, Vector3{0, 0, 1})));
}

TEST_F(NearestNodeTest, TiesKeepTheEarlierGraphAndPreferringTakesTheFirstCloseOne)
{
    // Creation order matters: on a tie the graph added first must win. Both nodes lie exactly 2
    // from the origin, on opposite sides.
    PointGraph* first = Graph();
    PointGraph* second = Graph();
    PointNode* a = NodeAt(first, Vector3{2, 0, 0});
    PointNode* b = NodeAt(second, Vector3{-2, 0, 0});
    EXPECT_EQ(a, astar->GetNearest(Vector3{0, 0, 0}, NearestNodeConstraint::None()).node);

    // From x = 10 these are 0.9 and 0.1 away, so the second graph wins on distance alone. The
    // earlier pair, 8 and 12 away, cannot interfere.
    PointNode* near0 = NodeAt(first, Vector3{10.9f, 0, 0});
    PointNode* near1 = NodeAt(second, Vector3{10.1f, 0, 0});
    (void)b;
    EXPECT_EQ(near1, astar->GetNearest(Vector3{10, 0, 0}, NearestNodeConstraint::None()).node);
    astar->preferEarlierGraphs = true;
    // The limit has not been set yet, so this relies on its initial value accepting a distance of
    // 0.9. With 0.5 below, the first graph no longer qualifies.
    EXPECT_EQ(near0, astar->GetNearest(Vector3{10, 0, 0}, NearestNodeConstraint::None()).node);
    // Not within the limit: the closest one still wins.
    astar->preferEarlierGraphsLimit = 0.5f;
    EXPECT_EQ(near1, astar->GetNearest(Vector3{10, 0, 0}, NearestNodeConstraint::None()).node);
}

TEST_F(NearestNodeTest, TheDistanceLimitAppliesOnlyWhenTheConstraintAsks)
{
    PointGraph* graph = Graph();
    // The test sets no distance limit, so the manager's initial one has to be under 101 for the
    // Default() constraint to reject this node.
    PointNode* far = NodeAt(graph, Vector3{101, 0, 0});
    // Both search modes must agree; the streamed flag tells which pass failed.
    for (bool exhaustive : {false, true})
    {
        astar->exhaustiveNearestSearch = exhaustive;
        NNInfo limited = astar->GetNearest(Vector3{0, 0, 0}, NearestNodeConstraint::Default());
        EXPECT_EQ(nullptr, limited.node) << exhaustive;
        EXPECT_EQ(nullptr, limited.constrainedNode) << exhaustive;
        NNInfo free = astar->GetNearest(Vector3{0, 0, 0}, NearestNodeConstraint::None());
        EXPECT_EQ(far, free.node) << exhaustive;
        EXPECT_FLOAT_EQ(101.0f, free.clampedPosition.x) << exhaustive;
    }
}

// Managed callers reach the query with one, two or three arguments; the
// two-argument form is the constrained query without a hint.
TEST_F(NearestNodeTest, EveryFormOfTheQueryIsInTheClassRecord)
{
    PointGraph* graph = Graph();
    PointNode* far = NodeAt(graph, Vector3{101, 0, 0});
    const auto* klass = ro2ded::ClassOf<AstarPath>();
    for (int arguments : {1, 2, 3})
        EXPECT_NE(nullptr, ro2ded::FindMethod(klass, "GetNearest", arguments)) << arguments;
    const ro2ded::MethodInfo* constrained = ro2ded::FindMethod(klass, "GetNearest", 2);
    // Fatal, since the invocation below needs a valid method record.
    ASSERT_NE(nullptr, constrained);
    for (bool limited : {true, false})
    {
        // The position is a value and has to be boxed to travel as an object; the constraint
        // already is one.
        Ro2DedObject* args[] = {ro2ded::Box(Vector3{0, 0, 0}),
                                limited ? NearestNodeConstraint::Default() : NearestNodeConstraint::None()};
        Ro2DedObject* exception = nullptr;
        Ro2DedObject* boxed = ro2ded::RuntimeInvoke(constrained, astar, args, &exception);
        // Checked before unboxing, as a call that threw leaves no result to read.
        ASSERT_EQ(nullptr, exception);
        EXPECT_EQ(limited ? nullptr : far, ro2ded::Unbox<NNInfo>(boxed).node) << limited;
    }
}

TEST_F(NearestNodeTest, TheAdmittedNodeAndItsPositionAreTheAnswer)
{
    PointGraph* graph = Graph();
    // The unwalkable node is closer, 1 against 3, so a search that ignored the constraint when
    // filling the node field would return the wrong one.
    NodeAt(graph, Vector3{1, 0, 0}, false);
    PointNode* walkable = NodeAt(graph, Vector3{0, 0, 3});
    NNInfo found = astar->GetNearest(Vector3{0, 0, 0}, NearestNodeConstraint::Default());
    EXPECT_EQ(walkable, found.node);
    EXPECT_FLOAT_EQ(3.0f, found.clampedPosition.z);
    // Nothing admitted at all: empty.
    walkable->SetWalkable(false);
    EXPECT_EQ(nullptr, astar->GetNearest(Vector3{0, 0, 0}, NearestNodeConstraint::Default()).node);
}

TEST_F(NearestNodeTest, TheRayQueryMeasuresToTheWholeLine)
{
    PointGraph* graph = Graph();
    PointGraph* other = Graph();
    // The line is the z axis, and the distances to it are 0.5 here, then 3 and 2 in the other
    // graph. Measured only forward from the origin, this node would be about 10 away and the one
    // at 2 would win. Being unwalkable, it also shows that the ray query does not filter on
    // walkability.
    PointNode* behind = NodeAt(graph, Vector3{0.5f, 0, -10}, false);
    NodeAt(other, Vector3{3, 0, 5});
    NodeAt(other, Vector3{0, 2, 8});
    auto ray = DazazEngine::Ray::RayConstruct(Vector3{0, 0, 0}, Vector3{0, 0, 1});
    EXPECT_EQ(behind, astar->GetNearestToRay(ray));
}
} // namespace nearest_node_tests
