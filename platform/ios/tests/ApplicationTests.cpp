/*
 * Drives the application object, its delegate, the main run loop, windows, view controllers and
 * the screen through googletest cases. Events go in directly through handleEvent, later through
 * the run loop with injectEvent, or from the command line. Recording delegates turn callbacks into
 * short texts in one shared list, which a test then compares with the sequence it expects. The
 * objects under test are process-wide, so the fixture resets the application, the command line and
 * the device around each test. The loop runs on virtual time, which makes delays exact and
 * comparable.
 */
#include <climits>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/core/utilities/CommandLine.h"
#include "platform/ios/NSNotificationCenter.h"
#include "platform/ios/NSPropertyList.h"
#include "platform/ios/NSRunLoop.h"
#include "platform/ios/UIApplication.h"
#include "platform/ios/UIDevice.h"
#include "platform/ios/UIScreen.h"
#include "platform/ios/UIViewController.h"
#include "platform/ios/UIWindow.h"
#include "tests/support/LogCapture.h"

namespace
{
// Lives at file scope because UIApplicationMain makes its delegate from a class name and gives the
// test no pointer to it. Texts stand in call order. Tests that loop over cases clear the list
// again in each pass, or texts of the previous case would fail the comparison.
std::vector<std::string> g_Calls;

// Each callback appends a word, followed by its arguments after a colon where a test needs them,
// so one vector comparison checks order, number of calls and arguments together. Tests hand a new
// object to setDelegate and do not delete it.
class RecordingDelegate : public UIApplicationDelegate
{
public:
    bool applicationDidFinishLaunchingWithOptions(UIApplication&, const UIApplicationOptions&) override
    {
        g_Calls.push_back("launch");
        return true;
    }
    void applicationDidBecomeActive(UIApplication&) override { g_Calls.push_back("active"); }
    void applicationWillResignActive(UIApplication&) override { g_Calls.push_back("resign"); }
    void applicationDidEnterBackground(UIApplication&) override { g_Calls.push_back("background"); }
    void applicationWillEnterForeground(UIApplication&) override { g_Calls.push_back("foreground"); }
    void applicationDidReceiveMemoryWarning(UIApplication&) override { g_Calls.push_back("memory"); }
    void applicationWillTerminate(UIApplication&) override { g_Calls.push_back("terminate"); }
    // The three ways to open a URL write different prefixes, so a test can tell which entry was
    // taken and not only that the URL arrived.
    bool applicationOpenURL(UIApplication&, const std::string& url, const UIApplicationOptions&) override
    {
        g_Calls.push_back("url:" + url);
        return true;
    }
    bool applicationOpenURLSourceApplication(UIApplication&, const std::string& url, const std::string& source,
                                             const std::string& annotation) override
    {
        g_Calls.push_back("url-source:" + url + "|" + source + "|" + annotation);
        return true;
    }
    bool applicationHandleOpenURL(UIApplication&, const std::string& url) override
    {
        g_Calls.push_back("url-handle:" + url);
        return true;
    }
    void applicationDidReceiveRemoteNotification(UIApplication&, const NSPlistRef& userInfo) override
    {
        g_Calls.push_back("push:" + Describe(userInfo));
    }
    // Overridden next to the plain form, with its own prefix, so that a push arriving here is not
    // mistaken for one that came through the plain entry.
    void applicationDidReceiveRemoteNotificationFetchCompletionHandler(
        UIApplication&, const NSPlistRef& userInfo, const std::function<void(int)>& completionHandler) override
    {
        g_Calls.push_back("push-fetch:" + Describe(userInfo));
        // Calling an empty std::function throws std::bad_function_call, so the handler is tested
        // first.
        if (completionHandler)
            completionHandler(1);
    }
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(UIApplication&,
                                                                     const std::vector<uint8_t>& token) override
    {
        std::string hex;
        for (uint8_t byte : token)
        {
            // Two digits and the terminating zero fill the three characters. The width in %02x
            // keeps leading zeros: the bytes AB 01 FF give "ab01ff", where a plain %x would give
            // "ab1ff".
            char pair[3];
            std::snprintf(pair, sizeof(pair), "%02x", byte);
            hex += pair;
        }
        g_Calls.push_back("token:" + hex);
    }
    void applicationDidFailToRegisterForRemoteNotificationsWithError(UIApplication&, const std::string& error) override
    {
        g_Calls.push_back("token-error:" + error);
    }
    // Notes which window the question was about, then answers with the mask the test has set, so a
    // rotation test can check both the question and the effect of the answer.
    unsigned applicationSupportedInterfaceOrientationsForWindow(UIApplication&, UIWindow* window) override
    {
        askedFor.push_back(window);
        return orientations;
    }
    // Allows everything until a test narrows it, so the delegate does not limit rotations by
    // default.
    unsigned orientations = UIInterfaceOrientationMaskAll;
    // Borrowed pointers, kept only for comparison; the windows belong to the tests.
    std::vector<UIWindow*> askedFor;

