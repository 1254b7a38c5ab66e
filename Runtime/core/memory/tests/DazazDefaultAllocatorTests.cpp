#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <numeric>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <vector>

#include "Runtime/core/memory/DazazDefaultAllocator.h"

namespace
{
typedef DazazDefaultAllocator<LowLevelAllocator> DefaultAllocator;

SInt32 PadValueBefore(const void* user)
{
    SInt32 pad;
    memcpy(&pad, static_cast<const UInt8*>(user) - 12, 4);
    return pad;
}

UInt64 HeaderBefore(const void* user)
{
    UInt64 header;
    memcpy(&header, static_cast<const UInt8*>(user) - 8, 8);
    return header;
}
} // namespace

TEST(DazazDefaultAllocator, AlignmentSixteenPadsEightBytesBeforeTheHeader)
{
    DefaultAllocator allocator("test");
    UInt8* user = static_cast<UInt8*>(allocator.Allocate(40, 16));
    ASSERT_NE(nullptr, user);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(user) % 16);
    // The C library's block starts 16 bytes before: 4 fill bytes, the pad
    // value 8, then the header.
    const UInt8* raw = user - 16;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(0xAA, raw[i]);
    EXPECT_EQ(8, PadValueBefore(user));
    EXPECT_EQ((40u << 1) | 1u, HeaderBefore(user));
    EXPECT_EQ(40u, allocator.GetPtrSize(user));
    allocator.Deallocate(user);
}

TEST(DazazDefaultAllocator, BlockHeaderFollowsThePaddingRuleAtEveryOffset)
{
    // The usual case (alignment 16 on a 16-byte grid) is written in one go;
    // every other one the general way. Both must give the layout of the rule
    // pad = (-(raw + 8)) mod alignment, for any raw address.
    alignas(4096) static UInt8 buffer[8192];
    for (size_t alignment : {1, 8, 16, 32, 64, 256})
        for (size_t offset = 0; offset < 64; offset += 4)
        {
            SCOPED_TRACE(std::to_string(alignment) + " at +" + std::to_string(offset));
            memset(buffer, 0x55, sizeof(buffer));
            UInt8* raw = buffer + 256 + offset;
            size_t pad =
                static_cast<size_t>(-static_cast<intptr_t>(reinterpret_cast<uintptr_t>(raw) + 8)) & (alignment - 1);
            UInt8* user = static_cast<UInt8*>(PaddedBlockHeader::Write(raw, 100, alignment));
            ASSERT_EQ(raw + pad + 8, user);
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(user) % alignment);
            EXPECT_EQ((100u << 1) | (pad > 0 ? 1u : 0u), HeaderBefore(user));
            if (pad > 0)
            {
                for (size_t i = 0; i + 4 < pad; ++i)
                    ASSERT_EQ(0xAA, raw[i]) << i;
                EXPECT_EQ(static_cast<SInt32>(pad), PadValueBefore(user));
            }
            // Nothing before the block or after its header is touched.
            EXPECT_EQ(0x55, raw[-1]);
            EXPECT_EQ(0x55, user[0]);
            EXPECT_EQ(pad, PaddedBlockHeader::Pad(user));
            EXPECT_EQ(100u, PaddedBlockHeader::Size(user));
            EXPECT_EQ(raw, PaddedBlockHeader::Raw(user));
        }
}

TEST(DazazDefaultAllocator, SmallAlignmentsNeedNoPadding)
{
    DefaultAllocator allocator("test");
    for (int alignment : {1, 4, 8})
    {
        void* user = allocator.Allocate(24, alignment);
        EXPECT_EQ(24u << 1, HeaderBefore(user)) << alignment;
        EXPECT_TRUE(allocator.Contains(user));
        allocator.Deallocate(user);
        EXPECT_EQ(0, allocator.GetNumberOfAllocations());
    }
}

TEST(DazazDefaultAllocator, AnyPowerOfTwoAlignmentKeepsTheSize)
{
    DefaultAllocator allocator("test");
    std::vector<void*> blocks;
    for (int alignment = 16; alignment <= 4096; alignment *= 2)
    {
        void* user = allocator.Allocate(100, alignment);
        ASSERT_NE(nullptr, user);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(user) % alignment);
        EXPECT_EQ(100u, allocator.GetPtrSize(user));
        EXPECT_TRUE(allocator.Contains(user));
        memset(user, 0x11, 100);
        blocks.push_back(user);
    }
    EXPECT_EQ(static_cast<int>(blocks.size()), allocator.GetNumberOfAllocations());
    EXPECT_EQ(100u * blocks.size(), allocator.GetAllocatedMemorySize());
    EXPECT_EQ(100u * blocks.size(), allocator.GetPeakAllocatedMemorySize());
    for (void* user : blocks)
        allocator.Deallocate(user);
    EXPECT_EQ(0u, allocator.GetAllocatedMemorySize());
    EXPECT_EQ(0u, allocator.GetReservedMemorySize());
    EXPECT_EQ(0u, allocator.GetOverheadSize());
    EXPECT_FALSE(allocator.Contains(blocks[0]));
}

