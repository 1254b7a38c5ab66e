#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/strings/CoreString.h"

class FileByteRange;

// A block source of CachedStreamReader: hands out one block of the file or
// buffer at a time. Blocks are GetCacheSize() bytes; the last may be short.
class CacheReaderBase
{
public:
    virtual ~CacheReaderBase() {}

    // Copies size bytes at position straight into destination, without
    // locking blocks.
    virtual void DirectRead(void* destination, UInt64 position, UInt64 size) = 0;
    // Makes a block addressable: start is its first byte, end one past its
    // last valid byte (start == end for a block past the end of the data).
    virtual void LockCacheBlock(int block, char** start, char** end) = 0;
    virtual void UnlockCacheBlock(int block) = 0;
    virtual UInt64 GetCacheSize() const = 0;
    // The source's name, for messages only.
    virtual core::string GetPathName() const = 0;
    virtual UInt64 GetFileLength() const = 0;
    // Base address of a memory source; sources without one log an error and
    // return null.
    virtual void* GetAddressOfMemory();
    // Whether a block or direct read since the last call failed (its bytes
    // were handed out as zeros); clears the mark. The stream turns it into
    // its error flag.
    virtual bool TakeReadFailure() { return false; }
    // Opens [position, position + size) of the source's file for reads on
    // demand in place of reading it now, where the source is a file on the
    // local disk whose bytes at position are the data as stored; false
    // (nothing open) elsewhere: the caller reads the bytes instead.
    virtual bool OpenRange(UInt64 position, UInt64 size, FileByteRange& range);
};

// A block sink of CachedStreamWriter.
class CacheWriterBase
{
public:
    virtual ~CacheWriterBase() {}

    // Fixes the final length of the written data; false on failure.
    virtual bool CompleteWriting(UInt64 size) = 0;
    // Makes a block writable, creating it when needed; end = start + block size.
    virtual void LockCacheBlock(int block, char** start, char** end) = 0;
    virtual void UnlockCacheBlock(int block) = 0;
    virtual UInt64 GetCacheSize() const = 0;
    virtual core::string GetPathName() const = 0;
    virtual void* GetAddressOfMemory();
};
