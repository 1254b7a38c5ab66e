#pragma once

#include "Runtime/core/files/FileSystem.h"
#include "Runtime/core/strings/CoreString.h"

// Serves the data assets of the application's asset catalog as read-only
// files under a root prefix ("res:"): "res:/name", "res:name" and
// "res://name" all open the data asset "name". Writing, directories and
// enumeration are refused.
class AssetCatalogFileSystemHandler : public FileSystemHandler
{
public:
    explicit AssetCatalogFileSystemHandler(const char* rootPrefix);
    ~AssetCatalogFileSystemHandler() override;

    // The data asset's name of a path: the characters shared with the root
    // prefix and the slashes after them dropped.
    core::string GetRelativeName(const char* path) const;

    // FileAccessorHandler
    bool Open(FileEntry& file, int mode, int flags) override;
    bool ReadAt(FileEntry& file, UInt64 position, UInt64 size, void* buffer, UInt64& bytesRead) override;
    bool Read(FileEntry& file, UInt64 size, void* buffer, UInt64& bytesRead) override;
    bool WriteAt(FileEntry& file, UInt64 position, UInt64 size, const void* data, UInt64& bytesWritten) override;
    bool Write(FileEntry& file, UInt64 size, const void* data, UInt64& bytesWritten) override;
    bool Close(FileEntry& file) override;
    bool Seek(FileEntry& file, SInt64 offset, int origin) override;
    UInt64 GetPosition(FileEntry& file) override;
    UInt64 GetSize(const FileEntry& entry) override;

    // FileSystemHandler
    bool Lock(FileEntry& file, int lockMode) override;
    bool Handles(const char* path) override;
    core::string ToAbsolutePath(const char* path) override;
    bool IsAbsolutePath(const char* path) override;
    bool Exists(const FileEntry& entry) override;
    bool IsDirectory(const FileEntry& entry) override;
    bool CreateDirectory(const FileEntry& entry) override;
    bool CreateFile(const FileEntry& entry) override;
    bool SetAttributes(const FileEntry& entry, UInt32 mask, UInt32 value) override;
    bool IsLocked(const FileEntry& entry) override;
    bool Delete(const FileEntry& entry, bool recursive) override;
    bool Enumerate(const FileEntry& entry, dynamic_array<core::string>& paths) override;
    bool Enumerate(const FileEntry& entry, dynamic_array<DirectoryEntry>& list, bool recursive, void* context,
                   UInt32 filter) override;
    const char* GetName() const override { return "AssetCatalog"; }

private:
    bool BeginsWithRoot(const char* path) const;

    core::string m_RootPrefix;
};
