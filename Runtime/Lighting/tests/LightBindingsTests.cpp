// The managed light's settings over the engine light.

#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Lighting/Flare.h"
#include "Runtime/Lighting/Light.h"
#include "managed/engine/Flare.h"
#include "managed/engine/Light.h"
#include "managed/engine/Texture.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "tests/support/HostileValueTable.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace light_bindings_tests
{
using DazazEngine::LightRenderMode;
using DazazEngine::LightShadows;
using DazazEngine::LightType;
using ShadowResolution = DazazEngine::Rendering::LightShadowResolution;

// Each test gets an engine world and a light list. MakeLight gives both sides of one light, so a
// value set through the managed setter can be checked in the engine's data record and the other
// way round.
class LightBindingsTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        // The base world comes up first, so the question whether a light list exists is asked
        // after it. A list that is there by then is shared, not created a second time.
        EngineWorldTest::SetUp();
        m_OwnsList = !LightList::Exists();
        if (m_OwnsList)
            LightList::Create();
    }
    void TearDown() override
    {
        // The base teardown runs while the list still exists, so whatever it does to the lights in
        // the world can still reach the list. Destroying the list first would take it away under
        // them.
        EngineWorldTest::TearDown();
        if (m_OwnsList)
            LightList::Destroy();
    }

    // Returns the engine light first and its managed wrapper second. The wrapper is fetched only
    // once the light sits on a game object, and a test must not use either after the engine light
    // is deleted, save to check that calls raise.
    std::pair<::Light*, DazazEngine::Light*> MakeLight(const char* name)
    {
        ::Light* native = CreateObject<::Light>();
        // Reset fills in the light's settings before the component joins its game object, so the
        // object is not handed a light with unset fields.
        native->Reset();
        Make(name)->GetGameObject().AddComponentInternal(native);
        return {native, static_cast<DazazEngine::Light*>(GetScriptingWrapper(native))};
    }

private:
    // True only if SetUp made the list, so TearDown leaves a list that was there before the test
    // alone.
    bool m_OwnsList = false;
};

// Shadow strength is clamped, not refused: 1.5 is stored as 1 and -0.25 as 0, each with a warning.
// Most float setters tested further down keep the old value instead, so the two behaviours must
// not be mixed up.
TEST_F(LightBindingsTest, ShadowStrengthIsClampedWithAWarning)
{
    const auto made1 = MakeLight("lamp");
    auto* native = made1.first;
    auto* light = made1.second;
    ASSERT_NE(nullptr, light);
    struct Case
    {
        float given;
        float stored;
        // Null means that the value is in range and no warning may appear.
        const char* warning;
    };
    // The cases run in order on one light. NaN comes right after a stored 0 and must give 1, which
    // shows that it is neither kept out nor clamped to the lower end.
    const Case cases[] = {
        {1.5f, 1.0f, "Shadow strength 1.500000 was clamped to 0..1 range."},
        {-0.25f, 0.0f, "Shadow strength -0.250000 was clamped to 0..1 range."},
        {std::numeric_limits<float>::quiet_NaN(), 1.0f, "was clamped to 0..1 range."},
        {0.5f, 0.5f, nullptr},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case starts the count at zero, so a warning from an earlier case
        // is not counted again.
        LogCapture log;
        light->set_shadowStrength(c.given);
        EXPECT_EQ(c.stored, light->get_shadowStrength()) << c.given;
        EXPECT_EQ(c.stored, native->GetLightData().m_Shadows.m_Strength);
        // For a silent case the search falls back to the common start of the message, so a shadow
        // strength warning with any number in it would be found and break the expected count of 0.
        EXPECT_EQ(c.warning != nullptr ? 1 : 0,
                  log.CountMessages(c.warning != nullptr ? c.warning : "Shadow strength", kLogTypeWarning))
            << c.given;
    }
}

