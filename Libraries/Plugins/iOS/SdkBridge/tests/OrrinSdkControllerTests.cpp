// The SDK bridge's application controller over the login SDK stand-in,
// TallyKit and a statistics service on 127.0.0.1: what the scripts' object
// "_SdkMessageHandler" receives, and what reaches the SDK.
#include <gtest/gtest.h>

#include <any>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "Classes/AppController/DazazAppController.h"
#include "Classes/AppController/DisplayManager.h"
#include "Classes/AppController/EngineEntryPoints.h"
#include "Libraries/Plugins/iOS/DevicePlugins.h"
#include "Libraries/Plugins/iOS/SdkBridge/OrrinSdkController.h"
#include "Libraries/Plugins/iOS/SdkEntryPoints.h"
#include "Runtime/CoreBindings/LocalNotificationWrapper.h"
#include "Runtime/Shell/ScriptMessageQueue.h"
#include "Runtime/core/utilities/CommandLine.h"
#include "game/JsBinding/JsbApi.h"
#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/tests/JsScriptEval.h"
#include "game/JsRuntime/tests/JsTestData.h"
#include "platform/channel-sdk/StandInChannelSDK.h"
#include "platform/channel-sdk/cls_SSDK.h"
#include "platform/ios/NSNotificationCenter.h"
#include "platform/ios/NSRunLoop.h"
#include "platform/ios/UIApplication.h"
#include "platform/ios/UIDevice.h"
#include "platform/ios/UIScreen.h"
#include "platform/ios/UIViewController.h"
#include "platform/ios/UIWindow.h"
#include "sdk/TallyKit/tests/TallyKitTestWorld.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptWorld.h"

namespace orrin_sdk_tests
{
// The scripts' side: one object with the handler, recording each call.
struct Received
{
    // object is "?" when a message went to a target other than kHandler, which makes the check in
    // NextPass fail.
    std::string object, method, text;
};
// The free functions below have no access to the fixture, so they reach its containers through
// these two pointers. SetUp sets them and TearDown clears them; between tests they are null and
// the functions must not run.
std::vector<Received>* gReceived = nullptr;
// A deque, because NewString hands out the address of an element: adding at the end of a deque
// leaves earlier elements where they are, while a vector could move them.
std::deque<std::string>* gTexts = nullptr;
// A mark to compare with, not a real object; it must not be dereferenced.
GameObject* const kHandler = reinterpret_cast<GameObject*>(0x40);

// Knows the handler's path alone; a message to another path finds no target.
GameObject* Find(const char* path)
{
    return std::string(path) == OrrinSdkController::kHandlerObject ? kHandler : nullptr;
}

bool Send(GameObject* target, const char* method, ScriptingObjectPtr argument)
{
    // The argument is the pointer that NewString returned, so it can be cast back to a
    // std::string. The text is copied into the record.
    gReceived->push_back(
        {target == kHandler ? OrrinSdkController::kHandlerObject : "?", method, *static_cast<std::string*>(argument)});
    return true;
}

ScriptingObjectPtr NewString(const char* utf8, SInt32 length)
{
    gTexts->emplace_back(utf8, static_cast<size_t>(length));
    return &gTexts->back();
}

// An event's three members; the payload of a login parsed once more.
struct Event
{
    std::string type, code, data;
    // Counts what the event holds, so that a test can notice an extra member, which the three
    // texts would not show.
    int members = 0;
};

Event Parse(const std::string& text)
{
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    Event event;
    // A text that is not an object gives an empty Event with 0 members; the expectations on type
    // and code then fail with readable values.
    if (!doc.IsObject())
        return event;
    event.members = static_cast<int>(doc.MemberCount());
    event.type = TallyKitTestWorld::Member(doc, "type");
    event.code = TallyKitTestWorld::Member(doc, "code");
    event.data = TallyKitTestWorld::Member(doc, "data");
    return event;
}

class OrrinSdkControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gReceived = &m_Received;
        gTexts = &m_Texts;
        ScriptMessageServices services;
        services.findGameObjectByPath = &Find;
        services.sendScriptMessage = &Send;
        services.newString = &NewString;
        SetScriptMessageServices(services);
        // Delivers what an earlier test left in the queue and throws the record away, so the first
        // NextPass of this test shows only its own events. The services must be set by then, as
        // Send does the recording.
        DeliverQueuedScriptMessages();
        m_Received.clear();
        // The stored result is process-wide and outlives each controller; without this an earlier
        // test's result would be replayed by initsdk.
        OrrinSdkController::ResetStoredInitResult();
        sdk_entry_points::ResetStoredController();
        cls_SSDK::sharedInstance().reset();
        StandInChannelSDK::reset();
        // Names the channel that the facade passes its calls to. Tests that write an empty info
        // instead get a facade without a channel.
        world.WriteInfo("channelsdkname = StandInChannel\n");
        UIApplication::sharedApplication().reset();
        m_Controller = new OrrinSdkController();
        UIApplication::sharedApplication().setDelegate(m_Controller);
        // At a real launch the controller does this itself; the fixture does not launch, so it
        // sets the facade's delegate by hand.
        cls_SSDK::sharedInstance().cls_setDelegate(m_Controller);
    }
    void TearDown() override
    {
        cls_SSDK::sharedInstance().reset();
        sdk_entry_points::ResetStoredController();
        UIApplication::sharedApplication().reset();
        // Empties the queue while the recorder still works: Send writes through gReceived, so the
        // services go next and the pointers last.
        DeliverQueuedScriptMessages();
        SetScriptMessageServices(ScriptMessageServices());
        gReceived = nullptr;
        gTexts = nullptr;
    }

    // The events the next player-loop pass delivers.
    std::vector<Event> NextPass()
    {
        // Drops the previous pass, so the result holds only what this call delivers.
        m_Received.clear();
        DeliverQueuedScriptMessages();
        std::vector<Event> events;
        for (const Received& r : m_Received)
        {
            EXPECT_EQ(OrrinSdkController::kHandlerObject, r.object);
            EXPECT_EQ(OrrinSdkController::kHandlerMethod, r.method);
            events.push_back(Parse(r.text));
        }
        return events;
    }

    TallyKitTestWorld world;
    std::vector<Received> m_Received;
    // Holds the texts whose addresses were given out as script strings; it lives as long as the
    // test.
    std::deque<std::string> m_Texts;
    OrrinSdkController* m_Controller = nullptr;
};

