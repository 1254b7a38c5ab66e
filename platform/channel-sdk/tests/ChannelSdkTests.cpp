// The login SDK stand-in over TallyKit and the stand-in channel class: what
// reaches the facade's delegate, at once or after a scripted delay.
#include <gtest/gtest.h>

#include "platform/channel-sdk/StandInChannelSDK.h"
#include "platform/channel-sdk/cls_SSDK.h"
#include "platform/ios/NSRunLoop.h"
#include "sdk/TallyKit/tests/TallyKitTestWorld.h"

namespace
{
// Each callback appends one short line to events in arrival order, so a test can compare the whole
// sequence at once; a missing, extra or reordered callback fails the comparison.
struct RecordingDelegate : SSDKDelegate
{
    std::vector<std::string> events;
    // Overwritten by every login callback, failed ones included, so it holds only the latest
    // login's data.
    SUserInfo lastUser;

    // An SSDKError tests true when it carries a failure; its details are not recorded.
    static std::string Outcome(const SSDKError& error) { return error ? "error" : "ok"; }
    void OnPlatformInit(const std::string&, const SSDKError& error) override
    {
        events.push_back("init " + Outcome(error));
    }
    void OnUserLogin(const SUserInfo& user, const SSDKError& error) override
    {
        lastUser = user;
        events.push_back("login " + Outcome(error));
    }
    void OnUserLogout(const std::string&, const SSDKError& error) override
    {
        events.push_back("logout " + Outcome(error));
    }
    void OnUserReg(const std::string&, const SSDKError& error) override { events.push_back("reg " + Outcome(error)); }
    void OnEventCustom(const std::string& event, const std::map<std::string, std::string>&) override
    {
        // Only the event's name is kept, since this callback has no error to report; the parameter
        // map is dropped.
        events.push_back("custom " + event);
    }
};

class ChannelSdkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The facade and the channel class keep their state beyond one test, so both are cleared
        // before this test's delegate and info are put in place.
        cls_SSDK::sharedInstance().reset();
        StandInChannelSDK::reset();
        cls_SSDK::sharedInstance().cls_setDelegate(&delegate);
        world.WriteInfo("channelsdkname = StandInChannel\ncom.Pemberrow.channel = 9\n");
    }
    // The shared facade was given the address of delegate and outlives the fixture, so it is reset
    // while that member still exists.
    void TearDown() override { cls_SSDK::sharedInstance().reset(); }

    TallyKitTestWorld world;
    RecordingDelegate delegate;
};

TEST_F(ChannelSdkTest, InitAndLoginRunThroughTallyKitAndTheChannel)
{
    cls_SSDK& sdk = cls_SSDK::sharedInstance();
    sdk.cls_initWithParams();
    // The plug-in hands TallyKit an empty product key and code.
    EXPECT_EQ("", sdkInitConfigure::defaultInstance().productKey.value_or("<absent>"));
    sdkuserinfo::defaultInstance().setSdkChannelId(std::string("9"));
    sdk.cls_login();
    // No run loop is turned here: without a scripted delay both callbacks have arrived by the time
    // cls_login returns.
    EXPECT_EQ((std::vector<std::string>{"init ok", "login ok"}), delegate.events);
    EXPECT_EQ((std::vector<std::string>{"SdkInit", "SdkLogin"}), StandInChannelSDK::calls());
    EXPECT_EQ("standin-user_9", delegate.lastUser.openid.value_or(""));
    EXPECT_EQ("sid-standin-token", delegate.lastUser.vurl.value_or(""));
    // The login reached the statistics service twice: its start and success.
    auto posts = world.Posts();
    EXPECT_EQ(2u, posts["/v2/user_login"].size());
    EXPECT_EQ(1u, posts["/v2/sdk_init"].size());
    // The text searched for is also the tail of the session id "sid-standin-token", so logging
    // either the token or that id fails here.
    EXPECT_EQ(std::string::npos, NSLogText().find("standin-token"));

    // Without a token the login service answers no session.
    StandInChannelSDK::script().token.reset();
    // lastUser still holds the first login's vurl until this login's callback replaces it, so the
    // check below also fails if no callback arrives.
    sdk.cls_login();
    EXPECT_FALSE(delegate.lastUser.vurl.has_value());
}

