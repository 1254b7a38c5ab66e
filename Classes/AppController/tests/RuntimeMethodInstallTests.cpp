// Methods installed into the object runtime's class tables: the known-method
// installer, the views' layer class per graphics API, and the rotation
// handlers the view controllers run on a device turn.

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "Classes/AppController/DazazView.h"
#include "Classes/AppController/DazazViewControllers.h"
#include "Classes/AppController/FrameDriver.h"
#include "platform/ios/ObjCRuntime.h"
#include "platform/ios/UIScreen.h"
#include "platform/ios/UIViewController.h"
#include "platform/ios/UIWindow.h"
#include "tests/support/ChildExit.h"

// Classes are registered in the object runtime, methods are installed on them, and the tests check
// both which entries a class owns itself and which implementation a message reaches. The rotation
// tests make a controller the root of a key window, change the device orientation, request a turn
// and read back what the handlers logged. The system version flag, the device orientation and the
// size transition setting are shared by the whole process, so code that changes them sets them
// again before it ends.
extern bool gSystemVersionAtLeast8_0;

namespace runtime_method_install_tests
{
// Each of the three returns a different number, so the result of a send tells which implementation
// ran.
int First(void*)
{
    return 1;
}
int Second(void*)
{
    return 2;
}
int Third(void*)
{
    return 3;
}

TEST(ObjCSetKnownInstanceMethod, AnInheritedMethodGetsAnOwnOneAndAnOwnOneIsReplaced)
{
    // The base owns the method, one subclass only inherits it and the other has an entry of its
    // own for the same function. The installer must handle both subclasses without touching the
    // base.
    ObjCClass* base = ObjCRegisterClass("KnownMethodBase", nullptr);
    ObjCClass* inherits = ObjCRegisterClass("KnownMethodInherits", base);
    ObjCClass* defines = ObjCRegisterClass("KnownMethodDefines", base);
    base->addInstanceMethod("value", ObjCImp(&First), "i16@0:8");
    defines->addInstanceMethod("value", ObjCImp(&First), "i16@0:8");

    // The call passes no type string, so the new entry has to take "i16@0:8" from the inherited
    // method.
    ObjCSetKnownInstanceMethod(inherits, "value", ObjCImp(&Second));
    ASSERT_NE(nullptr, inherits->ownInstanceMethod("value"));
    EXPECT_EQ("i16@0:8", inherits->ownInstanceMethod("value")->types);
    EXPECT_EQ(2, ObjCSend<int>(inherits, "value", static_cast<void*>(nullptr)));
    EXPECT_EQ(1, ObjCSend<int>(base, "value", static_cast<void*>(nullptr))) << "the superclass keeps its own";

    // Third returns 3, a value not yet seen, so neither the old own entry (1) nor the one put on
    // the sibling class (2) could pass here.
    ObjCSetKnownInstanceMethod(defines, "value", ObjCImp(&Third));
    EXPECT_EQ(3, ObjCSend<int>(defines, "value", static_cast<void*>(nullptr)));
    EXPECT_EQ("i16@0:8", defines->ownInstanceMethod("value")->types);
    EXPECT_EQ(1, ObjCSend<int>(base, "value", static_cast<void*>(nullptr)));
}

TEST(ObjCSetKnownInstanceMethodDeathTest, AMethodTheClassDoesNotAnswerToIsAnInternalError)
{
    // Neither class is given a method called "missing", so the lookup fails along the whole
    // superclass chain. The death test runs its block in a child process, so pointing descriptor 1
    // at standard error there leaves the parent's output alone.
    ObjCClass* cls = ObjCRegisterClass("KnownMethodNone", ObjCRegisterClass("KnownMethodBase", nullptr));
    // The console is standard output; the death test reads standard error.
    EXPECT_DEATH(
        {
            test_support::WriteCoverageProfileOnAbort();
            dup2(2, 1);
            ObjCSetKnownInstanceMethod(cls, "missing", ObjCImp(&First));
        },
        "Internal error: m");
}

TEST(DazazRenderingView, TheLayerClassFollowsTheAPIAndIsReplacedOnAnotherCall)
{
    struct Case
    {
        int api;
        const char* layer; // null: none
    };
    // The order matters, as each call must undo the one before. After apiMetal the value 0 has to
    // give no layer class, not a leftover CAMetalLayer, and a later OpenGL ES value has to bring
    // CAEAGLLayer back. The last case stays installed after the loop.
    for (const Case c : {Case{apiOpenGLES2, "CAEAGLLayer"}, Case{apiMetal, "CAMetalLayer"}, Case{0, nullptr},
                         Case{apiOpenGLES3, "CAEAGLLayer"}, Case{7, nullptr}, Case{apiOpenGLES2, "CAEAGLLayer"}})
    {
        DazazRenderingView::InitializeForAPI(c.api);
        ObjCClass* layer = DazazRenderingView::layerClass();
        // Comparing names with "(none)" for null gives readable failures and avoids calling name()
        // on a null class.
        EXPECT_EQ(c.layer != nullptr ? std::string(c.layer) : std::string("(none)"),
                  layer != nullptr ? layer->name() : std::string("(none)"))
            << c.api;
        // One own class method, added once and then only replaced.
        const ObjCMethod* own = DazazRenderingView::RuntimeClass()->ownClassMethod("layerClass");
        ASSERT_NE(nullptr, own);
        EXPECT_EQ("#8@0:4", own->types);
        DazazView view(CGRectMake(0, 0, 10, 10));
        EXPECT_EQ(layer, view.viewLayerClass()) << "a view takes the installed class when it is made";
    }
    EXPECT_EQ(ObjCBundleClassNamed("/System/Library/Frameworks/QuartzCore.framework", "CAMetalLayer"),
              ObjCGetClass("CAMetalLayer"));
    // The same class name under another framework's path finds nothing, so the path counts in the
    // lookup.
    EXPECT_EQ(nullptr, ObjCBundleClassNamed("/System/Library/Frameworks/Other.framework", "CAMetalLayer"));
}

// The probe handlers are plain function pointers with no context argument, so they need a log they
// can reach without one.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}
void ProbeWillRotate(UIViewController*, UIInterfaceOrientation to, double)
{
    Calls().push_back("will rotate to " + std::to_string(int(to)));
}
void ProbeDidRotate(UIViewController*, UIInterfaceOrientation from)
{
    Calls().push_back("did rotate from " + std::to_string(int(from)));
}
void ProbeWillTransition(UIViewController*, CGSize size, UIViewControllerTransitionCoordinator* coordinator)
{
    Calls().push_back("transition to " + std::to_string(int(size.width)) +
                      (coordinator != nullptr ? " coordinated" : ""));
}

// A root controller of a probe class in a key window, turned from portrait
// to the platform's landscape right by the device.
std::vector<std::string> TurnTheDevice(const char* className, bool since8, bool withTransition)
{
    // The flag is changed only around the installation, which picks the handlers by it. What the
    // platform sends during the turn is chosen separately by setUsesSizeTransitions, and both
    // follow since8.
    const bool saved = gSystemVersionAtLeast8_0;
    gSystemVersionAtLeast8_0 = since8;
    ObjCClass* cls = ObjCRegisterClass(className, UIViewController::RuntimeClass());
    AddViewControllerRotationHandling(cls, &ProbeWillRotate, &ProbeDidRotate,
                                      withTransition ? &ProbeWillTransition : nullptr);
    gSystemVersionAtLeast8_0 = saved;

    // The log is shared by all turns, so entries from an earlier one must go first.
    Calls().clear();
    UIViewController controller;
    // The controller is a plain UIViewController; giving it the probe class is what makes messages
    // to it reach the probe handlers.
    controller.setRuntimeClass(cls);
    UIWindow window(UIScreen::mainScreen().bounds());
    window.setRootViewController(&controller);
    window.makeKeyAndVisible();
    UIViewController::setUsesSizeTransitions(since8);
    UIViewController::setDeviceOrientation(UIInterfaceOrientationLandscapeRight);
    UIViewController::attemptRotationToDeviceOrientation();
    // No rotation attempt follows this, so the device goes back to portrait without adding a
    // second turn to the log.
    UIViewController::setDeviceOrientation(UIInterfaceOrientationPortrait);
    UIViewController::setUsesSizeTransitions(true);
    window.setRootViewController(nullptr);
    // Returned by value, so the clear at the start of the next turn cannot change a result already
    // handed out.
    return Calls();
}

TEST(AddViewControllerRotationHandling, TheHandlersForTheSystemVersionAreWhatRunsOnATurn)
{
    // A turn to landscape swaps the sides, so the new width is the portrait height. On a 375 by
    // 667 screen the expected entry is "transition to 667 coordinated".
    const int width = int(UIScreen::mainScreen().bounds().size.height);
    // Landscape right is 3 and portrait is 1: the first handler gets the orientation being
    // entered, the second the one being left.
    EXPECT_EQ((std::vector<std::string>{"will rotate to 3", "did rotate from 1"}),
              TurnTheDevice("RotationProbeBefore8", false, true));
    // A transition handler was passed in, yet with the flag off it must not be installed.
    EXPECT_EQ(nullptr,
              ObjCGetClass("RotationProbeBefore8")->ownInstanceMethod(UIViewController::kViewWillTransitionSelector));

    EXPECT_EQ((std::vector<std::string>{"transition to " + std::to_string(width) + " coordinated"}),
              TurnTheDevice("RotationProbeSince8", true, true));
    ObjCClass* since8 = ObjCGetClass("RotationProbeSince8");
    // The reverse case: the older pair was passed too but is left out, so one turn is not handled
    // twice.
    EXPECT_EQ(nullptr, since8->ownInstanceMethod(UIViewController::kWillRotateSelector));
    EXPECT_EQ(nullptr, since8->ownInstanceMethod(UIViewController::kDidRotateSelector));

    // Without a transition handler a newer system gets the older pair.
    TurnTheDevice("RotationProbeSince8NoTransition", true, false);
    // The logged calls are ignored for this class; only its method table is checked.
    ObjCClass* noTransition = ObjCGetClass("RotationProbeSince8NoTransition");
    EXPECT_NE(nullptr, noTransition->ownInstanceMethod(UIViewController::kWillRotateSelector));
    EXPECT_EQ(nullptr, noTransition->ownInstanceMethod(UIViewController::kViewWillTransitionSelector));
}

TEST(AddViewControllerRotationHandling, TheBaseControllersHandlersRunForItsSubclasses)
{
    const bool saved = gSystemVersionAtLeast8_0;
    gSystemVersionAtLeast8_0 = false;
    // Constructing the controller installs the handlers, so the flag needs to be off just for this
    // line.
    DazazDefaultViewController rotating;
    gSystemVersionAtLeast8_0 = saved;
    EXPECT_NE(nullptr,
              DazazViewControllerBase::RuntimeClass()->ownInstanceMethod(UIViewController::kWillRotateSelector));
    EXPECT_EQ(nullptr, rotating.runtimeClass()->ownInstanceMethod(UIViewController::kWillRotateSelector))
        << "inherited from the base class";

    ViewControllerListener listener;
    std::vector<std::string> heard;
    // The lambdas hold a reference to heard, so the listener has to be unregistered before that
    // vector goes out of scope.
    listener.interfaceWillChangeOrientation = [&heard](const NSNotification&) { heard.push_back("will"); };
    listener.interfaceDidChangeOrientation = [&heard](const NSNotification&) { heard.push_back("did"); };
    RegisterViewControllerListener(listener);
    UIWindow window(UIScreen::mainScreen().bounds());
    window.setRootViewController(&rotating);
    window.makeKeyAndVisible();
    // Only the older pair was asked for above, so the platform must send those two messages and
    // not a size transition.
    UIViewController::setUsesSizeTransitions(false);
    UIViewController::setDeviceOrientation(UIInterfaceOrientationLandscapeRight);
    UIViewController::attemptRotationToDeviceOrientation();
    UIViewController::setDeviceOrientation(UIInterfaceOrientationPortrait);
    UIViewController::setUsesSizeTransitions(true);
    window.setRootViewController(nullptr);
    UnregisterViewControllerListener(listener);
    EXPECT_EQ((std::vector<std::string>{"will", "did"}), heard);
    // The interface keeps landscape right although the device was set back to portrait, because no
    // further attempt was made.
    EXPECT_EQ(UIInterfaceOrientationLandscapeRight, rotating.interfaceOrientation());
}
} // namespace runtime_method_install_tests
