#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Object.h"

namespace Pathfinding
{
struct Path;
struct PathNode;
struct PointToPointPath;

// Decides, record by record, when a search has reached what it looks for.
struct EndingCondition : System::Object
{
    Path* path = nullptr;

    EndingCondition() = default;
    // No path raises ArgumentNullException.
    explicit EndingCondition(Path* owner);

    static inline ro2ded::VirtualSlot<bool(PathNode&)> IsTargetSlot;
    bool IsTarget(PathNode& record) { return IsTargetSlot(this, record); }

    static void DefineClass(ro2ded::ClassBuilder<EndingCondition>& c);
};

// Ends a search once the cost from the start reaches maxG.
struct CostLimitCondition : EndingCondition
{
    int32_t maxG = 100;

    CostLimitCondition(Path* owner, int32_t limit) : EndingCondition(owner), maxG(limit) {}
    bool IsTargetImpl(PathNode& record);

    static void DefineClass(ro2ded::ClassBuilder<CostLimitCondition>& c);
};

// Ends a point-to-point search at its end node.
struct EndNodeCondition : EndingCondition
{
    PointToPointPath* pointPath = nullptr;

    explicit EndNodeCondition(PointToPointPath* owner);
    bool IsTargetImpl(PathNode& record);

    static void DefineClass(ro2ded::ClassBuilder<EndNodeCondition>& c);
};

// Ends a point-to-point search at any node within maxDistance of the
// requested end point.
struct ProximityCondition : EndNodeCondition
{
    float maxDistance = 10.0f;

    ProximityCondition(PointToPointPath* owner, float distance) : EndNodeCondition(owner), maxDistance(distance) {}
    bool IsTargetImpl(PathNode& record);

    static void DefineClass(ro2ded::ClassBuilder<ProximityCondition>& c);
};
} // namespace Pathfinding
