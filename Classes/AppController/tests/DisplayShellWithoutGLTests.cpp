// The shell's display code that needs no GL: orientation arithmetic, launch
// image names, the root controllers' answers, lifecycle listeners and the
// render delegates' fan-out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Classes/AppController/DazazViewControllers.h"
#include "Classes/AppController/OrientationSupport.h"
#include "Classes/AppController/RenderPluginDelegate.h"
#include "Classes/AppController/ShellInputFeeds.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/math/Matrix4x4f.h"
#include "platform/ios/NSBundle.h"
#include "platform/ios/NSNotificationCenter.h"
#include "platform/ios/ScreenshotQueue.h"
#include "platform/ios/UIView.h"
#include "platform/ios/UIViewController.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/TempFolder.h"

// Program-wide switch between the two rotation schemes; tests that change it save the value and
// put it back.
extern bool gSystemVersionAtLeast8_0;

namespace display_shell_without_gl_tests
{
TEST(OrientationSupport, OrientingAViewTurnsItFromTheControllersOrientationAndKeepsItCoveringTheScreen)
{
    // One row gives the system generation, the controller's orientation, the wanted one, and the
    // bounds and transform expected of a view that starts at 100 by 200.
    struct Case
    {
        bool since8;
        int controller, wanted;
        double width, height, b; // bounds after, transform's b after
    };
    const bool saved = gSystemVersionAtLeast8_0;
    // From 1 to 3 is a quarter turn: the bounds swap to 200 by 100 and b, the sine of the angle,
    // is 1. From 1 to 2 is a half turn: the size stays and b is 0. From 3 to 3 nothing turns,
    // except in the last row: before system 8 the controller's orientation is not subtracted, so
    // the view gets the full quarter turn.
    for (const Case c : {Case{true, 1, 3, 200, 100, 1}, Case{true, 3, 3, 100, 200, 0}, Case{true, 1, 2, 100, 200, 0},
                         Case{false, 3, 3, 200, 100, 1}})
    {
        gSystemVersionAtLeast8_0 = c.since8;
        UIViewController controller;
        controller.setInterfaceOrientation(UIInterfaceOrientation(c.controller));
        UIView view(CGRectMake(0, 0, 100, 200));
        OrientView(controller, view, c.wanted);
        EXPECT_NEAR(c.width, view.bounds().size.width, 1e-9) << c.controller << c.wanted;
        EXPECT_NEAR(c.height, view.bounds().size.height, 1e-9) << c.controller << c.wanted;
        EXPECT_NEAR(c.b, view.transform().b, 1e-9) << c.controller << c.wanted;
        // Orienting again to the same place changes nothing.
        OrientView(controller, view, c.wanted);
        // Guards against turns adding up: a second swap would bring the width back to 100.
        EXPECT_NEAR(c.width, view.bounds().size.width, 1e-9);
    }
    gSystemVersionAtLeast8_0 = saved;
}

TEST(OrientationSupport, QuarterTurnsMoveTheOrientation)
{
    // As the angles here show, 1 stands at 0 degrees, 3 at 90, 2 at 180 and 4 at 270, and the
    // transform's angle is added to the starting orientation.
    EXPECT_EQ(3, OrientationAfterTransform(1, TransformForOrientation(3)));
    // Between equal orientations the transform is the identity, so the start is kept.
    EXPECT_EQ(1, OrientationAfterTransform(1, TransformBetweenOrientations(3, 3)));
    EXPECT_EQ(2, OrientationAfterTransform(1, TransformForOrientation(2)));
    // The sum wraps around: 270 + 270 = 540, which is 180 degrees, orientation 2.
    EXPECT_EQ(2, OrientationAfterTransform(4, TransformForOrientation(4)));
    // From 3 to 2 is 180 - 90 = 90 degrees, so applied to orientation 1 it gives 3, not 2.
    EXPECT_EQ(3, OrientationAfterTransform(1, TransformBetweenOrientations(3, 2)));
    EXPECT_EQ(4, OrientationAfterTransform(1, TransformForOrientation(4)));
    // An all-zero transform (no coordinator) keeps the orientation.
    EXPECT_EQ(4, OrientationAfterTransform(4, CGAffineTransform{0, 0, 0, 0, 0, 0}));
}

TEST(OrientationSupport, AnUnknownOrientationIsPrintedAndKept)
{
    // Capturing has to start before the call that prints; fetching the text also ends the capture.
    testing::internal::CaptureStdout();
    // 0 is not one of the four orientations, so there is nothing to add the 90 degrees to: the
    // angle is printed and 0 comes back.
    EXPECT_EQ(0, OrientationAfterTransform(0, TransformForOrientation(3)));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("rotation unhandled: 90\n"));
}

