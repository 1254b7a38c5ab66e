/*
 * Turns managed exceptions into log entries and gives ordinary log messages their managed call
 * stack. LogScriptingException takes its texts from ExtractExceptionStrings, which asks a managed
 * helper and passes the raw trace through PostprocessStackTrace; the log hook sends the current
 * call stack through the same post-processing. The managed calls made here collect a raise in a
 * local slot and do not log it as an exception, because that would lead back into this code. A
 * static registration arranges for the hook to be installed at the scripting manager's awake.
 */
#include "Runtime/scripting/ScriptingExceptionLogging.h"

#include <atomic>
#include <string>

#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ManagedInvocation.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/Threads.h"

namespace
{
const char kNoFileAvailable[] = "currently not available on ro2ded";

ScriptingStringPtr AsManagedString(Ro2DedObject* object)
{
    // The cast below is valid only for an object whose class carries the string flag; null or an
    // object of another class counts as no string.
    if (object == nullptr || (object->klass->flags & ro2ded::kClassString) == 0)
        return nullptr;
    return reinterpret_cast<ScriptingStringPtr>(object);
}

// Set by the first PostprocessStackTrace call that finds the SetProjectFolder method; shared by
// all threads that log.
std::atomic<bool> gProjectFolderSet{false};

void InstallHookOnAwake()
{
    InstallManagedStackTraceLogHook();
}

void RegisterAwakeHook(void*)
{
    GetGlobalCallbacks().scriptingManagerAwake.Register(&InstallHookOnAwake);
}

void UnregisterAwakeHook(void*)
{
    GetGlobalCallbacks().scriptingManagerAwake.Unregister(&InstallHookOnAwake);
}

// Constructing this static hands both functions to the init and clean-up registry, so the awake
// listener is added and removed without an explicit call. Both must name the same callback, or the
// removal would not find it.
InitCleanupRegistration gLogHookRegistration(&RegisterAwakeHook, &UnregisterAwakeHook);
} // namespace

void ExtractExceptionStrings(ScriptingObjectPtr exception, ScriptingExceptionStrings& strings)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    ScriptingStringPtr message = nullptr;
    ScriptingStringPtr stackTrace = nullptr;
    if (!core.stackTraceUtility_ExtractStringFromExceptionInternal.IsNull())
    {
        ManagedInvocation invocation(core.stackTraceUtility_ExtractStringFromExceptionInternal);
        // With logging on, Invoke would log a raise itself, and that entry would need this same
        // extraction again.
        invocation.logExceptions = 0;
        invocation.AddObject(exception);
        // The managed method writes both locals through these addresses, so they must live until
        // Invoke returns. The order of the Add calls is the order of the managed parameters.
        invocation.AddOutPointer(&message);
        invocation.AddOutPointer(&stackTrace);
        ScriptingObjectPtr raised = nullptr;
        invocation.Invoke(&raised);
        if (raised != nullptr)
        {
            // Only the class name of the second exception is reported, as extracting its text
            // would use the helper that just failed. The early return leaves strings as the caller
            // passed it, so LogScriptingException still sends an entry, with just the prefix as
            // its message.
            RuntimeClass* klass = ro2ded::GetObjectClass(static_cast<Ro2DedObject*>(raised));
            core::string text("Couldn't extract exception string from exception (another exception of class '");
            text += klass->name;
            text += "' was thrown while processing the stack trace)";
            ErrorString(text.c_str());
            return;
        }
        strings.message = ScriptingStringToCoreString(message);
        strings.stackTrace = ScriptingStringToCoreString(stackTrace);
    }
    else if (exception != nullptr)
    {
        // Without the engine assembly's helper the runtime's own text keeps
        // the entry readable.
        std::string text = ro2ded::ExceptionToString(static_cast<Ro2DedObject*>(exception));
        strings.message.assign(text.data(), text.size());
    }
    // Preset to the raw trace, because PostprocessStackTrace does not touch its output when it
    // cannot do its work.
    strings.processedStackTrace = strings.stackTrace;
    PostprocessStackTrace(strings.stackTrace.c_str(), strings.processedStackTrace);
    strings.errorNumber = 0;
    strings.file = kNoFileAvailable;
    strings.line = -1;
}

