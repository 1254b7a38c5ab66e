#pragma once

#include "Runtime/core/files/LocalFileSystemHandler.h"

// The local disk through C stdio and POSIX calls. An open file's native handle
// is its stdio stream. Symbolic links are removed, never followed, by Delete.
// Different entries may be used from different threads; one entry by one
// thread at a time.
class LocalFileSystemPosix : public LocalFileSystemHandler
{
public:
    bool Open(FileEntry& file, int mode, int flags) override;
    bool Read(FileEntry& file, UInt64 size, void* buffer, UInt64& bytesRead) override;
    bool ReadAt(FileEntry& file, UInt64 position, UInt64 size, void* buffer, UInt64& bytesRead) override;
    bool Write(FileEntry& file, UInt64 size, const void* data, UInt64& bytesWritten) override;
    bool WriteAt(FileEntry& file, UInt64 position, UInt64 size, const void* data, UInt64& bytesWritten) override;
    bool Close(FileEntry& file) override;
    // flock() modes, always non-blocking. Without an open stream the file is
    // opened read-write (created when missing); the lock lives as long as the
    // stream, and releasing (mode 8) closes it.
    bool Lock(FileEntry& file, int lockMode) override;
    // From the end, the offset is added to the size (negative moves back).
    bool Seek(FileEntry& file, SInt64 offset, int origin) override;
    UInt64 GetPosition(FileEntry& file) override;
    // Truncates the file by its path, after writing out what the stream
    // still buffers (which would otherwise land past the new end).
    bool SetLength(FileEntry& file, UInt64 length) override;
    // By path: works on closed entries; 0 when the path cannot be examined.
    UInt64 GetSize(const FileEntry& entry) override;

    bool Handles(const char* path) override { return true; }
    core::string ToAbsolutePath(const char* path) override;
    bool IsAbsolutePath(const char* path) override { return path != nullptr && path[0] == '/'; }

    bool Exists(const FileEntry& entry) override;
    bool IsDirectory(const FileEntry& entry) override;
    bool CreateDirectory(const FileEntry& entry) override;
    bool CreateFile(const FileEntry& entry) override;
    // No attribute has an effect on a plain POSIX disk.
    bool SetAttributes(const FileEntry& entry, UInt32 mask, UInt32 value) override { return true; }
    bool IsLocked(const FileEntry& entry) override;
    bool Delete(const FileEntry& entry, bool recursive) override;
    bool Enumerate(const FileEntry& entry, dynamic_array<core::string>& paths) override;
    // The stream copy of one file.
    bool Copy(const FileEntry& from, const FileEntry& to) override;
    // rename(); another volume gives kFileErrorDifferentFileSystem.
    bool Move(const FileEntry& from, const FileEntry& to) override;

    const char* GetName() const override { return "Local"; }
    // Separators turned to '/' and trailing ones dropped; false without a '/'.
    bool GetParentDirectory(const FileEntry& entry, core::string& parent) override;
    const char* GetFileName(const FileEntry& entry) override { return GetLastPathComponent(entry.path); }
    bool TestAttribute4(const FileEntry&) override { return false; }
    bool IsSymLink(const FileEntry& entry) override;
    // Whole seconds; the zero date when the path cannot be examined.
    DateTime GetLastModificationDate(const FileEntry& entry) override;
    bool GetRealPath(const FileEntry& entry, FileEntry& out) override;
    // false when bit 0 of mode is set, else whether the path exists.
    bool IsAccessible(const FileEntry& entry, int mode) override;
    using FileSystemHandler::Enumerate;
    // Entries in the order the directory delivers them; stat follows links.
    bool Enumerate(const FileEntry& entry, dynamic_array<DirectoryEntry>& list, bool recursive, void* context,
                   UInt32 filter) override;
    bool Touch(const FileEntry& entry) override;

    // The process-wide application path (FileSystem::SetApplicationFolder).
    core::string GetApplicationFolder() override;
    // The application folder up to its last '/'.
    core::string GetApplicationContentsFolder() override;
    // The data folder joined with "Managed".
    core::string GetManagedFolder() override;
    // The contents folder joined with "Data".
    core::string GetDataFolder() override;
    // The persistent folder joined with "Caches", created (one level) when it
    // is missing; empty when the persistent folder is empty.
    core::string GetTemporaryCacheFolder() override;
    // The user config folder.
    core::string GetPersistentDataFolder() override;
    // "HOME" joined with ".config/dazaz3d", created (one level, mode 0700)
    // when missing; empty when "HOME" is unset.
    core::string GetUserConfigFolder() override;
    core::string GetLastErrorDescription() override { return core::string(); }
    UInt64 ReservedLocalQuery() override { return 0; }
    bool GetAvailableDiskSpace(const char* path, UInt64& bytes) override;

    // "HOME", else the user's home directory from the password database.
    core::string GetHomeFolder();
};
