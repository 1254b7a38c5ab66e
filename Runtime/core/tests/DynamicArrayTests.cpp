/*
 * Checks dynamic_array for its growth steps, borrowed buffers, element handling, memory labels and
 * failed allocations. Growth on demand doubles the capacity unless more is needed, whereas reserve
 * takes the exact count. An array may start on a caller's buffer and moves to its own storage once
 * it outgrows it. Arrays of int test block moves, and arrays of core::string test elements that
 * own memory and need proper copying and destruction.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/core/tests/CoreStringTestPrinter.h"
#include "tests/support/LogCapture.h"

namespace
{
TEST(DynamicArray, PushBackDoublesFromOne)
{
    dynamic_array<int> a;
    EXPECT_EQ(a.get_memory_label(), kMemDynamicArray);
    std::vector<size_t> capacities;
    for (int i = 0; i < 9; ++i)
    {
        a.push_back(i);
        capacities.push_back(a.capacity());
    }
    EXPECT_EQ(capacities, (std::vector<size_t>{1, 2, 4, 4, 8, 8, 8, 8, 16}));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(a[i], i);
}

TEST(DynamicArray, ResizeUninitializedExactOrDoubling)
{
    struct Case
    {
        size_t n;
        bool exact;
        size_t capacity;
    };
    // Each case starts with a capacity of 4. Without exact, 5 takes the doubled 8, while 9 exceeds
    // 8 and is taken as it is; with exact, 5 stays 5. A size of 3 fits, so the capacity remains 4.
    // Capacities count elements, not bytes.
    const Case cases[] = {{5, false, 8}, {5, true, 5}, {9, false, 9}, {3, false, 4}, {8, false, 8}};
    for (const Case& c : cases)
    {
        dynamic_array<UInt64> a(kMemUtility);
        a.reserve(4);
        a.resize_uninitialized(c.n, c.exact);
        EXPECT_EQ(a.capacity(), c.capacity) << "n " << c.n << " exact " << c.exact;
        EXPECT_EQ(a.size(), c.n);
    }
}

TEST(DynamicArray, ReserveKeepsElementsAndNeverShrinks)
{
    dynamic_array<UInt8> a;
    for (int i = 0; i < 5; ++i)
        a.push_back(static_cast<UInt8>(i * 3));
    a.reserve(100);
    EXPECT_EQ(a.capacity(), 100u);
    a.reserve(10);
    EXPECT_EQ(a.capacity(), 100u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(a[i], i * 3);
}

TEST(DynamicArray, ExternalBufferIsUsedUntilOutgrownAndNeverFreed)
{
    UInt32 buffer[4] = {7, 8, 0, 0};
    {
        dynamic_array<UInt32> a;
        // Two elements are in use and the buffer has room for four, so the next two pushes write
        // into the caller's memory.
        a.assign_external(buffer, 2, 4);
        EXPECT_FALSE(a.owns_data());
        EXPECT_EQ(a.capacity(), 4u);
        a.push_back(9);
        a.push_back(10);
        EXPECT_EQ(a.data(), buffer) << "fits the caller's buffer";
        EXPECT_EQ(buffer[3], 10u);

        // The fifth element does not fit, so the four existing ones are copied to an own block of
        // 2 * 4 = 8.
        a.push_back(11);
        EXPECT_TRUE(a.owns_data());
        EXPECT_NE(a.data(), buffer);
        EXPECT_EQ(a.capacity(), 8u);
        const UInt32 expected[] = {7, 8, 9, 10, 11};
        ASSERT_EQ(a.size(), 5u);
        EXPECT_EQ(memcmp(a.data(), expected, sizeof(expected)), 0);
    }
    // Runs after the array's destructor. The buffer is a local variable, so an attempt to free it
    // would already have failed.
    EXPECT_EQ(buffer[0], 7u) << "the caller's buffer is left as it was";
}

TEST(DynamicArray, ExternalBufferGrowsByReserve)
{
    UInt64 buffer[2] = {1, 2};
    dynamic_array<UInt64> a;
    a.assign_external(buffer, buffer + 2);
    a.reserve(10);
    EXPECT_TRUE(a.owns_data());
    EXPECT_EQ(a.capacity(), 10u);
    EXPECT_EQ(a[0], 1u);
    EXPECT_EQ(a[1], 2u);
}

TEST(DynamicArray, NonTrivialElementsSurviveGrowthInsertAndErase)
{
    dynamic_array<core::string> a;
    // Twenty characters exceed the inline 15, so each element owns a heap block, and a wrong
    // bitwise copy would show as a double free or damaged text.
    for (int i = 0; i < 20; ++i)
        a.push_back(core::string(std::string(20, static_cast<char>('a' + i)).c_str()));
    a.push_back(a[0]); // an own element while growing
    ASSERT_EQ(a.size(), 21u);
    EXPECT_EQ(a[20], a[0]);

    // Removes indices 1 and 2 ('b' and 'c'), so the element starting with 'd' moves down to index
    // 1 and 21 becomes 19.
    a.erase(a.begin() + 1, a.begin() + 3);
    EXPECT_EQ(a.size(), 19u);
    EXPECT_EQ(a[1][0], 'd');

    core::string inserted("inserted");
    a.insert(a.begin() + 1, inserted);
    EXPECT_EQ(a[1], "inserted");
    EXPECT_EQ(a[2][0], 'd');

    dynamic_array<core::string> copy(a);
    EXPECT_EQ(copy.size(), a.size());
    EXPECT_EQ(copy[1], "inserted");

    dynamic_array<core::string> moved(std::move(copy));
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(moved.size(), a.size());

    moved.resize(2);
    EXPECT_EQ(moved.size(), 2u);
    // The last element fills the freed slot instead of the rest shifting down: with two elements,
    // index 1 moves to index 0.
    moved.erase_swap_back(moved.begin());
    EXPECT_EQ(moved[0], "inserted");
}

TEST(DynamicArray, InsertFromItselfAndEraseTrivial)
{
    dynamic_array<int> a{1, 2, 3, 4};
    // The gap opens in the middle of the source range, which splits it into {1, 2} and {3, 4}. The
    // insert has to account for the shifted half to add 1, 2, 3, 4 in order.
    a.insert(a.begin() + 2, a.begin(), a.end());
    EXPECT_EQ(std::vector<int>(a.begin(), a.end()), (std::vector<int>{1, 2, 1, 2, 3, 4, 3, 4}));
    a.erase(a.begin(), a.begin() + 3);
    EXPECT_EQ(std::vector<int>(a.begin(), a.end()), (std::vector<int>{2, 3, 4, 3, 4}));
}

TEST(DynamicArray, CopyAndMoveKeepLabels)
{
    dynamic_array<int> a(kMemUtility);
    a.push_back(1);
    dynamic_array<int> copy(a);
    EXPECT_EQ(copy.get_memory_label(), kMemUtility);

    dynamic_array<int> other(kMemFile);
    const int* storage = a.data();
    // The labels differ, so the element is copied into a new block under kMemFile and the old
    // block is not taken over.
    other = std::move(a);
    EXPECT_EQ(other.get_memory_label(), kMemFile);
    EXPECT_NE(other.data(), storage) << "storage never changes label";
    EXPECT_EQ(other[0], 1);

    dynamic_array<int> same(kMemUtility);
    storage = copy.data();
    // With equal labels the block itself changes hands, so the pointer stays the same.
    same = std::move(copy);
    EXPECT_EQ(same.data(), storage);
}
} // namespace

// Storage that cannot be had (a size past what the address space holds, or
// one the memory system reports it cannot give) leaves the array as it was:
// nothing is written into the buffer that did not grow.
TEST(DynamicArray, AGrowthThatFailsLeavesTheArrayAsItWas)
{
    // Half the largest size_t times sizeof(int) overflows, so the byte size must be checked before
    // it is used; a wrapped product could yield a block that is too small. The second count is
    // 2^46 bytes with 4-byte ints, a valid number that the allocation itself refuses.
    struct Case
    {
        const char* what;
        size_t count;
    } cases[] = {{"past the address space", ~size_t(0) / 2}, {"more than the memory system gives", size_t(1) << 44}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogCapture log;
        dynamic_array<int> a;
        a.push_back(1);
        a.push_back(2);
        // Size, capacity and pointer must survive three failed calls in a row, since the old block
        // may be given up only after a new one exists.
        const size_t capacity = a.capacity();
        const int* data = a.data();
        EXPECT_FALSE(a.resize_initialized(c.count, 7));
        EXPECT_FALSE(a.resize_uninitialized(c.count));
        EXPECT_FALSE(a.reserve(c.count));
        EXPECT_EQ(2u, a.size());
        EXPECT_EQ(capacity, a.capacity());
        EXPECT_EQ(data, a.data());
        EXPECT_EQ(1, a[0]);
        EXPECT_EQ(2, a[1]);
        // Shrinking and growing within the capacity still work.
        EXPECT_TRUE(a.resize_initialized(1));
        // Index 1 held 2 before the shrink. Growing back has to write the fill value 9 there and
        // not bring the old element back.
        EXPECT_TRUE(a.resize_initialized(2, 9));
        EXPECT_EQ(9, a[1]);
    }
}
