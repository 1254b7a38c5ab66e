/*
 * Drives the application controller through launch, activation, resigning, notifications, URLs,
 * the splash, the main display and movies, and checks the engine calls and shell state that
 * result. The fixture swaps the engine's entry points for lambdas that append names to a record,
 * so a test can compare a whole sequence of calls. Events go in through the shared application.
 * Time is virtual: scheduled starts and display link frames run when a test drains or advances the
 * main run loop. Tests that change other process-wide state, such as the system version, put it
 * back themselves.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <any>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Classes/AppController/DazazAppController.h"
#include "Classes/AppController/DisplayManager.h"
#include "Classes/AppController/EngineEntryPoints.h"
#include "Classes/AppController/FrameDriver.h"
#include "Classes/AppController/FullScreenMoviePlayback.h"
#include "Classes/AppController/SplashScreen.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/CoreBindings/LocalNotificationWrapper.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Player/PlayerApplicationEvents.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/SceneManager/tests/SceneTestSupport.h"
#include "Runtime/Shell/DeviceSettings.h"
#include "Runtime/Shell/Keyboard.h"
#include "Runtime/Shell/ScreenManagerIPhone.h"
#include "platform/gles/EAGLContext.h"
#include "platform/ios/AVPlayerViewController.h"
#include "platform/ios/CADisplayLink.h"
#include "platform/ios/NSBundle.h"
#include "platform/ios/NSNotificationCenter.h"
#include "platform/ios/NSRunLoop.h"
#include "platform/ios/UIApplication.h"
#include "platform/ios/UIDevice.h"
#include "platform/ios/UILocalNotification.h"
#include "platform/ios/UIScreen.h"
#include "platform/media/MediaQueue.h"
#include "tests/support/ChildExit.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MediaClipWriter.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/TempFolder.h"

extern bool gSystemVersionAtLeast8_0;

namespace
{
// Checks in a child process are counted here because the parent sees only the child's exit code; a
// gtest failure recorded in the child would not reach it.
int gLifecycleChildFailures = 0;
// A check in a child process, which reports on stderr.
#define LIFECYCLE_CHILD_CHECK(condition)                                                                               \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(condition))                                                                                              \
        {                                                                                                              \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);                         \
            ++gLifecycleChildFailures;                                                                                 \
        }                                                                                                              \
    } while (0)

// Read by the screen hooks of the camera test, which capture nothing; the test changes the
// screen's shape by writing here after the hooks are installed.
int gCameraScreenWidth = 0;
int gCameraScreenHeight = 0;

// The engine calls the controller makes, recorded in order.
struct EngineRecord
{
    // Tests clear this just before the step they look at, so the calls of the launch do not appear
    // in the comparison.
    std::vector<std::string> calls;
    // Stands in for the engine's own pause state: setPlayerPause writes it and isPlayerPaused
    // reads it. Tests also set it directly to play a game that paused itself.
    bool paused = false;
    bool movieShown = false;
    // The answer given to the controller when it asks about the background. With 0 resigning
    // pauses the engine; with 2 or -1 the tests expect only the focus to change.
    int backgroundBehavior = 0;

    int Count(const std::string& call) const
    {
        int count = 0;
        for (const std::string& c : calls)
            count += c == call;
        return count;
    }
};
// Points at the running test's record. Record uses it without a check, so it must be set before
// the recording calls can run and cleared only after they have been taken out.
EngineRecord* gRecord = nullptr;

void Record(const std::string& call)
{
    gRecord->calls.push_back(call);
}

// An argument that matters is folded into the recorded name, as in RunFrame(0) and RunFrame(1), so
// that order and arguments are checked together by comparing lists of strings. Calls that only ask
// for a value are not recorded and never show up in those lists.
ShellEngineCalls RecordingCalls()
{
    ShellEngineCalls calls;
    calls.startEngineWithoutGraphics = [](const char*) { Record("StartEngineWithoutGraphics"); };
    calls.startEngineGraphics = [](bool direct)
    { Record(direct ? "StartEngineGraphics(1)" : "StartEngineGraphics(0)"); };
    calls.loadFirstScene = []() { Record("LoadFirstScene"); };
    calls.runFrame = [](bool batch) { Record(batch ? "RunFrame(1)" : "RunFrame(0)"); };
    calls.updateInputBeforeFrame = []() { Record("UpdateInput"); };
    calls.shutdownEngine = []() { Record("Shutdown"); };
    calls.setPlayerFocus = [](bool focused) { Record(focused ? "Focus(1)" : "Focus(0)"); };
    // Any nonzero value counts as a pause. The state is kept as well as recorded, so that the
    // controller's next isPlayerPaused agrees with what it has just asked for.
    calls.setPlayerPause = [](int pause)
    {
        Record(pause ? "Pause(1)" : "Pause(0)");
        gRecord->paused = pause != 0;
    };
    calls.isPlayerPaused = []() { return gRecord->paused; };
    calls.raisePause = []() { Record("RaisePause"); };
    calls.raiseResume = []() { Record("RaiseResume"); };
    calls.notifyLowMemory = []() { Record("LowMemory"); };
    calls.backgroundBehavior = []() { return gRecord->backgroundBehavior; };
    calls.fullScreenMovieIsPlaying = []() { return gRecord->movieShown; };
    calls.fullScreenMovieTryResume = []() { Record("MovieTryResume"); };
    // Does nothing and records nothing, so a change of orientation does not disturb the expected
    // lists.
    calls.finishRenderingForReorientation = []() {};
    return calls;
}

// The controller as the application's delegate, on a virtual-time run loop,
// with the engine replaced by the recorder.
class AppControllerLifecycleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The record has to be in place before the recording calls are installed, and both before
        // the controller exists.
        gRecord = &record;
        GetShellEngineCalls() = RecordingCalls();
        GetAppControllerFlags() = AppControllerFlags();
        // With this value the display link starts at interval 2, which the launch test checks and
        // the frame counting test relies on.
        SetTargetFrameRateValue(-1);
        loop.bindToCurrentThread();
        // Time moves only when a test asks for it, so frame counts do not depend on the speed of
        // the host.
        loop.setVirtualTime(true);
        // Work left on the loop by an earlier test is run off before this test's controller is
        // made.
        loop.runDueItems();
        controller = new DazazAppController();
        UIApplication::sharedApplication().reset();
        UIApplication::sharedApplication().setDelegate(controller);
    }
    void TearDown() override
    {
        // The displays were made with the controller's contexts: they go
        // while the controller, which owns the contexts, is still there.
        DisplayManager::Destroy();
        UIApplication::sharedApplication().reset();
        // Whatever the reset left on the loop runs here, while the recording calls and gRecord are
        // still valid. The engine calls are put back next, and gRecord is cleared last.
        loop.runDueItems();
        ResetShellEngineCalls();
        ResetGfxShellServices();
        GetAppControllerFlags() = AppControllerFlags();
        gRecord = nullptr;
    }

    // Launch, first activation, and the scheduled start.
    void LaunchAndStart()
    {
        // launch covers both the finished launch and the first activation. The activation only
        // schedules the start, so the loop has to run once before the engine has graphics and a
        // scene.
        UIApplication::sharedApplication().launch();
        loop.runDueItems();
    }

    void Inject(UIApplicationEvent event) { UIApplication::sharedApplication().handleEvent(event); }

    NSRunLoop& loop = NSRunLoop::mainRunLoop();
    EngineRecord record;
    DazazAppController* controller = nullptr;
};
} // namespace

TEST_F(AppControllerLifecycleTest, LaunchAndFirstActivationStartTheEngineInOrder)
{
    LogCapture log;
    UIApplication::sharedApplication().launch();
    // Launch starts the engine without graphics; the start itself waits for
    // the run loop.
    EXPECT_EQ((std::vector<std::string>{"StartEngineWithoutGraphics"}), record.calls);
    // The display context and the rendering API are already settled by the launch itself, while
    // appReady waits for the scheduled start.
    EXPECT_NE(nullptr, controller->mainDisplayContext());
    EXPECT_EQ(apiOpenGLES2, DazazSelectedRenderingAPI());
    EXPECT_FALSE(GetAppControllerFlags().appReady);
    EXPECT_TRUE(GetAppControllerFlags().startDazazScheduled);

    loop.runDueItems();
    // Graphics, the first scene, two frames of the game view, then focus.
    const std::vector<std::string> expected = {"StartEngineWithoutGraphics",
                                               "StartEngineGraphics(0)",
                                               "LoadFirstScene",
                                               "UpdateInput",
                                               "RunFrame(0)",
                                               "UpdateInput",
                                               "RunFrame(0)",
                                               "Focus(1)"};
    EXPECT_EQ(expected, record.calls);
    EXPECT_TRUE(GetAppControllerFlags().appReady);
    // A scene load hides the shell's keyboard.
    EXPECT_EQ(&HideOnScreenKeyboard, GetSceneManagerServices().hideOnScreenKeyboard);
    ASSERT_NE(nullptr, controller->displayLink());
    // Every second refresh: 60 / 2 = 30 frames a second.
    EXPECT_EQ(2, controller->displayLink()->frameInterval());

    const std::string console = log.ConsoleText();
    const size_t launched = console.find("-> applicationDidFinishLaunching()\n");
    const size_t active = console.find("-> applicationDidBecomeActive()\n");
    // A missing trace gives npos, the largest size_t. As the second operand it would pass the
    // comparison below, so both positions are checked first.
    ASSERT_NE(std::string::npos, launched);
    ASSERT_NE(std::string::npos, active);
    EXPECT_LT(launched, active);
}

// A script's target frame rate reaches the display link through the shell's
// frame-rate hook: the integer part of 60 / fps, 1 below one frame a second.
TEST_F(AppControllerLifecycleTest, AScriptsTargetFrameRatePacesTheDisplayLink)
{
    LaunchAndStart();
    ASSERT_NE(nullptr, controller->displayLink());
    // As the shell does once it has chosen its graphics API.
    InstallGfxShellServicesForShell();
    const SInt32 saved = GetTargetFrameRateValue();
    const struct
    {
        // The integer parts: 60 / 45 gives 1, 60 / 7 gives 8 and 60 / 20 gives 3. 60 / 120 gives
        // 0, which is raised to 1, and the rates 0 and -1 end at 1 too.
        int fps, interval;
    } cases[] = {{60, 1}, {45, 1}, {20, 3}, {7, 8}, {120, 1}, {0, 1}, {-1, 1}, {30, 2}};
    for (const auto& c : cases)
    {
        SetTargetFrameRate(c.fps);
        EXPECT_EQ(c.interval, controller->displayLink()->frameInterval()) << c.fps;
    }
    // The hook belongs to process-wide services that the fixture does not reset. It is taken out
    // here before the saved rate is put back, so later tests start without it.
    GetPlayerShellServices().framerateChanged = nullptr;
    SetTargetFrameRateValue(saved);
}

TEST_F(AppControllerLifecycleTest, ASecondActivationBeforeTheStartDoesNotScheduleItTwice)
{
    UIApplication::sharedApplication().launch();
    // The loop has not run since the launch, so the start is still pending when the application
    // resigns and becomes active again. A second scheduled start would show as two graphics starts
    // and two scene loads.
    Inject(UIApplicationEventResignActive);
    Inject(UIApplicationEventBecomeActive);
    loop.runDueItems();
    EXPECT_EQ(1, record.Count("StartEngineGraphics(0)"));
    EXPECT_EQ(1, record.Count("LoadFirstScene"));
}

TEST_F(AppControllerLifecycleTest, TheDisplayLinkRunsFramesAtTheTargetInterval)
{
    LaunchAndStart();
    record.calls.clear();
    // Interval 2: 30 frames a second.
    loop.runFor(1.0);
    // One virtual second at interval 2 gives 60 / 2 = 30 frames; the tolerance of one allows for
    // where the first tick falls.
    EXPECT_NEAR(30, record.Count("RunFrame(0)"), 1);

    // The value is stored directly and the display link is told by the next call, without the
    // shell's hook that the pacing test goes through. 60 / 20 gives interval 3.
    SetTargetFrameRateValue(20);
    NotifyFramerateChange(GetEffectiveTargetFrameRate());
    EXPECT_EQ(3, controller->displayLink()->frameInterval());
    record.calls.clear();
    loop.runFor(1.0);
    EXPECT_NEAR(20, record.Count("RunFrame(0)"), 1);
}

// At interval 1 on a device of more than one processor the display link's
// frame pumps the input already waiting before the link resumes; at longer
// intervals that input waits for the run loop. Input posted during a frame
// tells which: it runs while the link is still paused only when pumped.
TEST_F(AppControllerLifecycleTest, AFrameAtIntervalOnePumpsTheWaitingInput)
{
    // The pumping depends on having more than one processor, so on a device with a single one the
    // test stops here instead of failing further down with a misleading count.
    ASSERT_GT(DeviceProcessorCount(), 1);
    LaunchAndStart();
    const struct
    {
        int fps;
        bool pumped;
    } cases[] = {{60, true}, {30, false}, {20, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fps);
        SetTargetFrameRateValue(c.fps);
        NotifyFramerateChange(GetEffectiveTargetFrameRate());
        // Lets the link settle at the new interval before the probe is put in, so frames of the
        // previous case are not counted.
        loop.runFor(0.2);
        int posted = 0, ranPaused = 0, ranResumed = 0;
        // Carries the controller and the addresses of this round's counters to lambdas that
        // capture nothing. The single static instance is pointed at new locals in each round.
        struct Probe
        {
            DazazAppController* controller;
            int* posted;
            int* paused;
            int* resumed;
        };
        static Probe probe;
        probe = {controller, &posted, &ranPaused, &ranResumed};
        // Takes the place of the input update that runs before each frame. It counts one posting
        // and puts an item on the loop; when that item runs, it notes whether the link was paused
        // at that moment.
        GetShellEngineCalls().updateInputBeforeFrame = []()
        {
            ++*probe.posted;
            NSRunLoop::mainRunLoop().post(
                []()
                {
                    if (probe.controller->displayLink()->isPaused())
                        ++*probe.paused;
                    else
                        ++*probe.resumed;
                });
        };
        loop.runFor(0.5);
        // The recording calls return before the counters go out of scope, so no later frame can
        // write through the probe's pointers.
        GetShellEngineCalls() = RecordingCalls();
        // Without this check a round in which no frame ran would pass, as all the counts would be
        // 0.
        ASSERT_GT(posted, 0);
        // Each posted item must have run, and all on the same side: at 60 frames a second every
        // one while the link was paused, at 30 and 20 every one after it had resumed.
        EXPECT_EQ(c.pumped ? posted : 0, ranPaused);
        EXPECT_EQ(c.pumped ? 0 : posted, ranResumed);
    }
}

TEST_F(AppControllerLifecycleTest, ResignPausesThroughOneMoreFrameAndActivationResumes)
{
    gSystemVersionAtLeast8_0 = true; // snapshots exist from system 8.0 on
    LaunchAndStart();
    record.calls.clear();
    Inject(UIApplicationEventResignActive);
    // The whole sequence happens inside the event, without the loop being run. The pause is
    // announced before the last frame, so that frame still runs with the scripts told of it; the
    // engine is paused only afterwards, since a paused player gets no frames.
    EXPECT_EQ((std::vector<std::string>{"Focus(0)", "RaisePause", "UpdateInput", "RunFrame(0)", "Pause(1)"}),
              record.calls);
    EXPECT_TRUE(GetAppControllerFlags().didResignActive);

    // No frame runs while resigned; a snapshot covers the game view.
    record.calls.clear();
    loop.runFor(0.5);
    EXPECT_EQ(0, record.Count("RunFrame(0)"));
    ASSERT_NE(nullptr, controller->snapshotView());
    // The snapshot is a child of the root view, where it can lie over the game view while the
    // application is away.
    EXPECT_EQ(controller->rootView(), controller->snapshotView()->superview());

    Inject(UIApplicationEventBecomeActive);
    // The resume is announced before the pause is lifted, and the focus returns last, mirroring
    // the order used on resigning.
    EXPECT_EQ((std::vector<std::string>{"RaiseResume", "Pause(0)", "Focus(1)"}), record.calls);
    loop.runFor(0.2);
    EXPECT_GT(record.Count("RunFrame(0)"), 0);
    // The snapshot is gone by the time frames run again, so the live game view shows.
    EXPECT_EQ(nullptr, controller->snapshotView());
    gSystemVersionAtLeast8_0 = false;
}

TEST_F(AppControllerLifecycleTest, APlayerPausedBeforeResigningStaysPaused)
{
    LaunchAndStart();
    // Set directly, as if the game had paused itself before the application resigned.
    record.paused = true;
    record.calls.clear();
    Inject(UIApplicationEventResignActive);
    Inject(UIApplicationEventBecomeActive);
    // No pause or resume calls, only the focus. Lifting a pause that the controller did not make
    // would override the game's own choice.
    EXPECT_EQ((std::vector<std::string>{"Focus(0)", "Focus(1)"}), record.calls);
    EXPECT_TRUE(record.paused);
    // A paused player gets no frames.
    loop.runFor(0.5);
    EXPECT_EQ(0, record.Count("RunFrame(0)"));
}

// A movie that paused the engine is told to resume when the application
// comes back; the engine stays paused for it.
TEST_F(AppControllerLifecycleTest, AShownMovieIsResumedOnReturn)
{
    LaunchAndStart();
    record.paused = true;
    record.movieShown = true;
    record.calls.clear();
    Inject(UIApplicationEventResignActive);
    Inject(UIApplicationEventBecomeActive);
    // The movie is resumed between the two focus calls, and there is no Pause(0): the engine stays
    // paused until the movie is over.
    EXPECT_EQ((std::vector<std::string>{"Focus(0)", "MovieTryResume", "Focus(1)"}), record.calls);
    EXPECT_TRUE(record.paused);
    // Without a movie, or when the engine was running (the controller paused
    // and now resumes it), nothing is resumed.
    const struct
    {
        bool paused;
        // The first case is a paused engine without a movie, the second a running engine with one.
        // In the second the controller pauses and resumes the engine itself, so the movie needs no
        // call.
        bool movie;
    } cases[] = {{true, false}, {false, true}};
    for (const auto& c : cases)
    {
        record.paused = c.paused;
        record.movieShown = c.movie;
        record.calls.clear();
        Inject(UIApplicationEventResignActive);
        Inject(UIApplicationEventBecomeActive);
        EXPECT_EQ(0, record.Count("MovieTryResume")) << c.paused << c.movie;
        // Either way the engine ends in the state it had before resigning: still paused in the
        // first case, running in the second.
        EXPECT_EQ(c.paused, record.paused);
    }
}

// The stored behaviour is compared unsigned: a negative one runs in the
// background too.
TEST_F(AppControllerLifecycleTest, RunningInTheBackgroundOnlyLosesAndRegainsFocus)
{
    LaunchAndStart();
    // Read as unsigned, -1 is the largest value there is, so it falls on the same side of the
    // comparison as 2.
    for (int behaviour : {2, -1})
    {
        record.backgroundBehavior = behaviour;
        record.calls.clear();
        Inject(UIApplicationEventResignActive);
        // Runs anything the resigning put off, so a snapshot scheduled for later would be caught
        // by the next check.
        loop.runDueItems();
        EXPECT_EQ(nullptr, controller->snapshotView()) << behaviour;
        Inject(UIApplicationEventBecomeActive);
        EXPECT_EQ((std::vector<std::string>{"Focus(0)", "Focus(1)"}), record.calls) << behaviour;
    }
}

TEST_F(AppControllerLifecycleTest, OtherLifecycleEventsPrintTheirTraces)
{
    LaunchAndStart();
    // Capturing starts after the launch, so the activation trace found below comes from the return
    // to the foreground and not from the start.
    LogCapture log;
    record.calls.clear();
    Inject(UIApplicationEventMemoryWarning);
    // Only the background and foreground events are injected, yet the traces of resigning and
    // becoming active are expected as well: the application sends those along with them.
    Inject(UIApplicationEventEnterBackground);
    Inject(UIApplicationEventEnterForeground);
    Inject(UIApplicationEventTerminate);
    const std::string console = log.ConsoleText();
    for (const char* line : {"WARNING -> applicationDidReceiveMemoryWarning()\n", "-> applicationWillResignActive()\n",
                             "-> applicationDidEnterBackground()\n", "-> applicationWillEnterForeground()\n",
                             "-> applicationDidBecomeActive()\n", "-> applicationWillTerminate()\n"})
        EXPECT_NE(std::string::npos, console.find(line)) << line;
    EXPECT_EQ(1, record.Count("LowMemory"));
    // Terminating shuts the engine down, and does so once even though the application had already
    // gone to the background and back.
    EXPECT_EQ(1, record.Count("Shutdown"));
}

TEST_F(AppControllerLifecycleTest, AQuitRunsTheQuitHandlerInsteadOfExiting)
{
    LaunchAndStart();
    int handled = 0;
    // Stands in for the exit, which would otherwise end the test process.
    controller->quitHandler = [&handled]() { ++handled; };
    QuitApplication();
    EXPECT_EQ(1, handled);
    EXPECT_TRUE(GetAppControllerFlags().didResignActive);
    // The controller must not keep a pointer to the destroyed link, so its accessor is expected to
    // give null afterwards.
    DestroyAppDisplayLink();
    EXPECT_EQ(nullptr, controller->displayLink());
}

TEST_F(AppControllerLifecycleTest, OpeningAURLPostsOnlyTheGivenValues)
{
    LaunchAndStart();
    std::vector<NSNotification> posted;
    // The callback writes to a local vector, so the token is needed to remove the observer before
    // the test returns.
    const UInt64 token = NSNotificationCenter::defaultCenter().addObserver(
        "kDazazOnOpenURL", nullptr, [&posted](const NSNotification& n) { posted.push_back(n); });
    UIApplication& app = UIApplication::sharedApplication();
    struct Case
    {
        const char* url;
        const char* source;
        const char* annotation;
        // What the notification must carry, compared as a whole. A missing source or annotation is
        // left out rather than posted as an empty value, so the third case expects the URL alone.
        std::map<std::string, std::string> expected;
    };
    const Case cases[] = {
        {"app://open?x=1",
         "com.example.mail",
         "",
         {{"url", "app://open?x=1"}, {"sourceApplication", "com.example.mail"}}},
        {"app://b",
         "com.example.mail",
         "note",
         {{"url", "app://b"}, {"sourceApplication", "com.example.mail"}, {"annotation", "note"}}},
        {"app://c", "", "", {{"url", "app://c"}}},
    };
    for (const Case& c : cases)
    {
        posted.clear();
        EXPECT_TRUE(controller->applicationOpenURLSourceApplication(app, c.url, c.source, c.annotation));
        // Asserted before posted[0] is read, since no notification at all would make that access
        // invalid.
        ASSERT_EQ(1u, posted.size()) << c.url;
        EXPECT_EQ(controller, posted[0].object);
        EXPECT_EQ(c.expected, posted[0].userInfo) << c.url;
    }
    // The options form and the plain form accept the URL without a word to
    // the listeners.
    posted.clear();
    EXPECT_TRUE(controller->applicationOpenURL(app, "app://d", {{"sourceApplication", "com.example.mail"}}));
    EXPECT_TRUE(controller->applicationHandleOpenURL(app, "app://e"));
    // The application chooses the delegate's form by system version: 9.3 takes the options form,
    // which posts nothing, and 8.3 the source-application form, which posts.
    const std::optional<std::string> system = UIDevice::currentDevice().systemVersion();
    UIDevice::currentDevice().SetSystemVersion(std::string("9.3"));
    app.handleEvent(UIApplicationEventOpenURL, "app://f");
    EXPECT_TRUE(posted.empty());
    // A system before 9.0 opens the app through the source-application form.
    UIDevice::currentDevice().SetSystemVersion(std::string("8.3"));
    app.handleEvent(UIApplicationEventOpenURL, "app://g");
    // The observer and the version are restored before the assertion that may end the test early.
    NSNotificationCenter::defaultCenter().removeObserver(token);
    UIDevice::currentDevice().SetSystemVersion(system);
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ((std::map<std::string, std::string>{{"url", "app://g"}}), posted[0].userInfo);
}

// A script that opens the keyboard in one frame finds it shown in the next:
// the repaint shows it (its editing field joins the game view) before that
// frame runs.
TEST_F(AppControllerLifecycleTest, TheRepaintShowsARequestedKeyboardBeforeTheFrame)
{
    LaunchAndStart();
    // Static because the replaced runFrame captures nothing. It notes how many subviews the game
    // view has at the moment the frame runs.
    static size_t viewsInFrame = 0;
    static UIView* gameView = nullptr;
    gameView = controller->dazazView();
    const size_t before = gameView->subviews().size();
    // Starts at the old count, so a frame that never ran could not satisfy the check for one more
    // view.
    viewsInFrame = before;
    GetShellEngineCalls().runFrame = [](bool)
    {
        Record("RunFrame(0)");
        viewsInFrame = gameView->subviews().size();
    };
    KeyboardShow(0, 0, false, false, 0, "name", "");
    // Showing is only asked for here; the field joins the game view during the repaint below.
    RequestDeferredKeyboardShow();
    record.calls.clear();
    // Called directly rather than through the display link, so exactly one frame lies between the
    // request and the check.
    controller->repaint();
    EXPECT_EQ(1, record.Count("RunFrame(0)"));
    EXPECT_EQ(before + 1, viewsInFrame);
    // Takes the editing field away again, since the keyboard is shared by the whole process.
    KeyboardHideUI();
}

TEST_F(AppControllerLifecycleTest, ReceivedNotificationsArePostedAndAPushLeavesItsRecord)
{
    LaunchAndStart();
    // The queue of received notifications is process-wide; emptying it makes the later count of 1
    // mean this push alone.
    ClearReceivedRemoteNotifications();
    std::vector<NSNotification> posted;
    // One observer gathers what the controller posts, and the name prefix filters out other
    // notifications. The order of arrival is then the order of the calls below, which the indexes
    // into posted rely on.
    const UInt64 token = NSNotificationCenter::defaultCenter().addObserver("", controller,
                                                                           [&posted](const NSNotification& n)
                                                                           {
                                                                               if (n.name.rfind("kDazazDid", 0) == 0)
                                                                                   posted.push_back(n);
                                                                           });
    // The usual shape of a push payload: an aps dictionary inside the outer one. Its alert must
    // come back as the record's alertBody and its badge as applicationIconBadgeNumber.
    NSPlistRef aps = NSPlistObject::Dictionary();
    aps->setObjectForKey(NSPlistObject::String("Ship in"), "alert");
    aps->setObjectForKey(NSPlistObject::NumberWithInt(2), "badge");
    NSPlistRef payload = NSPlistObject::Dictionary();
    payload->setObjectForKey(aps, "aps");
    std::vector<int> fetchResults;
    // A current system delivers the fetch form.
    const std::optional<std::string> system = UIDevice::currentDevice().systemVersion();
    UIDevice::currentDevice().SetSystemVersion(std::string("9.3"));
    UIApplication::sharedApplication().receiveRemoteNotification(payload,
                                                                 [&fetchResults](int r) { fetchResults.push_back(r); });
    UIDevice::currentDevice().SetSystemVersion(system);
    UILocalNotification local;
    UIApplication::sharedApplication().receiveLocalNotification(local);
    controller->applicationDidRegisterForRemoteNotificationsWithDeviceToken(UIApplication::sharedApplication(),
                                                                            {0xAB, 0xCD});
    controller->applicationDidFailToRegisterForRemoteNotificationsWithError(UIApplication::sharedApplication(),
                                                                            "no network");
    NSNotificationCenter::defaultCenter().removeObserver(token);

    // The completion handler must be called exactly once, as the system waits for it after the
    // fetch form of the delivery.
    EXPECT_EQ(std::vector<int>{1}, fetchResults);
    ASSERT_EQ(4u, posted.size());
    EXPECT_EQ("kDazazDidReceiveRemoteNotification", posted[0].name);
    EXPECT_EQ(payload, std::any_cast<NSPlistRef>(posted[0].userInfoObject));
    EXPECT_EQ("kDazazDidReceiveLocalNotification", posted[1].name);
    // The notification travels as a pointer, so the listener must see the very object that was
    // received and not a copy.
    EXPECT_EQ(&local, std::any_cast<UILocalNotification*>(posted[1].userInfoObject));
    EXPECT_EQ("kDazazDidRegisterForRemoteNotificationsWithDeviceToken", posted[2].name);
    EXPECT_EQ((std::vector<uint8_t>{0xAB, 0xCD}), std::any_cast<std::vector<uint8_t>>(posted[2].userInfoObject));
    EXPECT_EQ("kDazazDidFailToRegisterForRemoteNotificationsWithError", posted[3].name);
    EXPECT_EQ("no network", std::any_cast<std::string>(posted[3].userInfoObject));

    ASSERT_EQ(1u, ReceivedRemoteNotificationCount());
    // Taking the record removes it from the queue and passes its ownership to the test. This local
    // hides the fixture's member of the same name.
    std::unique_ptr<RemoteNotificationRecord> record = TakeReceivedRemoteNotification();
    ASSERT_TRUE(record->alertBody.has_value());
    EXPECT_STREQ("Ship in", record->alertBody->c_str());
    EXPECT_EQ(2, record->applicationIconBadgeNumber);
    EXPECT_EQ(payload, record->userInfo);
}

// The launch's splash shows the storyboard the bundle's Info names, from its
// compiled nib, until the game view is shown; the name is read once.
TEST_F(AppControllerLifecycleTest, TheLaunchSplashShowsTheStoryboardTheBundleNames)
{
    TempFolder folder("launch-storyboard");
    const std::string oldBundle = NSBundle::mainBundle().bundlePath();
    const bool old8 = gSystemVersionAtLeast8_0;
    // Launch storyboards exist from system 8.0 on.
    gSystemVersionAtLeast8_0 = true;
    UIDevice::currentDevice().SetMachine("iPhone10,1");
    std::ofstream(folder.path() + "/Info.plist") << "UILaunchStoryboardName = LaunchScreen-iPhone\n";
    // The nib only has to be present: a single letter as its content is enough for the splash to
    // choose the storyboard.
    std::ofstream(folder.path() + "/LaunchScreen-iPhone.nib") << "x";
    NSBundle::setMainBundlePath(folder.path());
    // The name is read once and kept, so it must be forgotten after the bundle is switched;
    // otherwise a name read by an earlier test would be used.
    ResetLaunchStoryboardName();

    UIApplication::sharedApplication().launch();
    // Looked at before the loop runs, because the scheduled start shows the game view and takes
    // the splash away.
    SplashScreenController* splash = GetSplashScreenController();
    ASSERT_NE(nullptr, splash);
    ASSERT_NE(nullptr, splash->splash());
    EXPECT_TRUE(GetSplashState().usesLaunchStoryboard);
    EXPECT_TRUE(splash->splash()->showsStoryboard());
    EXPECT_FALSE(splash->splash()->showsImage());
    loop.runDueItems();
    EXPECT_TRUE(GetAppControllerFlags().appReady);
    EXPECT_EQ(nullptr, GetSplashScreenController());
    // Kept for the process: a splash made after the Info changed still
    // finds the storyboard.
    std::ofstream(folder.path() + "/Info.plist") << "UILaunchStoryboardName = Other\n";
    NSBundle::setMainBundlePath(folder.path());
    // The launch's splash is gone by now, so another is made by hand to see which name it finds.
    ShowSplashScreen(nullptr);
    EXPECT_TRUE(GetSplashState().usesLaunchStoryboard);
    EXPECT_STREQ("LaunchScreen-iPhone", GetLaunchStoryboardName());
    HideSplashScreen();

    NSBundle::setMainBundlePath(oldBundle);
    // Forgotten again, so that a later test reads the name from the restored bundle.
    ResetLaunchStoryboardName();
    UIDevice::currentDevice().ResetOverrides();
    gSystemVersionAtLeast8_0 = old8;
}

TEST_F(AppControllerLifecycleTest, TheMainDisplaySurfaceFollowsTheWantedRenderingSize)
{
    ScreenState& screen = GetScreenState();
    // The screen state is shared by the process; the copy is put back at the end of the test, and
    // the fresh state makes sure that no requested size is left from before.
    const ScreenState saved = screen;
    screen = ScreenState();
    LaunchAndStart();
    // Device creation sets the main display up: it draws with the master
    // context, whose drawable takes the screen's size.
    ASSERT_TRUE(InitMainDisplayRendering());
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    ASSERT_NE(nullptr, main);
    ASSERT_NE(nullptr, main->surfaceGLES());
    eagl::Context* display = main->surfaceGLES()->glContext;
    ASSERT_NE(nullptr, display);
    EXPECT_EQ(controller->masterContext(), display);
    EXPECT_EQ(display, controller->mainDisplayContext());
    const int width = int(UIScreen::mainScreen().pixelSize().width);
    const int height = int(UIScreen::mainScreen().pixelSize().height);
    EXPECT_EQ(width, display->SurfaceWidth());
    EXPECT_EQ(height, display->SurfaceHeight());

    // Graphics ready: the surface is built at the screen's size, handed
    // over, and the screen takes its size; it takes the screenshots.
    controller->callbackGfxInited();
    EXPECT_EQ(width, screen.currentWidth);
    EXPECT_EQ(height, screen.currentHeight);
    EXPECT_TRUE(controller->capturesScreenshots());
    EXPECT_EQ(1, main->surface()->captureScreenshots);
    EXPECT_EQ(std::uint32_t(width), main->surface()->targetWidth);
    // 0 is the default target: at the screen's own size no intermediate buffer is needed.
    EXPECT_EQ(0u, main->surfaceGLES()->targetFramebuffer) << "the engine renders into the screen's buffers";

    // A requested size rebuilds the surface before the frame, which then
    // runs after one unpresented frame on the new surface; the screen keeps
    // its size.
    record.calls.clear();
    // Only the request is written here. The next repaint compares it with the surface and rebuilds
    // when they differ.
    screen.requestedWidth = 320;
    screen.requestedHeight = 240;
    controller->repaint();
    EXPECT_EQ(320u, main->surface()->targetWidth);
    EXPECT_EQ(240u, main->surface()->targetHeight);
    // The system size stays the screen's while the target size changes. Because the two now
    // differ, the engine gets a framebuffer of its own, and the check below expects a nonzero name
    // where 0 stood before.
    EXPECT_EQ(std::uint32_t(width), main->surface()->systemWidth);
    EXPECT_NE(0u, main->surfaceGLES()->targetFramebuffer);
    EXPECT_EQ(width, display->SurfaceWidth());
    // The current size reported to the engine follows the render target, not the drawable, which
    // keeps its width.
    EXPECT_EQ(320, screen.currentWidth);
    EXPECT_EQ(2, record.Count("RunFrame(0)"));

    // Nothing changed: the frame alone.
    record.calls.clear();
    controller->repaint();
    EXPECT_EQ(1, record.Count("RunFrame(0)"));
    screen = saved;
}

TEST_F(AppControllerLifecycleTest, TheGraphicsDevicesStartRefreshesTheCamerasAspect)
{
    LaunchAndStart();
    // Objects can be created only in a running object world, so it comes before the camera module
    // and the camera.
    StartObjectWorld([](TypeRegistry&) {});
    InstallCameraModule();
    CameraHostServices& host = GetCameraHostServices();
    host.screenWidth = [] { return gCameraScreenWidth; };
    host.screenHeight = [] { return gCameraScreenHeight; };
    // 200 / 100 gives the aspect of 2 checked below.
    gCameraScreenWidth = 200;
    gCameraScreenHeight = 100;
    GameObject* eye = scene_test::MakeGameObject("Main Camera");
    Camera* camera =
        static_cast<Camera*>(Object::CreateByType(Camera::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
    camera->Reset();
    eye->AddComponentInternal(camera);
    ASSERT_EQ(1u, GetCameraManager()->GetOnscreenCameras().size());
    // Makes the aspect implicit, taken from the screen's shape. Only then is it expected to follow
    // the screen when the device starts.
    camera->ResetAspect();
    ASSERT_FLOAT_EQ(2.0f, camera->GetAspect());

    // The device comes up on a screen of another shape: its master-context
    // hook gives the camera the new aspect before anything renders.
    gCameraScreenWidth = 90;
    gCameraScreenHeight = 120;
    // Device creation asks the shell's one rendering-API entry point.
    EXPECT_EQ(&GetShellRenderingApi, GetGfxShellServices().getSelectedGraphicsApi);
    ASSERT_NE(nullptr, InitializeGfxDevice(0));
    EXPECT_FLOAT_EQ(0.75f, camera->GetAspect());
    // The refresh must not turn the aspect into an explicit one, which would stop it from
    // following later changes.
    EXPECT_TRUE(camera->GetImplicitAspect());

    // Taken down in reverse: the device first, then the objects while their module is still
    // installed, then the module and its hooks, and the object world last.
    DestroyGfxDevice();
    scene_test::DeleteAllObjects();
    UninstallCameraModule();
    GetCameraHostServices() = CameraHostServices();
    StopObjectWorld();
}

// With the framework's controller class on the host, the engine's movie call
// presents the platform's player controller over the top-most controller
// once the movie can play, and ends it on a touch (control mode 2) or at
// the movie's end. The framework is looked for once per process: a child.
TEST_F(AppControllerLifecycleTest, WithTheFrameworkAMovieIsShownByThePlayerController)
{
    // This style runs the test binary again for the child, so the framework has not yet been
    // looked for there, whatever earlier tests did in this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto child = [this]
    {
        // Must come before the first movie, because the answer to the search is kept for the rest
        // of the process.
        AVPlayerViewController::InstallFramework();
        // The engine's pause needs its build settings.
        StartObjectWorld([](TypeRegistry&) {});
        SetManagerPtrInContext(kBuildSettings, CreateObject<BuildSettings>());
        LaunchAndStart();
        TempFolder folder("avkit-movie");
        const std::string clip = folder.path() + "/clip.dzmv";
        LIFECYCLE_CHILD_CHECK(media_test::WriteClipFile(clip, media_test::RedGreenBlueClip()));
        UIViewController* root = controller->topMostController();
        LIFECYCLE_CHILD_CHECK((controller->rootViewController()) == (root));
        // Finishing one media callback may queue another, so the media queue is drained until it
        // reports that nothing ran.
        const auto drain = [this]
        {
            loop.runDueItems();
            while (media::DrainMainQueue() != 0)
            {
            }
        };
        const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
        // Control mode 2 shows no controls and lets a touch end the movie, and scaling mode 1
        // gives the gravity that keeps the aspect. The second movie uses 0 and 3 for visible
        // controls and a stretched picture.
        FullScreenMoviePlay(clip, grey, 2, 1);
        LIFECYCLE_CHILD_CHECK((nullptr) == (GetCurrentMoviePlayback()));
        AVKitVideoPlayback* playback = GetCurrentAVKitPlayback();
        // The movie counts as playing and the engine is paused as soon as the call returns,
        // although the clip loads asynchronously and its controller appears only after the drain.
        LIFECYCLE_CHILD_CHECK(playback != nullptr && FullScreenMovieIsPlaying());
        LIFECYCLE_CHILD_CHECK((kPlayerPaused) == (GetPlayerState()));
        drain();
        AVPlayerViewController* shown = playback != nullptr ? playback->videoViewController() : nullptr;
        LIFECYCLE_CHILD_CHECK(shown != nullptr);
        // The check macro only counts a failure and goes on, so each pointer is tested again
        // before use; otherwise a failed check would end in a crash without the remaining reports.
        if (shown != nullptr)
        {
            LIFECYCLE_CHILD_CHECK((shown) == (controller->topMostController()));
            LIFECYCLE_CHILD_CHECK((root) == (shown->presentingViewController()));
            // The controller shows the same player object that the playback drives, not a second
            // one for the same file.
            LIFECYCLE_CHILD_CHECK(shown->player() != nullptr &&
                                  shown->player().get() == playback->videoPlayer()->player());
            LIFECYCLE_CHILD_CHECK(playback->videoPlayer()->isPlaying());
            LIFECYCLE_CHILD_CHECK(!(shown->showsPlaybackControls()));
            LIFECYCLE_CHILD_CHECK(!(shown->allowsPictureInPicturePlayback()));
            LIFECYCLE_CHILD_CHECK((std::string(AVLayerVideoGravityResizeAspect)) == (shown->videoGravity()));
            LIFECYCLE_CHILD_CHECK(playback->backgroundColor() == (UIColor{0.5, 0.5, 0.5, 1.0}));
            // The installed answers: the root's orientations, and the bar
            // hidden while the controls are.
            LIFECYCLE_CHILD_CHECK((root->supportedInterfaceOrientations()) ==
                                  (shown->supportedInterfaceOrientations()));
            LIFECYCLE_CHILD_CHECK(shown->prefersStatusBarHidden());
            // Coming back plays a paused movie on.
            playback->videoPlayer()->pause();
            FullScreenMovieTryResume();
            LIFECYCLE_CHILD_CHECK(playback->videoPlayer()->isPlaying());
            // The sets may be empty: the touch itself ends the movie, whichever finger or place it
            // came from. The checks that follow need no drain, as the movie ends inside this call.
            shown->view()->touchesBegan(UITouchSet(), UITouchSet());
        }
        LIFECYCLE_CHILD_CHECK(!(FullScreenMovieIsPlaying()));
        LIFECYCLE_CHILD_CHECK((root) == (controller->topMostController()));
        LIFECYCLE_CHILD_CHECK((kPlayerRunning) == (GetPlayerState()));
        // Runs off what the finished movie left queued before the next one starts.
        drain();

        // With controls, a touch leaves the movie on; its end finishes it.
        FullScreenMoviePlay(clip, grey, 0, 3);
        drain();
        // Asked for again, because the pointers from the first movie ended with it.
        playback = GetCurrentAVKitPlayback();
        shown = playback != nullptr ? playback->videoViewController() : nullptr;
        LIFECYCLE_CHILD_CHECK(shown != nullptr && shown->showsPlaybackControls());
        if (shown != nullptr)
        {
            LIFECYCLE_CHILD_CHECK((std::string(AVLayerVideoGravityResize)) == (shown->videoGravity()));
            LIFECYCLE_CHILD_CHECK(!(shown->prefersStatusBarHidden()));
            shown->view()->touchesBegan(UITouchSet(), UITouchSet());
            LIFECYCLE_CHILD_CHECK(FullScreenMovieIsPlaying());
            // Moves the player's clock past the end of the clip; the item's end handler then tells
            // the delegate, which finishes the movie.
            playback->videoPlayer()->player()->Advance(2.0);
            drain();
        }
        LIFECYCLE_CHILD_CHECK(!(FullScreenMovieIsPlaying()));
        LIFECYCLE_CHILD_CHECK((root) == (controller->topMostController()));
        LIFECYCLE_CHILD_CHECK((kPlayerRunning) == (GetPlayerState()));
        drain();

        // A movie with an audio track whose item fails while it plays: the
        // player reports the error and the movie ends, the engine resumed.
        media_test::ClipSpec withAudio = media_test::RedGreenBlueClip();
        // Gives the clip one audio track, which the track count below confirms before the failure
        // is injected.
        withAudio.audio.push_back({"en", 1, 8000, std::vector<float>(8000, 0.25f)});
        const std::string audioClip = folder.path() + "/audio.dzmv";
        LIFECYCLE_CHILD_CHECK(media_test::WriteClipFile(audioClip, withAudio));
        FullScreenMoviePlay(audioClip, grey, 2, 1);
        drain();
        playback = GetCurrentAVKitPlayback();
        LIFECYCLE_CHILD_CHECK(playback != nullptr && playback->videoPlayer()->isPlaying());
        if (playback != nullptr && playback->videoPlayer()->player() != nullptr)
        {
            media::PlayerItem* item = playback->videoPlayer()->player()->GetCurrentItem().get();
            LIFECYCLE_CHILD_CHECK(item != nullptr && item->GetAsset()->GetAudioTrackCount() == 1);
            if (item != nullptr)
                item->InjectFailure("the decoder stopped");
            drain();
        }
        LIFECYCLE_CHILD_CHECK(!(FullScreenMovieIsPlaying()));
        LIFECYCLE_CHILD_CHECK((nullptr) == (GetCurrentAVKitPlayback()));
        LIFECYCLE_CHILD_CHECK((root) == (controller->topMostController()));
        LIFECYCLE_CHILD_CHECK((kPlayerRunning) == (GetPlayerState()));
        drain();

        // A movie that cannot be loaded ends before any controller shows.
        FullScreenMoviePlay(folder.path() + "/missing.dzmv", grey, 2, 1);
        // A missing file is noticed only when loading runs, so until the drain the movie still
        // counts as playing.
        LIFECYCLE_CHILD_CHECK(FullScreenMovieIsPlaying());
        drain();
        LIFECYCLE_CHILD_CHECK(!(FullScreenMovieIsPlaying()));
        LIFECYCLE_CHILD_CHECK((root) == (controller->topMostController()));
        LIFECYCLE_CHILD_CHECK((kPlayerRunning) == (GetPlayerState()));
        drain();
        std::fflush(stdout);
        // Turns the failure count into the exit code, the one result the parent looks at.
        test_support::ExitChildProcess(gLifecycleChildFailures == 0 ? 0 : 1);
    };
    // The lambda runs only in the child. The empty pattern accepts whatever the child wrote to
    // stderr, so the exit code alone decides.
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}
