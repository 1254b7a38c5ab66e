// TallyKit's records, channel classes, statistics posts, facade and the
// base package's login screen, against a statistics service on 127.0.0.1.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "platform/ios/UIApplication.h"
#include "sdk/TallyKit/Pemberrowutil.h"
#include "sdk/TallyKit/RegisController.h"
#include "sdk/TallyKit/tests/TallyKitTestWorld.h"

namespace
{
// Registers the class under the name that tests write as channelsdkname, before the first test
// runs.
const PemberrowChannelRegistration kRecording("RecordingChannel", [] { return std::make_unique<RecordingChannel>(); });

class TallyKitTest : public ::testing::Test
{
protected:
    // The channel's statics outlive a test, so the calls and the login answer are reset here. The
    // world needs no reset, since the framework builds a new fixture for each test.
    void SetUp() override
    {
        RecordingChannel::calls().clear();
        RecordingChannel::loginAnswer() = 0;
    }

    TallyKitTestWorld world;
};

TEST_F(TallyKitTest, ChannelObjectsAreMadeAnewByNameOrNotAtAll)
{
    // Both objects are held at the same time, so different addresses prove that they are two
    // objects and not one address used again.
    auto first = PemberrowSDKFactory::createSdkWithName("RecordingChannel");
    auto second = PemberrowSDKFactory::createSdkWithName("RecordingChannel");
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(nullptr, PemberrowSDKFactory::createSdkWithName("NoSuchChannel"));
    EXPECT_NE(std::string::npos, NSLogText().find("can not find class NoSuchChannel"));
}

// Each event reaches a fresh channel object as the same event; without a
// channel name every event is dropped and the URL events answer NO.
TEST_F(TallyKitTest, ApplicationEventsReachTheNamedChannel)
{
    sdkInitConfigure& config = sdkInitConfigure::defaultInstance();
    UIApplication* app = &UIApplication::sharedApplication();
    // The world starts without a channel name, so this part covers the dropped events before a
    // name is written.
    EXPECT_FALSE(config.handleOpenURL(app, "app://a"));
    EXPECT_EQ(0u, config.supportedInterfaceOrientationsForWindow(app, nullptr));
    config.applicationWillEnterForeground(app);
    EXPECT_TRUE(RecordingChannel::calls().empty());

    world.WriteInfo("channelsdkname = RecordingChannel\n");
    config.applicationWillEnterForeground(app);
    EXPECT_TRUE(config.handleOpenURL(app, "app://b"));
    // RecordingChannel does not override this method, so the 1 comes from its base class. For the
    // same reason the call is missing from the list checked next.
    EXPECT_EQ(1u, config.supportedInterfaceOrientationsForWindow(app, nullptr));
    EXPECT_EQ((std::vector<std::string>{"willEnterForeground", "handleOpenURL app://b"}), RecordingChannel::calls());
}

TEST_F(TallyKitTest, InitialisationPostsWithTheCommonFields)
{
    world.WriteInfo("channelsdkname = 0\ncom.Pemberrow.channel = 1203\nproduct_code = 20190800001\n"
                    "CFBundleVersion = 7\n");
    // The base package branch uses neither the application nor the launch options, so null will do
    // for both.
    TallyKit::defaultInstance().initWithConfig(sdkInitConfigure::defaultInstance(), nullptr, nullptr);
    EXPECT_EQ((std::vector<std::string>{"SDK_CALLBACK_INIT 0"}), world.notifications);
    EXPECT_EQ("1203", sdkuserinfo::defaultInstance().sdkChannelId().value_or(""));
    // The run id: 10 characters of the vendor id, the time and a number.
    const std::string session = sdkuserinfo::defaultInstance().session().value_or("");
    EXPECT_EQ(TallyKit::getUUID().substr(0, 10), session.substr(0, 10));
    // At least 10 characters of vendor id, 13 digits of milliseconds and one digit of the random
    // number, which is not padded: 24 in all.
    EXPECT_GE(session.size(), 10u + 13u + 1u);

    auto posts = world.Posts();
    ASSERT_EQ(1u, posts["/v2/sdk_init"].size());
    const rapidjson::Value& post = posts["/v2/sdk_init"][0];
    // The post sends the stored channel id: real_channel_code is 1203, although channelId() would
    // answer 204 for this product code. channel_code is the class name from the Info.plist, here
    // "0".
    const std::pair<const char*, std::string> expected[] = {
        {"type", "success"},
        {"product_code", "20190800001"},
        {"channel_code", "0"},
        {"real_channel_code", "1203"},
        {"device_id", TallyKit::getUUID()},
        {"sdk_v", "7"},
        {"sdk_sub_v", "0"},
        {"product_v", "7"},
        {"session_id", session},
        {"debug", "fail"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(e.second, TallyKitTestWorld::Member(post, e.first)) << e.first;
    // Only the length is compared, as the test has no other source for the expected id.
    EXPECT_EQ(36u, TallyKitTestWorld::Member(post, "ad_id").size());
    // The world cleared the user record and the base package sets no channel version, so the key
    // is left out of the post.
    EXPECT_EQ("<absent>", TallyKitTestWorld::Member(post, "channel_sdk_v"));
    // The log shows the post without the ids it carries.
    const std::string log = NSLogText();
    EXPECT_NE(std::string::npos, log.find("数据统计："));
    EXPECT_EQ(std::string::npos, log.find(TallyKit::getUUID()));
    EXPECT_EQ(std::string::npos, log.find(session));
}

// The posts carry the device's vendor and advertising ids and the user's
// id: they go over https, or over http to this device only.
TEST_F(TallyKitTest, PostsGoOnlyToHttpsOrThisDevice)
{
    // The scheme is matched without regard to case. A host that merely begins like a loopback name
    // is refused, which shows that the whole host counts and not its start. A scheme without a
    // host and an empty address are refused too.
    const std::pair<const char*, bool> cases[] = {
        {"https://stats.example/", true},
        {"HTTPS://stats.example/", true},
        {"http://127.0.0.1:8080/", true},
        {"http://localhost/", true},
        {"http://[::1]:5/", true},
        {"http://stats.example/", false},
        {"http://127.0.0.1.evil.example/", false},
        {"http://localhost.evil/", false},
        {"ftp://127.0.0.1/", false},
        {"https://", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, Pemberrowutil::SendsPrivately(c.first)) << c.first;

    // Another loopback address than this device's names stands in for a
    // remote host: nothing is started.
    world.WriteInfo("channelsdkname = 0\n", "http://127.0.0.2:" + std::to_string(world.server.Port()) + "/");
    NSLogClear();
    TallyKit::defaultInstance().initWithConfig(sdkInitConfigure::defaultInstance(), nullptr, nullptr);
    // The game is still told of success: the init callback posts its notification first, and
    // dropping the statistics post does not change that outcome.
    EXPECT_EQ((std::vector<std::string>{"SDK_CALLBACK_INIT 0"}), world.notifications);
    const std::string log = NSLogText();
    EXPECT_NE(std::string::npos,
              log.find("TallyKit: the statistics address is neither https nor this device; the post to v2/sdk_init "
                       "is dropped"));
    EXPECT_EQ(std::string::npos, log.find("发送数据统计成功"));
    EXPECT_TRUE(world.Posts().empty());
}

TEST_F(TallyKitTest, RolePostsBeforeLoginSendTheUserAsAbsent)
{
    world.WriteInfo("");
    sdkroleinfo& role = sdkroleinfo::defaultInstance();
    // Passes the shared record itself, so the defaults are filled straight into it and the copying
    // step is skipped. The post below then shows those defaults, such as "***" and "1".
    TallyKit::defaultInstance().updateRoleInfoWith(role, false, false);
    auto posts = world.Posts();
    ASSERT_EQ(1u, posts["/v2/role"].size());
    const rapidjson::Value& post = posts["/v2/role"][0];
    for (const char* key : {"user_id", "user_name", "platform_id", "platform_username"})
        EXPECT_EQ("无", TallyKitTestWorld::Member(post, key)) << key;
    EXPECT_EQ("set", TallyKitTestWorld::Member(post, "type"));
    EXPECT_EQ("***", TallyKitTestWorld::Member(post, "role_name"));
    EXPECT_EQ("1", TallyKitTestWorld::Member(post, "server_id"));
    // No channel name, no product code.
    EXPECT_EQ("无", TallyKitTestWorld::Member(post, "channel_code"));
    EXPECT_EQ("<absent>", TallyKitTestWorld::Member(post, "product_code"));
}

// Defaults fill the empty role first; create wins over level-up.
TEST_F(TallyKitTest, RoleDataGoesToTheChannelWithItsKind)
{
    world.WriteInfo("channelsdkname = RecordingChannel\n");
    struct Case
    {
        bool create, levelUp;
        const char* call;
        const char* kind;
    };
    // Each row gives the two arguments, the call the channel should record and the type of the
    // statistics post. The first row sets both arguments and expects the channel to see create
    // alone.
    const Case cases[] = {{true, true, "SdkSetdata YES NO", "create"},
                          {false, true, "SdkSetdata NO YES", "levelup"},
                          {false, false, "SdkSetdata NO NO", "set"}};
    for (const Case& c : cases)
    {
        // A new, empty role for each case, so that the defaults are filled in every time. The one
        // before it was already completed by its own report.
        sdkroleinfo role;
        RecordingChannel::calls().clear();
        TallyKit::defaultInstance().updateRoleInfoWith(role, c.create, c.levelUp);
        EXPECT_EQ(std::vector<std::string>{c.call}, RecordingChannel::calls());
        rapidjson::Document json;
        json.Parse(RecordingChannel::lastJson.c_str());
        ASSERT_TRUE(json.IsObject());
        EXPECT_EQ("***", TallyKitTestWorld::Member(json, "roleName"));
        EXPECT_EQ("无帮派", TallyKitTestWorld::Member(json, "partyName"));
        EXPECT_EQ("1", TallyKitTestWorld::Member(json, "zoneId"));
        EXPECT_EQ("0", TallyKitTestWorld::Member(json, "zoneName"));
        // The default time is the current second, so only its presence can be checked.
        EXPECT_NE("<absent>", TallyKitTestWorld::Member(json, "roleCTime"));
        // The shared record takes the reported values.
        EXPECT_EQ("***", sdkroleinfo::defaultInstance().gameRoleName.value_or(""));
    }
    auto posts = world.Posts();
    ASSERT_EQ(3u, posts["/v2/role"].size());
    // The posts are sent asynchronously, so their order of arrival is not relied on; the multiset
    // compares which kinds came and how often.
    std::multiset<std::string> kinds;
    for (const auto& post : posts["/v2/role"])
        kinds.insert(TallyKitTestWorld::Member(post, "type"));
    EXPECT_EQ((std::multiset<std::string>{"create", "levelup", "set"}), kinds);
}

TEST_F(TallyKitTest, AValueJsonCannotCarrySendsNothing)
{
    rapidjson::Document params(rapidjson::kObjectType);
    // JSON has no notation for NaN, so the writer refuses the value and the request ends with -1
    // before anything is sent.
    params.AddMember("bad", std::numeric_limits<double>::quiet_NaN(), params.GetAllocator());
    EXPECT_EQ(-1, Pemberrowutil::httpRequestAsyn(&params, world.server.Url("/v2/sdk_init"), true));
    rapidjson::Document good(rapidjson::kObjectType);
    good.AddMember("fine", 1, good.GetAllocator());
    EXPECT_EQ(0, Pemberrowutil::httpRequestAsyn(&good, world.server.Url("/v2/sdk_init"), true));
    world.Posts();
    // Two requests were made and one arrived, so the refused one never reached the server.
    EXPECT_EQ(1, world.server.RequestCount());
    EXPECT_NE(std::string::npos, NSLogText().find("json format error reason"));
}

// The service's answer is logged with its body; an answer cut short is a
// failed request, and each post's answer frees itself either way.
TEST_F(TallyKitTest, AnAnswerWithABodyIsLoggedAndOneCutShortFails)
{
    world.server.Route("/v2/sdk_init", "{\"code\":0,\"msg\":\"ok\"}");
    // The reply announces 100 bytes and delivers the 8 of {"code": so the client is left waiting
    // for 92 that never come. The server's own length header is turned off so that the false one
    // stands.
    LoopbackHttpReply cut;
    cut.contentLength = false;
    cut.headers.push_back({"Content-Length", "100"});
    cut.body = "{\"code\":";
    world.server.Route("/v2/role", cut);
    rapidjson::Document params(rapidjson::kObjectType);
    params.AddMember("fine", 1, params.GetAllocator());

    EXPECT_EQ(0, Pemberrowutil::httpRequestAsyn(&params, world.server.Url("/v2/sdk_init"), true));
    world.Posts();
    EXPECT_NE(std::string::npos, NSLogText().find("请求-->{\"code\":0,\"msg\":\"ok\"}")) << NSLogText();
    // The body {"code":0,"msg":"ok"} is 21 bytes long, and the log gives that size after the
    // dashes.
    EXPECT_NE(std::string::npos, NSLogText().find("---21")) << "the body's size";
    EXPECT_EQ(std::string::npos, NSLogText().find("请求失败"));

    NSLogClear();
    EXPECT_EQ(0, Pemberrowutil::httpRequestAsyn(&params, world.server.Url("/v2/role"), true));
    world.Posts();
    EXPECT_NE(std::string::npos, NSLogText().find("请求失败")) << NSLogText();
    // The 8 bytes that did arrive are not counted: a failed request logs size 0 and no body.
    EXPECT_NE(std::string::npos, NSLogText().find("---0"));
    EXPECT_EQ(std::string::npos, NSLogText().find("请求-->"));
    EXPECT_EQ(2, world.server.RequestCount());
}

TEST_F(TallyKitTest, LoginWithoutAChannelFailsAndStillPostsItsStart)
{
    world.WriteInfo("");
    TallyKit::defaultInstance().login();
    // The failure is reported inside login, before the "start" post, and neither holds the other
    // back.
    EXPECT_EQ((std::vector<std::string>{"SDK_CALLBACK_LOGIN 1"}), world.notifications);
    auto posts = world.Posts();
    ASSERT_EQ(1u, posts["/v2/user_login"].size());
    EXPECT_EQ("start", TallyKitTestWorld::Member(posts["/v2/user_login"][0], "type"));
}

TEST_F(TallyKitTest, ASuccessfulLoginPostsTheSameIdTwice)
{
    world.WriteInfo("channelsdkname = RecordingChannel\n");
    // The ids are stored before the callback, as the success post takes the user from the shared
    // record.
    sdkuserinfo::defaultInstance().setSdkChannelUID(std::string("u-42"));
    sdkuserinfo::defaultInstance().setSdkUserNick(std::string("Skipper"));
    // Calls the callback directly, in the way a channel class reports its login, so there is no
    // "start" post and the one post found is the success.
    TallyKit::defaultInstance().PemberrowLoginCallBack("0", "success");
    EXPECT_EQ((std::vector<std::string>{"SDK_CALLBACK_LOGIN 0"}), world.notifications);
    auto posts = world.Posts();
    ASSERT_EQ(1u, posts["/v2/user_login"].size());
    const rapidjson::Value& post = posts["/v2/user_login"][0];
    EXPECT_EQ("success", TallyKitTestWorld::Member(post, "type"));
    // One stored id fills both user_id and platform_id. The log must not show it, which the last
    // check covers.
    EXPECT_EQ("u-42", TallyKitTestWorld::Member(post, "user_id"));
    EXPECT_EQ("u-42", TallyKitTestWorld::Member(post, "platform_id"));
    EXPECT_EQ("Skipper", TallyKitTestWorld::Member(post, "platform_username"));
    EXPECT_EQ(std::string::npos, NSLogText().find("u-42"));
}

TEST_F(TallyKitTest, ChannelLoginThatDoesNotStartOnlyLogs)
{
    world.WriteInfo("channelsdkname = RecordingChannel\n");
    // Any answer other than 0 takes the failure path; 2 shows that the test is not for 1 alone.
    RecordingChannel::loginAnswer() = 2;
    TallyKit::defaultInstance().login();
    EXPECT_EQ((std::vector<std::string>{"SdkLogin"}), RecordingChannel::calls());
    // The channel object exists, so reporting is left to it. RecordingChannel reports nothing,
    // hence no notification.
    EXPECT_TRUE(world.notifications.empty());
    EXPECT_NE(std::string::npos, NSLogText().find("TallyKit-调用登录失败"));
}

// Logout reports its real outcome: the channel's code, and failure without
// a channel.
TEST_F(TallyKitTest, LogoutReportsTheRealOutcome)
{
    TallyKit& tally = TallyKit::defaultInstance();
    // The four outcomes appear in call order: two direct callbacks with "1" and "0", then logout
    // without a channel, which fails, and logout in the base package, which succeeds.
    tally.PemberrowLogoutCallBack("1", "fail");
    tally.PemberrowLogoutCallBack("0", "success");
    world.WriteInfo("");
    tally.logout();
    world.WriteInfo("channelsdkname = 0\n");
    tally.logout();
    EXPECT_EQ((std::vector<std::string>{"SDK_CALLBACK_LOGOUT 1", "SDK_CALLBACK_LOGOUT 0", "SDK_CALLBACK_LOGOUT 1",
                                        "SDK_CALLBACK_LOGOUT 0"}),
              world.notifications);
    world.WriteInfo("channelsdkname = RecordingChannel\n");
    // The channel answers 1, which is logged and nothing more.
    tally.logout();
    EXPECT_EQ((std::vector<std::string>{"SdkLogout"}), RecordingChannel::calls());
    EXPECT_NE(std::string::npos, NSLogText().find("TallyKit-注销失败"));
    // Logout sends no statistics post on any of these paths.
    EXPECT_TRUE(world.Posts()["/v2/user_logout"].empty());
}

TEST_F(TallyKitTest, ChannelIdsReportTheirReportingId)
{
    TallyKit& tally = TallyKit::defaultInstance();
    // With no channel id stored the two methods differ: channelcode falls back to "0", channelId
    // stays absent.
    EXPECT_EQ("0", tally.channelcode());
    EXPECT_FALSE(tally.channelId().has_value());
    struct Case
    {
        const char* channel;
        const char* productLine;
        const char* answer;
    };
    // The first two rows lie on either side of the threshold: 20190800001 changes 1203 to 204, one
    // less does not. A missing product code counts as 0, so 1003 stays as it is, and 777 is not
    // one of the mapped ids.
    const Case cases[] = {
        {"1203", "product_code = 20190800001\n", "204"}, {"1203", "product_code = 20190800000\n", "1203"},
        {"1003", "product_code = 20200101001\n", "204"}, {"1003", "", "1003"},
        {"777", "product_code = 20190800001\n", "777"},
    };
    for (const Case& c : cases)
    {
        world.WriteInfo(c.productLine);
        sdkuserinfo::defaultInstance().setSdkChannelId(std::string(c.channel));
        EXPECT_EQ(c.answer, tally.channelId().value_or("<nil>")) << c.channel << " " << c.productLine;
        // channelcode ignores the product code and gives the stored id in every row.
        EXPECT_EQ(c.channel, tally.channelcode());
    }
}

// The base package reports its login only once the user has confirmed the
// screen with a valid name.
TEST_F(TallyKitTest, BasePackageLoginReportsOnceTheScreenIsConfirmed)
{
    world.WriteInfo("channelsdkname = 0\ncom.Pemberrow.channel = 0\n");
    TallyKit& tally = TallyKit::defaultInstance();
    tally.login();
    RegisController* screen = tally.loginScreen();
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(screen, world.root().presentedViewController());
    // The screen is up but not confirmed, so nothing has been reported yet, while the "start" post
    // has already gone out.
    EXPECT_TRUE(world.notifications.empty());
    EXPECT_EQ("start", TallyKitTestWorld::Member(world.Posts()["/v2/user_login"].at(0), "type"));

    screen->loginText()->typeText("abc");
    // The system's memory warning (the "-events" feed's "memory") reaches the
    // open screen, which keeps what was typed and stays up.
    UIApplication::sharedApplication().handleEvent(UIApplicationEventMemoryWarning);
    EXPECT_EQ(1, screen->memoryWarningCount());
    EXPECT_EQ(screen, world.root().presentedViewController());
    EXPECT_EQ("abc", screen->loginText()->text());
    // The tap accepts "abc", closes the screen and runs the callback that ShowLoginScreen handed
    // over, which posts the login notification.
    screen->loginButton()->tap();
    EXPECT_EQ(nullptr, world.root().presentedViewController());
    EXPECT_EQ((std::vector<std::string>{"SDK_CALLBACK_LOGIN 0"}), world.notifications);
    // The id is the typed name behind the prefix "selfServer", and the nickname is the same text.
    EXPECT_EQ("selfServerabc", tally.uid().value_or(""));
    EXPECT_EQ("selfServerabc", tally.userNick().value_or(""));
    // Without the test account the build has no fixed token.
    if (!RegisController::hasTestAccount())
    {
        EXPECT_FALSE(tally.userToken().has_value());
    }
    EXPECT_EQ(std::string::npos, NSLogText().find("selfServerabc"));
}

TEST_F(TallyKitTest, TheLoginScreenTakesOneToNineCharacters)
{
    // Built without a callback and outside TallyKit, so only the screen's own checks and the user
    // record are under test.
    RegisController screen;
    world.root().presentViewController(&screen);
    screen.view();
    EXPECT_EQ("母包sdk登录", screen.titleLabel()->text());
    EXPECT_EQ(23.0, screen.titleLabel()->fontSize());
    EXPECT_EQ("请输入用户名", screen.loginText()->placeholder());
    EXPECT_EQ("登录", screen.loginButton()->title());
    // The field starts a quarter of the way across the 375-point window, at 93.75.
    EXPECT_DOUBLE_EQ(375.0 / 4, screen.loginText()->frame().origin.x);

    // Empty text, ten Latin letters and ten Chinese characters: one below the allowed range and
    // two just above it.
    const std::pair<const char*, const char*> refused[] = {
        {"", "请输入用户名"}, {"abcdefghij", "长度不得大于9"}, {"港口之王港口之王港口", "长度不得大于9"}};
    for (const auto& r : refused)
    {
        screen.loginText()->setText(r.first);
        screen.login();
        ASSERT_NE(nullptr, screen.alert()) << r.first;
        EXPECT_EQ("温馨提示", screen.alert()->title());
        EXPECT_EQ(r.second, screen.alert()->message());
        ASSERT_EQ(1u, screen.alert()->actions().size());
        EXPECT_EQ("好的", screen.alert()->actions()[0].title);
        // The alert has to be closed before the next round. The login screen stays presented, and
        // no user id has been stored.
        screen.alert()->chooseAction(0);
        EXPECT_EQ(nullptr, screen.alert());
        EXPECT_EQ(&screen, world.root().presentedViewController());
        EXPECT_FALSE(sdkuserinfo::defaultInstance().sdkChannelUID().has_value());
    }
    // Touching the background closes the keyboard and keeps the text.
    screen.loginText()->setText("");
    // Nine characters, but 27 bytes in UTF-8: the name is accepted, so the limit counts characters
    // and not bytes.
    screen.loginText()->typeText("港口之王港口之王港");
    EXPECT_TRUE(screen.loginText()->isFirstResponder());
    screen.touchesBegan();
    EXPECT_FALSE(screen.loginText()->isFirstResponder());
    screen.loginButton()->tap();
    EXPECT_EQ("selfServer港口之王港口之王港", sdkuserinfo::defaultInstance().sdkChannelUID().value_or(""));
    EXPECT_EQ(nullptr, world.root().presentedViewController());
}

TEST_F(TallyKitTest, InitialisationWithoutAChannelFails)
{
    world.WriteInfo("");
    TallyKit::defaultInstance().initWithConfig(sdkInitConfigure::defaultInstance(), nullptr, nullptr);
    world.WriteInfo("channelsdkname = RecordingChannel\n");
    TallyKit::defaultInstance().initWithConfig(sdkInitConfigure::defaultInstance(), nullptr, nullptr);
    // The single failure comes from the first call, which had no channel name. The second call
    // reaches RecordingChannel, which notes SdkInit and reports nothing.
    EXPECT_EQ((std::vector<std::string>{"SDK_CALLBACK_INIT 1"}), world.notifications);
    EXPECT_EQ((std::vector<std::string>{"SdkInit"}), RecordingChannel::calls());
    // The init post is sent only from the success callback, and neither call got there.
    EXPECT_TRUE(world.Posts()["/v2/sdk_init"].empty());
}
} // namespace
