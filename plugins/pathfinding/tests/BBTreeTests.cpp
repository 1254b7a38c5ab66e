// Box tree over mesh nodes: building, inserting and the nearest-node queries,
// checked against plain scans over the same triangles.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/BBTree.h"
#include "plugins/pathfinding/MeshNode.h"
#include "plugins/pathfinding/PolygonMath.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace bbtree_tests
{
using namespace Pathfinding;
using DazazEngine::Vector3;

// A triangle node with its corners stored on it; its position is the centre.
struct TriangleDouble : MeshNode
{
    // Int3 units, 1000 to a world unit: a corner at 6000 lies at 6.0 once converted with
    // ToVector3.
    Int3 a, b, c;

    TriangleDouble() = default;
    explicit TriangleDouble(AstarPath* astar) : MeshNode(astar) {}

    Int3 GetVertexOwn(int32_t i) { return i == 0 ? a : i == 1 ? b : c; }
    int32_t GetVertexCountOwn() { return 3; }
    void ExpandOwn(Path*, PathNode&, SearchContext*) {}
    Vector3 ClosestOwn(Vector3 p)
    {
        return PolygonMath::ClosestPointOnTriangle(Int3::ToVector3(a), Int3::ToVector3(b), Int3::ToVector3(c), p);
    }
    Vector3 ClosestXZOwn(Vector3 p)
    {
        Vector3 va = Int3::ToVector3(a), vb = Int3::ToVector3(b), vc = Int3::ToVector3(c);
        // Lifting the corners to p's height makes the triangle flat at p, so the distance from p
        // to the result has no vertical part. The XZ scan relies on this.
        va.y = vb.y = vc.y = p.y;
        return PolygonMath::ClosestPointOnTriangle(va, vb, vc, p);
    }

    // The Own methods are plain C++ members, so a call through a MeshNode slot reaches them
    // because of the overrides bound here. SetUp has to register the class before Triangle creates
    // a node.
    static void DefineClass(ro2ded::ClassBuilder<TriangleDouble>& cb)
    {
        cb.Name("PathfindingTests.dll", "PathfindingTests", "TriangleDouble")
            .Parent<MeshNode>()
            .Constructor<>()
            .Override(GetVertexSlot, &TriangleDouble::GetVertexOwn)
            .Override(GetVertexCountSlot, &TriangleDouble::GetVertexCountOwn)
            .Override(ExpandSlot, &TriangleDouble::ExpandOwn)
            .Override(ClosestPointOnNodeSlot, &TriangleDouble::ClosestOwn)
            .Override(ClosestPointOnNodeXZSlot, &TriangleDouble::ClosestXZOwn);
    }
};

class BBTreeTest : public ::testing::Test
{
protected:
    AstarPath* astar = nullptr;

    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests")); }
    // Collection stays off until TearDown, so nodes that a test holds in nothing but a std::vector
    // cannot be collected midway. Each test gets a fresh AstarPath, which Triangle hands to its
    // nodes.
    void SetUp() override
    {
        ro2ded::DisableCollection();
        ro2ded::DefineClasses<TriangleDouble>();
        astar = ro2ded::New<AstarPath>();
    }
    void TearDown() override
    {
        // threadInfos is static and would otherwise carry over into the next test.
        AstarPath::threadInfos = nullptr;
        ro2ded::EnableCollection();
    }

    TriangleDouble* Triangle(Int3 a, Int3 b, Int3 c)
    {
        auto* node = ro2ded::New<TriangleDouble>(astar);
        node->a = a;
        node->b = b;
        node->c = c;
        // Integer division drops the remainder: corners at x 0, 1000 and 1000 give a centre of
        // 666.
        node->position = Int3{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
        return node;
    }
    static System::ArrayOf<MeshNode*>* Array(const std::vector<TriangleDouble*>& nodes)
    {
        auto* out = System::ArrayOf<MeshNode*>::New(static_cast<int32_t>(nodes.size()));
        for (size_t i = 0; i < nodes.size(); i++)
            out->Data()[i] = nodes[i];
        return out;
    }
    // A field of triangles, two per cell of a size x size grid, 1000 units a cell.
    std::vector<TriangleDouble*> Field(int32_t size, std::mt19937& rng)
    {
        std::uniform_int_distribution<int32_t> height(0, 2000);
        std::vector<TriangleDouble*> out;
        for (int32_t x = 0; x < size; x++)
            for (int32_t z = 0; z < size; z++)
            {
                // One height for the whole cell keeps both of its triangles level. Neighbouring
                // cells usually differ, so the field has steps, and the nearest node in 3D need
                // not be the nearest one in XZ.
                const int32_t y = height(rng);
                const Int3 p00{x * 1000, y, z * 1000}, p10{x * 1000 + 1000, y, z * 1000};
                const Int3 p01{x * 1000, y, z * 1000 + 1000}, p11{x * 1000 + 1000, y, z * 1000 + 1000};
                // The two halves share the diagonal from p00 to p11 and do not overlap in XZ. A
                // field of size 8 holds 2 * 8 * 8 = 128 triangles.
                out.push_back(Triangle(p00, p11, p10));
                out.push_back(Triangle(p00, p01, p11));
            }
        return out;
    }
    static float Sqr(Vector3 a, Vector3 b)
    {
        return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z);
    }
};

TEST_F(BBTreeTest, ColocatedNodesFallBackToTheMiddleSplit)
{
    // Same centre for all three: neither axis partitions them.
    std::vector<TriangleDouble*> nodes;
    // Each triangle is one unit wider than the last, so their boxes differ although their centres
    // do not.
    for (int i = 0; i < 3; i++)
        nodes.push_back(Triangle(Int3{-1000 - i, 0, -1000}, Int3{0, 0, 2000 + i}, Int3{1000 + i, 0, -1000}));
    // The centres already truncate to zero (for i = 2, z is (-1000 + 2002 - 1000) / 3 = 0).
    // Setting them keeps the case independent of the corner numbers.
    for (auto* n : nodes)
        n->position = Int3{0, 0, 0};
    auto* tree = ro2ded::New<BBTree>();
    auto* input = Array(nodes);
    tree->RebuildFrom(input);
    // Three leaves and the two boxes that join them: 2 * 3 - 1.
    ASSERT_EQ(5, tree->count);
    const BBTreeBox* b = tree->boxes->Data();
    // Depth first, parent before children: root, leaf of node 0, then the pair.
    EXPECT_EQ(nullptr, b[0].node);
    EXPECT_EQ(1, b[0].left);
    EXPECT_EQ(2, b[0].right);
    EXPECT_EQ(nodes[0], b[1].node);
    EXPECT_EQ(3, b[2].left);
    EXPECT_EQ(4, b[2].right);
    // The root's bounds come from the widest triangle, i = 2: -1000 - 2 and 2000 + 2. The
    // rectangle's y axis holds the nodes' z.
    EXPECT_EQ(-1002, b[0].rect.xmin);
    EXPECT_EQ(2002, b[0].rect.ymax);
    // The caller's array keeps its order.
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(nodes[i], input->Data()[i]);

    tree->RebuildFrom(System::ArrayOf<MeshNode*>::New(0));
    EXPECT_EQ(0, tree->count);
    EXPECT_EQ(0.0f, tree->GetSize().m_Width);

    // No array at all: the null reference a script gets, over an emptied tree.
    tree->RebuildFrom(input);
    // The tree has to be full again here, or the zero count after the raise would not show that
    // the failed call had emptied it.
    ASSERT_NE(0, tree->count);
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([&] { tree->RebuildFrom(nullptr); }).className);
    EXPECT_EQ(0, tree->count);
}