void LogScriptingException(ScriptingObjectPtr exception, int contextInstanceID, const char* prefix)
{
    ScriptingExceptionStrings strings;
    ExtractExceptionStrings(exception, strings);
    core::string message;
    if (prefix != nullptr)
        message = prefix;
    message += strings.message;

    LogMessageRecord record = {};
    // The record holds bare pointers into message and strings; both locals outlive the dispatch
    // below.
    record.message = message.c_str();
    record.stackTrace = strings.processedStackTrace.c_str();
    record.consoleStackTrace = strings.stackTrace.c_str();
    record.errorCode = 0;
    record.file = kNoFileAvailable;
    record.line = -1;
    record.mode = kLogModeScriptingException | kLogModeScriptingError;
    record.instanceID = contextInstanceID;
    DispatchLogMessage(record);
}

void PostprocessStackTrace(const char* rawStackTrace, core::string& output)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    // The null test comes first so that a call made before the method is known does not use up the
    // flag. After that, exchange returns false to exactly one caller, even when several threads
    // log at once.
    if (!core.stackTraceUtility_SetProjectFolder.IsNull() && !gProjectFolderSet.exchange(true))
    {
        ManagedInvocation invocation(core.stackTraceUtility_SetProjectFolder);
        invocation.logExceptions = 0;
        invocation.AddString("RO2DEDTOBEIMPLEMENTED");
        // Result and exception are both dropped, and the flag stays set, so a failed call is not
        // repeated.
        ScriptingObjectPtr ignored = nullptr;
        invocation.Invoke(&ignored);
    }
    if (core.stackTraceUtility_PostprocessStacktrace.IsNull())
        return;
    ManagedInvocation invocation(core.stackTraceUtility_PostprocessStacktrace);
    invocation.logExceptions = 0;
    invocation.AddString(rawStackTrace);
    invocation.AddBool(true);
    ScriptingObjectPtr raised = nullptr;
    ScriptingStringPtr result = invocation.InvokeString(&raised);
    if (raised != nullptr)
    {
        // Goes straight to the console: an ordinary log message could come back here through the
        // stack-trace hook.
        PrintToConsole("Failed to postprocess stacktrace\n");
        return;
    }
    // A log line never raises: without memory the trace stays unprocessed.
    TryScriptingStringToCoreString(result, output);
}

void ManagedStackTraceLogHook(const char*, core::string& stackTrace, core::string& consoleStackTrace, int,
                              core::string& file, int& line, int mode, int)
{
    // A thread that is not attached to the runtime cannot run managed code. This and the other
    // early returns leave both traces as the caller passed them.
    if ((mode & kLogModeDontExtractStacktrace) != 0 || !ro2ded::IsCurrentThreadAttached())
        return;
    ScriptingClassPtr klass = FindScriptingClass("DazazEngine.dll", "DazazEngine", "StackTraceUtility");
    if (klass == nullptr)
        return;
    ScriptingMethodPtr method = FindScriptingMethodByName(klass, "ExtractStackTrace", 0);
    if (method.IsNull())
        return;
    Ro2DedObject* raised = nullptr;
    // The method is static and was looked up with 0 parameters, hence neither a target nor
    // arguments.
    Ro2DedObject* result = ro2ded::RuntimeInvoke(method.method, nullptr, nullptr, &raised);
    if (raised != nullptr)
    {
        PrintToConsole("Failed to extract ro2ded stacktrace from Log message\n");
        return;
    }
    // A log line never raises, also when it reports running out of memory:
    // without memory for its trace it has none.
    core::string text(kMemString);
    if (!TryScriptingStringToCoreString(AsManagedString(result), text))
        return;
    if (!text.empty())
    {
        if ((mode & kLogModeMayIgnoreLineNumber) == 0)
        {
            // Concatenated, not formatted: stack traces may exceed the
            // formatter's limit.
            text += "\n[";
            text += file;
            text += " line ";
            text += IntToString(line);
            text += "]";
        }
        // The raw text goes in first and stays there if post-processing is missing or fails.
        stackTrace = text;
        PostprocessStackTrace(text.c_str(), stackTrace);
    }
    else
        stackTrace = text;
    // The console gets the unprocessed text, including the bracketed line added above.
    consoleStackTrace = text;
}

void InstallManagedStackTraceLogHook()
{
    SetManagedStackTraceExtractor(&ManagedStackTraceLogHook);
}
