// Work items and graph updates while the path receivers are held: passes
// over unfinished items, one update item per batch, the per-graph entries,
// the graph-update thread, the throttle, safe callbacks and the no-block
// update that undoes a change cutting nodes apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/Threading/Thread.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/BlockingPathQueue.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/GraphModifier.h"
#include "plugins/pathfinding/GraphUpdateObject.h"
#include "plugins/pathfinding/PointGraph.h"
#include "plugins/pathfinding/PointNode.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedMemberTable.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace work_item_tests
{
using namespace Pathfinding;
using DazazEngine::Bounds;
using DazazEngine::Vector3;

float g_Now = 0.0f;
float TestClock()
{
    return g_Now;
}

// Remembers the graph events it hears, in order.
struct EventRecorder : GraphModifier
{
    static inline std::vector<int>* heard = nullptr;
    void Before() { heard->push_back(kPreUpdate); }
    void After() { heard->push_back(kPostUpdate); }
    void BeforeScan() { heard->push_back(kPreScan); }
    void AfterScan() { heard->push_back(kPostScan); }
    void LateScan() { heard->push_back(kLatePostScan); }
    static void DefineClass(ro2ded::ClassBuilder<EventRecorder>& c)
    {
        c.Name("PathfindingTests.dll", "PathfindingTests", "WorkItemEventRecorder")
            .Parent<GraphModifier>()
            .Constructor<>()
            .Override(OnBeforeGraphUpdateSlot, &EventRecorder::Before)
            .Override(OnAfterGraphUpdateSlot, &EventRecorder::After)
            .Override(OnBeforeScanSlot, &EventRecorder::BeforeScan)
            .Override(OnAfterScanSlot, &EventRecorder::AfterScan)
            .Override(OnLateAfterScanSlot, &EventRecorder::LateScan);
    }
};

// A point graph whose area updates ask for the graph-update thread and
// record the thread they ran on.
struct ThreadedGraph : PointGraph
{
    static inline std::atomic<int> updates{0};
    static inline std::thread::id ranOn;
    int32_t CanUpdateAsyncThreaded(GraphUpdateObject*) { return UpdatableGraph::kSeparateThread; }
    void UpdateAreaThreaded(GraphUpdateObject* update)
    {
        ranOn = std::this_thread::get_id();
        UpdateAreaPoint(update);
        ++updates;
    }
    static void DefineClass(ro2ded::ClassBuilder<ThreadedGraph>& c)
    {
        c.Name("PathfindingTests.dll", "PathfindingTests", "ThreadedGraph")
            .Parent<PointGraph>()
            .Constructor<>()
            .Override(UpdatableGraph::CanUpdateAsyncSlot, &ThreadedGraph::CanUpdateAsyncThreaded)
            .Override(UpdatableGraph::UpdateAreaSlot, &ThreadedGraph::UpdateAreaThreaded);
    }
};

// A point graph whose area updates ask for a main-thread initialisation
// before the update itself; records the order and the thread of each.
struct MainInitGraph : PointGraph
{
    static inline std::vector<std::string> steps;
    static inline std::thread::id ranOn;
    static inline bool initRaises = false;
    int32_t CanUpdateAsyncMainInit(GraphUpdateObject*) { return UpdatableGraph::kSeparateThreadWithMainInit; }
    void UpdateAreaInitMainInit(GraphUpdateObject*)
    {
        steps.push_back("init");
        if (initRaises)
            ro2ded::RaiseInvalidOperationException("the graph could not prepare its update");
    }
    void UpdateAreaMainInit(GraphUpdateObject* update)
    {
        steps.push_back("update");
        ranOn = std::this_thread::get_id();
        UpdateAreaPoint(update);
    }
    static void DefineClass(ro2ded::ClassBuilder<MainInitGraph>& c)
    {
        c.Name("PathfindingTests.dll", "PathfindingTests", "MainInitGraph")
            .Parent<PointGraph>()
            .Constructor<>()
            .Override(UpdatableGraph::CanUpdateAsyncSlot, &MainInitGraph::CanUpdateAsyncMainInit)
            .Override(UpdatableGraph::UpdateAreaInitSlot, &MainInitGraph::UpdateAreaInitMainInit)
            .Override(UpdatableGraph::UpdateAreaSlot, &MainInitGraph::UpdateAreaMainInit);
    }
};

class WorkItemTest : public ::testing::Test
{
protected:
    AstarPath* astar = nullptr;
    PointGraph* graph = nullptr;
    std::vector<PointNode*> nodes;
    std::vector<int> heard;

    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests")); }
    void SetUp() override
    {
        ro2ded::DisableCollection();
        astar = ro2ded::New<AstarPath>();
        AstarPath::active = astar;
        AstarPath::threadInfos = System::ArrayOf<PathThreadInfo>::New(0);
        AstarPath::nowSeconds = &TestClock;
        g_Now = 10.0f;
        astar->data = ro2ded::New<GraphData>();
        astar->data->FindGraphTypes();
        graph = static_cast<PointGraph*>(astar->data->AddGraphOfType(System::Type::Of<PointGraph>()));
        // Adding held the searches; a frame's pass lets them go again.
        astar->PerformBlockingActions(false, true);
        nodes = Chain(graph, 5);
        astar->FloodFill();
        EventRecorder::heard = &heard;
    }
    void TearDown() override
    {
        GraphModifier::root = nullptr;
        AstarPath::nowSeconds = nullptr;
        AstarPath::active = nullptr;
        AstarPath::threadInfos = nullptr;
        AstarPath::safeCallback = nullptr;
        ro2ded::EnableCollection();
    }

    // Nodes at x = 0, 1, 2, ... linked to their neighbours both ways; a
    // recheck links only neighbours, without physics.
    static std::vector<PointNode*> Chain(PointGraph* into, int32_t count)
    {
        into->checkLineOfSight = false;
        into->maxConnectionDistance = 1.5f;
        std::vector<PointNode*> made;
        for (int32_t x = 0; x < count; ++x)
        {
            PointNode* node = into->AddNode(Int3(x * 1000, 0, 0));
            node->SetWalkable(true);
            if (!made.empty())
            {
                node->AddConnection(made.back(), 1000);
                made.back()->AddConnection(node, 1000);
            }
            made.push_back(node);
        }
        return made;
    }

    // Makes nodes near x unwalkable; the recheck drops their links, which
    // is what separates areas in a point graph.
    static GraphUpdateObject* Blocker(float x, bool recheck = true)
    {
        Bounds box;
        box.BoundsConstruct(Vector3{x, 0, 0}, Vector3{0.5f, 1, 1});
        auto* update = ro2ded::New<GraphUpdateObject>(box);
        update->recheckPhysics = recheck;
        update->changeWalkability = true;
        update->walkableValue = false;
        return update;
    }

    void ListenToEvents()
    {
        auto* recorder = ro2ded::New<EventRecorder>();
        recorder->m_CachedPtr.m_value = recorder;
        GraphModifier::root = recorder;
    }
};

// An item that reports unfinished keeps the receivers held; its init runs
// again on every pass that takes it up.
TEST_F(WorkItemTest, AnUnfinishedItemIsTakenUpAgainOnEveryPass)
{
    std::vector<bool> answers{false, false, true};
    int inits = 0, updates = 0;
    int* initCount = &inits;
    int* updateCount = &updates;
    std::vector<bool>* script = &answers;
    astar->AddWorkItem(ro2ded::New<WorkItem>(
        OnVoidDelegate::FromLambda([initCount] { ++*initCount; }),
        WorkItemUpdate::FromLambda([updateCount, script](bool) { return (*script)[(*updateCount)++]; })));
    EXPECT_TRUE(astar->workItemsPending);
    for (int pass = 0; pass < 2; ++pass)
    {
        astar->PerformBlockingActions(false, true);
        EXPECT_TRUE(astar->pathQueue->AllReceiversBlocked());
    }
    astar->PerformBlockingActions(false, true);
    EXPECT_EQ(3, inits);
    EXPECT_EQ(3, updates);
    EXPECT_FALSE(astar->workItemsPending);
    EXPECT_FALSE(astar->pathQueue->AllReceiversBlocked());
}

// Processing work items from inside one raises; the outer pass goes on.
TEST_F(WorkItemTest, AWorkItemMayNotProcessWorkItems)
{
    AstarPath* manager = astar;
    bool raised = false;
    bool* sawRaise = &raised;
    astar->AddWorkItem(ro2ded::New<WorkItem>(nullptr, WorkItemUpdate::FromLambda(
                                                          [manager, sawRaise](bool force)
                                                          {
                                                              try
                                                              {
                                                                  manager->ProcessWorkItems(force);
                                                              }
                                                              catch (const ro2ded::ManagedException&)
                                                              {
                                                                  *sawRaise = true;
                                                              }
                                                              return true;
                                                          })));
    astar->PerformBlockingActions(false, true);
    EXPECT_TRUE(raised);
    EXPECT_EQ(0, astar->workItems->get_Count());
}

// With a receiver counted but neither threads nor the coroutine left to
// park it, holding gives up instead of waiting for ever.
TEST_F(WorkItemTest, HoldingWithNothingLeftToParkReturns)
{
    astar->pathQueue = ro2ded::New<BlockingPathQueue>(1);
    AstarPath::pathCoroutine = nullptr;
    astar->BlockUntilPathQueueBlocked();
    EXPECT_FALSE(astar->pathQueue->AllReceiversBlocked());
}

// An item whose init or update raises is dropped and the error reaches the
// caller; the items after it still run on the next pass.
TEST_F(WorkItemTest, AnItemThatRaisesIsDroppedAndTheRestStillRun)
{
    int later = 0;
    int* laterCount = &later;
    astar->AddWorkItem(ro2ded::New<WorkItem>(
        OnVoidDelegate::FromLambda([] { ro2ded::RaiseInvalidOperationException("init failed"); }), nullptr));
    astar->AddWorkItem(ro2ded::New<WorkItem>(
        nullptr,
        WorkItemUpdate::FromLambda([](bool) -> bool { ro2ded::RaiseInvalidOperationException("update failed"); })));
    astar->AddWorkItem(ro2ded::New<WorkItem>(OnVoidDelegate::FromLambda([laterCount] { ++*laterCount; }), nullptr));
    ExpectManagedRaise<System::InvalidOperationException>([&] { astar->PerformBlockingActions(false, true); });
    ExpectManagedRaise<System::InvalidOperationException>([&] { astar->PerformBlockingActions(false, true); });
    astar->PerformBlockingActions(false, true);
    EXPECT_EQ(1, later);
    EXPECT_EQ(0, astar->workItems->get_Count());
    EXPECT_FALSE(astar->pathQueue->AllReceiversBlocked());
}

// Two updates in one frame make one work item; its init expands both, the
// main thread applies them between the pre- and post-update events, and
// one flood fill follows the batch.
TEST_F(WorkItemTest, UpdatesOfOneFrameShareOneWorkItem)
{
    ListenToEvents();
    astar->throttleGraphUpdates = false;
    astar->UpdateGraphs(Blocker(1));
    astar->UpdateGraphs(Blocker(3));
    EXPECT_EQ(1, astar->workItems->get_Count());
    EXPECT_TRUE(astar->get_IsAnyGraphUpdateQueued());
    astar->PerformBlockingActions(false, true);
    EXPECT_FALSE(nodes[1]->IsWalkable());
    EXPECT_FALSE(nodes[3]->IsWalkable());
    EXPECT_TRUE(nodes[2]->IsWalkable());
    EXPECT_EQ((std::vector<int>{GraphModifier::kPreUpdate, GraphModifier::kPostUpdate}), heard);
    // The flood fill ran after both: the walkable pieces are apart.
    EXPECT_NE(nodes[0]->GetArea(), nodes[2]->GetArea());
    EXPECT_NE(nodes[2]->GetArea(), nodes[4]->GetArea());
    EXPECT_FALSE(astar->get_IsAnyGraphUpdateQueued());
    EXPECT_FALSE(astar->pathQueue->AllReceiversBlocked());
}

// An object whose constraint admits no graph makes no graph entry; asking
// for a flood fill still leaves the flood-fill entry.
TEST_F(WorkItemTest, AConstraintAdmittingNoGraphLeavesOnlyTheFloodFill)
{
    GraphUpdateObject* update = Blocker(1);
    update->nearestNodeConstraint = NearestNodeConstraint::None();
    update->nearestNodeConstraint->graphMask = 0;
    update->refreshAreasAfter = true;
    astar->throttleGraphUpdates = false;
    astar->UpdateGraphs(update);
    astar->QueueGraphUpdatesInternal();
    ASSERT_EQ(1, astar->mainGraphUpdates->get_Count());
    EXPECT_EQ(GUOSingle::kFloodFill, astar->mainGraphUpdates->Peek()->order);
    update->refreshAreasAfter = false;
    astar->mainGraphUpdates->Clear();
    astar->UpdateGraphs(update);
    astar->QueueGraphUpdatesInternal();
    EXPECT_EQ(0, astar->mainGraphUpdates->get_Count());
}

// The throttle: an update sooner than the interval after the last one taken
// up waits, and Update queues it once the interval has passed.
TEST_F(WorkItemTest, UpdatesSoonerThanTheIntervalWaitForIt)
{
    astar->UpdateGraphs(Blocker(1));
    astar->PerformBlockingActions(false, true);
    ASSERT_FALSE(nodes[1]->IsWalkable());
    EXPECT_FLOAT_EQ(10.0f, astar->lastGraphUpdateTime);
    g_Now = 10.1f;
    astar->UpdateGraphs(Blocker(3));
    EXPECT_EQ(0, astar->workItems->get_Count());
    astar->Update();
    EXPECT_TRUE(nodes[3]->IsWalkable());
    g_Now = 10.25f;
    astar->Update();
    astar->Update();
    EXPECT_FALSE(nodes[3]->IsWalkable());
    EXPECT_FLOAT_EQ(10.25f, astar->lastGraphUpdateTime);
}

// An update given a delay waits that long in game time; Update takes it up.
TEST_F(WorkItemTest, ADelayedUpdateWaitsForItsTime)
{
    astar->throttleGraphUpdates = false;
    astar->UpdateGraphsDelayed(Blocker(3), 0.5f);
    astar->Update();
    EXPECT_TRUE(nodes[3]->IsWalkable());
    g_Now = 10.5f;
    astar->Update();
    astar->Update();
    EXPECT_FALSE(nodes[3]->IsWalkable());
    EXPECT_EQ(0, astar->delayedObjects->get_Count());
}

// Entries of a graph that asks for it run on the graph-update thread; the
// work item finishes only when that thread is idle again.
TEST_F(WorkItemTest, EntriesForTheGraphUpdateThreadRunThere)
{
    astar->data->ClearGraphs();
    auto* threaded = ro2ded::New<ThreadedGraph>();
    astar->data->AddGraph(threaded);
    nodes = Chain(threaded, 5);
    ThreadedGraph::updates = 0;
    astar->graphUpdateThread = ro2ded::New<System::Threading::Thread>(
        System::Threading::ParameterizedThreadStart::FromLambda(&AstarPath::ProcessGraphUpdatesAsync));
    astar->graphUpdateThread->StartWith(astar);
    astar->throttleGraphUpdates = false;
    astar->UpdateGraphs(Blocker(2));
    for (int frame = 0; frame < 5000 && astar->workItems->get_Count() > 0; ++frame)
    {
        astar->PerformBlockingActions(false, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(0, astar->workItems->get_Count());
    EXPECT_EQ(1, ThreadedGraph::updates.load());
    EXPECT_NE(std::this_thread::get_id(), ThreadedGraph::ranOn);
    EXPECT_FALSE(nodes[2]->IsWalkable());
    astar->pathQueue->TerminateReceivers();
    astar->graphUpdateWake->Set();
    EXPECT_TRUE(astar->graphUpdateThread->JoinTimeout(5000));
}

// Without a graph-update thread every entry runs on the main thread, one
// that asks for a main-thread initialisation too: initialisation, then
// update. Flushing with nothing pending does nothing; an item added during a
// scan does not hold the receivers (the scan holds them itself).
TEST_F(WorkItemTest, WithoutAnUpdateThreadEntriesRunOnTheMainThread)
{
    astar->data->ClearGraphs();
    auto* graphWithInit = ro2ded::New<MainInitGraph>();
    astar->data->AddGraph(graphWithInit);
    nodes = Chain(graphWithInit, 5);
    MainInitGraph::steps.clear();
    astar->throttleGraphUpdates = false;
    astar->UpdateGraphs(Blocker(2));
    astar->PerformBlockingActions(false, true);
    EXPECT_EQ((std::vector<std::string>{"init", "update"}), MainInitGraph::steps);
    EXPECT_EQ(std::this_thread::get_id(), MainInitGraph::ranOn);
    EXPECT_EQ(0, astar->workItems->get_Count());
    EXPECT_FALSE(nodes[2]->IsWalkable());
    EXPECT_FALSE(astar->pathQueue->AllReceiversBlocked());

    astar->FlushGraphUpdates();
    EXPECT_EQ(0, astar->workItems->get_Count());
    EXPECT_EQ(2u, MainInitGraph::steps.size());

    astar->set_IsScanning(true);
    astar->AddWorkItem(ro2ded::New<WorkItem>());
    EXPECT_FALSE(astar->pathQueue->AllReceiversBlocked());
    astar->set_IsScanning(false);
}

// A graph whose initialisation raises before its update is handed to the
// graph-update thread: the error is logged, the update still runs there and
// the batch finishes, as when the initialisation runs on the main thread.
TEST_F(WorkItemTest, AFailedInitialisationBeforeTheHandOverIsLoggedAndTheUpdateRuns)
{
    astar->data->ClearGraphs();
    auto* graphWithInit = ro2ded::New<MainInitGraph>();
    astar->data->AddGraph(graphWithInit);
    nodes = Chain(graphWithInit, 5);
    MainInitGraph::steps.clear();
    MainInitGraph::initRaises = true;
    astar->graphUpdateThread = ro2ded::New<System::Threading::Thread>(
        System::Threading::ParameterizedThreadStart::FromLambda(&AstarPath::ProcessGraphUpdatesAsync));
    astar->graphUpdateThread->StartWith(astar);
    ListenToEvents();
    astar->throttleGraphUpdates = false;
    LogCapture log;
    astar->UpdateGraphs(Blocker(2));
    for (int frame = 0; frame < 5000 && astar->workItems->get_Count() > 0; ++frame)
    {
        astar->PerformBlockingActions(false, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    MainInitGraph::initRaises = false;
    EXPECT_EQ(0, astar->workItems->get_Count());
    EXPECT_EQ((std::vector<std::string>{"init", "update"}), MainInitGraph::steps);
    EXPECT_NE(std::this_thread::get_id(), MainInitGraph::ranOn);
    EXPECT_EQ(1, log.CountMessages("could not prepare its update", kLogTypeError));
    // The item's init runs on every pass that finds it unfinished, so the
    // batch may announce itself more than once; it ends once.
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(GraphModifier::kPreUpdate, heard.front());
    EXPECT_EQ(GraphModifier::kPostUpdate, heard.back());
    EXPECT_EQ(1, std::count(heard.begin(), heard.end(), GraphModifier::kPostUpdate));
    EXPECT_FALSE(astar->pathQueue->AllReceiversBlocked());
    astar->pathQueue->TerminateReceivers();
    astar->graphUpdateWake->Set();
    EXPECT_TRUE(astar->graphUpdateThread->JoinTimeout(5000));
}

// A safe callback registered while the receivers run waits for the next
// pass; one registered while they are held runs at once.
TEST_F(WorkItemTest, SafeCallbacksRunOnceTheReceiversAreHeld)
{
    int calls = 0;
    int* count = &calls;
    AstarPath::RegisterSafeUpdate(OnVoidDelegate::FromLambda([count] { ++*count; }));
    EXPECT_EQ(0, calls);
    astar->PerformBlockingActions(false, true);
    EXPECT_EQ(1, calls);
    astar->pathQueue->Block();
    AstarPath::RegisterSafeUpdate(OnVoidDelegate::FromLambda([count] { ++*count; }));
    EXPECT_EQ(2, calls);
}

// A safe callback that raises does not lose those registered after it: all
// run in order, then the first error reaches the caller; the work items and
// the release wait for the next pass.
TEST_F(WorkItemTest, ARaisingSafeCallbackLosesNoOther)
{
    std::vector<int> ran;
    auto* order = &ran;
    // Registered while the receivers ran: once the first holds them, the
    // others would run at once, so the chain is the one three such
    // registrations leave.
    OnVoidDelegate* chain = OnVoidDelegate::FromLambda([order] { order->push_back(1); });
    chain = ro2ded::Combine(chain, OnVoidDelegate::FromLambda(
                                       [order]
                                       {
                                           order->push_back(2);
                                           ro2ded::RaiseInvalidOperationException("the second callback failed");
                                       }));
    chain = ro2ded::Combine(chain, OnVoidDelegate::FromLambda([order] { order->push_back(3); }));
    AstarPath::safeCallback = chain;
    astar->pathQueue->Block();
    ExpectManagedRaise<System::InvalidOperationException>([&] { astar->PerformBlockingActions(false, true); });
    EXPECT_EQ((std::vector<int>{1, 2, 3}), ran);
    EXPECT_EQ(nullptr, AstarPath::safeCallback);
    EXPECT_TRUE(astar->pathQueue->AllReceiversBlocked());
    astar->PerformBlockingActions(false, true);
    EXPECT_EQ(3u, ran.size());
    EXPECT_FALSE(astar->pathQueue->AllReceiversBlocked());
}

// Callbacks registered from other threads while the main thread runs the
// passes are never lost between being combined and being taken.
TEST_F(WorkItemTest, SafeCallbacksFromOtherThreadsAreNeverLost)
{
    constexpr int kThreads = 4;
    constexpr int kCallbacks = 5000;
    std::atomic<int> calls{0};
    std::atomic<int>* count = &calls;
    std::vector<System::Threading::Thread*> registering;
    for (int t = 0; t < kThreads; ++t)
    {
        registering.push_back(ro2ded::New<System::Threading::Thread>(System::Threading::ThreadStart::FromLambda(
            [count]
            {
                for (int i = 0; i < kCallbacks; ++i)
                    AstarPath::RegisterSafeUpdate(OnVoidDelegate::FromLambda([count] { ++*count; }));
            })));
        registering.back()->Start();
    }
    for (System::Threading::Thread* thread : registering)
    {
        while (thread->get_IsAlive())
            astar->PerformBlockingActions(false, true);
        thread->Join();
    }
    astar->PerformBlockingActions(false, true);
    EXPECT_EQ(kThreads * kCallbacks, calls.load());
}

// The no-block update: one that cuts the listed nodes apart is undone
// (walkability restored, areas recomputed) and refused; one that keeps them
// together stays, unless asked to always revert.
TEST_F(WorkItemTest, ANoBlockUpdateThatCutsTheNodesApartIsUndone)
{
    const uint32_t areaBefore = nodes[0]->GetArea();
    EXPECT_FALSE(GraphUpdateUtilities::UpdateGraphsNoBlockPair(Blocker(4, false), nodes[0], nodes[4], false));
    EXPECT_TRUE(nodes[4]->IsWalkable());
    EXPECT_EQ(areaBefore, nodes[4]->GetArea());
    EXPECT_FALSE(astar->pathQueue->AllReceiversBlocked());

    EXPECT_TRUE(GraphUpdateUtilities::UpdateGraphsNoBlockPair(Blocker(0, false), nodes[1], nodes[2], true));
    EXPECT_TRUE(nodes[0]->IsWalkable());
    EXPECT_TRUE(GraphUpdateUtilities::UpdateGraphsNoBlockPair(Blocker(0, false), nodes[1], nodes[2], false));
    EXPECT_FALSE(nodes[0]->IsWalkable());
    // Cutting the chain in the middle; the recheck's dropped links are not
    // part of the backup, only the walkability is restored.
    EXPECT_FALSE(GraphUpdateUtilities::UpdateGraphsNoBlockPair(Blocker(2), nodes[0], nodes[4], false));
    EXPECT_TRUE(nodes[2]->IsWalkable());
    // A listed node that is already unwalkable: refused, nothing queued.
    EXPECT_FALSE(GraphUpdateUtilities::UpdateGraphsNoBlockPair(Blocker(3), nodes[0], nodes[3], false));
    EXPECT_TRUE(nodes[3]->IsWalkable());
    EXPECT_FALSE(astar->get_IsAnyGraphUpdateQueued());
}

// What a script reaches through the manager's class record: an update of a
// bounds at once or after a delay, a safe callback with its thread-safety
// flag, a flush that runs pending callbacks now, and a hold of the queue.
TEST_F(WorkItemTest, AScriptQueuesUpdatesAndCallbacksThroughTheManagersRecord)
{
    RuntimeClass* klass = ro2ded::ClassOf<AstarPath>();
    const auto call = [&](const ro2ded::MethodInfo* method, std::vector<Ro2DedObject*> arguments)
    {
        ASSERT_NE(nullptr, method);
        std::string raised;
        managed_member_table::Call(method, astar, &raised, std::move(arguments));
        EXPECT_EQ("", raised) << method->name;
    };
    ListenToEvents();
    astar->throttleGraphUpdates = false;
    Bounds box;
    box.BoundsConstruct(Vector3{1, 0, 0}, Vector3{0.5f, 1, 1});
    const std::vector<int> updated{GraphModifier::kPreUpdate, GraphModifier::kPostUpdate};

    call(managed_member_table::FindMember(klass, "UpdateGraphs(Bounds)"), {ro2ded::Box(box)});
    EXPECT_TRUE(astar->get_IsAnyGraphUpdateQueued());
    astar->PerformBlockingActions(false, true);
    EXPECT_EQ(updated, heard);

    heard.clear();
    call(managed_member_table::FindMember(klass, "UpdateGraphs(Bounds,Single)"), {ro2ded::Box(box), ro2ded::Box(0.5f)});
    astar->Update();
    astar->Update();
    EXPECT_TRUE(heard.empty()) << "the delay has not passed";
    g_Now = 10.5f;
    astar->Update();
    astar->Update();
    EXPECT_EQ(updated, heard);

    int calls = 0;
    int* count = &calls;
    call(ro2ded::FindMethod(klass, "RegisterSafeUpdate", 2),
         {OnVoidDelegate::FromLambda([count] { ++*count; }), ro2ded::Box(true)});
    EXPECT_EQ(0, calls) << "waits for the receivers to be held";
    call(managed_member_table::FindMember(klass, "FlushThreadSafeCallbacks"), {});
    EXPECT_EQ(1, calls);
    EXPECT_EQ(nullptr, AstarPath::safeCallback);
    call(managed_member_table::FindMember(klass, "FlushThreadSafeCallbacks"), {});
    EXPECT_EQ(1, calls) << "nothing pending: nothing runs again";

    EXPECT_FALSE(astar->pathQueue->blocked);
    call(managed_member_table::FindMember(klass, "BlockPathQueue"), {});
    EXPECT_TRUE(astar->pathQueue->blocked);
    astar->pathQueue->Unblock();
}
} // namespace work_item_tests