TEST(OrientationSupport, LaunchImageNamesFollowTheDevice)
{
    struct Case
    {
        const char* expected;
        LaunchImageQuery query;
    };
    LaunchImageQuery zoomedPhone; // 667 points at scale 3, not orientable
    // Only the scale is changed. The expected name still ends in @2x, so for this height the
    // suffix does not follow the scale.
    zoomedPhone.scale = 3;
    LaunchImageQuery tallPhone;
    tallPhone.width = 375;
    tallPhone.height = 812;
    tallPhone.scale = 3;
    // Whether the splash can turn depends on idiom and size: a 375 by 812 phone can, while the 375
    // by 667 one checked below cannot. The name carries the height in pixels, 812 * 3 = 2436.
    tallPhone.orientable = IsSplashOrientable(0, 375, 812);
    LaunchImageQuery tablet;
    tablet.idiom = 1;
    tablet.width = 1024;
    tablet.height = 768;
    // Orientation 3 with only landscape allowed selects the Landscape name; the scale is left at
    // its default, which yields @2x.
    tablet.orientation = 3;
    tablet.orientable = IsSplashOrientable(1, 1024, 768);
    tablet.portraitAllowed = false;
    tablet.landscapeAllowed = true;
    const Case cases[] = {
        {"LaunchImage-800-667h@2x", zoomedPhone},
        {"LaunchImage-1100-Portrait-2436h@3x", tallPhone},
        {"LaunchImage-700-Landscape@2x~ipad", tablet},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, LaunchImageFileName(c.query));
    EXPECT_FALSE(IsSplashOrientable(0, 375, 667));
    // The catalog name keeps only the pixel height and leaves out the system version, orientation
    // and scale.
    EXPECT_EQ("LaunchImage~2436h", LaunchImageCatalogName(tallPhone));
}

TEST(DazazViewControllerBase, AnswersFromTheBundleAndTheSettings)
{
    TempFolder folder;
    NSBundle bare(folder.path());
    // The folder has no Info.plist yet, so these are the answers for missing keys: hidden, and
    // style 0.
    EXPECT_TRUE(DazazViewControllerBase::StatusBarHiddenIn(bare));
    EXPECT_EQ(0, DazazViewControllerBase::StatusBarStyleIn(bare));
    {
        // The inner scope closes the stream, which writes the text out before the next bundle is
        // made from the folder.
        std::ofstream info(folder.path() + "/Info.plist");
        info << "UIStatusBarHidden = false\nUIStatusBarStyle = UIStatusBarStyleLightContent\n";
    }
    NSBundle shown(folder.path());
    EXPECT_FALSE(DazazViewControllerBase::StatusBarHiddenIn(shown));
    // The light content style answers 0, the same as a missing key; the black opaque one further
    // down answers 1.
    EXPECT_EQ(0, DazazViewControllerBase::StatusBarStyleIn(shown));
    {
        // Opening the stream again empties the file first, so the status bar key of the previous
        // step is gone.
        std::ofstream info(folder.path() + "/Info.plist");
        info << "UIStatusBarStyle = UIStatusBarStyleBlackOpaque\n";
    }
    EXPECT_EQ(1, DazazViewControllerBase::StatusBarStyleIn(NSBundle(folder.path())));
    // 5: top (1) and bottom (4).
    EXPECT_EQ(1u | 4u, DazazViewControllerBase::EdgesForDeferMode(5));
}

