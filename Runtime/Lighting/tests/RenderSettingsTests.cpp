/*
 * Checks how render settings turn stored fields into shader state: fog, ambient and shadow values,
 * shader keywords, the ambient probe and the reflection handed to a hook. Tests write fields
 * directly and then call an apply or update method, or go through setters that take effect by
 * themselves, and read the result back from the device's built-in vectors or the global shader
 * pass context. Later tests cover repair of bad values, the stored field layout, waking, and
 * upgrades of older data. Much of the state is global, so a test that swaps the device, hooks or a
 * manager puts it back before it ends.
 */
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Lighting/LightingStartupValues.h"
#include "Runtime/Lighting/tests/LightingTestSupport.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/tests/SettingsTestSupport.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "tests/support/LogCapture.h"

namespace render_settings_tests
{
class RenderSettingsTest : public LightingTest
{
protected:
    // The tolerance is absolute, so it suits small values. Near 10000 neighbouring floats lie
    // about 0.001 apart, which makes the same check an exact comparison for the fog-off distances.
    void ExpectBuiltin(const char* name, float x, float y, float z, float w)
    {
        // Failures are reported at the lines of this helper, so the trace is what tells which
        // built-in value was wrong.
        SCOPED_TRACE(name);
        const float* v = Builtin(name);
        EXPECT_NEAR(x, v[0], 1e-5f);
        EXPECT_NEAR(y, v[1], 1e-5f);
        EXPECT_NEAR(z, v[2], 1e-5f);
        EXPECT_NEAR(w, v[3], 1e-5f);
    }
    // Keywords live in the global pass context and not on the device, which is why they can still
    // be checked after settings were applied with no device.
    static bool KeywordOn(const char* name)
    {
        return ShaderPassContext::GetGlobal().keywords.IsEnabled(GetShaderKeywordIndex(name));
    }
};

TEST_F(RenderSettingsTest, FogWritesItsParametersAndExactlyOneKeyword)
{
    settings->m_Fog = true;
    settings->m_FogMode = 1;
    settings->m_FogDensity = 0.5f;
    settings->m_LinearFogStart = 10.0f;
    settings->m_LinearFogEnd = 110.0f;
    // Writing the fields does not touch the device, so the fog is applied by hand here. The
    // setters used further down need no such call.
    settings->ApplyFog();
    // With density 0.5, x is density / sqrt(ln 2) and y is density / ln 2. With start 10 and end
    // 110, z is -1 / (110 - 10) = -0.01 and w is 110 / (110 - 10) = 1.1.
    ExpectBuiltin("dazaz_FogParams", 0.5f * 1.2011224f, 0.5f * 1.442695f, -0.01f, 1.1f);
    ExpectBuiltin("dazaz_FogStart", 10, 10, 10, 10);
    EXPECT_TRUE(KeywordOn("FOG_LINEAR"));

    // Equal start and end give no division.
    settings->SetLinearFogEnd(10.0f);
    // The density terms in x and y are unaffected by the range; only the two linear terms fall
    // back to zero.
    ExpectBuiltin("dazaz_FogParams", 0.5f * 1.2011224f, 0.5f * 1.442695f, 0.0f, 0.0f);

    // Mode 1 chose the linear keyword and mode 3 chooses the squared one. The old keyword has to
    // go off in the same call, or two fog variants would be enabled together.
    settings->SetFogMode(3);
    EXPECT_FALSE(KeywordOn("FOG_LINEAR"));
    EXPECT_TRUE(KeywordOn("FOG_EXP2"));

    settings->SetFogColor(ColorRGBA(0.25f, 0.5f, 0.75f, 1.0f));
    settings->SetUseFog(false);
    // Switching fog off pushes the range far out and sets the density to zero, so a shader that
    // still evaluates fog gets next to none. The colour is still written as set.
    ExpectBuiltin("dazaz_FogStart", 10000, 10000, 10000, 10000);
    ExpectBuiltin("dazaz_FogEnd", 20000, 20000, 20000, 20000);
    ExpectBuiltin("dazaz_FogDensity", 0, 0, 0, 0);
    ExpectBuiltin("dazaz_FogColor", 0.25f, 0.5f, 0.75f, 1.0f);
    for (const char* keyword : {"FOG_LINEAR", "FOG_EXP", "FOG_EXP2"})
        EXPECT_FALSE(KeywordOn(keyword)) << keyword;
}

TEST_F(RenderSettingsTest, ApplyingWithoutADeviceLeavesTheDeviceAlone)
{
    // A scene made active before graphics start (or in a tool) applies its
    // settings with no device to write the built-in values into.
    GfxDevice* active = &GetGfxDevice();
    settings->m_Fog = true;
    // The device is put back before the expectation, so the fixture's teardown and later tests
    // find it again.
    SetGfxDevice(nullptr);
    settings->ApplyRenderSettings();
    SetGfxDevice(active);
    // The test does not set a fog mode, so whichever of the three keywords the current mode
    // selects is accepted.
    EXPECT_TRUE(KeywordOn("FOG_LINEAR") || KeywordOn("FOG_EXP") || KeywordOn("FOG_EXP2"));
}

TEST_F(RenderSettingsTest, FinalAmbientProbeByMode)
{
    // This is sRGB 0.5 in linear space: ((0.5 + 0.055) / 1.055)^2.4, about 0.214.
    const float kHalfLinear = 0.2140412f;
    settings->m_AmbientSkyColor = ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f);
    // The test assigns no skybox material, and skybox mode is then expected to give the same probe
    // from the sky colour as flat mode.
    for (int mode : {RenderSettings::kAmbientFlat, RenderSettings::kAmbientSkybox})
    {
        SCOPED_TRACE(mode);
        settings->SetAmbientMode(mode);
        const SphericalHarmonicsL2& probe = settings->GetFinalAmbientProbe();
        // Each colour channel has nine coefficients, so indices 0, 9 and 18 are the constant
        // terms. An even ambient fills just those and leaves the directional ones at zero.
        for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
            EXPECT_NEAR(i % 9 == 0 ? kHalfLinear : 0.0f, probe.sh[i], 1e-6f) << i;
    }
    SphericalHarmonicsL2 custom;
    custom.SetZero();
    custom.sh[4] = 0.75f;
    settings->SetAmbientProbe(custom);
    // Custom mode must ignore the intensity: with 2 set here, the coefficient still comes out as
    // 0.75.
    settings->SetAmbientIntensity(2.0f);
    settings->SetAmbientMode(RenderSettings::kAmbientCustom);
    EXPECT_FLOAT_EQ(0.75f, settings->GetFinalAmbientProbe().sh[4]);

