// Region contours (walking, simplification, long-edge splitting, holes),
// the per-thread int-array pool, and the triangle mesh made from contours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/Threads.h"
#include "plugins/pathfinding/tests/VoxelTestWorld.h"
#include "tests/support/DebugLineRecorder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace voxel_contour_tests
{
using namespace Pathfinding;
using DazazEngine::Vector3;
typedef System::ArrayOf<int32_t> Ints;
typedef std::vector<std::vector<int32_t>> Points;

// Builds small voxel fields with hand-set region ids, or contours written out by hand, so each
// stage can be tested without the ones before it. In contour vertices z is stored as a row offset,
// the cell z times the field width.
class VoxelContourTest : public VoxelTest
{
protected:
    // A field with the given region id on the floors the function names.
    static void Regions(Voxelizer* v, const std::function<int32_t(int32_t, int32_t)>& region)
    {
        // The field has to be built first, since the region ids are written into its compact
        // spans. Cells without a floor have a negative span index and are skipped.
        Field(v);
        for (int32_t z = 0; z < v->depth; ++z)
            for (int32_t x = 0; x < v->width; ++x)
                if (SpanAt(v, x, z) >= 0)
                    v->grid->compactSpans->At(SpanAt(v, x, z)).region = region(x, z);
    }
    // The tests pass flags 0 or 1; with 1, long wall edges are split to maxEdgeLength.
    static ContourSet* Contours(Voxelizer* v, float maxError, int32_t flags)
    {
        ContourSet* set = ro2ded::New<ContourSet>();
        v->BuildContours(maxError, set, flags);
        return set;
    }
    // (x, y, cell z, flags) of a contour's vertices.
    static Points Vertices(Voxelizer* v, const RegionContour& c)
    {
        // Each vertex takes four ints. The third is divided by the width to get the cell z back:
        // in a field 5 wide, a stored 15 is row 3.
        Points out;
        for (int32_t i = 0; i < c.vertexCount; ++i)
            out.push_back({c.vertices->At(i * 4), c.vertices->At(i * 4 + 1), c.vertices->At(i * 4 + 2) / v->width,
                           c.vertices->At(i * 4 + 3)});
        return out;
    }
    // A new thread starts with an empty int-array pool, whatever earlier tests released. The join
    // keeps the body's captured references valid until it has finished, and calls may be nested.
    static void OnNewThread(const std::function<void()>& body)
    {
        std::thread t(
            [&]
            {
                ro2ded::AttachCurrentThread();
                body();
                ro2ded::DetachCurrentThread();
            });
        t.join();
    }
    // Makes a contour at a fixed height of 7 from pairs of cell x and z. The fourth int of each
    // vertex, the region and the area are not set here.
    static RegionContour Contour(Voxelizer* v, std::initializer_list<std::pair<int32_t, int32_t>> xz)
    {
        RegionContour c;
        c.vertexCount = static_cast<int32_t>(xz.size());
        c.vertices = Ints::New(c.vertexCount * 4);
        int32_t i = 0;
        for (const auto& p : xz)
        {
            c.vertices->At(i * 4) = p.first;
            c.vertices->At(i * 4 + 1) = 7;
            c.vertices->At(i * 4 + 2) = p.second * v->width;
            ++i;
        }
        return c;
    }
    // Wraps handmade contours the way BuildContours would hand them over, in the order given; that
    // order decides the mesh's vertex numbering.
    static ContourSet* Set(std::initializer_list<RegionContour> contours)
    {
        ContourSet* set = ro2ded::New<ContourSet>();
        set->contours = ro2ded::New<System::Collections::Generic::List<RegionContour>>();
        for (const RegionContour& c : contours)
            set->contours->Add(c);
        return set;
    }
    static std::vector<int32_t> Triangles(const VoxelMesh& mesh)
    {
        return std::vector<int32_t>(mesh.triangles->Data(), mesh.triangles->Data() + mesh.triangles->get_Length());
    }
};

TEST_F(VoxelContourTest, AWalledRectangleSimplifiesToItsFourCorners)
{
    Voxelizer* v = Make(5, 4);
    // Floor ranges exclude their upper ends: x 1 to 3 and z 1 to 2, at height 3. Contour vertices
    // sit on cell corners, so the outline runs from 1 to 4 in x and from 1 to 3 in z.
    Floor(v, 1, 4, 1, 3, 3);
    Regions(v, [](int32_t, int32_t) { return 6; });
    ContourSet* set = Contours(v, 0.5f, 1);
    ASSERT_EQ(1, set->contours->get_Count());
    const RegionContour& c = set->contours->At(0);
    EXPECT_EQ(6, c.region);
    EXPECT_EQ(1, c.area);
    EXPECT_EQ((Points{{1, 3, 1, 0}, {1, 3, 3, 0}, {4, 3, 3, 0}, {4, 3, 1, 0}}), Vertices(v, c));
    // A positive area marks an outline; holes are walked the other way round and come out
    // negative.
    EXPECT_GT(v->ContourArea(c.vertices, c.vertexCount), 0);

    // A lone cell starts no contour; border strips and empty regions none.
    Voxelizer* one = Make(3, 3);
    Floor(one, 1, 2, 1, 2, 3);
    Regions(one, [](int32_t, int32_t) { return 6; });
    EXPECT_EQ(0, Contours(one, 0.5f, 1)->contours->get_Count());
    Voxelizer* strip = Make(5, 4);
    Floor(strip, 1, 4, 1, 3, 3);
    Regions(strip, [](int32_t, int32_t) { return Voxelizer::BorderRegionFlag | 2; });
    EXPECT_EQ(0, Contours(strip, 0.5f, 1)->contours->get_Count());
}

TEST_F(VoxelContourTest, NeighbouringRegionsMarkTheirSharedEdges)
{
    Voxelizer* v = Make(6, 4);
    Floor(v, 1, 5, 1, 3, 3);
    // The border between the regions lies at x = 3, giving each of them a 2 x 2 square.
    Regions(v, [](int32_t x, int32_t) { return x < 3 ? 6 : 7; });
    ContourSet* set = Contours(v, 0.5f, 1);
    ASSERT_EQ(2, set->contours->get_Count());
    for (int32_t k = 0; k < 2; ++k)
    {
        const RegionContour& c = set->contours->At(k);
        const int32_t other = c.region == 6 ? 7 : 6;
        int32_t across = 0;
        for (const auto& p : Vertices(v, c))
        {
            // The low 16 bits of the fourth int name the region across the edge that starts at
            // this vertex. Higher bits are masked off because they can hold flags.
            across += (p[3] & 0xFFFF) == other;
            EXPECT_TRUE(p[3] == 0 || (p[3] & 0xFFFF) == other);
        }
        // The shared edge is straight and has two corners, but just the one it starts from carries
        // the neighbour's id. Marking both would also mark the wall edge that follows.
        EXPECT_EQ(1, across) << c.region; // the vertex that starts the shared edge
    }
}

TEST_F(VoxelContourTest, LongWallEdgesAreSplitOnlyWhenAsked)
{
    for (int32_t flags : {0, 1})
    {
        Voxelizer* v = Make(12, 3);
        v->maxEdgeLength = 4;
        // A strip ten cells long and one deep, so its two long walls are well over the limit of 4
        // and its short ends are under it.
        Floor(v, 1, 11, 1, 2, 3);
        Regions(v, [](int32_t, int32_t) { return 6; });
        ContourSet* set = Contours(v, 0.5f, flags);
        ASSERT_EQ(1, set->contours->get_Count());
        const Points p = Vertices(v, set->contours->At(0));
        if (flags == 0)
        {
            EXPECT_EQ(4u, p.size());
            continue;
        }
        EXPECT_LT(4u, p.size());
        for (size_t i = 0; i < p.size(); ++i)
        {
            const auto& a = p[i];
            // The modulo joins the last vertex to the first, so the closing edge is checked as
            // well.
            const auto& b = p[(i + 1) % p.size()];
            const int32_t dx = b[0] - a[0], dz = b[2] - a[2];
            // Squared lengths are compared: 16 is the limit of 4 squared.
            EXPECT_LE(dx * dx + dz * dz, 16) << i;
            // Splitting must not leave two neighbouring vertices on the same spot.
            EXPECT_FALSE(dx == 0 && dz == 0) << i;
        }
    }
}

TEST_F(VoxelContourTest, HolesAreMergedIntoTheirOutline)
{
    // A 6 x 6 floor with a square hole in it; a one-cell hole's doubled area
    // is only -2.
    for (int32_t size : {2, 1})
    {
        SCOPED_TRACE(size);
        Voxelizer* v = Make(8, 8);
        // Each cell of the ring gets its own one-cell floor, leaving out size x size cells from
        // (3, 3).
        for (int32_t z = 1; z < 7; ++z)
            for (int32_t x = 1; x < 7; ++x)
                if (x < 3 || x >= 3 + size || z < 3 || z >= 3 + size)
                    Floor(v, x, x + 1, z, z + 1, 3);
        Regions(v, [](int32_t, int32_t) { return 6; });
        ContourSet* set = Contours(v, 0.5f, 1);
        // Both contours stay in the set after merging: the outline comes first, and the hole
        // remains as an entry without vertices.
        ASSERT_EQ(2, set->contours->get_Count());
        const RegionContour& outline = set->contours->At(0);
        const RegionContour& hole = set->contours->At(1);
        EXPECT_EQ(0, hole.vertexCount);
        // The emptied hole points at the shared empty array, so releasing the set later does not
        // put that entry into the pool.
        EXPECT_EQ(Voxelizer::EmptyIntArray(), hole.vertices);
        // Four corners of the outline, four of the hole, and two repeated vertices, because the
        // bridge between them is walked once in each direction.
        EXPECT_EQ(4 + 4 + 2, outline.vertexCount);

        // Its triangles cover the ring around the hole and not the hole.
        VoxelMesh mesh;
        v->BuildMesh(set, mesh);
        EXPECT_EQ(10, mesh.verts->get_Length());
        // A polygon of n vertices gives n - 2 triangles, and the repeated bridge vertices count:
        // 10 - 2 = 8.
        EXPECT_EQ(8 * 3, mesh.triangles->get_Length());
        int64_t area2 = 0;
        for (int32_t t = 0; t < mesh.triangles->get_Length(); t += 3)
        {
            const Int3 a = mesh.verts->At(mesh.triangles->At(t)), b = mesh.verts->At(mesh.triangles->At(t + 1)),
                       c = mesh.verts->At(mesh.triangles->At(t + 2));
            // Doubled areas stay whole numbers. Taking each absolute value means that overlapping
            // triangles, or ones laid over the hole, would push the sum too high instead of
            // cancelling out.
            area2 += std::llabs(static_cast<int64_t>(b.x - a.x) * (c.z - a.z) -
                                static_cast<int64_t>(c.x - a.x) * (b.z - a.z));
        }
        // The ring covers 36 - 4 = 32 cells for the larger hole and 35 for the smaller, so the
        // doubled sums are 64 and 70.
        EXPECT_EQ(2 * (36 - size * size), area2);
    }
}

TEST_F(VoxelContourTest, AreasAreHalvedRoundingUpAndHolesStayNegative)
{
    Voxelizer* v = Make(6, 6);
    struct Case
    {
        int32_t base, area;
    };
    // Triangles of doubled area base: counter-clockwise ones (as walked
    // holes are) negative. The halving truncates toward zero, except that a
    // hole never comes out 0.
    for (const Case& c :
         {Case{1, 1}, Case{2, 1}, Case{3, 2}, Case{4, 2}, Case{-1, -1}, Case{-2, -1}, Case{-3, -1}, Case{-4, -1}})
    {
        // A triangle with legs a and 1 has a doubled area of a, and swapping its last two vertices
        // flips the sign. The results fit (base + 1) / 2: 3 gives 2 and -4 gives -1, while -1 and
        // -2 would give 0 and are reported as -1.
        const int32_t a = std::abs(c.base);
        const RegionContour t =
            c.base > 0 ? Contour(v, {{0, 0}, {0, 1}, {a, 0}}) : Contour(v, {{0, 0}, {a, 0}, {0, 1}});
        EXPECT_EQ(c.area, v->ContourArea(t.vertices, t.vertexCount)) << c.base;
    }
}

TEST_F(VoxelContourTest, EntriesRefuseCellsSpansDirectionsAndArraysTheyCannotUse)
{
    Voxelizer* v = Make(5, 4);
    Floor(v, 1, 4, 1, 3, 3);
    Regions(v, [](int32_t, int32_t) { return 6; });
    // These entries take z as a row offset, so row 1 is the width itself. Span i belongs to cell
    // (1, 1), which lets the cases pair it with a wrong cell.
    const int32_t i = SpanAt(v, 1, 1), row = v->width;
    // One entry per compact span is the size WalkContour needs; the array of one below is too
    // short for this field.
    auto* flags = System::ArrayOf<uint16_t>::New(v->grid->compactSpanCount);
    auto* shortFlags = System::ArrayOf<uint16_t>::New(1);
    auto* raw = ro2ded::New<System::Collections::Generic::List<int32_t>>();
    bool border = false;
    struct Case
    {
        const char* what;
        std::function<void()> call;
        const char* raised;
    };
    // Each case spoils one argument and leaves the rest usable, so the exception can be traced to
    // that argument. The cell at row offset 500 is far outside a field of 20 cells.
    const Case cases[] = {
        {"direction 4", [&] { v->GetCornerHeight(1, row, i, 4, border); }, "System.IndexOutOfRangeException"},
        {"direction -1", [&] { v->GetCornerHeight(1, row, i, -1, border); }, "System.IndexOutOfRangeException"},
        {"span of another cell", [&] { v->GetCornerHeight(2, row, i, 0, border); }, "System.IndexOutOfRangeException"},
        {"cell outside", [&] { v->GetCornerHeight(0, 100 * row, i, 0, border); }, "System.IndexOutOfRangeException"},
        {"no flags", [&] { v->WalkContour(1, row, i, nullptr, raw); }, "System.NullReferenceException"},
        {"short flags", [&] { v->WalkContour(1, row, i, shortFlags, raw); }, "System.IndexOutOfRangeException"},
        {"no raw list", [&] { v->WalkContour(1, row, i, flags, nullptr); }, "System.NullReferenceException"},
        {"span past the field", [&] { v->WalkContour(1, row, 1000, flags, raw); }, "System.IndexOutOfRangeException"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.raised, ManagedRaiseOf(c.call).className) << c.what;
    // The bad arguments are caught before the first vertex is added, so a caller's list is not
    // left half filled.
    EXPECT_EQ(0, raw->get_Count()) << "nothing walked";

    // Merging takes vertices modulo the counts: an empty contour is refused.
    RegionContour outline = Contour(v, {{0, 0}, {0, 2}, {2, 0}});
    RegionContour empty;
    empty.vertices = Voxelizer::EmptyIntArray();
    EXPECT_EQ("System.DivideByZeroException",
              ManagedRaiseOf([&] { Voxelizer::MergeContours(outline, empty, 0, 0); }).className);
    // The refused merge leaves the outline's vertex count as it was.
    EXPECT_EQ(3, outline.vertexCount);
}

TEST_F(VoxelContourTest, DegenerateSegmentsLoseTheirFirstVertex)
{
    auto* list = ro2ded::New<System::Collections::Generic::List<int32_t>>();
    // Three vertices of four ints. The first two share x = 0 and z = 0 and differ in height, 0
    // against 5, so they form a segment of no length when seen from above.
    for (int32_t value : {0, 0, 0, 1, 0, 5, 0, 2, 4, 0, 4, 3})
        list->Add(value);
    Voxelizer::RemoveDegenerateSegments(list);
    std::vector<int32_t> kept;
    for (int32_t i = 0; i < list->get_Count(); ++i)
        kept.push_back(list->At(i));
    // The later vertex of the pair survives with its own height 5 and flag value 2. Height plays
    // no part in the comparison.
    EXPECT_EQ((std::vector<int32_t>{0, 5, 0, 2, 4, 0, 4, 3}), kept);
}

TEST_F(VoxelContourTest, IntArraysComeFromThisThreadsPoolFirstFit)
{
    // Runs on a thread of its own because the counts below assume that the pool starts empty.
    OnNewThread(
        [&]
        {
            EXPECT_EQ(0, Voxelizer::PooledIntArrayCount());
            Ints* a8 = Ints::New(8);
            Ints* a12 = Ints::New(12);
            Ints* a40 = Ints::New(40);
            Voxelizer::ReleaseIntArray(a8);
            Voxelizer::ReleaseIntArray(a12);
            Voxelizer::ReleaseIntArray(a40);
            // Null and the shared empty array are ignored, which is why the count below is 3 and
            // not 5. Pooling the empty array would hand one shared object to several owners.
            Voxelizer::ReleaseIntArray(nullptr);
            Voxelizer::ReleaseIntArray(Voxelizer::EmptyIntArray());
            EXPECT_EQ(3, Voxelizer::PooledIntArrayCount());
            a12->At(3) = 9;
            // The search goes in release order: 8 is too short for 10, so 12 is taken. The 9
            // written above is still there, so a caller passing false must expect old contents.
            EXPECT_EQ(a12, Voxelizer::ClaimIntArray(10, false));
            EXPECT_EQ(9, a12->At(3));
            EXPECT_EQ(a8, Voxelizer::ClaimIntArray(8, true));
            // The array is longer than asked for, 40 against 9. Callers have to keep their own
            // count and not rely on its length.
            EXPECT_EQ(a40, Voxelizer::ClaimIntArray(9, true));
            // The pool is empty by now, so a new array of exactly the requested length is made.
            Ints* fresh = Voxelizer::ClaimIntArray(50, false);
            EXPECT_EQ(50, fresh->get_Length());
            // Released here, the arrays wait for this thread only.
            Voxelizer::ReleaseIntArray(a40);
            OnNewThread(
                [&]
                {
                    EXPECT_EQ(0, Voxelizer::PooledIntArrayCount());
                    // The array released by the outer thread would fit, but it sits in that
                    // thread's pool and is out of reach here.
                    EXPECT_NE(a40, Voxelizer::ClaimIntArray(10, false));
                });
            // Takes the array out again, which empties the pool before the count after
            // ReleaseContours.
            EXPECT_EQ(a40, Voxelizer::ClaimIntArray(10, false));

            Voxelizer* v = Make(5, 4);
            ContourSet* set = Set({Contour(v, {{0, 0}, {0, 2}, {2, 2}}), Contour(v, {{1, 1}})});
            Voxelizer::ReleaseContours(set);
            // The list is dropped along with the arrays, since those may now be claimed and
            // overwritten by someone else.
            EXPECT_EQ(nullptr, set->contours);
            EXPECT_EQ(2, Voxelizer::PooledIntArrayCount());
        });
}

TEST_F(VoxelContourTest, ContoursTriangulateByShortestEarFirst)
{
    Voxelizer* v = Make(5, 5);
    VoxelMesh square;
    v->BuildMesh(Set({Contour(v, {{0, 0}, {0, 2}, {2, 2}, {2, 0}})}), square);
    ASSERT_EQ(4, square.verts->get_Length());
    // Mesh vertices hold the plain cell z: the stored row offset of 10 for vertex 1 becomes 2 in a
    // field 5 wide.
    EXPECT_EQ(Int3(0, 7, 0), square.verts->At(0));
    EXPECT_EQ(Int3(0, 7, 2), square.verts->At(1));
    EXPECT_EQ(Int3(2, 7, 2), square.verts->At(2));
    EXPECT_EQ(Int3(2, 7, 0), square.verts->At(3));
    // Both diagonals are equally long, so the expected list also pins down the tie: the square is
    // cut from vertex 0 to vertex 2.
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 0, 2, 3}), Triangles(square));

    VoxelMesh two;
    v->BuildMesh(
        Set({Contour(v, {{0, 0}, {0, 1}, {1, 1}}), Contour(v, {{3, 3}, {4, 4}}),
             Contour(v, {{0, 0}, {0, 3}, {3, 3}, {3, 0}}), Contour(v, {{0, 0}, {0, 2}, {1, 3}, {2, 2}, {2, 0}})}),
        two);
    // The contour of two vertices is skipped completely and adds nothing to the vertex count.
    EXPECT_EQ(3 + 4 + 5, two.verts->get_Length());
    const std::vector<int32_t> t = Triangles(two);
    // Three, four and five vertices give one, two and three triangles.
    ASSERT_EQ(3u * (1 + 2 + 3), t.size());
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2}), std::vector<int32_t>(t.begin(), t.begin() + 3));
    // Each contour's indices are shifted by the number of vertices before it: the square uses 3 to
    // 6 and the last contour 7 to 11.
    for (size_t k = 3; k < 9; ++k)
        EXPECT_TRUE(t[k] >= 3 && t[k] < 7) << k;
    for (size_t k = 9; k < t.size(); ++k)
        EXPECT_TRUE(t[k] >= 7 && t[k] < 12) << k;
}

