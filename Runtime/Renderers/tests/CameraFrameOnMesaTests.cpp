// One frame of a camera over a mesh renderer on the real OpenGL ES device,
// the way the camera manager renders it: Camera::Cull, then Camera::Render
// through the installed render loops (forward loop, clear by the camera's
// clear flags) into the back buffer; and a card reflection probe's capture
// through its hidden camera.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Lighting/ReflectionProbeManager.h"
#include "Runtime/RenderLoops/RenderLoopContext.h"
#include "Runtime/Renderers/tests/MesaFrameTestSupport.h"
#include "Runtime/Renderers/tests/RendererTestSupport.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "platform/gles/EAGLContext.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MesaRendering.h"
#include "tests/support/PluginEventBuffer.h"

namespace camera_frame_on_mesa_tests
{
const int kSize = 64;

class CameraFrameOnMesa : public renderer_test::RendererWorldTest
{
protected:
    void SetUp() override
    {
        RendererWorldTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(mesa_frame_test::StartFrameDevice<kSize>(&gles));
    }
    void TearDown() override
    {
        scene_test::DeleteAllObjects();
        mesa_frame_test::StopFrameDevice(false);
        SetGfxDevice(&device);
        RendererWorldTest::TearDown();
    }

    static void ExpectPixel(const std::vector<UInt8>& read, int x, int y, int r, int g, int b)
    {
        const UInt8* p = mesa_rendering::PixelAt(read, kSize, x, y);
        EXPECT_NEAR(r, p[0], 1) << x << "," << y;
        EXPECT_NEAR(g, p[1], 1) << x << "," << y;
        EXPECT_NEAR(b, p[2], 1) << x << "," << y;
    }

    GfxDeviceGLES* gles = nullptr;
    mesa_rendering::TempFilePath file{"dazaz-camera-frame"};
};

TEST_F(CameraFrameOnMesa, SolidColourCameraDrawsTheMeshInItsMaterialColourOverTheDefaultBackground)
{
    Shader* shader = nullptr;
    Material* material = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        mesa_frame_test::LoadFlatColourMaterial(file.path(), ColorRGBA(1.0f, 0.5f, 0.25f, 1.0f), &shader, &material));

