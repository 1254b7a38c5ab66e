/*
 * Checks the managed GUI classes, from styles and skins to windows, scroll views and groups, by
 * calling them directly inside one simulated GUI event at a time. The fixture's Pass sets the
 * event type and mouse on display 0, opens the clip stack and the control ids, runs the test's
 * code and closes both in reverse order. A click or a drag is thus a series of passes, tied
 * together by the hot control in the shared GUI state and by control ids that repeat from pass to
 * pass. SetUp resets that state and installs a fresh skin. Where the engine's drawing matters, a
 * test swaps the internal call for a recorder.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/core/log/LogMessageOnce.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Event.h"
#include "managed/engine/GUI.h"
#include "managed/engine/GUIContent.h"
#include "managed/engine/GUIScope.h"
#include "managed/engine/GUIStateObjectCache.h"
#include "managed/engine/GUIStyleState.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/GuiScrollRecord.h"
#include "managed/engine/Material.h"
#include "managed/engine/RectOffset.h"
#include "managed/engine/Texture.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/Exception.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedMemberTable.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/SwappedInternalCalls.h"

// The managed GUI's styles, skins and control functions over the engine's GUI
// state, one event at a time.
namespace GUIFunctionsTestsDetail
{
using namespace DazazEngine;
using ManagedStyle = DazazEngine::GUIStyle;

// Counts the captured messages that contain the text. A message counts once, even if the text
// occurs in it twice.
int Containing(const LogCapture& log, const std::string& text)
{
    int count = 0;
    for (const auto& message : log.messages)
        count += message.text.find(text) != std::string::npos ? 1 : 0;
    return count;
}

class GUIFunctionsTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        // Both states outlive a test, so clips, focus and a hot control from an earlier one are
        // wiped before anything here reads them.
        GetGUIDisplayState(0) = GUIDisplayState();
        GetGUISharedState() = GUISharedState();
        // GUI code reads its event through the current one; the earlier
        // current event comes back afterwards.
        m_SavedCurrentEvent = Event::s_Current;
        Event::Internal_MakeMasterEventCurrent(0);
        GUI::EnsureStatics();
        // The id of the scroll bar being stepped is a static of GUI. A bar still held when an
        // earlier test ended must not count as held here.
        GUI::scrollControlId = 0;
        // Control state lives per control id for the process, as in a game
        // (a view's pending scroll is taken by the next view of its id): an
        // earlier test's views must not hand theirs to this one's.
        GUIStateObjectCache::EnsureStatics();
        GUIStateObjectCache::s_StateCache->Clear();
        // A fresh skin per test, since tests replace its styles and change its settings.
        skin = ScriptableObject::CreateInstance<GUISkin>();
        GUI::s_Skin = skin;
    }
    void TearDown() override
    {
        Event::s_Current = m_SavedCurrentEvent;
        GUI::s_Skin = nullptr;
        // Drops what GUISkin keeps in statics, so that the next test does not inherit this one's
        // current skin.
        GUISkin::ClearStaticState();
        // The windows a pass left open belong to the state it drops.
        delete State().windows;
        // Comes after the delete: assigning first would overwrite the pointer to the window set
        // and leak it.
        GetGUIDisplayState(0) = GUIDisplayState();
        GetGUISharedState() = GUISharedState();
        EngineWorldTest::TearDown();
    }
    GUIDisplayState& State() { return GetGUIDisplayState(0); }
    // One event of one GUI pass: the code sees the given type and mouse.
    void Pass(int type, Vector2f mouse, const std::function<void()>& code)
    {
        GUIDisplayState& state = State();
        // Only the type and the mouse position are set here. Other members, such as the wheel's
        // delta, keep what the test put into the event beforehand.
        state.event.type = type;
        state.event.mousePosition = mouse;
        // Functions that read the skin raise while this is 0. Setting it stands for an open GUI
        // pass, and the reset at the end makes later calls outside a pass raise again.
        state.guiDepth = 1;
        // Takes the event, so the type and mouse position have to be in place before it.
        state.clipStack.BeginGUIPass(state.event, 1.0f);
        // The same id list goes to each pass of a test, which lets a control made in the same
        // place get the same id again.
        BeginObjectGUI(state, &ids);
        // A test that expects a managed exception catches it inside this code. One that left it
        // would skip the closing calls below.
        code();
        EndObjectGUI(state);
        state.clipStack.EndGUIPass(state.event);
        state.guiDepth = 0;
    }
    // Makes a style that differs from a default one only by its name, enough for lookups and
    // identity checks.
    ManagedStyle* StyleNamed(const char* name)
    {
        ManagedStyle* style = ro2ded::New<ManagedStyle>();
        style->set_name(System::String::New(name));
        return style;
    }

    GUISkin* skin = nullptr;
    GUIControlIDList ids;
    Event* m_SavedCurrentEvent = nullptr;
};

// ---------------------------------------------------------------- styles

TEST_F(GUIFunctionsTest, ANewStyleHasTheDefaultsAndMeasuresItsScreenSize)
{
    ManagedStyle* style = ro2ded::New<ManagedStyle>();
    EXPECT_EQ(0, style->get_margin()->get_left());
    EXPECT_EQ(0, style->get_border()->get_bottom());
    EXPECT_TRUE(style->get_stretchWidth());
    EXPECT_FALSE(style->get_stretchHeight());
    EXPECT_TRUE(style->get_richText());
    EXPECT_EQ("", style->get_name()->ToUtf8());

    // The wrapper writes through to the style: the sides set below change what CalcScreenSize
    // returns.
    DazazEngine::RectOffset* padding = style->get_padding();
    EXPECT_EQ(padding, style->get_padding()) << "one wrapper per style";
    padding->set_left(2);
    padding->set_right(3);
    padding->set_top(1);
    padding->set_bottom(1);
    struct Case
    {
        float fixedWidth;
        float width, height;
    };
    // The content is 10.2 by 5. With padding the width is 10.2 + 2 + 3 = 15.2, rounded up to 16,
    // and the height is 5 + 1 + 1 = 7. A fixed width replaces the computed one and is not rounded,
    // as 40.5 shows.
    for (const Case& c : {Case{0.0f, 16.0f, 7.0f}, Case{40.0f, 40.0f, 7.0f}, Case{40.5f, 40.5f, 7.0f}})
    {
        style->set_fixedWidth(c.fixedWidth);
        const Vector2 size = style->CalcScreenSize(Vector2{10.2f, 5.0f});
        EXPECT_EQ(c.width, size.x) << "fixed width " << c.fixedWidth;
        EXPECT_EQ(c.height, size.y);
    }

    // With word wrap the height follows from the width, as the text breaks into more lines when it
    // is narrower.
    style->set_wordWrap(true);
    EXPECT_TRUE(style->get_isHeightDependantOnWidth());
    style->set_imagePosition(2);
    EXPECT_FALSE(style->get_isHeightDependantOnWidth()) << "image only";
}

TEST_F(GUIFunctionsTest, AStyleRefusesEnumValuesItDoesNotKnowAndKeepsTheOldOne)
{
    ManagedStyle* style = ro2ded::New<ManagedStyle>();
    // A property as a pair of functions, with one value it takes and one it refuses.
    struct Case
    {
        const char* member;
        std::function<void(int32_t)> set;
        std::function<int32_t()> get;
        int32_t good, bad;
    };
    // The first two pairs sit on the edge of the range: 3 is taken and 4 is not, 8 is taken and 9
    // is not. The value -1 covers the low side and 1000 one far outside.
    const Case kCases[] = {
        {"GUIStyle.imagePosition", [&](int32_t v) { style->set_imagePosition(v); },
         [&] { return style->get_imagePosition(); }, 3, 4},
        {"GUIStyle.alignment", [&](int32_t v) { style->set_alignment(v); }, [&] { return style->get_alignment(); }, 8,
         9},
        {"GUIStyle.clipping", [&](int32_t v) { style->set_clipping(v); }, [&] { return style->get_clipping(); }, 1, -1},
        {"GUIStyle.fontStyle", [&](int32_t v) { style->set_fontStyle(v); }, [&] { return style->get_fontStyle(); }, 3,
         1000},
    };
    for (const Case& c : kCases)
    {
        // A new capture for each property, so the counts below start from zero.
        LogCapture log;
        c.set(c.good);
        EXPECT_EQ(c.good, c.get()) << c.member;
        EXPECT_EQ(0, Containing(log, c.member)) << c.member;
        c.set(c.bad);
        EXPECT_EQ(c.good, c.get()) << "the old value stays: " << c.member;
        // The message names the property and the refused value, as in "GUIStyle.alignment: 9".
        EXPECT_EQ(1, Containing(log, std::string(c.member) + ": " + std::to_string(c.bad))) << c.member;
    }
}

TEST_F(GUIFunctionsTest, StateWrappersAreCachedAndAssignmentCopiesIntoThem)
{
    ManagedStyle* style = ro2ded::New<ManagedStyle>();
    DazazEngine::GUIStyleState* normal = style->get_normal();
    EXPECT_EQ(normal, style->get_normal());
    ManagedStyle* other = ro2ded::New<ManagedStyle>();
    other->get_normal()->set_textColor(Color{0.25f, 0.5f, 0.75f, 1.0f});
    // Copies the other style's state into this one. The wrapper fetched earlier is neither
    // replaced nor left stale, so code holding it sees green at 0.5.
    style->set_normal(other->get_normal());
    EXPECT_EQ(0.5f, normal->get_textColor().g) << "the cached wrapper shows the copied state";
    // Null is not a way to reset a state or a margin; the setters raise instead.
    ExpectManagedRaise<System::NullReferenceException>([&] { style->set_hover(nullptr); });
    ExpectManagedRaise<System::NullReferenceException>([&] { style->set_margin(nullptr); });

    ManagedStyle* none = ManagedStyle::get_none();
    EXPECT_EQ(none, ManagedStyle::get_none());
    // The shared empty style is made on demand and kept in a static. Once the static is cleared,
    // the next request makes a new object.
    ManagedStyle::ClearStaticState();
    EXPECT_NE(none, ManagedStyle::get_none());
}

TEST_F(GUIFunctionsTest, ANamedStyleWithoutACurrentSkinIsTheErrorStyle)
{
    LogCapture log;
    // Turning a string into a style looks the name up in the current skin, so without one there is
    // nothing to search and the error style is the answer.
    GUISkin::current = nullptr;
    EXPECT_EQ(GUISkin::get_error(), ManagedStyle::op_Implicit(System::String::New("button")));
    EXPECT_EQ(1, Containing(log, "without a current skin"));
    // Makes this skin the current one. The same conversion now finds the button style, whatever
    // the case of the name.
    skin->GUISkinActivate();
    EXPECT_EQ(skin->get_button(), ManagedStyle::op_Implicit(System::String::New("BUTTON")));
}

// The cursor a script draws through the class record reaches the engine
// only in a repaint, in the skin's cursor colour while the blink shows it.
std::vector<std::pair<int32_t, DazazEngine::Color>> gCursorDraws;
// Takes the place of the engine's cursor draw. The rectangle and colour arrive by pointer, so the
// colour is copied during the call.
void RecordCursorDraw(void*, Rect*, DazazEngine::GUIContent*, int32_t index, DazazEngine::Color* color)
{
    gCursorDraws.emplace_back(index, *color);
}

TEST_F(GUIFunctionsTest, AScriptsCursorDrawsOnlyInRepaintInTheSkinsCursorColour)
{
    SwappedInternalCalls calls;
    // The internal call is named by its full managed signature, and its reference parameters are
    // pointers in the recorder.
    calls.Swap("DazazEngine.GUIStyle::INTERNAL_CALL_Internal_DrawCursor(System.IntPtr,DazazEngine.Rect&,"
               "DazazEngine.GUIContent,System.Int32,DazazEngine.Color&)",
               &RecordCursorDraw);
    gCursorDraws.clear();
    // A flash speed of 0 keeps the cursor lit, so the draw does not depend on the moment at which
    // the test runs.
    skin->get_settings()->set_cursorFlashSpeed(0.0f);
    skin->get_settings()->set_cursorColor(DazazEngine::Color{1, 0, 0, 1});
    ManagedStyle* style = StyleNamed("field");
    // The method is looked up in the class record and called with boxed values, which tests the
    // path of a script and not the C++ member.
    const ro2ded::MethodInfo* draw = managed_member_table::FindMember(ro2ded::ClassOf<ManagedStyle>(), "DrawCursor");
    ASSERT_NE(nullptr, draw);
    // The same call in both events; only the repaint may reach the recorder.
    for (int type : {kGUILayout, kGUIRepaint})
        Pass(type, Vector2f(0, 0),
             [&]
             {
                 std::string raised;
                 managed_member_table::Call(
                     draw, reinterpret_cast<Ro2DedObject*>(style), &raised,
                     {ro2ded::Box(Rect{0, 0, 50, 10}),
                      reinterpret_cast<Ro2DedObject*>(DazazEngine::GUIContent::Temp(System::String::New("abc"))),
                      ro2ded::Box(int32_t(5)), ro2ded::Box(int32_t(2))});
                 EXPECT_EQ("", raised);
             });
    // One draw from two calls. Its index is 2, the last argument, and not 5, the control id passed
    // before it.
    ASSERT_EQ(1u, gCursorDraws.size());
    EXPECT_EQ(2, gCursorDraws[0].first);
    EXPECT_FLOAT_EQ(1.0f, gCursorDraws[0].second.r);
    EXPECT_FLOAT_EQ(0.0f, gCursorDraws[0].second.g);
}

TEST_F(GUIFunctionsTest, TheCursorBlinksInTheFirstHalfOfEachPeriod)
{
    struct Case
    {
        float since, speed;
        bool visible;
    };
    // The cursor is lit while the time within the period is below half of it. At speed 1, a time
    // of 1.25 is 0.25 into the second period and lit, while 0.75 is dark; at speed 2, 0.75 is
    // below 1 and lit. Speed 0 never hides it, and a negative time counts as lit.
    const Case cases[] = {
        {0.25f, 1.0f, true}, {0.75f, 1.0f, false}, {1.25f, 1.0f, true},  {0.75f, 0.0f, true},
        {0.75f, 2.0f, true}, {1.25f, 2.0f, false}, {-0.25f, 1.0f, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.visible, ManagedStyle::CursorVisible(c.since, c.speed)) << c.since << " at speed " << c.speed;
    // A stored speed of -1 blinks with the platform's 2 s period.
    skin->get_settings()->set_cursorFlashSpeed(-1.0f);
    EXPECT_EQ(2.0f, skin->get_settings()->get_cursorFlashSpeed());
}

TEST_F(GUIFunctionsTest, DrawingForAControlWithoutContentLogsAndDrawsNothing)
{
    LogCapture log;
    // Null content with a control id is reported and not drawn; it neither raises nor crashes.
    Pass(kGUIRepaint, Vector2f(0, 0), [] { ro2ded::New<ManagedStyle>()->Draw(Rect{0, 0, 5, 5}, nullptr, 5, false); });
    EXPECT_EQ(1, Containing(log, "GUIContent that is null"));
    // The cursor reads no settings outside repaint (no skin needed).
    GUI::s_Skin = nullptr;
    // A layout pass with no skin at all: reading the cursor colour or flash speed here would
    // raise, so getting through shows that the event type is tested first.
    Pass(kGUILayout, Vector2f(0, 0),
         [] {
             ro2ded::New<ManagedStyle>()->DrawCursor(Rect{0, 0, 5, 5}, DazazEngine::GUIContent::None(), 1, 0);
         });
    // Put back at once, as the skin is part of the fixture's state.
    GUI::s_Skin = skin;
}

// ---------------------------------------------------------------- skins

TEST_F(GUIFunctionsTest, SkinLookupsIgnoreCaseAndCustomStylesWinInLookupsOnly)
{
    EXPECT_NE(nullptr, skin->get_settings());
    // A fresh skin already has an array with one slot, not a null one.
    EXPECT_EQ(1, skin->get_customStyles()->get_Length());
    ManagedStyle* builtin = skin->FindStyle(System::String::New("label"));
    ASSERT_NE(nullptr, builtin);
    EXPECT_EQ(builtin, skin->get_label());
    EXPECT_EQ(builtin, skin->FindStyle(System::String::New("LaBeL")));
    EXPECT_EQ("label", builtin->get_name()->ToUtf8());

    // Slot 1 stays null on purpose. Building the cache has to step over it.
    auto* custom = System::ArrayOf<ManagedStyle*>::New(3);
    custom->At(0) = StyleNamed("Label");
    custom->At(2) = StyleNamed("fancy");
    // The setter rebuilds the lookup, so the custom "Label" answers for "label" from here on,
    // while the property goes on reading the built-in member.
    skin->set_customStyles(custom);
    EXPECT_EQ(custom->At(0), skin->FindStyle(System::String::New("label")));
    EXPECT_EQ(builtin, skin->get_label()) << "the property keeps the built-in";
    EXPECT_EQ(custom->At(2), skin->GetStyle(System::String::New("FANCY")));

    // A rename shows only after the next rebuild.
    custom->At(2)->set_name(System::String::New("plain"));
    // The cache is keyed by the names the styles had when it was built, so the new name is unknown
    // until Apply builds it again.
    EXPECT_EQ(nullptr, skin->FindStyle(System::String::New("plain")));
    skin->Apply();
    EXPECT_EQ(custom->At(2), skin->FindStyle(System::String::New("plain")));
    ExpectManagedRaise<System::ArgumentNullException>([&] { skin->FindStyle(nullptr); });
    ExpectManagedRaise<System::ArgumentNullException>([&] { skin->GetStyle(nullptr); });

    // The built-ins first in cache order (window before the text styles),
    // then the custom styles with new names.
    std::vector<std::string> names;
    System::Collections::IEnumerator* walk = skin->GetEnumerator();
    // The walk starts before the first element, so reading the current one is an error until
    // MoveNext has been called.
    ExpectManagedRaise<System::InvalidOperationException>([&] { walk->get_Current(); });
    while (walk->MoveNext())
        names.push_back(static_cast<ManagedStyle*>(walk->get_Current())->get_name()->ToUtf8());
    // Twenty built-ins plus "plain". The custom "Label" takes over the place of the built-in
    // label, and the null slot adds nothing.
    ASSERT_EQ(21u, names.size());
    EXPECT_EQ("Label", names[3]) << "replaced in place";
    EXPECT_EQ("window", names[4]);
    EXPECT_EQ("scrollview", names[19]);
    EXPECT_EQ("plain", names[20]);
}

TEST_F(GUIFunctionsTest, EveryBuiltInStyleIsSetThroughTheSkinsRecordAndRebuildsTheCache)
{
    // Works through the class record, so a role without a registered getter or setter fails here
    // even if the C++ member exists.
    RuntimeClass* klass = ro2ded::ClassOf<GUISkin>();
    EXPECT_NE(nullptr, ro2ded::FindField(klass, "s_SkinChanged")) << "the skin-changed callbacks";
    for (const char* role : {"box",
                             "button",
                             "toggle",
                             "label",
                             "textField",
                             "textArea",
                             "window",
                             "horizontalSlider",
                             "horizontalSliderThumb",
                             "verticalSlider",
                             "verticalSliderThumb",
                             "horizontalScrollbar",
                             "horizontalScrollbarThumb",
                             "horizontalScrollbarLeftButton",
                             "horizontalScrollbarRightButton",
                             "verticalScrollbar",
                             "verticalScrollbarThumb",
                             "verticalScrollbarUpButton",
                             "verticalScrollbarDownButton",
                             "scrollView"})
    {
        // Accessors are named after the role, for instance get_box without parameters and set_box
        // with one.
        const std::string getter = std::string("get_") + role, setter = std::string("set_") + role;
        const ro2ded::MethodInfo* get = ro2ded::GetClassMethod(klass, getter.c_str(), 0);
        const ro2ded::MethodInfo* set = ro2ded::GetClassMethod(klass, setter.c_str(), 1);
        ASSERT_NE(nullptr, get) << role;
        ASSERT_NE(nullptr, set) << role;
        // Named "x", so that a lookup by role can only succeed if the setter has entered the style
        // in the cache under its role.
        ManagedStyle* replacement = StyleNamed("x");
        Ro2DedObject* args[] = {replacement};
        Ro2DedObject* exception = nullptr;
        // Arguments go in as an array of objects. A managed exception comes back through the last
        // parameter and has to be checked after the call.
        ro2ded::RuntimeInvoke(set, skin, args, &exception);
        ASSERT_EQ(nullptr, exception) << role;
        EXPECT_EQ(replacement, ro2ded::RuntimeInvoke(get, skin, nullptr, &exception)) << role;
        EXPECT_EQ(replacement, skin->FindStyle(System::String::New(role))) << "the setter rebuilt the cache: " << role;
    }
}

TEST_F(GUIFunctionsTest, AnUnknownStyleIsTheRedStretchingErrorStyleWithAWarning)
{
    LogCapture log;
    // GetStyle never answers null for an unknown name: it warns and gives the shared error style,
    // which is made to be noticed on screen.
    ManagedStyle* error = skin->GetStyle(System::String::New("nothing"));
    EXPECT_EQ(GUISkin::get_error(), error);
    EXPECT_EQ(1, Containing(log, "Unable to find style 'nothing'"));
    EXPECT_TRUE(error->get_stretchHeight());
    const Color red = error->get_normal()->get_textColor();
    EXPECT_EQ(1.0f, red.r);
    EXPECT_EQ(0.0f, red.g);
    // FindStyle is the quiet form of the same lookup and answers null.
    EXPECT_EQ(nullptr, skin->FindStyle(System::String::New("nothing")));

    // A null array is reported but tolerated, and the cache is still built from the built-in
    // styles.
    skin->set_customStyles(nullptr);
    EXPECT_EQ(1, Containing(log, "customStyles is null"));
    EXPECT_NE(nullptr, skin->FindStyle(System::String::New("scrollview"))) << "the built-ins are still cached";
}

TEST_F(GUIFunctionsTest, CursorFlashSpeedFallsBackToThePlatformsWhenNegative)
{
    GUISettings* settings = skin->get_settings();
    EXPECT_EQ(2.0f, settings->get_cursorFlashSpeed());
    settings->set_cursorFlashSpeed(1.0f);
    EXPECT_EQ(1.0f, settings->get_cursorFlashSpeed());
    // Any negative value means the platform's speed, 2 here. It is not clamped to 0, which would
    // stop the blinking.
    settings->set_cursorFlashSpeed(-3.0f);
    EXPECT_EQ(2.0f, settings->get_cursorFlashSpeed());
    EXPECT_EQ(0.5f, settings->get_selectionColor().r);
}

// ---------------------------------------------------------------- labels and buttons

TEST_F(GUIFunctionsTest, SkinReadingFunctionsOutsideAPassRaise)
{
    // Called without Pass, so no GUI pass is open and the functions refuse with an
    // ArgumentException before they look at the skin.
    ExpectManagedRaise<System::ArgumentException>([] { GUI::Label(Rect{0, 0, 10, 10}, System::String::New("x")); });
    ExpectManagedRaise<System::ArgumentException>([] { GUI::Button(Rect{0, 0, 10, 10}, System::String::New("x")); });
    ExpectManagedRaise<System::ArgumentException>([] { GUI::BeginGroup(Rect{0, 0, 10, 10}); });
    // Inside a pass without any skin the skin's styles are out of reach.
    GUI::s_Skin = nullptr;
    Pass(kGUILayout, Vector2f(0, 0),
         []
         {
             ExpectManagedRaise<System::NullReferenceException>(
                 [] {
                     GUI::Label(Rect{0, 0, 10, 10}, System::String::New("x"));
                 });
             ExpectManagedRaise<System::NullReferenceException>(
                 [] {
                     GUI::HorizontalSlider(Rect{0, 0, 10, 10}, 0, 0, 1);
                 });
             // A window's style comes from the skin too (a built-in skin
             // that did not load leaves none).
             auto* contents = GUI::WindowFunction::FromLambda([](int32_t) {});
             ExpectManagedRaise<System::NullReferenceException>(
                 [&] {
                     GUI::Window(1, Rect{0, 0, 10, 10}, contents, System::String::New("x"));
                 });
             ExpectManagedRaise<System::NullReferenceException>(
                 [&] {
                     GUI::ModalWindow(2, Rect{0, 0, 10, 10}, contents, System::String::New("x"));
                 });
         });
    GUI::s_Skin = skin;
}

// A window rectangle with a NaN, an infinity or a size past what a device
// draws is refused: one warning, no window declared, an empty rectangle back.
TEST_F(GUIFunctionsTest, WindowRectanglesOutsideTheirRangeAreRefused)
{
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    struct Case
    {
        // Declares the window in the form under test and returns the rectangle the script gets
        // back.
        std::function<DazazEngine::Rect(GUI::WindowFunction*)> declare;
        // Different for each case, so that finding the id in the window set would prove that this
        // very declaration was accepted.
        int32_t id;
        const char* warning;
    };
    // The cases cover NaN, both infinities and finite values beyond the limit, such as 2e9 against
    // about 1.07e9. The warning names the function called and prints the whole rectangle.
    const Case kCases[] = {
        {[&](GUI::WindowFunction* f) {
             return GUI::Window(11, Rect{kNaN, 0, 10, 10}, f, System::String::New("w"));
         },
         11, "GUI.Window(clientRect): (nan, 0, 10, 10) is not in [-1.07374176e+09, 1.07374176e+09]"},
        {[&](GUI::WindowFunction* f) {
             return GUI::Window(12, Rect{0, 0, kInf, 10}, f, System::String::New("w"));
         },
         12, "GUI.Window(clientRect): (0, 0, inf, 10) is not in [-1.07374176e+09, 1.07374176e+09]"},
        {[&](GUI::WindowFunction* f) {
             return GUI::ModalWindow(13, Rect{0, 0, 10, -kInf}, f, System::String::New("w"));
         },
         13, "GUI.ModalWindow(clientRect): (0, 0, 10, -inf) is not in [-1.07374176e+09, 1.07374176e+09]"},
        // Finite is not enough: a window of 1e30 or 2e9 leaves a 32-bit pixel.
        {[&](GUI::WindowFunction* f) {
             return GUI::Window(14, Rect{1e30f, 0, 10, 10}, f, System::String::New("w"));
         },
         14, "GUI.Window(clientRect): (1e+30, 0, 10, 10) is not in [-1.07374176e+09, 1.07374176e+09]"},
        {[&](GUI::WindowFunction* f) {
             return GUI::Window(15, Rect{0, 0, 2e9f, 2e9f}, f, System::String::New("w"));
         },
         15, "GUI.Window(clientRect): (0, 0, 2e+09, 2e+09) is not in [-1.07374176e+09, 1.07374176e+09]"},
        {[&](GUI::WindowFunction* f) {
             return GUI::ModalWindow(16, Rect{0, -1e30f, 10, 10}, f, System::String::New("w"));
         },
         16, "GUI.ModalWindow(clientRect): (0, -1e+30, 10, 10) is not in [-1.07374176e+09, 1.07374176e+09]"},
    };
    auto* contents = GUI::WindowFunction::FromLambda([](int32_t) {});
    for (const Case& c : kCases)
    {
        LogCapture log;
        // Non-empty to begin with, so a width of 0 afterwards shows that an empty rectangle was
        // returned.
        DazazEngine::Rect given{1, 1, 1, 1};
        Pass(kGUILayout, Vector2f(0, 0), [&] { given = c.declare(contents); });
        EXPECT_EQ(0.0f, given.m_Width) << c.warning;
        EXPECT_EQ(1, Containing(log, c.warning)) << c.warning;
        // The message found above is also the only one, so a refused rectangle causes no follow-up
        // complaints.
        ASSERT_EQ(1u, log.messages.size()) << c.warning;
        const GUIWindowSet* windows = State().windows;
        // With no window accepted, the display may not have a window set at all; that counts as
        // not declared.
        EXPECT_TRUE(windows == nullptr || windows->Find(c.id) == nullptr) << c.warning;
    }
}

// One OnGUI declaring a window id twice: the second declaration is skipped
// with one line (said once, however many frames repeat it), and the first
// window stays; the next OnGUI declares it again without a word.
TEST_F(GUIFunctionsTest, AWindowIdDeclaredTwiceInOneOnGUIKeepsTheFirst)
{
    auto* contents = GUI::WindowFunction::FromLambda([](int32_t) {});
    // Messages said once are remembered beyond a single test. Without this an earlier report could
    // silence the one expected here.
    ClearLogMessageOnceSet();
    LogCapture log;
    // Three passes repeat the mistake, yet only one line is logged.
    for (int frame = 0; frame < 3; ++frame)
        Pass(kGUILayout, Vector2f(0, 0),
             [&]
             {
                 GUI::Window(21, Rect{0, 0, 10, 10}, contents, System::String::New("first"));
                 GUI::Window(21, Rect{50, 50, 10, 10}, contents, System::String::New("second"));
                 GUI::Window(22, Rect{80, 0, 10, 10}, contents, System::String::New("other"));
             });
    EXPECT_EQ(1u, log.messages.size());
    EXPECT_EQ(1, Containing(log, "GUI.Window: the window id 21 is declared twice in one OnGUI; the second declaration "
                                 "is skipped"));
    const GUIWindowSet* windows = State().windows;
    ASSERT_NE(nullptr, windows);
    ASSERT_NE(nullptr, windows->Find(21));
    // The first declaration was at x 0 and the second at 50, so 0 shows that the second changed
    // nothing.
    EXPECT_EQ(0.0f, windows->Find(21)->rect.x);
    ASSERT_NE(nullptr, windows->Find(22));
    // A new pass starts with no ids declared. Using 21 once is no repetition, so the count of
    // messages stays at one.
    Pass(kGUILayout, Vector2f(0, 0),
         [&] {
             GUI::Window(21, Rect{0, 0, 10, 10}, contents, System::String::New("first"));
         });
    EXPECT_EQ(1u, log.messages.size());
}

TEST_F(GUIFunctionsTest, OfTwoButtonsOnlyTheClickedOneAnswersTrue)
{
    bool first = false, second = false;
    // Both buttons are made in each pass and in the same order, so that they keep their ids
    // between the press and the release.
    auto buttons = [&]
    {
        first = GUI::Button(Rect{0, 0, 50, 20}, System::String::New("a"));
        second = GUI::Button(Rect{0, 30, 50, 20}, System::String::New("b"));
    };
    // At y 35 the pointer is in the second button, which spans 30 to 50. A press only takes the
    // hot control; no button answers and nothing counts as changed.
    Pass(kGUIMouseDown, Vector2f(10, 35), buttons);
    EXPECT_FALSE(first || second);
    EXPECT_FALSE(State().changed);
    // The release over the button that holds the hot control is the click, and it also sets the
    // changed flag.
    Pass(kGUIMouseUp, Vector2f(10, 35), buttons);
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    EXPECT_TRUE(State().changed);
}

TEST_F(GUIFunctionsTest, ARepeatButtonAnswersWhileHeldOverIt)
{
    const Rect rect{0, 0, 50, 20};
    struct Step
    {
        int type;
        Vector2f mouse;
        bool result;
        bool hot;
    };
    // Press: the button becomes hot but does not answer yet. Repaint at x 10: held and hovered, so
    // true. Repaint at x 100, outside the 50 wide button: false, though still hot. The release
    // frees the hot control, and hovering alone then gives false.
    const Step steps[] = {
        {kGUIMouseDown, Vector2f(10, 10), false, true}, {kGUIRepaint, Vector2f(10, 10), true, true},
        {kGUIRepaint, Vector2f(100, 10), false, true},  {kGUIMouseUp, Vector2f(100, 10), false, false},
        {kGUIRepaint, Vector2f(10, 10), false, false},
    };
    for (const Step& step : steps)
    {
        // Starts as the opposite of what is expected, so a call that never assigned it would fail.
        bool result = !step.result;
        Pass(step.type, step.mouse,
             [&] { result = GUI::RepeatButton(rect, DazazEngine::GUIContent::None(), ManagedStyle::get_none()); });
        EXPECT_EQ(step.result, result) << "event " << step.type << " at x " << step.mouse.x;
        EXPECT_EQ(step.hot, GetGUISharedState().hotControl != 0);
    }

    // A release while another control is hot leaves it alone.
    GetGUISharedState().hotControl = 4242;
    bool result = true;
    Pass(kGUIMouseUp, Vector2f(10, 10),
         [&] { result = GUI::RepeatButton(rect, DazazEngine::GUIContent::None(), ManagedStyle::get_none()); });
    EXPECT_FALSE(result);
    EXPECT_EQ(4242, GetGUISharedState().hotControl);
}

TEST_F(GUIFunctionsTest, TheNextControlNameSkipsPassiveControls)
{
    int32_t fieldId = 0;
    Pass(kGUILayout, Vector2f(0, 0),
         [&]
         {
             // The name waits for the next control that can take it. The box comes first but is
             // passive, so the name goes to the control with id fieldId.
             GUI::SetNextControlName(System::String::New("A"));
             GUI::Box(Rect{0, 0, 10, 10}, DazazEngine::GUIContent::None(), ManagedStyle::get_none());
             fieldId = GUIUtility::GetControlID(77, 1);
             // GetNameOfFocusedControl answers for the control with keyboard focus, so the focus
             // has to be given first.
             GUIUtility::set_keyboardControl(fieldId);
             EXPECT_EQ("A", GUI::GetNameOfFocusedControl()->ToUtf8());
         });
    EXPECT_NE(0, fieldId);
}

// A script naming its control by a content gets the id its content's hash
// gives (with or without a rectangle); a state object is found by its
// control's id only once one was made for it.
TEST_F(GUIFunctionsTest, AContentNamesItsControlByItsHashAndStateObjectsAreFoundOnceMade)
{
    auto* content = ro2ded::New<DazazEngine::GUIContent>(System::String::New("named"));
    int32_t byContent[2] = {}, byHash[2] = {};
    // The two passes ask for ids in the same order, once by content and once by the content's
    // hash. Equal hints in equal places give equal ids, so the results can be compared in pairs.
    Pass(kGUILayout, Vector2f(0, 0),
         [&]
         {
             byContent[0] = GUIUtility::GetControlID(content, 2);
             byContent[1] = GUIUtility::GetControlID(content, 2, Rect{0, 0, 10, 10});
         });
    Pass(kGUIRepaint, Vector2f(0, 0),
         [&]
         {
             byHash[0] = GUIUtility::GetControlID(content->get_hash(), 2);
             byHash[1] = GUIUtility::GetControlID(content->get_hash(), 2, Rect{0, 0, 10, 10});
         });
    EXPECT_EQ(byHash[0], byContent[0]);
    EXPECT_EQ(byHash[1], byContent[1]);
    EXPECT_EQ(
        "System.NullReferenceException",
        ManagedRaiseOf([] { GUIUtility::GetControlID(static_cast<DazazEngine::GUIContent*>(nullptr), 2); }).className);

    System::Type* type = System::Type::Of<DazazEngine::GUIContent>();
    // Querying does not create: with no object made for this id yet, the answer is null.
    EXPECT_EQ(nullptr, GUIUtility::QueryStateObject(type, byHash[0]));
    // Creates the object on first use. The query that follows gets the same object, not another
    // one.
    System::Object* made = GUIUtility::GetStateObject(type, byHash[0]);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(made, GUIUtility::QueryStateObject(type, byHash[0]));
}

TEST_F(GUIFunctionsTest, TheSameControlSequenceGivesTheSameIdsNextPass)
{
    int32_t first[3] = {}, second[3] = {};
    // Returns a closure that writes to the given array, so that both passes run exactly the same
    // sequence of controls.
    auto controls = [](int32_t* out)
    {
        return [out]
        {
            out[0] = GUIUtility::GetControlID(GUI::boxHash, 2);
            // The group takes an id of its own and opens a clip; neither may upset the ids after
            // it from one pass to the next.
            GUI::BeginGroup(Rect{0, 0, 10, 10});
            out[1] = GUIUtility::GetControlID(GUI::sliderHash, 2);
            GUI::EndGroup();
            out[2] = GUIUtility::GetControlID(GUI::boxHash, 2);
        };
    };
    Pass(kGUILayout, Vector2f(0, 0), controls(first));
    Pass(kGUIRepaint, Vector2f(0, 0), controls(second));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(first[i], second[i]) << i;
    // The same hint twice in one pass gives two different ids, as each id is handed out once per
    // pass.
    EXPECT_NE(first[0], first[2]);
}

TEST_F(GUIFunctionsTest, PivotsAndPointConversionsWorkInTheCurrentClipSpace)
{
    Pass(kGUIRepaint, Vector2f(0, 0),
         []
         {
             // The point (20, 0) lies 10 to the right of the pivot (10, 0). A turn by 90 degrees
             // puts it 10 below the pivot, at (10, 10), since y grows downwards.
             GUIUtility::RotateAroundPivot(90.0f, Vector2{10, 0});
             const Vector3 turned = GUI::GUIGetMatrix().Matrix4x4MultiplyPoint3x4(Vector3{20, 0, 0});
             EXPECT_NEAR(10.0f, turned.x, 1e-4f);
             EXPECT_NEAR(10.0f, turned.y, 1e-4f);
             // Pivot calls build on the current matrix, so it is reset before the scaling is
             // measured.
             GUI::GUISetMatrix(Matrix4x4::Matrix4x4Identity());
             // The point (20, 20) is 10 away from the pivot on both axes: 10 + 10 * 2 = 30 and 10
             // + 10 * 3 = 40.
             GUIUtility::ScaleAroundPivot(Vector2{2, 3}, Vector2{10, 10});
             const Vector3 scaled = GUI::GUIGetMatrix().Matrix4x4MultiplyPoint3x4(Vector3{20, 20, 0});
             EXPECT_NEAR(30.0f, scaled.x, 1e-4f);
             EXPECT_NEAR(40.0f, scaled.y, 1e-4f);
             GUI::GUISetMatrix(Matrix4x4::Matrix4x4Identity());

             // Inside a group at (5, 5), the screen point (10, 10) is (5, 5) locally, and the
             // local point (1, 2) is (6, 7) on screen. Sizes stay as they are.
             GUI::BeginGroup(Rect{5, 5, 50, 50});
             const Rect local = GUIUtility::ScreenToGUIRect(Rect{10, 10, 3, 4});
             EXPECT_EQ(5.0f, local.m_XMin);
             EXPECT_EQ(5.0f, local.m_YMin);
             EXPECT_EQ(4.0f, local.m_Height);
             const Vector2 back = GUIUtility::GUIToScreenPoint(Vector2{1, 2});
             EXPECT_EQ(6.0f, back.x);
             EXPECT_EQ(7.0f, back.y);
             GUI::EndGroup();
         });
    // Contents with the same text share a hint, so their ids line up.
    int32_t a = 0, b = 0;
    // Each pass makes a content object of its own, so equal ids can only come from the text.
    Pass(kGUILayout, Vector2f(0, 0),
         [&] { a = GUIUtility::GetControlID(ro2ded::New<DazazEngine::GUIContent>(System::String::New("x")), 2); });
    Pass(kGUILayout, Vector2f(0, 0),
         [&] { b = GUIUtility::GetControlID(ro2ded::New<DazazEngine::GUIContent>(System::String::New("x")), 2); });
    EXPECT_EQ(a, b);
}

// ---------------------------------------------------------------- textures

TEST_F(GUIFunctionsTest, ScaleModesFitTheTextureToTheRectangle)
{
    struct Case
    {
        Rect position;
        ScaleMode mode;
        Rect screen, source;
    };
    // The texture is square (aspect 1). Fitted into 200 by 100 it is drawn 100 wide, centred from
    // x 50. Cropped, it fills the rectangle and shows half its height, from 0.25 to 0.75.
    // Stretching uses the whole of both, and a square rectangle needs no adjustment.
    const Case cases[] = {
        {{0, 0, 200, 100}, ScaleMode::ScaleToFit, {50, 0, 100, 100}, {0, 0, 1, 1}},
        {{0, 0, 200, 100}, ScaleMode::ScaleAndCrop, {0, 0, 200, 100}, {0, 0.25f, 1, 0.5f}},
        {{0, 0, 200, 100}, ScaleMode::StretchToFill, {0, 0, 200, 100}, {0, 0, 1, 1}},
        {{0, 0, 100, 200}, ScaleMode::ScaleToFit, {0, 50, 100, 100}, {0, 0, 1, 1}},
        {{0, 0, 100, 200}, ScaleMode::ScaleAndCrop, {0, 0, 100, 200}, {0.25f, 0, 0.5f, 1}},
        {{0, 0, 100, 100}, ScaleMode::ScaleToFit, {0, 0, 100, 100}, {0, 0, 1, 1}},
    };
    for (const Case& c : cases)
    {
        Rect screen{}, source{};
        EXPECT_TRUE(GUI::CalculateScaledTextureRects(c.position, c.mode, 1.0f, screen, source));
        // Flattened into eight numbers, so that a failure can name the index: 0 to 3 for the
        // screen rectangle, 4 to 7 for the source.
        const float got[8] = {screen.m_XMin, screen.m_YMin, screen.m_Width, screen.m_Height,
                              source.m_XMin, source.m_YMin, source.m_Width, source.m_Height};
        const float want[8] = {c.screen.m_XMin, c.screen.m_YMin, c.screen.m_Width, c.screen.m_Height,
                               c.source.m_XMin, c.source.m_YMin, c.source.m_Width, c.source.m_Height};
        for (int i = 0; i < 8; ++i)
            EXPECT_FLOAT_EQ(want[i], got[i])
                << "mode " << int(c.mode) << " width " << c.position.m_Width << " [" << i << "]";
    }
    // An unknown mode answers false and leaves both output rectangles as the caller had them, so a
    // caller has to look at the result before using them.
    Rect screen{1, 2, 3, 4}, source{5, 6, 7, 8};
    EXPECT_FALSE(GUI::CalculateScaledTextureRects(Rect{0, 0, 10, 10}, static_cast<ScaleMode>(3), 1.0f, screen, source));
    EXPECT_EQ(1.0f, screen.m_XMin);
    EXPECT_EQ(8.0f, source.m_Height);
}

// Scripts name the scale mode by its enum: the draw's record takes the
// enum class, which lists the three modes under their names.
TEST_F(GUIFunctionsTest, TheScaleModeIsAnEnumClassOfItsOwn)
{
    RuntimeClass* mode = ro2ded::ClassFromName(ro2ded::OpenAssembly("DazazEngine.dll"), "DazazEngine", "ScaleMode");
    ASSERT_NE(nullptr, mode);
    EXPECT_TRUE(mode->IsEnum());
    // The numbers are part of the contract as well as the names, because scripts may store a mode
    // as its value.
    const std::pair<const char*, int64_t> values[] = {{"StretchToFill", 0}, {"ScaleAndCrop", 1}, {"ScaleToFit", 2}};
    for (const auto& [name, value] : values)
    {
        const ro2ded::FieldInfo* field = ro2ded::FindField(mode, name);
        ASSERT_NE(nullptr, field) << name;
        EXPECT_EQ(value, field->constant) << name;
    }
    // The overload with three parameters is the shortest one that takes a mode, which is its third
    // parameter.
    const ro2ded::MethodInfo* draw = ro2ded::GetClassMethod(ro2ded::ClassOf<GUI>(), "DrawTexture", 3);
    ASSERT_NE(nullptr, draw);
    EXPECT_EQ(mode, draw->parameters[2].type());
    const ro2ded::MethodInfo* rects = ro2ded::GetClassMethod(ro2ded::ClassOf<GUI>(), "CalculateScaledTextureRects", 5);
    ASSERT_NE(nullptr, rects);
    EXPECT_EQ(mode, rects->parameters[1].type());
}

TEST_F(GUIFunctionsTest, TexturesDrawNothingAndLogNothingOutsideRepaint)
{
    LogCapture log;
    // Outside a repaint even the null texture goes unnoticed: the event type is tested before the
    // texture.
    for (int type : {kGUILayout, kGUIMouseDown})
        Pass(type, Vector2f(0, 0), [] { GUI::DrawTexture(Rect{0, 0, 10, 10}, nullptr); });
    EXPECT_TRUE(log.messages.empty());
    Pass(kGUIRepaint, Vector2f(0, 0), [] { GUI::DrawTexture(Rect{0, 0, 10, 10}, nullptr); });
    EXPECT_EQ(1, Containing(log, "null texture"));
}

// The shorter texture forms a script calls through the class record reach
// the full draw with its defaults: nothing outside a repaint, the null
// texture's warning once per call in one.
TEST_F(GUIFunctionsTest, TheShorterScriptTextureFormsDrawOnlyInRepaint)
{
    LogCapture log;
    // Each shorter form is called once per event type, so a warning in the layout pass or a
    // doubled one in the repaint would change the total of 3.
    for (int type : {kGUILayout, kGUIRepaint})
        for (uint32_t count : {2u, 3u, 4u})
        {
            const ro2ded::MethodInfo* draw = ro2ded::GetClassMethod(ro2ded::ClassOf<GUI>(), "DrawTexture", count);
            ASSERT_NE(nullptr, draw) << count;
            std::string raised;
            Pass(type, Vector2f(0, 0),
                 [&] {
                     // Only the rectangle is given. The texture stays null, which is what makes
                     // each call leave a trace in the log.
                     managed_member_table::Call(draw, nullptr, &raised, {ro2ded::Box(Rect{0, 0, 10, 10})});
                 });
            EXPECT_EQ("", raised) << count;
        }
    EXPECT_EQ(3, Containing(log, "null texture passed to GUI.DrawTexture"));
}

// The texture-coordinate draw a script calls with three arguments is the
// full draw blending with alpha; with the fourth false it copies. Either
// draws in a repaint only, the rectangles as given.
std::vector<DazazEngine::Internal_DrawTextureArguments> gTextureDraws;
// Takes the place of the engine's draw. The arguments are the caller's, so a copy is kept.
void RecordTextureDraw(DazazEngine::Internal_DrawTextureArguments* arguments)
{
    gTextureDraws.push_back(*arguments);
}
// Materials of the test's own: the shared GUI materials are made on the
// first draw that needs them, and one made here, without a GL context, would
// be what later draws on GL find.
ScriptingObjectPtr gBlend = nullptr;
ScriptingObjectPtr gBlit = nullptr;
// Takes the place of the getter for the shared blending material and hands out the test's own
// wrapper.
ScriptingObjectPtr BlendMaterial()
{
    return gBlend;
}
ScriptingObjectPtr BlitMaterial()
{
    return gBlit;
}
TEST_F(GUIFunctionsTest, AScriptsTexCoordDrawBlendsUnlessToldToCopy)
{
    SwappedInternalCalls calls;
    calls.Swap("DazazEngine.Graphics::Internal_DrawTexture(DazazEngine.Internal_DrawTextureArguments&)",
               &RecordTextureDraw);
    calls.Swap("DazazEngine.GUI::get_blendMaterial()", &BlendMaterial);
    calls.Swap("DazazEngine.GUI::get_blitMaterial()", &BlitMaterial);
    ::Material* blend = CreateObject<::Material>();
    ::Material* blit = CreateObject<::Material>();
    // The wrappers are set before the first draw, as the swapped getters read them at that moment.
    gBlend = GetScriptingWrapper(blend);
    gBlit = GetScriptingWrapper(blit);
    gTextureDraws.clear();
    auto* texture = ro2ded::New<DazazEngine::Texture2D>();
    const Rect at{4, 6, 40, 20}, coords{0.25f, 0.5f, 0.5f, 0.25f};
    // The repaint comes second and runs the three-argument form before the four-argument one. The
    // recorder therefore holds the blending draw first and the copying one after it.
    for (int type : {kGUILayout, kGUIRepaint})
        for (uint32_t count : {3u, 4u})
        {
            const ro2ded::MethodInfo* draw =
                ro2ded::GetClassMethod(ro2ded::ClassOf<GUI>(), "DrawTextureWithTexCoords", count);
            ASSERT_NE(nullptr, draw) << count;
            std::vector<Ro2DedObject*> arguments = {ro2ded::Box(at), reinterpret_cast<Ro2DedObject*>(texture),
                                                    ro2ded::Box(coords)};
            // The fourth argument is the alpha-blend flag. Left out, it counts as true.
            if (count == 4)
                arguments.push_back(ro2ded::Box(false));
            std::string raised;
            Pass(type, Vector2f(0, 0), [&] { managed_member_table::Call(draw, nullptr, &raised, arguments); });
            EXPECT_EQ("", raised) << count;
        }
    ASSERT_EQ(2u, gTextureDraws.size()) << "the repaint's two draws only";
    const void* expected[] = {gBlend, gBlit};
    // Were both wrappers null, comparing them with a null material would pass without proving
    // anything.
    ASSERT_NE(nullptr, gBlend);
    for (size_t i = 0; i < 2; ++i)
    {
        // The rectangles are compared with the ones passed in: no scaling and no flipping on the
        // way to the engine.
        const DazazEngine::Internal_DrawTextureArguments& d = gTextureDraws[i];
        EXPECT_EQ(expected[i], static_cast<const void*>(d.material)) << i;
        EXPECT_EQ(texture, d.texture) << i;
        EXPECT_EQ(at.m_XMin, d.screenRect.m_XMin) << i;
        EXPECT_EQ(at.m_Width, d.screenRect.m_Width) << i;
        EXPECT_EQ(coords.m_YMin, d.sourceRect.m_YMin) << i;
        EXPECT_EQ(coords.m_Height, d.sourceRect.m_Height) << i;
        EXPECT_EQ(0, d.pass) << i;
    }
    // Cleared before the materials are deleted, so that no global is left pointing at their
    // wrappers.
    gBlend = gBlit = nullptr;
    ::Object::Delete(blend);
    ::Object::Delete(blit);
}

// Each content a script constructs through the class record keeps what it
// was given; what it was not given is the empty text or no image.
TEST_F(GUIFunctionsTest, EveryScriptContentConstructorKeepsItsPartsAndEmptiesTheRest)
{
    RuntimeClass* klass = ro2ded::ClassOf<DazazEngine::GUIContent>();
    auto* texture = reinterpret_cast<Ro2DedObject*>(ro2ded::New<DazazEngine::Texture2D>());
    int constructors = 0;
    for (const ro2ded::MethodInfo* method : klass->methods)
    {
        // Skips ordinary methods and the constructor that copies another content, since that one
        // has no parts to compare.
        if (strcmp(method->name, ".ctor") != 0 ||
            (method->parameterCount == 1 && method->parameters[0].type() == klass))
            continue;
        SCOPED_TRACE(managed_member_table::Signature(method));
        ++constructors;
        std::vector<Ro2DedObject*> arguments;
        std::string text, tooltip;
        bool image = false;
        for (uint8_t i = 0; i < method->parameterCount; ++i)
        {
            // Parameters are told apart by type and position. The first string is the text unless
            // an image came before it; any other string is the tooltip. So (string, string) is
            // text and tooltip, and (image, string) is image and tooltip.
            if (managed_member_table::ShortName(method->parameters[i].type()) != "String")
                arguments.push_back(texture), image = true;
            else if (text.empty() && !image)
                arguments.push_back(System::String::New("t")), text = "t";
            else
                arguments.push_back(System::String::New("tip")), tooltip = "tip";
        }
        // The constructor is called as a method on an existing object, so one is made for it
        // first.
        auto* content = reinterpret_cast<DazazEngine::GUIContent*>(managed_member_table::DefaultReceiver(klass));
        std::string raised;
        managed_member_table::Call(method, reinterpret_cast<Ro2DedObject*>(content), &raised, arguments);
        ASSERT_EQ("", raised);
        // A part the constructor did not take is expected to be the empty string, not null; ToUtf8
        // would have nothing to work on otherwise.
        EXPECT_EQ(text, content->get_text()->ToUtf8());
        EXPECT_EQ(tooltip, content->get_tooltip()->ToUtf8());
        EXPECT_EQ(image, content->get_image() != nullptr);
    }
    // Also keeps the loop honest: if it matched no constructor, the checks inside would never run.
    EXPECT_EQ(7, constructors);
}

// ---------------------------------------------------------------- grids

TEST_F(GUIFunctionsTest, ButtonGridRectanglesRoundHalfToEvenAndWrapRows)
{
    ManagedStyle* style = ro2ded::New<ManagedStyle>();
    DazazEngine::RectOffset* margin = style->get_margin();
    margin->set_left(4);
    margin->set_right(4);
    margin->set_top(4);
    margin->set_bottom(4);
    // Three columns have two gaps, and each gap is the larger of the neighbouring margins, 4, not
    // their sum: 2 * 4 = 8.
    EXPECT_EQ(8, GUI::CalcButtonGridSpacing(3, style, style, style));
    // Each column is (300 - 8) / 3 = 97.33 wide. The left edges 0, 101.33 and 202.67 round to 0,
    // 101 and 203, the right edges 97.33, 198.67 and 300 to 97, 199 and 300. The widths are the
    // differences 97, 98 and 97, so the row still ends exactly at 300.
    System::ArrayOf<Rect>* row =
        GUI::CalcButtonGridRects(Rect{0, 0, 300, 20}, 3, 3, 292.0f / 3.0f, 20.0f, style, style, style, style);
    const float xs[] = {0, 101, 203}, widths[] = {97, 98, 97};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(xs[i], row->At(i).m_XMin) << i;
        EXPECT_EQ(widths[i], row->At(i).m_Width) << i;
    }

    System::ArrayOf<Rect>* grid =
        GUI::CalcButtonGridRects(Rect{10, 0, 100, 100}, 5, 2, 40.0f, 20.0f, style, style, style, style);
    // Index 4 in two columns is row 2, column 0: x is the grid's own 10 and y is 2 * (20 + 4) =
    // 48.
    EXPECT_EQ(10.0f, grid->At(4).m_XMin) << "the fifth starts a third row";
    EXPECT_EQ(48.0f, grid->At(4).m_YMin);
    // Picking the nearest button has a limit: a point this far away selects none.
    EXPECT_EQ(-1, GUI::GetButtonGridSelection(grid, Vector2{4000, 4000}, true));
    // The point is to the right of the first row, whose second button is the closest. With the
    // flag off, only a button under the pointer counts.
    EXPECT_EQ(1, GUI::GetButtonGridSelection(grid, Vector2{200, 5}, true)) << "nearest";
    EXPECT_EQ(-1, GUI::GetButtonGridSelection(grid, Vector2{200, 5}, false));
}

TEST_F(GUIFunctionsTest, AGridReleasedFarFromEveryButtonSelectsNothingAndReportsAChange)
{
    // The five texts are left null, so the test also shows that a grid accepts missing texts.
    auto* texts = System::ArrayOf<System::String*>::New(5);
    int32_t selected = 2;
    auto grid = [&] { selected = GUI::SelectionGrid(Rect{0, 0, 100, 60}, selected, texts, 2); };
    // The press takes the hot control but leaves the selection alone; the decision falls on the
    // release.
    Pass(kGUIMouseDown, Vector2f(10, 10), grid);
    EXPECT_NE(0, GetGUISharedState().hotControl);
    EXPECT_EQ(2, selected);
    // No button is near the release, so the selection becomes -1. The old value 2 is not kept, and
    // this counts as a change.
    Pass(kGUIMouseUp, Vector2f(4000, 4000), grid);
    EXPECT_EQ(-1, selected);
    EXPECT_TRUE(State().changed);
    EXPECT_EQ(0, GetGUISharedState().hotControl);

    LogCapture log;
    // A column count of 0 would leave nothing to divide the buttons by. The grid logs it and
    // returns the selection it was given.
    Pass(kGUILayout, Vector2f(0, 0), [&] { EXPECT_EQ(3, GUI::SelectionGrid(Rect{0, 0, 1, 1}, 3, texts, 0)); });
    EXPECT_EQ(1, Containing(log, "xCount"));
}

// A grid or scroll view that raises part-way leaves no clip entry and no
// open view behind for the rest of the pass.
TEST_F(GUIFunctionsTest, ARaisingGridOrScrollViewLeavesNoClipEntryOrViewBehind)
{
    auto* contents = System::ArrayOf<DazazEngine::GUIContent*>::New(2);
    // Start values that no correct run produces, so a pass that stopped early could not satisfy
    // the comparisons.
    size_t before = 0, depth = 99;
    int32_t views = 99;
    LogCapture log;
    Pass(kGUIRepaint, Vector2f(10, 10),
         [&]
         {
             // An outer group gives the clip stack an entry of its own, so popping too much would
             // show as well as popping too little.
             GUI::BeginGroup(Rect{0, 0, 200, 200});
             // The hovered button has no content: its tooltip raises.
             before = State().clipStack.GetEntries().size();
             EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf(
                                                            [&] {
                                                                GUI::SelectionGrid(Rect{0, 0, 100, 20}, 1, contents, 2);
                                                            })
                                                            .className);
             // Taken right after the caught exception and while the outer group is still open, so
             // it has to equal the depth noted before the grid.
             depth = State().clipStack.GetEntries().size();
             // A needed scroll bar without a style raises before the view's clip.
             EXPECT_EQ("System.NullReferenceException",
                       ManagedRaiseOf(
                           [&]
                           {
                               // The horizontal bar is forced on while its style is null.
                               GUI::BeginScrollView(Rect{0, 0, 50, 50}, Vector2{0, 0}, Rect{0, 0, 100, 100}, true,
                                                    false, nullptr, nullptr, ManagedStyle::get_none());
                           })
                           .className);
             // Read before anything else can tidy up, as the next pass might do so.
             views = GUI::scrollViewStates->get_Count();
             GUI::EndGroup();
         });
    EXPECT_EQ(before, depth);
    EXPECT_EQ(0, views);
}

// A scroll view left open by an exception or ExitGUI is gone at the next
// pass: a ScrollTo there finds no view.
TEST_F(GUIFunctionsTest, AScrollViewLeftOpenIsGoneAtTheNextPass)
{
    Pass(kGUILayout, Vector2f(0, 0),
         [&] {
             // Left without its EndScrollView on purpose. Pass itself does not close it, as the
             // count of 1 below confirms.
             GUI::BeginScrollView(Rect{0, 0, 50, 50}, Vector2{0, 0}, Rect{0, 0, 100, 100});
         });
    ASSERT_EQ(1, GUI::scrollViewStates->get_Count());
    // A non-null marker that is never followed. It only lets the test see that GetTopScrollView
    // really answered null.
    GuiScrollRecord* found = reinterpret_cast<GuiScrollRecord*>(1);
    Pass(kGUILayout, Vector2f(0, 0),
         [&]
         {
             // The managed start of a pass is what drops views left open. After it, ScrollTo has
             // no view to act on and must do nothing.
             GUIUtility::BeginGUI(0, 0, 0);
             found = GUI::GetTopScrollView();
             GUI::ScrollTo(Rect{0, 90, 10, 10});
         });
    EXPECT_EQ(nullptr, found);
    EXPECT_EQ(0, GUI::scrollViewStates->get_Count());
}

// A script scrolling its open view towards a rectangle moves at most the
// step it gives, and says when nothing was left to scroll.
TEST_F(GUIFunctionsTest, ScrollingTowardsARectangleMovesAtMostTheStepGiven)
{
    bool first = false, back = false, none = true;
    float moved = 0;
    GuiScrollRecord* view = nullptr;
    Pass(kGUILayout, Vector2f(0, 0),
         [&]
         {
             GUI::BeginScrollView(Rect{0, 0, 50, 50}, Vector2{0, 0}, Rect{0, 0, 100, 100});
             view = GUI::GetTopScrollView();
             // The target starts at y 90 in a view 50 high, so more than one step is needed and
             // the whole step of 5 is used.
             first = GUI::ScrollTowards(Rect{0, 90, 10, 10}, 5.0f);
             moved = view->scrollPosition.Vector2Length();
             // The way back to the top is only 5, which one step covers, so the position ends at
             // exactly 0.
             back = GUI::ScrollTowards(Rect{0, 0, 10, 10}, 5.0f);
             GUI::EndScrollView();
             // With the view closed there is nothing to scroll. The variable starts as true, so
             // false has to come from the call.
             none = GUI::ScrollTowards(Rect{0, 90, 10, 10}, 5.0f);
         });
    ASSERT_NE(nullptr, view);
    EXPECT_TRUE(first);
    EXPECT_FLOAT_EQ(5.0f, moved);
    // Marks a scroll position waiting to be taken over when the view is opened next.
    EXPECT_TRUE(view->apply);
    EXPECT_TRUE(back) << "the view had moved off the top";
    EXPECT_FLOAT_EQ(0.0f, view->scrollPosition.Vector2Length());
    EXPECT_FALSE(none) << "no view open";
}

// Group and scroll-view rectangles that are not finite are refused with a
// warning; the group opens empty, so that its end still pops it.
TEST_F(GUIFunctionsTest, GroupAndScrollViewRectanglesThatAreNotFiniteAreRefused)
{
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    LogCapture log;
    Rectf groupRect{1, 1, 1, 1}, viewRect{1, 1, 1, 1};
    Vector2 scrolled{1, 1};
    Pass(kGUILayout, Vector2f(0, 0),
         [&]
         {
             GUI::BeginGroup(Rect{kNaN, 0, 10, 10});
             // The newest clip entry is the one the group has just opened, empty in place of the
             // refused rectangle.
             groupRect = State().clipStack.GetEntries().back().rect;
             GUI::EndGroup();
             // All three arguments are bad at once, and each one gets its own warning. The NaN in
             // the scroll position is replaced by 0 and so cannot pass back into the script's
             // variable.
             scrolled = GUI::BeginScrollView(Rect{0, 0, kInf, 10}, Vector2{kNaN, 0}, Rect{0, 0, 10, -kInf});
             viewRect = State().clipStack.GetEntries().back().rect;
             GUI::EndScrollView();
         });
    EXPECT_EQ(0.0f, groupRect.width);
    EXPECT_EQ(0.0f, viewRect.width);
    EXPECT_EQ(0.0f, scrolled.x);
    EXPECT_EQ(1, Containing(log, "GUI.BeginGroup(position): (nan, 0, 10, 10) is not finite"));
    EXPECT_EQ(1, Containing(log, "GUI.BeginScrollView(position): (0, 0, inf, 10) is not finite"));
    EXPECT_EQ(1, Containing(log, "GUI.BeginScrollView(viewRect): (0, 0, 10, -inf) is not finite"));
    EXPECT_EQ(1, Containing(log, "GUI.BeginScrollView(scrollPosition): (nan, 0) is not finite"));
}

TEST_F(GUIFunctionsTest, AToolbarUsesTheMiddleStyleForMissingEnds)
{
    ManagedStyle* base = StyleNamed("tab");
    // Only the middle variant goes into the skin; the variants for the two ends are missing.
    ManagedStyle* mid = StyleNamed(("tab" + std::string(GUI::kMidSuffix)).c_str());
    auto* custom = System::ArrayOf<ManagedStyle*>::New(1);
    custom->At(0) = mid;
    skin->set_customStyles(custom);
    ManagedStyle *first = nullptr, *middle = nullptr, *last = nullptr;
    ManagedStyle* style = base;
    // This function is called without Pass, so the test marks a pass as open itself and takes the
    // mark back at the end.
    State().guiDepth = 1;
    // The style is passed by reference, because a null one is replaced inside the call.
    GUI::FindButtonGridStyles(style, first, middle, last, GUI::kFirstSuffix, GUI::kMidSuffix, GUI::kLastSuffix);
    EXPECT_EQ(mid, first);
    EXPECT_EQ(mid, middle);
    EXPECT_EQ(mid, last);
    // A null style stands for the skin's button. That one has no variants in this skin, so the
    // first style falls back to the button itself.
    style = nullptr;
    GUI::FindButtonGridStyles(style, first, middle, last, GUI::kFirstSuffix, GUI::kMidSuffix, GUI::kLastSuffix);
    EXPECT_EQ(skin->get_button(), style);
    EXPECT_EQ(style, first);
    State().guiDepth = 0;
}

// ---------------------------------------------------------------- sliders and scroll bars

TEST_F(GUIFunctionsTest, ScrollbarsClampToTheRangeLessTheSize)
{
    struct Case
    {
        float value, size, left, right, result;
    };
    // A size beyond the range gives an upper bound below the lower one; the
    // lower bound is tested first.
    const Case cases[] = {
        {95, 10, 0, 100, 90}, {95, 10, 100, 0, 90}, {-5, 10, 100, 0, 0}, {20, 150, 0, 100, -50}, {-1, 150, 0, 100, 0},
    };
    for (const Case& c : cases)
    {
        float result = 0;
        // The mouse is kept outside the bar and the event is a layout, so only the clamping can
        // change the value.
        Pass(kGUILayout, Vector2f(-100, -100),
             [&] {
                 result = GUI::HorizontalScrollbar(Rect{0, 0, 100, 15}, c.value, c.size, c.left, c.right);
             });
        EXPECT_EQ(c.result, result) << c.value << " size " << c.size << " in " << c.left << ".." << c.right;
    }
}

// A press in a scroll bar's trough pages towards the pointer and holds the
// bar; while held over the trough the next step waits for the repeat delay.
TEST_F(GUIFunctionsTest, APressInAScrollBarsTroughPagesOnceUntilTheRepeatDelayPasses)
{
    float value = 0;
    // The pointer is near the right end of the trough, away from the thumb at value 0, so the
    // press counts as one in the trough.
    Pass(kGUIMouseDown, Vector2f(90, 7),
         [&] {
             value = GUI::HorizontalScrollbar(Rect{0, 0, 100, 15}, value, 10, 0, 100);
         });
    EXPECT_GT(value, 0.0f);
    EXPECT_LT(value, 90.0f) << "paged, not jumped to the pointer";
    EXPECT_NE(0, GUIUtility::get_hotControl());
    // Kept for comparison, as the next pass passes the value in and writes it again.
    const float paged = value;
    Pass(kGUIRepaint, Vector2f(90, 7),
         [&] {
             value = GUI::HorizontalScrollbar(Rect{0, 0, 100, 15}, value, 10, 0, 100);
         });
    // The pointer is still held over the trough, but the delay has not run out, so the value
    // stands still.
    EXPECT_EQ(paged, value);
}

// A trough style without its parts reports each missing name once, thumb first.
TEST_F(GUIFunctionsTest, ScrollbarPartsMissingFromTheSkinAreReportedInLookupOrder)
{
    // The part names are the trough's name with a suffix: thumb, then left and right for a
    // horizontal bar or up and down for a vertical one.
    const struct
    {
        bool horizontal;
        const char* names[3];
    } cases[] = {
        {true, {"barthumb", "barleftbutton", "barrightbutton"}},
        {false, {"barthumb", "barupbutton", "bardownbutton"}},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        Pass(kGUILayout, Vector2f(-100, -100),
             [&]
             {
                 if (c.horizontal)
                     GUI::HorizontalScrollbar(Rect{0, 0, 100, 15}, 0, 10, 0, 100, StyleNamed("bar"));
                 else
                     GUI::VerticalScrollbar(Rect{0, 0, 15, 100}, 0, 10, 0, 100, StyleNamed("bar"));
             });
        std::vector<std::string> reported;
        // Other messages are left out, so only the missing-style reports are counted and compared
        // in order.
        for (const auto& message : log.messages)
            if (message.text.find("Unable to find style") != std::string::npos)
                reported.push_back(message.text);
        ASSERT_EQ(3u, reported.size()) << c.horizontal;
        for (int i = 0; i < 3; ++i)
            EXPECT_NE(std::string::npos, reported[size_t(i)].find("'" + std::string(c.names[i]) + "'"))
                << reported[size_t(i)];
    }
}

TEST_F(GUIFunctionsTest, AHeldStepButtonStepsAtOnceThenAfter250ThenEvery30Milliseconds)
{
    ManagedStyle* trough = ro2ded::New<ManagedStyle>();
    ManagedStyle* button = ro2ded::New<ManagedStyle>();
    // Makes the step button 15 wide. The pointer at x 5 is therefore over the left one, which
    // lowers the value.
    button->set_fixedWidth(15);
    float value = 50;
    auto bar = [&] {
        value = GUI::DoScrollbar(Rect{0, 0, 100, 15}, value, 10, 0, 100, trough, trough, button, button, true);
    };
    // The press only takes hold; no step is made in its own event.
    Pass(kGUIMouseDown, Vector2f(5, 5), bar);
    EXPECT_EQ(50.0f, value) << "the press takes the hot control";
    Pass(kGUIRepaint, Vector2f(5, 5), bar);
    EXPECT_EQ(40.0f, value) << "the first step is at once";
    // The first repeat is due 250 ms after the first step. The lower limit of 200 ms leaves 50 ms
    // for a slow run between the step and this line.
    const int64_t firstDue = GUI::nextScrollStepTime.get_Ticks() - System::DateTime::get_Now().get_Ticks();
    EXPECT_GT(firstDue, 200 * System::DateTime::kTicksPerMillisecond);
    EXPECT_LE(firstDue, 250 * System::DateTime::kTicksPerMillisecond);
    Pass(kGUIRepaint, Vector2f(5, 5), bar);
    EXPECT_EQ(40.0f, value) << "not yet due";
    // Moves the due time into the past rather than sleeping, so the next pass steps at once.
    GUI::nextScrollStepTime = System::DateTime::get_Now().AddMilliseconds(-1.0);
    Pass(kGUIRepaint, Vector2f(5, 5), bar);
    EXPECT_EQ(30.0f, value);
    const int64_t nextDue = GUI::nextScrollStepTime.get_Ticks() - System::DateTime::get_Now().get_Ticks();
    // From the second step on, the interval is 30 ms. The due time counts from the moment of the
    // step, so less than that may be left by now.
    EXPECT_LE(nextDue, 30 * System::DateTime::kTicksPerMillisecond);
    EXPECT_GT(nextDue, 0);
    // The release arrives before the next step is due. It ends the holding without one more step.
    Pass(kGUIMouseUp, Vector2f(5, 5), bar);
    EXPECT_EQ(0, GUI::scrollControlId) << "the release clears the stepping bar";
    EXPECT_EQ(30.0f, value) << "the release inside steps only when a step is due";
    // Since the release cleared the stepping bar, this press counts as a new one: 30 becomes 20 in
    // the first repaint, with no delay.
    Pass(kGUIMouseDown, Vector2f(5, 5), bar);
    Pass(kGUIRepaint, Vector2f(5, 5), bar);
    EXPECT_EQ(20.0f, value) << "a new press steps at once again";
}

TEST_F(GUIFunctionsTest, ASliderDragFollowsThePointerWithinItsRange)
{
    ManagedStyle* trough = ro2ded::New<ManagedStyle>();
    ManagedStyle* thumb = ro2ded::New<ManagedStyle>();
    // A thumb of 10 in a trough of 110 leaves 100 for travel. A press at x 55 centres the thumb
    // there: (55 - 5) / 100 = 0.5.
    thumb->set_fixedWidth(10);
    float value = 0;
    auto slider = [&] { value = GUI::HorizontalSlider(Rect{0, 0, 110, 10}, value, 0, 1, trough, thumb); };
    Pass(kGUIMouseDown, Vector2f(55, 5), slider);
    EXPECT_NEAR(0.5f, value, 0.01f);
    // The pointer is far beyond the trough, yet the slider goes on following because it holds the
    // hot control. The value stops at the end of the range.
    Pass(kGUIMouseDrag, Vector2f(400, 5), slider);
    EXPECT_EQ(1.0f, value);
    Pass(kGUIMouseUp, Vector2f(400, 5), slider);
    EXPECT_EQ(0, GetGUISharedState().hotControl);
    Pass(kGUIMouseDown, Vector2f(0, 0),
         [&] {
             // Without a trough style the slider does nothing, even for a press on it, and returns
             // the value it was given.
             EXPECT_EQ(0.7f, GUI::Slider(Rect{0, 0, 10, 10}, 0.7f, 0, 0, 1, nullptr, thumb, true, 5));
         });
}

// ---------------------------------------------------------------- scroll views

class GUIScrollViewTest : public GUIFunctionsTest
{
protected:
    // Gives both bars a thickness of 15 and a margin of 1 and puts the named parts of "bar" into
    // the skin, so that the bars find their thumb and buttons without warnings.
    void SetUp() override
    {
        GUIFunctionsTest::SetUp();
        horizontal = StyleNamed("bar");
        horizontal->set_fixedHeight(15);
        horizontal->get_margin()->set_top(1);
        vertical = StyleNamed("bar");
        vertical->set_fixedWidth(15);
        vertical->get_margin()->set_left(1);
        auto* parts = System::ArrayOf<ManagedStyle*>::New(5);
        const char* suffixes[] = {GUI::kThumbSuffix, GUI::kLeftButtonSuffix, GUI::kRightButtonSuffix,
                                  GUI::kUpButtonSuffix, GUI::kDownButtonSuffix};
        // The part names use the same suffixes as the lookup does, for instance the thumb's suffix
        // after "bar".
        for (int i = 0; i < 5; ++i)
            parts->At(i) = StyleNamed(("bar" + std::string(suffixes[i])).c_str());
        skin->set_customStyles(parts);
    }
    // One scroll view in one event; what it saw before it closed.
    Vector2 View(int type, Rect view, Vector2 scroll, Vector2f mouse = Vector2f(50, 50), Vector2f delta = {})
    {
        Vector2 result{};
        // Set ahead of Pass, which fills in only the type and the mouse.
        State().event.delta = delta;
        Pass(type, mouse,
             [&]
             {
                 result = GUI::BeginScrollView(Rect{0, 0, 100, 100}, scroll, view, false, false, horizontal, vertical,
                                               ManagedStyle::get_none());
                 // Copied while the view is open. EndScrollView closes the view and its clip
                 // entry, and then neither can be read from the stacks.
                 top = *GUI::GetTopScrollView();
                 clip = State().clipStack.GetEntries().back();
                 GUI::EndScrollView();
             });
        return result;
    }
    ManagedStyle *horizontal = nullptr, *vertical = nullptr;
    GuiScrollRecord top;
    GUIClipEntry clip;
};

TEST_F(GUIScrollViewTest, BarsTakeRoomOnlyWhereTheContentIsLarger)
{
    struct Case
    {
        float viewWidth, viewHeight;
        float screenWidth, screenHeight;
        float visibleWidth, visibleHeight;
    };
    // The visible size adds the bar's margin (86 = 100 - 15 + 1).
    const Case cases[] = {
        {200, 50, 100, 84, 100, 86},
        {95, 200, 84, 84, 86, 86},
        {50, 50, 100, 100, 100, 100},
    };
    for (const Case& c : cases)
    {
        View(kGUIRepaint, Rect{0, 0, c.viewWidth, c.viewHeight}, Vector2{0, 0});
        EXPECT_EQ(c.screenWidth, clip.rect.width) << c.viewWidth << "x" << c.viewHeight;
        EXPECT_EQ(c.screenHeight, clip.rect.height) << c.viewWidth << "x" << c.viewHeight;
        EXPECT_EQ(c.visibleWidth, top.visibleRect.m_Width) << c.viewWidth << "x" << c.viewHeight;
        EXPECT_EQ(c.visibleHeight, top.visibleRect.m_Height) << c.viewWidth << "x" << c.viewHeight;
    }
    // Each view was closed again, so no view is open after the loop.
    EXPECT_EQ(nullptr, GUI::GetTopScrollView());
}

TEST_F(GUIScrollViewTest, TheClipOffsetRoundsHalvesToEven)
{
    ManagedStyle* none = ManagedStyle::get_none();
    Pass(kGUIRepaint, Vector2f(0, 0),
         [&]
         {
             // The scroll position is out of range in x and halfway between two pixels in y. The x
             // of -0.5 is clamped to 0, and the y of 2.5 goes to the even 2.
             const Vector2 result = GUI::BeginScrollView(Rect{0, 0, 100, 100}, Vector2{-0.5f, 2.5f},
                                                         Rect{0, 0, 300, 300}, false, false, none, none, none);
             EXPECT_EQ(0.0f, result.x) << "clamped without a bar";
             clip = State().clipStack.GetEntries().back();
             GUI::EndScrollView();
         });
    EXPECT_EQ(0.0f, clip.scrollOffset.x);
    // The clip moves the content against the scroll position, hence the minus sign.
    EXPECT_EQ(-2.0f, clip.scrollOffset.y);
}

TEST_F(GUIScrollViewTest, AWheelScrollsAtTheNextBeginAndLayoutTakesSixIds)
{
    const Rect view{0, 0, 100, 400};
    EXPECT_EQ(0.0f, View(kGUIRepaint, view, Vector2{0, 0}).y);
    // The wheel event only notes the new position. Content already laid out for this event keeps
    // its place, and the event counts as used.
    EXPECT_EQ(0.0f, View(kGUIScrollWheel, view, Vector2{0, 0}, Vector2f(50, 50), Vector2f(0, 3)).y)
        << "not in the wheel's own event";
    EXPECT_EQ(kGUIUsed, State().event.type);
    // A wheel delta of 3 has become 60, that is 20 per unit, well within the scroll range of 400 -
    // 100 = 300. It is returned although the script still passes 0.
    EXPECT_EQ(60.0f, View(kGUILayout, view, Vector2{0, 0}).y);

    int32_t before = 0, after = 0;
    Pass(kGUILayout, Vector2f(0, 0),
         [&]
         {
             // Taking an id before and after the view measures how many it uses. The view's own
             // and six more lie between, so the difference is 8.
             before = GUIUtility::GetControlID(1, 2);
             GUI::BeginScrollView(Rect{0, 0, 100, 100}, Vector2{0, 0}, view, false, false, horizontal, vertical,
                                  ManagedStyle::get_none());
             GUI::EndScrollView();
             after = GUIUtility::GetControlID(1, 2);
         });
    EXPECT_EQ(8, after - before) << "the view's id and six placeholders";
}

// ---------------------------------------------------------------- class record

// Reflection reaches every overload of the controls under its managed name.
TEST_F(GUIFunctionsTest, TheClassRecordCarriesEveryControlOverload)
{
    // Counts are per managed name. Adding or removing an overload of a control means changing its
    // row here.
    const struct
    {
        const char* name;
        int overloads;
    } members[] = {
        {"Label", 6},
        {"Box", 6},
        {"Button", 6},
        {"RepeatButton", 6},
        {"DrawTexture", 4},
        {"DrawTextureWithTexCoords", 2},
        {"Toggle", 7},
        {"Toolbar", 6},
        {"SelectionGrid", 6},
        {"HorizontalSlider", 2},
        {"VerticalSlider", 2},
        {"Slider", 1},
        {"HorizontalScrollbar", 2},
        {"VerticalScrollbar", 2},
        {"BeginGroup", 8},
        {"EndGroup", 1},
        {"BeginClip", 2},
        {"EndClip", 1},
        {"get_blendMaterial", 1},
        {"get_blitMaterial", 1},
    };
    RuntimeClass* klass = ro2ded::ClassOf<GUI>();
    for (const auto& member : members)
    {
        int found = 0;
        // Compares whole names, so "Button" does not also count "RepeatButton".
        for (const ro2ded::MethodInfo* method : klass->methods)
            found += std::string(method->name) == member.name ? 1 : 0;
        EXPECT_EQ(member.overloads, found) << member.name;
    }
    const ro2ded::MethodInfo* toolbar = nullptr;
    // Name and parameter count do not settle which toolbar is meant, so the type of the third
    // parameter picks the one that takes an array of strings.
    for (const ro2ded::MethodInfo* method : klass->methods)
        if (std::string(method->name) == "Toolbar" && method->parameterCount == 3 &&
            method->parameters[2].type() == ro2ded::ClassOf<System::ArrayOf<System::String*>>())
            toolbar = method;
    ASSERT_NE(nullptr, toolbar);
    Ro2DedObject* result = nullptr;
    Pass(kGUILayout, Vector2f(0, 0),
         [&]
         {
             auto* texts = System::ArrayOf<System::String*>::New(2);
             // The rectangle and the selection are values and have to be boxed; the array is an
             // object already.
             Ro2DedObject* args[] = {ro2ded::Box(Rect{0, 0, 100, 20}), ro2ded::Box(int32_t(1)), texts};
             Ro2DedObject* exception = nullptr;
             result = ro2ded::RuntimeInvoke(toolbar, nullptr, args, &exception);
             EXPECT_EQ(nullptr, exception);
         });
    ASSERT_NE(nullptr, result);
    // A layout event clicks nothing, so the selection of 1 comes back, boxed as the return value.
    EXPECT_EQ(1, ro2ded::Unbox<int32_t>(result));
}

// ---------------------------------------------------------------- groups

TEST_F(GUIFunctionsTest, AnEmptyGroupTakesAnIdButDrawsAndCapturesNothing)
{
    int32_t before = 0, after = 0;
    Pass(kGUIMouseDown, Vector2f(5, 5),
         [&]
         {
             before = GUIUtility::GetControlID(1, 2);
             GUI::BeginGroup(Rect{0, 0, 50, 50});
             GUI::EndGroup();
             after = GUIUtility::GetControlID(1, 2);
         });
    // The pointer is inside the group, yet with no style and no content the group lets the press
    // through to what lies behind.
    EXPECT_FALSE(State().mouseUsed);
    EXPECT_EQ(2, after - before) << "the group's id lies between";

    Pass(kGUIMouseDown, Vector2f(5, 5),
         [&]
         {
             // A style of its own, even one with default settings, makes the group count as
             // something that can be pressed.
             GUI::BeginGroup(Rect{0, 0, 50, 50}, ro2ded::New<ManagedStyle>());
             GUI::EndGroup();
         });
    EXPECT_TRUE(State().mouseUsed) << "a group with a style captures the mouse";
}

TEST_F(GUIFunctionsTest, GroupAndClipScopesOpenOnConstructionAndCloseOnceOnDispose)
{
    Pass(kGUIMouseDown, Vector2f(15, 15),
         [&]
         {
             // The pointer at (15, 15) is inside this group, which starts at (10, 10).
             auto* outer = ro2ded::New<GUIGroupScope>(Rect{10, 10, 80, 80}, ro2ded::New<ManagedStyle>());
             EXPECT_TRUE(State().mouseUsed) << "the styled form captures the mouse like BeginGroup";
             auto* inner = ro2ded::New<GUIClipScope>(Rect{5, 5, 20, 20});
             // The local origin on screen shows how deep the clips are: 10 from the group plus 5
             // from the clip gives 15.
             const Vector2 corner = GUIUtility::GUIToScreenPoint(Vector2{0, 0});
             EXPECT_EQ(15.0f, corner.x);
             EXPECT_EQ(15.0f, corner.y);
             inner->Dispose();
             // A repeated pop would also take the outer group's clip and move the origin to 0; it
             // stays at 10.
             inner->Dispose();
             const Vector2 afterInner = GUIUtility::GUIToScreenPoint(Vector2{0, 0});
             EXPECT_EQ(10.0f, afterInner.x) << "a second disposal pops nothing";
             // The form with a text opens its group like the others: 10 + 1 gives the origin at x
             // 11.
             auto* group = ro2ded::New<GUIGroupScope>(Rect{1, 2, 5, 5}, System::String::New("t"));
             EXPECT_EQ(11.0f, GUIUtility::GUIToScreenPoint(Vector2{0, 0}).x);
             group->Dispose();
             // Scopes are disposed from the innermost outwards, as each one closes whatever is on
             // top. The second call on the outer scope again does nothing, and the origin is back
             // at 0.
             outer->Dispose();
             outer->Dispose();
             EXPECT_EQ(0.0f, GUIUtility::GUIToScreenPoint(Vector2{0, 0}).x);
         });
    EXPECT_NE(nullptr, ro2ded::ClassOf<GUIGroupScope>());
}
} // namespace GUIFunctionsTestsDetail
