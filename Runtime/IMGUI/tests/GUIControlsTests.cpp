/*
 * Runs GUI controls against a display state the way a GUI script would, one event pass at a time,
 * and checks what each pass leaves behind. A pass fills in the event, opens the clip stack and the
 * control ID list, runs the test's code and closes both in reverse order. The ID list and display
 * state live as long as the fixture, so a control keeps its ID from press to release, while the
 * hot control sits in state shared by all displays. Further tests cover event filtering, tab order
 * and focusing controls by name, including controls inside windows.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindows.h"

namespace gui_controls_tests
{
// One display's GUI code run pass by pass for one object, outside repaint
// (no drawing).
class GUIControlsTest : public ::testing::Test
{
protected:
    // The hot control is global, so one left over from another test would make controls here
    // ignore their events.
    void SetUp() override { GetGUISharedState() = GUISharedState(); }
    void TearDown() override { GetGUISharedState() = GUISharedState(); }

    // Sets only the type and the mouse position; other event fields, such as the character, must
    // be set by the test beforehand. The event is filled in before the clip stack opens because
    // opening reads it, and its type afterwards tells whether a control used it.
    template <typename Code> void Pass(int type, Vector2f mouse, Code code)
    {
        m_State.event.type = type;
        m_State.event.mousePosition = mouse;
        m_State.clipStack.BeginGUIPass(m_State.event, 1.0f);
        BeginObjectGUI(m_State, &m_IDs);
        code();
        EndObjectGUI(m_State);
        m_State.clipStack.EndGUIPass(m_State.event);
    }
    // Runs a single pass with one button in it and returns whether that pass clicked it.
    bool Button(int type, Vector2f mouse)
    {
        bool clicked = false;
        Pass(type, mouse, [&] { clicked = DoButton(m_State, kButton, GUIContent(), m_Style); });
        return clicked;
    }

    const Rectf kButton = Rectf(10, 10, 100, 20);
    GUIDisplayState m_State;
    // Kept between passes, which is what lets the same control find its ID again.
    GUIControlIDList m_IDs;
    GUIStyle m_Style;
};

TEST_F(GUIControlsTest, AButtonClicksOnReleaseInsideAfterPressInsideAndReleasesTheMouseEitherWay)
{
    // A press alone is no click, but it uses the event and makes the button hot.
    EXPECT_FALSE(Button(kGUIMouseDown, Vector2f(20, 15)));
    EXPECT_EQ(kGUIUsed, m_State.event.type);
    const SInt32 hot = GetGUISharedState().hotControl;
    EXPECT_NE(0, hot);
    EXPECT_FALSE(Button(kGUIMouseDrag, Vector2f(200, 200)));
    EXPECT_EQ(kGUIUsed, m_State.event.type) << "the hot button keeps the drag";
    // The release is at a different point from the press; being inside the rect is enough.
    EXPECT_TRUE(Button(kGUIMouseUp, Vector2f(30, 15)));
    EXPECT_EQ(kGUIUsed, m_State.event.type);
    EXPECT_TRUE(m_State.changed);
    EXPECT_EQ(0, GetGUISharedState().hotControl);

    // Pressed inside, released outside: no click, but the mouse is free.
    EXPECT_FALSE(Button(kGUIMouseDown, Vector2f(20, 15)));
    EXPECT_EQ(hot, GetGUISharedState().hotControl) << "the same control, the same id";
    // The hot button still uses a release far outside and gives up the mouse, otherwise every
    // other control would stay blocked.
    EXPECT_FALSE(Button(kGUIMouseUp, Vector2f(500, 15)));
    EXPECT_EQ(kGUIUsed, m_State.event.type);
    EXPECT_EQ(0, GetGUISharedState().hotControl);

    // A release without a press is not the button's.
    EXPECT_FALSE(Button(kGUIMouseUp, Vector2f(20, 15)));
    EXPECT_EQ(kGUIMouseUp, m_State.event.type);
}

TEST_F(GUIControlsTest, SpaceClicksTheKeyboardFocusedButtonOnly)
{
    // The layout pass is there to have an ID assigned, which the test then gives the keyboard
    // focus.
    Button(kGUILayout, Vector2f(0, 0));
    const SInt32 id = m_IDs.entries.at(0).id;
    m_State.event.character = 32;
    EXPECT_FALSE(Button(kGUIKeyDown, Vector2f(0, 0)));
    m_State.keyboardControl = id;
    // Set again so that the only difference from the first attempt is the focus.
    m_State.event.character = 32;
    EXPECT_TRUE(Button(kGUIKeyDown, Vector2f(0, 0)));
    EXPECT_EQ(kGUIUsed, m_State.event.type);
}

TEST_F(GUIControlsTest, AToggleFlipsOnClickAndKeepsItsValueOtherwise)
{
    bool value = false;
    const SInt32 id = 4242;
    // Feeds the returned value back in on the next pass, as a script does with a toggle. The ID is
    // passed explicitly and does not come from the list.
    auto toggle = [&](int type, Vector2f mouse)
    { Pass(type, mouse, [&] { value = DoToggle(m_State, kButton, id, value, GUIContent(), m_Style); }); };
    toggle(kGUIMouseDown, Vector2f(20, 15));
    EXPECT_FALSE(value);
    toggle(kGUIMouseUp, Vector2f(20, 15));
    EXPECT_TRUE(value);
    toggle(kGUIMouseDown, Vector2f(500, 15));
    toggle(kGUIMouseUp, Vector2f(20, 15));
    EXPECT_TRUE(value) << "a press outside never made it hot";
}

TEST_F(GUIControlsTest, EventTypesAControlSees)
{
    // Each row sets who is hot, who has the keyboard and where the mouse is, then states the type
    // the control with ID 7 should see.
    struct Case
    {
        const char* what;
        bool enabled;
        Vector2f mouse; // inside the clip unless far away
        SInt32 hot;
        SInt32 keyboard;
        int type;
        int expected;
    };
    const Vector2f inside(5, 5), outside(-20000, -20000);
    const SInt32 self = 7, other = 8;
    // With nothing hot, a disabled GUI hides input but not layout, repaint or used events. Outside
    // the clip a release is hidden while a drag passes. The hot control gets its release anywhere,
    // and while another control is hot, keys still reach the control with keyboard focus, provided
    // the GUI is enabled.
    const Case cases[] = {
        {"disabled, no hot: mouse down is ignored", false, inside, 0, 0, kGUIMouseDown, kGUIIgnore},
        {"disabled, no hot: repaint stays", false, inside, 0, 0, kGUIRepaint, kGUIRepaint},
        {"disabled, no hot: layout stays", false, inside, 0, 0, kGUILayout, kGUILayout},
        {"disabled, no hot: used stays", false, inside, 0, 0, kGUIUsed, kGUIUsed},
        {"disabled, no hot: key down is ignored", false, inside, 0, 0, kGUIKeyDown, kGUIIgnore},
        {"enabled, outside the clip: mouse up is ignored", true, outside, 0, 0, kGUIMouseUp, kGUIIgnore},
        {"enabled, outside the clip: drag stays", true, outside, 0, 0, kGUIMouseDrag, kGUIMouseDrag},
        {"hot elsewhere, outside: mouse up ignored", true, outside, other, 0, kGUIMouseUp, kGUIIgnore},
        {"hot self, outside: mouse up reaches it", true, outside, self, 0, kGUIMouseUp, kGUIMouseUp},
        {"hot elsewhere, outside: key reaches the keyboard control", true, outside, other, self, kGUIKeyDown,
         kGUIKeyDown},
        {"hot elsewhere, disabled: key ignored", false, inside, other, self, kGUIKeyDown, kGUIIgnore},
        {"hot elsewhere: types above 21 pass", false, outside, other, 0, 30, 30},
    };
    for (const Case& c : cases)
    {
        // Every input is written for each row, so no row depends on the one before.
        GetGUISharedState().hotControl = c.hot;
        m_State.keyboardControl = c.keyboard;
        // (Begun as layout: a repaint pass would set up the device.)
        m_State.event.type = kGUILayout;
        m_State.event.mousePosition = c.mouse;
        m_State.clipStack.BeginGUIPass(m_State.event, 1.0f);
        m_State.event.type = c.type;
        m_State.enabled = c.enabled;
        EXPECT_EQ(c.expected, GetTypeForControl(m_State, m_State.event, self)) << c.what;
        m_State.clipStack.EndGUIPass(m_State.event);
    }
}

TEST_F(GUIControlsTest, TabMovesFocusThroughFocusableControlsAndWraps)
{
    // Hints 1..3, the middle one passive.
    auto pass = [&]
    {
        Pass(kGUIKeyDown, Vector2f(0, 0),
             [&]
             {
                 // The last argument is the focus kind: 1 can take the keyboard, 2 is passive and
                 // is skipped by tab.
                 GetControlID(m_State, 1, 1);
                 GetControlID(m_State, 2, 2);
                 GetControlID(m_State, 3, 1);
             });
    };
    pass();
    const SInt32 first = m_IDs.entries[0].id, last = m_IDs.entries[2].id;
    std::vector<GUIControlIDList*> lists{&m_IDs};
    // With no focus the direction picks the end to start from: the first control going forward,
    // the last going backward.
    EXPECT_EQ(first, NextKeyboardControl(lists, true)) << "no focus: the first focusable control";
    EXPECT_EQ(last, NextKeyboardControl(lists, false)) << "backwards: the last one";

    m_State.keyboardControl = first;
    // NextKeyboardControl is given only the lists, so the pass is run again after moving the focus
    // to let the list take note of it.
    pass();
    EXPECT_EQ(last, NextKeyboardControl(lists, true)) << "the passive control is skipped";

    m_State.keyboardControl = last;
    pass();
    EXPECT_EQ(first, NextKeyboardControl(lists, true)) << "forward from the last wraps to the first";
    EXPECT_EQ(first, NextKeyboardControl(lists, false));

    // A list without controls and no lists at all both give 0, meaning no control.
    GUIControlIDList none;
    std::vector<GUIControlIDList*> empty{&none};
    EXPECT_EQ(0, NextKeyboardControl(empty, true));
    EXPECT_EQ(0, NextKeyboardControl({}, false));
}

TEST_F(GUIControlsTest, APassiveControlLeavesThePendingNameToTheNextControl)
{
    SInt32 passive = 0, named = 0;
    Pass(kGUILayout, Vector2f(0, 0),
         [&]
         {
             // The name waits for the next control that can take it. The passive one leaves it
             // pending, so "field" ends up with the second ID.
             m_State.nextControlName = "field";
             passive = GetControlID(m_State, 5, 2);
             named = GetControlID(m_State, 6, 0);
         });
    ASSERT_NE(nullptr, m_State.GetNamedControls());
    EXPECT_EQ(named, m_State.GetNamedControls()->Find("field")->controlID);
    EXPECT_NE(passive, named);
}

TEST_F(GUIControlsTest, ControlsInsideAWindowNameTheWindowAndFocusingByNameFocusesIt)
{
    GUIWindowSet windows;
    GUIWindowRecord window;
    window.id = 12;
    windows.currentWindow = &window;
    m_State.windows = &windows;
    SInt32 id = 0;
    Pass(kGUILayout, Vector2f(0, 0),
         [&]
         {
             m_State.nextControlName = "in window";
             id = GetControlID(m_State, 5, 1);
         });
    // Cleared before focusing, so the window number 12 has to come from what was recorded with the
    // name during the pass.
    windows.currentWindow = nullptr;
    FocusControl(m_State, "in window");
    EXPECT_EQ(id, m_State.keyboardControl);
    EXPECT_EQ(12, windows.focusedWindowID);

    // With another window modal, window focus stays where it is.
    GUIWindowRecord* modal = new GUIWindowRecord();
    modal->id = 99;
    windows.modalWindow = modal;
    windows.focusedWindowID = 99;
    FocusControl(m_State, "in window");
    EXPECT_EQ(99, windows.focusedWindowID);
    // An unknown name drops the keyboard focus to 0, but the modal window 99 holds on to the
    // window focus.
    FocusControl(m_State, "nothing");
    EXPECT_EQ(0, m_State.keyboardControl);
    EXPECT_EQ(99, windows.focusedWindowID);
    // A modal window numbered -1 does not keep an unknown name from clearing
    // the window focus.
    modal->id = -1;
    windows.focusedWindowID = 12;
    FocusControl(m_State, "nothing");
    EXPECT_EQ(-1, windows.focusedWindowID);
    // The window set is local to this test while the state belongs to the fixture, so the pointer
    // is dropped before the set goes away.
    m_State.windows = nullptr;
}
} // namespace gui_controls_tests
