/*
 * Ties a scene object to an agent in the avoidance simulation. Awake finds the simulator, OnEnable
 * adds the agent, and OnDisable takes it out again. Each Update sends the settings and the wanted
 * velocity to the agent, then places the object at the agent's interpolated position on the
 * ground. lastPosition holds what Update last wrote, so a transform that differs from it was moved
 * by something else and the agent is made to follow. With no simulator in the scene there is no
 * agent, and Update returns at once.
 */
#include "plugins/pathfinding/RVOController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/GL.h"
#include "managed/engine/Object.h"
#include "managed/engine/Physics.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/pathfinding/AvoidanceAgent.h"
#include "plugins/pathfinding/AvoidanceSimulation.h"
#include "plugins/pathfinding/FieldMarkerAttribute.h"
#include "plugins/pathfinding/ObstacleCorner.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/RVOSimulator.h"
#include "plugins/pathfinding/StoredComponentValues.h"
#include "plugins/pathfinding/VectorMath.h"

namespace Pathfinding
{
using DazazEngine::Quaternion;
using DazazEngine::Vector3;

// The interpolated position is the one Update draws from; the agent is first created in OnEnable,
// so this needs an enabled controller.
Vector3 RVOController::GetPosition() const
{
    return ro2ded::NullCheck(agent)->GetInterpolatedPosition();
}

Vector3 RVOController::GetVelocity() const
{
    return ro2ded::NullCheck(agent)->GetVelocity();
}

// Moves the transform, lastPosition, the agent and groundY together. Without lastPosition the next
// Update would take this for an outside move and teleport again; without groundY the next ground
// ray would start from the old height.
void RVOController::Teleport(Vector3 position)
{
    ro2ded::NullCheck(cachedTransform)->TransformSetPosition(position);
    lastPosition = position;
    ro2ded::NullCheck(agent)->JumpTo(position);
    groundY = position.y;
}

// Runs in OnEnable and in each Update, so a setting changed while playing reaches the agent on the
// next Update.
void RVOController::UpdateAgentProperties()
{
    AvoidanceAgent* a = ro2ded::NullCheck(agent);
    a->radius = radius;
    a->maxSpeed = maxSpeed;
    a->height = height;
    a->agentLookAhead = agentLookAheadTime;
    a->obstacleLookAhead = obstacleLookAheadTime;
    a->locked = locked;
    a->neighbourLimit = neighbourLimit;
    a->drawDebug = debugDraw;
    a->neighbourRange = neighbourRange;
    a->avoidanceLayer = avoidanceLayer;
    a->avoidsLayers = avoidsLayers;
}

// Passes the float settings through one check after loading, together with a default for each.
// Member pointers let a single loop serve the whole table, so a new float setting just needs a row
// here.
void RVOController::OnAfterDeserializeOwn()
{
    const StoredValueSite site = StoredSiteOf(this, "RVOController");
    // The fallbacks are the fields' defaults.
    const struct
    {
        const char* name;
        float RVOController::*field;
        float fallback;
    } floats[] = {
        {"radius", &RVOController::radius, 5.0f},
        {"maxSpeed", &RVOController::maxSpeed, 2.0f},
        {"height", &RVOController::height, 1.0f},
        {"agentLookAheadTime", &RVOController::agentLookAheadTime, 2.0f},
        {"obstacleLookAheadTime", &RVOController::obstacleLookAheadTime, 2.0f},
        {"neighbourRange", &RVOController::neighbourRange, 10.0f},
        {"wallPushForce", &RVOController::wallPushForce, 1.0f},
        {"wallPushFalloff", &RVOController::wallPushFalloff, 1.0f},
        {"turnSpeed", &RVOController::turnSpeed, 30.0f},
    };
    for (const auto& f : floats)
        this->*f.field = StoredValueCheck::Finite(site, f.name, this->*f.field, f.fallback);
}

void RVOController::Awake()
{
    cachedTransform = get_transform();
    // sceneSimulator is static and shared by all controllers, so the scene search runs just when
    // the stored one fails the test. The field outlives the scene its object came from, hence
    // ObjectToBool rather than a comparison with nullptr.
    if (!DazazEngine::Object::ObjectToBool(sceneSimulator))
        sceneSimulator = DazazEngine::Object::FindObjectOfType<RVOSimulator>();
    if (!DazazEngine::Object::ObjectToBool(sceneSimulator))
    {
        GameLog::LogError(System::String::New("No RVOSimulator component found in the scene: the RVOController on '" +
                                              get_gameObject()->get_name()->ToUtf8() + "' does nothing"));
        // Leaves simulation unassigned, which OnEnable and OnDisable test before doing anything.
        return;
    }
    simulation = sceneSimulator->GetSimulation();
}

void RVOController::OnEnable()
{
    if (simulation == nullptr)
        return;
    // A controller enabled again puts its existing agent back; the first time, one is created at
    // the object's position.
    if (agent != nullptr)
        simulation->AddAgent(agent);
    else
        agent = simulation->AddAgent(cachedTransform->TransformGetPosition());
    UpdateAgentProperties();
    // A reused agent still has its position from before it was disabled, and the object may have
    // moved since.
    agent->JumpTo(cachedTransform->TransformGetPosition());
    groundY = agent->GetPosition().y;
}

// The agent pointer is kept, so that OnEnable can add the same agent again.
void RVOController::OnDisable()
{
    if (simulation != nullptr)
        simulation->RemoveAgent(agent);
}

// Sums a push away from the nearest point of each nearby wall edge, with strength 1 / (distance *
// wallPushFalloff). At falloff 1, an edge 2 units away adds 0.5 and one 0.5 units away adds 2.
// wallPushForce serves here as an on/off test; Update applies it as the weight.
Vector3 RVOController::WallPush(Vector3 p, System::Collections::Generic::List<ObstacleCorner*>* corners) const
{
    Vector3 force{};
    // Written as a negated "greater than" test so that a NaN setting also switches the push off.
    if (!(wallPushFalloff > 0.0f && wallPushForce > 0.0f))
        return force;
    if (corners == nullptr || corners->get_Count() == 0)
        return force;
    for (int32_t i = 0; i < corners->get_Count(); ++i)
    {
        const ObstacleCorner* v = corners->get_Item(i);
        // Each corner stands for the edge that runs to its next one, so next must not be null.
        const ObstacleCorner* w = v->next;
        const Vector3 closest = VectorMath::ClosestPointOnSegment(v->position, w->position, p);
        const Vector3 d = p - closest;
        // The offset compared with the corners' positions themselves, as the
        // push always has.
        if (d == v->position || d == w->position)
            continue;
        const float lengthSq = d.x * d.x + d.y * d.y + d.z * d.z;
        // An agent standing on the edge itself has no side to be pushed to;
        // 0 / 0 would make the wanted velocity NaN.
        if (lengthSq == 0.0f)
            continue;
        force = force + d * (1.0f / (lengthSq * wallPushFalloff));
    }
    return force;
}

void RVOController::Update()
{
    if (agent == nullptr)
        return;
    // Comes first, so that the rest of this update works from the agent's new position.
    if (cachedTransform->TransformGetPosition() != lastPosition)
        Teleport(cachedTransform->TransformGetPosition());
    // Replaces any value set by hand in locked while lockWhenIdle is on, and has to come before
    // the settings are sent to the agent.
    if (lockWhenIdle)
        locked = desiredVelocity == Vector3::Vector3Zero();
    UpdateAgentProperties();
    const Vector3 p = agent->GetInterpolatedPosition();
    const Vector3 up = Vector3::Vector3Up();
    // Also the result when the mask is empty or the ray hits nothing: the object is then placed on
    // height 0.
    float ground = 0.0f;
    if (groundMask.m_Mask != 0)
    {
        DazazEngine::RaycastHit hit{};
        // Starts half a height above the last ground, so that rising ground is still below the
        // origin. With height 2 and groundY 3 the ray starts at 4 and finds steps of up to 1 unit.
        const Vector3 origin = Vector3{p.x, groundY, p.z} + up * (height * 0.5f);
        if (DazazEngine::Physics::RaycastHitMask(origin, Vector3::Vector3Down(), hit,
                                                 std::numeric_limits<float>::infinity(), groundMask.m_Mask))
            ground = hit.m_Point.y;
    }
    groundY = ground;
    agent->SetElevation(ground);
    const Vector3 push = WallPush(p, agent->GetObstacleNeighbours());
    // The push goes into the value sent, not into desiredVelocity, so the idle test above sees
    // just what the caller asked for.
    agent->SetDesiredVelocity(desiredVelocity + push * wallPushForce);
    // Puts the agent's centre half a height above the ground, then takes off center to get the
    // pivot. Ground 1, height 2 and a center of (0,1,0) give a pivot height of 1 + 1 - 1 = 1.
    cachedTransform->TransformSetPosition(Vector3{p.x, ground, p.z} + up * (height * 0.5f) - center);
    // Read back rather than taken from the computed vector, so the next comparison is made against
    // what the transform itself returns.
    lastPosition = cachedTransform->TransformGetPosition();
    const Vector3 v = agent->GetVelocity();
    // A zero velocity has no direction to look along, so a standing agent keeps its facing.
    if (enableRotation && v != Vector3::Vector3Zero())
    {
        // Speed counts up to 0.2, so slow agents turn more slowly. With turnSpeed 30 the rate tops
        // out at 30 * 0.2 = 6 degrees per second, and at speed 0.05 it is 1.5.
        const float step = DazazEngine::Time::get_deltaTime() * turnSpeed * std::min(v.Vector3Length(), 0.2f);
        cachedTransform->TransformSetRotation(Quaternion::QuaternionRotateTowards(
            cachedTransform->TransformGetRotation(), Quaternion::QuaternionLookRotation(v), step));
    }
}

void RVOController::OnDrawGizmos()
{
    using DazazEngine::Gizmos;
    // Uses get_transform() because cachedTransform is not set until Awake.
    const Vector3 position = get_transform()->TransformGetPosition();
    const Vector3 up = Vector3::Vector3Up();
    Gizmos::set_color(gizmoColour);
    // The two spheres sit half a radius inward from the foot and the head of the agent, so each
    // reaches half a radius past its end of the line.
    Gizmos::DrawWireSphere(position + center - up * (height * 0.5f) + up * (radius * 0.5f), radius);
    Gizmos::DrawLine(position + center - up * (height * 0.5f), position + center + up * (height * 0.5f));
    Gizmos::DrawWireSphere(position + center + up * (height * 0.5f) - up * (radius * 0.5f), radius);
}

void RVOController::DefineClass(ro2ded::ClassBuilder<RVOController>& c)
{
    using R = RVOController;
    using DazazEngine::HoverText;
    using DazazEngine::HoverTextAttribute;
    // A MemberAttribute belongs to the Field before it, so the two must stay together when entries
    // are moved. The float names match those in the table of OnAfterDeserializeOwn and should be
    // changed with them.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "RVOController")
        .Parent<DazazEngine::MonoBehaviour>()
        .Implements<DazazEngine::ISerializationCallbackReceiver>()
        .Attribute<DazazEngine::ComponentMenuAttribute>(
            []() -> Ro2DedObject*
            {
                return ro2ded::New<DazazEngine::ComponentMenuAttribute>(
                    System::String::New("Pathfinding/Local Avoidance/RVO Controller"));
            })
        .Field("radius", &R::radius)
        .MemberAttribute<HoverTextAttribute>(&HoverText<"Radius of the agent">)
        .Field("maxSpeed", &R::maxSpeed)
        .MemberAttribute<HoverTextAttribute>(&HoverText<"Maximum speed of the agent, in units per second">)
        .Field("height", &R::height)
        .MemberAttribute<HoverTextAttribute>(&HoverText<"Height of the agent, in units">)
        .Field("locked", &R::locked)
        .MemberAttribute<HoverTextAttribute>(&HoverText<"A locked agent does not move; others still avoid it">)
        .Field("lockWhenIdle", &R::lockWhenIdle)
        .MemberAttribute<HoverTextAttribute>(&HoverText<"Set locked automatically when the desired velocity is zero">)
        .Field("agentLookAheadTime", &R::agentLookAheadTime)
        .MemberAttribute<HoverTextAttribute>(
            &HoverText<"How far ahead in time, in seconds, collisions with other agents are looked for">)
        .Field("obstacleLookAheadTime", &R::obstacleLookAheadTime)
        .MemberAttribute<HoverTextAttribute>(
            &HoverText<"How far ahead in time, in seconds, collisions with obstacles are looked for">)
        .Field("neighbourRange", &R::neighbourRange)
        .MemberAttribute<HoverTextAttribute>(&HoverText<"Other agents farther away than this are not considered">)
        .Field("neighbourLimit", &R::neighbourLimit)
        .MemberAttribute<HoverTextAttribute>(&HoverText<"At most this many other agents are considered">)
        .Field("groundMask", &R::groundMask)
        .MemberAttribute<HoverTextAttribute>(&HoverText<"Layers of the ground; none switches the ground ray off">)
        .Field("avoidanceLayer", &R::avoidanceLayer)
        .MemberAttribute<HoverTextAttribute>(&HoverText<"Layer of this agent">)
        .Field("avoidsLayers", &R::avoidsLayers)
        .MemberAttribute<HoverTextAttribute>(&HoverText<"Layers this agent avoids">)
        .MemberAttribute<FieldMarkerAttribute>()
        .Field("wallPushForce", &R::wallPushForce)
        .MemberAttribute<HoverTextAttribute>(&HoverText<"Weight of the wall push">)
        .Field("wallPushFalloff", &R::wallPushFalloff)
        .MemberAttribute<HoverTextAttribute>(&HoverText<"Distance scaling of the wall push">)
        .Field("center", &R::center)
        .MemberAttribute<HoverTextAttribute>(&HoverText<"Centre of the agent relative to the object's pivot">)
        .Field("agent", &R::agent, ro2ded::kFieldPrivate)
        .Field("enableRotation", &R::enableRotation)
        .MemberAttribute<HoverTextAttribute>(&HoverText<"Turn the object toward the simulated velocity">)
        .Field("turnSpeed", &R::turnSpeed)
        .MemberAttribute<HoverTextAttribute>(&HoverText<"Turning rate factor, in degrees per second">)
        .Field("simulation", &R::simulation, ro2ded::kFieldPrivate)
        .Field("groundY", &R::groundY, ro2ded::kFieldPrivate)
        .Field("cachedTransform", &R::cachedTransform, ro2ded::kFieldPrivate)
        .Field("desiredVelocity", &R::desiredVelocity, ro2ded::kFieldPrivate)
        .Field("debugDraw", &R::debugDraw)
        .Field("lastPosition", &R::lastPosition, ro2ded::kFieldPrivate)
        .StaticField("sceneSimulator", &R::sceneSimulator)
        .StaticField("gizmoColour", &R::gizmoColour)
        .Constructor<>()
        .Method("get_Position", &R::GetPosition)
        .Method("get_Velocity", &R::GetVelocity)
        .Method("Move", &R::Move)
        .Method("Teleport", &R::Teleport)
        .Method("UpdateAgentProperties", &R::UpdateAgentProperties)
        .Method("Awake", &R::Awake)
        .Method("OnEnable", &R::OnEnable)
        .Method("OnDisable", &R::OnDisable)
        .Method("Update", &R::Update)
        .Method("OnDrawGizmos", &R::OnDrawGizmos)
        .Override(DazazEngine::ISerializationCallbackReceiver::OnBeforeSerializeSlot, &R::OnBeforeSerializeOwn)
        .Override(DazazEngine::ISerializationCallbackReceiver::OnAfterDeserializeSlot, &R::OnAfterDeserializeOwn);
}
} // namespace Pathfinding
