// The shadow map of one spot light over 1000 casters (mesh renderers of one
// small quad mesh and one material whose shader has a shadow-caster pass),
// taken the way a render loop takes it: the camera's cull, the light's caster
// cull and StartShadowMapJob once; timed, RenderShadowMap (a temporary map
// from the pool, cleared, the casters sorted by key and drawn by the device
// jobs with their shadow-caster pass and the node batcher), the map back to
// the pool, then glFinish. Beside it the same clear and 1000 draws into the
// same map as plain depth-only GL calls with the caster pass's program and
// the mesh's own vertex and index buffers: per draw the object's matrix
// uniform and glDrawElements.
// Goal: the engine's map at least 0.6x the plain one in items per second.
// The engine side stops with an error unless it drew every caster once.
//   ./build-release/bench/bench_renderloops --benchmark_filter=Shadow --benchmark_min_time=0.5

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/ShadowCulling.h"
#include "Runtime/RenderLoops/RenderLoopContext.h"
#include "Runtime/RenderLoops/ShadowMapJobHeader.h"
#include "Runtime/RenderLoops/ShadowMapRendering.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/RendererTransformUpdater.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "bench/support/AlternatingBursts.h"
#include "bench/support/BenchScene.h"
#include "bench/support/SquareDevice.h"
#include "bench/support/StoredShaderLoading.h"
#include "tests/support/ObjectWorld.h"

namespace shadow_map_bench
{
const int kCasters = 1000;
const int kSize = 64;

struct ShadowScene
{
    GfxDeviceGLES* device = nullptr;
    Shader* shader = nullptr;
    Material* material = nullptr;
    Mesh* mesh = nullptr;
    Camera* camera = nullptr;
    Light* light = nullptr;
    CullResults results;
    ShadowCasterCullResult casters;
    MinMaxBounds receivers;
    ShadowMapJobHeader* header = nullptr;
    std::vector<Matrix4x4f> worldMatrices;
    GLuint program = 0;
    GLint objectToWorld = -1;
    UInt32 lastDraws = 0;

    bench_support::SceneObjects objects;

    static ShadowScene& Get()
    {
        static ShadowScene scene;
        scene.objects.ShowAlone();
        return scene;
    }

    // "Test/Flat" with a second pass that casts shadows.
    static stored_shader_test::StoredShader CasterShader()
    {
        stored_shader_test::StoredShader stored =
            stored_shader_test::FlatColourShader(stored_shader_test::kPlacedFlatColourProgram);
        ShaderForm::SerializedPass caster = stored.parsedForm.m_SubShaders[0].m_Passes[0];
        caster.m_State.m_Name = "SHADOWCASTER";
        caster.m_State.zTest = ShaderForm::SerializedShaderFloatValue(4.0f);
        caster.m_State.m_Tags.tags[kShaderTagLightMode] = GetShaderTagID("ShadowCaster");
        stored.parsedForm.m_SubShaders[0].m_Passes.push_back(caster);
        return stored;
    }

    ShadowScene()
    {
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        CreateJobQueue("Bench Jobs", "Worker Thread", 3);
        StartObjectWorld([](TypeRegistry&) {});
        // Scenes built before this one stay out of its warm frame.
        objects.ShowAlone();
        device = bench_support::StartSquareDevice<kSize>();
        if (!device)
            return;
        stored_shader_test::StoredShader stored = CasterShader();
        shader = bench_support::LoadStoredShader(stored, "dazaz-shadow-map-bench");
        if (shader == nullptr)
            return;
        material = Material::CreateMaterial(shader, 0);
        mesh = CreateObject<Mesh>();
        if (!bench_support::SetQuad(*mesh))
            return;

        InstallCameraModule();
        InstallRenderLoopModule();
        GameObject* eye = objects.Make("Camera", Vector3f(0, 0, 0));
        camera = CreateObject<Camera>();
        camera->Reset();
        eye->AddComponentInternal(camera);
        camera->SetNear(0.3f);
        camera->SetFar(100.0f);

        // The casters on a 10 x 10 grid of layers ahead of the camera and of
        // the spot light beside it, every one inside both.
        for (int i = 0; i < kCasters; ++i)
        {
            const Vector3f position(float(i % 10) - 5.0f, float((i / 10) % 10) - 5.0f, 20.0f + float(i / 100));
            GameObject* go = objects.Make("Caster", position);
            MeshFilter* filter = CreateObject<MeshFilter>();
            go->AddComponentInternal(filter);
            MeshRenderer* renderer = CreateObject<MeshRenderer>();
            go->AddComponentInternal(renderer);
            renderer->SetMaterialCount(1);
            renderer->SetMaterial(material->GetInstanceID(), 0);
            renderer->SetShadowCastingMode(1);
            filter->SetSharedMesh(mesh);
            Matrix4x4f world;
            world.SetTranslate(position);
            worldMatrices.push_back(world);
        }
        GetRendererTransformUpdater().UpdateAll(GetRendererScene());
        receivers = MinMaxBounds(Vector3f(-6, -6, 19), Vector3f(6, 6, 30));

        GameObject* lamp = objects.Make("Spot", Vector3f(0, 0, 0));
        light = CreateObject<Light>();
        light->Reset();
        lamp->AddComponentInternal(light);
        light->SetType(kLightSpot);
        light->SetRange(100.0f);
        light->SetSpotAngle(60.0f);
        light->SetShadows(1);
        light->SetShadowCustomResolution(512);

        camera->Cull(results, 0);
        if (!results.isValid || results.shadowCullData == nullptr)
            return;
        SyncJobFence(results.sceneCullingFence);
        CullShadowCastersForLight(results.sceneInput, *results.shadowCullData, light->GetLightData(), false, true,
                                  casters);
        ShadowMapSetupValues values;
        values.lightType = kLightSpot;
        values.lightCustomResolution = 512;
        header = StartShadowMapJob(*results.shadowCullData, const_cast<SharedLightData*>(&light->GetLightData()),
                                   casters, results.sceneInput, &receivers, values, ShaderReplaceData());
        if (header == nullptr)
            return;

        // Warm the map once: variants, state objects and the driver's code.
        device->BeginFrame();
        EngineMap();
        device->EndFrame();
        bench_support::CurrentProgram(*device, program, objectToWorld);
    }

