#include "Runtime/core/files/FileSystem.h"

#include <algorithm>
#include <cstring>

#include "Runtime/core/files/LocalFileSystemHandler.h"
#include "Runtime/core/init/StaticObjectHolder.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/threads/Mutex.h"
#include "Runtime/threads/ReadWriteLock.h"

namespace
{
void ReportPathTooLong(const char* path)
{
    core::string message("Path is longer than 1039 characters: '");
    message.append(path, 64);
    message += "...'";
    LogMessage(message.c_str(), 0, "", 0, kLogModeError, 0);
}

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
    if (isHidden && (filter & (isDirectory ? kEnumerateSkipHiddenDirectories : kEnumerateSkipHiddenFiles)))
        return true;
    if (!isHidden && (filter & (isDirectory ? kEnumerateSkipVisibleDirectories : kEnumerateSkipVisibleFiles)))
        return true;
    const char* name = GetLastPathComponent(entry.path);
    const size_t length = strlen(name);
    if ((filter & kEnumerateSkipDotCvsAndBackups) &&
        (name[0] == '.' || (length == 3 && EqualsIgnoringCase(name, "cvs", 3)) ||
         (length > 0 && name[length - 1] == '~')))
        return true;
    if ((filter & kEnumerateSkipTempFiles) && !isDirectory && length >= 4 &&
        EqualsIgnoringCase(name + length - 4, ".tmp", 4))
        return true;
    return false;
}

FileSystemEntry::FileSystemEntry(const char* inPath) : path{}, handler(nullptr), error(kFileErrorNone)
{
    if (inPath == nullptr)
        return;
    const size_t length = strnlen(inPath, kMaxPathLength);
    if (length >= kMaxPathLength)
    {
        ReportPathTooLong(inPath);
        error = kFileErrorFailure;
        return;
    }
    memcpy(path, inPath, length);
    path[length] = '\0';
    handler = &GetFileSystem().GetHandlerForPath(path);
}

bool FileSystemEntry::Exists() const
{
    return handler != nullptr && handler->Exists(*this);
}

bool FileSystemEntry::IsDir() const
{
    return handler != nullptr && handler->IsDirectory(*this);
}

bool FileSystemEntry::CreateAsDir() const
{
    return handler != nullptr && handler->CreateDirectory(*this);
}

bool FileSystemEntry::CreateAsFile() const
{
    return handler != nullptr && handler->CreateFile(*this);
}

UInt64 FileSystemEntry::Size() const
{
    return handler != nullptr ? handler->GetSize(*this) : 0;
}

bool FileSystemEntry::SetFlags(UInt32 mask, UInt32 flags) const
{
    return handler != nullptr && handler->SetAttributes(*this, mask, flags);
}

bool FileSystemEntry::IsLocked() const
{
    return handler != nullptr && handler->IsLocked(*this);
}

bool FileSystemEntry::Delete(bool recursive) const
{
    return handler != nullptr && handler->Delete(*this, recursive);
}

bool FileSystemEntry::Enumerate(dynamic_array<core::string>& paths) const
{
    return handler != nullptr && handler->Enumerate(*this, paths);
}

bool FileAccessor::Open(const FileSystemEntry& entry, int mode, int flags)
{
    Close();
    m_Entry = entry;
    return m_Entry.handler != nullptr && m_Entry.handler->Open(*this, mode, flags);
}

bool FileAccessor::Read(UInt64 size, void* buffer, UInt64& bytesRead)
{
    bytesRead = 0;
    return IsOpen() && m_Entry.handler->Read(*this, size, buffer, bytesRead);
}

bool FileAccessor::ReadAt(UInt64 position, UInt64 size, void* buffer, UInt64& bytesRead)
{
    bytesRead = 0;
    return IsOpen() && m_Entry.handler->ReadAt(*this, position, size, buffer, bytesRead);
}

bool FileAccessor::Write(UInt64 size, const void* data, UInt64& bytesWritten)
{
    bytesWritten = 0;
    return IsOpen() && m_Entry.handler->Write(*this, size, data, bytesWritten);
}

bool FileAccessor::WriteAt(UInt64 position, UInt64 size, const void* data, UInt64& bytesWritten)
{
    bytesWritten = 0;
    return IsOpen() && m_Entry.handler->WriteAt(*this, position, size, data, bytesWritten);
}

bool FileAccessor::Close()
{
    if (!IsOpen())
        return true;
    return m_Entry.handler->Close(*this);
}

bool FileAccessor::Lock(int lockMode)
{
    return m_Entry.handler != nullptr && m_Entry.handler->Lock(*this, lockMode);
}

bool FileAccessor::Seek(SInt64 offset, int origin)
{
    return IsOpen() && m_Entry.handler->Seek(*this, offset, origin);
}

UInt64 FileAccessor::GetPosition()
{
    return IsOpen() ? m_Entry.handler->GetPosition(*this) : 0;
}

bool FileAccessor::SetLength(UInt64 length)
{
    return m_Entry.handler != nullptr && m_Entry.handler->SetLength(*this, length);
}

UInt64 FileAccessor::GetFileLength()
{
    return m_Entry.handler != nullptr ? m_Entry.handler->GetSize(m_Entry) : 0;
}

struct FileSystem::State
{
    // Guards the current directory and the application folder.
    Mutex mutex;
    // Guards mounted: resolution reads, mounting writes.
    ReadWriteLock lock;
    dynamic_array<FileSystemHandler*> mounted{kMemFile};
    char currentDirectory[FileSystemEntry::kMaxPathLength] = {};
    core::string applicationFolder{kMemFile};
};

FileSystem::FileSystem()
    : m_State(NewWithLabel<State>(kMemFile)), m_Local(NewWithLabel<LocalFileSystemHandler>(kMemFile))
{
}

FileSystem::~FileSystem()
{
    DeleteWithLabel(m_Local, kMemFile);
    DeleteWithLabel(m_State, kMemFile);
}

FileSystemHandler& FileSystem::GetHandlerForPath(const char* path)
{
    ReadLockScope lock(m_State->lock);
    // The most recently mounted handler wins.
    for (size_t i = m_State->mounted.size(); i > 0; --i)
    {
        if (m_State->mounted[i - 1]->Handles(path))
            return *m_State->mounted[i - 1];
    }
    return *m_Local;
}

bool FileSystem::Mount(FileSystemHandler* handler)
{
    WriteLockScope lock(m_State->lock);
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
    FileSystemEntry entry(path);
    if (entry.handler == nullptr)
        return false;
    UInt32 context = 0;
    return entry.handler->Enumerate(entry, list, recursive, &context, filter);
}

bool FileSystem::Delete(const char* path, bool recursive)
{
    FileSystemEntry entry(path);
    return entry.handler != nullptr && entry.handler->Delete(entry, recursive);
}

core::string FileSystem::SetCurrentDirectory(const char* path)
{
    ScopedMutexLock lock(m_State->mutex);
    core::string previous(m_State->currentDirectory);
    const size_t length = path != nullptr ? strnlen(path, FileSystemEntry::kMaxPathLength) : 0;
    if (length >= FileSystemEntry::kMaxPathLength)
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
    return m_Local->GetLastErrorText();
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
    static StaticObjectHolder<FileSystem> holder(kMemFile, "FileSystem", "FileSystem", kStaticObjectCreateOnAccess, 0);
    return holder;
}
[[maybe_unused]] StaticObjectHolder<FileSystem>& gFileSystemHolder = GetFileSystemHolder();
} // namespace

FileSystem& GetFileSystem()
{
    return *GetFileSystemHolder().GetOrCreate();
}
