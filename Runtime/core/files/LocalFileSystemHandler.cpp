/*
 * Carries out file operations on a POSIX disk: open files are read and written through C stdio
 * streams, while work on a bare path mainly uses system calls such as stat, rename and unlink.
 * Open stores the stream in the accessor's m_NativeHandle, the other accessor methods fetch it
 * back through Stream, and Close clears it. Failures of stream transfers and of Move are turned
 * from errno into a FileError kept in the entry. The folder methods build on one another: the
 * cache folder lies under the persistent one unless a path was set, and that one falls back to the
 * config folder under HOME.
 */
#include "Runtime/core/files/LocalFileSystemHandler.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utime.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Runtime/core/files/FileCopyMove.h"
#include "Runtime/core/files/FileUtilities.h"
#include "Runtime/core/files/PathNameUtility.h"

#include <cerrno>
#include <climits>

#include "Runtime/core/log/LogMessage.h"

namespace
{
// Null while the accessor has no open file, so callers test the result before using it.
FILE* Stream(FileAccessor& file)
{
    return static_cast<FILE*>(file.m_NativeHandle);
}

// EPERM and EACCES share one code. EXDEV keeps its own, so that a rename between two volumes can
// be told from a plain failure.
FileError ErrorFromErrno(int error)
{
    switch (error)
    {
    case 0:
        return kFileErrorNone;
    case ENOENT:
        return kFileErrorNotFound;
    case EPERM:
    case EACCES:
        return kFileErrorAccessDenied;
    case EXDEV:
        return kFileErrorDifferentFileSystem;
    default:
        return kFileErrorFailure;
    }
}

// Tests by trying to take an exclusive lock without waiting, then gives it back. A flock lock
// belongs to the opened file, not to the process, so a lock that this process holds through
// another stream counts too, and so does a shared one. A file that cannot be opened for reading is
// reported as locked.
bool FileIsLockedByOthers(const char* path)
{
    FILE* stream = fopen(path, "rb");
    if (stream == nullptr)
        return true;
    const bool locked = flock(fileno(stream), LOCK_EX | LOCK_NB) != 0;
    if (!locked)
        flock(fileno(stream), LOCK_UN);
    fclose(stream);
    return locked;
}
} // namespace

bool LocalFileSystemHandler::Open(FileAccessor& file, int mode, int)
{
    // Indexed by mode, so the order must follow the kFileOpen values.
    static const char* const kModes[] = {"rb", "wb", "r+b", "ab"};
    file.m_Entry.handler = this;
    if (mode < 0 || mode > 3)
        return false;
    FILE* stream = fopen(file.m_Entry.path, kModes[mode]);
    // "r+b" keeps the contents but needs an existing file. "w+b" creates one and would empty it,
    // so it is tried only after "r+b" has failed.
    if (stream == nullptr && mode == kFileOpenReadWrite)
        stream = fopen(file.m_Entry.path, "w+b");
    // Lets GetPosition report the file's length before the first write.
    if (stream != nullptr && mode == kFileOpenAppend)
        fseeko(stream, 0, SEEK_END);
    file.m_NativeHandle = stream;
    file.m_Entry.error = stream != nullptr ? kFileErrorNone : ErrorFromErrno(errno);
    return stream != nullptr;
}

bool LocalFileSystemHandler::Read(FileAccessor& file, UInt64 size, void* buffer, UInt64& bytesRead)
{
    FILE* stream = Stream(file);
    if (stream == nullptr)
        return false;
    // A failure of an earlier operation must not fail this one.
    clearerr(stream);
    // Keeps a code left by some earlier call from being reported for this read.
    errno = 0;
    bytesRead = fread(buffer, 1, size, stream);
    // At the end of the file: no bytes, no error, false.
    file.m_Entry.error = ferror(stream) ? ErrorFromErrno(errno) : kFileErrorNone;
    return !ferror(stream) && bytesRead > 0;
}

