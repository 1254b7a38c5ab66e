#include <gtest/gtest.h>

#include <string>

#include "Runtime/core/log/ConsoleBounds.h"
#include "Runtime/core/log/LogMessage.h"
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

// How many console lines hold text, and how many of them are counts.
int ConsoleLinesWith(const LogCapture& log, const std::string& text)
{
    int count = 0;
    for (const LogCapture::ConsoleLine& line : log.console)
        if (line.text.find(text) != std::string::npos)
            ++count;
    return count;
}

// The bound is the console's: a log callback receives every repeat, the
// first few of a window with their stack walked and the rest without, while
// the console shows the line once in its long form, then a count a second.
TEST_F(LogRepeatBoundTest, FloodOfOneLineReachesTheCallbacksWholeAndTheConsoleOnceThenACountPerSecond)
{
    for (int i = 0; i < 10000; ++i)
        WarningString(kChannels, 42);
    EXPECT_EQ(10000, log.CountMessages(kChannels, kLogTypeWarning));
    EXPECT_EQ(kLogRepeatShownPerWindow, gTraces);
    ASSERT_EQ(10000u, log.messages.size());
    for (int i = 0; i < kLogRepeatShownPerWindow; ++i)
        EXPECT_EQ("at Script.Play()", log.messages[i].stackTrace);
    EXPECT_EQ("", log.messages[kLogRepeatShownPerWindow].stackTrace);
    EXPECT_EQ("", log.messages.back().stackTrace);
    ASSERT_EQ(1u, log.console.size());
    EXPECT_EQ(std::string(kChannels) + "\nat Script.Play() \n(Filename:  Line: 0)\n\n", log.console[0].text);

    // Within the window the console says nothing more; once it is over the
    // count comes, and the line starts a new window.
    gNow += 0.5;
    WarningString(kChannels, 42);
    EXPECT_EQ(10001, log.CountMessages(kChannels, kLogTypeWarning));
    EXPECT_EQ(1, ConsoleLinesWith(log, kChannels));
    gNow += 0.5;
    WarningString(kChannels, 42);
    ASSERT_EQ(1, log.CountMessages("repeated 10000 more times", kLogTypeWarning));
    EXPECT_EQ(10003, log.CountMessages(kChannels, kLogTypeWarning));
    EXPECT_EQ(kLogRepeatShownPerWindow + 1, gTraces);
    // The flood goes on: its new window's first line is counted, not printed.
    EXPECT_EQ(2, ConsoleLinesWith(log, kChannels));
    EXPECT_NE(std::string::npos,
              log.ConsoleText().find(std::string("This line was repeated 10000 more times within 1 s: ") + kChannels));
}

TEST_F(LogRepeatBoundTest, FloodThatStopsIsCountedOnAnyLaterLineAndTextsAreBoundApart)
{
    for (int i = 0; i < 20; ++i)
    {
        WarningString(kChannels);
        ErrorString(kChannels);
        LogString(("frame " + std::to_string(i)).c_str());
    }
    // Each text and log type has its own window on the console; different
    // texts pass, and the log callbacks get them all.
    EXPECT_EQ(2, ConsoleLinesWith(log, kChannels));
    EXPECT_EQ(20, log.CountMessages(kChannels, kLogTypeWarning));
    EXPECT_EQ(20, log.CountMessages(kChannels, kLogTypeError));
    EXPECT_EQ(20, log.CountMessages("frame ", kLogTypeLog));

    gNow += 2.0;
    LogString("another line");
    EXPECT_EQ(1, log.CountMessages("repeated 19 more times", kLogTypeWarning));
    EXPECT_EQ(1, log.CountMessages("repeated 19 more times", kLogTypeError));
    gNow += 2.0;
    LogString("another line");
    EXPECT_EQ(2, log.CountMessages("repeated 19 more times", kLogTypeWarning) +
                     log.CountMessages("repeated 19 more times", kLogTypeError));
}

TEST_F(LogRepeatBoundTest, AFaultThatKeepsComingPrintsOnceWithItsTraceThenItsCountEachSecond)
{
    // An error in every frame for three seconds, at 32 frames a second (a
    // step the clock holds exactly).
    for (int frame = 0; frame < 96; ++frame)
    {
        ErrorString(kChannels, 42);
        gNow += 1.0 / 32;
    }
    EXPECT_EQ(1, ConsoleLinesWith(log, "at Script.Play()"));
    EXPECT_EQ(1, ConsoleLinesWith(log, kChannels) - ConsoleLinesWith(log, "This line was repeated"));
    EXPECT_EQ(1, ConsoleLinesWith(log, std::string("This line was repeated 31 more times within 1 s: ") + kChannels))
        << log.ConsoleText();
    EXPECT_EQ(1, ConsoleLinesWith(log, "This line was repeated 32 more times"));
    FlushLogMessageRepeats();
    EXPECT_EQ(2, ConsoleLinesWith(log, "This line was repeated 32 more times"));
    // The log callbacks get every one (and the three counts).
    EXPECT_EQ(96, log.CountMessages(kChannels, kLogTypeError) - 3);

    // After a quiet second the fault is news again; the game's own lines
    // keep a few each second.
    gNow += 5.0;
    ErrorString(kChannels, 42);
    EXPECT_EQ(2, ConsoleLinesWith(log, "at Script.Play()"));
    for (int i = 0; i < 10; ++i)
        LogString("the lamp turns");
    EXPECT_EQ(kLogRepeatShownPerWindow, ConsoleLinesWith(log, "the lamp turns"));
    EXPECT_EQ(10, log.CountMessages("the lamp turns", kLogTypeLog));
}

