// Watershed regions of the voxelizer: border strips, regions flooded from
// the highest distances down and grown level by level, then islands that are
// too small or that no relevant-surface marker vouches for dropped.
#include <algorithm>
#include <vector>

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/pathfinding/RelevantGraphSurface.h"
#include "plugins/pathfinding/Voxelizer.h"

namespace Pathfinding
{
namespace
{
// What region growing reads of the open field, with the column of every
// span so that neighbours are found without the cell coordinates.
struct RegionField
{
    // Borrowed pointers into the grid's arrays: a field must not outlive them or be used after the
    // grid replaces one.
    const CompactCell* cells = nullptr;
    const CompactSpan* open = nullptr;
    const int32_t* areas = nullptr;
    const uint16_t* blurred = nullptr;
    // May be null when only Flood uses the field, since Flood carries the columns on its own
    // stack; Expand needs it.
    const int32_t* columnOf = nullptr;
    int32_t offset[4] = {};

    RegionField(VoxelGrid* g, const int32_t* columns)
        : cells(g->compactCells->Data()), open(g->compactSpans->Data()), areas(g->areaTypes->Data()),
          blurred(g->distances->Data()), columnOf(columns)
    {
        // The z offsets are already in whole rows, so x and z add up to a single step in column
        // index.
        for (int32_t dir = 0; dir < 4; ++dir)
            offset[dir] = g->dirOffsetX->Data()[dir] + g->dirOffsetZ->Data()[dir];
    }
    int32_t Neighbour(int32_t column, int32_t dir, const CompactSpan& s) const
    {
        // A connection holds the span's position within the neighbouring column, so it is added to
        // that column's first index. Check for NotConnected before calling.
        return static_cast<int32_t>(cells[column + offset[dir]].index) + s.GetConnection(dir);
    }
};

// A region assignment held back until the whole step has been read; writing at once would let a
// region run several spans along storage order in one step.
struct RegionUpdate
{
    int32_t span;
    uint16_t region;
    uint16_t distance;
};

// Scratch of region building, kept between tile builds of a thread.
struct RegionScratch
{
    std::vector<int32_t> columnOf;
    std::vector<int32_t> pending;
    std::vector<int32_t> fresh;
    std::vector<int32_t> merged;
    std::vector<int32_t> bucketStart;
    std::vector<int32_t> byLevel;
    std::vector<int32_t> stack;
    std::vector<RegionUpdate> updates;
};
// One set per thread, so tiles built on different threads don't share it. Its contents are
// leftovers from the last use, and each user clears or resizes what it needs first.
thread_local RegionScratch regionScratch;

// The column of every open span (spans are stored column by column).
void FillColumns(VoxelGrid* g, std::vector<int32_t>& columnOf)
{
    columnOf.resize(static_cast<size_t>(g->compactSpanCount));
    const CompactCell* cells = g->compactCells->Data();
    for (int32_t column = 0, n = g->width * g->depth; column < n; ++column)
        for (uint32_t i = cells[column].index, end = i + cells[column].count; i < end; ++i)
            columnOf[i] = column;
}

// Grows the regions into the pending spans a step at a time, every step
// reading the regions of the step before; spans that get a region leave the
// list (which keeps its order). Stops when a step grows nothing or, above
// level 0, after limit steps.
void Expand(const RegionField& f, int32_t limit, uint32_t level, uint16_t* reg, uint16_t* dist,
            std::vector<int32_t>& pending, std::vector<RegionUpdate>& updates)
{
    // The entries in pending must have no region yet: this isn't checked here, and one that had a
    // region could be overwritten.
    int32_t iterations = 0;
    for (;;)
    {
        updates.clear();
        size_t kept = 0;
        for (size_t j = 0, n = pending.size(); j < n; ++j)
        {
            const int32_t i = pending[j];
            int32_t best = 0;
            int32_t bestDist = 0xFFFF;
            const int32_t area = f.areas[i];
            const CompactSpan& s = f.open[i];
            const int32_t column = f.columnOf[i];
            for (int32_t dir = 0; dir < 4; ++dir)
            {
                if (s.GetConnection(dir) == CompactSpan::NotConnected)
                    continue;
                const int32_t a = f.Neighbour(column, dir, s);
                // Growth stays within one area type and never spreads a border strip inward.
                if (f.areas[a] != area || reg[a] == 0 || (reg[a] & Voxelizer::BorderRegionFlag) != 0)
                    continue;
                // The nearest region wins, each step adding 2: next to distances 4 and 0 the span
                // takes the second region at distance 2. On a tie the lower direction stays.
                if (dist[a] + 2 < bestDist)
                {
                    best = reg[a];
                    bestDist = dist[a] + 2;
                }
            }
            if (best != 0)
                updates.push_back({i, static_cast<uint16_t>(best), static_cast<uint16_t>(bestDist)});
            else
                pending[kept++] = i;
        }
        pending.resize(kept);
        for (const RegionUpdate& u : updates)
        {
            reg[u.span] = u.region;
            dist[u.span] = u.distance;
        }
        if (updates.empty())
            return;
        // At level 0 the limit is not looked at. The loop still ends, because every step that goes
        // on has shortened the list.
        if (level > 0 && ++iterations >= limit)
            return;
    }
}

// Floods region r from span i over spans of its area at distance level - 2
// or more, depth first; a span touching another region is given back.
bool Flood(const RegionField& f, int32_t column, int32_t i, uint32_t level, uint16_t r, uint16_t* reg, uint16_t* dist,
           std::vector<int32_t>& stack)
{
    const int32_t area = f.areas[i];
    stack.clear();
    // The stack holds pairs, column first and span on top, and they are popped in the reverse
    // order.
    stack.push_back(column);
    stack.push_back(i);
    reg[i] = r;
    dist[i] = 0;
    // Clamped because the level is unsigned: 6 gives 4, while 0 would otherwise wrap to a huge
    // threshold and stop the flood.
    const uint32_t lev = level >= 2 ? level - 2 : 0;
    int32_t count = 0;
    while (!stack.empty())
    {
        const int32_t ci = stack.back();
        const int32_t ccolumn = stack[stack.size() - 2];
        stack.resize(stack.size() - 2);
        const CompactSpan& s = f.open[ci];

        int32_t other = 0;
        for (int32_t dir = 0; dir < 4; ++dir)
        {
            if (s.GetConnection(dir) == CompactSpan::NotConnected)
                continue;
            const int32_t ncolumn = ccolumn + f.offset[dir];
            const int32_t n = static_cast<int32_t>(f.cells[ncolumn].index) + s.GetConnection(dir);
            if (f.areas[n] != area)
                continue;
            const int32_t nr = reg[n];
            if ((nr & Voxelizer::BorderRegionFlag) != 0)
                continue;
            if (nr != 0 && nr != r)
                other = nr;
            const CompactSpan& ns = f.open[n];
            // Turning one direction further from the neighbour reaches the diagonal span, so
            // regions that meet only at a corner are noticed too.
            const int32_t dir2 = (dir + 1) & 3;
            if (ns.GetConnection(dir2) != CompactSpan::NotConnected)
            {
                const int32_t g2 = f.Neighbour(ncolumn, dir2, ns);
                if (f.areas[g2] == area && reg[g2] != 0 && reg[g2] != r)
                    other = reg[g2];
            }
        }
        if (other != 0)
        {
            // Touches another region: given back.
            reg[ci] = 0;
            continue;
        }
        ++count;
        for (int32_t dir = 0; dir < 4; ++dir)
        {
            if (s.GetConnection(dir) == CompactSpan::NotConnected)
                continue;
            const int32_t n = f.Neighbour(ccolumn, dir, s);
            if (f.areas[n] == area && f.blurred[n] >= lev && reg[n] == 0)
            {
                // Marked when pushed, not when popped, so that no span gets onto the stack twice.
                reg[n] = r;
                dist[n] = 0;
                stack.push_back(ccolumn + f.offset[dir]);
                stack.push_back(n);
            }
        }
    }
    // False means the start span itself was given back; nothing holds the id then, and the caller
    // can use it again.
    return count > 0;
}
} // namespace

// Paints the strips, sorts the spans by distance, then goes down two distance units at a time:
// existing regions grow first, and what they don't reach starts new ones. The ids are filtered in
// a separate array and stored in the spans only at the end.
void Voxelizer::BuildRegions()
{
    VoxelGrid* g = ro2ded::NullCheck(grid);
    const int32_t w = g->width, d = g->depth;
    const int32_t count = g->compactSpanCount;
    UShorts* regions = UShorts::New(count);
    UShorts* distances = UShorts::New(count);

    const int32_t bs = borderSize;
    // Where strips overlap in the corners the later call wins, so the corners carry 4 or 5. A
    // border size of 0 paints nothing.
    PaintRectRegion(0, bs, 0, d, static_cast<uint16_t>(BorderRegionFlag | 2), regions);
    PaintRectRegion(w - bs, w, 0, d, static_cast<uint16_t>(BorderRegionFlag | 3), regions);
    PaintRectRegion(0, w, 0, bs, static_cast<uint16_t>(BorderRegionFlag | 4), regions);
    PaintRectRegion(0, w, d - bs, d, static_cast<uint16_t>(BorderRegionFlag | 5), regions);

    RegionScratch& scratch = regionScratch;
    FillColumns(g, scratch.columnOf);
    const RegionField f(g, scratch.columnOf.data());
    uint16_t* reg = regions->Data();
    uint16_t* dist = distances->Data();

    // The walkable spans sorted by blurred distance in steps of two (one
    // step per level), each step in storage order.
    int32_t maxKey = -1;
    // Without any walkable span maxKey stays -1, and the bucket arrays below come out empty but
    // valid.
    for (int32_t i = 0; i < count; ++i)
        if (f.areas[i] != 0)
            maxKey = std::max(maxKey, f.blurred[i] >> 1);
    scratch.bucketStart.assign(static_cast<size_t>(maxKey + 2), 0);
    // Counts go one slot ahead so that the sums below turn into start positions: keys 0, 2, 0 give
    // 0, 2, 0, 1 and then 0, 2, 2, 3, with key k running from entry k to entry k + 1.
    for (int32_t i = 0; i < count; ++i)
        if (f.areas[i] != 0)
            ++scratch.bucketStart[(f.blurred[i] >> 1) + 1];
    for (int32_t k = 1; k <= maxKey + 1; ++k)
        scratch.bucketStart[k] += scratch.bucketStart[k - 1];
    scratch.byLevel.resize(static_cast<size_t>(scratch.bucketStart[maxKey + 1]));
    {
        // A copy serves as the write cursors, because enterLevel still needs the original starts.
        std::vector<int32_t> at(scratch.bucketStart.begin(), scratch.bucketStart.end() - 1);
        for (int32_t i = 0; i < count; ++i)
            if (f.areas[i] != 0)
                scratch.byLevel[at[f.blurred[i] >> 1]++] = i;
    }

    // The pending spans: walkable, without a region and at the current level
    // or above, in storage order. A level adds the spans of its step.
    std::vector<int32_t>& pending = scratch.pending;
    pending.clear();
    // Buckets from this key up have already been handed to pending, so each one is added once.
    int32_t addedFrom = maxKey + 1;
    const auto enterLevel = [&](uint32_t level)
    {
        const int32_t key = static_cast<int32_t>(level >> 1);
        scratch.fresh.clear();
        // Takes in all buckets not added yet: with a maxDistance of 6 the first level is 4, and
        // buckets 2 and 3 arrive together.
        for (int32_t k = key; k < addedFrom; ++k)
            for (int32_t j = scratch.bucketStart[k]; j < scratch.bucketStart[k + 1]; ++j)
                if (reg[scratch.byLevel[j]] == 0)
                    scratch.fresh.push_back(scratch.byLevel[j]);
        // A single bucket is already in storage order, but several in a row are not, and the merge
        // below needs sorted input.
        if (addedFrom - key > 1)
            std::sort(scratch.fresh.begin(), scratch.fresh.end());
        addedFrom = std::min(addedFrom, key);
        size_t kept = 0;
        // Drops the spans that Flood has claimed since the last level; Expand removes only those
        // it assigned itself.
        for (int32_t i : pending)
            if (reg[i] == 0)
                pending[kept++] = i;
        pending.resize(kept);
        scratch.merged.resize(pending.size() + scratch.fresh.size());
        std::merge(pending.begin(), pending.end(), scratch.fresh.begin(), scratch.fresh.end(), scratch.merged.begin());
        pending.swap(scratch.merged);
    };

    // The strips use 2 to 5 below the border flag, and FilterSmallRegions strips that flag to get
    // an index, so ordinary ids start after them.
    int32_t nextId = 6;
    bool outOfIds = false;
    // Rounded to an even number, 7 to 8 and 6 to 6, so that steps of two end exactly at 0. With a
    // maxDistance of 0 the loop is skipped and no region is started.
    uint32_t level = (static_cast<uint32_t>(g->maxDistance) + 1) & ~1u;
    while (level > 0)
    {
        level -= 2;
        enterLevel(level);
        // Growing before flooding lets existing regions take the spans next to them, which would
        // otherwise start many small regions.
        Expand(f, 8, level, reg, dist, pending, scratch.updates);
        // New regions from the spans left, in storage order.
        for (int32_t i : pending)
        {
            // An earlier flood in this same loop may have reached the span.
            if (reg[i] != 0)
                continue;
            if (nextId > kMaxRegionId)
            {
                // Ids at the border flag would read as border strips.
                if (!outOfIds)
                    GameLog::LogError(System::String::New(
                        "The tile has more regions than region ids (32762); the rest are left without a region"));
                outOfIds = true;
                continue;
            }
            if (Flood(f, f.columnOf[i], i, level, static_cast<uint16_t>(nextId), reg, dist, scratch.stack))
                ++nextId;
        }
    }
    // All buckets are in by now, so this call only clears out spans claimed by the last floods.
    enterLevel(0);
    Expand(f, 64, 0, reg, dist, pending, scratch.updates);
    // One past the highest id in use, which makes it the array length for anything indexed by
    // region.
    g->maxRegions = nextId;
    FilterSmallRegions(regions, minRegionSize, nextId);
    CompactSpan* open = g->compactSpans->Data();
    for (int32_t i = 0; i < count; ++i)
        open[i].region = reg[i];
}

// Gives the region to every walkable span in a half-open rectangle of cells, clipped to the grid:
// with a width of 100 and a border of 3, the right strip covers x from 97 to 99. Other spans keep
// what they had.
void Voxelizer::PaintRectRegion(int32_t minX, int32_t maxX, int32_t minZ, int32_t maxZ, uint16_t region, UShorts* reg)
{
    VoxelGrid* g = ro2ded::NullCheck(grid);
    CheckSpanArray(reg);
    const int32_t w = g->width;
    minX = std::max(minX, 0);
    minZ = std::max(minZ, 0);
    maxX = std::min(maxX, w);
    maxZ = std::min(maxZ, g->depth);
    const CompactCell* cells = g->compactCells->Data();
    const int32_t* areas = g->areaTypes->Data();
    for (int32_t z = minZ; z < maxZ; ++z)
        for (int32_t x = minX; x < maxX; ++x)
        {
            const CompactCell cell = cells[x + z * w];
            for (uint32_t i = cell.index, end = cell.index + cell.count; i < end; ++i)
                if (areas[i] != 0)
                    reg->At(static_cast<int32_t>(i)) = region;
        }
}

// One growth pass over whole arrays. Carry on with the returned array: it is src, with dst
// untouched, when nothing can grow, and otherwise dst. The list is only cleared, as the pending
// spans live in the thread's scratch.
Voxelizer::UShorts* Voxelizer::ExpandRegions(int32_t limit, uint32_t level, UShorts* src, UShorts* srcDist,
                                             UShorts* dst, UShorts* dstDist, IntList* list)
{
    VoxelGrid* g = ro2ded::NullCheck(grid);
    for (UShorts* buffer : {src, srcDist, dst, dstDist})
        CheckSpanArray(buffer);
    const int32_t count = g->compactSpanCount;
    ro2ded::NullCheck(list)->Clear();
    RegionScratch& scratch = regionScratch;
    FillColumns(g, scratch.columnOf);
    const RegionField f(g, scratch.columnOf.data());
    scratch.pending.clear();
    for (int32_t i = 0; i < count; ++i)
        if (f.blurred[i] >= level && src->Data()[i] == 0 && f.areas[i] != 0)
            scratch.pending.push_back(i);
    if (scratch.pending.empty())
        return src;
    // Expand works in place, so the copies keep src and srcDist as they were.
    std::copy(src->Data(), src->Data() + count, dst->Data());
    std::copy(srcDist->Data(), srcDist->Data() + count, dstDist->Data());
    Expand(f, limit, level, dst->Data(), dstDist->Data(), scratch.pending, scratch.updates);
    return dst;
}

// Checked entry to Flood for a single span. The row is already multiplied by the width, so x + row
// is the column.
bool Voxelizer::FloodRegion(int32_t x, int32_t row, int32_t i, uint32_t level, uint16_t r, UShorts* regArray,
                            UShorts* distArray, IntList* list)
{
    VoxelGrid* g = ro2ded::NullCheck(grid);
    CheckOpenSpan(x + row, i);
    CheckSpanArray(regArray);
    CheckSpanArray(distArray);
    ro2ded::NullCheck(list)->Clear();
    const RegionField f(g, nullptr);
    return Flood(f, x + row, i, level, r, regArray->Data(), distArray->Data(), regionScratch.stack);
}

// An entry of 0 or more is a parent, a negative one marks a root and holds its negated weight.
// After a lookup through 5, 3 and 1, both 5 and 3 point straight at 1, which shortens later
// lookups.
int32_t Voxelizer::FindRoot(Ints* parents, int32_t i)
{
    // Iterative, with the whole path pointed at the root afterwards.
    int32_t root = i;
    while (parents->At(root) >= 0)
        root = parents->At(root);
    while (i != root)
    {
        const int32_t next = parents->At(i);
        parents->At(i) = root;
        i = next;
    }
    return root;
}

void Voxelizer::UnionRoots(Ints* parents, int32_t a, int32_t b)
{
    a = FindRoot(parents, a);
    b = FindRoot(parents, b);
    // Joining a root to itself would double its weight and then make it its own parent, and
    // FindRoot would never return.
    if (a == b)
        return;
    // More negative means heavier, and the heavier root stays: for -4 and -9 the second one
    // becomes the root with -13.
    if (parents->At(b) < parents->At(a))
        std::swap(a, b);
    parents->At(a) += parents->At(b);
    parents->At(b) = a;
}

// Joins touching regions into islands, counts their spans and clears the islands that fail the
// size or marker test. In the flags, bit 1 stands for contact with a border strip and bit 2 for a
// marker.
void Voxelizer::FilterSmallRegions(UShorts* regArray, int32_t minSize, int32_t maxRegions)
{
    VoxelGrid* g = ro2ded::NullCheck(grid);
    const bool surfaceCheck = RelevantGraphSurface::get_Root() != nullptr && relevantSurfaceMode != 0;
    if (!surfaceCheck && minSize < 1)
        return;
    if (maxRegions < 1)
        return;
    CheckSpanArray(regArray);
    Ints* parents = Ints::New(maxRegions);
    std::fill(parents->Data(), parents->Data() + maxRegions, -1);
    // The buffer belongs to the grid and is reused while long enough, so it holds old values and
    // has to be zeroed.
    if (g->workBuffer == nullptr || g->workBuffer->get_Length() < maxRegions)
        g->workBuffer = UShorts::New(maxRegions);
    UShorts* flagArray = g->workBuffer;
    std::fill(flagArray->Data(), flagArray->Data() + maxRegions, static_cast<uint16_t>(0));
    uint16_t* flags = flagArray->Data();
    int32_t* p = parents->Data();
    // Region ids from the field are checked as the parents' At checks them.
    const auto flag = [&](int32_t id) -> uint16_t&
    {
        if (static_cast<uint32_t>(id) >= static_cast<uint32_t>(maxRegions))
            ro2ded::RaiseIndexOutOfRangeException(nullptr);
        return flags[id];
    };

    const int32_t w = g->width, d = g->depth;
    const CompactCell* cells = g->compactCells->Data();
    const CompactSpan* open = g->compactSpans->Data();
    const int32_t* dx = g->dirOffsetX->Data();
    const int32_t* dz = g->dirOffsetZ->Data();
    uint16_t* reg = regArray->Data();

    if (surfaceCheck)
    {
        for (RelevantGraphSurface* marker = RelevantGraphSurface::get_Root(); marker != nullptr;
             marker = marker->get_Next())
        {
            int32_t cx = 0, cz = 0;
            const DazazEngine::Vector3 position = marker->get_Position();
            WorldToCell(position, cx, cz);
            if (cx < 0 || cz < 0 || cx >= w || cz >= d)
                continue;
            // Height and range are turned into cell units, as span heights are; both casts cut off
            // the fraction.
            const int64_t y = static_cast<int64_t>((position.y - gridOrigin.y) / cellHeight);
            const int64_t range = static_cast<int64_t>(marker->maxRange / cellHeight);
            const CompactCell cell = cells[cx + cz * w];
            for (uint32_t i = cell.index, end = cell.index + cell.count; i < end; ++i)
            {
                const int64_t gap = static_cast<int64_t>(open[i].y) - y;
                if ((gap < 0 ? -gap : gap) <= range && reg[i] != 0)
                    flag(FindRoot(parents, reg[i] & ~BorderRegionFlag)) |= 2;
            }
        }
    }

    for (int32_t z = 0, row = 0; z < d; ++z, row += w)
        for (int32_t x = 0; x < w; ++x)
        {
            const CompactCell cell = cells[x + row];
            for (uint32_t i = cell.index, end = cell.index + cell.count; i < end; ++i)
            {
                const int32_t r = reg[i];
                if ((r & ~BorderRegionFlag) == 0)
                    continue;
                // Ordinary ids lie below maxRegions, so this is a border strip. It sets the flag
                // on its own entry and isn't counted towards any size.
                if (r >= maxRegions)
                {
                    flag(FindRoot(parents, r & ~BorderRegionFlag)) |= 1;
                    continue;
                }
                const int32_t root = FindRoot(parents, r);
                p[root] -= 1;
                for (int32_t dir = 0; dir < 4; ++dir)
                {
                    if (open[i].GetConnection(dir) == CompactSpan::NotConnected)
                        continue;
                    const int32_t n =
                        static_cast<int32_t>(cells[x + dx[dir] + row + dz[dir]].index) + open[i].GetConnection(dir);
                    const int32_t k = reg[n];
                    if (k == r || (k & ~BorderRegionFlag) == 0)
                        continue;
                    // Contact with a strip is only flagged; joining it would merge separate
                    // islands that happen to reach the same edge.
                    if ((k & BorderRegionFlag) != 0)
                        flag(root) |= 1;
                    else
                        UnionRoots(parents, root, k);
                }
            }
        }

    // Flags may sit on entries that lost their root status in a later union, so they are gathered
    // onto the final roots before being read.
    for (int32_t i = 0; i < maxRegions; ++i)
        flag(FindRoot(parents, i)) |= flag(i);
    // Mode 1 accepts a marker or border contact; the other modes that get here insist on a marker.
    const int32_t required = relevantSurfaceMode == 1 ? 3 : 2;
    for (int32_t j = 0; j < maxRegions; ++j)
    {
        const int32_t root = FindRoot(parents, j);
        // Sits just past the threshold used below, so an island at the border is kept at any size:
        // only its spans outside the strips were counted.
        if ((flag(root) & 1) != 0)
            p[root] = -minSize - 2;
        // Comes after the border case on purpose, so a missing marker overrides it and leaves a
        // value that the last loop clears.
        if (surfaceCheck && (flag(root) & required) == 0)
            p[root] = -1;
    }
    // A lone region starts at -1 and loses 1 per span: with a minSize of 10, 10 spans give -11 and
    // are cleared, 11 give -12 and stay. Strips lie at or above maxRegions and keep their ids.
    for (int32_t i = 0; i < g->compactSpanCount; ++i)
        if (reg[i] < maxRegions && p[FindRoot(parents, reg[i])] >= -minSize - 1)
            reg[i] = 0;
}
} // namespace Pathfinding
