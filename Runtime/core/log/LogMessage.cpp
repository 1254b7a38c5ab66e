#include "Runtime/core/log/LogMessage.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/log/ConsoleBounds.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/strings/CoreString.h"

namespace
{
// Error, Assert, Warning, Log, Exception and the unused sixth entry.
int gStackTraceTypes[kLogStackTraceTableSize] = {kStackTraceLogScriptOnly, kStackTraceLogScriptOnly,
                                                 kStackTraceLogScriptOnly, kStackTraceLogNone,
                                                 kStackTraceLogScriptOnly, kStackTraceLogScriptOnly};
ConsoleHook gConsoleHook = nullptr;
ManagedStackTraceExtractor gManagedStackTraceExtractor = nullptr;
thread_local bool tDispatching = false;

const char kStackTraceNotSupported[] = "Stacktrace is not supported on this platform.";

// Mode masks of the classification and of the console channel choice.
const int kErrorModes = 0x102951;
const int kAssertModes = 0x200002;
const int kWarningModes = 0x1280;
const int kAlwaysLongFormModes = 0x300;
const int kLogChannelModes = 0x404;
const int kWarningChannelModes = 0x280;

bool CurrentThreadIsMainThread()
{
    // The process's initial thread is the one whose thread id is the process id.
    return gettid() == getpid();
}

// Standard output, taken on first use; null when the process has none.
FILE* GetConsoleStream()
{
    static FILE* stream = fcntl(STDOUT_FILENO, F_GETFD) != -1 ? stdout : nullptr;
    return stream;
}

// Clears the dispatching flag however the dispatch ends.
struct DispatchGuard
{
    DispatchGuard() { tDispatching = true; }
    ~DispatchGuard() { tDispatching = false; }
};

// The note that replaces the end of a line too long for a console.
int WriteCutNote(char* out, size_t room, size_t cutBytes)
{
    return snprintf(out, room, " [... %zu more bytes of this line cut]", cutBytes);
}

// Where a line of length bytes is cut: at most kConsoleLineLimit bytes, never
// inside a UTF-8 sequence.
size_t CutPoint(const char* line, size_t length)
{
    if (length <= kConsoleLineLimit)
        return length;
    size_t cut = kConsoleLineLimit;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

// Copies count bytes with the control characters other than tab written as
// "\xHH", and the UTF-8 form of U+0080 .. U+009F as "\u00HH": raw, an
// escape, a control sequence introducer, carriage return or bell would act on
// the terminal the console prints to (clear it, move over what was written).
// The bytes written (counted only, with out null).
size_t CopyEscapingControls(const char* text, size_t count, char* out)
{
    static const char kDigits[] = "0123456789ABCDEF";
    size_t written = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\t') || c == 0x7F)
        {
            if (out != nullptr)
            {
                const char escape[4] = {'\\', 'x', kDigits[c >> 4], kDigits[c & 0xF]};
                memcpy(out + written, escape, sizeof(escape));
            }
            written += 4;
            continue;
        }
        const unsigned char next = i + 1 < count ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (c == 0xC2 && next >= 0x80 && next <= 0x9F)
        {
            if (out != nullptr)
            {
                const char escape[6] = {'\\', 'u', '0', '0', kDigits[next >> 4], kDigits[next & 0xF]};
                memcpy(out + written, escape, sizeof(escape));
            }
            written += 6;
            ++i;
            continue;
        }
        if (out != nullptr)
            out[written] = static_cast<char>(c);
        ++written;
    }
    return written;
}

// Copies text with every line cut at kConsoleLineLimit and its control
// characters escaped; with out null only counts the bytes (the end's NUL not
// included).
size_t CopyBoundedLines(const char* text, size_t length, char* out)
{
    size_t written = 0;
    size_t at = 0;
    while (at < length)
    {
        const char* line = text + at;
        const char* feed = static_cast<const char*>(memchr(line, '\n', length - at));
        const size_t lineLength = feed != nullptr ? static_cast<size_t>(feed - line) : length - at;
        const size_t kept = CutPoint(line, lineLength);
        written += CopyEscapingControls(line, kept, out != nullptr ? out + written : nullptr);
        if (kept < lineLength)
        {
            char note[64];
            const int noteLength = WriteCutNote(note, sizeof(note), lineLength - kept);
            if (out != nullptr)
                memcpy(out + written, note, static_cast<size_t>(noteLength));
            written += static_cast<size_t>(noteLength);
        }
        at += lineLength;
        if (feed != nullptr)
        {
            if (out != nullptr)
                out[written] = '\n';
            ++written;
            ++at;
        }
    }
    return written;
}

// The console's form of a message: the message, then a line feed and the
// console stack trace when there is one to join, each line cut at a length a
// console can show; in a stack buffer when it fits.
class ConsoleText
{
public:
    ConsoleText(const char* message, const char* trace)
    {
        const size_t messageLength = strlen(message);
        const size_t traceLength = trace != nullptr ? strlen(trace) : 0;
        const size_t messageBytes = CopyBoundedLines(message, messageLength, nullptr);
        const size_t traceBytes = CopyBoundedLines(trace, traceLength, nullptr);
        const size_t size = messageBytes + (trace != nullptr ? 1 + traceBytes : 0) + 1;
        m_Text = m_Inline;
        if (size > sizeof(m_Inline))
        {
            m_Text =
                static_cast<char*>(AllocateWithLabel(size, 16, kMemString, kAllocateOptionReturnNullIfOutOfMemory));
            m_OnHeap = m_Text != nullptr;
            if (m_Text == nullptr)
            {
                // No memory for the console's form: its first piece still gets
                // out, escaped as well, as much as fits escaped (an escape
                // takes at most four bytes for each byte it replaces), never
                // cut inside a UTF-8 sequence.
                m_Text = m_Inline;
                size_t kept = strnlen(message, (sizeof(m_Inline) - 1) / 4);
                while (kept > 0 && message[kept] != '\0' && (static_cast<unsigned char>(message[kept]) & 0xC0) == 0x80)
                    --kept;
                m_Text[CopyEscapingControls(message, kept, m_Text)] = '\0';
                return;
            }
        }
        size_t at = CopyBoundedLines(message, messageLength, m_Text);
        if (trace != nullptr)
        {
            m_Text[at++] = '\n';
            at += CopyBoundedLines(trace, traceLength, m_Text + at);
        }
        m_Text[at] = '\0';
    }
    ~ConsoleText()
    {
        if (m_OnHeap)
            FreeWithLabel(m_Text, kMemString);
    }
    ConsoleText(const ConsoleText&) = delete;
    ConsoleText& operator=(const ConsoleText&) = delete;

