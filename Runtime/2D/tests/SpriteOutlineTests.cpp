/*
 * Draws small alpha images as text, runs them through SpriteOutlineGenerator and checks the
 * outlines by count, sign, winding, area and point positions, then does the same for the triangle
 * meshes that TessellateOutlines builds from outlines. Image turns rows of characters into pixels,
 * Generate passes them on in the mode used by most tests here, and SignedArea and TriangleArea
 * reduce the results to numbers that can be worked out by hand. A generator is reused between
 * calls, and its results are those of the latest call. The last test calls the generator directly
 * with another mode and compares reduced outlines with the unreduced one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/2D/SpriteOutline.h"
#include "tests/support/LogCapture.h"

namespace sprite_outline_tests
{
// An RGBA image whose opaque pixels are drawn as '#' rows, first row = y 0.
struct AlphaImage
{
    // Four bytes per pixel, rows stored one after another without padding, so pixels.size() is
    // width * height * 4.
    int width = 0, height = 0;
    std::vector<UInt8> pixels;
};

// Takes the width from the first row, so there must be at least one row and the others must be no
// shorter than it.
AlphaImage Image(const std::vector<std::string>& rows)
{
    AlphaImage image;
    image.height = static_cast<int>(rows.size());
    image.width = static_cast<int>(rows[0].size());
    image.pixels.assign(static_cast<size_t>(image.width * image.height) * 4, 0);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            // Pixel (1, 2) of an 8-wide image starts at byte (2 * 8 + 1) * 4 = 68.
            UInt8* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
            // Opaque and transparent pixels share one colour, so an outline can only come from the
            // alpha byte.
            p[0] = p[1] = p[2] = 200;
            p[3] = rows[y][x] == '#' ? 255 : 0;
        }
    return image;
}

// Shoelace sum over the closed polygon: positive for counter-clockwise points with y up, negative
// for clockwise ones. The square (0, 0), (2, 0), (2, 2), (0, 2) gives 0 + 2 + 2 + 0 = 4, and the
// same points reversed give -4.
double SignedArea(const dynamic_array<OutlinePoint>& points)
{
    double area = 0.0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const Vector2f& a = points[i].pos;
        // The modulo joins the last point back to the first; without it the closing edge would be
        // missing from the sum.
        const Vector2f& b = points[(i + 1) % points.size()].pos;
        area += 0.5 * (static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x);
    }
    return area;
}

// Adds up absolute triangle areas, so winding does not matter, but triangles that overlap are
// counted twice. A mesh that covers a region twice therefore fails an area check just as one with
// gaps does.
double TriangleArea(const dynamic_array<Vector2f>& vertices, const dynamic_array<UInt16>& indices)
{
    double area = 0.0;
    // Written as i + 2 < size rather than i < size - 2, because the unsigned subtraction would
    // wrap around on an empty index list.
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
    {
        const Vector2f &a = vertices[indices[i]], &b = vertices[indices[i + 1]], &c = vertices[indices[i + 2]];
        area += 0.5 * std::fabs((static_cast<double>(b.x) - a.x) * (c.y - a.y) -
                                (static_cast<double>(b.y) - a.y) * (c.x - a.x));
    }
    return area;
}

// Lists the corners counter-clockwise, the winding of an outer outline. A test that needs a hole
// reverses the points.
SpriteOutline SquareOutline(float x0, float y0, float size)
{
    SpriteOutline outline;
    const Vector2f corners[] = {{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}};
    for (const Vector2f& c : corners)
    {
        // Zeroes the fields of the point that are not set here, so nothing uninitialised reaches
        // the tessellator.
        OutlinePoint p = {};
        p.pos = c;
        outline.points.push_back(p);
    }
    return outline;
}

// Fixes the arguments that most tests share: mode 1 after the extrusion and 1.0 at the end. Tests
// that need other values there call the generator itself.
void Generate(SpriteOutlineGenerator& generator, const AlphaImage& image, bool holes, int extrude, float reduction)
{
    generator.Generate(image.pixels.data(), image.width, image.height, 0, holes, extrude, 1, reduction, 1.0f);
}

TEST(SpriteOutline, SinglePixelGrowsByTheExtrusionAndTinyContoursAreDropped)
{
    SpriteOutlineGenerator generator;
    Generate(generator, Image({"#"}), true, 0, 0.0f);
    EXPECT_EQ(0, generator.GetOutlineCount()) << "a contour of area 1 is discarded";
    Rectf bounds;
    EXPECT_FALSE(generator.GetBoundsRect(bounds));

    // The pixel covers 2 to 3 on both axes. Grown by one on every side it covers 1 to 4, which is
    // the area 3 * 3 = 9 expected below.
    Generate(generator, Image({".....", ".....", "..#..", ".....", "....."}), true, 1, 0.0f);
    ASSERT_EQ(1, generator.GetOutlineCount());
    const SpriteOutline& outline = generator.GetOutlines()[0];
    EXPECT_EQ(SpriteOutline::kOuter, outline.sign);
    EXPECT_FLOAT_EQ(9.0f, outline.area);
    ASSERT_TRUE(generator.GetBoundsRect(bounds));
    EXPECT_GT(SignedArea(outline.points), 0.0) << "outer outlines run counter-clockwise";
}

TEST(SpriteOutline, RingGivesAnOuterOutlineAndAnOppositeHole)
{
    const AlphaImage ring = Image({"##########", "##########", "##......##", "##......##", "##......##", "##......##",
                                   "##......##", "##......##", "##########", "##########"});
    SpriteOutlineGenerator generator;
    Generate(generator, ring, true, 0, 0.0f);
    ASSERT_EQ(2, generator.GetOutlineCount());
    // The outer outline comes before its hole in the list, and the signs below are checked in that
    // order.
    const SpriteOutline& outer = generator.GetOutlines()[0];
    const SpriteOutline& hole = generator.GetOutlines()[1];
    EXPECT_EQ(SpriteOutline::kOuter, outer.sign);
    EXPECT_EQ(SpriteOutline::kHole, hole.sign);
    EXPECT_GT(SignedArea(outer.points), 0.0);
    EXPECT_LT(SignedArea(hole.points), 0.0);

    Generate(generator, ring, false, 0, 0.0f);
    ASSERT_EQ(1, generator.GetOutlineCount());
    EXPECT_EQ(SpriteOutline::kOuter, generator.GetOutlines()[0].sign);

    // Automatic detail drops holes smaller than a quarter of the image.
    Generate(generator, ring, true, 0, -1.0f);
    // A quarter of this 10 x 10 image is 25. The transparent block is 6 x 6 = 36 pixels, so the
    // hole is dropped on the smaller area of its traced outline, not on the pixel count.
    EXPECT_EQ(1, generator.GetOutlineCount());
}

TEST(SpriteOutline, OutputsAreWholeNumbersInsideTheImage)
{
    // The fourth row touches both side edges, so an extrusion of 1 would reach x = -1 and x = 9 if
    // the points were not held inside the image.
    const AlphaImage blob =
        Image({"........", "..####..", ".######.", "########", ".#######", "..#####.", "...##...", "........"});
    const float reductions[] = {0.0f, 0.5f, 1.0f, -1.0f};
    for (float reduction : reductions)
    {
        SCOPED_TRACE(reduction);
        SpriteOutlineGenerator generator;
        Generate(generator, blob, true, 1, reduction);
        ASSERT_GE(generator.GetOutlineCount(), 1);
        for (int i = 0; i < generator.GetOutlineCount(); ++i)
        {
            SpriteOutline outline = generator.GetOutline(i);
            EXPECT_GE(outline.points.size(), 3u);
            for (const OutlinePoint& p : outline.points)
            {
                EXPECT_EQ(std::floor(p.pos.x), p.pos.x);
                EXPECT_EQ(std::floor(p.pos.y), p.pos.y);
                // Points are pixel corners, not pixel centres, so x == width and y == height are
                // valid positions on the far edges.
                EXPECT_TRUE(p.pos.x >= 0 && p.pos.x <= blob.width && p.pos.y >= 0 && p.pos.y <= blob.height);
            }
        }
    }
}

TEST(SpriteOutline, FourPointOutlineIsNeverReduced)
{
    const AlphaImage block = Image({"......", ".####.", ".####.", ".####.", ".####.", "......"});
    SpriteOutlineGenerator generator;
    Generate(generator, block, true, 0, 1.0f);
    ASSERT_EQ(1, generator.GetOutlineCount());
    SpriteOutline outline = generator.GetOutline(0);
    ASSERT_EQ(4u, outline.points.size());
    // The 4 x 4 block gives 16, its four 4 x 1 side strips another 16 and the four corner pixels
    // 4. Together they fill the whole 6 x 6 image.
    EXPECT_NEAR(16.0 + 16.0 + 4.0, SignedArea(outline.points), 1e-4) << "pushed out by one pixel, clipped to the image";
}

TEST(SpriteOutline, ReductionKeepsAtLeastFourPoints)
{
    std::vector<std::string> rows(24, std::string(24, '.'));
    for (int y = 2; y < 22; ++y)
        for (int x = 2; x < 22; ++x)
            if ((x - 12) * (x - 12) + (y - 12) * (y - 12) < 90)
                rows[y][x] = '#';
    // Two generators, because a second Generate call on the same one would replace the outlines it
    // is to be compared with.
    SpriteOutlineGenerator full, reduced;
    Generate(full, Image(rows), true, 0, 0.0f);
    Generate(reduced, Image(rows), true, 0, 1.0f);
    ASSERT_EQ(1, full.GetOutlineCount());
    ASSERT_EQ(1, reduced.GetOutlineCount());
    EXPECT_GE(reduced.GetOutlines()[0].points.size(), 4u);
    EXPECT_LT(reduced.GetOutlines()[0].points.size(), full.GetOutlines()[0].points.size());
    // Reduction cuts and pushes outwards: the reduced outline still covers the disc.
    EXPECT_GE(SignedArea(reduced.GetOutlines()[0].points), 0.95 * SignedArea(full.GetOutlines()[0].points));
}

TEST(SpriteOutline, TessellationWeldsSharedCornersAndCoversTheArea)
{
    dynamic_array<SpriteOutline> outlines;
    outlines.push_back(SquareOutline(0, 0, 2));
    outlines.push_back(SquareOutline(2, 2, 2));
    dynamic_array<Vector2f> vertices;
    dynamic_array<UInt16> indices;
    ASSERT_TRUE(TessellateOutlines(outlines, vertices, indices, false));
    // Two squares of four corners make 8 points, less the one they have in common. Two triangles
    // per square give 4 * 3 = 12 indices, and the areas add up to 4 + 4 = 8.
    EXPECT_EQ(7u, vertices.size()) << "the corner (2, 2) is shared";
    EXPECT_EQ(12u, indices.size());
    EXPECT_NEAR(8.0, TriangleArea(vertices, indices), 1e-5);

    // A hole running the other way is left out under the non-zero rule.
    SpriteOutline hole = SquareOutline(1, 1, 1);
    // Inside the hole the outer square winds +1 and the reversed one -1, which sums to 0 and
    // leaves the area empty: 9 - 1 = 8. Without the reversal the sum would be 2 and the hole would
    // be filled.
    std::reverse(hole.points.begin(), hole.points.end());
    outlines.clear();
    outlines.push_back(SquareOutline(0, 0, 3));
    outlines.push_back(hole);
    ASSERT_TRUE(TessellateOutlines(outlines, vertices, indices, true));
    EXPECT_EQ(8u, vertices.size());
    EXPECT_NEAR(8.0, TriangleArea(vertices, indices), 1e-5);

    // No outlines is a success, not a failure. The arrays still hold the mesh of the previous
    // call, so this also checks that old output is cleared.
    outlines.clear();
    ASSERT_TRUE(TessellateOutlines(outlines, vertices, indices, true));
    EXPECT_TRUE(vertices.empty() && indices.empty());
}

TEST(SpriteOutline, TessellationOfGeneratedOutlineCoversTheOpaquePixels)
{
    const AlphaImage ring = Image({"##########", "##########", "##......##", "##......##", "##......##", "##......##",
                                   "##......##", "##......##", "##########", "##########"});
    SpriteOutlineGenerator generator;
    // Called directly because the last argument has to be 0 here, where the helper passes 1.
    generator.Generate(ring.pixels.data(), ring.width, ring.height, 0, true, 0, 1, 0.0f, 0.0f);
    dynamic_array<Vector2f> vertices;
    dynamic_array<UInt16> indices;
    ASSERT_TRUE(TessellateOutlines(generator.GetOutlines(), vertices, indices, true));
    // A hole is traced through the corners strictly inside its transparent
    // block (4 x 4 of the 6 x 6 pixels here): the mesh never cuts opaque pixels.
    EXPECT_NEAR(100.0 - 16.0, TriangleArea(vertices, indices), 1e-3);
    for (UInt16 index : indices)
        EXPECT_LT(index, vertices.size());
}

TEST(SpriteOutline, TessellationRefusesMoreVerticesThanSixteenBitIndicesReach)
{
    // Separate triangles in a grid: 21846 of them need 65538 vertices.
    dynamic_array<SpriteOutline> outlines;
    // 21845 triangles would need 65535 vertices and still fit; one more gives 65538, past the
    // 65536 that 16-bit indices can address.
    for (int i = 0; i < 21846; ++i)
    {
        // Triangles start 4 apart and are 2 wide, so no two share a corner. Shared corners would
        // be welded and bring the count back under the limit.
        const float x = static_cast<float>(i % 200) * 4.0f, y = static_cast<float>(i / 200) * 4.0f;
        SpriteOutline triangle;
        const Vector2f corners[] = {{x, y}, {x + 2, y}, {x, y + 2}};
        for (const Vector2f& c : corners)
        {
            OutlinePoint p = {};
            p.pos = c;
            triangle.points.push_back(p);
        }
        outlines.push_back(triangle);
    }
    dynamic_array<Vector2f> vertices;
    dynamic_array<UInt16> indices;
    LogCapture log;
    EXPECT_FALSE(TessellateOutlines(outlines, vertices, indices, false));
    // A refusal leaves both arrays empty, so a caller never sees part of a mesh.
    EXPECT_TRUE(vertices.empty());
    EXPECT_TRUE(indices.empty());
    EXPECT_EQ(1, log.CountMessages("more than 65536 vertices", kLogTypeError));
}
} // namespace sprite_outline_tests

namespace sprite_outline_tests
{
// A mode other than the sprite code's tight one reduces by farthest-point
// insertion: the outline keeps target points (at least 4) picked from the
// traced ones in their order, the two far ends among them; a reduction of 0
// keeps every traced point.
TEST(SpriteOutline, AnotherModeKeepsTheFarthestPointsInTheirOrder)
{
    std::vector<std::string> rows(32, std::string(32, '.'));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if ((x - 15.5) * (x - 15.5) + (y - 15.5) * (y - 15.5) <= 12.0 * 12.0)
                rows[size_t(y)][size_t(x)] = '#';
    const AlphaImage disc = Image(rows);
    SpriteOutlineGenerator generator;
    generator.Generate(disc.pixels.data(), disc.width, disc.height, 0, false, 1, 0, 0.0f, 1.0f);
    ASSERT_EQ(1, generator.GetOutlineCount());
    // A copy, not a reference: the loop below runs the generator again, which replaces its
    // outlines.
    const dynamic_array<OutlinePoint> all = generator.GetOutlines()[0].points;
    const int n = static_cast<int>(all.size());
    ASSERT_GT(n, 12);
    EXPECT_EQ(static_cast<size_t>(n), generator.GetOutlines()[0].sourcePoints.size());

    for (float reduction : {0.5f, 0.75f, 0.99f})
    {
        SCOPED_TRACE(reduction);
        generator.Generate(disc.pixels.data(), disc.width, disc.height, 0, false, 1, 0, reduction, 1.0f);
        ASSERT_EQ(1, generator.GetOutlineCount());
        const dynamic_array<OutlinePoint>& kept = generator.GetOutlines()[0].points;
        // With n = 40, a reduction of 0.75 gives floor(0.25 * 40) = 10 points, while 0.99 gives 0
        // and the minimum of 4 applies.
        const int target = static_cast<int>(std::floor((1.0f - reduction) * n));
        EXPECT_EQ(static_cast<size_t>(std::max(target, 4)), kept.size());
        // In the traced order, each one of the traced points.
        int at = 0;
        // Walks both lists once. The position in the traced list never moves back, so a kept point
        // that is out of order or not a traced point runs it to the end and fails.
        for (const OutlinePoint& p : kept)
        {
            while (at < n && (all[at].pos.x != p.pos.x || all[at].pos.y != p.pos.y))
                ++at;
            EXPECT_LT(at, n) << p.pos.x << "," << p.pos.y;
            // Steps past the match, so a point kept twice cannot match the same traced point
            // again.
            ++at;
        }
        // The traced point farthest from the first one is kept.
        const dynamic_array<OutlinePoint>& traced = generator.GetOutlines()[0].sourcePoints;
        int farthest = 0;
        // On equal distances >= picks the last such point. The index is found in the source points
        // but used on the unreduced copy, so both must hold the same points in the same order.
        for (int i = 0; i < n; ++i)
            if (Magnitude(traced[i].pos - traced[0].pos) >= Magnitude(traced[farthest].pos - traced[0].pos))
                farthest = i;
        EXPECT_TRUE(std::any_of(kept.begin(), kept.end(),
                                [&](const OutlinePoint& p)
                                { return p.pos.x == all[farthest].pos.x && p.pos.y == all[farthest].pos.y; }));
    }
}
} // namespace sprite_outline_tests
