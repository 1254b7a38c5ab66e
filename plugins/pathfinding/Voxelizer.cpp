/*
 * Turns triangle meshes into columns of solid spans and then clears the area code of spans that
 * cannot be stood on. Triangles are moved into voxel space, where one unit is one cell, and cut by
 * the sides of each column; the height range that remains becomes a span in the grid. The ledge
 * and headroom filters then work in place on those linked spans and touch nothing but their area.
 * Width and depth must be set before Init, which supplies the grid the other steps need, and
 * VoxelizeInput sets the grid origin that the cell and world conversions read. The last part holds
 * bounds checks for open spans and the registration of the classes by name.
 */
#include "plugins/pathfinding/Voxelizer.h"

#include <algorithm>
#include <cmath>

#include "managed/engine/Object.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/VoxelHelpers.h"

namespace Pathfinding
{
using DazazEngine::Matrix4x4;
using DazazEngine::Vector3;

namespace
{
// v converted to an int within lo..hi (truncating toward zero inside); NaN
// gives lo.
int32_t ClampedInt(float v, int32_t lo, int32_t hi)
{
    // The comparison is negated so that NaN, which fails every ordered comparison, also leaves
    // here with lo.
    if (!(v > static_cast<float>(lo)))
        return lo;
    // Both limits are tested before the cast because converting a float outside the int range is
    // undefined. With hi at INT32_MAX the float limit becomes 2^31, and the largest float below
    // that still fits.
    if (!(v < static_cast<float>(hi)))
        return hi;
    return static_cast<int32_t>(v);
}

// Corners a clip buffer holds. A plane keeps at most two corners per corner
// it is given (a triangle cut by four planes keeps at most seven, but
// rounding can leave slivers slightly concave) and writes one past those it
// keeps: 3, 6, 12 and 24 corners into the three buffers always fit.
constexpr int32_t kClipCapacity = 32;

// One plane of the column clip (VoxelHelpers::ClipPolygon's arithmetic):
// keeps the corners where multi * p[axis] + offset >= 0, writing only the
// components First..Last that the later planes and the span read.
template <int32_t First, int32_t Last>
inline int32_t ClipColumn(const float*& poly, int32_t n, float* out, float multi, float offset, int32_t axis)
{
    // The source corners are read while out is being written, so out must not be the buffer that
    // poly points to.
    const float* in = poly;
    float d[kClipCapacity];
    bool allInside = true, anyInside = false;
    for (int32_t i = 0; i < n; ++i)
    {
        // Signed distance to the plane, with 0 counting as inside. The table has room for
        // kClipCapacity corners and n is not checked against it.
        d[i] = multi * in[i * 3 + axis] + offset;
        allInside &= d[i] >= 0;
        anyInside |= d[i] >= 0;
    }
    // Wholly inside, the clip would copy the corners in their order; wholly
    // outside, it would keep none.
    if (allInside)
        return n;
    if (!anyInside)
        return 0;
    int32_t m = 0;
    // j trails i by one corner and starts at the last, so the closing edge is handled first and
    // each edge once.
    for (int32_t i = 0, j = n - 1; i < n; j = i++)
    {
        const bool prevInside = d[j] >= 0, thisInside = d[i] >= 0;
        if (prevInside != thisInside)
        {
            // The fraction of the way from corner j to corner i at which the distance reaches 0.
            // One distance is negative and the other is not, so the divisor cannot be 0. With d[j]
            // = 1 and d[i] = -3, s is 0.25.
            const float s = d[j] / (d[j] - d[i]);
            for (int32_t k = First; k <= Last; ++k)
                out[m * 3 + k] = in[j * 3 + k] + (in[i * 3 + k] - in[j * 3 + k]) * s;
            ++m;
        }
        if (thisInside)
        {
            for (int32_t k = First; k <= Last; ++k)
                out[m * 3 + k] = in[i * 3 + k];
            ++m;
        }
    }
    // poly moves to the new buffer only when corners were really cut. After an early return it
    // still names the input, so callers must go on reading through poly and not through the buffer
    // they passed.
    poly = out;
    return m;
}

// The last plane of the column clip, giving only the count and the lowest
// and highest y of the corners kept, taken in the order the clip would
// write them (so that the minimum and maximum see the same sequence).
inline int32_t ClipHeights(const float* in, int32_t n, float multi, float offset, int32_t axis, float& ymin,
                           float& ymax)
{
    float d[kClipCapacity];
    bool allInside = true, anyInside = false;
    for (int32_t i = 0; i < n; ++i)
    {
        d[i] = multi * in[i * 3 + axis] + offset;
        allInside &= d[i] >= 0;
        anyInside |= d[i] >= 0;
    }
    // Tested before the all-inside case because n = 0 leaves allInside true, and the branch below
    // reads the first corner. ymin and ymax stay unwritten on this path.
    if (!anyInside)
        return 0;
    if (allInside)
    {
        float lo = in[1], hi = lo;
        for (int32_t k = 1; k < n; ++k)
        {
            lo = std::min(lo, in[k * 3 + 1]);
            hi = std::max(hi, in[k * 3 + 1]);
        }
        ymin = lo;
        ymax = hi;
        return n;
    }
    int32_t m = 0;
    float lo = 0, hi = 0;
    // Works without branches: both candidates are computed each time and taken only if kept is
    // set. The first kept height replaces the starting 0 instead of being compared with it, as 0
    // is not a height of the polygon.
    const auto keep = [&](bool kept, float y)
    {
        const float nextLo = m == 0 ? y : std::min(lo, y);
        const float nextHi = m == 0 ? y : std::max(hi, y);
        lo = kept ? nextLo : lo;
        hi = kept ? nextHi : hi;
        m += kept;
    };
    for (int32_t i = 0, j = n - 1; i < n; j = i++)
    {
        const bool prevInside = d[j] >= 0, thisInside = d[i] >= 0;
        // Computed for each edge, crossing or not. Equal distances divide by 0 here, but such an
        // edge does not cross the plane, so keep discards the infinity or NaN that results.
        const float s = d[j] / (d[j] - d[i]);
        keep(prevInside != thisInside, in[j * 3 + 1] + (in[i * 3 + 1] - in[j * 3 + 1]) * s);
        keep(thisInside, in[i * 3 + 1]);
    }
    ymin = lo;
    ymax = hi;
    return m;
}

// std::nearbyint in the default rounding mode (half to even) for the cell
// range: values from 0 to 2^23 round by the float addition itself, others
// are left as they are and clamped by ClampedInt alike.
inline float RoundCell(float v)
{
    // Floats from 2^23 to 2^24 are spaced 1 apart, so the addition drops the fraction and the
    // subtraction restores the size: 2.5 gives 2 and 3.5 gives 4. It depends on single precision
    // and on the compiler not folding the two operations into nothing.
    return v >= 0 && v < 8388608.0f ? (v + 8388608.0f) - 8388608.0f : v;
}

// The two tables are read with the same index and give the steps -x, +z, +x and -z, so they must
// be changed together.
constexpr int32_t kDirX[4] = {-1, 0, 1, 0};
constexpr int32_t kDirZ[4] = {0, 1, 0, -1};
} // namespace

// The cell height comes before the cell size, and as all five parameters are floats, swapped
// arguments compile without complaint. No grid is created here; that is left to Init.
Voxelizer::Voxelizer(float cellHeight_, float cellSize_, float walkableClimb, float walkableHeight, float maxSlope_)
    : cellSize(cellSize_), cellHeight(cellHeight_), maxSlope(maxSlope_), debugText(System::String::New(""))
{
    cellScale = Vector3{cellSize_, cellHeight_, cellSize_};
    inverseCellScale = Vector3{1.0f / cellSize_, 1.0f / cellHeight_, 1.0f / cellSize_};
    // Headroom in voxels. The upper test below stops at the largest float under 2^32, so an
    // oversized or infinite quotient becomes the maximum instead of reaching an undefined cast.
    const float height = walkableHeight / cellHeight_;
    // Truncation toward zero; negative and NaN give 0.
    walkableHeightVoxels = !(height > 0) ? 0u : (height >= 4294967040.0f ? 0xFFFFFFFFu : static_cast<uint32_t>(height));
    // The climb goes through RoundHalfEvenToInt while the height above is truncated, so equal
    // distances can give different voxel counts.
    walkableClimbVoxels = RoundHalfEvenToInt(static_cast<double>(walkableClimb / cellHeight_));
}

void Voxelizer::Init()
{
    // A grid of the right size is reset and used again; a change in either dimension replaces it,
    // so references to the former grid go stale.
    if (grid != nullptr && grid->width == width && grid->depth == depth)
        grid->Reset();
    else
        grid = ro2ded::New<VoxelGrid>(width, depth);
}

Vector3 Voxelizer::CellCenterPosition(int32_t x, int32_t z, int32_t i)
{
    // i indexes the whole compactSpans array and is not relative to the cell. Nothing here checks
    // that the span belongs to x, z.
    const float y = static_cast<float>(ro2ded::NullCheck(grid)->compactSpans->At(i).y);
    return gridOrigin + Vector3{(static_cast<float>(x) + 0.5f) * cellSize, y * cellHeight,
                                (static_cast<float>(z) + 0.5f) * cellSize};
}

// Reverses the half-cell shift of CellCenterPosition before rounding: a point 3.7 cells from the
// origin becomes 3.2 and lands in cell 3. The height is ignored and the result is not clamped, so
// a point outside the grid gives an index outside it.
void Voxelizer::WorldToCell(Vector3 p, int32_t& x, int32_t& z)
{
    const Vector3 d = p - gridOrigin;
    x = RoundHalfEvenToInt(static_cast<double>(d.x / cellSize - 0.5f));
    z = RoundHalfEvenToInt(static_cast<double>(d.z / cellSize - 0.5f));
}

void Voxelizer::VoxelizeInput()
{
    if (inputMeshes == nullptr)
        ro2ded::RaiseNullReferenceException("The voxelizer has no input mesh list to rasterise");
    // Columns are addressed below with this object's width and depth, not the grid's own, so Init
    // has to follow any change to them.
    VoxelGrid* g = ro2ded::NullCheck(grid);
    gridOrigin = forcedBounds.get_min();
    // The steepest walkable slope in voxel space, where heights are
    // stretched by cellSize / cellHeight.
    const float slopeLimit = std::cos(std::atan(std::tan(maxSlope * 0.017453292f) * cellSize / cellHeight));

    // One vertex buffer serves all the meshes, so it takes the size of the largest one that will
    // be used. The bounds test must match the one in the main loop, and the null check made here
    // covers the later reads of the vertices.
    int32_t maxVerts = 0;
    const int32_t meshCount = inputMeshes->get_Count();
    for (int32_t m = 0; m < meshCount; ++m)
    {
        const ExtraMesh& mesh = inputMeshes->At(m);
        if (mesh.bounds.Intersects(forcedBounds))
            maxVerts = std::max(maxVerts, ro2ded::NullCheck(mesh.vertices)->get_Length());
    }
    float tri[9];
    float clipA[kClipCapacity * 3] = {}, clipB[kClipCapacity * 3] = {}, clipC[kClipCapacity * 3] = {};
    auto* verts = System::ArrayOf<Vector3>::New(maxVerts);

    // Applied from right to left: move to the grid origin, scale to cells, then shift x and z by
    // half a cell. Integer coordinates thus fall on cell centres and cell x covers x - 0.5 to x +
    // 0.5. With a cell size of 0.5, a point 1.75 from the origin maps to 3.5 - 0.5 = 3, the centre
    // of cell 3.
    const Matrix4x4 voxelMatrix = Matrix4x4::Matrix4x4Multiply(
        Matrix4x4::Matrix4x4Multiply(
            Matrix4x4::Matrix4x4Translate(Vector3{-0.5f, 0, -0.5f}),
            Matrix4x4::Matrix4x4Scale(Vector3{1.0f / cellSize, 1.0f / cellHeight, 1.0f / cellSize})),
        Matrix4x4::Matrix4x4Translate(-gridOrigin));

    const int32_t w = width, d = depth;
    for (int32_t m = 0; m < meshCount; ++m)
    {
        const ExtraMesh mesh = inputMeshes->At(m);
        if (!mesh.bounds.Intersects(forcedBounds))
            continue;
        const Matrix4x4 M = Matrix4x4::Matrix4x4Multiply(voxelMatrix, mesh.matrix);
        // The triple product of the transformed axes is negative when the matrix flips handedness.
        // Such a matrix reverses the winding, which would turn floor normals downward, so two
        // corners of each triangle are swapped below.
        const bool mirrored = Vector3::Vector3Dot(Vector3::Vector3Cross(M.Matrix4x4MultiplyDirection({1, 0, 0}),
                                                                        M.Matrix4x4MultiplyDirection({0, 1, 0})),
                                                  M.Matrix4x4MultiplyDirection({0, 0, 1})) < 0;
        const int32_t vertexCount = mesh.vertices->get_Length();
        Vector3* v = verts->Data();
        for (int32_t i = 0; i < vertexCount; ++i)
            v[i] = M.Matrix4x4MultiplyPoint3x4(mesh.vertices->Data()[i]);
        // Shifted by one because 0 marks a span as not walkable: mesh area 0 is stored as 1, and
        // -1 makes the whole mesh unwalkable.
        const int32_t area = mesh.area + 1;
        System::ArrayOf<int32_t>* triangles = ro2ded::NullCheck(mesh.triangles);
        const int32_t triLength = triangles->get_Length();
        for (int32_t i = 0; i < triLength; i += 3)
        {
            // A triangle list whose length is not a multiple of three raises only here, at its
            // incomplete end, after the triangles before it have been added to the grid.
            if (i + 2 >= triLength)
                ro2ded::RaiseIndexOutOfRangeException(nullptr);
            const int32_t ia = triangles->Data()[i], ib = triangles->Data()[i + 1], ic = triangles->Data()[i + 2];
            // Indices must name vertices of this mesh, not stale ones of a
            // larger mesh left in the buffer.
            if (static_cast<uint32_t>(ia) >= static_cast<uint32_t>(vertexCount) ||
                static_cast<uint32_t>(ib) >= static_cast<uint32_t>(vertexCount) ||
                static_cast<uint32_t>(ic) >= static_cast<uint32_t>(vertexCount))
                ro2ded::RaiseIndexOutOfRangeException("A triangle of an input mesh names a vertex it does not have");
            Vector3 a = v[ia], b = v[ib], c = v[ic];
            if (mirrored)
                std::swap(a, c);

            // The ranges are wider than needed, as the clips discard cells the triangle misses: x
            // from 2.7 to 4.2 tries columns 2 to 5, though column 2 ends at 2.5.
            const int32_t x0 = ClampedInt(VoxelHelpers::Min3(a.x, b.x, c.x), 0, w - 1);
            const int32_t x1 = ClampedInt(std::ceil(VoxelHelpers::Max3(a.x, b.x, c.x)), 0, w - 1);
            const int32_t z0 = ClampedInt(VoxelHelpers::Min3(a.z, b.z, c.z), 0, d - 1);
            const int32_t z1 = ClampedInt(std::ceil(VoxelHelpers::Max3(a.z, b.z, c.z)), 0, d - 1);
            (void)z0;
            if (x1 == 0 || z1 == 0)
                continue;

            const Vector3 normal = Vector3::Vector3NormalizeOf(Vector3::Vector3Cross(b - a, c - a));
            // The y of the unit normal is the cosine of the slope in voxel space, so the limit is
            // stretched to match. For 45 degrees, cell size 0.2 and cell height 0.1 the limit is
            // cos(atan(2)), about 0.447. Steep and downward faces get area 0 but are still
            // rasterised, so they remain as obstacles.
            const int32_t areaCode = Vector3::Vector3Dot(normal, Vector3{0, 1, 0}) < slopeLimit ? 0 : area;

            const Vector3 corners[3] = {a, b, c};
            for (int32_t k = 0; k < 3; ++k)
            {
                tri[k * 3] = corners[k].x;
                tri[k * 3 + 1] = corners[k].y;
                tri[k * 3 + 2] = corners[k].z;
            }
            // x is read only by the two x planes, z until the last plane.
            for (int32_t x = x0; x <= x1; ++x)
            {
                const float fx = static_cast<float>(x);
                // Each column starts again from the uncut triangle, so tri must stay unchanged
                // throughout the loop.
                const float* strip = tri;
                // Keeps x >= fx - 0.5, and the next clip keeps x <= fx + 0.5; for column 3 that is
                // 2.5 to 3.5. Fewer than three corners left means there is no polygon in the
                // column. A vertical wall passes, since the corners are counted in three
                // dimensions.
                int32_t n = ClipColumn<0, 2>(strip, 3, clipA, 1, -fx + 0.5f, 0);
                if (n < 3)
                    continue;
                n = ClipColumn<1, 2>(strip, n, clipB, -1, fx + 0.5f, 0);
                if (n < 3)
                    continue;
                // The z extent of the strip, usually much narrower than that of the whole
                // triangle, limits the rows tried for this column.
                float zmin = strip[2], zmax = zmin;
                for (int32_t k = 1; k < n; ++k)
                {
                    zmin = std::min(zmin, strip[k * 3 + 2]);
                    zmax = std::max(zmax, strip[k * 3 + 2]);
                }
                // Rounding to the nearest integer finds the row because rows are centred on
                // integers: z from 2.6 to 4.3 covers rows 3 and 4.
                const int32_t cz0 = ClampedInt(RoundCell(zmin), 0, d - 1);
                const int32_t cz1 = ClampedInt(RoundCell(zmax), 0, d - 1);
                const auto addSpan = [&](int32_t z, float ymin, float ymax)
                {
                    const float topF = std::ceil(ymax);
                    // Drops a piece that lies wholly below the grid, and NaN with it. A piece that
                    // reaches into the grid from below is kept, with its bottom clamped to 0.
                    if (!(topF >= 0))
                        return;
                    // Capped one below the maximum so that bottom + 1 on the next line cannot
                    // overflow.
                    const int32_t bottom = ClampedInt(ymin, 0, INT32_MAX - 1);
                    // A span is at least one voxel thick, so level ground still leaves one:
                    // heights 2.0 to 2.0 give 2 to 3, and 2.3 to 4.1 give 2 to 5.
                    const int32_t top = std::max(bottom + 1, ClampedInt(topF, 0, INT32_MAX));
                    g->AddLinkedSpan(x + z * w, static_cast<uint32_t>(bottom), static_cast<uint32_t>(top), areaCode,
                                     walkableClimbVoxels);
                };
                for (int32_t z = cz0; z <= cz1; ++z)
                {
                    const float fz = static_cast<float>(z);
                    // Restarts from the strip for each row. The strip may lie in tri, clipA or
                    // clipB, which is why this clip writes to a third buffer.
                    const float* cell = strip;
                    const int32_t nz = ClipColumn<1, 2>(cell, n, clipC, 1, -fz + 0.5f, 2);
                    if (nz < 3)
                        continue;
                    // Left uninitialised because ClipHeights fills them whenever it keeps a
                    // corner, and they are read only when it keeps three or more.
                    float ymin, ymax;
                    if (ClipHeights(cell, nz, -1, fz + 0.5f, 2, ymin, ymax) >= 3)
                        addSpan(z, ymin, ymax);
                }
            }
        }
    }
}

// Clears spans beside a drop deeper than the climb, or on ground whose reachable neighbours differ
// too much in height. Neighbouring areas are never read, so the result does not depend on the
// order of the columns, nor on whether this filter or FilterLowHeightSpans runs first. The unnamed
// parameters are not used.
void Voxelizer::FilterLedges(uint32_t voxelWalkableHeight, int32_t voxelWalkableClimb, float, float, Vector3)
{
    VoxelGrid* g = ro2ded::NullCheck(grid);
    LinkedSpan* spans = g->linkedSpans->Data();
    const int32_t w = g->width, d = g->depth;
    // Signed 64-bit values keep negative steps and differences with the unsigned open-sky height
    // from wrapping.
    const int64_t h = voxelWalkableHeight;
    const int64_t climb = voxelWalkableClimb;
    for (int32_t z = 0; z < d; ++z)
        for (int32_t x = 0; x < w; ++x)
        {
            const int32_t column = x + z * w;
            // The first span of a column sits in the table at the column's own index, and later
            // ones are reached through next until -1. An empty column is marked in that first
            // entry.
            if (spans[column].bottom == VoxelGrid::kEmpty)
                continue;
            for (int32_t s = column; s != -1; s = spans[s].next)
            {
                if (spans[s].area == 0)
                    continue;
                // From here on bot and top bound the open space above the span: its floor is the
                // span's top and its ceiling the bottom of the next span.
                const int64_t bot = spans[s].top;
                const int64_t top = spans[s].next != -1 ? spans[spans[s].next].bottom : VoxelGrid::kOpenSky;
                int64_t minh = VoxelGrid::kOpenSky;
                int64_t aMin = bot, aMax = bot;
                for (int32_t dir = 0; dir < 4; ++dir)
                {
                    const int32_t nx = x + kDirX[dir], nz = z + kDirZ[dir];
                    // A side without a neighbouring cell counts as a ledge, so no span in the
                    // outermost cells stays walkable.
                    if (nx < 0 || nz < 0 || nx >= w || nz >= d)
                    {
                        spans[s].area = 0;
                        break;
                    }
                    const int32_t ncolumn = nx + nz * w;
                    const bool empty = spans[ncolumn].bottom == VoxelGrid::kEmpty;
                    // The space below the neighbour's lowest span is treated as having a floor at
                    // -climb. With climb 3, a span whose top is 5 beside an empty column sees a
                    // step of -3 - 5 = -8, which makes it a ledge.
                    int64_t nbot = -climb;
                    int64_t ntop = empty ? VoxelGrid::kOpenSky : spans[ncolumn].bottom;
                    if (std::min(top, ntop) - std::max(bot, nbot) > h)
                        minh = std::min(minh, nbot - bot);
                    if (empty)
                        continue;
                    for (int32_t ns = ncolumn; ns != -1; ns = spans[ns].next)
                    {
                        nbot = spans[ns].top;
                        ntop = spans[ns].next != -1 ? spans[spans[ns].next].bottom : VoxelGrid::kOpenSky;
                        // The neighbour matters only if the open space common to both is higher
                        // than h. Own space 10 to 30 and neighbouring space 12 to 25 share 13, so
                        // with h = 9 the step of +2 counts. A higher neighbour cannot lower minh,
                        // so walls do not make ledges.
                        if (std::min(top, ntop) - std::max(bot, nbot) > h)
                        {
                            minh = std::min(minh, nbot - bot);
                            if (std::abs(nbot - bot) <= climb)
                            {
                                aMin = std::min(aMin, nbot);
                                aMax = std::max(aMax, nbot);
                            }
                        }
                    }
                    // The drop and the spread only grow: the rest cannot
                    // save a ledge.
                    if (minh < -climb || aMax - aMin > climb)
                        break;
                }
                // The spread catches slopes whose single steps are all allowed: with climb 3, one
                // neighbour 2 above and another 2 below differ by 4, so the span is cleared.
                if (minh < -climb || aMax - aMin > climb)
                    spans[s].area = 0;
            }
        }
}

void Voxelizer::FilterLowHeightSpans(uint32_t voxelWalkableHeight, float, float, Vector3)
{
    VoxelGrid* g = ro2ded::NullCheck(grid);
    LinkedSpan* spans = g->linkedSpans->Data();
    const int32_t columns = g->width * g->depth;
    for (int32_t column = 0; column < columns; ++column)
    {
        if (spans[column].bottom == VoxelGrid::kEmpty)
            continue;
        for (int32_t s = column; s != -1; s = spans[s].next)
        {
            const uint32_t above = spans[s].next != -1 ? spans[spans[s].next].bottom : VoxelGrid::kOpenSky;
            // Headroom equal to the required height is enough. The subtraction is unsigned and
            // relies on the spans of a column being in ascending order without overlap; otherwise
            // it would wrap to a huge clearance and keep the span.
            if (above - spans[s].top < voxelWalkableHeight)
                spans[s].area = 0;
        }
    }
}

void Voxelizer::CheckOpenSpan(int32_t column, int32_t i) const
{
    const VoxelGrid* g = ro2ded::NullCheck(grid);
    // The unsigned cast lets one comparison reject negative columns too, as -1 becomes 4294967295.
    if (static_cast<uint32_t>(column) >= static_cast<uint32_t>(g->width * g->depth))
        ro2ded::RaiseIndexOutOfRangeException("The cell lies outside the voxel grid");
    const CompactCell cell = g->compactCells->Data()[column];
    // The sum is taken in 64 bits so that index plus count cannot wrap. A cell with a count of 0
    // refuses any i.
    if (i < static_cast<int64_t>(cell.index) || i >= static_cast<int64_t>(cell.index) + cell.count)
        ro2ded::RaiseIndexOutOfRangeException("The open span is not one of its cell's");
}

void Voxelizer::CheckSpanArray(System::Array* array) const
{
    // A longer array is accepted, so a buffer may be larger than the current number of open spans.
    if (ro2ded::NullCheck(array)->get_Length() < ro2ded::NullCheck(grid)->compactSpanCount)
        ro2ded::RaiseIndexOutOfRangeException("The array is shorter than the open spans");
}

int32_t Voxelizer::Neighbour(int32_t cell, int32_t dir, const CompactSpan& span) const
{
    // The connection is an offset within the neighbouring cell's run of spans, so that cell's
    // first index is added. dirOffsetZ goes straight into the cell index and is therefore already
    // in whole rows. Nothing is checked here: the caller must know that the link in dir exists.
    return static_cast<int32_t>(
               grid->compactCells->Data()[cell + grid->dirOffsetX->Data()[dir] + grid->dirOffsetZ->Data()[dir]].index) +
           span.GetConnection(dir);
}

void RegionContour::DefineClass(ro2ded::ClassBuilder<RegionContour>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "RegionContour")
        .Field("vertexCount", &RegionContour::vertexCount)
        .Field("vertices", &RegionContour::vertices)
        .Field("rawVertices", &RegionContour::rawVertices)
        .Field("region", &RegionContour::region)
        .Field("area", &RegionContour::area);
}