    // A unit quad 5 in front of the camera: about a fifth of the view.
    Mesh* quad = CreateObject<Mesh>();
    const Vector3f corners[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    quad->SetVertices(corners, 4);
    const UInt32 indices[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(quad->SetIndices(indices, 6, 0, kPrimitiveTriangles));
    MeshRenderer* renderer = MakeRenderer("Quad", quad);
    renderer->SetMaterial(material->GetInstanceID(), 0);
    renderer->GetGameObject().GetTransform()->SetPosition(Vector3f(0, 0, 5));

    GameObject* eye = scene_test::MakeGameObject("Camera");
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    eye->AddComponentInternal(camera);
    camera->SetClearFlags(Camera::kSolidColor);

    LogCapture log;
    gles->BeginFrame();
    CullResults results;
    camera->Cull(results, 0);
    ASSERT_TRUE(results.isValid);
    camera->RenderWithDefaultFunction(results, Camera::kRenderFlagSetViewport);
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    const std::vector<UInt8> read = mesa_rendering::ReadBackActiveTarget(*gles, kSize, kSize);
    gles->EndFrame();
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();

    // The middle holds the material's colour, the corners the camera's
    // default background (0.19215687, 0.3019608, 0.4745098).
    ExpectPixel(read, kSize / 2, kSize / 2, 255, 128, 64);
    for (int x : {0, kSize - 1})
        for (int y : {0, kSize - 1})
            ExpectPixel(read, x, y, 49, 77, 121);
    Object::Delete(material);
    Object::Delete(shader);
}

// What a probe's capture held when its update finished (the copy into the
// probe's texture needs a built-in shader the tests do not load).
std::vector<UInt8> gCaptured;
GfxDeviceGLES* gCaptureDevice = nullptr;
bool ReadCapture(Texture* capture, Texture*, RenderTexture*, float)
{
    RenderTexture::SetActive(static_cast<RenderTexture*>(capture), 0, -1, 0, 0);
    gCaptured = mesa_rendering::ReadBackActiveTarget(*gCaptureDevice, 16, 16);
    return true;
}

// A realtime card probe renders what lies in front of it (along its -z, the
// probe's near plane away) through its hidden camera into its 2D texture.
TEST_F(CameraFrameOnMesa, ACardReflectionProbeCapturesTheQuadInFrontOfIt)
{
    Shader* shader = nullptr;
    Material* material = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        mesa_frame_test::LoadFlatColourMaterial(file.path(), ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f), &shader, &material));
    Mesh* quad = CreateObject<Mesh>();
    const Vector3f corners[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    quad->SetVertices(corners, 4);
    const UInt32 indices[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(quad->SetIndices(indices, 6, 0, kPrimitiveTriangles));
    MeshRenderer* renderer = MakeRenderer("Quad", quad);
    renderer->SetMaterial(material->GetInstanceID(), 0);
    renderer->GetGameObject().GetTransform()->SetPosition(Vector3f(0, 0, -3));

    const bool ownsManager = GetReflectionProbeManager() == nullptr;
    if (ownsManager)
        ReflectionProbeManager::Create();
    GameObject* holder = scene_test::MakeGameObject("Card Probe");
    ReflectionProbe* probe = CreateObject<ReflectionProbe>();
    probe->Reset();
    probe->SetType(ReflectionProbe::kTypeCard);
    probe->SetMode(ReflectionProbe::kModeRealtime);
    probe->SetRefreshMode(ReflectionProbe::kRefreshViaScripting);
    probe->SetTimeSlicingMode(ReflectionProbe::kSliceNone);
    probe->SetResolution(16);
    probe->SetHDR(false);
    probe->SetClearFlags(Camera::kSolidColor);
    probe->SetBackgroundColor(ColorRGBA(0, 0, 1, 1));
    holder->AddComponentInternal(probe);
    holder->Activate();

    const ReflectionProbeCaptureOps savedOps = GetReflectionProbeCaptureOps();
    GetReflectionProbeCaptureOps().blend = &ReadCapture;
    gCaptureDevice = gles;
    gCaptured.clear();
    LogCapture log;
    gles->BeginFrame();
    probe->ScheduleRender(ReflectionProbe::kSliceNone, 0, false);
    GetReflectionProbeManager()->ProcessUpdates();
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    gles->EndFrame();
    GetReflectionProbeCaptureOps() = savedOps;
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    ASSERT_EQ(size_t(16 * 16 * 4), gCaptured.size());
    const std::vector<UInt8>& read = gCaptured;

    // An orthographic view two units high: the unit quad fills the middle.
    const auto at = [&](int x, int y) { return mesa_rendering::PixelAt(read, 16, x, y); };
    EXPECT_NEAR(255, at(8, 8)[0], 2);
    EXPECT_NEAR(0, at(8, 8)[2], 2);
    EXPECT_NEAR(0, at(1, 1)[0], 2);
    EXPECT_NEAR(255, at(1, 1)[2], 2);

    holder->Deactivate(kNormalDeactivate);
    GetReflectionProbeManager()->ReleasePooledTargets(true);
    if (ownsManager)
        ReflectionProbeManager::Destroy();
    Object::Delete(material);
    Object::Delete(shader);
}

// A camera query that can tell a camera renders but has no screen viewport to
// give: the screen selected while a screen camera renders (as a render event
// setting the active texture to none does) takes the whole back buffer, there
// being no target texture to ask.
TEST_F(CameraFrameOnMesa, AScreenCameraWithoutAScreenViewportQueryDrawsOverTheWholeBackBuffer)
{
    GameObject* eye = scene_test::MakeGameObject("Camera");
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    eye->AddComponentInternal(camera);
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(ColorRGBA(0.0f, 1.0f, 0.0f, 1.0f));
    camera->SetNormalizedViewportRect(Rectf(0.5f, 0.5f, 0.5f, 0.5f));
    int selected = 0;
    camera->AddRenderCallback(
        [](Camera&, void* count)
        {
            RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
            ++*static_cast<int*>(count);
        },
        &selected, 1);

    const RenderTextureCameraQuery saved = GetRenderTextureCameraQuery();
    RenderTextureCameraQuery query = saved;
    query.screenViewport = nullptr;
    SetRenderTextureCameraQuery(query);
    const std::vector<UInt8> read = mesa_frame_test::RenderManagerFrame(*gles, kSize);
    SetRenderTextureCameraQuery(saved);
    EXPECT_EQ(1, selected);
    EXPECT_EQ(0, gles->GetViewport().x);
    EXPECT_EQ(kSize, gles->GetViewport().width);
    ExpectPixel(read, kSize - 1, kSize - 1, 0, 255, 0);
}
std::vector<int> gSkyEvents;
void RecordSkyEvent(int event)
{
    gSkyEvents.push_back(event);
}

// A skybox-clearing camera runs the buffers of its events 14 and 15 around
// the sky only when it has a skybox material; without one the frame shows
// the background and neither event runs.
TEST_F(CameraFrameOnMesa, SkyboxEventBuffersRunOnlyAroundASkyTheCameraDraws)
{
    Shader* shader = nullptr;
    Material* sky = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        mesa_frame_test::LoadFlatColourMaterial(file.path(), ColorRGBA(0.0f, 1.0f, 0.0f, 1.0f), &shader, &sky));
    GameObject* eye = scene_test::MakeGameObject("Camera");
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    eye->AddComponentInternal(camera);
    camera->SetClearFlags(Camera::kSkybox);
    camera->SetBackgroundColor(ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f));
    Skybox* skybox = CreateObject<Skybox>();
    eye->AddComponentInternal(skybox);
    for (int event : {kCameraEventBeforeSkybox, kCameraEventAfterSkybox})
    {
        RenderingCommandBuffer* buffer = plugin_event_buffer::MakePluginEventBuffer(&RecordSkyEvent, event);
        camera->GetRenderEventCommandBuffers().Add(event, buffer, -1);
        buffer->Release();
    }
    struct Case
    {
        Material* material;
        std::vector<int> events;
        int red, green;
    };
    const Case cases[] = {
        {nullptr, {}, 255, 0},
        {sky, {kCameraEventBeforeSkybox, kCameraEventAfterSkybox}, 0, 255},
    };
    LogCapture log;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.material != nullptr ? "with a sky" : "without a sky");
        gSkyEvents.clear();
        skybox->SetMaterial(c.material);
        const std::vector<UInt8> read = mesa_frame_test::RenderManagerFrame(*gles, kSize);
        EXPECT_EQ(c.events, gSkyEvents);
        ExpectPixel(read, 0, 0, c.red, c.green, 0);
    }
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    Object::Delete(sky);
    Object::Delete(shader);
}
} // namespace camera_frame_on_mesa_tests
