// 1000 small indexed draws, each after Material::SetPass on a warmed material
// (the sheet built, the variant and state objects cached), against the same
// draws as plain GL calls (glUseProgram, glUniform4f, glDrawElements) with the
// same program on the OpenGL ES device in the same process.
// Argument 0 draws with one material, so the time is the material's and the
// device's own work; argument 1 alternates two materials of different colour,
// so every draw uploads a uniform and the driver snapshots its fragment state
// - both sides pay that.
// The plain side draws under the render state the material's pass sets (it
// applies the pass once, untimed): the device's state reset between runs
// leaves culling on, and the quad would be culled, so the baseline would time
// draws that rasterize nothing. Both sides read back the quad's centre after
// the timed loop and stop with an error when it does not hold the last colour.
// Goal for both pairs: the material path within 1.3x of plain GL.
//   ./build/bench/bench_shaderform --benchmark_min_time=0.5

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <malloc.h>
#include <unistd.h>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "bench/support/StoredShaderLoading.h"
#include "platform/gles/EAGLContext.h"
#include "tests/support/ObjectWorld.h"

namespace material_set_pass_bench
{
const int kDraws = 1000;

struct MaterialScene
{
    GfxDeviceGLES* device = nullptr;
    Shader* shader = nullptr;
    Material* materials[2] = {};
    GfxBuffer* vb = nullptr;
    GfxBuffer* ib = nullptr;
    VertexDeclaration* decl = nullptr;
    UInt32 channelMask = 0;
    GLuint program = 0;
    GLint colorLocation = -1;

    static MaterialScene& Get()
    {
        static MaterialScene scene;
        return scene;
    }
    MaterialScene()
    {
        // Keep the driver's per-frame scene memory mapped between frames, so
        // both sides pay the same for it (see the device draw benchmark).
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        RebuildGlobalTypeRegistry(true);
        FastPropertyName::InitializeNameTable();
        RegisterBuiltinShaderKeywords();
        RegisterBuiltinShaderTags();
        device = static_cast<GfxDeviceGLES*>(InitializeGfxDevice(0));
        if (!device)
            return;
        MakeCurrent();
        static_cast<eagl::Context*>(GetDefaultMasterContext())->RenderbufferStorage(256, 256);
        device->SetBackBufferSize(256, 256);

        // The shader is loaded the way the player loads it: from a
        // serialized file.
        stored_shader_test::StoredShader stored = stored_shader_test::FlatColourShader();
        shader = bench_support::LoadStoredShader(stored, "dazaz-material-bench");
        if (shader == nullptr)
            return;
        for (int i = 0; i < 2; ++i)
        {
            materials[i] = Material::CreateMaterial(shader, 0);
            materials[i]->SetColor(FastPropertyName("_Color"), ColorRGBA(float(i), 0.5f, 0.25f, 1.0f));
        }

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

        // Warm both materials (sheet, variant, state objects) and let the
        // driver build its code for the program at the first draw.
        GfxVertexStream stream{vb, 12};
        GfxDrawRange range;
        range.indexCount = 6;
        range.vertexCount = 4;
        for (Material* material : materials)
        {
            const int channels = material->SetPass(0, ShaderPassContext::GetGlobal(), 0);
            if (channels == -1)
                return;
            channelMask = UInt32(channels);
            device->DrawBuffers(ib, &stream, 1, &range, 1, decl, channelMask);
        }
        const GLFunctions& gl = device->GetGL().gl;
        GLint current = 0;
        gl.glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        program = GLuint(current);
        colorLocation = gl.glGetUniformLocation(program, "_Color");
        gl.glFinish();
    }

    // The other benchmarks of this executable install a fake device as the
    // global one; shader reads and SetPass go through the global device.
    void MakeCurrent() const
    {
        SetRealGfxDevice(device);
        SetGfxDevice(device);
    }

