// The splash's artwork choice from the bundle and the loading indicator.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Classes/AppController/DazazViewControllers.h"
#include "Classes/AppController/EngineEntryPoints.h"
#include "Classes/AppController/OrientationSupport.h"
#include "Classes/AppController/SplashScreen.h"
#include "Runtime/Shell/ScreenManagerIPhone.h"
#include "platform/ios/NSBundle.h"
#include "platform/ios/UIApplication.h"
#include "platform/ios/UIDevice.h"
#include "platform/ios/UIScreen.h"
#include "platform/ios/UIWindow.h"
#include "tests/support/TempFolder.h"

// Each splash test writes a small bundle into a temporary folder, makes it the main bundle and
// shows the splash, then inspects the controller, the artwork name, the transform or the reported
// screen state. Screen size and bundle have to be in place before ShowSplashScreen, because the
// choice of artwork and orientation depends on them. The splash, the indicator, the version flags
// and the main bundle are process-wide, so the fixture sets a known start and clears up after each
// test.
extern bool gSystemVersionAtLeast7_0;
extern bool gSystemVersionAtLeast8_0;

namespace splash_screen_tests
{
class SplashScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Read before any test calls WriteBundle, which replaces the path.
        m_OldBundle = NSBundle::mainBundle().bundlePath();
        gSystemVersionAtLeast7_0 = gSystemVersionAtLeast8_0 = true;
        UIDevice::currentDevice().SetMachine("iPhone10,3");
        // At scale 3 the height is 812 * 3 = 2436 pixels, the number in the launch image names
        // used below.
        UIScreen::mainScreen().setSize(375, 812, 3);
    }
    void TearDown() override
    {
        // Tests that leave the splash or indicator up rely on these two calls; for the others they
        // run a second time with nothing showing.
        HideActivityIndicator();
        HideSplashScreen();
        UIScreen::mainScreen().setSize(375, 667, 2);
        NSBundle::setMainBundlePath(m_OldBundle);
        // Comes after the path is restored, so the next read of the storyboard name sees the old
        // bundle again.
        ResetLaunchStoryboardName();
    }
    // The info text holds one "key = value" per line, and a key ending in [] is repeated once for
    // each entry of its list.
    void WriteBundle(const std::string& info, const char* extraFile = nullptr)
    {
        // The stream is a temporary, so the file is flushed and closed by the end of the
        // statement, before the bundle path points at it.
        std::ofstream(m_Folder.path() + "/Info.plist") << info;
        if (extraFile != nullptr)
            std::ofstream(m_Folder.path() + "/" + extraFile) << "x";
        NSBundle::setMainBundlePath(m_Folder.path());
        // Another bundle is another app: its storyboard name is read anew.
        ResetLaunchStoryboardName();
    }
    // The splash class gets the older rotation pair only from a controller
    // made on a system before 8.0; the class keeps it afterwards.
    static void InstallTheOlderRotationPairToo()
    {
        // The controller is a temporary that dies at once; only its effect on the class is wanted.
        // The flag then returns to true, the value SetUp gave it.
        gSystemVersionAtLeast8_0 = false;
        SplashScreenController{};
        gSystemVersionAtLeast8_0 = true;
    }
    // A new fixture object is made for each test, so files written by one are not found by the
    // next.
    TempFolder m_Folder;
    std::string m_OldBundle;
};

TEST_F(SplashScreenTest, ATallPhoneShowsItsPortraitLaunchImage)
{
    WriteBundle("UISupportedInterfaceOrientations[] = UIInterfaceOrientationPortrait\n",
                "LaunchImage-1100-Portrait-2436h@3x.png");
    UIWindow window(UIScreen::mainScreen().bounds());
    ShowSplashScreen(&window);
    SplashScreenController* controller = GetSplashScreenController();
    ASSERT_NE(nullptr, controller);
    EXPECT_TRUE(GetSplashState().splashOrientable);
    // The mask has one bit per orientation: portrait is 1, and 1 << 1 is 2.
    EXPECT_EQ(2u, controller->supportedInterfaceOrientations());
    EXPECT_EQ(controller, window.rootViewController());
    EXPECT_EQ("LaunchImage-1100-Portrait-2436h@3x", controller->splash()->imageName());
    EXPECT_TRUE(controller->splash()->showsImage());
    // Hidden here and not left to TearDown, which runs only after the local window has been
    // destroyed.
    HideSplashScreen();
    EXPECT_EQ(nullptr, GetSplashScreenController());
    EXPECT_EQ(nullptr, window.rootViewController());
}

