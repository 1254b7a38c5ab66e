#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "plugins/pathfinding/Path.h"

namespace Pathfinding
{
struct EndingCondition;

// Every node reachable from a point for less than a cost bound: a search
// without target that lists nodes in the order it expands them until its
// ending condition holds.
struct CostBoundedPath : Path
{
    GraphNode* startNode = nullptr;
    DazazEngine::Vector3 startPoint{};
    DazazEngine::Vector3 requestedStartPoint{};
    System::Collections::Generic::List<GraphNode*>* reachedNodes = nullptr;
    EndingCondition* endingCondition = nullptr;

    static CostBoundedPath* Construct(DazazEngine::Vector3 start, int32_t maxGScore, OnPathDelegate* callback);
    void Setup(int32_t maxGScore, OnPathDelegate* callback, DazazEngine::Vector3 start);

    void ResetForReuseOwn();
    void OnPooledOwn();
    bool IsFloodingOwn() { return true; }
    void PrepareOwn();
    void InitializeOwn();
    void CalculateStepOwn(int64_t targetTick);
    void CleanupOwn();

    static void DefineClass(ro2ded::ClassBuilder<CostBoundedPath>& c);
};
} // namespace Pathfinding
