// Path post-processing without a scene: the smoothing modes, the endpoint
// snapping on a small point graph; searches that end where a condition
// says, floods and the traces that walk back through them, and searches
// that end at a random node of a cost band or reach many targets at once.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/ConditionPath.h"
#include "plugins/pathfinding/EndingCondition.h"
#include "plugins/pathfinding/EndpointModifier.h"
#include "plugins/pathfinding/FloodPath.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/MultiTargetPath.h"
#include "plugins/pathfinding/PathNode.h"
#include "plugins/pathfinding/PointGraph.h"
#include "plugins/pathfinding/PointNode.h"
#include "plugins/pathfinding/RandomEndPath.h"
#include "plugins/pathfinding/SearchContext.h"
#include "plugins/pathfinding/SimpleSmoothModifier.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace path_modifier_tests
{
using namespace Pathfinding;
using DazazEngine::Vector3;
typedef System::Collections::Generic::List<Vector3> PointList;

// Accepts one node; none when target is null.
struct OneNodeCondition : EndingCondition
{
    GraphNode* target = nullptr;

    bool IsTargetOne(PathNode& record) { return target != nullptr && record.node == target; }

    static void DefineClass(ro2ded::ClassBuilder<OneNodeCondition>& c)
    {
        // The override binds the base class's slot to IsTargetOne. A call made through
        // EndingCondition reaches this method by way of that slot, not by its C++ name.
        c.Name("PathfindingTests.dll", "PathfindingTests", "OneNodeCondition")
            .Parent<EndingCondition>()
            .Constructor<>()
            .Override(IsTargetSlot, &OneNodeCondition::IsTargetOne);
    }
};

// Claims the list from the pool because Apply gives the list it replaces back to that same pool.
PointList* Points(std::initializer_list<Vector3> points)
{
    PointList* list = ListPool<Vector3>::Claim();
    for (const Vector3& p : points)
        list->Add(p);
    return list;
}

std::vector<Vector3> Copy(PointList* list)
{
    std::vector<Vector3> out;
    for (int32_t i = 0; i < list->get_Count(); ++i)
        out.push_back(list->At(i));
    return out;
}

void ExpectPoints(const std::vector<Vector3>& expected, PointList* actual, const char* what)
{
    // A fatal check leaves this helper but not the calling test. It keeps the loop below from
    // indexing past the end of a shorter list.
    ASSERT_EQ(expected.size(), static_cast<size_t>(actual->get_Count())) << what;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const Vector3 a = actual->At(static_cast<int32_t>(i));
        EXPECT_NEAR(expected[i].x, a.x, 1e-4f) << what << " point " << i;
        EXPECT_NEAR(expected[i].y, a.y, 1e-4f) << what << " point " << i;
        EXPECT_NEAR(expected[i].z, a.z, 1e-4f) << what << " point " << i;
    }
}

// Builds a small world by hand: a path manager with one point graph and a single search context.
// Tests add nodes and links, then push a path through Run. The manager and the thread table are
// static, so they are shared state that must be cleared between tests.
class PathModifierTest : public ::testing::Test
{
protected:
    AstarPath* astar = nullptr;
    PointGraph* graph = nullptr;
    // Run hands this context to each path, so one path must be finished and cleaned up before the
    // next one starts.
    SearchContext* context = nullptr;

    static void SetUpTestSuite()
    {
        ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests"));
        // Has to follow the start of the runtime, and comes before a test creates an instance of
        // the condition.
        ro2ded::DefineClasses<OneNodeCondition>();
    }
    void SetUp() override
    {
        // The tests keep their objects in plain C++ pointers and vectors, so collection stays off
        // until TearDown.
        ro2ded::DisableCollection();
        astar = ro2ded::New<AstarPath>();
        AstarPath::active = astar;
        astar->data = ro2ded::New<GraphData>();
        // The graph types are gathered before AddGraphOfType asks for one of them by its type.
        astar->data->FindGraphTypes();
        graph = static_cast<PointGraph*>(astar->data->AddGraphOfType(System::Type::Of<PointGraph>()));
        context = ro2ded::New<SearchContext>(0, 1);
        AstarPath::threadInfos = System::ArrayOf<PathThreadInfo>::New(1);
        // The single entry carries the same context that Run uses.
        AstarPath::threadInfos->Data()[0] = PathThreadInfo(0, astar, context);
    }
    // Both statics are cleared before collection resumes, so that neither still points at this
    // test's objects.
    void TearDown() override
    {
        AstarPath::threadInfos = nullptr;
        AstarPath::active = nullptr;
        ro2ded::EnableCollection();
    }

    PointNode* Node(float x, float z)
    {
        PointNode* node = graph->AddNode(Int3::FromVector3(Vector3{x, 0, z}));
        node->SetWalkable(true);
        return node;
    }
    // Connects both ways at the distance in integer coordinates, so nodes one unit apart cost
    // 1000. The cost bands used further down rely on this scale.
    static void Link(PointNode* a, PointNode* b)
    {
        const uint32_t cost = static_cast<uint32_t>(Int3::Subtract(a->position, b->position).get_costMagnitude());
        a->AddConnection(b, cost);
        b->AddConnection(a, cost);
    }
    // A chain of count nodes one unit apart along x.
    std::vector<PointNode*> Chain(int32_t count)
    {
        std::vector<PointNode*> nodes;
        for (int32_t x = 0; x < count; ++x)
        {
            nodes.push_back(Node(static_cast<float>(x), 0));
            if (x > 0)
                Link(nodes[x - 1], nodes[x]);
        }
        // Areas can be assigned once the links exist. A separate node that should count as another
        // area has to be added before Chain is called, as the multi-target tests do.
        astar->FloodFill();
        return nodes;
    }

