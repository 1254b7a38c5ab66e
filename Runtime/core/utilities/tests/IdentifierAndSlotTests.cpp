/*
 * Checks the small building blocks for identifiers, slots and cached lookups by driving them
 * through allocation, release and reuse and comparing exact results. An identifier packs a slot
 * index into its low 24 bits and a generation into its top 8, so a stale identifier can be told
 * from its successor. The slot tests follow a table that passes growth, allocation and release on
 * to the columns registered with it. The cache tests rebuild keys by hand, then insert, find and
 * replace entries, and two helpers run in a child process to show what happens when memory under a
 * label runs out.
 */
#include <gtest/gtest.h>

#include "Runtime/core/hash/CityHash.h"
#include "Runtime/core/memory/LabelAllocator.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "Runtime/core/utilities/BitArray.h"
#include "Runtime/core/utilities/CollisionCache.h"
#include "Runtime/core/utilities/SlotTable.h"
#include "Runtime/core/utilities/UniqueIDGenerator.h"
#include "tests/support/FailingLabel.h"

#include <cmath>
#include <map>
#include <set>
#include <vector>

TEST(UniqueIDGenerator, GenerationAdvancesWhenASlotIsReused)
{
    UniqueIDGenerator gen(kMemDefault);
    const UInt32 first = gen.CreateID();
    EXPECT_EQ((1u << 24) | 1u, first);
    EXPECT_TRUE(gen.IsValid(first));
    gen.DestroyID(first);
    EXPECT_FALSE(gen.IsValid(first));
    const UInt32 second = gen.CreateID();
    // Index 1 is handed out again after its release, so the generation alone tells the two
    // identifiers apart: first is 0x01000001 and second is 0x02000001.
    EXPECT_EQ((2u << 24) | 1u, second);
    EXPECT_FALSE(gen.IsValid(first));
    EXPECT_TRUE(gen.IsValid(second));
    // Index 1 is live again and no released index is waiting, so a fresh one follows.
    EXPECT_EQ(2u, gen.CreateIndex());
}

TEST(UniqueIDGenerator, ZeroAndUnknownIdentifiersAreNeverValid)
{
    UniqueIDGenerator gen(kMemDefault);
    EXPECT_FALSE(gen.IsValid(0));
    // Generation 0 with the largest index that 24 bits can hold, asked before anything was
    // created.
    EXPECT_FALSE(gen.IsValid(0x00FFFFFF));
    gen.CreateID();
    EXPECT_FALSE(gen.IsValid(0));
    // An index the generator never handed out.
    EXPECT_FALSE(gen.IsValid((1u << 24) | 500u));
}

// Eight bits hold 256 generations. The loop sees 1, 2 and so on up to 255, then 0 at i = 255,
// because (255 + 1) & 0xFF is 0. From there the values repeat, so an identifier kept across 256
// reuses of its slot would match a newer one.
TEST(UniqueIDGenerator, GenerationWrapsAfter256Reuses)
{
    UniqueIDGenerator gen(kMemDefault);
    UInt32 id = 0;
    for (int i = 0; i < 256; ++i)
    {
        id = gen.CreateID();
        EXPECT_EQ(1u, id & 0xFFFFFF);
        EXPECT_EQ(static_cast<UInt32>((i + 1) & 0xFF), id >> 24);
        // Destroying inside the loop keeps index 1 the one free slot, so each round reuses it and
        // moves its generation on by one.
        gen.DestroyID(id);
    }
    EXPECT_EQ(1u, id); // the 256th reuse wrapped to generation 0
    EXPECT_EQ((1u << 24) | 1u, gen.CreateID());
}

TEST(UniqueIDGenerator, ReleaseAllReusesTheHighestIndexFirst)
{
    UniqueIDGenerator gen(kMemDefault);
    const UInt32 a = gen.CreateID(), b = gen.CreateID(), c = gen.CreateID();
    ASSERT_EQ(1u, a & 0xFFFFFF);
    ASSERT_EQ(3u, c & 0xFFFFFF);
    gen.ReleaseAll();
    EXPECT_FALSE(gen.IsValid(a) || gen.IsValid(b) || gen.IsValid(c));
    // The three released indices come back as 3, 2, 1. Index 4 is fresh and shows that nothing was
    // left over to reuse.
    EXPECT_EQ(3u, gen.CreateIndex());
    EXPECT_EQ(2u, gen.CreateIndex());
    EXPECT_EQ(1u, gen.CreateIndex());
    EXPECT_EQ(4u, gen.CreateIndex());
}

