#include <vector>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Lighting/LightingQuality.h"
#include "Runtime/Lighting/QualitySettings.h"
#include "Runtime/Lighting/tests/ForwardLightingTestSupport.h"
#include "Runtime/Lighting/tests/LightingTestSupport.h"
#include "Runtime/Misc/tests/SettingsTestSupport.h"
#include "platform/ios/NSSearchPaths.h"
#include "platform/ios/NSUserDefaults.h"
#include "tests/support/PreferenceHome.h"

namespace LightingQualityTestsDetail
{
enum
{
    kQualityShadowsDepth = 5,
    kQualityShadowsScreen = 6,
    kQualityShadowsSoft = 8,
    kQualitySplitSpheres = 9
};

void EnableShadowCaps()
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.supportsNativeShadowMap = caps.supportsShadowComparisonSampler = caps.supportsNativeDepthTexture = 1;
}
} // namespace LightingQualityTestsDetail
using namespace LightingQualityTestsDetail;

class LightingQualityLevelTest : public ForwardLightingTest
{
protected:
    void SetUp() override { EnableShadowCaps(); }
    void TearDown() override
    {
        ResetGraphicsCaps();
        ForwardLightingTest::TearDown();
    }
};

// Each default level drives the forward assignment and the shadow keywords
// through its own values, taken as the render loops take them: the pixel
// light limit from the level, and the shadow keywords cleared, then set for
// the main light only when the level draws shadows.
TEST_F(LightingQualityLevelTest, EachLevelDecidesPixelLightsAndShadowKeywords)
{
    for (int i = 0; i < 3; ++i)
        AddRecord(MakeLight(kLightPoint, Vector3f(float(i), 2, 0)));
    const std::vector<ObjectLightEntry> entries = {{0, 3.0f}, {1, 2.0f}, {2, 1.0f}};
    std::vector<QualitySetting> levels;
    CreateDefaultQualityLevels(levels);

    struct Case
    {
        int pixel;
        bool shadowKeywords, soft, split;
    } cases[] = {
        {0, false, false, false}, // "Fastest": no pixel lights, no shadows
        {0, false, false, false}, // "Fast"
        {1, true, false, true},   // "Simple": hard shadows only
        {2, true, true, true},    // "Good"
        {3, true, true, true},    // "Beautiful"
        {3, true, true, true},    // "Fantastic": limit 4, three lights
    };
    ASSERT_EQ(6u, levels.size());
    for (size_t i = 0; i < levels.size(); ++i)
    {
        SCOPED_TRACE(levels[i].name.c_str());
        const LightingQualityValues quality = GetLightingQualityValues(levels[i]);
        ObjectLightingInputs inputs;
        inputs.probes.ambientSH.SetZero();
        inputs.pixelLightLimit = quality.pixelLightCount;
        dynamic_array<UInt8> buffer;
        const size_t offset =
            AssignObjectLights(buffer, entries.data(), 3, list, ObjectLightingNode(), false, inputs, 0.0f);
        const ObjectLightAssignment& block = *reinterpret_cast<const ObjectLightAssignment*>(buffer.data() + offset);
        EXPECT_EQ(cases[i].pixel, block.pixelLightCount);
        // The rest stay per-vertex (the last pixel light may also be there to fade out).
        EXPECT_LE(3, block.GetLightCount());

        ShaderKeywordSet keywords;
        keywords.Enable(kQualityShadowsScreen);
        ClearShadowKeywords(keywords);
        if (AreShadowsEnabled(quality, true))
            SetShadowKeywords(keywords, kLightDirectional, 2, quality.shadowProjection, false,
                              AreSoftShadowsEnabled(quality.shadows, quality.shadowDistance));
        EXPECT_EQ(cases[i].shadowKeywords, keywords.IsEnabled(kQualityShadowsDepth));
        EXPECT_EQ(cases[i].shadowKeywords, !keywords.IsEmpty());
        EXPECT_EQ(cases[i].soft, keywords.IsEnabled(kQualityShadowsSoft));
        EXPECT_EQ(cases[i].split, keywords.IsEnabled(kQualitySplitSpheres));
    }
}

class LightingQualityManagerTest : public LightingTest
{
protected:
    void SetUp() override
    {
        LightingTest::SetUp();
        EnableShadowCaps();
        quality = CreateObject<QualitySettings>();
        quality->Reset();
        SetManagerPtrInContext(kQualitySettings, quality);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(kQualitySettings, nullptr);
        Object::Delete(quality);
        LightingTest::TearDown();
    }

    PreferenceHome home{"lighting-quality"};
    QualitySettings* quality = nullptr;
};

// The values follow the level in use and its setters; camera culling reads
// the same level through its services.
TEST_F(LightingQualityManagerTest, CurrentLevelReachesCameraCulling)
{
    RegisterLightingQualityServices();
    const CameraCullingServices& services = GetCameraCullingServices();

    quality->SetCurrentIndex(0, false);
    LightingQualityValues values = GetCurrentLightingQualityValues();
    EXPECT_EQ(0, values.pixelLightCount);
    EXPECT_EQ(0, values.shadows);
    // No shadow casters are culled under a level without shadows.
    EXPECT_EQ(0, services.qualityShadows());

    quality->SetCurrentIndex(5, false);
    values = GetCurrentLightingQualityValues();
    EXPECT_EQ(4, values.pixelLightCount);
    EXPECT_EQ(4, values.shadowCascades);
    EXPECT_TRUE(values.softParticles);
    EXPECT_EQ(2, services.qualityShadows());
    EXPECT_EQ(150.0f, services.qualityShadowDistance());

    quality->SetShadowDistance(30.0f);
    quality->SetPixelLightCount(1);
    values = GetCurrentLightingQualityValues();
    EXPECT_EQ(1, values.pixelLightCount);
    EXPECT_EQ(30.0f, services.qualityShadowDistance());

    quality->SetCurrentIndex(2, false);
    EXPECT_EQ(1, services.qualityShadows());
    EXPECT_EQ(20.0f, services.qualityShadowDistance());
    EXPECT_EQ(1, services.qualityShadowProjection());
    UnregisterLightingQualityServices();
    EXPECT_EQ(nullptr, services.qualityShadowDistance);

    // Without a quality manager the defaults hold.
    SetManagerPtrInContext(kQualitySettings, nullptr);
    EXPECT_EQ(LightingQualityValues().pixelLightCount, GetCurrentLightingQualityValues().pixelLightCount);
}
