/*
 * Connects the platform's view controllers to the shell: it answers their status bar, screen edge
 * and orientation questions from the bundle, the player settings and the screen manager, and turns
 * rotations into calls on the app controller and the keyboard. Rotation handlers are installed on
 * a shared runtime class, from which the classes of the auto-rotating and pinned controllers
 * inherit. Each rotation has a start and a finish step, and view animations switched off by the
 * first are switched on again by the second. Listeners receive view and orientation events through
 * the notification center, with their observer tokens kept here until they are unregistered.
 */
#include "Classes/AppController/DazazViewControllers.h"
#include "Runtime/Shell/Keyboard.h"

#include "Runtime/Graphics/Texture/ScreenManager.h"
#include "Runtime/Misc/PlayerSettings.h"
#include <map>
#include <vector>

#include "Classes/AppController/DazazAppController.h"
#include "Classes/AppController/DazazView.h"
#include "Classes/AppController/OrientationSupport.h"
#include "platform/ios/NSBundle.h"
#include "platform/ios/NSNotificationCenter.h"
#include "platform/ios/ObjCRuntime.h"

extern bool gSystemVersionAtLeast8_0;

bool DazazViewControllerBase::StatusBarHiddenIn(const NSBundle& bundle)
{
    // A bundle without this key counts as hiding the status bar.
    return bundle.infoBool("UIStatusBarHidden", true);
}

int DazazViewControllerBase::StatusBarStyleIn(const NSBundle& bundle)
{
    const std::string name = bundle.infoString("UIStatusBarStyle");
    // Both black styles map to 1; any other name, or a missing one, gives 0.
    return name == "UIStatusBarStyleBlackOpaque" || name == "UIStatusBarStyleBlackTranslucent" ? 1 : 0;
}

unsigned DazazViewControllerBase::EdgesForDeferMode(int mode)
{
    // The setting's bits are the platform's edge bits.
    return unsigned(mode) & 0xFu;
}

bool DazazViewControllerBase::StatusBarHidden()
{
    // The bundle is read on the first call only, and the answer is kept for the life of the
    // process.
    static const bool hidden = StatusBarHiddenIn(NSBundle::mainBundle());
    return hidden;
}

int DazazViewControllerBase::StatusBarStyle()
{
    static const int style = StatusBarStyleIn(NSBundle::mainBundle());
    return style;
}

unsigned DazazViewControllerBase::preferredScreenEdgesDeferringSystemGestures() const
{
    const PlayerSettings* settings = GetPlayerSettingsPointer();
    if (settings == nullptr)
        return 0;
    // The bits are top 1, left 2, bottom 4 and right 8, so deferring at the top and bottom gives
    // 5. Without player settings no edge is deferred.
    unsigned mode = 0;
    mode |= settings->GetDeferSystemGesturesTop() ? 1u : 0u;
    mode |= settings->GetDeferSystemGesturesLeft() ? 2u : 0u;
    mode |= settings->GetDeferSystemGesturesBottom() ? 4u : 0u;
    mode |= settings->GetDeferSystemGesturesRight() ? 8u : 0u;
    return EdgesForDeferMode(int(mode));
}

bool DazazViewControllerBase::prefersHomeIndicatorAutoHidden() const
{
    const PlayerSettings* settings = GetPlayerSettingsPointer();
    return settings != nullptr && settings->GetHideHomeButton();
}

namespace
{
// Tokens are keyed by the listener's address, so a listener has to stay at the same place between
// registering and unregistering.
std::map<ViewControllerListener*, std::vector<UInt64>>& ListenerTokens()
{
    static std::map<ViewControllerListener*, std::vector<UInt64>> tokens;
    return tokens;
}
} // namespace

