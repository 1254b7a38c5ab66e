/*
 * Moves an agent along its current path, one step per Update. Searching and listening for results
 * are delegated to follower_steps, and an accepted result arrives in OnPathCompleteImpl, which
 * swaps the held path and restarts the waypoint index. CalculateVelocity does more than compute:
 * it advances the index, may report arrival, and stores the direction that UpdateImpl then turns
 * towards, so it has to run before the turn. Awake must come first because the other steps choose
 * among the components it caches, and listening begins only once Start has run.
 */
#include "game/Motion/AIPath.h"

#include <algorithm>
#include <cmath>

#include "game/Motion/AISimpleLerp.h"
#include "game/Motion/FollowerSteps.h"
#include "managed/engine/Object.h"
#include "managed/engine/Physics.h"
#include "managed/engine/PhysicsComponents.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "plugins/pathfinding/Path.h"
#include "plugins/pathfinding/PointToPointPath.h"
#include "plugins/pathfinding/RVOController.h"
#include "plugins/pathfinding/SeekerModifier.h"
#include "plugins/pathfinding/VectorMath.h"

using DazazEngine::Quaternion;
using DazazEngine::Vector3;
using Pathfinding::Path;

namespace ai_path
{
// Uses the engine's own conversion to bool instead of a pointer comparison, so the engine decides
// whether a cached component still counts as present.
bool Live(DazazEngine::Object* o)
{
    return DazazEngine::Object::ObjectToBool(o);
}
} // namespace ai_path

void AIPath::AwakeImpl()
{
    // Components are looked up once. One added to the object after Awake is not noticed by
    // GetFeetPosition or Update.
    seeker = GetComponent<Pathfinding::Seeker>();
    cachedTransform = get_transform();
    characterController = GetComponent<DazazEngine::CharacterController>();
    avoidanceController = GetComponent<Pathfinding::RVOController>();
    // The follower turns the agent itself.
    if (ai_path::Live(avoidanceController))
        avoidanceController->enableRotation = false;
    body = GetComponent<DazazEngine::Rigidbody>();
}

void AIPath::StartImpl()
{
    // The flag must be set before OnEnable is called, otherwise OnEnable returns early and the
    // agent never starts listening.
    startDone = true;
    OnEnable();
}

// The engine enables a component before its Start, so the first call only resets state and the
// call made from Start does the rest. Later enablings pass straight through because startDone
// stays true.
void AIPath::OnEnableImpl()
{
    lastRepathTime = kNever;
    repathAllowed = true;
    lastWaypointPassPosition = GetFeetPosition();
    if (!startDone)
        return;
    follower_steps::ListenAndRepath(*this);
}

void AIPath::OnDisable()
{
    follower_steps::StopListening(*this);
}

float AIPath::TrySearchPath()
{
    return follower_steps::TrySearchPath(*this);
}

void AIPath::SearchPathImpl()
{
    // The position is passed as a callable that goes through the virtual slot, so an overriding
    // GetFeetPosition also decides where searches begin.
    follower_steps::SearchFrom(*this, [this] { return GetFeetPosition(); });
}

void AIPath::OnPathCompleteImpl(Path* p)
{
    // Null means the result was not taken. The agent then keeps its old path, index and arrival
    // state.
    Pathfinding::PointToPointPath* endPath = follower_steps::ClaimPath(*this, p);
    if (endPath == nullptr)
        return;
    if (path != nullptr)
        path->Release(this, false);
    path = p;
    // CalculateVelocity raises this 0 to 1, the end of the first segment.
    waypointIndex = 0;
    targetReached = false;
    if (!catchUpOnNewPath)
        return;
    const float now = DazazEngine::Time::get_time();
    // The agent has kept moving while the path was computed, so the index is advanced from an
    // earlier position towards the feet. That position is the last waypoint pass if it was under
    // 0.3 seconds ago, otherwise the start of the new path.
    Vector3 from = now - lastWaypointPassTime < kCatchUpWindow ? lastWaypointPassPosition : endPath->startPoint;
    const Vector3 to = GetFeetPosition();
    const float distance = (to - from).Vector3Length();
    const Vector3 step = (to - from) / distance;
    const int32_t n = distance > 0.0f ? static_cast<int32_t>(distance / waypointPickDistance) : 0;
    for (int32_t i = 0; i <= n; ++i)
    {
        // Called for its side effects, since the returned velocity is dropped. It moves
        // waypointIndex on and can already fire OnTargetReached here, before the next Update.
        CalculateVelocity(from);
        from = from + step;
    }
}

Vector3 AIPath::GetFeetPositionImpl()
{
    // The transform is treated as the middle of the body: at y 5 with a height of 2 the feet are
    // at y 4. The avoidance controller's height takes precedence over the character controller's.
    const Vector3 p = get_transform()->TransformGetPosition();
    if (ai_path::Live(avoidanceController))
        return p - Vector3{0.0f, avoidanceController->height * 0.5f, 0.0f};
    if (ai_path::Live(characterController))
        return p - Vector3{0.0f, characterController->get_height() * 0.5f, 0.0f};
    return p;
}

