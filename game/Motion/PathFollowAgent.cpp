/*
 * Walks an object along paths found by a Seeker. SearchPathAt starts a search, OnPathCompleteAt
 * claims the result and picks the starting segment, and MovementFrame then advances a distance
 * along the path each frame and hands the point to Apply, which turns and moves the object. The
 * position is kept as currentWaypointIndex, the end point of the current segment, plus
 * distanceAlongSegment in world units. A path is claimed while it is held and must be released
 * through ReleasePath. Awake has to run before searching, since it supplies the seeker and
 * transform.
 */
#include "game/Motion/PathFollowAgent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/Core/EnumeratorClass.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "managed/engine/YieldInstructions.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/EndpointModifier.h"
#include "plugins/pathfinding/FunnelModifier.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/NavmeshGraph.h"
#include "plugins/pathfinding/NearestNodeConstraint.h"
#include "plugins/pathfinding/Path.h"
#include "plugins/pathfinding/PointToPointPath.h"
#include "plugins/pathfinding/PolygonMath.h"
#include "plugins/pathfinding/SeekerModifier.h"
#include "plugins/pathfinding/SimpleSmoothModifier.h"
#include "plugins/pathfinding/TriangleMeshNode.h"
#include "plugins/pathfinding/VectorMath.h"

using DazazEngine::Quaternion;
using DazazEngine::Vector3;
using Pathfinding::Path;

namespace
{
float ClampUnit(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}
} // namespace

void PathFollowAgent::Awake()
{
    ownTransform = get_transform();
    seeker = GetComponent<Pathfinding::Seeker>();
    if (seeker == nullptr)
        seeker = get_gameObject()->AddComponent<Pathfinding::Seeker>();
    if (seeker->endpointModifier != nullptr)
    {
        PathFollowAgent* self = this;
        // Makes searches start from the agent's current feet position, asked for when the modifier
        // needs it instead of being fixed here.
        seeker->endpointModifier->startPointOverride =
            System::Func<Vector3>::FromLambda([self] { return self->GetFeetPosition(); });
    }
    funnel = GetComponent<Pathfinding::FunnelModifier>();
    if (funnel == nullptr)
        funnel = get_gameObject()->AddComponent<Pathfinding::FunnelModifier>();
    smoother = GetComponent<Pathfinding::SimpleSmoothModifier>();
    if (smoother == nullptr)
        smoother = get_gameObject()->AddComponent<Pathfinding::SimpleSmoothModifier>();
    // Set outside the branch above, so a smoother already on the object has its own settings
    // replaced too.
    smoother->strength = kSmoothStrength;
    smoother->maxSegmentLength = kSmoothMaxSegmentLength;
    // A mode requested before the components existed was only noted by RequestGraphMode; it can be
    // applied now.
    if (graphModePending)
    {
        graphModePending = false;
        SwitchGraphMode(true);
    }
}

void PathFollowAgent::Start()
{
    // The first OnEnable comes before Start and does not subscribe, because startHasRun is still
    // false. Calling it again here adds the handler exactly once; later enables subscribe by
    // themselves, each matched by the removal in OnDisable.
    startHasRun = true;
    OnEnable();
}

void PathFollowAgent::OnEnable()
{
    lastRepath = kNever;
    canSearchAgain = true;
    stopped = false;
    if (startHasRun && seeker != nullptr)
        seeker->pathCallback = ro2ded::Combine(
            seeker->pathCallback, Pathfinding::OnPathDelegate::Create(this, &PathFollowAgent::OnPathComplete));
}

void PathFollowAgent::OnDisable()
{
    if (seeker != nullptr)
    {
        // Fails a search still under way, so that a disabled agent does not leave it running.
        if (!seeker->IsDone() && seeker->GetCurrentPath() != nullptr)
            seeker->GetCurrentPath()->Fail();
        seeker->pathCallback = ro2ded::Remove(
            seeker->pathCallback, Pathfinding::OnPathDelegate::Create(this, &PathFollowAgent::OnPathComplete));
    }
    ReleasePath();
}

void PathFollowAgent::ReleasePath()
{
    // Gives back the claim OnPathCompleteAt made with this same object as the claimant, then
    // forgets the path. Calling it with no path is allowed.
    if (path != nullptr)
        path->Release(this, false);
    path = nullptr;
}

void PathFollowAgent::ClearHandlers()
{
    onMoved = nullptr;
    onReached = nullptr;
}