    // A change below the tolerance is ignored.
    SphericalHarmonicsL2 nearly = custom;
    // The step of 0.000005 is well above what the float comparison below tolerates at 0.75 (about
    // 0.0000002), so a setter that stored it would fail the check.
    nearly.sh[4] += 0.000005f;
    settings->SetAmbientProbe(nearly);
    EXPECT_FLOAT_EQ(0.75f, settings->GetAmbientProbe().sh[4]);
}

TEST_F(RenderSettingsTest, SkyboxDrivesTheAmbientProbeIndirectSpecularAndDefaultReflection)
{
    // The hook lambda captures nothing and can reach these only because they are static. They
    // outlive the test, so the cubemap is set again on each run.
    static InstanceID handedCubemap;
    static float handedIntensity;
    handedCubemap = -1;
    // This has to be a copy, because the next statement writes into the shared hooks themselves.
    const RenderSettingsHooks savedHooks = GetRenderSettingsHooks();
    GetRenderSettingsHooks().setDefaultReflection = [](InstanceID cubemap, float intensity)
    {
        handedCubemap = cubemap;
        handedIntensity = intensity;
    };
    PlayerSettings* player = CreateObject<PlayerSettings>();
    player->m_ActiveColorSpace = 0;
    SetManagerPtrInContext(kPlayerSettings, player);
    ScopedObject<Material> sky;
    ScopedObject<Cubemap> generated;

    SphericalHarmonicsL2 probe;
    probe.SetZero();
    probe.sh[0] = probe.sh[9] = probe.sh[18] = 0.5f;
    // A directional term is set as well, so the scaling can be checked on a coefficient that the
    // indirect specular colour does not use.
    probe.sh[4] = 0.1f;
    settings->SetAmbientProbe(probe);
    settings->SetAmbientIntensity(2.0f);
    settings->SetAmbientMode(RenderSettings::kAmbientSkybox);
    settings->SetSkyboxMaterial(sky->GetInstanceID());
    settings->UpdateFinalAmbientProbe();
    // The probe scaled by the intensity taken to linear, in any colour space.
    EXPECT_NEAR(0.1f * GammaToLinearSpace(2.0f), settings->GetFinalAmbientProbe().sh[4], 1e-5f);
    // Gamma project: the constant terms times the reflection intensity go
    // to gamma space; linear project: they stay.
    EXPECT_NEAR(0.735357f, settings->GetIndirectSpecularColor().r, 1e-5f);
    EXPECT_FLOAT_EQ(1.0f, settings->GetIndirectSpecularColor().a);
    player->m_ActiveColorSpace = 1;
    // Changing the player's colour space field does not notify the render settings, so the colour
    // is recomputed explicitly.
    settings->UpdateIndirectSpecularColor();
    EXPECT_FLOAT_EQ(0.5f, settings->GetIndirectSpecularColor().b);

    // Dropping the skybox clears the generated reflection, hands the default
    // reflection on and zeroes the indirect specular.
    settings->m_GeneratedSkyboxReflection.instanceID = generated->GetInstanceID();
    // The setter passes on the generated cubemap together with the new intensity, so one call
    // checks both arguments of the hook.
    settings->SetReflectionIntensity(0.75f);
    EXPECT_EQ(generated->GetInstanceID(), handedCubemap);
    EXPECT_FLOAT_EQ(0.75f, handedIntensity);
    settings->SetSkyboxMaterial(kInstanceIDNone);
    EXPECT_EQ(kInstanceIDNone, settings->m_GeneratedSkyboxReflection.instanceID);
    EXPECT_EQ(kInstanceIDNone, handedCubemap);
    EXPECT_EQ(ColorRGBA(0, 0, 0, 1), settings->GetIndirectSpecularColor());

    GetRenderSettingsHooks() = savedHooks;
    // The manager table is cleared before the object is deleted, so it never holds a pointer to a
    // destroyed player.
    SetManagerPtrInContext(kPlayerSettings, nullptr);
    Object::Delete(player);
    // Squared fog is 1 - exp(-(density * distance)^2); density 0.5 at distance 2 gives an exponent
    // of -1 and a factor of about 0.632.
    EXPECT_NEAR(1.0f - std::exp(-1.0f), ComputeExpSquaredFogFactor(0.5f, 2.0f), 1e-6f);
}