void ContourSet::DefineClass(ro2ded::ClassBuilder<ContourSet>& c)
{
    // The registered names are separate strings, so renaming a C++ member leaves the name used for
    // lookup unchanged.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "ContourSet")
        .Field("contours", &ContourSet::contours)
        .Constructor<>();
}

void VoxelMesh::DefineClass(ro2ded::ClassBuilder<VoxelMesh>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "VoxelMesh")
        .Field("verts", &VoxelMesh::verts)
        .Field("triangles", &VoxelMesh::triangles);
}

void Voxelizer::DefineClass(ro2ded::ClassBuilder<Voxelizer>& c)
{
    // The constructor is registered by its types alone, five floats, so a change in the meaning or
    // order of its parameters goes unnoticed here. A new field or method has to be added to this
    // list to be registered.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "Voxelizer")
        .Field("inputMeshes", &Voxelizer::inputMeshes)
        .Field("walkableClimbVoxels", &Voxelizer::walkableClimbVoxels)
        .Field("walkableHeightVoxels", &Voxelizer::walkableHeightVoxels)
        .Field("cellSize", &Voxelizer::cellSize)
        .Field("cellHeight", &Voxelizer::cellHeight)
        .Field("minRegionSize", &Voxelizer::minRegionSize)
        .Field("borderSize", &Voxelizer::borderSize)
        .Field("maxEdgeLength", &Voxelizer::maxEdgeLength)
        .Field("maxSlope", &Voxelizer::maxSlope)
        .Field("relevantSurfaceMode", &Voxelizer::relevantSurfaceMode)
        .Field("forcedBounds", &Voxelizer::forcedBounds)
        .Field("grid", &Voxelizer::grid)
        .Field("width", &Voxelizer::width)
        .Field("depth", &Voxelizer::depth)
        .Field("gridOrigin", &Voxelizer::gridOrigin)
        .Field("debugText", &Voxelizer::debugText)
        .Field("cellScale", &Voxelizer::cellScale)
        .Field("inverseCellScale", &Voxelizer::inverseCellScale)
        .Constructor<float, float, float, float, float>()
        .Method("Init", &Voxelizer::Init)
        .Method("CellCenterPosition", &Voxelizer::CellCenterPosition)
        .Method("DrawDebugText", &Voxelizer::DrawDebugText)
        .Method("WorldToCell", &Voxelizer::WorldToCell)
        .Method("VoxelizeInput", &Voxelizer::VoxelizeInput)
        .Method("FilterLedges", &Voxelizer::FilterLedges)
        .Method("FilterLowHeightSpans", &Voxelizer::FilterLowHeightSpans)
        .Method("BuildCompactField", &Voxelizer::BuildCompactField)
        .Method("BuildConnections", &Voxelizer::BuildConnections)
        .Method("ErodeWalkableArea", &Voxelizer::ErodeWalkableArea)
        .Method("CalculateDistanceField", &Voxelizer::CalculateDistanceField)
        .Method("BuildDistanceField", &Voxelizer::BuildDistanceField)
        .Method("BoxBlur", &Voxelizer::BoxBlur)
        .Method("BuildRegions", &Voxelizer::BuildRegions)
        .Method("PaintRectRegion", &Voxelizer::PaintRectRegion)
        .Method("ExpandRegions", &Voxelizer::ExpandRegions)
        .Method("FloodRegion", &Voxelizer::FloodRegion)
        .Method("FilterSmallRegions", &Voxelizer::FilterSmallRegions)
        .Method("FindRoot", &Voxelizer::FindRoot)
        .Method("UnionRoots", &Voxelizer::UnionRoots)
        .Method("BuildContours", &Voxelizer::BuildContours)
        .Method("WalkContour", &Voxelizer::WalkContour)
        .Method("GetCornerHeight", &Voxelizer::GetCornerHeight)
        .Method("SimplifyContour", &Voxelizer::SimplifyContour)
        .Method("RemoveDegenerateSegments", &Voxelizer::RemoveDegenerateSegments)
        .Method("ContourArea", &Voxelizer::ContourArea)
        .Method("FindClosestIndices", &Voxelizer::FindClosestIndices)
        .Method("MergeContours", &Voxelizer::MergeContours)
        .Method("IsLeftOn", &Voxelizer::IsLeftOn)
        .Method("ClaimIntArray", &Voxelizer::ClaimIntArray)
        .Method("ReleaseIntArray", &Voxelizer::ReleaseIntArray)
        .Method("ReleaseContours", &Voxelizer::ReleaseContours)
        .Method("BuildMesh", &Voxelizer::BuildMesh)
        .Method("Triangulate", &Voxelizer::Triangulate)
        .Method("IsDiagonal", &Voxelizer::IsDiagonal)
        .Method("IsInCone", &Voxelizer::IsInCone)
        .Method("IsDiagonalUnblocked", &Voxelizer::IsDiagonalUnblocked)
        .Method("Area2", &Voxelizer::Area2)
        .Method("Left", &Voxelizer::Left)
        .Method("LeftOn", &Voxelizer::LeftOn)
        .Method("Collinear", &Voxelizer::Collinear)
        .Method("SameXZ", &Voxelizer::SameXZ)
        .Method("SegmentsIntersectProperly", &Voxelizer::SegmentsIntersectProperly)
        .Method("Between", &Voxelizer::Between)
        .Method("SegmentsIntersect", &Voxelizer::SegmentsIntersect)
        .Method("NextIndex", &Voxelizer::NextIndex)
        .Method("PrevIndex", &Voxelizer::PrevIndex)
        .Method("Xor", &Voxelizer::Xor)
        .Method("DrawOverlappingSpans", &Voxelizer::DrawOverlappingSpans)
        .Method("DrawOpenSpans", &Voxelizer::DrawOpenSpans)
        .Method("DrawVertexLine", &Voxelizer::DrawVertexLine)
        .Method("VoxelToWorld", &Voxelizer::VoxelToWorld)
        .Method("VoxelToWorldCellCentre", &Voxelizer::VoxelToWorldCellCentre)
        .Method("VoxelToWorldRow", &Voxelizer::VoxelToWorldRow)
        .Method("OpenSpanToWorld", &Voxelizer::OpenSpanToWorld);
}
} // namespace Pathfinding
