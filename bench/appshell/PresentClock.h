#pragma once

// What the present clock (preload/PresentClock.cpp, loaded into a program with
// LD_PRELOAD) leaves in the file named by kPresentClockFileVariable: the
// monotonic clock, in nanoseconds, when the program's first and last
// eglSwapBuffers returned, and how many there were.

#include <cstdint>

namespace appshell_bench
{
struct PresentRecord
{
    std::uint64_t firstNs;
    std::uint64_t lastNs;
    std::uint64_t count;
};

inline constexpr char kPresentClockFileVariable[] = "DAZAZ_PRESENT_CLOCK_FILE";
} // namespace appshell_bench
