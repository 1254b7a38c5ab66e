// Presenting a 1280x720 display whose frame renders at 640x360 with 4x MSAA
// (resolve, scaled copy to the screen, discard), through the display
// surface's present steps, against the same GL calls issued directly in the
// same run. The two should cost the same within about 10%. The paired
// benchmark runs both in turn, frame by frame, for the ratio on a loaded
// machine.
//   ./build/bench/bench_appshell --benchmark_filter=DisplayPresent --benchmark_min_time=0.5

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <chrono>
#include <cstdlib>

#include "Classes/AppController/DisplaySurfaceGLES.h"
#include "platform/gles/EAGLContext.h"

namespace displaypresentbench
{
const int kScreenWidth = 1280, kScreenHeight = 720;
const int kTargetWidth = 640, kTargetHeight = 360;

eagl::Context* Context()
{
    static eagl::Context* context = []
    {
        eagl::Context* made = eagl::CreateContext(eagl::kRenderingAPIOpenGLES3);
        if (made != nullptr && !eagl::SetCurrentContext(made))
            made = nullptr;
        return made;
    }();
    return context;
}

struct Surface
{
    DrawableLayer layer{kScreenWidth, kScreenHeight};
    DazazDisplaySurfaceGLES surface;
    Surface()
    {
        InitRenderingGLES(apiOpenGLES3);
        surface.drawLayer = &layer;
        surface.glContext = Context();
        surface.api = apiOpenGLES3;
        surface.systemWidth = kScreenWidth;
        surface.systemHeight = kScreenHeight;
        surface.targetWidth = kTargetWidth;
        surface.targetHeight = kTargetHeight;
        surface.sampleCount = 4;
        BuildScreenSurfaceGLES(&surface);
        BuildRenderTargetGLES(&surface);
        BuildDepthBufferGLES(&surface);
    }
    ~Surface()
    {
        ReleaseScreenSurfaceGLES(&surface);
        ReleaseRenderTargetGLES(&surface);
        ReleaseDepthBufferGLES(&surface);
    }
    // A frame's worth of drawing: the multisample target cleared.
    void Draw()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, surface.msaaFramebuffer);
        glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    void Finish()
    {
        // One pixel read back waits for the rasterizer, as a present would.
        unsigned char pixel[4];
        glBindFramebuffer(GL_FRAMEBUFFER, surface.systemFramebuffer);
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        benchmark::DoNotOptimize(pixel);
    }
    // A frame presented through the display surface's present steps.
    void PresentThroughSurface()
    {
        Draw();
        PreparePresentGLES(&surface);
        Finish();
    }
    // The same frame with the same GL calls issued directly.
    void PresentDirectly()
    {
        static const GLenum depthStencil[] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
        static const GLenum all[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
        const DazazDisplaySurfaceGLES& f = surface;
        Draw();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, f.msaaFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, f.targetFramebuffer);
        glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, 2, depthStencil);
        glBlitFramebuffer(0, 0, kTargetWidth, kTargetHeight, 0, 0, kTargetWidth, kTargetHeight, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, f.targetFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, f.systemFramebuffer);
        glBlitFramebuffer(0, 0, kTargetWidth, kTargetHeight, 0, 0, kScreenWidth, kScreenHeight, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, f.msaaFramebuffer);
        glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, 3, all);
        glBindFramebuffer(GL_FRAMEBUFFER, f.targetFramebuffer);
        glInvalidateFramebuffer(GL_FRAMEBUFFER, 3, all);
        glBindFramebuffer(GL_FRAMEBUFFER, f.systemFramebuffer);
        glInvalidateFramebuffer(GL_FRAMEBUFFER, 2, depthStencil);
        Finish();
    }
    // Frames presented before the clock runs, either way: a surface's first
    // frames fault in its buffers' pages and make the driver generate the
    // code of the resolve and the scaled copy, which is its start-up and not
    // a present's cost.
    void WarmUp()
    {
        for (int i = 0; i < 5; ++i)
        {
            PresentThroughSurface();
            PresentDirectly();
        }
    }
};

// Frames presented one way, on a surface of their own.
void RunPresents(benchmark::State& state, void (Surface::*present)())
{
    if (Context() == nullptr)
        return state.SkipWithError("no GLES context");
    Surface s;
    s.WarmUp();
    for (auto _ : state)
        (s.*present)();
}

void BM_DisplayPresentThroughSurface(benchmark::State& state)
{
    RunPresents(state, &Surface::PresentThroughSurface);
}
BENCHMARK(BM_DisplayPresentThroughSurface)->Unit(benchmark::kMillisecond);

void BM_DisplayPresentDirectGL(benchmark::State& state)
{
    RunPresents(state, &Surface::PresentDirectly);
}
BENCHMARK(BM_DisplayPresentDirectGL)->Unit(benchmark::kMillisecond);

// Both presents on one surface, frame by frame in turn (which goes first
// alternates), each timed on its own: a frame takes milliseconds, and on a
// machine others load the time a core is had changes within a second, so
// two benchmarks run one after the other see different machines. An
// iteration is one frame each way; the counters are both sides' mean frame
// times in ms and their ratio.
void BM_DisplayPresentPaired(benchmark::State& state)
{
    if (Context() == nullptr)
        return state.SkipWithError("no GLES context");
    Surface s;
    s.WarmUp();
    double throughSurface = 0.0, direct = 0.0;
    bool surfaceFirst = true;
    for (auto _ : state)
    {
        for (int turn = 0; turn < 2; ++turn)
        {
            const bool viaSurface = (turn == 0) == surfaceFirst;
            const auto start = std::chrono::steady_clock::now();
            if (viaSurface)
                s.PresentThroughSurface();
            else
                s.PresentDirectly();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            (viaSurface ? throughSurface : direct) += seconds;
        }
        surfaceFirst = !surfaceFirst;
    }
    const double frames = double(state.iterations());
    state.counters["surface_ms"] = frames > 0 ? 1e3 * throughSurface / frames : 0.0;
    state.counters["direct_ms"] = frames > 0 ? 1e3 * direct / frames : 0.0;
    state.counters["ratio"] = direct > 0.0 ? throughSurface / direct : 0.0;
    double load[1] = {0.0};
    if (getloadavg(load, 1) == 1)
        state.counters["load"] = load[0];
}
BENCHMARK(BM_DisplayPresentPaired)->Unit(benchmark::kMillisecond);
} // namespace displaypresentbench
