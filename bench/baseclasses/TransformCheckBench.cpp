// The load-time check of a transform whose stored child list is long, at two
// lengths: the list is checked in one pass, so ten times the children cost
// about ten times as much (comparing every entry with the later ones, or
// erasing them one at a time, makes it a hundred).
//   ./build/bench/bench_baseclasses --benchmark_filter=TransformCheckConsistency

#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/object/TypeRegistry.h"

namespace CloneObjectBenchDetail
{
void SetUpWorld();
}

namespace TransformCheckBenchDetail
{
Transform* MakeLoadedTransform()
{
    Object* created = Object::CreateByType(TypeOf<Transform>(), kInstanceIDNone, kMemBaseObject);
    created->Reset();
    return static_cast<Transform*>(created);
}

// A parent listing its children in stored order, each once, with one missing
// entry and one child listed twice at the end (so every rule has work).
void BM_TransformCheckConsistency(benchmark::State& state)
{
    CloneObjectBenchDetail::SetUpWorld();
    const int count = static_cast<int>(state.range(0));
    Transform* parent = MakeLoadedTransform();
    std::vector<Transform*> children;
    for (int i = 0; i < count; ++i)
    {
        Transform* child = MakeLoadedTransform();
        child->SetParentInternal(parent);
        children.push_back(child);
    }
    Transform::TransformComList& list = parent->GetChildrenInternal();
    for (auto _ : state)
    {
        state.PauseTiming();
        list.assign(children.begin(), children.end());
        list.push_back(nullptr);
        list.push_back(children.front());
        state.ResumeTiming();
        parent->CheckConsistency();
        benchmark::DoNotOptimize(list.size());
    }
    state.SetItemsProcessed(state.iterations() * count);
    list.clear();
    for (Transform* child : children)
        Object::Delete(child);
    Object::Delete(parent);
}

BENCHMARK(BM_TransformCheckConsistency)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
} // namespace TransformCheckBenchDetail
