// A mesh built by script code through the managed Mesh, drawn by a mesh
// renderer under a camera set up through the managed Camera: the camera
// manager renders the frame on the real OpenGL ES device and the read-back
// shows the mesh.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/RenderLoops/RenderLoopContext.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/tests/ManagedQuadMesh.h"
#include "Runtime/Renderers/tests/MesaFrameTestSupport.h"
#include "Runtime/Renderers/tests/PlayerFramesOnMesa.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/tests/StoredShaderTestSupport.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "managed/engine/Camera.h"
#include "managed/engine/GeometryUtility.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/StaticBatchCombiner.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/gles/EAGLContext.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MesaRendering.h"
#include "tests/support/ScriptGameObjects.h"

namespace managed_mesh_on_mesa_tests
{
const int kSize = 32;

class ManagedMeshOnMesa : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(mesa_frame_test::StartFrameDevice<kSize>(&gles));
    }
    void TearDown() override
    {
        for (Object* object : owned)
            Object::Delete(object);
        EngineWorldTest::TearDown();
        mesa_frame_test::StopFrameDevice(true);
    }
    template <typename M, typename T> static M* Wrap(T* native) { return static_cast<M*>(GetScriptingWrapper(native)); }

    GfxDeviceGLES* gles = nullptr;
    std::vector<Object*> owned;
    mesa_rendering::TempFilePath file{"dazaz-managed-mesh"};
};

TEST_F(ManagedMeshOnMesa, ScriptBuiltMeshIsDrawnUnderAScriptSetCamera)
{
    Shader* shader = nullptr;
    Material* material = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        mesa_frame_test::LoadFlatColourMaterial(file.path(), ColorRGBA(1.0f, 0.5f, 0.25f, 1.0f), &shader, &material));
    owned = {material, shader};

    // The script's side: a quad through the managed mesh, on a filter and a
    // renderer reached through their wrappers.
    auto* mesh = managed_quad_mesh::MakeQuad();
    owned.insert(owned.begin(), static_cast<Object*>(GetCachedNativePtr(mesh)));

    Transform* quad = Make("Quad", nullptr, Vector3f(0, 0, 5));
    MeshFilter* filter = CreateObject<MeshFilter>();
    quad->GetGameObject().AddComponentInternal(filter);
    MeshRenderer* renderer = CreateObject<MeshRenderer>();
    quad->GetGameObject().AddComponentInternal(renderer);
    Wrap<DazazEngine::MeshFilter>(filter)->set_sharedMesh(mesh);
    Wrap<DazazEngine::MeshRenderer>(renderer)->set_sharedMaterial(Wrap<DazazEngine::Material>(material));

    Transform* eye = Make("Main Camera");
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    eye->GetGameObject().AddComponentInternal(camera);
    auto* managedCamera = Wrap<DazazEngine::Camera>(camera);
    managedCamera->set_clearFlags(Camera::kSolidColor);
    managedCamera->CameraSetBackgroundColor(DazazEngine::Color{0.0f, 0.0f, 1.0f, 1.0f});
    EXPECT_EQ(1, DazazEngine::Camera::get_allCamerasCount());

    LogCapture log;
    gles->BeginFrame();
    PrepareCamerasForRendering();
    RenderCamerasOfManager(0);
    std::vector<UInt8> shot(size_t(kSize) * kSize * 4);
    ASSERT_TRUE(gles->CaptureScreenshot(0, 0, kSize, kSize, shot.data()));
    gles->EndFrame();
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();

    const UInt8* centre = mesa_rendering::PixelAt(shot, kSize, kSize / 2, kSize / 2);
    EXPECT_NEAR(255, centre[0], 1);
    EXPECT_NEAR(128, centre[1], 1);
    EXPECT_NEAR(64, centre[2], 1);
    const UInt8* corner = mesa_rendering::PixelAt(shot, kSize, 0, 0);
    EXPECT_NEAR(0, corner[0], 1);
    EXPECT_NEAR(255, corner[2], 1);
}

// Script-made game objects go before the engine objects the test owns.
class ManagedMeshPlayerLoopOnMesa : public ManagedMeshOnMesa
{
protected:
    void TearDown() override
    {
        DestroyAllScriptGameObjects();
        ManagedMeshOnMesa::TearDown();
    }
};

