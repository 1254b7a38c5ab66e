#include <gtest/gtest.h>

#include <string>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/LogRepeatBound.h"
#include "Runtime/core/strings/CoreString.h"
#include "tests/support/LogCapture.h"

namespace
{
double gNow = 0.0;
double ReadNow()
{
    return gNow;
}

int gTraces = 0;
void CountingExtractor(const char*, core::string& stackTrace, core::string& consoleStackTrace, int, core::string&, int&,
                       int, int)
{
    ++gTraces;
    stackTrace = "at Script.Play()";
    consoleStackTrace = "at Script.Play()";
}

// The log clock at a given second, and the extractor counting stack walks.
class LogRepeatBoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gNow = 100.0;
        gTraces = 0;
        SetLogRepeatClock(&ReadNow);
        SetManagedStackTraceExtractor(&CountingExtractor);
    }
    void TearDown() override
    {
        SetManagedStackTraceExtractor(nullptr);
        SetLogRepeatClock(nullptr);
    }
    LogCapture log;
};

const char kChannels[] = "Ran out of virtual channels. Sound will not be played.";

TEST_F(LogRepeatBoundTest, FloodOfOneLineShowsTheFirstFewWithTracesThenACountPerSecond)
{
    for (int i = 0; i < 10000; ++i)
        WarningString(kChannels, 42);
    EXPECT_EQ(kLogRepeatShownPerWindow, log.CountMessages(kChannels, kLogTypeWarning));
    EXPECT_EQ(kLogRepeatShownPerWindow, gTraces);
    for (int i = 0; i < kLogRepeatShownPerWindow; ++i)
        EXPECT_EQ("at Script.Play()", log.messages[i].stackTrace);

    // Within the window nothing more; once it is over the count comes first,
    // then the line starts a new window.
    gNow += 0.5;
    WarningString(kChannels, 42);
    EXPECT_EQ(kLogRepeatShownPerWindow, log.CountMessages(kChannels, kLogTypeWarning));
    gNow += 0.5;
    WarningString(kChannels, 42);
    ASSERT_EQ(1, log.CountMessages("repeated 9996 more times", kLogTypeWarning));
    EXPECT_EQ(kLogRepeatShownPerWindow + 2, log.CountMessages(kChannels, kLogTypeWarning));
    EXPECT_EQ(kLogRepeatShownPerWindow + 1, gTraces);
    EXPECT_NE(std::string::npos,
              log.ConsoleText().find(std::string("repeated 9996 more times within 1 s: ") + kChannels));
}

TEST_F(LogRepeatBoundTest, FloodThatStopsIsCountedOnAnyLaterLineAndTextsAreBoundApart)
{
    for (int i = 0; i < 20; ++i)
    {
        WarningString(kChannels);
        ErrorString(kChannels);
        LogString(("frame " + std::to_string(i)).c_str());
    }
    // Each text and log type has its own window; different texts pass.
    EXPECT_EQ(kLogRepeatShownPerWindow, log.CountMessages(kChannels, kLogTypeWarning));
    EXPECT_EQ(kLogRepeatShownPerWindow, log.CountMessages(kChannels, kLogTypeError));
    EXPECT_EQ(20, log.CountMessages("frame ", kLogTypeLog));

    gNow += 2.0;
    LogString("another line");
    EXPECT_EQ(1, log.CountMessages("repeated 15 more times", kLogTypeWarning));
    EXPECT_EQ(1, log.CountMessages("repeated 15 more times", kLogTypeError));
    gNow += 2.0;
    LogString("another line");
    EXPECT_EQ(2, log.CountMessages("repeated 15 more times", kLogTypeWarning) +
                     log.CountMessages("repeated 15 more times", kLogTypeError));
}

TEST_F(LogRepeatBoundTest, DirectDispatchIsBoundAndFlushTellsWhatIsHeldBack)
{
    LogMessageRecord record = {"managed exception", "trace", "trace", 0, "", 0, 0x20100, 0, 0, nullptr};
    for (int i = 0; i < 50; ++i)
        DispatchLogMessage(record);
    EXPECT_EQ(kLogRepeatShownPerWindow, log.CountMessages("managed exception", kLogTypeException));
    FlushLogMessageRepeats();
    EXPECT_EQ(1, log.CountMessages("repeated 45 more times within 1 s: managed exception", kLogTypeException));
    // After the flush the text starts afresh.
    DispatchLogMessage(record);
    EXPECT_EQ(kLogRepeatShownPerWindow + 2, log.CountMessages("managed exception", kLogTypeException));
}
} // namespace
