/*
 * Carries log messages, exceptions and debug lines from scripts to the engine. A Debug call picks
 * a log type and passes the message to the shared EngineLogger, which applies its enabled flag and
 * type filter and then calls its handler through LogHandlerInterface. The handler installed by
 * ClassConstructor is a DebugLogHandler, which formats the text and makes the internal call.
 * Exceptions take the same route but skip the type filter. Drawing, break and console calls do not
 * touch the logger and go straight to their internal calls.
 */
#include "managed/engine/Debug.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"

namespace DazazEngine
{
// The internal-call slots, at namespace scope so that each links its
// declaration at load, before any of them is called.
namespace DebugCalls
{
// The text names must match the engine's declarations exactly, and the C++ types must be kept in
// step by hand: the log type travels as int32_t, and the engine object as a plain System::Object
// pointer.
ro2ded::InternalCall<void(int32_t, System::String*, System::Object*)>
    Internal_Log("DazazEngine.DebugLogHandler::Internal_Log(DazazEngine.LogType,System.String,DazazEngine.Object)");
ro2ded::InternalCall<void(System::Exception*, System::Object*)>
    Internal_LogException("DazazEngine.DebugLogHandler::Internal_LogException(System.Exception,DazazEngine.Object)");
// The vectors and the colour go by address, matching the & marks in the text, while the duration
// and the flag go by value.
ro2ded::InternalCall<void(Vector3*, Vector3*, Color*, float, bool)>
    INTERNAL_CALL_DrawLine("DazazEngine.Debug::INTERNAL_CALL_DrawLine(DazazEngine.Vector3&,DazazEngine.Vector3&,"
                           "DazazEngine.Color&,System.Single,System.Boolean)");
ro2ded::InternalCall<void()> Break("DazazEngine.Debug::Break()");
ro2ded::InternalCall<void()> DebugBreak("DazazEngine.Debug::DebugBreak()");
ro2ded::InternalCall<void()> ClearDeveloperConsole("DazazEngine.Debug::ClearDeveloperConsole()");
ro2ded::InternalCall<bool()> get_developerConsoleVisible("DazazEngine.Debug::get_developerConsoleVisible()");
ro2ded::InternalCall<void(bool)>
    set_developerConsoleVisible("DazazEngine.Debug::set_developerConsoleVisible(System.Boolean)");
ro2ded::InternalCall<bool()> get_isDebugBuild("DazazEngine.Debug::get_isDebugBuild()");
} // namespace DebugCalls
// The numbers behind these names matter as well as the names: IsLogTypeAllowed compares them with
// <=, so renumbering a type changes which messages a filter lets through.
void DefineClass(ro2ded::ClassBuilder<LogType>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "LogType")
        .Value("Error", LogType::Error)
        .Value("Assert", LogType::Assert)
        .Value("Warning", LogType::Warning)
        .Value("Log", LogType::Log)
        .Value("Exception", LogType::Exception);
}

// The two slots are the whole contract between a logger and its handler. DebugLogHandler and
// EngineLogger both override them, so a new slot needs an override in each.
void LogHandlerInterface::DefineClass(ro2ded::ClassBuilder<LogHandlerInterface>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "LogHandlerInterface")
        .Interface()
        .AbstractMethod("LogFormat", LogFormatSlot)
        .AbstractMethod("LogException", LogExceptionSlot);
}

void DebugLogHandler::LogFormatImpl(int32_t logType, Object* context, System::String* format,
                                    System::ArrayOf<System::Object*>* args)
{
    // Formatting is left to this last step, so a message the logger drops is never formatted. The
    // context moves from second argument to last on the way to the engine.
    Internal_Log(logType, System::String::Format(format, args), context);
}

void DebugLogHandler::LogExceptionImpl(System::Exception* exception, Object* context)
{
    // The exception object itself is passed on; no text is made from it here.
    Internal_LogException(exception, context);
}

void DebugLogHandler::Internal_Log(int32_t logType, System::String* message, Object* context)
{
    // The qualification is needed: an unqualified Internal_Log would find this member first and
    // call itself without end.
    DebugCalls::Internal_Log(logType, message, context);
}

void DebugLogHandler::Internal_LogException(System::Exception* exception, Object* context)
{
    DebugCalls::Internal_LogException(exception, context);
}

