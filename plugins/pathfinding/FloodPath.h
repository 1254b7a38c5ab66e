#pragma once

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "plugins/pathfinding/NearestNodeConstraint.h"
#include "plugins/pathfinding/Path.h"
#include "plugins/pathfinding/PointToPointPath.h"

namespace Pathfinding
{
// One search outward from a start over everything reachable, recording
// the node each reached node was reached from, so that later routes back to
// the start need no search.
struct FloodSearchPath : Path
{
    typedef System::Collections::Generic::Dictionary<GraphNode*, GraphNode*> ParentTable;

    DazazEngine::Vector3 requestedStartPoint{};
    DazazEngine::Vector3 startPoint{};
    GraphNode* startNode = nullptr;
    bool keepParents = true;
    ParentTable* parents = nullptr;

    static FloodSearchPath* Construct(DazazEngine::Vector3 start, OnPathDelegate* callback);
    void Setup(DazazEngine::Vector3 start, OnPathDelegate* callback);
    static FloodSearchPath* ConstructFromNode(GraphNode* start, OnPathDelegate* callback);
    void SetupFromNode(GraphNode* start, OnPathDelegate* callback);
    bool HasPathTo(GraphNode* node);
    GraphNode* GetParent(GraphNode* node);

    void ResetForReuseOwn();
    bool IsFloodingOwn() { return true; }
    void PrepareOwn();
    void InitializeOwn();
    void CalculateStepOwn(int64_t targetTick);

    static void DefineClass(ro2ded::ClassBuilder<FloodSearchPath>& c);
};

// A point path that walks a finished flood's parent table from its own
// start back to the flood's start instead of searching.
struct FloodTracePath : PointToPointPath
{
    FloodSearchPath* flood = nullptr;

    static FloodTracePath* Construct(DazazEngine::Vector3 start, FloodSearchPath* flood, OnPathDelegate* callback);
    void SetupTrace(FloodSearchPath* source, OnPathDelegate* callback, DazazEngine::Vector3 start);
    void TraceFrom(GraphNode* from);

    bool HasEndPointTrace() { return false; }
    void ResetForReuseTrace();
    void InitializeTrace();
    void CalculateStepTrace(int64_t targetTick);

    static void DefineClass(ro2ded::ClassBuilder<FloodTracePath>& c);
};

// Admits only nodes a flood reached.
struct FloodReachConstraint : NearestNodeConstraint
{
    FloodSearchPath* flood = nullptr;

    explicit FloodReachConstraint(FloodSearchPath* source);
    bool SuitableReach(GraphNode* node);

    static void DefineClass(ro2ded::ClassBuilder<FloodReachConstraint>& c);
};
} // namespace Pathfinding