// These three setters raise a managed ArgumentException for a value outside the enumeration. The
// light type behaves differently: it logs a warning and returns, as the hostile value test shows.
TEST_F(LightBindingsTest, EnumeratedSettingsRefuseValuesOutOfRange)
{
    const auto made2 = MakeLight("lamp");
    auto* native = made2.first;
    auto* light = made2.second;
    light->set_shadowResolution(ShadowResolution::FromQualitySettings);
    // FromQualitySettings is stored as -1, so the accepted range starts below zero and -2 is the
    // first value refused under it.
    EXPECT_EQ(-1, native->GetLightData().m_Shadows.m_Resolution);
    // The valid values set here are also the ones that must survive the refused calls at the end:
    // 3 for VeryHigh, 2 for Soft and 2 for ForceVertex.
    light->set_shadowResolution(ShadowResolution::VeryHigh);
    EXPECT_EQ(ShadowResolution::VeryHigh, light->get_shadowResolution());
    light->set_shadows(LightShadows::Soft);
    EXPECT_EQ(LightShadows::Soft, light->get_shadows());
    light->set_renderMode(LightRenderMode::ForceVertex);
    EXPECT_EQ(2, native->GetLightData().m_RenderMode);

    struct Case
    {
        // The call is wrapped so that it runs inside ManagedRaiseOf and not while the table is
        // built. It captures the light by reference, which is fine as the table does not outlive
        // it.
        std::function<void()> call;
        const char* message;
    };
    // The values sit right beside the ends of each range: 4 is one past VeryHigh, and 3 is one
    // past Soft and one past ForceVertex.
    const Case cases[] = {
        {[&] { light->set_shadowResolution(ShadowResolution(4)); }, "Invalid value for shadowResolution"},
        {[&] { light->set_shadowResolution(ShadowResolution(-2)); }, "Invalid value for shadowResolution"},
        {[&] { light->set_shadows(LightShadows(3)); }, "Invalid value for shadows"},
        {[&] { light->set_shadows(LightShadows(-1)); }, "Invalid value for shadows"},
        {[&] { light->set_renderMode(LightRenderMode(3)); }, "Invalid value for renderMode"},
    };
    for (const Case& c : cases)
    {
        const ManagedRaise raised = ManagedRaiseOf(c.call);
        EXPECT_EQ("System.ArgumentException", raised.className) << c.message;
        EXPECT_EQ(c.message, raised.message);
    }
    // Refused values leave the stored ones.
    EXPECT_EQ(3, native->GetLightData().m_Shadows.m_Resolution);
    // The type is still Soft, although 3 and -1 were both tried on it.
    EXPECT_EQ(2, native->GetLightData().m_Shadows.m_Type);
    EXPECT_EQ(2, native->GetLightData().m_RenderMode);
}

// A custom shadow resolution becomes the shadow map's size: one past what a
// device makes is refused with a line, the old one kept.
TEST_F(LightBindingsTest, ACustomShadowResolutionPastTheLargestShadowMapIsRefused)
{
    const auto made = MakeLight("lamp");
    auto* native = made.first;
    auto* light = made.second;
    struct Case
    {
        int given;
        int stored;
        bool warned;
    };
    // Order matters, as a refused value is checked against the one before it. 8192 is accepted, so
    // 8193 and the largest int must both leave 8192 in place. -1 and 0 are below any real size but
    // are stored without a warning.
    const Case cases[] = {{1024, 1024, false}, {8192, 8192, false},
                          {8193, 8192, true},  {std::numeric_limits<int>::max(), 8192, true},
                          {-1, -1, false},     {0, 0, false}};
    for (const Case& c : cases)
    {
        LogCapture log;
        light->set_shadowCustomResolution(c.given);
        EXPECT_EQ(c.stored, native->GetLightData().m_Shadows.m_CustomResolution) << c.given;
        // The search is for the member's name alone, so an accepted size must not cause any
        // warning that mentions it.
        EXPECT_EQ(c.warned ? 1 : 0, log.CountMessages("Light.shadowCustomResolution", kLogTypeWarning)) << c.given;
    }
}

