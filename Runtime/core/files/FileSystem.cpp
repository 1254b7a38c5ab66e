/*
 * Routes file operations by path to the handler responsible for it. An entry stores a normalized
 * path and the handlers found for it, an accessor holds an entry of its own with the open handle,
 * and both forward their calls to those handlers. The file system picks the handler: mounted ones
 * first, newest to oldest, then the default, which is the local disk until a player-data archive
 * is installed and a chain of both takes over. Resolution runs under a read lock and changes to
 * the handler set under a write lock; the folder strings have a separate mutex.
 */
#include "Runtime/core/files/FileSystem.h"

#include <algorithm>
#include <cstring>

#include "Runtime/core/files/HandlerChain.h"
#include "Runtime/core/files/LocalFileSystemiPhone.h"
#include "Runtime/core/init/StaticObjectHolder.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/threads/Mutex.h"
#include "Runtime/core/threads/ReadWriteLock.h"

namespace
{
// Quotes the first 64 characters only. The path must have at least that many, which holds for
// paths over the limit.
void ReportPathTooLong(const char* path)
{
    core::string message("Path is longer than 1039 characters: '");
    message.append(path, 64);
    message += "...'";
    LogMessage(message.c_str(), 0, "", 0, kLogModeError, 0);
}

// ASCII letters only, independent of the locale; bytes of multi-byte characters pass unchanged.
char ToLowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(const char* a, const char* b, size_t length)
{
    for (size_t i = 0; i < length; ++i)
    {
        if (ToLowerAscii(a[i]) != ToLowerAscii(b[i]))
            return false;
    }
    return true;
}
} // namespace

// Backslashes count only when there is no forward slash: "a\b" gives "b", while "a\b/c" gives "c".
// A path ending in a slash gives an empty name, not null.
const char* GetLastPathComponent(const char* path)
{
    const char* slash = strrchr(path, '/');
    if (slash != nullptr)
        return slash + 1;
    const char* backslash = strrchr(path, '\\');
    return backslash != nullptr ? backslash + 1 : path;
}

bool IsDroppedByEnumerationFilter(const DirectoryEntry& entry, UInt32 filter)
{
    if (filter == 0)
        return false;
    const bool isDirectory = entry.isDirectory != 0;
    const bool isHidden = entry.isHidden != 0;
    // Hidden and visible entries have separate flags for files and directories, so one of four
    // bits applies to a given entry.
    if (isHidden && (filter & (isDirectory ? kEnumerateSkipHiddenDirectories : kEnumerateSkipHiddenFiles)))
        return true;
    if (!isHidden && (filter & (isDirectory ? kEnumerateSkipVisibleDirectories : kEnumerateSkipVisibleFiles)))
        return true;
    const char* name = GetLastPathComponent(entry.path);
    const size_t length = strlen(name);
    // Drops names such as ".git", "CVS" and "notes~", files and directories alike. An empty name
    // passes.
    if ((filter & kEnumerateSkipDotCvsAndBackups) &&
        (name[0] == '.' || (length == 3 && EqualsIgnoringCase(name, "cvs", 3)) ||
         (length > 0 && name[length - 1] == '~')))
        return true;
    // The length test comes first because the comparison starts four characters before the end.
    // "A.TMP" is dropped as a file but kept as a directory.
    if ((filter & kEnumerateSkipTempFiles) && !isDirectory && length >= 4 &&
        EqualsIgnoringCase(name + length - 4, ".tmp", 4))
        return true;
    return false;
}

// SetPath assigns to this entry, and the assignment reads handler, so the members must have their
// values before it is called.
FileEntry::FileEntry(const char* inPath)
    : path{}, handler(nullptr), accessorHandler(nullptr), nativeHandle(nullptr), error(kFileErrorNone),
      lockOpenedFile(false)
{
    SetPath(inPath);
}

// Copies the path and handlers but never the native handle, so two entries do not own one open
// file. Error and lock state start anew as well, and the handler then resolves the copy.
FileEntry::FileEntry(const FileEntry& other)
    : path{}, handler(other.handler), accessorHandler(other.accessorHandler), nativeHandle(nullptr),
      error(kFileErrorNone), lockOpenedFile(false)
{
    memcpy(path, other.path, strnlen(other.path, kMaxPathLength - 1) + 1);
    if (handler != nullptr)
        handler->Resolve(*this);
}

