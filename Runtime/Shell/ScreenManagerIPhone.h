#pragma once

#include "Runtime/Graphics/Texture/ScreenManager.h"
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

// The screen manager of the app shell. The engine does not own the window
// here: it records resolution and orientation requests that the shell
// carries out, and answers sizes and orientation from the screen state; the
// pending requests, focus, full-screen and orientation members are the
// engine base's. Main thread.
class ScreenManagerIPhone : public ScreenManager
{
public:
    // The app covers the screen and has focus from the start; every
    // orientation is allowed until the player settings say otherwise.
    ScreenManagerIPhone();

    // Stores the request, then records it as the requested size for the
    // shell, fitted to the pending requested orientation, else the current
    // one.
    void RequestResolution(SInt32 width, SInt32 height, SInt32 fullScreen, SInt32 refreshRate) override;
    // The shell resizes; nothing to do here.
    bool SetResolutionImmediate(SInt32, SInt32, bool, SInt32) override { return true; }
    ScreenResolution GetCurrentResolution() const override;

    // 15 while the idle timer runs, -1 (never sleep) while it is disabled.
    int GetSleepTimeout() const override;
    // -1 disables the idle timer; any other value enables it.
    void SetSleepTimeout(int timeout) override;

    int GetWidth() const override;
    int GetHeight() const override;
    float GetDPI() const override;

    void SetRequestedOrientation(int orientation) override;
    int GetScreenOrientation() const override;
    // Not used on this platform: says so and changes nothing.
    void SetScreenOrientation(int orientation) override;
    // Then asks the view controllers to re-evaluate the interface orientation.
    void SetAllowedOrientation(UInt32 bit, bool enabled) override;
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

// Makes the platform screen manager the global one; the release deletes it
// and clears the global when it is the global one.
ScreenManagerIPhone* CreateScreenManagerIPhone(MemoryLabel label);
void ReleaseScreenManagerIPhone(ScreenManagerIPhone* manager, MemoryLabel label);
