#pragma once

#include <atomic>

#include "Runtime/core/Types.h"
#include "Runtime/core/memory/MemoryLabel.h"

// A single-producer, single-consumer FIFO of fixed-size records held in a
// chain of ring blocks. The producer never waits for the consumer: when the
// tail block has no room it appends a block as large as the whole queue, so
// the capacity doubles. The consumer frees blocks it has read completely
// once the producer has moved past them. All counters are atomic; one thread
// pushes, one other thread reads and pops.
class ChunkedRingQueue
{
public:
    static constexpr UInt32 kUnlimited = 0xFFFFFFFFu;

    // firstBlockSize is rounded up to a power of two that holds a record.
    ChunkedRingQueue(UInt32 recordSize, UInt32 firstBlockSize, MemoryLabel label, UInt32 byteLimit = kUnlimited);
    ~ChunkedRingQueue();
    ChunkedRingQueue(const ChunkedRingQueue&) = delete;
    ChunkedRingQueue& operator=(const ChunkedRingQueue&) = delete;

    // Producer: copies one record in; false when the byte limit (or memory)
    // leaves no room.
    bool Push(const void* record);

    // Consumer: the oldest record, or null when there is none.
    const void* Front();
    // Consumer: drops the record Front returned.
    void Pop();
    bool IsEmpty() { return Front() == nullptr; }

    // Frees every block; only once the producer is done. Later pushes fail.
    void FreeAllBlocks();

    UInt32 GetCapacity() const { return m_Capacity.load(); }
    UInt32 GetBytesInUse() const { return m_BytesInUse.load(); }
    int GetBlockCount() const;

private:
    struct Block
    {
        UInt8* data;
        bool ownsData;
        MemoryLabel label;
        UInt32 size;
        std::atomic<UInt32> readPosition;
        std::atomic<UInt32> writePosition;
        std::atomic<Block*> next;
    };

    Block* NewBlock(UInt32 size);
    void FreeBlock(Block* block);
    // Producer: appends a block of the queue's capacity rounded up; false when
    // the limit forbids it.
    bool AppendBlock();

    UInt32 m_RecordSize;
    UInt32 m_ByteLimit;
    MemoryLabel m_Label;
    std::atomic<UInt32> m_Capacity;
    std::atomic<UInt32> m_BytesInUse;
    Block* m_Head; // consumer side
    Block* m_Tail; // producer side
};
