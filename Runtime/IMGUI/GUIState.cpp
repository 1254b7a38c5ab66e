/*
 * Hands out control ids, filters the event for each control, and builds label, button and toggle
 * on top of that. PushGUIDisplay and PopGUIDisplay bracket a dispatch; inside it, BeginObjectGUI
 * and EndObjectGUI bracket one object's GUI code. In between, controls take their ids from the
 * current list by hint, in call order. A control that acts on an event sets its type to used,
 * which later controls then see. The hot control is shared by all displays, while keyboard focus
 * belongs to one display.
 */
#include "Runtime/IMGUI/GUIState.h"

#include <algorithm>

#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/core/log/LogMessage.h"

namespace GUIStateDetail
{
// The innermost dispatch's display is on top; nested dispatches are rare and
// shallow, so a fixed stack serves.
constexpr int kDisplayStackSize = 128;
int g_DisplayStack[kDisplayStackSize];
int g_DisplayStackDepth = 0;

// Runs once, from the static initialiser in GetGUIDisplayState, so display numbers and events are
// set before a state is handed out.
GUIDisplayState* CreateDisplayStates()
{
    static GUIDisplayState states[GUIDisplayState::kDisplayCount];
    for (int i = 0; i < GUIDisplayState::kDisplayCount; ++i)
    {
        states[i].display = i;
        states[i].event.Init(i);
    }
    return states;
}
} // namespace GUIStateDetail

GUISharedState& GetGUISharedState()
{
    static GUISharedState shared;
    return shared;
}

GUIDisplayState& GetGUIDisplayState(int display)
{
    static GUIDisplayState* const states = GUIStateDetail::CreateDisplayStates();
    if (display < 0 || display >= GUIDisplayState::kDisplayCount)
        display = 0;
    return states[display];
}

int GetCurrentGUIDisplay()
{
    using namespace GUIStateDetail;
    // Past the capacity the last stored display answers: a depth of 130 reads index 127.
    return g_DisplayStackDepth > 0 ? g_DisplayStack[std::min(g_DisplayStackDepth, kDisplayStackSize) - 1] : 0;
}

GUIDisplayState& GetCurrentGUIDisplayState()
{
    return GetGUIDisplayState(GetCurrentGUIDisplay());
}

void PushGUIDisplay(int display)
{
    using namespace GUIStateDetail;
    // Beyond the stack the depth is still counted, so pops stay balanced.
    if (g_DisplayStackDepth < kDisplayStackSize)
        g_DisplayStack[g_DisplayStackDepth] = display;
    else
        ErrorString("GUI display stack is full: too deeply nested GUI dispatches");
    ++g_DisplayStackDepth;
}

void PopGUIDisplay()
{
    // A pop at depth 0 is ignored, so the count cannot go negative.
    if (GUIStateDetail::g_DisplayStackDepth > 0)
        --GUIStateDetail::g_DisplayStackDepth;
}

NamedControlRegistry& GUIDisplayState::GetOrCreateNamedControls()
{
    if (m_NamedControls == nullptr)
        m_NamedControls = std::make_unique<NamedControlRegistry>();
    return *m_NamedControls;
}

GUIDisplayState::Saved GUIDisplayState::Save() const
{
    // Values are matched to the members of Saved by position, so this order has to follow the
    // declaration; swapping two of the same type would still compile.
    return Saved{color,           backgroundColor, contentColor,    enabled,       changed,
                 nextControlName, mouseTooltip,    keyboardTooltip, currentIDList, matrix};
}

void GUIDisplayState::Restore(const Saved& saved)
{
    color = saved.color;
    backgroundColor = saved.backgroundColor;
    contentColor = saved.contentColor;
    enabled = saved.enabled;
    changed = saved.changed;
    nextControlName = saved.nextControlName;
    mouseTooltip = saved.mouseTooltip;
    keyboardTooltip = saved.keyboardTooltip;
    currentIDList = saved.currentIDList;
    // Sets only the state's own field; the clip stack holds a separate matrix that changes through
    // SetMatrix.
    matrix = saved.matrix;
}

// The list keeps its entries and only its cursor and key-search fields are reset, which is how a
// hint finds its earlier id again. Search state 1 means the focused control has not been met yet,
// and -1 stands for no control. Each call raises guiDepth and needs a matching EndObjectGUI.
void BeginObjectGUI(GUIDisplayState& state, GUIControlIDList* idList)
{
    state.currentIDList = idList;
    ++state.objectGUICall;
    state.color = state.backgroundColor = state.contentColor = ColorRGBA(1, 1, 1, 1);
    state.enabled = true;
    state.changed = false;
    state.depth = 1;
    if (idList != nullptr)
    {
        idList->position = 0;
        idList->firstKeyControl = idList->lastKeyControl = -1;
        idList->previousKeyControl = idList->nextKeyControl = -1;
        idList->hasKeyboardFocus = false;
        idList->searchState = 1;
    }
    ++state.guiDepth;
}

