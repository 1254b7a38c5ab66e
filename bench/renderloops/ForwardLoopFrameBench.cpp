// One frame of 1000 mesh renderers (game objects with a transform, a mesh
// filter of one small quad mesh and a mesh renderer of one material) seen by
// one camera: the camera's cull (Camera::Cull: the renderer scene's frustum
// cull and the light cull) and its render (Camera::RenderWithDefaultFunction
// as the camera manager calls it: set-up, render-node preparation, the
// render-loop context, the opaque forward loop with sorting, pass selection,
// per-object lights and the node batcher, the transparent loop, image-filter
// events and clean-up), then glFinish. Beside it the same clear and 1000
// draws as plain GL calls with the program the material's pass uses and the
// mesh's own vertex and index buffers: per draw the object's matrix uniform
// and glDrawElements, as the least a renderer placing 1000 objects does.
// Goal: the engine frame at least 0.6x the plain one in items per second.
// Both sides read back the middle pixel after the timed loop and stop with an
// error when it does not hold the material's colour.
//   ./build/bench/bench_renderloops --benchmark_min_time=0.5

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <malloc.h>
#include <unistd.h>

#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/RenderLoops/RenderLoopContext.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/RendererTransformUpdater.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "bench/support/AlternatingBursts.h"
#include "bench/support/BenchScene.h"
#include "bench/support/SquareDevice.h"
#include "bench/support/StoredShaderLoading.h"
#include "platform/gles/EAGLContext.h"
#include "tests/support/ObjectWorld.h"

namespace forward_loop_frame_bench
{
const int kRenderers = 1000;
const int kSize = 256;

struct FrameScene
{
    GfxDeviceGLES* device = nullptr;
    Shader* shader = nullptr;
    Material* material = nullptr;
    Mesh* mesh = nullptr;
    Camera* camera = nullptr;
    std::vector<Matrix4x4f> worldMatrices;
    GLuint program = 0;
    GLint objectToWorld = -1;
    int lastVisible = 0;
    UInt32 lastDraws = 0;

    bench_support::SceneObjects objects;

    static FrameScene& Get()
    {
        static FrameScene scene;
        scene.objects.ShowAlone();
        return scene;
    }

    FrameScene()
    {
        // Keep the driver's per-frame memory mapped between frames, so both
        // sides pay the same for it.
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        // The cull's and the loop's jobs run on the job system.
        CreateJobQueue("Bench Jobs", "Worker Thread", 3);
        StartObjectWorld([](TypeRegistry&) {});
        // Scenes built before this one stay out of its warm frame.
        objects.ShowAlone();
        device = bench_support::StartSquareDevice<kSize>();
        if (!device)
            return;

        stored_shader_test::StoredShader stored =
            stored_shader_test::FlatColourShader(stored_shader_test::kPlacedFlatColourProgram);
        shader = bench_support::LoadStoredShader(stored, "dazaz-forward-bench");
        if (shader == nullptr)
            return;
        material = Material::CreateMaterial(shader, 0);
        material->SetColor(FastPropertyName("_Color"), ColorRGBA(1.0f, 0.5f, 0.25f, 1.0f));

        mesh = CreateObject<Mesh>();
        if (!bench_support::SetQuad(*mesh))
            return;

        InstallCameraModule();
        InstallRenderLoopModule();
        GameObject* eye = objects.Make("Camera", Vector3f(0, 0, 0));
        camera = CreateObject<Camera>();
        camera->Reset();
        eye->AddComponentInternal(camera);
        camera->SetClearFlags(Camera::kSolidColor);
        camera->SetNear(0.3f);
        camera->SetFar(1000.0f);
        camera->SetFieldOfView(60.0f);

        // Renderers on a 10 x 10 grid of layers in front of the camera, all
        // in view; the middle of the screen falls inside a quad.
        for (int i = 0; i < kRenderers; ++i)
        {
            const Vector3f position(float(i % 10) - 5.0f, float((i / 10) % 10) - 5.0f, 20.0f + float(i / 100));
            GameObject* go = objects.Make("Quad", position);
            MeshFilter* filter = CreateObject<MeshFilter>();
            go->AddComponentInternal(filter);
            MeshRenderer* renderer = CreateObject<MeshRenderer>();
            go->AddComponentInternal(renderer);
            renderer->SetMaterialCount(1);
            renderer->SetMaterial(material->GetInstanceID(), 0);
            filter->SetSharedMesh(mesh);
            Matrix4x4f world;
            world.SetTranslate(position);
            worldMatrices.push_back(world);
        }
        GetRendererTransformUpdater().UpdateAll(GetRendererScene());

        // Warm the frame once: variants, state objects and the driver's code.
        device->BeginFrame();
        EngineFrame();
        device->EndFrame();
        bench_support::CurrentProgram(*device, program, objectToWorld);
    }

