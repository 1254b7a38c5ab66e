// Link components with nodes of their own: the pair of point nodes joined to
// the navmesh under each end, one-way use, and portal links between the
// facing edges of two triangles.
#include <gtest/gtest.h>

#include <cmath>

#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/EngineAttributes.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "plugins/pathfinding/GraphUpdateObject.h"
#include "plugins/pathfinding/Link.h"
#include "plugins/pathfinding/Link2.h"
#include "plugins/pathfinding/Link3.h"
#include "plugins/pathfinding/Link3Node.h"
#include "plugins/pathfinding/MeshNode.h"
#include "plugins/pathfinding/NavmeshCut.h"
#include "plugins/pathfinding/PointNode.h"
#include "plugins/pathfinding/tests/LinkedNavmeshWorld.h"
#include "tests/support/DebugLineRecorder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace node_link_tests
{
using namespace Pathfinding;
using DazazEngine::Vector3;
using linked_navmesh_world::LinkedNavmeshTest;

// Two strips of two unit squares, x 0..2 and x 4..6, with a gap between.
class Link2Test : public LinkedNavmeshTest
{
protected:
    // Vertices 0 to 5 form the strip at x 0..2 and 6 to 11 the strip at x 4..6. No triangle takes
    // corners from both groups, so the strips share no edge and a route from one to the other
    // depends on a link.
    void SetUp() override
    {
        LinkedNavmeshTest::SetUp();
        Navmesh({{0, 0, 0},
                 {1, 0, 0},
                 {2, 0, 0},
                 {0, 0, 1},
                 {1, 0, 1},
                 {2, 0, 1},
                 {4, 0, 0},
                 {5, 0, 0},
                 {6, 0, 0},
                 {4, 0, 1},
                 {5, 0, 1},
                 {6, 0, 1}},
                {0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4, 6, 7, 10, 6, 10, 9, 7, 8, 11, 7, 11, 10});
    }
    // Compares by pointer identity and reads nodePath without a null check, so it is for paths
    // that have completed.
    static bool OnPath(Path* path, GraphNode* node)
    {
        for (int32_t i = 0; i < path->nodePath->get_Count(); ++i)
            if (path->nodePath->At(i) == node)
                return true;
        return false;
    }
};

// The link ends lie at x 1.5 and 4.5, one inside each strip, so the link spans the gap from x 2 to
// 4. The expected chain is navmesh node, start node, end node, navmesh node.
TEST_F(Link2Test, APathOverTheLinkPassesBothLinkNodes)
{
    Link2* link = MakeLink<Link2>({1.5f, 0, 0.5f}, {4.5f, 0, 0.5f});
    ScanLinks();
    ASSERT_NE(nullptr, link->GetStartNode());
    ASSERT_NE(nullptr, link->connectedNode1);
    ASSERT_NE(nullptr, link->connectedNode2);
    // The lookup answers for the two point nodes of the link; the navmesh node joined under an end
    // belongs to the mesh and yields null.
    EXPECT_EQ(link, Link2::GetNodeLink(link->GetStartNode()));
    EXPECT_EQ(link, Link2::GetNodeLink(link->GetEndNode()));
    EXPECT_EQ(nullptr, Link2::GetNodeLink(link->connectedNode1));
    EXPECT_TRUE(link->connectedNode1->ContainsPoint(Int3::FromVector3({1.5f, 0, 0.5f})));

    Path* path = Search({0.2f, 0, 0.5f}, {5.8f, 0, 0.5f});
    ASSERT_EQ(Complete, path->GetCompletion());
    EXPECT_TRUE(OnPath(path, link->GetStartNode()));
    EXPECT_TRUE(OnPath(path, link->GetEndNode()));
}

TEST_F(Link2Test, AOneWayLinkIsNotUsedBackwards)
{
    Link2* link = MakeLink<Link2>({1.5f, 0, 0.5f}, {4.5f, 0, 0.5f});
    // Set before the scan, because the scan is what builds the connections checked below.
    link->oneWay = true;
    ScanLinks();
    // Both link nodes still reach each other.
    EXPECT_TRUE(link->GetStartNode()->HasConnectionTo(link->GetEndNode()));
    // One-way use is not enforced between the two link nodes, which stay joined both ways. It
    // comes from the missing connection out of connectedNode2 into the end node, checked last, so
    // a route from the right strip has no way into the link.
    EXPECT_TRUE(link->GetEndNode()->HasConnectionTo(link->GetStartNode()));
    EXPECT_EQ(Complete, Search({0.2f, 0, 0.5f}, {5.8f, 0, 0.5f})->GetCompletion());
    Path* back = Search({5.8f, 0, 0.5f}, {0.2f, 0, 0.5f});
    // Either a failed search or a route that avoids the link will do. Completion is tested first
    // so that OnPath reads the node list of a completed path.
    EXPECT_TRUE(back->GetCompletion() != Complete || !OnPath(back, link->GetStartNode()));
    EXPECT_FALSE(link->connectedNode2->HasConnectionTo(link->GetEndNode()));
}

TEST_F(Link2Test, EachScanMakesFreshNodesAndDisableUndoesTheConnections)
{
    Link2* a = MakeLink<Link2>({1.5f, 0, 0.5f}, {4.5f, 0, 0.5f});
    // Same x as the first link but z 0.2, so the two links have ends close together and must still
    // own separate nodes.
    Link2* b = MakeLink<Link2>({1.5f, 0, 0.2f}, {4.5f, 0, 0.2f});
    ScanLinks();
    EXPECT_NE(a->GetStartNode(), b->GetStartNode());
    // Kept across the second scan to show two things: the link holds a new node, and the old one
    // no longer leads back to it.
    PointNode* old = a->GetStartNode();
    ScanLinks();
    EXPECT_NE(old, a->GetStartNode());
    EXPECT_EQ(nullptr, Link2::GetNodeLink(old)) << "an earlier scan's node names no link";

    // Taken before OnDisable, so that the checks afterwards look at the nodes that were joined and
    // not at whatever the link's fields then hold.
    MeshNode* under = a->connectedNode1;
    PointNode* start = a->GetStartNode();
    a->OnDisable();
    EXPECT_EQ(nullptr, Link2::GetNodeLink(start));
    EXPECT_FALSE(under->HasConnectionTo(start));
    EXPECT_FALSE(start->HasConnectionTo(a->GetEndNode()));
    EXPECT_FALSE(a->postScanCalled);
}

TEST_F(Link2Test, AGraphUpdateMovesTheNodesAndKeepsTheNavmeshNodes)
{
    Link2* link = MakeLink<Link2>({1.5f, 0, 0.5f}, {4.5f, 0, 0.5f});
    ScanLinks();
    // The start moves from x 1.5 to 0.5, which lies in the other unit square of the same strip.
    // The joined navmesh node is therefore no longer the one under the link, yet it is kept as
    // long as it has not been disposed.
    MeshNode* near = link->connectedNode1;
    // Moved over another triangle: only the link node follows.
    link->get_transform()->TransformSetPosition({0.5f, 0, 0.5f});
    link->OnAfterGraphUpdate();
    EXPECT_EQ(near, link->connectedNode1);
    EXPECT_EQ(Int3::FromVector3({0.5f, 0, 0.5f}), link->GetStartNode()->position);
    // A removed navmesh node is looked up afresh.
    link->connectedNode1->Dispose();
    // The second update finds connectedNode1 disposed and searches again. The replacement has to
    // be a different object from the disposed one.
    link->OnAfterGraphUpdate();
    ASSERT_NE(nullptr, link->connectedNode1);
    EXPECT_NE(near, link->connectedNode1);
}

// Triangle A below z = 0 with its edge from x 0 to 2 on z = 0; triangle B
// above, its facing edge 2 units away turned `angle` degrees from A's.
class Link3Test : public LinkedNavmeshTest
{
protected:
    // At 180 degrees d is 0 and u is (1, 0, 0), so B's near edge runs from x 2.5 to 0.5 on z = 2,
    // exactly opposite to A's. At 171 degrees d is 9 degrees and the edge tilts by that much
    // around its midpoint c, which stays 2 units from A's edge.
    void Build(float angle)
    {
        const float d = (180.0f - angle) * 3.14159265f / 180.0f;
        const Vector3 c{1.5f, 0, 2}, u{std::cos(d), 0, std::sin(d)};
        Navmesh({{0, 0, 0}, {2, 0, 0}, {1, 0, -1}, c + u, c - u, {1.5f, 0, 3}}, {0, 1, 2, 3, 4, 5});
    }
    // Nodes follow the order of the index list: Node(0) is triangle A from indices 0 to 2, Node(1)
    // is triangle B from indices 3 to 5.
    TriangleMeshNode* Node(int32_t i) { return static_cast<TriangleMeshNode*>(navmesh->nodes->At(i)); }
};

// The cases lie 0, 9 and 11 degrees from exactly opposite, which puts the limit between 9 and 11
// degrees.
TEST_F(Link3Test, OnlyNearlyOppositeEdgesGetAPortal)
{
    struct Case
    {
        float angle;
        bool usable;
    };
    for (const Case& c : {Case{180, true}, Case{171, true}, Case{169, false}})
    {
        SCOPED_TRACE(c.angle);
        // The framework has already run SetUp once before the body and runs TearDown once after
        // it. Tearing down first keeps the calls paired while each case gets a new world.
        TearDown();
        SetUp();
        Build(c.angle);
        Link3* link = MakeLink<Link3>({1, 0, -0.2f}, {1.5f, 0, 2.2f});
        ScanLinks();
        ASSERT_NE(nullptr, link->GetStartNode());
        // The chain for a usable pair is A, start node, end node, B. For an unusable pair both
        // outer connections are missing, while the link nodes remain joined to each other.
        EXPECT_EQ(c.usable, Node(0)->HasConnectionTo(link->GetStartNode()));
        EXPECT_EQ(c.usable, link->GetEndNode()->HasConnectionTo(Node(1)));
        EXPECT_TRUE(link->GetStartNode()->HasConnectionTo(link->GetEndNode()));
    }
}

// A's edge covers x 0..2 and B's covers x 1..3, so the shared stretch is x 1..2. The portal is
// measured on A's edge, hence z = 0 for both corners. The end node holds the same corners swapped,
// since it is crossed from the other side.
TEST_F(Link3Test, ThePortalIsTheOverlapAlongTheNearEdge)
{
    Navmesh({{0, 0, 0}, {2, 0, 0}, {1, 0, -1}, {1, 0, 2}, {3, 0, 2}, {2, 0, 3}}, {0, 1, 2, 3, 4, 5});
    Link3* link = MakeLink<Link3>({1, 0, -0.2f}, {2, 0, 2.2f});
    ScanLinks();
    Link3Node* s = link->GetStartNode();
    Link3Node* e = link->GetEndNode();
    EXPECT_EQ((Vector3{1, 0, 0}), s->portalA);
    EXPECT_EQ((Vector3{2, 0, 0}), s->portalB);
    EXPECT_EQ(s->portalB, e->portalA);
    EXPECT_EQ(s->portalA, e->portalB);
    // GetOther skips the partner link node: asked with triangle A, the start node answers triangle
    // B and not the end node.
    EXPECT_EQ(Node(1), s->GetOther(Node(0)));
    EXPECT_EQ(Node(0), e->GetOther(Node(1)));

    // The triangles answer the link's portal as their shared edge.
    auto* left = ro2ded::New<System::Collections::Generic::List<Vector3>>();
    auto* right = ro2ded::New<System::Collections::Generic::List<Vector3>>();
    EXPECT_TRUE(static_cast<GraphNode*>(Node(0))->TryGetPortal(Node(1), left, right, false));
    ASSERT_EQ(1, left->get_Count());
    EXPECT_EQ(s->portalA, left->At(0));
    EXPECT_EQ(s->portalB, right->At(0));
    // Without lists to fill, the same pair of nodes answers false.
    EXPECT_FALSE(static_cast<GraphNode*>(Node(0))->TryGetPortal(Node(1), nullptr, nullptr, false));

    Path* path = Search({0.5f, 0, -0.3f}, {2.5f, 0, 2.5f});
    ASSERT_EQ(Complete, path->GetCompletion());
    // Four nodes: triangle A, start node, end node, triangle B.
    EXPECT_EQ(4, path->nodePath->get_Count());
}

TEST_F(Link3Test, AnUnchangedApplyKeepsThePortalAndEarlierScansAreForgotten)
{
    Navmesh({{0, 0, 0}, {2, 0, 0}, {1, 0, -1}, {1, 0, 2}, {3, 0, 2}, {2, 0, 3}}, {0, 1, 2, 3, 4, 5});
    Link3* link = MakeLink<Link3>({1, 0, -0.2f}, {2, 0, 2.2f});
    ScanLinks();
    Link3Node* s = link->GetStartNode();
    // A marker no computation here would give, so that a recomputed portal can be told from one
    // left alone.
    s->portalA = Vector3{9, 9, 9};
    // The new position is still inside triangle A, so the forced Apply further down arrives at the
    // same overlap, x 1..2, and replaces the marker.
    link->get_transform()->TransformSetPosition({1.2f, 0, -0.3f});
    link->Apply(false);
    EXPECT_EQ(Int3::FromVector3({1.2f, 0, -0.3f}), s->position);
    EXPECT_EQ((Vector3{9, 9, 9}), s->portalA) << "only moved";
    link->Apply(true);
    EXPECT_EQ((Vector3{1, 0, 0}), s->portalA);

    ScanLinks();
    EXPECT_EQ(link, Link3::GetNodeLink(link->GetStartNode()));
    EXPECT_EQ(nullptr, Link3::GetNodeLink(s)) << "the registry drops the nodes of earlier scans";
}

// A graph update the manager runs tells the link: its start node follows
// the moved object while the navmesh nodes it joins stay.
TEST_F(Link3Test, AGraphUpdateOfTheManagerMovesTheLinkNodes)
{
    Navmesh({{0, 0, 0}, {2, 0, 0}, {1, 0, -1}, {1, 0, 2}, {3, 0, 2}, {2, 0, 3}}, {0, 1, 2, 3, 4, 5});
    Link3* link = MakeLink<Link3>({1, 0, -0.2f}, {2, 0, 2.2f});
    ScanLinks();
    Link3Node* start = link->GetStartNode();
    MeshNode* under = link->connectedNode1;
    link->get_transform()->TransformSetPosition({1.2f, 0, -0.3f});
    astar->throttleGraphUpdates = false;
    DazazEngine::Bounds box;
    // With the first vector as centre and the second as full size, the box spans x -1..3 and z
    // -1..3, which takes in both triangles.
    box.BoundsConstruct(Vector3{1, 0, 1}, Vector3{4, 2, 4});
    astar->UpdateGraphs(ro2ded::New<GraphUpdateObject>(box));
    // The checks below need the update to have been carried out, so it is worked off here.
    astar->PerformBlockingActions(false, true);
    EXPECT_EQ(start, link->GetStartNode()) << "no new nodes without a scan";
    EXPECT_EQ(Int3::FromVector3({1.2f, 0, -0.3f}), start->position);
    EXPECT_EQ(under, link->connectedNode1);
}

// Facing edges that are antiparallel but lie side by side without
// overlapping give factors in the wrong order: logged with the four
// corners, and no portal.
TEST_F(Link3Test, FacingEdgesThatDoNotOverlapAreLoggedAndGetNoPortal)
{
    Navmesh({{0, 0, 0}, {2, 0, 0}, {1, 0, -1}, {3, 0, 2}, {5, 0, 2}, {4, 0, 3}}, {0, 1, 2, 3, 4, 5});
    // Created before the scan, since the messages appear while the link is being joined to the
    // navmesh.
    LogCapture log;
    Link3* link = MakeLink<Link3>({1, 0, -0.2f}, {4, 0, 2.2f});
    ScanLinks();
    ASSERT_NE(nullptr, link->GetStartNode());
    // Two pairs are antiparallel here (the near edges and the slanted ones);
    // neither overlaps along the near edge.
    EXPECT_EQ(2, log.CountMessages("Portal edges overlap in the wrong order", kLogTypeError)) << log.ConsoleText();
    // B's near corners at x 3 and 5 project onto A's edge of length 2 at 1.5 and 2.5. The upper
    // factor is held at the edge's end, 1.0, so t1 exceeds t2. The corners are logged in integer
    // coordinates, 1000 to the unit.
    EXPECT_EQ(1, log.CountMessages("t1 1.500000, t2 1.000000; (0, 0, 0) (2000, 0, 0) (5000, 0, 2000) (3000, 0, 2000)",
                                   kLogTypeError))
        << "the factors and the four corners";
    auto* left = ro2ded::New<System::Collections::Generic::List<Vector3>>();
    auto* right = ro2ded::New<System::Collections::Generic::List<Vector3>>();
    EXPECT_FALSE(static_cast<GraphNode*>(Node(0))->TryGetPortal(Node(1), left, right, false));
}

TEST_F(Link3Test, APortalNodeWithMoreThanTwoConnectionsIsAnError)
{
    auto* node = ro2ded::New<Link3Node>(astar);
    // A new node has no connections yet, and with fewer than two there is nothing to cross to:
    // false and null, no exception.
    EXPECT_FALSE(node->TryGetPortal(nullptr, nullptr, nullptr, false));
    EXPECT_EQ(nullptr, node->GetOther(nullptr));
    for (int32_t i = 0; i < 3; ++i)
        node->AddConnection(ro2ded::New<PointNode>(astar), 1);
    // All the arguments are null and the call still raises, so the connection count is judged
    // before the arguments matter.
    EXPECT_NE(std::string::npos,
              ExpectManagedRaise<System::Exception>([&] { node->TryGetPortal(nullptr, nullptr, nullptr, false); })
                  .find("3 connections"));
    ExpectManagedRaise<System::Exception>([&] { node->GetOther(nullptr); });
}
} // namespace node_link_tests

