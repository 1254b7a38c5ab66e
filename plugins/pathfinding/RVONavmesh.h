#pragma once

#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "plugins/pathfinding/GraphModifier.h"

namespace Pathfinding
{
struct AvoidanceSimulation;
struct NavigationGraph;
struct ObstacleCorner;

// Keeps avoidance agents on the navmesh: after every scan (or cache load)
// each triangle edge without a neighbour becomes a two-point wall of the
// scene's simulation.
struct RVONavmesh : GraphModifier
{
    float wallHeight = 5.0f;
    System::Collections::Generic::List<ObstacleCorner*>* obstacles = nullptr;
    AvoidanceSimulation* lastSimulation = nullptr;

    RVONavmesh();

    void OnAfterCacheLoadOwn() { OnLateAfterScan(); }
    void OnLateAfterScanOwn();
    void RemoveObstacles();
    void AddGraphObstacles(AvoidanceSimulation* simulation, NavigationGraph* graph);

    static void DefineClass(ro2ded::ClassBuilder<RVONavmesh>& c);
};
} // namespace Pathfinding
