// Outline generation and tessellation of a 256 x 256 alpha image against one
// pass over its alpha bytes in the same run:
//   ./build/bench/bench_sprites --benchmark_min_time=0.5
// - BM_OutlineAndTessellate256 (trace, fit, reduce with automatic detail,
//   triangulate) against BM_AlphaPass256 (count the opaque pixels); the ratio
//   of the two times is the figure reported.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Runtime/2D/SpriteOutline.h"

namespace spriteoutlinebench
{
const int kSize = 256;

// A sprite-like shape: a disc with a ring-shaped hole, two lobes and soft
// alpha at the edges.
std::vector<UInt8> MakeSprite()
{
    std::vector<UInt8> pixels(static_cast<size_t>(kSize) * kSize * 4, 0);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const float dx = x - 128.0f, dy = y - 120.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float lobe = std::sqrt((x - 200.0f) * (x - 200.0f) + (y - 220.0f) * (y - 220.0f));
            float alpha = 0.0f;
            if (r < 100.0f && !(r > 30.0f && r < 45.0f && dx > -20.0f))
                alpha = std::fmin(1.0f, (100.0f - r) / 4.0f);
            if (lobe < 30.0f)
                alpha = 1.0f;
            UInt8* p = &pixels[(static_cast<size_t>(y) * kSize + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<UInt8>(alpha * 255.0f);
        }
    return pixels;
}

void BM_OutlineAndTessellate256(benchmark::State& state)
{
    const std::vector<UInt8> pixels = MakeSprite();
    dynamic_array<Vector2f> vertices;
    dynamic_array<UInt16> indices;
    for (auto _ : state)
    {
        SpriteOutlineGenerator generator;
        generator.Generate(pixels.data(), kSize, kSize, 0, true, 1, 1, -1.0f, 1.0f);
        TessellateOutlines(generator.GetOutlines(), vertices, indices, true);
        benchmark::DoNotOptimize(indices.size());
    }
}
BENCHMARK(BM_OutlineAndTessellate256)->Unit(benchmark::kMicrosecond);

void BM_AlphaPass256(benchmark::State& state)
{
    const std::vector<UInt8> pixels = MakeSprite();
    for (auto _ : state)
    {
        int opaque = 0;
        for (size_t i = 3; i < pixels.size(); i += 4)
            opaque += pixels[i] > 0;
        benchmark::DoNotOptimize(opaque);
    }
}
BENCHMARK(BM_AlphaPass256)->Unit(benchmark::kMicrosecond);
} // namespace spriteoutlinebench
