/*
 * Tests the tlsf allocator through its public functions on pools that each test owns. Most tests
 * create a pool, allocate, resize or release, then compare the physical block list from Walk with
 * exact sizes and ask tlsf_verify for 0. The expected numbers follow from the layout: the first
 * payload lies 6544 bytes into the pool, and neighbouring payloads are 8 bytes further apart than
 * the block size. Two tests use random sizes from fixed seeds, so that the same numbers are drawn
 * on each run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Runtime/core/memory/tlsf.h"

namespace
{
struct WalkedBlock
{
    uintptr_t pointer;
    size_t size;
    int used;
};

// Matches the walker signature; user carries the vector that Walk passes in, so blocks arrive in
// address order.
void CollectBlock(void* pointer, size_t size, int used, void* user)
{
    static_cast<std::vector<WalkedBlock>*>(user)->push_back(
        WalkedBlock{reinterpret_cast<uintptr_t>(pointer), size, used});
}

std::vector<WalkedBlock> Walk(tlsf_t tlsf)
{
    std::vector<WalkedBlock> blocks;
    tlsf_walk_blocks(tlsf, &CollectBlock, &blocks);
    return blocks;
}

// Pool memory with a chosen offset from a 64-byte boundary.
class PoolMemory
{
public:
    // The pool starts on a 4096-byte boundary (plus the offset), so the
    // block layout the tests expect does not depend on where the heap put
    // the storage.
    explicit PoolMemory(size_t size, size_t offsetFrom64 = 0) : m_Storage(size + 4096 + 128)
    {
        // Rounding up skips at most 4095 bytes, and the 4096 + 128 spare bytes cover that plus an
        // offset of up to 128. The pool lies inside m_Storage and ends with this object.
        uintptr_t base = (reinterpret_cast<uintptr_t>(m_Storage.data()) + 4095) & ~uintptr_t(4095);
        m_Memory = reinterpret_cast<void*>(base + offsetFrom64);
        m_Size = size;
    }
    void* Memory() const { return m_Memory; }
    size_t Size() const { return m_Size; }

private:
    std::vector<unsigned char> m_Storage;
    void* m_Memory;
    size_t m_Size;
};
} // namespace

TEST(Tlsf, PoolSizeLimits)
{
    // One byte below the limit: 6575 - 6552 leaves 23 bytes, which round down to 16, less than the
    // smallest block of 24.
    PoolMemory small(6575);
    testing::internal::CaptureStdout();
    EXPECT_EQ(nullptr, tlsf_create(small.Memory(), 6575));
    EXPECT_EQ("tlsf_create: Pool size must be at least 6576 bytes.\n", testing::internal::GetCapturedStdout());

    PoolMemory smallest(6576);
    // Exactly one block of 24 bytes fits, and the handle returned is the pool address itself.
    tlsf_t tlsf = tlsf_create(smallest.Memory(), 6576);
    ASSERT_EQ(smallest.Memory(), tlsf);
    std::vector<WalkedBlock> blocks = Walk(tlsf);
    ASSERT_EQ(1u, blocks.size());
    EXPECT_EQ(24u, blocks[0].size);
    EXPECT_EQ(0, blocks[0].used);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(smallest.Memory()) + 6544, blocks[0].pointer);
    EXPECT_EQ(0, tlsf_verify(tlsf));
}

TEST(Tlsf, RequestsAreRoundedToEightWithATwentyFourByteMinimum)
{
    PoolMemory memory(65536);
    tlsf_t tlsf = tlsf_create(memory.Memory(), memory.Size());
    for (size_t size = 1; size <= 24; ++size)
    {
        void* block = tlsf_alloc_aligned(tlsf, 8, size);
        // The release at the end of each pass restores the single free block, so each size starts
        // from the same pool.
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(24u, tlsf_usable_size(block)) << size;
        tlsf_release(tlsf, block);
    }
    void* block = tlsf_alloc_aligned(tlsf, 8, 25);
    EXPECT_EQ(32u, tlsf_usable_size(block));
    EXPECT_EQ(nullptr, tlsf_alloc_aligned(tlsf, 8, 0));
    // 2^32 is the first size refused outright, whatever the pool holds; null has a usable size of
    // 0.
    EXPECT_EQ(nullptr, tlsf_alloc_aligned(tlsf, 8, size_t(1) << 32));
    EXPECT_EQ(0u, tlsf_usable_size(nullptr));
    EXPECT_EQ(0, tlsf_verify(tlsf));
}

TEST(Tlsf, ABlockIsSplitOnlyWhenTheRestCanFormABlock)
{
    // A pool whose only block is exactly S bytes.
    const size_t request = 64;
    for (size_t extra : {31u, 32u})
    {
        // The extras give blocks of 88 and 96 bytes (95 rounds down to 88). A split of 64 needs 64
        // + 8 for the header + 24 for the smallest rest = 96, so only the second is cut, leaving a
        // block of 24.
        size_t blockSize = request + extra;
        blockSize &= ~size_t(7);
        PoolMemory memory(kTlsfPoolOverhead + blockSize);
        tlsf_t tlsf = tlsf_create(memory.Memory(), memory.Size());
        ASSERT_NE(nullptr, tlsf);
        ASSERT_EQ(blockSize, Walk(tlsf)[0].size);
        // The search rounds requests of 32 bytes and more up to the next list;
        // ask for a size that maps to the block's own list.
        void* block = tlsf_alloc_aligned(tlsf, 8, request);
        ASSERT_NE(nullptr, block) << extra;
        std::vector<WalkedBlock> blocks = Walk(tlsf);
        if (blockSize - request >= 32)
        {
            EXPECT_EQ(request, tlsf_usable_size(block));
            ASSERT_EQ(2u, blocks.size());
            EXPECT_EQ(blockSize - request - 8, blocks[1].size);
            EXPECT_EQ(0, blocks[1].used);
        }
        else
        {
            EXPECT_EQ(blockSize, tlsf_usable_size(block));
            EXPECT_EQ(1u, blocks.size());
        }
        EXPECT_EQ(0, tlsf_verify(tlsf));
    }
}

TEST(Tlsf, AlignedAllocationCutsAFreeLeadingBlock)
{
    // The first payload sits 8 bytes past a 64-byte boundary.
    size_t offset = (8 + 64 - 6544 % 64) % 64;
    // 6544 % 64 is 16, so the offset is 56, and 56 + 16 = 72 puts the first payload 8 past a
    // boundary.
    PoolMemory memory(65536, offset);
    tlsf_t tlsf = tlsf_create(memory.Memory(), memory.Size());
    uintptr_t firstPayload = reinterpret_cast<uintptr_t>(memory.Memory()) + 6544;
    ASSERT_EQ(8u, firstPayload % 64);

    void* block = tlsf_alloc_aligned(tlsf, 64, 100);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % 64);
    // The next 64-byte boundary is 56 bytes on. That gap becomes a block of its own, 8 bytes of it
    // for a header, which leaves the 48 checked below.
    EXPECT_EQ(firstPayload + 56, reinterpret_cast<uintptr_t>(block));
    std::vector<WalkedBlock> blocks = Walk(tlsf);
    ASSERT_GE(blocks.size(), 2u);
    EXPECT_EQ(0, blocks[0].used);
    EXPECT_EQ(48u, blocks[0].size);
    EXPECT_EQ(1, blocks[1].used);
    EXPECT_EQ(0, tlsf_verify(tlsf));

    // Alignment 8 or less never cuts a leading block.
    PoolMemory plain(65536, offset);
    tlsf_t other = tlsf_create(plain.Memory(), plain.Size());
    void* first = tlsf_alloc_aligned(other, 8, 100);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(plain.Memory()) + 6544, reinterpret_cast<uintptr_t>(first));
    EXPECT_EQ(1, Walk(other)[0].used);
}

TEST(Tlsf, ReleasingInAnyOrderCoalescesBackToOneFreeBlock)
{
    PoolMemory memory(1 << 20);
    tlsf_t tlsf = tlsf_create(memory.Memory(), memory.Size());
    // The size of the untouched pool's only block; each round must come back to it exactly, so no
    // header byte may be lost in merging.
    const size_t whole = Walk(tlsf)[0].size;
    std::mt19937 random(1234);
    for (int round = 0; round < 20; ++round)
    {
        std::vector<void*> blocks;
        for (int i = 0; i < 200; ++i)
        {
            size_t alignment = size_t(8) << (random() % 4);
            // Alignments are 8, 16, 32 or 64. 200 blocks of up to 3000 bytes are about 600,000
            // bytes, which leaves ample room in the 1 MiB pool for headers and gaps.
            void* block = tlsf_alloc_aligned(tlsf, alignment, 1 + random() % 3000);
            ASSERT_NE(nullptr, block);
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % alignment);
            blocks.push_back(block);
        }
        // Shuffled releases meet used and free neighbours on both sides, so merging backward,
        // forward and both ways all get used.
        std::shuffle(blocks.begin(), blocks.end(), random);
        for (void* block : blocks)
            tlsf_release(tlsf, block);
        ASSERT_EQ(0, tlsf_verify(tlsf));
        std::vector<WalkedBlock> walked = Walk(tlsf);
        ASSERT_EQ(1u, walked.size());
        EXPECT_EQ(whole, walked[0].size);
        EXPECT_EQ(0, walked[0].used);
    }
    testing::internal::CaptureStdout();
    // A null walker selects the printing one. It shows the payload, the size in hex and the header
    // address, 16 bytes below the payload.
    tlsf_walk_blocks(tlsf, nullptr, nullptr);
    std::string printed = testing::internal::GetCapturedStdout();
    char expected[128];
    void* payload = static_cast<char*>(memory.Memory()) + 6544;
    snprintf(expected, sizeof(expected), "\t%p free size: %x (%p)\n", payload, static_cast<unsigned>(whole),
             static_cast<void*>(static_cast<char*>(payload) - 16));
    EXPECT_EQ(expected, printed);
}

TEST(Tlsf, ReallocationShrinksGrowsInPlaceOrMoves)
{
    PoolMemory memory(65536);
    tlsf_t tlsf = tlsf_create(memory.Memory(), memory.Size());
    char* a = static_cast<char*>(tlsf_alloc_aligned(tlsf, 8, 256));
    char* b = static_cast<char*>(tlsf_alloc_aligned(tlsf, 8, 256));
    ASSERT_EQ(a + 256 + 8, b);
    for (int i = 0; i < 256; ++i)
        a[i] = static_cast<char>(i);

    // Shrinking keeps the address and frees a tail of 32 bytes or more.
    EXPECT_EQ(a, tlsf_realloc_aligned(tlsf, a, 8, 200));
    EXPECT_EQ(200u, tlsf_usable_size(a));
    std::vector<WalkedBlock> blocks = Walk(tlsf);
    EXPECT_EQ(0, blocks[1].used);
    // 256 - 200 - 8 for the new header = 48.
    EXPECT_EQ(48u, blocks[1].size);
    // A tail below 32 bytes stays with the block.
    EXPECT_EQ(a, tlsf_realloc_aligned(tlsf, a, 8, 180));
    // 180 rounds up to 184, and the 16 bytes left over cannot form a block.
    EXPECT_EQ(200u, tlsf_usable_size(a));

    // Growing into the free block behind b keeps b's address.
    EXPECT_EQ(b, tlsf_realloc_aligned(tlsf, b, 8, 4000));
    EXPECT_GE(tlsf_usable_size(b), 4000u);

    // Growing a when its successor is used moves and copies.
    EXPECT_EQ(a, tlsf_realloc_aligned(tlsf, a, 8, 240));
    // The call above took back the 48-byte tail (200 + 48 + 8 = 256), so b, still used, now
    // follows a directly and a cannot grow in place.
    char* moved = static_cast<char*>(tlsf_realloc_aligned(tlsf, a, 8, 1000));
    ASSERT_NE(nullptr, moved);
    EXPECT_NE(a, moved);
    // Only 200 bytes are compared: the free tail kept its size word and list links in the bytes
    // after them, so those lost their pattern.
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(static_cast<char>(i), moved[i]);

    // An alignment the block does not meet moves it even though it fits.
    uintptr_t address = reinterpret_cast<uintptr_t>(moved);
    size_t alignment = 64;
    // Doubles until the address is not a multiple, so the next call must move the block even
    // though 16 bytes would fit where it is.
    while (address % alignment == 0)
        alignment *= 2;
    char* realigned = static_cast<char*>(tlsf_realloc_aligned(tlsf, moved, alignment, 16));
    ASSERT_NE(nullptr, realigned);
    EXPECT_NE(moved, realigned);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(realigned) % alignment);

    // Too large: null, and the block is untouched.
    EXPECT_EQ(nullptr, tlsf_realloc_aligned(tlsf, realigned, 8, size_t(1) << 32));
    // Unlike 2^32, this size passes the limit check and fails because the pool has only 64 KiB.
    EXPECT_EQ(nullptr, tlsf_realloc_aligned(tlsf, realigned, 8, 1 << 20));
    // Byte 0 of the pattern, carried through both moves and still readable after the two failed
    // calls.
    EXPECT_EQ(0, realigned[0]);
    // Size 0 frees.
    EXPECT_EQ(nullptr, tlsf_realloc_aligned(tlsf, realigned, 8, 0));
    tlsf_release(tlsf, b);
    EXPECT_EQ(0, tlsf_verify(tlsf));
    EXPECT_EQ(1u, Walk(tlsf).size());
}

TEST(Tlsf, VerifyCountsDamage)
{
    PoolMemory memory(65536);
    tlsf_t tlsf = tlsf_create(memory.Memory(), memory.Size());
    void* a = tlsf_alloc_aligned(tlsf, 8, 64);
    void* b = tlsf_alloc_aligned(tlsf, 8, 64);
    tlsf_release(tlsf, a);
    ASSERT_EQ(0, tlsf_verify(tlsf));
    // Mark the used block b as free without listing it.
    size_t* sizeWord = reinterpret_cast<size_t*>(static_cast<char*>(b) - 8);
    *sizeWord |= 1;
    // Two checks trip: listed block a now has a free neighbour, and the block after b does not
    // record a free predecessor. Clearing the bit restores the pool, as nothing else was touched.
    EXPECT_LT(tlsf_verify(tlsf), 0);
    *sizeWord &= ~size_t(1);
    EXPECT_EQ(0, tlsf_verify(tlsf));
}

TEST(Tlsf, RandomOperationsKeepContentsAndInvariants)
{
    PoolMemory memory(1 << 18);
    tlsf_t tlsf = tlsf_create(memory.Memory(), memory.Size());
    // One block in use, with the byte value that fills all of its requested size.
    struct Live
    {
        unsigned char* pointer;
        size_t size;
        unsigned char fill;
    };
    std::vector<Live> live;
    std::mt19937 random(99);
    for (int step = 0; step < 20000; ++step)
    {
        int action = random() % 3;
        if (action == 0 || live.empty())
        {
            size_t size = 1 + random() % 2000;
            size_t alignment = size_t(8) << (random() % 5);
            unsigned char* block = static_cast<unsigned char*>(tlsf_alloc_aligned(tlsf, alignment, size));
            // A full pool is a normal outcome here, and the step is just skipped.
            if (block == nullptr)
                continue;
            ASSERT_EQ(0u, reinterpret_cast<uintptr_t>(block) % alignment);
            unsigned char fill = static_cast<unsigned char>(random());
            memset(block, fill, size);
            live.push_back(Live{block, size, fill});
        }
        else
        {
            size_t index = random() % live.size();
            Live& entry = live[index];
            // Checked before each release or resize, so a write by the allocator or another block
            // into this payload shows up.
            for (size_t i = 0; i < entry.size; ++i)
                ASSERT_EQ(entry.fill, entry.pointer[i]);
            if (action == 1)
            {
                tlsf_release(tlsf, entry.pointer);
                live.erase(live.begin() + index);
            }
            else
            {
                size_t size = 1 + random() % 3000;
                unsigned char* block = static_cast<unsigned char*>(tlsf_realloc_aligned(tlsf, entry.pointer, 8, size));
                // A failed resize leaves the old block in place, so the entry stays valid with its
                // old pointer and size.
                if (block == nullptr)
                    continue;
                // Refills the whole new size, because bytes past the old size have no known value.
                memset(block, entry.fill, size);
                entry.pointer = block;
                entry.size = size;
            }
        }
        if (step % 1000 == 0)
        {
            ASSERT_EQ(0, tlsf_verify(tlsf));
        }
    }
    for (const Live& entry : live)
        tlsf_release(tlsf, entry.pointer);
    EXPECT_EQ(0, tlsf_verify(tlsf));
    EXPECT_EQ(1u, Walk(tlsf).size());
}
