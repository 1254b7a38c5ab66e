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

    // "HOME", else the user's home directory from the password database.
    core::string GetHomeFolder();
};
