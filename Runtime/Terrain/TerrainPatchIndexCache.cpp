/*
 * Generates the triangles of a 17 x 17 vertex grid for a given set of stitched edges and caches
 * them as 16-bit strips. BuildTriangleList writes stitched borders, then corners, then the plain
 * inner grid, all through ListWriter, which fixes the winding. Get builds a strip on the first
 * request for its mask and returns the cached one afterwards. The table is shared process-wide
 * state: Initialize creates it, Get does so on demand, and Cleanup frees it with its strips.
 */
#include "Runtime/Terrain/TerrainPatchIndexCache.h"

#include <cstring>

#include "Runtime/Geometry/TriangleStripConversion.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace TerrainPatchIndexCache
{
namespace
{
struct Pattern
{
    UInt32 count;
    UInt16* indices;
    // Set once a build was tried, even if it gave no strip, so a failed mask keeps answering null
    // without repeating the work.
    bool built;
};
Pattern* gPatterns = nullptr;

inline UInt32 V(int i, int j)
{
    // With i and j in 0..16 the largest number is 17 * 16 + 16 = 288.
    return UInt32(17 * i + j);
}

struct ListWriter
{
    UInt32* out;
    UInt32 count;
    // Every triangle is written in the grid's winding, (i, j) -> (i, j + 1)
    // -> (i + 1, j + 1): counter-clockwise in (j, i) coordinates.
    void Triangle(UInt32 a, UInt32 b, UInt32 c)
    {
        const int ai = int(a) / 17, aj = int(a) % 17;
        const int bi = int(b) / 17, bj = int(b) % 17;
        const int ci = int(c) / 17, cj = int(c) % 17;
        // Twice the signed area in (j, i) coordinates. The left edge's (0,2), (1,2), (1,3) gives
        // -1 and is swapped, while the mirrored right edge's (16,2), (15,2), (15,3) gives 1 and
        // stays, so callers may pass corners in either order.
        const int cross = (bj - aj) * (ci - ai) - (bi - ai) * (cj - aj);
        if (cross < 0)
        {
            const UInt32 swap = b;
            b = c;
            c = swap;
        }
        out[count++] = a;
        out[count++] = b;
        out[count++] = c;
    }
};

// A corner piece in the left-top frame, mapped by the mirrors.
void Corner(ListWriter& writer, bool xSideStitched, bool zSideStitched, bool mirrorI, bool mirrorJ)
{
    auto P = [&](int i, int j) { return V(mirrorI ? 16 - i : i, mirrorJ ? 16 - j : j); };
    // Each case leaves out the odd vertex next to the corner on a stitched edge, (1, 16) or (0,
    // 15), which the coarser neighbour lacks. With neither side stitched nothing is written,
    // because the inner grid reaches the corner.
    if (zSideStitched && !xSideStitched)
    {
        writer.Triangle(P(0, 15), P(0, 16), P(1, 15));
        writer.Triangle(P(1, 15), P(2, 15), P(2, 16));
        writer.Triangle(P(0, 16), P(1, 15), P(2, 16));
    }
    else if (xSideStitched && !zSideStitched)
    {
        writer.Triangle(P(0, 14), P(1, 14), P(1, 15));
        writer.Triangle(P(0, 14), P(0, 16), P(1, 15));
        writer.Triangle(P(0, 16), P(1, 15), P(1, 16));
    }
    else if (xSideStitched && zSideStitched)
    {
        writer.Triangle(P(0, 14), P(1, 14), P(1, 15));
        writer.Triangle(P(1, 15), P(2, 15), P(2, 16));
        writer.Triangle(P(0, 14), P(0, 16), P(1, 15));
        writer.Triangle(P(0, 16), P(1, 15), P(2, 16));
    }
}
} // namespace

UInt32 BuildTriangleList(int mask, UInt32* out)
{
    ListWriter writer{out, 0};
    const bool left = (mask & kLeft) == 0;
    const bool right = (mask & kRight) == 0;
    const bool top = (mask & kTop) == 0;
    const bool bottom = (mask & kBottom) == 0;

    struct Edge
    {
        bool stitched;
        bool alongJ; // the edge runs along j (left and right edges)
        int line;    // i (or j) of the edge
        int inner;   // i (or j) of the line inside
    };
    const Edge edges[4] = {{left, true, 0, 1}, {right, true, 16, 15}, {top, false, 16, 15}, {bottom, false, 0, 1}};
    for (const Edge& edge : edges)
    {
        if (!edge.stitched)
            continue;
        auto e = [&](int t) { return edge.alongJ ? V(edge.line, t) : V(t, edge.line); };
        auto n = [&](int t) { return edge.alongJ ? V(edge.inner, t) : V(t, edge.inner); };
        // Each step spans two edge cells with three triangles and skips edge vertex t + 1. The six
        // steps cover 2..14; the corner pieces cover 0..2 and 14..16.
        for (int k = 0; k < 6; ++k)
        {
            const int t = 2 * k + 2;
            writer.Triangle(e(t), n(t), n(t + 1));
            writer.Triangle(e(t), e(t + 2), n(t + 1));
            writer.Triangle(e(t + 2), n(t + 2), n(t + 1));
        }
    }
    Corner(writer, left, top, false, false);
    Corner(writer, right, top, true, false);
    Corner(writer, left, bottom, false, true);
    Corner(writer, right, bottom, true, true);

    // The grid gives up the outer row of each stitched edge, already filled above. Unstitched, it
    // covers 16 x 16 cells, or 1536 indices.
    const int i0 = left ? 1 : 0, i1 = right ? 15 : 16;
    const int j0 = bottom ? 1 : 0, j1 = top ? 15 : 16;
    for (int j = j0; j < j1; ++j)
        for (int i = i0; i < i1; ++i)
        {
            const UInt32 c = V(i, j);
            writer.Triangle(c, c + 1, c + 18);
            writer.Triangle(c, c + 18, c + 17);
        }
    return writer.count;
}

void Initialize()
{
    // Get calls this each time, so an existing table must be kept.
    if (gPatterns != nullptr)
        return;
    gPatterns = static_cast<Pattern*>(RequireAllocation(
        AllocateWithLabel(sizeof(Pattern) * kPatternCount, 16, kMemDefault), "terrain patch patterns"));
    // Zeroed entries mean not built, no strip, count 0.
    std::memset(gPatterns, 0, sizeof(Pattern) * kPatternCount);
}

void Cleanup()
{
    if (gPatterns == nullptr)
        return;
    for (int i = 0; i < kPatternCount; ++i)
        if (gPatterns[i].indices != nullptr)
            FreeWithLabel(gPatterns[i].indices, kMemVertexData);
    FreeWithLabel(gPatterns, kMemDefault);
    gPatterns = nullptr;
}

const UInt16* Get(int mask, UInt32& count)
{
    count = 0;
    if (mask < 0 || mask >= kPatternCount)
        return nullptr;
    Initialize();
    Pattern& pattern = gPatterns[mask];
    if (!pattern.built)
    {
        pattern.built = true;
        dynamic_array<UInt32> list(kMemVertexData);
        list.resize_uninitialized(kMaxListIndices);
        const UInt32 listCount = BuildTriangleList(mask, list.data());
        dynamic_array<UInt32> strip(kMemTempAlloc);
        if (StripifyTriangles(list.data(), listCount, strip) && !strip.empty())
        {
            pattern.indices = static_cast<UInt16*>(RequireAllocation(
                AllocateWithLabel(strip.size() * sizeof(UInt16), 16, kMemVertexData), "terrain patch pattern"));
            // Vertex numbers end at 288, so narrowing to 16 bits loses nothing.
            for (size_t i = 0; i < strip.size(); ++i)
                pattern.indices[i] = UInt16(strip[i]);
            pattern.count = UInt32(strip.size());
        }
    }
    count = pattern.count;
    return pattern.indices;
}
} // namespace TerrainPatchIndexCache
