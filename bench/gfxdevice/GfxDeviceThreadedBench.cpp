// The threaded device client: 1000 small draws per frame through the client
// and its render thread over the OpenGL ES device against the same draws on
// the device directly (values prepared from the sheet on the calling thread
// in both); and a 20 MiB texture upload through the 8 MiB command ring
// against a memcpy of the same bytes.
//   ./build/bench/bench_gfxdevice --benchmark_filter=Threaded --benchmark_min_time=0.5

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "platform/gles/EAGLContext.h"

namespace gfx_device_threaded_bench
{
// Two pairs of benchmarks set a threaded client against a baseline. The draw pair shares
// ThreadedScene, whose GL context belongs to either the main thread or the render thread: the
// client benchmark hands it to the render thread for its loop and takes it back afterwards, and
// the direct one makes sure the main thread has it. The upload pair has its own client over a fake
// device, so it needs no GL and no handover. Each client loop waits for the render thread once per
// repetition.
const int kDraws = 1000;
const char* kProgram = "#version 300 es\n"
                       "#ifdef VERTEX\nin highp vec4 _glesVertex;\nvoid main() { gl_Position = _glesVertex; }\n#endif\n"
                       "#ifdef FRAGMENT\nuniform lowp vec4 _Color;\nout lowp vec4 o;\nvoid main() { o = _Color; }\n"
                       "#endif\n";

// The OpenGL ES device behind a threaded client, made once. The context
// stays with the main thread between benchmarks so that the other device
// benchmarks of this executable keep working.
struct ThreadedScene
{
    GfxDeviceGLES* device = nullptr;
    // Null when no device could be made. The benchmarks test it before calling the handover
    // methods, which use it unchecked.
    GfxDeviceClient* client = nullptr;
    GlslGpuProgramGLES* program = nullptr;
    // Both buffers are made through the client, so calls on the device itself have to pass them
    // through RealBuffer first.
    GfxBuffer* vb = nullptr;
    GfxBuffer* ib = nullptr;
    // The layout is kept instead of a declaration because client and device are each asked for
    // their own.
    VertexChannelsLayout layout{};
    UInt32 channelMask = 0;
    ShaderPropertySheet sheets[2];
    // True while the main thread holds the GL context. It starts false so that the constructor's
    // GiveContextToMain really acquires it.
    bool mainOwns = false;