TEST_F(VoxelContourTest, AFailedTriangulationKeepsItsVertices)
{
    Voxelizer* v = Make(5, 5);
    LogCapture log;
    VoxelMesh mesh;
    // The first contour's points lie on one line, so it has no ear to cut. Its four vertices still
    // go into the mesh, and the next contour is therefore numbered from 4.
    v->BuildMesh(Set({Contour(v, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}), Contour(v, {{0, 0}, {0, 1}, {1, 1}})}), mesh);
    EXPECT_EQ(7, mesh.verts->get_Length());
    EXPECT_EQ((std::vector<int32_t>{4, 5, 6}), Triangles(mesh));
    // The failure is logged as a warning and does not stop the contours that follow.
    EXPECT_EQ(1, log.CountMessages("contour", kLogTypeWarning));
}

// Contour and triangulation indices carry flag bits above the vertex number;
// a line between two entries strips them first.
TEST_F(VoxelContourTest, VertexLinesIgnoreTheIndexFlagBits)
{
    Voxelizer* v = Make(10, 4);
    v->gridOrigin = Vector3{1, 2, 3};
    // Two vertices of four ints each; the fourth value plays no part in the line.
    Ints* verts = Ints::New(8);
    for (int32_t i = 0; i < 8; ++i)
        verts->At(i) = i + 1; // vertex 0 at (1, 2, 3), vertex 1 at (5, 6, 7)
    Ints* indices = Ints::New(3);
    indices->At(0) = 1;
    // Entries 0 and 1 both mean vertex 1, with and without a flag, and entry 2 means vertex 0 with
    // another high bit. Both calls below must therefore draw the same line.
    indices->At(1) = 1 | Voxelizer::EarFlag;
    indices->At(2) = 0 | 0x10000000;
    // The recorder has to be in place before the lines are drawn.
    DebugLineRecorder::Scope lines;
    const DazazEngine::Color colour{0, 1, 0, 1};
    v->DrawVertexLine(0, 2, indices, verts, colour);
    v->DrawVertexLine(1, 2, indices, verts, colour);
    ASSERT_EQ(2u, DebugLineRecorder::Lines().size());
    for (const RecordedLine& line : DebugLineRecorder::Lines())
    {
        EXPECT_EQ(v->VoxelToWorld(5, 6, 7), line.from);
        EXPECT_EQ(v->VoxelToWorld(1, 2, 3), line.to);
        EXPECT_EQ(colour, line.colour);
        EXPECT_TRUE(line.depthTest);
    }
}

