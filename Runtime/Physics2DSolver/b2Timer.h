#pragma once

#include "Runtime/Physics2DSolver/b2Math.h"

// Wall-clock stopwatch for the solver's profile figures.
class b2Timer
{
public:
    b2Timer();
    void Reset();
    float32 GetMilliseconds() const;

    // Start time as stored, for tests that place it.
    void SetStart(int64 seconds, int64 microseconds)
    {
        m_startSeconds = seconds;
        m_startMicroseconds = microseconds;
    }
    static float32 Elapsed(int64 startSeconds, int64 startMicroseconds, int64 seconds, int64 microseconds);

private:
    int64 m_startSeconds;
    int64 m_startMicroseconds;
};
