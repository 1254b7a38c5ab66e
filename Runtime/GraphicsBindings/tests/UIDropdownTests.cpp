// The dropdown's data: the clamped value with its change event, the caption
// refresh from the selected option and the option-list operations.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/GraphicsBindings/tests/UITestWorld.h"
#include "managed/engine/Canvas.h"
#include "managed/engine/UI/Button.h"
#include "managed/engine/UI/Dropdown.h"
#include "managed/engine/UI/EventSystems/EventData.h"
#include "managed/engine/UI/EventSystems/ExecuteEvents.h"
#include "managed/engine/UI/GraphicRaycaster.h"
#include "managed/engine/UI/Image.h"
#include "managed/engine/UI/Text.h"
#include "managed/engine/UI/Toggle.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedMemberTable.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptFramesWorld.h"
#include "tests/support/ScriptedClock.h"

namespace ui_dropdown_tests
{
using DazazEngine::UI::Dropdown;
using DazazEngine::UI::Image;
using DazazEngine::UI::Text;

// Runs a managed dropdown through its value, its caption, its template and its open list, partly
// through public operations and partly by setting its fields directly. The fixtures build on one
// another: the base makes a control and records its change event, the next hangs a template below
// it, and the last adds a clock and a script world so that fades can elapse. Options and a checked
// template lead to the list that Show copies, and a pick, a cancel or the blocker closes that list
// again. Tests that leave a list or blocker behind destroy it themselves.
class UIDropdownTest : public UIWorldTest
{
public:
    void SetUp() override
    {
        UIWorldTest::SetUp();
        heard.clear();
        GameObject* go = MakeRect("dropdown", 0, 0, 160, 30);
        AddManaged<Image>(go);
        dropdown = AddManaged<Dropdown>(go);
        // The listener writes into the fixture through the captured pointer, so a test sees the
        // reported values in order, and an empty vector means that nothing was reported.
        dropdown->get_onValueChanged()->AddListener(
            DazazEngine::Events::EventActionOf<int32_t>::FromLambda([this](int32_t v) { heard.push_back(v); }));
        // The label and the icon are made here but not handed to the dropdown. A test that wants
        // them refreshed assigns them with set_captionText or set_captionImage.
        caption = AddManaged<Text>(MakeRect("label", 0, 0, 100, 30, go));
        captionImage = AddManaged<Image>(MakeRect("icon", 0, 0, 20, 20, go));
    }
    void AddTexts(std::vector<const char*> texts)
    {
        auto* list = ro2ded::New<Dropdown::StringList>();
        for (const char* t : texts)
            list->Add(System::String::New(t));
        // Adding options also refreshes an assigned caption, so a test that sets the caption text
        // first sees option 0 without touching the value.
        dropdown->AddStringOptions(list);
    }
    std::string Caption() { return caption->get_text()->ToUtf8(); }

    Dropdown* dropdown = nullptr;
    Text* caption = nullptr;
    Image* captionImage = nullptr;
    // Values from the change event since the last clear. Tests clear it just before the step they
    // measure.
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
    // The rows run in order on one dropdown, and each starts from the value the row before it
    // stored. With three options the range is 0 to 2, so 10 is stored as 2 and -3 as 0. The second
    // row is a no-change case just because the first one left 2 behind.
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
        // The event carries the clamped value, not the requested one: setting 10 reports 2.
        EXPECT_EQ(c.heard, heard) << c.set;
        EXPECT_EQ(c.caption, Caption()) << c.set;
    }
}

// A script that set the change event to null gets the managed error when
// the value changes; the value and the caption are set first.
TEST_F(UIDropdownTest, AValueChangeWithoutAChangeEventRaisesNullReference)
{
    dropdown->set_captionText(caption);
    AddTexts({"red", "green"});
    dropdown->set_onValueChanged(nullptr);
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([&] { dropdown->set_value(1); }).className);
    EXPECT_EQ(1, dropdown->get_value());
    EXPECT_EQ("green", Caption());
}

// A script that hands the dropdown a whole new option list through the class
// record sees the caption show the current option of that list.
TEST_F(UIDropdownTest, ANewOptionListSetByAScriptShowsInTheCaption)
{
    dropdown->set_captionText(caption);
    AddTexts({"red", "green"});
    // The value moves off 0 so that the caption can tell a kept index from a reset one: index 1 is
    // "south" in the new list, where a reset would show "north".
    dropdown->set_value(1);
    auto* options = ro2ded::New<Dropdown::OptionList>();
    for (const char* text : {"north", "south", "east"})
        options->Add(ro2ded::New<Dropdown::OptionData>(System::String::New(text)));
    RuntimeClass* klass = managed_member_table::ClassNamed("DazazEngine.UI.Dropdown");
    ASSERT_NE(nullptr, klass);
    std::string raised;
    // The setter is found by name and called through the runtime's member table, the way a script
    // reaches it, instead of as a C++ call. The error text, if there is one, comes back in raised.
    managed_member_table::Call(managed_member_table::FindMember(klass, "set_options"),
                               reinterpret_cast<Ro2DedObject*>(dropdown), &raised,
                               {reinterpret_cast<Ro2DedObject*>(options)});
    EXPECT_EQ("", raised);
    // The pointers are compared, so the dropdown must hold the very list it was given and not a
    // copy of its options.
    EXPECT_EQ(options, dropdown->get_options());
    EXPECT_EQ("south", Caption());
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
    // Zero differs from the stored 2, yet with no options there is no range to clamp into: the
    // call is ignored and reports nothing.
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
    // Overwriting the caption by hand makes the refresh visible. Without one, "stale" would still
    // be there after the empty list is added.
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
    // The second option is a null sprite, which gives the test one option with a picture and one
    // without.
    sprites->Add(nullptr);
    dropdown->AddSpriteOptions(sprites);

    // Assigning the image refreshes it at once, so the sprite of option 0 shows before the value
    // has changed.
    dropdown->set_captionImage(captionImage);
    EXPECT_EQ(sprite, captionImage->get_sprite());
    EXPECT_TRUE(captionImage->get_enabled());
    dropdown->set_value(1);
    EXPECT_EQ(nullptr, captionImage->get_sprite());
    // The image component is switched off as well as emptied, and going back to option 0 below has
    // to switch it on again.
    EXPECT_FALSE(captionImage->get_enabled());
    dropdown->set_value(0);
    EXPECT_TRUE(captionImage->get_enabled());
}

