// Landmark bounds: the table arithmetic, the selection modes, and floods
// from landmarks on a woken manager whose bounds never overestimate and
// cut the expansions of searches across a maze of point nodes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <queue>
#include <random>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/GraphSerializer.h"
#include "plugins/pathfinding/LandmarkHeuristic.h"
#include "plugins/pathfinding/PointGraph.h"
#include "plugins/pathfinding/PointNode.h"
#include "plugins/pathfinding/PointToPointPath.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/ScriptWorld.h"

namespace landmark_tests
{
using namespace Pathfinding;
using DazazEngine::Vector3;

// Side of the square lattice. Node (x, z) is stored at z * kSide + x, an order that WakeManager
// and At both depend on.
constexpr int32_t kSide = 12;

// Fixture with a running scene, a manager and a maze to search. SetUp starts only the world; a
// test that needs the maze calls WakeManager itself.
class LandmarkTest : public ::testing::Test
{
protected:
    ScriptWorld world;
    GameObjectFactory objects;
    AstarPath* astar = nullptr;
    PointGraph* graph = nullptr;

    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests")); }
    void SetUp() override
    {
        // Tests keep managed objects in plain C++ fields and containers, so collection stays off
        // from here until the end of TearDown.
        ro2ded::DisableCollection();
        world.Start();
    }
    void TearDown() override
    {
        // Objects go while the world still runs. The manager's static fields are cleared after it
        // has stopped, so that the next test does not find this test's manager, threads or
        // coroutine.
        objects.DeleteAll();
        world.Stop();
        AstarPath::active = nullptr;
        AstarPath::threadInfos = nullptr;
        AstarPath::pathThreads = nullptr;
        AstarPath::pathCoroutine = nullptr;
        ro2ded::EnableCollection();
    }

    template <typename T> static T* AddComponent(GameObject* go)
    {
        // Adds the component through its managed class and returns the script object, not the
        // native component, so T must be a managed script type.
        return reinterpret_cast<T*>(AddComponentByScriptingType(*go, GetScriptingTypeObject(ro2ded::ClassOf<T>())));
    }

    // A woken manager (the path coroutine searches) over a stored point
    // graph: a 12 x 12 lattice, four-connected with cost 1000, with walls
    // that make searches wind; wall nodes stay unwalkable.
    void WakeManager()
    {
        // A temporary manager serves as the active one while the graph is built and written to
        // bytes. The real manager loads those bytes later, as it would a stored graph.
        AstarPath* maker = ro2ded::New<AstarPath>();
        AstarPath::active = maker;
        maker->data = ro2ded::New<GraphData>();
        maker->data->FindGraphTypes();
        auto* g = static_cast<PointGraph*>(maker->data->AddGraphOfType(System::Type::Of<PointGraph>()));
        std::vector<PointNode*> nodes;
        for (int32_t z = 0; z < kSide; ++z)
            for (int32_t x = 0; x < kSide; ++x)
            {
                PointNode* node = g->AddNode(Int3(x * 1000, 0, z * 1000));
                // The wall at x = 4 is open for z 9 to 11 and the wall at x = 8 for z 0 to 2. A
                // route between the bottom corners must therefore climb past the first wall and
                // come down again before the second.
                const bool wall = (x == 4 && z < 9) || (x == 8 && z > 2);
                node->SetWalkable(!wall);
                nodes.push_back(node);
            }
        // A second pass is needed because a link may lead to a node that comes later in the list.
        for (int32_t z = 0; z < kSide; ++z)
            for (int32_t x = 0; x < kSide; ++x)
            {
                PointNode* a = nodes[z * kSide + x];
                if (!a->IsWalkable())
                    continue;
                const int32_t dx[] = {1, -1, 0, 0}, dz[] = {0, 0, 1, -1};
                for (int32_t d = 0; d < 4; ++d)
                {
                    const int32_t nx = x + dx[d], nz = z + dz[d];
                    if (nx < 0 || nz < 0 || nx >= kSide || nz >= kSide || !nodes[nz * kSide + nx]->IsWalkable())
                        continue;
                    // This adds one direction only. The opposite link is added when the loop
                    // reaches the neighbour, so all links end up two-way with equal cost.
                    a->AddConnection(nodes[nz * kSide + nx], 1000);
                }
            }
        System::ArrayOf<uint8_t>* bytes = maker->data->SerializeGraphsWith(GraphSerializerOptions::All());
        // Cleared so that the check after Activate proves that the woken manager registered
        // itself, not that the temporary one was still there.
        AstarPath::active = nullptr;

        // The object is made inactive, so the settings below are in place before Activate wakes
        // the component.
        GameObject* holder = objects.Make("Pathfinding", false);
        astar = AddComponent<AstarPath>(holder);
        astar->threadCountSetting = 0;
        // The nodes come from the stored bytes, so no scan is wanted on waking.
        astar->scanOnAwake = false;
        astar->data = ro2ded::New<GraphData>();
        astar->data->SetData(bytes);
        astar->data->cacheAtStartup = true;
        holder->Activate();
        ASSERT_EQ(astar, AstarPath::active);
        graph = static_cast<PointGraph*>(astar->data->graphs->At(0));
    }

