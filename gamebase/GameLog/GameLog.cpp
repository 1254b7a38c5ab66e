#include "gamebase/GameLog/GameLog.h"

#include <string>

#include "Runtime/core/log/LogMessage.h"
#include "platform/ro2ded/System/Exception.h"

namespace gamelog_detail
{
const char kNullText[] = "Null";
const char kDefaultTag[] = "Game";
const char kTagOpen[] = "[";
const char kTagSeparator[] = "] ";
const char kTagClose[] = "";
const char kPrefixFormat[] = "[{0}] ";
const char kPrefixArgument[] = "GameLog";
const char kDebugErrorFormat[] = "DebugError: {0}";
const char kDebugErrorAltFormat[] = "DebugErrorAlt: {0}";
const char kDebugErrorForcedFormat[] = "DebugErrorForced: {0}";

int ModeOfLogType(LogType type)
{
    switch (type)
    {
    case kLogTypeError:
        return kLogModeScriptingError;
    case kLogTypeWarning:
        return kLogModeScriptingWarning;
    case kLogTypeException:
        return kLogModeScriptingException;
    default:
        return kLogModeScriptingLog;
    }
}

// The engine's managed log call: the text with its log type. The context
// object only selects the object in the editor, which this player lacks.
void WriteLog(LogType type, System::String* text, System::Object*)
{
    std::string utf8 = text ? text->ToUtf8() : std::string();
    LogMessage(utf8.c_str(), 0, "", 0, ModeOfLogType(type), 0);
}

System::String* Formatted(const char* format, System::String* argument)
{
    return System::String::Format(System::String::New(format), argument);
}

void LogTaggedText(System::Object* message, System::String* tag, System::Object* context)
{
    if (GameLog::PlainLogSuppressed())
        return;
    System::String* text = GameLog::MessageText(message);
    if (!System::String::IsNullOrEmpty(tag))
    {
        text = System::String::Concat(System::String::New(kTagOpen), tag, System::String::New(kTagSeparator), text);
        text = System::String::Concat(text, System::String::New(kTagClose));
    }
    WriteLog(kLogTypeLog, text, context);
}

void LogPrefixedText(System::Object* message, System::Object* context)
{
    System::String* prefix = Formatted(kPrefixFormat, System::String::New(kPrefixArgument));
    System::String* text = message ? System::String::Concat(prefix, message->ToString()) : prefix;
    WriteLog(kLogTypeLog, text, context);
}
} // namespace gamelog_detail

System::String* GameLog::MessageText(System::Object* message)
{
    if (!message)
        return System::String::New(gamelog_detail::kNullText);
    System::String* text = message->ToString();
    return text ? text : System::String::New(gamelog_detail::kNullText);
}

void GameLog::Log(System::Object* message)
{
    if (PlainLogSuppressed())
        return;
    gamelog_detail::WriteLog(kLogTypeLog, MessageText(message), nullptr);
}

void GameLog::LogError(System::Object* message)
{
    gamelog_detail::WriteLog(kLogTypeError, MessageText(message), nullptr);
}

void GameLog::LogErrorWithContext(System::Object* message, System::Object* context)
{
    gamelog_detail::WriteLog(kLogTypeError, MessageText(message), context);
}

void GameLog::LogWarning(System::Object* message)
{
    gamelog_detail::WriteLog(kLogTypeWarning, MessageText(message), nullptr);
}

void GameLog::LogWarningWithContext(System::Object* message, System::Object* context)
{
    gamelog_detail::WriteLog(kLogTypeWarning, MessageText(message), context);
}

void GameLog::LogTagged(System::Object* message, System::String* tag)
{
    gamelog_detail::LogTaggedText(message, tag, nullptr);
}

void GameLog::LogTaggedWithContext(System::Object* message, System::String* tag, System::Object* context)
{
    gamelog_detail::LogTaggedText(message, tag, context);
}

void GameLog::LogDefaultTag(System::Object* message)
{
    gamelog_detail::LogTaggedText(message, System::String::New(gamelog_detail::kDefaultTag), nullptr);
}

void GameLog::LogPrefixed(System::Object* message)
{
    gamelog_detail::LogPrefixedText(message, nullptr);
}

void GameLog::LogPrefixedWithContext(System::Object* message, System::Object* context)
{
    gamelog_detail::LogPrefixedText(message, context);
}

void GameLog::LogException(System::Exception* exception)
{
    gamelog_detail::WriteLog(kLogTypeException, MessageText(exception), nullptr);
}

void GameLog::LogExceptionWithContext(System::Exception* exception, System::Object* context)
{
    gamelog_detail::WriteLog(kLogTypeException, MessageText(exception), context);
}

void GameLog::DebugError(System::String* text)
{
    if (debugErrors)
        gamelog_detail::WriteLog(kLogTypeError, gamelog_detail::Formatted(gamelog_detail::kDebugErrorFormat, text),
                                 nullptr);
}

void GameLog::DebugErrorAlt(System::String* text)
{
    if (debugErrors)
        gamelog_detail::WriteLog(kLogTypeError, gamelog_detail::Formatted(gamelog_detail::kDebugErrorAltFormat, text),
                                 nullptr);
}

void GameLog::DebugErrorForced(System::String* text, bool force)
{
    if (debugErrors || force)
        gamelog_detail::WriteLog(kLogTypeError,
                                 gamelog_detail::Formatted(gamelog_detail::kDebugErrorForcedFormat, text), nullptr);
}

// Only the Windows desktop player filters its log here; this player never is
// one, so the filter stays as it is.
void GameLog::SetDesktopLogFilter(bool) {}
