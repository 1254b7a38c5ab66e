// One frame of 1000 queued draws of one small quad mesh on the real OpenGL ES
// device: issued by script code through the managed Graphics.DrawMesh
// (defaults, argument record, internal call, the queued renderer), against
// the same draws issued through the engine's own request to its one-frame
// renderers; both then rendered by the camera manager (cull and the forward
// loop) and finished with glFinish, so the results read as a ratio.
// Goal: the script frame at least 0.7x the engine one (engine time over
// script time). Both sides check after the timed loop that the middle of the
// target holds the material's colour.
//   ./build/bench/bench_immediate --benchmark_min_time=0.5

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <malloc.h>

#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Immediate/ImmediateDrawing.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/RenderLoops/RenderLoopContext.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "Runtime/scripting/ScriptingRuntime.h"
#include "bench/support/AlternatingBursts.h"
#include "bench/support/BenchScene.h"
#include "bench/support/SquareDevice.h"
#include "bench/support/StoredShaderLoading.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mesh.h"
#include "platform/gles/EAGLContext.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "tests/support/ObjectWorld.h"

namespace script_draw_mesh_frame_bench
{
const int kDraws = 1000;
const int kSize = 256;

class BenchAssemblyManager : public ScriptingManager
{
public:
    int GetAssemblyCount() const override { return 1; }
    ScriptingImagePtr GetAssemblyImage(int index) const override
    {
        return index == 0 ? ro2ded::OpenAssembly("DazazEngine.dll") : nullptr;
    }
};

struct FrameScene
{
    GfxDeviceGLES* device = nullptr;
    Shader* shader = nullptr;
    Material* material = nullptr;
    Mesh* mesh = nullptr;
    Camera* camera = nullptr;
    DazazEngine::Material* managedMaterial = nullptr;
    DazazEngine::Mesh* managedMesh = nullptr;
    std::vector<Vector3f> positions;
    UInt32 lastDraws = 0;

    static FrameScene& Get()
    {
        static FrameScene scene;
        return scene;
    }

    FrameScene()
    {
        // Keep the driver's per-frame memory mapped between frames, so both
        // sides pay the same for it.
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        CreateJobQueue("Bench Jobs", "Worker Thread", 3);
        GetInitCleanupRegistry().RunInitializers();
        const char* argv[] = {"bench_immediate"};
        if (!InitializeScriptingRuntime("/nowhere/Managed", "/nowhere/Managed", 1, argv))
            return;
        ro2ded::OpenAssembly("DazazEngine.dll");
        StartObjectWorld([](TypeRegistry&) {});
        SetScriptingManager(new BenchAssemblyManager());
        GetScriptingManager()->RebuildNativeTypeTables();
        device = bench_support::StartSquareDevice<kSize>();
        if (!device)
            return;

        stored_shader_test::StoredShader stored =
            stored_shader_test::FlatColourShader(stored_shader_test::kPlacedFlatColourProgram);
        shader = bench_support::LoadStoredShader(stored, "dazaz-script-draw-bench");
        if (shader == nullptr)
            return;
        material = Material::CreateMaterial(shader, 0);
        material->SetColor(FastPropertyName("_Color"), ColorRGBA(1.0f, 0.5f, 0.25f, 1.0f));
        managedMaterial = static_cast<DazazEngine::Material*>(GetScriptingWrapper(material));

        mesh = CreateObject<Mesh>();
        if (!bench_support::SetQuad(*mesh))
            return;
        managedMesh = static_cast<DazazEngine::Mesh*>(GetScriptingWrapper(mesh));

        InstallCameraModule();
        InstallRenderLoopModule();
        GameObject* eye = CreateObject<GameObject>();
        eye->SetName("Main Camera");
        eye->AddComponentInternal(CreateObject<Transform>());
        camera = CreateObject<Camera>();
        camera->Reset();
        eye->AddComponentInternal(camera);
        eye->Activate();
        camera->SetClearFlags(Camera::kSolidColor);
        camera->SetNear(0.3f);
        camera->SetFar(1000.0f);
        camera->SetFieldOfView(60.0f);

        // Quads on a 10 x 10 grid of layers in front of the camera, all in
        // view; the middle of the screen falls inside one.
        for (int i = 0; i < kDraws; ++i)
            positions.emplace_back(float(i % 10) - 5.0f, float((i / 10) % 10) - 5.0f, 20.0f + float(i / 100));

        // Warm both frames once: variants, state objects and the driver's code.
        ScriptFrame();
        EngineFrame();
    }

