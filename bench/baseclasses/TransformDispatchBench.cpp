// World-position updates through the change dispatch over 100k transforms:
// every iteration writes a new local position into each node, marks the
// subtree for a position system, queues the hierarchy and gathers the changed
// nodes in batched jobs, whose callback reads each node's world position. The
// reference in the same run updates a flat array of the same local matrices
// and multiplies it out parent-first in a loop. Items are transforms, so the
// ratio of items per second compares the two directly.
// Shapes: flat (one root, all others its children), deep (a binary tree of
// depth 16), both one node block, and many (1000 roots of 100 transforms,
// 1000 blocks, which the gather spreads over the worker threads).
//   ./build/bench/bench_baseclasses --benchmark_filter=Dispatch --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <vector>

#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/BaseClasses/transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/transform/TransformHierarchy.h"
#include "Runtime/BaseClasses/transform/TransformQueries.h"

namespace
{
const UInt32 kTransformCount = 100000;

void EnsureJobQueue()
{
    static bool created = false;
    if (!created)
    {
        CreateJobQueue("Bench Jobs", "Worker Thread", -1);
        created = true;
    }
}

const UInt32 kManyRoots = 1000;

const char* ShapeName(int64_t shape)
{
    return shape == 0 ? "flat" : shape == 1 ? "deep" : "many";
}

// The same transforms in node blocks and, for the reference, as a flat
// parent-first array of local matrices.
struct DispatchScene
{
    std::vector<TransformHierarchy*> hierarchies;
    std::vector<SInt32> parents; // over the whole array
    std::vector<Matrix4x4f> locals;
    std::vector<Vector3f> positions;
    UInt32 perHierarchy;

    explicit DispatchScene(int64_t shape)
    {
        parents.resize(kTransformCount);
        perHierarchy = shape == 2 ? kTransformCount / kManyRoots : kTransformCount;
        if (shape == 1)
        {
            parents[0] = -1;
            SInt32 next = 1;
            Fill(0, kTransformCount, next);
        }
        else
        {
            for (UInt32 i = 0; i < kTransformCount; ++i)
                parents[i] = i % perHierarchy == 0 ? -1 : SInt32(i - i % perHierarchy);
        }
        locals.resize(kTransformCount);
        positions.resize(kTransformCount);
        for (UInt32 first = 0; first < kTransformCount; first += perHierarchy)
        {
            TransformHierarchy* h = CreateTransformHierarchy(perHierarchy);
            h->TakeLeadingSlots(perHierarchy);
            for (UInt32 slot = 0; slot < perHierarchy; ++slot)
            {
                const UInt32 i = first + slot;
                const float a = 0.001f * float(i);
                positions[i] = Vector3f(std::sin(a), 0.5f, std::cos(a));
                const Quaternionf q = Normalize(Quaternionf(0.1f, std::sin(a) * 0.2f, 0.05f, 1.0f));
                const Vector3f s(1.0f, (i % 7) == 0 ? -1.0f : 1.0f, 1.01f);
                h->parentIndices[slot] = parents[i] < 0 ? -1 : SInt32(parents[i] - first);
                h->deepChildCount[slot] = 1;
                SetNodeTRS(*h, SInt32(slot), positions[i], q, s);
                locals[i].SetTRS(positions[i], q, s);
            }
            // Subtree sizes, children after parents.
            for (UInt32 slot = perHierarchy; slot-- > 1;)
                h->deepChildCount[h->parentIndices[slot]] += h->deepChildCount[slot];
            hierarchies.push_back(h);
        }
    }
    ~DispatchScene()
    {
        for (TransformHierarchy* h : hierarchies)
            FreeTransformHierarchy(h);
    }

    void Fill(SInt32 node, UInt32 subtreeSize, SInt32& next)
    {
        const UInt32 rest = subtreeSize - 1;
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

    void SetInterested(TransformChangeDispatch& dispatch, SInt32 system)
    {
        for (TransformHierarchy* h : hierarchies)
            for (UInt32 slot = 0; slot < perHierarchy; ++slot)
                dispatch.SetSystemInterested(*h, SInt32(slot), system, true);
    }
};

struct GatherSums
{
    std::atomic<UInt64> items{0};
    float sums[64] = {};

