/*
 * Tests the open-addressing hash map from instance ids to objects. A bucket is empty, deleted or
 * live; erasing only leaves a mark, and the next insertion decides whether to shrink, grow or
 * clear the marks away by a rebuild. The first tests check hash, sizes and counts for single
 * operations. The later ones run long sequences against std::unordered_map for the contents and
 * against PlainLayout, a simple model of the same rules, for the exact bucket of each entry.
 * Stored objects are made-up addresses.
 */
#include <gtest/gtest.h>

#include <random>
#include <unordered_map>
#include <vector>

#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/object/InstanceIDMap.h"

namespace
{
// Distinct n give distinct aligned addresses, which are compared but must never be dereferenced.
// Callers want n of at least 1, because 0 gives null, the same answer FindObject gives for an
// absent id.
Object* FakeObject(uintptr_t n)
{
    return reinterpret_cast<Object*>(n * 16);
}

TEST(InstanceIDMap, IntegerHashMatchesReferenceValues)
{
    // Reference values of Robert Jenkins' 32-bit integer mix, computed
    // separately with arbitrary-precision integers masked to 32 bits.
    const struct
    {
        // Ids are hashed by their 32-bit pattern: 0xfffffff4 is the id -12 and 0xffffffff is -1.
        UInt32 key;
        UInt32 hash;
    } cases[] = {{0x0, 0x6b4ed927},        {0x1, 0xb48681b6},        {0xc, 0xa28cf9f1},
                 {0xfffffff4, 0x8a5e3b9b}, {0xffffffff, 0xfe64c182}, {123456789, 0xd9ab9e21}};
    for (const auto& c : cases)
        EXPECT_EQ(c.hash, JenkinsIntegerHash(c.key)) << c.key;
}

TEST(InstanceIDMap, SizingFromTheExpectedCount)
{
    // The bucket count is the expected count rounded up to a power of two, at least 32. The
    // enlarge threshold is half of it and the shrink threshold a fifth, rounded down: 33 gives 64
    // buckets, then 32 and 12 (from 12.8).
    const struct
    {
        UInt64 expected;
        UInt64 buckets;
        UInt64 enlarge;
        UInt64 shrink;
    } cases[] = {{131072, 131072, 65536, 26214}, {0, 32, 16, 6}, {32, 32, 16, 6}, {33, 64, 32, 12}, {100, 128, 64, 25}};
    for (const auto& c : cases)
    {
        InstanceIDMap map(c.expected);
        EXPECT_EQ(c.buckets, map.GetBucketCount()) << c.expected;
        EXPECT_EQ(c.enlarge, map.GetEnlargeThreshold()) << c.expected;
        EXPECT_EQ(c.shrink, map.GetShrinkThreshold()) << c.expected;
        EXPECT_EQ(0u, map.size());
        EXPECT_TRUE(map.begin() == map.end());
    }
}

TEST(InstanceIDMap, InsertingAPresentIdKeepsTheStoredObject)
{
    InstanceIDMap map(32);
    auto first = map.Insert(-12, FakeObject(1));
    EXPECT_TRUE(first.second);
    auto second = map.Insert(-12, FakeObject(2));
    EXPECT_FALSE(second.second);
    // A refused insertion still returns the position of the entry already there.
    EXPECT_TRUE(first.first == second.first);
    EXPECT_EQ(FakeObject(1), map.FindObject(-12));
    EXPECT_EQ(1u, map.size());
}

TEST(InstanceIDMap, FindEraseAndTheReservedKeys)
{
    InstanceIDMap map(32);
    map.Insert(-12, FakeObject(1));
    map.Insert(7, FakeObject(2));
    EXPECT_EQ(FakeObject(2), map.FindObject(7));
    EXPECT_TRUE(map.Find(8) == map.end());
    EXPECT_TRUE(map.Erase(7));
    EXPECT_FALSE(map.Erase(7));
    EXPECT_TRUE(map.Find(7) == map.end());
    EXPECT_EQ(FakeObject(1), map.FindObject(-12));

    // The bucket marks are never ids: nothing is stored or found under them.
    EXPECT_FALSE(map.Insert(-1, FakeObject(3)).second);
    EXPECT_FALSE(map.Insert(-2, FakeObject(3)).second);
    // After the erase above, the table holds empty and deleted buckets alike, so a search that
    // merely compared keys would match one of them for -1 or -2.
    EXPECT_TRUE(map.Find(-1) == map.end());
    EXPECT_TRUE(map.Find(-2) == map.end());
    EXPECT_FALSE(map.Erase(-2));
    EXPECT_EQ(1u, map.size());
}

TEST(InstanceIDMap, ReusingADeletedBucketKeepsTheElementCount)
{
    InstanceIDMap map(32);
    map.Insert(-12, FakeObject(1));
    map.Erase(-12);
    // The element count includes deleted marks, because they too lengthen probe paths. The live
    // count is the difference, here 1 - 1 = 0.
    EXPECT_EQ(1u, map.GetElementCount());
    EXPECT_EQ(1u, map.GetDeletedCount());
    // Erasing moves nothing; it only asks the next insertion to consider shrinking.
    EXPECT_TRUE(map.IsShrinkPending());
    EXPECT_TRUE(map.Find(-12) == map.end());

    // The shrink check does nothing at the minimum of 32 buckets but clears the request. The entry
    // then takes over the marked bucket: deleted falls from 1 to 0 and elements stays 1. Counting
    // it as a new element would make the table grow too early.
    map.Insert(-12, FakeObject(2));
    EXPECT_EQ(1u, map.GetElementCount());
    EXPECT_EQ(0u, map.GetDeletedCount());
    EXPECT_FALSE(map.IsShrinkPending());
    EXPECT_EQ(FakeObject(2), map.FindObject(-12));
}

TEST(InstanceIDMap, GrowsWhenInsertionsPassHalfTheBuckets)
{
    InstanceIDMap map(32);
    // 16 entries are exactly half of 32 and still fit.
    for (int i = 0; i < 16; ++i)
        map.Insert(-12 - 2 * i, FakeObject(i + 1));
    EXPECT_EQ(32u, map.GetBucketCount());
    // The 17th entry passes the threshold of 16. The new size must have a half above 17, so 32 is
    // too small and 64 is taken.
    map.Insert(-100, FakeObject(99));
    EXPECT_EQ(64u, map.GetBucketCount());
    EXPECT_EQ(32u, map.GetEnlargeThreshold());
    EXPECT_EQ(12u, map.GetShrinkThreshold());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(FakeObject(i + 1), map.FindObject(-12 - 2 * i));
}

TEST(InstanceIDMap, AfterErasingEverythingTheNextInsertionShrinksToTheMinimum)
{
    InstanceIDMap map(32);
    std::vector<InstanceID> ids;
    for (int i = 0; i < 1000; ++i)
    {
        ids.push_back(-12 - 2 * i);
        map.Insert(ids.back(), FakeObject(i + 1));
    }
    // 1000 entries need more than 2000 buckets.
    EXPECT_EQ(2048u, map.GetBucketCount());
    for (InstanceID id : ids)
        EXPECT_TRUE(map.Erase(id));
    // No live entries: lookups end at once.
    EXPECT_TRUE(map.Find(ids[500]) == map.end());
    EXPECT_TRUE(map.begin() == map.end());
    // Still the full size: 1000 deleted marks remain, since erasing never rebuilds.
    EXPECT_EQ(2048u, map.GetBucketCount());

    // No live entries, so the size is halved from 1024 all the way to the minimum of 32, and the
    // rebuild leaves the 1000 marks behind.
    map.Insert(5, FakeObject(5));
    EXPECT_EQ(32u, map.GetBucketCount());
    EXPECT_EQ(0u, map.GetDeletedCount());
    EXPECT_EQ(1u, map.GetElementCount());
    EXPECT_EQ(FakeObject(5), map.FindObject(5));
}

TEST(InstanceIDMap, ShrinksByHalvingWhileUnderOneFifth)
{
    InstanceIDMap map(32);
    for (int i = 0; i < 1000; ++i)
        map.Insert(2 * i + 2, FakeObject(i + 1));
    ASSERT_EQ(2048u, map.GetBucketCount());
    // Keep 100 live entries: halved from 1024 while 100 < 0.2 x size, so
    // 1024 -> 512 -> 256 (100 is not below 0.2 x 256).
    for (int i = 100; i < 1000; ++i)
        map.Erase(2 * i + 2);
    // The shrinking takes place in this insertion, before the new id is stored, so it is decided
    // by 100 live entries and not 101. The step from 512 is a close one: a fifth of 512 is 102.4,
    // just above 100.
    map.Insert(-12, FakeObject(1));
    EXPECT_EQ(256u, map.GetBucketCount());
    EXPECT_EQ(0u, map.GetDeletedCount());
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(FakeObject(i + 1), map.FindObject(2 * i + 2));
}

// The walk visits exactly the buckets that hold live entries, in bucket order.
void ExpectWalkMatchesBuckets(const InstanceIDMap& map)
{
    // The end iterator points one past the last bucket, so going back by the bucket count gives
    // the address of bucket 0.
    const InstanceIDMap::Bucket* first = map.end().operator->() - map.GetBucketCount();
    std::vector<const InstanceIDMap::Bucket*> expected, walked;
    // Keys are read through GetBucket and not through the raw address, because a bucket that was
    // never stored into may hold leftover memory there.
    for (UInt64 b = 0; b < map.GetBucketCount(); ++b)
        if (!InstanceIDMap::IsReservedKey(map.GetBucket(b).key))
            expected.push_back(first + b);
    for (InstanceIDMap::iterator it = map.begin(); it != map.end(); ++it)
        walked.push_back(it.operator->());
    // Comparing addresses finds missing, repeated and misordered entries. A failure only leaves
    // this helper, so a test that must stop wraps the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(expected, walked);
}

TEST(InstanceIDMap, IterationVisitsLiveEntriesOnly)
{
    InstanceIDMap map(32);
    for (int i = 0; i < 10; ++i)
        map.Insert(-12 - 2 * i, FakeObject(i + 1));
    map.Erase(-12);
    map.Erase(-20);
    std::vector<InstanceID> seen;
    for (InstanceIDMap::iterator it = map.begin(); it != map.end(); ++it)
        seen.push_back(it->key);
    // Ten entries less the two erased ones, -12 and -20.
    EXPECT_EQ(8u, seen.size());
    for (InstanceID id : seen)
    {
        EXPECT_NE(-12, id);
        EXPECT_NE(-20, id);
        EXPECT_NE(InstanceIDMap::kDeletedKey, id);
    }
    ExpectWalkMatchesBuckets(map);

    // The start-up table's size, sparsely filled: the walk finds entries
    // however far apart they sit, the last bucket's included.
    InstanceIDMap large(131072);
    for (int i = 0; i < 300; ++i)
        large.Insert(-12 - 2 * i, FakeObject(i + 1));
    // Every third of the 300 entries goes, 100 in all, which leaves 200.
    for (int i = 0; i < 300; i += 3)
        large.Erase(-12 - 2 * i);
    EXPECT_EQ(200u, large.size());
    ExpectWalkMatchesBuckets(large);
}

TEST(InstanceIDMap, AgreesWithAReferenceMapUnderRandomOperations)
{
    InstanceIDMap map(32);
    std::unordered_map<InstanceID, Object*> reference;
    // The fixed seed makes a failing step come up again at the same place.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> idDistribution(-3000, 3000);
    for (int step = 0; step < 200000; ++step)
    {
        // Gives even ids from -5990 to 6010. The range is small enough for ids to come up again,
        // so repeated insertions and successful erases do occur. A draw of -6 gives the reserved
        // -2, which is skipped.
        InstanceID id = idDistribution(random) * 2 + 10;
        if (InstanceIDMap::IsReservedKey(id))
            continue;
        int action = random() % 3;
        if (action == 0)
        {
            bool inserted = map.Insert(id, FakeObject(step + 1)).second;
            // emplace also keeps the value already there, so the two maps agree on repeated ids
            // without special handling.
            bool expected = reference.emplace(id, FakeObject(step + 1)).second;
            ASSERT_EQ(expected, inserted);
        }
        else if (action == 1)
            ASSERT_EQ(reference.erase(id) == 1, map.Erase(id));
        else
        {
            auto it = reference.find(id);
            ASSERT_EQ(it != reference.end() ? it->second : nullptr, map.FindObject(id));
        }
        ASSERT_EQ(reference.size(), map.size());
        // The check goes through every bucket, so it runs only now and then.
        if (step % 997 == 0)
        {
            ASSERT_NO_FATAL_FAILURE(ExpectWalkMatchesBuckets(map)) << "step " << step;
        }
    }
    ASSERT_NO_FATAL_FAILURE(ExpectWalkMatchesBuckets(map));
    size_t visited = 0;
    for (InstanceIDMap::iterator it = map.begin(); it != map.end(); ++it, ++visited)
        ASSERT_EQ(reference.at(it->key), it->value);
    EXPECT_EQ(reference.size(), visited);
    // The live entries never take more than half of the buckets, which also guarantees an empty
    // bucket at which a search can end.
    EXPECT_LT(map.size() * 2, map.GetBucketCount() + 1);
}
// The table as the rules lay it out, written plainly: every insertion walks
// its probe path to an empty bucket, every rebuild fills a new array.
struct PlainLayout
{
    std::vector<InstanceIDMap::Bucket> buckets;
    // Counts used buckets, live and deleted together, so it falls only in a rebuild.
    UInt64 elements = 0;
    UInt64 deleted = 0;
    bool shrinkPending = false;

