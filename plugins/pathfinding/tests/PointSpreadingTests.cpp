// Point spreading: spiral points, points around a centre kept on a
// navmesh, and random points on nodes, each a clearance apart.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "plugins/pathfinding/GraphUtilities.h"
#include "plugins/pathfinding/GridNode.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/PointGraph.h"
#include "plugins/pathfinding/PointNode.h"
#include "plugins/pathfinding/tests/NavmeshCorridor.h"
#include "tests/support/ManagedRaise.h"

namespace point_spreading_tests
{
using namespace Pathfinding;
using DazazEngine::Vector3;
typedef GraphUtilities::PointList PointList;

float Distance(Vector3 a, Vector3 b)
{
    return (a - b).Vector3Length();
}

class PointSpreadingTest : public navmesh_corridor::NavmeshCorridorTest
{
protected:
    LinecastGraph* Cast() { return reinterpret_cast<LinecastGraph*>(graph); }
    bool OnCorridor(Vector3 p)
    {
        return graph->GetNearestForce(p, NearestNodeConstraint::None()).node != nullptr &&
               Distance(graph->GetNearestForce(p, NearestNodeConstraint::None()).clampedPosition, p) < 1e-3f;
    }
};

TEST_F(PointSpreadingTest, SpiralPointsLieAClearanceApart)
{
    PointList* one = GraphUtilities::SpiralPoints(0, 2);
    ASSERT_EQ(1, one->get_Count());
    EXPECT_NEAR(2 / 6.2831855f, one->At(0).x, 1e-6f);
    EXPECT_EQ(0.0f, one->At(0).z);
    PointList* many = GraphUtilities::SpiralPoints(30, 1.5f);
    ASSERT_EQ(31, many->get_Count());
    for (int32_t i = 1; i < many->get_Count(); ++i)
    {
        EXPECT_EQ(0.0f, many->At(i).y);
        // The step's first guess already lies past one clearance once the
        // spiral has turned, so points keep at least the clearance.
        EXPECT_GE(Distance(many->At(i), many->At(i - 1)), 1.5f * 0.99f) << i;
        EXPECT_LE(Distance(many->At(i), many->At(i - 1)), 1.5f * 2.0f) << i;
    }
    ListPool<Vector3>::Release(one);
    ListPool<Vector3>::Release(many);
}

TEST_F(PointSpreadingTest, PointsAroundACentreStayOnTheGraphAndApart)
{
    PointList* points = ListPool<Vector3>::Claim();
    // A zero offset first: its direction stays zero, so it lands on the centre.
    points->Add(Vector3{0, 0, 0});
    points->Add(Vector3{0, 0, 1});
    points->Add(Vector3{1, 0, 0});
    points->Add(Vector3{-1, 0, 0});
    GraphUtilities::PointsAroundPoint({0.5f, 0, 0.6f}, Cast(), points, 0.2f, 0.3f);
    EXPECT_NEAR(0.5f, points->At(0).x, 1e-4f);
    EXPECT_NEAR(0.6f, points->At(0).z, 1e-4f);
    for (int32_t i = 0; i < points->get_Count(); ++i)
    {
        EXPECT_TRUE(OnCorridor(points->At(i))) << i;
        for (int32_t j = 0; j < i; ++j)
            EXPECT_GE(Distance(points->At(i), points->At(j)), 0.3f * 0.9f * 0.9f) << i << " / " << j;
    }
    // The world form takes the points' average as their centre.
    PointList* world = ListPool<Vector3>::Claim();
    world->Add(Vector3{10, 0, 10});
    world->Add(Vector3{10, 0, 12});
    GraphUtilities::PointsAroundPointWorld({0.5f, 0, 1.5f}, Cast(), world, 0.5f, 0.2f);
    EXPECT_TRUE(OnCorridor(world->At(0)));
    EXPECT_LT(world->At(0).z, world->At(1).z) << "the offsets keep their directions";
}

TEST_F(PointSpreadingTest, PointsAroundAPointWithoutANodeOrGraph)
{
    auto* empty = ro2ded::New<NavmeshGraph>();
    empty->manager = astar;
    PointList* points = ListPool<Vector3>::Claim();
    points->Add(Vector3{1, 2, 3});
    GraphUtilities::PointsAroundPoint({0, 0, 0}, reinterpret_cast<LinecastGraph*>(empty), points, 1, 1);
    EXPECT_EQ((Vector3{1, 2, 3}), points->At(0)) << "no node: unchanged";
    EXPECT_EQ("System.ArgumentNullException",
              ManagedRaiseOf(
                  [&] {
                      GraphUtilities::PointsAroundPoint({0, 0, 0}, nullptr, points, 1, 1);
                  })
                  .className);
    auto* plain = ro2ded::New<System::Object>();
    EXPECT_EQ(
        "System.ArgumentException",
        ManagedRaiseOf(
            [&] {
                GraphUtilities::PointsAroundPoint({0, 0, 0}, reinterpret_cast<LinecastGraph*>(plain), points, 1, 1);
            })
            .className);
}

TEST_F(PointSpreadingTest, PointsOnNodesKeepTheClearanceUntilItIsDropped)
{
    GraphUtilities::NodeList* triangles = ListPool<GraphNode*>::Claim();
    graph->ForEachNode([&](GraphNode* n) { triangles->Add(n); });
    // Far more clearance than the corridor has room for: all 20 come back,
    // on the triangles.
    PointList* crowded = GraphUtilities::PointsOnNodes(triangles, 20, 10);
    ASSERT_EQ(20, crowded->get_Count());
    for (const Vector3& p : *crowded)
        EXPECT_TRUE(OnCorridor(p)) << p.x << ", " << p.z;
    // A small clearance is kept by every pair.
    PointList* spread = GraphUtilities::PointsOnNodes(triangles, 6, 0.2f);
    ASSERT_EQ(6, spread->get_Count());
    for (int32_t i = 0; i < 6; ++i)
        for (int32_t j = 0; j < i; ++j)
            EXPECT_GE(Distance(spread->At(i), spread->At(j)), 0.2f * 0.8f) << i << " / " << j;

    // Plain nodes: exact positions, no clearance test.
    auto* points = static_cast<PointGraph*>(astar->data->AddGraphOfType(System::Type::Of<PointGraph>()));
    GraphUtilities::NodeList* plain = ListPool<GraphNode*>::Claim();
    plain->Add(points->AddNode(Int3(5000, 0, 5000)));
    plain->Add(points->AddNode(Int3(7000, 0, 5000)));
    PointList* picked = GraphUtilities::PointsOnNodes(plain, 10, 100);
    ASSERT_EQ(10, picked->get_Count());
    for (const Vector3& p : *picked)
        EXPECT_TRUE(p == (Vector3{5, 0, 5}) || p == (Vector3{7, 0, 5}));

    EXPECT_EQ("System.ArgumentNullException",
              ManagedRaiseOf([] { GraphUtilities::PointsOnNodes(nullptr, 1, 1); }).className);
    EXPECT_EQ("System.ArgumentException",
              ManagedRaiseOf([] { GraphUtilities::PointsOnNodes(ListPool<GraphNode*>::Claim(), 1, 1); }).className);
}
// A node list given by the caller may hold a null entry or a grid node whose
// graph is gone: null-reference errors, as for any null object.
TEST_F(PointSpreadingTest, PointsOnNodesThatAreNoneOrLostTheirGraphRaise)
{
    GraphUtilities::NodeList* empty = ListPool<GraphNode*>::Claim();
    empty->Add(nullptr);
    EXPECT_EQ("System.NullReferenceException",
              ManagedRaiseOf([&] { GraphUtilities::PointsOnNodes(empty, 3, 1); }).className);

    auto* orphan = ro2ded::New<GridNode>(astar);
    orphan->SetGraphIndex(201);
    orphan->SetWalkable(true);
    GraphUtilities::NodeList* cells = ListPool<GraphNode*>::Claim();
    cells->Add(orphan);
    EXPECT_EQ("System.NullReferenceException",
              ManagedRaiseOf([&] { GraphUtilities::PointsOnNodes(cells, 3, 1); }).className);
}
} // namespace point_spreading_tests
