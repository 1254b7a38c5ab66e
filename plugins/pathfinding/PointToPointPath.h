/*
 * Declares the request for a route between two points, holding its input, the nodes and adjusted
 * points found for it, and the state of a running search. The two slots declared here let a
 * derived type drop the end point or change how an immediate finish is detected, while the search
 * stages stay shared.
 */
#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Delegate.h"
#include "plugins/pathfinding/Int3.h"
#include "plugins/pathfinding/Path.h"

namespace Pathfinding
{
// The ordinary request: a route from a start point to an end point, A* over
// the nodes nearest to both.
struct PointToPointPath : Path
{
    typedef System::Func<DazazEngine::Vector3> PointSource;

    GraphNode* startNode = nullptr;
    GraphNode* endNode = nullptr;
    // Passed to the nearest-node lookups for the start and the end; null after a reset.
    GraphNode* startHint = nullptr;
    GraphNode* endHint = nullptr;
    // Keeps the point as asked for, or as the source gave it, while startPoint moves to the
    // clamped position on the graph.
    DazazEngine::Vector3 requestedStartPoint{};
    PointSource* startPointSource = nullptr;
    DazazEngine::Vector3 requestedEndPoint{};
    DazazEngine::Vector3 startPoint{};
    DazazEngine::Vector3 endPoint{};
    // Integer form of startPoint, refreshed after clamping, from which links at the start node are
    // costed.
    Int3 startIntPoint;
    bool calculatePartial = false;
    // Points into the search context's records and is not owned here.
    PathNode* partialBestTarget = nullptr;

    static PointToPointPath* Construct(DazazEngine::Vector3 start, DazazEngine::Vector3 end, OnPathDelegate* callback,
                                       PointSource* source);
    void Setup(DazazEngine::Vector3 start, DazazEngine::Vector3 end, OnPathDelegate* callback, PointSource* source);
    void SetStartAndEnd(DazazEngine::Vector3 start, DazazEngine::Vector3 end, PointSource* source);
    DazazEngine::Vector3 GetMovementVector(DazazEngine::Vector3 point);

    static inline ro2ded::VirtualSlot<bool()> HasEndPointSlot;
    static inline ro2ded::VirtualSlot<void()> CompleteIfStartIsTargetSlot;
    bool HasEndPoint() { return HasEndPointSlot(this); }
    void CompleteIfStartIsTarget() { CompleteIfStartIsTargetSlot(this); }
    bool HasEndPointImpl() { return true; }
    void CompleteIfStartIsTargetImpl();

    void ResetForReuseOwn();
    void PrepareOwn();
    void InitializeOwn();
    void CalculateStepOwn(int64_t targetTick);
    void CleanupOwn();
    uint32_t GetConnectionSpecialCostOwn(GraphNode* a, GraphNode* b, uint32_t cost);
    System::String* DebugStringOwn(int32_t logMode);

    static void DefineClass(ro2ded::ClassBuilder<PointToPointPath>& c);

private:
    void FinishSearch();
};
} // namespace Pathfinding
