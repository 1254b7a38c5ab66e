/*
 * Turns a sprite's nine-slice layout into mesh quads, sliced or tiled. GenerateSlicedMesh scales
 * the sprite's pixels to units, has ComputeSliceCells lay out the cells and CountSliceGeometry
 * size the mesh, then either schedules TilingJob or writes a single quad at once. The job runs
 * GenerateTiledGeometry, which calls GetSliceCellTiling again, so counting and writing must round
 * tile counts alike or the mesh has the wrong size. The mesh reference handed in is released
 * exactly once: by the job when one is scheduled, otherwise before GenerateSlicedMesh returns.
 */
#include "Runtime/2D/SpriteTiling.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/2D/Sprite.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"

namespace
{
// One column or row of the grid: its length in the sprite and its length in the generated mesh.
// The two differ when borders shrink or the middle stretches.
struct SliceSpan
{
    float source, target;
};

// Kept spans with their running source and target offsets; negative widths
// advance by 0.
int KeptSpans(const SliceSpan spans[3], int kept[3], float sourceOffsets[3], float targetOffsets[3])
{
    int count = 0;
    float source = 0.0f, target = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        // A span needs length on both sides: without source there is nothing to sample and
        // GetSliceCellTiling would divide by zero, without target there is nothing to draw.
        if (spans[i].source > 0.0f && spans[i].target > 0.0f)
        {
            // The original span number is kept, so a cell still knows its place in the 3 x 3 grid
            // after others are dropped.
            kept[count] = i;
            sourceOffsets[count] = source;
            targetOffsets[count] = target;
            ++count;
        }
        // Dropped spans still advance the offsets. With a middle of source 3 and target -1, the
        // last span starts 3 further on in the sprite but directly after the first in the mesh.
        source += std::max(spans[i].source, 0.0f);
        target += std::max(spans[i].target, 0.0f);
    }
    return count;
}

StrideIterator Channel(SharedMeshData& mesh, int channel)
{
    return mesh.m_VertexData.GetChannelPointer(channel);
}

// Position and texture coordinate each step by their own stride, so the channels may be
// interleaved. Vertex i must already be allocated; nothing here checks it.
void WriteVertex(SharedMeshData& mesh, UInt32 i, float x, float y, float u, float v)
{
    const float position[3] = {x, y, 0.0f}, uv[2] = {u, v};
    StrideIterator p = Channel(mesh, kShaderChannelVertex), t = Channel(mesh, kShaderChannelTexCoord0);
    std::memcpy(p.pointer + i * p.stride, position, sizeof(position));
    std::memcpy(t.pointer + i * t.stride, uv, sizeof(uv));
}

// Owns both the data block and one mesh reference. They are given up even when
// GenerateTiledGeometry stops early, and the label used for freeing must match the one
// GenerateSlicedMesh allocates with.
void TilingJob(void* userData)
{
    SpriteTilingJobData* data = static_cast<SpriteTilingJobData*>(userData);
    GenerateTiledGeometry(data);
    ThreadSharedObject::Release(data->mesh, data->mesh->m_Label);
    DeleteWithLabel(data, kMemTempJobAlloc);
}
} // namespace

int ComputeSliceCells(const Vector4f& border, const Vector2f& origin, const Vector2f& size, const Vector2f& spriteSize,
                      SliceCell cells[kMaxSliceCells])
{
    const float L = border.x, Bo = border.y, R = border.z, T = border.w;
    const float w = std::fabs(size.x), h = std::fabs(size.y);
    // Borders of 1 and 1 on a width of 1 give a scale of 0.5, so each border takes 0.5 and the
    // middle, 1 - 1 - 1 = -1, is dropped by KeptSpans. The division runs only when the border sum
    // exceeds a width that is at least 0, so the divisor is never zero.
    const float sx = L + R > w ? w / (L + R) : 1.0f;
    const float sy = Bo + T > h ? h / (Bo + T) : 1.0f;
    const SliceSpan columns[3] = {{L, sx * L}, {spriteSize.x - L - R, w - L - R}, {R, sx * R}};
    const SliceSpan rows[3] = {{Bo, sy * Bo}, {spriteSize.y - Bo - T, h - Bo - T}, {T, sy * T}};
    int keptColumns[3], keptRows[3];
    float columnSource[3], columnTarget[3], rowSource[3], rowTarget[3];
    const int columnCount = KeptSpans(columns, keptColumns, columnSource, columnTarget);
    const int rowCount = KeptSpans(rows, keptRows, rowSource, rowTarget);
    // A negative size puts origin at the upper end of the area, so the start moves back by the
    // whole size. With pivot 0.5 and width -4, origin is 2 and cells run from -2 to 2, still left
    // to right.
    const Vector2f flip(size.x < 0.0f ? size.x : 0.0f, size.y < 0.0f ? size.y : 0.0f);
    int count = 0;
    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < columnCount; ++c)
        {
            SliceCell& cell = cells[count++];
            const SliceSpan& column = columns[keptColumns[c]];
            const SliceSpan& row = rows[keptRows[r]];
            // Middle row and right column give 1 * 3 + 2 = 5, whichever other cells were dropped.
            cell.index = keptRows[r] * 3 + keptColumns[c];
            cell.sourcePosition = Vector2f(columnSource[c], rowSource[r]);
            cell.sourceSize = Vector2f(column.source, row.source);
            cell.position = Vector2f(origin.x + columnTarget[c] + flip.x, origin.y + rowTarget[r] + flip.y);
            cell.size = Vector2f(column.target, row.target);
        }
    return count;
}

