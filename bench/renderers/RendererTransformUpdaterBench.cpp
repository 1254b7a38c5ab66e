// The renderer-transform step over 100k mesh renderers (1000 parents with 100
// children each, every transform marked changed before each pass): world
// matrices and bounds gathered and written in jobs, against a plain loop
// computing the same matrices and bounds in the same run, so results read as
// ratios.
//   ./build/bench/bench_renderers --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/BaseClasses/transform/TransformQueries.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/RendererTransformUpdater.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "tests/support/ObjectWorld.h"

namespace renderer_transform_updater_bench
{
// Builds one hierarchy of renderers on first use and times two ways of bringing their world bounds
// up to date. The engine's pass works from change marks, which are set again outside the timing
// before each pass. The plain loop reads the same transforms through stored handles and writes
// into arrays of its own, on the calling thread alone. Both report renderers per second, so their
// rates compare directly.
constexpr int kParentCount = 1000;
constexpr int kChildrenPerParent = 100;
constexpr int kRendererCount = kParentCount * kChildrenPerParent;

// Attaches the transform before anything uses it, and parents before setting the local position
// and rotation, so those values are relative to the parent. A null parent leaves the object a
// root.
GameObject* MakeObject(Transform* parent, const Vector3f& position)
{
    GameObject* go = CreateObject<GameObject>();
    Transform* transform = CreateObject<Transform>();
    go->AddComponentInternal(transform);
    if (parent != nullptr)
        transform->SetParent(parent, false);
    transform->SetLocalPosition(position);
    // A turn of 30 degrees about y, since 0.2588 is the sine of 15 degrees. A child adds its own
    // turn to its parent's and ends at 60 degrees, so its bounds are not aligned with the world
    // axes.
    transform->SetLocalRotation(Quaternionf(0.0f, 0.2588190f, 0.0f, 0.9659258f));
    go->Activate();
    return go;
}

struct Fixture
{
    Fixture()
    {
        // The object world has to be running before the first CreateObject below.
        StartObjectWorld([](TypeRegistry&) {});
        CreateJobQueue("Bench Jobs", "Worker Thread", 3);
        for (int p = 0; p < kParentCount; ++p)
        {
            GameObject* parent = MakeObject(nullptr, Vector3f(float(p), 0, 0));
            for (int c = 0; c < kChildrenPerParent; ++c)
            {
                GameObject* child = MakeObject(parent->GetTransform(), Vector3f(0, float(c), 1));
                MeshRenderer* renderer = CreateObject<MeshRenderer>();
                child->AddComponentInternal(renderer);
                renderer->m_LocalAABB = AABB(Vector3f(0.5f, 0, 0), Vector3f(1, 2, 3));
                renderers.push_back(renderer);
            }
        }
        // Handles are taken once the hierarchies have stopped growing.
        for (MeshRenderer* renderer : renderers)
            accesses.push_back(renderer->GetGameObject().GetTransform()->GetTransformAccess());
        // Sized up front so the plain loop never allocates while it is timed.
        matrices.resize(kRendererCount);
        bounds.resize(kRendererCount);
    }

    void MarkAllChanged()
    {
        RendererTransformUpdater& updater = GetRendererTransformUpdater();
        for (MeshRenderer* renderer : renderers)
            updater.MarkTransformChanged(*renderer);
    }

    std::vector<MeshRenderer*> renderers;
    std::vector<TransformAccess> accesses;
    std::vector<Matrix4x4f> matrices;
    std::vector<AABB> bounds;
};

Fixture& GetFixture()
{
    // One fixture serves both benchmarks; the static also keeps the object world and the job queue
    // from being started twice.
    static Fixture fixture;
    return fixture;
}

void BM_RendererTransformUpdaterUpdateAll(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    RendererScene& scene = *GetRendererScene();
    for (auto _ : state)
    {
        // Marking 100,000 renderers is preparation, so the clock stands still for it.
        state.PauseTiming();
        fixture.MarkAllChanged();
        state.ResumeTiming();
        GetRendererTransformUpdater().UpdateAll(&scene);
    }
    benchmark::DoNotOptimize(scene.GetBounds());
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}
// Wall-clock time is reported because work done on job threads would not show in the calling
// thread's CPU time.
BENCHMARK(BM_RendererTransformUpdaterUpdateAll)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PlainMatrixAndBoundsLoop(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    for (auto _ : state)
    {
        for (int i = 0; i < kRendererCount; ++i)
        {
            Matrix4x4f& world = fixture.matrices[size_t(i)];
            GetLocalToWorldMatrix(fixture.accesses[size_t(i)], world);
            const AABB& local = fixture.renderers[size_t(i)]->m_LocalAABB;
            AABB& out = fixture.bounds[size_t(i)];
            out.m_Center = world.MultiplyPoint3(local.m_Center);
            // Absolute matrix entries give the smallest axis-aligned box around the rotated one.
            // For a child at 60 degrees with extents (1, 2, 3), x becomes 0.5 * 1 + 0.866 * 3 =
            // 3.1, y stays 2 and z becomes 0.866 * 1 + 0.5 * 3 = 2.37.
            for (int row = 0; row < 3; ++row)
                out.m_Extent[row] = std::fabs(world.Get(row, 0)) * local.m_Extent.x +
                                    std::fabs(world.Get(row, 1)) * local.m_Extent.y +
                                    std::fabs(world.Get(row, 2)) * local.m_Extent.z;
        }
        benchmark::DoNotOptimize(fixture.bounds.data());
    }
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}
BENCHMARK(BM_PlainMatrixAndBoundsLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace renderer_transform_updater_bench
