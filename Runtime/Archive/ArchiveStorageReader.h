#pragma once

#include <atomic>

#include "Runtime/Archive/ArchiveFormat.h"
#include "Runtime/core/compression/Compressor.h"
#include "Runtime/core/files/FileSystem.h"
#include "Runtime/core/threads/Mutex.h"
#include "Runtime/core/threads/ThreadSharedObject.h"

class IFile;
struct ArchiveCachedBlock;

// One open archive: reads its header, blocks and nodes once, then serves any
// byte range of the uncompressed stream to any thread, decoding compressed
// blocks on demand into a shared cache. Shared by reference count (label
// File); the last Release destroys it.
class ArchiveStorageReader : public ThreadSharedObject
{
public:
    ArchiveStorageReader();
    ~ArchiveStorageReader() override;

    // 0 success, 1 truncated or unreadable, -1 not an archive or the file
    // cannot be opened. On success the file stays open once; the caller ends
    // that with CloseFile.
    int Initialize(const char* path, UInt64 baseOffset);
    int InitializeFromEntry(const FileEntry& entry, UInt64 baseOffset);
    // Over an open file object that is not owned and outlives the reader
    // (the converter's memory file).
    int InitializeFromFile(IFile* file, UInt64 baseOffset);

    bool OpenFile();
    void CloseFile();

    // Copies up to size bytes of the uncompressed stream from position. False
    // when position lies outside the stream or a block cannot be read or
    // decoded; true with fewer bytes when the data ends early.
    bool Read(UInt64 position, UInt64 size, void* buffer, UInt64& bytesRead);

    bool HasStreamedCompressedBlocks() const;

    const ArchiveHeader& GetHeader() const { return m_Header; }
    const ArchiveBlockInfo& GetBlockInfo() const { return m_BlockInfo; }
    const dynamic_array<ArchiveNode>& GetNodes() const { return m_BlockInfo.nodes; }
    bool IsDirectoryRead() const { return m_DirectoryRead.load(std::memory_order_acquire); }
    UInt32 GetBufferingHint() const { return m_BufferingHint; }
    UInt64 GetUncompressedSize() const { return m_UncompressedOffsets.empty() ? 0 : m_UncompressedOffsets.back(); }
    const dynamic_array<UInt64>& GetUncompressedOffsets() const { return m_UncompressedOffsets; }

    const core::string& GetMountName() const { return m_MountName; }
    void SetMountName(const core::string& name) { m_MountName = name; }
    const core::string& GetDirectoryPrefix() const { return m_DirectoryPrefix; }
    void SetDirectoryPrefix(const core::string& prefix) { m_DirectoryPrefix = prefix; }
    const char* GetPath() const { return m_FileEntry.path; }

    // Decodes started since construction: whole compressed blocks and
    // streamed blocks decoded from their start.
    UInt32 GetDecodeCount() const { return m_DecodeCount.load(std::memory_order_relaxed); }
    size_t GetCachedBlockCount();

    static void Release(ArchiveStorageReader* reader) { ThreadSharedObject::Release(reader, kMemFile); }

private:
    int InitializeOpened(UInt64 baseOffset);
    int ReadHeaderAndBlockInfo(UInt64 baseOffset);
    int ParseBlockInfo(const UInt8* data, UInt64 size);
    int ReadStoredBlockInfo(UInt64 position, dynamic_array<UInt8>& bytes, UInt64 size);
    void TryReadRawDirectory();
    bool ReadFromBlock(UInt32 block, UInt64 offset, UInt64 length, UInt8* buffer, UInt64& bytes);
    bool ReadStored(UInt64 position, UInt64 length, UInt8* buffer, UInt64& bytes);
    bool ReadFile(UInt64 position, UInt64 length, void* buffer, UInt64& bytes);
    UInt64 GetFileSize();
    // Compression code of a block; 0 for none.
    int BlockCode(UInt32 block) const;
    const IDecompressor* GetDecompressor(int code);
    ArchiveCachedBlock* FindCachedBlock(UInt32 block, UInt64 offset);
    ArchiveCachedBlock* AcquireCachedBlock(UInt32 block, int& code, bool& bound);
    void AssignCachedBlock(ArchiveCachedBlock& entry, UInt32 block);
    void ReleaseCachedBlock(ArchiveCachedBlock& entry);
    int DecompressWholeBlock(ArchiveCachedBlock& entry);
    int DecompressNextWindow(ArchiveCachedBlock& entry);
    // 0 decoded, 1 stored bytes missing, -1 failure.
    int DecodeBlockInto(UInt32 block, UInt8* out);
    void FreeCachedBlocks();
    dynamic_array<UInt8>* TakeScratch();
    void GiveScratch(dynamic_array<UInt8>* buffer);
    void FreeScratch();
    void FeedDirectoryBytes(UInt64 position, const UInt8* bytes, UInt64 count);

    ArchiveHeader m_Header;
    ArchiveBlockInfo m_BlockInfo;
    dynamic_array<UInt64> m_UncompressedOffsets;
    dynamic_array<UInt64> m_CompressedOffsets;
    UInt32 m_BufferingHint;
    // Start of a legacy stream collected until its node table is complete.
    dynamic_array<UInt8> m_PartialDirectory;
    std::atomic<bool> m_DirectoryRead;
    Mutex m_DirectoryLock;
    FileEntry m_FileEntry;
    IFile* m_SourceFile;
    FileAccessor m_File;
    UInt64 m_DataStart;
    SInt32 m_OpenCount;
    Mutex m_FileLock;
    core::string m_MountName;
    core::string m_DirectoryPrefix;
    bool m_SkipLzmaLength;
    dynamic_array<ArchiveCachedBlock*> m_CachedBlocks;
    Mutex m_CacheLock;
    SInt32 m_UseCounter;
    IDecompressor* m_Decompressors[5];
    Mutex m_DecompressorLock;
    std::atomic<UInt32> m_DecodeCount;
    // Reused buffers of stored bytes for blocks decoded straight into the
    // caller's memory; freed with the cache.
    dynamic_array<dynamic_array<UInt8>*> m_Scratch;
    Mutex m_ScratchLock;
};
