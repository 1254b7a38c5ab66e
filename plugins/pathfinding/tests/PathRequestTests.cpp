// Starting paths at the manager and handing finished ones back: the checks
// before a path is queued, queue order, return order and the time slice.
#include <gtest/gtest.h>

#include <limits>

#include <chrono>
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
#include "plugins/pathfinding/LockedPathStack.h"
#include "plugins/pathfinding/PointGraph.h"
#include "plugins/pathfinding/PointNode.h"
#include "plugins/pathfinding/PointToPointPath.h"
#include "plugins/pathfinding/SearchContext.h"
#include "plugins/pathfinding/tests/PointChain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace path_request_tests
{
using namespace Pathfinding;

// A clock that moves 1 ms at every read.
int64_t g_ClockTicks = 0;
int g_ClockReads = 0;
int64_t SteppingClock()
{
    ++g_ClockReads;
    g_ClockTicks += 10000;
    return g_ClockTicks;
}

// A path whose preparation raises.
struct RaisingPath : PointToPointPath
{
    void PrepareRaising() { ro2ded::RaiseInvalidOperationException("preparation failed"); }

    static void DefineClass(ro2ded::ClassBuilder<RaisingPath>& c)
    {
        c.Name("PathfindingTests.dll", "PathfindingTests", "RaisingPath")
            .Parent<PointToPointPath>()
            .Constructor<>()
            .Override(Path::PrepareSlot, &RaisingPath::PrepareRaising);
    }
};

class PathRequestTest : public ::testing::Test
{
protected:
    AstarPath* astar = nullptr;
    std::vector<Path*> returned;

    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests")); }
    void SetUp() override
    {
        ro2ded::DisableCollection();
        astar = ro2ded::New<AstarPath>();
        AstarPath::active = astar;
        AstarPath::threadInfos = System::ArrayOf<PathThreadInfo>::New(0);
        AstarPath::returnedPaths = ro2ded::New<LockedPathStack>();
        astar->pathQueue = ro2ded::New<BlockingPathQueue>(0);
        astar->data = ro2ded::New<GraphData>();
        astar->data->FindGraphTypes();
        astar->data->AddGraphOfType(System::Type::Of<PointGraph>());
        g_ClockReads = 0;
    }
    void TearDown() override
    {
        AstarPath::nowTicks = nullptr;
        AstarPath::active = nullptr;
        AstarPath::threadInfos = nullptr;
        AstarPath::returnedPaths = nullptr;
        ro2ded::EnableCollection();
    }

    // Not from the path pool: pool counts stay as other tests expect.
    static Path* Chain(DazazEngine::Vector3 start, DazazEngine::Vector3 end, OnPathDelegate* callback)
    {
        auto* path = ro2ded::New<PointToPointPath>();
        path->ResetForReuse();
        path->Setup(start, end, callback, nullptr);
        return path;
    }

    Path* NewPath()
    {
        Path* path = ro2ded::New<PointToPointPath>();
        std::vector<Path*>* into = &returned;
        path->callback = OnPathDelegate::FromLambda([into](Path* p) { into->push_back(p); });
        return path;
    }
    // Two path threads over a point-graph chain of `nodes` nodes, 1000
    // units apart along x.
    std::vector<System::Threading::Thread*> StartPathThreads(int32_t nodes)
    {
        AstarPath::threadInfos = System::ArrayOf<PathThreadInfo>::New(2);
        for (int32_t i = 0; i < 2; ++i)
            AstarPath::threadInfos->Data()[i] = PathThreadInfo(i, astar, ro2ded::New<SearchContext>(i, 2));
        astar->data->ClearGraphs();
        AddPointChain(astar->data, nodes);
        astar->FloodFill();
        astar->pathQueue = ro2ded::New<BlockingPathQueue>(2);
        std::vector<System::Threading::Thread*> threads;
        for (int32_t i = 0; i < 2; ++i)
        {
            auto* thread = ro2ded::New<System::Threading::Thread>(
                System::Threading::ParameterizedThreadStart::FromLambda(&AstarPath::CalculatePathsThreaded));
            thread->set_Name(System::String::New("Pathfinding " + std::to_string(i)));
            thread->StartWith(ro2ded::Box(AstarPath::threadInfos->Data()[i]));
            threads.push_back(thread);
        }
        return threads;
    }
    void StopPathThreads(const std::vector<System::Threading::Thread*>& threads)
    {
        astar->pathQueue->TerminateReceivers();
        for (System::Threading::Thread* thread : threads)
            EXPECT_TRUE(thread->JoinTimeout(5000));
    }

    // A path as a receiver leaves it: claimed by the manager, finished.
    Path* Finished()
    {
        Path* path = NewPath();
        path->AddClaim(astar);
        path->AdvanceStage(kPathReturning);
        AstarPath::returnedPaths->Push(path);
        return path;
    }
};

TEST_F(PathRequestTest, PathsFinishedTogetherReturnNewestFirst)
{
    Path* a = Finished();
    Path* b = Finished();
    Path* c = Finished();
    astar->ReturnPaths(false);
    EXPECT_EQ((std::vector<Path*>{c, b, a}), returned);
    for (Path* p : returned)
    {
        EXPECT_EQ(kPathReturned, p->GetStage());
        EXPECT_EQ(nullptr, p->next);
    }
}

// The clock is read once for the limit and then after every 6th path; a
// time-sliced call stops at the first read past the limit, and the rest
// return first next time.
TEST_F(PathRequestTest, ATimeSlicedReturnReadsTheClockEverySixthPath)
{
    AstarPath::nowTicks = &SteppingClock;
    std::vector<Path*> finished;
    for (int i = 0; i < 13; ++i)
        finished.push_back(Finished());
    astar->ReturnPaths(true);
    EXPECT_EQ(6u, returned.size());
    EXPECT_EQ(2, g_ClockReads);
    Path* later = Finished();
    returned.clear();
    astar->ReturnPaths(false);
    ASSERT_EQ(8u, returned.size());
    EXPECT_EQ(finished[6], returned[0]);
    EXPECT_EQ(later, returned[7]);
}

// A callback that raises reaches the caller, but its path is returned and
// let go, and the paths after it return on the next call.
TEST_F(PathRequestTest, ARaisingCallbackLeavesItsPathReturnedAndTheRestQueued)
{
    Path* a = Finished();
    Path* raising = Finished();
    raising->callback = OnPathDelegate::FromLambda([](Path*) { ro2ded::RaiseInvalidOperationException("boom"); });
    Path* c = Finished();
    EXPECT_EQ("boom", ManagedRaiseOf([&] { astar->ReturnPaths(false); }).message);
    EXPECT_EQ((std::vector<Path*>{c}), returned);
    EXPECT_EQ(kPathReturned, raising->GetStage());
    EXPECT_EQ(0, raising->claims != nullptr ? raising->claims->get_Count() : 0);
    EXPECT_EQ(kPathReturning, a->GetStage());
    astar->ReturnPaths(false);
    EXPECT_EQ((std::vector<Path*>{c, a}), returned);
    EXPECT_EQ(kPathReturned, a->GetStage());
}

TEST_F(PathRequestTest, StartedPathsAreQueuedClaimedAndPushedToFrontFirst)
{
    Path* plain = NewPath();
    Path* first = NewPath();
    Path* second = NewPath();
    AstarPath::StartPath(plain);
    AstarPath::StartPath(first, true);
    AstarPath::StartPath(second, true);
    EXPECT_EQ(kPathQueued, plain->GetStage());
    astar->pathQueue->Unblock();
    std::vector<Path*> order;
    while (!astar->pathQueue->IsEmpty())
        order.push_back(astar->pathQueue->PopNoBlock(false));
    EXPECT_EQ((std::vector<Path*>{second, first, plain}), order);
    // Started twice: the state is wrong, and the text names both states.
    const ManagedRaise raised = ManagedRaiseOf([&] { AstarPath::StartPath(plain); });
    EXPECT_EQ("System.Exception", raised.className);
    EXPECT_NE(std::string::npos, raised.message.find("expected Created, found Queued")) << raised.message;
}

// The frame budget in ticks whatever the field holds: NaN and negative
// budgets search one step per slice as 0 does, and a huge one is held far
// from overflowing the deadline it is added to.
TEST_F(PathRequestTest, TheFrameBudgetBecomesTicksWithoutOverflow)
{
    const struct
    {
        float ms;
        int64_t ticks;
    } cases[] = {
        {1.0f, 10000},
        {0.25f, 2500},
        {0.0f, 0},
        {-3.0f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 10000000000000},
        {1e30f, 10000000000000},
    };
    for (const auto& c : cases)
    {
        astar->frameBudgetMs = c.ms;
        EXPECT_EQ(c.ticks, astar->BudgetTicks()) << c.ms;
    }
}

TEST_F(PathRequestTest, PathsThatCannotBeSearchedAreNotQueued)
{
    LogCapture log;
    AstarPath::active = nullptr;
    Path* orphan = NewPath();
    AstarPath::StartPath(orphan);
    EXPECT_EQ(kPathCreated, orphan->GetStage());
    EXPECT_FALSE(orphan->IsFinished());
    EXPECT_EQ(1, log.CountMessages("no pathfinding manager", kLogTypeError));

    AstarPath::active = astar;
    astar->data->ClearGraphs();
    // Without graphs: the manager's error, the path's own record (a warning
    // in the default log mode) and its error log; nothing more.
    Path* noGraphs = NewPath();
    log.messages.clear();
    AstarPath::StartPath(noGraphs);
    EXPECT_EQ(Error, noGraphs->GetCompletion());
    EXPECT_EQ(kPathCreated, noGraphs->GetStage());
    EXPECT_EQ(2, log.CountMessages("no graphs to search", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("no graphs to search", kLogTypeWarning));
    EXPECT_NE(nullptr, noGraphs->GetErrorLog());

    // On a terminating queue only the path's record reports, as the log
    // mode allows: nothing at all in the silent mode.
    astar->pathQueue->TerminateReceivers();
    for (int32_t mode : {AstarPath::kLogErrorsOnly, AstarPath::kLogNone})
    {
        SCOPED_TRACE(mode);
        astar->pathLogMode = mode;
        log.messages.clear();
        Path* late = NewPath();
        AstarPath::StartPath(late);
        EXPECT_EQ(Error, late->GetCompletion());
        EXPECT_EQ(0, log.CountMessages("shutting down", kLogTypeError));
        EXPECT_EQ(mode == AstarPath::kLogNone ? 0 : 1, log.CountMessages("shutting down", kLogTypeWarning));
    }
    astar->pathLogMode = AstarPath::kLogErrorsOnly;
    EXPECT_TRUE(astar->pathQueue->IsEmpty());
    astar->ReturnPaths(false);
    EXPECT_TRUE(returned.empty());
}
// Two path threads search a point-graph chain; the main thread gets every
// path back through its callback, complete, except one whose preparation
// raised, which fails alone; termination ends both threads.
TEST_F(PathRequestTest, PathThreadsSearchAndTheMainThreadGetsThePathsBack)
{
    std::vector<System::Threading::Thread*> threads = StartPathThreads(10);
    std::vector<Path*> started;
    std::vector<Path*>* into = &returned;
    for (int i = 0; i < 20; ++i)
    {
        Path* path = Chain(DazazEngine::Vector3{0, 0, 0}, DazazEngine::Vector3{9, 0, 0},
                           OnPathDelegate::FromLambda([into](Path* p) { into->push_back(p); }));
        started.push_back(path);
        AstarPath::StartPath(path);
    }
    LogCapture log;
    auto* raising = ro2ded::New<RaisingPath>();
    raising->callback = OnPathDelegate::FromLambda([into](Path* p) { into->push_back(p); });
    started.push_back(raising);
    AstarPath::StartPath(raising);
    for (int i = 0; i < 3; ++i)
    {
        Path* path = Chain(DazazEngine::Vector3{0, 0, 0}, DazazEngine::Vector3{5, 0, 0},
                           OnPathDelegate::FromLambda([into](Path* p) { into->push_back(p); }));
        started.push_back(path);
        AstarPath::StartPath(path);
    }
    for (int i = 0; i < 5000 && returned.size() < started.size(); ++i)
    {
        astar->ReturnPaths(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(started.size(), returned.size());
    for (Path* p : returned)
    {
        EXPECT_EQ(p == raising ? Error : Complete, p->GetCompletion());
        EXPECT_EQ(kPathReturned, p->GetStage());
    }
    EXPECT_EQ(1, log.CountMessages("preparation failed", kLogTypeException) +
                     log.CountMessages("preparation failed", kLogTypeError));
    EXPECT_FALSE(astar->pathQueue->IsTerminating());
    StopPathThreads(threads);
    astar->pathQueue->Block();
    EXPECT_TRUE(astar->pathQueue->AllReceiversBlocked());
}
// Each returned path is set up again and restarted at once, as pooled paths
// are, so the threads meet paths that were searched, returned and queued
// anew moments before, while the thread that finished them may still be
// handing them over: every request comes back exactly once, complete, with
// the chain's 10 points, and is Returning when its callback runs.
TEST_F(PathRequestTest, RestartedPathsComeBackOncePerRequest)
{
    constexpr int kRequests = 3000;
    constexpr int kPathObjects = 24;
    struct Requests
    {
        std::vector<int> serialOf = std::vector<int>(kPathObjects, -1);
        std::vector<bool> finished = std::vector<bool>(kPathObjects, false);
        std::vector<int> returnsOf = std::vector<int>(kRequests, 0);
        int wrongResults = 0;
        // Returned before the search thread marked it Returning.
        int takenEarly = 0;
        int back = 0;
    } requests;
    std::vector<System::Threading::Thread*> threads = StartPathThreads(10);
    std::vector<Path*> paths;
    std::vector<OnPathDelegate*> callbacks;
    for (int k = 0; k < kPathObjects; ++k)
    {
        paths.push_back(ro2ded::New<PointToPointPath>());
        Requests* r = &requests;
        callbacks.push_back(OnPathDelegate::FromLambda(
            [r, k](Path* p)
            {
                ++r->returnsOf[r->serialOf[k]];
                r->finished[k] = true;
                ++r->back;
                if (p->GetStage() != kPathReturning)
                    ++r->takenEarly;
                if (p->GetCompletion() != Complete || p->vectorPath->get_Count() != 10)
                    ++r->wrongResults;
            }));
    }
    std::vector<bool> idle(kPathObjects, true);
    int started = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (requests.back < kRequests && std::chrono::steady_clock::now() < giveUp)
    {
        for (int k = 0; k < kPathObjects && started < kRequests; ++k)
        {
            if (!idle[k])
                continue;
            auto* path = static_cast<PointToPointPath*>(paths[k]);
            path->ResetForReuse();
            path->Setup(DazazEngine::Vector3{0, 0, 0}, DazazEngine::Vector3{9, 0, 0}, callbacks[k], nullptr);
            requests.serialOf[k] = started++;
            idle[k] = false;
            AstarPath::StartPath(path);
        }
        astar->ReturnPaths(true);
        // A path is Returned once its callback ran and ReturnPaths let go.
        for (int k = 0; k < kPathObjects; ++k)
        {
            if (requests.finished[k])
            {
                ASSERT_EQ(kPathReturned, paths[k]->GetStage());
                requests.finished[k] = false;
                idle[k] = true;
            }
        }
        std::this_thread::yield();
    }
    StopPathThreads(threads);
    ASSERT_EQ(kRequests, requests.back);
    EXPECT_EQ(0, requests.wrongResults);
    EXPECT_EQ(0, requests.takenEarly);
    EXPECT_EQ(std::vector<int>(kRequests, 1), requests.returnsOf);
}
} // namespace path_request_tests