    // A finished point path as a search leaves it: the nodes, their
    // positions as points, the requested and resolved ends.
    static PointToPointPath* Finished(std::vector<PointNode*> nodes, Vector3 requestedStart, Vector3 requestedEnd,
                                      Vector3 resolvedStart, Vector3 resolvedEnd)
    {
        auto* path = ro2ded::New<PointToPointPath>();
        path->ResetForReuse();
        path->Setup(requestedStart, requestedEnd, nullptr, nullptr);
        // Written after Setup so that the resolved ends can differ from the requested ones; the
        // snapping modes choose between these pairs.
        path->startPoint = resolvedStart;
        path->endPoint = resolvedEnd;
        path->nodePath = ListPool<GraphNode*>::Claim();
        path->vectorPath = ListPool<Vector3>::Claim();
        for (PointNode* node : nodes)
        {
            path->nodePath->Add(node);
            path->vectorPath->Add(Int3::ToVector3(node->position));
        }
        return path;
    }

    // What a path worker does with a path, every step given sliceTicks.
    void Run(Path* path, int64_t sliceTicks = int64_t(1) << 50)
    {
        // Each phase may already end the path, by an error or by finding its goal, so the next one
        // runs only if the path is still unfinished. A path whose start is its goal, for example,
        // is complete before CalculateStep is reached.
        path->PrepareBase(context);
        if (!path->IsFinished())
            path->Prepare();
        if (!path->IsFinished())
            path->Initialize();
        // The argument is an absolute deadline in ticks of 100 ns. The default slice of 2^50 ticks
        // is about three and a half years, so the clock does not interrupt a search.
        while (!path->IsFinished())
            path->CalculateStep(System::DateTime::get_UtcNow().get_Ticks() + sliceTicks);
        // Runs for failed paths too, which leaves the context ready for the next path.
        path->Cleanup();
    }
};

TEST_F(PathModifierTest, SmoothingModesGiveTheirPoints)
{
    auto* smooth = ro2ded::New<SimpleSmoothModifier>();
    // Smoothing has order 50 and endpoint snapping order 0, the two values that place them
    // relative to each other.
    EXPECT_EQ(50, ISeekerModifier::Of(smooth)->GetOrder());

    smooth->iterations = 1;
    // An inner point becomes two, one per adjoining leg, each pushed 0.2 to the outside of the
    // bend: the corner (10, 0, 0) gives z -0.2 on the incoming leg and x 10.2 on the outgoing one.
    // The end points stay.
    ExpectPoints({{0, 0, 0}, {10, 0, -0.2f}, {10.2f, 0, 0}, {10, 0, 10}},
                 smooth->SmoothOffsetSimple(Points({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}})), "offset, one iteration");

    smooth->uniformLength = false;
    // Two subdivisions halve the segment twice, giving 2^2 = 4 pieces and 5 points. They are
    // evenly spaced on a line, so each inner point is already midway between its neighbours and
    // relaxation has nothing to move.
    smooth->subdivisions = 2;
    ExpectPoints({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}},
                 smooth->SmoothSimple(Points({{0, 0, 0}, {4, 0, 0}})), "subdivided; collinear points stay");

    // Zero subdivisions means 2^0 = 1 piece per segment, so the tangents never come into play.
    smooth->subdivisions = 0;
    smooth->bezierTangentLength = 0.4f;
    ExpectPoints({{0, 0, 0}, {3, 0, 0}, {3, 0, 5}}, smooth->SmoothBezier(Points({{0, 0, 0}, {3, 0, 0}, {3, 0, 5}})),
                 "Bezier without subdivisions copies the points");

    smooth->maxSegmentLength = 1.0f;
    PointList* curved = smooth->SmoothCurved(Points({{0, 0, 0}, {2.5f, 0, 0}}));
    ASSERT_EQ(3, curved->get_Count());
    EXPECT_NEAR(2.5f, curved->At(2).x, 1e-5f) << "the last sample is replaced by the end point";

    // At 0 and 1 the weights of both tangents vanish, so the curve must pass through its end
    // points whatever m is.
    const Vector3 p0{1, 2, 3}, p1{4, 5, 6}, m{7, 8, 9};
    const Vector3 at0 = SimpleSmoothModifier::HermitePoint(p0, p1, m, m, 0);
    const Vector3 at1 = SimpleSmoothModifier::HermitePoint(p0, p1, m, m, 1);
    EXPECT_FLOAT_EQ(p0.y, at0.y);
    EXPECT_FLOAT_EQ(p1.z, at1.z);
}

// Uniform length picks its step from how straight the path is and stores it.
TEST_F(PathModifierTest, SimpleSmoothingWithUniformLengthStoresItsStep)
{
    struct Case
    {
        const char* name;
        std::vector<Vector3> input;
        float step;
        size_t count;
    };
    const Case cases[] = {
        {"straight, length 10", {{0, 0, 0}, {10, 0, 0}}, 3.0f, 5},
        {"L of legs 5 and 5", {{0, 0, 0}, {5, 0, 0}, {5, 0, 5}}, 1.0f, 11},
    };
    for (const Case& c : cases)
    {
        // A new modifier per case, because SmoothSimple overwrites maxSegmentLength with the step
        // it chose.
        auto* smooth = ro2ded::New<SimpleSmoothModifier>();
        PointList* input = ListPool<Vector3>::Claim();
        for (const Vector3& p : c.input)
            input->Add(p);
        PointList* out = smooth->SmoothSimple(input);
        EXPECT_EQ(c.step, smooth->maxSegmentLength) << c.name;
        // The straight path is sampled at 0, 3, 6 and 9 plus the end, 5 points. The L has the same
        // length of 10 but a step of 1, which gives 11.
        EXPECT_EQ(c.count, static_cast<size_t>(out->get_Count())) << c.name;
        EXPECT_EQ(c.input.size(), static_cast<size_t>(input->get_Count())) << c.name << ": input untouched";
    }
    // Straight: samples at 0, 3, 6, 9 and the end; relaxation moves 9 toward 8.
    auto* smooth = ro2ded::New<SimpleSmoothModifier>();
    // Strength 0 switches relaxation off and shows the raw samples.
    smooth->strength = 0;
    ExpectPoints({{0, 0, 0}, {3, 0, 0}, {6, 0, 0}, {9, 0, 0}, {10, 0, 0}},
                 smooth->SmoothSimple(Points({{0, 0, 0}, {10, 0, 0}})), "before relaxation");
    smooth->strength = 0.5f;
    PointList* relaxed = smooth->SmoothSimple(Points({{0, 0, 0}, {10, 0, 0}}));
    // The sample at 9 has neighbours at 6 and 10, whose midpoint is 8. With partial strength it
    // lands between 8 and 9.
    EXPECT_LT(relaxed->At(3).x, 9.0f);
    EXPECT_GT(relaxed->At(3).x, 8.0f);
}