TEST_F(RenderSettingsTest, ConsistencyRulesTable)
{
    struct Case
    {
        int resolution, expected;
    };
    // The nearest power of two wins and a tie goes up: 96 is 32 away from both 64 and 128 and
    // becomes 128, while 80 is nearer to 64. The lower limit is 16, so 10 becomes 16 although 8 is
    // closer.
    const Case cases[] = {{96, 128}, {80, 64}, {3000, 2048}, {10, 16}, {0, 16}, {128, 128}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ClosestReflectionResolution(c.resolution)) << c.resolution;
    settings->m_LinearFogStart = 10.0f;
    settings->m_LinearFogEnd = 5.0f;
    settings->m_ReflectionBounces = 9;
    settings->m_FogDensity = -1.0f;
    settings->m_HaloStrength = 1.5f;
    settings->CheckConsistency();
    // An end that does not lie beyond the start is moved to start + 0.01, which keeps the linear
    // range from being empty or reversed.
    EXPECT_FLOAT_EQ(10.01f, settings->m_LinearFogEnd);
    EXPECT_EQ(5, settings->m_ReflectionBounces);
    EXPECT_FLOAT_EQ(0.0f, settings->m_FogDensity);
    EXPECT_FLOAT_EQ(1.0f, settings->m_HaloStrength);
    // The managed setter stores unclamped.
    settings->SetHaloStrength(2.0f);
    EXPECT_FLOAT_EQ(2.0f, settings->m_HaloStrength);
}

