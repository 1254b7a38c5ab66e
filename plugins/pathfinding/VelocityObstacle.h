#pragma once

#include "managed/engine/ValueTypes.h"

namespace ro2ded
{
template <typename T> class ClassBuilder;
}

namespace Pathfinding
{
// A region of the agent's velocity plane (x, z) with a penalty that grows
// with depth into it: a half-plane when `colliding`, else a cone cut off near
// its apex. Side distances are positive on the right of a line's direction.
struct VelocityObstacle
{
    DazazEngine::Vector2 line1{}, dir1{};
    DazazEngine::Vector2 line2{}, dir2{};
    DazazEngine::Vector2 cutoffLine{}, cutoffDir{};
    // Which side line gives a cone's penalty beyond the cut-off band.
    bool leftSide = false;
    bool colliding = false;
    // Width of the band next to the cut-off line.
    float radius = 0.0f;
    float weight = 0.0f;

    static VelocityObstacle FromSegment(DazazEngine::Vector2 point, DazazEngine::Vector2 edgeDir, float weight2);
    static VelocityObstacle FromCorners(DazazEngine::Vector2 a, DazazEngine::Vector2 b, DazazEngine::Vector2 unitA,
                                        DazazEngine::Vector2 unitB, float weight);
    static VelocityObstacle FromAgent(DazazEngine::Vector2 relPos, DazazEngine::Vector2 apex, float radius,
                                      DazazEngine::Vector2 relVel, float invLookAhead, float weight);

    float SamplePenalty(DazazEngine::Vector2 q) const;
    DazazEngine::Vector2 SampleGradient(DazazEngine::Vector2 q, float& penalty) const;

    static float SignedSide(DazazEngine::Vector2 a, DazazEngine::Vector2 d, DazazEngine::Vector2 b);
    static bool IsRightOfOrOn(DazazEngine::Vector2 a, DazazEngine::Vector2 d, DazazEngine::Vector2 b);
    static bool LineIntersectionFactor(DazazEngine::Vector2 a1, DazazEngine::Vector2 d1, DazazEngine::Vector2 a2,
                                       DazazEngine::Vector2 d2, float& factor);
    // Unit vector, or zero for a vector of length at most 0.00001.
    static DazazEngine::Vector2 Unit(DazazEngine::Vector2 v);

    static void DefineClass(ro2ded::ClassBuilder<VelocityObstacle>& c);
};
} // namespace Pathfinding
