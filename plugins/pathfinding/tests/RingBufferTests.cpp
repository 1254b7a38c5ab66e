/*
 * Exercises a fixed-capacity ring by filling it with a few integers, applying a change and
 * comparing what remains, oldest first, with a literal list. Refused calls are run through
 * ManagedRaiseOf, which hands back the class name of the raised exception for comparison. Most
 * checks use the public calls, while some read the ring's items, head and version fields to pin
 * down where writes land and what counts as a change. The runtime is started once for the suite,
 * ahead of the tests that create rings.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/pathfinding/RingBuffer.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace ring_buffer_tests
{
using IntRing = Pathfinding::Util::RingBuffer<int32_t>;

class RingBufferTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests")); }

    // Passing more values than the capacity gives a ring that has already wrapped: capacity 3 with
    // 1, 2, 3, 4 holds 2, 3, 4.
    static IntRing* Filled(int32_t capacity, std::vector<int32_t> values)
    {
        IntRing* ring = ro2ded::New<IntRing>(capacity);
        for (int32_t v : values)
            ring->Add(v);
        return ring;
    }
    // Reads by logical index, where 0 is the oldest item, so the result doesn't depend on where
    // the items sit in storage.
    static std::vector<int32_t> Items(IntRing* ring)
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < ring->get_Count(); ++i)
            out.push_back(ring->get_Item(i));
        return out;
    }
};

TEST_F(RingBufferTest, ChangesKeepTheNewestItemsInOrder)
{
    struct Case
    {
        const char* what;
        int32_t capacity;
        std::vector<int32_t> added;
        // Runs on the filled ring before the comparison, and may hold expectations of its own.
        std::function<void(IntRing*)> change;
        std::vector<int32_t> expected;
    };
    // A full ring loses a different end depending on the call. From 2, 3, 4, Add drops the oldest,
    // while Insert(0, 9) drops the newest, 4, and leaves 9, 2, 3.
    const std::vector<Case> cases = {
        {"adding past capacity drops the oldest", 3, {1, 2, 3, 4}, [](IntRing*) {}, {2, 3, 4}},
        {"inserting into a full buffer drops the newest",
         3,
         {1, 2, 3, 4},
         [](IntRing* r) { r->Insert(0, 9); },
         {9, 2, 3}},
        {"inserting into a buffer with room", 4, {1, 2}, [](IntRing* r) { r->Insert(1, 7); }, {1, 7, 2}},
        {"inserting at Count adds", 4, {1, 2, 7}, [](IntRing* r) { r->Insert(3, 8); }, {1, 2, 7, 8}},
        {"removing the oldest of a wrapped buffer, then adding",
         3,
         {1, 2, 3, 4},
         [](IntRing* r)
         {
             r->RemoveAt(0);
             r->Add(5);
         },
         {3, 4, 5}},
        {"removing by value", 3, {1, 2, 3, 4}, [](IntRing* r) { EXPECT_TRUE(r->Remove(3)); }, {2, 4}},
        {"clear, then add",
         3,
         {1, 2, 3, 4},
         [](IntRing* r)
         {
             r->Clear();
             r->Add(6);
         },
         {6}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        IntRing* ring = Filled(c.capacity, c.added);
        c.change(ring);
        EXPECT_EQ(Items(ring), c.expected);
        EXPECT_EQ(ring->get_Count(), static_cast<int32_t>(c.expected.size()));
    }
}

TEST_F(RingBufferTest, ClearStartsWritingAtTheFirstSlot)
{
    // Four writes into three slots move the write position off the first slot, so the last check
    // depends on Clear resetting it.
    IntRing* ring = Filled(3, {1, 2, 3, 4});
    ring->Clear();
    EXPECT_EQ(ring->get_Count(), 0);
    EXPECT_EQ(ManagedRaiseOf([&] { ring->get_Item(0); }).className, "System.ArgumentOutOfRangeException");
    ring->Add(5);
    EXPECT_EQ(ring->items->At(0), 5);
}

TEST_F(RingBufferTest, OutOfRangeIndicesAndBadCapacitiesAreRefused)
{
    IntRing* ring = Filled(3, {1, 2});
    const int64_t version = ring->version;
    // With two items in three slots, index 2 lies within the capacity but is still refused for
    // reading and removal. Insert accepts an index equal to Count, so its first refused index is
    // 3.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"read at Count", [&] { ring->get_Item(2); }},
        {"read at -1", [&] { ring->get_Item(-1); }},
        {"insert past Count", [&] { ring->Insert(3, 1); }},
        {"remove at Count", [&] { ring->RemoveAt(2); }},
    };
    for (const auto& [what, call] : calls)
    {
        SCOPED_TRACE(what);
        EXPECT_EQ(ManagedRaiseOf(call).className, "System.ArgumentOutOfRangeException");
    }
    EXPECT_EQ(Items(ring), (std::vector<int32_t>{1, 2}));
    // A refused call must not count as a change.
    EXPECT_EQ(ring->version, version);

    const ManagedRaise zero = ManagedRaiseOf([] { ro2ded::New<IntRing>(0); });
    EXPECT_EQ(zero.className, "System.ArgumentException");
    EXPECT_EQ(zero.parameter, "capacity");
}

TEST_F(RingBufferTest, SearchesFindNullsAndMissValuesWithoutChanges)
{
    using StringRing = Pathfinding::Util::RingBuffer<System::String*>;
    StringRing* ring = ro2ded::New<StringRing>(3);
    ring->Add(System::String::New("a"));
    ring->Add(nullptr);
    ring->Add(System::String::New("b"));
    EXPECT_EQ(ring->IndexOf(nullptr), 1);
    // A different string object with the same text is found by its equality.
    EXPECT_EQ(ring->IndexOf(System::String::New("b")), 2);
    // Taken after the adds, so only the failed searches below could alter it.
    const int64_t version = ring->version;
    EXPECT_EQ(ring->IndexOf(System::String::New("z")), -1);
    EXPECT_FALSE(ring->Remove(System::String::New("z")));
    EXPECT_EQ(ring->version, version);
    EXPECT_EQ(ring->get_Count(), 3);
}

TEST_F(RingBufferTest, CopyToStopsAtTheFirstPositionThatDoesNotFit)
{
    // The ring holds 2, 3, 4. Copying from position 1 puts 2 and 3 in the last two places, then
    // raises on 4; what was already copied stays in the target.
    IntRing* ring = Filled(3, {1, 2, 3, 4});
    auto* target = System::ArrayOf<int32_t>::New(3);
    EXPECT_EQ(ManagedRaiseOf([&] { ring->CopyTo(target, 1); }).className, "System.IndexOutOfRangeException");
    EXPECT_EQ(target->At(0), 0);
    EXPECT_EQ(target->At(1), 2);
    EXPECT_EQ(target->At(2), 3);
}

TEST_F(RingBufferTest, EnumerationWalksOldestFirstAndFailsAfterAChange)
{
    IntRing* ring = Filled(3, {1, 2, 3, 4, 5});
    std::vector<int32_t> seen;
    auto* walk = ring->GetEnumerator();
    while (walk->MoveNext())
        seen.push_back(walk->get_Current());
    EXPECT_EQ(seen, (std::vector<int32_t>{3, 4, 5}));
    EXPECT_EQ(ManagedRaiseOf([&] { walk->Reset(); }).className, "System.NotSupportedException");

    auto* changed = ring->GetEnumerator();
    ASSERT_TRUE(changed->MoveNext());
    // The ring is full, so Count stays 3 and can't by itself reveal this change to the walk.
    ring->Add(6);
    EXPECT_EQ(ManagedRaiseOf([&] { changed->MoveNext(); }).className, "System.InvalidOperationException");

    // A change seen only when the walk is already over ends it quietly.
    IntRing* one = Filled(3, {1});
    auto* finished = one->GetEnumerator();
    ASSERT_TRUE(finished->MoveNext());
    one->RemoveAt(0);
    EXPECT_FALSE(finished->MoveNext());
}

TEST_F(RingBufferTest, TheWriteCounterStaysWithinTheCapacity)
{
    // A counter that only grows would turn negative after 2^31 writes.
    IntRing* ring = Filled(3, {1, 2});
    // Seven writes in all go through three slots, leaving the last three values.
    for (int32_t i = 0; i < 5; ++i)
        ring->Add(10 + i);
    EXPECT_GE(ring->head, 0);
    EXPECT_LT(ring->head, ring->capacity);
    EXPECT_EQ(Items(ring), (std::vector<int32_t>{12, 13, 14}));
    // Inserting 9 at the front of 12, 13, 14 drops 14, and removing index 2 then takes 13. Both
    // calls must keep head in range, as Add does.
    ring->Insert(0, 9);
    ring->RemoveAt(2);
    EXPECT_EQ(Items(ring), (std::vector<int32_t>{9, 12}));
    EXPECT_GE(ring->head, 0);
    EXPECT_LT(ring->head, ring->capacity);
}
} // namespace ring_buffer_tests
