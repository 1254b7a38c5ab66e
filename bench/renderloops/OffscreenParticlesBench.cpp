// One camera frame (cull, the particle renderer's preparation and geometry
// job, the render loop's draw, glFinish) of a particle system at the store's
// limit, 1,048,576 billboards of which 10,000 are in view and the rest behind
// the camera, against the same frame of a system of only the 10,000 in view.
// What the frame draws is bounded by what it shows: the drawn quads are the
// 10,000 in both, only the job's writing and culling grow with the store.
// Both sides check after the timed loop that the frame drew 40,000 vertices
// and that the middle pixel holds a particle.
//   ./build/bench/bench_renderloops --benchmark_filter=Offscreen

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <malloc.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "bench/support/BenchScene.h"
#include "bench/support/SquareDevice.h"
#include "bench/support/StoredShaderLoading.h"
#include "tests/support/ObjectWorld.h"

namespace offscreen_particles_bench
{
// Side of the square render target in pixels. MiddleHoldsParticle reads pixel 128, 128, which is
// half of it.
const int kSize = 256;
const size_t kStoreLimit = 1048576;
// Tied to the constructor's grid of 100 rows of 100; another value changes the rows and may leave
// the middle pixel empty.
const size_t kInView = 10000;

// The constructor returns at the first step that fails and leaves the later pointers null, so
// Ready has to pass before a frame is timed. Two of these scenes live in one process, hence the
// ShowAlone calls that keep the other's objects out of the frame.
struct ParticleScene
{
    GfxDeviceGLES* device = nullptr;
    Shader* shader = nullptr;
    Material* material = nullptr;
    Camera* camera = nullptr;
    // Vertices drawn by the latest Frame() alone, not a running total.
    UInt32 lastVertices = 0;
    bench_support::SceneObjects objects;

    // The scene of particles particles, the first kInView in view.
    explicit ParticleScene(size_t particles)
    {
        // Together these two keep large blocks that a frame frees inside the process: blocks under
        // 32 MiB come from the heap and not from mmap, and the heap top is returned to the system
        // only above 256 MiB. Otherwise page faults on fresh memory could show up in the frame
        // times.
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        CreateJobQueue("Bench Jobs", "Worker Thread", 3);
        StartObjectWorld([](TypeRegistry&) {});
        InitialModuleGravityWarningLogged() = true;
        // The frame at the end of this constructor runs before RunFrames gets to hide the other
        // scene, so it is hidden here as well.
        objects.ShowAlone();
        device = bench_support::StartSquareDevice<kSize>();
        if (!device)
            return;
        stored_shader_test::StoredShader stored =
            stored_shader_test::FlatColourShader(stored_shader_test::kPlacedFlatColourProgram);
        shader = bench_support::LoadStoredShader(stored, "dazaz-particles-bench");
        if (shader == nullptr)
            return;
        material = Material::CreateMaterial(shader, 0);
        material->SetColor(FastPropertyName("_Color"), ColorRGBA(1.0f, 0.5f, 0.25f, 1.0f));

        InstallCameraModule();
        InstallRenderLoopModule();
        GameObject* eye = objects.Make("Camera", Vector3f(0, 0, 0));
        camera = CreateObject<Camera>();
        camera->Reset();
        eye->AddComponentInternal(camera);
        camera->SetClearFlags(Camera::kSolidColor);
        camera->SetNear(0.3f);
        camera->SetFar(1000.0f);
        // At distance 20 a 60 degree view reaches 20 * tan(30), about 11.5, to each side of its
        // axis, so a grid spanning -6 to 5.88 fits with room to spare.
        camera->SetFieldOfView(60.0f);

        GameObject* go = objects.Make("Particles", Vector3f(0, 0, 0));
        ParticleSystem* system = CreateObject<ParticleSystem>();
        go->AddComponentInternal(system);
        system->ResetFromContext();
        system->GetSettings().moveWithTransform = ParticleSystemSettings::kSimulationWorld;
        ParticleSystemRenderer* renderer = go->QueryComponent<ParticleSystemRenderer>();
        if (renderer == nullptr)
            return;
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(material->GetInstanceID(), 0);
        ParticleBuffer& p = system->GetParticles();
        p.Reserve(particles + 32);
        p.Resize(particles);
        for (size_t i = 0; i < particles; ++i)
        {
            // A 100 x 100 grid 20 in front, the rest spread behind the camera.
            const bool inView = i < kInView;
            // Particle 0 lands at (-6, -6, 20) and particle 9999 at (5.88, 5.88, 20). Particle
            // 5050 has column 50 and row 50, so it sits at (0, 0, 20) on the camera's axis; that
            // is the one the middle pixel shows.
            p.position[0][i] = inView ? 0.12f * float(i % 100) - 6.0f : float(i % 1000) - 500.0f;
            p.position[1][i] = inView ? 0.12f * float(i / 100) - 6.0f : float((i / 1000) % 1000) - 500.0f;
            // Depths from -50 to -56 are all behind a camera at the origin that looks along
            // positive z.
            p.position[2][i] = inView ? 20.0f : -50.0f - float(i % 7);
            for (int a = 0; a < 3; ++a)
                p.velocity[a][i] = p.animatedVelocity[a][i] = 0.0f;
            // Wider than the grid's step of 0.12, so neighbouring billboards overlap and leave no
            // gap at the middle pixel.
            p.size[0][i] = 0.2f;
            p.color[i] = 0xFFFFFFFFu;
            p.agePercent[i] = 10.0f;
            p.invStartLifetime[i] = 1.0f;
            // Seeds start at 1, so no particle has a zero seed and no two share one.
            p.randomSeed[i] = UInt32(i + 1);
        }
        // Centre and half size: z runs from -80 to 40 and x and y from -520 to 520, which holds
        // both the grid and the particles behind. Both scenes get the same box, and it reaches
        // into the view, so the system as a whole is not culled in either.
        renderer->SetParticleBounds(AABB(Vector3f(0, 0, -20), Vector3f(520, 520, 60)));
        GetRendererTransformUpdater().UpdateAll(GetRendererScene());

        // One untimed frame, so that first-use work falls outside the measured loop.
        device->BeginFrame();
        Frame();
        device->EndFrame();
    }