Vector3 PathFollowAgent::GetFeetPosition()
{
    // Falls back to the world origin until Awake has stored the transform.
    return ownTransform != nullptr ? ownTransform->TransformGetPosition() : Vector3::zero();
}

float PathFollowAgent::TrySearchPath()
{
    return TrySearchPathAt(DazazEngine::Time::get_time());
}

// Starts a search if one is due and returns the seconds to wait before asking again. With
// repathRate 0.5 and 0.2 s gone, that is 0.3. If the interval has passed but searching is not
// allowed, it returns 0, so the next try follows without delay.
float PathFollowAgent::TrySearchPathAt(float now)
{
    const float since = now - lastRepath;
    if (since >= repathRate && canSearchAgain && canSearch)
    {
        SearchPathAt(targetPosition, now);
        return repathRate;
    }
    return std::max(repathRate - since, 0.0f);
}

PathSearchRoutine* PathFollowAgent::RepeatTrySearchPath()
{
    // Only builds the routine; no search is made until something steps it, for instance as a
    // coroutine.
    auto* routine = ro2ded::New<PathSearchRoutine>();
    routine->owner = this;
    return routine;
}

bool PathSearchRoutine::MoveNextImpl()
{
    if (owner == nullptr)
        return false;
    // Each step makes one attempt and yields a wait of the length it returned. The routine has no
    // end of its own except a null owner.
    current = ro2ded::New<DazazEngine::WaitForSeconds>(owner->TrySearchPath());
    return true;
}

void PathSearchRoutine::ResetImpl()
{
    ro2ded::RaiseNotSupportedException();
}

void PathSearchRoutine::DefineClass(ro2ded::ClassBuilder<PathSearchRoutine>& c)
{
    DefineEnumeratorClass(c, "PathSearchRoutine").Method("Dispose", &PathSearchRoutine::Dispose);
}

void PathFollowAgent::SearchPath(Vector3 target)
{
    SearchPathAt(target, DazazEngine::Time::get_time());
}

void PathFollowAgent::SearchPathAt(Vector3 target, float now)
{
    // The whole state is set before StartPath, so that a completion arriving during that call
    // would find it in place and not have its changes overwritten. Clearing stopped lets the new
    // result through after an earlier StopPath.
    lastRepath = now;
    const Vector3 start = GetFeetPosition();
    targetPosition = target;
    canSearchAgain = false;
    waitingForPath = true;
    stopped = false;
    ro2ded::NullCheck(seeker)->StartPath(
        start, target, Pathfinding::OnPathDelegate::Create(this, &PathFollowAgent::OnPathComplete), graphMask);
}

void PathFollowAgent::FireTargetReached()
{
    if (onReached != nullptr)
        onReached->Invoke();
}

void PathFollowAgent::OnPathComplete(Path* p)
{
    OnPathCompleteAt(p, DazazEngine::Time::get_time());
}

void PathFollowAgent::OnPathCompleteAt(Path* p, float now)
{
    waitingForPath = false;
    // A result that arrives after StopPath or a full graph mode switch is dropped before it is
    // claimed, so there is nothing to release.
    if (stopped)
        return;
    if (ro2ded::As<Pathfinding::PointToPointPath>(p) == nullptr)
        ro2ded::RaiseArgumentException("PathFollowAgent follows start-to-end paths only");
    canSearchAgain = true;
    p->AddClaim(this);
    // A failed search gives back its claim and leaves the old path in place, so the agent keeps
    // walking it.
    if (p->GetCompletion() == Pathfinding::Error)
    {
        p->Release(this, false);
        return;
    }
    // Reads the old path's points and progress, so it has to run before ReleasePath and before
    // ConfigureNewPath resets the waypoint.
    if (interpolatePathSwitches)
        ConfigureSwitchBlend(now);
    ReleasePath();
    path = p;
    // Node indices belong to one path, so the height search starts from the first node again.
    currentNavmeshNodeIndex = 0;
    // Movement works on segments between two points; a lone point gets the current position put in
    // front of it to form one.
    if (path->vectorPath != nullptr && path->vectorPath->get_Count() == 1)
        path->vectorPath->Insert(0, GetFeetPosition());
    targetReached = false;
    ConfigureNewPath();
}

