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

    bool Open(FileAccessor& file, int mode, int flags) override;
    bool Read(FileAccessor&, UInt64, void*, UInt64& bytesRead) override;
    bool ReadAt(FileAccessor&, UInt64, UInt64, void*, UInt64& bytesRead) override;
    bool Write(FileAccessor&, UInt64, const void*, UInt64& bytesWritten) override;
    bool WriteAt(FileAccessor&, UInt64, UInt64, const void*, UInt64& bytesWritten) override;
    bool Close(FileAccessor&) override { return true; }
    bool Lock(FileAccessor& file, int lockMode) override;

    bool Handles(const char* path) override;
    // The first answer that differs from the path, else the path.
    core::string ToAbsolutePath(const char* path) override;
    bool IsAbsolutePath(const char* path) override;

    bool Exists(const FileSystemEntry& entry) override;
    bool IsDirectory(const FileSystemEntry& entry) override;
    bool CreateDirectory(const FileSystemEntry& entry) override;
    bool CreateFile(const FileSystemEntry& entry) override;
    UInt64 GetSize(const FileSystemEntry& entry) override;
    bool SetAttributes(const FileSystemEntry& entry, UInt32 mask, UInt32 value) override;
    bool IsLocked(const FileSystemEntry& entry) override;
    bool Delete(const FileSystemEntry& entry, bool recursive) override;
    bool Enumerate(const FileSystemEntry& entry, dynamic_array<core::string>& paths) override;
    bool Copy(const FileSystemEntry& from, const FileSystemEntry& to) override;
    bool Move(const FileSystemEntry& from, const FileSystemEntry& to) override;

    const char* GetName() const override { return "Chain"; }
    bool GetParentDirectory(const FileSystemEntry& entry, core::string& parent) override;
    const char* GetFileName(const FileSystemEntry& entry) override;
    bool TestAttribute4(const FileSystemEntry& entry) override;
    bool IsSymLink(const FileSystemEntry& entry) override;
    DateTime GetLastModificationDate(const FileSystemEntry& entry) override;
    bool ReservedOption(const FileSystemEntry& entry, int value) override;
    // The chain's own Delete(entry, true), with its result.
    bool DeleteAll(const FileSystemEntry& entry) override { return Delete(entry, true); }
    bool GetRealPath(const FileSystemEntry& entry, FileSystemEntry& out) override;
    FileSystemReservedValue ReservedQuery(const FileSystemEntry& entry) override;
    bool IsAccessible(const FileSystemEntry& entry, int mode) override;
    bool Enumerate(const FileSystemEntry& entry, dynamic_array<DirectoryEntry>& list, bool recursive, void* context,
                   UInt32 filter) override;
    bool Touch(const FileSystemEntry&) override { return false; }

private:
    // The handler, newest first, where the path exists; null when none.
    FileSystemHandler* FirstExisting(const FileSystemEntry& entry);

    dynamic_array<FileSystemHandler*> m_Handlers;
};
