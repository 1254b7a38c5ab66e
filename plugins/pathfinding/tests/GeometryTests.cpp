// Orientation predicates, intersections, distances, polygon routines and the
// integer clipper, checked against brute-force oracles on random inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "plugins/pathfinding/PathMath.h"
#include "plugins/pathfinding/PolygonMath.h"
#include "plugins/pathfinding/VectorMath.h"
#include "plugins/pathfinding/VoxelHelpers.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace geometry_tests
{
using DazazEngine::Bounds;
using DazazEngine::Vector3;
using Pathfinding::Int2;
using Pathfinding::Int3;
using Pathfinding::PolygonMath;
using Pathfinding::VectorMath;
using Pathfinding::VoxelHelpers;

// gtest builds a new fixture object for each test, so each test begins with a freshly seeded
// generator and draws the same inputs whichever other tests ran before it. Adding or removing a
// draw inside a test shifts every later input of that test, which matters where a check depends on
// the mix of cases drawn.
class GeometryTest : public ::testing::Test
{
protected:
    // The suite starts the script runtime once, ahead of its first test. Managed arrays, class
    // lookups and reflective calls below all rely on it.
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests")); }
    std::mt19937 m_Random{12345};

    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(m_Random); }
    // Both ends are included here, while the float form above draws from a half-open range.
    int32_t UniformInt(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(m_Random); }
    // Braced initialisers are evaluated left to right, so x, y and z come from the generator in
    // that order. A call with parentheses would leave the order to the compiler and the points
    // would no longer be reproducible.
    Vector3 RandomPoint(float range)
    {
        return {Uniform(-range, range), Uniform(-range, range), Uniform(-range, range)};
    }
    Int3 RandomInt3(int32_t range)
    {
        return {UniformInt(-range, range), UniformInt(-range, range), UniformInt(-range, range)};
    }

    // Copies the points into a managed array, since the polygon routines take those and not
    // standard containers. An empty list gives an array of length zero, which several tests use as
    // the empty polygon.
    static System::ArrayOf<Vector3>* Array(std::initializer_list<Vector3> points)
    {
        auto* a = System::ArrayOf<Vector3>::New(static_cast<int32_t>(points.size()));
        int32_t i = 0;
        for (const Vector3& p : points)
            a->Data()[i++] = p;
        return a;
    }
};

// Twice the signed area of a, b, c on the ground plane; y plays no part. Negative means clockwise,
// which the predicates call right, zero means colinear and positive means anticlockwise. For (0,
// 0), (1000, 0), (0, 1000) it is 1000 * 1000 - 0 * 0 = 1000000.
__int128 OrientationOracle(Int3 a, Int3 b, Int3 c)
{
    // Each coordinate is widened to 64 bits before the subtraction and each difference to 128 bits
    // before the product, so neither step can overflow for any 32-bit input.
    return static_cast<__int128>(int64_t(b.x) - a.x) * (int64_t(c.z) - a.z) -
           static_cast<__int128>(int64_t(c.x) - a.x) * (int64_t(b.z) - a.z);
}

TEST_F(GeometryTest, IntegerOrientationIsExactForLargeCoordinates)
{
    for (int i = 0; i < 2000; ++i)
    {
        // The limit of 500 million leaves room for the colinear case: 2 * b - a reaches at most
        // 1.5 billion in magnitude, which still fits a 32-bit coordinate.
        const Int3 a = RandomInt3(500000000), b = RandomInt3(500000000);
        // Every fourth case colinear: c = a + 2 (b - a).
        const Int3 c = (i % 4 == 0) ? Int3(2 * b.x - a.x, 7, 2 * b.z - a.z) : RandomInt3(500000000);
        const __int128 s = OrientationOracle(a, b, c);
        EXPECT_EQ(s == 0, VectorMath::IsColinearXZ(a, b, c));
        EXPECT_EQ(s < 0, VectorMath::IsClockwiseXZ(a, b, c));
        EXPECT_EQ(s <= 0, VectorMath::RightOrColinearXZ(a, b, c));
        EXPECT_EQ(s < 0, VectorMath::RightXZ(a, b, c));
        // The cast loses nothing. Differences between random corners reach one billion, so the two
        // products together stay within 2e18, below the 64-bit limit of about 9.2e18, and for the
        // colinear cases the value is zero.
        EXPECT_EQ(static_cast<int64_t>(s), VectorMath::SignedTriangleAreaTimes2XZ(a, b, c));
        // Swapping two corners flips a strict answer.
        if (s != 0)
        {
            // Exchanging b and c negates the determinant. Zero stays zero under that, which is why
            // colinear triples are left out.
            EXPECT_NE(VectorMath::IsClockwiseXZ(a, b, c), VectorMath::IsClockwiseXZ(a, c, b));
        }
    }
    // The heights 5, -7 and 9 must not matter; the answer is 1000 * 1000, the doubled area and not
    // the area.
    EXPECT_EQ(1000000, VectorMath::SignedTriangleAreaTimes2XZ(Int3(0, 5, 0), Int3(1000, -7, 0), Int3(0, 9, 1000)));
}

TEST_F(GeometryTest, FloatColinearityHasATenthOfAMillionthMargin)
{
    // With a at the origin and b one unit along x, the doubled area equals the z of the third
    // point. The z values below therefore test the margin directly, and their y of 3 shows that
    // height is ignored.
    const Vector3 a{0, 0, 0}, b{1, 0, 0};
    EXPECT_TRUE(VectorMath::IsColinearXZ(a, b, Vector3{0, 3, 5e-8f}));
    EXPECT_FALSE(VectorMath::IsColinearXZ(a, b, Vector3{0, 3, 2e-7f}));
    EXPECT_TRUE(VectorMath::IsColinearXZ(a, b, Vector3{0, 3, -5e-8f}));
    // Three points exactly on a line separate the two predicates: the inclusive one accepts them
    // and the strict one does not.
    const Vector3 c{2, 0, 0};
    EXPECT_TRUE(VectorMath::RightOrColinearXZ(a, b, c));
    EXPECT_FALSE(VectorMath::RightXZ(a, b, c));
}

// Exact crossing of two integer segments in the ground plane, end points on
// the other segment's line counted as on the right.
bool SegmentsCrossOracle(Int3 a, Int3 b, Int3 c, Int3 d)
{
    // Counting zero as right makes touching one-sided. Take a = (0, 0), b = (2, 0), c = (1, 0).
    // With d = (1, 1) the ends c and d fall on different sides and the segments cross; with d =
    // (1, -1) both count as right and they do not. Four colinear points never cross.
    auto right = [](Int3 p, Int3 q, Int3 r) { return OrientationOracle(p, q, r) <= 0; };
    return right(a, b, c) != right(a, b, d) && right(c, d, a) != right(c, d, b);
}

