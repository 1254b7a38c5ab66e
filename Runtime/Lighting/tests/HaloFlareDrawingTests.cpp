// A camera's halo and lens-flare drawing over a recording device: which
// entries are drawn, how they are batched into geometry jobs and draws, and
// what runs around them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/CameraRenderObjects.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/tests/CameraTestSupport.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Lighting/Flare.h"
#include "Runtime/Lighting/FlareGeometry.h"
#include "Runtime/Lighting/FlareLayer.h"
#include "Runtime/Lighting/HaloFlareManagers.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"

namespace halo_flare_drawing_tests
{
int gRenderObjectCalls = 0;
void CountRenderObject(Behaviour&)
{
    ++gRenderObjectCalls;
}

// Halo and flare shaders in the graphics settings, a camera at the origin
// looking along +z that is the camera manager's current camera, and the
// process-wide halo and flare lists emptied again afterwards.
class HaloFlareDrawingTest : public camera_test::MaterialWorldTest
{
protected:
    void SetUp() override
    {
        MaterialWorldTest::SetUp();
        CreateCameraManager();
        CameraHostServices& host = GetCameraHostServices();
        host.screenWidth = [] { return 64; };
        host.screenHeight = [] { return 64; };
        settings = CreateObject<GraphicsSettings>();
        settings->Reset();
        SetManagerPtrInContext(kGraphicsSettings, settings);
        settings->GetBuiltinShaderSetting(GraphicsSettings::kLightHalo).m_Shader = MakeShader(1, "Hidden/Halo");
        settings->GetBuiltinShaderSetting(GraphicsSettings::kLensFlare).m_Shader = MakeShader(1, "Hidden/Flare");
        camera = CreateObject<Camera>();
        camera->Reset();
        objects.Make("Camera", false)->AddComponentInternal(camera);
        GetCameraManager()->SetCurrentCameraOnly(camera);
        view = camera->GetWorldToCameraMatrix();
    }
    void TearDown() override
    {
        for (int handle : halos)
            GetHaloManager().DeleteHalo(handle);
        for (int handle : flares)
            GetFlareManager().DeleteFlare(handle);
        GetFlareManager().RemoveCamera(camera);
        GetCameraManager()->SetCurrentCameraOnly(nullptr);
        objects.DeleteAll();
        for (Object* object : owned)
            Object::Delete(object);
        SetManagerPtrInContext(kGraphicsSettings, nullptr);
        Object::Delete(settings);
        GetCameraHostServices() = CameraHostServices();
        DestroyCameraManager();
        MaterialWorldTest::TearDown();
    }

    RecordingDynamicVBO& VBO() { return device->VBO(); }

    int AddHalo(const Vector3f& position, float size, UInt32 layers = 1)
    {
        const UInt8 color[4] = {200, 100, 50, 255};
        const int handle = GetHaloManager().AddHalo();
        GetHaloManager().UpdateHalo(handle, position, color, layers, nullptr, size);
        halos.push_back(handle);
        return handle;
    }

    Texture2D* MakeTexture()
    {
        Texture2D* texture = CreateObject<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(8, 8, kTexFormatRGBA32, 0, 1, -1, 0));
        owned.push_back(texture);
        return texture;
    }
    // A flare asset of elementCount sprites over the texture, drawn by a
    // flare entry straight ahead of the camera.
    void AddFlare(Texture2D* texture, int elementCount, float brightness = 1.0f)
    {
        ::Flare* asset = CreateObject<::Flare>();
        asset->Reset();
        asset->SetTexture(PPtr<Texture>(texture));
        asset->GetElements().assign(size_t(elementCount), FlareElement());
        owned.push_back(asset);
        const int handle = GetFlareManager().AddFlare();
        GetFlareManager().UpdateFlare(handle, asset->GetInstanceID(), Vector3f(0, 0, 10), false, ColorRGBA(1, 1, 1, 1),
                                      1, 0, brightness, 3.0f);
        flares.push_back(handle);
    }

    ShaderPassContext context;
    GraphicsSettings* settings = nullptr;
    Camera* camera = nullptr;
    Matrix4x4f view;
    GameObjectFactory objects;
    std::vector<int> halos;
    std::vector<int> flares;
    std::vector<Object*> owned;
};