    // A payload as compact text: {key:value,...}, [..], numbers as numbers.
    static std::string Describe(const NSPlistRef& value)
    {
        // Must come first, because the kind checks below dereference the value.
        if (!value)
            return "nil";
        if (value->isString())
            return "'" + value->stringValue() + "'";
        // Containers recurse through Describe. A length above 1 means that something already
        // follows the opening bracket, so a comma is due: the first entry gets none and the later
        // ones do.
        if (value->isDictionary())
        {
            std::string text = "{";
            for (const auto& entry : value->entries())
                text += (text.size() > 1 ? "," : "") + entry.first->stringValue() + ":" + Describe(entry.second);
            return text + "}";
        }
        if (value->isArray())
        {
            std::string text = "[";
            for (const NSPlistRef& item : value->items())
                text += (text.size() > 1 ? "," : "") + Describe(item);
            return text + "]";
        }
        // What is left is written as a number with the six decimals of std::to_string, so 2
        // becomes "2.000000" and 2.5 becomes "2.500000". The expected push texts in the tests rely
        // on this.
        return std::to_string(value->doubleValue());
    }
};

// A namespace-scope object whose constructor registers the name during static initialisation, so
// CreateApplicationDelegate and UIApplicationMain can find it when the tests run. Each call of the
// factory makes a new object.
UIApplicationDelegateRegistration s_Registration("TestRecordingDelegate",
                                                 []() -> UIApplicationDelegate* { return new RecordingDelegate(); });

// Without these resets, a system version, a delegate or an option set by one test would still be
// there for the next.
class ApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Calls.clear();
        UIApplication::sharedApplication().reset();
        // A current system: URLs open through the options form.
        UIDevice::currentDevice().SetSystemVersion(std::string("9.3"));
        // The loop is used from the thread that runs the test, so it is bound before any item is
        // run on it.
        NSRunLoop::mainRunLoop().bindToCurrentThread();
        // On virtual time a test can ask for the exact moment of an event, such as start + 0.25,
        // which a real clock could not promise.
        NSRunLoop::mainRunLoop().setVirtualTime(true);
        // Drains what an earlier test left due on the shared loop, such as a stop request, so that
        // it does not act inside this test. The application is already reset by then.
        NSRunLoop::mainRunLoop().runDueItems();
    }
    void TearDown() override
    {
        // The program name alone takes back options such as -events. Static storage keeps the
        // array valid after TearDown has returned.
        static const char* const kNoArgs[] = {"test"};
        InitCommandLine(1, kNoArgs);
        UIApplication::sharedApplication().reset();
        // Takes back the system version that SetUp or the test itself has set.
        UIDevice::currentDevice().ResetOverrides();
    }
};

TEST_F(ApplicationTest, DelegateIsMadeByClassName)
{
    // The caller owns the new delegate, hence the unique_ptr. A failed creation is caught by the
    // same check, since dynamic_cast of a null pointer gives null. An unknown name and a null name
    // both answer with null.
    std::unique_ptr<UIApplicationDelegate> delegate(CreateApplicationDelegate("TestRecordingDelegate"));
    EXPECT_NE(nullptr, dynamic_cast<RecordingDelegate*>(delegate.get()));
    EXPECT_EQ(nullptr, CreateApplicationDelegate("NoSuchDelegate"));
    EXPECT_EQ(nullptr, CreateApplicationDelegate(nullptr));
}

// A delegate that implements only the plain push form still hears pushes:
// the fetch form the platform prefers falls back to it. One that implements
// nothing goes through the whole lifecycle on the platform's defaults.
class PlainPushDelegate : public UIApplicationDelegate
{
public:
    void applicationDidReceiveRemoteNotification(UIApplication&, const NSPlistRef& userInfo) override
    {
        // Dereferences the entry for "n" without a test, so a payload sent to this delegate must
        // hold it. The payload below holds 7 and gives "push:7".
        g_Calls.push_back("push:" + std::to_string(userInfo->objectForKey("n")->intValue()));
    }
};

TEST_F(ApplicationTest, DelegatesHearWhatTheyImplementAndDefaultsTheRest)
{
    UIApplication& app = UIApplication::sharedApplication();
    // The first pass uses the delegate with the plain push form, the second the bare base class,
    // whose defaults have to carry the application through the same steps.
    for (bool plainPush : {true, false})
    {
        SCOPED_TRACE(plainPush);
        g_Calls.clear();
        // The first pass ends terminated, and a terminated application ignores further events, so
        // the second pass needs a reset before it can launch.
        app.reset();
        app.setDelegate(plainPush ? new PlainPushDelegate() : new UIApplicationDelegate());
        EXPECT_TRUE(app.launch());
        NSRunLoop::mainRunLoop().runDueItems();
        EXPECT_EQ(UIApplicationStateActive, app.applicationState());
        // A full round trip: out of the active state, into the background, a memory warning there,
        // and back. The state must be active again at the end without any override taking part.
        for (UIApplicationEvent event :
             {UIApplicationEventResignActive, UIApplicationEventEnterBackground, UIApplicationEventMemoryWarning,
              UIApplicationEventEnterForeground, UIApplicationEventBecomeActive})
            app.handleEvent(event);
        EXPECT_EQ(UIApplicationStateActive, app.applicationState());
        app.handleEvent(UIApplicationEventOpenURL, "app://x");
        // SetUp chose system 9.3, so this push goes to the fetch form first. PlainPushDelegate
        // does not override that form, and its plain one is reached through the fallback.
        NSPlistRef payload = NSPlistObject::Dictionary();
        payload->setObjectForKey(NSPlistObject::NumberWithInt(7), "n");
        app.receiveRemoteNotification(payload, [](int) {});
        // Neither delegate overrides the URL or lifecycle entries, so "push:7" is the only text
        // possible in the first pass and the second leaves the list empty.
        EXPECT_EQ(plainPush ? std::vector<std::string>{"push:7"} : std::vector<std::string>{}, g_Calls);
        app.handleEvent(UIApplicationEventTerminate);
        EXPECT_TRUE(app.isTerminated());
    }
}

