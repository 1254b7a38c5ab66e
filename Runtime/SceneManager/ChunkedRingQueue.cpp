/*
 * Queues fixed-size records between one producer, which calls Push and owns m_Tail, and one
 * consumer, which calls Front and Pop and owns m_Head. Records lie in a chain of ring blocks; when
 * the tail block has no room a further block is linked behind it, and the consumer frees a drained
 * block once it has a successor. The two sides meet only in atomics: a position is advanced after
 * the bytes it covers are done with.
 */
#include "Runtime/SceneManager/ChunkedRingQueue.h"

#include <cstring>
#include <new>

#include "Runtime/core/memory/MemorySystem.h"

namespace
{
// Gives 1 for 0, 8 for 5 and 8 for 8. Block sizes must be powers of two because positions are
// turned into offsets by masking with size - 1.
UInt32 RoundUpToPowerOfTwo(UInt32 value)
{
    UInt32 size = 1;
    while (size < value && size < 0x80000000u)
        size <<= 1;
    return size;
}
} // namespace

ChunkedRingQueue::ChunkedRingQueue(UInt32 recordSize, UInt32 firstBlockSize, MemoryLabel label, UInt32 byteLimit)
    : m_RecordSize(recordSize == 0 ? 1 : recordSize), m_ByteLimit(byteLimit), m_Label(label), m_Capacity(0),
      m_BytesInUse(0), m_Head(nullptr), m_Tail(nullptr)
{
    UInt32 size = RoundUpToPowerOfTwo(firstBlockSize < m_RecordSize ? m_RecordSize : firstBlockSize);
    // If this fails both ends stay null, and then Push returns false and Front null.
    m_Head = m_Tail = NewBlock(size);
    if (m_Tail != nullptr)
        m_Capacity.store(size);
}

ChunkedRingQueue::~ChunkedRingQueue()
{
    FreeAllBlocks();
}

ChunkedRingQueue::Block* ChunkedRingQueue::NewBlock(UInt32 size)
{
    void* memory = AllocateWithLabel(sizeof(Block), 16, m_Label);
    UInt8* data = static_cast<UInt8*>(AllocateWithLabel(size, 16, m_Label));
    if (memory == nullptr || data == nullptr)
    {
        FreeWithLabel(memory, m_Label);
        FreeWithLabel(data, m_Label);
        return nullptr;
    }
    Block* block = new (memory) Block;
    block->data = data;
    block->ownsData = true;
    block->label = m_Label;
    block->size = size;
    block->readPosition.store(0);
    block->writePosition.store(0);
    block->next.store(nullptr);
    return block;
}

void ChunkedRingQueue::FreeBlock(Block* block)
{
    if (block->ownsData)
        FreeWithLabel(block->data, block->label);
    // Copied out first, since the block that holds the label is destroyed before its memory is
    // released.
    MemoryLabel label = block->label;
    block->~Block();
    FreeWithLabel(block, label);
}

bool ChunkedRingQueue::AppendBlock()
{
    const UInt32 capacity = m_Capacity.load();
    // The new block is as large as all present ones together, so the total doubles: 64 grows by 64
    // to 128, then by 128 to 256.
    UInt32 size = RoundUpToPowerOfTwo(capacity < m_RecordSize ? m_RecordSize : capacity);
    // Never wider than 2 GiB per block: the positions are 32-bit counters.
    if (size == 0 || UInt64(capacity) + size > 0xFFFFFFFFull)
        return false;
    if (m_ByteLimit != kUnlimited && UInt64(capacity) + size > m_ByteLimit)
        return false;
    Block* block = NewBlock(size);
    if (block == nullptr)
        return false;
    m_Capacity.fetch_add(size);
    // Published last, so that the consumer sees every write into the old
    // block before it sees the successor.
    Block* old = m_Tail;
    m_Tail = block;
    old->next.store(block, std::memory_order_seq_cst);
    return true;
}