TEST_F(HaloFlareDrawingTest, HalosGoSixtyFourToAJobIntoOneChunkDrawnOnce)
{
    for (int i = 0; i < 65; ++i)
        AddHalo(Vector3f(float(i), 0, 10), 1.0f);
    // Left out without affecting the others: a layer the camera does not
    // draw, a halo nearer than its radius; at exactly its radius it is drawn.
    camera->SetCullingMask(1);
    AddHalo(Vector3f(0, 0, 10), 1.0f, 2);
    AddHalo(Vector3f(0, 0, 0.999f), 1.0f);
    AddHalo(Vector3f(0, 0, 1.0f), 1.0f);
    Matrix4x4f world, deviceView;
    world.SetTranslate(Vector3f(1, 2, 3));
    deviceView.SetTranslate(Vector3f(0, 0, -4));
    device->SetViewMatrix(deviceView);
    device->SetWorldMatrix(world);
    CullResults results;
    GetHaloManager().RenderHalos(&results, context, view);

    ASSERT_EQ(1u, VBO().committed.size());
    EXPECT_EQ(21u * 66, VBO().committed[0].vertexCount);
    ASSERT_EQ(1u, VBO().drawCalls.size());
    ASSERT_EQ(1u, VBO().drawCalls[0].size());
    const DynamicDrawRange& range = VBO().drawCalls[0][0];
    EXPECT_EQ(24u, range.stride);
    EXPECT_EQ(0u, range.vertexByteOffset);
    EXPECT_EQ(21u * 66, range.vertexCount);
    EXPECT_EQ(0u, range.indexCount);
    // The second job wrote its halos after the first job's 64: the 65th
    // halo's centre, in camera space, starts the second job's vertices.
    const HaloVertex* vertices = reinterpret_cast<const HaloVertex*>(VBO().committed[0].bytes.data());
    EXPECT_FLOAT_EQ(64.0f, vertices[21 * 64].position.x);
    EXPECT_FLOAT_EQ(-10.0f + 0.333f, vertices[21 * 64].position.z);
    EXPECT_FLOAT_EQ(0.0f, vertices[21 * 65].position.x) << "the halo at its radius";
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(world.m_Data[i], device->GetWorldMatrix().m_Data[i]) << "world restored";
        EXPECT_EQ(deviceView.m_Data[i], device->GetViewMatrix().m_Data[i]) << "view restored";
    }
}

TEST_F(HaloFlareDrawingTest, AReplacementShaderOrAnEmptyListDrawsNoHalos)
{
    CullResults results;
    GetHaloManager().RenderHalos(&results, context, view);
    EXPECT_TRUE(VBO().committed.empty());
    AddHalo(Vector3f(0, 0, 10), 1.0f);
    results.replacementShader = shaders[0];
    GetHaloManager().RenderHalos(&results, context, view);
    EXPECT_TRUE(VBO().drawCalls.empty());
    results.replacementShader = nullptr;
    GetHaloManager().RenderHalos(&results, context, view);
    EXPECT_EQ(1u, VBO().drawCalls.size());
}

TEST_F(HaloFlareDrawingTest, FlaresDrawOneRunPerSharedTexture)
{
    Texture2D* t1 = MakeTexture();
    Texture2D* t2 = MakeTexture();
    struct Case
    {
        std::vector<Texture2D*> textures;
        std::vector<UInt32> drawnVertices;
    } cases[] = {
        {{t1, t1, t2}, {4 * (2 + 2), 4 * 2}},
        {{t1, t2, t1}, {4 * 2, 4 * 2, 4 * 2}},
    };
    for (const Case& c : cases)
    {
        for (int handle : flares)
            GetFlareManager().DeleteFlare(handle);
        flares.clear();
        GetFlareManager().RemoveCamera(camera);
        GetFlareManager().AddCamera(camera);
        for (Texture2D* texture : c.textures)
            AddFlare(texture, 2);
        VBO().drawCalls.clear();
        GetFlareManager().RenderFlares(context, view);
        ASSERT_EQ(c.drawnVertices.size(), VBO().drawCalls.size());
        UInt32 before = 0;
        for (size_t d = 0; d < c.drawnVertices.size(); ++d)
        {
            const DynamicDrawRange& range = VBO().drawCalls[d][0];
            EXPECT_EQ(24u, range.stride);
            EXPECT_EQ(24u * before, range.vertexByteOffset) << d;
            EXPECT_EQ(c.drawnVertices[d], range.vertexCount) << d;
            EXPECT_EQ(c.drawnVertices[d] / 4 * 6, range.indexCount) << d;
            before += range.vertexCount;
        }
        EXPECT_EQ(4u * 2 * 3, VBO().committed.back().vertexCount) << "one chunk for all flares";
    }
}