namespace node_link_tests
{
TEST_F(Link2Test, GizmosAreTwoCirclesAndTheArcBetweenThem)
{
    // Opened before the first draw call, so that the lines and colours are there to be read.
    DebugLineRecorder::Scope gizmos;
    Link2* link = MakeLink<Link2>({1.5f, 0, 0.5f}, {4.5f, 0, 0.5f});
    link->OnDrawGizmos();
    // Eleven lines per circle, twenty for the arc.
    ASSERT_EQ(11u + 11u + 20u, DebugLineRecorder::Lines().size());
    // The first circle starts at x 1.9, which is the link's start at 1.5 plus a radius of 0.4.
    EXPECT_EQ((Vector3{1.9f, 0, 0.5f}), DebugLineRecorder::Lines()[0].from);
    EXPECT_EQ(Link2::gizmoColor, DebugLineRecorder::GizmoColours().at(0));
    // The recorder accumulates, so it is emptied before each draw whose lines are counted from
    // zero.
    DebugLineRecorder::Clear();
    link->OnDrawGizmosSelected();
    EXPECT_EQ(11u + 11u + 60u, DebugLineRecorder::Lines().size()) << "the arc and its two shifted copies";
    EXPECT_EQ(Link2::gizmoColorSelected, DebugLineRecorder::GizmoColours().at(0));
    DebugLineRecorder::Clear();
    link->end = nullptr;
    link->OnDrawGizmos();
    // Without an end object there is neither a second circle nor an arc, which leaves the eleven
    // lines around the start.
    EXPECT_EQ(11u, DebugLineRecorder::Lines().size());
}
} // namespace node_link_tests

