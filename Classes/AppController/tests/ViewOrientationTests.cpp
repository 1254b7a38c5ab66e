/*
 * Drives the app controller through launch and orientation changes against a table of stubbed
 * engine calls, then drives the engine view on its own. In the first fixture a request goes into
 * the screen manager, which marks it pending in the shared screen state, and the next repaint
 * carries it out by picking a root view controller. The tests then compare controllers, the
 * interface orientation and the counters kept by the stubs. The second fixture needs no launch: it
 * builds a view directly and reads back what the view reported into the same screen state. That
 * state is process-wide, so both fixtures reset it before and after a test.
 */
#include <gtest/gtest.h>

#include "Classes/AppController/DazazAppController.h"
#include "Classes/AppController/DazazView.h"
#include "Classes/AppController/DazazViewControllers.h"
#include "Classes/AppController/DisplayManager.h"
#include "Classes/AppController/EngineEntryPoints.h"
#include "Classes/AppController/SplashScreen.h"
#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Shell/ScreenManagerIPhone.h"
#include "platform/ios/NSRunLoop.h"
#include "platform/ios/UIApplication.h"
#include "platform/ios/UIWindow.h"

namespace
{
// Both counters sit at namespace scope so that the captureless lambdas in SetUp can reach them.
// They outlive a test, which is why SetUp sets them back to zero.
int gFrames = 0;
int gFinishes = 0;

// The controller launched and started with the engine calls stubbed out;
// orientation requests go through the shell's screen manager.
class ViewOrientationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gFrames = 0;
        // The table is copied, changed and written back as a whole, so entries not named here keep
        // the value they had.
        ShellEngineCalls calls = GetShellEngineCalls();
        calls.startEngineWithoutGraphics = [](const char*) {};
        calls.startEngineGraphics = [](bool) {};
        calls.loadFirstScene = []() {};
        calls.runFrame = [](bool) { ++gFrames; };
        calls.updateInputBeforeFrame = []() {};
        calls.setPlayerFocus = [](bool) {};
        calls.isPlayerPaused = []() { return false; };
        calls.finishRenderingForReorientation = []() { ++gFinishes; };
        gFinishes = 0;
        GetShellEngineCalls() = calls;
        GetAppControllerFlags() = AppControllerFlags();
        GetScreenState() = ScreenState();
        // The call also makes this manager the one that GetScreenManagerIPhone returns, so it has
        // to exist before the controller is launched.
        screen = CreateScreenManagerIPhone(kMemManager);
        NSRunLoop::mainRunLoop().bindToCurrentThread();
        NSRunLoop::mainRunLoop().setVirtualTime(true);
        controller = new DazazAppController();
        UIApplication::sharedApplication().reset();
        UIApplication::sharedApplication().setDelegate(controller);
    }
    void TearDown() override
    {
        // The order matters: whatever the reset and the removal of the displays leave on the run
        // loop is run while the screen manager and the stubbed calls still exist. Only then is the
        // manager released and the table restored.
        UIApplication::sharedApplication().reset();
        DisplayManager::Destroy();
        NSRunLoop::mainRunLoop().runDueItems();
        ReleaseScreenManagerIPhone(screen, kMemManager);
        GetScreenState() = ScreenState();
        ResetShellEngineCalls();
        ResetGfxShellServices();
        GetAppControllerFlags() = AppControllerFlags();
    }

    void LaunchAndStart()
    {
        // launch() alone gets no further than the splash screen; the start of the engine and the
        // switch to the game view wait on the run loop until runDueItems().
        UIApplication::sharedApplication().launch();
        NSRunLoop::mainRunLoop().runDueItems();
    }

    // A request as scripts make it, carried out by the next frame step.
    void RequestAndRepaint(int orientation)
    {
        // The request by itself only marks the screen state as pending, so without the repaint the
        // root controller would stay as it is.
        screen->SetRequestedOrientation(orientation);
        controller->repaint();
    }

    bool EngineViewUnder(UIViewController* root) const
    {
        // Both halves are needed: the engine view must hang directly under this controller's view,
        // and that view must itself be in the window. The first half would also hold for a
        // controller that is no longer shown.
        return controller->rootView()->superview() == root->view() && root->view()->window() == controller->window();
    }

    ScreenManagerIPhone* screen = nullptr;
    DazazAppController* controller = nullptr;
};
} // namespace