// Unlike Read, this returns true at the end of the file: 100 bytes asked at position 80 of a
// 120-byte file give bytesRead 40 and true. Callers must go by bytesRead.
bool LocalFileSystemHandler::ReadAt(FileAccessor& file, UInt64 position, UInt64 size, void* buffer, UInt64& bytesRead)
{
    FILE* stream = Stream(file);
    // The seek is also what C requires between a write and a read on the same update stream.
    if (stream == nullptr || fseeko(stream, static_cast<off_t>(position), SEEK_SET) != 0)
        return false;
    clearerr(stream);
    errno = 0;
    bytesRead = fread(buffer, 1, size, stream);
    file.m_Entry.error = ferror(stream) ? ErrorFromErrno(errno) : kFileErrorNone;
    return !ferror(stream);
}

bool LocalFileSystemHandler::Write(FileAccessor& file, UInt64 size, const void* data, UInt64& bytesWritten)
{
    FILE* stream = Stream(file);
    if (stream == nullptr)
        return false;
    clearerr(stream);
    errno = 0;
    bytesWritten = fwrite(data, 1, size, stream);
    // A failed write that left errno at 0 would map to kFileErrorNone; EIO makes it
    // kFileErrorFailure.
    file.m_Entry.error = ferror(stream) ? ErrorFromErrno(errno == 0 ? EIO : errno) : kFileErrorNone;
    return !ferror(stream);
}

// Leaves the stream behind the written bytes, so a Write that follows continues there. The seek
// also allows a write right after a read.
bool LocalFileSystemHandler::WriteAt(FileAccessor& file, UInt64 position, UInt64 size, const void* data,
                                     UInt64& bytesWritten)
{
    FILE* stream = Stream(file);
    if (stream == nullptr || fseeko(stream, static_cast<off_t>(position), SEEK_SET) != 0)
        return false;
    return Write(file, size, data, bytesWritten);
}

bool LocalFileSystemHandler::Close(FileAccessor& file)
{
    FILE* stream = Stream(file);
    if (stream == nullptr)
        return true;
    // Cleared first because the stream is gone even when fclose fails; a second Close then finds
    // null and returns true.
    file.m_NativeHandle = nullptr;
    // fclose writes out what is still buffered, so a full disk may show up here after each Write
    // succeeded.
    const bool closed = fclose(stream) == 0;
    file.m_Entry.error = closed ? kFileErrorNone : ErrorFromErrno(errno);
    return closed;
}

// Ties the lock to the stream: taking it opens the file if needed, creating a missing one, and
// both a refusal and a release leave the file closed.
bool LocalFileSystemHandler::Lock(FileAccessor& file, int lockMode)
{
    if (lockMode != kFileUnlock)
    {
        if (Stream(file) == nullptr && !Open(file, kFileOpenReadWrite, 0))
            return false;
        // lockMode goes straight to flock, so its values must be flock's own. LOCK_NB makes a held
        // lock fail at once instead of waiting.
        if (flock(fileno(Stream(file)), lockMode | LOCK_NB) == 0)
            return true;
        Close(file);
        return false;
    }
    if (Stream(file) == nullptr || flock(fileno(Stream(file)), LOCK_UN) != 0)
        return false;
    return Close(file);
}

bool LocalFileSystemHandler::Seek(FileAccessor& file, SInt64 offset, int origin)
{
    FILE* stream = Stream(file);
    if (stream == nullptr)
        return false;
    const int whence = origin == kFileOriginCurrent ? SEEK_CUR : origin == kFileOriginEnd ? SEEK_END : SEEK_SET;
    return fseeko(stream, static_cast<off_t>(offset), whence) == 0;
}

// 0 can mean the start of the file, no open stream or a failed query.
UInt64 LocalFileSystemHandler::GetPosition(FileAccessor& file)
{
    FILE* stream = Stream(file);
    if (stream == nullptr)
        return 0;
    const off_t position = ftello(stream);
    return position > 0 ? static_cast<UInt64>(position) : 0;
}

