/*
 * Checks the triangle patterns that TerrainPatchIndexCache gives for the 16 edge masks of a patch
 * of 17 by 17 vertices. ListOf turns a cached strip into triangles with grid coordinates, and the
 * tests judge those by geometry: winding, total area, point sampling and the vertices used. The
 * cache is shared static state, initialised in the first test and cleaned up at the end of the
 * last.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Runtime/Geometry/TriangleStripConversion.h"
#include "Runtime/Terrain/TerrainPatchIndexCache.h"

namespace patch_index_cache_tests
{
struct Triangle
{
    int i[3], j[3];
};

std::vector<Triangle> ListOf(int mask)
{
    UInt32 count = 0;
    const UInt16* strip = TerrainPatchIndexCache::Get(mask, count);
    EXPECT_NE(nullptr, strip);
    dynamic_array<UInt16> list(kMemTempAlloc);
    AppendDestripified16(strip, count, list);
    std::vector<Triangle> triangles;
    // Written as t + 2 < size because size() - 2 would wrap around for an empty list.
    for (size_t t = 0; t + 2 < list.size(); t += 3)
    {
        Triangle tri;
        for (int k = 0; k < 3; ++k)
        {
            // Vertices are numbered row by row: index 40 is row 40 / 17 = 2, column 40 % 17 = 6.
            tri.i[k] = list[t + k] / 17;
            tri.j[k] = list[t + k] % 17;
        }
        triangles.push_back(tri);
    }
    return triangles;
}

// Twice the signed area in (j, i) coordinates; the grid's own triangles are
// positive.
int DoubleArea(const Triangle& t)
{
    // The corners (i, j) = (0, 0), (0, 1), (1, 0) give 1 * 1 - 0 * 0 = 1; swapping the last two
    // gives -1.
    return (t.j[1] - t.j[0]) * (t.i[2] - t.i[0]) - (t.i[1] - t.i[0]) * (t.j[2] - t.j[0]);
}

TEST(TerrainPatchIndexCache, EveryMaskCoversEachQuadOnceWithOneWinding)
{
    TerrainPatchIndexCache::Initialize();
    for (int mask = 0; mask < 16; ++mask)
    {
        SCOPED_TRACE(mask);
        const std::vector<Triangle> triangles = ListOf(mask);
        int stitched = 0;
        for (int bit = 0; bit < 4; ++bit)
            stitched += (mask & (1 << bit)) == 0;
        // Mask 5 has two clear bits, so two stitched edges and 512 - 16 = 496 triangles.
        EXPECT_EQ(size_t(512 - 8 * stitched), triangles.size());
        int area = 0;
        for (const Triangle& t : triangles)
        {
            // Strictly positive, so a degenerate triangle left over from the strip fails as well
            // as a flipped one.
            EXPECT_GT(DoubleArea(t), 0);
            area += DoubleArea(t);
        }
        // 256 unit quads, each two half-unit triangles.
        EXPECT_EQ(2 * 256, area);
        // Sampling each quad's four quarter points: inside exactly one
        // triangle each (no overlap, no gap given the total area).
        for (int qi = 0; qi < 16; ++qi)
            for (int qj = 0; qj < 16; ++qj)
                for (int corner = 0; corner < 4; ++corner)
                {
                    // The offsets keep the points off both diagonals of the quad, where the >=
                    // test below could count a point in two triangles.
                    const float pi = qi + ((corner & 1) ? 0.75f : 0.3f);
                    const float pj = qj + ((corner & 2) ? 0.65f : 0.2f);
                    int inside = 0;
                    for (const Triangle& t : triangles)
                    {
                        bool in = true;
                        for (int e = 0; e < 3 && in; ++e)
                        {
                            const int a = e, b = (e + 1) % 3;
                            const float cross = (t.j[b] - t.j[a]) * (pi - t.i[a]) - (t.i[b] - t.i[a]) * (pj - t.j[a]);
                            in = cross >= 0.0f;
                        }
                        inside += in;
                    }
                    EXPECT_EQ(1, inside) << qi << ", " << qj;
                }
    }
}

TEST(TerrainPatchIndexCache, StitchedEdgesNeverUseTheirOddVertices)
{
    const std::vector<Triangle> all = ListOf(TerrainPatchIndexCache::kNoStitching);
    std::set<int> used;
    for (const Triangle& t : all)
        for (int k = 0; k < 3; ++k)
            used.insert(17 * t.i[k] + t.j[k]);
    // The unstitched pattern touches all 17 * 17 vertices, so the odd edge vertices missing below
    // are missing because of stitching.
    EXPECT_EQ(289u, used.size());

    for (const Triangle& t : ListOf(0))
        for (int k = 0; k < 3; ++k)
        {
            const bool onEdge = t.i[k] == 0 || t.i[k] == 16 || t.j[k] == 0 || t.j[k] == 16;
            // On the first and last row the position along the edge is the column, otherwise the
            // row. A corner is 0 or 16 either way, so it passes as even.
            const int along = (t.i[k] == 0 || t.i[k] == 16) ? t.j[k] : t.i[k];
            EXPECT_FALSE(onEdge && along % 2 == 1) << t.i[k] << ", " << t.j[k];
        }
}

TEST(TerrainPatchIndexCache, MasksOutOfRangeGiveNothingAndPatternsAreKept)
{
    // Starts at 7 so that the zero below proves Get wrote it.
    UInt32 count = 7;
    EXPECT_EQ(nullptr, TerrainPatchIndexCache::Get(16, count));
    EXPECT_EQ(0u, count);
    EXPECT_EQ(nullptr, TerrainPatchIndexCache::Get(-1, count));
    UInt32 first = 0, second = 0;
    const UInt16* a = TerrainPatchIndexCache::Get(5, first);
    const UInt16* b = TerrainPatchIndexCache::Get(5, second);
    EXPECT_EQ(a, b);
    EXPECT_EQ(first, second);
    TerrainPatchIndexCache::Cleanup();
}
} // namespace patch_index_cache_tests