TEST_F(VoxelContourTest, VoxelCoordinatesConvertToWorldPositions)
{
    Voxelizer* v = Make(10, 4);
    v->cellSize = 0.5f; // after construction: cellScale stays
    v->gridOrigin = Vector3{1, 2, 3};
    // One voxel still counts as one world unit here, although cellSize is now 0.5.
    EXPECT_EQ((Vector3{2, 3, 4}), v->VoxelToWorld(1, 1, 1));
    EXPECT_EQ((Vector3{1.5f, 2, 3.5f}), v->VoxelToWorldCellCentre(0, 0, 0));
    // The row offset is divided by the width without rounding: 25 / 10 = 2.5, so z is 3 + 2.5 +
    // 0.5 = 6. Height gets no half-cell shift.
    EXPECT_EQ((Vector3{1.5f, 2, 6.0f}), v->VoxelToWorldCellCentre(0, 0, 25));
    // The same row division without the half cell: z is 3 + 2.5 = 5.5.
    EXPECT_EQ((Vector3{3, 4, 5.5f}), v->VoxelToWorldRow(2, 2, 25));
    Floor(v, 2, 3, 1, 2, 3);
    // The field is built after the floor is laid, so that SpanAt finds a span for cell (2, 1).
    Field(v);
    // Here x and z follow cellSize: 1 + 2 * 0.5 = 2 and 3 + 1 * 0.5 = 3.5. The height comes from
    // the span, 2 + 3 = 5.
    EXPECT_EQ((Vector3{2, 5, 3.5f}), v->OpenSpanToWorld(2, 10, SpanAt(v, 2, 1)));
    // Takes the plain cell z instead of a row offset and adds half a cell: 1 + 2.5 * 0.5 = 2.25
    // and 3 + 1.5 * 0.5 = 3.75.
    EXPECT_EQ((Vector3{2.25f, 5, 3.75f}), v->CellCenterPosition(2, 1, SpanAt(v, 2, 1)));
}
} // namespace voxel_contour_tests
