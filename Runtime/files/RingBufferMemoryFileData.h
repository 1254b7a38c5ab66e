#pragma once

#include <atomic>

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/threads/DispatchSemaphore.h"
#include "Runtime/core/threads/Mutex.h"
#include "Runtime/files/MemoryFileData.h"

// A producer/consumer stream of 32 KiB chunks: one writer appends, one reader
// reads published bytes and releases what it has consumed. Bounded, the
// writer waits for a free chunk once maxChunks are in use; the reader waits
// for data. SetBlocking(false) and destruction release both.
class RingBufferMemoryFileData : public MemoryFileData
{
public:
    explicit RingBufferMemoryFileData(MemoryLabel label);
    ~RingBufferMemoryFileData() override;

    bool LockContiguous(void**) override { return false; }
    void Unlock(void*) override {}
    UInt64 Read(UInt64 position, UInt64 size, void* buffer) override;
    // The position is ignored: bytes are appended.
    UInt64 Write(UInt64 position, UInt64 size, const void* data) override;
    void SetSize(UInt64) override {}
    UInt64 GetSize() override;
    MemoryFileData* Clone() override { return nullptr; }

    void SetUnbounded(bool unbounded) { m_Unbounded = unbounded; }
    void SetMaxChunkCount(UInt64 count);
    void SetBlocking(bool blocking);
    void ReleaseBefore(UInt64 position);
    void FinishWriting();

    static constexpr UInt64 kChunkSize = 32768;

private:
    UInt8* AcquireChunk();
    // Back to the free list, or freed when the list cannot grow.
    void RecycleChunk(UInt8* chunk);

    UInt64 m_AllocatedChunks;
    UInt64 m_ChunkSize;
    UInt64 m_MaxChunks;
    UInt64 m_WriteFill;
    UInt8* m_WriteChunk;
    UInt64 m_ReleasedBytes;
    UInt64 m_PublishedBytes;
    dynamic_array<UInt8*> m_Queue;
    Mutex m_QueueMutex;
    dynamic_array<UInt8*> m_FreeChunks;
    Mutex m_FreeMutex;
    std::atomic<bool> m_Unbounded;
    bool m_WriteFinished;
    std::atomic<bool> m_WriterReleaseLatched;
    std::atomic<bool> m_WriterReleased;
    DispatchSemaphore m_ChunkFreed;
    std::atomic<bool> m_ReaderReleaseLatched;
    std::atomic<bool> m_ReaderReleased;
    DispatchSemaphore m_DataReady;
};