TEST_F(BBTreeTest, InsertTurnsALeafIntoABoxOverTheNewAndACopyOfTheOld)
{
    auto* tree = ro2ded::New<BBTree>();
    TriangleDouble* first = Triangle(Int3{0, 0, 0}, Int3{0, 0, 1000}, Int3{1000, 0, 0});
    TriangleDouble* second = Triangle(Int3{5000, 0, 5000}, Int3{5000, 0, 6000}, Int3{6000, 0, 5000});
    tree->Insert(first);
    ASSERT_EQ(1, tree->count);
    EXPECT_EQ(first, tree->boxes->Data()[0].node);

    tree->Insert(second);
    ASSERT_EQ(3, tree->count);
    // Fetched after the second insert, because inserting can grow the array.
    const BBTreeBox* b = tree->boxes->Data();
    EXPECT_EQ(nullptr, b[0].node);
    EXPECT_EQ(1, b[0].left);
    EXPECT_EQ(2, b[0].right);
    EXPECT_EQ(second, b[1].node);
    EXPECT_EQ(first, b[2].node);
    // The union of both triangles: 0..1000 and 5000..6000 on each axis.
    EXPECT_TRUE(IntRect::Equal(IntRect(0, 0, 6000, 6000), b[0].rect));
    const DazazEngine::Rect size = tree->GetSize();
    EXPECT_FLOAT_EQ(6.0f, size.m_Width);

    // Many inserts grow the array and keep every node findable.
    std::mt19937 rng(7);
    std::vector<TriangleDouble*> field = Field(6, rng);
    for (auto* n : field)
        tree->Insert(n);
    // The field also covers the first two triangles, which lie at height 0. The centre (0.666,
    // 0.333) of a field triangle is inside the first one too, as 0.666 + 0.333 is below 1, so the
    // query has to tell them apart by height.
    for (auto* n : field)
        EXPECT_EQ(n, tree->QueryInside(Int3::ToVector3(n->position), nullptr));
}

