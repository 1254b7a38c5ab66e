// The open-span field of the voxelizer: open spans from the walkable solid
// spans, their neighbour links, erosion by the agent radius and the distance
// field that region growing follows.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/pathfinding/Voxelizer.h"

namespace Pathfinding
{
namespace
{
// The scratch array of at least count entries: the grid's work buffer,
// replaced by a larger one when too short.
System::ArrayOf<uint16_t>* WorkBuffer(VoxelGrid* g, int32_t count)
{
    // The buffer is shared by several build steps and keeps old values, or loses them when
    // replaced, so each user must fill it before reading. The result holds only until the next
    // step that uses it.
    if (g->workBuffer == nullptr || g->workBuffer->get_Length() < count)
        g->workBuffer = System::ArrayOf<uint16_t>::New(count);
    return g->workBuffer;
}

// The open span each span links to per direction (-1 where it has no link),
// four per span: the distance passes follow links several times per span.
thread_local std::vector<int32_t> neighbourTable;

// Rebuilds this thread's table from the current links. The returned pointer is good until the next
// call on the same thread, which may move the table, and the contents go stale once links change.
const int32_t* Neighbours(VoxelGrid* g)
{
    // Spans of no column (only in hand-made grids) keep no links.
    neighbourTable.assign(static_cast<size_t>(g->compactSpanCount) * 4, -1);
    int32_t* table = neighbourTable.data();
    const CompactCell* cells = g->compactCells->Data();
    const CompactSpan* open = g->compactSpans->Data();
    int32_t offset[4];
    // The z offsets already include the grid width, so their sum with the x offset moves directly
    // from one column index to another.
    for (int32_t dir = 0; dir < 4; ++dir)
        offset[dir] = g->dirOffsetX->Data()[dir] + g->dirOffsetZ->Data()[dir];
    for (int32_t column = 0, n = g->width * g->depth; column < n; ++column)
    {
        const CompactCell cell = cells[column];
        for (uint32_t i = cell.index, end = cell.index + cell.count; i < end; ++i)
            for (int32_t dir = 0; dir < 4; ++dir)
            {
                const int32_t link = open[i].GetConnection(dir);
                // Turns the position within the neighbouring column into an index over all spans:
                // a column starting at 40 with link 2 gives 42. A linked direction can be followed
                // without a bounds check because BuildConnections links only inside the grid.
                table[i * 4 + dir] = link == CompactSpan::NotConnected
                                         ? -1
                                         : static_cast<int32_t>(cells[column + offset[dir]].index) + link;
            }
    }
    return table;
}

// The blur of BoxBlur over the link table of the current links.
void Blur(VoxelGrid* g, const uint16_t* s, uint16_t* out, const int32_t* nb)
{
    // Averages a span with its four neighbours and four diagonals, each diagonal reached through a
    // neighbour's next direction. The output must be a different array from the input, since later
    // spans still read the unblurred values.
    for (int32_t i = 0, count = g->compactSpanCount; i < count; ++i)
    {
        const int32_t dist = s[i];
        // Small distances are copied unchanged, so the values close to an edge are not smeared.
        if (dist <= 19)
        {
            out[i] = static_cast<uint16_t>(dist);
            continue;
        }
        int32_t sum = dist;
        for (int32_t dir = 0; dir < 4; ++dir)
        {
            const int32_t a = nb[i * 4 + dir];
            // A missing neighbour also hides its diagonal, so the span's own distance stands in
            // for both and the divisor stays nine.
            if (a < 0)
            {
                sum += dist * 2;
                continue;
            }
            sum += s[a];
            const int32_t b = nb[a * 4 + ((dir + 1) & 3)];
            sum += b >= 0 ? s[b] : dist;
        }
        // Nine values of 20 give (180 + 5) / 9 = 20.6, cut to 20, so an even field keeps its
        // values.
        out[i] = static_cast<uint16_t>(static_cast<float>(sum + 5) / 9.0f);
    }
}
} // namespace

// Turns the free space above each walkable solid span into an open span: its floor is the span's
// top and its height reaches to the next solid span. Spans are stored column by column, and each
// cell records where its run starts and how long it is.
void Voxelizer::BuildCompactField()
{
    VoxelGrid* g = ro2ded::NullCheck(grid);
    const int32_t n = g->CountWalkableSpans();
    g->compactSpanCount = n;
    // Both arrays are replaced together because they share one index; the length of the first
    // therefore speaks for both.
    if (g->compactSpans == nullptr || g->compactSpans->get_Length() < n)
    {
        g->compactSpans = System::ArrayOf<CompactSpan>::New(n);
        g->areaTypes = System::ArrayOf<int32_t>::New(n);
    }
    if (walkableHeightVoxels >= 0xFFFF)
        GameLog::LogWarning(System::String::New(
            "The agent's height is 65535 cell heights or more; open heights are stored capped at 65535"));
    const LinkedSpan* spans = g->linkedSpans->Data();
    CompactSpan* open = g->compactSpans->Data();
    int32_t* areas = g->areaTypes->Data();
    CompactCell* cells = g->compactCells->Data();
    uint32_t k = 0;
    for (int32_t column = 0, columns = g->width * g->depth; column < columns; ++column)
    {
        if (spans[column].bottom == VoxelGrid::kEmpty)
        {
            cells[column] = CompactCell(0, 0);
            continue;
        }
        const uint32_t first = k;
        for (int32_t s = column; s != -1; s = spans[s].next)
        {
            // An unwalkable span gets no open span above it but still limits the one below, since
            // the ceiling is read from the next span whatever its area.
            if (spans[s].area == 0)
                continue;
            const uint32_t floor = spans[s].top;
            const uint32_t ceiling = spans[s].next != -1 ? spans[spans[s].next].bottom : VoxelGrid::kOpenSky;
            // Signed arithmetic lets overlapping spans come out negative: floor 12 under ceiling
            // 10 is -2, stored as 0. Open sky is capped at 65535.
            const int64_t clearance = static_cast<int64_t>(ceiling) - static_cast<int64_t>(floor);
            open[k] = CompactSpan(floor >= 0x10000 ? 0xFFFF : static_cast<uint16_t>(floor),
                                  static_cast<uint32_t>(std::clamp<int64_t>(clearance, 0, 0xFFFF)));
            areas[k] = spans[s].area;
            ++k;
        }
        // A column whose spans are all unwalkable gets a count of 0, so loops over it do nothing.
        cells[column] = CompactCell(first, k - first);
    }
}

// Links each open span to at most one span per direction, the first in the neighbouring column
// where the shared opening is high enough for the agent and the floors differ by no more than the
// climb. BuildCompactField has to run first.
void Voxelizer::BuildConnections()
{
    VoxelGrid* g = ro2ded::NullCheck(grid);
    const int32_t w = g->width, d = g->depth;
    const int32_t* dx = g->dirOffsetX->Data();
    const int32_t* dz = g->dirOffsetZ->Data();
    const CompactCell* cells = g->compactCells->Data();
    CompactSpan* open = g->compactSpans->Data();
    const int64_t climb = walkableClimbVoxels;
    const int64_t height = walkableHeightVoxels;
    for (int32_t z = 0, row = 0; z < d; ++z, row += w)
        for (int32_t x = 0; x < w; ++x)
        {
            const CompactCell cell = cells[x + row];
            for (uint32_t i = cell.index, end = cell.index + cell.count; i < end; ++i)
            {
                CompactSpan& s = open[i];
                // All links are reset to unconnected here; directions for which the search finds
                // nothing keep that state.
                s.connections = 0xFFFFFFFFu;
                const int64_t y = s.y;
                const int64_t top = y + s.height;
                for (int32_t dir = 0; dir < 4; ++dir)
                {
                    const int32_t nz = row + dz[dir];
                    const int32_t nx = x + dx[dir];
                    // nz is a row offset, so its limit is the number of cells and not the depth.
                    if (nz >= w * d || nx < 0 || nz < 0 || nx >= w)
                        continue;
                    const CompactCell ncell = cells[nx + nz];
                    for (uint32_t k = ncell.index, kEnd = ncell.index + ncell.count; k < kEnd; ++k)
                    {
                        const CompactSpan& ns = open[k];
                        const int64_t ny = ns.y;
                        // The opening shared by both spans. Floor 10 with top 20 next to floor 12
                        // with top 30 gives 20 - 12 = 8 and a step of 2, linked if the agent needs
                        // at most 8 and climbs at least 2.
                        const int64_t gap = std::min(top, ny + ns.height) - std::max(y, ny);
                        if (gap < 0 || gap < height || std::abs(ny - y) > climb)
                            continue;
                        const uint32_t position = k - ncell.index;
                        if (position >= static_cast<uint32_t>(CompactSpan::NotConnected))
                        {
                            // Links hold positions 0-62: each such span is
                            // reported and the search goes on (none of the
                            // later ones fits either).
                            GameLog::LogError(System::String::New(
                                "An open span's neighbour lies too high in its column to be linked"));
                            continue;
                        }
                        s.SetConnection(dir, static_cast<int32_t>(position));
                        break;
                    }
                }
            }
        }
}

// Clears the area of spans nearer to an edge than the radius. Links and spans stay, and as the
// distance field looks at links alone, a later field has the same edges.
void Voxelizer::ErodeWalkableArea(int32_t radius)
{
    VoxelGrid* g = ro2ded::NullCheck(grid);
    UShorts* dist = WorkBuffer(g, g->compactSpanCount);
    // CalculateDistanceField only ever lowers values, so each entry has to start at the maximum.
    std::fill(dist->Data(), dist->Data() + dist->get_Length(), static_cast<uint16_t>(0xFFFF));
    CalculateDistanceField(dist);
    int32_t* areas = g->areaTypes->Data();
    // One orthogonal step costs 2. Radius 3 gives limit 6, which clears distances 0, 2 and 4, a
    // strip three spans wide, and keeps 6.
    const int64_t limit = static_cast<int64_t>(radius) * 2;
    for (int32_t i = 0; i < g->compactSpanCount; ++i)
        if (dist->Data()[i] < limit)
            areas[i] = 0;
}

// Computes each span's distance to the nearest edge and returns the largest, or 0 without spans.
// The caller must have filled the array with 0xFFFF. It also leaves the link table ready for
// BuildDistanceField.
uint16_t Voxelizer::CalculateDistanceField(UShorts* distances)
{
    VoxelGrid* g = ro2ded::NullCheck(grid);
    ro2ded::NullCheck(distances);
    if (distances->get_Length() < g->compactSpanCount)
        ro2ded::RaiseIndexOutOfRangeException("The distance array is shorter than the open spans");
    uint16_t* dist = distances->Data();
    const int32_t count = g->compactSpanCount;
    const int32_t* nb = Neighbours(g);
    // Spans without all four links are at the edge.
    for (int32_t i = 0; i < count; ++i)
        if ((nb[i * 4] | nb[i * 4 + 1] | nb[i * 4 + 2] | nb[i * 4 + 3]) < 0)
            dist[i] = 0;

    // Two sweeps in storage order and back: orthogonal steps cost 2,
    // diagonal ones 3.
    const auto relax = [&](int32_t i, int32_t other, int32_t step)
    {
        // Added in 32 bits: an unreached 65535 plus 2 would wrap to 1 in 16 bits and pass for a
        // span beside an edge.
        const int32_t candidate = static_cast<int32_t>(dist[other]) + step;
        if (candidate < dist[i])
            dist[i] = static_cast<uint16_t>(candidate);
    };
    const auto sweep = [&](int32_t i, int32_t first, int32_t firstDiagonal, int32_t second, int32_t secondDiagonal)
    {
        const int32_t a = nb[i * 4 + first];
        if (a >= 0)
        {
            relax(i, a, 2);
            const int32_t b = nb[a * 4 + firstDiagonal];
            if (b >= 0)
                relax(i, b, 3);
        }
        const int32_t c = nb[i * 4 + second];
        if (c >= 0)
        {
            relax(i, c, 2);
            const int32_t e = nb[c * 4 + secondDiagonal];
            if (e >= 0)
                relax(i, e, 3);
        }
    };
    // The forward sweep draws on directions 0 and 3 and the backward one on 2 and 1, each with two
    // diagonals, so together they cover all eight surrounding spans.
    for (int32_t i = 0; i < count; ++i)
        sweep(i, 0, 3, 3, 2);
    for (int32_t i = count - 1; i >= 0; --i)
        sweep(i, 2, 1, 1, 0);

    uint16_t maxDist = 0;
    for (int32_t i = 0; i < g->compactSpanCount; ++i)
        maxDist = std::max(maxDist, dist[i]);
    return maxDist;
}

void Voxelizer::BuildDistanceField()
{
    VoxelGrid* g = ro2ded::NullCheck(grid);
    UShorts* work = WorkBuffer(g, g->compactSpanCount);
    std::fill(work->Data(), work->Data() + work->get_Length(), static_cast<uint16_t>(0xFFFF));
    // The maximum is taken before blurring, so it belongs to the raw distances and not to the
    // stored ones.
    g->maxDistance = CalculateDistanceField(work);
    UShorts* destination = g->distances;
    // The blur needs a target apart from the work buffer, and the grid's previous distance array
    // is reused when long enough.
    if (destination == nullptr || destination->get_Length() < g->compactSpanCount)
        destination = System::ArrayOf<uint16_t>::New(g->compactSpanCount);
    // The table CalculateDistanceField made for these links.
    Blur(g, work->Data(), destination->Data(), neighbourTable.data());
    g->distances = destination;
}

// Builds a fresh link table, so it can be called without a distance field having been made. Only
// the entries of open spans are written; the rest of a longer dst is left alone.
Voxelizer::UShorts* Voxelizer::BoxBlur(UShorts* src, UShorts* dst)
{
    VoxelGrid* g = ro2ded::NullCheck(grid);
    ro2ded::NullCheck(src);
    ro2ded::NullCheck(dst);
    if (src->get_Length() < g->compactSpanCount || dst->get_Length() < g->compactSpanCount)
        ro2ded::RaiseIndexOutOfRangeException("A distance array is shorter than the open spans");
    Blur(g, src->Data(), dst->Data(), Neighbours(g));
    return dst;
}
} // namespace Pathfinding