TEST(ViewControllerListeners, AListenerHearsOnlyWhatItHandlesUntilUnregistered)
{
    ViewControllerListener listener;
    int appeared = 0;
    listener.viewDidAppear = [&appeared](const NSNotification&) { ++appeared; };
    // The result counts the handlers that were registered: the listener has one, so it is 1.
    EXPECT_EQ(1, RegisterViewControllerListener(listener));
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    // The listener has no handler for this name, so the count moves only with the next post.
    center.postNotification("kDazazViewWillAppear");
    center.postNotification("kDazazViewDidAppear");
    EXPECT_EQ(1, appeared);
    UnregisterViewControllerListener(listener);
    center.postNotification("kDazazViewDidAppear");
    EXPECT_EQ(1, appeared);
}

TEST(DazazViewControllerBase, ATransitionOutsideTheMaskChangesNothing)
{
    // Size transitions are handled from system 8.0 on.
    const bool saved = gSystemVersionAtLeast8_0;
    gSystemVersionAtLeast8_0 = true;
    DazazPortraitOnlyViewController portrait;
    // Laying out first clears the view's flag, so the check after the transition sees only what
    // the transition asked for.
    portrait.view()->layoutIfNeeded();
    UIViewControllerTransitionCoordinator coordinator;
    // The quarter turn leads to orientation 3, which a controller limited to portrait does not
    // accept.
    coordinator.setTargetTransform(TransformForOrientation(3));
    portrait.viewWillTransitionToSize(CGSize{667, 375}, &coordinator);
    // The coordinator holds back the completion step until this call, so a layout request could be
    // seen only after it.
    coordinator.completeTransition();
    EXPECT_FALSE(portrait.view()->needsLayout());
    DazazDefaultViewController rotating;
    rotating.view()->layoutIfNeeded();
    UIViewControllerTransitionCoordinator turn;
    turn.setTargetTransform(TransformForOrientation(3));
    rotating.viewWillTransitionToSize(CGSize{667, 375}, &turn);
    // The same turn on a controller that accepts it marks the view for layout when the transition
    // completes.
    turn.completeTransition();
    EXPECT_TRUE(rotating.view()->needsLayout()) << "laid out again once the turn completed";
    gSystemVersionAtLeast8_0 = saved;
}

TEST(DazazViewControllerBase, TheOlderRotationPairPostsTheOrientationNotificationsAndHoldsAnimations)
{
    ViewControllerListener listener;
    std::vector<std::string> heard;
    // Each handler records whether animations are enabled at the moment it is called, so the list
    // shows both the order and the state.
    listener.interfaceWillChangeOrientation = [&heard](const NSNotification&)
    { heard.push_back(UIView::areAnimationsEnabled() ? "will, animated" : "will"); };
    listener.interfaceDidChangeOrientation = [&heard](const NSNotification&)
    { heard.push_back(UIView::areAnimationsEnabled() ? "did, animated" : "did"); };
    RegisterViewControllerListener(listener);
    DazazDefaultViewController rotating;
    rotating.view()->layoutIfNeeded();
    rotating.willRotateToInterfaceOrientation(UIInterfaceOrientationLandscapeRight, 0);
    // Marks the view between the two calls, so that the final check proves the second call did the
    // layout.
    rotating.view()->setNeedsLayout();
    rotating.didRotateFromInterfaceOrientation(UIInterfaceOrientationPortrait);
    UnregisterViewControllerListener(listener);
    // Without "useOSAutorotation" the turn itself does not animate.
    EXPECT_EQ((std::vector<std::string>{"will", "did, animated"}), heard);
    EXPECT_FALSE(rotating.view()->needsLayout()) << "laid out at once after the turn";
}