TEST_F(OrrinSdkControllerTest, ThePlayerMakesTheBridgeItsDelegate)
{
    EXPECT_STREQ(OrrinSdkController::kClassName, AppControllerClassName);
    std::unique_ptr<UIApplicationDelegate> made(CreateApplicationDelegate(AppControllerClassName));
    EXPECT_NE(nullptr, dynamic_cast<OrrinSdkController*>(made.get()));
    // The plain shell class can still be made by its name. The cast to the bridge class must fail
    // for it, which shows that the check above tells the two apart.
    std::unique_ptr<UIApplicationDelegate> shell(CreateApplicationDelegate("DazazAppController"));
    EXPECT_EQ(nullptr, dynamic_cast<OrrinSdkController*>(shell.get()));
}

// Launch: the shell's launch first, then the facade starts; its result
// reaches the scripts in the next player-loop pass, not before.
TEST_F(OrrinSdkControllerTest, LaunchStartsTheSdkAfterTheShellAndTheChannelHearsTheBackground)
{
    // Static, because the replacement engine calls below capture nothing and can reach the record
    // only through a variable of static lifetime.
    static std::vector<std::string>* calls = nullptr;
    std::vector<std::string> record;
    calls = &record;
    // Starts from the current table and replaces entries in it. Only the engine's start is
    // recorded; the other replacements do nothing, so the launch runs without a real engine.
    ShellEngineCalls engine = GetShellEngineCalls();
    engine.startEngineWithoutGraphics = [](const char*) { calls->push_back("StartEngineWithoutGraphics"); };
    engine.startEngineGraphics = [](bool) {};
    engine.loadFirstScene = [] {};
    engine.runFrame = [](bool) {};
    engine.updateInputBeforeFrame = [] {};
    engine.shutdownEngine = [] {};
    engine.setPlayerFocus = [](bool) {};
    engine.setPlayerPause = [](int) {};
    engine.isPlayerPaused = [] { return false; };
    engine.raisePause = [] {};
    engine.raiseResume = [] {};
    engine.notifyLowMemory = [] {};
    GetShellEngineCalls() = engine;
    NSRunLoop& loop = NSRunLoop::mainRunLoop();
    // The loop must belong to this thread to run its items, and virtual time lets them run without
    // real waiting. Items still due from before are run now, so they do not fall into the launch.
    loop.bindToCurrentThread();
    loop.setVirtualTime(true);
    loop.runDueItems();
    UIApplication::sharedApplication().reset();
    // From here on the delegate is a new controller made by name, as the player makes it, and not
    // m_Controller.
    UIApplication::sharedApplication().setDelegate(CreateApplicationDelegate(AppControllerClassName));
    UIApplication::sharedApplication().launch();
    EXPECT_EQ(std::vector<std::string>{"StartEngineWithoutGraphics"}, record);
    // The application holds its delegate as a UIApplicationDelegate and the facade as an
    // SSDKDelegate, two separate bases of one object. The dynamic_cast goes across to the second
    // base, so that equal pointers mean the same controller.
    EXPECT_EQ(dynamic_cast<SSDKDelegate*>(UIApplication::sharedApplication().delegate()),
              cls_SSDK::sharedInstance().delegate());
    const std::vector<std::string> lines = NSLogLines();
    // The index of the first log line that contains the text, or -1 when there is none.
    auto at = [&lines](const std::string& text)
    {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos)
                return static_cast<int>(i);
        return -1;
    };
    // Needed beside the next check: a missing first line would give -1, which is also less than
    // the second line's index.
    EXPECT_GE(at("OrrinSdkController didFinishLaunchingWithOptions"), 0);
    EXPECT_LT(at("OrrinSdkController didFinishLaunchingWithOptions"), at("TallyKit-调用sdk初始化"));
    // The result is already queued when the launch returns, but not yet delivered.
    EXPECT_EQ(1u, ScriptMessageQueue::Get().GetPendingCount());
    std::vector<Event> events = NextPass();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ("init", events[0].type);
    EXPECT_EQ("0", events[0].code);
    EXPECT_EQ("", events[0].data);
    // Sent to the background and back, the channel hears both, in order.
    StandInChannelSDK::calls().clear();
    UIApplication::sharedApplication().handleEvent(UIApplicationEventEnterBackground);
    UIApplication::sharedApplication().handleEvent(UIApplicationEventEnterForeground);
    EXPECT_EQ((std::vector<std::string>{"applicationDidEnterBackground:", "applicationWillEnterForeground:"}),
              StandInChannelSDK::calls());
    // The shell's scheduled start runs before the controller goes; the
    // display manager the launch made goes first, while the controller that
    // owns its contexts is there (the next launch makes its own).
    loop.runDueItems();
    DisplayManager::Destroy();
    UIApplication::sharedApplication().reset();
    loop.runDueItems();
    // Puts back the engine calls and the flags that this test changed, as both are shared with
    // later tests.
    ResetShellEngineCalls();
    GetAppControllerFlags() = AppControllerFlags();
    // The record is a local of this test, so the static pointer must not outlive it.
    calls = nullptr;
}