TEST_F(BBTreeTest, StackedTrianglesAnswerTheOneNearestInHeight)
{
    TriangleDouble* low = Triangle(Int3{0, 0, 0}, Int3{0, 0, 3000}, Int3{3000, 0, 0});
    TriangleDouble* high = Triangle(Int3{0, 3000, 0}, Int3{0, 3000, 3000}, Int3{3000, 3000, 0});
    auto* tree = ro2ded::New<BBTree>();
    tree->RebuildFrom(Array({low, high}));
    // Inside both outlines, since 1 + 1 is below 3. It is 2.5 above the lower triangle and 0.5
    // below the upper one.
    const Vector3 p{1, 2.5f, 1};
    NNInfo info = tree->Query(p, nullptr);
    EXPECT_EQ(high, info.node);
    EXPECT_EQ(high, info.constrainedNode);
    EXPECT_FLOAT_EQ(3.0f, info.clampedPosition.y);

    // An unsuitable upper triangle leaves the lower as the constrained answer.
    auto* walkable = ro2ded::New<NearestNodeConstraint>();
    walkable->testWalkability = true;
    walkable->requiredWalkable = true;
    low->SetWalkable(true);
    high->SetWalkable(false);
    info = tree->Query(p, walkable);
    // The plain answer ignores the constraint; constrainedNode is the one that honours it.
    EXPECT_EQ(high, info.node);
    EXPECT_EQ(low, info.constrainedNode);
    EXPECT_EQ(low, tree->QueryInside(p, walkable));
    // Outside both outlines QueryInside gives null and does not fall back to the closest node.
    EXPECT_EQ(nullptr, tree->QueryInside(Vector3{10, 0, 10}, nullptr));
}

