/*
 * Builds small layout trees by hand and checks the sizes and places that groups, scroll groups and
 * sizers work out for them, against sums that can be done on paper. The phases go in a fixed
 * order, CalcWidth, SetHorizontal, CalcHeight, SetVertical, because a height may depend on the
 * width already placed; a test stops after the phase it needs. StyleWithMargins and BarStyle make
 * the styles that feed margins and bar sizes into those sums.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/IMGUI/GUIState.h"
#include "managed/engine/Event.h"
#include "managed/engine/GUIContent.h"
#include "managed/engine/GUIGridSizer.h"
#include "managed/engine/GUILayoutGroup.h"
#include "managed/engine/GUILayoutUtility.h"
#include "managed/engine/GUIRatioSizer.h"
#include "managed/engine/GUIScrollGroup.h"
#include "managed/engine/GUIStyleState.h"
#include "managed/engine/GUIWordWrapSizer.h"
#include "managed/engine/RectOffset.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace gui_layout_group_tests
{
using namespace DazazEngine;

// Styles are real native records; the display state is reset afterwards.
class GUILayoutGroupTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        // A test may make the master event current; the earlier current
        // event comes back afterwards.
        m_SavedCurrentEvent = Event::s_Current;
    }
    // The base world goes down last, so the event pointer and the display state are put back while
    // it still stands.
    void TearDown() override
    {
        Event::s_Current = m_SavedCurrentEvent;
        GetGUIDisplayState(0) = GUIDisplayState();
        EngineWorldTest::TearDown();
    }
    Event* m_SavedCurrentEvent = nullptr;
};

// The arguments come in the order left, right, top, bottom. The edges are set through the
// RectOffset that get_margin returns, so the tests rely on that object writing to the style
// itself.
DazazEngine::GUIStyle* StyleWithMargins(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    auto* style = ro2ded::New<DazazEngine::GUIStyle>();
    DazazEngine::RectOffset* margin = style->get_margin();
    margin->set_left(left);
    margin->set_right(right);
    margin->set_top(top);
    margin->set_bottom(bottom);
    return style;
}

// The margins do not count as width here; they become the group's own margin. So the minimum is
// max(10, 30) = 30 and the maximum max(50, 40) = 50, without the 4s.
TEST_F(GUILayoutGroupTest, AVerticalNoneGroupMovesTheSmallestChildMarginsOut)
{
    DazazEngine::GUIStyle* margins = StyleWithMargins(4, 4, 0, 0);
    GUILayoutGroup* group = GUILayoutGroup::Make();
    group->Add(GUILayoutEntry::Make(10, 50, 0, 0, margins));
    group->Add(GUILayoutEntry::Make(30, 40, 0, 0, margins));
    group->CalcWidth();
    EXPECT_EQ(30.0f, group->m_ChildMinWidth);
    EXPECT_EQ(50.0f, group->m_ChildMaxWidth);
    EXPECT_EQ(4, group->m_Margin->get_left());
    EXPECT_EQ(4, group->m_Margin->get_right());
    EXPECT_EQ(30.0f, group->minWidth);
    EXPECT_EQ(50.0f, group->maxWidth);
    EXPECT_EQ(group->m_Margin, group->get_margin());
}

// Touching margins overlap instead of adding up, so the row needs 20 + max(6, 2) + 3 + 30 = 59.
TEST_F(GUILayoutGroupTest, AHorizontalGroupCountsTheLargerNeighbourMarginAndSpacingOnce)
{
    GUILayoutGroup* group = GUILayoutGroup::Make();
    group->isVertical = false;
    group->spacing = 3;
    group->Add(GUILayoutEntry::Make(20, 20, 0, 0, StyleWithMargins(0, 6, 0, 0)));
    group->Add(GUILayoutEntry::Make(30, 30, 0, 0, StyleWithMargins(2, 0, 0, 0)));
    group->CalcWidth();
    EXPECT_EQ(59.0f, group->m_ChildMinWidth);

    // A space adds its own width and no spacing term.
    GUILayoutGroup* spaced = GUILayoutGroup::Make();
    spaced->isVertical = false;
    spaced->spacing = 3;
    spaced->Add(GUILayoutEntry::Make(20, 20, 0, 0, nullptr));
    spaced->Add(GUILayoutEntry::Make(7, 7, 0, 0, GUILayoutUtility::get_spaceStyle()));
    spaced->Add(GUILayoutEntry::Make(30, 30, 0, 0, nullptr));
    spaced->CalcWidth();
    EXPECT_EQ(20.0f + 3 + 7 + 30, spaced->m_ChildMinWidth);
    // Unlike the measured sum, placement has the spacing after the space as well: the space starts
    // at 20 + 3 = 23 and the last child at 23 + 7 + 3 = 33.
    spaced->SetHorizontal(0, 60);
    EXPECT_EQ(23.0f, spaced->entries->get_Item(1)->rect.m_XMin);
    EXPECT_EQ(33.0f, spaced->entries->get_Item(2)->rect.m_XMin);
}

// Two halves are needed to pin the rule down: rounding up would turn 10.5 into 11, and cutting off
// the fraction would turn 11.5 into 11. The width is rounded on its own and not as a difference of
// edges, since 10.5 + 20.5 = 31 would leave 21.
TEST_F(GUILayoutGroupTest, HorizontalPlacementRoundsHalvesToEven)
{
    struct Case
    {
        float x, width, placedX, placedWidth;
    };
    const Case cases[] = {{10.5f, 20.5f, 10, 20}, {11.5f, 21.5f, 12, 22}};
    for (const Case& c : cases)
    {
        GUILayoutGroup* group = GUILayoutGroup::Make();
        group->isVertical = false;
        GUILayoutEntry* child = GUILayoutEntry::Make(c.width, c.width, 0, 0, nullptr);
        group->Add(child);
        group->CalcWidth();
        group->SetHorizontal(c.x, c.width);
        EXPECT_EQ(c.placedX, child->rect.m_XMin) << c.x;
        EXPECT_EQ(c.placedWidth, child->rect.m_Width) << c.width;
    }
}

// The minimums use 30 of the 70, and the other 40 are shared 1 to 3: the weights add 10 and 30,
// giving widths of 20 and 40. The last child starts at 10 + 20 = 30.
TEST_F(GUILayoutGroupTest, AHorizontalGroupGivesTheSurplusToStretchingChildrenByWeight)
{
    GUILayoutGroup* group = GUILayoutGroup::Make();
    group->isVertical = false;
    GUILayoutEntry* fixed = GUILayoutEntry::Make(10, 10, 0, 0, nullptr);
    GUILayoutEntry* one = GUILayoutEntry::Make(10, 10, 0, 0, nullptr);
    GUILayoutEntry* three = GUILayoutEntry::Make(10, 10, 0, 0, nullptr);
    fixed->stretchWidth = 0;
    one->stretchWidth = 1;
    three->stretchWidth = 3;
    group->Add(fixed);
    group->Add(one);
    group->Add(three);
    group->CalcWidth();
    group->SetHorizontal(0, 70);
    EXPECT_EQ(10.0f, fixed->rect.m_Width);
    EXPECT_EQ(20.0f, one->rect.m_Width);
    EXPECT_EQ(40.0f, three->rect.m_Width);
    EXPECT_EQ(30.0f, three->rect.m_XMin);
}

// The heights and the larger touching margin give 20 + max(5, 2) + 15 = 40, so the second child
// starts at 100 + 20 + 5 = 125. Across the group, the stretching child fills the 50 while the
// other stops at its maximum of 30.
TEST_F(GUILayoutGroupTest, AVerticalGroupStacksHeightsAndGivesEveryChildTheWidth)
{
    GUILayoutGroup* group = GUILayoutGroup::Make();
    GUILayoutEntry* a = GUILayoutEntry::Make(10, 100, 20, 20, StyleWithMargins(0, 0, 0, 5));
    GUILayoutEntry* b = GUILayoutEntry::Make(10, 30, 15, 15, StyleWithMargins(0, 0, 2, 0));
    a->stretchWidth = 1;
    b->stretchWidth = 0;
    group->Add(a);
    group->Add(b);
    group->CalcWidth();
    group->SetHorizontal(0, 50);
    group->CalcHeight();
    group->SetVertical(100, 40);
    EXPECT_EQ(40.0f, group->m_ChildMinHeight);
    EXPECT_EQ(50.0f, a->rect.m_Width);
    EXPECT_EQ(30.0f, b->rect.m_Width);
    EXPECT_EQ(100.0f, a->rect.m_YMin);
    EXPECT_EQ(125.0f, b->rect.m_YMin);
}

// Without children both limits are 3 + 4 = 7; the style's fixedWidth of 80 does not enter here.
TEST_F(GUILayoutGroupTest, EmptyGroupsTakeTheirSizeFromThePaddingOnly)
{
    auto* style = ro2ded::New<DazazEngine::GUIStyle>();
    style->get_padding()->set_left(3);
    style->get_padding()->set_right(4);
    style->set_fixedWidth(80);
    GUILayoutGroup* group = GUILayoutGroup::Make();
    group->set_style(style);
    group->CalcWidth();
    EXPECT_EQ(7.0f, group->minWidth);
    EXPECT_EQ(7.0f, group->maxWidth);
}

// The flags are crossed: the maxWidth option raises m_UserSpecifiedHeight and leaves
// m_UserSpecifiedWidth false. The spacing option carries a boxed int32_t, whereas the width
// carries a boxed float.
TEST_F(GUILayoutGroupTest, GroupOptionsMarkTheCrossAxisAndSetSpacing)
{
    GUILayoutGroup* group = GUILayoutGroup::Make();
    auto* options = System::ArrayOf<GUILayoutOption*>::New(2);
    options->At(0) = ro2ded::New<GUILayoutOption>(GUILayoutOptionType::maxWidth, ro2ded::Box(40.0f));
    options->At(1) = ro2ded::New<GUILayoutOption>(GUILayoutOptionType::spacing, ro2ded::Box(int32_t(6)));
    group->ApplyOptions(options);
    EXPECT_TRUE(group->m_UserSpecifiedHeight);
    EXPECT_FALSE(group->m_UserSpecifiedWidth);
    EXPECT_EQ(6.0f, group->spacing);
    EXPECT_EQ(40.0f, group->maxWidth);

    DazazEngine::GUIStyle* margins = StyleWithMargins(0, 0, 4, 4);
    GUILayoutEntry* child = GUILayoutEntry::Make(0, 0, 10, 10, margins);
    // A child that wants to stretch must not undo the width limit given to the group, whose
    // stretchWidth stays 0.
    child->stretchWidth = 5;
    group->Add(child);
    group->CalcWidth();
    EXPECT_EQ(0, group->stretchWidth);
    group->CalcHeight();
    // The width option keeps the children's top and bottom margins inside.
    EXPECT_EQ(0, group->m_Margin->get_top());
    // The margins kept inside count as height: 4 + 10 + 4 = 18.
    EXPECT_EQ(18.0f, group->minHeight);
}

// The cursor starts before the first child. There GetLast logs one message and gives a 1 x 1 dummy
// rectangle; GetNext then steps on to the child, and another GetNext raises because a single entry
// was recorded.
TEST_F(GUILayoutGroupTest, TheCursorRaisesPastTheRecordedChildrenAndGetLastLogs)
{
    Event::Internal_MakeMasterEventCurrent(0);
    GUILayoutGroup* group = GUILayoutGroup::Make();
    GUILayoutEntry* child = GUILayoutEntry::Make(1, 2, 3, 4, nullptr);
    child->rect = Rect{5, 6, 7, 8};
    group->Add(child);
    {
        LogCapture log;
        Rect dummy = group->GetLast();
        EXPECT_EQ(0.0f, dummy.m_XMin);
        EXPECT_EQ(1.0f, dummy.m_Width);
        EXPECT_EQ(1.0f, dummy.m_Height);
        EXPECT_EQ(1u, log.messages.size());
    }
    EXPECT_EQ(child, group->GetNext());
    EXPECT_EQ(5.0f, group->GetLast().m_XMin);
    std::string message = ExpectManagedRaise<System::ArgumentException>([&] { group->GetNext(); });
    EXPECT_NE(std::string::npos, message.find("1")) << message;
    group->ResetCursor();
    EXPECT_EQ(child, group->GetNext());
}
// A horizontal bar needs a fixed height and a vertical bar a fixed width, so the callers fill in
// one of the two and pass 0 for the other.
DazazEngine::GUIStyle* BarStyle(float fixedWidth, float fixedHeight)
{
    auto* style = ro2ded::New<DazazEngine::GUIStyle>();
    style->set_fixedWidth(fixedWidth);
    style->set_fixedHeight(fixedHeight);
    return style;
}

// Content of 300 x 500 does not become the group's minimum, which is 32 on both axes. In a view
// 200 wide the content does not fit, so the horizontal bar is needed and the client width stays
// 300 while the group's own rectangle takes 200.
TEST_F(GUILayoutGroupTest, AScrollGroupAsksForLittleRoomAndKeepsItsContentSize)
{
    GUIScrollGroup* group = GUIScrollGroup::Make();
    group->horizontalScrollbar = BarStyle(0, 15);
    group->verticalScrollbar = BarStyle(15, 0);
    GUILayoutEntry* content = GUILayoutEntry::Make(300, 300, 500, 500, nullptr);
    content->stretchWidth = content->stretchHeight = 0;
    group->Add(content);
    group->CalcWidth();
    EXPECT_EQ(32.0f, group->minWidth);
    group->SetHorizontal(0, 200);
    EXPECT_TRUE(group->needsHorizontalScrollbar);
    EXPECT_EQ(300.0f, group->clientWidth);
    EXPECT_EQ(200.0f, group->rect.m_Width);
    group->CalcHeight();
    EXPECT_EQ(32.0f, group->minHeight);
    group->SetVertical(0, 150);
    EXPECT_EQ(500.0f, group->clientHeight);
    EXPECT_EQ(500.0f, content->rect.m_Height);
    EXPECT_EQ(150.0f, group->rect.m_Height);

    // Narrow content: no horizontal bar, the content gets the view's width.
    GUIScrollGroup* narrow = GUIScrollGroup::Make();
    narrow->verticalScrollbar = BarStyle(15, 0);
    GUILayoutEntry* small = GUILayoutEntry::Make(50, 50, 20, 20, nullptr);
    // The stretch lets the child grow past its maximum of 50 to the view's 120.
    small->stretchWidth = 1;
    narrow->Add(small);
    narrow->CalcWidth();
    narrow->SetHorizontal(0, 120);
    EXPECT_FALSE(narrow->needsHorizontalScrollbar);
    EXPECT_EQ(120.0f, narrow->clientWidth);
    EXPECT_EQ(120.0f, small->rect.m_Width);
}

// Three values compete for the minimum height: the content's 500, the small request of 32 and the
// option's 80. CalcHeight has to respect what ApplyOptions set before it.
TEST_F(GUILayoutGroupTest, AScrollGroupsOwnMinimumWinsOverTheSmallRequest)
{
    GUIScrollGroup* group = GUIScrollGroup::Make();
    auto* options = System::ArrayOf<GUILayoutOption*>::New(1);
    options->At(0) = ro2ded::New<GUILayoutOption>(GUILayoutOptionType::minHeight, ro2ded::Box(80.0f));
    group->ApplyOptions(options);
    group->Add(GUILayoutEntry::Make(10, 10, 500, 500, nullptr));
    group->CalcWidth();
    group->CalcHeight();
    EXPECT_EQ(80.0f, group->minHeight);
}
// Five buttons in two columns need 3 rows, the last one half full. The larger facing margin counts
// between buttons: max(4, 3) = 4 across gives 44, and max(2, 4) = 4 down, twice, gives 30 + 8 =
// 38.
TEST_F(GUILayoutGroupTest, AGridSizerCountsRowsAndTheButtonMarginsBetweenThem)
{
    DazazEngine::GUIStyle* button = StyleWithMargins(4, 3, 2, 4);
    button->set_fixedWidth(20);
    button->set_fixedHeight(10);
    auto* contents = System::ArrayOf<DazazEngine::GUIContent*>::New(5);
    for (int32_t i = 0; i < 5; ++i)
        contents->At(i) = ro2ded::New<DazazEngine::GUIContent>();
    GUIGridSizer* grid = GUIGridSizer::Make(contents, 2, button, nullptr);
    EXPECT_EQ(3, grid->get_rows());
    EXPECT_EQ(20.0f * 2 + 4, grid->minWidth);
    EXPECT_EQ(20.0f * 2 + 4, grid->maxWidth);
    EXPECT_EQ(10.0f * 3 + 4 * 2, grid->minHeight);
    EXPECT_EQ(button, grid->get_style());

    // With zero columns there is nothing to divide the contents into; the sizer has to report no
    // width instead of failing.
    GUIGridSizer* noColumns = GUIGridSizer::Make(contents, 0, button, nullptr);
    EXPECT_EQ(0.0f, noColumns->minWidth);
    // A negative column count is no column either: no negative sizes.
    GUIGridSizer* negative = GUIGridSizer::Make(contents, -3, button, nullptr);
    EXPECT_EQ(0.0f, negative->minWidth);
    EXPECT_EQ(0.0f, negative->minHeight);
    EXPECT_EQ(0.0f, negative->maxHeight);
}

// The height is the placed width divided by the aspect, 50 / 2 = 25, so SetHorizontal has to come
// before CalcHeight.
TEST_F(GUILayoutGroupTest, AnAspectSizerTakesItsHeightFromItsPlacedWidth)
{
    GUIAspectSizer* sizer = GUIAspectSizer::Make(2.0f, nullptr);
    sizer->SetHorizontal(0, 50);
    sizer->CalcHeight();
    EXPECT_EQ(25.0f, sizer->minHeight);
    EXPECT_EQ(25.0f, sizer->maxHeight);
}
// Both calculations run on real text, yet the limits from the options must survive them. A null
// style is replaced by the none style.
TEST_F(GUILayoutGroupTest, AWordWrapSizerKeepsTheLimitsItsOptionsForced)
{
    auto* options = System::ArrayOf<GUILayoutOption*>::New(2);
    options->At(0) = ro2ded::New<GUILayoutOption>(GUILayoutOptionType::fixedWidth, ro2ded::Box(70.0f));
    options->At(1) = ro2ded::New<GUILayoutOption>(GUILayoutOptionType::fixedHeight, ro2ded::Box(12.0f));
    auto* content = ro2ded::New<DazazEngine::GUIContent>(System::String::New("some wrapped words"));
    GUIWordWrapSizer* sizer = GUIWordWrapSizer::Make(nullptr, content, options);
    EXPECT_NE(content, sizer->m_Content) << "the sizer keeps a copy";
    EXPECT_EQ(DazazEngine::GUIStyle::get_none(), sizer->get_style());
    sizer->CalcWidth();
    sizer->SetHorizontal(0, 70);
    sizer->CalcHeight();
    EXPECT_EQ(70.0f, sizer->minWidth);
    EXPECT_EQ(70.0f, sizer->maxWidth);
    EXPECT_EQ(12.0f, sizer->minHeight);
    EXPECT_EQ(12.0f, sizer->maxHeight);
}
} // namespace gui_layout_group_tests

namespace gui_layout_group_tests
{
// The rectangle is printed as edges: x 1.5 with width 3 gives 1.5-4.5, and y 2 with height 4 gives
// 2-6. The plus marks the axis that may stretch, here the width.
TEST_F(GUILayoutGroupTest, DescriptionsShowEachEntryIndentedUnderItsGroup)
{
    DazazEngine::GUIStyle* knob = ro2ded::New<DazazEngine::GUIStyle>();
    knob->set_name(System::String::New("knob"));
    GUILayoutGroup* outer = GUILayoutGroup::Make();
    GUILayoutGroup* inner = GUILayoutGroup::Make();
    GUILayoutEntry* fixed = GUILayoutEntry::Make(10, 20, 5, 5, knob);
    fixed->rect = Rect{1.5f, 2.0f, 3.0f, 4.0f};
    fixed->stretchWidth = 1;
    fixed->stretchHeight = 0;
    inner->Add(fixed);
    outer->Add(inner);
    outer->m_ChildMinHeight = 7;

    EXPECT_EQ("knob GUILayoutEntry 1.5-4.5, 2-6   -   W: 10-20+, H: 5-5",
              static_cast<System::Object*>(fixed)->ToString()->ToUtf8());
    const std::string text = static_cast<System::Object*>(outer)->ToString()->ToUtf8();
    // The groups' styles have no name, so the blank between name and type follows directly on the
    // indentation.
    const std::string innerLine = "\n    " + std::string(" GUILayoutGroup");
    EXPECT_EQ(0u, text.find(" GUILayoutGroup 0-0, 0-0")) << text;
    EXPECT_NE(std::string::npos, text.find(" child min height: 7 {")) << text;
    EXPECT_NE(std::string::npos, text.find(innerLine)) << "the inner group four spaces in: " << text;
    EXPECT_NE(std::string::npos, text.find("\n        knob GUILayoutEntry")) << "its child eight in: " << text;
    EXPECT_EQ('}', text.back()) << text;
    // s_Indent is static; left unbalanced, it would shift later descriptions.
    EXPECT_EQ(0, GUILayoutEntry::s_Indent) << "the indentation comes back";
}
} // namespace gui_layout_group_tests
