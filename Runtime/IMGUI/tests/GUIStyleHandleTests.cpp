/*
 * Exercises the script-side style, style-state and offset handles against the native ::GUIStyle
 * record that a style's m_Ptr points to, usually by writing on one side and reading on the other.
 * The base fixture gives each test a fresh style, and the font fixture adds a fake graphics
 * device, a text module and a real font for measuring. A handle constructed on its own has its own
 * record, released by its finalizer, while a handle obtained from a style is a view into that
 * style's record. Calls that must fail run inside ExpectManagedRaise, and where the record is gone
 * the returned text is searched for "GetRef".
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Text/TextRenderingModule.h"
#include "Runtime/Text/tests/FontTestSupport.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Font.h"
#include "managed/engine/GUIContent.h"
#include "managed/engine/GUIStyleState.h"
#include "managed/engine/RectOffset.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/Exception.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedMemberTable.h"
#include "tests/support/ManagedRaise.h"

namespace GUIStyleHandleTestsDetail
{
using namespace DazazEngine;

class GUIStyleHandleTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first so that the style is made inside a working world; TearDown
        // unwinds in the opposite order.
        EngineWorldTest::SetUp();
        style = ro2ded::New<DazazEngine::GUIStyle>();
    }
    void TearDown() override
    {
        // Display state 0 is not part of the fixture, so tooltips, the event and the keyboard
        // control a test stored there would still be seen by the next test.
        GetGUIDisplayState(0) = GUIDisplayState();
        // The record is released by calling the finalizer by hand, while the world the style was
        // made in still exists.
        style->GUIStyleFinalize();
        EngineWorldTest::TearDown();
    }
    ::GUIStyle& Record() { return *static_cast<::GUIStyle*>(style->m_Ptr.m_value); }

    // Record() follows this handle's m_Ptr without a null check, so it must stay unfinalized until
    // TearDown. Tests that need a finalized style make a second one.
    DazazEngine::GUIStyle* style = nullptr;
};

// Follows a state that belongs to no style through its whole life: default values, first finalize,
// repeated finalize, then a read with no record behind it.
TEST_F(GUIStyleHandleTest, ANewStateIsOpaqueBlackWithoutBackground)
{
    DazazEngine::GUIStyleState* state = ro2ded::New<DazazEngine::GUIStyleState>();
    const Color color = state->get_textColor();
    EXPECT_EQ(0.0f, color.r);
    EXPECT_EQ(0.0f, color.g);
    EXPECT_EQ(0.0f, color.b);
    EXPECT_EQ(1.0f, color.a);
    EXPECT_EQ(nullptr, state->get_background());
    // Clearing a background that is already empty must be accepted and leave it empty.
    state->set_background(nullptr);
    EXPECT_EQ(nullptr, state->get_background());
    state->GUIStyleStateFinalize();
    EXPECT_EQ(nullptr, state->m_Ptr.m_value) << "the owner-less handle freed its record";
    // The first call left m_Ptr null, so this one must do nothing rather than free the record
    // again.
    state->GUIStyleStateFinalize();
    EXPECT_NE(std::string::npos,
              ExpectManagedRaise<System::NullReferenceException>([&] { state->get_textColor(); }).find("GetRef"));
}

// Handles of a style's states view the style's record: they see each other's
// writes and never free it.
TEST_F(GUIStyleHandleTest, StateHandlesOfAStyleShareItsRecord)
{
    // Index 1 selects the hover state, which the comparison with m_Hover below confirms. Each call
    // may give a different handle, but both must lead to the same record.
    DazazEngine::GUIStyleState* hover = style->GetStyleState(1);
    DazazEngine::GUIStyleState* again = style->GetStyleState(1);
    // Each colour channel gets a different value, so swapped channels would show. The values are
    // exact in binary, which lets EXPECT_EQ compare floats.
    hover->set_textColor(Color{0.25f, 0.5f, 0.75f, 1.0f});
    EXPECT_EQ(0.5f, again->get_textColor().g);
    EXPECT_EQ(0.5f, Record().m_Hover.m_TextColor.g);
    // Unlike a state that owns its record, a view keeps its pointer through finalizing. The other
    // handle must still read blue as 0.75 afterwards.
    hover->GUIStyleStateFinalize();
    EXPECT_EQ(&Record().m_Hover, hover->m_Ptr.m_value);
    EXPECT_EQ(0.75f, again->get_textColor().b);
}

TEST_F(GUIStyleHandleTest, AssigningAStateChangesOnlyThatState)
{
    DazazEngine::GUIStyleState* source = ro2ded::New<DazazEngine::GUIStyleState>();
    // A fresh state is black, so red 1 marks the one state that was written. Alpha 0.5 differs
    // from the default 1 and shows that alpha is copied too.
    source->set_textColor(Color{1.0f, 0.0f, 0.0f, 0.5f});
    style->AssignStyleState(3, source->m_Ptr);
    // Listed in index order, so position 3 is m_Focused and a write that landed in a neighbour is
    // reported with its index.
    const ::GUIStyleState* states[] = {&Record().m_Normal,   &Record().m_Hover,    &Record().m_Active,
                                       &Record().m_Focused,  &Record().m_OnNormal, &Record().m_OnHover,
                                       &Record().m_OnActive, &Record().m_OnFocused};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(i == 3 ? 1.0f : 0.0f, states[i]->m_TextColor.r) << "state " << i;
    EXPECT_EQ(0.5f, Record().m_Focused.m_TextColor.a);
    source->GUIStyleStateFinalize();
}

// Indices from scripts are checked before anything is read or written.
TEST_F(GUIStyleHandleTest, SubRecordIndicesOutsideTheRecordAreRefused)
{
    DazazEngine::GUIStyleState* source = ro2ded::New<DazazEngine::GUIStyleState>();
    DazazEngine::RectOffset* offset = DazazEngine::RectOffset::RectOffsetConstruct(1, 2, 3, 4);
    // A copy of the whole record, taken before the refused calls, to compare fields with
    // afterwards.
    const ::GUIStyle before = Record();
    // There are eight states, 0 to 7: -1 is just below the range, 8 is the first index past it and
    // 100 is far outside. Both the writing and the reading call must raise.
    for (int32_t index : {-1, 8, 100})
    {
        ExpectManagedRaise<System::ArgumentException>([&] { style->AssignStyleState(index, source->m_Ptr); });
        ExpectManagedRaise<System::ArgumentException>([&] { style->GetStyleState(index); });
    }
    // There are only four offsets, so 4 is already out of range here although it is a valid state
    // index.
    for (int32_t index : {-1, 4, 9})
    {
        ExpectManagedRaise<System::ArgumentException>([&] { style->AssignRectOffset(index, offset->m_Ptr); });
        ExpectManagedRaise<System::ArgumentException>([&] { style->GetRectOffsetPtr(index); });
    }
    EXPECT_EQ(before.m_Overflow.left, Record().m_Overflow.left);
    EXPECT_EQ(before.m_FixedWidth, Record().m_FixedWidth);

    // Index 2 is the padding. The offset was built as left 1, right 2, top 3, bottom 4, so bottom
    // 4 must arrive there while the margin's bottom stays 0.
    style->AssignRectOffset(2, offset->m_Ptr);
    EXPECT_EQ(4, Record().m_Padding.bottom);
    EXPECT_EQ(0, Record().m_Margin.bottom);
    // The wrapped offset views the style's padding, so its horizontal sum is 1 + 2 = 3. Finalizing
    // it must leave the padding in place, as the style still uses it.
    DazazEngine::RectOffset* padding = DazazEngine::RectOffset::RectOffsetWrap(style, style->GetRectOffsetPtr(2));
    EXPECT_EQ(3, padding->get_horizontal());
    padding->RectOffsetFinalize();
    EXPECT_EQ(1, Record().m_Padding.left) << "a style's offset outlives its handle";
    offset->RectOffsetFinalize();
    source->GUIStyleStateFinalize();
}

TEST_F(GUIStyleHandleTest, FieldsReadBackAsStored)
{
    style->set_wordWrap(true);
    EXPECT_TRUE(style->get_wordWrap());
    style->set_richText(false);
    EXPECT_FALSE(Record().m_RichText);
    EXPECT_FALSE(style->get_richText());
    // Looks at the stored byte itself, since a plain truth test would accept a nonzero value other
    // than 1.
    EXPECT_EQ(1, *reinterpret_cast<const unsigned char*>(&Record().m_WordWrap));
    style->set_name(System::String::New("box"));
    EXPECT_EQ("box", style->get_name()->ToUtf8());
    style->set_contentOffset(Vector2{2.0f, -3.0f});
    EXPECT_EQ(-3.0f, style->get_contentOffset().y);
    style->set_fontSize(14);
    // Copying gives the new style its own record, so the later change to 20 must not reach the
    // copy, which keeps 14 and the name "box".
    DazazEngine::GUIStyle* copy = ro2ded::New<DazazEngine::GUIStyle>(style);
    style->set_fontSize(20);
    EXPECT_EQ(14, copy->get_fontSize());
    EXPECT_EQ("box", copy->get_name()->ToUtf8());
    copy->GUIStyleFinalize();
    EXPECT_EQ(nullptr, copy->m_Ptr.m_value);
    // After finalizing, the copy has a null pointer. A second finalize must tolerate that, while
    // using it as the source of a new style must raise.
    copy->GUIStyleFinalize();
    EXPECT_NE(std::string::npos,
              ExpectManagedRaise<System::NullReferenceException>([&] { ro2ded::New<DazazEngine::GUIStyle>(copy); })
                  .find("GetRef"));
}
// A script's NaN or infinity would reach every layout that uses the style.
TEST_F(GUIStyleHandleTest, SizesAndOffsetsThatAreNotFiniteAreRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Finite values are stored first, so a refused write can be told from one that reset the field
    // to zero.
    style->set_fixedWidth(30.0f);
    style->set_fixedHeight(12.0f);
    style->set_contentOffset(Vector2{1.0f, 2.0f});
    style->set_Internal_clipOffset(Vector2{3.0f, 4.0f});
    // Capturing starts after the accepted writes, so the counts below cover the four refused ones.
    LogCapture log;
    style->set_fixedWidth(nan);
    style->set_fixedHeight(-inf);
    // The infinity is in x here and the NaN is in y in the next call, so both components of a
    // vector have to be checked.
    style->set_contentOffset(Vector2{inf, 0.0f});
    style->set_Internal_clipOffset(Vector2{0.0f, nan});
    EXPECT_EQ(30.0f, style->get_fixedWidth());
    EXPECT_EQ(12.0f, style->get_fixedHeight());
    EXPECT_EQ(1.0f, style->get_contentOffset().x);
    EXPECT_EQ(4.0f, style->get_Internal_clipOffset().y);
    // The warning names the property and the value. The total of four then shows that each of the
    // refused setters warned once.
    EXPECT_EQ(1, log.CountMessages("GUIStyle.fixedWidth: nan is not finite", kLogTypeWarning));
    EXPECT_EQ(4, log.CountMessages("is not finite", kLogTypeWarning));
}
} // namespace GUIStyleHandleTestsDetail

namespace GUIStyleHandleTestsDetail
{
// Measuring and tooltips go through the style record; a style without a
// record is refused and a null content warns and measures as empty.
TEST_F(GUIStyleHandleTest, MeasuresWithItsRecordAndSetsTooltipsWhateverTheRect)
{
    GetGUIDisplayState(0) = GUIDisplayState();
    Record().m_Padding.left = 3;
    Record().m_Padding.right = 4;
    Record().m_FixedHeight = 12.0f;
    LogCapture log;
    // With no content the width is the padding alone, 3 + 4 = 7, and the height is the fixed
    // height of 12.
    const Vector2 size = style->CalcSize(nullptr);
    EXPECT_EQ(7.0f, size.x);
    EXPECT_EQ(12.0f, size.y);
    EXPECT_EQ(1, log.CountMessages("GUIContent is null. Use GUIContent.none.", kLogTypeWarning));

    // The rect is empty and far off screen, yet the tooltip must be stored: this call does not
    // test the rect against the mouse.
    style->SetMouseTooltip(System::String::New("tip"), Rect{1e9f, -1e9f, 0, 0});
    ASSERT_TRUE(GetGUIDisplayState(0).mouseTooltip.has_value());
    EXPECT_STREQ("tip", GetGUIDisplayState(0).mouseTooltip->c_str());

    // A separate style is finalized here because the fixture's own one is still needed by
    // TearDown.
    DazazEngine::GUIStyle* gone = ro2ded::New<DazazEngine::GUIStyle>();
    gone->GUIStyleFinalize();
    EXPECT_NE(std::string::npos,
              ExpectManagedRaise<System::NullReferenceException>([&] { gone->CalcSize(nullptr); }).find("GetRef"));
    EXPECT_NE(std::string::npos,
              ExpectManagedRaise<System::NullReferenceException>([&] { gone->get_lineHeight(); }).find("GetRef"));
}
// A prefix label drawn for the control that has the keyboard, with focus
// shown, makes its tooltip the keyboard tooltip; another control's does not.
TEST_F(GUIStyleHandleTest, APrefixLabelOfTheFocusedControlGivesTheKeyboardTooltip)
{
    GUIDisplayState& state = GetGUIDisplayState(0);
    state = GUIDisplayState();
    state.event.type = kGUIRepaint;
    // The mouse lies outside the label's rect of 50 by 20 at the origin, so a tooltip found below
    // can only have come from the keyboard path.
    state.event.mousePosition = Vector2f(-100, -100);
    state.keyboardControl = 42;
    state.keyboardFocusShown = true;
    auto* content = ro2ded::New<DazazEngine::GUIContent>(System::String::New("Name"), System::String::New("tip"));
    // Control 7 is drawn before control 42 because a tooltip, once stored, would stay and hide a
    // wrong match.
    style->DrawPrefixLabel(Rect{0, 0, 50, 20}, content, 7);
    EXPECT_FALSE(state.keyboardTooltip.has_value());
    style->DrawPrefixLabel(Rect{0, 0, 50, 20}, content, 42);
    ASSERT_TRUE(state.keyboardTooltip.has_value());
    EXPECT_STREQ("tip", state.keyboardTooltip->c_str());
    EXPECT_FALSE(state.mouseTooltip.has_value()) << "the mouse is elsewhere";
}

// Handles made through their class records (reflection, serializers) get a
// record of their own, as the constructors called from code do.
TEST_F(GUIStyleHandleTest, HandlesMadeThroughTheClassRecordOwnTheirRecords)
{
    auto* state =
        reinterpret_cast<DazazEngine::GUIStyleState*>(ro2ded::NewObject(ro2ded::ClassOf<DazazEngine::GUIStyleState>()));
    ASSERT_NE(nullptr, state->m_Ptr.m_value);
    // Alpha 1 shows that the record was given its defaults; one that was merely zeroed would read
    // 0.
    EXPECT_EQ(1.0f, state->get_textColor().a);
    EXPECT_EQ(nullptr, state->m_SourceStyle);
    state->GUIStyleStateFinalize();

    // The constructor is looked up by name and parameter count, four being the overload that takes
    // the sides.
    const ro2ded::MethodInfo* sides = ro2ded::GetClassMethod(ro2ded::ClassOf<DazazEngine::RectOffset>(), ".ctor", 4);
    ASSERT_NE(nullptr, sides);
    // AllocObject is used here because the constructor is invoked separately below, and that is
    // what must give the offset its record.
    auto* offset =
        reinterpret_cast<DazazEngine::RectOffset*>(ro2ded::AllocObject(ro2ded::ClassOf<DazazEngine::RectOffset>()));
    Ro2DedObject* args[] = {ro2ded::Box(int32_t(1)), ro2ded::Box(int32_t(2)), ro2ded::Box(int32_t(3)),
                            ro2ded::Box(int32_t(4))};
    // An exception from the invoked constructor is reported through this pointer, so it has to be
    // null before the offset is used.
    Ro2DedObject* failure = nullptr;
    ro2ded::RuntimeInvoke(sides, offset, args, &failure);
    ASSERT_EQ(nullptr, failure);
    EXPECT_EQ(3, offset->get_horizontal());
    EXPECT_EQ(7, offset->get_vertical());
    // Flattens a rect into a vector so that one comparison covers its four values and a failure
    // prints them all.
    const auto sidesOf = [](Rect r) { return std::vector<float>{r.m_XMin, r.m_YMin, r.m_Width, r.m_Height}; };
    // Add grows the rect outwards by the sides: x 10 - 1 = 9, y 10 - 3 = 7, width 100 + 3 = 103,
    // height 50 + 7 = 57.
    EXPECT_EQ((std::vector<float>{9.0f, 7.0f, 103.0f, 57.0f}), sidesOf(offset->Add(Rect{10.0f, 10.0f, 100.0f, 50.0f})));
    // Remove is the opposite, moving the edges inwards: x 10 + 1 = 11, y 10 + 3 = 13, width 100 -
    // 3 = 97, height 50 - 7 = 43.
    EXPECT_EQ((std::vector<float>{11.0f, 13.0f, 97.0f, 43.0f}),
              sidesOf(offset->Remove(Rect{10.0f, 10.0f, 100.0f, 50.0f})));
    EXPECT_EQ("RectOffset (l:1 r:2 t:3 b:4)", offset->RectOffsetToString()->ToUtf8());
    offset->RectOffsetFinalize();
}
} // namespace GUIStyleHandleTestsDetail

namespace GUIStyleHandleTestsDetail
{
// Each state and offset property through the style's class record: the
// setter copies the given state's colours (or the offset's four values) into
// the style, and the getter shows them, each property its own record.
TEST_F(GUIStyleHandleTest, EveryStateAndOffsetPropertyCopiesIntoItsOwnRecord)
{
    RuntimeClass* klass = ro2ded::ClassOf<DazazEngine::GUIStyle>();
    const char* const states[] = {"normal",   "hover",   "active",   "focused",
                                  "onNormal", "onHover", "onActive", "onFocused"};
    std::vector<DazazEngine::GUIStyleState*> sources;
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(states[i]);
        auto* source = ro2ded::New<DazazEngine::GUIStyleState>();
        // Red is the index in eighths, exact in a float and different for each state: normal gets
        // 0, focused 0.375, onFocused 0.875.
        source->set_textColor(Color{float(i) / 8.0f, 0.5f, 0.25f, 1.0f});
        sources.push_back(source);
        std::string raised;
        managed_member_table::Call(managed_member_table::FindMember(klass, (std::string("set_") + states[i]).c_str()),
                                   style, &raised, {source});
        EXPECT_EQ("", raised);
    }
    // Reading starts only after all eight setters have run, so a setter that wrote into another
    // property's record would be caught.
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(states[i]);
        std::string raised;
        auto* shown = static_cast<DazazEngine::GUIStyleState*>(managed_member_table::Call(
            managed_member_table::FindMember(klass, (std::string("get_") + states[i]).c_str()), style, &raised));
        ASSERT_EQ("", raised);
        ASSERT_NE(nullptr, shown);
        EXPECT_NE(sources[size_t(i)], shown) << "a copy, not the given state";
        EXPECT_EQ(float(i) / 8.0f, shown->get_textColor().r);
    }
    for (DazazEngine::GUIStyleState* source : sources)
        source->GUIStyleStateFinalize();

    const char* const offsets[] = {"border", "margin", "padding", "overflow"};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(offsets[i]);
        // Each offset gets four consecutive values starting at its own position: border 1, 2, 3,
        // 4, then margin 2, 3, 4, 5, up to overflow 4, 5, 6, 7. Swapped sides and swapped offsets
        // both show.
        auto* source = ro2ded::New<DazazEngine::RectOffset>(i + 1, i + 2, i + 3, i + 4);
        std::string raised;
        managed_member_table::Call(managed_member_table::FindMember(klass, (std::string("set_") + offsets[i]).c_str()),
                                   style, &raised, {source});
        EXPECT_EQ("", raised);
    }
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(offsets[i]);
        std::string raised;
        auto* shown = static_cast<DazazEngine::RectOffset*>(managed_member_table::Call(
            managed_member_table::FindMember(klass, (std::string("get_") + offsets[i]).c_str()), style, &raised));
        ASSERT_EQ("", raised);
        ASSERT_NE(nullptr, shown);
        EXPECT_EQ(i + 1, shown->get_left());
        EXPECT_EQ(i + 2, shown->get_right());
        EXPECT_EQ(i + 3, shown->get_top());
        EXPECT_EQ(i + 4, shown->get_bottom());
    }
}
} // namespace GUIStyleHandleTestsDetail

namespace GUIStyleHandleTestsDetail
{
// A style measuring with a dynamic system font through the text module.
class GUIStyleFontHandleTest : public GUIStyleHandleTest
{
protected:
    void SetUp() override
    {
        GUIStyleHandleTest::SetUp();
        SetFontTestCaps();
        // Asked for only when a device is active; otherwise null is remembered and put back in
        // TearDown.
        previousDevice = IsGfxDeviceActive() ? &GetGfxDevice() : nullptr;
        SetGfxDevice(&device);
        previousText = GetTextRenderingModule();
        SetTextRenderingModule(&text);
        // Created after the fake device and the text module are installed, so that the font is
        // made with them in place.
        font = TextRendering::CreateDynamicFont({"DejaVu Sans"}, 16);
        ASSERT_NE(nullptr, font);
        Record().m_Font = font;
    }
    void TearDown() override
    {
        // The text mesh generator is flushed first, while the module, the font and the device it
        // worked with are all still there.
        TextMeshGenerator::Flush();
        SetTextRenderingModule(previousText);
        // The font is null when creating it failed. The assertion in SetUp then skips the test
        // body, but TearDown still runs.
        if (font != nullptr)
            ::Object::Delete(font);
        SetGfxDevice(previousDevice);
        ResetGraphicsCaps();
        GUIStyleHandleTest::TearDown();
    }

    // The global device and text module point at members of this fixture during a test, so
    // TearDown must put the previous ones back before the fixture is destroyed.
    FakeGfxDevice device;
    GfxDevice* previousDevice = nullptr;
    TextRendering::TextRenderingModule text;
    TextRendering::ITextRendering* previousText = nullptr;
    TextRendering::Font* font = nullptr;
};

// The script's count is the font's character index at the width less the
// style's horizontal padding, for text beyond 8 bits as well.
TEST_F(GUIStyleFontHandleTest, CharactersThatFitAreCountedInsideThePadding)
{
    Record().m_Padding.left = 3;
    Record().m_Padding.right = 4;
    const std::u16string words = u"h\u00e9llo w\u00f6rld";
    System::String* managed = System::String::New(words.c_str(), int32_t(words.size()));
    std::vector<int> counts;
    // With 7 taken off for padding, these leave -7, 5, 23, 53 and 993. The first has no room at
    // all and the last has room for the whole text.
    for (float width : {0.0f, 12.0f, 30.0f, 60.0f, 1000.0f})
    {
        // The expected count is asked of the text module directly, so the test does not depend on
        // the glyph widths of the installed font.
        const int expected = text.GetCharacterIndexAtPosition(*font, reinterpret_cast<const UInt16*>(words.data()),
                                                              int(words.size()), 0, 0, width - 7.0f);
        EXPECT_EQ(expected, style->GetNumCharactersThatFitWithinWidth(managed, width)) << width;
        counts.push_back(expected);
    }
    EXPECT_EQ(0, counts[0]);
    EXPECT_LT(counts[1], counts[3]) << "the widths tell the counts apart";
    // The accented letters count as one UTF-16 unit each, so the whole text is 11 characters.
    EXPECT_EQ(int(words.size()), counts[4]);
    EXPECT_EQ(0, style->GetNumCharactersThatFitWithinWidth(nullptr, 1000.0f));
}

// The font a script gives a style is the engine font the record measures with.
TEST_F(GUIStyleFontHandleTest, AScriptsFontIsTheRecordsFont)
{
    // SetUp already stored the font in the record; it is cleared so that only set_font can bring
    // it back.
    Record().m_Font = PPtr<TextRendering::Font>();
    auto* managed = static_cast<DazazEngine::Font*>(GetScriptingWrapper(font));
    ASSERT_NE(nullptr, managed);
    style->set_font(managed);
    EXPECT_EQ(font, Record().m_Font.Get());
    EXPECT_EQ(managed, style->get_font());
    // Null is a valid font for a style: it clears the record's reference to the none ID instead of
    // raising.
    style->set_font(nullptr);
    EXPECT_EQ(nullptr, style->get_font());
    EXPECT_EQ(kInstanceIDNone, Record().m_Font.GetInstanceID());
}
} // namespace GUIStyleHandleTestsDetail
