// Remote settings as scripts read them: the getters with their defaults over
// a stand-in store, and the update handlers the engine fires by name.
#include <map>
#include <string>
#include <vector>

#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ManagedInvocation.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "managed/engine/RemoteSettings.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/Objects.h"

namespace remote_settings_tests
{
using namespace DazazEngine;

// Key -> (kind, text of the value), in key order; kinds 0 int, 1 float,
// 2 bool, 3 string.
std::map<std::string, std::pair<int, std::string>> gStore;

// An entry of another kind counts as missing, so each getter falls back instead of converting. A
// null key is looked up without being dereferenced. The returned pointer refers into gStore and
// holds until that entry is erased or the store is cleared.
const std::pair<int, std::string>* Find(System::String* key, int kind)
{
    auto it = gStore.find(key != nullptr ? key->ToUtf8() : "");
    return it != gStore.end() && it->second.first == kind ? &it->second : nullptr;
}
// The text of a kind 0 entry must start with a number that fits an int, since std::stoi throws
// otherwise.
int32_t StoreGetInt(System::String* key, int32_t fallback)
{
    const auto* value = Find(key, 0);
    return value != nullptr ? std::stoi(value->second) : fallback;
}
// The text is parsed as double and then narrowed, so exact comparison suits values a float holds
// exactly, such as 2.5.
float StoreGetFloat(System::String* key, float fallback)
{
    const auto* value = Find(key, 1);
    return value != nullptr ? static_cast<float>(std::stod(value->second)) : fallback;
}
// A stored text other than "true" reads as false even when the fallback is true; the fallback
// counts only when no entry matches.
bool StoreGetBool(System::String* key, bool fallback)
{
    const auto* value = Find(key, 2);
    return value != nullptr ? value->second == "true" : fallback;
}
// A hit allocates a new managed string, while a miss hands back the caller's own fallback pointer,
// null included.
System::String* StoreGetString(System::String* key, System::String* fallback)
{
    const auto* value = Find(key, 3);
    return value != nullptr ? System::String::New(value->second.c_str()) : fallback;
}
// Unlike the getters this ignores the kind, so a key can exist and still give GetInt its default.
bool StoreHasKey(System::String* key)
{
    return gStore.count(key != nullptr ? key->ToUtf8() : "") != 0;
}
int32_t StoreGetCount()
{
    return static_cast<int32_t>(gStore.size());
}
// The array has exactly one slot per entry, and walking the map fills it in ascending key order,
// whatever the insertion order.
System::ArrayOf<System::String*>* StoreGetKeys()
{
    System::ArrayOf<System::String*>* keys = System::ArrayOf<System::String*>::New(int32_t(gStore.size()));
    int32_t i = 0;
    for (const auto& entry : gStore)
        keys->Data()[i++] = System::String::New(entry.first.c_str());
    return keys;
}

// The handlers are plain functions without state, so they log here; the sequence shows both who
// ran and in which order.
std::vector<int> gCalls;
void First()
{
    gCalls.push_back(1);
}
void Second()
{
    gCalls.push_back(2);
}

class RemoteSettingsTest : public EngineWorldTest
{
protected:
    // The base set-up runs before the registrations. Each name spells out the managed parameter
    // types, which have to agree with the function registered under it.
    static void SetUpTestSuite()
    {
        EngineWorldTest::SetUpTestSuite();
        RegisterScriptingInternalCall("DazazEngine.RemoteSettings::GetInt(System.String,System.Int32)", &StoreGetInt);
        RegisterScriptingInternalCall("DazazEngine.RemoteSettings::GetFloat(System.String,System.Single)",
                                      &StoreGetFloat);
        RegisterScriptingInternalCall("DazazEngine.RemoteSettings::GetBool(System.String,System.Boolean)",
                                      &StoreGetBool);
        RegisterScriptingInternalCall("DazazEngine.RemoteSettings::GetString(System.String,System.String)",
                                      &StoreGetString);
        RegisterScriptingInternalCall("DazazEngine.RemoteSettings::HasKey(System.String)", &StoreHasKey);
        RegisterScriptingInternalCall("DazazEngine.RemoteSettings::GetCount()", &StoreGetCount);
        RegisterScriptingInternalCall("DazazEngine.RemoteSettings::GetKeys()", &StoreGetKeys);
    }
    // The store, the log and the event are static and outlive a test, so a handler left behind by
    // a failed assertion would otherwise fire in the next one.
    void TearDown() override
    {
        gStore.clear();
        gCalls.clear();
        RemoteSettings::RemoteSettingsUpdated = nullptr;
    }
};

TEST_F(RemoteSettingsTest, GettersReadTheStoreAndFallBackToTheirDefaults)
{
    // One entry of each kind, deliberately usable for the key order check too: they are listed as
    // level, speed, hard, name but come back sorted.
    gStore = {{"level", {0, "42"}}, {"speed", {1, "2.5"}}, {"hard", {2, "true"}}, {"name", {3, "north"}}};
    System::String* level = System::String::New("level");
    System::String* missing = System::String::New("missing");
    EXPECT_EQ(42, RemoteSettings::RemoteSettingsGetIntOrZero(level));
    EXPECT_EQ(0, RemoteSettings::RemoteSettingsGetIntOrZero(missing));
    // A default of 7 differs from the zero of the short getter, which shows that the caller's
    // value reaches the native.
    EXPECT_EQ(7, RemoteSettings::GetInt(missing, 7));
    // "speed" is stored as kind 1, so the lookup for kind 0 finds nothing and the result is 0, not
    // 2.
    EXPECT_EQ(0, RemoteSettings::RemoteSettingsGetIntOrZero(System::String::New("speed"))) << "another kind";
    EXPECT_EQ(2.5f, RemoteSettings::RemoteSettingsGetFloatOrZero(System::String::New("speed")));
    EXPECT_EQ(0.0f, RemoteSettings::RemoteSettingsGetFloatOrZero(missing));
    EXPECT_TRUE(RemoteSettings::RemoteSettingsGetBoolOrFalse(System::String::New("hard")));
    EXPECT_FALSE(RemoteSettings::RemoteSettingsGetBoolOrFalse(missing));
    // Only a default of true can tell a passed-on fallback from a plain false.
    EXPECT_TRUE(RemoteSettings::GetBool(missing, true));
    EXPECT_EQ("north", RemoteSettings::RemoteSettingsGetStringOrEmpty(System::String::New("name"))->ToUtf8());
    EXPECT_EQ("", RemoteSettings::RemoteSettingsGetStringOrEmpty(missing)->ToUtf8());
    EXPECT_TRUE(RemoteSettings::HasKey(level));
    EXPECT_FALSE(RemoteSettings::HasKey(missing));
    EXPECT_EQ(4, RemoteSettings::GetCount());
    System::ArrayOf<System::String*>* keys = RemoteSettings::GetKeys();
    // A fatal check, since the names compared below are read from this array.
    ASSERT_EQ(4, keys->get_Length());
    std::vector<std::string> names;
    for (int32_t i = 0; i < keys->get_Length(); ++i)
        names.push_back(keys->Data()[i]->ToUtf8());
    EXPECT_EQ((std::vector<std::string>{"hard", "level", "name", "speed"}), names);
}

TEST_F(RemoteSettingsTest, TheEngineRunsTheUpdateHandlersByName)
{
    ManagedInvocation callOnUpdate(
        FindScriptingMethod("DazazEngine.dll", "DazazEngine", "RemoteSettings", "CallOnUpdate"));
    // With no handler added the event is null, and firing it must simply do nothing.
    callOnUpdate.Invoke(nullptr); // no handler yet
    EXPECT_TRUE(gCalls.empty());

    RemoteSettings::RemoteSettingsAddUpdated(RemoteSettingsUpdatedHandler::Create(&First));
    RemoteSettings::RemoteSettingsAddUpdated(RemoteSettingsUpdatedHandler::Create(&Second));
    callOnUpdate.Invoke(nullptr);
    EXPECT_EQ((std::vector<int>{1, 2}), gCalls);

    gCalls.clear();
    // This delegate is a new object over First, not the one added above, so removal has to match
    // by target function rather than by identity.
    RemoteSettings::RemoteSettingsRemoveUpdated(RemoteSettingsUpdatedHandler::Create(&First));
    // The direct call runs the same event as the call by name, and only Second is left to log.
    RemoteSettings::CallOnUpdate();
    EXPECT_EQ((std::vector<int>{2}), gCalls);
    // Removing the last handler brings the event back to null, the state it had before the first
    // add.
    RemoteSettings::RemoteSettingsRemoveUpdated(RemoteSettingsUpdatedHandler::Create(&Second));
    EXPECT_EQ(nullptr, RemoteSettings::RemoteSettingsUpdated);
}
} // namespace remote_settings_tests
