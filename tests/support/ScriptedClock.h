#pragma once

#include "Runtime/Input/StartupClock.h"

// While alive: the time manager's wall clock reads `now`, which the test moves.
struct ScriptedClock
{
    static inline double now = 0.0;
    static double Read() { return now; }

    ScriptedClock(double start = 0.0)
    {
        now = start;
        SetStartupClock(&Read);
    }
    ~ScriptedClock() { SetStartupClock(nullptr); }
};
