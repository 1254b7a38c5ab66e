/*
 * Lays a sprite's collider outline, or a box, out over the sprite's sliced or tiled drawing. Work
 * starts on the calling thread: a heap-allocated job receives the settings and the slice cells,
 * and layouts too big for a mesh are refused. An outline is then cut along the nine-slice grid,
 * each drawn cell repeats its own part per tile in a parallel job, and a completion step gathers
 * the pieces. A box skips the cutting and runs as one job that turns its two corners into
 * rectangles. The job holds a pointer to the caller's output, so that list must stay alive and
 * unread until the fence is done.
 */
#include "Runtime/2D/SpriteColliderTiling.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Geometry/Intersection.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"

bool SpriteTilingInfo::operator==(const SpriteTilingInfo& o) const
{
    // The tolerance makes equality non-transitive: thresholds 0, 0.0000008 and 0.0000016 match
    // pairwise in sequence, but the first and last differ.
    return border == o.border && pivot == o.pivot && spriteSize == o.spriteSize && size == o.size &&
           drawMode == o.drawMode && adaptive == o.adaptive && std::fabs(threshold - o.threshold) <= 0.000001f;
}

namespace SpriteColliderTiling_cpp
{
constexpr float kInf = std::numeric_limits<float>::infinity();

// The nine-slice grid in outline space (about the pivot).
struct Grid
{
    // Sprite width 4, pivot 0.5 and side borders of 1 give px = 2, xs = -2, -1, 1 and right = 2.
    // Entry n of xs or ys is the low edge of column or row n.
    explicit Grid(const SpriteTilingInfo& info)
    {
        px = info.pivot.x * info.spriteSize.x;
        py = info.pivot.y * info.spriteSize.y;
        xs[0] = -px;
        xs[1] = info.border.x - px;
        xs[2] = info.spriteSize.x - info.border.z - px;
        ys[0] = -py;
        ys[1] = info.border.y - py;
        ys[2] = info.spriteSize.y - info.border.w - py;
        left = -px;
        right = info.spriteSize.x - px;
        bottom = -py;
        top = info.spriteSize.y - py;
    }
    // A point on a grid line belongs to the higher column, and the test runs from the right, so
    // column 2 wins where borders overlap. With no right border xs[2] equals right, and a point on
    // the sprite's right edge still lands in column 2.
    int Column(float x) const { return x >= xs[2] ? 2 : x >= xs[1] ? 1 : 0; }
    int Row(float y) const { return y >= ys[2] ? 2 : y >= ys[1] ? 1 : 0; }
    int CellOf(const Vector2f& p) const { return Row(p.y) * 3 + Column(p.x); }
    Vector2f Origin(int cell) const { return Vector2f(xs[cell % 3], ys[cell / 3]); }
    // Moves p to the nearest point of the cell. Outer cells have no limit on their outward side,
    // so outline points beyond the sprite's rectangle keep their distance from it.
    Vector2f Clamp(int cell, const Vector2f& p) const
    {
        const int c = cell % 3, r = cell / 3;
        const float x0 = c == 0 ? -kInf : xs[c], x1 = c == 2 ? kInf : xs[c + 1];
        const float y0 = r == 0 ? -kInf : ys[r], y1 = r == 2 ? kInf : ys[r + 1];
        return Vector2f(std::min(std::max(p.x, x0), x1), std::min(std::max(p.y, y0), y1));
    }
    float px, py, xs[3], ys[3], left, right, bottom, top;
};

// Adds p unless the path already has a point within 0.00001 at its end or
// its start.
void AddSplitPoint(ColliderPath& path, const Vector2f& p)
{
    // Checking the start as well as the end keeps a closed path from repeating its first point
    // when the last edge returns to it.
    if (!path.empty() && (SqrMagnitude(path.back() - p) <= 1e-10f || SqrMagnitude(path.front() - p) <= 1e-10f))
        return;
    path.push_back(p);
}

// Working state shared by the jobs of one layout. The cells array is packed and runs to cellCount,
// while inputs and outputs are indexed by grid place (cell.index, row * 3 + column). For a box,
// inputs[0][0] holds the two corners instead of a part of cell 0. MakeJob allocates it, and
// CompleteTiling, BoxJob or TooManyTiles frees it.
struct TilingJob
{
    SpriteTilingInfo info;
    SliceCell cells[kMaxSliceCells];
    int cellCount = 0;
    ColliderPaths inputs[9];
    ColliderPaths outputs[9];
    ColliderPaths* output = nullptr;
    float tolerance = 0.0025f;
    int minimumPoints = 3;
    bool box = false;
};

// Compares with every point already in the piece, not just its neighbours, so a path that comes
// back to an earlier spot adds nothing there. The cost grows with the square of the piece's
// length.
void AddTiledPoint(ColliderPath& piece, const Vector2f& p, float tolerance)
{
    const float t2 = tolerance * tolerance;
    for (const Vector2f& q : piece)
        if (SqrMagnitude(q - p) <= t2)
            return;
    piece.push_back(p);
}

// Item 3 of the layout: the cell's input paths, one piece per tile and path.
void LayoutCell(const TilingJob& job, const SliceCell& cell, const ColliderPaths& input, ColliderPaths& out,
                int minimumPoints)
{
    Vector2f counts, tile;
    GetSliceCellTiling(cell, job.info.drawMode, job.info.adaptive, job.info.threshold, counts, tile);
    const int column = cell.index % 3, row = cell.index / 3;
    const bool leftOpen = column == 0, rightOpen = column == 2, bottomOpen = row == 0, topOpen = row == 2;
    const Vector2f source = cell.sourceSize;
    // Counts may be fractional: 2.5 gives j = 0, 1 and 2. Pieces are pushed row by row, and
    // TileBoxOutline relies on that order to index them.
    for (int j = 0; float(j) < counts.y; ++j)
    {
        const float fy = SliceTileFraction(counts.y, j, job.info.adaptive);
        for (int i = 0; float(i) < counts.x; ++i)
        {
            const float fx = SliceTileFraction(counts.x, i, job.info.adaptive);
            const Vector2f base(cell.position.x + tile.x * float(i), cell.position.y + tile.y * float(j));
            for (const ColliderPath& path : input)
            {
                ColliderPath piece(kMemTempJobAlloc);
                for (size_t k = 0; k < path.size(); ++k)
                {
                    const Vector2f p = path[k];
                    // The path is closed, so the first point's predecessor is the last one. A
                    // one-point path is its own predecessor.
                    const Vector2f prevInput = path[k == 0 ? path.size() - 1 : k - 1];
                    Vector2f produced[3];
                    int count = 0;
                    // A full tile is stretched about its centre, but whatever sticks out past the
                    // source size keeps its length. With source 2 and tile 4, a point at 0.5 maps
                    // to 1, while one at 2.5 maps to 4.5, still 0.5 outside.
                    if (fx >= 1.0f && fy >= 1.0f)
                    {
                        float q[2];
                        const float pv[2] = {p.x, p.y}, sv[2] = {source.x, source.y}, tv[2] = {tile.x, tile.y};
                        const bool lowOpen[2] = {leftOpen, bottomOpen};
                        for (int a = 0; a < 2; ++a)
                        {
                            if (pv[a] > sv[a])
                                q[a] = tv[a] / 2 + (pv[a] - sv[a]);
                            else if (lowOpen[a] && pv[a] < 0.0f)
                                q[a] = -(tv[a] / 2 - pv[a]);
                            else
                                q[a] = (tv[a] / sv[a]) * (pv[a] - sv[a] / 2);
                        }
                        produced[count++] = base + tile * 0.5f + Vector2f(q[0], q[1]);
                    }
                    else
                    {
                        // A partial tile is cut at w and h rather than squeezed. With tile 4 and
                        // fraction 0.5, w is 2: a point at 1 stays and one at 3 is pulled back to
                        // 2.
                        const float w = tile.x * fx, h = tile.y * fy;
                        Vector2f r = p;
                        if (!leftOpen && r.x < 0.0f)
                            r.x = 0.0f;
                        if (!bottomOpen && r.y < 0.0f)
                            r.y = 0.0f;
                        if (r.x > w || r.y > h)
                        {
                            if (rightOpen || topOpen)
                            {
                                // In an open cell the part beyond the source is carried over to
                                // the cut edge. With w 1 and source 2, a point at 2.5 goes to 1.5,
                                // but one at 1.8 stops at 1.
                                if (r.x > w)
                                    r.x = rightOpen && p.x > source.x ? w + (p.x - source.x) : w;
                                if (r.y > h)
                                    r.y = topOpen && p.y > source.y ? h + (p.y - source.y) : h;
                                // Pulling a point back to the cut would bend the edge leading to
                                // it, so the place where that edge meets the cut is added too. The
                                // single corners of a box use a minimum of 1 and have no edge to
                                // cross.
                                if (minimumPoints >= 3)
                                {
                                    Vector2f hit;
                                    if (!rightOpen &&
                                        SegmentLineIntersect2D(prevInput, p, Vector2f(w, 0.0f), Vector2f(w, 1.0f), hit))
                                        produced[count++] = Vector2f(w, std::min(std::max(hit.y, 0.0f), h));
                                    if (!topOpen &&
                                        SegmentLineIntersect2D(prevInput, p, Vector2f(0.0f, h), Vector2f(1.0f, h), hit))
                                        produced[count++] = Vector2f(std::min(std::max(hit.x, 0.0f), w), h);
                                }
                            }
                            else
                                r = Vector2f(std::min(std::max(r.x, 0.0f), w), std::min(std::max(r.y, 0.0f), h));
                        }
                        produced[count++] = r;
                        for (int n = 0; n < count; ++n)
                            produced[n] = base + produced[n];
                        // Up to two crossings and the point itself must follow the direction of
                        // travel, or the piece would double back. Before the piece has a point,
                        // the previous input point serves as the start.
                        const Vector2f from = piece.empty() ? base + prevInput : piece.back();
                        // At most three points: an insertion by distance (the
                        // order std::sort gives so few), which also keeps gcc 12
                        // from warning of reads past the array it cannot bound.
                        for (int n = 1; n < count; ++n)
                            for (int m = n;
                                 m > 0 && SqrMagnitude(produced[m] - from) < SqrMagnitude(produced[m - 1] - from); --m)
                                std::swap(produced[m], produced[m - 1]);
                    }
                    for (int n = 0; n < count; ++n)
                        AddTiledPoint(piece, produced[n], job.tolerance);
                }
                // Clipping and merging can shrink a piece to a point or a line, which is dropped
                // here when it falls below the minimum.
                if (int(piece.size()) >= minimumPoints)
                    out.push_back(piece);
            }
        }
    }
}

// Position counts through the packed cells, whereas the lists are picked by cell.index. Each cell
// writes to its own output list, so the parallel calls need no lock.
void TileCellOutline(void* userData, unsigned position)
{
    TilingJob& job = *static_cast<TilingJob*>(userData);
    const SliceCell& cell = job.cells[position];
    LayoutCell(job, cell, job.inputs[cell.index], job.outputs[cell.index], job.minimumPoints);
}

// Gathers in grid order from cell 0 to 8, so the result doesn't depend on which cell finished
// first. The job is freed here and must not be used afterwards.
void CompleteTiling(void* userData)
{
    TilingJob* job = static_cast<TilingJob*>(userData);
    job->output->clear();
    for (int c = 0; c < 9; ++c)
        for (const ColliderPath& path : job->outputs[c])
            if (!path.empty())
                job->output->push_back(path);
    DeleteWithLabel(job, kMemTempJobAlloc);
}

// Returns null when the layout has no cell at that grid place; callers must allow for it.
const SliceCell* FindCell(const TilingJob& job, int index)
{
    for (int i = 0; i < job.cellCount; ++i)
        if (job.cells[i].index == index)
            return &job.cells[i];
    return nullptr;
}

// Item 5: the box's corners laid out through their cells.
void TileBoxOutline(void* userData)
{
    TilingJob& job = *static_cast<TilingJob*>(userData);
    const Grid g(job.info);
    ColliderPaths& output = *job.output;
    output.clear();
    const Vector2f P[2] = {job.inputs[0][0][0], job.inputs[0][0][1]};
    const float x1 = g.xs[1], x2 = g.xs[2], y1 = g.ys[1], y2 = g.ys[2];
    // How far a corner lies inside the middle band, measured from the band's low edge for the
    // lower-left corner and from its high edge for the upper-right. In a band from -1 to 1,
    // corners at -0.5 and 0.5 both give 0.25. Zero also stands for a corner outside the band or a
    // band with no width, and means this corner leaves no gap between neighbouring tiles.
    auto fraction = [](float v, float lo, float hi, bool fromLow)
    {
        if (std::fabs(hi - lo) <= 0.000001f || v < lo || v > hi)
            return 0.0f;
        return fromLow ? (v - lo) / (hi - lo) : (hi - v) / (hi - lo);
    };
    const float fx0 = fraction(P[0].x, x1, x2, true), fx1 = fraction(P[1].x, x1, x2, false);
    const float fy0 = fraction(P[0].y, y1, y2, true), fy1 = fraction(P[1].y, y1, y2, false);
    auto near = [](float a, float b) { return std::fabs(a - b) <= 0.000001f; };
    // Differs from Grid::Row where a border is zero. Without a top border y2 equals top, and a
    // corner on the top edge goes to row 1 instead of the empty row 2; without a bottom border,
    // corners below the sprite go to row 1 too.
    auto rowOf = [&](float y)
    {
        if (y >= y2 && !near(y2, g.top))
            return 2;
        if (y >= y1 && !near(y1, g.top))
            return 1;
        if (y1 < g.bottom || near(y1, g.bottom))
            return 1;
        return 0;
    };
    auto columnOf = [&](float x)
    {
        if (x >= x2 && !near(x2, g.right))
            return 2;
        if (x >= x1 && !near(x1, g.right))
            return 1;
        if (x1 < g.left || near(x1, g.left))
            return 1;
        return 0;
    };
    int cellIndex[2];
    const SliceCell* cells[2];
    for (int k = 0; k < 2; ++k)
    {
        cellIndex[k] = rowOf(P[k].y) * 3 + columnOf(P[k].x);
        cells[k] = FindCell(job, cellIndex[k]);
    }
    if (cells[0] == nullptr && cells[1] == nullptr)
        return;
    for (int k = 0; k < 2; ++k)
    {
        // An edge or centre cell that isn't laid out is replaced by a neighbour from the table,
        // whose rows end at -1 or after four entries. A corner cell, or a failed search, takes the
        // other corner's cell. At least one of the two was found above, so both are set after this
        // loop.
        if (cells[k] != nullptr)
            continue;
        static const int kFallbacks[9][4] = {{-1},       {0, 2, -1}, {-1},       {0, 6, -1}, {1, 3, 5, 7},
                                             {2, 8, -1}, {-1},       {6, 8, -1}, {-1}};
        const int c = cellIndex[k];
        if (c == 0 || c == 2 || c == 6 || c == 8)
            cells[k] = cells[1 - k];
        else
            for (int f = 0; f < 4 && kFallbacks[c][f] >= 0 && cells[k] == nullptr; ++f)
                cells[k] = FindCell(job, kFallbacks[c][f]);
        if (cells[k] == nullptr)
            cells[k] = cells[1 - k];
        cellIndex[k] = cells[k]->index;
    }
    // Corners beyond the band can end up in a middle cell through a zero border or a replacement.
    // If both lie on the same side, the clamping below would flatten the box: with y1 = -1,
    // heights -3 and -2 both become -1. The output stays empty then.
    const bool middleRows = cellIndex[0] / 3 == 1 && cellIndex[1] / 3 == 1;
    const bool middleColumns = cellIndex[0] % 3 == 1 && cellIndex[1] % 3 == 1;
    if (middleRows && ((P[0].y < y1 && P[1].y < y1) || (P[0].y > y2 && P[1].y > y2)))
        return;
    if (middleColumns && ((P[0].x < x1 && P[1].x < x1) || (P[0].x > x2 && P[1].x > x2)))
        return;

    const bool sliced = job.info.drawMode != 2;
    ColliderPaths copies[2] = {ColliderPaths(kMemTempJobAlloc), ColliderPaths(kMemTempJobAlloc)};
    Vector2f counts[2], tiles[2];
    for (int k = 0; k < 2; ++k)
    {
        Vector2f p = P[k];
        if (cellIndex[k] / 3 == 1)
            p.y = std::min(std::max(p.y, y1), y2);
        if (cellIndex[k] % 3 == 1)
            p.x = std::min(std::max(p.x, x1), x2);
        // Each corner goes through LayoutCell as a one-point path with a minimum of 1, which gives
        // exactly one copy per tile.
        ColliderPaths one(kMemTempJobAlloc);
        one.resize(1);
        one[0].push_back(p - g.Origin(cellIndex[k]));
        LayoutCell(job, *cells[k], one, copies[k], 1);
        GetSliceCellTiling(*cells[k], job.info.drawMode, job.info.adaptive, job.info.threshold, counts[k], tiles[k]);
        // When the corner leaves no gaps, one copy is enough: the first tile's for the lower-left
        // corner and the last tile's for the upper-right, so the rectangle spans the whole run.
        // The counts drop to 1 to match, since they index the copies below.
        const bool single = sliced || (k == 0 ? (fx0 == 0.0f && fy0 == 0.0f) : (fx1 == 0.0f && fy1 == 0.0f));
        if (single && !copies[k].empty())
        {
            ColliderPath keep = k == 0 ? copies[k].front() : copies[k].back();
            copies[k].clear();
            copies[k].push_back(keep);
            counts[k] = Vector2f(1, 1);
        }
    }
    if (copies[0].empty() || copies[1].empty())
        return;
    auto rectangle = [&](float l, float b, float r, float t)
    {
        ColliderPath path(kMemTempJobAlloc);
        path.push_back(Vector2f(l, b));
        path.push_back(Vector2f(l, t));
        path.push_back(Vector2f(r, t));
        path.push_back(Vector2f(r, b));
        output.push_back(path);
    };
    if (sliced || (fx0 == 0 && fy0 == 0 && fx1 == 0 && fy1 == 0))
    {
        const Vector2f a = copies[0][0][0], b = copies[1][0][0];
        rectangle(a.x, a.y, b.x, b.y);
        return;
    }
    const int ax = int(std::ceil(counts[0].x)), ay = int(std::ceil(counts[0].y));
    const int bx = int(std::ceil(counts[1].x)), by = int(std::ceil(counts[1].y));
    const Vector2f c0 = cells[0]->position, c1 = cells[1]->position;
    // Pairs copy (i, j) of the lower-left corner with the same copy of the upper-right. The
    // corners may lie in cells with different tile counts, so the loop runs to the larger one and
    // indexes are held at the last row or column.
    for (int j = 0; j < std::max(ay, by); ++j)
        for (int i = 0; i < std::max(ax, bx); ++i)
        {
            const size_t ai = size_t(std::min(j, ay - 1) * ax + std::min(i, ax - 1));
            const Vector2f a = ai < copies[0].size() ? copies[0][ai][0] : copies[0].back()[0];
            // Past the lower-left corner's own tiles, the rectangle starts at the tile edge of the
            // other corner's cell.
            const float l = i >= ax ? c1.x + float(i) * tiles[1].x : a.x;
            const float b = j >= ay ? c1.y + float(j) * tiles[1].y : a.y;
            const size_t bi = size_t(std::min(j, by - 1) * bx + std::min(i, bx - 1));
            const Vector2f bp = bi < copies[1].size()
                                    ? copies[1][bi][0]
                                    : Vector2f(c0.x + float(i + 1) * tiles[0].x, c0.y + float(j + 1) * tiles[0].y);
            // With no gap on the right, each rectangle but the last ends at its tile's edge. For
            // three tiles of width 2 from 0 and a left corner 0.5 in, the spans are 0.5 to 2, 2.5
            // to 4 and 4.5 to the upper-right corner.
            const float r = fx1 == 0.0f && i < ax - 1 ? c0.x + float(i + 1) * tiles[0].x : bp.x;
            const float t = fy1 == 0.0f && j < ay - 1 ? c0.y + float(j + 1) * tiles[0].y : bp.y;
            rectangle(l, b, r, t);
        }
}

// TileBoxOutline has several early returns, so the job is freed out here, whichever one is taken.
void BoxJob(void* userData)
{
    TileBoxOutline(userData);
    DeleteWithLabel(static_cast<TilingJob*>(userData), kMemTempJobAlloc);
}

TilingJob* MakeJob(const SpriteTilingInfo& info, ColliderPaths& output, float tolerance, int minimumPoints)
{
    TilingJob* job = NewWithLabel<TilingJob>(kMemTempJobAlloc);
    // Out of memory (the allocator reported it): no tiling, and no paths.
    if (job == nullptr)
    {
        output.clear();
        return nullptr;
    }
    job->info = info;
    job->output = &output;
    job->tolerance = tolerance;
    job->minimumPoints = minimumPoints;
    // Cells are placed about the pivot of the drawn size, not of the sprite's own: pivot 0.5 and a
    // drawn width of 10 start at -5.
    const Vector2f origin(-(info.pivot.x * info.size.x), -(info.pivot.y * info.size.y));
    job->cellCount = ComputeSliceCells(info.border, origin, info.size, info.spriteSize, job->cells);
    return job;
}

// The tile count is capped as the sprite's own tiled mesh caps it: a layout
// the mesh could not hold gives no outline.
bool TooManyTiles(TilingJob* job, ColliderPaths& output)
{
    UInt32 vertices = 0, indices = 0;
    CountSliceGeometry(job->info.threshold, job->info.drawMode, job->info.adaptive, job->cells, job->cellCount,
                       vertices, indices);
    if (vertices <= kMaxSlicedMeshVertices && indices <= kMaxSlicedMeshIndices)
        return false;
    ErrorString(FormatString("Cannot generate the tiled collider outline most likely because the size is too big. "
                             "Requires %d vertices and %d indices",
                             int(vertices), int(indices))
                    .c_str());
    output.clear();
    DeleteWithLabel(job, kMemTempJobAlloc);
    return true;
}
} // namespace SpriteColliderTiling_cpp

