// Lines and trails drawn on the real OpenGL ES device frame after frame by
// the camera manager: each cull's geometry jobs build the strips into the
// frame's dynamic buffer and the render loop draws them, coloured by their
// gradients.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Renderers/DynamicGeometryNode.h"
#include "Runtime/Renderers/LineRenderer.h"
#include "Runtime/Renderers/TrailRenderer.h"
#include "Runtime/Renderers/tests/MesaFrameTestSupport.h"
#include "Runtime/Renderers/tests/RendererTestSupport.h"
#include "Runtime/ShaderForm/tests/StoredShaderTestSupport.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "tests/support/FailingLabel.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MesaRendering.h"

namespace strip_renderers_on_mesa_tests
{
const int kSize = 96;

using mesa_frame_test::kVertexColourProgram;

class StripRenderersOnMesa : public renderer_test::RendererWorldTest
{
protected:
    void SetUp() override
    {
        RendererWorldTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(mesa_frame_test::StartFrameDevice<kSize>(&gles));
        stored_shader_test::StoredShader stored =
            stored_shader_test::GlslShader("Test/VertexColour", kVertexColourProgram, {});
        shader = mesa_rendering::LoadStoredShader(stored, file.path());
        ASSERT_NE(nullptr, shader);
        material = Material::CreateMaterial(shader, 0);
    }
    void TearDown() override
    {
        if (material != nullptr)
            Object::Delete(material);
        if (shader != nullptr)
            Object::Delete(shader);
        scene_test::DeleteAllObjects();
        mesa_frame_test::StopFrameDevice(false);
        SetGfxDevice(&device);
        RendererWorldTest::TearDown();
    }

    std::vector<UInt8> RenderFrame() { return mesa_frame_test::RenderManagerFrame(*gles, kSize); }
    Camera* MakeSolidCamera()
    {
        GameObject* eye = scene_test::MakeGameObject("Camera");
        Camera* camera = CreateObject<Camera>();
        camera->Reset();
        eye->AddComponentInternal(camera);
        camera->SetClearFlags(Camera::kSolidColor);
        return camera;
    }
    // A line through the points in the vertex-colour material.
    LineRenderer* MakeLine(const Vector3f* points, int count)
    {
        LineRenderer* line = CreateObject<LineRenderer>();
        line->Reset();
        scene_test::MakeGameObject("Line")->AddComponentInternal(line);
        line->SetMaterialCount(1);
        line->SetMaterial(material->GetInstanceID(), 0);
        line->SetPositionCount(count);
        line->SetPositions(points, count);
        return line;
    }

    static const UInt8* Pixel(const std::vector<UInt8>& read, const Vector3f& screen)
    {
        return mesa_rendering::PixelAt(read, kSize, int(screen.x), int(screen.y));
    }