    // Returns wall nodes as well; callers who need a walkable node must choose the cell
    // accordingly.
    PointNode* At(int32_t x, int32_t z) { return graph->nodes->At(z * kSide + x); }

    // Reference search costs from one node to all others (plain Dijkstra).
    std::map<GraphNode*, uint32_t> Dijkstra(PointNode* from)
    {
        std::map<GraphNode*, uint32_t> cost;
        typedef std::pair<uint32_t, PointNode*> Entry;
        // Ordering by greater puts the cheapest entry on top, where the default would give the
        // dearest.
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
        cost[from] = 0;
        open.push({0, from});
        while (!open.empty())
        {
            auto [g, node] = open.top();
            open.pop();
            // A node is pushed again whenever a cheaper route to it turns up, and its older
            // entries stay in the queue. An entry whose cost no longer matches the recorded one is
            // out of date and is skipped.
            if (g != cost[node])
                continue;
            // The connection array is null for a node without links. Targets and costs sit in two
            // arrays under the same index.
            for (int32_t c = 0; node->connections != nullptr && c < node->connections->get_Length(); ++c)
            {
                auto* next = static_cast<PointNode*>(node->connections->At(c));
                const uint32_t ng = g + node->connectionCosts->At(c);
                auto it = cost.find(next);
                if (it == cost.end() || ng < it->second)
                {
                    cost[next] = ng;
                    open.push({ng, next});
                }
            }
        }
        // Nodes that cannot be reached, such as the walls, are missing from the result instead of
        // having a large cost.
        return cost;
    }

    void FramesUntil(const std::function<bool()>& done)
    {
        // The limit of 500 frames turns a search that never ends into a failed check in the caller
        // instead of a hang.
        for (int frame = 0; frame < 500 && !done(); ++frame)
            world.Frame();
    }