// Awake hides the template and a caption image without a sprite, and
// touches nothing else: the caption keeps its stored text.
TEST_F(UIDropdownTest, AwakeHidesTheTemplateAndAnEmptyCaptionImage)
{
    GameObject* go = MakeRect("second", 0, 0, 160, 30);
    // The object is inactive before the dropdown is added, which holds Awake back until Activate
    // below. By then the template, caption and image fields are filled in, and Awake has something
    // to work on.
    go->Deactivate(kNormalDeactivate);
    GameObject* templ = MakeRect("template", 0, 0, 160, 90, go);
    GameObject* label = MakeRect("label", 0, 0, 100, 30, go);
    GameObject* icon = MakeRect("icon", 0, 0, 20, 20, go);
    Text* text = AddManaged<Text>(label);
    text->set_text(System::String::New("stored"));
    Image* image = AddManaged<Image>(icon);
    Dropdown* second = AddManaged<Dropdown>(go);
    // The fields are written directly because the setters refresh the caption. A refresh here
    // would replace "stored" with "first" and hide whether Awake itself leaves the text alone.
    second->m_Template = RectOf(templ);
    second->m_CaptionText = text;
    second->m_CaptionImage = image;
    auto* options = ro2ded::New<Dropdown::StringList>();
    options->Add(System::String::New("first"));
    // The option goes straight into the list, past the Add operations and the refresh that they
    // bring.
    second->get_options()->Add(ro2ded::New<Dropdown::OptionData>(options->get_Item(0)));

    go->Activate();
    EXPECT_FALSE(templ->IsSelfActive());
    EXPECT_FALSE(image->get_enabled());
    EXPECT_EQ("stored", text->get_text()->ToUtf8());
    EXPECT_NE(nullptr, second->m_AlphaTweenRunner);
}

// A template under the dropdown: template > content > item (a toggle) >
// item label; the dropdown's item text is that label. Managed fields are
// stored, so that Show's copies of the template keep their references.
class UIDropdownTemplateTest : public UIDropdownTest
{
public:
    void SetUp() override
    {
        UIDropdownTest::SetUp();
        // Made before the template's components are added, and released in TearDown after the base
        // has torn down its objects, so it covers their whole life.
        serialization = std::make_unique<ui_test_world::ManagedFieldSerialization>();
        // The managed wrapper keeps its engine object in m_CachedPtr. The native pointer is needed
        // here because MakeRect takes a native parent.
        GameObject* go = static_cast<GameObject*>(dropdown->get_gameObject()->m_CachedPtr.m_value);
        templ = MakeRect("template", 0, -30, 160, 90, go);
        content = MakeRect("content", 0, 0, 160, 90, templ);
        item = MakeRect("item", 0, 0, 160, 20, content);
        toggle = AddManaged<DazazEngine::UI::Toggle>(item);
        itemLabel = AddManaged<Text>(MakeRect("item label", 0, 0, 100, 20, item));
        // Stored directly, so nothing checks the template yet. The check happens when a test calls
        // SetupTemplate or Show, which leaves room to break the template first.
        dropdown->m_Template = RectOf(templ);
        dropdown->m_ItemText = itemLabel;
    }
    // Goes from an engine object to its managed wrapper, the opposite way to reading m_CachedPtr.
    static DazazEngine::GameObject* Managed(GameObject* go)
    {
        return static_cast<DazazEngine::GameObject*>(GetScriptingWrapper(go));
    }
    // A public way to MakeRect for code that holds the fixture by reference, as the template
    // breakers below do.
    GameObject* ChildRect(const char* name, float x, float y, float w, float h, GameObject* parent)
    {
        return MakeRect(name, x, y, w, h, parent);
    }
    void TearDown() override
    {
        UIDropdownTest::TearDown();
        serialization.reset();
    }
    std::unique_ptr<ui_test_world::ManagedFieldSerialization> serialization;
    GameObject* templ = nullptr;
    GameObject* content = nullptr;
    GameObject* item = nullptr;
    DazazEngine::UI::Toggle* toggle = nullptr;
    Text* itemLabel = nullptr;
};

