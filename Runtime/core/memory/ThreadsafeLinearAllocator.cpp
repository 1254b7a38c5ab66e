/*
 * Hands out short-lived memory from a growing set of equal blocks, each filled by one thread at a
 * time, and turns to the overflow label when no block will do. Allocate counts itself into the
 * thread's recorded block, claims room there, and calls TakeBlock under the mutex when that block
 * is full or its epoch is over. The header before each result records block, frame, distance and
 * tag, from which Deallocate undoes the counting on whichever thread it runs. FrameMaintenance
 * ends the epoch and reports old allocations. No thread may still be using the allocator when it
 * is destroyed.
 */
#include "Runtime/core/memory/ThreadsafeLinearAllocator.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/LowLevelAllocator.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace
{
// Each thread's record of its current block in the allocators it used last.
struct ThreadBlockRecord
{
    UInt64 serial; // 0 = unused
    SInt32 epoch;
    SInt32 block;
    SInt32 freedBlocksSeen;
};
const int kThreadBlockRecords = 4;
thread_local ThreadBlockRecord t_ThreadBlocks[kThreadBlockRecords];
thread_local int t_NextThreadBlockRecord = 0;
thread_local int t_FrameCountStripe = -1;
// Starts at 1, so the zero-filled records of a new thread match no allocator.
std::atomic<UInt64> s_NextLinearAllocatorSerial{1};
std::atomic<int> s_NextFrameCountStripe{0};

// Looks without making a record, so a thread that merely asks Contains does not push out the
// record of an allocator it allocates from.
const ThreadBlockRecord* FindThreadBlockRecord(UInt64 serial)
{
    for (const ThreadBlockRecord& record : t_ThreadBlocks)
        if (record.serial == serial)
            return &record;
    return nullptr;
}

ThreadBlockRecord& ThreadBlockRecordFor(UInt64 serial)
{
    for (ThreadBlockRecord& record : t_ThreadBlocks)
        if (record.serial == serial)
            return record;
    // Records are replaced in turn: a thread using a fifth allocator loses its oldest record. The
    // block named there stays marked as owned until the epoch ends, and the thread has to take
    // another if it comes back.
    ThreadBlockRecord& record = t_ThreadBlocks[t_NextThreadBlockRecord];
    t_NextThreadBlockRecord = (t_NextThreadBlockRecord + 1) % kThreadBlockRecords;
    // Epochs count up from 0, so -1 matches none and the first Allocate goes to TakeBlock.
    record = ThreadBlockRecord{serial, -1, -1, -1};
    return record;
}

template <class T> T* AllocateCacheAligned(int count)
{
    // aligned_alloc wants a size that is a multiple of the alignment. Four 8-byte pointers, 32
    // bytes, become 64.
    size_t bytes = (static_cast<size_t>(count) * sizeof(T) + 63) & ~size_t(63);
    void* memory = aligned_alloc(64, bytes);
    if (memory != nullptr)
        memset(memory, 0, bytes);
    return static_cast<T*>(memory);
}
} // namespace

ThreadsafeLinearAllocator::ThreadsafeLinearAllocator(int blockSize, int maxBlockCount, const char* name)
    : BaseAllocator(name), m_Blocks(nullptr), m_BlockMemory(nullptr),
      m_Serial(s_NextLinearAllocatorSerial.fetch_add(1)), m_Epoch(0), m_BlockCount(0), m_BlockSize(blockSize),
      m_MaxBlockCount(maxBlockCount), m_FrameIndex(0), m_FrameCounts(nullptr), m_ReportedOld{}, m_FreedBlocks(0),
      m_OverflowCount(0)
{
    if (m_BlockSize > kMaxBlockSize)
        m_BlockSize = kMaxBlockSize;
    m_FrameCounts = AllocateCacheAligned<FrameCounts>(kFrameCountStripes);
    m_Blocks = maxBlockCount > 0 ? AllocateCacheAligned<Block>(maxBlockCount) : nullptr;
    m_BlockMemory = maxBlockCount > 0 ? AllocateCacheAligned<UInt8*>(maxBlockCount) : nullptr;
    if (m_Blocks == nullptr || m_BlockMemory == nullptr)
    {
        free(m_Blocks);
        free(m_BlockMemory);
        m_Blocks = nullptr;
        m_BlockMemory = nullptr;
        return;
    }
    // The zero-filled memory would read as owned in epoch 0, the epoch the allocator starts in,
    // and no block could be taken until the first frame ended.
    for (int i = 0; i < maxBlockCount; ++i)
        m_Blocks[i].ownerEpoch.store(-1);
    m_BlockMemory[0] = static_cast<UInt8*>(LowLevelAllocator::Malloc(m_BlockSize));
    // The block count stays 0 here, so TakeBlock tries again to get block 0 at the first request.
    if (m_BlockMemory[0] == nullptr)
        return;
    m_BlockCount.store(1);
}

