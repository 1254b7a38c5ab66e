// The navmesh agent's frame: corners from the corridor, wall push, braking
// at a part's end, speed limit, turning, gravity and the move itself; and
// the crossing of links.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Animation.h"
#include "managed/engine/GL.h"
#include "managed/engine/Object.h"
#include "managed/engine/Physics.h"
#include "managed/engine/PhysicsComponents.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "managed/engine/YieldInstructions.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AnimatedLink.h"
#include "plugins/pathfinding/CorridorPath.h"
#include "plugins/pathfinding/FunnelCorridor.h"
#include "plugins/pathfinding/LinkTraversal.h"
#include "plugins/pathfinding/RVOController.h"
#include "plugins/pathfinding/RichAI.h"
#include "plugins/pathfinding/VectorMath.h"

namespace Pathfinding
{
using DazazEngine::Quaternion;
using DazazEngine::Vector3;

namespace
{
Vector3 AgentFlat(Vector3 v)
{
    return Vector3{v.x, 0, v.z};
}

float AgentSqrLength(Vector3 v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z;
}
} // namespace

bool RichAI::AvoidanceMoves()
{
    // Asked afresh at each use, so switching the component on or off changes the mover from one
    // frame to the next.
    return DazazEngine::Object::ObjectToBool(avoidanceController) && avoidanceController->get_enabled();
}

bool RichAI::ControllerMoves()
{
    return DazazEngine::Object::ObjectToBool(characterController) && characterController->get_enabled();
}

void RichAI::StopAvoidance()
{
    if (AvoidanceMoves())
        avoidanceController->Move(Vector3{0, 0, 0});
}

Vector3 RichAI::UpdateCornersImpl(FunnelCorridor* funnel)
{
    cornerBuffer->Clear();
    bool needsRepath = false;
    // Besides the position, this call reports through its arguments whether the last corner is in
    // view and whether the corridor needs a new plan.
    const Vector3 position = ro2ded::NullCheck(funnel)->Update(cachedTransform->TransformGetPosition(), cornerBuffer, 2,
                                                               atLastCorner, needsRepath);
    // RequestPath fails a search in progress, so asking again in each frame of waiting would keep
    // any search from finishing.
    if (needsRepath && !waitingForPath)
        RequestPath();
    return position;
}

void RichAI::Update()
{
    // A hitch is cut to twice the smoothed frame time: with 0.02 smoothed and 0.3 real, the agent
    // moves for 0.04 seconds and does not leap.
    frameDeltaTime = std::min(2 * DazazEngine::Time::get_smoothDeltaTime(), DazazEngine::Time::get_deltaTime());
    Step();
}

void RichAI::Step()
{
    DazazEngine::Transform* tr = ro2ded::NullCheck(cachedTransform);
    if (corridorPath == nullptr)
    {
        // With nothing to follow, avoidance is given a zero velocity, a character controller is
        // left alone, and an agent that moves itself is kept on the ground.
        if (AvoidanceMoves())
            StopAvoidance();
        else if (!ControllerMoves())
        {
            const Vector3 p = tr->TransformGetPosition();
            tr->TransformSetPosition(PlaceOnGround(p, p.y));
        }
        return;
    }
    CorridorPart* part = corridorPath->GetCurrentPart();
    auto* funnel = ro2ded::As<FunnelCorridor>(part);
    if (funnel == nullptr)
    {
        StopAvoidance();
        // Step comes through here in each frame of the crossing; the flag, raised by the routine's
        // first step, keeps it from starting a second one.
        if (auto* link = ro2ded::As<LinkTraversal>(part); link != nullptr && !traversingLink)
            MonoBehaviourStartCoroutine(TraverseLink(link));
        return;
    }
    Vector3 position = UpdateCorners(funnel);
    const bool wallsOn = wallForce > 0 && wallRange > 0;
    // The wall search runs on every fifth frame; the frames between push away from the segments
    // found last.
    if (DazazEngine::Time::get_frameCount() % 5 == 0 && wallsOn)
    {
        wallBuffer->Clear();
        funnel->FindWalls(funnel->currentNode, wallBuffer, funnel->currentPosition, wallRange);
    }

    int32_t shift = 0;
    Vector3 corner = cornerBuffer->At(0);
    // A negative product means the corner now lies behind the direction in which it was first
    // approached. Heading along +x for a corner at 4 and standing at 4.2, the offset is -0.2, so
    // the next corner is taken if there is one.
    if (Vector3::Vector3Dot(AgentFlat(corner - position), steeringDirection) < 0 && cornerBuffer->get_Count() >= 2)
    {
        corner = cornerBuffer->At(1);
        shift = 1;
    }
    // The direction is renewed only for a new corner. Renewed each frame it would point at the
    // corner from wherever the agent stands, and the test above could not notice a corner passed.
    if (corner != lastSteeringPoint)
    {
        steeringDirection = AgentFlat(corner - position).Vector3Normalized();
        lastSteeringPoint = corner;
    }
    const Vector3 d = AgentFlat(corner - position);
    distanceToCorner = d.Vector3Length();
    // Standing on the corner gives a zero direction and no division by zero.
    const Vector3 dir = distanceToCorner > 0 ? d * (1.0f / distanceToCorner) : Vector3{0, 0, 0};

    Vector3 wall{0, 0, 0};
    if (wallsOn)
    {
        float right = 0, left = 0;
        const float range2 = wallRange * wallRange;
        const Vector3 here = tr->TransformGetPosition();
        for (int32_t k = 0; k + 1 < wallBuffer->get_Count(); k += 2)
        {
            const Vector3 a = wallBuffer->At(k), b = wallBuffer->At(k + 1);
            const Vector3 c = VectorMath::ClosestPointOnSegment(a, b, here);
            const float s = AgentSqrLength(c - position);
            if (s > range2)
                continue;
            // Weighs a wall by how far it runs along the heading and by its squared distance s.
            // The weight is full up to half of range2 and falls to zero at the full value: with a
            // range of 1, s = 0.5 gives 1, 0.75 gives 0.5 and 1 gives 0. The sign tells the two
            // sides apart by the direction of the segment.
            const float f =
                Vector3::Vector3Dot(dir, (b - a).Vector3Normalized()) * (1 - std::max(0.0f, 2 * s / range2 - 1));
            if (f > 0)
                right = std::max(right, f);
            else
                left = std::max(left, -f);
        }
        // Only the strongest wall of each side counts, so equal walls left and right cancel out
        // and the agent keeps its line between them.
        wall = Vector3::Vector3Cross(Vector3::Vector3Up(), dir) * (right - left);
    }

    Vector3 force;
    bool braking = false;
    // True when the corner being steered to is the last one left, also after skipping the first of
    // two.
    if (atLastCorner && cornerBuffer->get_Count() - shift == 1)
    {
        // Held to its floor; a NaN (stored) would make every later velocity NaN.
        stoppingTime = stoppingTime >= 0.001f ? stoppingTime : 0.001f;
        const Vector3 e = AgentFlat(corner - position);
        const float t = stoppingTime;
        // The exact form is the starting acceleration of a motion that covers e in time t and ends
        // at rest; the other covers e in time t without stopping there. With e = 1, v = 1 and t =
        // 0.5 they give 16 and 4, and the limit below cuts the 16 to the default acceleration of
        // 5.
        force = exactStopping ? (e * 6 - velocity * (4 * t)) * (1 / (t * t)) : (e - velocity * t) * (2 / (t * t));
        const float magnitude = force.Vector3Length();
        if (magnitude > acceleration)
            force = force * (acceleration / magnitude);
        // The push fades over the last half unit, so a wall near the goal cannot hold the agent
        // off it: at 0.25 left, half of it remains.
        wall = wall * std::min(2 * distanceToCorner, 1.0f);
        // This may move on to another part or report arrival in mid-frame. The rest of the step
        // still uses the position and corner read earlier, so it must not go back to the funnel.
        if (distanceToCorner < partEndDistance)
            AdvancePart();
        braking = true;
    }
    else
        force = dir * acceleration;
    velocity = velocity + (force + wall * wallForce) * frameDeltaTime;

    const Vector3 forward = tr->TransformGetForward();
    if (slowWhenTurning)
    {
        // Scales speed by facing: 1 when looking along dir, a third at a right angle, and no less
        // than 0.2 when turned away, so the agent still creeps forward while it turns.
        const float k = (Vector3::Vector3Dot(dir, forward) + 0.5f) * 0.6666667f;
        const float vy = velocity.y;
        // Vertical speed is set aside so that the limit acts on ground speed alone and falling is
        // not slowed.
        velocity.y = 0;
        const float s = std::min(velocity.Vector3Length(), maxSpeed * std::max(k, 0.2f));
        // Away from the end the result is halfway between facing and velocity, which makes the
        // agent walk curves. When braking with half a unit or more to go it follows the velocity
        // fully, and from a quarter unit on it is back to halfway.
        velocity = Vector3::Vector3Lerp(forward * s, velocity.Vector3Normalized() * s,
                                        std::clamp(braking ? 2 * distanceToCorner : 0.0f, 0.5f, 1.0f));
        velocity.y = vy;
    }
    else
    {
        const float speed = AgentFlat(velocity).Vector3Length();
        // At zero speed the quotient is infinite, or NaN for a zero limit; neither is below 1, so
        // nothing is scaled.
        const float r = maxSpeed / speed;
        if (r < 1)
        {
            velocity.x *= r;
            velocity.z *= r;
        }
    }
    Vector3 turn = velocity;
    // Close to the end the velocity shrinks and its direction turns unsteady, so over the last
    // half unit the heading blends into the fixed steering direction.
    if (braking)
        turn = Vector3::Vector3Lerp(velocity, steeringDirection, std::max(1 - 2 * distanceToCorner, 0.0f));
    TurnTowards(turn);
    // Added after the speed limit, so falling speed builds up from frame to frame until
    // PlaceOnGround clears it.
    velocity = velocity + gravity * frameDeltaTime;

    if (AvoidanceMoves())
    {
        // The corridor's position is applied first, so that the controller moves on from there.
        // Avoidance takes a velocity, while the character controller below takes this frame's
        // displacement.
        tr->TransformSetPosition(position);
        avoidanceController->Move(velocity);
    }
    else if (ControllerMoves())
    {
        tr->TransformSetPosition(position);
        characterController->CharacterControllerMove(velocity * frameDeltaTime);
    }
    else
        tr->TransformSetPosition(PlaceOnGround(position + velocity * frameDeltaTime, position.y));
}

Vector3 RichAI::PlaceOnGround(Vector3 p, float lastElevation)
{
    if (!groundRaycast)
        return p;
    // The ray starts h above p and ends at p, so only ground at or above the new position lifts
    // the agent; otherwise it goes on falling. After a drop the start stays at the old height plus
    // the ray height: from 2 down to 1.5 with height 1, h is 1.5 and the ray starts at 3.
    const float h = std::max(groundRayHeight, lastElevation - p.y + groundRayHeight);
    DazazEngine::RaycastHit hit{};
    if (DazazEngine::Physics::RaycastHitMask(p + Vector3{0, h, 0}, Vector3{0, -1, 0}, hit, h, groundMask) &&
        hit.m_Distance < h)
    {
        // Without this gravity would add up while standing, and the agent would plunge at the next
        // edge.
        velocity.y = 0;
        return hit.m_Point;
    }
    return p;
}

bool RichAI::TurnTowards(Vector3 direction)
{
    const Vector3 flat = AgentFlat(direction);
    if (flat == Vector3{0, 0, 0})
        return false;
    DazazEngine::Transform* tr = ro2ded::NullCheck(cachedTransform);
    const float targetYaw = Quaternion::QuaternionLookRotation(flat).QuaternionGetEulerAngles().y;
    Vector3 euler = tr->TransformGetRotation().QuaternionGetEulerAngles();
    // The shorter way round, at most the turn rate this frame.
    float delta = std::fmod(targetYaw - euler.y, 360.0f);
    // From 350 to 10 degrees fmod gives -340, which becomes 20: a short turn right instead of a
    // long one left.
    if (delta < 0)
        delta += 360.0f;
    if (delta > 180.0f)
        delta -= 360.0f;
    const float maxStep = turnRate * frameDeltaTime;
    // Within one frame's step the heading lands exactly on the target, so it does not swing to and
    // fro around it.
    euler.y = std::fabs(delta) <= maxStep ? targetYaw : euler.y + (delta > 0 ? maxStep : -maxStep);
    tr->TransformSetRotation(Quaternion::QuaternionEulerFromVector(euler));
    return std::fabs(euler.y - targetYaw) < 5.0f;
}

System::Collections::IEnumerator* RichAI::TraverseLink(LinkTraversal* part)
{
    // Only sets the routine up; no crossing step runs until the coroutine is advanced.
    auto* routine = ro2ded::New<LinkRoutine>();
    routine->agent = this;
    routine->part = ro2ded::NullCheck(part);
    return reinterpret_cast<System::Collections::IEnumerator*>(routine);
}

bool RichAI::LinkRoutine::MoveNextImpl()
{
    auto* animated = ro2ded::As<AnimatedLink>(part->link);
    switch (state)
    {
    case 0:
    {
        // Raised before the checks, so that Step starts no second routine and a path result
        // arriving from now on is put off.
        agent->traversingLink = true;
        agent->velocity = Vector3{0, 0, 0};
        // Only animated links have a crossing to play, and playing it needs a
        // parent to carry the agent and the link's clip on its animation; a
        // link without them is passed over at once, or the agent would stand
        // at it for good.
        std::string missing;
        if (animated == nullptr)
            missing = "The link of this path has no animation to cross it with";
        else if (ro2ded::NullCheck(agent->cachedTransform)->TransformGetParent() == nullptr)
            missing = "The agent '" + ro2ded::ToUtf8(agent->get_gameObject()->get_name()) +
                      "' needs a parent transform to cross an animated link";
        else if (animated->clip == nullptr || !DazazEngine::Object::ObjectToBool(agent->animation) ||
                 agent->animation->get_Item(animated->clip) == nullptr)
            missing = "The agent '" + ro2ded::ToUtf8(agent->get_gameObject()->get_name()) +
                      "' has no animation clip '" +
                      (animated->clip != nullptr ? ro2ded::ToUtf8(animated->clip) : std::string()) +
                      "' to cross its link with";
        else if (!std::isfinite(animated->animSpeed) || animated->animSpeed == 0.0f)
        {
            // The crossing would wait |length / speed| seconds: for good.
            char speed[32];
            std::snprintf(speed, sizeof speed, "%g", animated->animSpeed);
            missing = "The animated link '" + ro2ded::ToUtf8(animated->get_gameObject()->get_name()) +
                      "' has the clip speed " + speed + ": it cannot be crossed";
        }
        if (!missing.empty())
        {
            GameLog::LogError(System::String::New(missing));
            // Lowered before the new request, or HandlePathResult would treat its result as
            // arriving mid-crossing and drop it. The pending note is cleared because this request
            // already does its work.
            agent->traversingLink = false;
            agent->AdvancePart();
            agent->repathAfterLink = false;
            agent->RequestPath();
            state = -1;
            return false;
        }
        // Turning starts in this same step, without waiting a frame.
        state = 1;
        [[fallthrough]];
    }
    case 1:
    {
        // Turns by one frame's share per step and comes back until the heading is close enough.
        if (!agent->TurnTowards(ro2ded::NullCheck(part->first)->TransformGetForward()))
        {
            current = nullptr;
            return true;
        }
        DazazEngine::Transform* tr = agent->cachedTransform;
        DazazEngine::Transform* parent = ro2ded::NullCheck(tr->TransformGetParent());
        // The parent takes over the agent's pose and the agent sits at its origin, so a clip that
        // moves the agent locally starts where it stands. The pose must be copied before the local
        // values are zeroed, or it would be lost.
        parent->TransformSetPosition(tr->TransformGetPosition());
        parent->TransformSetRotation(tr->TransformGetRotation());
        tr->TransformSetLocalPosition(Vector3{0, 0, 0});
        tr->TransformSetLocalRotation(Quaternion::QuaternionGetIdentity());
        DazazEngine::Animation* animation = ro2ded::NullCheck(agent->animation);
        DazazEngine::AnimationState* clip = ro2ded::NullCheck(animation->get_Item(animated->clip));
        if (part->reverse && animated->reverseAnim)
        {
            // Backwards play needs a negative speed and a start at the clip's end; sampling at
            // once puts the agent in that end pose before its offset is read below.
            clip->set_speed(-animated->animSpeed);
            clip->set_normalizedTime(1);
            animation->PlayNamedWithMode(animated->clip, DazazEngine::PlayMode::StopSameLayer);
            animation->Sample();
        }
        else
        {
            clip->set_speed(animated->animSpeed);
            animation->RewindNamed(animated->clip);
            animation->PlayNamedWithMode(animated->clip, DazazEngine::PlayMode::StopSameLayer);
        }
        // Takes out any offset the pose gives the agent: with the parent at 10 and the agent at
        // 12, the parent goes to 8 and the agent is back at 10.
        parent->TransformSetPosition(parent->TransformGetPosition() -
                                     (tr->TransformGetPosition() - parent->TransformGetPosition()));
        // A clip of 2 seconds at speed 0.5 waits 4 seconds; the absolute value serves negative
        // speeds, and state 0 has ruled out zero.
        current = ro2ded::New<DazazEngine::WaitForSeconds>(std::fabs(clip->get_length() / animated->animSpeed));
        state = 2;
        return true;
    }
    case 2:
        current = nullptr;
        // Lowered first, so that the next part can be steered and a new result is taken up.
        agent->traversingLink = false;
        agent->AdvancePart();
        // Makes up for a result dropped during the crossing, now planned from the far side.
        if (agent->repathAfterLink)
        {
            agent->repathAfterLink = false;
            agent->RequestPath();
        }
        state = -1;
        return false;
    default:
        return false;
    }
}

void RichAI::OnDrawGizmos()
{
    if (!showGizmos)
        return;
    DazazEngine::Transform* tr = get_transform();
    const Vector3 p = tr->TransformGetPosition();
    if (groundRaycast)
    {
        DazazEngine::Gizmos::set_color(groundRayColor);
        DazazEngine::Gizmos::DrawLine(p, p + Vector3{0, groundRayHeight, 0});
        DazazEngine::Gizmos::DrawLine(p - tr->TransformGetRight() * 0.1f, p + tr->TransformGetRight() * 0.1f);
        DazazEngine::Gizmos::DrawLine(p - tr->TransformGetForward() * 0.1f, p + tr->TransformGetForward() * 0.1f);
    }
    // The transform is cached in Awake, so before that no corners are drawn.
    if (cachedTransform != nullptr && cornerBuffer != nullptr)
    {
        DazazEngine::Gizmos::set_color(pathColor);
        Vector3 previous = p;
        // The line runs from the agent through the corners of the last steering frame.
        for (const Vector3& corner : *cornerBuffer)
        {
            DazazEngine::Gizmos::DrawLine(previous, corner);
            previous = corner;
        }
    }
}
} // namespace Pathfinding
