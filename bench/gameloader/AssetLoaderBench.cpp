// 10,000 asset requests on a loaded bundle served through the asset loader
// (index lookup, loaded record, typed load) against the same loads made
// directly on the bundle, in the same run so the results read as a ratio.
//   ./build/bench/bench_gameloader --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "game/Loader/AssetLoader.h"
#include "managed/engine/AssetBundle.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/ScriptWorld.h"

namespace asset_loader_bench
{
constexpr int kRequests = 10000;
constexpr const char* kAssetKey = "assets/prefabs/hero.prefab";

// The scripting world, a bundle made in memory whose container names one
// game object, and a loader holding it as loaded under "heroes".
struct World
{
    ScriptWorld scripting;
    DazazEngine::AssetBundle* bundle = nullptr;
    AssetLoader* loader = nullptr;
    System::String* bundleName = nullptr;
    System::String* assetName = nullptr;
    System::Type* type = nullptr;

    World()
    {
        ScriptWorld::StartRuntime("bench_gameloader");
        scripting.Start();
        ::AssetBundle* native = static_cast<::AssetBundle*>(
            Object::CreateByType(::AssetBundle::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
        GameObject* hero = CreateGameObjectWithTransform("Hero");
        AssetInfo info;
        info.asset = PPtr<Object>(hero);
        native->m_Container.insert({core::string(kAssetKey), info});
        bundle = static_cast<DazazEngine::AssetBundle*>(GetScriptingWrapper(native));
        loader = ro2ded::New<AssetLoader>();
        loader->index = ro2ded::New<BundleIndex>();
        bundleName = System::String::New("heroes");
        auto* entry = ro2ded::New<BundleEntry>();
        entry->name = bundleName;
        loader->index->entries->set_Item(bundleName, entry);
        loader->RegisterLoadedBundle(bundleName, bundle);
        assetName = System::String::New(kAssetKey);
        type = System::Type::Of<DazazEngine::GameObject>();
    }
};

World& GetWorld()
{
    static World world;
    return world;
}

void LoaderLoadAsset(benchmark::State& state)
{
    World& world = GetWorld();
    for (auto _ : state)
        for (int i = 0; i < kRequests; ++i)
            benchmark::DoNotOptimize(world.loader->LoadAssetFromBundle(world.bundleName, world.assetName, world.type));
    state.SetItemsProcessed(state.iterations() * kRequests);
}

void DirectBundleLoadAsset(benchmark::State& state)
{
    World& world = GetWorld();
    for (auto _ : state)
        for (int i = 0; i < kRequests; ++i)
            benchmark::DoNotOptimize(world.bundle->AssetBundleLoadAsset(world.assetName, world.type));
    state.SetItemsProcessed(state.iterations() * kRequests);
}

BENCHMARK(LoaderLoadAsset)->Unit(benchmark::kMicrosecond);
BENCHMARK(DirectBundleLoadAsset)->Unit(benchmark::kMicrosecond);
} // namespace asset_loader_bench
