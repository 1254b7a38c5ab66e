#pragma once

// Logs an error message built from a format through LogMessage.
void ArchiveError(const char* format, ...) __attribute__((format(printf, 1, 2)));