    GfxDeviceGLES* gles = nullptr;
    Shader* shader = nullptr;
    Material* material = nullptr;
    mesa_rendering::TempFilePath file{"dazaz-strip-renderers"};
};

TEST_F(StripRenderersOnMesa, LineFollowsItsGradientAndTrailCoversThePathOfTheLastFrames)
{
    Camera* camera = MakeSolidCamera();

    // A three-point line 5 in front of the camera, white to red.
    const Vector3f points[3] = {Vector3f(-1.5f, 0.8f, 5), Vector3f(0, 0.8f, 5), Vector3f(1.5f, 0.8f, 5)};
    LineRenderer* line = MakeLine(points, 3);
    LineParameters& parameters = line->GetWritableParameters();
    parameters.widthMultiplier = 0.3f;
    const Gradient::ColorKey colors[2] = {{ColorRGBA(1, 1, 1, 1), 0.0f}, {ColorRGBA(1, 0, 0, 1), 1.0f}};
    const Gradient::AlphaKey alphas[2] = {{1.0f, 0.0f}, {1.0f, 1.0f}};
    parameters.colorGradient.SetKeys(colors, 2, alphas, 2);

    // A green trail on an object that moves along y = -0.8 frame by frame.
    GameObject* mover = scene_test::MakeGameObject("Mover");
    Transform* moverTransform = mover->GetTransform();
    moverTransform->SetPosition(Vector3f(-1.5f, -0.8f, 5));
    TrailRenderer* trail = CreateObject<TrailRenderer>();
    trail->Reset();
    mover->AddComponentInternal(trail);
    trail->SetMaterialCount(1);
    trail->SetMaterial(material->GetInstanceID(), 0);
    LineParameters& trailParameters = trail->GetWritableParameters();
    trailParameters.widthMultiplier = 0.3f;
    const Gradient::ColorKey green[2] = {{ColorRGBA(0, 1, 0, 1), 0.0f}, {ColorRGBA(0, 1, 0, 1), 1.0f}};
    trailParameters.colorGradient.SetKeys(green, 2, alphas, 2);

    LogCapture log;
    std::vector<UInt8> read;
    for (int frame = 0; frame <= 6; ++frame)
    {
        moverTransform->SetPosition(Vector3f(-1.5f + 0.5f * float(frame), -0.8f, 5));
        read = RenderFrame();
    }
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    EXPECT_EQ(7, trail->GetLiveCount());

    // Along the line green falls from white at its start to red at its end.
    int lastGreen = 256;
    for (float t : {0.05f, 0.25f, 0.5f, 0.75f, 0.95f})
    {
        const Vector3f world(-1.5f + 3.0f * t, 0.8f, 5);
        const UInt8* p = Pixel(read, camera->WorldToScreenPoint(world));
        EXPECT_NEAR(255, p[0], 2) << t;
        EXPECT_NEAR(255.0f * (1.0f - t), float(p[1]), 12.0f) << t;
        EXPECT_LT(int(p[1]), lastGreen) << t;
        lastGreen = p[1];
    }
    // Above and below the line is background.
    const UInt8* above = Pixel(read, camera->WorldToScreenPoint(Vector3f(0, 1.3f, 5)));
    EXPECT_NEAR(49, above[0], 2);

    // The trail covers the whole path from the first frame's position to the
    // current one.
    for (float x : {-1.4f, -0.75f, 0.0f, 0.75f, 1.4f})
    {
        const UInt8* p = Pixel(read, camera->WorldToScreenPoint(Vector3f(x, -0.8f, 5)));
        EXPECT_NEAR(0, p[0], 2) << x;
        EXPECT_NEAR(255, p[1], 2) << x;
        EXPECT_NEAR(0, p[2], 2) << x;
    }
    // Not beyond where the object is now.
    const UInt8* ahead = Pixel(read, camera->WorldToScreenPoint(Vector3f(1.9f, -0.8f, 5)));
    EXPECT_NEAR(49, ahead[0], 2);
}
// A camera's event buffer draws one renderer at a time: its DrawRenderer
// commands flatten the line and the trail again, over what the camera drew,
// in the flat colour of the command's material.
TEST_F(StripRenderersOnMesa, ACameraEventBufferDrawsTheLineAndTheTrailAgainInItsMaterial)
{
    Camera* camera = MakeSolidCamera();
    const Vector3f points[2] = {Vector3f(-1.5f, 0.8f, 5), Vector3f(1.5f, 0.8f, 5)};
    LineRenderer* line = MakeLine(points, 2);
    line->GetWritableParameters().widthMultiplier = 0.3f;

    GameObject* mover = scene_test::MakeGameObject("Mover");
    Transform* moverTransform = mover->GetTransform();
    TrailRenderer* trail = CreateObject<TrailRenderer>();
    trail->Reset();
    mover->AddComponentInternal(trail);
    trail->SetMaterialCount(1);
    trail->SetMaterial(material->GetInstanceID(), 0);
    trail->GetWritableParameters().widthMultiplier = 0.3f;

    Shader* flatShader = nullptr;
    Material* blue = nullptr;
    mesa_rendering::TempFilePath flatFile{"dazaz-strip-renderers-flat"};
    ASSERT_NO_FATAL_FAILURE(
        mesa_frame_test::LoadFlatColourMaterial(flatFile.path(), ColorRGBA(0, 0, 1, 1), &flatShader, &blue));
    LogCapture log;
    std::vector<UInt8> read;
    for (int frame = 0; frame <= 4; ++frame)
    {
        // The buffer joins for the last frame only.
        if (frame == 4)
            mesa_frame_test::AddDrawRendererBuffer(*camera, {line->GetInstanceID(), trail->GetInstanceID()}, *blue);
        moverTransform->SetPosition(Vector3f(-1.5f + 0.5f * float(frame), -0.8f, 5));
        read = RenderFrame();
    }
    camera->GetRenderEventCommandBuffers().RemoveAll();
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();

    // The line and the path the trail covered are blue; beside them stays
    // the background.
    for (const Vector3f& world :
         {Vector3f(-1.0f, 0.8f, 5), Vector3f(1.0f, 0.8f, 5), Vector3f(-1.2f, -0.8f, 5), Vector3f(0.2f, -0.8f, 5)})
    {
        const UInt8* p = Pixel(read, camera->WorldToScreenPoint(world));
        EXPECT_NEAR(0, p[0], 2) << world.x << "," << world.y;
        EXPECT_NEAR(0, p[1], 2) << world.x << "," << world.y;
        EXPECT_NEAR(255, p[2], 2) << world.x << "," << world.y;
    }
    EXPECT_NEAR(49, Pixel(read, camera->WorldToScreenPoint(Vector3f(0, 0, 5)))[0], 2);
    Object::Delete(blue);
    Object::Delete(flatShader);
}

// Under memory pressure a frame's geometry job blocks may not be had: the
// lines and trails of that frame draw nothing (the allocator reports it)
// rather than a vertex chunk written for an earlier frame.
TEST_F(StripRenderersOnMesa, StripsWhoseJobBlocksCannotBeHadDrawNoEarlierChunk)
{
    GameObject* eye = scene_test::MakeGameObject("Camera");
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    eye->AddComponentInternal(camera);
    LineRenderer* line = CreateObject<LineRenderer>();
    line->Reset();
    scene_test::MakeGameObject("Line")->AddComponentInternal(line);
    line->SetMaterialCount(1);
    line->SetMaterial(material->GetInstanceID(), 0);
    const Vector3f points[2] = {Vector3f(-1, 0, 5), Vector3f(1, 0, 5)};
    line->SetPositions(points, 2);
    GameObject* mover = scene_test::MakeGameObject("Mover");
    mover->GetTransform()->SetPosition(Vector3f(-1, -0.5f, 5));
    TrailRenderer* trail = CreateObject<TrailRenderer>();
    trail->Reset();
    mover->AddComponentInternal(trail);
    trail->SetMaterialCount(1);
    trail->SetMaterial(material->GetInstanceID(), 0);
    RenderFrame();
    mover->GetTransform()->SetPosition(Vector3f(1, -0.5f, 5));
    RenderFrame();
    struct Case
    {
        const char* name;
        BaseRenderer* renderer;
        void (*prepare)(BaseRenderer* const*, int, Camera*, const Matrix4x4f*);
        DynamicVBOHandle (*chunk)(BaseRenderer&);
    };
    const Case cases[] = {
        {"line", line, &LineRenderer::PrepareGeometryJobs,
         [](BaseRenderer& r)
         {
             DynamicGeometryNodeData data;
             static_cast<LineRenderer&>(static_cast<Renderer&>(r)).FillNodeData(data);
             return data.chunk;
         }},
        {"trail", trail, &TrailRenderer::PrepareGeometryJobs,
         [](BaseRenderer& r)
         {
             DynamicGeometryNodeData data;
             static_cast<TrailRenderer&>(static_cast<Renderer&>(r)).FillNodeData(data);
             return data.chunk;
         }},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(c.chunk(*c.renderer).HasChunk()) << c.name;
    RunInChildProcess(
        [&]()
        {
            EnsureMemorySystemStarted();
            for (const Case& c : cases)
            {
                LogCapture log;
                {
                    ScopedFailingLabel failing(kMemTempJobAlloc);
                    c.prepare(&c.renderer, 1, camera, nullptr);
                }
                if (c.chunk(*c.renderer).HasChunk() || log.messages.empty())
                {
                    fprintf(stderr, "%s: keeps an earlier chunk without memory for its jobs\n", c.name);
                    return false;
                }
            }
            return true;
        });
}
} // namespace strip_renderers_on_mesa_tests
