// 1000 small indexed draws through the device (SetShadersThreadable with a
// prepared-values block, then DrawBuffers) against the same draws as plain GL
// calls (glUseProgram, glUniform4f, glDrawElements) in the same process; and
// the vertex transform kernels against a scalar loop.
// The draw pairs run twice: argument 0 draws every quad in one colour, so the
// time is the device's own work; argument 1 alternates two colours, so every
// draw uploads a uniform and llvmpipe snapshots its whole fragment state
// (about 33 KB) into the scene - both sides pay that, and it dominates.
// Goal for both pairs: the device within 1.3x of plain GL.
//   ./build/bench/bench_gfxdevice --benchmark_min_time=0.5

#include <benchmark/benchmark.h>

#include <cstring>
#include <malloc.h>
#include <memory>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/VertexTransformKernels.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "platform/gles/EAGLContext.h"

namespace gfx_device_draw_bench
{
const int kDraws = 1000;
const char* kProgram = "#version 300 es\n"
                       "#ifdef VERTEX\nin highp vec4 _glesVertex;\nvoid main() { gl_Position = _glesVertex; }\n#endif\n"
                       "#ifdef FRAGMENT\nuniform lowp vec4 _Color;\nout lowp vec4 o;\nvoid main() { o = _Color; }\n"
                       "#endif\n";

struct DrawScene
{
    GfxDeviceGLES* device = nullptr;
    std::unique_ptr<GlslGpuProgramGLES> program;
    GfxBuffer* vb = nullptr;
    GfxBuffer* ib = nullptr;
    VertexDeclaration* decl = nullptr;
    UInt32 channelMask = 0;
    dynamic_array<UInt8> values[2];
    GLint colorLocation = -1;

    static DrawScene& Get()
    {
        static DrawScene scene;
        return scene;
    }
    DrawScene()
    {
        // llvmpipe copies its fragment state into per-frame scene memory at
        // every uniform change and frees it at the frame's end. With glibc's
        // default trimming those megabytes go back to the kernel and fault in
        // again next frame, at a cost that depends on the heap's history, not
        // on the caller. Keep freed memory mapped so both sides pay the same.
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        FastPropertyName::InitializeNameTable();
        device = IsGfxDeviceActive() ? static_cast<GfxDeviceGLES*>(&GetRealGfxDevice())
                                     : static_cast<GfxDeviceGLES*>(InitializeGfxDevice(0));
        if (!device)
            return;
        static_cast<eagl::Context*>(GetDefaultMasterContext())->RenderbufferStorage(256, 256);
        device->SetBackBufferSize(256, 256);
        SubProgram record;
        program = std::make_unique<GlslGpuProgramGLES>(*device, 4, core::string(kProgram), &record);
        channelMask = record.channelMask;
        const float v[12] = {-0.05f, -0.05f, 0, 0.05f, -0.05f, 0, 0.05f, 0.05f, 0, -0.05f, 0.05f, 0};
        const UInt16 idx[6] = {0, 1, 2, 0, 2, 3};
        GfxBufferDesc desc;
        desc.size = sizeof(v);
        desc.target = kGfxBufferKindVertex;
        vb = device->CreateBuffer(desc, v, 0);
        desc.size = sizeof(idx);
        desc.target = kGfxBufferKindIndex;
        ib = device->CreateBuffer(desc, idx, 0);
        VertexChannelsLayout layout{};
        layout.channels[0] = VertexChannelInfo{0, 0, 0, 3};
        decl = device->GetVertexDeclaration(layout);
        for (int i = 0; i < 2; ++i)
        {
            ShaderPropertySheet sheet;
            sheet.SetVector(FastPropertyName("_Color"), Vector4f(float(i), 0.5f, 0.25f, 1.0f));
            PrepareValuesFromSheet(program->GetParams(), sheet, values[i]);
        }
        colorLocation = device->GetGL().gl.glGetUniformLocation(program->GetGLProgram(), "_Color");
        // The driver builds its code for the program at the first draw: pay
        // that before timing.
        GfxVertexStream stream{vb, 12};
        GfxDrawRange range;
        range.indexCount = 6;
        range.vertexCount = 4;
        GpuProgram* programs[6] = {program.get()};
        const GpuProgramParameters* params[6] = {&program->GetParams()};
        const UInt8* prepared[6] = {values[0].data()};
        device->SetShadersThreadable(programs, params, prepared);
        device->DrawBuffers(ib, &stream, 1, &range, 1, decl, channelMask);
        device->GetGL().gl.glFinish();
    }
};

void BM_DeviceDraws(benchmark::State& state)
{
    DrawScene& s = DrawScene::Get();
    if (!s.device || !s.program->IsSupported())
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    GfxVertexStream stream{s.vb, 12};
    GfxDrawRange range;
    range.indexCount = 6;
    range.vertexCount = 4;
    GpuProgram* programs[6] = {s.program.get()};
    const GpuProgramParameters* params[6] = {&s.program->GetParams()};
    const int colorMask = int(state.range(0));
    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; ++i)
        {
            const UInt8* prepared[6] = {s.values[i & colorMask].data()};
            s.device->SetShadersThreadable(programs, params, prepared);
            s.device->DrawBuffers(s.ib, &stream, 1, &range, 1, s.decl, s.channelMask);
        }
        s.device->GetGL().gl.glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_DeviceDraws)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PlainGLDraws(benchmark::State& state)
{
    DrawScene& s = DrawScene::Get();
    if (!s.device || !s.program->IsSupported())
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    // Without the uniform the baseline would upload nothing and compare unlike work.
    if (s.colorLocation < 0)
    {
        state.SkipWithError("the program has no _Color uniform");
        return;
    }
    const GLFunctions& gl = s.device->GetGL().gl;
    const GLuint program = s.program->GetGLProgram();
    gl.glBindBuffer(GL_ARRAY_BUFFER, static_cast<BufferGLES*>(s.vb)->GetGLName());
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<BufferGLES*>(s.ib)->GetGLName());
    const int colorMask = int(state.range(0));
    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; ++i)
        {
            gl.glUseProgram(program);
            ::glUniform4f(s.colorLocation, float(i & colorMask), 0.5f, 0.25f, 1.0f);
            gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        }
        gl.glFinish();
    }
    s.device->InvalidateState();
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_PlainGLDraws)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Position, normal, tangent: 40-byte vertices.
const int kVertices = 16384;
const int kStride = 40;

