#pragma once

#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/System/DateTime.h"
#include "platform/ro2ded/System/Object.h"

// The wall clock as the engine's managed code reads it.
namespace DazazEngine
{
struct ClockUtility : System::Object
{
    // 1970-01-01 00:00:00 UTC.
    static inline System::DateTime s_UnixEpoch{};
    static inline ro2ded::ClassConstructorState s_ClassConstructor;
    static void ClassConstructor();
    static void EnsureClassConstructed() { ro2ded::EnsureClassConstructed(s_ClassConstructor, &ClassConstructor); }

    // The current local date and time.
    static System::DateTime ClockUtilityNow();

    static void DefineClass(ro2ded::ClassBuilder<ClockUtility>& c);
};
} // namespace DazazEngine
