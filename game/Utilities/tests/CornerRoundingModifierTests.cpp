// The arc-fitting modifier: corner and end kinds, the tangents, arcs about
// each inner corner, radii shrunk where corners crowd, and the paths it
// passes through.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/Utilities/CornerRoundingModifier.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/CostBoundedPath.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/SeekerModifier.h"

namespace corner_rounding_tests
{
using DazazEngine::Vector3;
using PointList = CornerRoundingModifier::PointList;

PointList* Points(std::initializer_list<Vector3> points)
{
    PointList* list = ro2ded::New<PointList>();
    for (const Vector3& p : points)
        list->Add(p);
    return list;
}

float FlatDistance(Vector3 a, Vector3 b)
{
    return std::hypot(a.x - b.x, a.z - b.z);
}

using CornerRoundingTest = UtilityWorldTest;

TEST(CornerRoundingKinds, CornersAndEndsAreClassifiedBySide)
{
    const Vector3 o{0, 0, 0}, east{10, 0, 0}, northEast{10, 0, 10}, southEast{10, 0, -10};
    // Turning left (towards +z) is not right of the line.
    EXPECT_EQ(TangentKind::SameSideRight, CornerRoundingModifier::ClassifyEnd(o, east, northEast));
    EXPECT_EQ(TangentKind::SameSideLeft, CornerRoundingModifier::ClassifyEnd(o, east, southEast));
    const struct
    {
        Vector3 p4;
        TangentKind kind;
    } cases[] = {
        {{20, 0, 10}, TangentKind::CrossRightToLeft},
        {{0, 0, 10}, TangentKind::SameSideRight},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.kind, CornerRoundingModifier::ClassifyCorner(o, east, northEast, c.p4));
    EXPECT_EQ(TangentKind::CrossLeftToRight,
              CornerRoundingModifier::ClassifyCorner(o, east, southEast, Vector3{20, 0, -10}));
    EXPECT_EQ(TangentKind::SameSideLeft,
              CornerRoundingModifier::ClassifyCorner(o, east, southEast, Vector3{0, 0, -10}));
}

TEST(CornerRoundingKinds, TangentsExistOnlyWhenTheCirclesAllowThem)
{
    const struct
    {
        bool inner;
        float r1, r2;
        bool exists;
        float alpha;
    } cases[] = {
        {true, 1.0f, 1.0f, true, std::acos(0.2f)},  {true, 6.0f, 6.0f, false, 0.0f},
        {false, 3.0f, 1.0f, true, std::acos(0.2f)}, {false, 1.0f, 3.0f, true, std::acos(-0.2f)},
        {false, 12.0f, 1.0f, false, 0.0f},
    };
    for (const auto& c : cases)
    {
        float alpha = -1.0f, sigma = -1.0f;
        const Vector3 a{0, 0, 0}, b{0, 0, 10};
        const bool ok = c.inner ? CornerRoundingModifier::InnerTangent(a, b, c.r1, c.r2, alpha, sigma)
                                : CornerRoundingModifier::OuterTangent(a, b, c.r1, c.r2, alpha, sigma);
        EXPECT_EQ(c.exists, ok) << c.inner << " " << c.r1 << "," << c.r2;
        EXPECT_NEAR(c.alpha, alpha, 1e-6f);
        EXPECT_NEAR(c.exists ? float(M_PI / 2) : 0.0f, sigma, 1e-6f);
    }
}

TEST_F(CornerRoundingTest, ShortOrMissingPathsPassAndDetailBelowOneIsStoredAsOne)
{
    auto* m = AddTo<CornerRoundingModifier>("agent");
    EXPECT_EQ(41, m->GetOrderOwn());
    EXPECT_EQ(nullptr, m->FitArcs(nullptr));
    PointList* two = Points({{0, 0, 0}, {5, 0, 0}});
    EXPECT_EQ(two, m->FitArcs(two));
    EXPECT_EQ(2, two->get_Count());

    // One point per started turn: the arc gets one point.
    m->Detail = 0.25f;
    PointList* out = m->FitArcs(Points({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}));
    EXPECT_EQ(1.0f, m->Detail);
    EXPECT_EQ(3, out->get_Count());
}

TEST_F(CornerRoundingTest, AnInnerCornerBecomesAnArcAboutItJoinedAlongTheTangents)
{
    auto* m = AddTo<CornerRoundingModifier>("agent");
    m->Radius = 2.0f;
    m->Detail = 64.0f;
    const Vector3 corner{10, 3, 0};
    PointList* out = m->FitArcs(Points({{0, 3, 0}, corner, {10, 3, 10}}));
    ASSERT_GT(out->get_Count(), 4);
    EXPECT_EQ(0.0f, out->get_Item(0).x);
    EXPECT_EQ(10.0f, out->get_Item(out->get_Count() - 1).z);
    for (int32_t k = 1; k + 1 < out->get_Count(); ++k)
    {
        EXPECT_NEAR(2.0f, FlatDistance(corner, out->get_Item(k)), 1e-4f) << k;
        EXPECT_EQ(3.0f, out->get_Item(k).y);
    }
    // The arc starts where the tangent from the start touches the circle and
    // stays short of a full turn.
    EXPECT_LT(out->get_Count(), 2 + 64);
}

TEST_F(CornerRoundingTest, CrowdedCornersShrinkTheirRadiiUntilTheTangentsExist)
{
    auto* m = AddTo<CornerRoundingModifier>("agent");
    m->Radius = 1.0f;
    // A left turn then a right turn one unit apart: a crossing tangent that
    // two unit circles cannot have.
    PointList* out = m->FitArcs(Points({{0, 0, 0}, {10, 0, 0}, {10, 0, 1}, {20, 0, 1}}));
    EXPECT_NEAR(0.495f, m->radii->Data()[1], 1e-5f);
    EXPECT_NEAR(0.495f, m->radii->Data()[2], 1e-5f);
    EXPECT_EQ(0.0f, m->radii->Data()[0]);
    EXPECT_EQ(0.0f, m->radii->Data()[3]);
    for (int32_t k = 1; k + 1 < out->get_Count(); ++k)
    {
        const float d =
            std::min(FlatDistance({10, 0, 0}, out->get_Item(k)), FlatDistance({10, 0, 1}, out->get_Item(k)));
        EXPECT_NEAR(0.495f, d, 1e-4f) << k;
    }
    // The working arrays only grow.
    EXPECT_EQ(10, m->radii->get_Length());
}

TEST_F(CornerRoundingTest, ApplyingReplacesThePathsListAndReturnsTheOldOne)
{
    auto* m = AddTo<CornerRoundingModifier>("agent");
    PointList* long_path = Points({{0, 0, 0},
                                   {10, 0, 0},
                                   {10, 0, 10},
                                   {0, 0, 10},
                                   {0, 0, 20},
                                   {10, 0, 20},
                                   {10, 0, 30},
                                   {0, 0, 30},
                                   {0, 0, 40},
                                   {10, 0, 40},
                                   {10, 0, 50},
                                   {0, 0, 50}});
    PointList* out = m->FitArcs(long_path);
    EXPECT_EQ(12, m->radii->get_Length()) << "grown to the path";
    EXPECT_NE(long_path, out);
}

// As the pathfinding pipeline runs it: the modifier on the seeker's object
// registers itself when it wakes, and the seeker's processing of a finished
// path hands the path to it; the rounded list replaces the path's and the old
// one goes back to the list pool. A disabled modifier leaves the path alone.
TEST_F(CornerRoundingTest, TheSeekersPipelineRoundsAFinishedPath)
{
    // Paths are made only while a pathfinding manager is active.
    auto* astar = ro2ded::New<Pathfinding::AstarPath>();
    astar->data = ro2ded::New<Pathfinding::GraphData>();
    astar->data->FindGraphTypes();
    Pathfinding::AstarPath::active = astar;
    struct Deactivate
    {
        ~Deactivate() { Pathfinding::AstarPath::active = nullptr; }
    } deactivate;
    auto* go = ro2ded::New<DazazEngine::GameObject>(System::String::New("walker"));
    auto* seeker = go->AddComponent<Pathfinding::Seeker>();
    auto* m = go->AddComponent<CornerRoundingModifier>();
    m->Radius = 2.0f;
    m->Detail = 64.0f;
    const Vector3 corner{10, 0, 0};
    auto path = [&]
    {
        // A search kind the seeker's own endpoint snapping passes by.
        auto* p = Pathfinding::CostBoundedPath::Construct({0, 0, 0}, 1000, nullptr);
        p->vectorPath = Points({{0, 0, 0}, corner, {10, 0, 10}});
        return p;
    };
    Pathfinding::Path* found = path();
    PointList* corners = found->vectorPath;
    seeker->PostProcess(found);
    ASSERT_NE(corners, found->vectorPath);
    ASSERT_GT(found->vectorPath->get_Count(), 4);
    for (int32_t k = 1; k + 1 < found->vectorPath->get_Count(); ++k)
        EXPECT_NEAR(2.0f, FlatDistance(corner, found->vectorPath->get_Item(k)), 1e-4f) << k;
    EXPECT_EQ(corners, Pathfinding::ListPool<Vector3>::Claim());

    m->set_enabled(false);
    Pathfinding::Path* untouched = path();
    PointList* kept = untouched->vectorPath;
    seeker->PostProcess(untouched);
    EXPECT_EQ(kept, untouched->vectorPath);
    EXPECT_EQ(3, kept->get_Count());
}
} // namespace corner_rounding_tests