// A script's login: entry point, controller, facade, channel plug-in,
// TallyKit, the channel's login, "SDK_CALLBACK_LOGIN", the login service and
// OnUserLogin, to one "login" event with the session and the user id.
TEST_F(OrrinSdkControllerTest, ALoginRunsFromTheEntryPointToTheScripts)
{
    // Starts the SDK without a launch; its result is queued by the time the call returns.
    cls_SSDK::sharedInstance().cls_initWithParams();
    std::vector<Event> events = NextPass();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ("init", events[0].type);
    EXPECT_EQ("0", events[0].code);
    EXPECT_EQ("", events[0].data);
    EXPECT_EQ(3, events[0].members);

    // SetUp cleared the controller kept by the entry points, and __spsdk_init has not run yet, so
    // this request has no receiver.
    __spsdk_login();
    EXPECT_TRUE(NextPass().empty()) << "before __spsdk_init the request is dropped";
    __spsdk_init();
    EXPECT_EQ(1u, NextPass().size()); // the stored result again
    // The user id expected below ends in this "7".
    sdkuserinfo::defaultInstance().setSdkChannelId(std::string("7"));
    __spsdk_login();
    events = NextPass();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ("login", events[0].type);
    EXPECT_EQ("0", events[0].code);
    rapidjson::Document payload;
    // The second parse: the event's data is a text that holds the login's own JSON object.
    payload.Parse(events[0].data.c_str());
    ASSERT_TRUE(payload.IsObject()) << events[0].data;
    EXPECT_EQ("sid-standin-token", TallyKitTestWorld::Member(payload, "sessionId"));
    EXPECT_EQ("standin-user_7", TallyKitTestWorld::Member(payload, "uid"));
    EXPECT_NE(std::string::npos, events[0].data.find('\n')) << "the payload is pretty-printed";
    // The session and the token stay out of the system log.
    const std::string log = NSLogText();
    EXPECT_NE(std::string::npos, log.find("sendMessageToDazaz"));
    EXPECT_EQ(std::string::npos, log.find("standin-token"));
    EXPECT_EQ(std::string::npos, log.find("standin-user"));

    // Without a session the payload holds only the user id; a failed login
    // gives code "1" and no data.
    StandInChannelSDK::script().token.reset();
    // A second login needs no new __spsdk_init; the entry points still know the controller.
    __spsdk_login();
    events = NextPass();
    ASSERT_EQ(1u, events.size());
    // Parse replaces what the document held, so the count below covers the new payload only.
    payload.Parse(events[0].data.c_str());
    EXPECT_EQ(1u, payload.MemberCount());
    EXPECT_EQ("standin-user_7", TallyKitTestWorld::Member(payload, "uid"));
    StandInChannelSDK::script().loginFails = true;
    __spsdk_login();
    events = NextPass();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ("1", events[0].code);
    EXPECT_EQ("", events[0].data);
}

TEST_F(OrrinSdkControllerTest, InitIsReplayedForEveryInitsdk)
{
    // Nothing is stored at this point, so the call queues no event, not even a failure.
    m_Controller->initsdk();
    EXPECT_TRUE(NextPass().empty()) << "no result stored yet";
    cls_SSDK::sharedInstance().cls_initWithParams();
    m_Controller->initsdk();
    m_Controller->initsdk();
    std::vector<Event> events = NextPass();
    // One event comes from the start itself and one from each of the two initsdk calls.
    ASSERT_EQ(3u, events.size());
    for (const Event& e : events)
    {
        EXPECT_EQ("init", e.type);
        EXPECT_EQ("0", e.code);
    }
    StandInChannelSDK::script().initFails = true;
    cls_SSDK::sharedInstance().cls_initWithParams();
    m_Controller->initsdk();
    events = NextPass();
    // Again one from the start and one replay. The check reads the second, which shows that the
    // failure has replaced the stored success.
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ("1", events[1].code);
}

TEST_F(OrrinSdkControllerTest, RoleDataReachesTheFacadeByItsTable)
{
    // type and balance are the expected results. A type of 0 stands for a record left as it was,
    // because submittype is missing or is not 0, 1 or 2.
    struct Case
    {
        const char* json;
        int32_t type;
        int32_t balance;
    };
    const Case cases[] = {
        {"{\"submittype\":0}", 6, 0},
        {"{\"submittype\":1}", 1, 0},
        {"{\"submittype\":2}", 2, 0},
        {"{\"submittype\":5}", 0, 0},
        {"{\"submittype\":\"1\",\"gamerolebalance\":\"12\"}", 1, 12},
        {"{\"gamerolebalance\":\"34coins\"}", 0, 34},
        {"{\"gamerolebalance\":56}", 0, 56},
    };
    for (const Case& c : cases)
    {
        // A new record for each case: an unknown submittype leaves sue_type untouched, so a shared
        // record would carry over the type of the case before.
        cls_SUserExtraData data;
        ASSERT_TRUE(OrrinSdkController::ReadRoleData(c.json, data)) << c.json;
        EXPECT_EQ(c.type, data.sue_type) << c.json;
        EXPECT_EQ(c.balance, data.sue_gamerolebalance) << c.json;
        EXPECT_EQ("1", data.sue_viplevel.value_or("")) << c.json;
    }
    // The first two are valid JSON but not objects; the last two do not parse. Both kinds must
    // give false.
    for (const char* bad : {"[1,2]", "\"text\"", "{broken", ""})
    {
        cls_SUserExtraData data;
        EXPECT_FALSE(OrrinSdkController::ReadRoleData(bad, data)) << bad;
    }

    __spsdk_init();
    const std::string role = "{\"submittype\":1,\"serviceId\":\"s1\",\"serviceName\":\"北港\",\"roleId\":\"r9\","
                             "\"roleName\":\"港口之王\",\"roleLevel\":\"12\",\"gamerolebalance\":\"12\","
                             "\"roleLevelMTime\":\"1700000000\",\"roleCTime\":\"1690000000\",\"vip\":\"9\"}";
    __spsdk_submitRoleData(role.c_str());
    // Must be dropped without a call to the facade: the count below allows only the record sent
    // before it.
    __spsdk_submitRoleData("not json");
    const std::vector<cls_SUserExtraData>& sent = cls_SSDK::sharedInstance().submittedExtraData();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("港口之王", sent[0].sue_rolename.value_or(""));
    EXPECT_EQ("北港", sent[0].sue_servicename.value_or(""));
    EXPECT_EQ("1690000000", sent[0].sue_rolectime.value_or(""));
    // The JSON's "vip":"9" has no effect; the level is fixed by the bridge.
    EXPECT_EQ("1", sent[0].sue_viplevel.value_or(""));
    EXPECT_FALSE(sent[0].sue_guildname.has_value());
    // Shows that a single submission reached the channel.
    EXPECT_EQ((std::vector<std::string>{"SdkSetdata YES NO"}), StandInChannelSDK::calls());
}

