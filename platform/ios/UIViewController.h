#pragma once

#include <functional>
#include <memory>

#include "platform/ios/UIView.h"

// Interface orientations in the platform's numbering; a mask bit is
// 1 << orientation.
enum UIInterfaceOrientation
{
    UIInterfaceOrientationUnknown = 0,
    UIInterfaceOrientationPortrait = 1,
    UIInterfaceOrientationPortraitUpsideDown = 2,
    UIInterfaceOrientationLandscapeRight = 3,
    UIInterfaceOrientationLandscapeLeft = 4
};

enum UIInterfaceOrientationMask
{
    UIInterfaceOrientationMaskPortrait = 1 << UIInterfaceOrientationPortrait,
    UIInterfaceOrientationMaskPortraitUpsideDown = 1 << UIInterfaceOrientationPortraitUpsideDown,
    UIInterfaceOrientationMaskLandscapeRight = 1 << UIInterfaceOrientationLandscapeRight,
    UIInterfaceOrientationMaskLandscapeLeft = 1 << UIInterfaceOrientationLandscapeLeft,
    UIInterfaceOrientationMaskAll = 0x1E
};

// Owns its view (made by loadView on first access). The interface
// orientation follows the device only through rotation requests: the shell
// or a test sets it, and attemptRotationToDeviceOrientation asks the key
// window's root controller to re-check it against its supported mask.
class UIViewController
{
public:
    UIViewController();
    virtual ~UIViewController();
    UIViewController(const UIViewController&) = delete;
    UIViewController& operator=(const UIViewController&) = delete;

    UIView* view();
    bool isViewLoaded() const { return m_View != nullptr; }
    // Takes ownership of view.
    void setView(UIView* view);

    virtual unsigned supportedInterfaceOrientations() const { return UIInterfaceOrientationMaskAll; }
    virtual bool shouldAutorotate() const { return true; }

    UIInterfaceOrientation interfaceOrientation() const { return m_Orientation; }
    void setInterfaceOrientation(UIInterfaceOrientation orientation) { m_Orientation = orientation; }

    // The device orientation the stand-in rotates to on request.
    static void setDeviceOrientation(UIInterfaceOrientation orientation);
    static UIInterfaceOrientation deviceOrientation();
    // Re-checks the key window's root controller: when it may rotate and
    // supports the device orientation, its interface orientation becomes
    // that one. Counts the calls (tests read the count).
    static void attemptRotationToDeviceOrientation();
    static int attemptRotationCount();

protected:
    // Makes the default view: the main screen's bounds.
    virtual void loadView();

private:
    std::unique_ptr<UIView> m_View;
    UIInterfaceOrientation m_Orientation;
};
