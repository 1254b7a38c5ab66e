// The chat and log list over a label of the monospace font, and the single
// tooltip: showing, hiding, fading and keeping inside the screen.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "managed/engine/Transform.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIFont.h"
#include "plugins/UIToolkit/UILabel.h"
#include "plugins/UIToolkit/UIText.h"
#include "plugins/UIToolkit/UITextList.h"
#include "plugins/UIToolkit/UITooltip.h"
#include "plugins/UIToolkit/tests/ToolkitCameraTest.h"
#include "tests/support/MonospaceFontData.h"

namespace text_list_and_tooltip_tests
{
using namespace uitoolkit_test_support;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

// Fixture for labels over the monospace font. UIText, the lists and the tooltip keep static state,
// so it is cleared around each test; otherwise a paragraph history or an instance pointer would
// reach the next one.
class LabelWorldTest : public ToolkitCameraTest
{
protected:
    void SetUp() override
    {
        ToolkitCameraTest::SetUp();
        UIText::ResetStatics();
        m_Font = Add<UIFont>(MakeObject("font"));
        ui_text_test_support::FillMonospace(m_Font->get_fontData());
    }
    // The statics go before the base fixture tears down, so that none of them still points at an
    // object of a world that has ended.
    void TearDown() override
    {
        UIText::ResetStatics();
        UITextList::ForgetStatics();
        UITooltip::instance = nullptr;
        UICamera::tooltipTarget = nullptr;
        ToolkitCameraTest::TearDown();
    }
    UILabel* MakeLabel(DazazEngine::GameObject* go, int32_t width, int32_t height)
    {
        UILabel* label = Add<UILabel>(go);
        label->set_bitmapFont(m_Font);
        label->set_spacingY(4);
        label->SetDimensions(width, height);
        return label;
    }
    // The label is 20 units high per wanted line, so visibleLines lines fit exactly: 10 lines make
    // it 200 high. Label and style are set before Start, which sets the list up with them.
    UITextList* MakeList(const char* name, UITextListStyle style, int32_t visibleLines)
    {
        DazazEngine::GameObject* go = MakeObject(name);
        UITextList* list = Add<UITextList>(go);
        list->textLabel = MakeLabel(MakeObject("text", go), 500, 20 * visibleLines);
        list->style = style;
        list->Start();
        return list;
    }
    static std::string Shown(UITextList* list) { return ro2ded::ToUtf8(list->textLabel->get_text()); }
    static std::string Lines(int32_t first, int32_t last)
    {
        std::string s;
        for (int32_t i = first; i <= last; ++i)
            s += (i == first ? "" : "\n") + std::to_string(i);
        return s;
    }

    UIFont* m_Font = nullptr;
};

TEST_F(LabelWorldTest, TheHistoryKeepsTheNewestParagraphsUnderTheObjectsName)
{
    UITextList* list = MakeList("log", UITextListStyle::Text, 10);
    list->paragraphHistory = 2;
    for (const char* p : {"a", "b", "c"})
        list->Add(Text(p));
    EXPECT_EQ("b\nc", Shown(list));
    ASSERT_EQ(2, list->get_paragraphs()->size);
    // Another list of the same name shares the paragraphs; Clear empties both.
    UITextList* again = MakeList("log", UITextListStyle::Text, 10);
    // Compares the pointers: both lists hold the very same paragraph list, not an equal copy,
    // which is why Clear through one empties the other.
    EXPECT_EQ(list->get_paragraphs(), again->get_paragraphs());
    again->Clear();
    EXPECT_EQ(0, list->get_paragraphs()->size);
    EXPECT_NE(list->get_paragraphs(), MakeList("other", UITextListStyle::Text, 10)->get_paragraphs());
}

TEST_F(LabelWorldTest, TheStyleAndScrollValueChooseTheVisibleLines)
{
    struct Case
    {
        UITextListStyle style;
        // A negative value means that no scroll value is set, so the row checks where the style
        // leaves the list by itself.
        float scroll;
        int32_t first;
    } cases[] = {
        {UITextListStyle::Chat, -1.0f, 21},
        {UITextListStyle::Text, -1.0f, 1},
        // R(0.5 x 20) lines are skipped.
        {UITextListStyle::Text, 0.5f, 11},
        {UITextListStyle::Chat, 0.0f, 1},
    };
    int32_t n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(n);
        // Each row needs its own name. Paragraphs are shared by name, so a reused one would start
        // with the lines of the row before.
        UITextList* list = MakeList(("list" + std::to_string(n++)).c_str(), c.style, 10);
        for (int32_t i = 1; i <= 30; ++i)
            list->Add(Text(std::to_string(i).c_str()));
        if (c.scroll >= 0.0f)
            list->set_scrollValue(c.scroll);
        EXPECT_EQ(30, list->totalLines);
        EXPECT_EQ(20, list->get_scrollHeight());
        EXPECT_EQ(Lines(c.first, c.first + 9), Shown(list));
    }
}

