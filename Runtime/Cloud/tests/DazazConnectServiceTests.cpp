#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/Cloud/DazazConnectService.h"
#include "Runtime/Shell/PlayerPrefs.h"
#include "Runtime/Shell/tests/ShellTestFolder.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "tests/support/ScriptedClock.h"

namespace connect_service_tests
{
struct Notice
{
    int state;
    UInt64 id;
    UInt64 elapsed;
};
std::vector<Notice> gNotices;
void Record(int state, UInt64 id, UInt64 elapsed)
{
    gNotices.push_back({state, id, elapsed});
}

class DazazConnectServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gNotices.clear();
        GetPlayerSessionCallbacks().Register(&Record);
        // The process's own service, when the initialisers made it, stays
        // out of the engine events the test raises.
        if (DazazConnectService* process = GetDazazConnectService())
            process->UnregisterHooks();
    }
    void TearDown() override
    {
        GetPlayerSessionCallbacks().Unregister(&Record);
        if (DazazConnectService* process = GetDazazConnectService())
            process->RegisterHooks();
    }

    ShellTestFolder shell;
    ScriptedClock clock{0.0, 1.7e9};
};

// Drives a service through engine events and checks each notification.
TEST_F(DazazConnectServiceTest, SessionsFollowTheForegroundTime)
{
    enum Action
    {
        kStart,
        kPause,
        kResume,
        kRestart // a new process: a fresh service, then a start
    };
    struct Step
    {
        double afterSeconds;
        Action action;
        int state;
        bool sameId; // as the previous notification
        UInt64 elapsed;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"first launch", {{0, kStart, 1, false, 0}}},
        {"resume after 10 min", {{0, kStart, 1, false, 0}, {5, kPause, 2, true, 5000}, {600, kResume, 3, true, 5000}}},
        {"resume after exactly 30 min",
         {{0, kStart, 1, false, 0}, {5, kPause, 2, true, 5000}, {1800, kResume, 3, true, 5000}}},
        {"resume after 31 min", {{0, kStart, 1, false, 0}, {5, kPause, 2, true, 5000}, {1860, kResume, 3, false, 0}}},
        {"pause and resume in the same millisecond",
         {{0, kStart, 1, false, 0}, {0, kPause, 2, true, 0}, {0, kResume, 3, false, 0}}},
        {"restart 10 min after a pause",
         {{0, kStart, 1, false, 0}, {5, kPause, 2, true, 5000}, {600, kRestart, 1, true, 5000}}},
        // A clock set back adds no foreground time, rather than wrapping.
        {"clock set back while in the foreground",
         {{0, kStart, 1, false, 0},
          {5, kPause, 2, true, 5000},
          {600, kResume, 3, true, 5000},
          {-120, kPause, 2, true, 5000}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Not a delete-all: the process's service guards these keys.
        for (const char* key :
             {"dazaz.player_sessionid", "dazaz.player_session_elapsed_time", "dazaz.player_session_background_time"})
            PlayerPrefsDeleteKey(key);
        gNotices.clear();
        auto service = std::make_unique<DazazConnectService>();
        for (const Step& step : c.steps)
        {
            ScriptedClock::Advance(step.afterSeconds);
            const size_t before = gNotices.size();
            switch (step.action)
            {
            case kStart:
                service->SetSessionState(kPlayerSessionStarted);
                break;
            case kPause:
                service->SetSessionState(kPlayerSessionPaused);
                break;
            case kResume:
                service->SetSessionState(kPlayerSessionResumed);
                break;
            case kRestart:
                service = std::make_unique<DazazConnectService>();
                service->SetSessionState(kPlayerSessionStarted);
                break;
            }
            ASSERT_EQ(before + 1, gNotices.size());
            const Notice& notice = gNotices.back();
            EXPECT_EQ(step.state, notice.state);
            EXPECT_EQ(step.elapsed, notice.elapsed);
            EXPECT_NE(0u, notice.id);
            EXPECT_LT(notice.id, 1ull << 63);
            if (before > 0)
            {
                EXPECT_EQ(step.sameId, notice.id == gNotices[before - 1].id);
            }
        }
    }
}

TEST_F(DazazConnectServiceTest, EngineEventsMoveTheSessionAndOnlyTheFirstSceneLoadStartsIt)
{
    DazazConnectService service;
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    // An empty queue: the service does not read the loader's.
    AwakeFromLoadQueue queue(kMemTempAlloc);
    callbacks.pauseChanged.Invoke(true);
    callbacks.afterSceneAwake.Invoke(1, queue, 0);
    callbacks.afterSceneAwake.Invoke(1, queue, 1);
    EXPECT_EQ(kPlayerSessionStopped, service.GetState());
    EXPECT_TRUE(gNotices.empty());
    callbacks.afterSceneAwake.Invoke(1, queue, 2);
    EXPECT_EQ(kPlayerSessionStarted, service.GetState());
    callbacks.pauseChanged.Invoke(true);
    EXPECT_EQ(kPlayerSessionPaused, service.GetState());
    callbacks.pauseChanged.Invoke(false);
    EXPECT_EQ(kPlayerSessionResumed, service.GetState());
    callbacks.playerQuitting.Invoke();
    EXPECT_EQ(kPlayerSessionStopped, service.GetState());
    service.UnregisterHooks();
    callbacks.afterSceneAwake.Invoke(1, queue, 2);
    EXPECT_EQ(kPlayerSessionStopped, service.GetState());
}

TEST_F(DazazConnectServiceTest, DeleteAllKeepsTheSessionAndTheCloudUserId)
{
    DazazConnectService service;
    PlayerPrefsSetString("dazaz.cloud_userid", "0123456789abcdef0123456789abcdef");
    PlayerPrefsSetUInt64("dazaz.player_sessionid", 77);
    PlayerPrefsSetUInt64("dazaz.player_session_elapsed_time", 5000);
    PlayerPrefsSetUInt64("dazaz.player_session_background_time", 1700000000000ull);
    PlayerPrefsSetInt("score", 3);
    PlayerPrefsDeleteAll();
    EXPECT_FALSE(PlayerPrefsHasKey("score"));
    EXPECT_EQ("0123456789abcdef0123456789abcdef", PlayerPrefsGetString("dazaz.cloud_userid", ""));
    EXPECT_EQ(77u, PlayerPrefsGetUInt64("dazaz.player_sessionid", 0));
    EXPECT_EQ(5000u, PlayerPrefsGetUInt64("dazaz.player_session_elapsed_time", 0));
    EXPECT_EQ(1700000000000ull, PlayerPrefsGetUInt64("dazaz.player_session_background_time", 0));
    EXPECT_EQ(9u, PlayerPrefsGetUInt64("missing", 9));
}
} // namespace connect_service_tests
