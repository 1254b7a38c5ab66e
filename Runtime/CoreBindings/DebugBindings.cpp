// The native side of "DazazEngine.DebugLogHandler", "DazazEngine.Debug",
// "DazazEngine.CrashReport" and "DazazEngine.UnhandledExceptionHandler":
// managed log entries and exceptions enter the engine log here.

#include "Runtime/CoreBindings/DebugBindings.h"

#include "Runtime/CoreBindings/BindingEntry.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/modules/IIMGUI.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/threads/Thread.h"
#include "Runtime/scripting/ScriptingExceptionLogging.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "platform/ios/CrashReporter.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/String.h"

// Passes script log entries, exceptions and crash report requests on to the engine log, the IMGUI
// module and CrashReporter. Two file-level helpers work out the mode bits and the context id, and
// the log functions pass both along. Managed strings go through a checked conversion before use,
// and a refused one has a different result by function: a dropped entry, a null or false answer,
// or an empty text. The tables at the end tie managed names to these functions, with one table and
// one group for each managed class.
int LogModeForManagedLogType(int logType)
{
    // The type picks only the first bit; kLogModeMayIgnoreLineNumber is set whatever the type. An
    // unknown type such as 7 reaches the default and gets the same bits as kLogTypeAssert, so the
    // entry is still logged.
    switch (logType)
    {
    case kLogTypeError:
        return kLogModeScriptingError | kLogModeMayIgnoreLineNumber;
    case kLogTypeAssert:
        return kLogModeScriptingAssertion | kLogModeMayIgnoreLineNumber;
    case kLogTypeWarning:
        return kLogModeScriptingWarning | kLogModeMayIgnoreLineNumber;
    case kLogTypeLog:
        return kLogModeScriptingLog | kLogModeMayIgnoreLineNumber;
    case kLogTypeException:
        return kLogModeScriptingException | kLogModeMayIgnoreLineNumber;
    default:
        return kLogModeScriptingAssertion | kLogModeMayIgnoreLineNumber;
    }
}

int LogContextInstanceID(ScriptingObjectPtr context)
{
    // Engine objects are touched only on the main thread; another thread
    // logs without its context.
    if (context == nullptr || !Thread::CurrentThreadIsMainThread())
        return 0;
    // A managed object can outlive its native one. The cached pointer is then null, and the entry
    // gets id 0 instead of a call through null.
    Object* native = GetCachedNativePtr(context);
    return native != nullptr ? native->GetInstanceID() : 0;
}

