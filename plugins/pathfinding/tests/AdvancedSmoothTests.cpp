// The arc smoother: arcs sampled by angle, angle wrapping, the turns each
// constructor proposes at a corner and the winner drawn into the path.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AdvancedSmooth.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/PointToPointPath.h"
#include "tests/support/ManagedMemberTable.h"
#include "tests/support/ScriptWorld.h"

namespace advanced_smooth_tests
{
using namespace Pathfinding;
using DazazEngine::Vector3;
typedef System::Collections::Generic::List<Vector3> PointList;
typedef System::Collections::Generic::List<Turn> TurnList;

constexpr double kPi = 3.14159265358979323846;

class AdvancedSmoothTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests")); }
    void SetUp() override
    {
        ro2ded::DisableCollection();
        // Paths are made with a manager about.
        AstarPath::active = ro2ded::New<AstarPath>();
    }
    void TearDown() override
    {
        AstarPath::active = nullptr;
        ro2ded::EnableCollection();
    }

    static Path* PathThrough(std::initializer_list<Vector3> points)
    {
        auto* path = ro2ded::New<PointToPointPath>();
        path->ResetForReuse();
        path->vectorPath = ListPool<Vector3>::Claim();
        for (const Vector3& p : points)
            path->vectorPath->Add(p);
        return path;
    }
};

TEST_F(AdvancedSmoothTest, ArcsAreSampledByAccumulatedAngleAndEndExactly)
{
    auto* out = ro2ded::New<PointList>();
    TurnConstructor::AppendArc(0.0, kPi, true, Vector3{1, 0, 1}, out, 2.0f);
    ASSERT_EQ(51, out->get_Count()) << "50 steps of 2pi/100, then the end";
    double angle = 0.0;
    for (int32_t i = 0; i < 50; ++i, angle += 2.0 * kPi / 100.0)
    {
        EXPECT_FLOAT_EQ(1.0f + 2.0f * static_cast<float>(std::cos(angle)), out->At(i).x) << i;
        EXPECT_FLOAT_EQ(1.0f + 2.0f * static_cast<float>(std::sin(angle)), out->At(i).z) << i;
    }
    EXPECT_FLOAT_EQ(-1.0f, out->At(50).x);

    out->Clear();
    TurnConstructor::AppendArc(1.0, 1.0, false, Vector3{0, 0, 0}, out, 1.0f);
    EXPECT_EQ(1, out->get_Count()) << "an empty arc gives only its end";

    out->Clear();
    // Counter-clockwise from 0 to pi/2 runs the long way, down through -3pi/2.
    TurnConstructor::AppendArc(0.0, kPi / 2, false, Vector3{0, 0, 0}, out, 1.0f);
    EXPECT_EQ(76, out->get_Count());
    EXPECT_NEAR(-1.0f, out->At(25).z, 1e-5f);

    EXPECT_DOUBLE_EQ(2.0 * kPi, TurnConstructor::WrapAngle(2.0 * kPi));
    EXPECT_DOUBLE_EQ(2.0 * kPi - 0.5, TurnConstructor::WrapAngle(-0.5));
    EXPECT_DOUBLE_EQ(0.5, TurnConstructor::WrapAngle(2.0 * kPi + 0.5));
    EXPECT_DOUBLE_EQ(1.5 * kPi, TurnConstructor::ClockwiseSweep(kPi / 2, 0.0));
    EXPECT_DOUBLE_EQ(kPi / 2, TurnConstructor::CounterClockwiseSweep(kPi / 2, 0.0));
}

TEST_F(AdvancedSmoothTest, TurnsCompareByBiasedScore)
{
    auto* cheap = ro2ded::New<SingleArcTurn>();
    auto* biased = ro2ded::New<FixedRadiusTurn>();
    biased->factorBias = 2.0f;
    biased->constantBias = 1.0f;
    const Turn a(3.0f, 0, cheap), b(2.0f, 1, biased);
    EXPECT_FLOAT_EQ(5.0f, b.GetScore());
    EXPECT_EQ(-1, a.CompareTo(b));
    EXPECT_EQ(1, b.CompareTo(a));
    EXPECT_EQ(0, a.CompareTo(Turn(3.0f, 7, cheap)));

    auto* turns = ro2ded::New<TurnList>();
    turns->Add(Turn(1.0f, 4, cheap));
    turns->Add(Turn(1.0f, 5, cheap));
    turns->Add(Turn(0.5f, 6, biased));
    turns->Sort();
    EXPECT_EQ(4, turns->At(0).id) << "equal scores keep their order";
    EXPECT_EQ(5, turns->At(1).id);
}

