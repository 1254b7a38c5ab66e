/*
 * Decides whether the interface may turn to the recorded device orientation, tells the root
 * controller about the turn, and keeps the links between presenting and presented controllers.
 * setDeviceOrientation only records a value; it takes effect when
 * attemptRotationToDeviceOrientation runs, where the topmost presented controller gives the mask,
 * the application's delegate may veto, and the root controller changes. Rotation callbacks travel
 * as messages through the controller's runtime class, not as C++ virtual calls. The status bar,
 * screen edge and home indicator updates hand the controller's preferences to the application when
 * it is the key window's root.
 */
#include "platform/ios/UIViewController.h"

#include <atomic>
#include <cmath>
#include <utility>

#include "Runtime/core/log/LogMessage.h"
#include "platform/ios/NSNotificationCenter.h"
#include "platform/ios/ObjCRuntime.h"
#include "platform/ios/UIApplication.h"
#include "platform/ios/UIScreen.h"
#include "platform/ios/UIWindow.h"

namespace
{
UIInterfaceOrientation s_DeviceOrientation = UIInterfaceOrientationPortrait;
std::atomic<int> s_AttemptRotationCount{0};
bool s_UsesSizeTransitions = true;

double OrientationAngle(UIInterfaceOrientation orientation)
{
    const double pi = 3.14159265358979323846;
    switch (orientation)
    {
    case UIInterfaceOrientationPortraitUpsideDown:
        return pi;
    case UIInterfaceOrientationLandscapeRight:
        return pi / 2;
    case UIInterfaceOrientationLandscapeLeft:
        return -pi / 2;
    default:
        return 0;
    }
}

// The rotation that turns the interface from one orientation to the other.
CGAffineTransform RotationBetween(UIInterfaceOrientation from, UIInterfaceOrientation to)
{
    // Portrait to landscape right is pi/2 - 0, which gives about a = 0, b = 1, c = -1, d = 0.
    // Unknown counts as angle 0, like portrait.
    const double angle = OrientationAngle(to) - OrientationAngle(from);
    CGAffineTransform t;
    t.a = std::cos(angle);
    t.b = std::sin(angle);
    t.c = -t.b;
    t.d = t.a;
    return t;
}

bool IsLandscape(UIInterfaceOrientation orientation)
{
    return orientation == UIInterfaceOrientationLandscapeLeft || orientation == UIInterfaceOrientationLandscapeRight;
}
} // namespace

void UIViewControllerTransitionCoordinator::completeTransition()
{
    std::vector<std::function<void()>> completions;
    // The list is emptied before anything runs, so each block runs once, and a block that
    // registers another does not disturb the loop; the new one waits for the next call. Empty
    // functions are skipped, as calling one would throw.
    completions.swap(m_Completions);
    for (std::function<void()>& completion : completions)
        if (completion)
            completion();
}

void UIViewController::setUsesSizeTransitions(bool uses)
{
    s_UsesSizeTransitions = uses;
}

void UIViewController::presentViewController(UIViewController* controller)
{
    // A controller presents one other at a time; a second request is ignored until the first is
    // dismissed.
    if (controller == nullptr || controller == this || m_Presented != nullptr)
        return;
    m_Presented = controller;
    controller->m_Presenting = this;
}

// A controller that presents another dismisses that one; otherwise it dismisses itself through its
// presenter. With A presenting B and B presenting C, the first call on B removes C and the second
// removes B.
void UIViewController::dismissViewController()
{
    // Either side may dismiss: the presenter's presented controller goes.
    UIViewController* presenter = m_Presented != nullptr ? this : m_Presenting;
    if (presenter == nullptr || presenter->m_Presented == nullptr)
        return;
    UIViewController* dismissed = presenter->m_Presented;
    dismissed->m_Presenting = nullptr;
    presenter->m_Presented = nullptr;
    // Last: the delegate may let the dismissed controller go.
    if (UIViewControllerTransitioningDelegate* delegate = dismissed->m_TransitioningDelegate)
        delegate->animationControllerForDismissedController(dismissed);
}

const char* const UIViewController::kViewWillTransitionSelector = "viewWillTransitionToSize:withTransitionCoordinator:";
const char* const UIViewController::kWillRotateSelector = "willRotateToInterfaceOrientation:duration:";
const char* const UIViewController::kDidRotateSelector = "didRotateFromInterfaceOrientation:";

