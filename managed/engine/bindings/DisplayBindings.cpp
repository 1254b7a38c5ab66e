// The native side of "DazazEngine.Display" on this platform: the shell's
// displays (the main screen alone until the shell installs its calls).

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingTypes.h"
#include "managed/engine/DisplayState.h"
#include "platform/ios/DisplayShellCalls.h"
#include "platform/ios/UIScreen.h"

namespace DisplayBindingsDetail
{
// Display: the managed display's handle is the system screen.
bool IsMainScreen(void* display)
{
    return display == &UIScreen::mainScreen();
}
void GetSystemExt(void* display, int* width, int* height)
{
    // The hook is looked up on every call, so a shell that installs it late takes over from then
    // on. Once installed it answers for the main screen too.
    if (GetDisplayShellCalls().systemResolution != nullptr)
        return GetDisplayShellCalls().systemResolution(display, width, height);
    // Without the hook just the main screen has a size: another handle reads 0 by 0. The casts
    // drop any fraction of a pixel.
    const CGSize size = UIScreen::mainScreen().pixelSize();
    *width = IsMainScreen(display) ? int(size.width) : 0;
    *height = IsMainScreen(display) ? int(size.height) : 0;
}
// Without the shell's displays the surface is the screen's size in pixels.
void GetRenderingExt(void* display, int* width, int* height)
{
    if (GetDisplayShellCalls().renderingResolution != nullptr)
        return GetDisplayShellCalls().renderingResolution(display, width, height);
    // Going through GetSystemExt means that an installed system resolution hook answers here too
    // when the rendering hook is absent.
    GetSystemExt(display, width, height);
}
// RenderBuffer values: the handle field of each.
struct RenderBufferRecord
{
    // GetRenderingBuffers leaves this field as it came. It must stay first, because it fixes the
    // offset of bufferPtr in the caller's struct.
    int renderTextureInstanceID;
    void* bufferPtr;
};
void GetRenderingBuffers(void* display, RenderBufferRecord* color, RenderBufferRecord* depth)
{
    // Both handles are cleared before the hook is looked for, so without one the caller reads null
    // and not whatever its structs held.
    color->bufferPtr = nullptr;
    depth->bufferPtr = nullptr;
    if (GetDisplayShellCalls().renderingBuffers != nullptr)
        GetDisplayShellCalls().renderingBuffers(display, &color->bufferPtr, &depth->bufferPtr);
}
void SetRenderingResolution(void* display, int width, int height)
{
    // Recorded before the hook or the log, for any display. The count rises even when the same
    // size is asked for twice, so a repeated request can still be told from none.
    DisplayRenderingRequest& request = GetDisplayRenderingRequest();
    request.width = width;
    request.height = height;
    ++request.count;
    // The shell's display manager applies it (and logs the main screen's).
    if (GetDisplayShellCalls().setRenderingResolution != nullptr)
        return GetDisplayShellCalls().setRenderingResolution(display, width, height);
    // With no hook nothing is resized here: the main screen's request is logged, another display's
    // is just recorded.
    if (IsMainScreen(display))
    {
        // One zero side is enough to mean native size: 0 by 720 logs the native line.
        if (width == 0 || height == 0)
            PrintConsoleLog("Requesting Native Resolution\n");
        else
            PrintConsoleLog("Requesting Resolution: %ux%u\n", unsigned(width), unsigned(height));
    }
}
void ActivateDisplay(void*, int, int, int) {}
void SetParams(void*, int, int, int, int) {}
// Reports no display under the mouse: both coordinates are zeroed, so the caller never reads them
// unset, and the result is 0.
int RelativeMouseAt(int, int, int* rx, int* ry)
{
    *rx = 0;
    *ry = 0;
    return 0;
}
bool GetActive(void* display)
{
    if (GetDisplayShellCalls().isActive != nullptr)
        return GetDisplayShellCalls().isActive(display);
    // Without the shell the main screen is the one active display.
    return IsMainScreen(display);
}

#define DISPLAY_ENTRY(name, function)                                                                                  \
    {                                                                                                                  \
        name, &function                                                                                                \
    }
// The strings are the keys the managed methods are bound by, so they must keep the managed
// spelling exactly.
const ScriptingInternalCall kDisplayCalls[] = {
    DISPLAY_ENTRY("DazazEngine.Display::GetSystemExtImpl", GetSystemExt),
    DISPLAY_ENTRY("DazazEngine.Display::GetRenderingExtImpl", GetRenderingExt),
    DISPLAY_ENTRY("DazazEngine.Display::GetRenderingBuffersImpl", GetRenderingBuffers),
    DISPLAY_ENTRY("DazazEngine.Display::SetRenderingResolutionImpl", SetRenderingResolution),
    DISPLAY_ENTRY("DazazEngine.Display::ActivateDisplayImpl", ActivateDisplay),
    DISPLAY_ENTRY("DazazEngine.Display::SetParamsImpl", SetParams),
    DISPLAY_ENTRY("DazazEngine.Display::RelativeMouseAtImpl", RelativeMouseAt),
    DISPLAY_ENTRY("DazazEngine.Display::GetActiveImp", GetActive),
};
#undef DISPLAY_ENTRY

const InternalCallGroup kDisplayGroup("DazazEngine.Display", kDisplayCalls);
} // namespace DisplayBindingsDetail