    // The count must be a power of two, because positions are found by masking with count - 1. The
    // model takes it as given and does not round it.
    explicit PlainLayout(UInt64 count) : buckets(count, InstanceIDMap::Bucket{InstanceIDMap::kEmptyKey, nullptr}) {}
    UInt64 Live() const { return elements - deleted; }

    void Rebuild(UInt64 requested)
    {
        UInt64 count = 32;
        // Keeps the new table less than half full whatever was requested: with 16 live entries a
        // request for 32 ends at 64.
        while (count < requested || count <= 2 * Live())
            count *= 2;
        std::vector<InstanceIDMap::Bucket> fresh(count, InstanceIDMap::Bucket{InstanceIDMap::kEmptyKey, nullptr});
        for (const InstanceIDMap::Bucket& old : buckets)
            if (!InstanceIDMap::IsReservedKey(old.key))
            {
                // The probe steps grow by one, so the offsets from the first bucket are 0, 1, 3, 6
                // and so on; in a power-of-two table this path reaches every bucket. The fresh
                // array has no deleted marks, so the first empty bucket is the right one. Entries
                // go in by old bucket order, which decides who wins a contested bucket.
                UInt64 index = JenkinsIntegerHash(static_cast<UInt32>(old.key)) & (count - 1);
                for (UInt64 step = 1; fresh[index].key != InstanceIDMap::kEmptyKey; ++step)
                    index = (index + step) & (count - 1);
                fresh[index] = old;
            }
        // Has to come before deleted is cleared, as Live() is computed from it.
        elements = Live();
        deleted = 0;
        buckets.swap(fresh);
    }
    void Reserve()
    {
        const UInt64 count = buckets.size();
        if (shrinkPending)
        {
            // With 2048 buckets the limit is 409, so 100 live entries start the halving at 1024
            // and end it at 256, where a fifth is only 51.2.
            if (Live() < static_cast<UInt64>(count * 0.2) && count > 32)
            {
                UInt64 size = count / 2;
                while (size > 32 && Live() < 0.2 * size)
                    size /= 2;
                Rebuild(size);
            }
            shrinkPending = false;
        }
        // Deleted marks count here. They fill the table as live entries do, and without this a
        // table of marks would have no empty bucket to end a search.
        if (elements + 1 <= static_cast<UInt64>(buckets.size() * 0.5))
            return;
        UInt64 size = 32;
        while (!(elements + 1 < 0.5 * size))
            size *= 2;
        if (size <= buckets.size())
            return;
        // The size is worked out again from the live entries alone. With 32 buckets, 16 marks and
        // nothing live, the first loop asks for 64 but this one stays at 32, so the rebuild just
        // clears the marks.
        size = 32;
        while (!(Live() + 1 < 0.5 * size))
            size *= 2;
        Rebuild(size);
    }
    void Insert(InstanceID id, Object* object)
    {
        // Runs before the search, so even inserting an id that is already present can rebuild the
        // table.
        Reserve();
        const UInt64 mask = buckets.size() - 1;
        UInt64 index = JenkinsIntegerHash(static_cast<UInt32>(id)) & mask;
        InstanceIDMap::Bucket* firstDeleted = nullptr;
        for (UInt64 step = 1;; index = (index + step) & mask, ++step)
        {
            InstanceIDMap::Bucket& bucket = buckets[index];
            if (bucket.key == id)
                return;
            // The first mark is only remembered. The search must go on to an empty bucket, because
            // the id may sit further along the path, and stopping early would store it twice.
            if (bucket.key == InstanceIDMap::kDeletedKey && firstDeleted == nullptr)
                firstDeleted = &bucket;
            if (bucket.key == InstanceIDMap::kEmptyKey)
                break;
        }
        // Reusing a mark turns a deleted element into a live one, so elements stays as it is.
        if (firstDeleted != nullptr)
        {
            *firstDeleted = InstanceIDMap::Bucket{id, object};
            --deleted;
        }
        else
        {
            buckets[index] = InstanceIDMap::Bucket{id, object};
            ++elements;
        }
    }
    void Erase(InstanceID id)
    {
        // Looks at every bucket instead of probing, so the model's erase does not depend on the
        // probe path. An absent id changes nothing.
        for (InstanceIDMap::Bucket& bucket : buckets)
            if (bucket.key == id)
            {
                bucket = InstanceIDMap::Bucket{InstanceIDMap::kDeletedKey, nullptr};
                ++deleted;
                shrinkPending = true;
            }
    }
};

// Where every entry sits, and the counts, must be what the rules give, however
// the map gets there: new run-time ids going down, ids inserted again, ids
// from files, and the rebuilds that objects made and deleted in turn cause.
TEST(InstanceIDMap, BucketLayoutFollowsTheProbeAndRebuildRules)
{
    const struct
    {
        const char* name;
        int liveBefore;       // entries kept live through the run
        int explicitEvery;    // every n-th step inserts an id from a file (0: never)
        int reinsertEvery;    // every n-th step inserts a present id again (0: never)
        UInt64 expected = 32; // the map's expected count
    } cases[] = {
        {"made and deleted in turn", 0, 0, 0},
        {"with a few live entries", 5, 0, 0},
        {"with more live entries than are kept aside", 100, 0, 0},
        {"mixed with ids from files and repeats", 7, 5, 3},
        {"from the start-up table's size", 100, 5, 3, 131072},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        InstanceIDMap map(c.expected);
        PlainLayout plain(c.expected);
        std::mt19937 random(99);
        InstanceID next = -12;
        std::vector<InstanceID> live;
        auto insert = [&](InstanceID id)
        {
            // Both maps get the same address, taken from the id's low 16 bits, so values can be
            // compared bucket by bucket.
            map.Insert(id, FakeObject(static_cast<uintptr_t>(id) & 0xffff));
            plain.Insert(id, FakeObject(static_cast<uintptr_t>(id) & 0xffff));
        };
        for (int i = 0; i < c.liveBefore; ++i, next -= 2)
        {
            insert(next);
            live.push_back(next);
        }
        for (int step = 1; step <= 3000; ++step)
        {
            InstanceID id = next;
            // Even ids from 2 to 10000, so their sign alone tells them from run-time ids. One may
            // come up while still present; it is then listed twice in live, and the second erase
            // finds nothing in either map.
            if (c.explicitEvery != 0 && step % c.explicitEvery == 0)
                id = static_cast<InstanceID>(random() % 5000) * 2 + 2;
            else
                next -= 2;
            insert(id);
            if (c.reinsertEvery != 0 && step % c.reinsertEvery == 0 && !live.empty())
                insert(live[random() % live.size()]);
            // A file's ids stay a while; run-time ones go at once.
            if (id > 0)
                live.push_back(id);
            else
            {
                // Also sets the shrink request. In the start-up case, step 1 erases its id here
                // and the insertion of step 2 takes the table from 131072 buckets to 256 for its
                // 100 live entries.
                map.Erase(id);
                plain.Erase(id);
            }
            // Removes the oldest id from a file once more than 20 are held. The first liveBefore
            // entries are never touched.
            if (live.size() > static_cast<size_t>(c.liveBefore) + 20)
            {
                InstanceID gone = live[c.liveBefore];
                live.erase(live.begin() + c.liveBefore);
                map.Erase(gone);
                plain.Erase(gone);
            }
            // The size is compared first, since the loop below indexes both tables by the model's
            // bucket count.
            ASSERT_EQ(plain.buckets.size(), map.GetBucketCount()) << "step " << step;
            ASSERT_EQ(plain.elements, map.GetElementCount()) << "step " << step;
            ASSERT_EQ(plain.deleted, map.GetDeletedCount()) << "step " << step;
            for (UInt64 b = 0; b < plain.buckets.size(); ++b)
            {
                const InstanceIDMap::Bucket bucket = map.GetBucket(b);
                ASSERT_EQ(plain.buckets[b].key, bucket.key) << "step " << step << " bucket " << b;
                ASSERT_EQ(plain.buckets[b].value, bucket.value) << "step " << step << " bucket " << b;
            }
            ASSERT_NO_FATAL_FAILURE(ExpectWalkMatchesBuckets(map)) << "step " << step;
        }
    }
}
// The start-up table's buckets are filled as they are first stored into:
// whatever its memory held before, every bucket nothing was stored into reads
// as empty, to lookups, insertions and walks alike.
TEST(InstanceIDMap, TheStartUpTableIsEmptyWhereNothingWasStored)
{
    const UInt64 count = 131072;
    std::mt19937 random(7);
    // Present ids leave remainder 2 when divided by 4 and absent ones remainder 0, so the two
    // lists cannot overlap. All are positive and so never reserved. Repeats within a list are
    // possible.
    std::vector<InstanceID> present, absent;
    // Few enough for most chunks to stay unfilled.
    for (int i = 0; i < 300; ++i)
        present.push_back(static_cast<InstanceID>(random() % 1000000) * 4 + 2);
    for (int i = 0; i < 4000; ++i)
        absent.push_back(static_cast<InstanceID>(random() % 1000000) * 4 + 4);
    // Memory as a freed table of other ids may leave it (the ids looked up as
    // absent at their first bucket, deleted marks elsewhere): the table is
    // likely to be given the same block.
    const size_t bytes =
        count * sizeof(InstanceIDMap::Bucket) + 2 * sizeof(UInt64) * InstanceIDMap::LiveWordCount(count);
    auto* dirty = static_cast<InstanceIDMap::Bucket*>(AllocateWithLabel(bytes, 16, kMemSTL));
    ASSERT_NE(nullptr, dirty);
    for (UInt64 b = 0; b < count; ++b)
        dirty[b] = InstanceIDMap::Bucket{InstanceIDMap::kDeletedKey, nullptr};
    // Each id goes to the first bucket its search would look at. If the map took old memory for
    // its own, the lookup would return this object instead of null.
    for (InstanceID id : absent)
        dirty[JenkinsIntegerHash(static_cast<UInt32>(id)) & (count - 1)] = InstanceIDMap::Bucket{id, FakeObject(3)};
    // Freed right before the map is built, with no allocation in between that could take the
    // block.
    FreeWithLabel(dirty, kMemSTL);

    InstanceIDMap map(count);
    std::unordered_map<InstanceID, Object*> reference;
    for (size_t i = 0; i < present.size(); ++i)
    {
        // A random id may repeat, so the reference decides whether the insertion should succeed.
        const bool expected = reference.emplace(present[i], FakeObject(i + 1)).second;
        ASSERT_EQ(expected, map.Insert(present[i], FakeObject(i + 1)).second) << present[i];
    }
    ASSERT_EQ(count, map.GetBucketCount());
    // Failures inside only leave the lambda, hence the wrapping at each call.
    auto expectAgrees = [&]
    {
        for (InstanceID id : present)
        {
            auto it = reference.find(id);
            ASSERT_EQ(it != reference.end() ? it->second : nullptr, map.FindObject(id)) << id;
        }
        for (InstanceID id : absent)
            ASSERT_EQ(nullptr, map.FindObject(id)) << id;
        ASSERT_EQ(reference.size(), map.size());
        ASSERT_NO_FATAL_FAILURE(ExpectWalkMatchesBuckets(map));
    };
    ASSERT_NO_FATAL_FAILURE(expectAgrees());
    // A present id inserted again keeps its object; erased ids are gone.
    EXPECT_FALSE(map.Insert(present[0], FakeObject(99999)).second);
    EXPECT_EQ(reference.at(present[0]), map.FindObject(present[0]));
    for (size_t i = 0; i < 10; ++i)
    {
        // The expected result comes from the reference, as one of these ten ids may be a repeat
        // and already gone.
        EXPECT_EQ(reference.erase(present[i]) == 1, map.Erase(present[i]));
    }
    ASSERT_NO_FATAL_FAILURE(expectAgrees());
    // The next insertion shrinks the table, the entries moving with it.
    reference.emplace(-12, FakeObject(5));
    // The erases above left a shrink request. With 290 live entries, for instance, the halving
    // ends at 1024, as a fifth of it (204.8) is no longer above 290. The rebuild must carry over
    // real entries only and skip buckets that were never filled.
    EXPECT_TRUE(map.Insert(-12, FakeObject(5)).second);
    EXPECT_LT(map.GetBucketCount(), count);
    ASSERT_NO_FATAL_FAILURE(expectAgrees());
    // -12 is in neither list, so the helper sees it only through the size and the walk; this looks
    // it up directly.
    EXPECT_EQ(FakeObject(5), map.FindObject(-12));
}
} // namespace
