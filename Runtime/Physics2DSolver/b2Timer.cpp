/*
 * Times a span of real time by storing one gettimeofday reading and subtracting it from a later
 * one.
 */
#include "Runtime/Physics2DSolver/b2Timer.h"

#include <sys/time.h>

b2Timer::b2Timer()
{
    Reset();
}

void b2Timer::Reset()
{
    timeval t;
    gettimeofday(&t, nullptr);
    m_startSeconds = t.tv_sec;
    m_startMicroseconds = t.tv_usec;
}

// The microsecond difference may be negative: 10 s 900000 us to 11 s 100000 us gives 1000 - 800 =
// 200 ms.
float32 b2Timer::Elapsed(int64 startSeconds, int64 startMicroseconds, int64 seconds, int64 microseconds)
{
    return 1000.0f * static_cast<float32>(seconds - startSeconds) +
           0.001f * static_cast<float32>(microseconds - startMicroseconds);
}

float32 b2Timer::GetMilliseconds() const
{
    timeval t;
    gettimeofday(&t, nullptr);
    return Elapsed(m_startSeconds, m_startMicroseconds, t.tv_sec, t.tv_usec);
}