void SplitOutlineIntoCells(const SpriteTilingInfo& info, const ColliderPaths& outline, ColliderPaths cells[9])
{
    using namespace SpriteColliderTiling_cpp;
    const Grid g(info);
    for (int c = 0; c < 9; ++c)
    {
        cells[c].clear();
        // Every cell gets a slot per outline path, empty or not, so index i means the same path in
        // all nine lists.
        cells[c].resize(outline.size());
    }
    for (size_t i = 0; i < outline.size(); ++i)
    {
        const ColliderPath& path = outline[i];
        for (size_t k = 0; k < path.size(); ++k)
        {
            const Vector2f prev = path[k == 0 ? path.size() - 1 : k - 1], cur = path[k == 0 ? 0 : k];
            const int a = g.CellOf(prev), b = g.CellOf(cur);
            AddSplitPoint(cells[a][i], prev - g.Origin(a));
            // Cells are rectangles, so an edge with both ends in one cell can't leave it and needs
            // no crossings.
            if (a == b)
                continue;
            dynamic_array<Vector2f> crossings[9];
            const int ra = a / 3, rb = b / 3, ca = a % 3, cb = b % 3;
            for (int r = std::min(ra, rb) + 1; r <= std::max(ra, rb); ++r)
            {
                Vector2f hit;
                if (!SegmentLineIntersect2D(prev, cur, Vector2f(-1e30f, g.ys[r]), Vector2f(1e30f, g.ys[r]), hit))
                    continue;
                // A crossing of the line below row r goes to all six cells of rows r - 1 and r,
                // moved to the nearest point of each. Cells the edge doesn't touch thereby receive
                // grid corners, which a piece needs to close around its cell.
                for (int c = 3 * (r - 1); c <= 3 * (r - 1) + 5; ++c)
                    crossings[c].push_back(g.Clamp(c, hit));
            }
            for (int col = std::min(ca, cb) + 1; col <= std::max(ca, cb); ++col)
            {
                Vector2f hit;
                if (!SegmentLineIntersect2D(prev, cur, Vector2f(g.xs[col], -1e30f), Vector2f(g.xs[col], 1e30f), hit))
                    continue;
                const int left = col - 1;
                // The same for a vertical line: the two columns beside it, in all three rows. A
                // crossing at (-1, 0) with ys[1] = -1 becomes (-1, -1) in the bottom row.
                for (int c : {left, left + 1, left + 3, left + 4, left + 6, left + 7})
                    crossings[c].push_back(g.Clamp(c, hit));
            }
            for (int c = 0; c < 9; ++c)
            {
                // Row crossings were collected before column crossings, so they are put back in
                // order along the edge before being added.
                std::sort(crossings[c].begin(), crossings[c].end(),
                          [&](const Vector2f& x, const Vector2f& y)
                          { return SqrMagnitude(x - prev) < SqrMagnitude(y - prev); });
                for (const Vector2f& p : crossings[c])
                    AddSplitPoint(cells[c][i], p - g.Origin(c));
            }
        }
    }
    for (int c = 0; c < 9; ++c)
    {
        bool any = false;
        for (const ColliderPath& path : cells[c])
            any = any || path.size() >= 2;
        // A cell with nothing longer than a single point is emptied, so its tiles have no paths to
        // lay out.
        if (!any)
            cells[c].clear();
    }
}

