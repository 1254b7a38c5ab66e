// Point nodes: connection edits, the search step over explicit links and the
// stored node and reference records.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphUtilities.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/OpenListHeap.h"
#include "plugins/pathfinding/PointGraph.h"
#include "plugins/pathfinding/PointNode.h"
#include "plugins/pathfinding/PointToPointPath.h"
#include "plugins/pathfinding/SearchContext.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace point_node_tests
{
using namespace Pathfinding;

// Checks point nodes directly, without running a whole search. SetUp makes one manager, one search
// context listed in the static AstarPath::threadInfos, and one path. Node() makes nodes for that
// manager, and Seen() writes the search record a node would have if the current search had already
// reached it, so that Expand and RecomputeG can be called on chosen numbers. GraphQueryTest builds
// a small fixed graph on the same fixture for the GraphUtilities walks. Nodes get their records in
// the contexts listed when they are made, so the context must be in place before the first Node()
// call.
class PointNodeTest : public ::testing::Test
{
protected:
    AstarPath* astar = nullptr;
    SearchContext* context = nullptr;
    Path* path = nullptr;

    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests")); }
    void SetUp() override
    {
        // Nodes are held by native locals only.
        ro2ded::DisableCollection();
        astar = ro2ded::New<AstarPath>();
        context = ro2ded::New<SearchContext>(0, 1);
        AstarPath::threadInfos = System::ArrayOf<PathThreadInfo>::New(1);
        AstarPath::threadInfos->Data()[0] = PathThreadInfo(0, astar, context);
        // The id marks which search wrote a record. Tests compare a record's pathId with it to
        // tell a node this search has reached from one it left alone.
        context->pathId = 3;
        path = ro2ded::New<PointToPointPath>();
        // The array is indexed by tag, and a 32-bit tag mask can name 32 of them. The entries
        // start at zero, so a test sets just the penalty it is about.
        path->tagPenalties = System::ArrayOf<int32_t>::New(32);
        path->heuristic = Manhattan;
    }
    void TearDown() override
    {
        // The static outlives the test, so it is dropped before collection is turned on again;
        // otherwise it would keep this test's context reachable.
        AstarPath::threadInfos = nullptr;
        ro2ded::EnableCollection();
    }

    // x is in Int3 units, 1000 to one world unit.
    PointNode* Node(int32_t x = 0, uint32_t tag = 0)
    {
        auto* node = ro2ded::New<PointNode>(astar);
        node->SetPosition(Int3(x, 0, 0));
        node->SetWalkable(true);
        node->SetTag(tag);
        return node;
    }
    static std::vector<GraphNode*> Links(PointNode* node)
    {
        std::vector<GraphNode*> out;
        // A node without links may hold a null array. It reads here the same as an empty one, so a
        // test that must tell the two apart looks at connections itself.
        if (node->connections != nullptr)
            out.assign(node->connections->begin(), node->connections->end());
        return out;
    }
    PathNode& Seen(GraphNode* node, PathNode* parent, uint32_t g)
    {
        PathNode& r = context->GetPathNode(node);
        // With the current id on it the record counts as visited, so Expand compares costs instead
        // of opening the node anew. The link cost and H are not set here; a test that depends on
        // the link cost calls SetCost as well.
        r.pathId = context->GetPathId();
        r.parent = parent;
        r.G = g;
        return r;
    }
};

// Nodes added to a point graph: the array grows 4, 8, 16; each node gets
// the graph's index and the walkable bit and keeps its other flags.
TEST_F(PointNodeTest, AddedNodesGrowTheArrayAndKeepTheirOtherFlags)
{
    auto* graph = ro2ded::New<PointGraph>();
    graph->graphIndex = 5;
    std::vector<int32_t> lengths;
    for (int32_t i = 0; i < 9; ++i)
    {
        PointNode* node = ro2ded::New<PointNode>(astar);
        node->SetTag(i + 1);
        node->SetWalkable(false);
        // This differs from the graph's index 5, so the check below shows that AddNode overwrites
        // it.
        node->SetGraphIndex(200);
        EXPECT_EQ(node, graph->AddNode(node, Int3(i * 1000, 0, 7)));
        lengths.push_back(graph->nodes->get_Length());
        EXPECT_EQ(Int3(i * 1000, 0, 7), node->position);
        EXPECT_EQ(5u, node->GetGraphIndex());
        EXPECT_TRUE(node->IsWalkable());
        EXPECT_EQ(uint32_t(i + 1), node->GetTag());
    }
    // Lengths are taken after each add: the first four nodes fit in 4, the fifth makes it 8 and
    // the ninth makes it 16.
    EXPECT_EQ((std::vector<int32_t>{4, 4, 4, 4, 8, 8, 8, 8, 16}), lengths);
    // The array is longer than the count, 16 slots for 9 nodes, so the loop stops at the count.
    // The tags 1 to 9 in order show that growing kept every node in its place.
    ASSERT_EQ(9, graph->nodeCount);
    for (int32_t i = 0; i < 9; ++i)
        EXPECT_EQ(uint32_t(i + 1), graph->nodes->Data()[i]->GetTag());
}

TEST_F(PointNodeTest, ConnectionEdits)
{
    PointNode* a = Node();
    PointNode* b = Node();
    PointNode* c = Node();
    EXPECT_FALSE(a->HasConnectionTo(b));
    a->AddConnection(b, 10);
    // Adding a link that exists replaces its cost, so one entry is left and it costs 12.
    a->AddConnection(b, 12);
    EXPECT_EQ((std::vector<GraphNode*>{b}), Links(a));
    EXPECT_EQ(12u, a->connectionCosts->Data()[0]);

    // A node listed twice loses only its first entry.
    a->connections = System::ArrayOf<GraphNode*>::New(3);
    // The two arrays run in parallel: the cost at an index belongs to the node at the same index,
    // and an edit must change both alike.
    a->connectionCosts = System::ArrayOf<uint32_t>::New(3);
    GraphNode* listed[] = {b, c, b};
    for (int i = 0; i < 3; ++i)
    {
        a->connections->Data()[i] = listed[i];
        a->connectionCosts->Data()[i] = static_cast<uint32_t>(i);
    }
    a->RemoveConnection(b);
    EXPECT_EQ((std::vector<GraphNode*>{c, b}), Links(a));
    // The costs 0, 1, 2 name the original positions. Cost 2 at index 1 shows that the second b
    // survived and that its cost moved along with it.
    EXPECT_EQ(2u, a->connectionCosts->Data()[1]);

    b->AddConnection(a, 1);
    // With true the links pointing back are removed too, which is why b was linked to a first.
    a->RemoveAllConnections(true);
    EXPECT_EQ(nullptr, a->connections);
    EXPECT_FALSE(b->HasConnectionTo(a));

    c->AddConnection(b, 1);
    // The null callback is used only once there is a link to visit. c has one and raises; a has
    // none left.
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([&] { c->ForEachConnection(nullptr); }).className);
    a->ForEachConnection(nullptr); // nothing to visit, nothing raised
}

