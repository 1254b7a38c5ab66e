/*
 * Copies and moves files and trees, choosing between a handler's own operation and a byte stream
 * by comparing the handlers of both entries. A move first tries the handler's rename, then falls
 * back to copying and deleting the source, with an optional backup of the destination around that
 * fallback. Errors travel in the entries' error field, which decides whether the fallback is
 * allowed, so a step that fails must leave the right value there.
 */
#include "Runtime/core/files/FileCopyMove.h"

#include <algorithm>
#include <cstring>

#include "Runtime/core/files/PathNameUtility.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/strings/CoreString.h"

namespace
{
const UInt64 kCopyBufferSize = 65536;

// Builds a sibling name: "/a/b" with ".bak" gives "/a/b.bak". The new path is resolved afresh and
// may belong to another handler, so callers check SameHandlers before renaming to it.
FileEntry EntryWithSuffix(const FileEntry& entry, const char* suffix)
{
    core::string path(entry.path);
    path += suffix;
    return FileEntry(path.c_str());
}

// Both the handler and the accessor handler must match; two unresolved entries do not count as the
// same.
bool SameHandlers(const FileEntry& a, const FileEntry& b)
{
    return a.handler != nullptr && a.handler == b.handler && a.accessorHandler == b.accessorHandler;
}

void LogMoveError(const char* format, const char* a, const char* b, const char* c, int mode)
{
    core::string message;
    // The three texts are paths of at most 1039 characters each.
    char buffer[4096 + 256];
    snprintf(buffer, sizeof(buffer), format, a, b, c);
    message.assign(buffer);
    LogMessage(message.c_str(), 0, "", 0, mode, 0);
}

void LogCleanupError(const FileEntry& from, const FileEntry& to)
{
    LogMoveError("Unable to cleanup copied data after failed file move operation from '%s' to '%s'.", from.path,
                 to.path, "", kLogModeError);
}

void LogRollbackError(const FileEntry& from, const FileEntry& to, const char* backup)
{
    LogMoveError("Error while rolling data back after failed file move operation from '%s' to '%s'. Backup is "
                 "located at '%s'",
                 from.path, to.path, backup, kLogModeError | kLogModeFatal);
}

// path lies below folder (a folder and its own path are not inside).
bool IsInsidePath(const char* path, const char* folder)
{
    // Trailing slashes are ignored, so "/a/b/" holds "/a/b/c". The slash test after the prefix
    // keeps "/a/bc" out. A folder of slashes alone shrinks to length 0 and holds nothing. The
    // comparison is by text and case-sensitive.
    size_t length = strlen(folder);
    while (length > 0 && folder[length - 1] == '/')
        --length;
    return length > 0 && strncmp(path, folder, length) == 0 && path[length] == '/' && path[length + 1] != '\0';
}

bool DeleteRecursive(const FileEntry& entry)
{
    return entry.handler != nullptr && entry.handler->Delete(entry, true);
}
} // namespace

bool CopyFileContents(const FileEntry& from, const FileEntry& to)
{
    FileAccessor source;
    FileAccessor destination;
    if (!source.Open(from, kFileOpenRead, 0) || !destination.Open(to, kFileOpenWrite, 0))
        return false;
    const UInt64 size = source.GetFileLength();
    // Opening for writing has already made the destination empty, so only the close can still
    // fail.
    if (size == 0)
        return destination.Close();
    const UInt64 bufferSize = std::min(size, kCopyBufferSize);
    void* buffer = AllocateWithLabel(static_cast<size_t>(bufferSize), 16, kMemTempAlloc);
    if (buffer == nullptr)
    {
        destination.Close();
        return false;
    }
    UInt64 written = 0;
    bool ok = true;
    // A 100000-byte file goes as 65536 and then 34464 bytes. A read of 0 bytes before the expected
    // size is a failure, which also keeps the loop from spinning when the source shrinks.
    while (written < size)
    {
        UInt64 bytesRead = 0;
        if (!source.Read(bufferSize, buffer, bytesRead) || bytesRead == 0)
        {
            ok = false;
            break;
        }
        UInt64 bytesWritten = 0;
        if (!destination.Write(bytesRead, buffer, bytesWritten) || bytesWritten != bytesRead)
        {
            ok = false;
            break;
        }
        written += bytesWritten;
    }
    FreeWithLabel(buffer, kMemTempAlloc);
    // Closed after a failed transfer as well; after a good one the result still counts, since an
    // error may surface only at the close.
    const bool closed = destination.Close();
    return ok && closed;
}

