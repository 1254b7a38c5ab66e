// The funnel modifier over a search's chain of 200 triangles along a winding
// corridor (portals asked of the nodes, pooled lists), against a plain
// string-pulling loop over the same portals held as float triples in
// std::vector. Compare the two items-per-second figures (paths pulled per
// second) of one run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/pathfinding/BenchRuntime.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/FunnelModifier.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/NavmeshGraph.h"
#include "plugins/pathfinding/PointToPointPath.h"
#include "plugins/pathfinding/SearchContext.h"
#include "plugins/pathfinding/TriangleMeshNode.h"

namespace funnel_bench
{
using namespace Pathfinding;
using DazazEngine::Vector3;
constexpr int32_t kSegments = 100; // two triangles each

struct P3
{
    float x, y, z;
};

// The plain reference: the same funnel rules on plain arrays.
struct PlainFunnel
{
    static float Area(const P3& a, const P3& b, const P3& c)
    {
        return (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
    }
    static bool Same(const P3& a, const P3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

    // left and right already start with a usable first portal.
    static void Run(const std::vector<P3>& left, const std::vector<P3>& right, std::vector<P3>& result)
    {
        result.clear();
        const int32_t count = static_cast<int32_t>(left.size());
        P3 apex = left[0], pl = left[1], pr = right[1];
        int32_t apexIndex = 0, leftIndex = 1, rightIndex = 1;
        result.push_back(apex);
        for (int32_t i = 2; i < count; ++i)
        {
            const P3 l = left[i], r = right[i];
            if (Area(apex, pr, r) >= 0)
            {
                if (Same(apex, pr) || Area(apex, pl, r) <= 0)
                {
                    pr = r;
                    rightIndex = i;
                }
                else
                {
                    result.push_back(pl);
                    apex = pl;
                    apexIndex = leftIndex;
                    pl = pr = apex;
                    leftIndex = rightIndex = apexIndex;
                    i = apexIndex;
                    continue;
                }
            }
            if (Area(apex, pl, l) <= 0)
            {
                if (Same(apex, pl) || Area(apex, pr, l) >= 0)
                {
                    pl = l;
                    leftIndex = i;
                }
                else
                {
                    result.push_back(pr);
                    apex = pr;
                    apexIndex = rightIndex;
                    pl = pr = apex;
                    leftIndex = rightIndex = apexIndex;
                    i = apexIndex;
                    continue;
                }
            }
        }
        result.push_back(left[count - 1]);
    }
};

struct World
{
    AstarPath* astar = nullptr;
    NavmeshGraph* graph = nullptr;
    std::vector<Vector3> centres;
    Vector3 start{}, end{};
    System::Collections::Generic::List<GraphNode*>* nodes = nullptr;
    FunnelModifier* funnel = nullptr;
    std::vector<P3> left, right;

    World()
    {
        pathfinding_bench::StartRuntime();
        astar = ro2ded::New<AstarPath>();
        AstarPath::active = astar;
        astar->data = ro2ded::New<GraphData>();
        astar->data->FindGraphTypes();
        graph = static_cast<NavmeshGraph*>(astar->data->AddGraphOfType(System::Type::Of<NavmeshGraph>()));
        // A corridor one unit wide that winds three units up and down.
        auto* positions = System::ArrayOf<Vector3>::New(2 * (kSegments + 1));
        for (int32_t i = 0; i <= kSegments; ++i)
        {
            const float z = std::round(3.0f * std::sin(static_cast<float>(i) * 0.25f) * 10.0f) / 10.0f;
            positions->Data()[2 * i] = Vector3{static_cast<float>(i), 0, z};
            positions->Data()[2 * i + 1] = Vector3{static_cast<float>(i), 0, z + 1.0f};
        }
        auto* tris = System::ArrayOf<int32_t>::New(6 * kSegments);
        for (int32_t i = 0; i < kSegments; ++i)
        {
            const int32_t b0 = 2 * i, t0 = 2 * i + 1, b1 = 2 * i + 2, t1 = 2 * i + 3;
            // The left triangle first, so that consecutive triangles share an edge.
            const int32_t t[6] = {b0, t1, t0, b0, b1, t1};
            for (int32_t k = 0; k < 6; ++k)
                tris->Data()[6 * i + k] = t[k];
        }
        graph->GenerateNodes(positions, tris);
        nodes = ro2ded::New<System::Collections::Generic::List<GraphNode*>>();
        for (int32_t i = 0; i < graph->nodes->get_Length(); ++i)
        {
            nodes->Add(graph->nodes->Data()[i]);
            centres.push_back(Int3::ToVector3(graph->nodes->Data()[i]->position));
        }
        start = Vector3{0.2f, 0, positions->Data()[0].z + 0.5f};
        end = Vector3{kSegments - 0.2f, 0, positions->Data()[2 * kSegments].z + 0.5f};
        funnel = ro2ded::New<FunnelModifier>();

        // The plain side's portals: the same ones the nodes give.
        auto* l = ListPool<Vector3>::Claim();
        auto* r = ListPool<Vector3>::Claim();
        l->Add(start);
        r->Add(start);
        for (int32_t i = 0; i + 1 < nodes->get_Count(); ++i)
            nodes->At(i)->TryGetPortal(nodes->At(i + 1), l, r, false);
        l->Add(end);
        r->Add(end);
        for (int32_t i = 0; i < l->get_Count(); ++i)
        {
            left.push_back({l->At(i).x, l->At(i).y, l->At(i).z});
            right.push_back({r->At(i).x, r->At(i).y, r->At(i).z});
        }
        // The plain loop takes the sides as they come; agree on orientation
        // the way the modifier does.
        if (PlainFunnel::Area(left[0], left[1], right[1]) > 0)
            std::swap(left, right);
    }

    Path* FreshPath()
    {
        auto* path = ro2ded::New<PointToPointPath>();
        path->ResetForReuse();
        path->nodePath = nodes;
        path->vectorPath = ListPool<Vector3>::Claim(static_cast<int32_t>(centres.size()));
        for (const Vector3& c : centres)
            path->vectorPath->Add(c);
        path->vectorPath->At(0) = start;
        path->vectorPath->At(path->vectorPath->get_Count() - 1) = end;
        return path;
    }
};

World& Shared()
{
    static World* world = new World();
    return *world;
}

void BM_FunnelModifierCorridor(benchmark::State& state)
{
    World& world = Shared();
    Path* path = world.FreshPath();
    auto* centres = ro2ded::New<System::Collections::Generic::List<Vector3>>();
    centres->AddRange(path->vectorPath);
    int64_t points = 0;
    for (auto _ : state)
    {
        // The point list the search leaves, refilled in a pooled list; the
        // pulled one goes back to the pool as a finished path's would. The
        // pool then holds lists of the one size the funnel's portal lists
        // take, as it settles to when paths of one length repeat.
        path->ReturnVectorPath();
        path->vectorPath = ListPool<Vector3>::Claim(centres->get_Count() + 1);
        // Point by point: the class library's range insert copies through a
        // fresh array, which is not what is measured here.
        for (int32_t i = 0; i < centres->get_Count(); ++i)
            path->vectorPath->Add(centres->At(i));
        world.funnel->ApplyOwn(path);
        points += path->vectorPath->get_Count();
    }
    benchmark::DoNotOptimize(points);
    state.counters["points"] = static_cast<double>(path->vectorPath->get_Count());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FunnelModifierCorridor)->Unit(benchmark::kMicrosecond);

void BM_PlainFunnelCorridor(benchmark::State& state)
{
    World& world = Shared();
    std::vector<P3> result;
    result.reserve(world.left.size());
    for (auto _ : state)
    {
        PlainFunnel::Run(world.left, world.right, result);
        benchmark::DoNotOptimize(result.data());
    }
    state.counters["points"] = static_cast<double>(result.size());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainFunnelCorridor)->Unit(benchmark::kMicrosecond);
} // namespace funnel_bench