// The window's layout pass reaches the splash: a splash given a new size
// lays its launch image out over its whole bounds.
TEST_F(SplashScreenTest, TheWindowsLayoutPassLaysTheLaunchImageOverTheSplash)
{
    WriteBundle("UISupportedInterfaceOrientations[] = UIInterfaceOrientationPortrait\n",
                "LaunchImage-1100-Portrait-2436h@3x.png");
    UIWindow window(UIScreen::mainScreen().bounds());
    ShowSplashScreen(&window);
    SplashScreen* splash = GetSplashScreenController()->splash();
    ASSERT_TRUE(splash->showsImage());
    ASSERT_EQ(1u, splash->subviews().size());
    // The sides are swapped from the initial 375 by 812, so an image still at its first layout
    // would fail the checks.
    splash->setFrame(CGRectMake(0, 0, 812, 375));
    window.layoutIfNeeded();
    const CGRect image = splash->subviews()[0]->frame();
    EXPECT_EQ(0.0, image.origin.x);
    EXPECT_EQ(0.0, image.origin.y);
    EXPECT_EQ(812.0, image.size.width);
    EXPECT_EQ(375.0, image.size.height);
    HideSplashScreen();
}

TEST_F(SplashScreenTest, ALandscapeLeftOnlyPhoneWithItsStoryboardDrawsInOrientationFour)
{
    // Replaces the tall screen from SetUp, and must come before the splash is shown.
    UIScreen::mainScreen().setSize(375, 667, 2);
    WriteBundle("UISupportedInterfaceOrientations[] = UIInterfaceOrientationLandscapeLeft\n"
                "UILaunchStoryboardName = LaunchScreen-iPhone\n",
                "LaunchScreen-iPhone.nib");
    // No window is needed: the controller and its splash are made all the same.
    ShowSplashScreen(nullptr);
    EXPECT_TRUE(GetSplashState().usesLaunchStoryboard);
    // Landscape left is orientation 4, the only one this bundle allows.
    EXPECT_EQ(4, GetSplashState().defaultSplashOrientation);
    EXPECT_TRUE(GetSplashScreenController()->splash()->showsStoryboard());
}

// A fixed landscape splash over a portrait controller reports the
// controller's orientation with the splash's size: the screen is in
// portrait, not turned upside down.
TEST_F(SplashScreenTest, AFixedSplashReportsTheControllersOrientationToTheScreen)
{
    UIScreen::mainScreen().setSize(375, 667, 2);
    WriteBundle("UISupportedInterfaceOrientations[] = UIInterfaceOrientationLandscapeLeft\n"
                "UISupportedInterfaceOrientations[] = UIInterfaceOrientationLandscapeRight\n"
                "UILaunchStoryboardName = LaunchScreen-iPhone\n");
    // Starts from a blank state, so the values read below can only come from showing this splash.
    GetScreenState() = ScreenState();
    ShowSplashScreen(nullptr);
    ASSERT_FALSE(GetSplashState().splashOrientable);
    // With both landscape orientations listed the default is 3, even though left, which is 4,
    // comes first in the list.
    EXPECT_EQ(3, GetSplashState().defaultSplashOrientation);
    // Pixels of the portrait controller at scale 2: 375 * 2 = 750 wide and 667 * 2 = 1334 high.
    // The splash itself is drawn in landscape.
    EXPECT_EQ(750, GetScreenState().reportedWidth);
    EXPECT_EQ(1334, GetScreenState().reportedHeight);
    EXPECT_EQ(1, GetScreenState().currentOrientation);
    // TearDown does not reset the screen state, so the test does it.
    GetScreenState() = ScreenState();
}

