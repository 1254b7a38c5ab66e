// 1000 queued draws of one small mesh a frame: through the managed
// Graphics.DrawMesh (defaults, record, internal call) against the engine's
// own request to its one-frame renderers, in the same run so the results
// read as a ratio. The frame's renderers are cleared after each batch in
// both.
//   ./build/bench/bench_graphicsbindings --benchmark_filter=DrawMesh --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Graphics/Immediate/ImmediateDrawing.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/ShaderForm/Material.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mesh.h"
#include "platform/ro2ded/Objects.h"

namespace MaterialSetFloatBenchDetail
{
// Queues 1000 draws of one triangle per iteration by two routes: Graphics::DrawMesh on managed
// objects, and DrawMeshForCameras on a request filled in before the loop. Both use the material of
// the shared World and the mesh from SmallMesh, at the same positions. Both then empty the same
// renderer list, so one batch doesn't pile up on the next.
struct World;
World& GetWorld();
DazazEngine::Material* GetWorldMaterial();
} // namespace MaterialSetFloatBenchDetail

namespace DrawMeshQueueBenchDetail
{
constexpr int kDraws = 1000;

// Built by the lambda on the first call and reused afterwards. It allocates managed objects, so
// the runtime must be up: callers go through GetWorld first.
DazazEngine::Mesh* SmallMesh()
{
    static DazazEngine::Mesh* mesh = []
    {
        auto* made = ro2ded::New<DazazEngine::Mesh>();
        auto* positions = System::ArrayOf<DazazEngine::Vector3>::New(3);
        positions->Data()[0] = {0.0f, 0.0f, 0.0f};
        positions->Data()[1] = {1.0f, 0.0f, 0.0f};
        positions->Data()[2] = {0.0f, 1.0f, 0.0f};
        made->MeshSetVertices(positions);
        auto* indices = System::ArrayOf<int32_t>::New(3);
        for (int32_t i = 0; i < 3; ++i)
            indices->Data()[i] = i;
        made->MeshSetTriangles(indices);
        return made;
    }();
    return mesh;
}

void ManagedDrawMesh(benchmark::State& state)
{
    // The result is dropped; the call is there to build the world on first use, before managed
    // objects are touched.
    MaterialSetFloatBenchDetail::GetWorld();
    DazazEngine::Material* material = MaterialSetFloatBenchDetail::GetWorldMaterial();
    DazazEngine::Mesh* mesh = SmallMesh();
    IntermediateRenderers* list = GetIntermediateRenderersFor(nullptr);
    const DazazEngine::Quaternion rotation = DazazEngine::Quaternion::identity();
    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; ++i)
            DazazEngine::Graphics::DrawMesh(mesh, DazazEngine::Vector3{float(i), 0.0f, 5.0f}, rotation, material, 0);
        // Clearing sits inside the timed loop, so its cost counts in both benchmarks alike.
        list->Clear(0);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kDraws);
}
BENCHMARK(ManagedDrawMesh);

void EngineDrawMeshRequest(benchmark::State& state)
{
    MaterialSetFloatBenchDetail::GetWorld();
    DazazEngine::Material* material = MaterialSetFloatBenchDetail::GetWorldMaterial();
    // The request works on the engine mesh behind the managed one, reached through its cached
    // pointer.
    Mesh* mesh = static_cast<Mesh*>(SmallMesh()->GetCachedPtr());
    IntermediateRenderers* list = GetIntermediateRenderersFor(nullptr);
    DrawMeshRequest request;
    request.mesh = mesh;
    // The mesh goes in as a pointer, but the material goes in as an instance ID.
    request.material = static_cast<Material*>(material->GetCachedPtr())->GetInstanceID();
    request.castShadows = 1;
    request.receiveShadows = true;
    request.useLightProbes = true;
    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; ++i)
        {
            // Only the translation changes between draws; draw 7 lands at (7, 0, 5), as in the
            // managed loop.
            request.matrix.SetTranslate(Vector3f(float(i), 0.0f, 5.0f));
            DrawMeshForCameras(request);
        }
        list->Clear(0);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kDraws);
}
BENCHMARK(EngineDrawMeshRequest);
} // namespace DrawMeshQueueBenchDetail