TEST(UniqueIDGenerator, ReleaseAllSkipsSlotsAlreadyFree)
{
    UniqueIDGenerator gen(kMemDefault);
    gen.CreateID();
    const UInt32 b = gen.CreateID();
    gen.CreateID();
    gen.DestroyID(b);
    gen.ReleaseAll();
    // A set, since the order of reuse does not matter here. If ReleaseAll freed index 2 a second
    // time, it would be handed out twice and the set would hold fewer than three values.
    std::set<UInt32> reused;
    for (int i = 0; i < 3; ++i)
        reused.insert(gen.CreateIndex());
    EXPECT_EQ((std::set<UInt32>{1, 2, 3}), reused);
    EXPECT_EQ(4u, gen.CreateIndex());
}

TEST(UniqueIDGenerator, GlobalInstanceIsShared)
{
    UniqueIDGenerator& global = GetGlobalUniqueIDGenerator();
    EXPECT_EQ(&global, &GetGlobalUniqueIDGenerator());
    const UInt32 id = global.CreateID();
    EXPECT_TRUE(global.IsValid(id));
    // The shared generator outlives this test, so the identifier is given back.
    global.DestroyID(id);
}

TEST(BitArray, WordOperations)
{
    EXPECT_EQ(0u, BitWordsFor(0));
    EXPECT_EQ(1u, BitWordsFor(1));
    EXPECT_EQ(1u, BitWordsFor(32));
    // The word count rounds up: bit 33 needs a second 32-bit word.
    EXPECT_EQ(2u, BitWordsFor(33));

    UInt32 a[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
    UInt32 b[2] = {0x0000FFFFu, 0x80000001u};
    // Bits set in b are cleared in a. The count of 40 reaches into the second word, and that word
    // is treated whole: its top bit, number 63 overall, is cleared as well.
    AndNotBitArray(b, 40, a);
    EXPECT_EQ(0xFFFF0000u, a[0]);
    EXPECT_EQ(0x7FFFFFFEu, a[1]);
    // 33 bits also take two whole words, so b[1] arrives with its top bit.
    CopyBitArray(b, 33, a);
    EXPECT_EQ(b[0], a[0]);
    EXPECT_EQ(b[1], a[1]);
    ClearBitArray(a, 64);
    EXPECT_EQ(0u, a[0] | a[1]);

    SInt32 values[5] = {1, 2, 3, 4, 5};
    // The count is in elements, so the fifth value must stay untouched.
    FillWithMinusOne(values, 4);
    EXPECT_EQ(-1, values[3]);
    EXPECT_EQ(5, values[4]);
}

TEST(SlotTable, CapacityDoublesFromOne)
{
    SlotTable table;
    // The columns are registered before the first allocation, so they go through each growth step
    // of the table.
    SlotBitColumn bits(table, false);
    SlotDataColumn<float> data(table, 1.0f, -1.0f);
    std::vector<SInt32> capacities;
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(i, table.Allocate());
        capacities.push_back(table.GetCapacity());
    }
    // Growth happens when the table is full: the third slot takes capacity from 2 to 4, the fourth
    // fits, and the fifth takes it to 8.
    EXPECT_EQ((std::vector<SInt32>{1, 2, 4, 4, 8}), capacities);
    EXPECT_EQ(5, table.GetCount());
}

