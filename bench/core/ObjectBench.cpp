// Object creation and destruction, and lookup by instance id, in objects per
// second; each with a plain-C++ reference in the same run (heap new/delete,
// std::unordered_map lookup) so that results read as ratios.
#include <benchmark/benchmark.h>

#include <mutex>
#include <random>
#include <unordered_map>
#include <vector>

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/object/TypeRegistry.h"

namespace
{
class BenchObject : public Object
{
    REGISTER_CLASS(BenchObject, Object);

public:
    BenchObject(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    int payload[4] = {};
};

// LiveObjects creates this class while the typed lookup asks for BenchObject, so the type test has
// to accept a derived class and not just an exact match.
class BenchDerivedObject : public BenchObject
{
    REGISTER_CLASS(BenchDerivedObject, BenchObject);

public:
    BenchDerivedObject(MemoryLabel label, ObjectCreationMode mode) : BenchObject(label, mode) {}
};

void SetUpObjectCore()
{
    static std::once_flag once;
    // The library may call a benchmark function several times while it settles on an iteration
    // count, and each benchmark here comes through this function. The flag keeps the allocators
    // and the two classes from being set up twice.
    std::call_once(once,
                   []()
                   {
                       GetMemorySystem().InitializeMainThreadAllocators();
                       GetInitCleanupRegistry().RunInitializers();
                       TypeRegistry& registry = *GetTypeRegistry();
                       registry.RegisterClass(MakeClassDescriptor<BenchObject>(9101, kClassFlagNone));
                       registry.RegisterClass(MakeClassDescriptor<BenchDerivedObject>(9102, kClassFlagNone));
                       // Runs after both registrations so that the indices cover both classes; a
                       // class added to these benchmarks has to be registered above this call.
                       registry.BuildTypeIndices();
                   });
}

void BM_ObjectCreateDelete(benchmark::State& state)
{
    SetUpObjectCore();
    // Fetched after the setup, which registers the class, and outside the loop, so the type lookup
    // is not timed.
    const TypeRecord* type = TypeOf<BenchObject>();
    for (auto _ : state)
    {
        Object* object = Object::CreateByType(type, kInstanceIDNone, kMemBaseObject);
        benchmark::DoNotOptimize(object);
        Object::Delete(object);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ObjectCreateDelete);

// Many live objects: creation and deletion also grow and shrink the map.
void BM_ObjectCreateThenDeleteMany(benchmark::State& state)
{
    SetUpObjectCore();
    const TypeRecord* type = TypeOf<BenchObject>();
    std::vector<Object*> objects(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
    {
        // All objects are created before the first is deleted, so the live count climbs to the
        // full argument, up to 100000, and falls back in each pass.
        for (Object*& object : objects)
            object = Object::CreateByType(type, kInstanceIDNone, kMemBaseObject);
        for (Object* object : objects)
            Object::Delete(object);
    }
    // One item is a creation together with its deletion: 10 passes over 1000 objects count as
    // 10000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ObjectCreateThenDeleteMany)->Arg(1000)->Arg(100000);

// Reference: the same allocation with the C++ heap and a plain counter.
void BM_ReferenceNewDelete(benchmark::State& state)
{
    // The reference still constructs an engine object, so it needs the same setup even though it
    // bypasses CreateByType and Object::Delete.
    SetUpObjectCore();
    int counter = 0;
    for (auto _ : state)
    {
        BenchObject* object = new BenchObject(kMemBaseObject, kCreateObjectDefault);
        benchmark::DoNotOptimize(object);
        counter -= 2;
        delete object;
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReferenceNewDelete);

// Owns the objects that the lookup benchmarks search for. It is built before the timed loop and
// destroyed after it, so neither creation nor deletion counts, and each id in lookupOrder stays
// valid while the loop runs.
struct LiveObjects
{
    std::vector<Object*> objects;
    std::vector<InstanceID> lookupOrder;

    // The count must be above zero, since the random pick takes a remainder by it.
    explicit LiveObjects(size_t count)
    {
        SetUpObjectCore();
        for (size_t i = 0; i < count; ++i)
            objects.push_back(Object::CreateByType(TypeOf<BenchDerivedObject>(), kInstanceIDNone, kMemBaseObject));
        // A fixed seed makes the engine lookup and the unordered_map reference visit the same
        // positions in the same order for a given count.
        std::mt19937 random(7);
        // Picks may repeat: 1000 objects are hit about four times each, while of 100000 at most
        // 4096 are touched. The number is a power of two because the benchmarks wrap their index
        // with the mask 4095.
        for (size_t i = 0; i < 4096; ++i)
            lookupOrder.push_back(objects[random() % count]->GetInstanceID());
    }
    ~LiveObjects()
    {
        for (Object* object : objects)
            Object::Delete(object);
    }
};

void BM_InstanceIDLookup(benchmark::State& state)
{
    LiveObjects live(static_cast<size_t>(state.range(0)));
    size_t i = 0;
    for (auto _ : state)
    {
        // The mask restarts the order without a division: i = 4095 reads the last entry and i =
        // 4096 reads entry 0 again.
        Object* object = PPtr<Object>::Dereference(live.lookupOrder[i++ & 4095]);
        benchmark::DoNotOptimize(object);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InstanceIDLookup)->Arg(1000)->Arg(100000);

// Typed dereference: lookup plus the class-range test.
void BM_TypedPPtrDereference(benchmark::State& state)
{
    LiveObjects live(static_cast<size_t>(state.range(0)));
    size_t i = 0;
    for (auto _ : state)
    {
        BenchObject* object = PPtr<BenchObject>::FromInstanceID(live.lookupOrder[i++ & 4095]).Get();
        benchmark::DoNotOptimize(object);
    }
    state.SetItemsProcessed(state.iterations());
}
// Uses the larger size of BM_InstanceIDLookup, so the gap between the two at 100000 shows what the
// typed access adds.
BENCHMARK(BM_TypedPPtrDereference)->Arg(100000);

// Reference: the standard library's hash map with the same keys.
void BM_ReferenceUnorderedMapLookup(benchmark::State& state)
{
    LiveObjects live(static_cast<size_t>(state.range(0)));
    std::unordered_map<InstanceID, Object*> map;
    // Filled before timing starts. The looked-up ids come from these same objects, so each find is
    // a hit.
    for (Object* object : live.objects)
        map.emplace(object->GetInstanceID(), object);
    size_t i = 0;
    for (auto _ : state)
    {
        auto it = map.find(live.lookupOrder[i++ & 4095]);
        benchmark::DoNotOptimize(it);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReferenceUnorderedMapLookup)->Arg(1000)->Arg(100000);
} // namespace
