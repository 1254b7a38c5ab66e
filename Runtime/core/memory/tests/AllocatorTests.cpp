/*
 * Tests the engine's allocators one by one: the pooled heap, the thread's stack, the job
 * allocator, the guard-page allocator, the new-and-delete allocator and the low-level layer that
 * talks to the C library and the kernel. Most tests build an allocator of their own and check
 * addresses, sizes and counters after each step. The threaded tests stamp their blocks and count
 * broken stamps, which the main thread checks after joining. Tests that depend on state of the
 * whole process, such as the C library's mapping threshold or the kept mappings, run each case in
 * a child process.
 */
#include <gtest/gtest.h>
#include <malloc.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/core/memory/DazazDefaultAllocator.h"
#include "Runtime/core/memory/DebugAllocator.h"
#include "Runtime/core/memory/DynamicHeapAllocator.h"
#include "Runtime/core/memory/IphoneNewLabelAllocator.h"
#include "Runtime/core/memory/StackAllocator.h"
#include "Runtime/core/memory/ThreadsafeLinearAllocator.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "tests/support/ChildTest.h"
#include "tests/support/LogCapture.h"

namespace
{
typedef DynamicHeapAllocator<LowLevelAllocator> HeapAllocator;
} // namespace

// --- DynamicHeapAllocator ---------------------------------------------------

TEST(DynamicHeapAllocator, LargeRequestsGetBlocksOfTheirOwnAndSmallOnesAPool)
{
    HeapAllocator heap(1 << 20, 0, true, "heap");
    // 300 KB in a heap with 1 MB pools is already a large request: no pool appears, and the
    // reserved size is exactly the block's.
    void* large = heap.Allocate(300 * 1024, 16);
    ASSERT_NE(nullptr, large);
    EXPECT_EQ(0, heap.GetPoolCount());
    EXPECT_EQ(300u * 1024, heap.GetPtrSize(large));
    EXPECT_EQ(300u * 1024, heap.GetReservedMemorySize());

    void* small = heap.Allocate(100, 16);
    ASSERT_NE(nullptr, small);
    EXPECT_EQ(1, heap.GetPoolCount());
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(small) % 16);
    // The reported size is the raised one: 100 goes up to the next multiple of 16, 112.
    EXPECT_EQ(112u, heap.GetPtrSize(small));
    // 1520 is already a multiple of 16 and still comes back as 1536, so sizes of this order are
    // raised in steps larger than 16.
    void* raised = heap.Allocate(1520, 16);
    EXPECT_EQ(1536u, heap.GetPtrSize(raised));
    EXPECT_EQ(3, heap.GetNumberOfAllocations());
    // The total adds the raised sizes, not the requested ones: 307200 + 112 + 1536 = 308848.
    EXPECT_EQ(300u * 1024 + 112 + 1536, heap.GetAllocatedMemorySize());
    EXPECT_TRUE(heap.CheckIntegrity());

    EXPECT_TRUE(heap.Contains(large));
    EXPECT_TRUE(heap.Contains(small));
    // An address on the test's own stack stands for a pointer the heap never gave out;
    // TryDeallocate has to turn it down without touching it.
    int foreign;
    EXPECT_FALSE(heap.Contains(&foreign));
    EXPECT_FALSE(heap.TryDeallocate(&foreign));

    // The pool goes back to the C library with its last block.
    heap.Deallocate(small);
    // The 1536-byte block still lives in the pool, so the pool has to stay.
    EXPECT_EQ(1, heap.GetPoolCount());
    heap.Deallocate(raised);
    EXPECT_EQ(0, heap.GetPoolCount());
    heap.Deallocate(large);
    EXPECT_EQ(0u, heap.GetReservedMemorySize());
    EXPECT_EQ(0u, heap.GetAllocatedMemorySize());
    EXPECT_EQ(0u, heap.GetOverheadSize());
    // The pointer is stale by now. Contains must answer from what the heap still holds.
    EXPECT_FALSE(heap.Contains(large));
}

TEST(DynamicHeapAllocator, ReallocateMovesBetweenPoolAndLargeBlocksKeepingData)
{
    HeapAllocator heap(1 << 20, 0, true, "heap");
    UInt8* block = static_cast<UInt8*>(heap.Allocate(64, 16));
    for (int i = 0; i < 64; ++i)
        block[i] = static_cast<UInt8>(i);
    // The block goes from 64 to 4000 bytes, then to a large block of 600 KB with a stricter
    // alignment, then down to 32 bytes. Each move has to carry the smaller of the two sizes along,
    // so the first 32 bytes survive all three.
    UInt8* grown = static_cast<UInt8*>(heap.Reallocate(block, 4000, 16));
    ASSERT_NE(nullptr, grown);
    UInt8* large = static_cast<UInt8*>(heap.Reallocate(grown, 600 * 1024, 64));
    ASSERT_NE(nullptr, large);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(large) % 64);
    UInt8* back = static_cast<UInt8*>(heap.Reallocate(large, 32, 16));
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(static_cast<UInt8>(i), back[i]);
    // Reallocating to size 0 frees the block and returns null, which the count of 0 confirms.
    EXPECT_EQ(nullptr, heap.Reallocate(back, 0, 16));
    EXPECT_EQ(0, heap.GetNumberOfAllocations());
}

TEST(DynamicHeapAllocator, SizesThatCannotBeRaisedAreRefused)
{
    LogCapture log;
    HeapAllocator heap(1 << 20, 0, true, "heap");
    // A size 100 bytes below the largest size_t leaves hardly any room for raising. The heap has
    // to refuse it with null and one error instead of wrapping around to a small block.
    EXPECT_EQ(nullptr, heap.Allocate(~size_t(0) - 100, 16));
    EXPECT_EQ(1, log.CountMessages("Size overflow in allocator.", kLogTypeError));
}

TEST(DynamicHeapAllocator, SmallRequestsUseTheirOwnPoolsBelowTheThreshold)
{
    // With a threshold of 256 the 64-byte and the 1024-byte request land in different pools, hence
    // two. With the threshold of 0 used in the first test, 100 and 1520 bytes shared one.
    HeapAllocator heap(1 << 20, 256, true, "heap");
    void* small = heap.Allocate(64, 16);
    void* other = heap.Allocate(1024, 16);
    EXPECT_EQ(2, heap.GetPoolCount());
    heap.Deallocate(small);
    heap.Deallocate(other);
    EXPECT_EQ(0, heap.GetPoolCount());
}

