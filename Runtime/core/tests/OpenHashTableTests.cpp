#include "Runtime/core/containers/OpenHashTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace open_hash_table_tests
{
// Keys with a chosen hash, so that paths collide on purpose; a state array
// marks the slots.
struct TestKey
{
    int id;
    UInt64 hash;
};

enum : UInt8
{
    kEmpty,
    kFull,
    kDead,
};

struct TestStorage
{
    std::vector<TestKey> keys;
    std::vector<UInt8> states;
};

template <typename Probing> struct TestTraits : Probing
{
    using Key = TestKey;
    using Storage = TestStorage;
    static Storage Make(size_t capacity, const Storage&)
    {
        return {std::vector<TestKey>(capacity), std::vector<UInt8>(capacity, kEmpty)};
    }
    static UInt64 Hash(const Key& key) { return key.hash; }
    static UInt64 StoredHash(const Storage& slots, size_t at) { return slots.keys[at].hash; }
    static bool IsEmpty(const Storage& slots, size_t at) { return slots.states[at] == kEmpty; }
    static bool IsDeleted(const Storage& slots, size_t at) { return slots.states[at] == kDead; }
    static bool Matches(const Storage& slots, size_t at, const Key& key, UInt64) { return slots.keys[at].id == key.id; }
    static void MoveSlot(Storage& from, size_t at, Storage& to, size_t into)
    {
        to.keys[into] = from.keys[at];
        to.states[into] = kFull;
    }
    static void MarkEmpty(Storage& slots, size_t at) { slots.states[at] = kEmpty; }
    static void MarkDeleted(Storage& slots, size_t at) { slots.states[at] = kDead; }
    static bool NeedsRoom(size_t live, size_t deleted, size_t capacity) { return (live + deleted) * 2 > capacity; }
    static size_t CapacityFor(size_t live, size_t capacity)
    {
        size_t size = capacity == 0 ? 8 : capacity;
        while (live * 2 > size)
            size *= 2;
        return size;
    }
};

void Fill(TestStorage& slots, size_t at, TestKey key)
{
    slots.keys[at] = key;
    slots.states[at] = kFull;
}

template <typename Traits> bool Insert(OpenHashTable<Traits>& table, TestKey key)
{
    table.MakeRoomForOne();
    return !table.Insert(key, key.hash, [&](TestStorage& slots, size_t at) { Fill(slots, at, key); }).found;
}

// The counts the table keeps against those of its slots.
template <typename Traits> void ExpectCountsOfSlots(const OpenHashTable<Traits>& table)
{
    size_t live = 0;
    size_t dead = 0;
    for (size_t i = 0; i < table.Capacity(); ++i)
    {
        live += table.Slots().states[i] == kFull;
        dead += table.Slots().states[i] == kDead;
    }
    EXPECT_EQ(live, table.Size());
    EXPECT_EQ(dead, table.DeletedCount());
}

template <typename T> class OpenHashTableTest : public ::testing::Test
{
};
using Probings = ::testing::Types<TestTraits<LinearProbing>, TestTraits<TriangularProbing>>;
TYPED_TEST_SUITE(OpenHashTableTest, Probings);

// Keys that share a home slot stay reachable past the tombstones of those
// erased before them, a key is stored once, and a rebuild keeps them all.
TYPED_TEST(OpenHashTableTest, CollidingKeysSurviveErasureAndRebuild)
{
    OpenHashTable<TypeParam> table;
    for (int id = 0; id < 40; ++id)
        ASSERT_TRUE(Insert(table, TestKey{id, UInt64(id % 3)})) << id;
    EXPECT_FALSE(Insert(table, TestKey{7, 7 % 3}));
    EXPECT_EQ(40u, table.Size());
    for (int id = 0; id < 40; id += 2)
    {
        const size_t at = table.Find(TestKey{id, UInt64(id % 3)});
        ASSERT_NE(table.Capacity(), at) << id;
        table.EraseToTombstone(at);
    }
    for (int id = 0; id < 40; ++id)
        EXPECT_EQ(id % 2 == 1, table.Find(TestKey{id, UInt64(id % 3)}) != table.Capacity()) << id;
    // A key put in again takes the first tombstone of its path.
    ASSERT_TRUE(Insert(table, TestKey{0, 0}));
    EXPECT_EQ(19u, table.DeletedCount());
    table.Rebuild(table.Capacity());
    EXPECT_EQ(0u, table.DeletedCount());
    EXPECT_EQ(21u, table.Size());
    for (int id = 0; id < 40; ++id)
        EXPECT_EQ(id % 2 == 1 || id == 0, table.Find(TestKey{id, UInt64(id % 3)}) != table.Capacity()) << id;
}

// Erasing with linear probing: a slot before an empty one becomes empty, with
// the tombstones before it; one inside a path becomes a tombstone; no entry
// moves.
TEST(OpenHashTableLinearTest, EraseClearsTrailingTombstonesAndMovesNothing)
{
    using Traits = TestTraits<LinearProbing>;
    OpenHashTable<Traits> table;
    for (int id = 0; id < 3; ++id)
        ASSERT_TRUE(Insert(table, TestKey{id, 1}));
    const size_t slotOf2 = table.Find(TestKey{2, 1});
    table.EraseLinear(table.Find(TestKey{0, 1}));
    table.EraseLinear(table.Find(TestKey{1, 1}));
    EXPECT_EQ(2u, table.DeletedCount());
    EXPECT_EQ(slotOf2, table.Find(TestKey{2, 1}));
    table.EraseLinear(slotOf2);
    EXPECT_EQ(0u, table.Size());
    EXPECT_EQ(0u, table.DeletedCount());
    for (size_t i = 0; i < table.Capacity(); ++i)
        EXPECT_TRUE(Traits::IsEmpty(table.Slots(), i)) << i;
}

// Erasing and putting keys in again, through every way in and out, keeps the
// counts equal to the slots': a key put in again over its own tombstone, one
// that takes another's, and a linear erase that empties a run of tombstones.
TYPED_TEST(OpenHashTableTest, EraseThenReinsertKeepsTheCounts)
{
    OpenHashTable<TypeParam> table;
    for (int id = 0; id < 24; ++id)
        ASSERT_TRUE(Insert(table, TestKey{id, UInt64(id % 4)}));
    ExpectCountsOfSlots(table);
    for (int round = 0; round < 3; ++round)
    {
        for (int id = round; id < 24; id += 3)
            table.EraseToTombstone(table.Find(TestKey{id, UInt64(id % 4)}));
        ExpectCountsOfSlots(table);
        for (int id = round; id < 24; id += 3)
            ASSERT_TRUE(Insert(table, TestKey{id, UInt64(id % 4)})) << round << " " << id;
        EXPECT_EQ(24u, table.Size());
        ExpectCountsOfSlots(table);
    }
    // A key known absent goes into the first free slot of its path.
    const TestKey fresh{100, 1};
    table.EraseToTombstone(table.Find(TestKey{1, 1}));
    const size_t at = table.InsertAbsent(fresh.hash, [&](TestStorage& slots, size_t i) { Fill(slots, i, fresh); });
    EXPECT_EQ(at, table.Find(fresh));
    EXPECT_EQ(table.Capacity(), table.Find(TestKey{1, 1}));
    ExpectCountsOfSlots(table);
}

TEST(OpenHashTableLinearTest, LinearEraseThenReinsertKeepsTheCounts)
{
    using Traits = TestTraits<LinearProbing>;
    OpenHashTable<Traits> table;
    for (int id = 0; id < 12; ++id)
        ASSERT_TRUE(Insert(table, TestKey{id, UInt64(id % 2)}));
    for (int id = 0; id < 12; ++id)
    {
        table.EraseLinear(table.Find(TestKey{id, UInt64(id % 2)}));
        ExpectCountsOfSlots(table);
    }
    EXPECT_EQ(0u, table.Size());
    EXPECT_EQ(0u, table.DeletedCount());
    for (int id = 0; id < 12; ++id)
        ASSERT_TRUE(Insert(table, TestKey{id, UInt64(id % 2)}));
    ExpectCountsOfSlots(table);
}

// Erasing by shifting back: every key left is still found, no slot is dead,
// and the counts are the slots'; runs that wrap past the end, keys sitting
// past their home and keys at home in the middle of a run included.
TEST(OpenHashTableLinearTest, ShiftBackErasureKeepsEveryOtherKeyReachable)
{
    using Traits = TestTraits<LinearProbing>;
    const struct
    {
        const char* name;
        UInt64 (*hash)(int id);
    } cases[] = {
        {"one home", [](int) { return UInt64(5); }},
        {"homes near the end wrap", [](int id) { return UInt64(30 + id % 3); }},
        {"spread", [](int id) { return UInt64(id * 7 % 32); }},
        {"pairs", [](int id) { return UInt64(id / 2 * 3); }},
    };
    for (const auto& c : cases)
    {
        for (int stride : {1, 3, 5})
        {
            OpenHashTable<Traits> table(Traits::Make(32, {}), 32);
            std::vector<bool> present(14, true);
            for (int id = 0; id < 14; ++id)
                ASSERT_TRUE(Insert(table, TestKey{id, c.hash(id)})) << c.name;
            for (int n = 0, id = 0; n < 14; ++n, id = (id + stride) % 14)
            {
                const size_t at = table.Find(TestKey{id, c.hash(id)});
                ASSERT_NE(table.Capacity(), at) << c.name << " " << id;
                table.EraseShiftBack(at);
                present[size_t(id)] = false;
                for (int other = 0; other < 14; ++other)
                    EXPECT_EQ(present[size_t(other)], table.Find(TestKey{other, c.hash(other)}) != table.Capacity())
                        << c.name << " stride " << stride << " erased " << id << " looking for " << other;
                ExpectCountsOfSlots(table);
                EXPECT_EQ(0u, table.DeletedCount());
            }
        }
    }
}

// The growth rule is the traits': applied after an insert it rebuilds once
// the entries pass it, as applied before one would; Clear keeps the slots.
TEST(OpenHashTableLinearTest, GrowthAfterAnInsertFollowsTheTraitsAndClearKeepsTheSlots)
{
    using Traits = TestTraits<LinearProbing>;
    OpenHashTable<Traits> table(Traits::Make(8, {}), 8);
    for (int id = 0; id < 5; ++id)
    {
        table.Insert(TestKey{id, UInt64(id)}, UInt64(id),
                     [&](TestStorage& slots, size_t at) {
                         Fill(slots, at, TestKey{id, UInt64(id)});
                     });
        table.GrowAfterInsert();
        EXPECT_EQ(id < 4 ? 8u : 16u, table.Capacity()) << id;
    }
    table.Clear([](TestStorage& slots) { std::fill(slots.states.begin(), slots.states.end(), UInt8(kEmpty)); });
    EXPECT_EQ(16u, table.Capacity());
    EXPECT_EQ(0u, table.Size());
    EXPECT_EQ(table.Capacity(), table.Find(TestKey{1, 1}));
    ExpectCountsOfSlots(table);
}

// Reserve applies the growth rule for a count to come: filling the table up
// to that count then grows it no more, its keys stay, and a count that fits
// already changes nothing.
TEST(OpenHashTableLinearTest, ReserveGrowsOnceForTheCountToCome)
{
    using Traits = TestTraits<LinearProbing>;
    const struct
    {
        size_t first, reserved, capacity;
    } cases[] = {{0, 20, 64}, {8, 20, 64}, {8, 4, 8}, {64, 32, 64}, {8, 33, 128}};
    for (const auto& c : cases)
    {
        OpenHashTable<Traits> table;
        if (c.first != 0)
            table = OpenHashTable<Traits>(Traits::Make(c.first, {}), c.first);
        const int kept = c.first != 0 ? 3 : 0;
        for (int id = 0; id < kept; ++id)
            ASSERT_TRUE(Insert(table, TestKey{id, UInt64(id)}));
        table.Reserve(c.reserved);
        EXPECT_EQ(c.capacity, table.Capacity()) << c.reserved;
        for (int id = kept; id < int(c.reserved); ++id)
            ASSERT_TRUE(Insert(table, TestKey{id, UInt64(id * 5)}));
        EXPECT_EQ(c.capacity, table.Capacity()) << c.reserved;
        for (int id = 0; id < int(c.reserved); ++id)
            EXPECT_NE(table.Capacity(), table.Find(TestKey{id, UInt64(id < kept ? id : id * 5)})) << id;
        ExpectCountsOfSlots(table);
    }
}

// Traits that never grow the table, so that a test can fill it up.
struct FixedTraits : TestTraits<LinearProbing>
{
    static bool NeedsRoom(size_t, size_t, size_t) { return false; }
};

// Traits whose table counts in bytes: 128 slots at most.
struct ByteCountTraits : TestTraits<LinearProbing>
{
    using Count = UInt8;
};

// A table made of slots ready to fill: capacity 4, keys 0 .. filled-1 in it.
OpenHashTable<FixedTraits> FixedTable(int filled)
{
    OpenHashTable<FixedTraits> table(FixedTraits::Make(4, {}), 4);
    for (int id = 0; id < filled; ++id)
        Insert(table, TestKey{id, UInt64(id)});
    return table;
}

// Each way a caller can break the table's rules ends the process with the
// rule it broke, where a walk over the slots could otherwise never end.
TEST(OpenHashTableDeathTest, BrokenRulesAreRefused)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        const char* rule;
        void (*breakIt)();
    };
    const Case cases[] = {
        {"no empty slot would be left",
         []
         {
             OpenHashTable<FixedTraits> table = FixedTable(3);
             Insert(table, TestKey{3, 3});
         }},
        {"no empty slot would be left",
         []
         {
             OpenHashTable<FixedTraits> table = FixedTable(3);
             table.InsertAbsent(3, [](TestStorage& slots, size_t at) { Fill(slots, at, TestKey{3, 3}); });
         }},
        {"a live slot filled again",
         []
         {
             OpenHashTable<FixedTraits> table = FixedTable(1);
             table.FillFree(table.Find(TestKey{0, 0}),
                            [](TestStorage& slots, size_t at) {
                                Fill(slots, at, TestKey{5, 0});
                            });
         }},
        {"a filled slot left free",
         []
         {
             OpenHashTable<FixedTraits> table = FixedTable(0);
             table.InsertAbsent(1, [](TestStorage&, size_t) {});
         }},
        {"a capacity that is no power of two", [] { OpenHashTable<FixedTraits> table(FixedTraits::Make(6, {}), 6); }},
        {"a capacity that is no power of two", [] { FixedTable(2).Rebuild(12); }},
        {"rebuilt without an empty slot", [] { FixedTable(3).Rebuild(2); }},
        {"a capacity past what the table counts",
         [] { OpenHashTable<ByteCountTraits> table(ByteCountTraits::Make(512, {}), 512); }},
    };
    for (const Case& c : cases)
        EXPECT_DEATH(c.breakIt(), std::string("Open hash table: ") + c.rule) << c.rule;
    // Up to the rule, the same tables work.
    OpenHashTable<FixedTraits> table = FixedTable(3);
    EXPECT_EQ(3u, table.Size());
    table.Rebuild(8);
    EXPECT_TRUE(Insert(table, TestKey{3, 3}));
    ExpectCountsOfSlots(table);
}
} // namespace open_hash_table_tests