TEST(SlotTable, ReleasedSlotIsReusedWithAllocationValues)
{
    SlotTable table;
    SlotBitColumn on(table, true);
    SlotBitColumn off(table, false);
    // The first value is written when a slot is allocated, the second when it is released.
    SlotDataColumn<SInt32> data(table, 7, -3);

    // Forty slots need more than one 32-bit word of bits and several growth steps; slot 39 lies in
    // the second word.
    for (int i = 0; i < 40; ++i)
        table.Allocate();
    EXPECT_EQ(40, on.GetSetCount());
    EXPECT_EQ(0, off.GetSetCount());
    EXPECT_TRUE(on.Get(39));
    EXPECT_EQ(7, data[39]);

    // Both columns now differ from their allocation values, so the reuse below has something to
    // reset.
    off.Set(5, true);
    data[5] = 100;
    EXPECT_EQ(1, off.GetSetCount());

    table.Release(5);
    EXPECT_FALSE(on.Get(5));
    EXPECT_FALSE(off.Get(5));
    // Release clears the bit in both columns whatever their allocation value, and the counts
    // follow: on goes from 40 to 39, off from 1 to 0.
    EXPECT_EQ(39, on.GetSetCount());
    EXPECT_EQ(0, off.GetSetCount());
    EXPECT_EQ(-3, data[5]);

    // The released slot is taken before the table is extended.
    EXPECT_EQ(5, table.Allocate());
    EXPECT_TRUE(on.Get(5));
    EXPECT_FALSE(off.Get(5));
    EXPECT_EQ(7, data[5]);
    EXPECT_EQ(40, on.GetSetCount());
    EXPECT_EQ(40, table.Allocate()); // then a new one
}

TEST(SlotTable, ColumnsWithoutOwnCounterShareTheTableCounter)
{
    SlotTable table;
    // The last argument turns off the column's own counter, so its set bits are counted in the
    // table.
    SlotBitColumn a(table, true, false);
    SlotBitColumn b(table, true, false);
    table.Allocate();
    table.Allocate();
    // Two slots times two columns that start as true make 4. GetSetCount on such a column
    // therefore gives the sum over the sharing columns, and clearing a bit in b lowers what a
    // reports.
    EXPECT_EQ(4, table.GetSharedCounter());
    EXPECT_EQ(4, a.GetSetCount());
    b.Set(0, false);
    EXPECT_EQ(3, a.GetSetCount());
}

TEST(SlotTable, ColumnAddedLaterGetsStorageAndRemovalKeepsTheOthers)
{
    SlotTable table;
    SlotDataColumn<double> first(table, 2.5, 0.0);
    for (int i = 0; i < 3; ++i)
        table.Allocate();
    {
        SlotBitColumn late(table, true);
        SlotDataColumn<SInt32> lateData(table, 9, 0);
        ASSERT_NE(nullptr, late.GetWords());
        // Slots allocated before the column existed read as false even though its allocation value
        // is true; only slot 3, allocated afterwards, gets that value.
        EXPECT_FALSE(late.Get(2));
        EXPECT_EQ(9, lateData[3]); // capacity is 4
        table.Allocate();
        EXPECT_TRUE(late.Get(3));
    }
    // The table forgot the removed columns and still serves the first one.
    for (int i = 0; i < 10; ++i)
        table.Allocate();
    // The ten allocations gave slots 4 to 13 and grew the table past capacity 4. Growth visits the
    // registered columns, so a column still listed after its destruction would be touched here.
    EXPECT_EQ(2.5, first[13]);
}

namespace
{
// Builds the expected key apart from MakeKey: the hash of the three cell numbers as 12 bytes, with
// the face number 0 to 5 mixed into the low bits.
UInt64 KeyOfCell(SInt32 x, SInt32 y, SInt32 z, UInt64 face)
{
    const SInt32 cell[3] = {x, y, z};
    return CityHash64(cell, sizeof(cell)) ^ face;
}
} // namespace

