// 1000 UI-size chunks a frame through the device's dynamic VBO (acquire,
// write four vertices and six indices, finish, draw) against the same bytes
// and draws as plain GL calls (one vertex and one index buffer per chunk,
// filled with glBufferData, then glDrawElements) in the same process.
//   ./build/bench/bench_gfxdevice --benchmark_filter=Chunk --benchmark_min_time=0.5

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "platform/gles/EAGLContext.h"

namespace dynamic_vbo_bench
{
// Draws the same small quads by two routes that share one lazily built scene: the device's dynamic
// VBO, and raw GL calls on buffers the scene made beforehand. The scene holds the device, the
// program, the vertex declaration and the prepared parameter values. Both routes fill vertices
// with FillQuad, use the same six indices and wait for the GPU at the end of a frame, so a frame's
// time includes the drawing. The raw route goes around the device and therefore has to invalidate
// its state afterwards.
const int kChunks = 1000;
const char* kProgram = "#version 300 es\n"
                       "#ifdef VERTEX\nin highp vec4 _glesVertex;\nin lowp vec4 _glesColor;\nout lowp vec4 c;\n"
                       "void main() { gl_Position = _glesVertex; c = _glesColor; }\n#endif\n"
                       "#ifdef FRAGMENT\nin lowp vec4 c;\nout lowp vec4 o;\nvoid main() { o = c; }\n#endif\n";

// Position, colour, one texture coordinate: a UI vertex without its extras.
struct Vertex
{
    // The layout is 24 bytes with no padding: position at 0, colour at 12, texture coordinate at
    // 16. The vertex declaration and the raw attribute pointers repeat these offsets, so a change
    // here must be made there too.
    float x, y, z;
    UInt8 rgba[4];
    float u, v;
};

struct ChunkScene
{
    GfxDeviceGLES* device = nullptr;
    std::unique_ptr<GlslGpuProgramGLES> program;
    VertexDeclaration* decl = nullptr;
    UInt32 channelMask = 0;
    dynamic_array<UInt8> values;
    std::vector<GLuint> vbs, ibs;