// Records the motion along the old path so that MovementFrame can fade from it to the new one. The
// old motion is simplified to a straight line in the current segment's direction, as long as all
// the path that was left.
void PathFollowAgent::ConfigureSwitchBlend(float now)
{
    Points* points = path != nullptr ? path->vectorPath : nullptr;
    const int32_t n = points != nullptr ? points->get_Count() : 0;
    auto reset = [this]
    {
        // The cleared origin is the world origin, so the blend must not draw on it: kNever has to
        // lie far enough back for the lerp share in MovementFrame to reach 1 at once.
        previousMovementOrigin = Vector3::zero();
        previousMovementDirection = Vector3::zero();
        previousMovementStartTime = kNever;
    };
    if (n <= 1)
        return reset();
    // The old path has been walked to its end, so there is no motion left to fade out.
    if (currentWaypointIndex == n - 1 && distanceAlongSegment >= ((*points)[n - 1] - (*points)[n - 2]).Vector3Length())
        return reset();
    currentWaypointIndex = std::clamp(currentWaypointIndex, 1, n - 1);
    const Vector3 segment = (*points)[currentWaypointIndex] - (*points)[currentWaypointIndex - 1];
    // What is left of the current segment: the distance walked along it is
    // in world units, so it is taken as a share of the segment's length.
    const float length = segment.Vector3Length();
    float remaining = length > 0.0f ? length * ClampUnit(1.0f - distanceAlongSegment / length) : 0.0f;
    // Adds the segments after the current one. For points at x = 0, 4 and 10 with 1 unit walked on
    // the first segment, 3 + 6 = 9 units remain.
    for (int32_t i = currentWaypointIndex; i < n - 1; ++i)
        remaining += ((*points)[i + 1] - (*points)[i]).Vector3Length();
    previousMovementOrigin = GetFeetPosition();
    previousMovementDirection = segment.Vector3Normalized() * remaining;
    previousMovementStartTime = now;
}

// Finds the point on the new path nearest to the object and resumes from there, so a path computed
// from a slightly older position does not pull it back to the start. With fewer than two points
// the defaults of waypoint 1 and distance 0 stay.
void PathFollowAgent::ConfigureNewPath()
{
    Points* points = path->vectorPath;
    const int32_t n = points != nullptr ? points->get_Count() : 0;
    const Vector3 position = GetFeetPosition();
    float best = std::numeric_limits<float>::infinity();
    int32_t bestIndex = 1;
    float bestAlong = 0.0f;
    Vector3 bestDirection{};
    for (int32_t i = 0; i + 1 < n; ++i)
    {
        const Vector3 a = (*points)[i], b = (*points)[i + 1];
        const float f = ClampUnit(Pathfinding::VectorMath::ClosestPointOnLineFactor(a, b, position));
        const float d = (Vector3::Vector3LerpUnclamped(a, b, f) - position).Vector3LengthSquared();
        // Squared distances are enough for comparing. On a tie the earlier segment wins.
        if (d < best)
        {
            best = d;
            bestDirection = b - a;
            bestAlong = f * bestDirection.Vector3Length();
            bestIndex = i + 1;
        }
    }
    currentWaypointIndex = bestIndex;
    distanceAlongSegment = bestAlong;
    if (interpolatePathSwitches && switchPathInterpolationSpeed > 0.01f)
    {
        // Positive only when the new direction runs against the old one, up to 1 for a full
        // reversal. The start is then moved back by speed * correction /
        // switchPathInterpolationSpeed: 3 * 1 / 5 = 0.6 units. A distance that becomes negative is
        // held at the segment's start by ClampUnit in MovementFrame. The 0.01 test above keeps the
        // division away from zero.
        const float correction = std::max(
            -Vector3::Vector3Dot(previousMovementDirection.Vector3Normalized(), bestDirection.Vector3Normalized()),
            0.0f);
        distanceAlongSegment -= speed * correction / switchPathInterpolationSpeed;
    }
}

void PathFollowAgent::Update()
{
    if (canMove)
        MovementFrame(DazazEngine::Time::get_deltaTime(), DazazEngine::Time::get_time());
}

