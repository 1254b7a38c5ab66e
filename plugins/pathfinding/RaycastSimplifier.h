#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "plugins/pathfinding/SeekerModifier.h"

namespace Pathfinding
{
struct GraphNode;

// Removes points of a finished path wherever the line between their two
// neighbours is clear of colliders (and, optionally, clear on the graph).
// Order 40.
struct RaycastSimplifier : ModifierComponent
{
    bool usePhysicsRaycast = true;
    int32_t physicsMask = -1;
    bool useSphereCast = false;
    float sphereCastRadius = 0.0f;
    DazazEngine::Vector3 rayOffset{};
    bool subdivideEachIteration = false;
    int32_t iterations = 2;
    bool useGraphLinecast = false;

    // Shared by every instance; main thread only.
    static inline System::Collections::Generic::List<DazazEngine::Vector3>* pointBuffer = nullptr;

    int32_t GetOrderOwn() { return 40; }
    void ApplyOwn(Path* path);
    bool ValidateLine(GraphNode* startNode, GraphNode* endNode, DazazEngine::Vector3 a, DazazEngine::Vector3 b);

    static void DefineClass(ro2ded::ClassBuilder<RaycastSimplifier>& c);
};
} // namespace Pathfinding