TEST(DazazDefaultAllocator, ReallocateKeepsTheBytesWhenTheBlockMovesAndThePaddingChanges)
{
    DefaultAllocator allocator("test");
    UInt8* block = static_cast<UInt8*>(allocator.Allocate(64, 256));
    for (int i = 0; i < 64; ++i)
        block[i] = static_cast<UInt8>(i * 3);
    // Other blocks in between make the C library move the block as it grows.
    std::vector<void*> fillers;
    for (size_t size = 128; size <= 256 * 1024; size *= 2)
    {
        fillers.push_back(allocator.Allocate(64, 16));
        UInt8* grown = static_cast<UInt8*>(allocator.Reallocate(block, size, 256));
        ASSERT_NE(nullptr, grown);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(grown) % 256);
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(static_cast<UInt8>(i * 3), grown[i]) << size;
        EXPECT_EQ(size, allocator.GetPtrSize(grown));
        EXPECT_TRUE(allocator.Contains(grown));
        if (grown != block)
        {
            EXPECT_FALSE(allocator.Contains(block));
        }
        block = grown;
    }
    allocator.Deallocate(block);
    for (void* filler : fillers)
        allocator.Deallocate(filler);
    EXPECT_EQ(0, allocator.GetNumberOfAllocations());
}

namespace
{
// Hands out consecutive 16-byte aligned blocks of one static buffer, so that
// neighbouring blocks share a span of the address table.
struct BumpLowLevelAllocator
{
    alignas(8192) static UInt8 buffer[65536];
    static size_t used;
    static void* Malloc(size_t size)
    {
        size = (size + 15) & ~size_t(15);
        if (used + size > sizeof(buffer))
            return nullptr;
        void* block = buffer + used;
        used += size;
        return block;
    }
    static void* Realloc(void*, size_t size) { return Malloc(size); }
    static void Free(void*) {}
    // The allocator names each block by its key size too.
    static void* Malloc(size_t size, size_t) { return Malloc(size); }
    static void* Realloc(void* pointer, size_t, size_t size, size_t) { return Realloc(pointer, size); }
    static void Free(void* pointer, size_t) { Free(pointer); }
};
alignas(8192) UInt8 BumpLowLevelAllocator::buffer[65536];
size_t BumpLowLevelAllocator::used = 0;
} // namespace

TEST(DazazDefaultAllocator, AddressTableNodesAreFreedWithTheirLastBlock)
{
    DazazDefaultAllocator<BumpLowLevelAllocator> allocator("test");
    void* a = allocator.Allocate(32, 16);
    size_t afterFirst = allocator.GetOverheadSize();
    void* b = allocator.Allocate(32, 16);
    ASSERT_EQ(reinterpret_cast<uintptr_t>(a) >> 13, reinterpret_cast<uintptr_t>(b) >> 13);
    // The second block in the same 8 KiB span needs no new node.
    EXPECT_EQ(afterFirst + DefaultAllocator::kBlockOverhead, allocator.GetOverheadSize());
    EXPECT_EQ(1, allocator.GetRegionCount());
    allocator.Deallocate(a);
    EXPECT_TRUE(allocator.Contains(b));
    EXPECT_FALSE(allocator.Contains(a));
    EXPECT_EQ(afterFirst, allocator.GetOverheadSize());
    // The last block takes the leaf, third-level, second-level and root
    // nodes with it.
    EXPECT_EQ(4, allocator.GetTableNodeCount());
    allocator.Deallocate(b);
    EXPECT_EQ(0u, allocator.GetOverheadSize());
    EXPECT_EQ(0, allocator.GetRegionCount());
    // Freed, not kept aside: the overhead count alone would not tell.
    EXPECT_EQ(0, allocator.GetTableNodeCount());
}

TEST(DazazDefaultAllocator, ASpanEmptiedAndSweptIsBuiltAgainOnItsNextBlock)
{
    // Each round's block lands in the same 32 MiB span as the last one, whose
    // nodes a counter read has just freed: the table must be built again, not
    // reached through what the span's shard remembered.
    DazazDefaultAllocator<BumpLowLevelAllocator> allocator("test");
    void* previous = nullptr;
    for (int round = 0; round < 3; ++round)
    {
        void* block = allocator.Allocate(32, 16);
        ASSERT_NE(nullptr, block);
        EXPECT_TRUE(allocator.Contains(block)) << round;
        if (previous != nullptr)
        {
            EXPECT_FALSE(allocator.Contains(previous)) << round;
        }
        EXPECT_EQ(4, allocator.GetTableNodeCount()) << round;
        EXPECT_EQ(1, allocator.GetNumberOfAllocations());
        allocator.Deallocate(block);
        EXPECT_FALSE(allocator.Contains(block)) << round;
        EXPECT_EQ(0, allocator.GetTableNodeCount()) << round;
        EXPECT_EQ(0u, allocator.GetOverheadSize()) << round;
        previous = block;
    }
}

namespace
{
// Hands out the block the test places next in a static buffer of four 8 KiB
// spans, so that the test chooses the leaf of the address table each block
// lands in (and may place a block where a freed one stood). Aligned to its
// own size, the buffer lies under one third-level node wherever the linker
// puts it.
struct PlacedLowLevelAllocator
{
    alignas(4 * 8192) static UInt8 buffer[4 * 8192];
    static size_t next;
    static void* Malloc(size_t, size_t) { return buffer + next; }
    static void* Realloc(void*, size_t, size_t, size_t) { return nullptr; }
    static void Free(void*, size_t) {}
};
alignas(4 * 8192) UInt8 PlacedLowLevelAllocator::buffer[4 * 8192];
size_t PlacedLowLevelAllocator::next = 0;
} // namespace

