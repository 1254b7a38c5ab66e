#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Object.h"

namespace ro2ded
{
template <typename T> class ClassBuilder;
}

namespace Pathfinding
{
// One corner of a closed avoidance obstacle outline; it owns the edge to
// `next`. A ring is referred to by its first corner.
struct ObstacleCorner : System::Object
{
    // The edge that starts here makes no velocity obstacle (back edge of a
    // two-point wall).
    bool ignore = false;
    DazazEngine::Vector3 position{};
    // Unit (x, z) direction of the edge to `next`; zero for a degenerate edge.
    DazazEngine::Vector2 dir{};
    float height = 0.0f;
    int32_t avoidanceLayer = 2;
    // Cut out of its ring by the next relink.
    bool unlinkPending = false;
    ObstacleCorner* next = nullptr;
    ObstacleCorner* prev = nullptr;

    static void DefineClass(ro2ded::ClassBuilder<ObstacleCorner>& c);
};
} // namespace Pathfinding
