// The base package's login screen in a build with its test account: the
// hidden name switches to the test account and channel "400", and every
// login through the screen stores the fixed token (Info.plist settings,
// with built-in values).
#include <gtest/gtest.h>

#include "sdk/TallyKit/RegisController.h"
#include "sdk/TallyKit/tests/TallyKitTestWorld.h"

namespace
{
TEST(LoginScreenTestAccount, TheHiddenNameSwitchesToTheTestAccount)
{
    TallyKitTestWorld world;
    ASSERT_TRUE(RegisController::hasTestAccount());
    world.WriteInfo("TallyKitTestLoginName = harbourx\nTallyKitTestAccountName = pilots\n"
                    "TallyKitLoginToken = selfServer123456789\n");
    RegisController screen;
    world.root().presentViewController(&screen);
    screen.view();
    screen.loginText()->typeText("harbourx");
    screen.loginButton()->tap();
    EXPECT_EQ("pilots", screen.loginText()->text());
    sdkuserinfo& user = sdkuserinfo::defaultInstance();
    EXPECT_EQ("selfServerpilots", user.sdkChannelUID().value_or(""));
    EXPECT_EQ("400", user.sdkChannelId().value_or(""));
    EXPECT_EQ("selfServer123456789", user.sdkToken().value_or(""));
    EXPECT_EQ(std::string::npos, NSLogText().find("selfServer123456789"));
}

TEST(LoginScreenTestAccount, AnyOtherNameKeepsTheChannelAndGetsTheToken)
{
    TallyKitTestWorld world;
    world.WriteInfo("");
    sdkuserinfo::defaultInstance().setSdkChannelId(std::string("1203"));
    RegisController screen;
    screen.view();
    screen.loginText()->typeText("abc");
    screen.login();
    sdkuserinfo& user = sdkuserinfo::defaultInstance();
    EXPECT_EQ("selfServerabc", user.sdkChannelUID().value_or(""));
    EXPECT_EQ("1203", user.sdkChannelId().value_or(""));
    const std::string token = user.sdkToken().value_or("");
    ASSERT_EQ(19u, token.size());
    EXPECT_EQ(0u, token.find(RegisController::kUserIdPrefix));
    EXPECT_EQ(std::string::npos, token.find_first_not_of("0123456789", 10));
}
} // namespace
