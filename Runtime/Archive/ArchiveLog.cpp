#include "Runtime/Archive/ArchiveLog.h"

#include <cstdarg>
#include <cstdio>

#include "Runtime/core/log/LogMessage.h"

void ArchiveError(const char* format, ...)
{
    char message[2048];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    ErrorString(message);
}