// Advances one frame. Without path points, next stays at the current position, and Apply then
// finds nothing to move.
void PathFollowAgent::MovementFrame(float deltaTime, float now)
{
    Vector3 direction{};
    Vector3 next = GetFeetPosition();
    Points* points = path != nullptr ? path->vectorPath : nullptr;
    const int32_t n = points != nullptr ? points->get_Count() : 0;
    if (n > 0)
    {
        int32_t index = std::clamp(currentWaypointIndex, 1, std::max(n - 1, 1));
        Vector3 segment = n > 1 ? (*points)[index] - (*points)[index - 1] : Vector3::zero();
        float length = segment.Vector3Length();
        distanceAlongSegment += deltaTime * speed;
        // Carries any surplus into the following segments, so a long frame can pass several
        // points. At distance 3 of a 4-unit segment, a 1.5-unit step gives 4.5, which becomes 0.5
        // on the next one. Zero-length segments are skipped on the way, and the last segment is
        // never left.
        while (distanceAlongSegment >= length && index < n - 1)
        {
            index += 1;
            distanceAlongSegment -= length;
            segment = (*points)[index] - (*points)[index - 1];
            length = segment.Vector3Length();
        }
        currentWaypointIndex = index;
        if (distanceAlongSegment >= length && index >= n - 1)
        {
            // Fires once per path, as OnPathCompleteAt clears the flag for each new one. During
            // the handler targetReached is still false.
            if (!targetReached)
                FireTargetReached();
            targetReached = true;
        }
        direction = segment;
        // A segment of no length counts as finished, which also avoids dividing by zero. The
        // distance goes on growing at the end of the path, and ClampUnit holds the object on the
        // last point.
        const float t = length > 0.0f ? distanceAlongSegment / length : 1.0f;
        const Vector3 from = n > 1 ? (*points)[index - 1] : (*points)[0];
        next = from + segment * ClampUnit(t);
        if (interpolatePathSwitches)
        {
            const float elapsed = now - previousMovementStartTime;
            // The old motion continues in its straight line, no further than its recorded length,
            // while the new path's share grows with time. At switchPathInterpolationSpeed 5 the
            // share is 0.5 after 0.1 s and complete after 0.2 s.
            const Vector3 old =
                previousMovementOrigin + Vector3::Vector3ClampLength(previousMovementDirection, speed * elapsed);
            next = Vector3::Vector3Lerp(old, next, switchPathInterpolationSpeed * elapsed);
        }
    }
    Apply(next, direction, deltaTime);
}

void PathFollowAgent::Apply(Vector3 next, Vector3 direction, float deltaTime)
{
    // This point was already refused as no change, so turning and moving are both skipped.
    if (next == lastUnchangedPosition)
        return;
    // The heading drops the y part, so slopes turn the object without tilting it. The rotation
    // closes a rotationSpeed * deltaTime share of the gap each frame.
    if (ownTransform != nullptr && direction != Vector3::zero())
        ownTransform->TransformSetRotation(Quaternion::QuaternionSlerp(
            ownTransform->TransformGetRotation(), Quaternion::QuaternionLookRotation({direction.x, 0.0f, direction.z}),
            rotationSpeed * deltaTime));
    const Vector3 old = GetFeetPosition();
    if (SetPosition(next))
    {
        isMoving = true;
        lastUnchangedPosition = Vector3::zero();
        if (onMoved != nullptr)
            onMoved->Invoke(targetReached, next, old);
    }
    else
    {
        isMoving = false;
        lastUnchangedPosition = next;
    }
}

// Returns whether the object was moved, which Apply uses to set isMoving. The comparison is exact,
// and it looks at the requested point before any mesh height replaces its y.
bool PathFollowAgent::SetPosition(Vector3 p)
{
    if (ownTransform == nullptr)
        return false;
    const Vector3 current = ownTransform->TransformGetPosition();
    if (current.x == p.x && current.y == p.y && current.z == p.z)
        return false;
    float height = 0.0f;
    ownTransform->TransformSetPosition(FindNavmeshHeight(p, height) ? Vector3{p.x, height, p.z} : p);
    return true;
}