// Tooltips are dropped here, so whoever shows them has to read them first. The current list
// becomes null, not the list that was current before, so nested GUI code needs Save and Restore
// around it.
void EndObjectGUI(GUIDisplayState& state)
{
    state.nextControlName.reset();
    state.mouseTooltip.reset();
    state.keyboardTooltip.reset();
    state.currentIDList = nullptr;
    --state.guiDepth;
}

namespace GUIStateDetail
{
SInt32 NextControlID(GUIDisplayState& state, SInt32 hint, SInt32 focusType, const Rectf* rect);
}

SInt32 GetControlID(GUIDisplayState& state, SInt32 hint, SInt32 focusType)
{
    return GUIStateDetail::NextControlID(state, hint, focusType, nullptr);
}

SInt32 GetControlID(GUIDisplayState& state, SInt32 hint, SInt32 focusType, const Rectf& rect)
{
    return GUIStateDetail::NextControlID(state, hint, focusType, &rect);
}

SInt32 GUIStateDetail::NextControlID(GUIDisplayState& state, SInt32 hint, SInt32 focusType, const Rectf* rect)
{
    constexpr int kEventUsed = 12, kKeyDown = 4, kPassive = 2;
    GUISharedState& shared = GetGUISharedState();
    GUIControlIDList* list = state.currentIDList;
    // Without a list nothing is remembered, so each call gets a fresh id and a pending control
    // name stays pending.
    if (list == nullptr)
        return shared.nextControlID++;
    if (state.event.type == kEventUsed)
        return -1;
    const bool focusable = focusType == 1 || focusType > 2;
    SInt32 id = 0;
    const SInt32 count = static_cast<SInt32>(list->entries.size());
    SInt32 found = -1;
    // The search runs forward from the cursor and passes over entries whose controls are not asked
    // for this time. With hints 7, 8 and 9 stored, asking for 7 and then 9 returns both old ids.
    for (SInt32 i = std::max(list->position, 0); i < count; ++i)
        if (list->entries[size_t(i)].hint == hint)
        {
            found = i;
            break;
        }
    if (found >= 0)
    {
        list->position = found + 1;
        id = list->entries[size_t(found)].id;
    }
    else
    {
        id = shared.nextControlID++;
        list->entries.push_back(GUIControlIDEntry{hint, id, focusable});
        // The cursor is now at the end, so the remaining hints of this pass get new entries too,
        // even if the list holds them further up.
        list->position = static_cast<SInt32>(list->entries.size());
        found = list->position - 1;
    }
    // Event type 8 is layout, whose rectangles are not recorded; a used event has already returned
    // above.
    if (rect != nullptr && state.event.type != 8 && focusable)
    {
        GUIControlIDEntry& entry = list->entries[size_t(found)];
        entry.rectX = rect->x;
        entry.rectY = rect->y;
        entry.rectWidth = rect->width;
        entry.rectHeight = rect->height;
    }
    // Collects what NextKeyboardControl reads. With ids 5, 6, 7 and focus on 6: 5 becomes first
    // and previous, 6 sets state 2, 7 becomes next and sets state 3, and last ends as 7. Disabled
    // controls are left out, so tab passes over them.
    if (state.event.type == kKeyDown && state.enabled && focusable)
    {
        if (list->searchState == 2)
        {
            list->nextKeyControl = id;
            list->searchState = 3;
        }
        else if (list->searchState == 1)
        {
            if (list->firstKeyControl == -1)
                list->firstKeyControl = id;
            if (id == state.keyboardControl)
            {
                list->searchState = 2;
                list->hasKeyboardFocus = true;
            }
            else
                list->previousKeyControl = id;
        }
        list->lastKeyControl = id;
    }
    // A passive control leaves the name pending for the next control that is not passive. The
    // reset comes after the call because the name is passed by reference.
    if (focusType != kPassive && state.nextControlName.has_value())
    {
        const GUIWindowRecord* window = CurrentWindow(state);
        SetNameForControl(state, *state.nextControlName, id, window != nullptr ? window->id : -1);
        state.nextControlName.reset();
    }
    return id;
}

void SetNameForControl(GUIDisplayState& state, const core::string& name, SInt32 controlID, SInt32 windowID)
{
    state.GetOrCreateNamedControls().SetName(name, controlID, windowID);
}

