// The managed render-settings API as scripts reach it: every member goes
// through its internal call to the active scene's render settings.

#include <functional>
#include <limits>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Lighting/ReflectionProbeManager.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Cubemap.h"
#include "managed/engine/Material.h"
#include "managed/engine/RenderSettings.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "tests/support/LogCapture.h"

namespace render_settings_api_tests
{
using ManagedRenderSettings = DazazEngine::RenderSettings;

// Installs a fresh native RenderSettings as the context's kRenderSettings manager for each test,
// so the managed static accessors and the test's own pointer reach the same object. Tests mostly
// write through the managed side and read the native field, or the other way round through a
// getter, which keeps a matching mistake in a setter and its getter from cancelling out.
class RenderSettingsApiTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        settings = CreateObject<RenderSettings>();
        // Reset runs before the object goes into the manager slot, so nothing that reads the slot
        // sees it half set up.
        settings->Reset();
        SetManagerPtrInContext(kRenderSettings, settings);
    }
    void TearDown() override
    {
        // The slot is emptied before the object is deleted, otherwise the manager table would hold
        // a dangling pointer. Emptying it again after a test that already did so changes nothing.
        SetManagerPtrInContext(kRenderSettings, nullptr);
        Object::Delete(settings);
        EngineWorldTest::TearDown();
    }

    // Owned by the fixture from SetUp to TearDown. The manager slot only borrows it, so it stays
    // valid when a test clears the slot.
    RenderSettings* settings = nullptr;
};

TEST_F(RenderSettingsApiTest, AmbientProbeReadWhereTheEngineWritesNothingIsZero)
{
    // Only the slot is cleared; the object itself lives on until TearDown deletes it.
    SetManagerPtrInContext(kRenderSettings, nullptr);
    // With no settings to copy from, the zeros have to come from the managed side's own initial
    // value. A result left uninitialised would show stray values in the loop below.
    const DazazEngine::Rendering::SphericalHarmonicsL2 probe = ManagedRenderSettings::get_ambientProbe();
    for (float value : probe.coefficients)
        EXPECT_EQ(0.0f, value);
    EXPECT_FALSE(ManagedRenderSettings::get_fog());
    // Alpha is the telling channel here: an opaque black default would also have zero red, green
    // and blue, but an alpha of 1.
    EXPECT_EQ(0.0f, ManagedRenderSettings::get_fogColor().a);
    ManagedRenderSettings::set_fogDensity(0.5f) /* no settings: nothing happens */;
}

