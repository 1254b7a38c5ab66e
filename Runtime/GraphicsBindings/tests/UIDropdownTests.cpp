// The dropdown's data: the clamped value with its change event, the caption
// refresh from the selected option and the option-list operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GraphicsBindings/tests/UITestWorld.h"
#include "managed/engine/UI/Dropdown.h"
#include "managed/engine/UI/Image.h"
#include "managed/engine/UI/Text.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/ManagedRaise.h"

namespace ui_dropdown_tests
{
using DazazEngine::UI::Dropdown;
using DazazEngine::UI::Image;
using DazazEngine::UI::Text;

class UIDropdownTest : public UIWorldTest
{
protected:
    void SetUp() override
    {
        UIWorldTest::SetUp();
        heard.clear();
        GameObject* go = MakeRect("dropdown", 0, 0, 160, 30);
        AddManaged<Image>(go);
        dropdown = AddManaged<Dropdown>(go);
        dropdown->get_onValueChanged()->AddListener(
            DazazEngine::Events::EventActionOf<int32_t>::FromLambda([this](int32_t v) { heard.push_back(v); }));
        caption = AddManaged<Text>(MakeRect("label", 0, 0, 100, 30, go));
        captionImage = AddManaged<Image>(MakeRect("icon", 0, 0, 20, 20, go));
    }
    void AddTexts(std::vector<const char*> texts)
    {
        auto* list = ro2ded::New<Dropdown::StringList>();
        for (const char* t : texts)
            list->Add(System::String::New(t));
        dropdown->AddStringOptions(list);
    }
    std::string Caption() { return caption->get_text()->ToUtf8(); }

    Dropdown* dropdown = nullptr;
    Text* caption = nullptr;
    Image* captionImage = nullptr;
    std::vector<int32_t> heard;
};

TEST_F(UIDropdownTest, TheValueIsClampedToTheOptionsAndOnlyAChangeIsReported)
{
    dropdown->set_captionText(caption);
    AddTexts({"red", "green", "blue"});
    EXPECT_EQ("red", Caption());

    struct Case
    {
        int32_t set;
        int32_t stored;
        std::vector<int32_t> heard;
        const char* caption;
    };
    const Case cases[] = {
        {10, 2, {2}, "blue"},
        {2, 2, {}, "blue"}, // the same value: nothing
        {-3, 0, {0}, "red"},
        {1, 1, {1}, "green"},
    };
    for (const Case& c : cases)
    {
        heard.clear();
        dropdown->set_value(c.set);
        EXPECT_EQ(c.stored, dropdown->get_value()) << c.set;
        EXPECT_EQ(c.heard, heard) << c.set;
        EXPECT_EQ(c.caption, Caption()) << c.set;
    }
}

TEST_F(UIDropdownTest, WithoutOptionsTheValueStaysAndTheCaptionShowsTheEmptyOption)
{
    dropdown->set_captionText(caption);
    AddTexts({"a", "b", "c"});
    dropdown->set_value(2);
    heard.clear();

    dropdown->ClearOptions();
    EXPECT_EQ(2, dropdown->get_value()) << "clearing keeps the value";
    EXPECT_EQ("", Caption());
    dropdown->set_value(0);
    EXPECT_EQ(2, dropdown->get_value());
    EXPECT_TRUE(heard.empty());

    // An option whose text is null shows the empty string; an empty list
    // added still refreshes (here past the stored value, to the last option).
    caption->set_text(System::String::New("stale"));
    auto* options = ro2ded::New<Dropdown::OptionList>();
    options->Add(ro2ded::New<Dropdown::OptionData>());
    dropdown->AddOptions(options);
    EXPECT_EQ("", Caption());
    caption->set_text(System::String::New("stale"));
    dropdown->AddOptions(ro2ded::New<Dropdown::OptionList>());
    EXPECT_EQ("", Caption());
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([&] { dropdown->AddOptions(nullptr); }).className);
}

TEST_F(UIDropdownTest, TheCaptionImageShowsTheOptionsSpriteAndHidesWithoutOne)
{
    DazazEngine::Sprite* sprite = MakeSprite(4, 4, DazazEngine::Vector4{0, 0, 0, 0});
    auto* sprites = ro2ded::New<Dropdown::SpriteList>();
    sprites->Add(sprite);
    sprites->Add(nullptr);
    dropdown->AddSpriteOptions(sprites);

    dropdown->set_captionImage(captionImage);
    EXPECT_EQ(sprite, captionImage->get_sprite());
    EXPECT_TRUE(captionImage->get_enabled());
    dropdown->set_value(1);
    EXPECT_EQ(nullptr, captionImage->get_sprite());
    EXPECT_FALSE(captionImage->get_enabled());
    dropdown->set_value(0);
    EXPECT_TRUE(captionImage->get_enabled());
}

// Awake hides the template and a caption image without a sprite, and
// touches nothing else: the caption keeps its stored text.
TEST_F(UIDropdownTest, AwakeHidesTheTemplateAndAnEmptyCaptionImage)
{
    GameObject* go = MakeRect("second", 0, 0, 160, 30);
    go->Deactivate(kNormalDeactivate);
    GameObject* templ = MakeRect("template", 0, 0, 160, 90, go);
    GameObject* label = MakeRect("label", 0, 0, 100, 30, go);
    GameObject* icon = MakeRect("icon", 0, 0, 20, 20, go);
    Text* text = AddManaged<Text>(label);
    text->set_text(System::String::New("stored"));
    Image* image = AddManaged<Image>(icon);
    Dropdown* second = AddManaged<Dropdown>(go);
    second->m_Template = RectOf(templ);
    second->m_CaptionText = text;
    second->m_CaptionImage = image;
    auto* options = ro2ded::New<Dropdown::StringList>();
    options->Add(System::String::New("first"));
    second->get_options()->Add(ro2ded::New<Dropdown::OptionData>(options->get_Item(0)));

    go->Activate();
    EXPECT_FALSE(templ->IsSelfActive());
    EXPECT_FALSE(image->get_enabled());
    EXPECT_EQ("stored", text->get_text()->ToUtf8());
    EXPECT_NE(nullptr, second->m_AlphaTweenRunner);
}
} // namespace ui_dropdown_tests
