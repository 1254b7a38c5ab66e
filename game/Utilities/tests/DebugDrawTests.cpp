// Debug and gizmo outlines (vectors, boxes, polygons, arrows) as lines the
// engine is asked to draw, and the components that randomise a value at start.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "Runtime/core/object/InternalCallRegistration.h"
#include "game/Utilities/DebugDraw.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/Random.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/Objects.h"
#include "tests/support/DebugLineRecorder.h"
#include "tests/support/ManagedRaise.h"

namespace debug_draw_tests
{
using DazazEngine::Bounds;
using DazazEngine::Color;
using DazazEngine::Vector3;

// Google Test runs this once before the first test of the program. The runtime is started first;
// if that fails, the assertion leaves SetUp and the recorder is not installed.
struct LineRecorderEnvironment : ::testing::Environment
{
    void SetUp() override
    {
        ASSERT_TRUE(ScriptWorld::StartRuntime(kUtilityTestsRuntime));
        DebugLineRecorder::Install();
    }
};
::testing::Environment* const lineRecorderEnvironment =
    ::testing::AddGlobalTestEnvironment(new LineRecorderEnvironment);

// Compares axis by axis, so the tolerance bounds each component and not the distance between the
// points.
bool Near(Vector3 a, Vector3 b, float tolerance = 1e-4f)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

// Takes the full size, not the half size: centre {1, 2, 3} with size {2, 4, 6} spans 0 to 2, 0 to
// 4 and 0 to 6.
Bounds Box(Vector3 centre, Vector3 size)
{
    Bounds b{};
    b.BoundsConstruct(centre, size);
    return b;
}

class DebugDrawTest : public ::testing::Test
{
protected:
    // Google Test builds a new fixture for each test, so this recording scope begins and ends with
    // the test.
    DebugLineRecorder::Scope m_Lines;
    std::vector<RecordedLine>& Lines() { return DebugLineRecorder::Lines(); }
};

TEST_F(DebugDrawTest, VectorsDrawTheirTailAndHeadOnlyWhenMarked)
{
    // The second vector is an offset from the start, not an end point: {1, 2, 3} plus {0, 0, 2}
    // ends at {1, 2, 5}.
    DebugDraw::DrawVectorMarked(false, {1, 2, 3}, {0, 0, 2}, Color{1, 0, 0, 1});
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_TRUE(Near(Lines()[0].from, {1, 2, 3}));
    EXPECT_TRUE(Near(Lines()[0].to, {1, 2, 5}));
    EXPECT_EQ(Lines()[0].colour, (Color{1, 0, 0, 1}));
    EXPECT_FALSE(Lines()[0].gizmo);

    Lines().clear();
    // Marking adds a line on each side of the plain one. The checks below rely on the order tail,
    // vector, head.
    DebugDraw::DrawVectorMarked(true, {1, 2, 3}, {0, 0, 2}, Color{1, 0, 0, 1});
    ASSERT_EQ(Lines().size(), 3u);
    // Tail: one unit backwards from the start, in black.
    EXPECT_TRUE(Near(Lines()[0].from, {1, 2, 3}));
    EXPECT_TRUE(Near(Lines()[0].to, {1, 2, 2}));
    EXPECT_EQ(Lines()[0].colour, (Color{0, 0, 0, 1}));
    EXPECT_TRUE(Near(Lines()[1].to, {1, 2, 5}));
    // Head: one unit beyond the tip, in white.
    EXPECT_TRUE(Near(Lines()[2].from, {1, 2, 5}));
    EXPECT_TRUE(Near(Lines()[2].to, {1, 2, 6}));
    EXPECT_EQ(Lines()[2].colour, (Color{1, 1, 1, 1}));
}

TEST_F(DebugDrawTest, BoundsBoxDrawsTwelveEdgesOneAxisLong)
{
    DebugDraw::DrawBoundsBox(Box({1, 2, 3}, {2, 4, 6}));
    ASSERT_EQ(Lines().size(), 12u);
    std::set<std::pair<int, int>> edges;
    int perAxis[3] = {0, 0, 0};
    for (const RecordedLine& line : Lines())
    {
        EXPECT_EQ(line.colour, DebugDraw::kBoxColour);
        EXPECT_TRUE(line.depthTest);
        EXPECT_EQ(line.duration, 0.0f);
        const Vector3 d = line.to - line.from;
        const float lengths[3] = {std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)};
        const float expected[3] = {2, 4, 6};
        // Counts the axes along which the line has length. An edge has exactly one; a diagonal
        // would give two or three and a collapsed line none.
        int axes = 0;
        for (int a = 0; a < 3; ++a)
            if (lengths[a] > 1e-4f)
            {
                ++axes;
                ++perAxis[a];
                EXPECT_NEAR(lengths[a], expected[a], 1e-4f);
            }
        EXPECT_EQ(axes, 1);
        // Every end is a corner of the box.
        for (Vector3 end : {line.from, line.to})
        {
            // A corner lies half the size from the centre on each axis. On x that is 0 or 2 around
            // 1, and the absolute difference is 1 for both.
            EXPECT_NEAR(std::fabs(end.x - 1), 1, 1e-4f);
            EXPECT_NEAR(std::fabs(end.y - 2), 2, 1e-4f);
            EXPECT_NEAR(std::fabs(end.z - 3), 3, 1e-4f);
        }
    }
    // A box has four edges along each axis. Without these counts, twelve lines along x would pass
    // every check in the loop.
    EXPECT_EQ(perAxis[0], 4);
    EXPECT_EQ(perAxis[1], 4);
    EXPECT_EQ(perAxis[2], 4);