// Nothing to do returns the very list; settings out of range are mended and
// stored, or refused with a warning.
TEST_F(PathModifierTest, SmoothingLimitsAndTheListsItLeavesAlone)
{
    LogCapture log;
    auto* smooth = ro2ded::New<SimpleSmoothModifier>();
    PointList* one = Points({{1, 0, 1}});
    EXPECT_EQ(one, smooth->SmoothSimple(one));
    // Two points have no inner corner to offset, so the same list comes back.
    PointList* two = Points({{0, 0, 0}, {1, 0, 0}});
    EXPECT_EQ(two, smooth->SmoothOffsetSimple(two));
    PointList* three = Points({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}});
    // Thirteen iterations are refused outright rather than lowered: the caller gets its own list
    // back and a warning. The zero segment length below is treated the same way, which makes two
    // warnings.
    smooth->iterations = 13;
    EXPECT_EQ(three, smooth->SmoothOffsetSimple(three));
    smooth->maxSegmentLength = 0;
    EXPECT_EQ(three, smooth->SmoothCurved(three));
    EXPECT_EQ(2, log.CountMessages("the path is left as it is", kLogTypeWarning));

    smooth->uniformLength = false;
    // Here a bad value is mended instead of refused. A negative count becomes 0 and is stored, so
    // the three points keep their number.
    smooth->subdivisions = -3;
    EXPECT_EQ(3, smooth->SmoothSimple(three)->get_Count());
    EXPECT_EQ(0, smooth->subdivisions);
    smooth->subdivisions = 11;
    // Eleven is lowered to 10, so each of the two segments is cut into 2^10 = 1024 pieces; the
    // extra one is the final point.
    EXPECT_EQ(2 * 1024 + 1, smooth->SmoothSimple(three)->get_Count());
    EXPECT_EQ(10, smooth->subdivisions);
    EXPECT_EQ(1, log.CountMessages("2048 pieces", kLogTypeWarning));

    // Apply swaps in the new list and hands the old one back to the pool.
    auto* path = ro2ded::New<PointToPointPath>();
    path->ResetForReuse();
    // A path without points gets a warning and is not dereferenced.
    path->vectorPath = nullptr;
    ISeekerModifier::Of(smooth)->Apply(path);
    EXPECT_EQ(1, log.CountMessages("no point list", kLogTypeWarning));
    path->vectorPath = Points({{0, 0, 0}, {4, 0, 0}});
    PointList* before = path->vectorPath;
    smooth->subdivisions = 2;
    // Measured before Apply, which both claims a new list and returns the old one. The pool
    // therefore need not grow, and the check asks for "at least as many".
    const int32_t pooled = ListPool<Vector3>::GetSize();
    ISeekerModifier::Of(smooth)->Apply(path);
    EXPECT_NE(before, path->vectorPath);
    EXPECT_GE(ListPool<Vector3>::GetSize(), pooled) << "the old list went back to the pool";
    EXPECT_EQ(5, path->vectorPath->get_Count());

    // No mode, or more Bezier samples than a list holds: the points stay.
    before = path->vectorPath;
    // Not one of the modes: the path keeps its very list and a warning names the value.
    smooth->smoothType = 7;
    ISeekerModifier::Of(smooth)->Apply(path);
    EXPECT_EQ(before, path->vectorPath);
    EXPECT_EQ(1, log.CountMessages("smoothType: 7 is not a smoothing mode", kLogTypeWarning));
    smooth->smoothType = SimpleSmoothModifier::Bezier;
    // 2^31 pieces no longer fit a signed 32-bit count, whose largest value is 2^31 - 1; 2^30 still
    // does.
    smooth->subdivisions = 31;
    ISeekerModifier::Of(smooth)->Apply(path);
    EXPECT_EQ(before, path->vectorPath);
    EXPECT_EQ(1, log.CountMessages("at most 30 subdivisions, not 31", kLogTypeWarning));
    // A step too small for its segment would never reach the segment's end.
    smooth->smoothType = SimpleSmoothModifier::Curved;
    // Near 2, neighbouring floats are about 2.4e-7 apart, so adding 1e-7 rounds back to the same
    // number and a running distance would stand still before 2.5.
    smooth->maxSegmentLength = 1e-7f;
    path->vectorPath = Points({{0, 0, 0}, {2.5f, 0, 0}});
    before = path->vectorPath;
    ISeekerModifier::Of(smooth)->Apply(path);
    EXPECT_EQ(before, path->vectorPath);
    EXPECT_EQ(1, log.CountMessages("needs too many samples", kLogTypeWarning));
}

