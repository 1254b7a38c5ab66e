#pragma once

#include <cstdarg>
#include <cstdlib>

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

// DAZAZ_FUZZ_VERBOSE=1 keeps the console, to read what a finding logged.
inline void Silence()
{
    const char* verbose = std::getenv("DAZAZ_FUZZ_VERBOSE");
    if (verbose == nullptr || *verbose == 0 || *verbose == '0')
        SetConsoleHook(&Discard);
}
} // namespace fuzz_console