bool LocalFileSystemHandler::SetLength(FileAccessor& file, UInt64 length)
{
    // Truncation works on the path, past the stream. Bytes still buffered would otherwise be
    // written afterwards and could lengthen the file again.
    if (FILE* stream = Stream(file))
        fflush(stream);
    return truncate(file.m_Entry.path, static_cast<off_t>(length)) == 0;
}

// HOME wins over the user database; the result is empty when neither names a folder.
core::string LocalFileSystemHandler::GetHomeFolder()
{
    const char* home = getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return core::string(home);
    const struct passwd* user = getpwuid(getuid());
    return core::string(user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "");
}

core::string LocalFileSystemHandler::ToAbsolutePath(const char* path)
{
    if (IsAbsolutePath(path))
        return core::string(path);
    // With HOME at /home/u, "~/saves" becomes "/home/u/saves". The path must not be null.
    if (path[0] == '~')
    {
        core::string result = GetHomeFolder();
        result.append(path + 1);
        return result;
    }
    return AppendPathName(GetFileSystem().GetCurrentDirectory(), core::string(path));
}

// access follows links, so a link whose target is gone does not exist here, though IsSymLink still
// finds it.
bool LocalFileSystemHandler::Exists(const FileSystemEntry& entry)
{
    return access(entry.path, F_OK) == 0;
}

bool LocalFileSystemHandler::IsDirectory(const FileSystemEntry& entry)
{
    struct stat info;
    return stat(entry.path, &info) == 0 && S_ISDIR(info.st_mode);
}

// Makes a single level: the parent must exist, and a folder already there gives false.
bool LocalFileSystemHandler::CreateDirectory(const FileSystemEntry& entry)
{
    return mkdir(entry.path, 0755) == 0;
}

// An existing file is emptied, and that counts as success.
bool LocalFileSystemHandler::CreateFile(const FileSystemEntry& entry)
{
    FILE* stream = fopen(entry.path, "w");
    if (stream == nullptr)
        return false;
    fclose(stream);
    return true;
}

// A missing file and an empty one both give 0; Exists tells them apart.
UInt64 LocalFileSystemHandler::GetSize(const FileSystemEntry& entry)
{
    struct stat info;
    return stat(entry.path, &info) == 0 ? static_cast<UInt64>(info.st_size) : 0;
}

// A folder counts as locked as soon as one file at any depth below it does; an empty folder or a
// missing path does not.
bool LocalFileSystemHandler::IsLocked(const FileSystemEntry& entry)
{
    if (IsDirectory(entry))
    {
        dynamic_array<core::string> paths(kMemString);
        Enumerate(entry, paths);
        for (const core::string& path : paths)
        {
            if (IsLocked(FileSystemEntry(path.c_str())))
                return true;
        }
        return false;
    }
    if (!Exists(entry))
        return false;
    return FileIsLockedByOthers(entry.path);
}

bool LocalFileSystemHandler::Delete(const FileSystemEntry& entry, bool recursive)
{
    struct stat linkInfo;
    // lstat looks at the link itself. IsDirectory follows it, so without this test a link to a
    // folder would have the target's contents deleted.
    const bool isLink = lstat(entry.path, &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode);
    if (IsDirectory(entry) && !isLink)
    {
        if (recursive)
        {
            dynamic_array<core::string> paths(kMemString);
            Enumerate(entry, paths);
            for (const core::string& path : paths)
                Delete(FileSystemEntry(path.c_str()), true);
        }
        // Results of the nested deletes are not needed: whatever stayed behind makes rmdir fail.
        return rmdir(entry.path) == 0;
    }
    return unlink(entry.path) == 0;
}

bool LocalFileSystemHandler::Enumerate(const FileSystemEntry& entry, dynamic_array<core::string>& paths)
{
    DIR* dir = opendir(entry.path);
    if (dir == nullptr)
        return false;
    core::string prefix(entry.path);
    // Both "a" and "a/" give paths such as "a/x".
    if (prefix.empty() || prefix.back() != '/')
        prefix.push_back('/');
    while (const struct dirent* item = readdir(dir))
    {
        if (strcmp(item->d_name, ".") == 0 || strcmp(item->d_name, "..") == 0)
            continue;
        paths.push_back(prefix + item->d_name);
    }
    closedir(dir);
    return true;
}

