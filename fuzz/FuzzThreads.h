#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

// libFuzzer's leak check after each input counts the allocations and frees
// of every thread while the input runs: a thread the input started that
// frees its own state after the input returned makes the input look
// leaking, and after enough of those the check is turned off. A target
// waits for the threads it started to be gone before it returns.
namespace fuzz_threads
{
// The process's threads now ("Threads:" of /proc/self/status), 0 if unread.
inline int Count()
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return 0;
    char line[128];
    int count = 0;
    while (std::fgets(line, sizeof(line), status) != nullptr)
        if (std::strncmp(line, "Threads:", 8) == 0)
        {
            count = std::atoi(line + 8);
            break;
        }
    std::fclose(status);
    return count;
}

// Waits (at most the time-out) until no more than `count` threads are left.
inline void WaitUntilAtMost(int count, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Count() > count && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}
} // namespace fuzz_threads