    static ChunkScene& Get()
    {
        static ChunkScene scene;
        return scene;
    }
    ChunkScene()
    {
        FastPropertyName::InitializeNameTable();
        // Another benchmark in the process may already have created the device, so an active one
        // is reused.
        device = IsGfxDeviceActive() ? static_cast<GfxDeviceGLES*>(&GetRealGfxDevice())
                                     : static_cast<GfxDeviceGLES*>(InitializeGfxDevice(0));
        // Leaves program null, which is why the benchmarks test device before they touch program.
        if (!device)
            return;
        // The renderbuffer and the back buffer size the device is told about must agree.
        static_cast<eagl::Context*>(GetDefaultMasterContext())->RenderbufferStorage(256, 256);
        device->SetBackBufferSize(256, 256);
        SubProgram record;
        program = std::make_unique<GlslGpuProgramGLES>(*device, 4, core::string(kProgram), &record);
        // The mask is read from the record only after the program's constructor has been given it.
        channelMask = record.channelMask;
        ShaderPropertySheet sheet;
        PrepareValuesFromSheet(program->GetParams(), sheet, values);
        VertexChannelsLayout layout{};
        layout.channels[0] = VertexChannelInfo{0, 0, 0, 3};
        layout.channels[2] = VertexChannelInfo{0, 12, 2, 4};
        layout.channels[3] = VertexChannelInfo{0, 16, 0, 2};
        decl = device->GetVertexDeclaration(layout);
        const GLFunctions& gl = device->GetGL().gl;
        vbs.resize(kChunks);
        ibs.resize(kChunks);
        gl.glGenBuffers(kChunks, vbs.data());
        gl.glGenBuffers(kChunks, ibs.data());
    }
    void Bind()
    {
        // Only the first slot holds a program; the other five entries of each array are null.
        GpuProgram* programs[6] = {program.get()};
        const GpuProgramParameters* params[6] = {&program->GetParams()};
        const UInt8* prepared[6] = {values.data()};
        device->SetShadersThreadable(programs, params, prepared);
    }
};

// Lays quads out in clip space, 40 to a row, 0.05 apart and 0.04 wide, so neighbours do not touch.
// Chunk 85 is column 5 of row 2 and starts at x = -0.75, y = -0.9. The 1000 chunks fill 25 rows,
// and the red byte wraps at 256, so chunk 300 gets 44.
void FillQuad(Vertex* v, int i)
{
    const float x = float(i % 40) / 20.0f - 1.0f;
    const float y = float(i / 40) / 20.0f - 1.0f;
    const float s = 0.04f;
    const float xs[4] = {x, x + s, x + s, x};
    const float ys[4] = {y, y, y + s, y + s};
    for (int k = 0; k < 4; ++k)
        v[k] = {xs[k], ys[k], 0, {UInt8(i), 128, 64, 255}, float(k & 1), float(k >> 1)};
}

// Two triangles share the diagonal from corner 0 to corner 2. The indices count from the chunk's
// own first vertex, so the same six serve each chunk.
const UInt16 kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

void RunChunkFrame(ChunkScene& s, DynamicVBO& vbo)
{
    s.device->BeginFrame();
    for (int i = 0; i < kChunks; ++i)
    {
        DynamicVBOHandle h;
        // A chunk that cannot be acquired is skipped, as its handle has no memory to write to.
        if (!vbo.AcquireChunk(sizeof(Vertex), 4, 6, kPrimitiveTriangles, h))
            continue;
        FillQuad(static_cast<Vertex*>(h.vertexData), i);
        for (int k = 0; k < 6; ++k)
            h.indexData[k] = kQuadIndices[k];
        // Writing comes before FinishChunk and drawing after it; the counts match what was
        // acquired because the quad fills the chunk completely.
        vbo.FinishChunk(h, 4, 6);
        vbo.DrawChunk(h, s.channelMask, s.channelMask, s.decl, nullptr, 0);
    }
    // Waits for the GPU, so that this frame's buffers are finished with when the frame ends.
    s.device->GetGL().gl.glFinish();
    // The frame end retires the buffers the GPU has finished with.
    s.device->EndFrame();
    s.device->SwapDynamicVBOBuffers(int(DynamicVBO::AdvanceMainFrame()));
}

void BM_DynamicVBOChunks(benchmark::State& state)
{
    ChunkScene& s = ChunkScene::Get();
    if (!s.device || !s.program->IsSupported())
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    s.Bind();
    DynamicVBO& vbo = s.device->GetDynamicVBO();
    // The first frames create the per-chunk buffers and fill the driver's
    // pools: pay that before timing.
    for (int warm = 0; warm < 4; ++warm)
        RunChunkFrame(s, vbo);
    for (auto _ : state)
        RunChunkFrame(s, vbo);
    state.SetItemsProcessed(state.iterations() * kChunks);
}
BENCHMARK(BM_DynamicVBOChunks)->Unit(benchmark::kMillisecond);

void BM_PlainGLChunks(benchmark::State& state)
{
    ChunkScene& s = ChunkScene::Get();
    if (!s.device || !s.program->IsSupported())
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    const GLFunctions& gl = s.device->GetGL().gl;
    gl.glUseProgram(s.program->GetGLProgram());
    // The attribute setup below goes into the default vertex array, not one that the device may
    // have left bound.
    gl.glBindVertexArray(0);
    gl.glEnableVertexAttribArray(0);
    gl.glEnableVertexAttribArray(1);
    Vertex v[4];
    for (auto _ : state)
    {
        for (int i = 0; i < kChunks; ++i)
        {
            FillQuad(v, i);
            gl.glBindBuffer(GL_ARRAY_BUFFER, s.vbs[i]);
            gl.glBufferData(GL_ARRAY_BUFFER, sizeof(v), v, GL_DYNAMIC_DRAW);
            // A pointer call captures the array buffer bound at that moment, so both are repeated
            // for each chunk after its buffer is bound.
            gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
            // GL_TRUE scales the colour bytes to 0..1, so 255 arrives in the shader as 1.0.
            gl.glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                                     reinterpret_cast<const void*>(12));
            gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibs[i]);
            gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(kQuadIndices), kQuadIndices, GL_DYNAMIC_DRAW);
            gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        }
        gl.glFinish();
        s.device->EndFrame();
    }
    // The raw calls changed the program, buffer and attribute bindings without the device knowing.
    // Dropping its record of them keeps a later benchmark from relying on stale state.
    s.device->InvalidateState();
    state.SetItemsProcessed(state.iterations() * kChunks);
}
BENCHMARK(BM_PlainGLChunks)->Unit(benchmark::kMillisecond);
} // namespace dynamic_vbo_bench