TEST(DynamicHeapAllocator, ThreadsShareOneLockedHeap)
{
    HeapAllocator heap(1 << 20, 0, true, "heap");
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&, t]
            {
                std::vector<UInt8*> blocks;
                for (int i = 0; i < 4000; ++i)
                {
                    // Sizes run from 1 to 5000 in a scattered order, so neighbouring blocks differ
                    // and freed room has to be split and joined.
                    size_t size = 1 + (i * 37) % 5000;
                    UInt8* block = static_cast<UInt8*>(heap.Allocate(size, 16));
                    // The stamp is the thread's number: a block given to two threads at once would
                    // carry the other one's number when it is freed.
                    memset(block, t, size);
                    blocks.push_back(block);
                    if (i % 2 == 0)
                    {
                        // Every second round frees the oldest block, so a thread's holdings grow
                        // by one block in two rounds, up to 2000 at the end. The thread frees
                        // those after its loop.
                        UInt8* victim = blocks.front();
                        if (victim[0] != t)
                            failures++;
                        heap.Deallocate(victim);
                        blocks.erase(blocks.begin());
                    }
                }
                for (UInt8* block : blocks)
                    heap.Deallocate(block);
            });
    for (std::thread& thread : threads)
        thread.join();
    // The threads just count failures; the expectation is checked here, once they are joined.
    EXPECT_EQ(0, failures.load());
    EXPECT_EQ(0, heap.GetNumberOfAllocations());
    EXPECT_EQ(0, heap.GetPoolCount());
}

// --- StackAllocator ---------------------------------------------------------

TEST(StackAllocator, FreesInReverseOrderAndPopsBlocksFreedEarlier)
{
    StackAllocator stack(4096, kMemTempOverflow, "stack");
    void* a = stack.Allocate(100, 16);
    void* b = stack.Allocate(100, 16);
    void* c = stack.Allocate(100, 16);
    ASSERT_TRUE(stack.IsInStackBlock(a) && stack.IsInStackBlock(b) && stack.IsInStackBlock(c));
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_EQ(c, stack.GetTopBlock());
    EXPECT_EQ(3, stack.GetNumberOfAllocations());

    // Freeing b below the live c merely marks it, so the top does not move.
    EXPECT_TRUE(stack.TryDeallocate(b));
    EXPECT_EQ(c, stack.GetTopBlock());
    EXPECT_TRUE(stack.TryDeallocate(c));
    // Freeing c also pops b, which was marked before, and the top falls back two blocks to a.
    EXPECT_EQ(a, stack.GetTopBlock());
    // The room of b and c is reused.
    void* d = stack.Allocate(100, 16);
    // The new block has b's size and starts from the same top, so it gets b's address.
    EXPECT_EQ(b, d);
    stack.Deallocate(d);
    stack.Deallocate(a);
    EXPECT_EQ(nullptr, stack.GetTopBlock());
    EXPECT_EQ(0u, stack.GetAllocatedMemorySize());
    EXPECT_EQ(0u, stack.GetOverheadSize());
    // The stack's block stays reserved although nothing in it is alive.
    EXPECT_EQ(4096u, stack.GetReservedMemorySize());
}

TEST_F(MemorySystemTest, StackAllocatorSendsWhatDoesNotFitToTheOverflowLabel)
{
    StackAllocator stack(1024, kMemTempOverflow, "stack");
    void* inside = stack.Allocate(512, 16);
    // 600 bytes would fit an empty stack of 1024, but not behind the 512 already taken.
    void* outside = stack.Allocate(600, 16);
    ASSERT_NE(nullptr, outside);
    EXPECT_TRUE(stack.IsInStackBlock(inside));
    EXPECT_FALSE(stack.IsInStackBlock(outside));
    BaseAllocator* overflow = GetMemorySystem().GetAllocator(kMemTempOverflow);
    EXPECT_TRUE(overflow->Contains(outside));
    // The stack also answers for blocks it passed on, and gives their size, although they lie
    // outside its own block.
    EXPECT_TRUE(stack.Contains(outside));
    EXPECT_EQ(600u, stack.GetPtrSize(outside));
    EXPECT_TRUE(stack.TryDeallocate(outside));
    EXPECT_FALSE(overflow->Contains(outside));
    // Only the 512-byte block is still counted.
    EXPECT_EQ(1, stack.GetNumberOfAllocations());
    stack.Deallocate(inside);
}

TEST(StackAllocator, ReallocatesTheTopInPlaceAndMovesLowerBlocks)
{
    StackAllocator stack(4096, kMemTempOverflow, "stack");
    UInt8* lower = static_cast<UInt8*>(stack.Allocate(64, 16));
    UInt8* top = static_cast<UInt8*>(stack.Allocate(64, 16));
    memset(lower, 7, 64);
    // Nothing lies above the top block, so it grows where it is: same address, and 64 + 1000 =
    // 1064 bytes in total.
    EXPECT_EQ(top, stack.Reallocate(top, 1000, 16));
    EXPECT_EQ(1000u, stack.GetPtrSize(top));
    EXPECT_EQ(1064u, stack.GetAllocatedMemorySize());
    // The lower block cannot grow into the one above it, so it moves to a new place on top and its
    // old room is marked as freed.
    UInt8* moved = static_cast<UInt8*>(stack.Reallocate(lower, 200, 16));
    EXPECT_NE(lower, moved);
    EXPECT_TRUE(stack.IsInStackBlock(moved));
    // The old block had 64 bytes; what lies behind them in the larger one is not defined by the
    // move.
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(7, moved[i]);
    // Shrinking a lower block stays in place.
    UInt8* shrunk = static_cast<UInt8*>(stack.Reallocate(top, 10, 16));
    EXPECT_EQ(top, shrunk);
    stack.Deallocate(moved);
    stack.Deallocate(shrunk);
    // The test never freed the first place of the lower block itself. Reallocate marked it, so it
    // is popped together with the last block above it.
    EXPECT_EQ(nullptr, stack.GetTopBlock());
}

TEST(StackAllocator, ContainsTheTopAndLiveRangeOnly)
{
    StackAllocator stack(4096, kMemTempOverflow, "stack");
    UInt8* block = static_cast<UInt8*>(stack.Allocate(64, 16));
    EXPECT_TRUE(stack.Contains(block));
    // 200 bytes in is past the 64-byte block but inside the 4096-byte stack. It counts as
    // contained while something is alive; after the free, even the block's own address does not.
    EXPECT_TRUE(stack.Contains(block + 200));
    stack.Deallocate(block);
    EXPECT_FALSE(stack.Contains(block));
    int foreign;
    EXPECT_FALSE(stack.Contains(&foreign));
}

// --- ThreadsafeLinearAllocator ----------------------------------------------

TEST(ThreadsafeLinearAllocator, LargeRequestsOverflowToTempOverflow)
{
    ThreadsafeLinearAllocator allocator(4096, 4, "job");
    // An allocation needs its size plus 16 for the alignment and 15 more. Here this makes 4064 +
    // 31 = 4095, one below the block size; the next request comes to 4096, which already
    // overflows.
    void* fits = allocator.Allocate(4096 - 16 - 15 - 1, 16);
    void* overflows = allocator.Allocate(4096 - 16 - 15, 16);
    ASSERT_NE(nullptr, fits);
    ASSERT_NE(nullptr, overflows);
    EXPECT_FALSE(ThreadsafeLinearAllocator::IsOverflowBlock(fits));
    EXPECT_TRUE(ThreadsafeLinearAllocator::IsOverflowBlock(overflows));
    EXPECT_EQ(1, allocator.GetOverflowCount());
    // The address is in none of the allocator's blocks: the answer comes from the header's
    // overflow bit and the overflow label's allocator.
    EXPECT_TRUE(allocator.Contains(overflows));
    EXPECT_EQ(4096u - 31, allocator.GetPtrSize(overflows));
    allocator.Deallocate(overflows);
    EXPECT_EQ(0, allocator.GetOverflowCount());
    allocator.Deallocate(fits);
}