TEST_F(LabelWorldTest, LineHeightAndWheelScrolling)
{
    UITextList* list = MakeList("wheel", UITextListStyle::Text, 5);
    // Font size 16 and spacing 4 give 20 per line: a 100 high label fits 5.
    EXPECT_FLOAT_EQ(20.0f, list->get_lineHeight());
    for (int32_t i = 1; i <= 15; ++i)
        list->Add(Text(std::to_string(i).c_str()));
    EXPECT_EQ(10, list->get_scrollHeight());
    list->OnScroll(-1.0f);
    EXPECT_FLOAT_EQ(1.0f, list->get_scrollValue());
    EXPECT_EQ(Lines(11, 15), Shown(list));
    list->OnDrag(Vector2{0.0f, -100.0f});
    EXPECT_FLOAT_EQ(0.5f, list->get_scrollValue());
    EXPECT_EQ(Lines(6, 10), Shown(list));
    // A label lower than a line shows nothing; without a font nothing moves.
    list->textLabel->SetDimensions(500, 10);
    list->Update();
    EXPECT_EQ("", Shown(list));
    list->textLabel->set_bitmapFont(nullptr);
    list->set_scrollValue(0.0f);
    EXPECT_FLOAT_EQ(0.5f, list->get_scrollValue());
    EXPECT_EQ(0, list->get_scrollHeight());
}

TEST_F(LabelWorldTest, WithoutALabelNothingIsShownAndLinesWithoutHeightHideNothing)
{
    // No label anywhere below: start sets nothing up and nothing moves.
    UITextList* bare = Add<UITextList>(MakeObject("bare"));
    bare->Start();
    bare->Add(Text("a"));
    bare->set_scrollValue(1.0f);
    EXPECT_FALSE(bare->get_isValid());
    EXPECT_FLOAT_EQ(0.0f, bare->get_scrollValue());
    EXPECT_EQ(0, bare->get_scrollHeight());

    // A spacing that takes back the font size leaves lines without height:
    // any number of them fits, so nothing is hidden and nothing scrolls.
    UITextList* flat = MakeList("flat", UITextListStyle::Text, 5);
    flat->textLabel->set_spacingY(-16);
    EXPECT_FLOAT_EQ(0.0f, flat->get_lineHeight());
    for (int32_t i = 1; i <= 3; ++i)
        flat->Add(Text(std::to_string(i).c_str()));
    EXPECT_EQ(0, flat->get_scrollHeight());
    // With a line height of 0, a drag of 0 divided by it would be NaN and fail the check below;
    // the value has to stay 0.
    flat->OnDrag(Vector2{0.0f, 0.0f});
    flat->OnScroll(1.0f);
    EXPECT_FLOAT_EQ(0.0f, flat->get_scrollValue());
}