void DebugLogHandler::DefineClass(ro2ded::ClassBuilder<DebugLogHandler>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "DebugLogHandler")
        .Implements<LogHandlerInterface>()
        .Constructor<>()
        .Override(LogHandlerInterface::LogFormatSlot, &DebugLogHandler::LogFormatImpl)
        .Override(LogHandlerInterface::LogExceptionSlot, &DebugLogHandler::LogExceptionImpl)
        .Method("Internal_Log", &DebugLogHandler::Internal_Log)
        .Method("Internal_LogException", &DebugLogHandler::Internal_LogException);
}

// The disabled flag wins over everything, exceptions included. Otherwise lower numbers pass: with
// a filter of 2, types 0, 1 and 2 are let through, and a higher one is dropped unless it is
// Exception.
bool EngineLogger::IsLogTypeAllowed(int32_t logType)
{
    if (!m_LogEnabled)
        return false;
    // Exception is tested by name first, so it passes whatever its number is and whatever the
    // filter holds.
    return logType == int32_t(LogType::Exception) || logType <= m_FilterLogType;
}

// A null message becomes the text "Null", so the callers never call ToString on a null pointer. A
// null returned by ToString itself is passed on as it is.
System::String* EngineLogger::GetString(System::Object* message)
{
    using namespace ro2ded::literals;
    return message != nullptr ? message->ToString() : "Null"_s;
}

void EngineLogger::Log(int32_t logType, System::Object* message)
{
    LogWithContext(logType, message, nullptr);
}

// The common end of the untagged calls; the forms without a context arrive here with null.
void EngineLogger::LogWithContext(int32_t logType, System::Object* message, Object* context)
{
    using namespace ro2ded::literals;
    // Tested before the array is made and before ToString runs, so a dropped message costs neither
    // and a script's ToString has no side effects then.
    if (!IsLogTypeAllowed(logType))
        return;
    System::ArrayOf<System::Object*>* args = System::ArrayOf<System::Object*>::New(1);
    args->Data()[0] = GetString(message);
    // The message is an argument to "{0}" and not the format itself, so braces in it are printed
    // and not parsed: "a{1}" comes out unchanged. A null handler raises an error here, but only
    // for a message that passed the filter.
    ro2ded::NullCheck(m_LogHandler)->LogFormat(logType, context, "{0}"_s, args);
}

// The common end of the tagged calls. Tag "Net" and message "down" give "Net: down".
void EngineLogger::LogTaggedWithContext(int32_t logType, System::String* tag, System::Object* message, Object* context)
{
    using namespace ro2ded::literals;
    if (!IsLogTypeAllowed(logType))
        return;
    System::ArrayOf<System::Object*>* args = System::ArrayOf<System::Object*>::New(2);
    // Stored as given: unlike the message, a null tag is not replaced by the text "Null".
    args->Data()[0] = tag;
    args->Data()[1] = GetString(message);
    ro2ded::NullCheck(m_LogHandler)->LogFormat(logType, context, "{0}: {1}"_s, args);
}
void EngineLogger::LogTagged(int32_t logType, System::String* tag, System::Object* message)
{
    LogTaggedWithContext(logType, tag, message, nullptr);
}
// Fixes the type to Log, so whether the message appears depends on the filter just as with an
// explicit type.
void EngineLogger::LogPlain(System::Object* message)
{
    LogWithContext(int32_t(LogType::Log), message, nullptr);
}
void EngineLogger::LogTag(System::String* tag, System::Object* message)
{
    LogTaggedWithContext(int32_t(LogType::Log), tag, message, nullptr);
}
void EngineLogger::LogTagWithContext(System::String* tag, System::Object* message, Object* context)
{
    LogTaggedWithContext(int32_t(LogType::Log), tag, message, context);
}
// The named warning and error forms take a tag; an untagged warning is sent by Log or
// LogWithContext with the type given, which is how Debug does it.
void EngineLogger::LogWarning(System::String* tag, System::Object* message)
{
    LogTaggedWithContext(int32_t(LogType::Warning), tag, message, nullptr);
}
void EngineLogger::LogWarningWithContext(System::String* tag, System::Object* message, Object* context)
{
    LogTaggedWithContext(int32_t(LogType::Warning), tag, message, context);
}
void EngineLogger::LogError(System::String* tag, System::Object* message)
{
    LogTaggedWithContext(int32_t(LogType::Error), tag, message, nullptr);
}
void EngineLogger::LogErrorWithContext(System::String* tag, System::Object* message, Object* context)
{
    LogTaggedWithContext(int32_t(LogType::Error), tag, message, context);
}
// Goes to the exception path and not through Log, so the type filter is not consulted and no text
// is built.
void EngineLogger::LogException(System::Exception* exception)
{
    LogExceptionImpl(exception, nullptr);
}

