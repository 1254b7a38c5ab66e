#include "Runtime/IMGUI/GUIState.h"

#include <algorithm>

#include "Runtime/core/log/LogMessage.h"

namespace GUIStateDetail
{
// The innermost dispatch's display is on top; nested dispatches are rare and
// shallow, so a fixed stack serves.
constexpr int kDisplayStackSize = 128;
int g_DisplayStack[kDisplayStackSize];
int g_DisplayStackDepth = 0;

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
    return Saved{color,           backgroundColor, contentColor,    enabled,       changed, depth,
                 nextControlName, mouseTooltip,    keyboardTooltip, currentIDList, matrix};
}

void GUIDisplayState::Restore(const Saved& saved)
{
    color = saved.color;
    backgroundColor = saved.backgroundColor;
    contentColor = saved.contentColor;
    enabled = saved.enabled;
    changed = saved.changed;
    depth = saved.depth;
    nextControlName = saved.nextControlName;
    mouseTooltip = saved.mouseTooltip;
    keyboardTooltip = saved.keyboardTooltip;
    currentIDList = saved.currentIDList;
    matrix = saved.matrix;
}

void BeginObjectGUI(GUIDisplayState& state, GUIControlIDList* idList)
{
    state.currentIDList = idList;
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

void EndObjectGUI(GUIDisplayState& state)
{
    state.nextControlName.reset();
    state.mouseTooltip.reset();
    state.keyboardTooltip.reset();
    state.currentIDList = nullptr;
    --state.guiDepth;
}

SInt32 GetControlID(GUIDisplayState& state, SInt32 hint, SInt32 focusType)
{
    constexpr int kEventUsed = 12, kKeyDown = 4, kPassive = 2;
    GUISharedState& shared = GetGUISharedState();
    GUIControlIDList* list = state.currentIDList;
    if (list == nullptr)
        return shared.nextControlID++;
    if (state.event.type == kEventUsed)
        return -1;
    const bool focusable = focusType == 1 || focusType > 2;
    SInt32 id = 0;
    const SInt32 count = static_cast<SInt32>(list->entries.size());
    SInt32 found = -1;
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
        list->position = static_cast<SInt32>(list->entries.size());
    }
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
    if (focusType != kPassive && state.nextControlName.has_value())
    {
        // Outside windows: no window id.
        SetNameForControl(state, *state.nextControlName, id, -1);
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
    state.keyboardControl = control != nullptr ? control->controlID : 0;
    const SInt32 window = control != nullptr ? control->windowID : -1;
    if (state.focusedWindow != window)
        state.focusedWindow = window;
}

core::string GetNameOfFocusedControl(const GUIDisplayState& state)
{
    const NamedControlRegistry* names = state.GetNamedControls();
    return names != nullptr ? names->GetName(state.keyboardControl) : core::string();
}