TEST_F(UIDropdownTemplateTest, AValidTemplateIsPreparedOnceAndLeftHidden)
{
    dropdown->SetupTemplate();
    EXPECT_TRUE(dropdown->validTemplate);
    EXPECT_FALSE(templ->IsSelfActive());
    // Setup adds this component to the object that carries the toggle and fills in its references.
    // Show's copies bring it along, which is how an item in an open list knows its own toggle and
    // text.
    auto* dropdownItem = Managed(item)->GetComponent<Dropdown::DropdownItem>();
    ASSERT_NE(nullptr, dropdownItem);
    EXPECT_EQ(toggle, dropdownItem->get_toggle());
    EXPECT_EQ(itemLabel, dropdownItem->get_text());
    // The fixture never assigns m_ItemImage. An item without an image is valid, and its reference
    // stays null.
    EXPECT_EQ(nullptr, dropdownItem->get_image());
    EXPECT_EQ(RectOf(item), dropdownItem->get_rectTransform());
    auto* listCanvas = Managed(templ)->GetComponent<DazazEngine::Canvas>();
    ASSERT_NE(nullptr, listCanvas);
    // The list gets a canvas that sorts on its own, at order 30000, instead of following the order
    // of the canvas around it.
    EXPECT_TRUE(listCanvas->get_overrideSorting());
    EXPECT_EQ(30000, listCanvas->get_sortingOrder());
    EXPECT_NE(nullptr, Managed(templ)->GetComponent<DazazEngine::UI::GraphicRaycaster>());
    // The group is what the fade works on: ListAlpha in the frames fixture reads its alpha from
    // the copied list.
    EXPECT_NE(nullptr, Managed(templ)->GetComponent<DazazEngine::CanvasGroup>());
}

// One way to spoil a valid template, with a piece of the error text that SetupTemplate must log
// for it.
struct BrokenTemplate
{
    const char* what;
    // Takes the fixture as an argument because the parameter values are built before a fixture
    // object exists.
    void (*breakIt)(UIDropdownTemplateTest& t);
    const char* error;
};

// Holds the functions that spoil the template, one requirement each. The template fixture has
// already built a valid one when they run, so the logged error can be traced to that single
// change.
class UIDropdownBrokenTemplateTest : public UIDropdownTemplateTest, public ::testing::WithParamInterface<BrokenTemplate>
{
public:
    static void NoTemplate(UIDropdownTemplateTest& t) { t.dropdown->m_Template = nullptr; }
    // The toggle component stays on the item. Making the item inactive is enough for the check to
    // find no toggle.
    static void NoToggle(UIDropdownTemplateTest& t) { t.item->Deactivate(kNormalDeactivate); }
    static void ToggleOnTemplate(UIDropdownTemplateTest& t)
    {
        // The item's toggle is put out of reach first; otherwise the check would find it and pass.
        // What remains is a toggle on the template itself, which does not count as one on a child.
        NoToggle(t);
        AddManaged<DazazEngine::UI::Toggle>(t.templ);
    }
    static void TextBesideItem(UIDropdownTemplateTest& t)
    {
        // The new label is a child of the content, so it stands next to the item and not on or
        // below it. It is still inside the template, which shows that being in the template is not
        // enough.
        t.dropdown->m_ItemText = AddManaged<Text>(t.ChildRect("x", 0, 0, 5, 5, t.content));
    }
    static void ImageBesideItem(UIDropdownTemplateTest& t)
    {
        t.dropdown->m_ItemImage = AddManaged<Image>(t.ChildRect("y", 0, 0, 5, 5, t.content));
    }
};

TEST_P(UIDropdownBrokenTemplateTest, LogsItsOwnErrorAndHidesTheTemplate)
{
    const BrokenTemplate& c = GetParam();
    c.breakIt(*this);
    LogCapture log;
    dropdown->SetupTemplate();
    EXPECT_FALSE(dropdown->validTemplate);
    // The first case clears m_Template, and the dropdown then has no object to hide. In the other
    // cases it must end up inactive.
    if (dropdown->m_Template != nullptr)
    {
        EXPECT_FALSE(templ->IsSelfActive());
    }
    int errors = 0;
    for (const auto& m : log.messages)
        if (m.type == kLogTypeError)
        {
            ++errors;
            EXPECT_NE(std::string::npos, m.text.find(c.error)) << m.text;
        }
    // Errors of all kinds are counted, not just the expected one, so a template that fails one
    // check must not go on to report a second.
    EXPECT_EQ(1, errors);
    // A failed check leaves the item as it was: the component that setup adds to a valid item is
    // missing.
    EXPECT_EQ(nullptr, Managed(item)->GetComponent<Dropdown::DropdownItem>());
}

// The cases are named by index, "0" to "4", because test names may not contain the spaces found in
// the descriptions. A missing toggle and a toggle on the template share one message, since both
// leave no child with a toggle.
INSTANTIATE_TEST_SUITE_P(
    Requirements, UIDropdownBrokenTemplateTest,
    ::testing::Values(BrokenTemplate{"no template", &UIDropdownBrokenTemplateTest::NoTemplate,
                                     "The dropdown template is not assigned."},
                      BrokenTemplate{"no toggle", &UIDropdownBrokenTemplateTest::NoToggle,
                                     "The template must have a child GameObject with a Toggle"},
                      BrokenTemplate{"toggle on the template", &UIDropdownBrokenTemplateTest::ToggleOnTemplate,
                                     "The template must have a child GameObject with a Toggle"},
                      BrokenTemplate{"item text beside the item", &UIDropdownBrokenTemplateTest::TextBesideItem,
                                     "The Item Text must be on the item GameObject"},
                      BrokenTemplate{"item image beside the item", &UIDropdownBrokenTemplateTest::ImageBesideItem,
                                     "The Item Image must be on the item GameObject"}),
    [](const ::testing::TestParamInfo<BrokenTemplate>& info) { return std::to_string(info.index); });

