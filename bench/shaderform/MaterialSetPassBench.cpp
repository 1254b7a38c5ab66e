// 1000 small indexed draws, each after Material::SetPass on a warmed material
// (the sheet built, the variant and state objects cached), against the same
// draws as plain GL calls (glUseProgram, glUniform4f, glDrawElements) with the
// same program on the OpenGL ES device in the same process.
// Argument 0 draws with one material, so the time is the material's and the
// device's own work; argument 1 alternates two materials of different colour,
// so every draw uploads a uniform and the driver snapshots its fragment state
// - both sides pay that.
// Goal for both pairs: the material path within 1.3x of plain GL.
//   ./build/bench/bench_shaderform --benchmark_min_time=0.5

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/SerializedFile/SerializedFile.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/tests/StoredShaderTestSupport.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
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
        char path[] = "/tmp/dazaz-material-bench-XXXXXX";
        close(mkstemp(path));
        stored_shader_test::StoredShader stored = stored_shader_test::FlatColourShader();
        const bool written = stored_shader_test::WriteStoredShader(stored, path, false);
        shader = static_cast<Shader*>(Object::CreateByType(TypeOf<Shader>(), kInstanceIDNone, kMemBaseObject));
        SerializedFile* file = NewWithLabel<SerializedFile>(kMemSerialization, kMemSerialization);
        const bool read =
            written && file->InitializeRead(path, SerializedFile::kCacheBlockSize, false, 0) == SerializedFile::kReady;
        if (read)
            file->ReadObject(1, 1, true, nullptr, nullptr, *shader);
        file->Release();
        unlink(path);
        if (!read)
            return;
        shader->AwakeAfterLoadThreaded();
        shader->AwakeAfterLoad(kDefaultAwakeFromLoad);
        if (!shader->IsSupported())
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
};

void BM_MaterialSetPassDraws(benchmark::State& state)
{
    MaterialScene& s = MaterialScene::Get();
    if (!s.Ready(state))
        return;
    GfxVertexStream stream{s.vb, 12};
    GfxDrawRange range;
    range.indexCount = 6;
    range.vertexCount = 4;
    ShaderPassContext& context = ShaderPassContext::GetGlobal();
    const int materialMask = int(state.range(0));
    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; ++i)
        {
            s.materials[i & materialMask]->SetPass(0, context, 0);
            s.device->DrawBuffers(s.ib, &stream, 1, &range, 1, s.decl, s.channelMask);
        }
        s.device->GetGL().gl.glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_MaterialSetPassDraws)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PlainGLDraws(benchmark::State& state)
{
    MaterialScene& s = MaterialScene::Get();
    if (!s.Ready(state))
        return;
    const GLFunctions& gl = s.device->GetGL().gl;
    gl.glBindBuffer(GL_ARRAY_BUFFER, static_cast<BufferGLES*>(s.vb)->GetGLName());
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<BufferGLES*>(s.ib)->GetGLName());
    const int colorMask = int(state.range(0));
    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; ++i)
        {
            gl.glUseProgram(s.program);
            ::glUniform4f(s.colorLocation, float(i & colorMask), 0.5f, 0.25f, 1.0f);
            gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        }
        gl.glFinish();
    }
    s.device->InvalidateState();
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_PlainGLDraws)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace material_set_pass_bench
