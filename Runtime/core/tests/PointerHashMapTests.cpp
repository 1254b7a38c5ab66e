/*
 * Tests a hash map from keys to pointers, once with integer keys and otherwise with text keys. The
 * maps point at ints owned by the tests' own vectors and locals, so a check compares addresses,
 * and a null result means the key is absent. Growth is observed through the bucket count, and
 * callbacks passed to FindOrInsert count how often a value is made.
 */
#include "Runtime/core/object/PointerHashMap.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// Filling past half grows the buckets in doubles from 32; replacing, a null
// value and removal keep every other entry reachable, and a map emptied by
// removal takes entries again.
TEST(PointerHashMapTest, GrowsAtHalfAndKeepsEntriesThroughRemoval)
{
    PointerHashMap<SInt32, int, IntegerKeyTraits> map(kMemDefault);
    std::vector<int> values(100);
    EXPECT_EQ(nullptr, map.Find(1));
    // Sixteen entries fill exactly half of 32 buckets, which is still allowed; the seventeenth
    // passes half and doubles the buckets to 64.
    for (SInt32 key = 0; key < 16; ++key)
        map.Set(key, &values[key]);
    EXPECT_EQ(32u, map.GetBucketCount());
    map.Set(16, &values[16]);
    EXPECT_EQ(64u, map.GetBucketCount());
    for (SInt32 key = 17; key < 100; ++key)
        map.Set(key, &values[key]);
    EXPECT_EQ(100u, map.GetCount());

    // Setting null neither stores null nor removes the entry: key 5 keeps its old pointer, while a
    // non-null pointer replaces the one at key 6.
    map.Set(5, nullptr);
    int other = 0;
    map.Set(6, &other);
    EXPECT_EQ(&values[5], map.Find(5));
    EXPECT_EQ(&other, map.Find(6));
    // Insert, unlike Set, leaves a present key alone and returns the pointer already held.
    EXPECT_EQ(&other, map.Insert(6, &values[6]));
    EXPECT_EQ(100u, map.GetCount());

    // Keys 0, 3, ... 99 are 34 entries, so 66 stay behind.
    for (SInt32 key = 0; key < 100; key += 3)
        EXPECT_EQ(key == 6 ? &other : &values[key], map.Remove(key)) << key;
    EXPECT_EQ(nullptr, map.Remove(0));
    size_t visited = 0;
    map.ForEach(
        [&](SInt32 key, int* value)
        {
            EXPECT_NE(0, key % 3);
            EXPECT_EQ(&values[key], value);
            ++visited;
        });
    EXPECT_EQ(66u, visited);
    EXPECT_EQ(66u, map.GetCount());
    for (SInt32 key = 0; key < 100; ++key)
        EXPECT_EQ(key % 3 != 0 ? &values[key] : nullptr, map.Find(key)) << key;

    map.Clear();
    EXPECT_EQ(0u, map.GetCount());
    EXPECT_EQ(nullptr, map.Find(1));
    map.Set(1, &values[1]);
    EXPECT_EQ(&values[1], map.Find(1));
}

TEST(PointerHashMapTest, TextKeysCompareByContent)
{
    PointerHashMap<const char*, int, TextKeyTraits> map(kMemDefault);
    int a = 0, b = 0;
    // An array has its own address, so finding the entry through it proves that the characters are
    // compared, not the pointers.
    char name[] = "Camera";
    map.Set("Camera", &a);
    map.Set("Light", &b);
    EXPECT_EQ(&a, map.Find(name));
    EXPECT_EQ(&a, map.Remove(name));
    EXPECT_EQ(nullptr, map.Find("Camera"));
    EXPECT_EQ(&b, map.Find("Light"));
}

// A reserved map takes that many entries without growing again, and
// FindOrInsert makes a value only for an absent key, storing the key it is
// handed back (a copy the map's owner keeps).
TEST(PointerHashMapTest, ReserveAndFindOrInsert)
{
    PointerHashMap<const char*, int, TextKeyTraits> map(kMemDefault);
    map.Reserve(100);
    // 100 entries at no more than half full need 200 buckets, and the next power of two is 256.
    EXPECT_EQ(256u, map.GetBucketCount());
    std::vector<std::string> keys;
    for (int i = 0; i < 100; ++i)
        keys.push_back("Name" + std::to_string(i));
    std::vector<int> values(100);
    int made = 0;
    for (int i = 0; i < 100; ++i)
    {
        // This copy dies at the end of each pass. A map that stored the asked key would later
        // compare against freed text; the callback hands back the pointer from keys, which
        // outlives the map's use of it.
        std::string asked = keys[i];
        int* value = map.FindOrInsert(asked.c_str(),
                                      [&]
                                      {
                                          ++made;
                                          return std::pair<const char*, int*>(keys[i].c_str(), &values[i]);
                                      });
        EXPECT_EQ(&values[i], value);
    }
    EXPECT_EQ(100, made);
    EXPECT_EQ(256u, map.GetBucketCount());
    int other = 0;
    EXPECT_EQ(&values[7], map.FindOrInsert("Name7",
                                           [&]
                                           {
                                               ++made;
                                               return std::pair<const char*, int*>("Name7", &other);
                                           }));
    EXPECT_EQ(100, made);
    // A callback that makes a null value adds no entry, so the count stays at 100.
    EXPECT_EQ(nullptr, map.FindOrInsert("Absent", [] { return std::pair<const char*, int*>("Absent", nullptr); }));
    EXPECT_EQ(nullptr, map.Find("Absent"));
    EXPECT_EQ(100u, map.GetCount());
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(&values[i], map.Find(keys[i].c_str()));
    // Reserving less than is there changes nothing.
    map.Reserve(10);
    EXPECT_EQ(256u, map.GetBucketCount());
}
} // namespace
