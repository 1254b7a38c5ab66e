/*
 * Holds a terrain's heights as a square grid of 16-bit samples and derives patch errors, patch
 * height ranges, normals, vertices and a physics shape from them. Samples are stored with z
 * running fastest, at x * m_Height + z. The patch tables form a pyramid: level 0 is the finest,
 * each further level has half as many patches a side, and the levels follow one another in one
 * array. SetResolution and CheckConsistency bring sizes and tables into agreement; after heights
 * change, UpdatePatches renews the tables and UpdatePhysicsShape the shape and its colliders.
 */
#include "Runtime/Terrain/Heightmap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainPatchTree.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/modules/IPhysics.h"
#include "Runtime/core/strings/FormatString.h"

namespace
{
int Clamp(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}
} // namespace

Heightmap::Heightmap(TerrainData* owner)
    : m_Owner(owner), m_Heights(kMemTerrain), m_PrecomputedError(kMemTerrain), m_MinMaxPatchHeights(kMemTerrain),
      m_Colliders(kMemTerrain)
{
}

// The colliders are not owned, so the list is just emptied; the physics shape is given back to the
// physics module.
Heightmap::~Heightmap()
{
    m_Colliders.clear();
    ReleasePhysicsShape();
}

// Adds up 4^(levels - level) over all levels: for levels 2 that is 16 + 4 + 1 = 21. A level count
// out of range gives 0.
size_t Heightmap::GetTotalPatchCount(int levels)
{
    if (levels < 0 || levels > kMaxLevels)
        return 0;
    size_t total = 0;
    for (int level = 0; level <= levels; ++level)
        total += size_t(1) << (2 * (levels - level));
    return total;
}

// Skips the patches of all finer levels, then counts along x first. With m_Levels 2, patch (1, 0)
// of level 1 is at 16 + 1 = 17. The arguments are not checked, so the readers compare the result
// with the table size.
size_t Heightmap::GetPatchIndex(int x, int y, int level) const
{
    size_t offset = 0;
    for (int k = 0; k < level; ++k)
        offset += size_t(1) << (2 * (m_Levels - k));
    return offset + size_t(x) + size_t(y) * size_t(GetPatchCountPerSide(level));
}

Vector3f Heightmap::GetSize() const
{
    return Vector3f((m_Width - 1) * m_Scale.x, m_Scale.y, (m_Height - 1) * m_Scale.z);
}

// Coordinates off the grid take the nearest edge sample, which lets filters read past the border.
// An empty grid reads as 0, and an index beyond a short array gives the last sample.
SInt16 Heightmap::GetRawHeight(int x, int z) const
{
    if (m_Heights.empty())
        return 0;
    const size_t index = size_t(Clamp(x, 0, m_Width - 1)) * size_t(m_Height) + size_t(Clamp(z, 0, m_Height - 1));
    return index < m_Heights.size() ? m_Heights[index] : m_Heights.back();
}

// Neighbouring patches share their border samples, so a side needs one sample more than it has
// cells. The shift is done in size_t to keep the square from overflowing an int.
size_t Heightmap::RequiredSamples(int levels)
{
    const size_t side = (size_t(kPatchCells) << levels) + 1;
    return side * side;
}

// Discards all heights and starts flat. The patch tables are cleared as well, which makes
// CheckConsistency compute them again.
void Heightmap::SetResolution(int levels)
{
    m_Levels = levels;
    m_Heights.clear();
    m_PrecomputedError.clear();
    m_MinMaxPatchHeights.clear();
    // A grid of zeros of the asked size; out-of-range counts are refused by
    // the consistency check.
    if (levels >= 0 && levels <= kMaxLevels)
        m_Heights.resize_initialized(RequiredSamples(levels), 0);
    CheckConsistency();
}

