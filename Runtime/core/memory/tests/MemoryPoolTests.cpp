/*
 * Drives the pool, batch and page allocators through their public calls and checks the sizes,
 * addresses, counters and log lines that come back. The pool tests follow blocks through bubbles:
 * a bubble appears when a block is needed, freed blocks are handed out again, and a full reset
 * drops the bubbles. The batch tests describe several arrays first and then obtain them with one
 * commit, which fills the caller's pointers. The page tests fill one allocator from several
 * threads and up to its limit, then release it and use it again. Expected errors are read from a
 * log capture that must exist before the call that logs.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/core/memory/BatchAllocator.h"
#include "Runtime/core/memory/MemoryPool.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/memory/PageAllocator.h"
#include "tests/support/LogCapture.h"

namespace
{
// Needs the whole text to be equal as well as the error type, so a message with other numbers in
// it, or the same text logged as a warning, does not count.
bool HasError(const LogCapture& log, const std::string& text)
{
    for (const LogCapture::Message& message : log.messages)
        if (message.text == text && message.type == kLogTypeError)
            return true;
    return false;
}
} // namespace

TEST(MemoryPool, SizesAreRaisedToTheirMinimumAndPageMultiple)
{
    // The block count follows from the raised sizes, not the requested ones. 22528 bytes would
    // hold exactly 64 blocks of 352, but the bubble is raised to 24576, six times 4096, and holds
    // 69. A 4-byte block is raised to 8, giving 4096 / 8 = 512.
    struct Case
    {
        int blockSize;
        int bubbleSize;
        int effectiveBlock;
        int effectiveBubble;
        int blocksPerBubble;
    } cases[] = {
        {4, 4096, 8, 4096, 512},        {312, 3600, 312, 4096, 13},    {352, 22528, 352, 24576, 69},
        {1904, 38080, 1904, 40960, 21}, {344, 65536, 344, 65536, 190}, {32, 4096, 32, 4096, 128},
    };
    for (const Case& c : cases)
    {
        MemoryPool pool(kMemPoolAlloc, false, "pool", c.blockSize, c.bubbleSize);
        EXPECT_EQ(c.effectiveBlock, pool.GetBlockSize());
        EXPECT_EQ(c.effectiveBubble, pool.GetBubbleSize());
        EXPECT_EQ(c.blocksPerBubble, pool.GetBlocksPerBubble());
    }
}

TEST(MemoryPool, HandsOutFreshBlocksInAddressOrderAndRecyclesLastFreedFirst)
{
    MemoryPool pool(kMemPoolAlloc, false, "pool", 312, 3600);
    EXPECT_EQ(0u, pool.GetBubbleCount());
    // 3600 is raised to 4096 and 4096 / 312 is 13 whole blocks, so this array takes exactly one
    // full bubble.
    char* blocks[13];
    for (int i = 0; i < 13; ++i)
    {
        blocks[i] = static_cast<char*>(pool.Allocate());
        ASSERT_NE(nullptr, blocks[i]);
        if (i > 0)
        {
            // Neighbours lie exactly one block size apart, which leaves no room for a header
            // between them.
            EXPECT_EQ(blocks[i - 1] + 312, blocks[i]);
        }
    }
    // Only the first block is checked for 16-byte alignment: 312 is not a multiple of 16, so the
    // second one starts 8 bytes past such a boundary.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(blocks[0]) % 16);
    EXPECT_EQ(1u, pool.GetBubbleCount());
    // The fourteenth block needs a second bubble.
    void* next = pool.Allocate();
    EXPECT_EQ(2u, pool.GetBubbleCount());

    // Block 3 is freed before block 7, so 7 has to come back first and 3 second.
    pool.Deallocate(blocks[3]);
    pool.Deallocate(blocks[7]);
    EXPECT_EQ(blocks[7], pool.Allocate());
    EXPECT_EQ(blocks[3], pool.Allocate());
    pool.Deallocate(nullptr);
    pool.Deallocate(next);
}

TEST(MemoryPool, RefusesOversizedRequestsAndStartsOverAfterDeallocateAll)
{
    LogCapture log;
    MemoryPool pool(kMemPoolAlloc, false, "pool", 32, 4096);
    // A request one byte over the block size is refused before a bubble is made, hence the count
    // of 0 below.
    EXPECT_EQ(nullptr, pool.Allocate(33));
    EXPECT_TRUE(HasError(log, "requested larger amount than block size! requested: 33, blocksize: 32"));
    EXPECT_EQ(0u, pool.GetBubbleCount());
    EXPECT_NE(nullptr, pool.Allocate(32));
    EXPECT_NE(nullptr, pool.Allocate(8));
    EXPECT_EQ(1u, pool.GetBubbleCount());
    // Two blocks are still live here; the reset takes their bubble away as well, so their pointers
    // must not be used or freed afterwards.
    pool.DeallocateAll();
    EXPECT_EQ(0u, pool.GetBubbleCount());
    EXPECT_NE(nullptr, pool.Allocate());
    EXPECT_EQ(1u, pool.GetBubbleCount());
}

TEST(MemoryPool, RegisteredPoolsAreDestroyedByTheListCleanup)
{
    size_t before = GetRegisteredPoolCount();
    for (int i = 0; i < 3; ++i)
    {
        // The registered pools are not deleted by this test, because the cleanup destroys them,
        // each with a block still handed out.
        MemoryPool* pool = NewWithLabel<MemoryPool>(kMemPoolAlloc, kMemPoolAlloc, false, "mempoolalloc", 48, 32768);
        EXPECT_NE(nullptr, pool->Allocate());
        RegisterPool(pool);
    }
    EXPECT_EQ(before + 3, GetRegisteredPoolCount());
    CleanupPoolList();
    // The count drops to 0 and not to the earlier value: pools registered before this test go too.
    EXPECT_EQ(0u, GetRegisteredPoolCount());
}

TEST(BatchAllocator, LaysOutArraysInOneBlockAndLinksChildren)
{
    struct Parent
    {
        int* children;
        float* weights;
    };
    UInt32* words = nullptr;
    double* values = nullptr;
    Parent* parents = nullptr;
    BatchAllocator batch;
    batch.Add(words, 3, 4);
    batch.Add(values, 2, 16);
    batch.Add(parents, 1, 8);
    // Arrays pointed to from inside the first parent.
    batch.Add(offsetof(Parent, children), 2, sizeof(int), 5, 4);
    batch.Add(offsetof(Parent, weights), 2, sizeof(float), 5, 4);
    // Each entry starts at the next multiple of its alignment. The words end at 12, so the doubles
    // start at 16 and end at 32; one parent of two 8-byte pointers ends at 48; each child array
    // takes 5 * 4 = 20 bytes, giving 68 and 88.
    EXPECT_EQ(0u, batch.GetEntryOffset(0));
    EXPECT_EQ(16u, batch.GetEntryOffset(1));
    EXPECT_EQ(32u, batch.GetEntryOffset(2));
    EXPECT_EQ(48u, batch.GetEntryOffset(3));
    EXPECT_EQ(68u, batch.GetEntryOffset(4));
    EXPECT_EQ(88u, batch.GetTotalSize());
    EXPECT_EQ(16u, batch.GetMaxAlignment());

    // The commit writes the final addresses into the pointer variables given to Add and into the
    // parent's two members, so those variables must still exist at this point.
    UInt8* base = static_cast<UInt8*>(batch.Commit(kMemDefault));
    ASSERT_NE(nullptr, base);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(base) % 16);
    EXPECT_EQ(reinterpret_cast<UInt8*>(words), base);
    EXPECT_EQ(reinterpret_cast<UInt8*>(values), base + 16);
    EXPECT_EQ(reinterpret_cast<UInt8*>(parents), base + 32);
    EXPECT_EQ(reinterpret_cast<UInt8*>(parents->children), base + 48);
    EXPECT_EQ(reinterpret_cast<UInt8*>(parents->weights), base + 68);
    // One free of the base releases the five arrays together; none of them may be freed by itself.
    FreeWithLabel(base, kMemDefault);

    BatchAllocator aligned;
    aligned.Add(words, 1, 4);
    aligned.AlignToCacheLine();
    EXPECT_EQ(64u, aligned.GetTotalSize());
    EXPECT_EQ(64u, aligned.GetMaxAlignment());
}

TEST(BatchAllocator, RefusesEntriesBeyondItsTable)
{
    LogCapture log;
    BatchAllocator batch;
    // One slot more than the table holds, so that the refused call also gets a real pointer
    // variable. Nothing is committed, so the slots stay unset.
    UInt32* slots[BatchAllocator::kMaxEntries + 1];
    for (int i = 0; i < BatchAllocator::kMaxEntries; ++i)
        EXPECT_TRUE(batch.Add(slots[i], 1));
    EXPECT_FALSE(batch.Add(slots[BatchAllocator::kMaxEntries], 1));
    EXPECT_EQ(static_cast<UInt64>(BatchAllocator::kMaxEntries), batch.GetEntryCount());
}

// Pages past the first chunk of the table, added by several threads at once
// (as the render-node queue's flattening jobs do), are all kept and freed.
TEST(PageAllocator, ThreadsAddingPagesAcrossTheTablesChunksKeepEveryPage)
{
    // Five full chunks and three pages per thread make the threads cross chunk borders repeatedly
    // and leave the last chunk partly filled.
    constexpr int kThreads = 4, kEach = PageAllocator::kChunkPages * 5 + 3;
    PageAllocator* pages = NewWithLabel<PageAllocator>(kMemDefault, "pages", kMemDefault);
    // Each thread appends to its own list, so the lists need no lock; they are read after the
    // joins.
    std::vector<std::vector<void*>> taken(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < kEach; ++i)
                    taken[t].push_back(pages->AllocatePage(64));
            });
    for (std::thread& thread : threads)
        thread.join();
    std::set<void*> distinct;
    for (const std::vector<void*>& list : taken)
        for (void* page : list)
        {
            ASSERT_NE(nullptr, page);
            memset(page, 0x5A, 64);
            distinct.insert(page);
        }
    // A page handed to two threads would be stored once in the set and make this count too small.
    EXPECT_EQ(size_t(kThreads * kEach), distinct.size());
    EXPECT_EQ(kThreads * kEach, pages->GetPageCount());
    const size_t before = GetMemorySystem().GetAllocator(kMemDefault)->GetAllocatedMemorySize();
    pages->ReleaseAll();
    EXPECT_EQ(0, pages->GetPageCount());
    EXPECT_GE(before - GetMemorySystem().GetAllocator(kMemDefault)->GetAllocatedMemorySize(),
              size_t(kThreads * kEach) * 64);
    // Filled again after the release, through the chunks already made.
    for (int i = 0; i < PageAllocator::kChunkPages * 2; ++i)
        ASSERT_NE(nullptr, pages->AllocatePage(16));
    DeleteWithLabel(pages, kMemDefault);
}

TEST(PageAllocator, StopsAtEightThousandPagesWithItsMessage)
{
    LogCapture log;
    PageAllocator* pages = NewWithLabel<PageAllocator>(kMemDefault, "RenderNodeQueue", kMemDefault);
    for (int i = 0; i < PageAllocator::kMaxPages; ++i)
        ASSERT_NE(nullptr, pages->AllocatePage(16));
    // The limit counts pages, not bytes: these hold 16 bytes each, yet the next one is refused
    // with the message that speaks of 256.0 MB.
    EXPECT_EQ(nullptr, pages->AllocatePage(16));
    EXPECT_EQ(PageAllocator::kMaxPages, pages->GetPageCount());
    EXPECT_TRUE(HasError(log, "RenderNodeQueue Page Allocator out of memory. Maximum allowed memory: 256.0 MB"));
    pages->ReleaseAll();
    EXPECT_EQ(0, pages->GetPageCount());

    PageBuffer buffer;
    buffer.Init(pages);
    EXPECT_EQ(32768, buffer.capacity);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(buffer.page) % 128);
    // The buffer moves on to a new page while the first stays with the allocator, so two pages are
    // counted and the buffer frees neither itself.
    buffer.NewPage(1024);
    EXPECT_EQ(1024, buffer.capacity);
    EXPECT_EQ(2, pages->GetPageCount());
    DeleteWithLabel(pages, kMemDefault);
}