TEST_F(GeometryTest, SegmentRoutinesMatchOracles)
{
    for (int i = 0; i < 2000; ++i)
    {
        // Small coordinates keep products tiny, so the exact oracle and the float forms can be
        // compared on the same segments.
        const Int3 a = RandomInt3(1000), b = RandomInt3(1000), c = RandomInt3(1000), d = RandomInt3(1000);
        ASSERT_EQ(SegmentsCrossOracle(a, b, c, d), VectorMath::SegmentsIntersectXZ(a, b, c, d));
        // The flat overload must agree with the same oracle, because the oracle never reads y.
        EXPECT_EQ(SegmentsCrossOracle(a, b, c, d),
                  VectorMath::SegmentsIntersect(Int2::FromInt3XZ(a), Int2::FromInt3XZ(b), Int2::FromInt3XZ(c),
                                                Int2::FromInt3XZ(d)));
        // The float forms agree where the crossing is not at an end.
        const Vector3 fa = Int3::ToVector3(a), fb = Int3::ToVector3(b), fc = Int3::ToVector3(c),
                      fd = Int3::ToVector3(d);
        // Both factors are left unset here. They are read only when the call returns true, because
        // the condition below stops at its first false operand.
        float f1, f2;
        if (VectorMath::LineIntersectionFactorXZ(fa, fb, fc, fd, f1, f2) && std::fabs(f1 - 0.5f) < 0.49f &&
            std::fabs(f2 - 0.5f) < 0.49f)
        {
            EXPECT_TRUE(VectorMath::SegmentsIntersectXZ(fa, fb, fc, fd));
            // Starting from false means that a true afterwards can only have been written by the
            // call.
            bool hit = false;
            const Vector3 p = VectorMath::SegmentIntersectionPointXZ(fa, fb, fc, fd, hit);
            EXPECT_TRUE(hit);
            // The point lies on both lines.
            EXPECT_NEAR(0.0f, VectorMath::SignedTriangleAreaTimes2XZ(fa, fb, p), 1e-3f);
            EXPECT_NEAR(0.0f, VectorMath::SignedTriangleAreaTimes2XZ(fc, fd, p), 1e-3f);
            // The overload with a single result gives the factor along the first line, which is
            // f1.
            EXPECT_NEAR(f1, VectorMath::LineIntersectionFactorXZ(fa, fb, fc, fd), 1e-5f);
            float i1, i2;
            EXPECT_TRUE(VectorMath::LineIntersectionFactorXZ(a, b, c, d, i1, i2));
            // A factor is a ratio along its own segment, so the integer and the float points give
            // the same value whatever units they are held in.
            EXPECT_NEAR(f1, i1, 1e-3f);
            EXPECT_NEAR(f2, i2, 1e-3f);
            // A crossing well inside both segments is also met when one of them is extended into a
            // ray.
            EXPECT_TRUE(VectorMath::RaySegmentIntersectXZ(a, b, c, d));
        }
    }
    // Shared end points cross in the float form; parallel lines answer start1.
    EXPECT_TRUE(
        VectorMath::SegmentsIntersectXZ(Vector3{0, 0, 0}, Vector3{1, 0, 0}, Vector3{1, 0, 0}, Vector3{1, 0, 1}));
    // Starts true so that the false checked below proves the call wrote it. Both lines run along
    // x, at z = 3 and z = 1, and so never meet.
    bool hit = true;
    const Vector3 s1{1, 2, 3};
    EXPECT_EQ(s1, VectorMath::LineIntersectionPointXZ(s1, Vector3{2, 2, 3}, Vector3{0, 0, 1}, Vector3{1, 0, 1}, hit));
    EXPECT_FALSE(hit);
    // The form that returns only a factor has no flag to report parallel lines with; it answers -1
    // for them.
    EXPECT_EQ(-1.0f, VectorMath::LineIntersectionFactorXZ(s1, Vector3{2, 2, 3}, Vector3{0, 0, 1}, Vector3{1, 0, 1}));
    // The ray from (0,0) pointing away from the line x = 10 never meets it.
    EXPECT_TRUE(std::isnan(
        VectorMath::LineRayIntersectionFactorXZ(Int3(10, 0, 0), Int3(10, 0, 10), Int3(0, 0, 0), Int3(-5, 0, 0))));
    // The ray through (5, 0) goes on past that point to reach x = 10 at z = 0. The factor is
    // measured along the line, whose start is (10, 0), hence 0; measured along the ray it would
    // have been 2.
    EXPECT_FLOAT_EQ(
        0.0f, VectorMath::LineRayIntersectionFactorXZ(Int3(10, 0, 0), Int3(10, 0, 10), Int3(0, 0, 0), Int3(5, 0, 0)));
}

// Slab clipping of the segment against the box, in double.
bool SegmentBoxOracle(const Bounds& box, Vector3 a, Vector3 b, double& margin)
{
    // The part of the segment still inside every slab seen so far, as factors along a to b.
    // Starting at 0 to 1 instead of unbounded limits the test to the segment rather than its whole
    // line.
    double t0 = 0, t1 = 1;
    // Indexing from x lets one loop serve all three axes. It depends on Vector3 holding x, y and z
    // next to each other in that order.
    const float* pa = &a.x;
    const float* pb = &b.x;
    const Vector3 lo = box.get_center() - box.get_extents(), hi = box.get_center() + box.get_extents();
    const float* plo = &lo.x;
    const float* phi = &hi.x;
    for (int i = 0; i < 3; ++i)
    {
        const double d = double(pb[i]) - pa[i];
        // A segment parallel to this slab has no entry or exit factor, and dividing by d would be
        // meaningless. It either misses the box outright or is not limited by this axis.
        if (std::fabs(d) < 1e-12)
        {
            if (pa[i] < plo[i] || pa[i] > phi[i])
            {
                // On this path the margin is the distance to the nearer face, whereas at the end
                // of the function it is a difference of factors. Callers should only use it to
                // tell close calls from clear ones.
                margin = std::min(std::fabs(pa[i] - plo[i]), std::fabs(pa[i] - phi[i]));
                return false;
            }
            continue;
        }
        double u0 = (plo[i] - pa[i]) / d, u1 = (phi[i] - pa[i]) / d;
        // A segment running towards lower coordinates meets the upper face first, so the two
        // factors are put in order before they narrow the range.
        if (u0 > u1)
            std::swap(u0, u1);
        t0 = std::max(t0, u0);
        t1 = std::min(t1, u1);
    }
    // A tiny overlap and a tiny gap both mean that the segment barely grazes the box, where float
    // and double may rightly disagree.
    margin = std::fabs(t1 - t0);
    return t0 <= t1;
}

TEST_F(GeometryTest, SegmentAgainstBoxMatchesSlabClipping)
{
    // The second vector is the full size, so the box spans -1 to 1 on each axis. The first segment
    // below passes right through it and the second lies wholly inside without touching a face.
    Bounds box;
    box.BoundsConstruct(Vector3{0, 0, 0}, Vector3{2, 2, 2});
    EXPECT_TRUE(VectorMath::SegmentIntersectsBounds(box, Vector3{-2, 0.2f, 0.1f}, Vector3{2, -0.3f, 0}));
    EXPECT_TRUE(VectorMath::SegmentIntersectsBounds(box, Vector3{-0.5f, 0, 0}, Vector3{0.5f, 0.1f, 0}));
    // Beside the box although its bounding box overlaps the box.
    EXPECT_FALSE(VectorMath::SegmentIntersectsBounds(box, Vector3{0.5f, 2, 0}, Vector3{2, 0.5f, 0}));
    // Counts the cases that survive the margin filter. Without the final check, a filter that
    // dropped nearly everything would let the test pass having compared almost nothing.
    int checked = 0;
    for (int i = 0; i < 4000; ++i)
    {
        const Vector3 a = RandomPoint(3), b = RandomPoint(3);
        double margin = 0;
        const bool expected = SegmentBoxOracle(box, a, b, margin);
        if (margin < 1e-3)
            continue;
        ++checked;
        ASSERT_EQ(expected, VectorMath::SegmentIntersectsBounds(box, a, b)) << i;
    }
    EXPECT_GT(checked, 3000);
}