    const char* c_str() const { return m_Text; }

private:
    char m_Inline[512];
    char* m_Text;
    bool m_OnHeap = false;
};

typedef void (*ConsolePrinter)(const char* format, ...);

ConsolePrinter GetConsolePrinter(int mode)
{
    if (mode & kLogChannelModes)
        return &PrintConsoleLog;
    if (mode & kWarningChannelModes)
        return &PrintConsoleWarning;
    if (mode & kAssertModes)
        return &PrintConsoleAssert;
    return &PrintConsoleError;
}

const char* OrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

void DeliverLogMessage(const LogMessageRecord& record, bool toConsole = true);

// The line that tells what the repeat bound held back: no trace, and it
// passes the bound itself (its count changes every time).
void ReportHeldBackRepeats(const char* message, int logType, int heldBack)
{
    static const int kModeOfType[] = {kLogModeError, kLogModeAssert, kLogModeScriptingWarning, kLogModeLog,
                                      kLogModeScriptingException};
    const int mode = (logType >= 0 && logType < 5 ? kModeOfType[logType] : kLogModeLog) | kLogModeDontExtractStacktrace;
    char text[320];
    snprintf(text, sizeof(text), "This line was repeated %d more times within %g s: %s", heldBack,
             kLogRepeatWindowSeconds, message);
    LogMessageRecord record = {text, "", "", 0, "", 0, mode, 0, 0, nullptr};
    DeliverLogMessage(record);
}

// The leading "file:line:" of a script error's message ("blink.js:49: ..."):
// a file name without blanks or colons, then the line's digits; empty when
// the message has none.
std::string_view ScriptErrorPlace(const char* message)
{
    const std::string_view text(message);
    const size_t colon = text.find(':');
    if (colon == 0 || colon == std::string_view::npos || text.substr(0, colon).find(' ') != std::string_view::npos)
        return {};
    size_t end = colon + 1;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    if (end == colon + 1 || end >= text.size() || text[end] != ':')
        return {};
    return text.substr(0, end + 1);
}

// The console's bound: the log callbacks get every message whatever it says.
LogRepeatVerdict CheckRepeatBound(const LogMessageRecord& record)
{
    // A fault that repeats says nothing new on the console after its first
    // full form; the game's own log lines may repeat on purpose.
    const LogType logType = GetLogTypeFromMode(record.mode);
    // A script error is one fault per place, however its text changes.
    if (logType == kLogTypeError && (record.mode & kLogModeScriptingError) != 0)
    {
        const std::string_view place = ScriptErrorPlace(OrEmpty(record.message));
        if (!place.empty())
            return LogRepeatCheckAtPlace(place, OrEmpty(record.message), logType, &ReportHeldBackRepeats);
    }
    return LogRepeatCheck(OrEmpty(record.message), logType, &ReportHeldBackRepeats, logType != kLogTypeLog);
}
} // namespace

