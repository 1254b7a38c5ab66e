/*
 * Formats a printf-style message into a 2048-byte stack buffer and hands the finished text to
 * ErrorString.
 */
#include "Runtime/Archive/ArchiveLog.h"

#include <cstdarg>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"

void ArchiveError(const char* format, ...)
{
    char message[2048];
    va_list args;
    va_start(args, format);
    FormatBufferVA(message, sizeof(message), format, args);
    va_end(args);
    ErrorString(message);
}