int RegisterViewControllerListener(ViewControllerListener& listener)
{
    typedef ViewControllerListener L;
    const struct
    {
        L::Handler L::*handler;
        const char* name;
    } rows[] = {
        {&L::viewWillLayoutSubviews, "kDazazViewWillLayoutSubviews"},
        {&L::viewDidLayoutSubviews, "kDazazViewDidLayoutSubviews"},
        {&L::viewWillDisappear, "kDazazViewWillDisappear"},
        {&L::viewDidDisappear, "kDazazViewDidDisappear"},
        {&L::viewWillAppear, "kDazazViewWillAppear"},
        {&L::viewDidAppear, "kDazazViewDidAppear"},
        {&L::interfaceWillChangeOrientation, "kDazazInterfaceWillChangeOrientation"},
        {&L::interfaceDidChangeOrientation, "kDazazInterfaceDidChangeOrientation"},
    };
    // Registering the same listener again appends to its existing list, and the returned number
    // counts the tokens of all its registrations.
    std::vector<UInt64>& tokens = ListenerTokens()[&listener];
    for (const auto& row : rows)
        if (listener.*row.handler)
        {
            // The member pointer is copied for the lambda because the rows are gone once this
            // function returns. The listener itself is captured by reference and must therefore
            // outlive its registration. Handlers that are empty at this moment get no observer, so
            // setting one later has no effect by itself.
            L::Handler L::*handler = row.handler;
            tokens.push_back(
                NSNotificationCenter::defaultCenter().addObserver(row.name, nullptr,
                                                                  [&listener, handler](const NSNotification& n)
                                                                  {
                                                                      // Checked again on delivery, so a handler that was
                                                                      // cleared after registration is skipped.
                                                                      if (listener.*handler)
                                                                          (listener.*handler)(n);
                                                                  }));
        }
    return int(tokens.size());
}

void UnregisterViewControllerListener(ViewControllerListener& listener)
{
    auto found = ListenerTokens().find(&listener);
    if (found == ListenerTokens().end())
        return;
    // The observers are removed before the map entry is erased, since the entry holds their
    // tokens. A listener that was never registered has already returned above.
    for (UInt64 token : found->second)
        NSNotificationCenter::defaultCenter().removeObserver(token);
    ListenerTokens().erase(found);
}

namespace
{
bool UseOSAutorotation()
{
    const PlayerSettings* settings = GetPlayerSettingsPointer();
    return settings != nullptr && settings->GetUseOSAutorotation();
}

void PostOrientationNotification(const char* name)
{
    // The notification's object is the current root controller, or null when there is no app
    // controller.
    DazazAppController* app = GetAppController();
    NSNotificationCenter::defaultCenter().postNotification(name, app != nullptr ? app->rootViewController() : nullptr);
}
// The base's rotation handlers; each ends with the platform controller's own.
void BaseWillRotate(UIViewController* self, UIInterfaceOrientation to, double duration)
{
    // Unless the system handles autorotation, animations stay off from here until BaseDidRotate
    // turns them back on.
    UIView::setAnimationsEnabled(UseOSAutorotation());
    if (DazazAppController* app = GetAppController())
        app->interfaceWillChangeOrientationTo(int(to) > 4 ? 1 : int(to));
    KeyboardDelegate::StartReorientation();
    PostOrientationNotification("kDazazInterfaceWillChangeOrientation");
    // Sent to the platform class and not to the object's own class, whose lookup would find this
    // handler again and recurse without end.
    ObjCSend<void>(UIViewController::RuntimeClass(), UIViewController::kWillRotateSelector, self, to, duration);
}

void BaseDidRotate(UIViewController* self, UIInterfaceOrientation from)
{
    // Layout is forced before the app controller hears that the rotation is over. An engine view
    // laid out here has by then noticed its new size and marked its surface, which is the mark
    // DazazView::didRotate looks at.
    if (UIView* own = self->view())
    {
        own->setNeedsLayout();
        own->layoutIfNeeded();
    }
    if (DazazAppController* app = GetAppController())
        app->interfaceDidChangeOrientationFrom(int(from) > 4 ? 1 : int(from));
    KeyboardDelegate::FinishReorientation();
    UIView::setAnimationsEnabled(true);
    PostOrientationNotification("kDazazInterfaceDidChangeOrientation");
    ObjCSend<void>(UIViewController::RuntimeClass(), UIViewController::kDidRotateSelector, self, from);
}

void BaseWillTransition(UIViewController* self, CGSize size, UIViewControllerTransitionCoordinator* coordinator)
{
    // The system passes a size but no orientation here, so the next one is worked out by applying
    // the coordinator's transform to the current one.
    const int current = self->interfaceOrientation() > 4 ? 1 : int(self->interfaceOrientation());
    const CGAffineTransform none{0, 0, 0, 0, 0, 0};
    const int next = OrientationAfterTransform(current, coordinator != nullptr ? coordinator->targetTransform() : none);
    // Bit n of the mask stands for orientation n, so a next orientation of 3 tests the value 8.
    // When the controller does not support the result, nothing in the shell is told and only the
    // platform's own handler runs.
    if ((self->supportedInterfaceOrientations() & (1u << (next > 4 ? 1 : next))) != 0)
    {
        UIView::setAnimationsEnabled(UseOSAutorotation());
        KeyboardDelegate::StartReorientation();
        if (DazazAppController* controller = GetAppController())
            controller->interfaceWillChangeOrientationTo(next);
        // The finish step runs alongside the transition's animation, after this function may have
        // returned, so the old orientation is captured by value. Unlike the older pair of
        // handlers, this one does not itself post the orientation notifications.
        if (coordinator != nullptr)
            coordinator->animateAlongsideTransition(
                [self, current]
                {
                    self->view()->setNeedsLayout();
                    if (DazazAppController* app = GetAppController())
                        app->interfaceDidChangeOrientationFrom(current);
                    KeyboardDelegate::FinishReorientation();
                    UIView::setAnimationsEnabled(true);
                });
    }
    ObjCSend<void>(UIViewController::RuntimeClass(), UIViewController::kViewWillTransitionSelector, self, size,
                   coordinator);
}
} // namespace

