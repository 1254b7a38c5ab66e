// One frame of Update calls to 10,000 script components three ways: through
// the behaviour manager and the class's method cache, by name through
// SendMessage, and by invoking the same managed method through its method
// record, in the same run so the results read as ratios.
//   ./build/bench/bench_mono --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingInvoke.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/RegisterAllClasses.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/scripting/ManagedInvocation.h"
#include "Runtime/scripting/MonoManager.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "Runtime/scripting/ScriptingRuntime.h"
#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"

namespace ScriptUpdateBenchDetail
{
// Starts the engine and scripting runtime once, fills a shared World with game objects that each
// carry one Counter, and has three benchmarks call Update on that same population. The first
// GetWorld call does all of the startup, so each benchmark makes it before its timed loop. World
// keeps the game objects for the message path and the behaviours for the direct path; the manager
// path reads neither list.
constexpr int kBehaviourCount = 10000;

// Update does two increments and nothing else, so the measured time is mostly the cost of reaching
// it.
struct Counter : DazazEngine::MonoBehaviour
{
    // Shared by all instances and not registered as a managed field, unlike m_Ticks.
    static inline int64_t s_Calls = 0;
    int32_t m_Ticks = 0;
    void Update()
    {
        ++m_Ticks;
        ++s_Calls;
    }
    // The assembly name here matches the one World registers and lists for the manager, and the
    // method name is the string that SendMessageByName passes.
    static void DefineClass(ro2ded::ClassBuilder<Counter>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "Counter")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("m_Ticks", &Counter::m_Ticks)
            .Method("Update", &Counter::Update);
    }
};

void DefineBenchAssembly()
{
    ro2ded::DefineClasses<Counter>();
}

// Both lists are filled in the same loop, so entry i of one belongs to entry i of the other.
struct World
{
    std::vector<GameObject*> objects;
    std::vector<MonoBehaviour*> behaviours;

    World()
    {
        GetInitCleanupRegistry().RunInitializers();
        const char* argv[] = {"bench_mono"};
        InitializeScriptingRuntime("/nowhere/Managed", "/nowhere/Managed", 1, argv);
        ro2ded::RegisterAssembly("Assembly-CSharp.dll", &DefineBenchAssembly);
        InitializeObjectCore();
        TypeRegistry& registry = *GetTypeRegistry();
        RegisterAllClasses(registry);
        // Type indices are built only after all classes are registered, and the message handler is
        // set up from the same registry before callbacks are resolved.
        registry.BuildTypeIndices();
        GetMessageHandler().Initialize(&registry, Object::GetClassTypeRecord());
        registry.InitializeAllClasses();
        GetMessageHandler().ResolveCallbacks();
        MonoManager* manager = new MonoManager();
        SetScriptingManager(manager);
        dynamic_array<core::string> names(kMemTempAlloc);
        names.push_back(core::string("DazazEngine.dll"));
        names.push_back(core::string("Assembly-CSharp.dll"));
        manager->SetAssemblyNames(names);
        manager->AwakeAfterLoad();
        manager->RebuildNativeTypeTables();
        // Looked up once, after the manager has taken in the assembly names, and reused for each
        // component added.
        ScriptingObjectPtr type = GetScriptingTypeObject(ro2ded::ClassOf<Counter>());
        for (int i = 0; i < kBehaviourCount; ++i)
        {
            GameObject* go = CreateGameObjectWithTransform("counter");
            objects.push_back(go);
            behaviours.push_back(GetNativeOrNull<MonoBehaviour>(AddComponentByScriptingType(*go, type)));
        }
    }
};

// Has external linkage because UIEventDispatchBench.cpp declares it too and relies on the same
// startup.
World& GetWorld()
{
    static World world;
    return world;
}

void UpdateThroughMethodCache(benchmark::State& state)
{
    // Builds the world outside the timed loop.
    GetWorld();
    for (auto _ : state)
        GetBehaviourManager().UpdateAll();
    state.SetItemsProcessed(state.iterations() * kBehaviourCount);
}

void SendMessageByName(benchmark::State& state)
{
    World& world = GetWorld();
    for (auto _ : state)
    {
        for (GameObject* go : world.objects)
            benchmark::DoNotOptimize(ScriptingSendMessage(*go, "Update", nullptr));
    }
    state.SetItemsProcessed(state.iterations() * kBehaviourCount);
}

void DirectMethodRecordInvoke(benchmark::State& state)
{
    World& world = GetWorld();
    // One lookup serves the whole loop because each behaviour is a Counter.
    const ScriptingMethodPtr method = world.behaviours[0]->GetMethod(kUpdateSlot).method;
    for (auto _ : state)
    {
        for (MonoBehaviour* behaviour : world.behaviours)
        {
            // Built anew for each call, so its construction is part of the measured time.
            ManagedInvocation invocation(behaviour->GetInstance(), method);
            benchmark::DoNotOptimize(invocation.Invoke(nullptr));
        }
    }
    state.SetItemsProcessed(state.iterations() * kBehaviourCount);
}

BENCHMARK(DirectMethodRecordInvoke)->Unit(benchmark::kMillisecond);
BENCHMARK(UpdateThroughMethodCache)->Unit(benchmark::kMillisecond);
BENCHMARK(SendMessageByName)->Unit(benchmark::kMillisecond);
} // namespace ScriptUpdateBenchDetail