TEST_F(ApplicationTest, LifecycleTransitionsCallTheDelegateOnlyWhenTheyApply)
{
    UIApplication& app = UIApplication::sharedApplication();
    app.setDelegate(new RecordingDelegate());
    std::vector<std::string> notes;
    // Observes the application as sender and collects the names of different notifications in one
    // list. The lambda holds notes by reference, so the observer has to be removed before notes
    // goes out of scope.
    UInt64 token = NSNotificationCenter::defaultCenter().addObserver(
        "", &app, [&](const NSNotification& n) { notes.push_back(n.name); });
    app.launch();
    EXPECT_EQ(UIApplicationStateActive, app.applicationState());
    app.handleEvent(UIApplicationEventBecomeActive); // already active
    app.handleEvent(UIApplicationEventResignActive);
    app.handleEvent(UIApplicationEventResignActive); // already inactive
    app.handleEvent(UIApplicationEventEnterBackground);
    EXPECT_EQ(UIApplicationStateBackground, app.applicationState());
    app.handleEvent(UIApplicationEventBecomeActive); // comes back through the foreground
    app.handleEvent(UIApplicationEventMemoryWarning);
    app.handleEvent(UIApplicationEventOpenURL, "game://open?x=1");
    app.handleEvent(UIApplicationEventTerminate);
    app.handleEvent(UIApplicationEventBecomeActive); // after termination: nothing
    NSNotificationCenter::defaultCenter().removeObserver(token);

    // Eleven steps give nine texts. The repeated become-active and resign-active add nothing, the
    // become-active from the background adds both "foreground" and "active", and the one after
    // termination adds nothing.
    EXPECT_EQ((std::vector<std::string>{"launch", "active", "resign", "background", "foreground", "active", "memory",
                                        "url:game://open?x=1", "terminate"}),
              g_Calls);
    EXPECT_TRUE(app.isTerminated());
    // Fatal on purpose: front and back on an empty vector are undefined.
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ("UIApplicationDidFinishLaunchingNotification", notes.front());
    EXPECT_EQ("UIApplicationWillTerminateNotification", notes.back());
    NSRunLoop::mainRunLoop().runDueItems(); // consume the stop request
}

TEST_F(ApplicationTest, TheBackgroundSuspendsDisplayLinksUntilTheForeground)
{
    UIApplication& app = UIApplication::sharedApplication();
    app.setDelegate(new RecordingDelegate());
    app.launch();
    NSRunLoop& loop = NSRunLoop::mainRunLoop();
    EXPECT_FALSE(loop.displayLinksSuspended());
    // Sent straight from the active state, with no resign-active before it. The display links stop
    // here and run again from the foreground event on.
    app.handleEvent(UIApplicationEventEnterBackground);
    EXPECT_TRUE(loop.displayLinksSuspended());
    app.handleEvent(UIApplicationEventEnterForeground);
    EXPECT_FALSE(loop.displayLinksSuspended());
    // No become-active event was sent: entering the foreground has brought the application all the
    // way back to active.
    EXPECT_EQ(UIApplicationStateActive, app.applicationState());
}

TEST_F(ApplicationTest, InjectedEventsArriveThroughTheRunLoopAtTheirTimes)
{
    UIApplication& app = UIApplication::sharedApplication();
    app.setDelegate(new RecordingDelegate());
    app.launch();
    NSRunLoop& loop = NSRunLoop::mainRunLoop();
    // The clock is not set to zero between tests, so expected times are measured from here.
    double start = loop.now();
    std::vector<double> times;
    // Takes the loop's clock at the moment of delivery. The lambda refers to times and loop, which
    // is why the observer goes before the function ends.
    UInt64 token =
        NSNotificationCenter::defaultCenter().addObserver("UIApplicationWillResignActiveNotification", nullptr,
                                                          [&](const NSNotification&) { times.push_back(loop.now()); });
    // The become-active in the middle is needed: an application that is already inactive ignores a
    // second resign-active, and only one time would be recorded.
    app.injectEvent(UIApplicationEventResignActive, "", 0.25);
    app.injectEvent(UIApplicationEventBecomeActive, "", 0.5);
    app.injectEvent(UIApplicationEventResignActive, "", 0.75);
    // The two texts are "launch" and "active" from the launch itself. injectEvent only queues, and
    // nothing is delivered until the loop runs.
    EXPECT_EQ(2u, g_Calls.size());
    loop.runFor(1.0);
    NSNotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ((std::vector<std::string>{"launch", "active", "resign", "active", "resign"}), g_Calls);
    // Checked before the elements are read. The become-active at 0.5 has another notification name
    // and leaves no time here.
    ASSERT_EQ(2u, times.size());
    EXPECT_DOUBLE_EQ(start + 0.25, times[0]);
    EXPECT_DOUBLE_EQ(start + 0.75, times[1]);
}

