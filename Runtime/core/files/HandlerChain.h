#pragma once

#include "Runtime/core/files/FileSystem.h"

// Asks a list of handlers in turn, from the last pushed to the first, so a
// handler pushed later shadows the earlier ones (the player-data archive
// before the local disk). The handlers are not owned.
//
// Queries answer at the first handler that succeeds, or for size, type and
// date at the first handler where the path exists; Enumerate asks every
// handler. A successful Open leaves the file bound to the handler that opened
// it, so the chain itself reads and writes nothing.
class HandlerChain : public FileSystemHandler
{
public:
    HandlerChain();
    void Push(FileSystemHandler* handler);
    size_t GetCount() const { return m_Handlers.size(); }

    bool Open(FileEntry& file, int mode, int flags) override;
    bool Read(FileEntry&, UInt64, void*, UInt64& bytesRead) override;
    bool ReadAt(FileEntry&, UInt64, UInt64, void*, UInt64& bytesRead) override;
    bool Write(FileEntry&, UInt64, const void*, UInt64& bytesWritten) override;
    bool WriteAt(FileEntry&, UInt64, UInt64, const void*, UInt64& bytesWritten) override;
    bool Close(FileEntry&) override { return true; }
    bool Lock(FileEntry& file, int lockMode) override;

    bool Handles(const char* path) override;
    // The first answer that differs from the path, else the path.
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
    bool Enumerate(const FileEntry& entry, dynamic_array<core::string>& paths) override;
    bool Copy(const FileEntry& from, const FileEntry& to) override;
    bool Move(const FileEntry& from, const FileEntry& to) override;

    const char* GetName() const override { return "Chain"; }
    bool GetParentDirectory(const FileEntry& entry, core::string& parent) override;
    const char* GetFileName(const FileEntry& entry) override;
    bool TestAttribute4(const FileEntry& entry) override;
    bool IsSymLink(const FileEntry& entry) override;
    DateTime GetLastModificationDate(const FileEntry& entry) override;
    bool ReservedOption(const FileEntry& entry, int value) override;
    // The chain's own Delete(entry, true), with its result.
    bool DeleteAll(const FileEntry& entry) override { return Delete(entry, true); }
    bool GetRealPath(const FileEntry& entry, FileEntry& out) override;
    FileSystemReservedValue ReservedQuery(const FileEntry& entry) override;
    bool IsAccessible(const FileEntry& entry, int mode) override;
    bool Enumerate(const FileEntry& entry, dynamic_array<DirectoryEntry>& list, bool recursive, void* context,
                   UInt32 filter) override;
    bool Touch(const FileEntry&) override { return false; }

private:
    // The handler, newest first, where the path exists; null when none.
    FileSystemHandler* FirstExisting(const FileEntry& entry);

    dynamic_array<FileSystemHandler*> m_Handlers;
};
