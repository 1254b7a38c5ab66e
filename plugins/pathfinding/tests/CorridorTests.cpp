// Corridor paths: a path cut into funnel and link parts, the funnel
// corridor's triangles, simplification and portals, and the corridor
// following a moving agent.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/CorridorPath.h"
#include "plugins/pathfinding/FunnelCorridor.h"
#include "plugins/pathfinding/Int3.h"
#include "plugins/pathfinding/Link2.h"
#include "plugins/pathfinding/Link3Node.h"
#include "plugins/pathfinding/LinkTraversal.h"
#include "plugins/pathfinding/NavmeshGraph.h"
#include "plugins/pathfinding/ObjectPool.h"
#include "plugins/pathfinding/PointNode.h"
#include "plugins/pathfinding/SeekerModifier.h"
#include "plugins/pathfinding/tests/LinkedNavmeshWorld.h"
#include "plugins/pathfinding/tests/NavmeshCorridor.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace corridor_tests
{
using namespace Pathfinding;
using DazazEngine::Vector3;
using NodeList = System::Collections::Generic::List<GraphNode*>;
using PointList = System::Collections::Generic::List<Vector3>;

// The L-shaped corridor; its triangles 0..7 as the fixture lists them.
class AgentCorridorTest : public navmesh_corridor::NavmeshCorridorTest
{
protected:
    TriangleMeshNode* T(int32_t i) { return static_cast<TriangleMeshNode*>(graph->nodes->At(i)); }
    NodeList* Nodes(const std::vector<int32_t>& indices)
    {
        auto* list = ro2ded::New<NodeList>();
        for (int32_t i : indices)
            list->Add(T(i));
        return list;
    }
    // A corridor over the given triangles from `from` to `to`, unsimplified
    // unless a mode is given.
    FunnelCorridor* Corridor(const std::vector<int32_t>& indices, Vector3 from, Vector3 to,
                             int32_t mode = kSimplificationNone)
    {
        auto* corridor = ro2ded::New<FunnelCorridor>()->Initialize(nullptr, graph);
        corridor->simplification = mode;
        corridor->exactStart = from;
        corridor->exactEnd = to;
        corridor->BuildCorridor(Nodes(indices), 0, static_cast<int32_t>(indices.size()) - 1);
        return corridor;
    }
    // The corridor round the L: up the left column, then right.
    FunnelCorridor* AroundTheBend() { return Corridor({0, 1, 2, 5, 4, 7, 6}, {0.5f, 0, 0.2f}, {2.8f, 0, 1.5f}); }
};

TEST_F(AgentCorridorTest, PortalsRunFromTheClampedStartToTheEnd)
{
    FunnelCorridor* one = Corridor({0}, {0.8f, 0, -1}, {0.9f, 0, 0.5f});
    ASSERT_EQ(2, one->left->get_Count());
    EXPECT_EQ((Vector3{0.8f, 0, 0}), one->left->At(0)) << "moved onto the triangle";
    EXPECT_EQ(one->exactEnd, one->right->At(1));

    FunnelCorridor* bend = AroundTheBend();
    EXPECT_EQ(7, bend->nodes->get_Count());
    EXPECT_EQ(8, bend->left->get_Count());
    EXPECT_EQ(8, bend->right->get_Count());

    // Back to the pool, reset and ready for another graph.
    ObjectPool<FunnelCorridor>::Release(bend);
    EXPECT_EQ(0, bend->left->get_Count());
    EXPECT_EQ(nullptr, bend->graph);
    EXPECT_EQ(bend, ObjectPool<FunnelCorridor>::Claim());
    EXPECT_NE(ExpectManagedRaise<System::InvalidOperationException>([&] { one->Initialize(nullptr, graph); }), "");
}

TEST_F(AgentCorridorTest, SimplificationOnAStraightRunKeepsTheTrianglesOfOneCast)
{
    // The right arm, x 1..3: clear in a straight line.
    const std::vector<int32_t> run = {5, 4, 7, 6};
    const Vector3 from{1.1f, 0, 1.5f}, to{2.9f, 0, 1.5f};
    auto* traced = ro2ded::New<NodeList>();
    GraphHitInfo hit;
    ASSERT_FALSE(NavmeshGraph::Linecast(graph, from, to, T(5), hit, traced));
    for (int32_t mode : {1, 2, 3})
    {
        SCOPED_TRACE(mode);
        FunnelCorridor* c = Corridor(run, from, to, mode);
        ASSERT_EQ(traced->get_Count(), c->nodes->get_Count());
        for (int32_t i = 0; i < traced->get_Count(); ++i)
            EXPECT_EQ(traced->At(i), c->nodes->At(i));
    }
    EXPECT_EQ(0, Corridor(run, from, to, 7)->nodes->get_Count()) << "an unknown mode keeps no triangles";

    // Ranges too short to cast.
    auto* result = ro2ded::New<NodeList>();
    FunnelCorridor* c = Corridor({5}, from, from);
    c->SimplifyIterative(Nodes(run), 2, 2, from, to, result);
    EXPECT_EQ(1, result->get_Count());
    c->SimplifySplitAtNearest(Nodes(run), 0, 1, from, to, result);
    EXPECT_EQ(3, result->get_Count());
    ExpectManagedRaise<System::ArgumentException>([&] { c->SimplifyIterative(Nodes(run), 2, 1, from, to, result); });
}

TEST_F(AgentCorridorTest, TagPenaltiesWeighTheCastAsTheSearchReadsThem)
{
    // A detour back and forth over the right arm; the straight cast crosses
    // four of its six triangles, so any cost the search can count takes it.
    // The search reads a penalty as unsigned: -5 is a large one, not a
    // bonus for the longer way.
    const std::vector<int32_t> detour = {5, 4, 7, 4, 7, 6};
    const Vector3 from{1.1f, 0, 1.5f}, to{2.9f, 0, 1.5f};
    for (int32_t tag : {4, 5, 6, 7})
        T(tag)->SetTag(3);
    for (int32_t penalty : {0, 1000, -5})
    {
        SCOPED_TRACE(penalty);
        auto* owner = ro2ded::New<CorridorPath>();
        owner->seeker = ro2ded::New<Seeker>();
        owner->seeker->tagPenalties = System::ArrayOf<int32_t>::New(32);
        owner->seeker->tagPenalties->At(3) = penalty;
        auto* corridor = ro2ded::New<FunnelCorridor>()->Initialize(owner, graph);
        auto* result = ro2ded::New<NodeList>();
        corridor->SimplifyIterative(Nodes(detour), 0, static_cast<int32_t>(detour.size()) - 1, from, to, result);
        ASSERT_EQ(4, result->get_Count());
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(T(std::vector<int32_t>{5, 4, 7, 6}[i]), result->At(i));
    }
}

// A range whose every cast is blocked (triangles that share no edge) costs
// one pass a node; past the pass limit the rest is kept unsimplified, so the
// corridor still ends at its last triangle.
TEST_F(AgentCorridorTest, IterativeSimplificationPastItsPassLimitKeepsTheRest)
{
    auto* islands = static_cast<NavmeshGraph*>(astar->data->AddGraphOfType(System::Type::Of<NavmeshGraph>()));
    std::vector<Vector3> v;
    std::vector<int32_t> t;
    const int32_t count = 1100;
    for (int32_t k = 0; k < count; ++k)
    {
        const float x = 2.0f * static_cast<float>(k);
        v.insert(v.end(), {{x, 0, 0}, {x + 1, 0, 0}, {x, 0, 1}});
        t.insert(t.end(), {3 * k, 3 * k + 2, 3 * k + 1});
    }
    GenerateNavmeshFromLists(islands, v, t);
    auto* range = ro2ded::New<NodeList>();
    for (int32_t k = 0; k < count; ++k)
        range->Add(islands->nodes->At(k));
    auto* corridor = ro2ded::New<FunnelCorridor>()->Initialize(nullptr, islands);
    auto* result = ro2ded::New<NodeList>();
    LogCapture log;
    corridor->SimplifyIterative(range, 0, count - 1, Int3::ToVector3(range->At(0)->position),
                                Int3::ToVector3(range->At(count - 1)->position), result);
    EXPECT_EQ(1, log.CountMessages("gave up after 1001 passes", kLogTypeError));
    ASSERT_EQ(count, result->get_Count());
    for (int32_t k = 0; k < count; ++k)
        ASSERT_EQ(range->At(k), result->At(k)) << k;
    TriangleMeshNode::SetNavmeshHolder(static_cast<int32_t>(islands->graphIndex), nullptr);
}

TEST_F(AgentCorridorTest, UpdateGivesTheNextCornersAsTheAgentMoves)
{
    FunnelCorridor* c = AroundTheBend();
    struct Step
    {
        Vector3 position;
        int32_t node;
        std::vector<Vector3> corners;
    };
    const Step steps[] = {
        {{0.5f, 0, 0.2f}, 0, {{1, 0, 1}, {2.8f, 0, 1.5f}}},
        {{0.3f, 0, 0.6f}, 1, {{1, 0, 1}, {2.8f, 0, 1.5f}}},
        {{0.6f, 0, 0.9f}, 1, {{2.8f, 0, 1.5f}}},
        {{0.9f, 0, 1.5f}, 2, {{2.8f, 0, 1.5f}}},
        {{1.7f, 0, 1.3f}, 4, {{2.8f, 0, 1.5f}}},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.node);
        auto* corners = ro2ded::New<PointList>();
        bool last = false, repath = false;
        const Vector3 at = c->Update(s.position, corners, 2, last, repath);
        EXPECT_EQ(s.position, at);
        EXPECT_FALSE(repath);
        EXPECT_TRUE(last);
        EXPECT_EQ(s.node, c->currentNode);
        ASSERT_EQ(static_cast<int32_t>(s.corners.size()), corners->get_Count());
        for (int32_t i = 0; i < corners->get_Count(); ++i)
            EXPECT_EQ(s.corners[i], corners->At(i));
    }
}

