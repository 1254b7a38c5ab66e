/*
 * Holds the state of one corridor and the steps that work on it. Initialize binds it to a path and
 * a graph, BuildCorridor fills the triangles and portals, and Update then takes each new agent
 * position, tracks it and yields the next corners. The short FindWalls uses the triangle and
 * position that Update stored.
 */
#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "plugins/pathfinding/CorridorPart.h"

namespace Pathfinding
{
struct CorridorPath;
struct GraphNode;
struct NavigationGraph;
struct TriangleMeshNode;

enum CorridorSimplification : int32_t
{
    kSimplificationNone = 0,
    kSimplificationIterative = 1,
    kSimplificationSplitAtNearest = 2,
    kSimplificationSplitAroundFarthest = 3,
};

// A run of navmesh triangles of a corridor path with its portals, which the
// agent's position is tracked through and the next corners are pulled from.
struct FunnelCorridor : CorridorPart
{
    using PointList = System::Collections::Generic::List<DazazEngine::Vector3>;
    using NodeList = System::Collections::Generic::List<GraphNode*>;

    // Entry k of left and entry k of right form one portal; FindCorners raises an error when the
    // lengths differ.
    PointList* left;
    PointList* right;
    System::Collections::Generic::List<TriangleMeshNode*>* nodes;
    // Update also moves this point when it reroots the corridor.
    DazazEngine::Vector3 exactStart{};
    DazazEngine::Vector3 exactEnd{};
    NavigationGraph* graph = nullptr;
    int32_t currentNode = 0;
    DazazEngine::Vector3 currentPosition{};
    // Counts updates that found the agent still in its current triangle. Once it stands at 10, the
    // next such update checks the whole corridor for disposed triangles and starts over.
    int32_t disposedCheckCounter = 0;
    CorridorPath* path = nullptr;
    // Scratch space of FindWalls, one slot per triangle edge: 0 for an unshared edge, 1 for a
    // shared one, 2 for one shared with a corridor neighbour.
    System::ArrayOf<int32_t>* edgeUse;
    // Matters only for graphs that can trace lines; there, a value outside the enum leaves the
    // corridor without triangles.
    int32_t simplification = kSimplificationIterative;

    FunnelCorridor();

    FunnelCorridor* Initialize(CorridorPath* owner, NavigationGraph* graph);
    void OnEnterPoolOwn();
    void BuildCorridor(NodeList* pathNodes, int32_t start, int32_t end);

    DazazEngine::Vector3 Update(DazazEngine::Vector3 position, PointList* corners, int32_t maxCorners, bool& lastCorner,
                                bool& needsRepath);
    bool FindCorners(DazazEngine::Vector3 origin, int32_t startIndex, PointList* corners, int32_t maxCorners,
                     bool& lastCorner);
    void RerootCorridor(int32_t index, TriangleMeshNode* node);
    void FindWalls(int32_t nodeIndex, PointList* walls, DazazEngine::Vector3 position, float range);
    void FindWalls(PointList* walls, float range) { FindWalls(currentNode, walls, currentPosition, range); }

    void SimplifyIterative(NodeList* pathNodes, int32_t start, int32_t end, DazazEngine::Vector3 startPoint,
                           DazazEngine::Vector3 endPoint, NodeList* result);
    void SimplifySplitAtNearest(NodeList* pathNodes, int32_t start, int32_t end, DazazEngine::Vector3 startPoint,
                                DazazEngine::Vector3 endPoint, NodeList* result);
    void SimplifySplitAroundFarthest(NodeList* pathNodes, int32_t start, int32_t end, DazazEngine::Vector3 startPoint,
                                     DazazEngine::Vector3 endPoint, NodeList* result);

    static void DefineClass(ro2ded::ClassBuilder<FunnelCorridor>& c);

private:
    // The portals of `nodes` between exactStart and exactEnd.
    void BuildPortals();
    int64_t NodeCost(GraphNode* node) const;
};
} // namespace Pathfinding
