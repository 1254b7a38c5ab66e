// Search core: node flags, search records and their blocks, the open list,
// path claims and heuristics, and point-to-point and cost-bounded searches
// on a hand-built graph checked against a plain Dijkstra.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <queue>
#include <random>
#include <utility>
#include <vector>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/IO/BinaryStreams.h"
#include "platform/ro2ded/System/IO/Stream.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/CostBoundedPath.h"
#include "plugins/pathfinding/EndingCondition.h"
#include "plugins/pathfinding/GraphNode.h"
#include "plugins/pathfinding/NearestNodeConstraint.h"
#include "plugins/pathfinding/PathPool.h"
#include "plugins/pathfinding/PointToPointPath.h"
#include "plugins/pathfinding/SearchContext.h"
#include "plugins/pathfinding/SeekerModifier.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace search_tests
{
using namespace Pathfinding;
using DazazEngine::Vector3;

// A node with explicit one-way links and costs, expanded the way graph
// kinds expand: unseen records are opened, cheaper routes re-cost the
// subtree.
struct LinkNode : GraphNode
{
    // Owned by the node but allocated natively, so the fixture has to delete it. It is null in a
    // node made by the default constructor and after TearDown, hence the null checks in the
    // methods that may meet such nodes.
    std::vector<std::pair<LinkNode*, uint32_t>>* links = nullptr;

    LinkNode() = default;
    explicit LinkNode(AstarPath* astar) : GraphNode(astar), links(new std::vector<std::pair<LinkNode*, uint32_t>>()) {}

    // Reports outgoing links alone. A neighbour that links here without a link back is not
    // visited.
    void ForEachConnectionOwn(NodeVisitor* visitor)
    {
        if (links != nullptr)
            for (auto& link : *links)
                visitor->Invoke(link.first);
    }
    void AddConnectionOwn(GraphNode* node, uint32_t cost)
    {
        // Links are appended without looking for an existing one, so a pair of nodes can have
        // parallel links of different cost. RouteCost allows for this.
        links->push_back({static_cast<LinkNode*>(node), ClampConnectionCost(cost)});
    }
    // Does nothing: these tests have no need to take out a single link.
    void RemoveConnectionOwn(GraphNode*) {}
    // The flag is ignored and links that other nodes hold to this one stay. The vector is emptied
    // but kept, so its ownership does not change.
    void RemoveAllConnectionsOwn(bool)
    {
        if (links != nullptr)
            links->clear();
    }
    // One step of the search from a settled record. Each traversable neighbour is either opened
    // for the first time in this search, or moved under this record when the way through here is
    // strictly cheaper, or left as it is.
    void ExpandOwn(Path* path, PathNode& record, SearchContext* context)
    {
        for (auto& link : *links)
        {
            LinkNode* other = link.first;
            // Asked before the record is fetched, so a node that may not be entered leaves no
            // trace in the context.
            if (!path->CanTraverse(other))
                continue;
            PathNode& next = context->GetPathNode(other);
            // The second mark is set on the records of a path's two ends. Links touching an end
            // are costed from the exact point asked for, the others use the stored cost.
            const uint32_t cost = record.GetMark2() || next.GetMark2()
                                      ? path->GetConnectionSpecialCost(this, other, link.second)
                                      : link.second;
            // A record with another path id is left over from an earlier search, so its parent,
            // cost and scores mean nothing here and are all replaced.
            if (next.pathId != context->GetPathId())
            {
                next.node = other;
                next.parent = &record;
                next.pathId = context->GetPathId();
                next.SetCost(cost);
                next.H = path->CalculateHScore(other);
                other->RecomputeG(path, next);
                // The push comes last because the open list orders by G + H and takes the score at
                // that moment.
                context->PushOpen(next);
            }
            else if (AddCosts(record.G, cost, path->GetTagPenalty(other)) < next.G)
            {
                // An equal cost does not get here. With G 10, a link of 5 and no tag penalty, a
                // neighbour at 16 is moved to 15, while one already at 15 keeps its parent.
                next.SetCost(cost);
                next.parent = &record;
                // Records reached through this neighbour carry its old G in theirs, so the whole
                // subtree has to be worked out again.
                other->RecomputeGSubtree(path, next, context);
            }
        }
    }

    // Registers the class with the managed runtime and routes the GraphNode slots to the methods
    // above. Calls made through a GraphNode pointer, such as AddConnection, reach them by these
    // slots.
    static void DefineClass(ro2ded::ClassBuilder<LinkNode>& c)
    {
        c.Name("PathfindingTests.dll", "PathfindingTests", "LinkNode")
            .Parent<GraphNode>()
            .Constructor<>()
            .Override(ForEachConnectionSlot, &LinkNode::ForEachConnectionOwn)
            .Override(AddConnectionSlot, &LinkNode::AddConnectionOwn)
            .Override(RemoveConnectionSlot, &LinkNode::RemoveConnectionOwn)
            .Override(RemoveAllConnectionsSlot, &LinkNode::RemoveAllConnectionsOwn)
            .Override(ExpandSlot, &LinkNode::ExpandOwn);
    }
};

// A manager whose nearest-node query scans a node list.
struct ListAstar : AstarPath
{
    // Points at the fixture's own vector and is not owned. Nodes added later are therefore seen by
    // the query without further steps.
    std::vector<LinkNode*>* nodes = nullptr;

    // Linear search by straight distance in all three axes. The third argument is ignored, and
    // squared distances are compared because they sort the same way as the distances themselves.
    NNInfo GetNearestOwn(Vector3 position, NearestNodeConstraint* constraint, GraphNode*)
    {
        // Returned as it stands when the list is empty or the constraint admits no node.
        NNInfo best;
        float bestDistance = std::numeric_limits<float>::infinity();
        for (LinkNode* node : *nodes)
        {
            const Vector3 p = Int3::ToVector3(node->position);
            const float d = (p.x - position.x) * (p.x - position.x) + (p.y - position.y) * (p.y - position.y) +
                            (p.z - position.z) * (p.z - position.z);
            // The comparison is strict, so of several nodes at the same distance the one added
            // first wins. Tests that stack nodes on one point depend on it.
            if (d < bestDistance && (constraint == nullptr || constraint->Suitable(node)))
            {
                bestDistance = d;
                best = NNInfo(node);
            }
        }
        return best;
    }

    static void DefineClass(ro2ded::ClassBuilder<ListAstar>& c)
    {
        c.Name("PathfindingTests.dll", "PathfindingTests", "ListAstar")
            .Parent<AstarPath>()
            .Override(GetNearestSlot, &ListAstar::GetNearestOwn);
    }
};

// The least a modifier needs in order to be registered with a seeker: it answers the order query
// with zero.
struct ProbeModifier : SeekerModifier
{
    int32_t GetOrderProbe() { return 0; }

    static void DefineClass(ro2ded::ClassBuilder<ProbeModifier>& c)
    {
        c.Name("PathfindingTests.dll", "PathfindingTests", "ProbeModifier")
            .Parent<SeekerModifier>()
            .Constructor<>()
            .Override(ISeekerModifier::GetOrderSlot, &ProbeModifier::GetOrderProbe);
    }
};

// Stands in for a running manager with one worker: a manager, one search context and one thread
// entry, with no threads started. Tests lay out nodes by AddNode and Link, then drive a path
// through its stages with Run.
class SearchTest : public ::testing::Test
{
protected:
    ListAstar* astar = nullptr;
    SearchContext* context = nullptr;
    // The manager's nearest-node query reads this vector through a pointer. A node kept out of it
    // can be reached by links but is never picked as the start or end of a path.
    std::vector<LinkNode*> nodes;
    // Nodes made outside the manager's list, freed with the others.
    std::vector<LinkNode*> unlisted;

    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests")); }
    void SetUp() override
    {
        // Nodes are held by this fixture's native vectors only.
        ro2ded::DisableCollection();
        astar = ro2ded::New<ListAstar>();
        astar->nodes = &nodes;
        // The manager is published in a static before any node or path is made. TearDown clears it
        // again, as it would outlive the fixture.
        AstarPath::active = astar;
        AstarPath::isEditorRun = false;
        astar->pathLogMode = AstarPath::kLogErrorsOnly;
        context = ro2ded::New<SearchContext>(0, 1);
        AstarPath::threadInfos = System::ArrayOf<PathThreadInfo>::New(1);
        // The context is entered before a test adds its nodes.
        // AContextMadeAfterTheNodesSearchesThemAll covers a context that comes later.
        AstarPath::threadInfos->Data()[0] = PathThreadInfo(0, astar, context);
    }
    void TearDown() override
    {
        // The nodes' link lists are native; the collector never frees them.
        for (std::vector<LinkNode*>* list : {&nodes, &unlisted})
        {
            for (LinkNode* node : *list)
            {
                delete node->links;
                // Nulled as well as deleted, so that a visit to the node afterwards finds no list
                // in place of a freed one.
                node->links = nullptr;
            }
            list->clear();
        }
        // The statics are cleared while collection is still off, and collection comes back last,
        // when no link list is left to free.
        AstarPath::threadInfos = nullptr;
        AstarPath::active = nullptr;
        AstarPath::isEditorRun = true;
        ro2ded::EnableCollection();
    }

    // Coordinates are in thousandths of a world unit, so 3000 lies at 3.0. The area is simply
    // assigned and not worked out from links, which lets a test put unconnected nodes in the same
    // area.
    LinkNode* AddNode(int32_t x, int32_t z, uint32_t area = 1)
    {
        LinkNode* node = ro2ded::New<LinkNode>(static_cast<AstarPath*>(astar));
        node->position = Int3(x, 0, z);
        node->SetWalkable(true);
        node->SetArea(area);
        nodes.push_back(node);
        return node;
    }
    // Links are one-way, so a two-way connection is two of them.
    static void Link(LinkNode* a, LinkNode* b, uint32_t cost)
    {
        a->AddConnection(b, cost);
        b->AddConnection(a, cost);
    }

    // What the path processor does with a path, one worker, every step
    // given sliceTicks of time (0: one short slice per call).
    int32_t Run(Path* path, int64_t sliceTicks = int64_t(1) << 50)
    {
        // Counts calls of CalculateStep alone, so a path that is settled during preparation
        // returns 0.
        int32_t calls = 0;
        // Any stage may finish the path, by failing it or by finding the route at once, so the
        // state is asked again before each next stage.
        path->PrepareBase(context);
        if (!path->IsFinished())
            path->Prepare();
        if (!path->IsFinished())
            path->Initialize();
        while (!path->IsFinished())
        {
            const int64_t now = System::DateTime::get_UtcNow().get_Ticks();
            // The deadline is absolute and renewed for each call. A deadline of 0 has long passed,
            // which ends the slice at the first time check. The default of 2^50 ticks of 100 ns is
            // over three years, in effect no limit.
            path->CalculateStep(sliceTicks == 0 ? 0 : now + sliceTicks);
            ++calls;
        }
        // Runs for failed paths too: it takes the marks off the records, which the next search on
        // this context will use again.
        path->Cleanup();
        return calls;
    }

    // The path gets points, not nodes, so its ends go through the nearest-node query again. Where
    // two nodes share a point, the one listed first is used.
    PointToPointPath* PathBetween(const LinkNode* a, const LinkNode* b)
    {
        return PointToPointPath::Construct(Int3::ToVector3(a->position), Int3::ToVector3(b->position), nullptr,
                                           nullptr);
    }

    // Cheapest cost from a to b over the links, or max when unreachable.
    uint64_t Dijkstra(const LinkNode* from, const LinkNode* to) const
    {
        // Both arrays are indexed by node index, not by place in the list. The two spare entries
        // suffice while the manager has numbered little besides the listed nodes.
        std::vector<uint64_t> best(nodes.size() + 2, std::numeric_limits<uint64_t>::max());
        std::vector<LinkNode*> byIndex(nodes.size() + 2, nullptr);
        for (LinkNode* n : nodes)
            byIndex[n->index] = n;
        typedef std::pair<uint64_t, int32_t> Entry;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
        best[from->index] = 0;
        open.push({0, from->index});
        while (!open.empty())
        {
            auto [g, i] = open.top();
            open.pop();
            // A node whose cost drops is pushed again and its old entry stays in the queue. If it
            // was pushed at 15 and later at 12, the 12 comes out first and the 15 is then skipped
            // here.
            if (g != best[i])
                continue;
            // A cost is final once its entry is popped, not when it is first found, so the target
            // is tested here and not where links are followed.
            if (i == to->index)
                return g;
            for (auto& link : *byIndex[i]->links)
            {
                const uint64_t next = g + link.second;
                if (next < best[link.first->index])
                {
                    best[link.first->index] = next;
                    open.push({next, link.first->index});
                }
            }
        }
        return std::numeric_limits<uint64_t>::max();
    }

    // Adds up the route from the links themselves and not from the search's own G values, so that
    // an error in those would show.
    static uint64_t RouteCost(Path* path)
    {
        uint64_t total = 0;
        // Written as i + 1 < count so that an empty route or one of a single node costs 0.
        for (int32_t i = 0; i + 1 < path->nodePath->get_Count(); ++i)
        {
            auto* a = static_cast<LinkNode*>(path->nodePath->At(i));
            const GraphNode* b = path->nodePath->At(i + 1);
            uint64_t step = std::numeric_limits<uint64_t>::max();
            for (auto& link : *a->links)
                if (link.first == b)
                    step = std::min<uint64_t>(step, link.second);
            // The cheapest of parallel links counts, as Dijkstra would choose it as well.
            total += step;
        }
        return total;
    }

    // A connected random graph on a grid of points, costs at least the
    // straight distance so that the Euclidean estimate stays admissible.
    void BuildRandomGraph(int32_t count, uint32_t seed)
    {
        // The generator starts from the given seed, so a failing pair turns up again at the next
        // run.
        std::mt19937 random(seed);
        for (int32_t i = 0; i < count; ++i)
            AddNode(static_cast<int32_t>(random() % 50000), static_cast<int32_t>(random() % 50000));
        auto cost = [&](LinkNode* a, LinkNode* b)
        {
            const uint32_t straight =
                static_cast<uint32_t>(Int3::Subtract(a->position, b->position).get_costMagnitude());
            // For nodes 3000 apart in x and 4000 in z the straight part is 5000 and the link costs
            // from 5000 to 7999.
            return straight + static_cast<uint32_t>(random() % 3000);
        };
        // Ties each node to an earlier one in both directions. This spanning tree makes every node
        // reachable from every other, whatever the second loop adds.
        for (int32_t i = 1; i < count; ++i)
        {
            LinkNode* a = nodes[i];
            LinkNode* b = nodes[random() % i];
            Link(a, b, cost(a, b));
        }
        // Extra links in one direction give loops, parallel links and routes that differ between
        // there and back. Picks of the same node twice are dropped, so the number added varies.
        for (int32_t i = 0; i < count * 2; ++i)
        {
            LinkNode* a = nodes[random() % count];
            LinkNode* b = nodes[random() % count];
            if (a != b)
                a->AddConnection(b, cost(a, b));
        }
    }
};

TEST_F(SearchTest, NodeFlagsKeepToTheirBitsAndClampWhatDoesNotFit)
{
    LogCapture log;
    LinkNode* node = AddNode(0, 0);
    node->SetFlags(0);
    node->SetWalkable(true);
    node->SetArea(5);
    node->SetTag(3);
    // Walkable is bit 0, the area starts at bit 1, the tag at bit 19 and the graph index at bit
    // 24. Here that makes 1 + 10 + 1572864 = 1572875.
    EXPECT_EQ(1u | (5u << 1) | (3u << 19), node->GetFlags());
    node->SetGraphIndex(9);
    node->SetTag(0);
    EXPECT_EQ(1u | (5u << 1) | (9u << 24), node->GetFlags());
    node->SetArea(7);
    // A new area leaves the neighbouring fields as they were, including the tag that had just been
    // set back to 0.
    EXPECT_EQ(9u, node->GetGraphIndex());
    EXPECT_EQ(0u, node->GetTag());

    struct Case
    {
        const char* name;
        void (GraphNode::*set)(uint32_t);
        uint32_t (GraphNode::*get)() const;
        uint32_t value;
        uint32_t stored;
    };
    // Each value is too large for its field and must be stored as the field's largest. For the
    // graph index 300 this differs from cutting off bits, which would leave 44.
    const Case cases[] = {
        {"area", &GraphNode::SetArea, &GraphNode::GetArea, 131072, 131071},
        {"tag", &GraphNode::SetTag, &GraphNode::GetTag, 32, 31},
        {"graph index", &GraphNode::SetGraphIndex, &GraphNode::GetGraphIndex, 300, 255},
    };
    for (const Case& c : cases)
    {
        node->SetFlags(0);
        (node->*c.set)(c.value);
        EXPECT_EQ(c.stored, (node->*c.get)()) << c.name;
        node->SetFlags(0);
        (node->*c.set)(c.stored);
        // The flags after storing the largest value properly. The oversized value has to give the
        // same word, bit for bit.
        const uint32_t alone = node->GetFlags();
        node->SetFlags(0);
        (node->*c.set)(c.value);
        EXPECT_EQ(alone, node->GetFlags()) << c.name << ": nothing spilled into other fields";
    }
    // Three fields, each given its oversized value twice. Storing the largest value that fits logs
    // nothing.
    EXPECT_EQ(6, log.CountMessages("does not fit its field", kLogTypeError));
    EXPECT_EQ(GraphNode::kMaxConnectionCost, GraphNode::ClampConnectionCost(1u << 28));
    EXPECT_EQ(12345u, GraphNode::ClampConnectionCost(12345u));
    // A cost a search works out past the field saturates, marks untouched.
    PathNode record;
    record.SetMark2(true);
    // With its upper bits merely cut off this cost would be stored as 5, and a very dear link
    // would look almost free.
    record.SetCost((1u << 28) + 5u);
    EXPECT_EQ(PathNode::kCostMask, record.GetCost());
    EXPECT_TRUE(record.GetMark2());
    record.SetCost(7u);
    EXPECT_EQ(7u, record.GetCost());

    node->SetPenalty(500);
    // Setting a node penalty has no effect on what is read back.
    EXPECT_EQ(0u, node->GetPenalty());
    // The second node lies close by but no link was made, and closeness does not count as a
    // connection.
    EXPECT_FALSE(node->HasConnectionTo(AddNode(1, 1)));
}

TEST_F(SearchTest, ReadNodeTakesTheGraphIndexOfTheGraphBeingLoaded)
{
    LinkNode* written = AddNode(0, 0);
    written->SetFlags(0);
    written->SetWalkable(true);
    // Stored with index 7 on purpose, to differ from the index 2 of the load below.
    written->SetGraphIndex(7);
    written->SetTag(4);
    auto* stream = ro2ded::New<System::IO::MemoryStream>();
    auto* ctx = ro2ded::New<GraphBinaryContext>();
    ctx->writer = ro2ded::New<System::IO::BinaryWriter>(static_cast<System::IO::Stream*>(stream));
    written->WriteNode(ctx);
    // Writer and reader share one stream, so it has to be wound back to the start of the node.
    stream->set_Position(0);
    ctx->reader = ro2ded::New<System::IO::BinaryReader>(static_cast<System::IO::Stream*>(stream));
    ctx->graphIndex = 2;
    LinkNode* read = AddNode(0, 0);
    read->ReadNode(ctx);
    EXPECT_TRUE(read->IsWalkable());
    // The stored 7 gives way to the context's 2, because a graph may sit at another place in the
    // list when it is loaded. The tag, checked next, does come from the stream.
    EXPECT_EQ(2u, read->GetGraphIndex());
    EXPECT_EQ(4u, read->GetTag());
}

TEST_F(SearchTest, ConstraintsAndNearestResults)
{
    LinkNode* node = AddNode(3000, 4000);
    node->SetTag(2);
    NearestNodeConstraint* byDefault = NearestNodeConstraint::Default();
    EXPECT_TRUE(byDefault->Suitable(node));
    // The default constraint asks for a walkable node, the None constraint takes it as it is.
    node->SetWalkable(false);
    EXPECT_FALSE(byDefault->Suitable(node));
    EXPECT_TRUE(NearestNodeConstraint::None()->Suitable(node));
    node->SetWalkable(true);
    // One bit for each tag: 0b100 admits tag 2 and nothing else, so changing the node to tag 1
    // below shuts it out.
    byDefault->allowedTags = 0b100;
    EXPECT_TRUE(byDefault->Suitable(node));
    node->SetTag(1);
    EXPECT_FALSE(byDefault->Suitable(node));
    byDefault->graphMask = 0b10;
    // The mask has 32 bits and the graph number wraps round it: 33 falls on bit 1, which is set,
    // and 32 on bit 0, which is not.
    EXPECT_TRUE(byDefault->SuitableGraph(33, nullptr));
    EXPECT_FALSE(byDefault->SuitableGraph(32, nullptr));

    StartAreaConstraint* start = StartAreaConstraint::Default();
    EXPECT_TRUE(start->testArea);
    EXPECT_TRUE(start->Suitable(node)) << "no start yet: area -1 admits every area";
    node->SetArea(4);
    // Takes over the start node's area, so that the end is then looked for in the same area.
    start->SetStart(node);
    EXPECT_EQ(4, start->requiredArea);
    node->SetArea(5);
    EXPECT_FALSE(start->Suitable(node));
    // Without a start node the area test is switched off altogether, and the node of area 5 that
    // was refused a moment ago is accepted.
    start->SetStart(nullptr);
    EXPECT_FALSE(start->testArea);
    EXPECT_TRUE(start->Suitable(node));

    NNInfo info(node);
    EXPECT_FLOAT_EQ(3.0f, info.clampedPosition.x);
    EXPECT_FLOAT_EQ(0.0f, info.constClampedPosition.x) << "no constrained node: zero, not the node's position";
    NNInfo empty(nullptr);
    EXPECT_EQ(nullptr, empty.node);
    EXPECT_FLOAT_EQ(0.0f, empty.clampedPosition.z);
    // Only a point is given, so the distance is measured from a zero origin: the root of 9 + 16 is
    // 5.
    EXPECT_FLOAT_EQ(5.0f, GraphHitInfo(Vector3{3, 4, 0}).GetDistance());
}

// A context made after the graph's nodes (a manager woken later, a thread
// added) holds no record of them: a search through it makes them as it goes,
// and asking for a record by an index it never held raises.
TEST_F(SearchTest, AContextMadeAfterTheNodesSearchesThemAll)
{
    std::vector<LinkNode*> chain;
    // Long enough to need records in more than two blocks, so the late context must create blocks
    // during the search and not just once at its start.
    for (int32_t i = 0; i < 2 * SearchContext::kBlockSize + 5; ++i)
    {
        chain.push_back(AddNode(i * 1000, 0));
        if (i > 0)
            Link(chain[size_t(i) - 1], chain.back(), 1000);
    }
    // Not entered in the thread table, so making the nodes above did not touch it and it has no
    // blocks at all.
    SearchContext* late = ro2ded::New<SearchContext>(0, 1);
    EXPECT_EQ(0, late->BlockArrayLength());
    EXPECT_EQ("System.IndexOutOfRangeException",
              ManagedRaiseOf([&] { (void)late->GetPathNodeByIndex(chain.back()->index); }).className);
    // Run uses the fixture's context, and this swap sends the search through the late one.
    context = late;
    PointToPointPath* path = PathBetween(chain.front(), chain.back());
    Run(path);
    ASSERT_EQ(Complete, path->GetCompletion()) << path->GetErrorLog()->ToUtf8();
    EXPECT_EQ(int32_t(chain.size()), path->nodePath->get_Count());
    EXPECT_EQ(Dijkstra(chain.front(), chain.back()), RouteCost(path));
    EXPECT_EQ(chain.back(), late->GetPathNodeByIndex(chain.back()->index).node);
}

// A cheaper way to the head of a long dead-end branch, found only after the
// branch was searched (an inadmissible heuristic sends the search down it
// first), re-costs the whole branch: far deeper than the call stack could
// hold one frame per node.
TEST_F(SearchTest, ACheaperRouteReCostsASubtreeDeeperThanTheStack)
{
    const int32_t depth = 200000;
    LinkNode* start = AddNode(0, 0);
    // So far off to the side that its Manhattan estimate is 103000000, against less than 3000000
    // anywhere on the branch. It is therefore expanded after the whole branch.
    LinkNode* detour = AddNode(0, -100000000);
    LinkNode* target = AddNode(3000000, 0);
    std::vector<LinkNode*> branch;
    for (int32_t i = 1; i <= depth; ++i)
    {
        branch.push_back(AddNode(10 * i, 0));
        if (i > 1)
            Link(branch[size_t(i) - 2], branch.back(), 1);
    }
    // The direct way to the branch costs 1000, the way over the detour 1 + 1 = 2. Since the dear
    // way is searched first, 200000 records have to be corrected.
    Link(start, branch.front(), 1000);
    Link(start, detour, 1);
    Link(detour, branch.front(), 1);
    Link(detour, target, 5);
    // Branch nodes lie 10 apart but their links cost 1, so the estimate drops faster than the cost
    // rises and the search keeps following the branch.
    astar->defaultHeuristic = Manhattan;
    astar->defaultHeuristicScale = 1.0f;
    PointToPointPath* path = PathBetween(start, target);
    Run(path);
    ASSERT_EQ(Complete, path->GetCompletion()) << path->GetErrorLog()->ToUtf8();
    ASSERT_EQ(3, path->nodePath->get_Count());
    EXPECT_EQ(detour, path->nodePath->At(1));
    // Every record of the branch now counts from the detour.
    EXPECT_EQ(2u, context->GetPathNode(branch.front()).G);
    // The head stands at 2 and each of the 199999 further links adds 1, which makes 200001.
    EXPECT_EQ(uint32_t(depth + 1), context->GetPathNode(branch.back()).G);
    EXPECT_EQ(uint32_t(depth / 2 + 1), context->GetPathNode(branch[depth / 2 - 1]).G);
}

TEST_F(SearchTest, RecordsLiveInBlocksThatGrowByHalfAndAtLeastTwo)
{
    SearchContext* fresh = ro2ded::New<SearchContext>(0, 1);
    auto make = [](int32_t index)
    {
        // These nodes have no manager, and the index is set by hand to hit a chosen block without
        // making thousands of nodes before it.
        LinkNode* n = ro2ded::New<LinkNode>();
        n->index = index;
        return n;
    };
    fresh->InitializeNode(make(0));
    // Index 0 needs one block, but the array grows by at least two entries. The second entry stays
    // empty until an index falls into it.
    EXPECT_EQ(2, fresh->BlockArrayLength());
    EXPECT_TRUE(fresh->HasBlock(0));
    EXPECT_FALSE(fresh->HasBlock(1));

    SearchContext* three = ro2ded::New<SearchContext>(0, 1);
    three->InitializeNode(make(2048));
    // Index 2048 belongs to block 2, which needs three entries, more than the minimum step of two.
    ASSERT_EQ(3, three->BlockArrayLength());
    LinkNode* far = make(5000);
    three->InitializeNode(far);
    // Index 5000 belongs to block 4. Growing 3 by half is not enough for that, so the array goes
    // straight to the five entries needed.
    EXPECT_EQ(5, three->BlockArrayLength());
    EXPECT_TRUE(three->HasBlock(4));
    EXPECT_FALSE(three->HasBlock(3));
    // Counts the blocks made, 2 and 4, not the length of the array.
    EXPECT_EQ(2, three->blockCount);
    EXPECT_EQ(far, three->GetPathNodeByIndex(5000).node);
    EXPECT_EQ(&three->GetPathNodeByIndex(5000), &three->blocks->Data()[4]->Data()[5000 & 1023])
        << "a block is one array of records";
    // The last index of one block and the first of the next: 1023 is entry 1023 of block 0, and
    // 1024 is entry 0 of block 1.
    fresh->InitializeNode(make(1023));
    fresh->InitializeNode(make(1024));
    EXPECT_EQ(&fresh->GetPathNodeByIndex(1023), &fresh->blocks->Data()[0]->Data()[1023]);
    EXPECT_EQ(&fresh->GetPathNodeByIndex(1024), &fresh->blocks->Data()[1]->Data()[0]);

    PathNode record;
    // Cost and marks share one word, so setting a cost must leave the mark bits alone.
    record.costAndMarks = 0x0FFFFFFFu | PathNode::kMark1 | PathNode::kMark2;
    EXPECT_EQ(0x0FFFFFFFu, record.GetCost());
    record.SetCost(5);
    EXPECT_TRUE(record.GetMark1());
    EXPECT_TRUE(record.GetMark2());
    EXPECT_EQ(5u, record.GetCost());
    record.G = 0xFFFFFFF0u;
    record.H = 0x20u;
    // The plain 32-bit sum would wrap to 16 and put one of the worst records at the front of the
    // open list.
    EXPECT_EQ(0xFFFFFFFFu, record.GetF()) << "a score past the largest value stays there, not first in line";

    // A destroyed node's index goes to the next node, which reuses the record.
    LinkNode* a = AddNode(0, 0);
    const int32_t index = a->index;
    // An arbitrary G that serves as a tracer: finding it again under the new node shows that the
    // record is reused and not cleared.
    context->GetPathNode(a).G = 77;
    a->Dispose();
    EXPECT_EQ(-1, a->index);
    EXPECT_EQ(nullptr, context->GetPathNodeByIndex(index).node);
    // A second Dispose must not hand the index back twice, or two later nodes would share one
    // record.
    a->Dispose();
    LinkNode* b = AddNode(0, 0);
    EXPECT_EQ(index, b->index);
    EXPECT_EQ(77u, context->GetPathNode(b).G);
    EXPECT_EQ(b, context->GetPathNode(b).node);
}

TEST_F(SearchTest, OpenListOrdersByScoreThenLargerGAndGrows)
{
    struct Growth
    {
        int32_t capacity;
        int32_t grown;
    };
    // The three pairs fit a growth to the larger of capacity + 4 and twice the capacity: 1 to 5, 3
    // to 7 and 128 to 256.
    for (const Growth& g : {Growth{1, 5}, Growth{3, 7}, Growth{128, 256}})
    {
        OpenListHeap* heap = ro2ded::New<OpenListHeap>(g.capacity);
        // One record more than the capacity, so that the last push is the one that grows the list.
        std::vector<PathNode> records(static_cast<size_t>(g.capacity + 1));
        for (PathNode& r : records)
            ASSERT_TRUE(heap->Push(&r));
        EXPECT_EQ(g.grown, heap->Capacity()) << g.capacity;
    }

    OpenListHeap* heap = ro2ded::New<OpenListHeap>(4);
    PathNode r[4];
    // H stays 0, so these are the full scores. The two threes check that ties are neither lost nor
    // put out of place.
    const uint32_t scores[4] = {5, 3, 3, 1};
    for (int i = 0; i < 4; ++i)
    {
        r[i].G = scores[i];
        heap->Push(&r[i]);
    }
    std::vector<uint32_t> popped;
    while (heap->count > 0)
        popped.push_back(heap->PopMin()->GetF());
    EXPECT_EQ((std::vector<uint32_t>{1, 3, 3, 5}), popped);

    PathNode smallG, largeG;
    smallG.G = 2;
    smallG.H = 8;
    largeG.G = 7;
    largeG.H = 3;
    heap->Clear();
    heap->Push(&smallG);
    heap->Push(&largeG);
    // Both records score 10. The one with G 7 goes first, as less of its way is still an estimate.
    EXPECT_EQ(&largeG, heap->NodeAt(0));

    // Writes falling scores over the entries, 100 and then 99, so the root is the largest and
    // ReorderAll has real work to do.
    for (int32_t i = 0; i < heap->count; ++i)
        heap->SetScoreAt(i, 100u - static_cast<uint32_t>(i));
    heap->ReorderAll();
    EXPECT_EQ("", ManagedRaiseOf([&] { heap->CheckOrder(); }).className);
    // Spoils the root deliberately, to show that CheckOrder does raise and that the empty result
    // above meant something.
    heap->SetScoreAt(0, 1000);
    EXPECT_EQ("System.Exception", ManagedRaiseOf([&] { heap->CheckOrder(); }).className);
    EXPECT_EQ("System.ArgumentNullException", ManagedRaiseOf([&] { heap->Push(nullptr); }).className);
}

// Many equal scores, and records whose G changes while they wait (as a
// cheaper route found later does): every pop still takes a smallest score
// and leaves a well-ordered heap behind.
TEST_F(SearchTest, OpenListStaysOrderedThroughTiesAndChangedRecords)
{
    std::mt19937 random(7);
    OpenListHeap* heap = ro2ded::New<OpenListHeap>(8);
    std::vector<PathNode> records(600);
    for (PathNode& r : records)
    {
        r.G = random() % 40;
        r.H = random() % 4;
        ASSERT_TRUE(heap->Push(&r));
    }
    // The entries keep the score they were pushed with, and changing a record does not move its
    // entry.
    for (size_t i = 0; i < records.size(); i += 3)
        records[i].G = random() % 40;
    uint32_t previous = 0;
    for (size_t popped = 0; heap->count > 0; ++popped)
    {
        // Read from the entry and before the pop, because the record's own G may have changed
        // since its push and the pop puts another entry on top.
        const uint32_t top = heap->Entries()[0].score;
        heap->PopMin();
        EXPECT_LE(previous, top) << "pop " << popped;
        previous = top;
        ASSERT_EQ("", ManagedRaiseOf([&] { heap->CheckOrder(); }).className) << "after pop " << popped;
    }
}

// Which of several tied entries comes out first decides how many nodes a
// search expands, so the pop order is pinned, not only its scores: records
// with few distinct scores and G values, pushes and pops interleaved, some G
// lowered and the record pushed again while its first entry still waits
// (as a search re-parenting a node does). The checksums were taken from the
// open list before its pop compared score-and-G keys.
TEST_F(SearchTest, OpenListPopsTiedEntriesInAFixedOrder)
{
    struct Case
    {
        uint32_t seed;
        int32_t records;
        uint32_t gRange, hRange;
        uint64_t popOrder;
    };
    const Case cases[] = {
        {11, 300, 4, 2, 13927951294722756655ull}, {12, 700, 40, 4, 17807800013638595693ull},
        {13, 1500, 3, 1, 6787570909749827912ull}, {14, 2000, 600, 9, 34758328717750134ull},
        {15, 64, 1, 1, 13264519988323129779ull},
    };
    for (const Case& c : cases)
    {
        // The number and order of the random draws belong to the pinned result. A draw added,
        // dropped or moved alters the pushes, and the checksums no longer match even with the open
        // list unchanged.
        std::mt19937 random(c.seed);
        OpenListHeap* heap = ro2ded::New<OpenListHeap>(4);
        std::vector<PathNode> records(c.records);
        // Each pop is mixed in by an exclusive-or and a multiplication, so the result depends on
        // the sequence of records and not merely on which ones came out.
        uint64_t order = 1469598103934665603ull;
        int32_t pops = 0;
        for (int32_t i = 0; i < c.records; ++i)
        {
            PathNode& r = records[i];
            r.G = random() % c.gRange;
            r.H = random() % c.hRange;
            ASSERT_TRUE(heap->Push(&r));
            PathNode& earlier = records[random() % (i + 1)];
            if (random() % 4 == 0 && earlier.G > 0)
            {
                // Takes off between 1 and the whole G, so a G of 3 becomes 2, 1 or 0 and never
                // wraps below zero.
                earlier.G -= 1 + random() % earlier.G;
                // The record now has two entries waiting and can be popped twice, so there may be
                // more pops than records.
                ASSERT_TRUE(heap->Push(&earlier));
            }
            // Up to two pops after each record, leaving at least one entry so that later pushes
            // always meet a list in use.
            for (uint32_t k = random() % 3; k > 0 && heap->count > 1; --k, ++pops)
                order = (order ^ static_cast<uint64_t>(heap->PopMin() - records.data())) * 1099511628211ull;
        }
        while (heap->count > 0)
        {
            order = (order ^ static_cast<uint64_t>(heap->PopMin() - records.data())) * 1099511628211ull;
            ++pops;
        }
        EXPECT_EQ(c.popOrder, order) << "seed " << c.seed << " after " << pops << " pops";
    }
}

TEST_F(SearchTest, AFullOpenListRefusesInsteadOfGrowing)
{
    LogCapture log;
    // Starts at the largest capacity, which brings the limit within reach without going through
    // the growth steps.
    OpenListHeap* heap = ro2ded::New<OpenListHeap>(OpenListHeap::kMaxLength);
    PathNode record;
    // One record serves for all entries, since the list does not look for duplicates.
    for (int32_t i = 0; i < OpenListHeap::kMaxLength; ++i)
        ASSERT_TRUE(heap->Push(&record));
    // A refused push returns false and sets the flag, while count and capacity stay as they were.
    EXPECT_FALSE(heap->Push(&record));
    EXPECT_TRUE(heap->overflowed);
    EXPECT_EQ(OpenListHeap::kMaxLength, heap->count);
    EXPECT_EQ(OpenListHeap::kMaxLength, heap->Capacity());
    // Clearing also resets the overflow flag, so one flooded search does not affect the next user
    // of the list.
    heap->Clear();
    EXPECT_FALSE(heap->overflowed);
    EXPECT_TRUE(heap->Push(&record));
    EXPECT_EQ(1, heap->count);
}

TEST_F(SearchTest, HeuristicsTagPenaltiesAndErrorLog)
{
    LinkNode* origin = AddNode(0, 0);
    PointToPointPath* path = PathPool::GetPath<PointToPointPath>();
    struct Case
    {
        int32_t heuristic;
        float scale;
        Int3 target;
        uint32_t h;
    };
    // Octile for 10 by 4 is four diagonals and six straights, about 11.66, cut to 11. Manhattan
    // counts the height too, 3 + 2 + 5 = 10, and scale 0.5 halves it. A negative scale gives 0, as
    // a negative number would turn huge in the unsigned result.
    const Case cases[] = {
        {Octile, 1.0f, Int3(10, 0, 4), 11},    {Manhattan, 1.0f, Int3(-3, 2, -5), 10},
        {Manhattan, 0.5f, Int3(-3, 2, -5), 5}, {Euclidean, 1.0f, Int3(3, 0, 4), 5},
        {Manhattan, -1.0f, Int3(3, 0, 4), 0},  {NoHeuristic, 1.0f, Int3(10, 0, 4), 0},
    };
    for (const Case& c : cases)
    {
        path->heuristic = c.heuristic;
        path->heuristicScale = c.scale;
        path->heuristicTarget = c.target;
        path->heuristicTargetNode = origin;
        EXPECT_EQ(c.h, path->CalculateHScore(origin)) << c.heuristic << " " << c.scale;
    }

    EXPECT_EQ(nullptr, path->GetTagPenalties());
    // One entry for each of the 32 tags. An array of any other tried length, 31 below, is turned
    // down.
    auto* penalties = System::ArrayOf<int32_t>::New(32);
    path->SetTagPenalties(penalties);
    penalties->Data()[3] = 400;
    origin->SetTag(3);
    EXPECT_EQ(400u, path->GetTagPenalty(origin)) << "the array is used, not copied";
    // The array of wrong length does not leave the former one in force: the penalties are dropped
    // and tag 3 costs 0 again.
    path->SetTagPenalties(System::ArrayOf<int32_t>::New(31));
    EXPECT_EQ(nullptr, path->GetTagPenalties());
    EXPECT_EQ(0u, path->GetTagPenalty(origin));

    LogCapture log;
    // The three modes differ in two respects. On-screen keeps the text without a warning, none
    // drops it, and normal keeps it and warns, which leaves "ac" and one warning.
    astar->pathLogMode = AstarPath::kLogOnScreen;
    path->RecordError(System::String::New("a"));
    astar->pathLogMode = AstarPath::kLogNone;
    path->RecordError(System::String::New("b"));
    astar->pathLogMode = AstarPath::kLogNormal;
    path->RecordError(System::String::New("c"));
    EXPECT_EQ("ac", path->GetErrorLog()->ToUtf8());
    EXPECT_EQ(0, log.CountMessages("a", kLogTypeWarning));
    EXPECT_EQ(1, log.CountMessages("c", kLogTypeWarning));

    path->AdvanceStage(3);
    // Stages run forward only, so a late call with a lower stage changes nothing.
    path->AdvanceStage(2);
    EXPECT_EQ(3, path->GetStage());
}

TEST_F(SearchTest, PathIdsNeverZeroAndNodeIndicesReuseTheLastFreed)
{
    // The wrap is announced once and fires its one-shot callback, which is
    // cleared before it runs: one registered again inside fires at the next.
    int wraps = 0;
    // The callback counts through this pointer into the test's own frame, so it must be
    // unregistered before the test returns.
    int* count = &wraps;
    static OnVoidDelegate* again = nullptr;
    again = OnVoidDelegate::FromLambda(
        [count]
        {
            ++*count;
            EXPECT_EQ(nullptr, AstarPath::onPathIdWrap);
            AstarPath::onPathIdWrap = again;
        });
    AstarPath::onPathIdWrap = again;
    {
        LogCapture log;
        // Ids end at 65535. The sequence runs 65535, 1, 2: zero is left out because it is what
        // forgotten records hold, and a search with that id would take them for its own.
        astar->nextPathId = 65535;
        EXPECT_EQ(65535, astar->GetNextPathId());
        EXPECT_EQ(0, wraps);
        EXPECT_EQ(1, astar->GetNextPathId());
        EXPECT_EQ(2, astar->GetNextPathId());
        EXPECT_EQ(1, wraps);
        EXPECT_EQ(1, log.CountMessages("Path ids wrapped", kLogTypeLog));
    }
    // Starting from 0 counts as a wrap as well, and fires the callback that was registered again
    // from inside the first one.
    astar->nextPathId = 0;
    EXPECT_EQ(1, astar->GetNextPathId());
    EXPECT_EQ(2, wraps);
    // Unregistered here, while the counter it writes to still exists.
    AstarPath::onPathIdWrap = nullptr;
    again = nullptr;

    LinkNode* a = AddNode(0, 0);
    LinkNode* b = AddNode(0, 0);
    const int32_t ia = a->index, ib = b->index;
    a->Dispose();
    b->Dispose();
    // Destroyed already: its index is not freed a second time.
    astar->DestroyNode(a);
    // Freed indices come back last in, first out: b's, freed later, is given out before a's.
    EXPECT_EQ(ib, astar->GetNewNodeIndex());
    EXPECT_EQ(ia, astar->GetNewNodeIndex());
    // The freed indices are used up, so the number now comes from the counter, which steps past
    // it.
    EXPECT_EQ(astar->nextNodeIndex, astar->GetNewNodeIndex() + 1);
    EXPECT_EQ("System.ArgumentNullException",
              ManagedRaiseOf([] { ro2ded::New<LinkNode>(static_cast<AstarPath*>(nullptr)); }).className);
}

TEST_F(SearchTest, PointToPointRoutesCostWhatDijkstraFinds)
{
    BuildRandomGraph(400, 7);
    std::mt19937 random(11);
    // The pool counts every path made in the process, by other tests too.
    const int32_t createdBefore = PathPool::CreatedCount(ro2ded::ClassOf<PointToPointPath>());
    // Start and end may be the same node. The route is then that one node and both costs are 0.
    for (int32_t pair = 0; pair < 200; ++pair)
    {
        LinkNode* from = nodes[random() % nodes.size()];
        LinkNode* to = nodes[random() % nodes.size()];
        PointToPointPath* path = PathBetween(from, to);
        Run(path);
        ASSERT_EQ(Complete, path->GetCompletion()) << pair << ": " << path->GetErrorLog()->ToUtf8();
        ASSERT_GE(path->nodePath->get_Count(), 1);
        EXPECT_EQ(from, path->nodePath->At(0));
        EXPECT_EQ(to, path->nodePath->At(path->nodePath->get_Count() - 1));
        EXPECT_EQ(Dijkstra(from, to), RouteCost(path)) << pair;
        EXPECT_EQ(path->nodePath->get_Count(), path->vectorPath->get_Count());
        // A mark left behind would make later searches cost the links at this node as if it were
        // one of their ends.
        EXPECT_FALSE(context->GetPathNode(from).GetMark2()) << "cleanup clears the end marks";
        // Claiming and then releasing gives the path back to the pool. Without the pair each of
        // the 200 rounds would need a new path.
        path->AddClaim(this->astar);
        path->Release(this->astar, false);
    }
    EXPECT_LE(PathPool::CreatedCount(ro2ded::ClassOf<PointToPointPath>()) - createdBefore, 3)
        << "released paths are reused";
}

TEST_F(SearchTest, ASearchCutIntoShortSlicesFindsTheSameRoute)
{
    BuildRandomGraph(3000, 3);
    LinkNode* from = nodes[0];
    LinkNode* to = nodes[2999];
    PointToPointPath* whole = PathBetween(from, to);
    // With the long default slice the search ends within one call, which gives the route to
    // compare with.
    EXPECT_EQ(1, Run(whole));
    PointToPointPath* sliced = PathBetween(from, to);
    // Each call gets a deadline already past, yet still makes progress because the time is checked
    // at intervals. Between calls the search has to live on in the path and the context.
    const int32_t calls = Run(sliced, 0);
    EXPECT_GT(calls, 1);
    ASSERT_EQ(Complete, sliced->GetCompletion());
    // The same nodes in the same order, not just the same cost: stopping must not disturb the open
    // list.
    ASSERT_EQ(whole->nodePath->get_Count(), sliced->nodePath->get_Count());
    for (int32_t i = 0; i < whole->nodePath->get_Count(); ++i)
        EXPECT_EQ(whole->nodePath->At(i), sliced->nodePath->At(i));
    EXPECT_EQ(Dijkstra(from, to), RouteCost(sliced));
}

TEST_F(SearchTest, PointToPointEdgeCases)
{
    LinkNode* a = AddNode(0, 0);
    LinkNode* b = AddNode(10000, 0);
    // Given area 2, while the other nodes of this test keep the default area 1.
    LinkNode* island = AddNode(50000, 0, 2);
    Link(a, b, 10000);

    // Both points are nearest to a, so start and end become the same node although the points
    // differ.
    PointToPointPath* same = PointToPointPath::Construct(Vector3{0.1f, 0, 0}, Vector3{0, 0, 0.1f}, nullptr, nullptr);
    Run(same);
    EXPECT_EQ(Complete, same->GetCompletion());
    EXPECT_EQ(1, same->nodePath->get_Count());
    EXPECT_EQ(0, same->searchedNodes) << "nothing is expanded";

    // The start-area constraint would snap the end into the start's area;
    // a plain one finds the island.
    PointToPointPath* apart = PathBetween(a, island);
    apart->nearestNodeConstraint = NearestNodeConstraint::Default();
    Run(apart);
    // Differing areas fail the path during preparation. That is why no node has been searched.
    EXPECT_EQ(Error, apart->GetCompletion());
    EXPECT_EQ(0, apart->searchedNodes);
    EXPECT_NE(std::string::npos, apart->GetErrorLog()->ToUtf8().find("start area 1, end area 2"));
    PointToPointPath* snapped = PathBetween(a, island);
    Run(snapped);
    // Of the nodes in the start's area, b at 10000 is closer to the island at 50000 than a at 0.
    EXPECT_EQ(b, snapped->endNode);

    // A start whose only neighbour cannot be entered.
    b->SetWalkable(false);
    LinkNode* c = AddNode(0, 20000);
    PointToPointPath* stuck = PathBetween(a, c);
    Run(stuck);
    // The open list runs empty after the start, and without leave for a partial route this is an
    // error.
    EXPECT_EQ(Error, stuck->GetCompletion());
    PointToPointPath* partial = PathBetween(a, c);
    partial->calculatePartial = true;
    Run(partial);
    EXPECT_EQ(Partial, partial->GetCompletion());
    // With nothing reached beyond the start, the closest route is the start alone.
    EXPECT_EQ(1, partial->nodePath->get_Count());

    // An end in the same area that no link reaches: the closest route.
    b->SetWalkable(true);
    LinkNode* d = AddNode(30000, 0);
    LinkNode* unreachable = AddNode(40000, 0);
    // The chain a, b, d ends at 30000, the closest it gets to the node at 40000, so the partial
    // route has those three nodes.
    Link(b, d, 20000);
    PointToPointPath* closest = PathBetween(a, unreachable);
    closest->calculatePartial = true;
    Run(closest);
    EXPECT_EQ(Partial, closest->GetCompletion());
    ASSERT_EQ(3, closest->nodePath->get_Count());
    EXPECT_EQ(d, closest->nodePath->At(2));
    PointToPointPath* none = PathBetween(a, unreachable);
    Run(none);
    EXPECT_EQ(Error, none->GetCompletion());

    // Ids wrapped: records of the earlier searches are forgotten first.
    PointToPointPath* late = PathBetween(a, c);
    // The context last served id 65000 and now gets 5. A lower id means the numbers began again,
    // and a record still holding 5 from the earlier round would pass as seen.
    context->pathId = 65000;
    context->GetPathNode(c).pathId = 65000;
    late->pathId = 5;
    late->PrepareBase(context);
    // Set to 0, the id that no path is given.
    EXPECT_EQ(0, context->GetPathNode(c).pathId);
    EXPECT_EQ(5, context->GetPathId());
}

TEST_F(SearchTest, ConnectionsAtTheEndsAreCostedFromTheExactPoints)
{
    LinkNode* a = AddNode(0, 0);
    LinkNode* b = AddNode(10000, 0);
    LinkNode* twin = AddNode(10000, 0);
    PointToPointPath* path = PointToPointPath::Construct(Vector3{2, 0, 0}, Vector3{10, 0, 0}, nullptr, nullptr);
    // The ends are filled in by hand, as preparation is not run and just the cost function is
    // under test.
    path->startNode = a;
    path->endNode = b;
    path->startIntPoint = Int3(2000, 0, 0);
    path->heuristicTarget = Int3(10000, 0, 0);
    // The link is 10000 long and costs 1000. From the exact start at 2000 there are 8000 left, so
    // 1000 * 8000 / 10000 = 800.
    EXPECT_EQ(800u, path->GetConnectionSpecialCost(a, b, 1000));
    EXPECT_EQ(1000u, path->GetConnectionSpecialCost(twin, twin, 1000)) << "no other node: unchanged";
    path->startNode = b;
    EXPECT_EQ(1000u, path->GetConnectionSpecialCost(b, twin, 1000)) << "coincident nodes: no division by zero";
}

TEST_F(SearchTest, CostBoundedSearchListsNodesBelowItsBound)
{
    std::vector<LinkNode*> line;
    for (int32_t i = 0; i < 6; ++i)
        line.push_back(AddNode(i * 1000, 0));
    for (int32_t i = 0; i + 1 < 6; ++i)
        Link(line[i], line[i + 1], 10);
    // A shortcut: the third node costs 15 by it and 20 along the line.
    Link(line[0], line[2], 15);

    // The nodes cost 0, 10, 15, 25 and so on. The fourth stands exactly at the bound of 25 and is
    // left out, so the bound itself is excluded.
    CostBoundedPath* path = CostBoundedPath::Construct(Vector3{0, 0, 0}, 25, nullptr);
    Run(path);
    EXPECT_EQ(Complete, path->GetCompletion());
    std::vector<GraphNode*> reached;
    for (GraphNode* n : *path->reachedNodes)
        reached.push_back(n);
    EXPECT_EQ((std::vector<GraphNode*>{line[0], line[1], line[2]}), reached);
    // The first mark must be gone after cleanup. The second search below runs over the same
    // records and must list the same three nodes.
    for (LinkNode* n : line)
        EXPECT_FALSE(context->GetPathNode(n).GetMark1());

    CostBoundedPath* again = CostBoundedPath::Construct(Vector3{0, 0, 0}, 25, nullptr);
    Run(again);
    EXPECT_EQ(3, again->reachedNodes->get_Count());

    CostBoundedPath* zero = CostBoundedPath::Construct(Vector3{0, 0, 0}, 0, nullptr);
    Run(zero);
    // The start is listed even with a bound of 0.
    EXPECT_EQ(1, zero->reachedNodes->get_Count());

    // Taken from the pool but never set up: no ending condition, a managed
    // error rather than a crash on the search thread.
    CostBoundedPath* bare = PathPool::GetPath<CostBoundedPath>();
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([&] { Run(bare); }).className);
    // The exception left Run before its own Cleanup call, so it is made up for here.
    bare->Cleanup();

    // Start and end are the same point, at distance 0 from line[1] and 1 from line[2]. With a
    // threshold of 0 an exact hit still counts.
    PointToPointPath* owner = PointToPointPath::Construct(Vector3{1, 0, 0}, Vector3{1, 0, 0}, nullptr, nullptr);
    ProximityCondition* near = ro2ded::New<ProximityCondition>(owner, 0.0f);
    EXPECT_TRUE(near->IsTarget(context->GetPathNode(line[1])));
    EXPECT_FALSE(near->IsTarget(context->GetPathNode(line[2])));
    EXPECT_EQ("System.ArgumentNullException",
              ManagedRaiseOf([] { ro2ded::New<CostLimitCondition>(static_cast<Path*>(nullptr), 1); }).className);
}