// Puts one tooltip with its own text label under a parent object and runs Awake and Start by hand.
// Awake already registers it as the tooltip that the static calls act on.
class TooltipTest : public LabelWorldTest
{
protected:
    void SetUp() override
    {
        LabelWorldTest::SetUp();
        DazazEngine::GameObject* root = MakeObject("ui");
        DazazEngine::GameObject* go = MakeObject("tooltip", root);
        tooltip = Add<UITooltip>(go);
        tooltip->Awake();
        tooltip->text = MakeLabel(MakeObject("text", go), 300, 30);
        tooltip->text->set_overflowMethod(UILabelOverflow::GrowToFit);
        tooltip->Start();
        // Cleared after Start, so whatever Start chose is gone and the tests take the path without
        // a camera; the last test sets one itself.
        tooltip->uiCamera = nullptr;
    }
    UITooltip* tooltip = nullptr;
};

TEST_F(TooltipTest, ATooltipAskedForBeforeItsStartIsPlacedAndShown)
{
    DazazEngine::GameObject* go = MakeObject("early", tooltip->get_transform()->TransformGetParent()->get_gameObject());
    UITooltip* early = Add<UITooltip>(go);
    // The last Awake wins: early replaces the fixture's tooltip as the instance, so Show below
    // fills its label. Its Start does not run here, so placing must not depend on anything Start
    // prepares.
    early->Awake();
    early->text = MakeLabel(MakeObject("text", go), 300, 30);
    UITooltip::Show(Text("abc"));
    EXPECT_TRUE(UITooltip::get_isVisible());
    EXPECT_EQ("abc", ro2ded::ToUtf8(early->text->get_text()));
    const Vector3 p = go->get_transform()->TransformGetLocalPosition();
    EXPECT_FLOAT_EQ(early->position.x, p.x);
    EXPECT_FLOAT_EQ(early->position.y, p.y);
}

TEST_F(TooltipTest, ShowWithTextMakesItVisibleAndAnEmptyTextHidesIt)
{
    EXPECT_FALSE(UITooltip::get_isVisible());
    UITooltip::Show(Text("abc"));
    // Visible is already true before an Update has raised the alpha: it tells what the tooltip is
    // heading for, not what is drawn yet.
    EXPECT_TRUE(UITooltip::get_isVisible());
    EXPECT_EQ("abc", ro2ded::ToUtf8(tooltip->text->get_text()));
    UITooltip::Show(Text(""));
    EXPECT_FALSE(UITooltip::get_isVisible());
    UITooltip::Show(Text("abc"));
    UITooltip::Hide();
    EXPECT_FALSE(UITooltip::get_isVisible());
    // Without an instance the static operations do nothing.
    tooltip->OnDestroy();
    UITooltip::Show(Text("abc"));
    EXPECT_FALSE(UITooltip::get_isVisible());
}

TEST_F(TooltipTest, AFrameOfTheFadeMovesAlphaScaleAndPosition)
{
    // Set before Show and left alone during the frames, because losing the target starts the
    // fade-out checked at the end.
    UICamera::tooltipTarget = tooltip->text->get_gameObject();
    UICamera::set_lastEventPosition(Vector2{100.0f, 400.0f});
    UITooltip::Show(Text("abc"));
    const Vector3 rest = tooltip->position;
    const Vector3 size = tooltip->size;
    // Fade speed 10 over a 0.05 s frame: half way, the widgets at its square.
    Advance(0.05);
    tooltip->Update();
    EXPECT_NEAR(0.5f, tooltip->currentAlpha, 1e-4f);
    EXPECT_NEAR(0.25f, tooltip->text->get_color().a, 1e-4f);
    const Vector3 scale = tooltip->get_transform()->TransformGetLocalScale();
    // The scale follows 1.5 - 0.5 x alpha: 1.25 at half alpha and 1 at full alpha.
    EXPECT_NEAR(1.25f, scale.x, 1e-4f);
    const Vector3 at = tooltip->get_transform()->TransformGetLocalPosition();
    // The box slides to its resting place from the upper left. At half alpha it is still an eighth
    // of its size away, left in x and up in y.
    EXPECT_NEAR(rest.x - size.x * 0.125f, at.x, 1e-3f);
    EXPECT_NEAR(rest.y + size.y * 0.125f, at.y, 1e-3f);
    for (int32_t i = 0; i < 30; ++i)
    {
        Advance(0.05);
        tooltip->Update();
    }
    EXPECT_FLOAT_EQ(1.0f, tooltip->currentAlpha);
    EXPECT_FLOAT_EQ(1.0f, tooltip->get_transform()->TransformGetLocalScale().x);
    // The pointer leaving the control fades it out.
    UICamera::tooltipTarget = nullptr;
    Advance(0.05);
    tooltip->Update();
    EXPECT_FLOAT_EQ(0.0f, tooltip->targetAlpha);
    EXPECT_NEAR(0.5f, tooltip->currentAlpha, 1e-4f);
}