ThreadsafeLinearAllocator::~ThreadsafeLinearAllocator()
{
    ScopedMutexLock lock(m_Mutex);
    for (int i = 0; i < m_BlockCount.load(); ++i)
        LowLevelAllocator::Free(m_BlockMemory[i], m_BlockSize);
    free(m_Blocks);
    free(m_BlockMemory);
    free(m_FrameCounts);
    m_Blocks = nullptr;
    m_BlockMemory = nullptr;
    m_FrameCounts = nullptr;
    m_BlockCount.store(0);
}

int ThreadsafeLinearAllocator::FrameCountStripe()
{
    // Threads get stripes in turn, so the 17th shares with the first. A free is counted on the
    // freeing thread's stripe, so one stripe can go below zero; just the sum over all stripes has
    // a meaning.
    if (t_FrameCountStripe < 0)
        t_FrameCountStripe = s_NextFrameCountStripe.fetch_add(1, std::memory_order_relaxed) % kFrameCountStripes;
    return t_FrameCountStripe;
}

int ThreadsafeLinearAllocator::TakeBlock(int previous, SInt32 epoch)
{
    int count = m_BlockCount.load();
    // A block kept from the last epoch is taken again while nobody took it:
    // its room stays usable.
    if (previous >= 0 && previous < count && m_Blocks[previous].ownerEpoch.load() != epoch)
    {
        Block& block = m_Blocks[previous];
        // With nothing alive the block starts again from its beginning; otherwise the new epoch
        // goes on filling behind what is still in use.
        if (block.liveCounts.load() == 0)
            block.usedBytes.store(0);
        if (block.usedBytes.load() < m_BlockSize)
        {
            block.ownerEpoch.store(epoch);
            return previous;
        }
    }
    for (int i = 0; i < count; ++i)
    {
        Block& block = m_Blocks[i];
        if (block.ownerEpoch.load() == epoch || block.liveCounts.load() != 0)
            continue;
        block.usedBytes.store(0);
        block.ownerEpoch.store(epoch);
        return i;
    }
    if (count < m_MaxBlockCount && m_Blocks != nullptr)
    {
        UInt8* memory = static_cast<UInt8*>(LowLevelAllocator::Malloc(m_BlockSize));
        if (memory == nullptr)
            return -1;
        Block& block = m_Blocks[count];
        m_BlockMemory[count] = memory;
        block.usedBytes.store(0);
        block.liveCounts.store(0);
        block.ownerEpoch.store(epoch);
        // The count is raised last: Contains reads it without the mutex, and an index below it
        // must already have its memory pointer.
        m_BlockCount.store(count + 1);
        return count;
    }
    return -1;
}