// Both the counting and the writing pass call this, so they see identical tile counts for a cell.
// The cell's source size must be above zero on both axes, which KeptSpans ensures.
void GetSliceCellTiling(const SliceCell& cell, int drawMode, bool adaptive, float threshold, Vector2f& counts,
                        Vector2f& tile)
{
    if (drawMode != 2)
    {
        counts = Vector2f(1.0f, 1.0f);
        tile = cell.size;
        return;
    }
    // How many source-sized tiles fit: a cell 5 wide with a source of 2 gives 2.5, which
    // continuous tiling keeps as two full tiles and a half one.
    const Vector2f r(cell.size.x / cell.sourceSize.x, cell.size.y / cell.sourceSize.y);
    if (!adaptive)
    {
        counts = r;
        tile = cell.sourceSize;
        return;
    }
    const float rs[2] = {r.x, r.y}, source[2] = {cell.sourceSize.x, cell.sourceSize.y};
    float n[2];
    for (int a = 0; a < 2; ++a)
    {
        const float whole = std::floor(rs[a]);
        // The lower bound of 1 keeps a cell smaller than its source as one shrunken tile, and
        // keeps the divisions below from dividing by zero.
        n[a] = std::max(1.0f, rs[a] - whole > threshold * source[a] ? whole + 1.0f : whole);
    }
    counts = Vector2f(n[0], n[1]);
    // Whole tiles are resized to fill the cell exactly: 3 tiles over a length of 7 are 7/3 each.
    tile = Vector2f(cell.size.x / n[0], cell.size.y / n[1]);
}

float SliceTileFraction(float count, int index, bool adaptive)
{
    // For a count of 2.5, indices 0, 1 and 2 leave 2.5, 1.5 and 0.5, giving fractions 1, 1 and
    // 0.5. A whole count ends on exactly 1.
    const float left = count - float(index);
    return left > 1.0f || adaptive ? 1.0f : left;
}

void CountSliceGeometry(float threshold, int drawMode, bool adaptive, const SliceCell* cells, int cellCount,
                        UInt32& vertices, UInt32& indices)
{
    // Counted in 64 bits: a huge size must show as too large, not wrap.
    UInt64 v = 0, i = 0;
    for (int c = 0; c < cellCount; ++c)
    {
        // Outside mode 2 each cell is one quad, so a full grid of nine takes 36 vertices and 54
        // indices.
        UInt64 tiles = 1;
        if (drawMode == 2)
        {
            Vector2f counts, tile;
            GetSliceCellTiling(cells[c], drawMode, adaptive, threshold, counts, tile);
            // A partly shown tile still needs its own quad, hence the rounding up; adaptive counts
            // are whole already.
            const double nx = adaptive ? counts.x : std::ceil(counts.x);
            const double ny = adaptive ? counts.y : std::ceil(counts.y);
            const double product = nx * ny;
            // Capped before the conversion, since a double beyond the integer's range has no
            // defined result. Nine cells at the cap still fit easily in the 64-bit sums.
            tiles = product > 1e12 ? UInt64(1e12) : UInt64(product);
        }
        v += tiles * 4;
        i += tiles * 6;
    }
    // Clamped rather than truncated, so an oversized total stays above the limits
    // GenerateSlicedMesh tests.
    vertices = UInt32(std::min<UInt64>(v, 0xFFFFFFFFu));
    indices = UInt32(std::min<UInt64>(i, 0xFFFFFFFFu));
}

