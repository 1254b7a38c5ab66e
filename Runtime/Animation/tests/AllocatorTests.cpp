#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/Animation/ossira/memory/Allocator.h"

namespace AllocatorTests
{
using ossira::memory::ChainedAllocator;
using ossira::memory::InPlaceAllocator;

TEST(InPlaceAllocator, RefusedRequestLeavesTheCursor)
{
    alignas(16) UInt8 buffer[100];
    InPlaceAllocator allocator(buffer, sizeof(buffer));
    EXPECT_EQ(buffer, allocator.Allocate(64, 16));
    EXPECT_EQ(nullptr, allocator.Allocate(40, 16));
    EXPECT_EQ(buffer + 64, allocator.GetCursor());
    // A request that wraps the address space is refused too.
    EXPECT_EQ(nullptr, allocator.Allocate(SIZE_MAX - 8, 16));
    allocator.Deallocate(buffer);
    EXPECT_EQ(buffer + 64, allocator.GetCursor());
    EXPECT_EQ(buffer + 64, allocator.Allocate(36, 4));
    EXPECT_EQ(buffer + 100, allocator.GetCursor());
}

TEST(ChainedAllocator, OversizedRequestGetsItsOwnBlockAndTheNextOpensADefaultOne)
{
    ChainedAllocator allocator(4096, kMemAnimation);
    void* big = allocator.Allocate(10000, 16);
    ASSERT_NE(nullptr, big);
    ChainedAllocator::Block* first = allocator.GetFirstBlock();
    EXPECT_EQ(10000u, first->capacity);
    void* small = allocator.Allocate(8, 4);
    ASSERT_NE(nullptr, small);
    ChainedAllocator::Block* second = allocator.GetCurrentBlock();
    EXPECT_NE(first, second);
    EXPECT_EQ(second, first->next);
    EXPECT_EQ(4096u, second->capacity);
    EXPECT_EQ(second->dataStart, small);
}

TEST(ChainedAllocator, ReserveAddsAnExactBlock)
{
    ChainedAllocator allocator(4096, kMemAnimation);
    allocator.Reserve(0);
    EXPECT_EQ(nullptr, allocator.GetFirstBlock());
    ASSERT_NE(nullptr, allocator.Allocate(32, 8));
    allocator.Reserve(100);
    ChainedAllocator::Block* reserved = allocator.GetCurrentBlock();
    EXPECT_NE(allocator.GetFirstBlock(), reserved);
    EXPECT_EQ(100u, reserved->capacity);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(reserved->dataStart) % 16);
    EXPECT_EQ(reserved->dataStart, allocator.Allocate(100, 16));
    allocator.Allocate(8, 4);
    EXPECT_NE(reserved, allocator.GetCurrentBlock());
    EXPECT_EQ(4096u, allocator.GetCurrentBlock()->capacity);
}

TEST(ChainedAllocator, WideAlignmentStaysInsideItsBlock)
{
    ChainedAllocator allocator(256, kMemAnimation);
    for (int i = 0; i < 8; ++i)
    {
        UInt8* p = static_cast<UInt8*>(allocator.Allocate(72, 64));
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % 64);
        ChainedAllocator::Block* block = allocator.GetCurrentBlock();
        EXPECT_GE(p, block->dataStart);
        EXPECT_LE(p + 72, block->dataStart + block->capacity);
    }
}

TEST(ChainedAllocator, DeallocateKeepsAndResetStartsAFreshChain)
{
    ChainedAllocator allocator(4096, kMemAnimation);
    void* p = allocator.Allocate(24, 8);
    UInt8* cursor = allocator.GetCursor();
    allocator.Deallocate(p);
    EXPECT_EQ(cursor, allocator.GetCursor());
    allocator.Reset();
    EXPECT_EQ(nullptr, allocator.GetFirstBlock());
    EXPECT_EQ(nullptr, allocator.GetCurrentBlock());
    EXPECT_EQ(nullptr, allocator.GetCursor());
    ASSERT_NE(nullptr, allocator.Allocate(24, 8));
    EXPECT_EQ(allocator.GetFirstBlock(), allocator.GetCurrentBlock());
    EXPECT_EQ(nullptr, allocator.GetFirstBlock()->next);
}
} // namespace AllocatorTests
