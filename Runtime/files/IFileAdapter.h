#pragma once

#include "Runtime/core/files/FileSystem.h"
#include "Runtime/files/IFile.h"

// Serves one IFile that belongs to no file system, so that a FileAccessor
// can read a memory buffer or memory file like any file. It answers only
// the per-file operations; path operations fail.
class IFileAdapter : public FileSystemHandler
{
public:
    IFileAdapter(MemoryLabel label, IFile* file, bool ownsFile) : m_File(file), m_Label(label), m_OwnsFile(ownsFile) {}

    bool Open(FileEntry& file, int mode, int flags) override;
    bool Read(FileEntry& file, UInt64 size, void* buffer, UInt64& bytesRead) override;
    bool ReadAt(FileEntry& file, UInt64 position, UInt64 size, void* buffer, UInt64& bytesRead) override;
    bool Write(FileEntry& file, UInt64 size, const void* data, UInt64& bytesWritten) override;
    bool WriteAt(FileEntry& file, UInt64 position, UInt64 size, const void* data, UInt64& bytesWritten) override;
    // Closes (and with ownsFile destroys) the file, then destroys the adapter;
    // the accessor's entry is left without handler.
    bool Close(FileEntry& file) override;
    bool Seek(FileEntry& file, SInt64 offset, int origin) override;
    UInt64 GetPosition(FileEntry& file) override;
    bool SetLength(FileEntry& file, UInt64 length) override;
    bool Lock(FileEntry&, int) override { return false; }

    bool Handles(const char*) override { return false; }
    core::string ToAbsolutePath(const char* path) override { return core::string(path); }
    bool IsAbsolutePath(const char*) override { return false; }
    bool Exists(const FileEntry&) override { return false; }
    bool IsDirectory(const FileEntry&) override { return false; }
    bool CreateDirectory(const FileEntry&) override { return false; }
    bool CreateFile(const FileEntry&) override { return false; }
    // Like every per-file operation, 0 before the entry is opened.
    UInt64 GetSize(const FileEntry& file) override
    {
        return file.nativeHandle != nullptr ? static_cast<IFile*>(file.nativeHandle)->GetSize() : 0;
    }
    bool SetAttributes(const FileEntry&, UInt32, UInt32) override { return false; }
    bool IsLocked(const FileEntry&) override { return false; }
    bool Delete(const FileEntry&, bool) override { return false; }
    bool Enumerate(const FileEntry&, dynamic_array<core::string>&) override { return false; }

    // Destroys an adapter that was never opened (with its owned file).
    void Discard();

private:
    IFile* m_File;
    MemoryLabel m_Label;
    bool m_OwnsFile;
};

// An entry over an adapter. Move-only: the adapter is destroyed by the one
// close of the accessor that consumed the entry, so no copy can remain to be
// closed a second time. An entry that is never opened frees its adapter.
class FileAdapterEntry
{
public:
    FileAdapterEntry() : m_Adapter(nullptr) {}
    explicit FileAdapterEntry(IFileAdapter* adapter) : m_Adapter(adapter) {}
    FileAdapterEntry(FileAdapterEntry&& other) noexcept : m_Adapter(other.m_Adapter) { other.m_Adapter = nullptr; }
    FileAdapterEntry& operator=(FileAdapterEntry&& other) noexcept;
    FileAdapterEntry(const FileAdapterEntry&) = delete;
    FileAdapterEntry& operator=(const FileAdapterEntry&) = delete;
    ~FileAdapterEntry();

    bool IsValid() const { return m_Adapter != nullptr; }
    // Opens accessor on the adapter; the entry is empty afterwards, whatever
    // the result.
    bool Open(FileAccessor& accessor, int mode, int flags = 0);

private:
    IFileAdapter* m_Adapter;
};

FileAdapterEntry MakeFileEntryForFile(MemoryLabel label, IFile* file, bool ownsFile);
// A memory file over the bytes (borrowed, or owned with takeOwnership).
FileAdapterEntry MakeMemoryFileEntry(MemoryLabel label, int mode, void* bytes, UInt64 length, bool takeOwnership);
