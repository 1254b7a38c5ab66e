#pragma once

#include <atomic>

#include "Runtime/core/memory/BaseAllocator.h"
#include "Runtime/core/threads/Mutex.h"

// Frame-scoped memory handed to jobs ("TempJobAlloc"): allocation and release
// from any thread are atomic adds on fixed blocks; a block is reused once all
// of its allocations are freed. Every allocation must be freed within 4
// frames (FrameMaintenance calls); older ones are reported.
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
    struct Block
    {
        UInt8* memory;
        std::atomic<SInt32> usedBytes;
        std::atomic<SInt32> liveCount;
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
    bool FindNewBlock();

    Block* m_Blocks;
    std::atomic<SInt32> m_CurrentBlock;
    std::atomic<SInt32> m_BlockCount;
    std::atomic<SInt32> m_OverflowCount;
    int m_BlockSize;
    int m_MaxBlockCount;
    Mutex m_Mutex;
    std::atomic<int> m_FrameIndex;
    std::atomic<SInt32> m_FrameLiveCounts[4];
};
