#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"

class FileSystemHandler;

// Open modes of FileAccessor::Open.
enum FileOpenMode
{
    kFileOpenRead = 0,
    // Creates or truncates.
    kFileOpenWrite = 1,
    // Creates the file when it is missing.
    kFileOpenReadWrite = 2,
    kFileOpenAppend = 3,
};

// Advisory lock modes (always non-blocking).
enum FileLockMode
{
    kFileLockShared = 1,
    kFileLockExclusive = 2,
    kFileUnlock = 8,
};

// Why the last operation of an entry failed.
enum FileError
{
    kFileErrorNone = 0,
    kFileErrorNotFound = 1,
    kFileErrorAccessDenied = 9,
    kFileErrorDifferentFileSystem = 10,
    kFileErrorFailure = 14,
    kFileErrorNotSupported = 15,
};

// A path bound to the file system that serves it.
struct FileSystemEntry
{
    enum
    {
        kMaxPathLength = 1040
    };

    char path[kMaxPathLength];
    FileSystemHandler* handler;
    // Outcome of the last operation that reports one.
    mutable FileError error;

    FileSystemEntry() : path{}, handler(nullptr), error(kFileErrorNone) {}
    // Resolves the handler for path. A path longer than 1039 bytes is not cut
    // (that would name another file): the entry gets no handler, error
    // kFileErrorFailure, and every operation on it fails.
    explicit FileSystemEntry(const char* path);

    bool Exists() const;
    bool IsDir() const;
    bool CreateAsDir() const;
    bool CreateAsFile() const;
    UInt64 Size() const;
    bool SetFlags(UInt32 mask, UInt32 flags) const;
    // The file, or a file below the directory, is held by another holder.
    bool IsLocked() const;
    bool Delete(bool recursive) const;
    // Appends the paths of the folder's direct entries ("." and ".." left out).
    bool Enumerate(dynamic_array<core::string>& paths) const;
};

// An open file of an entry. The handler keeps its native handle here.
class FileAccessor
{
public:
    FileAccessor() : m_NativeHandle(nullptr) {}
    ~FileAccessor() { Close(); }
    FileAccessor(const FileAccessor&) = delete;
    FileAccessor& operator=(const FileAccessor&) = delete;

    bool Open(const FileSystemEntry& entry, int mode, int flags);
    bool Read(UInt64 size, void* buffer, UInt64& bytesRead);
    bool ReadAt(UInt64 position, UInt64 size, void* buffer, UInt64& bytesRead);
    bool Write(UInt64 size, const void* data, UInt64& bytesWritten);
    bool WriteAt(UInt64 position, UInt64 size, const void* data, UInt64& bytesWritten);
    // True when nothing is open.
    bool Close();
    bool Lock(int lockMode);
    UInt64 GetFileLength();

    bool IsOpen() const { return m_NativeHandle != nullptr; }
    const FileSystemEntry& GetEntry() const { return m_Entry; }

    FileSystemEntry m_Entry;
    void* m_NativeHandle;
};

// A file system serving paths: the local disk, and whatever the engine mounts
// (in-memory files, archives). Operations take absolute paths.
class FileSystemHandler
{
public:
    virtual ~FileSystemHandler() {}

    // Open files.
    virtual bool Open(FileAccessor& file, int mode, int flags) = 0;
    virtual bool Read(FileAccessor& file, UInt64 size, void* buffer, UInt64& bytesRead) = 0;
    virtual bool ReadAt(FileAccessor& file, UInt64 position, UInt64 size, void* buffer, UInt64& bytesRead) = 0;
    virtual bool Write(FileAccessor& file, UInt64 size, const void* data, UInt64& bytesWritten) = 0;
    virtual bool WriteAt(FileAccessor& file, UInt64 position, UInt64 size, const void* data, UInt64& bytesWritten) = 0;
    virtual bool Close(FileAccessor& file) = 0;
    virtual bool Lock(FileAccessor& file, int lockMode) = 0;

    // Paths.
    // Whether this handler claims the path when mounted.
    virtual bool Handles(const char* path) = 0;
    virtual core::string ToAbsolutePath(const char* path) = 0;
    virtual bool IsAbsolutePath(const char* path) = 0;

    // Entries.
    virtual bool Exists(const FileSystemEntry& entry) = 0;
    virtual bool IsDirectory(const FileSystemEntry& entry) = 0;
    virtual bool CreateDirectory(const FileSystemEntry& entry) = 0;
    virtual bool CreateFile(const FileSystemEntry& entry) = 0;
    virtual UInt64 GetSize(const FileSystemEntry& entry) = 0;
    virtual bool SetAttributes(const FileSystemEntry& entry, UInt32 mask, UInt32 value) = 0;
    virtual bool IsLocked(const FileSystemEntry& entry) = 0;
    virtual bool Delete(const FileSystemEntry& entry, bool recursive) = 0;
    virtual bool Enumerate(const FileSystemEntry& entry, dynamic_array<core::string>& paths) = 0;

    // Copy and rename inside this handler. Handlers that cannot set
    // kFileErrorNotSupported on from and answer false.
    virtual bool Copy(const FileSystemEntry& from, const FileSystemEntry& to)
    {
        (void)to;
        from.error = kFileErrorNotSupported;
        return false;
    }
    virtual bool Move(const FileSystemEntry& from, const FileSystemEntry& to)
    {
        (void)to;
        from.error = kFileErrorNotSupported;
        return false;
    }

    virtual core::string GetLastErrorText() { return core::string(); }
};

class LocalFileSystemHandler;

// The process-wide file-system root: picks the handler of a path (a mounted
// handler that claims it, else the local disk) and keeps the current
// directory. Thread-safe.
class FileSystem
{
public:
    FileSystem();
    ~FileSystem();
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    FileSystemHandler& GetHandlerForPath(const char* path);
    // false for null or an already mounted handler.
    bool Mount(FileSystemHandler* handler);
    bool Unmount(FileSystemHandler* handler);

    // A path a mounted handler claims stays as it is; otherwise the local disk
    // makes it absolute ('~' is the home folder, a relative path is joined to
    // the current directory).
    core::string ToAbsolutePath(const char* path);
    bool IsAbsolutePath(const char* path);

    // Returns the previous directory. A path longer than 1039 bytes is
    // refused with an error and the directory stays as it was.
    core::string SetCurrentDirectory(const char* path);
    core::string GetCurrentDirectory();

    core::string GetApplicationFolder();
    void SetApplicationFolder(const char* path);
    core::string GetLastErrorText();

    LocalFileSystemHandler& GetLocalFileSystem() { return *m_Local; }

private:
    struct State;
    State* m_State;
    LocalFileSystemHandler* m_Local;
};

FileSystem& GetFileSystem();
