// The GI debug view's panel on the real device: the texture in its frame in
// the screen's corner, the renderer's lightmap UVs over it, the renderer's
// bounds, all with the sample project's debug shaders.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/tests/CameraTestSupport.h"
#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/GI/GIDebugTextures.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "tests/support/MesaRendering.h"
#include "tests/support/SampleShaderSource.h"

namespace gi_debug_view_on_mesa_tests
{
constexpr int kSize = 64;

class GIDebugViewOnMesa : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        camera_test::StartShaderRegistries();
        GLESDeviceTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // Materials take their textures through the texture class.
        Texture::InitializeClass();
        settings = CreateObject<LightmapSettings>();
        settings->Reset();
        SetManagerPtrInContext(kLightmapSettings, settings);
        mapper = CreateObject<ScriptMapper>();
        SetManagerPtrInContext(kScriptMapper, mapper);
        target = mesa_rendering::MakeRenderTexture(kSize, kSize);
        owned.push_back(target);
        RenderTexture::SetActive(target, 0, -1, 0, 0);
        device->SetViewport(GfxRect{0, 0, kSize, kSize});
        const float black[4] = {0, 0, 0, 1};
        device->Clear(7, black, 1.0f, 0);
    }
    void TearDown() override
    {
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        GetRenderBufferManager().Cleanup();
        CleanupGIDebugMaterials();
        for (Object* object : owned)
            Object::Delete(object);
        SetManagerPtrInContext(kScriptMapper, nullptr);
        Object::Delete(mapper);
        SetManagerPtrInContext(kLightmapSettings, nullptr);
        Object::Delete(settings);
        Shader::CleanupDefaults();
        ShaderPassContext::DestroyGlobal();
        Texture::CleanupClass();
        GLESDeviceTest::TearDown();
        // The device's caps chose the irradiance format; with the caps reset
        // it goes back to what a device-less process uses.
        ChooseIrradianceOutputFormat();
        camera_test::StopShaderRegistries();
    }

    void ListDebugShaders()
    {
        const std::pair<const char*, const char*> shaders[] = {
            {"GIDebug-TextureUV.shader", "Hidden/GIDebug/TextureUV"},
            {"GIDebug-UV1sAsPositions.shader", "Hidden/GIDebug/UV1sAsPositions"},
            {"Unlit-Color.shader", "Unlit/Color"}};
        for (const auto& [file, name] : shaders)
        {
            mesa_rendering::TempFilePath path("dazaz-gi-debug-shader");
            Shader* shader = sample_shader_source::LoadSampleShaderFile(DAZAZ_SAMPLE_FOLDER, file, path.path());
            ASSERT_NE(nullptr, shader) << file;
            owned.push_back(shader);
            mapper->m_Shaders.Add(PPtr<Shader>(shader), name);
        }
    }

    // An albedo debug texture of one colour.
    Texture2D* SolidTexture(int width, int height, ColorRGBA32 colour)
    {
        Texture2D* texture = BuildSystemTexture(width, height, kGITextureAlbedo);
        EXPECT_NE(nullptr, texture);
        if (texture == nullptr)
            return nullptr;
        owned.insert(owned.begin(), texture);
        std::vector<ColorRGBA32> pixels(size_t(width) * height, colour);
        texture->SetAllPixels32(0, pixels.data(), int(pixels.size()));
        texture->UploadNow();
        return texture;
    }

    std::vector<UInt8> Read() { return mesa_rendering::ReadBackActiveTarget(*device, kSize, kSize); }

    std::vector<Object*> owned;
    LightmapSettings* settings = nullptr;
    ScriptMapper* mapper = nullptr;
    RenderTexture* target = nullptr;
};

TEST_F(GIDebugViewOnMesa, ANativeSizePanelShowsTheTextureInItsFrame)
{
    ListDebugShaders();
    ASSERT_FALSE(HasFatalFailure());
    Texture2D* texture = SolidTexture(4, 4, ColorRGBA32(200, 100, 50, 255));
    ASSERT_NE(nullptr, texture);
    DrawGITexture(texture, 1, nullptr, kGITextureAlbedo, 0.0f);
    const std::vector<UInt8> pixels = Read();
    // The 6 x 6 frame at (4, 4) in the native-size colour, the 4 x 4 texture
    // at (5, 5), nothing beyond.
    mesa_rendering::ExpectPixelNear(pixels, kSize, 4, 4, 242, 184, 68, 2);
    mesa_rendering::ExpectPixelNear(pixels, kSize, 9, 6, 242, 184, 68, 2);
    for (int y = 5; y < 9; ++y)
        for (int x = 5; x < 9; ++x)
            mesa_rendering::ExpectPixelNear(pixels, kSize, x, y, 200, 100, 50, 2);
    mesa_rendering::ExpectPixelNear(pixels, kSize, 11, 6, 0, 0, 0, 0);
    mesa_rendering::ExpectPixelNear(pixels, kSize, 3, 3, 0, 0, 0, 0);
    // The device's matrices are back as they were.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(Matrix4x4f::identity.m_Data[i], device->GetProjectionMatrix().m_Data[i]) << i;
}