// Makes level count, grid, dimensions and patch tables agree, whatever was stored. Bad input ends
// as a flat grid of level 0 with an error. Patch tables of the right size are kept as they are;
// otherwise both are computed from the heights.
void Heightmap::CheckConsistency()
{
    if (m_Levels < 0 || m_Levels > kMaxLevels)
    {
        // The message is made before the level count is reset, so that it reports the stored
        // value.
        const core::string message = FormatString(
            "TerrainData has a height-field level count of %d; only 0 to %d (a resolution of at most 34816) are "
            "allowed, so an empty height field is used.",
            m_Levels, kMaxLevels);
        ErrorString(message.c_str(), m_Owner != nullptr ? m_Owner->GetInstanceID() : 0);
        m_Levels = 0;
        m_Heights.clear();
    }
    size_t samples = RequiredSamples(m_Levels);
    // Level 0 is left out: its grid is small, and wrong sizes are replaced by zeros below without
    // a message. That also keeps the reset above from reporting a second error.
    if (m_Heights.size() != samples && m_Levels > 0)
    {
        // Stored heights that do not fill their grid are not used, and a
        // level count is never trusted to size a grid by itself: a few bytes
        // could otherwise ask for gigabytes.
        const core::string message = FormatString(
            "TerrainData height field holds %zu samples where %d levels need %zu; an empty height field is used.",
            m_Heights.size(), m_Levels, samples);
        ErrorString(message.c_str(), m_Owner != nullptr ? m_Owner->GetInstanceID() : 0);
        m_Levels = 0;
        samples = RequiredSamples(0);
    }
    m_Width = m_Height = (kPatchCells << m_Levels) + 1;
    if (m_Heights.size() != samples)
    {
        dynamic_array<SInt16> zeros(kMemTerrain);
        zeros.resize_initialized(samples, 0);
        m_Heights.swap(zeros);
    }
    const size_t total = GetTotalPatchCount(m_Levels);
    if (m_PrecomputedError.size() == total && m_MinMaxPatchHeights.size() == 2 * total)
        return;
    // Both tables need their final size first, because UpdatePatches returns at once when the
    // sizes do not match. It then overwrites every entry, as the area given is the whole grid.
    m_PrecomputedError.resize_initialized(total, 0.0f);
    m_MinMaxPatchHeights.resize_initialized(2 * total, 0.0f);
    UpdatePatches(0, 0, m_Width, m_Height, false);
}

// Renews the table entries of the patches touching a changed rectangle, given in samples. With
// forceInfinite the error is set to infinity instead of being measured, while the height range is
// still computed.
void Heightmap::UpdatePatches(int x0, int z0, int width, int height, bool forceInfinite)
{
    if (m_PrecomputedError.size() != GetTotalPatchCount(m_Levels) ||
        m_MinMaxPatchHeights.size() != 2 * m_PrecomputedError.size())
        return;
    // Runs from fine to coarse because ComputePatchMinMax builds a level from the entries of the
    // level below it.
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int step = 1 << level;
        const int span = kPatchCells * step;
        const int count = GetPatchCountPerSide(level);
        for (int y = 0; y < count; ++y)
        {
            const int zStart = y * span;
            // Patches that only touch the rectangle are included, since border samples are shared.
            // At level 1 the step is 2, so a patch starting at 0 is renewed for a change at sample
            // 34 and skipped for one at 35.
            if (zStart > z0 + height || zStart + 17 * step < z0)
                continue;
            for (int x = 0; x < count; ++x)
            {
                const int xStart = x * span;
                if (xStart > x0 + width || xStart + 17 * step < x0)
                    continue;
                m_PrecomputedError[GetPatchIndex(x, y, level)] =
                    forceInfinite ? std::numeric_limits<float>::infinity() : ComputePatchError(x, y, level);
                ComputePatchMinMax(x, y, level);
            }
        }
    }
}