FileEntry& FileEntry::operator=(const FileEntry& other)
{
    if (this == &other)
        return *this;
    // The old handler lets go of the entry while its path and handle are still in place; after the
    // copy below they would be lost.
    if (handler != nullptr)
        handler->ReleaseEntry(*this);
    memcpy(path, other.path, strnlen(other.path, kMaxPathLength - 1) + 1);
    handler = other.handler;
    accessorHandler = other.accessorHandler;
    nativeHandle = nullptr;
    error = kFileErrorNone;
    lockOpenedFile = false;
    if (handler != nullptr)
        handler->Resolve(*this);
    return *this;
}

FileEntry::~FileEntry()
{
    if (handler != nullptr)
        handler->ReleaseEntry(*this);
}

void FileEntry::SetPath(const char* inPath)
{
    *this = FileEntry();
    if (inPath == nullptr)
        return;
    // The bounded length stops at the limit, so an overlong path is not scanned to its end. Such a
    // path leaves the entry empty and without a handler, with the failure error set.
    const size_t length = strnlen(inPath, kMaxPathLength);
    if (length >= kMaxPathLength)
    {
        ReportPathTooLong(inPath);
        error = kFileErrorFailure;
        return;
    }
    memcpy(path, inPath, length);
    path[length] = '\0';
    std::replace(path, path + length, '\\', '/');
    // Handlers are asked with the path as the caller wrote it.
    GetFileSystem().GetHandlerForPath(inPath).Resolve(*this);
}

// This and the forwarding methods after it answer false, or 0 for a size, when the entry has no
// handler, as after a null or overlong path.
bool FileEntry::Exists() const
{
    return handler != nullptr && handler->Exists(*this);
}

bool FileEntry::IsDirectory() const
{
    return handler != nullptr && handler->IsDirectory(*this);
}

bool FileEntry::IsExistingDirectory() const
{
    return IsDirectory() && Exists();
}

bool FileEntry::CreateDirectory() const
{
    return handler != nullptr && handler->CreateDirectory(*this);
}

bool FileEntry::CreateFile() const
{
    return handler != nullptr && handler->CreateFile(*this);
}

UInt64 FileEntry::GetSize() const
{
    return accessorHandler != nullptr ? accessorHandler->GetSize(*this) : 0;
}

bool FileEntry::SetAttributes(UInt32 mask, UInt32 value) const
{
    return handler != nullptr && handler->SetAttributes(*this, mask, value);
}

bool FileEntry::IsLocked() const
{
    return handler != nullptr && handler->IsLocked(*this);
}

bool FileEntry::Delete(bool recursive) const
{
    return handler != nullptr && handler->Delete(*this, recursive);
}

bool FileEntry::Enumerate(dynamic_array<core::string>& paths) const
{
    return handler != nullptr && handler->Enumerate(*this, paths);
}

// The handler may open the file in order to lock it. With an accessor given, that open handle
// moves over to it; without one it stays in this entry.
bool FileEntry::Lock(int lockMode, FileAccessor* accessor)
{
    if (handler == nullptr || !handler->Lock(*this, lockMode))
        return false;
    if (accessor != nullptr)
    {
        // A file the accessor had open is closed, not lost with its handle.
        if (accessor->IsOpen())
            accessor->m_Entry.accessorHandler->Close(accessor->m_Entry);
        // Assignment resets the handle and the lock flag, so both are carried over by hand
        // afterwards.
        accessor->m_Entry = *this;
        // The accessor owns the open file from here on.
        accessor->m_Entry.nativeHandle = nativeHandle;
        accessor->m_Entry.lockOpenedFile = lockOpenedFile;
        // Cleared so that this entry's destructor does not release a handle that now belongs to
        // the accessor.
        nativeHandle = nullptr;
        lockOpenedFile = false;
    }
    return true;
}

FileAccessor::~FileAccessor()
{
    if (openRequested)
        Close();
}

bool FileAccessor::Open(const FileEntry& entry, int mode, int flags)
{
    if (IsOpen())
        Close();
    // Set before the open is tried and left set by Close, so the destructor calls Close again
    // after an explicit one. A handler's Close must therefore accept an entry with nothing open.
    openRequested = true;
    m_Entry = entry;
    // The assignment has run the handler's Resolve; the open starts without a handle whatever that
    // left here.
    m_Entry.nativeHandle = nullptr;
    return m_Entry.accessorHandler != nullptr && m_Entry.accessorHandler->Open(m_Entry, mode, flags);
}