// Fills a mesh that already has its final vertex and index counts; it never resizes. Vertex and
// index positions run on across cells, so the quads are packed without gaps.
void GenerateTiledGeometry(SpriteTilingJobData* data)
{
    SharedMeshData& mesh = *data->mesh;
    const UInt32 allocatedVertices = mesh.m_VertexData.GetVertexCount();
    const UInt32 allocatedIndices = mesh.GetIndexCount();
    UInt16* indices = mesh.GetIndices();
    const float uMin = data->uvRect.x, vMin = data->uvRect.y, uMax = data->uvRect.z, vMax = data->uvRect.w;
    UInt32 vertex = 0, index = 0;
    for (int c = 0; c < data->cellCount; ++c)
    {
        const SliceCell& cell = data->cells[c];
        Vector2f counts, tile;
        GetSliceCellTiling(cell, data->drawMode, data->adaptive, data->threshold, counts, tile);
        const UInt64 tiles = UInt64(std::ceil(counts.x)) * UInt64(std::ceil(counts.y));
        // Checked per cell before any of its quads is written, with 64-bit sums that cannot wrap.
        // On failure the cells already written stay in the mesh.
        if (vertex + tiles * 4 > allocatedVertices || index + tiles * 6 > allocatedIndices)
        {
            ErrorString(FormatString("Only allocated %d,%d but needs %d, %d for Sprite tiling generation",
                                     int(allocatedVertices), int(allocatedIndices), int(vertex + tiles * 4),
                                     int(index + tiles * 6))
                            .c_str());
            return;
        }
        // The cell's place in the sprite, as a fraction of the sprite's size, is mapped linearly
        // into the sprite's texture rectangle.
        const float uLow = uMin + (uMax - uMin) * cell.sourcePosition.x / data->spriteSize.x;
        const float vLow = vMin + (vMax - vMin) * cell.sourcePosition.y / data->spriteSize.y;
        const float uHigh = uMin + (uMax - uMin) * (cell.sourcePosition.x + cell.sourceSize.x) / data->spriteSize.x;
        const float vHigh = vMin + (vMax - vMin) * (cell.sourcePosition.y + cell.sourceSize.y) / data->spriteSize.y;
        for (int j = 0; float(j) < counts.y; ++j)
        {
            const float fy = SliceTileFraction(counts.y, j, data->adaptive);
            // A cut-off tile shows only the lower part of its texture instead of squeezing all of
            // it in: from 0.2 to 0.6 at fraction 0.5, the top is 0.4.
            const float vTop = vHigh * fy + vLow * (1.0f - fy);
            for (int i = 0; float(i) < counts.x; ++i)
            {
                const float fx = SliceTileFraction(counts.x, i, data->adaptive);
                const float uRight = uHigh * fx + uLow * (1.0f - fx);
                const float ax = cell.position.x + tile.x * float(i), ay = cell.position.y + tile.y * float(j);
                // For a full tile this equals the next tile's left edge, so neighbours meet
                // without a gap. They can't share vertices, because the texture coordinates jump
                // there.
                const float bx = cell.position.x + tile.x * (float(i) + fx);
                const float by = cell.position.y + tile.y * (float(j) + fy);
                // Fits 16 bits because GenerateSlicedMesh refuses more than
                // kMaxSlicedMeshVertices.
                const UInt16 n = UInt16(vertex);
                WriteVertex(mesh, vertex++, ax, ay, uLow, vLow);
                WriteVertex(mesh, vertex++, bx, ay, uRight, vLow);
                WriteVertex(mesh, vertex++, bx, by, uRight, vTop);
                WriteVertex(mesh, vertex++, ax, by, uLow, vTop);
                // Corners go lower left, lower right, upper right, upper left; both triangles are
                // listed clockwise, like the single quad in GenerateSlicedMesh.
                const UInt16 quad[6] = {n, UInt16(n + 2), UInt16(n + 1), n, UInt16(n + 3), UInt16(n + 2)};
                std::memcpy(indices + index, quad, sizeof(quad));
                index += 6;
            }
        }
    }
}

