// Resources.Load of 1,000 stored paths through the internal call a script
// uses, against the resource table's own lookup of the same paths, in the
// same run so the results read as ratios.
//   ./build/bench/bench_mono --benchmark_filter=ResourcesLoad --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "platform/ro2ded/InternalCalls.h"

namespace ScriptUpdateBenchDetail
{
struct World;
World& GetWorld();
} // namespace ScriptUpdateBenchDetail

namespace ResourcesLoadBenchDetail
{
constexpr int kPathCount = 1000;

struct Table
{
    ResourceManager* table = nullptr;
    std::vector<core::string> paths;
    std::vector<ScriptingStringPtr> managedPaths;
    ScriptingObjectPtr gameObjectType = nullptr;

    Table()
    {
        ScriptUpdateBenchDetail::GetWorld();
        table = static_cast<ResourceManager*>(
            Object::CreateByType(::TypeOf<ResourceManager>(), kInstanceIDNone, kMemBaseObject));
        SetManagerPtrInContext(kResourceManager, table);
        gameObjectType = GetScriptingTypeObject(GetScriptingClassForNativeType(::TypeOf<GameObject>()));
        for (int i = 0; i < kPathCount; ++i)
        {
            const core::string path = FormatString("items/group%d/item%d", i % 10, i);
            GameObject* go = CreateGameObjectWithTransform("stored");
            table->AddResource(path, PPtr<Object>(go));
            paths.push_back(path);
            // Scripts write the paths with their own case and separators.
            managedPaths.push_back(NewScriptingString(FormatString("Items\\Group%d\\Item%d", i % 10, i).c_str()));
        }
    }
};

Table& GetTable()
{
    static Table table;
    return table;
}

void ResourcesLoadThroughInternalCall(benchmark::State& state)
{
    Table& table = GetTable();
    static ro2ded::InternalCall<ScriptingObjectPtr(ScriptingStringPtr, ScriptingObjectPtr)> load(
        "DazazEngine.Resources::Load(System.String,System.Type)");
    for (auto _ : state)
    {
        for (ScriptingStringPtr path : table.managedPaths)
            benchmark::DoNotOptimize(load(path, table.gameObjectType));
    }
    state.SetItemsProcessed(state.iterations() * kPathCount);
}

// The table's own answer: the range of the lower-case path, its object
// dereferenced and its wrapper taken.
void ResourcesLoadTableLookupInCpp(benchmark::State& state)
{
    Table& table = GetTable();
    for (auto _ : state)
    {
        for (const core::string& path : table.paths)
        {
            const ResourceManager::Range range = table.table->GetPathRange(path);
            Object* object = range.first != range.second ? static_cast<Object*>(range.first->second) : nullptr;
            benchmark::DoNotOptimize(GetScriptingWrapper(object));
        }
    }
    state.SetItemsProcessed(state.iterations() * kPathCount);
}

BENCHMARK(ResourcesLoadThroughInternalCall);
BENCHMARK(ResourcesLoadTableLookupInCpp);
} // namespace ResourcesLoadBenchDetail