bool FileAccessor::Open(const char* path, int mode, int flags)
{
    return Open(FileEntry(path), mode, flags);
}

bool FileAccessor::Read(UInt64 size, void* buffer, UInt64& bytesRead)
{
    // Zeroed first, so the count is defined even when there is no handler to call. The other
    // transfer methods do the same, and EngineFile adds the count to its position without looking
    // at the result.
    bytesRead = 0;
    return m_Entry.accessorHandler != nullptr && m_Entry.accessorHandler->Read(m_Entry, size, buffer, bytesRead);
}

bool FileAccessor::ReadAt(UInt64 position, UInt64 size, void* buffer, UInt64& bytesRead)
{
    bytesRead = 0;
    return m_Entry.accessorHandler != nullptr &&
           m_Entry.accessorHandler->ReadAt(m_Entry, position, size, buffer, bytesRead);
}

bool FileAccessor::Write(UInt64 size, const void* data, UInt64& bytesWritten)
{
    bytesWritten = 0;
    return m_Entry.accessorHandler != nullptr && m_Entry.accessorHandler->Write(m_Entry, size, data, bytesWritten);
}

bool FileAccessor::WriteAt(UInt64 position, UInt64 size, const void* data, UInt64& bytesWritten)
{
    bytesWritten = 0;
    return m_Entry.accessorHandler != nullptr &&
           m_Entry.accessorHandler->WriteAt(m_Entry, position, size, data, bytesWritten);
}

bool FileAccessor::Close()
{
    if (!openRequested)
        return true;
    // An adapter that closed its file has left the entry: nothing to close.
    if (m_Entry.accessorHandler == nullptr)
        return m_Entry.nativeHandle == nullptr;
    return m_Entry.accessorHandler->Close(m_Entry);
}

// Locking belongs to the entry's handler, not to the accessor handler that serves reads and
// writes.
bool FileAccessor::Lock(int lockMode)
{
    return m_Entry.handler != nullptr && m_Entry.handler->Lock(m_Entry, lockMode);
}

bool FileAccessor::Seek(SInt64 offset, int origin)
{
    return m_Entry.accessorHandler != nullptr && m_Entry.accessorHandler->Seek(m_Entry, offset, origin);
}

UInt64 FileAccessor::GetPosition()
{
    return m_Entry.accessorHandler != nullptr ? m_Entry.accessorHandler->GetPosition(m_Entry) : 0;
}

bool FileAccessor::SetLength(UInt64 length)
{
    return m_Entry.accessorHandler != nullptr && m_Entry.accessorHandler->SetLength(m_Entry, length);
}

UInt64 FileAccessor::GetSize()
{
    return m_Entry.accessorHandler != nullptr ? m_Entry.accessorHandler->GetSize(m_Entry) : 0;
}

struct FileSystem::State
{
    // Guards the current directory and the application folder.
    Mutex mutex;
    // Guards mounted, defaultHandler and the player-data archive: resolution
    // reads, mounting and the chain installation write.
    ReadWriteLock lock;
    // Serves the paths no mounted handler claims; not owned through this pointer.
    FileSystemHandler* defaultHandler = nullptr;
    FileSystemHandler* playerDataArchive = nullptr;
    // Used for the next archive creation only; an archive that exists keeps its owner in
    // archiveOwner even if this hook is replaced.
    ArchiveMountHook* archiveHook = nullptr;
    // The hook that made playerDataArchive, which destroys it.
    ArchiveMountHook* archiveOwner = nullptr;
    // Null until an archive file system has been created.
    HandlerChain* chain = nullptr;
    // In mounting order, searched from the back. The handlers are not owned: neither Unmount nor
    // the destructor deletes them.
    dynamic_array<FileSystemHandler*> mounted{kMemFile};
    char currentDirectory[FileEntry::kMaxPathLength] = {};
    core::string applicationFolder{kMemFile};
};

FileSystem::FileSystem()
    : m_State(RequireAllocation(NewWithLabel<State>(kMemFile), "the file system")),
      m_Local(RequireAllocation(NewWithLabel<LocalFileSystemiPhone>(kMemFile), "the local file system"))
{
    m_State->defaultHandler = m_Local;
}

