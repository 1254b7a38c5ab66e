#pragma once

// Seconds since the clock's first reading (the first reading returns 0): the
// time manager's only source of wall-clock time. The app shell may install
// its own source; tests install a scripted one so that no test sleeps.
typedef double (*StartupClockFunction)();

// Null puts the default monotonic clock back.
void SetStartupClock(StartupClockFunction function);
double GetTimeSinceStartup();

// Seconds since 1 January 1970 (UTC): the source of the cloud services'
// session times. Tests install a scripted one, as for the startup clock.
typedef double (*WallClockFunction)();

// Null puts the system clock back.
void SetWallClock(WallClockFunction function);
double GetWallClockSeconds();
