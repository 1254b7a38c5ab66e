/*
 * Exercises a Light from end to end: its setters and clamps, the upgrade of stored data, the halo
 * and flare it registers, its command buffers and the curves that animate it. Small structs write
 * the fields of a stored light under chosen values, settings_test::ReadThroughTypeTree feeds them
 * to a real Light, and the tests read the outcome back through GetLightData. Several tests change
 * state that outlives a single light, such as the managers in the context and the animation
 * module, and put it back before they end. The light's record is reference counted and copied on
 * edit, so each acquired snapshot or buffer is released by hand with its label.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Lighting/tests/LightingTestSupport.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/tests/SettingsTestSupport.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/core/modules/IAnimation.h"
#include "Runtime/core/modules/IAnimationBinding.h"
#include "tests/support/LogCapture.h"

namespace light_tests
{
// Mirrors the nested baking record. Only the mask can be chosen by a test; the other two fields
// are written as -1 so that the record has its full set of names.
struct StoredBakingOutput
{
    SInt32 mask;
    static const char* GetTypeString() { return "LightBakingOutput"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        SInt32 probe = -1, channel = -1;
        transfer.Transfer(probe, "probeOcclusionLightIndex");
        transfer.Transfer(channel, "occlusionMaskChannel");
        transfer.Transfer(mask, "lightmappingMask");
    }
};

// A light as an older version stored it: the fields each test needs.
struct StoredLight
{
    // The defaults describe a version 8 light, and a test overrides just what its case is about.
    // The colour temperature of 4000 differs from the 6570 a light has by default, so a test can
    // tell a kept value from a replaced one.
    int version = 8;
    SInt32 type = 0;
    float intensity = 1.0f;
    float spotAngle = 30.0f;
    float cookieSize = 10.0f;
    bool writeCookieSize = true;
    bool writeActuallyLightmapped = false;
    bool actuallyLightmapped = false;
    SInt32 lightmappingMask = 0;
    float colorTemperature = 4000.0f;

    static const char* GetTypeString() { return "Light"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(type, "m_Type");
        transfer.Transfer(intensity, "m_Intensity");
        transfer.Transfer(spotAngle, "m_SpotAngle");
        // Leaving the field out, rather than writing a zero, makes the reader find no such name in
        // the type tree. That is the case in which the light must derive the cookie size from the
        // spot angle.
        if (writeCookieSize)
            transfer.Transfer(cookieSize, "m_CookieSize");
        StoredBakingOutput baking{lightmappingMask};
        transfer.Transfer(baking, "m_BakingOutput");
        if (writeActuallyLightmapped)
        {
            transfer.Transfer(actuallyLightmapped, "m_ActuallyLightmapped");
            // The bool takes one byte, so padding is written before the float that comes next.
            transfer.Align();
        }
        transfer.Transfer(colorTemperature, "m_ColorTemperature");
    }
};

// Adds nothing of its own; MakeLight, settings and objects come from the base fixture.
class LightTest : public LightingTest
{
};

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The shadow record and the numbers of a light as a damaged file holds them.
struct StoredShadows
{
    float strength = 1.0f, bias = 0.05f, normalBias = 0.4f, nearPlane = 0.2f;
    static const char* GetTypeString() { return "ShadowSettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // These three stay at values inside their allowed ranges (0 to 2 for the type, -1 to 3 for
        // the resolution), so a message logged by a test can come only from the floats it has
        // damaged.
        SInt32 type = 1, resolution = -1, custom = -1;
        transfer.Transfer(type, "m_Type");
        transfer.Transfer(resolution, "m_Resolution");
        transfer.Transfer(custom, "m_CustomResolution");
        transfer.Transfer(strength, "m_Strength");
        transfer.Transfer(bias, "m_Bias");
        transfer.Transfer(normalBias, "m_NormalBias");
        transfer.Transfer(nearPlane, "m_NearPlane");
    }
};
// Holds just the numbers that can be damaged, at the values a light falls back to. A test that
// spoils one field therefore leaves the others with nothing to report.
struct StoredLitLight
{
    float intensity = 1.0f, range = 10.0f, colorTemperature = 6570.0f;
    StoredShadows shadows;
    static const char* GetTypeString() { return "Light"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(10);
        transfer.Transfer(intensity, "m_Intensity");
        transfer.Transfer(range, "m_Range");
        transfer.Transfer(shadows, "m_Shadows");
        transfer.Transfer(colorTemperature, "m_ColorTemperature");
    }
};

TEST_F(LightTest, ConsistencyClampsAnglesPlanesAndDropsUnfitCookies)
{
    // One texture breaks the square rule (256 by 128) and one keeps it (64 by 64), so the same
    // spot light shows both the refusal and the acceptance.
    Texture2D* wide = CreateObject<Texture2D>();
    ASSERT_TRUE(wide->InitTexture(256, 128, 4, 0, 1, -1, 0));
    Texture2D* square = CreateObject<Texture2D>();
    ASSERT_TRUE(square->InitTexture(64, 64, 4, 0, 1, -1, 0));

    Light* spot = MakeLight("Spot", kLightSpot);
    {
        LogCapture log;
        spot->SetCookie(wide);
        EXPECT_EQ(
            1, log.CountMessages("Spotlight cookies must be square (width and height must be equal)", kLogTypeError));
    }
    // A refused cookie leaves the light with none, not with a half-set reference.
    EXPECT_EQ(kInstanceIDNone, spot->GetLightData().m_Cookie.instanceID);
    spot->SetCookie(square);
    EXPECT_EQ(square->GetInstanceID(), spot->GetLightData().m_Cookie.instanceID);
    // Accepting a cookie fills two places, the instance id that is stored and the texture id used
    // for binding. They have to change together.
    EXPECT_EQ(SInt32(square->GetTextureID().m_ID), spot->GetLightData().m_CookieBinding.textureID);

    // A point light needs a cube map.
    Light* point = MakeLight("Point", kLightPoint);
    point->SetCookie(square);
    EXPECT_EQ(kInstanceIDNone, point->GetLightData().m_Cookie.instanceID);

    struct Case
    {
        float angle, expectedAngle, range, nearPlane, expectedNear;
    };
    // The expected near planes fit a floor of one hundredth of the range, itself capped at 0.1.
    // Range 5 gives 0.05; range 50 would give 0.5 and so takes 0.1. The range is also the ceiling:
    // a near plane of 20 with range 10 comes back as 10. Angles are held between 1 and 179.
    const Case cases[] = {
        {0.0f, 1.0f, 5.0f, 0.0f, 0.05f},
        {200.0f, 179.0f, 50.0f, 0.0f, 0.1f},
        {45.0f, 45.0f, 10.0f, 20.0f, 10.0f},
    };
    for (const Case& c : cases)
    {
        // The range goes first because the near plane's limits depend on it; the other order would
        // measure the new near plane against the range of the previous case.
        spot->SetRange(c.range);
        spot->SetShadowNearPlane(c.nearPlane);
        spot->SetSpotAngle(c.angle);
        EXPECT_FLOAT_EQ(c.expectedAngle, spot->GetLightData().m_SpotAngle);
        EXPECT_FLOAT_EQ(c.expectedNear, spot->GetLightData().m_Shadows.m_NearPlane);
    }
    // Becoming an area light changes m_Lightmapping to 2 without a call that sets it.
    spot->SetType(kLightArea);
    EXPECT_EQ(2, spot->GetLightData().m_Lightmapping);
    // The fixture's objects go before the textures, since the spot light was given one of them as
    // its cookie.
    objects.DeleteAll();
    Object::Delete(wide);
    Object::Delete(square);
}

TEST_F(LightTest, FinalColourBakeTypeAndRemainingClamps)
{
    Light* light = MakeLight("Point", kLightPoint);
    // Each channel lands on a different part of the curve once doubled: 0.5 becomes 1, 1 becomes 2
    // and 0.02 becomes 0.04. The alpha of 0.5 is there to show that the final colour ignores it
    // and carries 1.
    light->SetColor(ColorRGBA(0.5f, 1.0f, 0.02f, 0.5f));
    light->SetIntensity(2.0f);
    // Gamma intensity: the colour times the intensity goes to linear space.
    const ColorRGBA gamma = light->GetLightData().m_FinalColor;
    // Above 1 the conversion is a plain power of 2.2, so 2 becomes about 4.595. The value 0.04
    // goes to about 0.0031, and 1 stays 1.
    EXPECT_NEAR(1.0f, gamma.r, 1e-6f);
    EXPECT_NEAR(std::pow(2.0f, 2.2f), gamma.g, 1e-4f);
    EXPECT_NEAR(std::pow((0.04f + 0.055f) / 1.055f, 2.4f), gamma.b, 1e-6f);
    EXPECT_FLOAT_EQ(1.0f, gamma.a);
    // Linear intensity: the colour goes to linear space, then the intensity.
    // Graphics settings read with the flag turned on re-derive every light.
    GraphicsSettings* stored = CreateObject<GraphicsSettings>();
    stored->Reset();
    stored->m_LightsUseLinearIntensity = true;
    const std::vector<UInt8> bytes = settings_test::WriteObject(*stored);
    Object::Delete(stored);
    GraphicsSettings* graphics = CreateObject<GraphicsSettings>();
    graphics->Reset();
    // The settings are put in the context before they are read, because the lights' colours are
    // derived again during the read and depend on the flag.
    SetManagerPtrInContext(kGraphicsSettings, graphics);
    ASSERT_FALSE(graphics->m_LightsUseLinearIntensity);
    ASSERT_TRUE(settings_test::ReadObject<BinaryReadTransfer>(*graphics, bytes));
    EXPECT_TRUE(graphics->m_LightsUseLinearIntensity);
    // Taken by value, as was the gamma colour, so that both survive later changes to the light's
    // record and the removal of the settings below.
    const ColorRGBA linear = light->GetLightData().m_FinalColor;
    SetManagerPtrInContext(kGraphicsSettings, nullptr);
    Object::Delete(graphics);
    // Here the intensity is applied after the conversion: 0.5 becomes 0.2140 and then 0.4281, and
    // green ends at exactly 2 where the gamma order gave about 4.595.
    EXPECT_NEAR(2.0f * 0.2140411f, linear.r, 1e-5f);
    EXPECT_NEAR(2.0f, linear.g, 1e-6f);
    EXPECT_NEAR(2.0f * 0.02f / 12.92f, linear.b, 1e-6f);
    EXPECT_FLOAT_EQ(1.0f, linear.a);

    struct BakeCase
    {
        int type;
        SInt32 mask;
        int lightmappingMask, bakeType;
    };
    // A mask of 0 is replaced according to the light type, 0x10001 for a point light and 0x20002
    // for an area light; other masks come back unchanged. The bake type follows the low bits: 0x2
    // gives 2, 0x4 gives 1, and the rest give 0. That includes 0x3, where bit 0x2 is set but not
    // alone.
    const BakeCase bakeCases[] = {
        {kLightPoint, 0, 0x10001, 0}, {kLightPoint, 0x20002, 0x20002, 2}, {kLightPoint, 0x4, 0x4, 1},
        {kLightPoint, 0x8, 0x8, 0},   {kLightPoint, 0x3, 0x3, 0},         {kLightArea, 0, 0x20002, 2},
    };
    for (const BakeCase& c : bakeCases)
    {
        light->SetType(c.type);
        // The cast below writes past the setters, which would otherwise make the record private
        // first. Without this call the write could change a record that something else holds.
        light->UnshareLightData();
        const_cast<SharedLightData&>(light->GetLightData()).lightmappingMask = c.mask;
        EXPECT_EQ(c.lightmappingMask, light->GetLightData().GetLightmappingMask()) << c.mask;
        EXPECT_EQ(c.bakeType, light->GetLightData().GetLightBakeType()) << c.mask;
    }

    // A directional light silently loses a cube-map cookie.
    Cubemap* cube = CreateObject<Cubemap>();
    light->SetType(kLightDirectional);
    {
        LogCapture log;
        light->SetCookie(cube);
        EXPECT_EQ(
            0, log.CountMessages("Spotlight cookies must be square (width and height must be equal)", kLogTypeError));
    }
    EXPECT_EQ(kInstanceIDNone, light->GetLightData().m_Cookie.instanceID);
    Object::Delete(cube);

    light->SetShadowBias(-1.0f);
    light->SetShadowNormalBias(5.0f);
    light->SetShadowStrength(1.5f);
    light->SetBounceIntensity(-2.0f);
    light->CheckConsistency();
    // The reference is taken after the last setter. A setter may move the light to a new record,
    // and a reference from before it would still name the old one.
    const SharedLightData& d = light->GetLightData();
    EXPECT_EQ(0.0f, d.m_Shadows.m_Bias);
    EXPECT_EQ(3.0f, d.m_Shadows.m_NormalBias);
    EXPECT_EQ(1.0f, d.m_Shadows.m_Strength);
    EXPECT_EQ(0.0f, d.m_BounceIntensity);
}

// Stored choices outside their values (a shadow kind, a shadow resolution, a
// render mode) take Reset's value with a line; values inside stay silently.
TEST_F(LightTest, StoredChoicesOutsideTheirValuesTakeTheirDefaultsWithALine)
{
    Light* light = MakeLight("Lamp", kLightPoint);
    // These setters keep what they are given, even out of range. The replacement and its message
    // belong to CheckConsistency, which is why the log capture starts only after them.
    light->SetShadows(5);
    light->SetShadowResolution(-2);
    light->SetRenderMode(3);
    {
        LogCapture log;
        light->CheckConsistency();
        // Each line must appear exactly once, so one bad field neither hides another nor reports
        // twice.
        for (const char* line : {"Light 'Lamp': m_Shadows.m_Type 5 is not in [0, 2]; 0 is used",
                                 "Light 'Lamp': m_Shadows.m_Resolution -2 is not in [-1, 3]; -1 is used",
                                 "Light 'Lamp': m_RenderMode 3 is not in [0, 2]; 0 is used"})
            EXPECT_EQ(1, log.CountMessages(line, kLogTypeError)) << line << log.ConsoleText();
    }
    EXPECT_EQ(0, light->GetLightData().m_Shadows.m_Type);
    EXPECT_EQ(-1, light->GetLightData().m_Shadows.m_Resolution);
    EXPECT_EQ(0, light->GetLightData().m_RenderMode);
    // The highest allowed value of each range, to pin the upper bound as inclusive.
    light->SetShadows(2);
    light->SetShadowResolution(3);
    light->SetRenderMode(2);
    LogCapture quiet;
    light->CheckConsistency();
    EXPECT_TRUE(quiet.messages.empty());
    EXPECT_EQ(2, light->GetLightData().m_Shadows.m_Type);
    EXPECT_EQ(3, light->GetLightData().m_Shadows.m_Resolution);
    EXPECT_EQ(2, light->GetLightData().m_RenderMode);
}

// A stored number that is not finite passes the clamps (a NaN shadow
// strength turns every lit surface black): it takes the field's default with
// a line naming the light and the field; finite values are clamped silently.
TEST_F(LightTest, StoredNumbersThatAreNotFiniteTakeTheirDefaultsWithALine)
{
    using Store = void (*)(StoredLitLight&, float);
    using Kept = float (*)(const SharedLightData&);
    // Each row pairs a function that damages one stored field with one that reads the same field
    // from the light, so a single loop can serve fields in different records.
    struct Case
    {
        const char* field;
        Store store;
        Kept kept;
        float stored, expected;
        const char* line; // empty: no line
    };
    // Named because three rows share this pair: NaN, infinity, and the finite but too large 3.
    const Store strength = [](StoredLitLight& l, float v) { l.shadows.strength = v; };
    const Kept keptStrength = [](const SharedLightData& d) { return d.m_Shadows.m_Strength; };
    // Expected values are the defaults for non-finite input and the clamped value for finite
    // input. For the strength both happen to be 1, so only the logged line separates infinity,
    // which is reported, from 3, which is quietly clamped.
    const Case cases[] = {
        {"m_Shadows.m_Strength", strength, keptStrength, kNaN, 1.0f, "nan is not finite; 1 is used"},
        {"m_Shadows.m_Strength", strength, keptStrength, kInf, 1.0f, "inf is not finite; 1 is used"},
        {"m_Shadows.m_Strength", strength, keptStrength, 3.0f, 1.0f, ""},
        {"m_Shadows.m_Bias", [](StoredLitLight& l, float v) { l.shadows.bias = v; },
         [](const SharedLightData& d) { return d.m_Shadows.m_Bias; }, -kInf, 0.05f, "-inf is not finite; 0.05 is used"},
        {"m_Shadows.m_NormalBias", [](StoredLitLight& l, float v) { l.shadows.normalBias = v; },
         [](const SharedLightData& d) { return d.m_Shadows.m_NormalBias; }, kNaN, 0.4f,
         "nan is not finite; 0.4 is used"},
        {"m_Shadows.m_NearPlane", [](StoredLitLight& l, float v) { l.shadows.nearPlane = v; },
         [](const SharedLightData& d) { return d.m_Shadows.m_NearPlane; }, kNaN, 0.2f,
         "nan is not finite; 0.2 is used"},
        {"m_Intensity", [](StoredLitLight& l, float v) { l.intensity = v; },
         [](const SharedLightData& d) { return d.m_Intensity; }, kNaN, 1.0f, "nan is not finite; 1 is used"},
        {"m_Range", [](StoredLitLight& l, float v) { l.range = v; }, [](const SharedLightData& d) { return d.m_Range; },
         kInf, 10.0f, "inf is not finite; 10 is used"},
        {"m_ColorTemperature", [](StoredLitLight& l, float v) { l.colorTemperature = v; },
         [](const SharedLightData& d) { return d.m_ColorTemperature; }, kNaN, 6570.0f,
         "nan is not finite; 6570 is used"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.field);
        // A new light for each row, so a value repaired by one row cannot satisfy the next.
        Light* light = MakeLight("Sun", kLightDirectional);
        StoredLitLight stored;
        c.store(stored, c.stored);
        settings_test::ReadThroughTypeTree(stored, *light);
        // Capture begins after the read, so the counted message has to come from CheckConsistency.
        // The read itself lets the bad number through.
        LogCapture log;
        light->CheckConsistency();
        EXPECT_FLOAT_EQ(c.expected, c.kept(light->GetLightData()));
        // An empty text demands complete silence, not just the absence of one message. Otherwise
        // the whole line is built from its parts, for example "(not from a file): Light 'Sun':
        // m_Range inf is not finite; 10 is used".
        if (c.line[0] == '\0')
            EXPECT_TRUE(log.messages.empty());
        else
            EXPECT_EQ(1, log.CountMessages(std::string("(not from a file): Light 'Sun': ") + c.field + " " + c.line,
                                           kLogTypeError));
    }
}

TEST_F(LightTest, OlderStoredVersionsUpgradeThroughTheTypeTreeReader)
{
    struct Case
    {
        const char* name;
        StoredLight stored;
        int colorSpace;
        float intensity, cookieSize, colorTemperature;
        SInt32 mask;
    };
    StoredLight v2;
    v2.version = 2;
    v2.spotAngle = 40.0f;
    v2.writeCookieSize = false;
    // Never reaches the light, because writeCookieSize is off. If 3 turned up in the result, the
    // reader would be taking the size from somewhere other than the stored data.
    v2.cookieSize = 3.0f;
    StoredLight v5;
    v5.version = 5;
    v5.intensity = 0.25f;
    StoredLight v6;
    v6.version = 6;
    StoredLight v6Lit = v6;
    v6Lit.writeActuallyLightmapped = true;
    v6Lit.actuallyLightmapped = true;
    StoredLight v8;
    v8.lightmappingMask = 0x20002;
    // Version 2 has no cookie size, so it becomes twice the angle: 2 x 40 = 80. Versions 2 and 5
    // double the intensity, 0.25 to 0.5, and in linear colour space 0.5 is then converted to
    // gamma, about 0.7354. Version 6 leaves the intensity alone but still drops the stored 4000
    // for 6570, and turns its old flag into mask 0x20002. Version 8 keeps everything.
    const Case cases[] = {
        {"v2 cookie follows the angle", v2, 0, 2.0f, 80.0f, 6570.0f, 0},
        {"v5 doubles in gamma", v5, 0, 0.5f, 10.0f, 6570.0f, 0},
        {"v5 doubles then converts in linear", v5, 1, 0.7353570f, 10.0f, 6570.0f, 0},
        {"v6 without the old flag", v6, 0, 1.0f, 10.0f, 6570.0f, 0},
        {"v6 lightmapped", v6Lit, 0, 1.0f, 10.0f, 6570.0f, 0x20002},
        {"v8 keeps everything", v8, 0, 1.0f, 10.0f, 4000.0f, 0x20002},
    };
    PlayerSettings* player = CreateObject<PlayerSettings>();
    // The intensity upgrade depends on the active colour space, so the player settings must be
    // reachable while each light is read.
    SetManagerPtrInContext(kPlayerSettings, player);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set before the read, since the conversion takes place during it and is not repeated
        // later.
        player->m_ActiveColorSpace = c.colorSpace;
        ScopedObject<Light> light;
        // Fields missing from the stored data keep what Reset gave them.
        light->Reset();
        // Transfer is not const, because the same function serves reading and writing, so the
        // const row is copied first.
        StoredLight stored = c.stored;
        settings_test::ReadThroughTypeTree(stored, *light);
        EXPECT_NEAR(c.intensity, light->GetLightData().m_Intensity, 1e-5f);
        EXPECT_FLOAT_EQ(c.cookieSize, light->GetLightData().m_CookieSize);
        EXPECT_FLOAT_EQ(c.colorTemperature, light->GetLightData().m_ColorTemperature);
        EXPECT_EQ(c.mask, light->GetLightData().lightmappingMask);
    }
    // The context lets go of the settings before they are deleted, so it never holds a pointer to
    // a dead object.
    SetManagerPtrInContext(kPlayerSettings, nullptr);
    Object::Delete(player);
}

TEST_F(LightTest, StoredLayoutRoundTripsAndAliasesFindOldNames)
{
    Light* light = MakeLight("Stored", kLightSpot);
    light->SetColor(ColorRGBA(0.25f, 0.5f, 0.75f, 1.0f));
    light->SetCullingMask(0x5);
    light->SetBounceIntensity(2.5f);
    // Stored as a mask and not as a flag of its own; the light read back below shows it as
    // 0x20002.
    light->SetActuallyLightmapped(true);
    TypeTree tree;
    GenerateTypeTree(*light, tree, 0);
    EXPECT_EQ(8, tree.Root().Node().m_Version);
    ScopedObject<Light> read;
    // The light is both the writer and the reader here, so a field left out of its Transfer, or
    // given two different names, would show up as a default in the copy.
    settings_test::ReadThroughTypeTree(*light, *read);
    EXPECT_EQ(kLightSpot, read->GetLightData().m_Type);
    EXPECT_FLOAT_EQ(0.5f, read->GetLightData().m_Color.g);
    EXPECT_EQ(0x5u, read->GetLightData().m_CullingMask);
    EXPECT_FLOAT_EQ(2.5f, read->GetLightData().m_BounceIntensity);
    EXPECT_EQ(0x20002, read->GetLightData().lightmappingMask);
    dynamic_array<const char*> names(kMemTempAlloc);
    // The table links the present field name to its earlier one, which is how data saved as
    // m_IndirectIntensity can still be matched.
    ASSERT_TRUE(GetFormerNameTable().GetFormerNames("Light", "m_BounceIntensity", names));
    EXPECT_STREQ("m_IndirectIntensity", names[0]);
}

TEST_F(LightTest, StoredFieldsFollowTheBehaviourPartInOrder)
{
    Light* light = MakeLight("Stored", kLightSpot);
    TypeTree tree;
    GenerateTypeTree(*light, tree, 0);
    std::vector<std::string> names;
    // Visits only the direct children of the root, so a nested record such as m_Shadows counts as
    // one entry under its own type name.
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
        names.push_back(std::string(child.Name()) + ":" + child.Type());
    const std::vector<std::string> expected = {"m_Type:int",
                                               "m_Color:ColorRGBA",
                                               "m_Intensity:float",
                                               "m_Range:float",
                                               "m_SpotAngle:float",
                                               "m_CookieSize:float",
                                               "m_Shadows:ShadowSettings",
                                               "m_Cookie:PPtr<Texture>",
                                               "m_DrawHalo:bool",
                                               "m_BakingOutput:LightBakingOutput",
                                               "m_Flare:PPtr<Flare>",
                                               "m_RenderMode:int",
                                               "m_CullingMask:BitField",
                                               "m_Lightmapping:int",
                                               "m_AreaSize:Vector2f",
                                               "m_BounceIntensity:float",
                                               "m_ColorTemperature:float",
                                               "m_UseColorTemperature:bool"};
    // Has to stop the test if it fails: the subtraction below would otherwise step before the
    // start of the vector.
    ASSERT_GE(names.size(), expected.size());
    // Compares just the last 18 entries. The fields ahead of them come from the base part, and a
    // change there should not break this test.
    EXPECT_EQ(expected, std::vector<std::string>(names.end() - expected.size(), names.end()));
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        const std::string name = child.Name();
        if (name == "m_CullingMask")
        {
            // Both bits must be set, hence the comparison with the full mask; a test for nonzero
            // would pass with either one. Other flags on the field are ignored.
            EXPECT_EQ(0x400001u, child.Node().m_MetaFlag & 0x400001u);
        }
        if (name == "m_AreaSize")
        {
            EXPECT_NE(0u, child.Node().m_MetaFlag & 0x200000u);
        }
        if (name == "m_DrawHalo" || name == "m_UseColorTemperature")
        {
            EXPECT_EQ(1, child.Node().m_ByteSize) << name;
        }
    }
}

TEST_F(LightTest, EditingCopiesTheRecordAJobStillHolds)
{
    Light* light = MakeLight("Lamp", kLightPoint);
    light->SetIntensity(2.0f);
    // Shares the light's current record and adds a reference to it; nothing is copied yet.
    SharedLightData* snapshot = light->AcquireSharedLightData();
    // The first edit while the snapshot is held gives the light its own copy. The snapshot keeps
    // intensity 2 and the default white, whose green is 1, though the light turns red.
    light->SetIntensity(3.0f);
    light->SetColor(ColorRGBA(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(2.0f, snapshot->m_Intensity);
    EXPECT_FLOAT_EQ(1.0f, snapshot->m_Color.g);
    EXPECT_FLOAT_EQ(3.0f, light->GetLightData().m_Intensity);
    EXPECT_NE(snapshot, &light->GetLightData());
    ThreadSharedObject::Release(snapshot, snapshot->m_Label);
    // Nobody else holds it now: edits stay in place.
    const SharedLightData* own = &light->GetLightData();
    light->SetIntensity(4.0f);
    EXPECT_EQ(own, &light->GetLightData());
}

TEST_F(LightTest, MainLightWeighsShadowsSkipsModeTwoAndKeepsTheFirstOfEquals)
{
    Light* a = MakeLight("A", kLightDirectional);
    Light* b = MakeLight("B", kLightDirectional);
    Light* modeTwo = MakeLight("C", kLightDirectional);
    // Eight times the intensity of the others, so only its render mode can keep it from being
    // chosen.
    modeTwo->SetIntensity(8.0f);
    modeTwo->SetRenderMode(2);
    // A and B are equal at this point, and the earlier one wins.
    EXPECT_EQ(a, FindBrightestDirectionalLight(false));
    b->SetShadows(1);
    b->SetIntensity(0.1f); // 0.1 x 16 = 1.6 > 1
    EXPECT_EQ(b, FindBrightestDirectionalLight(false));
    const Light* onlyModeTwo[] = {modeTwo};
    // When every candidate is skipped the answer is -1, so a caller has to test it before using it
    // as an index.
    EXPECT_EQ(-1, FindMainLightIndex(onlyModeTwo, 1));
    // With no sun assigned, the settings fall back to the brightest directional light. An assigned
    // sun wins even when it is the weaker one, as A is below.
    settings->SetSun(kInstanceIDNone);
    EXPECT_EQ(b, settings->GetSun());
    settings->SetSun(a->GetInstanceID());
    EXPECT_EQ(a, settings->GetSun());
}

TEST_F(LightTest, ListOrderLayersHalosAndFlaresFollowRegistration)
{
    Light* first = MakeLight("First", kLightPoint);
    Light* second = MakeLight("Second", kLightPoint);
    second->SetCullingMask(0x2);
    EXPECT_EQ((std::vector<Light*>{first, second}), LightList::GetAll());
    // The second argument is a layer number and not a mask. Layer 33 taken modulo 32 is layer 1,
    // whose bit 0x2 is the one the second light keeps, so both match. Layer 2 is bit 0x4, which
    // the second light lacks.
    EXPECT_EQ((std::vector<Light*>{first, second}), GetLights(kLightPoint, 33));
    EXPECT_EQ((std::vector<Light*>{first}), GetLights(kLightPoint, 2));

    // The two handles mark "none" differently: 0 for a halo and -1 for a flare.
    EXPECT_EQ(0, first->GetHaloHandle());
    first->SetDrawHalo(true);
    ASSERT_NE(0, first->GetHaloHandle());
    const HaloManager::Halo* entry = GetHaloManager().Find(first->GetHaloHandle());
    ASSERT_NE(nullptr, entry);
    // The halo's size is the light's range times the halo strength of the settings, 10 x 0.5 = 5.
    EXPECT_FLOAT_EQ(10.0f * 0.5f, entry->size);

    ScopedObject<Texture2D> flareAsset;
    first->SetFlare(flareAsset->GetInstanceID());
    ASSERT_NE(-1, first->GetFlareHandle());
    // Every bit is set except 0x2 and 0x4, so layers 1 and 2 do not take part in the flare's
    // raycast.
    EXPECT_EQ(~6u, GetFlareManager().Find(first->GetFlareHandle())->raycastMask);

    // Disabling removes both and leaves the list; enabling appends at the end.
    first->SetEnabled(false);
    EXPECT_EQ(0, first->GetHaloHandle());
    EXPECT_EQ(-1, first->GetFlareHandle());
    EXPECT_EQ((std::vector<Light*>{second}), LightList::GetAll());
    first->SetEnabled(true);
    EXPECT_NE(0, first->GetHaloHandle());
    EXPECT_EQ((std::vector<Light*>{second, first}), LightList::GetAll());
    // Clearing the asset is enough to drop the flare, though the light stays enabled.
    first->SetFlare(kInstanceIDNone);
    EXPECT_EQ(-1, first->GetFlareHandle());
}

TEST_F(LightTest, HaloColourAndFlarePlacementFollowTheLightAndTheSettings)
{
    Light* light = MakeLight("Lamp", kLightPoint);
    light->GetGameObjectPtr()->GetTransform()->SetPosition(Vector3f(1, 2, 3));
    light->SetColor(ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f));
    light->SetDrawHalo(true);
    ScopedObject<Texture2D> flareAsset;
    light->SetFlare(flareAsset->GetInstanceID());

    // Gamma space: the shading colour (0.5 to linear) scaled by the halo
    // strength 0.5 taken to gamma space, in bytes.
    const HaloManager::Halo* halo = GetHaloManager().Find(light->GetHaloHandle());
    ASSERT_NE(nullptr, halo);
    const float scale = LinearToGammaSpace(0.5f);
    // In numbers, 0.2140 x 0.7354 x 255 rounds to 40, and the alpha byte, which takes the scale
    // alone, rounds to 188.
    EXPECT_EQ(std::lround(GammaToLinearSpace(0.5f) * scale * 255.0f), halo->color[0]);
    EXPECT_EQ(std::lround(scale * 255.0f), halo->color[3]);
    EXPECT_EQ(1u, halo->layerMask);
    EXPECT_EQ(Vector3f(1, 2, 3), halo->position);

    const FlareManager::Flare* flare = GetFlareManager().Find(light->GetFlareHandle());
    ASSERT_NE(nullptr, flare);
    EXPECT_FALSE(flare->directional);
    EXPECT_EQ(Vector3f(1, 2, 3), flare->position);
    EXPECT_FLOAT_EQ(1.0f, flare->brightness);
    EXPECT_FLOAT_EQ(3.0f, flare->fadeSpeed);

    // A directional light hands over its direction; the settings' flare
    // strength reaches the flare and their halo strength only the halo.
    light->SetType(kLightDirectional);
    settings->SetFlareStrength(0.25f);
    settings->SetHaloStrength(1.0f);
    // Looked up again by handle instead of reusing the earlier pointer, since the edits above may
    // have replaced the entry.
    flare = GetFlareManager().Find(light->GetFlareHandle());
    EXPECT_TRUE(flare->directional);
    // For a directional light this field holds a direction. The light was moved but never rotated,
    // so it points along positive z, and the position (1, 2, 3) no longer appears.
    EXPECT_EQ(Vector3f(0, 0, 1), flare->position);
    EXPECT_FLOAT_EQ(0.25f, flare->brightness);
    // The new halo strength of 1 gives 10 x 1 = 10, while the flare's brightness above stayed at
    // its own 0.25.
    EXPECT_FLOAT_EQ(10.0f, GetHaloManager().Find(light->GetHaloHandle())->size);
}

TEST_F(LightTest, CommandBuffersRejectNullAndCountOverEvents)
{
    Light* light = MakeLight("Buffers", kLightPoint);
    LogCapture log;
    light->AddCommandBuffer(0, nullptr, 0);
    EXPECT_EQ(1, log.CountMessages("null CommandBuffer passed to Light.AddCommandBuffer", kLogTypeError));
    ThreadSharedObject* buffer = NewWithLabel<ThreadSharedObject>(kMemRenderer);
    light->AddCommandBuffer(1, buffer, 3);
    light->AddCommandBuffer(4, buffer, 0);
    EXPECT_EQ(2, light->GetCommandBufferCount());
    // One reference from creation, held by the test, and one for each event the buffer was added
    // to.
    EXPECT_EQ(3, buffer->GetRefCount());
    // A snapshot held by a job keeps its own counts when the light edits.
    SharedLightData* snapshot = light->AcquireSharedLightData();
    // The edit first copies the shared record, which takes a reference for each of its two entries
    // (3 to 5), and then drops the entry for event 4 (5 to 4).
    light->RemoveCommandBuffers(4);
    EXPECT_EQ(4, buffer->GetRefCount()); // the snapshot's two, the light's one, ours
    EXPECT_EQ(1, light->GetCommandBufferCount());
    ThreadSharedObject::Release(snapshot, snapshot->m_Label);
    // Releasing the last hold on the old record also releases its two entries, leaving the light's
    // one and the test's.
    EXPECT_EQ(2, buffer->GetRefCount());
    const std::vector<ThreadSharedObject*> listed = light->GetCommandBuffers(1);
    ASSERT_EQ(1u, listed.size());
    // The returned list owns a reference to each buffer in it, so the caller must release them, as
    // the next line does.
    EXPECT_EQ(3, buffer->GetRefCount());
    ThreadSharedObject::Release(listed[0], kMemRenderer);
    light->RemoveCommandBuffer(1, buffer);
    EXPECT_EQ(0, light->GetCommandBufferCount());
    // Nothing is left to remove, and the call must not release the buffer a second time.
    light->RemoveAllCommandBuffers();
    EXPECT_EQ(1, buffer->GetRefCount());
    ThreadSharedObject::Release(buffer, kMemRenderer);
}
} // namespace light_tests

namespace light_binding_tests
{
// Keeps the binding the light hands to the animation module.
class RecordingAnimation : public IAnimation
{
public:
    using IAnimation::RegisterAnimationBinding;
    // Overriding one overload hides the others of the same name, which is why the using
    // declaration above is needed. The binding is kept as a plain pointer and is not owned here.
    void RegisterAnimationBinding(const TypeRecord* type, int customType, IAnimationBinding* binding) override
    {
        this->type = type;
        this->customType = customType;
        this->binding = binding;
    }
    const TypeRecord* type = nullptr;
    int customType = -1;
    IAnimationBinding* binding = nullptr;
};

class LightAnimationBindingTest : public LightingTest
{
protected:
    // The light's bindings are cleaned up while the previous module is still installed, then
    // registered anew so that the recorder receives them. The base set-up comes first.
    void SetUp() override
    {
        LightingTest::SetUp();
        m_Previous = GetAnimationModule();
        Light::CleanupAnimationBindings();
        SetAnimationModule(&m_Animation);
        Light::RegisterAnimationBindings();
    }
    // Mirrors SetUp. The previous module must be back before the fixture goes away, because the
    // installed module is a member of it and the global pointer would dangle.
    void TearDown() override
    {
        Light::CleanupAnimationBindings();
        SetAnimationModule(m_Previous);
        Light::RegisterAnimationBindings();
        LightingTest::TearDown();
    }

    // Binds the path and answers the record the animation system would keep.
    bool Bind(const char* path, Light* light, AnimationBoundCurve& bound, const AnimationValueKind*& kind)
    {
        AnimationGenericBinding generated{0u, false};
        // On this early return bound and kind are left untouched, so a caller must not use them
        // after a false answer.
        if (!m_Animation.binding->GenerateBinding(path, false, generated))
            return false;
        UInt32 index = 0;
        // Resolving turns the generated binding into the index the curve stores, and also names
        // the kind of value. A null kind means that the path did not resolve.
        kind = m_Animation.binding->ResolveBoundIndex(generated, index);
        bound = AnimationBoundCurve{index, light, false};
        return kind != nullptr;
    }

    RecordingAnimation m_Animation;
    IAnimation* m_Previous = nullptr;
};

TEST_F(LightAnimationBindingTest, CurvesDriveTheLightsFourteenPropertiesByTheirExactPaths)
{
    ASSERT_NE(nullptr, m_Animation.binding);
    EXPECT_EQ(Light::GetClassTypeRecord(), m_Animation.type);
    EXPECT_EQ(25, m_Animation.customType);

    Light* light = MakeLight("Point", kLightPoint);
    // Sixteen rows for fourteen properties: m_Intensity and m_Range appear twice, once with a
    // negative value that must be stored as 0. For the bool, 0.5 counts as true and reads back as
    // 1.
    const struct
    {
        const char* path;
        float written;
        float read;
        const AnimationValueKind* kind;
    } cases[] = {
        {"m_Color.r", 0.25f, 0.25f, &kAnimationFloatValue},
        {"m_Color.g", 0.5f, 0.5f, &kAnimationFloatValue},
        {"m_Color.b", 0.75f, 0.75f, &kAnimationFloatValue},
        {"m_Color.a", 0.125f, 0.125f, &kAnimationFloatValue},
        {"m_CookieSize", 4.0f, 4.0f, &kAnimationFloatValue},
        {"m_DrawHalo", 0.5f, 1.0f, &kAnimationBoolValue},
        {"m_Intensity", -2.0f, 0.0f, &kAnimationFloatValue},
        {"m_Intensity", 3.0f, 3.0f, &kAnimationFloatValue},
        {"m_Range", -3.0f, 0.0f, &kAnimationFloatValue},
        {"m_Range", 12.0f, 12.0f, &kAnimationFloatValue},
        {"m_Shadows.m_Strength", 0.5f, 0.5f, &kAnimationFloatValue},
        {"m_Shadows.m_Bias", 0.25f, 0.25f, &kAnimationFloatValue},
        {"m_Shadows.m_NormalBias", 0.75f, 0.75f, &kAnimationFloatValue},
        {"m_Shadows.m_NearPlane", 0.5f, 0.5f, &kAnimationFloatValue},
        {"m_SpotAngle", 45.0f, 45.0f, &kAnimationFloatValue},
        {"m_ColorTemperature", 5000.0f, 5000.0f, &kAnimationFloatValue},
    };
    // All rows write to the same light, so their order counts. The range drops to 0 and is raised
    // to 12 again before m_Shadows.m_NearPlane is written, since the near plane may not exceed the
    // range.
    for (const auto& c : cases)
    {
        AnimationBoundCurve bound;
        const AnimationValueKind* kind = nullptr;
        ASSERT_TRUE(Bind(c.path, light, bound, kind)) << c.path;
        EXPECT_EQ(c.kind, kind) << c.path;
        m_Animation.binding->SetFloatValue(bound, c.written);
        // Exact comparison works because every value in the table can be held by a float without
        // rounding.
        EXPECT_EQ(c.read, m_Animation.binding->GetFloatValue(bound)) << c.path;
    }
    // Checks the record itself, so a binding that merely remembered the last written number would
    // not pass.
    EXPECT_EQ(3.0f, light->GetLightData().m_Intensity);
    EXPECT_EQ(0.25f, light->GetLightData().m_Color.r);

    AnimationBoundCurve bound;
    const AnimationValueKind* kind = nullptr;
    // Paths are matched by case, so one lower-case letter is enough to be refused.
    EXPECT_FALSE(Bind("m_intensity", light, bound, kind));
    AnimationGenericBinding generated{0u, false};
    EXPECT_FALSE(m_Animation.binding->GenerateBinding("m_Intensity", true, generated)) << "object-reference curve";
}

// An area light's range curve reads the area range; a halo curve makes the
// halo only beyond its dead zone around 0.
TEST_F(LightAnimationBindingTest, AreaRangeAndTheHalosDeadZone)
{
    Light* area = MakeLight("Area", kLightArea);
    AnimationBoundCurve bound;
    const AnimationValueKind* kind = nullptr;
    ASSERT_TRUE(Bind("m_Range", area, bound, kind));
    // About 7.05, which is not the value of m_Range: reading the curve gives the derived area
    // range, while writing it sets m_Range directly.
    EXPECT_NEAR(std::sqrt(1.0f / 0.005f - 1.0f) * 0.5f, m_Animation.binding->GetFloatValue(bound), 1e-4f);
    m_Animation.binding->SetFloatValue(bound, 12.0f);
    EXPECT_FLOAT_EQ(12.0f, area->GetLightData().m_Range);

    Light* lamp = MakeLight("Lamp", kLightPoint);
    ASSERT_TRUE(Bind("m_DrawHalo", lamp, bound, kind));
    // The distance from 0 decides, not the sign: 0.0005 leaves the halo off, while -0.002 is
    // beyond the zone and turns it on.
    m_Animation.binding->SetFloatValue(bound, 0.0005f);
    EXPECT_EQ(0, lamp->GetHaloHandle());
    m_Animation.binding->SetFloatValue(bound, -0.002f);
    EXPECT_NE(0, lamp->GetHaloHandle());
}

TEST_F(LightAnimationBindingTest, AWriteThroughTheBindingLeavesALightSharingTheRecordAlone)
{
    Light* light = MakeLight("Point", kLightPoint);
    // Keeps a second hold on the record, so the write below cannot be made in place.
    SharedLightData* held = light->AcquireSharedLightData();
    AnimationBoundCurve bound;
    const AnimationValueKind* kind = nullptr;
    ASSERT_TRUE(Bind("m_Intensity", light, bound, kind));
    // Copied out first; comparing the held record with itself afterwards would prove nothing.
    const float before = held->m_Intensity;
    // A curve has to follow the same copy-on-edit rule as the setters: the light moves to a new
    // record with the raised intensity, and the held one keeps its old value.
    m_Animation.binding->SetFloatValue(bound, before + 2.0f);
    EXPECT_EQ(before, held->m_Intensity);
    EXPECT_EQ(before + 2.0f, light->GetLightData().m_Intensity);
    ThreadSharedObject::Release(held, held->m_Label);
}
} // namespace light_binding_tests