TEST_F(UIDropdownTemplateTest, GetOrAddComponentKeepsALiveComponentAndReplacesADestroyedOne)
{
    DazazEngine::GameObject* go = Managed(templ);
    auto* group = Dropdown::GetOrAddComponent<DazazEngine::CanvasGroup>(go);
    ASSERT_NE(nullptr, group);
    EXPECT_EQ(group, Dropdown::GetOrAddComponent<DazazEngine::CanvasGroup>(go));
    // The C++ pointer stays non-null after this, so a plain null test would hand the dead
    // component back. GetOrAddComponent has to ask whether the object is alive, as ObjectToBool
    // does below.
    DazazEngine::Object::ObjectDestroyImmediate(group);
    auto* fresh = Dropdown::GetOrAddComponent<DazazEngine::CanvasGroup>(go);
    ASSERT_TRUE(DazazEngine::Object::ObjectToBool(fresh));
    EXPECT_NE(group, fresh);
    EXPECT_EQ("System.NullReferenceException",
              ManagedRaiseOf([&] { Dropdown::GetOrAddComponent<DazazEngine::CanvasGroup>(nullptr); }).className);
}
// Show refuses a control that cannot take input or whose template does
// not pass its check; nothing is built and Hide has nothing to close.
TEST_F(UIDropdownTemplateTest, ShowOpensNothingForAnInactiveOrBrokenControl)
{
    AddTexts({"a", "b"});
    // The template is valid at this point, so the click can be refused for one reason alone, the
    // control not being interactable.
    dropdown->set_interactable(false);
    dropdown->OnPointerClick(ro2ded::New<DazazEngine::EventSystems::PointerEventData>());
    EXPECT_EQ(nullptr, dropdown->m_Dropdown);
    EXPECT_FALSE(dropdown->validTemplate) << "the template is not checked for a refused show";

    dropdown->set_interactable(true);
    dropdown->m_Template = nullptr;
    {
        LogCapture log;
        // The event data is null here and in OnCancel below: neither handler needs it to do its
        // work.
        dropdown->OnSubmit(nullptr);
        EXPECT_EQ(1, log.CountMessages("The dropdown template is not assigned.", kLogTypeError));
    }
    EXPECT_EQ(nullptr, dropdown->m_Dropdown);
    EXPECT_EQ(nullptr, dropdown->m_Blocker);
    // Cancelling with no list open must pass quietly and leave both fields null.
    dropdown->OnCancel(nullptr);
    EXPECT_EQ(nullptr, dropdown->m_Dropdown);
    EXPECT_EQ(nullptr, dropdown->m_Blocker);
}
// A list hidden while the control is inactive goes at once (no coroutine
// runs), so that a later Show is not refused; the blocker goes either way.
TEST_F(UIDropdownTemplateTest, HidingAnInactiveDropdownRemovesItsListAtOnce)
{
    GameObject* list = MakeRect("list", 0, 0, 10, 10);
    AddManaged<Image>(list);
    GameObject* blocker = MakeRect("blocker", 0, 0, 10, 10);
    DazazEngine::GameObject* managedList = Managed(list);
    // A list made by Show gets this group from its template. This one is put together by hand, so
    // the group is added here.
    managedList->AddComponent<DazazEngine::CanvasGroup>();
    // Filling the fields directly stands in for Show: it gives Hide an open list, a blocker and
    // one item to clear without a template being involved.
    dropdown->m_Dropdown = managedList;
    dropdown->m_Blocker = Managed(blocker);
    dropdown->m_Items->Add(managedList->AddComponent<Dropdown::DropdownItem>());

    // Disabling comes before Hide so that Hide takes the path without a coroutine. On an enabled
    // control the list would stay in m_Dropdown until its fade was over.
    dropdown->set_enabled(false);
    dropdown->Hide();
    EXPECT_EQ(nullptr, dropdown->m_Dropdown);
    EXPECT_EQ(nullptr, dropdown->m_Blocker);
    EXPECT_EQ(0, dropdown->m_Items->get_Count());
}
} // namespace ui_dropdown_tests