TEST(CollisionCache, KeysFollowCellsAndFaces)
{
    const float cellSize = 0.5f;
    const float px[3] = {1.0f, 0, 0}, nx[3] = {-1.0f, 0, 0}, py[3] = {0, 2.0f, 0}, ny[3] = {0.1f, -2.0f, 0.0f},
                pz[3] = {0, 0.5f, 0.7f}, nz[3] = {0, 0, -1.0f};
    // Cells round down, not toward zero: 0.7 / 0.5 = 1.4 gives 1, -0.3 / 2.0 = -0.15 gives -1, and
    // -1.2 / 0.5 = -2.4 gives -3.
    const float pos[3] = {0.7f, -0.3f, -1.2f}; // cell (1, -1, -3)
    // The order is the face numbering: +x, -x, +y, -y, +z, -z. The axis with the largest magnitude
    // decides, so (0, 0.5, 0.7) counts as +z.
    const float* dirs[6] = {px, nx, py, ny, pz, nz};
    for (UInt64 face = 0; face < 6; ++face)
        EXPECT_EQ(KeyOfCell(1, -1, -3, face), CollisionCache::MakeKey(pos, dirs[face], cellSize)) << face;

    // The vertical cell is four times taller: y 0.1 and 1.9 share cell 0.
    const float low[3] = {0.2f, 0.1f, 0.2f}, high[3] = {0.3f, 1.9f, 0.4f}, above[3] = {0.3f, 2.1f, 0.4f};
    EXPECT_EQ(CollisionCache::MakeKey(low, px, cellSize), CollisionCache::MakeKey(high, px, cellSize));
    EXPECT_NE(CollisionCache::MakeKey(low, px, cellSize), CollisionCache::MakeKey(above, px, cellSize));
    EXPECT_NE(CollisionCache::MakeKey(low, px, cellSize), CollisionCache::MakeKey(low, nx, cellSize));

    // Non-finite positions make a key without undefined conversions.
    const float bad[3] = {NAN, INFINITY, -INFINITY};
    // NaN and minus infinity land on the lowest cell, plus infinity on the highest.
    EXPECT_EQ(KeyOfCell(INT32_MIN, INT32_MAX, INT32_MIN, 0), CollisionCache::MakeKey(bad, px, cellSize));
}

TEST(CollisionCache, InsertFindAndReplace)
{
    CollisionCache cache;
    const float cellSize = 1.0f;
    const float dir[3] = {0, 0, 1};
    float a[3], b[3];
    SInt32 c = 0, d = 0;
    for (int i = 0; i < 200; ++i)
    {
        const float pos[3] = {static_cast<float>(i), 0, 0};
        const float va[3] = {static_cast<float>(i), 1, 2}, vb[3] = {3, 4, static_cast<float>(i)};
        EXPECT_TRUE(cache.Insert(pos, dir, va, vb, i, -i, cellSize));
    }
    EXPECT_EQ(200u, cache.GetSize());
    for (int i = 0; i < 200; ++i)
    {
        // Half a cell away from the inserted position, yet in the same cell, so the lookup must
        // still hit.
        const float pos[3] = {static_cast<float>(i) + 0.5f, 0.5f, 0.5f};
        ASSERT_TRUE(cache.Find(pos, dir, a, b, c, d, cellSize)) << i;
        EXPECT_EQ(static_cast<float>(i), a[0]);
        EXPECT_EQ(static_cast<float>(i), b[2]);
        EXPECT_EQ(i, c);
        EXPECT_EQ(-i, d);
    }
    const float missing[3] = {-5, 0, 0};
    EXPECT_FALSE(cache.Find(missing, dir, a, b, c, d, cellSize));

    // 3.2 falls in cell 3, which already has an entry, so this insert replaces it and the size
    // stays at 200.
    const float pos[3] = {3.2f, 0, 0};
    const float va[3] = {9, 9, 9};
    cache.Insert(pos, dir, va, va, 77, 78, cellSize);
    EXPECT_EQ(200u, cache.GetSize());
    ASSERT_TRUE(cache.Find(pos, dir, a, b, c, d, cellSize));
    EXPECT_EQ(77, c);
    EXPECT_EQ(9.0f, b[1]);
}

// The cell (0, 0, 0) seen along +x hashes to the CityHash64 of twelve zero
// bytes. It must be cached like any other key, whatever the table's markers.
namespace
{
void InsertWithoutMemory()
{
    // The death test matches its pattern against stderr, so stdout is sent there too.
    dup2(2, 1);
    EnsureMemorySystemStarted();
    // Built before the label starts to fail, so the failure falls on the table's growth and not on
    // the constructor.
    CollisionCache cache;
    ScopedFailingLabel failing(kMemParticles);
    const float direction[3] = {1, 0, 0};
    const float zero[3] = {};
    // Past the table's first buckets.
    for (int i = 0; i < 1000; ++i)
    {
        const float position[3] = {float(i), 2, 3};
        cache.Insert(position, direction, zero, zero, 1, 2, 1.0f);
    }
}

void EmplaceWithoutMemory()
{
    typedef std::map<int, int, std::less<int>, LabelAllocator<std::pair<const int, int>, kMemTest>> Map;
    dup2(2, 1);
    EnsureMemorySystemStarted();
    Map map;
    // The map exists already; the emplace below is what needs a node from the failing label.
    ScopedFailingLabel failing(kMemTest);
    map.emplace(1, 2);
}
} // namespace

