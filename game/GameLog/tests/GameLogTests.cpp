// The log switch, tags, prefixes and the diagnostic errors of the game's
// logging facade.
#include <gtest/gtest.h>

#include "game/GameLog/GameLog.h"
#include "platform/ro2ded/Runtime.h"
#include "tests/support/LogCapture.h"

namespace game_log_tests
{
// The three switches are static and outlive a test, so the fixture clears them both before and
// after each one; no test starts with a switch another left on.
class GameLogTest : public ::testing::Test
{
protected:
    // Runs once, ahead of the suite's first test, because S() makes managed strings and needs the
    // runtime up.
    static void SetUpTestSuite() { ro2ded::InitializeRuntime("RO2DED Root Domain", "v2.0.50727"); }
    void SetUp() override
    {
        GameLog::alwaysLog = false;
        GameLog::muteLog = false;
        GameLog::debugErrors = false;
    }
    void TearDown() override { SetUp(); }
    static System::String* S(const char* text) { return System::String::New(text); }
};

TEST_F(GameLogTest, LogSwitchSuppressesOnlyPlainLogs)
{
    struct Case
    {
        bool alwaysLog, muteLog, plainPrinted;
    };
    // A plain log is lost in one row of the four: muteLog set while alwaysLog is clear. With both
    // set alwaysLog wins, so the third row still prints.
    const Case cases[] = {{false, false, true}, {false, true, false}, {true, true, true}, {true, false, true}};
    for (const Case& c : cases)
    {
        GameLog::alwaysLog = c.alwaysLog;
        GameLog::muteLog = c.muteLog;
        // A new capture for each row, so the counts of 0 and 1 don't add up across rows.
        LogCapture capture;
        GameLog::LogTagged(S("tagged"), S("T"));
        GameLog::Log(S("plain"));
        GameLog::LogDefaultTag(S("defaulted"));
        GameLog::LogWarning(S("warned"));
        GameLog::LogError(S("failed"));
        // Arrives as an ordinary log, yet is expected in every row: the mute does not reach it,
        // nor warnings and errors.
        GameLog::LogPrefixed(S("prefixed"));
        int plain = c.plainPrinted ? 1 : 0;
        EXPECT_EQ(plain, capture.CountMessages("[T] tagged", kLogTypeLog)) << c.alwaysLog << c.muteLog;
        EXPECT_EQ(plain, capture.CountMessages("plain", kLogTypeLog));
        EXPECT_EQ(plain, capture.CountMessages("[Game] defaulted", kLogTypeLog));
        EXPECT_EQ(1, capture.CountMessages("warned", kLogTypeWarning));
        EXPECT_EQ(1, capture.CountMessages("failed", kLogTypeError));
        EXPECT_EQ(1, capture.CountMessages("[GameLog] prefixed", kLogTypeLog));
    }
}

TEST_F(GameLogTest, EmptyTagAndNullMessages)
{
    // The results are read by index, so the four calls must keep their order. An empty tag leaves
    // out the brackets, a null message prints as "Null", and a null prefixed one leaves the bare
    // prefix with its trailing space.
    LogCapture capture;
    GameLog::LogTagged(S("alone"), S(""));
    GameLog::LogTagged(nullptr, nullptr);
    GameLog::LogPrefixed(nullptr);
    GameLog::LogException(nullptr);
    ASSERT_EQ(4u, capture.messages.size());
    EXPECT_EQ("alone", capture.messages[0].text);
    EXPECT_EQ("Null", capture.messages[1].text);
    EXPECT_EQ("[GameLog] ", capture.messages[2].text);
    EXPECT_EQ(kLogTypeException, capture.messages[3].type);
}

TEST_F(GameLogTest, DiagnosticErrorsFollowTheirSwitch)
{
    {
        LogCapture capture;
        GameLog::DebugError(S("one"));
        GameLog::DebugErrorAlt(S("two"));
        GameLog::DebugErrorForced(S("three"), false);
        GameLog::DebugErrorForced(S("four"), true);
        // With debugErrors clear, only the call whose own flag is true gets through.
        ASSERT_EQ(1u, capture.messages.size());
        EXPECT_EQ("DebugErrorForced: four", capture.messages[0].text);
        EXPECT_EQ(kLogTypeError, capture.messages[0].type);
    }
    // Once the switch is on, the false flag no longer holds "three" back.
    GameLog::debugErrors = true;
    LogCapture capture;
    GameLog::DebugError(S("one"));
    GameLog::DebugErrorAlt(S("two"));
    GameLog::DebugErrorForced(S("three"), false);
    EXPECT_EQ(1, capture.CountMessages("DebugError: one", kLogTypeError));
    EXPECT_EQ(1, capture.CountMessages("DebugErrorAlt: two", kLogTypeError));
    EXPECT_EQ(1, capture.CountMessages("DebugErrorForced: three", kLogTypeError));
}
} // namespace game_log_tests
