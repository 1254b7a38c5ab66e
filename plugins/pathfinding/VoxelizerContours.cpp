// Region contours of the voxelizer: edge flags, the walk around each
// region's boundary, simplification to the vertices that matter, splitting
// of long wall edges, holes merged into their outlines, and the pool of int
// arrays the contour vertices live in.
#include <algorithm>
#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/GcAllocator.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/Voxelizer.h"

namespace Pathfinding
{
namespace
{
// Free contour arrays, per thread so that tiles built on two threads never
// hand one array to both. The buffer is collector-visible memory.
ro2ded::gc_vector<System::ArrayOf<int32_t>*>& IntArrayPool()
{
    thread_local ro2ded::gc_vector<System::ArrayOf<int32_t>*> pool;
    return pool;
}

// Returns the squared distance, so callers compare it with a squared limit. The projection t is
// clamped to 0..1, which measures a point beyond an end to that end. For p (2,3), a (0,0) and b
// (4,0), t is 8 / 16 = 0.5, the nearest point is (2,0) and the result is 9.
float DistancePointSegment(float px, float pz, float ax, float az, float bx, float bz)
{
    const float dx = bx - ax, dz = bz - az;
    const float d = dx * dx + dz * dz;
    float t = (px - ax) * dx + (pz - az) * dz;
    // When both ends coincide, dx and dz are 0 and so is t; skipping the division then leaves the
    // distance to a.
    if (d > 0)
        t /= d;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const float ex = ax + t * dx - px, ez = az + t * dz - pz;
    return ex * ex + ez * ez;
}

// The position counts ints, not vertices: vertex k starts at k * 4, and passing the list's count
// appends. While SimplifyContour works, w is the vertex's index in the raw contour.
void InsertVertex(System::Collections::Generic::List<int32_t>* list, int32_t at, int32_t x, int32_t y, int32_t z,
                  int32_t w)
{
    list->Insert(at, x);
    list->Insert(at + 1, y);
    list->Insert(at + 2, z);
    list->Insert(at + 3, w);
}
} // namespace

void Voxelizer::WarnInterruptedContour()
{
    GameLog::LogWarning(System::String::New("A contour could not be completed; it is kept as far as it got"));
}

// Works in three passes: flag the boundary edges of each span, trace and simplify one contour per
// unwalked boundary, then join contours of negative area (holes) to an outline of the same region.
// The grid's work buffer holds the flags, so whatever an earlier step left there is lost.
void Voxelizer::BuildContours(float maxError, ContourSet* set, int32_t buildFlags)
{
    VoxelGrid* g = ro2ded::NullCheck(grid);
    ro2ded::NullCheck(set);
    auto* contours = ro2ded::New<System::Collections::Generic::List<RegionContour>>(8);
    ro2ded::NullCheck(g->workBuffer);
    if (g->workBuffer->get_Length() < g->compactSpanCount)
        g->workBuffer = UShorts::New(g->compactSpanCount);
    UShorts* flagArray = g->workBuffer;
    uint16_t* flags = flagArray->Data();
    const int32_t w = g->width, d = g->depth;
    const CompactCell* cells = g->compactCells->Data();
    const CompactSpan* open = g->compactSpans->Data();
    const int32_t* areas = g->areaTypes->Data();

    // Each flag word has one bit per direction, set where the span across that edge is of another
    // region. With the same region in directions 0 and 2 the mask is 5, and 5 ^ 15 = 10 marks
    // edges 1 and 3.
    for (int32_t row = 0; row < w * d; row += w)
        for (int32_t x = 0; x < w; ++x)
        {
            const CompactCell cell = cells[x + row];
            for (int32_t i = static_cast<int32_t>(cell.index), end = i + static_cast<int32_t>(cell.count); i < end; ++i)
            {
                const CompactSpan& s = open[i];
                // Spans without a region or in a border region trace no contour of their own; a
                // flag of 0 makes the second pass skip them.
                if (s.region == 0 || (s.region & BorderRegionFlag) != 0)
                {
                    flags[i] = 0;
                    continue;
                }
                int32_t mask = 0;
                for (int32_t dir = 0; dir < 4; ++dir)
                {
                    // A missing link counts as region 0, which differs from the nonzero region of
                    // this span, so walls become boundary edges too.
                    int32_t r = 0;
                    if (s.GetConnection(dir) != CompactSpan::NotConnected)
                        r = open[Neighbour(x + row, dir, s)].region;
                    if (r == s.region)
                        mask |= 1 << dir;
                }
                flags[i] = static_cast<uint16_t>(mask ^ 15);
            }
        }

    IntList* raw = ListPool<int32_t>::Claim(256);
    IntList* simplified = ListPool<int32_t>::Claim(64);
    for (int32_t row = 0; row < w * d; row += w)
        for (int32_t x = 0; x < w; ++x)
        {
            const CompactCell cell = cells[x + row];
            for (int32_t i = static_cast<int32_t>(cell.index), end = i + static_cast<int32_t>(cell.count); i < end; ++i)
            {
                // 0 means an inner span or one whose edges have all been walked already; 15 means
                // a span with no neighbour of its own region, which gets no contour. WalkContour
                // clears the bits it passes, and that keeps a boundary from being traced again
                // from its other spans.
                if (flags[i] == 0 || flags[i] == 15)
                {
                    flags[i] = 0;
                    continue;
                }
                const int32_t region = open[i].region;
                if (region == 0 || (region & BorderRegionFlag) != 0)
                    continue;
                const int32_t area = areas[i];
                raw->Clear();
                simplified->Clear();
                WalkContour(x, row, i, flagArray, raw);
                SimplifyContour(raw, simplified, maxError, buildFlags);
                RemoveDegenerateSegments(simplified);
                RegionContour contour;
                const int32_t n = simplified->get_Count();
                // A pooled array may be longer than n and hold old values behind it, so readers
                // must go by vertexCount and not by the array's length.
                contour.vertices = ClaimIntArray(n, false);
                for (int32_t k = 0; k < n; ++k)
                    contour.vertices->Data()[k] = simplified->At(k);
                contour.vertexCount = n / 4;
                contour.region = region;
                contour.area = area;
                contours->Add(contour);
            }
        }
    ListPool<int32_t>::Release(raw);
    ListPool<int32_t>::Release(simplified);

    // Nothing is added to or removed from the list in this loop, so the references to hole and
    // outline stay good while both are changed. A merged hole stays in the list with 0 vertices,
    // and users of the set have to expect such entries.
    for (int32_t j = 0; j < contours->get_Count(); ++j)
    {
        RegionContour& hole = contours->At(j);
        // An outline has positive area and a hole negative. A contour without vertices has area 0
        // and is passed over here as well.
        if (ContourArea(hole.vertices, hole.vertexCount) >= 0)
            continue;
        int32_t target = -1;
        for (int32_t i = 0; i < contours->get_Count(); ++i)
        {
            const RegionContour& c = contours->At(i);
            // Requiring a positive area keeps a hole from being joined to another hole or to one
            // that is already merged and empty. The first match in list order is taken.
            if (i != j && c.vertexCount > 0 && c.region == hole.region && ContourArea(c.vertices, c.vertexCount) > 0)
            {
                target = i;
                break;
            }
        }
        // A hole without an outline stays in the set as a separate contour of negative area.
        if (target == -1)
        {
            GameLog::LogError(System::String::New("Contour hole " + std::to_string(j) + " has no outline to join"));
            continue;
        }
        RegionContour& outline = contours->At(target);
        int32_t ia = -1, ib = -1;
        FindClosestIndices(outline.vertices, outline.vertexCount, hole.vertices, hole.vertexCount, ia, ib);
        if (ia == -1 || ib == -1)
        {
            GameLog::LogWarning(System::String::New("Contour hole " + std::to_string(j) +
                                                    " found no point to join outline " + std::to_string(target)));
            continue;
        }
        MergeContours(outline, hole, ia, ib);
    }
    set->contours = contours;
}

// Follows the boundary from the first flagged edge of span i. At a flagged edge it records a
// corner, clears the bit and turns to the next direction; at an open edge it steps into the
// neighbour and turns one direction back, which keeps the boundary on the same side. Each vertex
// is four ints: x, height, z as a row offset (z times the width), and the region across the edge
// with flags.
void Voxelizer::WalkContour(int32_t x, int32_t row, int32_t i, UShorts* flagArray, IntList* raw)
{
    CheckOpenSpan(x + row, i);
    CheckSpanArray(flagArray);
    ro2ded::NullCheck(raw);
    VoxelGrid* g = grid;
    uint16_t* flags = flagArray->Data();
    const int32_t w = g->width;
    const CompactCell* cells = g->compactCells->Data();
    const CompactSpan* open = g->compactSpans->Data();
    const int32_t* areas = g->areaTypes->Data();
    const int32_t* dx = g->dirOffsetX->Data();
    const int32_t* dz = g->dirOffsetZ->Data();
    // Without any flagged edge the search below would have no set bit to stop at.
    if (flags[i] == 0)
        return;
    int32_t dir = 0;
    while ((flags[i] & (1 << dir)) == 0)
        ++dir;
    const int32_t startDir = dir, startI = i;
    const int32_t area = areas[i];
    // Turns and steps both count as iterations. If the limit is reached, raw keeps the vertices
    // gathered so far.
    for (int32_t iteration = 0; iteration < 40000; ++iteration)
    {
        const CompactSpan& s = open[i];
        if ((flags[i] & (1 << dir)) != 0)
        {
            bool border = false;
            const int32_t h = GetCornerHeight(x, row, i, dir, border);
            int32_t px = x, pz = row;
            // Picks the corner between direction dir and the next one, the same corner
            // GetCornerHeight examines. With width 10, x 3 and row 20, directions 0 to 3 give
            // (3,30), (4,30), (4,20) and (3,20).
            switch (dir)
            {
            case 0:
                pz += w;
                break;
            case 1:
                px += 1;
                pz += w;
                break;
            case 2:
                px += 1;
                break;
            default:
                break;
            }
            // The value describes the edge that ends at this vertex, not the one that leaves it;
            // SimplifyContour relies on this when it looks at the following vertex. It is 0 at a
            // wall.
            int32_t r = 0;
            if (s.GetConnection(dir) != CompactSpan::NotConnected)
            {
                const int32_t n = Neighbour(x + row, dir, s);
                r = open[n].region;
                if (areas[n] != area)
                    r |= AreaBorderFlag;
            }
            if (border)
                r |= BorderVertexFlag;
            raw->Add(px);
            raw->Add(h);
            raw->Add(pz);
            raw->Add(r);
            flags[i] = static_cast<uint16_t>(flags[i] & ~(1 << dir));
            dir = (dir + 1) & 3;
        }
        else
        {
            // An edge that is neither flagged nor linked leads nowhere, so the walk stops and its
            // vertices so far are kept.
            if (s.GetConnection(dir) == CompactSpan::NotConnected)
            {
                WarnInterruptedContour();
                return;
            }
            const int32_t nx = x + dx[dir], nrow = row + dz[dir];
            // A link is a position within the neighbouring column, so it becomes a span index only
            // after that column's first index is added.
            i = static_cast<int32_t>(cells[nx + nrow].index) + s.GetConnection(dir);
            x = nx;
            row = nrow;
            dir = (dir + 3) & 3;
        }
        // Both span and direction have to match, because a narrow region can lead the walk through
        // its starting span more than once, facing different ways.
        if (i == startI && dir == startDir)
            break;
    }
}

// Takes the highest floor among the up to four spans that meet at the corner between dir and the
// next direction: floors 10, 12, 11 and 9 give 12. The same four spans decide whether the corner
// is marked as a border vertex.
int32_t Voxelizer::GetCornerHeight(int32_t x, int32_t row, int32_t i, int32_t dir, bool& borderVertex)
{
    CheckOpenSpan(x + row, i);
    // The direction indexes the grid's direction tables.
    if (static_cast<uint32_t>(dir) > 3)
        ro2ded::RaiseIndexOutOfRangeException("A direction is 0 to 3");
    VoxelGrid* g = grid;
    const CompactCell* cells = g->compactCells->Data();
    const CompactSpan* open = g->compactSpans->Data();
    const int32_t* areas = g->areaTypes->Data();
    const int32_t* dx = g->dirOffsetX->Data();
    const int32_t* dz = g->dirOffsetZ->Data();
    // Packs region and area into one value so that a single comparison covers both: region 5 with
    // area 2 gives 5 + 2 * 65536 = 131077.
    const auto code = [&](int32_t span)
    { return static_cast<uint32_t>(open[span].region) | (static_cast<uint32_t>(areas[span]) << 16); };
    const auto step = [&](int32_t column, int32_t d, const CompactSpan& s, int32_t& toColumn)
    {
        toColumn = column + dx[d] + dz[d];
        return static_cast<int32_t>(cells[toColumn].index) + s.GetConnection(d);
    };
    const int32_t dirp = (dir + 1) & 3;
    const int32_t column = x + row;
    const CompactSpan& s = open[i];
    int32_t h = s.y;
    // The entries go around the corner in order: own span, neighbour in dir, diagonal, neighbour
    // in the next direction. Entries j and j + 1 are therefore side by side, which the border test
    // below depends on. An entry stays 0 where no span is reached.
    uint32_t regs[4] = {code(i), 0, 0, 0};
    if (s.GetConnection(dir) != CompactSpan::NotConnected)
    {
        int32_t acolumn = 0;
        const int32_t a = step(column, dir, s, acolumn);
        h = std::max<int32_t>(h, open[a].y);
        regs[1] = code(a);
        if (open[a].GetConnection(dirp) != CompactSpan::NotConnected)
        {
            int32_t unused = 0;
            const int32_t a2 = step(acolumn, dirp, open[a], unused);
            h = std::max<int32_t>(h, open[a2].y);
            regs[2] = code(a2);
        }
    }
    if (s.GetConnection(dirp) != CompactSpan::NotConnected)
    {
        int32_t bcolumn = 0;
        const int32_t b = step(column, dirp, s, bcolumn);
        h = std::max<int32_t>(h, open[b].y);
        regs[3] = code(b);
        // The diagonal is tried again from the other side, since a link may exist on one path
        // only. If both paths lead somewhere, both floors count towards the height and this one
        // fills the entry.
        if (open[b].GetConnection(dir) != CompactSpan::NotConnected)
        {
            int32_t unused = 0;
            const int32_t b2 = step(bcolumn, dir, open[b], unused);
            h = std::max<int32_t>(h, open[b2].y);
            regs[2] = code(b2);
        }
    }
    borderVertex = false;
    const uint32_t flag = static_cast<uint32_t>(BorderRegionFlag);
    // The corner is a border vertex when two adjacent spans share one border region and area, and
    // the other two lie outside border regions, have equal areas and none of the four is 0. All
    // four rotations are tried, as the border pair can lie on any side.
    for (int32_t j = 0; j < 4; ++j)
    {
        const uint32_t ra = regs[j], rb = regs[(j + 1) & 3], rc = regs[(j + 2) & 3], rd = regs[(j + 3) & 3];
        const bool twoSameBorders = (ra & rb & flag) != 0 && ra == rb;
        const bool twoInside = ((rc | rd) & flag) == 0;
        const bool insideSameArea = (rc >> 16) == (rd >> 16);
        const bool noZeros = ra != 0 && rb != 0 && rc != 0 && rd != 0;
        if (twoSameBorders && twoInside && insideSameArea && noZeros)
        {
            borderVertex = true;
            break;
        }
    }
    return h;
}

// Starts from a few fixed vertices, adds the raw vertex farthest from each wall or area edge until
// the error fits, then splits long wall edges. Until the last loop the fourth int of a simplified
// vertex is its raw index, which finds the raw vertices between two simplified ones. An empty raw
// contour leaves simplified as it is.
void Voxelizer::SimplifyContour(IntList* raw, IntList* simplified, float maxError, int32_t buildFlags)
{
    const int32_t w = ro2ded::NullCheck(grid)->width;
    const int32_t pn = raw->get_Count() / 4;
    if (pn == 0)
        return;
    const auto R = [&](int32_t k, int32_t field) { return raw->At(k * 4 + field); };
    const auto S = [&](int32_t k, int32_t field) { return simplified->At(k * 4 + field); };

    bool hasConnections = false;
    for (int32_t k = 0; k < pn; ++k)
        if ((R(k, 3) & ContourRegionMask) != 0)
        {
            hasConnections = true;
            break;
        }
    if (hasConnections)
    {
        // A vertex is fixed where the region or the area flag changes after it, so the ends of a
        // shared stretch stay in place. Regions 0, 0, 7, 7 fix vertices 1 and 3, the second
        // because the contour wraps around.
        for (int32_t k = 0; k < pn; ++k)
        {
            const int32_t k2 = (k + 1) % pn;
            const bool differentRegions = (R(k, 3) & ContourRegionMask) != (R(k2, 3) & ContourRegionMask);
            const bool areaBorders = (R(k, 3) & AreaBorderFlag) != (R(k2, 3) & AreaBorderFlag);
            if (differentRegions || areaBorders)
                InsertVertex(simplified, simplified->get_Count(), R(k, 0), R(k, 1), R(k, 2), k);
        }
    }
    // With no change along the contour, for example around walls only, there is nothing to start
    // from. The vertices lowest and highest in x, then z, are used, giving one edge there and one
    // back.
    if (simplified->get_Count() == 0)
    {
        int32_t ll = 0, ur = 0;
        for (int32_t k = 1; k < pn; ++k)
        {
            const int32_t x = R(k, 0), z = R(k, 2);
            if (x < R(ll, 0) || (x == R(ll, 0) && z < R(ll, 2)))
                ll = k;
            if (x > R(ur, 0) || (x == R(ur, 0) && z > R(ur, 2)))
                ur = k;
        }
        InsertVertex(simplified, simplified->get_Count(), R(ll, 0), R(ll, 1), R(ll, 2), ll);
        InsertVertex(simplified, simplified->get_Count(), R(ur, 0), R(ur, 1), R(ur, 2), ur);
    }

    for (int32_t i = 0; i < simplified->get_Count() / 4;)
    {
        const int32_t n = simplified->get_Count() / 4;
        const int32_t ii = (i + 1) % n;
        const int32_t ax = S(i, 0), az = S(i, 2), ai = S(i, 3);
        const int32_t bx = S(ii, 0), bz = S(ii, 2), bi = S(ii, 3);
        int32_t step, c, end;
        // The raw vertices are always scanned from the end with the smaller x, then z. Two regions
        // walk a shared boundary in opposite ways, and the first of several equally distant
        // vertices wins, so a fixed scan order makes both choose the same one.
        if (ax < bx || (ax == bx && az < bz))
        {
            step = 1;
            c = (ai + 1) % pn;
            end = bi;
        }
        else
        {
            // Adding pn - 1 modulo pn goes one vertex back without a negative remainder: with 12
            // vertices, 5 + 11 = 16 gives 4.
            step = pn - 1;
            c = (bi + pn - 1) % pn;
            end = ai;
        }
        float maxd = 0;
        int32_t maxi = -1;
        // Only edges along walls or area borders are refined; an edge facing another region stays
        // straight between its fixed ends.
        if (((R(c, 3) & ContourRegionMask) == 0 || (R(c, 3) & AreaBorderFlag) != 0) && c != end)
        {
            const float fax = static_cast<float>(ax), faz = static_cast<float>(az / w);
            const float fbx = static_cast<float>(bx), fbz = static_cast<float>(bz / w);
            while (c != end)
            {
                const float dist = DistancePointSegment(static_cast<float>(R(c, 0)), static_cast<float>(R(c, 2) / w),
                                                        fax, faz, fbx, fbz);
                if (dist > maxd)
                {
                    maxd = dist;
                    maxi = c;
                }
                c = (c + step) % pn;
            }
        }
        // After an insertion i stays put, so the shortened edge up to the new vertex is tested
        // again before the loop moves on.
        if (maxi != -1 && maxd > maxError * maxError)
            InsertVertex(simplified, (i + 1) * 4, R(maxi, 0), R(maxi, 1), R(maxi, 2), maxi);
        else
            ++i;
    }

    // The limit is converted to cells, the unit of the contour: length 12 with cell size 0.5 gives
    // 24. A limit of 0 or less turns splitting off.
    const float maxEdge = maxEdgeLength / cellSize;
    if ((buildFlags & 3) != 0 && maxEdge > 0)
    {
        // The list grows by four ints at a time, so splitting ends once it holds 201 vertices,
        // even if long edges remain.
        for (int32_t i = 0; i < simplified->get_Count() / 4 && simplified->get_Count() <= 803;)
        {
            const int32_t n = simplified->get_Count() / 4;
            const int32_t ii = (i + 1) % n;
            const int32_t ax = S(i, 0), az = S(i, 2), ai = S(i, 3);
            const int32_t bx = S(ii, 0), bz = S(ii, 2), bi = S(ii, 3);
            const int32_t c = (ai + 1) % pn;
            bool split = false;
            if ((buildFlags & 1) != 0 && (R(c, 3) & ContourRegionMask) == 0)
            {
                const int64_t ex = bx - ax, ez = bz / w - az / w;
                if (maxEdge * maxEdge < static_cast<float>(ex * ex + ez * ez))
                    split = true;
            }
            if (split)
            {
                // The number of raw steps from a to b, allowing for an edge that wraps past the
                // end. An odd count is rounded by the edge's direction so that either way round
                // yields the same vertex: with 5 steps it is 2 after a, or 3 after a when the edge
                // runs backwards.
                const int32_t m = bi < ai ? bi + pn - ai : bi - ai;
                const int32_t at = (ax < bx || (ax == bx && az < bz)) ? (ai + m / 2) % pn : (ai + (m + 1) / 2) % pn;
                InsertVertex(simplified, (i + 1) * 4, R(at, 0), R(at, 1), R(at, 2), at);
            }
            else
                ++i;
        }
    }

    // This has to come last, as it replaces the raw index with the final value: the region of the
    // edge leaving the vertex, which is stored at the next raw vertex, and the vertex's own border
    // flag.
    for (int32_t i = 0; i < simplified->get_Count() / 4; ++i)
    {
        const int32_t ai = S(i, 3);
        simplified->At(i * 4 + 3) = (R((ai + 1) % pn, 3) & ContourRegionMask) | (R(ai, 3) & BorderVertexFlag);
    }
}

// Compares x and z only, so neighbours that differ just in height count as one point. The last
// vertex is compared with the first. A lone vertex equals itself and is removed, which can leave a
// contour without vertices.
void Voxelizer::RemoveDegenerateSegments(IntList* simplified)
{
    ro2ded::NullCheck(simplified);
    for (int32_t i = 0; i < simplified->get_Count() / 4; ++i)
    {
        const int32_t ni = i + 1 >= simplified->get_Count() / 4 ? 0 : i + 1;
        if (simplified->At(i * 4) == simplified->At(ni * 4) && simplified->At(i * 4 + 2) == simplified->At(ni * 4 + 2))
            simplified->RemoveRange(i * 4, 4);
    }
}

// Computes the signed area in cells by the shoelace formula; z is divided by the width to undo the
// row offset. A single cell walked as (0,0), (0,1), (1,1), (1,0) sums to 2 and returns 1; the
// opposite order sums to -2 and returns -1.
int32_t Voxelizer::ContourArea(Ints* v, int32_t n)
{
    const int32_t w = ro2ded::NullCheck(grid)->width;
    ro2ded::NullCheck(v);
    int64_t sum = 0;
    for (int32_t i = 0, j = n - 1; i < n; j = i++)
    {
        const int64_t xi = v->At(i * 4), zi = v->At(i * 4 + 2) / w;
        const int64_t xj = v->At(j * 4), zj = v->At(j * 4 + 2) / w;
        sum += xi * zj - xj * zi;
    }
    // Halved rounding up, truncated toward zero; a small hole (doubled area
    // -1 or -2) would come out 0 and count as an outline, so it keeps -1.
    const auto area = static_cast<int32_t>((sum + 1) / 2);
    return sum < 0 && area == 0 ? -1 : area;
}

// Looks for the shortest bridge between an outline a and a hole b, trying each pair of vertices.
// Both indices stay -1 if no pair passes, and on equal distances the first pair is kept.
void Voxelizer::FindClosestIndices(Ints* a, int32_t na, Ints* b, int32_t nb, int32_t& ia, int32_t& ib)
{
    const int32_t w = ro2ded::NullCheck(grid)->width;
    int64_t best = 0x0FFFFFFF;
    ia = -1;
    ib = -1;
    for (int32_t i = 0; i < na; ++i)
    {
        const int32_t ip = (i + na - 1) % na;
        const int32_t in = (i + 1) % na;
        for (int32_t j = 0; j < nb; ++j)
        {
            // The hole vertex must lie on the inner side of both outline edges that meet at vertex
            // i, so that the bridge leaves that corner into the region. IsLeftOn takes int
            // offsets, hence the factor 4.
            if (!IsLeftOn(ip * 4, i * 4, j * 4, a, a, b) || !IsLeftOn(i * 4, in * 4, j * 4, a, a, b))
                continue;
            const int64_t dx = b->At(j * 4) - a->At(i * 4);
            const int64_t dz = b->At(j * 4 + 2) / w - a->At(i * 4 + 2) / w;
            const int64_t dist = dx * dx + dz * dz;
            if (dist < best)
            {
                best = dist;
                ia = i;
                ib = j;
            }
        }
    }
}

// Joins both loops into one by a bridge walked there and back. Each loop is copied from its bridge
// vertex around to that vertex again, which adds two vertices: 4 and 3 vertices with ia 2 and ib 1
// give 2 3 0 1 2, then 1 2 0 1, nine in all.
bool Voxelizer::MergeContours(RegionContour& outline, RegionContour& hole, int32_t ia, int32_t ib)
{
    const int32_t na = outline.vertexCount, nb = hole.vertexCount;
    // Vertices are taken modulo the counts.
    if (na == 0 || nb == 0)
        ro2ded::RaiseExceptionByName(ro2ded::GetCorlib(), "System", "DivideByZeroException",
                                     "A contour to merge has no vertices");
    ro2ded::NullCheck(outline.vertices);
    ro2ded::NullCheck(hole.vertices);
    // Claimed before the old arrays are released; otherwise the pool could hand back one of the
    // two that are still to be read.
    Ints* merged = ClaimIntArray((na + nb + 2) * 4, false);
    int32_t k = 0;
    for (int32_t i = 0; i <= na; ++i, k += 4)
    {
        const int32_t from = ((ia + i) % na) * 4;
        for (int32_t f = 0; f < 4; ++f)
            merged->At(k + f) = outline.vertices->At(from + f);
    }
    for (int32_t i = 0; i <= nb; ++i, k += 4)
    {
        const int32_t from = ((ib + i) % nb) * 4;
        for (int32_t f = 0; f < 4; ++f)
            merged->At(k + f) = hole.vertices->At(from + f);
    }
    ReleaseIntArray(outline.vertices);
    ReleaseIntArray(hole.vertices);
    outline.vertices = merged;
    outline.vertexCount = na + nb + 2;
    // The hole must let go of its released array, or ReleaseContours would put the same array into
    // the pool a second time.
    hole.vertices = EmptyIntArray();
    hole.vertexCount = 0;
    return true;
}

// Tests the sign of a cross product; points on the line count as inside. The z values keep their
// width factor, which scales both products alike and leaves the sign unchanged. For a (0,0), b
// (0,1) and c (1,1) the value is -1, so the result is true.
bool Voxelizer::IsLeftOn(int32_t a, int32_t b, int32_t c, Ints* va, Ints* vb, Ints* vc)
{
    const int64_t ax = va->At(a), az = va->At(a + 2);
    const int64_t bx = vb->At(b), bz = vb->At(b + 2);
    const int64_t cx = vc->At(c), cz = vc->At(c + 2);
    return (bx - ax) * (cz - az) - (cx - ax) * (bz - az) <= 0;
}

// Takes the first pooled array that is long enough, so the result can be longer than asked for.
// Unless zero is set, a reused array still holds its old values.
Voxelizer::Ints* Voxelizer::ClaimIntArray(int32_t length, bool zero)
{
    auto& pool = IntArrayPool();
    for (auto it = pool.begin(); it != pool.end(); ++it)
    {
        Ints* array = *it;
        if (array->get_Length() >= length)
        {
            pool.erase(it);
            if (zero)
                std::fill(array->Data(), array->Data() + array->get_Length(), 0);
            return array;
        }
    }
    return Ints::New(length);
}

// The caller gives the array up and must release it only once, since the pool does not look for
// duplicates and would hand it to two users.
void Voxelizer::ReleaseIntArray(Ints* array)
{
    // The shared empty array belongs to no one: pooling it would add one
    // useless entry for every merged hole.
    if (array == nullptr || array == EmptyIntArray())
        return;
    IntArrayPool().push_back(array);
}

// Clearing the list at the end makes a second call on the same set release nothing.
void Voxelizer::ReleaseContours(ContourSet* set)
{
    ro2ded::NullCheck(set);
    if (set->contours != nullptr)
        for (int32_t i = 0; i < set->contours->get_Count(); ++i)
        {
            ReleaseIntArray(set->contours->At(i).vertices);
            ReleaseIntArray(set->contours->At(i).rawVertices);
        }
    set->contours = nullptr;
}

// One instance serves all threads and is recognised by its address, which is how ReleaseIntArray
// keeps it out of the pools.
Voxelizer::Ints* Voxelizer::EmptyIntArray()
{
    static Ints* const empty = Ints::New(0);
    return empty;
}

// Counts the calling thread's pool only.
int32_t Voxelizer::PooledIntArrayCount()
{
    return static_cast<int32_t>(IntArrayPool().size());
}
} // namespace Pathfinding