void ScheduleColliderTiling(JobFence& fence, const SpriteTilingInfo& info, int minimumPoints,
                            const ColliderPaths& input, ColliderPaths& output, float tolerance)
{
    using namespace SpriteColliderTiling_cpp;
    TilingJob* job = MakeJob(info, output, tolerance, minimumPoints);
    if (job == nullptr || TooManyTiles(job, output))
        return;
    // The split finishes before anything is scheduled and the jobs read just its result, so the
    // input may change or go once this call returns. On the early return above, nothing is added
    // to the fence and the output is empty.
    SplitOutlineIntoCells(info, input, job->inputs);
    for (int c = 0; c < 9; ++c)
        job->outputs[c] = ColliderPaths(kMemTempJobAlloc);
    ScheduleJobForEach(fence, &TileCellOutline, job, job->cellCount, &CompleteTiling, 0);
}

void ScheduleBoxColliderTiling(JobFence& fence, const SpriteTilingInfo& info, const Vector2f& lowerLeft,
                               const Vector2f& upperRight, ColliderPaths& output, float tolerance)
{
    using namespace SpriteColliderTiling_cpp;
    TilingJob* job = MakeJob(info, output, tolerance, 1);
    if (job == nullptr || TooManyTiles(job, output))
        return;
    job->box = true;
    job->inputs[0].resize(1);
    // The order matters: TileBoxOutline takes entry 0 as the lower-left corner and entry 1 as the
    // upper-right.
    job->inputs[0][0].push_back(lowerLeft);
    job->inputs[0][0].push_back(upperRight);
    ScheduleJob(fence, &BoxJob, job, 0);
}
