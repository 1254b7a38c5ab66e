/*
 * Tests the check of a box list against four boxes at once, and the merging of equal vertices. The
 * welding functions change their arrays in place, so those tests build small arrays with the
 * helpers, make one call and then compare the return value, remap, indices and sizes. Table rows
 * carry a description that is printed when the row fails.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "Runtime/Geometry/BoxOverlapAndWelding.h"

namespace
{
// Four boxes: unit cubes (half extent 0.5) centred at x = 0, 10, 20, 30.
struct FourBoxes
{
    // One register per axis: centers[0] holds the four x values, and lane i of every register
    // belongs to box i. _mm_setr_ps takes lane 0 first, so box 1 sits at x = 10.
    __m128 centers[3] = {_mm_setr_ps(0, 10, 20, 30), _mm_setzero_ps(), _mm_setzero_ps()};
    __m128 extents[3] = {_mm_set1_ps(0.5f), _mm_set1_ps(0.5f), _mm_set1_ps(0.5f)};
};

TEST(BoxOverlap, AnyEntryAgainstFourLanes)
{
    const FourBoxes four;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        std::vector<AABBListEntry> list;
        bool overlaps;
    };
    // Boxes meet when the centre distance is at most the sum of half extents on every axis. The
    // entry at x = 31 is 1 away from the box at 30, and 0.5 + 0.5 = 1 still counts; the entry
    // before it misses, so the scan must go on past a miss. A z distance of 1.01 is too far, and a
    // NaN centre matches nothing even with extents of 100.
    const Case cases[] = {
        {"empty list", {}, false},
        {"all apart", {{5, 0, 0, 0.5f, 0.5f, 0.5f}, {15, 3, 0, 1, 1, 1}}, false},
        {"touching the fourth box by a face", {{5, 0, 0, 0.5f, 0.5f, 0.5f}, {31, 0, 0, 0.5f, 0.5f, 0.5f}}, true},
        {"inside the second box", {{10, 0.1f, -0.1f, 0.1f, 0.1f, 0.1f}}, true},
        {"apart on z only", {{20, 0, 1.01f, 0.5f, 0.5f, 0.5f}}, false},
        {"NaN centre", {{nan, 0, 0, 100, 100, 100}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.overlaps, AnyAABBOverlapsFourAABBs(four.centers, four.extents, c.list.data(), c.list.size()))
            << c.what;
    // A count of 0 ignores whatever the list holds.
    const AABBListEntry hit{0, 0, 0, 1, 1, 1};
    // The entry covers the first box, so only the count can make the answer false.
    EXPECT_FALSE(AnyAABBOverlapsFourAABBs(four.centers, four.extents, &hit, 0));
}

dynamic_array<Vector3f> Positions(std::initializer_list<Vector3f> items)
{
    dynamic_array<Vector3f> out(kMemTempAlloc);
    for (const Vector3f& p : items)
        out.push_back(p);
    return out;
}
dynamic_array<UInt16> Indices(std::initializer_list<UInt16> items)
{
    dynamic_array<UInt16> out(kMemTempAlloc);
    for (UInt16 i : items)
        out.push_back(i);
    return out;
}
// Copies to a type that EXPECT_EQ can compare with a braced list and print on failure.
std::vector<UInt16> AsVector(const dynamic_array<UInt16>& a)
{
    return std::vector<UInt16>(a.begin(), a.end());
}

TEST(VertexWelding, WithoutDuplicatesNothingChangesAndTheRemapIsTheIdentity)
{
    dynamic_array<Vector3f> positions = Positions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    dynamic_array<UInt16> indices = Indices({0, 1, 2, 2, 1, 3});
    dynamic_array<UInt16> remap(kMemTempAlloc);
    // False means that nothing was merged; the remap is filled all the same, with one entry per
    // input vertex.
    EXPECT_FALSE(WeldVertexPositions(positions, indices, remap));
    EXPECT_EQ((std::vector<UInt16>{0, 1, 2, 3}), AsVector(remap));
    EXPECT_EQ((std::vector<UInt16>{0, 1, 2, 2, 1, 3}), AsVector(indices));
    EXPECT_EQ(4u, positions.size());
}

// Duplicates map to the first vertex seen; survivors keep their order and
// indices follow them.
TEST(VertexWelding, DuplicatesMapToTheFirstSeenSurvivor)
{
    dynamic_array<Vector3f> positions = Positions({{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {2, 0, 0}, {1, 0, 0}});
    dynamic_array<UInt16> indices = Indices({0, 1, 2, 2, 3, 4});
    dynamic_array<UInt16> remap(kMemTempAlloc);
    // Vertices 0 and 2 are equal, as are 1 and 4, so 0, 1 and 3 survive and old vertex 3 moves
    // down to slot 2. Each index i becomes remap[i]: 0 1 2 2 3 4 turns into 0 1 0 0 2 1.
    EXPECT_TRUE(WeldVertexPositions(positions, indices, remap));
    EXPECT_EQ((std::vector<UInt16>{0, 1, 0, 2, 1}), AsVector(remap));
    EXPECT_EQ((std::vector<UInt16>{0, 1, 0, 0, 2, 1}), AsVector(indices));
    ASSERT_EQ(3u, positions.size());
    EXPECT_EQ(2.0f, positions[2].x);
}

TEST(VertexWelding, AttributesMergeWithinTheToleranceAndWordsExactly)
{
    struct Case
    {
        const char* what;
        float secondValue;
        UInt32 secondWord;
        bool merged;
    };
    // Floats just above 0.5 are about 6e-8 apart, so both 5e-7 and 3e-6 survive the addition and
    // land clearly on either side of the tolerance.
    const Case cases[] = {
        {"same attributes", 0.5f, 7, true},
        {"float within 1e-6", 0.5f + 5e-7f, 7, true},
        {"float beyond 1e-6", 0.5f + 3e-6f, 7, false},
        {"word differs", 0.5f, 8, false},
    };
    for (const Case& c : cases)
    {
        dynamic_array<Vector3f> positions = Positions({{1, 2, 3}, {1, 2, 3}});
        dynamic_array<WeldAttribute> attributes(kMemTempAlloc);
        attributes.push_back(WeldAttribute{{0.5f, 0, 0, 1}, {7, 0, 0, 0}});
        attributes.push_back(WeldAttribute{{c.secondValue, 0, 0, 1}, {c.secondWord, 0, 0, 0}});
        // The order 1 0 1 tells the outcomes apart: merging must give 0 0 0, and no merging must
        // leave it as it is.
        dynamic_array<UInt16> indices = Indices({1, 0, 1});
        dynamic_array<UInt16> remap(kMemTempAlloc);
        EXPECT_EQ(c.merged, WeldVertices(positions, attributes, indices, remap)) << c.what;
        EXPECT_EQ(c.merged ? 1u : 2u, positions.size()) << c.what;
        // Attributes have to be compacted together with the positions, or later vertices would
        // read the wrong entry.
        EXPECT_EQ(positions.size(), attributes.size()) << c.what;
        const std::vector<UInt16> expected = c.merged ? std::vector<UInt16>{0, 0, 0} : std::vector<UInt16>{1, 0, 1};
        EXPECT_EQ(expected, AsVector(indices)) << c.what;
    }
}

TEST(VertexWelding, MismatchedAttributeCountMergesNothing)
{
    dynamic_array<Vector3f> positions = Positions({{1, 2, 3}, {1, 2, 3}});
    dynamic_array<WeldAttribute> attributes(kMemTempAlloc);
    // One attribute for two equal positions. The positions alone would merge, so the false result
    // and the identity remap come from the differing counts.
    attributes.push_back(WeldAttribute{});
    dynamic_array<UInt16> indices = Indices({1});
    dynamic_array<UInt16> remap(kMemTempAlloc);
    EXPECT_FALSE(WeldVertices(positions, attributes, indices, remap));
    EXPECT_EQ((std::vector<UInt16>{0, 1}), AsVector(remap));
    EXPECT_EQ(2u, positions.size());
}
} // namespace
