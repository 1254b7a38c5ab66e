/*
 * Rebuilds the simulation's boundary walls from the navmesh graphs whenever a scan finishes or a
 * cached graph is loaded. A rebuild first takes out the walls of the previous one, then finds the
 * scene's simulator, walks the graphs triangle by triangle and ends with one UpdateObstacles call.
 * The obstacles list and lastSimulation belong together: the list holds the handles of the walls
 * added, and lastSimulation is the simulation they must be removed from.
 */
#include "plugins/pathfinding/RVONavmesh.h"

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Application.h"
#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/Object.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/AvoidanceSimulation.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/Int3.h"
#include "plugins/pathfinding/NavigationGraph.h"
#include "plugins/pathfinding/ObstacleCorner.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/RVOSimulator.h"
#include "plugins/pathfinding/TriangleMeshNode.h"

namespace Pathfinding
{
RVONavmesh::RVONavmesh() : obstacles(ro2ded::New<System::Collections::Generic::List<ObstacleCorner*>>()) {}

void RVONavmesh::OnLateAfterScanOwn()
{
    // Scans run outside play mode leave the simulation and the list untouched.
    if (!DazazEngine::Application::get_isPlaying())
        return;
    // Must come before the new walls are added, or each rescan would stack a second set on the
    // first. Running it ahead of the simulator lookup also clears the old walls when no simulator
    // is found.
    RemoveObstacles();
    RVOSimulator* simulator = DazazEngine::Object::FindObjectOfType<RVOSimulator>();
    if (!DazazEngine::Object::ObjectToBool(simulator))
    {
        // Logged rather than thrown: the modifiers after this one still get
        // their scan event.
        GameLog::LogError(
            System::String::New("No RVOSimulator component found in the scene: the navmesh adds no avoidance walls"));
        return;
    }
    AvoidanceSimulation* simulation = simulator->GetSimulation();
    if (AstarPath::active != nullptr && AstarPath::active->data != nullptr &&
        AstarPath::active->data->graphs != nullptr)
    {
        System::ArrayOf<NavigationGraph*>* graphs = AstarPath::active->data->graphs;
        for (int32_t i = 0; i < graphs->get_Length(); ++i)
            AddGraphObstacles(simulation, graphs->Data()[i]);
    }
    // Called once after all graphs rather than per wall. Code that calls AddGraphObstacles
    // directly has to make this call itself.
    simulation->UpdateObstacles();
}

void RVONavmesh::RemoveObstacles()
{
    // A null lastSimulation means no graph has been handled since the last removal, so there is
    // nothing to take out.
    if (lastSimulation == nullptr)
        return;
    AvoidanceSimulation* simulation = lastSimulation;
    lastSimulation = nullptr;
    for (int32_t i = 0; i < obstacles->get_Count(); ++i)
        simulation->RemoveObstacle(obstacles->get_Item(i));
    obstacles->Clear();
}

void RVONavmesh::AddGraphObstacles(AvoidanceSimulation* simulation, NavigationGraph* graph)
{
    if (lastSimulation != nullptr && lastSimulation != simulation)
    {
        GameLog::LogError(System::String::New(
            "The navmesh's avoidance walls belong to another simulation: they are removed from it first"));
        RemoveObstacles();
    }
    // Recorded before the graph is checked, so a null graph or one that is not a navmesh still
    // sets it while adding no walls.
    lastSimulation = simulation;
    if (graph == nullptr || !ro2ded::IsInstance(graph, ro2ded::ClassOf<NavmeshVertexSource>()))
        return;
    int32_t marks[20] = {};
    graph->ForEachNode(
        [&](GraphNode* node)
        {
            auto* triangle = ro2ded::As<TriangleMeshNode>(node);
            if (triangle == nullptr)
                return;
            // The array is shared by all nodes of the graph, so marks left by the previous
            // triangle would hide open edges of this one.
            marks[0] = marks[1] = marks[2] = 0;
            if (triangle->connections != nullptr)
                for (GraphNode* other : *triangle->connections)
                {
                    // A connection to another kind of node does not close an edge, so a wall still
                    // goes up there.
                    if (ro2ded::As<TriangleMeshNode>(other) == nullptr)
                        continue;
                    const int32_t edge = triangle->SharedEdge(other);
                    if (edge != -1)
                        marks[edge] = 1;
                }
            const int32_t count = triangle->GetVertexCount();
            for (int32_t j = 0; j < 3; ++j)
            {
                // With marks {1, 0, 1} only edge 1 is open, and the wall runs from vertex 1 to
                // vertex 2. For edge 2 of a three-vertex node the modulo wraps the end back to
                // vertex 0.
                if (marks[j] != 0)
                    continue;
                const DazazEngine::Vector3 a = Int3::ToVector3(triangle->GetVertex(j));
                const DazazEngine::Vector3 b = Int3::ToVector3(triangle->GetVertex((j + 1) % count));
                obstacles->Add(simulation->AddObstacle(a, b, wallHeight));
            }
        });
}

void RVONavmesh::DefineClass(ro2ded::ClassBuilder<RVONavmesh>& c)
{
    using R = RVONavmesh;
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "RVONavmesh")
        .Parent<GraphModifier>()
        .Attribute<DazazEngine::ComponentMenuAttribute>(
            []() -> Ro2DedObject*
            {
                return ro2ded::New<DazazEngine::ComponentMenuAttribute>(
                    System::String::New("Pathfinding/Local Avoidance/RVO Navmesh"));
            })
        .Field("wallHeight", &R::wallHeight)
        .Field("obstacles", &R::obstacles, ro2ded::kFieldPrivate)
        .Field("lastSimulation", &R::lastSimulation, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("RemoveObstacles", &R::RemoveObstacles)
        .Method("AddGraphObstacles", &R::AddGraphObstacles)
        .Override(OnLateAfterScanSlot, &R::OnLateAfterScanOwn)
        .Override(OnAfterCacheLoadSlot, &R::OnAfterCacheLoadOwn);
}
} // namespace Pathfinding