TEST_F(SplashScreenTest, AFixedSplashIsTurnedBackToItsOrientationAfterEveryTurn)
{
    UIScreen::mainScreen().setSize(375, 667, 2);
    WriteBundle("UISupportedInterfaceOrientations[] = UIInterfaceOrientationLandscapeLeft\n"
                "UILaunchStoryboardName = LaunchScreen-iPhone\n");
    ShowSplashScreen(nullptr);
    SplashScreenController* controller = GetSplashScreenController();
    SplashScreen* splash = controller->splash();
    ASSERT_FALSE(GetSplashState().splashOrientable);
    // Drawn in orientation 4 from a portrait controller: a quarter turn back.
    EXPECT_NEAR(-1, splash->transform().b, 1e-9);
    // Bounds are in the splash's own turned coordinates, so its width is the screen's long side.
    EXPECT_NEAR(667, splash->bounds().size.width, 1e-9);

    // The older pair: once the interface is in 4 the splash needs no turn.
    controller->setInterfaceOrientation(UIInterfaceOrientationLandscapeLeft);
    // The controller was made with the 8.0 flag on, so its class still lacks the two handlers
    // called next.
    InstallTheOlderRotationPairToo();
    controller->willRotateToInterfaceOrientation(UIInterfaceOrientationLandscapeLeft, 0);
    controller->didRotateFromInterfaceOrientation(UIInterfaceOrientationPortrait);
    EXPECT_NEAR(0, splash->transform().b, 1e-9);
    EXPECT_NEAR(375, splash->bounds().size.width, 1e-9);

    // A size transition turns it back only when the transition completes.
    UIViewControllerTransitionCoordinator coordinator;
    // The target transform describes the turn from 4 to 1 and must be set before the handler is
    // given the coordinator.
    coordinator.setTargetTransform(TransformBetweenOrientations(4, 1));
    controller->viewWillTransitionToSize(CGSize{375, 667}, &coordinator);
    // The interface is already back in portrait here, yet b stays 0 until completeTransition runs;
    // then the quarter turn and the width of 667 return.
    controller->setInterfaceOrientation(UIInterfaceOrientationPortrait);
    EXPECT_NEAR(0, splash->transform().b, 1e-9);
    coordinator.completeTransition();
    EXPECT_NEAR(-1, splash->transform().b, 1e-9);
    EXPECT_NEAR(667, splash->bounds().size.width, 1e-9);
}

TEST_F(SplashScreenTest, AnOrientableSplashShowsTheArtworkOfTheNewOrientation)
{
    WriteBundle("UISupportedInterfaceOrientations[] = UIInterfaceOrientationPortrait\n"
                "UISupportedInterfaceOrientations[] = UIInterfaceOrientationLandscapeRight\n",
                "LaunchImage-1100-Portrait-2436h@3x.png");
    // WriteBundle takes a single extra file, so the landscape image is added by hand, still before
    // the splash is shown.
    std::ofstream(m_Folder.path() + "/LaunchImage-1100-Landscape-2436h@3x.png") << "x";
    ShowSplashScreen(nullptr);
    SplashScreenController* controller = GetSplashScreenController();
    ASSERT_TRUE(GetSplashState().splashOrientable);
    // Kept as a copy, so it still holds the first name once the artwork changes.
    const std::string portrait = controller->splash()->imageName();
    InstallTheOlderRotationPairToo();
    // The artwork changes in this first call, without waiting for
    // didRotateFromInterfaceOrientation.
    controller->willRotateToInterfaceOrientation(UIInterfaceOrientationLandscapeRight, 0);
    EXPECT_NE(portrait, controller->splash()->imageName());
    UIViewControllerTransitionCoordinator coordinator;
    coordinator.setTargetTransform(TransformBetweenOrientations(3, 1));
    controller->setInterfaceOrientation(UIInterfaceOrientationLandscapeRight);
    // The portrait artwork is back without completeTransition being called, unlike the turn of a
    // fixed splash, which waits for it.
    controller->viewWillTransitionToSize(CGSize{375, 812}, &coordinator);
    EXPECT_EQ(portrait, controller->splash()->imageName());
    EXPECT_NEAR(0, controller->splash()->transform().b, 1e-9) << "an orientable splash is never turned";
}