TEST_F(ViewOrientationTest, TheFirstRootControllerSetsTheOrientation)
{
    // Made before the launch, so the request is already pending when the first root controller is
    // built, and the launch is what uses it up.
    screen->SetRequestedOrientation(4);
    LaunchAndStart();
    EXPECT_EQ(4, controller->interfaceOrientation());
    UIViewController* root = controller->rootViewController();
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(root, controller->viewControllerForOrientation(4));
    EXPECT_EQ(root, controller->window()->rootViewController());
    EXPECT_TRUE(EngineViewUnder(root));
    EXPECT_FALSE(IsOrientationRequestPending());
    // A later root controller leaves the orientation alone.
    screen->SetRequestedOrientation(2);
    controller->createRootViewController();
    EXPECT_EQ(4, controller->interfaceOrientation());
}

// Once the game view shows, a rotation first has the engine finish its
// rendering; the first orientation, set while launching, does not.
TEST_F(ViewOrientationTest, ARotationOfTheShownGameFirstFinishesTheRendering)
{
    screen->SetRequestedOrientation(3);
    LaunchAndStart();
    // The counts below mean something only once the game view shows, so the test stops here if the
    // launch did not get that far.
    ASSERT_TRUE(GetAppControllerFlags().appReady);
    EXPECT_EQ(0, gFinishes);
    RequestAndRepaint(3);
    EXPECT_EQ(0, gFinishes) << "no rotation";
    RequestAndRepaint(1);
    EXPECT_EQ(1, gFinishes);
    EXPECT_EQ(1, controller->interfaceOrientation());
}

// The engine's own call in the table: a turn of the shown game finishes the
// active device's rendering first; without a device it has nothing to finish.
TEST_F(ViewOrientationTest, ARotationFinishesTheActiveDevicesRenderingThroughTheEngine)
{
    struct FinishCountingDevice : FakeGfxDevice
    {
        int finishes = 0;
        void FinishRendering() override { ++finishes; }
    };
    // Replaces the counting stub from SetUp with the real function for this test; TearDown resets
    // the table.
    GetShellEngineCalls().finishRenderingForReorientation = &FinishRenderingForReorientation;
    screen->SetRequestedOrientation(3);
    LaunchAndStart();
    ASSERT_TRUE(GetAppControllerFlags().appReady);
    // Installed after the launch, so the device sees just the repaints below: asking for 3 again
    // leaves its count at 0, and the turn from 3 to 1 raises it to 1.
    FinishCountingDevice device;
    SetGfxDevice(&device);
    RequestAndRepaint(3);
    EXPECT_EQ(0, device.finishes) << "no rotation";
    RequestAndRepaint(1);
    EXPECT_EQ(1, device.finishes);
    // Takes the local device out before it goes out of scope, and sets up the last case: the turn
    // to 2 still happens, while the count stays at 1.
    SetGfxDevice(nullptr);
    RequestAndRepaint(2);
    EXPECT_EQ(1, device.finishes);
    EXPECT_EQ(2, controller->interfaceOrientation());
}

TEST_F(ViewOrientationTest, ShowingTheGameViewRunsTwoFramesTheFirstUnpresented)
{
    LaunchAndStart();
    // Both frames come from the launch itself, since no repaint is called here. By the end
    // skipPresent has to be off again.
    EXPECT_EQ(2, gFrames);
    EXPECT_TRUE(GetAppControllerFlags().appReady);
    EXPECT_FALSE(GetAppControllerFlags().skipPresent);
}

TEST_F(ViewOrientationTest, APinnedRequestSwitchesControllersOnlyWhenItChangesSomething)
{
    screen->SetRequestedOrientation(3);
    LaunchAndStart();
    // Controllers are looked up by orientation: 1 to 4 give a pinned one and 0 gives the
    // auto-rotating one. A request for 5 therefore ends at the controller for 0.
    UIViewController* pinned = controller->rootViewController();
    ASSERT_EQ(pinned, controller->viewControllerForOrientation(3));

    // Already pinned to 3: nothing changes.
    RequestAndRepaint(3);
    EXPECT_EQ(pinned, controller->rootViewController());
    EXPECT_FALSE(IsOrientationRequestPending());

    // Auto-rotation, then 3 again: back to the pinned controller.
    RequestAndRepaint(5);
    UIViewController* automatic = controller->rootViewController();
    EXPECT_EQ(automatic, controller->viewControllerForOrientation(0));
    EXPECT_TRUE(EngineViewUnder(automatic));
    RequestAndRepaint(3);
    EXPECT_EQ(pinned, controller->rootViewController());
    EXPECT_TRUE(EngineViewUnder(pinned));
    // The status bar uses the platform's names, in which the engine's 3 is landscape right.
    EXPECT_EQ(UIInterfaceOrientationLandscapeRight, UIApplication::sharedApplication().statusBarOrientation());

    RequestAndRepaint(1);
    EXPECT_EQ(controller->viewControllerForOrientation(1), controller->rootViewController());
    EXPECT_EQ(1, controller->interfaceOrientation());
    EXPECT_EQ(UIInterfaceOrientationPortrait, UIApplication::sharedApplication().statusBarOrientation());
    // Each controller is made once and kept.
    RequestAndRepaint(3);
    // Compares pointers, so a freshly built controller for 3 would fail here even if it behaved
    // the same.
    EXPECT_EQ(pinned, controller->rootViewController());
}

