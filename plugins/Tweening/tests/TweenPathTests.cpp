// Path lengths, points, waypoint lookup, constant speed, incremental clones,
// and paths too short or fractions too large to walk safely.
#include <gtest/gtest.h>

#include <cmath>

#include "plugins/Tweening/TweenPath.h"
#include "plugins/Tweening/tests/TweenTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptWorld.h"

namespace tween_path_tests
{
using DazazEngine::Vector3;
using Tweening::AxisMask;
using Tweening::PathKind;
using Tweening::PathPointArray;
using Tweening::TweenPath;

PathPointArray* Points(std::initializer_list<Vector3> points)
{
    PathPointArray* array = PathPointArray::New(static_cast<int32_t>(points.size()));
    int32_t i = 0;
    for (const Vector3& p : points)
        array->At(i++) = p;
    return array;
}

// Finalises at once, since the tests read lengths, tables and control points that Finalize fills.
// The zero vector passed as the current value has no effect because no axis is locked.
TweenPath* MakePath(PathKind kind, std::initializer_list<Vector3> points, bool closed = false)
{
    TweenPath* path = ro2ded::New<TweenPath>(kind, Points(points), 10);
    path->Finalize(closed, AxisMask::None, Vector3{0, 0, 0});
    return path;
}

void ExpectNear(Vector3 expected, Vector3 actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-4f);
    EXPECT_NEAR(expected.y, actual.y, 1e-4f);
    EXPECT_NEAR(expected.z, actual.z, 1e-4f);
}

class TweenPathTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("tweening_tests")); }

    // Two straight segments, 3 along z and then 4 along x, so distances and fractions of the total
    // 7 are easy to work out.
    TweenPath* Corner() { return MakePath(PathKind::Linear, {{0, 0, 0}, {0, 0, 3}, {4, 0, 3}}); }
};

TEST_F(TweenPathTest, LinearPathMeasuresItsSegmentsAndWalksThem)
{
    TweenPath* path = Corner();
    EXPECT_TRUE(path->finalized);
    EXPECT_EQ(path->controlPoints, nullptr);
    // Counted per waypoint, not per gap between them: 3 waypoints times 10.
    EXPECT_EQ(path->subdivisions, 30);
    EXPECT_FLOAT_EQ(path->length, 7.0f);
    ASSERT_EQ(path->timesTable->get_Length(), 3);
    // The times are running shares of the length, 0, 3/7 and 7/7, while waypointLengths holds the
    // length of the segment ending at that waypoint, with 0 for the first.
    EXPECT_FLOAT_EQ(path->timesTable->At(0), 0.0f);
    EXPECT_FLOAT_EQ(path->timesTable->At(1), 3.0f / 7.0f);
    EXPECT_FLOAT_EQ(path->timesTable->At(2), 1.0f);
    EXPECT_FLOAT_EQ(path->waypointLengths->At(0), 0.0f);
    EXPECT_FLOAT_EQ(path->waypointLengths->At(2), 4.0f);

    // Half of 7 is 3.5: the first segment uses up 3 and 0.5 remains along x. The index stored is
    // that of the waypoint ending the segment, so it is 1 at the very start, not 0.
    ExpectNear({0.5f, 0, 3}, path->GetPoint(0.5f, true));
    EXPECT_EQ(path->linearWaypointIndex, 2);
    ExpectNear({0, 0, 0}, path->GetPoint(0.0f, true));
    EXPECT_EQ(path->linearWaypointIndex, 1);
    ExpectNear({4, 0, 3}, path->GetPoint(1.0f, true));
}

TEST_F(TweenPathTest, LinearFractionsBeyondTheEndStayOnTheLastSegment)
{
    TweenPath* path = Corner();
    // Clamped to the segment's end rather than read past the tables.
    ExpectNear({4, 0, 3}, path->GetPoint(1.2f, true));
    EXPECT_EQ(path->linearWaypointIndex, 2);
    EXPECT_FLOAT_EQ(path->ToConstantSpeedFraction(1.2f), 1.2f);
}

TEST_F(TweenPathTest, WaypointIndexDependsOnDirectionBetweenWaypoints)
{
    TweenPath* path = Corner();
    struct Case
    {
        float distance;
        int32_t forward;
        int32_t backward;
    };
    // The waypoints lie at 0, 3 and 7. Between two of them the answer is the one last passed: at
    // 3.1 that is 1 going forward and 2 going backward. Exactly on a waypoint both directions
    // agree.
    const Case cases[] = {{3.0f, 1, 1}, {3.1f, 1, 2}, {2.9f, 0, 1}, {0.0f, 0, 0}, {7.0f, 2, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.distance);
        EXPECT_EQ(path->WaypointIndexAt(c.distance / 7.0f, true), c.forward);
        EXPECT_EQ(path->WaypointIndexAt(c.distance / 7.0f, false), c.backward);
    }
}