TEST(DazazDefaultAllocator, ARememberedLeafSweptAwayIsBuiltAgainOnItsNextBlock)
{
    // A block in one span, then one in the next: the shard remembers both
    // leaves. The first span's block goes and a counter read sweeps its leaf
    // away; the next block there needs a new leaf, not the one remembered.
    // Both ways the shard's lock can be held (see the test below).
    for (bool biased : {false, true})
    {
        SCOPED_TRACE(biased ? "biased" : "general");
        DazazDefaultAllocator<PlacedLowLevelAllocator> allocator("test");
        if (biased)
            for (int i = 0; i < BiasedSpinMutex::kTakesBeforeBias; ++i)
                allocator.Contains(PlacedLowLevelAllocator::buffer + 16);
        PlacedLowLevelAllocator::next = 0;
        void* first = allocator.Allocate(32, 16);
        PlacedLowLevelAllocator::next = 8192;
        void* second = allocator.Allocate(32, 16);
        // Two leaves under one third-level, second-level and root node.
        EXPECT_EQ(5, allocator.GetTableNodeCount());
        allocator.Deallocate(first);
        EXPECT_EQ(4, allocator.GetTableNodeCount());
        PlacedLowLevelAllocator::next = 64;
        void* again = allocator.Allocate(32, 16);
        EXPECT_EQ(5, allocator.GetTableNodeCount());
        EXPECT_TRUE(allocator.Contains(again));
        EXPECT_TRUE(allocator.Contains(second));
        EXPECT_FALSE(allocator.Contains(first));
        EXPECT_EQ(2, allocator.GetNumberOfAllocations());
        allocator.Deallocate(again);
        allocator.Deallocate(second);
        EXPECT_EQ(0, allocator.GetTableNodeCount());
    }
}

TEST(DazazDefaultAllocator, BlocksFreedAcrossNeighbouringLeavesInTurnStayExact)
{
    // Blocks of 1 KiB over several 8 KiB leaves of one shard, freed hopping
    // from leaf to leaf (and once more each, and once through a foreign
    // twin address): after every step each block's answer and the counters
    // match a model, whichever leaf the shard looked at last.
    // Both ways the shard's lock can be held: taken the general way, and
    // (after a long run of takes by this thread) on its bias, where the
    // cached leaf is looked at inline.
    for (bool biased : {false, true})
    {
        SCOPED_TRACE(biased ? "biased" : "general");
        BumpLowLevelAllocator::used = 0;
        DazazDefaultAllocator<BumpLowLevelAllocator> allocator("test");
        if (biased)
            for (int i = 0; i < BiasedSpinMutex::kTakesBeforeBias; ++i)
                allocator.Contains(BumpLowLevelAllocator::buffer + 16);
        std::vector<void*> blocks;
        while (blocks.size() < 40)
        {
            void* block = allocator.Allocate(1000, 16);
            if (block == nullptr)
                break;
            blocks.push_back(block);
        }
        std::map<uintptr_t, int> leaves;
        for (void* block : blocks)
            ++leaves[reinterpret_cast<uintptr_t>(block) >> 13];
        ASSERT_GE(leaves.size(), 3u) << "the bump buffer is too full for this test";

        std::vector<bool> live(blocks.size(), true);
        int liveCount = static_cast<int>(blocks.size());
        // A stride of 7 or more over 1 KiB blocks crosses a leaf boundary at
        // almost every step; one prime to the count visits every block once.
        size_t stride = 7;
        while (std::gcd(stride, blocks.size()) != 1)
            ++stride;
        for (size_t step = 0; step < blocks.size(); ++step)
        {
            size_t i = (step * stride) % blocks.size();
            ASSERT_TRUE(live[i]);
            EXPECT_TRUE(allocator.TryDeallocate(blocks[i])) << i;
            live[i] = false;
            --liveCount;
            EXPECT_FALSE(allocator.TryDeallocate(blocks[i])) << i;
            EXPECT_FALSE(allocator.Contains(static_cast<UInt8*>(blocks[i]) + 16)) << i;
            for (size_t j = 0; j < blocks.size(); ++j)
                ASSERT_EQ(live[j], allocator.Contains(blocks[j])) << "after freeing " << i << ", block " << j;
            // Reading the counters sweeps the table; most frees run between sweeps.
            if (step % 5 == 4 || step + 1 == blocks.size())
            {
                ASSERT_EQ(liveCount, allocator.GetNumberOfAllocations());
                ASSERT_EQ(static_cast<size_t>(liveCount) * 1000, allocator.GetAllocatedMemorySize());
            }
        }
        EXPECT_EQ(0, allocator.GetTableNodeCount());
    }
}

