// Localized widgets over a loaded English and French table: a label that
// takes its text as the key once, an input field's placeholder, re-enabling,
// and the language selector's items and choice.

#include <gtest/gtest.h>

#include <cstring>

#include "managed/engine/PlayerPrefs.h"
#include "managed/engine/Transform.h"
#include "plugins/UIToolkit/LanguageSelection.h"
#include "plugins/UIToolkit/Localization.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIInput.h"
#include "plugins/UIToolkit/UILabel.h"
#include "plugins/UIToolkit/UILocalize.h"
#include "plugins/UIToolkit/UIPopupList.h"
#include "plugins/UIToolkit/UIRoot.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/tests/UIToolkitTestSupport.h"

namespace ui_localize_tests
{
using namespace uitoolkit_test_support;
using DazazEngine::GameObject;
using DazazEngine::PlayerPrefs;

// Loads a small English and French table before each test and checks that labels, input fields and
// the language popup take their texts from it and follow a change of language. The tables, the
// popup and the selector keep static state, and a language can also be held under a preferences
// key, so LocalizeTest clears these before it loads the table and selects English. Bytes turns the
// CSV text into the managed array the loader takes, without the closing zero. SelectionProbe
// listens to a popup and writes its values to the call log.
System::ArrayOf<uint8_t>* Bytes(const char* text)
{
    const int32_t n = static_cast<int32_t>(std::strlen(text));
    auto* bytes = System::ArrayOf<uint8_t>::New(n);
    std::memcpy(bytes->Data(), text, static_cast<size_t>(n));
    return bytes;
}

class LocalizeTest : public ToolkitWorldTest
{
protected:
    void SetUp() override
    {
        ToolkitWorldTest::SetUp();
        Localization::ResetStatics();
        UIPopupList::ForgetStatics();
        LanguageSelection::ForgetStatics();
        // A language stored by an earlier run could otherwise decide which one is selected here.
        PlayerPrefs::DeleteKey(Text(uitoolkit::kLanguageKey));
        UICamera::SetControlScheme(0);
        // The first row names the languages and the first column holds the keys. If loading fails,
        // the assertion keeps the test body from running on an empty table.
        ASSERT_TRUE(
            Localization::LoadCsvBytes(Bytes("KEY,English,French\nHello,Hello,Bonjour\nName,Your name,Votre nom\n")));
        Localization::SetLanguage(Text("English"));
    }
    void TearDown() override
    {
        Localization::ResetStatics();
        PlayerPrefs::DeleteKey(Text(uitoolkit::kLanguageKey));
        // Drops the list of roots before the world that owns them is torn down.
        UIRoot::allRoots = nullptr;
        UIPopupList::ForgetStatics();
        ToolkitWorldTest::TearDown();
    }
    // Shows a null string as a readable mark, so a comparison with it fails with a message instead
    // of converting a null pointer.
    static std::string Str(System::String* s) { return s == nullptr ? "<null>" : ro2ded::ToUtf8(s); }
};

TEST_F(LocalizeTest, ALabelTakesItsTextAsTheKeyOnceAndFollowsLanguageChanges)
{
    GameObject* ui = MakeObject("ui");
    Add<UIRoot>(ui);
    GameObject* go = MakeObject("title", ui);
    UILabel* label = Add<UILabel>(go);
    label->set_text(Text("Hello"));
    UILocalize* localize = Add<UILocalize>(go);
    // The key is still unset, so Start takes the label's text "Hello" as the key.
    localize->Start();
    EXPECT_EQ("Hello", Str(localize->key));
    Localization::SetLanguage(Text("French"));
    EXPECT_EQ("Bonjour", Str(label->get_text()));
    EXPECT_EQ("Hello", Str(localize->key)) << "the key is not taken again from the changed text";
    Localization::SetLanguage(Text("English"));
    EXPECT_EQ("Hello", Str(label->get_text()));

    label->set_text(Text("changed"));
    localize->set_enabled(false);
    localize->set_enabled(true);
    // Called by hand as well, so the check does not depend on the two switches above delivering
    // the call.
    localize->OnEnable();
    EXPECT_EQ("Hello", Str(label->get_text())) << "re-enabling after start localizes again";
    UILocalize* early = Add<UILocalize>(MakeObject("early"));
    Add<UILabel>(early->get_gameObject())->set_text(Text("Name"));
    // The label holds "Name", which Start would take as the key; before Start it is left alone.
    early->OnEnable();
    EXPECT_EQ(nullptr, early->key) << "enabling before start does not localize";
}

TEST_F(LocalizeTest, ALabelShownByAnInputFieldSetsItsPlaceholder)
{
    GameObject* field = MakeObject("field");
    UIInput* input = Add<UIInput>(field);
    GameObject* go = MakeObject("text", field);
    UILabel* label = Add<UILabel>(go);
    label->set_text(Text("before"));
    input->label = label;
    UILocalize* localize = Add<UILocalize>(go);
    // With the key set beforehand, the label's own text "before" is not taken as the key.
    localize->key = Text("Name");
    localize->Start();
    // As the label belongs to the field, the translation goes to the field's default text.
    EXPECT_EQ("Your name", Str(input->get_defaultText()));
}

struct SelectionProbe : DazazEngine::MonoBehaviour
{
    // Reads the popup that is reporting at the moment, so it is meant to run from a change
    // notification. It is registered by name below because the delegate finds it through the text
    // "Shown".
    void Shown() { CallLog().push_back(ro2ded::ToUtf8(UIPopupList::current->get_value())); }
    static void DefineClass(ro2ded::ClassBuilder<SelectionProbe>& c)
    {
        c.Name("UILocalizeTests.dll", "UIToolkitTests", "SelectionProbe")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("Shown", &SelectionProbe::Shown);
    }
};

TEST_F(LocalizeTest, TheLanguageSelectorListsTheTableLanguagesSelectsTheCurrentAndSwitches)
{
    ro2ded::RegisterAssembly("UILocalizeTests.dll", [] { ro2ded::DefineClasses<SelectionProbe>(); });
    ASSERT_NE(nullptr, ro2ded::OpenAssembly("UILocalizeTests.dll"));
    // Set before the selector exists, since the selector picks the language that is current when
    // it starts.
    Localization::SetLanguage(Text("French"));
    GameObject* go = MakeObject("languages");
    UIPopupList* popup = Add<UIPopupList>(go);
    // Subscribed before the selector is added, so that its first selection is logged too.
    EventDelegate::Add(popup->onChange, ro2ded::New<EventDelegate>(Add<SelectionProbe>(go), Text("Shown")));
    CallLog().clear();
    // Adding the component wakes it.
    LanguageSelection* selection = Add<LanguageSelection>(go);
    selection->Start();
    ASSERT_EQ(2, popup->items->get_Count());
    EXPECT_EQ("English", Str(popup->items->get_Item(0)));
    EXPECT_EQ("French", Str(popup->items->get_Item(1)));
    EXPECT_EQ("French", JoinedLog()) << "the current language is the selection reported";
    // Choosing an item is enough to switch the language; the selector passes the popup's new value
    // on.
    popup->set_value(Text("English"));
    EXPECT_EQ("English", Str(Localization::GetLanguage()));

    LanguageSelection* alone = Add<LanguageSelection>(MakeObject("alone"));
    alone->Start();
    // Without a popup on the object, Start finds none and returns with the field still null.
    EXPECT_EQ(nullptr, alone->popup);
}
} // namespace ui_localize_tests