    bool Ready(benchmark::State& state) const
    {
        if (!device || material == nullptr || camera == nullptr || program == 0 || objectToWorld < 0)
        {
            state.SkipWithError("no OpenGL ES device or the material's pass did not apply");
            return false;
        }
        return true;
    }

    // The camera's cull and render as the camera manager runs them for one
    // camera; the number of renderers the cull kept.
    void EngineFrame()
    {
        lastDraws = bench_support::CountDraws(*device,
                                              [&]
                                              {
                                                  CullResults results;
                                                  camera->Cull(results, 0);
                                                  if (results.isValid)
                                                  {
                                                      SyncJobFence(results.sceneCullingFence);
                                                      lastVisible = 0;
                                                      for (int list = 0; list < kCullingListCount; ++list)
                                                          lastVisible += results.visible.visibleCount[list];
                                                  }
                                                  camera->RenderWithDefaultFunction(results, 4);
                                              });
    }

    // One engine frame as the benchmark times it.
    void TimedEngineFrame()
    {
        bench_support::FinishedFrame(*device, [&] { EngineFrame(); });
    }

    // The material's render state and the view-projection uniform as an
    // engine frame leaves them; plain frames set only what plain drawing
    // needs on top.
    void BeginPlain()
    {
        device->BeginFrame();
        EngineFrame();
        device->EndFrame();
        bench_support::BindMeshPositions(*device, *mesh);
    }
    void PlainFrame()
    {
        const GLFunctions& gl = device->GetGL().gl;
        const ColorRGBA& c = camera->GetBackgroundColor();
        gl.glClearColor(c.r, c.g, c.b, c.a);
        gl.glClearDepthf(1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.glUseProgram(program);
        for (int i = 0; i < kRenderers; ++i)
        {
            gl.glUniformMatrix4fv(objectToWorld, 1, GL_FALSE, worldMatrices[size_t(i)].m_Data);
            gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        }
        gl.glFinish();
    }
    // The device caches no GL state across plain frames.
    void EndPlain() { device->InvalidateState(); }

    // The middle pixel holds the material's colour (1, 0.5, 0.25).
    bool MiddleHoldsMaterial() const
    {
        UInt8 pixel[4] = {};
        device->GetGL().gl.glReadPixels(kSize / 2, kSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        const int expected[3] = {255, 128, 64};
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(pixel[c]) - expected[c]) > 2)
                return false;
        return true;
    }
};

void BM_ForwardLoopFrame(benchmark::State& state)
{
    FrameScene& s = FrameScene::Get();
    if (!s.Ready(state))
        return;
    for (auto _ : state)
        s.TimedEngineFrame();
    if (s.lastVisible != kRenderers)
        state.SkipWithError("the cull did not keep every renderer");
    else if (s.lastDraws != UInt32(kRenderers))
        state.SkipWithError("the frame did not draw every renderer once");
    else if (!s.MiddleHoldsMaterial())
        state.SkipWithError("the quads are not in the target");
    state.SetItemsProcessed(state.iterations() * kRenderers);
}
BENCHMARK(BM_ForwardLoopFrame)->Unit(benchmark::kMillisecond);

void BM_PlainGLFrame(benchmark::State& state)
{
    FrameScene& s = FrameScene::Get();
    if (!s.Ready(state))
        return;
    s.BeginPlain();
    for (auto _ : state)
        s.PlainFrame();
    const bool drawn = s.MiddleHoldsMaterial();
    s.EndPlain();
    if (!drawn)
        state.SkipWithError("the plain quads are not in the target");
    state.SetItemsProcessed(state.iterations() * kRenderers);
}
BENCHMARK(BM_PlainGLFrame)->Unit(benchmark::kMillisecond);

// The two frames in alternating bursts, so that both meet the same load on a
// shared machine: per round the engine's speed over the plain one (plain
// time / engine time) in wall time and in this thread's CPU time; the
// counters are the medians over the rounds (goal: both at least 0.6).
void BM_EngineOverPlainRatio(benchmark::State& state)
{
    FrameScene& s = FrameScene::Get();
    if (!s.Ready(state))
        return;
    bench_support::ReportAlternatingBurstRatios(
        state, 8, [&] { s.TimedEngineFrame(); }, [&] { s.PlainFrame(); }, [&] { s.BeginPlain(); },
        [&] { s.EndPlain(); });
}
BENCHMARK(BM_EngineOverPlainRatio)->Unit(benchmark::kMillisecond)->Iterations(40);
} // namespace forward_loop_frame_bench
