// The item-array list's append and indexed read of a million floats against
// std::vector<float> in the same run (the goal: at least half its rate).
// From empty, both grow their arrays each round: the list's cost is then
// mostly the managed heap clearing fresh pages for large arrays. Refilled
// (Clear(false), as per-frame users do), only the list's own code is timed.
#include <benchmark/benchmark.h>

#include <vector>

#include "gamebase/GenericInstances/ItemArrayList.h"
#include "platform/ro2ded/Runtime.h"

namespace item_array_list_bench
{
constexpr int kItems = 1 << 20;

void EnsureRuntime()
{
    static bool started = ro2ded::InitializeRuntime("RO2DED Root Domain", "v2.0.50727") != nullptr;
    benchmark::DoNotOptimize(started);
}

void BM_ItemArrayListFloatAddAndRead(benchmark::State& state)
{
    EnsureRuntime();
    for (auto _ : state)
    {
        auto* list = ro2ded::New<ItemArrayList<float>>();
        for (int i = 0; i < kItems; ++i)
            list->Add(static_cast<float>(i));
        float sum = 0.0f;
        const float* items = list->Items->Data();
        for (int i = 0; i < list->Count; ++i)
            sum += items[i];
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ItemArrayListFloatAddAndRead);

void BM_StdVectorFloatAddAndRead(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::vector<float> list;
        for (int i = 0; i < kItems; ++i)
            list.push_back(static_cast<float>(i));
        float sum = 0.0f;
        const float* items = list.data();
        for (size_t i = 0; i < list.size(); ++i)
            sum += items[i];
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_StdVectorFloatAddAndRead);
void BM_ItemArrayListFloatRefill(benchmark::State& state)
{
    EnsureRuntime();
    auto* list = ro2ded::New<ItemArrayList<float>>();
    for (auto _ : state)
    {
        list->Clear(false);
        for (int i = 0; i < kItems; ++i)
            list->Add(static_cast<float>(i));
        float sum = 0.0f;
        const float* items = list->Items->Data();
        for (int i = 0; i < list->Count; ++i)
            sum += items[i];
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ItemArrayListFloatRefill);

void BM_StdVectorFloatRefill(benchmark::State& state)
{
    std::vector<float> list;
    for (auto _ : state)
    {
        list.clear();
        for (int i = 0; i < kItems; ++i)
            list.push_back(static_cast<float>(i));
        float sum = 0.0f;
        const float* items = list.data();
        for (size_t i = 0; i < list.size(); ++i)
            sum += items[i];
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_StdVectorFloatRefill);
} // namespace item_array_list_bench