// Samples 201 points of the first segment and solves the second one exactly for each. The result
// can only be too large, never too small, apart from rounding. The second segment must have some
// length, as its squared length is a divisor.
float SqrDistanceSampled(Vector3 a0, Vector3 a1, Vector3 b0, Vector3 b1)
{
    float best = INFINITY;
    constexpr int kSteps = 200;
    for (int i = 0; i <= kSteps; ++i)
    {
        const Vector3 p = Vector3::Vector3LerpUnclamped(a0, a1, float(i) / kSteps);
        // Closest point of the second segment to p, exactly.
        const Vector3 d = b1 - b0;
        float t = Vector3::Vector3Dot(p - b0, d) / Vector3::Vector3Dot(d, d);
        // The factor is for the endless line through the second segment; clamping brings it back
        // to the nearer end.
        t = std::clamp(t, 0.0f, 1.0f);
        best = std::min(best, Vector3::Vector3LengthSquaredOf(p - Vector3::Vector3LerpUnclamped(b0, b1, t)));
    }
    return best;
}

TEST_F(GeometryTest, DistancesAndClosestPointsMatchSampling)
{
    for (int i = 0; i < 300; ++i)
    {
        const Vector3 a = RandomPoint(5), b = RandomPoint(5), c = RandomPoint(5), d = RandomPoint(5);
        const float sampled = SqrDistanceSampled(a, b, c, d);
        // The true minimum cannot exceed a sampled one, so this side is tight. The check after it
        // is looser, because the sampling may step over the closest point.
        EXPECT_LE(VectorMath::SqrDistanceSegmentSegment(a, b, c, d), sampled + 1e-3f);
        EXPECT_NEAR(sampled, VectorMath::SqrDistanceSegmentSegment(a, b, c, d), 0.05f + 0.01f * sampled);

        // Closest point of a triangle against a barycentric grid.
        const Vector3 p = RandomPoint(6);
        // The routine's point is judged by its distance from p and not by position, since the grid
        // seldom contains the exact closest point.
        const Vector3 q = PolygonMath::ClosestPointOnTriangle(a, b, c, p);
        float best = INFINITY;
        constexpr int kGrid = 60;
        for (int u = 0; u <= kGrid; ++u)
            for (int v = 0; u + v <= kGrid; ++v)
            {
                // Keeping u + v at or below 60 holds the two weights to a sum of at most 1, so
                // every grid point lies in the triangle, its edges and corners included.
                const Vector3 g = a + (b - a) * (float(u) / kGrid) + (c - a) * (float(v) / kGrid);
                best = std::min(best, Vector3::Vector3LengthSquaredOf(g - p));
            }
        const float got = Vector3::Vector3LengthSquaredOf(q - p);
        EXPECT_LE(got, best + 1e-3f);
        // Sides are at most about 17.3 long, so neighbouring grid points are up to about 0.29
        // apart. That spacing is what the tolerance of 0.3 allows for.
        EXPECT_NEAR(std::sqrt(best), std::sqrt(got), 0.3f);
    }
    // The segments cross at the origin. The next check covers parallel segments one unit apart,
    // where there is no single closest pair.
    EXPECT_EQ(0.0f, VectorMath::SqrDistanceSegmentSegment(Vector3{-1, 0, 0}, Vector3{1, 0, 0}, Vector3{0, 0, -1},
                                                          Vector3{0, 0, 1}));
    EXPECT_FLOAT_EQ(1.0f, VectorMath::SqrDistanceSegmentSegment(Vector3{0, 0, 0}, Vector3{1, 0, 0}, Vector3{0, 1, 0},
                                                                Vector3{1, 1, 0}));
    // Closest points on lines and segments, and their degenerate forms.
    EXPECT_EQ(0.0f, VectorMath::ClosestPointOnLineFactor(Vector3{1, 1, 1}, Vector3{1, 1, 1}, Vector3{5, 0, 0}));
    EXPECT_EQ(0.0f, VectorMath::ClosestPointOnLineFactor(Int2(3, 3), Int2(3, 3), Int2(9, 1)));
    // The offset of 7 across the line drops out: 2 * 4 / (4 * 4) = 0.5.
    EXPECT_FLOAT_EQ(0.5f, VectorMath::ClosestPointOnLineFactor(Int2(0, 0), Int2(4, 0), Int2(2, 7)));
    // Only x and z are clamped to the segment. The height comes from the query point, so the
    // answer has y = 7 and not the segment's 1.
    EXPECT_EQ((Vector3{4, 7, 0}),
              VectorMath::ClosestPointOnSegmentXZ(Vector3{0, 1, 0}, Vector3{4, 1, 0}, Vector3{9, 7, 3}));
    // Lines are not clamped: the factor is 3 although the second point given is at 1.
    EXPECT_EQ((Vector3{3, 0, 0}), VectorMath::ClosestPointOnLine(Vector3{0, 0, 0}, Vector3{1, 0, 0}, Vector3{3, 4, 0}));
    // The two ends differ only in height and so coincide on the ground, leaving a plain point
    // distance: 3 * 3 + 4 * 4 = 25.
    EXPECT_EQ(25.0f, VectorMath::SqrDistancePointSegmentApproximate(Int3(2, 0, 2), Int3(2, 9, 2), Int3(5, 0, 6)));
    EXPECT_EQ(9.0f, VectorMath::SqrDistancePointSegmentApproximate(Int3(0, 0, 0), Int3(10, 0, 0), Int3(4, 0, 3)));
    EXPECT_EQ(25.0f, VectorMath::SqrDistanceXZ(Vector3{0, 9, 0}, Vector3{3, 0, 4}));

    // Segments: the closest point against sampling; degenerate segments give
    // their start, points beyond an end give that end.
    for (int i = 0; i < 200; ++i)
    {
        // Query points come from a wider range than the ends, so that many project beyond an end
        // and exercise the clamping.
        const Vector3 a = RandomPoint(5), b = RandomPoint(5), p = RandomPoint(8);
        float best = INFINITY;
        for (int k = 0; k <= 2000; ++k)
            best = std::min(best, Vector3::Vector3LengthSquaredOf(a + (b - a) * (float(k) / 2000) - p));
        const float got = VectorMath::SqrDistancePointSegment(a, b, p);
        EXPECT_LE(got, best + 1e-4f);
        EXPECT_NEAR(best, got, 1e-3f + 1e-4f * best);
        // The distance and the closest point come from separate routines, which must agree with
        // each other as well as with the samples.
        EXPECT_FLOAT_EQ(got, Vector3::Vector3LengthSquaredOf(VectorMath::ClosestPointOnSegment(a, b, p) - p));
    }
    const Vector3 s0{1, 2, 3}, s1{4, 2, 3};
    EXPECT_EQ(s0, VectorMath::ClosestPointOnSegment(s0, s0, Vector3{9, 9, 9}));
    // A segment only 0.0005 long is treated like one of no length and gives its start, although
    // the query point lies beyond the far end.
    EXPECT_EQ(s0, VectorMath::ClosestPointOnSegment(s0, s0 + Vector3{0.0005f, 0, 0}, Vector3{9, 9, 9}));
    // The projection factor is 6 * 3 / 9 = 2, past the end, so the end itself is returned. The
    // next point has a negative factor and gives the start.
    EXPECT_EQ(s1, VectorMath::ClosestPointOnSegment(s0, s1, Vector3{7, 0, 0}));
    EXPECT_EQ(s0, VectorMath::ClosestPointOnSegment(s0, s1, Vector3{-7, 5, 0}));
    EXPECT_EQ(4.0f, VectorMath::SqrDistancePointSegment(s0, s1, Vector3{2, 4, 3}));

    // The integer line factor: unclamped, against a double oracle (ranges
    // whose dot products fit in 32 bits).
    for (int i = 0; i < 300; ++i)
    {
        // Differences reach 20000, so a sum of three squares is at most 1.2 billion and stays
        // within 32 bits. A larger range would bring in the wrapping that is checked separately
        // below.
        const Int3 a = RandomInt3(10000), b = RandomInt3(10000), p = RandomInt3(10000);
        const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, dz = double(b.z) - a.z;
        const double expected =
            ((p.x - a.x) * dx + (p.y - a.y) * dy + (p.z - a.z) * dz) / (dx * dx + dy * dy + dz * dz);
        // The tolerance grows with the factor, because a short segment and a distant point give
        // large factors that a float holds with a proportionally larger error.
        EXPECT_NEAR(expected, VectorMath::ClosestPointOnLineFactor(a, b, p), 1e-4 * (1 + std::fabs(expected)));
    }
    EXPECT_EQ(0.0f, VectorMath::ClosestPointOnLineFactor(Int3(5, 5, 5), Int3(5, 5, 5), Int3(90, 1, 2)));
    // Only z counts along this line: -3 * 2 / (2 * 2) = -1.5. The negative result shows that the
    // factor is not clamped.
    EXPECT_EQ(-1.5f, VectorMath::ClosestPointOnLineFactor(Int3(0, 0, 0), Int3(0, 0, 2), Int3(7, 7, -3)));
    // The dot product wraps in 32 bits: 100000 * 100000 = 1410065408 there.
    EXPECT_EQ(1410065408.0f / 1e10f,
              VectorMath::ClosestPointOnLineFactor(Int3(0, 0, 0), Int3(100000, 0, 0), Int3(100000, 0, 0)));
}