TEST(ThreadsafeLinearAllocator, ReportsAllocationsOlderThanFourFrames)
{
    LogCapture log;
    ThreadsafeLinearAllocator allocator(65536, 4, "job");
    // Made in frame index 0. Three calls move the index to 1, 2 and 3; the fourth returns to 0,
    // finds the allocation alive and warns.
    void* old = allocator.Allocate(64, 16);
    const char* warning = "Internal: JobTempAlloc has allocations that are more than 4 frames old";
    for (int frame = 1; frame <= 3; ++frame)
    {
        allocator.FrameMaintenance(false);
        EXPECT_EQ(0, log.CountMessages(warning, kLogTypeWarning)) << frame;
    }
    allocator.FrameMaintenance(false);
    EXPECT_EQ(1, log.CountMessages(warning, kLogTypeWarning));

    // A block freed in time is never reported.
    void* fresh = allocator.Allocate(64, 16);
    allocator.FrameMaintenance(false);
    // Freed one frame after it was made, so nothing of it is left when its index comes round
    // again.
    allocator.Deallocate(fresh);
    for (int frame = 0; frame < 4; ++frame)
        allocator.FrameMaintenance(false);
    // The old allocation was counted again on the way, but the count of 1 is not above the one
    // already reported.
    EXPECT_EQ(1, log.CountMessages(warning, kLogTypeWarning));

    // The cleanup call looks for anything still alive in the blocks, whatever its age, and has a
    // message of its own.
    allocator.FrameMaintenance(true);
    EXPECT_EQ(1, log.CountMessages("Internal: There are remaining Allocations on the JobTempAlloc", kLogTypeWarning));
    allocator.Deallocate(old);
}

TEST(ThreadsafeLinearAllocator, EachOldAllocationIsReportedOnceAndLaterOnesToo)
{
    LogCapture log;
    ThreadsafeLinearAllocator allocator(65536, 4, "job");
    const char* warning = "Internal: JobTempAlloc has allocations that are more than 4 frames old";
    std::vector<void*> kept;
    // Two rounds of the four frame indices: a block kept from each round's
    // first frame is reported at the end of that round, and only then.
    for (int round = 0; round < 2; ++round)
    {
        kept.push_back(allocator.Allocate(64, 16));
        // Freed in time: never reported.
        void* brief = allocator.Allocate(64, 16);
        allocator.FrameMaintenance(false);
        allocator.Deallocate(brief);
        for (int frame = 1; frame < 4; ++frame)
            allocator.FrameMaintenance(false);
        // In the second round two allocations are alive in index 0 where one was reported before,
        // so there is one more warning, not two.
        EXPECT_EQ(round + 1, log.CountMessages(warning, kLogTypeWarning)) << round;
    }
    for (void* block : kept)
        allocator.Deallocate(block);
    // Passing index 0 with nothing alive sets the reported count back from 2 to 0. Without that,
    // the single late allocation below would not exceed it and would go unreported.
    for (int frame = 0; frame < 8; ++frame)
        allocator.FrameMaintenance(false);
    EXPECT_EQ(2, log.CountMessages(warning, kLogTypeWarning));
    void* late = allocator.Allocate(64, 16);
    for (int frame = 0; frame < 4; ++frame)
        allocator.FrameMaintenance(false);
    EXPECT_EQ(3, log.CountMessages(warning, kLogTypeWarning));
    allocator.Deallocate(late);
}

TEST(ThreadsafeLinearAllocator, RejectsPointersWithoutTheLiveTag)
{
    LogCapture log;
    ThreadsafeLinearAllocator allocator(65536, 4, "job");
    void* block = allocator.Allocate(64, 16);
    allocator.Deallocate(block);
    // The block's memory stays with the allocator, so the header can still be read and shows the
    // freed tag.
    allocator.Deallocate(block);
    alignas(16) UInt8 foreign[64] = {};
    // The header is looked for in the 16 bytes before the pointer; starting at 32 keeps that read
    // inside the array, where it finds a tag of zero.
    allocator.Deallocate(foreign + 32);
    EXPECT_EQ(2, log.CountMessages("Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!",
                                   kLogTypeError));
}

TEST(ThreadsafeLinearAllocator, ReusesABlockOnceEverythingInItIsFreed)
{
    ThreadsafeLinearAllocator allocator(4096, 2, "job");
    // Each request takes its size, its alignment and 15 bytes of the block.
    const int perBlock = 4096 / (200 + 16 + 15);
    std::vector<void*> first;
    for (int i = 0; i < perBlock; ++i)
        first.push_back(allocator.Allocate(200, 16));
    EXPECT_EQ(1, allocator.GetBlockCount());
    // The next request opens the second block.
    void* second = allocator.Allocate(200, 16);
    EXPECT_EQ(2, allocator.GetBlockCount());
    for (void* block : first)
        allocator.Deallocate(block);
    // Fill the second block; the emptied first one is taken again instead of
    // overflowing.
    std::vector<void*> more;
    // 2 * 17 - 1 = 33 requests: 16 fill up the second block, which already holds one, and 17 fill
    // the first.
    for (int i = 0; i < 2 * perBlock - 1; ++i)
        more.push_back(allocator.Allocate(200, 16));
    EXPECT_EQ(2, allocator.GetBlockCount());
    EXPECT_EQ(0, allocator.GetOverflowCount());
    EXPECT_NE(more.end(), std::find(more.begin(), more.end(), first[0]));
    for (void* block : more)
        allocator.Deallocate(block);
    allocator.Deallocate(second);
}

