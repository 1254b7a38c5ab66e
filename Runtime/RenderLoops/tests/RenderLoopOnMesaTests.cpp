#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/tests/CameraTestSupport.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/RenderLoops/RenderLoopContext.h"
#include "Runtime/SerializedFile/SerializedFile.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/tests/StoredShaderTestSupport.h"
#include "platform/gles/EAGLContext.h"
#include "tests/support/LogCapture.h"

namespace render_loop_on_mesa_tests
{
const int kWidth = 32;
const int kHeight = 32;

// The quad every node draws: the middle half of the target in clip space.
struct QuadBuffers
{
    GfxBuffer* vertices = nullptr;
    GfxBuffer* indices = nullptr;
};
QuadBuffers& Quad()
{
    static QuadBuffers quad;
    return quad;
}

void DrawQuad(const RenderNodeQueue&, int, int, const void* passData)
{
    GfxDevice& device = GetGfxDevice();
    VertexChannelsLayout layout{};
    layout.channels[0] = VertexChannelInfo{0, 0, 0, 3};
    GfxVertexStream stream;
    stream.buffer = Quad().vertices;
    stream.stride = 12;
    GfxDrawRange range;
    range.topology = kPrimitiveTriangles;
    range.indexCount = 6;
    range.vertexCount = 4;
    range.instanceCount = 1;
    device.DrawBuffers(Quad().indices, &stream, 1, &range, 1, device.GetVertexDeclaration(layout),
                       static_cast<const RenderNodePass*>(passData)->channels);
}

void ClearToBackground(Camera& camera)
{
    const ColorRGBA& c = camera.GetBackgroundColor();
    const float color[4] = {c.r, c.g, c.b, c.a};
    GetGfxDevice().Clear(1 | 2, color, 1.0f, 0);
}

class RenderLoopOnMesa : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        camera_test::StartShaderRegistries();
        GLESDeviceTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        eagl::Context* context = static_cast<eagl::Context*>(GetDefaultMasterContext());
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(context->RenderbufferStorage(kWidth, kHeight));
        device->SetBackBufferSize(kWidth, kHeight);
        InstallRenderLoopModule();
        GetCameraRenderSteps().clear = &ClearToBackground;
        const float v[4][3] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
        const UInt16 idx[6] = {0, 1, 2, 0, 2, 3};
        Quad().vertices = Buffer(kGfxBufferKindVertex, sizeof(v), v);
        Quad().indices = Buffer(kGfxBufferKindIndex, sizeof(idx), idx);
        char pattern[] = "/tmp/dazaz-render-loop-XXXXXX";
        close(mkstemp(pattern));
        path = pattern;
    }
    void TearDown() override
    {
        scene->renderNodes.Cleanup();
        ThreadSharedObject::Release(scene);
        if (material != nullptr)
            Object::Delete(material);
        if (camera != nullptr)
            Object::Delete(camera);
        Shader::CleanupDefaults();
        if (shader != nullptr)
            Object::Delete(shader);
        device->DeleteBuffer(Quad().vertices);
        device->DeleteBuffer(Quad().indices);
        Quad() = QuadBuffers();
        GetCameraRenderSteps() = CameraRenderSteps();
        UninstallRenderLoopModule();
        ShaderPassContext::DestroyGlobal();
        GLESDeviceTest::TearDown();
        camera_test::StopShaderRegistries();
        unlink(path.c_str());
    }

    GfxBuffer* Buffer(int kind, UInt32 size, const void* data)
    {
        GfxBufferDesc desc;
        desc.size = size;
        desc.target = kind;
        desc.usage = kGfxBufferModeImmutable;
        return device->CreateBuffer(desc, data, 0);
    }

    Shader* LoadFlatShader()
    {
        stored_shader_test::StoredShader stored = stored_shader_test::FlatColourShader();
        EXPECT_TRUE(stored_shader_test::WriteStoredShader(stored, path.c_str(), false));
        Shader* loaded = static_cast<Shader*>(Object::CreateByType(TypeOf<Shader>(), kInstanceIDNone, kMemBaseObject));
        SerializedFile* file = NewWithLabel<SerializedFile>(kMemSerialization, kMemSerialization);
        EXPECT_EQ(int(SerializedFile::kReady),
                  file->InitializeRead(path.c_str(), SerializedFile::kCacheBlockSize, false, 0));
        file->ReadObject(1, 1, true, nullptr, nullptr, *loaded);
        file->Release();
        loaded->AwakeAfterLoadThreaded();
        loaded->AwakeAfterLoad(kDefaultAwakeFromLoad);
        return loaded;
    }

    std::string path;
    Shader* shader = nullptr;
    Material* material = nullptr;
    Camera* camera = nullptr;
    SharedRendererScene* scene = new SharedRendererScene();
};

// One camera render through the loop on the real device: the target is
// cleared to the camera's background and the node drawn with its material.
TEST_F(RenderLoopOnMesa, ForwardLoopClearsAndDrawsTheMaterialColour)
{
    LogCapture log;
    shader = LoadFlatShader();
    ASSERT_NE(nullptr, shader->GetRuntimeShader());
    material = Material::CreateMaterial(shader, 0);
    material->SetColor(FastPropertyName("_Color"), ColorRGBA(1.0f, 0.5f, 0.0f, 1.0f));
    camera = CreateObject<Camera>();
    camera->Reset();

    scene->renderNodes.Reset(1);
    scene->renderNodes.rendererNodeCount = 1;
    RenderNode& node = scene->renderNodes.nodes[0];
    node.worldMatrix.SetIdentity();
    node.worldAABB = AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 1));
    node.drawCallback = &DrawQuad;
    node.materialCount = 1;
    RenderNodeScratch scratch(scene->renderNodes);
    node.materials = static_cast<RenderNodeMaterial*>(scratch.Allocate(sizeof(RenderNodeMaterial)));
    node.materials[0] = RenderNodeMaterial{material->AcquireSharedDataSnapshot(), -1};

    device->BeginFrame();
    RenderLoop* loop = CreateRenderLoop(*camera);
    ASSERT_NE(nullptr, loop);
    CullResults results;
    results.renderingPath = 1;
    CreateRenderLoopContext(*camera, *scene, *loop);
    DoRenderLoop(*loop, 1, results, camera->GetShadowMapCache());
    ReleaseRenderLoopContext(*loop);
    DeleteRenderLoop(loop);
    std::vector<UInt8> shot(size_t(kWidth) * kHeight * 4);
    ASSERT_TRUE(device->CaptureScreenshot(0, 0, kWidth, kHeight, shot.data()));
    device->EndFrame();

    const auto pixel = [&](int x, int y) { return &shot[(size_t(y) * kWidth + x) * 4]; };
    const UInt8* centre = pixel(kWidth / 2, kHeight / 2);
    EXPECT_NEAR(255, centre[0], 2);
    EXPECT_NEAR(128, centre[1], 2);
    EXPECT_NEAR(0, centre[2], 2);
    for (const UInt8* corner :
         {pixel(0, 0), pixel(kWidth - 1, 0), pixel(0, kHeight - 1), pixel(kWidth - 1, kHeight - 1)})
    {
        EXPECT_NEAR(49, corner[0], 2);
        EXPECT_NEAR(77, corner[1], 2);
        EXPECT_NEAR(121, corner[2], 2);
    }
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}
} // namespace render_loop_on_mesa_tests