// Height is ignored and no root is taken, so callers compare with a squared distance: a pick
// distance of 2 is tested against 4.
float AIPath::XZSqrMagnitude(Vector3 a, Vector3 b)
{
    const float dx = b.x - a.x, dz = b.z - a.z;
    return dx * dx + dz * dz;
}

// Projects p onto the segment and aims further along it. With a at x 0, b at x 10, p at x 4 and
// 0.5 to the side, and a look-ahead of 1, c is 0.4, ahead is 0.5 and t is 0.45, so the result lies
// at x 4.5.
Vector3 AIPath::CalculateTargetPoint(Vector3 p, Vector3 a, Vector3 b)
{
    a.y = p.y;
    b.y = p.y;
    const float length = (a - b).Vector3Length();
    // Points that coincide once flattened to the same height would otherwise lead to a division by
    // zero below.
    if (length == 0.0f)
        return a;
    const float c = std::clamp(Pathfinding::VectorMath::ClosestPointOnLineFactor(a, b, p), 0.0f, 1.0f);
    const Vector3 closest = a + (b - a) * c;
    const float e = (closest - p).Vector3Length();
    // Distance from the line uses up the look-ahead, so an agent that has strayed by
    // lookAheadDistance or more heads straight for the closest point.
    const float ahead = std::clamp(lookAheadDistance - e, 0.0f, lookAheadDistance);
    const float t = std::clamp(c + ahead / length, 0.0f, 1.0f);
    return a + (b - a) * t;
}

Vector3 AIPath::CalculateVelocity(Vector3 position)
{
    auto* points = path != nullptr ? path->vectorPath : nullptr;
    // This exit leaves targetDirection and targetPoint as they were.
    if (points == nullptr || points->get_Count() == 0)
        return Vector3::zero();
    // A segment needs two ends, so the current position is put in front. This edits the path's own
    // list, and later calls find two points there.
    if (points->get_Count() == 1)
        points->Insert(0, position);
    const int32_t count = points->get_Count();
    // The index names the end of the current segment. Keeping it between 1 and count - 1 makes
    // both lookups below valid.
    if (waypointIndex >= count)
        waypointIndex = count - 1;
    if (waypointIndex <= 1)
        waypointIndex = 1;
    const float now = DazazEngine::Time::get_time();
    // The loop stops at the last waypoint, which must be reached by the arrival test and not by
    // the wider pick distance. Several close waypoints can be passed in one call.
    while (waypointIndex < count - 1 &&
           XZSqrMagnitude((*points)[waypointIndex], position) < waypointPickDistance * waypointPickDistance)
    {
        lastWaypointPassPosition = position;
        lastWaypointPassTime = now;
        ++waypointIndex;
    }
    const Vector3 point = CalculateTargetPoint(position, (*points)[waypointIndex - 1], (*points)[waypointIndex]);
    Vector3 dir = point - position;
    dir.y = 0.0f;
    const float d = dir.Vector3Length();
    // On the line in mid-segment d equals the look-ahead of 1.0, so the default of 0.6 doesn't
    // slow the agent. With 0.3 left to the end the factor is 0.5.
    const float slow = std::clamp(d / slowdownDistance, 0.0f, 1.0f);
    targetDirection = dir;
    targetPoint = point;
    if (waypointIndex == count - 1 && d <= arrivalDistance)
    {
        // The flag limits the notification to once per path, as only a new path clears it. It is
        // set first so that the callback already reads the target as reached.
        if (!targetReached)
        {
            targetReached = true;
            OnTargetReached();
        }
        return Vector3::zero();
    }
    const Vector3 forward = get_transform()->TransformGetForward();
    // Motion follows the facing, not the direction to the target. At speed 3 an agent facing
    // sideways or away still creeps at 0.15 while it turns.
    float s = speed * std::max(Vector3::Vector3Dot(dir.Vector3Normalized(), forward), minimumMoveScale) * slow;
    // For d 0.3 and a frame of 0.1 seconds the cap is 1.5, which covers half the remaining way. A
    // zero frame time skips the cap and its division.
    const float dt = DazazEngine::Time::get_deltaTime();
    // Never cover the rest of the way to the target point in under two frames.
    if (dt > 0.0f)
        s = std::clamp(s, 0.0f, d / (2.0f * dt));
    return forward * s;
}