bool LocalFileSystemHandler::Copy(const FileSystemEntry& from, const FileSystemEntry& to)
{
    return CopyFileContents(from, to);
}

// The result code is set on from alone, and can be written although the entry is const.
bool LocalFileSystemHandler::Move(const FileSystemEntry& from, const FileSystemEntry& to)
{
    if (rename(from.path, to.path) == 0)
    {
        from.error = kFileErrorNone;
        return true;
    }
    from.error = ErrorFromErrno(errno);
    return false;
}

// Works on the text alone, with backslashes read as slashes: "a\b/" gives "a", "/a" gives an empty
// parent and true, and "a" or "/" gives false.
bool LocalFileSystemHandler::GetParentDirectory(const FileSystemEntry& entry, core::string& parent)
{
    core::string path(entry.path);
    for (char& c : path)
    {
        if (c == '\\')
            c = '/';
    }
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    const size_t slash = path.rfind('/');
    if (slash == core::string::npos)
        return false;
    parent.assign(path.c_str(), slash);
    return true;
}

bool LocalFileSystemHandler::IsSymLink(const FileSystemEntry& entry)
{
    struct stat info;
    return lstat(entry.path, &info) == 0 && S_ISLNK(info.st_mode);
}

DateTime LocalFileSystemHandler::GetLastModificationDate(const FileSystemEntry& entry)
{
    struct stat info;
    // A time before 1970 is negative and would become a huge number in the cast to UInt64.
    if (stat(entry.path, &info) != 0 || info.st_mtime < 0)
        return DateTime();
    return DateTime::FromSeconds(static_cast<UInt64>(info.st_mtime));
}

// realpath needs the path to exist. The result also counts as failed when the new entry has no
// handler.
bool LocalFileSystemHandler::GetRealPath(const FileSystemEntry& entry, FileSystemEntry& out)
{
    char resolved[PATH_MAX];
    if (realpath(entry.path, resolved) == nullptr)
        return false;
    out = FileSystemEntry(resolved);
    return out.handler != nullptr;
}

// Bit 0 of mode refuses at once; otherwise existence decides.
bool LocalFileSystemHandler::IsAccessible(const FileSystemEntry& entry, int mode)
{
    if (mode & 1)
        return false;
    return Exists(entry);
}

bool LocalFileSystemHandler::Enumerate(const FileSystemEntry& entry, dynamic_array<DirectoryEntry>& list,
                                       bool recursive, void* context, UInt32 filter)
{
    DIR* dir = opendir(entry.path);
    if (dir == nullptr)
        return false;
    const size_t entryLength = strlen(entry.path);
    const bool needsSlash = entryLength == 0 || entry.path[entryLength - 1] != '/';
    bool result = true;
    while (const struct dirent* item = readdir(dir))
    {
        if (strcmp(item->d_name, ".") == 0 || strcmp(item->d_name, "..") == 0)
            continue;
        const size_t nameLength = strlen(item->d_name);
        // For "/a" and "bc" this is 2 + 1 + 2 = 5: the name is copied to offset 3 and the
        // terminator to offset 5. The length must therefore stay below the array size.
        const size_t length = entryLength + (needsSlash ? 1 : 0) + nameLength;
        // A cut path would name another file: such an entry is left out.
        if (length >= sizeof(DirectoryEntry::path))
        {
            LogMessage("Enumerated path is longer than 1039 characters; entry skipped.", 0, "", 0, kLogModeError, 0);
            continue;
        }
        DirectoryEntry& added = list.emplace_back();
        memcpy(added.path, entry.path, entryLength);
        if (needsSlash)
            added.path[entryLength] = '/';
        memcpy(added.path + length - nameLength, item->d_name, nameLength);
        added.path[length] = '\0';
        struct stat info;
        // An entry that cannot be examined stays in the list, as a non-folder with a default date.
        const bool examined = stat(added.path, &info) == 0;
        added.isDirectory = examined && S_ISDIR(info.st_mode);
        added.lastModification =
            examined && info.st_mtime >= 0 ? DateTime::FromSeconds(static_cast<UInt64>(info.st_mtime)) : DateTime();
        added.isSymLink = 0;
        added.isHidden = item->d_name[0] == '.';
        // The entry is filled in first because the filter judges its fields. A dropped folder is
        // not descended into either.
        if (IsDroppedByEnumerationFilter(added, filter))
        {
            list.pop_back();
            continue;
        }
        if (recursive && added.isDirectory)
        {
            // Copied: the nested call grows the list.
            FileSystemEntry child;
            memcpy(child.path, added.path, length + 1);
            child.handler = this;
            if (!Enumerate(child, list, true, context, filter))
            {
                // A subfolder that cannot be opened ends the whole listing with false; entries
                // gathered so far stay in the list.
                result = false;
                break;
            }
        }
    }
    closedir(dir);
    return result;
}

