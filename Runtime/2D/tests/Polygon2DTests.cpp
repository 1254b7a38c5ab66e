/*
 * Checks how a Polygon2D stores and changes its list of point paths. The tests cover which path
 * indices may be set, what happens to the other paths when the count changes, the shapes the
 * polygon generates by itself, and the cleaning of non-finite points. Each test makes its own
 * polygons, so nothing carries over between them. A refused index is seen through the captured
 * error log and an unchanged path count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/2D/Polygon2D.h"
#include "tests/support/LogCapture.h"

namespace polygon2d_tests
{
const char* const kOutOfBounds = "Failed setting path. Index is out of bounds.";

// No memory label is named here, so the label checks on stored paths show that a path takes on its
// polygon's label and not that of the path passed in.
Polygon2D::TPath Path(std::initializer_list<Vector2f> points)
{
    Polygon2D::TPath path;
    for (const Vector2f& p : points)
        path.push_back(p);
    return path;
}

TEST(Polygon2D, SetPathCreatesTheFirstPathAndRejectsOtherIndices)
{
    const Polygon2D::TPath triangle = Path({{0, 0}, {1, 0}, {0, 1}});
    struct Case
    {
        int existingPaths;
        int index;
        bool accepted;
    };
    // An empty polygon takes index 0 and nothing else. With two paths the valid indices are 0 and
    // 1, so 2, equal to the count, is refused just like -1.
    const Case cases[] = {{0, 0, true}, {0, 1, false}, {2, -1, false}, {2, 2, false}, {2, 1, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "paths " << c.existingPaths << " index " << c.index);
        Polygon2D polygon(kMemPhysics2D);
        polygon.SetPathCount(c.existingPaths);
        LogCapture log;
        polygon.SetPath(c.index, triangle);
        EXPECT_EQ(c.accepted ? 0 : 1, log.CountMessages(kOutOfBounds, kLogTypeError));
        // A refused call adds no path, and an accepted one raises the count only from 0 to 1: two
        // paths stay two after setting index 1.
        EXPECT_EQ(std::max(c.existingPaths, c.accepted ? 1 : 0), polygon.GetPathCount());
        if (c.accepted)
        {
            const Polygon2D::TPath& path = polygon.GetPath(c.index);
            ASSERT_EQ(3u, path.size());
            EXPECT_EQ(Vector2f(1, 0), path[1]);
            EXPECT_EQ(kMemPhysics2D, path.get_memory_label());
        }
    }
}

TEST(Polygon2D, SetPointsLeavesOnePathAndPathCountKeepsLowerPaths)
{
    Polygon2D polygon(kMemSprites);
    polygon.SetPathCount(3);
    polygon.SetPath(1, Path({{5, 5}, {6, 6}}));
    // Going from three paths to two drops the last one; path 1 keeps its two points.
    polygon.SetPathCount(2);
    ASSERT_EQ(2, polygon.GetPathCount());
    EXPECT_EQ(2u, polygon.GetPath(1).size());
    EXPECT_EQ(kMemSprites, polygon.GetPath(1).get_memory_label());

    const Vector2f points[] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    // SetPoints replaces the whole list, so the two paths from before become one.
    polygon.SetPoints(points, 4);
    ASSERT_EQ(1, polygon.GetPathCount());
    ASSERT_EQ(4u, polygon.GetPath(0).size());
    EXPECT_EQ(Vector2f(7, 8), polygon.GetPath(0)[3]);

    polygon.SetPath(0, polygon.GetPath(0)); // assigning a path to itself keeps it
    EXPECT_EQ(4u, polygon.GetPath(0).size());
    polygon.Clear();
    EXPECT_EQ(0, polygon.GetPathCount());
}

TEST(Polygon2D, GenerateNGonStartsAboveTheCentreAndRunsCounterClockwise)
{
    Polygon2D polygon;
    polygon.GenerateNGon(4, Vector2f(1, 1), Vector2f(0, 0));
    ASSERT_EQ(1, polygon.GetPathCount());
    // With y pointing up, going from the top to (-1, 0) on the left is a counter-clockwise quarter
    // turn.
    const Vector2f expected[] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    ASSERT_EQ(4u, polygon.GetPath(0).size());
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(expected[i].x, polygon.GetPath(0)[i].x, 1e-5f) << i;
        EXPECT_NEAR(expected[i].y, polygon.GetPath(0)[i].y, 1e-5f) << i;
    }
    polygon.GenerateNGon(3, Vector2f(2, 1), Vector2f(10, 20));
    EXPECT_NEAR(10.0f, polygon.GetPath(0)[0].x, 1e-5f);
    // The first point lies one y scale above the centre: 20 + 1 = 21. The x scale of 2 has no
    // effect there.
    EXPECT_NEAR(21.0f, polygon.GetPath(0)[0].y, 1e-5f);

    // Zero sides still leave one path, but an empty one.
    polygon.GenerateNGon(0, Vector2f(1, 1), Vector2f(0, 0));
    ASSERT_EQ(1, polygon.GetPathCount());
    EXPECT_TRUE(polygon.GetPath(0).empty());

    polygon.SetDefaultBox();
    ASSERT_EQ(4u, polygon.GetPath(0).size());
    // Points 0 and 2 are opposite corners, so the two checks fix the box at -1 to 1 on both axes.
    EXPECT_EQ(Vector2f(-1, -1), polygon.GetPath(0)[0]);
    EXPECT_EQ(Vector2f(1, 1), polygon.GetPath(0)[2]);
}

TEST(Polygon2D, SanitizePointsZeroesNonFinitePointsOnly)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Polygon2D polygon;
    polygon.SetPathCount(2);
    // One bad coordinate clears the whole point: (nan, 3) becomes (0, 0), not (0, 3). The point
    // keeps its place, so the indices after it do not shift.
    polygon.SetPath(0, Path({{nan, 3}, {3, 4}}));
    polygon.SetPath(1, Path({{1, -inf}, {inf, 2}, {-0.5f, 0.25f}}));
    polygon.SanitizePoints();
    EXPECT_EQ(Vector2f(0, 0), polygon.GetPath(0)[0]);
    EXPECT_EQ(Vector2f(3, 4), polygon.GetPath(0)[1]);
    EXPECT_EQ(Vector2f(0, 0), polygon.GetPath(1)[0]);
    EXPECT_EQ(Vector2f(0, 0), polygon.GetPath(1)[1]);
    EXPECT_EQ(Vector2f(-0.5f, 0.25f), polygon.GetPath(1)[2]);
}
} // namespace polygon2d_tests
