/*
 * Models the velocities an agent should avoid as a region bounded by directed lines, and scores
 * how deep a velocity lies inside it. The From... builders fill either one half-plane, marked by
 * colliding, or two side lines and a cutoff line. SamplePenalty and SampleGradient then read those
 * fields. Lines are oriented so that the penalised side is on their right, where Side is positive.
 */
#include "plugins/pathfinding/VelocityObstacle.h"

#include <cmath>

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/pathfinding/AvoidanceAgent.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
using DazazEngine::Vector2;

namespace velocity_obstacle
{
float Side(Vector2 l, Vector2 d, Vector2 q)
{
    // Positive when q is to the right of direction d through l. The value is a true distance only
    // if d has unit length.
    return (q.x - l.x) * d.y - (q.y - l.y) * d.x;
}
Vector2 Perp(Vector2 d)
{
    // Turns d a quarter to the left, which is the way out of a region lying on its right.
    return {-d.y, d.x};
}
float Length(Vector2 v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}
} // namespace velocity_obstacle
using namespace velocity_obstacle;

Vector2 VelocityObstacle::Unit(Vector2 v)
{
    const float length = Length(v);
    if (length <= 0.00001f)
        return {0.0f, 0.0f};
    return {v.x / length, v.y / length};
}

VelocityObstacle VelocityObstacle::FromSegment(Vector2 point, Vector2 edgeDir, float weight2)
{
    VelocityObstacle vo;
    vo.colliding = true;
    vo.line1 = point;
    // Reversing the edge puts the penalised side on the left of edgeDir. The direction is not
    // normalised here, so penalties are distances only for a unit edgeDir.
    vo.dir1 = {-edgeDir.x, -edgeDir.y};
    vo.weight = weight2 * 0.5f;
    return vo;
}

VelocityObstacle VelocityObstacle::FromCorners(Vector2 a, Vector2 b, Vector2 unitA, Vector2 unitB, float weight)
{
    VelocityObstacle vo;
    vo.line1 = a;
    vo.dir1 = unitA;
    vo.line2 = b;
    vo.dir2 = {-unitB.x, -unitB.y};
    vo.cutoffLine = a;
    // Runs from b to a, so the region lies on its right, as with both side lines.
    vo.cutoffDir = Unit({a.x - b.x, a.y - b.y});
    vo.weight = weight * 0.5f;
    return vo;
}

VelocityObstacle VelocityObstacle::FromAgent(Vector2 relPos, Vector2 apex, float radius, Vector2 relVel, float k,
                                             float weight)
{
    VelocityObstacle vo;
    vo.weight = weight * 0.5f;
    const float distance = Length(relPos);
    if (distance < radius)
    {
        // Overlapping: a half-plane through a point on the far side.
        vo.colliding = true;
        // distance - radius is negative, so q points away from the other agent. With relPos=(1,0)
        // and radius 3, q is (-2,0) and dir1 is (0,1): relative to apex, velocities with x above
        // -2 are penalised.
        const Vector2 q = Unit(relPos) * (distance - radius);
        vo.dir1 = Unit({q.y, -q.x});
        vo.line1 = q + apex;
        return vo;
    }
    // Centre and radius shrink or grow together, so k moves the cutoff but leaves the tangent
    // directions unchanged.
    const Vector2 c = relPos * k;
    const float r = radius * k;
    const Vector2 q = Unit(c) * (Length(c) - r);
    vo.cutoffLine = q + apex;
    vo.cutoffDir = Unit({-q.y, q.x});
    vo.radius = r;
    const float theta = std::atan2(-c.y, -c.x);
    // The angle at the circle's centre between the way back to apex and each tangent point. The
    // overlap return above keeps the ratio within the range of acos for positive k. For c=(2,0)
    // and r=1 it is 60 degrees.
    const float phi = std::fabs(std::acos(r / Length(c)));
    // True when relVel points clockwise of c or along it; line1 is the tangent on that same side,
    // so the exit is chosen by relVel, not by the sampled velocity.
    vo.leftSide = c.x * relVel.y - relVel.x * c.y <= 0.0f;
    const Vector2 q1{r * std::cos(theta + phi), r * std::sin(theta + phi)};
    vo.line1 = c + apex + q1;
    vo.dir1 = Unit({q1.y, -q1.x});
    const Vector2 q2{r * std::cos(theta - phi), r * std::sin(theta - phi)};
    vo.line2 = c + apex + q2;
    vo.dir2 = Unit({q2.y, -q2.x});
    return vo;
}