// One light goes through all the steps, so each step starts from the state the last one left.
// Range, type and bake state come first because they affect one another; the independent settings
// follow.
TEST_F(LightBindingsTest, RangeTypeAndBakeStateFollowTheirRules)
{
    const auto made3 = MakeLight("lamp");
    auto* native = made3.first;
    auto* light = made3.second;
    // A negative range is turned into 0 and does not keep the earlier value.
    light->set_range(-3.0f);
    EXPECT_EQ(0.0f, light->get_range());
    light->set_range(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(0.0f, native->GetLightData().m_Range);
    light->set_range(12.5f);
    EXPECT_EQ(12.5f, light->get_range());

    // Changing the type to Area has two side effects: the lightmapping mode becomes 2 without a
    // call to set it, and get_range now answers the area range instead of the ordinary range.
    light->set_type(LightType::Area);
    EXPECT_EQ(LightType::Area, light->get_type());
    EXPECT_EQ(2, native->GetLightData().m_Lightmapping);
    EXPECT_EQ(native->GetLightData().m_AreaRange, light->get_range());
    // Leaves the area type again, so the settings below are tried on a light without those special
    // rules.
    light->set_type(LightType::Spot);

    light->set_alreadyLightmapped(true);
    // The mask is 0x20000 plus 2, so this one setter writes a bit in the low half and one in the
    // high half. Both getters below must then answer true.
    EXPECT_EQ(0x20002, native->GetLightData().lightmappingMask);
    EXPECT_TRUE(light->get_alreadyLightmapped());
    EXPECT_TRUE(light->get_isBaked());
    // Clearing the flag has to undo the baked state too, not only the flag's own getter.
    light->set_alreadyLightmapped(false);
    EXPECT_FALSE(light->get_isBaked());

    light->set_spotAngle(45.0f);
    EXPECT_EQ(45.0f, light->get_spotAngle());
    // All the settings are written before any is read, and each has a different number. A setter
    // that wrote into its neighbour's field would therefore show up as a wrong value below.
    light->set_intensity(2.5f);
    light->set_bounceIntensity(0.5f);
    light->set_colorTemperature(5000.0f);
    light->set_shadowBias(0.1f);
    light->set_shadowNormalBias(0.2f);
    light->set_shadowNearPlane(0.3f);
    light->set_shadowCustomResolution(512);
    light->set_cookieSize(4.0f);
    // 0x5 has bits 0 and 2 set, so the light reaches layers 0 and 2.
    light->set_cullingMask(0x5);
    // The reference is taken after the last setter. A setter can move the light to a new record
    // when the old one is shared, and a reference taken earlier would then show old values.
    const SharedLightData& d = native->GetLightData();
    EXPECT_EQ(2.5f, d.m_Intensity);
    EXPECT_EQ(0.5f, light->get_bounceIntensity());
    EXPECT_EQ(5000.0f, light->get_colorTemperature());
    EXPECT_EQ(0.1f, light->get_shadowBias());
    EXPECT_EQ(0.2f, light->get_shadowNormalBias());
    EXPECT_EQ(0.3f, light->get_shadowNearPlane());
    EXPECT_EQ(512, light->get_shadowCustomResolution());
    EXPECT_EQ(4.0f, light->get_cookieSize());
    EXPECT_EQ(0x5, light->get_cullingMask());
    // Neither was assigned in this test, and the getters answer null for that instead of raising.
    EXPECT_EQ(nullptr, light->get_cookie());
    EXPECT_EQ(nullptr, light->get_flare());
}

// The cookie and flare a script gives a light: a directional light keeps a
// 2D cookie, the flare is set up with the flare manager while the light is
// active, and null takes either away.
TEST_F(LightBindingsTest, ScriptsGiveALightItsCookieAndFlare)
{
    const auto made = MakeLight("lamp");
    ::Light* native = made.first;
    DazazEngine::Light* light = made.second;
    // The game object is activated before the flare is given, because the flare handle checked
    // below is set up only for an active light.
    native->GetGameObject().Activate();
    light->set_type(LightType::Directional);
    Texture2D* cookie = CreateObject<Texture2D>();
    auto* managedCookie = static_cast<DazazEngine::Texture*>(GetScriptingWrapper(cookie));
    light->set_cookie(managedCookie);
    // The cookie is checked from both sides: the engine's record resolves to the same texture, and
    // the managed getter gives back the very wrapper that was passed in.
    EXPECT_EQ(cookie, native->GetLightData().ResolveCookie());
    EXPECT_EQ(managedCookie, light->get_cookie());
    light->set_cookie(nullptr);
    EXPECT_EQ(nullptr, native->GetLightData().ResolveCookie());

    ::Flare* flare = CreateObject<::Flare>();
    auto* managedFlare = static_cast<DazazEngine::Flare*>(GetScriptingWrapper(flare));
    light->set_flare(managedFlare);
    // The light refers to its flare by instance ID and not by pointer, so the ID is what is
    // compared.
    EXPECT_EQ(flare->GetInstanceID(), native->GetFlare());
    EXPECT_EQ(managedFlare, light->get_flare());
    // A handle of -1 means that nothing is set up with the flare manager.
    EXPECT_NE(-1, native->GetFlareHandle());
    light->set_flare(nullptr);
    EXPECT_EQ(nullptr, light->get_flare());
    // The light is switched off and has already let go of both assets by the time they are
    // deleted, so nothing active refers to them.
    native->GetGameObject().Deactivate(kNormalDeactivate);
    Object::Delete(flare);
    Object::Delete(cookie);
}

// NaN, infinities and values outside an enumeration are refused where a
// script hands them over: one warning naming the member and the value, and
// the light keeps what it had.
TEST_F(LightBindingsTest, HostileValuesAreRefusedAndTheOldValueKept)
{
    const auto made = MakeLight("lamp");
    auto* native = made.first;
    auto* light = made.second;
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    struct Case
    {
        // The setter and getter are closures over float, so one loop can drive floats, an
        // enumeration and a colour. The type case casts 7.0 to the integer 7 and then to
        // LightType.
        std::function<void(float)> set;
        std::function<float()> get;
        // A valid value, set first and expected back unchanged after the hostile one.
        float kept;
        float hostile;
        const char* warning;
    };
    const Case kCases[] = {
        {[&](float v) { light->set_intensity(v); }, [&] { return light->get_intensity(); }, 2.0f, kNaN,
         "Light.intensity: nan is not in [0, 1.8446743e+19]"},
        {[&](float v) { light->set_intensity(v); }, [&] { return light->get_intensity(); }, 2.0f, kInf,
         "Light.intensity: inf is not in [0, 1.8446743e+19]"},
        {[&](float v) { light->set_spotAngle(v); }, [&] { return light->get_spotAngle(); }, 45.0f, kNaN,
         "Light.spotAngle: nan is not in [1, 179]"},
        {[&](float v) { light->set_shadowBias(v); }, [&] { return light->get_shadowBias(); }, 0.1f, -kInf,
         "Light.shadowBias: -inf is not in [0, 10]"},
        {[&](float v) { light->set_shadowNormalBias(v); }, [&] { return light->get_shadowNormalBias(); }, 0.2f, kNaN,
         "Light.shadowNormalBias: nan is not in [0, 3]"},
        {[&](float v) { light->set_shadowNearPlane(v); }, [&] { return light->get_shadowNearPlane(); }, 0.3f, kNaN,
         "Light.shadowNearPlane: nan is not in [0, 10]"},
        {[&](float v) { light->set_bounceIntensity(v); }, [&] { return light->get_bounceIntensity(); }, 0.5f, kNaN,
         "Light.bounceIntensity: nan is not in [0, 1.8446743e+19]"},
        {[&](float v) { light->set_colorTemperature(v); }, [&] { return light->get_colorTemperature(); }, 5000.0f, kInf,
         "Light.colorTemperature: inf is not finite"},
        {[&](float v) { light->set_cookieSize(v); }, [&] { return light->get_cookieSize(); }, 4.0f, kNaN,
         "Light.cookieSize: nan is not in [0, 1.8446743e+19]"},
        {[&](float v) { light->set_type(LightType(int32_t(v))); }, [&] { return float(light->get_type()); }, 2.0f, 7.0f,
         "Light.type: 7 is not a value of LightType"},
        {[&](float v) {
             // Only green varies, and the getter reads only green. The warning still prints the
             // whole colour, hence (1, nan, 0, 1).
             light->set_color(DazazEngine::Color{1.0f, v, 0.0f, 1.0f});
         },
         [&] { return light->get_color().g; }, 0.25f, kNaN, "Light.color: (1, nan, 0, 1) is not finite"},
    };
    for (const Case& c : kCases)
    {
        // The valid value is set before the capture begins, so the single message expected below
        // can come only from the hostile call.
        c.set(c.kept);
        LogCapture log;
        c.set(c.hostile);
        EXPECT_EQ(c.kept, c.get()) << c.warning;
        // This must stop the test, as the next lines read the first message and would index an
        // empty list without it.
        ASSERT_EQ(1u, log.messages.size()) << c.warning;
        EXPECT_EQ(c.warning, log.messages[0].text);
        EXPECT_EQ(kLogTypeWarning, log.messages[0].type);
    }
    // Intensity was tried first, so this also shows that the refusals that followed for other
    // settings did not disturb it.
    EXPECT_EQ(2.0f, native->GetLightData().m_Intensity);
}

// Finite is not enough: a range of 1e38 (or NaN), a spot angle of -1e30 or a
// cookie of 1e30 from a script is refused with its range.
TEST_F(LightBindingsTest, ValuesOutsideTheirRangesAreRefused)
{
    auto* light = MakeLight("lamp").second;
    // An area light would answer get_range with its area range, so the type is fixed before the
    // range is tested.
    light->set_type(LightType::Spot);
    using namespace hostile_values;
    // Each entry gives the member, the wording of its range, a value to keep, the values to
    // refuse, and a setter and getter. Values are doubles narrowed to float by the setter: 1e38
    // still fits a float, so it is refused for its size and not as an infinity. For the spot
    // angle, 0 and 180 lie just outside 1 to 179.
    ExpectRefused({
        {"Light.range",
         "finite and at most 1.8446743e+19",
         10,
         {1e38, 1e30, kNaN, kInf},
         [&](double v) { light->set_range(float(v)); },
         [&] { return double(light->get_range()); }},
        {"Light.spotAngle",
         "in [1, 179]",
         45,
         {-1e30, 1e30, 0, 180},
         [&](double v) { light->set_spotAngle(float(v)); },
         [&] { return double(light->get_spotAngle()); }},
        {"Light.cookieSize",
         "in [0, 1.8446743e+19]",
         4,
         {1e30, -1},
         [&](double v) { light->set_cookieSize(float(v)); },
         [&] { return double(light->get_cookieSize()); }},
        {"Light.intensity",
         "in [0, 1.8446743e+19]",
         2,
         {1e30, -1},
         [&](double v) { light->set_intensity(float(v)); },
         [&] { return double(light->get_intensity()); }},
        {"Light.bounceIntensity",
         "in [0, 1.8446743e+19]",
         0.5,
         {1e30, -2},
         [&](double v) { light->set_bounceIntensity(float(v)); },
         [&] { return double(light->get_bounceIntensity()); }},
        {"Light.shadowBias",
         "in [0, 10]",
         0.1,
         {11, -1, 1e30},
         [&](double v) { light->set_shadowBias(float(v)); },
         [&] { return double(light->get_shadowBias()); }},
        {"Light.shadowNormalBias",
         "in [0, 3]",
         0.2,
         {4, -1},
         [&](double v) { light->set_shadowNormalBias(float(v)); },
         [&] { return double(light->get_shadowNormalBias()); }},
        {"Light.shadowNearPlane",
         "in [0, 10]",
         0.3,
         {1e30, -1},
         [&](double v) { light->set_shadowNearPlane(float(v)); },
         [&] { return double(light->get_shadowNearPlane()); }},
    });
    // A range not above 0 still becomes 0, as the engine's rule says.
    light->set_range(-3.0f);
    EXPECT_EQ(0.0f, light->get_range());
}

// The engine light takes a NaN range as not above 0, as the binding does,
// from every setter (an animated range reaches it directly).
TEST_F(LightBindingsTest, ANaNRangeBecomesZeroInTheEngineLight)
{
    ::Light* native = MakeLight("lamp").first;
    // Starting from 5 makes the result clear: the 0 below must come from the NaN, not from a value
    // that was there already.
    native->SetRange(5.0f);
    native->SetRange(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(0.0f, native->GetLightData().m_Range);
}

// A render-side holder of the light's data keeps what it saw: the setter
// writes a private copy.
TEST_F(LightBindingsTest, SettersCopyASharedDataRecord)
{
    const auto made4 = MakeLight("lamp");
    auto* native = made4.first;
    auto* light = made4.second;
    light->set_intensity(1.0f);
    // Taking a reference makes the record shared. The next setter sees that and writes into a new
    // record instead of this one.
    SharedLightData* held = native->AcquireSharedLightData();
    light->set_intensity(3.0f);
    // The holder still reads 1 while the light reads 3, so the two now live in different records.
    EXPECT_EQ(1.0f, held->m_Intensity);
    EXPECT_EQ(3.0f, light->get_intensity());
    EXPECT_NE(held, &native->GetLightData());
    // Pays back the reference taken above. The light has moved to its own record, so it does not
    // depend on this one any more.
    ThreadSharedObject::Release(held, held->m_Label);
}

TEST_F(LightBindingsTest, LightsOfATypeOnALayer)
{
    auto* firstManaged = MakeLight("first").second;
    auto* secondManaged = MakeLight("second").second;
    auto* spotManaged = MakeLight("spot").second;
    firstManaged->set_type(LightType::Point);
    secondManaged->set_type(LightType::Point);
    spotManaged->set_type(LightType::Spot);
    // Mask 0x2 is layer 1 alone. The first light keeps its default mask, which lets it reach both
    // layers asked for below.
    secondManaged->set_cullingMask(0x2);

    // The layer number wraps at 32, so 33 means layer 1 and its bit is 0x2. Both point lights
    // match; the spot light is left out by its type.
    System::ArrayOf<DazazEngine::Light*>* onLayer33 = DazazEngine::Light::GetLights(LightType::Point, 33);
    ASSERT_NE(nullptr, onLayer33);
    ASSERT_EQ(2, onLayer33->get_Length());
    // The lights come back in the order in which they were made.
    EXPECT_EQ(firstManaged, (*onLayer33)[0]);
    EXPECT_EQ(secondManaged, (*onLayer33)[1]);
    // Layer 2 has the bit 0x4, and 0x2 & 0x4 is 0, so the second light drops out.
    System::ArrayOf<DazazEngine::Light*>* onLayer2 = DazazEngine::Light::GetLights(LightType::Point, 2);
    ASSERT_EQ(1, onLayer2->get_Length());
    EXPECT_EQ(firstManaged, (*onLayer2)[0]);
    // No match gives an empty array and not null, so a caller can read the length directly.
    EXPECT_EQ(0, DazazEngine::Light::GetLights(LightType::Directional, 0)->get_Length());
}

TEST_F(LightBindingsTest, DetachedAndDestroyedLightsRaise)
{
    const auto made8 = MakeLight("gone");
    auto* native = made8.first;
    auto* destroyed = made8.second;
    // Deleting the engine light leaves its managed wrapper behind with nothing under it, a state a
    // script can reach by keeping a reference.
    Object::Delete(native);
    // This wrapper never had an engine light. Both kinds must raise in the same way.
    auto* detached = ro2ded::New<DazazEngine::Light>();
    for (DazazEngine::Light* light : {detached, destroyed})
    {
        // Getters and setters are mixed, since each needs the engine light. The closures refer to
        // the loop's own variable and run before it changes.
        const std::function<void()> calls[] = {
            [&] { light->get_intensity(); },
            [&] { light->set_range(1.0f); },
            [&] { light->set_shadowStrength(0.5f); },
            [&] { light->get_flare(); },
        };
        for (const auto& call : calls)
        {
            const ManagedRaise raised = ManagedRaiseOf(call);
            EXPECT_EQ("System.NullReferenceException", raised.className);
            // The exception carries an empty message, so a caller can tell it only by its class.
            EXPECT_EQ("", raised.message);
        }
    }
}
} // namespace light_bindings_tests