TEST_F(PointNodeTest, ExpandOpensNewNodesAndSkipsClosedTags)
{
    PointNode* here = Node(0);
    PointNode* open = Node(1000);
    PointNode* blocked = Node(2000, 4);
    here->AddConnection(open, 1000);
    here->AddConnection(blocked, 2000);
    // All tags but 4 are allowed, which shuts out the node at 2000.
    path->enabledTags = ~(1 << 4);
    path->heuristicTarget = Int3(5000, 0, 0);
    PathNode root;
    PathNode& record = Seen(here, &root, 50);
    here->Expand(path, record, context);

    PathNode& r = context->GetPathNode(open);
    EXPECT_EQ(context->GetPathId(), r.pathId);
    EXPECT_EQ(&record, r.parent);
    EXPECT_EQ(1000u, r.GetCost());
    // G is the 50 of the node being expanded plus the link's 1000; H is the distance left on x,
    // 5000 - 1000 = 4000.
    EXPECT_EQ(1050u, r.G);
    EXPECT_EQ(4000u, r.H);
    // The refused neighbour's record is not even stamped with this search's id, so a later step
    // could still treat it as new.
    EXPECT_NE(context->GetPathId(), context->GetPathNode(blocked).pathId);
    EXPECT_EQ(1, context->openList->count);
}