TEST_F(ViewOrientationTest, AutoRotationWhileAutoRotatingOnlyClearsTheRequest)
{
    screen->SetRequestedOrientation(5);
    LaunchAndStart();
    UIViewController* automatic = controller->rootViewController();
    ASSERT_EQ(automatic, controller->viewControllerForOrientation(0));
    // The count is static and runs on across tests, so the checks compare with this starting value
    // instead of with fixed numbers.
    const int attempts = UIViewController::attemptRotationCount();
    RequestAndRepaint(5);
    EXPECT_EQ(automatic, controller->rootViewController());
    EXPECT_EQ(attempts, UIViewController::attemptRotationCount());
    EXPECT_FALSE(IsOrientationRequestPending());

    // From a pinned controller the platform is asked to rotate again.
    RequestAndRepaint(2);
    RequestAndRepaint(5);
    EXPECT_EQ(automatic, controller->rootViewController());
    // One attempt for the two requests together: pinning to 2 and then returning to 5 must not ask
    // the platform twice.
    EXPECT_EQ(attempts + 1, UIViewController::attemptRotationCount());
}

// The auto-rotating controller turns only to the orientations the screen
// manager allows: the engine's landscape left (3) is the platform's
// landscape right, mask bit 8.
TEST_F(ViewOrientationTest, AutoRotationFollowsOnlyTheAllowedOrientations)
{
    screen->SetRequestedOrientation(5);
    LaunchAndStart();
    UIViewController* automatic = controller->rootViewController();
    ASSERT_EQ(automatic, controller->viewControllerForOrientation(0));
    // The platform's mask has one bit per orientation, 1 shifted left by its number. All four
    // allowed give 2 + 4 + 8 + 16 = 30.
    EXPECT_EQ(30u, automatic->supportedInterfaceOrientations());
    screen->SetAllowedOrientation(ScreenManager::kOrientationMaskPortraitUpsideDown, false);
    screen->SetAllowedOrientation(ScreenManager::kOrientationMaskLandscapeRight, false);
    // Upside down (4) and the engine's landscape right, which is the platform's landscape left
    // (16), are gone from 30. Portrait (2) and the platform's landscape right (8) remain.
    EXPECT_EQ(2u | 8u, automatic->supportedInterfaceOrientations());
    const int before = automatic->interfaceOrientation();
    for (UIInterfaceOrientation refused :
         {UIInterfaceOrientationPortraitUpsideDown, UIInterfaceOrientationLandscapeLeft})
    {
        // The device is turned and the platform is asked to follow. A refused orientation must
        // leave the interface exactly where it was before the loop.
        UIViewController::setDeviceOrientation(refused);
        UIViewController::attemptRotationToDeviceOrientation();
        EXPECT_EQ(before, automatic->interfaceOrientation()) << refused;
    }
    UIViewController::setDeviceOrientation(UIInterfaceOrientationLandscapeRight);
    UIViewController::attemptRotationToDeviceOrientation();
    EXPECT_EQ(3, automatic->interfaceOrientation());
    // The device orientation is static too, so it is turned back to portrait for the tests that
    // run after this one.
    UIViewController::setDeviceOrientation(UIInterfaceOrientationPortrait);
    UIViewController::attemptRotationToDeviceOrientation();
}

TEST_F(ViewOrientationTest, OrientationsAboveFourCountAsPortrait)
{
    screen->SetRequestedOrientation(4);
    LaunchAndStart();
    // Writes the three fields by hand that RequestOrientation would set, which puts the
    // out-of-range 7 straight in front of the controller. The start in landscape (4) makes the
    // fall to portrait a visible change.
    GetScreenState().requestedOrientation = 7;
    GetScreenState().autoRotationRequested = false;
    GetScreenState().orientationRequestPending = true;
    controller->repaint();
    EXPECT_EQ(controller->viewControllerForOrientation(1), controller->rootViewController());
    EXPECT_EQ(1, controller->interfaceOrientation());
}