void AIPath::RotateTowardsImpl(Vector3 direction)
{
    // A zero direction gives no heading to look along, so the agent keeps its rotation. This is
    // the case until a path has first set targetDirection.
    if (direction == Vector3::zero())
        return;
    DazazEngine::Transform* t = get_transform();
    // The turn covers a share of the remaining angle: speed 5 over 0.02 seconds is a tenth, so it
    // eases out near the goal.
    const Quaternion r =
        Quaternion::QuaternionSlerp(t->TransformGetRotation(), Quaternion::QuaternionLookRotation(direction),
                                    turningSpeed * DazazEngine::Time::get_deltaTime());
    // Only the yaw is kept, which holds the agent upright.
    t->TransformSetRotation(Quaternion::QuaternionEuler(0.0f, r.QuaternionGetEulerAngles().y, 0.0f));
}

void AIPath::UpdateImpl()
{
    if (!canMove)
        return;
    const Vector3 velocity = CalculateVelocity(GetFeetPosition());
    RotateTowards(targetDirection);
    // The first component present takes the velocity and the rest are left alone. Only the plain
    // transform needs it scaled by the frame time here, because it is moved by a distance.
    if (ai_path::Live(avoidanceController))
        avoidanceController->Move(velocity);
    else if (ai_path::Live(characterController))
        characterController->CharacterControllerSimpleMove(velocity);
    else if (ai_path::Live(body))
        body->AddForceDefault(velocity);
    else
        get_transform()->TransformTranslate(velocity * DazazEngine::Time::get_deltaTime(), DazazEngine::kSpaceWorld);
}

// The strings are the names the runtime knows, so they stay fixed if a C++ member is renamed. Each
// Impl is bound to its slot under the plain name.
void AIPath::DefineClass(ro2ded::ClassBuilder<AIPath>& c)
{
    using A = AIPath;
    c.Name("Assembly-CSharp.dll", "", "AIPath")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("repathInterval", &A::repathInterval)
        .Field("target", &A::target)
        .Field("canSearch", &A::canSearch)
        .Field("canMove", &A::canMove)
        .Field("speed", &A::speed)
        .Field("turningSpeed", &A::turningSpeed)
        .Field("slowdownDistance", &A::slowdownDistance)
        .Field("waypointPickDistance", &A::waypointPickDistance)
        .Field("lookAheadDistance", &A::lookAheadDistance)
        .Field("arrivalDistance", &A::arrivalDistance)
        .Field("catchUpOnNewPath", &A::catchUpOnNewPath)
        .Field("minimumMoveScale", &A::minimumMoveScale)
        .Field("seeker", &A::seeker, ro2ded::kFieldPrivate)
        .Field("cachedTransform", &A::cachedTransform, ro2ded::kFieldPrivate)
        .Field("lastRepathTime", &A::lastRepathTime, ro2ded::kFieldPrivate)
        .Field("path", &A::path, ro2ded::kFieldPrivate)
        .Field("characterController", &A::characterController, ro2ded::kFieldPrivate)
        .Field("avoidanceController", &A::avoidanceController, ro2ded::kFieldPrivate)
        .Field("body", &A::body, ro2ded::kFieldPrivate)
        .Field("waypointIndex", &A::waypointIndex, ro2ded::kFieldPrivate)
        .Field("targetReached", &A::targetReached, ro2ded::kFieldPrivate)
        .Field("repathAllowed", &A::repathAllowed, ro2ded::kFieldPrivate)
        .Field("lastWaypointPassPosition", &A::lastWaypointPassPosition, ro2ded::kFieldPrivate)
        .Field("lastWaypointPassTime", &A::lastWaypointPassTime, ro2ded::kFieldPrivate)
        .Field("startDone", &A::startDone, ro2ded::kFieldPrivate)
        .Field("targetPoint", &A::targetPoint, ro2ded::kFieldPrivate)
        .Field("targetDirection", &A::targetDirection, ro2ded::kFieldPrivate)
        .Virtual("Awake", AwakeSlot, &A::AwakeImpl)
        .Virtual("Start", StartSlot, &A::StartImpl)
        .Virtual("OnEnable", OnEnableSlot, &A::OnEnableImpl)
        .Virtual("SearchPath", SearchPathSlot, &A::SearchPathImpl)
        .Virtual("OnTargetReached", OnTargetReachedSlot, &A::OnTargetReachedImpl)
        .Virtual("OnPathComplete", OnPathCompleteSlot, &A::OnPathCompleteImpl)
        .Virtual("GetFeetPosition", GetFeetPositionSlot, &A::GetFeetPositionImpl)
        .Virtual("Update", UpdateSlot, &A::UpdateImpl)
        .Virtual("RotateTowards", RotateTowardsSlot, &A::RotateTowardsImpl)
        .Method("OnDisable", &A::OnDisable)
        .Method("TrySearchPath", &A::TrySearchPath)
        .Method("CalculateVelocity", &A::CalculateVelocity)
        .Method("CalculateTargetPoint", &A::CalculateTargetPoint)
        .Method("XZSqrMagnitude", &A::XZSqrMagnitude)
        .Method("get_TargetReached", &A::get_TargetReached);
}