TEST_F(PointNodeTest, ExpandTakesTheCheaperSideOfAKnownLink)
{
    PathNode root;
    // Re-costing adds a record's own cost to its parent's G, so a zero here makes the G values and
    // SetCost values below agree.
    root.G = 0;
    // A shorter way to a seen neighbour re-parents the neighbour.
    {
        PointNode* here = Node();
        PointNode* other = Node();
        here->AddConnection(other, 10);
        PathNode& record = Seen(here, &root, 100);
        PathNode& r = Seen(other, &root, 500);
        here->Expand(path, record, context);
        EXPECT_EQ(&record, r.parent);
        // 100 + 10 = 110 beats the 500 the neighbour had.
        EXPECT_EQ(110u, r.G);
    }
    // A shorter way back re-parents this node, but only over a two-way link.
    for (bool twoWay : {false, true})
    {
        // Going forward costs 500 + 10 = 510, worse than the neighbour's 100, so the neighbour
        // stays as it is. Coming back costs 100 + 10 = 110, better than 500, but it counts only if
        // the neighbour really links to this node.
        PointNode* here = Node();
        PointNode* other = Node();
        here->AddConnection(other, 10);
        if (twoWay)
            other->AddConnection(here, 10);
        PathNode& record = Seen(here, &root, 500);
        record.SetCost(500);
        PathNode& r = Seen(other, &root, 100);
        r.SetCost(100);
        here->Expand(path, record, context);
        EXPECT_EQ(twoWay ? &r : &root, record.parent) << twoWay;
        EXPECT_EQ(twoWay ? 110u : 500u, record.G) << twoWay;
    }
}

// A negative tag penalty is read as a uint32 near 2^32: a node behind it
// costs nearly the largest value, and a step on from there must not wrap
// round to look cheaper than the node it came from. Re-parenting that node
// under its own child made a cycle that re-costing followed forever.
TEST_F(PointNodeTest, CostsStopAtTheLargestValueInsteadOfWrapping)
{
    PointNode* from = Node(0);
    PointNode* behind = Node(1000, 1);
    from->AddConnection(behind, 512);
    behind->AddConnection(from, 512);
    path->tagPenalties->Data()[1] = -1268;
    // 2^32 - 1268 = 4294966028.
    EXPECT_EQ(4294966028u, path->GetTagPenalty(behind));
    PathNode root;
    PathNode& fromRecord = Seen(from, &root, 500);
    fromRecord.SetCost(500);
    PathNode& behindRecord = Seen(behind, &fromRecord, 0);
    behindRecord.SetCost(512);
    behind->RecomputeG(path, behindRecord);
    // 500 + 512 + 4294966028 = 4294967040, which is 255 short of the largest uint32.
    EXPECT_EQ(0xFFFFFF00u, behindRecord.G);

    // The step back adds 512 to that G. Wrapped, it would give 256 and beat the 500 of the node it
    // came from; held at the largest value it loses, so both parents stay.
    behind->Expand(path, behindRecord, context);
    EXPECT_EQ(&root, fromRecord.parent);
    EXPECT_EQ(500u, fromRecord.G);
    EXPECT_EQ(&fromRecord, behindRecord.parent);

    // Sums past the largest value stay there.
    path->tagPenalties->Data()[1] = 2000000000;
    behindRecord.G = 0;
    fromRecord.G = 3000000000u;
    behind->RecomputeG(path, behindRecord);
    // 3000000000 + 512 + 2000000000 is past 2^32 and would wrap to 705033216.
    EXPECT_EQ(UINT32_MAX, behindRecord.G);
    behindRecord.H = 7;
    // F is G plus H and needs the same limit: the largest value plus 7 would wrap to 6 and put the
    // node ahead of cheap ones.
    EXPECT_EQ(UINT32_MAX, behindRecord.GetF());
}

