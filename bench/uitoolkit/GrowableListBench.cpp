// Refilling a growable list of 10,000 vertex positions after Clear (its
// storage kept, as the geometry rebuilds do every frame) against a
// std::vector's push_back and clear.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/Runtime.h"
#include "plugins/UIToolkit/GrowableList.h"

namespace growable_list_bench
{
// Times two containers taking the same 10,000 appends and one clear per iteration, one a managed
// list and the other a std::vector. Both live outside the timed loop, so storage grown in the
// first pass is there for later ones. The managed list needs the runtime, so its benchmark calls
// EnsureRuntime first.
constexpr int kItems = 10000;

void EnsureRuntime()
{
    // The static initialiser runs once, however often the benchmark function is entered; later
    // calls only test the stored result.
    static bool started = ro2ded::InitializeRuntime("RO2DED Root Domain", "v2.0.50727") != nullptr;
    if (!started)
        abort();
}

void BM_GrowableListAddClear(benchmark::State& state)
{
    EnsureRuntime();
    GrowableList<DazazEngine::Vector3>* list = ro2ded::New<GrowableList<DazazEngine::Vector3>>();
    for (auto _ : state)
    {
        for (int i = 0; i < kItems; ++i)
            list->Add(DazazEngine::Vector3{static_cast<float>(i), 1.0f, 2.0f});
        // The buffer is exposed before Clear, while it still holds the items.
        benchmark::DoNotOptimize(list->buffer->Data());
        list->Clear();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_GrowableListAddClear);

void BM_StdVectorPushBackClear(benchmark::State& state)
{
    std::vector<DazazEngine::Vector3> list;
    for (auto _ : state)
    {
        for (int i = 0; i < kItems; ++i)
            list.push_back(DazazEngine::Vector3{static_cast<float>(i), 1.0f, 2.0f});
        benchmark::DoNotOptimize(list.data());
        list.clear();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_StdVectorPushBackClear);
} // namespace growable_list_bench