FileSystem::~FileSystem()
{
    // The archive's files were opened through the chain and close through it
    // while the archive goes: the chain outlives the archive, and paths
    // resolved meanwhile go to the local disk.
    m_State->defaultHandler = m_Local;
    if (m_State->playerDataArchive != nullptr)
        m_State->archiveOwner->DestroyArchiveFileSystem(m_State->playerDataArchive);
    m_State->playerDataArchive = nullptr;
    if (m_State->chain != nullptr)
        DeleteWithLabel(m_State->chain, kMemFile);
    m_State->chain = nullptr;
    // The chain holds a pointer to the local file system, so this goes after it.
    DeleteWithLabel(m_Local, kMemFile);
    DeleteWithLabel(m_State, kMemFile);
}

// The lock covers the search only, while the returned reference and the entries resolved with it
// live on. A handler must therefore outlast its entries, even once unmounted. With A mounted
// before B, B is asked first.
FileSystemHandler& FileSystem::GetHandlerForPath(const char* path)
{
    ReadLockScope lock(m_State->lock);
    // The most recently mounted handler wins.
    for (size_t i = m_State->mounted.size(); i > 0; --i)
    {
        if (m_State->mounted[i - 1]->Handles(path))
            return *m_State->mounted[i - 1];
    }
    return *m_State->defaultHandler;
}

bool FileSystem::Mount(FileSystemHandler* handler)
{
    WriteLockScope lock(m_State->lock);
    // Null and duplicates are refused, so a single Unmount removes a handler completely.
    if (handler == nullptr ||
        std::find(m_State->mounted.begin(), m_State->mounted.end(), handler) != m_State->mounted.end())
        return false;
    m_State->mounted.push_back(handler);
    return true;
}

bool FileSystem::Unmount(FileSystemHandler* handler)
{
    WriteLockScope lock(m_State->lock);
    FileSystemHandler** it = std::find(m_State->mounted.begin(), m_State->mounted.end(), handler);
    if (it == m_State->mounted.end())
        return false;
    m_State->mounted.erase(it);
    return true;
}

void FileSystem::SetArchiveMountHook(ArchiveMountHook* hook)
{
    WriteLockScope lock(m_State->lock);
    m_State->archiveHook = hook;
}

FileSystemHandler* FileSystem::GetPlayerDataArchive()
{
    ReadLockScope lock(m_State->lock);
    return m_State->playerDataArchive;
}

// Checks that the archive file exists, creates the archive file system on the first successful
// call and then mounts the file in it. Later calls reuse that file system and only mount another
// archive.
bool FileSystem::MountPlayerDataArchive(const char* mountPoint, const char* archivePath)
{
    // Resolved through this root, not the global one.
    FileEntry entry;
    // A null, empty or overlong path leaves the entry without a handler and takes the not-found
    // exit below.
    const size_t length = archivePath != nullptr ? strnlen(archivePath, FileEntry::kMaxPathLength) : 0;
    if (length > 0 && length < FileEntry::kMaxPathLength)
    {
        memcpy(entry.path, archivePath, length + 1);
        GetHandlerForPath(archivePath).Resolve(entry);
    }
    if (entry.handler == nullptr || !entry.Exists())
    {
        PrintToConsole("Player data archive not found at `%s`, using local filesystem\n",
                       archivePath ? archivePath : "");
        return false;
    }

    FileSystemHandler* archive = nullptr;
    ArchiveMountHook* owner = nullptr;
    {
        WriteLockScope lock(m_State->lock);
        if (m_State->playerDataArchive == nullptr && m_State->archiveHook != nullptr)
        {
            if (FileSystemHandler* created = m_State->archiveHook->CreateArchiveFileSystem(mountPoint))
            {
                m_State->playerDataArchive = created;
                m_State->archiveOwner = m_State->archiveHook;
                m_State->chain = RequireAllocation(NewWithLabel<HandlerChain>(kMemFile), "handler chain");
                m_State->chain->Push(m_Local);
                m_State->chain->Push(created);
                // Switched only once the chain is filled; as this happens under the write lock, no
                // reader meets a half-built chain.
                m_State->defaultHandler = m_State->chain;
            }
        }
        // Copied out so that MountArchive runs with the lock released. Opening the archive
        // resolves paths, which takes the same lock for reading.
        archive = m_State->playerDataArchive;
        owner = m_State->archiveOwner;
    }
    // Without an archive module the local disk keeps serving.
    if (archive == nullptr || !owner->MountArchive(*archive, archivePath))
    {
        PrintToConsole("Failed to install Player data archive: %s!\n", archivePath);
        return false;
    }
    return true;
}