TEST_F(ApplicationTest, ApplicationMainRunsTheCommandLineEventsUntilTermination)
{
    // Times count from the start of the run: resign at 0.5, memory at 1, the URL at 1.5 and active
    // at 2. The event list ends at the next option, and -run-seconds ends the run at 3, which adds
    // "terminate".
    static const char* const kArgs[] = {"player",          "-events",  "0.5:resign",   "1:memory",
                                        "1.5:url=app://x", "2:active", "-run-seconds", "3"};
    InitCommandLine(8, kArgs);
    double start = NSRunLoop::mainRunLoop().now();
    // The const_cast only fits the char** parameter. The strings are literals, so nothing may
    // write through it.
    EXPECT_EQ(0, UIApplicationMain(8, const_cast<char**>(kArgs), nullptr, "TestRecordingDelegate"));
    EXPECT_EQ((std::vector<std::string>{"launch", "active", "resign", "memory", "url:app://x", "active", "terminate"}),
              g_Calls);
    // Virtual time has moved by exactly the three seconds asked for, not just to the last event at
    // 2.
    EXPECT_DOUBLE_EQ(start + 3.0, NSRunLoop::mainRunLoop().now());
}

// An opening URL reaches the delegate through the entry the running system
// has: the options form from 9.0, the source-application form (no source
// application, no annotation) before, the plain one before 4.2.
TEST_F(ApplicationTest, AnOpeningURLTakesTheEntryOfTheRunningSystem)
{
    // 9.0 and 4.2 are the first versions of their forms and pin the limits as inclusive. 10.3
    // shows that parts compare as numbers, since as text "10.3" would sort before "9.0". 4.1.1 has
    // a third part and still counts as below 4.2.
    const struct
    {
        const char* version;
        const char* call;
    } cases[] = {{"10.3", "url:app://x"},         {"9.0", "url:app://x"},          {"8.3", "url-source:app://x||"},
                 {"4.2", "url-source:app://x||"}, {"4.1.1", "url-handle:app://x"}, {"3.0", "url-handle:app://x"}};
    UIApplication& app = UIApplication::sharedApplication();
    app.setDelegate(new RecordingDelegate());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version);
        UIDevice::currentDevice().SetSystemVersion(std::string(c.version));
        g_Calls.clear();
        // The application is not launched in this test, so the list holds the URL call alone.
        app.handleEvent(UIApplicationEventOpenURL, "app://x");
        EXPECT_EQ((std::vector<std::string>{c.call}), g_Calls);
    }
}

// A push from the command line reaches the delegate as the system delivers
// it: the fetch form from 7.0, the plain one before; nulls are left out.
TEST_F(ApplicationTest, ACommandLinePushTakesTheFormOfTheRunningSystem)
{
    // The payload has colons of its own, so only the first colon of an item parts the time from
    // the event. The null between 4 and 2.5 is dropped, and the delegate sees two numbers.
    static const char* const kArgs[] = {"player", "-events",
                                        "1:push={\"aps\":{\"alert\":\"Ship in\",\"badge\":2},\"ids\":[4,null,2.5]}"};
    // 7.0 is the first version with the fetch form, 6.1.3 lies below it. The payload text is the
    // same in all cases; only the prefix changes.
    const struct
    {
        const char* version;
        const char* call;
    } cases[] = {{"9.3", "push-fetch:{aps:{alert:'Ship in',badge:2.000000},ids:[4.000000,2.500000]}"},
                 {"7.0", "push-fetch:{aps:{alert:'Ship in',badge:2.000000},ids:[4.000000,2.500000]}"},
                 {"6.1.3", "push:{aps:{alert:'Ship in',badge:2.000000},ids:[4.000000,2.500000]}"}};
    UIApplication& app = UIApplication::sharedApplication();
    app.setDelegate(new RecordingDelegate());
    InitCommandLine(3, kArgs);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version);
        UIDevice::currentDevice().SetSystemVersion(std::string(c.version));
        g_Calls.clear();
        // Each pass schedules the same command line again, counted from the present time. The push
        // is due after one second, which the two seconds below cover.
        ASSERT_TRUE(app.scheduleCommandLineEvents());
        NSRunLoop::mainRunLoop().runFor(2.0);
        EXPECT_EQ((std::vector<std::string>{c.call}), g_Calls);
    }
}

// A push payload that is not a JSON object is refused by name when the list
// is read, and nothing reaches the delegate.
TEST_F(ApplicationTest, APushPayloadThatIsNotAnObjectIsRefused)
{
    UIApplication& app = UIApplication::sharedApplication();
    app.setDelegate(new RecordingDelegate());
    // Builds an otherwise valid object 300 levels deep, with the number 1 innermost, so the limit
    // of 256 levels is the only reason to refuse it.
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep += "{\"a\":";
    deep += "1" + std::string(300, '}');
    // Each item begins with the seven characters "1:push=", which substr(7) cuts off below to
    // leave the bare payload. An item with another prefix or a longer time would break that.
    const struct
    {
        std::string item;
        const char* error;
    } cases[] = {{"1:push=[1,2]", "the push payload is not a JSON object"},
                 {"1:push={\"a\":", "the push payload is not JSON"},
                 {"1:push=", "the push payload is not JSON"},
                 {"1:push=" + deep, "the push payload is nested more than 256 levels"}};
    for (const auto& c : cases)
    {
        // The deep item is 1808 characters long, so the trace shows only its beginning.
        SCOPED_TRACE(c.item.substr(0, 40));
        // Points into c.item, which lives in cases and so outlasts this pass.
        const char* args[] = {"player", "-events", c.item.c_str()};
        InitCommandLine(3, args);
        // A new capture in each pass, so that a count of 1 speaks for this case alone.
        LogCapture log;
        g_Calls.clear();
        EXPECT_FALSE(app.scheduleCommandLineEvents());
        // Runs past the one-second mark, where a payload scheduled in spite of the refusal would
        // show up.
        NSRunLoop::mainRunLoop().runFor(2.0);
        EXPECT_TRUE(g_Calls.empty());
        EXPECT_EQ(1, log.CountMessages(c.error, kLogTypeError));
        // Delivered directly, the same payload is refused at delivery.
        app.handleEvent(UIApplicationEventRemoteNotification, c.item.substr(7));
        EXPECT_TRUE(g_Calls.empty());
        EXPECT_EQ(1, log.CountMessages("Refusing a remote notification whose payload is", kLogTypeError));
    }
}