// A search record keeps 28 bits of a link's cost. A larger cost, added or
// read from a stored record, is held at the largest that fits (with a line
// saying so) instead of wrapping round to a short link.
TEST_F(PointNodeTest, LinkCostsBeyondTheRecordFieldAreHeldAtItsLargestValue)
{
    LogCapture log;
    PointNode* a = Node(0);
    PointNode* b = Node(1000);
    PointNode* c = Node(2000);
    // The value is 268435461. Its low 28 bits alone are 5, which would make this link look shorter
    // than the 40 to c.
    a->AddConnection(b, (1u << 28) + 5);
    a->AddConnection(c, 40);
    EXPECT_EQ(GraphNode::kMaxConnectionCost, a->connectionCosts->Data()[0]);
    EXPECT_EQ(40u, a->connectionCosts->Data()[1]);
    EXPECT_EQ(1, log.CountMessages("connection cost 268435461", kLogTypeError));
    // With G 0 and no tag penalty, the neighbour's G below is the link cost alone.
    PathNode& start = Seen(a, nullptr, 0);
    a->Expand(path, start, context);
    EXPECT_EQ(GraphNode::kMaxConnectionCost, context->GetPathNode(b).G) << "the long link must not look short";

    // A stored record: count 1, then node b's identifier and a cost of 2^32 - 1.
    auto* stream = ro2ded::New<System::IO::MemoryStream>();
    auto* ctx = ro2ded::New<GraphBinaryContext>();
    // Writer and reader share one stream and so one position, which is why it is set back to 0
    // between writing and reading.
    ctx->writer = ro2ded::New<System::IO::BinaryWriter>(static_cast<System::IO::Stream*>(stream));
    ctx->reader = ro2ded::New<System::IO::BinaryReader>(static_cast<System::IO::Stream*>(stream));
    ctx->writer->Write(int32_t(1));
    ctx->writer->Write(b->GetIndex());
    // The record is written by hand because AddConnection would already have lowered such a cost.
    ctx->writer->Write(UINT32_MAX);
    stream->set_Position(0);
    // Stored identifiers are looked up as indices in this map, so it needs room for b's index
    // itself.
    ctx->nodeMap = System::ArrayOf<GraphNode*>::New(b->GetIndex() + 1);
    ctx->nodeMap->Data()[b->GetIndex()] = b;
    PointNode* read = Node();
    read->ReadReferences(ctx);
    ASSERT_EQ((std::vector<GraphNode*>{b}), Links(read));
    EXPECT_EQ(GraphNode::kMaxConnectionCost, read->connectionCosts->Data()[0]);
    EXPECT_EQ(1, log.CountMessages("connection cost 4294967295", kLogTypeError));
}

