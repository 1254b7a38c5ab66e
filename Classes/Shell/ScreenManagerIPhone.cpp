/*
 * Keeps the screen's size and orientation in one shared state that the screen manager and the
 * app's views both use. The manager's request methods mostly just record what is wanted; the app
 * controller turns the interface later, and ReportScreenSizeAndOrientation then writes back what
 * is in force. The getters read those current values, so they still give the old ones while a
 * request is pending.
 */
#include "Classes/Shell/ScreenManagerIPhone.h"

#include "Classes/Shell/DeviceSettings.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "platform/ios/UIApplication.h"
#include "platform/ios/UIViewController.h"

namespace
{
ScreenState s_State;
ScreenManagerIPhone* s_Current = nullptr;
ScreenCameraAspectRefresh s_CameraAspectRefresh = nullptr;

// A requested resolution follows the orientation's aspect.
void FitRequestToOrientation(SInt32 orientation)
{
    ScreenState& s = s_State;
    // Zero or a negative value, such as the -1 for "keep", means no size was asked for.
    // Orientations other than 1 to 4, such as 5, leave the request as it is.
    if (s.requestedWidth <= 0 || s.requestedHeight <= 0)
        return;
    const bool portrait = orientation == 1 || orientation == 2;
    const bool landscape = orientation == 3 || orientation == 4;
    if ((portrait && s.requestedHeight < s.requestedWidth) || (landscape && s.requestedWidth < s.requestedHeight))
    {
        // For example, 1280 by 720 with orientation 1 becomes 720 by 1280; a square size never
        // gets here.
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
    : m_HasPendingResolution(false), m_PendingWidth(-1), m_PendingHeight(-1), m_PendingFullScreen(-1),
      m_PendingRefreshRate(-1), m_IsFocused(true), m_IsFullscreen(true), m_RequestedOrientation(0),
      m_EnabledOrientations(kOrientationMaskPortrait | kOrientationMaskPortraitUpsideDown |
                            kOrientationMaskLandscapeLeft | kOrientationMaskLandscapeRight)
{
}

void ScreenManagerIPhone::RequestResolution(SInt32 width, SInt32 height, SInt32 fullScreen, SInt32 refreshRate)
{
    // The request is kept twice. The pending copy keeps the caller's order of width and height,
    // while the copy in the shared state may be swapped to fit the orientation.
    m_HasPendingResolution = true;
    m_PendingWidth = width;
    m_PendingHeight = height;
    m_PendingFullScreen = fullScreen;
    m_PendingRefreshRate = refreshRate;
    s_State.requestedWidth = width;
    s_State.requestedHeight = height;
    FitRequestToOrientation(s_State.orientationRequestPending ? s_State.requestedOrientation
                                                              : s_State.currentOrientation);
}

bool ScreenManagerIPhone::ApplyRequestedResolution()
{
    if (!m_HasPendingResolution)
        return false;
    // Each -1 is filled in now, not when the request was made, so a change in between counts.
    SInt32 width = m_PendingWidth == -1 ? GetWidth() : m_PendingWidth;
    SInt32 height = m_PendingHeight == -1 ? GetHeight() : m_PendingHeight;
    bool fullScreen = m_PendingFullScreen == -1 ? IsFullscreen() : m_PendingFullScreen != 0;
    SInt32 refreshRate = m_PendingRefreshRate == -1 ? GetCurrentResolution().refreshRate : m_PendingRefreshRate;
    SetResolutionImmediate(width, height, fullScreen, refreshRate);
    m_HasPendingResolution = false;
    m_PendingWidth = m_PendingHeight = m_PendingFullScreen = m_PendingRefreshRate = -1;
    return true;
}

ScreenResolution ScreenManagerIPhone::GetCurrentResolution() const
{
    // The refresh rate is fixed at 60, so a pending rate of -1 also becomes 60.
    return {s_State.currentWidth, s_State.currentHeight, 60};
}

SInt32 ScreenManagerIPhone::GetSleepTimeout() const
{
    // The platform's idle timer is just on or off, so a timeout of 30 reads back as 15, and -1
    // stands for never sleeping.
    return UIApplication::sharedApplication().isIdleTimerDisabled() ? -1 : 15;
}

void ScreenManagerIPhone::SetSleepTimeout(SInt32 timeout)
{
    UIApplication::sharedApplication().setIdleTimerDisabled(timeout == -1);
}

SInt32 ScreenManagerIPhone::GetWidth() const
{
    return s_State.currentWidth;
}

SInt32 ScreenManagerIPhone::GetHeight() const
{
    return s_State.currentHeight;
}

float ScreenManagerIPhone::GetDPI() const
{
    return DeviceDpi();
}

void ScreenManagerIPhone::RequestOrientation(SInt32 orientation)
{
    m_RequestedOrientation = orientation;
    s_State.requestedOrientation = orientation;
    // 5 asks for auto-rotation. The current orientation stays untouched until the turn is
    // reported.
    s_State.autoRotationRequested = orientation == 5;
    s_State.orientationRequestPending = true;
    FitRequestToOrientation(orientation);
}

SInt32 ScreenManagerIPhone::GetScreenOrientation() const
{
    return s_State.currentOrientation;
}

void ScreenManagerIPhone::SetScreenOrientation(SInt32 orientation)
{
    PrintToConsole("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
}

void ScreenManagerIPhone::SetIsOrientationEnabled(UInt32 maskBit, bool enabled)
{
    if (enabled)
        m_EnabledOrientations |= maskBit;
    else
        m_EnabledOrientations &= ~maskBit;
    // Comes after the mask change, because the auto-rotating controller answers from the mask when
    // the platform asks what it supports.
    UIViewController::attemptRotationToDeviceOrientation();
}

SInt32 ReportScreenSizeAndOrientation(SInt32 width, SInt32 height, SInt32 orientation)
{
    ScreenState& s = s_State;
    s.reportedWidth = width;
    s.reportedHeight = height;
    s.currentOrientation = orientation;
    // With orientation 0 just the reported size is stored; the current size keeps its old values.
    if (orientation == 0)
        return 0;
    // When size and orientation disagree, the size wins: 45 by 30 reported as 1 becomes 3, and 30
    // by 45 reported as 3 becomes 2. A square size changes nothing.
    if ((UInt32)height < (UInt32)width && (orientation == 1 || orientation == 2))
        orientation = orientation == 1 ? 3 : 4;
    else if ((UInt32)width < (UInt32)height && (orientation == 3 || orientation == 4))
        orientation = orientation == 3 ? 2 : 1;
    s.currentOrientation = orientation;
    // Fitting comes first, so a request of 1280 by 720 in portrait gives a current size of 720 by
    // 1280 whatever size was reported.
    FitRequestToOrientation(orientation);
    s.currentWidth = s.requestedWidth > 0 ? s.requestedWidth : width;
    s.currentHeight = s.requestedHeight > 0 ? s.requestedHeight : height;
    return s.currentOrientation;
}

void SetCurrentScreenSize(SInt32 width, SInt32 height)
{
    s_State.currentWidth = width;
    s_State.currentHeight = height;
    // Runs after both values are stored, so the hook sees the new size; without a hook the step is
    // skipped.
    if (s_CameraAspectRefresh != nullptr)
        s_CameraAspectRefresh();
}

SInt32 GetRequestedOrientation()
{
    return s_State.orientationRequestPending ? s_State.requestedOrientation : s_State.currentOrientation;
}

void ClearOrientationRequest()
{
    // autoRotationRequested is left alone and still tells whether the last request was for
    // auto-rotation.
    s_State.orientationRequestPending = false;
    s_State.requestedOrientation = 0;
}

void SetScreenCameraAspectRefresh(ScreenCameraAspectRefresh refresh)
{
    s_CameraAspectRefresh = refresh;
}

ScreenManagerIPhone* CreateScreenManagerIPhone(MemoryLabel label)
{
    // The caller owns the manager and hands it back to ReleaseScreenManagerIPhone with the same
    // label.
    s_Current = NewWithLabel<ScreenManagerIPhone>(label);
    return s_Current;
}

void ReleaseScreenManagerIPhone(ScreenManagerIPhone* manager, MemoryLabel label)
{
    if (manager == nullptr)
        return;
    // Cleared before the delete, so GetScreenManagerIPhone cannot return a dead manager; releasing
    // one that is not current leaves the current one in place.
    if (manager == s_Current)
        s_Current = nullptr;
    DeleteWithLabel(manager, label);
}

ScreenManagerIPhone* GetScreenManagerIPhone()
{
    return s_Current;
}
