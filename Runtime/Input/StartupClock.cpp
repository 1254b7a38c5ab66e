#include "Runtime/Input/StartupClock.h"

#include <mutex>

#include "Runtime/core/log/LogRepeatBound.h"
#include <time.h>

namespace
{
double ReadMonotonicSeconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The first reading (from whichever thread) is the origin and reads 0.
double DefaultTimeSinceStartup()
{
    static std::once_flag first;
    static double start = 0.0;
    bool isFirst = false;
    std::call_once(first,
                   [&]
                   {
                       start = ReadMonotonicSeconds();
                       isFirst = true;
                   });
    return isFirst ? 0.0 : ReadMonotonicSeconds() - start;
}

double DefaultWallClock()
{
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

StartupClockFunction gStartupClock = nullptr;
WallClockFunction gWallClock = nullptr;
} // namespace

void SetStartupClock(StartupClockFunction function)
{
    gStartupClock = function;
    // A repeated line's count per second is on the engine's clock, the
    // virtual one when the run plays on it.
    SetLogRepeatClock(function);
}

double GetTimeSinceStartup()
{
    return gStartupClock != nullptr ? gStartupClock() : DefaultTimeSinceStartup();
}

void SetWallClock(WallClockFunction function)
{
    gWallClock = function;
}

double GetWallClockSeconds()
{
    return gWallClock != nullptr ? gWallClock() : DefaultWallClock();
}