namespace DebugBindingsDetail
{
// Script log entries name the place players' logs have always shown for
// them ("(Filename: ... Line: 51)"), whatever the build's file paths are.
const char kDebugBindingsFile[] = "artifacts/generated/common/runtime/DebugBindings.gen";
const int kDebugBindingsLine = 51;

// The conversion comes first, so a refused message logs nothing and its context is not looked up.
void InternalLog(int logType, ScriptingStringPtr message, ScriptingObjectPtr context)
{
    core::string text;
    if (!ScriptingStringToCoreStringChecked(message, "Debug.Log", "message", text))
        return;
    LogMessage(text.c_str(), 0, kDebugBindingsFile, kDebugBindingsLine, LogModeForManagedLogType(logType),
               LogContextInstanceID(context));
}

// Uses the same context lookup as InternalLog, so an exception logged from a worker thread carries
// id 0.
void InternalLogException(ScriptingObjectPtr exception, ScriptingObjectPtr context)
{
    LogScriptingException(exception, LogContextInstanceID(context), nullptr);
}

// Debug lines are not drawn and there is no debugger to break into.
void DrawLine(const void*, const void*, const void*, float, bool) {}
// Empty, but still listed in kDebugCalls so that the managed names have a function to bind to. A
// script that calls them simply carries on.
void Break() {}
void DebugBreak() {}

void ClearDeveloperConsole()
{
    if (IIMGUI* module = GetIMGUIModule())
        module->ClearDeveloperConsole();
}
bool GetDeveloperConsoleVisible()
{
    // Without the IMGUI module the console counts as hidden, and the calls that clear or show it
    // do nothing.
    IIMGUI* module = GetIMGUIModule();
    return module != nullptr && module->GetDeveloperConsoleVisible();
}
void SetDeveloperConsoleVisible(bool visible)
{
    if (IIMGUI* module = GetIMGUIModule())
        module->SetDeveloperConsoleVisible(visible ? 1 : 0);
}
bool GetIsDebugBuild()
{
    const BuildSettings* settings = GetBuildSettingsPointer();
    // Until the build settings exist the answer is false, the same as for a non-debug build.
    return settings != nullptr && settings->isDebugBuild;
}

ScriptingArrayPtr GetReports()
{
    // Held by value, so the array length and the loop below work from the same list even if the
    // reports change meanwhile.
    const std::vector<std::string> names = CrashReporter::GetReports();
    // The array holds references to strings, so the element size is that of a pointer, not of the
    // text.
    ScriptingArrayPtr array =
        NewScriptingArray(ro2ded::ClassOf<System::String>(), sizeof(ScriptingStringPtr), int32_t(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        SetScriptingArrayStringElement(array, int32_t(i), NewScriptingString(names[i].c_str()));
    return array;
}

// Both failures return null, but only a report that could not be fetched prints a console line
// here. The time is written on success only, so callers should test the returned string before
// using it.
ScriptingStringPtr GetReportData(ScriptingStringPtr identifier, double* time)
{
    core::string id;
    if (!ScriptingStringToCoreStringChecked(identifier, "CrashReport.text", "identifier", id))
        return nullptr;
    // Only a report the folder lists is read (an identifier from a script
    // never names a file outside it); any other, like an unreadable one,
    // leaves the caller's time as it was.
    std::string text;
    // A local receives the time first, which keeps a failed fetch from writing through the
    // caller's pointer.
    double stamp = 0.0;
    if (!CrashReporter::GetCrashReportData(id.c_str(), text, stamp))
    {
        PrintToConsole("CrashReporter: failed to init crash report\n");
        return nullptr;
    }
    *time = stamp;
    // The length is passed along, so a zero byte inside the report does not cut the text short.
    return NewScriptingStringWithLength(text.data(), text.size());
}

bool RemoveReport(ScriptingStringPtr identifier)
{
    core::string id;
    if (!ScriptingStringToCoreStringChecked(identifier, "CrashReport.Remove", "identifier", id))
        return false;
    return CrashReporter::RemoveReport(id.c_str());
}

void NativeUnhandledExceptionHandler(ScriptingStringPtr name, ScriptingStringPtr message, ScriptingStringPtr trace)
{
    // From any other thread the call returns here: nothing is recorded and the process is not
    // stopped.
    if (!Thread::CurrentThreadIsMainThread())
        return;
    // The process stops whatever the texts hold: a refused one is recorded
    // empty, as a null one is.
    const char* const kCall = "the unhandled exception handler";
    core::string nameText;
    core::string messageText;
    core::string traceText;
    // The three results are ignored on purpose. Each text is converted separately, so one refused
    // text does not cost the record the other two.
    ScriptingStringToCoreStringChecked(name, kCall, "name", nameText);
    ScriptingStringToCoreStringChecked(message, kCall, "message", messageText);
    ScriptingStringToCoreStringChecked(trace, kCall, "stack trace", traceText);
    // Recording has to come before the trap, since nothing after the trap can be counted on to
    // run.
    CrashReporter::RecordUnhandledManagedException(nameText.c_str(), messageText.c_str(), traceText.c_str());
    CrashReporter::TrapProcess();
}

// The string is the full managed name and the function name is free to differ, as with
// Internal_Log and InternalLog. A change to a managed name or its parameters has to be made here
// too.
const ScriptingInternalCall kDebugLogHandlerCalls[] = {
    CORE_BINDING("DazazEngine.DebugLogHandler::Internal_Log", InternalLog),
    CORE_BINDING("DazazEngine.DebugLogHandler::Internal_LogException", InternalLogException),
};
const ScriptingInternalCall kDebugCalls[] = {
    CORE_BINDING("DazazEngine.Debug::INTERNAL_CALL_DrawLine", DrawLine),
    CORE_BINDING("DazazEngine.Debug::Break", Break),
    CORE_BINDING("DazazEngine.Debug::DebugBreak", DebugBreak),
    CORE_BINDING("DazazEngine.Debug::ClearDeveloperConsole", ClearDeveloperConsole),
    CORE_BINDING("DazazEngine.Debug::get_developerConsoleVisible", GetDeveloperConsoleVisible),
    CORE_BINDING("DazazEngine.Debug::set_developerConsoleVisible", SetDeveloperConsoleVisible),
    CORE_BINDING("DazazEngine.Debug::get_isDebugBuild", GetIsDebugBuild),
};
const ScriptingInternalCall kCrashReportCalls[] = {
    CORE_BINDING("DazazEngine.CrashReport::GetReports", GetReports),
    CORE_BINDING("DazazEngine.CrashReport::GetReportData", GetReportData),
    CORE_BINDING("DazazEngine.CrashReport::RemoveReport", RemoveReport),
};
const ScriptingInternalCall kUnhandledExceptionHandlerCalls[] = {
    CORE_BINDING("DazazEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler",
                 NativeUnhandledExceptionHandler),
};

// Objects at namespace scope in one source file are initialised in the order they are defined, so
// the tables stay above the groups that take them.
const InternalCallGroup kDebugLogHandlerGroup("DazazEngine.DebugLogHandler", kDebugLogHandlerCalls);
const InternalCallGroup kDebugGroup("DazazEngine.Debug", kDebugCalls);
const InternalCallGroup kCrashReportGroup("DazazEngine.CrashReport", kCrashReportCalls);
const InternalCallGroup kUnhandledExceptionHandlerGroup("DazazEngine.UnhandledExceptionHandler",
                                                        kUnhandledExceptionHandlerCalls);
} // namespace DebugBindingsDetail
