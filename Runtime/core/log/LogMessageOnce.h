#pragma once

#include "Runtime/core/strings/CoreString.h"

// Logs a message only the first time its (text, mode, object) combination is
// seen, until ClearLogMessageOnceSet forgets them (after every scene load).
// Before the remembered set exists or after the runtime clean-up every call
// logs. Main thread only.
void LogMessageOnce(const char* text, int mode, int instanceID = 0);

// The same, remembered under key rather than under the text: for a line that
// also says where it was met (file and line), said once per mistake wherever
// it recurs.
void LogMessageOnceUnderKey(const char* key, const char* text, int mode, int instanceID = 0, const char* file = "",
                            int line = 0);

// Forgets every remembered message.
void ClearLogMessageOnceSet();

// One remembered message. Ordered by instance id, then mode (both signed),
// then text bytes as unsigned values, a proper prefix before the longer text.
struct LogMessageOnceKey
{
    core::string text;
    int mode;
    int instanceID;
};

bool operator<(const LogMessageOnceKey& a, const LogMessageOnceKey& b);
