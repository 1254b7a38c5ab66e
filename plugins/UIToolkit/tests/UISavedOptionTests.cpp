// Saved options: a radio group restored by the stored name and saved on
// disable, a toggle and a popup list restored and written on change, and the
// key derived from the object's name.

#include <gtest/gtest.h>

#include <limits>

#include "managed/engine/PhysicsComponents.h"
#include "managed/engine/PlayerPrefs.h"
#include "managed/engine/Transform.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIPopupList.h"
#include "plugins/UIToolkit/UIProgressBar.h"
#include "plugins/UIToolkit/UISavedOption.h"
#include "plugins/UIToolkit/UIToggle.h"
#include "plugins/UIToolkit/tests/ToolkitClockTest.h"
#include "tests/support/LogCapture.h"

namespace ui_saved_option_tests
{
using namespace uitoolkit_test_support;
using DazazEngine::GameObject;
using DazazEngine::PlayerPrefs;

// Saved preferences and the static state of toggles and popup lists outlive a single test, so the
// fixture clears both before and after each one. Otherwise a value left under the shared key would
// be restored by the next test's option.
class SavedOptionTest : public ToolkitClockTest
{
protected:
    void SetUp() override
    {
        ToolkitClockTest::SetUp();
        UIToggle::list = nullptr;
        UIToggle::current = nullptr;
        UIPopupList::ForgetStatics();
        PlayerPrefs::DeleteKey(Text(kKey));
    }
    void TearDown() override
    {
        PlayerPrefs::DeleteKey(Text(kKey));
        UIToggle::list = nullptr;
        UIPopupList::ForgetStatics();
        ToolkitClockTest::TearDown();
    }
    // Leaves OnEnable to the caller, because that call does the restoring: a test can set up the
    // stored value and the control's own state first.
    UISavedOption* Option(GameObject* go)
    {
        UISavedOption* o = Add<UISavedOption>(go);
        o->saveKey = Text(kKey);
        o->Awake();
        return o;
    }
    // The object's name matters here, since it is what the option stores for a group. The shared
    // group number makes the toggles exclude each other, and it is set before Start.
    UIToggle* GroupToggle(const char* name, GameObject* parent)
    {
        GameObject* go = MakeObject(name);
        go->get_transform()->TransformSetParent(parent->get_transform());
        Add<DazazEngine::BoxCollider>(go);
        UIToggle* t = Add<UIToggle>(go);
        t->group = 7;
        t->Start();
        return t;
    }
    static constexpr const char* kKey = "ui saved option test";
};

TEST_F(SavedOptionTest, AStoredNameSwitchesThatGroupMemberOnAndTheOthersOffAndDisableSavesTheOneOn)
{
    GameObject* group = MakeObject("group");
    UIToggle* a = GroupToggle("A", group);
    UIToggle* b = GroupToggle("B", group);
    UIToggle* c = GroupToggle("C", group);
    // A starts switched on, so the restore has to turn it off as well as turn B on.
    a->Set(true, false);
    PlayerPrefs::PlayerPrefsSetString(Text(kKey), Text("B"));
    UISavedOption* option = Option(group);
    option->OnEnable();
    EXPECT_FALSE(a->get_value());
    EXPECT_TRUE(b->get_value());
    EXPECT_FALSE(c->get_value());
    c->Set(true, true);
    option->OnDisable();
    EXPECT_EQ("C", ro2ded::ToUtf8(PlayerPrefs::GetString(Text(kKey), nullptr)));
    // With C off no member is on. The marker stored next would be overwritten if OnDisable saved
    // anything in that state.
    c->Set(false, false);
    PlayerPrefs::PlayerPrefsSetString(Text(kKey), Text("kept"));
    option->OnDisable();
    EXPECT_EQ("kept", ro2ded::ToUtf8(PlayerPrefs::GetString(Text(kKey), nullptr))) << "none on writes nothing";
}

TEST_F(SavedOptionTest, AToggleKeepsItsStartStateWithoutAStoredValueAndWritesItsChanges)
{
    GameObject* go = MakeObject("sound");
    Add<DazazEngine::BoxCollider>(go);
    UIToggle* t = Add<UIToggle>(go);
    t->startsActive = true;
    t->Start();
    UISavedOption* option = Option(go);
    option->OnEnable();
    EXPECT_TRUE(t->get_value());
    t->Set(false, true);
    // Off is stored as 0. The fallback of 5 makes a missing key fail the check instead of passing
    // as off.
    EXPECT_EQ(0, PlayerPrefs::GetInt(Text(kKey), 5));
    option->OnDisable();
    t->Set(true, true);
    EXPECT_EQ(0, PlayerPrefs::GetInt(Text(kKey), 5)) << "a disabled option no longer listens";
}

TEST_F(SavedOptionTest, APopupListIsRestoredAndEveryChoiceIsWritten)
{
    GameObject* go = MakeObject("quality");
    UIPopupList* p = Add<UIPopupList>(go);
    PlayerPrefs::PlayerPrefsSetString(Text(kKey), Text("High"));
    UISavedOption* option = Option(go);
    option->OnEnable();
    // Restoring must leave the stored choice as it was.
    EXPECT_EQ("High", ro2ded::ToUtf8(PlayerPrefs::GetString(Text(kKey), nullptr)));
    // The new choice is stored at once, without waiting for OnDisable.
    p->set_value(Text("Low"));
    EXPECT_EQ("Low", ro2ded::ToUtf8(PlayerPrefs::GetString(Text(kKey), nullptr)));
}

TEST_F(SavedOptionTest, WithoutASaveKeyTheKeyComesFromTheObjectName)
{
    // Two separate objects with equal names get the same key, so they would share one preference.
    UISavedOption* a = Add<UISavedOption>(MakeObject("same"));
    UISavedOption* b = Add<UISavedOption>(MakeObject("same"));
    EXPECT_TRUE(System::String::Equals(a->get_key(), b->get_key()));
    EXPECT_EQ(std::string(UISavedOption::kKeyPrefix) + "same", ro2ded::ToUtf8(a->get_key()));
}
TEST_F(SavedOptionTest, ABarTakesAFiniteStoredValueAndKeepsItsOwnForADamagedOne)
{
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float stored;
        float expected;
        // Null means that the restore must log nothing.
        const char* line;
    };
    const Case cases[] = {
        {0.6f, 0.6f, nullptr},
        {kNaN, 0.25f, "value nan is not finite; 0.25 is used"},
        {kInf, 0.25f, "value inf is not finite; 0.25 is used"},
        {-kInf, 0.25f, "value -inf is not finite; 0.25 is used"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored);
        GameObject* go = MakeObject("volume");
        UIProgressBar* bar = Add<UIProgressBar>(go);
        bar->Start();
        // Set before the option is enabled, so this is the bar's own value, to which a NaN or
        // infinite preference must fall back.
        bar->set_value(0.25f);
        PlayerPrefs::PlayerPrefsSetFloat(Text(kKey), c.stored);
        UISavedOption* option = Option(go);
        // Opened just before the restore, and anew for each case, so the counts cover this case
        // alone.
        LogCapture log;
        option->OnEnable();
        EXPECT_FLOAT_EQ(c.expected, bar->get_value());
        if (c.line != nullptr)
        {
            EXPECT_EQ(1, log.CountMessages(c.line, kLogTypeError));
            EXPECT_EQ(1, log.CountMessages(kKey, kLogTypeError)) << "the line names the preference";
        }
        else
            EXPECT_TRUE(log.messages.empty());
        // Runs after damaged values too: the bar still reports changes, and 0.75 replaces the NaN
        // or infinity in the store.
        bar->set_value(0.75f);
        EXPECT_FLOAT_EQ(0.75f, PlayerPrefs::GetFloat(Text(kKey), 0.0f)) << "changes are written";
        // Every case uses the same key, so this option is disabled before the next case stores its
        // value.
        option->OnDisable();
    }
}
} // namespace ui_saved_option_tests
