/*
 * Tests that a message is logged once per combination of text, mode and instance id until the
 * remembered set is cleared. The set belongs to the process and not to a test, so the fixture
 * empties it before and after each one. What got through is read from a log capture, and the last
 * test checks the ordering of the keys directly, without logging.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/log/LogMessageOnce.h"
#include "tests/support/LogCapture.h"

namespace
{
class LogMessageOnceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The remembered set is created by the registry's initializers.
        GetInitCleanupRegistry().RunInitializers();
        // A key left by an earlier test would silence the same message here. Clearing comes after
        // the initializers, which create the set.
        ClearLogMessageOnceSet();
        // Without traces an error prints as its bare text, but a scripting warning keeps the long
        // form with file and line, as the first test expects.
        SetLogStackTraceTypeForAll(kStackTraceLogNone);
    }
    void TearDown() override { ClearLogMessageOnceSet(); }

    std::vector<std::string> Logged() const
    {
        std::vector<std::string> texts;
        for (const LogCapture::Message& message : log.messages)
            texts.push_back(message.text);
        return texts;
    }

    LogCapture log;
};

using Texts = std::vector<std::string>;

TEST_F(LogMessageOnceTest, SameKeyLogsOnceAndAnotherObjectOrModeLogsAgain)
{
    LogMessageOnce("Shader keyword missing", kLogModeScriptingWarning, 10);
    LogMessageOnce("Shader keyword missing", kLogModeScriptingWarning, 10);
    EXPECT_EQ((Texts{"Shader keyword missing"}), Logged());

    LogMessageOnce("Shader keyword missing", kLogModeScriptingWarning, 12); // another object
    LogMessageOnce("Shader keyword missing", kLogModeError, 10);            // another mode
    LogMessageOnce("Shader keyword missing", kLogModeScriptingWarning, 12);
    LogMessageOnce("Shader keyword missing", kLogModeError, 10);
    // Five of the six calls after the first use a changed or repeated key, but only three distinct
    // keys exist: warning on 10, warning on 12 and error on 10.
    EXPECT_EQ(3u, log.messages.size());
    EXPECT_EQ(kLogTypeError, log.messages[2].type);

    // What is logged is the message as LogMessage prints it: no file, line 0.
    EXPECT_EQ("Shader keyword missing\n \n(Filename:  Line: 0)\n\n", log.console[0].text);
}

TEST_F(LogMessageOnceTest, TheKeyIsACopyOfTheText)
{
    char text[] = "format unsupported";
    LogMessageOnce(text, kLogModeError, 0);
    // Changing the buffer would change a stored pointer's text too, and the second call would then
    // match itself and be dropped. The third call shows that the original text is still
    // remembered.
    text[0] = 'F';
    LogMessageOnce(text, kLogModeError, 0);
    LogMessageOnce("format unsupported", kLogModeError, 0);
    EXPECT_EQ((Texts{"format unsupported", "Format unsupported"}), Logged());
}

TEST_F(LogMessageOnceTest, ClearLetsEachMessageAppearOnceMore)
{
    LogMessageOnce("a", kLogModeError, 0);
    LogMessageOnce("b", kLogModeError, 0);
    ClearLogMessageOnceSet();
    LogMessageOnce("a", kLogModeError, 0);
    LogMessageOnce("a", kLogModeError, 0);
    LogMessageOnce("b", kLogModeError, 0);
    EXPECT_EQ((Texts{"a", "b", "a", "b"}), Logged());
}

// Comparing only the common length would take "ab" for "abc". The empty text is a key like the
// others and is also logged once.
TEST_F(LogMessageOnceTest, TextsThatDifferOnlyInLengthAreDifferentKeys)
{
    LogMessageOnce("abc", kLogModeError, 0);
    LogMessageOnce("ab", kLogModeError, 0);
    LogMessageOnce("abcd", kLogModeError, 0);
    LogMessageOnce("", kLogModeError, 0);
    LogMessageOnce("ab", kLogModeError, 0);
    LogMessageOnce("", kLogModeError, 0);
    EXPECT_EQ((Texts{"abc", "ab", "abcd", ""}), Logged());
}

TEST(LogMessageOnceKey, OrdersByInstanceIdThenModeThenUnsignedBytesShorterFirst)
{
    auto key = [](const char* text, int mode, int id) { return LogMessageOnceKey{core::string(text), mode, id}; };
    // Each key is below the next one.
    const LogMessageOnceKey ordered[] = {
        key("zzz", 0x7fffffff, -5), // negative instance id first
        key("", 0, 0),
        key("a", 0, 0),
        key("ab", 0, 0), // a proper prefix comes before the longer text
        key("b", 0, 0),
        key("\xff", 0, 0), // bytes compare unsigned
        key("a", 1, 0),
        key("a", -1, 1),
        key("a", 0, 1),
    };
    const size_t count = sizeof(ordered) / sizeof(ordered[0]);
    for (size_t i = 0; i < count; ++i)
    {
        // Going through all pairs also checks that no key is below itself and that the reverse
        // comparison is false, which a sorted set relies on.
        for (size_t j = 0; j < count; ++j)
            EXPECT_EQ(i < j, ordered[i] < ordered[j]) << i << " < " << j;
    }
}
} // namespace