// The largest vertical gap between the full samples and the patch drawn with only every 2^level-th
// one, as a fraction of kMaxHeightValue. Each coarse cell predicts its inner samples bilinearly.
// Level 0 drops no samples, so its error is 0.
float Heightmap::ComputePatchError(int x, int y, int level) const
{
    if (level == 0)
        return 0.0f;
    struct CellRecord
    {
        float a, slopeX, slopeZ, cross;
    };
    const int s = 1 << level;
    const int n = kPatchCells * s;
    const float invS = 1.0f / float(s);
    const float invS2 = invS * invS;
    CellRecord row[kPatchCells + 1];
    float largest = 0.0f;
    const int xBase = x * n;
    const int zBase = y * n;
    // Walks z outermost so that one row of coarse cells is live at a time.
    for (int Z = zBase; Z <= zBase + n; ++Z)
    {
        // On the far border the offset is s, not 0, so the samples there are measured against the
        // last row of cells, whose records are still in row. The same holds for rx, where the cell
        // number steps back by one.
        const int rz = Z == zBase + n ? s : (Z - zBase) % s;
        for (int X = xBase; X <= xBase + n; ++X)
        {
            const int rx = X == xBase + n ? s : (X - xBase) % s;
            const int cell = (X - xBase) / s - (rx == s ? 1 : 0);
            if (rx == 0 && rz == 0)
            {
                if (X == xBase + n || Z == zBase + n)
                    continue;
                const float a = GetRawHeight(X, Z);
                const float b = GetRawHeight(X + s, Z);
                const float c = GetRawHeight(X, Z + s);
                const float d = GetRawHeight(X + s, Z + s);
                // The start height, the slopes along x and z, and the bilinear cross term. For s =
                // 2 and corners 0, 4, 0, 8 this is {0, 2, 0, 1}; the middle sample is predicted as
                // 0 + 2 + 0 + 1 = 3, the mean of the corners.
                row[cell] = {a, (b - a) * invS, (c - a) * invS, (d - c - (b - a)) * invS2};
                continue;
            }
            if ((rx == 0 || rx == s) && (rz == 0 || rz == s))
                continue; // a coarse vertex of a neighbouring cell: predicted exactly
            const CellRecord& r = row[cell < 0 ? 0 : cell];
            const float p = r.a + rx * r.slopeX + rz * r.slopeZ + float(rx) * float(rz) * r.cross;
            largest = std::max(largest, std::fabs(p - float(GetRawHeight(X, Z))));
        }
    }
    return largest / kMaxHeightValue;
}

// Stores the lowest and highest height of a patch as fractions of kMaxHeightValue, the low one at
// 2 * index and the high one right after it.
void Heightmap::ComputePatchMinMax(int x, int y, int level)
{
    float low, high;
    if (level == 0)
    {
        int rawLow = 32767, rawHigh = -32768;
        // Includes the far border, whose samples also belong to the next patch; without them the
        // bounds could miss the patch's own edge.
        for (int i = 0; i <= kPatchCells; ++i)
            for (int j = 0; j <= kPatchCells; ++j)
            {
                const int h = GetRawHeight(x * kPatchCells + i, y * kPatchCells + j);
                rawLow = std::min(rawLow, h);
                rawHigh = std::max(rawHigh, h);
            }
        low = rawLow / kMaxHeightValue;
        high = rawHigh / kMaxHeightValue;
    }
    else
    {
        low = std::numeric_limits<float>::infinity();
        high = -std::numeric_limits<float>::infinity();
        for (int child = 0; child < 4; ++child)
        {
            // Bit 0 of child picks the x half and bit 1 the y half, so child 3 is (2x + 1, 2y +
            // 1). These entries must be up to date already.
            const size_t index = GetPatchIndex(2 * x + (child & 1), 2 * y + (child >> 1), level - 1);
            low = std::min(low, m_MinMaxPatchHeights[2 * index]);
            high = std::max(high, m_MinMaxPatchHeights[2 * index + 1]);
        }
    }
    const size_t index = GetPatchIndex(x, y, level);
    m_MinMaxPatchHeights[2 * index] = low;
    m_MinMaxPatchHeights[2 * index + 1] = high;
}

// The table holds fractions, so scaling happens on reading and a new vertical scale needs no
// recomputation. An index outside the table gives 0.
float Heightmap::GetPatchError(int x, int y, int level) const
{
    const size_t index = GetPatchIndex(x, y, level);
    return index < m_PrecomputedError.size() ? m_PrecomputedError[index] * m_Scale.y : 0.0f;
}

// The box is relative to the terrain's origin. Without a table entry it is flat at height 0.
AABB Heightmap::GetPatchBounds(int x, int y, int level) const
{
    const size_t index = GetPatchIndex(x, y, level);
    float low = 0.0f, high = 0.0f;
    if (2 * index + 1 < m_MinMaxPatchHeights.size())
    {
        low = m_MinMaxPatchHeights[2 * index];
        high = m_MinMaxPatchHeights[2 * index + 1];
    }
    const float span = float(kPatchCells << level);
    const Vector3f min(x * span * m_Scale.x, low * m_Scale.y, y * span * m_Scale.z);
    const Vector3f max((x + 1) * span * m_Scale.x, high * m_Scale.y, (y + 1) * span * m_Scale.z);
    AABB bounds;
    bounds.FromMinMax(min, max);
    // A perfectly flat patch would have a box without thickness, so the extent is kept slightly
    // above zero.
    bounds.m_Extent.y = std::max(bounds.m_Extent.y, 0.0001f);
    return bounds;
}

