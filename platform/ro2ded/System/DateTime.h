#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"

namespace System
{
// System.DateTime: 100-nanosecond ticks since 0001-01-01 and the kind of
// clock they count (two 64-bit words, as the class library lays it out).
struct DateTime
{
    enum Kind : int32_t
    {
        kUnspecified = 0,
        kUtc = 1,
        kLocal = 2,
    };

    int64_t m_Ticks = 0;
    int32_t m_Kind = kUnspecified;

    static constexpr int64_t kTicksPerMillisecond = 10000;
    static constexpr int64_t kTicksPerSecond = 10000000;
    // Ticks from 0001-01-01 to 1970-01-01.
    static constexpr int64_t kUnixEpochTicks = 621355968000000000;

    static DateTime FromTicks(int64_t ticks, int32_t kind = kUnspecified) { return DateTime{ticks, kind}; }
    // The date-time constructor of a calendar date and time of day (proleptic
    // Gregorian, no range check beyond the field limits' arithmetic).
    static DateTime FromDateParts(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                                  int32_t second, int32_t kind);

    // The local wall-clock time.
    static DateTime get_Now();
    static DateTime get_UtcNow();

    int64_t get_Ticks() const { return m_Ticks; }
    // Rounded to whole milliseconds, as the class library does; the kind stays.
    DateTime AddMilliseconds(double milliseconds) const;
    DateTime AddSeconds(double seconds) const { return AddMilliseconds(seconds * 1000.0); }
    // A UTC value is kept; local and unspecified ones are taken as local time
    // and moved by the host's offset at that instant.
    DateTime ToUniversalTime() const;

    // Comparisons look at the ticks only, whatever the kinds.
    static bool op_LessThan(DateTime a, DateTime b) { return a.m_Ticks < b.m_Ticks; }

    static void DefineClass(ro2ded::ClassBuilder<DateTime>& c);
};
static_assert(sizeof(DateTime) == 16, "DateTime is two 64-bit words");
} // namespace System