TEST_F(RenderSettingsApiTest, SettersReachTheEngineAndColoursKeepTheirOrder)
{
    // Four different values make any channel swap visible: with red and blue exchanged,
    // m_FogColor.r would read 0.3 instead of 0.1.
    ManagedRenderSettings::set_fogColor(DazazEngine::Color{0.1f, 0.2f, 0.3f, 0.4f});
    EXPECT_FLOAT_EQ(0.1f, settings->m_FogColor.r);
    EXPECT_FLOAT_EQ(0.2f, settings->m_FogColor.g);
    EXPECT_FLOAT_EQ(0.3f, settings->m_FogColor.b);
    EXPECT_FLOAT_EQ(0.4f, settings->m_FogColor.a);
    const DazazEngine::Color back = ManagedRenderSettings::get_fogColor();
    EXPECT_FLOAT_EQ(0.1f, back.r);
    EXPECT_FLOAT_EQ(0.4f, back.a);

    ManagedRenderSettings::set_fog(true);
    EXPECT_TRUE(settings->m_Fog);
    ManagedRenderSettings::set_fogMode(DazazEngine::FogMode::Linear);
    EXPECT_EQ(1, settings->m_FogMode);
    // Start and end differ so that crossed accessors fail: a swap would leave 40 in
    // m_LinearFogStart.
    ManagedRenderSettings::set_fogStartDistance(2.0f);
    ManagedRenderSettings::set_fogEndDistance(40.0f);
    EXPECT_FLOAT_EQ(2.0f, settings->m_LinearFogStart);
    EXPECT_FLOAT_EQ(40.0f, ManagedRenderSettings::get_fogEndDistance());
    ManagedRenderSettings::set_ambientMode(DazazEngine::Rendering::AmbientMode::Flat);
    EXPECT_EQ(RenderSettings::kAmbientFlat, settings->m_AmbientMode);
    ManagedRenderSettings::set_ambientLight(DazazEngine::Color{0.5f, 0.5f, 0.5f, 1.0f});
    EXPECT_FLOAT_EQ(0.5f, settings->m_AmbientSkyColor.g) << "the flat colour is the sky colour";
    ManagedRenderSettings::set_ambientGroundColor(DazazEngine::Color{0.0f, 0.25f, 0.0f, 1.0f});
    EXPECT_FLOAT_EQ(0.25f, ManagedRenderSettings::get_ambientGroundColor().g);
    ManagedRenderSettings::set_ambientIntensity(1.5f);
    EXPECT_FLOAT_EQ(1.5f, settings->m_AmbientIntensity);
    ManagedRenderSettings::set_reflectionBounces(3);
    EXPECT_EQ(3, ManagedRenderSettings::get_reflectionBounces());
    ManagedRenderSettings::set_haloStrength(0.25f);
    EXPECT_FLOAT_EQ(0.25f, settings->m_HaloStrength);
    ManagedRenderSettings::set_defaultReflectionResolution(64);
    EXPECT_EQ(64, settings->m_DefaultReflectionResolution);

    DazazEngine::Rendering::SphericalHarmonicsL2 probe{};
    // Slot i holds 0.01 * (i + 1), from 0.01 in slot 0 to 0.27 in slot 26. Each slot is distinct,
    // so reading the first and last checks both the order and that the copy covers all 27 floats.
    for (int i = 0; i < 27; ++i)
        probe.coefficients[i] = 0.01f * float(i + 1);
    ManagedRenderSettings::set_ambientProbe(probe);
    EXPECT_FLOAT_EQ(0.27f, settings->GetAmbientProbe().sh[26]);
    EXPECT_FLOAT_EQ(0.01f, ManagedRenderSettings::get_ambientProbe().coefficients[0]);
    // Coefficients within 1e-5 of the stored ones keep the stored probe.
    DazazEngine::Rendering::SphericalHarmonicsL2 nearly = probe;
    // Slot 3 holds 0.04, and the new value is 0.000009 away, inside the tolerance. The exact
    // comparison that follows shows the old value was kept and not overwritten by a near one.
    nearly.coefficients[3] += 0.000009f;
    ManagedRenderSettings::set_ambientProbe(nearly);
    EXPECT_EQ(probe.coefficients[3], ManagedRenderSettings::get_ambientProbe().coefficients[3]);
    // The offset adds to the earlier one, so slot 3 is now 0.000029 from the stored 0.04. That
    // exceeds 1e-5, and the whole probe is replaced.
    nearly.coefficients[3] += 0.00002f;
    ManagedRenderSettings::set_ambientProbe(nearly);
    EXPECT_EQ(nearly.coefficients[3], ManagedRenderSettings::get_ambientProbe().coefficients[3]);

    ManagedRenderSettings::set_skybox(nullptr);
    EXPECT_EQ(nullptr, ManagedRenderSettings::get_skybox());
    ManagedRenderSettings::set_sun(nullptr);
    EXPECT_EQ(nullptr, ManagedRenderSettings::get_sun());
}