// A stored number that is not finite passes the clamps into every shader's
// fog and ambient: it takes Reset's value with a line naming the field.
TEST_F(RenderSettingsTest, StoredNumbersThatAreNotFiniteTakeResetValuesWithALine)
{
    const float nan = std::nanf("");
    const float inf = INFINITY;
    // Starting from Reset keeps the other numbers finite, so the log lines come from the fields
    // spoiled below.
    settings->Reset();
    settings->m_FogColor = ColorRGBA(nan, 0, 0, 1);
    settings->m_AmbientEquatorColor = ColorRGBA(0, inf, 0, 1);
    settings->m_AmbientProbe.sh[26] = nan;
    // This coefficient is finite on purpose: it shows below that a single bad coefficient discards
    // the whole probe.
    settings->m_AmbientProbe.sh[0] = 0.25f;
    settings->m_FogDensity = nan;
    settings->m_LinearFogEnd = inf;
    settings->m_AmbientIntensity = -inf;
    settings->m_HaloStrength = nan;
    settings->m_ReflectionIntensity = nan;
    settings->m_FlareFadeSpeed = inf;
    LogCapture log;
    settings->CheckConsistency();
    // The count must be exactly one, so a field that is repaired silently or reported twice fails.
    // Entries that stop early leave the rest of the message unchecked.
    for (const char* line :
         {"m_FogColor (nan, 0, 0, 1) is not finite; (0.5, 0.5, 0.5, 1) is used",
          "m_AmbientEquatorColor (0, inf, 0, 1) is not finite;", "m_AmbientProbe (",
          "m_FogDensity nan is not finite; 0.01 is used", "m_LinearFogEnd inf is not finite; 300 is used",
          "m_AmbientIntensity -inf is not finite; 1 is used", "m_HaloStrength nan is not finite; 0.5 is used",
          "m_ReflectionIntensity nan is not finite; 1 is used", "m_FlareFadeSpeed inf is not finite; 3 is used"})
        EXPECT_EQ(1, log.CountMessages(line, kLogTypeError)) << line;
    EXPECT_FLOAT_EQ(0.5f, settings->m_FogColor.r);
    EXPECT_FLOAT_EQ(0.125f, settings->m_AmbientEquatorColor.g);
    EXPECT_EQ(0.0f, settings->m_AmbientProbe.sh[0]);
    EXPECT_EQ(0.0f, settings->m_AmbientProbe.sh[26]);
    EXPECT_FLOAT_EQ(0.01f, settings->m_FogDensity);
    EXPECT_FLOAT_EQ(300.0f, settings->m_LinearFogEnd);
    EXPECT_FLOAT_EQ(1.0f, settings->m_AmbientIntensity);
    EXPECT_FLOAT_EQ(0.5f, settings->m_HaloStrength);
    EXPECT_FLOAT_EQ(1.0f, settings->m_ReflectionIntensity);
    EXPECT_FLOAT_EQ(3.0f, settings->m_FlareFadeSpeed);
}

TEST_F(RenderSettingsTest, StoredFieldsInOrderAndResetKeepsSceneReferences)
{
    TypeTree tree;
    GenerateTypeTree(*settings, tree, 0);
    // The version and the field order describe the stored layout. A field that is added, renamed
    // or moved makes this test fail, which is the moment to consider how existing data will be
    // read.
    EXPECT_EQ(8, tree.Root().Node().m_Version);
    std::vector<std::string> names;
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
        names.push_back(child.Name());
    const std::vector<std::string> expected = {"m_Fog",
                                               "m_FogColor",
                                               "m_FogMode",
                                               "m_FogDensity",
                                               "m_LinearFogStart",
                                               "m_LinearFogEnd",
                                               "m_AmbientSkyColor",
                                               "m_AmbientEquatorColor",
                                               "m_AmbientGroundColor",
                                               "m_AmbientIntensity",
                                               "m_AmbientMode",
                                               "m_SubtractiveShadowColor",
                                               "m_SkyboxMaterial",
                                               "m_HaloStrength",
                                               "m_FlareStrength",
                                               "m_FlareFadeSpeed",
                                               "m_HaloTexture",
                                               "m_SpotCookie",
                                               "m_DefaultReflectionMode",
                                               "m_DefaultReflectionResolution",
                                               "m_ReflectionBounces",
                                               "m_ReflectionIntensity",
                                               "m_CustomReflection",
                                               "m_AmbientProbe",
                                               "m_GeneratedSkyboxReflection",
                                               "m_Sun",
                                               "m_IndirectSpecularColor"};
    EXPECT_EQ(expected, names);

    // Reset leaves what the scene made: skybox, baked probe, generated
    // reflection and sun.
    settings->m_SkyboxMaterial.instanceID = 11;
    settings->m_AmbientProbe.sh[4] = 0.25f;
    settings->m_GeneratedSkyboxReflection.instanceID = 12;
    settings->m_Sun.instanceID = 13;
    // The density is the counterexample: its return to 0.01 proves that Reset did run and did not
    // simply leave every field alone.
    settings->m_FogDensity = 0.5f;
    settings->Reset();
    EXPECT_EQ(11, settings->m_SkyboxMaterial.instanceID);
    EXPECT_EQ(0.25f, settings->m_AmbientProbe.sh[4]);
    EXPECT_EQ(12, settings->m_GeneratedSkyboxReflection.instanceID);
    EXPECT_EQ(13, settings->m_Sun.instanceID);
    EXPECT_EQ(0.01f, settings->m_FogDensity);
}

