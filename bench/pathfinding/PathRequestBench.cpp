// Short point-graph searches handed to 2 path threads through StartPath and
// returned on the calling thread by the manager's Update, against the same searches run directly on
// one search context, and against the same threaded run while the calling
// thread numbers new paths. Compare the items-per-second figures of one run. The
// threaded run comes in two forms: a calling thread that spins on Update and
// one that sleeps briefly between Updates (on hosts whose cores share
// resources, a spinning neighbour slows the path threads).
#include <benchmark/benchmark.h>

#include <chrono>
#include <dirent.h>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/pathfinding/BenchRuntime.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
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

namespace path_request_bench
{
using namespace Pathfinding;
constexpr int kPaths = 10000;
constexpr int kThreads = 2;

// The manager with a 12-node chain and 2 thread contexts (kept for the
// process: the threads run until exit).
struct World
{
    AstarPath* astar = nullptr;
    int returned = 0;

    World()
    {
        pathfinding_bench::StartRuntime();
        astar = ro2ded::New<AstarPath>();
        AstarPath::active = astar;
        AstarPath::returnedPaths = ro2ded::New<LockedPathStack>();
        AstarPath::threadInfos = System::ArrayOf<PathThreadInfo>::New(kThreads);
        for (int32_t i = 0; i < kThreads; ++i)
            AstarPath::threadInfos->Data()[i] = PathThreadInfo(i, astar, ro2ded::New<SearchContext>(i, kThreads));
        astar->data = ro2ded::New<GraphData>();
        astar->data->FindGraphTypes();
        AddPointChain(astar->data, 12);
        astar->FloodFill();
        astar->pathQueue = ro2ded::New<BlockingPathQueue>(kThreads);
        for (int32_t i = 0; i < kThreads; ++i)
        {
            auto* thread = ro2ded::New<System::Threading::Thread>(
                System::Threading::ParameterizedThreadStart::FromLambda(&AstarPath::CalculatePathsThreaded));
            thread->set_Name(System::String::New("Pathfinding " + std::to_string(i)));
            thread->StartWith(ro2ded::Box(AstarPath::threadInfos->Data()[i]));
        }
    }

    Path* NewPath(OnPathDelegate* callback)
    {
        auto* path = ro2ded::New<PointToPointPath>();
        path->ResetForReuse();
        path->Setup(DazazEngine::Vector3{0, 0, 0}, DazazEngine::Vector3{11, 0, 0}, callback, nullptr);
        return path;
    }
};

// Processor time the path threads have used so far, in ns (from the
// scheduler's per-thread statistics; 0 where they cannot be read).
double PathThreadCpuNs()
{
    double total = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return 0;
    while (dirent* entry = readdir(tasks))
    {
        const std::string dir = std::string("/proc/self/task/") + entry->d_name;
        std::string name;
        std::getline(std::ifstream(dir + "/comm"), name);
        if (name.rfind("Pathfinding ", 0) != 0)
            continue;
        double ns = 0;
        if (std::ifstream(dir + "/schedstat") >> ns)
            total += ns;
    }
    closedir(tasks);
    return total;
}

World& Shared()
{
    static World* world = new World();
    return *world;
}

// How the calling thread waits between two Updates while the paths are out.
enum class MainLoop
{
    // Update back to back, yielding between: the calling thread stays busy
    // on its core all along.
    kSpin,
    // Update, then a short sleep, as a game thread that calls Update once
    // per frame and spends the rest of it elsewhere: the calling thread
    // leaves its core to others. The run still ends only once the last
    // path came back, so the sleep can only lengthen it.
    kPoll,
};

void RunPathsThroughThreads(benchmark::State& state, MainLoop loop)
{
    World& world = Shared();
    int* returned = &world.returned;
    OnPathDelegate* callback = OnPathDelegate::FromLambda([returned](Path*) { ++*returned; });
    std::vector<Path*> paths(kPaths);
    const double cpuBefore = PathThreadCpuNs();
    for (auto _ : state)
    {
        state.PauseTiming();
        for (Path*& p : paths)
            p = world.NewPath(callback);
        world.returned = 0;
        state.ResumeTiming();
        for (Path* p : paths)
            AstarPath::StartPath(p);
        while (world.returned < kPaths)
        {
            world.astar->Update();
            if (loop == MainLoop::kSpin)
                std::this_thread::yield();
            else if (world.returned < kPaths)
                std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    }
    state.SetItemsProcessed(state.iterations() * kPaths);
    // What one path costs a path thread (search and hand-over), to set
    // against the direct run's time per path.
    state.counters["thread_us_per_path"] =
        (PathThreadCpuNs() - cpuBefore) / 1000.0 / static_cast<double>(state.iterations() * kPaths);
}

void BM_PathsThroughThreads(benchmark::State& state)
{
    RunPathsThroughThreads(state, MainLoop::kSpin);
}

// The same searches while the calling thread numbers a new path between
// each two Updates: the path id counter it writes must not share
// a cache line with the graph data and the queue that every search reads.
// Against BM_PathsThroughThreads, whose calling thread only yields.
void BM_PathsThroughThreadsWhilePathsAreNumbered(benchmark::State& state)
{
    World& world = Shared();
    int* returned = &world.returned;
    OnPathDelegate* callback = OnPathDelegate::FromLambda([returned](Path*) { ++*returned; });
    std::vector<Path*> paths(kPaths);
    int64_t numbered = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (Path*& p : paths)
            p = world.NewPath(callback);
        world.returned = 0;
        state.ResumeTiming();
        for (Path* p : paths)
            AstarPath::StartPath(p);
        while (world.returned < kPaths)
        {
            world.astar->Update();
            benchmark::DoNotOptimize(world.astar->GetNextPathId());
            ++numbered;
            // Numbering stays short of the wrap, which logs a line.
            if (world.astar->nextPathId > 60000)
                world.astar->nextPathId = 1;
            std::this_thread::yield();
        }
    }
    state.SetItemsProcessed(state.iterations() * kPaths);
    state.counters["ids_per_path"] = static_cast<double>(numbered) / static_cast<double>(state.iterations() * kPaths);
}
BENCHMARK(BM_PathsThroughThreadsWhilePathsAreNumbered)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PathsThroughThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PathsThroughThreadsPolled(benchmark::State& state)
{
    RunPathsThroughThreads(state, MainLoop::kPoll);
}
BENCHMARK(BM_PathsThroughThreadsPolled)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PathsDirect(benchmark::State& state)
{
    World& world = Shared();
    SearchContext* context = ro2ded::New<SearchContext>(0, 1);
    // The direct context needs its records for the chain's nodes.
    world.astar->data->graphs->Data()[0]->ForEachNode([context](GraphNode* node) { context->InitializeNode(node); });
    std::vector<Path*> paths(kPaths);
    for (auto _ : state)
    {
        state.PauseTiming();
        for (Path*& p : paths)
            p = world.NewPath(nullptr);
        state.ResumeTiming();
        for (Path* p : paths)
        {
            p->PrepareBase(context);
            p->Prepare();
            if (!p->IsFinished())
                p->Initialize();
            while (!p->IsFinished())
                p->CalculateStep(INT64_MAX);
            p->Cleanup();
        }
    }
    state.SetItemsProcessed(state.iterations() * kPaths);
}
BENCHMARK(BM_PathsDirect)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace path_request_bench