    static void OnBatch(void* userData, unsigned jobIndex, const TransformAccess* access, unsigned count)
    {
        GatherSums& self = *static_cast<GatherSums*>(userData);
        float sum = 0.0f;
        for (unsigned i = 0; i < count; ++i)
            sum += GetWorldPosition(access[i]).x;
        self.sums[jobIndex & 63] += sum;
        self.items.fetch_add(count, std::memory_order_relaxed);
    }
};

void BM_DispatchWorldPositionUpdate(benchmark::State& state)
{
    EnsureJobQueue();
    DispatchScene scene(state.range(0));
    TransformChangeDispatch dispatch;
    const SInt32 system = dispatch.RegisterSystem(TransformChangeDispatch::kInterestedInWorldPosition);
    scene.SetInterested(dispatch, system);

    float offset = 0.0f;
    for (auto _ : state)
    {
        offset += 0.001f;
        UInt32 first = 0;
        for (TransformHierarchy* hierarchy : scene.hierarchies)
        {
            TransformHierarchy& h = *hierarchy;
            for (UInt32 slot = 0; slot < scene.perHierarchy; ++slot)
                h.localTransforms[slot].t.x = scene.positions[first + slot].x + offset;
            // A position change of every node: one pass over the root's subtree.
            UInt32 combined = 0;
            for (UInt32 slot = 0; slot < scene.perHierarchy; ++slot)
            {
                const UInt32 bits = h.positionSystems & h.systemInterested[slot];
                h.systemChanged[slot] |= bits;
                combined |= bits;
            }
            h.combinedSystemChanged |= combined;
            dispatch.QueueHierarchy(h);
            first += scene.perHierarchy;
        }

        GatherSums sums;
        dispatch.GetAndClearChangedAsBatchedJobs(system, &GatherSums::OnBatch, &sums, nullptr);
        if (sums.items.load() != kTransformCount)
            state.SkipWithError("gather lost transforms");
        benchmark::DoNotOptimize(sums.sums);
    }
    state.SetItemsProcessed(state.iterations() * kTransformCount);
    state.SetLabel(ShapeName(state.range(0)));
}
BENCHMARK(BM_DispatchWorldPositionUpdate)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The gather alone: marking and handing out 100k changed nodes in batches.
void BM_DispatchGatherOnly(benchmark::State& state)
{
    EnsureJobQueue();
    DispatchScene scene(state.range(0));
    TransformChangeDispatch dispatch;
    const SInt32 system = dispatch.RegisterSystem(TransformChangeDispatch::kInterestedInWorldPosition);
    scene.SetInterested(dispatch, system);
    struct Count
    {
        std::atomic<UInt64> items{0};
        static void OnBatch(void* userData, unsigned, const TransformAccess*, unsigned count)
        {
            static_cast<Count*>(userData)->items.fetch_add(count, std::memory_order_relaxed);
        }
    };
    for (auto _ : state)
    {
        for (TransformHierarchy* h : scene.hierarchies)
        {
            for (UInt32 slot = 0; slot < scene.perHierarchy; ++slot)
                h->systemChanged[slot] |= 1u << system;
            h->combinedSystemChanged |= 1u << system;
            dispatch.QueueHierarchy(*h);
        }
        Count count;
        dispatch.GetAndClearChangedAsBatchedJobs(system, &Count::OnBatch, &count, nullptr);
        benchmark::DoNotOptimize(count.items.load());
    }
    state.SetItemsProcessed(state.iterations() * kTransformCount);
    state.SetLabel(ShapeName(state.range(0)));
}
BENCHMARK(BM_DispatchGatherOnly)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Reference: the same local position update on a flat matrix array, then the
// world matrices parent-first in one loop.
void BM_DispatchReferenceFlatMatrices(benchmark::State& state)
{
    DispatchScene scene(state.range(0));
    std::vector<Matrix4x4f> world(kTransformCount);
    float offset = 0.0f;
    for (auto _ : state)
    {
        offset += 0.001f;
        for (UInt32 i = 0; i < kTransformCount; ++i)
            scene.locals[i].Get(0, 3) = scene.positions[i].x + offset;
        for (UInt32 i = 0; i < kTransformCount; ++i)
        {
            if (scene.parents[i] < 0)
                world[i] = scene.locals[i];
            else
                MultiplyMatrices3x4(world[scene.parents[i]], scene.locals[i], world[i]);
        }
        float sum = 0.0f;
        for (UInt32 i = 0; i < kTransformCount; ++i)
            sum += world[i].GetPosition().x;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kTransformCount);
    state.SetLabel(ShapeName(state.range(0)));
}
BENCHMARK(BM_DispatchReferenceFlatMatrices)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