TEST_F(GeometryTest, MirroringMatricesFlipWinding)
{
    using DazazEngine::Matrix4x4;
    EXPECT_TRUE(VectorMath::MatrixFlipsWinding(Matrix4x4::Matrix4x4Scale(Vector3{-1, 1, 1})));
    // Two mirrored axes cancel out, leaving a half turn, which keeps the winding.
    EXPECT_FALSE(VectorMath::MatrixFlipsWinding(Matrix4x4::Matrix4x4Scale(Vector3{-1, -1, 1})));
    for (int i = 0; i < 20; ++i)
    {
        // A turn about y, then about x, with a positive scale.
        const float a = Uniform(-3, 3), b = Uniform(-3, 3);
        Matrix4x4 turnY = Matrix4x4::Matrix4x4Identity(), turnX = Matrix4x4::Matrix4x4Identity();
        turnY.At(0, 0) = std::cos(a);
        turnY.At(0, 2) = std::sin(a);
        turnY.At(2, 0) = -std::sin(a);
        turnY.At(2, 2) = std::cos(a);
        turnX.At(1, 1) = std::cos(b);
        turnX.At(1, 2) = -std::sin(b);
        turnX.At(2, 1) = std::sin(b);
        turnX.At(2, 2) = std::cos(b);
        // Turns have determinant 1 and the scale has 1 * 2 * 3 = 6, so the product stays positive.
        // One more mirrored axis makes it negative, which is the flip checked last.
        const Matrix4x4 m = turnY * turnX * Matrix4x4::Matrix4x4Scale(Vector3{1, 2, 3});
        EXPECT_FALSE(VectorMath::MatrixFlipsWinding(m));
        EXPECT_TRUE(VectorMath::MatrixFlipsWinding(m * Matrix4x4::Matrix4x4Scale(Vector3{1, 1, -1})));
    }
}

TEST_F(GeometryTest, PolygonContainmentAndTriangles)
{
    // Clockwise in the engine's left-handed ground plane.
    const Int3 a(0, 0, 0), b(0, 0, 1000), c(1000, 0, 0);
    // Everything below depends on this winding, so a wrong sign stops the test here instead of
    // showing up as puzzling containment failures.
    ASSERT_LT(VectorMath::SignedTriangleAreaTimes2XZ(a, b, c), 0);
    // Corners and edges count as inside: (500, 500) lies on the slanted edge and (0, 400) on the
    // edge from a to b. The height of 9 on the last point has no effect.
    for (Int3 p : {a, b, c, Int3(500, 0, 500), Int3(0, 0, 400), Int3(100, 9, 100)})
        EXPECT_TRUE(PolygonMath::ContainsPointXZ(a, b, c, p));
    // One unit further out is enough: x + z = 1001, while the slanted edge is at 1000.
    EXPECT_FALSE(PolygonMath::ContainsPointXZ(a, b, c, Int3(501, 0, 500)));
    // The anticlockwise triangle contains nothing.
    EXPECT_FALSE(PolygonMath::ContainsPointXZ(a, c, b, Int3(100, 0, 100)));
    EXPECT_FALSE(PolygonMath::ContainsPointXZ(a, c, b, a));

    auto* square = Array({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}});
    // For a polygon given as an array the border is not treated evenly: the midpoint of the edge
    // at z = 0 is inside and the midpoint of the edge at z = 1 is outside. The flat form below has
    // to make the same choice.
    EXPECT_TRUE(PolygonMath::ContainsPointXZ(square, Vector3{0.5f, 0, 0}));
    EXPECT_FALSE(PolygonMath::ContainsPointXZ(square, Vector3{0.5f, 0, 1}));
    EXPECT_FALSE(PolygonMath::ContainsPointXZ(Array({}), Vector3{0, 0, 0}));
    // The 2D forms read x and y where the ground forms read x and z.
    for (Int3 p : {a, Int3(500, 0, 500), Int3(501, 0, 500), Int3(100, 0, 100)})
        EXPECT_EQ(PolygonMath::ContainsPointXZ(a, b, c, p),
                  PolygonMath::ContainsPoint2D(Int2(a.x, a.z), Int2(b.x, b.z), Int2(c.x, c.z), Int2(p.x, p.z)))
            << p.x << " " << p.z;
    auto* flat = System::ArrayOf<DazazEngine::Vector2>::New(4);
    for (int32_t i = 0; i < 4; ++i)
        flat->At(i) = DazazEngine::Vector2{square->At(i).x, square->At(i).z};
    EXPECT_TRUE(PolygonMath::ContainsPoint2D(flat, DazazEngine::Vector2{0.5f, 0}));
    EXPECT_FALSE(PolygonMath::ContainsPoint2D(flat, DazazEngine::Vector2{0.5f, 1}));
    EXPECT_TRUE(
        PolygonMath::PointsStraddleLineXZ(Vector3{0, 0, 0}, Vector3{1, 0, 0}, Vector3{0, 0, 1}, Vector3{0, 0, -1}));
    // Points inside a triangle project onto it; beyond a vertex gives it.
    const Vector3 t0{0, 0, 0}, t1{0, 0, 2}, t2{2, 0, 0};
    EXPECT_EQ((Vector3{0.5f, 0, 0.5f}), PolygonMath::ClosestPointOnTriangle(t0, t1, t2, Vector3{0.5f, 3, 0.5f}));
    // The nearest place to this point is the corner t2, not a spot along either edge that meets
    // there.
    EXPECT_EQ(t2, PolygonMath::ClosestPointOnTriangle(t0, t1, t2, Vector3{5, 0, -1}));
    EXPECT_EQ((Vector3{0.5f, 0, 0.5f}),
              PolygonMath::ClosestPointOnTriangle(Array({t0, t1, t2}), Vector3{0.5f, 0, 0.5f}));
}

