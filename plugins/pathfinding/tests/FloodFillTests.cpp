// Area numbers by flood fill: numbering in visiting order, small regions
// giving up their numbers when numbers run out, seeded fills, the deferred
// fill, and the manager's log modes.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/BlockingPathQueue.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/PointGraph.h"
#include "plugins/pathfinding/PointNode.h"
#include "plugins/pathfinding/SearchContext.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace flood_fill_tests
{
using namespace Pathfinding;

// Gives each test a manager with one empty point graph and no search threads. Tests build islands
// of linked nodes, run a fill and read the area numbers off the nodes.
class FloodFillTest : public ::testing::Test
{
protected:
    AstarPath* astar = nullptr;
    PointGraph* graph = nullptr;
    // Shared by all islands of a test, so that no two nodes get the same position.
    int32_t nextX = 0;

    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests")); }
    void SetUp() override
    {
        // The tests keep bare pointers to managed objects in the fixture and in vectors. With
        // collection off, these stay valid without being registered; TearDown turns it on again.
        ro2ded::DisableCollection();
        astar = ro2ded::New<AstarPath>();
        AstarPath::active = astar;
        // An empty array, not a null one: code that walks the thread list finds no threads.
        AstarPath::threadInfos = System::ArrayOf<PathThreadInfo>::New(0);
        astar->data = ro2ded::New<GraphData>();
        astar->data->FindGraphTypes();
        graph = static_cast<PointGraph*>(astar->data->AddGraphOfType(System::Type::Of<PointGraph>()));
        // Adding held the searches; a frame's pass lets them go again.
        astar->PerformBlockingActions(false, true);
    }
    void TearDown() override
    {
        // Both are static, so they are cleared to keep the next test from meeting this test's
        // manager.
        AstarPath::active = nullptr;
        AstarPath::threadInfos = nullptr;
        ro2ded::EnableCollection();
    }

    // A chain of linked nodes, each link both ways.
    std::vector<PointNode*> Island(int32_t size, bool walkable = true)
    {
        std::vector<PointNode*> nodes;
        for (int32_t i = 0; i < size; ++i)
        {
            PointNode* node = graph->AddNode(Int3(nextX++ * 1000, 0, 0));
            node->SetWalkable(walkable);
            if (!nodes.empty())
            {
                // The link is stored at both ends, so a fill reaches the whole island from
                // whichever node it starts at. Unwalkable nodes are linked in the same way.
                node->AddConnection(nodes.back(), 1000);
                nodes.back()->AddConnection(node, 1000);
            }
            nodes.push_back(node);
        }
        return nodes;
    }
};

TEST_F(FloodFillTest, IslandsAreNumberedInVisitingOrder)
{
    std::vector<PointNode*> a = Island(3);
    std::vector<PointNode*> wall = Island(1, false);
    std::vector<PointNode*> b = Island(1);
    std::vector<PointNode*> c = Island(2);
    // Stale numbers from before are cleared.
    wall[0]->SetArea(9);
    // Numbering starts at 1, and 0 stands for no area. The wall is visited between the first two
    // islands but uses up no number, so the islands get 1, 2 and 3.
    astar->FloodFill();
    for (PointNode* n : a)
        EXPECT_EQ(1u, n->GetArea());
    EXPECT_EQ(0u, wall[0]->GetArea());
    EXPECT_EQ(2u, b[0]->GetArea());
    EXPECT_EQ(3u, c[0]->GetArea());
    EXPECT_EQ(3u, c[1]->GetArea());
    EXPECT_EQ(3u, astar->lastAreaIndex);
}

// With minAreaSize 3 only the one-node island is small. Once every number is
// used, the next region takes the small island's number and the island joins
// the overflow area; after that regions share the overflow area and one
// error is logged.
TEST_F(FloodFillTest, PastTheLastNumberSmallRegionsMergeAndOneErrorIsLogged)
{
    astar->minAreaSize = 3;
    PointNode* small = Island(1)[0];
    PointNode* pair = Island(2)[0];
    // With the two islands above, these bring the total to exactly kMaxArea: the single node gets
    // 1, the pair 2, and the loop's kMaxArea - 2 islands take 3 up to kMaxArea.
    for (uint32_t i = 2; i < GraphNode::kMaxArea; ++i)
        Island(2);
    PointNode* reuses = Island(2)[0];
    PointNode* overflowA = Island(2)[0];
    PointNode* overflowB = Island(1)[0];
    // Capturing starts after the islands are built, so the count covers the fill alone.
    LogCapture log;
    astar->FloodFill();
    // The pair was numbered early too but is not small, so it keeps its number while the single
    // node gives up 1.
    EXPECT_EQ(2u, pair->GetArea());
    EXPECT_EQ(1u, reuses->GetArea());
    EXPECT_EQ(GraphNode::kMaxArea, small->GetArea());
    EXPECT_EQ(GraphNode::kMaxArea, overflowA->GetArea());
    EXPECT_EQ(GraphNode::kMaxArea, overflowB->GetArea());
    EXPECT_EQ(GraphNode::kMaxArea, astar->lastAreaIndex);
    EXPECT_EQ(1, log.CountMessages("131071", kLogTypeError));
}

TEST_F(FloodFillTest, SeededFillsTakeTheNextNumbersAndRefuseTooHighOnes)
{
    std::vector<PointNode*> a = Island(2);
    std::vector<PointNode*> b = Island(1, false);
    astar->FloodFill();
    // The full fill used number 1 for the walkable island. A seeded fill takes lastAreaIndex + 1,
    // so this one renumbers that island to 2 and the next gives the unwalkable node 3.
    astar->FloodFill(a[0]);
    // The seed's walkability plays no part.
    astar->FloodFill(b[0]);
    EXPECT_EQ(2u, a[1]->GetArea());
    EXPECT_EQ(3u, b[0]->GetArea());
    EXPECT_EQ(3u, astar->lastAreaIndex);

    LogCapture log;
    // One past the limit is refused: an error is logged and the nodes keep their old number.
    astar->FloodFill(a[0], GraphNode::kMaxArea + 1);
    EXPECT_EQ(2u, a[0]->GetArea());
    EXPECT_EQ(1, log.CountMessages("131071", kLogTypeError));
    // The limit itself is still accepted. The check reads the other node, so it also shows that
    // the number spread along the link.
    astar->FloodFill(a[0], GraphNode::kMaxArea);
    EXPECT_EQ(GraphNode::kMaxArea, a[1]->GetArea());
}

TEST_F(FloodFillTest, AQueuedFillNeedsHeldReceiversAndRunsOnce)
{
    PointNode* node = Island(1)[0];
    ExpectManagedRaise<System::InvalidOperationException>([&] { astar->QueueFloodFill(); });
    // A queue now exists but is not blocked, so the request is still refused. The call before it
    // failed for want of a queue, with the same exception type.
    astar->pathQueue = ro2ded::New<BlockingPathQueue>(0);
    ExpectManagedRaise<System::InvalidOperationException>([&] { astar->QueueFloodFill(); });
    astar->pathQueue->Block();
    astar->QueueFloodFill();
    // A second request before the fill is allowed and is covered by the same fill. Queueing
    // changes no node, so the area is still 0.
    astar->QueueFloodFill();
    EXPECT_EQ(0u, node->GetArea());
    astar->FloodFillIfQueued();
    EXPECT_EQ(1u, node->GetArea());
    // Setting the area back to 0 exposes a second run: a fill would make it 1 again.
    node->SetArea(0);
    astar->FloodFillIfQueued();
    EXPECT_EQ(0u, node->GetArea());
}

TEST_F(FloodFillTest, LogModesDecideWhatTheManagerReports)
{
    struct Case
    {
        bool hasManager;
        int32_t mode;
        int infos, errors;
    };
    const Case cases[] = {
        {true, AstarPath::kLogNone, 0, 0},        {true, AstarPath::kLogErrorsOnly, 0, 1},
        {true, AstarPath::kLogNormal, 1, 1},      {true, AstarPath::kLogVerbose, 1, 1},
        {false, AstarPath::kLogErrorsOnly, 1, 1},
    };
    for (const Case& c : cases)
    {
        // The mode is read from the active manager. With none active, the mode set on the next
        // line has no effect, and both kinds of message are reported.
        AstarPath::active = c.hasManager ? astar : nullptr;
        astar->pathLogMode = c.mode;
        // A new capture per case starts the counts at zero, so messages from earlier modes are not
        // counted again.
        LogCapture log;
        AstarPath::Log(System::String::New("info text"));
        AstarPath::LogError(System::String::New("error text"));
        EXPECT_EQ(c.infos, log.CountMessages("info text", kLogTypeLog)) << c.mode << c.hasManager;
        EXPECT_EQ(c.errors, log.CountMessages("error text", kLogTypeError)) << c.mode << c.hasManager;
    }
}
} // namespace flood_fill_tests
