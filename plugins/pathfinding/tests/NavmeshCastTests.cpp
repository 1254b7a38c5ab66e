// Navmesh segment casts (walks from triangle to neighbouring triangle) and
// area updates over the triangles an update's bounds touch.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "plugins/pathfinding/BBTree.h"
#include "plugins/pathfinding/GraphUpdateObject.h"
#include "plugins/pathfinding/GraphUtilities.h"
#include "plugins/pathfinding/NavmeshGraph.h"
#include "plugins/pathfinding/tests/NavmeshCorridor.h"
#include "tests/support/DebugLineRecorder.h"
#include "tests/support/ManagedMemberTable.h"
#include "tests/support/ManagedRaise.h"

namespace navmesh_cast_tests
{
using namespace Pathfinding;
using DazazEngine::Vector3;

class NavmeshCastTest : public navmesh_corridor::NavmeshCorridorTest
{
protected:
    TriangleMeshNode* Under(Vector3 p)
    {
        return static_cast<TriangleMeshNode*>(graph->GetNearest(p, NearestNodeConstraint::None(), nullptr).node);
    }
    System::Collections::Generic::List<GraphNode*>* trace =
        ro2ded::New<System::Collections::Generic::List<GraphNode*>>();
};

TEST_F(NavmeshCastTest, SegmentsOnTheSurfaceAreClear)
{
    GraphHitInfo hit;
    // Both ends round to one integer point: no walk.
    EXPECT_FALSE(NavmeshGraph::Linecast(graph, {0.5f, 0, 0.25f}, {0.50001f, 0, 0.25f}, nullptr, hit, trace));
    EXPECT_EQ(Under({0.5f, 0, 0.25f}), hit.node);
    EXPECT_EQ(0, trace->get_Count());
    // The end in the start triangle: one containment test.
    EXPECT_FALSE(NavmeshGraph::Linecast(graph, {0.8f, 0, 0.1f}, {0.9f, 0, 0.3f}, nullptr, hit, trace));
    EXPECT_EQ(1, trace->get_Count());
    // Up the corridor and round into its arm, triangle by triangle.
    trace->Clear();
    EXPECT_FALSE(NavmeshGraph::Linecast(graph, {0.5f, 0, 0.25f}, {0.5f, 0, 1.75f}, nullptr, hit, trace));
    EXPECT_GE(trace->get_Count(), 3);
    EXPECT_EQ(Under({0.5f, 0, 0.25f}), trace->At(0));
    EXPECT_EQ(Under({0.5f, 0, 1.75f}), trace->At(trace->get_Count() - 1));
    EXPECT_FALSE(graph->LinecastPlain({0.5f, 0, 1.5f}, {2.75f, 0, 1.5f}));
}

TEST_F(NavmeshCastTest, LeavingTheSurfaceStopsAtTheEdgeCrossed)
{
    GraphHitInfo hit;
    // Out through the left side x = 0.
    EXPECT_TRUE(NavmeshGraph::Linecast(graph, {0.5f, 0, 0.5f}, {-1, 0, 0.5f}, nullptr, hit));
    EXPECT_NEAR(0.0f, hit.point.x, 1e-4f);
    EXPECT_NEAR(0.5f, hit.point.z, 1e-4f);
    EXPECT_EQ(0.0f, hit.edgeDirection.x) << "along the edge";
    EXPECT_NE(0.0f, hit.edgeDirection.z);
    EXPECT_EQ(0.0f, hit.edgeOrigin.x);
    // Cutting the inner corner of the L leaves through x = 1 below z = 1.
    EXPECT_TRUE(graph->LinecastHit({0.5f, 0, 0.25f}, {2.75f, 0, 1.5f}, nullptr, hit));
    EXPECT_NEAR(1.0f, hit.point.x, 1e-4f);
    EXPECT_LT(hit.point.z, 1.0f);
    // Through the line-cast capability as other code reaches it.
    ASSERT_TRUE(ro2ded::IsInstance(graph, ro2ded::ClassOf<LinecastGraph>()));
    EXPECT_TRUE(reinterpret_cast<LinecastGraph*>(graph)->Linecast({0.5f, 0, 0.5f}, {-1, 0, 0.5f}, nullptr, hit));
}

TEST_F(NavmeshCastTest, AnUnwalkableStartOrBadPointsAreRefused)
{
    GraphHitInfo hit;
    TriangleMeshNode* start = Under({0.8f, 0, 0.1f});
    start->SetWalkable(false);
    EXPECT_TRUE(NavmeshGraph::Linecast(graph, {0.8f, 0, 0.1f}, {0.5f, 0, 1.5f}, start, hit));
    EXPECT_EQ(hit.origin, hit.point);
    EXPECT_EQ(hit.origin, hit.edgeOrigin);
    EXPECT_NEAR(0.8f, hit.point.x, 1e-3f);
    start->SetWalkable(true);

    EXPECT_EQ("System.ArgumentException", ManagedRaiseOf(
                                              [&] {
                                                  NavmeshGraph::Linecast(graph, {NAN, 0, 0}, {1, 0, 1}, nullptr, hit);
                                              })
                                              .className);
    EXPECT_EQ("System.ArgumentException",
              ManagedRaiseOf(
                  [&] {
                      NavmeshGraph::Linecast(graph, {0, 0, 0}, {1, 0, INFINITY - INFINITY}, nullptr, hit);
                  })
                  .className);
}

TEST_F(NavmeshCastTest, AreaUpdatesReachTheTrianglesTheBoundsTouch)
{
    auto Update = [&](Vector3 centre, Vector3 size)
    {
        DazazEngine::Bounds b{};
        b.set_center(centre);
        b.set_size(size);
        auto* update = ro2ded::New<GraphUpdateObject>(b);
        update->changeWalkability = true;
        update->walkableValue = false;
        UpdatableGraph::Of(graph)->UpdateArea(update);
    };
    auto Closed = [&]
    {
        int32_t n = 0;
        graph->ForEachNode([&](GraphNode* node) { n += node->IsWalkable() ? 0 : 1; });
        return n;
    };
    EXPECT_EQ(UpdatableGraph::kMainThread, UpdatableGraph::Of(graph)->CanUpdateAsync(nullptr));
    // Entirely above the surface: nothing, although it overlaps in XZ.
    Update({0.5f, 3, 0.5f}, {0.4f, 1, 0.4f});
    EXPECT_EQ(0, Closed());
    // Far off to the side: nothing.
    Update({10, 0, 10}, {1, 1, 1});
    EXPECT_EQ(0, Closed());
    // A small box strictly inside one triangle still reaches it.
    Update({0.8f, 0, 0.1f}, {0.02f, 1, 0.02f});
    EXPECT_EQ(1, Closed());
    EXPECT_FALSE(Under({0.8f, 0, 0.1f})->IsWalkable());
    // A box over the whole arm closes its four triangles.
    Update({2, 0, 1.5f}, {1.8f, 1, 0.8f});
    EXPECT_FALSE(Under({1.5f, 0, 1.5f})->IsWalkable());
    EXPECT_FALSE(Under({2.5f, 0, 1.5f})->IsWalkable());
    EXPECT_TRUE(Under({0.5f, 0, 1.5f})->IsWalkable());
}

TEST_F(NavmeshCastTest, AreaUpdatesBeyondTheIntegerRangeCoverTheWholeMesh)
{
    DazazEngine::Bounds b{};
    b.set_center({0, 0, 0});
    b.set_size({1e7f, 1, 1e7f});
    auto* update = ro2ded::New<GraphUpdateObject>(b);
    update->changeWalkability = true;
    update->walkableValue = false;
    UpdatableGraph::Of(graph)->UpdateArea(update);
    int32_t open = 0;
    graph->ForEachNode([&](GraphNode* node) { open += node->IsWalkable() ? 1 : 0; });
    EXPECT_EQ(0, open);
}

TEST_F(NavmeshCastTest, EditorDrawingShowsLinksAndEdgesAndFollowsTheScale)
{
    DebugLineRecorder::Scope gizmos;
    graph->DrawGizmos(false);
    EXPECT_EQ(0, static_cast<int32_t>(DebugLineRecorder::Lines().size()));

    int32_t links = 0, count = 0;
    graph->ForEachNode(
        [&](GraphNode* n)
        {
            ++count;
            links += static_cast<TriangleMeshNode*>(n)->connections->get_Length();
        });
    graph->DrawGizmos(true);
    EXPECT_EQ(links + 3 * count, static_cast<int32_t>(DebugLineRecorder::Lines().size()));
    EXPECT_EQ(2 * count, static_cast<int32_t>(DebugLineRecorder::GizmoColours().size()))
        << "node colour, then edge colour";

    // An unwalkable triangle shows its edges only.
    TriangleMeshNode* closed = Under({0.8f, 0, 0.1f});
    closed->SetWalkable(false);
    DebugLineRecorder::Lines().clear();
    graph->DrawGizmos(true);
    EXPECT_EQ(links - closed->connections->get_Length() + 3 * count,
              static_cast<int32_t>(DebugLineRecorder::Lines().size()));

    // A changed scale moves the graph while it is drawn.
    graph->scale = 2;
    graph->DrawGizmos(true);
    EXPECT_EQ(2000, graph->vertices->Data()[1].x);
}

// What a script reaches through the navmesh's class records: both casts it
// may ask for (with a hint alone, or with the hit and the triangles crossed),
// the nearest node under a constraint and narrowed to another, and the box
// tree emptied; the
// reachable set walks the triangles' own links.
TEST_F(NavmeshCastTest, AScriptCastsAndQueriesThroughTheRecords)
{
    RuntimeClass* klass = ro2ded::ClassOf<NavmeshGraph>();
    const auto v3 = [](float x, float z) { return ro2ded::Box(Vector3{x, 0, z}); };
    managed_member_table::ExpectResults(
        klass,
        {
            {"Linecast(Vector3,Vector3,GraphNode)", graph, {v3(0.5f, 0.5f), v3(-1, 0.5f), nullptr}, ro2ded::Box(true)},
            {"Linecast(Vector3,Vector3,GraphNode)",
             graph,
             {v3(0.5f, 0.25f), v3(0.5f, 1.75f), nullptr},
             ro2ded::Box(false)},
        });
    Ro2DedObject* hit = ro2ded::Box(GraphHitInfo());
    const ro2ded::MethodInfo* traced =
        managed_member_table::FindMember(klass, "Linecast(Vector3,Vector3,GraphNode,GraphHitInfo&,List<GraphNode>)");
    ASSERT_NE(nullptr, traced);
    std::string raised;
    Ro2DedObject* blocked =
        managed_member_table::Call(traced, graph, &raised, {v3(0.3f, 0.6f), v3(-1, 0.6f), nullptr, hit, trace});
    EXPECT_EQ("", raised);
    EXPECT_TRUE(ro2ded::Unbox<bool>(blocked));
    const GraphHitInfo& info = *static_cast<const GraphHitInfo*>(ro2ded::ValueData(hit));
    EXPECT_NEAR(0.0f, info.point.x, 1e-4f) << "the hit comes back through its reference";
    EXPECT_NEAR(0.6f, info.point.z, 1e-4f);
    ASSERT_EQ(1, trace->get_Count()) << "out of the start triangle at once";
    EXPECT_EQ(Under({0.3f, 0, 0.6f}), trace->At(0));

    const ro2ded::MethodInfo* nearest = managed_member_table::FindMember(ro2ded::ClassOf<NavigationGraph>(),
                                                                         "GetNearest(Vector3,NearestNodeConstraint)");
    ASSERT_NE(nullptr, nearest);
    Ro2DedObject* found =
        managed_member_table::Call(nearest, graph, &raised, {v3(2.5f, 1.5f), NearestNodeConstraint::None()});
    EXPECT_EQ("", raised);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(Under({2.5f, 0, 1.5f}), ro2ded::Unbox<NNInfo>(found).node);
    // The result a script narrows to a constrained node of its own.
    const ro2ded::MethodInfo* constrain = managed_member_table::FindMember(ro2ded::ClassOf<NNInfo>(), "SetConstrained");
    ASSERT_NE(nullptr, constrain);
    managed_member_table::Call(constrain, found, &raised, {Under({0.5f, 0, 0.25f}), v3(0.5f, 0.25f)});
    EXPECT_EQ("", raised);
    const NNInfo& narrowed = *static_cast<const NNInfo*>(ro2ded::ValueData(found));
    EXPECT_EQ(Under({2.5f, 0, 1.5f}), narrowed.node) << "the unconstrained node stays";
    EXPECT_EQ(Under({0.5f, 0, 0.25f}), narrowed.constrainedNode);
    EXPECT_EQ((Vector3{0.5f, 0, 0.25f}), narrowed.constClampedPosition);

    EXPECT_EQ(8, GraphUtilities::CollectReachable(Under({0.5f, 0, 0.25f}), -1)->get_Count()) << "every triangle";

    ASSERT_GT(graph->bbTree->count, 0);
    const ro2ded::MethodInfo* clear = managed_member_table::FindMember(ro2ded::ClassOf<BBTree>(), "Clear");
    ASSERT_NE(nullptr, clear);
    managed_member_table::Call(clear, graph->bbTree, &raised);
    EXPECT_EQ("", raised);
    EXPECT_EQ(0, graph->bbTree->count);
}
} // namespace navmesh_cast_tests