// Here the caller's string is the format, so its braces are placeholders, unlike those in a
// message given to Log.
void EngineLogger::LogFormat(int32_t logType, System::String* format, System::ArrayOf<System::Object*>* args)
{
    LogFormatImpl(logType, nullptr, format, args);
}

// Also the target of the interface's LogFormat slot, so calls made through the interface are
// filtered like direct ones. The arguments are handed on untouched; null entries are not turned
// into "Null".
void EngineLogger::LogFormatImpl(int32_t logType, Object* context, System::String* format,
                                 System::ArrayOf<System::Object*>* args)
{
    // The filter comes before the handler check, so a logger without a handler raises no error for
    // messages it would drop.
    if (IsLogTypeAllowed(logType))
        ro2ded::NullCheck(m_LogHandler)->LogFormat(logType, context, format, args);
}

void EngineLogger::LogExceptionImpl(System::Exception* exception, Object* context)
{
    // Exceptions pass the type filter; only a disabled logger drops them.
    if (m_LogEnabled)
        ro2ded::NullCheck(m_LogHandler)->LogException(exception, context);
}

// The logger implements the same interface as the handler it holds, so one logger can serve as the
// handler of another. Many C++ methods share the script name Log and are told apart by parameter
// types; their C++ names differ, so no casts are needed to take their addresses.
void EngineLogger::DefineClass(ro2ded::ClassBuilder<EngineLogger>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "EngineLogger")
        .Implements<LogHandlerInterface>()
        .Field("m_LogHandler", &EngineLogger::m_LogHandler, ro2ded::kFieldPrivate)
        .Field("m_LogEnabled", &EngineLogger::m_LogEnabled, ro2ded::kFieldPrivate)
        .Field("m_FilterLogType", &EngineLogger::m_FilterLogType, ro2ded::kFieldPrivate)
        .Constructor<LogHandlerInterface*>()
        .Override(LogHandlerInterface::LogFormatSlot, &EngineLogger::LogFormatImpl)
        .Override(LogHandlerInterface::LogExceptionSlot, &EngineLogger::LogExceptionImpl)
        .Method("get_logHandler", &EngineLogger::get_logHandler)
        .Method("set_logHandler", &EngineLogger::set_logHandler)
        .Method("get_logEnabled", &EngineLogger::get_logEnabled)
        .Method("set_logEnabled", &EngineLogger::set_logEnabled)
        .Method("get_filterLogType", &EngineLogger::get_filterLogType)
        .Method("set_filterLogType", &EngineLogger::set_filterLogType)
        .Method("IsLogTypeAllowed", &EngineLogger::IsLogTypeAllowed)
        .Method("Log", &EngineLogger::Log)
        .Method("Log", &EngineLogger::LogWithContext)
        .Method("Log", &EngineLogger::LogTagged)
        .Method("Log", &EngineLogger::LogTaggedWithContext)
        .Method("Log", &EngineLogger::LogPlain)
        .Method("Log", &EngineLogger::LogTag)
        .Method("Log", &EngineLogger::LogTagWithContext)
        .Method("LogWarning", &EngineLogger::LogWarning)
        .Method("LogWarning", &EngineLogger::LogWarningWithContext)
        .Method("LogError", &EngineLogger::LogError)
        .Method("LogError", &EngineLogger::LogErrorWithContext)
        .Method("LogFormat", &EngineLogger::LogFormat)
        .Method("LogFormat", &EngineLogger::LogFormatImpl)
        .Method("LogException", &EngineLogger::LogException)
        .Method("LogException", &EngineLogger::LogExceptionImpl);
}

// Builds the handler first, as the logger's constructor takes it, and stores the logger in the
// static field that the script's get_logger is there to expose.
void Debug::ClassConstructor()
{
    // The static_cast yields the address of the System::Object part, and the reinterpret_cast only
    // relabels that address as an interface pointer. Casting straight from DebugLogHandler would
    // skip the step that finds the object part.
    s_Logger = ro2ded::New<EngineLogger>(
        reinterpret_cast<LogHandlerInterface*>(static_cast<System::Object*>(ro2ded::New<DebugLogHandler>())));
}

