// The float, height-only and vector polygon clippers, on one thread and on
// two at once, and the small voxel helpers.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/ro2ded/Threads.h"
#include "plugins/pathfinding/VoxelHelpers.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace voxel_clip_tests
{
using DazazEngine::Color;
using DazazEngine::Vector3;
using Pathfinding::VoxelHelpers;
typedef System::ArrayOf<float> Floats;

// Polygons here are flat float arrays, three values (x, y, z) per vertex. The helpers below
// convert between that layout and Vector3 lists so that expected corners can be written out and
// compared exactly.
class VoxelClipTest : public ::testing::Test
{
protected:
    // The arrays used by the tests are runtime objects, so the runtime has to be up before the
    // first test allocates one.
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests")); }

    // The default 21 floats hold seven vertices. A convex polygon gains at most one vertex per
    // clip, so a triangle or square fits with room to spare. The length must be at least three
    // times the number of points.
    static Floats* Polygon(std::initializer_list<Vector3> points, int32_t length = 21)
    {
        Floats* a = Floats::New(length);
        int32_t i = 0;
        for (const Vector3& p : points)
            VoxelHelpers::CopyVector(a, 3 * i++, p);
        return a;
    }
    // Reads n vertices, not the whole array: output arrays are reused, and floats past the
    // returned count may be left from an earlier clip.
    static std::vector<Vector3> Corners(Floats* a, int32_t n)
    {
        std::vector<Vector3> out;
        for (int32_t i = 0; i < n; ++i)
            out.push_back({a->At(3 * i), a->At(3 * i + 1), a->At(3 * i + 2)});
        return out;
    }
};

TEST_F(VoxelClipTest, TrianglesClipAgainstAxisPlanesInOrder)
{
    Floats* tri = Polygon({{0, 0, 0}, {2, 0, 0}, {0, 0, 2}});
    Floats* out = Floats::New(21);
    struct Case
    {
        float multi, offset;
        std::vector<Vector3> expected;
    };
    // A vertex is kept when multi * x + offset >= 0. With 1 and -1 the corners give -1, 1 and -1,
    // so both edges at (2, 0, 0) are cut halfway, at x = 1. The output follows the input's
    // winding, with each cut point placed where its edge is crossed.
    const Case cases[] = {
        {1, -1, {{1, 0, 0}, {2, 0, 0}, {1, 0, 1}}},            // x >= 1
        {-1, 1, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 2}}}, // x <= 1
        {1, -5, {}},                                           // all outside
        {1, 0, {{0, 0, 0}, {2, 0, 0}, {0, 0, 2}}},             // all inside (0 counts as in)
    };
    for (const Case& c : cases)
    {
        const int32_t n = VoxelHelpers::ClipPolygon(tri, 3, out, c.multi, c.offset, 0);
        EXPECT_EQ(c.expected, Corners(out, n));
    }
    // Plane form: the same x >= 1 half space.
    EXPECT_EQ(cases[0].expected, Corners(out, VoxelHelpers::ClipPolygonByPlane(tri, 3, out, 1, 0, -1)));
    EXPECT_EQ(0, VoxelHelpers::ClipPolygon(tri, 0, out, 1, 0, 0));

    // Heights only: x and z of the output keep what they held.
    Floats* heights = Polygon({{9, 0, 9}, {9, 0, 9}, {9, 0, 9}});
    // The first and last edges are cut halfway, so their heights are 2 (between 0 and 4) and 3
    // (between 4 and 2). The 9s are markers that show x and z are not written.
    Floats* slope = Polygon({{0, 0, 0}, {2, 4, 0}, {0, 2, 2}});
    ASSERT_EQ(3, VoxelHelpers::ClipPolygonHeights(slope, 3, heights, 1, -1, 0));
    EXPECT_EQ((std::vector<Vector3>{{9, 2, 9}, {9, 4, 9}, {9, 3, 9}}), Corners(heights, 3));

    auto* vin = System::ArrayOf<Vector3>::New(3);
    vin->At(0) = {0, 0, 0};
    vin->At(1) = {2, 0, 0};
    vin->At(2) = {0, 0, 2};
    auto* vout = System::ArrayOf<Vector3>::New(6);
    ASSERT_EQ(3, VoxelHelpers::ClipPolygon(vin, vout, 3, 1, -1, 0));
    EXPECT_EQ((Vector3{1, 0, 1}), vout->At(2));
}

TEST_F(VoxelClipTest, OversizedPolygonsAndShortArraysRaiseIndexErrors)
{
    // Both arrays are long enough for 22 vertices, so the error comes from the vertex count
    // itself.
    Floats* big = Floats::New(3 * 22);
    Floats* out = Floats::New(3 * 44);
    EXPECT_EQ("System.IndexOutOfRangeException",
              ManagedRaiseOf([&] { VoxelHelpers::ClipPolygon(big, 22, out, 1, 0, 0); }).className);
    Floats* tri = Polygon({{0, 0, 0}, {2, 0, 0}, {0, 0, 2}}, 9);
    // Room for two vertices, while x >= 0 keeps all three.
    Floats* small = Floats::New(6);
    EXPECT_EQ("System.IndexOutOfRangeException",
              ManagedRaiseOf([&] { VoxelHelpers::ClipPolygon(tri, 3, small, 1, 0, 0); }).className);
    // The array holds exactly three vertices, so a count of 4 reads past its end.
    EXPECT_EQ("System.IndexOutOfRangeException",
              ManagedRaiseOf([&] { VoxelHelpers::ClipPolygon(tri, 4, out, 1, 0, 0); }).className);
    auto* v = System::ArrayOf<Vector3>::New(3);
    // Axes run from 0 to 2, so axis 3 is refused.
    EXPECT_EQ("System.IndexOutOfRangeException",
              ManagedRaiseOf([&] { VoxelHelpers::ClipPolygon(v, v, 3, 1, 0, 3); }).className);
}

