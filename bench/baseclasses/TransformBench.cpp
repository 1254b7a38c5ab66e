// World-position queries over 100k transforms, walking the parent indices of
// the node blocks, against a flat array of the same local matrices multiplied
// in one pass (parents first) and against the same per-node walk up the
// parents over plain arrays, in the same run, so results read as ratios.
// Two shapes: flat (one root, all others its children) and deep (a binary
// tree, depth 16).
//   ./build/bench/bench_transform --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Runtime/BaseClasses/transform/TransformHierarchy.h"
#include "Runtime/BaseClasses/transform/TransformQueries.h"
#include "Runtime/math/Matrix4x4f.h"

namespace
{
const UInt32 kNodeCount = 100000;

struct Scene
{
    TransformHierarchy* hierarchy = nullptr;
    std::vector<SInt32> parents;
    std::vector<Matrix4x4f> locals;

    explicit Scene(bool deep)
    {
        // Depth-first pre-order: a binary tree numbered depth-first, or a flat fan.
        parents.resize(kNodeCount);
        parents[0] = -1;
        if (deep)
        {
            SInt32 next = 1;
            Fill(0, kNodeCount, next);
        }
        else
        {
            for (UInt32 i = 1; i < kNodeCount; ++i)
                parents[i] = 0;
        }
        hierarchy = CreateTransformHierarchy(kNodeCount);
        hierarchy->TakeLeadingSlots(kNodeCount);
        locals.resize(kNodeCount);
        for (UInt32 i = 0; i < kNodeCount; ++i)
        {
            const float a = 0.001f * float(i);
            const Vector3f t(std::sin(a), 0.5f, std::cos(a));
            const Quaternionf q = Normalize(Quaternionf(0.1f, std::sin(a) * 0.2f, 0.05f, 1.0f));
            const Vector3f s(1.0f, (i % 7) == 0 ? -1.0f : 1.0f, 1.01f);
            hierarchy->parentIndices[i] = parents[i];
            SetNodeTRS(*hierarchy, SInt32(i), t, q, s);
            locals[i].SetTRS(t, q, s);
        }
    }
    ~Scene() { FreeTransformHierarchy(hierarchy); }

    // Splits the remaining count between two children, numbering depth-first.
    void Fill(SInt32 node, UInt32 subtreeSize, SInt32& next)
    {
        UInt32 rest = subtreeSize - 1;
        const UInt32 left = (rest + 1) / 2;
        const UInt32 right = rest - left;
        for (UInt32 size : {left, right})
        {
            if (size == 0)
                continue;
            const SInt32 child = next++;
            parents[child] = node;
            Fill(child, size, next);
        }
    }
};

void BM_WorldPositionQuery(benchmark::State& state)
{
    Scene scene(state.range(0) != 0);
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (UInt32 i = 0; i < kNodeCount; ++i)
            sum += GetWorldPosition({scene.hierarchy, SInt32(i)}).x;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kNodeCount);
    state.SetLabel(state.range(0) ? "deep" : "flat");
}
BENCHMARK(BM_WorldPositionQuery)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Reference: world matrices of the whole array in one pass, then positions.
void BM_FlatMatrixArray(benchmark::State& state)
{
    Scene scene(state.range(0) != 0);
    std::vector<Matrix4x4f> world(kNodeCount);
    for (auto _ : state)
    {
        world[0] = scene.locals[0];
        for (UInt32 i = 1; i < kNodeCount; ++i)
            MultiplyMatrices3x4(world[scene.parents[i]], scene.locals[i], world[i]);
        float sum = 0.0f;
        for (UInt32 i = 0; i < kNodeCount; ++i)
            sum += world[i].GetPosition().x;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kNodeCount);
    state.SetLabel(state.range(0) ? "deep" : "flat");
}
BENCHMARK(BM_FlatMatrixArray)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Reference doing the query's own work plainly: each node's position carried
// up its parent chain through the parents' local matrices, node by node (the
// one-pass array above shares each parent's product among its children; a
// query of one node cannot).
void BM_PlainParentWalkPerNode(benchmark::State& state)
{
    Scene scene(state.range(0) != 0);
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (UInt32 i = 0; i < kNodeCount; ++i)
        {
            Vector3f v = scene.locals[i].GetPosition();
            for (SInt32 p = scene.parents[i]; p >= 0; p = scene.parents[p])
                v = scene.locals[p].MultiplyPoint3(v);
            sum += v.x;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kNodeCount);
    state.SetLabel(state.range(0) ? "deep" : "flat");
}
BENCHMARK(BM_PlainParentWalkPerNode)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace
