#include "Runtime/Player/PlayerFrame.h"

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Network/WWWDownloadList.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/PlayerLoop/InstallPlayerLoopHooks.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/PlayerLoop/PlayerLoopSlots.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/Shell/DeferredShellEvents.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/utilities/CommandLine.h"

namespace
{
// A device whose invalid-state handler keeps answering success while the
// state stays invalid would hold the main thread forever; after this many
// attempts the frame is skipped as if the handler had failed.
const int kMaxInvalidStateAttempts = 8;

const int kRenderBufferIdleFrameLimit = 15;

void CallNestedHookForDisplay(int slot, int display)
{
    const int previous = GetPlayerLoopHookDisplay();
    SetPlayerLoopHookDisplay(display);
    CallPlayerLoopHook(slot);
    SetPlayerLoopHookDisplay(previous);
}

int DisplayCount()
{
    const PlayerShellServices& shell = GetPlayerShellServices();
    return shell.displayCount != nullptr ? shell.displayCount() : 1;
}

bool IsDisplayActive(int display)
{
    const PlayerShellServices& shell = GetPlayerShellServices();
    return shell.isDisplayActive != nullptr ? shell.isDisplayActive(display) : display == 0;
}

void SetBackBufferActive(GfxDevice& device)
{
    const PlayerModuleServices& modules = GetPlayerModuleServices();
    if (modules.setBackBufferActive != nullptr)
    {
        modules.setBackBufferActive();
        return;
    }
    GfxRenderTargetSetup setup;
    setup.color[0] = device.GetBackBufferColorSurface();
    setup.colorCount = setup.color[0].object != nullptr ? 1 : 0;
    setup.depth = device.GetBackBufferDepthSurface();
    device.SetRenderTargets(setup);
}

// Waits out an invalid frame state; false when the frame must be skipped.
bool MakeFrameStateValid(GfxDevice& device)
{
    for (int attempt = 0; !device.IsValidFrameState(); ++attempt)
    {
        if (attempt == kMaxInvalidStateAttempts || !device.HandleInvalidState())
            return false;
    }
    return true;
}

// The display's cameras, its hook, the GUI and the splash screen, once.
void RenderDisplayPass(GfxDevice& device, int display)
{
    const PlayerModuleServices& modules = GetPlayerModuleServices();
    if (modules.renderCameras != nullptr)
        modules.renderCameras(display);
    CallOverlayHook(display);

    // GUI is drawn with sRGB writes off, whatever the cameras used.
    const bool sRGBWrite = device.GetSRGBWrite();
    device.SetSRGBWrite(false);
    CallGUIHook(display);
    if (modules.drawSplashScreen != nullptr)
        modules.drawSplashScreen(display);
    device.SetSRGBWrite(sRGBWrite);
}

void RenderDisplay(GfxDevice& device, int display)
{
    // The screen manager, then the device, select the display.
    if (void (*activate)(int) = GetPlayerShellServices().activateDisplay)
        activate(display);
    device.SetActiveDisplay(display);
    RenderDisplayPass(device, display);
    // A stereoscopic screen draws the display again for the second eye.
    const ScreenManager* screen = GetScreenManager();
    if (screen != nullptr && screen->WantsStereo())
    {
        device.SetStereoTarget(1);
        RenderDisplayPass(device, display);
        device.SetStereoTarget(0);
    }
}

// 1 valid, 0 invalid, -1 without a device.
int GetDeviceState()
{
    if (!IsGfxDeviceActive())
        return -1;
    return GetGfxDevice().IsValidState() ? 1 : 0;
}

void MouseOnScreenHook()
{
    if (IsBatchMode())
        return;
    const PlayerShellServices& shell = GetPlayerShellServices();
    const InputManager* input = GetInputManager();
    if (shell.setMouseOnScreen == nullptr || input == nullptr)
        return;
    const int width = shell.screenWidth != nullptr ? shell.screenWidth() : 0;
    const int height = shell.screenHeight != nullptr ? shell.screenHeight() : 0;
    const Vector2f& mouse = input->GetMousePosition();
    shell.setMouseOnScreen(mouse.x >= 0.0f && mouse.x <= float(width) && mouse.y >= 0.0f && mouse.y <= float(height));
}

void PresentPendingFrameHook()
{
    if (!IsBatchMode() && GetDeviceState() == 0 && IsFramePresentPending())
        PlayerPresentFrame();
}

// Slot 18 is the player's own: the release of downloads nobody wants any
// more. (The platform's main-thread items need no slot here: the shell's run
// loop delivers what is posted to it.)
void ReleaseFinishedDownloadsHook()
{
    ReleaseFinishedDownloads();
}

// The frame start of the temporaries: render buffers idle for 15 frames go
// back, then the text cache's slot.
void RendererFrameStartHook()
{
    if (void (*advance)(int) = GetPlayerModuleServices().advanceRenderBufferManager)
        advance(kRenderBufferIdleFrameLimit);
    CallPlayerLoopHook(PlayerLoopSlot::TextCacheFrame);
}

void UpdatePreloadingHook()
{
    GetPreloadManager().UpdatePreloading();
}

// The camera module's per-frame update before rendering.
void CameraManagerUpdateHook()
{
    if (void (*prepare)() = GetPlayerModuleServices().prepareFrameForRendering)
        prepare();
}

void DeliverQueuedScriptMessagesHook()
{
    if (void (*deliver)() = GetPlayerShellServices().deliverQueuedScriptMessages)
        deliver();
}

void PresentHook()
{
    if (!IsFrameRenderingEnabled() || IsBatchMode())
        return;
    const int state = GetDeviceState();
    if (state != -1 && GetGfxDevice().IsInsideFrame())
        GetGfxDevice().EndFrame();
    PresentFrameIfRequested(state);
}

void ScreenChangeHook()
{
    bool (*apply)() = GetPlayerShellServices().applyScreenChange;
    if (apply == nullptr || !apply())
        return;
    SetFramePresentPending(false);
    SetPresentForced(true);
}

// Pointer messages go to scripts only while the world plays and only when
// the build found a script that handles one.
void SendMouseEventsHook()
{
    if (!IsWorldPlayingThisFrame())
        return;
    const BuildSettings* build = GetBuildSettingsPointer();
    if (build == nullptr || !build->usesOnMouseEvents)
        return;
    if (void (*send)(int) = GetPlayerModuleServices().sendMouseEvents)
        send(1);
}

void ShaderEndOfFrameHook()
{
    if (void (*step)() = GetPlayerModuleServices().shaderEndOfFrame)
        step();
}
} // namespace

