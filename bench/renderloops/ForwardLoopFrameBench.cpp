// One frame of 1000 mesh renderers: the frustum cull over their bounds, then
// the camera's render loop (context, opaque forward loop with sorting, pass
// selection, per-object lights and the node batcher) drawing every node as a
// small indexed quad with one material, then glFinish. Beside it, the same
// clear and 1000 draws as plain GL calls (glUseProgram, glDrawElements) with
// the program the material's pass uses and the same buffers, in the same
// process. Goal: the engine frame at least 0.6x the plain one in items per
// second. Both sides read back the middle pixel after the timed loop and stop
// with an error when it does not hold the material's colour.
//   ./build/bench/bench_renderloops --benchmark_min_time=0.5

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <malloc.h>
#include <unistd.h>

#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Camera/tests/CullingTestFrustum.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/RenderLoops/RenderLoopContext.h"
#include "Runtime/SerializedFile/SerializedFile.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/tests/StoredShaderTestSupport.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/core/jobs/JobSystem.h"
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
    Camera* camera = nullptr;
    SharedRendererScene* scene = nullptr;
    GfxBuffer* vb = nullptr;
    GfxBuffer* ib = nullptr;
    VertexDeclaration* decl = nullptr;
    CullingParameters cullingParameters;
    std::vector<AABB> bounds;
    std::vector<int> visible;
    GLuint program = 0;

    static FrameScene& Get()
    {
        static FrameScene scene;
        return scene;
    }
    // The scene the draw callbacks read; set before the warm-up frame the
    // constructor draws, while Get() is still waiting for it.
    static FrameScene*& Current()
    {
        static FrameScene* current = nullptr;
        return current;
    }

    static void DrawQuad(const RenderNodeQueue&, int, int, const void* passData)
    {
        FrameScene& s = *Current();
        GfxVertexStream stream{s.vb, 12};
        GfxDrawRange range;
        range.indexCount = 6;
        range.vertexCount = 4;
        s.device->DrawBuffers(s.ib, &stream, 1, &range, 1, s.decl,
                              static_cast<const RenderNodePass*>(passData)->channels);
    }
    static void ClearToBackground(Camera& camera)
    {
        const ColorRGBA& c = camera.GetBackgroundColor();
        const float color[4] = {c.r, c.g, c.b, c.a};
        GetGfxDevice().Clear(1 | 2, color, 1.0f, 0);
    }

    FrameScene()
    {
        // Keep the driver's per-frame memory mapped between frames, so both
        // sides pay the same for it.
        Current() = this;
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        // The loop's sort and draw jobs run on the job system.
        CreateJobQueue("Bench Jobs", "Worker Thread", 3);
        RebuildGlobalTypeRegistry(true);
        FastPropertyName::InitializeNameTable();
        RegisterBuiltinShaderKeywords();
        RegisterBuiltinShaderTags();
        device = static_cast<GfxDeviceGLES*>(InitializeGfxDevice(0));
        if (!device)
            return;
        static_cast<eagl::Context*>(GetDefaultMasterContext())->RenderbufferStorage(kSize, kSize);
        device->SetBackBufferSize(kSize, kSize);

        char path[] = "/tmp/dazaz-forward-bench-XXXXXX";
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
        material = Material::CreateMaterial(shader, 0);
        material->SetColor(FastPropertyName("_Color"), ColorRGBA(1.0f, 0.5f, 0.25f, 1.0f));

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

        InstallRenderLoopModule();
        GetCameraRenderSteps().clear = &ClearToBackground;
        camera = CreateObject<Camera>();
        camera->Reset();
        culling_test::SetLookDownZPlanes(cullingParameters, 60.0f, 1.0f, 0.3f, 1000.0f);

        // Renderers on a grid in front of the camera, all in view.
        scene = new SharedRendererScene();
        RenderNodeQueue& queue = scene->renderNodes;
        queue.Reset(kRenderers);
        queue.rendererNodeCount = kRenderers;
        RenderNodeScratch scratch(queue);
        for (int i = 0; i < kRenderers; ++i)
        {
            RenderNode& node = queue.nodes[i];
            const Vector3f position(float(i % 10) - 4.5f, float((i / 10) % 10) - 4.5f, 20.0f + float(i / 100));
            node.worldMatrix.SetTranslate(position);
            node.worldAABB = AABB(position, Vector3f(0.5f, 0.5f, 0.5f));
            node.drawCallback = &DrawQuad;
            node.materialCount = 1;
            node.materials = static_cast<RenderNodeMaterial*>(scratch.Allocate(sizeof(RenderNodeMaterial)));
            node.materials[0] = RenderNodeMaterial{material->AcquireSharedDataSnapshot(), -1};
            bounds.push_back(node.worldAABB);
        }
        visible.resize(kRenderers);

        // Warm the loop once: variants, state objects and the driver's code.
        EngineFrame();
        const GLFunctions& gl = device->GetGL().gl;
        GLint current = 0;
        gl.glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        program = GLuint(current);
    }

    bool Ready(benchmark::State& state) const
    {
        if (!device || material == nullptr || program == 0)
        {
            state.SkipWithError("no OpenGL ES device or the material's pass did not apply");
            return false;
        }
        return true;
    }

    // Cull, then one camera render through the render loop; the number of
    // visible renderers.
    int EngineFrame()
    {
        IndexList list(visible.data(), kRenderers);
        CullNodeRangeByPlanes(list, cullingParameters, bounds.data(), 0, kRenderers);
        RenderLoop* loop = CreateRenderLoop(*camera);
        CullResults results;
        results.renderingPath = 1;
        CreateRenderLoopContext(*camera, *scene, *loop);
        DoRenderLoop(*loop, 1, results, camera->GetShadowMapCache());
        ReleaseRenderLoopContext(*loop);
        DeleteRenderLoop(loop);
        return list.size;
    }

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
    int visible = 0;
    for (auto _ : state)
    {
        s.device->BeginFrame();
        visible = s.EngineFrame();
        s.device->GetGL().gl.glFinish();
        s.device->EndFrame();
    }
    if (visible != kRenderers)
        state.SkipWithError("the cull did not keep every renderer");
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
    // The material's render state as the engine frame leaves it; the loop
    // below changes only what plain drawing needs.
    s.device->BeginFrame();
    s.EngineFrame();
    s.device->EndFrame();
    const GLFunctions& gl = s.device->GetGL().gl;
    gl.glBindBuffer(GL_ARRAY_BUFFER, static_cast<BufferGLES*>(s.vb)->GetGLName());
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<BufferGLES*>(s.ib)->GetGLName());
    const ColorRGBA& c = s.camera->GetBackgroundColor();
    for (auto _ : state)
    {
        gl.glClearColor(c.r, c.g, c.b, c.a);
        gl.glClearDepthf(1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (int i = 0; i < kRenderers; ++i)
        {
            gl.glUseProgram(s.program);
            gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        }
        gl.glFinish();
    }
    const bool drawn = s.MiddleHoldsMaterial();
    s.device->InvalidateState();
    if (!drawn)
        state.SkipWithError("the plain quads are not in the target");
    state.SetItemsProcessed(state.iterations() * kRenderers);
}
BENCHMARK(BM_PlainGLFrame)->Unit(benchmark::kMillisecond);
} // namespace forward_loop_frame_bench