TEST_F(AdvancedSmoothTest, ShortPathsStayAndCornersBecomeArcs)
{
    auto* smooth = ro2ded::New<AdvancedSmooth>();
    EXPECT_EQ(40, ISeekerModifier::Of(smooth)->GetOrder());
    Path* two = PathThrough({{0, 0, 0}, {5, 0, 0}});
    ISeekerModifier::Of(smooth)->Apply(two);
    EXPECT_EQ(2, two->vectorPath->get_Count());

    Path* corner = PathThrough({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}});
    ISeekerModifier::Of(smooth)->Apply(corner);
    PointList* out = corner->vectorPath;
    ASSERT_GT(out->get_Count(), 5);
    EXPECT_FLOAT_EQ(0.0f, out->At(0).x);
    EXPECT_FLOAT_EQ(10.0f, out->At(out->get_Count() - 1).z);
    // Start and end turns both sit on circles of radius 1 touching the
    // corner; every arc point keeps within one radius's reach of it.
    for (int32_t i = 1; i + 1 < out->get_Count(); ++i)
        EXPECT_LT(Vector3::Vector3Distance(out->At(i), Vector3{10, 0, 0}), 2.0f + 1e-4f) << i;

    // A first point inside both start circles: no start turn, and the end
    // turn alone is drawn.
    smooth->turningRadius = 5.0f;
    Path* tight = PathThrough({{9, 0, 0}, {10, 0, 0}, {10, 0, 20}});
    ISeekerModifier::Of(smooth)->Apply(tight);
    EXPECT_FLOAT_EQ(9.0f, tight->vectorPath->At(0).x);
    EXPECT_GT(tight->vectorPath->get_Count(), 3);
}

// A path of two corners: the first takes a start turn, the second a turn
// from the first corner's circles to its own, the end turn after it; the
// points run from the first corner's reach to the second's and never back.
TEST_F(AdvancedSmoothTest, MiddleCornersTurnBetweenTheCirclesOfTheirNeighbours)
{
    auto* smooth = ro2ded::New<AdvancedSmooth>();
    Path* zigzag = PathThrough({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {20, 0, 10}});
    ISeekerModifier::Of(smooth)->Apply(zigzag);
    PointList* out = zigzag->vectorPath;
    const int32_t n = out->get_Count();
    ASSERT_GT(n, 10);
    EXPECT_EQ((Vector3{0, 0, 0}), out->At(0));
    EXPECT_EQ((Vector3{20, 0, 10}), out->At(n - 1));
    // One straight crossing joins the two corners' turns: the inner tangent
    // of mirrored circles, so its ends mirror each other about the middle.
    int32_t crossing = -1;
    for (int32_t i = 1; i + 2 < n; ++i)
        if (Vector3::Vector3Distance(out->At(i), out->At(i + 1)) > 2.0f)
        {
            EXPECT_EQ(-1, crossing) << "a second long step at " << i;
            crossing = i;
        }
    ASSERT_NE(-1, crossing);
    const Vector3 middle = (out->At(crossing) + out->At(crossing + 1)) * 0.5f;
    EXPECT_NEAR(10.0f, middle.x, 1e-3f);
    EXPECT_NEAR(5.0f, middle.z, 1e-3f);
    for (int32_t i = 1; i + 1 < n; ++i)
    {
        const Vector3 corner = i <= crossing ? Vector3{10, 0, 0} : Vector3{10, 0, 10};
        EXPECT_LT(Vector3::Vector3Distance(out->At(i), corner), 2.0f + 1e-4f) << i;
    }
}

TEST_F(AdvancedSmoothTest, ConstructorsProposeTheirCandidates)
{
    // A straight run along x: both lines of the free-radius arc are parallel.
    auto* single = ro2ded::New<SingleArcTurn>();
    auto* turns = ro2ded::New<TurnList>();
    TurnConstructor::prevPoint = Vector3{1, 0, 0};
    TurnConstructor::currentPoint = Vector3{2, 0, 0};
    TurnConstructor::inTangent = Vector3{1, 0, 0};
    single->CornerTurns(turns);
    EXPECT_EQ(0, turns->get_Count());

    // Previous right circle overlaps this corner's left circle: the crossing
    // turn costs 10,000,000 more and a same-side turn wins.
    TurnConstructor::turningRadius = 1.0f;
    auto* fixed = ro2ded::New<FixedRadiusTurn>();
    fixed->prevRightCenter = Vector3{0, 0, -1};
    fixed->prevLeftCenter = Vector3{0, 0, 1};
    fixed->leftCenter = Vector3{0.5f, 0, -1};
    fixed->rightCenter = Vector3{10, 0, 5};
    fixed->CornerTurns(turns);
    ASSERT_EQ(4, turns->get_Count());
    EXPECT_EQ(3, turns->At(1).id);
    EXPECT_GE(turns->At(1).length, 10000000.0f);
    EXPECT_LT(turns->At(2).length, 10000000.0f);
    EXPECT_LT(turns->At(0).length, 10000000.0f);
    turns->Sort();
    EXPECT_NE(3, turns->At(0).id);
}

