// Triangle nodes: corners from their graph's vertex holder, containment and
// closest points in XZ, portals over shared edges, search through a strip.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/PathNode.h"
#include "plugins/pathfinding/PointToPointPath.h"
#include "plugins/pathfinding/SearchContext.h"
#include "plugins/pathfinding/TriangleMeshNode.h"
#include "plugins/pathfinding/recast/NavmeshTile.h"
#include "plugins/pathfinding/recast/RecastGraph.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace triangle_mesh_node_tests
{
using namespace Pathfinding;
using DazazEngine::Vector3;
using System::Collections::Generic::List;

// A vertex holder over a plain corner array.
struct CornerStore : System::Object
{
    System::ArrayOf<Int3>* corners = nullptr;

    Int3 GetVertexOwn(int32_t i) { return corners->Data()[i]; }
    int32_t GetVertexArrayIndexOwn(int32_t i) { return i + 100; }
    Int2 GetTileCoordinatesOwn(int32_t) { return Int2(0, 0); }

    static void DefineClass(ro2ded::ClassBuilder<CornerStore>& c)
    {
        c.Name("PathfindingTests.dll", "PathfindingTests", "CornerStore")
            .Constructor<>()
            .Implements<NavmeshVertexSource>()
            .Override(NavmeshVertexSource::GetVertexSlot, &CornerStore::GetVertexOwn)
            .Override(NavmeshVertexSource::GetVertexArrayIndexSlot, &CornerStore::GetVertexArrayIndexOwn)
            .Override(NavmeshVertexSource::GetTileCoordinatesSlot, &CornerStore::GetTileCoordinatesOwn);
    }
};

// A path that halves every step it is asked to cost specially.
struct HalvingPath : PointToPointPath
{
    uint32_t HalveOwn(GraphNode*, GraphNode*, uint32_t cost) { return cost / 2; }

    static void DefineClass(ro2ded::ClassBuilder<HalvingPath>& c)
    {
        c.Name("PathfindingTests.dll", "PathfindingTests", "HalvingPath")
            .Parent<PointToPointPath>()
            .Constructor<>()
            .Override(GetConnectionSpecialCostSlot, &HalvingPath::HalveOwn);
    }
};

class TriangleMeshNodeTest : public ::testing::Test
{
protected:
    AstarPath* astar = nullptr;
    CornerStore* store = nullptr;

    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests")); }
    void SetUp() override
    {
        ro2ded::DisableCollection();
        ro2ded::DefineClasses<CornerStore>();
        ro2ded::DefineClasses<HalvingPath>();
        astar = ro2ded::New<AstarPath>();
        store = ro2ded::New<CornerStore>();
        // Clockwise seen from above: 0 (0,0), 1 (0,1000), 2 (1000,0), 3 (1000,1000).
        const std::vector<Int3> corners = {Int3{0, 0, 0}, Int3{0, 0, 1000}, Int3{1000, 0, 0}, Int3{1000, 0, 1000}};
        store->corners = System::ArrayOf<Int3>::New(static_cast<int32_t>(corners.size()));
        for (size_t i = 0; i < corners.size(); i++)
            store->corners->Data()[i] = corners[i];
        TriangleMeshNode::SetNavmeshHolder(3, store);
    }
    void TearDown() override
    {
        TriangleMeshNode::SetNavmeshHolder(3, nullptr);
        AstarPath::threadInfos = nullptr;
        ro2ded::EnableCollection();
    }

    TriangleMeshNode* Node(int32_t a, int32_t b, int32_t c, uint32_t graph = 3)
    {
        auto* node = ro2ded::New<TriangleMeshNode>(astar);
        node->SetGraphIndex(graph);
        node->vertex0 = a;
        node->vertex1 = b;
        node->vertex2 = c;
        if (graph == 3)
            node->UpdatePositionFromVertices();
        return node;
    }
};

TEST_F(TriangleMeshNodeTest, CornersComeFromTheGraphsHolder)
{
    TriangleMeshNode* t = Node(0, 1, 2);
    EXPECT_EQ(3, t->GetVertexCount());
    EXPECT_EQ(2, t->GetVertexIndex(7));
    EXPECT_TRUE(Int3::Equal(Int3(0, 0, 1000), t->GetVertex(1)));
    EXPECT_EQ(102, t->GetVertexArrayIndex(2));
    EXPECT_TRUE(Int3::Equal(Int3(333, 0, 333), t->position));

    // A graph slot never registered and one past the table both fail loudly.
    TriangleMeshNode* stray = Node(0, 1, 2, 1);
    ExpectManagedRaise<System::NullReferenceException>([&] { stray->GetVertex(0); });
    TriangleMeshNode* beyond = Node(0, 1, 2, 200);
    ExpectManagedRaise<System::IndexOutOfRangeException>([&] { beyond->GetVertex(0); });
}

TEST_F(TriangleMeshNodeTest, ContainsPointCountsEdgesAndCorners)
{
    TriangleMeshNode* t = Node(0, 1, 2);
    struct Case
    {
        Int3 p;
        bool inside;
    };
    const Case cases[] = {
        {Int3{0, 5, 0}, true},     {Int3{1000, 0, 0}, true},   {Int3{500, 0, 500}, true}, {Int3{0, 0, 400}, true},
        {Int3{200, 9, 200}, true}, {Int3{501, 0, 500}, false}, {Int3{-1, 0, 400}, false}, {Int3{300, 0, -1}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.inside, t->ContainsPoint(c.p)) << c.p.x << "," << c.p.z;
}

TEST_F(TriangleMeshNodeTest, ClosestPointInXZUsesTheFirstOutsideEdge)
{
    TriangleMeshNode* t = Node(0, 1, 2);
    // Inside: the query comes back untouched.
    const Vector3 inside{0.2f, 7.25f, 0.3f};
    EXPECT_EQ(inside, t->ClosestPointOnNodeXZ(inside));
    // Outside edge 0 (x = 0) only: projected onto it, height rounded.
    Vector3 q = t->ClosestPointOnNodeXZ(Vector3{-1, 2.0004f, 0.5f});
    EXPECT_FLOAT_EQ(0.0f, q.x);
    EXPECT_FLOAT_EQ(0.5f, q.z);
    EXPECT_FLOAT_EQ(2.0f, q.y);
    // Outside edge 0 and edge 1: edge 0 wins, clamped to its end, although
    // the long edge is nearer.
    q = t->ClosestPointOnNodeXZ(Vector3{-0.1f, 0, 3});
    EXPECT_FLOAT_EQ(0.0f, q.x);
    EXPECT_FLOAT_EQ(1.0f, q.z);
    // The 3D form reaches the solid triangle.
    q = t->ClosestPointOnNode(Vector3{0.2f, 4, 0.2f});
    EXPECT_FLOAT_EQ(0.0f, q.y);
}

TEST_F(TriangleMeshNodeTest, PortalsAreTheSharedEdgeInThisNodesDirection)
{
    TriangleMeshNode* a = Node(0, 1, 2);
    TriangleMeshNode* b = Node(2, 1, 3);
    auto* left = ro2ded::New<List<Vector3>>();
    auto* right = ro2ded::New<List<Vector3>>();
    int32_t edgeA = -2, edgeB = -2;
    ASSERT_TRUE(a->TryGetPortal(b, left, right, false, edgeA, edgeB));
    EXPECT_EQ(1, edgeA);
    EXPECT_EQ(0, edgeB);
    ASSERT_EQ(1, left->get_Count());
    EXPECT_EQ((Vector3{0, 0, 1}), left->get_Item(0));
    EXPECT_EQ((Vector3{1, 0, 0}), right->get_Item(0));
    EXPECT_EQ(0, b->SharedEdge(a));

    // Backwards asks for no points; a node with no shared edge has no portal;
    // a node of another graph never has one.
    EXPECT_TRUE(a->TryGetPortal(b, left, right, true, edgeA, edgeB));
    EXPECT_EQ(-1, edgeA);
    TriangleMeshNode* apart = Node(3, 3, 3);
    EXPECT_FALSE(a->TryGetPortal(apart, left, right, false, edgeA, edgeB));
    EXPECT_EQ(-1, edgeB);
    EXPECT_FALSE(a->TryGetPortal(Node(2, 1, 3, 1), left, right, false, edgeA, edgeB));
    EXPECT_EQ(1, left->get_Count());
}
// String pulling asks for corners without lists: the same answer as the
// portal lists get, for a neighbour either way round, no neighbour and a
// node of another graph.
TEST_F(TriangleMeshNodeTest, PortalCornersMatchThePortalLists)
{
    TriangleMeshNode* a = Node(0, 1, 2);
    TriangleMeshNode* b = Node(2, 1, 3);
    const struct
    {
        TriangleMeshNode* from;
        TriangleMeshNode* to;
        bool found;
    } cases[] = {{a, b, true}, {b, a, true}, {a, Node(3, 3, 3), false}, {a, Node(2, 1, 3, 1), false}};
    for (const auto& c : cases)
    {
        auto* left = ro2ded::New<List<Vector3>>();
        auto* right = ro2ded::New<List<Vector3>>();
        int32_t edgeA = -2, edgeB = -2;
        Vector3 l{9, 9, 9}, r{9, 9, 9};
        ASSERT_EQ(c.found, c.from->TryGetPortal(c.to, left, right, false, edgeA, edgeB));
        ASSERT_EQ(c.found, c.from->PortalCorners(c.to, l, r));
        if (!c.found)
            continue;
        EXPECT_EQ(left->get_Item(0), l);
        EXPECT_EQ(right->get_Item(0), r);
    }
}

// A step that leaves or reaches a specially marked record (the start or end
// node of a point path) is costed by the path; any other step keeps the
// connection's cost.
TEST_F(TriangleMeshNodeTest, StepsTouchingAMarkedRecordAreCostedByThePath)
{
    auto* context = ro2ded::New<SearchContext>(0, 1);
    AstarPath::threadInfos = System::ArrayOf<PathThreadInfo>::New(1);
    AstarPath::threadInfos->Data()[0] = PathThreadInfo(0, astar, context);
    auto* path = ro2ded::New<HalvingPath>();
    path->tagPenalties = System::ArrayOf<int32_t>::New(32);
    const struct
    {
        bool fromMarked;
        bool toMarked;
        uint32_t cost;
    } cases[] = {{false, false, 1000}, {true, false, 500}, {false, true, 500}, {true, true, 500}};
    uint16_t search = 1;
    for (const auto& c : cases)
    {
        TriangleMeshNode* a = Node(0, 1, 2);
        TriangleMeshNode* b = Node(2, 1, 3);
        a->SetWalkable(true);
        b->SetWalkable(true);
        a->AddConnection(b, 1000);
        context->pathId = ++search;
        PathNode& from = context->GetPathNode(a);
        from.node = a;
        from.pathId = search;
        from.parent = nullptr;
        from.G = 0;
        from.SetMark2(c.fromMarked);
        PathNode& to = context->GetPathNode(b);
        to.SetMark2(c.toMarked);
        a->Expand(path, from, context);
        ASSERT_EQ(search, to.pathId) << "opened";
        EXPECT_EQ(c.cost, to.GetCost()) << c.fromMarked << " " << c.toMarked;
        EXPECT_EQ(c.cost, to.G);
    }
}

// Triangles of two tiles of a tiled graph have different vertices along
// their common border: the portal is where their border edges overlap, in
// this node's edge direction. Tiles that touch at a corner are taken along
// x; tiles that do not touch have no portal.
TEST_F(TriangleMeshNodeTest, PortalsAcrossTilesAreTheOverlapOfTheirBorderEdges)
{
    auto* recast = ro2ded::New<RecastGraph>();
    recast->tileXCount = 4;
    recast->tileZCount = 2;
    recast->tiles = System::ArrayOf<NavmeshTile*>::New(8);
    const auto tileWith = [&](int32_t tx, int32_t tz, std::vector<Int3> verts)
    {
        auto* tile = ro2ded::New<NavmeshTile>();
        tile->x = tx;
        tile->z = tz;
        tile->verts = System::ArrayOf<Int3>::New(static_cast<int32_t>(verts.size()));
        for (size_t i = 0; i < verts.size(); i++)
            tile->verts->Data()[i] = verts[i];
        const int32_t index = tx + tz * recast->tileXCount;
        recast->tiles->Data()[index] = tile;
        return index << 12;
    };
    // Tile (0, 0): its edge 1 runs down x = 1 from z = 1 to z = 0.
    const int32_t t00 = tileWith(0, 0, {Int3{0, 0, 0}, Int3{1000, 0, 1000}, Int3{1000, 0, 0}});
    // The same neighbour triangle, edge 0 up x = 1 from z = 0.2 to z = 1.4,
    // in a tile beside (1, 0), touching at a corner (1, 1) and apart (3, 0);
    // and one in (1, 0) whose nearest edge lies at x = 1.5.
    const std::vector<Int3> facing = {Int3{1000, 0, 200}, Int3{1000, 0, 1400}, Int3{2000, 0, 800}};
    std::vector<Int3> beside = facing;
    beside.insert(beside.end(), {Int3{1500, 0, 0}, Int3{1500, 0, 1000}, Int3{2000, 0, 0}});
    const int32_t t10 = tileWith(1, 0, beside);
    const int32_t t11 = tileWith(1, 1, facing);
    const int32_t t30 = tileWith(3, 0, facing);
    const int32_t t10b = t10 + 3;
    TriangleMeshNode::SetNavmeshHolder(3, recast);
    TriangleMeshNode* a = Node(t00, t00 + 1, t00 + 2);

    const struct
    {
        int32_t tile;
        bool found;
        int32_t edgeA, edgeB;
        Vector3 left, right;
    } cases[] = {
        {t10, true, 1, 0, Vector3{1, 0, 1}, Vector3{1, 0, 0.2f}},
        {t11, true, 1, 0, Vector3{1, 0, 1}, Vector3{1, 0, 0.2f}},
        {t10b, false, -1, -1, Vector3{}, Vector3{}},
    };
    for (const auto& c : cases)
    {
        TriangleMeshNode* b = Node(c.tile, c.tile + 1, c.tile + 2);
        auto* left = ro2ded::New<List<Vector3>>();
        auto* right = ro2ded::New<List<Vector3>>();
        int32_t edgeA = -2, edgeB = -2;
        EXPECT_TRUE(a->TryGetPortal(b, left, right, false, edgeA, edgeB)) << "tile " << (c.tile >> 12);
        EXPECT_EQ(c.edgeA, edgeA) << "tile " << (c.tile >> 12);
        EXPECT_EQ(c.edgeB, edgeB) << "tile " << (c.tile >> 12);
        ASSERT_EQ(c.found ? 1 : 0, left->get_Count()) << "tile " << (c.tile >> 12);
        ASSERT_EQ(c.found ? 1 : 0, right->get_Count()) << "tile " << (c.tile >> 12);
        if (!c.found)
            continue;
        EXPECT_NEAR(c.left.z, left->get_Item(0).z, 1e-6f);
        EXPECT_NEAR(c.left.x, left->get_Item(0).x, 1e-6f);
        EXPECT_NEAR(c.right.z, right->get_Item(0).z, 1e-6f);
        EXPECT_NEAR(c.right.x, right->get_Item(0).x, 1e-6f);
    }

    TriangleMeshNode* far = Node(t30, t30 + 1, t30 + 2);
    auto* left = ro2ded::New<List<Vector3>>();
    auto* right = ro2ded::New<List<Vector3>>();
    int32_t edgeA = -2, edgeB = -2;
    const std::string message =
        ExpectManagedRaise<System::Exception>([&] { a->TryGetPortal(far, left, right, false, edgeA, edgeB); });
    EXPECT_NE(std::string::npos, message.find("(0, 0) and (3, 0)")) << message;
    EXPECT_EQ(-1, edgeA);
    EXPECT_EQ(-1, edgeB);
    EXPECT_EQ(0, left->get_Count());
}
} // namespace triangle_mesh_node_tests