TEST_F(TooltipTest, WithoutACameraTheBoxStaysInsideTheScreen)
{
    // The screen is 1024 by 768 with y up, and the box hangs right and down from the pointer.
    // Local coordinates start at the middle, so pointer (100, 400) gives (-412, 16). At x 1024 the
    // left edge moves back to 1024 - width; at y 0 the top rises to the box's height.
    struct Case
    {
        Vector2 pointer;
        bool pushedLeft, pushedUp;
    } cases[] = {
        {{100.0f, 400.0f}, false, false},
        {{1024.0f, 400.0f}, true, false},
        {{100.0f, 0.0f}, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pointer.x + c.pointer.y);
        UICamera::set_lastEventPosition(c.pointer);
        UITooltip::Show(Text("abc"));
        const Vector3 size = tooltip->size;
        // With a width of 0 the row pushed left would give the same result as an unpushed one and
        // prove nothing.
        ASSERT_GT(size.x, 0.0f);
        const Vector3 at = tooltip->get_transform()->TransformGetLocalPosition();
        EXPECT_FLOAT_EQ((c.pushedLeft ? 1024.0f - size.x : c.pointer.x) - 512.0f, at.x);
        EXPECT_FLOAT_EQ((c.pushedUp ? size.y : c.pointer.y) - 384.0f, at.y);
    }
}
TEST_F(TooltipTest, TheBackgroundTakesTheTextSizeAndTheLabelsMarginTwice)
{
    DazazEngine::GameObject* back = MakeObject("background", tooltip->get_gameObject());
    tooltip->background = Add<RecordingWidget>(back);
    // The label lies below the box's top, so its y offset is negative; the margin is its absolute
    // value, 2 x 3 = 6 in all.
    tooltip->text->get_transform()->TransformSetLocalPosition(Vector3{5.0f, -3.0f, 0.0f});
    UITooltip::Show(Text("abc"));
    const Vector2 printed = tooltip->text->get_printedSize();
    // A widget without a border: twice the label's offset on each axis.
    EXPECT_FLOAT_EQ(printed.x + 10.0f, tooltip->size.x);
    EXPECT_FLOAT_EQ(printed.y + 6.0f, tooltip->size.y);
    EXPECT_EQ(static_cast<int32_t>(std::nearbyint(printed.x + 10.0f)), tooltip->background->get_width());
    EXPECT_EQ(static_cast<int32_t>(std::nearbyint(printed.y + 6.0f)), tooltip->background->get_height());
}

TEST_F(TooltipTest, WithACameraTheBoxStaysInsideTheViewInWholeUnits)
{
    tooltip->uiCamera = m_Camera;
    // The pointer is in the lower right corner, so both axes are corrected at once. The view spans
    // -512 to 512 and -384 to 384, which puts the left edge at 512 - width and the top at height -
    // 384, each rounded.
    UICamera::set_lastEventPosition(Vector2{1024.0f, 0.0f});
    UITooltip::Show(Text("abc"));
    const Vector3 size = tooltip->size;
    const Vector3 at = tooltip->get_transform()->TransformGetLocalPosition();
    EXPECT_FLOAT_EQ(std::nearbyint(512.0f - size.x), at.x);
    EXPECT_FLOAT_EQ(std::nearbyint(size.y - 384.0f), at.y);
    EXPECT_FLOAT_EQ(at.x, tooltip->position.x);
}
} // namespace text_list_and_tooltip_tests
