/*
 * Defaults for optional operations of block sources and sinks: asking for a memory address logs an
 * error and gives null, while OpenRange refuses without logging.
 */
#include "Runtime/core/streams/CacheReaderBase.h"

#include "Runtime/core/log/LogMessage.h"

void* CacheReaderBase::GetAddressOfMemory()
{
    LogMessage("GetAddressOfMemory called on CacheReaderBase which does not support it", 0, "", 0, kLogModeError, 0);
    return nullptr;
}

void* CacheWriterBase::GetAddressOfMemory()
{
    LogMessage("GetAddressOfMemory called on CacheWriterBase which does not support it", 0, "", 0, kLogModeError, 0);
    return nullptr;
}

bool CacheReaderBase::OpenRange(UInt64, UInt64, FileByteRange&)
{
    return false;
}
