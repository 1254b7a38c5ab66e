#include "Runtime/core/log/LogMessage.h"

#include <cstdio>

// Minimal bodies: one console line per message. The full logging core
// (classification, stack traces, callbacks, console hook) replaces them.
void LogMessage(const char* message, int errorCode, const char* file, int line, int mode, int instanceID,
                int identifier, void* extra)
{
    PrintToConsole("%s\n", message ? message : "");
}

void PrintToConsoleV(int channel, const char* format, va_list args)
{
    vfprintf(stdout, format, args);
    fflush(stdout);
}

void PrintToConsole(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintToConsoleV(kConsolePlain, format, args);
    va_end(args);
}

void SetLogStackTraceTypeForAll(int)
{
}
