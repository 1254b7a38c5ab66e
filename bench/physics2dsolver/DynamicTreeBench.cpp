// Box queries and ray casts against 10,000 proxies in the 2D solver's dynamic
// tree, each against a linear scan over the same fat boxes in the same run
// (the tree must be at least 10x faster).
//   ./build/bench/bench_physics2dsolver --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "Runtime/Physics2DSolver/b2DynamicTree.h"

namespace dynamic_tree_bench
{

// Builds one random scene on first use and lets four benchmarks read it, two for box queries and
// two for ray casts. Each operation runs once through the tree, which reports hits to a Counter,
// and once as a loop over the copied boxes. Every benchmark fetches the scene before its timed
// loop, so building it is not measured, and nothing changes it afterwards.
constexpr int kProxyCount = 10000;
constexpr int kQueryCount = 256;

struct Scene
{
    Scene()
    {
        // The fixed seed repeats the same random sequence on every run, so timings from separate
        // runs of one build compare.
        std::mt19937 random(42);
        std::uniform_real_distribution<float32> position(-500.0f, 500.0f);
        std::uniform_real_distribution<float32> size(0.2f, 4.0f);
        for (int i = 0; i < kProxyCount; ++i)
        {
            b2AABB box;
            box.lowerBound.Set(position(random), position(random));
            box.upperBound = box.lowerBound + b2Vec2(size(random), size(random));
            int32 id = tree.CreateProxy(box, nullptr);
            // Keeps the box the tree really stores, which is larger than the one passed in;
            // scanning the tight boxes would count fewer hits than the tree.
            boxes.push_back(tree.GetFatAABB(id));
        }
        for (int i = 0; i < kQueryCount; ++i)
        {
            b2AABB query;
            query.lowerBound.Set(position(random), position(random));
            query.upperBound = query.lowerBound + b2Vec2(10.0f, 10.0f);
            queries.push_back(query);
            b2RayCastInput ray;
            ray.p1.Set(position(random), position(random));
            // Both offsets lie between 2 and 40, so a ray never has zero length and its direction
            // can be normalised.
            ray.p2 = ray.p1 + b2Vec2(size(random) * 10.0f, size(random) * 10.0f);
            ray.maxFraction = 1.0f;
            rays.push_back(ray);
        }
    }
    b2DynamicTree tree;
    std::vector<b2AABB> boxes;
    std::vector<b2AABB> queries;
    std::vector<b2RayCastInput> rays;
};

Scene& GetScene()
{
    static std::unique_ptr<Scene> scene(new Scene);
    return *scene;
}

struct Counter
{
    // Returning true tells the tree to go on; the count is above zero after the increment, so no
    // query stops at its first hit.
    bool QueryCallback(int32) { return ++count > 0; }
    float32 RayCastCallback(const b2RayCastInput& input, int32)
    {
        ++count;
        // Handing back the unchanged fraction leaves the ray at full length; a smaller value would
        // clip it and zero would end the cast, and the tree would then visit fewer boxes than the
        // scan.
        return input.maxFraction;
    }
    int count = 0;
};

// Segment-box test the scan uses: the tree's own culling for one box.
bool SegmentMayCross(const b2AABB& box, const b2RayCastInput& ray)
{
    b2Vec2 t = ray.p1 + ray.maxFraction * (ray.p2 - ray.p1);
    b2AABB segment;
    segment.lowerBound = b2Min(ray.p1, t);
    segment.upperBound = b2Max(ray.p1, t);
    // Overlap of the segment's bounds is not enough for a slanted ray, so the ray's normal is
    // tested next as a separating axis. A ray from (0, 0) to (10, 10) passes this check for a box
    // centred at (8, 2) with extents (1, 1), but its distance along the normal is 4.24 against a
    // reach of 1.41, so it is rejected.
    if (!b2TestOverlap(box, segment))
        return false;
    b2Vec2 r = ray.p2 - ray.p1;
    r.Normalize();
    b2Vec2 v = b2Cross(1.0f, r);
    return fabsf(b2Dot(v, ray.p1 - box.GetCenter())) - b2Dot(b2Abs(v), box.GetExtents()) <= 0.0f;
}

void BM_TreeQuery(benchmark::State& state)
{
    Scene& scene = GetScene();
    size_t i = 0;
    for (auto _ : state)
    {
        Counter counter;
        scene.tree.Query(&counter, scene.queries[i++ % scene.queries.size()]);
        benchmark::DoNotOptimize(counter.count);
    }
}
BENCHMARK(BM_TreeQuery);

void BM_LinearScanQuery(benchmark::State& state)
{
    Scene& scene = GetScene();
    size_t i = 0;
    for (auto _ : state)
    {
        const b2AABB& query = scene.queries[i++ % scene.queries.size()];
        int count = 0;
        for (const b2AABB& box : scene.boxes)
            count += b2TestOverlap(box, query) ? 1 : 0;
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_LinearScanQuery);

void BM_TreeRayCast(benchmark::State& state)
{
    Scene& scene = GetScene();
    size_t i = 0;
    for (auto _ : state)
    {
        Counter counter;
        scene.tree.RayCast(&counter, scene.rays[i++ % scene.rays.size()]);
        benchmark::DoNotOptimize(counter.count);
    }
}
BENCHMARK(BM_TreeRayCast);

void BM_LinearScanRayCast(benchmark::State& state)
{
    Scene& scene = GetScene();
    size_t i = 0;
    for (auto _ : state)
    {
        const b2RayCastInput& ray = scene.rays[i++ % scene.rays.size()];
        int count = 0;
        for (const b2AABB& box : scene.boxes)
            count += SegmentMayCross(box, ray) ? 1 : 0;
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_LinearScanRayCast);

} // namespace dynamic_tree_bench
