// Watershed regions of the voxelizer: border strips, regions flooded from
// the highest distances down and grown level by level, then islands that are
// too small or that no relevant-surface marker vouches for dropped.
#include <algorithm>

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/RelevantGraphSurface.h"
#include "plugins/pathfinding/Voxelizer.h"

namespace Pathfinding
{
void Voxelizer::BuildRegions()
{
    VoxelGrid* g = ro2ded::NullCheck(grid);
    const int32_t w = g->width, d = g->depth;
    const int32_t count = g->compactSpanCount;
    IntList* list = ListPool<int32_t>::Claim(1024);
    UShorts* regA = UShorts::New(count);
    UShorts* regB = UShorts::New(count);
    UShorts* distA = UShorts::New(count);
    UShorts* distB = UShorts::New(count);

    const int32_t bs = borderSize;
    PaintRectRegion(0, bs, 0, d, static_cast<uint16_t>(BorderRegionFlag | 2), regA);
    PaintRectRegion(w - bs, w, 0, d, static_cast<uint16_t>(BorderRegionFlag | 3), regA);
    PaintRectRegion(0, w, 0, bs, static_cast<uint16_t>(BorderRegionFlag | 4), regA);
    PaintRectRegion(0, w, d - bs, d, static_cast<uint16_t>(BorderRegionFlag | 5), regA);

    int32_t nextId = 6;
    bool outOfIds = false;
    uint32_t level = (static_cast<uint32_t>(g->maxDistance) + 1) & ~1u;
    UShorts* src = regA;
    UShorts* srcDist = distA;
    UShorts* dst = regB;
    UShorts* dstDist = distB;
    const CompactCell* cells = g->compactCells->Data();
    const int32_t* areas = g->areaTypes->Data();
    const uint16_t* blurred = g->distances->Data();
    while (level > 0)
    {
        level -= 2;
        UShorts* result = ExpandRegions(8, level, src, srcDist, dst, dstDist, list);
        if (result != src)
        {
            std::swap(src, dst);
            std::swap(srcDist, dstDist);
        }
        // src, srcDist now hold the current regions and their distances.
        uint16_t* reg = src->Data();
        for (int32_t z = 0, row = 0; z < d; ++z, row += w)
            for (int32_t x = 0; x < w; ++x)
            {
                const CompactCell cell = cells[x + row];
                for (int32_t i = static_cast<int32_t>(cell.index), end = i + static_cast<int32_t>(cell.count); i < end;
                     ++i)
                {
                    if (blurred[i] < level || reg[i] != 0 || areas[i] == 0)
                        continue;
                    if (nextId > kMaxRegionId)
                    {
                        // Ids at the border flag would read as border strips.
                        if (!outOfIds)
                            GameLog::LogError(System::String::New(
                                "The tile has more regions than region ids (32762); the rest are left without a "
                                "region"));
                        outOfIds = true;
                        continue;
                    }
                    if (FloodRegion(x, row, i, level, static_cast<uint16_t>(nextId), src, srcDist, list))
                        ++nextId;
                }
            }
    }
    UShorts* finalRegions = ExpandRegions(64, 0, src, srcDist, dst, dstDist, list);
    g->maxRegions = nextId;
    FilterSmallRegions(finalRegions, minRegionSize, nextId);
    CompactSpan* open = g->compactSpans->Data();
    for (int32_t i = 0; i < count; ++i)
        open[i].region = finalRegions->Data()[i];
    ListPool<int32_t>::Release(list);
}

void Voxelizer::PaintRectRegion(int32_t minX, int32_t maxX, int32_t minZ, int32_t maxZ, uint16_t region, UShorts* reg)
{
    VoxelGrid* g = ro2ded::NullCheck(grid);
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

Voxelizer::UShorts* Voxelizer::ExpandRegions(int32_t limit, uint32_t level, UShorts* src, UShorts* srcDist,
                                             UShorts* dst, UShorts* dstDist, IntList* list)
{
    VoxelGrid* g = ro2ded::NullCheck(grid);
    const int32_t w = g->width, d = g->depth;
    const int32_t count = g->compactSpanCount;
    const CompactCell* cells = g->compactCells->Data();
    const CompactSpan* open = g->compactSpans->Data();
    const int32_t* areas = g->areaTypes->Data();
    const uint16_t* blurred = g->distances->Data();
    const int32_t* dx = g->dirOffsetX->Data();
    const int32_t* dz = g->dirOffsetZ->Data();

    list->Clear();
    for (int32_t z = 0, row = 0; z < d; ++z, row += w)
        for (int32_t x = 0; x < w; ++x)
        {
            const CompactCell cell = cells[x + row];
            for (int32_t i = static_cast<int32_t>(cell.index), end = i + static_cast<int32_t>(cell.count); i < end; ++i)
                if (blurred[i] >= level && src->Data()[i] == 0 && areas[i] != 0)
                {
                    list->Add(x);
                    list->Add(row);
                    list->Add(i);
                }
        }
    if (list->get_Count() == 0)
        return src;

    int32_t iterations = 0;
    for (;;)
    {
        std::copy(src->Data(), src->Data() + count, dst->Data());
        std::copy(srcDist->Data(), srcDist->Data() + count, dstDist->Data());
        const uint16_t* reg = src->Data();
        const uint16_t* dist = srcDist->Data();
        int32_t failed = 0;
        const int32_t entries = list->get_Count();
        for (int32_t j = 0; j < entries; j += 3)
        {
            const int32_t x = list->At(j), row = list->At(j + 1), i = list->At(j + 2);
            if (i < 0)
            {
                ++failed;
                continue;
            }
            int32_t best = 0;
            int32_t bestDist = 0xFFFF;
            const int32_t area = areas[i];
            const CompactSpan& s = open[i];
            for (int32_t dir = 0; dir < 4; ++dir)
            {
                if (s.GetConnection(dir) == CompactSpan::NotConnected)
                    continue;
                const int32_t a = static_cast<int32_t>(cells[x + dx[dir] + row + dz[dir]].index) + s.GetConnection(dir);
                if (areas[a] != area || reg[a] == 0 || (reg[a] & BorderRegionFlag) != 0)
                    continue;
                if (dist[a] + 2 < bestDist)
                {
                    best = reg[a];
                    bestDist = dist[a] + 2;
                }
            }
            if (best != 0)
            {
                dst->Data()[i] = static_cast<uint16_t>(best);
                dstDist->Data()[i] = static_cast<uint16_t>(bestDist);
                list->At(j + 2) = -1;
            }
            else
                ++failed;
        }
        if (failed * 3 >= entries)
            return dst;
        if (level > 0 && ++iterations >= limit)
            return dst;
        std::swap(src, dst);
        std::swap(srcDist, dstDist);
    }
}

bool Voxelizer::FloodRegion(int32_t x, int32_t row, int32_t i, uint32_t level, uint16_t r, UShorts* regArray,
                            UShorts* distArray, IntList* list)
{
    VoxelGrid* g = ro2ded::NullCheck(grid);
    const CompactCell* cells = g->compactCells->Data();
    const CompactSpan* open = g->compactSpans->Data();
    const int32_t* areas = g->areaTypes->Data();
    const uint16_t* blurred = g->distances->Data();
    const int32_t* dx = g->dirOffsetX->Data();
    const int32_t* dz = g->dirOffsetZ->Data();
    uint16_t* reg = regArray->Data();
    uint16_t* dist = distArray->Data();

    const int32_t area = areas[i];
    list->Clear();
    list->Add(x);
    list->Add(row);
    list->Add(i);
    reg[i] = r;
    dist[i] = 0;
    const uint32_t lev = level >= 2 ? level - 2 : 0;
    int32_t count = 0;
    while (list->get_Count() > 0)
    {
        const int32_t last = list->get_Count();
        const int32_t ci = list->At(last - 1);
        const int32_t crow = list->At(last - 2);
        const int32_t cx = list->At(last - 3);
        list->RemoveRange(last - 3, 3);
        const CompactSpan& s = open[ci];

        int32_t other = 0;
        for (int32_t dir = 0; dir < 4; ++dir)
        {
            if (s.GetConnection(dir) == CompactSpan::NotConnected)
                continue;
            const int32_t ncolumn = cx + dx[dir] + crow + dz[dir];
            const int32_t n = static_cast<int32_t>(cells[ncolumn].index) + s.GetConnection(dir);
            if (areas[n] != area)
                continue;
            const int32_t nr = reg[n];
            if ((nr & BorderRegionFlag) != 0)
                continue;
            if (nr != 0 && nr != r)
                other = nr;
            const CompactSpan& ns = open[n];
            const int32_t dir2 = (dir + 1) & 3;
            if (ns.GetConnection(dir2) != CompactSpan::NotConnected)
            {
                const int32_t g2 =
                    static_cast<int32_t>(cells[ncolumn + dx[dir2] + dz[dir2]].index) + ns.GetConnection(dir2);
                if (areas[g2] == area && reg[g2] != 0 && reg[g2] != r)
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
            const int32_t n = static_cast<int32_t>(cells[cx + dx[dir] + crow + dz[dir]].index) + s.GetConnection(dir);
            if (areas[n] == area && blurred[n] >= lev && reg[n] == 0)
            {
                reg[n] = r;
                dist[n] = 0;
                list->Add(cx + dx[dir]);
                list->Add(crow + dz[dir]);
                list->Add(n);
            }
        }
    }
    return count > 0;
}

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
    if (a == b)
        return;
    if (parents->At(b) < parents->At(a))
        std::swap(a, b);
    parents->At(a) += parents->At(b);
    parents->At(b) = a;
}

void Voxelizer::FilterSmallRegions(UShorts* regArray, int32_t minSize, int32_t maxRegions)
{
    VoxelGrid* g = ro2ded::NullCheck(grid);
    const bool surfaceCheck = RelevantGraphSurface::get_Root() != nullptr && relevantSurfaceMode != 0;
    if (!surfaceCheck && minSize < 1)
        return;
    if (maxRegions < 1)
        return;
    Ints* parents = Ints::New(maxRegions);
    std::fill(parents->Data(), parents->Data() + maxRegions, -1);
    if (g->workBuffer == nullptr || g->workBuffer->get_Length() < maxRegions)
        g->workBuffer = UShorts::New(maxRegions);
    UShorts* flagArray = g->workBuffer;
    std::fill(flagArray->Data(), flagArray->Data() + maxRegions, static_cast<uint16_t>(0));
    const auto flag = [&](int32_t id) -> uint16_t& { return flagArray->At(id); };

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
                if (r >= maxRegions)
                {
                    flag(FindRoot(parents, r & ~BorderRegionFlag)) |= 1;
                    continue;
                }
                const int32_t root = FindRoot(parents, r);
                parents->Data()[root] -= 1;
                for (int32_t dir = 0; dir < 4; ++dir)
                {
                    if (open[i].GetConnection(dir) == CompactSpan::NotConnected)
                        continue;
                    const int32_t n =
                        static_cast<int32_t>(cells[x + dx[dir] + row + dz[dir]].index) + open[i].GetConnection(dir);
                    const int32_t k = reg[n];
                    if (k == r || (k & ~BorderRegionFlag) == 0)
                        continue;
                    if ((k & BorderRegionFlag) != 0)
                        flag(root) |= 1;
                    else
                        UnionRoots(parents, root, k);
                }
            }
        }

    for (int32_t i = 0; i < maxRegions; ++i)
        flag(FindRoot(parents, i)) |= flag(i);
    const int32_t required = relevantSurfaceMode == 1 ? 3 : 2;
    for (int32_t j = 0; j < maxRegions; ++j)
    {
        const int32_t root = FindRoot(parents, j);
        if ((flag(root) & 1) != 0)
            parents->Data()[root] = -minSize - 2;
        if (surfaceCheck && (flag(root) & required) == 0)
            parents->Data()[root] = -1;
    }
    for (int32_t i = 0; i < g->compactSpanCount; ++i)
        if (reg[i] < maxRegions && parents->Data()[FindRoot(parents, reg[i])] >= -minSize - 1)
            reg[i] = 0;
}
} // namespace Pathfinding
