/*
 * Tests the vertex strips built for lines: how many vertices a line needs, and where they land
 * with which texture coordinates and colours. Build sizes a buffer with CalculateLineVertexCount,
 * lets BuildLineGeometry fill it and checks that nothing was written beyond it. Vertices come in
 * pairs, one on either side of the line, so point i of a line without caps or corner fans owns
 * entries 2i and 2i + 1. Caps and fans shift that indexing, so the tests that use them work with
 * explicit ranges.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Renderers/LineGeometry.h"
#include "Runtime/Renderers/LineParameters.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "tests/support/FailingLabel.h"

namespace line_geometry_tests
{
// The strip of points under the given settings; identity matrices put the
// working space (the camera's) at world space.
std::vector<LineVertex> Build(const LineParameters& parameters, const std::vector<Vector3f>& points, bool loop)
{
    // A loop passes one more than the array holds, 5 for a square of 4 points, and the builder has
    // to take the closing point from the start again. The count function gets the plain size and
    // the loop flag instead.
    const int count = int(points.size()) + (loop ? 1 : 0);
    const int vertices =
        CalculateLineVertexCount(int(points.size()), loop, parameters.numCornerVertices, parameters.numCapVertices);
    // One guard vertex past the end catches an overrun.
    std::vector<LineVertex> out(size_t(vertices) + 1);
    // When the count is 0 the vector is this guard alone, so a builder that writes anything at all
    // overwrites it.
    out.back().x = 12345.0f;
    BuildLineGeometry(out.data(), parameters, Matrix4x4f::identity, Matrix4x4f::identity, points.data(), count, loop);
    EXPECT_EQ(12345.0f, out.back().x) << "wrote past the counted vertices";
    out.pop_back();
    return out;
}

float Distance(const LineVertex& a, const LineVertex& b)
{
    return Magnitude(Vector3f(a.x - b.x, a.y - b.y, a.z - b.z));
}

float DistanceTo(const LineVertex& a, const Vector3f& p)
{
    return Magnitude(Vector3f(a.x - p.x, a.y - p.y, a.z - p.z));
}

TEST(LineGeometry, VertexCountFollowsPointsCornersCapsAndLoop)
{
    // The expected counts are 2 per point, with a loop's first point counted twice, plus 2 *
    // corners per joint and 2 * (caps + 2) per open end. Five open points with one corner and one
    // cap vertex give 10 + 3 * 2 + 2 * 6 = 28. A loop has no ends, so caps add nothing, but all
    // its points are joints: 10 + 4 * 4 = 26 for a square with two corner vertices. A negative
    // corner count is taken as 0.
    struct Case
    {
        int points;
        bool loop;
        int corners;
        int caps;
        int expected;
    };
    // The last three are script-set counts whose strip would not fit 32-bit
    // offsets: no geometry.
    const Case cases[] = {
        {2, false, 0, 0, 4},          {2, false, 0, 3, 24}, {3, false, 4, 0, 14},      {4, true, 0, 0, 10},
        {4, true, 2, 0, 26},          {4, true, 0, 5, 10},  {1, false, 0, 3, 0},       {0, true, 0, 0, 0},
        {3, false, -2, 0, 6},         {5, false, 1, 1, 28}, {4, false, 1 << 30, 0, 0}, {3, true, 0x7FFFFFFF, 0, 0},
        {2, false, 0, 0x7FFFFFFF, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, CalculateLineVertexCount(c.points, c.loop, c.corners, c.caps))
            << c.points << " points, loop " << c.loop << ", corners " << c.corners << ", caps " << c.caps;
        // The builder writes exactly that many (the guard checks the end).
        if (c.points >= 2 && c.corners >= 0)
        {
            // The oversized counts get here too: their calculated size is 0, so the builder must
            // return without writing a vertex.
            LineParameters parameters(kMemRenderer);
            parameters.numCornerVertices = c.corners;
            parameters.numCapVertices = c.caps;
            std::vector<Vector3f> points;
            for (int i = 0; i < c.points; ++i)
                points.push_back(Vector3f(float(i % 2), float(i / 2), -5.0f));
            Build(parameters, points, c.loop);
        }
    }
}

// This line leaves the camera's own position straight along z, so the view gives no sideways
// direction to offset along. The test leaves that direction open and checks width, midpoint,
// texture coordinates and colour.
TEST(LineGeometry, TwoPointsMakeTwoPairsOneWidthApartStretchedOnce)
{
    LineParameters parameters(kMemRenderer);
    const std::vector<LineVertex> strip = Build(parameters, {Vector3f(0, 0, 0), Vector3f(0, 0, 1)}, false);
    ASSERT_EQ(4u, strip.size());
    EXPECT_NEAR(1.0f, Distance(strip[0], strip[1]), 1e-5f);
    EXPECT_NEAR(1.0f, Distance(strip[2], strip[3]), 1e-5f);
    const float uv[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(uv[i][0], strip[size_t(i)].u) << i;
        EXPECT_FLOAT_EQ(uv[i][1], strip[size_t(i)].v) << i;
        EXPECT_EQ(255, strip[size_t(i)].color.r);
        EXPECT_EQ(255, strip[size_t(i)].color.a);
    }
    // Each pair straddles its point.
    EXPECT_NEAR(0.0f, strip[0].z + strip[1].z, 1e-6f);
    EXPECT_NEAR(2.0f, strip[2].z + strip[3].z, 1e-6f);
}

TEST(LineGeometry, ViewFacingStripOffsetsAcrossTheLineOnScreen)
{
    // A horizontal line in front of the camera gets vertical offsets.
    LineParameters parameters(kMemRenderer);
    parameters.widthMultiplier = 2.0f;
    const std::vector<LineVertex> strip = Build(parameters, {Vector3f(0, 0, -5), Vector3f(3, 0, -5)}, false);
    ASSERT_EQ(4u, strip.size());
    // Width 2 means offsets of 1 to either side. The order counts as well: for a line running to
    // the right, the lower vertex of a pair comes first.
    const float expected[4][3] = {{0, -1, -5}, {0, 1, -5}, {3, -1, -5}, {3, 1, -5}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(expected[i][0], strip[size_t(i)].x, 1e-5f) << i;
        EXPECT_NEAR(expected[i][1], strip[size_t(i)].y, 1e-5f) << i;
        EXPECT_NEAR(expected[i][2], strip[size_t(i)].z, 1e-5f) << i;
    }
}

TEST(LineGeometry, LoopedSquareClosesWithTheFirstPointAndSpreadsUPerPoint)
{
    LineParameters parameters(kMemRenderer);
    parameters.textureMode = kLineTextureDistributePerSegment;
    const std::vector<Vector3f> square = {Vector3f(0, 0, -5), Vector3f(1, 0, -5), Vector3f(1, 1, -5),
                                          Vector3f(0, 1, -5)};
    const std::vector<LineVertex> strip = Build(parameters, square, true);
    ASSERT_EQ(10u, strip.size());
    // In a loop this mode gives the five pairs u = 1/6 to 5/6, so the closing pair differs from
    // the first in u although their positions coincide. An open line runs from 0 to 1 instead.
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_FLOAT_EQ(float(i + 1) / 6.0f, strip[size_t(2 * i)].u) << i;
        EXPECT_FLOAT_EQ(float(i + 1) / 6.0f, strip[size_t(2 * i + 1)].u) << i;
    }
    for (int k = 0; k < 2; ++k)
    {
        EXPECT_FLOAT_EQ(strip[size_t(k)].x, strip[size_t(8 + k)].x);
        EXPECT_FLOAT_EQ(strip[size_t(k)].y, strip[size_t(8 + k)].y);
    }
    // Every corner of a square is a right angle: miters of sqrt(2) half widths.
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(std::sqrt(2.0f) * 0.5f, DistanceTo(strip[size_t(2 * i)], square[size_t(i % 4)]), 1e-4f) << i;
}

TEST(LineGeometry, JointMitersReachOutAsFarAsTheTurnNeedsUpToFourHalfWidths)
{
    struct Case
    {
        const char* name;
        Vector3f third;
        float expectedReach; // in half widths
    };
    // A miter reaches 1 / cos(half the turn) half widths: 1 for no turn, sqrt(2) for 90 degrees.
    // The very sharp case turns by about 177 degrees, which would give roughly 44, so the limit of
    // 4 applies and the vertex lies 0.4 from its point. In an exact reversal the two directions
    // cancel out and leave no miter direction, so the plain half width is used.
    const Case cases[] = {
        {"straight", Vector3f(2, 0, -5), 1.0f},
        {"right angle", Vector3f(1, 1, -5), std::sqrt(2.0f)},
        {"very sharp", Vector3f(-10, 0.5f, -5), 4.0f},
        {"folds back", Vector3f(0, 0, -5), 1.0f},
    };
    for (const Case& c : cases)
    {
        LineParameters parameters(kMemRenderer);
        parameters.widthMultiplier = 0.2f; // half width 0.1
        const std::vector<Vector3f> points = {Vector3f(0, 0, -5), Vector3f(1, 0, -5), c.third};
        const std::vector<LineVertex> strip = Build(parameters, points, false);
        ASSERT_EQ(6u, strip.size());
        EXPECT_NEAR(c.expectedReach * 0.1f, DistanceTo(strip[2], points[1]), 1e-4f) << c.name;
        EXPECT_NEAR(c.expectedReach * 0.1f, DistanceTo(strip[3], points[1]), 1e-4f) << c.name;
    }
}

TEST(LineGeometry, TextureModesGiveDistanceOrSegmentIndex)
{
    // Unequal segment lengths, 2 and 3, tell the modes apart at the middle point: 2 / 5 = 0.4 when
    // stretched, but 1 / 2 when distributed by index. With equal lengths these two would agree.
    const std::vector<Vector3f> points = {Vector3f(0, 0, -5), Vector3f(2, 0, -5), Vector3f(2, 3, -5)};
    struct Case
    {
        int mode;
        float u[3];
    };
    const Case cases[] = {
        {kLineTextureStretch, {0.0f, 0.4f, 1.0f}},
        {kLineTextureTile, {0.0f, 2.0f, 5.0f}},
        {kLineTextureDistributePerSegment, {0.0f, 0.5f, 1.0f}},
        {kLineTextureRepeatPerSegment, {0.0f, 1.0f, 2.0f}},
    };
    for (const Case& c : cases)
    {
        LineParameters parameters(kMemRenderer);
        parameters.textureMode = c.mode;
        const std::vector<LineVertex> strip = Build(parameters, points, false);
        ASSERT_EQ(6u, strip.size());
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(c.u[i], strip[size_t(2 * i)].u, 1e-5f) << "mode " << c.mode << " point " << i;
    }
}

TEST(LineGeometry, ColourAndWidthFollowTheGradientAndCurveAlongTheLine)
{
    LineParameters parameters(kMemRenderer);
    const Gradient::ColorKey colors[2] = {{ColorRGBA(1, 1, 1, 1), 0.0f}, {ColorRGBA(1, 0, 0, 1), 1.0f}};
    const Gradient::AlphaKey alphas[2] = {{1.0f, 0.0f}, {1.0f, 1.0f}};
    parameters.colorGradient.SetKeys(colors, 2, alphas, 2);
    const Keyframe keys[2] = {Keyframe(0.0f, 1.0f, -1.0f, -1.0f), Keyframe(1.0f, 0.0f, -1.0f, -1.0f)};
    parameters.widthCurve.Assign(keys, keys + 2);
    const std::vector<LineVertex> strip =
        Build(parameters, {Vector3f(0, 0, -5), Vector3f(1, 0, -5), Vector3f(2, 0, -5)}, false);
    ASSERT_EQ(6u, strip.size());
    // Green fades from 1 to 0, and 0.5 * 255 = 127.5 rounds to 128 at the middle point. The width
    // ends at 0, so the last two vertices coincide.
    const int green[3] = {255, 128, 0};
    const float width[3] = {1.0f, 0.5f, 0.0f};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(255, strip[size_t(2 * i)].color.r) << i;
        EXPECT_EQ(green[i], strip[size_t(2 * i)].color.g) << i;
        EXPECT_NEAR(width[i], Distance(strip[size_t(2 * i)], strip[size_t(2 * i + 1)]), 1e-4f) << i;
    }
}

TEST(LineGeometry, PointColoursAreTheGradientEvaluatedAtEachPoint)
{
    struct Case
    {
        const char* name;
        std::vector<Gradient::ColorKey> colors;
        std::vector<Gradient::AlphaKey> alphas;
        int mode;
    };
    // The gradients exercise different key lookups: points before the first and after the last
    // key, two colour keys with no time between them to interpolate over, a middle key, and mode
    // 1, which does not blend between keys.
    const Case cases[] = {
        {"two keys", {{ColorRGBA(1, 0.2f, 0, 1), 0.0f}, {ColorRGBA(0, 0.9f, 1, 1), 1.0f}}, {{1, 0}, {0.25f, 1}}, 0},
        {"two inner keys", {{ColorRGBA(1, 1, 1, 1), 0.3f}, {ColorRGBA(0, 0, 0, 1), 0.6f}}, {{0, 0.2f}, {1, 0.9f}}, 0},
        {"two keys at one time", {{ColorRGBA(1, 0, 0, 1), 0.5f}, {ColorRGBA(0, 1, 0, 1), 0.5f}}, {{1, 0}, {1, 1}}, 0},
        {"three keys",
         {{ColorRGBA(1, 0, 0, 1), 0.0f}, {ColorRGBA(0, 1, 0, 1), 0.4f}, {ColorRGBA(0, 0, 1, 1), 1.0f}},
         {{1, 0}, {0, 1}},
         0},
        {"two keys fixed", {{ColorRGBA(1, 0, 0, 1), 0.0f}, {ColorRGBA(0, 1, 0, 1), 1.0f}}, {{1, 0}, {0.5f, 1}}, 1},
    };
    std::vector<Vector3f> points;
    for (int i = 0; i < 11; ++i)
        points.push_back(Vector3f(float(i), 0, -5));
    for (const Case& c : cases)
    {
        LineParameters parameters(kMemRenderer);
        // In this mode point i sits at i / 10 along the gradient by its index, the same division
        // the expected colour uses, so no summed lengths can upset the exact comparison.
        parameters.textureMode = kLineTextureDistributePerSegment;
        parameters.colorGradient.SetKeys(c.colors.data(), int(c.colors.size()), c.alphas.data(), int(c.alphas.size()));
        parameters.colorGradient.mode = c.mode;
        const std::vector<LineVertex> strip = Build(parameters, points, false);
        ASSERT_EQ(22u, strip.size());
        for (int i = 0; i < 11; ++i)
        {
            const GradientColor32 expected = Gradient::EvaluateColor32(parameters.colorGradient, float(i) / 10.0f);
            const GradientColor32 got = strip[size_t(2 * i)].color;
            EXPECT_TRUE(expected.r == got.r && expected.g == got.g && expected.b == got.b && expected.a == got.a)
                << c.name << " point " << i;
        }
    }
}

TEST(LineGeometry, CapsAndCornerFansStayWithinTheHalfWidthRing)
{
    LineParameters parameters(kMemRenderer);
    parameters.numCapVertices = 3;
    const std::vector<Vector3f> two = {Vector3f(0, 0, -5), Vector3f(1, 0, -5)};
    const std::vector<LineVertex> capped = Build(parameters, two, false);
    // The start cap takes entries 0 to 9, which is 2 * (3 + 2), the two points' own pairs take 10
    // to 13, and the end cap takes 14 to 23.
    ASSERT_EQ(24u, capped.size());
    // Each cap vertex is the centre or on the half-disc around its end.
    for (size_t i = 0; i < 10; ++i)
    {
        const float r = DistanceTo(capped[i], two[0]);
        EXPECT_TRUE(std::fabs(r) < 1e-5f || std::fabs(r - 0.5f) < 1e-5f) << i << ": " << r;
    }
    for (size_t i = 14; i < 24; ++i)
    {
        const float r = DistanceTo(capped[i], two[1]);
        EXPECT_TRUE(std::fabs(r) < 1e-5f || std::fabs(r - 0.5f) < 1e-5f) << i << ": " << r;
    }
    // The start cap's disc lies behind the start, the end cap's past the end.
    for (size_t i = 0; i < 10; ++i)
        EXPECT_LE(capped[i].x, 1e-5f) << i;
    for (size_t i = 14; i < 24; ++i)
        EXPECT_GE(capped[i].x, 1.0f - 1e-5f) << i;

    LineParameters fan(kMemRenderer);
    fan.numCornerVertices = 4;
    const std::vector<Vector3f> bent = {Vector3f(0, 0, -5), Vector3f(1, 0, -5), Vector3f(1, 1, -5)};
    const std::vector<LineVertex> fanned = Build(fan, bent, false);
    ASSERT_EQ(14u, fanned.size());
    // Entries 2 to 11 are the bend, 2 * (4 + 1) of them. Their limit is the reach of a right-angle
    // miter, about 0.707, not the half width of 0.5.
    for (size_t i = 2; i < 12; ++i)
        EXPECT_LE(DistanceTo(fanned[i], bent[1]), std::sqrt(2.0f) * 0.5f + 1e-4f) << i;
}
// A long line lays its strip out in a temporary block; when that cannot be
// had the strip collapses to a point (nothing drawn) instead of keeping what
// the vertex chunk held or writing through a null workspace.
TEST(LineGeometry, ALongLineWhoseWorkspaceCannotBeHadCollapsesToAPoint)
{
    EnsureMemorySystemStarted();
    LineParameters parameters(kMemRenderer);
    parameters.numCornerVertices = 2;
    parameters.numCapVertices = 2;
    std::vector<Vector3f> points;
    for (int i = 0; i < 200; ++i)
        points.push_back(Vector3f(float(i), float(i % 3), 0.0f));
    const int vertices = CalculateLineVertexCount(int(points.size()), false, 2, 2);
    std::vector<LineVertex> out(size_t(vertices) + 1);
    // The 7s stand in for old chunk contents: a builder that gave up without writing would leave
    // them in place and fail the check for zeros. Build could not show this, since it makes its
    // own buffer.
    for (LineVertex& v : out)
        v.x = v.y = v.z = 7.0f;
    {
        ScopedFailingLabel failing(kMemTempAlloc);
        BuildLineGeometry(out.data(), parameters, Matrix4x4f::identity, Matrix4x4f::identity, points.data(),
                          int(points.size()), false);
    }
    for (int i = 0; i < vertices; ++i)
        ASSERT_TRUE(out[i].x == 0.0f && out[i].y == 0.0f && out[i].z == 0.0f) << "vertex " << i;
    EXPECT_EQ(7.0f, out.back().x) << "wrote past the counted vertices";
    // With memory the same line is laid out.
    const std::vector<LineVertex> built = Build(parameters, points, false);
    // Entry 604 of the 1208 belongs to a point near x = 100, so a collapsed strip cannot pass
    // here.
    EXPECT_NE(0.0f, built[size_t(vertices) / 2].x);
}
} // namespace line_geometry_tests
