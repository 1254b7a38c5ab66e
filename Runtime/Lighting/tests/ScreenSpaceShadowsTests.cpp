#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/tests/CameraTestSupport.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/ScreenSpaceShadows.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PluginEventBuffer.h"
#include "tests/support/VRModuleDouble.h"

TEST(ScreenSpaceShadowFilter, FollowsSoftnessDeviceAndProjection)
{
    Matrix4x4f perspective;
    perspective.SetPerspective(60.0f, 1.5f, 0.3f, 100.0f);
    const struct
    {
        int shadowType, qualityShadows, shaderLevel;
        bool explicitProjection, perspectiveProjection, inverseVariant;
        const char* expected;
    } cases[] = {
        {1, 2, 30, true, true, true, "HardShadow_FORCE_INV_PROJECTION_IN_PS"},
        {1, 2, 30, false, true, true, nullptr},
        {1, 2, 30, true, false, true, nullptr}, // explicit but orthographic: w stays 1
        {2, 2, 30, false, true, true, "PCF_5x5"},
        {2, 2, 30, true, true, true, "PCF_5x5_FORCE_INV_PROJECTION_IN_PS"},
        {2, 2, 30, true, true, false, "PCF_5x5"},
        {2, 1, 30, false, true, true, nullptr}, // quality allows hard shadows only
        {2, 2, 25, false, true, true, nullptr}, // the device's shader level is too low
    };
    for (const auto& c : cases)
    {
        ScreenSpaceShadowFilterInput in;
        in.shadowType = c.shadowType;
        in.qualityShadows = c.qualityShadows;
        in.shaderLevel = c.shaderLevel;
        in.explicitProjection = c.explicitProjection;
        in.projection = c.perspectiveProjection ? perspective : Matrix4x4f::identity;
        in.hasSoftInverseVariant = c.inverseVariant;
        const char* chosen = ChooseScreenSpaceShadowFilter(in);
        EXPECT_EQ(std::string(chosen ? chosen : "-"), std::string(c.expected ? c.expected : "-"))
            << c.shadowType << " " << c.qualityShadows << " " << c.shaderLevel << " " << c.explicitProjection;
    }
}

namespace screen_space_shadow_mask_tests
{
// The mask over a recording device: the settings' shader with a plain
// sub-shader and two tagged filters, and a camera.
class ScreenSpaceShadowMask : public camera_test::MaterialWorldTest
{
protected:
    void SetUp() override
    {
        MaterialWorldTest::SetUp();
        savedCaps = GetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxRenderBufferSize = 4096;
        caps.npotRenderTextureSupport = 2;
        caps.graphicsShaderLevel = 30;
        for (int f = 0; f < kRenderTextureFormatCount; ++f)
            caps.supportsRenderTextureFormat[f] = 1;
        // The mask takes the current camera's pixel size.
        savedQuery = GetRenderTextureCameraQuery();
        RenderTextureCameraQuery query = savedQuery;
        query.pixelSize = [](int& width, int& height)
        {
            width = 64;
            height = 32;
            return true;
        };
        SetRenderTextureCameraQuery(query);
        settings = CreateObject<GraphicsSettings>();
        settings->Reset();
        SetManagerPtrInContext(kGraphicsSettings, settings);
        ShaderForm::SerializedShader form;
        form.m_Name = "Hidden/ScreenSpaceShadows";
        const ShaderTagID tag = GetShaderTagID("ShadowmapFilter");
        form.m_SubShaders.push_back(shader_form_test::SubShaderOf({shader_form_test::NormalPass("P", "plain")}));
        form.m_SubShaders.push_back(shader_form_test::SubShaderOf({shader_form_test::NormalPass("P", "pcf")}));
        form.m_SubShaders.back().m_Tags.tags[tag] = GetShaderTagID("PCF_5x5");
        form.m_SubShaders.push_back(shader_form_test::SubShaderOf({shader_form_test::NormalPass("P", "hard-inv")}));
        form.m_SubShaders.back().m_Tags.tags[tag] = GetShaderTagID("HardShadow_FORCE_INV_PROJECTION_IN_PS");
        shaders.push_back(shader_form_test::NewParsedShader(form));
        settings->GetBuiltinShaderSetting(GraphicsSettings::kScreenSpaceShadows).m_Shader = shaders.back();
        camera = CreateObject<Camera>();
        camera->Reset();
    }
    void TearDown() override
    {
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        Object::Delete(camera);
        CleanupRenderBufferManager();
        SetManagerPtrInContext(kGraphicsSettings, nullptr);
        Object::Delete(settings);
        SetRenderTextureCameraQuery(savedQuery);
        GetGraphicsCaps() = savedCaps;
        MaterialWorldTest::TearDown();
    }
    RenderTexture* ShadowMap() { return GetRenderBufferManager().GetTempBufferForSize(64, 64, 1, 3, 0, 1, 1, 0); }