namespace
{
// Empty bodies give the platform class an implementation for each rotation message, so a send
// finds one even where no subclass installs its own.
void PlatformWillTransition(UIViewController*, CGSize, UIViewControllerTransitionCoordinator*) {}
void PlatformWillRotate(UIViewController*, UIInterfaceOrientation, double) {}
void PlatformDidRotate(UIViewController*, UIInterfaceOrientation) {}
} // namespace

ObjCClass* UIViewController::RuntimeClass()
{
    // Built on the first call and kept for the process. The methods are added inside the
    // initialiser, so no caller gets the class without them.
    static ObjCClass* const cls = []
    {
        ObjCClass* made = ObjCRegisterClass("UIViewController", nullptr);
        made->addInstanceMethod(kViewWillTransitionSelector, ObjCImp(&PlatformWillTransition),
                                "v40@0:8{CGSize=dd}16@32");
        made->addInstanceMethod(kWillRotateSelector, ObjCImp(&PlatformWillRotate), "v32@0:8q16d24");
        made->addInstanceMethod(kDidRotateSelector, ObjCImp(&PlatformDidRotate), "v24@0:8q16");
        return made;
    }();
    return cls;
}

void UIViewController::viewWillTransitionToSize(CGSize size, UIViewControllerTransitionCoordinator* coordinator)
{
    // The class to search is m_RuntimeClass and the receiver is this object, so a subclass changes
    // the response by installing a method on its runtime class, not by overriding this function.
    ObjCSend<void>(m_RuntimeClass, kViewWillTransitionSelector, this, size, coordinator);
}

void UIViewController::willRotateToInterfaceOrientation(UIInterfaceOrientation to, double duration)
{
    ObjCSend<void>(m_RuntimeClass, kWillRotateSelector, this, to, duration);
}

void UIViewController::didRotateFromInterfaceOrientation(UIInterfaceOrientation from)
{
    ObjCSend<void>(m_RuntimeClass, kDidRotateSelector, this, from);
}

UIViewController::UIViewController()
    : m_RuntimeClass(RuntimeClass()), m_Orientation(UIInterfaceOrientationPortrait),
      m_Self(std::make_shared<UIViewController*>(this))
{
    // The observer captures the shared cell, not the controller, so the cell stays valid for as
    // long as the callback exists, even after the controller is destroyed.
    std::shared_ptr<UIViewController*> self = m_Self;
    m_MemoryWarningObserver =
        NSNotificationCenter::defaultCenter().addObserver("UIApplicationDidReceiveMemoryWarningNotification", nullptr,
                                                          [self](const NSNotification&)
                                                          {
                                                              if (*self != nullptr)
                                                                  (*self)->didReceiveMemoryWarning();
                                                          });
}

UIViewController::~UIViewController()
{
    *m_Self = nullptr;
    NSNotificationCenter::defaultCenter().removeObserver(m_MemoryWarningObserver);
    // Neither side of a presentation keeps a pointer to a controller gone.
    if (m_Presented != nullptr)
        m_Presented->m_Presenting = nullptr;
    // Destruction only cuts the links; unlike dismissViewController, it tells no transitioning
    // delegate.
    if (m_Presenting != nullptr && m_Presenting->m_Presented == this)
        m_Presenting->m_Presented = nullptr;
}

UIView* UIViewController::view()
{
    if (!m_View)
    {
        // An override of loadView must not call view(), which would enter here again while m_View
        // is still null. viewDidLoad may, since the view is set by then.
        loadView();
        viewDidLoad();
    }
    return m_View.get();
}

void UIViewController::setView(UIView* view)
{
    // The previous view is deleted here. Null leaves none, so the next view() call loads a new one
    // and runs viewDidLoad again.
    m_View.reset(view);
}

void UIViewController::loadView()
{
    m_View.reset(new UIView(UIScreen::mainScreen().bounds()));
}

void UIViewController::setDeviceOrientation(UIInterfaceOrientation orientation)
{
    s_DeviceOrientation = orientation;
}

