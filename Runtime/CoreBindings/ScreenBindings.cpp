// The native side of "DazazEngine.Screen" and "DazazEngine.Cursor": each call
// forwards to the shell's screen manager. Before the shell made one (or after
// it released it) getters answer 0 and setters change nothing.

#include <limits>

#include "Runtime/Shell/ScreenManagerIPhone.h"
#include "Runtime/CoreBindings/BindingEntry.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/ScreenManager.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "Runtime/scripting/ScriptingMarshalling.h"

namespace ScreenBindingsDetail
{
ScreenManager* Manager()
{
    return GetScreenManager();
}

ScriptingArrayPtr GetResolutions()
{
    std::vector<ScreenResolution> resolutions;
    if (ScreenManager* manager = Manager())
        resolutions = manager->GetResolutions();
    ScriptingClassPtr klass = FindScriptingClass("DazazEngine.dll", "DazazEngine", "ScreenResolution");
    if (klass == nullptr)
        return nullptr;
    ScriptingArrayPtr array =
        NewScriptingArray(klass, sizeof(ScreenResolution), static_cast<int32_t>(resolutions.size()));
    ScreenResolution* elements = ScriptingArrayElements<ScreenResolution>(array);
    for (size_t i = 0; i < resolutions.size(); ++i)
        elements[i] = resolutions[i];
    return array;
}
ScreenResolution GetCurrentResolution()
{
    ScreenManager* manager = Manager();
    return manager != nullptr ? manager->GetCurrentResolution() : ScreenResolution{0, 0, 0};
}
int GetWidth()
{
    ScreenManager* manager = Manager();
    return manager != nullptr ? manager->GetWidth() : 0;
}
int GetHeight()
{
    ScreenManager* manager = Manager();
    return manager != nullptr ? manager->GetHeight() : 0;
}
float GetDpi()
{
    ScreenManager* manager = Manager();
    return manager != nullptr ? manager->GetDPI() : 0.0f;
}
bool GetFullScreen()
{
    ScreenManager* manager = Manager();
    return manager != nullptr && manager->GetIsFullscreen();
}
// Only a change is requested, measured against a pending request where
// there is one; the size and refresh rate stay as they are.
void SetFullScreen(bool fullScreen)
{
    ScreenManager* manager = Manager();
    if (manager == nullptr)
        return;
    const int requested = manager->GetRequestedFullScreen();
    const bool inEffect = requested != -1 ? requested == 1 : manager->GetIsFullscreen();
    if (inEffect != fullScreen)
        manager->RequestFullScreen(fullScreen ? 1 : 0);
}

template <UInt32 Mask> bool GetAutorotate()
{
    ScreenManager* manager = Manager();
    return manager != nullptr && manager->GetAllowedOrientation(Mask);
}
template <UInt32 Mask> void SetAutorotate(bool enabled)
{
    if (ScreenManager* manager = Manager())
        manager->SetAllowedOrientation(Mask, enabled);
}

// The orientation the screen has now; a request only shows once the shell
// has turned the screen.
int GetOrientation()
{
    ScreenManager* manager = Manager();
    return manager != nullptr ? manager->GetScreenOrientation() : 0;
}
// A request the shell can carry out: portrait, upside down, landscape left or
// right, or automatic (1 to 5); anything else is refused, the old request kept.
void SetOrientation(int orientation)
{
    if (!KeepsContract("Screen.orientation", orientation, ValueContract::Range(1, 5)))
        return;
    if (ScreenManager* manager = Manager())
        manager->SetRequestedOrientation(orientation);
}
int GetSleepTimeout()
{
    ScreenManager* manager = Manager();
    return manager != nullptr ? manager->GetSleepTimeout() : 0;
}
void SetSleepTimeout(int timeout)
{
    if (ScreenManager* manager = Manager())
        manager->SetSleepTimeout(timeout);
}
// A side beyond what the device can render to would have the shell build
// surfaces it cannot have: such a request is refused and the old one kept.
// Zero and below keep their meaning (the system's size).
bool KeepsRenderableSize(const char* where, int side)
{
    if (!IsGfxDeviceActive() || GetGraphicsCaps().maxRenderBufferSize <= 0)
        return true;
    ValueContract size;
    size.kind = ValueContract::kRange;
    size.low = -std::numeric_limits<double>::infinity();
    size.high = GetGraphicsCaps().maxRenderBufferSize;
    return KeepsContract(where, side, size);
}
void SetResolution(int width, int height, bool fullScreen, int preferredRefreshRate)
{
    if (!KeepsRenderableSize("Screen.SetResolution(width)", width) ||
        !KeepsRenderableSize("Screen.SetResolution(height)", height))
        return;
    if (ScreenManager* manager = Manager())
        manager->RequestResolution(width, height, fullScreen ? 1 : 0, preferredRefreshRate);
}

void SetCursorVisible(bool visible)
{
    if (ScreenManager* manager = Manager())
        manager->SetCursorVisible(visible);
}
int GetCursorLockState()
{
    ScreenManager* manager = Manager();
    return manager != nullptr ? manager->GetCursorLockState() : 0;
}
void SetCursorLockState(int state)
{
    if (ScreenManager* manager = Manager())
        manager->SetCursorLockState(state);
}

using Mask = ScreenManager;
const ScriptingInternalCall kScreenCalls[] = {
    CORE_BINDING("DazazEngine.Screen::get_resolutions", GetResolutions),
    CORE_BINDING("DazazEngine.Screen::get_currentResolution", GetCurrentResolution),
    CORE_BINDING("DazazEngine.Screen::get_width", GetWidth),
    CORE_BINDING("DazazEngine.Screen::get_height", GetHeight),
    CORE_BINDING("DazazEngine.Screen::get_dpi", GetDpi),
    CORE_BINDING("DazazEngine.Screen::get_fullScreen", GetFullScreen),
    CORE_BINDING("DazazEngine.Screen::set_fullScreen", SetFullScreen),
    CORE_BINDING("DazazEngine.Screen::get_autorotateToPortrait", GetAutorotate<Mask::kOrientationMaskPortrait>),
    CORE_BINDING("DazazEngine.Screen::set_autorotateToPortrait", SetAutorotate<Mask::kOrientationMaskPortrait>),
    CORE_BINDING("DazazEngine.Screen::get_autorotateToPortraitUpsideDown",
                 GetAutorotate<Mask::kOrientationMaskPortraitUpsideDown>),
    CORE_BINDING("DazazEngine.Screen::set_autorotateToPortraitUpsideDown",
                 SetAutorotate<Mask::kOrientationMaskPortraitUpsideDown>),
    CORE_BINDING("DazazEngine.Screen::get_autorotateToLandscapeLeft",
                 GetAutorotate<Mask::kOrientationMaskLandscapeLeft>),
    CORE_BINDING("DazazEngine.Screen::set_autorotateToLandscapeLeft",
                 SetAutorotate<Mask::kOrientationMaskLandscapeLeft>),
    CORE_BINDING("DazazEngine.Screen::get_autorotateToLandscapeRight",
                 GetAutorotate<Mask::kOrientationMaskLandscapeRight>),
    CORE_BINDING("DazazEngine.Screen::set_autorotateToLandscapeRight",
                 SetAutorotate<Mask::kOrientationMaskLandscapeRight>),
    CORE_BINDING("DazazEngine.Screen::get_orientation", GetOrientation),
    CORE_BINDING("DazazEngine.Screen::set_orientation", SetOrientation),
    CORE_BINDING("DazazEngine.Screen::get_sleepTimeout", GetSleepTimeout),
    CORE_BINDING("DazazEngine.Screen::set_sleepTimeout", SetSleepTimeout),
    CORE_BINDING("DazazEngine.Screen::SetResolution", SetResolution),
};
const InternalCallGroup kScreenGroup("DazazEngine.Screen", kScreenCalls);

const ScriptingInternalCall kCursorCalls[] = {
    CORE_BINDING("DazazEngine.Cursor::set_visible", SetCursorVisible),
    CORE_BINDING("DazazEngine.Cursor::get_lockState", GetCursorLockState),
    CORE_BINDING("DazazEngine.Cursor::set_lockState", SetCursorLockState),
};
const InternalCallGroup kCursorGroup("DazazEngine.Cursor", kCursorCalls);
} // namespace ScreenBindingsDetail