TEST_F(ViewOrientationTest, TheSplashShowsFromLaunchUntilTheGameView)
{
    // The run loop is deliberately not run yet: between launch() and runDueItems() the splash
    // controller is the window's root. Afterwards the splash is gone and the game's controller has
    // taken its place.
    UIApplication::sharedApplication().launch();
    SplashScreenController* splash = GetSplashScreenController();
    ASSERT_NE(nullptr, splash);
    EXPECT_EQ(static_cast<UIViewController*>(splash), controller->window()->rootViewController());
    EXPECT_EQ(nullptr, GetActivityIndicator()) << "no indicator style in the bundle";
    NSRunLoop::mainRunLoop().runDueItems();
    EXPECT_EQ(nullptr, GetSplashScreenController());
    EXPECT_EQ(controller->rootViewController(), controller->window()->rootViewController());
}

namespace
{
// A subview that counts the engine view's layout passes.
struct LayoutCounter : UIView, DazazViewLayoutListener
{
    // The counter is just added as a subview and never registered; the engine view finds the
    // listener among its subviews.
    int passes = 0;
    void onDazazUpdateViewLayout() override { ++passes; }
};

class EngineViewTest : public ::testing::Test
{
protected:
    // A view writes its size into the shared screen state as soon as it is built, so leftovers
    // from another test would blur the checks.
    void SetUp() override { GetScreenState() = ScreenState(); }
    void TearDown() override { GetScreenState() = ScreenState(); }
};
} // namespace

TEST_F(EngineViewTest, ALayoutMarksARebuildOnlyForANewSizeButAlwaysReports)
{
    // Sizes are reported in pixels: 100 by 50 points at scale 2 become 200 by 100.
    DazazView view(CGRectMake(0, 0, 100, 50), 2);
    EXPECT_EQ(200, GetScreenState().reportedWidth);
    EXPECT_EQ(100, GetScreenState().reportedHeight);
    LayoutCounter counter;
    view.addSubview(&counter);
    // Wiping the width tells a new report from the constructor's. The layout must write 200 again
    // although the size is the same and no rebuild is marked.
    GetScreenState().reportedWidth = 0;
    view.layoutSubviews();
    EXPECT_FALSE(view.needsSurfaceRebuild());
    EXPECT_EQ(200, GetScreenState().reportedWidth) << "reported again";
    EXPECT_EQ(1, counter.passes);

    // At scale 2 this is 100 by 200 pixels, a size the surface does not have yet, so the next
    // layout marks the rebuild.
    view.setFrame(CGRectMake(0, 0, 50, 100));
    view.layoutSubviews();
    EXPECT_TRUE(view.needsSurfaceRebuild());
    EXPECT_EQ(100, GetScreenState().reportedWidth);
    EXPECT_EQ(2, counter.passes);
    // Without graphics the rebuild is dropped: only the mark goes.
    view.recreateGLESSurface();
    EXPECT_FALSE(view.needsSurfaceRebuild());
    // The counter was declared after the view and is destroyed before it, so it leaves the view
    // tree while both still exist.
    counter.removeFromSuperview();
}

TEST_F(EngineViewTest, RotationsTurnTheContentOrientation)
{
    struct Case
    {
        int start, to, from, expected;
    };
    // From 0 the target is taken as it is; otherwise the turn between the
    // two is applied to the current orientation; above 4 counts as portrait.
    for (const Case c :
         {Case{0, 3, 0, 3}, Case{0, 7, 0, 1}, Case{1, 3, 1, 3}, Case{3, 1, 3, 1}, Case{1, 2, 1, 2}, Case{4, 4, 7, 2}})
    {
        // The first call sets the starting orientation, because a turn from 0 takes its target as
        // it is. In the last case the view starts at 4 and turns from 7, read as portrait 1, to 4.
        // That is a quarter turn, and applied to 4 it gives 2, not the target 4.
        DazazView view(CGRectMake(0, 0, 10, 20), 1);
        view.willRotateToOrientation(c.start, 0);
        view.willRotateToOrientation(c.to, c.from);
        EXPECT_EQ(c.expected, view.contentOrientation()) << c.start << " " << c.to << " " << c.from;
    }
}

TEST_F(EngineViewTest, TheReportedSizeSettlesTheOrientation)
{
    DazazView view(CGRectMake(0, 0, 30, 20), 1.5);
    view.willRotateToOrientation(1, 0);
    // A landscape size contradicts portrait: the screen state's answer wins.
    view.onUpdateSurfaceSize(CGSize{30, 20});
    // 30 by 20 points at scale 1.5 are 45 by 30 pixels. ReportScreenSizeAndOrientation finds them
    // wider than high, turns portrait 1 into 3, and the view takes that answer over.
    EXPECT_EQ(3, view.contentOrientation());
    EXPECT_EQ(45, GetScreenState().reportedWidth);
    EXPECT_EQ(30, GetScreenState().reportedHeight);
}
