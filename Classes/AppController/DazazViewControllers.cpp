#include "Classes/AppController/DazazViewControllers.h"

#include "Runtime/Misc/PlayerSettings.h"
#include "platform/ios/NSBundle.h"

bool DazazViewControllerBase::StatusBarHiddenIn(const NSBundle& bundle)
{
    return bundle.infoBool("UIStatusBarHidden", true);
}

int DazazViewControllerBase::StatusBarStyleIn(const NSBundle& bundle)
{
    const std::string name = bundle.infoString("UIStatusBarStyle");
    return name == "UIStatusBarStyleBlackOpaque" || name == "UIStatusBarStyleBlackTranslucent" ? 1 : 0;
}

unsigned DazazViewControllerBase::EdgesForDeferMode(int mode)
{
    // The setting's bits are the platform's edge bits.
    return unsigned(mode) & 0xFu;
}

bool DazazViewControllerBase::prefersStatusBarHidden()
{
    static const bool hidden = StatusBarHiddenIn(NSBundle::mainBundle());
    return hidden;
}

int DazazViewControllerBase::preferredStatusBarStyle()
{
    static const int style = StatusBarStyleIn(NSBundle::mainBundle());
    return style;
}

unsigned DazazViewControllerBase::preferredScreenEdgesDeferringSystemGestures()
{
    const PlayerSettings* settings = GetPlayerSettingsPointer();
    if (settings == nullptr)
        return 0;
    unsigned mode = 0;
    mode |= settings->GetDeferSystemGesturesTop() ? 1u : 0u;
    mode |= settings->GetDeferSystemGesturesLeft() ? 2u : 0u;
    mode |= settings->GetDeferSystemGesturesBottom() ? 4u : 0u;
    mode |= settings->GetDeferSystemGesturesRight() ? 8u : 0u;
    return EdgesForDeferMode(int(mode));
}

bool DazazViewControllerBase::prefersHomeIndicatorAutoHidden()
{
    const PlayerSettings* settings = GetPlayerSettingsPointer();
    return settings != nullptr && settings->GetHideHomeButton();
}
