#pragma once

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/files/FileSystem.h"
#include "Runtime/core/threads/Mutex.h"

class MemoryFileData;

// Files and directories that live only in memory, under a prefix ("mem:/").
// Every path names a node by its key: the text after the prefix, without
// leading slashes and one trailing slash, in ASCII lower case, so lookups
// ignore case. Nodes need no parent nodes. One mutex guards the nodes; open
// files work on their data without it.
class MemoryFileSystem : public FileSystemHandler
{
public:
    explicit MemoryFileSystem(const char* prefix = "mem:/");
    ~MemoryFileSystem() override;

    bool Open(FileEntry& file, int mode, int flags) override;
    bool Read(FileEntry& file, UInt64 size, void* buffer, UInt64& bytesRead) override;
    bool ReadAt(FileEntry& file, UInt64 position, UInt64 size, void* buffer, UInt64& bytesRead) override;
    bool Write(FileEntry& file, UInt64 size, const void* data, UInt64& bytesWritten) override;
    bool WriteAt(FileEntry& file, UInt64 position, UInt64 size, const void* data, UInt64& bytesWritten) override;
    bool Close(FileEntry& file) override;
    bool Seek(FileEntry& file, SInt64 offset, int origin) override;
    UInt64 GetPosition(FileEntry& file) override;
    bool SetLength(FileEntry& file, UInt64 length) override;
    bool Lock(FileEntry& file, int lockMode) override;

    bool Handles(const char* path) override;
    core::string ToAbsolutePath(const char* path) override;
    bool IsAbsolutePath(const char* path) override;

    bool Exists(const FileEntry& entry) override;
    bool IsDirectory(const FileEntry& entry) override;
    bool CreateDirectory(const FileEntry& entry) override;
    bool CreateFile(const FileEntry& entry) override;
    UInt64 GetSize(const FileEntry& entry) override;
    bool SetAttributes(const FileEntry& entry, UInt32 mask, UInt32 value) override;
    bool IsLocked(const FileEntry& entry) override;
    bool Delete(const FileEntry& entry, bool recursive) override;
    // Direct entries, as absolute paths (prefix + name as first created).
    bool Enumerate(const FileEntry& entry, dynamic_array<core::string>& paths) override;
    // Shares the data; the bytes are copied when either side is next opened
    // for writing.
    bool Copy(const FileEntry& from, const FileEntry& to) override;
    // Re-keys the node and, for a directory, every node below it.
    bool Move(const FileEntry& from, const FileEntry& to) override;

    const char* GetName() const override { return "Memory"; }
    // The path up to its last '/'; true when a node exists for it.
    bool GetParentDirectory(const FileEntry& entry, core::string& parent) override;
    const char* GetFileName(const FileEntry& entry) override { return GetLastPathComponent(entry.path); }
    bool TestAttribute4(const FileEntry& entry) override;
    // Memory nodes have no links and no times. What they do not offer
    // answers false without an error.
    bool IsSymLink(const FileEntry&) override { return false; }
    DateTime GetLastModificationDate(const FileEntry&) override { return DateTime(); }
    bool DeleteAll(const FileEntry&) override { return false; }
    bool GetRealPath(const FileEntry&, FileEntry&) override { return false; }
    bool IsAccessible(const FileEntry&, int) override { return false; }
    bool Touch(const FileEntry& entry) override;
    // Paths relative to the root of this file system (prefix and '/' in
    // front when the entry's path is absolute), in key order.
    bool Enumerate(const FileEntry& entry, dynamic_array<DirectoryEntry>& list, bool recursive, void* context,
                   UInt32 filter) override;

    // The node keys below a directory key (recursive), in key order; false
    // when the list could not hold every key.
    bool ListKeys(const core::string& directoryKey, bool recursive, dynamic_array<core::string>& keys);
    // The key of a path.
    core::string MakeKey(const char* path) const;

private:
    struct Node
    {
        core::string key;
        MemoryFileData* data;
        int state;
        UInt32 attributes;
        bool sharedData;
        core::string casedName;
    };
    enum
    {
        kNodeClosed = 8,
        kNodeReading = 1,
        kNodeWriting = 2,
    };

    size_t LowerBound(const core::string& key) const;
    Node* FindNode(const core::string& key) const;
    Node* FindOrCreateNode(const core::string& key, const char* name, bool directory);
    void EraseNode(const core::string& key);
    static bool IsInside(const core::string& key, const core::string& directory);

    dynamic_array<Node*> m_Nodes;
    Mutex m_Mutex;
    core::string m_Prefix;
};