TEST_F(GeometryTest, ConvexHullHoldsEveryPoint)
{
    // The third point is the centre of the square formed by the other four, so it must be dropped.
    // It is the only one with x = 1, which is how the loop below recognises it.
    auto* corners = Array({{0, 0, 0}, {2, 0, 0}, {1, 0, 1}, {2, 0, 2}, {0, 0, 2}});
    auto* hull = PolygonMath::ConvexHullXZ(corners);
    ASSERT_EQ(4, hull->get_Length());
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_NE(1.0f, hull->Data()[i].x);
    // A single point is its own hull and no points give an empty array, so callers need no minimum
    // count.
    EXPECT_EQ(1, PolygonMath::ConvexHullXZ(Array({{3, 0, 3}}))->get_Length());
    EXPECT_EQ(0, PolygonMath::ConvexHullXZ(Array({}))->get_Length());
    for (int round = 0; round < 50; ++round)
    {
        auto* points = System::ArrayOf<Vector3>::New(30);
        for (int32_t i = 0; i < 30; ++i)
            points->Data()[i] = Vector3{Uniform(-10, 10), 0, Uniform(-10, 10)};
        auto* h = PolygonMath::ConvexHullXZ(points);
        const int32_t n = h->get_Length();
        ASSERT_GE(n, 3);
        for (int32_t i = 0; i < n; ++i)
        {
            // The index wraps round so that the edge from the last corner back to the first is
            // checked too. A doubled area of zero or less on every edge means that the hull runs
            // clockwise.
            const Vector3 p = h->Data()[i], q = h->Data()[(i + 1) % n];
            // Every input point lies on one side of every hull edge.
            for (int32_t j = 0; j < 30; ++j)
                EXPECT_LE(VectorMath::SignedTriangleAreaTimes2XZ(p, q, points->Data()[j]), 1e-3f);
        }
    }
}

TEST_F(GeometryTest, SubdivideSmoothEasesEachSegment)
{
    auto* path = Array({{0, 0, 0}, {1, 0, 0}});
    // Compares the array references: with no subdivisions the input itself comes back and not a
    // copy, so writing to the result would also change the input.
    EXPECT_EQ(path, PolygonMath::SubdivideSmooth(path, 0));
    auto* once = PolygonMath::SubdivideSmooth(path, 1);
    ASSERT_EQ(3, once->get_Length());
    EXPECT_EQ(0.5f, once->Data()[1].x);
    // Two subdivisions split each segment into 4 parts, so 2 segments give 2 * 4 + 1 = 9 points,
    // with the shared corner stored once.
    auto* twice = PolygonMath::SubdivideSmooth(Array({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}), 2);
    ASSERT_EQ(9, twice->get_Length());
    // The values follow the curve 3t² - 2t³: at t = 0.25 that is 0.1875 - 0.03125 = 0.15625. All
    // five are exact in binary, so they can be compared without a tolerance.
    const float expected[] = {0, 0.15625f, 0.5f, 0.84375f, 1};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(expected[i], twice->Data()[i].x);
    // Point 4 is the shared corner, so point 5 is a quarter of the way along the second segment,
    // where the same easing acts on z.
    EXPECT_EQ(0.15625f, twice->Data()[5].z);
    EXPECT_EQ((Vector3{1, 0, 1}), twice->Data()[8]);
}

// Sutherland-Hodgman against one plane in double, the step from the previous
// corner to the crossing rounded half to even: the oracle of the clipper.
std::vector<Int3> ClipOracle(const std::vector<Int3>& in, int32_t mul, int32_t off, int axis)
{
    std::vector<Int3> out;
    auto dist = [&](const Int3& p) { return double(mul) * p.get_Item(axis) + off; };
    // Starting j at the last corner makes the closing edge the first one handled. The output order
    // depends on that, and the test compares it exactly.
    for (size_t i = 0, j = in.size() - 1; i < in.size(); j = i++)
    {
        const double dj = dist(in[j]), di = dist(in[i]);
        // A distance of zero counts as kept, so a corner exactly on the plane is kept as it
        // stands.
        if ((dj >= 0) != (di >= 0))
        {
            // One distance is negative and the other is not, so the divisor cannot be zero and s
            // lies between 0 and 1.
            const double s = dj / (dj - di);
            // The step is rounded and then added to the integer corner, which differs from
            // rounding the sum: from 1, a step of 0.5 rounds to 0 and gives 1, whereas 1.5 would
            // round to 2. The half-to-even choice relies on the default floating-point rounding
            // mode.
            out.push_back(Int3(in[j].x + int32_t(std::nearbyint((in[i].x - in[j].x) * s)),
                               in[j].y + int32_t(std::nearbyint((in[i].y - in[j].y) * s)),
                               in[j].z + int32_t(std::nearbyint((in[i].z - in[j].z) * s))));
        }
        // The crossing is added before the corner it leads to, which keeps the output in the order
        // of the outline.
        if (di >= 0)
            out.push_back(in[i]);
    }
    return out;
}

