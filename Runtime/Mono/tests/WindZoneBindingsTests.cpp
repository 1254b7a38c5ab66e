/*
 * Checks the wind zone bindings by writing through the managed side and reading the native object,
 * and the other way round. Two tests resolve the internal calls by their full signature and call
 * them directly with the zone's wrapper; the third goes through the managed class. Each test
 * creates its own native zone and deletes it, and one goes on using the wrapper afterwards to
 * check that a destroyed zone raises.
 */
#include "Runtime/Mono/tests/ScriptBehaviourTestWorld.h"

#include "Runtime/Misc/WindZone.h"
#include "managed/engine/Terrain.h"
#include "platform/ro2ded/InternalCalls.h"
#include "tests/support/LogCapture.h"

namespace wind_zone_bindings_tests
{
// The caller picks F to suit the call, because the name spells out managed parameter types while F
// uses the native ones. A name that doesn't resolve is reported with its text.
template <typename F> F* Call(const std::string& name)
{
    F* function = ro2ded::ResolveTypedInternalCall<F>(name.c_str());
    EXPECT_NE(nullptr, function) << name;
    return function;
}

class WindZoneBindingsTest : public ScriptBehaviourTest
{
};

// Each float setting starts at its default, takes any value unclamped
// (negative included) and reads it back through its own getter only.
TEST_F(WindZoneBindingsTest, FloatSettingsReadAndWriteTheirOwnField)
{
    WindZone* zone = CreateObject<WindZone>();
    ScriptingObjectPtr managed = GetScriptingWrapper(zone);
    ASSERT_NE(nullptr, managed);
    const struct
    {
        const char* name;
        float initial;
        // Reading through the native getter checks the stored field without relying on the bound
        // getter.
        float (WindZone::*read)() const;
    } cases[] = {
        {"radius", 20.0f, &WindZone::GetRadius},
        {"windMain", 1.0f, &WindZone::GetWindMain},
        {"windTurbulence", 1.0f, &WindZone::GetWindTurbulence},
        {"windPulseMagnitude", 0.5f, &WindZone::GetWindPulseMagnitude},
        {"windPulseFrequency", 0.01f, &WindZone::GetWindPulseFrequency},
    };
    // The value drops by one per setting, from -3.5 for radius to -7.5 for windPulseFrequency, so
    // no two fields are given the same number. These values are exact in a float, which allows
    // plain equality.
    float value = -3.5f;
    for (const auto& c : cases)
    {
        // The names are built from the setting, for example DazazEngine.WindZone::get_radius() and
        // DazazEngine.WindZone::set_radius(System.Single).
        const std::string prefix = std::string("DazazEngine.WindZone::");
        auto get = Call<float(ScriptingObjectPtr)>(prefix + "get_" + c.name + "()");
        auto set = Call<void(ScriptingObjectPtr, float)>(prefix + "set_" + c.name + "(System.Single)");
        EXPECT_EQ(c.initial, get(managed)) << c.name;
        set(managed, value);
        EXPECT_EQ(value, (zone->*c.read)()) << c.name;
        EXPECT_EQ(value, get(managed)) << c.name;
        value -= 1.0f;
    }
    // No setter wrote another field.
    EXPECT_EQ(-3.5f, zone->GetRadius());
    EXPECT_EQ(-7.5f, zone->GetWindPulseFrequency());
    Object::Delete(zone);
}

TEST_F(WindZoneBindingsTest, ModeCrossesAsInt32AndDestroyedZoneRaises)
{
    WindZone* zone = CreateObject<WindZone>();
    ScriptingObjectPtr managed = GetScriptingWrapper(zone);
    auto get = Call<int(ScriptingObjectPtr)>("DazazEngine.WindZone::get_mode()");
    // The signature names the managed enumeration, but the function takes a plain int.
    auto set = Call<void(ScriptingObjectPtr, int)>("DazazEngine.WindZone::set_mode(DazazEngine.WindZoneMode)");
    EXPECT_EQ(WindZone::kDirectional, get(managed));
    set(managed, WindZone::kSpherical);
    EXPECT_EQ(WindZone::kSpherical, zone->GetMode());
    Object::Delete(zone);
    // The wrapper outlives the native zone, and a call through it has to raise instead of reaching
    // the deleted object.
    EXPECT_EQ("NullReferenceException", RaisedBy([&] { get(managed); }).className);
    EXPECT_EQ("NullReferenceException", RaisedBy([&] { set(managed, 0); }).className);
}

// The mode decides how the trees and grass bend: a value outside the
// enumeration is refused with a line and the zone keeps its mode.
TEST_F(WindZoneBindingsTest, ModesOutsideTheEnumerationAreRefused)
{
    WindZone* zone = CreateObject<WindZone>();
    auto* managed = static_cast<DazazEngine::WindZone*>(GetScriptingWrapper(zone));
    ASSERT_NE(nullptr, managed);
    // A new zone starts as directional, so it is first made spherical; a refused value that reset
    // the mode to its default would then show up.
    managed->set_mode(DazazEngine::WindZoneMode::Spherical);
    for (const int value : {2, -1})
    {
        // A new capture for each value means the count of one belongs to that value alone.
        LogCapture log;
        managed->set_mode(static_cast<DazazEngine::WindZoneMode>(value));
        // Only the start of the message is built here, for example "WindZone.mode: 2 is not ".
        const std::string message = "WindZone.mode: " + std::to_string(value) + " is not ";
        EXPECT_EQ(1, log.CountMessages(message, kLogTypeWarning)) << value;
        EXPECT_EQ(WindZone::kSpherical, zone->GetMode());
    }
    // A valid mode is still accepted after the refusals.
    managed->set_mode(DazazEngine::WindZoneMode::Directional);
    EXPECT_EQ(WindZone::kDirectional, zone->GetMode());
    Object::Delete(zone);
}
} // namespace wind_zone_bindings_tests
