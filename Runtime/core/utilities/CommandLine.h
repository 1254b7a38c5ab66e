#pragma once

#include <vector>

#include "Runtime/core/strings/CoreString.h"

// The process arguments and the option queries over them. Options are written
// with one leading dash ("-batchmode") and matched ignoring ASCII case; names
// are given without the dash. The arguments are copied when stored, so the
// caller's array need not outlive the call.

// Stores the arguments and reads "batchmode", "runTests"/"runEditorTests",
// "automated" and "stackTraceLogType" ("None", "ScriptOnly", "Full"). Runs
// once, on the main thread, before any other thread exists.
void InitCommandLine(int argc, const char* const* argv);

// True when some argument, argv[0] included, is "-" followed by name.
bool HasCommandLineOption(const char* name);
// The arguments after the first one matching "-" + name, up to the next
// argument that begins with '-' and is longer than one character.
std::vector<core::string> GetCommandLineOptionValues(const char* name);
// The first of those values, or an empty string.
core::string GetCommandLineOptionValue(const char* name);

bool IsBatchMode();
void SetBatchMode(bool batchMode);
// True when neither batch mode, an automated run nor a test run is set.
bool IsInteractiveRun();

// The in-process text of the system copy buffer.
core::string GetSystemCopyBuffer();
void SetSystemCopyBuffer(const core::string& text);
