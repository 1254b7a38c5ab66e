#pragma once

#include <xmmintrin.h>

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/math/Vector3f.h"

// Geometry routines the physics layers share: a four-wide box overlap test
// and welding of duplicate vertices with the rewrite of a 16-bit index list.

// One entry of a box list: centre, then half extents.
struct AABBListEntry
{
    float centerX, centerY, centerZ;
    float extentX, extentY, extentZ;
};
static_assert(sizeof(AABBListEntry) == 24, "six floats, no padding");

// Whether any list entry overlaps any of four boxes held one per lane
// (centres[0..2] are x, y, z of the four centres; extents likewise). Touching
// counts as overlap; a NaN fails the axis it is on. Allocates nothing.
bool AnyAABBOverlapsFourAABBs(const __m128 centers[3], const __m128 extents[3], const AABBListEntry* boxes,
                              UInt64 count);

// A welding attribute: four floats compared within 1e-6, then four words
// compared exactly.
struct WeldAttribute
{
    float values[4];
    UInt32 words[4];
};
static_assert(sizeof(WeldAttribute) == 32, "four floats then four words");

// Merges vertices with equal positions (and matching attributes when given;
// an empty array means none). remap gets one entry per input vertex. When
// something merged, positions and attributes shrink to the survivors in
// first-seen order, every index is rewritten through the remap and the
// result is true; otherwise all arrays keep their contents, the remap is the
// identity and the result is false. Indices are 16-bit, so at most 65536
// vertices are served: a longer position array merges nothing and leaves the
// remap empty. Indices past the vertex count are left as they are.
constexpr size_t kMaxWeldVertexCount = 65536;
bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<WeldAttribute>& attributes,
                  dynamic_array<UInt16>& indices, dynamic_array<UInt16>& remap);
bool WeldVertexPositions(dynamic_array<Vector3f>& positions, dynamic_array<UInt16>& indices,
                         dynamic_array<UInt16>& remap);
