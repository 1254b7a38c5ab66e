// Cloning a hierarchy of 1000 game objects with 3 components each (the
// Transform and two components with a value and a reference to the parent's
// component) against creating the same objects directly, with the same
// parenting and field values, in the same run. Items are game objects, so the
// ratio of items per second compares the two directly.
//   ./build/bench/bench_baseclasses --benchmark_filter=Clone --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/object/RegisterAllClasses.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/serialize/ObjectSerialize.h"

class CloneBenchComponent : public Dazaz::Component
{
    REGISTER_CLASS(CloneBenchComponent, Component);
    DECLARE_OBJECT_SERIALIZE()

public:
    CloneBenchComponent(MemoryLabel label, ObjectCreationMode mode) : Dazaz::Component(label, mode) {}
    SInt32 m_Value = 0;
    PPtr<Object> m_Link;
};

template <class TransferFunction> void CloneBenchComponent::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Value);
    TRANSFER(m_Link);
}
IMPLEMENT_OBJECT_SERIALIZE(CloneBenchComponent)
IMPLEMENT_REGISTER_CLASS(CloneBenchComponent, 9851, kClassFlagNone);

namespace CloneObjectBenchDetail
{
const int kObjectCount = 1000;
// Each node's parent is (i - 1) / kFanOut: a tree of depth 5.
const int kFanOut = 4;

void SetUpWorld()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    GetInitCleanupRegistry().RunInitializers();
    DestroyTypeRegistry();
    InitializeObjectCore();
    TypeRegistry& registry = *GetTypeRegistry();
    RegisterAllClasses(registry);
    registry.BuildTypeIndices();
    MessageHandler& handler = GetMessageHandler();
    handler.Initialize(&registry, Object::GetClassTypeRecord());
    registry.InitializeAllClasses();
    handler.ResolveCallbacks();
}

// The direct way: every object made, parented and filled one by one.
GameObject* BuildDirectly()
{
    std::vector<GameObject*> objects(kObjectCount);
    for (int i = 0; i < kObjectCount; ++i)
    {
        GameObject* go = CreateGameObjectWithTransform("Node");
        objects[i] = go;
        CloneBenchComponent* first =
            static_cast<CloneBenchComponent*>(AddComponentUnchecked(*go, TypeOf<CloneBenchComponent>()));
        CloneBenchComponent* second =
            static_cast<CloneBenchComponent*>(AddComponentUnchecked(*go, TypeOf<CloneBenchComponent>()));
        first->m_Value = i;
        second->m_Value = -i;
        second->m_Link = PPtr<Object>::FromInstanceID(first->GetInstanceID());
        if (i > 0)
        {
            GameObject* parent = objects[(i - 1) / kFanOut];
            go->GetTransform()->SetParent(parent->GetTransform(), false);
            first->m_Link = PPtr<Object>::FromInstanceID(parent->GetComponentAtIndex(1).GetInstanceID());
        }
    }
    return objects[0];
}

void BM_CreateHierarchyDirectly(benchmark::State& state)
{
    SetUpWorld();
    for (auto _ : state)
    {
        GameObject* root = BuildDirectly();
        state.PauseTiming();
        DestroyGameObjectHierarchy(*root);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(BM_CreateHierarchyDirectly)->Unit(benchmark::kMillisecond);

void BM_CloneHierarchy(benchmark::State& state)
{
    SetUpWorld();
    GameObject* source = BuildDirectly();
    for (auto _ : state)
    {
        Object* clone = CloneObject(*source);
        state.PauseTiming();
        if (clone != nullptr)
            DestroyGameObjectHierarchy(*static_cast<GameObject*>(clone));
        state.ResumeTiming();
    }
    DestroyGameObjectHierarchy(*source);
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(BM_CloneHierarchy)->Unit(benchmark::kMillisecond);
} // namespace CloneObjectBenchDetail
