/*
 * Builds tick counts from the host's real-time clock or from calendar parts, and shifts them
 * between local time and UTC. The two clock getters share one helper that also hands back the raw
 * timespec, so the local getter can look up the zone offset for the very reading its ticks came
 * from. Zone offsets come from localtime_r, in seconds east of UTC.
 */
#include "platform/ro2ded/System/DateTime.h"

#include <cmath>
#include <ctime>

#include "platform/ro2ded/ClassBuilder.h"

namespace System
{
namespace DateTimeClock
{
int64_t RealTimeTicks(timespec& now)
{
    clock_gettime(CLOCK_REALTIME, &now);
    return DateTime::kUnixEpochTicks + int64_t(now.tv_sec) * DateTime::kTicksPerSecond + int64_t(now.tv_nsec) / 100;
}
} // namespace DateTimeClock

DateTime DateTime::get_UtcNow()
{
    timespec now{};
    return DateTime{DateTimeClock::RealTimeTicks(now), kUtc};
}

DateTime DateTime::get_Now()
{
    timespec now{};
    const int64_t utc = DateTimeClock::RealTimeTicks(now);
    tm local{};
    const time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    return DateTime{utc + int64_t(local.tm_gmtoff) * kTicksPerSecond, kLocal};
}

DateTime DateTime::AddMilliseconds(double milliseconds) const
{
    const double rounded = milliseconds + (milliseconds >= 0.0 ? 0.5 : -0.5);
    // Out of the representable span the class library raises; here the
    // value saturates instead of overflowing.
    constexpr double kLimit = 9.2e14;
    // NaN is replaced first, because fmin and fmax drop a NaN operand and would turn it into the
    // upper limit.
    const double clamped = std::fmax(-kLimit, std::fmin(kLimit, std::isnan(rounded) ? 0.0 : rounded));
    return DateTime{m_Ticks + int64_t(clamped) * kTicksPerMillisecond, m_Kind};
}

DateTime DateTime::FromDateParts(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                                 int32_t kind)
{
    // Days from 0001-01-01 of the civil date.
    int64_t y = year - (month <= 2 ? 1 : 0);
    // Rounds down for negative years too: y = -1 gives era -1 and yoe 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Counting from March puts the leap day last, so 1 March is 0 and 1 January is 306.
    const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01, y is 1969, era 4 and doe 135080, so 584388 + 135080 - 719468 gives 0.
    const int64_t daysFromUnixEpoch = era * 146097 + doe - 719468;
    const int64_t seconds = daysFromUnixEpoch * 86400 + int64_t(hour) * 3600 + int64_t(minute) * 60 + second;
    return DateTime{kUnixEpochTicks + seconds * kTicksPerSecond, kind};
}

DateTime DateTime::ToUniversalTime() const
{
    if (m_Kind == kUtc)
        return *this;
    const int64_t unixSeconds = (m_Ticks - kUnixEpochTicks) / kTicksPerSecond;
    const time_t seconds = time_t(unixSeconds);
    tm local{};
    localtime_r(&seconds, &local);
    // Reverses the shift in get_Now: at two hours east, 7200 seconds come off and 12:00 becomes
    // 10:00.
    return DateTime{m_Ticks - int64_t(local.tm_gmtoff) * kTicksPerSecond, kUtc};
}

void DateTime::DefineClass(ro2ded::ClassBuilder<DateTime>& c)
{
    c.Name("mscorlib.dll", "System", "DateTime")
        .Field("ticks", &DateTime::m_Ticks, ro2ded::kFieldPrivate)
        .Field("kind", &DateTime::m_Kind, ro2ded::kFieldPrivate)
        .Method("get_Now", &DateTime::get_Now)
        .Method("get_UtcNow", &DateTime::get_UtcNow)
        .Method("get_Ticks", &DateTime::get_Ticks)
        .Method("AddMilliseconds", &DateTime::AddMilliseconds)
        .Method("AddSeconds", &DateTime::AddSeconds)
        .Method("ToUniversalTime", &DateTime::ToUniversalTime)
        .Method("op_LessThan", &DateTime::op_LessThan);
}
} // namespace System
