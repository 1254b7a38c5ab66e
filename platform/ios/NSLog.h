#pragma once

#include <string>
#include <vector>

// The platform's system log, apart from the engine's console: one line per
// call, kept in memory (the latest kSystemLogCapacity lines), where tests
// read them. Any thread.
void NSLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

constexpr size_t kSystemLogCapacity = 4096;
std::vector<std::string> NSLogLines();
// Every kept line, each ended by a newline.
std::string NSLogText();
void NSLogClear();

// What a log line says of a value it must not show (tokens, device,
// advertising and user ids): only whether it is there.
inline const char* NSLogPresence(const std::string& value)
{
    return value.empty() ? "(none)" : "(present)";
}
