// A* over a 1024 x 1024 grid graph with 30% of its cells blocked (fixed
// seed, 100 start-end pairs, octile estimate, no corner cutting): point
// paths searched on one search context, against a plain binary-heap A* on
// the same cells. Compare the two items-per-second figures (nodes expanded
// per second) of one run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <queue>
#include <random>
#include <vector>

#include "bench/pathfinding/BenchRuntime.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/GridGraph.h"
#include "plugins/pathfinding/PathPool.h"
#include "plugins/pathfinding/PointToPointPath.h"
#include "plugins/pathfinding/SearchContext.h"

namespace grid_search_bench
{
using namespace Pathfinding;
// Cells are numbered z * kSide + x, and the plain arrays, the pairs and the indices used on
// grid->nodes all follow that numbering, so cell 1025 is x 1, z 1 in both searches.
constexpr int32_t kSide = 1024;
constexpr int32_t kPairs = 100;

struct Pair
{
    int32_t start, end;
};

// The plain reference: cells as a byte grid, a lazily pruned binary heap,
// generation stamps instead of clearing, the same integer costs.
struct PlainAStar
{
    std::vector<uint8_t> blocked;
    // A cell's cost holds only while its stamp equals generation; otherwise it is left over from
    // an earlier search.
    std::vector<uint32_t> g;
    std::vector<uint32_t> stamp;
    uint32_t generation = 0;
    // Adds up over searches; Search never resets it, so a caller that wants its own count must
    // zero it first.
    int64_t expanded = 0;

    // An offset of 3 by 1 cells gives (3000 - 1000) + 1400 = 3400, below the 3414 that one
    // diagonal and two straight moves cost. The estimate never exceeds the real cost, which lets
    // Search stop as soon as it pops the end.
    static uint32_t Octile(int32_t a, int32_t b)
    {
        const uint32_t dx = static_cast<uint32_t>(std::abs(a % kSide - b % kSide)) * 1000u;
        const uint32_t dz = static_cast<uint32_t>(std::abs(a / kSide - b / kSide)) * 1000u;
        const uint32_t lo = dx < dz ? dx : dz, hi = dx < dz ? dz : dx;
        return (hi - lo) + (lo * 14u) / 10u;
    }
    bool Free(int32_t x, int32_t z) const
    {
        // The range tests must come before the lookup: x = -1 would otherwise read the last cell
        // of the row before.
        return x >= 0 && z >= 0 && x < kSide && z < kSide && !blocked[z * kSide + x];
    }

    // The route's cost, or UINT32_MAX when there is none.
    uint32_t Search(int32_t start, int32_t end)
    {
        // Makes all earlier costs invalid without touching the arrays. The first search runs as
        // generation 1, so the zero-filled stamps count as unvisited.
        ++generation;
        typedef std::pair<uint32_t, int32_t> Entry;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
        g[start] = 0;
        stamp[start] = generation;
        open.push({Octile(start, end), start});
        // The four straight moves come first and the four diagonals after them; the tests on d
        // below depend on this order.
        static const int32_t dx[8] = {0, 1, 0, -1, 1, 1, -1, -1};
        static const int32_t dz[8] = {-1, 0, 1, 0, -1, 1, 1, -1};
        while (!open.empty())
        {
            const auto [f, cell] = open.top();
            open.pop();
            const uint32_t gc = g[cell];
            // Lowering a cell's cost pushes a second entry and leaves the first in the heap. With
            // an estimate of 3400, a cost lowered from 3414 to 2828 leaves entries 6814 and 6228;
            // the smaller pops first, and 6814 no longer matches when its turn comes.
            if (f != gc + Octile(cell, end))
                continue; // a stale entry
            ++expanded;
            if (cell == end)
                return gc;
            const int32_t x = cell % kSide, z = cell / kSide;
            for (int32_t d = 0; d < 8; ++d)
            {
                const int32_t nx = x + dx[d], nz = z + dz[d];
                if (!Free(nx, nz))
                    continue;
                // A diagonal needs both cells beside it free, the same rule the grid graph gets
                // from cutCorners = false.
                if (d >= 4 && !(Free(x + dx[d], z) && Free(x, z + dz[d])))
                    continue;
                const int32_t next = nz * kSide + nx;
                const uint32_t ng = gc + (d < 4 ? 1000u : 1414u);
                if (stamp[next] != generation || ng < g[next])
                {
                    stamp[next] = generation;
                    g[next] = ng;
                    open.push({ng + Octile(next, end), next});
                }
            }
        }
        return UINT32_MAX;
    }
};

struct World
{
    AstarPath* astar = nullptr;
    GridGraph* grid = nullptr;
    SearchContext* context = nullptr;
    PlainAStar plain;
    std::vector<Pair> pairs;

