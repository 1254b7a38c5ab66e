/*
 * Saves a scene file whose lights and render settings use older stored layouts, loads it through
 * the scene manager, and checks the upgraded values and the state they leave behind. The stored
 * structs act as writers for those layouts, while live objects supply the identities that
 * references in the file point to. Loaded results are read back from the light list, the active
 * render settings, the global shader keywords and the fake device's built-in vectors. A second
 * test works on scenes created in memory and follows lightmap data across a change of active
 * scene.
 */
#include <cmath>

#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/SceneManager/tests/SceneTestSupport.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "tests/support/StoredStandIn.h"
#include "tests/support/TempFolder.h"

namespace lighting_scene_load_tests
{
using stored_stand_in::AddStored;

// "ShadowSettings" as old files hold it: the shadow type only.
struct StoredShadows
{
    SInt32 type;
    static const char* GetTypeString() { return "ShadowSettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { transfer.Transfer(type, "m_Type"); }
};

// A directional light as an older version stored it, on its game object.
struct StoredSceneLight
{
    // WriteLevel fills these by position with brace initialisation, so reordering the fields would
    // silently swap values such as intensity and spot angle.
    PPtr<GameObject> gameObject;
    int version;
    float intensity;
    float spotAngle;
    SInt32 shadowType;

    static const char* GetTypeString() { return "Light"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The version comes from the instance, yet both lights in one file must agree on it, since
        // the file keeps a single layout per class.
        transfer.SetVersion(version);
        transfer.Transfer(gameObject, "m_GameObject");
        UInt8 enabled = 1;
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
        SInt32 type = kLightDirectional;
        transfer.Transfer(type, "m_Type");
        ColorRGBA white(1, 1, 1, 1);
        transfer.Transfer(AsSerialized(white), "m_Color");
        transfer.Transfer(intensity, "m_Intensity");
        transfer.Transfer(spotAngle, "m_SpotAngle");
        // Nested under m_Shadows, so the shadow type does not collide with the light's own m_Type.
        StoredShadows shadows{shadowType};
        transfer.Transfer(shadows, "m_Shadows");
    }
};

// Render settings of version 6: linear fog and flat ambient.
struct StoredSceneSettings
{
    static const char* GetTypeString() { return "RenderSettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(6);
        bool fog = true;
        transfer.Transfer(fog, "m_Fog");
        transfer.Align();
        SInt32 fogMode = 1;
        transfer.Transfer(fogMode, "m_FogMode");
        // Start and end are 100 apart, which gives round fog parameters in the load test. Density
        // is checked there too, even though the fog is linear.
        float density = 0.5f, start = 10.0f, end = 110.0f, intensity = 1.0f;
        transfer.Transfer(density, "m_FogDensity");
        transfer.Transfer(start, "m_LinearFogStart");
        transfer.Transfer(end, "m_LinearFogEnd");
        ColorRGBA sky(0.5f, 0.5f, 0.5f, 1.0f);
        transfer.Transfer(AsSerialized(sky), "m_AmbientSkyColor");
        transfer.Transfer(AsSerialized(sky), "m_AmbientEquatorColor");
        transfer.Transfer(intensity, "m_AmbientIntensity");
        SInt32 mode = RenderSettings::kAmbientFlat;
        transfer.Transfer(mode, "m_AmbientMode");
    }
};

// The transform is added before the light, and WriteLevel relies on that order: component 0 is the
// transform, component 1 the light. The caller has to destroy the returned object.
GameObject* MakeLightObject(const char* name)
{
    GameObject* go = CreateObject<GameObject>();
    go->SetName(name);
    go->AddComponentInternal(CreateObject<Transform>());
    go->AddComponentInternal(CreateObject<Light>());
    go->Activate();
    return go;
}

class LightingSceneLoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The device goes in first and comes out last, so all other setup and teardown steps run
        // with it installed.
        SetGfxDevice(&device);
        scene_test::SetUpSceneWorld();
        InitializeBuiltinTextures();
        m_Dir = m_Folder.path();
        // WriteLevel puts level0 in this folder. The earlier directory is kept so that TearDown
        // can restore it.
        m_PreviousDirectory = GetFileSystem().SetCurrentDirectory(m_Dir.c_str());
        SetBuildSceneList(&m_List);
        CreatePathNamePersistentManager();
        CreateRuntimeSceneManager();
    }
    void TearDown() override
    {
        DestroyPreloadManager();
        // Objects go while the scene manager and the persistent manager still exist; both are torn
        // down only afterwards.
        scene_test::DeleteAllObjects();
        DestroyRuntimeSceneManager();
        CleanupPersistentManager();
        SetBuildSceneList(nullptr);
        GetFileSystem().SetCurrentDirectory(m_PreviousDirectory.c_str());
        CleanupBuiltinTextures();
        scene_test::TearDownSceneWorld();
        SetGfxDevice(nullptr);
    }

