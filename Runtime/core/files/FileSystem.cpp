#include "Runtime/core/files/FileSystem.h"

#include <algorithm>
#include <cstring>

#include "Runtime/core/files/LocalFileSystemHandler.h"
#include "Runtime/core/init/StaticObjectHolder.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/threads/Mutex.h"

namespace
{
void ReportPathTooLong(const char* path)
{
    core::string message("Path is longer than 1039 characters: '");
    message.append(path, 64);
    message += "...'";
    LogMessage(message.c_str(), 0, "", 0, kLogModeError, 0);
}
} // namespace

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

UInt64 FileAccessor::GetFileLength()
{
    return m_Entry.handler != nullptr ? m_Entry.handler->GetSize(m_Entry) : 0;
}

struct FileSystem::State
{
    Mutex mutex;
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
    ScopedMutexLock lock(m_State->mutex);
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
    ScopedMutexLock lock(m_State->mutex);
    if (handler == nullptr ||
        std::find(m_State->mounted.begin(), m_State->mounted.end(), handler) != m_State->mounted.end())
        return false;
    m_State->mounted.push_back(handler);
    return true;
}

bool FileSystem::Unmount(FileSystemHandler* handler)
{
    ScopedMutexLock lock(m_State->mutex);
    FileSystemHandler** it = std::find(m_State->mounted.begin(), m_State->mounted.end(), handler);
    if (it == m_State->mounted.end())
        return false;
    m_State->mounted.erase(it);
    return true;
}

core::string FileSystem::ToAbsolutePath(const char* path)
{
    FileSystemHandler& handler = GetHandlerForPath(path);
    if (&handler != m_Local)
        return core::string(path);
    return m_Local->ToAbsolutePath(path);
}

bool FileSystem::IsAbsolutePath(const char* path)
{
    {
        ScopedMutexLock lock(m_State->mutex);
        for (FileSystemHandler* handler : m_State->mounted)
        {
            if (handler->IsAbsolutePath(path))
                return true;
        }
    }
    return m_Local->IsAbsolutePath(path);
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