LogType GetLogTypeFromMode(int mode)
{
    if (mode & kLogModeScriptingException)
        return kLogTypeException;
    if (mode & kErrorModes)
        return kLogTypeError;
    if (mode & kAssertModes)
        return kLogTypeAssert;
    if (mode & kWarningModes)
        return kLogTypeWarning;
    return kLogTypeLog;
}

void LogMessage(const char* message, int errorCode, const char* file, int line, int mode, int instanceID,
                int identifier, void* extra)
{
    LogMessageRecord record = {OrEmpty(message), "",         "",   errorCode, OrEmpty(file), line, mode,
                               instanceID,       identifier, extra};
    AttachLogStackTrace(record);
}

void AttachLogStackTrace(LogMessageRecord& record)
{
    // A message from inside a dispatch on this thread would be dropped by the
    // dispatch; leave before asking the extractor for traces nobody sees.
    if (tDispatching)
        return;
    // Before the traces: a flood of one line costs no stack walk per line.
    const LogRepeatVerdict verdict = CheckRepeatBound(record);
    const bool toConsole = verdict == LogRepeatVerdict::kDeliver;

    record.stackTrace = "";
    record.consoleStackTrace = "";
    if ((record.mode & kLogModeDontExtractStacktrace) == 0 && verdict != LogRepeatVerdict::kDeliverUntraced)
    {
        int type = GetLogStackTraceType(GetLogTypeFromMode(record.mode));
        if (type == kStackTraceLogFull)
        {
            record.stackTrace = kStackTraceNotSupported;
            record.consoleStackTrace = kStackTraceNotSupported;
        }
        else if (type == kStackTraceLogScriptOnly && gManagedStackTraceExtractor != nullptr)
        {
            core::string stackTrace;
            core::string consoleStackTrace;
            core::string file(OrEmpty(record.file));
            int line = record.line;
            gManagedStackTraceExtractor(record.message, stackTrace, consoleStackTrace, record.errorCode, file, line,
                                        record.mode, record.instanceID);
            record.stackTrace = stackTrace.c_str();
            record.consoleStackTrace = consoleStackTrace.c_str();
            record.file = file.c_str();
            record.line = line;
            DeliverLogMessage(record, toConsole);
            return;
        }
    }
    DeliverLogMessage(record, toConsole);
}

void DispatchLogMessage(const LogMessageRecord& record)
{
    if (tDispatching)
        return;
    DeliverLogMessage(record, CheckRepeatBound(record) == LogRepeatVerdict::kDeliver);
}

bool LogRepeatAllowsKind(const char* kind, LogType logType)
{
    return LogRepeatAllows(OrEmpty(kind), logType, &ReportHeldBackRepeats);
}

void FlushLogMessageRepeats()
{
    FlushLogRepeats(&ReportHeldBackRepeats);
}

