// The manager's small services: tag names and the debug colouring range.
#include <algorithm>

#include <gtest/gtest.h>

#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/GraphDebugColors.h"
#include "plugins/pathfinding/LandmarkHeuristic.h"
#include "plugins/pathfinding/PathNode.h"
#include "plugins/pathfinding/PointGraph.h"
#include "plugins/pathfinding/PointNode.h"
#include "plugins/pathfinding/PointToPointPath.h"
#include "plugins/pathfinding/SearchContext.h"
#include "plugins/pathfinding/tests/PointChain.h"
#include "tests/support/DebugLineRecorder.h"
#include "tests/support/ScriptWorld.h"

namespace manager_services_tests
{
using namespace Pathfinding;

// Each test gets a manager installed as AstarPath::active, one thread slot with its search
// context, and a chain of four point nodes, set up by hand. The tests reach the nodes through
// graph->nodes and the context through AstarPath::threadInfos.
class ManagerServicesTest : public ::testing::Test
{
protected:
    AstarPath* astar = nullptr;
    PointGraph* graph = nullptr;

    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests")); }
    void SetUp() override
    {
        // Collection stays off until TearDown, so the objects made here and in the tests live on
        // while only plain C++ pointers hold them.
        ro2ded::DisableCollection();
        astar = ro2ded::New<AstarPath>();
        AstarPath::active = astar;
        AstarPath::threadInfos = System::ArrayOf<PathThreadInfo>::New(1);
        AstarPath::threadInfos->Data()[0] = PathThreadInfo(0, astar, ro2ded::New<SearchContext>(0, 1));
        astar->data = ro2ded::New<GraphData>();
        astar->data->FindGraphTypes();
        graph = AddPointChain(astar->data, 4);
        // Runs last because the four chain nodes must exist before they can be filled.
        astar->FloodFill();
    }
    void TearDown() override
    {
        // These two are static and outlive the fixture, so they are cleared before collection
        // resumes; otherwise the next test would start with this test's manager.
        AstarPath::active = nullptr;
        AstarPath::threadInfos = nullptr;
        ro2ded::EnableCollection();
    }
};

TEST_F(ManagerServicesTest, TagNamesAreBuiltOnceAndRebuiltWhenTheirLengthIsWrong)
{
    System::ArrayOf<System::String*>* names = AstarPath::FindTagNames();
    ASSERT_EQ(32, names->get_Length());
    EXPECT_EQ("Basic Ground", names->Data()[0]->ToUtf8());
    EXPECT_EQ("31", names->Data()[31]->ToUtf8());
    // Compares addresses, not contents: asking again must hand back the array already built.
    EXPECT_EQ(names, astar->GetTagNames());
    // Three entries instead of 32 make the stored array unusable, so the next call has to replace
    // it.
    astar->tagNames = System::ArrayOf<System::String*>::New(3);
    EXPECT_EQ(32, astar->GetTagNames()->get_Length());
}

// The range follows the values of the mode; none seen gives (0, 1), and a
// range narrower than 1 has its top raised by one.
TEST_F(ManagerServicesTest, TheDebugRangeFollowsTheDebugPathsValues)
{
    // No debug path is set yet, so there are no G values to measure.
    astar->debugMode = kDebugG;
    astar->RecalculateDebugRange();
    EXPECT_FLOAT_EQ(0.0f, astar->debugRangeLow);
    EXPECT_FLOAT_EQ(1.0f, astar->debugRangeHigh);
    astar->debugMode = kDebugPenalty;
    astar->RecalculateDebugRange();
    EXPECT_FLOAT_EQ(0.0f, astar->debugRangeLow);
    EXPECT_FLOAT_EQ(1.0f, astar->debugRangeHigh);

    SearchContext* context = AstarPath::threadInfos->Data()[0].searchContext;
    auto* path = ro2ded::New<PointToPointPath>();
    // Ties the path to the context whose path nodes receive the G values below, so the path must
    // be prepared before it serves as the debug path.
    path->PrepareBase(context);
    astar->debugPath = path;
    // G becomes 5000, 5250, 5500 and 5750. The spread of 750 is wider than 1, so the range is
    // exactly the lowest and highest value.
    for (int32_t i = 0; i < 4; ++i)
        context->GetPathNode(graph->nodes->Data()[i]).G = 5000 + i * 250;
    // The mode was left on penalties above and must return to G before the new values count.
    astar->debugMode = kDebugG;
    astar->RecalculateDebugRange();
    EXPECT_FLOAT_EQ(5000.0f, astar->debugRangeLow);
    EXPECT_FLOAT_EQ(5750.0f, astar->debugRangeHigh);
    // Four equal values give a range of zero width, so the top becomes 5 + 1 = 6.
    for (int32_t i = 0; i < 4; ++i)
        context->GetPathNode(graph->nodes->Data()[i]).G = 5;
    astar->RecalculateDebugRange();
    EXPECT_FLOAT_EQ(5.0f, astar->debugRangeLow);
    EXPECT_FLOAT_EQ(6.0f, astar->debugRangeHigh);
}
// The editor's drawing pass: the range is taken anew from the nodes unless it
// is fixed, each drawn graph draws its connections, then the landmarks and
// after them the unwalkable nodes in their own colour.
TEST_F(ManagerServicesTest, TheDrawingPassTakesTheRangeAndDrawsLandmarksBeforeUnwalkableNodes)
{
    // Row one replaces the preset 100 to 300 with 0 to 1, and row two keeps it because the range
    // is fixed. Row three keeps it too, although it is not fixed, because nothing is drawn when
    // drawGraphs is off.
    const struct
    {
        bool fixedRange;
        bool drawGraphs;
        float low, high;
        size_t lines;
        bool landmarkThenUnwalkable;
    } cases[] = {
        {false, true, 0.0f, 1.0f, 6u, true},
        {true, true, 100.0f, 300.0f, 6u, true},
        {false, false, 100.0f, 300.0f, 0u, false},
    };
    astar->landmarkHeuristic = ro2ded::New<LandmarkHeuristic>();
    astar->landmarkHeuristic->landmarks = System::ArrayOf<GraphNode*>::New(1);
    // The landmark is node 0 and the unwalkable node is node 3, so the two markers come from
    // different nodes.
    astar->landmarkHeuristic->landmarks->At(0) = graph->nodes->Data()[0];
    graph->nodes->Data()[3]->SetWalkable(false);
    astar->debugMode = kDebugPenalty;
    // The search below matches colours by equality, so these components must equal the drawn ones.
    const DazazEngine::Color landmark{159 / 255.0f, 94 / 255.0f, 194 / 255.0f, 0.8f};
    for (const auto& c : cases)
    {
        // Lives for one pass of the loop, so each row counts only its own lines and colours.
        DebugLineRecorder::Scope gizmos;
        astar->fixedDebugRange = c.fixedRange;
        astar->drawGraphs = c.drawGraphs;
        // Set again for each row, since the first row's pass overwrites the range and the later
        // rows expect 100 to 300.
        astar->debugRangeLow = 100.0f;
        astar->debugRangeHigh = 300.0f;
        astar->OnDrawGizmos();
        EXPECT_FLOAT_EQ(c.low, astar->debugRangeLow) << c.fixedRange << c.drawGraphs;
        EXPECT_FLOAT_EQ(c.high, astar->debugRangeHigh) << c.fixedRange << c.drawGraphs;
        EXPECT_EQ(c.lines, DebugLineRecorder::Lines().size()) << "one line per link of the chain";
        const auto& colours = DebugLineRecorder::GizmoColours();
        auto landmarkAt = std::find(colours.begin(), colours.end(), landmark);
        auto unwalkableAt = std::find(colours.begin(), colours.end(), GraphDebugColors::UnwalkableNode);
        // Both colours must have been recorded, and the first use of the landmark colour must come
        // before the first use of the unwalkable one.
        EXPECT_EQ(c.landmarkThenUnwalkable,
                  landmarkAt != colours.end() && unwalkableAt != colours.end() && landmarkAt < unwalkableAt)
            << c.fixedRange << c.drawGraphs;
    }
}
// The class-wide constants and the settings flag scripts see, the debug
// range's stored default, and the graph array reached through the manager,
// which makes its graph data when it has none.
TEST_F(ManagerServicesTest, ConstantsDefaultsAndTheGraphArrayAreReachedThroughTheManager)
{
    const auto* klass = ro2ded::ClassOf<AstarPath>();
    for (const char* member : {"buildCode", "buildLabel", "buildFlag", "spareFlag"})
        EXPECT_NE(nullptr, ro2ded::FindField(klass, member)) << member;
    for (const char* member : {"get_graphs", "set_graphs", "get_graphTypes"})
        EXPECT_NE(nullptr, ro2ded::FindMethod(klass, member)) << member;
    EXPECT_EQ(1, AstarPath::buildCode);
    EXPECT_TRUE(AstarPath::buildFlag);
    ASSERT_NE(nullptr, AstarPath::buildLabel);
    EXPECT_FALSE(System::String::IsNullOrEmpty(AstarPath::buildLabel));

    // A second manager without the fixture's setup, so its stored defaults and missing graph data
    // can be seen.
    AstarPath* fresh = ro2ded::New<AstarPath>();
    EXPECT_FLOAT_EQ(0.0f, fresh->debugRangeLow);
    EXPECT_FLOAT_EQ(20000.0f, fresh->debugRangeHigh);
    EXPECT_FALSE(fresh->spareFlag);
    ASSERT_EQ(nullptr, fresh->data);
    EXPECT_EQ(nullptr, fresh->get_graphTypes());
    // Null here means an empty graph slot in the data, not missing data: the next check finds that
    // the data now exists.
    EXPECT_EQ(nullptr, fresh->get_graphs());
    ASSERT_NE(nullptr, fresh->data);
    auto* graphs = System::ArrayOf<NavigationGraph*>::New(2);
    // Dropped again so that the setter, too, has to make the data before it can store the array.
    fresh->data = nullptr;
    fresh->set_graphs(graphs);
    ASSERT_NE(nullptr, fresh->data);
    // Both checks compare addresses: the array passed in is kept itself, not copied.
    EXPECT_EQ(graphs, fresh->data->graphs);
    EXPECT_EQ(graphs, fresh->get_graphs());
    EXPECT_EQ(astar->data->graphTypes, astar->get_graphTypes());
}
// Scripts and stored scenes reach the debug settings and the scan callbacks by
// these names; each name leads to its own member.
TEST_F(ManagerServicesTest, TheDebugSettingsAndScanCallbacksAreReachedByTheirNames)
{
    const auto* klass = ro2ded::ClassOf<AstarPath>();
    // Gives a member's distance in bytes from the start of the manager, the same measure as the
    // offset in the runtime's field record.
    auto at = [&](const void* member)
    { return int32_t(static_cast<const char*>(member) - reinterpret_cast<char*>(astar)); };
    // The script names differ from the C++ ones, as with debugRangeMin for debugRangeLow, so
    // comparing offsets shows which member a name really leads to.
    const struct
    {
        const char* name;
        int32_t offset;
    } fields[] = {
        {"nodeDebugMode", at(&astar->debugMode)},
        {"debugRangeMin", at(&astar->debugRangeLow)},
        {"debugRangeMax", at(&astar->debugRangeHigh)},
        {"drawSearchTreeOnly", at(&astar->drawSearchTree)},
    };
    for (const auto& f : fields)
    {
        const ro2ded::FieldInfo* field = ro2ded::FindField(klass, f.name);
        // Stops the test here, since the next line reads through the pointer.
        ASSERT_NE(nullptr, field) << f.name;
        EXPECT_EQ(f.offset, field->offset) << f.name;
    }
    // The callbacks are static and have no offset within an object, so they are matched by
    // absolute address.
    const struct
    {
        const char* name;
        const void* address;
    } callbacks[] = {
        {"onPreScan", &AstarPath::preScanCallback},
        {"onPostScan", &AstarPath::postScanCallback},
        {"onGraphPreScan", &AstarPath::graphPreScanCallback},
        {"onGraphPostScan", &AstarPath::graphPostScanCallback},
    };
    for (const auto& c : callbacks)
    {
        const ro2ded::FieldInfo* field = ro2ded::FindField(klass, c.name);
        ASSERT_NE(nullptr, field) << c.name;
        EXPECT_EQ(c.address, field->staticAddress) << c.name;
    }
}
} // namespace manager_services_tests