// The containers of a library take no null block: a collision cache table
// or a label map node that cannot be had ends the process with the line
// naming it, not a write through null.
TEST(CollisionCache, ATableThatCannotBeHadEndsTheProcessWithTheLine)
{
    // This style starts the test binary afresh for the child, so the child does not inherit a fork
    // of a process that may have threads running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit code 1 is required, so a child killed by a signal, as by a write through null, fails
    // the test.
    EXPECT_EXIT(InsertWithoutMemory(), ::testing::ExitedWithCode(1),
                "Could not allocate memory for the particle collision cache: out of memory");
    EXPECT_EXIT(EmplaceWithoutMemory(), ::testing::ExitedWithCode(1),
                "Could not allocate memory for a container's element: out of memory");
}

TEST(CollisionCache, OriginCellAlongPlusXIsAnOrdinaryKey)
{
    CollisionCache cache;
    const float origin[3] = {0.25f, 0.25f, 0.25f};
    const float px[3] = {1, 0, 0};
    const UInt8 zeros[12] = {};
    // Position 0.25 is in cell 0 on each axis and +x is face 0, so the exclusive-or changes
    // nothing and the key is the plain hash of 12 zero bytes.
    EXPECT_EQ(CityHash64(zeros, 12), CollisionCache::MakeKey(origin, px, 1.0f));
    EXPECT_NE(CollisionCache::kEmptyKey, CityHash64(zeros, 12));
    EXPECT_NE(CollisionCache::kDeletedKey, CityHash64(zeros, 12));

    const float va[3] = {1, 2, 3};
    cache.Insert(origin, px, va, va, 4, 5, 1.0f);
    float a[3], b[3];
    SInt32 c, d;
    // The assertion ends the test on a miss, before the unset a and c could be read.
    ASSERT_TRUE(cache.Find(origin, px, a, b, c, d, 1.0f));
    EXPECT_EQ(3.0f, a[2]);
    EXPECT_EQ(4, c);
    EXPECT_EQ(1u, cache.GetSize());
}

// Any 64-bit value can be a key, including the table's two marker values.
TEST(CollisionCache, KeysEqualToTheMarkersAreKept)
{
    CollisionCache cache;
    CollisionCache::Entry e1 = {{1, 1, 1}, {2, 2, 2}, 10, 11};
    CollisionCache::Entry e2 = {{3, 3, 3}, {4, 4, 4}, 20, 21};
    // Unused buckets carry this marker, so a plain search for it could match one; on an empty
    // cache the answer must be null.
    EXPECT_EQ(nullptr, cache.FindKey(CollisionCache::kEmptyKey));
    cache.InsertKey(CollisionCache::kEmptyKey, e1);
    cache.InsertKey(CollisionCache::kDeletedKey, e2);
    cache.InsertKey(42, e1);
    ASSERT_NE(nullptr, cache.FindKey(CollisionCache::kEmptyKey));
    EXPECT_EQ(10, cache.FindKey(CollisionCache::kEmptyKey)->c);
    ASSERT_NE(nullptr, cache.FindKey(CollisionCache::kDeletedKey));
    EXPECT_EQ(20, cache.FindKey(CollisionCache::kDeletedKey)->c);
    // Both marker keys count toward the size along with 42.
    EXPECT_EQ(3u, cache.GetSize());
    // Replacing under a marker key must overwrite the entry without counting it again.
    cache.InsertKey(CollisionCache::kDeletedKey, e1);
    EXPECT_EQ(10, cache.FindKey(CollisionCache::kDeletedKey)->c);
    EXPECT_EQ(3u, cache.GetSize());
}