bool PathFollowAgent::FindNavmeshHeight(Vector3 p, float& height)
{
    using Pathfinding::Int3;
    using Pathfinding::TriangleMeshNode;
    height = 0.0f;
    Pathfinding::AstarPath* astar = Pathfinding::AstarPath::active;
    if (path == nullptr || path->nodePath == nullptr || astar == nullptr || astar->data == nullptr ||
        astar->data->navmeshGraph == nullptr || astar->data->navmeshGraph->vertices == nullptr)
        return false;
    System::ArrayOf<Int3>* vertices = astar->data->navmeshGraph->vertices;
    const int32_t vertexCount = vertices->get_Length();
    // Fails on a corner index outside the vertex array, so such a node is passed over instead of
    // being read.
    auto corners = [&](TriangleMeshNode* node, Vector3(&out)[3])
    {
        const int32_t index[3] = {node->vertex0, node->vertex1, node->vertex2};
        for (int32_t k = 0; k < 3; ++k)
        {
            if (index[k] < 0 || index[k] >= vertexCount)
                return false;
            out[k] = Int3::ToVector3((*vertices)[index[k]]);
        }
        return true;
    };
    auto* nodes = path->nodePath;
    Vector3 triangle[3];
    TriangleMeshNode* found = nullptr;
    // Starts at the node found last time, because the agent moves forward along the path; nodes
    // already passed are not tested again. The cast requires the path's nodes to be triangle
    // nodes.
    for (int32_t i = std::max(currentNavmeshNodeIndex, 0); i < nodes->get_Count() && found == nullptr; ++i)
    {
        auto* node = ro2ded::Cast<TriangleMeshNode>(nodes->get_Item(i));
        if (corners(node, triangle) &&
            Pathfinding::PolygonMath::ContainsPointXZ(triangle[0], triangle[1], triangle[2], p))
        {
            found = node;
            currentNavmeshNodeIndex = i;
        }
    }
    // Outside all remaining triangles, the last known node is used and the closest point on it
    // gives the height. Its corners must be loaded again because the search has overwritten them.
    if (found == nullptr)
    {
        if (currentNavmeshNodeIndex < 0 || currentNavmeshNodeIndex >= nodes->get_Count())
            return false;
        if (!corners(ro2ded::Cast<TriangleMeshNode>(nodes->get_Item(currentNavmeshNodeIndex)), triangle))
            return false;
    }
    height = Pathfinding::PolygonMath::ClosestPointOnTriangle(triangle[0], triangle[1], triangle[2], p).y;
    return true;
}

Pathfinding::NearestNodeConstraint* PathFollowAgent::GetSharedNearestConstraint()
{
    // Created on first use and then handed out again, so a caller that changes it changes it for
    // later callers too.
    if (sharedNearestConstraint == nullptr)
    {
        sharedNearestConstraint = Pathfinding::NearestNodeConstraint::Default();
        sharedNearestConstraint->allowedTags = 1;
    }
    return sharedNearestConstraint;
}

void PathFollowAgent::SetGraphMode(int32_t mode)
{
    // Switches the mask at once but keeps the current path, unlike RequestGraphMode, which drops
    // it.
    requestedGraphMode = mode;
    SwitchGraphMode(false);
}

void PathFollowAgent::RequestGraphMode(int32_t mode)
{
    requestedGraphMode = mode;
    // Before Awake only the latest requested mode is remembered, and Awake applies it.
    if (seeker != nullptr && ownTransform != nullptr)
        SwitchGraphMode(true);
    else
        graphModePending = true;
}

void PathFollowAgent::SwitchGraphMode(bool full)
{
    // Asking for the mode already in force does nothing; even a full switch then keeps its path.
    if (requestedGraphMode == appliedGraphMode)
        return;
    if (full)
    {
        ReleasePath();
        waitingForPath = false;
        stopped = true;
    }
    if (requestedGraphMode == 1)
        graphMask = -1;
    else if (requestedGraphMode == 0)
    {
        // As bits, -1 has all of them set and -3 all but bit 1. A mode other than 0 or 1 leaves
        // the mask alone but is still recorded as applied.
        graphMask = -3;
        Pathfinding::AstarPath* astar = Pathfinding::AstarPath::active;
        // Coming from mode 1, the object is put on the nearest node allowed by the shared
        // constraint, looked up at z = 0. After a full switch the path is already gone, so
        // SetPosition uses the node's position without a mesh height.
        if (appliedGraphMode == 1 && ownTransform != nullptr && astar != nullptr)
        {
            const Vector3 here = ownTransform->TransformGetPosition();
            const Pathfinding::NNInfo nearest =
                astar->GetNearest({here.x, here.y, 0.0f}, GetSharedNearestConstraint(), nullptr);
            if (nearest.node != nullptr)
                SetPosition(Pathfinding::Int3::ToVector3(nearest.node->GetPosition()));
        }
    }
    appliedGraphMode = requestedGraphMode;
}

PathFollowAgent::Points* PathFollowAgent::GetPathPoints()
{
    // Returns the path's own list, so edits to it affect the walk. Without a path the caller gets
    // a new empty list, never null.
    if (path != nullptr && path->vectorPath != nullptr)
        return path->vectorPath;
    return ro2ded::New<Points>();
}

void PathFollowAgent::StopPath()
{
    ReleasePath();
    waitingForPath = false;
    // Makes OnPathCompleteAt ignore a search still running, until SearchPathAt or OnEnable clears
    // the flag.
    stopped = true;
}

