// Four-bone skinning of 100k vertices with normals and tangents: the kernel
// against a plain scalar loop doing the same arithmetic in the same run.
//   ./build/bench/bench_gfxdevice --benchmark_filter=Skin --benchmark_min_time=0.5

#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/GfxDevice/SkinningKernels.h"

namespace SkinningBenchDetail
{
// Skins the same 100,000 vertices in two ways, once through SkinVertices4BonesNormalTangent and
// once through an inline scalar loop. Both benchmarks take bones, source vertices and influences
// from one Data object, built on first use, and write to its dst. They count vertices as items, so
// the two items-per-second figures divide directly.
const int kVertices = 100000;
const int kBones = 32;

// A bone takes 16 floats, with its translation in elements 12 to 14. A vertex takes 10: position,
// normal, tangent, then one float that the scalar loop copies unchanged.
struct Data
{
    std::vector<float> bones, src, dst;
    std::vector<BoneInfluence4> influences;
    Data() : bones(kBones * 16), src(size_t(kVertices) * 10), dst(size_t(kVertices) * 10), influences(kVertices)
    {
        for (size_t i = 0; i < bones.size(); ++i)
            bones[i] = float(i % 7) * 0.1f;
        for (size_t i = 0; i < src.size(); ++i)
            src[i] = float(i % 13) * 0.3f;
        // The weights add up to 1, and the modulo keeps the indices inside the 32 bones: vertex 30
        // uses bones 30, 1, 5 and 9.
        for (int v = 0; v < kVertices; ++v)
            influences[size_t(v)] = {
                {0.4f, 0.3f, 0.2f, 0.1f},
                {UInt32(v % kBones), UInt32((v + 3) % kBones), UInt32((v + 7) % kBones), UInt32((v + 11) % kBones)}};
    }
};

Data& Get()
{
    static Data data;
    return data;
}

void BM_SkinKernel4BonesNormalTangent(benchmark::State& state)
{
    Data& d = Get();
    for (auto _ : state)
    {
        SkinVertices4BonesNormalTangent(d.bones.data(), d.src.data(), d.src.data() + d.src.size(), d.influences.data(),
                                        d.dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_SkinKernel4BonesNormalTangent);

void BM_SkinScalarLoop4BonesNormalTangent(benchmark::State& state)
{
    Data& d = Get();
    for (auto _ : state)
    {
        for (int v = 0; v < kVertices; ++v)
        {
            const BoneInfluence4& inf = d.influences[size_t(v)];
            float m[16] = {};
            // The four matrices are blended first, so each vertex is then transformed once, not
            // four times.
            for (int b = 0; b < 4; ++b)
                for (int k = 0; k < 16; ++k)
                    m[k] += d.bones[inf.boneIndex[b] * 16 + size_t(k)] * inf.weight[b];
            const float* s = &d.src[size_t(v) * 10];
            float* o = &d.dst[size_t(v) * 10];
            for (int r = 0; r < 3; ++r)
            {
                o[r] = m[r] * s[0] + m[4 + r] * s[1] + m[8 + r] * s[2] + m[12 + r];
                // Normals and tangents are directions, so the translation in m[12 + r] is left
                // out.
                o[3 + r] = m[r] * s[3] + m[4 + r] * s[4] + m[8 + r] * s[5];
                o[6 + r] = m[r] * s[6] + m[4 + r] * s[7] + m[8 + r] * s[8];
            }
            o[9] = s[9];
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_SkinScalarLoop4BonesNormalTangent);
} // namespace SkinningBenchDetail
