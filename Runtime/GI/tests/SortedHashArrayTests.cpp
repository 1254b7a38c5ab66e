/*
 * Exercises the sorted hash set with small hand-made keys: the order it keeps, how it drops
 * duplicates, the hash of its contents, lookup, removal and the difference of two sets. Most tests
 * append out of order and then read by index or compare with a second set, so ordering and
 * equality are checked through the public calls alone.
 */
#include <gtest/gtest.h>

#include "Runtime/GI/SortedHashArray.h"

namespace
{
Hash128 Key(UInt64 first, UInt64 second = 0)
{
    return Hash128(first, second);
}

struct KeyAndNumber
{
    Hash128 key;
    SInt32 value;
};

TEST(SortedHashArray, DuplicatesAndOrderDoNotChangeTheContentHash)
{
    // Appended as b, a, b, the set must end up as {a, b}, the same as the assigned one.
    const Hash128 a = Key(1, 9), b = Key(2, 0);
    SortedHashArray<Hash128> appended;
    appended.Append(b);
    appended.Append(a);
    appended.Append(b);
    SortedHashArray<Hash128> assigned;
    const Hash128 keys[] = {a, b};
    assigned.Assign(keys, 2);
    EXPECT_EQ(assigned.GetContentHash(), appended.GetContentHash());
    EXPECT_NE(Hash128(), appended.GetContentHash());
    ASSERT_EQ(2u, appended.size());
    EXPECT_EQ(a, appended[0]);
    EXPECT_EQ(b, appended[1]);
    EXPECT_TRUE(appended.Contains(b));
    EXPECT_FALSE(appended.Contains(Key(2, 1)));
}

TEST(SortedHashArray, KeysOrderByTheFirstWordThenTheSecondUnsigned)
{
    SortedHashArray<Hash128> set;
    // Appended in descending order; compared as signed, ~0 would be -1 and sort before 1.
    set.Append(Key(~0ull, 0));
    set.Append(Key(1, ~0ull));
    set.Append(Key(1, 2));
    ASSERT_EQ(3u, set.size());
    EXPECT_EQ(Key(1, 2), set[0]);
    EXPECT_EQ(Key(1, ~0ull), set[1]);
    EXPECT_EQ(Key(~0ull, 0), set[2]);
}

TEST(SortedHashArray, ValuesNeverEnterTheHashAndTravelWithTheirKeys)
{
    SortedHashArray<KeyAndNumber> first, second;
    first.Append({Key(5), 1});
    first.Append({Key(3), 2});
    second.Append({Key(3), 7});
    second.Append({Key(5), 8});
    EXPECT_TRUE(first.Equals(second));
    KeyAndNumber* found = first.Find(Key(5));
    ASSERT_NE(first.end(), found);
    EXPECT_EQ(1, found->value);
    EXPECT_EQ(first.end(), first.Find(Key(4)));
}

TEST(SortedHashArray, EmptyAndNeverChangedBothHashToZero)
{
    SortedHashArray<Hash128> never;
    EXPECT_EQ(Hash128(0, 0), never.GetContentHash());
    SortedHashArray<Hash128> emptied;
    emptied.Append(Key(4));
    EXPECT_NE(Hash128(0, 0), emptied.GetContentHash());
    // Erasing the last key must bring back the zero hash of a set never touched.
    emptied.Erase(emptied.Find(Key(4)));
    EXPECT_EQ(Hash128(0, 0), emptied.GetContentHash());
    EXPECT_TRUE(never.Equals(emptied));
}

TEST(SortedHashArray, TheDifferenceWalksBothSetsOnce)
{
    SortedHashArray<Hash128> a, b;
    for (UInt64 k : {1, 3, 5, 7})
        a.Append(Key(k));
    for (UInt64 k : {2, 3, 7, 8})
        b.Append(Key(k));
    std::vector<UInt64> onlyA, onlyB;
    // 3 and 7 are in both sets, so neither callback sees them; 8 comes after the end of a and must
    // still be reported.
    DiffSortedHashArrays(
        a, b, [&](const Hash128& h) { onlyA.push_back(h.u64[0]); },
        [&](const Hash128& h) { onlyB.push_back(h.u64[0]); });
    EXPECT_EQ((std::vector<UInt64>{1, 5}), onlyA);
    EXPECT_EQ((std::vector<UInt64>{2, 8}), onlyB);
}
} // namespace
