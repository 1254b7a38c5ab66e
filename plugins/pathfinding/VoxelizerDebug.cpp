// Looking at the voxel data of the last tile: overlapping solid spans, the
// open spans as boxes coloured by region, contour lines, and conversions
// from voxel coordinates to world positions.
#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Debug.h"
#include "managed/engine/GUI.h"
#include "managed/engine/Screen.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/pathfinding/DebugLineMesh.h"
#include "plugins/pathfinding/Voxelizer.h"

namespace Pathfinding
{
using DazazEngine::Color;
using DazazEngine::Vector3;

void Voxelizer::DrawDebugText()
{
    DazazEngine::GUI::Label(DazazEngine::Rect{5.0f, 5.0f, 200.0f, float(DazazEngine::Screen::get_height())}, debugText);
}

// Follows each column's linked list of solid spans and reports a span whose top lies above the
// bottom of the next one. Top 12 with a next bottom of 10 is logged as "12 overlaps 10" and drawn
// as a yellow line between the two heights. Spans that merely touch are passed over.
void Voxelizer::DrawOverlappingSpans()
{
    VoxelGrid* g = ro2ded::NullCheck(grid);
    const Vector3 o = forcedBounds.get_min();
    const LinkedSpan* spans = g->linkedSpans->Data();
    const Color yellow{1, 0.92156863f, 0.015686275f, 1};
    for (int32_t z = 0; z < g->depth; ++z)
        for (int32_t x = 0; x < g->width; ++x)
        {
            // The first span of a column is stored at the column's own index; later ones are
            // reached through next, where -1 ends the list.
            const int32_t column = x + z * g->width;
            if (spans[column].bottom == VoxelGrid::kEmpty)
                continue;
            for (int32_t s = column; s != -1; s = spans[s].next)
            {
                // The last span of a column has open sky above it and so nothing to overlap.
                const uint32_t nextBottom = spans[s].next != -1 ? spans[spans[s].next].bottom : VoxelGrid::kOpenSky;
                if (nextBottom >= spans[s].top)
                    continue;
                GameLog::Log(
                    System::String::New(std::to_string(spans[s].top) + " overlaps " + std::to_string(nextBottom)));
                const float fx = static_cast<float>(x) * cellSize, fz = static_cast<float>(z) * cellSize;
                DazazEngine::Debug::DebugDrawLineTimed(
                    o + Vector3{fx, static_cast<float>(spans[s].top) * cellHeight, fz},
                    o + Vector3{fx, static_cast<float>(nextBottom) * cellHeight, fz}, yellow, 1, true);
            }
        }
}

void Voxelizer::DrawOpenSpans()
{
    VoxelGrid* g = ro2ded::NullCheck(grid);
    // The span array is reused between builds and can be longer than the spans now in use, so the
    // line arrays may end in entries that the loops below never fill.
    const int32_t length = ro2ded::NullCheck(g->compactSpans)->get_Length();
    auto* tops = System::ArrayOf<Vector3>::New(length);
    auto* bottoms = System::ArrayOf<Vector3>::New(length);
    auto* colours = System::ArrayOf<Color>::New(length);
    const Vector3 o = forcedBounds.get_min();
    const CompactCell* cells = g->compactCells->Data();
    const CompactSpan* open = g->compactSpans->Data();
    int32_t next = 0;
    for (int32_t z = 0; z < g->depth; ++z)
        for (int32_t x = 0; x < g->width; ++x)
        {
            const Vector3 c = o + Vector3{static_cast<float>(x) * cellSize, 0, static_cast<float>(z) * cellSize};
            const CompactCell cell = cells[x + z * g->width];
            // The counter next runs on across columns, while i restarts at each cell's first span.
            for (uint32_t i = cell.index, end = cell.index + cell.count; i < end; ++i, ++next)
            {
                const float floor = static_cast<float>(open[i].y);
                // The line is only a tenth of a cell height tall but drawn one cell wide, which
                // makes a flat tile on the span's floor.
                tops->At(next) = Vector3{c.x, o.y + (floor + 0.1f) * cellHeight, c.z};
                bottoms->At(next) = Vector3{c.x, o.y + floor * cellHeight, c.z};
                Color colour{0, 0, 0, 1};
                // Regions 0 to 3 are red, green, yellow and magenta; the others stay black.
                switch (open[i].region)
                {
                case 0:
                    colour = Color{1, 0, 0, 1};
                    break;
                case 1:
                    colour = Color{0, 1, 0, 1};
                    break;
                case 2:
                    colour = Color{1, 0.92156863f, 0.015686275f, 1};
                    break;
                case 3:
                    colour = Color{1, 0, 1, 1};
                    break;
                default:
                    break;
                }
                colours->At(next) = colour;
            }
        }
    DebugLineMesh::DrawLines(tops, bottoms, colours, cellSize);
}

// The index entries can carry flag bits, which the mask strips before the index is used. Vertices
// take four ints each, so index 5 starts at 20; the fourth int is not needed for drawing.
void Voxelizer::DrawVertexLine(int32_t a, int32_t b, Ints* indices, Ints* verts, Color color)
{
    ro2ded::NullCheck(indices);
    ro2ded::NullCheck(verts);
    const int32_t pa = (indices->At(a) & kVertexIndexMask) * 4;
    const int32_t pb = (indices->At(b) & kVertexIndexMask) * 4;
    DazazEngine::Debug::DebugDrawLineTimed(VoxelToWorld(verts->At(pa), verts->At(pa + 1), verts->At(pa + 2)),
                                           VoxelToWorld(verts->At(pb), verts->At(pb + 1), verts->At(pb + 2)), color, 0,
                                           true);
}

// Scales z as it stands, so it expects a plain cell row. The variants below take z as a row
// offset, the row times the grid's width.
Vector3 Voxelizer::VoxelToWorld(int32_t x, int32_t y, int32_t z)
{
    return gridOrigin + Vector3::Vector3ScaleOf(
                            Vector3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}, cellScale);
}

// Moves half a cell in x and z to reach the middle of the cell, leaving the height alone. With
// width 100, z 700 is row 7 and becomes 7.5.
Vector3 Voxelizer::VoxelToWorldCellCentre(int32_t x, int32_t y, int32_t z)
{
    const float row = static_cast<float>(z) / static_cast<float>(ro2ded::NullCheck(grid)->width);
    return gridOrigin +
           Vector3::Vector3ScaleOf(Vector3{static_cast<float>(x) + 0.5f, static_cast<float>(y), row + 0.5f}, cellScale);
}

// Gives the corner of the cell instead of its middle, from the same kind of row offset.
Vector3 Voxelizer::VoxelToWorldRow(int32_t x, int32_t y, int32_t z)
{
    const float row = static_cast<float>(z) / static_cast<float>(ro2ded::NullCheck(grid)->width);
    return gridOrigin + Vector3::Vector3ScaleOf(Vector3{static_cast<float>(x), static_cast<float>(y), row}, cellScale);
}

// The height comes from the floor of span i and the position from x and z. The caller must pass a
// span that belongs to that column, as this is not checked.
Vector3 Voxelizer::OpenSpanToWorld(int32_t x, int32_t z, int32_t i)
{
    VoxelGrid* g = ro2ded::NullCheck(grid);
    const float floor = static_cast<float>(ro2ded::NullCheck(g->compactSpans)->At(i).y);
    const float row = static_cast<float>(z) / static_cast<float>(g->width);
    return gridOrigin + Vector3{static_cast<float>(x) * cellSize, floor * cellHeight, row * cellSize};
}
} // namespace Pathfinding