// Gives the point s units away from the current waypoint, on the line from that waypoint through
// the object, in the x/y plane with z 0.
Vector3 PathFollowAgent::GetPointBehind(float s)
{
    Points* points = path != nullptr ? path->vectorPath : nullptr;
    const Vector3 p = GetFeetPosition();
    if (points != nullptr && currentWaypointIndex >= 0 && currentWaypointIndex < points->get_Count())
    {
        const Vector3 w = (*points)[currentWaypointIndex];
        if (p.x != w.x)
        {
            const float k = (p.y - w.y) / (p.x - w.x);
            // Solves step² + (k * step)² = s² for the x part. With the object at (3, 4), the
            // waypoint at (0, 0) and s = 5, k is 4/3 and step is 3, giving (6, 8). Equal x values
            // are handled separately below, as the slope would divide by zero.
            const float step = std::sqrt(s * s / (k * k + 1.0f));
            return p.x >= w.x ? Vector3{p.x + step, p.y + k * step, 0.0f} : Vector3{p.x - step, p.y - k * step, 0.0f};
        }
        if (p.y != w.y)
            return p.y > w.y ? Vector3{p.x, p.y + s, 0.0f} : Vector3{p.x, p.y - s, 0.0f};
    }
    // With no usable waypoint, or one exactly at the object, the object's own forward axis decides
    // what is behind.
    Vector3 behind = p - (ownTransform != nullptr ? ownTransform->TransformGetForward() : Vector3::zero()) * s;
    behind.z = 0.0f;
    return behind;
}

void AgentMovedHandler::DefineClass(ro2ded::ClassBuilder<AgentMovedHandler>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "AgentMovedHandler");
}

void AgentReachedHandler::DefineClass(ro2ded::ClassBuilder<AgentReachedHandler>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "AgentReachedHandler");
}

void PathFollowAgent::DefineClass(ro2ded::ClassBuilder<PathFollowAgent>& c)
{
    // Exposes the entry points that read the clock themselves. The variants that take a time, such
    // as SearchPathAt and MovementFrame, are not registered.
    c.Name("Assembly-CSharp.dll", "", "PathFollowAgent")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("repathRate", &PathFollowAgent::repathRate)
        .Field("targetPosition", &PathFollowAgent::targetPosition)
        .Field("canSearch", &PathFollowAgent::canSearch)
        .Field("canMove", &PathFollowAgent::canMove)
        .Field("speed", &PathFollowAgent::speed)
        .Field("rotationSpeed", &PathFollowAgent::rotationSpeed)
        .Field("interpolatePathSwitches", &PathFollowAgent::interpolatePathSwitches)
        .Field("switchPathInterpolationSpeed", &PathFollowAgent::switchPathInterpolationSpeed)
        .Field("isMoving", &PathFollowAgent::isMoving)
        .Method("Awake", &PathFollowAgent::Awake)
        .Method("Start", &PathFollowAgent::Start)
        .Method("OnEnable", &PathFollowAgent::OnEnable)
        .Method("OnDisable", &PathFollowAgent::OnDisable)
        .Method("Update", &PathFollowAgent::Update)
        .Method("SetMovedHandler", &PathFollowAgent::SetMovedHandler)
        .Method("SetReachedHandler", &PathFollowAgent::SetReachedHandler)
        .Method("ClearHandlers", &PathFollowAgent::ClearHandlers)
        .Method("IsFollowingPath", &PathFollowAgent::IsFollowingPath)
        .Method("IsTargetReached", &PathFollowAgent::IsTargetReached)
        .Method("GetFeetPosition", &PathFollowAgent::GetFeetPosition)
        .Method("TrySearchPath", &PathFollowAgent::TrySearchPath)
        .Method("RepeatTrySearchPath", &PathFollowAgent::RepeatTrySearchPath)
        .Method("SearchPath", &PathFollowAgent::SearchPath)
        .Method("SetWaitingForPath", &PathFollowAgent::SetWaitingForPath)
        .Method("FireTargetReached", &PathFollowAgent::FireTargetReached)
        .Method("OnPathComplete", &PathFollowAgent::OnPathComplete)
        .Method("GetPathPoints", &PathFollowAgent::GetPathPoints)
        .Method("StopPath", &PathFollowAgent::StopPath)
        .Method("GetPointBehind", &PathFollowAgent::GetPointBehind)
        .Method("GetSharedNearestConstraint", &PathFollowAgent::GetSharedNearestConstraint)
        .Method("SetGraphMode", &PathFollowAgent::SetGraphMode)
        .Method("RequestGraphMode", &PathFollowAgent::RequestGraphMode);
}