TEST_F(PathModifierTest, EndpointsAreSnappedPerMode)
{
    std::vector<PointNode*> nodes = Chain(4);
    auto* endpoint = ro2ded::New<EndpointModifier>();
    EXPECT_EQ(0, ISeekerModifier::Of(endpoint)->GetOrder());
    const Vector3 start{0.2f, 0, 0.4f}, end{3.3f, 0, -0.5f};
    const Vector3 resolvedStart{0.2f, 0, 0}, resolvedEnd{3, 0, 0};

    // Defaults: the resolved ends replace the first and last points.
    PointToPointPath* path = Finished(nodes, start, end, resolvedStart, resolvedEnd);
    // Both requested points lie off the chain, while the resolved ones lie on it. The check shows
    // that the resolved ends are taken and the two inner points stay.
    ISeekerModifier::Of(endpoint)->Apply(path);
    ExpectPoints({resolvedStart, {1, 0, 0}, {2, 0, 0}, resolvedEnd}, path->vectorPath, "closest on node");

    // One point: duplicated, then both ends replaced.
    path = Finished({nodes[1]}, start, end, resolvedStart, resolvedEnd);
    // With a single point, first and last are the same entry. It is doubled so that the two ends
    // can be written separately.
    ISeekerModifier::Of(endpoint)->Apply(path);
    ExpectPoints({resolvedStart, resolvedEnd}, path->vectorPath, "one point");

    // Inserting with node positions inserts nothing.
    endpoint->insertEndpoints = true;
    // The path already begins and ends at its node positions, so inserting them again would double
    // the points.
    endpoint->startSnapping = endpoint->endSnapping = EndpointModifier::NodePosition;
    path = Finished({nodes[1], nodes[2]}, start, end, resolvedStart, resolvedEnd);
    ISeekerModifier::Of(endpoint)->Apply(path);
    ExpectPoints({{1, 0, 0}, {2, 0, 0}}, path->vectorPath, "node positions");

    endpoint->insertEndpoints = false;
    endpoint->startSnapping = EndpointModifier::RequestedPoint;
    endpoint->endSnapping = EndpointModifier::Interpolated;
    // The override stands in for the requested start, which is why x 0.5 and z 7 appear instead of
    // 0.2 and 0.4.
    endpoint->startPointOverride = System::Func<Vector3>::FromLambda([] { return Vector3{0.5f, 0, 7}; });
    // The last segment runs from x 1 to 2. The requested end at 3.3 projects to factor 2.3, which
    // is held at 1 and gives x 2.
    path = Finished({nodes[0], nodes[1], nodes[2]}, start, end, resolvedStart, resolvedEnd);
    ISeekerModifier::Of(endpoint)->Apply(path);
    ExpectPoints({{0.5f, 0, 7}, {1, 0, 0}, {2, 0, 0}}, path->vectorPath,
                 "requested start from the override; the end requested past its node is clamped onto the segment");

    endpoint->startSnapping = 7;
    path = Finished({nodes[0], nodes[1]}, start, end, resolvedStart, resolvedEnd);
    // The unknown start mode raises before either end is written, even though the end mode is
    // valid.
    ExpectManagedRaise<System::ArgumentException>([&] { ISeekerModifier::Of(endpoint)->Apply(path); });
    ExpectPoints({{0, 0, 0}, {1, 0, 0}}, path->vectorPath, "nothing written before the error");
}

// The closest connection decides: toward the path neighbour the point is
// replaced, toward any other node it is inserted in front.
TEST_F(PathModifierTest, ClosestOnConnectionInsertsTowardANodeOffThePath)
{
    PointNode* a = Node(0, 0);
    PointNode* b = Node(10, 0);
    PointNode* side = Node(0, 10);
    PointNode* lone = Node(50, 50);
    Link(a, b);
    Link(a, side);
    astar->FloodFill();
    auto* endpoint = ro2ded::New<EndpointModifier>();
    endpoint->startSnapping = EndpointModifier::ClosestOnConnection;
    endpoint->endSnapping = EndpointModifier::NodePosition;

    // From (1, 0, 5) the connection to the side node is 1 away and the one to b is 5 away. The
    // closest point, (0, 0, 5), lies off the route, so it goes in front and the path still passes
    // through a.
    PointToPointPath* path = Finished({a, b}, Vector3{1, 0, 5}, Vector3{10, 0, 0}, Vector3{}, Vector3{10, 0, 0});
    ISeekerModifier::Of(endpoint)->Apply(path);
    ExpectPoints({{0, 0, 5}, {0, 0, 0}, {10, 0, 0}}, path->vectorPath, "toward a node off the path");

    // Now the connection to b is the nearer, 1 against 5. The point (5, 0, 0) is already on the
    // way, so it replaces a's position and avoids a step back.
    path = Finished({a, b}, Vector3{5, 0, 1}, Vector3{10, 0, 0}, Vector3{}, Vector3{10, 0, 0});
    ISeekerModifier::Of(endpoint)->Apply(path);
    ExpectPoints({{5, 0, 0}, {10, 0, 0}}, path->vectorPath, "toward the path neighbour");
    // The scratch list is left empty after use, so the modifier holds on to no nodes between
    // paths.
    EXPECT_EQ(0, endpoint->connectionBuffer->get_Count());

    // The lone node has no connection to project onto, so its own position is used and the
    // requested (40, 0, 40) is ignored. The single point is doubled as before.
    path = Finished({lone}, Vector3{40, 0, 40}, Vector3{50, 0, 50}, Vector3{}, Vector3{50, 0, 50});
    ISeekerModifier::Of(endpoint)->Apply(path);
    ExpectPoints({{50, 0, 50}, {50, 0, 50}}, path->vectorPath, "no connections: the node position");
}