void AddViewControllerRotationHandling(ObjCClass* cls, UIViewController::WillRotateImp* willRotate,
                                       UIViewController::DidRotateImp* didRotate,
                                       UIViewController::WillTransitionImp* willTransition)
{
    // From system 8.0 on, the transition handler replaces the older pair, and installing both
    // could handle one rotation twice. A caller that passes no transition handler gets the pair on
    // every system version, so those two must then be valid.
    if (willTransition != nullptr && gSystemVersionAtLeast8_0)
    {
        ObjCSetKnownInstanceMethod(cls, UIViewController::kViewWillTransitionSelector, ObjCImp(willTransition));
        return;
    }
    ObjCSetKnownInstanceMethod(cls, UIViewController::kWillRotateSelector, ObjCImp(willRotate));
    ObjCSetKnownInstanceMethod(cls, UIViewController::kDidRotateSelector, ObjCImp(didRotate));
}

ObjCClass* DazazViewControllerBase::RuntimeClass()
{
    static ObjCClass* const cls = ObjCRegisterClass("DazazViewControllerBase", UIViewController::RuntimeClass());
    return cls;
}

DazazViewControllerBase::DazazViewControllerBase()
{
    setRuntimeClass(RuntimeClass());
    // Runs for each controller made, but on the same class: the first call adds the overrides and
    // later ones put the same implementations in place again. Subclasses registered under this
    // class inherit them.
    AddViewControllerRotationHandling(RuntimeClass(), &BaseWillRotate, &BaseDidRotate, &BaseWillTransition);
}

DazazDefaultViewController::DazazDefaultViewController()
{
    static ObjCClass* const cls =
        ObjCRegisterClass("DazazDefaultViewController", DazazViewControllerBase::RuntimeClass());
    // The base constructor has already set its own runtime class, so this later call is the one
    // that counts.
    setRuntimeClass(cls);
}

unsigned DazazDefaultViewController::supportedInterfaceOrientations() const
{
    const ScreenManager* screen = GetScreenManager();
    if (screen == nullptr)
        return UIInterfaceOrientationMaskAll;
    // The engine's bit (o - 1) is the platform's bit o, the orientation
    // numbers being equal.
    unsigned mask = 0;
    // With orientations 1 and 3 allowed, the engine bits 1 and 4 are set and the result is 2 + 8 =
    // 10. If none is allowed the mask is 0, while a missing screen manager allows all.
    for (unsigned orientation = 1; orientation <= 4; ++orientation)
        if (screen->GetAllowedOrientation(1u << (orientation - 1)))
            mask |= 1u << orientation;
    return mask;
}

DazazPinnedViewController::DazazPinnedViewController(UIInterfaceOrientation orientation) : m_Pinned(orientation)
{
    static const char* const names[] = {"DazazPortraitOnlyViewController", "DazazPortraitUpsideDownOnlyViewController",
                                        "DazazLandscapeRightOnlyViewController",
                                        "DazazLandscapeLeftOnlyViewController"};
    // Names are indexed from orientation 1, so 3 picks the third entry, the landscape right one. A
    // value outside 1 to 4 would read past the table, so such a controller keeps the base's
    // runtime class.
    if (orientation >= 1 && orientation <= 4)
        setRuntimeClass(ObjCRegisterClass(names[orientation - 1], DazazViewControllerBase::RuntimeClass()));
    // Set at construction so that interfaceOrientation() reports the pinned value before any
    // rotation has taken place.
    setInterfaceOrientation(orientation);
}
