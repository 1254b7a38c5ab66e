#pragma once

#include <cstdarg>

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

// The one entry point of engine diagnostics. Texts are borrowed for the call.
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

// How much stack trace each log type carries: 0 None, 1 ScriptOnly, 2 Full.
void SetLogStackTraceTypeForAll(int stackTraceLogType);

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
