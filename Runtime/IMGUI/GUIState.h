#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/Input/NamedControlRegistry.h"
#include "Runtime/Input/NativeEvent.h"
#include "Runtime/core/Types.h"
#include "Runtime/core/modules/GUIControlIDList.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/math/ColorRGBA.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Rectf.h"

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

// One piece of content of a control: text, tooltip and image.
struct GUIContent
{
    std::u16string text;
    core::string tooltip;
    // Instance id of a texture; none when 0.
    InstanceID image = kInstanceIDNone;
};

class GUIWindowSet;
struct GUIStyle;

struct GUIDisplayState
{
    static constexpr int kDisplayCount = 8;

    // The control with keyboard focus; 0 none.
    SInt32 keyboardControl = 0;
    // The display's windows, lent by the dispatcher for one dispatch; null
    // while it has none.
    GUIWindowSet* windows = nullptr;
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
    NativeEvent event;
    // The managed event record made current (Event.current), or null. While
    // bound, the record's reads and writes go to event above, and the record
    // gets the content back when another one is bound.
    NativeEvent* boundEvent = nullptr;
    // The clip nesting and GUI matrix of the running pass.
    GUIClipStack clipStack;
    // Number of script GUI calls running on this display.
    SInt32 guiDepth = 0;
    // Counts the object GUI calls (BeginObjectGUI); a window declared twice
    // within one call is told apart by it.
    UInt32 objectGUICall = 0;
    float pixelsPerPoint = 1.0f;
    int display = 0;

    // The control names; created by the first name given. The dispatcher
    // lends the display's map for one dispatch and takes it back.
    NamedControlRegistry* GetNamedControls() const { return m_NamedControls.get(); }
    NamedControlRegistry& GetOrCreateNamedControls();
    std::unique_ptr<NamedControlRegistry> TakeNamedControls() { return std::move(m_NamedControls); }
    void LendNamedControls(std::unique_ptr<NamedControlRegistry> names) { m_NamedControls = std::move(names); }

    // What a script GUI call changes, saved around it (not the depth: the
    // dispatcher orders behaviours by the depth their GUI code set).
    struct Saved
    {
        ColorRGBA color, backgroundColor, contentColor;
        bool enabled, changed;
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

// The GUI state ids and rectangles (rectangle variant: kept for focusable
// controls outside layout and used events).
SInt32 GetControlID(GUIDisplayState& state, SInt32 hint, SInt32 focusType, const Rectf& rect);

// The event type a control sees. Without a hot control: a disabled GUI sees
// only repaint, layout and used; mouse presses outside the clip read as
// ignore. With one, mouse and key events reach only enabled controls inside
// the clip, the hot control and (keys) the keyboard control.
int GetFilteredEventType(const GUIDisplayState& state, const NativeEvent& event);
int GetTypeForControl(const GUIDisplayState& state, const NativeEvent& event, SInt32 id);

// Where tab moves keyboard focus over the lists (in dispatch order); 0 when
// no list has a focusable control.
SInt32 NextKeyboardControl(const std::vector<GUIControlIDList*>& lists, bool forward);

// Copies script content; null content warns and gives empty content.
void SetMouseTooltip(GUIDisplayState& state, const core::string& text);
void SetKeyboardTooltip(GUIDisplayState& state, const core::string& text);

// The natively built controls; they work on the state's current event.
void DoLabel(GUIDisplayState& state, const Rectf& rect, const GUIContent& content, GUIStyle& style);
bool DoButton(GUIDisplayState& state, const Rectf& rect, const GUIContent& content, GUIStyle& style);
bool DoToggle(GUIDisplayState& state, const Rectf& rect, SInt32 id, bool value, const GUIContent& content,
              GUIStyle& style);
void DrawStyleWithControl(GUIDisplayState& state, GUIStyle& style, const Rectf& rect, const GUIContent& content,
                          SInt32 id, bool on);

// Event types the GUI code uses.
enum GUIEventType
{
    kGUIMouseDown = 0,
    kGUIMouseUp = 1,
    kGUIMouseMove = 2,
    kGUIMouseDrag = 3,
    kGUIKeyDown = 4,
    kGUIKeyUp = 5,
    kGUIScrollWheel = 6,
    kGUIRepaint = 7,
    kGUILayout = 8,
    kGUIIgnore = 11,
    kGUIUsed = 12,
};
