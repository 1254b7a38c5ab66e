#pragma once

#include "Runtime/core/Types.h"

// The 16 index patterns of a 17 x 17 vertex patch (vertex (i, j) is number
// 17 i + j), one per edge mask: bit 0 left, 1 right, 2 top, 3 bottom; a clear
// bit stitches that edge to a neighbour one level coarser. Each pattern is
// one triangle strip, built on first use and kept until module shut-down.
namespace TerrainPatchIndexCache
{
enum EdgeMask
{
    kLeft = 1,
    kRight = 2,
    kTop = 4,
    kBottom = 8,
    kNoStitching = 15,
};
constexpr int kPatternCount = 16;
constexpr int kMaxListIndices = 1734;

// The strip of a mask (0..15), or null with count 0 for a pattern that is not
// one strip or a mask out of range.
const UInt16* Get(int mask, UInt32& count);
// The triangle list the strip of a mask is built from; returns the index
// count (at most kMaxListIndices).
UInt32 BuildTriangleList(int mask, UInt32* out);

void Initialize();
void Cleanup();
} // namespace TerrainPatchIndexCache
