// The load-time checks of long lists, each at two lengths: a transform's
// stored child list, the checks of all those children through the load
// queue (each finds itself in its father's list), and a game object's
// component list. Each is checked in proportion, so ten times the entries
// cost about ten times as much (comparing every entry with the later ones,
// scanning the father's list per child, or erasing entries one at a time,
// makes it a hundred).
//   ./build/bench/bench_baseclasses --benchmark_filter='CheckConsistency|ChildChecks'

#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/GameObject.h"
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

// A father listing its children last to first, and the load queue checking
// the father and every child.
void BM_TransformChildChecksAtLoad(benchmark::State& state)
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
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*parent);
    for (Transform* child : children)
        queue.Add(*child);
    Transform::TransformComList& list = parent->GetChildrenInternal();
    for (auto _ : state)
    {
        state.PauseTiming();
        list.assign(children.rbegin(), children.rend());
        state.ResumeTiming();
        queue.CheckConsistency();
        benchmark::DoNotOptimize(list.size());
    }
    state.SetItemsProcessed(state.iterations() * count);
    list.clear();
    for (Transform* child : children)
        Object::Delete(child);
    Object::Delete(parent);
}

BENCHMARK(BM_TransformChildChecksAtLoad)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A game object listing a transform and many components, each once.
void BM_GameObjectCheckConsistency(benchmark::State& state)
{
    CloneObjectBenchDetail::SetUpWorld();
    const int count = static_cast<int>(state.range(0));
    GameObject* go =
        static_cast<GameObject*>(Object::CreateByType(TypeOf<GameObject>(), kInstanceIDNone, kMemBaseObject));
    go->Reset();
    std::vector<Object*> components{MakeLoadedTransform()};
    for (int i = 0; i < count; ++i)
    {
        components.push_back(Object::CreateByType(TypeOf<Dazaz::Component>(), kInstanceIDNone, kMemBaseObject));
        components.back()->Reset();
    }
    for (Object* component : components)
        go->AddComponentInternal(static_cast<Dazaz::Component*>(component));
    for (auto _ : state)
    {
        go->CheckConsistency();
        benchmark::DoNotOptimize(go->GetComponentCount());
    }
    state.SetItemsProcessed(state.iterations() * count);
    // The game object first: it unlinks its components in one pass.
    Object::Delete(go);
    for (Object* component : components)
        Object::Delete(component);
}

BENCHMARK(BM_GameObjectCheckConsistency)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
} // namespace TransformCheckBenchDetail