TEST_F(AgentCorridorTest, AnAgentTwoTrianglesAheadIsFoundByTheForwardLook)
{
    FunnelCorridor* c = AroundTheBend();
    c->disposedCheckCounter = 5;
    auto* corners = ro2ded::New<PointList>();
    bool last = false, repath = false;
    c->Update({0.4f, 0, 1.2f}, corners, 2, last, repath);
    EXPECT_EQ(2, c->currentNode);
    EXPECT_EQ(5, c->disposedCheckCounter) << "no full search";
}

TEST_F(AgentCorridorTest, AnAgentPushedOffTheCorridorReRootsIt)
{
    FunnelCorridor* c = AroundTheBend();
    auto* corners = ro2ded::New<PointList>();
    bool last = false, repath = false;
    c->Update({0.9f, 0, 1.5f}, corners, 2, last, repath);
    ASSERT_EQ(2, c->currentNode);
    // Into the upper left triangle, which the corridor passes by.
    const Vector3 at = c->Update({0.1f, 0, 1.8f}, corners, 2, last, repath);
    EXPECT_EQ(0, c->currentNode);
    EXPECT_EQ(T(3), c->nodes->At(0));
    EXPECT_EQ(T(2), c->nodes->At(1));
    EXPECT_EQ(at, c->exactStart);
    EXPECT_EQ(c->nodes->get_Count() + 1, c->left->get_Count());
    EXPECT_FALSE(repath);

    // A removed triangle asks for a new path.
    T(3)->Dispose();
    corners->Clear();
    c->Update({0.1f, 0, 1.8f}, corners, 2, last, repath);
    EXPECT_TRUE(repath);
    ASSERT_EQ(1, corners->get_Count());
}