// A search context made after a node holds no record of it, maybe not even
// the block at its index: disposing the node leaves that context alone.
TEST_F(PointNodeTest, DisposingANodeSkipsContextsMadeAfterIt)
{
    PointNode* early = Node();
    // A whole block of further nodes pushes the next index out of the block that holds early; the
    // two assertions below confirm this before the real check.
    for (int32_t i = 0; i < SearchContext::kBlockSize; ++i)
        Node();
    auto* later = ro2ded::New<SearchContext>(1, 2);
    auto* infos = System::ArrayOf<PathThreadInfo>::New(2);
    infos->Data()[0] = AstarPath::threadInfos->Data()[0];
    infos->Data()[1] = PathThreadInfo(1, astar, later);
    // Both contexts must be listed before late is made, so that it gets a record in each of them,
    // and before Dispose, so that Dispose meets the one without early's block.
    AstarPath::threadInfos = infos;
    PointNode* late = Node();
    ASSERT_NE(early->index >> SearchContext::kBlockShift, late->index >> SearchContext::kBlockShift);
    ASSERT_FALSE(later->HasBlock(early->index >> SearchContext::kBlockShift));

    // The index is kept because the record is looked up by it after the node is disposed.
    const int32_t earlyIndex = early->index;
    AstarPath* previous = AstarPath::active;
    // The previous manager is put back before the checks, so other tests find the static as it
    // was.
    AstarPath::active = astar;
    early->Dispose();
    AstarPath::active = previous;
    EXPECT_EQ(nullptr, context->GetPathNodeByIndex(earlyIndex).node);
    EXPECT_EQ(late, later->GetPathNode(late).node);
}

TEST_F(PointNodeTest, NodeAndReferenceRecordsRoundTrip)
{
    auto* stream = ro2ded::New<System::IO::MemoryStream>();
    auto* ctx = ro2ded::New<GraphBinaryContext>();
    ctx->writer = ro2ded::New<System::IO::BinaryWriter>(static_cast<System::IO::Stream*>(stream));
    ctx->reader = ro2ded::New<System::IO::BinaryReader>(static_cast<System::IO::Stream*>(stream));
    PointNode* a = Node(-7);
    a->position.y = 123;
    // The largest int32 shows that a coordinate is stored at full width.
    a->position.z = 2147483647;
    PointNode* b = Node();
    a->AddConnection(b, 77);
    // Empty arrays, unlike null ones, must come back as empty arrays.
    b->connections = System::ArrayOf<GraphNode*>::New(0);
    b->connectionCosts = System::ArrayOf<uint32_t>::New(0);
    a->WriteNode(ctx);
    // The size is taken before any links are written, so it pins the node record alone; a changed
    // layout fails here.
    EXPECT_EQ(20, stream->get_Length());
    a->WriteReferences(ctx);
    b->WriteReferences(ctx);
    stream->set_Position(0);

    // The graph index is taken from the context on reading: a was never given index 3.
    ctx->graphIndex = 3;
    ctx->nodeMap = System::ArrayOf<GraphNode*>::New(b->GetIndex() + 1);
    ctx->nodeMap->Data()[b->GetIndex()] = b;
    PointNode* readA = Node();
    PointNode* readB = Node();
    // Reads follow the order of the writes: a's node record, a's links, then b's links.
    readA->ReadNode(ctx);
    EXPECT_EQ(Int3(-7, 123, 2147483647), readA->position);
    EXPECT_EQ(3u, readA->GetGraphIndex());
    readA->ReadReferences(ctx);
    EXPECT_EQ((std::vector<GraphNode*>{b}), Links(readA));
    EXPECT_EQ(77u, readA->connectionCosts->Data()[0]);
    // An empty list stays an empty list, not none.
    readB->ReadReferences(ctx);
    ASSERT_NE(nullptr, readB->connections);
    EXPECT_EQ(0, readB->connections->get_Length());
}
// a - b - c - d in one area, c tagged 3; e walkable in another area; u unwalkable.
class GraphQueryTest : public PointNodeTest
{
protected:
    PointNode *a, *b, *c, *d, *e, *u;
    void SetUp() override
    {
        // This comes first because Node() needs the manager and context it creates.
        PointNodeTest::SetUp();
        a = Node();
        b = Node();
        c = Node(0, 3);
        d = Node();
        e = Node();
        u = Node();
        u->SetWalkable(false);
        // u shares area 1 with the chain, so only its walkable bit can set it apart from a.
        for (PointNode* n : {a, b, c, d, u})
            n->SetArea(1);
        e->SetArea(2);
        PointNode* chain[] = {a, b, c, d};
        for (int i = 0; i + 1 < 4; ++i)
        {
            chain[i]->AddConnection(chain[i + 1], 1);
            chain[i + 1]->AddConnection(chain[i], 1);
        }
        // This link runs one way and crosses into area 2. Being added after b, it makes e follow b
        // in the lists below.
        a->AddConnection(e, 1);
    }
    static std::vector<GraphNode*> Take(GraphUtilities::NodeList* list)
    {
        std::vector<GraphNode*> out;
        for (int32_t i = 0; i < list->get_Count(); ++i)
            out.push_back(list->get_Item(i));
        // The list goes back to its pool once copied, so the caller must not use it afterwards.
        ListPool<GraphNode*>::Release(list);
        return out;
    }
    static GraphUtilities::NodeList* List(std::initializer_list<GraphNode*> nodes)
    {
        auto* list = ro2ded::New<GraphUtilities::NodeList>();
        for (GraphNode* n : nodes)
            list->Add(n);
        return list;
    }
};

