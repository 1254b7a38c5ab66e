#pragma once

#include "Runtime/core/strings/CoreString.h"
#include "Runtime/scripting/ScriptingTypes.h"

// Logging of managed exceptions with their managed stack traces, and the log
// system's hook that gives every message the managed call stack.

// What is logged of a managed exception.
struct ScriptingExceptionStrings
{
    core::string message;
    core::string processedStackTrace;
    core::string stackTrace;
    int errorNumber = 0;
    core::string file;
    int line = -1;
};

// Logs one exception entry (mode scripting exception | scripting error) with
// the exception's message (after prefix, when given) and stack traces.
void LogScriptingException(ScriptingObjectPtr exception, int contextInstanceID, const char* prefix);

// The message and stack traces of an exception, through the engine
// assembly's StackTraceUtility. A failure there is logged and leaves the
// strings empty.
void ExtractExceptionStrings(ScriptingObjectPtr exception, ScriptingExceptionStrings& strings);

// The managed post-processing of a stack trace; output is left as it is when
// the managed side is missing or fails.
void PostprocessStackTrace(const char* rawStackTrace, core::string& output);

// The log system's managed stack-trace hook (SetManagedStackTraceExtractor):
// stackTrace receives the processed trace, consoleStackTrace the raw one.
void ManagedStackTraceLogHook(const char* message, core::string& stackTrace, core::string& consoleStackTrace,
                              int errorCode, core::string& file, int& line, int mode, int instanceID);
// Installs the hook; the scripting runtime's clean-up removes it.
void InstallManagedStackTraceLogHook();