TEST_F(TweenPathTest, CatmullRomPassesThroughItsWaypointsAtConstantSpeed)
{
    TweenPath* path = MakePath(PathKind::CatmullRom, {{0, 0, 0}, {2, 2, 0}, {4, 0, 0}});
    ASSERT_NE(path->controlPoints, nullptr);
    // Open ends: the control point before the path is the second waypoint, and the one after it
    // repeats the last step, (4, 0) + (4 - 2, 0 - 2) = (6, -2).
    ExpectNear({2, 2, 0}, path->controlPoints->At(0).a);
    ExpectNear({6, -2, 0}, path->controlPoints->At(1).a);
    EXPECT_EQ(path->subdivisions, 30);
    ASSERT_EQ(path->lengthsTable->get_Length(), 30);
    EXPECT_FLOAT_EQ(path->lengthsTable->At(29), path->length);
    // A curve through the points cannot be shorter than its two chords of sqrt(8); the small slack
    // allows for an approximate measurement.
    EXPECT_GT(path->length, 2.0f * std::sqrt(8.0f) - 0.01f);
    ExpectNear({0, 0, 0}, path->GetPoint(0.0f, false));
    ExpectNear({2, 2, 0}, path->GetPoint(0.5f, false));
    ExpectNear({4, 0, 0}, path->GetPoint(1.0f, false));
    EXPECT_FLOAT_EQ(path->ToConstantSpeedFraction(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(path->ToConstantSpeedFraction(1.0f), 1.0f);
    // Nearly symmetric: the open ends' control points differ a little.
    EXPECT_NEAR(path->ToConstantSpeedFraction(0.5f), 0.5f, 1e-2f);
    EXPECT_NEAR(path->waypointLengths->At(1), path->waypointLengths->At(2), 1e-2f);
    EXPECT_NEAR(path->waypointLengths->At(1) + path->waypointLengths->At(2), path->length, 0.05f);

    // Closed, with the first waypoint repeated at the end, the neighbours wrap round: the point
    // before the start is the last but one waypoint, and the point after the end is the second.
    TweenPath* closed = MakePath(PathKind::CatmullRom, {{0, 0, 0}, {2, 2, 0}, {4, 0, 0}, {0, 0, 0}}, true);
    ExpectNear({4, 0, 0}, closed->controlPoints->At(0).a);
    ExpectNear({2, 2, 0}, closed->controlPoints->At(1).a);
}

TEST_F(TweenPathTest, AResolutionBeyondWhatTheTablesHoldIsLoweredToFit)
{
    struct Case
    {
        const char* name;
        PathKind kind;
        int32_t perSegment;
        int32_t wantPerSegment;
        const char* error;
    };
    // The limit keeps the total at one million subdivisions, 250000 for each of 4 waypoints. For
    // 1000000000 the product would be 4000000000, more than an int32_t holds, so the limit check
    // must not rely on a 32-bit product.
    const Case cases[] = {
        {"a curve just inside", PathKind::CatmullRom, 250000, 250000, nullptr},
        {"a curve past the limit", PathKind::CatmullRom, 600000, 250000,
         "TweenPath.subdivisionsPerSegment: 600000 is not at most 250000 for 4 waypoints; 250000 is used"},
        {"a count no int holds", PathKind::CatmullRom, 1000000000, 250000,
         "TweenPath.subdivisionsPerSegment: 1000000000 is not at most 250000"},
        {"a line past the limit", PathKind::Linear, 1000000000, 250000,
         "TweenPath.subdivisionsPerSegment: 1000000000 is not at most 250000"},
    };
    for (const Case& c : cases)
    {
        TweenPath* path =
            ro2ded::New<TweenPath>(c.kind, Points({{0, 0, 0}, {0, 0, 3}, {4, 0, 3}, {4, 0, 0}}), c.perSegment);
        LogCapture log;
        path->Finalize(false, AxisMask::None, Vector3{0, 0, 0});
        EXPECT_EQ(log.CountMessages(c.error != nullptr ? c.error : "subdivisionsPerSegment", kLogTypeError),
                  c.error != nullptr ? 1 : 0)
            << c.name;
        EXPECT_EQ(path->subdivisionsPerSegment, c.wantPerSegment) << c.name;
        EXPECT_EQ(path->subdivisions, c.wantPerSegment * 4) << c.name;
        EXPECT_TRUE(path->finalized) << c.name;
        if (c.kind == PathKind::CatmullRom)
        {
            EXPECT_EQ(path->lengthsTable->get_Length(), path->subdivisions) << c.name;
        }
        // The sides are 3, 4 and 3. A line measures them exactly, while a curve bends away from
        // the straight sides, hence the wide tolerance.
        EXPECT_NEAR(path->length, 10.0f, c.kind == PathKind::Linear ? 1e-4f : 1.0f) << c.name;
        ExpectNear({4, 0, 0}, path->GetPoint(1.0f, true));
    }
}

TEST_F(TweenPathTest, OpenTwoPointCurveUsesTheSecondWaypointBeforeTheFirst)
{
    TweenPath* path = MakePath(PathKind::CatmullRom, {{0, 0, 0}, {0, 0, 5}});
    ExpectNear({0, 0, 5}, path->controlPoints->At(0).a);
    ExpectNear({0, 0, 10}, path->controlPoints->At(1).a);
    ExpectNear({0, 0, 5}, path->GetPoint(1.0f, true));
}

TEST_F(TweenPathTest, PathsOfFewerThanTwoPointsDoNotMove)
{
    for (PathKind kind : {PathKind::Linear, PathKind::CatmullRom})
    {
        SCOPED_TRACE(static_cast<int>(kind));
        TweenPath* single = MakePath(kind, {{1, 2, 3}});
        EXPECT_TRUE(single->finalized);
        EXPECT_FLOAT_EQ(single->length, 0.0f);
        for (float f : {-0.5f, 0.0f, 0.5f, 1.0f, 1.5f})
        {
            const Vector3 p = single->GetPoint(f, true);
            ExpectNear({1, 2, 3}, p);
            // The path has length 0, and dividing zero by it would give NaN.
            EXPECT_FALSE(std::isnan(p.x));
        }
        EXPECT_EQ(single->WaypointIndexAt(0.5f, true), 0);

        // Without waypoints the result is the zero vector.
        TweenPath* empty = MakePath(kind, {});
        ExpectNear({0, 0, 0}, empty->GetPoint(0.5f, true));
    }
}

TEST_F(TweenPathTest, LockedAxesTakeTheCurrentValue)
{
    TweenPath* path = ro2ded::New<TweenPath>(PathKind::Linear, Points({{1, 1, 1}, {2, 2, 2}}), 5);
    // Bits 2 and 8 lock x and z: those components of both waypoints become the 9 passed in, and y
    // keeps its own value.
    path->Finalize(false, static_cast<AxisMask>(2 | 8), Vector3{9, 9, 9});
    ExpectNear({9, 1, 9}, path->waypoints->At(0));
    ExpectNear({9, 2, 9}, path->waypoints->At(1));
}

TEST_F(TweenPathTest, ConstructorCopiesTheWaypoints)
{
    PathPointArray* points = Points({{0, 0, 0}, {1, 0, 0}});
    TweenPath* path = ro2ded::New<TweenPath>(PathKind::Linear, points, 10);
    points->At(1) = Vector3{5, 5, 5};
    ExpectNear({1, 0, 0}, path->waypoints->At(1));
    EXPECT_FLOAT_EQ(path->gizmoColor.a, 0.7f);
    EXPECT_EQ(path->linearWaypointIndex, -1);
}

TEST_F(TweenPathTest, IncrementalClonesShiftByTheWholePathAndAreCached)
{
    TweenPath* path = MakePath(PathKind::CatmullRom, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
    // The shift is the vector from first to last waypoint times the count: (2, 0, 0) * 2 = (4, 0,
    // 0). Waypoints and control points move by it, while the times table is shared, since a shift
    // changes no length.
    TweenPath* clone = path->CloneIncremental(2);
    EXPECT_EQ(path->CloneIncremental(2), clone);
    ExpectNear({4, 0, 0}, clone->waypoints->At(0));
    ExpectNear({6, 0, 0}, clone->waypoints->At(2));
    ExpectNear(path->controlPoints->At(1).a + Vector3{4, 0, 0}, clone->controlPoints->At(1).a);
    EXPECT_EQ(clone->timesTable, path->timesTable);
    EXPECT_TRUE(clone->finalized);
    ExpectNear({5, 1, 0}, clone->GetPoint(0.5f, false));

    // One clone is cached. Asking for another count replaces it and empties the old one, so a
    // clone must not be used after a request with a different count.
    TweenPath* other = path->CloneIncremental(1);
    EXPECT_NE(other, clone);
    EXPECT_FALSE(clone->finalized);
    EXPECT_EQ(clone->waypoints, nullptr);

    TweenPath* linear = Corner();
    EXPECT_EQ(linear->CloneIncremental(1)->controlPoints, nullptr);
}

TEST_F(TweenPathTest, DrawPointsSampleTheCurve)
{
    TweenPath* linear = Corner();
    // A line is drawn from its own waypoint array, not a copy, so writing to the result would
    // change the path.
    EXPECT_EQ(TweenPath::GetDrawPoints(linear, 5), linear->waypoints);
    TweenPath* curve = MakePath(PathKind::CatmullRom, {{0, 0, 0}, {2, 2, 0}, {4, 0, 0}});
    PathPointArray* points = TweenPath::GetDrawPoints(curve, 2);
    // 3 waypoints times 2, plus one for the end point. The refresh below uses the path's own
    // resolution: 3 * 10 + 1 = 31.
    ASSERT_EQ(points->get_Length(), 7);
    ExpectNear({4, 0, 0}, points->At(6));
    TweenPath::RefreshDrawPoints(curve);
    EXPECT_EQ(curve->drawPoints->get_Length(), 31);
}
} // namespace tween_path_tests