TEST_F(OrrinSdkControllerTest, FeedbackPassesItsSixMembersInOrder)
{
    __spsdk_init();
    __feedBack("{\"gameServerID\":\"1\",\"gameUserID\":\"u-5\",\"gameServerName\":\"North\","
               "\"gameUserName\":\"Skipper\",\"headImgUrl\":\"http://127.0.0.1/h.png\",\"VipNum\":3}");
    // VipNum is the number 3 in the JSON and arrives as the text "3". The values differ from each
    // other, so a swapped pair would show.
    EXPECT_EQ((std::vector<std::string>{"1", "u-5", "North", "Skipper", "http://127.0.0.1/h.png", "3"}),
              cls_SSDK::sharedInstance().lastFeedback());
    EXPECT_EQ(std::string::npos, NSLogText().find("u-5"));
}

TEST_F(OrrinSdkControllerTest, LogoutRegistrationAndCustomEvents)
{
    __spsdk_init();
    // Empties the queue after __spsdk_init, so that the count below starts from zero.
    NextPass();
    __spsdk_logout();
    // Set between the two logouts: the first succeeds with "0" and the second fails with "1".
    StandInChannelSDK::script().logoutFails = true;
    __spsdk_logout();
    cls_SSDK::sharedInstance().raiseRegistration(false);
    cls_SSDK::sharedInstance().raiseCustomEvent("pay", {{"amount", "1"}});
    __spsdk_bindAccount();
    __spsdk_userCenter();
    std::vector<Event> events = NextPass();
    // Two logouts and the registration. The custom event, bindAccount and userCenter queue
    // nothing, so the log is the only place where they can be seen.
    ASSERT_EQ(3u, events.size());
    EXPECT_EQ("logout", events[0].type);
    EXPECT_EQ("0", events[0].code);
    EXPECT_EQ("1", events[1].code);
    EXPECT_EQ("reg", events[2].type);
    const std::string log = NSLogText();
    EXPECT_NE(std::string::npos, log.find("绑定 bindAccount"));
    EXPECT_NE(std::string::npos, log.find("帐号管理 userCenter"));
    EXPECT_NE(std::string::npos, log.find("OnEventCustom"));
}

// URL events go to the shell, then to the facade, whose answer stands.
TEST_F(OrrinSdkControllerTest, TheFacadesAnswerToAUrlWins)
{
    UIApplication& app = UIApplication::sharedApplication();
    // With no channel named, the facade answers false, and that is what the controller returns.
    // Once a channel is named below, the same call gives true.
    world.WriteInfo("");
    EXPECT_FALSE(m_Controller->applicationOpenURL(app, "app://open", {}));
    EXPECT_FALSE(m_Controller->applicationHandleOpenURL(app, "app://open"));
    world.WriteInfo("channelsdkname = StandInChannel\n");
    EXPECT_TRUE(m_Controller->applicationHandleOpenURL(app, "app://open"));
    EXPECT_TRUE(m_Controller->shouldAutorotate());
    const std::vector<std::string>& forwarded = cls_SSDK::sharedInstance().forwardedEvents();
    EXPECT_EQ("application:openURL:options:", forwarded.front());
}
// The command line's "-events" URL opens the app through the entry of the
// running system; on a system before 9.0 that is the source-application
// form, so the shell's listeners hear of the URL and the facade gets it.
TEST_F(OrrinSdkControllerTest, AnOpeningURLOnAnOlderSystemReachesTheShellAndTheFacade)
{
    UIApplication& app = UIApplication::sharedApplication();
    // The device is shared by all tests, so its version is kept here and put back at the end.
    const std::optional<std::string> system = UIDevice::currentDevice().systemVersion();
    std::vector<std::map<std::string, std::string>> opened;
    const UInt64 token = NSNotificationCenter::defaultCenter().addObserver(
        "kDazazOnOpenURL", m_Controller, [&opened](const NSNotification& n) { opened.push_back(n.userInfo); });
    // For each system version: the form in which the facade must hear of the URL, and how many
    // notifications the shell posts. Only the source-application form, used at 8.3, makes the
    // shell post one.
    const struct
    {
        const char* version;
        const char* forwarded;
        size_t posted;
    } cases[] = {{"8.3", "application:openURL:sourceApplication:annotation:", 1},
                 {"4.0", "application:handleOpenURL:", 0},
                 {"9.3", "application:openURL:options:", 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version);
        UIDevice::currentDevice().SetSystemVersion(std::string(c.version));
        opened.clear();
        // The facade's list grows from case to case, so each case compares with the length before
        // its own event.
        const size_t before = cls_SSDK::sharedInstance().forwardedEvents().size();
        app.handleEvent(UIApplicationEventOpenURL, "app://deep?x=1");
        const std::vector<std::string>& forwarded = cls_SSDK::sharedInstance().forwardedEvents();
        ASSERT_EQ(before + 1, forwarded.size());
        EXPECT_EQ(c.forwarded, forwarded.back());
        // Stops the test on a wrong count, before opened[0] is read below.
        ASSERT_EQ(c.posted, opened.size());
        if (c.posted == 1)
        {
            // Only the URL is there, because this event names no source application.
            EXPECT_EQ((std::map<std::string, std::string>{{"url", "app://deep?x=1"}}), opened[0]);
        }
    }
    NSNotificationCenter::defaultCenter().removeObserver(token);
    UIDevice::currentDevice().SetSystemVersion(system);
}

