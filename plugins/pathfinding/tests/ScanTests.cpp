// Scanning every graph through the manager: progress reports, events and
// callbacks in order, node indices and areas afterwards, and a failing
// graph scan that leaves pathfinding running.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/BlockingPathQueue.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/GraphModifier.h"
#include "plugins/pathfinding/PointGraph.h"
#include "plugins/pathfinding/PointNode.h"
#include "plugins/pathfinding/StopwatchProfile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace scan_tests
{
using namespace Pathfinding;

// A point graph whose scan makes a fixed chain of nodes, or raises.
struct ChainScanGraph : PointGraph
{
    static inline bool raise = false;
    static inline int scans = 0;
    // Whether the last scan was given a status callback; what it reports.
    static inline bool hadStatus = false;
    static inline float innerProgress = -1.0f;
    // Work queued from inside the scan, as a graph that links nodes would.
    static inline WorkItem* queuedItem = nullptr;
    void ScanChain(ScanStatusCallback* status)
    {
        ++scans;
        hadStatus = status != nullptr;
        if (status != nullptr && innerProgress >= 0.0f)
            status->Invoke(ro2ded::Box(ScanProgress(innerProgress, System::String::New("inner"))));
        if (queuedItem != nullptr)
            AstarPath::active->AddWorkItem(queuedItem);
        if (raise)
            ro2ded::RaiseInvalidOperationException("the scene could not be read");
        nodes = nullptr;
        nodeCount = 0;
        PointNode* previous = nullptr;
        for (int32_t x = 0; x < 3; ++x)
        {
            PointNode* node = AddNode(Int3(x * 1000, 0, 0));
            node->SetWalkable(true);
            if (previous != nullptr)
            {
                node->AddConnection(previous, 1000);
                previous->AddConnection(node, 1000);
            }
            previous = node;
        }
    }
    static void DefineClass(ro2ded::ClassBuilder<ChainScanGraph>& c)
    {
        c.Name("PathfindingTests.dll", "PathfindingTests", "ChainScanGraph")
            .Parent<PointGraph>()
            .Constructor<>()
            .Override(ScanInternalSlot, &ChainScanGraph::ScanChain);
    }
};

struct ScanEventRecorder : GraphModifier
{
    static inline std::vector<int>* heard = nullptr;
    void BeforeScan() { heard->push_back(kPreScan); }
    void AfterScan() { heard->push_back(kPostScan); }
    void LateScan() { heard->push_back(kLatePostScan); }
    static void DefineClass(ro2ded::ClassBuilder<ScanEventRecorder>& c)
    {
        c.Name("PathfindingTests.dll", "PathfindingTests", "ScanEventRecorder")
            .Parent<GraphModifier>()
            .Constructor<>()
            .Override(OnBeforeScanSlot, &ScanEventRecorder::BeforeScan)
            .Override(OnAfterScanSlot, &ScanEventRecorder::AfterScan)
            .Override(OnLateAfterScanSlot, &ScanEventRecorder::LateScan);
    }
};

class ScanTest : public ::testing::Test
{
protected:
    AstarPath* astar = nullptr;
    std::vector<NavigationGraph*> graphs;
    std::vector<int> heard;

    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests")); }
    void SetUp() override
    {
        ro2ded::DisableCollection();
        astar = ro2ded::New<AstarPath>();
        AstarPath::active = astar;
        AstarPath::threadInfos = System::ArrayOf<PathThreadInfo>::New(0);
        astar->data = ro2ded::New<GraphData>();
        astar->data->FindGraphTypes();
        // Slots: graph, empty, graph.
        for (int i = 0; i < 3; ++i)
        {
            graphs.push_back(ro2ded::New<ChainScanGraph>());
            astar->data->AddGraph(graphs.back());
        }
        astar->data->RemoveGraph(graphs[1]);
        ChainScanGraph::raise = false;
        ChainScanGraph::scans = 0;
        ChainScanGraph::innerProgress = -1.0f;
        ChainScanGraph::queuedItem = nullptr;
        ScanEventRecorder::heard = &heard;
        auto* recorder = ro2ded::New<ScanEventRecorder>();
        recorder->m_CachedPtr.m_value = recorder;
        GraphModifier::root = recorder;
    }
    void TearDown() override
    {
        GraphModifier::root = nullptr;
        AstarPath::preScanCallback = nullptr;
        AstarPath::postScanCallback = nullptr;
        AstarPath::graphPreScanCallback = nullptr;
        AstarPath::graphPostScanCallback = nullptr;
        AstarPath::onLatePostScan = nullptr;
        AstarPath::active = nullptr;
        AstarPath::threadInfos = nullptr;
        ro2ded::EnableCollection();
    }
};

// Progress over [graph, empty, graph], the events PreScan, PostScan,
// LatePostScan, and every scan callback once, each graph scanned by the
// manager itself (not through the graph's own callback-firing scan).
TEST_F(ScanTest, ProgressEventsAndCallbacksComeInOrder)
{
    std::vector<float> progress;
    std::vector<std::string> calls;
    std::vector<float>* into = &progress;
    std::vector<std::string>* log = &calls;
    AstarPath::preScanCallback = OnScanDelegate::FromLambda([log](AstarPath*) { log->push_back("pre"); });
    AstarPath::postScanCallback = OnScanDelegate::FromLambda([log](AstarPath*) { log->push_back("post"); });
    AstarPath::onLatePostScan = OnScanDelegate::FromLambda([log](AstarPath*) { log->push_back("late"); });
    astar->ScanWithStatus(ScanStatusCallback::FromLambda(
        [into](System::Object* boxed) { into->push_back(ro2ded::Unbox<ScanProgress>(boxed).progress); }));
    const std::vector<float> expected{0.05f, 0.1f, 0.29375f, 0.5f, 0.8f, 0.9f, 0.95f};
    ASSERT_EQ(expected.size(), progress.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(expected[i], progress[i], 1e-6f) << i;
    EXPECT_EQ((std::vector<int>{GraphModifier::kPreScan, GraphModifier::kPostScan, GraphModifier::kLatePostScan}),
              heard);
    EXPECT_EQ((std::vector<std::string>{"pre", "post", "late"}), calls);
    EXPECT_EQ(2, ChainScanGraph::scans);
    EXPECT_FALSE(astar->get_IsScanning());
    EXPECT_FALSE(astar->pathQueue->AllReceiversBlocked());

    // Nodes carry their slot's graph index; each graph is one area.
    auto* last = static_cast<PointGraph*>(graphs[2]);
    EXPECT_EQ(2u, last->nodes->Data()[0]->GetGraphIndex());
    EXPECT_EQ(last->nodes->Data()[0]->GetArea(), last->nodes->Data()[2]->GetArea());
    EXPECT_NE(static_cast<PointGraph*>(graphs[0])->nodes->Data()[0]->GetArea(), last->nodes->Data()[0]->GetArea());

    // The graph callbacks add their own reports around each graph.
    progress.clear();
    int graphCalls = 0;
    int* count = &graphCalls;
    AstarPath::graphPreScanCallback = OnGraphDelegate::FromLambda([count](NavigationGraph*) { ++*count; });
    AstarPath::graphPostScanCallback = OnGraphDelegate::FromLambda([count](NavigationGraph*) { ++*count; });
    astar->ScanWithStatus(ScanStatusCallback::FromLambda(
        [into](System::Object* boxed) { into->push_back(ro2ded::Unbox<ScanProgress>(boxed).progress); }));
    EXPECT_EQ(4, graphCalls);
    EXPECT_EQ(expected.size() + 4, progress.size());
}

// A graph scan that raises: the error reaches the caller, and the scan no
// longer counts as running nor holds the receivers.
TEST_F(ScanTest, AFailedGraphScanReleasesTheReceivers)
{
    ChainScanGraph::raise = true;
    ExpectManagedRaise<System::InvalidOperationException>([&] { astar->Scan(); });
    EXPECT_FALSE(astar->get_IsScanning());
    EXPECT_FALSE(astar->pathQueue->AllReceiversBlocked());
    // A work item added now holds the receivers again, as outside a scan.
    astar->AddWorkItem(ro2ded::New<WorkItem>());
    EXPECT_TRUE(astar->pathQueue->AllReceiversBlocked());
}
// Work queued before a scan that fails is not stranded: the receivers stay
// held, the next pass runs the work and then releases them.
TEST_F(ScanTest, WorkQueuedBeforeAFailedScanRunsAtTheNextPass)
{
    int ran = 0;
    int* runs = &ran;
    astar->AddWorkItem(ro2ded::New<WorkItem>(nullptr, WorkItemUpdate::FromLambda(
                                                          [runs](bool)
                                                          {
                                                              ++*runs;
                                                              return true;
                                                          })));
    ChainScanGraph::raise = true;
    ExpectManagedRaise<System::InvalidOperationException>([&] { astar->Scan(); });
    EXPECT_FALSE(astar->get_IsScanning());
    EXPECT_EQ(0, ran);
    EXPECT_TRUE(astar->pathQueue->AllReceiversBlocked());
    astar->PerformBlockingActions(false, true);
    EXPECT_EQ(1, ran);
    EXPECT_FALSE(astar->pathQueue->AllReceiversBlocked());
    // Later work holds the receivers again.
    astar->AddWorkItem(ro2ded::New<WorkItem>());
    EXPECT_TRUE(astar->pathQueue->AllReceiversBlocked());
    astar->PerformBlockingActions(false, true);

    // So does a safe callback waiting for them.
    astar->pathQueue->Unblock();
    int calls = 0;
    int* count = &calls;
    AstarPath::RegisterSafeUpdate(OnVoidDelegate::FromLambda([count] { ++*count; }));
    ASSERT_EQ(0, calls);
    ExpectManagedRaise<System::InvalidOperationException>([&] { astar->Scan(); });
    EXPECT_TRUE(astar->pathQueue->AllReceiversBlocked());
    astar->PerformBlockingActions(false, true);
    EXPECT_EQ(1, calls);
    EXPECT_FALSE(astar->pathQueue->AllReceiversBlocked());
}

// A graph's own reports are placed inside its share of the range: the first
// of [graph, empty, graph] spans 0.1 to 0.29, so its 0.5 is 0.195. Without a
// status callback the graphs get none. Work a graph queues while it is
// scanned runs before the areas are numbered, the receivers still held.
TEST_F(ScanTest, InnerReportsWorkQueuedByAGraphAndScansWithoutStatus)
{
    ChainScanGraph::innerProgress = 0.5f;
    std::vector<std::pair<std::string, float>> reports;
    auto* into = &reports;
    ScanStatusCallback* status = ScanStatusCallback::FromLambda(
        [into](System::Object* boxed)
        {
            const ScanProgress p = ro2ded::Unbox<ScanProgress>(boxed);
            into->push_back({p.description->ToUtf8(), p.progress});
        });
    astar->ScanWithStatus(status);
    EXPECT_TRUE(ChainScanGraph::hadStatus);
    std::vector<float> inner;
    for (const auto& r : reports)
        if (r.first == "inner")
            inner.push_back(r.second);
    ASSERT_EQ(2u, inner.size());
    EXPECT_NEAR(0.195f, inner[0], 1e-6f);
    EXPECT_NEAR(0.5f + (0.7f - 0.5f) * 0.5f * 0.95f, inner[1], 1e-6f);

    astar->Scan();
    EXPECT_FALSE(ChainScanGraph::hadStatus);

    int ran = 0;
    uint32_t areaSeen = 99;
    bool heldThen = false;
    int* runs = &ran;
    uint32_t* area = &areaSeen;
    bool* held = &heldThen;
    AstarPath* manager = astar;
    auto* last = static_cast<PointGraph*>(graphs[2]);
    ChainScanGraph::queuedItem = ro2ded::New<WorkItem>(nullptr, WorkItemUpdate::FromLambda(
                                                                    [runs, area, held, manager, last](bool)
                                                                    {
                                                                        ++*runs;
                                                                        *area = last->nodes->Data()[0]->GetArea();
                                                                        *held =
                                                                            manager->pathQueue->AllReceiversBlocked();
                                                                        return true;
                                                                    }));
    astar->Scan();
    ChainScanGraph::queuedItem = nullptr;
    EXPECT_EQ(2, ran);
    EXPECT_EQ(0u, areaSeen);
    EXPECT_TRUE(heldThen);
    EXPECT_NE(0u, last->nodes->Data()[0]->GetArea());
    EXPECT_FALSE(astar->pathQueue->AllReceiversBlocked());
}
} // namespace scan_tests
