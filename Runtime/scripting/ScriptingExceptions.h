#pragma once

#include "Runtime/scripting/ScriptingTypes.h"

// Managed exceptions raised by internal calls. None of these returns: each
// unwinds to the nearest managed handler. Messages are formatted with
// vsnprintf into a 5,120-byte buffer (longer ones are cut). Internal calls
// check their arguments before they change anything.

[[noreturn]] void RaiseManagedExceptionByName(const char* namespaze, const char* className, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
[[noreturn]] void RaiseNullException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseIndexOutOfRangeException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseInvalidOperationException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// DazazEngine.DazazException, from the engine assembly (the first assembly of
// the scripting manager).
[[noreturn]] void RaiseDazazException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// System.ArgumentNullException for the named parameter.
[[noreturn]] void RaiseArgumentNullException(const char* parameterName);
// System.NullReferenceException with an empty message (the object is not used).
[[noreturn]] void RaiseNullReferenceException(ScriptingObjectPtr managed);

// The pointer when it is not null, else NullReferenceException "(null)".
ScriptingArrayPtr ScriptingNullCheck(ScriptingArrayPtr array);
ScriptingObjectPtr ScriptingNullCheck(ScriptingObjectPtr object);
ScriptingClassPtr ScriptingNullCheck(ScriptingClassPtr type);