TEST(ThreadsafeLinearAllocator, ThreadsNeverShareRoom)
{
    // Many threads allocate, stamp, check and free; small blocks make the
    // current block change, empty and be reset all the time. A block handed
    // out twice shows up as a broken stamp.
    ThreadsafeLinearAllocator allocator(8192, 3, "job");
    std::atomic<int> broken{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back(
            [&, t]
            {
                std::vector<std::pair<UInt8*, size_t>> held;
                for (int i = 0; i < 30000; ++i)
                {
                    size_t size = 16 + (i * 13 + t) % 300;
                    UInt8* block = static_cast<UInt8*>(allocator.Allocate(size, 16));
                    UInt8 stamp = static_cast<UInt8>(t * 31 + i);
                    memset(block, stamp, size);
                    held.push_back({block, size});
                    // Each thread keeps its last four blocks alive, so a block of the allocator
                    // empties some time after it was filled, while other threads look for one.
                    if (held.size() > 4)
                    {
                        auto [oldest, oldSize] = held.front();
                        UInt8 expected = oldest[0];
                        for (size_t b = 0; b < oldSize; ++b)
                            if (oldest[b] != expected)
                            {
                                broken++;
                                break;
                            }
                        allocator.Deallocate(oldest);
                        held.erase(held.begin());
                    }
                }
                for (auto& [block, size] : held)
                    allocator.Deallocate(block);
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, broken.load());
    // This counts live overflow allocations: 0 says that each was returned, not that none was
    // made.
    EXPECT_EQ(0, allocator.GetOverflowCount());
}

TEST(ThreadsafeLinearAllocator, ABlockHeldByAThreadThatEndedComesBackWithTheFrame)
{
    ThreadsafeLinearAllocator allocator(4096, 1, "job");
    // The thread's free leaves the block empty, but the block remains marked with the running
    // epoch, and with a maximum of one block no other can be made.
    std::thread([&] { allocator.Deallocate(allocator.Allocate(64, 16)); }).join();
    // The only block is still the ended thread's for this frame.
    void* meanwhile = allocator.Allocate(64, 16);
    EXPECT_TRUE(ThreadsafeLinearAllocator::IsOverflowBlock(meanwhile));
    allocator.Deallocate(meanwhile);
    // The new epoch ends the old claim, so the main thread can take the empty block and reset it.
    allocator.FrameMaintenance(false);
    void* next = allocator.Allocate(64, 16);
    EXPECT_FALSE(ThreadsafeLinearAllocator::IsOverflowBlock(next));
    allocator.Deallocate(next);
    EXPECT_EQ(1, allocator.GetBlockCount());
    EXPECT_EQ(0, allocator.GetOverflowCount());
}

TEST(ThreadsafeLinearAllocator, ThreadsNeverShareRoomWhileFramesEnd)
{
    // Blocks change hands at every frame's end while threads allocate, free
    // each other's blocks and check their stamps.
    ThreadsafeLinearAllocator allocator(16384, 8, "job");
    std::atomic<bool> done{false};
    std::atomic<int> broken{0};
    // One thread alone ends the frames, since FrameMaintenance keeps its reported counts in plain
    // fields. It runs without pause, so epochs change in the middle of allocations, between
    // raising the live count and claiming the room.
    std::thread frames(
        [&]
        {
            while (!done.load())
            {
                allocator.FrameMaintenance(false);
                std::this_thread::yield();
            }
        });
    const int kThreads = 4;
    std::vector<std::atomic<UInt8*>> handOff(kThreads);
    for (std::atomic<UInt8*>& slot : handOff)
        slot.store(nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < 20000; ++i)
                {
                    size_t size = 32 + (i * 7 + t) % 200;
                    UInt8* block = static_cast<UInt8*>(allocator.Allocate(size, 16));
                    memset(block, static_cast<UInt8>(t * 40 + i), size);
                    bool intact = true;
                    // A block has one stamp throughout, so a byte unlike the first shows that
                    // someone else wrote into it.
                    for (size_t b = 1; b < size; ++b)
                        intact = intact && block[b] == block[0];
                    if (!intact)
                        broken++;
                    // Every other block is freed by the next thread.
                    if (i % 2 == 0)
                        allocator.Deallocate(block);
                    else if (UInt8* previous = handOff[(t + 1) % kThreads].exchange(block))
                        allocator.Deallocate(previous);
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    // Set after the workers are joined, so frames keep ending for as long as they allocate.
    done = true;
    frames.join();
    // Each slot still holds the last block put into it; the main thread frees these, and the zero
    // totals below depend on it.
    for (std::atomic<UInt8*>& slot : handOff)
        if (UInt8* block = slot.exchange(nullptr))
            allocator.Deallocate(block);
    EXPECT_EQ(0, broken.load());
    EXPECT_EQ(0, allocator.GetOverflowCount());
    // Zero here means that the live counts of all blocks went back to zero, although allocations
    // and frees were spread over many frame indices.
    EXPECT_EQ(0u, allocator.GetAllocatedMemorySize());
}

TEST(ThreadsafeLinearAllocator, ContainsAnswersForBlocksOfEveryThreadAndNothingElse)
{
    // Each thread fills blocks of its own; every thread must find every
    // other thread's blocks, not only those of its current block.
    const int kBlockSize = 4096;
    ThreadsafeLinearAllocator allocator(kBlockSize, 16, "job");
    const int kThreads = 4;
    std::vector<std::vector<UInt8*>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                // Two blocks' worth and one more: three blocks per thread.
                for (int i = 0; i < 2 * (kBlockSize / (100 + 16 + 15)) + 1; ++i)
                    made[t].push_back(static_cast<UInt8*>(allocator.Allocate(100, 16)));
            });
    for (std::thread& thread : threads)
        thread.join();
    // Twelve of the 16 blocks are in use, which leaves one for each of the four threads started
    // below.
    EXPECT_EQ(3 * kThreads, allocator.GetBlockCount());
    EXPECT_EQ(0, allocator.GetOverflowCount());

    std::atomic<int> missed{0};
    std::atomic<int> claimed{0};
    UInt8* outside = static_cast<UInt8*>(malloc(kBlockSize));
    alignas(16) UInt8 local[64] = {};
    for (int t = 0; t < kThreads; ++t)
        threads[t] = std::thread(
            [&]
            {
                // A block of this thread's own first, so its current block is
                // set and differs from most of the others.
                void* own = allocator.Allocate(32, 16);
                for (const std::vector<UInt8*>& blocks : made)
                    for (UInt8* block : blocks)
                        if (!allocator.Contains(block) || !allocator.Contains(block + 99))
                            missed++;
                // A heap block, a stack array and null. No overflow allocation is alive, so
                // Contains turns them down by address alone and reads nothing in front of them.
                for (const void* pointer : {static_cast<const void*>(outside), static_cast<const void*>(local),
                                            static_cast<const void*>(nullptr)})
                    if (allocator.Contains(pointer))
                        claimed++;
                allocator.Deallocate(own);
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, missed.load());
    EXPECT_EQ(0, claimed.load());
    free(outside);
    for (const std::vector<UInt8*>& blocks : made)
        for (UInt8* block : blocks)
            allocator.Deallocate(block);
}

// --- DebugAllocator ---------------------------------------------------------

TEST(DebugAllocator, BlocksEndAtAGuardPage)
{
    DebugAllocator allocator("debug", DebugAllocator::kGuardInaccessible);
    UInt8* block = static_cast<UInt8*>(allocator.Allocate(64, 16));
    ASSERT_NE(nullptr, block);
    EXPECT_TRUE(allocator.Contains(block));
    EXPECT_EQ(64u, allocator.GetPtrSize(block));
    // The block's end falls exactly on a page boundary, so the first byte past it already belongs
    // to the guard page.
    EXPECT_EQ(0u, (reinterpret_cast<uintptr_t>(block) + 64) % 4096);
    memset(block, 1, 64);
    // The write happens in the death test's child process; the block stays usable here.
    EXPECT_DEATH(block[64] = 1, "");

    UInt8* grown = static_cast<UInt8*>(allocator.Reallocate(block, 5000, 64));
    ASSERT_NE(nullptr, grown);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(grown) % 64);
    // Byte 63 was the last one of the old block, so the whole content came along to the stricter
    // alignment.
    EXPECT_EQ(1, grown[63]);
    EXPECT_EQ(1, allocator.GetNumberOfAllocations());
    allocator.Deallocate(grown);
    EXPECT_EQ(0, allocator.GetNumberOfAllocations());
    EXPECT_EQ(0u, allocator.GetReservedMemorySize());
}

TEST(DebugAllocator, ContainsAnswersFalseForPointersWhoseHeaderCannotBeRead)
{
    DebugAllocator allocator("debug", DebugAllocator::kGuardInaccessible);
    void* freed = allocator.Allocate(64, 16);
    // Made before the other block is freed, so the two cannot have the same address.
    void* live = allocator.Allocate(48, 16);
    ASSERT_NE(nullptr, freed);
    allocator.Deallocate(freed);

    // A page with nothing mapped below it, and a page right above an
    // inaccessible one.
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    UInt8* pages =
        static_cast<UInt8*>(mmap(nullptr, 3 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(MAP_FAILED, pages);
    // The first of the three pages is unmapped and the second made inaccessible. A header read in
    // front of either tested address would fault, so Contains has to find out first whether the
    // memory can be read.
    munmap(pages, page);
    mprotect(pages + page, page, PROT_NONE);

    const struct
    {
        const void* pointer;
        bool owned;
    } cases[] = {
        {freed, false},
        {pages + page, false},
        {pages + 2 * page, false},
        {live, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.owned, allocator.Contains(c.pointer)) << c.pointer;

    munmap(pages + page, 2 * page);
    allocator.Deallocate(live);
}

TEST(DebugAllocator, ReadOnlyGuardAllowsReadingPastTheEnd)
{
    DebugAllocator allocator("debug", DebugAllocator::kGuardReadOnly);
    // Volatile makes the compiler carry out the read and the write past the end, which the test is
    // about.
    volatile UInt8* block = static_cast<UInt8*>(allocator.Allocate(32, 16));
    EXPECT_EQ(0, block[32]);
    EXPECT_DEATH(block[32] = 1, "");
    allocator.Deallocate(const_cast<UInt8*>(block));
}

// --- IphoneNewLabelAllocator ------------------------------------------------

TEST(IphoneNewLabelAllocator, OwnsItsBlocksAndNothingElse)
{
    IphoneNewLabelAllocator allocator;
    std::vector<void*> blocks;
    for (int alignment : {16, 32, 64, 256, 4096})
    {
        void* block = allocator.Allocate(100, alignment);
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % alignment);
        EXPECT_TRUE(allocator.Contains(block));
        EXPECT_EQ(100u, allocator.GetPtrSize(block));
        blocks.push_back(block);
    }

    // Blocks of every other allocator, and plain C-library blocks.
    DazazDefaultAllocator<LowLevelAllocator> defaultAllocator("default");
    HeapAllocator heap(1 << 20, 0, true, "heap");
    StackAllocator stack(4096, kMemTempOverflow, "stack");
    ThreadsafeLinearAllocator job(65536, 2, "job");
    DebugAllocator debug("debug");
    // Each entry goes back to the allocator it came from, by its index, in the frees below; the
    // last one belongs to the C library. The 1 MB request makes the heap use a block of its own,
    // so both kinds of heap block are covered.
    void* foreign[] = {defaultAllocator.Allocate(100, 16),
                       heap.Allocate(100, 16),
                       heap.Allocate(1 << 20, 16),
                       stack.Allocate(100, 16),
                       job.Allocate(100, 16),
                       debug.Allocate(96, 16),
                       malloc(100)};
    for (void* pointer : foreign)
        EXPECT_FALSE(allocator.Contains(pointer)) << pointer;
    free(foreign[6]);
    debug.Deallocate(foreign[5]);
    job.Deallocate(foreign[4]);
    stack.Deallocate(foreign[3]);
    heap.Deallocate(foreign[2]);
    heap.Deallocate(foreign[1]);
    defaultAllocator.Deallocate(foreign[0]);

    for (void* block : blocks)
    {
        allocator.Deallocate(block);
        // The tag is gone with the block; a stale pointer is not taken for a
        // live one (the memory may still be readable).
    }
}

TEST(IphoneNewLabelAllocator, ReallocateKeepsDataAndTheTagFollowsTheBlock)
{
    IphoneNewLabelAllocator allocator;
    UInt8* block = static_cast<UInt8*>(allocator.Allocate(16, 16));
    for (int i = 0; i < 16; ++i)
        block[i] = static_cast<UInt8>(i + 1);
    // The block grows three times and then shrinks to 8 bytes, so 8 is what can be compared after
    // each step.
    for (size_t size : {64u, 1024u, 100000u, 8u})
    {
        UInt8* grown = static_cast<UInt8*>(allocator.Reallocate(block, size, 16));
        ASSERT_NE(nullptr, grown);
        EXPECT_TRUE(allocator.Contains(grown));
        EXPECT_EQ(size, allocator.GetPtrSize(grown));
        for (size_t i = 0; i < 8; ++i)
            ASSERT_EQ(i + 1, grown[i]);
        block = grown;
    }
    // Asks for more alignment than the block was made with, and the content has to follow all the
    // same.
    UInt8* aligned = static_cast<UInt8*>(allocator.Reallocate(block, 300, 128));
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(aligned) % 128);
    EXPECT_EQ(1, aligned[0]);
    allocator.Deallocate(aligned);
}

// --- LowLevelAllocator ------------------------------------------------------

namespace
{
// The kernel's flags of the mapping holding address, from /proc/self/smaps.
std::string MappingFlags(const void* address)
{
    // An empty result means that the file could not be opened or that no mapping holds the
    // address; a search in it finds no flag.
    FILE* smaps = fopen("/proc/self/smaps", "r");
    if (smaps == nullptr)
        return {};
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    bool inside = false;
    std::string flags;
    char line[512];
    while (fgets(line, sizeof(line), smaps) != nullptr)
    {
        unsigned long begin = 0, end = 0;
        // A mapping's entry starts with its address range, and the lines after it describe it
        // until the next range. Requiring the dash before the first blank tells range lines from
        // the others.
        if (sscanf(line, "%lx-%lx ", &begin, &end) == 2 && strchr(line, '-') < strchr(line, ' '))
            inside = at >= begin && at < end;
        else if (inside && strncmp(line, "VmFlags:", 8) == 0)
        {
            // The blank after the colon stays in the text, so a search for " hg" also matches when
            // that flag comes first, and does not match the end of a longer word.
            flags = line + 8;
            break;
        }
    }
    fclose(smaps);
    return flags;
}
} // namespace

TEST(LowLevelAllocator, LargeBlocksAskForLargePagesAndKeepTheirBytesWhenResized)
{
    if (access("/sys/kernel/mm/transparent_hugepage/enabled", F_OK) != 0)
        GTEST_SKIP() << "this kernel has no large-page advice";
    if (DAZAZ_ADDRESS_SANITIZER)
        GTEST_SKIP() << "the sanitizer's allocator serves large blocks";
    const size_t size = LowLevelAllocator::kLargePageAdviceSize * 2;
    UInt8* block = static_cast<UInt8*>(LowLevelAllocator::Malloc(size));
    ASSERT_NE(block, nullptr);
    UInt8* middle = block + size / 2;
    EXPECT_NE(MappingFlags(middle).find(" hg"), std::string::npos) << MappingFlags(middle);
    // One byte per 4096 is enough to touch each page; its value is the page's number, cut to 8
    // bits.
    for (size_t i = 0; i < size; i += 4096)
        block[i] = static_cast<UInt8>(i >> 12);

    block = static_cast<UInt8*>(LowLevelAllocator::Realloc(block, size, size * 2));
    ASSERT_NE(block, nullptr);
    // This address is the first one past the old size, so the part added by the resize has to
    // carry the advice too.
    EXPECT_NE(MappingFlags(block + size).find(" hg"), std::string::npos);
    bool kept = true;
    for (size_t i = 0; i < size; i += 4096)
        kept = kept && block[i] == static_cast<UInt8>(i >> 12);
    EXPECT_TRUE(kept);
    LowLevelAllocator::Free(block, size * 2);

    // A small block shares its pages with others: no advice for it.
    void* small = LowLevelAllocator::Malloc(64);
    EXPECT_EQ(MappingFlags(small).find(" hg"), std::string::npos);
    LowLevelAllocator::Free(small, 64);
}

namespace
{
// Whether the C library serves a block of `size` from a mapping of its own:
// its threshold for that has not risen past the size. The probe's own free
// raises the threshold to its size, so probes go from small to large.
bool CLibraryMapsABlockOf(size_t size)
{
    // hblks is the number of blocks malloc currently serves through mappings of their own.
    const size_t before = mallinfo2().hblks;
    void* probe = malloc(size);
    // Has to be read before the free, which would bring the count down again.
    const bool mapped = mallinfo2().hblks > before;
    free(probe);
    return mapped;
}

// Lies above the 1 MB probe that follows: if an allocator gave a block of this size back through
// plain free, the threshold would rise to 2 MB and the probe would no longer be mapped.
constexpr size_t kLargeBlock = 2u << 20;

struct ThresholdCase
{
    const char* name;
    // A plain function pointer, so the lambdas capture nothing and each builds, uses and destroys
    // an allocator of its own inside the child.
    void (*allocateAndFree)();
};

const ThresholdCase kThresholdCases[] = {
    {"default allocator",
     []
     {
         DazazDefaultAllocator<LowLevelAllocator> allocator("default");
         void* block = allocator.Allocate(kLargeBlock, 16);
         memset(block, 1, kLargeBlock);
         void* grown = allocator.Reallocate(block, kLargeBlock * 2, 16);
         allocator.Deallocate(grown);
     }},
    {"dynamic heap's large block and pool",
     []
     {
         HeapAllocator heap(kLargeBlock, 0, true, "heap");
         // The small block holds the pool while a large block comes and goes; the pool itself is
         // returned after it, so both sizes are freed.
         void* small = heap.Allocate(100, 16);
         heap.Deallocate(heap.Allocate(kLargeBlock * 2, 16));
         heap.Deallocate(small);
     }},
    {"new and delete",
     []
     {
         IphoneNewLabelAllocator allocator;
         void* block = allocator.Allocate(kLargeBlock, 16);
         allocator.Deallocate(allocator.Reallocate(block, kLargeBlock * 2, 16));
     }},
    {"stack allocator's block", [] { StackAllocator stack(kLargeBlock, kMemTempOverflow, "stack"); }},
    {"job allocator's block", [] { ThreadsafeLinearAllocator job(1 << 20, 2, "job"); }},
};
} // namespace

// A large block the engine frees leaves the C library's mapping threshold
// where it was: blocks under it, the driver's among them, keep coming from
// mappings of their own instead of the arenas, whose pages stay dirty.
TEST(LowLevelAllocator, LargeBlocksFreedByEveryAllocatorLeaveTheCLibrarysThresholdAlone)
{
    if (DAZAZ_SANITIZER_ALLOCATOR)
        GTEST_SKIP() << "the sanitizer's allocator serves every block and has no mapping threshold";
    for (const ThresholdCase& c : kThresholdCases)
    {
        SCOPED_TRACE(c.name);
        // The threshold belongs to the whole process and a raise would carry over to the next
        // case, so each case gets a child.
        test_support::ExpectPassesInChild(
            [&]
            {
                // The probe's free may lift the threshold to 256 KB, which still lies well below
                // the 1 MB probed at the end.
                ASSERT_TRUE(CLibraryMapsABlockOf(256u << 10)) << "the C library's threshold rose before the test";
                c.allocateAndFree();
                EXPECT_TRUE(CLibraryMapsABlockOf(1u << 20));
            });
    }
}

// A block resized across the road's size keeps its bytes, both ways.
TEST(LowLevelAllocator, BlocksResizedAcrossTheMappedSizeKeepTheirBytes)
{
    const size_t small = 1000, large = LowLevelAllocator::kMappedKeySize * 3;
    const struct
    {
        // The four steps cover going over the mapped size, growing and shrinking above it, and
        // coming back below it.
        size_t from, to;
    } cases[] = {{small, large}, {large, large * 4}, {large * 4, large}, {large, small}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        UInt8* block = static_cast<UInt8*>(LowLevelAllocator::Malloc(c.from));
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % 16);
        for (size_t i = 0; i < c.from; ++i)
            block[i] = static_cast<UInt8>(i * 7);
        block = static_cast<UInt8*>(LowLevelAllocator::Realloc(block, c.from, c.to));
        ASSERT_NE(nullptr, block);
        bool kept = true;
        // Only the bytes that both sizes have in common can be expected to survive.
        for (size_t i = 0; i < std::min(c.from, c.to); ++i)
            kept = kept && block[i] == static_cast<UInt8>(i * 7);
        EXPECT_TRUE(kept);
        // Writes the new size to its end, so a block that came back too short would show up here
        // or in the free.
        memset(block, 0, c.to);
        LowLevelAllocator::Free(block, c.to);
    }
    // Aligned past 16 bytes, a large new-and-delete block keeps the C
    // library's road and its alignment.
    IphoneNewLabelAllocator allocator;
    void* aligned = allocator.Allocate(large, 256);
    ASSERT_NE(nullptr, aligned);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(aligned) % 256);
    memset(aligned, 1, large);
    allocator.Deallocate(aligned);
}