// With the fixed-radius turns priced out, the free-radius arc wins the
// middle corner: its points run on the circle through both corners, the
// short way round, and the fixed-radius circles are rebuilt around the
// normal the arc leaves behind.
TEST_F(AdvancedSmoothTest, AWinningSingleArcDrawsItsCircleAndTurnsTheOtherCircles)
{
    auto* smooth = ro2ded::New<AdvancedSmooth>();
    smooth->primaryTurnConstructor->constantBias = 1e9f;
    Path* zigzag = PathThrough({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {20, 0, 10}});
    ISeekerModifier::Of(smooth)->Apply(zigzag);
    PointList* out = zigzag->vectorPath;
    const Vector3 centre{5, 0, 5};
    const float radius = std::sqrt(50.0f);
    int32_t first = -1, last = -1, inside = 0;
    float farthestX = 0.0f;
    // The path's own first point lies on that circle too: it is skipped.
    for (int32_t i = 1; i < out->get_Count(); ++i)
        if (std::fabs(Vector3::Vector3Distance(out->At(i), centre) - radius) < 1e-3f)
        {
            if (first == -1)
                first = i;
            EXPECT_TRUE(last == -1 || last == i - 1) << "the arc is one run, broken at " << i;
            last = i;
            farthestX = std::max(farthestX, out->At(i).x);
            // The turns before and after end and start on the corners too.
            if (Vector3::Vector3Distance(out->At(i), Vector3{10, 0, 0}) > 1e-3f &&
                Vector3::Vector3Distance(out->At(i), Vector3{10, 0, 10}) > 1e-3f)
                ++inside;
        }
    ASSERT_NE(-1, first);
    EXPECT_LT(Vector3::Vector3Distance(out->At(first), Vector3{10, 0, 0}), 1e-3f);
    EXPECT_LT(Vector3::Vector3Distance(out->At(last), Vector3{10, 0, 10}), 1e-3f);
    EXPECT_EQ(24, inside) << "a quarter circle: 25 steps of 2pi/100 between its ends";
    EXPECT_NEAR(5.0f + radius, farthestX, 1e-2f);
    // The arc leaves the corner along (-1, 0, 1); the fixed-radius circles
    // now sit on the line through the arc's centre and the corner.
    const Vector3 right = smooth->primaryTurnConstructor->rightCenter - Vector3{10, 0, 10};
    EXPECT_NEAR(right.x, right.z, 1e-4f);
    EXPECT_NEAR(1.0f, Vector3::Vector3LengthOf(right), 1e-4f);
}

// A script makes turns and compares them through the record's constructors
// and operators.
TEST_F(AdvancedSmoothTest, ScriptsMakeAndCompareTurnsThroughTheRecord)
{
    RuntimeClass* klass = ro2ded::ClassOf<Turn>();
    auto* cheap = ro2ded::New<SingleArcTurn>();
    auto* biased = ro2ded::New<SingleArcTurn>();
    biased->constantBias = 3.0f;
    const ro2ded::MethodInfo* plain = ro2ded::FindMethod(klass, ".ctor", 0);
    const ro2ded::MethodInfo* full = ro2ded::FindMethod(klass, ".ctor", 3);
    ASSERT_NE(nullptr, plain);
    ASSERT_NE(nullptr, full);
    Turn made(5.0f, 9, biased);
    Ro2DedObject* blank = ro2ded::Box(made);
    std::string raised;
    managed_member_table::Call(plain, blank, &raised);
    EXPECT_EQ("", raised);
    const Turn& cleared = *static_cast<const Turn*>(ro2ded::ValueData(blank));
    EXPECT_EQ(0.0f, cleared.length);
    EXPECT_EQ(0, cleared.id);
    EXPECT_EQ(nullptr, cleared.constructor);
    Ro2DedObject* a = ro2ded::Box(Turn());
    managed_member_table::Call(full, a, &raised, {ro2ded::Box(2.0f), ro2ded::Box(int32_t(1)), cheap});
    EXPECT_EQ("", raised);
    EXPECT_EQ(1, static_cast<const Turn*>(ro2ded::ValueData(a))->id);
    EXPECT_EQ(cheap, static_cast<const Turn*>(ro2ded::ValueData(a))->constructor);
    // 2 x 1 + 0 against 1 x 1 + 3: the shorter turn scores lower.
    Ro2DedObject* b = ro2ded::Box(Turn(1.0f, 2, biased));
    managed_member_table::ExpectResults(klass, {
                                                   {"op_LessThan", nullptr, {a, b}, ro2ded::Box(true)},
                                                   {"op_LessThan", nullptr, {b, a}, ro2ded::Box(false)},
                                                   {"op_LessThan", nullptr, {a, a}, ro2ded::Box(false)},
                                                   {"op_GreaterThan", nullptr, {b, a}, ro2ded::Box(true)},
                                                   {"op_GreaterThan", nullptr, {a, b}, ro2ded::Box(false)},
                                               });
}
} // namespace advanced_smooth_tests
