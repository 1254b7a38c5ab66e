#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/files/AsyncReadManager.h"
#include "Runtime/core/files/EngineFile.h"
#include "Runtime/core/memory/MemoryLabel.h"
#include "Runtime/core/streams/CacheReaderBase.h"
#include "Runtime/core/strings/CoreString.h"

// The block source through which serialized files are read from a file
// system: two block buffers, a block loaded on demand into one of them and,
// when asked to, the following block read ahead into the other on the
// asynchronous read manager's thread. Bulk reads of whole blocks bypass the
// buffers. Reads go through the process's AsyncReadManager, or straight to
// the file when none exists. A read that fails is reported once, its bytes
// are zeros (never what the buffer held before) and the stream above sets its
// error flag. One thread at a time.
class FileCacherRead : public CacheReaderBase
{
public:
    FileCacherRead(MemoryLabel label, const core::string& path, UInt64 cacheSize, bool readAhead);
    ~FileCacherRead() override;
    FileCacherRead(const FileCacherRead&) = delete;
    FileCacherRead& operator=(const FileCacherRead&) = delete;

    // Reads are clamped to the end of the file; a short or failed read
    // zero-fills the destination and marks the failure.
    void DirectRead(void* destination, UInt64 position, UInt64 size) override;
    void LockCacheBlock(int block, char** start, char** end) override;
    void UnlockCacheBlock(int block) override;
    UInt64 GetCacheSize() const override { return m_CacheSize; }
    core::string GetPathName() const override { return m_Path; }
    UInt64 GetFileLength() const override { return m_FileSize; }
    bool TakeReadFailure() override;
    // Opens the range when the file is one on the local disk (no mounted
    // archive or memory file system serves its path).
    bool OpenRange(UInt64 position, UInt64 size, FileByteRange& range) override;

    // False when a block buffer could not be had: nothing can be read.
    bool HasBuffers() const { return m_Slots[0].buffer != nullptr && m_Slots[1].buffer != nullptr; }

    // Block and direct reads issued to the file so far (statistics).
    UInt64 GetReadCount() const { return m_ReadCount; }

private:
    struct Slot
    {
        char* buffer = nullptr;
        int block = -1;
        int locked = 0;
    };

    bool LoadBlock(int slot, int block, bool queued);
    int ChooseSlot(int block);
    void WaitForCompletion(AsyncReadCommand& command);
    // Runs the command on the calling thread; false (and zeros) on failure,
    // reported unless it was a read-ahead.
    bool RunSync(AsyncReadCommand& command, bool report);
    void ReportFailedRead(UInt64 position, UInt64 size);

    MemoryLabel m_Label;
    UInt64 m_CacheSize;
    UInt64 m_FileSize;
    core::string m_Path;
    bool m_ReadAhead;
    Slot m_Slots[2];
    AsyncReadCommand m_Commands[2];
    AsyncReadCommand m_DirectCommand;
    // Used only while no AsyncReadManager exists.
    EngineFile m_File;
    bool m_OpenAttempted;
    bool m_ReadFailed;
    UInt64 m_ReadCount;
};