void UIViewController::attemptRotationToDeviceOrientation()
{
    // Counts every request, including those that end in no rotation.
    ++s_AttemptRotationCount;
    UIWindow* window = UIApplication::sharedApplication().keyWindow();
    UIViewController* root = window ? window->rootViewController() : nullptr;
    if (root == nullptr)
        return;
    // A controller presented over the root (over all others, the last one)
    // is the one asked, as the platform asks the full-screen controller on
    // top; the root still takes the rotation.
    const UIViewController* asked = root;
    while (asked->presentedViewController() != nullptr)
        asked = asked->presentedViewController();
    if (!asked->shouldAutorotate())
        return;
    const unsigned rootMask = asked->supportedInterfaceOrientations();
    // Orientation n is bit 1 << n: landscape left, 4, tests 0x10. Unknown tests bit 1, which the
    // full mask 0x1E lacks, so it is refused by default.
    if ((rootMask & (1u << s_DeviceOrientation)) == 0)
        return;
    const UIInterfaceOrientation from = root->interfaceOrientation(), to = s_DeviceOrientation;
    // Already turned: returns before the application's delegate is asked.
    if (from == to)
        return;
    // The application has the last word on what its window may take: the
    // rotation needs an orientation both it and the root controller allow.
    UIApplication& app = UIApplication::sharedApplication();
    const unsigned appMask = app.delegate() != nullptr
                                 ? app.delegate()->applicationSupportedInterfaceOrientationsForWindow(app, window)
                                 : unsigned(UIInterfaceOrientationMaskAll);
    // Tells a conflict from a plain refusal. A controller mask of 0x02 against an application mask
    // of 0x18 shares nothing and is reported; 0x1E against 0x02 shares portrait, so a landscape
    // request just stops at the next test without a message.
    if ((appMask & rootMask & UIInterfaceOrientationMaskAll) == 0)
    {
        // The platform stops the application here; this host refuses the
        // rotation and says so, once for the root controller.
        if (!std::exchange(root->m_ReportedNoCommonOrientation, true))
            ErrorString("Supported orientations has no common orientation with the application, and the root view "
                        "controller's shouldAutorotate is returning YES: the rotation is refused (not repeated)");
        return;
    }
    if ((appMask & (1u << to)) == 0)
        return;
    if (s_UsesSizeTransitions)
    {
        // The screen's bounds do not turn with the interface, so they serve as the portrait size:
        // 375 x 667 is announced as 667 x 375 for landscape.
        CGSize size = UIScreen::mainScreen().bounds().size;
        if (IsLandscape(to))
            size = CGSize{size.height, size.width};
        // Lives on the stack until this block ends, so a controller may add completions during the
        // callback but must not keep the pointer.
        UIViewControllerTransitionCoordinator coordinator;
        coordinator.setTargetTransform(RotationBetween(from, to));
        root->viewWillTransitionToSize(size, &coordinator);
        // Set between the two calls: the transition callback still reads the old
        // interfaceOrientation, while the completions read the new one.
        root->setInterfaceOrientation(to);
        coordinator.completeTransition();
        return;
    }
    // The older pair keeps the same order: the first callback gets the new orientation while the
    // old one is still set, the second gets the old one after the change. The duration is 0, as
    // nothing animates.
    root->willRotateToInterfaceOrientation(to, 0);
    root->setInterfaceOrientation(to);
    root->didRotateFromInterfaceOrientation(from);
}

int UIViewController::attemptRotationCount()
{
    return s_AttemptRotationCount.load();
}

namespace
{
// Only the key window's root decides what the system shows.
bool IsKeyWindowRoot(const UIViewController* controller)
{
    // With no key window the answer is false, so the three updates below do nothing; the same
    // holds for a controller that is merely presented over the root.
    const UIWindow* key = UIApplication::sharedApplication().keyWindow();
    return key != nullptr && key->rootViewController() == controller;
}
} // namespace

void UIViewController::setNeedsStatusBarAppearanceUpdate()
{
    if (!IsKeyWindowRoot(this))
        return;
    UIApplication& application = UIApplication::sharedApplication();
    // The preferences are virtual and read afresh on each call, so a subclass whose answer changes
    // has to call this again for the application to learn of it.
    application.setStatusBarHidden(prefersStatusBarHidden());
    application.setStatusBarStyle(preferredStatusBarStyle());
}

void UIViewController::setNeedsUpdateOfScreenEdgesDeferringSystemGestures()
{
    if (IsKeyWindowRoot(this))
        UIApplication::sharedApplication().setDeferredSystemGestureEdges(preferredScreenEdgesDeferringSystemGestures());
}

void UIViewController::setNeedsUpdateOfHomeIndicatorAutoHidden()
{
    if (IsKeyWindowRoot(this))
        UIApplication::sharedApplication().setHomeIndicatorAutoHidden(prefersHomeIndicatorAutoHidden());
}
