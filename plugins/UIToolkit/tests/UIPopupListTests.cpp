// Popup lists: a choice reported while `value` holds it and every time, a
// nested choice that does not re-enter, item data by first occurrence,
// removal from lists of different lengths, the font forms, and a label that
// shows the choice.

#include <gtest/gtest.h>

#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/tests/Physics2DSettingsInSlot.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Physics2D.h"
#include "managed/engine/PhysicsComponents.h"
#include "managed/engine/Texture.h"
#include "managed/engine/Time.h"
#include "plugins/UIToolkit/TweenColor.h"
#include "plugins/UIToolkit/TweenPosition.h"
#include "plugins/UIToolkit/TweenScale.h"
#include "plugins/UIToolkit/UIAtlas.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIEventListener.h"
#include "plugins/UIToolkit/UIFont.h"
#include "plugins/UIToolkit/UILabel.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIPlaySound.h"
#include "plugins/UIToolkit/UIPopupList.h"
#include "plugins/UIToolkit/UISprite.h"
#include "plugins/UIToolkit/UIText.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIWidget.h"
#include "plugins/UIToolkit/tests/RecordingAudio.h"
#include "plugins/UIToolkit/tests/ToolkitClockTest.h"
#include "plugins/UIToolkit/tests/UITextTestSupport.h"
#include "plugins/UIToolkit/tests/UIToolkitTestSupport.h"

