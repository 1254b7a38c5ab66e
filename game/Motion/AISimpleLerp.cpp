#include "game/Motion/AISimpleLerp.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/Core/EnumeratorClass.h"
#include "game/Motion/FollowerSteps.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "managed/engine/YieldInstructions.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "plugins/pathfinding/EndpointModifier.h"
#include "plugins/pathfinding/Path.h"
#include "plugins/pathfinding/PointToPointPath.h"
#include "plugins/pathfinding/SeekerModifier.h"
#include "plugins/pathfinding/VectorMath.h"

using DazazEngine::Quaternion;
using DazazEngine::Vector3;
using Pathfinding::Path;

namespace ai_simple_lerp
{
float Unit(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

float DeltaAngle(float current, float target)
{
    float d = std::fmod(target - current, 360.0f);
    if (d < 0.0f)
        d += 360.0f;
    return d > 180.0f ? d - 360.0f : d;
}
} // namespace ai_simple_lerp

// ---- the repath routine ----

FollowerRepathRoutine* FollowerRepathRoutine::New(System::Func<float>* trySearch)
{
    auto* routine = ro2ded::New<FollowerRepathRoutine>();
    routine->trySearch = trySearch;
    return routine;
}

bool FollowerRepathRoutine::MoveNextImpl()
{
    if (disposing || trySearch == nullptr)
    {
        state = -1;
        return false;
    }
    state = -1;
    lastWait = trySearch->Invoke();
    current = ro2ded::New<DazazEngine::WaitForSeconds>(lastWait);
    state = 1;
    return true;
}

void FollowerRepathRoutine::ResetImpl()
{
    ro2ded::RaiseNotSupportedException();
}

void FollowerRepathRoutine::DefineClass(ro2ded::ClassBuilder<FollowerRepathRoutine>& c)
{
    DefineEnumeratorClass(c, "FollowerRepathRoutine").Method("Dispose", &FollowerRepathRoutine::Dispose);
}

// ---- the follower ----

void AISimpleLerp::AwakeImpl()
{
    cachedTransform = get_transform();
    seeker = GetComponent<Pathfinding::Seeker>();
    AISimpleLerp* self = this;
    if (Pathfinding::EndpointModifier* ends = ro2ded::NullCheck(seeker)->endpointModifier)
        ends->startPointOverride =
            System::Func<Vector3>::FromLambda([self] { return self->cachedTransform->TransformGetPosition(); });
}

void AISimpleLerp::StartImpl()
{
    startDone = true;
    OnEnable();
}

void AISimpleLerp::OnEnableImpl()
{
    lastRepathTime = kNever;
    repathAllowed = true;
    if (!startDone)
        return;
    follower_steps::ListenAndRepath(*this);
}

void AISimpleLerp::OnDisable()
{
    follower_steps::StopListening(*this);
}

float AISimpleLerp::TrySearchPath()
{
    return follower_steps::TrySearchPath(*this);
}

void AISimpleLerp::ForceSearchPathImpl()
{
    follower_steps::SearchFrom(*this, [this] {
        Vector3 start = GetFeetPosition();
        if (path != nullptr && path->vectorPath != nullptr && path->vectorPath->get_Count() > 1)
            start = path->vectorPath->get_Item(std::clamp(waypointIndex, 0, path->vectorPath->get_Count() - 1));
        return start;
    });
}

void AISimpleLerp::OnPathCompleteImpl(Path* p)
{
    // A partial path is followed even though it carries a message in its
    // error log.
    if (follower_steps::ClaimPath(*this, p) == nullptr)
        return;
    if (smoothPathSwitch)
        ConfigurePathSwitch();
    if (path != nullptr)
        path->Release(this, false);
    path = p;
    if (path->vectorPath != nullptr && path->vectorPath->get_Count() == 1)
        path->vectorPath->Insert(0, GetFeetPosition());
    targetReached = false;
    ConfigureNewPath();
}

void AISimpleLerp::ConfigurePathSwitchImpl()
{
    auto* points = path != nullptr ? path->vectorPath : nullptr;
    const int32_t count = points != nullptr ? points->get_Count() : 0;
    const bool finished = count > 1 && count == waypointIndex + 1 &&
                          segmentProgress >= ((*points)[count - 1] - (*points)[count - 2]).Vector3Length();
    if (count > 1 && !finished)
    {
        waypointIndex = std::clamp(waypointIndex, 1, count - 1);
        const Vector3 segment = (*points)[waypointIndex] - (*points)[waypointIndex - 1];
        // The unfinished part of the segment in world units.
        float remaining = std::max(segment.Vector3Length() - segmentProgress, 0.0f);
        for (int32_t i = waypointIndex; i < count - 1; ++i)
            remaining += ((*points)[i + 1] - (*points)[i]).Vector3Length();
        switchOrigin = GetFeetPosition();
        switchMotion = segment.Vector3Normalized() * remaining;
        switchStartTime = DazazEngine::Time::get_time();
        return;
    }
    switchOrigin = Vector3::zero();
    switchMotion = Vector3::zero();
    switchStartTime = kNever;
}

Vector3 AISimpleLerp::GetFeetPositionImpl()
{
    return get_transform()->TransformGetPosition();
}

void AISimpleLerp::ConfigureNewPathImpl()
{
    auto* points = ro2ded::NullCheck(path)->vectorPath;
    const int32_t count = points != nullptr ? points->get_Count() : 0;
    const Vector3 position = GetFeetPosition();
    float best = std::numeric_limits<float>::infinity();
    int32_t bestIndex = 1;
    float bestProgress = 0.0f;
    Vector3 bestSegment{};
    for (int32_t i = 0; i + 1 < count; ++i)
    {
        const Vector3 a = (*points)[i], b = (*points)[i + 1];
        const float f = ai_simple_lerp::Unit(Pathfinding::VectorMath::ClosestPointOnLineFactor(a, b, position));
        const float d = (Vector3::Vector3Lerp(a, b, f) - position).Vector3LengthSquared();
        if (d < best)
        {
            best = d;
            bestSegment = b - a;
            bestIndex = i + 1;
            bestProgress = f * bestSegment.Vector3Length();
        }
    }
    waypointIndex = bestIndex;
    segmentProgress = bestProgress;
    if (smoothPathSwitch && pathSwitchBlendSpeed > 0.01f)
    {
        const float correction =
            std::max(0.0f, -Vector3::Vector3Dot(switchMotion.Vector3Normalized(), bestSegment.Vector3Normalized()));
        segmentProgress -= correction * speed / pathSwitchBlendSpeed;
    }
}

Vector3 AISimpleLerp::CalculateNextPositionImpl(Vector3& direction)
{
    auto* points = path != nullptr ? path->vectorPath : nullptr;
    const int32_t count = points != nullptr ? points->get_Count() : 0;
    if (count == 0)
    {
        direction = Vector3::zero();
        return get_transform()->TransformGetPosition();
    }
    waypointIndex = std::clamp(waypointIndex, 1, std::max(count - 1, 1));
    auto segmentAt = [&](int32_t i) { return count > 1 ? (*points)[i] - (*points)[i - 1] : Vector3::zero(); };
    Vector3 segment = segmentAt(waypointIndex);
    float length = segment.Vector3Length();
    segmentProgress += DazazEngine::Time::get_deltaTime() * speed;
    while (segmentProgress >= length && waypointIndex < count - 1)
    {
        ++waypointIndex;
        segmentProgress -= length;
        segment = segmentAt(waypointIndex);
        length = segment.Vector3Length();
        if (segmentProgress <= length)
            break;
    }
    if (segmentProgress >= length && waypointIndex >= count - 1)
    {
        if (!targetReached)
            OnTargetReached();
        targetReached = true;
    }
    const float t = length > 0.0f ? segmentProgress / length : 1.0f;
    const Vector3 from = count > 1 ? (*points)[waypointIndex - 1] : (*points)[0];
    const Vector3 point = from + segment * ai_simple_lerp::Unit(t);
    direction = segment;
    if (!smoothPathSwitch)
        return point;
    const float s = DazazEngine::Time::get_time() - switchStartTime;
    const Vector3 old = switchOrigin + Vector3::Vector3ClampLength(switchMotion, speed * s);
    return Vector3::Vector3Lerp(old, point, pathSwitchBlendSpeed * s);
}

void AISimpleLerp::UpdateImpl()
{
    if (!canMove)
        return;
    Vector3 direction{};
    const Vector3 next = CalculateNextPosition(direction);
    DazazEngine::Transform* t = get_transform();
    const float dt = DazazEngine::Time::get_deltaTime();
    if (enableRotation && direction != Vector3::zero())
    {
        if (rotateIn2D)
        {
            const float angle = std::atan2(direction.x, -direction.y) * 57.29578f + 180.0f;
            Vector3 euler = t->TransformGetEulerAngles();
            euler.z += ai_simple_lerp::DeltaAngle(euler.z, angle) * ai_simple_lerp::Unit(dt * rotationSpeed);
            t->TransformSetEulerAngles(euler);
        }
        else
            t->TransformSetRotation(Quaternion::QuaternionSlerp(
                t->TransformGetRotation(), Quaternion::QuaternionLookRotation(direction), dt * rotationSpeed));
    }
    t->TransformSetPosition(next);
}

void AISimpleLerp::DefineClass(ro2ded::ClassBuilder<AISimpleLerp>& c)
{
    using L = AISimpleLerp;
    c.Name("Assembly-CSharp.dll", "", "AISimpleLerp")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("repathInterval", &L::repathInterval)
        .Field("target", &L::target)
        .Field("canSearch", &L::canSearch)
        .Field("canMove", &L::canMove)
        .Field("speed", &L::speed)
        .Field("enableRotation", &L::enableRotation)
        .Field("rotateIn2D", &L::rotateIn2D)
        .Field("rotationSpeed", &L::rotationSpeed)
        .Field("smoothPathSwitch", &L::smoothPathSwitch)
        .Field("pathSwitchBlendSpeed", &L::pathSwitchBlendSpeed)
        .Field("seeker", &L::seeker, ro2ded::kFieldPrivate)
        .Field("cachedTransform", &L::cachedTransform, ro2ded::kFieldPrivate)
        .Field("lastRepathTime", &L::lastRepathTime, ro2ded::kFieldPrivate)
        .Field("path", &L::path, ro2ded::kFieldPrivate)
        .Field("waypointIndex", &L::waypointIndex, ro2ded::kFieldPrivate)
        .Field("segmentProgress", &L::segmentProgress, ro2ded::kFieldPrivate)
        .Field("targetReached", &L::targetReached, ro2ded::kFieldPrivate)
        .Field("repathAllowed", &L::repathAllowed, ro2ded::kFieldPrivate)
        .Field("switchOrigin", &L::switchOrigin, ro2ded::kFieldPrivate)
        .Field("switchMotion", &L::switchMotion, ro2ded::kFieldPrivate)
        .Field("switchStartTime", &L::switchStartTime, ro2ded::kFieldPrivate)
        .Field("startDone", &L::startDone, ro2ded::kFieldPrivate)
        .Virtual("Awake", AwakeSlot, &L::AwakeImpl)
        .Virtual("Start", StartSlot, &L::StartImpl)
        .Virtual("OnEnable", OnEnableSlot, &L::OnEnableImpl)
        .Virtual("SearchPath", SearchPathSlot, &L::SearchPathImpl)
        .Virtual("ForceSearchPath", ForceSearchPathSlot, &L::ForceSearchPathImpl)
        .Virtual("OnTargetReached", OnTargetReachedSlot, &L::OnTargetReachedImpl)
        .Virtual("OnPathComplete", OnPathCompleteSlot, &L::OnPathCompleteImpl)
        .Virtual("ConfigurePathSwitch", ConfigurePathSwitchSlot, &L::ConfigurePathSwitchImpl)
        .Virtual("GetFeetPosition", GetFeetPositionSlot, &L::GetFeetPositionImpl)
        .Virtual("ConfigureNewPath", ConfigureNewPathSlot, &L::ConfigureNewPathImpl)
        .Virtual("Update", UpdateSlot, &L::UpdateImpl)
        .Virtual("CalculateNextPosition", CalculateNextPositionSlot, &L::CalculateNextPositionImpl)
        .Method("OnDisable", &L::OnDisable)
        .Method("TrySearchPath", &L::TrySearchPath)
        .Method("get_TargetReached", &L::get_TargetReached)
        .Method("set_TargetReached", &L::set_TargetReached);
}