    // Runs one search to its end, gives back the number of nodes it searched and writes the
    // route's cost to the last parameter.
    int32_t Expansions(Vector3 a, Vector3 b, uint32_t& cost)
    {
        PointToPointPath* path = nullptr;
        bool back = false;
        // The callback sets a local flag by reference, so this function keeps running frames until
        // the path has come back.
        path = PointToPointPath::Construct(a, b, OnPathDelegate::FromLambda([&back](Path*) { back = true; }), nullptr);
        AstarPath::StartPath(path);
        FramesUntil([&back] { return back; });
        EXPECT_EQ(Complete, path->GetCompletion());
        cost = 0;
        // Links all cost 1000, so the cost is 1000 times the number of steps, one less than the
        // number of nodes. The addition in the condition keeps an empty route at 0.
        for (int32_t i = 0; i + 1 < path->nodePath->get_Count(); ++i)
            cost += 1000;
        // Read before the release, because the pool may hand the path out again afterwards.
        const int32_t searched = path->searchedNodes;
        // Back to the pool, as other tests count its paths.
        path->AddClaim(astar);
        // Releasing needs a claim by the same owner, which is why one is taken just before.
        path->Release(astar, false);
        return searched;
    }
};

TEST_F(LandmarkTest, BoundsAreTheLargestDifferenceAndTheTableGrows)
{
    auto* table = ro2ded::New<LandmarkHeuristic>();
    EXPECT_EQ(8, table->distances->get_Length());
    EXPECT_EQ(1, table->requestedCount);
    EXPECT_EQ(0u, table->GetBound(1, 2)) << "no landmarks, no bound";

    // Entries are stored per node, one for each landmark, at node * landmarkCount + landmark. With
    // one landmark, nodes 1 and 2 use entries 1 and 2, and the bound is |10 - 3| = 7.
    table->landmarkCount = 1;
    table->distances->At(1) = 10;
    table->distances->At(2) = 3;
    EXPECT_EQ(7u, table->GetBound(1, 2));
    EXPECT_EQ(7u, table->GetBound(2, 1));

    // Changing the count changes the layout. Node 1 now uses entries 2 and 3 and node 2 uses
    // entries 4 and 5, so the differences are |10 - 3| = 7 and |2 - 12| = 10, and the larger one
    // counts.
    table->landmarkCount = 2;
    table->distances->At(2) = 10;
    table->distances->At(3) = 2;
    table->distances->At(4) = 3;
    table->distances->At(5) = 12;
    EXPECT_EQ(10u, table->GetBound(1, 2));

    EXPECT_EQ(10u, table->GetBound(1, 40)) << "entries beyond the table read 0";
    // Node 40 uses entries 80 and 81, so asking for its bound must have grown the table from 8 to
    // at least 82 entries.
    EXPECT_GE(table->distances->get_Length(), 82);
    EXPECT_EQ(10u, table->distances->At(2)) << "growth keeps the entries";

    table->randomState = 5;
    // The generator is one multiply and add on unsigned 32-bit state. From 5 it gives 64100815 +
    // 1140671485 = 1204772300, so a given seed repeats the same choice of landmarks.
    EXPECT_EQ(5u * 12820163u + 1140671485u, table->NextRandom());

    // With no landmarks selected the count drops to 0, which switches the bound off as in the
    // first check.
    table->mode = LandmarkHeuristic::None;
    table->SelectLandmarks();
    EXPECT_EQ(0, table->landmarkCount);
    EXPECT_EQ(nullptr, table->landmarks);

    // A value outside the known modes raises instead of being treated as None.
    table->mode = 7;
    EXPECT_THROW(table->SelectLandmarks(), ro2ded::ManagedException);
    table->mode = LandmarkHeuristic::FromTransforms;
    EXPECT_THROW(table->SelectLandmarks(), ro2ded::ManagedException) << "no root transform";
}

TEST_F(LandmarkTest, RandomSelectionKeepsEveryWalkableNodeWhenAskedForMore)
{
    WakeManager();
    LandmarkHeuristic* table = astar->landmarkHeuristic;
    table->mode = LandmarkHeuristic::RandomNodes;
    // The lattice has 144 nodes and 18 of them are wall, so 1000 cannot be met and all 126
    // walkable nodes are expected.
    table->requestedCount = 1000;
    table->SelectLandmarks();
    int32_t walkable = 0;
    graph->ForEachNode([&walkable](GraphNode* n) { walkable += n->IsWalkable() ? 1 : 0; });
    ASSERT_EQ(walkable, table->landmarks->get_Length());
    for (int32_t i = 0; i < table->landmarks->get_Length(); ++i)
        EXPECT_TRUE(table->landmarks->At(i)->IsWalkable());
}

// Floods from the landmarks fill the table; on random pairs the bound never
// exceeds the true cost, and searches guided by it expand fewer nodes.
TEST_F(LandmarkTest, FloodedBoundsNeverOverestimateAndCutExpansions)
{
    WakeManager();
    LandmarkHeuristic* table = astar->landmarkHeuristic;
    for (int32_t mode : {LandmarkHeuristic::RandomNodes, LandmarkHeuristic::SpreadOut})
    {
        table->mode = mode;
        table->requestedCount = 4;
        table->seed = 3;
        // RecomputeDistances works with landmarks that are already set. Without this the second
        // mode would reuse those chosen by the first.
        table->landmarks = nullptr;
        table->RecomputeDistances();
        ASSERT_EQ(4, table->landmarkCount);
        // Floods are searches that run over several frames, so the table is complete only when as
        // many have finished as there are landmarks.
        FramesUntil([table] { return table->finished == table->landmarkCount; });
        // FramesUntil also returns when it reaches its frame limit, so the count is checked again
        // before the table is read.
        ASSERT_EQ(4, table->finished) << "mode " << mode;
        // Spreading out fills its landmarks in as the floods go on; by now no slot may be empty.
        for (int32_t i = 0; i < 4; ++i)
            ASSERT_NE(nullptr, table->landmarks->At(i)) << "mode " << mode << " landmark " << i;
        if (mode == LandmarkHeuristic::SpreadOut)
        {
            EXPECT_NE(table->landmarks->At(0), table->landmarks->At(1)) << "each next landmark lies far out";
        }

        // Every landmark's own entries are its true costs.
        GraphNode* first = table->landmarks->At(0);
        std::map<GraphNode*, uint32_t> truth = Dijkstra(static_cast<PointNode*>(first));
        // With four landmarks, landmark 0 has entry 0 of each group of four, so a node's cost from
        // it is at index * 4. Links cost the same both ways, so costs from and to the landmark
        // agree.
        for (auto& [node, cost] : truth)
            EXPECT_EQ(cost, table->distances->At(node->GetIndex() * 4)) << "mode " << mode;

        // The fixed seed gives the same 60 pairs on each run, so a failure can be repeated.
        std::mt19937 random(11);
        std::vector<PointNode*> open;
        graph->ForEachNode(
            [&open](GraphNode* n)
            {
                if (n->IsWalkable())
                    open.push_back(static_cast<PointNode*>(n));
            });
        for (int32_t pair = 0; pair < 60; ++pair)
        {
            PointNode* a = open[random() % open.size()];
            PointNode* b = open[random() % open.size()];
            std::map<GraphNode*, uint32_t> fromA = Dijkstra(a);
            // Both walls have a gap, so any walkable node can reach any other. Checking first also
            // matters because the map's index operator would insert a missing node with cost 0.
            ASSERT_TRUE(fromA.count(b));
            // A bound above the true cost could make a search settle for a route that is not the
            // cheapest.
            EXPECT_LE(table->GetBound(a->GetIndex(), b->GetIndex()), fromA[b]) << "mode " << mode;
        }
    }

    // Across both walls: with the bound, fewer expansions for the same cost.
    uint32_t withCost = 0, withoutCost = 0;
    // The route takes 11 steps across, 9 up and 9 down, 29000 in all, while the ends are only 11
    // units apart. Straight-line distance says little here, which leaves room for the landmark
    // bound to help.
    const int32_t with = Expansions(Vector3{0, 0, 0}, Vector3{11, 0, 0}, withCost);
    const int32_t count = table->landmarkCount;
    // A count of 0 makes GetBound return 0 while the table itself is kept, so the second search
    // runs without landmark guidance and the count can be put back afterwards.
    table->landmarkCount = 0;
    const int32_t without = Expansions(Vector3{0, 0, 0}, Vector3{11, 0, 0}, withoutCost);
    table->landmarkCount = count;
    // Equal costs show that the expansions saved did not come from accepting a longer route.
    EXPECT_EQ(withoutCost, withCost);
    EXPECT_LT(with, without);
}

// Landmarks placed in the scene: the walkable node nearest each transform
// below the root (one on a wall gives the walkable node beside it), a child
// before its own children. Spreading out starts from them and leaves the
// rest to be chosen.
TEST_F(LandmarkTest, LandmarksComeFromTheTransformsBelowTheRoot)
{
    WakeManager();
    GameObject* root = objects.Make("Landmarks");
    GameObject* first = objects.Make("First");
    GameObject* onWall = objects.Make("On the wall");
    GameObject* second = objects.Make("Second");
    first->GetTransform()->SetParent(root->GetTransform());
    // This one hangs below First, not below the root, so the search for landmarks has to go down
    // more than one level.
    onWall->GetTransform()->SetParent(first->GetTransform());
    second->GetTransform()->SetParent(root->GetTransform());
    // Positions are in world space. First is placed before its child, because moving a parent
    // afterwards would carry the child along.
    first->GetTransform()->SetPosition(Vector3f(1.1f, 0, 0.9f));
    // The nearest node, (4, 0), is wall. Of the walkable ones beside it, (5, 0) is 0.8 away and
    // (3, 0) is 1.2 away, so (5, 0) is expected.
    onWall->GetTransform()->SetPosition(Vector3f(4.2f, 0, 0));
    second->GetTransform()->SetPosition(Vector3f(10, 0, 10.2f));
    LandmarkHeuristic* table = astar->landmarkHeuristic;
    // The field holds a managed transform, so the native one is replaced by its script wrapper.
    table->landmarkRoot = static_cast<DazazEngine::Transform*>(GetScriptingWrapper(root->GetTransform()));
    ASSERT_NE(nullptr, table->landmarkRoot);
    table->mode = LandmarkHeuristic::FromTransforms;
    table->SelectLandmarks();
    ASSERT_NE(nullptr, table->landmarks);
    ASSERT_EQ(3, table->landmarks->get_Length());
    // The order is depth first: First, then its child on the wall, then Second.
    EXPECT_EQ(At(1, 1), table->landmarks->At(0));
    EXPECT_EQ(At(5, 0), table->landmarks->At(1));
    EXPECT_EQ(At(10, 10), table->landmarks->At(2));

    table->mode = LandmarkHeuristic::SpreadOut;
    // Three transforms and four requested landmarks leave exactly one slot open.
    table->requestedCount = 4;
    table->SelectLandmarks();
    ASSERT_EQ(4, table->landmarks->get_Length());
    EXPECT_EQ(At(1, 1), table->landmarks->At(0));
    EXPECT_EQ(nullptr, table->landmarks->At(3)) << "chosen later, farthest first";

    table->mode = LandmarkHeuristic::FromTransforms;
    table->landmarkRoot = nullptr;
    EXPECT_THROW(table->SelectLandmarks(), ro2ded::ManagedException) << "a root transform is required";
}

TEST_F(LandmarkTest, InvalidLandmarksRaiseAndSpreadingNeedsAWalkableNode)
{
    WakeManager();
    LandmarkHeuristic* table = astar->landmarkHeuristic;
    table->mode = LandmarkHeuristic::RandomNodes;
    // Landmarks set by hand are taken as they are, so RecomputeDistances has to check them itself.
    table->landmarks = System::ArrayOf<GraphNode*>::New(1);
    // Cell (4, 0) belongs to the first wall, and a flood cannot start from an unwalkable node.
    table->landmarks->At(0) = At(4, 0);
    EXPECT_THROW(table->RecomputeDistances(), ro2ded::ManagedException) << "an unwalkable landmark";
    // An empty slot means "choose later" only when spreading out; in this mode it is an error.
    table->landmarks->At(0) = nullptr;
    EXPECT_THROW(table->RecomputeDistances(), ro2ded::ManagedException) << "an empty landmark";

    graph->ForEachNode([](GraphNode* n) { n->SetWalkable(false); });
    // Capturing starts before the call whose message is counted.
    LogCapture log;
    table->mode = LandmarkHeuristic::SpreadOut;
    table->landmarks = nullptr;
    table->SelectLandmarks();
    // Having nothing to choose from is reported once in the log and does not raise, unlike the
    // invalid landmarks above. The landmarks stay null.
    EXPECT_EQ(nullptr, table->landmarks);
    EXPECT_EQ(1, log.CountMessages("No walkable node", kLogTypeError));
}
} // namespace landmark_tests
