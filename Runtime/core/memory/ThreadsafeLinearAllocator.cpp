#include "Runtime/core/memory/ThreadsafeLinearAllocator.h"

#include <cstdlib>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"

ThreadsafeLinearAllocator::ThreadsafeLinearAllocator(int blockSize, int maxBlockCount, const char* name)
    : BaseAllocator(name), m_Blocks(nullptr), m_CurrentBlock(-1), m_BlockCount(0), m_OverflowCount(0),
      m_BlockSize(blockSize), m_MaxBlockCount(maxBlockCount), m_FrameIndex(0)
{
    for (std::atomic<SInt32>& count : m_FrameLiveCounts)
        count.store(0);
    m_Blocks = static_cast<Block*>(calloc(maxBlockCount, sizeof(Block)));
    if (m_Blocks == nullptr)
        return;
    m_Blocks[0].memory = static_cast<UInt8*>(malloc(blockSize));
    if (m_Blocks[0].memory == nullptr)
        return;
    m_BlockCount.store(1);
    m_CurrentBlock.store(0);
}

ThreadsafeLinearAllocator::~ThreadsafeLinearAllocator()
{
    ScopedMutexLock lock(m_Mutex);
    for (int i = 0; i < m_BlockCount.load(); ++i)
        free(m_Blocks[i].memory);
    free(m_Blocks);
    m_Blocks = nullptr;
    m_BlockCount.store(0);
    m_CurrentBlock.store(-1);
}

bool ThreadsafeLinearAllocator::FindNewBlock()
{
    int current = m_CurrentBlock.load();
    int count = m_BlockCount.load();
    for (int i = 0; i < count; ++i)
        if (i != current && m_Blocks[i].liveCount.load() == 0)
        {
            m_Blocks[i].usedBytes.store(0);
            m_CurrentBlock.store(i);
            return true;
        }
    if (count < m_MaxBlockCount)
    {
        UInt8* memory = static_cast<UInt8*>(malloc(m_BlockSize));
        if (memory == nullptr)
            return false;
        m_Blocks[count].memory = memory;
        m_Blocks[count].usedBytes.store(0);
        m_Blocks[count].liveCount.store(0);
        m_BlockCount.store(count + 1);
        m_CurrentBlock.store(count);
        return true;
    }
    return false;
}

void* ThreadsafeLinearAllocator::Allocate(size_t size, int alignment)
{
    size_t need = size + alignment + 15;
    UInt8* reservedStart = nullptr;
    int blockIndex = -1;
    bool overflow = need >= static_cast<size_t>(m_BlockSize) || need < size;
    while (!overflow)
    {
        int index = m_CurrentBlock.load();
        if (index < 0)
        {
            overflow = true;
            break;
        }
        Block& block = m_Blocks[index];
        block.liveCount.fetch_add(1);
        // A block stops being current when it is full and may then be reset
        // by whoever finds it without live allocations: claim room only in a
        // block that is still current after our count is visible.
        if (m_CurrentBlock.load() != index)
        {
            block.liveCount.fetch_sub(1);
            continue;
        }
        SInt32 used = block.usedBytes.fetch_add(static_cast<SInt32>(need)) + static_cast<SInt32>(need);
        if (used <= m_BlockSize)
        {
            reservedStart = block.memory + used - need;
            blockIndex = index;
            break;
        }
        block.liveCount.fetch_sub(1);
        ScopedMutexLock lock(m_Mutex);
        if (m_CurrentBlock.load() == index && !FindNewBlock())
            m_CurrentBlock.store(-1);
    }
    if (overflow)
    {
        // Quietly: the caller reports a failure once. A report from here
        // would ask this allocator for its buffer again and recurse.
        reservedStart =
            static_cast<UInt8*>(AllocateWithLabel(need, 16, kMemTempOverflow, kAllocateOptionReturnNullIfOutOfMemory));
        if (reservedStart == nullptr)
            return nullptr;
        m_OverflowCount.fetch_add(1);
    }

    UInt8* result = static_cast<UInt8*>(AlignPointer(reservedStart + sizeof(Header), alignment));
    UInt64 distance = static_cast<UInt64>(result - reservedStart);
    int frame = m_FrameIndex.load(std::memory_order_relaxed);
    Header* header = HeaderOf(result);
    header->size = size;
    header->word = (overflow ? (UInt64(1) << 8) : static_cast<UInt64>(blockIndex & 0xFF)) | (distance << 9) |
                   (static_cast<UInt64>(kLiveTag) << 32) | (static_cast<UInt64>(frame) << 60);
    m_FrameLiveCounts[frame].fetch_add(1);
    return result;
}