// Takes u and v from 0 to 1 across the terrain and interpolates on the two triangles of the cell,
// which is split from its (0, 0) to its (1, 1) corner.
float Heightmap::GetInterpolatedHeightSlow(float u, float v) const
{
    const float fx = (m_Width - 1) * u;
    const float fz = (m_Height - 1) * v;
    const int ix = int(fx);
    const int iz = int(fz);
    const float tx = fx - ix;
    const float tz = fz - iz;
    const float h00 = WorldHeight(ix, iz);
    const float h10 = WorldHeight(ix + 1, iz);
    const float h01 = WorldHeight(ix, iz + 1);
    const float h11 = WorldHeight(ix + 1, iz + 1);
    // Below the diagonal the triangle uses h10, above it h01. With h00 0, h10 4, h11 8, tx 0.5 and
    // tz 0.25 the height is 0 + 0.5 * 4 + 0.25 * 4 = 3. On the diagonal both formulas agree.
    if (tx > tz)
        return h00 + tx * (h10 - h00) + tz * (h11 - h10);
    return h00 + tx * (h11 - h01) + tz * (h01 - h00);
}

Vector3f Heightmap::SobelNormal(int x, int z) const
{
    float g[3][3]; // g[dx + 1][dz + 1]
    // Inner samples are read straight from the array. The size test is needed because the pointers
    // below bypass the range handling of GetRawHeight.
    if (x >= 1 && z >= 1 && x + 1 < m_Width && z + 1 < m_Height &&
        m_Heights.size() == size_t(m_Width) * size_t(m_Height))
    {
        const float scale = m_Scale.y / kMaxHeightValue;
        for (int dx = 0; dx < 3; ++dx)
        {
            // The three z neighbours lie next to each other, so each x column is one short run.
            const SInt16* column = m_Heights.data() + size_t(x - 1 + dx) * size_t(m_Height) + (z - 1);
            g[dx][0] = column[0] * scale;
            g[dx][1] = column[1] * scale;
            g[dx][2] = column[2] * scale;
        }
    }
    else
    {
        for (int dx = 0; dx < 3; ++dx)
            for (int dz = 0; dz < 3; ++dz)
                g[dx][dz] = WorldHeight(x - 1 + dx, z - 1 + dz);
    }
    const float gx = (g[2][0] + 2 * g[2][1] + g[2][2]) - (g[0][0] + 2 * g[0][1] + g[0][2]);
    const float gz = (g[0][2] + 2 * g[1][2] + g[2][2]) - (g[0][0] + 2 * g[1][0] + g[2][0]);
    // The Sobel weights of a side add up to 4 and the sides are 2 samples apart, so g is 8 times
    // the rise per sample; the 8 in y balances that. A rise of 1 per sample at x scale 1 gives gx
    // 8 and the normal (-8, 8, 0), a 45 degree slope.
    Vector3f n(-gx / m_Scale.x, 8.0f, -gz / m_Scale.z);
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    return length > 0.0f ? n * (1.0f / length) : n;
}

Vector3f Heightmap::GetInterpolatedNormal(float u, float v) const
{
    const float fx = (m_Width - 1) * u;
    const float fz = (m_Height - 1) * v;
    const int ix = int(fx);
    const int iz = int(fz);
    const float tx = fx - ix;
    const float tz = fz - iz;
    const Vector3f n00 = SobelNormal(ix, iz);
    const Vector3f n10 = SobelNormal(ix + 1, iz);
    const Vector3f n01 = SobelNormal(ix, iz + 1);
    const Vector3f n11 = SobelNormal(ix + 1, iz + 1);
    // Blends the four corner normals bilinearly. A blend of unit vectors is shorter than 1, so it
    // is normalized again.
    Vector3f n = (n10 * tx + n00 * (1 - tx)) * (1 - tz) + (n11 * tx + n01 * (1 - tx)) * tz;
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    return length > 0.0f ? n * (1.0f / length) : n;
}