// A rotation request asks the key window's root whether it turns: the
// orientable splash does and takes the device's supported orientation and
// its artwork; a root pinned to portrait does not and stays.
TEST_F(SplashScreenTest, ARotationRequestTurnsTheSplashButNotAPinnedRoot)
{
    WriteBundle("UISupportedInterfaceOrientations[] = UIInterfaceOrientationPortrait\n"
                "UISupportedInterfaceOrientations[] = UIInterfaceOrientationLandscapeRight\n",
                "LaunchImage-1100-Portrait-2436h@3x.png");
    std::ofstream(m_Folder.path() + "/LaunchImage-1100-Landscape-2436h@3x.png") << "x";
    UIWindow window(UIScreen::mainScreen().bounds());
    // The rotation request goes to the key window, so this window has to be key before the attempt
    // below.
    window.makeKeyAndVisible();
    ShowSplashScreen(&window);
    SplashScreenController* controller = GetSplashScreenController();
    ASSERT_EQ(controller, window.rootViewController());
    controller->setInterfaceOrientation(UIInterfaceOrientationPortrait);
    const std::string portrait = controller->splash()->imageName();
    UIViewController::setDeviceOrientation(UIInterfaceOrientationLandscapeRight);
    UIViewController::attemptRotationToDeviceOrientation();
    EXPECT_EQ(UIInterfaceOrientationLandscapeRight, controller->interfaceOrientation());
    EXPECT_NE(portrait, controller->splash()->imageName());
    // Takes the splash off the window before the pinned controller becomes its root.
    HideSplashScreen();

    DazazPortraitOnlyViewController pinned;
    // The device is still in landscape right, so the next attempt has a real turn to refuse.
    pinned.setInterfaceOrientation(UIInterfaceOrientationPortrait);
    window.setRootViewController(&pinned);
    UIViewController::attemptRotationToDeviceOrientation();
    EXPECT_EQ(UIInterfaceOrientationPortrait, pinned.interfaceOrientation());
    // The pinned controller was declared after the window and is destroyed first, so the window
    // must let go of it here.
    window.setRootViewController(nullptr);
    // The device orientation is static and TearDown leaves it alone, so it would carry over into
    // later tests.
    UIViewController::setDeviceOrientation(UIInterfaceOrientationPortrait);
}

TEST_F(SplashScreenTest, TheIndicatorShowsOnlyForAStyle)
{
    UIView parent(CGRectMake(0, 0, 100, 60));
    // A style of -1 means no indicator, so nothing is created.
    ShowActivityIndicator(&parent, -1);
    EXPECT_EQ(nullptr, GetActivityIndicator());
    ShowActivityIndicator(&parent, 2);
    ActivityIndicator* indicator = GetActivityIndicator();
    ASSERT_NE(nullptr, indicator);
    EXPECT_TRUE(indicator->isAnimating());
    EXPECT_EQ(&parent, indicator->superview());
    // The origin lies at the middle of the 100 by 60 parent: 100 / 2 = 50 and 60 / 2 = 30.
    EXPECT_EQ(50, indicator->frame().origin.x);
    EXPECT_EQ(30, indicator->frame().origin.y);
    // Hiding also removes the indicator from its parent, which has to happen while the local
    // parent view still exists.
    HideActivityIndicator();
    EXPECT_EQ(nullptr, GetActivityIndicator());
    EXPECT_TRUE(parent.subviews().empty());
}
} // namespace splash_screen_tests
