#pragma once

#include <vector>

#include "Runtime/core/Types.h"
#include "Runtime/core/object/InstanceID.h"

class LowerResBlitTexture;

// A display resolution: three int32 as scripts see them.
struct ScreenResolution
{
    SInt32 width;
    SInt32 height;
    SInt32 refreshRate;
};

// The engine's single screen object: the resolution a script requested until
// the frame applies it, the full-screen request, the allowed and requested
// orientations, cursor and focus flags and the lazily made display blit
// texture. The base answers platform-neutral defaults; the platform class
// supplies the size and carries requests out. Orientation codes: 1 portrait,
// 2 portrait upside down, 3 landscape left, 4 landscape right, 5 automatic;
// code c has the allowed-orientation bit 1 << (c - 1). Main thread only.
class ScreenManager
{
public:
    enum
    {
        kOrientationMaskPortrait = 1,
        kOrientationMaskPortraitUpsideDown = 2,
        kOrientationMaskLandscapeLeft = 4,
        kOrientationMaskLandscapeRight = 8
    };

    ScreenManager() = default;
    virtual ~ScreenManager();
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    // Stores the four values as the pending request (-1 = not requested).
    virtual void RequestResolution(SInt32 width, SInt32 height, SInt32 fullScreen, SInt32 refreshRate);
    // Applies the pending request, unset values taken from the current state;
    // false when nothing is requested. The request is consumed either way.
    virtual bool ApplyRequestedResolution();
    // The base cannot change the resolution.
    virtual bool SetResolutionImmediate(SInt32 width, SInt32 height, bool fullScreen, SInt32 refreshRate);
    virtual void BeginDisplayRender(int display) { (void)display; }
    virtual std::vector<ScreenResolution> GetResolutions() const { return {}; }
    virtual ScreenResolution GetCurrentResolutionCopy() const { return GetCurrentResolution(); }
    virtual ScreenResolution GetCurrentResolution() const { return {GetWidth(), GetHeight(), 0}; }
    virtual bool GetCursorVisible() const { return true; }
    virtual void SetCursorVisible(bool visible) { (void)visible; }
    virtual int GetCursorLockState() const { return 0; }
    virtual void SetCursorLockState(int state) { (void)state; }
    virtual bool GetOptionA() const { return true; }
    virtual void SetOptionA(bool value) { (void)value; }
    virtual int GetSleepTimeout() const { return -1; }
    virtual void SetSleepTimeout(int timeout) { (void)timeout; }
    virtual bool GetOptionB() const { return true; }
    virtual void SetOptionB(bool value) { (void)value; }
    virtual bool GetIsFocused() const { return m_Focused; }
    // Stores the flag and shows the cursor only while focused and not
    // locked; the cursor visibility asked for stays as it was.
    virtual void SetIsFocused(bool focused);
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    // Requests again what is in effect (the pending request where one
    // exists), so that the next frame applies it.
    virtual void RequestCurrentResolution();
    virtual float GetDPI() const { return 0.0f; }
    virtual bool GetIsFullscreen() const { return m_FullScreen; }
    virtual bool WantsStereo() const { return false; }
    virtual bool GetOptionC() const { return false; }
    virtual void SetRequestedOrientation(int orientation) { m_RequestedOrientation = orientation; }
    virtual int GetScreenOrientation() const { return m_ScreenOrientation; }
    virtual void SetScreenOrientation(int orientation) { m_ScreenOrientation = orientation; }
    // Sets or clears one bit of the allowed orientations.
    virtual void SetAllowedOrientation(UInt32 bit, bool enabled);
    virtual void PlatformHook() {}

    // Replaces only the full-screen value of the pending request.
    void RequestFullScreen(int fullScreen) { m_RequestedFullScreen = fullScreen; }
    int GetRequestedFullScreen() const { return m_RequestedFullScreen; }
    bool HasRequestedResolution() const;
    // When false, the cursor is unlocked too.
    void SetAllowCursorLock(bool allow);
    bool GetAllowCursorLock() const { return m_AllowCursorLock; }
    bool GetAllowedOrientation(UInt32 bit) const { return (m_AllowedOrientations & bit) != 0; }
    int GetRequestedOrientation() const { return m_RequestedOrientation; }
    // Made on first use and kept.
    LowerResBlitTexture* GetLowerResBlitTexture();

    // The player settings' four autorotation permissions.
    void ApplyAutorotationSettings();
    // The player settings' orientation (0 portrait, 1 portrait upside down,
    // 2 landscape right, 3 landscape left) as a requested orientation;
    // other values change nothing.
    void SetDefaultOrientation(int setting);

protected:
    // The pending request completed from the current state.
    void FillRequestFromCurrentState(SInt32& width, SInt32& height, bool& fullScreen, SInt32& refreshRate) const;

    SInt32 m_RequestedWidth = -1;
    SInt32 m_RequestedHeight = -1;
    SInt32 m_RequestedFullScreen = -1;
    SInt32 m_RequestedRefreshRate = -1;
    bool m_CursorVisible = true;
    bool m_AllowCursorLock = true;
    bool m_Focused = false;
    bool m_FullScreen = false;
    UInt32 m_AllowedOrientations = 0;
    int m_ScreenOrientation = 1;
    int m_RequestedOrientation = 0;
    InstanceID m_LowerResBlitTexture = 0;
};

// The global screen manager (null before the platform made one).
ScreenManager* GetScreenManager();
// For the platform's creation and release of the screen manager.
void SetScreenManager(ScreenManager* manager);