// Every URL form, the user activity and the orientation query reach the
// shell's handler before the facade; only the source-application form tells
// the shell's listeners of the URL.
TEST_F(OrrinSdkControllerTest, UrlActivityAndOrientationEventsReachTheShellFirst)
{
    UIApplication& app = UIApplication::sharedApplication();
    world.WriteInfo("channelsdkname = StandInChannel\n");
    // Each entry pairs the notification's content with the number of events the facade had at that
    // moment.
    std::vector<std::pair<std::map<std::string, std::string>, size_t>> opened;
    const UInt64 token = NSNotificationCenter::defaultCenter().addObserver(
        "kDazazOnOpenURL", m_Controller,
        [&opened](const NSNotification& n)
        { opened.emplace_back(n.userInfo, cls_SSDK::sharedInstance().forwardedEvents().size()); });
    const size_t before = cls_SSDK::sharedInstance().forwardedEvents().size();
    m_Controller->applicationOpenURLSourceApplication(app, "app://a", "com.example.mail", "");
    m_Controller->applicationHandleOpenURL(app, "app://b");
    m_Controller->applicationContinueUserActivity(app, "browsing");
    m_Controller->applicationSupportedInterfaceOrientationsForWindow(app, nullptr);
    NSNotificationCenter::defaultCenter().removeObserver(token);
    ASSERT_EQ(1u, opened.size());
    EXPECT_EQ((std::map<std::string, std::string>{{"url", "app://a"}, {"sourceApplication", "com.example.mail"}}),
              opened[0].first);
    // The facade's count had not yet grown when the shell posted, so the shell was called first.
    EXPECT_EQ(before, opened[0].second);
    const std::vector<std::string>& forwarded = cls_SSDK::sharedInstance().forwardedEvents();
    // Compares only the part added since before, which also fixes the order of the four events.
    EXPECT_EQ(
        (std::vector<std::string>{"application:openURL:sourceApplication:annotation:", "application:handleOpenURL:",
                                  "application:continueUserActivity:restorationHandler:",
                                  "application:supportedInterfaceOrientationsForWindow:"}),
        std::vector<std::string>(forwarded.begin() + long(before), forwarded.end()));
    // The shell's own answers (the facade's orientation mask wins over the
    // shell's, as above).
    DazazAppController& shell = *m_Controller;
    // The qualified name calls the base class's own handler and passes by the override. 30 is 2 +
    // 4 + 8 + 16, UIKit's mask bits for all four orientations.
    EXPECT_EQ(30u, shell.DazazAppController::applicationSupportedInterfaceOrientationsForWindow(app, nullptr));
    EXPECT_TRUE(shell.DazazAppController::applicationContinueUserActivity(app, "browsing"));
}

TEST_F(OrrinSdkControllerTest, RegistrationResultsGoToTheFacadeAndToTheShellsListeners)
{
    UIApplication& app = UIApplication::sharedApplication();
    std::vector<std::string> posted;
    // How many events the facade had when the shell posted: the shell goes
    // first, so the facade has not yet seen the event being posted.
    std::vector<size_t> facadeEventsWhenPosted;
    // Observes with an empty name, which matches every notification, so that an unexpected one
    // would show up in posted as well.
    const UInt64 token = NSNotificationCenter::defaultCenter().addObserver(
        "", m_Controller,
        [&posted, &facadeEventsWhenPosted](const NSNotification& n)
        {
            posted.push_back(n.name);
            facadeEventsWhenPosted.push_back(cls_SSDK::sharedInstance().forwardedEvents().size());
        });
    // Called through the application's delegate, as the platform does.
    UIApplicationDelegate* delegate = app.delegate();
    delegate->applicationDidRegisterForRemoteNotificationsWithDeviceToken(app, {1, 2});
    delegate->applicationDidFailToRegisterForRemoteNotificationsWithError(app, "offline");
    delegate->applicationDidReceiveRemoteNotification(app, NSPlistObject::Dictionary());
    // The fetch form, which a current system delivers, stays with the shell.
    const std::optional<std::string> system = UIDevice::currentDevice().systemVersion();
    // At this version the push takes the fetch form. The shell posts it, giving the fourth name
    // below, while the facade's list stays at three.
    UIDevice::currentDevice().SetSystemVersion(std::string("9.3"));
    app.receiveRemoteNotification(NSPlistObject::Dictionary());
    UIDevice::currentDevice().SetSystemVersion(system);
    NSNotificationCenter::defaultCenter().removeObserver(token);
    const std::vector<std::string>& forwarded = cls_SSDK::sharedInstance().forwardedEvents();
    EXPECT_EQ((std::vector<std::string>{"application:didRegisterForRemoteNotificationsWithDeviceToken:",
                                        "application:didFailToRegisterForRemoteNotificationsWithError:",
                                        "application:didReceiveRemoteNotification:"}),
              forwarded);
    EXPECT_EQ((std::vector<std::string>{"kDazazDidRegisterForRemoteNotificationsWithDeviceToken",
                                        "kDazazDidFailToRegisterForRemoteNotificationsWithError",
                                        "kDazazDidReceiveRemoteNotification", "kDazazDidReceiveRemoteNotification"}),
              posted);
    // The first post saw no facade event, the second saw one, and so on: each came before its own
    // event was passed on. The last 3 belongs to the fetch form.
    EXPECT_EQ((std::vector<size_t>{0, 1, 2, 3}), facadeEventsWhenPosted);
    // The shell records pushes for the scripts; what this test left must not be counted by a later
    // one.
    ClearReceivedRemoteNotifications();
}