bool CopyFileOrDirectory(const FileEntry& from, const FileEntry& to, int options)
{
    if (from.handler == nullptr || to.handler == nullptr)
        return false;
    // The result is ignored because the destination may simply not exist.
    if ((options & kCopyDeleteDestination) != 0)
        to.handler->Delete(to, true);
    if (from.handler->IsDirectory(from))
    {
        dynamic_array<core::string> children(kMemTempAlloc);
        from.handler->Enumerate(from, children);
        to.handler->CreateDirectory(to);
        for (const core::string& child : children)
        {
            const core::string target = AppendPathName(core::string(to.path), GetLastPathNameComponent(child));
            // Children replace their targets whatever options the caller gave. The first failure
            // ends the copy and leaves what was copied so far for the caller to remove.
            if (!CopyFileOrDirectory(FileEntry(child.c_str()), FileEntry(target.c_str()), kCopyDeleteDestination))
                return false;
        }
        return true;
    }
    if (SameHandlers(from, to))
        return from.handler->Copy(from, to);
    return CopyFileContents(from, to);
}

bool MoveByCopy(const FileEntry& from, const FileEntry& to, int options)
{
    if (!CopyFileOrDirectory(from, to, options))
    {
        if (!DeleteRecursive(to))
            LogCleanupError(from, to);
        return false;
    }
    if (from.handler->IsDirectory(from))
    {
        // The folder is renamed aside before it is deleted, so its old name disappears in one step
        // and a deletion that stops halfway does not leave a partial tree under that name.
        FileEntry tmp = EntryWithSuffix(from, ".tmp");
        const FileEntry* deleted = &tmp;
        if (!SameHandlers(tmp, from))
        {
            from.error = kFileErrorDifferentFileSystem;
            deleted = &from;
        }
        else if (!from.handler->Move(from, tmp))
        {
            // Only these two errors mean the rename is impossible here, and the folder is then
            // deleted in place. After another error the source is still whole, so the copy is
            // removed and the move fails.
            if (from.error != kFileErrorDifferentFileSystem && from.error != kFileErrorNotSupported)
            {
                if (!DeleteRecursive(to))
                    LogCleanupError(from, to);
                return false;
            }
            deleted = &from;
        }
        if (DeleteRecursive(*deleted))
            return true;
        // Callers look at from.error, so the error of the temporary entry is carried over.
        from.error = deleted->error;
        // Part of the source may be gone by now, so it is copied back from the destination. Option
        // 0 keeps whatever is left at the source path. The move still reports failure after a
        // successful restore.
        if (!CopyFileOrDirectory(to, from, 0))
            LogRollbackError(from, to, to.path);
        return false;
    }
    if (from.handler->Delete(from, false))
        return true;
    // The source file could not be removed, so the copy goes instead and the file does not end up
    // in both places.
    if (!to.handler->Delete(to, false))
        LogCleanupError(from, to);
    return false;
}

bool MoveFileOrDirectory(const FileEntry& from, const FileEntry& to, int options)
{
    if (from.handler == nullptr || to.handler == nullptr)
        return false;
    // Into its own subtree a folder would be copied into itself and then
    // deleted with the copy.
    if (IsInsidePath(to.path, from.path))
    {
        LogMoveError("Cannot move '%s' into itself ('%s').", from.path, to.path, "", kLogModeError);
        from.error = kFileErrorFailure;
        return false;
    }
    if (SameHandlers(from, to))
    {
        if (from.handler->Move(from, to))
            return true;
        // Other errors are final: copying is tried only where the handler cannot rename between
        // the two paths.
        if (from.error != kFileErrorDifferentFileSystem && from.error != kFileErrorNotSupported)
            return false;
    }
    else
        from.error = kFileErrorDifferentFileSystem;

    // The low two bits are compared as one value, so 2 keeps a backup while 3 does not; with 3 the
    // copy step deletes the destination first.
    const bool keepBackup = (options & 3) == kMoveReplaceWithBackup && to.handler->Exists(to);
    FileEntry backup;
    if (keepBackup)
    {
        backup = EntryWithSuffix(to, ".bak");
        if (!SameHandlers(backup, to))
        {
            to.error = kFileErrorDifferentFileSystem;
            return false;
        }
        if (!to.handler->Move(to, backup))
            return false;
        backup.handler->SetAttributes(backup, 11, 3);
    }
    if (MoveByCopy(from, to, options))
    {
        // The move has already succeeded, so a backup that cannot be deleted is logged and true is
        // still returned.
        if (keepBackup && !DeleteRecursive(backup))
            LogMoveError("Unable to delete backup after file move operation from '%s' to '%s'.", from.path, to.path, "",
                         kLogModeError);
        return true;
    }
    // Puts the old destination back. Even when that works the result is false, because the move
    // itself failed; the log names the backup only when it stays behind.
    if (keepBackup)
    {
        if (!SameHandlers(backup, to))
            backup.error = kFileErrorDifferentFileSystem;
        else if (backup.handler->Move(backup, to))
            return false;
        LogRollbackError(from, to, backup.path);
    }
    return false;
}