// The memory warning reaches every view controller alive after the
// delegate; a controller that goes during the warning hears nothing more.
TEST_F(ApplicationTest, AMemoryWarningReachesTheLiveViewControllers)
{
    // Destroys another controller from inside its own warning, so the set of live controllers
    // changes while the application is still delivering to it.
    struct Dropping : UIViewController
    {
        // Points to the owning unique_ptr and not to the controller, so that reset leaves a null
        // the test can check.
        std::unique_ptr<UIViewController>* victim = nullptr;
        void didReceiveMemoryWarning() override
        {
            // The base class keeps the count behind memoryWarningCount; without this call the
            // counts below would stay at zero.
            UIViewController::didReceiveMemoryWarning();
            g_Calls.push_back("controller");
            if (victim != nullptr)
                victim->reset();
        }
    };
    UIApplication& app = UIApplication::sharedApplication();
    app.setDelegate(new RecordingDelegate());
    UIViewController root;
    auto first = std::make_unique<Dropping>();
    std::unique_ptr<UIViewController> second = std::make_unique<UIViewController>();
    first->victim = &second;
    {
        // Destroyed at the closing brace, before any warning is sent, so delivery must no longer
        // know it.
        UIViewController gone;
    }
    app.handleEvent(UIApplicationEventMemoryWarning);
    // Only Dropping writes a text, the plain controllers just count. The order shows that the
    // delegate is told before the controllers.
    EXPECT_EQ((std::vector<std::string>{"memory", "controller"}), g_Calls);
    EXPECT_EQ(1, root.memoryWarningCount());
    EXPECT_EQ(1, first->memoryWarningCount());
    EXPECT_EQ(nullptr, second);
    // From here the override skips the reset. The second warning goes to the two survivors, and
    // both counts rise to 2.
    first->victim = nullptr;
    app.handleEvent(UIApplicationEventMemoryWarning);
    EXPECT_EQ(2, root.memoryWarningCount());
    EXPECT_EQ(2, first->memoryWarningCount());
}

TEST_F(ApplicationTest, MalformedCommandLineEventsAreRefused)
{
    // Each item breaks the time:event form in its own way: "soon" is no number, "dance" no known
    // event, "-2" a time below zero, and "1resign" lacks the colon.
    static const char* const kArgs[] = {"player", "-events", "soon:resign", "1:dance", "-2:active", "1resign"};
    InitCommandLine(6, kArgs);
    EXPECT_FALSE(UIApplication::sharedApplication().scheduleCommandLineEvents());
    // Runs far beyond the times named in the list, so an event accepted by mistake would have been
    // delivered.
    NSRunLoop::mainRunLoop().runFor(10.0);
    EXPECT_TRUE(g_Calls.empty());
}

// The application asks for remote notifications and the system answers
// through the run loop with what a test chose: a device token, a failure
// of its own, or by default the failure of a host without a push service.
TEST_F(ApplicationTest, ARegistrationForRemoteNotificationsIsAnsweredThroughTheRunLoop)
{
    UIApplication& app = UIApplication::sharedApplication();
    app.setDelegate(new RecordingDelegate());
    // The first case sets neither token nor failure and gets the host's own failure. The token has
    // a byte below 16 to check that its leading zero survives.
    const struct
    {
        std::vector<uint8_t> token;
        const char* error;
        const char* call;
    } cases[] = {{{}, "", "token-error:no push service on this host"},
                 {{0xAB, 0x01, 0xFF}, "", "token:ab01ff"},
                 {{}, "not entitled", "token-error:not entitled"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.call);
        g_Calls.clear();
        // Both answers are set in every pass because they stay with the shared application.
        // Otherwise the token of the second case would still be there in the third.
        app.setRemoteNotificationDeviceToken(c.token);
        app.setRemoteNotificationRegistrationError(c.error);
        app.registerForRemoteNotifications();
        // The answer comes later, not inside the call.
        EXPECT_TRUE(g_Calls.empty());
        NSRunLoop::mainRunLoop().runFor(0.5);
        EXPECT_EQ((std::vector<std::string>{c.call}), g_Calls);
    }
}