// A script's reflection intensity scales the indirect specular colour a
// skybox gives.
TEST_F(RenderSettingsApiTest, ReflectionIntensityReachesTheIndirectSpecularColour)
{
    Material* sky = CreateObject<Material>();
    ManagedRenderSettings::set_skybox(static_cast<DazazEngine::Material*>(GetScriptingWrapper(sky)));
    DazazEngine::Rendering::SphericalHarmonicsL2 probe{};
    // A positive first coefficient gives the probe some red, which the comparisons of the red
    // channel below depend on.
    probe.coefficients[0] = 0.5f;
    ManagedRenderSettings::set_ambientProbe(probe);
    ManagedRenderSettings::set_reflectionIntensity(1.0f);
    // Held by value, so it still shows the colour at intensity 1 after the intensity is lowered.
    const ColorRGBA full = settings->GetIndirectSpecularColor();
    ManagedRenderSettings::set_reflectionIntensity(0.5f);
    EXPECT_FLOAT_EQ(0.5f, ManagedRenderSettings::get_reflectionIntensity());
    const ColorRGBA half = settings->GetIndirectSpecularColor();
    EXPECT_FLOAT_EQ(1.0f, full.a);
    // Alpha carries the intensity itself, 1 and then 0.5, so it is checked by value. Red is only
    // checked to fall and stay above zero, which leaves open how the scale is applied to it.
    EXPECT_FLOAT_EQ(0.5f, half.a);
    EXPECT_GT(full.r, half.r);
    EXPECT_GT(half.r, 0.0f);
    // The settings let go of the material before it is deleted.
    ManagedRenderSettings::set_skybox(nullptr);
    Object::Delete(sky);
}

// The settings whose change the scene's lighting must follow, as a script
// sets them: a trilight equator colour moves the ambient probe, a custom
// reflection becomes the probes' default reflection only in custom mode, and
// the shadow and flare values read back as written.
TEST_F(RenderSettingsApiTest, SettingsWhoseChangeTheLightingFollowsReachIt)
{
    using DazazEngine::Rendering::DefaultReflectionMode;
    // The manager must exist before the GetDefaultTexture calls below.
    ReflectionProbeManager::Create();
    ManagedRenderSettings::set_ambientMode(DazazEngine::Rendering::AmbientMode::Trilight);
    // A black equator gives the baseline. Sky and ground stay the same for both readings, so the
    // difference can only come from the equator colour.
    ManagedRenderSettings::set_ambientEquatorColor(DazazEngine::Color{0.0f, 0.0f, 0.0f, 1.0f});
    const SphericalHarmonicsL2 dark = settings->GetFinalAmbientProbe();
    ManagedRenderSettings::set_ambientEquatorColor(DazazEngine::Color{1.0f, 0.5f, 0.25f, 1.0f});
    EXPECT_FLOAT_EQ(0.5f, ManagedRenderSettings::get_ambientEquatorColor().g);
    EXPECT_GT(settings->GetFinalAmbientProbe().GetCoefficient(0, 0), dark.GetCoefficient(0, 0));

    Cubemap* native = CreateObject<Cubemap>();
    auto* cube = static_cast<DazazEngine::Cubemap*>(GetScriptingWrapper(native));
    ASSERT_NE(nullptr, cube);
    bool fallback = false;
    // Set while the mode is still skybox: the cubemap is stored and reads back as the same
    // wrapper, yet must not become the default texture.
    ManagedRenderSettings::set_customReflection(cube);
    EXPECT_EQ(cube, ManagedRenderSettings::get_customReflection());
    EXPECT_NE(native, GetReflectionProbeManager()->GetDefaultTexture(fallback)) << "skybox mode keeps the sky's";
    // The mode change alone must bring in the cubemap stored earlier, with no second call to
    // set_customReflection.
    ManagedRenderSettings::set_defaultReflectionMode(DefaultReflectionMode::Custom);
    EXPECT_EQ(DefaultReflectionMode::Custom, ManagedRenderSettings::get_defaultReflectionMode());
    EXPECT_EQ(native, GetReflectionProbeManager()->GetDefaultTexture(fallback));
    // The mode is still custom here, so clearing the reference by itself must stop the cubemap
    // being the default.
    ManagedRenderSettings::set_customReflection(nullptr);
    EXPECT_NE(native, GetReflectionProbeManager()->GetDefaultTexture(fallback));

    ManagedRenderSettings::set_subtractiveShadowColor(DazazEngine::Color{0.25f, 0.5f, 0.75f, 1.0f});
    EXPECT_FLOAT_EQ(0.75f, ManagedRenderSettings::get_subtractiveShadowColor().b);
    ManagedRenderSettings::set_flareStrength(0.75f);
    ManagedRenderSettings::set_flareFadeSpeed(4.0f);
    EXPECT_FLOAT_EQ(0.75f, ManagedRenderSettings::get_flareStrength());
    EXPECT_FLOAT_EQ(4.0f, ManagedRenderSettings::get_flareFadeSpeed());
    // The manager goes before the cubemap that it had used as its default texture.
    ReflectionProbeManager::Destroy();
    Object::Delete(native);
}

