/*
 * Tests boxes four at a time with SSE and merges duplicate vertices in place. The overlap test
 * walks the list and stops at the first entry that meets a lane. Welding hashes a position's raw
 * bits to a bucket, searches that bucket's chain of survivors for a match, compacts the arrays as
 * it goes and finally rewrites the indices through the remap. The position-only form takes the
 * same path with an empty attribute array.
 */
#include "Runtime/Geometry/BoxOverlapAndWelding.h"

#include <cmath>
#include <cstring>

bool AnyAABBOverlapsFourAABBs(const __m128 centers[3], const __m128 extents[3], const AABBListEntry* boxes,
                              UInt64 count)
{
    // Clearing the sign bit gives the absolute difference.
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    for (UInt64 i = 0; i < count; ++i)
    {
        const AABBListEntry& box = boxes[i];
        const float c[3] = {box.centerX, box.centerY, box.centerZ};
        const float e[3] = {box.extentX, box.extentY, box.extentZ};
        // Starts with all lanes set, and an axis can only clear lanes. A bit left at the end
        // therefore stands for one box that overlaps on all three axes, not for a mix of boxes.
        __m128 all = _mm_castsi128_ps(_mm_set1_epi32(-1));
        for (int axis = 0; axis < 3; ++axis)
        {
            const __m128 distance = _mm_and_ps(_mm_sub_ps(centers[axis], _mm_set1_ps(c[axis])), absMask);
            const __m128 reach = _mm_add_ps(extents[axis], _mm_set1_ps(e[axis]));
            // An ordered compare: NaN on either side fails the axis.
            all = _mm_and_ps(all, _mm_cmple_ps(distance, reach));
        }
        if (_mm_movemask_ps(all) != 0)
            return true;
    }
    return false;
}

namespace
{
// mask must be a power of two minus one so that the final AND gives a valid head index. For (1, 0,
// 0) the first word 0x3F800000 mixes to 0x3F83F8FE, which mask 7 puts in bucket 6.
UInt32 PositionBucket(const Vector3f& p, UInt32 mask)
{
    UInt32 bits[3];
    std::memcpy(bits, &p, sizeof(bits));
    const UInt32 h = (bits[0] + 11u * bits[1] - 17u * bits[2]) & 0x7FFFFFFFu;
    return (h ^ (h >> 12) ^ (h >> 22)) & mask;
}

bool AttributesMatch(const WeldAttribute& a, const WeldAttribute& b)
{
    for (int k = 0; k < 4; ++k)
        if (!(std::fabs(a.values[k] - b.values[k]) <= 1e-6f) || a.words[k] != b.words[k])
            return false;
    return true;
}
} // namespace

bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<WeldAttribute>& attributes,
                  dynamic_array<UInt16>& indices, dynamic_array<UInt16>& remap)
{
    const size_t n = positions.size();
    const bool withAttributes = !attributes.empty();
    // More vertices than 16-bit indices reach have no remap; nothing merges.
    if (n > kMaxWeldVertexCount)
    {
        remap.clear();
        return false;
    }
    // Attribute records of another count than the positions cannot be paired
    // with the vertices; nothing merges and the remap is the identity.
    if (withAttributes && attributes.size() != n)
    {
        remap.resize_uninitialized(n);
        for (size_t i = 0; i < n; ++i)
            remap[i] = UInt16(i);
        return false;
    }
    size_t tableSize = 1;
    // Five vertices give 8 heads and mask 7; no vertices give one head and mask 0.
    while (tableSize < n)
        tableSize <<= 1;
    const UInt32 mask = UInt32(tableSize - 1);
    SInt32* block = new SInt32[n + tableSize];
    SInt32* heads = block;
    SInt32* links = block + tableSize;
    for (size_t b = 0; b < tableSize; ++b)
        heads[b] = -1;
    remap.resize_uninitialized(n);

    size_t unique = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const Vector3f p = positions[i];
        const UInt32 bucket = PositionBucket(p, mask);
        SInt32 match = -1;
        for (SInt32 f = heads[bucket]; f != -1; f = links[f])
        {
            const Vector3f& q = positions[size_t(f)];
            if (q.x == p.x && q.y == p.y && q.z == p.z &&
                (!withAttributes || AttributesMatch(attributes[i], attributes[size_t(f)])))
            {
                match = f;
                break;
            }
        }
        if (match != -1)
        {
            remap[i] = UInt16(match);
            continue;
        }
        // unique never exceeds i, so compacting in place overwrites no vertex still to be read.
        // Positions A, B, A, C give the remap 0, 1, 0, 2.
        remap[i] = UInt16(unique);
        positions[unique] = p;
        if (withAttributes)
            attributes[unique] = attributes[i];
        links[unique] = heads[bucket];
        heads[bucket] = SInt32(unique);
        ++unique;
    }
    delete[] block;

    // Without a merge each vertex was stored back onto itself, so the arrays are unchanged.
    if (unique == n)
        return false;
    positions.resize_uninitialized(unique);
    if (withAttributes)
        attributes.resize_uninitialized(unique);
    for (UInt16& index : indices)
        if (index < n)
            index = remap[index];
    return true;
}

bool WeldVertexPositions(dynamic_array<Vector3f>& positions, dynamic_array<UInt16>& indices,
                         dynamic_array<UInt16>& remap)
{
    dynamic_array<WeldAttribute> none(kMemDynamicArray);
    return WeldVertices(positions, none, indices, remap);
}
