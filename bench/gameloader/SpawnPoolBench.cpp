// 10,000 spawn/despawn pairs through a spawn pool against instantiating and
// destroying the same prefab, in the same run so the results read as a
// ratio (the pool's goal: at least 5 times faster).
//   ./build/bench/bench_gameloader --benchmark_filter=Pool --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include "Runtime/core/memory/MemorySystem.h"
#include "game/Loader/SpawnPool.h"
#include "game/Loader/SpawnPoolRegistry.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/ScriptWorld.h"

namespace spawn_pool_bench
{
constexpr int kPairs = 10000;

// A prefab of a parent with two children, and a pool holding it.
struct PoolWorld
{
    ScriptWorld scripting;
    DazazEngine::GameObject* prefab = nullptr;
    SpawnPool* pool = nullptr;

    PoolWorld()
    {
        // The player starts the memory system on its main thread before
        // anything else (temporary memory then comes from the thread's stack
        // allocator); so does this process, so that both sides pay what a
        // game pays.
        GetMemorySystem().InitializeMainThreadAllocators();
        ScriptWorld::StartRuntime("bench_gameloader");
        scripting.Start();
        prefab = ro2ded::New<DazazEngine::GameObject>(System::String::New("Spark"));
        for (const char* child : {"Glow", "Trail"})
            ro2ded::New<DazazEngine::GameObject>(System::String::New(child))
                ->get_transform()
                ->SetParent(prefab->get_transform(), false);
        pool = SpawnPools::Global()->Create(System::String::New("Bench"));
    }
};

PoolWorld& GetWorld()
{
    static PoolWorld world;
    return world;
}

void PoolSpawnDespawn(benchmark::State& state)
{
    PoolWorld& world = GetWorld();
    DazazEngine::Transform* prefab = world.prefab->get_transform();
    for (auto _ : state)
        for (int i = 0; i < kPairs; ++i)
        {
            DazazEngine::Transform* instance = world.pool->SpawnPrefab(prefab);
            benchmark::DoNotOptimize(instance);
            world.pool->Despawn(instance);
        }
    state.SetItemsProcessed(state.iterations() * kPairs);
}

void InstantiateDestroy(benchmark::State& state)
{
    PoolWorld& world = GetWorld();
    for (auto _ : state)
        for (int i = 0; i < kPairs; ++i)
        {
            auto* made = ro2ded::As<DazazEngine::GameObject>(DazazEngine::Object::ObjectInstantiateAt(
                world.prefab, DazazEngine::Vector3{0, 0, 0}, DazazEngine::Quaternion::identity()));
            benchmark::DoNotOptimize(made);
            DazazEngine::Object::DestroyImmediate(made, false);
        }
    state.SetItemsProcessed(state.iterations() * kPairs);
}

BENCHMARK(PoolSpawnDespawn)->Unit(benchmark::kMillisecond);
BENCHMARK(InstantiateDestroy)->Unit(benchmark::kMillisecond);
} // namespace spawn_pool_bench