// A script's NaN, infinity or unknown mode is refused with one warning and
// the scene's lighting keeps what it had.
TEST_F(RenderSettingsApiTest, ScriptValuesOutsideTheirContractAreRefusedAndTheSettingKept)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Valid values come first, so that a refused write can be told from one that went through.
    ManagedRenderSettings::set_fogDensity(0.05f);
    ManagedRenderSettings::set_ambientIntensity(1.25f);
    ManagedRenderSettings::set_ambientMode(DazazEngine::Rendering::AmbientMode::Trilight);
    ManagedRenderSettings::set_fogMode(DazazEngine::FogMode::Exponential);
    ManagedRenderSettings::set_fogColor(DazazEngine::Color{0.1f, 0.2f, 0.3f, 1.0f});
    DazazEngine::Rendering::SphericalHarmonicsL2 probe{};
    probe.coefficients[0] = 0.5f;
    ManagedRenderSettings::set_ambientProbe(probe);
    // Taken from the native field after the valid write, so the later check does not depend on
    // which number Exponential has.
    const SInt32 fogMode = settings->m_FogMode;

    // Pairs a setter call with the warning it must log. The lambdas capture by reference, which
    // works because they run inside this test while nan, inf and probe are alive.
    struct Case
    {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[&] { ManagedRenderSettings::set_fogDensity(nan); }, "RenderSettings.fogDensity: nan is not finite"},
        {[&] { ManagedRenderSettings::set_ambientIntensity(inf); },
         "RenderSettings.ambientIntensity: inf is not finite"},
        {[&] { ManagedRenderSettings::set_ambientMode(DazazEngine::Rendering::AmbientMode(2)); },
         "RenderSettings.ambientMode: 2 is not a value of AmbientMode"},
        {[&] { ManagedRenderSettings::set_fogMode(DazazEngine::FogMode(7)); },
         "RenderSettings.fogMode: 7 is not a value of FogMode"},
        {[&] {
             // One bad channel is enough to refuse the whole colour, and the message prints all
             // four.
             ManagedRenderSettings::set_fogColor(DazazEngine::Color{nan, 0.0f, 0.0f, 1.0f});
         },
         "RenderSettings.fogColor: (nan, 0, 0, 1) is not finite"},
        {[&]
         {
             DazazEngine::Rendering::SphericalHarmonicsL2 bad = probe;
             // The bad value sits in the last slot, so a check that stopped early would miss it.
             // The other 26 slots match the stored probe.
             bad.coefficients[26] = -inf;
             ManagedRenderSettings::set_ambientProbe(bad);
         },
         "RenderSettings.ambientProbe: "},
        {[&] { DazazEngine::DynamicGI::set_indirectScale(nan); }, "DynamicGI.indirectScale: nan is not finite"},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case keeps the count to that one call, so 1 means neither silent
        // nor repeated.
        LogCapture log;
        c.call();
        EXPECT_EQ(1, log.CountMessages(c.message, kLogTypeWarning)) << c.message;
    }
    // Checked once after all the cases, since none of the refused calls may leave a trace: density
    // is still 0.05, not NaN.
    EXPECT_FLOAT_EQ(0.05f, settings->m_FogDensity);
    EXPECT_FLOAT_EQ(1.25f, settings->m_AmbientIntensity);
    EXPECT_EQ(RenderSettings::kAmbientTrilight, settings->m_AmbientMode);
    EXPECT_EQ(fogMode, settings->m_FogMode);
    EXPECT_FLOAT_EQ(0.1f, settings->m_FogColor.r);
    EXPECT_FLOAT_EQ(0.5f, settings->GetAmbientProbe().sh[0]);
    // Slot 26 was zero in the valid probe. Together with slot 0 still at 0.5, this shows the bad
    // probe was refused as a whole.
    EXPECT_FLOAT_EQ(0.0f, settings->GetAmbientProbe().sh[26]);
}
} // namespace render_settings_api_tests