TEST_F(VoxelClipTest, TwoThreadsClipAtOnceWithoutSharingDistances)
{
    // Each thread clips its own polygon by its own plane; with one shared
    // distance table the threads' distances would mix.
    struct Job
    {
        Floats* in;
        Floats* out;
        int32_t n;
        float multi, offset;
        std::vector<Vector3> expected;
    };
    // The distances are -1, 3, 3, -1 for the square and 6, 6, -2 for the triangle. They differ at
    // each shared index, so a mix-up changes the result.
    Job jobs[2] = {{Polygon({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}}), Floats::New(21), 4, 1, -1, {}},
                   {Polygon({{0, 0, 0}, {0, 0, 8}, {8, 0, 0}}), Floats::New(21), 3, -1, 6, {}}};
    // The expected corners are computed before either thread exists, so they cannot be affected by
    // the other job.
    for (Job& job : jobs)
        job.expected = Corners(job.out, VoxelHelpers::ClipPolygon(job.in, job.n, job.out, job.multi, job.offset, 0));
    ASSERT_EQ(4u, jobs[0].expected.size());
    ASSERT_EQ(4u, jobs[1].expected.size());
    std::atomic<int> wrong{0};
    std::atomic<bool> go{false};
    auto run = [&](Job& job)
    {
        ro2ded::AttachCurrentThread();
        // Holds both threads until they have been created; otherwise the first could finish much
        // of its loop before the second starts.
        while (!go.load())
            std::this_thread::yield();
        for (int i = 0; i < 200000; ++i)
            if (Corners(job.out, VoxelHelpers::ClipPolygon(job.in, job.n, job.out, job.multi, job.offset, 0)) !=
                job.expected)
                ++wrong;
        ro2ded::DetachCurrentThread();
    };
    std::thread a(run, std::ref(jobs[0]));
    std::thread b(run, std::ref(jobs[1]));
    go = true;
    a.join();
    b.join();
    EXPECT_EQ(0, wrong.load());
}

TEST_F(VoxelClipTest, PaletteBitsAreasAndAxisIntersections)
{
    EXPECT_EQ((Color{0, 0, 0, 1}), VoxelHelpers::GetColor(-1));
    EXPECT_EQ((Color{0, 1, 0, 1}), VoxelHelpers::GetColor(7));
    EXPECT_EQ((Color{1, 0, 0, 1}), VoxelHelpers::GetColor(16));
    EXPECT_EQ((Color{0.25f, 0.25f, 0.25f, 1}), VoxelHelpers::IntToColor(0, 1));
    EXPECT_EQ((Color{1, 1, 1, 0.5f}), VoxelHelpers::IntToColor(63, 0.5f));
    // The shift count wraps at 32, so bit 34 is bit 2. Bit 31 comes back as -1 because the right
    // shift carries the sign down.
    EXPECT_EQ(1, VoxelHelpers::Bit(4, 2));
    EXPECT_EQ(1, VoxelHelpers::Bit(4, 34));
    EXPECT_EQ(-1, VoxelHelpers::Bit(INT32_MIN, 31));
    // This is twice the signed area: 0 * 0 - 4 * 2 = -8 for a triangle of area 4.
    EXPECT_EQ(-8.0f, VoxelHelpers::TriangleAreaSigned({0, 0, 0}, {0, 0, 2}, {4, 0, 0}));
    EXPECT_EQ(8.0f, VoxelHelpers::TriangleArea2({0, 0, 0}, {0, 0, 2}, {4, 0, 0}));
    EXPECT_EQ(-3, VoxelHelpers::Min4(2, -3, 5, 0));
    EXPECT_EQ(5.5f, VoxelHelpers::Max4(2.0f, -3.0f, 5.5f, 0.0f));

    Vector3 p;
    // The plane x = 5 lies beyond the segment, so the result is held at its far end rather than
    // extended to (5, 0, 5).
    EXPECT_TRUE(VoxelHelpers::IntersectXAxis(p, {0, 0, 0}, {2, 0, 2}, 5));
    EXPECT_EQ((Vector3{2, 0, 2}), p);
    // A segment with no extent in x cannot be solved for x. The call reports false and still
    // overwrites the earlier p.
    EXPECT_FALSE(VoxelHelpers::IntersectXAxis(p, {0, 0, 0}, {0, 0, 1}, 5));
    EXPECT_EQ((Vector3{0, 0, 0}), p);
    EXPECT_TRUE(VoxelHelpers::IntersectZAxis(p, {0, 0, 0}, {0, 2, 4}, 1));
    EXPECT_EQ((Vector3{0, 0.5f, 1}), p);
}
} // namespace voxel_clip_tests
