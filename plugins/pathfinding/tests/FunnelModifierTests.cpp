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

// An L-shaped corridor of unit squares, each two triangles: up from
// (0..1, 0..1) to (0..1, 1..2), then right to x = 3.
class FunnelCorridorTest : public FunnelModifierTest
{
protected:
    AstarPath* astar = nullptr;
    NavmeshGraph* graph = nullptr;
    SearchContext* context = nullptr;
    std::vector<Path*> searched;

    void SetUp() override
    {
        FunnelModifierTest::SetUp();
        astar = ro2ded::New<AstarPath>();
        AstarPath::active = astar;
        context = ro2ded::New<SearchContext>(0, 1);
        AstarPath::threadInfos = System::ArrayOf<PathThreadInfo>::New(1);
        AstarPath::threadInfos->Data()[0] = PathThreadInfo(0, astar, context);
        astar->data = ro2ded::New<GraphData>();
        astar->data->FindGraphTypes();
        graph = static_cast<NavmeshGraph*>(astar->data->AddGraphOfType(System::Type::Of<NavmeshGraph>()));
        const std::vector<Vector3> v = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {0, 0, 2},
                                        {1, 0, 2}, {2, 0, 1}, {2, 0, 2}, {3, 0, 1}, {3, 0, 2}};
        const std::vector<int32_t> t = {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4, 3, 6, 7, 3, 7, 5, 6, 8, 9, 6, 9, 7};
        auto* positions = System::ArrayOf<Vector3>::New(static_cast<int32_t>(v.size()));
        for (size_t i = 0; i < v.size(); ++i)
            positions->Data()[i] = v[i];
        auto* tris = System::ArrayOf<int32_t>::New(static_cast<int32_t>(t.size()));
        for (size_t i = 0; i < t.size(); ++i)
            tris->Data()[i] = t[i];
        graph->GenerateNodes(positions, tris);
        astar->FloodFill();
    }
    void TearDown() override
    {
        // Back to the path pool, whose counts other tests read.
        for (Path* path : searched)
        {
            path->AddClaim(astar);
            path->Release(astar, false);
        }
        TriangleMeshNode::SetNavmeshHolder(static_cast<int32_t>(graph->graphIndex), nullptr);
        FunnelModifierTest::TearDown();
    }

    // A finished search between two points, its point list ending at the
    // requested points as the endpoint modifier leaves it.
    Path* Search(Vector3 start, Vector3 end)
    {
        auto* path = PointToPointPath::Construct(start, end, nullptr, nullptr);
        searched.push_back(path);
        path->PrepareBase(context);
        path->Prepare();
        if (!path->IsFinished())
            path->Initialize();
        while (!path->IsFinished())
            path->CalculateStep(int64_t(1) << 62);
        path->Cleanup();
        EXPECT_EQ(Complete, path->GetCompletion());
        path->vectorPath->At(0) = start;
        path->vectorPath->At(path->vectorPath->get_Count() - 1) = end;
        return path;
    }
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
} // namespace funnel_modifier_tests