TEST_F(GeometryTest, ClipPolygonKeepsTheNonNegativeSide)
{
    auto clip = [](std::vector<Int3> in, int32_t mul, int32_t off, int32_t axis)
    {
        auto* vIn = System::ArrayOf<Int3>::New(static_cast<int32_t>(in.size()));
        std::copy(in.begin(), in.end(), vIn->Data());
        auto* vOut = System::ArrayOf<Int3>::New(VoxelHelpers::kMaxClipCorners + 1);
        const int32_t k = VoxelHelpers::ClipPolygon(vIn, vIn->get_Length(), vOut, mul, off, axis);
        // Only the first k entries belong to the result; the array is allocated longer than that.
        return std::vector<Int3>(vOut->Data(), vOut->Data() + k);
    };
    const std::vector<Int3> tri = {Int3(0, 0, 0), Int3(10, 0, 0), Int3(0, 0, 10)};
    // The plane x + 5 >= 0 cuts nothing off, so the corners must come back unchanged and in the
    // same order. With x - 20 >= 0 even the furthest corner, at x = 10, is dropped.
    EXPECT_EQ(tri, clip(tri, 1, 5, 0));
    EXPECT_TRUE(clip(tri, 1, -20, 0).empty());
    // Keeping x <= 5 removes one corner and adds two crossings: 3 - 1 + 2 = 4.
    EXPECT_EQ(4u, clip(tri, -1, 5, 0).size());
    // Steps of 0.5 and -1.5 in y round to the even neighbours 0 and -2.
    const std::vector<Int3> strip = {Int3(0, 0, 0), Int3(4, 1, 0), Int3(4, 3, 5), Int3(0, 0, 5)};
    // Keeps x >= 2. The edge from (0, 0, 0) to (4, 1, 0) is cut halfway, giving y = 0 + 0, and the
    // edge from (4, 3, 5) to (0, 0, 5) gives y = 3 - 2 = 1.
    const std::vector<Int3> kept = clip(strip, 1, -2, 0);
    EXPECT_EQ((std::vector<Int3>{Int3(2, 0, 0), Int3(4, 1, 0), Int3(4, 3, 5), Int3(2, 1, 5)}), kept);
    for (int round = 0; round < 500; ++round)
    {
        std::vector<Int3> poly;
        const int n = UniformInt(3, 7);
        for (int i = 0; i < n; ++i)
            poly.push_back(RandomInt3(1000));
        // A multiplier of zero is drawn as well. The distance is then the offset for every corner,
        // so the polygon is kept whole or dropped whole.
        const int32_t mul = UniformInt(-3, 3), off = UniformInt(-1500, 1500), axis = UniformInt(0, 2);
        const std::vector<Int3> got = clip(poly, mul, off, axis);
        ASSERT_EQ(ClipOracle(poly, mul, off, axis), got);
        // Rounding can move a crossing by up to half a unit along the axis, which takes its
        // distance to about -|mul| / 2. The bound therefore allows slightly negative values.
        for (const Int3& p : got)
            EXPECT_GE(double(mul) * p.get_Item(axis) + off, -double(std::abs(mul)));
    }
    auto* tooMany = System::ArrayOf<Int3>::New(30);
    EXPECT_EQ("System.ArgumentOutOfRangeException",
              ManagedRaiseOf([&] { VoxelHelpers::ClipPolygon(tooMany, 30, tooMany, 1, 0, 0); }).className);
}

TEST_F(GeometryTest, PathMathAndSplines)
{
    using Pathfinding::AstarSplines;
    using Pathfinding::PathMath;
    EXPECT_EQ("1023 bytes", PathMath::FormatBytes(1023)->ToUtf8());
    EXPECT_EQ("1.0 kb", PathMath::FormatBytes(1024)->ToUtf8());
    EXPECT_EQ("-2.0 kb", PathMath::FormatBytes(-2048)->ToUtf8());
    EXPECT_EQ("1.0 mb", PathMath::FormatBytes(1048576)->ToUtf8());
    // The magnitude of this value does not fit a signed 32-bit integer, so a plain negation would
    // overflow. The expected text is 2147483648 / 1073741824 = 2.0 with its sign kept.
    EXPECT_EQ("-2.0 gb", PathMath::FormatBytes(INT32_MIN)->ToUtf8());
    // The shift count wraps at 32, so bit 34 reads bit 2, and 5 has that bit set.
    EXPECT_EQ(1, PathMath::Bit(5, 34));
    EXPECT_EQ(0.25f, PathMath::MapTo(2, 6, 3));
    // Without clamping this would be (9 - 2) / (6 - 2) = 1.75.
    EXPECT_EQ(1.0f, PathMath::MapTo(2, 6, 9));
    // The input 3 is a quarter of the way from 2 to 6, so the result is 10 + 0.25 * 20 = 15.
    EXPECT_EQ(15.0f, PathMath::MapTo(2, 6, 10, 30, 3));
    const DazazEngine::Color white = PathMath::IntToColor(63, 1);
    EXPECT_EQ((DazazEngine::Color{1, 1, 1, 1}), white);
    // Only the low six bits choose the colour, so the colours repeat every 64 values.
    EXPECT_EQ(PathMath::IntToColor(0, 1), PathMath::IntToColor(64, 1));
    EXPECT_EQ((DazazEngine::Color{0.25f, 0.25f, 0.25f, 0.5f}), PathMath::IntToColor(0, 0.5f));
    const Vector3 p0{0, 0, 0}, p1{1, 2, 0}, p2{3, 2, 0}, p3{4, 0, 7};
    // Factors outside 0 to 1 are clamped, so the curve stops at its end points and does not run
    // on.
    EXPECT_EQ(p3, AstarSplines::CubicBezier(p0, p1, p2, p3, 1.5f));
    EXPECT_EQ(p0, AstarSplines::CubicBezier(p0, p1, p2, p3, -1));
    // The Catmull-Rom curve runs from the second point to the third; the outer two only shape it.
    EXPECT_EQ(p1, AstarSplines::CatmullRom(p0, p1, p2, p3, 0));
    EXPECT_EQ(p2, AstarSplines::CatmullRom(p0, p1, p2, p3, 1));
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // Older entry points forward; retired ones only raise.
    EXPECT_EQ(AstarSplines::CubicBezier(p0, p1, p2, p3, 0.3f), PathMath::CubicBezier(p0, p1, p2, p3, 0.3f));
    // Despite its name this returns the squared distance: the point is 3 away and the answer is 9.
    // The strict form below likewise gives 2 * 2 + 1 * 1 = 5.
    EXPECT_EQ(9.0f, PathMath::DistancePointSegment(Int3(0, 0, 0), Int3(10, 0, 0), Int3(4, 0, 3)));
    const Vector3 v0{0, 0, 0}, v1{4, 0, 0}, vp{6, 1, 0};
    EXPECT_EQ(VectorMath::ClosestPointOnSegment(v0, v1, vp), PathMath::NearestPointStrict(v0, v1, vp));
    EXPECT_EQ(5.0f, PathMath::DistancePointSegmentStrict(v0, v1, vp));
    EXPECT_EQ(VectorMath::ClosestPointOnLineFactor(Int3(0, 0, 0), Int3(0, 0, 2), Int3(7, 7, -3)),
              PathMath::NearestPointFactor(Int3(0, 0, 0), Int3(0, 0, 2), Int3(7, 7, -3)));
    const ManagedRaise retired = ManagedRaiseOf([] { PathMath::Clamp(1, 2, 3); });
    EXPECT_EQ("System.NotImplementedException", retired.className);
    // Two different retired members must raise with the same text, so the message cannot name the
    // member that was called.
    EXPECT_EQ(retired.message, ManagedRaiseOf([] { PathMath::RoundToInt(1.5); }).message);
    // The integer form returns the doubled area, 1000 * 1000, and not half of it.
    EXPECT_EQ(1000000, PolygonMath::TriangleArea(Int3(0, 0, 0), Int3(1000, 0, 0), Int3(0, 0, 1000)));
    // The doubled signed area stays a live member beside its replacement.
    EXPECT_EQ(VectorMath::SignedTriangleAreaTimes2XZ(Int3(0, 0, 0), Int3(1000, 0, 0), Int3(0, 0, 1000)),
              PolygonMath::TriangleArea2(Int3(0, 0, 0), Int3(1000, 0, 0), Int3(0, 0, 1000)));
    // These corners run clockwise, which gives a negative result: 0 * 0 - 2 * 1 = -2.
    EXPECT_EQ(-2.0f, PolygonMath::TriangleArea2(Vector3{0, 0, 0}, Vector3{0, 0, 1}, Vector3{2, 0, 0}));
    EXPECT_TRUE(PolygonMath::IsColinearXZ(Vector3{0, 0, 0}, Vector3{1, 0, 0}, Vector3{0, 0, 5e-8f}));
    EXPECT_EQ(4, PolygonMath::ConvexHull(Array({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}))->get_Length());
#pragma GCC diagnostic pop
}