    static ThreadedScene& Get()
    {
        static ThreadedScene scene;
        return scene;
    }
    ThreadedScene()
    {
        FastPropertyName::InitializeNameTable();
        device = IsGfxDeviceActive() ? static_cast<GfxDeviceGLES*>(&GetRealGfxDevice())
                                     : static_cast<GfxDeviceGLES*>(InitializeGfxDevice(0));
        if (!device)
            return;
        SetRealGfxDevice(device);
        static_cast<eagl::Context*>(GetDefaultMasterContext())->RenderbufferStorage(256, 256);
        device->SetBackBufferSize(256, 256);
        SubProgram record;
        // Made on the device directly, so it has to come before the client exists and the context
        // goes to the render thread.
        program = NewWithLabel<GlslGpuProgramGLES>(kMemGfxDevice, *device, 4, core::string(kProgram), &record);
        channelMask = record.channelMask;
        layout.channels[0] = VertexChannelInfo{0, 0, 0, 3};
        for (int i = 0; i < 2; ++i)
            sheets[i].SetVector(FastPropertyName("_Color"), Vector4f(float(i), 0.5f, 0.25f, 1.0f));
        client = CreateGfxDeviceClient(device, true);
        // Four corners of three floats, 12 bytes each, which is the stride the benchmarks give in
        // their streams. The six indices make two triangles sharing corners 0 and 2.
        const float v[12] = {-0.05f, -0.05f, 0, 0.05f, -0.05f, 0, 0.05f, 0.05f, 0, -0.05f, 0.05f, 0};
        const UInt16 idx[6] = {0, 1, 2, 0, 2, 3};
        GfxBufferDesc desc;
        desc.size = sizeof(v);
        desc.target = kGfxBufferKindVertex;
        vb = client->CreateBuffer(desc, v, 0);
        desc.size = sizeof(idx);
        desc.target = kGfxBufferKindIndex;
        ib = client->CreateBuffer(desc, idx, 0);
        // Lets the render thread finish the buffer creation before the context changes hands.
        client->FinishRendering();
        GiveContextToMain();
    }
    // Repeated calls do nothing, so the direct benchmark may call it whether or not the threaded
    // one ran before. Acquire and release stay paired only if every handover goes through these
    // two methods.
    void GiveContextToMain()
    {
        if (!mainOwns)
            client->AcquireThreadOwnership();
        mainOwns = true;
    }
    void GiveContextToWorker()
    {
        if (mainOwns)
            client->ReleaseThreadOwnership();
        mainOwns = false;
    }
};

void BM_ThreadedClientDraws(benchmark::State& state)
{
    ThreadedScene& s = ThreadedScene::Get();
    if (!s.client || !s.program->IsSupported())
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    // The queued draws run on the render thread, which needs the context before the first one
    // arrives.
    s.GiveContextToWorker();
    GfxVertexStream stream{s.vb, 12};
    GfxDrawRange range;
    range.indexCount = 6;
    range.vertexCount = 4;
    GpuProgram* programs[6] = {s.program};
    const GpuProgramParameters* params[6] = {&s.program->GetParams()};
    VertexDeclaration* decl = s.client->GetVertexDeclaration(s.layout);
    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; ++i)
        {
            // The sheets alternate 0, 1, 0, 1, and draw 999 uses sheet 1 before the next
            // repetition starts with sheet 0. So no draw repeats the colour of the one before it.
            s.client->SetShadersMainThread(programs, params, &s.sheets[i & 1]);
            s.client->DrawBuffers(s.ib, &stream, 1, &range, 1, decl, s.channelMask);
        }
        // Inside the timed loop, so that the result covers the execution of the draws and not just
        // their recording.
        s.client->FinishRendering();
    }
    s.GiveContextToMain();
    state.SetItemsProcessed(state.iterations() * kDraws);
}
// Wall-clock time, because the calling thread's CPU time would leave out what the render thread
// does. The baselines use it too, so that the figures compare.
BENCHMARK(BM_ThreadedClientDraws)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ThreadedBaselineDirectDraws(benchmark::State& state)
{
    ThreadedScene& s = ThreadedScene::Get();
    if (!s.client || !s.program->IsSupported())
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    s.GiveContextToMain();
    GfxVertexStream stream{RealBuffer(s.vb), 12};
    GfxDrawRange range;
    range.indexCount = 6;
    range.vertexCount = 4;
    GpuProgram* programs[6] = {s.program};
    const GpuProgramParameters* params[6] = {&s.program->GetParams()};
    VertexDeclaration* decl = s.device->GetVertexDeclaration(s.layout);
    // Declared outside the loops so that its memory can be reused from draw to draw.
    dynamic_array<UInt8> values(kMemTempAlloc);
    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; ++i)
        {
            PrepareValues(s.program->GetParams(), &s.sheets[i & 1], nullptr, values, nullptr);
            // The pointer is taken again after each PrepareValues, since filling the array may
            // move its storage.
            const UInt8* prepared[6] = {values.data()};
            s.device->SetShadersThreadable(programs, params, prepared);
            s.device->DrawBuffers(RealBuffer(s.ib), &stream, 1, &range, 1, decl, s.channelMask);
        }
        s.device->FinishRendering();
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_ThreadedBaselineDirectDraws)->Unit(benchmark::kMillisecond)->UseRealTime();

// 20,971,520 bytes, which equals 2048 * 2560 * 4, the size passed to the upload. The three must
// change together.
const size_t kUploadBytes = 20u << 20;

// A client and render thread over a device that takes uploads and drops them.
struct UploadScene
{
    // Must be declared before client: members are initialised in declaration order, and the
    // client's initialiser uses this pointer.
    FakeGfxDevice* device = NewWithLabel<FakeGfxDevice>(kMemGfxDevice);
    GfxDeviceClient* client = CreateGfxDeviceClient(device, true);
    std::vector<UInt8> bytes = std::vector<UInt8>(kUploadBytes, 0x5A);
    static UploadScene& Get()
    {
        static UploadScene scene;
        return scene;
    }
};

void BM_ThreadedUpload20MiB(benchmark::State& state)
{
    UploadScene& s = UploadScene::Get();
    for (auto _ : state)
    {
        // The texture is never created, which is enough here because the fake device drops the
        // data. What remains is the cost of moving the bytes through the ring; they exceed its 8
        // MiB, so they cannot all be in it at once.
        s.client->UploadTexture2D(TextureID(1), kTexDim2D, s.bytes.data(), int(kUploadBytes), 2048, 2560, 4, 1, 0, 0,
                                  0);
        s.client->FinishRendering();
    }
    state.SetBytesProcessed(state.iterations() * kUploadBytes);
}
BENCHMARK(BM_ThreadedUpload20MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ThreadedBaselineMemcpy20MiB(benchmark::State& state)
{
    // Both vectors are filled on construction, so their pages are already touched and the loop
    // does not time first-use page faults.
    std::vector<UInt8> source(kUploadBytes, 0x5A), destination(kUploadBytes);
    for (auto _ : state)
    {
        std::memcpy(destination.data(), source.data(), kUploadBytes);
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetBytesProcessed(state.iterations() * kUploadBytes);
}
BENCHMARK(BM_ThreadedBaselineMemcpy20MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace gfx_device_threaded_bench