bool FileSystem::IsAbsolutePath(const char* path)
{
    {
        ReadLockScope lock(m_State->lock);
        for (size_t i = m_State->mounted.size(); i > 0; --i)
        {
            if (m_State->mounted[i - 1]->IsAbsolutePath(path))
                return true;
        }
    }
    // The default handler is not asked, so paths inside the archive are judged by the local rules.
    return m_Local->IsAbsolutePath(path);
}

core::string FileSystem::ToAbsolutePath(const char* path)
{
    if (path == nullptr)
        return core::string();
    {
        // A path a mounted handler calls absolute stays as it is.
        ReadLockScope lock(m_State->lock);
        for (size_t i = m_State->mounted.size(); i > 0; --i)
        {
            if (m_State->mounted[i - 1]->IsAbsolutePath(path))
                return core::string(path);
        }
    }
    return m_Local->ToAbsolutePath(path);
}

bool FileSystem::Enumerate(const char* path, dynamic_array<DirectoryEntry>& list, bool recursive, UInt32 filter)
{
    FileEntry entry(path);
    if (entry.handler == nullptr)
        return false;
    UInt32 context = 0;
    return entry.handler->Enumerate(entry, list, recursive, &context, filter);
}

bool FileSystem::Delete(const char* path, bool recursive)
{
    FileEntry entry(path);
    return entry.handler != nullptr && entry.handler->Delete(entry, recursive);
}

core::string FileSystem::SetCurrentDirectory(const char* path)
{
    ScopedMutexLock lock(m_State->mutex);
    // Taken under the same lock as the change, so the caller gets exactly the directory it
    // replaced and can restore it later. An overlong path changes nothing and returns the current
    // one.
    core::string previous(m_State->currentDirectory);
    const size_t length = path != nullptr ? strnlen(path, FileEntry::kMaxPathLength) : 0;
    if (length >= FileEntry::kMaxPathLength)
    {
        ReportPathTooLong(path);
        return previous;
    }
    memcpy(m_State->currentDirectory, path, length);
    m_State->currentDirectory[length] = '\0';
    return previous;
}

core::string FileSystem::GetCurrentDirectory()
{
    ScopedMutexLock lock(m_State->mutex);
    // Returns a copy made under the lock, since the buffer can be rewritten as soon as it is
    // released.
    return core::string(m_State->currentDirectory);
}

core::string FileSystem::GetApplicationFolder()
{
    ScopedMutexLock lock(m_State->mutex);
    return core::string(m_State->applicationFolder);
}

void FileSystem::SetApplicationFolder(const char* path)
{
    ScopedMutexLock lock(m_State->mutex);
    m_State->applicationFolder.assign(path != nullptr ? path : "");
}

core::string FileSystem::GetLastErrorText()
{
    return m_Local->GetLastErrorDescription();
}

core::string FileSystem::GetApplicationContentsFolder()
{
    return m_Local->GetApplicationContentsFolder();
}

bool FileSystem::GetAvailableDiskSpace(const char* path, UInt64& bytes)
{
    return m_Local->GetAvailableDiskSpace(path, bytes);
}

namespace
{
StaticObjectHolder<FileSystem>& GetFileSystemHolder()
{
    // Being local to a function, the holder is constructed on first use, so static initializers
    // elsewhere can ask for the file system in whatever order they run.
    static StaticObjectHolder<FileSystem> holder(kMemFile, "FileSystem", "FileSystem", kStaticObjectCreateOnAccess, 0);
    return holder;
}
// Makes sure the holder is constructed during static initialization even if nothing has asked for
// the file system by then.
[[maybe_unused]] StaticObjectHolder<FileSystem>& gFileSystemHolder = GetFileSystemHolder();
} // namespace

FileSystem& GetFileSystem()
{
    return *GetFileSystemHolder().GetOrCreate();
}