// Reads a height that may lie just past the border from the adjoining terrain. Without a tree or
// without a neighbour on that side, the coordinate stays out of range and goes to WorldHeight like
// that.
float Heightmap::GetHeightRespectingNeighbors(int x, int z, const TerrainPatchTree* tree) const
{
    const Heightmap* map = this;
    if (tree != nullptr)
    {
        auto step = [&](const TerrainPatchTree* next, bool alongX, int delta)
        {
            const Heightmap* other = next != nullptr ? next->GetHeightmap() : nullptr;
            if (other == nullptr)
                return false;
            // Adjoining terrains share their border samples, so the shift is the width less one.
            // With a width of 33, x = -1 becomes 31 in the left neighbour, and x = 33 becomes 1 in
            // the right one.
            if (alongX)
                x += delta * (other->m_Width - 1);
            else
                z += delta * (other->m_Height - 1);
            map = other;
            tree = next;
            return true;
        };
        if (x < 0)
            step(tree->GetNeighbor(TerrainPatchTree::kLeft), true, 1);
        else if (x >= map->m_Width)
            step(tree->GetNeighbor(TerrainPatchTree::kRight), true, -1);
        // This looks from the terrain reached by the x step, so a corner sample is found
        // diagonally through two neighbours.
        if (z < 0)
            step(tree->GetNeighbor(TerrainPatchTree::kBottom), false, 1);
        else if (z >= map->m_Height)
            step(tree->GetNeighbor(TerrainPatchTree::kTop), false, -1);
    }
    return map->WorldHeight(x, z);
}

// The same filter as SobelNormal, but with samples across the border taken from the neighbours, so
// that lighting can continue over the seam. The scale is this terrain's even for a neighbour's
// samples.
Vector3f Heightmap::CalculateNormalSobelRespectingNeighbors(int x, int z, const TerrainPatchTree* tree) const
{
    auto h = [&](int sx, int sz) { return GetHeightRespectingNeighbors(sx, sz, tree); };
    const float gx =
        (h(x + 1, z - 1) + 2 * h(x + 1, z) + h(x + 1, z + 1)) - (h(x - 1, z - 1) + 2 * h(x - 1, z) + h(x - 1, z + 1));
    const float gz =
        (h(x - 1, z + 1) + 2 * h(x, z + 1) + h(x + 1, z + 1)) - (h(x - 1, z - 1) + 2 * h(x, z - 1) + h(x + 1, z - 1));
    Vector3f n(-gx / m_Scale.x, 8.0f, -gz / m_Scale.z);
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    return length > 0.0f ? n * (1.0f / length) : n;
}

// Writes fractions of kMaxHeightValue, without the terrain's scale, into out, which needs width *
// height floats. Rows run along z with x fastest, the reverse of the stored order. An empty grid
// or area leaves out untouched.
void Heightmap::GetHeights(int x0, int z0, int width, int height, float* out) const
{
    if (m_Heights.empty() || width <= 0 || height <= 0)
        return;
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
        {
            const SInt64 index = SInt64(x0 + c) * m_Height + (z0 + r);
            const SInt16 value = index >= 0 && size_t(index) < m_Heights.size()
                                     ? m_Heights[size_t(index)]
                                     : (index < 0 ? m_Heights.front() : m_Heights.back());
            out[size_t(r) * width + c] = value / kMaxHeightValue;
        }
}

// Writes a patch's vertices into up to three streams; a null pointer skips its stream. The strides
// are in bytes, so the streams can be interleaved in one buffer.
void Heightmap::FillPatchVertices(int x, int y, int level, const TerrainPatchTree* tree, float* positions,
                                  size_t positionStride, float* normals, size_t normalStride, float* uvs,
                                  size_t uvStride) const
{
    const int s = 1 << level;
    auto advance = [](float* p, size_t stride, int k)
    { return reinterpret_cast<float*>(reinterpret_cast<UInt8*>(p) + stride * k); };
    for (int i = 0; i <= kPatchCells; ++i)
        for (int j = 0; j <= kPatchCells; ++j)
        {
            // The second index, along z, runs fastest: neighbours along z are adjacent and those
            // along x are 17 vertices apart. Index data must use the same layout.
            const int vertex = i * 17 + j;
            // From patch and vertex to sample number: a patch of level 2 takes every fourth
            // sample.
            const int sx = (kPatchCells * x + i) * s;
            const int sz = (kPatchCells * y + j) * s;
            if (positions != nullptr)
            {
                float* p = advance(positions, positionStride, vertex);
                p[0] = sx * m_Scale.x;
                p[1] = WorldHeight(sx, sz);
                p[2] = sz * m_Scale.z;
            }
            if (uvs != nullptr)
            {
                float* t = advance(uvs, uvStride, vertex);
                // Texture coordinates run from 0 to 1 over the whole terrain, not over each patch.
                t[0] = float(sx) / float(m_Width - 1);
                t[1] = float(sz) / float(m_Height - 1);
            }
            if (normals != nullptr)
            {
                const Vector3f n = CalculateNormalSobelRespectingNeighbors(sx, sz, tree);
                float* o = advance(normals, normalStride, vertex);
                o[0] = n.x;
                o[1] = n.y;
                o[2] = n.z;
            }
        }
}