namespace
{
// Page faults this thread has taken so far.
long ThreadPageFaults()
{
    // Counts this thread's faults that needed no disk access, so other threads in the process do
    // not disturb the measurement.
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Page faults taken while `size` bytes of a fresh large block are written
// whole and the block is freed.
long FaultsToFillAndFree(size_t size)
{
    const long before = ThreadPageFaults();
    UInt8* block = static_cast<UInt8*>(LowLevelAllocator::Malloc(size));
    // A negative result fails the lower bound the caller checks first.
    if (block == nullptr)
        return -1;
    // Writing the whole block touches each of its pages, so pages not yet present fault exactly
    // here.
    memset(block, 0x5A, size);
    LowLevelAllocator::Free(block, size);
    return ThreadPageFaults() - before;
}
} // namespace

// A large block freed and asked for again, at the same size or another,
// gets pages that are already there: filling it again takes a handful of
// faults, not one a page.
TEST(LowLevelAllocator, FreedLargeBlocksServeTheNextLargeRequestWithoutFaultingItsPagesAgain)
{
    if (DAZAZ_ADDRESS_SANITIZER)
        GTEST_SKIP() << "the sanitizer's allocator serves large blocks";
    if (DAZAZ_THREAD_SANITIZER)
        GTEST_SKIP() << "the thread sanitizer's shadow of a block faults in with its pages: the faults are not the "
                        "block's alone";
    const size_t block = 768u << 10, pages = block / 4096;
    const struct
    {
        const char* name;
        size_t first, again;
    } cases[] = {{"same size", block, block},
                 {"smaller", block, block / 2},
                 {"larger", block / 2, block},
                 {"just over the road's size", LowLevelAllocator::kMappedKeySize, block / 4}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        test_support::ExpectPassesInChild(
            [&]
            {
                const long fresh = FaultsToFillAndFree(c.first);
                // If the first fill took few faults, its pages were there already and the second
                // measurement would prove nothing.
                ASSERT_GE(fresh, static_cast<long>(c.first / 4096 / 2)) << "a fresh mapping faults its pages";
                const size_t kept = LowLevelAllocator::KeptMappedBytes();
                // Confirms that the freed block was kept; without that a low second count could
                // not be put down to the kept pages.
                EXPECT_GE(kept, c.first);
                const long again = FaultsToFillAndFree(c.again);
                // Only the pages past what was kept are new.
                const long newPages = c.again > c.first ? static_cast<long>((c.again - c.first) / 4096) : 0;
                EXPECT_LE(again, newPages + 8) << "of " << pages << " pages";
            });
    }
}

// What is kept stays within its bound: blocks freed past it push the oldest
// out, a block larger than the bound is unmapped at once, and every block
// handed out is whole and its own.
TEST(LowLevelAllocator, FreedLargeBlocksKeptStayWithinTheirBound)
{
    if (DAZAZ_ADDRESS_SANITIZER)
        GTEST_SKIP() << "the sanitizer's allocator serves large blocks";
    test_support::ExpectPassesInChild(
        []
        {
            const size_t huge = 64u << 20;
            const size_t keptBefore = LowLevelAllocator::KeptMappedBytes();
            void* big = LowLevelAllocator::Malloc(huge);
            ASSERT_NE(nullptr, big);
            // Written so that the block has real pages behind it when it is freed.
            memset(big, 1, huge);
            LowLevelAllocator::Free(big, huge);
            EXPECT_LE(LowLevelAllocator::KeptMappedBytes(), keptBefore) << "a block past the bound is not kept";

            // More blocks than slots, then more bytes than the byte bound:
            // the oldest go, what stays is within both bounds.
            const struct
            {
                const char* name;
                size_t size;
                int count;
            } bounds[] = {{"slots", 256u << 10, 2 * LowLevelAllocator::kKeptMappingSlots},
                          {"bytes", LowLevelAllocator::kKeptMappingBytes / 4 - 4096, 12}};
            for (const auto& bound : bounds)
            {
                SCOPED_TRACE(bound.name);
                // All blocks are made before the first is freed. Freeing each one at once would
                // hand the same mapping out again and never fill the list.
                std::vector<UInt8*> kept;
                for (int i = 0; i < bound.count; ++i)
                {
                    UInt8* b = static_cast<UInt8*>(LowLevelAllocator::Malloc(bound.size));
                    ASSERT_NE(nullptr, b);
                    memset(b, i, bound.size);
                    kept.push_back(b);
                }
                for (UInt8* b : kept)
                    LowLevelAllocator::Free(b, bound.size);
                const size_t bytes = LowLevelAllocator::KeptMappedBytes();
                // At least one block must remain, or an allocator that keeps nothing would pass
                // the two upper bounds.
                EXPECT_GE(bytes, bound.size);
                EXPECT_LE(bytes, LowLevelAllocator::kKeptMappingBytes);
                // The 8192 allow each mapping two 4096-byte pages beyond the requested size, for
                // the offset in front of the block and the rounding to pages.
                EXPECT_LE(bytes, static_cast<size_t>(LowLevelAllocator::kKeptMappingSlots) * (bound.size + 8192));
            }

            // Kept mappings handed out again are distinct, writable and whole.
            const size_t size = 256u << 10;
            std::vector<UInt8*> blocks;
            // All eight are alive at once and checked after the last was written, so two that
            // shared a mapping would show the later stamp in the earlier block.
            for (int i = 0; i < 8; ++i)
            {
                UInt8* b = static_cast<UInt8*>(LowLevelAllocator::Malloc(size));
                ASSERT_NE(nullptr, b);
                memset(b, 0x40 + i, size);
                blocks.push_back(b);
            }
            for (int i = 0; i < 8; ++i)
                EXPECT_TRUE(blocks[i][0] == 0x40 + i && blocks[i][size - 1] == 0x40 + i) << i;
            for (UInt8* b : blocks)
                LowLevelAllocator::Free(b, size);
        });
}

namespace
{
// The allocator's notes to the allocation tracker, heard while a test
// listens (in a child process of its own).
struct KeptNote
{
    void* base;
    size_t length;
    int kept;
};
// Null while no test listens; the hook below then drops what it hears.
std::vector<KeptNote>* gKeptNotes = nullptr;

// The room a block of `size` bytes gets in a mapping of its own length.
size_t OwnRoom(size_t size)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // Rounds size and offset together up to whole pages, then takes the offset off again. If the
    // two come to 4097 on 4096-byte pages, the mapping is 8192 long and the room is 8192 less the
    // offset.
    return (size + LowLevelAllocator::kMappedBlockOffset + page - 1) / page * page -
           LowLevelAllocator::kMappedBlockOffset;
}

// Page faults taken while the whole room of a mapped block is written.
long FaultsToFillRoom(UInt8* block)
{
    const long before = ThreadPageFaults();
    memset(block, 0x3C, LowLevelAllocator::MappedSize(block));
    return ThreadPageFaults() - before;
}
} // namespace

