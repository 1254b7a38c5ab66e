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
    const double clamped = std::fmax(-kLimit, std::fmin(kLimit, std::isnan(rounded) ? 0.0 : rounded));
    return DateTime{m_Ticks + int64_t(clamped) * kTicksPerMillisecond, m_Kind};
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
        .Method("op_LessThan", &DateTime::op_LessThan)
        .Method("op_GreaterThan", &DateTime::op_GreaterThan)
        .Method("op_Equality", &DateTime::op_Equality);
}
} // namespace System