float VelocityObstacle::SamplePenalty(Vector2 q) const
{
    if (colliding)
    {
        const float s = Side(line1, dir1, q);
        return s < 0.0f ? 0.0f : s * AvoidanceAgent::overlapPenalty * weight;
    }
    const float sc = Side(cutoffLine, cutoffDir, q);
    const float s1 = Side(line1, dir1, q);
    const float s2 = Side(line2, dir2, q);
    if (sc <= 0.0f || s1 < 0.0f || s2 < 0.0f)
        return 0.0f;
    // Within one radius of the cutoff the way out is back across it; deeper in, the chosen side
    // line sets the penalty.
    if (sc < radius)
        return sc * weight;
    return leftSide ? s1 * weight : s2 * weight;
}

Vector2 VelocityObstacle::SampleGradient(Vector2 q, float& penalty) const
{
    if (colliding)
    {
        // The branches must mirror those of SamplePenalty, and each one sets penalty. The returned
        // vector points out of the region, towards lower penalty, and grows with depth.
        const float s = Side(line1, dir1, q);
        if (s >= 0.0f)
        {
            // The reported penalty leaves out overlapPenalty; the gradient has it.
            penalty = s * weight;
            return Perp(dir1) * (penalty * AvoidanceAgent::overlapPenalty);
        }
        penalty = 0.0f;
        return {0.0f, 0.0f};
    }
    const float sc = Side(cutoffLine, cutoffDir, q);
    const float s1 = Side(line1, dir1, q);
    const float s2 = Side(line2, dir2, q);
    if (sc <= 0.0f || s1 < 0.0f || s2 < 0.0f)
    {
        penalty = 0.0f;
        return {0.0f, 0.0f};
    }
    if (sc < radius)
    {
        penalty = sc * weight;
        return Perp(cutoffDir) * penalty;
    }
    if (leftSide)
    {
        penalty = s1 * weight;
        return Perp(dir1) * penalty;
    }
    penalty = s2 * weight;
    return Perp(dir2) * penalty;
}

float VelocityObstacle::SignedSide(Vector2 a, Vector2 d, Vector2 b)
{
    return d.y * (b.x - a.x) - d.x * (b.y - a.y);
}

bool VelocityObstacle::IsRightOfOrOn(Vector2 a, Vector2 d, Vector2 b)
{
    // The negated form of SignedSide, so <= 0 here means right of the line or on it.
    return d.x * (b.y - a.y) - d.y * (b.x - a.x) <= 0.0f;
}

bool VelocityObstacle::LineIntersectionFactor(Vector2 a1, Vector2 d1, Vector2 a2, Vector2 d2, float& factor)
{
    const float den = d1.x * d2.y - d1.y * d2.x;
    if (den == 0.0f)
    {
        factor = 0.0f;
        return false;
    }
    // Measured in multiples of d1 and unclamped: a1=(0,0), d1=(1,0), a2=(3,-1), d2=(0,1) gives 3.
    factor = (d2.x * (a1.y - a2.y) - d2.y * (a1.x - a2.x)) / den;
    return true;
}

void VelocityObstacle::DefineClass(ro2ded::ClassBuilder<VelocityObstacle>& c)
{
    using V = VelocityObstacle;
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "VelocityObstacle")
        .Field("line1", &V::line1)
        .Field("dir1", &V::dir1)
        .Field("line2", &V::line2)
        .Field("dir2", &V::dir2)
        .Field("cutoffLine", &V::cutoffLine)
        .Field("cutoffDir", &V::cutoffDir)
        .Field("leftSide", &V::leftSide)
        .Field("colliding", &V::colliding)
        .Field("radius", &V::radius)
        .Field("weight", &V::weight)
        .Method("FromSegment", &V::FromSegment)
        .Method("FromCorners", &V::FromCorners)
        .Method("FromAgent", &V::FromAgent)
        .Method("SamplePenalty", &V::SamplePenalty)
        .Method("SampleGradient", &V::SampleGradient)
        .Method("SignedSide", &V::SignedSide)
        .Method("IsRightOfOrOn", &V::IsRightOfOrOn)
        .Method("LineIntersectionFactor", &V::LineIntersectionFactor);
}
} // namespace Pathfinding