TEST_F(PathModifierTest, AConditionPathEndsAtTheFirstAcceptedNode)
{
    std::vector<PointNode*> nodes = Chain(8);
    ConditionPath* plain = ConditionPath::Construct(Vector3{0, 0, 0}, Vector3{6, 0, 0}, nullptr);
    // Without a condition of the caller's, Construct puts in one that stops at the end node, so
    // the path behaves like an ordinary search: nodes 0 to 6, seven in all.
    ASSERT_NE(nullptr, ro2ded::As<EndNodeCondition>(plain->endingCondition));
    Run(plain);
    ASSERT_EQ(Complete, plain->GetCompletion());
    EXPECT_EQ(7, plain->nodePath->get_Count()) << "the default condition ends at the end node";

    auto* condition = ro2ded::New<OneNodeCondition>();
    ConditionPath* atStart = ConditionPath::Construct(Vector3{2, 0, 0}, Vector3{6, 0, 0}, nullptr);
    condition->target = nodes[2];
    // The condition may be exchanged after construction, as long as that happens before the path
    // runs.
    atStart->endingCondition = condition;
    Run(atStart);
    ASSERT_EQ(Complete, atStart->GetCompletion());
    EXPECT_EQ(0, atStart->searchedNodes) << "accepted before any expansion";
    ASSERT_EQ(1, atStart->nodePath->get_Count());
    EXPECT_EQ(nodes[2], atStart->endNode);

    ConditionPath* nearer = ConditionPath::Construct(Vector3{0, 0, 0}, Vector3{7, 0, 0}, nullptr);
    auto* atFour = ro2ded::New<OneNodeCondition>();
    atFour->target = nodes[4];
    nearer->endingCondition = atFour;
    Run(nearer);
    ASSERT_EQ(Complete, nearer->GetCompletion());
    // The path was asked for x 7 but node 4 is accepted first, so the route holds nodes 0 to 4 and
    // the end point moves to the accepted node.
    EXPECT_EQ(5, nearer->nodePath->get_Count());
    EXPECT_FLOAT_EQ(4.0f, nearer->endPoint.x);

    ConditionPath* none = ConditionPath::Construct(Vector3{0, 0, 0}, Vector3{7, 0, 0}, nullptr);
    none->endingCondition = ro2ded::New<OneNodeCondition>();
    // No node is accepted, so the search uses up the whole chain and ends in an error with a text.
    Run(none);
    EXPECT_EQ(Error, none->GetCompletion());
    EXPECT_NE(nullptr, none->GetErrorLog());
}

// A deadline already past still lets the step run until its first clock
// read, which comes once the counter passed 500.
TEST_F(PathModifierTest, AConditionPathReadsTheClockOnlyAfterItsFirstExpansions)
{
    // Long enough that two interrupted steps of 502 expansions, 1004 together, cannot use up the
    // chain and fail the path early.
    Chain(2000);
    ConditionPath* path = ConditionPath::Construct(Vector3{0, 0, 0}, Vector3{1999, 0, 0}, nullptr);
    // Accepts no node, so an interrupted step is the one way for CalculateStep to return here with
    // the path still open.
    path->endingCondition = ro2ded::New<OneNodeCondition>();
    path->PrepareBase(context);
    path->Prepare();
    path->Initialize();
    // Taken after Initialize, so that expansions counted before the first step are left out.
    const int32_t before = path->searchedNodes;
    path->CalculateStep(0);
    EXPECT_EQ(NotCalculated, path->GetCompletion());
    // The first expansion sees the counter at 0, so the 502nd is the first to see 501, the first
    // value above 500. The clock is read there and the step ends.
    EXPECT_EQ(502, path->searchedNodes - before);
    path->CalculateStep(0);
    EXPECT_EQ(502 + 502, path->searchedNodes - before) << "every step counts from 0 again";
    // The path is unfinished and did not go through Run, so it has to be cleaned up by hand.
    path->Cleanup();
}

// A flood over a chain and a separate island: traces walk back to the
// flood's start, the constraint admits only reached nodes.
TEST_F(PathModifierTest, TracesWalkBackThroughAFlood)
{
    std::vector<PointNode*> chain = Chain(8);
    PointNode* island = Node(3, 20);
    FloodSearchPath* flood = FloodSearchPath::Construct(Vector3{0, 0, 0}, nullptr);
    EXPECT_TRUE(flood->IsFlooding());
    // The flood has not run yet, so there are no results to trace through and construction is
    // refused.
    ExpectManagedRaise<System::ArgumentException>([&] { FloodTracePath::Construct(Vector3{5, 0, 0}, flood, nullptr); });
    Run(flood);
    ASSERT_EQ(Complete, flood->GetCompletion());
    // Run calculates a path but does not hand it back, so the stage is advanced here before traces
    // are built on the flood.
    flood->AdvanceStage(kPathReturned);
    // One entry per reached node, the start included; the unlinked island has none.
    EXPECT_EQ(8, flood->parents->get_Count());
    EXPECT_FALSE(flood->HasPathTo(island));
    EXPECT_EQ(chain[4], flood->GetParent(chain[5]));

    FloodTracePath* trace = FloodTracePath::Construct(Vector3{5.2f, 0, 0}, flood, nullptr);
    Run(trace);
    ASSERT_EQ(Complete, trace->GetCompletion());
    // From x 5.2 the nearest node is 5, and following parents gives 5, 4, 3, 2, 1, 0: six nodes,
    // listed from the trace's start to the flood's start.
    ASSERT_EQ(6, trace->nodePath->get_Count());
    EXPECT_EQ(chain[5], trace->nodePath->At(0));
    EXPECT_EQ(chain[0], trace->nodePath->At(5));
    EXPECT_FLOAT_EQ(0.0f, trace->vectorPath->At(5).x);

    FloodTracePath* fromStart = FloodTracePath::Construct(Vector3{0, 0, 0}, flood, nullptr);
    Run(fromStart);
    ASSERT_EQ(Complete, fromStart->GetCompletion());
    // The walk must stop at the flood's own start, so a trace from there is one node long.
    EXPECT_EQ(1, fromStart->nodePath->get_Count());

    auto* constraint = ro2ded::New<FloodReachConstraint>(flood);
    EXPECT_TRUE(constraint->Suitable(chain[7]));
    EXPECT_FALSE(constraint->Suitable(island));
    // The island is nearest, but not reached: the trace starts on the chain.
    FloodTracePath* nearIsland = FloodTracePath::Construct(Vector3{3, 0, 19}, flood, nullptr);
    Run(nearIsland);
    ASSERT_EQ(Complete, nearIsland->GetCompletion());
    // The island at (3, 20) is 1 unit away and chain node 3 is 19 units away. The constraint
    // passes over the nearer one because the flood has no entry for it.
    EXPECT_EQ(chain[3], nearIsland->nodePath->At(0));

    FloodSearchPath* bare = FloodSearchPath::ConstructFromNode(island, nullptr);
    Run(bare);
    EXPECT_EQ(Complete, bare->GetCompletion()) << "an isolated node completes in its first step";
    EXPECT_EQ(1, bare->parents->get_Count());

    FloodSearchPath* noParents = FloodSearchPath::ConstructFromNode(chain[0], nullptr);
    // Without kept parents the table holds just the start. A trace from x 5 then resolves to node
    // 0, the one node its constraint admits.
    noParents->keepParents = false;
    Run(noParents);
    noParents->AdvanceStage(kPathReturned);
    EXPECT_EQ(1, noParents->parents->get_Count());
    FloodTracePath* onlyStart = FloodTracePath::Construct(Vector3{5, 0, 0}, noParents, nullptr);
    Run(onlyStart);
    ASSERT_EQ(Complete, onlyStart->GetCompletion()) << "the constraint admits the flood's start alone";
    EXPECT_EQ(chain[0], onlyStart->nodePath->At(0));
    FloodTracePath* unreached = FloodTracePath::Construct(Vector3{5, 0, 0}, noParents, nullptr);
    // Replacing the constraint lets node 5 be chosen, which has no parent to follow, so the trace
    // fails.
    unreached->nearestNodeConstraint = NearestNodeConstraint::Default();
    Run(unreached);
    EXPECT_EQ(Error, unreached->GetCompletion()) << "a start node without a parent entry";
    ExpectManagedRaise<System::ArgumentNullException>([] { FloodSearchPath::ConstructFromNode(nullptr, nullptr); });
}

