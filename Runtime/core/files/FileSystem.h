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

class FileAccessorHandler;
class FileAccessor;

// A path bound to the file system that serves it. A fixed-size record kept on
// the stack: setting a path resolves its handler and allocates nothing.
struct FileEntry
{
    enum
    {
        kMaxPathLength = 1040
    };

    // Backslashes are stored as slashes.
    char path[kMaxPathLength];
    // The file system that resolved the path; null for an empty entry.
    FileSystemHandler* handler;
    // Performs the per-file operations: the handler itself for every file
    // system, an adapter for entries made from an open file object.
    FileAccessorHandler* accessorHandler;
    // The open file (a stdio stream, an IFile, ...); owned by the accessor
    // handler, which releases it on Close. Null when closed.
    void* nativeHandle;
    // Outcome of the last operation that reports one.
    mutable FileError error;
    // The open file was opened by Lock, so that releasing the lock closes
    // it; a file that was open before the lock stays open. Goes with the
    // open file, never with a copy.
    bool lockOpenedFile;

    FileEntry()
        : path{}, handler(nullptr), accessorHandler(nullptr), nativeHandle(nullptr), error(kFileErrorNone),
          lockOpenedFile(false)
    {
    }
    explicit FileEntry(const char* path);
    // Copies the path and both handlers; the open file and the error stay
    // behind. The handler then resolves the copy.
    FileEntry(const FileEntry& other);
    FileEntry& operator=(const FileEntry& other);
    ~FileEntry();

    // Releases the old handler and resolves the path's. A path longer than
    // 1039 bytes is not cut (that would name another file): the entry stays
    // without handler, error kFileErrorFailure, and every operation on it
    // fails.
    void SetPath(const char* path);

    bool Exists() const;
    bool IsDirectory() const;
    // IsDirectory and then Exists.
    bool IsExistingDirectory() const;
    bool CreateFile() const;
    bool CreateDirectory() const;
    // The accessor handler's size; 0 without one.
    UInt64 GetSize() const;
    bool SetAttributes(UInt32 mask, UInt32 value) const;
    // The file, or a file below the directory, is held by another holder.
    bool IsLocked() const;
    bool Delete(bool recursive) const;
    // Appends the paths of the folder's direct entries ("." and ".." left out).
    bool Enumerate(dynamic_array<core::string>& paths) const;
    // The handler's advisory lock (mode 8 releases). When it succeeds and an
    // accessor is given, the accessor's entry becomes a copy of this one and
    // takes over the open file; its openRequested flag is left as it was.
    bool Lock(int lockMode, FileAccessor* accessor = nullptr);
};

// Older name of the record.
using FileSystemEntry = FileEntry;

// The operations on one open file. Every operation takes the entry whose
// nativeHandle the handler set in Open.
class FileAccessorHandler
{
public:
    FileAccessorHandler() = default;
    FileAccessorHandler(const FileAccessorHandler&) = delete;
    FileAccessorHandler& operator=(const FileAccessorHandler&) = delete;
    virtual ~FileAccessorHandler() {}

    // On success stores the native handle and binds the entry to itself.
    virtual bool Open(FileEntry& file, int mode, int flags) = 0;
    virtual bool ReadAt(FileEntry& file, UInt64 position, UInt64 size, void* buffer, UInt64& bytesRead) = 0;
    virtual bool Read(FileEntry& file, UInt64 size, void* buffer, UInt64& bytesRead) = 0;
    virtual bool WriteAt(FileEntry& file, UInt64 position, UInt64 size, const void* data, UInt64& bytesWritten) = 0;
    virtual bool Write(FileEntry& file, UInt64 size, const void* data, UInt64& bytesWritten) = 0;
    // Closes and clears the native handle.
    virtual bool Close(FileEntry& file) = 0;
    // origin is a FileOrigin; what an offset from the end means is the
    // handler's.
    virtual bool Seek(FileEntry& file, SInt64 offset, int origin)
    {
        (void)file;
        (void)offset;
        (void)origin;
        return false;
    }
    virtual UInt64 GetPosition(FileEntry& file)
    {
        (void)file;
        return 0;
    }
    virtual bool SetLength(FileEntry& file, UInt64 length)
    {
        (void)file;
        (void)length;
        return false;
    }
    // Works on closed entries for handlers that can look the size up.
    virtual UInt64 GetSize(const FileEntry& entry) = 0;
};