// UIKit asks the application's delegate on rotation: the SDK controller
// asks the shell first, then the facade, and the answer of the channel the
// Info.plist names decides whether the window turns. The base channel's
// answer holds no orientation, so the window stays.
TEST_F(OrrinSdkControllerTest, ARotationIsDecidedByTheChannelThroughTheFacade)
{
    UIWindow window(UIScreen::mainScreen().bounds());
    UIViewController root;
    window.setRootViewController(&root);
    window.makeKeyAndVisible();
    const struct
    {
        std::optional<unsigned> channel;
        UIInterfaceOrientation result;
    } cases[] = {{unsigned(UIInterfaceOrientationMaskLandscapeLeft), UIInterfaceOrientationLandscapeLeft},
                 {std::nullopt, UIInterfaceOrientationPortrait}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.result);
        // Each case starts in portrait; otherwise the second would begin in the landscape position
        // that the first one reached.
        root.setInterfaceOrientation(UIInterfaceOrientationPortrait);
        StandInChannelSDK::script().orientations = c.channel;
        StandInChannelSDK::calls().clear();
        const size_t before = cls_SSDK::sharedInstance().forwardedEvents().size();
        // Turning the device only sets the wish. The attempt on the next line asks the delegate,
        // and the window turns if the answer allows landscape left.
        UIViewController::setDeviceOrientation(UIInterfaceOrientationLandscapeLeft);
        UIViewController::attemptRotationToDeviceOrientation();
        EXPECT_EQ(c.result, root.interfaceOrientation());
        const std::vector<std::string>& forwarded = cls_SSDK::sharedInstance().forwardedEvents();
        // The facade is asked exactly once for each attempt, and the channel likewise.
        EXPECT_EQ(std::vector<std::string>{"application:supportedInterfaceOrientationsForWindow:"},
                  std::vector<std::string>(forwarded.begin() + long(before), forwarded.end()));
        EXPECT_EQ(std::vector<std::string>{"application:supportedInterfaceOrientationsForWindow:"},
                  StandInChannelSDK::calls());
    }
    // The device orientation is shared state, so it goes back to portrait for later tests.
    UIViewController::setDeviceOrientation(UIInterfaceOrientationPortrait);
}

// The system answers the application's registration for remote
// notifications (a token a test chose, then a failure from the command
// line's "-events"): the shell posts each to its listeners, then the facade
// hands it to the channel.
TEST_F(OrrinSdkControllerTest, TheSystemsRegistrationAnswersReachTheChannel)
{
    UIApplication& app = UIApplication::sharedApplication();
    NSRunLoop& loop = NSRunLoop::mainRunLoop();
    loop.bindToCurrentThread();
    loop.setVirtualTime(true);
    std::vector<std::string> posted;
    const UInt64 token = NSNotificationCenter::defaultCenter().addObserver(
        "", m_Controller, [&posted](const NSNotification& n) { posted.push_back(n.name); });
    // These two bytes reach the channel as the hex text "0aff", with the leading zero and in lower
    // case.
    app.setRemoteNotificationDeviceToken({0x0A, 0xFF});
    app.registerForRemoteNotifications();
    // The answer to the registration comes through the run loop, so the loop has to run before the
    // facade can have it.
    loop.runFor(0.5);
    // The event is due after one second; the two seconds the loop runs below are enough to reach
    // it.
    static const char* const kArgs[] = {"player", "-events", "1:token-error=offline"};
    InitCommandLine(3, kArgs);
    ASSERT_TRUE(app.scheduleCommandLineEvents());
    loop.runFor(2.0);
    NSNotificationCenter::defaultCenter().removeObserver(token);
    static const char* const kNoArgs[] = {"test"};
    // Replaces the command line, so that later tests do not see these events.
    InitCommandLine(1, kNoArgs);
    EXPECT_EQ((std::vector<std::string>{"application:didRegisterForRemoteNotificationsWithDeviceToken: 0aff",
                                        "application:didFailToRegisterForRemoteNotificationsWithError: offline"}),
              StandInChannelSDK::calls());
    EXPECT_EQ((std::vector<std::string>{"application:didRegisterForRemoteNotificationsWithDeviceToken:",
                                        "application:didFailToRegisterForRemoteNotificationsWithError:"}),
              cls_SSDK::sharedInstance().forwardedEvents());
    EXPECT_EQ((std::vector<std::string>{"kDazazDidRegisterForRemoteNotificationsWithDeviceToken",
                                        "kDazazDidFailToRegisterForRemoteNotificationsWithError"}),
              posted);
}