// A trace has no fixed length cap: a 1500-node route comes back whole. A
// parent table that loops fails the trace instead of cutting it.
TEST_F(PathModifierTest, LongTracesComeBackWholeAndLoopsFail)
{
    LogCapture log;
    std::vector<PointNode*> chain = Chain(1500);
    FloodSearchPath* flood = FloodSearchPath::Construct(Vector3{0, 0, 0}, nullptr);
    Run(flood);
    flood->AdvanceStage(kPathReturned);
    FloodTracePath* trace = FloodTracePath::Construct(Vector3{1499, 0, 0}, flood, nullptr);
    Run(trace);
    ASSERT_EQ(Complete, trace->GetCompletion());
    EXPECT_EQ(1500, trace->nodePath->get_Count());
    EXPECT_EQ(0, log.CountMessages("", kLogTypeWarning));

    // The parent links now run 2, 1, 0 and back to 2. A trace from node 5 enters that ring and
    // would never meet the flood's start.
    flood->parents->set_Item(chain[0], chain[2]);
    FloodTracePath* looped = FloodTracePath::Construct(Vector3{5, 0, 0}, flood, nullptr);
    Run(looped);
    EXPECT_EQ(Error, looped->GetCompletion());
    EXPECT_NE(std::string::npos, looped->GetErrorLog()->ToUtf8().find("loop"));
}

// Ends fall in the cost band (1000 per unit here); a band that tops out
// below 1 ends on the start; a graph shorter than the band ends at its
// farthest node.
TEST_F(PathModifierTest, RandomEndsFallInTheirCostBand)
{
    std::vector<PointNode*> chain = Chain(12);
    // The end is drawn at random, so the bounds are checked over twenty runs. Cost 3000 with
    // spread 2000 allows 3000 to 5000, which is x 3 to 5.
    for (int i = 0; i < 20; ++i)
    {
        RandomEndPath* path = RandomEndPath::Construct(Vector3{0, 0, 0}, 3000, nullptr);
        path->costSpread = 2000;
        Run(path);
        ASSERT_EQ(Complete, path->GetCompletion());
        path->InvokeCallback();
        EXPECT_GE(path->endPoint.x, 3.0f);
        EXPECT_LE(path->endPoint.x, 5.0f);
        EXPECT_EQ(path->nodePath->At(path->nodePath->get_Count() - 1), path->endNode);
        // The requested end is brought into line with the chosen one; the caller could not know it
        // when building the path.
        EXPECT_FLOAT_EQ(path->endPoint.x, path->requestedEndPoint.x);
    }

    struct Case
    {
        int32_t cost;
        int32_t spread;
        float endX;
    };
    // The first two bands top out at 0 and -5, both below 1, so the end is the start at x 2. The
    // third lies beyond the whole chain: node 11 costs 9000 and node 0 costs 2000, so node 11 is
    // the farthest.
    const Case cases[] = {{0, 0, 2.0f}, {-10, 5, 2.0f}, {100000, 5000, 11.0f}};
    for (const Case& c : cases)
    {
        RandomEndPath* path = RandomEndPath::Construct(Vector3{2, 0, 0}, c.cost, nullptr);
        path->costSpread = c.spread;
        Run(path);
        ASSERT_EQ(Complete, path->GetCompletion())
            << c.cost << (path->GetErrorLog() ? path->GetErrorLog()->ToUtf8() : "");
        path->InvokeCallback();
        EXPECT_FLOAT_EQ(c.endX, path->endPoint.x) << c.cost;
        if (c.endX == 2.0f)
        {
            EXPECT_EQ(1, path->nodePath->get_Count());
            EXPECT_EQ(0, path->searchedNodes) << "completed before any expansion";
        }
    }
}

