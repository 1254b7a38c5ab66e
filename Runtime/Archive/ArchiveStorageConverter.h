#pragma once

#include <atomic>

#include "Runtime/Archive/ArchiveStorageReader.h"
#include "Runtime/Archive/ArchiveStorageWriter.h"
#include "Runtime/core/threads/Thread.h"

class ArchiveStorageConverter;
class MemoryFile;
class RingBufferMemoryFileData;

// Told about the progress of a conversion; false from either call fails it.
class IArchiveStorageConverterListener
{
public:
    virtual ~IArchiveStorageConverterListener() {}
    // Once, when the header and block info are read; normally calls SetOutput.
    virtual bool OnHeaderRead(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) = 0;
    // Once, when the reader knows its nodes.
    virtual bool OnDirectoryRead(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) = 0;
};

// Turns an archive that arrives as a byte stream into a local archive file:
// copied as it is when it is already in the target form, else re-compressed
// through the archive writer (LZ4 chunks or one uncompressed stream, block
// info at the end). Works on the caller's thread or on a worker of its own.
class ArchiveStorageConverter
{
public:
    ArchiveStorageConverter(IArchiveStorageConverterListener* listener, bool threaded);
    ~ArchiveStorageConverter();
    ArchiveStorageConverter(const ArchiveStorageConverter&) = delete;
    ArchiveStorageConverter& operator=(const ArchiveStorageConverter&) = delete;

    // 0 or 1 go on (1: more data needed), -1 failure.
    int FeedData(const void* data, UInt64 size);
    // Once, after the header was read.
    bool SetOutput(const char* path, CompressionType compression, UInt32 chunkSize);
    // All input was given: completes the output.
    bool Finish(UInt32* crc);

    float GetProgress() const;
    const dynamic_array<ArchiveNode>* GetNodes() const;
    UInt64 GetArchiveSize() const;
    UInt64 EstimateOutputSize() const;
    void SetThreadPriority(int priority) { m_Worker.SetPriority(priority); }

private:
    static void* WorkerMain(void* self);
    int Process();
    int TryCreateReader();
    bool NeedsRecompression(CompressionType target) const;
    void ReleaseConsumed(UInt64 position);

    IArchiveStorageConverterListener* m_Listener;
    RingBufferMemoryFileData* m_Ring;
    // Written by the feeding thread, read by the worker: the bytes of
    // m_Head below it are written before it grows.
    std::atomic<UInt64> m_BytesReceived;
    UInt64 m_BytesReleased;
    MemoryFile* m_Input;
    ArchiveStorageReader* m_Reader;
    UInt64 m_HeaderBytesNeeded;
    UInt64 m_Position;
    UInt64 m_End;
    bool m_HeaderRead;
    bool m_DirectoryNotified;
    FileAccessor* m_CopyOutput;
    ArchiveStorageWriter* m_Writer;
    dynamic_array<UInt8> m_Buffer;
    UInt32 m_ChunkSize;
    // The first bytes received, so that a stream without a signature fails
    // before a whole ring chunk has arrived.
    UInt8 m_Head[16];
    Thread m_Worker;
    bool m_Threaded;
    std::atomic<bool> m_WorkerFailed;
};