TEST_F(SearchTest, OversizedSearchesFailTheirPathOnly)
{
    LogCapture log;
    // A hub with more neighbours than the open list may hold.
    LinkNode* hub = AddNode(0, 0);
    // Kept out of the nearest-node list; the fixture frees their link lists.
    for (int32_t i = 0; i < OpenListHeap::kMaxLength + 10; ++i)
    {
        // Made without AddNode, which would put the leaf into the list that the nearest-node query
        // scans for each path.
        LinkNode* leaf = ro2ded::New<LinkNode>(static_cast<AstarPath*>(astar));
        leaf->position = Int3(i % 1000, 0, 1 + i / 1000);
        leaf->SetWalkable(true);
        leaf->SetArea(1);
        unlisted.push_back(leaf);
        // One-way and straight into the vector: the search only needs to go from the hub to the
        // leaves.
        hub->links->push_back({leaf, 1});
    }
    LinkNode* goal = AddNode(5000000, 0);
    // The bound of 1000 is far above the leaves' cost of 1, so what ends this search is the full
    // open list and not the bound.
    CostBoundedPath* flood = CostBoundedPath::Construct(Vector3{0, 0, 0}, 1000, nullptr);
    Run(flood);
    EXPECT_EQ(Error, flood->GetCompletion());
    EXPECT_NE(std::string::npos, flood->GetErrorLog()->ToUtf8().find("open list"));

    // A search past the expansion limit (checked at its time-slice points)
    // fails the same way.
    std::vector<LinkNode*> line;
    // The limit is looked at only now and then, so the line must be much longer than the 100
    // expansions left before it.
    for (int32_t i = 0; i < 1200; ++i)
        line.push_back(AddNode(6000000 + i * 1000, 0));
    for (int32_t i = 0; i + 1 < 1200; ++i)
        Link(line[i], line[i + 1], 1000);
    PointToPointPath* endless = PathBetween(line[0], line[1199]);
    // The stages of Run are written out because the counter has to be changed after Initialize and
    // before the first step.
    endless->PrepareBase(context);
    endless->Prepare();
    endless->Initialize();
    endless->searchedNodes = Path::kMaxSearchedNodes - 100;
    // The latest possible deadline, so the time check cannot end the step and the expansion limit
    // has to.
    endless->CalculateStep(std::numeric_limits<int64_t>::max());
    EXPECT_EQ(Error, endless->GetCompletion());
    EXPECT_NE(std::string::npos, endless->GetErrorLog()->ToUtf8().find("1000000"));
    endless->Cleanup();

    // The next search on the same worker runs normally.
    LinkNode* next = AddNode(5001000, 0);
    Link(goal, next, 5);
    PointToPointPath* after = PathBetween(goal, next);
    Run(after);
    EXPECT_EQ(Complete, after->GetCompletion());
}