TEST_F(GraphQueryTest, CollectWithinDepthListsLevelsInOrder)
{
    const int32_t noTag3 = ~(1 << 3);
    EXPECT_EQ((std::vector<GraphNode*>{a}), Take(GraphUtilities::CollectWithinDepth(a, 0, -1)));
    EXPECT_EQ((std::vector<GraphNode*>{a, b, e}), Take(GraphUtilities::CollectWithinDepth(a, 1, -1)));
    // a is level 0, b and e are level 1, and c is level 2.
    EXPECT_EQ((std::vector<GraphNode*>{a, b, e, c}), Take(GraphUtilities::CollectWithinDepth(a, 2, -1)));
    // With c refused, the walk cannot pass to d, however large the depth.
    EXPECT_EQ((std::vector<GraphNode*>{a, b, e}), Take(GraphUtilities::CollectWithinDepth(a, 9, noTag3)));
    EXPECT_TRUE(Take(GraphUtilities::CollectWithinDepth(u, 3, -1)).empty());
    EXPECT_TRUE(Take(GraphUtilities::CollectWithinDepth(c, 3, noTag3)).empty());
}

TEST_F(GraphQueryTest, ReachabilityHonoursTagsAndAreas)
{
    const int32_t noTag3 = ~(1 << 3);
    // The walk follows links and ignores areas, so e is counted with the chain. Without tag 3, c
    // and d drop out and 3 are left.
    EXPECT_EQ(5u, Take(GraphUtilities::CollectReachable(a, -1)).size());
    EXPECT_EQ(3u, Take(GraphUtilities::CollectReachable(a, noTag3)).size());
    EXPECT_TRUE(Take(GraphUtilities::CollectReachable(u, -1)).empty());

    // An empty list passes even with no tag allowed, while a single node must still pass the tag
    // mask itself.
    EXPECT_TRUE(GraphUtilities::AllReachable(List({}), 0));
    EXPECT_TRUE(GraphUtilities::AllReachable(List({d}), -1));
    EXPECT_FALSE(GraphUtilities::AllReachable(List({c}), noTag3));
    EXPECT_TRUE(GraphUtilities::AllReachable(List({a, d}), -1));
    // Same area, but the only route runs through a refused tag.
    EXPECT_FALSE(GraphUtilities::AllReachable(List({a, d}), noTag3));
    // Linked, but of another area.
    EXPECT_FALSE(GraphUtilities::AllReachable(List({a, e}), -1));
    EXPECT_FALSE(GraphUtilities::SameWalkableArea(a, e));
    EXPECT_FALSE(GraphUtilities::SameWalkableArea(a, u));
    EXPECT_TRUE(GraphUtilities::SameWalkableArea(a, d));
    EXPECT_EQ("System.NullReferenceException",
              ManagedRaiseOf([&] { GraphUtilities::SameWalkableArea(a, nullptr); }).className);
}
} // namespace point_node_tests