void FocusControl(GUIDisplayState& state, const core::string& name)
{
    const NamedControlRegistry* names = state.GetNamedControls();
    const NamedControlRegistry::Control* control = names != nullptr ? names->Find(name) : nullptr;
    GUIWindowSet* windows = state.windows;
    if (control != nullptr)
    {
        // Keyboard focus moves even when a modal window other than the control's own holds window
        // focus back.
        state.keyboardControl = control->controlID;
        if (windows != nullptr && (windows->modalWindow == nullptr || windows->modalWindow->id == control->windowID))
            windows->focusedWindowID = control->windowID;
    }
    else
    {
        state.keyboardControl = 0;
        // A modal window numbered -1 holds no focus that this could take away.
        if (windows != nullptr && (windows->modalWindow == nullptr || windows->modalWindow->id == -1))
            windows->focusedWindowID = -1;
    }
}

core::string GetNameOfFocusedControl(const GUIDisplayState& state)
{
    const NamedControlRegistry* names = state.GetNamedControls();
    return names != nullptr ? names->GetName(state.keyboardControl) : core::string();
}

// ---------------------------------------------------------------- event filtering

int GetFilteredEventType(const GUIDisplayState& state, const NativeEvent& event)
{
    const int type = event.type;
    // Repaint, layout and used still get through, so a disabled GUI is laid out and drawn but does
    // not react to input.
    if (!state.enabled)
        return type == kGUIRepaint || type == kGUILayout || type == kGUIUsed ? type : int(kGUIIgnore);
    if (state.clipStack.IsClipEnabled())
        return type;
    // Other types pass even outside the clip, among them mouse move, drag, key and wheel events.
    if (type == kGUIMouseDown || type == kGUIMouseUp || type == 9 || type == 10 || type == 16)
        return kGUIIgnore;
    return type;
}

int GetTypeForControl(const GUIDisplayState& state, const NativeEvent& event, SInt32 id)
{
    const SInt32 hot = GetGUISharedState().hotControl;
    if (hot == 0)
        return GetFilteredEventType(state, event);
    const int type = event.type;
    if (type > 21)
        return type;
    const bool inClip = state.clipStack.IsClipEnabled();
    switch (type)
    {
    case 0:
    case 1:
    case 2:
    case 3:
    case 20:
    case 21:
        // The hot control keeps its events outside the clip, so a drag can leave the area: with 5
        // hot and the mouse outside, 5 sees the drag and 6 sees ignore.
        return state.enabled && (inClip || id == hot) ? type : int(kGUIIgnore);
    case 4:
    case 5:
    case 6:
        return state.enabled && (inClip || id == hot || id == state.keyboardControl) ? type : int(kGUIIgnore);
    default:
        return type;
    }
}

SInt32 NextKeyboardControl(const std::vector<GUIControlIDList*>& lists, bool forward)
{
    const int count = int(lists.size());
    int focused = -1;
    // The list pointers must not be null. If several lists claim the focus, the first one counts.
    for (int i = 0; i < count; ++i)
        if (lists[size_t(i)]->hasKeyboardFocus)
        {
            focused = i;
            break;
        }
    if (count == 0)
        return 0;
    if (forward)
    {
        if (focused >= 0 && lists[size_t(focused)]->nextKeyControl != -1)
            return lists[size_t(focused)]->nextKeyControl;
        // From the list after the focused one around to the focused one.
        for (int step = 1; step <= count; ++step)
        {
            // With three lists and the focus in list 1, this visits 2, 0, 1; with no focus it
            // visits 0, 1, 2. Ending on the focused list lets tab wrap to its first control.
            const int i = focused >= 0 ? (focused + step) % count : step - 1;
            if (lists[size_t(i)]->firstKeyControl != -1)
                return lists[size_t(i)]->firstKeyControl;
        }
        return 0;
    }
    if (focused >= 0 && lists[size_t(focused)]->previousKeyControl != -1)
        return lists[size_t(focused)]->previousKeyControl;
    for (int step = 1; step <= count; ++step)
    {
        // The mirror of the forward walk: from list 1 of three it visits 0, 2, 1, and without
        // focus 2, 1, 0. Adding count keeps the left side of the modulo from going negative.
        const int i = focused >= 0 ? (focused - step + count) % count : count - step;
        if (lists[size_t(i)]->lastKeyControl != -1)
            return lists[size_t(i)]->lastKeyControl;
    }
    return 0;
}

// ---------------------------------------------------------------- tooltips and controls

void SetMouseTooltip(GUIDisplayState& state, const core::string& text)
{
    // Replaces any earlier text, so among overlapping controls the last one drawn wins.
    state.mouseTooltip = text;
}

void SetKeyboardTooltip(GUIDisplayState& state, const core::string& text)
{
    state.keyboardTooltip = text;
}