TEST_F(ChannelSdkTest, FailuresReachTheDelegateAsErrors)
{
    StandInChannelSDK::script().initFails = true;
    StandInChannelSDK::script().loginFails = true;
    StandInChannelSDK::script().logoutFails = true;
    cls_SSDK& sdk = cls_SSDK::sharedInstance();
    sdk.cls_initWithParams();
    // Login and logout are still called after the failed init, and each must report an error of
    // its own.
    sdk.cls_login();
    sdk.cls_logout();
    sdk.raiseRegistration(true);
    sdk.raiseCustomEvent("pay", {{"amount", "1"}});
    EXPECT_EQ((std::vector<std::string>{"init error", "login error", "logout error", "reg error", "custom pay"}),
              delegate.events);
}

TEST_F(ChannelSdkTest, AScriptedDelayMovesTheCallsOntoTheRunLoop)
{
    NSRunLoop& loop = NSRunLoop::mainRunLoop();
    loop.bindToCurrentThread();
    loop.setVirtualTime(true);
    // Runs whatever is already due, so that leftover items cannot mix with the delayed init.
    loop.runDueItems();
    // The delay is set on the facade's own script, while the failures above are set on the
    // channel's.
    cls_SSDK::sharedInstance().script().delaySeconds = 2.0;
    cls_SSDK::sharedInstance().cls_initWithParams();
    EXPECT_TRUE(delegate.events.empty());
    loop.runFor(1.0);
    EXPECT_TRUE(delegate.events.empty());
    // Brings the total to 1.0 + 1.5 = 2.5 seconds, past the 2.0 second delay; the check at 1.0
    // showed nothing arriving early.
    loop.runFor(1.5);
    EXPECT_EQ((std::vector<std::string>{"init ok"}), delegate.events);
}

TEST_F(ChannelSdkTest, RoleDataFillsTheSharedRoleAndReachesTheChannel)
{
    cls_SUserExtraData data;
    data.sue_type = 1;
    data.sue_serviceid = std::string("s1");
    data.sue_servicename = std::string("North");
    data.sue_roleid = std::string("r9");
    data.sue_rolename = std::string("港口之王");
    data.sue_rolelevel = std::string("12");
    // Given as a number here, but the shared role holds it as the text "12".
    data.sue_gamerolebalance = 12;
    data.sue_viplevel = std::string("1");
    cls_SSDK::sharedInstance().cls_submitExtraData(data);
    EXPECT_EQ((std::vector<std::string>{"SdkSetdata YES NO"}), StandInChannelSDK::calls());
    const sdkroleinfo& role = sdkroleinfo::defaultInstance();
    EXPECT_EQ("港口之王", role.gameRoleName.value_or(""));
    EXPECT_EQ("12", role.gameUserBalance.value_or(""));
    auto posts = world.Posts();
    // An assertion rather than an expectation, because the lines below read element 0 and must not
    // run on an empty list.
    ASSERT_EQ(1u, posts["/v2/role"].size());
    EXPECT_EQ("create", TallyKitTestWorld::Member(posts["/v2/role"][0], "type"));
    EXPECT_EQ("港口之王", TallyKitTestWorld::Member(posts["/v2/role"][0], "role_name"));
}

TEST_F(ChannelSdkTest, ApplicationEventsReachTheChannelAndAnswerItsValues)
{
    cls_SSDK& sdk = cls_SSDK::sharedInstance();
    UIApplication* app = &UIApplication::sharedApplication();
    sdk.applicationDidEnterBackground(app);
    EXPECT_TRUE(sdk.applicationHandleOpenURL(app, "app://x"));
    EXPECT_EQ((std::vector<std::string>{"applicationDidEnterBackground:", "application:handleOpenURL:"}),
              StandInChannelSDK::calls());
    // With the info emptied no channel class is named any more, so the next two calls answer false
    // and 0.
    world.WriteInfo("");
    EXPECT_FALSE(sdk.applicationOpenURLOptions(app, "app://x", {}));
    EXPECT_EQ(0u, sdk.applicationSupportedInterfaceOrientationsForWindow(app, nullptr));
    // The facade counts the events it was given, answered or not: two with the channel named and
    // two without make 4.
    EXPECT_EQ(4u, sdk.forwardedEvents().size());
}
} // namespace