TEST(DazazDefaultAllocator, TableNodesFollowTheLiveBlocksThroughEverySweep)
{
    // Blocks of 300 bytes put a few block starts in each 1 KiB word of a
    // leaf and fill several leaves. Freed in the orders below, the table must
    // keep exactly the nodes the live blocks need after every sweep: a leaf
    // goes when its last bit does (not when some of its words empty, even
    // while a sweep visits it for a neighbour that emptied), a node above
    // when its last child does.
    typedef std::vector<size_t> (*FreeOrder)(const std::vector<void*>& blocks);
    struct Order
    {
        const char* name;
        FreeOrder order;
        // Steps between counter reads (each one sweeps).
        size_t sweepEvery;
    } orders[] = {
        {"front to back",
         [](const std::vector<void*>& blocks)
         {
             std::vector<size_t> order(blocks.size());
             std::iota(order.begin(), order.end(), size_t(0));
             return order;
         },
         1},
        {"back to front",
         [](const std::vector<void*>& blocks)
         {
             std::vector<size_t> order(blocks.size());
             std::iota(order.rbegin(), order.rend(), size_t(0));
             return order;
         },
         3},
        // Every other block first: each word keeps a bit for a while.
        {"odd ones first",
         [](const std::vector<void*>& blocks)
         {
             std::vector<size_t> order;
             for (size_t i = 1; i < blocks.size(); i += 2)
                 order.push_back(i);
             for (size_t i = 0; i < blocks.size(); i += 2)
                 order.push_back(i);
             return order;
         },
         2},
        // The low 4 KiB of every leaf first, then the rest front to back:
        // when the first leaf empties, the others have only their high words.
        {"low halves of the leaves first",
         [](const std::vector<void*>& blocks)
         {
             std::vector<size_t> order;
             for (int half = 0; half < 2; ++half)
                 for (size_t i = 0; i < blocks.size(); ++i)
                     if (((reinterpret_cast<uintptr_t>(blocks[i]) >> 12) & 1) == static_cast<uintptr_t>(half))
                         order.push_back(i);
             return order;
         },
         1},
        {"high halves of the leaves first",
         [](const std::vector<void*>& blocks)
         {
             std::vector<size_t> order;
             for (int half = 1; half >= 0; --half)
                 for (size_t i = 0; i < blocks.size(); ++i)
                     if (((reinterpret_cast<uintptr_t>(blocks[i]) >> 12) & 1) == static_cast<uintptr_t>(half))
                         order.push_back(i);
             return order;
         },
         1},
        // 7 is prime to the block count below, so every block comes once.
        {"stride of 7",
         [](const std::vector<void*>& blocks)
         {
             std::vector<size_t> order;
             for (size_t step = 0; step < blocks.size(); ++step)
                 order.push_back((step * 7) % blocks.size());
             return order;
         },
         1},
    };
    const size_t kBlocks = 120;
    for (const Order& order : orders)
        for (bool biased : {false, true})
        {
            SCOPED_TRACE(std::string(order.name) + (biased ? ", biased" : ", general"));
            BumpLowLevelAllocator::used = 0;
            DazazDefaultAllocator<BumpLowLevelAllocator> allocator("test");
            if (biased)
                for (int i = 0; i < BiasedSpinMutex::kTakesBeforeBias; ++i)
                    allocator.Contains(BumpLowLevelAllocator::buffer + 16);
            std::vector<void*> blocks;
            for (size_t i = 0; i < kBlocks; ++i)
            {
                void* block = allocator.Allocate(300, 16);
                ASSERT_NE(nullptr, block);
                blocks.push_back(block);
            }
            std::vector<bool> live(kBlocks, true);
            auto expectedNodes = [&]()
            {
                // Leaves, third-level, second-level and root nodes of the live
                // blocks: one per distinct 8 KiB, 256 KiB, 32 MiB and 4 GiB span.
                std::map<uintptr_t, int> spans[4];
                for (size_t i = 0; i < kBlocks; ++i)
                    if (live[i])
                    {
                        uintptr_t address = reinterpret_cast<uintptr_t>(blocks[i]);
                        ++spans[0][address >> 13];
                        ++spans[1][address >> 18];
                        ++spans[2][address >> 25];
                        ++spans[3][static_cast<UInt64>(address) >> 32];
                    }
                return static_cast<int>(spans[0].size() + spans[1].size() + spans[2].size() + spans[3].size());
            };
            ASSERT_GE(expectedNodes(), 7) << "the blocks must cover several leaves";
            EXPECT_EQ(expectedNodes(), allocator.GetTableNodeCount());
            std::vector<size_t> freeOrder = order.order(blocks);
            ASSERT_EQ(kBlocks, freeOrder.size());
            for (size_t step = 0; step < kBlocks; ++step)
            {
                size_t i = freeOrder[step];
                ASSERT_LT(i, kBlocks);
                ASSERT_TRUE(live[i]) << i;
                EXPECT_TRUE(allocator.TryDeallocate(blocks[i])) << i;
                live[i] = false;
                if (step % order.sweepEvery != order.sweepEvery - 1 && step + 1 != kBlocks)
                    continue;
                ASSERT_EQ(expectedNodes(), allocator.GetTableNodeCount()) << "after step " << step;
                for (size_t j = 0; j < kBlocks; ++j)
                    ASSERT_EQ(live[j], allocator.Contains(blocks[j])) << "after step " << step << ", block " << j;
            }
            EXPECT_EQ(0, allocator.GetTableNodeCount());
            EXPECT_EQ(0, allocator.GetNumberOfAllocations());
            EXPECT_EQ(0u, allocator.GetOverheadSize());
        }
}

TEST(DazazDefaultAllocator, ContainsIsFalseForForeignPointersAndChangesNothing)
{
    DefaultAllocator allocator("test");
    DefaultAllocator other("other");
    void* mine = allocator.Allocate(48, 16);
    void* theirs = other.Allocate(48, 16);
    void* plain = malloc(48);
    int regions = allocator.GetRegionCount();
    size_t overhead = allocator.GetOverheadSize();
    EXPECT_TRUE(allocator.Contains(mine));
    EXPECT_FALSE(allocator.Contains(theirs));
    EXPECT_FALSE(allocator.Contains(plain));
    EXPECT_FALSE(allocator.Contains(nullptr));
    EXPECT_FALSE(allocator.Contains(static_cast<UInt8*>(mine) + 16));
    EXPECT_FALSE(allocator.Contains(static_cast<UInt8*>(mine) + 1));
    EXPECT_FALSE(allocator.TryDeallocate(theirs));
    EXPECT_EQ(regions, allocator.GetRegionCount());
    EXPECT_EQ(overhead, allocator.GetOverheadSize());
    free(plain);
    other.Deallocate(theirs);
    allocator.Deallocate(mine);
}

namespace
{
// A low-level allocator that serves each request from one of several fixed
// mappings, each in its own 4 GiB window of the address space, the way
// Linux spreads thread arenas and mappings.
struct WindowedLowLevelAllocator
{
    struct Window
    {
        UInt8* base;
        size_t used;
    };
    static std::vector<Window> windows;
    static size_t next;
    static size_t active;
    static std::map<void*, size_t> sizes;