namespace GUIStateDetail
{
bool Contains(const Rectf& rect, const Vector2f& point)
{
    // Right and bottom edges are exclusive: x 10 with width 20 holds 10 up to but not including
    // 30, so two adjoining controls do not both claim a point.
    return point.x >= rect.x && point.y >= rect.y && point.x < rect.x + rect.width && point.y < rect.y + rect.height;
}

// The shared press-release rules of buttons and toggles; true on a click.
bool PressAndRelease(GUIDisplayState& state, const Rectf& rect, SInt32 id)
{
    GUISharedState& shared = GetGUISharedState();
    NativeEvent& event = state.event;
    switch (GetTypeForControl(state, event, id))
    {
    case kGUIMouseDown:
        // Becoming hot routes the later drag and release to this control, even when the mouse has
        // left its rectangle.
        if (Contains(rect, event.mousePosition))
        {
            shared.hotControl = id;
            event.type = kGUIUsed;
        }
        return false;
    case kGUIMouseUp:
        if (shared.hotControl != id)
            return false;
        // Released before the position test, so letting go outside frees the mouse without
        // counting as a click.
        shared.hotControl = 0;
        event.type = kGUIUsed;
        return Contains(rect, event.mousePosition);
    case kGUIMouseDrag:
        if (shared.hotControl == id)
            event.type = kGUIUsed;
        return false;
    case kGUIKeyDown:
        // Character 32, a space, clicks the control with keyboard focus at once, without a press
        // and release.
        if (event.character == 32 && id == state.keyboardControl)
        {
            event.type = kGUIUsed;
            return true;
        }
        return false;
    default:
        return false;
    }
}
} // namespace GUIStateDetail

void DrawStyleWithControl(GUIDisplayState& state, GUIStyle& style, const Rectf& rect, const GUIContent& content,
                          SInt32 id, bool on)
{
    const SInt32 hot = GetGUISharedState().hotControl;
    const bool mouseInRect = GUIStateDetail::Contains(rect, state.event.mousePosition);
    bool hover = false;
    if (mouseInRect && state.clipStack.IsClipEnabled())
    {
        // Set even when another control is hot and this one shows no hover.
        state.mouseUsed = true;
        hover = id == hot || hot == 0;
    }
    // Sliding off a pressed control shows it as released, matching the release rule in
    // PressAndRelease.
    const bool active = id == hot && mouseInRect && state.enabled;
    const bool focused = id == state.keyboardControl && state.enabled && state.keyboardFocusShown;
    style.Draw(state, rect, content, hover, active, on, focused);
    if (!content.tooltip.empty())
    {
        // A hot control keeps its tooltip while the mouse is outside its rectangle.
        if (id == hot || hover)
            SetMouseTooltip(state, content.tooltip);
        if (focused)
            SetKeyboardTooltip(state, content.tooltip);
    }
}

bool DoButton(GUIDisplayState& state, const Rectf& rect, const GUIContent& content, GUIStyle& style)
{
    // The id is taken for every event type, before any branch, so that the hint sequence is the
    // same in each pass.
    const SInt32 id = GetControlID(state, 2001146706, 0, rect);
    if (GetTypeForControl(state, state.event, id) == kGUIRepaint)
    {
        DrawStyleWithControl(state, style, rect, content, id, false);
        return false;
    }
    if (!GUIStateDetail::PressAndRelease(state, rect, id))
        return false;
    state.changed = true;
    return true;
}

bool DoToggle(GUIDisplayState& state, const Rectf& rect, SInt32 id, bool value, const GUIContent& content,
              GUIStyle& style)
{
    if (GetTypeForControl(state, state.event, id) == kGUIRepaint)
    {
        DrawStyleWithControl(state, style, rect, content, id, value);
        return value;
    }
    if (!GUIStateDetail::PressAndRelease(state, rect, id))
        return value;
    state.changed = true;
    // The new value is only returned; the caller has to store it and pass it in next time.
    return !value;
}

void DoLabel(GUIDisplayState& state, const Rectf& rect, const GUIContent& content, GUIStyle& style)
{
    // A label takes no control id, so adding or removing one does not shift the ids of other
    // controls.
    if (state.event.type != kGUIRepaint)
        return;
    style.Draw(state, rect, content, false, false, false, false);
    // Both rectangles and the mouse are in the clip's local space; the second test rejects a part
    // of the label that is scrolled out of view.
    if (!content.tooltip.empty() && GUIStateDetail::Contains(rect, state.event.mousePosition) &&
        GUIStateDetail::Contains(state.clipStack.GetVisibleRect(), state.event.mousePosition))
        SetMouseTooltip(state, content.tooltip);
}