    World()
    {
        pathfinding_bench::StartRuntime();
        astar = ro2ded::New<AstarPath>();
        AstarPath::active = astar;
        astar->defaultHeuristic = Octile;
        context = ro2ded::New<SearchContext>(0, 1);
        AstarPath::threadInfos = System::ArrayOf<PathThreadInfo>::New(1);
        // The context is registered before the scan creates the nodes, and no separate pass over
        // the nodes sets up its records here.
        AstarPath::threadInfos->Data()[0] = PathThreadInfo(0, astar, context);
        astar->data = ro2ded::New<GraphData>();
        astar->data->FindGraphTypes();
        grid = static_cast<GridGraph*>(astar->data->AddGraphOfType(System::Type::Of<GridGraph>()));
        // No physics here: every cell on the plane, blocked ones chosen below.
        grid->collision->heightEnabled = false;
        grid->collision->collisionEnabled = false;
        grid->unclampedSize = {static_cast<float>(kSide), static_cast<float>(kSide)};
        grid->nodeSize = 1.0f;
        grid->cutCorners = false;
        grid->ScanInternal(nullptr);

        // One generator draws the cells first and the pairs after them, so changing the grid size
        // or the blocked share also changes the pairs.
        std::mt19937 random(20240611);
        plain.blocked.assign(kSide * kSide, 0);
        plain.g.assign(kSide * kSide, 0);
        plain.stamp.assign(kSide * kSide, 0);
        for (int32_t i = 0; i < kSide * kSide; ++i)
            if (random() % 100 < 30)
            {
                plain.blocked[i] = 1;
                grid->nodes->At(i)->SetWalkable(false);
            }
        // Needs a pass of its own: a cell's links depend on its neighbours' walkability, which is
        // final only once the loop above has ended.
        for (int32_t z = 0; z < kSide; ++z)
            for (int32_t x = 0; x < kSide; ++x)
                grid->CalculateConnections(x, z, grid->nodes->At(z * kSide + x));
        // Must follow the connections, since the areas it assigns decide below whether two cells
        // are joined.
        astar->FloodFill();
        // Pairs that have a route (both searches must find the same cost).
        while (static_cast<int32_t>(pairs.size()) < kPairs)
        {
            const int32_t a = static_cast<int32_t>(random() % (kSide * kSide));
            const int32_t b = static_cast<int32_t>(random() % (kSide * kSide));
            if (plain.blocked[a] || plain.blocked[b] || grid->nodes->At(a)->GetArea() != grid->nodes->At(b)->GetArea())
                continue;
            pairs.push_back({a, b});
        }
        plain.expanded = 0;
    }

    DazazEngine::Vector3 CellCentre(int32_t cell) const { return Int3::ToVector3(grid->nodes->At(cell)->position); }
};

// Built on the first call, which both benchmarks make before their timed loop, and never
// destroyed.
World& Shared()
{
    static World* world = new World();
    return *world;
}

void BM_GridGraphAStar(benchmark::State& state)
{
    World& world = Shared();
    int64_t expanded = 0;
    for (auto _ : state)
    {
        for (const Pair& pair : world.pairs)
        {
            auto* path =
                PointToPointPath::Construct(world.CellCentre(pair.start), world.CellCentre(pair.end), nullptr, nullptr);
            path->PrepareBase(world.context);
            path->Prepare();
            // Prepare can already finish the path, and then both Initialize and the stepping are
            // skipped.
            if (!path->IsFinished())
                path->Initialize();
            while (!path->IsFinished())
                path->CalculateStep(INT64_MAX);
            path->Cleanup();
            if (path->GetCompletion() != Complete)
                state.SkipWithError("a grid search failed");
            // Read before the release below gives up this code's only claim on the path.
            expanded += path->searchedNodes;
            path->AddClaim(world.astar);
            path->Release(world.astar, false);
        }
    }
    state.SetItemsProcessed(expanded);
}
BENCHMARK(BM_GridGraphAStar)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainGridAStar(benchmark::State& state)
{
    World& world = Shared();
    // The world outlives a single run, and the library may call this function several times with
    // different iteration counts; without the reset, the rate would include nodes from earlier
    // calls.
    world.plain.expanded = 0;
    for (auto _ : state)
        for (const Pair& pair : world.pairs)
            if (world.plain.Search(pair.start, pair.end) == UINT32_MAX)
                state.SkipWithError("a plain search found no route");
    state.SetItemsProcessed(world.plain.expanded);
}
BENCHMARK(BM_PlainGridAStar)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace grid_search_bench
