#include "Runtime/Input/StartupClock.h"

#include <time.h>

namespace
{
double ReadMonotonicSeconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double DefaultTimeSinceStartup()
{
    static const double start = ReadMonotonicSeconds();
    return ReadMonotonicSeconds() - start;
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