// The turn animates as the player settings' "useOSAutorotation" asks; with
// no settings it does not.
TEST(DazazViewControllerBase, TheTurnAnimatesAsThePlayerSettingsAsk)
{
    // PlayerSettings is an engine object, so it can be created only while the object world is
    // running.
    StartObjectWorld([](TypeRegistry&) {});
    PlayerSettings* settings = CreateObject<PlayerSettings>();
    settings->Reset();
    // The first row sets the flag but leaves the settings out of the manager table: the answer is
    // still not animated, so the flag counts only when the settings are installed.
    const struct
    {
        bool installed, useOSAutorotation;
        const char* heard;
    } cases[] = {{false, true, "will"}, {true, false, "will"}, {true, true, "will, animated"}};
    for (const auto& c : cases)
    {
        settings->useOSAutorotation = c.useOSAutorotation;
        SetManagerPtrInContext(kPlayerSettings, c.installed ? settings : nullptr);
        ViewControllerListener listener;
        std::string heard;
        listener.interfaceWillChangeOrientation = [&heard](const NSNotification&)
        { heard = UIView::areAnimationsEnabled() ? "will, animated" : "will"; };
        RegisterViewControllerListener(listener);
        DazazDefaultViewController rotating;
        rotating.willRotateToInterfaceOrientation(UIInterfaceOrientationLandscapeRight, 0);
        // The second half of the pair ends the hold on animations, so that the next row does not
        // start with them off.
        rotating.didRotateFromInterfaceOrientation(UIInterfaceOrientationPortrait);
        UnregisterViewControllerListener(listener);
        EXPECT_EQ(c.heard, heard) << c.installed << c.useOSAutorotation;
    }
    // The table entry is cleared before the settings are deleted, so that it never points at a
    // dead object.
    SetManagerPtrInContext(kPlayerSettings, nullptr);
    Object::Delete(settings);
    StopObjectWorld();
}

TEST(UIViewControllerStandIn, PresentsAndDismissesAnotherController)
{
    UIViewController root, modal;
    root.presentViewController(&modal);
    EXPECT_EQ(&modal, root.presentedViewController());
    EXPECT_EQ(&root, modal.presentingViewController());
    // Dismissing is asked of the presented controller, and it has to clear the link on both sides.
    modal.dismissViewController();
    EXPECT_EQ(nullptr, root.presentedViewController());
    EXPECT_EQ(nullptr, modal.presentingViewController());
}

TEST(LifeCycleListeners, OnlyTheHandlersAListenerHasAreRegistered)
{
    // Local, so that it stops observing when the test ends.
    LifeCycleListener listener;
    int entered = 0;
    listener.didEnterBackground = [&entered](const NSNotification&) { ++entered; };
    // Registration skips empty handlers, and its result is the number of those added, here 1.
    EXPECT_EQ(1, RegisterLifeCycleListener(listener));
    NSNotificationCenter::defaultCenter().postNotification("UIApplicationDidEnterBackgroundNotification");
    EXPECT_EQ(1, entered);
}

// A plug-in that drops its delegate (or any listener) is not called again,
// and a copy of a registered listener observes nothing of its own.
TEST(LifeCycleListeners, AListenerThatGoesStopsObserving)
{
    int resigned = 0;
    // Held by pointer so that the delegate can be destroyed in the middle of the test.
    auto delegate = std::make_unique<RenderPluginDelegate>();
    delegate->willResignActive = [&resigned](const NSNotification&) { ++resigned; };
    // No separate register call is made: this one signs the delegate up for the life cycle
    // notifications.
    delegate->mainDisplayInited(nullptr);
    // Copies just the listener part, handler included. Had the copy been registered too, the first
    // post would count 2.
    const LifeCycleListener copy(*delegate);
    NSNotificationCenter::defaultCenter().postNotification("UIApplicationWillResignActiveNotification");
    EXPECT_EQ(1, resigned);
    // The copy and its handler are still alive here, so an unchanged count shows that destroying
    // the delegate ended its registration and the copy did not take it over.
    delegate.reset();
    NSNotificationCenter::defaultCenter().postNotification("UIApplicationWillResignActiveNotification");
    EXPECT_EQ(1, resigned);
}

TEST(RenderPluginArrayDelegate, FansOutInOrderAndSkipsDelegatesWithoutTheHandler)
{
    RenderPluginArrayDelegate array;
    std::vector<std::string> calls;
    auto first = std::make_shared<RenderPluginDelegate>();
    first->onBeforeMainDisplaySurfaceRecreate = [&calls](RenderingSurfaceParams* p)
    {
        calls.push_back("first");
        // Sets the value where the last delegate doubles it, so the order shows in the result: 2 *
        // 2 = 4, whereas the reverse order would end at 2.
        p->sampleCount = 2;
    };
    auto silent = std::make_shared<RenderPluginDelegate>();
    auto last = std::make_shared<RenderPluginDelegate>();
    last->onBeforeMainDisplaySurfaceRecreate = [&calls](RenderingSurfaceParams* p)
    {
        calls.push_back("last");
        p->sampleCount *= 2;
    };
    last->onFrameResolved = [&calls] { calls.push_back("resolved"); };
    RenderingSurfaceParams params;
    array.onBeforeMainDisplaySurfaceRecreate(&params); // empty list: nothing
    EXPECT_TRUE(calls.empty());
    // The silent delegate between the other two has no handlers; the calls must pass over it and
    // still reach the last one.
    array.delegateArray = {first, silent, last};
    array.onBeforeMainDisplaySurfaceRecreate(&params);
    array.onFrameResolved();
    // No delegate handles this event, so it adds nothing to the list.
    array.onAfterMainDisplaySurfaceRecreate();
    EXPECT_EQ((std::vector<std::string>{"first", "last", "resolved"}), calls);
    EXPECT_EQ(4, params.sampleCount);
}