    Lines().clear();
    // A box without size still draws its twelve lines, each collapsed onto the centre.
    DebugDraw::DrawBoundsBox(Box({5, 5, 5}, {0, 0, 0}));
    ASSERT_EQ(Lines().size(), 12u);
    for (const RecordedLine& line : Lines())
    {
        EXPECT_TRUE(Near(line.from, {5, 5, 5}));
        EXPECT_TRUE(Near(line.to, {5, 5, 5}));
    }
}

TEST_F(DebugDrawTest, CornersFollowTheSignTableAndShortArraysRaiseAfterFilling)
{
    auto* corners = System::ArrayOf<Vector3>::New(8);
    DebugDraw::GetBoxCorners(Box({0, 0, 0}, {2, 2, 2}), corners);
    // The first four corners go round the low z face and the last four repeat that walk on the
    // high z face, so corners i and i + 4 differ only in z.
    const Vector3 expected[8] = {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1},
                                 {-1, -1, 1},  {-1, 1, 1},  {1, 1, 1},  {1, -1, 1}};
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(Near(corners->At(i), expected[i])) << i;

    // There is room for three of the eight corners. The first three are written before the fourth
    // raises, so a caller that catches the exception finds a partly filled array.
    auto* few = System::ArrayOf<Vector3>::New(3);
    const ManagedRaise raised = ManagedRaiseOf([&] { DebugDraw::GetBoxCorners(Box({0, 0, 0}, {2, 2, 2}), few); });
    EXPECT_EQ(raised.className, "System.IndexOutOfRangeException");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Near(few->At(i), expected[i])) << i;
}

TEST_F(DebugDrawTest, PolygonsCloseAndArrowsHaveTwoHeadLines)
{
    GizmoShapes::DrawPolygon(4, {0, 0, 0}, {0, 1, 0}, 2.0f);
    ASSERT_EQ(Lines().size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(Lines()[i].gizmo);
        // For a polygon the last argument is the distance from centre to corner, and the corners
        // lie in the plane at right angles to the given normal.
        EXPECT_NEAR(Lines()[i].from.Vector3Length(), 2.0f, 1e-4f);
        EXPECT_NEAR(Lines()[i].from.y, 0.0f, 1e-4f);
        EXPECT_TRUE(Near(Lines()[i].to, Lines()[(i + 1) % 4].from));
        // The side of a square inscribed in a circle of radius 2 is 2 times the root of 2, about
        // 2.83.
        EXPECT_NEAR((Lines()[i].to - Lines()[i].from).Vector3Length(), 2.0f * std::sqrt(2.0f), 1e-4f);
    }

    Lines().clear();
    // No sides means no lines, which also leaves the list empty for the arrow below.
    GizmoShapes::DrawPolygon(0, {0, 0, 0}, {0, 1, 0}, 2.0f);
    EXPECT_TRUE(Lines().empty());

    GizmoShapes::DrawArrow({0, 0, 0}, {2, 0, 0}, 1.0f);
    ASSERT_EQ(Lines().size(), 3u);
    EXPECT_TRUE(Near(Lines()[0].to, {2, 0, 0}));
    // The head lines are one unit long and lean back 45 degrees from the tip, about 0.707 on each
    // axis, so they end near {1.293, -0.707, 0} and {1.293, 0.707, 0}.
    const float c = std::sqrt(0.5f);
    EXPECT_TRUE(Near(Lines()[1].from, {2, 0, 0}));
    EXPECT_TRUE(Near(Lines()[1].to, {2 - c, -c, 0}));
    EXPECT_TRUE(Near(Lines()[2].to, {2 - c, c, 0}));
}

// Holds the last pitch passed to the engine call that the test below registers, because no real
// audio source plays here.
float gPitch = 0;
void SetPitch(DazazEngine::AudioSource*, float value)
{
    gPitch = value;
}

using RandomComponentsTest = UtilityWorldTest;

TEST_F(RandomComponentsTest, EqualLimitsGiveExactlyThoseValues)
{
    auto* rotation = AddTo<RandomRotation>("turned");
    // With both limits equal the draw has one possible result, so the angles can be compared
    // exactly.
    rotation->MinX = rotation->MaxX = 10;
    rotation->MinY = rotation->MaxY = 20;
    rotation->MinZ = rotation->MaxZ = 30;
    rotation->Start();
    EXPECT_EQ(rotation->ChosenAngles, (Vector3{10, 20, 30}));
    EXPECT_TRUE(Near(rotation->get_transform()->TransformGetLocalEulerAngles(), {10, 20, 30}, 1e-3f));

    // Registered before Start runs, so that the component's pitch change lands in SetPitch.
    RegisterScriptingInternalCall("DazazEngine.AudioSource::set_pitch", &SetPitch);
    auto* pitch = AddTo<RandomPitch>("pitched");
    pitch->PitchRange = ro2ded::New<FloatRange>();
    pitch->PitchRange->Min = 0.5f;
    pitch->PitchRange->Max = 1.5f;
    pitch->AudioOutput = ro2ded::New<DazazEngine::AudioSource>();
    // A fixed seed gives the same twenty draws on each run. The test asks only that each lies
    // between 0.5 and 1.5, not for particular values.
    DazazEngine::Random::InitState(7);
    for (int i = 0; i < 20; ++i)
    {
        pitch->Start();
        EXPECT_TRUE(pitch->PitchRange->Contains(gPitch)) << gPitch;
    }
}
} // namespace debug_draw_tests