TEST_F(HaloFlareDrawingTest, FlaresOfNoIntensityOrCamerasWithoutAFlareLayerDrawNothing)
{
    Texture2D* texture = MakeTexture();
    AddFlare(texture, 1);
    // A camera without intensities (no flare layer) keeps every flare at 0.
    GetFlareManager().RenderFlares(context, view);
    EXPECT_TRUE(VBO().drawCalls.empty());

    // Through the camera: no enabled flare layer, no flares, and still the
    // render-object callbacks.
    GetCameraRenderSeams().renderHalos = &RenderCameraHalos;
    FlareLayer::InitializeClass();
    GetCameraRenderObjectHooks().call = &CountRenderObject;
    gRenderObjectCalls = 0;
    Behaviour* listener = CreateObject<FlareLayer>();
    owned.push_back(listener);
    GetCameraManager()->AddRenderObjectCallback(listener);
    GetFlareManager().AddCamera(camera);
    CullResults results;
    camera->RenderHalosAndFlares(results, context);
    EXPECT_TRUE(VBO().drawCalls.empty());
    EXPECT_EQ(1, gRenderObjectCalls);

    FlareLayer* layer = CreateObject<FlareLayer>();
    camera->GetGameObject().AddComponentInternal(layer);
    camera->GetGameObject().Activate();
    GetCameraManager()->SetCurrentCameraOnly(camera);
    // A replacement shader keeps the halos out but not the flares.
    AddHalo(Vector3f(0, 0, 10), 1.0f);
    results.replacementShader = shaders[0];
    camera->RenderHalosAndFlares(results, context);
    ASSERT_EQ(1u, VBO().drawCalls.size());
    EXPECT_EQ(4u, VBO().drawCalls[0][0].vertexCount) << "the flare's one sprite";
    EXPECT_EQ(2, gRenderObjectCalls);

    // Out of the viewport it fades out (at half the fade speed, one frame
    // from full here); faded to 0 it is neither written nor drawn.
    GetFlareManager().UpdateFlare(flares[0], GetFlareManager().Find(flares[0])->flare, Vector3f(100, 0, 10), false,
                                  ColorRGBA(1, 1, 1, 1), 1, 0, 1.0f, 3.0f);
    const size_t chunks = VBO().committed.size();
    camera->RenderHalosAndFlares(results, context);
    EXPECT_EQ(1u, VBO().drawCalls.size());
    EXPECT_EQ(chunks, VBO().committed.size());
    EXPECT_EQ(3, gRenderObjectCalls);

    GetCameraManager()->RemoveRenderObjectCallback(listener);
    GetCameraRenderObjectHooks().call = nullptr;
    FlareLayer::CleanupClass();
    GetCameraRenderSeams().renderHalos = nullptr;
}

// A flare whose asset uses fog dims with the scene's fog by its depth; the
// density counts only while fog is on.
TEST_F(HaloFlareDrawingTest, FlaresDimBehindTheScenesFogByTheirDepth)
{
    AddFlare(MakeTexture(), 1);
    FlareElement& element = static_cast<::Flare*>(owned.back())->GetElements()[0];
    element.m_UseLightColor = false;
    element.m_Zoom = false;
    static_cast<ColorRGBA&>(element.m_Color) = ColorRGBA(1, 1, 1, 1);
    GetFlareManager().AddCamera(camera);
    RenderSettings* render = CreateObject<RenderSettings>();
    render->Reset();
    owned.push_back(render);
    SetManagerPtrInContext(kRenderSettings, render);
    const auto drawnRed = [&]
    {
        VBO().committed.clear();
        GetFlareManager().RenderFlares(context, view);
        EXPECT_EQ(1u, VBO().committed.size());
        HaloVertex vertex;
        std::memcpy(&vertex, VBO().committed.back().bytes.data(), sizeof vertex);
        return int(vertex.color.r);
    };
    const auto redFor = [](float intensity)
    { return int(ColorRGBA32(ColorRGBA(FlareIntensityToGamma(intensity), 0, 0, 0)).r); };

    render->SetUseFog(false);
    render->SetFogDensity(0.1f);
    drawnRed(); // the camera's flare intensity settles at full
    EXPECT_EQ(redFor(1.0f), drawnRed()) << "fog off: the density is not used";
    render->SetUseFog(true);
    // Ten units deep at density 0.1: exp(-1) of the brightness.
    EXPECT_EQ(redFor(std::exp(-1.0f)), drawnRed());
    EXPECT_LT(drawnRed(), redFor(1.0f));
    SetManagerPtrInContext(kRenderSettings, nullptr);
}
} // namespace halo_flare_drawing_tests
