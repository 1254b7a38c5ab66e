// The funnel modifier: string pulling over portal lists, and over the
// portals of a search's triangle chain.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/DateTime.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/FunnelModifier.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/NavmeshGraph.h"
#include "plugins/pathfinding/PointToPointPath.h"
#include "plugins/pathfinding/SearchContext.h"
#include "plugins/pathfinding/TriangleMeshNode.h"
#include "plugins/pathfinding/tests/NavmeshCorridor.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace funnel_modifier_tests
{
using namespace Pathfinding;
using DazazEngine::Vector3;
typedef FunnelModifier::PointList PointList;

PointList* ListOf(const std::vector<Vector3>& points)
{
    PointList* list = ListPool<Vector3>::Claim();
    for (const Vector3& p : points)
        list->Add(p);
    return list;
}

std::vector<Vector3> Items(PointList* list)
{
    std::vector<Vector3> out;
    for (int32_t i = 0; i < list->get_Count(); ++i)
        out.push_back(list->At(i));
    return out;
}

std::string Text(const std::vector<Vector3>& points)
{
    std::string s;
    for (const Vector3& p : points)
        s += "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ") ";
    return s;
}

class FunnelModifierTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests")); }
    void SetUp() override { ro2ded::DisableCollection(); }
    void TearDown() override
    {
        AstarPath::active = nullptr;
        AstarPath::threadInfos = nullptr;
        ro2ded::EnableCollection();
    }
};

