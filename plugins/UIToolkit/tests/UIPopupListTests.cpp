// Popup lists: a choice reported while `value` holds it and every time, a
// nested choice that does not re-enter, item data by first occurrence,
// removal from lists of different lengths, the font forms, and a label that
// shows the choice.

#include <gtest/gtest.h>

#include "managed/engine/Texture.h"
#include "plugins/UIToolkit/UIFont.h"
#include "plugins/UIToolkit/UILabel.h"
#include "plugins/UIToolkit/UIPopupList.h"
#include "plugins/UIToolkit/tests/UIToolkitTestSupport.h"

namespace ui_popup_list_tests
{
using namespace uitoolkit_test_support;

struct PopupProbe : DazazEngine::MonoBehaviour
{
    static inline bool nest = false;
    void Changed()
    {
        UIPopupList* p = UIPopupList::current;
        System::String* v = p == nullptr ? nullptr : p->get_value();
        CallLog().push_back(v == nullptr ? "null" : ro2ded::ToUtf8(v));
        if (nest && p != nullptr)
        {
            nest = false;
            p->set_value(System::String::New("nested"));
        }
    }
    static void DefineClass(ro2ded::ClassBuilder<PopupProbe>& c)
    {
        c.Name("UIPopupListTests.dll", "UIToolkitTests", "PopupProbe")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("Changed", &PopupProbe::Changed);
    }
};

class PopupListTest : public ToolkitWorldTest
{
protected:
    static void SetUpTestSuite()
    {
        ToolkitWorldTest::SetUpTestSuite();
        ro2ded::RegisterAssembly("UIPopupListTests.dll", [] { ro2ded::DefineClasses<PopupProbe>(); });
        ASSERT_NE(nullptr, ro2ded::OpenAssembly("UIPopupListTests.dll"));
    }
    void SetUp() override
    {
        ToolkitWorldTest::SetUp();
        UIPopupList::ForgetStatics();
        PopupProbe::nest = false;
        CallLog().clear();
    }
    void TearDown() override
    {
        UIPopupList::ForgetStatics();
        ToolkitWorldTest::TearDown();
    }
    UIPopupList* Popup(int32_t listeners = 1)
    {
        DazazEngine::GameObject* go = MakeObject("popup");
        UIPopupList* p = Add<UIPopupList>(go);
        for (int32_t i = 0; i < listeners; ++i)
            EventDelegate::Add(p->onChange, ro2ded::New<EventDelegate>(Add<PopupProbe>(go), Text("Changed")));
        return p;
    }
};

TEST_F(PopupListTest, EveryChoiceIsReportedWhileValueHoldsItAndValueReadsNullAfterwards)
{
    UIPopupList* p = Popup();
    p->Set(Text("a"), true);
    p->Set(Text("a"), true);
    EXPECT_EQ("a,a", JoinedLog());
    EXPECT_EQ(nullptr, p->get_value());
    EXPECT_EQ(nullptr, UIPopupList::current);
    CallLog().clear();
    p->Set(nullptr, true);
    p->Set(Text("quiet"), false);
    EXPECT_EQ("", JoinedLog());
    EXPECT_EQ(nullptr, p->get_value());
}

TEST_F(PopupListTest, AChoiceMadeInsideACallbackDoesNotReenterAndLaterCallbacksReadNull)
{
    UIPopupList* p = Popup(2);
    PopupProbe::nest = true;
    p->Set(Text("outer"), true);
    EXPECT_EQ("outer,null", JoinedLog());
    EXPECT_FALSE(p->mExecuting);
}

TEST_F(PopupListTest, DataComesFromTheFirstOccurrenceAndRemovalCopesWithListsOfDifferentLengths)
{
    UIPopupList* p = Popup(0);
    System::Object* one = Text("one");
    p->AddItemWithData(Text("x"), one);
    p->AddItem(Text("x"));
    p->AddItem(Text("y"));
    p->mSelectedItem = Text("x");
    EXPECT_EQ(one, p->get_data());
    p->mSelectedItem = Text("y");
    EXPECT_EQ(nullptr, p->get_data());
    p->RemoveItem(Text("absent"));
    EXPECT_EQ(3, p->items->get_Count());

    // A script added an item without data: the data list is shorter.
    p->items->Add(Text("z"));
    p->mSelectedItem = Text("z");
    EXPECT_EQ(nullptr, p->get_data());
    p->RemoveItem(Text("z"));
    EXPECT_EQ(3, p->items->get_Count());
    EXPECT_EQ(3, p->itemData->get_Count());
    p->itemData->Add(Text("extra"));
    p->RemoveItemByData(p->itemData->get_Item(3));
    EXPECT_EQ(3, p->items->get_Count());
    EXPECT_EQ(3, p->itemData->get_Count());
    p->RemoveItemByData(one);
    EXPECT_EQ(2, p->items->get_Count());
    EXPECT_EQ(2, p->itemData->get_Count());
}

TEST_F(PopupListTest, TheCurrentFontTakesFontsOnlyAndTheScaleFollowsTheBitmapFontSize)
{
    UIPopupList* p = Popup(0);
    UIFont* font = Add<UIFont>(MakeObject("font"));
    font->get_fontData()->charSize = 32;
    p->set_currentFont(font);
    EXPECT_EQ(font, p->bitmapFont);
    p->fontSize = 16;
    EXPECT_FLOAT_EQ(0.5f, p->get_activeFontScale());
    EXPECT_EQ(32, p->get_activeFontSize());
    p->legacyFont = font;
    p->set_currentFont(ro2ded::New<DazazEngine::Texture2D>(2, 2));
    EXPECT_EQ(font, p->bitmapFont);
    EXPECT_EQ(font, p->legacyFont) << "a texture changes nothing";
}

TEST_F(PopupListTest, ALabelShowsTheChoiceOfTheReportingList)
{
    UIPopupList* p = Popup(0);
    UILabel* label = Add<UILabel>(MakeObject("label"));
    p->legacyTextLabel = label;
    p->Start();
    EXPECT_EQ(nullptr, p->legacyTextLabel);
    p->set_value(Text("shown"));
    EXPECT_EQ("shown", ro2ded::ToUtf8(label->get_text()));
}
} // namespace ui_popup_list_tests
