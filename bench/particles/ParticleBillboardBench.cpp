// Billboard geometry of 100k view-aligned particles in the built-in vertex
// layout (items are vertices), against a plain loop writing the same four
// corners and colours per particle in the same run.
//   ./build/bench/bench_particles --benchmark_filter=Billboard

#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/ParticleSystem/ParticleBillboardKernels.h"

namespace
{
constexpr size_t kBillboardParticles = 100000;

struct BillboardInput
{
    BillboardInput()
    {
        particles.Reserve(kBillboardParticles + 32);
        particles.Resize(kBillboardParticles);
        colors.assign(kBillboardParticles + 4, 0xFFFFFFFFu);
        sizes.assign(kBillboardParticles + 4, 1.0f);
        for (size_t i = 0; i < kBillboardParticles; ++i)
        {
            for (int a = 0; a < 3; ++a)
                particles.position[a][i] = float(i % 97) * 0.1f * float(a + 1);
            particles.rotation[2][i] = 0.0f;
            particles.agePercent[i] = 10.0f;
            particles.randomSeed[i] = UInt32(i);
        }
        context.colors = colors.data();
        context.sizes[0] = context.sizes[1] = sizes.data();
        vertices.resize(kBillboardParticles * 4);
    }
    ParticleBuffer particles;
    std::vector<UInt32> colors;
    std::vector<float> sizes;
    ParticleKernelContext context;
    std::vector<ParticleVertex> vertices;
};

void BM_BillboardKernel100k(benchmark::State& state)
{
    BillboardInput input;
    ParticleRenderJob job;
    for (auto _ : state)
    {
        WriteBillboardGeometry(input.vertices.data(), job, input.particles, input.context);
        benchmark::DoNotOptimize(input.vertices.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kBillboardParticles * 4));
}
BENCHMARK(BM_BillboardKernel100k);

// The same corners (centre -/+ half right, +/- half up) and colours, nothing
// else.
void BM_PlainBillboardLoop100k(benchmark::State& state)
{
    BillboardInput input;
    const float dx[4] = {-0.5f, 0.5f, 0.5f, -0.5f}, dy[4] = {0.5f, 0.5f, -0.5f, -0.5f};
    for (auto _ : state)
    {
        for (size_t i = 0; i < kBillboardParticles; ++i)
            for (int c = 0; c < 4; ++c)
            {
                ParticleVertex& v = input.vertices[i * 4 + size_t(c)];
                v.position[0] = input.particles.position[0][i] + dx[c] * input.sizes[i];
                v.position[1] = input.particles.position[1][i] + dy[c] * input.sizes[i];
                v.position[2] = input.particles.position[2][i];
                v.color = input.colors[i];
            }
        benchmark::DoNotOptimize(input.vertices.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kBillboardParticles * 4));
}
BENCHMARK(BM_PlainBillboardLoop100k);
} // namespace
