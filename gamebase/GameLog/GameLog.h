#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"

namespace System
{
struct Exception;
}
namespace ro2ded
{
template <typename T> class ClassBuilder;
}

// The game's static logging facade over the engine's log calls. Plain logs
// can be switched off in one place; warnings, errors and exceptions never are.
// Scripts may also make an instance, which carries no state.
struct GameLog : System::Object
{
    // Switches, readable and writable from scripts.
    static inline bool alwaysLog = false;
    static inline bool extraSwitch1 = false;
    static inline bool extraSwitch2 = false;
    static inline bool extraSwitch3 = false;
    static inline bool muteLog = false;
    static inline int64_t scriptValue = 0;
    static inline bool debugErrors = false;

    // Plain logging is suppressed exactly when alwaysLog is off and muteLog on.
    static bool PlainLogSuppressed() { return !alwaysLog && muteLog; }

    static void Log(System::Object* message);
    static void LogError(System::Object* message);
    static void LogErrorWithContext(System::Object* message, System::Object* context);
    static void LogWarning(System::Object* message);
    static void LogWarningWithContext(System::Object* message, System::Object* context);

    static void LogTagged(System::Object* message, System::String* tag);
    static void LogTaggedWithContext(System::Object* message, System::String* tag, System::Object* context);
    static void LogDefaultTag(System::Object* message);
    static void LogPrefixed(System::Object* message);
    static void LogPrefixedWithContext(System::Object* message, System::Object* context);
    static void LogException(System::Exception* exception);
    static void LogExceptionWithContext(System::Exception* exception, System::Object* context);

    static void DebugError(System::String* text);
    static void DebugErrorAlt(System::String* text);
    static void DebugErrorForced(System::String* text, bool force);

    static void SetDesktopLogFilter(bool warningsOnly);

    // Scripts still call these; they log nothing.
    static bool get_VerboseEnabled() { return false; }
    static void Verbose(System::Object*) {}
    static void VerboseWithContext(System::Object*, System::Object*) {}
    static void VerboseTagged(System::Object*, System::String*) {}
    static void Trace(System::String*) {}
    static void TraceWithContext(System::String*, System::Object*) {}

    // The text a message logs as.
    static System::String* MessageText(System::Object* message);

    static void DefineClass(ro2ded::ClassBuilder<GameLog>& c);
};
