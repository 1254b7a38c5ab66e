#pragma once

#include "Runtime/Input/StartupClock.h"

// While alive: the time manager's clock reads `now` and the calendar clock
// (seconds since 1970) reads `wall`; the test moves them.
struct ScriptedClock
{
    static inline double now = 0.0;
    static inline double wall = 0.0;
    static double Read() { return now; }
    static double ReadWall() { return wall; }

    ScriptedClock(double start = 0.0, double wallStart = 1.7e9)
    {
        now = start;
        wall = wallStart;
        SetStartupClock(&Read);
        SetWallClock(&ReadWall);
    }
    ~ScriptedClock()
    {
        SetStartupClock(nullptr);
        SetWallClock(nullptr);
    }
    // Moves both clocks.
    static void Advance(double seconds)
    {
        now += seconds;
        wall += seconds;
    }
};
