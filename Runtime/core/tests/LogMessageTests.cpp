/*
 * Follows a log message from its mode bits to the console and the registered listeners. The mode
 * gives the log type, the type selects a stack-trace setting, and the two together decide whether
 * the console gets the bare text or the long form with trace, file and line. Further tests cover
 * the trace extractor, messages logged while another is being dispatched, and the console hook.
 * The rest covers splitting text into console lines and escaping control characters. Extractor,
 * hook and trace table are shared by the process, so a test that installs an extractor or hook
 * takes it out again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/CoreString.h"
#include "tests/support/LogCapture.h"

namespace
{
// The table as it stood at program start, before any test changed it.
struct InitialStackTraceTypes
{
    StackTraceLogType types[kLogStackTraceTableSize];
    // The object is a global, so this runs before main and thus before the first test body. The
    // table must already hold its starting values by then.
    InitialStackTraceTypes()
    {
        for (int i = 0; i < kLogStackTraceTableSize; ++i)
            types[i] = GetLogStackTraceType(static_cast<LogType>(i));
    }
} gInitialStackTraceTypes;

TEST(LogStackTraceType, InitialTableHasLogNoneAndScriptOnlyElsewhere)
{
    // The index is the numeric log type; only type 3 starts without a trace.
    const StackTraceLogType expected[kLogStackTraceTableSize] = {kStackTraceLogScriptOnly, kStackTraceLogScriptOnly,
                                                                 kStackTraceLogScriptOnly, kStackTraceLogNone,
                                                                 kStackTraceLogScriptOnly, kStackTraceLogScriptOnly};
    for (int i = 0; i < kLogStackTraceTableSize; ++i)
        EXPECT_EQ(expected[i], gInitialStackTraceTypes.types[i]) << "log type " << i;
}

TEST(LogStackTraceType, SetForAllSetOneAndOutOfRangeTypes)
{
    LogCapture restoresTable;
    SetLogStackTraceTypeForAll(kStackTraceLogFull);
    for (int i = 0; i < kLogStackTraceTableSize; ++i)
        EXPECT_EQ(kStackTraceLogFull, GetLogStackTraceType(static_cast<LogType>(i)));
    SetLogStackTraceType(kLogTypeWarning, kStackTraceLogNone);
    EXPECT_EQ(kStackTraceLogNone, GetLogStackTraceType(kLogTypeWarning));
    // Setting one type leaves the others as they were.
    EXPECT_EQ(kStackTraceLogFull, GetLogStackTraceType(kLogTypeLog));
    // Log types from scripts outside the table are ignored.
    SetLogStackTraceType(static_cast<LogType>(6), kStackTraceLogNone);
    // The table has six entries, so 6 and -1 are the nearest values outside it on either side.
    // Reading outside it, as with 99, yields None.
    SetLogStackTraceType(static_cast<LogType>(-1), kStackTraceLogNone);
    EXPECT_EQ(kStackTraceLogNone, GetLogStackTraceType(static_cast<LogType>(99)));
}

TEST(LogMessageClassification, ModeBitsGiveTheLogType)
{
    // Several bits can be set at once, and the most severe type wins. 0x20001 is an exception
    // despite its error bit, 0x201 an error despite the warning bit 0x200, and 0x282 an assert
    // despite two warning bits. A mode without a deciding bit, such as 0 or 0x40000, is a plain
    // log.
    struct Case
    {
        int mode;
        LogType type;
    } cases[] = {
        {0x20000, kLogTypeException}, {0x20100, kLogTypeException}, {0x20001, kLogTypeException},
        {0x1, kLogTypeError},         {0x10, kLogTypeError},        {0x40, kLogTypeError},
        {0x100, kLogTypeError},       {0x800, kLogTypeError},       {0x2000, kLogTypeError},
        {0x100000, kLogTypeError},    {0x8011, kLogTypeError},      {0x201, kLogTypeError},
        {0x2, kLogTypeAssert},        {0x200000, kLogTypeAssert},   {0x282, kLogTypeAssert},
        {0x80, kLogTypeWarning},      {0x200, kLogTypeWarning},     {0x1000, kLogTypeWarning},
        {0x4, kLogTypeLog},           {0x400, kLogTypeLog},         {0x0, kLogTypeLog},
        {0x40000, kLogTypeLog},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.type, GetLogTypeFromMode(c.mode)) << std::hex << c.mode;
}

const char kNotSupported[] = "Stacktrace is not supported on this platform.";

// One message through LogMessage under one stack-trace setting of its type.
struct ConsoleCase
{
    const char* name;
    int mode;
    int errorCode;
    const char* file;
    int line;
    // Stored for the log type that the mode maps to, not for the mode itself.
    StackTraceLogType setting;
    int channel;
    const char* console;
    // The trace handed to listeners, which is kept apart from the one printed on the console.
    const char* callbackTrace;
};

TEST(LogMessageConsole, FormatsByLogTypeAndStackTraceSetting)
{
    // The short form is the text and a line feed. The long form adds the trace, a space, a line
    // feed and the file and line in brackets, so an empty trace leaves a line holding one space. A
    // nonzero error code, negative ones included, is put before the file name. The setting None
    // gives the short form, except for modes with 0x100 or 0x200. The bit 0x40000 suppresses the
    // trace but keeps the long form.
    const ConsoleCase cases[] = {
        {"error, ScriptOnly, no extractor", 0x11, 0, "", 7, kStackTraceLogScriptOnly, kConsoleError,
         "X\n \n(Filename:  Line: 7)\n\n", ""},
        {"error, None", 0x11, 0, "", 7, kStackTraceLogNone, kConsoleError, "X\n", ""},
        {"error, Full", 0x11, 0, "", 7, kStackTraceLogFull, kConsoleError,
         "X\nStacktrace is not supported on this platform. \n(Filename:  Line: 7)\n\n", kNotSupported},
        {"no stack trace bit, Full", 0x40011, 0, "", 7, kStackTraceLogFull, kConsoleError,
         "X\n \n(Filename:  Line: 7)\n\n", ""},
        {"error code", 0x1, 5, "Foo.cpp", 3, kStackTraceLogScriptOnly, kConsoleError,
         "X\n \n(Error: 5 Filename: Foo.cpp Line: 3)\n\n", ""},
        {"negative error code", 0x1, -2, "", 0, kStackTraceLogScriptOnly, kConsoleError,
         "X\n \n(Error: -2 Filename:  Line: 0)\n\n", ""},
        {"warning 0x200 is always long", 0x200, 0, "", 1, kStackTraceLogNone, kConsoleWarning,
         "X\n \n(Filename:  Line: 1)\n\n", ""},
        {"scripting error 0x100 is always long", 0x100, 0, "", 2, kStackTraceLogNone, kConsoleError,
         "X\n \n(Filename:  Line: 2)\n\n", ""},
        {"asset import warning, None", 0x80, 0, "", 0, kStackTraceLogNone, kConsoleWarning, "X\n", ""},
        {"log, None", 0x4, 0, "", 0, kStackTraceLogNone, kConsoleLog, "X\n", ""},
        {"scripting log, Full", 0x400, 0, "", 0, kStackTraceLogFull, kConsoleLog,
         "X\nStacktrace is not supported on this platform. \n(Filename:  Line: 0)\n\n", kNotSupported},
        {"assert", 0x2, 0, "", 9, kStackTraceLogScriptOnly, kConsoleAssert, "X\n \n(Filename:  Line: 9)\n\n", ""},
        {"scripting assertion, None", 0x200000, 0, "", 9, kStackTraceLogNone, kConsoleAssert, "X\n", ""},
        {"exception", 0x20100, 0, "", 4, kStackTraceLogNone, kConsoleError, "X\n \n(Filename:  Line: 4)\n\n", ""},
        {"unknown setting counts as not None", 0x1, 0, "", 7, static_cast<StackTraceLogType>(7), kConsoleError,
         "X\n \n(Filename:  Line: 7)\n\n", ""},
    };
    for (const ConsoleCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so index 0 is the message of this case.
        LogCapture log;
        // Must precede LogMessage, which looks the setting up by the same derived type.
        SetLogStackTraceType(GetLogTypeFromMode(c.mode), c.setting);
        LogMessage("X", c.errorCode, c.file, c.line, c.mode, 0);
        // An assertion and not an expectation, because the next lines index the list.
        ASSERT_EQ(1u, log.console.size());
        EXPECT_EQ(c.channel, log.console[0].channel);
        EXPECT_EQ(c.console, log.console[0].text);
        ASSERT_EQ(1u, log.messages.size());
        EXPECT_EQ("X", log.messages[0].text);
        EXPECT_EQ(c.callbackTrace, log.messages[0].stackTrace);
        EXPECT_EQ(GetLogTypeFromMode(c.mode), log.messages[0].type);
        EXPECT_TRUE(log.messages[0].isMainThread);
    }
}

TEST(LogMessageConsole, ShorthandsUseErrorWarningAndLog)
{
    LogCapture log;
    SetLogStackTraceTypeForAll(kStackTraceLogNone);
    ErrorString("e");
    WarningString("w");
    LogString("l");
    ASSERT_EQ(3u, log.console.size());
    EXPECT_EQ(kConsoleError, log.console[0].channel);
    EXPECT_EQ("e\n", log.console[0].text);
    EXPECT_EQ(kConsoleWarning, log.console[1].channel);
    // The warning stays in the long form even under None, while the error and the log shrink to
    // their text.
    EXPECT_EQ("w\n \n(Filename:  Line: 0)\n\n", log.console[1].text);
    EXPECT_EQ(kConsoleLog, log.console[2].channel);
    EXPECT_EQ("l\n", log.console[2].text);
}

TEST(LogMessageConsole, LongMessagesKeepTheirWholeText)
{
    LogCapture log;
    // The text has to arrive as one console entry. It is far above the 1023 characters at which
    // PrintConsoleLines cuts by default, so it shows that LogMessage does not split.
    std::string message(3000, 'm');
    SetLogStackTraceType(kLogTypeError, kStackTraceLogFull);
    LogMessage(message.c_str(), 0, "", 1, kLogModeError, 0);
    ASSERT_EQ(1u, log.console.size());
    EXPECT_EQ(message + "\n" + kNotSupported + " \n(Filename:  Line: 1)\n\n", log.console[0].text);
}

// A stand-in for the scripting layer's extractor.
std::string gFileSeenByExtractor;
void FakeExtractor(const char* message, core::string& stackTrace, core::string& consoleStackTrace, int errorCode,
                   core::string& file, int& line, int mode, int instanceID)
{
    // Saved before file is overwritten below, so the test can see what the extractor was given.
    gFileSeenByExtractor = file.c_str();
    stackTrace = "Managed.Trace()";
    consoleStackTrace = "Managed.ConsoleTrace()";
    file = "Assets/Game.cs";
    // Returning the instance id as the line shows in one number that the id reached the extractor
    // and that its line was used.
    line = instanceID;
}

TEST(LogMessageStackTrace, ScriptOnlyUsesTheExtractorAndItsFileAndLine)
{
    LogCapture log;
    SetManagedStackTraceExtractor(&FakeExtractor);
    // No trace setting is made here, so the test relies on errors standing at ScriptOnly.
    LogMessage("X", 0, "engine.cpp", 1, kLogModeError, 42);
    // With the bit that forbids traces the extractor is not asked.
    LogMessage("Y", 0, "engine.cpp", 1, kLogModeError | kLogModeDontExtractStacktrace, 42);
    // Removed before the checks, so a failing assertion cannot leave the fake installed for later
    // tests.
    SetManagedStackTraceExtractor(nullptr);
    EXPECT_EQ("engine.cpp", gFileSeenByExtractor);
    ASSERT_EQ(2u, log.console.size());
    EXPECT_EQ("X\nManaged.ConsoleTrace() \n(Filename: Assets/Game.cs Line: 42)\n\n", log.console[0].text);
    // Listeners get the first trace and the console the second; the extractor fills both
    // separately.
    EXPECT_EQ("Managed.Trace()", log.messages[0].stackTrace);
    EXPECT_EQ("Y\n \n(Filename: engine.cpp Line: 1)\n\n", log.console[1].text);
    EXPECT_EQ("", log.messages[1].stackTrace);
}

TEST(LogMessageDispatch, DispatchTakesTheTracesAsGiven)
{
    LogCapture log;
    // The traces are supplied ready made, and mode 0x20100 makes the record an exception, which
    // prints in the long form.
    LogMessageRecord record = {"Boom", "trace", "console trace", 0, "", 0, 0x20100, 0, 0, nullptr};
    DispatchLogMessage(record);
    ASSERT_EQ(1u, log.messages.size());
    EXPECT_EQ(kLogTypeException, log.messages[0].type);
    EXPECT_EQ("trace", log.messages[0].stackTrace);
    EXPECT_EQ("Boom\nconsole trace \n(Filename:  Line: 0)\n\n", log.ConsoleText());
}

// Shared by the callback and the console hook below, so each test sets it to 0 first.
int gReentrantCalls = 0;
void LogsFromInsideTheCallback(const char* message, const char*, LogType, bool)
{
    ++gReentrantCalls;
    // Were this message dispatched, it would call this callback again, and so on without end. It
    // has to be dropped.
    LogMessage("inner", 0, "", 0, kLogModeError, 0);
}

TEST(LogMessageDispatch, MessageLoggedWhileDispatchingOnTheSameThreadIsDropped)
{
    LogCapture log;
    SetLogStackTraceTypeForAll(kStackTraceLogNone);
    gReentrantCalls = 0;
    GetGlobalCallbacks().logMessage.Register(&LogsFromInsideTheCallback);
    LogMessage("outer", 0, "", 0, kLogModeError, 0);
    // Must happen before the message "after", which would otherwise enter the callback once more.
    GetGlobalCallbacks().logMessage.Unregister(&LogsFromInsideTheCallback);
    // One call means that the inner message did not reach the listeners at all.
    EXPECT_EQ(1, gReentrantCalls);
    EXPECT_EQ("outer\n", log.ConsoleText());
    ASSERT_EQ(1u, log.messages.size());

    // The guard is released afterwards.
    LogMessage("after", 0, "", 0, kLogModeError, 0);
    EXPECT_EQ("outer\nafter\n", log.ConsoleText());
}

bool LogsFromTheHook(int, const char*, va_list)
{
    ++gReentrantCalls;
    LogMessage("from hook", 0, "", 0, kLogModeError, 0);
    // False keeps the line off the console, so the test looks at the listeners instead, which
    // still get the outer message.
    return false;
}

TEST(LogMessageDispatch, MessageLoggedFromTheConsoleHookIsDropped)
{
    LogCapture log;
    SetLogStackTraceTypeForAll(kStackTraceLogNone);
    gReentrantCalls = 0;
    SetConsoleHook(&LogsFromTheHook);
    LogMessage("outer", 0, "", 0, kLogModeError, 0);
    SetConsoleHook(nullptr);
    EXPECT_EQ(1, gReentrantCalls);
    ASSERT_EQ(1u, log.messages.size());
    EXPECT_EQ("outer", log.messages[0].text);
}

TEST(LogMessageDispatch, CallbacksLearnWhetherTheyRunOnTheMainThread)
{
    LogCapture log;
    std::thread worker([] { LogMessage("worker", 0, "", 0, kLogModeLog, 0); });
    // Joining before the main thread logs fixes the order of the two messages and keeps the
    // threads from touching the capture at once.
    worker.join();
    LogMessage("main", 0, "", 0, kLogModeLog, 0);
    ASSERT_EQ(2u, log.messages.size());
    EXPECT_EQ("worker", log.messages[0].text);
    EXPECT_FALSE(log.messages[0].isMainThread);
    EXPECT_TRUE(log.messages[1].isMainThread);
}

// The answer RecordingHook gives: true lets the line be printed, false swallows it.
bool gHookAnswer = false;
// Collects one "channel:text" piece per hook call until a test clears it.
std::string gHooked;
bool RecordingHook(int channel, const char* format, va_list args)
{
    char buffer[256];
    // At most 255 characters of a call are kept, so messages tested through this hook have to be
    // short. Afterwards args may not be read again, so a caller that goes on to print needs its
    // own copy.
    vsnprintf(buffer, sizeof(buffer), format, args);
    gHooked += std::to_string(channel) + ":" + buffer;
    return gHookAnswer;
}

TEST(ConsoleHook, FalseSwallowsTheLineAndTrueLetsItThrough)
{
    for (bool answer : {false, true})
    {
        gHookAnswer = answer;
        gHooked.clear();
        SetConsoleHook(&RecordingHook);
        ::testing::internal::CaptureStdout();
        PrintToConsole("plain %d\n", 1);
        PrintConsoleWarning("warn %s\n", "w");
        // This also ends the capture, which must happen before the next one starts, as Google Test
        // allows only one at a time.
        std::string out = ::testing::internal::GetCapturedStdout();
        SetConsoleHook(nullptr);
        // Plain text arrives on channel 5 and warnings on 2. The hook sees both lines whatever it
        // answers; the answer only affects stdout.
        EXPECT_EQ("5:plain 1\n2:warn w\n", gHooked);
        EXPECT_EQ(answer ? "plain 1\nwarn w\n" : "", out);
    }

    ::testing::internal::CaptureStdout();
    // With no hook installed the text goes straight to stdout, and no line feed is added.
    PrintConsoleError("e%d ", 0);
    PrintConsoleAssert("a%d ", 1);
    PrintConsoleLog("l%d", 3);
    EXPECT_EQ("e0 a1 l3", ::testing::internal::GetCapturedStdout());
}

TEST(PrintConsoleLines, SplitsAtLineBreaksAndCutsLongLines)
{
    // Carriage returns and line feeds both end a line, and empty lines are dropped. A line over
    // the maximum is cut into pieces, starting afresh after each break: "abcdefg\nhi" at 3 gives
    // abc, def, g, hi. An exact multiple leaves no empty piece. A maximum of -1 means 1023, so
    // 3000 characters become 1023 + 1023 + 954, while 2000 is accepted although it is larger. A
    // maximum of 0 still prints the text.
    struct Case
    {
        std::string text;
        int maximum;
        std::vector<std::string> lines;
    } cases[] = {
        {"\r\nab\r\n\r\ncd", -1, {"ab", "cd"}},
        {"one\ntwo\rthree\n\n", -1, {"one", "two", "three"}},
        {"", -1, {}},
        {"\n\r\n", -1, {}},
        {"abcdefg\nhi", 3, {"abc", "def", "g", "hi"}},
        {"abcdef\n", 3, {"abc", "def"}},
        {"abc", 0, {"abc"}},
        {std::string(3000, 'x'), -1, {std::string(1023, 'x'), std::string(1023, 'x'), std::string(954, 'x')}},
        {std::string(2500, 'y'), 2000, {std::string(2000, 'y'), std::string(500, 'y')}},
    };
    for (const Case& c : cases)
    {
        // Only the first 20 characters are shown, since some cases are thousands long.
        SCOPED_TRACE(c.text.substr(0, 20) + " / " + std::to_string(c.maximum));
        LogCapture log;
        PrintConsoleLines(c.text.c_str(), c.maximum);
        std::vector<std::string> printed;
        for (const LogCapture::ConsoleLine& line : log.console)
        {
            EXPECT_EQ(kConsolePlain, line.channel);
            // back() and the subtraction below need at least one character, so an empty line ends
            // the test here.
            ASSERT_FALSE(line.text.empty());
            EXPECT_EQ('\n', line.text.back());
            // Takes off the line feed that printing adds to each piece, so the pieces can be
            // compared with the case.
            printed.push_back(line.text.substr(0, line.text.size() - 1));
        }
        EXPECT_EQ(c.lines, printed);
    }
}
} // namespace

// A message's control characters reach the console escaped: raw, an escape
// sequence would clear the terminal and a carriage return would write over
// what the line said. Line feeds and tabs stay; the log's listeners get the
// message as given.
TEST(ConsoleText, ControlCharactersAreWrittenEscaped)
{
    // A hex escape in a literal runs on as long as hex digits follow, so each one here is followed
    // by a character that is not one.
    const std::string message = "clear\x1b[2J here\r over\x07 bell\x7f\ttab\nnext";
    // Swallows the line, so the text is recorded but not printed to the terminal running the
    // tests.
    gHookAnswer = false;
    gHooked.clear();
    SetConsoleHook(&RecordingHook);
    LogMessage(message.c_str(), 0, "", 0, kLogModeLog, 0);
    SetConsoleHook(nullptr);
    // A search and not a comparison, because the recorded text starts with the channel number. The
    // escapes use two uppercase digits.
    EXPECT_NE(std::string::npos, gHooked.find("clear\\x1B[2J here\\x0D over\\x07 bell\\x7F\ttab\nnext")) << gHooked;
    for (const char raw : {'\x1b', '\r', '\x07', '\x7f'})
        EXPECT_EQ(std::string::npos, gHooked.find(raw)) << int(raw);
}

// Every control character is escaped on the console, alone on its line or
// between text: each C0 byte but tab and line feed as "\xHH", DEL, and the
// UTF-8 form of the C1 controls (U+0080 .. U+009F, U+009B introducing a
// control sequence as ESC [ does) as "\u00HH"; printable UTF-8, U+00A0 among
// it, passes unchanged.
TEST(ConsoleText, EveryControlCharacterIsEscapedAndPrintableUtf8PassesUnchanged)
{
    struct Case
    {
        std::string message;
        std::string console;
    };
    std::vector<Case> cases;
    static const char kDigits[] = "0123456789ABCDEF";
    // Starts at 1 because a zero byte would end the C string passed to LogMessage.
    for (int c = 1; c < 0x20; ++c)
    {
        if (c == '\t' || c == '\n')
            continue;
        // The two halves of the byte pick the digits: 0x1B gives 1 and B, hence "\x1B".
        const std::string escape = std::string("\\x") + kDigits[c >> 4] + kDigits[c & 0xF];
        cases.push_back({"a" + std::string(1, char(c)) + "b", "a" + escape + "b"});
        // The control character as the whole message, where there is no text around it to start or
        // end a run of ordinary characters.
        cases.push_back({std::string(1, char(c)), escape});
    }
    cases.push_back({"del\x7f", "del\\x7F"});
    cases.push_back({"line\rover\nnext\r", "line\\x0Dover\nnext\\x0D"});
    for (int c = 0x80; c < 0xA0; ++c)
        cases.push_back({std::string("c1 \xC2") + char(c) + "2J",
                         std::string("c1 \\u00") + kDigits[c >> 4] + kDigits[c & 0xF] + "2J"});
    // The four-byte character contains 9F, 98 and 80, which lie in the range of the C1 controls.
    // Judging bytes singly would damage it; only the pair with a leading C2 counts. C2 A0 is the
    // first code point past that range.
    const std::string printable = "caf\xC3\xA9\xC2\xA0\xC2\xA3 \xE4\xB8\xAD \xF0\x9F\x98\x80 ~!\t{}";
    cases.push_back({printable, printable});
    gHookAnswer = false;
    for (const Case& c : cases)
    {
        gHooked.clear();
        SetConsoleHook(&RecordingHook);
        LogMessage(c.message.c_str(), 0, "", 0, kLogModeLog, 0);
        SetConsoleHook(nullptr);
        // The colon ends the channel prefix, so the match requires the expected text to begin
        // right there and to be followed by a line feed.
        EXPECT_NE(std::string::npos, gHooked.find(":" + c.console + "\n")) << gHooked;
        for (size_t i = 0; i < gHooked.size(); ++i)
        {
            // Plain char may be signed, and a byte such as 0xC3 would then be negative and count
            // as below 0x20.
            const unsigned char b = static_cast<unsigned char>(gHooked[i]);
            // The mask keeps the top three bits, so exactly 0x80 to 0x9F match after a C2; A0 does
            // not. The length check keeps the look ahead inside the string.
            const bool c1 =
                b == 0xC2 && i + 1 < gHooked.size() && (static_cast<unsigned char>(gHooked[i + 1]) & 0xE0) == 0x80;
            EXPECT_FALSE((b < 0x20 && b != '\t' && b != '\n') || b == 0x7F || c1) << gHooked;
        }
    }
}
