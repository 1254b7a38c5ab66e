/*
 * Checks both directions of the strip conversion with 16-bit and 32-bit output. Strips are
 * expanded into exact lists, either into buffers sized with CountStripTriangles or appended to
 * arrays that already hold elements. Going the other way, a list becomes a single strip, and a
 * list that cannot be converted leaves the output empty.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Geometry/TriangleStripConversion.h"

namespace TriangleStripConversionTests
{
TEST(TriangleStripConversion, DestripifySkipsDegeneratesAndSwapsOddPositions)
{
    struct Case
    {
        std::vector<UInt16> strip;
        std::vector<UInt32> list;
    };
    // Skipped positions still count for the parity. In {0, 1, 2, 2, 3, 4} positions 1 and 2 are
    // degenerate, and position 3 reads (2, 3, 4), is odd and comes out as (3, 2, 4). In {0, 0, 1,
    // 2} the first real triangle sits at position 1 and is swapped to (1, 0, 2).
    const Case cases[] = {
        {{0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}},
        {{0, 1, 2, 2, 3, 4}, {0, 1, 2, 3, 2, 4}},
        {{0, 0, 1, 2}, {1, 0, 2}},
        {{5, 5, 5}, {}},
        {{0, 1}, {}},
        {{}, {}},
    };
    for (const Case& c : cases)
    {
        const UInt32 count = UInt32(c.strip.size());
        // data() of an empty vector may or may not be null, so the null case is forced here.
        const UInt16* strip = c.strip.empty() ? nullptr : c.strip.data();
        // The buffers below are sized from the expected list, so a wrong count has to stop the
        // test before anything is written to them.
        ASSERT_EQ(c.list.size(), size_t(CountStripTriangles(strip, count)) * 3);
        std::vector<UInt32> to32(c.list.size());
        std::vector<UInt16> to16(c.list.size());
        DestripifyTo32(strip, count, to32.data());
        DestripifyTo16(strip, count, to16.data());
        EXPECT_EQ(c.list, to32);
        EXPECT_EQ(c.list, std::vector<UInt32>(to16.begin(), to16.end()));
    }
}

TEST(TriangleStripConversion, AppendKeepsExistingElements)
{
    const UInt16 strip[] = {0, 1, 2, 2, 3, 4};
    dynamic_array<UInt16> list16{9, 8};
    // The 6 is the number of strip indices, not of triangles; the two triangles found add six
    // elements behind the existing ones.
    AppendDestripified16(strip, 6, list16);
    EXPECT_EQ((std::vector<UInt16>{9, 8, 0, 1, 2, 3, 2, 4}), std::vector<UInt16>(list16.begin(), list16.end()));
    dynamic_array<UInt32> list32{7};
    AppendDestripified32(strip, 6, list32);
    EXPECT_EQ((std::vector<UInt32>{7, 0, 1, 2, 3, 2, 4}), std::vector<UInt32>(list32.begin(), list32.end()));
}

TEST(TriangleStripConversion, StripifyGivesOneExactStripOrFailsEmpty)
{
    // The old contents are there to show that a failed call clears the output; the array is filled
    // again before the second failure.
    dynamic_array<UInt32> strip{1, 2, 3};
    EXPECT_FALSE(StripifyTriangles(nullptr, 0, strip));
    EXPECT_TRUE(strip.empty());

    strip.push_back(1);
    const UInt32 nonManifold[] = {0, 1, 2, 1, 0, 3, 0, 1, 4};
    EXPECT_FALSE(StripifyTriangles(nonManifold, 9, strip));
    EXPECT_TRUE(strip.empty());

    const UInt32 quad[] = {0, 1, 2, 2, 1, 3};
    // The oversized reservation gives the capacity check below its meaning: the result has to end
    // up with room for exactly 4.
    strip.reserve(64);
    ASSERT_TRUE(StripifyTriangles(quad, 6, strip));
    ASSERT_EQ(4u, strip.size());
    EXPECT_EQ(4u, strip.capacity());
    std::vector<UInt16> narrow(strip.begin(), strip.end());
    std::vector<UInt32> back(6);
    DestripifyTo32(narrow.data(), 4, back.data());
    // Both triangles come back in their own winding.
    for (size_t t = 0; t < 2; ++t)
    {
        std::vector<UInt32> tri(back.begin() + t * 3, back.begin() + t * 3 + 3);
        while (tri[0] != std::min({tri[0], tri[1], tri[2]}))
            std::rotate(tri.begin(), tri.begin() + 1, tri.end());
        // The strip may start with either triangle, so both are accepted at each place. (2, 1, 3)
        // starts at its smallest corner as (1, 3, 2).
        EXPECT_TRUE((tri == std::vector<UInt32>{0, 1, 2}) || (tri == std::vector<UInt32>{1, 3, 2}));
    }
}
} // namespace TriangleStripConversionTests