// A push from the command line's "-events": a system before 7.0 has only
// the plain form, which the shell posts (and records for scripts) before the
// facade hands its text entries to the channel the Info.plist names; a
// current system's fetch form stays with the shell.
TEST_F(OrrinSdkControllerTest, ACommandLinePushOnAnOlderSystemReachesTheNamedChannel)
{
    UIApplication& app = UIApplication::sharedApplication();
    const std::optional<std::string> system = UIDevice::currentDevice().systemVersion();
    std::vector<std::string> heard;
    const UInt64 token = NSNotificationCenter::defaultCenter().addObserver(
        "kDazazDidReceiveRemoteNotification", m_Controller,
        [&heard](const NSNotification& n)
        {
            // Joins the number of channel calls made so far with the push's id. "0 42" therefore
            // means that the shell posted push 42 before the channel heard of it.
            heard.push_back(std::to_string(StandInChannelSDK::calls().size()) + " " +
                            std::any_cast<NSPlistRef>(n.userInfoObject)->objectForKey("id")->stringValue());
        });
    // Only id is a text entry at the top level: aps is an object and n a number. The channel is
    // therefore expected to get "id=42" and nothing else.
    static const char* const kArgs[] = {"player", "-events",
                                        "1:push={\"aps\":{\"alert\":\"Ship in\"},\"id\":\"42\",\"n\":3}"};
    InitCommandLine(3, kArgs);
    NSRunLoop& loop = NSRunLoop::mainRunLoop();
    loop.bindToCurrentThread();
    loop.setVirtualTime(true);
    const struct
    {
        const char* version;
        std::vector<std::string> channel;
        size_t forwarded;
    } cases[] = {{"6.1", {"application:didReceiveRemoteNotification: id=42"}, 1}, {"9.3", {}, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version);
        UIDevice::currentDevice().SetSystemVersion(std::string(c.version));
        StandInChannelSDK::calls().clear();
        heard.clear();
        const size_t before = cls_SSDK::sharedInstance().forwardedEvents().size();
        // Scheduled anew in each case from the same command line, as the event of the case before
        // has already run.
        ASSERT_TRUE(app.scheduleCommandLineEvents());
        loop.runFor(2.0);
        EXPECT_EQ(std::vector<std::string>{"0 42"}, heard);
        EXPECT_EQ(c.channel, StandInChannelSDK::calls());
        EXPECT_EQ(before + c.forwarded, cls_SSDK::sharedInstance().forwardedEvents().size());
        ASSERT_EQ(1u, ReceivedRemoteNotificationCount());
        // Takes the record out of the list, so the next case again finds exactly one.
        std::unique_ptr<RemoteNotificationRecord> record = TakeReceivedRemoteNotification();
        ASSERT_TRUE(record->alertBody.has_value());
        EXPECT_STREQ("Ship in", record->alertBody->c_str());
    }
    // Without a channel named, the push goes no further than the facade.
    world.WriteInfo("");
    // Uses the older system again, because only the plain form reaches the facade; the missing
    // channel is then the only reason for the empty call list.
    UIDevice::currentDevice().SetSystemVersion(std::string("6.1"));
    StandInChannelSDK::calls().clear();
    ASSERT_TRUE(app.scheduleCommandLineEvents());
    loop.runFor(2.0);
    EXPECT_TRUE(StandInChannelSDK::calls().empty());
    // The last push was recorded by the shell but not taken, so it is cleared here.
    ClearReceivedRemoteNotifications();
    NSNotificationCenter::defaultCenter().removeObserver(token);
    static const char* const kNoArgs[] = {"test"};
    InitCommandLine(1, kNoArgs);
    UIDevice::currentDevice().SetSystemVersion(system);
}

// A home-screen shortcut's type reaches the game's native function; a later
// one replaces it, and the platform's handler is left uncalled.
TEST_F(OrrinSdkControllerTest, AShortcutItemsTypeIsReportedToTheGame)
{
    UIApplication& app = UIApplication::sharedApplication();
    // Clears the type that an earlier test may have set, since the plug-in state is shared.
    ios_plugins::Reset();
    const size_t forwardedBefore = cls_SSDK::sharedInstance().forwardedEvents().size();
    int handled = 0;
    const std::function<void(bool)> handler = [&handled](bool) { ++handled; };
    const char* const types[] = {"open.shop", "open.mail"};
    for (const char* type : types)
    {
        app.delegate()->applicationPerformActionForShortcutItem(app, type, handler);
        // Each call returns a new copy of the type, so every pass frees its own. The second pass
        // must report "open.mail" and no longer the first type.
        char* reported = _GetShortcutType();
        ASSERT_NE(nullptr, reported) << type;
        EXPECT_STREQ(type, reported);
        std::free(reported);
        // The type is kept in two places: the shell's flags, checked here, and the plug-in's own
        // state, read above.
        EXPECT_EQ(std::optional<std::string>(type), GetAppControllerFlags().launchShortcutType);
    }
    EXPECT_EQ(0, handled);
    // The facade is not told of it.
    EXPECT_EQ(forwardedBefore, cls_SSDK::sharedInstance().forwardedEvents().size());
    ios_plugins::Reset();
}

// The command line's "-events" shortcut item and user activity reach the
// shell at their time: the shortcut's type is kept for the game's native
// function, the activity goes on to the facade; an item without a type is
// refused by name, with one line, and the others still come.
TEST_F(OrrinSdkControllerTest, CommandLineShortcutsAndActivitiesReachTheShellAndTheFacade)
{
    UIApplication& app = UIApplication::sharedApplication();
    NSRunLoop& loop = NSRunLoop::mainRunLoop();
    loop.bindToCurrentThread();
    loop.setVirtualTime(true);
    ios_plugins::Reset();
    const size_t before = cls_SSDK::sharedInstance().forwardedEvents().size();
    // Two usable events at one and two seconds, then two without a type, which must be refused.
    static const char* const kArgs[] = {"player",      "-events",    "1:shortcut=open.shop", "2:activity=browsing",
                                        "3:shortcut=", "3:activity="};
    InitCommandLine(6, kArgs);
    {
        LogCapture log;
        // False because some events were refused, although the other two are scheduled and run
        // below.
        EXPECT_FALSE(app.scheduleCommandLineEvents());
        EXPECT_EQ(1, log.CountMessages("Ignoring event '3:shortcut=': the shortcut item has no type", kLogTypeError));
        EXPECT_EQ(1, log.CountMessages("Ignoring event '3:activity=': the user activity has no type", kLogTypeError));
    }
    // Stops between the two events: the shortcut at one second has come, the activity at two
    // seconds has not.
    loop.runFor(1.5);
    char* reported = _GetShortcutType();
    ASSERT_NE(nullptr, reported);
    EXPECT_STREQ("open.shop", reported);
    std::free(reported);
    EXPECT_EQ(std::optional<std::string>("open.shop"), GetAppControllerFlags().launchShortcutType);
    EXPECT_EQ(before, cls_SSDK::sharedInstance().forwardedEvents().size());
    // Brings the time to 2.5 seconds and so past the activity, which is the only one of the two
    // that goes on to the facade.
    loop.runFor(1.0);
    const std::vector<std::string>& forwarded = cls_SSDK::sharedInstance().forwardedEvents();
    EXPECT_EQ(std::vector<std::string>{"application:continueUserActivity:restorationHandler:"},
              std::vector<std::string>(forwarded.begin() + long(before), forwarded.end()));
    static const char* const kNoArgs[] = {"test"};
    InitCommandLine(1, kNoArgs);
    ios_plugins::Reset();
}