TEST_F(RenderSettingsTest, ApplyWritesTheGlobalStateAndFindsTheBuiltinCookie)
{
    // The default cookie is found among the registered built-in resources by type and name, so the
    // test registers an entry for it and sorts the entries before any lookup.
    GetBuiltinResourceManager().RegisterResource(7, "Soft.psd", TypeOf<Texture2D>());
    GetBuiltinResourceManager().SortEntries();
    settings->Reset();
    settings->ApplyRenderSettings();
    settings->SetupAmbient();
    ShaderPropertySheet& sheet = *ShaderPassContext::GetGlobal().properties;
    const int halo = sheet.FindTextureOffset(FastPropertyName("_HaloFalloff"));
    // A negative offset means that the sheet lacks the property. The assertion stops the test
    // before such an offset is used to fetch a record.
    ASSERT_GE(halo, 0);
    EXPECT_EQ(SInt32(GetHaloTexture()->GetTextureID().m_ID), sheet.GetTextureRecordAt(halo)->textureID);
    const int attenuation = sheet.FindTextureOffset(FastPropertyName("_LightTextureB0"));
    ASSERT_GE(attenuation, 0);
    EXPECT_EQ(SInt32(GetAttenuationTexture()->GetTextureID().m_ID), sheet.GetTextureRecordAt(attenuation)->textureID);
    // Fog is off after Reset, hence the far start distance.
    ExpectBuiltin("dazaz_FogStart", 10000, 10000, 10000, 10000);
    ExpectBuiltin("glstate_lightmodel_ambient", 0.106f, 0.1135f, 0.1295f, 0.5f);
    ExpectBuiltin("dazaz_ShadowColor", 0.42f, 0.478f, 0.627f, 1.0f);
    ExpectBuiltin("dazaz_IndirectSpecColor", 0, 0, 0, 1);
    EXPECT_EQ(GetBuiltinResourceManager().FindEntry(TypeOf<Texture2D>(), "Soft.psd"), settings->GetDefaultSpotCookie());
    // The resource manager is shared, so what was registered here is destroyed and does not reach
    // other tests.
    GetBuiltinResourceManager().DestroyResources();
}