// C linkage gives the function a plain symbol name. It can be called in the middle of a Malloc,
// Realloc or Free, so it does no more than append a note.
extern "C" void DazazAllocTrackerMappingKept(void* base, size_t length, int kept)
{
    if (gKeptNotes != nullptr)
        gKeptNotes->push_back({base, length, kept});
}

// A kept mapping serves a smaller block whole, as room to grow into, when the
// block needs at least a quarter of it; a block resized within its room keeps
// its mapping and its pages; one resized past its room, or to under a quarter
// of it, gets a mapping of its own length. A freed block goes back to the
// kept list with its whole mapping, and the tracker hears of every hand-over.
TEST(LowLevelAllocator, MappedBlocksKeepTheirMappingAsRoomUnlessFarUnderOrPastIt)
{
    if (DAZAZ_ADDRESS_SANITIZER)
        GTEST_SKIP() << "the sanitizer's allocator serves large blocks";
    if (DAZAZ_THREAD_SANITIZER)
        GTEST_SKIP() << "the thread sanitizer's shadow of a block faults in with its pages";
    constexpr size_t K = 1024;
    struct Step
    {
        size_t size;
        // For the first request: the block is expected to get the kept mapping at its full length.
        // For a resize: it is expected to stay in the same mapping with the same room. When false,
        // the mapping must have the length the size itself calls for.
        bool keepsRoom;
    };
    const struct
    {
        const char* name;
        size_t kept; // a block freed before, whose mapping is kept; 0: none
        Step first;
        // A size of 0 ends the list early.
        Step resizes[2];
    } cases[] = {
        {"kept mapping taken for a quarter of it, grown back within it",
         516 * K,
         {132 * K, true},
         {{260 * K, true}, {516 * K, true}}},
        {"kept mapping taken for a little more than it", 516 * K, {600 * K, false}, {{900 * K, false}, {0, false}}},
        {"kept mapping taken for under a quarter of it, then grown past it",
         1024 * K,
         {132 * K, false},
         {{1024 * K, false}, {0, false}}},
        {"shrunk within its room and grown back", 0, {512 * K, false}, {{200 * K, true}, {512 * K, true}}},
        {"shrunk to under a quarter of its room", 0, {1024 * K, false}, {{200 * K, false}, {0, false}}},
        {"grown past its room", 0, {200 * K, false}, {{1024 * K, false}, {0, false}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        test_support::ExpectPassesInChild(
            [&]
            {
                // Mappings kept before the test are taken and held.
                std::vector<void*> held;
                // Each request of this size takes a mapping off the kept list. They stay
                // allocated, so the list starts empty and the totals below are exactly those of
                // the case; the limit of 64 ends the loop if the list does not empty.
                while (LowLevelAllocator::KeptMappedBytes() > 0 && held.size() < 64)
                    held.push_back(LowLevelAllocator::Malloc(LowLevelAllocator::kMappedKeySize));
                ASSERT_EQ(0u, LowLevelAllocator::KeptMappedBytes());
                std::vector<KeptNote> notes;
                // Room for the notes is made in advance, so that adding one does not allocate from
                // inside an allocator call.
                notes.reserve(64);
                gKeptNotes = &notes;

                void* keptBase = nullptr;
                size_t keptLength = 0;
                if (c.kept > 0)
                {
                    UInt8* old = static_cast<UInt8*>(LowLevelAllocator::Malloc(c.kept));
                    ASSERT_NE(nullptr, old);
                    memset(old, 1, c.kept);
                    // The mapping starts a fixed offset before the block, and MappedSize leaves
                    // that offset out, so it is added back to get the full length.
                    keptBase = old - LowLevelAllocator::kMappedBlockOffset;
                    keptLength = LowLevelAllocator::MappedSize(old) + LowLevelAllocator::kMappedBlockOffset;
                    LowLevelAllocator::Free(old, c.kept);
                    // The list was empty before, so its total is this one mapping.
                    ASSERT_EQ(keptLength, LowLevelAllocator::KeptMappedBytes());
                    ASSERT_FALSE(notes.empty());
                    EXPECT_TRUE(notes.back().base == keptBase && notes.back().length == keptLength &&
                                notes.back().kept == 1);
                    notes.clear();
                }

                UInt8* block = static_cast<UInt8*>(LowLevelAllocator::Malloc(c.first.size));
                ASSERT_NE(nullptr, block);
                if (c.kept > 0)
                {
                    // The kept mapping is handed over whole before anything
                    // resizes it.
                    EXPECT_EQ(0u, LowLevelAllocator::KeptMappedBytes());
                    ASSERT_EQ(1u, notes.size());
                    EXPECT_TRUE(notes[0].base == keptBase && notes[0].length == keptLength && notes[0].kept == 0);
                }
                if (c.first.keepsRoom)
                {
                    EXPECT_EQ(keptBase, block - LowLevelAllocator::kMappedBlockOffset);
                    EXPECT_EQ(keptLength - LowLevelAllocator::kMappedBlockOffset, LowLevelAllocator::MappedSize(block));
                    EXPECT_LE(FaultsToFillRoom(block), 8) << "the kept pages are there";
                }
                else
                {
                    // The mapping was cut or extended to what the size needs, even if it came from
                    // the kept list.
                    EXPECT_EQ(OwnRoom(c.first.size), LowLevelAllocator::MappedSize(block));
                    // Fills the room to its end so that its pages are present; a later step that
                    // keeps the room can then expect almost no faults.
                    memset(block, 2, LowLevelAllocator::MappedSize(block));
                }
                size_t size = c.first.size;
                for (const Step& step : c.resizes)
                {
                    if (step.size == 0)
                        break;
                    SCOPED_TRACE(testing::Message() << size << " -> " << step.size);
                    const size_t room = LowLevelAllocator::MappedSize(block);
                    const size_t kept = std::min(size, step.size);
                    // 509 does not divide the page size, so the samples fall on shifting places
                    // within the pages.
                    for (size_t i = 0; i < kept; i += 509)
                        block[i] = static_cast<UInt8>(i / 509);
                    UInt8* resized = static_cast<UInt8*>(LowLevelAllocator::Realloc(block, size, step.size));
                    ASSERT_NE(nullptr, resized);
                    bool same = true;
                    for (size_t i = 0; i < kept; i += 509)
                        same = same && resized[i] == static_cast<UInt8>(i / 509);
                    EXPECT_TRUE(same);
                    if (step.keepsRoom)
                    {
                        EXPECT_EQ(block, resized);
                        EXPECT_EQ(room, LowLevelAllocator::MappedSize(resized));
                        // If the resize had given pages back or moved the block to fresh ones,
                        // filling the room would fault them in again and exceed the 8 allowed.
                        EXPECT_LE(FaultsToFillRoom(resized), 8) << "the block's pages stay";
                    }
                    else
                    {
                        EXPECT_EQ(OwnRoom(step.size), LowLevelAllocator::MappedSize(resized));
                        memset(resized, 2, step.size);
                    }
                    block = resized;
                    size = step.size;
                }

                // Freed, the whole mapping is kept and the tracker told.
                notes.clear();
                // Read before the free, after which the block's memory may no longer be looked at.
                const size_t length = LowLevelAllocator::MappedSize(block) + LowLevelAllocator::kMappedBlockOffset;
                LowLevelAllocator::Free(block, size);
                // Just the last mapping may be in the list: whatever an earlier resize left behind
                // must not have been kept as well.
                EXPECT_EQ(length, LowLevelAllocator::KeptMappedBytes());
                ASSERT_EQ(1u, notes.size());
                EXPECT_TRUE(notes[0].base == block - LowLevelAllocator::kMappedBlockOffset &&
                            notes[0].length == length && notes[0].kept == 1);
                // Listening ends before the held blocks are freed and before the vector goes out
                // of scope, so no later note reaches a dead vector.
                gKeptNotes = nullptr;
                for (void* h : held)
                    LowLevelAllocator::Free(h, LowLevelAllocator::kMappedKeySize);
            });
    }
}
