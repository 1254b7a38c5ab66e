/*
 * Formats messages into lines of a mutex-guarded queue that drops its oldest entries beyond the
 * capacity. Readers get copies, so they can work on them without the lock.
 */
#include "platform/ios/NSLog.h"

#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>

namespace ns_log
{
std::mutex& Lock()
{
    static std::mutex lock;
    return lock;
}

std::deque<std::string>& Lines()
{
    static std::deque<std::string> lines;
    return lines;
}
} // namespace ns_log

void NSLog(const char* format, ...)
{
    char small[512];
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args; a second pass needs this copy.
    va_copy(again, args);
    const int n = vsnprintf(small, sizeof(small), format, args);
    va_end(args);
    std::string line;
    // n leaves out the terminating null, so 511 characters fit and 512 take the second pass. A
    // negative n, a formatting error, logs an empty line.
    if (n >= 0 && static_cast<size_t>(n) < sizeof(small))
        line.assign(small, static_cast<size_t>(n));
    else if (n >= 0)
    {
        line.resize(static_cast<size_t>(n) + 1);
        vsnprintf(&line[0], line.size(), format, again);
        line.resize(static_cast<size_t>(n));
    }
    va_end(again);
    std::lock_guard<std::mutex> hold(ns_log::Lock());
    std::deque<std::string>& lines = ns_log::Lines();
    lines.push_back(std::move(line));
    while (lines.size() > kSystemLogCapacity)
        lines.pop_front();
}

std::vector<std::string> NSLogLines()
{
    std::lock_guard<std::mutex> hold(ns_log::Lock());
    return std::vector<std::string>(ns_log::Lines().begin(), ns_log::Lines().end());
}

std::string NSLogText()
{
    std::string text;
    // NSLogLines takes the lock itself; holding it here as well would deadlock, as std::mutex is
    // not recursive.
    for (const std::string& line : NSLogLines())
        text += line + "\n";
    return text;
}

void NSLogClear()
{
    std::lock_guard<std::mutex> hold(ns_log::Lock());
    ns_log::Lines().clear();
}
