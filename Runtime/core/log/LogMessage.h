#pragma once

#include <cstdarg>

namespace core
{
template <typename TChar> class basic_string;
typedef basic_string<char> string;
} // namespace core

// Bits of a log message's mode. The logging core classifies a message into a
// log type from them (exception, error, assert, warning, log).
enum LogModeFlags : int
{
    kLogModeError = 0x1,
    kLogModeAssert = 0x2,
    kLogModeLog = 0x4,
    kLogModeFatal = 0x10,
    kLogModeAssetImportError = 0x40,
    kLogModeAssetImportWarning = 0x80,
    kLogModeScriptingError = 0x100,
    kLogModeScriptingWarning = 0x200,
    kLogModeScriptingLog = 0x400,
    kLogModeScriptCompileError = 0x800,
    kLogModeScriptCompileWarning = 0x1000,
    kLogModeStickyError = 0x2000,
    kLogModeMayIgnoreLineNumber = 0x4000,
    kLogModeReportBug = 0x8000,
    kLogModeDisplayPreviousErrorInStatusBar = 0x10000,
    kLogModeScriptingException = 0x20000,
    kLogModeDontExtractStacktrace = 0x40000,
    kLogModeShouldClearOnPlay = 0x80000,
    kLogModeGraphCompileError = 0x100000,
    kLogModeScriptingAssertion = 0x200000,
};

// The class of a message; the managed log type uses the same numbers.
enum LogType : int
{
    kLogTypeError = 0,
    kLogTypeAssert = 1,
    kLogTypeWarning = 2,
    kLogTypeLog = 3,
    kLogTypeException = 4,
};

// How much stack trace a log type carries.
enum StackTraceLogType : int
{
    kStackTraceLogNone = 0,
    kStackTraceLogScriptOnly = 1,
    kStackTraceLogFull = 2,
};

// Entries of the per-log-type stack-trace table (one more than there are log
// types; no log type selects the last one).
constexpr int kLogStackTraceTableSize = 6;

// One message on its way through the logging core. Every text is borrowed.
struct LogMessageRecord
{
    const char* message;
    const char* stackTrace;        // given to the log callbacks
    const char* consoleStackTrace; // appended to the console text
    int errorCode;                 // 0 = none
    const char* file;
    int line;
    int mode; // LogModeFlags
    int instanceID;
    int identifier;
    void* extra;
};

// The one entry point of engine diagnostics. Texts are borrowed for the call.
// Any thread may log.
void LogMessage(const char* message, int errorCode, const char* file, int line, int mode, int instanceID,
                int identifier = 0, void* extra = nullptr);

// Shorthands for the common modes, with no file and line.
inline void ErrorString(const char* message, int instanceID = 0)
{
    LogMessage(message, 0, "", 0, kLogModeError, instanceID);
}
inline void WarningString(const char* message, int instanceID = 0)
{
    LogMessage(message, 0, "", 0, kLogModeScriptingWarning, instanceID);
}
inline void LogString(const char* message, int instanceID = 0)
{
    LogMessage(message, 0, "", 0, kLogModeLog, instanceID);
}

// The log type a mode stands for.
LogType GetLogTypeFromMode(int mode);

// Fills the record's traces by its log type's stack-trace setting, then
// dispatches it.
void AttachLogStackTrace(LogMessageRecord& record);

// Delivers a record whose traces are filled: log callbacks (array 49 of the
// global callbacks), then the console. A message logged while the same thread
// is dispatching (from a log callback or the console hook) is dropped. Both
// paths pass the repeat bound (LogRepeatBound.h) first.
void DispatchLogMessage(const LogMessageRecord& record);

// Tells now what the repeat bound holds back (at quit).
void FlushLogMessageRepeats();

// For a line whose text changes with every event (a server's notice): whether
// one more line of this kind is delivered, under the bound of a repeated text;
// the count line names the kind.
bool LogRepeatAllowsKind(const char* kind, LogType logType);

// Stack-trace setting per log type: 0 None, 1 ScriptOnly, 2 Full.
void SetLogStackTraceTypeForAll(int stackTraceLogType);
void SetLogStackTraceType(LogType logType, StackTraceLogType stackTraceLogType);
StackTraceLogType GetLogStackTraceType(LogType logType);

// Fills the (empty) traces of a ScriptOnly message from the managed call
// stack; it may replace the file and the line.
typedef void (*ManagedStackTraceExtractor)(const char* message, core::string& stackTrace,
                                           core::string& consoleStackTrace, int errorCode, core::string& file,
                                           int& line, int mode, int instanceID);
void SetManagedStackTraceExtractor(ManagedStackTraceExtractor extractor);

// The console writer: channel 0 error, 1 assert, 2 warning, 3 log, 5 plain.
enum ConsoleChannel : int
{
    kConsoleError = 0,
    kConsoleAssert = 1,
    kConsoleWarning = 2,
    kConsoleLog = 3,
    kConsolePlain = 5,
};

void PrintToConsoleV(int channel, const char* format, va_list args);
void PrintToConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintConsoleError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintConsoleAssert(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintConsoleWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintConsoleLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Sees every console line before it is printed. Answering false means the
// hook handled the line and it is not printed; true prints it as well. It may
// be called from several threads at once.
typedef bool (*ConsoleHook)(int channel, const char* format, va_list args);
void SetConsoleHook(ConsoleHook hook);

// Prints a long text line by line, cutting lines longer than maxLineLength
// (1023 for -1).
void PrintConsoleLines(const char* text, int maxLineLength = -1);