namespace node_link_tests
{
// The editor lists the link and cut components under their menu entries,
// and the two node links offer their neighbour recalculation by name.
TEST(NodeLinkMenus, TheComponentsAreListedUnderPathfinding)
{
    using DazazEngine::ComponentMenuAttribute;
    const std::pair<RuntimeClass*, const char*> cases[] = {
        {ro2ded::ClassOf<Link>(), "Pathfinding/Link"},
        {ro2ded::ClassOf<Link2>(), "Pathfinding/Link2"},
        {ro2ded::ClassOf<Link3>(), "Pathfinding/Link3"},
        {ro2ded::ClassOf<NavmeshCut>(), "Pathfinding/Navmesh/Navmesh Cut"},
    };
    for (const auto& [klass, menu] : cases)
    {
        SCOPED_TRACE(menu);
        Ro2DedObject* attribute = ro2ded::GetCustomAttribute(klass, ro2ded::ClassOf<ComponentMenuAttribute>());
        // A fatal check, because the attribute is dereferenced in the next statement.
        ASSERT_NE(nullptr, attribute);
        EXPECT_EQ(menu, ro2ded::ToUtf8(static_cast<ComponentMenuAttribute*>(attribute)->get_componentMenu()));
    }
    for (RuntimeClass* klass : {ro2ded::ClassOf<Link2>(), ro2ded::ClassOf<Link3>()})
    {
        // The recalculation entry hangs on a method, so the method is looked up by name first and
        // the attribute is then read from the method's own list rather than from the class.
        auto* method = const_cast<ro2ded::MethodInfo*>(ro2ded::FindMethod(klass, "ContextApplyForce"));
        ASSERT_NE(nullptr, method);
        Ro2DedObject* attribute =
            ro2ded::GetCustomAttribute(method->customAttributes, ro2ded::ClassOf<DazazEngine::ContextMenu>());
        ASSERT_NE(nullptr, attribute);
        EXPECT_EQ("Recalculate neighbours",
                  ro2ded::ToUtf8(static_cast<DazazEngine::ContextMenu*>(attribute)->menuText));
    }
}
} // namespace node_link_tests