// Settings copied into a render settings object wake it with the default
// mode: the one the manager table holds applies them at once, another one
// only keeps them, and a load from disk (another mode) applies nothing.
TEST_F(RenderSettingsTest, WakingWithTheDefaultModeAppliesOnlyTheActiveSettings)
{
    ScopedObject<RenderSettings> source;
    source->Reset();
    source->m_Fog = true;
    source->m_FogMode = 2;
    source->m_FogDensity = 0.25f;
    ScopedObject<RenderSettings> other;
    other->Reset();
    struct Case
    {
        const char* name;
        bool active;
        bool copy; // else woken as a load from disk
        float density;
    };
    // The density column is what the device should show afterwards: 0.25 if waking applied the
    // settings, 0 if the device still holds the state from before.
    const Case cases[] = {
        {"copied into the active settings", true, true, 0.25f},
        {"copied into another settings object", false, true, 0.0f},
        {"the active settings loaded from disk", true, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from applied defaults with fog off. Without this, the 0.25 written by
        // the first case would still be on the device for the next ones.
        settings->Reset();
        settings->ApplyRenderSettings();
        ExpectBuiltin("dazaz_FogDensity", 0, 0, 0, 0);
        RenderSettings& woken = c.active ? *settings : *other;
        if (c.copy)
            Object::CopySerialized(*source, woken);
        else
        {
            // The load is imitated by writing the same values as the source into the fields and
            // then waking with the disk mode, so only the wake mode differs from a copy.
            woken.m_Fog = true;
            woken.m_FogMode = 2;
            woken.m_FogDensity = 0.25f;
            woken.AwakeAfterLoad(kDidLoadFromDiskAwakeFromLoad);
        }
        // The values must be in the object in every case, even where the device was left alone.
        EXPECT_FLOAT_EQ(0.25f, woken.m_FogDensity);
        ExpectBuiltin("dazaz_FogDensity", c.density, c.density, c.density, c.density);
    }
}

// Render settings as older versions stored them.
struct StoredSettings
{
    int version;
    SInt32 mode;
    float ambientIntensity;
    float reflectionIntensity;
    ColorRGBA sky, mixedShadow;
    // It goes by the real type's name, so the data looks like stored render settings to the
    // reader.
    static const char* GetTypeString() { return "RenderSettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        // Up to version 1 there was a single ambient colour, with no mode or intensity. Those two
        // members are therefore never written for such a version, whatever the test puts in them.
        if (version <= 1)
            transfer.Transfer(AsSerialized(sky), "m_AmbientLight");
        else
        {
            transfer.Transfer(AsSerialized(sky), "m_AmbientSkyColor");
            transfer.Transfer(AsSerialized(sky), "m_AmbientEquatorColor");
            transfer.Transfer(AsSerialized(sky), "m_AmbientGroundColor");
            transfer.Transfer(ambientIntensity, "m_AmbientIntensity");
            transfer.Transfer(mode, "m_AmbientMode");
        }
        transfer.Transfer(reflectionIntensity, "m_ReflectionIntensity");
        // The shadow colour is written under its older name; the version 6 case checks that it
        // arrives in m_SubtractiveShadowColor.
        transfer.Transfer(AsSerialized(mixedShadow), "m_MixedShadowColor");
    }
};
TEST_F(RenderSettingsTest, OlderStoredVersionsUpgradeTheirColours)
{
    const ColorRGBA c(0.2f, 0.4f, 0.6f, 1.0f);
    const ColorRGBA shadow(0.1f, 0.2f, 0.3f, 1.0f);
    {
        StoredSettings v1{1, 0, 1.0f, 1.0f, c, shadow};
        ScopedObject<RenderSettings> read;
        // Fields that the old data lacks keep what Reset gave them, so the object needs defined
        // values before the read.
        read->Reset();
        settings_test::ReadThroughTypeTree(v1, *read);
        EXPECT_EQ(RenderSettings::kAmbientFlat, read->m_AmbientMode);
        // The single old colour is spread over the equator and ground colours too, and the mode
        // becomes flat.
        EXPECT_FLOAT_EQ(0.4f, read->m_AmbientEquatorColor.g);
        EXPECT_FLOAT_EQ(0.6f, read->m_AmbientGroundColor.b);
    }
    {
        StoredSettings v6{6, RenderSettings::kAmbientTrilight, 2.0f, 1.0f, c, shadow};
        ScopedObject<RenderSettings> read;
        read->Reset();
        settings_test::ReadThroughTypeTree(v6, *read);
        // The upgrade multiplies the stored intensity into the colours: green 0.4 * 2 = 0.8. Alpha
        // is scaled along with them, 1 * 2 = 2, while the intensity itself stays 2.
        EXPECT_FLOAT_EQ(0.8f, read->m_AmbientSkyColor.g);
        EXPECT_FLOAT_EQ(2.0f, read->m_AmbientGroundColor.a);
        EXPECT_FLOAT_EQ(2.0f, read->m_AmbientIntensity);
        EXPECT_FLOAT_EQ(0.3f, read->m_SubtractiveShadowColor.b);
    }
    {
        StoredSettings v5{5, RenderSettings::kAmbientTrilight, 0.5f, 0.5f, c, shadow};
        PlayerSettings* player = CreateObject<PlayerSettings>();
        player->m_ActiveColorSpace = 1;
        // The upgrade depends on the project's colour space, so the player settings must be in the
        // manager table before the data is read.
        SetManagerPtrInContext(kPlayerSettings, player);
        ScopedObject<RenderSettings> read;
        read->Reset();
        settings_test::ReadThroughTypeTree(v5, *read);
        SetManagerPtrInContext(kPlayerSettings, nullptr);
        Object::Delete(player);
        EXPECT_FLOAT_EQ(0.5f, read->m_AmbientIntensity);
        // In a linear project the old reflection intensity is taken to gamma space, 0.5 to
        // 0.735357, whereas the ambient intensity keeps its 0.5.
        EXPECT_NEAR(0.735357f, read->m_ReflectionIntensity, 1e-5f);
    }
}

TEST_F(RenderSettingsTest, LightingStartupValues)
{
    // A tolerance of zero asks for the exact value: an extent of 0.5 is half of a box one unit
    // high.
    EXPECT_NEAR(0.5f, GetUnitLightBounds().m_Extent.y, 0.0f);
    EXPECT_EQ(FastPropertyName("_LightTexture0").index, GetLightTexturePropertyID());
}
} // namespace render_settings_tests
