// Transform position get/set through the managed wrapper and its internal
// calls, GetScriptingWrapper of an already wrapped object and the null test
// of a live wrapper, against direct Transform calls and plain pointer reads
// and tests in the same run, so the results read as ratios.
//   ./build/bench/bench_engine --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/RegisterAllClasses.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "Runtime/scripting/ScriptingRuntime.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassRegistry.h"

namespace WrapperCallBenchDetail
{
// A scripting manager whose one assembly is the engine assembly.
class BenchAssemblyManager : public ScriptingManager
{
public:
    int GetAssemblyCount() const override { return 1; }
    ScriptingImagePtr GetAssemblyImage(int index) const override
    {
        return index == 0 ? ro2ded::OpenAssembly("DazazEngine.dll") : nullptr;
    }
};

struct World
{
    Transform* parent = nullptr;
    Transform* transform = nullptr;
    DazazEngine::Transform* managed = nullptr;

    World()
    {
        GetInitCleanupRegistry().RunInitializers();
        const char* argv[] = {"bench_engine"};
        InitializeScriptingRuntime("/nowhere/Managed", "/nowhere/Managed", 1, argv);
        ro2ded::OpenAssembly("DazazEngine.dll");
        InitializeObjectCore();
        TypeRegistry& registry = *GetTypeRegistry();
        RegisterAllClasses(registry);
        registry.BuildTypeIndices();
        GetMessageHandler().Initialize(&registry, Object::GetClassTypeRecord());
        registry.InitializeAllClasses();
        GetMessageHandler().ResolveCallbacks();
        SetScriptingManager(new BenchAssemblyManager());
        GetScriptingManager()->RebuildNativeTypeTables();
        parent = Make();
        transform = Make();
        transform->SetParent(parent, false);
        parent->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
        managed = static_cast<DazazEngine::Transform*>(GetScriptingWrapper(transform));
    }
    static Transform* Make()
    {
        GameObject* go =
            static_cast<GameObject*>(Object::CreateByType(TypeOf<GameObject>(), kInstanceIDNone, kMemBaseObject));
        Transform* t =
            static_cast<Transform*>(Object::CreateByType(TypeOf<Transform>(), kInstanceIDNone, kMemBaseObject));
        go->AddComponentInternal(t);
        go->Activate();
        return t;
    }
};

World& GetWorld()
{
    static World world;
    return world;
}

void ManagedGetPosition(benchmark::State& state)
{
    DazazEngine::Transform* managed = GetWorld().managed;
    for (auto _ : state)
        benchmark::DoNotOptimize(managed->TransformGetPosition());
}
void DirectGetPosition(benchmark::State& state)
{
    Transform* transform = GetWorld().transform;
    for (auto _ : state)
        benchmark::DoNotOptimize(transform->GetPosition());
}
void ManagedSetPosition(benchmark::State& state)
{
    DazazEngine::Transform* managed = GetWorld().managed;
    float x = 0.0f;
    for (auto _ : state)
        managed->TransformSetPosition(DazazEngine::Vector3{x += 1.0f, 0.0f, 0.0f});
}
void DirectSetPosition(benchmark::State& state)
{
    Transform* transform = GetWorld().transform;
    float x = 0.0f;
    for (auto _ : state)
        transform->SetPosition(Vector3f(x += 1.0f, 0.0f, 0.0f));
}
void WrapperOfWrappedObject(benchmark::State& state)
{
    // Read through a volatile like the plain read: the pointer load, the
    // cached wrapper's load and its test.
    Transform* volatile transform = GetWorld().transform;
    for (auto _ : state)
        benchmark::DoNotOptimize(GetScriptingWrapper(transform));
}
void PlainPointerRead(benchmark::State& state)
{
    Transform* volatile transform = GetWorld().transform;
    for (auto _ : state)
        benchmark::DoNotOptimize(transform->GetParent());
}

// The null test of a live wrapper (the managed conversion to bool) against
// testing a plain pointer for null.
void WrapperNullTest(benchmark::State& state)
{
    DazazEngine::Object* volatile wrapper = GetWorld().managed;
    for (auto _ : state)
        benchmark::DoNotOptimize(DazazEngine::Object::ObjectToBool(wrapper));
}
void PlainPointerNullTest(benchmark::State& state)
{
    Transform* volatile transform = GetWorld().transform;
    for (auto _ : state)
        benchmark::DoNotOptimize(transform != nullptr);
}

BENCHMARK(ManagedGetPosition);
BENCHMARK(DirectGetPosition);
BENCHMARK(ManagedSetPosition);
BENCHMARK(DirectSetPosition);
BENCHMARK(WrapperOfWrappedObject);
BENCHMARK(PlainPointerRead);
BENCHMARK(WrapperNullTest);
BENCHMARK(PlainPointerNullTest);
} // namespace WrapperCallBenchDetail
