#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ios/UIView.h"

class ObjCClass;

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

// What a size transition tells its controller: the rotation it applies
// and the blocks to run when it completes (the stand-in completes at once
// after the controller's transition call).
class UIViewControllerTransitionCoordinator
{
public:
    CGAffineTransform targetTransform() const { return m_Transform; }
    void setTargetTransform(const CGAffineTransform& transform) { m_Transform = transform; }
    // No alongside animation on this host: only the completion is kept.
    void animateAlongsideTransition(std::function<void()> completion)
    {
        m_Completions.push_back(std::move(completion));
    }
    void completeTransition();

private:
    CGAffineTransform m_Transform;
    std::vector<std::function<void()>> m_Completions;
};

class UIViewController;

// What a presented controller's transitioning delegate hears: a dismissal
// asks it for the animation (null: the platform's own).
class UIViewControllerTransitioningDelegate
{
public:
    virtual void* animationControllerForDismissedController(UIViewController* dismissed) = 0;

protected:
    ~UIViewControllerTransitioningDelegate() = default;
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
    // What the status bar shows while this controller is the key window's
    // root: the platform asks when the root is set and when the controller
    // says its appearance changed.
    virtual bool prefersStatusBarHidden() const { return false; }
    virtual int preferredStatusBarStyle() const { return 0; }
    void setNeedsStatusBarAppearanceUpdate();
    // The same for the screen edges whose system gestures wait (1 top,
    // 2 left, 4 bottom, 8 right) and the home indicator.
    virtual unsigned preferredScreenEdgesDeferringSystemGestures() const { return 0; }
    virtual bool prefersHomeIndicatorAutoHidden() const { return false; }
    void setNeedsUpdateOfScreenEdgesDeferringSystemGestures();
    void setNeedsUpdateOfHomeIndicatorAutoHidden();

    // The rotation callbacks attemptRotationToDeviceOrientation makes: the
    // size transition with a coordinator (systems 8.0 and later), else the
    // older pair. Each is a message to the controller's runtime class, so an
    // implementation installed there (or on a superclass) is what runs; the
    // platform controller's own ones do nothing.
    void viewWillTransitionToSize(CGSize size, UIViewControllerTransitionCoordinator* coordinator);
    void willRotateToInterfaceOrientation(UIInterfaceOrientation to, double duration);
    void didRotateFromInterfaceOrientation(UIInterfaceOrientation from);
    static void setUsesSizeTransitions(bool uses);

    // Selectors of the rotation callbacks and the implementations' types.
    static const char* const kViewWillTransitionSelector;
    static const char* const kWillRotateSelector;
    static const char* const kDidRotateSelector;
    typedef void WillTransitionImp(UIViewController*, CGSize, UIViewControllerTransitionCoordinator*);
    typedef void WillRotateImp(UIViewController*, UIInterfaceOrientation, double);
    typedef void DidRotateImp(UIViewController*, UIInterfaceOrientation);
    // The platform controller's runtime class: what "super" calls reach.
    static ObjCClass* RuntimeClass();
    // The runtime class the controller's messages go to; subclasses set
    // their own at construction.
    ObjCClass* runtimeClass() const { return m_RuntimeClass; }
    void setRuntimeClass(ObjCClass* cls) { m_RuntimeClass = cls; }

    // Shows another controller over this one (not owned) until dismissed.
    void presentViewController(UIViewController* controller);
    void dismissViewController();
    UIViewController* presentedViewController() const { return m_Presented; }
    UIViewController* presentingViewController() const { return m_Presenting; }
    // Presentations and dismissals take no time on this host: a controller
    // is never caught being presented or dismissed.
    bool isBeingPresented() const { return false; }
    bool isBeingDismissed() const { return false; }
    // Not owned; told when this controller is dismissed.
    void setTransitioningDelegate(UIViewControllerTransitioningDelegate* delegate)
    {
        m_TransitioningDelegate = delegate;
    }

    UIInterfaceOrientation interfaceOrientation() const { return m_Orientation; }
    void setInterfaceOrientation(UIInterfaceOrientation orientation) { m_Orientation = orientation; }

    // The device orientation the stand-in rotates to on request.
    static void setDeviceOrientation(UIInterfaceOrientation orientation);
    // Re-checks the key window's root controller: when it (or the
    // controller presented over all others, while there is one) may rotate
    // and supports the device orientation, and the application's delegate
    // allows that orientation for the key window (it is asked whenever a
    // rotation would happen), its interface orientation becomes that one.
    // Counts the calls (tests read the count).
    static void attemptRotationToDeviceOrientation();
    static int attemptRotationCount();

    // Every controller hears the application's memory warning, as the
    // platform's do ("UIApplicationDidReceiveMemoryWarningNotification").
    // The platform controller's own keeps only a count (tests read it).
    virtual void didReceiveMemoryWarning() { ++m_MemoryWarnings; }
    int memoryWarningCount() const { return m_MemoryWarnings; }

protected:
    // Makes the default view: the main screen's bounds.
    virtual void loadView();
    // Runs once, right after the view is made.
    virtual void viewDidLoad() {}

private:
    std::unique_ptr<UIView> m_View;
    ObjCClass* m_RuntimeClass;
    UIInterfaceOrientation m_Orientation;
    UIViewController* m_Presented = nullptr;
    UIViewController* m_Presenting = nullptr;
    UIViewControllerTransitioningDelegate* m_TransitioningDelegate = nullptr;
    int m_MemoryWarnings = 0;
    // A rotation refused for want of an orientation the application shares
    // with this root controller has been reported.
    bool m_ReportedNoCommonOrientation = false;
    // The memory-warning observer and the cell it reaches this controller
    // through, cleared when the controller goes (a post already under way
    // then skips it).
    std::shared_ptr<UIViewController*> m_Self;
    uint64_t m_MemoryWarningObserver = 0;
};