    // The material is created after the device and shader, and the camera after the material, so a
    // null here means the constructor stopped early.
    bool Ready(benchmark::State& state) const
    {
        if (!device || material == nullptr || camera == nullptr)
        {
            state.SkipWithError("no OpenGL ES device or no particle material");
            return false;
        }
        return true;
    }

    // Has to run between the device's BeginFrame and EndFrame. The vertex count is taken as a
    // difference, so it holds whatever the counter stood at before.
    void Frame()
    {
        const UInt32 before = device->GetFrameStats().Counter(GfxDeviceStats::kVertices);
        CullResults results;
        camera->Cull(results, 0);
        // Culling runs in jobs; the draw below reads its results, so they must be finished first.
        if (results.isValid)
            SyncJobFence(results.sceneCullingFence);
        camera->RenderWithDefaultFunction(results, 4);
        lastVertices = device->GetFrameStats().Counter(GfxDeviceStats::kVertices) - before;
    }

    void TimedFrame()
    {
        // The frame ends with glFinish, so the time covers the drawing itself and not just the
        // submission of commands.
        bench_support::FinishedFrame(*device, [&] { Frame(); });
    }

    bool MiddleHoldsParticle() const
    {
        UInt8 pixel[4] = {};
        device->GetGL().gl.glReadPixels(kSize / 2, kSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        // The material's colour in bytes: 0.5 * 255 = 127.5 and 0.25 * 255 = 63.75. The tolerance
        // of 2 absorbs the rounding; alpha is not compared.
        const int expected[3] = {255, 128, 64};
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(pixel[c]) - expected[c]) > 2)
                return false;
        return true;
    }
};

// The checks come after the loop so that the pixel readback is not timed.
void RunFrames(benchmark::State& state, ParticleScene& s)
{
    s.objects.ShowAlone();
    if (!s.Ready(state))
        return;
    for (auto _ : state)
        s.TimedFrame();
    // Four vertices for each billboard, 40,000 in all. A higher count would mean that particles
    // behind the camera were drawn too.
    if (s.lastVertices != UInt32(4 * kInView))
        state.SkipWithError("the frame did not draw the particles in view alone");
    else if (!s.MiddleHoldsParticle())
        state.SkipWithError("no particle in the middle of the target");
    // Both benchmarks count the visible particles, not the stored ones, so their items per second
    // compare directly.
    state.SetItemsProcessed(state.iterations() * SInt64(kInView));
}

void BM_OffscreenParticlesFrame(benchmark::State& state)
{
    // The library may call this function several times while it settles on an iteration count; the
    // static scene is filled only on the first call, outside the timed loop.
    static ParticleScene scene(kStoreLimit);
    RunFrames(state, scene);
}
BENCHMARK(BM_OffscreenParticlesFrame)->Unit(benchmark::kMillisecond);

void BM_InViewParticlesFrame(benchmark::State& state)
{
    static ParticleScene scene(kInView);
    RunFrames(state, scene);
}
BENCHMARK(BM_InViewParticlesFrame)->Unit(benchmark::kMillisecond);
} // namespace offscreen_particles_bench