namespace ui_dropdown_tests
{
// Show copies the template into a list with one item per option: the
// copies are live components (their scripts came along), each item shows
// its option and the selected one is on.
TEST_F(UIDropdownTemplateTest, ShowBuildsOneLiveItemPerOption)
{
    AddTexts({"a", "b", "c"});
    dropdown->set_value(1);
    dropdown->Show();
    ASSERT_NE(nullptr, dropdown->m_Dropdown);
    ASSERT_EQ(3, dropdown->m_Items->get_Count());
    const char* texts[] = {"a", "b", "c"};
    for (int32_t i = 0; i < 3; ++i)
    {
        // This local hides the fixture's member of the same name: it is the copy in the open list,
        // not the item in the template.
        Dropdown::DropdownItem* item = dropdown->m_Items->get_Item(i);
        ASSERT_TRUE(DazazEngine::Object::ObjectToBool(item)) << i;
        ASSERT_NE(nullptr, item->get_text()) << i;
        EXPECT_EQ(texts[i], item->get_text()->get_text()->ToUtf8()) << i;
        EXPECT_EQ(i == 1, item->get_toggle()->get_isOn()) << i;
    }
    // Kept aside because closing the list sets m_Blocker to null, and the clean-up at the end
    // still needs the object.
    DazazEngine::GameObject* blocker = dropdown->m_Blocker;
    ASSERT_NE(nullptr, blocker);
    // The list is a copy, so the template itself must be hidden again once Show is done with it.
    EXPECT_FALSE(templ->IsSelfActive());

    // Picking the third item sets the value once, shows it in the caption
    // and closes the list: the blocker goes, the list fades out first.
    dropdown->set_captionText(caption);
    heard.clear();
    // Turning the toggle on has the effect of a click on the item.
    dropdown->m_Items->get_Item(2)->get_toggle()->set_isOn(true);
    EXPECT_EQ(2, dropdown->get_value());
    EXPECT_EQ(std::vector<int32_t>{2}, heard);
    EXPECT_EQ("c", Caption());
    EXPECT_EQ(nullptr, dropdown->m_Blocker);
    EXPECT_NE(nullptr, dropdown->m_Dropdown) << "removed after the fade";

    // The list and the blocker are not the world's objects: they go here.
    DazazEngine::Object::ObjectDestroyImmediate(dropdown->m_Dropdown);
    // Closing may already have destroyed the blocker, so it is destroyed here just in case it is
    // still alive. Comparing the pointer with null would not tell.
    if (DazazEngine::Object::ObjectToBool(blocker))
        DazazEngine::Object::ObjectDestroyImmediate(blocker);
}
} // namespace ui_dropdown_tests
namespace ui_dropdown_tests
{
// A null option shows as an empty item, as it does in the caption; a toggle
// at the top of the hierarchy names no item and gets the managed error.
TEST_F(UIDropdownTemplateTest, ANullOptionOpensAsAnEmptyItem)
{
    AddTexts({"a", "b"});
    // The list is changed behind the dropdown's back, so no refresh runs and Show is the first to
    // meet the null option.
    dropdown->get_options()->set_Item(1, nullptr);
    dropdown->Show();
    ASSERT_NE(nullptr, dropdown->m_Dropdown);
    ASSERT_EQ(2, dropdown->m_Items->get_Count());
    Dropdown::DropdownItem* empty = dropdown->m_Items->get_Item(1);
    // The name carries the index, and with no option there is no text to add to it.
    EXPECT_EQ("Item 1", empty->get_gameObject()->get_name()->ToUtf8());
    EXPECT_EQ("", empty->get_text()->get_text()->ToUtf8());

    GameObject* loose = m_Objects.Make("loose toggle", false, false);
    loose->AddComponentInternal(CreateObject<UI::RectTransform>());
    loose->Activate();
    auto* looseToggle = AddManaged<DazazEngine::UI::Toggle>(loose);
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([&] { dropdown->OnSelectItem(looseToggle); }).className);
    DazazEngine::Object::ObjectDestroyImmediate(dropdown->m_Dropdown);
    DazazEngine::Object::ObjectDestroyImmediate(dropdown->m_Blocker);
}

// A copied subtree keeps its behaviours' scripts (a nested class among
// them) and their stored fields; references into the subtree point at the
// copies, references out of it stay.
TEST_F(UIDropdownTemplateTest, InstantiatedBehavioursKeepTheirScriptsAndPointAtTheCopies)
{
    auto* source = Managed(item)->AddComponent<Dropdown::DropdownItem>();
    // The references are mixed on purpose: the rect, the toggle and the toggle's graphic lie
    // inside the template that is copied, while the caption lies outside it.
    source->set_rectTransform(RectOf(item));
    source->set_toggle(toggle);
    source->set_text(caption);
    toggle->graphic = itemLabel;
    toggle->set_isOn(false);

    auto* copy = DazazEngine::Object::Instantiate(Managed(templ));
    // The true argument includes inactive objects in the search, so the lookups do not depend on
    // whether the copy is active.
    auto* copiedItem = copy->GetComponentInChildren<Dropdown::DropdownItem>(true);
    auto* copiedToggle = copy->GetComponentInChildren<DazazEngine::UI::Toggle>(true);
    auto* copiedLabel = copy->GetComponentInChildren<Text>(true);
    ASSERT_NE(nullptr, copiedItem);
    ASSERT_NE(nullptr, copiedToggle);
    ASSERT_NE(nullptr, copiedLabel);
    EXPECT_NE(source, copiedItem);
    EXPECT_NE(toggle, copiedToggle);
    EXPECT_EQ(copiedToggle, copiedItem->get_toggle());
    // The copied item and the copied toggle sit on one object, so the item's rect has to be that
    // object's own transform.
    EXPECT_EQ(ro2ded::Cast<DazazEngine::RectTransform>(copiedToggle->get_transform()), copiedItem->get_rectTransform());
    EXPECT_EQ(caption, copiedItem->get_text()) << "outside the copied subtree";
    EXPECT_EQ(copiedLabel, copiedToggle->graphic);
    EXPECT_FALSE(copiedToggle->get_isOn());
    DazazEngine::Object::ObjectDestroyImmediate(copy);
}
} // namespace ui_dropdown_tests

