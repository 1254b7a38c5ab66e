/*
 * Holds screen changes as a pending request in which -1 marks an unset value, and fills the gaps
 * from the current state when the request is applied or repeated. RequestResolution only stores;
 * ApplyRequestedResolution hands the completed values to the virtual SetResolutionImmediate and
 * then clears them. The remaining code keeps the cursor, orientation and blit texture state, and a
 * plain global pointer gives access to the manager.
 */
#include "Runtime/Graphics/Texture/ScreenManager.h"

#include "Runtime/Graphics/Texture/LowerResBlitTexture.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/object/TypeRegistry.h"

namespace ScreenManagerDetail
{
ScreenManager* gScreenManager = nullptr;
constexpr int kBlitTextureHideFlags = 61;
} // namespace ScreenManagerDetail

ScreenManager::~ScreenManager()
{
    // The blit texture is the manager's own; it goes with it.
    if (m_LowerResBlitTexture != kInstanceIDNone &&
        FindObjectFromInstanceID(m_LowerResBlitTexture, kFindObjectDontLoad) != nullptr)
        DestroyObjectByInstanceID(m_LowerResBlitTexture);
}

void ScreenManager::RequestResolution(SInt32 width, SInt32 height, SInt32 fullScreen, SInt32 refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullScreen = fullScreen;
    m_RequestedRefreshRate = refreshRate;
}

bool ScreenManager::HasRequestedResolution() const
{
    return m_RequestedWidth != -1 || m_RequestedHeight != -1 || m_RequestedFullScreen != -1 ||
           m_RequestedRefreshRate != -1;
}

void ScreenManager::FillRequestFromCurrentState(SInt32& width, SInt32& height, bool& fullScreen,
                                                SInt32& refreshRate) const
{
    // Each value is completed on its own: with only a width of 800 pending on a 1920x1080 screen,
    // the result is 800x1080.
    width = m_RequestedWidth != -1 ? m_RequestedWidth : GetWidth();
    height = m_RequestedHeight != -1 ? m_RequestedHeight : GetHeight();
    // A pending value other than 1 and -1 counts as windowed.
    fullScreen = m_RequestedFullScreen != -1 ? m_RequestedFullScreen == 1 : GetIsFullscreen();
    refreshRate = m_RequestedRefreshRate != -1 ? m_RequestedRefreshRate : GetCurrentResolution().refreshRate;
}

bool ScreenManager::ApplyRequestedResolution()
{
    if (!HasRequestedResolution())
        return false;
    SInt32 width, height, refreshRate;
    bool fullScreen;
    FillRequestFromCurrentState(width, height, fullScreen, refreshRate);
    SetResolutionImmediate(width, height, fullScreen, refreshRate);
    // Cleared after the call, so a request stored while the resolution changes is dropped too. The
    // result of the call is not passed on: true means that a request was pending.
    m_RequestedWidth = m_RequestedHeight = m_RequestedFullScreen = m_RequestedRefreshRate = -1;
    return true;
}

bool ScreenManager::SetResolutionImmediate(SInt32, SInt32, bool, SInt32)
{
    return false;
}

void ScreenManager::RequestCurrentResolution()
{
    SInt32 width, height, refreshRate;
    bool fullScreen;
    FillRequestFromCurrentState(width, height, fullScreen, refreshRate);
    RequestResolution(width, height, fullScreen ? 1 : 0, refreshRate);
}

void ScreenManager::SetIsFocused(bool focused)
{
    m_Focused = focused;
    // An override of SetCursorVisible may record what it shows in m_CursorVisible, so the value is
    // saved here and put back afterwards.
    const bool asked = m_CursorVisible;
    SetCursorVisible(GetCursorVisible() && GetCursorLockState() != 1);
    m_CursorVisible = asked;
}

void ScreenManager::SetAllowCursorLock(bool allow)
{
    m_AllowCursorLock = allow;
    if (!allow)
        SetCursorLockState(0);
}

void ScreenManager::SetAllowedOrientation(UInt32 bit, bool enabled)
{
    if (enabled)
        m_AllowedOrientations |= bit;
    else
        m_AllowedOrientations &= ~bit;
}

LowerResBlitTexture* ScreenManager::GetLowerResBlitTexture()
{
    // The texture is kept by instance id, not by pointer: if it has been destroyed meanwhile, the
    // lookup finds nothing and a new one is made.
    if (m_LowerResBlitTexture != kInstanceIDNone)
        if (Object* existing = FindObjectFromInstanceID(m_LowerResBlitTexture, kFindObjectDontLoad))
            return static_cast<LowerResBlitTexture*>(existing);
    Object* created = Object::CreateByType(TypeOf<LowerResBlitTexture>(), kInstanceIDNone, kMemBaseObject);
    if (created == nullptr)
        return nullptr;
    created->Reset();
    created->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    created->SetHideFlags(ScreenManagerDetail::kBlitTextureHideFlags);
    m_LowerResBlitTexture = created->GetInstanceID();
    return static_cast<LowerResBlitTexture*>(created);
}

void ScreenManager::ApplyAutorotationSettings()
{
    const PlayerSettings* settings = GetPlayerSettingsPointer();
    if (settings == nullptr)
        return;
    // The settings' orientation indices 0 to 3, in their order.
    SetAllowedOrientation(kOrientationMaskPortrait, settings->IsOrientationAllowed(0));
    SetAllowedOrientation(kOrientationMaskPortraitUpsideDown, settings->IsOrientationAllowed(1));
    // Indices 2 and 3 run against the bit order: 2 is landscape right (bit 8), 3 is landscape left
    // (bit 4).
    SetAllowedOrientation(kOrientationMaskLandscapeRight, settings->IsOrientationAllowed(2));
    SetAllowedOrientation(kOrientationMaskLandscapeLeft, settings->IsOrientationAllowed(3));
}

void ScreenManager::SetDefaultOrientation(int setting)
{
    // Indexed by setting, giving orientation codes; setting 2 becomes code 4 and setting 3 becomes
    // code 3.
    static const int kRequested[4] = {1, 2, 4, 3};
    if (setting >= 0 && setting <= 3)
        SetRequestedOrientation(kRequested[setting]);
}

ScreenManager* GetScreenManager()
{
    return ScreenManagerDetail::gScreenManager;
}

void SetScreenManager(ScreenManager* manager)
{
    // Only the pointer is replaced; the previous manager is not deleted here.
    ScreenManagerDetail::gScreenManager = manager;
}