TEST_F(BBTreeTest, ClosestQueriesAgreeWithAnExhaustiveScan)
{
    std::mt19937 rng(12345);
    std::vector<TriangleDouble*> field = Field(8, rng);
    auto* tree = ro2ded::New<BBTree>();
    tree->RebuildFrom(Array(field));
    // 128 leaves need 127 joining boxes, 255 in all.
    ASSERT_EQ(2 * static_cast<int32_t>(field.size()) - 1, tree->count);
    // The field spans 0..8, so points also fall up to 3 units outside it on each side.
    std::uniform_real_distribution<float> coord(-3.0f, 11.0f);
    for (int q = 0; q < 200; q++)
    {
        // A braced list is evaluated left to right, so the fixed seed gives the same points on
        // each run. The heights run from -0.9 to 3.3, around the field's 0..2.
        const Vector3 p{coord(rng), coord(rng) * 0.3f, coord(rng)};
        float best = std::numeric_limits<float>::infinity();
        float bestXZ = std::numeric_limits<float>::infinity();
        for (auto* n : field)
        {
            best = std::min(best, std::sqrt(Sqr(n->ClosestOwn(p), p)));
            bestXZ = std::min(bestXZ, std::sqrt(Sqr(n->ClosestXZOwn(p), p)));
        }
        // This overload does not take distance as a limit: the search finds a node although the
        // value passed in is 0.
        float distance = 0;
        NNInfo info = tree->QueryClosest(p, nullptr, distance);
        ASSERT_NE(nullptr, info.constrainedNode);
        EXPECT_EQ(nullptr, info.node);
        EXPECT_NEAR(best, distance, 1e-4f);
        EXPECT_NEAR(best, std::sqrt(Sqr(info.constClampedPosition, p)), 1e-4f);

        // Here the value passed in is the distance to beat, so it starts at infinity.
        float distanceXZ = std::numeric_limits<float>::infinity();
        [[maybe_unused]] const NNInfo xz = tree->QueryClosestXZ(p, nullptr, distanceXZ, NNInfo());
        EXPECT_NEAR(bestXZ, distanceXZ, 1e-4f);

        // The radius is exclusive. With exactly best, the nearest node would not lie strictly
        // within it, hence the small margin.
        const NNInfo circle = tree->QueryCircle(p, best + 0.01f, nullptr);
        ASSERT_NE(nullptr, circle.node);
        // Distances are compared and not nodes, because two triangles that share an edge can be
        // equally near.
        EXPECT_NEAR(best, std::sqrt(Sqr(static_cast<TriangleDouble*>(circle.node)->ClosestOwn(p), p)), 1e-4f);
        // Positions are the nodes' own after the search.
        EXPECT_EQ(Int3::ToVector3(circle.node->position), circle.clampedPosition);
    }
}

TEST_F(BBTreeTest, CircleAndClosestLimitsAreStrict)
{
    TriangleDouble* t = Triangle(Int3{0, 0, 0}, Int3{0, 0, 1000}, Int3{1000, 0, 0});
    TriangleDouble* u = Triangle(Int3{9000, 0, 9000}, Int3{9000, 0, 9500}, Int3{9500, 0, 9000});
    auto* tree = ro2ded::New<BBTree>();
    EXPECT_EQ(nullptr, tree->QueryCircle(Vector3{}, 5, nullptr).node);
    float distance = 0;
    EXPECT_EQ(nullptr, tree->QueryClosest(Vector3{}, nullptr, distance).constrainedNode);
    // An empty tree overwrites the 0 passed in with infinity.
    EXPECT_TRUE(std::isinf(distance));

    tree->RebuildFrom(Array({t, u}));
    // Radius zero: nothing lies strictly within it, not even the node under p.
    EXPECT_EQ(nullptr, tree->QueryCircle(Vector3{0.2f, 0, 0.2f}, 0, nullptr).node);
    const NNInfo all = tree->QueryCircle(Vector3{100, 0, 100}, std::numeric_limits<float>::infinity(), nullptr);
    EXPECT_EQ(u, all.node);

    // A previous answer closer than anything here is kept.
    NNInfo previous;
    previous.constrainedNode = t;
    // Both a limit and a result: it goes in as the previous answer's distance and comes out as the
    // best one. The nearest point of u to (12, 12) is (9.25, 9.25), about 3.89 away, so 0.5 stands
    // and 5 is beaten.
    float kept = 0.5f;
    EXPECT_EQ(t, tree->QueryClosest(Vector3{12, 0, 12}, nullptr, kept, previous).constrainedNode);
    EXPECT_FLOAT_EQ(0.5f, kept);
    // One farther than a node here is beaten.
    kept = 5;
    EXPECT_EQ(u, tree->QueryClosest(Vector3{12, 0, 12}, nullptr, kept, previous).constrainedNode);
    EXPECT_LT(kept, 5);

    // Upper bounds are inclusive.
    BBTreeBox box = BBTreeBox::FromNode(t);
    // The triangle's xmax is 1000, which is 1.0 in world units; 1.001 is one unit past it.
    EXPECT_TRUE(box.Contains(Vector3{1, 0, 0}));
    EXPECT_FALSE(box.Contains(Vector3{1.001f, 0, 0}));
}
} // namespace bbtree_tests