TEST_F(AgentCorridorTest, FewPortalsLeftGiveOnlyTheEnd)
{
    FunnelCorridor* c = AroundTheBend();
    auto* corners = ro2ded::New<PointList>();
    bool last = false;
    ASSERT_TRUE(c->FindCorners({2.5f, 0, 1.5f}, 6, corners, 5, last));
    EXPECT_TRUE(last);
    ASSERT_EQ(1, corners->get_Count());
    EXPECT_EQ(c->exactEnd, corners->At(0));
}

TEST_F(AgentCorridorTest, WallsAreTheOpenEdgesNearTheAgent)
{
    FunnelCorridor* c = AroundTheBend();
    auto* walls = ro2ded::New<PointList>();
    // Only the first triangle is in range: its two outer edges.
    c->FindWalls(0, walls, {0.9f, 0, 0.1f}, 0.1f);
    ASSERT_EQ(4, walls->get_Count());
    for (int32_t i = 0; i < 4; i += 2)
    {
        const Vector3 a = walls->At(i), b = walls->At(i + 1);
        EXPECT_TRUE((a.z == 0 && b.z == 0) || (a.x == 1 && b.x == 1)) << a.x << "," << a.z << " " << b.x << "," << b.z;
    }
    // The whole corridor: edges to the triangle beside it count as walls
    // too, shared corridor edges do not.
    walls->Clear();
    c->FindWalls(3, walls, {1.5f, 0, 1.5f}, 100);
    int32_t segments = walls->get_Count() / 2;
    // The L's outline has 10 unit edges; the corridor passes triangle 3,
    // whose edge with triangle 2 is a wall as well.
    EXPECT_EQ(9 - 2 + 1, segments);
    walls->Clear();
    c->FindWalls(0, walls, {0.5f, 0, 0.5f}, 0);
    EXPECT_EQ(0, walls->get_Count());
}

