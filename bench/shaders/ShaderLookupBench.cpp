// 100k property lookups through a material sheet and a global sheet (the
// order a pass applies them) against reading the same values from a flat
// array indexed by property id, in the same run, so results read as a ratio.
//   ./build/bench/bench_shaders --benchmark_filter=Lookup --benchmark_min_time=0.5

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace shader_lookup_bench
{
constexpr int kLookups = 100000;

// A material of 16 floats, 16 vectors and 4 textures (with companions), a
// global sheet of 32 vectors; the queries hit both and miss some.
struct LookupFixture
{
    LookupFixture()
    {
        FastPropertyName::InitializeNameTable();
        char name[32];
        for (int i = 0; i < 16; ++i)
        {
            snprintf(name, sizeof(name), "_Float%d", i);
            material.SetFloat(FastPropertyName(name), float(i));
            snprintf(name, sizeof(name), "_Vector%d", i);
            material.SetVector(FastPropertyName(name), Vector4f(float(i), 0, 0, 1));
        }
        for (int i = 0; i < 4; ++i)
        {
            snprintf(name, sizeof(name), "_Tex%d", i);
            material.SetTexture(FastPropertyName(name), nullptr);
        }
        for (int i = 0; i < 32; ++i)
        {
            snprintf(name, sizeof(name), "_Global%d", i);
            global.SetVector(FastPropertyName(name), Vector4f(float(i), 1, 1, 1));
        }
        const char* const prefixes[] = {"_Vector%d", "_Global%d", "_Missing%d"};
        SInt32 maxId = 0;
        for (int i = 0; i < 64; ++i)
        {
            snprintf(name, sizeof(name), prefixes[i % 3], i % 16);
            ids.push_back(FastPropertyName(name).index);
            maxId = ids.back() > maxId ? ids.back() : maxId;
        }
        flat.assign(size_t(maxId) + 1, Vector4f(0, 0, 0, 0));
        for (SInt32 id : ids)
        {
            const ShaderForm::PropertyLookupResult r = ShaderForm::FindVectorValue(&material, &global, id);
            flat[size_t(id)] = Vector4f(static_cast<const float*>(r.value));
        }
    }

    ShaderPropertySheet material;
    ShaderPropertySheet global;
    std::vector<SInt32> ids;
    std::vector<Vector4f> flat;
};

LookupFixture& Fixture()
{
    static LookupFixture fixture;
    return fixture;
}

void BM_LookupSheets(benchmark::State& state)
{
    LookupFixture& f = Fixture();
    for (auto _ : state)
    {
        float sum = 0;
        for (int i = 0; i < kLookups; ++i)
        {
            const ShaderForm::PropertyLookupResult r =
                ShaderForm::FindVectorValue(&f.material, &f.global, f.ids[size_t(i) & 63]);
            sum += static_cast<const float*>(r.value)[0];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kLookups);
}
BENCHMARK(BM_LookupSheets);

void BM_LookupFlatArrayBaseline(benchmark::State& state)
{
    LookupFixture& f = Fixture();
    for (auto _ : state)
    {
        float sum = 0;
        for (int i = 0; i < kLookups; ++i)
            sum += f.flat[size_t(f.ids[size_t(i) & 63])].x;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kLookups);
}
BENCHMARK(BM_LookupFlatArrayBaseline);
} // namespace shader_lookup_bench
