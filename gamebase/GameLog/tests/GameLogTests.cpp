// The log switch, tags, prefixes and the diagnostic errors of the game's
// logging facade.
#include <gtest/gtest.h>

#include "Runtime/scripting/CoreScriptingClasses.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Debug.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptWorld.h"

namespace game_log_tests
{
// Counts its own conversions to text.
struct Chatty : System::Object
{
    // Static, so the count runs on across instances and a test must zero it before counting.
    static inline int conversions = 0;
    System::String* ToStringImpl()
    {
        ++conversions;
        return System::String::New("chatty");
    }
    static void DefineClass(ro2ded::ClassBuilder<Chatty>& c)
    {
        // GameLog calls ToString on a System::Object, so ToStringImpl is reached only through this
        // slot. Without the override no conversion would be counted and "chatty" would not be
        // logged.
        c.Name("Assembly-CSharp.dll", "", "GameLogChatty")
            .Override(System::Object::ToStringSlot, &Chatty::ToStringImpl);
    }
};

class GameLogTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. The runtime has to be up before the script
    // classes are looked up.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(ScriptWorld::StartRuntime("gamelog_tests"));
        // The engine's first exception entry looks up the script classes it
        // reports with, and names each one this test does not link.
        LogCapture lookups;
        // Done early and under a capture of its own, so that the lookup messages do not land in a
        // test that counts its entries exactly, such as the one expecting four.
        GetCoreScriptingClasses();
    }
    // The switches are statics shared by the whole process, so each test starts by putting them
    // back to their defaults.
    void SetUp() override
    {
        GameLog::alwaysLog = false;
        GameLog::muteLog = false;
        GameLog::debugErrors = false;
        GameLog::extraSwitch1 = GameLog::extraSwitch2 = GameLog::extraSwitch3 = false;
        GameLog::scriptValue = 0;
    }
    // Also runs when a failed ASSERT leaves a test early, so a changed filter or a disabled engine
    // logger does not carry over into the next test.
    void TearDown() override
    {
        SetUp();
        DazazEngine::EngineLogger* logger = DazazEngine::Debug::Logger();
        logger->set_logEnabled(true);
        logger->set_filterLogType(int32_t(DazazEngine::LogType::Log));
    }
    static System::String* S(const char* text) { return System::String::New(text); }
};

TEST_F(GameLogTest, LogSwitchSuppressesOnlyPlainLogs)
{
    struct Case
    {
        bool alwaysLog, muteLog, plainPrinted;
    };
    // All four combinations of the two switches. Only alwaysLog off with muteLog on suppresses;
    // with both on, alwaysLog wins and the plain entries print.
    const Case cases[] = {{false, false, true}, {false, true, false}, {true, true, true}, {true, false, true}};
    for (const Case& c : cases)
    {
        GameLog::alwaysLog = c.alwaysLog;
        GameLog::muteLog = c.muteLog;
        // A new capture for each row keeps the counts to that row's calls.
        LogCapture capture;
        GameLog::LogTagged(S("tagged"), S("T"));
        GameLog::Log(S("plain"));
        GameLog::LogDefaultTag(S("defaulted"));
        GameLog::LogWarning(S("warned"));
        GameLog::LogError(S("failed"));
        GameLog::LogPrefixed(S("prefixed"));
        int plain = c.plainPrinted ? 1 : 0;
        EXPECT_EQ(plain, capture.CountMessages("[T] tagged", kLogTypeLog)) << c.alwaysLog << c.muteLog;
        EXPECT_EQ(plain, capture.CountMessages("plain", kLogTypeLog));
        EXPECT_EQ(plain, capture.CountMessages("[Game] defaulted", kLogTypeLog));
        EXPECT_EQ(1, capture.CountMessages("warned", kLogTypeWarning));
        EXPECT_EQ(1, capture.CountMessages("failed", kLogTypeError));
        // Expected once in every row, because the prefixed form does not consult the mute switch.
        EXPECT_EQ(1, capture.CountMessages("[GameLog] prefixed", kLogTypeLog));
    }
}

