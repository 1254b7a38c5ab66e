// The frame road on the real device: the camera manager culls and renders a
// scene camera, whose render loop draws a mesh renderer through its material
// into the back buffer.

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/RenderLoops/RenderLoopContext.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/SceneManager/tests/SceneTestSupport.h"
#include "Runtime/SerializedFile/SerializedFile.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/tests/StoredShaderTestSupport.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "platform/gles/EAGLContext.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MesaRendering.h"
#include "tests/support/ObjectWorld.h"

namespace camera_frame_on_mesa_tests
{
// The renderbuffer, the device's back buffer and the screen size reported to cameras all use this
// one size, so a full-screen camera covers exactly the pixels read back.
const int kWidth = 32;
const int kHeight = 32;

// Brings up the device first and then the object world with the camera and render loop modules on
// top of it; TearDown takes the modules and the world down before the device.
class CameraFrameOnMesa : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        // Property names, keywords and tags are registered before the device and the shader load,
        // and the keyword and tag registries are destroyed only after the device is gone.
        FastPropertyName::InitializeNameTable();
        RegisterBuiltinShaderKeywords();
        RegisterBuiltinShaderTags();
        GLESDeviceTest::SetUp();
        // A fatal assertion inside the base SetUp returns only from that function, so its failure
        // has to be checked before going on.
        ASSERT_FALSE(HasFatalFailure());
        eagl::Context* context = static_cast<eagl::Context*>(GetDefaultMasterContext());
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(context->RenderbufferStorage(kWidth, kHeight));
        device->SetBackBufferSize(kWidth, kHeight);
        StartObjectWorld([](TypeRegistry&) {});
        InstallCameraModule();
        InstallRenderLoopModule();
        CameraHostServices& host = GetCameraHostServices();
        // These lambdas stand for the screen; TearDown assigns a fresh CameraHostServices to drop
        // them.
        host.screenWidth = [] { return kWidth; };
        host.screenHeight = [] { return kHeight; };
        char pattern[] = "/tmp/dazaz-camera-frame-XXXXXX";
        // mkstemp writes the chosen name over the X's in place, which is why the pattern is a
        // writable array and is copied to path only afterwards. Closing the descriptor keeps the
        // empty file for the shader to be written into.
        close(mkstemp(pattern));
        path = pattern;
    }
    void TearDown() override
    {
        // Objects are deleted while the modules, the device and the registries they may use are
        // still up.
        scene_test::DeleteAllObjects();
        Shader::CleanupDefaults();
        UninstallRenderLoopModule();
        UninstallCameraModule();
        GetCameraHostServices() = CameraHostServices();
        ShaderPassContext::DestroyGlobal();
        DestroyMeshVertexFormatManager();
        StopObjectWorld();
        GLESDeviceTest::TearDown();
        DestroyShaderKeywordRegistry();
        DestroyShaderTagRegistry();
        unlink(path.c_str());
    }

    // The flat-colour shader as the build stores it, loaded from its file.
    Shader* LoadFlatShader()
    {
        stored_shader_test::StoredShader stored = stored_shader_test::FlatColourShader();
        EXPECT_TRUE(stored_shader_test::WriteStoredShader(stored, path.c_str(), false));
        Shader* shader = static_cast<Shader*>(Object::CreateByType(TypeOf<Shader>(), kInstanceIDNone, kMemBaseObject));
        SerializedFile* file = NewWithLabel<SerializedFile>(kMemSerialization, kMemSerialization);
        EXPECT_EQ(int(SerializedFile::kReady),
                  file->InitializeRead(path.c_str(), SerializedFile::kCacheBlockSize, false, 0));
        // The object is read into the shader created above. The file can be released straight
        // after, since both awake steps work on the shader alone.
        file->ReadObject(1, 1, true, nullptr, nullptr, *shader);
        file->Release();
        // The threaded awake step runs before the main one; the test then requires that a runtime
        // shader exists.
        shader->AwakeAfterLoadThreaded();
        shader->AwakeAfterLoad(kDefaultAwakeFromLoad);
        return shader;
    }

    std::string path;
};

TEST_F(CameraFrameOnMesa, CameraDrawsAMeshRendererOverItsBackground)
{
    // Created before the shader is loaded, so errors logged while loading count in the final check
    // as well.
    LogCapture log;
    Shader* shader = LoadFlatShader();
    ASSERT_NE(nullptr, shader->GetRuntimeShader());
    Material* material = Material::CreateMaterial(shader, 0);
    // This is the colour expected at the centre: 0.5 * 255 = 127.5, which rounds to 128, giving
    // 255, 128, 0.
    material->SetColor(FastPropertyName("_Color"), ColorRGBA(1.0f, 0.5f, 0.0f, 1.0f));

    // The flat shader draws positions as they are: the mesh covers the
    // middle half of the target.
    Mesh* mesh = CreateObject<Mesh>();
    // From -0.5 to 0.5 of a -1 to 1 range over 32 pixels is pixel 8 to 24 in each direction, so
    // the corners keep the background.
    const Vector3f positions[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    mesh->SetVertices(positions, 4);
    const UInt32 indices[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles));

    GameObject* cube = scene_test::MakeGameObject("Cube");
    // The shader ignores this transform, but culling does not: the renderer has to lie ahead of
    // the camera to be drawn at all.
    cube->GetTransform()->SetPosition(Vector3f(0, 0, 5));
    MeshFilter* filter = CreateObject<MeshFilter>();
    cube->AddComponentInternal(filter);
    MeshRenderer* renderer = CreateObject<MeshRenderer>();
    cube->AddComponentInternal(renderer);
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(material->GetInstanceID(), 0);
    filter->SetSharedMesh(mesh);

    GameObject* eye = scene_test::MakeGameObject("Main Camera");
    Camera* camera = CreateObject<Camera>();
    // Reset comes before the clear flags are set, so that it cannot overwrite them; the background
    // colour stays at the default that the check below expects.
    camera->Reset();
    camera->SetClearFlags(Camera::kSolidColor);
    eye->AddComponentInternal(camera);

    device->BeginFrame();
    PrepareCamerasForRendering();
    RenderCamerasOfManager(0);
    std::vector<UInt8> shot(size_t(kWidth) * kHeight * 4);
    // Read back before EndFrame, while the frame is still open; the buffer holds four bytes per
    // pixel, 32 * 32 * 4 = 4096.
    ASSERT_TRUE(device->CaptureScreenshot(0, 0, kWidth, kHeight, shot.data()));
    device->EndFrame();

    mesa_rendering::ExpectCentreOnDefaultBackground(shot, kWidth, kHeight, 255, 128, 0);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    // The material refers to the shader, so it is deleted first.
    Object::Delete(material);
    Object::Delete(shader);
}
} // namespace camera_frame_on_mesa_tests
