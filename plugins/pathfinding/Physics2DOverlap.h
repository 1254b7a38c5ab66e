#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"

namespace Pathfinding
{
// The two 2D physics overlaps the grid's planar collision test asks for
// (OverlapCircle and OverlapPoint of the managed 2D physics class, which
// the engine does not have yet). Whoever provides 2D physics installs the
// answers; without them nothing is found, and that is said once.
struct Physics2DOverlap
{
    typedef bool (*CircleQuery)(DazazEngine::Vector2 centre, float radius, int32_t layerMask);
    typedef bool (*PointQuery)(DazazEngine::Vector2 point, int32_t layerMask);

    static inline CircleQuery circleQuery = nullptr;
    static inline PointQuery pointQuery = nullptr;

    // True when any 2D collider on the mask overlaps the circle, or contains
    // the point.
    static bool OverlapCircle(DazazEngine::Vector2 centre, float radius, int32_t layerMask);
    static bool OverlapPoint(DazazEngine::Vector2 point, int32_t layerMask);
};
} // namespace Pathfinding