namespace ui_dropdown_tests
{
// The list opens below the control, and above it when below would cross
// the canvas edge.
TEST_F(UIDropdownTemplateTest, TheListFlipsAboveTheControlAtTheCanvasEdge)
{
    AddTexts({"a", "b"});
    // A 40 high list (two 20 high items) 30 below the control's centre.
    RectOf(templ)->set_sizeDelta(DazazEngine::Vector2{80, 40});
    RectOf(content)->set_sizeDelta(DazazEngine::Vector2{80, 40});
    RectOf(item)->set_sizeDelta(DazazEngine::Vector2{80, 20});
    const DazazEngine::Rect canvasBox = RectOf(canvasObject)->get_rect();
    // Reckoned from centres, a list placed at -30 and 40 high reaches down to -50. A canvas less
    // than 100 high would have no room for it below a centred control, and the first row would
    // flip too.
    ASSERT_GE(canvasBox.m_Height, 100.0f);
    ASSERT_GE(canvasBox.m_Width, 80.0f);
    GameObject* go = static_cast<GameObject*>(dropdown->get_gameObject()->m_CachedPtr.m_value);
    struct Case
    {
        float controlY;
        float listY;
    };
    // In a canvas whose lower edge is at -50, the second control stands at -30. A list 30 lower
    // would be at -60, past the edge, so it goes 30 above instead. The expected positions are
    // relative to the control, which is why they are -30 and 30.
    const Case cases[] = {
        {0.0f, -30.0f},                            // room below
        {canvasBox.RectGetMin().y + 20.0f, 30.0f}, // at the bottom edge: above
    };
    for (const Case& c : cases)
    {
        RectOf(go)->TransformSetLocalPosition(DazazEngine::Vector3{0, c.controlY, 0});
        dropdown->Show();
        ASSERT_NE(nullptr, dropdown->m_Dropdown) << c.controlY;
        auto* listRect = ro2ded::Cast<DazazEngine::RectTransform>(dropdown->m_Dropdown->get_transform());
        EXPECT_FLOAT_EQ(c.listY, listRect->get_anchoredPosition().y) << c.controlY;
        DazazEngine::Object::ObjectDestroyImmediate(dropdown->m_Dropdown);
        DazazEngine::Object::ObjectDestroyImmediate(dropdown->m_Blocker);
        // Destroying the objects by hand does not go through Hide, so the fields are cleared to
        // let the next row's Show start with no list open.
        dropdown->m_Dropdown = nullptr;
        dropdown->m_Blocker = nullptr;
    }
}
} // namespace ui_dropdown_tests

namespace ui_dropdown_tests
{
// A dropdown that makes its items through the base but counts them, and
// removes its list and blocker at once.
struct RecordingDropdown : Dropdown
{
    // The counters show which factories ran, and how many times. They can be read after the parts
    // themselves are gone.
    int32_t itemsMade = 0;
    int32_t itemsRemoved = 0;
    int32_t listsRemoved = 0;
    int32_t blockersRemoved = 0;
    DropdownItem* MakeItem(DropdownItem* itemTemplate)
    {
        ++itemsMade;
        // Calls the base implementation directly. Going through the create slot would lead back to
        // this override.
        return CreateItemImpl(itemTemplate);
    }
    // Counts and destroys nothing: the items are children of the list and go with it in
    // RemoveList.
    void RemoveItem(DropdownItem*) { ++itemsRemoved; }
    void RemoveList(DazazEngine::GameObject* list)
    {
        ++listsRemoved;
        DazazEngine::Object::ObjectDestroyImmediate(list);
    }
    void RemoveBlocker(DazazEngine::GameObject* blocker)
    {
        ++blockersRemoved;
        DazazEngine::Object::ObjectDestroyImmediate(blocker);
    }
    // The methods above are not C++ overrides. They take effect because they are entered in the
    // runtime class's slots here; a method left out of this table would not be called by the base
    // dropdown.
    static void DefineClass(ro2ded::ClassBuilder<RecordingDropdown>& c)
    {
        c.Name("UIDropdownTests.dll", "Tests", "RecordingDropdown")
            .Parent<Dropdown>()
            .Override(Dropdown::CreateItemSlot, &RecordingDropdown::MakeItem)
            .Override(Dropdown::DestroyItemSlot, &RecordingDropdown::RemoveItem)
            .Override(Dropdown::DestroyDropdownListSlot, &RecordingDropdown::RemoveList)
            .Override(Dropdown::DestroyBlockerSlot, &RecordingDropdown::RemoveBlocker)
            .Constructor<>();
    }
};

// A derived dropdown's own factories make and remove the list's parts.
TEST_F(UIDropdownTemplateTest, ADerivedDropdownMakesAndRemovesTheListsPartsThroughItsOverrides)
{
    auto* recording = AddManaged<RecordingDropdown>(MakeRect("recording", 0, 0, 160, 30));
    ASSERT_NE(nullptr, recording);
    // The template belongs to the fixture's dropdown and is borrowed here. This dropdown has its
    // own fields, so the template and item text must be assigned again.
    recording->m_Template = RectOf(templ);
    recording->m_ItemText = itemLabel;
    auto* texts = ro2ded::New<Dropdown::StringList>();
    for (const char* t : {"a", "b", "c"})
        texts->Add(System::String::New(t));
    recording->AddStringOptions(texts);
    recording->Show();
    ASSERT_NE(nullptr, recording->m_Dropdown);
    EXPECT_EQ(3, recording->itemsMade);
    ASSERT_NE(nullptr, recording->m_Blocker);

    // As with a plain dropdown, a disabled control drops its list at once, so the counts can be
    // checked without running frames.
    recording->set_enabled(false);
    recording->Hide();
    EXPECT_EQ(1, recording->blockersRemoved);
    EXPECT_EQ(3, recording->itemsRemoved);
    EXPECT_EQ(1, recording->listsRemoved);
    EXPECT_EQ(nullptr, recording->m_Dropdown);
}
} // namespace ui_dropdown_tests