    static bool MapWindows(const std::vector<uintptr_t>& addresses)
    {
        for (uintptr_t address : addresses)
        {
            void* mapping = mmap(reinterpret_cast<void*>(address), 1 << 20, PROT_READ | PROT_WRITE,
                                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
            if (mapping == MAP_FAILED || mapping != reinterpret_cast<void*>(address))
                return false;
            windows.push_back(Window{static_cast<UInt8*>(mapping), 0});
        }
        return true;
    }
    static void UnmapWindows()
    {
        for (Window& window : windows)
            munmap(window.base, 1 << 20);
        windows.clear();
        sizes.clear();
    }
    static void* Malloc(size_t size)
    {
        Window& window = windows[next++ % active];
        size = (size + 15) & ~size_t(15);
        if (window.used + size > (1u << 20))
            return nullptr;
        void* block = window.base + window.used;
        window.used += size;
        sizes[block] = size;
        return block;
    }
    static void* Realloc(void* pointer, size_t size)
    {
        void* fresh = Malloc(size);
        if (fresh != nullptr && pointer != nullptr)
            memcpy(fresh, pointer, sizes[pointer] < size ? sizes[pointer] : size);
        return fresh;
    }
    static void Free(void* pointer) { sizes.erase(pointer); }
    // The allocator names each block by its key size too.
    static void* Malloc(size_t size, size_t) { return Malloc(size); }
    static void* Realloc(void* pointer, size_t, size_t size, size_t) { return Realloc(pointer, size); }
    static void Free(void* pointer, size_t) { Free(pointer); }
};
std::vector<WindowedLowLevelAllocator::Window> WindowedLowLevelAllocator::windows;
size_t WindowedLowLevelAllocator::next = 0;
size_t WindowedLowLevelAllocator::active = 0;
std::map<void*, size_t> WindowedLowLevelAllocator::sizes;
} // namespace

TEST(DazazDefaultAllocator, ContainsStaysExactBeyondFiveAddressRegions)
{
    // Eight windows far apart, plus one below 4 GiB whose low 32 bits equal
    // those of the first high window.
    std::vector<uintptr_t> addresses;
    for (uintptr_t window = 0; window < 8; ++window)
        addresses.push_back((uintptr_t(0x3A10) + window * 3) << 32 | 0x40000000u);
    addresses.push_back(0x40000000u);
    if (!WindowedLowLevelAllocator::MapWindows(addresses))
    {
        WindowedLowLevelAllocator::UnmapWindows();
        GTEST_SKIP() << "the fixed test addresses are taken";
    }
    {
        DazazDefaultAllocator<WindowedLowLevelAllocator> allocator("windows");
        // The low window first registers nothing: a block in the high window
        // with the same low 32 bits must not make the low address known.
        WindowedLowLevelAllocator::next = 0;
        WindowedLowLevelAllocator::active = 8;
        std::vector<void*> blocks;
        for (int i = 0; i < 8 * 5; ++i)
            blocks.push_back(allocator.Allocate(32, 16));
        EXPECT_EQ(8, allocator.GetRegionCount());
        for (void* block : blocks)
            EXPECT_TRUE(allocator.Contains(block)) << block;
        void* lowTwin = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(blocks[0]) & 0xFFFFFFFFu);
        EXPECT_FALSE(allocator.Contains(lowTwin));

        // Freed blocks are forgotten in every window; empty regions go away.
        for (size_t i = 0; i < blocks.size(); i += 2)
            allocator.Deallocate(blocks[i]);
        for (size_t i = 0; i < blocks.size(); ++i)
            EXPECT_EQ(i % 2 == 1, allocator.Contains(blocks[i])) << i;
        for (size_t i = 1; i < blocks.size(); i += 2)
            allocator.Deallocate(blocks[i]);
        EXPECT_EQ(0, allocator.GetRegionCount());
        EXPECT_EQ(0, allocator.GetNumberOfAllocations());

        // The low window works as a region of its own.
        WindowedLowLevelAllocator::active = 9;
        WindowedLowLevelAllocator::next = 8;
        void* low = allocator.Allocate(32, 16);
        ASSERT_LT(reinterpret_cast<uintptr_t>(low), uintptr_t(1) << 32);
        EXPECT_TRUE(allocator.Contains(low));
        WindowedLowLevelAllocator::next = 0;
        void* high = allocator.Allocate(32, 16);
        EXPECT_TRUE(allocator.Contains(high));
        EXPECT_FALSE(
            allocator.Contains(reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(low) | (uintptr_t(0x3A10) << 32))));
        allocator.Deallocate(low);
        EXPECT_FALSE(allocator.Contains(low));
        EXPECT_TRUE(allocator.Contains(high));
        allocator.Deallocate(high);
    }
    WindowedLowLevelAllocator::UnmapWindows();
}

TEST(DazazDefaultAllocator, ThreadsAllocateAndFreeConcurrently)
{
    DefaultAllocator allocator("threads");
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&, t]
            {
                std::vector<UInt8*> blocks;
                for (int i = 0; i < 3000; ++i)
                {
                    UInt8* block = static_cast<UInt8*>(allocator.Allocate(16 + (i % 200), 16));
                    block[0] = static_cast<UInt8>(t);
                    blocks.push_back(block);
                    if (i % 3 == 0)
                    {
                        UInt8* victim = blocks[blocks.size() / 2];
                        if (!allocator.Contains(victim) || victim[0] != t)
                            failures++;
                        allocator.Deallocate(victim);
                        blocks.erase(blocks.begin() + blocks.size() / 2);
                    }
                }
                for (UInt8* block : blocks)
                    allocator.Deallocate(block);
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, failures.load());
    EXPECT_EQ(0, allocator.GetNumberOfAllocations());
    EXPECT_EQ(0u, allocator.GetOverheadSize());
}