    bool Ready(benchmark::State& state) const
    {
        if (!device || header == nullptr || program == 0 || objectToWorld < 0)
        {
            state.SkipWithError("no OpenGL ES device, no shadow map header or the caster pass did not apply");
            return false;
        }
        return true;
    }

    void EngineMap()
    {
        const UInt32 drawsBefore = device->GetFrameStats().Counter(GfxDeviceStats::kDrawCalls);
        RenderTexture* map = RenderShadowMap(*header, ShaderPassContext::GetGlobal(), 0);
        lastDraws = device->GetFrameStats().Counter(GfxDeviceStats::kDrawCalls) - drawsBefore;
        GetRenderBufferManager().ReleaseTempBuffer(map);
    }

    void TimedEngineMap()
    {
        device->BeginFrame();
        EngineMap();
        device->GetGL().gl.glFinish();
        device->EndFrame();
    }

    // The map bound and the caster pass's state as an engine map leaves
    // them; plain maps bind only the mesh's buffers on top.
    void BeginPlain()
    {
        device->BeginFrame();
        EngineMap();
        device->EndFrame();
        bench_support::BindMeshPositions(*device, *mesh);
    }
    void PlainMap()
    {
        const GLFunctions& gl = device->GetGL().gl;
        gl.glClearColor(1, 1, 1, 1);
        gl.glClearDepthf(1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        gl.glUseProgram(program);
        for (int i = 0; i < kCasters; ++i)
        {
            gl.glUniformMatrix4fv(objectToWorld, 1, GL_FALSE, worldMatrices[size_t(i)].m_Data);
            gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        }
        gl.glFinish();
    }
    void EndPlain() { device->InvalidateState(); }
};

void BM_ShadowMap(benchmark::State& state)
{
    ShadowScene& s = ShadowScene::Get();
    if (!s.Ready(state))
        return;
    for (auto _ : state)
        s.TimedEngineMap();
    if (s.lastDraws != UInt32(kCasters))
        state.SkipWithError("the map did not draw every caster once");
    state.SetItemsProcessed(state.iterations() * kCasters);
}
BENCHMARK(BM_ShadowMap)->Unit(benchmark::kMillisecond);

void BM_PlainDepthOnlyMap(benchmark::State& state)
{
    ShadowScene& s = ShadowScene::Get();
    if (!s.Ready(state))
        return;
    s.BeginPlain();
    for (auto _ : state)
        s.PlainMap();
    s.EndPlain();
    state.SetItemsProcessed(state.iterations() * kCasters);
}
BENCHMARK(BM_PlainDepthOnlyMap)->Unit(benchmark::kMillisecond);

// Both in alternating bursts so that they meet the same load: per round the
// engine's speed over the plain one (plain time / engine time), wall and
// CPU; the counters are the medians (goal: at least 0.6).
void BM_ShadowMapOverPlainRatio(benchmark::State& state)
{
    ShadowScene& s = ShadowScene::Get();
    if (!s.Ready(state))
        return;
    bench_support::ReportAlternatingBurstRatios(
        state, 8, [&] { s.TimedEngineMap(); }, [&] { s.PlainMap(); }, [&] { s.BeginPlain(); }, [&] { s.EndPlain(); });
}
BENCHMARK(BM_ShadowMapOverPlainRatio)->Unit(benchmark::kMillisecond)->Iterations(40);
} // namespace shadow_map_bench
