/*
 * Gives tests a one-context pathfinding world in which they fill a navmesh, place links and run
 * searches directly on the calling thread. SetUp registers the search context and adds an empty
 * navmesh graph. A test then calls Navmesh, MakeLink and ScanLinks in that order before Search,
 * since links connect to what the scan step finds. Searched paths are kept until TearDown releases
 * them.
 */
#pragma once
// A scene with a navmesh graph built from lists and link components on
// game objects: searches over the navmesh and the links' point nodes.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/scripting/ScriptingClassQueries.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/NavmeshGraph.h"
#include "plugins/pathfinding/PointToPointPath.h"
#include "plugins/pathfinding/SearchContext.h"
#include "plugins/pathfinding/TriangleMeshNode.h"
#include "plugins/pathfinding/tests/GridTestWorld.h"
#include "plugins/pathfinding/tests/NavmeshFromLists.h"

namespace linked_navmesh_world
{
using namespace Pathfinding;
using DazazEngine::Vector3;

class LinkedNavmeshTest : public grid_test_world::GridWorldTest
{
protected:
    NavmeshGraph* navmesh = nullptr;
    SearchContext* context = nullptr;
    std::vector<Path*> searched;

    void SetUp() override
    {
        GridWorldTest::SetUp();
        context = ro2ded::New<SearchContext>(0, 1);
        // Creating a node writes every thread's search data, so the context that Search uses is
        // listed here before Navmesh makes nodes.
        AstarPath::threadInfos = System::ArrayOf<PathThreadInfo>::New(1);
        AstarPath::threadInfos->Data()[0] = PathThreadInfo(0, astar, context);
        navmesh = static_cast<NavmeshGraph*>(astar->data->AddGraphOfType(System::Type::Of<NavmeshGraph>()));
    }
    void TearDown() override
    {
        for (Path* path : searched)
        {
            // The claim gives the manager a hold to let go of; a release that is not silent lets
            // the path be pooled.
            path->AddClaim(astar);
            path->Release(astar, false);
        }
        // The holder is registered statically under the graph's index, so it would outlast this
        // test.
        TriangleMeshNode::SetNavmeshHolder(static_cast<int32_t>(navmesh->graphIndex), nullptr);
        GridWorldTest::TearDown();
    }
    void Navmesh(const std::vector<Vector3>& v, const std::vector<int32_t>& t)
    {
        GenerateNavmeshFromLists(navmesh, v, t);
    }
    template <typename T> static T* AddComponent(GameObject* go)
    {
        return reinterpret_cast<T*>(AddComponentByScriptingType(*go, GetScriptingTypeObject(ro2ded::ClassOf<T>())));
    }
    // A link component at `from` whose end object stands at `to`.
    template <typename T> T* MakeLink(Vector3 from, Vector3 to)
    {
        GameObject* a = objects.Make("LinkStart");
        a->GetTransform()->SetPosition(Vector3f(from.x, from.y, from.z));
        GameObject* b = objects.Make("LinkEnd");
        b->GetTransform()->SetPosition(Vector3f(to.x, to.y, to.z));
        T* link = AddComponent<T>(a);
        // The second component supplies the managed transform; its own end is not set here.
        link->end = AddComponent<T>(b)->get_transform();
        return link;
    }
    // Runs the links' scan step as a scan would.
    void ScanLinks()
    {
        // While the flag is set, a link applies at once instead of queueing a work item.
        astar->set_IsScanning(true);
        GraphModifier::TriggerEvent(GraphModifier::kPostScan);
        astar->set_IsScanning(false);
        astar->FloodFill();
    }
    Path* Search(Vector3 start, Vector3 end)
    {
        auto* path = PointToPointPath::Construct(start, end, nullptr, nullptr);
        // Recorded before searching, so TearDown still releases it if the search raises.
        searched.push_back(path);
        grid_test_world::SearchToEnd(path, context);
        return path;
    }
};
} // namespace linked_navmesh_world