    // level0: "Sun" with a version-2 light (intensity 0.6), "Fill" with a
    // version-2 shadowed light (intensity 0.1) and version-6 render settings.
    // (A file holds one layout per class.)
    bool WriteLevel()
    {
        GameObject* sun = MakeLightObject("Sun");
        GameObject* fill = MakeLightObject("Fill");
        RenderSettings* settings = CreateObject<RenderSettings>();
        const std::vector<std::pair<SInt64, Object*>> stored = {
            {1, sun},     {2, sun->GetComponentPtrAtIndex(0)},  {3, sun->GetComponentPtrAtIndex(1)},
            {4, fill},    {5, fill->GetComponentPtrAtIndex(0)}, {6, fill->GetComponentPtrAtIndex(1)},
            {7, settings}};
        // Declared outside the block so that the temporary objects are destroyed whether or not
        // the write succeeds.
        bool written = false;
        {
            // The identifiers cover all the writing below and end with the block, before the
            // objects they name are destroyed.
            ScopedLocalIdentifiers identifiers(stored);
            SerializedFileWriter writer;
            for (int i : {0, 1, 3, 4})
                writer.AddObject(stored[i].first, *stored[i].second);
            StoredSceneLight sunLight{PPtr<GameObject>(sun), 2, 0.6f, 30.0f, 0};
            AddStored(writer, 3, 108, sunLight);
            StoredSceneLight fillLight{PPtr<GameObject>(fill), 2, 0.1f, 40.0f, 1};
            AddStored(writer, 6, 108, fillLight);
            StoredSceneSettings stored6;
            AddStored(writer, 7, 104, stored6);
            written = writer.WriteToFile((m_Dir + "/level0").c_str());
        }
        // The originals must be gone before loading, as the load test expects exactly two lights
        // in the list.
        DestroyGameObjectHierarchy(*sun);
        DestroyGameObjectHierarchy(*fill);
        Object::Delete(settings);
        return written;
    }

    const float* Builtin(const char* name)
    {
        int index = 0;
        // EXPECT is used because gtest's ASSERT macros need a function returning void. An unknown
        // name is therefore reported, but execution still goes on to the read below.
        EXPECT_TRUE(FindBuiltinVector(name, index));
        return device.GetBuiltinParamValues().vectors[index];
    }

    FakeGfxDevice device;
    scene_test::TestSceneList m_List{{"Assets/Scenes/Main.dazaz"}};
    // Removed with the fixture, after TearDown has already moved the current directory elsewhere.
    TempFolder m_Folder{"dazaz-lighting"};
    std::string m_Dir;
    core::string m_PreviousDirectory;
};