// Paths over the two strips joined by a link.
class CorridorPathTest : public linked_navmesh_world::LinkedNavmeshTest
{
protected:
    Link2* link = nullptr;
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
        link = MakeLink<Link2>({1.5f, 0, 0.5f}, {4.5f, 0, 0.5f});
        ScanLinks();
    }
};

TEST_F(CorridorPathTest, APathOverALinkBecomesFunnelLinkFunnel)
{
    Path* path = Search({0.2f, 0, 0.5f}, {5.8f, 0, 0.5f});
    ASSERT_EQ(Complete, path->GetCompletion());
    auto* corridor = ro2ded::New<CorridorPath>();
    for (bool merge : {false, true})
    {
        SCOPED_TRACE(merge);
        corridor->Initialize(nullptr, path, merge, kSimplificationNone);
        ASSERT_EQ(3, corridor->parts->get_Count());
        auto* first = ro2ded::As<FunnelCorridor>(corridor->parts->At(0));
        auto* crossing = ro2ded::As<LinkTraversal>(corridor->parts->At(1));
        auto* second = ro2ded::As<FunnelCorridor>(corridor->parts->At(2));
        ASSERT_NE(nullptr, first);
        ASSERT_NE(nullptr, crossing);
        ASSERT_NE(nullptr, second);
        EXPECT_EQ(path->vectorPath->At(0), first->exactStart);
        EXPECT_EQ(path->vectorPath->At(path->vectorPath->get_Count() - 1), second->exactEnd);
        EXPECT_EQ(link, crossing->link);
        EXPECT_FALSE(crossing->reverse);
        EXPECT_EQ(link->get_transform(), crossing->first);
        if (merge)
            EXPECT_EQ(Int3::ToVector3(link->GetEndNode()->position), second->exactStart);
        else
            EXPECT_EQ(Int3::ToVector3(second->nodes->At(0)->position), second->exactStart);
    }
    EXPECT_TRUE(corridor->PartsLeft());
    for (int32_t i = 0; i < 4; ++i)
        corridor->NextPart();
    EXPECT_EQ(3, corridor->currentPart);
    EXPECT_EQ(nullptr, corridor->GetCurrentPart());
}