    GraphicsCaps savedCaps;
    RenderTextureCameraQuery savedQuery;
    GraphicsSettings* settings = nullptr;
    Camera* camera = nullptr;
};

// The mask is drawn with the filter the shadow type and projection choose,
// the shadow map goes back to the pool and the light pass is left with the
// screen-space keywords.
TEST_F(ScreenSpaceShadowMask, DrawsWithTheChosenFilterAndLeavesTheScreenKeywords)
{
    struct Case
    {
        int shadowType;
        bool explicitProjection;
        const char* program;
    };
    const Case cases[] = {{1, false, "plain vs"}, {1, true, "hard-inv vs"}, {2, false, "pcf vs"}};
    ShaderPassContext& context = ShaderPassContext::GetGlobal();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.program);
        camera->ResetProjectionMatrix();
        if (c.explicitProjection)
        {
            Matrix4x4f perspective;
            perspective.SetPerspective(50.0f, 2.0f, 0.3f, 100.0f);
            camera->SetProjectionMatrix(perspective);
        }
        RenderTexture* map = ShadowMap();
        RenderTexture* mask = RenderScreenSpaceShadowMask(*camera, nullptr, map, c.shadowType, 1, context);
        ASSERT_NE(nullptr, mask);
        EXPECT_STREQ("Screenspace ShadowMap", mask->GetName());
        EXPECT_EQ(64, mask->GetWidth());
        EXPECT_EQ(c.program, device->BoundText(1));
        // The map is back in the pool: the next request of its kind gets it.
        RenderTexture* again = ShadowMap();
        EXPECT_EQ(map, again);
        GetRenderBufferManager().ReleaseTempBuffer(again);
        EXPECT_TRUE(context.keywords.IsEnabled(GetShaderKeywordIndex("SHADOWS_SCREEN")));
        EXPECT_FALSE(context.keywords.IsEnabled(GetShaderKeywordIndex("SHADOWS_DEPTH")));
        EXPECT_EQ(c.shadowType == 2, context.keywords.IsEnabled(GetShaderKeywordIndex("SHADOWS_SOFT")));
        EXPECT_TRUE(context.keywords.IsEnabled(GetShaderKeywordIndex("SHADOWS_SPLIT_SPHERES")));
        GetRenderBufferManager().ReleaseTempBuffer(mask);
    }
}

// The mask's own material goes with the object world (as when a world is torn
// down and another starts): the next mask makes a new one and draws with it.
TEST_F(ScreenSpaceShadowMask, AMaterialTheWorldDeletedIsMadeAgain)
{
    Shader* shader = shaders.back();
    auto builtinMaterials = [shader]
    {
        dynamic_array<Object*> found(kMemTempAlloc);
        Object::FindAllDerivedObjects(TypeOf<Material>(), found, false);
        std::vector<Material*> kept;
        for (Object* object : found)
            if (object->GetHideFlags() == 61 && static_cast<Material*>(object)->GetShader() == shader)
                kept.push_back(static_cast<Material*>(object));
        return kept;
    };
    ShaderPassContext& context = ShaderPassContext::GetGlobal();
    for (int world = 0; world < 2; ++world)
    {
        SCOPED_TRACE(world);
        RenderTexture* mask = RenderScreenSpaceShadowMask(*camera, nullptr, ShadowMap(), 1, 1, context);
        ASSERT_NE(nullptr, mask);
        EXPECT_EQ("plain vs", device->BoundText(1));
        GetRenderBufferManager().ReleaseTempBuffer(mask);
        const std::vector<Material*> made = builtinMaterials();
        ASSERT_FALSE(made.empty());
        for (Material* material : made)
            Object::Delete(material);
    }
}

// With the settings' slot switched off: null, the map back in the pool, and
// the warning once however often it is asked.
TEST_F(ScreenSpaceShadowMask, ASwitchedOffSlotWarnsOnceAndGivesTheMapBack)
{
    settings->GetBuiltinShaderSetting(GraphicsSettings::kScreenSpaceShadows).m_Mode = 0;
    LogCapture log;
    for (int i = 0; i < 3; ++i)
    {
        RenderTexture* map = ShadowMap();
        EXPECT_EQ(nullptr, RenderScreenSpaceShadowMask(*camera, nullptr, map, 1, 1, ShaderPassContext::GetGlobal()));
        RenderTexture* again = ShadowMap();
        EXPECT_EQ(map, again);
        GetRenderBufferManager().ReleaseTempBuffer(again);
    }
    EXPECT_LE(
        log.CountMessages("Screenspace cascaded shadow map support is disabled in graphics settings", kLogTypeWarning),
        1);
}
// The light's buffers around the mask run as a light pass: the context's
// light-pass byte is 1 while they run and back to what it was afterwards.
std::vector<std::pair<int, int>> g_LightPassSeen;
void RecordLightPass(int eventID)
{
    g_LightPassSeen.emplace_back(eventID, ShaderPassContext::GetGlobal().lightPass);
}