// A thread makes enough blocks in its heap's shard to own the shard's lock;
// other threads then free its blocks (taking the lock from it) while it goes
// on making and freeing blocks and another thread reads the counters.
TEST(DazazDefaultAllocator, BlocksOfAThreadsOwnShardFreedByOtherThreadsStayExact)
{
    DefaultAllocator allocator("owned");
    const int kBlocks = 4 * BiasedSpinMutex::kTakesBeforeBias;
    std::vector<UInt8*> blocks;
    for (int i = 0; i < kBlocks; ++i)
    {
        UInt8* block = static_cast<UInt8*>(allocator.Allocate(24 + i % 40, 16));
        block[0] = static_cast<UInt8>(i);
        blocks.push_back(block);
    }
    std::atomic<bool> done{false};
    std::atomic<int> failures{0};
    std::thread reader(
        [&]
        {
            while (!done.load())
                if (allocator.GetNumberOfAllocations() < 0)
                    failures++;
        });
    const int kFreers = 4;
    std::vector<std::thread> freers;
    for (int t = 0; t < kFreers; ++t)
        freers.emplace_back(
            [&, t]
            {
                for (int i = t; i < kBlocks; i += kFreers)
                {
                    if (!allocator.Contains(blocks[i]) || blocks[i][0] != static_cast<UInt8>(i))
                        failures++;
                    if (!allocator.TryDeallocate(blocks[i]))
                        failures++;
                    if (i % 64 == t)
                        std::this_thread::yield();
                }
            });
    // Meanwhile the owner works in the same shard.
    size_t ownBytes = 0;
    std::vector<UInt8*> own;
    for (int round = 0; round < 20000; ++round)
    {
        UInt8* block = static_cast<UInt8*>(allocator.Allocate(32, 16));
        block[0] = 0x5A;
        own.push_back(block);
        ownBytes += 32;
        if (round % 3 == 0)
        {
            UInt8* victim = own.back();
            own.pop_back();
            ownBytes -= 32;
            if (!allocator.TryDeallocate(victim))
                failures++;
        }
    }
    for (std::thread& thread : freers)
        thread.join();
    done = true;
    reader.join();
    EXPECT_EQ(0, failures.load());
    EXPECT_EQ(static_cast<int>(own.size()), allocator.GetNumberOfAllocations());
    EXPECT_EQ(ownBytes, allocator.GetAllocatedMemorySize());
    for (UInt8* block : blocks)
        EXPECT_FALSE(allocator.Contains(block) && block[0] != 0x5A);
    for (UInt8* block : own)
    {
        EXPECT_TRUE(allocator.Contains(block));
        EXPECT_TRUE(allocator.TryDeallocate(block));
    }
    EXPECT_EQ(0, allocator.GetNumberOfAllocations());
    EXPECT_EQ(0u, allocator.GetReservedMemorySize());
    EXPECT_EQ(0u, allocator.GetOverheadSize());
}

