// Render-node preparation of 10 000 visible renderers taken from the renderer
// scene (queue sizing, job ranges, per-type flattening, compaction) against a
// plain loop copying the same per-renderer fields into an array, in the same
// run. Both report nodes per second, so the ratio reads directly
// (preparation / plain loop).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Runtime/Camera/PrepareRenderNodes.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/tests/PrepareTestRoutines.h"
#include "Runtime/Camera/tests/SceneTestRenderer.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/jobs/JobSystem.h"

namespace prepare_render_nodes_bench
{
// Times how fast visible renderers become render nodes, through the job-based preparation and
// through a direct loop. Both use one fixture, built on first use, which registers the flattening
// routines, fills a scene and marks every renderer as visible. Each iteration makes its node
// storage anew, so allocation is part of both figures.
constexpr int kRendererCount = 10000;

struct Fixture
{
    Fixture()
    {
        GetInitCleanupRegistry().RunInitializers();
        CreateJobQueue("Bench Jobs", "Worker Thread", 3);
        // Registered for type 1, the same type the renderers below are created with; the two
        // numbers must agree for preparation to find these routines.
        RegisterPrepareRenderNodesCallbacks(1, &scene_test::FlattenTransformMainThread,
                                            &scene_test::FlattenTransformRun, nullptr, nullptr);
        for (int i = 0; i < kRendererCount; ++i)
        {
            renderers.push_back(std::make_unique<scene_test::SceneTestRenderer>(1, &scene));
            renderers.back()->m_WorldMatrix.SetTranslate(Vector3f(float(i), 0, 0));
            // Comes after the matrix is set, so the scene state is refreshed from the final
            // position.
            renderers.back()->RefreshSceneState();
        }
        // Runs once all renderers exist, since the lists are to cover the full scene.
        scene.FillCullingLists(input);
        visible.resize(kRendererCount);
        for (int i = 0; i < kRendererCount; ++i)
            visible[size_t(i)] = i;
        // The list is the identity, 0 to 9999, and is sized before its address is taken; resizing
        // it later would leave this pointer dangling.
        output.visible[kCullingListDynamic] = visible.data();
        output.visibleCount[kCullingListDynamic] = kRendererCount;
    }

    // Declared before the renderers, which hold its address, so that they are destroyed first.
    RendererScene scene;
    std::vector<std::unique_ptr<scene_test::SceneTestRenderer>> renderers;
    SceneCullingInput input;
    SceneCullingOutput output;
    std::vector<int> visible;
};

Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

void BM_PrepareRenderNodesThroughScene(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    const RenderNodeVisibleLists lists = MakeVisibleLists(fixture.input, fixture.output);
    for (auto _ : state)
    {
        RenderNodeQueue queue;
        PrepareRenderNodes(lists, kPrepareFlattenLighting, queue);
        benchmark::DoNotOptimize(queue.nodes);
    }
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}
// Wall time is used because worker threads do part of the work, which the main thread's CPU time
// would miss.
BENCHMARK(BM_PrepareRenderNodesThroughScene)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PlainFieldCopyLoop(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    for (auto _ : state)
    {
        std::vector<RenderNode> nodes(kRendererCount);
        // Calls the flattening directly on one thread, with no queue, job or compaction.
        for (int i = 0; i < kRendererCount; ++i)
            fixture.renderers[size_t(i)]->FlattenTransformData(nodes[size_t(i)], 0.0f);
        benchmark::DoNotOptimize(nodes.data());
    }
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}
BENCHMARK(BM_PlainFieldCopyLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace prepare_render_nodes_bench
