#pragma once

#include <chrono>

#include "Runtime/core/threads/SpinLock.h"

// A poll loop bounded by time rather than by a count of pauses, whose length
// differs tenfold between processors: an idle thread that polls for work
// holds its core, which others (the graphics driver's threads) may need.
class BoundedSpin
{
public:
    explicit BoundedSpin(std::chrono::nanoseconds limit) : m_End(std::chrono::steady_clock::now() + limit) {}

    // Pauses once; false once the time is up. The clock is read every 16
    // pauses.
    bool Pause()
    {
        CpuYield();
        if ((++m_Pauses & 15u) != 0)
            return true;
        return std::chrono::steady_clock::now() < m_End;
    }

private:
    std::chrono::steady_clock::time_point m_End;
    unsigned m_Pauses = 0;
};