// The command line chooses the system's answer: a token in hexadecimal or
// a failure's text; a token that is not whole hexadecimal bytes is refused
// by name and reaches nobody.
TEST_F(ApplicationTest, CommandLineRegistrationAnswersReachTheDelegate)
{
    UIApplication& app = UIApplication::sharedApplication();
    app.setDelegate(new RecordingDelegate());
    // The digits are read in either case, and the first byte is zero: "00Fe7a" becomes the bytes
    // 00 FE 7A, which the delegate writes as "00fe7a".
    static const char* const kArgs[] = {"player", "-events", "1:token=00Fe7a", "2:token-error=offline"};
    InitCommandLine(4, kArgs);
    ASSERT_TRUE(app.scheduleCommandLineEvents());
    NSRunLoop::mainRunLoop().runFor(3.0);
    EXPECT_EQ((std::vector<std::string>{"token:00fe7a", "token-error:offline"}), g_Calls);

    g_Calls.clear();
    // "abc" has an odd number of digits, "zz" has no hexadecimal ones and the third has none at
    // all. These three share one message; the failure without a text is reported as a malformed
    // event, hence the counts 3 and 1.
    static const char* const kBad[] = {"player", "-events", "1:token=abc", "1:token=zz", "1:token=", "1:token-error="};
    InitCommandLine(6, kBad);
    LogCapture log;
    EXPECT_FALSE(app.scheduleCommandLineEvents());
    NSRunLoop::mainRunLoop().runFor(3.0);
    EXPECT_TRUE(g_Calls.empty());
    EXPECT_EQ(3, log.CountMessages("the device token is not hexadecimal bytes", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("Ignoring malformed event '1:token-error='", kLogTypeError));
    // Injected directly, a bad token is refused when it arrives.
    app.injectEvent(UIApplicationEventRegisteredForRemoteNotifications, "0x12");
    // injectEvent only queues, so the refusal can be counted only after the loop has run. "0x12"
    // fails because x is no hexadecimal digit; a prefix is not accepted.
    NSRunLoop::mainRunLoop().runFor(1.0);
    EXPECT_TRUE(g_Calls.empty());
    EXPECT_EQ(1, log.CountMessages("Refusing a device token that is not hexadecimal bytes", kLogTypeError));
}

TEST_F(ApplicationTest, UnknownDelegateClassEndsApplicationMain)
{
    static const char* const kArgs[] = {"player"};
    // An unknown class ends with 1, which sets it apart from 0 for a normal run and 2 for refused
    // options.
    EXPECT_EQ(1, UIApplicationMain(1, const_cast<char**>(kArgs), nullptr, "NoSuchDelegate"));
}

TEST_F(ApplicationTest, WindowShowsItsRootControllerAndBecomesKey)
{
    // 480 points at a scale of 2 give the 960 pixels checked below, while view bounds stay in
    // points.
    UIScreen::mainScreen().setSize(320, 480, 2);
    UIWindow window(UIScreen::mainScreen().bounds());
    UIViewController controller;
    // The window borrows the controller, which lives on this function's stack. Its view joins the
    // window's tree at once, before the window is shown.
    window.setRootViewController(&controller);
    ASSERT_EQ(1u, window.subviews().size());
    EXPECT_EQ(controller.view(), window.subviews()[0]);
    EXPECT_EQ(&window, controller.view()->window());
    EXPECT_EQ(320, controller.view()->bounds().size.width);
    EXPECT_EQ(960, UIScreen::mainScreen().pixelSize().height);
    // Setting a root controller does not show the window; makeKeyAndVisible does that and makes it
    // key.
    EXPECT_TRUE(window.isHidden());
    window.makeKeyAndVisible();
    EXPECT_FALSE(window.isHidden());
    EXPECT_TRUE(window.isKeyWindow());
    EXPECT_EQ(&window, UIApplication::sharedApplication().keyWindow());
}

// A controller whose status-bar answers a test sets.
class StatusBarController : public UIViewController
{
public:
    bool prefersStatusBarHidden() const override { return hidden; }
    int preferredStatusBarStyle() const override { return style; }
    // The defaults differ from a bar that is shown, so a test can see the moment the controller is
    // first asked.
    bool hidden = true;
    int style = 1;
};

// The status bar follows the key window's root controller: asked when the
// window becomes key with it, when it becomes the key window's root, and
// when it says its appearance changed; a controller that is not the key
// window's root is not asked.
TEST_F(ApplicationTest, TheStatusBarFollowsTheKeyWindowsRootController)
{
    UIApplication& application = UIApplication::sharedApplication();
    UIWindow window(UIScreen::mainScreen().bounds());
    StatusBarController first, second;
    // The window is not key yet, so the controller's wish to hide the bar has no effect until
    // makeKeyAndVisible.
    window.setRootViewController(&first);
    EXPECT_FALSE(application.isStatusBarHidden());
    window.makeKeyAndVisible();
    EXPECT_TRUE(application.isStatusBarHidden());
    EXPECT_EQ(1, application.statusBarStyle());

    second.hidden = false;
    second.style = 0;
    // This controller belongs to no window here. If it were asked, its hidden = false would show
    // the bar.
    second.setNeedsStatusBarAppearanceUpdate();
    EXPECT_TRUE(application.isStatusBarHidden());
    // The window is already key, so the new root is asked at once, without a call for an update.
    window.setRootViewController(&second);
    EXPECT_FALSE(application.isStatusBarHidden());
    EXPECT_EQ(0, application.statusBarStyle());
    second.hidden = true;
    second.setNeedsStatusBarAppearanceUpdate();
    EXPECT_TRUE(application.isStatusBarHidden());
    // Both controllers are declared after the window and are destroyed before it, so the window
    // lets go of its root first.
    window.setRootViewController(nullptr);
}

TEST_F(ApplicationTest, CommandLineScreenSizeMustFitWholePixels)
{
    // 400 at 3 gives 1200. A width of 2e9 at 2 would be 4e9 pixels, above INT_MAX (2147483647), so
    // the default stays: 375 x 2 = 750. "bad" is no number, so only the width falls back and the
    // scale still counts: 375 x 3 = 1125.
    struct Case
    {
        const char* width;
        const char* scale;
        double pixelWidth;
    };
    // Sizes whose pixels do not fit an int keep the default 375 x 667 at 2.
    const Case cases[] = {{"400", "3", 1200}, {"1e300", "2", 750}, {"inf", "2", 750},
                          {"2e9", "2", 750},  {"400", "1e9", 750}, {"bad", "3", 1125}};
    for (const Case& c : cases)
    {
        const char* const args[] = {"player", "-screen-width", c.width, "-screen-scale", c.scale};
        InitCommandLine(5, args);
        UIScreen::mainScreen().readCommandLine();
        // A refused case does not keep the size of the case before it: the second one gives 750,
        // not the 1200 of the first.
        EXPECT_EQ(c.pixelWidth, UIScreen::mainScreen().pixelSize().width) << c.width << " at " << c.scale;
        EXPECT_GE(double(INT_MAX), UIScreen::mainScreen().pixelSize().height) << c.width << " at " << c.scale;
    }
    // Reading a command line without options puts the default size back on the shared screen for
    // later tests.
    static const char* const kNoArgs[] = {"test"};
    InitCommandLine(1, kNoArgs);
    UIScreen::mainScreen().readCommandLine();
}

TEST_F(ApplicationTest, BadScreenAndRunTimeOptionsAreRefusedByName)
{
    // A refused value is quoted in the message. A value that begins with a dash counts as missing,
    // so "-run-seconds -1" gives the same message as "-run-seconds" alone. 2049 at a scale of 2 is
    // 4098 pixels, just over the limit of 4096.
    struct Case
    {
        std::vector<const char*> args;
        const char* error;
    };
    // The driver limit is set by the program; 4096 x 4096 here.
    const Case cases[] = {
        {{"-screen-width", "0"}, "Refusing -screen-width '0'"},
        {{"-screen-height", "-5"}, "Refusing -screen-height: expected a positive number after it"},
        {{"-screen-width", "nan"}, "Refusing -screen-width 'nan'"},
        {{"-screen-scale", "big"}, "Refusing -screen-scale 'big'"},
        {{"-screen-scale", "inf"}, "Refusing -screen-scale 'inf'"},
        {{"-screen-scale", "0"}, "Refusing -screen-scale '0'"},
        {{"-screen-width", "20000", "-screen-height", "20000", "-screen-scale", "1"},
         "Refusing screen size 20000 x 20000 pixels from the command line (-screen-width, -screen-height, "
         "-screen-scale): the graphics driver allows at most 4096 x 4096"},
        {{"-screen-width", "2049", "-screen-scale", "2"}, "the graphics driver allows at most 4096 x 4096"},
        {{"-run-seconds", "nan"}, "Refusing -run-seconds 'nan'"},
        {{"-run-seconds", "-1"}, "Refusing -run-seconds: expected a number of seconds"},
        {{"-run-seconds", "soon"}, "Refusing -run-seconds 'soon'"},
        {{"-run-seconds"}, "Refusing -run-seconds: expected a number of seconds"},
    };
    UIScreen::mainScreen().setMaximumPixelSize(4096, 4096);
    for (const Case& c : cases)
    {
        std::vector<const char*> args = {"player"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // Ends the array with a null, as a C argv does. The counts passed on leave it out:
        // "player", "-screen-width" and "0" make 3.
        args.push_back(nullptr);
        InitCommandLine(int(args.size()) - 1, args.data());
        LogCapture log;
        // Refused options return 2 before any delegate callback runs.
        EXPECT_EQ(2, UIApplicationMain(int(args.size()) - 1, const_cast<char**>(args.data()), nullptr,
                                       "TestRecordingDelegate"))
            << c.error;
        EXPECT_EQ(1, log.CountMessages(c.error, kLogTypeError)) << c.error;
        // Nothing was launched, and the screen kept sizes the driver takes.
        EXPECT_TRUE(g_Calls.empty()) << c.error;
        EXPECT_GE(4096.0, UIScreen::mainScreen().pixelSize().width) << c.error;
        // The next pass calls UIApplicationMain again and must not meet state from this one.
        UIApplication::sharedApplication().reset();
    }
    // At the limit the size is taken.
    static const char* const kAtLimit[] = {"player", "-screen-width", "2048", "-screen-scale", "2"};
    // 2048 at a scale of 2 is exactly 4096, so the limit itself is allowed.
    InitCommandLine(5, kAtLimit);
    EXPECT_TRUE(UIScreen::mainScreen().readCommandLine());
    EXPECT_EQ(4096.0, UIScreen::mainScreen().pixelSize().width);
    // The limit stays with the shared screen, so it is taken back before the default size is read
    // again.
    UIScreen::mainScreen().setMaximumPixelSize(0, 0);
    static const char* const kNoArgs[] = {"test"};
    InitCommandLine(1, kNoArgs);
    UIScreen::mainScreen().readCommandLine();
}

// Allows both landscape directions and never portrait, so a test can turn the device to an
// orientation the controller has to decline.
class LandscapeOnlyController : public UIViewController
{
public:
    unsigned supportedInterfaceOrientations() const override
    {
        return UIInterfaceOrientationMaskLandscapeLeft | UIInterfaceOrientationMaskLandscapeRight;
    }
};

TEST_F(ApplicationTest, AttemptRotationFollowsTheDeviceWithinTheSupportedMask)
{
    UIWindow window(UIScreen::mainScreen().bounds());
    LandscapeOnlyController controller;
    window.setRootViewController(&controller);
    window.makeKeyAndVisible();
    // The counter is static and keeps the attempts of earlier tests, so only the difference means
    // anything.
    int before = UIViewController::attemptRotationCount();

    UIViewController::setDeviceOrientation(UIInterfaceOrientationLandscapeLeft);
    UIViewController::attemptRotationToDeviceOrientation();
    EXPECT_EQ(UIInterfaceOrientationLandscapeLeft, controller.interfaceOrientation());
    // Portrait is outside the controller's mask, so it stays in landscape left. The attempt is
    // counted all the same, which makes the difference 2. The device is also back in portrait for
    // the next test.
    UIViewController::setDeviceOrientation(UIInterfaceOrientationPortrait);
    UIViewController::attemptRotationToDeviceOrientation();
    EXPECT_EQ(UIInterfaceOrientationLandscapeLeft, controller.interfaceOrientation());
    EXPECT_EQ(before + 2, UIViewController::attemptRotationCount());
}

// A rotation needs an orientation that both the application's delegate
// (asked for the key window) and the root controller allow; a delegate
// that has none in common with the controller gets no rotation and one
// error line.
TEST_F(ApplicationTest, TheApplicationDelegateNarrowsEachRotation)
{
    UIApplication& app = UIApplication::sharedApplication();
    // The raw pointer is kept to change the mask and read askedFor after the application has been
    // given the delegate; the test does not delete it.
    RecordingDelegate* delegate = new RecordingDelegate();
    app.setDelegate(delegate);
    UIWindow window(UIScreen::mainScreen().bounds());
    LandscapeOnlyController controller;
    window.setRootViewController(&controller);
    window.makeKeyAndVisible();
    // With the application limited to landscape right, that is all the two masks share. A device
    // turned left then leaves the controller in portrait, one turned right rotates it. With the
    // full mask the controller's own landscape pair decides.
    const struct
    {
        unsigned appMask;
        UIInterfaceOrientation device;
        UIInterfaceOrientation result;
    } cases[] = {
        {UIInterfaceOrientationMaskLandscapeRight, UIInterfaceOrientationLandscapeLeft, UIInterfaceOrientationPortrait},
        {UIInterfaceOrientationMaskLandscapeRight, UIInterfaceOrientationLandscapeRight,
         UIInterfaceOrientationLandscapeRight},
        {UIInterfaceOrientationMaskAll, UIInterfaceOrientationLandscapeLeft, UIInterfaceOrientationLandscapeLeft},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.device);
        // Starts each case from portrait, or the result of the case before could pass for a
        // rotation made now.
        controller.setInterfaceOrientation(UIInterfaceOrientationPortrait);
        delegate->orientations = c.appMask;
        // Cleared after the setup calls, so the list shows the questions of this attempt alone:
        // exactly one, about the key window.
        delegate->askedFor.clear();
        UIViewController::setDeviceOrientation(c.device);
        UIViewController::attemptRotationToDeviceOrientation();
        EXPECT_EQ(c.result, controller.interfaceOrientation());
        EXPECT_EQ(std::vector<UIWindow*>{&window}, delegate->askedFor);
    }
    // Nothing in common: refused, said once.
    LogCapture log;
    // Portrait and the landscape pair have no bit in common. Three attempts must leave a single
    // error line, so repeated attempts do not fill the log.
    delegate->orientations = UIInterfaceOrientationMaskPortrait;
    for (int i = 0; i < 3; ++i)
    {
        controller.setInterfaceOrientation(UIInterfaceOrientationPortrait);
        UIViewController::attemptRotationToDeviceOrientation();
        EXPECT_EQ(UIInterfaceOrientationPortrait, controller.interfaceOrientation());
    }
    EXPECT_EQ(1, log.CountMessages("no common orientation with the application", kLogTypeError));
    // The device orientation is static and would otherwise stay in landscape for later tests.
    UIViewController::setDeviceOrientation(UIInterfaceOrientationPortrait);
}

TEST_F(ApplicationTest, ViewTreeLinksAreUndoneOnRemovalAndDestruction)
{
    UIView parent(CGRectMake(0, 0, 10, 10));
    UIView other;
    // Made with new and deleted by the test, because a view does not own its subviews.
    auto* child = new UIView();
    parent.addSubview(child);
    // A view has one parent at a time, so adding it here also has to take it out of the first
    // parent's list.
    other.addSubview(child); // moves
    EXPECT_TRUE(parent.subviews().empty());
    EXPECT_EQ(&other, child->superview());
    // The destructor unlinks the view from its parent; without that, the parent's list would keep
    // a dangling pointer.
    delete child;
    EXPECT_TRUE(other.subviews().empty());
    EXPECT_EQ(nullptr, parent.window());
}
} // namespace