TEST_F(GameLogTest, MutedLogNeverConvertsItsMessageAndErrorsStillLog)
{
    auto* message = ro2ded::New<Chatty>();
    Chatty::conversions = 0;
    GameLog::muteLog = true;
    // The script-only switches change nothing.
    GameLog::extraSwitch1 = GameLog::extraSwitch2 = GameLog::extraSwitch3 = true;
    GameLog::scriptValue = -1;
    LogCapture capture;
    // Log returns before it reaches MessageText, which is why the count stays at 0.
    GameLog::Log(message);
    EXPECT_EQ(0, Chatty::conversions);
    EXPECT_TRUE(capture.messages.empty());
    GameLog::LogError(message);
    GameLog::LogErrorWithContext(message, nullptr);
    // The message doubles as a context that is no engine object: the context is left off and the
    // warning is still logged.
    GameLog::LogWarningWithContext(message, message);
    EXPECT_EQ(2, capture.CountMessages("chatty", kLogTypeError));
    EXPECT_EQ(1, capture.CountMessages("chatty", kLogTypeWarning));
    // muteLog is still on here, so this entry shows alwaysLog overriding it.
    GameLog::alwaysLog = true;
    GameLog::Log(message);
    EXPECT_EQ(1, capture.CountMessages("chatty", kLogTypeLog));
}

TEST_F(GameLogTest, EmptyTagAndNullMessages)
{
    LogCapture capture;
    GameLog::LogTagged(S("alone"), S(""));
    // With both arguments null the text is "Null" without brackets.
    GameLog::LogTagged(nullptr, nullptr);
    GameLog::LogPrefixed(nullptr);
    GameLog::LogException(nullptr);
    // An ASSERT, since the lines below index the entries by call order and would read past the end
    // if one were missing.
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
        // The only one of the four calls to get through while debugErrors is off.
        GameLog::DebugErrorForced(S("four"), true);
        ASSERT_EQ(1u, capture.messages.size());
        EXPECT_EQ("DebugErrorForced: four", capture.messages[0].text);
        EXPECT_EQ(kLogTypeError, capture.messages[0].type);
    }
    // The first capture has ended with its block, so the entries below are counted apart from
    // those above.
    GameLog::debugErrors = true;
    LogCapture capture;
    GameLog::DebugError(S("one"));
    GameLog::DebugErrorAlt(S("two"));
    GameLog::DebugErrorForced(S("three"), false);
    EXPECT_EQ(1, capture.CountMessages("DebugError: one", kLogTypeError));
    EXPECT_EQ(1, capture.CountMessages("DebugErrorAlt: two", kLogTypeError));
    EXPECT_EQ(1, capture.CountMessages("DebugErrorForced: three", kLogTypeError));
}
// Every entry is the engine's managed log call: it names the place a script's
// Debug.LogError names, and the engine logger's type filter and switch hold
// for it.
TEST_F(GameLogTest, EntriesGoThroughTheEngineLogger)
{
    {
        LogCapture capture;
        GameLog::LogError(S("failed"));
        DazazEngine::Debug::DebugLogError(S("from a script"));
        ASSERT_EQ(2u, capture.console.size());
        // Cuts the place off the script's own entry and then looks for the same text in the
        // facade's entry, so both must name one place. Without "(Filename:" in the entry, substr
        // throws and the test fails.
        const std::string place = capture.console[1].text.substr(capture.console[1].text.find("(Filename:"));
        EXPECT_NE(std::string::npos, place.find("Line: 51")) << place;
        EXPECT_NE(std::string::npos, capture.console[0].text.find(place)) << capture.console[0].text;
    }
    DazazEngine::EngineLogger* logger = DazazEngine::Debug::Logger();
    // From here on plain entries are dropped by type. That includes LogPrefixed, which escapes
    // muteLog but is still a plain Log entry to the engine.
    logger->set_filterLogType(int32_t(DazazEngine::LogType::Warning));
    {
        LogCapture capture;
        GameLog::Log(S("plain"));
        GameLog::LogTagged(S("tagged"), S("T"));
        GameLog::LogPrefixed(S("prefixed"));
        GameLog::LogWarning(S("warned"));
        GameLog::LogWarningWithContext(S("warned here"), nullptr);
        GameLog::LogError(S("failed"));
        GameLog::DebugErrorForced(S("forced"), true);
        GameLog::LogException(ro2ded::New<System::Exception>(S("thrown")));
        std::vector<std::string> texts;
        for (const LogCapture::Message& message : capture.messages)
            texts.push_back(message.text);
        // Compares the whole list, so a missing, extra or reordered entry fails too.
        EXPECT_EQ((std::vector<std::string>{"warned", "warned here", "failed", "DebugErrorForced: forced",
                                            "System.Exception: thrown"}),
                  texts);
    }
    // Turning the engine logger off silences errors and exceptions as well, which the facade's own
    // mute switch does not do.
    logger->set_logEnabled(false);
    {
        LogCapture capture;
        GameLog::LogError(S("failed"));
        GameLog::LogErrorWithContext(S("failed here"), nullptr);
        GameLog::LogExceptionWithContext(ro2ded::New<System::Exception>(S("thrown")), nullptr);
        EXPECT_TRUE(capture.messages.empty());
    }
}
} // namespace game_log_tests