struct KernelData
{
    std::vector<UInt8> source = std::vector<UInt8>(size_t(kVertices) * kStride);
    std::vector<UInt8> destination = std::vector<UInt8>(size_t(kVertices) * kStride);
    float matrix[16] = {0.9f, 0.1f, 0, 0, -0.1f, 0.9f, 0, 0, 0, 0, 1.1f, 0, 3, 4, 5, 1};
    KernelData()
    {
        float* f = reinterpret_cast<float*>(source.data());
        for (size_t i = 0; i < source.size() / 4; ++i)
            f[i] = float(i % 97) * 0.01f;
    }
};

void BM_TransformKernel(benchmark::State& state)
{
    KernelData d;
    for (auto _ : state)
    {
        VertexTransformKernelTable[12](d.source.data(), d.source.data() + d.source.size(), nullptr, d.matrix,
                                       d.destination.data(), kStride, d.source.data() + 24);
        benchmark::DoNotOptimize(d.destination.data());
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_TransformKernel);

// The reference: one vertex at a time through indexed matrix reads.
void BM_TransformScalarLoop(benchmark::State& state)
{
    KernelData d;
    for (auto _ : state)
    {
        const float* m = d.matrix;
        for (int v = 0; v < kVertices; ++v)
        {
            const float* s = reinterpret_cast<const float*>(d.source.data() + size_t(v) * kStride);
            float* o = reinterpret_cast<float*>(d.destination.data() + size_t(v) * kStride);
            for (int r = 0; r < 3; ++r)
            {
                o[r] = m[r] * s[0] + m[4 + r] * s[1] + m[8 + r] * s[2] + m[12 + r];
                o[3 + r] = m[r] * s[3] + m[4 + r] * s[4] + m[8 + r] * s[5];
                o[6 + r] = m[r] * s[6] + m[4 + r] * s[7] + m[8 + r] * s[8];
            }
            o[9] = s[9];
        }
        benchmark::DoNotOptimize(d.destination.data());
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_TransformScalarLoop);
} // namespace gfx_device_draw_bench
