#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Input/NamedControlRegistry.h"
#include "Runtime/core/Types.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/math/ColorRGBA.h"
#include "Runtime/math/Matrix4x4f.h"

// The immediate-mode GUI's state: what all displays share (control ids, the
// hot control, the flag that suspends every script GUI call) and one record
// per display that the GUI's internal calls work on. Main thread only.

// State shared by all displays.
struct GUISharedState
{
    SInt32 nextControlID = 1;
    // The control that captured the mouse; 0 none.
    SInt32 hotControl = 0;
    bool allowHover = true;
    // While set, no script GUI method runs.
    bool suspended = false;
};
GUISharedState& GetGUISharedState();

// One object's (or window's) control ids and its keyboard-focus bookkeeping,
// kept across passes.
struct GUIControlIDEntry
{
    SInt32 hint;
    SInt32 id;
    bool keyboardFocusable;
};

struct GUIControlIDList
{
    // The ids handed out, in the order the GUI code asked for them.
    std::vector<GUIControlIDEntry> entries;
    SInt32 searchState = 1;
    SInt32 firstKeyControl = -1, lastKeyControl = -1, previousKeyControl = -1, nextKeyControl = -1;
    bool hasKeyboardFocus = false;
    // How far the running pass has read the list.
    SInt32 position = 0;
};

struct GUIDisplayState
{
    static constexpr int kDisplayCount = 8;

    // The control with keyboard focus; 0 none.
    SInt32 keyboardControl = 0;
    // The window with keyboard focus; -1 none.
    SInt32 focusedWindow = -1;
    ColorRGBA color = ColorRGBA(1, 1, 1, 1);
    ColorRGBA backgroundColor = ColorRGBA(1, 1, 1, 1);
    ColorRGBA contentColor = ColorRGBA(1, 1, 1, 1);
    bool enabled = true;
    bool changed = false;
    SInt32 depth = 0;
    bool keyboardFocusShown = true;
    std::optional<core::string> nextControlName;
    std::optional<core::string> mouseTooltip;
    std::optional<core::string> keyboardTooltip;
    // The ID list of the object or window whose GUI code runs; null outside.
    GUIControlIDList* currentIDList = nullptr;
    // The GUI matrix of the running pass.
    Matrix4x4f matrix = Matrix4x4f::identity;
    bool mouseUsed = false;
    // The display's current event.
    InputEvent event;
    // The clip nesting and GUI matrix of the running pass.
    GUIClipStack clipStack;
    // Number of script GUI calls running on this display.
    SInt32 guiDepth = 0;
    float pixelsPerPoint = 1.0f;
    int display = 0;

    // The control names; created by the first name given.
    NamedControlRegistry* GetNamedControls() const { return m_NamedControls.get(); }
    NamedControlRegistry& GetOrCreateNamedControls();

    // What a script GUI call changes, saved around it.
    struct Saved
    {
        ColorRGBA color, backgroundColor, contentColor;
        bool enabled, changed;
        SInt32 depth;
        std::optional<core::string> nextControlName, mouseTooltip, keyboardTooltip;
        GUIControlIDList* currentIDList;
        Matrix4x4f matrix;
    };
    Saved Save() const;
    void Restore(const Saved& saved);

private:
    std::unique_ptr<NamedControlRegistry> m_NamedControls;
};

// index 0 to 7; other indices answer display 0's state.
GUIDisplayState& GetGUIDisplayState(int display);
// The display the innermost GUI dispatch serves (0 outside any).
int GetCurrentGUIDisplay();
GUIDisplayState& GetCurrentGUIDisplayState();
// Brackets a dispatch for one display; nests.
void PushGUIDisplay(int display);
void PopGUIDisplay();

// Starts and ends one object's or window's GUI code on the state.
void BeginObjectGUI(GUIDisplayState& state, GUIControlIDList* idList);
void EndObjectGUI(GUIDisplayState& state);

// The id of the next control of the running GUI code: the same sequence of
// hints gets the same ids in every pass; -1 while the event is used. Focus
// types 1 and above 2 make the control keyboard-focusable; type 2 (passive)
// takes no pending control name.
SInt32 GetControlID(GUIDisplayState& state, SInt32 hint, SInt32 focusType);

// Named controls. The window is that of the running window code, -1 outside.
void SetNameForControl(GUIDisplayState& state, const core::string& name, SInt32 controlID, SInt32 windowID);
// Keyboard focus to the named control (0 when no control has the name), and
// window focus to its window.
void FocusControl(GUIDisplayState& state, const core::string& name);
core::string GetNameOfFocusedControl(const GUIDisplayState& state);
