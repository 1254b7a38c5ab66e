/*
 * Small motion scripts: two change their transform once per frame, one clears trails at start, and
 * one glides a rig through a chain of timers. For a glide, Bind supplies the rig, GlideTo stores
 * the goal and starts a RigGlideStep, and OnComplete moves the rig and starts the timer again
 * until the goal is near. Goal and factor are read from the follower at each step, so both can
 * change mid-glide; the moved transform is fixed when the glide starts.
 */
#include "game/Motion/SmallMovers.h"

#include <cmath>
#include <string>

#include "game/TimerManager/TimerManager.h"
#include "game/Utilities/SceneObjectHelpers.h"
#include "managed/engine/LineRenderer.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

using DazazEngine::Quaternion;
using DazazEngine::Vector3;

void CirclingMover::Update()
{
    DazazEngine::Transform* t = get_transform();
    // The step uses the heading from before this frame's turn, so the path is a polygon close to a
    // circle: a turnAngle of 2 degrees closes it after 180 frames. Frame time plays no part, so a
    // higher frame rate circles faster.
    t->TransformSetPosition(t->TransformGetPosition() + t->TransformGetForward() * stepDistance);
    t->TransformRotateEulerSelf({0.0f, turnAngle, 0.0f});
}

void CirclingMover::DefineClass(ro2ded::ClassBuilder<CirclingMover>& c)
{
    c.Name("Assembly-CSharp.dll", "", "CirclingMover")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("stepDistance", &CirclingMover::stepDistance)
        .Field("turnAngle", &CirclingMover::turnAngle)
        .Method("Update", &CirclingMover::Update);
}

void TimeScaleRotator::Start()
{
    cachedTransform = get_transform();
}

void TimeScaleRotator::Update()
{
    // A time scale of 0 stops the turning and 0.5 halves it. Start must have filled
    // cachedTransform first.
    ro2ded::NullCheck(cachedTransform)->TransformRotateEulerSelf(eulerStep * DazazEngine::Time::get_timeScale());
}

void TimeScaleRotator::DefineClass(ro2ded::ClassBuilder<TimeScaleRotator>& c)
{
    c.Name("Assembly-CSharp.dll", "", "TimeScaleRotator")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("cachedTransform", &TimeScaleRotator::cachedTransform, ro2ded::kFieldPrivate)
        .Field("eulerStep", &TimeScaleRotator::eulerStep)
        .Method("Start", &TimeScaleRotator::Start)
        .Method("Update", &TimeScaleRotator::Update);
}

void TrailClearer::Start()
{
    for (DazazEngine::TrailRenderer* trail : *GetComponentsInChildren<DazazEngine::TrailRenderer>(true))
        trail->Clear();
}

void TrailClearer::DefineClass(ro2ded::ClassBuilder<TrailClearer>& c)
{
    c.Name("Assembly-CSharp.dll", "", "TrailClearer")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Method("Start", &TrailClearer::Start);
}

void RigGlideStep::Run()
{
    TimerManager::get_Instance()->AddTimer(timerName, nullptr,
                                           TimerCompleteCallback::Create(this, &RigGlideStep::OnComplete), false,
                                           TimedRigFollower::kStepSeconds, TimedRigFollower::kStepInterval);
}

void RigGlideStep::OnComplete()
{
    const Vector3 goal = owner->targetPosition;
    // Interpolates from the goal back to the current position, so followFactor is the share of the
    // way that remains: at 0.2, a distance of 10 shrinks to 2, then 0.4. At 1 the rig would stay
    // put and the timer would repeat without end.
    const Vector3 next =
        Vector3::Vector3Lerp(goal, ro2ded::NullCheck(moved)->TransformGetPosition(), owner->followFactor);
    SceneObjectHelpers::SetPositionIfChanged(moved, false, next);
    // Ends once each axis is within kSettled of the goal, without snapping the last bit; from 10
    // away at factor 0.2 that takes 8 steps.
    if (std::fabs(next.x - goal.x) > TimedRigFollower::kSettled ||
        std::fabs(next.y - goal.y) > TimedRigFollower::kSettled ||
        std::fabs(next.z - goal.z) > TimedRigFollower::kSettled)
        Run();
}