TEST_F(LightingSceneLoadTest, OldLightsAndRenderSettingsLoadRegisterAndApply)
{
    ASSERT_TRUE(WriteLevel());
    EXPECT_EQ(nullptr, LoadFirstScene(false));

    const std::vector<Light*> lights = LightList::GetAll();
    ASSERT_EQ(2u, lights.size());
    const Light* sun = nullptr;
    const Light* fill = nullptr;
    // Any name other than "Sun" lands in fill, so the null checks below catch two lights that fall
    // on the same side.
    for (const Light* light : lights)
        (std::string(light->GetGameObjectPtr()->GetName()) == "Sun" ? sun : fill) = light;
    ASSERT_NE(nullptr, sun);
    ASSERT_NE(nullptr, fill);
    EXPECT_FLOAT_EQ(1.2f, sun->GetLightData().m_Intensity); // doubled: stored before version 6
    // For these old lights the cookie size comes out as twice the stored spot angle: 30 gives 60,
    // and 40 gives 80.
    EXPECT_FLOAT_EQ(60.0f, sun->GetLightData().m_CookieSize);
    EXPECT_FLOAT_EQ(0.2f, fill->GetLightData().m_Intensity); // doubled
    EXPECT_FLOAT_EQ(80.0f, fill->GetLightData().m_CookieSize);
    EXPECT_EQ(sun->GetInstanceID(), sun->GetLightData().m_OwnerID);

    RenderSettings* settings = GetRenderSettings();
    ASSERT_NE(nullptr, settings);
    // Shadows count sixteen times: 0.2 x 16 beats 1.2.
    EXPECT_EQ(fill, settings->GetSun());
    EXPECT_EQ(fill, FindBrightestDirectionalLight(false));

    // With density 0.5, start 10 and end 110: x is density / sqrt(ln 2), z is -1 / (110 - 10) =
    // -0.01, and w is 110 / (110 - 10) = 1.1.
    const float* fogParams = Builtin("dazaz_FogParams");
    EXPECT_NEAR(0.5f * 1.2011224f, fogParams[0], 1e-6f);
    EXPECT_NEAR(-0.01f, fogParams[2], 1e-6f);
    EXPECT_NEAR(1.1f, fogParams[3], 1e-6f);
    EXPECT_TRUE(ShaderPassContext::GetGlobal().keywords.IsEnabled(GetShaderKeywordIndex("FOG_LINEAR")));
    // The stored grey of 0.5 converted from sRGB to linear is about 0.214; the ambient intensity
    // of 1 leaves it unscaled.
    EXPECT_NEAR(0.2140412f, settings->GetFinalAmbientProbe().sh[0], 1e-6f);
}
// Two empty scenes, each with its own lightmap settings: making the second
// active installs its settings and hands them the lightmaps of the first.
TEST_F(LightingSceneLoadTest, TheSceneMadeActiveTakesOverTheLightmapsOfTheOneBefore)
{
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    DazazScene* first = scenes.CreateScene(core::string("first"));
    DazazScene* second = scenes.CreateScene(core::string("second"));
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    ASSERT_TRUE(scenes.SetActiveScene(first));
    LightmapSettings* before = GetLightmapSettings();
    ASSERT_NE(nullptr, before);
    dynamic_array<LightmapData> lightmaps(kMemTempAlloc);
    // Default entries are enough, since only their number is compared after the switch.
    lightmaps.resize(3);
    before->SetLightmaps(lightmaps);
    // Flipping the first scene's mode makes a wrongly copied mode visible: if both start at 0, the
    // first becomes 1 and the second must still report 0.
    const int keptMode = before->GetLightmapsMode();
    before->SetLightmapsMode(keptMode == 0 ? 1 : 0);

    ASSERT_TRUE(scenes.SetActiveScene(second));
    LightmapSettings* after = GetLightmapSettings();
    ASSERT_NE(nullptr, after);
    // Without this check, the count of 3 below would also pass if the first scene's settings had
    // simply stayed installed.
    EXPECT_NE(before, after);
    EXPECT_EQ(3u, after->GetLightmaps().size());
    // The new scene keeps its own mode.
    EXPECT_EQ(keptMode, after->GetLightmapsMode());
}
} // namespace lighting_scene_load_tests