TEST_F(GeometryTest, TheAssemblyListsItsClassesByName)
{
    // The lookup below searches only images that have been opened, so the assembly is opened
    // first. The next test opens it again because either may be run on its own.
    ASSERT_NE(nullptr, ro2ded::OpenAssembly("Pathfinding.dll"));
    for (const char* name : {"Int3", "Int2", "IntRect", "VectorMath", "PolygonMath", "VoxelHelpers", "PathMath",
                             "AstarSplines", "GraphDebugColors", "LockedPathStack", "TagMaskPair", "SectionProfiler",
                             "StopwatchProfile", "ScanProgress", "FieldMarkerAttribute"})
        EXPECT_NE(nullptr, ro2ded::FindClassInOpenedImages("Pathfinding", name)) << name;
}

TEST_F(GeometryTest, ClassRecordsCarryTheirConstructorsAndFields)
{
    ASSERT_NE(nullptr, ro2ded::OpenAssembly("Pathfinding.dll"));
    struct Case
    {
        const char* className;
        const char* member;
        int parameterCount; // -1: a field
    };
    // Two constructors of one class differ only in their parameter count, so the lookup has to use
    // the count as well as the name.
    const Case cases[] = {
        {"Int3", ".ctor", 3},
        {"Int3", ".ctor", 1},
        {"TagMaskPair", ".ctor", 0},
        {"TagMaskPair", ".ctor", 2},
        {"StopwatchProfile", "watch", -1},
        {"StopwatchProfile", "stopCount", -1},
    };
    for (const Case& c : cases)
    {
        const RuntimeClass* klass = ro2ded::FindClassInOpenedImages("Pathfinding", c.className);
        // A missing class ends the test here, since the member lookups below need a class record
        // to search.
        ASSERT_NE(nullptr, klass) << c.className;
        if (c.parameterCount < 0)
            EXPECT_NE(nullptr, ro2ded::FindField(klass, c.member)) << c.className << "." << c.member;
        else
            EXPECT_NE(nullptr, ro2ded::GetClassMethod(klass, c.member, c.parameterCount))
                << c.className << "." << c.member << "/" << c.parameterCount;
    }
}
} // namespace geometry_tests

