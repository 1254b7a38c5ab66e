#pragma once

#include "Runtime/core/files/FileSystem.h"

// The local disk through C stdio and POSIX calls. An open file's native handle
// is its stdio stream. Symbolic links are removed, never followed, by Delete.
class LocalFileSystemHandler : public FileSystemHandler
{
public:
    bool Open(FileAccessor& file, int mode, int flags) override;
    bool Read(FileAccessor& file, UInt64 size, void* buffer, UInt64& bytesRead) override;
    bool ReadAt(FileAccessor& file, UInt64 position, UInt64 size, void* buffer, UInt64& bytesRead) override;
    bool Write(FileAccessor& file, UInt64 size, const void* data, UInt64& bytesWritten) override;
    bool WriteAt(FileAccessor& file, UInt64 position, UInt64 size, const void* data, UInt64& bytesWritten) override;
    bool Close(FileAccessor& file) override;
    bool Lock(FileAccessor& file, int lockMode) override;
    // From the end, the offset is added to the size (negative moves back).
    bool Seek(FileAccessor& file, SInt64 offset, int origin) override;
    UInt64 GetPosition(FileAccessor& file) override;
    // Truncates the file by its path, after writing out what the stream
    // still buffers (which would otherwise land past the new end).
    bool SetLength(FileAccessor& file, UInt64 length) override;

    bool Handles(const char* path) override { return true; }
    core::string ToAbsolutePath(const char* path) override;
    bool IsAbsolutePath(const char* path) override { return path != nullptr && path[0] == '/'; }

    bool Exists(const FileSystemEntry& entry) override;
    bool IsDirectory(const FileSystemEntry& entry) override;
    bool CreateDirectory(const FileSystemEntry& entry) override;
    bool CreateFile(const FileSystemEntry& entry) override;
    UInt64 GetSize(const FileSystemEntry& entry) override;
    // No attribute has an effect on this platform's local disk.
    bool SetAttributes(const FileSystemEntry& entry, UInt32 mask, UInt32 value) override { return true; }
    bool IsLocked(const FileSystemEntry& entry) override;
    bool Delete(const FileSystemEntry& entry, bool recursive) override;
    bool Enumerate(const FileSystemEntry& entry, dynamic_array<core::string>& paths) override;
    // The stream copy of one file.
    bool Copy(const FileSystemEntry& from, const FileSystemEntry& to) override;
    // rename(); another volume gives kFileErrorDifferentFileSystem.
    bool Move(const FileSystemEntry& from, const FileSystemEntry& to) override;

    const char* GetName() const override { return "Local"; }
    // Separators turned to '/' and trailing ones dropped; false without a '/'.
    bool GetParentDirectory(const FileSystemEntry& entry, core::string& parent) override;
    const char* GetFileName(const FileSystemEntry& entry) override { return GetLastPathComponent(entry.path); }
    bool TestAttribute4(const FileSystemEntry&) override { return false; }
    bool IsSymLink(const FileSystemEntry& entry) override;
    // Whole seconds; the zero date when the path cannot be examined.
    DateTime GetLastModificationDate(const FileSystemEntry& entry) override;
    bool GetRealPath(const FileSystemEntry& entry, FileSystemEntry& out) override;
    // false when bit 0 of mode is set, else whether the path exists.
    bool IsAccessible(const FileSystemEntry& entry, int mode) override;
    using FileSystemHandler::Enumerate;
    // Entries in the order the directory delivers them; stat follows links.
    bool Enumerate(const FileSystemEntry& entry, dynamic_array<DirectoryEntry>& list, bool recursive, void* context,
                   UInt32 filter) override;
    bool Touch(const FileSystemEntry& entry) override;

    // The application's folders. This machine has no app bundle or platform
    // Library and Caches folders: the application folder is the configured
    // data root (FileSystem::SetApplicationFolder), and the persistent and
    // cache folders are configured with SetPersistentDataFolder and
    // SetTemporaryCacheFolder. Unconfigured, the persistent folder is the
    // user config folder and the cache folder is "Caches" inside it.
    core::string GetApplicationFolder();
    // As on the device: the same as the application folder.
    core::string GetApplicationContentsFolder() { return GetApplicationFolder(); }
    // The data folder joined with "Managed".
    core::string GetManagedFolder();
    // The contents folder joined with "Data".
    core::string GetDataFolder();
    // Created (one level) when it is missing; empty when the persistent
    // folder is empty.
    core::string GetTemporaryCacheFolder();
    core::string GetPersistentDataFolder();
    void SetTemporaryCacheFolder(const char* path);
    void SetPersistentDataFolder(const char* path);
    // "HOME" joined with ".config/dazaz3d", created (one level, mode 0700)
    // when missing; empty when "HOME" is unset.
    core::string GetUserConfigFolder();
    // Bytes available to unprivileged users on the volume of path.
    bool GetAvailableDiskSpace(const char* path, UInt64& bytes);

    // "HOME", else the user's home directory from the password database.
    core::string GetHomeFolder();

private:
    // Set during start-up, before other threads use the folders.
    core::string m_TemporaryCacheFolder{kMemString};
    core::string m_PersistentDataFolder{kMemString};
};