namespace ui_dropdown_tests
{
// Handed to RegisterAssembly below as the function that defines this assembly's classes.
void DefineTestAssembly()
{
    ro2ded::DefineClasses<RecordingDropdown>();
}

// The list's fade and its removal after the fade run over script frames.
class UIDropdownFramesTest : public UIDropdownTemplateTest
{
protected:
    static void SetUpTestSuite()
    {
        UIDropdownTemplateTest::SetUpTestSuite();
        // Suite set-up can run more than once in a process, for instance when tests are repeated.
        // The flag keeps the registration to one time, while the assembly is opened on each run.
        static bool registered = false;
        if (!registered)
        {
            registered = true;
            ro2ded::RegisterAssembly("UIDropdownTests.dll", &DefineTestAssembly);
        }
        ro2ded::OpenAssembly("UIDropdownTests.dll");
    }
    void SetUp() override
    {
        UIDropdownTemplateTest::SetUp();
        // Started after the base set-up, so the control and its template exist before the first
        // script frame. The name has to match the one registered above.
        m_World.Start("UIDropdownTests.dll");
    }
    void TearDown() override
    {
        // The canvas is deactivated while the script world is still running; then the world stops,
        // and the base tears down its objects last, in the reverse of the set-up order.
        canvasObject->Deactivate(kNormalDeactivate);
        m_World.Stop();
        UIDropdownTemplateTest::TearDown();
    }
    // Runs one script frame. The clock moves first and the time manager updates from there, so
    // that scripts and coroutines run last and see the new time.
    void Frame(double seconds)
    {
        ScriptedClock::Advance(seconds);
        m_World.time->Update();
        m_World.scripts.Frame(static_cast<float>(seconds));
    }
    // Needs an open list: m_Dropdown is followed without a check, so callers make sure first that
    // it is not null.
    float ListAlpha() { return dropdown->m_Dropdown->GetComponent<DazazEngine::CanvasGroup>()->get_alpha(); }
    // Declared before the world, so it is constructed first and destroyed last, and the world has
    // the clock for its whole life.
    ScriptedClock m_Clock;
    ScriptFramesWorld m_World;
};

TEST_F(UIDropdownFramesTest, APickedListFadesOutAndGoesAfterTheFadeSoThatItOpensAgain)
{
    AddTexts({"a", "b", "c"});
    Frame(0.02);
    dropdown->Show();
    ASSERT_NE(nullptr, dropdown->m_Dropdown);
    Frame(0.05);
    // Read one frame into the opening fade, when the alpha has already left zero. Five more
    // frames, 0.30 seconds in all, must bring it to full.
    const float opening = ListAlpha();
    EXPECT_GT(opening, 0.0f);
    for (int i = 0; i < 5; ++i)
        Frame(0.05);
    EXPECT_FLOAT_EQ(1.0f, ListAlpha());

    dropdown->m_Items->get_Item(2)->get_toggle()->set_isOn(true);
    EXPECT_EQ(2, dropdown->get_value());
    ASSERT_NE(nullptr, dropdown->m_Dropdown);
    // Kept to show that the refused Show leaves this very list in place, and later that the
    // reopened list is a different object.
    DazazEngine::GameObject* closing = dropdown->m_Dropdown;
    dropdown->Show();
    EXPECT_EQ(closing, dropdown->m_Dropdown) << "refused while the list fades out";
    Frame(0.05);
    EXPECT_LT(ListAlpha(), 1.0f);
    // The bound keeps a list that never goes from hanging the test. With the frame above it allows
    // 0.35 seconds for the fade and the removal, and the loop stops as soon as the list is gone.
    for (int i = 0; i < 6 && dropdown->m_Dropdown != nullptr; ++i)
        Frame(0.05);
    EXPECT_EQ(nullptr, dropdown->m_Dropdown) << "removed once the fade is over";
    EXPECT_EQ(0, dropdown->m_Items->get_Count());

    dropdown->Show();
    ASSERT_NE(nullptr, dropdown->m_Dropdown);
    EXPECT_NE(closing, dropdown->m_Dropdown);
    // The pick outlives its list: the value is still 2, so the new list opens with its third item
    // on.
    EXPECT_TRUE(dropdown->m_Items->get_Item(2)->get_toggle()->get_isOn());
    DazazEngine::Object::ObjectDestroyImmediate(dropdown->m_Dropdown);
    DazazEngine::Object::ObjectDestroyImmediate(dropdown->m_Blocker);
    if (DazazEngine::Object::ObjectToBool(closing))
        DazazEngine::Object::ObjectDestroyImmediate(closing);
}
} // namespace ui_dropdown_tests

namespace ui_dropdown_tests
{
// A cancel sent by the event system to an item of an open list closes the
// list as a pick does (the blocker at once, the list after its fade) and
// keeps the value.
TEST_F(UIDropdownFramesTest, ACancelOnAnItemClosesTheListAndKeepsTheValue)
{
    using DazazEngine::EventSystems::BaseEventData;
    using DazazEngine::EventSystems::ExecuteEvents;
    AddTexts({"a", "b", "c"});
    dropdown->set_value(1);
    Frame(0.02);
    dropdown->Show();
    ASSERT_NE(nullptr, dropdown->m_Dropdown);
    for (int i = 0; i < 6; ++i)
        Frame(0.05);
    // The opening fade has to be finished first, so that the cancel starts from a fully shown
    // list.
    ASSERT_FLOAT_EQ(1.0f, ListAlpha());
    heard.clear();
    // The event goes to the third item while the value is 1. If a cancel were taken as a pick, the
    // value would become 2 and be reported, and the checks below would see it.
    ExecuteEvents::Execute(dropdown->m_Items->get_Item(2)->get_gameObject(), ro2ded::New<BaseEventData>(),
                           ExecuteEvents::get_cancelHandler());
    EXPECT_EQ(nullptr, dropdown->m_Blocker);
    EXPECT_EQ(1, dropdown->get_value());
    EXPECT_TRUE(heard.empty());
    for (int i = 0; i < 8 && dropdown->m_Dropdown != nullptr; ++i)
        Frame(0.05);
    EXPECT_EQ(nullptr, dropdown->m_Dropdown) << "removed once the fade is over";
}
} // namespace ui_dropdown_tests