TEST_F(SearchTest, ALongOrBrokenChainIsNeverAPartRouteReportedComplete)
{
    std::vector<LinkNode*> line;
    for (int32_t i = 0; i < 3000; ++i)
        line.push_back(AddNode(i * 1000, 0));
    for (int32_t i = 0; i + 1 < 3000; ++i)
        Link(line[i], line[i + 1], 1000);
    PointToPointPath* path = PathBetween(line[0], line[2999]);
    Run(path);
    ASSERT_EQ(Complete, path->GetCompletion());
    EXPECT_EQ(3000, path->nodePath->get_Count()) << "no fixed cap on the route length";
    EXPECT_EQ(line[0], path->nodePath->At(0));

    // A parent loop fails the path.
    PointToPointPath* looped = PathBetween(line[0], line[1]);
    // Gives the context this path's id, which the two records need below to count as part of the
    // search.
    looped->PrepareBase(context);
    PathNode& a = context->GetPathNode(line[0]);
    PathNode& b = context->GetPathNode(line[1]);
    a.pathId = b.pathId = context->GetPathId();
    // The records name each other as parent, so following parents from either one never comes to a
    // start.
    a.parent = &b;
    b.parent = &a;
    looped->Trace(a);
    EXPECT_EQ(Error, looped->GetCompletion());
    // The route is left empty, not filled with the nodes walked before the loop was noticed.
    EXPECT_EQ(0, looped->nodePath->get_Count());
}

