// The manager as a scene component: waking with path threads or the path
// coroutine, paths searched there and handed back by Update on the main
// thread, WaitForPath, and destruction that stops and joins every thread.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Misc/MonoScript.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "managed/engine/SystemInfo.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/IDisposable.h"
#include "platform/ro2ded/System/Threading/Thread.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/BlockingPathQueue.h"
#include "plugins/pathfinding/CostBoundedPath.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/GraphDebugColors.h"
#include "plugins/pathfinding/GraphSerializer.h"
#include "plugins/pathfinding/GraphUpdateScene.h"
#include "plugins/pathfinding/LandmarkHeuristic.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/PointGraph.h"
#include "plugins/pathfinding/PointNode.h"
#include "plugins/pathfinding/PointToPointPath.h"
#include "plugins/pathfinding/SearchContext.h"
#include "plugins/pathfinding/tests/PointChain.h"
#include "tests/support/LoadedScene.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedMemberTable.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/TempFolder.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace manager_lifecycle_tests
{
using namespace Pathfinding;
using DazazEngine::Vector3;

// Calls visit(task id) for each thread of this process whose system name
// is the given one, until visit answers false; false when the process's
// threads cannot be listed.
template <typename Visit> bool ForEachThreadNamed(const std::string& name, Visit visit)
{
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return false;
    while (dirent* entry = readdir(tasks))
    {
        if (entry->d_name[0] == '.')
            continue;
        std::string line;
        std::getline(std::ifstream(std::string("/proc/self/task/") + entry->d_name + "/comm"), line);
        if (line == name && !visit(std::string(entry->d_name)))
            break;
    }
    closedir(tasks);
    return true;
}

// Threads of this process whose system name is the given one.
int ThreadsNamed(const std::string& name)
{
    int found = 0;
    const bool listed = ForEachThreadNamed(name,
                                           [&found](const std::string&)
                                           {
                                               ++found;
                                               return true;
                                           });
    return listed ? found : -1;
}

// The count once it settles: a thread names itself as it starts, and its
// system thread ends a moment after Join has seen its body finish.
int ThreadsNamedSettled(const std::string& name, int expected)
{
    int found = ThreadsNamed(name);
    for (int i = 0; i < 2000 && found != expected; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        found = ThreadsNamed(name);
    }
    return found;
}

// The timer slack (ns) of the first thread of this process with the given
// system name; -1 when there is none.
long TimerSlackOfThreadNamed(const std::string& name)
{
    long slack = -1;
    // A thread's slack is shown at the process level under its id.
    ForEachThreadNamed(name,
                       [&slack](const std::string& id)
                       {
                           long read = 0;
                           if (!(std::ifstream("/proc/" + id + "/timerslack_ns") >> read))
                               return true;
                           slack = read;
                           return false;
                       });
    return slack;
}

class ManagerLifecycleTest : public ::testing::Test
{
protected:
    ScriptWorld world;
    GameObjectFactory objects;
    GameObject* holder = nullptr;
    std::vector<Path*> returned;
    std::vector<std::thread::id> returnedOn;

    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests")); }
    void SetUp() override
    {
        ro2ded::DisableCollection();
        world.Start();
    }
    void TearDown() override
    {
        objects.DeleteAll();
        world.Stop();
        AstarPath::active = nullptr;
        AstarPath::threadInfos = nullptr;
        AstarPath::pathThreads = nullptr;
        AstarPath::pathCoroutine = nullptr;
        ro2ded::EnableCollection();
    }

    // The stored bytes of one point graph: a chain of nodes 1 apart.
    static System::ArrayOf<uint8_t>* ChainBytes(int32_t count)
    {
        AstarPath* maker = ro2ded::New<AstarPath>();
        AstarPath::active = maker;
        maker->data = ro2ded::New<GraphData>();
        maker->data->FindGraphTypes();
        AddPointChain(maker->data, count);
        System::ArrayOf<uint8_t>* bytes = maker->data->SerializeGraphsWith(GraphSerializerOptions::All());
        AstarPath::active = nullptr;
        return bytes;
    }

    // A manager component woken on an object activated after its settings.
    AstarPath* WakeManager(int32_t threadSetting, int32_t chainLength = 10, float frameBudgetMs = 1.0f,
                           bool scanOnAwake = false)
    {
        AstarPath* astar = MakeManager(threadSetting, chainLength, frameBudgetMs, scanOnAwake);
        holder->Activate();
        return astar;
    }

    // The same component, its object not activated yet.
    AstarPath* MakeManager(int32_t threadSetting, int32_t chainLength = 10, float frameBudgetMs = 1.0f,
                           bool scanOnAwake = false)
    {
        System::ArrayOf<uint8_t>* bytes = ChainBytes(chainLength);
        holder = objects.Make("Pathfinding", false);
        ScriptingObjectPtr wrapper =
            AddComponentByScriptingType(*holder, GetScriptingTypeObject(ro2ded::ClassOf<AstarPath>()));
        auto* astar = reinterpret_cast<AstarPath*>(wrapper);
        astar->threadCountSetting = threadSetting;
        astar->scanOnAwake = scanOnAwake;
        astar->frameBudgetMs = frameBudgetMs;
        astar->data = ro2ded::New<GraphData>();
        astar->data->SetData(bytes);
        // Asks for the start-up cache but has none: the stored graphs load.
        astar->data->cacheAtStartup = true;
        return astar;
    }

    Path* Request(float toX)
    {
        auto* path = ro2ded::New<PointToPointPath>();
        path->ResetForReuse();
        std::vector<Path*>* into = &returned;
        std::vector<std::thread::id>* threads = &returnedOn;
        path->Setup(Vector3{0, 0, 0}, Vector3{toX, 0, 0},
                    OnPathDelegate::FromLambda(
                        [into, threads](Path* p)
                        {
                            into->push_back(p);
                            threads->push_back(std::this_thread::get_id());
                        }),
                    nullptr);
        return path;
    }
};

// Two path threads and the graph-update thread, named; paths searched there
// come back through Update on the main thread; destruction joins them all
// and a later request fails at once.
TEST_F(ManagerLifecycleTest, PathThreadsSearchAndUpdateReturnsThePaths)
{
    AstarPath* astar = WakeManager(2);
    ASSERT_EQ(astar, AstarPath::active);
    ASSERT_TRUE(AstarPath::get_IsUsingMultithreading());
    ASSERT_EQ(2, AstarPath::pathThreads->get_Length());
    EXPECT_EQ(2, AstarPath::get_ThreadContextCount());
    EXPECT_EQ(nullptr, AstarPath::pathCoroutine);
    ASSERT_NE(nullptr, astar->graphUpdateThread);
    EXPECT_EQ(1, ThreadsNamedSettled("Pathfinding 0", 1));
    EXPECT_EQ(1, ThreadsNamedSettled("Pathfinding 1", 1));
    EXPECT_EQ(1, ThreadsNamedSettled("Graph updates", 1));
    ASSERT_NE(nullptr, astar->data->pointGraph);
    EXPECT_EQ(10, astar->data->pointGraph->nodeCount);

    std::vector<Path*> started;
    for (int i = 0; i < 8; ++i)
    {
        started.push_back(Request(9));
        AstarPath::StartPath(started.back());
    }
    for (int frame = 0; frame < 5000 && returned.size() < started.size(); ++frame)
    {
        world.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(started.size(), returned.size());
    for (size_t i = 0; i < returned.size(); ++i)
    {
        EXPECT_EQ(Complete, returned[i]->GetCompletion());
        EXPECT_EQ(kPathReturned, returned[i]->GetStage());
        EXPECT_EQ(std::this_thread::get_id(), returnedOn[i]);
    }

    std::vector<System::Threading::Thread*> threads;
    for (System::Object* thread : *AstarPath::pathThreads)
        threads.push_back(static_cast<System::Threading::Thread*>(thread));
    System::Threading::Thread* updates = astar->graphUpdateThread;
    Path* late = Request(3);
    objects.Delete(holder);
    for (System::Threading::Thread* thread : threads)
        EXPECT_FALSE(thread->get_IsAlive());
    EXPECT_FALSE(updates->get_IsAlive());
    EXPECT_EQ(0, ThreadsNamedSettled("Pathfinding 0", 0));
    EXPECT_EQ(nullptr, AstarPath::active);
    EXPECT_EQ(nullptr, AstarPath::pathThreads);
    EXPECT_TRUE(astar->pathQueue->IsTerminating());

    // With no active manager the request is refused and never calls back.
    LogCapture log;
    AstarPath::StartPath(late);
    EXPECT_EQ(1, log.CountMessages("no pathfinding manager", kLogTypeError));
    EXPECT_EQ(kPathCreated, late->GetStage());
}

// A path thread that meets an error it does not expect (here a raising
// immediate callback) logs it, stops searching for everyone and counts
// itself as held, so the receivers still read as held and destruction does
// not wait for it.
TEST_F(ManagerLifecycleTest, APathThreadThatFailsStopsTheSearchesAndCountsAsHeld)
{
    LogCapture log;
    AstarPath* astar = WakeManager(1);
    ASSERT_EQ(1, AstarPath::pathThreads->get_Length());
    auto* thread = static_cast<System::Threading::Thread*>(AstarPath::pathThreads->At(0));
    Path* path = Request(9);
    path->immediateCallback =
        OnPathDelegate::FromLambda([](Path*) { ro2ded::RaiseInvalidOperationException("the callback failed"); });
    AstarPath::StartPath(path);
    for (int frame = 0; frame < 5000 && thread->get_IsAlive(); ++frame)
    {
        world.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(thread->get_IsAlive());
    EXPECT_EQ(1, log.CountMessages("A path thread failed; path searching stops", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("No more paths will be searched", kLogTypeError));
    EXPECT_TRUE(astar->pathQueue->IsTerminating());
    astar->pathQueue->Block();
    EXPECT_TRUE(astar->pathQueue->AllReceiversBlocked()) << "the thread that left counts as held";
    astar->pathQueue->Unblock();
    objects.Delete(holder);
    EXPECT_EQ(nullptr, AstarPath::active);
}

// A bounded flood through the path coroutine: with the on-screen log it
// leaves the base result text (it has no end point of its own); a coroutine
// waiting on it stops once disposed; and it enters the pool only when a loud
// release came before the last, silent one, its node list then back in the
// list pool.
TEST_F(ManagerLifecycleTest, ABoundedFloodIsLoggedWaitedForAndPooledThroughItsOwnersReleases)
{
    AstarPath* astar = WakeManager(0);
    astar->pathLogMode = AstarPath::kLogOnScreen;
    const auto search = [&](int32_t bound)
    {
        CostBoundedPath* path = CostBoundedPath::Construct(Vector3{0, 0, 0}, bound, nullptr);
        std::vector<Path*>* into = &returned;
        path->callback = OnPathDelegate::FromLambda([into](Path* p) { into->push_back(p); });
        AstarPath::StartPath(path);
        return path;
    };

    const size_t before = returned.size();
    CostBoundedPath* path = search(2500);
    System::Collections::IEnumerator* wait = path->WaitForPath();
    System::Collections::IEnumerator* disposed = path->WaitForPath();
    EXPECT_TRUE(disposed->MoveNext()) << "queued, not returned";
    // The virtual call a script's disposal makes.
    const ro2ded::MethodInfo* dispose = ro2ded::GetVirtualMethod(
        disposed->klass, ro2ded::FindMethod(ro2ded::ClassOf<System::IDisposable>(), "Dispose", 0));
    ASSERT_NE(nullptr, dispose);
    std::string raised;
    managed_member_table::Call(dispose, disposed, &raised);
    EXPECT_EQ("", raised);
    EXPECT_FALSE(disposed->MoveNext()) << "a disposed wait ends at once";
    for (int frame = 0; frame < 100 && returned.size() == before; ++frame)
    {
        EXPECT_TRUE(wait->MoveNext()) << frame;
        world.Frame();
    }
    ASSERT_EQ(before + 1, returned.size());
    EXPECT_FALSE(wait->MoveNext()) << "the undisposed wait ends with the return";
    ASSERT_EQ(Complete, path->GetCompletion());
    ASSERT_NE(nullptr, astar->onScreenPathText);
    const std::string text = astar->onScreenPathText->ToUtf8();
    EXPECT_EQ(0u, text.rfind("Path done. ", 0)) << text;
    EXPECT_NE(std::string::npos, text.find("\npath id: " + std::to_string(path->pathId) + ".")) << text;

    System::Collections::Generic::List<GraphNode*>* reached = path->reachedNodes;
    ASSERT_NE(nullptr, reached);
    EXPECT_EQ(3, reached->get_Count()) << "the nodes at 0, 1 and 2 cost at most 2500";
    const ro2ded::MethodInfo* silent = managed_member_table::FindMember(ro2ded::ClassOf<Path>(), "ReleaseSilent");
    ASSERT_NE(nullptr, silent);
    System::Object* loud = ro2ded::New<System::Object>();
    System::Object* quiet = ro2ded::New<System::Object>();
    path->AddClaim(loud);
    path->AddClaim(quiet);
    path->Release(loud, false);
    EXPECT_FALSE(path->pooled) << "still claimed";
    managed_member_table::Call(silent, path, &raised, {quiet});
    EXPECT_EQ("", raised);
    EXPECT_TRUE(path->pooled);
    EXPECT_EQ(nullptr, path->reachedNodes);
    EXPECT_EQ(reached, ListPool<GraphNode*>::Claim()) << "the reached list went back last";
    EXPECT_EQ(0, reached->get_Count());

    // Only silent releases: the owner keeps it out of the pool.
    CostBoundedPath* kept = search(2500);
    for (int frame = 0; frame < 100 && returned.size() == before + 1; ++frame)
        world.Frame();
    ASSERT_EQ(before + 2, returned.size());
    kept->AddClaim(quiet);
    managed_member_table::Call(silent, kept, &raised, {quiet});
    EXPECT_FALSE(kept->pooled);
    EXPECT_NE(nullptr, kept->reachedNodes);
    objects.Delete(holder);
}

// A region set to apply on start does so in the first frame the player loop
// gives it: the nodes inside its polygon close once the manager has run the
// update; a script refreshes the region's hull from its points.
TEST_F(ManagerLifecycleTest, ARegionAppliesOnItsFirstFrameAndAScriptRefreshesItsHull)
{
    AstarPath* astar = WakeManager(0);
    astar->throttleGraphUpdates = false;
    PointGraph* chain = astar->data->pointGraph;
    ASSERT_NE(nullptr, chain);
    GameObject* go = objects.Make("Region", false);
    auto* region = reinterpret_cast<GraphUpdateScene*>(
        AddComponentByScriptingType(*go, GetScriptingTypeObject(ro2ded::ClassOf<GraphUpdateScene>())));
    region->applyOnStart = true;
    region->pointsInWorldSpace = true;
    region->changeWalkability = true;
    region->walkableValue = false;
    region->convex = false;
    auto* points = System::ArrayOf<Vector3>::New(5);
    const Vector3 corners[] = {{3.5f, 0, -1}, {5.5f, 0, -1}, {5.5f, 0, 1}, {4.5f, 0, 0}, {3.5f, 0, 1}};
    for (int32_t i = 0; i < 5; ++i)
        points->At(i) = corners[i];
    region->points = points;
    go->Activate();
    EXPECT_FALSE(region->hasApplied) << "not before its first frame";
    for (int frame = 0; frame < 5; ++frame)
        world.Frame();
    EXPECT_TRUE(region->hasApplied);
    for (int32_t x = 0; x < 10; ++x)
        EXPECT_EQ(x != 4 && x != 5, chain->nodes->Data()[x]->IsWalkable()) << x;

    const ro2ded::MethodInfo* refresh =
        managed_member_table::FindMember(ro2ded::ClassOf<GraphUpdateScene>(), "RefreshHull");
    ASSERT_NE(nullptr, refresh);
    std::string raised;
    managed_member_table::Call(refresh, region, &raised);
    EXPECT_EQ("", raised);
    EXPECT_EQ(nullptr, region->hullPoints) << "a concave region has no hull";
    region->convex = true;
    managed_member_table::Call(refresh, region, &raised);
    ASSERT_NE(nullptr, region->hullPoints);
    EXPECT_EQ(4, region->hullPoints->get_Length()) << "the dent is inside the hull";
    objects.Delete(holder);
}

// The automatic setting is resolved at wake-up from this machine's cores and
// memory: that many path threads, and one search context at least.
TEST_F(ManagerLifecycleTest, WakingWithTheAutomaticSettingStartsThreadsForThisMachine)
{
    const int32_t expected = AstarPath::CalculateThreadCountFor(AstarPath::kThreadsAutoHalfCores,
                                                                DazazEngine::SystemInfo::get_processorCount(),
                                                                DazazEngine::SystemInfo::get_systemMemorySize());
    WakeManager(AstarPath::kThreadsAutoHalfCores);
    ASSERT_NE(nullptr, AstarPath::pathThreads);
    EXPECT_EQ(expected, AstarPath::pathThreads->get_Length());
    EXPECT_EQ(std::max(expected, 1), AstarPath::get_ThreadContextCount());
    EXPECT_EQ(expected > 0, AstarPath::get_IsUsingMultithreading());
    objects.Delete(holder);
    EXPECT_EQ(nullptr, AstarPath::pathThreads);
}

// A path thread's 1 ms sleep after a spent slice lasts what it asks: the
// path threads run with the smallest timer slack; the graph-update thread
// and the main thread keep theirs.
TEST_F(ManagerLifecycleTest, PathThreadsSleepForTheTimeTheyAsk)
{
    std::string own;
    std::getline(std::ifstream("/proc/thread-self/comm"), own);
    const long mainSlack = TimerSlackOfThreadNamed(own);
    ASSERT_GT(mainSlack, 1);
    WakeManager(2);
    ASSERT_EQ(1, ThreadsNamedSettled("Pathfinding 1", 1));
    // The graph-update thread starts alongside and may not be named yet.
    ASSERT_EQ(1, ThreadsNamedSettled("Graph updates", 1));
    // A thread names itself before its body runs; the body sets the slack.
    for (int i = 0;
         i < 2000 && (TimerSlackOfThreadNamed("Pathfinding 0") != 1 || TimerSlackOfThreadNamed("Pathfinding 1") != 1);
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(1, TimerSlackOfThreadNamed("Pathfinding 0"));
    EXPECT_EQ(1, TimerSlackOfThreadNamed("Pathfinding 1"));
    EXPECT_EQ(mainSlack, TimerSlackOfThreadNamed("Graph updates"));
    EXPECT_EQ(mainSlack, TimerSlackOfThreadNamed(own));
    objects.Delete(holder);
    EXPECT_EQ(0, ThreadsNamedSettled("Pathfinding 0", 0));
}

// Without threads the coroutine searches: one calculation step per frame,
// so a long search spans frames.
TEST_F(ManagerLifecycleTest, WithoutThreadsTheCoroutineTakesOneStepPerFrame)
{
    AstarPath* astar = WakeManager(0, 3000, 0.0f);
    EXPECT_FALSE(AstarPath::get_IsUsingMultithreading());
    EXPECT_EQ(1, AstarPath::get_ThreadContextCount());
    EXPECT_EQ(nullptr, astar->graphUpdateThread);
    ASSERT_NE(nullptr, AstarPath::pathCoroutine);
    Path* path = Request(2999);
    AstarPath::StartPath(path);
    int frames = 0;
    int32_t lastIterations = 0;
    while (returned.empty() && frames < 1000)
    {
        world.Frame();
        ++frames;
        EXPECT_LE(path->searchIterations - lastIterations, 1);
        lastIterations = path->searchIterations;
    }
    ASSERT_EQ(1u, returned.size());
    EXPECT_EQ(Complete, path->GetCompletion());
    EXPECT_GT(path->searchIterations, 1);
    EXPECT_GE(frames, path->searchIterations);
    objects.Delete(holder);
    EXPECT_EQ(nullptr, AstarPath::active);
}

// A second manager in the scene is reported and takes over; scanning at
// wake-up rebuilds the loaded graph from the scene (a point graph without a
// root finds no nodes there).
TEST_F(ManagerLifecycleTest, ASecondManagerIsReportedAndScanningAtWakeUpRebuildsTheGraphs)
{
    AstarPath* first = WakeManager(0);
    EXPECT_EQ(10, first->data->pointGraph->nodeCount);
    LogCapture log;
    AstarPath* second = WakeManager(0, 10, 1.0f, true);
    EXPECT_EQ(1, log.CountMessages("More than one pathfinding manager", kLogTypeError));
    EXPECT_EQ(second, AstarPath::active);
    ASSERT_NE(nullptr, second->data->pointGraph);
    EXPECT_EQ(0, second->data->pointGraph->nodeCount);
    EXPECT_FALSE(second->get_IsScanning());
}

// The class-wide thread list goes to the manager that wakes last: the
// threads of the one it replaces are stopped and joined first, and what
// they finished goes back to their own manager.
TEST_F(ManagerLifecycleTest, ASecondManagerStopsTheThreadsOfTheFirst)
{
    AstarPath* first = WakeManager(2);
    std::vector<System::Threading::Thread*> threads;
    for (System::Object* thread : *AstarPath::pathThreads)
        threads.push_back(static_cast<System::Threading::Thread*>(thread));
    System::Threading::Thread* updates = first->graphUpdateThread;
    ASSERT_NE(nullptr, updates);
    AstarPath::StartPath(Request(9));
    for (int frame = 0; frame < 5000 && returned.empty(); ++frame)
    {
        world.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(1u, returned.size());

    LogCapture log;
    AstarPath* second = WakeManager(2);
    EXPECT_EQ(second, AstarPath::active);
    for (System::Threading::Thread* thread : threads)
        EXPECT_FALSE(thread->get_IsAlive());
    EXPECT_FALSE(updates->get_IsAlive());
    EXPECT_TRUE(first->pathQueue->IsTerminating());
    EXPECT_EQ(1, ThreadsNamedSettled("Pathfinding 0", 1));
    EXPECT_EQ(1, ThreadsNamedSettled("Graph updates", 1));

    // The second one serves paths with its own threads.
    AstarPath::StartPath(Request(9));
    for (int frame = 0; frame < 5000 && returned.size() < 2; ++frame)
    {
        world.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(2u, returned.size());
    EXPECT_EQ(0, log.CountMessages("did not end within 50 ms", kLogTypeError));
}

// WaitForPath forces a path through and returns it, with threads and with
// the coroutine; a path never started raises.
TEST_F(ManagerLifecycleTest, WaitForPathReturnsThePathBeforeItReturns)
{
    for (int32_t setting : {0, 2})
    {
        SCOPED_TRACE(setting);
        returned.clear();
        WakeManager(setting);
        Path* path = Request(9);
        ExpectManagedRaise<System::InvalidOperationException>([&] { AstarPath::WaitForPath(path); });
        AstarPath::StartPath(path);
        AstarPath::WaitForPath(path);
        ASSERT_EQ(1u, returned.size());
        EXPECT_EQ(kPathReturned, path->GetStage());
        EXPECT_EQ(Complete, path->GetCompletion());
        EXPECT_EQ(0, AstarPath::waitDepth);
        objects.Delete(holder);
    }
}

// A path callback that raises while a wait returns the path: the error
// reaches the waiter and the wait depth goes back, so later waits are not
// reported as nested.
TEST_F(ManagerLifecycleTest, AWaitEndedByARaisingCallbackLeavesNoDepthBehind)
{
    for (int32_t setting : {0, 2})
    {
        SCOPED_TRACE(setting);
        WakeManager(setting);
        auto* path = ro2ded::New<PointToPointPath>();
        path->ResetForReuse();
        path->Setup(
            Vector3{0, 0, 0}, Vector3{9, 0, 0},
            OnPathDelegate::FromLambda([](Path*) { ro2ded::RaiseInvalidOperationException("callback failed"); }),
            nullptr);
        AstarPath::StartPath(path);
        ExpectManagedRaise<System::InvalidOperationException>([&] { AstarPath::WaitForPath(path); });
        EXPECT_EQ(0, AstarPath::waitDepth);
        objects.Delete(holder);
    }
}

// Paths finished but not yet returned when the manager is destroyed are
// returned then; one whose callback raises is logged, the others still come
// back, and the manager still clears the class-wide state.
TEST_F(ManagerLifecycleTest, ARaisingCallbackAtDestructionStopsNothing)
{
    WakeManager(0);
    auto* failing = ro2ded::New<PointToPointPath>();
    failing->ResetForReuse();
    failing->Setup(Vector3{0, 0, 0}, Vector3{9, 0, 0},
                   OnPathDelegate::FromLambda([](Path*) { ro2ded::RaiseInvalidOperationException("owner is gone"); }),
                   nullptr);
    Path* later = Request(5);
    Path* first = Request(3);
    AstarPath::StartPath(first);
    AstarPath::StartPath(failing);
    AstarPath::StartPath(later);
    for (int step = 0; step < 1000 && later->GetStage() < kPathReturning; ++step)
        AstarPath::pathCoroutine->MoveNext();
    ASSERT_EQ(kPathReturning, later->GetStage());
    ASSERT_TRUE(returned.empty());
    LogCapture log;
    objects.Delete(holder);
    EXPECT_EQ(1, log.CountMessages("owner is gone", kLogTypeException));
    EXPECT_EQ((std::vector<Path*>{later, first}), returned);
    EXPECT_EQ(nullptr, AstarPath::active);
    EXPECT_EQ(nullptr, AstarPath::threadInfos);
}

// A manager destroyed from inside one of its own work items: the held work
// cannot run again (re-entry is refused), which is logged once; the
// destruction still stops the threads and lets go of the class state.
TEST_F(ManagerLifecycleTest, DestroyedFromInsideAWorkItemTheManagerStillStops)
{
    AstarPath* astar = WakeManager(2);
    std::vector<System::Threading::Thread*> threads;
    for (System::Object* thread : *AstarPath::pathThreads)
        threads.push_back(static_cast<System::Threading::Thread*>(thread));
    GameObjectFactory* factory = &objects;
    GameObject* owner = holder;
    astar->AddWorkItem(ro2ded::New<WorkItem>(nullptr, WorkItemUpdate::FromLambda(
                                                          [factory, owner](bool)
                                                          {
                                                              factory->Delete(owner);
                                                              return true;
                                                          })));
    astar->AddWorkItem(ro2ded::New<WorkItem>());
    LogCapture log;
    astar->FlushWorkItems();
    EXPECT_EQ(1, log.CountMessages("processed from inside a work item", kLogTypeException));
    for (System::Threading::Thread* thread : threads)
        EXPECT_FALSE(thread->get_IsAlive());
    EXPECT_EQ(nullptr, AstarPath::active);
    EXPECT_EQ(nullptr, AstarPath::pathThreads);
}

// Creating a node writes every thread's search data: refused while the
// path threads run, allowed while they are held.
TEST_F(ManagerLifecycleTest, NodesAreCreatedOnlyWhileThePathThreadsAreHeld)
{
    AstarPath* astar = WakeManager(2);
    PointGraph* graph = astar->data->pointGraph;
    ASSERT_NE(nullptr, graph);
    const int32_t before = graph->nodeCount;
    EXPECT_EQ("System.InvalidOperationException", ManagedRaiseOf([&] { graph->AddNode(Int3(0, 0, 5000)); }).className);
    EXPECT_EQ(before, graph->nodeCount);

    astar->BlockUntilPathQueueBlocked();
    PointNode* added = graph->AddNode(Int3(0, 0, 5000));
    EXPECT_EQ(before + 1, graph->nodeCount);
    EXPECT_NE(nullptr, added);
    astar->PerformBlockingActions(false, true);
    EXPECT_FALSE(astar->pathQueue->AllReceiversBlocked());
}

TEST_F(ManagerLifecycleTest, StartUpAppliesTheManagersColoursAndKnowsItsVersion)
{
    AstarPath* astar = ro2ded::New<AstarPath>();
    astar->colours = ro2ded::New<GraphDebugColors>();
    astar->colours->unwalkableNodeColor = DazazEngine::Color{0, 0, 1, 1};
    astar->SetUpReferences();
    EXPECT_EQ((DazazEngine::Color{0, 0, 1, 1}), GraphDebugColors::UnwalkableNode);
    // Without colours of its own the manager makes the defaults current.
    AstarPath* plain = ro2ded::New<AstarPath>();
    plain->SetUpReferences();
    ASSERT_NE(nullptr, plain->colours);
    EXPECT_EQ((DazazEngine::Color{1, 0, 0, 0.5f}), GraphDebugColors::UnwalkableNode);
    AstarPath::active = nullptr;

    const GraphFileVersion version = AstarPath::Version();
    EXPECT_EQ("3.8.1", version.ToText());
}
// The landmark estimate is switched on at wake-up, also without a scan, and
// off once the manager is destroyed.
TEST_F(ManagerLifecycleTest, WakingSwitchesTheLandmarksOnAndDestructionSwitchesThemOff)
{
    for (int32_t setting : {0, 2})
    {
        SCOPED_TRACE(setting);
        AstarPath* astar = MakeManager(setting);
        astar->landmarkHeuristic->enabled = false;
        holder->Activate();
        EXPECT_TRUE(astar->landmarkHeuristic->enabled);
        objects.Delete(holder);
        EXPECT_FALSE(astar->landmarkHeuristic->enabled);
    }
}
// Settings read from a stored scene outside what they may be are reported,
// one line each, and the defaults kept; settings within range load as
// stored.
TEST_F(ManagerLifecycleTest, StoredSettingsOutsideTheirRangesAreReportedAndTheDefaultsKept)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* field;
        float AstarPath::*member;
        float stored;
        float loaded;
    } cases[] = {
        {"frameBudgetMs", &AstarPath::frameBudgetMs, kNaN, 1.0f},
        {"maxNearestDistance", &AstarPath::maxNearestDistance, -5.0f, 100.0f},
        {"minGraphUpdateInterval", &AstarPath::minGraphUpdateInterval, kInf, 0.2f},
        {"preferEarlierGraphsLimit", &AstarPath::preferEarlierGraphsLimit, -kInf, 1.0f},
        {"defaultHeuristicScale", &AstarPath::defaultHeuristicScale, kNaN, 1.0f},
        {"unwalkableCubeSize", &AstarPath::unwalkableCubeSize, kInf, 0.3f},
        {"debugRangeMin", &AstarPath::debugRangeLow, kNaN, 0.0f},
        {"debugRangeMax", &AstarPath::debugRangeHigh, kInf, 20000.0f},
    };
    TempFolder folder;
    CreatePathNamePersistentManager();
    // Each scene in a file of its own: the persistent manager keeps a file
    // it has read open.
    std::string path;
    auto writeManager = [&](const std::function<void(AstarPath*)>& set)
    {
        MonoScript* script = CreateObject<MonoScript>();
        script->Init("AstarPath", "", "Pathfinding.dll", false);
        script->AwakeAfterLoad(kInstantiateAwakeFromLoad);
        GameObject* go = CreateObject<GameObject>();
        go->SetName("Pathfinder");
        Transform* transform = CreateObject<Transform>();
        go->AddComponentNoAwake(transform);
        MonoBehaviour* behaviour = CreateObject<MonoBehaviour>();
        go->AddComponentNoAwake(behaviour);
        behaviour->SetScript(PPtr<MonoScript>(script));
        auto* astar = ro2ded::As<AstarPath>(static_cast<System::Object*>(behaviour->GetInstance()));
        ASSERT_NE(nullptr, astar);
        set(astar);
        ASSERT_TRUE(
            WriteObjectsToFile(core::string(path.c_str()), {{1, script}, {2, go}, {3, transform}, {4, behaviour}}));
        for (Object* made : std::initializer_list<Object*>{behaviour, transform, go, script})
            Object::Delete(made);
    };
    auto loadManager = [&](std::vector<Object*>& loaded) -> AstarPath*
    {
        const SInt64 locals[] = {1, 2, 3, 4};
        loaded = LoadAndWakeSceneObjects(path.c_str(), locals, 4);
        auto* behaviour = loaded.size() == 4 ? dynamic_cast<MonoBehaviour*>(loaded[3]) : nullptr;
        return behaviour != nullptr ? ro2ded::As<AstarPath>(static_cast<System::Object*>(behaviour->GetInstance()))
                                    : nullptr;
    };

    path = folder.path() + "/level0";
    writeManager(
        [&](AstarPath* astar)
        {
            for (const auto& c : cases)
                astar->*c.member = c.stored;
            astar->threadCountSetting = 1000000;
            astar->lastAreaIndex = 0xFFFFFFFFu;
            astar->minAreaSize = 7;
        });
    std::vector<Object*> loaded;
    {
        LogCapture log;
        AstarPath* astar = loadManager(loaded);
        ASSERT_NE(nullptr, astar);
        for (const auto& c : cases)
        {
            EXPECT_FLOAT_EQ(c.loaded, astar->*c.member) << c.field;
            EXPECT_EQ(1, log.CountMessages(std::string(c.field) + " ", kLogTypeError)) << c.field;
        }
        EXPECT_EQ(0, astar->threadCountSetting);
        EXPECT_EQ(1, log.CountMessages("threadCountSetting 1000000 is not in [-2, 64]; 0 is used", kLogTypeError));
        EXPECT_EQ(0u, astar->lastAreaIndex);
        EXPECT_EQ(1, log.CountMessages("lastAreaIndex 4294967295 is not in [0, 131071]; 0 is used", kLogTypeError));
        EXPECT_EQ(7, astar->minAreaSize);
    }
    DeleteLoadedSceneObjects(loaded);

    // The edges of the ranges load as stored, without a word.
    path = folder.path() + "/level1";
    writeManager(
        [&](AstarPath* astar)
        {
            astar->threadCountSetting = -2;
            astar->frameBudgetMs = 0.0f;
            astar->maxNearestDistance = 0.0f;
            astar->preferEarlierGraphsLimit = -3.0f;
            astar->lastAreaIndex = 131071;
        });
    {
        LogCapture log;
        AstarPath* astar = loadManager(loaded);
        ASSERT_NE(nullptr, astar);
        EXPECT_EQ(-2, astar->threadCountSetting);
        EXPECT_FLOAT_EQ(0.0f, astar->frameBudgetMs);
        EXPECT_FLOAT_EQ(0.0f, astar->maxNearestDistance);
        EXPECT_FLOAT_EQ(-3.0f, astar->preferEarlierGraphsLimit);
        EXPECT_EQ(131071u, astar->lastAreaIndex);
        EXPECT_EQ(0, log.CountMessages("is not", kLogTypeError));
    }
    DeleteLoadedSceneObjects(loaded);
    CleanupPersistentManager();
}
} // namespace manager_lifecycle_tests
