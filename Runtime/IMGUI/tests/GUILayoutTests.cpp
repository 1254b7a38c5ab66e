/*
 * Drives automatic layout the way a behaviour's GUI code does, as layout and repaint passes for
 * one owner, and inspects the entries the layout pass recorded. Pass in the fixture puts the
 * event, clip stack, control ids and layout cache around a piece of code, and Recorded reads the
 * result afterwards. The first tests pin down single rules for toolbars, spaces, boxes, scopes and
 * areas. Later ones walk a class record by method name, build arguments from the parameter types
 * and compare the number of matches with a fixed count, so an overload that appears or vanishes
 * fails the test. Where the style handed to the engine matters, recorders replace the drawing and
 * window calls.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "Runtime/IMGUI/GUIState.h"
#include "managed/engine/EngineSupport.h"
#include "managed/engine/Event.h"
#include "managed/engine/GUI.h"
#include "managed/engine/GUIContent.h"
#include "managed/engine/GUILayout.h"
#include "managed/engine/GUILayoutGroup.h"
#include "managed/engine/GUILayoutScopes.h"
#include "managed/engine/GUILayoutUtility.h"
#include "managed/engine/GUIScrollGroup.h"
#include "managed/engine/GUIStyleState.h"
#include "managed/engine/RectOffset.h"
#include "managed/engine/TextEditor.h"
#include "managed/engine/Texture.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Type.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedMemberTable.h"
#include "tests/support/SettableScreen.h"
#include "tests/support/SwappedInternalCalls.h"

// The layout controls, groups and scopes, each event a pass of one
// behaviour's GUI code with automatic layout on a 320 x 200 screen.
namespace gui_layout_tests
{
using namespace DazazEngine;
using ManagedStyle = DazazEngine::GUIStyle;
using ManagedContent = DazazEngine::GUIContent;

// Keeps one skin, one control id list and one screen size for the length of a test, so that
// several passes see the same ids and the same layout cache. The GUI state around them is static,
// which is why it is reset both before and after a test.
class GUILayoutTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        // Cleared here as well as in TearDown, since these records outlive a test and may hold
        // values that other tests left in them.
        GetGUIDisplayState(0) = GUIDisplayState();
        GetGUISharedState() = GUISharedState();
        // GUI code reads its event through the current one; the earlier
        // current event comes back afterwards.
        m_SavedCurrentEvent = Event::s_Current;
        Event::Internal_MakeMasterEventCurrent(0);
        // The statics are set up before the skin is assigned, so that their set-up cannot replace
        // it.
        GUI::EnsureStatics();
        skin = ScriptableObject::CreateInstance<GUISkin>();
        GUI::s_Skin = skin;
    }
    void TearDown() override
    {
        Event::s_Current = m_SavedCurrentEvent;
        // The static must not go on pointing at the skin of a finished test.
        GUI::s_Skin = nullptr;
        GUISkin::ClearStaticState();
        // One test raises this flag. If it stopped half way, scopes in later tests would skip
        // closing their groups.
        GUIUtility::guiIsExiting = false;
        GetGUIDisplayState(0) = GUIDisplayState();
        GetGUISharedState() = GUISharedState();
        EngineWorldTest::TearDown();
    }
    // Runs one event of the given type around the code. The steps nest: the clip stack opens first
    // and closes last, the object's GUI lies inside it and the layout of kOwner innermost. The
    // code must not throw, because the closing steps are plain statements and would be skipped;
    // the tests that call through a class record therefore collect a raise in a string.
    void Pass(int type, const std::function<void()>& code)
    {
        GUIDisplayState& state = GetGUIDisplayState(0);
        state.event.type = type;
        state.guiDepth = 1;
        state.clipStack.BeginGUIPass(state.event, 1.0f);
        // With the same list handed in again, a control gets the same id in the next pass, as long
        // as the ids are asked for in the same order.
        BeginObjectGUI(state, &ids);
        GUILayoutUtility::Begin(kOwner);
        code();
        // Placement needs the complete tree, so it runs once the code has recorded its entries. A
        // repaint pass skips it and uses the rectangles left by the layout pass before it.
        if (type == kGUILayout)
            GUILayoutUtility::Layout();
        // Recorded reads through GUILayoutUtility::current when the pass is over, so the owner's
        // cache is selected again here.
        GUILayoutUtility::SelectIDList(kOwner, false);
        EndObjectGUI(state);
        state.clipStack.EndGUIPass(state.event);
        state.guiDepth = 0;
    }
    // The entries the last layout event recorded at the top level.
    GUILayoutEntry* Recorded(int index) { return GUILayoutUtility::current->topLevel->entries->get_Item(index); }
    // The name matters where GUI code looks up related styles by it, as the toolbar does with its
    // suffixes. The top and bottom margins stay as a new style has them.
    ManagedStyle* Style(const std::string& name, float fixedWidth, int marginLeft, int marginRight)
    {
        auto* style = ro2ded::New<ManagedStyle>();
        style->set_name(System::String::New(name));
        style->set_fixedWidth(fixedWidth);
        style->get_margin()->set_left(marginLeft);
        style->get_margin()->set_right(marginRight);
        return style;
    }

    // Begin and SelectIDList must get the same key, or Recorded would look at the entries of
    // another owner.
    static constexpr int32_t kOwner = 31;
    GUISkin* skin = nullptr;
    GUIControlIDList ids;
    SettableScreen screen{320, 200};
    Event* m_SavedCurrentEvent = nullptr;
};

// The buttons share one width, the widest measured, and the margins come on top. Two buttons take
// 20 * 2 although the last style measures 10, plus 5 + 9 + 3, which makes 57. The outer left
// margin is the first style's 5 even when no button is measured with that style.
TEST_F(GUILayoutTest, AToolbarMeasuresItsButtonsWithTheEndStylesInOrder)
{
    // Fixed widths tell the styles apart: the base 8, first 40, middle 20,
    // last 10.
    ManagedStyle* base = Style("tb", 8, 1, 1);
    auto* custom = System::ArrayOf<ManagedStyle*>::New(3);
    // The variants are found by name among the skin's custom styles: the base style's name with a
    // suffix added.
    custom->At(0) = Style(std::string("tb") + GUI::kFirstSuffix, 40, 5, 6);
    custom->At(1) = Style(std::string("tb") + GUI::kMidSuffix, 20, 7, 8);
    custom->At(2) = Style(std::string("tb") + GUI::kLastSuffix, 10, 9, 3);
    skin->set_customStyles(custom);
    // The gaps are the larger of the two facing margins. With four buttons they are max(6, 7) = 7
    // twice and max(8, 9) = 9 before the last, so the total is 160 + 31 = 191.
    const struct
    {
        int count;
        float width;
    } cases[] = {
        {0, 1},                          // the base style's leading margin only
        {1, 8 + 2},                      // the base style itself
        {2, 20 * 2 + 5 + 9 + 3},         // middle, then last: the first style is not measured
        {4, 40 * 4 + 5 + 7 + 7 + 9 + 3}, // first, first, middle, last
    };
    for (const auto& c : cases)
    {
        auto* contents = System::ArrayOf<ManagedContent*>::New(c.count);
        for (int i = 0; i < c.count; ++i)
            contents->At(i) = ro2ded::New<ManagedContent>();
        Pass(kGUILayout, [&] { GUILayout::Toolbar(0, contents, base, nullptr); });
        EXPECT_EQ(c.width, Recorded(0)->minWidth) << c.count << " buttons";
        EXPECT_EQ(c.width, Recorded(0)->maxWidth) << c.count << " buttons";
    }
}

// The same two calls are made in a row and in a column; the enclosing group's direction decides
// the axis they act on. On the other axis a space has a maximum of 0, so it adds no height to a
// row and no width to a column.
TEST_F(GUILayoutTest, SpacesAreFixedAlongTheirGroupAndFlexibleSpacesStretchFirst)
{
    auto code = []
    {
        auto* wide = System::ArrayOf<GUILayoutOption*>::New(1);
        wide->At(0) = GUILayout::Width(300);
        // The row is made 300 wide so that there is room left over: a space that could stretch
        // would be placed wider than its 20.
        GUILayout::BeginHorizontal(wide);
        GUILayout::Space(20);
        GUILayout::FlexibleSpace();
        GUILayout::EndHorizontal();
        GUILayout::BeginVertical(nullptr);
        GUILayout::Space(20);
        GUILayout::FlexibleSpace();
        GUILayout::EndVertical();
    };
    Pass(kGUILayout, code);
    auto* row = ro2ded::Cast<GUILayoutGroup>(Recorded(0));
    GUILayoutEntry* rowSpace = row->entries->get_Item(0);
    EXPECT_EQ(20.0f, rowSpace->minWidth);
    EXPECT_EQ(20.0f, rowSpace->maxWidth);
    EXPECT_EQ(0.0f, rowSpace->maxHeight);
    EXPECT_EQ(0, rowSpace->stretchWidth);
    // Placed in a 300-wide row, the space keeps its 20.
    EXPECT_EQ(20.0f, rowSpace->rect.m_Width);
    // Surplus is shared by weight, so 10000 dwarfs an ordinary control: beside one with a stretch
    // of 1, the flexible space gets 10000 of 10001 parts.
    EXPECT_EQ(10000, row->entries->get_Item(1)->stretchWidth);

    auto* column = ro2ded::Cast<GUILayoutGroup>(Recorded(1));
    GUILayoutEntry* columnSpace = column->entries->get_Item(0);
    EXPECT_EQ(0.0f, columnSpace->maxWidth);
    EXPECT_EQ(20.0f, columnSpace->minHeight);
    EXPECT_EQ(10000, column->entries->get_Item(1)->stretchHeight);
    // Replaying the code in a repaint pass has to find a recorded entry for each request; asking
    // for more than was recorded would raise.
    Pass(kGUIRepaint, code);
}

// A box is drawn for a style other than none or for a content other than the none content. It
// shows itself by the control id it takes, so the test watches the ids and not the entries.
TEST_F(GUILayoutTest, AGroupDrawsABoxOnlyWithAStyleOrARealContent)
{
    auto* boxed = ro2ded::New<ManagedStyle>();
    const struct
    {
        const char* what;
        std::function<void()> open;
        bool box;
    } cases[] = {
        {"nothing", [] { GUILayout::BeginHorizontal(nullptr); }, false},
        {"a style", [&] { GUILayout::BeginHorizontal(boxed, nullptr); }, true},
        {"a content with the none style",
         [] { GUILayout::BeginHorizontal(System::String::New("x"), ManagedStyle::get_none(), nullptr); }, true},
        {"the none content and style",
         [] { GUILayout::BeginVertical(ManagedContent::None(), ManagedStyle::get_none(), nullptr); }, false},
    };
    for (const auto& c : cases)
    {
        // Both events must agree. An id taken in one event and not in the other would shift the
        // ids of the controls that follow.
        for (int type : {kGUILayout, kGUIRepaint})
        {
            // A box takes a control id in every event (one more id between the
            // two taken here).
            int32_t before = 0, after = 0;
            Pass(type,
                 [&]
                 {
                     before = GUIUtility::GetControlID(0, 2);
                     c.open();
                     after = GUIUtility::GetControlID(0, 2);
                     // This closes a row and a column alike, so the cases need no closing call of
                     // their own.
                     GUILayoutUtility::EndLayoutGroup();
                 });
            // Without a box the two ids are neighbours and differ by 1; a box between them makes
            // the difference 2 or more.
            EXPECT_EQ(c.box, after - before > 1) << c.what << " in event " << type;
        }
    }
}

// The stack of open groups has a count of 1 for the top level alone and 2 with a scope open. The
// count is checked after the steps, because one close too many would remove the top level and one
// too few would leave later controls in the wrong group.
TEST_F(GUILayoutTest, AScopeClosesOnceAndNotWhileThePassIsAbandoned)
{
    Pass(kGUILayout,
         []
         {
             ObjectStack* open = GUILayoutUtility::current->layoutGroups;
             auto* twice = ro2ded::New<GUILayoutHorizontalScope>(nullptr);
             EXPECT_EQ(2, open->get_Count());
             twice->Dispose();
             // The second call must do nothing; otherwise it would pop the top level and leave the
             // stack empty.
             twice->Dispose();
             EXPECT_EQ(1, open->get_Count());
             EXPECT_NE(nullptr, GUILayoutUtility::current->topLevel);

             auto* exiting = ro2ded::New<GUILayoutVerticalScope>(nullptr);
             // While this flag is set, Dispose marks the scope as disposed but leaves its group on
             // the stack, so the count stays 2 and EndVertical closes the group by hand. The flag
             // is cleared at once, as the scroll scope further down has to close normally.
             GUIUtility::guiIsExiting = true;
             exiting->Dispose();
             GUIUtility::guiIsExiting = false;
             EXPECT_TRUE(exiting->m_Disposed);
             EXPECT_EQ(2, open->get_Count());
             GUILayout::EndVertical();

             // Only a scope never disposed is reported when finalized.
             LogCapture log;
             // The finalizer's body is called directly, so the test does not depend on when a
             // collection runs. This scope counts as disposed although its group stayed open,
             // hence no message.
             exiting->FinalizeImpl();
             EXPECT_EQ(0u, log.messages.size());
             auto* forgotten = ro2ded::New<GUILayoutVerticalScope>(nullptr);
             // Finalizing reports the forgotten scope but does not close its group, which is why
             // EndVertical follows.
             forgotten->FinalizeImpl();
             EXPECT_EQ(1u, log.messages.size());
             GUILayout::EndVertical();

             auto* scroll = ro2ded::New<GUILayoutScrollViewScope>(Vector2{0, 0}, nullptr);
             EXPECT_TRUE(scroll->get_handleScrollWheel());
             scroll->Dispose();
             EXPECT_EQ(1, open->get_Count());
         });
}
} // namespace gui_layout_tests

namespace gui_layout_tests
{
TEST_F(GUILayoutTest, TextFieldsWithALengthAndAStyleAreMultiLineAndPasswordsMeasureWithTheSkinsFieldStyle)
{
    // Two fixed widths tell the measuring styles apart: 10 for the style passed in and 77 for the
    // skin's text field. The password field is measured at 77 although it was given the other
    // style.
    ManagedStyle* drawn = Style("drawn", 10, 0, 0);
    skin->get_textField()->set_fixedWidth(77);
    Pass(kGUILayout,
         [&]
         {
             GUILayout::TextField(System::String::New("a"), 10, drawn, nullptr);
             GUILayout::TextArea(System::String::New("a"), 10, drawn, nullptr);
             GUILayout::TextField(System::String::New("a"), drawn, nullptr);
             GUILayout::PasswordField(System::String::New("pw"), u'*', drawn, nullptr);
         });
    // These entries have to be read before the next pass, which records a tree of its own without
    // these fields.
    EXPECT_EQ(77.0f, Recorded(3)->minWidth);
    EXPECT_EQ(10.0f, Recorded(0)->minWidth);
    // The same ids in the same order, outside the layout requests.
    int32_t fieldIds[3] = {};
    // A pass that does nothing but ask for three ids gets those of the first three fields again.
    // With them the text editors that the fields used can be fetched by type and id.
    Pass(kGUILayout,
         [&]
         {
             for (int32_t& id : fieldIds)
                 id = GUIUtility::GetControlID(1);
         });
    // A TextField with both a length and a style is multi-line just like the TextArea; with a
    // style alone it stays a single line.
    const bool multiline[3] = {true, true, false};
    for (int i = 0; i < 3; ++i)
    {
        auto* editor =
            ro2ded::Cast<TextEditor>(GUIUtility::GetStateObject(System::Type::Of<TextEditor>(), fieldIds[i]));
        EXPECT_EQ(multiline[i], editor->multiline) << i;
    }
}
namespace composing
{
// Ten units a character, so that a measure shows which text it saw.
void MeasureTenPerCharacter(void*, ScriptingObjectPtr content, const Vector2f*, Vector2f* result)
{
    // A null content or a null text counts as zero characters and measures 0 wide, so the measure
    // can be taken without text too.
    auto* managed = static_cast<ManagedContent*>(content);
    const int32_t length = managed != nullptr && managed->m_Text != nullptr ? managed->m_Text->get_Length() : 0;
    *result = Vector2f(10.0f * float(length), 20.0f);
}
// Joined to a field's text, these two characters add 20 to its measured width.
ScriptingStringPtr TwoCharactersComposing()
{
    return System::String::New("xy");
}
} // namespace composing

// The text "a" measures 10 alone and 30 with the two composed characters joined to it. Composition
// changes the measure of the focused field, but the text handed back remains "a", so unfinished
// input does not reach the script's value.
TEST_F(GUILayoutTest, AFocusedFieldIsMeasuredWithTheTextBeingComposedButKeepsItsOwnText)
{
    SwappedInternalCalls calls;
    calls.Swap("DazazEngine.GUIStyle::INTERNAL_CALL_Internal_CalcSizeWithConstraints",
               &composing::MeasureTenPerCharacter);
    calls.Swap("DazazEngine.Input::get_compositionString", &composing::TwoCharactersComposing);
    ManagedStyle* style = ro2ded::New<ManagedStyle>();
    int32_t fieldId = 0;
    // This pass serves to learn the id. The field in the later passes is the first to ask for one,
    // as here, and so gets the same id.
    Pass(kGUILayout, [&] { fieldId = GUIUtility::GetControlID(1); });
    for (bool focused : {false, true})
    {
        // The focus has to be in place before the pass in which the field is measured. An id of 0
        // leaves the field without focus.
        GetGUIDisplayState(0).keyboardControl = focused ? fieldId : 0;
        System::String* text = nullptr;
        Pass(kGUILayout, [&] { text = GUILayout::TextField(System::String::New("a"), style, nullptr); });
        EXPECT_EQ(focused ? 30.0f : 10.0f, Recorded(0)->minWidth) << "focused " << focused;
        // ASSERT stops the test on null, because the next check dereferences the pointer.
        ASSERT_NE(nullptr, text);
        EXPECT_EQ("a", text->ToUtf8()) << "focused " << focused;
    }
}
} // namespace gui_layout_tests

namespace gui_layout_tests
{
// An area keeps its screen rectangle; one that is not finite is refused with
// a warning and gets no room, its end call still matching.
TEST_F(GUILayoutTest, AnAreaKeepsAFiniteScreenRectangleAndRefusesAnother)
{
    // NaN compares unequal to everything, itself included, so a NaN that slipped into the area's
    // rectangle would fail the comparisons with 0 below.
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    struct Case
    {
        Rect area;
        bool refused;
    };
    // One bad component is enough for a refusal: a NaN in the position or an infinity in the
    // width, while the other three values are ordinary.
    for (const Case& c : {Case{Rect{10, 20, 200, 100}, false}, Case{Rect{kNaN, 20, 200, 100}, true},
                          Case{Rect{10, 20, kInf, 100}, true}})
    {
        // A fresh capture for each case keeps the warnings of one case out of the count of the
        // next.
        LogCapture log;
        GUILayoutGroup* area = nullptr;
        // The request inside the area matters in the refused cases: the repaint pass must still
        // find a group with an entry in it, so that GetRect and EndArea match what was recorded.
        auto code = [&]
        {
            GUILayout::BeginArea(c.area);
            GUILayoutUtility::GetRect(30, 40);
            GUILayout::EndArea();
        };
        Pass(kGUILayout,
             [&]
             {
                 code();
                 // Areas are listed in windows and not among the top level's entries. The pointer
                 // is taken while the pass is open, and the rectangle is read after it.
                 area = ro2ded::Cast<GUILayoutGroup>(GUILayoutUtility::current->windows->entries->get_Item(0));
             });
        Pass(kGUIRepaint, code);
        ASSERT_NE(nullptr, area);
        int warnings = 0;
        for (const auto& message : log.messages)
            warnings += message.text.find("GUILayout.BeginArea(screenRect)") != std::string::npos ? 1 : 0;
        // The capture spans both the layout and the repaint pass, so a refused rectangle is
        // reported once for the two together.
        EXPECT_EQ(c.refused ? 1 : 0, warnings) << c.area.m_XMin << " " << c.area.m_Width;
        if (c.refused)
        {
            EXPECT_EQ(0.0f, area->rect.m_XMin);
            EXPECT_EQ(0.0f, area->rect.m_Width) << "an area without limits gets no room";
            EXPECT_EQ(0.0f, area->rect.m_Height);
        }
        else
        {
            EXPECT_EQ(10.0f, area->rect.m_XMin);
            EXPECT_EQ(20.0f, area->rect.m_YMin);
            EXPECT_EQ(200.0f, area->rect.m_Width);
            EXPECT_EQ(100.0f, area->rect.m_Height);
        }
    }
}
} // namespace gui_layout_tests

namespace gui_layout_tests
{
// Every overload of the layout controls, called through the class record in
// a layout pass: it records one entry, with the kind's skin style when no
// style is given and with the given one otherwise.
TEST_F(GUILayoutTest, EveryControlOverloadRecordsItsEntryWithTheKindsStyle)
{
    using StyleOf = ManagedStyle* (GUISkin::*)();
    // The tests recognise this style by its address, so its sizes and margins can stay 0.
    ManagedStyle* given = Style("given", 0, 0, 0);
    RuntimeClass* klass = ro2ded::ClassOf<GUILayout>();
    // The argument a parameter of that class gets.
    const auto argument = [&](const std::string& type) -> Ro2DedObject*
    {
        if (type == "String")
            return System::String::New("ab");
        if (type == "GUIContent")
            return ManagedContent::Temp(System::String::New("ab"));
        if (type == "GUIStyle")
            return given;
        if (type == "Int32")
            return ro2ded::Box(int32_t(1));
        if (type == "Single")
            return ro2ded::Box(1.0f);
        if (type == "Boolean")
            return ro2ded::Box(false);
        if (type == "Char")
            return ro2ded::Box(char16_t(u'*'));
        // Two elements give the toolbar and the grid both a first and a last button.
        if (type == "String[]")
        {
            auto* texts = System::ArrayOf<System::String*>::New(2);
            texts->At(0) = System::String::New("a"), texts->At(1) = System::String::New("b");
            return texts;
        }
        // Managed arrays start out with null elements, so this overload has to cope with buttons
        // that have no texture.
        if (type == "Texture[]")
            return System::ArrayOf<DazazEngine::Texture*>::New(2);
        if (type == "GUIContent[]")
        {
            auto* contents = System::ArrayOf<ManagedContent*>::New(2);
            contents->At(0) = ro2ded::New<ManagedContent>(), contents->At(1) = ro2ded::New<ManagedContent>();
            return contents;
        }
        return nullptr; // textures, options
    };
    // Pairs a method name with the skin getter that supplies its default style. RepeatButton,
    // Toolbar and SelectionGrid fall back to the button style like Button itself.
    const struct
    {
        const char* kind;
        StyleOf style;
    } kinds[] = {
        {"Label", &GUISkin::get_label},
        {"Box", &GUISkin::get_box},
        {"Button", &GUISkin::get_button},
        {"RepeatButton", &GUISkin::get_button},
        {"Toggle", &GUISkin::get_toggle},
        {"TextField", &GUISkin::get_textField},
        {"TextArea", &GUISkin::get_textArea},
        // Measured with the skin's field style whatever style draws it.
        {"PasswordField", nullptr},
        {"Toolbar", &GUISkin::get_button},
        {"SelectionGrid", &GUISkin::get_button},
        {"HorizontalSlider", &GUISkin::get_horizontalSlider},
        {"VerticalSlider", &GUISkin::get_verticalSlider},
        {"HorizontalScrollbar", &GUISkin::get_horizontalScrollbar},
        {"VerticalScrollbar", &GUISkin::get_verticalScrollbar},
    };
    // Counted because the loop alone proves little: a method missing from the class record would
    // simply not be visited. The expected sum is 42 + 12 + 8 = 62.
    int overloads = 0;
    for (const auto& kind : kinds)
        for (const ro2ded::MethodInfo* method : klass->methods)
        {
            // The whole name has to match, so that longer names with the same beginning are passed
            // over.
            if (strcmp(method->name, kind.kind) != 0)
                continue;
            const std::string signature = managed_member_table::Signature(method);
            SCOPED_TRACE(signature);
            ++overloads;
            std::vector<Ro2DedObject*> arguments;
            bool styled = false;
            for (uint8_t i = 0; i < method->parameterCount; ++i)
            {
                const std::string type = managed_member_table::ShortName(method->parameters[i].type());
                styled = styled || type == "GUIStyle";
                arguments.push_back(argument(type));
            }
            std::string raised;
            // The methods are static, so no instance is passed. A managed raise comes back as text
            // in raised, which lets Pass reach its closing steps.
            Pass(kGUILayout, [&] { managed_member_table::Call(method, nullptr, &raised, arguments); });
            ASSERT_EQ("", raised);
            // Recorded(0) below relies on this. An overload that asked for room twice, or not at
            // all, stops here.
            ASSERT_EQ(1, GUILayoutUtility::current->topLevel->entries->get_Count());
            // The null getter marks the password field and has to be tested first, since calling
            // through a null member pointer is undefined. After that a given style wins over the
            // skin's.
            ManagedStyle* expected = kind.style == nullptr ? skin->get_textField()
                                     : styled              ? given
                                                           : (skin->*kind.style)();
            EXPECT_EQ(expected, Recorded(0)->get_style());
        }
    // Six for each content kind and array kind, four for each text kind, two
    // for each slider and scroll bar.
    EXPECT_EQ(6 * 7 + 4 * 3 + 2 * 4, overloads);
}
} // namespace gui_layout_tests

namespace gui_layout_tests
{
// Every rectangle request a script makes through the class record in a
// layout pass records one entry: its sizes (20 wide and high, or the options'
// minimum height of 30 on top) and the given style or none; an aspect
// request's sizer always carries the none style.
// A layout scroll view whose content is taller than the view takes its
// vertical bar's room (its fixed width and left margin) from the content's
// width and keeps the content's height; content that fits keeps the whole
// width and the view's height. Only always-show sets the bar's flag.
TEST_F(GUILayoutTest, ATallScrollViewsContentLosesTheVerticalBarsRoom)
{
    // Content 40 wide fits the view's 100, so this bar must take no room. Its height of 12 would
    // otherwise show in the second case as a client height of 38 instead of 50.
    ManagedStyle* horizontal = Style("hbar", 0, 0, 0);
    horizontal->set_fixedHeight(12);
    ManagedStyle* vertical = Style("vbar", 15, 3, 0);
    // The view is 100 x 50. Content 200 high does not fit, so the client width shrinks to 100 - 15
    // - 3 = 82 and the height stays 200. Content 30 high fits and leaves the whole 100 x 50.
    const struct
    {
        float contentHeight;
        float clientWidth, clientHeight;
    } cases[] = {{200, 100 - 15 - 3, 200}, {30, 100, 50}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.contentHeight);
        Pass(kGUILayout,
             [&]
             {
                 auto* options = System::ArrayOf<GUILayoutOption*>::New(2);
                 // Fixing the view on both axes forces the bar's room to come out of the content's
                 // width; a group free to grow could hide the difference.
                 options->At(0) = GUILayout::Width(100);
                 options->At(1) = GUILayout::Height(50);
                 GUILayout::BeginScrollView(Vector2{0, 0}, horizontal, vertical, options);
                 GUILayoutUtility::GetRect(40, c.contentHeight);
                 GUILayout::EndScrollView();
             });
        auto* group = ro2ded::Cast<GUIScrollGroup>(Recorded(0));
        // This holds in the tall case too, where the bar does take room. Code that wants to know
        // whether the width was reduced cannot go by the flag.
        EXPECT_FALSE(group->needsVerticalScrollbar);
        EXPECT_FALSE(group->needsHorizontalScrollbar);
        EXPECT_FLOAT_EQ(c.clientWidth, group->clientWidth);
        EXPECT_FLOAT_EQ(c.clientHeight, group->clientHeight);
    }
}

// Requests made of plain sizes are compared number by number. With a content the size depends on
// measuring the text, and an aspect sizer finds its height after placement, so for those the entry
// count and the style are checked and the sizes are left out.
TEST_F(GUILayoutTest, EveryRectangleRequestOverloadRecordsItsEntryWithItsSizesAndStyle)
{
    ManagedStyle* given = Style("given", 0, 0, 0);
    RuntimeClass* klass = ro2ded::ClassOf<GUILayoutUtility>();
    int overloads = 0;
    for (const char* name : {"GetRect", "GetAspectRect"})
        for (const ro2ded::MethodInfo* method : klass->methods)
        {
            if (strcmp(method->name, name) != 0)
                continue;
            const std::string signature = managed_member_table::Signature(method);
            SCOPED_TRACE(signature);
            ++overloads;
            std::vector<Ro2DedObject*> arguments;
            // Noted while the arguments are built, because the expected entry depends on which
            // kinds of parameter the overload has.
            bool styled = false, optioned = false, content = false;
            for (uint8_t i = 0; i < method->parameterCount; ++i)
            {
                const std::string type = managed_member_table::ShortName(method->parameters[i].type());
                if (type == "Single")
                    arguments.push_back(ro2ded::Box(20.0f));
                else if (type == "GUIStyle")
                    arguments.push_back(given), styled = true;
                else if (type == "GUIContent")
                    arguments.push_back(ManagedContent::Temp(System::String::New("ab"))), content = true;
                else
                {
                    // Whatever is not a number, a style or a content is taken to be the options
                    // array, so a new parameter type would have to be handled before this branch.
                    auto* options = System::ArrayOf<GUILayoutOption*>::New(1);
                    options->At(0) = GUILayout::MinHeight(30.0f);
                    arguments.push_back(options);
                    optioned = true;
                }
            }
            std::string raised;
            Pass(kGUILayout, [&] { managed_member_table::Call(method, nullptr, &raised, arguments); });
            ASSERT_EQ("", raised);
            ASSERT_EQ(1, GUILayoutUtility::current->topLevel->entries->get_Count());
            GUILayoutEntry* entry = Recorded(0);
            // For an aspect request the 20 passed above is a ratio and not a size.
            const bool aspect = strcmp(name, "GetAspectRect") == 0;
            // This reads as (styled && !aspect) ? given : none, so an aspect request expects the
            // none style even when a style was passed.
            EXPECT_EQ(styled && !aspect ? given : ManagedStyle::get_none(), entry->get_style());
            if (content || aspect)
                continue;
            EXPECT_FLOAT_EQ(20.0f, entry->minWidth);
            EXPECT_FLOAT_EQ(20.0f, entry->maxWidth);
            // The option lifts the minimum height from 20 to 30 and leaves the widths alone.
            EXPECT_FLOAT_EQ(optioned ? 30.0f : 20.0f, entry->minHeight);
        }
    EXPECT_EQ(10 + 4, overloads);
}
} // namespace gui_layout_tests

namespace gui_layout_tests
{
// Every overload that opens a group, area or scroll view, called through the
// class record in a layout pass and closed again: the group it records has
// the given style, or the none style (groups, areas) or the skin's scroll
// view styles without one.
TEST_F(GUILayoutTest, EveryGroupOverloadRecordsItsGroupWithItsStyles)
{
    ManagedStyle* given = Style("given", 0, 0, 0);
    RuntimeClass* klass = ro2ded::ClassOf<GUILayout>();
    // Serves the opening and the closing calls alike. It returns how many styles were passed,
    // because a scroll view's expected styles depend on the number and not just on whether there
    // was one. The check inside is an EXPECT, as ASSERT needs a function that returns void.
    const auto call = [&](const ro2ded::MethodInfo* method)
    {
        std::vector<Ro2DedObject*> arguments;
        int styles = 0;
        for (uint8_t i = 0; i < method->parameterCount; ++i)
        {
            const std::string type = managed_member_table::ShortName(method->parameters[i].type());
            if (type == "String")
                arguments.push_back(System::String::New("ab"));
            else if (type == "GUIStyle")
            {
                arguments.push_back(given);
                ++styles;
            }
            else if (type == "Rect")
                arguments.push_back(ro2ded::Box(Rect{10, 20, 100, 50}));
            else
                arguments.push_back(managed_member_table::DefaultArgument(method->parameters[i].type()));
        }
        std::string raised;
        managed_member_table::Call(method, nullptr, &raised, arguments);
        EXPECT_EQ("", raised);
        return styles;
    };
    const auto member = [&](const char* name) { return managed_member_table::FindMember(klass, name); };
    int overloads = 0;
    for (const ro2ded::MethodInfo* method : klass->methods)
    {
        const std::string name = method->name;
        SCOPED_TRACE(managed_member_table::Signature(method));
        // The end method is called through the class record as well, in the same pass, so the
        // group is closed before the layout runs.
        if (name == "BeginHorizontal" || name == "BeginVertical")
        {
            ++overloads;
            int styles = 0;
            Pass(kGUILayout,
                 [&]
                 {
                     styles = call(method);
                     call(member(name == "BeginHorizontal" ? "EndHorizontal" : "EndVertical"));
                 });
            auto* group = ro2ded::Cast<GUILayoutGroup>(Recorded(0));
            EXPECT_EQ(name == "BeginVertical", group->isVertical);
            // An overload that brings a content but no style still leaves the group with the none
            // style.
            EXPECT_EQ(styles != 0 ? given : ManagedStyle::get_none(), group->get_style());
        }
        else if (name == "BeginScrollView")
        {
            ++overloads;
            int styles = 0;
            Pass(kGUILayout,
                 [&]
                 {
                     styles = call(method);
                     // The name is given with its empty parameter list, which asks for the form
                     // without parameters.
                     call(member("EndScrollView()"));
                 });
            auto* group = ro2ded::Cast<GUIScrollGroup>(Recorded(0));
            // One style is the background (its name finds no bar styles);
            // two are the bars; three are both bars and the background.
            EXPECT_EQ(styles == 1 || styles == 3 ? given : skin->get_scrollView(), group->get_style());
            // A single style leaves both bars with the skin's styles; from two styles on, both
            // bars have the given one.
            EXPECT_EQ(styles >= 2 ? given : skin->get_horizontalScrollbar(), group->horizontalScrollbar);
            EXPECT_EQ(styles >= 2 ? given : skin->get_verticalScrollbar(), group->verticalScrollbar);
            EXPECT_TRUE(group->isVertical);
        }
        else if (name == "BeginArea")
        {
            ++overloads;
            Pass(kGUILayout,
                 [&]
                 {
                     const int styles = call(method);
                     // While the area is open its group is the top level, so it has to be examined
                     // between the opening and the closing call. The expected numbers come from
                     // the boxed rectangle: x 10, width 100 and height 50.
                     GUILayoutGroup* area = GUILayoutUtility::current->topLevel;
                     EXPECT_EQ(styles != 0 ? given : ManagedStyle::get_none(), area->get_style());
                     EXPECT_EQ(100.0f, area->minWidth);
                     EXPECT_EQ(50.0f, area->maxHeight);
                     EXPECT_EQ(10.0f, area->rect.m_XMin);
                     call(member("EndArea"));
                 });
            // An area is laid out on its own, not in the group around it.
            EXPECT_EQ(0, GUILayoutUtility::current->topLevel->entries->get_Count());
        }
    }
    EXPECT_EQ(5 + 5 + 7 + 8, overloads);
}
} // namespace gui_layout_tests

namespace gui_layout_tests
{
// The native style handles the GUI's drawing calls were handed, in order.
std::vector<const void*> gDrawnStyles;
// The recorders are called in place of the engine's functions, so their parameters must match
// those of the calls they replace. What they note is the native handle and not the managed style
// object.
void RecordLabel(Rect*, ManagedContent*, void* style)
{
    gDrawnStyles.push_back(style);
}
// False reports the button as not pressed.
bool RecordButton(Rect*, ManagedContent*, void* style)
{
    gDrawnStyles.push_back(style);
    return false;
}
// The value goes back unchanged, so drawing does not flip the toggle.
bool RecordToggle(Rect*, int32_t, bool value, ManagedContent*, void* style)
{
    gDrawnStyles.push_back(style);
    return value;
}
// In this call the style's handle arrives inside the argument structure, as its target.
void RecordDraw(ManagedContent*, Internal_DrawArguments* arguments)
{
    gDrawnStyles.push_back(arguments->target.m_value);
}
void RecordDraw2(void* style, Rect*, ManagedContent*, int32_t, bool)
{
    gDrawnStyles.push_back(style);
}
void RecordDrawWithSelection(ManagedContent*, Internal_DrawWithTextSelectionArguments* arguments)
{
    gDrawnStyles.push_back(arguments->target.m_value);
}

// Every overload of the rectangle controls, called through the class record
// in a repaint pass, draws with the kind's skin style when no style is given
// and with the given one otherwise.
TEST_F(GUILayoutTest, EveryGUIControlOverloadDrawsWithTheKindsStyle)
{
    // Several calls are replaced because the controls reach the engine in different ways. A
    // control whose drawing call was not replaced would leave no style in the list to compare.
    SwappedInternalCalls drawing;
    drawing.Swap("DazazEngine.GUI::INTERNAL_CALL_DoLabel", &RecordLabel);
    drawing.Swap("DazazEngine.GUI::INTERNAL_CALL_DoButton", &RecordButton);
    drawing.Swap("DazazEngine.GUI::INTERNAL_CALL_DoToggle", &RecordToggle);
    drawing.Swap("DazazEngine.GUIStyle::Internal_Draw", &RecordDraw);
    drawing.Swap("DazazEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2", &RecordDraw2);
    drawing.Swap("DazazEngine.GUIStyle::Internal_DrawWithTextSelection", &RecordDrawWithSelection);
    using StyleOf = ManagedStyle* (GUISkin::*)();
    ManagedStyle* given = Style("given", 0, 0, 0);
    RuntimeClass* klass = ro2ded::ClassOf<GUI>();
    // These controls are placed by their caller, so a rectangle joins the argument types known
    // from the layout controls.
    const auto argument = [&](const std::string& type) -> Ro2DedObject*
    {
        if (type == "Rect")
            return ro2ded::Box(Rect{0, 0, 100, 20});
        if (type == "String")
            return System::String::New("ab");
        if (type == "GUIContent")
            return ManagedContent::Temp(System::String::New("ab"));
        if (type == "GUIStyle")
            return given;
        if (type == "Int32")
            return ro2ded::Box(int32_t(1));
        if (type == "Single")
            return ro2ded::Box(1.0f);
        if (type == "Boolean")
            return ro2ded::Box(false);
        if (type == "Char")
            return ro2ded::Box(char16_t(u'*'));
        if (type == "String[]")
        {
            auto* texts = System::ArrayOf<System::String*>::New(2);
            texts->At(0) = System::String::New("a"), texts->At(1) = System::String::New("b");
            return texts;
        }
        if (type == "Texture[]")
            return System::ArrayOf<DazazEngine::Texture*>::New(2);
        if (type == "GUIContent[]")
        {
            auto* contents = System::ArrayOf<ManagedContent*>::New(2);
            contents->At(0) = ro2ded::New<ManagedContent>(), contents->At(1) = ro2ded::New<ManagedContent>();
            return contents;
        }
        return nullptr;
    };
    // The password field has a getter here, unlike in the layout table, since this test looks at
    // the style it is drawn with and not at the one it is measured with. No getter is null, so the
    // comparison below can call it without a test.
    const struct
    {
        const char* kind;
        StyleOf style;
    } kinds[] = {
        {"Label", &GUISkin::get_label},
        {"Box", &GUISkin::get_box},
        {"Button", &GUISkin::get_button},
        {"RepeatButton", &GUISkin::get_button},
        {"Toggle", &GUISkin::get_toggle},
        {"Toolbar", &GUISkin::get_button},
        {"SelectionGrid", &GUISkin::get_button},
        {"TextField", &GUISkin::get_textField},
        {"TextArea", &GUISkin::get_textArea},
        {"PasswordField", &GUISkin::get_textField},
        {"HorizontalSlider", &GUISkin::get_horizontalSlider},
        {"VerticalSlider", &GUISkin::get_verticalSlider},
        {"HorizontalScrollbar", &GUISkin::get_horizontalScrollbar},
        {"VerticalScrollbar", &GUISkin::get_verticalScrollbar},
    };
    int overloads = 0;
    for (const auto& kind : kinds)
        for (const ro2ded::MethodInfo* method : klass->methods)
        {
            if (strcmp(method->name, kind.kind) != 0)
                continue;
            SCOPED_TRACE(managed_member_table::Signature(method));
            ++overloads;
            std::vector<Ro2DedObject*> arguments;
            bool styled = false;
            for (uint8_t i = 0; i < method->parameterCount; ++i)
            {
                const std::string type = managed_member_table::ShortName(method->parameters[i].type());
                styled = styled || type == "GUIStyle";
                arguments.push_back(argument(type));
            }
            // Emptied for each overload, or the front would still be the first style drawn by the
            // one before.
            gDrawnStyles.clear();
            std::string raised;
            // A repaint pass without a layout pass before it is enough, because the rectangle
            // comes with the call and no recorded entry has to be found.
            Pass(kGUIRepaint, [&] { managed_member_table::Call(method, nullptr, &raised, arguments); });
            ASSERT_EQ("", raised);
            // Calling front on an empty vector is undefined, so an overload that drew nothing has
            // to stop the test here.
            ASSERT_FALSE(gDrawnStyles.empty());
            // The recorders saw native handles, so the expected style is reduced to its handle
            // too.
            const void* expected = (styled ? given : (skin->*kind.style)())->m_Ptr.m_value;
            // The first drawing decides. A slider, for example, also has a thumb, and such further
            // parts may carry styles of their own.
            EXPECT_EQ(expected, gDrawnStyles.front());
        }
    // The sum is 42 + 1 + 12 + 8 = 63, one more than for the same kinds of layout control.
    EXPECT_EQ(6 * 7 + 1 + 4 * 3 + 2 * 4, overloads);
}
} // namespace gui_layout_tests

namespace gui_layout_tests
{
// Every constructor of the layout scopes, run through the class record in a
// layout pass and disposed there: each opens the group its opening call
// records (with the given style, or the none style or the skin's scroll view
// styles without one) and closes it.
TEST_F(GUILayoutTest, EveryLayoutScopeConstructorOpensItsGroupAndDisposeClosesIt)
{
    ManagedStyle* given = Style("given", 0, 0, 0);
    // Dispose is looked up in the scopes' base class, so one method record serves the four classes
    // below.
    const ro2ded::MethodInfo* dispose =
        managed_member_table::FindMember(managed_member_table::ClassNamed("DazazEngine.GUI+Scope"), "Dispose");
    ASSERT_NE(nullptr, dispose);
    // The scope is passed as the instance, since a constructor works on an object that already
    // exists. The number of styles is returned for the comparison after the pass.
    const auto open = [&](const ro2ded::MethodInfo* constructor, Ro2DedObject* scope)
    {
        std::vector<Ro2DedObject*> arguments;
        int styles = 0;
        for (uint8_t i = 0; i < constructor->parameterCount; ++i)
        {
            const std::string type = managed_member_table::ShortName(constructor->parameters[i].type());
            if (type == "String")
                arguments.push_back(System::String::New("ab"));
            else if (type == "GUIStyle")
            {
                arguments.push_back(given);
                ++styles;
            }
            else if (type == "Rect")
                arguments.push_back(ro2ded::Box(Rect{10, 20, 100, 50}));
            else
                arguments.push_back(managed_member_table::DefaultArgument(constructor->parameters[i].type()));
        }
        std::string raised;
        managed_member_table::Call(constructor, scope, &raised, arguments);
        EXPECT_EQ("", raised);
        return styles;
    };
    // A raise is collected here as well, because this runs inside Pass, whose closing steps must
    // be reached.
    const auto close = [&](Ro2DedObject* scope)
    {
        std::string raised;
        managed_member_table::Call(dispose, scope, &raised);
        EXPECT_EQ("", raised);
    };
    int constructors = 0;
    // In these names a plus sign separates a nested class from the class around it.
    for (const char* name : {"DazazEngine.GUILayout+HorizontalScope", "DazazEngine.GUILayout+VerticalScope",
                             "DazazEngine.GUILayout+ScrollViewScope", "DazazEngine.GUILayout+AreaScope"})
    {
        RuntimeClass* klass = managed_member_table::ClassNamed(name);
        ASSERT_NE(nullptr, klass);
        const std::string kind = name;
        for (const ro2ded::MethodInfo* constructor : klass->methods)
        {
            // Constructors stand among the methods under this name; the other methods of the scope
            // are passed over.
            if (strcmp(constructor->name, ".ctor") != 0)
                continue;
            SCOPED_TRACE(kind + managed_member_table::Signature(constructor));
            ++constructors;
            // The object is allocated without running a constructor. That happens inside the pass,
            // because the constructor opens a layout group and needs a layout in progress.
            Ro2DedObject* scope = ro2ded::AllocObject(klass);
            int styles = 0;
            Pass(kGUILayout,
                 [&]
                 {
                     styles = open(constructor, scope);
                     // An area has to be looked at while it is open, when its group is the top
                     // level. The other kinds are recorded in the tree and can be read after the
                     // pass.
                     if (kind.find("AreaScope") != std::string::npos)
                     {
                         GUILayoutGroup* area = GUILayoutUtility::current->topLevel;
                         EXPECT_EQ(styles != 0 ? given : ManagedStyle::get_none(), area->get_style());
                         EXPECT_EQ(100.0f, area->minWidth);
                     }
                     close(scope);
                 });
            if (kind.find("AreaScope") != std::string::npos)
            {
                // No entry at the top level shows that the area stayed out of the group around it.
                EXPECT_EQ(0, GUILayoutUtility::current->topLevel->entries->get_Count());
                continue;
            }
            auto* group = ro2ded::Cast<GUILayoutGroup>(Recorded(0));
            if (kind.find("ScrollViewScope") != std::string::npos)
            {
                // The cast above accepts a plain layout group too, so the scroll kind needs a
                // check of its own.
                EXPECT_TRUE(ro2ded::IsInstance(group, ro2ded::ClassOf<GUIScrollGroup>()));
                EXPECT_EQ(styles == 1 || styles == 3 ? given : skin->get_scrollView(), group->get_style());
            }
            else
            {
                EXPECT_EQ(kind.find("VerticalScope") != std::string::npos, group->isVertical);
                EXPECT_EQ(styles != 0 ? given : ManagedStyle::get_none(), group->get_style());
            }
        }
    }
    // That makes 23. Scroll view and area scopes have one constructor fewer than their opening
    // methods have overloads: 6 against 7 and 7 against 8.
    EXPECT_EQ(5 + 5 + 6 + 7, constructors);
}
} // namespace gui_layout_tests

namespace gui_layout_tests
{
// What the window calls handed the engine: the style and skin of each.
struct DeclaredWindow
{
    int32_t id;
    ManagedStyle* style;
    GUISkin* skin;
};
std::vector<DeclaredWindow> gWindows;
// Notes the call and writes an empty rectangle. The result is handed back through the pointer, so
// it must be set on return.
void RecordWindow(int32_t id, int32_t, Rect*, GUI::WindowFunction*, ManagedContent*, ManagedStyle* style,
                  GUISkin* windowSkin, bool, Rect* result)
{
    gWindows.push_back({id, style, windowSkin});
    *result = Rect{0, 0, 0, 0};
}
// The modal call has no flag before the result, so it needs a recorder with the shorter parameter
// list.
void RecordModalWindow(int32_t id, int32_t, Rect*, GUI::WindowFunction*, ManagedContent*, ManagedStyle* style,
                       GUISkin* windowSkin, Rect* result)
{
    gWindows.push_back({id, style, windowSkin});
    *result = Rect{0, 0, 0, 0};
}

// Every window overload, of the GUI and of the layout, through the class
// record: each declares its window with the skin's window style when no style
// is given and with the given one otherwise, under the current skin.
TEST_F(GUILayoutTest, EveryWindowOverloadDeclaresItsWindowWithTheKindsStyle)
{
    // With both declaring calls replaced, no real window is opened and its function is not run, so
    // a default argument will do for the function.
    SwappedInternalCalls windows;
    windows.Swap("DazazEngine.GUI::INTERNAL_CALL_Internal_DoWindow", &RecordWindow);
    windows.Swap("DazazEngine.GUI::INTERNAL_CALL_Internal_DoModalWindow", &RecordModalWindow);
    ManagedStyle* given = Style("given", 0, 0, 0);
    int overloads = 0;
    // The layout's windows reach the same engine call as the GUI's, so one list of records serves
    // both classes.
    for (RuntimeClass* klass : {ro2ded::ClassOf<GUI>(), ro2ded::ClassOf<GUILayout>()})
        for (const ro2ded::MethodInfo* method : klass->methods)
        {
            const std::string name = method->name;
            if (name != "Window" && name != "ModalWindow")
                continue;
            SCOPED_TRACE(std::string(klass->name) + "." + managed_member_table::Signature(method));
            ++overloads;
            std::vector<Ro2DedObject*> arguments;
            bool styled = false;
            for (uint8_t i = 0; i < method->parameterCount; ++i)
            {
                const std::string type = managed_member_table::ShortName(method->parameters[i].type());
                // The 7 is found again in the record, which shows that the id was passed on.
                if (type == "Int32")
                    arguments.push_back(ro2ded::Box(int32_t(7)));
                else if (type == "Rect")
                    arguments.push_back(ro2ded::Box(Rect{10, 20, 100, 50}));
                else if (type == "String")
                    arguments.push_back(System::String::New("title"));
                else if (type == "GUIStyle")
                {
                    arguments.push_back(given);
                    styled = true;
                }
                else
                    arguments.push_back(managed_member_table::DefaultArgument(method->parameters[i].type()));
            }
            // Cleared for each overload, so that the size check below counts the calls made by one
            // method.
            gWindows.clear();
            std::string raised;
            Pass(kGUILayout, [&] { managed_member_table::Call(method, nullptr, &raised, arguments); });
            ASSERT_EQ("", raised);
            ASSERT_EQ(1u, gWindows.size());
            EXPECT_EQ(7, gWindows[0].id);
            EXPECT_EQ(styled ? given : skin->get_window(), gWindows[0].style);
            // The skin is handed over separately from the style, and passing a style must not
            // change it.
            EXPECT_EQ(skin, gWindows[0].skin);
        }
    // Six each: the GUI's windows, its modal windows and the layout's windows.
    EXPECT_EQ(18, overloads);
}
} // namespace gui_layout_tests
