/*
 * Turns the library's messages into engine log lines and puts the shared prefix on them in one
 * place. The fixed warnings go through LogWarning and InfoFormatted goes through Info. None of
 * these methods reads verbosity, so a caller that wants silence must test the level first;
 * SetLogMode is what changes it.
 */
#include "plugins/Tweening/TweenDebug.h"

#include "managed/engine/Debug.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

namespace Tweening
{
namespace TweenDebugDetail
{
constexpr const char* kTweenLogPrefix = "Tweening: ";

System::String* PrefixedText(const std::string& message)
{
    return System::String::New(std::string(kTweenLogPrefix) + message);
}
} // namespace TweenDebugDetail

void TweenDebug::Info(const std::string& message)
{
    DazazEngine::Debug::DebugLog(TweenDebugDetail::PrefixedText(message));
}

void TweenDebug::LogWarning(const std::string& message)
{
    DazazEngine::Debug::DebugLogWarningWithContext(TweenDebugDetail::PrefixedText(message), nullptr);
}

void TweenDebug::LogError(const std::string& message)
{
    DazazEngine::Debug::DebugLogError(TweenDebugDetail::PrefixedText(message));
}

// Does not use PrefixedText: a report has its own lead-in and an end mark, and goes out as a plain
// log line.
void TweenDebug::Report(const std::string& message)
{
    DazazEngine::Debug::DebugLog(System::String::New("Tweening report: " + message + " (end of report)"));
}

void TweenDebug::WarnInactive()
{
    LogWarning("this tween is no longer alive: the call does nothing");
}

void TweenDebug::WarnNested()
{
    LogWarning("this tween is nested in a sequence: control it through its sequence");
}

void TweenDebug::WarnNull()
{
    LogWarning("the tween is null: the call does nothing");
}

void TweenDebug::WarnNotPath()
{
    LogWarning("this tween is not a path tween: the path query does nothing");
}

void TweenDebug::WarnFormatted(const std::string& argument)
{
    LogWarning("the material has no property named \"" + argument + "\"");
}

void TweenDebug::InfoFormatted(const std::string& argument)
{
    Info("the counter " + argument + " would fall below zero and was left at zero");
}

void TweenDebug::SetLogMode(LogMode mode)
{
    // Standard gives 1 and Detailed gives 2; OnlyErrors and any value outside the enumeration give
    // 0, so an unknown mode silences the warnings of callers that test the level.
    verbosity = mode == LogMode::Standard ? 1 : mode == LogMode::Detailed ? 2 : 0;
}

void TweenDebug::DefineClass(ro2ded::ClassBuilder<TweenDebug>& c)
{
    c.Name(kAssembly, kNamespace, "TweenDebug").StaticField("verbosity", &TweenDebug::verbosity);
}
} // namespace Tweening