bool GenerateSlicedMesh(JobFence& fence, SharedMeshData* mesh, const Vector2f& size, int drawMode, bool adaptive,
                        const Sprite& sprite, float threshold)
{
    // Rect and border are in pixels, the mesh in units: at 100 pixels per unit, a border of 20
    // becomes 0.2.
    const float k = 1.0f / sprite.GetPixelsToUnits();
    const Vector4f& b = sprite.GetBorder();
    const Vector4f border(b.x * k, b.y * k, b.z * k, b.w * k);
    const Rectf& rect = sprite.GetRect();
    const Vector2f spriteSize(rect.width * k, rect.height * k);
    const Vector2f& pivot = sprite.GetPivot();
    const Vector2f origin(-(pivot.x * size.x), -(pivot.y * size.y));
    SliceCell cells[kMaxSliceCells];
    const int cellCount = ComputeSliceCells(border, origin, size, spriteSize, cells);
    UInt32 vertices = 0, indices = 0;
    CountSliceGeometry(threshold, drawMode, adaptive, cells, cellCount, vertices, indices);

    // The texture coordinates of the sprite rectangle's corners.
    const SpriteRenderData& rd = sprite.GetRenderData();
    // Lower-left and upper-right corners about the pivot at the sprite's natural size, not the
    // requested one, since they only serve to look up texture coordinates.
    const Vector3f corners[2] = {
        Vector3f(-pivot.x * rect.width * k, -pivot.y * rect.height * k, 0.0f),
        Vector3f((rect.width - pivot.x * rect.width) * k, (rect.height - pivot.y * rect.height) * k, 0.0f)};
    Vector2f uvs[2] = {Vector2f(0, 0), Vector2f(0, 0)};
    if (Texture2D* texture = rd.texture)
        GenerateSpriteUVs(uvs, corners, 2, texture->GetGpuWidth(), texture->GetGpuHeight(), pivot, rect, rd.uvTransform,
                          rd.textureRect, rd.textureRectOffset, rd.GetPackingRotation());
    const Vector4f uvRect(uvs[0].x, uvs[0].y, uvs[1].x, uvs[1].y);

    // Quads use 4 vertices and 6 indices, so the vertex limit is met first: 16383 quads take 65532
    // vertices and 98298 indices.
    const bool sliceable =
        !(vertices < 1 || vertices > kMaxSlicedMeshVertices || indices < 1 || indices > kMaxSlicedMeshIndices);
    // Zero counts, as from a zero size where no cell is kept, fall through to the single quad
    // without an error.
    if (!sliceable && vertices != 0 && indices != 0)
        ErrorString(FormatString("Cannot generate 9 slice most likely because the size is too big. Requires %d "
                                 "vertices and %d indices",
                                 int(vertices), int(indices))
                        .c_str());
    // Out of memory (the allocator reported it): drawn as one quad, as a
    // sprite too big to slice is.
    SpriteTilingJobData* data = sliceable ? NewWithLabel<SpriteTilingJobData>(kMemTempJobAlloc) : nullptr;
    if (data == nullptr)
    {
        ResizeSpriteMeshVertices(*mesh, 4);
        ResizeSpriteMeshIndices(*mesh, 6);
        WriteVertex(*mesh, 0, origin.x, origin.y, uvRect.x, uvRect.y);
        WriteVertex(*mesh, 1, origin.x, origin.y + size.y, uvRect.x, uvRect.w);
        WriteVertex(*mesh, 2, origin.x + size.x, origin.y + size.y, uvRect.z, uvRect.w);
        WriteVertex(*mesh, 3, origin.x + size.x, origin.y, uvRect.z, uvRect.y);
        const UInt16 quad[6] = {0, 1, 3, 1, 2, 3};
        std::memcpy(mesh->GetIndices(), quad, sizeof(quad));
        SetSpriteSingleSubMesh(*mesh, 6, 4);
        // No job will hold the mesh on this path, so the caller's reference ends here.
        ThreadSharedObject::Release(mesh, mesh->m_Label);
        return false;
    }
    data->uvRect = uvRect;
    data->threshold = threshold;
    data->spriteSize = spriteSize;
    data->mesh = mesh;
    data->drawMode = drawMode;
    data->cellCount = cellCount;
    data->adaptive = adaptive;
    // Copied because the local array is gone once this function returns, while the job may still
    // be waiting.
    std::copy(cells, cells + cellCount, data->cells);
    // Sizing must come before scheduling: the job checks its output against these counts and
    // writes straight into the buffers.
    ResizeSpriteMeshVertices(*mesh, vertices);
    ResizeSpriteMeshIndices(*mesh, indices);
    SetSpriteSingleSubMesh(*mesh, indices, vertices);
    ScheduleJob(fence, &TilingJob, data, 0);
    return true;
}
