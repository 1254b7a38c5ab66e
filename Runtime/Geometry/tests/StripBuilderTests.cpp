/*
 * Turns triangle lists into strips, unrolls the strips again and compares both sides as sets of
 * wound triangles, so a strip may reorder triangles but not lose, add or flip one. Most strip
 * tests follow one path: BuildStrip runs Init and Compute, TrianglesOfStrip expands the result,
 * and CanonicalSet makes both lists comparable. The last two tests cover RadixSorter, whose ranks
 * carry over from one call to the next, and ChunkedList, which is flattened by Collapse.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "Runtime/Geometry/StripBuilder.h"
#include "Runtime/Geometry/TriangleStripConversion.h"

namespace StripBuilderTests
{
using Triangle = std::array<UInt32, 3>;

// Same triangle and winding whatever corner it starts at.
Triangle Canonical(Triangle t)
{
    // Rotation keeps the cyclic order and so the winding: {2, 1, 3} becomes {1, 3, 2}, never {1,
    // 2, 3}. The smallest value is one of the three, so at most two turns are needed.
    while (t[0] != std::min({t[0], t[1], t[2]}))
        std::rotate(t.begin(), t.begin() + 1, t.end());
    return t;
}

std::vector<Triangle> CanonicalSet(const std::vector<UInt32>& list)
{
    std::vector<Triangle> out;
    // Adding 2 to i, rather than subtracting from size(), keeps the unsigned test right for an
    // empty list; an incomplete last triple is ignored.
    for (size_t i = 0; i + 2 < list.size(); i += 3)
        out.push_back(Canonical({list[i], list[i + 1], list[i + 2]}));
    // Sorting removes the order of the triangles from the comparison but keeps duplicates, so a
    // triangle emitted twice still shows up as a difference.
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<UInt32> TrianglesOfStrip(const dynamic_array<UInt32>& strip)
{
    // The conversion functions read 16-bit strips, so indices used in these tests have to stay
    // below 65536; the largest, in the grid, is 41.
    std::vector<UInt16> narrow(strip.begin(), strip.end());
    // The list gets its full size before the conversion, which writes through a bare pointer and
    // cannot grow it.
    std::vector<UInt32> list(size_t(CountStripTriangles(narrow.data(), UInt32(narrow.size()))) * 3);
    DestripifyTo32(narrow.data(), UInt32(narrow.size()), list.data());
    return list;
}

bool BuildStrip(const std::vector<UInt32>& list, StripResult& result)
{
    StripBuilder builder;
    // Compute runs only when Init accepted the list, so false can come from either step.
    return builder.Init(list.data(), UInt32(list.size() / 3)) && builder.Compute(result);
}

TEST(StripBuilder, StripKeepsEveryTriangleAndItsWinding)
{
    struct Case
    {
        const char* name;
        std::vector<UInt32> triangles;
        // 0 means the length is not checked, for cases where the joints decide it.
        size_t expectedLength;
    };
    const Case cases[] = {
        {"single triangle", {4, 7, 9}, 3},
        {"consistent pair", {0, 1, 2, 2, 1, 3}, 4},
        // Both hold 1->2: one strip would flip one of them.
        {"inconsistent pair", {0, 1, 2, 1, 2, 3}, 0},
        {"separate triangles", {0, 1, 2, 3, 4, 5, 6, 7, 8}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StripResult result;
        ASSERT_TRUE(BuildStrip(c.triangles, result));
        // Even triangles that share no vertex have to arrive as one strip, so lengths holds a
        // single entry that covers all the indices.
        ASSERT_EQ(1u, result.stripCount);
        ASSERT_EQ(1u, result.lengths.size());
        EXPECT_EQ(result.indices.size(), result.lengths[0]);
        if (c.expectedLength != 0)
        {
            EXPECT_EQ(c.expectedLength, result.indices.size());
        }
        EXPECT_EQ(CanonicalSet(c.triangles), CanonicalSet(TrianglesOfStrip(result.indices)));
    }
}

TEST(StripBuilder, InconsistentPairStaysTwoStripsJoinedByDegenerates)
{
    StripResult result;
    ASSERT_TRUE(BuildStrip({0, 1, 2, 1, 2, 3}, result));
    // Two strips of 3 plus a joint: more than the 4 of a single strip.
    EXPECT_GT(result.indices.size(), 4u);
    // Degenerate joints are not counted, which leaves the two real triangles. The temporary vector
    // lives until the end of the full expression, so its data() stays valid during the call.
    EXPECT_EQ(2, CountStripTriangles(std::vector<UInt16>(result.indices.begin(), result.indices.end()).data(),
                                     UInt32(result.indices.size())));
}

TEST(StripBuilder, GridWithFlippedTrianglesKeepsEveryWinding)
{
    // 6 x 5 quads; every fifth triangle is wound the other way, which splits
    // strips and forces joints at odd positions.
    const UInt32 columns = 6, rows = 5;
    std::vector<UInt32> list;
    UInt32 triangle = 0;
    auto add = [&](UInt32 a, UInt32 b, UInt32 c)
    {
        // The counter runs across both triangles of each quad, so numbers 3, 8, 13 and so on up to
        // 58 are flipped: 12 of the 60.
        if (triangle++ % 5 == 3)
            std::swap(b, c);
        list.insert(list.end(), {a, b, c});
    };
    for (UInt32 y = 0; y < rows; ++y)
        for (UInt32 x = 0; x < columns; ++x)
        {
            // A row has columns + 1 = 7 vertices. The first quad of row 1 has v = 7 and gives (7,
            // 8, 14) and (8, 15, 14), which run their shared edge 8-14 in opposite directions and
            // so agree in winding.
            const UInt32 v = y * (columns + 1) + x;
            add(v, v + 1, v + columns + 1);
            add(v + 1, v + columns + 2, v + columns + 1);
        }
    StripResult result;
    ASSERT_TRUE(BuildStrip(list, result));
    EXPECT_EQ(CanonicalSet(list), CanonicalSet(TrianglesOfStrip(result.indices)));

    // Without flipped triangles the grid needs far fewer joints.
    triangle = 1; // never hits the flip
    list.clear();
    for (UInt32 y = 0; y < rows; ++y)
        for (UInt32 x = 0; x < columns; ++x)
        {
            const UInt32 v = y * (columns + 1) + x;
            // These go straight into the list, past add, so that no triangle is flipped.
            list.insert(list.end(), {v, v + 1, v + columns + 1, v + 1, v + columns + 2, v + columns + 1});
        }
    StripResult consistent;
    ASSERT_TRUE(BuildStrip(list, consistent));
    EXPECT_EQ(CanonicalSet(list), CanonicalSet(TrianglesOfStrip(consistent.indices)));
    // The plain list has 6 * 5 * 2 * 3 = 180 indices; a strip has to beat that, joints included.
    EXPECT_LT(consistent.indices.size(), list.size());
}

TEST(StripBuilder, NonManifoldEdgeFailsAndComputeThenFails)
{
    const UInt16 fan[] = {0, 1, 2, 1, 0, 3, 0, 1, 4}; // edge 0-1 in three triangles
    StripBuilder builder;
    EXPECT_FALSE(builder.Init(fan, 3));
    StripResult result;
    // A failed Init must not leave half-built data that Compute would accept.
    EXPECT_FALSE(builder.Compute(result));
    EXPECT_EQ(0u, result.indices.size());

    // The same builder works again on a sound list.
    const UInt16 pair[] = {0, 1, 2, 2, 1, 3};
    ASSERT_TRUE(builder.Init(pair, 2));
    ASSERT_TRUE(builder.Compute(result));
    EXPECT_EQ(4u, result.indices.size());
}

TEST(RadixSorter, OrdersStablyAndLexicographicallyOverCalls)
{
    const UInt32 primary[] = {2, 1, 2, 1, 0};
    const UInt32 secondary[] = {5, 9, 3, 9, 1};
    RadixSorter sorter;
    // Least significant key first: secondary alone gives the ranks 4, 2, 0, 1, 3. Sorting by
    // primary then keeps that order among equal keys, so 2 stays ahead of 0 and 1 ahead of 3.
    // Swapping the calls would make secondary the leading key.
    sorter.Sort(secondary, 5);
    const UInt32* ranks = sorter.Sort(primary, 5);
    EXPECT_EQ((std::vector<UInt32>{4, 1, 3, 2, 0}), std::vector<UInt32>(ranks, ranks + 5));

    // Keys already in order under the current ranks leave them unchanged.
    const UInt32 flat[] = {7, 7, 7, 7, 7};
    ranks = sorter.Sort(flat, 5);
    EXPECT_EQ((std::vector<UInt32>{4, 1, 3, 2, 0}), std::vector<UInt32>(ranks, ranks + 5));

    const SInt32 mixed[] = {3, -1, 0x7FFFFFFF, -200000, 0};
    RadixSorter signedSorter;
    // The last argument asks for signed order. Read as unsigned, the bit patterns of -1 and
    // -200000 would sort behind 0x7FFFFFFF.
    ranks = signedSorter.Sort(reinterpret_cast<const UInt32*>(mixed), 5, true);
    EXPECT_EQ((std::vector<UInt32>{3, 1, 4, 0, 2}), std::vector<UInt32>(ranks, ranks + 5));
}

TEST(ChunkedList, CollapseKeepsOrderAcrossChunks)
{
    ChunkedList list;
    dynamic_array<UInt32> out;
    list.Collapse(out);
    EXPECT_TRUE(out.empty());
    // 4096 + 8192 bytes hold 3072 values: 5000 spans three chunks.
    for (UInt32 i = 0; i < 5000; ++i)
        list.Add(i * 3);
    list.Collapse(out);
    ASSERT_EQ(5000u, out.size());
    // ASSERT stops at the first wrong value instead of reporting thousands of them.
    for (UInt32 i = 0; i < 5000; ++i)
        ASSERT_EQ(i * 3, out[i]);
}
} // namespace StripBuilderTests
