#pragma once

#include "Runtime/scripting/ScriptingTypes.h"

// The log mode bits of a managed log type (0..4); any other type logs as an
// assertion.
int LogModeForManagedLogType(int logType);
// The context's instance id for a log entry: 0 for null, for a destroyed
// object and on any thread but the main thread.
int LogContextInstanceID(ScriptingObjectPtr context);
