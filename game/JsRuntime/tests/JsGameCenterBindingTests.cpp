// A script signs in through the bound social API against the scriptable
// GameKit: the result comes back into the script on the main thread, with
// the local player's name filled in.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/GameCenter/GameCenterState.h"
#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/tests/JsBindingTest.h"
#include "game/JsRuntime/tests/JsScriptEval.h"
#include "game/JsRuntime/tests/JsTestData.h"
#include "managed/engine/GameCenterPlatform.h"
#include "platform/gamekit/GameKitFake.h"
#include "tests/support/ScriptWorld.h"

namespace js_game_center_binding_tests
{
class JsGameCenterBindingTest : public JsBindingTest
{
protected:
    void SetUp() override
    {
        JsBindingTest::SetUp();
        if (HasFatalFailure())
            return;
        GameKitFake::install(&fake);
        ResetGameCenterForTests();
        DazazEngine::SocialPlatforms::GameCenter::GameCenterPlatform::EnsureStatics();
        DazazEngine::SocialPlatforms::GameCenter::GameCenterPlatform::GameCenterPlatformInitialize();
    }
    void TearDown() override
    {
        fake.drain();
        GameKitFake::install(nullptr);
        ResetGameCenterForTests();
        JsBindingTest::TearDown();
    }

    GameKitFake fake;
};

TEST_F(JsGameCenterBindingTest, AScriptSignsInAndReadsItsLocalUsersName)
{
    fake.localAlias = "Harbour Master";
    fake.localPhoto = MakeFakeGameKitImage(8, 8, 1, 2, 3);
    ASSERT_TRUE(js_script_eval::Eval(
        "var social = new DazazEngine.SocialPlatforms.GameCenter.GameCenterPlatform();"
        "var heard = 'nothing';"
        "social.Authenticate(social.localUser, function (ok, error) {"
        "  heard = ok + ':' + social.localUser.userName + ':' + social.localUser.authenticated; });"));
    // GameKit answers on its own thread; the script hears of it only when the
    // main thread delivers the queued result.
    fake.drain();
    EXPECT_EQ("nothing", js_script_eval::Text("heard"));
    DeliverQueuedGameCenterCallback();
    EXPECT_EQ("true:Harbour Master:true", js_script_eval::Text("heard"));
}
} // namespace js_game_center_binding_tests