TEST_F(ScreenSpaceShadowMask, TheLightsMaskEventsRunAsALightPass)
{
    g_LightPassSeen.clear();
    SharedLightData* light = NewWithLabel<SharedLightData>(kMemTempAlloc, kMemTempAlloc);
    for (int event :
         {SharedLightData::kLightEventBeforeScreenspaceMask, SharedLightData::kLightEventAfterScreenspaceMask})
    {
        light->m_CommandBuffers[event].push_back(plugin_event_buffer::MakePluginEventBuffer(&RecordLightPass, event));
        light->m_ShadowPassMasks[event].push_back(-1);
    }
    ShaderPassContext& context = ShaderPassContext::GetGlobal();
    context.lightPass = 0;
    RenderTexture* mask = RenderScreenSpaceShadowMask(*camera, light, ShadowMap(), 1, 1, context);
    ASSERT_NE(nullptr, mask);
    const std::vector<std::pair<int, int>> expected = {{2, 1}, {3, 1}};
    EXPECT_EQ(expected, g_LightPassSeen);
    EXPECT_EQ(0, context.lightPass);
    GetRenderBufferManager().ReleaseTempBuffer(mask);
    light->CleanupCommandBuffersAfterRender();
    ThreadSharedObject::Release(light, kMemTempAlloc);
}

// The texture coordinates the mask's quad hands the device, by unit.
class CoordinateDevice : public shader_form_test::RecordingShaderDevice
{
public:
    void ImmediateTexCoord(int unit, float x, float y, float z) override
    {
        coordinates.push_back({unit, Vector3f(x, y, z)});
        RecordingShaderDevice::ImmediateTexCoord(unit, x, y, z);
    }
    static inline std::vector<std::pair<int, Vector3f>> coordinates;
};

class StereoScreenSpaceShadowMask : public ScreenSpaceShadowMask
{
protected:
    void SetUp() override
    {
        ScreenSpaceShadowMask::SetUp();
        CoordinateDevice::coordinates.clear();
        // The eyes as array slices need array render textures (the base
        // fixture puts the caps back).
        GetGraphicsCaps().supports2DArrayTextures = true;
    }
    void TearDown() override
    {
        CoordinateDevice::coordinates.clear();
        ScreenSpaceShadowMask::TearDown();
    }
    shader_form_test::RecordingShaderDevice* NewDevice() override
    {
        return NewWithLabel<CoordinateDevice>(kMemGfxDevice);
    }
};

// A stereo camera's mask is its viewport's share of the VR eye texture, with
// a slice per eye when the device renders the eyes as array slices; the quad
// carries the second eye's far-plane corners in texture coordinate 2.
TEST_F(StereoScreenSpaceShadowMask, TakesTheEyeTextureSizeAndTheSecondEyesCorners)
{
    ShaderPassContext& context = ShaderPassContext::GetGlobal();
    camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.5f, 1.0f));
    RenderTexture* mono = RenderScreenSpaceShadowMask(*camera, nullptr, ShadowMap(), 1, 1, context);
    ASSERT_NE(nullptr, mono);
    EXPECT_EQ(64, mono->GetWidth());
    for (const auto& coordinate : CoordinateDevice::coordinates)
        EXPECT_NE(2, coordinate.first);
    GetRenderBufferManager().ReleaseTempBuffer(mono);

    VRModuleDouble vr;
    vr.eyeTextureWidth = 101;
    vr.eyeTextureHeight = 40;
    Matrix4x4f wide;
    wide.SetPerspective(90.0f, 1.0f, 0.5f, 10.0f);
    vr.projectionMatrices[1] = wide;
    struct Case
    {
        int path;
        int dimension;
        int slices;
    };
    for (const Case& c : {Case{0, 2, 1}, Case{5, 5, 2}})
    {
        SCOPED_TRACE(c.path);
        vr.stereoRenderingPath = c.path;
        CoordinateDevice::coordinates.clear();
        RenderTexture* mask = RenderScreenSpaceShadowMask(*camera, nullptr, ShadowMap(), 1, 1, context);
        ASSERT_NE(nullptr, mask);
        EXPECT_EQ(51, mask->GetWidth());
        EXPECT_EQ(40, mask->GetHeight());
        EXPECT_EQ(c.dimension, mask->GetDimension());
        EXPECT_EQ(c.slices, mask->GetVolumeDepth());
        // The second eye's corners on its far plane (10, a 90 degree view):
        // x and y at +-10, z negated to 10.
        std::vector<Vector3f> second;
        for (const auto& coordinate : CoordinateDevice::coordinates)
            if (coordinate.first == 2)
                second.push_back(coordinate.second);
        ASSERT_EQ(4u, second.size());
        const float expected[4][2] = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(expected[i][0], second[size_t(i)].x, 1e-3f);
            EXPECT_NEAR(expected[i][1], second[size_t(i)].y, 1e-3f);
            EXPECT_NEAR(10.0f, second[size_t(i)].z, 1e-3f);
        }
        GetRenderBufferManager().ReleaseTempBuffer(mask);
    }
}
} // namespace screen_space_shadow_mask_tests
