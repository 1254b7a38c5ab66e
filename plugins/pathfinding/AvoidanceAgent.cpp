/*
 * Steers one agent through a step cycle and keeps the data its velocity solver needs.
 * CommitParameters copies the controller's settings into the sim fields and publishes the last
 * applied velocity, CalculateNeighbours rebuilds the neighbour lists, CalculateVelocity chooses
 * newVelocity, and Integrate turns that into the next position. Between steps, Interpolate moves
 * the shown position from previousPosition to position, and the next Integrate continues from that
 * shown point. Distances are stored squared and measured in x-z, in lists that run parallel to the
 * items they belong to. The static drawing helpers only produce debug lines.
 */
#include "plugins/pathfinding/AvoidanceAgent.h"

#include <cmath>
#include <utility>

#include "managed/engine/Debug.h"
#include "managed/engine/Mathf.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AgentQuadtree.h"
#include "plugins/pathfinding/AvoidanceSimulation.h"
#include "plugins/pathfinding/ObstacleCorner.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/VectorMath.h"
#include "plugins/pathfinding/VelocityScratch.h"

namespace Pathfinding
{
using DazazEngine::Color;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

float AvoidanceAgent::goalVelocityWeight = 0.02f;
// Strength of the pull toward the desired velocity that Descend adds to the summed obstacle
// gradients.
float AvoidanceAgent::goalGradientScale = 0.1f;
float AvoidanceAgent::overlapPenalty = 30.0f;

namespace avoidance_agent
{
// Moves the last entry toward the front past every entry with a larger
// distance; equal distances keep the earlier entry in front.
template <typename T>
void SinkLast(System::Collections::Generic::List<T>* items, System::Collections::Generic::List<float>* distances)
{
    // One insertion-sort step: everything before the last entry must already be ascending. Items
    // and distances swap together, so an index keeps meaning the same pair in both lists.
    for (int32_t i = items->get_Count() - 1; i > 0 && distances->At(i - 1) > distances->At(i); i--)
    {
        std::swap(items->At(i - 1), items->At(i));
        std::swap(distances->At(i - 1), distances->At(i));
    }
}
} // namespace avoidance_agent
using namespace avoidance_agent;

// All four positions start at p, so interpolating before the first step shows p. The simulation
// pointer stays null here and must be set before Integrate, CalculateVelocity or a neighbour query
// uses it.
AvoidanceAgent::AvoidanceAgent(Vector3 p)
    : interpolatedPosition(p), position(p), simPosition(p), previousPosition(p), neighbours(ro2ded::New<AgentList>()),
      neighbourDistancesSq(ro2ded::New<FloatList>()), obstacleNeighbours(ro2ded::New<CornerList>()),
      obstacleNeighboursPending(ro2ded::New<CornerList>()), obstacleDistancesSq(ro2ded::New<FloatList>())
{
}

// With previousPosition equal to position, Interpolate returns p for any f, so the jump is not
// smeared over a step. simPosition keeps its old value until Integrate derives it from
// interpolatedPosition.
void AvoidanceAgent::JumpTo(Vector3 p)
{
    interpolatedPosition = p;
    position = p;
    previousPosition = p;
}

// Changes the height in all three places so that interpolation cannot blend back to the old one,
// while horizontal movement continues undisturbed. Integrate preserves this height because the
// solver's newVelocity has y 0.
void AvoidanceAgent::SetElevation(float y)
{
    position.y = y;
    interpolatedPosition.y = y;
    previousPosition.y = y;
}

// Neighbours read velocity and the sim copies while they solve, so these must change only between
// solves. The published velocity is the one Integrate last applied, not a newVelocity still
// waiting for its step.
void AvoidanceAgent::CommitParameters()
{
    simRadius = radius;
    simHeight = height;
    simMaxSpeed = maxSpeed;
    simNeighbourRange = neighbourRange;
    simAgentLookAhead = agentLookAhead;
    simObstacleLookAhead = obstacleLookAhead;
    simNeighbourLimit = neighbourLimit;
    simDesiredVelocity = desiredVelocity;
    simLocked = locked;
    simAvoidanceLayer = avoidanceLayer;
    simAvoidsLayers = avoidsLayers;
    velocity = simVelocity;
    // Exchanges the list pointers instead of copying corners. The list filled through
    // InsertObstacleNeighbour becomes the current one, and the old current list is emptied by a
    // later CalculateNeighbours.
    std::swap(obstacleNeighbours, obstacleNeighboursPending);
}

void AvoidanceAgent::Integrate()
{
    simVelocity = newVelocity;
    // Must happen before position moves on, so the next interpolation begins exactly where the
    // agent is shown now. With a shown x of 1.0, velocity 2 and stepLength 0.1, the agent then
    // glides from 1.0 to 1.2.
    previousPosition = interpolatedPosition;
    // The move starts from what the interpolation showed.
    simPosition = interpolatedPosition + newVelocity * simulation->stepLength;
    position = simPosition;
}

// f is the fraction of the step: 0 gives previousPosition and 1 gives position. It is not clamped,
// so 1.5 extrapolates half a step past position, and Integrate would then start from that point.
void AvoidanceAgent::Interpolate(float f)
{
    interpolatedPosition = previousPosition + (position - previousPosition) * f;
}

void AvoidanceAgent::CalculateNeighbours()
{
    // Both lists are cleared together because they are indexed in parallel.
    neighbours->Clear();
    neighbourDistancesSq->Clear();
    // A locked agent gets a zero velocity from CalculateVelocity without looking at its
    // neighbours, so the query is skipped. Its pending obstacle lists are left untouched.
    if (simLocked)
        return;
    if (neighbourLimit >= 1)
        simulation->quadtree->Query({simPosition.x, simPosition.z}, simNeighbourRange, this);
    obstacleNeighboursPending->Clear();
    obstacleDistancesSq->Clear();
}

// Keeps the nearest simNeighbourLimit agents, sorted by distance. With limit 2, stored distances 4
// and 9 and an offered distance of 1, the 9 is replaced, the lists become 1 and 4, and 4 is
// returned as the new search range.
float AvoidanceAgent::InsertAgentNeighbour(AvoidanceAgent* other, float rangeSq)
{
    // The layers are bit masks, and one shared bit is enough. The test is one-sided: this agent
    // may avoid another that ignores it. The default mask of -1 matches every nonzero layer.
    if (other == this || (other->simAvoidanceLayer & simAvoidsLayers) == 0)
        return rangeSq;
    const float dx = other->simPosition.x - simPosition.x;
    const float dz = other->simPosition.z - simPosition.z;
    const float d = dx * dx + dz * dz;
    // Written as a negated comparison so that a NaN distance is rejected too; a distance equal to
    // the range is also out.
    if (!(d < rangeSq))
        return rangeSq;
    const int32_t count = neighbours->get_Count();
    if (count < simNeighbourLimit)
    {
        neighbours->Add(other);
        neighbourDistancesSq->Add(d);
        SinkLast(neighbours, neighbourDistancesSq);
    }
    else if (count > 0 && d < neighbourDistancesSq->At(count - 1))
    {
        // The list is full, so the farthest entry, which is the last one, gives up its place
        // before the newcomer is sorted in.
        neighbours->At(count - 1) = other;
        neighbourDistancesSq->At(count - 1) = d;
        SinkLast(neighbours, neighbourDistancesSq);
    }
    // Once the list is full, only agents closer than its farthest entry can matter, which lets the
    // caller narrow its search. A limit of 0 stores nothing and leaves the range unchanged.
    if (neighbours->get_Count() == simNeighbourLimit && simNeighbourLimit > 0)
        return neighbourDistancesSq->At(simNeighbourLimit - 1);
    return rangeSq;
}

// Measures to the whole edge from corner to corner->next, so next must not be null. Unlike the
// agent list, this one has no size limit.
void AvoidanceAgent::InsertObstacleNeighbour(ObstacleCorner* corner, float rangeSq)
{
    const float d = VectorMath::SqrDistancePointSegment(corner->position, corner->next->position, position);
    if (d < rangeSq)
    {
        obstacleNeighboursPending->Add(corner);
        obstacleDistancesSq->Add(d);
        SinkLast(obstacleNeighboursPending, obstacleDistancesSq);
    }
}

// Ramps from black through red and yellow to white by spilling each channel's excess into the
// next. 2.5 becomes red 1, green 1 and blue 0.5; white is reached at 3, and blue is not clamped
// beyond that.
Color AvoidanceAgent::HeatColor(float v)
{
    Color c{v, 0.0f, 0.0f, 1.0f};
    if (c.r > 1.0f)
    {
        c.g = c.r - 1.0f;
        c.r = 1.0f;
    }
    if (c.g > 1.0f)
    {
        c.b = c.g - 1.0f;
        c.g = 1.0f;
    }
    return c;
}

void AvoidanceAgent::DrawArc(Vector2 centre, float radius, float from, float to, Color colour)
{
    constexpr float kTwoPi = 6.2831855f;
    // Lowers from by full turns so the arc always runs toward increasing angles. From 3 to -3
    // radians becomes -3.28 to -3, the short way across the half turn.
    while (from > to)
        from -= kTwoPi;
    auto at = [&](float a) { return Vector3{centre.x + radius * std::cos(a), 0.0f, centre.y + radius * std::sin(a)}; };
    Vector3 previous = at(from);
    // The first pass draws a zero-length line at the start; the other 40 make up the arc.
    for (int32_t k = 0; k <= 40; k++)
    {
        const Vector3 p = at(DazazEngine::Mathf::MathfLerp(from, to, k / 40.0f));
        DazazEngine::Debug::DebugDrawLine(previous, p, colour);
        previous = p;
    }
}

void AvoidanceAgent::DrawCircle(Vector2 centre, float radius, Color colour)
{
    DrawArc(centre, radius, 0.0f, 6.2831855f, colour);
}

// Draws the cone of velocities seen from apex o that touches the circle at c: the arc facing the
// apex, plus the two tangents continued away from it.
void AvoidanceAgent::DrawVelocityObstacle(Vector2 c, float r, Vector2 o)
{
    const Vector2 d{o.x - c.x, o.y - c.y};
    const float theta = std::atan2(d.y, d.x);
    const float ratio = r / std::sqrt(d.x * d.x + d.y * d.y);
    // Angle at the centre between the apex and a tangent point. Radius 3 and distance 5 give
    // acos(0.6), about 0.93 radians. An apex inside the circle has no tangents and acos would be
    // undefined, so the angle falls back to 0.
    const float phi = ratio <= 1.0f ? std::fabs(std::acos(ratio)) : 0.0f;
    const Color black{0.0f, 0.0f, 0.0f, 1.0f};
    DrawArc(c, r, theta - phi, theta + phi, black);
    const Vector2 q1{r * std::cos(theta - phi), r * std::sin(theta - phi)};
    const Vector2 q2{r * std::cos(theta + phi), r * std::sin(theta + phi)};
    // A tangent is perpendicular to its radius. The two radii are turned in opposite directions so
    // that both rays lead away from the apex.
    const Vector3 ray1 = Vector3{q1.y, 0.0f, -q1.x}.Vector3Normalized() * 100.0f;
    const Vector3 ray2 = Vector3{-q2.y, 0.0f, q2.x}.Vector3Normalized() * 100.0f;
    DazazEngine::Debug::DebugDrawRay(To3D(c.x + q1.x, c.y + q1.y), ray1, black, 0.0f, true);
    DazazEngine::Debug::DebugDrawRay(To3D(c.x + q2.x, c.y + q2.y), ray2, black, 0.0f, true);
}

// size is the full length of each arm, so half of it lies on either side of p.
void AvoidanceAgent::DrawCross(Vector2 p, Color colour, float size)
{
    const float h = size * 0.5f;
    DazazEngine::Debug::DebugDrawLine(To3D(p.x - h, p.y), To3D(p.x + h, p.y), colour);
    DazazEngine::Debug::DebugDrawLine(To3D(p.x, p.y - h), To3D(p.x, p.y + h), colour);
}

void AvoidanceAgent::DrawCross(Vector2 p, float size)
{
    DrawCross(p, {1.0f, 1.0f, 1.0f, 1.0f}, size);
}

// Binds the registered names to C++ members. Accessors use get_ and set_ names that differ from
// the C++ ones, so renaming one side does not rename the other. DrawCross is overloaded, and its
// casts select which version each entry binds.
void AvoidanceAgent::DefineClass(ro2ded::ClassBuilder<AvoidanceAgent>& c)
{
    using A = AvoidanceAgent;
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "AvoidanceAgent")
        .Field("interpolatedPosition", &A::interpolatedPosition)
        .Field("position", &A::position)
        .Field("desiredVelocity", &A::desiredVelocity)
        .Field("simRadius", &A::simRadius)
        .Field("simHeight", &A::simHeight)
        .Field("simMaxSpeed", &A::simMaxSpeed)
        .Field("simNeighbourRange", &A::simNeighbourRange)
        .Field("simAgentLookAhead", &A::simAgentLookAhead)
        .Field("simObstacleLookAhead", &A::simObstacleLookAhead)
        .Field("simLocked", &A::simLocked)
        .Field("simAvoidanceLayer", &A::simAvoidanceLayer)
        .Field("simAvoidsLayers", &A::simAvoidsLayers)
        .Field("simNeighbourLimit", &A::simNeighbourLimit)
        .Field("simPosition", &A::simPosition)
        .Field("simDesiredVelocity", &A::simDesiredVelocity)
        .Field("previousPosition", &A::previousPosition)
        .Field("avoidanceLayer", &A::avoidanceLayer)
        .Field("avoidsLayers", &A::avoidsLayers)
        .Field("locked", &A::locked)
        .Field("radius", &A::radius)
        .Field("height", &A::height)
        .Field("maxSpeed", &A::maxSpeed)
        .Field("neighbourRange", &A::neighbourRange)
        .Field("agentLookAhead", &A::agentLookAhead)
        .Field("obstacleLookAhead", &A::obstacleLookAhead)
        .Field("velocity", &A::velocity)
        .Field("drawDebug", &A::drawDebug)
        .Field("neighbourLimit", &A::neighbourLimit)
        .Field("nextInNode", &A::nextInNode)
        .Field("simVelocity", &A::simVelocity)
        .Field("newVelocity", &A::newVelocity)
        .Field("simulation", &A::simulation)
        .Field("neighbours", &A::neighbours)
        .Field("neighbourDistancesSq", &A::neighbourDistancesSq)
        .Field("obstacleNeighbours", &A::obstacleNeighbours)
        .Field("obstacleNeighboursPending", &A::obstacleNeighboursPending)
        .Field("obstacleDistancesSq", &A::obstacleDistancesSq)
        .StaticField("goalVelocityWeight", &A::goalVelocityWeight)
        .StaticField("goalGradientScale", &A::goalGradientScale)
        .StaticField("overlapPenalty", &A::overlapPenalty)
        .Constructor<Vector3>()
        .Method("get_InterpolatedPosition", &A::GetInterpolatedPosition)
        .Method("get_Position", &A::GetPosition)
        .Method("set_Position", &A::SetPosition)
        .Method("get_DesiredVelocity", &A::GetDesiredVelocity)
        .Method("set_DesiredVelocity", &A::SetDesiredVelocity)
        .Method("get_Velocity", &A::GetVelocity)
        .Method("set_Velocity", &A::SetVelocity)
        .Method("get_Locked", &A::GetLocked)
        .Method("set_Locked", &A::SetLocked)
        .Method("get_Radius", &A::GetRadius)
        .Method("set_Radius", &A::SetRadius)
        .Method("get_Height", &A::GetHeight)
        .Method("set_Height", &A::SetHeight)
        .Method("get_MaxSpeed", &A::GetMaxSpeed)
        .Method("set_MaxSpeed", &A::SetMaxSpeed)
        .Method("get_NeighbourRange", &A::GetNeighbourRange)
        .Method("set_NeighbourRange", &A::SetNeighbourRange)
        .Method("get_AgentLookAhead", &A::GetAgentLookAhead)
        .Method("set_AgentLookAhead", &A::SetAgentLookAhead)
        .Method("get_ObstacleLookAhead", &A::GetObstacleLookAhead)
        .Method("set_ObstacleLookAhead", &A::SetObstacleLookAhead)
        .Method("get_AvoidanceLayer", &A::GetAvoidanceLayer)
        .Method("set_AvoidanceLayer", &A::SetAvoidanceLayer)
        .Method("get_AvoidsLayers", &A::GetAvoidsLayers)
        .Method("set_AvoidsLayers", &A::SetAvoidsLayers)
        .Method("get_NeighbourLimit", &A::GetNeighbourLimit)
        .Method("set_NeighbourLimit", &A::SetNeighbourLimit)
        .Method("get_DrawDebug", &A::GetDrawDebug)
        .Method("set_DrawDebug", &A::SetDrawDebug)
        .Method("get_ObstacleNeighbours", &A::GetObstacleNeighbours)
        .Method("JumpTo", &A::JumpTo)
        .Method("SetElevation", &A::SetElevation)
        .Method("CommitParameters", &A::CommitParameters)
        .Method("Integrate", &A::Integrate)
        .Method("Interpolate", &A::Interpolate)
        .Method("CalculateNeighbours", &A::CalculateNeighbours)
        .Method("InsertAgentNeighbour", &A::InsertAgentNeighbour)
        .Method("InsertObstacleNeighbour", &A::InsertObstacleNeighbour)
        .Method("CalculateVelocity", &A::CalculateVelocity)
        .Method("HeatColor", &A::HeatColor)
        .Method("To3D", &A::To3D)
        .Method("Sqr", &A::Sqr)
        .Method("DrawArc", &A::DrawArc)
        .Method("DrawCircle", &A::DrawCircle)
        .Method("DrawVelocityObstacle", &A::DrawVelocityObstacle)
        .Method("DrawCross", static_cast<void (*)(Vector2, Color, float)>(&A::DrawCross))
        .Method("DrawCross", static_cast<void (*)(Vector2, float)>(&A::DrawCross));
}
} // namespace Pathfinding
