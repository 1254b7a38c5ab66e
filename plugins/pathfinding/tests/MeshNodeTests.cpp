// Mesh nodes: connection lists, area flooding, stored references and the
// polygon containment test.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/MeshNode.h"
#include "plugins/pathfinding/OpenListHeap.h"
#include "plugins/pathfinding/PointToPointPath.h"
#include "plugins/pathfinding/SearchContext.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace mesh_node_tests
{
using namespace Pathfinding;

// A mesh node whose polygon is a plain corner list.
struct PolygonNode : MeshNode
{
    // Stays null on a node made without Node(); GetVertexCountOwn then reports zero, while
    // GetVertexOwn indexes unchecked, so callers must stay below the count.
    System::ArrayOf<Int3>* corners = nullptr;

    PolygonNode() = default;
    explicit PolygonNode(AstarPath* astar) : MeshNode(astar) {}

    Int3 GetVertexOwn(int32_t i) { return corners->Data()[i]; }
    int32_t GetVertexCountOwn() { return corners == nullptr ? 0 : corners->get_Length(); }
    // Empty on purpose of the tests: costs are spread by calling RecomputeGSubtree directly, so no
    // search ever expands one of these nodes here.
    void ExpandOwn(Path*, PathNode&, SearchContext*) {}

    // Registers the class with the runtime and puts the three functions into the base class's
    // virtual slots, which is how MeshNode code such as ContainsPoint gets at the corners.
    static void DefineClass(ro2ded::ClassBuilder<PolygonNode>& c)
    {
        c.Name("PathfindingTests.dll", "PathfindingTests", "PolygonNode")
            .Parent<MeshNode>()
            .Constructor<>()
            .Override(GetVertexSlot, &PolygonNode::GetVertexOwn)
            .Override(GetVertexCountSlot, &PolygonNode::GetVertexCountOwn)
            .Override(ExpandSlot, &PolygonNode::ExpandOwn);
    }
};

class MeshNodeTest : public ::testing::Test
{
protected:
    AstarPath* astar = nullptr;

    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests")); }
    void SetUp() override
    {
        // Nodes are held by native locals only.
        ro2ded::DisableCollection();
        // The class must be registered before Node() allocates the first PolygonNode.
        ro2ded::DefineClasses<PolygonNode>();
        astar = ro2ded::New<AstarPath>();
    }
    void TearDown() override
    {
        // The table is static and would otherwise carry this test's search context into the next
        // test.
        AstarPath::threadInfos = nullptr;
        ro2ded::EnableCollection();
    }

    // Without arguments the node gets an empty corner array rather than null, which is enough for
    // the tests that look only at links.
    PolygonNode* Node(std::initializer_list<Int3> corners = {})
    {
        auto* node = ro2ded::New<PolygonNode>(astar);
        node->corners = System::ArrayOf<Int3>::New(static_cast<int32_t>(corners.size()));
        int32_t i = 0;
        for (const Int3& corner : corners)
            node->corners->Data()[i++] = corner;
        return node;
    }
    // Copies the links in stored order so they can be compared by value. Null and empty arrays
    // both give an empty vector, so tests that care about the difference check the pointer itself.
    static std::vector<GraphNode*> Links(MeshNode* node)
    {
        std::vector<GraphNode*> out;
        if (node->connections != nullptr)
            out.assign(node->connections->begin(), node->connections->end());
        return out;
    }
};

TEST_F(MeshNodeTest, ConnectionsAreReplacedNotChangedInPlace)
{
    PolygonNode* a = Node();
    PolygonNode* b = Node();
    PolygonNode* c = Node();
    a->AddConnection(b, 10);
    a->AddConnection(c, 20);
    // Kept to tell a changed array from a replaced one: the checks below compare this pointer, not
    // just the contents.
    System::ArrayOf<GraphNode*>* before = a->connections;

    // Adding a known node changes only its cost.
    a->AddConnection(b, 15);
    EXPECT_EQ(before, a->connections);
    EXPECT_EQ((std::vector<GraphNode*>{b, c}), Links(a));
    // Costs run parallel to connections, and b was linked first, so its new cost sits at index 0.
    EXPECT_EQ(15u, a->connectionCosts->Data()[0]);
    EXPECT_TRUE(a->HasConnectionTo(c));
    // AddConnection links one way only; the reverse link needs its own call.
    EXPECT_FALSE(b->HasConnectionTo(a));

    // Removing a node that is not linked keeps the very same arrays.
    a->RemoveConnection(a);
    EXPECT_EQ(before, a->connections);

    a->RemoveConnection(b);
    EXPECT_NE(before, a->connections);
    // The old array still holds both nodes after the removal, so code walking it at that moment
    // sees a complete list.
    EXPECT_EQ(2, before->get_Length());
    EXPECT_EQ((std::vector<GraphNode*>{c}), Links(a));
    // The cost of c moved from index 1 to 0 together with its node.
    EXPECT_EQ(20u, a->connectionCosts->Data()[0]);

    // The last link gone leaves empty arrays, not none.
    a->RemoveConnection(c);
    // This differs from RemoveAllConnections, which sets both arrays to null.
    ASSERT_NE(nullptr, a->connections);
    EXPECT_EQ(0, a->connections->get_Length());
    EXPECT_EQ(0, a->connectionCosts->get_Length());
}

TEST_F(MeshNodeTest, RemoveAllConnectionsReachesNeighboursOnlyWhenAsked)
{
    // Fresh nodes on each pass, since the first pass leaves b still linked to a.
    for (bool alsoReverse : {false, true})
    {
        PolygonNode* a = Node();
        PolygonNode* b = Node();
        a->AddConnection(b, 1);
        b->AddConnection(a, 1);
        a->RemoveAllConnections(alsoReverse);
        EXPECT_EQ(nullptr, a->connections);
        EXPECT_EQ(nullptr, a->connectionCosts);
        // With false b keeps its link to a, with true it loses it, so the expected value is the
        // negated flag.
        EXPECT_EQ(!alsoReverse, b->HasConnectionTo(a)) << alsoReverse;
    }
}

TEST_F(MeshNodeTest, FillAreaPushesOnlyNeighboursOfAnotherArea)
{
    PolygonNode* a = Node();
    PolygonNode* same = Node();
    PolygonNode* other = Node();
    // One neighbour already carries the area being filled and must be skipped; the other carries 2
    // and must be taken over.
    same->SetArea(5);
    other->SetArea(2);
    a->AddConnection(same, 1);
    a->AddConnection(other, 1);
    auto* stack = ro2ded::New<System::Collections::Generic::Stack<GraphNode*>>();
    a->FillArea(stack, 5);
    EXPECT_EQ(1, stack->get_Count());
    EXPECT_EQ(other, stack->Pop());
    // The neighbour has the new area as soon as it is pushed, so meeting it again through another
    // node would not push it twice.
    EXPECT_EQ(5u, other->GetArea());
}

TEST_F(MeshNodeTest, LoweredCostReachesOnlyThisSearchsChildren)
{
    auto* context = ro2ded::New<SearchContext>(0, 1);
    AstarPath::threadInfos = System::ArrayOf<PathThreadInfo>::New(1);
    AstarPath::threadInfos->Data()[0] = PathThreadInfo(0, astar, context);
    // Marks the running search: records with path id 5 belong to it, and the stale record below
    // keeps 4.
    context->pathId = 5;
    PolygonNode* a = Node();
    PolygonNode* child = Node();
    PolygonNode* grandchild = Node();
    PolygonNode* stranger = Node();
    PolygonNode* stale = Node();
    for (PolygonNode* n : {child, stranger, stale})
        a->AddConnection(n, 1);
    // The grandchild is linked from the child alone, so its G can change only if the update
    // recurses.
    child->AddConnection(grandchild, 1);

    PathNode root;
    root.G = 0;
    PathNode& ra = context->GetPathNode(a);
    ra.parent = &root;
    ra.SetCost(100);
    struct Link
    {
        GraphNode* node;
        PathNode* parent;
        uint16_t pathId;
        uint32_t cost;
    };
    PathNode& rc = context->GetPathNode(child);
    // Child and grandchild hang below a and carry the current id. The stranger is a linked
    // neighbour whose parent is root, and the stale one has the right parent but an old path id;
    // both must be left alone.
    for (const Link& l :
         {Link{child, &ra, 5, 10}, Link{grandchild, &rc, 5, 5}, Link{stranger, &root, 5, 1}, Link{stale, &ra, 4, 1}})
    {
        PathNode& r = context->GetPathNode(l.node);
        r.parent = l.parent;
        r.pathId = l.pathId;
        r.SetCost(l.cost);
        // A marker no correct sum here produces, so a record still showing 999 was not touched.
        r.G = 999;
    }
    Path* path = ro2ded::New<PointToPointPath>();
    // A new managed array is zeroed, so tags add nothing and G is purely parent G plus cost.
    path->tagPenalties = System::ArrayOf<int32_t>::New(32);
    a->RecomputeGSubtree(path, ra, context);
    // From root's 0 the sums run 0 + 100 = 100, 100 + 10 = 110 and 110 + 5 = 115.
    EXPECT_EQ(100u, ra.G);
    EXPECT_EQ(110u, rc.G);
    EXPECT_EQ(115u, context->GetPathNode(grandchild).G);
    EXPECT_EQ(999u, context->GetPathNode(stranger).G);
    EXPECT_EQ(999u, context->GetPathNode(stale).G);
    // The three updated nodes, a included, are queued again so the search continues from their new
    // costs.
    EXPECT_EQ(3, context->openList->count);
}

// Writer and reader share one stream and therefore one position, so a test has to call Rewind
// between writing and reading.
class MeshReferenceTest : public MeshNodeTest
{
protected:
    System::IO::MemoryStream* stream = nullptr;
    GraphBinaryContext* ctx = nullptr;

    void SetUp() override
    {
        // The base goes first: it turns collection off before the stream and context, held only by
        // raw pointers, are allocated.
        MeshNodeTest::SetUp();
        stream = ro2ded::New<System::IO::MemoryStream>();
        ctx = ro2ded::New<GraphBinaryContext>();
        ctx->writer = ro2ded::New<System::IO::BinaryWriter>(static_cast<System::IO::Stream*>(stream));
        ctx->reader = ro2ded::New<System::IO::BinaryReader>(static_cast<System::IO::Stream*>(stream));
    }
    // A node table holding the given nodes at their own indices.
    void MapNodes(std::initializer_list<GraphNode*> nodes)
    {
        int32_t highest = 0;
        for (GraphNode* node : nodes)
            highest = std::max(highest, node->GetIndex());
        // Sized by the highest index plus one; indices not given stay null slots.
        ctx->nodeMap = System::ArrayOf<GraphNode*>::New(highest + 1);
        for (GraphNode* node : nodes)
            ctx->nodeMap->Data()[node->GetIndex()] = node;
    }
    void Rewind() { stream->set_Position(0); }
};

TEST_F(MeshReferenceTest, ReferencesRoundTripThroughTheNodeTable)
{
    PolygonNode* a = Node();
    PolygonNode* b = Node();
    PolygonNode* c = Node();
    a->AddConnection(c, 7);
    a->AddConnection(b, 9);
    a->WriteReferences(ctx);
    Rewind();
    // Only link targets are looked up in the table, so the node doing the reading needs no slot.
    MapNodes({a, b, c});
    PolygonNode* read = Node();
    read->ReadReferences(ctx);
    // Links come back in the order they were added, c before b, not in index order.
    EXPECT_EQ((std::vector<GraphNode*>{c, b}), Links(read));
    EXPECT_EQ(7u, read->connectionCosts->Data()[0]);
    EXPECT_EQ(9u, read->connectionCosts->Data()[1]);
}

TEST_F(MeshReferenceTest, NoConnectionsIsStoredAsMinusOne)
{
    PolygonNode* a = Node();
    a->WriteReferences(ctx);
    // Four bytes are the single count word; no index and cost pairs follow it.
    EXPECT_EQ(4, stream->get_Length());
    Rewind();
    PolygonNode* read = Node();
    // Gives the reader a link beforehand, so the null arrays below show that reading cleared it.
    // No node table is set, as a count of -1 looks nothing up.
    read->AddConnection(a, 1);
    read->ReadReferences(ctx);
    EXPECT_EQ(nullptr, read->connections);
    EXPECT_EQ(nullptr, read->connectionCosts);
}

TEST_F(MeshReferenceTest, BadStoredReferencesAreRefused)
{
    PolygonNode* a = Node();
    PolygonNode* b = Node();
    struct Case
    {
        const char* what;
        std::vector<int32_t> words;
        bool withMap;
        const char* raised;
    };
    // One past b's index, which is just beyond the table when b has the higher index of the two.
    const int32_t outside = b->GetIndex() + 1;
    // The words are a count followed by an index and a cost per link: {1, outside, 3} is one link
    // of cost 3, and {2, index, 3} promises two links but holds one.
    const Case cases[] = {
        {"index past the table", {1, outside, 3}, true, "System.IndexOutOfRangeException"},
        {"negative index", {1, -2, 3}, true, "System.IndexOutOfRangeException"},
        {"empty slot", {1, 0, 3}, true, "System.InvalidOperationException"},
        {"no table", {1, a->GetIndex(), 3}, false, "System.InvalidOperationException"},
        {"count past the data", {2, a->GetIndex(), 3}, true, "System.InvalidOperationException"},
        {"negative count", {-5}, true, "System.InvalidOperationException"},
    };
    for (const Case& c : cases)
    {
        // Cutting the stream to zero also pulls its position back, so each case is written from
        // the start.
        stream->SetLength(0);
        for (int32_t word : c.words)
            ctx->writer->Write(word);
        Rewind();
        if (c.withMap)
        {
            MapNodes({a, b});
            if (a->GetIndex() != 0)
                ctx->nodeMap->Data()[0] = nullptr;
        }
        else
        {
            ctx->nodeMap = nullptr;
        }
        PolygonNode* read = Node();
        const ManagedRaise raised = ManagedRaiseOf([&] { read->ReadReferences(ctx); });
        EXPECT_EQ(c.raised, raised.className) << c.what;
        // A refused read leaves no half-filled link list on the node.
        EXPECT_EQ(nullptr, read->connections) << c.what;
    }
    // The identifier -1 stands for null in both directions.
    EXPECT_EQ(-1, GraphBinaryContext::GetNodeIdentifier(nullptr));
    EXPECT_EQ(nullptr, ctx->GetNodeFromIdentifier(-1));
}

TEST_F(MeshNodeTest, ContainsPointUsesTheEvenOddRuleInXZ)
{
    PolygonNode* square = Node({Int3(0, 0, 0), Int3(0, 0, 1000), Int3(1000, 0, 1000), Int3(1000, 0, 0)});
    struct Case
    {
        Int3 p;
        bool inside;
    };
    // Height is ignored, hence y = 99. Points on the low sides count as inside and those on the
    // high sides do not: (0, 0) is in, z = 1000 and x = 1000 are out, so squares sharing a side do
    // not both claim a point on it.
    const Case cases[] = {
        {Int3(500, 99, 500), true}, {Int3(1500, 0, 500), false}, {Int3(-1, 0, 500), false},
        {Int3(0, 0, 0), true},      {Int3(500, 0, 1000), false}, {Int3(1000, 0, 500), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.inside, square->ContainsPoint(c.p)) << c.p.x << "," << c.p.z;

    // All corners lie on z = 0, so no edge spans a range of z and no crossing is ever counted, not
    // even for the corner point (0, 0).
    PolygonNode* flat = Node({Int3(0, 0, 0), Int3(500, 0, 0), Int3(1000, 0, 0)});
    for (const Case& c : cases)
        EXPECT_FALSE(flat->ContainsPoint(c.p));
    // No corners means no crossings, an even number, so the point is outside.
    EXPECT_FALSE(Node()->ContainsPoint(Int3(0, 0, 0)));
}
} // namespace mesh_node_tests