void Heightmap::FillPatchPositions(int x, int y, int level, float* positions, size_t positionStride) const
{
    FillPatchVertices(x, y, level, nullptr, positions, positionStride, nullptr, 0, nullptr, 0);
}

// Created on first use. It can still be null without a physics module or after a failed creation,
// in which case the next call tries again.
void* Heightmap::GetPhysicsShape()
{
    if (m_PhysicsShape == nullptr)
        CreatePhysicsShape();
    return m_PhysicsShape;
}

// Replaces the shape with one made from the current heights. Without a physics module the method
// returns before anything is released.
void Heightmap::CreatePhysicsShape()
{
    IPhysics* physics = GetPhysicsModule();
    if (physics == nullptr)
        return;
    ReleasePhysicsShape();
    const size_t count = size_t(m_Width) * size_t(m_Height);
    const size_t bytes = count * 4;
    // Allowed to fail, since large terrains need 4 bytes per sample here. The old shape is gone by
    // then, so failure leaves the terrain without one.
    UInt32* samples = static_cast<UInt32*>(
        AllocateWithLabel(bytes, 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (samples == nullptr)
    {
        const core::string message =
            FormatString("Insufficient memory for allocating terrain physics data of %lld bytes", (long long)bytes);
        ErrorString(message.c_str(), m_Owner != nullptr ? m_Owner->GetInstanceID() : 0);
        return;
    }
    for (size_t i = 0; i < count; ++i)
    {
        const SInt16 h = i < m_Heights.size() ? m_Heights[i] : 0;
        // The cast to UInt16 stops a negative height from spreading its sign into the upper bits:
        // -1 becomes 0x80FFFF, not 0xFFFFFFFF.
        samples[i] = UInt32(UInt16(h)) | 0x800000u;
    }
    PhysicsHeightFieldDescription description;
    // Rows run along x because stored samples have z fastest; the two must match or the terrain
    // would be mirrored across its diagonal.
    description.rows = UInt32(m_Width);
    description.columns = UInt32(m_Height);
    description.sampleFormat = 1;
    description.sampleStride = 4;
    description.samples = samples;
    description.thickness = -m_Thickness;
    description.convexEdgeThreshold = 4.0f;
    description.flags = 0;
    m_PhysicsShape = physics->CreateHeightField(&description);
    // The sample buffer lives only for the duration of the creation call.
    FreeWithLabel(samples, kMemTempAlloc);
}

// Does nothing without a shape, so repeated calls are fine. The pointer is cleared even when the
// physics module is no longer there.
void Heightmap::ReleasePhysicsShape()
{
    if (m_PhysicsShape == nullptr)
        return;
    if (IPhysics* physics = GetPhysicsModule())
        physics->ReleaseKitObject(m_PhysicsShape);
    m_PhysicsShape = nullptr;
}

// The new shape is in place before the colliders are told to rebuild. The loop walks the live
// list, so a rebuild must not remove colliders from it or add new ones.
void Heightmap::UpdatePhysicsShape()
{
    CreatePhysicsShape();
    for (HeightmapCollider* collider : m_Colliders)
        collider->RebuildHeightFieldShape();
}

// A collider already listed is not added again, so it is rebuilt once per update. The list does
// not own it: it has to be removed before it is destroyed.
void Heightmap::AddCollider(HeightmapCollider* collider)
{
    if (std::find(m_Colliders.begin(), m_Colliders.end(), collider) == m_Colliders.end())
        m_Colliders.push_back(collider);
}

// A collider that is not listed is ignored.
void Heightmap::RemoveCollider(HeightmapCollider* collider)
{
    auto it = std::find(m_Colliders.begin(), m_Colliders.end(), collider);
    if (it != m_Colliders.end())
        m_Colliders.erase(it);
}
