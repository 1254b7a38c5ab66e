// The graph collection (slots, limits, exact-kind lookups, lazy walks), the
// graph base (counting, nearest node, relocation, identity) and the point
// graph's node store and cell lookup.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/core/object/InternalCallRegistration.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/BlockingPathQueue.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/GraphDebugColors.h"
#include "plugins/pathfinding/GraphModifier.h"
#include "plugins/pathfinding/GraphUpdateObject.h"
#include "plugins/pathfinding/GridGraph.h"
#include "plugins/pathfinding/LayeredGridGraph.h"
#include "plugins/pathfinding/NavigationGraph.h"
#include "plugins/pathfinding/NavmeshGraph.h"
#include "plugins/pathfinding/PathNode.h"
#include "plugins/pathfinding/PointGraph.h"
#include "plugins/pathfinding/PointToPointPath.h"
#include "plugins/pathfinding/SearchContext.h"
#include "plugins/pathfinding/recast/RecastGraph.h"
#include "tests/support/DebugLineRecorder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace graph_collection_tests
{
using namespace Pathfinding;
using DazazEngine::Vector3;

// A graph that counts its wake-ups and removals.
struct CountingGraph : PointGraph
{
    // Both counters change only through the overridden slots registered in DefineClass, so a test
    // that reads them checks that the collection really dispatched the wake-up or the destruction.
    int32_t awakened = 0;
    int32_t destroyed = 0;

    void AwakeOwn() { ++awakened; }
    // Counts first, then runs OnDestroyImpl. This override replaces the inherited slot, so without
    // that call the inherited destruction would be skipped for every test graph.
    void OnDestroyOwn()
    {
        ++destroyed;
        OnDestroyImpl();
    }

    // Registers the type as a subclass of PointGraph and binds the two slots. It therefore behaves
    // as a point graph but has a type of its own, which the exact-kind lookups rely on.
    static void DefineClass(ro2ded::ClassBuilder<CountingGraph>& c)
    {
        c.Name("PathfindingTests.dll", "PathfindingTests", "CountingGraph")
            .Parent<PointGraph>()
            .Constructor<>()
            .Override(AwakeSlot, &CountingGraph::AwakeOwn)
            .Override(OnDestroySlot, &CountingGraph::OnDestroyOwn);
    }
};

class GraphCollectionTest : public ::testing::Test
{
protected:
    AstarPath* astar = nullptr;
    GraphData* data = nullptr;

    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests")); }
    // Collection stays off until TearDown, so objects held only by the fixture's plain pointers or
    // by a test's locals stay alive. The manager gets its data before it becomes the active one,
    // and nothing is in the graph array yet.
    void SetUp() override
    {
        ro2ded::DisableCollection();
        astar = ro2ded::New<AstarPath>();
        data = ro2ded::New<GraphData>();
        astar->data = data;
        AstarPath::active = astar;
        // One entry is enough here: the colour and drawing tests take their search context from
        // index 0 of this array.
        AstarPath::threadInfos = System::ArrayOf<PathThreadInfo>::New(1);
        AstarPath::threadInfos->Data()[0] = PathThreadInfo(0, astar, ro2ded::New<SearchContext>(0, 1));
        // Fills data->graphTypes, the list of kinds that creation by type and by name consults.
        // CountingGraph is not part of it, so it can only be added as a ready-made object.
        data->FindGraphTypes();
    }
    // The statics are dropped before collection is switched back on, so the finished test's
    // manager and search context are no longer held by them and don't carry over into the next
    // test.
    void TearDown() override
    {
        AstarPath::active = nullptr;
        AstarPath::threadInfos = nullptr;
        ro2ded::EnableCollection();
    }

    // Makes a graph that knows its manager but is not in the collection. Tests of a single graph
    // use it as it is; collection tests pass it to AddGraph themselves.
    CountingGraph* Graph()
    {
        CountingGraph* graph = ro2ded::New<CountingGraph>();
        graph->manager = astar;
        return graph;
    }
    // Drains a sequence into a vector, keeping its order, so it can be compared in one assertion.
    // The cast is unchecked: pass only sequences whose elements are graphs.
    static std::vector<NavigationGraph*> Walk(System::Collections::IEnumerable* sequence)
    {
        std::vector<NavigationGraph*> out;
        System::Collections::IEnumerator* walk = sequence->GetEnumerator();
        while (walk->MoveNext())
            out.push_back(static_cast<NavigationGraph*>(walk->get_Current()));
        return out;
    }
};

TEST_F(GraphCollectionTest, AnAddedGraphFillsTheFirstEmptySlotAndOthersKeepTheirIndex)
{
    CountingGraph* a = Graph();
    CountingGraph* b = Graph();
    CountingGraph* c = Graph();
    data->AddGraph(a);
    data->AddGraph(Graph());
    data->AddGraph(b);
    // Leaves the slots as a, empty, b. The array isn't compacted, so b keeps index 2 and the node
    // made on the next line still leads back to b after later changes.
    EXPECT_TRUE(data->RemoveGraph(data->graphs->Data()[1]));
    PointNode* nodeOfB = b->AddNode(Int3(1000, 0, 0));

    data->AddGraph(c);
    // The length stays 3 because c takes the hole at index 1 instead of being appended. Its single
    // wake-up shows that AddGraph runs the awake slot once.
    ASSERT_EQ(3, data->graphs->get_Length());
    EXPECT_EQ(c, data->graphs->Data()[1]);
    EXPECT_EQ(1u, c->graphIndex);
    EXPECT_EQ(2u, b->graphIndex);
    EXPECT_EQ(1, c->awakened);
    EXPECT_EQ(astar, c->manager);
    EXPECT_EQ(b, GraphData::GetGraph(nodeOfB));

    // Removing A empties slot 0 only.
    EXPECT_TRUE(data->RemoveGraph(a));
    EXPECT_EQ(nullptr, data->graphs->Data()[0]);
    EXPECT_EQ(2, data->GetGraphIndex(b));
    EXPECT_EQ(1, a->destroyed);

    // A foreign graph: not removed, but told it is destroyed.
    CountingGraph* foreign = Graph();
    EXPECT_FALSE(data->RemoveGraph(foreign));
    EXPECT_EQ(1, foreign->destroyed);
    // The capture starts after the foreign graph's removal, so the count of one covers only the
    // failed GetGraphIndex call.
    LogCapture log;
    EXPECT_EQ(-1, data->GetGraphIndex(foreign));
    EXPECT_EQ(1, log.CountMessages("not in this graph collection", kLogTypeError));
}

// Scripts name a graph kind by text: CreateGraph makes one (and says so)
// without adding it, AddGraph adds it and wakes it; an unknown name is an
// error, none comes back and the collection stays as it was.
TEST_F(GraphCollectionTest, GraphsNamedByTextAreCreatedOrAddedThroughTheirScriptMembers)
{
    // The name alone doesn't pick one method, since AddGraph also takes a graph object. The
    // parameter count and the String type single out the overload that takes text; the result is
    // null when there is none.
    const auto byName = [](const char* member)
    {
        for (const ro2ded::MethodInfo* m : ro2ded::ClassOf<GraphData>()->methods)
            if (std::string(member) == m->name && m->parameterCount == 1 &&
                m->parameters[0].type() == ro2ded::ClassOf<System::String>())
                return m;
        // The cast gives both returns the same pointer type, which the lambda's deduced return
        // type requires; a bare nullptr would not compile beside the return of m.
        return static_cast<const ro2ded::MethodInfo*>(nullptr);
    };
    const ro2ded::MethodInfo* create = byName("CreateGraph");
    const ro2ded::MethodInfo* add = byName("AddGraph");
    ASSERT_NE(nullptr, create);
    ASSERT_NE(nullptr, add);
    // Goes through the runtime's invoke as a script call would. An exception lands in raised
    // instead of unwinding through the test, and the cast is valid because both methods return a
    // graph or null.
    const auto call = [&](const ro2ded::MethodInfo* m, const char* name)
    {
        Ro2DedObject* args[1] = {System::String::New(name)};
        Ro2DedObject* raised = nullptr;
        Ro2DedObject* result = ro2ded::RuntimeInvoke(m, data, args, &raised);
        EXPECT_EQ(nullptr, raised) << name;
        return static_cast<NavigationGraph*>(result);
    };
    LogCapture log;
    NavigationGraph* made = call(create, "PointGraph");
    ASSERT_NE(nullptr, made);
    EXPECT_NE(nullptr, ro2ded::As<PointGraph>(made));
    EXPECT_EQ(astar, made->manager);
    EXPECT_EQ(1, log.CountMessages("Creating a graph of type 'PointGraph'", kLogTypeLog));
    // Both states count as empty, because the array may not exist until the first graph is added.
    EXPECT_TRUE(data->graphs == nullptr || data->graphs->get_Length() == 0) << "created, not added";

    NavigationGraph* added = call(add, "GridGraph");
    ASSERT_NE(nullptr, ro2ded::As<GridGraph>(added));
    ASSERT_EQ(1, data->graphs->get_Length());
    EXPECT_EQ(added, data->graphs->Data()[0]);

    // Each of the two members fails once with the unknown name, which gives the two errors counted
    // below. The length of 1 is the grid graph added before.
    for (const ro2ded::MethodInfo* m : {create, add})
        EXPECT_EQ(nullptr, call(m, "NoSuchGraph"));
    EXPECT_EQ(2, log.CountMessages("No graph type named 'NoSuchGraph' is known", kLogTypeError));
    EXPECT_EQ(1, data->graphs->get_Length());
}

// A script scans one graph with the manager's notifications around it, in
// the order pre-scan, graph pre-scan, the scan, graph post-scan, post-scan.
TEST_F(GraphCollectionTest, AGraphScannedWithCallbacksNotifiesAroundItsScan)
{
    CountingGraph* graph = Graph();
    data->AddGraph(graph);
    graph->AddNode(Int3(1000, 0, 0));
    // The callbacks capture a pointer to this vector, so all four append to one shared list. The
    // vector has to outlive them, which is why they are cleared before the test ends.
    std::vector<std::string> order;
    std::vector<std::string>* log = &order;
    const auto whole = [log](const char* what)
    {
        return OnScanDelegate::FromLambda(
            [log, what](AstarPath* manager)
            { log->push_back(std::string(what) + (manager ? "" : " without a manager")); });
    };
    // Records the node count at the moment of the call, which places the callback relative to the
    // scan: 1 means the scan has not replaced the nodes yet, 0 means it has. The suffix appears
    // only if some other graph is passed.
    const auto one = [log, graph](const char* what)
    {
        return OnGraphDelegate::FromLambda(
            [log, graph, what](NavigationGraph* scanned)
            {
                log->push_back(std::string(what) + " with " + std::to_string(graph->nodeCount) + " nodes" +
                               (scanned == graph ? "" : " of another graph"));
            });
    };
    AstarPath::preScanCallback = whole("pre-scan");
    AstarPath::graphPreScanCallback = one("graph pre-scan");
    AstarPath::graphPostScanCallback = one("graph post-scan");
    AstarPath::postScanCallback = whole("post-scan");
    const ro2ded::MethodInfo* scan = ro2ded::FindMethod(ro2ded::ClassOf<NavigationGraph>(), "ScanWithCallbacks", 0);
    ASSERT_NE(nullptr, scan);
    Ro2DedObject* raised = nullptr;
    ro2ded::RuntimeInvoke(scan, graph, nullptr, &raised);
    // The callbacks are statics that hold pointers to this test's locals. They are cleared before
    // the assertions, so no later scan can write through them.
    AstarPath::preScanCallback = AstarPath::postScanCallback = nullptr;
    AstarPath::graphPreScanCallback = AstarPath::graphPostScanCallback = nullptr;
    EXPECT_EQ(nullptr, raised);
    EXPECT_EQ((std::vector<std::string>{"pre-scan", "graph pre-scan with 1 nodes", "graph post-scan with 0 nodes",
                                        "post-scan"}),
              order)
        << "a point graph without a root finds no points";
}

TEST_F(GraphCollectionTest, TheCollectionHoldsAtMost255Graphs)
{
    for (int i = 0; i < 255; ++i)
        data->AddGraph(Graph());
    // The 256th graph must raise without growing the array, so the length is still 255 afterwards.
    const ManagedRaise full = ManagedRaiseOf([&] { data->AddGraph(Graph()); });
    EXPECT_EQ("System.InvalidOperationException", full.className);
    EXPECT_NE(std::string::npos, full.message.find("255"));
    EXPECT_EQ(255, data->graphs->get_Length());

    // The limit is on slots, not on additions made over time: emptying slot 100 of a full array
    // makes room for exactly one more graph, and that graph takes index 100.
    NavigationGraph* freed = data->graphs->Data()[100];
    data->RemoveGraph(freed);
    CountingGraph* last = Graph();
    data->AddGraph(last);
    EXPECT_EQ(100u, last->graphIndex);
}

// The five kinds in their fixed order; each shortcut names the first graph of
// exactly its kind, the grid ones included.
TEST_F(GraphCollectionTest, EveryKindHasItsShortcut)
{
    // The order is checked index by index, and the same array object must also serve as
    // data->graphTypes.
    System::ArrayOf<System::Type*>* kinds = GraphData::DefaultGraphTypes();
    ASSERT_EQ(5, kinds->get_Length());
    const System::Type* expected[] = {System::Type::Of<GridGraph>(), System::Type::Of<PointGraph>(),
                                      System::Type::Of<NavmeshGraph>(), System::Type::Of<RecastGraph>(),
                                      System::Type::Of<LayeredGridGraph>()};
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(expected[i], kinds->Data()[i]) << i;
    EXPECT_EQ(kinds, data->graphTypes) << "the same array";

    // The layered grid goes in before any plain grid, so a lookup that accepted related kinds
    // would already fill gridGraph here.
    auto* layered = static_cast<LayeredGridGraph*>(data->AddGraphOfType(System::Type::Of<LayeredGridGraph>()));
    EXPECT_EQ(nullptr, data->gridGraph) << "a layered grid is not a plain grid";
    EXPECT_EQ(layered, data->layeredGridGraph);
    auto* grid = static_cast<GridGraph*>(data->AddGraphOfType(System::Type::Of<GridGraph>()));
    auto* navmesh = static_cast<NavmeshGraph*>(data->AddGraphOfType(System::Type::Of<NavmeshGraph>()));
    auto* recast = static_cast<RecastGraph*>(data->AddGraphOfType(System::Type::Of<RecastGraph>()));
    // A second plain grid in a later slot must not displace the shortcut, which keeps naming the
    // grid in the lower slot.
    data->AddGraphOfType(System::Type::Of<GridGraph>());
    EXPECT_EQ(grid, data->gridGraph) << "the first one";
    EXPECT_EQ(navmesh, data->navmeshGraph);
    EXPECT_EQ(recast, data->recastGraph);
    // Shortcuts are worked out again on removal: the layered one falls back to null, while the
    // grid in its unchanged slot is still found.
    data->RemoveGraph(layered);
    EXPECT_EQ(nullptr, data->layeredGridGraph);
    EXPECT_EQ(grid, data->gridGraph);
}

// Changing the array first holds the manager's searches; removing a graph
// also finishes the pending work items, which may still reach its nodes.
TEST_F(GraphCollectionTest, ChangingTheGraphsHoldsTheSearches)
{
    astar->pathQueue = ro2ded::New<BlockingPathQueue>(0);
    data->AddGraph(Graph());
    EXPECT_TRUE(astar->pathQueue->AllReceiversBlocked()) << "held by the addition";
    // Carries out the pending blocking actions and lets the queue go again. It is repeated between
    // the steps, so that each later hold can only come from the call just made.
    astar->PerformBlockingActions(false, true);
    ASSERT_FALSE(astar->pathQueue->AllReceiversBlocked());

    CountingGraph* graph = Graph();
    data->AddGraph(graph);
    astar->PerformBlockingActions(false, true);
    // The start value -1 means the work item never ran. It copies the destroyed count when it
    // runs: 0 proves it came before the removal finished the graph, 1 would mean it came after.
    int32_t destroyedWhenItRan = -1;
    int32_t* seen = &destroyedWhenItRan;
    astar->AddWorkItem(
        ro2ded::New<WorkItem>(OnVoidDelegate::FromLambda([seen, graph] { *seen = graph->destroyed; }), nullptr));
    EXPECT_TRUE(data->RemoveGraph(graph));
    EXPECT_EQ(0, destroyedWhenItRan) << "the work item ran before the graph was destroyed";
    EXPECT_FALSE(astar->workItemsPending);
    EXPECT_TRUE(astar->pathQueue->AllReceiversBlocked()) << "held by the removal";
    astar->PerformBlockingActions(false, true);
    // A work item may remove a graph too: the pass it runs in goes on.
    CountingGraph* other = Graph();
    // This time the removal starts inside a running work item, while the manager is already in its
    // pass. The graph must be destroyed exactly once and no pending work may be left over.
    data->AddGraph(other);
    GraphData* collection = data;
    astar->AddWorkItem(ro2ded::New<WorkItem>(
        OnVoidDelegate::FromLambda([collection, other] { EXPECT_TRUE(collection->RemoveGraph(other)); }), nullptr));
    astar->PerformBlockingActions(false, true);
    EXPECT_EQ(1, other->destroyed);
    EXPECT_FALSE(astar->workItemsPending);

    // Saving reads the graphs' nodes, so it needs the searches held as well; the returned data
    // isn't used here.
    data->SerializeGraphs();
    EXPECT_TRUE(astar->pathQueue->AllReceiversBlocked()) << "held by saving";
    astar->PerformBlockingActions(false, true);
    data->DeserializeGraphsAdditive(data->SerializeGraphs());
    EXPECT_TRUE(astar->pathQueue->AllReceiversBlocked()) << "held by loading";
    astar->PerformBlockingActions(false, true);
}

TEST_F(GraphCollectionTest, KindLookupsMatchTheExactKind)
{
    // The subclass sits in slot 0, ahead of the plain point graph. An is-a test would return it,
    // so the null results show that types are compared for equality.
    CountingGraph* derived = Graph();
    data->AddGraph(derived);
    EXPECT_EQ(nullptr, data->FindGraphOfType(System::Type::Of<PointGraph>()));
    EXPECT_EQ(nullptr, data->pointGraph);
    auto* point = static_cast<PointGraph*>(data->AddGraphOfType(System::Type::Of<PointGraph>()));
    ASSERT_NE(nullptr, point);
    EXPECT_EQ(point, data->FindGraphOfType(System::Type::Of<PointGraph>()));
    EXPECT_EQ(point, data->pointGraph);
    EXPECT_EQ(std::vector<NavigationGraph*>{point}, Walk(data->FindGraphsOfType(System::Type::Of<PointGraph>())));
    // Unlike the kind lookups, this walk goes by ability: the subclass inherits being updatable,
    // so both graphs appear, in slot order. Point graphs offer no linecast, so the other walk is
    // empty.
    EXPECT_EQ((std::vector<NavigationGraph*>{derived, point}), Walk(data->GetUpdatableGraphs()));
    EXPECT_TRUE(Walk(data->GetLinecastGraphs()).empty());

    // A kind that is not registered: logged, nothing added.
    LogCapture log;
    // CountingGraph is a real graph type but not one of the registered five, so this is a logged
    // refusal. The GraphData case further down is not a graph at all and raises instead.
    EXPECT_EQ(nullptr, data->AddGraphOfType(System::Type::Of<CountingGraph>()));
    EXPECT_EQ(1, log.CountMessages("5 known graph types", kLogTypeError));
    EXPECT_EQ(2, data->graphs->get_Length());
    EXPECT_EQ("System.ArgumentException",
              ManagedRaiseOf([&] { data->CreateGraph(System::Type::Of<GraphData>()); }).className);
    EXPECT_EQ(System::Type::Of<PointGraph>(), data->GetGraphType(System::String::New("PointGraph")));
}

TEST_F(GraphCollectionTest, ALazyWalkSeesTheArrayAsItIsAtEachStep)
{
    // Started without an array: stays empty.
    System::Collections::IEnumerator* empty = data->GetUpdatableGraphs()->GetEnumerator();
    EXPECT_FALSE(empty->MoveNext());
    data->AddGraph(Graph());
    EXPECT_FALSE(empty->MoveNext());

    CountingGraph* second = Graph();
    System::Collections::IEnumerator* walk = data->GetUpdatableGraphs()->GetEnumerator();
    ASSERT_TRUE(walk->MoveNext());
    // Added when the walk has already passed the only graph. The next step reads the collection's
    // current array and still reaches the new one; a copy taken at the start would have ended
    // here.
    data->AddGraph(second);
    ASSERT_TRUE(walk->MoveNext());
    EXPECT_EQ(second, walk->get_Current());
    EXPECT_EQ("System.NotSupportedException", ManagedRaiseOf([&] { walk->Reset(); }).className);
}

TEST_F(GraphCollectionTest, GetGraphAnswersNoneForAnIndexPastTheSlots)
{
    for (int i = 0; i < 5; ++i)
        data->AddGraph(Graph());
    // Built directly on the manager instead of through a graph, so its graph index can be set to
    // anything without touching the collection.
    PointNode* node = ro2ded::New<PointNode>(astar);
    // Five graphs fill indices 0 to 4, so 7 lies past the array and must give null rather than an
    // out-of-range read.
    node->SetGraphIndex(7);
    EXPECT_EQ(nullptr, GraphData::GetGraph(node));
    node->SetGraphIndex(4);
    EXPECT_EQ(data->graphs->Data()[4], GraphData::GetGraph(node));
    // Drops the whole array, not just its entries, so GetGraph must also cope with a null array
    // for a node that still carries index 4.
    data->ClearGraphs();
    EXPECT_EQ(nullptr, data->graphs);
    EXPECT_EQ(nullptr, GraphData::GetGraph(node));
}

TEST_F(GraphCollectionTest, BaseNearestNodeFallsBackToTheOverallNearest)
{
    PointGraph* graph = Graph();
    // The base search, not the point graph's own.
    auto base = [&](Vector3 p, NearestNodeConstraint* c) { return graph->GetNearestImpl(p, c, nullptr); };
    // With no nodes, both results are null rather than a fallback.
    NNInfo none = base(Vector3{1, 2, 3}, NearestNodeConstraint::None());
    EXPECT_EQ(nullptr, none.node);
    EXPECT_EQ(nullptr, none.constrainedNode);
    EXPECT_EQ(0, graph->CountNodesImpl());

    // Node positions are in thousandths of a unit, so these two stand 200 and 300 units from the
    // origin.
    PointNode* near = graph->AddNode(Int3(200000, 0, 0));
    PointNode* far = graph->AddNode(Int3(300000, 0, 0));
    far->SetTag(3);
    // Every node beyond the manager's distance limit.
    NearestNodeConstraint* limited = NearestNodeConstraint::Default();
    // No node passes the distance limit, so the constrained result falls back to the overall
    // nearest instead of staying null.
    NNInfo outside = base(Vector3{0, 0, 0}, limited);
    EXPECT_EQ(near, outside.node);
    EXPECT_EQ(near, outside.constrainedNode);
    // A constraint that only admits the farther node.
    NearestNodeConstraint* tagged = NearestNodeConstraint::None();
    tagged->testTags = true;
    // The mask holds one bit per tag: tag 3 needs bit 3, value 8. Only the far node carries that
    // tag, so the plain and the constrained result now differ.
    tagged->allowedTags = 1 << 3;
    NNInfo admitted = base(Vector3{0, 0, 0}, tagged);
    EXPECT_EQ(near, admitted.node);
    EXPECT_EQ(far, admitted.constrainedNode);
    EXPECT_FLOAT_EQ(300.0f, admitted.constClampedPosition.x);
    EXPECT_EQ(2, graph->CountNodesImpl());
}

TEST_F(GraphCollectionTest, RelocationAndIdentity)
{
    PointGraph* graph = Graph();
    PointNode* node = graph->AddNode(Int3(1000, 2000, 3000));
    const DazazEngine::Matrix4x4 shift = DazazEngine::Matrix4x4::Matrix4x4Translate(Vector3{5, 0, 0});
    // Moves nodes from the old matrix's space to the new one's: the shift of 5 units adds 5000 to
    // x, 1000 becoming 6000. Equal matrices then leave the node in place, yet the stored inverse
    // is that of the shift, hence -5.
    graph->RelocateNodes(DazazEngine::Matrix4x4::Matrix4x4Identity(), shift);
    EXPECT_EQ(Int3(6000, 2000, 3000), node->position);
    graph->RelocateNodes(shift, shift);
    EXPECT_EQ(Int3(6000, 2000, 3000), node->position);
    EXPECT_FLOAT_EQ(-5.0f, graph->inverseMatrix.Get(0, 3));

    const ManagedRaise legacy = ManagedRaiseOf([&] { graph->LegacyScan(); });
    EXPECT_EQ("System.Exception", legacy.className);
    EXPECT_EQ(1, graph->CountNodes());

    // An id array must hold 16 bytes. One of 15 is replaced by a fresh id that is stored in the
    // graph, so the second read returns the same value.
    graph->guidBytes = System::ArrayOf<uint8_t>::New(15);
    const UniqueId fresh = graph->GetGuid();
    EXPECT_EQ(16, graph->guidBytes->get_Length());
    EXPECT_EQ(fresh, graph->GetGuid());
    EXPECT_NE(UniqueId::Zero, fresh);
    graph->SetGuid(UniqueId(1, 2));
    EXPECT_EQ(UniqueId(1, 2), graph->GetGuid());
}

TEST_F(GraphCollectionTest, DebugColoursFollowTheManagersMode)
{
    PointGraph* graph = Graph();
    PointNode* a = graph->AddNode(Int3(0, 0, 0));
    PointNode* b = graph->AddNode(Int3(1000, 0, 0));
    b->SetTag(4);
    SearchContext* context = AstarPath::threadInfos->Data()[0].searchContext;
    const DazazEngine::Color full = GraphDebugColors::NodeConnection;

    astar->debugMode = kDebugConnections;
    // Without a search context the connection colour keeps its full alpha; with the context, the
    // same node is drawn at half alpha.
    const DazazEngine::Color plain = graph->NodeColor(a, nullptr);
    EXPECT_EQ(full.a, plain.a);
    EXPECT_EQ(full.a * 0.5f, graph->NodeColor(a, context).a);

    astar->debugMode = kDebugPenalty;
    // One call passes a context and the other none, and the nodes' tags differ. Equal colours show
    // that neither matters in penalty mode.
    const DazazEngine::Color pa = graph->NodeColor(a, context);
    const DazazEngine::Color pb = graph->NodeColor(b, nullptr);
    EXPECT_EQ(pa.r, pb.r);
    EXPECT_EQ(pa.a, pb.a);

    // G halfway through the range: halfway between the two gradient ends.
    astar->debugMode = kDebugG;
    astar->debugRangeLow = 100;
    astar->debugRangeHigh = 300;
    // The position in the range is (200 - 100) / (300 - 100) = 0.5, so red is the mean of both
    // ends. Alpha is that mean halved again for the context, hence the factor 0.25.
    context->GetPathNode(a).G = 200;
    const DazazEngine::Color mid = graph->NodeColor(a, context);
    const DazazEngine::Color& lo = GraphDebugColors::ConnectionLowLerp;
    const DazazEngine::Color& hi = GraphDebugColors::ConnectionHighLerp;
    EXPECT_FLOAT_EQ((lo.r + hi.r) * 0.5f, mid.r);
    EXPECT_FLOAT_EQ((lo.a + hi.a) * 0.25f, mid.a);
    // (5000 - 100) / 200 would be 24.5; the position is clamped to 1, which gives exactly the high
    // end's colour.
    context->GetPathNode(a).G = 5000;
    EXPECT_FLOAT_EQ(hi.r, graph->NodeColor(a, context).r);

    astar->debugMode = kDebugTags;
    EXPECT_EQ(GraphDebugColors::GetAreaColor(4).g, graph->NodeColor(b, nullptr).g);
}

TEST_F(GraphCollectionTest, DebugDrawingShowsLinksOrTheSearchTree)
{
    DebugLineRecorder::Scope gizmos;
    PointGraph* graph = Graph();
    PointNode* a = graph->AddNode(Int3(0, 0, 0));
    PointNode* b = graph->AddNode(Int3(1000, 0, 0));
    PointNode* c = graph->AddNode(Int3(2000, 0, 0));
    // Three one-way links: a to b, b to a, and b to c. Nothing leads back from c, so drawing gives
    // three lines, the last ending at c, x = 2.
    a->AddConnection(b, 1000);
    b->AddConnection(a, 1000);
    b->AddConnection(c, 1000);
    astar->debugMode = kDebugConnections;
    graph->DrawGizmos(false);
    EXPECT_TRUE(DebugLineRecorder::Lines().empty());
    graph->DrawGizmos(true);
    EXPECT_EQ(3u, DebugLineRecorder::GizmoColours().size());
    ASSERT_EQ(3u, DebugLineRecorder::Lines().size());
    EXPECT_EQ(2.0f, DebugLineRecorder::Lines()[2].to.x);

    // The search tree of the debug path: a is outside it, b (the root) draws
    // its links, c only the line to b, its parent.
    DebugLineRecorder::Lines().clear();
    SearchContext* context = AstarPath::threadInfos->Data()[0].searchContext;
    Path* path = ro2ded::New<PointToPointPath>();
    path->SetSearchContext(context);
    // A node belongs to the debug path's search when its path node carries the path's id. The
    // context, b and c all get 9; a keeps its old id and so falls outside the tree.
    path->SetPathId(9);
    context->pathId = 9;
    PathNode& rb = context->GetPathNode(b);
    rb.pathId = 9;
    rb.node = b;
    PathNode& rc = context->GetPathNode(c);
    rc.pathId = 9;
    rc.node = c;
    rc.parent = &rb;
    astar->debugPath = path;
    astar->drawSearchTree = true;
    graph->DrawGizmos(true);
    // The lines are b to a and b to c, both starting at x = 1, then c to its parent b, from 2 to
    // 1. Although a has a link to b, it adds nothing.
    ASSERT_EQ(3u, DebugLineRecorder::Lines().size());
    EXPECT_EQ(1.0f, DebugLineRecorder::Lines()[0].from.x);
    EXPECT_EQ(2.0f, DebugLineRecorder::Lines()[2].from.x);
    EXPECT_EQ(1.0f, DebugLineRecorder::Lines()[2].to.x);
    astar->debugPath = nullptr;
}

TEST_F(GraphCollectionTest, LinksKeepToTheDistanceAndAxisLimits)
{
    PointGraph* graph = Graph();
    // Turns the line-of-sight test off, so only distance, axis limits and walkability decide.
    graph->checkLineOfSight = false;
    PointNode* a = graph->AddNode(Int3(0, 0, 0));
    PointNode* far = graph->AddNode(Int3(10000, 1000, 0));
    PointNode* high = graph->AddNode(Int3(1000, 3000, 0));
    // A zero means no limit, both for the distance and for each axis on its own. From a, far is 10
    // along x and 1 up, length about 10.05; high is 1 along x and 3 up, length about 3.16. With an
    // x limit of 9, for instance, far fails on its 10 and high passes.
    struct Case
    {
        float maxDistance;
        Vector3 limits;
        bool toFar, toHigh;
    } const cases[] = {
        {0, {0, 2, 0}, true, false},    // only the height is limited
        {0, {0, 0, 0}, true, true},     // no limit at all
        {5, {0, 0, 0}, false, true},    // distance 10.05 is too long
        {3.2f, {0, 0, 0}, false, true}, // 3.16 is shorter
        {3.1f, {0, 0, 0}, false, false}, {0, {9, 0, 0}, false, true},
    };
    for (const Case& c : cases)
    {
        graph->maxConnectionDistance = c.maxDistance;
        graph->axisLimits = c.limits;
        float d = 0;
        EXPECT_EQ(c.toFar, graph->CanConnect(a, far, d)) << c.maxDistance << " " << c.limits.x << "," << c.limits.y;
        EXPECT_EQ(c.toHigh, graph->CanConnect(a, high, d)) << c.maxDistance << " " << c.limits.x << "," << c.limits.y;
    }
    graph->maxConnectionDistance = 0;
    graph->axisLimits = Vector3{0, 0, 0};
    float d = 0;
    ASSERT_TRUE(graph->CanConnect(high, a, d));
    EXPECT_FLOAT_EQ(std::sqrt(10.0f), d);
    // The variable still holds about 3.16 from the accepted pair, so the final check proves that a
    // refusal writes 0 into it.
    high->SetWalkable(false);
    EXPECT_FALSE(graph->CanConnect(high, a, d));
    EXPECT_EQ(0.0f, d);
}

TEST_F(GraphCollectionTest, CellLookupFindsNeighboursAcrossCells)
{
    PointGraph* graph = Graph();
    graph->useCellLookup = true;
    graph->axisLimits = Vector3{5, 5, 5};
    // Derives the cell size from the axis limits, 5 units becoming 5000 thousandths, so the limits
    // have to be set first. Nodes added afterwards enter the lookup as they come.
    graph->RebuildCellLookup();
    EXPECT_EQ(Int3(5000, 5000, 5000), graph->cellSize);
    PointNode* a = graph->AddNode(Int3(3000, 0, 0));
    PointNode* b = graph->AddNode(Int3(7000, 0, 0));
    EXPECT_EQ(Int3(0, 0, 0), graph->ToCell(a->position));
    EXPECT_EQ(Int3(1, 0, 0), graph->ToCell(b->position));
    // Truncation toward zero.
    graph->cellSize = Int3(1000, 1000, 1000);
    // Division drops the fraction, so -999 / 1000 is 0, and cell 0 covers -999 to 999 on each
    // axis, nearly twice the width of the other cells.
    EXPECT_EQ(Int3(0, 0, 0), graph->ToCell(Int3(-999, 0, 0)));
    EXPECT_EQ(graph->ToCell(Int3(-1, 0, 0)), graph->ToCell(Int3(1, 0, 0)));
    // A stored negative distance can make a cell size of -1; the lowest
    // coordinate's cell then wraps instead of stopping the process.
    graph->cellSize = Int3(-1, 1000, 1000);
    // INT32_MIN / -1 would be 2147483648, one more than 32 bits can hold, and the plain division
    // may trap. The expected result wraps back to INT32_MIN.
    EXPECT_EQ(Int3(INT32_MIN, 0, 0), graph->ToCell(Int3(INT32_MIN, 0, 0)));
    EXPECT_EQ(Int3(-7, 0, 0), graph->ToCell(Int3(7, 0, 0)));
    graph->cellSize = Int3(1000, 1000, 1000);
    // Linking a node twice is refused and leaves the lookup as it was.
    graph->RebuildCellLookup();
    // The second rebuild starts with both nodes already in the lookup and must not refuse them.
    // The count is of occupied cells, not nodes: a and b lie in different cells, so it is 2.
    graph->RebuildCellLookup();
    EXPECT_EQ(2, graph->cellLookup->get_Count());
    // Sets a link by hand to make a look chained already. It is undone after the check, because b
    // belongs to another cell.
    a->nextInCell = b;
    EXPECT_EQ("System.InvalidOperationException", ManagedRaiseOf([&] { graph->AddToCellLookup(a); }).className);
    EXPECT_EQ(2, graph->cellLookup->get_Count());
    a->nextInCell = nullptr;

    // A cell's head and its last node have no next node: linking either
    // again is refused too, and no chain runs round.
    PointNode* c = graph->AddNode(Int3(3100, 0, 0));
    PointNode* d = graph->AddNode(Int3(3200, 0, 0));
    for (PointNode* again : {a, c})
    {
        EXPECT_EQ("System.InvalidOperationException", ManagedRaiseOf([&] { graph->AddToCellLookup(again); }).className);
    }
    PointNode* head = nullptr;
    ASSERT_TRUE(graph->cellLookup->TryGetValue(graph->ToCell(a->position), head));
    EXPECT_EQ(a, head);
    EXPECT_EQ(d, a->nextInCell);
    int32_t chain = 0;
    // The bound of 10 ends the loop even if the chain ran in a circle, so the test fails on the
    // count instead of hanging.
    for (PointNode* n = head; n != nullptr && chain < 10; n = n->nextInCell)
        ++chain;
    EXPECT_EQ(3, chain);
}

TEST_F(GraphCollectionTest, NearestNodeWithAndWithoutTheLookupAgree)
{
    PointGraph* plain = Graph();
    PointGraph* cells = Graph();
    cells->useCellLookup = true;
    cells->axisLimits = Vector3{5, 5, 5};
    cells->RebuildCellLookup();
    // Spread over both signs and many cells of 5 units, so the cell search has to cross empty
    // cells and the doubled cell around zero.
    const Int3 points[] = {Int3(3000, 0, 0),      Int3(7000, 0, 0),     Int3(-12000, 4000, 2000),
                           Int3(40000, 0, -9000), Int3(0, -23000, 500), Int3(15000, 15000, 15000)};
    for (Int3 p : points)
    {
        plain->AddNode(p);
        cells->AddNode(p);
    }
    // Index 1 is the node at x = 7 in both graphs, because they were filled in the same order.
    // With the tag constraint it is the only admitted node, however far the query is.
    cells->nodes->Data()[1]->SetTag(2);
    plain->nodes->Data()[1]->SetTag(2);
    NearestNodeConstraint* any = NearestNodeConstraint::None();
    NearestNodeConstraint* tagTwo = NearestNodeConstraint::None();
    tagTwo->testTags = true;
    tagTwo->allowedTags = 1 << 2;
    // At {6, 1, 0} the nearest node is x = 7, about 1.4 away against 3.2 for x = 3. At {60, -40,
    // 20} the nearest is still some 53 units off, more than ten cells.
    const Vector3 queries[] = {{0, 0, 0}, {6, 1, 0}, {-30, 0, 0}, {39, 2, -8}, {14, 14, 16}, {60, -40, 20}};
    for (NearestNodeConstraint* constraint : {any, tagTwo})
        for (Vector3 q : queries)
        {
            NNInfo a = plain->GetNearestForce(q, constraint);
            NNInfo b = cells->GetNearestForce(q, constraint);
            ASSERT_NE(nullptr, a.node);
            ASSERT_NE(nullptr, b.node) << q.x << "," << q.y << "," << q.z;
            // The graphs own separate node objects, so agreement is checked by position rather
            // than by pointer.
            EXPECT_EQ(a.node->position, b.node->position) << q.x << "," << q.y << "," << q.z;
            EXPECT_EQ(a.constrainedNode->position, b.constrainedNode->position);
        }
}

TEST_F(GraphCollectionTest, ANearestSearchTooFarFromEveryCellWarnsOnceAndFindsNothing)
{
    PointGraph* graph = Graph();
    graph->useCellLookup = true;
    // With cells of one unit, the node lies in cell 0 and the query at 25.5 in cell 25. That is
    // beyond the search's reach, so it gives up with one warning instead of going through all
    // nodes.
    graph->axisLimits = Vector3{1, 1, 1};
    graph->RebuildCellLookup();
    graph->AddNode(Int3(0, 0, 0));
    LogCapture log;
    NNInfo result = graph->GetNearestForce(Vector3{25.5f, 0, 0}, NearestNodeConstraint::None());
    EXPECT_EQ(nullptr, result.node);
    EXPECT_EQ(1, log.CountMessages("farther than the cell search reaches", kLogTypeWarning));
}
// A later scan that finds no points leaves nothing behind for nearest-node
// queries, also with the cell lookup of the earlier scan.
TEST_F(GraphCollectionTest, AScanThatFindsNoPointsLeavesNoNodeToFind)
{
    PointGraph* graph = Graph();
    graph->useCellLookup = true;
    graph->axisLimits = Vector3{5, 5, 5};
    graph->RebuildCellLookup();
    graph->AddNode(Int3(1000, 0, 0));
    // Shows that the node can be found before the scan, so the null results afterwards come from
    // the scan and not from a query that never worked.
    ASSERT_NE(nullptr, graph->GetNearestForce(Vector3{1, 0, 0}, NearestNodeConstraint::None()).node);
    graph->ScanInternal(nullptr); // neither a root nor a tag
    EXPECT_EQ(0, graph->nodeCount);
    const NNInfo after = graph->GetNearestForce(Vector3{1, 0, 0}, NearestNodeConstraint::None());
    EXPECT_EQ(nullptr, after.node);
    EXPECT_EQ(nullptr, after.constrainedNode);
}

// A stored graph may keep empty slots; an update over them, with its
// physics recheck, passes them by.
TEST_F(GraphCollectionTest, AnUpdatePassesTheEmptySlotsOfALoadedGraph)
{
    PointGraph* graph = Graph();
    graph->checkLineOfSight = false;
    graph->AddNode(Int3(0, 0, 0));
    graph->AddNode(Int3(1000, 0, 0));
    graph->AddNode(Int3(2000, 0, 0));
    // Only the slot is emptied; the node count stays 3. Code that loops up to the count therefore
    // has to test each slot for null.
    graph->nodes->Data()[1] = nullptr;
    auto* stream = ro2ded::New<System::IO::MemoryStream>();
    auto* ctx = ro2ded::New<GraphBinaryContext>();
    // Writer and reader share one stream and one position. After saving, that position is at the
    // end, so it must be set back to 0 before loading.
    ctx->writer = ro2ded::New<System::IO::BinaryWriter>(static_cast<System::IO::Stream*>(stream));
    ctx->reader = ro2ded::New<System::IO::BinaryReader>(static_cast<System::IO::Stream*>(stream));
    graph->SerializeExtraInfo(ctx);
    stream->set_Position(0);
    PointGraph* loaded = Graph();
    // The setting belongs to each graph, so it is switched off here too; the link recheck would
    // otherwise also test the line of sight.
    loaded->checkLineOfSight = false;
    loaded->DeserializeExtraInfo(ctx);
    ASSERT_EQ(3, loaded->nodeCount);
    ASSERT_EQ(nullptr, loaded->nodes->Data()[1]);

    DazazEngine::Bounds box{};
    // The box is centred on x = 1 and takes in both remaining nodes, at x = 0 and x = 2, with the
    // empty slot between them.
    box.BoundsConstruct(Vector3{1, 0, 0}, Vector3{4, 2, 2});
    auto* update = ro2ded::New<GraphUpdateObject>(box);
    update->changeTag = true;
    update->tagValue = 4;
    UpdatableGraph::Of(loaded)->UpdateArea(update);
    PointNode* first = loaded->nodes->Data()[0];
    PointNode* last = loaded->nodes->Data()[2];
    EXPECT_EQ(4u, first->GetTag());
    EXPECT_EQ(4u, last->GetTag());
    // No link was ever added by hand, so these come from the update's recheck. It links the pair
    // both ways, and the cost is their distance in thousandths, 2000.
    EXPECT_TRUE(first->HasConnectionTo(last));
    EXPECT_TRUE(last->HasConnectionTo(first));
    EXPECT_EQ(2000u, first->connectionCosts->Data()[0]);
}

// Records which hook ran on which modifier.
struct RecordingModifier : GraphModifier
{
    // Points at the running test's list, because the hooks run on runtime objects that don't know
    // the fixture. It is null outside a GraphModifierTest, so no event may fire there.
    static inline std::vector<std::pair<RecordingModifier*, int>>* calls = nullptr;

    template <int N> void Hook() { calls->push_back({this, N}); }

    // Each slot records the number of the event that should trigger it. The event test compares
    // that number with the one it passed to TriggerEvent, so a wrong pairing here shows up as a
    // failure there.
    static void DefineClass(ro2ded::ClassBuilder<RecordingModifier>& c)
    {
        c.Name("PathfindingTests.dll", "PathfindingTests", "RecordingModifier")
            .Parent<GraphModifier>()
            .Constructor<>()
            .Override(OnAfterScanSlot, &RecordingModifier::Hook<1>)
            .Override(OnBeforeScanSlot, &RecordingModifier::Hook<2>)
            .Override(OnLateAfterScanSlot, &RecordingModifier::Hook<4>)
            .Override(OnBeforeGraphUpdateSlot, &RecordingModifier::Hook<8>)
            .Override(OnAfterGraphUpdateSlot, &RecordingModifier::Hook<16>)
            .Override(OnAfterCacheLoadSlot, &RecordingModifier::Hook<32>);
    }
};

class GraphModifierTest : public GraphCollectionTest
{
protected:
    std::vector<std::pair<RecordingModifier*, int>> calls;

    // The list head is static, so it is emptied before each test; modifiers enabled by an earlier
    // test would otherwise still receive events.
    void SetUp() override
    {
        GraphCollectionTest::SetUp();
        GraphModifier::root = nullptr;
        RecordingModifier::calls = &calls;
    }
    void TearDown() override
    {
        GraphModifier::root = nullptr;
        RecordingModifier::calls = nullptr;
        GraphCollectionTest::TearDown();
    }
    // A modifier that counts as a live engine object.
    static RecordingModifier* Live()
    {
        RecordingModifier* modifier = ro2ded::New<RecordingModifier>();
        modifier->m_CachedPtr.m_value = modifier;
        return modifier;
    }
    // Follows the next links from the head and checks each previous link on the way, so every
    // comparison with List also verifies the chain in both directions.
    static std::vector<GraphModifier*> List()
    {
        std::vector<GraphModifier*> out;
        GraphModifier* previous = nullptr;
        for (GraphModifier* m = GraphModifier::root; m != nullptr; m = m->next)
        {
            EXPECT_EQ(previous, m->previous);
            out.push_back(m);
            previous = m;
        }
        return out;
    }
};

TEST_F(GraphModifierTest, EnabledModifiersAreListedNewestFirstAndOnce)
{
    RecordingModifier* a = Live();
    RecordingModifier* b = Live();
    RecordingModifier* c = Live();
    a->OnEnable();
    b->OnEnable();
    EXPECT_EQ((std::vector<GraphModifier*>{b, a}), List());
    // Removes the head: the root must move on to a, and a's previous link must be cleared or it
    // would still point at the removed b.
    b->OnDisable();
    EXPECT_EQ((std::vector<GraphModifier*>{a}), List());
    EXPECT_EQ(nullptr, a->previous);

    b->OnEnable();
    c->OnEnable();
    // Enabling c a second time must not insert it again; a repeated entry would receive each event
    // twice or turn the chain into a loop.
    c->OnEnable();
    EXPECT_EQ((std::vector<GraphModifier*>{c, b, a}), List());
    // Here b sits between c and a, so both neighbours have to be joined. Its own next link is
    // cleared too, so it keeps no hold on the list.
    b->OnDisable();
    EXPECT_EQ((std::vector<GraphModifier*>{c, a}), List());
    EXPECT_EQ(nullptr, b->next);
}

TEST_F(GraphModifierTest, EventsReachEveryListedModifierFromTheHead)
{
    RecordingModifier* a = Live();
    RecordingModifier* b = Live();
    a->OnEnable();
    b->OnEnable();
    // Every event has one bit of its own, and b comes first because it was enabled last and is the
    // head.
    for (int event : {1, 2, 4, 8, 16, 32})
    {
        calls.clear();
        GraphModifier::TriggerEvent(event);
        EXPECT_EQ((std::vector<std::pair<RecordingModifier*, int>>{{b, event}, {a, event}}), calls) << event;
    }
    calls.clear();
    // 3 is 1 and 2 combined, but the value is matched as a whole, not bit by bit, so neither hook
    // runs; 0 matches nothing either.
    GraphModifier::TriggerEvent(3);
    GraphModifier::TriggerEvent(0);
    EXPECT_TRUE(calls.empty());
    // A destroyed modifier ends the walk.
    b->m_CachedPtr.m_value = nullptr;
    GraphModifier::TriggerEvent(1);
    EXPECT_TRUE(calls.empty());
}
} // namespace graph_collection_tests