// Each tile is filled with its own (i, l); the result shows which tile
// every pixel came from.
TEST(SupersizedScreenshots, TilesAreInterleavedPixelByPixel)
{
    // The callbacks capture nothing and share state through the user pointer: render notes the
    // current tile, and read then fills the pixels from it.
    struct Tiles
    {
        int i = 0, l = 0, rendered = 0;
    } tiles;
    const auto render = [](int i, int l, int, void* user)
    {
        Tiles& t = *static_cast<Tiles*>(user);
        t.i = i;
        t.l = l;
        ++t.rendered;
    };
    const auto read = [](unsigned char* rgba, int width, int height, void* user)
    {
        const Tiles& t = *static_cast<const Tiles*>(user);
        for (int p = 0; p < width * height; ++p)
        {
            // Each pixel names its tile in the first two bytes and its place inside the tile in
            // the other two. A tile is 100 by 50, so the coordinates fit in a byte.
            rgba[p * 4] = static_cast<unsigned char>(t.i);
            rgba[p * 4 + 1] = static_cast<unsigned char>(t.l);
            rgba[p * 4 + 2] = static_cast<unsigned char>(p % width);
            rgba[p * 4 + 3] = static_cast<unsigned char>(p / width);
        }
        return true;
    };
    std::vector<unsigned char> image;
    // A factor of 2 renders 2 * 2 = 4 tiles of 100 by 50 into an image of 200 by 100.
    ASSERT_TRUE(CaptureSupersized(100, 50, 2, render, read, &tiles, image));
    EXPECT_EQ(4, tiles.rendered);
    ASSERT_EQ(size_t(200 * 100 * 4), image.size());
    for (int y : {0, 1, 2, 99})
        for (int x : {0, 1, 2, 199})
        {
            // Neighbouring pixels come from different tiles: x = 199 is column 99 of a tile with i
            // = 1, since 199 % 2 = 1 and 199 / 2 = 99.
            const unsigned char* p = &image[size_t(y * 200 + x) * 4];
            EXPECT_EQ(x % 2, p[0]) << x << "," << y;
            EXPECT_EQ(y % 2, p[1]) << x << "," << y;
            EXPECT_EQ(x / 2, p[2]) << x << "," << y;
            EXPECT_EQ(y / 2, p[3]) << x << "," << y;
        }
    // A read that reports failure makes the whole capture fail.
    const auto failing = [](unsigned char*, int, int, void*) { return false; };
    EXPECT_FALSE(CaptureSupersized(100, 50, 2, render, failing, &tiles, image));
}

