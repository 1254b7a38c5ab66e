#pragma once
// An L-shaped navmesh corridor for tests of walks over triangles.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/NavmeshGraph.h"
#include "plugins/pathfinding/PointToPointPath.h"
#include "plugins/pathfinding/SearchContext.h"
#include "plugins/pathfinding/TriangleMeshNode.h"
#include "plugins/pathfinding/tests/NavmeshFromLists.h"
#include "tests/support/ScriptWorld.h"

namespace navmesh_corridor
{
using namespace Pathfinding;
using DazazEngine::Vector3;

// An L-shaped corridor of unit squares, each two triangles: up from
// (0..1, 0..1) to (0..1, 1..2), then right to x = 3.
class NavmeshCorridorTest : public ::testing::Test
{
protected:
    AstarPath* astar = nullptr;
    NavmeshGraph* graph = nullptr;
    SearchContext* context = nullptr;
    std::vector<Path*> searched;

    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests")); }
    void SetUp() override
    {
        ro2ded::DisableCollection();
        astar = ro2ded::New<AstarPath>();
        AstarPath::active = astar;
        context = ro2ded::New<SearchContext>(0, 1);
        AstarPath::threadInfos = System::ArrayOf<PathThreadInfo>::New(1);
        AstarPath::threadInfos->Data()[0] = PathThreadInfo(0, astar, context);
        astar->data = ro2ded::New<GraphData>();
        astar->data->FindGraphTypes();
        graph = static_cast<NavmeshGraph*>(astar->data->AddGraphOfType(System::Type::Of<NavmeshGraph>()));
        const std::vector<Vector3> v = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {0, 0, 2},
                                        {1, 0, 2}, {2, 0, 1}, {2, 0, 2}, {3, 0, 1}, {3, 0, 2}};
        const std::vector<int32_t> t = {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4, 3, 6, 7, 3, 7, 5, 6, 8, 9, 6, 9, 7};
        GenerateNavmeshFromLists(graph, v, t);
        astar->FloodFill();
    }
    void TearDown() override
    {
        // Back to the path pool, whose counts other tests read.
        for (Path* path : searched)
        {
            path->AddClaim(astar);
            path->Release(astar, false);
        }
        TriangleMeshNode::SetNavmeshHolder(static_cast<int32_t>(graph->graphIndex), nullptr);
        AstarPath::active = nullptr;
        AstarPath::threadInfos = nullptr;
        ro2ded::EnableCollection();
    }

    // A finished search between two points, its point list ending at the
    // requested points as the endpoint modifier leaves it.
    Path* Search(Vector3 start, Vector3 end)
    {
        auto* path = PointToPointPath::Construct(start, end, nullptr, nullptr);
        searched.push_back(path);
        path->PrepareBase(context);
        path->Prepare();
        if (!path->IsFinished())
            path->Initialize();
        while (!path->IsFinished())
            path->CalculateStep(int64_t(1) << 62);
        path->Cleanup();
        EXPECT_EQ(Complete, path->GetCompletion());
        path->vectorPath->At(0) = start;
        path->vectorPath->At(path->vectorPath->get_Count() - 1) = end;
        return path;
    }
};

} // namespace navmesh_corridor
