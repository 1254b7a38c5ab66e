#include "Runtime/IMGUI/GUIState.h"

#include <algorithm>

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