TEST(SupersizedScreenshots, MipMappedTexturesAreSharperAndAnisotropyFullDuringTheCapture)
{
    StartObjectWorld([](TypeRegistry&) {});
    Texture2D* mipmapped = CreateObject<Texture2D>();
    ASSERT_TRUE(mipmapped->InitTexture(8, 8, kTexFormatRGBA32, Texture2D::kMipmapMask, 1, -1, 0));
    Texture2D* flat = CreateObject<Texture2D>();
    ASSERT_TRUE(flat->InitTexture(8, 8, kTexFormatRGBA32, 0, 1, 1, 0));
    // Deleted between Save and Restore, to show that Restore copes with a texture that no longer
    // exists.
    Texture2D* gone = CreateObject<Texture2D>();
    ASSERT_TRUE(gone->InitTexture(8, 8, kTexFormatRGBA32, Texture2D::kMipmapMask, 1, -1, 0));
    ASSERT_TRUE(mipmapped->HasMipMap());
    ASSERT_FALSE(flat->HasMipMap());
    mipmapped->GetSettingsMutable().mipBias = 0.5f;
    // Two different values, so that Restore has to bring back both limits and cannot mix them up.
    Texture::SetGlobalAnisotropicFilteringLimits(2, 8);

    SupersizeTextureState state;
    state.Save(4);
    // The bias drops by 1 and by the base-2 logarithm of the factor: 0.5 - 1 - 2 = -2.5 for a
    // factor of 4.
    EXPECT_FLOAT_EQ(0.5f - 1.0f - 2.0f, mipmapped->GetSettings().mipBias);
    // A texture without mip levels is left alone.
    EXPECT_FLOAT_EQ(0.0f, flat->GetSettings().mipBias);
    int minAniso = 0, maxAniso = 0;
    Texture::GetGlobalAnisotropicFilteringLimits(minAniso, maxAniso);
    EXPECT_EQ(16, minAniso);
    EXPECT_EQ(16, maxAniso);
    Object::Delete(gone);
    state.Restore();
    EXPECT_FLOAT_EQ(0.5f, mipmapped->GetSettings().mipBias);
    Texture::GetGlobalAnisotropicFilteringLimits(minAniso, maxAniso);
    EXPECT_EQ(2, minAniso);
    EXPECT_EQ(8, maxAniso);

    // The limits are static to Texture and outlast the object world, so they are not left at 2 and
    // 8 for later tests.
    Texture::SetGlobalAnisotropicFilteringLimits(-1, -1);
    Object::Delete(mipmapped);
    Object::Delete(flat);
    StopObjectWorld();
}

TEST(SupersizedScreenshots, ProjectionsShiftBySubPixelSteps)
{
    Matrix4x4f perspective;
    perspective.SetIdentity();
    // A perspective matrix is shifted in its third column, which scales with depth and so survives
    // the divide as a constant screen offset. Tile 1 of 2 gives (1/2 - 1/2) / 50 = 0 across, and
    // tile 0 gives (0 - 1/2) / 25 = -0.02 down the second row.
    ShiftProjectionForTile(perspective, false, 1, 0, 2, 100, 50);
    EXPECT_FLOAT_EQ(0.0f, perspective.Get(0, 2)) << "(1/2 - 1/2) / 50";
    EXPECT_FLOAT_EQ(-0.5f / 25, perspective.Get(1, 2));
    Matrix4x4f orthographic;
    orthographic.SetIdentity();
    // An orthographic matrix is shifted in its translation column, with the opposite sign: tile 0
    // gives +0.5 / 50 = 0.01 across, and tile 1 gives 0 in the second row.
    ShiftProjectionForTile(orthographic, true, 0, 1, 2, 100, 50);
    EXPECT_FLOAT_EQ(0.5f / 50, orthographic.Get(0, 3));
    EXPECT_FLOAT_EQ(0.0f, orthographic.Get(1, 3));
}
TEST(SupersizedScreenshots, AFailedCaptureOrWriteLogsOneErrorAndDropsTheRequest)
{
    StartObjectWorld([](TypeRegistry&) {});
    TempFolder folder;
    // The folder inside the path is never created, so the write fails even though the capture
    // succeeds.
    const std::string unwritable = folder.path() + "/missing-folder/shot.png";
    struct Case
    {
        bool readSucceeds;
        std::string expected;
    } cases[] = {
        {false, "Failed to capture screen shot"},
        {true, "Failed to store screen shot (" + unwritable + ")"},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case, so the count of one message covers this case alone.
        LogCapture log;
        ScreenshotQueue::Request(unwritable, 2);
        CaptureQueuedScreenshot(4, 2,
                                [&](unsigned char* rgba, int width, int height)
                                {
                                    std::fill(rgba, rgba + width * height * 4, 0x80);
                                    return c.readSucceeds;
                                });
        // The request is dropped on failure too; otherwise the same screenshot would be tried
        // again later.
        EXPECT_FALSE(ScreenshotQueue::HasPending());
        // Fatal on purpose: the lines below index the first message, which must exist.
        ASSERT_EQ(1u, log.messages.size()) << c.expected;
        EXPECT_EQ(c.expected, log.messages[0].text);
        EXPECT_EQ(kLogTypeError, log.messages[0].type);
    }
    StopObjectWorld();
}
namespace display_shell_without_gl_tests
{
// At namespace scope because the hooks are plain functions without a user pointer and need a place
// to record into.
std::vector<int> gCanvasSlots;
// The slot number is a template argument, so each slot gets a function of its own that knows its
// number without being passed one.
template <int Slot> void RecordCanvasSlot()
{
    gCanvasSlots.push_back(Slot);
}
} // namespace display_shell_without_gl_tests