// The owner thread frees its blocks hopping from leaf to leaf (each free
// outside the leaf it used last walks the table under its own hold) while a
// thread sweeps the table and reads the counters (keeping the bias), then,
// halfway, while another thread frees a share of the same blocks in bursts
// (ending the bias, which the owner earns again with the next round's
// blocks): every free finds its block, no freed block is found again, and
// the counters come back to zero.
TEST(DazazDefaultAllocator, OwnerFreesAcrossLeavesWhileOthersFreeAndSweepStayExact)
{
    DefaultAllocator allocator("walks");
    const int kRounds = 4;
    const size_t kBlocks = 3 * BiasedSpinMutex::kTakesBeforeBias;
    std::atomic<bool> done{false};
    std::atomic<int> failures{0};
    std::atomic<int> readFailures{0};
    std::thread reader(
        [&]
        {
            while (!done.load())
            {
                if (allocator.GetNumberOfAllocations() < 0)
                    readFailures++;
                allocator.FrameMaintenance(false);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    // The other thread's share of each round, handed over when the owner has
    // freed half of its own.
    std::vector<UInt8*> shared[kRounds];
    std::atomic<int> roundsHanded{0};
    std::atomic<int> roundsFreed{0};
    std::thread freer(
        [&]
        {
            for (int round = 0; round < kRounds; ++round)
            {
                while (roundsHanded.load() <= round)
                    std::this_thread::yield();
                size_t i = 0;
                for (UInt8* block : shared[round])
                {
                    if (!allocator.Contains(block) || block[0] != 0xC3 || !allocator.TryDeallocate(block))
                        failures++;
                    if (++i % 64 == 0)
                        std::this_thread::sleep_for(std::chrono::microseconds(500));
                }
                roundsFreed++;
            }
        });
    size_t stride = 97;
    for (int round = 0; round < kRounds; ++round)
    {
        // The round's blocks, made in a run of this thread's own, earn the
        // bias again.
        while (roundsFreed.load() < round)
            std::this_thread::yield();
        std::vector<UInt8*> own;
        for (size_t i = 0; i < kBlocks; ++i)
        {
            UInt8* block = static_cast<UInt8*>(allocator.Allocate(200 + i % 50, 16));
            ASSERT_NE(nullptr, block);
            block[0] = 0xC3;
            (i % 4 == 3 ? shared[round] : own).push_back(block);
        }
        while (std::gcd(stride, own.size()) != 1)
            stride += 2;
        for (size_t step = 0; step < own.size(); ++step)
        {
            if (step == own.size() / 2)
                roundsHanded++;
            UInt8* block = own[(step * stride) % own.size()];
            if (!allocator.TryDeallocate(block))
                failures++;
            // Freed once: a second free finds nothing and changes nothing.
            if (step % 512 == 0 && allocator.TryDeallocate(block))
                failures++;
        }
    }
    while (roundsFreed.load() < kRounds)
        std::this_thread::yield();
    freer.join();
    done = true;
    reader.join();
    EXPECT_EQ(0, failures.load());
    EXPECT_EQ(0, readFailures.load());
    EXPECT_EQ(0, allocator.GetNumberOfAllocations());
    EXPECT_EQ(0u, allocator.GetAllocatedMemorySize());
    EXPECT_EQ(0u, allocator.GetOverheadSize());
    EXPECT_EQ(0, allocator.GetTableNodeCount());
}

TEST(DazazDefaultAllocator, CountersSumEveryThreadsBlocksExactly)
{
    // Threads allocate in spans of their own (shards apart) while another
    // thread reads the sums; once they stop, the sums are exact.
    DefaultAllocator allocator("sums");
    const int kThreads = 4;
    const int kBlocks = 700;
    std::vector<std::vector<void*>> blocks(kThreads);
    std::atomic<bool> done{false};
    std::thread reader(
        [&]
        {
            while (!done.load())
                allocator.FrameMaintenance(false);
        });
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < kBlocks; ++i)
                    blocks[t].push_back(allocator.Allocate(16 + (i * 7 + t) % 300, 16));
            });
    for (std::thread& thread : threads)
        thread.join();
    done = true;
    reader.join();

    size_t bytes = 0;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kBlocks; ++i)
            bytes += 16 + (i * 7 + t) % 300;
    const size_t live = static_cast<size_t>(kThreads) * kBlocks;
    EXPECT_EQ(static_cast<int>(live), allocator.GetNumberOfAllocations());
    EXPECT_EQ(bytes, allocator.GetAllocatedMemorySize());
    EXPECT_EQ(bytes + live * DefaultAllocator::kBlockOverhead, allocator.GetReservedMemorySize());
    EXPECT_GT(allocator.GetOverheadSize(), live * DefaultAllocator::kBlockOverhead);
    EXPECT_GE(allocator.GetPeakAllocatedMemorySize(), bytes);
    for (const std::vector<void*>& own : blocks)
        for (void* block : own)
            allocator.Deallocate(block);
    EXPECT_EQ(0u, allocator.GetReservedMemorySize());
    EXPECT_EQ(0u, allocator.GetOverheadSize());
}

TEST(DazazDefaultAllocator, CountersReadWhileThreadsBuildAndEmptySpansStayExact)
{
    // Large blocks are mapped one by one, so most of them open a span of the
    // table of their own while other threads read the counters and free.
    DefaultAllocator allocator("spans");
    std::atomic<bool> done{false};
    std::atomic<int> failures{0};
    std::atomic<int> readFailures{0};
    std::thread reader(
        [&]
        {
            while (!done.load())
            {
                // Each read sums every shard at one moment; the peak covers
                // what an earlier read saw.
                size_t bytes = allocator.GetAllocatedMemorySize();
                if (allocator.GetNumberOfAllocations() < 0 || allocator.GetPeakAllocatedMemorySize() < bytes)
                    readFailures++;
                allocator.FrameMaintenance(false);
            }
        });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int round = 0; round < 40; ++round)
                {
                    std::vector<UInt8*> blocks;
                    for (int i = 0; i < 12; ++i)
                    {
                        size_t size = (i % 3 == 0) ? 300000 + 4096 * i : 48;
                        UInt8* block = static_cast<UInt8*>(allocator.Allocate(size, 16));
                        block[0] = static_cast<UInt8>(t);
                        blocks.push_back(block);
                    }
                    for (UInt8* block : blocks)
                        if (!allocator.Contains(block) || block[0] != t)
                            failures++;
                    for (UInt8* block : blocks)
                        allocator.Deallocate(block);
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    done = true;
    reader.join();
    EXPECT_EQ(0, failures.load());
    EXPECT_EQ(0, readFailures.load());
    EXPECT_EQ(0, allocator.GetNumberOfAllocations());
    EXPECT_EQ(0u, allocator.GetAllocatedMemorySize());
    EXPECT_EQ(0u, allocator.GetReservedMemorySize());
    EXPECT_EQ(0u, allocator.GetOverheadSize());
    EXPECT_EQ(0, allocator.GetTableNodeCount());
    EXPECT_EQ(0, allocator.GetRegionCount());
}

namespace
{
// Serves each thread's requests in turn from every one of a set of fixed
// mappings (several 32 MiB spans in each of several 4 GiB regions), each
// thread starting at another one, so that threads open the same spans and
// regions at the same time.
struct SpanLowLevelAllocator
{
    static constexpr size_t kWindowBytes = 256u << 10;
    struct Window
    {
        UInt8* base;
        std::atomic<size_t> used;
    };
    static std::vector<Window*> windows;
    static thread_local size_t turn;

