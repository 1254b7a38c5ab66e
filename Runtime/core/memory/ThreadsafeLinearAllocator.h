#pragma once

#include <atomic>

#include "Runtime/core/memory/BaseAllocator.h"
#include "Runtime/core/threads/Mutex.h"

// Frame-scoped memory handed to jobs ("TempJobAlloc"): allocation and release
// from any thread are atomic adds on fixed blocks; a block is reused once all
// of its allocations are freed. Every allocation must be freed within 4
// frames (FrameMaintenance calls); older ones are reported.
//
// Each thread allocates from a block of its own (its current block), so the
// adds of threads allocating at once land on different cache lines; the
// per-frame live counts are striped by thread for the same reason and summed
// by the frame's maintenance. A thread holds its block until the block is
// full or the frame ends (ownership lapses at every FrameMaintenance, so the
// block of a thread that ended comes back); the mutex is taken only to
// change a thread's block.
class ThreadsafeLinearAllocator : public BaseAllocator
{
public:
    ThreadsafeLinearAllocator(int blockSize, int maxBlockCount, const char* name);
    ~ThreadsafeLinearAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* pointer, size_t size, int alignment) override;
    void Deallocate(void* pointer) override;
    bool TryDeallocate(void* pointer) override;
    bool Contains(const void* pointer) override;
    size_t GetPtrSize(const void* pointer) override;
    size_t GetAllocatedMemorySize() const override;
    size_t GetReservedMemorySize() const override;
    void FrameMaintenance(bool cleanup) override;

    int GetBlockCount() const { return m_BlockCount.load(); }
    int GetOverflowCount() const { return m_OverflowCount.load(); }
    // True when the block was served outside the fixed blocks ("TempOverflow").
    static bool IsOverflowBlock(const void* pointer);

    enum : UInt32
    {
        kLiveTag = 0xD06F00D,
        kFreedTag = 0xDCDCDCD,
    };

private:
    // A block's counters, on a cache line of their own: its owner writes
    // them at every allocation.
    struct alignas(64) Block
    {
        // Written by the block's owner only (and reset under the mutex when
        // the block changes hands).
        std::atomic<SInt32> usedBytes;
        // Live allocations per frame index, 16 bits each (frame f at bit
        // 16 * f): one add counts an allocation for the block and its frame.
        std::atomic<UInt64> liveCounts;
        // The epoch in which a thread took the block as its current one (-1:
        // none took it); free to take when that is not the running epoch and
        // nothing in the block lives.
        std::atomic<SInt32> ownerEpoch;
    };
    enum
    {
        kFrameCountStripes = 16,
        // Keeps a block's per-frame counts within 16 bits (every allocation
        // takes at least 17 bytes of its block).
        kMaxBlockSize = 1 << 20,
    };
    struct alignas(64) FrameCounts
    {
        std::atomic<SInt32> live[4];
    };
    // The 16 bytes before each allocation: size, then bits 0-7 block index,
    // bit 8 overflow, bits 9-31 distance from the reserved start, bits 32-59
    // tag, bits 60-63 frame index.
    struct Header
    {
        UInt64 size;
        UInt64 word;
    };
    static Header* HeaderOf(const void* pointer)
    {
        return reinterpret_cast<Header*>(const_cast<UInt8*>(static_cast<const UInt8*>(pointer)) - sizeof(Header));
    }
    // Under the mutex: gives the calling thread a block for the epoch (its
    // previous one when nobody took it, else an empty one, else a new one);
    // -1 when every block is in use.
    int TakeBlock(int previous, SInt32 epoch);
    static int FrameCountStripe();

    Block* m_Blocks;
    // Each block's memory, apart from the counters: every free asks Contains,
    // which reads these, and must not pull in lines other threads write.
    // Set once under the mutex before the block count grows.
    UInt8** m_BlockMemory;
    // Tells this instance from an earlier one at the same address in the
    // threads' records of their current blocks.
    UInt64 m_Serial;
    // Moves on at every FrameMaintenance; a thread's block is its own for one
    // epoch.
    std::atomic<SInt32> m_Epoch;
    std::atomic<SInt32> m_BlockCount;
    int m_BlockSize;
    int m_MaxBlockCount;
    std::atomic<int> m_FrameIndex;
    // Live overflow allocations per frame index, striped by thread.
    FrameCounts* m_FrameCounts;
    // Old allocations already reported per frame index, so that each is
    // reported once (touched by FrameMaintenance only).
    SInt64 m_ReportedOld[4];
    // What changes while threads allocate lives past the line above, which
    // every allocation reads.
    // Bumped whenever a block left by its owner is emptied, so that threads
    // that found no block try again.
    alignas(64) std::atomic<SInt32> m_FreedBlocks;
    std::atomic<SInt32> m_OverflowCount;
    Mutex m_Mutex;
};