namespace DebugDetail
{
// Lets Debug reach the interface slots of its own logger, using the same two casts as
// ClassConstructor. A null logger stays null.
LogHandlerInterface* AsHandler(EngineLogger* logger)
{
    return reinterpret_cast<LogHandlerInterface*>(static_cast<System::Object*>(logger));
}
} // namespace DebugDetail

// Any object will do as the message; null is logged as "Null" by GetString.
void Debug::DebugLog(System::Object* message)
{
    Logger()->Log(int32_t(LogType::Log), message);
}
void Debug::DebugLogWithContext(System::Object* message, Object* context)
{
    Logger()->LogWithContext(int32_t(LogType::Log), message, context);
}
void Debug::DebugLogFormat(System::String* format, System::ArrayOf<System::Object*>* args)
{
    Logger()->LogFormat(int32_t(LogType::Log), format, args);
}
void Debug::DebugLogFormatWithContext(Object* context, System::String* format, System::ArrayOf<System::Object*>* args)
{
    // EngineLogger's own LogFormat has no context parameter, so this goes through the interface
    // slot, which leads to LogFormatImpl and the same filter. The script's order is context first,
    // while the slot wants the type first.
    DebugDetail::AsHandler(Logger())->LogFormat(int32_t(LogType::Log), context, format, args);
}
void Debug::DebugLogError(System::Object* message)
{
    // Errors get no special treatment by the logger: the enabled flag and the filter can both drop
    // them.
    Logger()->Log(int32_t(LogType::Error), message);
}
void Debug::DebugLogErrorWithContext(System::Object* message, Object* context)
{
    Logger()->LogWithContext(int32_t(LogType::Error), message, context);
}
void Debug::DebugLogErrorFormat(System::String* format, System::ArrayOf<System::Object*>* args)
{
    Logger()->LogFormat(int32_t(LogType::Error), format, args);
}
void Debug::DebugLogErrorFormatWithContext(Object* context, System::String* format,
                                           System::ArrayOf<System::Object*>* args)
{
    // Takes the interface route for the same reason as the Log form: the context has to be carried
    // along.
    DebugDetail::AsHandler(Logger())->LogFormat(int32_t(LogType::Error), context, format, args);
}
void Debug::DebugLogWarningWithContext(System::Object* message, Object* context)
{
    Logger()->LogWithContext(int32_t(LogType::Warning), message, context);
}
void Debug::DebugLogWarningFormat(System::String* format, System::ArrayOf<System::Object*>* args)
{
    Logger()->LogFormat(int32_t(LogType::Warning), format, args);
}
void Debug::DebugLogWarningFormatWithContext(Object* context, System::String* format,
                                             System::ArrayOf<System::Object*>* args)
{
    DebugDetail::AsHandler(Logger())->LogFormat(int32_t(LogType::Warning), context, format, args);
}
void Debug::DebugLogException(System::Exception* exception)
{
    // Arrives at EngineLogger::LogExceptionImpl through the slot, so a disabled logger drops the
    // exception but a type filter does not.
    DebugDetail::AsHandler(Logger())->LogException(exception, nullptr);
}
void Debug::DebugLogExceptionWithContext(System::Exception* exception, Object* context)
{
    DebugDetail::AsHandler(Logger())->LogException(exception, context);
}

