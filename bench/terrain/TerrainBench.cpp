// Height-field sampling: the terrain's split-diagonal height and its Sobel
// normal at 1M points of a 1025 x 1025 grid, against a plain bilinear lookup
// over the same array in the same run, so results read as ratios.
//   ./build/bench/bench_terrain --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Runtime/Terrain/Heightmap.h"

namespace
{
// Three benchmarks read the same pseudo-random points from one shared field, which holds each
// height twice: in the engine's height map and in a bare array for the reference loop. Whichever
// benchmark asks first builds the field, ahead of its timing loop, and from then on it is only
// read. Each loop sums its results into a value the optimizer must keep and reports points per
// second.
constexpr int kPoints = 1 << 20;

struct Field
{
    Heightmap map{nullptr};
    std::vector<SInt16> heights; // the same samples, x-major
    std::vector<float> u, v;
    int side = 0;

    Field()
    {
        map.SetScale(Vector3f(1, 600, 1));
        map.SetResolution(6);
        side = map.GetWidth();
        heights.resize(size_t(side) * side);
        for (int x = 0; x < side; ++x)
            for (int z = 0; z < side; ++z)
            {
                // Raw heights stay between 4000 and 28000, inside SInt16. The same value goes to
                // both stores, so the engine and the reference see the same terrain.
                const SInt16 h = SInt16(16000 + 12000 * std::sin(x * 0.01f) * std::cos(z * 0.013f));
                map.SetRawHeight(x, z, h);
                heights[size_t(x) * side + z] = h;
            }
        UInt32 seed = 12345;
        for (int i = 0; i < kPoints; ++i)
        {
            // Unsigned arithmetic wraps, so the sequence is the same in every run. Dropping the
            // low 8 bits leaves 24, which a float holds exactly, so u and v lie in [0, 1).
            seed = seed * 1664525u + 1013904223u;
            u.push_back((seed >> 8) * (1.0f / 16777216.0f));
            seed = seed * 1664525u + 1013904223u;
            v.push_back((seed >> 8) * (1.0f / 16777216.0f));
        }
    }
};

const Field& GetField()
{
    static const Field field;
    return field;
}

void BM_TerrainInterpolatedHeight(benchmark::State& state)
{
    const Field& f = GetField();
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < kPoints; ++i)
            sum += f.map.GetInterpolatedHeight(f.u[i], f.v[i]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_TerrainInterpolatedHeight)->Unit(benchmark::kMillisecond);

void BM_TerrainInterpolatedNormal(benchmark::State& state)
{
    const Field& f = GetField();
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < kPoints; ++i)
            sum += f.map.GetInterpolatedNormal(f.u[i], f.v[i]).y;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_TerrainInterpolatedNormal)->Unit(benchmark::kMillisecond);

// Reference: a plain bilinear lookup over the same samples, clamped the same.
void BM_PlainBilinearHeight(benchmark::State& state)
{
    const Field& f = GetField();
    const int last = f.side - 1;
    const float scale = 600.0f / 32766.0f;
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < kPoints; ++i)
        {
            // With u below 1, fx stays below 1024, so x0 is at most 1023 and x1 at most 1024, the
            // last sample. For u = 0.3, fx is 307.2: columns 307 and 308, with tx about 0.2.
            const float fx = last * f.u[i], fz = last * f.v[i];
            const int x0 = int(fx), z0 = int(fz);
            const int x1 = x0 + 1 > last ? last : x0 + 1, z1 = z0 + 1 > last ? last : z0 + 1;
            const float tx = fx - x0, tz = fz - z0;
            const SInt16* h = f.heights.data();
            const float h00 = h[size_t(x0) * f.side + z0], h10 = h[size_t(x1) * f.side + z0];
            const float h01 = h[size_t(x0) * f.side + z1], h11 = h[size_t(x1) * f.side + z1];
            sum += scale * ((h00 * (1 - tx) + h10 * tx) * (1 - tz) + (h01 * (1 - tx) + h11 * tx) * tz);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_PlainBilinearHeight)->Unit(benchmark::kMillisecond);
} // namespace