TEST_F(FunnelModifierTest, PortalListsArePulledTaut)
{
    const Vector3 s{0.5f, 0, 0.5f};
    struct Case
    {
        const char* name;
        std::vector<Vector3> left, right;
        bool answer;
        std::vector<Vector3> expected;
    };
    const std::vector<Case> cases = {
        {"start and end only", {s, {0.5f, 0, 3.5f}}, {s, {0.5f, 0, 3.5f}}, false, {}},
        {"one portal", {s, {0, 0, 1}, {0.5f, 0, 1.5f}}, {s, {1, 0, 1}, {0.5f, 0, 1.5f}}, false, {}},
        {"a straight corridor",
         {s, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {0.5f, 0, 3.5f}},
         {s, {1, 0, 1}, {1, 0, 2}, {1, 0, 3}, {0.5f, 0, 3.5f}},
         true,
         {s, {0.5f, 0, 3.5f}}},
        // Up through z = 1, then right through x = 1: the route bends at the
        // corner (1, 1) both portals share.
        {"one corner",
         {s, {0, 0, 1}, {1, 0, 2}, {2.5f, 0, 1.5f}},
         {s, {1, 0, 1}, {1, 0, 1}, {2.5f, 0, 1.5f}},
         true,
         {s, {1, 0, 1}, {2.5f, 0, 1.5f}}},
        // The same with the two sides given the other way round.
        {"one corner, sides swapped",
         {s, {1, 0, 1}, {1, 0, 1}, {2.5f, 0, 1.5f}},
         {s, {0, 0, 1}, {1, 0, 2}, {2.5f, 0, 1.5f}},
         true,
         {s, {1, 0, 1}, {2.5f, 0, 1.5f}}},
        // A repeated first portal is dropped before the walk.
        {"a repeated first portal",
         {s, {0, 0, 1}, {0, 0, 1}, {1, 0, 2}, {2.5f, 0, 1.5f}},
         {s, {1, 0, 1}, {1, 0, 1}, {1, 0, 1}, {2.5f, 0, 1.5f}},
         true,
         {s, {1, 0, 1}, {2.5f, 0, 1.5f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PointList* result = ListPool<Vector3>::Claim();
        EXPECT_EQ(c.answer, FunnelModifier::RunFunnel(ListOf(c.left), ListOf(c.right), result));
        EXPECT_EQ(Text(c.expected), Text(Items(result)));
    }
}

TEST_F(FunnelModifierTest, MissingOrUnequalListsAreRefused)
{
    PointList* two = ListOf({{0, 0, 0}, {1, 0, 0}});
    PointList* three = ListOf({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    PointList* result = ListPool<Vector3>::Claim();
    EXPECT_EQ("System.ArgumentNullException",
              ManagedRaiseOf([&] { FunnelModifier::RunFunnel(nullptr, two, result); }).className);
    EXPECT_EQ("System.ArgumentNullException",
              ManagedRaiseOf([&] { FunnelModifier::RunFunnel(two, nullptr, result); }).className);
    EXPECT_EQ("System.ArgumentException",
              ManagedRaiseOf([&] { FunnelModifier::RunFunnel(two, three, result); }).className);
    EXPECT_EQ(0, result->get_Count());
}

class FunnelCorridorTest : public navmesh_corridor::NavmeshCorridorTest
{
};

TEST_F(FunnelCorridorTest, ASearchThroughTheCornerBecomesStartCornerEnd)
{
    const Vector3 start{0.5f, 0, 0.25f}, end{2.75f, 0, 1.5f};
    Path* path = Search(start, end);
    EXPECT_GE(path->nodePath->get_Count(), 4);
    auto* funnel = ro2ded::New<FunnelModifier>();
    EXPECT_EQ(10, funnel->GetOrderOwn());
    funnel->ApplyOwn(path);
    EXPECT_EQ(Text({start, {1, 0, 1}, end}), Text(Items(path->vectorPath)));
}

TEST_F(FunnelCorridorTest, ShortOrMismatchedPathsAreLeftAloneOrJoinedStraight)
{
    auto* funnel = ro2ded::New<FunnelModifier>();
    // The two triangles of one square: one portal, the straight line.
    const Vector3 a{0.8f, 0, 0.1f}, b{0.2f, 0, 0.8f};
    Path* two = Search(a, b);
    ASSERT_EQ(2, two->nodePath->get_Count());
    funnel->ApplyOwn(two);
    EXPECT_EQ(Text({a, b}), Text(Items(two->vectorPath)));

    // A point list that does not match the node list is not touched.
    Path* odd = Search({0.5f, 0, 0.25f}, {2.75f, 0, 1.5f});
    odd->vectorPath->Add(Vector3{9, 0, 9});
    const std::string before = Text(Items(odd->vectorPath));
    funnel->ApplyOwn(odd);
    EXPECT_EQ(before, Text(Items(odd->vectorPath)));
}
// The bulk portal read gives each pair the portal TryGetPortal gives, and
// stops at the first pair it cannot answer itself: triangles without a
// shared edge, a node of another graph, or a chain not starting at a plain
// triangle.
TEST_F(FunnelCorridorTest, BulkPortalsMatchTheNodesAndStopWhereTheyCannotAnswer)
{
    auto node = [this](int32_t i) -> GraphNode* { return graph->nodes->Data()[i]; };
    TriangleMeshNode* stranger = ro2ded::New<TriangleMeshNode>(astar);
    stranger->SetGraphIndex(graph->graphIndex + 1);
    const struct
    {
        std::vector<GraphNode*> chain;
        int32_t answered;
    } cases[] = {
        // Up the corridor, round the corner and along it.
        {{node(0), node(1), node(2), node(5), node(4), node(7), node(6)}, 6},
        // Triangles 3 and 4 share no edge.
        {{node(0), node(1), node(2), node(3), node(4), node(5)}, 3},
        {{node(0), node(1), stranger}, 1},
        {{stranger, node(0)}, 0},
    };
    for (const auto& c : cases)
    {
        const int32_t pairs = static_cast<int32_t>(c.chain.size()) - 1;
        std::vector<Vector3> left(c.chain.size()), right(c.chain.size());
        ASSERT_EQ(c.answered, TriangleMeshNode::AppendPlainPortals(c.chain.data(), pairs, left.data(), right.data()))
            << pairs << " pairs";
        for (int32_t i = 0; i < c.answered; ++i)
        {
            PointList* l = ListOf({});
            PointList* r = ListOf({});
            ASSERT_TRUE(c.chain[i]->TryGetPortal(c.chain[i + 1], l, r, false));
            EXPECT_EQ(l->At(0), left[i]) << "pair " << i;
            EXPECT_EQ(r->At(0), right[i]) << "pair " << i;
        }
    }
}
} // namespace funnel_modifier_tests
