#pragma once

#include <functional>

#include "platform/ios/UIViewController.h"

struct NSNotification;
class ObjCClass;

class NSBundle;

// The root view controllers the shell switches between: one that rotates
// with the device within the enabled orientations, and one pinned to each
// interface orientation (1 portrait, 2 portrait upside down, 3 landscape
// right, 4 landscape left).
// What every root controller answers the platform about the status bar,
// the home indicator and the screen edges whose system gestures wait.
class DazazViewControllerBase : public UIViewController
{
public:
    // Info.plist "UIStatusBarHidden"; hidden when the key is absent. Read once.
    static bool StatusBarHidden();
    // 1 (light content) for the two black styles of "UIStatusBarStyle", else 0. Read once.
    static int StatusBarStyle();
    // The platform asks the root controller for these.
    bool prefersStatusBarHidden() const override { return StatusBarHidden(); }
    int preferredStatusBarStyle() const override { return StatusBarStyle(); }
    // The player setting "deferSystemGesturesMode" as edges: 1 top, 2 left,
    // 4 bottom, 8 right.
    unsigned preferredScreenEdgesDeferringSystemGestures() const override;
    // The player setting "hideHomeButton".
    bool prefersHomeIndicatorAutoHidden() const override;

    // Installs the base's rotation handlers into its runtime class, so
    // every instance and subclass answers with them: a size transition that
    // turns the interface to a supported orientation tells the application
    // controller before and, when the transition completes, after; the older
    // rotation pair makes the same calls around the turn and posts the
    // interface orientation notifications.
    DazazViewControllerBase();
    static ObjCClass* RuntimeClass();

    // The answers above for a given bundle and setting.
    static bool StatusBarHiddenIn(const NSBundle& bundle);
    static int StatusBarStyleIn(const NSBundle& bundle);
    static unsigned EdgesForDeferMode(int deferSystemGesturesMode);
};

class DazazDefaultViewController : public DazazViewControllerBase
{
public:
    DazazDefaultViewController();
    // The orientations the engine's screen manager allows for auto-rotation
    // (all four before it exists).
    unsigned supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return true; }
};

class DazazPinnedViewController : public DazazViewControllerBase
{
public:
    explicit DazazPinnedViewController(UIInterfaceOrientation orientation);
    unsigned supportedInterfaceOrientations() const override { return 1u << m_Pinned; }
    bool shouldAutorotate() const override { return false; }

private:
    UIInterfaceOrientation m_Pinned;
};

class DazazPortraitOnlyViewController : public DazazPinnedViewController
{
public:
    DazazPortraitOnlyViewController() : DazazPinnedViewController(UIInterfaceOrientationPortrait) {}
};
class DazazPortraitUpsideDownOnlyViewController : public DazazPinnedViewController
{
public:
    DazazPortraitUpsideDownOnlyViewController() : DazazPinnedViewController(UIInterfaceOrientationPortraitUpsideDown) {}
};
class DazazLandscapeRightOnlyViewController : public DazazPinnedViewController
{
public:
    DazazLandscapeRightOnlyViewController() : DazazPinnedViewController(UIInterfaceOrientationLandscapeRight) {}
};
class DazazLandscapeLeftOnlyViewController : public DazazPinnedViewController
{
public:
    DazazLandscapeLeftOnlyViewController() : DazazPinnedViewController(UIInterfaceOrientationLandscapeLeft) {}
};

// Installs rotation handlers into a controller class: on systems 8.0 and
// later only willTransition (when given), else the older pair. Installing
// the same handlers again only replaces them.
void AddViewControllerRotationHandling(ObjCClass* cls, UIViewController::WillRotateImp* willRotate,
                                       UIViewController::DidRotateImp* didRotate,
                                       UIViewController::WillTransitionImp* willTransition);

// An object following the root view's layout, appearance and orientation
// notifications (posted under "kDazazViewWillLayoutSubviews", ...,
// "kDazazInterfaceDidChangeOrientation"): each handler it sets is
// registered for its notification alone. Main thread.
struct ViewControllerListener
{
    typedef std::function<void(const NSNotification&)> Handler;
    Handler viewWillLayoutSubviews, viewDidLayoutSubviews;
    Handler viewWillDisappear, viewDidDisappear;
    Handler viewWillAppear, viewDidAppear;
    Handler interfaceWillChangeOrientation, interfaceDidChangeOrientation;
};
// Answers how many notifications the listener now observes.
int RegisterViewControllerListener(ViewControllerListener& listener);
// Stops every observation of the listener.
void UnregisterViewControllerListener(ViewControllerListener& listener);
