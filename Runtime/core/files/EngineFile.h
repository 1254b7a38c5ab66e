#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/strings/CoreString.h"

class FileAccessor;

// A small open-file object over the engine's file system, with a position that
// the sequential operations advance. One thread at a time.
class EngineFile
{
public:
    enum
    {
        // Open flag: retry a failed open (5 attempts, 0.2 s apart).
        kOpenFlagRetry = 2,
        kOpenAttempts = 5,
    };

    EngineFile();
    ~EngineFile();
    EngineFile(const EngineFile&) = delete;
    EngineFile& operator=(const EngineFile&) = delete;

    // Closes what is open and opens path (made absolute) with a file-system
    // open mode: 0 read, 1 write (truncating), 2 read-write, 3 append.
    bool Open(const core::string& path, int mode, int flags);
    // Logs "Closing file <path>" when the close fails. A closed file closes
    // successfully.
    bool Close();

    // Reads at position; the file position becomes position + bytes read.
    UInt64 Read(UInt64 position, void* buffer, UInt64 size);
    // Reads at the current position and advances it.
    UInt64 Read(void* buffer, UInt64 size);
    // Writes at the current position; true only when every byte was written.
    bool Write(const void* buffer, UInt64 size);
    // Advisory lock: 1 shared, 2 exclusive (non-blocking), 8 release.
    bool Lock(int mode);
    UInt64 GetFileLength();
    bool IsValid() const { return m_Accessor != nullptr; }
    UInt64 GetPosition() const { return m_Position; }

private:
    // The accessor alone says whether the file is open: this system opens
    // every file through an accessor of its own, with no separate file-system
    // entry to own or test, and keeps no further word that Close would clear.
    FileAccessor* m_Accessor;
    UInt64 m_Position;
    core::string m_Path;
};