// Each tile runs the player's before-render hooks: the canvas slots 111 and
// 112, then 114 and 113.
TEST(SupersizedScreenshots, EveryTileRunsTheCanvasHooksBeforeItsCameras)
{
    using namespace display_shell_without_gl_tests;
    StartObjectWorld([](TypeRegistry&) {});
    // A copy of the whole table, while slots below points into the live one; assigning the copy
    // back undoes all four changes at once.
    const PlayerLoopHooks saved = GetPlayerLoopHooks();
    PlayerLoopHook* slots = GetPlayerLoopHooks().slots;
    slots[111] = &RecordCanvasSlot<111>;
    slots[112] = &RecordCanvasSlot<112>;
    slots[113] = &RecordCanvasSlot<113>;
    slots[114] = &RecordCanvasSlot<114>;
    gCanvasSlots.clear();
    TempFolder folder;
    ScreenshotQueue::Request(folder.path() + "/shot.png", 2);
    CaptureQueuedScreenshot(4, 2,
                            [](unsigned char* rgba, int width, int height)
                            {
                                std::fill(rgba, rgba + width * height * 4, 0x80);
                                return true;
                            });
    GetPlayerLoopHooks() = saved;
    std::vector<int> expected;
    // A factor of 2 makes four tiles, so the sequence of four slots repeats to 16 entries. Slot
    // 114 comes before 113, so the hooks do not run in plain numeric order.
    for (int tile = 0; tile < 4; ++tile)
        expected.insert(expected.end(), {111, 112, 114, 113});
    EXPECT_EQ(expected, gCanvasSlots);
    StopObjectWorld();
}
// The stored screenshot is 24-bit RGB: whatever alpha the back buffer holds
// never makes the file's pixels transparent.
TEST(SupersizedScreenshots, TheFileIsAnOpaqueRGBImageOfTheSupersizedSize)
{
    StartObjectWorld([](TypeRegistry&) {});
    TempFolder folder;
    const std::string path = folder.path() + "/shot.png";
    LogCapture log;
    ScreenshotQueue::Request(path, 2);
    CaptureQueuedScreenshot(4, 2,
                            [](unsigned char* rgba, int width, int height)
                            {
                                for (int p = 0; p < width * height; ++p)
                                {
                                    rgba[p * 4] = 200;
                                    rgba[p * 4 + 1] = 100;
                                    rgba[p * 4 + 2] = 50;
                                    // Alpha 0 would make every pixel transparent if it were
                                    // stored, which the colour type checked below rules out.
                                    rgba[p * 4 + 3] = 0;
                                }
                                return true;
                            });
    EXPECT_TRUE(log.messages.empty());
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The checks read up to byte 25; this stops the test before they index past the end of a short
    // or missing file.
    ASSERT_GT(bytes.size(), size_t(26));
    // PNG stores its integers with the highest byte first, so the four bytes are put together in
    // that order.
    const auto word = [&](size_t at)
    {
        return (unsigned(bytes[at]) << 24) | (unsigned(bytes[at + 1]) << 16) | (unsigned(bytes[at + 2]) << 8) |
               unsigned(bytes[at + 3]);
    };
    // The header chunk: width, height, bit depth 8, colour type 2 (RGB).
    EXPECT_EQ(8u, word(16));
    // The header fields start at byte 16, after the 8-byte signature and the chunk's 4-byte length
    // and 4-byte type. The 4 by 2 screen at a factor of 2 gives a width of 8 and, here, a height
    // of 4.
    EXPECT_EQ(4u, word(20));
    EXPECT_EQ(8, bytes[24]);
    EXPECT_EQ(2, bytes[25]);
    StopObjectWorld();
}

} // namespace display_shell_without_gl_tests
