#pragma once

#include <cstdint>
#include <string>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Object.h"
#include "plugins/Tweening/TweenTypes.h"

namespace Tweening
{
// The library's log channel: every message carries one prefix, and callers
// test verbosity before warning (0 errors only, 1 warnings, 2 everything).
struct TweenDebug : System::Object
{
    static inline int32_t verbosity = 0;

    static void Info(const std::string& message);
    static void LogWarning(const std::string& message);
    static void LogError(const std::string& message);
    static void Report(const std::string& message);
    static void WarnInactive();
    static void WarnNested();
    static void WarnNull();
    static void WarnNotPath();
    static void WarnFormatted(const std::string& argument);
    static void InfoFormatted(const std::string& argument);
    static void SetLogMode(LogMode mode);

    static void DefineClass(ro2ded::ClassBuilder<TweenDebug>& c);
};
} // namespace Tweening
