/*
 * Drives one display's GUI windows through layout passes, input events and repaints, and checks
 * rectangles, order, focus, modality and hover along the way. The fixture holds the
 * GUIDisplayState: Layout runs the declarations and then the windows, while Input feeds one event
 * to BeginWindows and hands back the type that is left. Window functions are plain function
 * pointers that cannot capture, so they report through g_Hover and g_Nested, which the tests reset
 * before they read them. Hot control and hover live in shared GUI state outside the display, so
 * the fixture resets that too. The two script tests instead borrow the current display's state and
 * reach it through internal calls resolved by name.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "platform/ro2ded/InternalCalls.h"
#include "tests/support/LogCapture.h"

namespace gui_windows_tests
{
// The drag area is in the window's own coordinates, hence the origin of (0, 0): a press anywhere
// inside the window starts a drag.
void DragWholeWindow(GUIDisplayState& state, GUIWindowRecord& window)
{
    DragWindow(state, Rectf(0, 0, window.rect.width, window.rect.height));
}

// Which windows drew with hover allowed, in drawing order.
std::vector<std::pair<SInt32, bool>> g_Hover;
// Runs in layout as well as in repaint, so a test that wants the entries of one pass has to clear
// g_Hover just before it.
void RecordHover(GUIDisplayState&, GUIWindowRecord& window)
{
    g_Hover.push_back({window.id, GetGUISharedState().allowHover});
}

// Holds what the refused nested declaration answered. The test fills it with nines first, so a
// zero rectangle proves that the nested call ran and returned.
Rectf g_Nested;
void DeclareNestedWindow(GUIDisplayState& state, GUIWindowRecord&)
{
    GUIWindowDeclaration nested;
    nested.id = 77;
    nested.rect = Rectf(1, 2, 3, 4);
    g_Nested = DoWindow(state, nested);
}

// One display's windows driven the way the dispatcher does: a layout pass in
// which the GUI code declares windows, and input events.
class GUIWindowsTest : public ::testing::Test
{
protected:
    // Shared state outlives the fixture: a hot control or hover flag left by one test would
    // otherwise change how the next one handles its first event.
    void SetUp() override { GetGUISharedState() = GUISharedState(); }
    void TearDown() override
    {
        // The window set starts null and comes into being during the calls under test, so the
        // fixture has to free it.
        delete m_State.windows;
        m_State.windows = nullptr;
        GetGUISharedState() = GUISharedState();
    }
    // A display that has not created its window set yet counts as having no modal window.
    bool NoModal() const { return m_State.windows == nullptr || m_State.windows->modalWindow == nullptr; }

    void Layout(const std::function<void()>& onGUI)
    {
        m_State.event.type = kGUILayout;
        // Sampled once, before the GUI code runs, and used for the whole pass. In the pass that
        // first declares a modal window this is therefore still true; it turns false from the next
        // event on.
        const bool noModal = NoModal();
        BeginWindows(m_State, true, noModal);
        // Declarations get a clip pass of their own, which is closed before the windows run in a
        // second one. Each BeginGUIPass needs its EndGUIPass.
        m_State.clipStack.BeginGUIPass(m_State.event, 1.0f);
        onGUI();
        m_State.clipStack.EndGUIPass(m_State.event);
        m_State.clipStack.BeginGUIPass(m_State.event, 1.0f);
        LayoutOrRepaintWindows(m_State, noModal);
        m_State.clipStack.EndGUIPass(m_State.event);
    }
    // An input event for the windows; answers the type it leaves.
    int Input(int type, Vector2f mouse)
    {
        // BeginWindows handles the input by itself, with no clip pass around it. The type comes
        // back as kGUIUsed when a window took the event, as kGUIIgnore when a modal window blocks
        // it, and unchanged when it is left for others.
        m_State.event.type = type;
        m_State.event.mousePosition = mouse;
        BeginWindows(m_State, true, NoModal());
        return m_State.event.type;
    }
    // With the default function the window can be dragged by any point. The answer is the
    // rectangle in force, which differs from the one passed after a drag or a move.
    Rectf Declare(SInt32 id, Rectf rect, bool modal = false,
                  void (*function)(GUIDisplayState&, GUIWindowRecord&) = &DragWholeWindow)
    {
        GUIWindowDeclaration declaration;
        declaration.id = id;
        declaration.rect = rect;
        declaration.modal = modal;
        declaration.forceRect = modal;
        declaration.nativeFunction = function;
        return DoWindow(m_State, declaration);
    }
    // Index 0 is the front window. The modal window is held outside this list and does not show up
    // here. The set must exist already, so call it after a layout.
    std::vector<SInt32> FrontToBack() const
    {
        std::vector<SInt32> ids;
        for (const GUIWindowRecord* window : m_State.windows->windows)
            ids.push_back(window->id);
        return ids;
    }

    GUIDisplayState m_State;
};

TEST_F(GUIWindowsTest, ADraggedWindowKeepsItsPlaceOverTheNextDeclaration)
{
    const Rectf script(10, 10, 100, 50);
    Layout([&] { EXPECT_EQ(script, Declare(1, script)); });
    // The pointer goes from (20, 15) to (60, 45), a move of (40, 30), which takes the window from
    // (10, 10) to (50, 40). The press captures the mouse through hotControl and the release gives
    // it back.
    EXPECT_EQ(kGUIUsed, Input(kGUIMouseDown, Vector2f(20, 15)));
    EXPECT_NE(0, GetGUISharedState().hotControl);
    EXPECT_EQ(kGUIUsed, Input(kGUIMouseDrag, Vector2f(60, 45)));
    EXPECT_EQ(kGUIUsed, Input(kGUIMouseUp, Vector2f(60, 45)));
    EXPECT_EQ(0, GetGUISharedState().hotControl);
    EXPECT_EQ(Rectf(50, 40, 100, 50), GetWindowRect(m_State, 1));

    // The script keeps passing (10, 10) and ignores the answer, so the dragged place holds for one
    // declaration only. GUI code has to pass the returned rectangle back in to keep it.
    Layout([&] { EXPECT_EQ(Rectf(50, 40, 100, 50), Declare(1, script)) << "the drag wins once"; });
    Layout([&] { EXPECT_EQ(script, Declare(1, script)); });
}

// A window declared under a scaled GUI matrix follows the pointer in its own
// units: a drag that has not moved leaves it in place, and every move of the
// pointer by (20, 10) screen pixels moves it by (10, 5) at scale 2.
TEST_F(GUIWindowsTest, AWindowUnderAScaledMatrixFollowsThePointerWithoutAJump)
{
    // At scale 2 the press at screen (30, 30) is (15, 15) in GUI units, which is (5, 5) inside the
    // window. The drag to (50, 40) is (25, 20), less (5, 5) gives (20, 15); the one to (70, 50)
    // gives (30, 20).
    const Rectf script(10, 10, 100, 50);
    Matrix4x4f scale = Matrix4x4f::identity;
    scale.Get(0, 0) = 2.0f;
    scale.Get(1, 1) = 2.0f;
    Layout(
        [&]
        {
            // The matrix has to be set inside the pass and ahead of the declaration, because the
            // window follows the scale it was declared under.
            m_State.clipStack.SetMatrix(m_State.event, scale);
            Declare(1, script);
        });
    EXPECT_EQ(kGUIUsed, Input(kGUIMouseDown, Vector2f(30, 30)));
    // A drag without movement catches a press point kept in other units than the drag point: the
    // window would jump here.
    EXPECT_EQ(kGUIUsed, Input(kGUIMouseDrag, Vector2f(30, 30)));
    EXPECT_EQ(Rectf(10, 10, 100, 50), GetWindowRect(m_State, 1));
    EXPECT_EQ(kGUIUsed, Input(kGUIMouseDrag, Vector2f(50, 40)));
    EXPECT_EQ(Rectf(20, 15, 100, 50), GetWindowRect(m_State, 1));
    EXPECT_EQ(kGUIUsed, Input(kGUIMouseDrag, Vector2f(70, 50)));
    EXPECT_EQ(kGUIUsed, Input(kGUIMouseUp, Vector2f(70, 50)));
    EXPECT_EQ(Rectf(30, 20, 100, 50), GetWindowRect(m_State, 1)) << "the pointer's window point stays under it";
}

TEST_F(GUIWindowsTest, AnUndeclaredWindowGoesAwayWithItsFocus)
{
    Layout([&] { Declare(1, Rectf(0, 0, 50, 50)); });
    Input(kGUIMouseDown, Vector2f(5, 5));
    Input(kGUIMouseUp, Vector2f(5, 5));
    EXPECT_EQ(1, m_State.windows->focusedWindowID);
    // A layout that declares nothing drops the window. Its id then answers a zero rectangle, and
    // the focus falls back to -1, meaning no window.
    Layout([] {});
    EXPECT_EQ(Rectf(0, 0, 0, 0), GetWindowRect(m_State, 1));
    EXPECT_TRUE(m_State.windows->windows.empty());
    EXPECT_EQ(-1, m_State.windows->focusedWindowID);
}

TEST_F(GUIWindowsTest, ClickingABackgroundWindowBringsItToTheFrontAndEmptySpaceUnfocuses)
{
    auto declareBoth = [&]
    {
        Declare(1, Rectf(10, 10, 100, 100));
        Declare(2, Rectf(50, 50, 100, 100));
    };
    Layout(declareBoth);
    EXPECT_EQ((std::vector<SInt32>{1, 2}), FrontToBack());
    // Window 1 covers 10 to 110 on both axes and window 2 covers 50 to 150, so (130, 130) hits
    // window 2 alone.
    Input(kGUIMouseDown, Vector2f(130, 130));
    Input(kGUIMouseUp, Vector2f(130, 130));
    EXPECT_EQ((std::vector<SInt32>{2, 1}), FrontToBack());
    EXPECT_EQ(2, m_State.windows->focusedWindowID);
    Layout(declareBoth);
    EXPECT_EQ((std::vector<SInt32>{2, 1}), FrontToBack()) << "the order lasts";

    // No window lies at (500, 500), so the press keeps its type for whatever handles it next, and
    // only the focus is lost.
    EXPECT_EQ(kGUIMouseDown, Input(kGUIMouseDown, Vector2f(500, 500)));
    EXPECT_EQ(-1, m_State.windows->focusedWindowID);

    // The order is read after another layout, since these calls work on depths and leave the
    // sorting of the list for later.
    BringWindowToBack(m_State, 2);
    Layout(declareBoth);
    EXPECT_EQ((std::vector<SInt32>{1, 2}), FrontToBack());
}

TEST_F(GUIWindowsTest, WithAModalWindowOtherClicksAreIgnoredAndItStaysPut)
{
    auto declare = [&]
    {
        Declare(1, Rectf(0, 0, 100, 100));
        Declare(3, Rectf(200, 200, 50, 50), true);
    };
    Layout(declare);
    ASSERT_NE(nullptr, m_State.windows->modalWindow);
    // The point lies inside window 1, yet the press is ignored rather than used. Wheel events are
    // blocked the same way, while key events pass through.
    EXPECT_EQ(kGUIIgnore, Input(kGUIMouseDown, Vector2f(20, 20)));
    EXPECT_EQ(3, m_State.windows->focusedWindowID);
    EXPECT_EQ(kGUIIgnore, Input(kGUIScrollWheel, Vector2f(20, 20)));
    EXPECT_EQ(kGUIKeyDown, Input(kGUIKeyDown, Vector2f(20, 20)));

    // Asking for the modal window to come forward changes nothing, so no sort is requested.
    BringWindowToFront(m_State, 3);
    EXPECT_FALSE(m_State.windows->needsSort);
    FocusWindow(m_State, 1);
    EXPECT_EQ(3, m_State.windows->focusedWindowID) << "focus stays on the modal window";

    // Capture starts only now, so the single message expected below belongs to the second modal
    // declaration. That declaration is refused and gets its own rectangle back unchanged.
    LogCapture log;
    Layout(
        [&]
        {
            declare();
            EXPECT_EQ(Rectf(5, 5, 5, 5), Declare(4, Rectf(5, 5, 5, 5), true));
        });
    ASSERT_EQ(1u, log.messages.size());
    EXPECT_EQ("You cannot show two modal windows at once", log.messages[0].text);
}

TEST_F(GUIWindowsTest, AWindowDeclaredInsideAWindowFunctionIsRefused)
{
    g_Nested = Rectf(9, 9, 9, 9);
    LogCapture log;
    Layout([&] { Declare(1, Rectf(0, 0, 50, 50), false, &DeclareNestedWindow); });
    EXPECT_EQ(Rectf(0, 0, 0, 0), g_Nested);
    ASSERT_EQ(1u, log.messages.size());
    EXPECT_EQ("GUI Error: You called GUI.Window inside a another window's function. Ensure to call it in a OnGUI "
              "code path.",
              log.messages[0].text);

    // The layout is over and no window function is running, so the call only logs. The capture
    // still holds the nested window's message, hence back().
    DragWindow(m_State, Rectf(0, 0, 1, 1));
    EXPECT_EQ("Dragwindow can only be called within a window callback", log.messages.back().text);
}

TEST_F(GUIWindowsTest, MovingAWindowOverridesTheNextDeclaration)
{
    Layout([&] { Declare(1, Rectf(0, 0, 50, 50)); });
    // Works like a drag for the next declaration, but replaces the size as well as the position.
    MoveWindow(m_State, 1, Rectf(5, 6, 7, 8));
    Layout([&] { EXPECT_EQ(Rectf(5, 6, 7, 8), Declare(1, Rectf(0, 0, 50, 50))); });
}
TEST_F(GUIWindowsTest, OnlyTheWindowUnderTheMouseDrawsWithHoverAndWindowsDrawBackToFront)
{
    auto declare = [&](bool modal)
    {
        Declare(1, Rectf(0, 0, 100, 100), false, &RecordHover);
        Declare(2, Rectf(50, 50, 100, 100), false, &RecordHover);
        if (modal)
            Declare(3, Rectf(300, 300, 10, 10), true, &RecordHover);
    };
    // Declares nothing: the windows drawn are the records left by the last layout.
    auto repaint = [&](Vector2f mouse)
    {
        g_Hover.clear();
        m_State.event.type = kGUIRepaint;
        m_State.event.mousePosition = mouse;
        const bool noModal = NoModal();
        BeginWindows(m_State, true, noModal);
        m_State.clipStack.BeginGUIPass(m_State.event, 1.0f);
        LayoutOrRepaintWindows(m_State, noModal);
        m_State.clipStack.EndGUIPass(m_State.event);
    };
    Layout([&] { declare(false); });
    g_Hover.clear();
    // The point (75, 75) lies in both windows, and only the front one, window 1, may show hover.
    repaint(Vector2f(75, 75));
    EXPECT_EQ((std::vector<std::pair<SInt32, bool>>{{2, false}, {1, true}}), g_Hover)
        << "back to front; the front window is the one under the mouse";
    EXPECT_TRUE(GetGUISharedState().allowHover);

    Layout([&] { declare(true); });
    // Window 3 is missing from the expected list because LayoutOrRepaintWindows does not run the
    // modal window's function here. Hover also stays off after the pass, whereas without a modal
    // window it is back on.
    repaint(Vector2f(75, 75));
    EXPECT_EQ((std::vector<std::pair<SInt32, bool>>{{2, false}, {1, false}}), g_Hover)
        << "with a modal window no other window shows hover";
    EXPECT_FALSE(GetGUISharedState().allowHover);
}

// A window of a zero rectangle is a window like any other: it is kept, its
// function runs in layout and repaint (inside a clip of nothing, so nothing of
// it shows), and no line is given; its style draws the empty rectangle.
TEST_F(GUIWindowsTest, AWindowOfAZeroRectangleIsKeptAndRunsItsFunctionWithoutALine)
{
    LogCapture log;
    g_Hover.clear();
    Layout([&] { EXPECT_EQ(Rectf(0, 0, 0, 0), Declare(4, Rectf(0, 0, 0, 0), false, &RecordHover)); });
    ASSERT_NE(nullptr, m_State.windows);
    EXPECT_EQ(std::vector<SInt32>{4}, FrontToBack());
    m_State.event.type = kGUIRepaint;
    m_State.event.mousePosition = Vector2f(0, 0);
    BeginWindows(m_State, true, true);
    m_State.clipStack.BeginGUIPass(m_State.event, 1.0f);
    LayoutOrRepaintWindows(m_State, true);
    m_State.clipStack.EndGUIPass(m_State.event);
    EXPECT_EQ(2u, g_Hover.size()) << "called in layout and in repaint";
    EXPECT_EQ(Rectf(0, 0, 0, 0), GetWindowRect(m_State, 4));
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError));
    EXPECT_EQ(0, log.CountMessages("", kLogTypeWarning));
}

TEST_F(GUIWindowsTest, ScriptsReachTheCurrentDisplaysWindows)
{
    RegisterAllInternalCalls();
    auto getRect = ro2ded::ResolveTypedInternalCall<void(int32_t, Rectf*)>(
        "DazazEngine.GUILayoutUtility::INTERNAL_CALL_Internal_GetWindowRect");
    auto moveWindow = ro2ded::ResolveTypedInternalCall<void(int32_t, const Rectf*)>(
        "DazazEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow");
    auto hasModal = ro2ded::ResolveTypedInternalCall<bool()>("DazazEngine.GUIUtility::get_hasModalWindow");
    // A failed ASSERT returns at once, so these checks come before the display borrows the local
    // window set; otherwise the pointer to it would be left behind.
    ASSERT_NE(nullptr, getRect);
    ASSERT_NE(nullptr, moveWindow);
    ASSERT_NE(nullptr, hasModal);
    GUIDisplayState& current = GetCurrentGUIDisplayState();
    GUIWindowSet windows;
    GUIWindowRecord* window = new GUIWindowRecord();
    window->id = 3;
    windows.windows.push_back(window);
    current.windows = &windows;
    const Rectf moved(1, 2, 3, 4);
    moveWindow(3, &moved);
    Rectf rect;
    getRect(3, &rect);
    EXPECT_EQ(moved, rect);
    EXPECT_TRUE(window->rectOverridden);
    // An unknown id still writes the result: the rectangle read before is overwritten with zeros.
    getRect(4, &rect);
    EXPECT_EQ(Rectf(0, 0, 0, 0), rect);
    EXPECT_FALSE(hasModal());
    // The set is a local and the display's state outlives it, so the pointer must be cleared
    // before the test returns.
    current.windows = nullptr;
}
// The window-order calls a script makes reach the current display's windows:
// front, back, focus and unfocus, the modal window left alone.
TEST_F(GUIWindowsTest, ScriptsOrderAndFocusTheCurrentDisplaysWindows)
{
    RegisterAllInternalCalls();
    auto toFront = ro2ded::ResolveTypedInternalCall<void(int32_t)>("DazazEngine.GUI::BringWindowToFront");
    auto toBack = ro2ded::ResolveTypedInternalCall<void(int32_t)>("DazazEngine.GUI::BringWindowToBack");
    auto focus = ro2ded::ResolveTypedInternalCall<void(int32_t)>("DazazEngine.GUI::FocusWindow");
    auto unfocus = ro2ded::ResolveTypedInternalCall<void()>("DazazEngine.GUI::UnfocusWindow");
    ASSERT_NE(nullptr, toFront);
    ASSERT_NE(nullptr, toBack);
    ASSERT_NE(nullptr, focus);
    ASSERT_NE(nullptr, unfocus);
    GUIDisplayState& current = GetCurrentGUIDisplayState();
    // No window set yet: nothing to do.
    toFront(1);
    focus(1);
    GUIWindowSet windows;
    for (SInt32 id : {1, 2, 3})
    {
        GUIWindowRecord* window = new GUIWindowRecord();
        window->id = id;
        // Depths 1, 2 and 3 run from front to back, so each expected depth below can be worked out
        // by hand.
        window->depth = id;
        windows.windows.push_back(window);
    }
    current.windows = &windows;
    toFront(3);
    EXPECT_EQ(-1, windows.Find(3)->depth);
    EXPECT_TRUE(windows.needsSort);
    // Window 3 is now at -1 and window 2 at 2, so the deepest is 2 and window 1 goes to 3.
    toBack(1);
    EXPECT_EQ(3, windows.Find(1)->depth) << "one past the deepest";
    // No window has id 9, so the call has no effect.
    toBack(9);
    focus(2);
    EXPECT_EQ(2, windows.focusedWindowID);
    unfocus();
    EXPECT_EQ(-1, windows.focusedWindowID);

    // The modal window is kept beside the others.
    windows.modalWindow = new GUIWindowRecord();
    windows.modalWindow->id = 4;
    // A depth that neither call would leave in place by chance: 7 afterwards shows that both
    // passed the modal window by.
    windows.modalWindow->depth = 7;
    toFront(4);
    toBack(4);
    EXPECT_EQ(7, windows.modalWindow->depth);
    // While a modal window exists, focus on another id is refused and stays at -1; only the modal
    // window's own id is accepted.
    focus(1);
    EXPECT_EQ(-1, windows.focusedWindowID);
    focus(4);
    EXPECT_EQ(4, windows.focusedWindowID);
    current.windows = nullptr;
}
} // namespace gui_windows_tests