// The aim lies 10 units from the start, opposite to the avoided point: start 0 and avoid 1 give
// -10. If both points coincide there is no direction, and the aim stays at the start. The
// requested cost of 4000 has no part in it.
TEST_F(PathModifierTest, EscapePathsAimAwayFromWhatTheyAvoid)
{
    struct Case
    {
        Vector3 start;
        Vector3 avoid;
        Vector3 aim;
    };
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {-10, 0, 0}},
        {{5, 0, 5}, {5, 0, 6}, {5, 0, -5}},
        {{3, 1, 2}, {3, 1, 2}, {3, 1, 2}},
    };
    for (const Case& c : cases)
    {
        EscapePath* path = EscapePath::Construct(c.start, c.avoid, 4000, nullptr);
        EXPECT_FLOAT_EQ(c.aim.x, path->aimPoint.x);
        EXPECT_FLOAT_EQ(c.aim.y, path->aimPoint.y);
        EXPECT_FLOAT_EQ(c.aim.z, path->aimPoint.z);
        EXPECT_EQ(4000, path->targetCost);
        EXPECT_EQ(0.0f, path->aimWeight);
    }
    // With weight the aim pulls the search: from the middle of a chain,
    // away from a threat on the right, the end lies to the left.
    std::vector<PointNode*> chain = Chain(21);
    // The aim is at x 0 and the band of 3000 to 4000 allows x 6..7 on the left or 13..14 on the
    // right. The bound of 7.5 accepts the left side alone.
    EscapePath* flee = EscapePath::Construct(Vector3{10, 0, 0}, Vector3{11, 0, 0}, 3000, nullptr);
    flee->aimWeight = 1.0f;
    flee->costSpread = 1000;
    Run(flee);
    ASSERT_EQ(Complete, flee->GetCompletion());
    flee->InvokeCallback();
    EXPECT_LT(flee->endPoint.x, 7.5f);
}

// The array has exactly as many entries as points; an empty list gives an array of length 0, which
// one test uses on purpose.
System::ArrayOf<Vector3>* Targets(std::initializer_list<Vector3> points)
{
    auto* array = System::ArrayOf<Vector3>::New(static_cast<int32_t>(points.size()));
    int32_t i = 0;
    for (const Vector3& p : points)
        array->Data()[i++] = p;
    return array;
}

// One route per reachable target, each caller told its own; a target in
// another area fails alone; the path shows the cheapest route.
TEST_F(PathModifierTest, AMultiTargetPathReturnsOneRoutePerTarget)
{
    // Added before Chain, whose flood fill then gives the island an area of its own.
    PointNode* island = Node(40, 40);
    std::vector<PointNode*> chain = Chain(10);
    struct Seen
    {
        int32_t completion;
        int32_t count;
        GraphNode* last;
    };
    // A completion of -1 marks a callback that has not been called.
    std::vector<Seen> seen(3, Seen{-1, 0, nullptr});
    auto* callbacks = System::ArrayOf<OnPathDelegate*>::New(3);
    for (int32_t i = 0; i < 3; ++i)
    {
        std::vector<Seen>* into = &seen;
        callbacks->Data()[i] = OnPathDelegate::FromLambda(
            [into, i](Path* p)
            {
                // A target that failed may come without a node list. The values are copied out at
                // once, because the one path object is reused to show the callbacks their
                // different routes.
                const int32_t n = p->nodePath != nullptr ? p->nodePath->get_Count() : 0;
                (*into)[i] = Seen{p->GetCompletion(), n, n > 0 ? p->nodePath->At(n - 1) : nullptr};
            });
    }
    MultiTargetPath* path =
        MultiTargetPath::Construct(Vector3{0, 0, 0}, Targets({{7, 0, 0}, {3, 0, 0}, {40, 0, 40}}), callbacks, nullptr);
    EXPECT_FALSE(path->reversed);
    // Without the start-area test the island's own node is the nearest.
    path->nearestNodeConstraint = NearestNodeConstraint::Default();
    Run(path);
    ASSERT_EQ(Complete, path->GetCompletion());
    // Target 1 costs 3000 and target 0 costs 7000.
    EXPECT_EQ(1, path->bestTarget) << "the cheaper route";
    path->InvokeCallback();
    EXPECT_EQ(Complete, seen[0].completion);
    EXPECT_EQ(8, seen[0].count);
    EXPECT_EQ(chain[7], seen[0].last);
    EXPECT_EQ(Complete, seen[1].completion);
    EXPECT_EQ(4, seen[1].count);
    EXPECT_EQ(Error, seen[2].completion) << "another area";
    // The last callback saw an error for the island. Afterwards the path shows its best route
    // again: complete, with nodes 0 to 3.
    EXPECT_EQ(Complete, path->GetCompletion());
    EXPECT_EQ(4, path->nodePath->get_Count());
    EXPECT_EQ(chain[3], path->endNode);
    EXPECT_NE(nullptr, island);

    MultiTargetPath* none = MultiTargetPath::Construct(Vector3{0, 0, 0}, Targets({}), nullptr, nullptr);
    // Without targets the path has already failed when Construct returns.
    EXPECT_EQ(Error, none->GetCompletion());

    MultiTargetPath* atStart = MultiTargetPath::Construct(Vector3{2, 0, 0}, Targets({{2.1f, 0, 0}}), nullptr, nullptr);
    Run(atStart);
    ASSERT_EQ(Complete, atStart->GetCompletion());
    // The target at x 2.1 resolves to the start node, so it is found before an expansion and its
    // route is that one node.
    EXPECT_EQ(0, atStart->searchedNodes);
    EXPECT_EQ(1, atStart->targetNodePaths->Data()[0]->get_Count());

    MultiTargetPath* first =
        MultiTargetPath::Construct(Vector3{0, 0, 0}, Targets({{9, 0, 0}, {2, 0, 0}}), nullptr, nullptr);
    // The search may stop at the first target it reaches. It runs without a heuristic, so nodes
    // are met in order of cost: x 2 is found first and the target at x 9 is left without a route.
    first->searchAllTargets = false;
    Run(first);
    ASSERT_EQ(Complete, first->GetCompletion());
    EXPECT_EQ(NoHeuristic, first->heuristic);
    EXPECT_EQ(nullptr, first->targetNodePaths->Data()[0]);
    EXPECT_NE(nullptr, first->targetNodePaths->Data()[1]);

    // Given back by its last owner, the path returns its per-target lists to
    // their pools and keeps none of them, the shown route included; the pool
    // hands the same path out next.
    System::Object* owner = ro2ded::New<System::Object>();
    path->AddClaim(owner);
    // The only claim is given up, so the path goes back to its pool. From here on the pointer may
    // stand for a new path, as the last check shows.
    path->Release(owner, false);
    EXPECT_EQ(nullptr, path->targetVectorPaths);
    EXPECT_EQ(nullptr, path->targetNodePaths);
    EXPECT_EQ(nullptr, path->vectorPath);
    EXPECT_EQ(nullptr, path->nodePath);
    EXPECT_EQ(path, MultiTargetPath::Construct(Vector3{0, 0, 0}, Targets({{7, 0, 0}}), nullptr, nullptr));
}