// A script's error as the scripting layer logs it.
void ScriptError(const std::string& text)
{
    LogMessage(text.c_str(), 0, "", 0, kLogModeScriptingError | 0x4000, 0);
}

TEST_F(LogRepeatBoundTest, AScriptErrorIsOneFaultPerPlaceWhateverItsText)
{
    // One place throws every frame with a new value in its text, another
    // place once; 64 frames over two seconds.
    for (int frame = 0; frame < 64; ++frame)
    {
        ScriptError("blink.js:49: TypeError: lamp " + std::to_string(frame) + " is undefined");
        if (frame == 10)
            ScriptError("blink.js:50: TypeError: other is undefined");
        gNow += 1.0 / 32;
    }
    FlushLogMessageRepeats();
    // The console: the place's first text in full, once, then each window's
    // count naming the last text held back.
    EXPECT_EQ(1, ConsoleLinesWith(log, "blink.js:49: TypeError: lamp 0 is undefined"));
    EXPECT_EQ(1, ConsoleLinesWith(log, "blink.js:50: TypeError: other is undefined"));
    EXPECT_EQ(1, ConsoleLinesWith(log, "This line was repeated 31 more times within 1 s: blink.js:49: TypeError: "
                                       "lamp 31 is undefined"))
        << log.ConsoleText();
    EXPECT_EQ(1, ConsoleLinesWith(log, "This line was repeated 32 more times within 1 s: blink.js:49: TypeError: "
                                       "lamp 63 is undefined"))
        << log.ConsoleText();
    EXPECT_EQ(4, ConsoleLinesWith(log, "blink.js:")) << log.ConsoleText();
    // The log callbacks get every message (and the two count lines).
    EXPECT_EQ(64 + 2, log.CountMessages("blink.js:49: TypeError: lamp ", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("blink.js:50: ", kLogTypeError));

    // An error without a leading place, and a log line that looks like one,
    // keep the bound by their whole text.
    for (int i = 0; i < 10; ++i)
    {
        ScriptError("JsEngineHost: the scripts did not load (x" + std::to_string(i) + ")");
        LogString(("level0.txt:3: note " + std::to_string(i)).c_str());
    }
    EXPECT_EQ(10, ConsoleLinesWith(log, "JsEngineHost: the scripts did not load"));
    EXPECT_EQ(10, ConsoleLinesWith(log, "level0.txt:3: note "));
}

TEST_F(LogRepeatBoundTest, ConsoleCutsEachLongLineAndSaysHowMuchWasCut)
{
    const std::string huge(1 << 20, 'x');
    const std::string hugeNote =
        " [... " + std::to_string(huge.size() - kConsoleLineLimit) + " more bytes of this line cut]";
    // The cut never splits a character: the limit falls inside the euro sign.
    const std::string wide = std::string(kConsoleLineLimit - 1, 'w') + "\xE2\x82\xAC" + std::string(10, 'w');
    struct Case
    {
        const char* name;
        std::string message;
        std::string console;
    };
    const Case cases[] = {
        {"a 1 MB line", huge, std::string(kConsoleLineLimit, 'x') + hugeNote + "\n"},
        {"a long line among short ones", "first\n" + huge + "\nlast",
         "first\n" + std::string(kConsoleLineLimit, 'x') + hugeNote + "\nlast\n"},
        {"a character at the limit", wide,
         std::string(kConsoleLineLimit - 1, 'w') + " [... 13 more bytes of this line cut]\n"},
        {"a line at the limit", std::string(kConsoleLineLimit, 'y'), std::string(kConsoleLineLimit, 'y') + "\n"},
    };
    SetLogStackTraceTypeForAll(kStackTraceLogNone);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        log.console.clear();
        log.messages.clear();
        ErrorString(c.message.c_str());
        ASSERT_EQ(1u, log.console.size());
        EXPECT_EQ(c.console, log.console[0].text);
        // The log callbacks get the whole text.
        ASSERT_EQ(1u, log.messages.size());
        EXPECT_EQ(c.message, log.messages[0].text);
    }

    // With its trace the message is cut the same way and the trace follows.
    log.console.clear();
    SetLogStackTraceType(kLogTypeWarning, kStackTraceLogScriptOnly);
    WarningString(huge.c_str());
    ASSERT_EQ(1u, log.console.size());
    EXPECT_EQ(std::string(kConsoleLineLimit, 'x') + hugeNote + "\nat Script.Play() \n(Filename:  Line: 0)\n\n",
              log.console[0].text);
}

TEST_F(LogRepeatBoundTest, DirectDispatchIsBoundAndFlushTellsWhatIsHeldBack)
{
    LogMessageRecord record = {"managed exception", "trace", "trace", 0, "", 0, 0x20100, 0, 0, nullptr};
    for (int i = 0; i < 50; ++i)
        DispatchLogMessage(record);
    // The log callbacks get each with the traces it came with; the console
    // prints it once.
    EXPECT_EQ(50, log.CountMessages("managed exception", kLogTypeException));
    EXPECT_EQ("trace", log.messages.back().stackTrace);
    EXPECT_EQ(1, ConsoleLinesWith(log, "managed exception"));
    FlushLogMessageRepeats();
    EXPECT_EQ(1, log.CountMessages("repeated 49 more times within 1 s: managed exception", kLogTypeException));
    // After the flush the text starts afresh.
    DispatchLogMessage(record);
    EXPECT_EQ(52, log.CountMessages("managed exception", kLogTypeException));
    EXPECT_EQ(3, ConsoleLinesWith(log, "managed exception"));
}
} // namespace
