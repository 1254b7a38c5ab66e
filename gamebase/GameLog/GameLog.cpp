/*
 * Forwards the game's log calls to DazazEngine::Debug, adding a tag, a prefix or a diagnostic
 * label on the way. Log and the tagged forms ask PlainLogSuppressed before they make any text; the
 * prefixed forms, warnings, errors and exceptions do not ask it. The DebugError family depends on
 * the separate debugErrors switch. The switches are static fields read during the call, so a
 * change takes effect from the next call on.
 */
#include "gamebase/GameLog/GameLog.h"

#include <string>

#include "managed/engine/Debug.h"
#include "managed/engine/Object.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"

namespace gamelog_detail
{
// Logged for a null message and also for a message whose ToString returns null.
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

// Every entry goes through the engine's managed log calls, so that it takes
// the engine logger's switch and type filter and the place the engine gives
// script entries. A context that is no engine object is left off.
DazazEngine::Object* EngineContext(System::Object* context)
{
    return ro2ded::As<DazazEngine::Object>(context);
}

System::String* Formatted(const char* format, System::String* argument)
{
    return System::String::Format(System::String::New(format), argument);
}

// Shared by the three tagged entry points. The switch is checked before MessageText, so a muted
// message never has its ToString run. Tag "T" with message "tagged" gives "[T] tagged".
void LogTaggedText(System::Object* message, System::String* tag, System::Object* context)
{
    if (GameLog::PlainLogSuppressed())
        return;
    System::String* text = GameLog::MessageText(message);
    // A null or empty tag drops the brackets as well, leaving the message text alone.
    if (!System::String::IsNullOrEmpty(tag))
    {
        text = System::String::Concat(System::String::New(kTagOpen), tag, System::String::New(kTagSeparator), text);
        text = System::String::Concat(text, System::String::New(kTagClose));
    }
    DazazEngine::Debug::DebugLogWithContext(text, EngineContext(context));
}

// Does not ask PlainLogSuppressed, so these entries appear even while plain logs are muted. A null
// message logs the prefix alone, not the "Null" that MessageText would give.
void LogPrefixedText(System::Object* message, System::Object* context)
{
    System::String* prefix = Formatted(kPrefixFormat, System::String::New(kPrefixArgument));
    System::String* text = message ? System::String::Concat(prefix, message->ToString()) : prefix;
    DazazEngine::Debug::DebugLogWithContext(text, EngineContext(context));
}
} // namespace gamelog_detail

// Covers both ways a message can lack text, so Log and LogTaggedText need no null check of their
// own.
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
    DazazEngine::Debug::DebugLog(MessageText(message));
}

// The message goes to the engine as it is (null too): the engine makes its
// text.
void GameLog::LogError(System::Object* message)
{
    DazazEngine::Debug::DebugLogError(message);
}

void GameLog::LogErrorWithContext(System::Object* message, System::Object* context)
{
    DazazEngine::Debug::DebugLogErrorWithContext(message, gamelog_detail::EngineContext(context));
}

// Takes the context call with a null context, so both warning forms end in the same engine call.
void GameLog::LogWarning(System::Object* message)
{
    DazazEngine::Debug::DebugLogWarningWithContext(message, nullptr);
}

void GameLog::LogWarningWithContext(System::Object* message, System::Object* context)
{
    DazazEngine::Debug::DebugLogWarningWithContext(message, gamelog_detail::EngineContext(context));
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

// A null exception is handed on as it is and still makes an entry of the exception type.
void GameLog::LogException(System::Exception* exception)
{
    DazazEngine::Debug::DebugLogException(exception);
}

void GameLog::LogExceptionWithContext(System::Exception* exception, System::Object* context)
{
    DazazEngine::Debug::DebugLogExceptionWithContext(exception, gamelog_detail::EngineContext(context));
}

// The label is formatted only after the switch has let the call through; "one" logs as
// "DebugError: one".
void GameLog::DebugError(System::String* text)
{
    if (debugErrors)
        DazazEngine::Debug::DebugLogError(gamelog_detail::Formatted(gamelog_detail::kDebugErrorFormat, text));
}

void GameLog::DebugErrorAlt(System::String* text)
{
    if (debugErrors)
        DazazEngine::Debug::DebugLogError(gamelog_detail::Formatted(gamelog_detail::kDebugErrorAltFormat, text));
}

// force lets a single call through while debugErrors is off; with the switch on it makes no
// difference.
void GameLog::DebugErrorForced(System::String* text, bool force)
{
    if (debugErrors || force)
        DazazEngine::Debug::DebugLogError(gamelog_detail::Formatted(gamelog_detail::kDebugErrorForcedFormat, text));
}

// Only the Windows desktop player filters its log here; this player never is
// one, so the filter stays as it is.
void GameLog::SetDesktopLogFilter(bool) {}
