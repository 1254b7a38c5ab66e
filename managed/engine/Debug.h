/*
 * Carries a script's log call down a chain: Debug's statics fetch the shared EngineLogger, and the
 * logger holds a LogHandlerInterface that is reached through virtual slots, not C++ virtual
 * functions. The logger is the state behind the Debug calls; it exists once Debug's class
 * constructor has run, so code reaches it through Logger() or DebugGetLogger() instead of reading
 * s_Logger. Log types travel as plain int32_t values along the way. Debug also declares line and
 * ray drawing, break and developer console calls, which have no logger in their signatures.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Color.h"
#include "managed/engine/Object.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"

// Managed logging: Debug's static members call the default logger, which
// filters by log type and hands each entry, as a format and its arguments,
// to its handler; the default handler, DebugLogHandler, formats the text and
// passes it to the engine log.
namespace DazazEngine
{
// Log types as scripts pass them.
enum class LogType : int32_t
{
    // The numbers are written out because callers, slots and engine calls exchange them as
    // int32_t. Reordering the names without keeping the numbers would change what a caller's 2
    // means.
    Error = 0,
    Assert = 1,
    Warning = 2,
    Log = 3,
    Exception = 4,
};
// An enum cannot hold a static member, so its class definition is a free function. It must stay in
// this namespace, where argument-dependent lookup finds it through ClassBuilder<LogType>.
void DefineClass(ro2ded::ClassBuilder<LogType>& c);

// The handler contract: format-log, then log-exception.
struct LogHandlerInterface : System::Object
{
    // One slot per contract method, shared by the whole program; the handler object is passed as
    // the first argument of a call so that the slot can pick the implementation.
    static inline ro2ded::VirtualSlot<void(int32_t, Object*, System::String*, System::ArrayOf<System::Object*>*)>
        LogFormatSlot;
    static inline ro2ded::VirtualSlot<void(System::Exception*, Object*)> LogExceptionSlot;
    void LogFormat(int32_t logType, Object* context, System::String* format, System::ArrayOf<System::Object*>* args)
    {
        LogFormatSlot(this, logType, context, format, args);
    }
    void LogException(System::Exception* exception, Object* context) { LogExceptionSlot(this, exception, context); }
    static void DefineClass(ro2ded::ClassBuilder<LogHandlerInterface>& c);
};

// The engine's handler: composite formatting, then the engine log.
struct DebugLogHandler : System::Object
{
    // The parameter list repeats that of LogFormatSlot, as does EngineLogger's own LogFormatImpl;
    // a change to one signature has to be made in the three places together.
    void LogFormatImpl(int32_t logType, Object* context, System::String* format,
                       System::ArrayOf<System::Object*>* args);
    void LogExceptionImpl(System::Exception* exception, Object* context);
    // Takes one finished message instead of a format and arguments, and puts the context last,
    // where LogFormatImpl has it second.
    static void Internal_Log(int32_t logType, System::String* message, Object* context);
    static void Internal_LogException(System::Exception* exception, Object* context);
    static void DefineClass(ro2ded::ClassBuilder<DebugLogHandler>& c);
};

// The logger: enabled flag, type filter (exceptions always pass) and a
// replaceable handler.
struct EngineLogger : System::Object
{
    // Typed as the interface, so that calls go through its slots. DebugLogHandler and EngineLogger
    // do not derive from LogHandlerInterface in C++, so a pointer to either does not convert to
    // this type implicitly.
    LogHandlerInterface* m_LogHandler = nullptr;
    bool m_LogEnabled = true;
    // Starts at Log, which is 3, while Exception is 4. A plain numeric test of type against filter
    // would refuse exceptions at this default (4 <= 3 is false), so they need a rule of their own.
    int32_t m_FilterLogType = int32_t(LogType::Log);

    // Sets only the handler; a new logger therefore starts enabled and with the filter at Log.
    explicit EngineLogger(LogHandlerInterface* handler) : m_LogHandler(handler) {}

    LogHandlerInterface* get_logHandler() { return m_LogHandler; }
    // Stores the pointer as given, null included; the check, where one is needed, belongs to the
    // code that uses the handler.
    void set_logHandler(LogHandlerInterface* handler) { m_LogHandler = handler; }
    bool get_logEnabled() { return m_LogEnabled; }
    void set_logEnabled(bool enabled) { m_LogEnabled = enabled; }
    int32_t get_filterLogType() { return m_FilterLogType; }
    void set_filterLogType(int32_t type) { m_FilterLogType = type; }

    bool IsLogTypeAllowed(int32_t logType);
    // The message is a managed object, not a string; GetString is what turns it into text. The
    // variants have distinct C++ names instead of being overloads.
    void Log(int32_t logType, System::Object* message);
    void LogWithContext(int32_t logType, System::Object* message, Object* context);
    void LogTagged(int32_t logType, System::String* tag, System::Object* message);
    void LogTaggedWithContext(int32_t logType, System::String* tag, System::Object* message, Object* context);
    void LogPlain(System::Object* message);
    void LogTag(System::String* tag, System::Object* message);
    void LogTagWithContext(System::String* tag, System::Object* message, Object* context);
    void LogWarning(System::String* tag, System::Object* message);
    void LogWarningWithContext(System::String* tag, System::Object* message, Object* context);
    void LogError(System::String* tag, System::Object* message);
    void LogErrorWithContext(System::String* tag, System::Object* message, Object* context);
    // The short form without a context; LogFormatImpl below is the form that matches the handler
    // slot.
    void LogFormat(int32_t logType, System::String* format, System::ArrayOf<System::Object*>* args);
    void LogException(System::Exception* exception);
    // The handler contract, filtered.
    void LogFormatImpl(int32_t logType, Object* context, System::String* format,
                       System::ArrayOf<System::Object*>* args);
    void LogExceptionImpl(System::Exception* exception, Object* context);

    // The text of a message object; a fixed text for null.
    static System::String* GetString(System::Object* message);
    static void DefineClass(ro2ded::ClassBuilder<EngineLogger>& c);
};

struct Debug : System::Object
{
    // Null until the class constructor has run, and possibly again later, since scripts can clear
    // it.
    static inline EngineLogger* s_Logger = nullptr;
    // Remembers whether ClassConstructor has run; both accessors pass this same state, so
    // whichever is called first triggers the construction.
    static inline ro2ded::ClassConstructorState s_ClassConstructor;
    static void ClassConstructor();
    static EngineLogger* Logger()
    {
        // Has to come before the read: s_Logger starts as null, so without this step the first log
        // call of a run would fail the null check below.
        ro2ded::EnsureClassConstructed(s_ClassConstructor, &ClassConstructor);
        return ro2ded::NullCheck(s_Logger);
    }
    // The logger as scripts get it (null when a script cleared it).
    static EngineLogger* DebugGetLogger()
    {
        ro2ded::EnsureClassConstructed(s_ClassConstructor, &ClassConstructor);
        // Returned without the null check that Logger() makes, so a cleared logger reaches the
        // script as null instead of raising.
        return s_Logger;
    }

    static void DebugLog(System::Object* message);
    static void DebugLogWithContext(System::Object* message, Object* context);
    static void DebugLogFormat(System::String* format, System::ArrayOf<System::Object*>* args);
    static void DebugLogFormatWithContext(Object* context, System::String* format,
                                          System::ArrayOf<System::Object*>* args);
    static void DebugLogError(System::Object* message);
    static void DebugLogErrorWithContext(System::Object* message, Object* context);
    static void DebugLogErrorFormat(System::String* format, System::ArrayOf<System::Object*>* args);
    static void DebugLogErrorFormatWithContext(Object* context, System::String* format,
                                               System::ArrayOf<System::Object*>* args);
    static void DebugLogWarningWithContext(System::Object* message, Object* context);
    static void DebugLogWarningFormat(System::String* format, System::ArrayOf<System::Object*>* args);
    static void DebugLogWarningFormatWithContext(Object* context, System::String* format,
                                                 System::ArrayOf<System::Object*>* args);
    static void DebugLogException(System::Exception* exception);
    static void DebugLogExceptionWithContext(System::Exception* exception, Object* context);

    static void DebugDrawLineWhite(Vector3 start, Vector3 end);
    static void DebugDrawLine(Vector3 start, Vector3 end, Color color);
    static void DebugDrawLineDuration(Vector3 start, Vector3 end, Color color, float duration);
    static void DebugDrawLineTimed(Vector3 start, Vector3 end, Color color, float duration, bool depthTest);
    static void DebugDrawRay(Vector3 start, Vector3 direction, Color color, float duration, bool depthTest);
    static void DebugDrawRayWhite(Vector3 start, Vector3 direction);
    static void DebugDrawRayColor(Vector3 start, Vector3 direction, Color color);
    static void DebugDrawRayDuration(Vector3 start, Vector3 direction, Color color, float duration);
    // The vectors and the color go by pointer, the duration and the depth flag by value, unlike
    // the script-side forms above, which take the structs by value.
    static void INTERNAL_CALL_DrawLine(Vector3* start, Vector3* end, Color* color, float duration, bool depthTest);

    static void Break();
    static void DebugBreak();
    static void ClearDeveloperConsole();
    static bool get_developerConsoleVisible();
    static void set_developerConsoleVisible(bool visible);
    static bool get_isDebugBuild();

    static void DefineClass(ro2ded::ClassBuilder<Debug>& c);
};
} // namespace DazazEngine
