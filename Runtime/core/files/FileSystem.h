#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/files/FileOrigin.h"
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

// A point in time: seconds since 1 January 1970 in 48 bits, kept as a 16-bit
// high part, a 16-bit fraction (always 0) and a 32-bit low part. All zero
// means unknown.
struct DateTime
{
    UInt16 highSeconds = 0;
    UInt16 fraction = 0;
    UInt32 lowSeconds = 0;

    static DateTime FromSeconds(UInt64 seconds)
    {
        DateTime date;
        date.highSeconds = static_cast<UInt16>((seconds >> 32) & 0xFFFF);
        date.lowSeconds = static_cast<UInt32>(seconds);
        return date;
    }
    UInt64 GetSeconds() const { return (UInt64(highSeconds) << 32) | lowSeconds; }
    bool IsZero() const { return highSeconds == 0 && fraction == 0 && lowSeconds == 0; }
};

// Bits of the enumeration filter; each names entries that are dropped.
// 0 keeps everything.
enum EnumerationFilter
{
    kEnumerateSkipHiddenFiles = 2,
    kEnumerateSkipHiddenDirectories = 4,
    kEnumerateSkipVisibleFiles = 8,
    kEnumerateSkipVisibleDirectories = 16,
    // Names beginning with '.', equal to "cvs" or ending with '~'.
    kEnumerateSkipDotCvsAndBackups = 32,
    // Files (not directories) whose name ends with ".tmp".
    kEnumerateSkipTempFiles = 64,
};

// One element of an enumeration list.
struct DirectoryEntry
{
    char path[1040];
    DateTime lastModification;
    UInt8 isDirectory;
    UInt8 isSymLink;
    // The name begins with '.'.
    UInt8 isHidden;

    DirectoryEntry() : path{}, isDirectory(0), isSymLink(0), isHidden(0) {}
};

// Pointer after the last '/', else after the last '\\', else the whole path.
const char* GetLastPathComponent(const char* path);

// Whether the filter drops the entry; the name tested is the entry's last
// path component. ASCII case is ignored for "cvs" and ".tmp".
bool IsDroppedByEnumerationFilter(const DirectoryEntry& entry, UInt32 filter);

// The 16-byte answer of FileSystemHandler::ReservedQuery.
struct FileSystemReservedValue
{
    UInt64 low = 0;
    UInt64 high = 0;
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
    bool Seek(SInt64 offset, int origin);
    UInt64 GetPosition();
    bool SetLength(UInt64 length);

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
    // origin is a FileOrigin; what an offset from the end means is the
    // handler's.
    virtual bool Seek(FileAccessor& file, SInt64 offset, int origin)
    {
        (void)file;
        (void)offset;
        (void)origin;
        return false;
    }
    virtual UInt64 GetPosition(FileAccessor& file)
    {
        (void)file;
        return 0;
    }
    virtual bool SetLength(FileAccessor& file, UInt64 length)
    {
        (void)file;
        (void)length;
        return false;
    }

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

    // The handler's constant name ("Local", "Chain", ...).
    virtual const char* GetName() const { return ""; }

    // The operations below have defaults; a handler overrides what it can do.
    // "Not supported" answers set kFileErrorNotSupported on the entry.
    virtual bool GetParentDirectory(const FileSystemEntry& entry, core::string& parent)
    {
        (void)entry;
        (void)parent;
        return false;
    }
    // Pointer into the entry's path after its last separator, or null.
    virtual const char* GetFileName(const FileSystemEntry& entry)
    {
        (void)entry;
        return nullptr;
    }
    virtual bool TestAttribute4(const FileSystemEntry& entry) { return NotSupported(entry); }
    virtual bool IsSymLink(const FileSystemEntry& entry) { return NotSupported(entry); }
    virtual DateTime GetLastModificationDate(const FileSystemEntry& entry)
    {
        NotSupported(entry);
        return DateTime();
    }
    virtual bool ReservedOption(const FileSystemEntry& entry, int value)
    {
        (void)entry;
        (void)value;
        return false;
    }
    // Delete(entry, true); answers true whatever Delete answered.
    virtual bool DeleteAll(const FileSystemEntry& entry)
    {
        Delete(entry, true);
        return true;
    }
    // The canonical path with links resolved, set into out (resolved again).
    virtual bool GetRealPath(const FileSystemEntry& entry, FileSystemEntry& out)
    {
        (void)out;
        return NotSupported(entry);
    }
    virtual FileSystemReservedValue ReservedQuery(const FileSystemEntry& entry)
    {
        (void)entry;
        return FileSystemReservedValue();
    }
    virtual bool IsAccessible(const FileSystemEntry& entry, int mode)
    {
        (void)mode;
        return NotSupported(entry);
    }
    // Appends the entries below the directory that the filter keeps; with
    // recursive, a subdirectory's entries follow its own. context is handed
    // unchanged to nested calls.
    virtual bool Enumerate(const FileSystemEntry& entry, dynamic_array<DirectoryEntry>& list, bool recursive,
                           void* context, UInt32 filter)
    {
        (void)list;
        (void)recursive;
        (void)context;
        (void)filter;
        return NotSupported(entry);
    }
    // Modification time := now.
    virtual bool Touch(const FileSystemEntry& entry) { return NotSupported(entry); }
    virtual void* ReservedEntryOperation(const FileSystemEntry& entry)
    {
        NotSupported(entry);
        return nullptr;
    }

protected:
    static bool NotSupported(const FileSystemEntry& entry)
    {
        entry.error = kFileErrorNotSupported;
        return false;
    }
};

class LocalFileSystemHandler;

// The process-wide file-system root: picks the handler of a path (the most
// recently mounted handler that claims it, else the local disk) and keeps the
// current directory. The mounted list is behind a reader/writer lock, so
// threads resolve paths together; handlers must not call back into the root
// from Handles or IsAbsolutePath.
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

    // The handler of path lists the directory; nested calls share a context
    // that points at a zero word.
    bool Enumerate(const char* path, dynamic_array<DirectoryEntry>& list, bool recursive, UInt32 filter);
    bool Delete(const char* path, bool recursive);

    // Returns the previous directory. A path longer than 1039 bytes is
    // refused with an error and the directory stays as it was.
    core::string SetCurrentDirectory(const char* path);
    core::string GetCurrentDirectory();

    core::string GetApplicationFolder();
    void SetApplicationFolder(const char* path);
    core::string GetLastErrorText();
    // The local handler's folders and free space.
    core::string GetApplicationContentsFolder();
    bool GetAvailableDiskSpace(const char* path, UInt64& bytes);

    LocalFileSystemHandler& GetLocalFileSystem() { return *m_Local; }

private:
    struct State;
    State* m_State;
    LocalFileSystemHandler* m_Local;
};

FileSystem& GetFileSystem();