void PlayerRender(bool present)
{
    if (!IsGfxDeviceActive())
        return;
    GfxDevice& device = GetGfxDevice();
    if (!MakeFrameStateValid(device))
    {
        LogMessage("Skipped rendering frame because GfxDevice is in invalid state (device lost)", 0, __FILE__, 778,
                   kLogModeLog, 0);
        return;
    }

    const PlayerModuleServices& modules = GetPlayerModuleServices();
    if (modules.renderOffscreenCameras != nullptr)
        modules.renderOffscreenCameras();
    SetBackBufferActive(device);
    if (!device.IsInsideFrame())
        device.BeginFrame();

    const int displayCount = DisplayCount();
    for (int display = 0; display < displayCount; ++display)
    {
        if (IsDisplayActive(display))
            RenderDisplay(device, display);
    }

    device.SyncAllAsyncWrites();
    // Devices that swap after rendering do it here; the others in the
    // buffer-swap slot of the frame.
    if (device.SwapsDynamicVBOAfterRender())
    {
        if (device.RequiresJobLocking())
            device.ReleaseAsyncWriteResources();
        device.SwapDynamicVBOBuffers(GetNextDynamicVBOFrameIndex());
    }
    SetBackBufferActive(device);
    SetFramePresentPending(true);

    if (present)
    {
        device.EndFrame();
        PresentGfxDeviceFrame();
    }
    if (void (*activate)(int) = GetPlayerShellServices().activateDisplay)
        activate(0);
}

void PlayerRenderHook()
{
    if (IsFrameRenderingEnabled() && !IsBatchMode())
        PlayerRender(false);
}

void PresentGfxDeviceFrame()
{
    if (IsGfxDeviceActive())
    {
        GfxDevice& device = GetGfxDevice();
        device.SetInvertProjectionMatrix(false);
        device.PresentFrame();
    }
    SetFramePresentPending(false);
}

void PlayerPresentFrame()
{
    PresentGfxDeviceFrame();
}

void PresentFrameIfRequested(int deviceState)
{
    if (deviceState == 1 || (deviceState == 0 && IsPresentForced()))
        PlayerPresentFrame();
    SetPresentForced(false);
}

void CallOverlayHook(int display)
{
    CallNestedHookForDisplay(PlayerLoopSlot::CanvasOverlays, display);
}

void CallGUIHook(int display)
{
    CallNestedHookForDisplay(PlayerLoopSlot::GUIRepaint, display);
}

void CallCanvasHooksA(int argument)
{
    (void)argument;
    CallPlayerLoopHook(PlayerLoopSlot::CanvasPreRender);
    CallPlayerLoopHook(PlayerLoopSlot::CanvasPreRenderCallbacks);
}

void CallCanvasHooksB(int argument)
{
    (void)argument;
    CallPlayerLoopHook(PlayerLoopSlot::CanvasBatchFlag2);
    CallPlayerLoopHook(PlayerLoopSlot::CanvasBatchFlag1);
}

void InstallPlayerFrameHooks()
{
    InstallPlayerLoopHooks();
    // The player owns the present of a pending frame, the renderers' frame
    // start and the present step: its forms do what the loop's own did and
    // the player's part of each besides.
    const struct
    {
        int slot;
        PlayerLoopHook hook;
    } hooks[] = {
        {PlayerLoopSlot::UpdatePointerInsideScreen, &MouseOnScreenHook},
        {PlayerLoopSlot::PresentPendingFrame, &PresentPendingFrameHook},
        {PlayerLoopSlot::ReleaseFinishedDownloads, &ReleaseFinishedDownloadsHook},
        {PlayerLoopSlot::UpdatePreloading, &UpdatePreloadingHook},
        {PlayerLoopSlot::RendererFrameStart, &RendererFrameStartHook},
        {PlayerLoopSlot::SendMouseEvents, &SendMouseEventsHook},
        {PlayerLoopSlot::DeliverDeferredShellEvents, &DeliverDeferredShellEventsHook},
        {PlayerLoopSlot::CameraManagerUpdate, &CameraManagerUpdateHook},
        {PlayerLoopSlot::DeliverQueuedScriptMessages, &DeliverQueuedScriptMessagesHook},
        {PlayerLoopSlot::PlayerRender, &PlayerRenderHook},
        {PlayerLoopSlot::PresentStep, &PresentHook},
        {PlayerLoopSlot::ScreenChange, &ScreenChangeHook},
        {PlayerLoopSlot::ComputeShadersFrame, &ShaderEndOfFrameHook},
    };
    for (const auto& entry : hooks)
        SetPlayerLoopHook(entry.slot, entry.hook, "player");
}