void ThreadsafeLinearAllocator::Deallocate(void* pointer)
{
    if (pointer == nullptr)
        return;
    Header* header = HeaderOf(pointer);
    UInt64 word = header->word;
    if (((word >> 32) & 0xFFFFFFF) != kLiveTag)
    {
        LogMessage("Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!", 0, __FILE__,
                   __LINE__, kLogModeError, 0);
        return;
    }
    header->word = (word & ~(UInt64(0xFFFFFFF) << 32)) | (static_cast<UInt64>(kFreedTag) << 32);
    m_FrameLiveCounts[word >> 60].fetch_sub(1);

    UInt64 distance = (word >> 9) & 0x7FFFFF;
    if ((word & (UInt64(1) << 8)) != 0)
    {
        FreeWithLabel(static_cast<UInt8*>(pointer) - distance, kMemTempOverflow);
        m_OverflowCount.fetch_sub(1);
        return;
    }
    int index = static_cast<int>(word & 0xFF);
    Block& block = m_Blocks[index];
    if (block.liveCount.fetch_sub(1) == 1 && m_CurrentBlock.load() < 0)
    {
        ScopedMutexLock lock(m_Mutex);
        // An allocation may have reached the block meanwhile; reset it only
        // while it is still empty.
        if (m_CurrentBlock.load() < 0 && block.liveCount.load() == 0)
        {
            block.usedBytes.store(0);
            m_CurrentBlock.store(index);
        }
    }
}

bool ThreadsafeLinearAllocator::TryDeallocate(void* pointer)
{
    Deallocate(pointer);
    return true;
}

void* ThreadsafeLinearAllocator::Reallocate(void* pointer, size_t size, int alignment)
{
    if (pointer == nullptr)
        return Allocate(size, alignment);
    size_t recorded = HeaderOf(pointer)->size;
    if (recorded >= size && IsAlignedTo(pointer, alignment))
        return pointer;
    return MoveToNewBlock(pointer, recorded, size, alignment, *this);
}

bool ThreadsafeLinearAllocator::Contains(const void* pointer)
{
    const UInt8* address = static_cast<const UInt8*>(pointer);
    int count = m_BlockCount.load();
    for (int i = 0; i < count; ++i)
        if (address >= m_Blocks[i].memory && address < m_Blocks[i].memory + m_BlockSize)
            return true;
    if (m_OverflowCount.load() <= 0 || pointer == nullptr || !IsAlignedTo(pointer, 16))
        return false;
    // An overflow block lies inside a "TempOverflow" block, behind its own
    // header: ask that allocator about the block's start.
    UInt64 word = HeaderOf(pointer)->word;
    if (((word >> 32) & 0xFFFFFFF) != kLiveTag || (word & (UInt64(1) << 8)) == 0)
        return false;
    const UInt8* reservedStart = address - ((word >> 9) & 0x7FFFFF);
    return GetMemorySystem().GetAllocator(kMemTempOverflow)->Contains(reservedStart);
}

size_t ThreadsafeLinearAllocator::GetPtrSize(const void* pointer)
{
    return static_cast<size_t>(HeaderOf(pointer)->size);
}

bool ThreadsafeLinearAllocator::IsOverflowBlock(const void* pointer)
{
    return (HeaderOf(pointer)->word & (UInt64(1) << 8)) != 0;
}

size_t ThreadsafeLinearAllocator::GetAllocatedMemorySize() const
{
    size_t total = 0;
    int count = m_BlockCount.load();
    for (int i = 0; i < count; ++i)
        if (m_Blocks[i].liveCount.load() > 0)
        {
            SInt32 used = m_Blocks[i].usedBytes.load();
            total += static_cast<size_t>(used < m_BlockSize ? used : m_BlockSize);
        }
    return total;
}

size_t ThreadsafeLinearAllocator::GetReservedMemorySize() const
{
    return static_cast<size_t>(m_BlockSize) * static_cast<size_t>(m_BlockCount.load());
}

void ThreadsafeLinearAllocator::FrameMaintenance(bool cleanup)
{
    int next = (m_FrameIndex.load() + 1) % 4;
    if (m_FrameLiveCounts[next].exchange(0) > 0)
        LogMessage("Internal: JobTempAlloc has allocations that are more than 4 frames old - this is not allowed and "
                   "likely a leak",
                   0, __FILE__, __LINE__, kLogModeScriptingWarning, 0);
    m_FrameIndex.store(next);
    if (cleanup)
    {
        int count = m_BlockCount.load();
        for (int i = 0; i < count; ++i)
            if (m_Blocks[i].liveCount.load() > 0)
            {
                LogMessage("Internal: There are remaining Allocations on the JobTempAlloc. This is a leak, and will "
                           "impact performance",
                           0, __FILE__, __LINE__, kLogModeScriptingWarning, 0);
                break;
            }
    }
}