// An open file of an entry; closed at the latest by its destructor.
class FileAccessor
{
public:
    FileAccessor() : openRequested(false) {}
    virtual ~FileAccessor();
    FileAccessor(const FileAccessor&) = delete;
    FileAccessor& operator=(const FileAccessor&) = delete;

    // Open on an accessor that is open closes it first.
    bool Open(const FileEntry& entry, int mode, int flags);
    bool Open(const char* path, int mode, int flags);
    bool Read(UInt64 size, void* buffer, UInt64& bytesRead);
    bool ReadAt(UInt64 position, UInt64 size, void* buffer, UInt64& bytesRead);
    bool Write(UInt64 size, const void* data, UInt64& bytesWritten);
    bool WriteAt(UInt64 position, UInt64 size, const void* data, UInt64& bytesWritten);
    // True when Open was never called; else the accessor handler's Close.
    bool Close();
    bool Lock(int lockMode);
    UInt64 GetSize();
    UInt64 GetFileLength() { return GetSize(); }
    bool Seek(SInt64 offset, int origin);
    UInt64 GetPosition();
    bool SetLength(UInt64 length);

    bool IsOpen() const { return m_Entry.nativeHandle != nullptr; }
    const FileEntry& GetEntry() const { return m_Entry; }

    FileEntry m_Entry;
    // Set by Open whether or not the open succeeds; never cleared.
    bool openRequested;
};

// A file system serving paths: the local disk, and whatever the engine mounts
// (in-memory files, archives). Operations take absolute paths.
class FileSystemHandler : public FileAccessorHandler
{
public:
    // Advisory lock of the entry's file (mode 8 releases).
    virtual bool Lock(FileEntry& file, int lockMode) = 0;

    // Paths.
    // Whether this handler claims the path when mounted.
    virtual bool Handles(const char* path) = 0;
    virtual core::string ToAbsolutePath(const char* path) = 0;
    virtual bool IsAbsolutePath(const char* path) = 0;
    // Makes the entry use this handler, or hands it to the handler that
    // really serves it.
    virtual void Resolve(FileEntry& entry)
    {
        entry.handler = this;
        entry.accessorHandler = this;
    }
    // The entry stops using this handler.
    virtual void ReleaseEntry(FileEntry& entry) { (void)entry; }

    // Entries.
    virtual bool Exists(const FileEntry& entry) = 0;
    virtual bool IsDirectory(const FileEntry& entry) = 0;
    virtual bool CreateDirectory(const FileEntry& entry) = 0;
    virtual bool CreateFile(const FileEntry& entry) = 0;
    virtual bool SetAttributes(const FileEntry& entry, UInt32 mask, UInt32 value) = 0;
    virtual bool IsLocked(const FileEntry& entry) = 0;
    virtual bool Delete(const FileEntry& entry, bool recursive) = 0;
    virtual bool Enumerate(const FileEntry& entry, dynamic_array<core::string>& paths) = 0;