void RigGlideStep::DefineClass(ro2ded::ClassBuilder<RigGlideStep>& c)
{
    c.Name("Assembly-CSharp.dll", "", "RigGlideStep")
        .Constructor<>()
        .Field("moved", &RigGlideStep::moved)
        .Field("timerName", &RigGlideStep::timerName)
        .Field("owner", &RigGlideStep::owner)
        .Method("OnComplete", &RigGlideStep::OnComplete);
}

void TimedRigFollower::Bind(DazazEngine::Transform* newView)
{
    view = newView;
    // The parent is read only here, so call Bind again after moving the view to another parent.
    rig = ro2ded::NullCheck(newView)->TransformGetParent();
}

void TimedRigFollower::SetTarget(DazazEngine::Component* newTarget)
{
    target = newTarget;
    // A destroyed target counts as none: the rig glides to the fallback.
    hasTarget = DazazEngine::Object::ObjectToBool(newTarget);
    if (hasTarget)
    {
        // The position is sampled once; a target that moves later is followed only after another
        // SetTarget.
        const Vector3 p = newTarget->get_transform()->TransformGetPosition();
        GlideTo(p.x, p.y, p.z);
    }
    else
        GlideToFallback();
}

void TimedRigFollower::ResetPositions()
{
    // The rig goes first: moving a parent carries its child, and the view's own position is then
    // set last.
    SceneObjectHelpers::SetPositionIfChanged(rig, false, Vector3::zero());
    SceneObjectHelpers::SetPositionIfChanged(view, false, Vector3::zero());
}

void TimedRigFollower::ApplyPresetPose()
{
    SceneObjectHelpers::SetPositionIfChanged(rig, false, Vector3::zero());
    SceneObjectHelpers::SetPositionIfChanged(view, false, {0.9f, 0.12f, -0.28f});
    if (view != nullptr)
        view->TransformSetRotation(Quaternion::QuaternionEuler(13.08f, 29.51f, 6.9f));
}

void TimedRigFollower::GlideTo(float x, float y, float z)
{
    // Must be set before the step completes, since OnComplete reads the goal from here. The rig
    // first moves when the timer completes, not within this call.
    targetPosition = {x, y, z};
    auto* step = ro2ded::New<RigGlideStep>();
    step->moved = rig;
    step->timerName = GlideTimerName();
    step->owner = this;
    step->Run();
}

System::String* TimedRigFollower::GlideTimerName()
{
    // The instance ID stays the same for the object's life, so successive glides of one follower
    // share a name, such as "TimedRigFollower.glide 1234".
    return System::String::New(std::string(kTimerName) + " " +
                               std::to_string(DazazEngine::Object::ObjectGetInstanceID(this)));
}

void TimedRigFollower::DefineClass(ro2ded::ClassBuilder<TimedRigFollower>& c)
{
    using F = TimedRigFollower;
    c.Name("Assembly-CSharp.dll", "", "TimedRigFollower")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("target", &F::target, ro2ded::kFieldPrivate)
        .Field("hasTarget", &F::hasTarget, ro2ded::kFieldPrivate)
        .Field("targetPosition", &F::targetPosition, ro2ded::kFieldPrivate)
        .Field("fallbackPosition", &F::fallbackPosition, ro2ded::kFieldPrivate)
        .Field("view", &F::view, ro2ded::kFieldPrivate)
        .Field("rig", &F::rig, ro2ded::kFieldPrivate)
        .Field("followFactor", &F::followFactor)
        .Method("Bind", &F::Bind)
        .Method("SetFallbackPosition", &F::SetFallbackPosition)
        .Method("SetTarget", &F::SetTarget)
        .Method("GlideToFallback", &F::GlideToFallback)
        .Method("ResetPositions", &F::ResetPositions)
        .Method("ApplyPresetPose", &F::ApplyPresetPose)
        .Method("GlideTo", &F::GlideTo);
}