void* ThreadsafeLinearAllocator::Allocate(size_t size, int alignment)
{
    // The worst case for header and alignment: the result starts at most 16 + alignment - 1 bytes
    // in. For 64 bytes aligned to 16 this is 95. In a 16-aligned block the first result lies at
    // 16, and the second, reserved from 95, at 112 with a distance of 17.
    size_t need = size + alignment + 15;
    UInt8* reservedStart = nullptr;
    int blockIndex = -1;
    // The second test catches a sum that wrapped around for a huge size.
    bool overflow = need >= static_cast<size_t>(m_BlockSize) || need < size || m_Blocks == nullptr;
    ThreadBlockRecord& mine = ThreadBlockRecordFor(m_Serial);
    // Read once and used for both the live count and the header, so the free lowers the same
    // 16-bit field even if a frame ends in between.
    int frame = m_FrameIndex.load(std::memory_order_relaxed);
    const UInt64 liveUnit = UInt64(1) << (16 * frame);
    while (!overflow)
    {
        SInt32 epoch = m_Epoch.load();
        int index = mine.block;
        bool full = false;
        if (mine.epoch == epoch && index >= 0)
        {
            Block& block = m_Blocks[index];
            block.liveCounts.fetch_add(liveUnit);
            // The block stays this thread's while the epoch holds; once it
            // moved on, another thread may take the block as soon as it sees
            // no live allocation, so the room is claimed only after our count
            // is visible and the epoch is seen unchanged.
            if (m_Epoch.load() == epoch)
            {
                // Only the owner moves the block's fill mark.
                SInt32 used = block.usedBytes.load(std::memory_order_relaxed) + static_cast<SInt32>(need);
                if (used <= m_BlockSize)
                {
                    block.usedBytes.store(used, std::memory_order_relaxed);
                    reservedStart = m_BlockMemory[index] + used - need;
                    blockIndex = index;
                    break;
                }
                full = true;
            }
            // The room was not claimed, so the early count is taken back; left in place, it would
            // keep the block from ever being empty.
            block.liveCounts.fetch_sub(liveUnit);
        }
        else if (mine.epoch == epoch && mine.freedBlocksSeen == m_FreedBlocks.load())
        {
            // Every block was in use when this thread last looked.
            overflow = true;
            break;
        }
        ScopedMutexLock lock(m_Mutex);
        // The epoch moves under the same mutex, so it cannot change while a block is being chosen
        // for it.
        SInt32 current = m_Epoch.load();
        // A full block is left to whoever finds it empty later.
        if (full && m_Blocks[index].ownerEpoch.load() == current)
            m_Blocks[index].ownerEpoch.store(-1);
        // Noted before the search: a block emptied during the search changes the counter
        // afterwards, and the next request looks again instead of overflowing.
        mine.freedBlocksSeen = m_FreedBlocks.load();
        mine.block = TakeBlock(full ? -1 : index, current);
        mine.epoch = current;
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
    Header* header = HeaderOf(result);
    header->size = size;
    header->word = (overflow ? (UInt64(1) << 8) : static_cast<UInt64>(blockIndex & 0xFF)) | (distance << 9) |
                   (static_cast<UInt64>(kLiveTag) << 32) | (static_cast<UInt64>(frame) << 60);
    if (overflow && m_FrameCounts != nullptr)
        m_FrameCounts[FrameCountStripe()].live[frame].fetch_add(1, std::memory_order_relaxed);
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
    // The tag is changed before the live count drops. After the drop another thread may reset the
    // block and write its own data here. A second free of the same pointer is recognised as long
    // as this header has not been overwritten.
    header->word = (word & ~(UInt64(0xFFFFFFF) << 32)) | (static_cast<UInt64>(kFreedTag) << 32);
    const int frame = static_cast<int>(word >> 60) & 3;
    UInt64 distance = (word >> 9) & 0x7FFFFF;
    if ((word & (UInt64(1) << 8)) != 0)
    {
        if (m_FrameCounts != nullptr)
            m_FrameCounts[FrameCountStripe()].live[frame].fetch_sub(1, std::memory_order_relaxed);
        FreeWithLabel(static_cast<UInt8*>(pointer) - distance, kMemTempOverflow);
        m_OverflowCount.fetch_sub(1);
        return;
    }
    int index = static_cast<int>(word & 0xFF);
    Block& block = m_Blocks[index];
    // A block emptied after its owner left it can be taken again: threads
    // that found every block in use look once more.
    const UInt64 liveUnit = UInt64(1) << (16 * frame);
    // fetch_sub returns the value before it, so equality means this was the last allocation of all
    // four frames. With one alive in frame 0 and one in frame 1 the value is 0x10001, and freeing
    // the second does not match 0x10000. While the owner still holds the block, nobody else could
    // take it, so nothing is announced.
    if (block.liveCounts.fetch_sub(liveUnit) == liveUnit &&
        block.ownerEpoch.load(std::memory_order_relaxed) != m_Epoch.load(std::memory_order_relaxed))
        m_FreedBlocks.fetch_add(1);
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
    // A block that is large enough is returned as it is, and its header keeps the larger recorded
    // size.
    if (recorded >= size && IsAlignedTo(pointer, alignment))
        return pointer;
    return MoveToNewBlock(pointer, recorded, size, alignment, *this);
}

bool ThreadsafeLinearAllocator::Contains(const void* pointer)
{
    // In unsigned arithmetic an address below a block's start wraps to a huge value, so one
    // comparison checks both ends.
    const uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    const uintptr_t blockSize = static_cast<uintptr_t>(m_BlockSize);
    int count = m_BlockCount.load(std::memory_order_acquire);
    // Most blocks are freed by the thread that made them, from its current
    // block: try that one first.
    if (const ThreadBlockRecord* mine = FindThreadBlockRecord(m_Serial))
        if (mine->block >= 0 && mine->block < count &&
            address - reinterpret_cast<uintptr_t>(m_BlockMemory[mine->block]) < blockSize)
            return true;
    for (int i = 0; i < count; ++i)
        if (address - reinterpret_cast<uintptr_t>(m_BlockMemory[i]) < blockSize)
            return true;
    // The header in front of the pointer is read only when an overflow allocation is alive and the
    // pointer could be one: these are asked for at 16 bytes, and the header is 16 bytes long.
    if (m_OverflowCount.load() <= 0 || pointer == nullptr || !IsAlignedTo(pointer, 16))
        return false;
    // An overflow block lies inside a "TempOverflow" block, behind its own
    // header: ask that allocator about the block's start.
    UInt64 word = HeaderOf(pointer)->word;
    if (((word >> 32) & 0xFFFFFFF) != kLiveTag || (word & (UInt64(1) << 8)) == 0)
        return false;
    const UInt8* reservedStart = static_cast<const UInt8*>(pointer) - ((word >> 9) & 0x7FFFFF);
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
    // Counts a block up to its fill mark as soon as anything in it lives, headers, padding and
    // freed neighbours included. Overflow allocations are not part of it.
    size_t total = 0;
    int count = m_BlockCount.load();
    for (int i = 0; i < count; ++i)
        if (m_Blocks[i].liveCounts.load() != 0)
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
    // An allocation from index 0 is passed over while the index moves to 1, 2 and 3; the fourth
    // call computes 0 again and counts it as old.
    int next = (m_FrameIndex.load() + 1) % 4;
    // What still lives from the frame index about to be reused is at least
    // 4 frames old; what was reported before is not reported again.
    SInt64 oldLive = 0;
    int count = m_BlockCount.load();
    for (int i = 0; i < count; ++i)
        oldLive += static_cast<SInt64>((m_Blocks[i].liveCounts.load() >> (16 * next)) & 0xFFFF);
    if (m_FrameCounts != nullptr)
        for (int stripe = 0; stripe < kFrameCountStripes; ++stripe)
            oldLive += m_FrameCounts[stripe].live[next].load();
    bool fresh = oldLive > m_ReportedOld[next];
    // Stored even when it fell, so that after old allocations are freed a later one is reported
    // again.
    m_ReportedOld[next] = oldLive;
    if (fresh)
        LogMessage("Internal: JobTempAlloc has allocations that are more than 4 frames old - this is not allowed and "
                   "likely a leak",
                   0, __FILE__, __LINE__, kLogModeScriptingWarning, 0);
    m_FrameIndex.store(next);
    {
        // Every thread's block lapses with the frame; blocks of threads that
        // ended come back this way.
        ScopedMutexLock lock(m_Mutex);
        m_Epoch.fetch_add(1);
        m_FreedBlocks.fetch_add(1);
    }
    if (cleanup)
    {
        for (int i = 0; i < count; ++i)
            if (m_Blocks[i].liveCounts.load() != 0)
            {
                LogMessage("Internal: There are remaining Allocations on the JobTempAlloc. This is a leak, and will "
                           "impact performance",
                           0, __FILE__, __LINE__, kLogModeScriptingWarning, 0);
                break;
            }
    }
}