    // Copy and rename inside this handler. Handlers that cannot set
    // kFileErrorNotSupported on from and answer false.
    virtual bool Copy(const FileEntry& from, const FileEntry& to)
    {
        (void)to;
        from.error = kFileErrorNotSupported;
        return false;
    }
    virtual bool Move(const FileEntry& from, const FileEntry& to)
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
    virtual bool GetParentDirectory(const FileEntry& entry, core::string& parent)
    {
        (void)entry;
        (void)parent;
        return false;
    }
    // Pointer into the entry's path after its last separator, or null.
    virtual const char* GetFileName(const FileEntry& entry)
    {
        (void)entry;
        return nullptr;
    }
    virtual bool TestAttribute4(const FileEntry& entry) { return NotSupported(entry); }
    virtual bool IsSymLink(const FileEntry& entry) { return NotSupported(entry); }
    virtual DateTime GetLastModificationDate(const FileEntry& entry)
    {
        NotSupported(entry);
        return DateTime();
    }
    virtual bool ReservedOption(const FileEntry& entry, int value)
    {
        (void)entry;
        (void)value;
        return false;
    }
    // Delete(entry, true); answers true whatever Delete answered.
    virtual bool DeleteAll(const FileEntry& entry)
    {
        Delete(entry, true);
        return true;
    }
    // The canonical path with links resolved, set into out (resolved again).
    virtual bool GetRealPath(const FileEntry& entry, FileEntry& out)
    {
        (void)out;
        return NotSupported(entry);
    }
    virtual FileSystemReservedValue ReservedQuery(const FileEntry& entry)
    {
        (void)entry;
        return FileSystemReservedValue();
    }
    virtual bool IsAccessible(const FileEntry& entry, int mode)
    {
        (void)mode;
        return NotSupported(entry);
    }
    // Appends the entries below the directory that the filter keeps; with
    // recursive, a subdirectory's entries follow its own. context is handed
    // unchanged to nested calls.
    virtual bool Enumerate(const FileEntry& entry, dynamic_array<DirectoryEntry>& list, bool recursive, void* context,
                           UInt32 filter)
    {
        (void)list;
        (void)recursive;
        (void)context;
        (void)filter;
        return NotSupported(entry);
    }
    // Modification time := now.
    virtual bool Touch(const FileEntry& entry) { return NotSupported(entry); }
    virtual void* ReservedEntryOperation(const FileEntry& entry)
    {
        NotSupported(entry);
        return nullptr;
    }

protected:
    static bool NotSupported(const FileEntry& entry)
    {
        entry.error = kFileErrorNotSupported;
        return false;
    }
};

class LocalFileSystemiPhone;
class HandlerChain;

// How the archive module serves the player-data archive. The root asks the
// installed hook for an archive file system and mounts the archive into it;
// without a hook the local disk keeps serving every path.
class ArchiveMountHook
{
public:
    virtual ~ArchiveMountHook() {}
    // A file system for the members of archives mounted at mountPoint; null
    // when none can be made.
    virtual FileSystemHandler* CreateArchiveFileSystem(const char* mountPoint) = 0;
    // Mounts the archive file into a file system this hook created.
    virtual bool MountArchive(FileSystemHandler& archiveFileSystem, const char* archivePath) = 0;
    virtual void DestroyArchiveFileSystem(FileSystemHandler* archiveFileSystem) = 0;
};

// The process-wide file-system root: picks the handler of a path (the most
// recently mounted handler that claims it, else the default handler: the
// local disk, or once the player-data archive is mounted a chain that asks
// the archive first) and keeps the current directory. The mounted list is
// behind a reader/writer lock, so threads resolve paths together; handlers
// must not call back into the root from Handles or IsAbsolutePath.
class FileSystem
{
public:
    FileSystem();
    ~FileSystem();
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    // Never null.
    FileSystemHandler& GetHandlerForPath(const char* path);
    // false for null or an already mounted handler.
    bool Mount(FileSystemHandler* handler);
    bool Unmount(FileSystemHandler* handler);

    // Installs (or with null removes) what MountPlayerDataArchive uses to
    // make the archive file system. Set during start-up.
    void SetArchiveMountHook(ArchiveMountHook* hook);
    // Serves the archive at archivePath before the local disk for every path
    // no mounted handler claims. false, with a console line, when the archive
    // file is missing, no archive module is installed, or the archive cannot
    // be mounted (the chain then stays installed over an empty archive).
    bool MountPlayerDataArchive(const char* mountPoint, const char* archivePath);
    // The archive file system, null until MountPlayerDataArchive installed it.
    FileSystemHandler* GetPlayerDataArchive();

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

    // The configured application (bundle) folder.
    core::string GetApplicationFolder();
    void SetApplicationFolder(const char* path);
    core::string GetLastErrorText();
    // The local handler's folders and free space.
    core::string GetApplicationContentsFolder();
    bool GetAvailableDiskSpace(const char* path, UInt64& bytes);

    LocalFileSystemiPhone& GetLocalFileSystem() { return *m_Local; }

private:
    struct State;
    State* m_State;
    LocalFileSystemiPhone* m_Local;
};

FileSystem& GetFileSystem();
