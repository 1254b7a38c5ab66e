// GetComponent by type on 10,000 game objects through the internal calls a
// script uses, against walking the same component lists in C++, in the same
// run so the results read as ratios.
//   ./build/bench/bench_mono --benchmark_filter=GetComponent --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace ScriptUpdateBenchDetail
{
// The runtime, the engine classes and the scripting manager (started once
// for the whole executable).
struct World;
World& GetWorld();
} // namespace ScriptUpdateBenchDetail

namespace ComponentQueryBenchDetail
{
// Also the item count per iteration in the four benchmarks, so a reported item is one query on one
// game object.
constexpr int kObjectCount = 10000;

// An empty script class. It has its own identity but no behaviour, so a query for it measures the
// search and nothing the script does.
struct Marker : DazazEngine::MonoBehaviour
{
    static void DefineClass(ro2ded::ClassBuilder<Marker>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "Marker").Parent<DazazEngine::MonoBehaviour>();
    }
};

// The data the four benchmarks share. Entry i of natives and entry i of wrappers stand for the
// same game object, so the C++ walks and the internal calls query the same objects in the same
// order.
struct Objects
{
    std::vector<GameObject*> natives;
    std::vector<ScriptingObjectPtr> wrappers;
    ScriptingObjectPtr markerType = nullptr;
    ScriptingObjectPtr transformType = nullptr;
    ScriptingClassPtr markerClass = nullptr;

    // The world has to be up before classes and type objects are looked up. Both type objects are
    // fetched once here, so the timed loops pay for the query and not for finding the type.
    Objects()
    {
        ScriptUpdateBenchDetail::GetWorld();
        markerClass = ro2ded::ClassOf<Marker>();
        markerType = GetScriptingTypeObject(markerClass);
        transformType = GetScriptingTypeObject(GetScriptingClassForNativeType(::TypeOf<Transform>()));
        for (int i = 0; i < kObjectCount; ++i)
        {
            GameObject* go = CreateGameObjectWithTransform("queried");
            AddComponentByScriptingType(*go, markerType);
            natives.push_back(go);
            wrappers.push_back(GetScriptingWrapper(go));
        }
    }
};

Objects& GetObjects()
{
    // Built by whichever benchmark runs first, ahead of its timed loop, and then reused by the
    // others.
    static Objects objects;
    return objects;
}

void GetComponentScriptClassThroughInternalCall(benchmark::State& state)
{
    Objects& objects = GetObjects();
    // Static, so the call is constructed once even when the benchmark function is entered several
    // times, and outside the timed loop.
    static ro2ded::InternalCall<ScriptingObjectPtr(ScriptingObjectPtr, ScriptingObjectPtr)> getComponent(
        "DazazEngine.GameObject::GetComponent(System.Type)");
    for (auto _ : state)
    {
        for (ScriptingObjectPtr go : objects.wrappers)
            benchmark::DoNotOptimize(getComponent(go, objects.markerType));
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}

// The answer comes back through memory instead of a return value: the call receives a pointer and
// the loop reads the result from the slot next to it.
void GetComponentEngineTypeThroughFastPath(benchmark::State& state)
{
    Objects& objects = GetObjects();
    static ro2ded::InternalCall<void(ScriptingObjectPtr, ScriptingObjectPtr, void*)> fastPath(
        "DazazEngine.GameObject::GetComponentFastPath(System.Type,System.IntPtr)");
    struct
    {
        ScriptingObjectPtr result;
    } slot{};
    for (auto _ : state)
    {
        for (ScriptingObjectPtr go : objects.wrappers)
        {
            // The pointer passed is one past the slot, so the result is expected directly below
            // that address: with 8-byte pointers, at the address minus 8. The struct must
            // therefore end with the result field; a field added after it would shift the place
            // that is read.
            fastPath(go, objects.transformType, &slot + 1);
            benchmark::DoNotOptimize(slot.result);
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}

// The same answers without the scripting layer: the component lists walked
// in C++, the wrapper read from the found component.
void GetComponentScriptClassWalkingListsInCpp(benchmark::State& state)
{
    Objects& objects = GetObjects();
    const TypeRecord* behaviourType = ::TypeOf<MonoBehaviour>();
    for (auto _ : state)
    {
        for (GameObject* go : objects.natives)
        {
            ScriptingObjectPtr found = nullptr;
            for (int i = 0; i < go->GetComponentCount(); ++i)
            {
                // This filter is what makes the static_cast below valid: a Transform in the list
                // is skipped before it could be treated as a MonoBehaviour.
                if (!behaviourType->ContainsRuntimeTypeIndex(static_cast<UInt32>(go->GetComponentTypeIndexAtIndex(i))))
                    continue;
                MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(go->GetComponentPtrAtIndex(i));
                // Classes are compared by identity, so a script derived from Marker would not
                // match. That is enough here, where the objects get Marker itself.
                if (behaviour->GetScriptClass() == objects.markerClass)
                {
                    found = GetScriptingWrapper(behaviour);
                    break;
                }
            }
            benchmark::DoNotOptimize(found);
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}

// The engine type needs no check of the script class, so a single query by type replaces the
// hand-written walk above.
void GetComponentEngineTypeWalkingListsInCpp(benchmark::State& state)
{
    Objects& objects = GetObjects();
    const TypeRecord* transformType = ::TypeOf<Transform>();
    for (auto _ : state)
    {
        for (GameObject* go : objects.natives)
            benchmark::DoNotOptimize(GetScriptingWrapper(go->QueryComponentByType(transformType)));
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}

// Each C++ walk is registered just before its scripted counterpart, which puts the two results to
// be compared on neighbouring lines.
BENCHMARK(GetComponentScriptClassWalkingListsInCpp)->Unit(benchmark::kMillisecond);
BENCHMARK(GetComponentScriptClassThroughInternalCall)->Unit(benchmark::kMillisecond);
BENCHMARK(GetComponentEngineTypeWalkingListsInCpp)->Unit(benchmark::kMillisecond);
BENCHMARK(GetComponentEngineTypeThroughFastPath)->Unit(benchmark::kMillisecond);
} // namespace ComponentQueryBenchDetail