namespace geometry_tests
{
// Arguments for a registered method: value parameters filled from a pattern
// of small numbers that varies with the parameter, the element and the seed
// (whole numbers for integer points, halves for float ones), five points for
// a point array, defaults for out parameters.
std::vector<Ro2DedObject*> PatternArguments(const ro2ded::MethodInfo* method, int seed)
{
    std::vector<Ro2DedObject*> args;
    for (int i = 0; i < method->parameterCount; ++i)
    {
        RuntimeClass* klass = method->parameters[i].type();
        // Gives whole numbers from -5 to 5. For parameter 1, element 2 and seed 1: 7 + 6 + 5 = 18,
        // 18 % 11 = 7, and 7 - 5 = 2, which becomes 1000 in an integer value or 1.0 in a float
        // one.
        const auto number = [&](int k) { return ((i * 7 + k * 3 + seed * 5) % 11) - 5; };
        if (!klass->IsValueType())
        {
            auto* points = System::ArrayOf<Vector3>::New(5);
            for (int k = 0; k < 5; ++k)
                points->At(k) = Vector3{0.5f * float(number(3 * k)), 0.0f, 0.5f * float(number(3 * k + 2))};
            // A parameter that is not a value type is assumed to be a point array. This check
            // reports any method that takes some other reference type, which would need a pattern
            // of its own.
            EXPECT_EQ(ro2ded::GetObjectClass(points), klass) << method->name << " parameter " << i;
            args.push_back(points);
            continue;
        }
        // The zeroed buffer is the default value. By-reference and bool parameters skip the fill
        // below, so they are boxed as zero and false.
        unsigned char bytes[64] = {};
        const bool integers =
            klass == ro2ded::ClassOf<int32_t>() || klass == ro2ded::ClassOf<Int3>() || klass == ro2ded::ClassOf<Int2>();
        // Fills the value one 4-byte word at a time; the limit of 16 words keeps the writes inside
        // the 64-byte buffer.
        if (!method->parameters[i].byRef && klass != ro2ded::ClassOf<bool>())
            for (uint32_t k = 0; k * 4 < klass->valueSize && k < 16; ++k)
            {
                if (integers)
                {
                    const int32_t v = 500 * number(int(k));
                    std::memcpy(bytes + 4 * k, &v, 4);
                }
                else
                {
                    const float v = 0.5f * float(number(int(k)));
                    std::memcpy(bytes + 4 * k, &v, 4);
                }
            }
        args.push_back(ro2ded::Box(klass, bytes));
    }
    return args;
}

// Two answers agree: the same boxed bytes, or point arrays of equal points.
void ExpectSameAnswer(Ro2DedObject* a, Ro2DedObject* b, const std::string& what)
{
    // Both answers must be null or neither. A failed ASSERT leaves only this helper, so the caller
    // carries on with its remaining comparisons.
    ASSERT_EQ(a == nullptr, b == nullptr) << what;
    if (a == nullptr)
        return;
    RuntimeClass* klass = ro2ded::GetObjectClass(a);
    ASSERT_EQ(klass, ro2ded::GetObjectClass(b)) << what;
    if (klass->IsValueType())
    {
        // Compares bits and not numbers, which is stricter than ==: 0 and -0 count as different,
        // while two NaNs with the same bits agree.
        EXPECT_EQ(0, std::memcmp(ro2ded::ValueData(a), ro2ded::ValueData(b), klass->valueSize)) << what;
        return;
    }
    // The cast is unchecked. Any answer that is not a value type must be a point array, so a
    // method returning some other object cannot be compared here.
    auto* x = static_cast<System::ArrayOf<Vector3>*>(a);
    auto* y = static_cast<System::ArrayOf<Vector3>*>(b);
    // Lengths are settled first, so that the loop never indexes past the end of y.
    ASSERT_EQ(x->get_Length(), y->get_Length()) << what;
    for (int32_t i = 0; i < x->get_Length(); ++i)
        EXPECT_EQ(x->At(i), y->At(i)) << what << " point " << i;
}

// Finds the overload of `name` in `klass` whose parameters match those of `like` in class and in
// being by reference. Return types are not compared, and null is returned when nothing matches.
const ro2ded::MethodInfo* SameSignature(RuntimeClass* klass, const char* name, const ro2ded::MethodInfo* like)
{
    for (const ro2ded::MethodInfo* m : klass->methods)
    {
        if (std::strcmp(m->name, name) != 0 || m->parameterCount != like->parameterCount)
            continue;
        bool same = true;
        for (int i = 0; i < m->parameterCount && same; ++i)
            same = m->parameters[i].type() == like->parameters[i].type() &&
                   m->parameters[i].byRef == like->parameters[i].byRef;
        if (same)
            return m;
    }
    return nullptr;
}

// Each registered member of `from` named in `targets` answers as its target
// (a class and a member name) of the same parameters does, for the same
// arguments, out arguments too; returns how many members were compared.
int ExpectForwardersAnswerAsTheirTargets(RuntimeClass* from,
                                         const std::map<std::string, std::pair<RuntimeClass*, std::string>>& targets)
{
    int checked = 0;
    // Overloads are separate entries here, so one name in `targets` can account for several
    // comparisons.
    for (const ro2ded::MethodInfo* old : from->methods)
    {
        const auto target = targets.find(old->name);
        if (target == targets.end())
            continue;
        const ro2ded::MethodInfo* replacement = SameSignature(target->second.first, target->second.second.c_str(), old);
        EXPECT_NE(nullptr, replacement) << old->name << " with " << int(old->parameterCount) << " parameters";
        // A member without a counterpart is not counted either, so the caller's expected total
        // fails along with this check. A fatal assertion cannot be used here because the function
        // returns a value.
        if (replacement == nullptr)
            continue;
        for (int seed = 0; seed < 4; ++seed)
        {
            std::vector<Ro2DedObject*> oldArgs = PatternArguments(old, seed);
            // Each call gets its own argument objects, because out values are written back into
            // them and are compared afterwards.
            std::vector<Ro2DedObject*> newArgs = PatternArguments(replacement, seed);
            Ro2DedObject* oldRaised = nullptr;
            Ro2DedObject* newRaised = nullptr;
            // The null instance means that both members are called as static. An exception does
            // not propagate; it comes back through the last argument.
            Ro2DedObject* oldAnswer = ro2ded::RuntimeInvoke(old, nullptr, oldArgs.data(), &oldRaised);
            Ro2DedObject* newAnswer = ro2ded::RuntimeInvoke(replacement, nullptr, newArgs.data(), &newRaised);
            const std::string what = std::string(old->name) + " seed " + std::to_string(seed);
            EXPECT_EQ(nullptr, oldRaised) << what;
            EXPECT_EQ(nullptr, newRaised) << what;
            ExpectSameAnswer(oldAnswer, newAnswer, what);
            for (size_t i = 0; i < oldArgs.size(); ++i)
                if (old->parameters[i].byRef)
                    ExpectSameAnswer(oldArgs[i], newArgs[i], what + " out " + std::to_string(i));
        }
        ++checked;
    }
    return checked;
}

// Scripts reach the retired polygon entry points by their old names: each
// answers as its replacement does.
TEST_F(GeometryTest, RetiredPolygonEntryPointsAnswerAsTheirReplacements)
{
    RuntimeClass* polygon = ro2ded::ClassOf<PolygonMath>();
    RuntimeClass* vector = ro2ded::ClassOf<VectorMath>();
    std::map<std::string, std::pair<RuntimeClass*, std::string>> targets = {
        {"TriangleArea", {polygon, "TriangleArea2"}},
        {"ContainsPoint", {polygon, "ContainsPointXZ"}},
        {"ConvexHull", {polygon, "ConvexHullXZ"}}};
    for (const char* same : {"RightXZ",
                             "RightOrColinearXZ",
                             "RightOrColinear",
                             "IsClockwiseMarginXZ",
                             "IsClockwiseXZ",
                             "IsClockwiseOrColinearXZ",
                             "IsClockwiseOrColinear",
                             "IsColinearXZ",
                             "IsColinearAlmostXZ",
                             "SegmentsIntersect",
                             "SegmentsIntersectXZ",
                             "LineDirIntersectionPointXZ",
                             "RaySegmentIntersectXZ",
                             "LineIntersectionFactorXZ",
                             "LineRayIntersectionFactorXZ",
                             "LineIntersectionPointXZ",
                             "LineIntersectionPoint",
                             "SegmentIntersectionPointXZ",
                             "SegmentIntersectsBounds",
                             "SqrDistanceSegmentSegment"})
        targets[same] = {vector, same};
    // Counts overloads, which is why it exceeds the 23 names in the map. A forwarder that loses
    // its registration or its match lowers the number, so adding or removing an overload means
    // updating it.
    EXPECT_EQ(37, ExpectForwardersAnswerAsTheirTargets(polygon, targets)) << "every retired form is registered";
}

// The path helpers' older members and the older spline name forward to the
// geometry routines that replaced them.
TEST_F(GeometryTest, OlderPathMathMembersAnswerAsTheirReplacements)
{
    RuntimeClass* vector = ro2ded::ClassOf<VectorMath>();
    RuntimeClass* splines = ro2ded::ClassOf<Pathfinding::AstarSplines>();
    EXPECT_EQ(11, ExpectForwardersAnswerAsTheirTargets(
                      ro2ded::ClassOf<Pathfinding::PathMath>(),
                      {{"NearestPoint", {vector, "ClosestPointOnLine"}},
                       {"NearestPointFactor", {vector, "ClosestPointOnLineFactor"}},
                       {"NearestPointStrict", {vector, "ClosestPointOnSegment"}},
                       {"NearestPointStrictXZ", {vector, "ClosestPointOnSegmentXZ"}},
                       {"DistancePointSegment", {vector, "SqrDistancePointSegmentApproximate"}},
                       {"DistancePointSegmentStrict", {vector, "SqrDistancePointSegment"}},
                       {"CubicBezier", {splines, "CubicBezier"}},
                       {"SqrMagnitudeXZ", {vector, "SqrDistanceXZ"}}}));
    // Source and target are the same class here; only the member name differs.
    EXPECT_EQ(1, ExpectForwardersAnswerAsTheirTargets(splines, {{"CatmullRomOLD", {splines, "CatmullRom"}}}));
}

// The retired numeric members of the path helpers raise the one
// not-implemented error through their registration, whatever the arguments.
TEST_F(GeometryTest, RetiredPathMathMembersRaiseThroughTheirRegistration)
{
    const std::set<std::string> retired = {"Hermite",    "MapToRange", "ComputeVertexHash",
                                           "Sinerp",     "Coserp",     "Berp",
                                           "SmoothStep", "Bounce",     "Abs",
                                           "Min",        "Max",        "Sign",
                                           "Clamp",      "Clamp01",    "Lerp",
                                           "RoundToInt"};
    int raised = 0;
    for (const ro2ded::MethodInfo* method : ro2ded::ClassOf<Pathfinding::PathMath>()->methods)
    {
        if (retired.count(method->name) == 0)
            continue;
        std::vector<Ro2DedObject*> args = PatternArguments(method, 1);
        Ro2DedObject* exception = nullptr;
        ro2ded::RuntimeInvoke(method, nullptr, args.data(), &exception);
        ASSERT_NE(nullptr, exception) << method->name;
        // The class record holds the bare name, without the `System.` prefix seen in the names
        // from ManagedRaiseOf.
        EXPECT_STREQ("NotImplementedException", ro2ded::GetObjectClass(exception)->name) << method->name;
        ++raised;
    }
    // The 16 names cover 26 registered overloads. Without the count, the loop would also pass if
    // none of them were registered any more.
    EXPECT_EQ(26, raised);
}
} // namespace geometry_tests