bool ChunkedRingQueue::Push(const void* record)
{
    for (;;)
    {
        Block* block = m_Tail;
        if (block == nullptr)
            return false;
        const UInt32 write = block->writePosition.load(std::memory_order_relaxed);
        const UInt32 read = block->readPosition.load(std::memory_order_acquire);
        // The positions run on without being reset; unsigned subtraction keeps the difference
        // right even after they wrap past 32 bits.
        const UInt32 used = write - read;
        const UInt32 freeBytes = block->size - used;
        const UInt32 toEnd = block->size - (write & (block->size - 1));
        UInt32 space = toEnd < freeBytes ? toEnd : freeBytes;
        if (m_ByteLimit != kUnlimited)
        {
            const UInt32 inUse = m_BytesInUse.load();
            const UInt32 limitLeft = inUse < m_ByteLimit ? m_ByteLimit - inUse : 0;
            if (space > limitLeft)
                space = limitLeft;
        }
        if (space == 0)
        {
            if (freeBytes == 0 && AppendBlock())
                continue;
            return false;
        }
        if (space < m_RecordSize)
        {
            // With 16-byte blocks and 6-byte records, a write position of 12 leaves 4 bytes: they
            // are skipped and the record goes to offset 0.
            if (toEnd < m_RecordSize && toEnd <= freeBytes)
            {
                // The record does not fit before the block end: skip those
                // bytes (the consumer skips them the same way) and wrap.
                m_BytesInUse.fetch_add(toEnd);
                block->writePosition.fetch_add(toEnd, std::memory_order_seq_cst);
                continue;
            }
            // The ring holds unread records where the next one would go.
            if (AppendBlock())
                continue;
            return false;
        }
        // The order matters: the bytes are copied and counted before the write position shows
        // them, so the consumer neither reads a half-written record nor subtracts bytes not yet
        // added.
        std::memcpy(block->data + (write & (block->size - 1)), record, m_RecordSize);
        m_BytesInUse.fetch_add(m_RecordSize);
        block->writePosition.fetch_add(m_RecordSize, std::memory_order_seq_cst);
        // The result may be ignored: if the block is still full at the next Push, that call tries
        // again.
        if (block->size - (write + m_RecordSize - read) == 0)
            AppendBlock();
        return true;
    }
}

const void* ChunkedRingQueue::Front()
{
    for (;;)
    {
        Block* block = m_Head;
        if (block == nullptr)
            return nullptr;
        const UInt32 read = block->readPosition.load(std::memory_order_relaxed);
        UInt32 write = block->writePosition.load(std::memory_order_acquire);
        if (write != read)
        {
            const UInt32 toEnd = block->size - (read & (block->size - 1));
            // No record ever starts this close to the block end, so unread bytes here are the
            // producer's skip.
            if (toEnd < m_RecordSize)
            {
                m_BytesInUse.fetch_sub(toEnd);
                block->readPosition.fetch_add(toEnd, std::memory_order_seq_cst);
                continue;
            }
            return block->data + (read & (block->size - 1));
        }
        // A last block without successor is kept even when empty, for the producer still writes to
        // it.
        Block* next = block->next.load(std::memory_order_acquire);
        if (next == nullptr)
            return nullptr;
        // The producer may have written once more before moving on.
        write = block->writePosition.load(std::memory_order_acquire);
        if (write != read)
            continue;
        m_Capacity.fetch_sub(block->size);
        m_Head = next;
        FreeBlock(block);
    }
}

void ChunkedRingQueue::Pop()
{
    // Front also steps over skipped bytes and drained blocks, so afterwards m_Head holds the
    // record to drop. Its pointer must not be used after this, as the producer may overwrite the
    // slot.
    if (Front() == nullptr)
        return;
    m_BytesInUse.fetch_sub(m_RecordSize);
    m_Head->readPosition.fetch_add(m_RecordSize, std::memory_order_seq_cst);
}

void ChunkedRingQueue::FreeAllBlocks()
{
    // Neither side may be running here. Afterwards the queue takes and gives nothing.
    Block* block = m_Head;
    while (block != nullptr)
    {
        Block* next = block->next.load();
        FreeBlock(block);
        block = next;
    }
    m_Head = m_Tail = nullptr;
    m_Capacity.store(0);
    m_BytesInUse.store(0);
}

// Must not run beside the consumer, which may free the block being visited.
int ChunkedRingQueue::GetBlockCount() const
{
    int count = 0;
    for (Block* block = m_Head; block != nullptr; block = block->next.load())
        ++count;
    return count;
}
