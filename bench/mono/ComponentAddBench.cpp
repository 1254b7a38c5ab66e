// Script components added to one game object through the road a script's
// AddComponent takes, at two counts: the cost of an add must not grow with
// the components already there, so ten times the count costs about ten times
// as much (a list walked per add makes it a hundred).
//   ./build/bench/bench_mono --benchmark_filter=AddScriptComponents

#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassBuilder.h"

namespace ScriptUpdateBenchDetail
{
struct World;
World& GetWorld();
} // namespace ScriptUpdateBenchDetail

namespace ComponentAddBenchDetail
{
// Handles a message of the game object's mask, as collision handlers do.
struct Crowd : DazazEngine::MonoBehaviour
{
    void OnCollisionStay() {}
    static void DefineClass(ro2ded::ClassBuilder<Crowd>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "CrowdBenchScript")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("OnCollisionStay", &Crowd::OnCollisionStay);
    }
};

void AddScriptComponents(benchmark::State& state)
{
    ScriptUpdateBenchDetail::GetWorld();
    const ScriptingObjectPtr type = GetScriptingTypeObject(ro2ded::ClassOf<Crowd>());
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        GameObject* go = CreateGameObjectWithTransform("crowd");
        for (int i = 0; i < count; ++i)
            benchmark::DoNotOptimize(AddComponentByScriptingType(*go, type));
        state.PauseTiming();
        DestroyObjectChecked(go, false);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(AddScriptComponents)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
} // namespace ComponentAddBenchDetail
