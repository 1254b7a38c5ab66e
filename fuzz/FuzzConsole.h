#pragma once

#include <cstdarg>

#include "Runtime/core/log/LogMessage.h"

// Fuzz targets feed damaged data by the million, and every reader reports
// what it refused: the console stays silent, or one run prints hundreds of
// thousands of lines. Findings come from the sanitizers, not from the log.
namespace fuzz_console
{
inline bool Discard(int, const char*, va_list)
{
    return false;
}

inline void Silence()
{
    SetConsoleHook(&Discard);
}
} // namespace fuzz_console