// A path that leaves the navmesh for another graph through a portal link:
// the first run ends on the link's node and is clamped onto its last
// triangle; the other graph's triangles make the second part.
TEST_F(CorridorPathTest, ARunEndingOnAPortalLinkNodeEndsOnItsLastTriangle)
{
    auto* other = static_cast<NavmeshGraph*>(astar->data->AddGraphOfType(System::Type::Of<NavmeshGraph>()));
    GenerateNavmeshFromLists(other, {{10, 0, 0}, {11, 0, 0}, {10, 0, 1}, {11, 0, 1}}, {0, 1, 3, 0, 3, 2});
    auto* portal = ro2ded::New<Link3Node>(astar);
    portal->position = Int3::FromVector3({3, 0, 0.5f});
    auto* path = PointToPointPath::Construct({1.8f, 0, 0.5f}, {10.5f, 0, 0.2f}, nullptr, nullptr);
    searched.push_back(path);
    path->nodePath = ro2ded::New<NodeList>();
    path->nodePath->Add(navmesh->nodes->At(2));
    path->nodePath->Add(portal);
    path->nodePath->Add(other->nodes->At(0));
    path->vectorPath->Clear();
    path->vectorPath->Add({1.8f, 0, 0.5f});
    path->vectorPath->Add({10.5f, 0, 0.2f});
    auto* corridor = ro2ded::New<CorridorPath>();
    for (bool merge : {false, true})
    {
        SCOPED_TRACE(merge);
        EXPECT_EQ("",
                  ManagedRaiseOf([&] { corridor->Initialize(nullptr, path, merge, kSimplificationNone); }).className);
        ASSERT_EQ(2, corridor->parts->get_Count());
        auto* first = ro2ded::As<FunnelCorridor>(corridor->parts->At(0));
        ASSERT_NE(nullptr, first);
        ASSERT_EQ(1, first->nodes->get_Count());
        EXPECT_EQ(navmesh->nodes->At(2), first->nodes->At(0));
        // Triangle 2 spans x 1..2: the end beyond it is brought onto it.
        EXPECT_NEAR(2.0f, first->exactEnd.x, 1e-4f);
        EXPECT_EQ(2, first->left->get_Count());
    }
    TriangleMeshNode::SetNavmeshHolder(static_cast<int32_t>(other->graphIndex), nullptr);
}

TEST_F(CorridorPathTest, BadPathsAndLongLinkRunsAreRefused)
{
    Path* path = Search({0.2f, 0, 0.5f}, {5.8f, 0, 0.5f});
    auto* corridor = ro2ded::New<CorridorPath>();
    corridor->Initialize(nullptr, path, false, kSimplificationNone);
    // An empty path leaves the old parts.
    auto* empty = PointToPointPath::Construct({0, 0, 0}, {1, 0, 0}, nullptr, nullptr);
    searched.push_back(empty);
    empty->nodePath = ro2ded::New<NodeList>();
    ExpectManagedRaise<System::ArgumentException>([&] { corridor->Initialize(nullptr, empty, false, 0); });
    EXPECT_EQ(3, corridor->parts->get_Count());
    // So does one with nodes but no points to start and end at.
    Path* pointless = Search({0.2f, 0, 0.5f}, {5.8f, 0, 0.5f});
    for (bool absent : {false, true})
    {
        pointless->vectorPath->Clear();
        if (absent)
            pointless->vectorPath = nullptr;
        ExpectManagedRaise<System::ArgumentException>([&] { corridor->Initialize(nullptr, pointless, false, 0); });
        EXPECT_EQ(3, corridor->parts->get_Count());
    }
    pointless->vectorPath = ro2ded::New<System::Collections::Generic::List<Vector3>>();

    // A link node followed by two more nodes of its graph.
    empty->nodePath->Add(link->GetStartNode());
    empty->nodePath->Add(link->GetEndNode());
    empty->nodePath->Add(link->GetStartNode());
    EXPECT_NE(std::string::npos,
              ExpectManagedRaise<System::Exception>([&] { corridor->Initialize(nullptr, empty, false, 0); }).find("2"));
    // A lone link node is skipped.
    empty->nodePath->Clear();
    empty->nodePath->Add(link->GetStartNode());
    corridor->Initialize(nullptr, empty, false, 0);
    EXPECT_EQ(0, corridor->parts->get_Count());
}
} // namespace corridor_tests