    bool Ready(benchmark::State& state) const
    {
        if (!device || materials[1] == nullptr || program == 0)
        {
            state.SkipWithError("no OpenGL ES device or the material's pass did not apply");
            return false;
        }
        // Without the uniform the baseline would upload nothing and compare unlike work.
        if (colorLocation < 0)
        {
            state.SkipWithError("the program has no _Color uniform");
            return false;
        }
        MakeCurrent();
        return true;
    }

    // Whether the quad's centre holds the colour of the given material index
    // (colours are (i, 0.5, 0.25, 1) in a gamma project).
    bool CentreHolds(int materialIndex) const
    {
        const GLFunctions& gl = device->GetGL().gl;
        UInt8 pixel[4] = {};
        gl.glReadPixels(128, 128, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        const int expected[4] = {materialIndex * 255, 128, 64, 255};
        for (int c = 0; c < 4; ++c)
            if (std::abs(int(pixel[c]) - expected[c]) > 2)
                return false;
        return true;
    }

    void ClearTarget() const
    {
        const float black[4] = {0, 0, 0, 0};
        device->Clear(1, black, 1.0f, 0);
    }

    // Draw i uses material (i & materialMask).
    void DrawMaterialQuads(int materialMask, int count) const
    {
        GfxVertexStream stream{vb, 12};
        GfxDrawRange range;
        range.indexCount = 6;
        range.vertexCount = 4;
        ShaderPassContext& context = ShaderPassContext::GetGlobal();
        for (int i = 0; i < count; ++i)
        {
            materials[i & materialMask]->SetPass(0, context, 0);
            device->DrawBuffers(ib, &stream, 1, &range, 1, decl, channelMask);
        }
    }

    // The same draws as plain GL calls, under the render state GL holds.
    void DrawPlainQuads(int colorMask, int count) const
    {
        const GLFunctions& gl = device->GetGL().gl;
        for (int i = 0; i < count; ++i)
        {
            gl.glUseProgram(program);
            ::glUniform4f(colorLocation, float(i & colorMask), 0.5f, 0.25f, 1.0f);
            gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        }
    }
};

// A few untimed draws first: the driver builds code for a state combination
// it meets for the first time, which would land in the first timed batch.
const int kWarmDraws = 4;

void BM_MaterialSetPassDraws(benchmark::State& state)
{
    MaterialScene& s = MaterialScene::Get();
    if (!s.Ready(state))
        return;
    const int materialMask = int(state.range(0));
    s.ClearTarget();
    s.DrawMaterialQuads(materialMask, kWarmDraws);
    for (auto _ : state)
    {
        s.DrawMaterialQuads(materialMask, kDraws);
        s.device->GetGL().gl.glFinish();
    }
    if (!s.CentreHolds((kDraws - 1) & materialMask))
        state.SkipWithError("the material's quad is not in the target");
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_MaterialSetPassDraws)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PlainGLDraws(benchmark::State& state)
{
    MaterialScene& s = MaterialScene::Get();
    if (!s.Ready(state))
        return;
    // The material's render state, applied by the device as the material
    // path has it; the loop below changes only program, uniform and draw.
    s.ClearTarget();
    s.DrawMaterialQuads(0, 1);
    const GLFunctions& gl = s.device->GetGL().gl;
    gl.glBindBuffer(GL_ARRAY_BUFFER, static_cast<BufferGLES*>(s.vb)->GetGLName());
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<BufferGLES*>(s.ib)->GetGLName());
    const int colorMask = int(state.range(0));
    s.DrawPlainQuads(colorMask, kWarmDraws);
    for (auto _ : state)
    {
        s.DrawPlainQuads(colorMask, kDraws);
        gl.glFinish();
    }
    const bool drawn = s.CentreHolds((kDraws - 1) & colorMask);
    s.device->InvalidateState();
    if (!drawn)
        state.SkipWithError("the plain quad is not in the target");
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_PlainGLDraws)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace material_set_pass_bench
