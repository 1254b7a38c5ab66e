/*
 * Serves files of a POSIX disk to the file system layer, with one C stdio stream per open
 * FileEntry. Open accepts regular files only, stores the stream in nativeHandle and binds the
 * entry to this handler; transfers, seeks and locks then work on that stream until Close clears
 * it. The flag lockOpenedFile, shared by Open, Lock and Close, records whether the stream exists
 * just for a lock and must end with it. Methods that take a const entry work from its path and
 * need no open stream. The folder methods derive their paths from the application's path or from
 * HOME.
 */
#include "Runtime/core/files/LocalFileSystemPosix.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utime.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdio_ext.h>

#include "Runtime/core/files/FileCopyMove.h"
#include "Runtime/core/files/FileUtilities.h"
#include "Runtime/core/files/PathNameUtility.h"

#include <cerrno>
#include <climits>

#include "Runtime/core/log/LogMessage.h"

namespace
{
// Null means the entry is not open; callers check this before handing the stream to the C library.
FILE* Stream(FileEntry& file)
{
    return static_cast<FILE*>(file.nativeHandle);
}

void LogLocalFileRefused(const char* path)
{
    // The fixed text takes about 70 characters, so 96 on top of the longest path leaves room for
    // it; snprintf would cut anything longer.
    char message[FileEntry::kMaxPathLength + 96];
    snprintf(message, sizeof(message), "'%s' is not a regular file (a folder, FIFO or device); it is not opened.",
             path);
    LogMessage(message, 0, "", 0, kLogModeError, 0);
}

// Call it with errno straight after the failing call, since later calls may overwrite it. Codes
// without a case of their own become kFileErrorFailure.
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

// Opens the file a second time, and flock treats that as a separate holder. A lock taken through
// any other stream, even one of this process, therefore makes the attempt fail and the answer
// true. An unreadable file also counts as locked.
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

bool LocalFileSystemPosix::Open(FileEntry& file, int mode, int)
{
    // The position in the table is the mode number, so both must change together.
    static const char* const kModes[] = {"rb", "wb", "r+b", "ab"};
    // Reset before any test, so that a refused open leaves no stale stream or lock flag behind. An
    // entry that still holds a stream has to be closed first, as its handle is overwritten here.
    file.handler = this;
    file.accessorHandler = this;
    file.nativeHandle = nullptr;
    file.lockOpenedFile = false;
    if (mode < 0 || mode > 3)
    {
        file.error = kFileErrorFailure;
        return false;
    }
    // A FIFO, device or folder is refused before it is opened: opening a
    // FIFO for reading blocks until a writer comes, a device may never end.
    struct stat status;
    // stat follows links, so the target decides. A missing path passes, because the writing modes
    // may create the file and reading gets its error from open.
    if (stat(file.path, &status) == 0 && !S_ISREG(status.st_mode))
    {
        LogLocalFileRefused(file.path);
        file.error = kFileErrorNotSupported;
        return false;
    }
    FILE* stream = nullptr;
    if (mode == kFileOpenRead)
    {
        // Opened without blocking and checked again: the path may have
        // become a FIFO since the test above.
        int descriptor = open(file.path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (descriptor >= 0)
        {
            // fstat asks about the file that is now open, which a change of the path can no longer
            // swap.
            if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
            {
                close(descriptor);
                LogLocalFileRefused(file.path);
                file.error = kFileErrorNotSupported;
                return false;
            }
            // O_NONBLOCK was wanted for the opening alone; the other flags are kept as they are.
            const int flags = fcntl(descriptor, F_GETFL);
            if (flags != -1)
                fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
            // On success the stream owns the descriptor and fclose closes it. On failure it still
            // belongs to this method.
            stream = fdopen(descriptor, "rb");
            if (stream == nullptr)
                close(descriptor);
        }
    }
    else
    {
        stream = fopen(file.path, kModes[mode]);
    }
    // Reached when the file is missing, for example. An existing file that opened with "r+b" never
    // gets here, so "w+b" does not empty it.
    if (stream == nullptr && mode == kFileOpenReadWrite)
        stream = fopen(file.path, "w+b");
    // Makes the position start at the file's length, which GetPosition then reports.
    if (stream != nullptr && mode == kFileOpenAppend)
        fseeko(stream, 0, SEEK_END);
    // Reads of a read-only file mostly come positioned (a seek, then a
    // block): unbuffered, each is one seek and one read straight into the
    // caller's memory instead of a split read through a small buffer that
    // the next seek throws away.
    if (stream != nullptr && mode == kFileOpenRead)
        setvbuf(stream, nullptr, _IONBF, 0);
    file.nativeHandle = stream;
    file.error = stream != nullptr ? kFileErrorNone : ErrorFromErrno(errno);
    return stream != nullptr;
}

// bytesRead may be smaller than size with a true result: 100 bytes asked with 30 left give 30 and
// true, and the next call gives 0 and false.
bool LocalFileSystemPosix::Read(FileEntry& file, UInt64 size, void* buffer, UInt64& bytesRead)
{
    FILE* stream = Stream(file);
    if (stream == nullptr)
        return false;
    // A failure of an earlier operation must not fail this one.
    clearerr(stream);
    errno = 0;
    bytesRead = fread(buffer, 1, size, stream);
    // At the end of the file: no bytes, no error, false.
    file.error = ferror(stream) ? ErrorFromErrno(errno) : kFileErrorNone;
    return !ferror(stream) && bytesRead > 0;
}

// Reaching the end is no failure here: the result is true with bytesRead short or 0, so callers
// compare bytesRead with what they asked for.
bool LocalFileSystemPosix::ReadAt(FileEntry& file, UInt64 position, UInt64 size, void* buffer, UInt64& bytesRead)
{
    FILE* stream = Stream(file);
    if (stream == nullptr)
        return false;
    // Reads of a serialized file mostly continue where the last one ended;
    // the seek is skipped then (the stream knows its position without asking
    // the system). After a write the seek stays: it is what switches an
    // update stream from writing to reading.
    const bool continues = __freading(stream) != 0 && ftello(stream) == static_cast<off_t>(position);
    if (!continues && fseeko(stream, static_cast<off_t>(position), SEEK_SET) != 0)
        return false;
    // Needed most when the seek was skipped: a seek would have cleared the end-of-file mark, and
    // with the mark set, fread may return nothing even if the file has grown.
    clearerr(stream);
    errno = 0;
    bytesRead = fread(buffer, 1, size, stream);
    file.error = ferror(stream) ? ErrorFromErrno(errno) : kFileErrorNone;
    return !ferror(stream);
}

bool LocalFileSystemPosix::Write(FileEntry& file, UInt64 size, const void* data, UInt64& bytesWritten)
{
    FILE* stream = Stream(file);
    if (stream == nullptr)
        return false;
    clearerr(stream);
    errno = 0;
    // With size 0 fwrite is not called, so data may then be null.
    bytesWritten = size != 0 ? fwrite(data, 1, size, stream) : 0;
    // EIO stands in when errno was not set, since 0 would report kFileErrorNone for a failed
    // write.
    file.error = ferror(stream) ? ErrorFromErrno(errno == 0 ? EIO : errno) : kFileErrorNone;
    return !ferror(stream);
}

// The seek lets a write follow a read on an update stream. Afterwards the position is behind the
// new bytes.
bool LocalFileSystemPosix::WriteAt(FileEntry& file, UInt64 position, UInt64 size, const void* data,
                                   UInt64& bytesWritten)
{
    FILE* stream = Stream(file);
    if (stream == nullptr || fseeko(stream, static_cast<off_t>(position), SEEK_SET) != 0)
        return false;
    return Write(file, size, data, bytesWritten);
}

bool LocalFileSystemPosix::Close(FileEntry& file)
{
    FILE* stream = Stream(file);
    if (stream == nullptr)
        return true;
    // Forgotten before fclose, which ends the stream even when it fails; closing again is then
    // harmless and returns true.
    file.nativeHandle = nullptr;
    file.lockOpenedFile = false;
    // Buffered bytes reach the system here at the latest, so a write error can first appear as a
    // failed Close.
    const bool closed = fclose(stream) == 0;
    file.error = closed ? kFileErrorNone : ErrorFromErrno(errno);
    return closed;
}

bool LocalFileSystemPosix::Lock(FileEntry& file, int lockMode)
{
    // The lock lives as long as the stream. A stream the lock opened goes
    // with it; one that was open before (an open file asking for a lock)
    // stays open, refused or released, so that its reads and writes go on.
    if (lockMode != kFileUnlock)
    {
        // Remembered before Open fills the handle, because afterwards the two cases look alike.
        const bool opened = Stream(file) == nullptr;
        if (opened && !Open(file, kFileOpenReadWrite, 0))
            return false;
        // lockMode must hold flock's own values. With LOCK_NB a lock held elsewhere is refused at
        // once.
        if (flock(fileno(Stream(file)), lockMode | LOCK_NB) == 0)
        {
            // The old value is kept, so that changing the lock, say from shared to exclusive, does
            // not forget that the stream was opened for locking.
            file.lockOpenedFile = file.lockOpenedFile || opened;
            return true;
        }
        if (opened)
            Close(file);
        return false;
    }
    if (Stream(file) == nullptr || flock(fileno(Stream(file)), LOCK_UN) != 0)
        return false;
    // The caller had the file open before locking it, so releasing ends the lock alone.
    if (!file.lockOpenedFile)
        return true;
    file.lockOpenedFile = false;
    return Close(file);
}

bool LocalFileSystemPosix::Seek(FileEntry& file, SInt64 offset, int origin)
{
    FILE* stream = Stream(file);
    if (stream == nullptr)
        return false;
    const int whence = origin == kFileOriginCurrent ? SEEK_CUR : origin == kFileOriginEnd ? SEEK_END : SEEK_SET;
    return fseeko(stream, static_cast<off_t>(offset), whence) == 0;
}

// A failed ftello gives -1, which is reported as 0, the same as the start of the file.
UInt64 LocalFileSystemPosix::GetPosition(FileEntry& file)
{
    FILE* stream = Stream(file);
    if (stream == nullptr)
        return 0;
    const off_t position = ftello(stream);
    return position > 0 ? static_cast<UInt64>(position) : 0;
}

bool LocalFileSystemPosix::SetLength(FileEntry& file, UInt64 length)
{
    // Pushes out buffered bytes before the cut; written later, they could make the file longer
    // again. The stream's own position does not move.
    if (FILE* stream = Stream(file))
        fflush(stream);
    return truncate(file.path, static_cast<off_t>(length)) == 0;
}

// Falls back to the user database when HOME is unset or empty, and to an empty text when that has
// no folder either.
core::string LocalFileSystemPosix::GetHomeFolder()
{
    const char* home = getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return core::string(home);
    const struct passwd* user = getpwuid(getuid());
    return core::string(user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "");
}

core::string LocalFileSystemPosix::ToAbsolutePath(const char* path)
{
    // Absolute paths pass unchanged, "~/x" has its first character replaced by the home folder,
    // and the rest is taken from the file system's current directory.
    if (IsAbsolutePath(path))
        return core::string(path);
    if (path[0] == '~')
    {
        core::string result = GetHomeFolder();
        result.append(path + 1);
        return result;
    }
    return AppendPathName(GetFileSystem().GetCurrentDirectory(), core::string(path));
}

bool LocalFileSystemPosix::Exists(const FileEntry& entry)
{
    return access(entry.path, F_OK) == 0;
}

// Follows links, so a link to a folder is a folder; Delete has to check for links itself.
bool LocalFileSystemPosix::IsDirectory(const FileEntry& entry)
{
    struct stat info;
    return stat(entry.path, &info) == 0 && S_ISDIR(info.st_mode);
}

// Fails when the folder exists or its parent does not. The process's umask may take bits away from
// 0755.
bool LocalFileSystemPosix::CreateDirectory(const FileEntry& entry)
{
    return mkdir(entry.path, 0755) == 0;
}

// Truncates a file that is already there.
bool LocalFileSystemPosix::CreateFile(const FileEntry& entry)
{
    FILE* stream = fopen(entry.path, "w");
    if (stream == nullptr)
        return false;
    fclose(stream);
    return true;
}

UInt64 LocalFileSystemPosix::GetSize(const FileEntry& entry)
{
    struct stat info;
    return stat(entry.path, &info) == 0 ? static_cast<UInt64>(info.st_size) : 0;
}

// Goes down through folders and stops at the first locked file. A missing path is answered before
// the probe, which would call it locked because it cannot be opened.
bool LocalFileSystemPosix::IsLocked(const FileEntry& entry)
{
    if (IsDirectory(entry))
    {
        dynamic_array<core::string> paths(kMemString);
        Enumerate(entry, paths);
        for (const core::string& path : paths)
        {
            if (IsLocked(FileEntry(path.c_str())))
                return true;
        }
        return false;
    }
    if (!Exists(entry))
        return false;
    return FileIsLockedByOthers(entry.path);
}

bool LocalFileSystemPosix::Delete(const FileEntry& entry, bool recursive)
{
    struct stat linkInfo;
    // A link is removed as a link, even if it leads to a folder: the contents of the target must
    // stay.
    const bool isLink = lstat(entry.path, &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode);
    if (IsDirectory(entry) && !isLink)
    {
        if (recursive)
        {
            dynamic_array<core::string> paths(kMemString);
            Enumerate(entry, paths);
            for (const core::string& path : paths)
                Delete(FileEntry(path.c_str()), true);
        }
        // Without recursive this succeeds for an empty folder only. With it, anything a nested
        // delete could not remove makes it fail, so the result covers the whole tree.
        return rmdir(entry.path) == 0;
    }
    return unlink(entry.path) == 0;
}

// Lists one level, with the entry's path in front of each name, so that the results can be used as
// entries directly. New paths are added behind those already in the array.
bool LocalFileSystemPosix::Enumerate(const FileEntry& entry, dynamic_array<core::string>& paths)
{
    DIR* dir = opendir(entry.path);
    if (dir == nullptr)
        return false;
    core::string prefix(entry.path);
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

bool LocalFileSystemPosix::Copy(const FileEntry& from, const FileEntry& to)
{
    return CopyFileContents(from, to);
}

bool LocalFileSystemPosix::Move(const FileEntry& from, const FileEntry& to)
{
    // rename knows neither "~" nor the file system's own current directory, so both paths are
    // resolved first. An existing target file is replaced.
    if (rename(ToAbsolutePath(from.path).c_str(), ToAbsolutePath(to.path).c_str()) == 0)
    {
        from.error = kFileErrorNone;
        return true;
    }
    // A move between volumes gives kFileErrorDifferentFileSystem, by which a caller can tell that
    // a copy is needed.
    from.error = ErrorFromErrno(errno);
    return false;
}

bool LocalFileSystemPosix::GetParentDirectory(const FileEntry& entry, core::string& parent)
{
    core::string path(entry.path);
    for (char& c : path)
    {
        if (c == '\\')
            c = '/';
    }
    // Without this "a/b/" would give "a/b" instead of "a". A path of slashes alone becomes empty
    // and ends in false.
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    const size_t slash = path.rfind('/');
    if (slash == core::string::npos)
        return false;
    parent.assign(path.c_str(), slash);
    return true;
}

// lstat is needed because stat would describe the target.
bool LocalFileSystemPosix::IsSymLink(const FileEntry& entry)
{
    struct stat info;
    return lstat(entry.path, &info) == 0 && S_ISLNK(info.st_mode);
}

DateTime LocalFileSystemPosix::GetLastModificationDate(const FileEntry& entry)
{
    struct stat info;
    // A default date stands for both a file that cannot be examined and a time before 1970, which
    // the unsigned cast could not hold.
    if (stat(entry.path, &info) != 0 || info.st_mtime < 0)
        return DateTime();
    return DateTime::FromSeconds(static_cast<UInt64>(info.st_mtime));
}

bool LocalFileSystemPosix::GetRealPath(const FileEntry& entry, FileEntry& out)
{
    char resolved[PATH_MAX];
    if (realpath(entry.path, resolved) == nullptr)
        return false;
    out = FileEntry(resolved);
    // The path resolved, but an entry without a handler would be of no use to the caller.
    return out.handler != nullptr;
}

bool LocalFileSystemPosix::IsAccessible(const FileEntry& entry, int mode)
{
    if (mode & 1)
        return false;
    return Exists(entry);
}

bool LocalFileSystemPosix::Enumerate(const FileEntry& entry, dynamic_array<DirectoryEntry>& list, bool recursive,
                                     void* context, UInt32 filter)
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
        // Length without the terminator: "/data" and "a.txt" give 5 + 1 + 5 = 11, and the
        // terminator goes to offset 11.
        const size_t length = entryLength + (needsSlash ? 1 : 0) + nameLength;
        // A cut path would name another file: such an entry is left out.
        if (length >= sizeof(DirectoryEntry::path))
        {
            LogMessage("Enumerated path is longer than 1039 characters; entry skipped.", 0, "", 0, kLogModeError, 0);
            continue;
        }
        // The reference holds only until the list grows, so it must not be used after the nested
        // Enumerate.
        DirectoryEntry& added = list.emplace_back();
        memcpy(added.path, entry.path, entryLength);
        if (needsSlash)
            added.path[entryLength] = '/';
        memcpy(added.path + length - nameLength, item->d_name, nameLength);
        added.path[length] = '\0';
        struct stat info;
        // Follows links, so a link to a folder is listed as a folder and entered when recursive is
        // set.
        const bool examined = stat(added.path, &info) == 0;
        added.isDirectory = examined && S_ISDIR(info.st_mode);
        added.lastModification =
            examined && info.st_mtime >= 0 ? DateTime::FromSeconds(static_cast<UInt64>(info.st_mtime)) : DateTime();
        added.isSymLink = 0;
        added.isHidden = item->d_name[0] == '.';
        if (IsDroppedByEnumerationFilter(added, filter))
        {
            // Takes back the entry just added and skips the descent, so nothing below a dropped
            // folder is listed.
            list.pop_back();
            continue;
        }
        if (recursive && added.isDirectory)
        {
            // Copied: the nested call grows the list.
            FileEntry child;
            memcpy(child.path, added.path, length + 1);
            child.handler = this;
            if (!Enumerate(child, list, true, context, filter))
            {
                result = false;
                // Leaves the loop instead of returning, so that closedir still runs. The entries
                // found so far remain in the list.
                break;
            }
        }
    }
    closedir(dir);
    return result;
}

// Changes both timestamps to the current time but does not create the file.
bool LocalFileSystemPosix::Touch(const FileEntry& entry)
{
    return utime(entry.path, nullptr) == 0;
}

core::string LocalFileSystemPosix::GetApplicationFolder()
{
    return GetFileSystem().GetApplicationFolder();
}

core::string LocalFileSystemPosix::GetManagedFolder()
{
    return AppendPathName(GetDataFolder(), core::string("Managed"));
}

core::string LocalFileSystemPosix::GetDataFolder()
{
    return AppendPathName(GetApplicationContentsFolder(), core::string("Data"));
}

// The folder holding the application's path: "/opt/game/player" gives "/opt/game". Without a slash
// the result is empty.
core::string LocalFileSystemPosix::GetApplicationContentsFolder()
{
    const core::string application = GetApplicationFolder();
    const size_t slash = application.rfind('/');
    return slash == core::string::npos ? core::string() : core::string(application.c_str(), slash);
}

core::string LocalFileSystemPosix::GetPersistentDataFolder()
{
    return GetUserConfigFolder();
}

core::string LocalFileSystemPosix::GetTemporaryCacheFolder()
{
    const core::string persistent = GetPersistentDataFolder();
    // Stops here without a base folder; otherwise "Caches" would be created relative to wherever
    // the program runs.
    if (persistent.empty())
        return persistent;
    core::string caches = AppendPathName(persistent, core::string("Caches"));
    if (!DirectoryExists(caches))
        ::CreateDirectory(caches);
    return caches;
}

// Depends on HOME alone and creates the folder on first use. Only the last level is made, so
// .config must already be there.
core::string LocalFileSystemPosix::GetUserConfigFolder()
{
    const char* home = getenv("HOME");
    if (home == nullptr || home[0] == '\0')
        return core::string();
    core::string folder = AppendPathName(core::string(home), core::string(".config/dazaz3d"));
    struct stat info;
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    {
        PrintToConsole("Creating user config folder: %s\n", folder.c_str());
        mkdir(folder.c_str(), 0700);
    }
    return folder;
}

bool LocalFileSystemPosix::GetAvailableDiskSpace(const char* path, UInt64& bytes)
{
    struct statvfs info;
    if (path == nullptr || statvfs(path, &info) != 0)
    {
        // statvfs was not called for a null path, so errno would be meaningless; EINVAL is printed
        // instead.
        PrintToConsole("statvfs failed with errno=%d; path was %s\n", path != nullptr ? errno : EINVAL,
                       path != nullptr ? path : "");
        return false;
    }
    // f_bavail counts blocks of f_frsize bytes: 500 blocks of 4096 give 2048000. On failure bytes
    // is left as it was.
    bytes = static_cast<UInt64>(info.f_bavail) * static_cast<UInt64>(info.f_frsize);
    return true;
}
