#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Delegate.h"
#include "plugins/pathfinding/SeekerModifier.h"

namespace Pathfinding
{
struct GraphNode;
struct NodeVisitor;

// Sets the two ends of a finished path's points to where the agent needs
// them, per end by a snapping mode, optionally shortened by line casts.
// Owned by every seeker; order 0, so later modifiers see the adjusted ends.
struct EndpointModifier : SeekerModifier
{
    enum EndpointSnapping : int32_t
    {
        NodePosition = 0,
        RequestedPoint = 1,
        Interpolated = 2,
        ClosestOnNode = 3,
        ClosestOnConnection = 4,
    };

    bool insertEndpoints = false;
    int32_t startSnapping = ClosestOnNode;
    int32_t endSnapping = ClosestOnNode;
    System::Func<DazazEngine::Vector3>* startPointOverride = nullptr;
    bool usePhysicsRaycast = false;
    int32_t raycastMask = -1;
    bool useGraphRaycast = false;
    System::Collections::Generic::List<GraphNode*>* connectionBuffer = nullptr;
    NodeVisitor* connectionCollector = nullptr;

    int32_t GetOrderOwn() { return 0; }
    void ApplyOwn(Path* path);
    DazazEngine::Vector3 Snap(Path* path, int32_t mode, bool isStart, bool& forceInsert);
    DazazEngine::Vector3 Adjust(GraphNode* node, DazazEngine::Vector3 nodePos, DazazEngine::Vector3 point);

    static void DefineClass(ro2ded::ClassBuilder<EndpointModifier>& c);
};
} // namespace Pathfinding
