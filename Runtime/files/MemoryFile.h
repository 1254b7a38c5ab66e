#pragma once

#include "Runtime/files/IFile.h"
#include "Runtime/files/MemoryFileData.h"

// An open file over one MemoryFileData (holding a reference), with its own
// position and open mode (0 read, 1 write, 2 read and write, 3 append).
class MemoryFile : public IFile
{
public:
    // Null data: a new multi-block store of 8192-byte blocks.
    MemoryFile(MemoryLabel label, MemoryFileData* data, int mode);
    ~MemoryFile() override;

    bool IsOpen() const override { return m_Data != nullptr; }
    bool Close() override;
    bool ReadAt(UInt64 position, UInt64 size, void* buffer, UInt64& bytesRead) override;
    bool Read(UInt64 size, void* buffer, UInt64& bytesRead) override;
    bool WriteAt(UInt64 position, UInt64 size, const void* data, UInt64& bytesWritten) override;
    bool Write(UInt64 size, const void* data, UInt64& bytesWritten) override;
    bool Seek(SInt64 offset, int origin) override;
    UInt64 GetPosition() const override { return m_Position; }
    bool SetLength(UInt64 length) override;
    UInt64 GetSize() const override;

private:
    MemoryFileData* m_Data;
    int m_Mode;
    UInt64 m_Position;
};