// Sets access and modification time to now. A missing file is not created and gives false.
bool LocalFileSystemHandler::Touch(const FileSystemEntry& entry)
{
    return utime(entry.path, nullptr) == 0;
}

core::string LocalFileSystemHandler::GetApplicationFolder()
{
    return GetFileSystem().GetApplicationFolder();
}

core::string LocalFileSystemHandler::GetManagedFolder()
{
    return AppendPathName(GetDataFolder(), core::string("Managed"));
}

core::string LocalFileSystemHandler::GetDataFolder()
{
    return AppendPathName(GetApplicationContentsFolder(), core::string("Data"));
}

core::string LocalFileSystemHandler::GetPersistentDataFolder()
{
    if (!m_PersistentDataFolder.empty())
        return m_PersistentDataFolder;
    return GetUserConfigFolder();
}

// A folder that was set is returned as it is, without being created. The default one is made on
// first use.
core::string LocalFileSystemHandler::GetTemporaryCacheFolder()
{
    if (!m_TemporaryCacheFolder.empty())
        return m_TemporaryCacheFolder;
    const core::string persistent = GetPersistentDataFolder();
    if (persistent.empty())
        return persistent;
    core::string caches = AppendPathName(persistent, core::string("Caches"));
    // The global function is named with :: because the member CreateDirectory would hide it.
    if (!DirectoryExists(caches))
        ::CreateDirectory(caches);
    return caches;
}

// Null or an empty text brings back the default folder.
void LocalFileSystemHandler::SetTemporaryCacheFolder(const char* path)
{
    m_TemporaryCacheFolder.assign(path != nullptr ? path : "");
}

void LocalFileSystemHandler::SetPersistentDataFolder(const char* path)
{
    m_PersistentDataFolder.assign(path != nullptr ? path : "");
}

// Empty without HOME; the user database is not asked here.
core::string LocalFileSystemHandler::GetUserConfigFolder()
{
    const char* home = getenv("HOME");
    if (home == nullptr || home[0] == '\0')
        return core::string();
    core::string folder = AppendPathName(core::string(home), core::string(".config/dazaz3d"));
    struct stat info;
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    {
        PrintToConsole("Creating user config folder: %s\n", folder.c_str());
        // Makes just the last level, for the owner alone, so .config has to exist.
        mkdir(folder.c_str(), 0700);
    }
    return folder;
}

bool LocalFileSystemHandler::GetAvailableDiskSpace(const char* path, UInt64& bytes)
{
    struct statvfs info;
    if (path == nullptr || statvfs(path, &info) != 0)
    {
        PrintToConsole("statvfs failed with errno=%d; path was %s\n", path != nullptr ? errno : EINVAL,
                       path != nullptr ? path : "");
        return false;
    }
    // Widened before multiplying, so that the product is computed in 64 bits: 1000 free blocks of
    // 4096 bytes give 4096000.
    bytes = static_cast<UInt64>(info.f_bavail) * static_cast<UInt64>(info.f_frsize);
    return true;
}