System::String* Name(const char* text)
{
    return System::String::New(text);
}

TEST_F(ManagedMeshPlayerLoopOnMesa, ScriptMadeObjectsAreDrawnByThePlayerLoop)
{
    Shader* shader = nullptr;
    Material* material = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        mesa_frame_test::LoadFlatColourMaterial(file.path(), ColorRGBA(0.0f, 1.0f, 0.5f, 1.0f), &shader, &material));
    owned = {material, shader};

    // Everything below is the script's side: the mesh, the game objects and
    // their components are made through the managed API alone.
    auto* mesh = managed_quad_mesh::MakeQuad();
    owned.insert(owned.begin(), static_cast<Object*>(GetCachedNativePtr(mesh)));

    auto* quad = ro2ded::New<DazazEngine::GameObject>(Name("Quad"));
    quad->get_transform()->TransformSetPosition(DazazEngine::Vector3{0, 0, 5});
    auto* filter = quad->AddComponent<DazazEngine::MeshFilter>();
    ASSERT_NE(nullptr, filter);
    filter->set_sharedMesh(mesh);
    auto* renderer = quad->AddComponent<DazazEngine::MeshRenderer>();
    ASSERT_NE(nullptr, renderer);
    renderer->set_sharedMaterial(Wrap<DazazEngine::Material>(material));

    auto* eye = ro2ded::New<DazazEngine::GameObject>(Name("Main Camera"));
    auto* camera = eye->AddComponent<DazazEngine::Camera>();
    ASSERT_NE(nullptr, camera);
    camera->set_clearFlags(Camera::kSolidColor);
    camera->CameraSetBackgroundColor(DazazEngine::Color{1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(1, DazazEngine::Camera::get_allCamerasCount());

    mesa_frame_test::PlayerFrames frames;
    LogCapture log;
    const std::vector<UInt8> shot = frames.Frame();
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    ASSERT_EQ(size_t(kSize) * kSize * 4, shot.size());
    mesa_rendering::ExpectPixelNear(shot, kSize, kSize / 2, kSize / 2, 0, 255, 128);
    mesa_rendering::ExpectPixelNear(shot, kSize, 0, 0, 255, 0, 0);
    mesa_rendering::ExpectPixelNear(shot, kSize, kSize - 1, kSize - 1, 255, 0, 0);

    // A script moving the quad out of the camera's view shows in the next
    // frame the loop draws.
    quad->get_transform()->TransformSetPosition(DazazEngine::Vector3{0, 0, -5});
    const std::vector<UInt8> moved = frames.Frame();
    ASSERT_EQ(size_t(kSize) * kSize * 4, moved.size());
    mesa_rendering::ExpectPixelNear(moved, kSize, kSize / 2, kSize / 2, 255, 0, 0);
}

// A triangle whose positions, colours and indices a script hands over as
// managed arrays, drawn with the vertex colours by a renderer on a script-made
// game object under a script-made camera.
TEST_F(ManagedMeshPlayerLoopOnMesa, ScriptArraysMakeAVertexColouredTriangle)
{
    stored_shader_test::StoredShader stored =
        stored_shader_test::GlslShader("Test/MeshVertexColour", mesa_frame_test::kVertexColourProgram, {});
    Shader* shader = mesa_rendering::LoadStoredShader(stored, file.path());
    ASSERT_NE(nullptr, shader);
    Material* material = Material::CreateMaterial(shader, 0);
    owned = {material, shader};

    auto* mesh = ro2ded::New<DazazEngine::Mesh>();
    owned.insert(owned.begin(), static_cast<Object*>(GetCachedNativePtr(mesh)));
    auto* positions = System::ArrayOf<DazazEngine::Vector3>::New(3);
    positions->At(0) = DazazEngine::Vector3{-0.5f, -0.5f, 0};
    positions->At(1) = DazazEngine::Vector3{0.5f, -0.5f, 0};
    positions->At(2) = DazazEngine::Vector3{0, 0.5f, 0};
    mesh->MeshSetVertices(positions);
    auto* colours = System::ArrayOf<DazazEngine::Color32>::New(3);
    colours->At(0) = DazazEngine::Color32{255, 0, 0, 255};
    colours->At(1) = DazazEngine::Color32{0, 255, 0, 255};
    colours->At(2) = DazazEngine::Color32{0, 0, 255, 255};
    mesh->MeshSetColors32(colours);
    auto* triangles = System::ArrayOf<int32_t>::New(3);
    for (int32_t i = 0; i < 3; ++i)
        triangles->At(i) = i;
    mesh->MeshSetTriangles(triangles);
    ASSERT_EQ(3, mesh->get_vertexCount());

    // At distance 2 a unit spans about 14 of the 32 pixels.
    auto* object = ro2ded::New<DazazEngine::GameObject>(Name("Triangle"));
    object->get_transform()->TransformSetPosition(DazazEngine::Vector3{0, 0, 2});
    object->AddComponent<DazazEngine::MeshFilter>()->set_sharedMesh(mesh);
    object->AddComponent<DazazEngine::MeshRenderer>()->set_sharedMaterial(Wrap<DazazEngine::Material>(material));
    auto* eye = ro2ded::New<DazazEngine::GameObject>(Name("Main Camera"));
    auto* camera = eye->AddComponent<DazazEngine::Camera>();
    camera->set_clearFlags(Camera::kSolidColor);
    camera->CameraSetBackgroundColor(DazazEngine::Color{0, 0, 0, 1});
    // The camera's frustum holds the triangle and not its mirror behind it.
    System::ArrayOf<DazazEngine::Plane>* planes =
        DazazEngine::GeometryUtility::GeometryUtilityCalculateFrustumPlanes(camera);
    const DazazEngine::Vector3 half{0.5f, 0.5f, 0.01f};
    EXPECT_TRUE(DazazEngine::GeometryUtility::GeometryUtilityTestPlanesAABB(planes, {{0, 0, 2}, half}));
    EXPECT_FALSE(DazazEngine::GeometryUtility::GeometryUtilityTestPlanesAABB(planes, {{0, 0, -2}, half}));

    mesa_frame_test::PlayerFrames frames;
    LogCapture log;
    const std::vector<UInt8> shot = frames.Frame();
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    ASSERT_EQ(size_t(kSize) * kSize * 4, shot.size());
    // Near each corner its own colour leads; the centre mixes all three.
    struct Probe
    {
        int x, y, channel;
    };
    for (Probe p : {Probe{11, 10, 0}, Probe{21, 10, 1}, Probe{16, 20, 2}})
    {
        const UInt8* pixel = mesa_rendering::PixelAt(shot, kSize, p.x, p.y);
        for (int c = 0; c < 3; ++c)
            if (c != p.channel)
            {
                EXPECT_GT(pixel[p.channel], pixel[c] + 60) << p.x << "," << p.y;
            }
    }
    const UInt8* centre = mesa_rendering::PixelAt(shot, kSize, 16, 14);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(85, centre[c], 40) << c;
    // Outside the triangle: the background.
    mesa_rendering::ExpectPixelNear(shot, kSize, 16, 27, 0, 0, 0);
    mesa_rendering::ExpectPixelNear(shot, kSize, 3, 28, 0, 0, 0);
}
} // namespace managed_mesh_on_mesa_tests

