// The value table's open-addressing map against a node map doing the same
// operations: the churn of call results (one id in, one out), tombstones
// cleaned in place, growth, and value bits that share their low bits.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/JsBinding/JsbHashMap.h"

namespace JsbTests
{
namespace
{
using jsb_engine_detail::JsbHashMap;

template <typename K> void ExpectSame(const JsbHashMap<K, int>& map, const std::unordered_map<K, int>& reference)
{
    ASSERT_EQ(reference.size(), map.size());
    size_t visited = 0;
    for (auto&& [key, value] : map)
    {
        auto found = reference.find(key);
        ASSERT_NE(found, reference.end()) << "a key the map should not hold";
        EXPECT_EQ(found->second, value);
        ++visited;
    }
    EXPECT_EQ(reference.size(), visited);
    auto& mutableMap = const_cast<JsbHashMap<K, int>&>(map);
    for (const auto& [key, value] : reference)
    {
        auto found = mutableMap.find(key);
        ASSERT_NE(found, mutableMap.end()) << "a key the map lost";
        EXPECT_EQ(value, found->second);
    }
}

struct Churn
{
    const char* name;
    int live;      // entries held throughout
    int rounds;    // one added and one removed per round
    uint64_t step; // distance between consecutive keys
    bool shuffled; // remove a random live key rather than the oldest
};

TEST(JsbHashMap, KeepsEveryLiveKeyThroughChurnGrowthAndCleanUps)
{
    const Churn cases[] = {
        {"call results over a few held values", 3, 5000, 1, false},
        {"call results over many held values", 3000, 20000, 1, false},
        {"object bits, 16 bytes apart", 500, 20000, 16, false},
        {"object bits, 4096 bytes apart, removed at random", 800, 20000, 4096, true},
        {"tag bits only in the high word", 200, 5000, uint64_t(1) << 47, true},
    };
    for (const Churn& c : cases)
    {
        SCOPED_TRACE(c.name);
        JsbHashMap<uint64_t, int> map;
        std::unordered_map<uint64_t, int> reference;
        std::vector<uint64_t> held;
        std::mt19937 random(7);
        uint64_t next = 0xfffe000000000000ull;
        auto add = [&](int value)
        {
            const uint64_t key = next;
            next += c.step;
            auto [it, added] = map.try_emplace(key, value);
            ASSERT_TRUE(added);
            EXPECT_EQ(value, it->second);
            reference.emplace(key, value);
            held.push_back(key);
        };
        for (int i = 0; i < c.live; ++i)
            add(i);
        for (int round = 0; round < c.rounds; ++round)
        {
            add(round);
            const size_t at = c.shuffled ? random() % held.size() : 0;
            const uint64_t gone = held[at];
            held.erase(held.begin() + std::ptrdiff_t(at));
            EXPECT_EQ(1u, map.erase(gone));
            EXPECT_EQ(0u, map.erase(gone));
            reference.erase(gone);
            EXPECT_EQ(map.end(), map.find(gone));
            if (round % 997 == 0)
                ExpectSame(map, reference);
        }
        ExpectSame(map, reference);
        // The arrays stay in proportion to what is held, however long the churn.
        EXPECT_LE(map.bucket_count(), std::max<size_t>(64, size_t(c.live + 1) * 4));
    }
}

TEST(JsbHashMap, FindsExistingKeysInsteadOfAddingAndClearsToEmpty)
{
    JsbHashMap<int32_t, int> map;
    for (int32_t id = 1; id <= 1000; ++id)
        map[id] = id * 2;
    auto [it, added] = map.try_emplace(500, -1);
    EXPECT_FALSE(added);
    EXPECT_EQ(1000, it->second);
    map[500] = 7;
    EXPECT_EQ(7, map.find(500)->second);
    EXPECT_EQ(1000u, map.size());
    const size_t buckets = map.bucket_count();
    map.clear();
    EXPECT_EQ(0u, map.size());
    EXPECT_EQ(map.begin(), map.end());
    EXPECT_EQ(map.end(), map.find(500));
    EXPECT_EQ(buckets, map.bucket_count());
    map[500] = 1;
    EXPECT_EQ(1, map.find(500)->second);
}
} // namespace
} // namespace JsbTests