void Debug::INTERNAL_CALL_DrawLine(Vector3* start, Vector3* end, Color* color, float duration, bool depthTest)
{
    DebugCalls::INTERNAL_CALL_DrawLine(start, end, color, duration, depthTest);
}
// Every line and ray form ends here. The values are taken by copy and their addresses passed on,
// so the pointers hold until the engine call returns and the callers' own values cannot be changed
// through them.
void Debug::DebugDrawLineTimed(Vector3 start, Vector3 end, Color color, float duration, bool depthTest)
{
    INTERNAL_CALL_DrawLine(&start, &end, &color, duration, depthTest);
}
// Supplies the defaults for scripts that give only the points: opaque white, duration 0 and depth
// testing on.
void Debug::DebugDrawLineWhite(Vector3 start, Vector3 end)
{
    DebugDrawLineTimed(start, end, Color{1.0f, 1.0f, 1.0f, 1.0f}, 0.0f, true);
}
void Debug::DebugDrawLine(Vector3 start, Vector3 end, Color color)
{
    DebugDrawLineTimed(start, end, color, 0.0f, true);
}
// Depth testing stays on; turning it off takes the full form with all five arguments.
void Debug::DebugDrawLineDuration(Vector3 start, Vector3 end, Color color, float duration)
{
    DebugDrawLineTimed(start, end, color, duration, true);
}
// The direction is used at its full length and is not normalised, so it sets how long the ray is.
// From (1, 2, 3) with direction (0, 5, 0) the line ends at (1, 7, 3); a zero direction gives two
// equal ends.
void Debug::DebugDrawRay(Vector3 start, Vector3 direction, Color color, float duration, bool depthTest)
{
    DebugDrawLineTimed(start, Vector3{start.x + direction.x, start.y + direction.y, start.z + direction.z}, color,
                       duration, depthTest);
}
// Goes through DebugDrawRay and not straight to the line call, so the end point is worked out in
// one place.
void Debug::DebugDrawRayWhite(Vector3 start, Vector3 direction)
{
    DebugDrawRay(start, direction, Color{1.0f, 1.0f, 1.0f, 1.0f}, 0.0f, true);
}
void Debug::DebugDrawRayColor(Vector3 start, Vector3 direction, Color color)
{
    DebugDrawRay(start, direction, color, 0.0f, true);
}
void Debug::DebugDrawRayDuration(Vector3 start, Vector3 direction, Color color, float duration)
{
    DebugDrawRay(start, direction, color, duration, true);
}

void Debug::Break()
{
    // Must name DebugCalls, because Break alone would mean this member and recurse. The same holds
    // for the console and build calls below, whose slots share their members' names.
    DebugCalls::Break();
}
void Debug::DebugBreak()
{
    DebugCalls::DebugBreak();
}
void Debug::ClearDeveloperConsole()
{
    DebugCalls::ClearDeveloperConsole();
}
bool Debug::get_developerConsoleVisible()
{
    return DebugCalls::get_developerConsoleVisible();
}
void Debug::set_developerConsoleVisible(bool visible)
{
    DebugCalls::set_developerConsoleVisible(visible);
}
bool Debug::get_isDebugBuild()
{
    return DebugCalls::get_isDebugBuild();
}

// The four DrawLine and four DrawRay entries give scripts the effect of default arguments, each
// shorter one filling in what it leaves out. A new overload needs both its method and an entry
// here, with a parameter list that no entry of the same script name already has.
void Debug::DefineClass(ro2ded::ClassBuilder<Debug>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Debug")
        .Sealed()
        .StaticField("s_Logger", &Debug::s_Logger, ro2ded::kFieldPrivate)
        .Method("get_logger", &Debug::DebugGetLogger)
        .Method("Log", &Debug::DebugLog)
        .Method("Log", &Debug::DebugLogWithContext)
        .Method("LogFormat", &Debug::DebugLogFormat)
        .Method("LogFormat", &Debug::DebugLogFormatWithContext)
        .Method("LogError", &Debug::DebugLogError)
        .Method("LogError", &Debug::DebugLogErrorWithContext)
        .Method("LogErrorFormat", &Debug::DebugLogErrorFormat)
        .Method("LogErrorFormat", &Debug::DebugLogErrorFormatWithContext)
        .Method("LogWarning", &Debug::DebugLogWarningWithContext)
        .Method("LogWarningFormat", &Debug::DebugLogWarningFormat)
        .Method("LogWarningFormat", &Debug::DebugLogWarningFormatWithContext)
        .Method("LogException", &Debug::DebugLogException)
        .Method("LogException", &Debug::DebugLogExceptionWithContext)
        .Method("DrawLine", &Debug::DebugDrawLineWhite)
        .Method("DrawLine", &Debug::DebugDrawLine)
        .Method("DrawLine", &Debug::DebugDrawLineDuration)
        .Method("DrawLine", &Debug::DebugDrawLineTimed)
        .Method("DrawRay", &Debug::DebugDrawRayWhite)
        .Method("DrawRay", &Debug::DebugDrawRayColor)
        .Method("DrawRay", &Debug::DebugDrawRayDuration)
        .Method("DrawRay", &Debug::DebugDrawRay)
        .Method("Break", &Debug::Break)
        .Method("DebugBreak", &Debug::DebugBreak)
        .Method("ClearDeveloperConsole", &Debug::ClearDeveloperConsole)
        .Method("get_developerConsoleVisible", &Debug::get_developerConsoleVisible)
        .Method("set_developerConsoleVisible", &Debug::set_developerConsoleVisible)
        .Method("get_isDebugBuild", &Debug::get_isDebugBuild);
}
} // namespace DazazEngine
