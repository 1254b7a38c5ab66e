#include "Runtime/core/containers/OpenHashTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace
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

template <typename Traits> bool Insert(OpenHashTable<Traits>& table, TestKey key)
{
    table.MakeRoomForOne();
    const auto place = table.FindForInsert(key, key.hash);
    if (place.found)
        return false;
    const bool wasDeleted = Traits::IsDeleted(table.Slots(), place.index);
    table.Slots().keys[place.index] = key;
    table.Slots().states[place.index] = kFull;
    table.Occupied(wasDeleted);
    return true;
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
        TypeParam::MarkDeleted(table.Slots(), at);
        table.Deleted();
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
} // namespace
