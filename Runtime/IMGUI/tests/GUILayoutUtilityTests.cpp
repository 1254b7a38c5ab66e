/*
 * Drives the automatic layout code through simulated GUI events on one display and checks the
 * entries it records and the rectangles it places. A test hands its GUI code to Pass, first for a
 * layout event, which records the requests and lays them out, then often for a repaint, which must
 * make the same requests in the same order to get the rectangles back. Results are read from
 * Utility::current, the cache left selected by the last pass, or from a cache picked by id.
 * Display state 0, the current event and the GUI skin are process-wide, so the tests put them back
 * when done.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "Runtime/IMGUI/GUIState.h"
#include "managed/engine/Component.h"
#include "managed/engine/EngineSupport.h"
#include "managed/engine/Event.h"
#include "managed/engine/GUI.h"
#include "managed/engine/GUIContent.h"
#include "managed/engine/GUILayout.h"
#include "managed/engine/GUILayoutGroup.h"
#include "managed/engine/GUILayoutUtility.h"
#include "managed/engine/GUIRatioSizer.h"
#include "managed/engine/GUIScrollGroup.h"
#include "managed/engine/GUIStyleState.h"
#include "managed/engine/GUIWordWrapSizer.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/Type.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/SettableScreen.h"

namespace gui_layout_utility_tests
{
using namespace DazazEngine;
using ManagedStyle = DazazEngine::GUIStyle;
using Utility = GUILayoutUtility;

// Compares floats exactly. The rectangles expected here are small whole numbers, which a float
// holds without rounding.
bool SameRect(const Rect& a, const Rect& b)
{
    return a.m_XMin == b.m_XMin && a.m_YMin == b.m_YMin && a.m_Width == b.m_Width && a.m_Height == b.m_Height;
}

std::string Text(const Rect& r)
{
    return "(" + std::to_string(r.m_XMin) + ", " + std::to_string(r.m_YMin) + ", " + std::to_string(r.m_Width) + ", " +
           std::to_string(r.m_Height) + ")";
}

// A 320 x 200 screen; each pass is one event of one behaviour's GUI code
// with automatic layout, laid out at the end of the layout event.
class GUILayoutUtilityTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        // Display state 0 outlives a test, so it is replaced both here and in TearDown; no event
        // type or depth carries over.
        GetGUIDisplayState(0) = GUIDisplayState();
        // GUI code reads its event through the current one; the earlier
        // current event comes back afterwards.
        m_SavedCurrentEvent = Event::s_Current;
        // Must come after the save above, since this call replaces Event::s_Current.
        Event::Internal_MakeMasterEventCurrent(0);
        GUI::EnsureStatics();
    }
    void TearDown() override
    {
        Event::s_Current = m_SavedCurrentEvent;
        GetGUIDisplayState(0) = GUIDisplayState();
        EngineWorldTest::TearDown();
    }
    // Runs code as the GUI code of the object with the given id, for one event. Begin picks the
    // id's cache, code makes its requests, and a layout event then places them. Calling it again
    // with the same id and another type replays against what the layout event recorded.
    void Pass(int type, int32_t id, const std::function<void()>& code, bool fullScreen = false)
    {
        GUIDisplayState& state = GetGUIDisplayState(0);
        state.event.type = type;
        // The depth is above zero only while GUI code runs. Requests that need a pass, such as the
        // content form of GetRect, raise when it is zero.
        state.guiDepth = 1;
        Utility::Begin(id);
        code();
        // Only the layout event computes rectangles; other events read what it stored, so a
        // repaint without an earlier layout pass has nothing to read.
        if (type == kGUILayout)
        {
            if (fullScreen)
                Utility::LayoutFullScreen();
            else
                Utility::Layout();
        }
        // Tests look at Utility::current after a pass has ended and count on finding the cache of
        // id there.
        Utility::SelectIDList(id, false);
        state.guiDepth = 0;
    }
    // LayoutFullScreen takes its size from this screen, which is where the 320 x 200 expected
    // further down comes from.
    SettableScreen screen{320, 200};
    Event* m_SavedCurrentEvent = nullptr;
};

TEST_F(GUILayoutUtilityTest, RequestsRecordInTheLayoutEventAndTheNextEventGetsThePlacedRectangles)
{
    // The placeholder answered while no placed rectangle is available yet.
    const Rect dummy{0, 0, 1, 1};
    Rect inLayout{}, inUsed{}, last{};
    Pass(kGUILayout, 1,
         [&]
         {
             inLayout = Utility::GetRect(120, 20);
             Utility::GetRect(40, 40);
             last = Utility::GetLastRect();
         });
    EXPECT_TRUE(SameRect(dummy, inLayout)) << Text(inLayout);
    EXPECT_TRUE(SameRect(dummy, last)) << Text(last);
    // The used event records nothing and answers the placeholder.
    Pass(kGUIUsed, 1, [&] { inUsed = Utility::GetRect(10, 10); });
    EXPECT_TRUE(SameRect(dummy, inUsed)) << Text(inUsed);

    Rect first{}, second{};
    // The same two requests in the same order. The entries stack downwards: the first takes y 0 to
    // 20, so the second starts at y 20 and ends at y 60.
    Pass(kGUIRepaint, 1,
         [&]
         {
             first = Utility::GetRect(120, 20);
             second = Utility::GetRect(40, 40);
             last = Utility::GetLastRect();
         });
    EXPECT_TRUE(SameRect(Rect{0, 0, 120, 20}, first)) << Text(first);
    // The none style stretches: both take the group's width.
    EXPECT_TRUE(SameRect(Rect{0, 20, 120, 40}, second)) << Text(second);
    EXPECT_TRUE(SameRect(second, last)) << Text(last);

    // A call more than the layout event made (the cursor is only reset by a
    // layout event).
    Pass(kGUILayout, 1,
         []
         {
             // Two entries are recorded afresh; the repaint above left the cursor behind the
             // second one.
             Utility::GetRect(120, 20);
             Utility::GetRect(40, 40);
         });
    Pass(kGUIRepaint, 1,
         [&]
         {
             Utility::GetRect(120, 20);
             Utility::GetRect(40, 40);
             // Both entries are used up by now, so a third request finds none and raises instead
             // of answering a made-up rectangle.
             ExpectManagedRaise<System::ArgumentException>([] { Utility::GetRect(1, 1); });
         });
}

TEST_F(GUILayoutUtilityTest, LayoutKeepsTheContentWidthAndTheFullScreenFormFillsTheScreen)
{
    // The request allows a width of 0 to 120 and a height of exactly 30. The plain layout gives
    // the top group the widest the content accepts, 120 x 30; the full-screen form gives the group
    // 320 x 200 although its content cannot grow that high.
    const struct
    {
        bool fullScreen;
        float width, height;
    } cases[] = {{false, 120, 30}, {true, 320, 200}};
    for (const auto& c : cases)
    {
        Pass(
            kGUILayout, 2, [] { Utility::GetRect(0, 120, 30, 30); }, c.fullScreen);
        GUILayoutGroup* top = Utility::current->topLevel;
        EXPECT_EQ(0.0f, top->rect.m_XMin) << c.fullScreen;
        EXPECT_EQ(c.width, top->rect.m_Width) << c.fullScreen;
        EXPECT_EQ(c.height, top->rect.m_Height) << c.fullScreen;
    }
}

// The GUI pass and the window code reach the cache selection by its name.
TEST_F(GUILayoutUtilityTest, TheCacheSelectionIsReachableByNameAndAnswersTheCache)
{
    Pass(kGUILayout, 7, [] { Utility::GetRect(15, 10); });
    const ro2ded::MethodInfo* select =
        ro2ded::GetClassMethod(ro2ded::ClassOf<GUILayoutUtility>(), "SelectLayoutCache", 2);
    ASSERT_NE(nullptr, select);
    // The invoke takes its arguments as objects, so the id and the window flag are boxed. They
    // name the same cache as the pass above, which is why its entry of width 15 must turn up in
    // the answer.
    Ro2DedObject* args[] = {ro2ded::Box(int32_t{7}), ro2ded::Box(false)};
    Ro2DedObject* exception = nullptr;
    auto* cache = static_cast<LayoutCache*>(
        static_cast<System::Object*>(ro2ded::RuntimeInvoke(select, nullptr, args, &exception)));
    ASSERT_EQ(nullptr, exception);
    ASSERT_NE(nullptr, cache);
    EXPECT_EQ(15.0f, cache->topLevel->entries->get_Item(0)->minWidth);
    // Selecting has a second effect besides the returned cache: the cache's top level becomes the
    // current one.
    EXPECT_EQ(cache->topLevel, Utility::current->topLevel);
    // These methods are only looked up by name, not called.
    for (const char* name : {"LayoutSingleGroup", "Internal_GetWindowRect", "Internal_MoveWindow"})
        EXPECT_NE(nullptr, ro2ded::GetClassMethod(ro2ded::ClassOf<GUILayoutUtility>(), name)) << name;
}

// A cache made through its class record (by reflection) starts as the
// layout code's own: its top level open on the stack, a separate windows group.
TEST_F(GUILayoutUtilityTest, ACacheMadeThroughItsRecordHasItsTopLevelOpen)
{
    RuntimeClass* klass = ro2ded::GetNestedClass(ro2ded::ClassOf<GUILayoutUtility>(), "LayoutCache");
    ASSERT_NE(nullptr, klass);
    const ro2ded::MethodInfo* constructor = ro2ded::GetClassMethod(klass, ".ctor", 0);
    ASSERT_NE(nullptr, constructor);
    // Allocation and construction are separate steps: the constructor found above is invoked on
    // the new object, and the checks below read what it filled in.
    auto* cache = reinterpret_cast<LayoutCache*>(ro2ded::AllocObject(klass));
    Ro2DedObject* exception = nullptr;
    ro2ded::RuntimeInvoke(constructor, cache, nullptr, &exception);
    ASSERT_EQ(nullptr, exception);
    ASSERT_NE(nullptr, cache->topLevel);
    ASSERT_NE(nullptr, cache->windows);
    EXPECT_NE(static_cast<void*>(cache->topLevel), static_cast<void*>(cache->windows));
    ASSERT_NE(nullptr, cache->layoutGroups);
    EXPECT_EQ(1, cache->layoutGroups->get_Count());
    // The top level has to be the one group on the stack, because requests go to the innermost
    // open group and the last EndLayoutGroup takes this one off.
    EXPECT_EQ(static_cast<System::Object*>(cache->topLevel), cache->layoutGroups->Peek());
}

// An aspect that would make the height infinite, negative or NaN is refused
// with a warning; the request still records an entry (without room), so the
// next event finds the same sequence.
TEST_F(GUILayoutUtilityTest, AnAspectThatIsNotAPositiveFiniteNumberIsRefused)
{
    // One value for each way to miss the accepted range: zero, negative, not a number and
    // infinite.
    for (float aspect : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        LogCapture log;
        auto code = [&]
        {
            // The plain request after it shows that the sequence holds: the refused aspect takes
            // entry 0 and the 10 x 10 request takes entry 1, in the layout event and again in the
            // repaint.
            Utility::GetAspectRect(aspect);
            Utility::GetRect(10, 10);
        };
        Pass(kGUILayout, 8, code);
        auto* entries = Utility::current->topLevel->entries;
        ASSERT_EQ(2, entries->get_Count()) << aspect;
        EXPECT_EQ(nullptr, ro2ded::As<GUIAspectSizer>(entries->get_Item(0))) << aspect;
        int warnings = 0;
        // The capture is new for each aspect and is counted before the repaint runs, so the one
        // warning expected belongs to this aspect's layout event.
        for (const auto& message : log.messages)
            warnings += message.text.find("GUILayoutUtility.GetAspectRect(aspect)") != std::string::npos ? 1 : 0;
        EXPECT_EQ(1, warnings) << aspect;
        Rect placed{};
        Pass(kGUIRepaint, 8,
             [&]
             {
                 placed = Utility::GetAspectRect(aspect);
                 Utility::GetRect(10, 10);
             });
        EXPECT_EQ(0.0f, placed.m_Height) << aspect;
        EXPECT_TRUE(std::isfinite(placed.m_Width)) << aspect;
    }
    // The counterpart with a valid aspect. It shows that a GUIAspectSizer is what an accepted
    // request records, so its absence above means a refusal.
    Pass(kGUILayout, 8, [] { Utility::GetAspectRect(2.0f); });
    EXPECT_NE(nullptr, ro2ded::As<GUIAspectSizer>(Utility::current->topLevel->entries->get_Item(0)));
}

// A size that is not a number, as an argument or as a size option, is
// refused with a warning: the rectangles placed stay finite.
TEST_F(GUILayoutUtilityTest, SizesThatAreNotANumberAreRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Wraps one option in the array form in which GetRect takes its options.
    const auto One = [](GUILayoutOption* option)
    {
        auto* options = System::ArrayOf<GUILayoutOption*>::New(1);
        options->Data()[0] = option;
        return options;
    };
    struct Case
    {
        // The name only labels failures; the warning is a fragment searched for in the logged
        // text, so it need not be the whole message.
        const char* name;
        std::function<void()> request;
        const char* warning;
    };
    const Case cases[] = {
        {"GetRect", [&] { Utility::GetRect(nan, 10); }, "GUILayoutUtility.GetRect: NaN is not a size"},
        {"Space", [&] { GUILayout::Space(nan); }, "NaN is not a size"},
        {"Width", [&] { Utility::GetRect(10, 10, One(GUILayout::Width(nan))); }, "GUILayout.Width: NaN"},
        {"MaxHeight", [&] { Utility::GetRect(10, 10, One(GUILayout::MaxHeight(nan))); }, "GUILayout.MaxHeight: NaN"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        Pass(kGUILayout, 9, c.request);
        int warnings = 0;
        for (const auto& message : log.messages)
            warnings += message.text.find(c.warning) != std::string::npos ? 1 : 0;
        // At least one warning is asked for, not exactly one as in the aspect test.
        EXPECT_LE(1, warnings) << c.name;
        auto* entries = Utility::current->topLevel->entries;
        ASSERT_EQ(1, entries->get_Count()) << c.name;
        GUILayoutEntry* entry = entries->get_Item(0);
        // NaN compares unequal even to itself, so only isnan can find it. One such limit would
        // spread through the group's sums into the rectangles of its other entries.
        EXPECT_FALSE(std::isnan(entry->minWidth) || std::isnan(entry->maxWidth) || std::isnan(entry->minHeight) ||
                     std::isnan(entry->maxHeight))
            << c.name;
        EXPECT_TRUE(std::isfinite(entry->rect.m_Width) && std::isfinite(entry->rect.m_Height)) << c.name;
    }
}

TEST_F(GUILayoutUtilityTest, BehavioursAndWindowsKeepSeparateCaches)
{
    Pass(kGUILayout, 5, [] { Utility::GetRect(10, 10); });
    Pass(kGUILayout, 6, [] { Utility::GetRect(20, 20); });
    // Laying out id 6 in between must not have touched the entry recorded for id 5.
    EXPECT_EQ(1, Utility::SelectLayoutCache(5, false)->topLevel->entries->get_Count());
    EXPECT_EQ(20.0f, Utility::SelectLayoutCache(6, false)->topLevel->entries->get_Item(0)->minWidth);
    // A window with the id of a behaviour has a cache of its own.
    LayoutCache* window = Utility::SelectLayoutCache(5, true);
    EXPECT_NE(Utility::SelectLayoutCache(5, false), window);
    // The window's cache is empty although behaviour 5 has an entry. Asking once more must give
    // the same object, or a window would lose its entries between two events.
    EXPECT_EQ(0, window->topLevel->entries->get_Count());
    EXPECT_EQ(window, Utility::SelectLayoutCache(5, true));
}

TEST_F(GUILayoutUtilityTest, ContentRequestsMeasureOrWaitForTheWidthAndAspectRequestsCarryTheNoneStyle)
{
    auto* wrapping = ro2ded::New<DazazEngine::GUIStyle>();
    wrapping->set_wordWrap(true);
    // Wrapped text normally has a height only once its width is known. A fixed height of 20
    // removes that dependence, so this style gets a plain entry at once while the other gets a
    // GUIWordWrapSizer.
    auto* fixedWrapping = ro2ded::New<DazazEngine::GUIStyle>();
    fixedWrapping->set_wordWrap(true);
    fixedWrapping->set_fixedHeight(20);
    auto* margins = ro2ded::New<DazazEngine::GUIStyle>();
    // The margin makes this style differ from the none style, which the aspect entry must report
    // in its place.
    margins->get_margin()->set_left(9);
    DazazEngine::GUIContent* content = DazazEngine::GUIContent::Temp(System::String::New("text"));
    Pass(kGUILayout, 7,
         [&]
         {
             Utility::GetRect(content, wrapping);
             Utility::GetRect(content, fixedWrapping);
             Utility::GetAspectRect(2.0f, margins);
         });
    auto* entries = Utility::current->topLevel->entries;
    ASSERT_EQ(3, entries->get_Count());
    EXPECT_NE(nullptr, ro2ded::As<GUIWordWrapSizer>(entries->get_Item(0)));
    EXPECT_EQ(nullptr, ro2ded::As<GUIWordWrapSizer>(entries->get_Item(1)));
    EXPECT_EQ(20.0f, entries->get_Item(1)->minHeight);
    EXPECT_NE(nullptr, ro2ded::As<GUIAspectSizer>(entries->get_Item(2)));
    EXPECT_EQ(DazazEngine::GUIStyle::get_none(), entries->get_Item(2)->get_style());

    // Outside a pass the content form refuses.
    ExpectManagedRaise<System::ArgumentException>([&] { Utility::GetRect(content, wrapping); });
}

TEST_F(GUILayoutUtilityTest, GroupsNestAreasKeepTheirFixedSizeAndMismatchesRaise)
{
    System::Type* groupType = System::Type::Of<GUILayoutGroup>();
    DazazEngine::GUIStyle* none = DazazEngine::GUIStyle::get_none();
    auto code = [&]
    {
        Utility::BeginLayoutGroup(none, nullptr, System::Type::Of<GUIScrollGroup>());
        Utility::GetRect(30, 30);
        Utility::EndLayoutGroup();
        GUILayoutGroup* area = Utility::BeginLayoutArea(none, groupType);
        // Sizes are inputs to the layout, so they are set in the layout event only. Equal minimum
        // and maximum force 200 x 100 although the content asks for just 10 x 10.
        if (Event::get_current()->get_type() == EventType::Layout)
        {
            area->minWidth = area->maxWidth = 200;
            area->minHeight = area->maxHeight = 100;
        }
        Utility::GetRect(10, 10);
        Utility::EndLayoutGroup();
    };
    Pass(kGUILayout, 8, code);
    // Areas are recorded in the separate windows group, not among the top level's entries, so both
    // this area and the scroll group are entry 0 of their own lists.
    GUILayoutGroup* area = ro2ded::Cast<GUILayoutGroup>(Utility::current->windows->entries->get_Item(0));
    EXPECT_EQ(200.0f, area->rect.m_Width);
    EXPECT_EQ(100.0f, area->rect.m_Height);
    EXPECT_NE(nullptr, ro2ded::As<GUIScrollGroup>(Utility::current->topLevel->entries->get_Item(0)));
    // Nothing is compared here; the replay has to walk the nested group and the area in step with
    // the recording without raising.
    Pass(kGUIRepaint, 8, code);

    // A group opening that meets a plain entry, in a repaint (7).
    Pass(kGUILayout, 9, [] { Utility::GetRect(10, 10); });
    Pass(kGUIRepaint, 9,
         [&]
         {
             std::string message = ExpectManagedRaise<System::ArgumentException>(
                 [&] { Utility::BeginLayoutGroup(none, nullptr, groupType); });
             EXPECT_NE(std::string::npos, message.find("Mismatched LayoutGroup.7")) << message;
         });

    // Not a group type; the outermost group closed.
    ExpectManagedRaise<System::ArgumentException>(
        [] { Utility::CreateGroupOfType(System::Type::Of<DazazEngine::GUIStyle>()); });
    Pass(kGUILayout, 10,
         [&]
         {
             // Takes the top level itself off the stack. With no group open, a request has nothing
             // to record into and a further close has nothing to remove, and the two raise
             // different exceptions.
             Utility::EndLayoutGroup();
             EXPECT_EQ(nullptr, Utility::current->topLevel);
             ExpectManagedRaise<System::NullReferenceException>([] { Utility::GetRect(1, 1); });
             ExpectManagedRaise<System::InvalidOperationException>([] { Utility::EndLayoutGroup(); });
             // Pass still lays out after this code returns and needs an open top level, so the one
             // just closed is put back.
             Utility::current->topLevel = Utility::SelectLayoutCache(10, false)->topLevel;
         });
}
} // namespace gui_layout_utility_tests

namespace gui_layout_utility_tests
{
// The window function is a lambda without captures, so it takes its input and leaves its result in
// these static fields.
struct WindowRun
{
    static inline GUISkin* seen = nullptr;
    static inline GUISkin* changeTo = nullptr;
};

TEST_F(GUILayoutUtilityTest, AWindowsFunctionRunsInTheWindowsLayoutWithItsSkinAndTheSkinComesBack)
{
    GUISkin* before = ScriptableObject::CreateInstance<GUISkin>();
    GUISkin* windowSkin = ScriptableObject::CreateInstance<GUISkin>();
    WindowRun::changeTo = ScriptableObject::CreateInstance<GUISkin>();
    GUI::s_Skin = before;
    auto* func = GUI::WindowFunction::FromLambda(
        [](int32_t)
        {
            WindowRun::seen = GUI::GUIGetSkin();
            GUI::GUISetSkin(WindowRun::changeTo);
            Utility::GetRect(10, 10);
        });
    GUIDisplayState& state = GetGUIDisplayState(0);
    state.event.type = kGUILayout;
    // The pass is set up by hand since CallWindowDelegate selects and lays out the window's own
    // cache; Pass would do so for a behaviour.
    state.guiDepth = 1;
    // A forced size: the window's layout is fixed to 200 x 100.
    GUI::CallWindowDelegate(func, 12, 0, windowSkin, 1, 200, 100, ManagedStyle::get_none());
    state.guiDepth = 0;
    // Two separate promises: the function runs under the window's skin, and the earlier skin
    // returns even though the function set a third one.
    EXPECT_EQ(windowSkin, WindowRun::seen);
    EXPECT_EQ(before, GUI::s_Skin);
    GUILayoutGroup* top = Utility::SelectLayoutCache(12, true)->topLevel;
    EXPECT_EQ(12, top->windowID);
    EXPECT_EQ(1, top->entries->get_Count());
    EXPECT_EQ(200.0f, top->rect.m_Width);
    EXPECT_EQ(100.0f, top->rect.m_Height);
    // The behaviour's cache of the same id is another.
    EXPECT_NE(top, Utility::SelectLayoutCache(12, false)->topLevel);
    // The static skin reference goes before the skins' static state is cleared, so the next test
    // starts without either.
    GUI::s_Skin = nullptr;
    GUISkin::ClearStaticState();
}
} // namespace gui_layout_utility_tests