TEST_F(SearchTest, PreparationErrorsAndDebugText)
{
    LinkNode* a = AddNode(0, 0);
    PointToPointPath* path = PathBetween(a, a);
    // Set by hand to imitate a path used after its release. Such a path is refused, since the pool
    // may hand it to another user.
    path->pooled = true;
    path->PrepareBase(context);
    EXPECT_EQ(Error, path->GetCompletion());
    EXPECT_NE(std::string::npos, path->GetErrorLog()->ToUtf8().find("path pool"));
    path->pooled = false;

    // This mode yields no text even for a failed path. With errors only, the failed path has text
    // and the completed one further down has none.
    EXPECT_EQ("", path->DebugString(AstarPath::kLogNone)->ToUtf8());
    EXPECT_NE(std::string::npos, path->DebugString(AstarPath::kLogErrorsOnly)->ToUtf8().find("path pool"));
    PointToPointPath* done = PathBetween(a, a);
    Run(done);
    EXPECT_EQ("", done->DebugString(AstarPath::kLogErrorsOnly)->ToUtf8());
    EXPECT_NE(std::string::npos, done->DebugString(AstarPath::kLogVerbose)->ToUtf8().find("callback"));

    // Failing from another thread is seen by the search.
    PointToPointPath* failed = PathBetween(a, a);
    failed->Fail();
    EXPECT_TRUE(failed->IsFinished());

    // Waiting: never started is an error; returned ends the wait.
    System::Collections::IEnumerator* wait = done->WaitForPath();
    // The check sits in the first MoveNext and not in WaitForPath. The path is complete, but Run
    // never advanced its stage, so it counts as not started.
    EXPECT_EQ("System.InvalidOperationException", ManagedRaiseOf([&] { wait->MoveNext(); }).className);
    done->AdvanceStage(2);
    System::Collections::IEnumerator* waiting = done->WaitForPath();
    // True means keep waiting. Stage 2 is under way, and with stage 4 the same enumerator ends.
    EXPECT_TRUE(waiting->MoveNext());
    done->AdvanceStage(4);
    EXPECT_FALSE(waiting->MoveNext());

    path->vectorPath->Clear();
    for (Vector3 p : {Vector3{0, 0, 0}, Vector3{3, 0, 4}, Vector3{3, 0, 0}})
        path->AppendVectorPoint(p);
    // The lengths are 5, for the 3 by 4 diagonal, and 4.
    EXPECT_FLOAT_EQ(9.0f, path->GetTotalLength());

    // Two segments equally close: the first one's end is the direction.
    path->vectorPath->Clear();
    for (Vector3 p : {Vector3{0, 0, 0}, Vector3{10, 0, 0}, Vector3{20, 0, 0}})
        path->AppendVectorPoint(p);
    // The point nearest to x 10, z 5 is the joint at x 10, which belongs to both segments. Heading
    // for the first one's end gives 0 and -5, while the second's would give an x of 10.
    const Vector3 move = path->GetMovementVector(Vector3{10, 0, 5});
    EXPECT_FLOAT_EQ(0.0f, move.x);
    EXPECT_FLOAT_EQ(-5.0f, move.z);
    path->vectorPath->Clear();
    // A route without points gives a zero vector, wherever the caller stands.
    EXPECT_FLOAT_EQ(0.0f, path->GetMovementVector(Vector3{1, 2, 3}).y);
}

TEST_F(SearchTest, ModifiersRegisterOnlyWithALiveSeeker)
{
    Seeker* seeker = ro2ded::New<Seeker>();
    EXPECT_EQ(0, seeker->modifiers->get_Count());
    // The scene-less seeker counts as destroyed: stored, not told.
    auto* modifier = ro2ded::New<ProbeModifier>();
    modifier->AttachToSeeker(seeker);
    EXPECT_EQ(seeker, modifier->seeker);
    EXPECT_EQ(0, seeker->modifiers->get_Count());
    // Detaching with no seeker must be harmless.
    modifier->DetachFromSeeker(nullptr);
    seeker->RegisterModifier(ISeekerModifier::Of(modifier));
    // Registered twice on purpose. The list keeps both entries and deregistering takes out one, so
    // one is left.
    seeker->RegisterModifier(ISeekerModifier::Of(modifier));
    seeker->DeregisterModifier(ISeekerModifier::Of(modifier));
    EXPECT_EQ(1, seeker->modifiers->get_Count());
}
} // namespace search_tests
