#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "Runtime/Archive/ArchiveStorageReader.h"
#include "Runtime/core/files/FileSystem.h"
#include "Runtime/core/threads/Mutex.h"
#include "Runtime/files/IFile.h"

// Serves the nodes of archives as read-only files under one root path: the
// player data archive at the data folder, and the archives of loaded asset
// bundles under "archive:/". A node's key is its reader's mount name followed
// by the node path; the most recently registered reader of a key serves it.
class ArchiveFileSystem : public FileSystemHandler
{
public:
    explicit ArchiveFileSystem(const char* rootPath);
    ~ArchiveFileSystem() override;

    // Opens the archive file and serves its nodes for the life of this file
    // system. false for an unreadable or already mounted archive.
    bool MountArchive(const char* archivePath, const char* mountName);
    // Serves the reader's nodes until RemoveStorage; the caller keeps the
    // reader alive meanwhile.
    bool AddStorage(ArchiveStorageReader* reader);
    bool RemoveStorage(ArchiveStorageReader* reader);
    bool HasStorages();

    // The node of a path, or null; the reader it belongs to in reader.
    const ArchiveNode* FindNode(const char* path, ArchiveStorageReader** reader = nullptr);

    bool Open(FileEntry& file, int mode, int flags) override;
    bool ReadAt(FileEntry& file, UInt64 position, UInt64 size, void* buffer, UInt64& bytesRead) override;
    bool Read(FileEntry& file, UInt64 size, void* buffer, UInt64& bytesRead) override;
    bool WriteAt(FileEntry& file, UInt64 position, UInt64 size, const void* data, UInt64& bytesWritten) override;
    bool Write(FileEntry& file, UInt64 size, const void* data, UInt64& bytesWritten) override;
    bool Close(FileEntry& file) override;
    bool Seek(FileEntry& file, SInt64 offset, int origin) override;
    UInt64 GetPosition(FileEntry& file) override;
    bool SetLength(FileEntry&, UInt64) override { return false; }
    UInt64 GetSize(const FileEntry& entry) override;
    bool Lock(FileEntry&, int) override { return false; }

    bool Handles(const char* path) override;
    core::string ToAbsolutePath(const char* path) override;
    bool IsAbsolutePath(const char* path) override;
    void Resolve(FileEntry& entry) override
    {
        entry.handler = this;
        entry.accessorHandler = this;
    }
    const char* GetName() const override { return "Archive"; }
    bool GetParentDirectory(const FileEntry& entry, core::string& parent) override;
    const char* GetFileName(const FileEntry& entry) override { return entry.path; }
    bool Exists(const FileEntry& entry) override;
    bool IsDirectory(const FileEntry& entry) override;
    bool CreateDirectory(const FileEntry&) override { return false; }
    bool CreateFile(const FileEntry&) override { return false; }
    bool SetAttributes(const FileEntry&, UInt32, UInt32) override { return false; }
    bool IsLocked(const FileEntry&) override { return false; }
    bool Delete(const FileEntry&, bool) override { return false; }
    bool Enumerate(const FileEntry& entry, dynamic_array<core::string>& paths) override;
    bool Enumerate(const FileEntry& entry, dynamic_array<DirectoryEntry>& list, bool recursive, void* context,
                   UInt32 filter) override;
    bool TestAttribute4(const FileEntry&) override { return false; }
    bool IsSymLink(const FileEntry&) override { return false; }
    DateTime GetLastModificationDate(const FileEntry&) override { return DateTime(); }
    bool ReservedOption(const FileEntry&, int) override { return false; }
    bool DeleteAll(const FileEntry&) override { return false; }
    bool GetRealPath(const FileEntry&, FileEntry&) override { return false; }
    bool IsAccessible(const FileEntry&, int) override { return false; }
    bool Touch(const FileEntry&) override { return false; }
    bool Copy(const FileEntry&, const FileEntry&) override { return false; }

private:
    struct NodeRef
    {
        ArchiveStorageReader* reader;
        const ArchiveNode* node;
    };
    std::string ToArchivePath(const char* path);
    void RegisterNodes(ArchiveStorageReader* reader);

    core::string m_Root;
    dynamic_array<ArchiveStorageReader*> m_Readers;
    std::unordered_map<std::string, ArchiveStorageReader*> m_MountedArchives;
    Mutex m_Lock;
    // Keys in byte order, so a directory's descendants follow it.
    std::map<std::string, NodeRef> m_NodeMap;
};

// An open node: reads its byte range from the archive's reader, holding a
// reference to the reader and one open of its file.
class ArchiveReadFile : public IFile
{
public:
    ArchiveReadFile(ArchiveStorageReader* reader, const ArchiveNode* node);
    ~ArchiveReadFile() override;

    bool IsOpen() const override { return m_Reader != nullptr; }
    bool Close() override;
    bool ReadAt(UInt64 position, UInt64 size, void* buffer, UInt64& bytesRead) override;
    bool Read(UInt64 size, void* buffer, UInt64& bytesRead) override;
    bool WriteAt(UInt64, UInt64, const void*, UInt64&) override { return false; }
    bool Write(UInt64, const void*, UInt64&) override { return false; }
    bool Seek(SInt64 offset, int origin) override;
    UInt64 GetPosition() const override { return m_Position; }
    bool SetLength(UInt64) override { return false; }
    UInt64 GetSize() const override { return m_Node->size; }

private:
    ArchiveStorageReader* m_Reader;
    const ArchiveNode* m_Node;
    UInt64 m_Position;
};