namespace ui_dropdown_tests
{
// An object deactivated while its list fades out stops the removal's
// coroutine: the list goes with the deactivation, and opens anew after it.
TEST_F(UIDropdownFramesTest, AListFadingOutWhenItsObjectIsDeactivatedGoesAtOnce)
{
    AddTexts({"a", "b", "c"});
    Frame(0.02);
    dropdown->Show();
    for (int i = 0; i < 5; ++i)
        Frame(0.05);
    dropdown->m_Items->get_Item(2)->get_toggle()->set_isOn(true);
    // One frame of 0.05 seconds starts the closing fade but does not finish it, so the
    // deactivation below meets a list on its way out.
    Frame(0.05);
    DazazEngine::GameObject* closing = dropdown->m_Dropdown;
    ASSERT_NE(nullptr, closing);
    dropdown->get_gameObject()->SetActive(false);
    EXPECT_EQ(nullptr, dropdown->m_Dropdown);
    // The items are cleared along with the list; left behind, they would mix with those of the
    // list opened next.
    EXPECT_EQ(0, dropdown->m_Items->get_Count());
    dropdown->get_gameObject()->SetActive(true);
    Frame(0.05);
    dropdown->Show();
    ASSERT_NE(nullptr, dropdown->m_Dropdown);
    EXPECT_NE(closing, dropdown->m_Dropdown);
    DazazEngine::Object::ObjectDestroyImmediate(dropdown->m_Dropdown);
    DazazEngine::Object::ObjectDestroyImmediate(dropdown->m_Blocker);
    if (DazazEngine::Object::ObjectToBool(closing))
        DazazEngine::Object::ObjectDestroyImmediate(closing);
}

// A control disabled while its list fades out keeps its coroutines: the
// removal that outlives the fading list leaves a list shown since alone.
TEST_F(UIDropdownFramesTest, ARemovalThatOutlivesItsListLeavesANewListAlone)
{
    AddTexts({"a", "b", "c"});
    Frame(0.02);
    dropdown->Show();
    for (int i = 0; i < 5; ++i)
        Frame(0.05);
    dropdown->m_Items->get_Item(1)->get_toggle()->set_isOn(true);
    // A short frame leaves most of the removal's wait still to come, so it falls due after the new
    // list has opened.
    Frame(0.02);
    DazazEngine::GameObject* closing = dropdown->m_Dropdown;
    ASSERT_NE(nullptr, closing);
    dropdown->set_enabled(false);
    // Disabling takes the fading list away at once, although the coroutine that was to remove it
    // is still waiting.
    EXPECT_EQ(nullptr, dropdown->m_Dropdown);
    dropdown->set_enabled(true);
    dropdown->Show();
    DazazEngine::GameObject* shown = dropdown->m_Dropdown;
    ASSERT_NE(nullptr, shown);
    // Eight frames make 0.40 seconds, more than the 0.35 the fade test allows from pick to
    // removal, so the old removal has come due by the end of the loop.
    for (int i = 0; i < 8; ++i)
        Frame(0.05);
    EXPECT_EQ(shown, dropdown->m_Dropdown) << "the old removal took the new list";
    // The waiting removal must not empty the item list either, as that now belongs to the new
    // list.
    EXPECT_EQ(3, dropdown->m_Items->get_Count());
    DazazEngine::Object::ObjectDestroyImmediate(dropdown->m_Dropdown);
    DazazEngine::Object::ObjectDestroyImmediate(dropdown->m_Blocker);
    if (DazazEngine::Object::ObjectToBool(closing))
        DazazEngine::Object::ObjectDestroyImmediate(closing);
}

// Deactivated while open, the list stays with its blocker, which closes it.
TEST_F(UIDropdownFramesTest, AnOpenListKeepsItsBlockerWhenItsObjectIsDeactivated)
{
    AddTexts({"a", "b"});
    Frame(0.02);
    dropdown->Show();
    ASSERT_NE(nullptr, dropdown->m_Dropdown);
    DazazEngine::GameObject* blocker = dropdown->m_Blocker;
    ASSERT_NE(nullptr, blocker);
    // No fade is under way here, unlike in the two tests before: an open list is kept on
    // deactivation, a fading one is dropped.
    dropdown->get_gameObject()->SetActive(false);
    EXPECT_NE(nullptr, dropdown->m_Dropdown);
    EXPECT_EQ(blocker, dropdown->m_Blocker);
    // Invoking the click event stands in for a click on the blocker. The control is inactive, so
    // no coroutine can run the fade, and the list and blocker are gone when the call returns.
    blocker->GetComponent<DazazEngine::UI::Button>()->get_onClick()->Invoke();
    EXPECT_EQ(nullptr, dropdown->m_Dropdown);
    EXPECT_EQ(nullptr, dropdown->m_Blocker);
    dropdown->get_gameObject()->SetActive(true);
    if (DazazEngine::Object::ObjectToBool(blocker))
        DazazEngine::Object::ObjectDestroyImmediate(blocker);
}
} // namespace ui_dropdown_tests
