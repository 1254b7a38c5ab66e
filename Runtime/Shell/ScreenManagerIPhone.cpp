/*
 * Connects the engine's screen manager to the shell through one shared ScreenState. The engine's
 * calls record a wanted size and orientation there; the shell reads them, reports the view's real
 * size and orientation through ReportScreenSizeAndOrientation, and calls ClearOrientationRequest
 * once a rotation is carried out. The manager's getters answer width, height and orientation from
 * the same state, so they change when the shell reports, not when the engine asks. The idle timer
 * is the exception: it is read and set directly on the application.
 */
#include "Runtime/Shell/ScreenManagerIPhone.h"

#include "Runtime/Shell/DeviceSettings.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "platform/ios/UIApplication.h"
#include "platform/ios/UIViewController.h"

namespace
{
ScreenState s_State;
ScreenCameraAspectRefresh s_CameraAspectRefresh = nullptr;

// A requested resolution follows the orientation's aspect.
void FitRequestToOrientation(SInt32 orientation)
{
    ScreenState& s = s_State;
    // Both sides must be positive, since a value of 0 or below means no request and must not be
    // swapped into the other side.
    if (s.requestedWidth <= 0 || s.requestedHeight <= 0)
        return;
    const bool portrait = orientation == 1 || orientation == 2;
    const bool landscape = orientation == 3 || orientation == 4;
    // A 1920x1080 request becomes 1080x1920 for orientation 1 or 2. Squares, and orientations 0
    // and 5, leave the request as it is.
    if ((portrait && s.requestedHeight < s.requestedWidth) || (landscape && s.requestedWidth < s.requestedHeight))
    {
        SInt32 width = s.requestedWidth;
        s.requestedWidth = s.requestedHeight;
        s.requestedHeight = width;
    }
}
} // namespace

ScreenState& GetScreenState()
{
    return s_State;
}

ScreenManagerIPhone::ScreenManagerIPhone()
{
    m_Focused = true;
    m_FullScreen = true;
    m_AllowedOrientations = kOrientationMaskPortrait | kOrientationMaskPortraitUpsideDown |
                            kOrientationMaskLandscapeLeft | kOrientationMaskLandscapeRight;
}

void ScreenManagerIPhone::RequestResolution(SInt32 width, SInt32 height, SInt32 fullScreen, SInt32 refreshRate)
{
    ScreenManager::RequestResolution(width, height, fullScreen, refreshRate);
    s_State.requestedWidth = width;
    s_State.requestedHeight = height;
    // A pending rotation decides the fit, because the size will be used after it. If automatic
    // rotation (5) is pending, the sides stay as given until a report settles the orientation.
    FitRequestToOrientation(s_State.orientationRequestPending ? s_State.requestedOrientation
                                                              : s_State.currentOrientation);
}

ScreenResolution ScreenManagerIPhone::GetCurrentResolution() const
{
    return {s_State.currentWidth, s_State.currentHeight, 60};
}

int ScreenManagerIPhone::GetSleepTimeout() const
{
    // The timeout itself is not kept: after SetSleepTimeout(30) this answers 15.
    return UIApplication::sharedApplication().isIdleTimerDisabled() ? -1 : 15;
}

void ScreenManagerIPhone::SetSleepTimeout(int timeout)
{
    UIApplication::sharedApplication().setIdleTimerDisabled(timeout == -1);
}

int ScreenManagerIPhone::GetWidth() const
{
    return s_State.currentWidth;
}

int ScreenManagerIPhone::GetHeight() const
{
    return s_State.currentHeight;
}

float ScreenManagerIPhone::GetDPI() const
{
    return DeviceDpi();
}

void ScreenManagerIPhone::SetRequestedOrientation(int orientation)
{
    ScreenManager::SetRequestedOrientation(orientation);
    s_State.requestedOrientation = orientation;
    // ClearOrientationRequest leaves this flag alone, so it keeps telling whether the latest
    // request was for automatic rotation.
    s_State.autoRotationRequested = orientation == 5;
    s_State.orientationRequestPending = true;
    FitRequestToOrientation(orientation);
}

int ScreenManagerIPhone::GetScreenOrientation() const
{
    return s_State.currentOrientation;
}

void ScreenManagerIPhone::SetScreenOrientation(int)
{
    PrintToConsole("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
}

void ScreenManagerIPhone::SetAllowedOrientation(UInt32 bit, bool enabled)
{
    ScreenManager::SetAllowedOrientation(bit, enabled);
    UIViewController::attemptRotationToDeviceOrientation();
}

SInt32 ReportScreenSizeAndOrientation(SInt32 width, SInt32 height, SInt32 orientation)
{
    ScreenState& s = s_State;
    s.reportedWidth = width;
    s.reportedHeight = height;
    s.currentOrientation = orientation;
    // With no known orientation the current size keeps its earlier value; just the reported size
    // and the orientation 0 are recorded.
    if (orientation == 0)
        return 0;
    // The size wins over the orientation: 1024x768 reported with orientation 1 is settled as 3.
    if ((UInt32)height < (UInt32)width && (orientation == 1 || orientation == 2))
        orientation = orientation == 1 ? 3 : 4;
    else if ((UInt32)width < (UInt32)height && (orientation == 3 || orientation == 4))
        orientation = orientation == 3 ? 2 : 1;
    s.currentOrientation = orientation;
    // The request has to be fitted before the current size is taken from it. With 1280x720
    // requested and 768x1024 reported in orientation 1, the request turns to 720x1280 and that
    // becomes the current size.
    FitRequestToOrientation(orientation);
    s.currentWidth = s.requestedWidth > 0 ? s.requestedWidth : width;
    s.currentHeight = s.requestedHeight > 0 ? s.requestedHeight : height;
    return s.currentOrientation;
}

void SetCurrentScreenSize(SInt32 width, SInt32 height)
{
    s_State.currentWidth = width;
    s_State.currentHeight = height;
    // The new size is already stored at this point, so the refresh can read it from the screen
    // state.
    if (s_CameraAspectRefresh != nullptr)
        s_CameraAspectRefresh();
}

SInt32 GetRequestedOrientation()
{
    return s_State.orientationRequestPending ? s_State.requestedOrientation : s_State.currentOrientation;
}

void ClearOrientationRequest()
{
    s_State.orientationRequestPending = false;
    s_State.requestedOrientation = 0;
}

void SetScreenCameraAspectRefresh(ScreenCameraAspectRefresh refresh)
{
    s_CameraAspectRefresh = refresh;
}

ScreenManagerIPhone* CreateScreenManagerIPhone(MemoryLabel label)
{
    ScreenManagerIPhone* manager =
        RequireAllocation(NewWithLabel<ScreenManagerIPhone>(label), "the ScreenManagerIPhone");
    SetScreenManager(manager);
    return manager;
}

void ReleaseScreenManagerIPhone(ScreenManagerIPhone* manager, MemoryLabel label)
{
    if (manager == nullptr)
        return;
    // The global pointer is cleared before the delete so that it never refers to a destroyed
    // manager. The label must be the one the manager was created with.
    if (manager == GetScreenManager())
        SetScreenManager(nullptr);
    DeleteWithLabel(manager, label);
}
