#pragma once

#include "Runtime/Archive/ArchiveFileSystem.h"

// "archive:/": the shared path space of the archives of loaded asset bundles.
// Mounted in the file-system root while at least one bundle archive is
// present; every entry it resolves goes to its archive file system.
class AssetBundleFileSystem : public FileSystemHandler
{
public:
    AssetBundleFileSystem();
    ~AssetBundleFileSystem() override;

    bool MountArchive(ArchiveStorageReader* reader);
    void UnmountArchive(ArchiveStorageReader* reader);

    ArchiveFileSystem* GetArchiveFileSystem() const { return m_Archive; }
    bool IsMounted() const { return m_Mounted; }

    bool Open(FileEntry&, int, int) override { return false; }
    bool ReadAt(FileEntry&, UInt64, UInt64, void*, UInt64& bytesRead) override { return Nothing(bytesRead); }
    bool Read(FileEntry&, UInt64, void*, UInt64& bytesRead) override { return Nothing(bytesRead); }
    bool WriteAt(FileEntry&, UInt64, UInt64, const void*, UInt64& bytesWritten) override
    {
        return Nothing(bytesWritten);
    }
    bool Write(FileEntry&, UInt64, const void*, UInt64& bytesWritten) override { return Nothing(bytesWritten); }
    bool Close(FileEntry&) override { return false; }
    UInt64 GetSize(const FileEntry&) override { return 0; }
    bool Lock(FileEntry&, int) override { return false; }

    bool Handles(const char* path) override;
    core::string ToAbsolutePath(const char* path) override;
    bool IsAbsolutePath(const char* path) override;
    void Resolve(FileEntry& entry) override;
    const char* GetName() const override { return "ArchiveRedirect"; }
    bool Exists(const FileEntry&) override { return false; }
    bool IsDirectory(const FileEntry&) override { return false; }
    bool CreateDirectory(const FileEntry&) override { return false; }
    bool CreateFile(const FileEntry&) override { return false; }
    bool SetAttributes(const FileEntry&, UInt32, UInt32) override { return false; }
    bool IsLocked(const FileEntry&) override { return false; }
    bool Delete(const FileEntry&, bool) override { return false; }
    bool Enumerate(const FileEntry&, dynamic_array<core::string>&) override { return false; }
    bool Enumerate(const FileEntry&, dynamic_array<DirectoryEntry>&, bool, void*, UInt32) override { return false; }

private:
    static bool Nothing(UInt64& count)
    {
        count = 0;
        return false;
    }
    void UnmountWhenIdle();

    ArchiveFileSystem* m_Archive;
    core::string m_Prefix;
    bool m_Mounted;
};

// The process-wide instance, created on first use and destroyed by the
// runtime's clean-up.
AssetBundleFileSystem& GetAssetBundleFileSystem();