TEST_F(GIDebugViewOnMesa, AScaledPanelFillsTheScreenAndCarriesTheRenderersUVs)
{
    ListDebugShaders();
    ASSERT_FALSE(HasFatalFailure());
    Texture2D* texture = SolidTexture(4, 4, ColorRGBA32(200, 100, 50, 255));
    ASSERT_NE(nullptr, texture);
    // A quad renderer whose realtime UVs lie in the lower left quarter of
    // its system.
    Mesh* mesh = CreateObject<Mesh>();
    owned.push_back(mesh);
    const Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)};
    const float uvs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    mesh->SetVertices(positions, 4);
    for (int set = 0; set < 3; ++set)
        mesh->SetUv(set, uvs, 2, 4);
    const UInt32 indices[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles));
    MeshRenderer* renderer = CreateObject<MeshRenderer>();
    owned.insert(owned.begin(), renderer);
    renderer->SetMaterialCount(1);
    renderer->SetFilterMeshID(mesh->GetInstanceID());
    EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    EnlightenRendererInformation info;
    info.renderer.instanceID = renderer->GetInstanceID();
    info.dynamicLightmapSTInSystem = Vector4f(0.5f, 0.5f, 0, 0);
    mapping.m_Renderers.push_back(info);
    mapping.BuildRendererLookup();

    DrawGITexture(texture, 1, renderer, kGITextureAlbedo, 1.0f);
    const std::vector<UInt8> pixels = Read();
    // 54 x 54 texels from (5, 5) inside a white frame from (4, 4).
    mesa_rendering::ExpectPixelNear(pixels, kSize, 4, 30, 255, 255, 255, 2);
    mesa_rendering::ExpectPixelNear(pixels, kSize, 59, 30, 255, 255, 255, 2);
    mesa_rendering::ExpectPixelNear(pixels, kSize, 60, 30, 0, 0, 0, 0);
    mesa_rendering::ExpectPixelNear(pixels, kSize, 50, 50, 200, 100, 50, 2);
    // The UV layout's diagonal in the lower left quarter is drawn over the
    // texture in the outline colour.
    const UInt8* diagonal = mesa_rendering::PixelAt(pixels, kSize, 18, 18);
    EXPECT_GT(std::abs(int(diagonal[2]) - 50), 40)
        << int(diagonal[0]) << " " << int(diagonal[1]) << " " << int(diagonal[2]);
}

TEST_F(GIDebugViewOnMesa, TheBoundsOutlineIsDrawnAndAMissingShaderDrawsNothing)
{
    // Without the shaders nothing is drawn.
    Texture2D* texture = SolidTexture(4, 4, ColorRGBA32(200, 100, 50, 255));
    DrawGITexture(texture, 1, nullptr, kGITextureAlbedo, 0.0f);
    DrawBounds(AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)));
    for (const UInt8 value : Read())
        if (value != 255)
        {
            ASSERT_EQ(0, value);
        }

    ListDebugShaders();
    ASSERT_FALSE(HasFatalFailure());
    // A box around the centre of an identity view: its outline passes
    // through the middle row at x = +-0.505.
    device->SetProjectionMatrix(Matrix4x4f::identity);
    device->SetViewMatrix(Matrix4x4f::identity);
    DrawBounds(AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)));
    const std::vector<UInt8> pixels = Read();
    int outlined = 0;

    for (int x = 0; x < kSize; ++x)
        if (mesa_rendering::PixelAt(pixels, kSize, x, kSize / 2)[2] > 0)
            ++outlined;
    EXPECT_GE(outlined, 2) << "both sides of the box";
    EXPECT_LT(outlined, 8) << "only the edges, not a filled box";
}
} // namespace gi_debug_view_on_mesa_tests
