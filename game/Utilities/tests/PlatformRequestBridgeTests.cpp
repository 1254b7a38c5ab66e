// The platform request bridge per platform: finished at once in the editor
// and on the desktop, refused by the stub on the other mobile platform,
// pending on the phone until the answer message arrives.
#include <gtest/gtest.h>

#include <vector>

#include "game/Utilities/AndroidRequestStub.h"
#include "game/Utilities/PlatformRequestBridge.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/Component.h"
#include "managed/engine/Resources.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace platform_request_bridge_tests
{
System::String* S(const char* text)
{
    return System::String::New(text);
}

class PlatformRequestBridgeTest : public UtilityWorldTest
{
protected:
    // The override and the instance are static and would carry over into the next test, so both
    // are put back here: -1 means no override, and a null instance makes the next test start with
    // a bridge of its own.
    void TearDown() override
    {
        PlatformRequestBridge::platformOverride = -1;
        UtilityWorldTest::TearDown();
        PlatformRequestBridge::instance = nullptr;
    }
    RequestResultCallback* Recorder()
    {
        // Results are kept as plain integers in the order they arrive, so an empty list means the
        // request is still pending.
        return RequestResultCallback::FromLambda([this](RequestResult r) { results.push_back(static_cast<int>(r)); });
    }

    std::vector<int> results;
};

TEST_F(PlatformRequestBridgeTest, RequestsFinishAtOnceOrStayPendingByPlatform)
{
    struct Case
    {
        int32_t platform;
        int fixed; // -1: pending
        int sized;
    };
    // Platforms 0 and 7 finish at once with different results for the two requests, 2 and 11
    // answer 4 to both, and 8 leaves both pending.
    const Case cases[] = {{0, 2, 3}, {7, 2, 3}, {2, 4, 4}, {11, 4, 4}, {8, -1, -1}};
    for (const Case& c : cases)
    {
        PlatformRequestBridge::platformOverride = c.platform;
        PlatformRequestBridge* bridge = PlatformRequestBridge::get_Instance();
        // A new capture for each case starts its count at zero. The two errors expected on
        // platform 11 are therefore one for each of the two requests.
        LogCapture capture;
        results.clear();
        bridge->RequestFixed(S("file:///photos/a.png"), 10, 20, Recorder());
        EXPECT_EQ(results, c.fixed < 0 ? std::vector<int>{} : std::vector<int>{c.fixed}) << c.platform;
        EXPECT_EQ(bridge->requestPath->ToUtf8(), "/photos/a.png");
        results.clear();
        bridge->RequestSized(S("/b.png"), 64, 32, Recorder());
        EXPECT_EQ(results, c.sized < 0 ? std::vector<int>{} : std::vector<int>{c.sized}) << c.platform;
        // Mode and size are recorded on every platform in the table, also where the request has
        // already finished or been refused.
        EXPECT_EQ(bridge->requestMode, 1);
        EXPECT_EQ(bridge->requestSize.x, 64);
        EXPECT_EQ(capture.CountMessages(AndroidRequestStub::kUnsupported, kLogTypeError), c.platform == 11 ? 2 : 0);
    }
}

TEST_F(PlatformRequestBridgeTest, ThePhoneAnswerFinishesOnceAndUnknownNamesRaise)
{
    PlatformRequestBridge* bridge = PlatformRequestBridge::get_Instance();
    // No override is set in this test, so this is the platform the bridge falls back to, the one
    // whose requests stay pending.
    EXPECT_EQ(PlatformRequestBridge::Platform(), 8);
    bridge->RequestSized(S("/c.png"), 1, 1, Recorder());
    EXPECT_TRUE(results.empty());
    // An unknown name raises before the callback is touched: nothing is recorded, and the request
    // is still there for the next answer to finish.
    EXPECT_FALSE(ManagedRaiseOf([&] { bridge->OnNativeResult(S("nonsense")); }).className.empty());
    EXPECT_TRUE(results.empty());
    // Names match whatever their case, and this one gives result 3. Finishing uses the callback
    // up, so the later answer, though its name is known, adds nothing.
    bridge->OnNativeResult(S("cAPTURED"));
    EXPECT_EQ(results, std::vector<int>{3});
    bridge->OnNativeResult(S("Failed"));
    EXPECT_EQ(results, std::vector<int>{3});
    EXPECT_EQ(PlatformRequestBridge::get_Instance(), bridge);
}

TEST_F(PlatformRequestBridgeTest, OtherRequestsFinishOnlyInTheEditor)
{
    struct Case
    {
        int32_t platform;
        std::vector<int> results;
        int errors;
    };
    // Only platform 0 reports a result, and it logs an error as well. Platforms 2, 8 and 11 log
    // the error and never call back, while 5 does neither.
    const Case cases[] = {{0, {3}, 1}, {2, {}, 1}, {8, {}, 1}, {11, {}, 1}, {5, {}, 0}};
    for (const Case& c : cases)
    {
        PlatformRequestBridge::platformOverride = c.platform;
        results.clear();
        LogCapture capture;
        PlatformRequestBridge::get_Instance()->RequestOther(S("file:///x"), 0, 0, Recorder());
        EXPECT_EQ(results, c.results) << c.platform;
        EXPECT_EQ(capture.CountMessages("PlatformRequestBridge", kLogTypeError), c.errors) << c.platform;
    }
    EXPECT_EQ(PlatformRequestBridge::DefaultLimit, 2048);
}
} // namespace platform_request_bridge_tests