namespace managed_mesh_on_mesa_tests
{
// Two quads of one material under a root, drawn once as they are and once
// statically batched: the frames match and the batch is one draw.
// A script hands a mesh's device buffers to a plug-in before the mesh was
// ever drawn: asking uploads the mesh, and the vertex and index buffers are
// two device buffers, the same on every ask, on the device itself and
// through the threaded client in front of it (which answers the device's
// own buffer names, not its stand-ins for them).
TEST_F(ManagedMeshOnMesa, NativeBufferPointersOfAScriptsMeshNameItsDeviceBuffers)
{
    for (bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded ? "through the threaded client" : "on the device");
        if (threaded)
            SetGfxDevice(CreateGfxDeviceClient(gles, true));
        auto* mesh = managed_quad_mesh::MakeQuad();
        Object* native = static_cast<Object*>(GetCachedNativePtr(mesh));
        const void* vertices = mesh->MeshGetNativeVertexBufferPtr(0).m_value;
        const void* indices = mesh->MeshGetNativeIndexBufferPtr().m_value;
        EXPECT_NE(nullptr, vertices);
        EXPECT_NE(nullptr, indices);
        EXPECT_NE(vertices, indices);
        EXPECT_EQ(vertices, mesh->MeshGetNativeVertexBufferPtr(0).m_value);
        EXPECT_EQ(indices, mesh->MeshGetNativeIndexBufferPtr().m_value);
        // GL buffer names are small numbers; a stand-in's address is not.
        EXPECT_LT(reinterpret_cast<std::uintptr_t>(indices), std::uintptr_t(1) << 20);
        EXPECT_LT(reinterpret_cast<std::uintptr_t>(vertices), std::uintptr_t(1) << 20);
        // Its buffers go on the device that made them.
        Object::Delete(native);
    }
}