    bool Ready(benchmark::State& state) const
    {
        if (!device || material == nullptr || managedMesh == nullptr || camera == nullptr)
        {
            state.SkipWithError("no OpenGL ES device or no material");
            return false;
        }
        return true;
    }

    // The frame's queued draws rendered by the camera manager, finished; the
    // one-frame renderers dropped as the player's end of frame drops them.
    template <typename Issue> void Frame(Issue&& issue)
    {
        device->BeginFrame();
        const UInt32 drawsBefore = device->GetFrameStats().Counter(GfxDeviceStats::kDrawCalls);
        issue();
        PrepareCamerasForRendering();
        RenderCamerasOfManager(0);
        device->GetGL().gl.glFinish();
        lastDraws = device->GetFrameStats().Counter(GfxDeviceStats::kDrawCalls) - drawsBefore;
        device->EndFrame();
        GetIntermediateRenderersFor(nullptr)->Clear(0);
    }
    void ScriptFrame()
    {
        Frame(
            [&]
            {
                const DazazEngine::Quaternion rotation = DazazEngine::Quaternion::identity();
                for (const Vector3f& p : positions)
                    DazazEngine::Graphics::DrawMesh(managedMesh, DazazEngine::Vector3{p.x, p.y, p.z}, rotation,
                                                    managedMaterial, 0);
            });
    }
    void EngineFrame()
    {
        Frame(
            [&]
            {
                DrawMeshRequest request;
                request.mesh = mesh;
                request.material = material->GetInstanceID();
                request.castShadows = 1;
                request.receiveShadows = true;
                request.useLightProbes = true;
                for (const Vector3f& p : positions)
                {
                    request.matrix.SetTranslate(p);
                    DrawMeshForCameras(request);
                }
            });
    }

    // The middle pixel holds the material's colour (1, 0.5, 0.25).
    bool MiddleHoldsMaterial() const
    {
        UInt8 pixel[4] = {};
        device->BeginFrame();
        device->GetGL().gl.glReadPixels(kSize / 2, kSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        device->EndFrame();
        const int expected[3] = {255, 128, 64};
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(pixel[c]) - expected[c]) > 2)
                return false;
        return true;
    }
    void Check(benchmark::State& state) const
    {
        if (lastDraws < UInt32(kDraws))
            state.SkipWithError("the frame did not draw every queued mesh");
        else if (!MiddleHoldsMaterial())
            state.SkipWithError("the quads are not in the target");
    }
};

void BM_ScriptDrawMeshFrame(benchmark::State& state)
{
    FrameScene& s = FrameScene::Get();
    if (!s.Ready(state))
        return;
    for (auto _ : state)
        s.ScriptFrame();
    s.Check(state);
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_ScriptDrawMeshFrame)->Unit(benchmark::kMillisecond);

void BM_EngineDrawMeshFrame(benchmark::State& state)
{
    FrameScene& s = FrameScene::Get();
    if (!s.Ready(state))
        return;
    for (auto _ : state)
        s.EngineFrame();
    s.Check(state);
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_EngineDrawMeshFrame)->Unit(benchmark::kMillisecond);

// The two frames in alternating bursts, so that both meet the same load on a
// shared machine: per round the engine time over the script time in wall
// time and in this thread's CPU time; the counters are the medians over the
// rounds (goal: both at least 0.7).
void BM_ScriptOverEngineRatio(benchmark::State& state)
{
    FrameScene& s = FrameScene::Get();
    if (!s.Ready(state))
        return;
    bench_support::ReportAlternatingBurstRatios(
        state, 8, [&] { s.ScriptFrame(); }, [&] { s.EngineFrame(); });
}
BENCHMARK(BM_ScriptOverEngineRatio)->Unit(benchmark::kMillisecond)->Iterations(20);
} // namespace script_draw_mesh_frame_bench