namespace ui_popup_list_tests
{
using namespace uitoolkit_test_support;

// Logs what a change callback sees: the value of the list published as UIPopupList::current, or
// "null" if there is no such list or it holds no value. With nest set, the callback also makes a
// choice of its own, which tests re-entry.
struct PopupProbe : DazazEngine::MonoBehaviour
{
    // Shared by all probes, so with two listeners the first one called makes the nested choice and
    // the second finds the flag already down.
    static inline bool nest = false;
    void Changed()
    {
        UIPopupList* p = UIPopupList::current;
        System::String* v = p == nullptr ? nullptr : p->get_value();
        CallLog().push_back(v == nullptr ? "null" : ro2ded::ToUtf8(v));
        if (nest && p != nullptr)
        {
            // Lowered before the nested choice. If set_value did call back into this method, a
            // flag still up would make it nest again without end.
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

class PopupListTest : public ToolkitClockTest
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
        ToolkitClockTest::SetUp();
        // The published list and the open drop-down are static and would carry over from one test
        // to the next, as would the probe's flag and the shared call log.
        UIPopupList::ForgetStatics();
        PopupProbe::nest = false;
        CallLog().clear();
    }
    void TearDown() override
    {
        UIPopupList::ForgetStatics();
        ToolkitClockTest::TearDown();
    }
    // Each listener is a separate probe on the list's own object, so one choice writes as many log
    // entries as there are listeners. Tests that do not look at the log pass 0.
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
    // The same choice again is still reported: a choice is an event here and is not compared with
    // the one before, hence "a,a".
    p->Set(Text("a"), true);
    EXPECT_EQ("a,a", JoinedLog());
    // The value is held for the length of the callbacks and dropped afterwards, so code that wants
    // the choice has to read it inside a callback.
    EXPECT_EQ(nullptr, p->get_value());
    EXPECT_EQ(nullptr, UIPopupList::current);
    CallLog().clear();
    // Two choices that must stay silent: a null one even though notification is asked for, and a
    // real one with notification turned off.
    p->Set(nullptr, true);
    p->Set(Text("quiet"), false);
    EXPECT_EQ("", JoinedLog());
    EXPECT_EQ(nullptr, p->get_value());
}

TEST_F(PopupListTest, AChoiceMadeInsideACallbackDoesNotReenterAndLaterCallbacksReadNull)
{
    UIPopupList* p = Popup(2);
    PopupProbe::nest = true;
    // The first probe logs "outer" and then chooses "nested". That choice starts no callbacks of
    // its own but leaves the value empty, so the second probe, still in the outer round, logs
    // "null".
    p->Set(Text("outer"), true);
    EXPECT_EQ("outer,null", JoinedLog());
    // The mark has to be down once the outer choice returns, although a nested choice ran while it
    // was up.
    EXPECT_FALSE(p->mExecuting);
}

TEST_F(PopupListTest, DataComesFromTheFirstOccurrenceAndRemovalCopesWithListsOfDifferentLengths)
{
    UIPopupList* p = Popup(0);
    System::Object* one = Text("one");
    p->AddItemWithData(Text("x"), one);
    // "x" is now in the list twice, first with data and then without. AddItem keeps the lists
    // level by adding an empty data entry, so both hold three entries after "y".
    p->AddItem(Text("x"));
    p->AddItem(Text("y"));
    p->mSelectedItem = Text("x");
    // Data is looked up by the index of the first matching text, so the second "x" and its empty
    // entry are not reached.
    EXPECT_EQ(one, p->get_data());
    p->mSelectedItem = Text("y");
    EXPECT_EQ(nullptr, p->get_data());
    p->RemoveItem(Text("absent"));
    EXPECT_EQ(3, p->items->get_Count());

    // A script added an item without data: the data list is shorter.
    p->items->Add(Text("z"));
    // "z" has index 3 while the data list ends at index 2. The lookup has to give null and not
    // read past the end.
    p->mSelectedItem = Text("z");
    EXPECT_EQ(nullptr, p->get_data());
    // Removing index 3 takes "z" from the items and leaves the shorter data list alone, so both
    // are level at three again.
    p->RemoveItem(Text("z"));
    EXPECT_EQ(3, p->items->get_Count());
    EXPECT_EQ(3, p->itemData->get_Count());
    // Now the other way round: four data entries against three items.
    p->itemData->Add(Text("extra"));
    // The entry at index 3 has no item beside it. It goes from the data list, and the items stay
    // at three.
    p->RemoveItemByData(p->itemData->get_Item(3));
    EXPECT_EQ(3, p->items->get_Count());
    EXPECT_EQ(3, p->itemData->get_Count());
    // This entry sits at index 0 of both lists, so the first "x" goes with its data and the second
    // "x" stays.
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
    // The scale is the list's size over the bitmap font's own size, 16 / 32 = 0.5, while the
    // active size keeps reporting the font's 32.
    p->fontSize = 16;
    EXPECT_FLOAT_EQ(0.5f, p->get_activeFontScale());
    EXPECT_EQ(32, p->get_activeFontSize());
    // Set by hand so that the refused assignment below can be seen to leave this field alone as
    // well.
    p->legacyFont = font;
    p->set_currentFont(ro2ded::New<DazazEngine::Texture2D>(2, 2));
    EXPECT_EQ(font, p->bitmapFont);
    EXPECT_EQ(font, p->legacyFont) << "a texture changes nothing";
}

// Scripts and managed callers name the single-callback type by its own name.
TEST_F(PopupListTest, TheSelectionCallbackTypeIsNestedUnderItsOwnName)
{
    const RuntimeClass* nested = ro2ded::GetNestedClass(ro2ded::ClassOf<UIPopupList>(), "SelectionCallback");
    // The lookup through the outer class and the type's own class pointer must give one and the
    // same class, or delegates made through the two would differ in type.
    EXPECT_EQ(ro2ded::ClassOf<UIPopupList::SelectionCallback>(), nested);
    EXPECT_STREQ("UIPopupList+SelectionCallback",
                 ro2ded::GetClassFullName(ro2ded::ClassOf<UIPopupList::SelectionCallback>()));
}

// An older stored text scale becomes a font size once; a damaged one far
// beyond any size saturates instead of wrapping round to a negative size.
TEST_F(PopupListTest, AnOlderTextScaleBecomesTheFontSizeOnce)
{
    // The font size is the scale times the font's 32 units. 0.75 gives 24; 0.515625 gives exactly
    // 16.5 and becomes 16; 1e10 in either direction lies beyond int32_t and stops at its limits.
    struct Case
    {
        float scale;
        int32_t fontSize;
    };
    const Case cases[] = {{0.75f, 24}, {0.5f + 1.0f / 64.0f, 16}, {1e10f, INT32_MAX}, {-1e10f, INT32_MIN}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scale);
        UIPopupList* p = Popup(0);
        UIFont* font = Add<UIFont>(MakeObject("font"));
        font->get_fontData()->charSize = 32;
        p->bitmapFont = font;
        p->legacyTextScale = c.scale;
        p->OnEnable();
        EXPECT_EQ(c.fontSize, p->fontSize);
        // The old scale is cleared together with the conversion, so a later enabling does not find
        // it and overwrite a font size set since.
        EXPECT_EQ(0.0f, p->legacyTextScale);
    }
}

TEST_F(PopupListTest, ALabelShowsTheChoiceOfTheReportingList)
{
    UIPopupList* p = Popup(0);
    UILabel* label = Add<UILabel>(MakeObject("label"));
    p->legacyTextLabel = label;
    // Start takes the label over and empties the field; choices made from then on reach the label.
    p->Start();
    EXPECT_EQ(nullptr, p->legacyTextLabel);
    p->set_value(Text("shown"));
    // The label keeps the text although the list's own value is null again once set_value returns.
    EXPECT_EQ("shown", ro2ded::ToUtf8(label->get_text()));
}

// The drop-down: built under the list's panel with one label per item, the
// first highlighted, a choice made on the item's press, closed on a lost
// selection, and never left half-built without a background.
class DropDownTest : public PopupListTest
{
protected:
    void SetUp() override
    {
        PopupListTest::SetUp();
        UICamera::ForgetStatics();
        UIText::ResetStatics();
        m_Font = Add<UIFont>(MakeObject("font"));
        ui_text_test_support::FillMonospace(m_Font->get_fontData());
        m_Atlas = Add<UIAtlas>(MakeObject("atlas"));
        // Two 8 x 8 sprite records under the names that Opened gives to the list, so background
        // and highlight can be looked up in the atlas.
        for (const char* name : {"bg", "hl"})
        {
            UISpriteData* data = ro2ded::New<UISpriteData>();
            data->name = Text(name);
            data->width = data->height = 8;
            m_Atlas->get_spriteRecords()->Add(data);
        }
        m_Panel = Add<UIPanel>(MakeObject("panel"));
    }
    void TearDown() override
    {
        // Close finds the open drop-down through the static fields, so it has to run before the
        // base TearDown forgets them.
        UIPopupList::Close();
        UICamera::ForgetStatics();
        UIText::ResetStatics();
        PopupListTest::TearDown();
    }
    // Makes a list of three items under the panel and shows it. Without a background neither the
    // atlas nor the sprite names are set; without animation the parts stand in their final places
    // as soon as Show returns, so positions can be checked directly.
    UIPopupList* Opened(bool withBackground = true, bool animated = false)
    {
        UIPopupList* p = Popup();
        // Show hangs the drop-down under the panel above the list, so the list needs its parent
        // before Show is called.
        p->get_transform()->TransformSetParent(m_Panel->get_transform());
        p->bitmapFont = m_Font;
        p->isAnimated = animated;
        if (withBackground)
        {
            p->set_atlas(m_Atlas);
            p->backgroundSprite = Text("bg");
            p->highlightSprite = Text("hl");
        }
        for (const char* item : {"one", "two", "three"})
            p->AddItem(Text(item));
        p->Show();
        return p;
    }
    UIFont* m_Font = nullptr;
    UIAtlas* m_Atlas = nullptr;
    UIPanel* m_Panel = nullptr;
};

TEST_F(DropDownTest, ShowBuildsOneLabelPerItemUnderThePanelWithTheFirstHighlighted)
{
    UIPopupList* p = Opened();
    ASSERT_NE(nullptr, UIPopupList::mChild);
    // While a drop-down is open its list stays published as current. Tests use this, together with
    // mChild, to tell open from closed.
    EXPECT_EQ(p, UIPopupList::current);
    EXPECT_TRUE(UIPopupList::get_isOpen());
    EXPECT_EQ(m_Panel->get_transform(), UIPopupList::mChild->get_transform()->TransformGetParent());
    ASSERT_EQ(3, p->mLabelList->get_Count());
    EXPECT_EQ("two", ro2ded::ToUtf8(p->mLabelList->get_Item(1)->get_text()));
    EXPECT_EQ(p->mLabelList->get_Item(0), p->mHighlightedLabel);
    // The list's own object is selected, not an item, so key moves and a lost selection arrive at
    // the list's OnNavigate and OnSelect.
    EXPECT_EQ(p->get_gameObject(), UICamera::get_selectionTarget());
    const float y0 = p->mLabelList->get_Item(0)->get_transform()->TransformGetLocalPosition().y;
    const float y1 = p->mLabelList->get_Item(1)->get_transform()->TransformGetLocalPosition().y;
    EXPECT_LT(y1, y0) << "items run downwards";
    // A coordinate that equals its own rounded value has no fraction.
    const DazazEngine::Vector3 at = UIPopupList::mChild->get_transform()->TransformGetLocalPosition();
    EXPECT_EQ(std::nearbyint(at.x), at.x);
    EXPECT_EQ(std::nearbyint(at.y), at.y) << "the drop-down sits on whole units";
}

TEST_F(DropDownTest, PressingTheSecondItemReportsItAndCloses)
{
    UIPopupList* p = Opened();
    ASSERT_EQ(3, p->mLabelList->get_Count());
    DazazEngine::GameObject* second = p->mLabelList->get_Item(1)->get_gameObject();
    UIEventListener* listener = second->GetComponent<UIEventListener>();
    ASSERT_NE(nullptr, listener);
    // The listener on each label carries the item's text as its parameter; that is how a press on
    // a shared handler knows which item was meant.
    EXPECT_EQ("two", ro2ded::ToUtf8(ro2ded::As<System::String>(listener->parameter)));
    CallLog().clear();
    // The press alone makes the choice; no release or click has to follow.
    listener->OnPress(true);
    EXPECT_EQ("two", JoinedLog());
    // Closing clears the published list, the drop-down object and the label list together, so
    // nothing points at labels of a closed drop-down.
    EXPECT_EQ(nullptr, UIPopupList::current);
    EXPECT_EQ(nullptr, UIPopupList::mChild);
    EXPECT_EQ(0, p->mLabelList->get_Count());
    EXPECT_EQ(nullptr, p->get_value()) << "the next opening highlights the first item again";
}

TEST_F(DropDownTest, TheOpeningClickDoesNotChooseAndALaterClickChoosesTheHighlightedItem)
{
    UIPopupList* p = Opened();
    // Still the frame in which Show ran. The click that opened the list arrives here too and must
    // not choose the first item at once.
    p->OnClick();
    EXPECT_EQ("", JoinedLog()) << "the click of the opening frame";
    EXPECT_EQ(p, UIPopupList::current);
    p->OnNavigate(273);
    EXPECT_EQ(p->mLabelList->get_Item(0), p->mHighlightedLabel) << "up at the top does nothing";
    // Three moves down from index 0 pass 1 and 2, and the third finds no further item, so the
    // highlight neither wraps round nor leaves the list.
    p->OnNavigate(274);
    p->OnNavigate(274);
    p->OnNavigate(274);
    EXPECT_EQ(p->mLabelList->get_Item(2), p->mHighlightedLabel) << "down stops at the last item";
    // No frame has this number, so the next click counts as a later one without the clock having
    // to move.
    p->mOpenFrame = -1;
    p->OnClick();
    EXPECT_EQ("three", JoinedLog());
    EXPECT_EQ(nullptr, UIPopupList::current);
}

TEST_F(DropDownTest, ALostSelectionOrTheCancelKeyCloses)
{
    UIPopupList* p = Opened();
    // Gaining the selection changes nothing, which matters because Show itself selects the list's
    // object. Losing it closes the drop-down.
    p->OnSelect(true);
    EXPECT_EQ(p, UIPopupList::current);
    p->OnSelect(false);
    EXPECT_EQ(nullptr, UIPopupList::current);
    EXPECT_EQ(nullptr, UIPopupList::mChild);
    // Clears the static state left by the first closing, so the second opening starts like the
    // first.
    UIPopupList::ForgetStatics();
    p->Show();
    ASSERT_EQ(p, UIPopupList::current);
    UIPopupList::Close();
    EXPECT_EQ(nullptr, UIPopupList::current);
    // Neither way of closing counts as a choice: the list has a listener, and it was not called.
    EXPECT_EQ("", JoinedLog());
}

TEST_F(DropDownTest, WithoutABackgroundSourceNoDropDownStaysAndTheListOpensLater)
{
    // With no atlas and no sprite names there is nothing to draw the background from, so Show has
    // to undo what it began, including the published list.
    UIPopupList* p = Opened(false);
    EXPECT_EQ(nullptr, UIPopupList::mChild);
    EXPECT_EQ(nullptr, UIPopupList::current);
    EXPECT_EQ(0, m_Panel->get_transform()->get_childCount() - 1) << "only the popup list stays under the panel";
    p->set_atlas(m_Atlas);
    // The highlight sprite is still unset, and the list opens all the same: the background is the
    // part it cannot do without.
    p->backgroundSprite = Text("bg");
    p->Show();
    EXPECT_EQ(p, UIPopupList::current) << "a later opening is not blocked";
}

// Under an event camera that casts 2D rays the drop-down moves as one
// kinematic 2D body, and each item's 2D hit box covers the item's row.
class DropDown2DTest : public DropDownTest
{
protected:
    void SetUp() override
    {
        // The physics module comes up before the base fixture makes its objects, and the settings
        // follow after it. TearDown undoes the steps in reverse, so the module, first up, is the
        // last to go.
        InitializePhysics2DModule();
        DropDownTest::SetUp();
        m_Settings = StartPhysics2DSettings();
    }
    void TearDown() override
    {
        DropDownTest::TearDown();
        StopPhysics2DSettings(m_Settings);
        CleanupPhysics2DModule();
    }
    Physics2DSettings* m_Settings = nullptr;
};

TEST_F(DropDown2DTest, TheDropDownIsAKinematic2DBodyAndItemHitBoxesCoverTheirRows)
{
    DazazEngine::GameObject* eye = MakeObject("eye");
    Add<DazazEngine::Camera>(eye)->set_orthographic(true);
    UICamera* events = Add<UICamera>(eye);
    // Adding the component may already have enabled it. Calling OnEnable again would risk a second
    // entry in the camera list, so it is called by hand only if the camera is not listed yet.
    if (UICamera::List()->IndexOf(events) < 0)
        events->OnEnable();
    events->raycastMode = UICamera::World2D;
    UIPopupList* p = Popup();
    // The collider has to be on the list before Show. Opened would already have called Show by the
    // time it returned, so the list is put together here step by step.
    Add<DazazEngine::BoxCollider2D>(p->get_gameObject());
    p->get_transform()->TransformSetParent(m_Panel->get_transform());
    p->bitmapFont = m_Font;
    p->isAnimated = false;
    p->set_atlas(m_Atlas);
    p->backgroundSprite = Text("bg");
    p->highlightSprite = Text("hl");
    for (const char* item : {"one", "two", "three"})
        p->AddItem(Text(item));
    p->Show();
    ASSERT_NE(nullptr, UIPopupList::mChild);
    auto* body = UIPopupList::mChild->GetComponent<DazazEngine::Rigidbody2D>();
    ASSERT_NE(nullptr, body);
    // A kinematic body is not moved by gravity or collisions, so the drop-down stays where it is
    // placed and its item boxes move with it.
    EXPECT_TRUE(body->Rigidbody2DGetKinematic());
    ASSERT_EQ(3, p->mLabelList->get_Count());
    for (int32_t i = 0; i < p->mLabelList->get_Count(); ++i)
    {
        SCOPED_TRACE(i);
        auto* box = p->mLabelList->get_Item(i)->get_gameObject()->GetComponent<DazazEngine::BoxCollider2D>();
        ASSERT_NE(nullptr, box);
        const DazazEngine::Vector2 size = box->BoxCollider2DGetSize();
        const DazazEngine::Vector2 offset = box->Collider2DGetOffset();
        // With a width of 0 the comparison of the offset with half the width would hold for an
        // empty box too.
        ASSERT_GT(size.x, 0.0f);
        // The box runs right and down from the label's top-left pivot: its
        // centre is half the row's width to the right and half the line down.
        EXPECT_FLOAT_EQ(size.x * 0.5f, offset.x);
        // The box height includes the vertical padding, while its centre lies half the bare line
        // below the pivot. With a height of 20 and a padding of 4 the centre is at -8, so the box
        // spans +2 to -18, half the padding beyond the line at each end.
        EXPECT_FLOAT_EQ(-(size.y - p->padding.y) * 0.5f, offset.y);
        EXPECT_LT(offset.y, 0.0f);
    }
}

// In an animated list the highlight slides to the item a key moves to, and
// keeps sliding to it while it moves: the list's routine re-aims the slide
// each frame until the slide ends.
TEST_F(DropDownTest, AnAnimatedHighlightFollowsItsItemUntilItsSlideEnds)
{
    UIPopupList* p = Opened(true, true);
    // The items slide in first.
    for (int frame = 0; frame < 60; ++frame)
    {
        // Sixty steps of 0.02 s make 1.2 s, during which the world's frames run the opening
        // tweens. The highlight's own slide is tested after that, from a settled list.
        Advance(0.02);
        m_World.Frame();
    }
    p->OnNavigate(274);
    ASSERT_EQ(p->mLabelList->get_Item(1), p->mHighlightedLabel);
    EXPECT_TRUE(p->mTweening);
    Advance(0.02);
    m_World.Frame();
    DazazEngine::Transform* item = p->mLabelList->get_Item(1)->get_transform();
    DazazEngine::Vector3 moved = item->TransformGetLocalPosition();
    // The item moves 40 units down after the slide has started, so the goal taken at the key press
    // is out of date. A slide that was not aimed again would stop at the old place.
    moved.y -= 40.0f;
    item->TransformSetLocalPosition(moved);
    // The limit of sixty frames ends the loop even if the slide never does; the check after it
    // then fails and the test does not hang.
    for (int frame = 0; frame < 60 && p->mTweening; ++frame)
    {
        Advance(0.02);
        m_World.Frame();
    }
    EXPECT_FALSE(p->mTweening) << "the routine ends with the slide";
    const DazazEngine::Vector3 at = p->mHighlight->get_cachedTransform()->TransformGetLocalPosition();
    // Worked out after the item has moved, so the highlight is compared with the item's present
    // place and not with the first goal.
    const DazazEngine::Vector3 goal = p->GetHighlightPosition();
    EXPECT_NEAR(goal.y, at.y, 0.01f);
    EXPECT_NEAR(goal.x, at.x, 0.01f);
}

TEST_F(DropDownTest, AtASlowTimeScaleTheBackgroundFadesInWithoutSlidingOrUnrolling)
{
    struct Case
    {
        float timeScale;
        bool slides;
    };
    // A slow but running time scale of 0.05 drops the slides, while 0, time standing still, keeps
    // them just as 1 does. The middle row alone expects no position or scale tweens.
    const Case cases[] = {{1.0f, true}, {0.05f, false}, {0.0f, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.timeScale);
        DazazEngine::Time::set_timeScale(c.timeScale);
        ASSERT_EQ(c.timeScale, DazazEngine::Time::get_timeScale());
        UIPopupList* p = Opened(true, true);
        ASSERT_NE(nullptr, p->mBackground);
        DazazEngine::GameObject* background = p->mBackground->get_gameObject();
        EXPECT_NE(nullptr, background->GetComponent<TweenColor>()) << "the background always fades in";
        // The same rule covers three places: the background's unrolling by scale, the items' slide
        // and the highlight's slide.
        EXPECT_EQ(c.slides, background->GetComponent<TweenScale>() != nullptr);
        EXPECT_EQ(c.slides, p->mLabelList->get_Item(1)->get_gameObject()->GetComponent<TweenPosition>() != nullptr);
        EXPECT_EQ(c.slides, p->mHighlight->get_gameObject()->GetComponent<TweenPosition>() != nullptr);
        // Each row opens a list of its own, so the former drop-down and the static state have to
        // go before the next Show.
        UIPopupList::Close();
        UIPopupList::ForgetStatics();
    }
    // The time scale is global to the engine and would slow down the tests that follow.
    DazazEngine::Time::set_timeScale(1.0f);
}

TEST_F(DropDownTest, AChoicePlaysOnlyTheListsClickSoundsAtPitchOne)
{
    recording_audio::InstallRecordingAudio();
    UITools::EnsureInitialized();
    UITools::uiSoundsEnabled = true;
    // The sound state is static. A listener, clip or time remembered from an earlier test could
    // change what is played here, so each field starts from a known value.
    UITools::cachedListener = nullptr;
    UITools::lastClip = nullptr;
    UITools::lastSoundTime = 0.0f;
    // Marking the volume as loaded keeps the stored preference from replacing the 1 set below.
    UITools::volumeLoaded = true;
    UITools::volume = 1.0f;
    Add<recording_audio::FakeAudioListener>(MakeObject("ears"));
    UIPopupList* p = Opened();
    // One sound for each trigger, all on the list's object. Choosing an item plays the Click one,
    // although the event sent to the item is a press.
    const struct
    {
        const char* clip;
        UIPlaySoundTrigger trigger;
    } sounds[] = {{"hover", UIPlaySoundTrigger::PointerEnter},
                  {"click", UIPlaySoundTrigger::Click},
                  {"press", UIPlaySoundTrigger::Press}};
    for (const auto& sound : sounds)
    {
        UIPlaySound* s = Add<UIPlaySound>(p->get_gameObject());
        s->audioClip = MakeObject(sound.clip);
        s->trigger = sound.trigger;
        // Deliberately not 1: if the list passed the component's pitch on, the recorded play would
        // show 2. The volume of 0.5, by contrast, has to come through unchanged.
        s->pitch = 2.0f;
        s->volume = 0.5f;
    }
    ASSERT_EQ(3, p->mLabelList->get_Count());
    p->mLabelList->get_Item(1)->get_gameObject()->GetComponent<UIEventListener>()->OnPress(true);
    // The plays are copied before the recorder is removed, and the sound state is put back before
    // the checks, so a failing check cannot leave either behind for other tests.
    const std::vector<recording_audio::AudioPlay> plays = recording_audio::Plays();
    recording_audio::UninstallRecordingAudio();
    UITools::cachedListener = nullptr;
    UITools::lastClip = nullptr;
    UITools::volumeLoaded = false;
    // The checks below read the first entry, so the test has to stop here if there is none.
    ASSERT_EQ(1u, plays.size());
    EXPECT_EQ("click", plays[0].clip);
    EXPECT_FLOAT_EQ(1.0f, plays[0].pitch);
    EXPECT_FLOAT_EQ(0.5f, plays[0].volume);
    EXPECT_EQ("two", JoinedLog());
}
} // namespace ui_popup_list_tests