    static bool MapWindows(const std::vector<uintptr_t>& addresses)
    {
        for (uintptr_t address : addresses)
        {
            void* mapping = mmap(reinterpret_cast<void*>(address), kWindowBytes, PROT_READ | PROT_WRITE,
                                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
            if (mapping == MAP_FAILED || mapping != reinterpret_cast<void*>(address))
            {
                if (mapping != MAP_FAILED)
                    munmap(mapping, kWindowBytes);
                return false;
            }
            windows.push_back(new Window{static_cast<UInt8*>(mapping), {0}});
        }
        return true;
    }
    static void UnmapWindows()
    {
        for (Window* window : windows)
        {
            munmap(window->base, kWindowBytes);
            delete window;
        }
        windows.clear();
    }
    static void* Malloc(size_t size)
    {
        Window& window = *windows[turn++ % windows.size()];
        size = (size + 15) & ~size_t(15);
        size_t at = window.used.fetch_add(size);
        return at + size <= kWindowBytes ? window.base + at : nullptr;
    }
    static void* Realloc(void*, size_t size) { return Malloc(size); }
    static void Free(void*) {}
    // The allocator names each block by its key size too.
    static void* Malloc(size_t size, size_t) { return Malloc(size); }
    static void* Realloc(void* pointer, size_t, size_t size, size_t) { return Realloc(pointer, size); }
    static void Free(void* pointer, size_t) { Free(pointer); }
};
std::vector<SpanLowLevelAllocator::Window*> SpanLowLevelAllocator::windows;
thread_local size_t SpanLowLevelAllocator::turn = 0;

template <int Shift> size_t DistinctAbove(const std::vector<void*>& blocks)
{
    std::vector<uintptr_t> keys;
    for (void* block : blocks)
        keys.push_back(reinterpret_cast<uintptr_t>(block) >> Shift);
    std::sort(keys.begin(), keys.end());
    return static_cast<size_t>(std::unique(keys.begin(), keys.end()) - keys.begin());
}
} // namespace

TEST(DazazDefaultAllocator, ThreadsOpeningSpansAndRegionsTogetherBuildEachNodeOnce)
{
    // Seven regions (past the five kept inline, so the region table grows
    // meanwhile) of four spans each; two spans of a region share a shard.
    const int kRegions = 7;
    const int kSpans = 4;
    std::vector<uintptr_t> addresses;
    for (uintptr_t region = 0; region < kRegions; ++region)
        for (uintptr_t span = 0; span < kSpans; ++span)
            addresses.push_back((uintptr_t(0x3C40) + region * 7) << 32 | (0x20000000u + span * (32u << 20)));
    if (!SpanLowLevelAllocator::MapWindows(addresses))
    {
        SpanLowLevelAllocator::UnmapWindows();
        GTEST_SKIP() << "the fixed test addresses are taken";
    }
    {
        DazazDefaultAllocator<SpanLowLevelAllocator> allocator("spans");
        const int kThreads = 8;
        // Enough blocks for a thread to earn the bias of the shards it uses.
        const int kBlocks = 5000;
        std::vector<std::vector<void*>> blocks(kThreads);
        std::atomic<int> ready{0};
        std::atomic<bool> done{false};
        std::atomic<int> failures{0};
        std::thread reader(
            [&]
            {
                while (!done.load())
                {
                    allocator.FrameMaintenance(false);
                    if (allocator.GetRegionCount() > kRegions)
                        failures++;
                }
            });
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back(
                [&, t]
                {
                    SpanLowLevelAllocator::turn = static_cast<size_t>(t) * 3;
                    ready++;
                    while (ready.load() < kThreads)
                        CpuYield();
                    for (int i = 0; i < kBlocks; ++i)
                    {
                        UInt8* block = static_cast<UInt8*>(allocator.Allocate(40, 16));
                        if (block == nullptr)
                        {
                            failures++;
                            continue;
                        }
                        block[0] = static_cast<UInt8>(t);
                        blocks[t].push_back(block);
                        // A block just made and one of the first ones, in
                        // another span, are both known.
                        if (!allocator.Contains(block) || !allocator.Contains(blocks[t][i / 2]))
                            failures++;
                    }
                });
        for (std::thread& thread : threads)
            thread.join();
        done = true;
        reader.join();
        EXPECT_EQ(0, failures.load());

        std::vector<void*> all;
        for (const std::vector<void*>& own : blocks)
            all.insert(all.end(), own.begin(), own.end());
        ASSERT_EQ(static_cast<size_t>(kThreads) * kBlocks, all.size());
        EXPECT_EQ(static_cast<int>(all.size()), allocator.GetNumberOfAllocations());
        EXPECT_EQ(all.size() * 40, allocator.GetAllocatedMemorySize());
        EXPECT_EQ(kRegions, allocator.GetRegionCount());
        // One root per region, one node per span, third-level node and leaf
        // in use: a node built twice by racing threads would count here.
        const size_t nodes =
            DistinctAbove<32>(all) + DistinctAbove<25>(all) + DistinctAbove<18>(all) + DistinctAbove<13>(all);
        EXPECT_EQ(static_cast<int>(nodes), allocator.GetTableNodeCount());
        for (void* block : all)
            EXPECT_TRUE(allocator.Contains(block)) << block;

        // Freed by other threads than their makers, every node goes.
        threads.clear();
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back(
                [&, t]
                {
                    for (void* block : blocks[(t + 1) % kThreads])
                        if (!allocator.TryDeallocate(block))
                            failures++;
                });
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(0, failures.load());
        EXPECT_EQ(0, allocator.GetNumberOfAllocations());
        EXPECT_EQ(0u, allocator.GetReservedMemorySize());
        EXPECT_EQ(0, allocator.GetTableNodeCount());
        EXPECT_EQ(0, allocator.GetRegionCount());
        for (void* block : all)
            EXPECT_FALSE(allocator.Contains(block)) << block;
    }
    SpanLowLevelAllocator::UnmapWindows();
}