// The multi-target text tells the best route and, in heavy mode, each
// target's outcome; a completed path says nothing in errors-only mode.
TEST_F(PathModifierTest, AMultiTargetPathDescribesItsTargets)
{
    // Comes before Chain for the same reason as in the test above: the flood fill has to see it as
    // a separate area.
    Node(40, 40);
    Chain(10);
    MultiTargetPath* path =
        MultiTargetPath::Construct(Vector3{0, 0, 0}, Targets({{7, 0, 0}, {3, 0, 0}, {40, 0, 40}}), nullptr, nullptr);
    path->nearestNodeConstraint = NearestNodeConstraint::Default();
    Run(path);
    ASSERT_EQ(Complete, path->GetCompletion());
    EXPECT_EQ("", path->DebugString(AstarPath::kLogNone)->ToUtf8());
    EXPECT_EQ("", path->DebugString(AstarPath::kLogErrorsOnly)->ToUtf8());
    const std::string normal = path->DebugString(AstarPath::kLogNormal)->ToUtf8();
    // The best target is the one at x 3, reached through nodes 0 to 3. The per-target lines appear
    // in verbose mode and not here.
    EXPECT_NE(std::string::npos, normal.find("best target route: 4 nodes")) << normal;
    EXPECT_EQ(std::string::npos, normal.find("target 0")) << normal;
    const std::string heavy = path->DebugString(AstarPath::kLogVerbose)->ToUtf8();
    EXPECT_NE(std::string::npos, heavy.find("targets: 3")) << heavy;
    EXPECT_NE(std::string::npos, heavy.find("target 0 found: true, route nodes: 8")) << heavy;
    EXPECT_NE(std::string::npos, heavy.find("target 1 found: true, route nodes: 4")) << heavy;
    EXPECT_EQ(std::string::npos, heavy.find("target 2 found: true, route")) << "another area: no route";
    EXPECT_NE(std::string::npos, heavy.find("open list entries: ")) << heavy;
}

TEST_F(PathModifierTest, AReversedMultiTargetPathRunsFromEachStartToTheTarget)
{
    std::vector<PointNode*> chain = Chain(10);
    MultiTargetPath* path =
        MultiTargetPath::ConstructReversed(Targets({{2, 0, 0}, {8, 0, 0}}), Vector3{5, 0, 0}, nullptr, nullptr);
    EXPECT_TRUE(path->reversed);
    Run(path);
    ASSERT_EQ(Complete, path->GetCompletion());
    // The routes are 2, 3, 4, 5 and 8, 7, 6, 5: four nodes each, beginning at their own start and
    // ending at the common target.
    for (int32_t i = 0; i < 2; ++i)
    {
        auto* nodes = path->targetNodePaths->Data()[i];
        ASSERT_EQ(4, nodes->get_Count());
        EXPECT_EQ(chain[i == 0 ? 2 : 8], nodes->At(0));
        EXPECT_EQ(chain[5], nodes->At(3));
        EXPECT_FLOAT_EQ(5.0f, path->targetVectorPaths->Data()[i]->At(3).x);
    }
    path->InvokeCallback();
    EXPECT_EQ(chain[5], path->endNode);
}

// Farthest first: the heuristic aims at the farthest target and stays on
// it until it is reached.
TEST_F(PathModifierTest, FarthestFirstAimsAtTheFarthestTargetFirst)
{
    std::vector<PointNode*> chain = Chain(10);
    MultiTargetPath* path =
        MultiTargetPath::Construct(Vector3{4, 0, 0}, Targets({{6, 0, 0}, {0, 0, 0}, {9, 0, 0}}), nullptr, nullptr);
    // The phases are called one by one instead of through Run, so the chosen target can be
    // inspected between Prepare and Initialize.
    path->PrepareBase(context);
    path->Prepare();
    // From x 4 the targets are 2, 4 and 5 units away, so index 2 is the farthest. The heuristic
    // target is in integer coordinates, hence 9000 for x 9.
    EXPECT_EQ(2, path->sequentialTarget);
    EXPECT_EQ(9000, path->heuristicTarget.x);
    path->Initialize();
    while (!path->IsFinished())
        path->CalculateStep(int64_t(1) << 60);
    path->Cleanup();
    EXPECT_EQ(Complete, path->GetCompletion());
    // The order of the search does not decide the result: the target at x 6 costs 2000 and is
    // still reported as the cheapest.
    EXPECT_EQ(0, path->bestTarget);
}
} // namespace path_modifier_tests