namespace
{
void DeliverLogMessage(const LogMessageRecord& record, bool toConsole)
{
    LogType logType = GetLogTypeFromMode(record.mode);
    if (tDispatching)
        return;
    DispatchGuard guard;

    const char* message = OrEmpty(record.message);
    GetGlobalCallbacks().logMessage.Invoke(message, OrEmpty(record.stackTrace), logType, CurrentThreadIsMainThread());
    if (!toConsole)
        return;

    ConsolePrinter print = GetConsolePrinter(record.mode);
    if (GetLogStackTraceType(logType) != kStackTraceLogNone || (record.mode & kAlwaysLongFormModes) != 0)
    {
        ConsoleText text(message, OrEmpty(record.consoleStackTrace));
        bool multiLine = strchr(text.c_str(), '\n') != nullptr;
        char errorPrefix[32] = "";
        if (record.errorCode != 0)
            snprintf(errorPrefix, sizeof(errorPrefix), "Error: %i ", record.errorCode);
        print("%s %s(%sFilename: %s Line: %i)%s", text.c_str(), multiLine ? "\n" : "", errorPrefix,
              OrEmpty(record.file), record.line, multiLine ? "\n\n" : "\n");
    }
    else
    {
        ConsoleText text(message, nullptr);
        print("%s\n", text.c_str());
    }
}
} // namespace

void SetLogStackTraceTypeForAll(int stackTraceLogType)
{
    for (int& type : gStackTraceTypes)
        type = stackTraceLogType;
}

void SetLogStackTraceType(LogType logType, StackTraceLogType stackTraceLogType)
{
    // Script-given values: ignore a log type outside the table.
    if (logType < 0 || logType >= kLogStackTraceTableSize)
        return;
    gStackTraceTypes[logType] = stackTraceLogType;
}

StackTraceLogType GetLogStackTraceType(LogType logType)
{
    if (logType < 0 || logType >= kLogStackTraceTableSize)
        return kStackTraceLogNone;
    return static_cast<StackTraceLogType>(gStackTraceTypes[logType]);
}

void SetManagedStackTraceExtractor(ManagedStackTraceExtractor extractor)
{
    gManagedStackTraceExtractor = extractor;
}

void SetConsoleHook(ConsoleHook hook)
{
    gConsoleHook = hook;
}

void PrintToConsoleV(int channel, const char* format, va_list args)
{
    if (gConsoleHook != nullptr)
    {
        va_list hookArgs;
        va_copy(hookArgs, args);
        bool printAsWell = gConsoleHook(channel, format, hookArgs);
        va_end(hookArgs);
        if (!printAsWell)
            return;
    }
    FILE* stream = GetConsoleStream();
    if (stream == nullptr)
        return;
    vfprintf(stream, format, args);
    fflush(stream);
}

#define DEFINE_CONSOLE_PRINTER(name, channel)                                                                          \
    void name(const char* format, ...)                                                                                 \
    {                                                                                                                  \
        va_list args;                                                                                                  \
        va_start(args, format);                                                                                        \
        PrintToConsoleV(channel, format, args);                                                                        \
        va_end(args);                                                                                                  \
    }

DEFINE_CONSOLE_PRINTER(PrintToConsole, kConsolePlain)
DEFINE_CONSOLE_PRINTER(PrintConsoleError, kConsoleError)
DEFINE_CONSOLE_PRINTER(PrintConsoleAssert, kConsoleAssert)
DEFINE_CONSOLE_PRINTER(PrintConsoleWarning, kConsoleWarning)
DEFINE_CONSOLE_PRINTER(PrintConsoleLog, kConsoleLog)

#undef DEFINE_CONSOLE_PRINTER

void PrintConsoleLines(const char* text, int maxLineLength)
{
    if (text == nullptr)
        return;
    // -1 asks for the default; any other length below 1 would never advance.
    const size_t maxLength = maxLineLength > 0 ? static_cast<size_t>(maxLineLength) : 1023;

    char inlinePiece[1024];
    char* piece = inlinePiece;
    if (maxLength >= sizeof(inlinePiece))
    {
        piece = static_cast<char*>(
            AllocateWithLabel(maxLength + 1, 16, kMemString, kAllocateOptionReturnNullIfOutOfMemory));
        if (piece == nullptr)
            return;
    }

    const char* p = text;
    while (*p == '\r' || *p == '\n')
        ++p;
    while (*p != '\0')
    {
        size_t length = strcspn(p, "\r\n");
        bool cut = length > maxLength;
        if (cut)
            length = maxLength;
        memcpy(piece, p, length);
        piece[length] = '\0';
        PrintToConsole("%s\n", piece);
        p += length;
        if (!cut)
        {
            while (*p == '\r' || *p == '\n')
                ++p;
        }
    }

    if (piece != inlinePiece)
        FreeWithLabel(piece, kMemString);
}
