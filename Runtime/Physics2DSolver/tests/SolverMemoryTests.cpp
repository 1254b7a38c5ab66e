/*
 * Checks the solver's two allocators, its timer, its small matrix solvers and its starting
 * settings against values worked out by hand. The allocator tests build a fresh allocator, so
 * counts of chunks, bytes and entries start at zero and then accumulate from one statement to the
 * next; inserting or reordering a request shifts the later expectations. Which route served a
 * request is read indirectly, from whether such a counter moved.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/Physics2DSolver/b2BlockAllocator.h"
#include "Runtime/Physics2DSolver/b2Math.h"
#include "Runtime/Physics2DSolver/b2StackAllocator.h"
#include "Runtime/Physics2DSolver/b2Timer.h"
#include "tests/support/LogCapture.h"

namespace solver_memory_tests
{

// Requests are rounded up to a fixed set of block sizes, so 17 takes a 32-byte block and 321 a
// 384-byte one. The result 0 covers two cases that have no block: a request of 0, and one above
// 640.
TEST(SolverBlockAllocator, RequestSizesMapToBlockSizesAndTheHeap)
{
    struct Case
    {
        int32 request;
        int32 block;
    };
    const Case cases[] = {{1, 16}, {16, 16}, {17, 32}, {96, 96}, {97, 128}, {321, 384}, {640, 640}, {641, 0}, {0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(b2BlockAllocator::GetBlockSize(c.request), c.block) << c.request;

    b2BlockAllocator allocator;
    EXPECT_EQ(allocator.Allocate(0), nullptr);
    // Mirrors the null handed out for size 0 above: giving that pair back has to be accepted.
    allocator.Free(nullptr, 0);

    // Two 17-byte requests are neighbouring 32-byte blocks of one chunk.
    char* a = static_cast<char*>(allocator.Allocate(17));
    char* b = static_cast<char*>(allocator.Allocate(17));
    EXPECT_EQ(b - a, 32);
    EXPECT_EQ(allocator.GetChunkCount(), 1);

    // The chunk count shows the route taken. The first 640-byte request needs a chunk of its own,
    // because the chunk already open is cut into 32-byte blocks.
    void* big = allocator.Allocate(641);
    EXPECT_EQ(allocator.GetChunkCount(), 1) << "641 bytes come from the heap";
    void* largest = allocator.Allocate(640);
    EXPECT_EQ(allocator.GetChunkCount(), 2) << "640 bytes come from the lists";
    // The size given here must match the request, since it decides whether the pointer goes back
    // to the heap or to a list.
    allocator.Free(big, 641);
    allocator.Free(largest, 640);

    // A freed block is the next one handed out for its size.
    allocator.Free(b, 17);
    // 17 and 30 both round up to 32, so they share one free list, and the block freed last is at
    // its head.
    EXPECT_EQ(allocator.Allocate(30), b);
}

TEST(SolverBlockAllocator, TwentySixthLargestBlockOpensSecondChunk)
{
    b2BlockAllocator allocator;
    // 25 blocks use 16000 of a chunk's 16384 bytes. The 384 left over cannot hold another 640, so
    // request 26 has to open a new chunk.
    for (int i = 0; i < 25; ++i)
        allocator.Allocate(640);
    EXPECT_EQ(allocator.GetChunkCount(), 1);
    allocator.Allocate(640);
    EXPECT_EQ(allocator.GetChunkCount(), 2);
}

TEST(SolverBlockAllocator, ChunkArrayGrowsBy128AndKeepsEarlierChunks)
{
    b2BlockAllocator allocator;
    // 16384 / 640 = 25 blocks a chunk: every 25th request opens a chunk.
    std::vector<int32*> firstBlocks;
    // 128 rounds of 25 requests fill 128 chunks exactly and use up the chunk array's space, so the
    // next request forces it to grow. The tag chunk * 100 + i is unique because i stays below 100.
    for (int chunk = 0; chunk < 128; ++chunk)
    {
        for (int i = 0; i < 25; ++i)
        {
            int32* p = static_cast<int32*>(allocator.Allocate(640));
            *p = chunk * 100 + i;
            if (i == 0)
                firstBlocks.push_back(p);
        }
    }
    EXPECT_EQ(allocator.GetChunkCount(), 128);
    EXPECT_EQ(allocator.GetChunkSpace(), 128);
    allocator.Allocate(640);
    EXPECT_EQ(allocator.GetChunkCount(), 129);
    EXPECT_EQ(allocator.GetChunkSpace(), 256);
    // These pointers were taken before the array grew. Finding the old tags through them shows
    // that growth moves the array of chunks but not the blocks.
    for (int chunk = 0; chunk < 128; ++chunk)
        ASSERT_EQ(*firstBlocks[chunk], chunk * 100);
}

TEST(SolverStackAllocator, FullBufferThenHeapFallback)
{
    auto stack = std::make_unique<b2StackAllocator>();
    // Takes the entire buffer, so the following byte cannot fit. The index counts buffer bytes
    // only, while the allocation total counts heap bytes as well.
    void* whole = stack->Allocate(b2_stackSize);
    EXPECT_EQ(stack->GetIndex(), b2_stackSize);
    void* extra = stack->Allocate(1);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(stack->GetIndex(), b2_stackSize) << "one more byte goes to the heap";
    EXPECT_EQ(stack->GetAllocation(), b2_stackSize + 1);
    EXPECT_EQ(stack->GetMaxAllocation(), b2_stackSize + 1);
    // Entries are released in reverse order of allocation, as a stack requires.
    stack->Free(extra);
    stack->Free(whole);
    EXPECT_EQ(stack->GetIndex(), 0);
    EXPECT_EQ(stack->GetAllocation(), 0);
    // The maximum is a high-water mark: frees bring the current total back to 0 but leave this at
    // its peak.
    EXPECT_EQ(stack->GetMaxAllocation(), b2_stackSize + 1);

    // A request too big for the buffer does not stop later small ones using it.
    void* heap = stack->Allocate(b2_stackSize + 8);
    // The oversized request took an entry but no buffer bytes, so this one starts at offset 0 and
    // moves the index to 64.
    char* small = static_cast<char*>(stack->Allocate(64));
    EXPECT_EQ(stack->GetIndex(), 64);
    stack->Free(small);
    stack->Free(heap);
    EXPECT_EQ(stack->GetEntryCount(), 0);
}

TEST(SolverStackAllocator, EntryLimitIsRefusedInsteadOfOverrun)
{
    auto stack = std::make_unique<b2StackAllocator>();
    for (int i = 0; i < b2_maxStackEntries; ++i)
        ASSERT_NE(stack->Allocate(4), nullptr);
    LogCapture log;
    EXPECT_EQ(stack->Allocate(4), nullptr);
    EXPECT_EQ(stack->GetEntryCount(), b2_maxStackEntries);
    // Null is passed in place of the real pointers, yet the count still falls to 0: a Free pops
    // the top entry whatever pointer it is given.
    for (int i = 0; i < b2_maxStackEntries; ++i)
        stack->Free(nullptr);
    // One Free more than there are entries. The count must stay at 0 and not drop below it.
    stack->Free(nullptr);
    EXPECT_EQ(stack->GetEntryCount(), 0);
    EXPECT_EQ(stack->GetIndex(), 0);
}

// The arguments are start seconds and microseconds, then end seconds and microseconds. Here that
// is 1 * 1000 ms plus (100000 - 900000) / 1000 = -800 ms, giving 200; the microsecond difference
// has to be allowed to go negative.
TEST(SolverTimer, ElapsedAcrossASecondBoundary)
{
    // Started at 1.9 s, read at 2.1 s.
    EXPECT_NEAR(b2Timer::Elapsed(1, 900000, 2, 100000), 200.0f, 0.01f);
    b2Timer timer;
    float32 ms = timer.GetMilliseconds();
    EXPECT_GE(ms, 0.0f);
    EXPECT_LT(ms, 60000.0f);
}

TEST(SolverMatrices, SolvesAndSingularMatrices)
{
    // The constructor takes columns. With a diagonal matrix each unknown is one division, and
    // Solve22 looks at the upper-left 2x2 part only: 2 / 2 = 1 and 8 / 4 = 2.
    b2Mat33 m(b2Vec3(2, 0, 0), b2Vec3(0, 4, 0), b2Vec3(0, 0, 8));
    b2Vec3 x = m.Solve33(b2Vec3(2, 4, 8));
    EXPECT_FLOAT_EQ(x.x, 1.0f);
    EXPECT_FLOAT_EQ(x.y, 1.0f);
    EXPECT_FLOAT_EQ(x.z, 1.0f);
    b2Vec2 y = m.Solve22(b2Vec2(2, 8));
    EXPECT_FLOAT_EQ(y.x, 1.0f);
    EXPECT_FLOAT_EQ(y.y, 2.0f);

    // The second column is twice the first, so the 2x2 determinant is 1 * 4 - 2 * 2 = 0. The
    // solvers answer zero in place of dividing by it.
    b2Mat33 singular(b2Vec3(1, 2, 0), b2Vec3(2, 4, 0), b2Vec3(0, 0, 0));
    b2Vec2 s = singular.Solve22(b2Vec2(3, 5));
    EXPECT_EQ(s.x, 0.0f);
    EXPECT_EQ(s.y, 0.0f);
    b2Vec3 s3 = singular.Solve33(b2Vec3(1, 1, 1));
    EXPECT_EQ(s3.x, 0.0f);
    EXPECT_EQ(s3.z, 0.0f);

    b2Mat33 inv;
    // The nines lie outside the 2x2 part, so they would show up in the result if GetInverse22 read
    // them. The determinant is 4 * 2 - 1 * 1 = 7.
    b2Mat33 a(b2Vec3(4, 1, 9), b2Vec3(1, 2, 9), b2Vec3(9, 9, 9));
    a.GetInverse22(&inv);
    // Upper-left inverse of [[4,1],[1,2]] is [[2,-1],[-1,4]]/7; the rest zero.
    EXPECT_FLOAT_EQ(inv.ex.x, 2.0f / 7.0f);
    EXPECT_FLOAT_EQ(inv.ey.x, -1.0f / 7.0f);
    EXPECT_FLOAT_EQ(inv.ey.y, 4.0f / 7.0f);
    EXPECT_EQ(inv.ex.z, 0.0f);
    EXPECT_EQ(inv.ez.x, 0.0f);
    EXPECT_EQ(inv.ez.z, 0.0f);

    // Determinant 2 * (12 - 1) - 1 * 4 = 18, so an inverse exists. It is checked by a round trip:
    // multiplying by the inverse and then by the matrix must return (1, 2, 3).
    b2Mat33 sym(b2Vec3(2, 1, 0), b2Vec3(1, 3, 1), b2Vec3(0, 1, 4));
    sym.GetSymInverse33(&inv);
    b2Vec3 e = b2Mul(sym, b2Mul(inv, b2Vec3(1, 2, 3)));
    EXPECT_NEAR(e.x, 1.0f, 1e-5f);
    EXPECT_NEAR(e.y, 2.0f, 1e-5f);
    EXPECT_NEAR(e.z, 3.0f, 1e-5f);
    // Compared exactly, as mirrored entries of a symmetric inverse must be the same value and not
    // just close.
    EXPECT_EQ(inv.ey.x, inv.ex.y);
    EXPECT_EQ(inv.ez.y, inv.ey.z);
}

TEST(SolverSettings, InitialValues)
{
    EXPECT_FLOAT_EQ(b2_solverSettings.contactOffset, 0.01f);
    EXPECT_FLOAT_EQ(b2_solverSettings.maxRotation, 157.07964f);
    // The square of maxRotation is stored separately, so the two have to be changed together.
    EXPECT_FLOAT_EQ(b2_solverSettings.maxRotationSquared, 24674.012f);
    EXPECT_FLOAT_EQ(b2_solverSettings.angularSleepTolerance, 0.03490659f);
}

} // namespace solver_memory_tests
