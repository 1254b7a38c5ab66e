// Navmesh graphs: welding, winding, shared-edge links, random vertices,
// nearest-node answers and the stored node and vertex records.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "managed/engine/Random.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/IO/BinaryStreams.h"
#include "platform/ro2ded/System/IO/Stream.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/BBTree.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/GraphSerializer.h"
#include "plugins/pathfinding/NavmeshGraph.h"
#include "plugins/pathfinding/TriangleMeshNode.h"
#include "plugins/pathfinding/tests/NavmeshFromLists.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace navmesh_graph_tests
{
using namespace Pathfinding;
using DazazEngine::Vector3;

// Builds small navmesh graphs from literal positions and triangles and checks the resulting
// vertices, nodes, links and search tree, then the queries and the stored forms that rest on them.
// The fixture wires a manager and a graph together by hand, so most tests need no GraphData; those
// that do create it themselves. Generate fills the current graph and NodeAt reads from it, in
// triangle order. AstarPath::active and the navmesh holder table are static, so TearDown has to
// clear what a test left there.
class NavmeshGraphTest : public ::testing::Test
{
protected:
    AstarPath* astar = nullptr;
    NavmeshGraph* graph = nullptr;

    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests")); }
    void SetUp() override
    {
        // Tests hold managed objects in plain C++ pointers, some of them fixture members, so
        // collection stays off until TearDown has dropped the statics.
        ro2ded::DisableCollection();
        astar = ro2ded::New<AstarPath>();
        AstarPath::active = astar;
        graph = ro2ded::New<NavmeshGraph>();
        graph->manager = astar;
        graph->graphIndex = 5;
    }
    void TearDown() override
    {
        // Slot 5 matches the graphIndex given in SetUp; changing one means changing the other.
        TriangleMeshNode::SetNavmeshHolder(5, nullptr);
        AstarPath::active = nullptr;
        AstarPath::threadInfos = nullptr;
        ro2ded::EnableCollection();
    }

    // Works on whatever graph points to at the time, so a test can set graph to one of its own
    // first, as the archive test does.
    void Generate(const std::vector<Vector3>& positions, const std::vector<int32_t>& tris)
    {
        GenerateNavmeshFromLists(graph, positions, tris);
    }
    TriangleMeshNode* NodeAt(int32_t i) { return graph->nodes->Data()[i]; }
};

TEST_F(NavmeshGraphTest, CloseVerticesWeldAndSharedEdgesLinkBothWays)
{
    // Vertices 1 and 4 round to the same millimetre. Triangle 0 runs
    // counter-clockwise seen from above; triangle 1 shares its edge 1-2 the
    // other way round.
    Generate({Vector3{0, 0, 0}, Vector3{1.0001f, 0, 0}, Vector3{0, 0, 1}, Vector3{1, 0, 1}, Vector3{1.0004f, 0, 0}},
             {0, 1, 2, 2, 4, 3});
    // Positions round to whole millimetres: 1.0001 and 1.0004 both become 1000, so five vertices
    // leave four. Entry 4 of the triangle list, given as vertex 4, is then redirected to vertex 1.
    ASSERT_EQ(4, graph->vertices->get_Length());
    EXPECT_TRUE(Int3::Equal(Int3(1000, 0, 0), graph->vertices->Data()[1]));
    EXPECT_EQ(1, graph->triangles->Data()[4]);
    EXPECT_EQ(4, graph->meshSpaceVertices->get_Length());

    TriangleMeshNode* a = NodeAt(0);
    TriangleMeshNode* b = NodeAt(1);
    // Counter-clockwise: corners 0 and 2 swapped.
    EXPECT_EQ(2, a->vertex0);
    EXPECT_EQ(0, a->vertex2);
    EXPECT_EQ(5u, a->GetGraphIndex());
    EXPECT_TRUE(a->IsWalkable());
    ASSERT_EQ(1, a->connections->get_Length());
    ASSERT_EQ(1, b->connections->get_Length());
    EXPECT_EQ(b, a->connections->Data()[0]);
    EXPECT_EQ(a, b->connections->Data()[0]);
    EXPECT_EQ(a->connectionCosts->Data()[0], b->connectionCosts->Data()[0]);
    EXPECT_EQ(static_cast<uint32_t>((a->position - b->position).get_costMagnitude()), a->connectionCosts->Data()[0]);
    // A binary tree with one leaf for each triangle has 2n - 1 boxes: two leaves and a root make
    // 3.
    EXPECT_EQ(2 * 2 - 1, graph->bbTree->count);
    EXPECT_EQ(a, graph->bbTree->QueryInside(Vector3{0.2f, 0, 0.2f}, nullptr));
}

TEST_F(NavmeshGraphTest, EmptyAndDamagedTriangleListsChangeNothingUnsafely)
{
    // Without triangles there are no nodes and no graph vertices, but both positions stay in
    // meshSpaceVertices. The arrays are empty, not null.
    Generate({Vector3{0, 0, 0}, Vector3{1, 0, 0}}, {});
    EXPECT_EQ(0, graph->nodes->get_Length());
    EXPECT_EQ(2, graph->meshSpaceVertices->get_Length());
    EXPECT_EQ(0, graph->vertices->get_Length());

    const std::string message = ExpectManagedRaise<System::ArgumentException>(
        [&] {
            // Three positions allow the indices 0 to 2, so 3 is the first one out of range. The
            // raise must leave nodes as the empty array from the call above.
            Generate({Vector3{0, 0, 0}, Vector3{1, 0, 0}, Vector3{0, 0, 1}}, {0, 1, 3});
        });
    EXPECT_NE(std::string::npos, message.find("Triangle index 3")) << message;
    EXPECT_EQ(0, graph->nodes->get_Length());
}

TEST_F(NavmeshGraphTest, RandomVertexPositionCanDrawEveryVertex)
{
    Generate({Vector3{0, 0, 0}, Vector3{0, 0, 1}, Vector3{1, 0, 0}}, {0, 1, 2});
    // A fixed seed makes the 200 draws the same on each run. If the upper bound were one too low,
    // the last vertex would not turn up and the count would be 2.
    DazazEngine::Random::InitState(17);
    std::set<float> seen;
    for (int i = 0; i < 200; i++)
    {
        const Vector3 v = graph->RandomVertexPosition();
        // Folds a position into one number: the three vertices give 0, 1 and 10, so no two of them
        // are counted as one.
        seen.insert(v.x * 10 + v.z);
    }
    EXPECT_EQ(3u, seen.size());
}

TEST_F(NavmeshGraphTest, ScansWithoutAMeshOrFromAMissingFileKeepTheGraph)
{
    Generate({Vector3{0, 0, 0}, Vector3{0, 0, 1}, Vector3{1, 0, 0}}, {0, 1, 2});
    // The array's identity is compared, not its content, so even a rebuild that gave equal nodes
    // would fail.
    System::ArrayOf<TriangleMeshNode*>* before = graph->nodes;
    graph->ScanInternal(nullptr);
    EXPECT_EQ(before, graph->nodes);
    graph->ScanFromFile(System::String::New("/nonexistent/dir/floor.obj"));
    EXPECT_EQ(before, graph->nodes);
    EXPECT_EQ(nullptr, graph->sourceMesh);
}

TEST_F(NavmeshGraphTest, TheManagersRandomVertexComesFromItsFirstNavmeshGraph)
{
    astar->data = ro2ded::New<GraphData>();
    astar->data->FindGraphTypes();
    EXPECT_EQ((Vector3{}), astar->GetRandomNavmeshVertex());
    auto* added = static_cast<NavmeshGraph*>(astar->data->AddGraphOfType(System::Type::Of<NavmeshGraph>()));
    ASSERT_NE(nullptr, added);
    EXPECT_EQ(added, astar->data->navmeshGraph);
    // No vertices yet: no index is valid, the zero vector.
    EXPECT_EQ((Vector3{}), astar->GetRandomNavmeshVertex());
    // With a single vertex the random choice has one possible result, and 2000 and 3000
    // millimetres come back as 2 and 3 units.
    added->vertices = System::ArrayOf<Int3>::New(1);
    added->vertices->Data()[0] = Int3{2000, 0, 3000};
    EXPECT_EQ((Vector3{2, 0, 3}), astar->GetRandomNavmeshVertex());
}

TEST_F(NavmeshGraphTest, AGraphArchiveKeepsSettingsVerticesNodesAndLinks)
{
    astar->data = ro2ded::New<GraphData>();
    astar->data->FindGraphTypes();
    auto* saved = static_cast<NavmeshGraph*>(astar->data->AddGraphOfType(System::Type::Of<NavmeshGraph>()));
    saved->scale = 2;
    saved->accurateNearestNode = false;
    // Has to run after scale is set and before the nodes are generated; otherwise the vertices
    // would not carry the factor of 2.
    saved->GenerateMatrix();
    graph = saved;
    Generate({Vector3{0, 0, 0}, Vector3{0, 0, 1}, Vector3{1, 0, 0}, Vector3{1, 0, 1}}, {0, 1, 2, 2, 1, 3});
    System::ArrayOf<uint8_t>* bytes = astar->data->SerializeGraphsWith(GraphSerializerOptions::All());

    auto* loadedData = ro2ded::New<GraphData>();
    astar->data = loadedData;
    loadedData->FindGraphTypes();
    loadedData->DeserializeGraphs(bytes);
    NavmeshGraph* loaded = loadedData->navmeshGraph;
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(2.0f, loaded->scale);
    EXPECT_FALSE(loaded->accurateNearestNode);
    ASSERT_EQ(2, loaded->nodes->get_Length());
    // Vertex 3 was given as (1, 0, 1); scaled by 2 and in millimetres it is (2000, 0, 2000), so
    // the stored vertices are the scaled ones.
    EXPECT_TRUE(Int3::Equal(Int3(2000, 0, 2000), loaded->vertices->Data()[3]));
    TriangleMeshNode* a = loaded->nodes->Data()[0];
    TriangleMeshNode* b = loaded->nodes->Data()[1];
    ASSERT_NE(nullptr, a->connections);
    ASSERT_EQ(1, a->connections->get_Length());
    EXPECT_EQ(b, a->connections->Data()[0]);
    // Costs are compared with the graph that was saved, which is still in memory because
    // collection is off.
    EXPECT_EQ(saved->nodes->Data()[0]->connectionCosts->Data()[0], a->connectionCosts->Data()[0]);
    EXPECT_EQ(a, loaded->bbTree->QueryInside(Vector3{0.2f, 0, 0.2f}, nullptr));
    graph = loaded;
}

TEST_F(NavmeshGraphTest, NearestNodesFromTheTreeAndFromTheFullScan)
{
    // Two stacked floors 3 units apart and one triangle off to the side.
    Generate({Vector3{0, 0, 0}, Vector3{0, 0, 1}, Vector3{1, 0, 0}, Vector3{0, 3, 0}, Vector3{0, 3, 1},
              Vector3{1, 3, 0}, Vector3{5, 0, 0}, Vector3{5, 0, 1}, Vector3{6, 0, 0}},
             {0, 1, 2, 3, 4, 5, 6, 7, 8});
    auto* any = NearestNodeConstraint::None();
    const Vector3 onUpper{0.3f, 3.2f, 0.3f};
    // The point is 0.2 above the upper floor and 3.2 above the lower one, so the upper triangle
    // wins and the clamped point drops to y 3.
    NNInfo tree = graph->GetNearest(onUpper, any, nullptr);
    EXPECT_EQ(NodeAt(1), tree.node);
    EXPECT_EQ(NodeAt(1), tree.constrainedNode);
    EXPECT_FLOAT_EQ(3.0f, tree.clampedPosition.y);

    // A graph without tree answers with the full scan in both halves.
    graph->bbTree = nullptr;
    graph->accurateNearestNode = true;
    const NNInfo force = graph->GetNearest(Vector3{5.2f, 0, 0.2f}, any, nullptr);
    EXPECT_EQ(NodeAt(2), force.node);
    EXPECT_EQ(force.node, force.constrainedNode);
    EXPECT_EQ(force.clampedPosition, force.constClampedPosition);

    // The distance limit drops an admitted node too far away.
    NavmeshGraph::RebuildBBTree(graph);
    astar->maxNearestDistance = 1;
    auto* limited = NearestNodeConstraint::None();
    limited->limitDistance = true;
    // At x 3 the point is 2 units from the triangle that starts at x 5 and slightly more from the
    // floors, over the limit of 1. The limit empties the constrained half of the answer; the plain
    // nearest node is still given.
    const NNInfo far = graph->GetNearest(Vector3{3, 0, 0.2f}, limited, nullptr);
    EXPECT_NE(nullptr, far.node);
    EXPECT_EQ(nullptr, far.constrainedNode);

    // No nodes: an error and an empty answer.
    graph->nodes = System::ArrayOf<TriangleMeshNode*>::New(0);
    EXPECT_EQ(nullptr, graph->GetNearest(onUpper, any, nullptr).node);
}

TEST_F(NavmeshGraphTest, TheNonAccurateScanPrefersTheTriangleUnderThePoint)
{
    // A floor 3 units below the point and a triangle at the point's height
    // whose centre lies 2 units away in XZ.
    Generate(
        {Vector3{0, 0, 0}, Vector3{0, 0, 1}, Vector3{1, 0, 0}, Vector3{2, 3, 0}, Vector3{2, 3, 1}, Vector3{3, 3, 0}},
        {0, 1, 2, 3, 4, 5});
    const Vector3 p{0.333f, 3, 0.333f};
    struct Case
    {
        bool accurate;
        int32_t expected;
    };
    // Not accurate: 3000 (height above the floor) against 4,000,000 (squared
    // integer distance); accurate: 9 against about 2.8 in world units.
    for (const Case c : {Case{false, 0}, Case{true, 1}})
    {
        // In the accurate case the gap to the second triangle is 2 - 0.333 = 1.667 in x, squared
        // about 2.8, while the floor 3 units below counts 9. With no constraint set, both halves
        // of the answer must name the same node.
        const NNInfo both =
            NavmeshGraph::GetNearestForceBoth(graph, graph->nodes, p, NearestNodeConstraint::None(), c.accurate);
        EXPECT_EQ(NodeAt(c.expected), both.node) << c.accurate;
        EXPECT_EQ(NodeAt(c.expected), both.constrainedNode) << c.accurate;
    }
}

TEST_F(NavmeshGraphTest, StoredRecordsRoundTripAndBadIndicesAreRefused)
{
    Generate({Vector3{0, 0, 0}, Vector3{0, 0, 1}, Vector3{1, 0, 0}, Vector3{1, 0, 1}}, {0, 1, 2, 2, 1, 3});
    auto* stream = ro2ded::New<System::IO::MemoryStream>();
    auto* ctx = ro2ded::New<GraphBinaryContext>();
    ctx->writer = ro2ded::New<System::IO::BinaryWriter>(static_cast<System::IO::Stream*>(stream));
    ctx->reader = ro2ded::New<System::IO::BinaryReader>(static_cast<System::IO::Stream*>(stream));
    ctx->graphIndex = 5;
    graph->SerializeExtraInfo(ctx);
    // Writer and reader share one stream and its position, so it must be rewound between writing
    // and reading.
    stream->set_Position(0);

    auto* loaded = ro2ded::New<NavmeshGraph>();
    loaded->manager = astar;
    loaded->DeserializeExtraInfo(ctx);
    ASSERT_EQ(2, loaded->nodes->get_Length());
    ASSERT_EQ(4, loaded->vertices->get_Length());
    EXPECT_TRUE(Int3::Equal(NodeAt(1)->position, loaded->nodes->Data()[1]->position));
    EXPECT_EQ(NodeAt(1)->vertex2, loaded->nodes->Data()[1]->vertex2);
    EXPECT_EQ(loaded->nodes->Data()[0], loaded->bbTree->QueryInside(Vector3{0.1f, 0, 0.1f}, nullptr));

    // A node naming vertex 9 of 4 is refused with a clear message.
    stream->set_Position(stream->get_Length() - 4);
    ctx->writer->Write(int32_t(9));
    stream->set_Position(0);
    auto* damaged = ro2ded::New<NavmeshGraph>();
    damaged->manager = astar;
    const std::string message =
        ExpectManagedRaise<System::InvalidOperationException>([&] { damaged->DeserializeExtraInfo(ctx); });
    // The refusal comes before the new graph gets its nodes, so a caller that catches it is not
    // left with half-loaded ones.
    EXPECT_EQ(nullptr, damaged->nodes);
    EXPECT_NE(std::string::npos, message.find("names vertex 9 of 4")) << message;

    // Nothing to store: exactly two -1 values, read back as an empty graph.
    auto* empty = ro2ded::New<System::IO::MemoryStream>();
    ctx->writer = ro2ded::New<System::IO::BinaryWriter>(static_cast<System::IO::Stream*>(empty));
    ctx->reader = ro2ded::New<System::IO::BinaryReader>(static_cast<System::IO::Stream*>(empty));
    // A new graph has neither vertices nor nodes. Two 32-bit values make the 8 bytes expected
    // below.
    ro2ded::New<NavmeshGraph>()->SerializeExtraInfo(ctx);
    EXPECT_EQ(8, empty->get_Length());
    empty->set_Position(0);
    auto* none = ro2ded::New<NavmeshGraph>();
    none->DeserializeExtraInfo(ctx);
    EXPECT_EQ(0, none->nodes->get_Length());

    // Counts the data cannot hold are refused before allocating.
    auto* huge = ro2ded::New<System::IO::MemoryStream>();
    ctx->writer = ro2ded::New<System::IO::BinaryWriter>(static_cast<System::IO::Stream*>(huge));
    ctx->reader = ro2ded::New<System::IO::BinaryReader>(static_cast<System::IO::Stream*>(huge));
    // The stream ends after these two counts, so the records they promise are not there, and the
    // larger count alone would ask for 100 million entries.
    ctx->writer->Write(int32_t(1));
    ctx->writer->Write(int32_t(100000000));
    huge->set_Position(0);
    ExpectManagedRaise<System::InvalidOperationException>([&]
                                                          { ro2ded::New<NavmeshGraph>()->DeserializeExtraInfo(ctx); });
}
} // namespace navmesh_graph_tests