TEST_F(ManagedMeshOnMesa, StaticallyBatchedQuadsDrawTheSameFrameInOneDraw)
{
    Shader* shader = nullptr;
    Material* material = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        mesa_frame_test::LoadFlatColourMaterial(file.path(), ColorRGBA(1.0f, 0.5f, 0.25f, 1.0f), &shader, &material));
    owned = {material, shader};

    Transform* root = Make("Batch Root");
    MeshFilter* firstFilter = nullptr;
    for (float x : {-0.75f, 0.75f})
    {
        auto* mesh = managed_quad_mesh::MakeQuad();
        owned.insert(owned.begin(), static_cast<Object*>(GetCachedNativePtr(mesh)));
        Transform* quad = Make("Quad", root, Vector3f(x, 0, 5));
        MeshFilter* filter = CreateObject<MeshFilter>();
        quad->GetGameObject().AddComponentInternal(filter);
        MeshRenderer* renderer = CreateObject<MeshRenderer>();
        quad->GetGameObject().AddComponentInternal(renderer);
        Wrap<DazazEngine::MeshFilter>(filter)->set_sharedMesh(mesh);
        Wrap<DazazEngine::MeshRenderer>(renderer)->set_sharedMaterial(Wrap<DazazEngine::Material>(material));
        if (firstFilter == nullptr)
            firstFilter = filter;
    }

    Transform* eye = Make("Main Camera");
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    eye->GetGameObject().AddComponentInternal(camera);
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(ColorRGBA(0, 0, 1, 1));

    auto frame = [&](UInt32& draws)
    {
        gles->BeginFrame();
        gles->ResetFrameStats();
        PrepareCamerasForRendering();
        RenderCamerasOfManager(0);
        draws = gles->GetFrameStats().Counter(GfxDeviceStats::kDrawCalls);
        std::vector<UInt8> shot(size_t(kSize) * kSize * 4);
        EXPECT_TRUE(gles->CaptureScreenshot(0, 0, kSize, kSize, shot.data()));
        gles->EndFrame();
        return shot;
    };
    LogCapture log;
    UInt32 apartDraws = 0, batchedDraws = 0;
    const std::vector<UInt8> apart = frame(apartDraws);
    DazazEngine::StaticBatching::StaticBatchingCombineObjects(Wrap<DazazEngine::GameObject>(&root->GetGameObject()));
    const std::vector<UInt8> batched = frame(batchedDraws);
    // The combined mesh is the test's to delete.
    ASSERT_NE(nullptr, firstFilter->GetSharedMesh());
    owned.insert(owned.begin(), firstFilter->GetSharedMesh());
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();

    EXPECT_EQ(2u, apartDraws);
    EXPECT_EQ(1u, batchedDraws);
    ASSERT_EQ(apart.size(), batched.size());
    int differing = 0;
    for (size_t i = 0; i < apart.size(); ++i)
        differing += std::abs(int(apart[i]) - int(batched[i])) > 2;
    EXPECT_EQ(0, differing);
    // Both quads are in the frame: orange left and right of the blue centre.
    const Vector3f left = camera->WorldToScreenPoint(Vector3f(-0.75f, 0, 5));
    EXPECT_NEAR(255, mesa_rendering::PixelAt(batched, kSize, int(left.x), int(left.y))[0], 1);
    EXPECT_NEAR(255, mesa_rendering::PixelAt(batched, kSize, kSize / 2, kSize / 2)[2], 1);
}
} // namespace managed_mesh_on_mesa_tests
