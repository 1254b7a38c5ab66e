/*
 * Sets the interface through which handlers reach an open file, with reads and writes either at
 * the file's own position or at a given one.
 */
#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/files/FileOrigin.h"
#include "Runtime/core/utilities/NonCopyable.h"

// An open file object behind a handler; it keeps its own position.
class IFile : public NonCopyable
{
public:
    // IFileAdapter destroys owned files through an IFile pointer, which needs this destructor to
    // be virtual.
    virtual ~IFile() {}
    virtual bool IsOpen() const = 0;
    virtual bool Close() = 0;
    virtual bool ReadAt(UInt64 position, UInt64 size, void* buffer, UInt64& bytesRead) = 0;
    virtual bool Read(UInt64 size, void* buffer, UInt64& bytesRead) = 0;
    virtual bool WriteAt(UInt64 position, UInt64 size, const void* data, UInt64& bytesWritten) = 0;
    virtual bool Write(UInt64 size, const void* data, UInt64& bytesWritten) = 0;
    virtual bool Seek(SInt64 offset, int origin) = 0;
    virtual UInt64 GetPosition() const = 0;
    virtual bool SetLength(UInt64 length) = 0;
    virtual UInt64 GetSize() const = 0;
    virtual bool IsAvailable() const { return true; }
};