// The script engine's library ends once, with the test program.
class ScriptEngineEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { jsb_ShutdownEngine(1); }
};
::testing::Environment* const kScriptEngineEnvironment =
    ::testing::AddGlobalTestEnvironment(new ScriptEngineEnvironment());

// The callback for the end of the scripts' start; a failed start is reported as a test failure
// here.
void ScriptsReady(bool ok)
{
    ASSERT_TRUE(ok);
}

// The scripts' own road: a script's SdkBridge.Login goes through the entry
// point, the controller, the login SDK and TallyKit and comes back as the
// "login" event; its role data arrives unchanged.
TEST_F(OrrinSdkControllerTest, AScriptLogsInThroughSdkBridge)
{
    ASSERT_TRUE(ScriptWorld::StartRuntime("sdkbridge_tests"));
    ScriptWorld scripts;
    scripts.Start();
    ASSERT_TRUE(js_test_data::StartWithBindingGlue(&ScriptsReady));
    ScriptMessageServices services;
    services.findGameObjectByPath = &Find;
    services.sendScriptMessage = &Send;
    services.newString = &NewString;
    // Set again after the script world has started, so that this test's messages go to the
    // recorder whatever the start has installed.
    SetScriptMessageServices(services);
    sdkuserinfo::defaultInstance().setSdkChannelId(std::string("7"));

    ASSERT_TRUE(js_script_eval::Eval("SdkBridge.Login();"));
    EXPECT_TRUE(NextPass().empty()) << "a login before Init does nothing";
    ASSERT_TRUE(js_script_eval::Eval("SdkBridge.Init(); SdkBridge.Login();"
                                     " SdkBridge.SubmitRoleData('{\"submittype\":0,\"roleName\":\"港口之王\"}');"));
    std::vector<Event> events = NextPass();
    // Only the login gives an event. Init has no stored result to replay, as the SDK was not
    // started in this test, and the role data goes to the facade without an answer.
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ("login", events[0].type);
    EXPECT_EQ("0", events[0].code);
    rapidjson::Document payload;
    payload.Parse(events[0].data.c_str());
    ASSERT_TRUE(payload.IsObject()) << events[0].data;
    EXPECT_EQ("sid-standin-token", TallyKitTestWorld::Member(payload, "sessionId"));
    EXPECT_EQ("standin-user_7", TallyKitTestWorld::Member(payload, "uid"));
    const std::vector<cls_SUserExtraData>& sent = cls_SSDK::sharedInstance().submittedExtraData();
    ASSERT_EQ(1u, sent.size());
    // The script's submittype 0 arrives as 6, by the same table as a direct call.
    EXPECT_EQ(6, sent[0].sue_type);
    EXPECT_EQ("港口之王", sent[0].sue_rolename.value_or(""));
    EXPECT_EQ("", js_script_eval::Text("SdkBridge.GetSubChannel()"));
    EXPECT_EQ("0", js_script_eval::Text("SdkBridge.Logout()"));
    // The "0" above is the script call's own return value; the logout event still comes
    // separately, in the next pass.
    EXPECT_EQ(1u, NextPass().size());
    // The account screens and the feedback form, each from its script call.
    ASSERT_TRUE(js_script_eval::Eval("SdkBridge.BindAccount(); SdkBridge.UserCenter();"
                                     " SdkBridge.FeedBack('{\"gameServerID\":\"2\",\"gameUserID\":\"u-9\","
                                     "\"gameServerName\":\"South\",\"gameUserName\":\"Mate\","
                                     "\"headImgUrl\":\"\",\"VipNum\":4}');"));
    // An empty headImgUrl stays an empty text in its place, so the members after it do not move
    // up.
    EXPECT_EQ((std::vector<std::string>{"2", "u-9", "South", "Mate", "", "4"}),
              cls_SSDK::sharedInstance().lastFeedback());
    const std::string log = NSLogText();
    EXPECT_NE(std::string::npos, log.find("绑定 bindAccount"));
    EXPECT_NE(std::string::npos, log.find("帐号管理 userCenter"));
    // The script runtime is shut down first, and only then the world it was started in.
    JsRuntime::Shutdown();
    scripts.Stop();
}

// A script's feedback takes the same road to the login SDK's feedback page,
// its six members in order.
TEST_F(OrrinSdkControllerTest, AScriptsFeedbackReachesTheSdkThroughSdkBridge)
{
    ASSERT_TRUE(ScriptWorld::StartRuntime("sdkbridge_tests"));
    ScriptWorld scripts;
    scripts.Start();
    ASSERT_TRUE(js_test_data::StartWithBindingGlue(&ScriptsReady));
    ScriptMessageServices services;
    services.findGameObjectByPath = &Find;
    services.sendScriptMessage = &Send;
    services.newString = &NewString;
    SetScriptMessageServices(services);

    ASSERT_TRUE(js_script_eval::Eval(
        "SdkBridge.Init(); SdkBridge.FeedBack('{\"gameServerID\":\"1\",\"gameUserID\":\"u-5\","
        "\"gameServerName\":\"North\",\"gameUserName\":\"Skipper\",\"headImgUrl\":\"http://127.0.0.1/h.png\","
        "\"VipNum\":3}');"));
    // The same values as in the direct call of __feedBack, so the script's road must neither
    // change nor reorder them.
    EXPECT_EQ((std::vector<std::string>{"1", "u-5", "North", "Skipper", "http://127.0.0.1/h.png", "3"}),
              cls_SSDK::sharedInstance().lastFeedback());
    EXPECT_EQ(std::string::npos, NSLogText().find("u-5"));
    // Delivers what is still queued while the runtime is up, so that nothing waits for it after
    // the shutdown.
    NextPass();
    JsRuntime::Shutdown();
    scripts.Stop();
}

} // namespace orrin_sdk_tests
