#pragma once

#include <vector>

#include "Runtime/core/Types.h"
#include "Runtime/core/memory/MemoryLabel.h"

// The process-wide screen state that the shell and the engine both read and
// write. Orientations in the engine's numbering: 0 not reported, 1 portrait,
// 2 portrait upside down, 3 landscape left, 4 landscape right, 5 automatic.
struct ScreenState
{
    SInt32 reportedWidth = 0;
    SInt32 reportedHeight = 0;
    SInt32 currentWidth = 0;
    SInt32 currentHeight = 0;
    SInt32 currentOrientation = 0;
    // A value <= 0 means no request.
    SInt32 requestedWidth = -1;
    SInt32 requestedHeight = -1;
    SInt32 requestedOrientation = 0;
    bool orientationRequestPending = false;
    bool autoRotationRequested = false;
};

ScreenState& GetScreenState();

struct ScreenResolution
{
    SInt32 width;
    SInt32 height;
    SInt32 refreshRate;
};

// The screen manager of the app shell. The engine does not own the window
// here: it records resolution and orientation requests that the shell
// carries out, and answers sizes and orientation from the screen state.
// The pending-request, focus, full-screen, requested-orientation and
// enabled-orientation members are the engine screen manager's own; they are
// kept here until that base class exists. Main thread.
class ScreenManagerIPhone
{
public:
    enum
    {
        kOrientationMaskPortrait = 1,
        kOrientationMaskPortraitUpsideDown = 2,
        kOrientationMaskLandscapeLeft = 4,
        kOrientationMaskLandscapeRight = 8
    };

    ScreenManagerIPhone();

    // Stores the request as pending and as the requested size, fitted to the
    // pending requested orientation, else the current one. -1 leaves a value
    // as it is.
    void RequestResolution(SInt32 width, SInt32 height, SInt32 fullScreen, SInt32 refreshRate);
    // Applies a pending request (unset values from the current state); false
    // when none is pending.
    bool ApplyRequestedResolution();
    // The shell resizes; nothing to do here.
    bool SetResolutionImmediate(SInt32 width, SInt32 height, bool fullScreen, SInt32 refreshRate) { return true; }
    std::vector<ScreenResolution> GetResolutions() const { return {}; }
    ScreenResolution GetCurrentResolution() const;

    bool GetShowCursor() const { return true; }
    void SetShowCursor(bool) {}
    SInt32 GetLockCursor() const { return 0; }
    void SetLockCursor(SInt32) {}

    // 15 while the idle timer runs, -1 (never sleep) while it is disabled.
    SInt32 GetSleepTimeout() const;
    // -1 disables the idle timer; any other value enables it.
    void SetSleepTimeout(SInt32 timeout);

    bool GetIsFocused() const { return m_IsFocused; }
    void SetIsFocused(bool focused) { m_IsFocused = focused; }

    SInt32 GetWidth() const;
    SInt32 GetHeight() const;
    float GetDPI() const;
    bool IsFullscreen() const { return m_IsFullscreen; }

    void RequestOrientation(SInt32 orientation);
    SInt32 GetScreenOrientation() const;
    // Not used on this platform: says so and changes nothing.
    void SetScreenOrientation(SInt32 orientation);
    SInt32 GetRequestedOrientationValue() const { return m_RequestedOrientation; }

    // Sets or clears maskBit in the enabled orientations, then asks the view
    // controllers to re-evaluate the interface orientation.
    void SetIsOrientationEnabled(UInt32 maskBit, bool enabled);
    bool GetIsOrientationEnabled(UInt32 maskBit) const { return (m_EnabledOrientations & maskBit) != 0; }

    bool HasPendingResolution() const { return m_HasPendingResolution; }

private:
    bool m_HasPendingResolution;
    SInt32 m_PendingWidth;
    SInt32 m_PendingHeight;
    SInt32 m_PendingFullScreen;
    SInt32 m_PendingRefreshRate;
    bool m_IsFocused;
    bool m_IsFullscreen;
    SInt32 m_RequestedOrientation;
    UInt32 m_EnabledOrientations;
};

// For the shell: records the view's size and interface orientation and
// settles the orientation (a size that contradicts it wins); returns the
// orientation, 0 when the reported one is 0.
SInt32 ReportScreenSizeAndOrientation(SInt32 width, SInt32 height, SInt32 orientation);
// Sets the current size directly (after the rendering surface changed) and
// lets the cameras refresh their aspect.
void SetCurrentScreenSize(SInt32 width, SInt32 height);
// The requested orientation while a request is pending, else the current one.
SInt32 GetRequestedOrientation();
// The shell calls this after it carried out an orientation request.
void ClearOrientationRequest();

// Called by SetCurrentScreenSize when the camera layer installed it: every
// camera refreshes its screen-dependent aspect.
typedef void (*ScreenCameraAspectRefresh)();
void SetScreenCameraAspectRefresh(ScreenCameraAspectRefresh refresh);

ScreenManagerIPhone* CreateScreenManagerIPhone(MemoryLabel label);
void ReleaseScreenManagerIPhone(ScreenManagerIPhone* manager, MemoryLabel label);
// The manager created last and not yet released (null when there is none):
// what the scripts' screen and cursor calls reach.
ScreenManagerIPhone* GetScreenManagerIPhone();
