// Strip geometry of 1000 camera-facing lines of 32 points each, built by the
// line strip builder, against a plain loop that writes the same vertex
// count with two offsets per point, in the same run, so results read as
// ratios (vertices per second in the counters).
//   ./build/bench/bench_renderers --benchmark_filter=Strip --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Runtime/Renderers/LineGeometry.h"
#include "Runtime/Renderers/LineParameters.h"

namespace line_geometry_bench
{
constexpr int kLineCount = 1000;
constexpr int kPointsPerLine = 32;

// Wavy lines in front of the camera, each a little higher than the last.
std::vector<Vector3f> MakePoints()
{
    std::vector<Vector3f> points;
    points.reserve(size_t(kLineCount) * kPointsPerLine);
    for (int line = 0; line < kLineCount; ++line)
        for (int i = 0; i < kPointsPerLine; ++i)
            points.push_back(Vector3f(float(i) * 0.25f, float(line) * 0.01f + 0.1f * std::sin(float(i)), -10.0f));
    return points;
}

void BM_BuildLineStrips(benchmark::State& state)
{
    const std::vector<Vector3f> points = MakePoints();
    LineParameters parameters(kMemRenderer);
    const Gradient::ColorKey colors[2] = {{ColorRGBA(1, 1, 1, 1), 0.0f}, {ColorRGBA(1, 0, 0, 1), 1.0f}};
    const Gradient::AlphaKey alphas[2] = {{1.0f, 0.0f}, {1.0f, 1.0f}};
    parameters.colorGradient.SetKeys(colors, 2, alphas, 2);
    const int perLine = CalculateLineVertexCount(kPointsPerLine, false, 0, 0);
    std::vector<LineVertex> out(size_t(perLine) * kLineCount);
    for (auto _ : state)
    {
        for (int line = 0; line < kLineCount; ++line)
            BuildLineGeometry(out.data() + size_t(line) * size_t(perLine), parameters, Matrix4x4f::identity,
                              Matrix4x4f::identity, points.data() + size_t(line) * kPointsPerLine, kPointsPerLine,
                              false);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["vertices/s"] =
        benchmark::Counter(double(out.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BuildLineStrips)->Unit(benchmark::kMillisecond);

// The same vertex count: each point written twice, offset up and down.
void BM_PlainStripLoop(benchmark::State& state)
{
    const std::vector<Vector3f> points = MakePoints();
    std::vector<LineVertex> out(points.size() * 2);
    const GradientColor32 white = {255, 255, 255, 255};
    for (auto _ : state)
    {
        LineVertex* v = out.data();
        for (int line = 0; line < kLineCount; ++line)
            for (int i = 0; i < kPointsPerLine; ++i)
            {
                const Vector3f& p = points[size_t(line) * kPointsPerLine + size_t(i)];
                const float u = float(i) / float(kPointsPerLine - 1);
                *v++ = LineVertex{p.x, p.y + 0.5f, p.z, white, u, 1.0f};
                *v++ = LineVertex{p.x, p.y - 0.5f, p.z, white, u, 0.0f};
            }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["vertices/s"] =
        benchmark::Counter(double(out.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainStripLoop)->Unit(benchmark::kMillisecond);
} // namespace line_geometry_bench
